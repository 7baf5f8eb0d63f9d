// The PNG output decoded with libpng: the BMP's colour table as its palette
// and the BMP's pixel rows, top row first, as its rows.
#include <png.h>

#include <cstdio>
#include <cstring>

#include "harness.h"
#include "pngencoder.h"
#include "rgbimage.h"

using namespace kvrtest;

namespace {

// Reads a little-endian number: the bytes 00 02 00 00 give 512. The top byte is made unsigned
// before its shift, because 128 or more shifted by 24 does not fit an int. Nothing checks the
// bounds, so the caller must know that four bytes follow.
uint32_t dword(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// Mode and size are text because they go to the command line unchanged.
struct PngCase {
    const char* sample;
    const char* mode;
    const char* size;
};

void PrintTo(const PngCase& c, std::ostream* os) {
    *os << c.sample << " mode " << c.mode << " at " << c.size;
}

class KvrconvPng : public KvrconvTest, public testing::WithParamInterface<PngCase> {};

// Converts one sample to both formats in the same folder, then checks the PNG against the BMP,
// whose headers are read here by offset. Both files must come from the same mode and size for the
// comparison to mean anything.
TEST_P(KvrconvPng, SamePixelsAndColoursAsTheBmp) {
    const PngCase& c = GetParam();
    copySample(c.sample, work + "/" + c.sample);
    for (const char* format : {"bmp", "png"})
        ASSERT_EQ(kvrconv(work, {"--mode", c.mode, "--size", c.size, "--format", format, c.sample}).status, 0);
    std::string stem = work + "/" + std::string(c.sample).substr(0, std::string(c.sample).find('.'));
    std::vector<uint8_t> bmp = readFile(stem + ".BMP");
    DecodedPng png;
    ASSERT_TRUE(decodePng(stem + ".PNG", png));
    // The file header of 14 bytes and the info header of 40 must be there before the fields below
    // are read.
    ASSERT_GE(bmp.size(), 54u);
    uint32_t width = dword(bmp, 18), height = dword(bmp, 22), bits = bmp[28], offBits = dword(bmp, 10);
    // A BMP row is padded to a multiple of 4 bytes, but a width that is a multiple of 8 needs no
    // padding: 264 pixels take 132 bytes at 4 bits and 264 at 8.
    size_t colours = bits == 4 ? 16 : 256, rowBytes = width * bits / 8;
    // An exact size keeps the row reads below inside the buffer, and would fail if rows were
    // padded after all.
    ASSERT_EQ(bmp.size(), offBits + rowBytes * height);
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    EXPECT_EQ(png.depth, (int)bits);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), colours);
    for (size_t i = 0; i < colours; ++i) {
        const uint8_t* quad = &bmp[54 + 4 * i];  // blue, green, red, 0
        EXPECT_EQ(png.palette[i].red, quad[2]) << "colour " << i;
        EXPECT_EQ(png.palette[i].green, quad[1]) << "colour " << i;
        EXPECT_EQ(png.palette[i].blue, quad[0]) << "colour " << i;
    }
    ASSERT_EQ(png.rows.size(), height);
    size_t differing = 0;
    for (uint32_t y = 0; y < height; ++y) {
        // For y = 0 and a height of 212 this is stored row 211, the last in the file.
        const uint8_t* bmpRow = &bmp[offBits + (size_t)(height - 1 - y) * rowBytes];  // bottom-up
        // The size is compared first, so memcmp does not read past a short row. Counting the rows
        // gives one failure message instead of one for each row.
        differing += png.rows[y].size() != rowBytes || std::memcmp(png.rows[y].data(), bmpRow, rowBytes) != 0;
    }
    EXPECT_EQ(differing, 0u) << "rows differ";
}

// Called by libpng with each piece of the file. The io pointer is the vector given to
// png_set_write_fn, so that vector must outlive the writing.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = (std::vector<uint8_t>*)png_get_io_ptr(png);
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but a null in its place would select libpng's default, which
// treats the io pointer as a FILE.
void flushNothing(png_structp) {}

