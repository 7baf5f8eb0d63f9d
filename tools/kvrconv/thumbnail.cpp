// kvrconv --thumbnail: a file manager's thumbnail without a session, a
// display, settings or a home folder: the picture's bytes through the memory
// decoders and the true-colour rendering, at the NTSC aspect, area-averaged
// down to the size asked for. A palette file beside the picture is used
// where the thumbnailer can see one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "kvrconv.h"
#include "picture/memory.h"
#include "kvrtrue.h"
#include "viewer.h"

#define MAX_PICTURE_BYTES (4u << 20)

static bool readWhole(const std::string& path, std::vector<BYTE>& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        return false;
    }
    bytes.resize(st.st_size < (off_t)MAX_PICTURE_BYTES ? (size_t)st.st_size : MAX_PICTURE_BYTES);
    size_t got = 0;
    ssize_t n;
    while (got < bytes.size() && (n = read(fd, bytes.data() + got, bytes.size() - got)) > 0) got += (size_t)n;
    close(fd);
    bytes.resize(got);
    return true;
}

// The companion as the loader names it, in the picture's case or the other:
// a lower-case .sc5 comes with .pl5, an upper-case one with .PL5.
static bool readCompanion(const std::string& picture, LPCSTR extension, std::vector<BYTE>& bytes) {
    size_t dot = picture.rfind('.');
    if (!extension || dot == std::string::npos || picture.find('/', dot) != std::string::npos) return false;
    std::string lower = picture.substr(0, dot) + extension, upper = lower;
    for (size_t i = dot; i < upper.size(); ++i) upper[i] = (char)std::toupper((unsigned char)upper[i]);
    bool upperFirst = dot + 1 < picture.size() && std::isupper((unsigned char)picture[dot + 1]);
    return readWhole(upperFirst ? upper : lower, bytes) || readWhole(upperFirst ? lower : upper, bytes);
}

static void readPalette(const std::string& picture, std::vector<BYTE>& palette) {
    INT type = findPictureType(hostBaseName(picture).c_str());
    if (readCompanion(picture, paletteExtensionOf(type), palette)) return;
    if (pictureTypeScreenMode(type) >= 10) readCompanion(picture, ".pl7", palette);
}

static bool writeFileAll(FILE* out, const void* data, size_t length) {
    return std::fwrite(data, 1, length, out) == length;
}

static bool savePng(const std::string& path, const std::vector<uint8_t>& rgb, unsigned width, unsigned height) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    bool ok = encodeRgbPng([out](const void* d, size_t n) { return writeFileAll(out, d, n); }, rgb.data(), width,
                           height, true);
    ok = std::fclose(out) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

static int failed(const std::string& picture, const char* why) {
    std::fprintf(stderr, "kvrconv: %s: %s\n", printable(picture).c_str(), why);
    return 1;
}

int writeThumbnail(const Options& options) {
    const std::string& picture = options.pictures[0];
    std::vector<BYTE> bytes, palette;
    if (!readWhole(picture, bytes)) return failed(picture, "cannot be read");
    readPalette(picture, palette);
    MemoryPicture decoded;
    if (!decodePictureMemory(bytes.data(), bytes.size(), hostBaseName(picture).c_str(),
                             palette.empty() ? nullptr : palette.data(), palette.size(), decoded))
        return failed(picture, "is not an MSX picture");
    const kvrtrue::Grid grid = kvrtrue::pictureGrid(decoded.screenMode);
    std::vector<uint8_t> full((size_t)grid.columns * grid.lines * 3);
    if (!kvrtrue::render(decoded.vram.data(), decoded.palette, decoded.screenMode, grid.columns, grid.lines,
                         full.data()))
        return failed(picture, "has no screen mode to show");
    const kvrtrue::Grid shown = kvrtrue::shownSize(decoded.screenMode, kvrtrue::Aspect::Ntsc);
    const unsigned width = kvrtrue::fittedSize(shown, options.thumbnail).columns;
    const unsigned height = kvrtrue::fittedSize(shown, options.thumbnail).lines;
    std::vector<uint8_t> small((size_t)width * height * 3);
    kvrtrue::scaleArea(full.data(), grid.columns, grid.lines, small.data(), width, height);
    if (!savePng(options.pictures[1], small, width, height)) return failed(options.pictures[1], "cannot be written");
    return 0;
}
