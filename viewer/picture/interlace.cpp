// Interlaced pairs: the two fields of a 424-line picture in two files, each
// put in its own VRAM page as an MSX2 shows them (page 1 at 0x8000 in
// SCREEN 5 and 6, at 0x10000 in the others).
#include <cstring>

#include "kvrlib.h"
#include "picture/kinds.h"

#define HEADER_SIZE 7
#define PAIR_COUNT 17
#define SMALL_PAGE 0x8000
#define LARGE_PAGE 0x10000
#define VRAM_SIZE 0xFFFE
#define WHOLE_VRAM 0x20000

struct PairNames {
    LPCSTR first;   // the even lines
    LPCSTR second;  // the odd lines
};

// NAME.SC5 with NAME.S15 and so on are what emulators write when they save
// an interlaced screen; NAME.S50 with NAME.S51 are the page pairs of other
// tools. Graph Saurus names pair like their SCREEN names.
static const PairNames pairNames[PAIR_COUNT] = {
    {".sc5", ".s15"}, {".sr5", ".s15"}, {".sc6", ".s16"}, {".sr6", ".s16"}, {".sc7", ".s17"}, {".sr7", ".s17"},
    {".sc8", ".s18"}, {".sr8", ".s18"}, {".sca", ".s1a"}, {".sra", ".s1a"}, {".scb", ".s1b"}, {".scc", ".s1c"},
    {".srs", ".s1c"}, {".s50", ".s51"}, {".s60", ".s61"}, {".s70", ".s71"}, {".s80", ".s81"},
};
static_assert(sizeof pairNames / sizeof pairNames[0] == PAIR_COUNT);

BOOL pairPartner(LPCSTR path, INT n, LPSTR other, BOOL* otherIsFirst) {
    LPCSTR dot = findLastChar(path, '.');
    if (!dot) {
        return FALSE;
    }
    for (INT i = 0; i < PAIR_COUNT; i++) {
        BOOL isFirst = compareNoCase(dot, pairNames[i].first) == 0;
        BOOL isSecond = compareNoCase(dot, pairNames[i].second) == 0;
        if ((isFirst || isSecond) && n-- == 0) {
            lstrcpy(other, path);
            lstrcpy(other + (dot - path), isFirst ? pairNames[i].second : pairNames[i].first);
            *otherIsFirst = isSecond;
            return TRUE;
        }
    }
    return FALSE;
}

// Where page 1 starts, and how much of a file each page takes: SCREEN 5 and
// 6 pages share the 64 KB block, the others need the MSX2's whole 128 KB.
static DWORD secondPage(INT screenMode) {
    return msxLineBytes(screenMode) == 128 ? SMALL_PAGE : LARGE_PAGE;
}

static DWORD pageRoom(INT screenMode) {
    return secondPage(screenMode) == SMALL_PAGE ? VRAM_SIZE - SMALL_PAGE : VRAM_SIZE;
}

// The new part of a grown block is cleared: it is read as the odd lines.
static BOOL makeRoom(DWORD size) {
    DWORD old = GlobalSize(vs.hVram);
    if (old >= size) {
        return TRUE;
    }
    HGLOBAL grown = GlobalReAlloc(vs.hVram, WHOLE_VRAM, GMEM_MOVEABLE);
    if (!grown) {
        return FALSE;
    }
    vs.hVram = grown;
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    std::memset(vram + old, 0, GlobalSize(vs.hVram) - old);
    GlobalUnlock(vs.hVram);
    return TRUE;
}

// The other file belongs to the pair when it has the loaded file's length
// and a BSAVE header; it is then read behind its header.
static BOOL isOtherField(HFILE file, LONG length) {
    BYTE header[HEADER_SIZE];
    if (fileLength(file) != length) {
        return FALSE;
    }
    UINT got = _lread(file, header, HEADER_SIZE);
    return got != HFILE_READ_ERROR && headerAccepted(header, got);
}

// The loaded file is at VRAM 0; when it holds the odd lines it moves to page
// 1 and the other file fills page 0.
static void placeFields(HFILE file, INT screenMode, BOOL otherIsFirst) {
    DWORD page = secondPage(screenMode), room = pageRoom(screenMode);
    BYTE* vram = (BYTE*)GlobalLock(vs.hVram);
    if (otherIsFirst) {
        std::memmove(vram + page, vram, room);
    }
    BYTE* target = otherIsFirst ? vram : vram + page;
    std::memset(target, 0, otherIsFirst ? page : room);
    _lread(file, target, (UINT)room);
    GlobalUnlock(vs.hVram);
}

BOOL loadSecondField(const OFSTRUCT* pictureOf, INT screenMode, LONG length) {
    char path[OFS_MAXPATHNAME + 8], other[OFS_MAXPATHNAME + 8];
    lstrcpy(path, pictureOf->szPathName);
    OemToAnsi(path, path);
    BOOL otherIsFirst = FALSE;
    for (INT n = 0; pairPartner(path, n, other, &otherIsFirst); n++) {
        HFILE file = _lopen(other, OF_READ);
        if (file == HFILE_ERROR) {
            continue;
        }
        BOOL paired = isOtherField(file, length) && makeRoom(secondPage(screenMode) + pageRoom(screenMode));
        if (paired) {
            placeFields(file, screenMode, otherIsFirst);
        }
        _lclose(file);
        if (paired) {
            return TRUE;
        }
    }
    return FALSE;
}
