// Leak accounting over whole sessions: after every step of a session that
// opens, converts twice, resizes, edits the palette, copies, saves and
// closes, the platform's tables hold exactly what the program keeps by
// design; after the program ends, only what it gave the clipboard; after
// the session ends, nothing. The same session with each platform call
// failing in turn ends cleanly and leaks nothing either.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "viewer.h"
#include "w16/session.h"

using namespace rel;

namespace {

// What the program holds while it runs: the VramImage and the brush block,
// the shown picture's bitmap, bits and palette, and the main window; the
// clipboard's objects are the clipboard's.
Live byDesign(const Live& before, const Live& running) {
    Live expected = before;
    expected.blocks += 2 + (vs.pictureLoaded ? 1 : 0);
    expected.bitmaps += (vs.pictureLoaded ? 1 : 0) + clipboardBitmaps();
    expected.palettes += (vs.hPalette ? 1 : 0) + clipboardPalettes();
    expected.windows = running.windows;
    expected.menus = running.menus;
    return expected;
}

// A whole session as a script. With `strict` every step checks what it
// did; without, a step whose dialog did not open does nothing, so that a
// session meeting a fault still runs to its end.
struct Session {
    bool strict;
    const Live* before;
    int otherMode;  // the forced mode the environment dialog switches to
    Live running;

    void check(const char* where) {
        if (!strict) return;
        SCOPED_TRACE(where);
        EXPECT_TRUE(vs.pictureLoaded);
        EXPECT_EQ(liveNow(), byDesign(*before, running));
    }

    static HWND dialog(const char* caption) { return dialogWithCaption(caption); }

    std::vector<w16auto::Step> steps(const std::string& work) {
        return {
            [this] {
                running = liveNow();
                running.windows = before->windows + 1;
                check("opened");
                menu('O', 'S');
            },
            [] {
                if (HWND d = dialog(SJ("ビットマップの大きさ"))) {
                    SetFocus(GetDlgItem(d, IDC_WIDTH));
                    retype("640");
                    w16auto::key(VK_RETURN);
                }
            },
            [this] {
                if (strict) {
                    EXPECT_EQ(vs.bmiShown.bmiHeader.biWidth, 640);
                }
                check("converted at a new size");
                menu('O', 'E');
            },
            [this] {
                if (HWND d = dialog(SJ("動作環境の設定"))) {
                    clickControl(d, otherMode == 4 ? IDC_MODE16 : IDC_MODE256);
                    w16auto::key(VK_RETURN);
                }
            },
            [this] {
                if (strict) {
                    EXPECT_EQ(vs.convMode, otherMode);
                }
                check("converted in the other mode");
                w16auto::resizeWindow(vs.hwndMain, 400, 300);
            },
            [this] {
                check("resized");
                menu('O', 'P');
            },
            [] {
                if (HWND d = dialog(SJ("パレットの変更"))) {
                    clickControl(d, IDC_STANDARD);
                    clickControl(d, IDOK);
                }
            },
            [this] {
                if (strict) {
                    EXPECT_TRUE(std::equal(vs.palette, vs.palette + 16, defaultPalette));
                }
                check("palette edited");
                w16auto::drag(vs.hwndMain, 10, 10, 120, 80);
            },
            [] { w16auto::key(VK_INSERT, kCtrl); },
            [this] {
                if (strict) {
                    EXPECT_EQ(clipboardBitmaps(), 1);
                    EXPECT_EQ(clipboardPalettes(), otherMode == 8 ? 1 : 0);
                }
                check("copied");
                w16auto::key(VK_F12);
            },
            [] {
                if (dialog(SJ("BMPファイルの保存"))) {
                    retype("OUT.BMP");
                    w16auto::key(VK_RETURN);
                }
            },
            [this, work] {
                if (strict) {
                    EXPECT_TRUE(fileExists(work + "/OUT.BMP"));
                }
                check("saved");
            },
            closeMain(),
        };
    }
};

struct ModeCase {
    const char* name;
    const char* startMode;
    int otherMode;
};

// Sessions on a SCREEN 5 picture, starting in the given mode.
class Sessions : public Reliability {
protected:
    void prepare(const char* mode) {
        writeText(settingsPath(), std::string("[KELVARO]\nModeOfConversion=") + mode + "\n");
        writeFile(work + "/PIC.SC5", screen5Picture());
    }

