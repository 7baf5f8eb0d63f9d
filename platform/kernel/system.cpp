// The KERNEL's clock and fatal exit.
#include <cstdio>
#include <ctime>
#include <string>

#include <unistd.h>

#include "kernel/clock.h"
#include "w16/kernel.h"
#include "w16/text/cp932.h"

// The clock is the kernel's only tie to a session: the session sets it and
// takes it back. Files, memory, drives and instances belong to the process,
// and the folder name index and the profile cache are process-wide caches.
static KernelClockFn clockSource = nullptr;

void kernelSetClock(KernelClockFn clock) {
    clockSource = clock;
}

// Milliseconds of a monotonic clock, wrapping after 49.7 days as on Windows.
DWORD GetTickCount(void) {
    if (clockSource) return clockSource();
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (DWORD)((unsigned long long)now.tv_sec * 1000ull + (unsigned long long)now.tv_nsec / 1000000ull);
}

// Says why on standard error and ends the process at once: nothing of the
// program runs after the platform found itself broken.
void FatalAppExit(UINT, LPCSTR message) {
    std::string text = cp932ToUtf8(message ? message : "");
    fprintf(stderr, "w16: fatal: %s\n", text.c_str());
    fflush(stderr);
    _exit(3);
}
