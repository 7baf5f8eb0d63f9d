// Any bytes as a picture file (and its palette file) through the viewer's
// own session work: loading into the main window, the conversion run in both
// modes at one of a few sizes (window fitting, captions and painting
// included), and the BMP export of the smallest. Every run leaves exactly the
// shown picture's objects alive and a bitmap that matches its header. Slow;
// fuzz_picture runs the loader and the library alone.
//
// Input: as pictureinput.h says.
#include <unistd.h>

#include <cstring>
#include <string>

#include "fuzzsession.h"
#include "pictureinput.h"
#include "viewer.h"
#include "w16/session.h"

static const UINT kSizes[][2] = {{256, 212}, {264, 214}, {512, 424}, {2048, 212}};
static_assert(sizeof kSizes / sizeof kSizes[0] == 4, "the size is picked by two bits");

static void checkShownPicture(void) {
    const BITMAPINFOHEADER& header = vs.bmiShown.bmiHeader;
    fuzzCheck(vs.pictureLoaded, "a conversion with memory to spare shows the picture");
    fuzzCheck(header.biWidth == (LONG)vs.dibWidth && header.biHeight == (LONG)vs.dibHeight,
              "the shown header has the DIB size");
    INT base = baseScreenMode(vs.screenMode);
    bool eightBit = vs.convMode == 8 && (base == 8 || base == 10 || base == 11 || base == 12);
    fuzzCheck(header.biBitCount == (eightBit ? 8 : 4), "the bit count follows the modes");
    BITMAP bitmap = {};
    GetObject(vs.hBitmap, sizeof bitmap, &bitmap);
    fuzzCheck(bitmap.bmWidth == (INT)vs.dibWidth && bitmap.bmHeight == (INT)vs.dibHeight,
              "the bitmap has the DIB size");
    DWORD bits = (DWORD)vs.dibWidth * vs.dibHeight / (eightBit ? 1 : 2);
    fuzzCheck(GlobalSize(vs.hDibBits) == bits, "the DIB bits block holds the packed rows");
    fuzzCheck((vs.convMode == 8) == (vs.hPalette != HPALETTE()), "a palette exactly in 256-colour mode");
}

// What an input may leave alive: the shown picture's bitmap, bits and palette
// on top of what the session started with.
static void checkLiveObjects(const FuzzCounts& start) {
    FuzzCounts now = fuzzCounts(), expected = start;
    expected.blocks += vs.pictureLoaded ? 1 : 0;
    expected.bitmaps += vs.pictureLoaded ? 1 : 0;
    expected.palettes += vs.hPalette ? 1 : 0;
    fuzzCheck(now == expected, "nothing but the shown picture is left alive");
}

static void exportShownPicture(void) {
    std::string path = fuzzScratchDir() + "/OUT.BMP";
    char dos[512];
    if (W16HostPathToDos(path.c_str(), dos, sizeof dos) != 0) return;
    OpenFile(dos, &vs.bmpOf, OF_PARSE);
    lstrcpy(vs.bmpName, "OUT.BMP");
    fuzzCheck(writeBmpFile(vs.bmpName, &vs.bmpOf) == 0, "the export succeeds");
    DWORD colours = vs.bmiShown.bmiHeader.biBitCount == 4 ? 16 : 256;
    DWORD bits = (DWORD)GlobalSize(vs.hDibBits);
    FILE* f = std::fopen(path.c_str(), "rb");
    fuzzCheck(f != nullptr, "the BMP file exists");
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    fuzzCheck(size == (long)(14 + 40 + 4 * colours + bits), "the BMP file has header, colours and rows");
    unlink(path.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzSessionStart();
    static const FuzzCounts start = fuzzCounts();
    PictureInput input;
    if (!fuzzWritePictureInput(data, size, input)) return 0;
    const UINT* dib = kSizes[input.options & OPTION_SIZE];
    fuzzAnswerForcedLoad = (input.options & OPTION_DECLINE) ? IDNO : IDYES;
    if (fuzzChoosePicture(input.picturePath)) {
        vs.dibWidth = dib[0];
        vs.dibHeight = dib[1];
        if (loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) == 0) {
            INT base = baseScreenMode(vs.screenMode), lines = (INT)(vs.screenMode - base);
            fuzzCheck((base >= 5 && base <= 8) || base == 10 || base == 11 || base == 12,
                      "a loaded picture has a screen mode");
            fuzzCheck(lines == 0 || lines == 0x100 || lines == 0x200, "and a frame of 212, 192 or 424 lines");
            for (INT mode : {4, 8}) {
                vs.convMode = mode;
                fuzzCheck(runConversion(vs.hwndMain, vs.pictureName) == 0, "the conversion runs");
                checkShownPicture();
                checkLiveObjects(start);
            }
            if ((input.options & OPTION_SIZE) == 0) exportShownPicture();
        } else {
            fuzzCheck(!vs.pictureLoaded, "a failed load shows no picture");
        }
        checkLiveObjects(start);
    }
    for (WORD word : vs.palette) fuzzCheck(word <= 511, "PaletteWords hold nine bits");
    fuzzRemovePictureInput(input);
    fuzzInputDone();
    return 0;
}
