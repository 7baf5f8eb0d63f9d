// Timers: the program's (WM_TIMER, made when the queue is looked at) and the
// layer's own callbacks (caret blink, scroll-bar repeat).
#include <chrono>
#include <vector>

#include "host/host.h"
#include "user/user_internal.h"

// Keeps two separate timer lists on one millisecond clock, the host's when there is one. Internal
// timers call back straight from userRunTimers; program timers are turned into WM_TIMER messages
// one at a time by userNextProgramTimer, so they never queue up. userTimerTimeout looks at both
// lists to tell how long a wait may last.
struct InternalTimer {
    UINT id;
    DWORD due;
    DWORD period;  // 0: once
    UserTimerFn fn;
    void* ctx;
};

struct ProgramTimer {
    HWND hwnd;
    UINT id;
    DWORD elapse;
    DWORD due;
    FARPROC proc;
};

static std::vector<InternalTimer> internal;
static std::vector<ProgramTimer> program;
static UINT nextInternalId = 1;
static UINT nextProgramId = 1;

DWORD userNow(void) {
    if (Host* host = hostCurrent()) return host->now();
    using namespace std::chrono;
    return (DWORD)duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

DWORD GetCurrentTime(void) {
    return userNow();
}

static bool isDue(DWORD due, DWORD now) {
    // The signed difference keeps the order right when the clock wraps, as long as the times are
    // less than 2^31 ms apart: due 0xFFFFFFFE at now 3 gives -5, so it is due; due 5 at now
    // 0xFFFFFFFE gives 7, so it is not.
    return (int32_t)(due - now) <= 0;
}

UINT userStartTimer(DWORD delayMs, DWORD periodMs, UserTimerFn fn, void* ctx) {
    UINT id = nextInternalId++;
    // Skips 0 when the counter wraps, so no internal timer has id 0.
    if (nextInternalId == 0) nextInternalId = 1;
    internal.push_back(InternalTimer{id, userNow() + delayMs, periodMs, fn, ctx});
    return id;
}

void userStopTimer(UINT id) {
    for (auto it = internal.begin(); it != internal.end(); ++it) {
        if (it->id == id) {
            internal.erase(it);
            return;
        }
    }
}

static InternalTimer* findInternal(UINT id) {
    for (auto& t : internal)
        if (t.id == id) return &t;
    return nullptr;
}

// A callback may start or stop timers, so each due one is looked up afresh.
static void runDueTimers(void) {
    DWORD now = userNow();
    std::vector<UINT> due;
    for (auto& t : internal)
        if (isDue(t.due, now)) due.push_back(t.id);
    for (UINT id : due) {
        InternalTimer* t = findInternal(id);
        if (!t) continue;
        // Copied out first: the erase below, or a callback that starts a timer, can leave t
        // dangling.
        UserTimerFn fn = t->fn;
        void* ctx = t->ctx;
        // Counted from now, so missed periods are not made up: due 100, period 50, run at 180
        // gives one call and the next at 230.
        if (t->period)
            t->due = now + t->period;
        else
            userStopTimer(id);
        fn(ctx);
    }
}

// Looked at on every look at the queue, mostly with no timers at all: the
// test stays out of the loops' way.
void userRunTimers(void) {
    if (!internal.empty()) runDueTimers();
}

bool userNextProgramTimer(MSG* msg, HWND filter, bool remove) {
    if (program.empty()) return false;
    DWORD now = userNow();
    for (auto& t : program) {
        if (!isDue(t.due, now)) continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
        *msg = MSG{t.hwnd, WM_TIMER, (WPARAM)t.id, (LPARAM)t.proc, now, userCursorScreen()};
        // Rearmed only when the message is taken; after a mere peek the timer stays due and is
        // found again.
        if (remove) t.due = now + t.elapse;
        return true;
    }
    return false;
}

bool userHasProgramTimers(void) {
    return !program.empty();
}

int userTimerTimeout(void) {
    DWORD now = userNow();
    int best = -1;
    auto consider = [&](DWORD due) {
        // An overdue timer counts as 0, not as a huge unsigned wait; with 40 and 15 ms left the
        // result is 15.
        int wait = isDue(due, now) ? 0 : (int)(due - now);
        if (best < 0 || wait < best) best = wait;
    };
    for (auto& t : internal) consider(t.due);
    for (auto& t : program) consider(t.due);
    return best;
}

bool userIsTimerProc(LPARAM proc) {
    for (auto& t : program)
        if ((LPARAM)t.proc == proc) return true;
    return false;
}

static ProgramTimer* findProgram(HWND hwnd, UINT id) {
    for (auto& t : program)
        if (t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}

// A window's timer keeps the program's id; a timer without a window gets one.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, FARPROC proc) {
    if (hwnd && !userWindow(hwnd)) return 0;
    if (elapse == 0) elapse = 1;
    if (!hwnd) id = nextProgramId++;
    // Setting an existing timer again restarts it in place with the new interval and procedure, so
    // a window and id pair has one entry.
    if (ProgramTimer* t = findProgram(hwnd, id)) {
        *t = ProgramTimer{hwnd, id, elapse, userNow() + elapse, proc};
    } else {
        program.push_back(ProgramTimer{hwnd, id, elapse, userNow() + elapse, proc});
    }
    // 0 means failure to the caller, so a window's timer with id 0 reports 1 while staying stored
    // under 0.
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    for (auto it = program.begin(); it != program.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            program.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void userKillWindowTimers(HWND hwnd) {
    for (auto it = program.begin(); it != program.end();) it = it->hwnd == hwnd ? program.erase(it) : it + 1;
}

void userResetTimers(void) {
    internal.clear();
    program.clear();
}
