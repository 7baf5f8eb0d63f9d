// Draws the project's own sample pictures: one of each MSX screen mode the
// viewer reads, pleasant enough to show what it does.
//   gensamples OUTPUT-FOLDER
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "msxpicture.h"
#include "pixelfont.h"

static const double kPi = 3.14159265358979323846;

static void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

static void drawTitle(MsxPicture& pic, const char* text, int y, int scale, int colour, int shadow) {
    int x = (pic.width() - pixelTextWidth(text, scale * (pic.width() / 256))) / 2;
    int sx = scale * (pic.width() / 256);
    drawPixelText(text, x + 1, y + 1, sx, [&](int px, int py) { pic.setPixel(px, py, shadow); });
    drawPixelText(text, x, y, sx, [&](int px, int py) { pic.setPixel(px, py, colour); });
}

// Each picture is also written as a compressed Graph Saurus file under a name
// of its own, so that a whole folder converts without two pictures sharing
// an output name.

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
    return (int)(120 - height * (0.55 + 0.25 * std::sin(x / 23.0 + phase) + 0.2 * std::sin(x / 9.0 + 2 * phase)));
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
    pic.savePacked(dir + "/DUSK.SR5");
    savePaletteFile(dir + "/SUNSET.PL5", kSunsetPalette);
    savePaletteFile(dir + "/DUSK.PL5", kSunsetPalette);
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
    pic.savePacked(dir + "/HALOS.SR7");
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
    pic.savePacked(dir + "/WAVES.SR6");
}

// ---- SCREEN 8: a chart of all 256 colours under a title -----------------------------
// A colour byte is GGGRRRBB; 255 is white.
static void drawColourChart(const std::string& dir) {
    MsxPicture pic(8);
    const int top = 20;  // the title's band
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 256; ++x) {
            int row = (y - top) / 12;
            bool edge = y < top || x % 16 == 15 || (y - top) % 12 == 11;
            pic.setPixel(x, y, edge ? 0 : row * 16 + x / 16);
        }
    drawTitle(pic, "256 COLORS", 3, 2, 255, 0x49);
    pic.save(dir + "/COLORS.SC8");
    pic.savePacked(dir + "/CHART.SR8");
}

// ---- SCREEN 12: a rainbow that fades to black, in YJK colours ------------------------
struct Rgb5 {
    int rgb[3];  // levels 0-31
};

static Rgb5 hueColour(double hue, double value) {
    Rgb5 c;
    for (int k = 0; k < 3; ++k) {
        double h = hue * 2 * kPi - k * 2 * kPi / 3;
        c.rgb[k] = (int)std::lround(value * (15.5 + 15.5 * std::cos(h)));
    }
    return c;
}

// The picture is drawn in RGB and then encoded four pixels at a time: the
// title's pixels keep their brightness and share their group's hue, as on
// the MSX.
static void drawRainbow(const std::string& dir) {
    MsxPicture pic(12);
    std::vector<Rgb5> pixels(256 * 212);
    for (int y = 0; y < 212; ++y)
        for (int x = 0; x < 256; ++x) pixels[y * 256 + x] = hueColour(x / 256.0, 1.0 - y / 260.0);
    auto plot = [&](int value) {
        return [&pixels, value](int x, int y) {
            if (x >= 0 && y >= 0 && x < 256 && y < 212) pixels[y * 256 + x] = Rgb5{{value, value, value}};
        };
    };
    const char* title = "SCREEN 12";
    int x = (256 - pixelTextWidth(title, 3)) / 2;
    drawPixelText(title, x + 2, 84, 3, plot(0));
    drawPixelText(title, x, 82, 3, plot(31));
    for (int y = 0; y < 212; ++y)
        for (int x0 = 0; x0 < 256; x0 += 4) {
            int group[4][3];
            for (int k = 0; k < 4; ++k)
                for (int c = 0; c < 3; ++c) group[k][c] = pixels[y * 256 + x0 + k].rgb[c];
            pic.setYjkGroup(x0, y, group);
        }
    pic.save(dir + "/RAINBOW.SCC");
    pic.savePacked(dir + "/SPECTRUM.SRS");
}

