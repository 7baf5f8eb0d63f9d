// The main window's menu commands, shared by the menu, the accelerators and
// the window procedure.
#pragma once

#define IDM_OPEN 1050
#define IDM_SAVE 1100
#define IDM_QUIT 1200
#define IDM_COPY 2050
#define IDM_PALETTE 3050
#define IDM_SIZE 3100
#define IDM_ENVIRONMENT 3150
#define IDM_CONTENTS 4050
#define IDM_VERSION 4150
