// Draws the project's own sample pictures: one of each MSX screen mode the
// viewer reads, pleasant enough to show what it does.
//   gensamples OUTPUT-FOLDER
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "msxpicture.h"
#include "pixelfont.h"

static const double kPi = 3.14159265358979323846;

static void drawTitle(MsxPicture& pic, const char* text, int y, int scale, int colour,
                      int shadow) {
    int x = (pic.width() - pixelTextWidth(text, scale * (pic.width() / 256))) / 2;
    int sx = scale * (pic.width() / 256);
    drawPixelText(text, x + 1, y + 1, sx, [&](int px, int py) { pic.setPixel(px, py, shadow); });
    drawPixelText(text, x, y, sx, [&](int px, int py) { pic.setPixel(px, py, colour); });
}

// ---- SCREEN 5: a sunset over water, its palette in a .PL5 file --------------------
static const MsxColour kSunsetPalette[16] = {
    {0, 0, 0}, {0, 0, 3}, {1, 1, 5}, {3, 1, 5}, {5, 2, 5}, {7, 3, 4}, {7, 4, 1}, {7, 6, 2},
    {7, 7, 5}, {1, 1, 2}, {2, 2, 3}, {0, 1, 3}, {2, 3, 5}, {1, 4, 1}, {5, 5, 5}, {7, 7, 7},
};

static int skyColour(int x, int y) {
    // Seven bands from night blue to yellow, blended by a checkerboard where they meet.
    double t = y / 120.0 * 7.0;
    int band = (int)t;
    bool next = (t - band) > 0.75 && ((x + y) & 1);
    return 1 + std::min(6, band + (next ? 1 : 0));
}

static int mountainTop(int x, double phase, double height) {
    return (int)(120 - height * (0.55 + 0.25 * std::sin(x / 23.0 + phase) +
                                 0.2 * std::sin(x / 9.0 + 2 * phase)));
}

static void drawSunset(const std::string& dir) {
    MsxPicture pic(5);
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 256; ++x) {
            int c = y < 140 ? skyColour(x, y) : 11;
            double d = std::hypot(x - 128.0, y - 112.0);
            if (y < 140 && d < 30) c = d < 26 ? 8 : 7;
            if (y >= mountainTop(x, 0.0, 34) && y < 140) c = 10;
            if (y >= mountainTop(x, 1.7, 20) + 8 && y < 140) c = 9;
            if (y >= 140) {
                bool glint = std::abs(x - 128) < 40 - (y - 140) / 3 && ((y / 3 + x / 7) % 3 == 0);
                c = glint ? ((y / 2) % 2 ? 7 : 6) : ((y % 6 == 0) ? 12 : 11);
            }
            if (y >= 200) c = 13;
            pic.setPixel(x, y, c);
        }
    drawTitle(pic, "KELVARO", 14, 3, 15, 0);
    drawTitle(pic, "SCREEN 5", 202, 1, 15, 0);
    pic.save(dir + "/SUNSET.SC5");
    savePaletteFile(dir + "/SUNSET.PL5", kSunsetPalette);
}

// ---- SCREEN 7: rainbow rings, the palette inside the dump ---------------------------
static void drawRings(const std::string& dir) {
    MsxPicture pic(7);
    MsxColour palette[16] = {{0, 0, 0}};
    for (int i = 1; i < 15; ++i) {
        double h = (i - 1) / 14.0 * 2 * kPi;
        palette[i] = {(int)std::lround(3.5 + 3.5 * std::cos(h)),
                      (int)std::lround(3.5 + 3.5 * std::cos(h - 2 * kPi / 3)),
                      (int)std::lround(3.5 + 3.5 * std::cos(h + 2 * kPi / 3))};
    }
    palette[15] = {7, 7, 7};
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 512; ++x) {
            // Pixels are half as wide as they are tall on SCREEN 7.
            double d = std::hypot((x - 256) / 2.0, y - 106.0);
            int ring = (int)(d / 6.0);
            // Outside the rings, a night sky with a few stars.
            bool star = ((x * 7919 + y * 104729) % 1009) == 0;
            pic.setPixel(x, y, ring <= 13 ? 1 + ring % 14 : star ? 15 : 0);
        }
    drawTitle(pic, "SCREEN 7", 94, 3, 15, 0);
    pic.setPaletteTable(palette);
    pic.save(dir + "/RINGS.SC7");
}

// ---- SCREEN 6: four-colour waves, the palette inside the dump -----------------------
static void drawStripes(const std::string& dir) {
    MsxPicture pic(6);
    MsxColour palette[16] = {{0, 0, 2}, {0, 5, 6}, {7, 6, 0}, {7, 7, 7}};
    for (int i = 4; i < 16; ++i) palette[i] = {0, 0, 0};
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 512; ++x) {
            double wave = 106 + 60 * std::sin(x / 60.0) * std::cos(x / 170.0);
            int c = ((x + y * 2) / 24) % 2 ? 0 : 1;
            if (std::abs(y - wave) < 6) c = 2;
            pic.setPixel(x, y, c);
        }
    drawTitle(pic, "SCREEN 6", 20, 3, 3, 0);
    pic.setPaletteTable(palette);
    pic.save(dir + "/STRIPES.SC6");
}

