// The ScreenMode of a picture known only by its bytes (an image loader is
// handed no name): its size, its palette table and how its bytes repeat.
#include <cstring>

#include "picture/kinds.h"
#include "picture/memory.h"
#include "viewer.h"

#define LINE_BYTES 256
#define GUESS_LINES 212

// YJK pictures keep J and K in the low three bits of each byte of a group of
// four, so those bits repeat four bytes on far more than one byte on; in
// pictures of pixels it is the neighbour that is most alike.
static BOOL looksLikeYjk(const BYTE* vram) {
    long sameNext = 0, sameGroup = 0;
    for (DWORD at = 0; at + 4 < LINE_BYTES * GUESS_LINES; at++) {
        sameNext += (vram[at] & 7) == (vram[at + 1] & 7);
        sameGroup += (vram[at] & 7) == (vram[at + 4] & 7);
    }
    return sameGroup > 2 * sameNext;
}

INT guessScreenMode(const BYTE* vram, DWORD body) {
    if (body <= 0x8000) {
        return body == 0x37FF || body == 0x3800 ? 2 : 5;
    }
    BOOL palette = validPaletteTable(vram + 0xFA80);
    if (looksLikeYjk(vram)) {
        return palette ? 10 : 12;
    }
    return palette ? 7 : 8;
}
