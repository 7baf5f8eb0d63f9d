// The picture targets' input: the names, and the files written from it.
#include "pictureinput.h"

#include <unistd.h>

#include <algorithm>

#include "fuzzsession.h"

// Names with each extension of the table, in mixed case, an unknown one, none,
// a dot only at the start, a double extension and a name in Japanese.
static const char* const kNames[] = {
    "PICTURE.sc5", "PICTURE.SR5", "PICTURE.sc6", "PICTURE.sr6",
    "PICTURE.SC7", "PICTURE.sr7", "PICTURE.pic", "PICTURE.sc8",
    "PICTURE.Sr8", "PICTURE.SCC", "PICTURE.srs", "PICTURE.bin",
    "PICTURE",     ".sc5",        "A.SC5.BAK",   "\xE7\x94\xBB\xE5\x83\x8F.Sc5",
};
static const size_t kNameCount = sizeof kNames / sizeof kNames[0];
static_assert(kNameCount == 16, "the name is picked by the low four bits");

// The palette file beside the picture: its base name with ".pl5"/".pl6"/".pl7"
// after the last dot (or appended); the digit is the picture's own screen's
// when its name ends in one.
static std::string paletteName(const std::string& picture, char other) {
    char digit = picture.back() >= '5' && picture.back() <= '7' ? picture.back() : other;
    size_t dot = picture.rfind('.');
    std::string base = dot == std::string::npos || dot == 0 ? picture : picture.substr(0, dot);
    return base + ".pl" + digit;
}

bool fuzzWritePictureInput(const uint8_t* data, size_t size, PictureInput& input) {
    if (size < 2) return false;
    std::string name = kNames[data[0] % kNameCount];
    input = PictureInput{data[1], "", "", nullptr, 0, nullptr, 0};
    size_t at = 2;
    if (input.options & OPTION_PALETTE) {
        size_t length = at < size ? data[at++] : 0;
        input.palette = data + at;
        input.paletteSize = std::min(length, size - at);
        input.palettePath =
            fuzzWriteFile(paletteName(name, (char)('5' + data[0] % 3)), input.palette, input.paletteSize);
        at += input.paletteSize;
    }
    input.picture = data + at;
    input.pictureSize = size - at;
    input.picturePath = fuzzWriteFile(name, input.picture, input.pictureSize);
    return true;
}

void fuzzRemovePictureInput(const PictureInput& input) {
    unlink(input.picturePath.c_str());
    if (!input.palettePath.empty()) unlink(input.palettePath.c_str());
}
