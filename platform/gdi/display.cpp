// The display device: its depth, the 8-bit system palette with its 20 static
// colours, the 16 colours of the 4-bit device, and nearest-colour search.
#include <cstring>

#include "gdi/gdi_private.h"

namespace {

constexpr int kStaticCount = 20;
// The static colours: ten at the bottom of the system palette, ten at the top,
// arranged so that inverting an index gives the complementary colour.
const uint32_t kStaticColours[kStaticCount] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,  // 0-9
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,  // 246-255
};
static_assert(sizeof(kStaticColours) / sizeof(kStaticColours[0]) == kStaticCount);

// The position in this table is the pel itself on the 4-bit device. The first eight entries match
// static colours 0 to 7, but the rest do not line up: 0x808080 is 8 here and position 12 in
// kStaticColours, so indices of the two tables cannot be exchanged.
const uint32_t kDevice16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
static_assert(sizeof(kDevice16) / sizeof(kDevice16[0]) == 16);

const uint32_t kMono[2] = {0x000000, 0xFFFFFF};

struct Display {
    bool ready = false;
    int bits = 24;
    uint32_t rgb[256] = {};
    // Foreground realization marks slots here as it hands them out. The static slots are marked
    // too by systemPaletteResetFree, but systemPaletteIsFree does not depend on that.
    bool claimed[256] = {};
    // The static colours again, packed together, because nearestOf scans adjacent entries and in
    // rgb they lie at opposite ends.
    uint32_t staticRgb[kStaticCount] = {};
    GdiPaletteChangedHook changed = nullptr;
    GdiForegroundQuery foreground = nullptr;
    int screenWidth = 1024, screenHeight = 768;
};
Display g;

int staticIndex(int i) {
    // Positions 0 to 9 stay where they are and 10 to 19 move to the top: 10 becomes 246 and 19
    // becomes 255.
    return i < 10 ? i : 236 + i;
}

int bitsFromEnvironment() {
    const char* value = std::getenv("W16_DISPLAY_BITS");
    // Only the exact strings "8" and "4" count; an unset variable or other text gives 24 bits.
    if (value && std::strcmp(value, "8") == 0) return 8;
    if (value && std::strcmp(value, "4") == 0) return 4;
    return 24;
}

void resetSystemPalette() {
    std::memset(g.rgb, 0, sizeof g.rgb);
    std::memset(g.claimed, 0, sizeof g.claimed);
    for (int i = 0; i < kStaticCount; i++) {
        g.rgb[staticIndex(i)] = kStaticColours[i];
        g.staticRgb[i] = kStaticColours[i];
    }
}

// Sets the device up on first use. Functions that touch g directly call this first, so they never
// see a palette that has not been filled.
Display& display() {
    if (!g.ready) {
        g.bits = bitsFromEnvironment();
        resetSystemPalette();
        g.ready = true;
    }
    return g;
}

}  // namespace

INT W16DisplayBits(void) {
    return (INT)display().bits;
}

void gdiResetDisplay(int bits) {
    // Must come before the depth is set: were the device not ready yet, the next display() would
    // replace the new depth with the one from the environment.
    display();
    g.bits = bits == 8 || bits == 4 ? bits : 24;
    resetSystemPalette();
}

void gdiEndSession(void) {
    // The depth is saved because the assignment below wipes everything, hooks and screen size
    // included. Setting ready by hand afterwards keeps display() from reading the environment
    // again.
    int bits = display().bits;
    g = Display{};
    g.bits = bits;
    resetSystemPalette();
    g.ready = true;
}

PixelFormat displayFormat() {
    switch (display().bits) {
    case 8: return PixelFormat::Index8;
    case 4: return PixelFormat::Index4;
    default: return PixelFormat::Rgb32;
    }
}

const uint32_t* systemPaletteRgb() {
    return display().rgb;
}
const uint32_t* deviceColours16() {
    return kDevice16;
}

uint32_t pelToRgb(PixelFormat format, uint32_t pel) {
    switch (format) {
    // The masks here and below drop stray high bits, so the table lookups stay in range.
    case PixelFormat::Mono: return kMono[pel & 1];
    case PixelFormat::Index4: return kDevice16[pel & 15];
    case PixelFormat::Index8: return display().rgb[pel & 255];
    case PixelFormat::Rgb32: return pel & 0xFFFFFF;
    }
    return 0;
}

// The top byte of both colours is ignored. The largest result is 3 * 255 * 255 = 195075, far below
// the starting value in nearestOf.
int rgbDistance(uint32_t a, uint32_t b) {
    int dr = (int)((a >> 16) & 0xFF) - (int)((b >> 16) & 0xFF);
    int dg = (int)((a >> 8) & 0xFF) - (int)((b >> 8) & 0xFF);
    int db = (int)(a & 0xFF) - (int)(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

int nearestOf(const uint32_t* candidates, int count, uint32_t rgb) {
    int best = 0, bestDistance = 1 << 30;
    // An exact match ends the search early. The strict comparison below keeps the lowest index on
    // a tie, and a count of 0 returns 0.
    for (int i = 0; i < count && bestDistance != 0; i++) {
        int d = rgbDistance(candidates[i], rgb);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

uint32_t nearestStaticPel(PixelFormat format, uint32_t rgb) {
    switch (format) {
    case PixelFormat::Mono: return (uint32_t)nearestOf(kMono, 2, rgb);
    case PixelFormat::Index4: return (uint32_t)nearestOf(kDevice16, 16, rgb);
    // nearestOf gives a position among the 20 colours, not a pel: white is found at 19 and
    // staticIndex turns that into 255.
    case PixelFormat::Index8: return (uint32_t)staticIndex(nearestOf(display().staticRgb, kStaticCount, rgb));
    case PixelFormat::Rgb32: return rgb & 0xFFFFFF;
    }
    return 0;
}

bool isStaticIndex(int index) {
    return index < 10 || index >= 246;
}

void systemPaletteSet(int index, uint32_t rgb) {
    // The index is not checked, so the caller must keep it within 0 to 255. Neither the claim flag
    // nor the changed hook is involved.
    display().rgb[index] = rgb;
}

void systemPaletteResetFree() {
    display();
    // Slots 10 to 245 become free, but their colours stay in place until they are set again.
    for (int i = 0; i < 256; i++) g.claimed[i] = isStaticIndex(i);
}

bool systemPaletteIsFree(int index) {
    return !isStaticIndex(index) && !display().claimed[index];
}
void systemPaletteClaim(int index) {
    display().claimed[index] = true;
}

void gdiSetPaletteChangedHook(GdiPaletteChangedHook hook) {
    display().changed = hook;
}
void gdiSetForegroundQuery(GdiForegroundQuery query) {
    display().foreground = query;
}

void notifyPaletteChanged(WORD owner) {
    if (display().changed) g.changed(owner);
}

bool realizesInForeground(WORD owner) {
    // With no query installed, every owner counts as being in the foreground.
    return display().foreground ? g.foreground(owner) : true;
}

void gdiSetScreenSize(int width, int height) {
    display().screenWidth = width;
    g.screenHeight = height;
}
int screenWidth() {
    return display().screenWidth;
}
int screenHeight() {
    return display().screenHeight;
}
