// Picture loading: an MSX BSAVE picture into the VramImage, the screen mode
// from the file's extension, and the 16 colours of a SCREEN 5, 6 or 7 picture;
// the other kinds (picture/kinds.h) join in where their files differ.
#include <cstring>

#include "kvrlib.h"
#include "picture/kinds.h"
#include "viewer.h"

#define VRAM_SIZE 0xFFFE
#define HEADER_SIZE 7
#define PALETTE_BYTES 32
#define PALETTE_TABLE_SCREEN7 0xFA80
#define PALETTE_TABLE_OTHERS 0x7680
#define PICTURE_TYPE_COUNT 39

struct PictureType {
    INT screenMode;  // -1 ends the table
    LPCSTR extension;
    LPCSTR paletteExtension;
};

static const PictureType pictureTypes[PICTURE_TYPE_COUNT] = {
    {5, ".sc5", ".pl5"},
    {5, ".sr5", ".pl5"},
    {6, ".sc6", ".pl6"},
    {6, ".sr6", ".pl6"},
    {7, ".sc7", ".pl7"},
    {7, ".sr7", ".pl7"},
    {8, ".pic", nullptr},
    {8, ".sc8", nullptr},
    {8, ".sr8", nullptr},
    {12, ".scc", nullptr},
    {12, ".srs", nullptr},
    // More names the tools give the same modes, and the modes of their own:
    // SCREEN 10 and 11 (palette table or .pla/.pl7 beside them) and the
    // pattern modes 1 to 4, which the loader draws as SCREEN 5 pictures.
    {12, ".s12", nullptr},
    {12, ".yjk", nullptr},
    {10, ".sca", ".pla"},
    {10, ".s10", ".pla"},
    {10, ".sra", ".pla"},
    {11, ".scb", ".pla"},
    {11, ".s11", ".pla"},
    {2, ".sc2", nullptr},
    {2, ".grp", nullptr},
    {4, ".sc4", nullptr},
    {3, ".sc3", nullptr},
    {1, ".sc1", nullptr},
    // The second fields of interlaced pairs, and the page pairs; the palette
    // file is the first field's.
    {5, ".s15", ".pl5"},
    {6, ".s16", ".pl6"},
    {7, ".s17", ".pl7"},
    {8, ".s18", nullptr},
    {10, ".s1a", ".pla"},
    {11, ".s1b", ".pla"},
    {12, ".s1c", nullptr},
    {5, ".s50", ".pl5"},
    {5, ".s51", ".pl5"},
    {6, ".s60", ".pl6"},
    {6, ".s61", ".pl6"},
    {7, ".s70", ".pl7"},
    {7, ".s71", ".pl7"},
    {8, ".s80", nullptr},
    {8, ".s81", nullptr},
    {-1, nullptr, nullptr},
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

INT baseScreenMode(INT screenMode) {
    return (INT)(screenMode & KVRLIB_SCREEN_MASK);
}

DWORD msxLineBytes(INT screenMode) {
    INT mode = baseScreenMode(screenMode);
    return mode == 5 || mode == 6 ? 128 : 256;
}

// SCREEN 10 and 11 keep their table where SCREEN 7 does: the same VRAM layout.
static WORD vramPaletteTable(void) {
    INT mode = baseScreenMode(vs.screenMode);
    return mode == 7 || mode == 10 || mode == 11 ? PALETTE_TABLE_SCREEN7 : PALETTE_TABLE_OTHERS;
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

// The whole block: it holds a second page once an interlaced pair was loaded.
void clearVram(void) {
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    DWORD size = GlobalSize(vs.hVram);
    std::memset(vram, 0, size > VRAM_SIZE ? size : VRAM_SIZE);
    GlobalUnlock(vs.hVram);
}

// Only the bytes read count: a file of 1 to 6 bytes starting with 0xFE is
// not a header whose missing bytes happen to be 0.
BOOL headerAccepted(const BYTE* header, UINT got) {
    return got >= HEADER_SIZE && header[0] == 0xFE && header[1] == 0 && header[2] == 0 && header[5] == 0 &&
           header[6] == 0;
}

static BOOL forcedLoadWanted(HWND hwnd) {
    return MessageBox(hwnd, SJ("正しいBLOAD/BSAVE形式画像データではありません。読み込みを強行しますか?"), "Kelvaro",
                      MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// Reads the 7 header bytes into VRAM 0-6; -1 on a read error, -2 when the
// header is wrong and the user does not force the load. A compressed Graph
// Saurus header is recognised here, before the question. The file stays open.
static INT readHeader(HWND hwnd, HFILE file, PictureRead* read) {
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    UINT got = _lread(file, vram, HEADER_SIZE);
    INT result = 0;
    if (got == HFILE_READ_ERROR) {
        result = -1;
    } else if (isPackedGraphSaurus(vram, got, read->length)) {
        read->packed = TRUE;
    } else if (headerAccepted(vram, got)) {
        read->accepted = TRUE;
    } else if (!forcedLoadWanted(hwnd)) {
        result = -2;
    }
    GlobalUnlock(vs.hVram);
    return result;
}

// The body goes to VRAM address 0 whatever the header said; the count is the
// whole file length, so everything after the header arrives, up to the end
// of the VramImage.
static INT readBody(HFILE file, PictureRead* read) {
    UINT count = clampedCount(read->length, VRAM_SIZE);
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    UINT got = _lread(file, vram, count);
    GlobalUnlock(vs.hVram);
    read->body = got == HFILE_READ_ERROR ? 0 : got;
    return got == HFILE_READ_ERROR ? -1 : 0;
}

// The run-length data behind the 0xFD header, unpacked from VRAM address 0
// (the header bytes the first read left there go).
static INT readPackedBody(HFILE file, PictureRead* read) {
    UINT size = clampedCount(read->length - HEADER_SIZE, 0xFFFF);
    HGLOBAL packed = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (!packed) {
        return -1;
    }
    BYTE* data = (BYTE*)GlobalLock(packed);
    UINT got = _lread(file, data, size);
    INT result = got == HFILE_READ_ERROR ? -1 : 0;
    if (result == 0) {
        BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
        std::memset(vram, 0, HEADER_SIZE);
        read->body = unpackGraphSaurus(data, got, vram, VRAM_SIZE);
        GlobalUnlock(vs.hVram);
    }
    GlobalUnlock(packed);
    GlobalFree(packed);
    return result;
}

static INT readPicture(HWND hwnd, LPSTR pictureName, OFSTRUCT* pictureOf, PictureRead* read) {
    clearVram();
    HFILE file = OpenFile(pictureName, pictureOf, OF_READ | OF_REOPEN);
    if (file == HFILE_ERROR) {
        return -1;
    }
    read->length = fileLength(file);
    INT result = readHeader(hwnd, file, read);
    if (result == 0) {
        result = read->packed ? readPackedBody(file, read) : readBody(file, read);
    }
    _lclose(file);
    return result;
}

INT readPictureFile(HWND hwnd, LPSTR pictureName, OFSTRUCT* pictureOf) {
    PictureRead read = {};
    return readPicture(hwnd, pictureName, pictureOf, &read);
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

INT pictureTypeScreenMode(INT type) {
    return type < 0 || type >= PICTURE_TYPE_COUNT ? -1 : pictureTypes[type].screenMode;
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

WORD paletteWordOf(const BYTE* entry) {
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
        vs.palette[i] = paletteWordOf(table + 2 * i);
        sum += vs.palette[i];
    }
    GlobalUnlock(vs.hVram);
    if (sum == 0) {
        std::memcpy(vs.palette, defaultPalette, sizeof vs.palette);
    }
}

// SCREEN 10 and 11 palettes come as .pla or, from tools that took the
// SCREEN 7 layout for them, as .pl7.
static void choosePaletteFile(LPSTR path) {
    HFILE file = _lopen(path, OF_READ);
    if (file != HFILE_ERROR) {
        _lclose(file);
        return;
    }
    lstrcpy(findLastChar(path, '.'), ".pl7");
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
        if (pictureTypes[type].screenMode >= KVRLIB_SCREEN10) {
            choosePaletteFile(path);
        }
        readPaletteFile(path);
    }
    decodePalette();
}

static INT loadFailed(HWND hwnd, LPSTR pictureName, INT result) {
    if (result == -1) {
        showNotFoundMessage(hwnd, pictureName);
    }
    dropShownPicture();
    setTitle(hwnd, nullptr);
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
    return -1;
}

// A pattern-mode dump becomes a 192-line SCREEN 5 picture with its palette.
static void drawPatternPicture(void) {
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    vs.screenMode = (INT)(drawPatternScreen(vs.screenMode, vram, VRAM_SIZE, vs.palette) | KVRLIB_LINES_192);
    GlobalUnlock(vs.hVram);
}

// 424 lines for an interlaced pair, 192 for a dump of exactly 192 lines.
static INT lineCountFlag(const OFSTRUCT* pictureOf, const PictureRead* read) {
    if (read->accepted && loadSecondField(pictureOf, vs.screenMode, read->length)) {
        return KVRLIB_LINES_424;
    }
    return read->body == 192 * msxLineBytes(vs.screenMode) ? KVRLIB_LINES_192 : 0;
}

INT loadPicture(HWND hwnd, LPSTR pictureName, OFSTRUCT* pictureOf) {
    HCURSOR previous = showWaitCursor();
    setTitle(hwnd, pictureName);
    PictureRead read = {};
    INT result = readPicture(hwnd, pictureName, pictureOf, &read);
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
    if (isPatternScreen(vs.screenMode)) {
        drawPatternPicture();
        return 0;
    }
    INT lines = lineCountFlag(pictureOf, &read);
    INT mode = vs.screenMode;
    vs.screenMode = (INT)(mode | lines);
    if (mode == 8 || mode == 12) {
        return 0;  // no palette: `palette` keeps what it held
    }
    previous = showWaitCursor();
    readCompanionPalette(pictureOf, type);
    restoreCursor(previous);
    return 0;
}
