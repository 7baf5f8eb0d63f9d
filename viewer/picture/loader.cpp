// Picture loading: an MSX BSAVE picture into the VramImage, the screen mode
// from the file's extension, and the 16 colours of a SCREEN 5, 6 or 7 picture.
#include <cstring>

#include "viewer.h"

#define VRAM_SIZE 0xFFFE
#define HEADER_SIZE 7
#define PALETTE_BYTES 32
#define PALETTE_TABLE_SCREEN7 0xFA80
#define PALETTE_TABLE_OTHERS 0x7680
#define PICTURE_TYPE_COUNT 12

struct PictureType {
    INT screenMode;  // -1 ends the table
    LPCSTR extension;
    LPCSTR paletteExtension;
};

static const PictureType pictureTypes[PICTURE_TYPE_COUNT] = {
    {5, ".sc5", ".pl5"},  {5, ".sr5", ".pl5"},  {6, ".sc6", ".pl6"}, {6, ".sr6", ".pl6"},
    {7, ".sc7", ".pl7"},  {7, ".sr7", ".pl7"},  {8, ".pic", nullptr}, {8, ".sc8", nullptr},
    {8, ".sr8", nullptr}, {12, ".scc", nullptr}, {12, ".srs", nullptr}, {-1, nullptr, nullptr},
};
static_assert(sizeof pictureTypes / sizeof pictureTypes[0] == PICTURE_TYPE_COUNT);

const WORD defaultPalette[16] = {
    0, 0, 393, 475, 79, 215, 105, 407, 121, 251, 433, 435, 265, 181, 365, 511,
};
static_assert(sizeof defaultPalette / sizeof defaultPalette[0] == 16);

static HCURSOR showWaitCursor(void) {
    HCURSOR previous = SetCursor(LoadCursor(NULL, IDC_WAIT));
    ShowCursor(TRUE);
    return previous;
}

static void restoreCursor(HCURSOR previous) {
    ShowCursor(FALSE);
    SetCursor(previous);
}

static WORD vramPaletteTable(void) {
    return vs.screenMode == 7 ? PALETTE_TABLE_SCREEN7 : PALETTE_TABLE_OTHERS;
}

// Read counts never exceed the room behind the target, whatever the length
// reports. A length the platform cannot give (-1: a file of 2 GiB or more)
// asks for the whole room; the read itself stops where the data ends.
static UINT clampedCount(LONG length, UINT room) {
    if (length < 0 || length > (LONG)room) {
        return room;
    }
    return (UINT)length;
}

// Keeps the name within what a caption can hold, cut at a character boundary.
static void copyNameForMessage(LPSTR out, LPCSTR name, INT room) {
    LPCSTR end = name;
    while (*end) {
        LPCSTR next = AnsiNext(end);
        if (next - name > room - 1) {
            break;
        }
        end = next;
    }
    std::memcpy(out, name, end - name);
    out[end - name] = 0;
}

void showNotFoundMessage(HWND hwnd, LPCSTR name) {
    char shortName[192];
    char text[KELVARO_TEXT_BUFFER];
    copyNameForMessage(shortName, name, sizeof shortName);
    wsprintf(text, SJ("ファイル %s が見つかりません。"), shortName);
    MessageBox(hwnd, text, "Kelvaro", MB_OK | MB_ICONEXCLAMATION);
}

void clearVram(void) {
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    std::memset(vram, 0, VRAM_SIZE);
    GlobalUnlock(vs.hVram);
}

static BOOL headerAccepted(const BYTE* header) {
    return header[0] == 0xFE && header[1] == 0 && header[2] == 0 && header[5] == 0 && header[6] == 0;
}

