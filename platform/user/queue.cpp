// The message queue: posted messages, input turned into messages when asked
// for, WM_PAINT when nothing else waits, program timers, WM_QUIT last.
#include <cstdio>

#include "host/host.h"
#include "kernel/profile.h"
#include "user/user_internal.h"

// More than any program keeps waiting; PostMessage fails beyond it.
static const size_t kMaxPosted = 16384;
// Host events taken per look at the host, so a flood cannot starve painting.
static const int kMaxEventsPerPoll = 256;

// The queue's whole state for the session; a new session starts from a fresh one.
static struct QueueState {
    std::deque<MSG> posted;
    std::deque<MSG> input;  // converted input not yet taken (filtered out)
    bool quitPosted = false;
    WPARAM quitCode = 0;
    DWORD lastTime = 0;
    POINT lastPos{0, 0};
} queue;

static bool inRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

static bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
    return inRange(m.message, first, last);
}

static MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT p = userCursorScreen();
    return MSG{hwnd, message, wParam, lParam, userNow(), p};
}

static bool postOne(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (queue.posted.size() >= kMaxPosted) return false;
    queue.posted.push_back(makeMessage(hwnd, message, wParam, lParam));
    return true;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : userTopLevelWindows())
            if (userWindow(h) && !userWindow(h)->menuPopup) postOne(h, message, wParam, lParam);
        return TRUE;
    }
    if (hwnd && !userWindow(hwnd)) return FALSE;
    return postOne(hwnd, message, wParam, lParam) ? TRUE : FALSE;
}

void PostQuitMessage(INT exitCode) {
    queue.quitPosted = true;
    queue.quitCode = (WPARAM)exitCode;
}

// A program's pump polls between every two slices of its work and nearly
// always finds nothing: the event it polls into is made once, and made
// afresh only after it carried one.
void userPollHost(void) {
    Host* host = hostCurrent();
    if (!host) return;
    static HostEvent event;
    for (int i = 0; i < kMaxEventsPerPoll && host->waitEvent(event, 0); i++) {
        userTakeHostEvent(event);
        event = HostEvent();
    }
    userApplyHostFocus();
}

static bool takeFrom(std::deque<MSG>& list, MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!matches(*it, hwnd, first, last)) continue;
        *msg = *it;
        if (remove & PM_REMOVE) list.erase(it);
        return true;
    }
    return false;
}

// Looked at on every PeekMessage, mostly finding nothing.
static inline bool take(std::deque<MSG>& list, MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    return !list.empty() && takeFrom(list, msg, hwnd, first, last, remove);
}

// Converts raw input one event at a time until a message matches.
static bool takeInput(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    for (;;) {
        if (take(queue.input, msg, hwnd, first, last, remove)) return true;
        if (!userHasRawInput()) return false;
        userConvertRawInput(queue.input);
    }
}

static bool takePaint(MSG* msg, HWND hwnd, UINT first, UINT last) {
    if (!userPaintMaybePending || !inRange(WM_PAINT, first, last)) return false;
    UserWindow* w = userNextPaintWindow(hwnd);
    if (!w) return false;
    *msg = makeMessage(w->hwnd, WM_PAINT, 0, 0);
    return true;
}

static bool takeQuit(MSG* msg, UINT first, UINT last, UINT remove) {
    if (!queue.quitPosted || !inRange(WM_QUIT, first, last)) return false;
    *msg = makeMessage(HWND(), WM_QUIT, queue.quitCode, 0);
    if (remove & PM_REMOVE) queue.quitPosted = false;
    return true;
}

// New input from the host, and the layer's own timers run.
static void pollSources(void) {
    userPollHost();
    userRunTimers();
}

// The first message the filter takes, from every source in turn.
static bool search(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove, bool withInput) {
    if (take(queue.posted, msg, hwnd, first, last, remove)) return true;
    if (withInput && takeInput(msg, hwnd, first, last, remove)) return true;
    if (takePaint(msg, hwnd, first, last)) return true;
    if (inRange(WM_TIMER, first, last) && userNextProgramTimer(msg, hwnd, remove & PM_REMOVE)) return true;
    return takeQuit(msg, first, last, remove);
}

static bool peekInternal(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove, bool withInput) {
    pollSources();
    return search(msg, hwnd, first, last, remove, withInput);
}

// What a program's pump between slices of its work nearly always finds:
// nothing at all, answered without the search through every source.
static bool nothingWaits(void) {
    return queue.posted.empty() && queue.input.empty() && !userHasRawInput() && !userPaintMaybePending &&
           !queue.quitPosted && !userHasProgramTimers();
}

static void noteRetrieved(const MSG* msg, UINT remove) {
    if (!(remove & PM_REMOVE)) return;
    queue.lastTime = msg->time;
    queue.lastPos = msg->pt;
}

bool userPeek(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!peekInternal(msg, hwnd, first, last, remove, true)) return false;
    noteRetrieved(msg, remove);
    return true;
}

// Settings the program wrote reach their file before it sleeps, so that
// another program started now reads them.
void userWait(void) {
    profileFlush();
    userPresentAll();
    Host* host = hostCurrent();
    if (!host) {
        fprintf(stderr, "w16: waiting for messages outside a session; quitting\n");
        PostQuitMessage(0);
        return;
    }
    HostEvent event;
    if (host->waitEvent(event, userTimerTimeout())) userTakeHostEvent(event);
}

bool userNextTrackEvent(HostEvent& event) {
    for (;;) {
        if (queue.quitPosted) return false;
        if (userPopRawInput(event)) {
            userNoteKeyState(event);
            userDropKeyText(event);
            return true;
        }
        MSG m;
        if (peekInternal(&m, HWND(), 0, 0, PM_REMOVE, false)) {
            if (m.message == WM_QUIT) {
                PostQuitMessage((INT)m.wParam);  // stays for the loop that owns it
                return false;
            }
            DispatchMessage(&m);
            continue;
        }
        if (!userHasRawInput()) userWait();
    }
}

void userPurgeQueue(HWND hwnd) {
    auto drop = [hwnd](std::deque<MSG>& q) {
        for (auto it = q.begin(); it != q.end();) it = it->hwnd == hwnd ? q.erase(it) : it + 1;
    };
    drop(queue.posted);
    drop(queue.input);
}

void userResetQueue(void) {
    queue = QueueState{};
}

// ---- The program's calls ------------------------------------------------------------

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    MSG local;
    if (!msg) msg = &local;
    for (;;) {
        if (userPeek(msg, hwnd, first, last, PM_REMOVE)) return msg->message != WM_QUIT;
        userWait();
    }
}

// What was drawn reaches the screen even in a pump that never waits.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    MSG local;
    if (!msg) msg = &local;
    pollSources();
    if (!nothingWaits() && search(msg, hwnd, first, last, remove, true)) {
        noteRetrieved(msg, remove);
        return TRUE;
    }
    userPresentIfDue();
    return FALSE;
}

BOOL WaitMessage(void) {
    MSG m;
    while (!userPeek(&m, HWND(), 0, 0, PM_NOREMOVE)) userWait();
    return TRUE;
}

DWORD GetMessageTime(void) {
    return queue.lastTime;
}

DWORD GetMessagePos(void) {
    return MAKELONG((WORD)queue.lastPos.x, (WORD)queue.lastPos.y);
}
