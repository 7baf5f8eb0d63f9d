// System metrics and the Windows 3.1 system colours.
#include "host/host.h"
#include "user/user_internal.h"

#define COLOR_COUNT 21

// The Windows 3.1 default scheme: white windows and menus, black text, navy
// highlight, grey buttons.
static const COLORREF sysColors[COLOR_COUNT] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(192, 192, 192),  // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};
static_assert(sizeof(sysColors) / sizeof(sysColors[0]) == COLOR_BTNHIGHLIGHT + 1, "one colour per COLOR_ index");

static HBRUSH sysBrushes[COLOR_COUNT];

COLORREF GetSysColor(INT index) {
    if (index < 0 || index >= COLOR_COUNT) return 0;
    return sysColors[index];
}

// Made once per session, so the live-object counts stay the same during a run.
void userCreateSysBrushes(void) {
    for (int i = 0; i < COLOR_COUNT; i++)
        if (!sysBrushes[i]) sysBrushes[i] = CreateSolidBrush(sysColors[i]);
}

void userDeleteSysBrushes(void) {
    for (int i = 0; i < COLOR_COUNT; i++) {
        if (sysBrushes[i]) DeleteObject(sysBrushes[i]);
        sysBrushes[i] = HBRUSH();
    }
}

HBRUSH W16SysColorBrush(INT index) {
    if (index < 0 || index >= COLOR_COUNT) return HBRUSH();
    if (!sysBrushes[index]) sysBrushes[index] = CreateSolidBrush(sysColors[index]);
    return sysBrushes[index];
}

static HostRect desktop(void) {
    Host* host = hostCurrent();
    return host ? host->desktopArea() : HostRect{0, 0, 1024, 768};
}

// The screen reaches to the right and bottom edges of the usable desktop.
static INT screenWidth(void) {
    HostRect d = desktop();
    return (INT)(d.x + d.width);
}

static INT screenHeight(void) {
    HostRect d = desktop();
    return (INT)(d.y + d.height);
}

// The host draws frames and captions, so their metrics are 0.
INT GetSystemMetrics(INT index) {
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return screenWidth();
    case SM_CYSCREEN:
    case SM_CYFULLSCREEN: return screenHeight();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return USER_SCROLL_SIZE;
    case SM_CYCAPTION:
    case SM_CXFRAME:
    case SM_CYFRAME:
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CYKANJIWINDOW:
    case SM_DEBUG:
    case SM_SWAPBUTTON: return 0;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return USER_MENU_LINE + 1;
    case SM_MOUSEPRESENT:
    case SM_DBCSENABLED: return 1;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return USER_MENU_LINE + 1;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return USER_MENU_LINE + 1;
    case SM_CXMAXTRACK: return screenWidth();  // the frame, on both sides, is 0
    case SM_CYMAXTRACK: return screenHeight();
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    }
    return 0;
}
