// What the headless host and the automation interface share: the host's
// windows in memory, the injected input, the script and the virtual clock.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "host/host.h"
#include "w16/automation.h"

struct HeadlessWindow {
    HostWindowDesc desc;
    std::string title;  // UTF-8
    bool shown = false;
    int state = HOST_STATE_NORMAL;
};

// The desktop a session starts with.
inline constexpr HostRect kHeadlessDesktop{0, 0, 1024, 768};

struct HeadlessState {
    std::map<uint32_t, HeadlessWindow> windows;
    uint32_t nextWindow = 1;
    std::deque<HostEvent> input;
    struct ScriptStep {
        w16auto::Step run;
        int holdMs;  // a step of w16auto::wait: time to let pass instead
    };
    std::deque<ScriptStep> steps;
    bool exhausted = false;
    int waitsAfterExhaustion = 0;
    uint32_t clock = 100000;  // virtual milliseconds
    int holdMs = 0;           // time to let pass while the program waits (w16auto::wait)
    unsigned mods = 0;        // modifier keys held by the script
    HostRect desktop = kHeadlessDesktop;
    int beeps = 0;
    HostCursor cursor;
    std::vector<uint8_t> clipboardPng, clipboardBmp;
    std::string clipboardText;
    int presents = 0;
};

HeadlessState& headlessState(void);
// Runs the next script step if there is one (the clock moves on first, as
// a user takes time between actions); false when none is left.
bool headlessRunStep(void);
// The program waits for input and none will come: reports it once, counts
// the failure and asks the program's loops to end.
void headlessExhausted(void);