    // One session from 16 to 256 colours with the given fault armed; it must
    // end with no window, nothing alive but the clipboard's objects, and no
    // stray file.
    void runFailing(const std::function<void()>& arm, const std::string& what) {
        SCOPED_TRACE(what);
        restartSession();
        std::remove((work + "/OUT.BMP").c_str());
        prepare("4");
        arm();
        Session session{false, &before, 8, {}};
        int exitCode = runViewer(work + "/PIC.SC5", session.steps(work));
        W16FaultsReset();
        EXPECT_TRUE(exitCode == 0 || exitCode == 2) << exitCode;
        emptyClipboard();
        EXPECT_EQ(liveNow(), before);
        std::vector<std::string> files = folderNames(work);
        files.erase(std::remove(files.begin(), files.end(), "OUT.BMP"), files.end());
        EXPECT_EQ(files, std::vector<std::string>{"PIC.SC5"});
    }

    // The calls of `kind` the same session makes without faults.
    int callsInASession(int kind) {
        prepare("4");
        W16FaultFailCalls(kind, 0, 0);
        Session session{false, &before, 8, {}};
        runViewer(work + "/PIC.SC5", session.steps(work));
        int calls = W16FaultCalls(kind);
        W16FaultsReset();
        return calls;
    }
};

class WholeSession : public Sessions, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WholeSession, LeavesWhatItKeepsByDesign) {
    const ModeCase& c = GetParam();
    prepare(c.startMode);
    Session session{true, &before, c.otherMode, {}};
    EXPECT_EQ(runViewer(work + "/PIC.SC5", session.steps(work)), 0);
    EXPECT_FALSE(w16auto::scriptExhausted());
    EXPECT_EQ(boxes().size(), 0u) << "no message along the way";

    Live clipboards = before;
    clipboards.bitmaps += 1;
    clipboards.palettes += c.otherMode == 8 ? 1 : 0;
    EXPECT_EQ(liveNow(), clipboards) << "after the end only the clipboard's objects are left";
    emptyClipboard();
    EXPECT_EQ(liveNow(), before);

    W16EndSession();
    EXPECT_EQ(liveNow(), Live()) << "the session's end leaves nothing";
}

INSTANTIATE_TEST_SUITE_P(Leaks, WholeSession,
                         ::testing::Values(ModeCase{"From256To16Colours", "8", 4},
                                           ModeCase{"From16To256Colours", "4", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Each call failing in turn ---------------------------------------------------------------

struct SweepCase {
    const char* name;
    int kind;
};

class EveryFailure : public Sessions, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(EveryFailure, EndsCleanly) {
    const SweepCase& c = GetParam();
    int calls = callsInASession(c.kind);
    ASSERT_GT(calls, 0);
    RecordProperty("calls", calls);
    for (int n = 1; n <= calls; n++) {
        runFailing([&] { W16FaultFailCalls(c.kind, n, 1); },
                   "call " + std::to_string(n) + " of " + std::to_string(calls));
    }
}

INSTANTIATE_TEST_SUITE_P(Leaks, EveryFailure,
                         ::testing::Values(SweepCase{"GlobalAlloc", W16_FAULT_GLOBALALLOC},
                                           SweepCase{"CreateDIBitmap", W16_FAULT_CREATEDIBITMAP},
                                           SweepCase{"CreateBitmap", W16_FAULT_CREATEBITMAP},
                                           SweepCase{"CreatePalette", W16_FAULT_CREATEPALETTE},
                                           SweepCase{"FileRead", W16_FAULT_LREAD},
                                           SweepCase{"FileClose", W16_FAULT_LCLOSE}),
                         [](const auto& info) { return std::string(info.param.name); });

// A disk that fills up anywhere in the session's writes: the BMP file and
// the settings written at the end.
TEST_F(Sessions, DiskFullAnywhereEndsCleanly) {
    for (uint64_t room :
         {0ull, 1ull, 13ull, 14ull, 118ull, 5000ull, 32768ull, 70000ull, 108661ull, 108662ull, 108700ull, 108760ull}) {
        runFailing([room] { W16FaultDiskFull(room); }, "room for " + std::to_string(room) + " bytes");
    }
}

}  // namespace
