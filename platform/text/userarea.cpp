// The CP932 user-defined area as a process-wide registry: code points that
// CP932 lacks get a code here, so text with them survives a round trip.
#include <unordered_map>

#include "text/cp932_tables.h"
#include "w16/text/cp932.h"

namespace {
struct UserArea {
    uint32_t codePoints[kCp932UserCount] = {};  // 0: free
    std::unordered_map<uint32_t, int> indexOf;
    int nextFree = kCp932UserCount - 1;  // handed out from the top down
};
}  // namespace

static UserArea& area() {
    static UserArea a;
    return a;
}

// 0..1879 for a user-defined code, else -1.
static int indexOfCode(uint16_t code) {
    if (!cp932IsUserDefined(code)) return -1;
    int trail = code & 0xFF;
    return ((code >> 8) - 0xF0) * 188 + (trail < 0x80 ? trail - 0x40 : trail - 0x41);
}

static uint16_t codeOfIndex(int index) {
    int trail = index % 188;
    return (uint16_t)((0xF0 + index / 188) << 8 | (trail < 0x3F ? trail + 0x40 : trail + 0x41));
}

uint32_t cp932UserCodePoint(uint16_t code) {
    int index = indexOfCode(code);
    return index < 0 ? 0 : area().codePoints[index];
}

uint16_t cp932UserCode(uint32_t codePoint) {
    auto it = area().indexOf.find(codePoint);
    return it == area().indexOf.end() ? 0 : codeOfIndex(it->second);
}

static int ownIndex(uint32_t codePoint) {
    uint32_t own = codePoint - 0xE000;
    return codePoint >= 0xE000 && own < (uint32_t)kCp932UserCount ? (int)own : -1;
}

uint16_t cp932UnclaimedOwnCode(uint32_t codePoint) {
    int own = ownIndex(codePoint);
    return own >= 0 && area().codePoints[own] == 0 ? codeOfIndex(own) : 0;
}

static uint16_t take(UserArea& a, int index, uint32_t codePoint) {
    a.codePoints[index] = codePoint;
    a.indexOf[codePoint] = index;
    return codeOfIndex(index);
}

// A private-use code point of the area keeps its own code when it is free;
// others take the highest free code, leaving the low codes to those.
uint16_t cp932ReserveUserCode(uint32_t codePoint) {
    if (uint16_t code = cp932UserCode(codePoint)) return code;
    UserArea& a = area();
    int own = ownIndex(codePoint);
    if (own >= 0 && a.codePoints[own] == 0) return take(a, own, codePoint);
    for (; a.nextFree >= 0; --a.nextFree)
        if (a.codePoints[a.nextFree] == 0) return take(a, a.nextFree, codePoint);
    return 0;
}
