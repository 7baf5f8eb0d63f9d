// Pictures decoded from memory: the loader's recognition, compressed Graph
// Saurus, pattern modes and companion palettes over a byte buffer.
#include "picture/memory.h"

#include <cstring>

#include "kvrlib.h"
#include "picture/kinds.h"
#include "viewer.h"

#define VRAM_PAGE 0xFFFE
#define HEADER_SIZE 7
#define PALETTE_BYTES 32

static WORD paletteTableOf(INT mode) {
    return mode == 7 || mode == 10 || mode == 11 ? 0xFA80 : 0x7680;
}

// The body as the loader reads it: to VRAM 0, header dropped, up to one page.
static BOOL readBody(const BYTE* data, size_t length, MemoryPicture& out, DWORD& body) {
    if (isPackedGraphSaurus(data, length < HEADER_SIZE ? (UINT)length : HEADER_SIZE, (LONG)length)) {
        body = unpackGraphSaurus(data + HEADER_SIZE, (DWORD)(length - HEADER_SIZE), out.vram.data(), VRAM_PAGE);
        return TRUE;
    }
    if (!headerAccepted(data, length < HEADER_SIZE ? (UINT)length : HEADER_SIZE)) {
        return FALSE;
    }
    body = (DWORD)(length - HEADER_SIZE < VRAM_PAGE ? length - HEADER_SIZE : VRAM_PAGE);
    std::memcpy(out.vram.data(), data + HEADER_SIZE, body);
    return TRUE;
}

// The picture's own table, or the companion file's in its place; the
// default colours when the table is all zero.
static void takePalette(MemoryPicture& out, const BYTE* paletteFile, size_t paletteLength) {
    BYTE* table = out.vram.data() + paletteTableOf(out.screenMode);
    if (paletteFile) {
        std::memcpy(table, paletteFile, paletteLength < PALETTE_BYTES ? paletteLength : PALETTE_BYTES);
    }
    WORD sum = 0;
    for (INT i = 0; i < 16; i++) {
        out.palette[i] = paletteWordOf(table + 2 * i);
        sum += out.palette[i];
    }
    if (sum == 0) {
        std::memcpy(out.palette, defaultPalette, sizeof out.palette);
    }
}

static INT screenModeOf(LPCSTR name) {
    INT type = name ? findPictureType(name) : -1;
    return type == -1 ? 8 : pictureTypeScreenMode(type);
}

BOOL decodePictureMemory(const BYTE* data, size_t length, LPCSTR name, const BYTE* paletteFile, size_t paletteLength,
                         MemoryPicture& out) {
    out.vram.assign(2 * 0x10000, 0);
    std::memcpy(out.palette, defaultPalette, sizeof out.palette);
    DWORD body = 0;
    if (!data || !readBody(data, length, out, body)) {
        return FALSE;
    }
    out.screenMode = screenModeOf(name);
    if (isPatternScreen(out.screenMode)) {
        out.screenMode =
            (INT)(drawPatternScreen(out.screenMode, out.vram.data(), VRAM_PAGE, out.palette) | KVRLIB_LINES_192);
        return TRUE;
    }
    if (out.screenMode != 8 && out.screenMode != 12) {
        takePalette(out, paletteFile, paletteLength);
    }
    if (body == 192 * msxLineBytes(out.screenMode)) {
        out.screenMode |= KVRLIB_LINES_192;
    }
    return TRUE;
}
