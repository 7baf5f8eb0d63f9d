// Generates the System font tables from unifont's hex format: the 8 x 16 and
// 16 x 16 glyphs of every code point that CP932 text can name.
//
//   genfont unifont_jp.hex systemfont.cpp
//
// Each hex line is "XXXX:" and 32 (8 x 16) or 64 (16 x 16) hex digits, one
// row after another, most significant bit leftmost.
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Glyph {
    int width = 0;                    // 8 or 16
    std::vector<unsigned char> rows;  // 16 or 32 bytes
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One line of the hex file; false when it is not a BMP glyph of 8 or 16 columns.
bool parseLine(const std::string& line, unsigned* code, Glyph* glyph) {
    size_t colon = line.find(':');
    if (colon == std::string::npos || colon > 4) return false;
    unsigned value = 0;
    for (size_t i = 0; i < colon; i++) {
        int d = hexDigit(line[i]);
        if (d < 0) return false;
        value = value * 16 + (unsigned)d;
    }
    std::string digits = line.substr(colon + 1);
    while (!digits.empty() && (digits.back() == '\r' || digits.back() == '\n')) digits.pop_back();
    if (digits.size() != 32 && digits.size() != 64) return false;
    glyph->width = digits.size() == 32 ? 8 : 16;
    glyph->rows.clear();
    for (size_t i = 0; i < digits.size(); i += 2) {
        int hi = hexDigit(digits[i]), lo = hexDigit(digits[i + 1]);
        if (hi < 0 || lo < 0) return false;
        glyph->rows.push_back((unsigned char)(hi * 16 + lo));
    }
    *code = value;
    return true;
}

bool readFont(const char* path, std::map<unsigned, Glyph>* font) {
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, f)) {
        unsigned code;
        Glyph glyph;
        if (parseLine(buffer, &code, &glyph)) (*font)[code] = glyph;
    }
    std::fclose(f);
    return true;
}

// The code point the C library's CP932 converter gives for one or two bytes, or 0.
unsigned decodeCp932(iconv_t cd, const unsigned char* bytes, size_t count) {
    char in[2] = {(char)bytes[0], (char)(count > 1 ? bytes[1] : 0)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = count, outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == (size_t)-1 || inLeft != 0) return 0;
    if (sizeof out - outLeft != 4) return 0;
    const unsigned char* u = (const unsigned char*)out;
    return (unsigned)u[0] << 24 | (unsigned)u[1] << 16 | (unsigned)u[2] << 8 | u[3];
}

bool isLead(unsigned b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Every code point CP932 text can reach through a converter.
void addCp932CodePoints(std::set<unsigned>* points) {
    iconv_t cd = iconv_open("UCS-4BE", "CP932");
    if (cd == (iconv_t)-1) {
        std::fprintf(stderr, "genfont: the C library has no CP932 converter\n");
        std::exit(1);
    }
    for (unsigned b = 0x20; b < 0x100; b++) {
        unsigned char one[1] = {(unsigned char)b};
        if (!isLead(b)) {
            if (unsigned u = decodeCp932(cd, one, 1)) points->insert(u);
            continue;
        }
        for (unsigned t = 0x40; t <= 0xFC; t++) {
            unsigned char two[2] = {(unsigned char)b, (unsigned char)t};
            if (unsigned u = decodeCp932(cd, two, 2)) points->insert(u);
        }
    }
    iconv_close(cd);
}

// Code points that converters disagree on for the same CP932 code (the wave
// dash, double vertical line, minus, cent, pound, not sign, em dash, yen,
// overline), and the blocks that reserved user-defined codes mostly name
// (Latin, Greek, Cyrillic, punctuation, symbols, kana, full-width forms).
void addVariantCodePoints(std::set<unsigned>* points) {
    static const unsigned kVariants[] = {0x301C, 0xFF5E, 0x2016, 0x2225, 0x2212, 0xFF0D, 0x00A2, 0xFFE0, 0x00A3,
                                         0xFFE1, 0x00AC, 0xFFE2, 0x2014, 0x2015, 0x00A5, 0x203E, 0x00A6, 0xFFE4};
    static const unsigned kBlocks[][2] = {{0x0020, 0x052F}, {0x2000, 0x2BFF}, {0x3000, 0x30FF}, {0xFF00, 0xFFEF}};
    points->insert(std::begin(kVariants), std::end(kVariants));
    for (const auto& block : kBlocks)
        for (unsigned u = block[0]; u <= block[1]; u++) points->insert(u);
}

void writeTable(FILE* out, const char* name, const std::vector<std::pair<unsigned, const Glyph*>>& glyphs, int bytes) {
    std::fprintf(out, "extern const int k%sCount = %zu;\n", name, glyphs.size());
    std::fprintf(out, "extern const uint16_t k%sCodes[] = {\n", name);
    for (size_t i = 0; i < glyphs.size(); i++)
        std::fprintf(out, "0x%04X,%s", glyphs[i].first, i % 12 == 11 ? "\n" : "");
    std::fprintf(out, "};\nextern const uint8_t k%sBits[][%d] = {\n", name, bytes);
    for (const auto& entry : glyphs) {
        std::fprintf(out, "{");
        for (int i = 0; i < bytes; i++) std::fprintf(out, "%u,", entry.second->rows[(size_t)i]);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n");
}

using GlyphList = std::vector<std::pair<unsigned, const Glyph*>>;

// Sorts the glyphs CP932 text can name into the half-width and full-width tables.
void splitByWidth(const std::map<unsigned, Glyph>& font, GlyphList* half, GlyphList* full) {
    std::set<unsigned> points;
    addCp932CodePoints(&points);
    addVariantCodePoints(&points);
    for (unsigned u : points) {
        auto it = font.find(u);
        if (it == font.end()) continue;
        (it->second.width == 8 ? *half : *full).push_back({u, &it->second});
    }
}

// Written beside the target and renamed over it, so an interrupted build
// never leaves half a font behind.
bool writeSource(const char* path, const GlyphList& half, const GlyphList& full) {
    std::string tmp = std::string(path) + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "w");
    if (!out) return false;
    std::fprintf(out, "// Generated by tools/genfont from unifont; do not edit.\n");
    std::fprintf(out, "#include <cstdint>\n\n");
    writeTable(out, "SystemFontHalf", half, 16);
    writeTable(out, "SystemFontFull", full, 32);
    return std::fclose(out) == 0 && std::rename(tmp.c_str(), path) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: genfont unifont.hex out.cpp\n");
        return 2;
    }
    std::map<unsigned, Glyph> font;
    if (!readFont(argv[1], &font)) {
        std::fprintf(stderr, "genfont: cannot read %s\n", argv[1]);
        return 1;
    }
    GlyphList half, full;
    splitByWidth(font, &half, &full);
    if (half.size() < 100 || full.size() < 7000) {
        std::fprintf(stderr, "genfont: %s holds too few glyphs\n", argv[1]);
        return 1;
    }
    return writeSource(argv[2], half, full) ? 0 : 1;
}