// ---- SCREEN 8: a chart of all 256 colours --------------------------------------------
static void drawColourChart(const std::string& dir) {
    MsxPicture pic(8);
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 256; ++x) {
            int row = std::min(y / 13, 15);
            int colour = row * 16 + x / 16;
            bool edge = (x % 16 == 15) || (y % 13 == 12) || y >= 208;
            pic.setPixel(x, y, edge ? 0 : colour);
        }
    pic.save(dir + "/COLORS.SC8");
}

// ---- SCREEN 12: a rainbow that fades to black, in YJK colours ------------------------
static void hueColour(double hue, double value, int rgb[3]) {
    for (int c = 0; c < 3; ++c) {
        double h = hue * 2 * kPi - c * 2 * kPi / 3;
        rgb[c] = (int)std::lround(value * (15.5 + 15.5 * std::cos(h)));
    }
}

static void drawRainbow(const std::string& dir) {
    MsxPicture pic(12);
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 256; x += 4) {
            int rgb[4][3];
            for (int k = 0; k < 4; ++k) hueColour((x + k) / 256.0, 1.0 - y / 260.0, rgb[k]);
            pic.setYjkGroup(x, y, rgb);
        }
    pic.save(dir + "/RAINBOW.SCC");
}

// ---- The fuzz targets' starting corpus: small inputs of every kind ----------------
static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

static std::vector<uint8_t> readBytes(const std::string& path, size_t limit) {
    std::vector<uint8_t> bytes(limit);
    FILE* f = std::fopen(path.c_str(), "rb");
    size_t n = f ? std::fread(bytes.data(), 1, limit, f) : 0;
    if (f) std::fclose(f);
    bytes.resize(n);
    return bytes;
}

static void writeCorpus(const std::string& samples, const std::string& dir) {
    // Pictures: extension index, size index, then the start of a sample dump.
    const char* const pictures[] = {"SUNSET.SC5", "STRIPES.SC6", "RINGS.SC7", "COLORS.SC8", "RAINBOW.SCC"};
    const uint8_t extensions[] = {0, 2, 4, 7, 9};
    for (int i = 0; i < 5; ++i) {
        std::vector<uint8_t> input = {extensions[i], (uint8_t)i};
        std::vector<uint8_t> dump = readBytes(samples + "/" + pictures[i], 4096);
        input.insert(input.end(), dump.begin(), dump.end());
        writeBytes(dir + "/fuzz_picture/" + pictures[i], input);
    }
    writeBytes(dir + "/fuzz_picture/NOTBSAVE", {11, 0, 'H', 'e', 'l', 'l', 'o'});
    std::vector<uint8_t> palette = readBytes(samples + "/SUNSET.PL5", 32);
    palette.insert(palette.begin(), 0);
    writeBytes(dir + "/fuzz_palette/SUNSET", palette);
    writeBytes(dir + "/fuzz_palette/SHORT", {2, 0x77, 0x07, 0x11});
    std::string ini = "[KELVARO]\r\nWidthOfDIB=512pixels\r\nHeightOfDIB=424pixels\r\n"
                      "ModeOfConversion=0\r\nSearchTypeOfFile=3,all\r\nHomeDirectory=C:\\MSX\r\n";
    writeBytes(dir + "/fuzz_profile/KELVARO", std::vector<uint8_t>(ini.begin(), ini.end()));
    // CP932 text: katakana with a 0x5C second byte, kanji, half-width katakana.
    writeBytes(dir + "/fuzz_text/MIXED", {0x83, 0x5C, 'A', 0x95, 0x5C, 0xB1, 0x82, 0xA0, '\\'});
    std::string paths = "C:\\MSX\\PIC\\A.SC5|*.SC?";
    writeBytes(dir + "/fuzz_path/ABSOLUTE", std::vector<uint8_t>(paths.begin(), paths.end()));
    std::string relative = "..\\SUB\\\x83\x5C.PL5|*.*";
    writeBytes(dir + "/fuzz_path/RELATIVE", std::vector<uint8_t>(relative.begin(), relative.end()));
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--corpus") {
        writeCorpus(argv[2], argv[3]);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: gensamples OUTPUT-FOLDER\n"
                             "       gensamples --corpus SAMPLE-FOLDER CORPUS-FOLDER\n");
        return 2;
    }
    std::string dir = argv[1];
    drawSunset(dir);
    drawRings(dir);
    drawStripes(dir);
    drawColourChart(dir);
    drawRainbow(dir);
    return 0;
}
