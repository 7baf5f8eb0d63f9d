// The test dialogs and the icon they show, and what fills them.
#include <iterator>

#include "harness.h"

namespace ctltest {

// Positions and sizes are in dialog units. Every item becomes a visible child window, so the
// tables give just the styles in which the controls differ.
#define ITEM(x, y, cx, cy, id, cls, style, text) \
    { x, y, cx, cy, id, WS_CHILD | WS_VISIBLE | (style), cls, text }

// The order of the items is the Tab order. A label stands right before its control because its
// mnemonic moves the focus to the next control that can take it. Tab from the edit field lands on
// the check box, since the group box between them has no WS_TABSTOP; the SDL smoke test waits for
// exactly that. The radio group runs from Radio 1 up to the next WS_GROUP item, the list's label,
// so that label must keep the style. Moving an item also changes the golden pictures.
static const W16DialogItemTemplate allItems[] = {
    ITEM(8, 8, 40, 8, ID_NAMELABEL, "STATIC", SS_LEFT, "&Name:"),
    ITEM(50, 6, 80, 12, ID_NAME, "EDIT", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, "Kelvaro"),
    ITEM(8, 24, 122, 56, ID_OPTIONS, "BUTTON", BS_GROUPBOX, "Options"),
    ITEM(16, 36, 100, 10, ID_CHECK, "BUTTON", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, "&Check"),
    ITEM(16, 50, 100, 10, ID_RADIO1, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "Radio &1"),
    ITEM(16, 64, 100, 10, ID_RADIO2, "BUTTON", BS_AUTORADIOBUTTON, "Radio &2"),
    ITEM(140, 8, 60, 8, ID_LISTLABEL, "STATIC", SS_LEFT | WS_GROUP, "&List:"),
    ITEM(140, 18, 70, 60, ID_LIST, "LISTBOX", LBS_STANDARD | WS_TABSTOP, nullptr),
    ITEM(8, 84, 40, 8, ID_COMBOLABEL, "STATIC", SS_LEFT | WS_GROUP, "C&ombo:"),
    ITEM(8, 94, 80, 60, ID_SIMPLE, "COMBOBOX", CBS_SIMPLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP, nullptr),
    ITEM(96, 94, 80, 44, ID_DROPDOWN, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, nullptr),
    ITEM(96, 112, 114, 8, ID_BAR, "SCROLLBAR", SBS_HORZ | WS_TABSTOP, nullptr),
    ITEM(96, 126, 24, 16, ID_OWNERDRAW, "BUTTON", BS_OWNERDRAW | WS_TABSTOP, nullptr),
    ITEM(126, 126, 24, 16, ID_FRAME, "STATIC", SS_BLACKFRAME, nullptr),
    ITEM(156, 124, 16, 16, ID_ICON, "STATIC", SS_ICON, "ctlicon"),
    ITEM(96, 148, 56, 8, ID_CENTRE, "STATIC", SS_CENTER, "Centre"),
    ITEM(154, 148, 56, 8, ID_RIGHT, "STATIC", SS_RIGHT, "Right"),
    ITEM(220, 6, 50, 14, IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK"),
    ITEM(220, 24, 50, 14, IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, SJ("キャンセル")),
    ITEM(220, 42, 50, 14, ID_DISABLED, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, "&Disabled"),
    ITEM(220, 62, 56, 10, ID_THREESTATE, "BUTTON", BS_AUTO3STATE | WS_TABSTOP, "3-&State"),
};
// The style has no WS_VISIBLE, unlike tabDialog: DialogBox shows the window itself, after
// WM_INITDIALOG has filled the controls. The item count comes from the array, so a new item needs
// no change here, but it must fit into 280 by 160 units.
static const W16DialogTemplate allDialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                            10,
                                            10,
                                            280,
                                            160,
                                            SJ("すべてのコントロール"),
                                            "System",
                                            14,
                                            allItems,
                                            (WORD)std::size(allItems)};

// Three radio buttons form one group, from "One" up to the WS_GROUP of the second label. Just the
// first has WS_TABSTOP, so Tab stops once in the group and the arrow keys move inside it.
static const W16DialogItemTemplate tabItems[] = {
    ITEM(4, 6, 40, 8, ID_FIRSTLABEL, "STATIC", SS_LEFT | WS_GROUP, "&First:"),
    ITEM(46, 4, 60, 12, ID_FIRST, "EDIT", WS_BORDER | WS_TABSTOP, nullptr),
    ITEM(4, 20, 80, 10, ID_R1, "BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "One"),
    ITEM(4, 32, 80, 10, ID_R2, "BUTTON", BS_AUTORADIOBUTTON, "Two"),
    ITEM(4, 44, 80, 10, ID_R3, "BUTTON", BS_AUTORADIOBUTTON, "Three"),
    ITEM(4, 58, 40, 8, ID_SECONDLABEL, "STATIC", SS_LEFT | WS_GROUP, "&Second:"),
    ITEM(46, 56, 60, 12, ID_SECOND, "EDIT", WS_BORDER | WS_TABSTOP, nullptr),
    ITEM(112, 4, 50, 14, IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "OK"),
    ITEM(112, 20, 50, 14, IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, "Cancel"),
    ITEM(112, 36, 50, 14, ID_APPLY, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, "&Apply"),
};
static const W16DialogTemplate tabDialog = {WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                            20,
                                            20,
                                            168,
                                            74,
                                            "Tab order",
                                            "System",
                                            14,
                                            tabItems,
                                            (WORD)std::size(tabItems)};

// Dialogs are found by number here, with the same MAKEINTRESOURCE value that the caller gives to
// DialogBox.
static const W16NamedDialog dialogs[] = {
    {MAKEINTRESOURCE(kAllControls), &allDialog},
    {MAKEINTRESOURCE(kTabOrder), &tabDialog},
};

// One character is one pixel, and each row has 32 of them.
static const char* const iconRows[] = {
    "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..", ".CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC.", "CC0000000000000000000000000000CC",
    "CC0FFFFFFFFFFFFFFFFFFFFFFFFFF0CC", "CC0FFF99999999999999999999FFF0CC", "CC0FFFF999999999999999999FFFF0CC",
    "CC0F9FFF9999999999999999FFF9F0CC", "CC0F99FFF99999999999999FFF99F0CC", "CC0F999FFF999999999999FFF999F0CC",
    "CC0F9999FFF9999999999FFF9999F0CC", "CC0F99999FFF99999999FFF99999F0CC", "CC0F999999FFF999999FFF999999F0CC",
    "CC0F9999999FFF9999FFF9999999F0CC", "CC0F99999999FFF99FFF99999999F0CC", "CC0F999999999FFFFFF999999999F0CC",
    "CC0F9999999999FFFF9999999999F0CC", "CC0F9999999999FFFF9999999999F0CC", "CC0F999999999FFFFFF999999999F0CC",
    "CC0F99999999FFF99FFF99999999F0CC", "CC0F9999999FFF9999FFF9999999F0CC", "CC0F999999FFF999999FFF999999F0CC",
    "CC0F99999FFF99999999FFF99999F0CC", "CC0F9999FFF9999999999FFF9999F0CC", "CC0F999FFF999999999999FFF999F0CC",
    "CC0F99FFF99999999999999FFF99F0CC", "CC0F9FFF9999999999999999FFF9F0CC", "CC0FFFF999999999999999999FFFF0CC",
    "CC0FFF99999999999999999999FFF0CC", "CC0FFFFFFFFFFFFFFFFFFFFFFFFFF0CC", "CC0000000000000000000000000000CC",
    ".CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC.", "..CCCCCCCCCCCCCCCCCCCCCCCCCCCC..",
};
// This checks the number of rows, not their length: an edited row must be kept at 32 characters by
// hand.
static_assert(std::size(iconRows) == 32, "icons are 32 rows");
static const W16PictureTemplate icon = {0, 0, iconRows};
// The icon control's text is "ctlicon" in small letters, so finding this entry also shows that
// letter case does not matter.
static const W16NamedPicture icons[] = {{"CTLICON", &icon}};

// The number of dialogs follows its array, but the 1 after icons is written out and must be
// changed together with that array.
const W16Resources testResources = {nullptr, 0, nullptr, 0, nullptr, 0, dialogs, (WORD)std::size(dialogs),
                                    icons,   1, nullptr, 0};

// Something in every control, for pictures of them; the owner-drawn button
// is painted by ownerDrawRed.
void fillAllControls(HWND d) {
    // LBS_STANDARD includes sorting, so the strings are added out of order on purpose of the
    // picture: the list shows them in another order than this one.
    for (const char* s : {"cherry", "apple", "Banana", SJ("日本語")})
        SendDlgItemMessage(d, ID_LIST, LB_ADDSTRING, 0, (LPARAM)s);
    // The index counts in the sorted list, so the selection comes after the last string is added.
    // With letter case ignored, as Windows sorts, 1 is "Banana", after "apple".
    SendDlgItemMessage(d, ID_LIST, LB_SETCURSEL, 1, 0);
    for (const char* s : {"a.sc5", "b.sc7", "c.sr8"}) SendDlgItemMessage(d, ID_SIMPLE, CB_ADDSTRING, 0, (LPARAM)s);
    // This text is in none of the list's entries; a CBS_SIMPLE combo box has an edit field, which
    // takes free text.
    SetDlgItemText(d, ID_SIMPLE, "*.SC?");
    for (const char* s : {"SCREEN 5", "SCREEN 7", "SCREEN 8", "SCREEN 12"})
        SendDlgItemMessage(d, ID_DROPDOWN, CB_ADDSTRING, 0, (LPARAM)s);
    // This combo box has no CBS_SORT, so 2 is the third string added, "SCREEN 8". Sorted, "SCREEN
    // 12" would come first and 2 would be "SCREEN 7".
    SendDlgItemMessage(d, ID_DROPDOWN, CB_SETCURSEL, 2, 0);
    // The range goes first because a position is held within the range in force when it is set.
    // FALSE leaves out the immediate redraw.
    SetScrollRange(GetDlgItem(d, ID_BAR), SB_CTL, 0, 10, FALSE);
    SetScrollPos(GetDlgItem(d, ID_BAR), SB_CTL, 3, FALSE);
    CheckDlgButton(d, ID_CHECK, 1);
    // Clears every button from the first ID to the second and then checks the third argument, so
    // the radio buttons' IDs must follow each other.
    CheckRadioButton(d, ID_RADIO1, ID_RADIO2, ID_RADIO2);
    // 2 is the third, indeterminate state, which a plain check box does not have.
    CheckDlgButton(d, ID_THREESTATE, 2);
}

// A red square, framed in black when it has the focus.
bool ownerDrawRed(UINT message, LPARAM lParam) {
    // For other messages lParam is not a DRAWITEMSTRUCT, so this test must come before the cast.
    // The false result lets a dialog handler return this function's value directly.
    if (message != WM_DRAWITEM) return false;
    const DRAWITEMSTRUCT* dis = (const DRAWITEMSTRUCT*)lParam;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dis->hDC, &dis->rcItem, red);
    DeleteObject(red);
    // Drawn after the fill, which would otherwise cover the frame. The black brush is a stock
    // object and is not deleted, unlike the red one created above.
    if (dis->itemState & ODS_FOCUS) FrameRect(dis->hDC, &dis->rcItem, HBRUSH(GetStockObject(BLACK_BRUSH)));
    return true;
}

}  // namespace ctltest
