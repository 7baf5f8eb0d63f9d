// Resources a program hands to the platform: strings, menus, accelerators,
// dialog templates, icons and cursors, as constant C++ tables.
#pragma once

#include "w16/types.h"

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

// Menu template in the Win16 order: items of one level follow each other, the
// last one carries MF_END; an MF_POPUP item is followed by its own items.
struct W16MenuItemTemplate {
    UINT flags;   // MF_POPUP, MF_END, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR
    WORD id;      // command id (0 for popups and separators)
    LPCSTR text;  // CP932; null for a separator
};
#define MF_END 0x0080

struct W16AccelEntry {
    BYTE fVirt;  // FVIRTKEY, FSHIFT, FCONTROL, FALT, FNOINVERT
    WORD key;    // virtual key (with FVIRTKEY) or character
    WORD cmd;
};
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// Dialog template: position and sizes in dialog units; controls in tab order.
struct W16DialogItemTemplate {
    INT x, y, cx, cy;
    WORD id;
    DWORD style;       // WS_ and control styles
    LPCSTR className;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"
    LPCSTR text;       // CP932, may be null
};
struct W16DialogTemplate {
    DWORD style;
    INT x, y, cx, cy;
    LPCSTR caption;   // CP932
    LPCSTR fontName;  // "System"
    WORD pointSize;
    const W16DialogItemTemplate* items;
    WORD itemCount;
};

// Icons and cursors are text pictures of 32 rows of 32 characters.
// Icon pixels: '0'-'9', 'A'-'F' the 16 standard colours of W16IconColours
// (in the VGA order), '.' transparent.
// Cursor pixels: '.' transparent, 'X' black, 'O' white, 'I' inverts the screen.
// 0x00RRGGBB of icon digits '0'-'F': black, navy, green, teal, maroon, purple,
// olive, light grey, dark grey, blue, lime, cyan, red, magenta, yellow, white.
inline constexpr DWORD W16IconColours[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

struct W16PictureTemplate {
    INT hotX, hotY;           // cursors only
    const char* const* rows;  // 32 rows
};

struct W16StringEntry {
    UINT id;
    LPCSTR text;  // CP932
};

// One named resource; names match case-insensitively, or are numbers made
// with MAKEINTRESOURCE.
template <class T>
struct W16NamedResource {
    LPCSTR name;
    const T* data;
};
struct W16NamedMenu {
    LPCSTR name;
    const W16MenuItemTemplate* items;
};
struct W16NamedAccelerators {
    LPCSTR name;
    const W16AccelEntry* entries;
    WORD count;
};
struct W16NamedDialog {
    LPCSTR name;
    const W16DialogTemplate* dialog;
};
struct W16NamedPicture {
    LPCSTR name;
    const W16PictureTemplate* picture;
};

struct W16Resources {
    const W16StringEntry* strings;
    WORD stringCount;
    const W16NamedMenu* menus;
    WORD menuCount;
    const W16NamedAccelerators* accelerators;
    WORD acceleratorCount;
    const W16NamedDialog* dialogs;
    WORD dialogCount;
    const W16NamedPicture* icons;
    WORD iconCount;
    const W16NamedPicture* cursors;
    WORD cursorCount;
};

// Finding a program's resources (used by the platform's loaders).
HINSTANCE W16CreateInstance(const W16Resources* resources, LPCSTR moduleName);
const W16Resources* W16InstanceResources(HINSTANCE instance);
BOOL W16ResourceNameEquals(LPCSTR wanted, LPCSTR name);
const W16MenuItemTemplate* W16FindMenuResource(HINSTANCE instance, LPCSTR name);
const W16NamedAccelerators* W16FindAcceleratorResource(HINSTANCE instance, LPCSTR name);
const W16DialogTemplate* W16FindDialogResource(HINSTANCE instance, LPCSTR name);
const W16PictureTemplate* W16FindIconResource(HINSTANCE instance, LPCSTR name);
const W16PictureTemplate* W16FindCursorResource(HINSTANCE instance, LPCSTR name);

#pragma GCC visibility pop
