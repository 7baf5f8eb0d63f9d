// The dialog templates 100 to 600: positions and sizes in dialog units,
// controls in tab order.
#include <iterator>

#include "dialogs/kelvadlg.h"
#include "resources/resources.h"
#include "viewer.h"

// Every control is a visible child; the rows below add what sets each apart.
#define CONTROL(x, y, cx, cy, id, cls, style, text) \
    { x, y, cx, cy, id, WS_CHILD | WS_VISIBLE | (style), cls, text }
// The style argument carries mostly WS_GROUP or 0. A label whose text holds & has to stand before
// the control it names: a static cannot take the focus, so its Alt key passes on to the next
// control that can.
#define LTEXT(x, y, cx, cy, id, style, text) CONTROL(x, y, cx, cy, id, "STATIC", SS_LEFT | (style), text)
// The text is centred within cx, so the box has to be placed around the point it marks, not
// started at it.
#define CTEXT(x, y, cx, cy, id, style, text) CONTROL(x, y, cx, cy, id, "STATIC", SS_CENTER | (style), text)
// The caller adds BS_DEFPUSHBUTTON for the button Enter presses; each dialog here gives it to OK
// alone.
#define PUSH(x, y, cx, cy, id, style, text) CONTROL(x, y, cx, cy, id, "BUTTON", WS_TABSTOP | (style), text)
// k is the column, 0 to 7: column 7 starts at 12 + 20 * 7 = 152 and ends at 168, inside the group
// box that spans 4 to 176. WS_TABSTOP is left to the caller because one swatch carries it for all
// sixteen. BS_OWNERDRAW makes the dialog procedure paint the button, hence no text.
#define SWATCH(k, y, id, style) CONTROL(12 + 20 * (k), y, 16, 14, id, "BUTTON", BS_OWNERDRAW | (style), nullptr)
// Uses the same 12 + 20 * k and width 16 as SWATCH, which centres each number on its swatch;
// change both macros together.
#define NUMBER(k, y, id, text) CTEXT(12 + 20 * (k), y, 16, 8, id, 0, text)

// WS_VISIBLE is left out because the templates differ: open, save and size add it, while palette,
// environment and version do not. Without DS_ABSALIGN the templates' positions count from the
// owner window's client area.
static const DWORD modalDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
// CBS_SIMPLE keeps the list open below the edit field, so the height of 72 includes it. CBS_SORT
// places added names by text, not by order of insertion; the file type box omits it and keeps the
// order in which its entries are added.
static const DWORD fileListStyle = CBS_SIMPLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP;
// LBS_NOTIFY is what sends selection changes and double clicks to the dialog procedure; without it
// the list would scroll and select silently.
static const DWORD dirListStyle = WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | WS_TABSTOP;
// The style filters no characters, and without ES_AUTOHSCROLL typing stops once the text fills the
// box.
static const DWORD fieldStyle = ES_LEFT | WS_BORDER | WS_TABSTOP;

