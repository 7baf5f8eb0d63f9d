// The standard control classes and the dialog class: one list of constant
// descriptors, registered once per session.
#include <iterator>

#include "user/controls/controls.h"

const char kDialogClass[] = "#32770";
const char kComboListClass[] = "COMBOLBOX";

namespace {

struct ClassDescriptor {
    const char* name;
    UINT style;
    WNDPROCFN proc;
    LPCSTR cursor;  // IDC_ cursor
    INT brush;      // COLOR_ value + 1, or 0 for none
    INT extraBytes;
};

// Every class takes CS_DBLCLKS where a double click means something, so
// BN_DOUBLECLICKED, LBN_DBLCLK and word selection work.
const ClassDescriptor descriptors[] = {
    {"BUTTON", CS_DBLCLKS | CS_PARENTDC, ButtonWndProc, IDC_ARROW, 0, 0},
    {"STATIC", CS_PARENTDC, StaticWndProc, IDC_ARROW, 0, 0},
    {"EDIT", CS_DBLCLKS | CS_PARENTDC, EditWndProc, IDC_IBEAM, 0, 0},
    {"LISTBOX", CS_DBLCLKS | CS_PARENTDC, ListBoxWndProc, IDC_ARROW, 0, 0},
    {kComboListClass, CS_DBLCLKS | CS_SAVEBITS, ListBoxWndProc, IDC_ARROW, 0, 0},
    {"COMBOBOX", CS_DBLCLKS | CS_PARENTDC, ComboBoxWndProc, IDC_ARROW, 0, 0},
    {"SCROLLBAR", CS_DBLCLKS | CS_PARENTDC, ScrollBarWndProc, IDC_ARROW, 0, 0},
    {kDialogClass, CS_SAVEBITS, DialogWndProc, IDC_ARROW, 0, DLGWINDOWEXTRA},
};
static_assert(std::size(descriptors) == 8, "seven control classes and the dialog class");

}  // namespace

void userRegisterControlClasses(void) {
    for (const ClassDescriptor& d : descriptors) {
        WNDCLASS wc{};
        wc.style = d.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = d.proc;
        wc.cbWndExtra = d.extraBytes;
        wc.hCursor = LoadCursor(HINSTANCE(), d.cursor);
        wc.hbrBackground = HBRUSH((WORD)d.brush);
        wc.lpszClassName = d.name;
        RegisterClass(&wc);
    }
}