// The same picture as libpng writes it with every choice left to it.
std::vector<uint8_t> encodeWithDefaults(const DecodedPng& picture) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The empty result then tells the caller that
    // encoding failed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    png_set_IHDR(png, info, picture.width, picture.height, picture.depth, picture.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, picture.palette.data(), (int)picture.palette.size());
    // Writes the chunks before the pixels, so the header and palette have to be set by now.
    png_write_info(png, info);
    for (const auto& row : picture.rows) png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Decodes the converter's PNG and has libpng encode the same rows and palette again. The limit is
// therefore relative to the libpng in use and not a fixed number of bytes; an equal size passes.
TEST_P(KvrconvPng, NoLargerThanTheEncodersDefaults) {
    const PngCase& c = GetParam();
    copySample(c.sample, work + "/" + c.sample);
    ASSERT_EQ(kvrconv(work, {"--mode", c.mode, "--size", c.size, "--format", "png", c.sample}).status, 0);
    std::string path = work + "/" + std::string(c.sample).substr(0, std::string(c.sample).find('.')) + ".PNG";
    DecodedPng png;
    ASSERT_TRUE(decodePng(path, png));
    std::vector<uint8_t> defaults = encodeWithDefaults(png);
    ASSERT_FALSE(defaults.empty());
    EXPECT_LE(readFile(path).size(), defaults.size());
}

// Each sample at the smallest size, doubled, doubled in 16 colours, and the
// largest; and a size that doubles no line.
INSTANTIATE_TEST_SUITE_P(Samples, KvrconvPng,
                         testing::Values(PngCase{"SUNSET.SC5", "8", "256x212"}, PngCase{"SUNSET.SC5", "8", "512x424"},
                                         PngCase{"SUNSET.SC5", "4", "512x424"}, PngCase{"SUNSET.SC5", "8", "2048x1280"},
                                         PngCase{"STRIPES.SC6", "8", "256x212"}, PngCase{"STRIPES.SC6", "8", "512x424"},
                                         PngCase{"STRIPES.SC6", "4", "512x424"},
                                         PngCase{"STRIPES.SC6", "8", "2048x1280"}, PngCase{"RINGS.SC7", "8", "256x212"},
                                         PngCase{"RINGS.SC7", "8", "512x424"}, PngCase{"RINGS.SC7", "4", "512x424"},
                                         PngCase{"RINGS.SC7", "8", "2048x1280"}, PngCase{"COLORS.SC8", "8", "256x212"},
                                         PngCase{"COLORS.SC8", "4", "256x212"}, PngCase{"COLORS.SC8", "8", "512x424"},
                                         PngCase{"COLORS.SC8", "4", "512x424"}, PngCase{"COLORS.SC8", "8", "2048x1280"},
                                         PngCase{"RAINBOW.SCC", "8", "256x212"}, PngCase{"RAINBOW.SCC", "8", "264x214"},
                                         PngCase{"RAINBOW.SCC", "8", "512x424"}, PngCase{"RAINBOW.SCC", "4", "512x424"},
                                         PngCase{"RAINBOW.SCC", "4", "2048x1280"}));

// Pictures the converter's samples do not give: rows that end inside a byte,
// true colour, and pixels busy enough to take the other compressor.
struct EncoderCase {
    const char* name;
    unsigned width, height;
    int depth, colourType;
    bool noise;  // else long runs
};

void PrintTo(const EncoderCase& c, std::ostream* os) {
    *os << c.name;
}

// Needs no folder or kvrconv run: the pictures are made, encoded and decoded in memory.
class PngEncoder : public testing::TestWithParam<EncoderCase> {};

// Fills the rows with noise or with runs of 40 equal bytes, each run 17 above the last and
// wrapping at 256. Runs take no notice of row ends, so they may cross them.
std::vector<uint8_t> pixelsFor(const EncoderCase& c, size_t rowBytes) {
    std::vector<uint8_t> pixels(rowBytes * c.height);
    uint32_t random = 12345;  // a linear congruential sequence: the same noise every run
    for (size_t i = 0; i < pixels.size(); ++i) {
        random = random * 1103515245u + 12345u;
        // The noise comes from bits 16 to 23, as the low bits of such a sequence repeat after very
        // few steps.
        pixels[i] = c.noise ? (uint8_t)(random >> 16) : (uint8_t)(i / 40 * 17);
    }
    // Seven pixels of 4 bits fill three and a half bytes. The spare half is cleared because the
    // test compares whole bytes, and PNG gives those bits no meaning, so noise there could fail a
    // correct picture.
    if (c.depth == 4 && c.width % 2)  // the unused low nibble of each row's last byte
        for (size_t row = 0; row < c.height; ++row) pixels[row * rowBytes + rowBytes - 1] &= 0xf0;
    return pixels;
}