static BOOL forcedLoadWanted(HWND hwnd) {
    return MessageBox(hwnd,
                      SJ("正しいBLOAD/BSAVE形式画像データではありません。読み込みを強行しますか?"),
                      "Kelvaro", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Reads the 7 header bytes into VRAM 0-6; -1 on a read error, -2 when the
// header is wrong and the user does not force the load. The file stays open.
static INT readHeader(HWND hwnd, HFILE file) {
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    UINT got = _lread(file, vram, HEADER_SIZE);
    INT result = 0;
    if (got == HFILE_READ_ERROR) {
        result = -1;
    } else if (!headerAccepted(vram) && !forcedLoadWanted(hwnd)) {
        result = -2;
    }
    GlobalUnlock(vs.hVram);
    return result;
}

// The body goes to VRAM address 0 whatever the header said; the count is the
// whole file length, so everything after the header arrives, up to the end
// of the VramImage.
static INT readBody(HFILE file) {
    UINT count = clampedCount(fileLength(file), VRAM_SIZE);
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    UINT got = _lread(file, vram, count);
    GlobalUnlock(vs.hVram);
    return got == HFILE_READ_ERROR ? -1 : 0;
}

INT readPictureFile(HWND hwnd, LPSTR pictureName, OFSTRUCT* pictureOf) {
    clearVram();
    HFILE file = OpenFile(pictureName, pictureOf, OF_READ | OF_REOPEN);
    if (file == HFILE_ERROR) {
        return -1;
    }
    INT result = readHeader(hwnd, file);
    if (result == 0) {
        result = readBody(file);
    }
    _lclose(file);
    return result;
}

INT findPictureType(LPCSTR name) {
    LPCSTR dot = findLastChar(name, '.');
    if (!dot) {
        return -1;
    }
    for (INT i = 0; pictureTypes[i].screenMode != -1; i++) {
        if (compareNoCase(pictureTypes[i].extension, dot) == 0) {
            return i;
        }
    }
    return -1;
}

LPCSTR paletteExtensionOf(INT type) {
    return type < 0 || type >= PICTURE_TYPE_COUNT ? nullptr : pictureTypes[type].paletteExtension;
}

void readPaletteFile(LPCSTR path) {
    HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) {
        return;  // no palette file: the picture's own table stands
    }
    UINT count = clampedCount(fileLength(file), PALETTE_BYTES);
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    _lread(file, vram + vramPaletteTable(), count);
    GlobalUnlock(vs.hVram);
    _lclose(file);
}

static WORD decodeEntry(const BYTE* entry) {
    WORD green = entry[1] & 7;
    WORD red = (entry[0] >> 4) & 7;
    WORD blue = entry[0] & 7;
    return (WORD)(green * 64 + red * 8 + blue);
}

void decodePalette(void) {
    const BYTE* vram = (const BYTE*)GlobalLock(vs.hVram);
    const BYTE* table = vram + vramPaletteTable();
    WORD sum = 0;
    for (INT i = 0; i < 16; i++) {
        vs.palette[i] = decodeEntry(table + 2 * i);
        sum += vs.palette[i];
    }
    GlobalUnlock(vs.hVram);
    if (sum == 0) {
        std::memcpy(vs.palette, defaultPalette, sizeof vs.palette);
    }
}

// The palette file sits beside the picture: the same path with the dot and
// extension replaced. The path is OEM; the file functions want ANSI.
static void readCompanionPalette(const OFSTRUCT* pictureOf, INT type) {
    char path[OFS_MAXPATHNAME + 8];
    lstrcpy(path, pictureOf->szPathName);
    LPSTR dot = findLastChar(path, '.');
    if (dot) {
        lstrcpy(dot, pictureTypes[type].paletteExtension);
        OemToAnsi(path, path);
        readPaletteFile(path);
    }
    decodePalette();
}

static INT loadFailed(HWND hwnd, LPSTR pictureName, INT result) {
    if (result == -1) {
        showNotFoundMessage(hwnd, pictureName);
    }
    if (vs.pictureLoaded) {
        DeleteObject(vs.hBitmap);
        GlobalFree(vs.hDibBits);
    }
    setTitle(hwnd, nullptr);
    vs.pictureLoaded = 0;
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
    return -1;
}

INT loadPicture(HWND hwnd, LPSTR pictureName, OFSTRUCT* pictureOf) {
    HCURSOR previous = showWaitCursor();
    setTitle(hwnd, pictureName);
    INT result = readPictureFile(hwnd, pictureName, pictureOf);
    restoreCursor(previous);
    if (result != 0) {
        return loadFailed(hwnd, pictureName, result);
    }
    INT type = findPictureType(pictureName);
    if (type == -1) {
        MessageBox(hwnd, SJ("SCREEN 8の画像データとして扱います。"), "Kelvaro", MB_OK | MB_ICONINFORMATION);
        vs.screenMode = 8;
    } else {
        vs.screenMode = pictureTypes[type].screenMode;
    }
    if (vs.screenMode == 8 || vs.screenMode == 12) {
        return 0;  // no palette: `palette` keeps what it held
    }
    previous = showWaitCursor();
    readCompanionPalette(pictureOf, type);
    restoreCursor(previous);
    return 0;
}