// ---- 600: open an MSX picture -------------------------------------------------------------
static const W16DialogItemTemplate openItems[] = {
    LTEXT(4, 6, 70, 8, IDC_FILENAMELABEL, WS_GROUP, SJ("ファイル名(&N):")),
    CONTROL(4, 18, 80, 72, IDC_FILENAME, "COMBOBOX", fileListStyle, nullptr),
    LTEXT(4, 92, 90, 8, IDC_FILETYPELABEL, WS_GROUP, SJ("ファイルの種類(&T):")),
    CONTROL(4, 104, 128, 40, IDC_FILETYPE, "COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, nullptr),
    LTEXT(92, 6, 78, 8, IDC_OPENDIRLABEL, WS_GROUP, SJ("ディレクトリ(&D):")),
    LTEXT(92, 18, 84, 8, IDC_CURRENTDIR, WS_GROUP, ""),
    CONTROL(92, 30, 80, 60, IDC_DIRLIST, "LISTBOX", dirListStyle, nullptr),
    PUSH(179, 6, 50, 14, IDOK, BS_DEFPUSHBUTTON, "OK"),
    PUSH(179, 22, 50, 14, IDCANCEL, BS_PUSHBUTTON, SJ("キャンセル")),
};
// The template takes its count from the array, so a lost or doubled row would otherwise pass
// unnoticed.
static_assert(std::size(openItems) == 9, "dialog 600 has nine controls");
// The file type box reaches 104 + 40 = 144, past the dialog's height of 122. That is intended for
// a drop-down list: its height includes the opened list, and the closed box is one line high.
static const W16DialogTemplate openDialog = {
    modalDialogStyle | WS_VISIBLE, 75,       10, 233,       122,
    SJ("MSXの画像ファイルを開く"), "System", 14, openItems, (WORD)std::size(openItems)};

// ---- 400: save as a BMP file ------------------------------------------------------------------
static const W16DialogItemTemplate saveItems[] = {
    LTEXT(4, 6, 64, 8, IDC_FILENAMELABEL, WS_GROUP, SJ("ファイル名(&N):")),
    CONTROL(4, 16, 76, 72, IDC_FILENAME, "COMBOBOX", fileListStyle, nullptr),
    LTEXT(88, 6, 65, 8, IDC_SAVEDIRLABEL, WS_GROUP, SJ("ディレクトリ(&D):")),
    CONTROL(88, 26, 80, 58, IDC_DIRLIST, "LISTBOX", dirListStyle, nullptr),
    PUSH(180, 6, 50, 14, IDOK, BS_DEFPUSHBUTTON, "OK"),
    PUSH(180, 22, 50, 14, IDCANCEL, BS_PUSHBUTTON, SJ("キャンセル")),
    LTEXT(88, 16, 88, 8, IDC_CURRENTDIR, WS_GROUP, ""),
};
// IDC_CURRENTDIR comes last in the table although it is drawn between the directory label and the
// list. As a static it takes no focus, so the tab order does not suffer.
static_assert(std::size(saveItems) == 7, "dialog 400 has seven controls");
// The height of 94 leaves 6 units below the file name box, which ends at 16 + 72 = 88.
static const W16DialogTemplate saveDialog = {
    modalDialogStyle | WS_VISIBLE, 60,       20, 233,       94,
    SJ("BMPファイルの保存"),       "System", 14, saveItems, (WORD)std::size(saveItems)};

// ---- 200: bitmap size --------------------------------------------------------------------------
static const W16DialogItemTemplate sizeItems[] = {
    LTEXT(5, 8, 50, 8, IDC_WIDTHLABEL, WS_GROUP, SJ("幅(&W):")),
    CONTROL(57, 6, 39, 12, IDC_WIDTH, "EDIT", fieldStyle, nullptr),
    CONTROL(12, 20, 84, 8, IDC_WIDTHBAR, "SCROLLBAR", SBS_HORZ, nullptr),
    CTEXT(2, 30, 24, 8, IDC_WIDTHMIN, WS_GROUP, SJ("最小")),
    CTEXT(82, 30, 22, 8, IDC_WIDTHMAX, 0, SJ("最大")),
    LTEXT(5, 42, 53, 8, IDC_HEIGHTLABEL, WS_GROUP, SJ("高さ(&H):")),
    CONTROL(57, 40, 39, 12, IDC_HEIGHT, "EDIT", fieldStyle, nullptr),
    CONTROL(12, 54, 84, 8, IDC_HEIGHTBAR, "SCROLLBAR", SBS_HORZ, nullptr),
    CTEXT(2, 64, 24, 8, IDC_HEIGHTMIN, WS_GROUP, SJ("最小")),
    CTEXT(82, 64, 23, 8, IDC_HEIGHTMAX, WS_GROUP, SJ("最大")),
    PUSH(112, 6, 51, 14, IDOK, BS_DEFPUSHBUTTON, "OK"),
    PUSH(112, 22, 51, 14, IDCANCEL, BS_PUSHBUTTON, SJ("キャンセル")),
    PUSH(112, 42, 51, 14, IDC_STANDARD, BS_PUSHBUTTON, SJ("標準(&D)")),
    PUSH(112, 58, 51, 14, IDC_HALF, BS_PUSHBUTTON, "x1/2"),
    PUSH(112, 74, 51, 14, IDC_DOUBLE, BS_PUSHBUTTON, "x2"),
};
// The two scroll bars have no WS_TABSTOP, unlike those of the palette dialog, so Tab goes from the
// width field straight to the height field.
static_assert(std::size(sizeItems) == 15, "dialog 200 has fifteen controls");
// The margins come from the button column: 112 + 51 = 163 of 169 across, and 74 + 14 = 88 of 94
// down.
static const W16DialogTemplate sizeDialog = {
    modalDialogStyle | WS_VISIBLE, 100,      19, 169,       94,
    SJ("ビットマップの大きさ"),    "System", 14, sizeItems, (WORD)std::size(sizeItems)};

// ---- 300: palette ------------------------------------------------------------------------------
static const W16DialogItemTemplate paletteItems[] = {
    CONTROL(8, 6, 28, 28, IDC_PREVIEW, "STATIC", SS_BLACKFRAME, nullptr),
    LTEXT(48, 6, 28, 8, IDC_REDLABEL, 0, SJ("赤(&R):")),
    CONTROL(79, 6, 92, 8, IDC_RED, "SCROLLBAR", SBS_HORZ | WS_TABSTOP, nullptr),
    LTEXT(48, 16, 28, 8, IDC_GREENLABEL, 0, SJ("緑(&G):")),
    CONTROL(79, 16, 92, 8, IDC_GREEN, "SCROLLBAR", SBS_HORZ | WS_TABSTOP, nullptr),
    LTEXT(48, 26, 28, 8, IDC_BLUELABEL, 0, SJ("青(&B):")),
    CONTROL(79, 26, 92, 8, IDC_BLUE, "SCROLLBAR", SBS_HORZ | WS_TABSTOP, nullptr),
    CTEXT(71, 36, 24, 8, IDC_LEVELMIN, 0, SJ("最小")),
    CTEXT(155, 36, 23, 8, IDC_LEVELMAX, 0, SJ("最大")),
    CONTROL(4, 46, 172, 64, IDC_PALETTEGROUP, "BUTTON", BS_GROUPBOX, SJ("パレット")),
    SWATCH(0, 66, IDC_SWATCH0 + 0, WS_GROUP | WS_TABSTOP),
    SWATCH(1, 66, IDC_SWATCH0 + 1, 0),
    SWATCH(2, 66, IDC_SWATCH0 + 2, 0),
    SWATCH(3, 66, IDC_SWATCH0 + 3, 0),
    SWATCH(4, 66, IDC_SWATCH0 + 4, 0),
    SWATCH(5, 66, IDC_SWATCH0 + 5, 0),
    SWATCH(6, 66, IDC_SWATCH0 + 6, 0),
    SWATCH(7, 66, IDC_SWATCH0 + 7, 0),
    SWATCH(0, 82, IDC_SWATCH0 + 8, 0),
    SWATCH(1, 82, IDC_SWATCH0 + 9, 0),
    SWATCH(2, 82, IDC_SWATCH0 + 10, 0),
    SWATCH(3, 82, IDC_SWATCH0 + 11, 0),
    SWATCH(4, 82, IDC_SWATCH0 + 12, 0),
    SWATCH(5, 82, IDC_SWATCH0 + 13, 0),
    SWATCH(6, 82, IDC_SWATCH0 + 14, 0),
    SWATCH(7, 82, IDC_SWATCH0 + 15, 0),
    PUSH(182, 6, 51, 14, IDOK, BS_DEFPUSHBUTTON | WS_GROUP, "OK"),
    PUSH(182, 22, 51, 14, IDCANCEL, BS_PUSHBUTTON, SJ("キャンセル")),
    PUSH(182, 44, 51, 14, IDC_STANDARD, BS_PUSHBUTTON, SJ("標準(&D)")),
    NUMBER(0, 56, IDC_SWATCHNUMBER0 + 0, "0"),
    NUMBER(1, 56, IDC_SWATCHNUMBER0 + 1, "1"),
    NUMBER(2, 56, IDC_SWATCHNUMBER0 + 2, "2"),
    NUMBER(3, 56, IDC_SWATCHNUMBER0 + 3, "3"),
    NUMBER(4, 56, IDC_SWATCHNUMBER0 + 4, "4"),
    NUMBER(5, 56, IDC_SWATCHNUMBER0 + 5, "5"),
    NUMBER(6, 56, IDC_SWATCHNUMBER0 + 6, "6"),
    NUMBER(7, 56, IDC_SWATCHNUMBER0 + 7, "7"),
    NUMBER(0, 98, IDC_SWATCHNUMBER0 + 8, "8"),
    NUMBER(1, 98, IDC_SWATCHNUMBER0 + 9, "9"),
    NUMBER(2, 98, IDC_SWATCHNUMBER0 + 10, "10"),
    NUMBER(3, 98, IDC_SWATCHNUMBER0 + 11, "11"),
    NUMBER(4, 98, IDC_SWATCHNUMBER0 + 12, "12"),
    NUMBER(5, 98, IDC_SWATCHNUMBER0 + 13, "13"),
    NUMBER(6, 98, IDC_SWATCHNUMBER0 + 14, "14"),
    NUMBER(7, 98, IDC_SWATCHNUMBER0 + 15, "15"),
};
// The sum is 1 preview, 6 level labels and bars, 2 range ends, 1 group box, 16 swatches, 3 buttons
// and 16 numbers. Colour n has the id IDC_SWATCH0 + n and stands in column n % 8, so colour 10 is
// in column 2 of the lower row. WS_GROUP on swatch 0 and again on OK bounds the group the arrow
// keys move through; without the second, they would run on into the buttons.
static_assert(std::size(paletteItems) == 45, "dialog 300 has 45 controls");
// The height of 112 leaves 2 units below the group box, which ends at 46 + 64 = 110.
static const W16DialogTemplate paletteDialog = {
    modalDialogStyle,     60,       14, 237,          112,
    SJ("パレットの変更"), "System", 14, paletteItems, (WORD)std::size(paletteItems)};

// ---- 500: environment --------------------------------------------------------------------------
static const W16DialogItemTemplate environmentItems[] = {
    CONTROL(20, 21, 125, 10, IDC_MODEAUTO, "BUTTON", BS_AUTORADIOBUTTON, SJ("16色固定/256色可変 自動判別")),
    CONTROL(20, 33, 125, 10, IDC_MODE16, "BUTTON", BS_AUTORADIOBUTTON, SJ("つねに16色固定モードで変換")),
    CONTROL(20, 45, 125, 10, IDC_MODE256, "BUTTON", BS_AUTORADIOBUTTON, SJ("つねに256色可変モードで変換")),
    PUSH(22, 62, 50, 14, IDOK, BS_DEFPUSHBUTTON, "OK"),
    PUSH(88, 62, 50, 14, IDCANCEL, BS_PUSHBUTTON, SJ("キャンセル")),
    LTEXT(18, 7, 81, 8, IDC_COLOURSLABEL, 0, SJ("システムの表示色数:")),
    LTEXT(101, 7, 56, 8, IDC_COLOURS, 0, ""),
};
// The three radio buttons must stay in one group, with no WS_GROUP on the second or third:
// BS_AUTORADIOBUTTON clears the other radio buttons of its own group only.
static_assert(std::size(environmentItems) == 7, "dialog 500 has seven controls");
// The buttons span 22 to 72 and 88 to 138, which leaves 22 units at either side of the width of
// 160.
static const W16DialogTemplate environmentDialog = {modalDialogStyle,
                                                    6,
                                                    18,
                                                    160,
                                                    82,
                                                    SJ("動作環境の設定"),
                                                    "System",
                                                    14,
                                                    environmentItems,
                                                    (WORD)std::size(environmentItems)};

// ---- 100: version ------------------------------------------------------------------------------
static const W16DialogItemTemplate versionItems[] = {
    CONTROL(10, 6, 16, 14, IDC_PROGRAMICON, "STATIC", SS_ICON, "kelvaro"),
    LTEXT(50, 17, 124, 9, IDC_PROGRAMVERSION, 0, "Kelvaro  Ver.2.00  for Windows"),
    LTEXT(17, 39, 155, 8, IDC_CREDIT, 0, SJ("SCREEN 5/6/7/8/12 の画像に対応")),
    PUSH(70, 79, 40, 14, IDOK, BS_DEFPUSHBUTTON, "OK"),
    LTEXT(50, 28, 53, 8, IDC_LIBRARYLABEL, 0, "Kelvaro DLL"),
    LTEXT(101, 28, 61, 8, IDC_LIBRARYVERSION, 0, ""),
    CONTROL(2, 61, 177, 1, IDC_RULE, "STATIC", SS_BLACKFRAME, nullptr),
    LTEXT(26, 66, 68, 8, IDC_MEMORYLABEL, 0, SJ("使用可能メモリ :")),
    LTEXT(50, 6, 69, 8, IDC_PRODUCT, 0, SJ("MSX画像ビューア")),
    LTEXT(99, 66, 69, 8, IDC_MEMORY, 0, ""),
};
// For the SS_ICON control the text is the name of an icon resource, not a caption. IDC_RULE is a
// frame one unit high, which shows as a dividing line.
static_assert(std::size(versionItems) == 10, "dialog 100 has ten controls");
// OK is centred: 70 + 40 + 70 = 180. There is no cancel button, yet Esc and the system menu's
// close command still reach the dialog procedure as IDCANCEL.
static const W16DialogTemplate versionDialog = {modalDialogStyle,
                                                60,
                                                20,
                                                180,
                                                99,
                                                SJ("Kelvaroのバージョン情報"),
                                                "System",
                                                14,
                                                versionItems,
                                                (WORD)std::size(versionItems)};

// MAKEINTRESOURCE packs the number into the name pointer, so these names must be compared as
// values and never read as strings. The rows hold addresses of the templates, which are static and
// so last as long as the program.
const W16NamedDialog kelvaroDialogs[] = {
    {MAKEINTRESOURCE(DLG_VERSION), &versionDialog},         {MAKEINTRESOURCE(DLG_SIZE), &sizeDialog},
    {MAKEINTRESOURCE(DLG_PALETTE), &paletteDialog},         {MAKEINTRESOURCE(DLG_SAVE), &saveDialog},
    {MAKEINTRESOURCE(DLG_ENVIRONMENT), &environmentDialog}, {MAKEINTRESOURCE(DLG_OPEN), &openDialog},
};
// This is a compile-time constant, so it is set before any start-up code runs; kelvaroResources,
// in another source file, can therefore read it whatever the order of initialisation.
const WORD kelvaroDialogCount = (WORD)std::size(kelvaroDialogs);
// A new dialog needs its own row in the table as well as a template: the templates are static, and
// the table is their one way out of this file.
static_assert(std::size(kelvaroDialogs) == 6, "six dialogs");
