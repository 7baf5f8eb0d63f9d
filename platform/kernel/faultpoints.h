// Where the platform's calls meet the test faults of w16/faults.h. While no
// fault is armed each check is one load of a flag and a branch not taken.
#pragma once

#include <cstddef>
#include <string>

#include "w16/faults.h"

extern bool w16FaultsArmed;
bool faultCallFails(int kind);
size_t faultWriteRoom(size_t count);
bool faultOpenRefused(const std::string& host);

// TRUE when this call of `kind` has to fail.
static inline bool faultInjected(int kind) {
    return __builtin_expect(w16FaultsArmed, false) && faultCallFails(kind);
}

// How many of `count` bytes a write may still put on the disk.
static inline size_t faultWritable(size_t count) {
    return __builtin_expect(w16FaultsArmed, false) ? faultWriteRoom(count) : count;
}

static inline bool faultUnopenable(const std::string& host) {
    return __builtin_expect(w16FaultsArmed, false) && faultOpenRefused(host);
}
