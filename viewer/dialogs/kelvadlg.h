// Numbers of Kelvaro's dialog templates and of the controls inside them.
#pragma once

// ---- Dialogs ----------------------------------------------------------------------
#define DLG_VERSION 100
#define DLG_SIZE 200
#define DLG_PALETTE 300
#define DLG_SAVE 400
#define DLG_ENVIRONMENT 500
#define DLG_OPEN 600

// ---- Shared by several dialogs ------------------------------------------------------
// (IDOK 1 and IDCANCEL 2 are the OK and Cancel buttons of every dialog.)
#define IDC_STANDARD 216  // "標準(&D)": the standard size, the default palette

// ---- Open-picture (600) and save-BMP (400) dialogs ------------------------------------
#define IDC_FILENAMELABEL 401  // "ファイル名(&N):"
#define IDC_FILENAME 205       // the name field and the list of matching files
#define IDC_CURRENTDIR 204     // the current drive and directory
#define IDC_DIRLIST 402        // subdirectories and drives
#define IDC_FILETYPELABEL 603  // "ファイルの種類(&T):" (open only)
#define IDC_FILETYPE 601       // the file-type list (open only)
#define IDC_OPENDIRLABEL 602   // "ディレクトリ(&D):" of the open dialog
#define IDC_SAVEDIRLABEL 403   // "ディレクトリ(&D):" of the save dialog

// ---- Bitmap size dialog (200) ------------------------------------------------------------
#define IDC_WIDTHLABEL 201
#define IDC_WIDTH 210
#define IDC_WIDTHBAR 203
#define IDC_WIDTHMIN 207
#define IDC_WIDTHMAX 208
#define IDC_HEIGHTLABEL 209
#define IDC_HEIGHT 215
#define IDC_HEIGHTBAR 211
#define IDC_HEIGHTMIN 212
#define IDC_HEIGHTMAX 213
#define IDC_HALF 206
#define IDC_DOUBLE 217

// ---- Palette dialog (300) -------------------------------------------------------------------
#define IDC_PREVIEW 301
#define IDC_REDLABEL 302
#define IDC_RED 303
#define IDC_GREENLABEL 304
#define IDC_GREEN 305
#define IDC_BLUELABEL 306
#define IDC_BLUE 307
#define IDC_LEVELMIN 308
#define IDC_LEVELMAX 309
#define IDC_PALETTEGROUP 310
#define IDC_SWATCH0 312  // swatch i is IDC_SWATCH0 + i, i = 0-15
#define IDC_SWATCHLAST 327
#define IDC_SWATCHNUMBER0 343  // the numbers "0" ... "15" beside the swatches
#define SWATCH_COUNT 16

// ---- Environment dialog (500) ------------------------------------------------------------------
#define IDC_MODEAUTO 503
#define IDC_MODE16 504
#define IDC_MODE256 505
#define IDC_COLOURSLABEL 506
#define IDC_COLOURS 507

// ---- Version dialog (100) ----------------------------------------------------------------------
#define IDC_PROGRAMICON 101
#define IDC_PROGRAMVERSION 103
#define IDC_LIBRARYVERSION 104
#define IDC_CREDIT 105
#define IDC_LIBRARYLABEL 106
#define IDC_RULE 108
#define IDC_MEMORYLABEL 109
#define IDC_PRODUCT 110
#define IDC_MEMORY 111
