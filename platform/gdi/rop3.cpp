// Ternary raster operations: dst = f(pattern, source, destination) for the
// 256 codes of BitBlt, PatBlt and StretchDIBits.
#include <cstring>

#include "gdi/gdi_private.h"

bool ropValid(DWORD rop) {
    return (rop >> 24) == 0;
}

// The code is the truth table over (pattern, source, destination): bit
// P * 4 + S * 2 + D holds the result for those operand bits.
bool ropUsesSource(uint8_t code) {
    return (((code >> 2) ^ code) & 0x33) != 0;
}
bool ropUsesPattern(uint8_t code) {
    return (((code >> 4) ^ code) & 0x0F) != 0;
}

static uint32_t anyRop(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int k = 0; k < 8; k++)
        if ((code >> k) & 1) r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    return r;
}

void rop3Row(uint32_t* d, const uint32_t* s, const uint32_t* p, int n, uint8_t code, uint32_t mask) {
    switch (code) {
    case 0x00: std::fill(d, d + n, 0u); return;           // BLACKNESS
    case 0xFF: std::fill(d, d + n, mask); return;         // WHITENESS
    case 0xCC: std::memcpy(d, s, (size_t)n * 4); return;  // SRCCOPY
    case 0xF0: std::memcpy(d, p, (size_t)n * 4); return;  // PATCOPY
    case 0x55:
        for (int i = 0; i < n; i++) d[i] = ~d[i] & mask;
        return;  // DSTINVERT
    case 0x66:
        for (int i = 0; i < n; i++) d[i] ^= s[i];
        return;  // SRCINVERT
    case 0x88:
        for (int i = 0; i < n; i++) d[i] &= s[i];
        return;  // SRCAND
    case 0xEE:
        for (int i = 0; i < n; i++) d[i] |= s[i];
        return;  // SRCPAINT
    case 0x5A:
        for (int i = 0; i < n; i++) d[i] ^= p[i];
        return;  // PATINVERT
    case 0x33:
        for (int i = 0; i < n; i++) d[i] = ~s[i] & mask;
        return;  // NOTSRCCOPY
    default:
        for (int i = 0; i < n; i++) d[i] = anyRop(code, p ? p[i] : 0, s ? s[i] : 0, d[i]) & mask;
        return;
    }
}
