// The test faults: which calls fail, how much room the disk has left, and
// which file cannot be opened.
#include <cstdint>
#include <string>

#include "kernel/faultpoints.h"

bool w16FaultsArmed = false;

namespace {
struct CallFault {
    bool armed = false;
    int calls = 0;
    int first = 0;
    int count = 0;
};

struct Faults {
    CallFault calls[W16_FAULT_KINDS];
    bool diskFull = false;
    uint64_t room = 0;
    std::string unopenable;
};
}  // namespace

static Faults& faults() {
    static Faults state;
    return state;
}

static void updateArmed(void) {
    const Faults& f = faults();
    bool any = f.diskFull || !f.unopenable.empty();
    for (const CallFault& call : f.calls) any = any || call.armed;
    w16FaultsArmed = any;
}

void W16FaultFailCalls(int kind, int first, int count) {
    if (kind < 0 || kind >= W16_FAULT_KINDS) return;
    // Counting restarts at zero here; a `first` of 0 or less fails nothing but still counts calls
    // for W16FaultCalls.
    faults().calls[kind] = CallFault{true, 0, first, count};
    updateArmed();
}

int W16FaultCalls(int kind) {
    if (kind < 0 || kind >= W16_FAULT_KINDS) return 0;
    return faults().calls[kind].calls;
}

void W16FaultDiskFull(uint64_t room) {
    faults().diskFull = true;
    faults().room = room;
    updateArmed();
}

void W16FaultUnopenable(const char* hostPathUtf8) {
    faults().unopenable = hostPathUtf8 ? hostPathUtf8 : "";
    updateArmed();
}

void W16FaultsReset(void) {
    faults() = Faults();
    updateArmed();
}

bool faultCallFails(int kind) {
    CallFault& call = faults().calls[kind];
    if (!call.armed) return false;
    int n = ++call.calls;
    if (call.first <= 0 || n < call.first) return false;
    // With first 3 and count 2, calls 3 and 4 fail and call 5 passes; a negative count fails every
    // call from `first` on.
    return call.count < 0 || n - call.first < call.count;
}

size_t faultWriteRoom(size_t count) {
    Faults& f = faults();
    if (!f.diskFull) return count;
    // Room 10 grants two 8-byte writes 8 and then 2 bytes, later ones 0.
    size_t fits = f.room < count ? (size_t)f.room : count;
    f.room -= fits;
    return fits;
}

bool faultOpenRefused(const std::string& host) {
    // Compared byte for byte: another spelling of the same path is not refused.
    return !faults().unopenable.empty() && host == faults().unopenable;
}
