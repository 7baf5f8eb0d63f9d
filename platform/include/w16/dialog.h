// The dialog manager, the standard controls' styles, messages and
// notifications, and the DlgDir functions.
#pragma once

#include "w16/user.h"

// Everything declared below is the interface libw16.so exports.
#pragma GCC visibility push(default)

// ---- Dialogs ------------------------------------------------------------------------------------
#define DS_ABSALIGN 0x01
#define DS_SYSMODAL 0x02
#define DS_LOCALEDIT 0x20
#define DS_SETFONT 0x40
#define DS_MODALFRAME 0x80
#define DS_NOIDLEMSG 0x100
// Control messages start again at WM_USER for each window class, so this number is also
// BM_GETCHECK, EM_GETSEL, STM_SETICON and SBM_SETPOS. A message number means something only
// together with the class of the window it is sent to, and private messages for a dialog must keep
// clear of these two.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// Goes in the high word of the reply to DM_GETDEFID, above the button's id: a default button with
// id 1 gives 0x534B0001. Test the high word first, as a reply of 0 means that there is no default
// button.
#define DC_HASDEFID 0x534B
// The window bytes of the dialog class: DWL_MSGRESULT (user.h) holds what a
// dialog procedure answers for a handled message; DWL_USER is the program's.
#define DLGWINDOWEXTRA 30
// A byte offset: the long here takes bytes 8 to 11 of the extra window bytes. A program that
// registers a dialog class of its own must reserve at least DLGWINDOWEXTRA bytes for it.
#define DWL_USER 8

// Modal: the call runs its own message loop and returns what EndDialog was given. CreateDialog
// returns at once instead, and its dialog is ended with DestroyWindow, not EndDialog.
INT DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
INT DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
void EndDialog(HWND dialog, INT result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// For the message loop of a modeless dialog. TRUE means the message has been dealt with already;
// translating and dispatching it again would handle the key twice.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, INT id);
INT GetDlgCtrlID(HWND hwnd);
void SetDlgItemText(HWND dialog, INT id, LPCSTR text);
INT GetDlgItemText(HWND dialog, INT id, LPSTR buffer, INT size);
void SetDlgItemInt(HWND dialog, INT id, UINT value, BOOL isSigned);
// A result of 0 may be a typed zero or a text that is no number; the two differ only in
// *translated. With isSigned the result has to be cast back to INT to see a negative value.
UINT GetDlgItemInt(HWND dialog, INT id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, INT id, UINT message, WPARAM wParam, LPARAM lParam);
// Works on the whole range of ids from first to last, so the buttons of a group need consecutive
// ids with no other control's id between them.
void CheckRadioButton(HWND dialog, INT first, INT last, INT check);
void CheckDlgButton(HWND dialog, INT id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, INT id);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Width in the low word, height in the high word. A dialog unit is a quarter of the width and an
// eighth of the height: with a base of 8 x 16, a 40 x 14 button measures 80 x 28 pixels. For a
// dialog with a font of its own (DS_SETFONT) use MapDialogRect, which goes by that dialog.
DWORD GetDialogBaseUnits(void);
void MapDialogRect(HWND dialog, RECT* rect);

// WM_GETDLGCODE results
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS: the two cannot be told apart in an answer, nor be separate
// cases of one switch.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// WM_CTLCOLOR types (HIWORD of lParam)
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// ---- Owner drawing ----------------------------------------------------------------------------------
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    // A set of ODA_ bits that says why drawing is asked for, while itemState says how the item
    // must look afterwards.
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    DWORD itemData;
};
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

// ---- Buttons -------------------------------------------------------------------------------------
#define BS_PUSHBUTTON 0x00
// The types up to BS_OWNERDRAW are numbers in the low four bits, not flags. BS_AUTOCHECKBOX (3)
// contains the bit of BS_DEFPUSHBUTTON (1), so mask with 0x0F and compare; BS_LEFTTEXT lies
// outside that mask and may be added to a type.
#define BS_DEFPUSHBUTTON 0x01
#define BS_CHECKBOX 0x02
#define BS_AUTOCHECKBOX 0x03
#define BS_RADIOBUTTON 0x04
#define BS_3STATE 0x05
#define BS_AUTO3STATE 0x06
#define BS_GROUPBOX 0x07
#define BS_USERBUTTON 0x08
#define BS_AUTORADIOBUTTON 0x09
#define BS_OWNERDRAW 0x0B
#define BS_LEFTTEXT 0x20
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5
// A three-state button also has a grayed state, 2, so a check state is not simply true or false.
#define BST_UNCHECKED 0
#define BST_CHECKED 1

