// The standard control classes, registered once per session.
#pragma once

// Registers BUTTON, STATIC, EDIT, LISTBOX, COMBOBOX, SCROLLBAR and the dialog
// class from one list of constant descriptors.
void userRegisterControlClasses(void);
