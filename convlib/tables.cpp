// KVRLIB's constant tables: the DIB template with the fixed colours, the version text.
#include "kvrprivate.h"

namespace kvr {

namespace {

constexpr RGBQUAD fixedQuad(int index) {
    return {fixedRgb[index].blue, fixedRgb[index].green, fixedRgb[index].red, 0};
}

constexpr DibTemplate makeTemplate() {
    DibTemplate t{};
    t.header.biSize = sizeof(BITMAPINFOHEADER);
    t.header.biWidth = 512;
    t.header.biHeight = 424;
    t.header.biPlanes = 1;
    t.header.biBitCount = 4;
    t.header.biCompression = BI_RGB;
    for (int i = 0; i < fixedColorCount; ++i) t.colours[i] = fixedQuad(i);
    return t;
}

}  // namespace

const DibTemplate dibTemplate = makeTemplate();

const char libVersion[] = "1.00";

}  // namespace kvr