// ---- Static controls ---------------------------------------------------------------------------------
#define SS_LEFT 0x00
// Numbers again, not flags: SS_ICON (3) equals SS_CENTER | SS_RIGHT. SS_NOPREFIX is a separate
// bit, which makes an ampersand show as itself, as file names need.
#define SS_CENTER 0x01
#define SS_RIGHT 0x02
#define SS_ICON 0x03
#define SS_BLACKRECT 0x04
#define SS_GRAYRECT 0x05
#define SS_WHITERECT 0x06
#define SS_BLACKFRAME 0x07
#define SS_GRAYFRAME 0x08
#define SS_WHITEFRAME 0x09
#define SS_SIMPLE 0x0B
#define SS_LEFTNOWORDWRAP 0x0C
#define SS_NOPREFIX 0x80
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

// ---- Edit controls --------------------------------------------------------------------------------------
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_UPPERCASE 0x0008
#define ES_LOWERCASE 0x0010
#define ES_PASSWORD 0x0020
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define ES_NOHIDESEL 0x0100
#define ES_OEMCONVERT 0x0400
#define ES_READONLY 0x0800
#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_CANUNDO (WM_USER + 22)
#define EM_UNDO (WM_USER + 23)
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
// Sent before the changed text is shown, whereas EN_CHANGE follows once it has been.
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501

// ---- List boxes -----------------------------------------------------------------------------------------
#define LBS_NOTIFY 0x0001
#define LBS_SORT 0x0002
#define LBS_NOREDRAW 0x0004
#define LBS_MULTIPLESEL 0x0008
#define LBS_OWNERDRAWFIXED 0x0010
#define LBS_HASSTRINGS 0x0040
#define LBS_USETABSTOPS 0x0080
#define LBS_NOINTEGRALHEIGHT 0x0100
#define LBS_WANTKEYBOARDINPUT 0x0400
#define LBS_DISABLENOSCROLL 0x1000
// Includes LBS_SORT, so the place of a string added with LB_ADDSTRING is known only from the index
// returned. LB_INSERTSTRING puts it where it is told and does not keep the order.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)
#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_FINDSTRINGEXACT (WM_USER + 35)
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
// The list box code is -2 but the combo box's CBN_ERRSPACE is -1, so the two cannot stand in for
// each other.
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ---- Combo boxes ----------------------------------------------------------------------------------------
#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
// Both lower bits together: a two-bit field, to be masked with 3 and compared. Testing for
// CBS_DROPDOWN alone also matches this style.
#define CBS_DROPDOWNLIST 0x0003
#define CBS_OWNERDRAWFIXED 0x0010
#define CBS_AUTOHSCROLL 0x0040
#define CBS_OEMCONVERT 0x0080
#define CBS_SORT 0x0100
#define CBS_HASSTRINGS 0x0200
#define CBS_NOINTEGRALHEIGHT 0x0400
#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
// Combo messages are numbered apart from the list box ones: this is the number of LB_DELETESTRING,
// so the wrong prefix removes an entry instead of adding one.
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_DIR (WM_USER + 5)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_GETITEMDATA (WM_USER + 16)
#define CB_SETITEMDATA (WM_USER + 17)
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_FINDSTRINGEXACT (WM_USER + 24)
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
// Not the numbering of the LBN_ codes either: 3 is LBN_SELCANCEL there, and 4 is LBN_SETFOCUS
// instead of the loss of the focus.
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ---- Scroll bar controls ----------------------------------------------------------------------------------
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001
#define SBM_SETPOS (WM_USER + 0)
#define SBM_GETPOS (WM_USER + 1)
#define SBM_SETRANGE (WM_USER + 2)
#define SBM_GETRANGE (WM_USER + 3)

// ---- Directory lists -----------------------------------------------------------------------------------------
#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_POSTMSGS 0x2000
#define DDL_DRIVES 0x4000
// Keeps ordinary files out of the list, which otherwise come along with the kinds asked for:
// DDL_DRIVES | DDL_EXCLUSIVE (0xC000) lists drives alone.
#define DDL_EXCLUSIVE 0x8000
// spec is not const, because the call may rewrite it to the bare file pattern; pass a writable
// buffer, not a string literal.
INT DlgDirList(HWND dialog, LPSTR spec, INT listId, INT staticId, UINT attributes);
INT DlgDirListComboBox(HWND dialog, LPSTR spec, INT comboId, INT staticId, UINT attributes);
// The buffer comes without a size, so the caller must make it large enough for the longest name.
// The result tells a directory or drive (TRUE) from a file.
BOOL DlgDirSelect(HWND dialog, LPSTR buffer, INT listId);
BOOL DlgDirSelectComboBox(HWND dialog, LPSTR buffer, INT comboId);

#pragma GCC visibility pop
