// Drawing into MSX VRAM layouts and writing BSAVE dumps.
#include "msxpicture.h"

#include <algorithm>
#include <cstdio>

// Keeps a picture as an in-memory copy of MSX VRAM, laid out as the screen mode stores it, and
// writes it raw or run-length packed behind a seven-byte header. The drawing calls change bytes in
// vram_, while used_ marks how much of it both save methods write. A palette stored with
// setPaletteTable raises used_, so it must come before saving.
static const int kVramSize = 0xFFFE;

MsxPicture::MsxPicture(int screenMode) : mode_(screenMode), vram_(kVramSize, 0) {
    bool wide = mode_ == 7 || mode_ == 8 || mode_ == 10 || mode_ == 12;
    // Bitmap size only: 212 lines of 256 bytes, or of 128 in the other modes.
    used_ = wide ? 212 * 256 : 212 * 128;
}

int MsxPicture::width() const {
    return (mode_ == 6 || mode_ == 7) ? 512 : 256;
}

void MsxPicture::setPixel(int x, int y, int value) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    switch (mode_) {
    case 5:
    case 7: {
        uint8_t& b = vram_[y * (width() / 2) + x / 2];
        b = (x & 1) ? (b & 0xF0) | (value & 15) : (b & 0x0F) | ((value & 15) << 4);
        break;
    }
    case 6: {
        uint8_t& b = vram_[y * 128 + x / 4];
        // The leftmost pixel takes the top two bits: x = 5 lands in byte 1 with shift 4.
        int shift = 6 - 2 * (x & 3);
        b = (uint8_t)((b & ~(3 << shift)) | ((value & 3) << shift));
        break;
    }
    default: vram_[y * 256 + x] = (uint8_t)value;
    }
}

// Each pixel's luminance from its own colour, the chrominance shared by the
// group: the usual encoding of SCREEN 12 (Y = B/2 + R/4 + G/8, J = R - Y, K = G - Y).
void MsxPicture::setYjkGroup(int x, int y, const int rgb[4][3]) {
    int sumR = 0, sumG = 0, sumB = 0;
    for (int k = 0; k < 4; ++k) {
        sumR += rgb[k][0];
        sumG += rgb[k][1];
        sumB += rgb[k][2];
    }
    int yAvg = (sumB / 2 + sumR / 4 + sumG / 8) / 4;
    // Masking with 63 keeps a negative difference as six-bit two's complement, so -7 becomes 57.
    int j = std::clamp(sumR / 4 - yAvg, -32, 31) & 63;
    int kk = std::clamp(sumG / 4 - yAvg, -32, 31) & 63;
    int base = y * 256 + (x & ~3);
    for (int k = 0; k < 4; ++k) {
        int lum = std::clamp(rgb[k][2] / 2 + rgb[k][0] / 4 + rgb[k][1] / 8, 0, 31);
        if (mode_ == 10) lum &= ~1;  // bit 3 clear: a YJK pixel, not a palette one
        // The four low fields carry K low, K high, J low, J high. Four pixels of pure red (31, 0,
        // 0) give J = 24, K = -7 and luminance 7, stored as 57, 63, 56, 59.
        int low = k == 0 ? (kk & 7) : k == 1 ? (kk >> 3) : k == 2 ? (j & 7) : (j >> 3);
        vram_[base + k] = (uint8_t)((lum << 3) | low);
    }
}

void MsxPicture::setPalettePixel(int x, int y, int index) {
    if (x < 0 || y < 0 || x >= 256 || y >= height()) return;
    uint8_t& b = vram_[y * 256 + x];
    // Only the low three bits survive, so draw the group with setYjkGroup first; calling it later
    // overwrites this pixel.
    b = (uint8_t)(((index & 15) << 4) | 8 | (b & 7));
}

static void encodeEntry(const MsxColour& c, uint8_t* out) {
    out[0] = (uint8_t)(((c.red & 7) << 4) | (c.blue & 7));
    out[1] = (uint8_t)(c.green & 7);
}

void MsxPicture::setPaletteTable(const MsxColour palette[16]) {
    int base = mode_ == 7 || mode_ == 10 ? 0xFA80 : 0x7680;
    for (int i = 0; i < 16; ++i) encodeEntry(palette[i], &vram_[base + 2 * i]);
    // The unused bytes between bitmap and table are then saved too.
    used_ = std::max(used_, base + 32);
}

static bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first, so the file is closed even after a short write, and a failed final flush
    // counts as failure.
    return std::fclose(f) == 0 && ok;
}

bool MsxPicture::save(const std::string& path) const {
    // The header holds the last address, inclusive: 0x6A00 bytes give 0x69FF, low byte first.
    int end = used_ - 1;
    std::vector<uint8_t> file = {0xFE, 0, 0, (uint8_t)(end & 0xFF), (uint8_t)(end >> 8), 0, 0};
    file.insert(file.end(), vram_.begin(), vram_.begin() + used_);
    return writeAll(path, file);
}

// Runs of 16 to 256 as 0 n v, runs of 3 to 15 as n v, a value below 0x10
// (which cannot stand for itself) as 1 v, anything else as itself.
static std::vector<uint8_t> packRuns(const uint8_t* raw, size_t size) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < size;) {
        size_t run = 1;
        while (i + run < size && raw[i + run] == raw[i] && run < 256) ++run;
        if (run >= 16) {
            // A run of 256 wraps to a count byte of 0.
            out.insert(out.end(), {0, (uint8_t)(run & 0xFF), raw[i]});
        } else if (run >= 3) {
            out.insert(out.end(), {(uint8_t)run, raw[i]});
        } else {
            // A pair is emitted one byte at a time, so 5 5 becomes 1 5 1 5.
            run = 1;
            if (raw[i] < 0x10) out.push_back(1);
            out.push_back(raw[i]);
        }
        i += run;
    }
    return out;
}

bool MsxPicture::savePacked(const std::string& path) const {
    std::vector<uint8_t> data = packRuns(vram_.data(), (size_t)used_);
    // Checked before opening, so an oversized picture leaves any existing file untouched.
    if (data.size() > 0xFFFF) return false;
    std::vector<uint8_t> file = {0xFD, 0, 0, (uint8_t)(data.size() & 0xFF), (uint8_t)(data.size() >> 8), 0, 0};
    file.insert(file.end(), data.begin(), data.end());
    return writeAll(path, file);
}

bool savePaletteFile(const std::string& path, const MsxColour palette[16]) {
    std::vector<uint8_t> bytes(32);
    for (int i = 0; i < 16; ++i) encodeEntry(palette[i], &bytes[2 * i]);
    return writeAll(path, bytes);
}
