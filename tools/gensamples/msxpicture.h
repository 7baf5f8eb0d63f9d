// An MSX VRAM image being drawn, and its BSAVE file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MsxColour {
    int red, green, blue;  // levels 0-7
};

class MsxPicture {
public:
    explicit MsxPicture(int screenMode);
    int width() const;
    int height() const { return 212; }
    // SCREEN 5, 6, 7: a palette index; SCREEN 8: a colour byte.
    void setPixel(int x, int y, int value);
    // SCREEN 12 (and 10, where a luminance is even): four pixels of one
    // group from their 5-bit RGB colours.
    void setYjkGroup(int x, int y, const int rgb[4][3]);
    // SCREEN 10: pixel (x, y) shows palette colour `index`, its group's
    // chrominance bits kept.
    void setPalettePixel(int x, int y, int index);
    // Stores the palette in the dump's own table (SCREEN 5, 6, 7 and 10).
    void setPaletteTable(const MsxColour palette[16]);
    // The BSAVE file: 7-byte header and VRAM from address 0 to `end`.
    bool save(const std::string& path) const;
    // The same VRAM as a compressed Graph Saurus file: header 0xFD and the
    // run-length form; false when it does not fit the header's length word.
    bool savePacked(const std::string& path) const;

private:
    int mode_;
    std::vector<uint8_t> vram_;
    int used_;  // bytes of VRAM the file holds
};

// A palette file (.PL5 and friends): 16 two-byte MSX palette entries.
bool savePaletteFile(const std::string& path, const MsxColour palette[16]);
