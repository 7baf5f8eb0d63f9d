// Any bytes as a picture file (and its palette file) under any of the names
// the loader tells apart: loading, then a full conversion in both modes at
// one of a few sizes, and the BMP export of the smallest. Every run leaves
// exactly the shown picture's objects alive and a bitmap that matches its
// header.
//
// Input: byte 0 picks the name, byte 1 the options (bits 0-1 the size, bit 2
// a palette file follows, bit 3 the forced load is declined); with a palette
// file byte 2 is its length and its bytes follow; the rest is the picture.
#include <unistd.h>

#include <cstring>
#include <string>

#include "fuzzsession.h"
#include "viewer.h"
#include "w16/session.h"

// Names with each extension of the table, in mixed case, an unknown one, none,
// a dot only at the start, a double extension and a name in Japanese.
static const char* const kNames[] = {
    "PICTURE.sc5", "PICTURE.SR5", "PICTURE.sc6", "PICTURE.sr6", "PICTURE.SC7", "PICTURE.sr7",
    "PICTURE.pic", "PICTURE.sc8", "PICTURE.Sr8", "PICTURE.SCC", "PICTURE.srs", "PICTURE.bin",
    "PICTURE",     ".sc5",        "A.SC5.BAK",   "\xE7\x94\xBB\xE5\x83\x8F.Sc5",
};
static const size_t kNameCount = sizeof kNames / sizeof kNames[0];
static_assert(kNameCount == 16, "the name is picked by the low four bits");

static const UINT kSizes[][2] = {{256, 212}, {264, 214}, {512, 424}, {2048, 212}};
static_assert(sizeof kSizes / sizeof kSizes[0] == 4, "the size is picked by two bits");

#define OPTION_PALETTE 0x04
#define OPTION_DECLINE 0x08

// The palette file beside the picture: its base name with ".pl5"/".pl6"/".pl7"
// after the last dot (or appended); the digit is the picture's own screen's
// when its name ends in one.
static std::string paletteName(const std::string& picture, char other) {
    char digit = picture.back() >= '5' && picture.back() <= '7' ? picture.back() : other;
    size_t dot = picture.rfind('.');
    std::string base = dot == std::string::npos || dot == 0 ? picture : picture.substr(0, dot);
    return base + ".pl" + digit;
}

static void checkShownPicture(void) {
    const BITMAPINFOHEADER& header = vs.bmiShown.bmiHeader;
    fuzzCheck(vs.pictureLoaded, "a conversion with memory to spare shows the picture");
    fuzzCheck(header.biWidth == (LONG)vs.dibWidth && header.biHeight == (LONG)vs.dibHeight,
              "the shown header has the DIB size");
    bool eightBit = vs.convMode == 8 && (vs.screenMode == 8 || vs.screenMode == 12);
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
    if (size < 2) return 0;
    fuzzSessionStart();
    static const FuzzCounts start = fuzzCounts();
    std::string name = kNames[data[0] % kNameCount];
    uint8_t options = data[1];
    const UINT* dib = kSizes[options & 3];
    size_t at = 2;
    std::string palette;
    if (options & OPTION_PALETTE) {
        size_t length = at < size ? data[at++] : 0;
        length = std::min(length, size - at);
        palette = fuzzWriteFile(paletteName(name, (char)('5' + data[0] % 3)), data + at, length);
        at += length;
    }
    std::string path = fuzzWriteFile(name, data + at, size - at);
    fuzzAnswerForcedLoad = (options & OPTION_DECLINE) ? IDNO : IDYES;
    if (fuzzChoosePicture(path)) {
        vs.dibWidth = dib[0];
        vs.dibHeight = dib[1];
        if (loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) == 0) {
            fuzzCheck(vs.screenMode == 5 || vs.screenMode == 6 || vs.screenMode == 7 || vs.screenMode == 8 ||
                          vs.screenMode == 12,
                      "a loaded picture has a screen mode");
            for (INT mode : {4, 8}) {
                vs.convMode = mode;
                fuzzCheck(runConversion(vs.hwndMain, vs.pictureName) == 0, "the conversion runs");
                checkShownPicture();
                checkLiveObjects(start);
            }
            if ((options & 3) == 0) exportShownPicture();
        } else {
            fuzzCheck(!vs.pictureLoaded, "a failed load shows no picture");
        }
        checkLiveObjects(start);
    }
    for (WORD word : vs.palette) fuzzCheck(word <= 511, "PaletteWords hold nine bits");
    unlink(path.c_str());
    if (!palette.empty()) unlink(palette.c_str());
    return 0;
}
