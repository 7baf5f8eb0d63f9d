// Any bytes as the palette file of a SCREEN 5, 6 or 7 picture: the decoded
// palette always holds PaletteWords 0-511.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzzsession.h"
#include "viewer.h"
#include "w16/session.h"

// A picture whose dump reaches both palette tables, so the file only replaces
// the bytes it holds.
static std::vector<uint8_t> pictureBytes() {
    std::vector<uint8_t> file = {0xFE, 0, 0, 0xFF, 0xFF, 0, 0};
    file.resize(7 + 0xFAA0, 0x11);
    return file;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzzSessionStart();
    static const char* const kModes[][2] = {{"P.SC5", "P.PL5"}, {"P.SC6", "P.PL6"}, {"P.SC7", "P.PL7"}};
    const char* const* names = kModes[data[0] % 3];
    std::vector<uint8_t> picture = pictureBytes();
    std::string path = fuzzWriteFile(names[0], picture.data(), picture.size());
    fuzzWriteFile(names[1], data + 1, size - 1);
    char line[512];
    if (W16HostPathToDos(path.c_str(), line, sizeof line) != 0) return false;
    if (OpenFile(line, &vs.pictureOf, OF_PARSE) == HFILE_ERROR) return 0;
    lstrcpy(vs.pictureName, names[0]);
    if (loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) != 0) return 0;
    for (WORD word : vs.palette)
        if (word > 511) std::abort();
    return 0;
}
