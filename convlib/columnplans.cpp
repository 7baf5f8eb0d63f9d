// KVRLIB's gather plans: the column map turned into shuffles of 16 output bytes each, for the vector rows.
#include <algorithm>

#include "kvrprivate.h"

namespace kvr {

namespace {

constexpr uint8_t notInHalf = 0x80;  // a shuffle writes 0 for such a byte

// The source of output i: map entry i * step.
struct Selection {
    const WORD* entries;
    UINT step;
    WORD at(UINT i) const { return entries[i * step]; }
};

// False when the chunk's sources lie further apart than one chunk reads.
bool planChunk(const Selection& sel, UINT k, GatherPlan& plan) {
    const UINT start = planChunkStart(k, plan.outputs);
    WORD low = sel.at(start), high = low;
    for (UINT i = 1; i < 16; ++i) {
        low = std::min(low, sel.at(start + i));
        high = std::max(high, sel.at(start + i));
    }
    if (high - low >= planReach || high >= maxMsxColumns) return false;
    plan.base[k] = low;
    plan.narrow = plan.narrow && high - low < 16;
    for (UINT i = 0; i < 16; ++i) {
        const int offset = sel.at(start + i) - low;
        plan.low[k][i] = offset < 16 ? (uint8_t)offset : notInHalf;
        plan.high[k][i] = offset >= 16 ? (uint8_t)(offset - 16) : notInHalf;
    }
    return true;
}

void buildPlan(const Selection& sel, UINT outputs, GatherPlan& plan) {
    plan.outputs = outputs;
    plan.usable = outputs >= 16;
    plan.narrow = true;
    for (UINT k = 0; plan.usable && 16 * k < outputs; ++k) plan.usable = planChunk(sel, k, plan);
}

// Whether the map shows each column twice, from column i = shift on.
bool doublesFrom(const WORD* entries, UINT width, int shift) {
    for (UINT i = 0; i < width; ++i)
        if (entries[i] != std::max(0, ((int)i - shift) / 2)) return false;
    return true;
}

// The doubled rows read 16 whole output bytes at a time from a 256-byte line.
int doublingShift(const WORD* entries, UINT width) {
    if (width != 2 * 256) return -1;
    if (doublesFrom(entries, width, 0)) return 0;
    return doublesFrom(entries, width, 1) ? 1 : -1;
}

}  // namespace

void buildColumnPlans(const WORD* entries, UINT width, ColumnPlans& plans) {
    buildPlan({entries, 2}, width / 2, plans.lefts);
    buildPlan({entries + 1, 2}, width / 2, plans.rights);
    buildPlan({entries, 1}, width, plans.every);
    plans.doubling = doublingShift(entries, width);
}

}  // namespace kvr
