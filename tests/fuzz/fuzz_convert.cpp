// Any arguments to KVRLIB, inside its limits or far outside them: any width
// and height, any conversion and screen mode, PaletteWords with any bits set,
// any VRAM bytes, call indices past the end, any swatch colour. The library
// reads only the 65,534-byte VramImage, writes only the DIB bits the header
// it filled asks for, and gives the call count its header promises.
//
// Input: width and height (two bytes each, little-endian), the conversion
// mode, the screen mode, the swatch colour (one signed byte each), 16
// PaletteWords (two bytes each), then the VRAM contents.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzzsession.h"
#include "kvrlib.h"
#include "w16/windows.h"

#define VRAM_SIZE 0xFFFE
#define HEADER_BYTES 39
#define SWATCH_BLOCK 136
// Beyond the limits (2,048 x 1,280) but small enough to stay quick.
#define MAX_WIDTH 2112
#define MAX_HEIGHT 1300
#define MAX_PIXELS 400000u

struct Arguments {
    UINT width, height;
    INT convMode, screenMode, colour;
    WORD palette[16];
};

static Arguments argumentsFrom(const uint8_t* data) {
    Arguments a;
    a.width = (UINT)((data[0] | data[1] << 8) % MAX_WIDTH);
    a.height = (UINT)((data[2] | data[3] << 8) % MAX_HEIGHT);
    if (a.width && (DWORD)a.width * a.height > MAX_PIXELS) a.height = (UINT)(MAX_PIXELS / a.width);
    a.convMode = (int8_t)data[4];
    a.screenMode = (int8_t)data[5];
    a.colour = (int8_t)data[6];
    for (int i = 0; i < 16; i++) a.palette[i] = (WORD)(data[7 + 2 * i] | data[8 + 2 * i] << 8);
    return a;
}

static UINT expectedCalls(const Arguments& a) {
    if (a.convMode == 4) return (a.height + 1) / 2;
    return a.convMode == 8 ? a.height : 0;
}

// The bits block as the viewer sizes it from the header: width x height /
// (8 / bits per pixel), or none when the header asks for nothing sensible.
static size_t bitsSize(const BITMAPINFOHEADER& h) {
    if (h.biBitCount != 4 && h.biBitCount != 8) return 0;
    if (h.biWidth <= 0 || h.biHeight <= 0) return 0;
    return (size_t)h.biWidth * (size_t)h.biHeight / (size_t)(8 / h.biBitCount);
}

static void convertAll(HDC dc, const Arguments& a, const BYTE* vram, BITMAPINFO* bmi, HPALETTE palette) {
    UINT calls = KVRLIBGETCONVCALLS(a.width, a.height, a.convMode, a.screenMode);
    fuzzCheck(calls == expectedCalls(a), "the call count follows the mode and height");
    size_t size = bitsSize(bmi->bmiHeader);
    if (calls == 0) return;
    if (size != 0) {
        fuzzCheck(bmi->bmiHeader.biWidth == (LONG)a.width && bmi->bmiHeader.biHeight == (LONG)a.height,
                  "a header that was filled has the size asked for");
    }
    // Exact, so that the sanitizer sees a write past it; a header that asks
    // for nothing gets one byte, which no call may go past.
    BYTE* bits = (BYTE*)std::malloc(size ? size : 1);
    std::memset(bits, 0xA5, size ? size : 1);
    HBITMAP bitmap = CreateDIBitmap(dc, &bmi->bmiHeader, 0, nullptr, nullptr, 0);
    DWORD state = 0;
    for (UINT i = 0; i < calls; i++) {
        state = KVRLIBCONVDIB(dc, vram, bmi, bits, a.palette, a.width, a.height, a.screenMode, a.convMode, i, state,
                              bitmap, palette);
    }
    // Calls past the end write no row at or past the height.
    for (UINT i : {calls, (UINT)(calls + 1), (UINT)0xFFFF}) {
        KVRLIBCONVDIB(dc, vram, bmi, bits, a.palette, a.width, a.height, a.screenMode, a.convMode, i, state, bitmap,
                      palette);
    }
    if (bitmap) DeleteObject(bitmap);
    std::free(bits);
}

static void makeBrush(HDC dc, const Arguments& a, LOGPALETTE* logPalette, HPALETTE palette) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SWATCH_BLOCK);
    HBRUSH brush = KVRLIBMAKEBRUSH(dc, a.colour, a.palette, logPalette, palette, a.convMode, a.screenMode, block);
    if (brush) DeleteObject(brush);
    GlobalFree(block);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return 0;
    fuzzSessionStart();
    static const FuzzCounts start = fuzzCounts();
    Arguments a = argumentsFrom(data);
    std::vector<BYTE> vram(data + HEADER_BYTES, data + std::min(size, (size_t)HEADER_BYTES + VRAM_SIZE));
    vram.resize(VRAM_SIZE, 0);
    vram.shrink_to_fit();
    auto& [logPalette, bmi] = fuzzLibraryBuffers();
    std::memset(&bmi, 0, sizeof bmi);  // what the library leaves alone stays empty
    std::memset(&logPalette, 0, sizeof logPalette);
    HDC dc = GetDC(HWND());
    HPALETTE palette =
        KVRLIBMAKEPALETTE(dc, a.palette, a.convMode, a.screenMode, a.width, a.height, &logPalette.log, &bmi.info);
    convertAll(dc, a, vram.data(), &bmi.info, palette);
    makeBrush(dc, a, &logPalette.log, palette);
    if (palette) {
        fuzzCheck(KVRLIBUPDATEPALETTE(dc, palette, a.palette, a.convMode, a.screenMode, &logPalette.log, &bmi.info) ==
                      palette,
                  "the palette is updated in place");
        DeleteObject(palette);
    }
    ReleaseDC(HWND(), dc);
    fuzzCheck(fuzzCounts() == start, "the library leaves nothing alive");
    return 0;
}
