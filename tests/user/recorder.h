// The fixture of the window-system tests: a headless session, a window
// class whose procedure records the messages it gets, and a checker for
// expected message sequences.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "w16/automation.h"
#include "w16/resource.h"
#include "w16/session.h"
#include "w16/windows.h"

struct Recorded {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One expected message: `hwnd` 0 matches any window; `checkWParam` asks for
// wParam to be compared too.
struct Expected {
    UINT message;
    HWND hwnd = HWND();
    bool checkWParam = false;
    WPARAM wParam = 0;
};
inline Expected msg(UINT message) {
    return Expected{message};
}
inline Expected msg(UINT message, HWND hwnd) {
    return Expected{message, hwnd};
}
inline Expected msgW(UINT message, HWND hwnd, WPARAM wParam) {
    return Expected{message, hwnd, true, wParam};
}

const char* messageName(UINT message);

class UserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A window of the recording class ("REC"); `handler` sees every message
    // first and may answer it (returning true with *result set).
    HWND makeWindow(DWORD style, int x, int y, int width, int height, HWND parent = HWND(), WORD id = 0,
                    LPCSTR menuName = nullptr);
    void clearLog() { log.clear(); }
    // Messages of the log that are in `filter` (all when empty), in order.
    std::vector<Recorded> logged(const std::vector<UINT>& filter = {}) const;
    // Compares the filtered log with `expected` (only the messages named in
    // `expected` are looked at) and reports the whole sequence on a mismatch.
    void expectSequence(const std::vector<Expected>& expected, const char* what);
    int count(UINT message, HWND hwnd = HWND()) const;

    HINSTANCE instance;
    std::vector<Recorded> log;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> handler;
    static UserTest* current;
    static LRESULT recordProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The resources the tests load: a menu "TESTMENU" and accelerators "TESTACC".
extern const W16Resources testResources;
#define CMD_OPEN 101
#define CMD_SAVE 102
#define CMD_QUIT 103
#define CMD_COPY 201
#define CMD_HELP 301
