// Any bytes as a picture file with any of the extensions: loading, then a
// full conversion in both modes at one of a few sizes.
#include <cstring>
#include <string>

#include "fuzzsession.h"
#include "viewer.h"
#include "w16/session.h"

static const char* const kExtensions[] = {".sc5", ".SR5", ".sc6", ".sr6", ".SC7", ".sr7",
                                          ".pic", ".sc8", ".sr8", ".SCC", ".srs", ".bin"};
static const UINT kSizes[][2] = {{256, 212}, {512, 424}, {264, 214}, {2048, 212}};

static bool parsePicture(const std::string& path) {
    char line[512];
    if (W16HostPathToDos(path.c_str(), line, sizeof line) != 0) return false;
    if (OpenFile(line, &vs.pictureOf, OF_PARSE) == HFILE_ERROR) return false;
    LPCSTR slash = findLastChar(vs.pictureOf.szPathName, '\\');
    lstrcpy(vs.pictureName, slash ? AnsiNext(slash) : vs.pictureOf.szPathName);
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzzSessionStart();
    const char* ext = kExtensions[data[0] % (sizeof kExtensions / sizeof kExtensions[0])];
    const UINT* dib = kSizes[data[1] % (sizeof kSizes / sizeof kSizes[0])];
    std::string path = fuzzWriteFile(std::string("PICTURE") + ext, data + 2, size - 2);
    if (!parsePicture(path)) return 0;
    vs.dibWidth = dib[0];
    vs.dibHeight = dib[1];
    if (loadPicture(vs.hwndMain, vs.pictureName, &vs.pictureOf) != 0) return 0;
    for (INT mode : {4, 8}) {
        vs.convMode = mode;
        runConversion(vs.hwndMain, vs.pictureName);
    }
    return 0;
}
