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

// The timers of the session; a new session starts from a fresh set.
static struct TimerState {
    std::vector<InternalTimer> internal;
    std::vector<ProgramTimer> program;
    UINT nextInternalId = 1;
    UINT nextProgramId = 1;
} timers;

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
    UINT id = timers.nextInternalId++;
    if (timers.nextInternalId == 0) timers.nextInternalId = 1;
    timers.internal.push_back(InternalTimer{id, userNow() + delayMs, periodMs, fn, ctx});
    return id;
}

void userStopTimer(UINT id) {
    for (auto it = timers.internal.begin(); it != timers.internal.end(); ++it) {
        if (it->id == id) {
            timers.internal.erase(it);
            return;
        }
    }
}

static InternalTimer* findInternal(UINT id) {
    for (auto& t : timers.internal)
        if (t.id == id) return &t;
    return nullptr;
}

// A callback may start or stop timers, so each due one is looked up afresh.
static void runDueTimers(void) {
    DWORD now = userNow();
    std::vector<UINT> due;
    for (auto& t : timers.internal)
        if (isDue(t.due, now)) due.push_back(t.id);
    for (UINT id : due) {
        InternalTimer* t = findInternal(id);
        if (!t) continue;
        UserTimerFn fn = t->fn;
        void* ctx = t->ctx;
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
    if (!timers.internal.empty()) runDueTimers();
}

bool userNextProgramTimer(MSG* msg, HWND filter, bool remove) {
    if (timers.program.empty()) return false;
    DWORD now = userNow();
    for (auto& t : timers.program) {
        if (!isDue(t.due, now)) continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
        *msg = MSG{t.hwnd, WM_TIMER, (WPARAM)t.id, (LPARAM)t.proc, now, userCursorScreen()};
        if (remove) t.due = now + t.elapse;
        return true;
    }
    return false;
}

bool userHasProgramTimers(void) {
    return !timers.program.empty();
}

int userTimerTimeout(void) {
    DWORD now = userNow();
    int best = -1;
    auto consider = [&](DWORD due) {
        int wait = isDue(due, now) ? 0 : (int)(due - now);
        if (best < 0 || wait < best) best = wait;
    };
    for (auto& t : timers.internal) consider(t.due);
    for (auto& t : timers.program) consider(t.due);
    return best;
}

bool userIsTimerProc(LPARAM proc) {
    for (auto& t : timers.program)
        if ((LPARAM)t.proc == proc) return true;
    return false;
}

static ProgramTimer* findProgram(HWND hwnd, UINT id) {
    for (auto& t : timers.program)
        if (t.hwnd == hwnd && t.id == id) return &t;
    return nullptr;
}

// A window's timer keeps the program's id; a timer without a window gets one.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, FARPROC proc) {
    if (hwnd && !userWindow(hwnd)) return 0;
    if (elapse == 0) elapse = 1;
    if (!hwnd) id = timers.nextProgramId++;
    if (ProgramTimer* t = findProgram(hwnd, id)) {
        *t = ProgramTimer{hwnd, id, elapse, userNow() + elapse, proc};
    } else {
        timers.program.push_back(ProgramTimer{hwnd, id, elapse, userNow() + elapse, proc});
    }
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    for (auto it = timers.program.begin(); it != timers.program.end(); ++it) {
        if (it->hwnd == hwnd && it->id == id) {
            timers.program.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

void userKillWindowTimers(HWND hwnd) {
    std::vector<ProgramTimer>& p = timers.program;
    for (auto it = p.begin(); it != p.end();) it = it->hwnd == hwnd ? p.erase(it) : it + 1;
}

void userResetTimers(void) {
    timers = TimerState{};
}