// ---- SCREEN 10: a YJK rainbow with a title in palette colours -------------------------
static void drawMixed(const std::string& dir) {
    MsxPicture pic(10);
    MsxColour palette[16] = {{0, 0, 0}, {7, 7, 7}, {0, 0, 0}, {7, 0, 0}, {7, 7, 0}};
    for (int y = 0; y < 212; ++y)
        for (int x0 = 0; x0 < 256; x0 += 4) {
            int group[4][3];
            for (int k = 0; k < 4; ++k) {
                Rgb5 c = hueColour((x0 + k) / 256.0 + y / 424.0, 0.35 + 0.65 * (1.0 - y / 212.0));
                for (int n = 0; n < 3; ++n) group[k][n] = c.rgb[n];
            }
            pic.setYjkGroup(x0, y, group);
        }
    for (int x = 0; x < 256; ++x) {  // a band of palette colours across the middle
        pic.setPalettePixel(x, 150 + (x / 32) % 2, 3 + (x / 16) % 2);
    }
    const char* title = "SCREEN 10";
    int x = (256 - pixelTextWidth(title, 3)) / 2;
    drawPixelText(title, x + 2, 84, 3, [&](int px, int py) { pic.setPalettePixel(px, py, 2); });
    drawPixelText(title, x, 82, 3, [&](int px, int py) { pic.setPalettePixel(px, py, 1); });
    pic.setPaletteTable(palette);
    pic.save(dir + "/MIXED.SCA");
    pic.savePacked(dir + "/BLEND.SRA");
}

// ---- An interlaced pair: 424 lines of SCREEN 7, even lines in .SC7, odd in .S17 ----------
static void drawFields(const std::string& dir) {
    MsxPicture even(7), odd(7);
    MsxColour palette[16] = {{0, 0, 1}};
    for (int i = 1; i < 16; ++i) palette[i] = {i / 2, (i * 3) % 8, 7 - i / 2};
    palette[15] = {7, 7, 7};
    for (int line = 0; line < 424; ++line)
        for (int x = 0; x < 512; ++x) {
            // Square pixels at 512 x 424: rings fine enough to need both fields.
            double d = std::hypot(x - 256.0, line - 212.0);
            int c = 1 + (int)(d / 3.0) % 14;
            (line % 2 ? odd : even).setPixel(x, line / 2, c);
        }
    for (MsxPicture* field : {&even, &odd}) {
        drawTitle(*field, "INTERLACE", 98, 3, 15, 0);
        field->setPaletteTable(palette);
    }
    even.save(dir + "/FIELDS.SC7");
    odd.save(dir + "/FIELDS.S17");
}

