// Where GetTickCount takes its time from: a session whose host keeps a
// clock of its own (the headless host's virtual one) installs it here, so
// tick counts, message times and timers agree.
#pragma once

#include "w16/types.h"

typedef DWORD (*KernelClockFn)(void);
void kernelSetClock(KernelClockFn clock);  // null: the monotonic clock