TEST_P(PngEncoder, DecodesToTheSameRowsAndPalette) {
    const EncoderCase& c = GetParam();
    bool rgb = c.colourType == PNG_COLOURS_RGB;
    // Rounds up to whole bytes: 7 pixels at 4 bits give (28 + 7) / 8 = 4, and 33 RGB pixels give
    // 99.
    size_t rowBytes = ((size_t)c.width * c.depth * (rgb ? 3 : 1) + 7) / 8;
    std::vector<uint8_t> pixels = pixelsFor(c, rowBytes), palette(768);
    // The red values step by 21 modulo 256, so all 256 entries differ and a misplaced entry shows.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = (uint8_t)(i * 7);
    PngImage image;
    image.width = c.width;
    image.height = c.height;
    image.bitDepth = c.depth;
    image.colourType = c.colourType;
    image.palette = rgb ? nullptr : palette.data();
    // A 4-bit picture uses 16 entries, the first 48 bytes of the palette; RGB has none, so the
    // palette loop below does nothing.
    image.colours = rgb ? 0 : 1 << c.depth;
    image.topRow = pixels.data() + (c.height - 1) * rowBytes;  // stored bottom row first, as a DIB
    // Made signed before it is negated, since rowBytes is unsigned. Adding the stride to topRow
    // moves one row down the picture and one row back in memory.
    image.rowStride = -(ptrdiff_t)rowBytes;
    std::vector<uint8_t> file;
    ASSERT_TRUE(encodePng(image, file));
    DecodedPng png;
    // The stream reads the vector's own memory, so file must stay unchanged while it is decoded.
    ASSERT_TRUE(decodePngFrom(fmemopen(file.data(), file.size(), "rb"), png));
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(png.depth, c.depth);
    // The decoded type is compared directly with the encoder's constant, so the PNG_COLOURS_
    // values must equal the numbers PNG itself uses.
    EXPECT_EQ(png.colourType, c.colourType);
    ASSERT_EQ(png.palette.size(), (size_t)image.colours);
    for (int i = 0; i < image.colours; ++i)
        EXPECT_EQ(png.palette[i].red + (png.palette[i].green << 8) + (png.palette[i].blue << 16),
                  palette[3 * i] + (palette[3 * i + 1] << 8) + (palette[3 * i + 2] << 16))
            << "colour " << i;
    ASSERT_EQ(png.rows.size(), c.height);
    for (unsigned y = 0; y < c.height; ++y)
        EXPECT_EQ(png.rows[y], std::vector<uint8_t>(image.topRow + (ptrdiff_t)y * image.rowStride,
                                                    image.topRow + (ptrdiff_t)y * image.rowStride + rowBytes))
            << "row " << y;
}

// The odd widths at 4 bits end a row inside a byte: 301 pixels fill 150 bytes and a half. The
// single pixel is the smallest picture there can be.
INSTANTIATE_TEST_SUITE_P(Pictures, PngEncoder,
                         testing::Values(EncoderCase{"odd_width_4_bit_runs", 7, 5, 4, PNG_COLOURS_PALETTE, false},
                                         EncoderCase{"odd_width_4_bit_noise", 301, 9, 4, PNG_COLOURS_PALETTE, true},
                                         EncoderCase{"palette_8_bit_noise", 300, 40, 8, PNG_COLOURS_PALETTE, true},
                                         EncoderCase{"rgb_runs", 64, 16, 8, PNG_COLOURS_RGB, false},
                                         EncoderCase{"rgb_noise", 33, 9, 8, PNG_COLOURS_RGB, true},
                                         EncoderCase{"one_pixel", 1, 1, 8, PNG_COLOURS_PALETTE, false}));

}  // namespace