// ---- SCREEN 2: tiles, two colours in every row of eight pixels ------------------------
static void writeTiles(const std::string& dir) {
    std::vector<uint8_t> vram(0x3800, 0);
    const char* title = "SCREEN 2";
    int tx = (256 - pixelTextWidth(title, 3)) / 2;
    std::vector<bool> letters(256 * 192, false);
    drawPixelText(title, tx, 84, 3, [&](int px, int py) {
        if (px >= 0 && py >= 0 && px < 256 && py < 192) letters[py * 256 + px] = true;
    });
    for (int y = 0; y < 192; ++y)
        for (int cx = 0; cx < 32; ++cx) {
            int name = ((y >> 3) & 7) * 32 + cx;
            vram[0x1800 + (y >> 3) * 32 + cx] = (uint8_t)name;
            size_t at = (size_t)(y >> 6) * 0x800 + (size_t)name * 8 + (size_t)(y & 7);
            bool title = y >= 80 && y < 108;
            int fore = title ? 15 : 2 + (cx + y / 8) % 13, back = title ? 1 : 1 + (y / 16) % 2 * 3;
            uint8_t bits = 0;
            for (int b = 0; b < 8; ++b) {
                int x = cx * 8 + b;
                bool on = title ? letters[y * 256 + x] : ((x / 4 + y / 4) % 2 == 0);
                bits = (uint8_t)(bits | (on ? 0x80 >> b : 0));
            }
            vram[at] = bits;
            vram[0x2000 + at] = (uint8_t)(fore << 4 | back);
        }
    std::vector<uint8_t> file = {0xFE, 0, 0, 0xFF, 0x37, 0, 0};
    file.insert(file.end(), vram.begin(), vram.end());
    writeBytes(dir + "/TILES.SC2", file);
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

static void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Pictures: byte 0 the name (0 ".sc5", 2 ".sc6", 4 ".SC7", 7 ".sc8", 9 ".SCC",
// 11 ".bin", 12 none), byte 1 the options (bits 0-1 the size, bit 2 a palette
// file follows with its length, bit 3 a forced load declined), then the start
// of a sample dump.
static void writePictureCorpus(const std::string& samples, const std::string& dir) {
    const char* const pictures[] = {"SUNSET.SC5", "STRIPES.SC6", "RINGS.SC7", "COLORS.SC8", "RAINBOW.SCC"};
    const uint8_t names[] = {0, 2, 4, 7, 9};
    for (int i = 0; i < 5; ++i) {
        std::vector<uint8_t> input = {names[i], (uint8_t)(i & 3)};
        if (i == 0) {
            std::vector<uint8_t> palette = readBytes(samples + "/SUNSET.PL5", 32);
            input[1] |= 0x04;
            input.push_back((uint8_t)palette.size());
            input.insert(input.end(), palette.begin(), palette.end());
        }
        std::vector<uint8_t> dump = readBytes(samples + "/" + pictures[i], 4096);
        input.insert(input.end(), dump.begin(), dump.end());
        for (const char* target : {"/fuzz_picture/", "/fuzz_session/"}) writeBytes(dir + target + pictures[i], input);
    }
    for (const char* target : {"/fuzz_picture/", "/fuzz_session/"}) {
        writeBytes(dir + target + "NOTBSAVE", {11, 0, 'H', 'e', 'l', 'l', 'o'});
        writeBytes(dir + target + "DECLINED", {12, 0x08, 0xFE, 0x00, 0x80, 0xFF, 0xFF, 0, 0, 1, 2, 3});
    }
    // A compressed Graph Saurus SCREEN 7 file: a long run, a short one, a plain
    // byte, a low value and two more plain bytes.
    for (const char* target : {"/fuzz_picture/", "/fuzz_session/"})
        writeBytes(dir + target + "PACKED.SC7",
                   {4, 0, 0xFD, 0, 0, 10, 0, 0, 0, 0x00, 0x00, 0x11, 0x05, 0x22, 0x33, 0x01, 0x05, 0x44, 0x55});
}

// Palettes: byte 0 the screen (0-2), bit 2 a picture that ends before its
// palette table, bit 3 other names, bit 4 no palette file; then the palette
// file.
static void writePaletteCorpus(const std::string& samples, const std::string& dir) {
    std::vector<uint8_t> palette = readBytes(samples + "/SUNSET.PL5", 32);
    palette.insert(palette.begin(), 0);
    writeBytes(dir + "/fuzz_palette/SUNSET", palette);
    writeBytes(dir + "/fuzz_palette/SHORT", {2, 0x77, 0x07, 0x11});
    writeBytes(dir + "/fuzz_palette/NOTABLE", {5, 0, 0, 0x70, 0x00, 0x07});
    writeBytes(dir + "/fuzz_palette/NOFILE", {0x1A});
}

// Profiles: byte 0 the key, the value to write up to a zero, then the file.
static void writeProfileCorpus(const std::string& dir) {
    std::string ini =
        "[KELVARO]\r\nWidthOfDIB=512pixels\r\nHeightOfDIB=424pixels\r\n"
        "ModeOfConversion=0\r\nSearchTypeOfFile=3,all\r\nHomeDirectory=C:\\MSX\r\n";
    writeText(dir + "/fuzz_profile/KELVARO", std::string("\0", 1) + "1024pixels" + std::string("\0", 1) + ini);
    std::string other = "; settings\n[Other]\nx=1\n[kelvaro]\nWidthOfDIB=1\nWidthOfDIB=2\n[KELVARO]\nx\n";
    writeText(dir + "/fuzz_profile/REPEATED", std::string("\0", 1) + " spaced " + std::string("\0", 1) + other);
}

// Library arguments: width and height (little-endian words), conversion
// mode, screen mode, swatch colour, 16 PaletteWords, then VRAM contents.
static std::vector<uint8_t> convertInput(int width, int height, int convMode, int screenMode, int colour,
                                         const std::vector<uint8_t>& vram) {
    std::vector<uint8_t> input = {(uint8_t)width,    (uint8_t)(width >> 8), (uint8_t)height, (uint8_t)(height >> 8),
                                  (uint8_t)convMode, (uint8_t)screenMode,   (uint8_t)colour};
    for (int i = 0; i < 16; ++i) {
        input.push_back((uint8_t)(i * 37));
        input.push_back((uint8_t)((i * 37) >> 8));
    }
    input.insert(input.end(), vram.begin(), vram.end());
    return input;
}

static void writeConvertCorpus(const std::string& samples, const std::string& dir) {
    std::vector<uint8_t> sunset = readBytes(samples + "/SUNSET.SC5", 4096);
    std::vector<uint8_t> rainbow = readBytes(samples + "/RAINBOW.SCC", 4096);
    sunset.erase(sunset.begin(), sunset.begin() + std::min<size_t>(7, sunset.size()));
    rainbow.erase(rainbow.begin(), rainbow.begin() + std::min<size_t>(7, rainbow.size()));
    writeBytes(dir + "/fuzz_convert/SCREEN5", convertInput(512, 424, 8, 5, 3, sunset));
    writeBytes(dir + "/fuzz_convert/SCREEN12", convertInput(256, 212, 4, 12, 15, rainbow));
    writeBytes(dir + "/fuzz_convert/ODD", convertInput(7, 3, 2, 9, -1, {}));
    writeBytes(dir + "/fuzz_convert/BEYOND", convertInput(2100, 190, 8, 8, 16, rainbow));
}

static void writeCorpus(const std::string& samples, const std::string& dir) {
    for (const char* target :
         {"fuzz_picture", "fuzz_session", "fuzz_palette", "fuzz_profile", "fuzz_text", "fuzz_path", "fuzz_convert"})
        std::filesystem::create_directories(dir + "/" + target);
    writePictureCorpus(samples, dir);
    writePaletteCorpus(samples, dir);
    writeProfileCorpus(dir);
    writeConvertCorpus(samples, dir);
    // CP932 text: katakana with a 0x5C second byte, kanji, half-width katakana;
    // UTF-8 with letters CP932 lacks, split by '|' for the comparisons.
    writeBytes(dir + "/fuzz_text/MIXED", {0x83, 0x5C, 'A', 0x95, 0x5C, 0xB1, 0x82, 0xA0, '\\'});
    writeText(dir + "/fuzz_text/UTF8", "caf\xC3\xA9|CAF\xC3\xA9 \xF0\x9F\x98\x80");
    writeText(dir + "/fuzz_path/ABSOLUTE", "C:\\MSX\\PIC\\A.SC5|*.SC?");
    writeText(dir + "/fuzz_path/RELATIVE", "..\\SUB\\\x83\x5C.PL5|*.*");
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--corpus") {
        writeCorpus(argv[2], argv[3]);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: gensamples OUTPUT-FOLDER\n"
                     "       gensamples --corpus SAMPLE-FOLDER CORPUS-FOLDER\n");
        return 2;
    }
    std::string dir = argv[1];
    drawSunset(dir);
    drawRings(dir);
    drawStripes(dir);
    drawColourChart(dir);
    drawRainbow(dir);
    drawMixed(dir);
    drawFields(dir);
    writeTiles(dir);
    return 0;
}
