// Every failure path the program handles, reached through the platform's
// test faults: the message the user sees, what stays on screen, and what
// is left alive.
#include <sys/stat.h>
#include <unistd.h>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "viewer.h"

using namespace rel;

namespace {

// Converted with SJ like the other Japanese literals here, since it is compared byte for byte with
// the window text.
std::string untitled() {
    return SJ("Kelvaro - (無題)");
}

// Looks only at the top-level items, by position, and stops at the first grayed or disabled one.
// For an item that opens a popup, GetMenuState puts the popup's item count in the high byte, so
// the result has to be masked with the two flags and not compared whole. A bar with no items
// counts as enabled.
bool menuBarEnabled(HWND hwnd) {
    HMENU bar = GetMenu(hwnd);
    for (INT p = 0; p < GetMenuItemCount(bar); p++) {
        if (GetMenuState(bar, (UINT)p, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) return false;
    }
    return true;
}

// What a window left without a picture looks like: untitled, blank, its
// menus usable, nothing alive but the two blocks of window creation and
// an older picture's palette, which the next conversion replaces.
void expectEmptyWindow(const Live& before) {
    // Callers run this from a script step, while the main window still exists. After WinMain has
    // returned, the tests compare with `before` directly.
    EXPECT_EQ(w16auto::windowText(vs.hwndMain), untitled());
    EXPECT_FALSE(vs.pictureLoaded);
    EXPECT_FALSE(vs.converting);
    EXPECT_TRUE(clientIsBlank(vs.hwndMain));
    EXPECT_TRUE(menuBarEnabled(vs.hwndMain));
    // Starting from the present counts makes windows, menus, brushes and the other untouched
    // fields equal to themselves: the open window has raised some of them above `before`. Only the
    // three fields overwritten below are really checked here. The rest are checked once the
    // program has ended.
    Live expected = liveNow();
    expected.blocks = before.blocks + 2;
    expected.bitmaps = before.bitmaps;
    // The palette is allowed only while `vs.hPalette` still names it. A palette that stays alive
    // after the program has dropped its handle makes the count one too high and fails the
    // comparison.
    expected.palettes = before.palettes + (vs.hPalette ? 1 : 0);
    EXPECT_EQ(liveNow(), expected);
}

// ---- The faults themselves ------------------------------------------------------------------

// Exactly the calls asked for fail, a full disk takes what still fits, and a
// file that cannot be opened stays unopenable by every route.
TEST_F(Reliability, FaultsHitExactlyWhatTheyAreArmedFor) {
    // The arguments are the kind of call, the first call to fail and how many fail. With 2, 2 and
    // four allocations, the first succeeds, the second and third return null, and the fourth
    // succeeds again.
    W16FaultFailCalls(W16_FAULT_GLOBALALLOC, 2, 2);
    HGLOBAL blocks[4];
    for (HGLOBAL& block : blocks) block = GlobalAlloc(GMEM_MOVEABLE, 16);
    EXPECT_TRUE(blocks[0] && !blocks[1] && !blocks[2] && blocks[3]);
    // Failed calls are counted as well, so the count is 4 although only two blocks exist.
    // StartWithoutMemory relies on this to tell which allocation was the last one tried.
    EXPECT_EQ(W16FaultCalls(W16_FAULT_GLOBALALLOC), 4);
    for (HGLOBAL block : blocks) GlobalFree(block);

    std::string path = work + "/F.BIN";
    OFSTRUCT of;
    HFILE file = OpenFile(("C:" + path).c_str(), &of, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    // The room is counted in bytes from here on and used up across writes: 6 of 10 go to the first
    // write, the 4 left to the second, which is cut short without an error, and the third finds 0
    // and gets the error value. The file therefore ends at 10 bytes.
    W16FaultDiskFull(10);
    EXPECT_EQ(_lwrite(file, "123456", 6), 6u);
    EXPECT_EQ(_lwrite(file, "123456", 6), 4u) << "what still fits";
    EXPECT_EQ(_lwrite(file, "1", 1), HFILE_READ_ERROR) << "nothing fits";
    _lclose(file);
    EXPECT_EQ(readFile(path).size(), 10u);

    // The fault takes the host path, without the drive that the DOS calls below put before it.
    // Both OpenFile and _lopen have to map their argument back to this path for the fault to hit.
    W16FaultUnopenable(path.c_str());
    EXPECT_EQ(OpenFile(("C:" + path).c_str(), &of, OF_READ), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 5) << "access denied";
    EXPECT_EQ(_lopen(("C:" + path).c_str(), OF_READ), HFILE_ERROR);
    W16FaultsReset();
    // Opening the same file after the reset shows that the refusal came from the fault and that
    // the file itself was left usable.
    file = _lopen(("C:" + path).c_str(), OF_READ);
    EXPECT_NE(file, HFILE_ERROR);
    _lclose(file);
}

// ---- Window creation without memory -----------------------------------------------------

struct StartCase {
    // Used as the suffix of the test's name, so it must be unique within the suite and hold only
    // letters, digits and underscores, as GoogleTest demands. The same goes for the name in the
    // other case tables.
    const char* name;
    int failingAlloc;  // 1: the VramImage, 2: the brush block
    bool withPicture;
};

class StartWithoutMemory : public Reliability, public ::testing::WithParamInterface<StartCase> {};

// A failed window creation must end WinMain with 2 before it ever waits for input. That is why the
// script is empty: no step is needed to close anything.
TEST_P(StartWithoutMemory, ShowsBothMessagesAndEndsWithTwo) {
    const StartCase& c = GetParam();
    writeFile(work + "/PIC.SC5", screen5Picture());
    // Armed before WinMain starts, so the count begins with the program's first allocation.
    W16FaultFailCalls(W16_FAULT_GLOBALALLOC, c.failingAlloc, 1);
    EXPECT_EQ(runViewer(c.withPicture ? work + "/PIC.SC5" : "", {}), 2);
    std::vector<Box> shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    // The expected box has no owner because boxes() compares the owner with `vs.hwndMain`, which
    // is not set yet at this point. The next check therefore looks at the raw record instead.
    EXPECT_EQ(shown[0], outOfMemoryBox());
    EXPECT_TRUE(w16auto::messageBoxes()[0].owner) << "owned by the window being created";
    EXPECT_EQ(shown[1], noWindowBox());
    // The count stops at the failing call: for the brush block that is 2, one success and one
    // failure. A third allocation, such as the one for a picture's bits, would make it 3.
    EXPECT_EQ(W16FaultCalls(W16_FAULT_GLOBALALLOC), c.failingAlloc) << "nothing is loaded or converted";
    EXPECT_FALSE(fileExists(settingsPath())) << "the settings are not written back";
    // In the brush block cases the first allocation did succeed, so this also proves that the
    // failed creation gave that block back.
    EXPECT_EQ(liveNow(), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, StartWithoutMemory,
                         ::testing::Values(StartCase{"VramImage", 1, false}, StartCase{"BrushBlock", 2, false},
                                           StartCase{"VramImageWithPicture", 1, true},
                                           StartCase{"BrushBlockWithPicture", 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A conversion run that cannot start --------------------------------------------------

struct RunCase {
    const char* name;
    int kind;
    // A position among calls of this `kind` only. Calls of other kinds in between do not move it.
    int call;           // counted from the start, or from the size dialog's OK
    const char* mode;   // ModeOfConversion
    bool afterPicture;  // the failing run replaces a picture already shown
};

class ConversionWithoutMemory : public Reliability, public ::testing::WithParamInterface<RunCase> {};

// The size dialog asks for a new width; the run it starts meets the fault.
static std::vector<w16auto::Step> resizeWithFault(const RunCase& c) {
    // Returned as two steps because the dialog must be up before its field can be filled: the
    // first step opens it through the menu, the second runs when the program next waits. The case
    // is captured by value, so the step does not depend on the caller's reference.
    return {
        [] { menu('O', 'S'); },
        [c] {
            HWND dialog = dialogWithCaption(SJ("ビットマップの大きさ"));
            // A failed ASSERT inside a step leaves only that step. The script goes on, and the
            // checks in later steps still run.
            ASSERT_TRUE(dialog);
            SetFocus(GetDlgItem(dialog, IDC_WIDTH));
            retype("640");
            // Armed after the typing and just before Enter, so that nothing the menu, the dialog
            // or the edit field does is counted. Call 1 is then the first one made by accepting
            // the dialog.
            W16FaultFailCalls(c.kind, c.call, 1);
            w16auto::key(VK_RETURN);
        },
    };
}

// Runs the same check for two routes: a first conversion at start-up, with the fault armed before
// WinMain, and a second one after a resize, with the fault armed by the script. Both must end with
// one message, an empty but usable window and a normal exit when it is closed.
TEST_P(ConversionWithoutMemory, LeavesTheWindowEmpty) {
    const RunCase& c = GetParam();
    // Written before the run, because the mode has to be in place when the program starts. The
    // mode decides which conversion runs and so which calls the fault can meet.
    writeText(settingsPath(), std::string("[KELVARO]\nModeOfConversion=") + c.mode + "\n");
    writeFile(work + "/PIC.SC5", screen5Picture());
    std::vector<w16auto::Step> steps;
    if (c.afterPicture) {
        steps = resizeWithFault(c);
    } else {
        W16FaultFailCalls(c.kind, c.call, 1);
    }
    // Captures `this` rather than a copy of `before`, because runViewer fills `before` only after
    // this step has been built.
    steps.push_back([this] {
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0], conversionMemoryBox());
        expectEmptyWindow(before);
    });
    steps.push_back(closeMain());
    EXPECT_EQ(runViewer(work + "/PIC.SC5", steps), 0);
    EXPECT_FALSE(w16auto::scriptExhausted());
    // Stricter than the check in the step: the two blocks of window creation and a palette left
    // over must be gone as well once WinMain has returned.
    EXPECT_EQ(liveNow(), before);
}

// The bits are GlobalAlloc call 3 at start-up, since the VramImage and the brush block take calls
// 1 and 2. After a picture those two exist already and counting begins at the dialog's OK, so the
// same allocation is call 1.
INSTANTIATE_TEST_SUITE_P(Faults, ConversionWithoutMemory,
                         ::testing::Values(RunCase{"BitmapAtStart", W16_FAULT_CREATEDIBITMAP, 1, "0", false},
                                           RunCase{"BitsAtStart", W16_FAULT_GLOBALALLOC, 3, "0", false},
                                           RunCase{"PaletteAtStart", W16_FAULT_CREATEPALETTE, 1, "8", false},
                                           RunCase{"BitmapInSixteenColours", W16_FAULT_CREATEDIBITMAP, 1, "4", false},
                                           RunCase{"BitsInSixteenColours", W16_FAULT_GLOBALALLOC, 3, "4", false},
                                           RunCase{"BitmapAfterPicture", W16_FAULT_CREATEDIBITMAP, 1, "8", true},
                                           RunCase{"BitsAfterPicture", W16_FAULT_GLOBALALLOC, 1, "8", true},
                                           RunCase{"PaletteAfterPicture", W16_FAULT_CREATEPALETTE, 1, "8", true},
                                           RunCase{"BitsAfterPictureInSixteenColours", W16_FAULT_GLOBALALLOC, 1, "4",
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The BMP export ---------------------------------------------------------------------------

struct ExportCase {
    const char* name;
    bool targetExists;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It is called
    // with the file name already typed. The disk cases give the bytes that still fit: a whole file
    // takes 14 + 104 + 108,544 = 108,662, so the last-byte case, with 108,543 in the sum, stops
    // exactly one byte short.
    void (*arm)();
    // Makes the test take away write permission itself. The case arms no fault, as the refusal has
    // to come from the file's mode.
    bool readOnlyTarget;
};

class ExportFails : public Reliability, public ::testing::WithParamInterface<ExportCase> {};

// Seven bytes that no export could produce, so a target that was truncated, partly written or
// replaced is told apart from one left alone.
const Bytes kOldContents = {'o', 'l', 'd', ' ', 'B', 'M', 'P'};

// A failed export shows its message, leaves an older file as it was and no
// file of its own behind, and changes nothing else.
TEST_P(ExportFails, ShowsTheMessageAndKeepsTheOldFile) {
    // Sets up the target, drives the save dialog by keyboard, lets the export fail and then
    // compares the folder, the old contents and the live objects with their state before the run.
    const ExportCase& c = GetParam();
    writeFile(work + "/PIC.SC5", screen5Picture());
    std::string target = work + "/OUT.BMP";
    if (c.targetExists) writeFile(target, kOldContents);
    // Done after the write above, which needs the permission. The mode stays 0444 through the run,
    // and the reading at the end is still allowed.
    if (c.readOnlyTarget) chmod(target.c_str(), 0444);
    // Holds the picture and, where the case has one, the old target. Comparing the whole list
    // afterwards catches a half-written OUT.BMP as well as a temporary file under another name.
    std::vector<std::string> entriesBefore = folderNames(work);
    runViewer(work + "/PIC.SC5", {
                                     [] { w16auto::key(VK_F12); },
                                     [c] {
                                         ASSERT_TRUE(dialogWithCaption(SJ("BMPファイルの保存")));
                                         retype("OUT.BMP");
                                         // Armed only now so that loading the picture and opening
                                         // the dialog run without the fault and the export alone
                                         // meets it.
                                         c.arm();
                                         w16auto::key(VK_RETURN);
                                     },
                                     [&] {
                                         // Disarmed first, so that the rest of the session,
                                         // closing the window included, runs without the fault.
                                         W16FaultsReset();
                                         ASSERT_FALSE(boxes().empty());
                                         EXPECT_EQ(boxes().back(), bmpFailedBox());
                                         // An existing writable target may bring the overwrite
                                         // question before the failure, hence 2. With a new or a
                                         // read-only target the failure message must be the only
                                         // box. The check above takes the last box for the same
                                         // reason.
                                         EXPECT_LE(boxes().size(), c.targetExists && !c.readOnlyTarget ? 2u : 1u)
                                             << "at most the overwrite question before";
                                         EXPECT_TRUE(vs.pictureLoaded);
                                         EXPECT_EQ(w16auto::windowText(vs.hwndMain), SJ("Kelvaro - PIC.SC5"));
                                     },
                                     closeMain(),
                                 });
    EXPECT_EQ(folderNames(work), entriesBefore);
    if (c.targetExists) {
        EXPECT_EQ(readFile(target), kOldContents);
    }
    EXPECT_EQ(liveNow(), before);
}

// SCREEN 5 in 256-colour mode: a 14-byte header, 104 bytes of BITMAPINFO,
// then 108,544 bytes of pixel rows.
INSTANTIATE_TEST_SUITE_P(
    Faults, ExportFails,
    ::testing::Values(ExportCase{"DiskFullAtTheHeader", false, [] { W16FaultDiskFull(0); }, false},
                      ExportCase{"DiskFullInTheHeader", true, [] { W16FaultDiskFull(9); }, false},
                      ExportCase{"DiskFullInTheColours", true, [] { W16FaultDiskFull(14 + 50); }, false},
                      ExportCase{"DiskFullInThePixelRows", true, [] { W16FaultDiskFull(14 + 104 + 40000); }, false},
                      ExportCase{"DiskFullAtTheLastByte", true, [] { W16FaultDiskFull(14 + 104 + 108543); }, false},
                      ExportCase{"NewFileDiskFull", false, [] { W16FaultDiskFull(14 + 104 + 32768); }, false},
                      ExportCase{"CloseFails", true, [] { W16FaultFailCalls(W16_FAULT_LCLOSE, 1, -1); }, false},
                      ExportCase{"NewFileCloseFails", false, [] { W16FaultFailCalls(W16_FAULT_LCLOSE, 1, -1); }, false},
                      ExportCase{"SyncBeforeReplacingFails", true, [] { W16FaultFailCalls(W16_FAULT_FSYNC, 1, -1); },
                                 false},
                      ExportCase{"ReadOnlyTarget", true, [] {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Pictures that cannot be read -----------------------------------------------------------------

struct LoadCase {
    const char* name;
    // The bare file name, although the command line carries the full path: the message must leave
    // out the folders.
    const char* shownName;  // in the message
    // Makes the file (or not) in `work` and arms the fault; returns the
    // command line.
    std::string (*prepare)(const std::string& work);
};

class PictureNotFound : public Reliability, public ::testing::WithParamInterface<LoadCase> {};

// `prepare` runs before runViewer, so its fault is already armed when WinMain starts. The exit
// code must still be 0: a picture that cannot be read leaves the program running until the script
// closes it.
TEST_P(PictureNotFound, ShowsTheLoadersMessage) {
    const LoadCase& c = GetParam();
    std::string commandLine = c.prepare(work);
    EXPECT_EQ(runViewer(commandLine,
                        {
                            [&] {
                                ASSERT_EQ(boxes().size(), 1u);
                                EXPECT_EQ(boxes()[0], notFoundBox(c.shownName));
                                expectEmptyWindow(before);
                            },
                            closeMain(),
                        }),
              0);
    EXPECT_FALSE(w16auto::scriptExhausted());
    EXPECT_EQ(liveNow(), before);
}

// Returns the host path, which serves both as the command line and as the argument of
// W16FaultUnopenable.
std::string picture(const std::string& work) {
    writeFile(work + "/PIC.SC5", screen5Picture());
    return work + "/PIC.SC5";
}

// The cases range from no file at all to files that open but cannot be read, and they all must
// give the same message. In PathTooLong the folder name alone has 130 characters, more than the
// 128 bytes OFSTRUCT has for a path.
INSTANTIATE_TEST_SUITE_P(
    Faults, PictureNotFound,
    ::testing::Values(LoadCase{"Missing", "NONE.SC5", [](const std::string& w) { return w + "/NONE.SC5"; }},
                      LoadCase{"CannotBeOpened", "PIC.SC5",
                               [](const std::string& w) {
                                   std::string path = picture(w);
                                   W16FaultUnopenable(path.c_str());
                                   return path;
                               }},
                      LoadCase{"HeaderReadFails", "PIC.SC5",
                               [](const std::string& w) {
                                   // Arming before the file is written does no harm, since the
                                   // fault counts _lread calls and the first of those is the
                                   // loader's read of the header.
                                   W16FaultFailCalls(W16_FAULT_LREAD, 1, 1);
                                   return picture(w);
                               }},
                      LoadCase{"BodyReadFails", "PIC.SC5",
                               [](const std::string& w) {
                                   // The first read gets through, so the loader fails with the
                                   // header already taken in and must still end as if nothing had
                                   // been loaded.
                                   W16FaultFailCalls(W16_FAULT_LREAD, 2, 1);
                                   return picture(w);
                               }},
                      LoadCase{"Directory", "DIR.SC5",
                               [](const std::string& w) {
                                   // The name exists and looks like a picture's, so a test for
                                   // existence alone would let it through.
                                   mkdir((w + "/DIR.SC5").c_str(), 0755);
                                   return w + "/DIR.SC5";
                               }},
                      LoadCase{"Fifo", "PIPE.SC5",
                               [](const std::string& w) {
                                   // Nothing ever writes to this pipe. An ordinary blocking open
                                   // for reading would wait for a writer for ever, so the loader
                                   // has to turn it down without getting stuck.
                                   mkfifo((w + "/PIPE.SC5").c_str(), 0644);
                                   return w + "/PIPE.SC5";
                               }},
                      LoadCase{"PathTooLong", "X.SC5",
                               [](const std::string& w) { return w + "/" + std::string(130, 'A') + "/X.SC5"; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that is not a BSAVE dump asks first; declining is the only message.
TEST_F(Reliability, DecliningAForcedLoadLeavesTheWindowEmpty) {
    // Box answers stay at the IDOK set by restartSession. Forcing the load takes IDYES, which the
    // OddFile tests set.
    writeText(work + "/TEXT.SC5", "not a picture");
    runViewer(work + "/TEXT.SC5", {
                                      [this] {
                                          ASSERT_EQ(boxes().size(), 1u);
                                          // Checks the type only. MB_DEFBUTTON2 matters here: it
                                          // makes No the default, so that a careless Enter does
                                          // not force the load.
                                          EXPECT_EQ(boxes()[0].type,
                                                    (unsigned)(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
                                          expectEmptyWindow(before);
                                      },
                                      closeMain(),
                                  });
    EXPECT_EQ(liveNow(), before);
}

// A read error while another picture is shown takes that picture away too.
TEST_F(Reliability, AFailedOpenReleasesTheShownPicture) {
    writeFile(work + "/PIC.SC5", screen5Picture());
    writeFile(work + "/NEXT.SC8", screen8Picture());
    runViewer(work + "/PIC.SC5", {
                                     [] {
                                         // Without this the empty window at the end would prove
                                         // nothing, as it could have been empty from the start.
                                         ASSERT_TRUE(vs.pictureLoaded);
                                         w16auto::key(VK_F12, kCtrl);
                                     },
                                     [] {
                                         ASSERT_TRUE(dialogWithCaption(SJ("MSXの画像ファイルを開く")));
                                         // A bare name is enough, because runViewer makes `work`
                                         // the current directory.
                                         retype("NEXT.SC8");
                                         // The first picture has been read by now, so call 1 is
                                         // the first read of NEXT.SC8.
                                         W16FaultFailCalls(W16_FAULT_LREAD, 1, 1);
                                         w16auto::key(VK_RETURN);
                                     },
                                     [this] {
                                         ASSERT_FALSE(boxes().empty());
                                         EXPECT_EQ(boxes().back(), notFoundBox("NEXT.SC8"));
                                         // The palette of the first picture may survive here;
                                         // expectEmptyWindow allows for it through `vs.hPalette`.
                                         expectEmptyWindow(before);
                                     },
                                     closeMain(),
                                 });
    EXPECT_EQ(liveNow(), before);
}

// ---- Files whose length lies ---------------------------------------------------------------------

struct OddFileCase {
    const char* name;
    std::string (*prepare)(const std::string& work);  // returns the command line
};

class OddFile : public Reliability, public ::testing::WithParamInterface<OddFileCase> {};

// A length the file system cannot tell (a /proc file says 0) or that does not
// fit a LONG (2 GiB and more) must neither overrun the VramImage nor stop the
// viewer: the picture loads as far as it can be read, or not at all.
TEST_P(OddFile, LoadsOrNotButNeverOverruns) {
    std::string commandLine = GetParam().prepare(work);
    // Replaces the IDOK set in SetUp, which would decline the question. The next test's SetUp puts
    // IDOK back.
    w16auto::autoAnswerMessageBoxes(IDYES);  // force the load where it is asked
    EXPECT_EQ(runViewer(commandLine,
                        {
                            [this] {
                                // Accepts either outcome but ties the counts to it: with a picture
                                // loaded, three blocks and one bitmap more than before, without
                                // one just the two blocks of window creation. A load given up
                                // halfway that kept its bits or its bitmap fits neither.
                                Live expected = liveNow();
                                expected.blocks = before.blocks + 2 + (vs.pictureLoaded ? 1 : 0);
                                expected.bitmaps = before.bitmaps + (vs.pictureLoaded ? 1 : 0);
                                expected.palettes = before.palettes + (vs.hPalette ? 1 : 0);
                                EXPECT_EQ(liveNow(), expected);
                            },
                            closeMain(),
                        }),
              0);
    EXPECT_EQ(liveNow(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OddFile,
    ::testing::Values(OddFileCase{"ProcFile", [](const std::string&) { return std::string("/proc/self/status"); }},
                      OddFileCase{"TwoGigabytes",
                                  [](const std::string& w) {
                                      std::string path = w + "/HUGE.SC8";
                                      writeFile(path, screen8Picture());
                                      // Extends the file without writing data; the added part
                                      // reads as zeros. The cast comes first so that the sum is
                                      // made in 64 bits: 2,147,483,748 is 101 above the largest
                                      // LONG and turns negative if cut to 32 bits. EXPECT is used
                                      // because an ASSERT cannot stand in a function that returns
                                      // a value.
                                      EXPECT_EQ(truncate(path.c_str(), (off_t)0x80000000 + 100), 0);
                                      return path;
                                  }},
                      OddFileCase{"FourGigabytes",
                                  [](const std::string& w) {
                                      std::string path = w + "/HUGE.SC5";
                                      writeFile(path, screen5Picture());
                                      // The low 32 bits of this length are just 3, so code that
                                      // keeps only those would take a file of over 4 GiB for one
                                      // of three bytes.
                                      EXPECT_EQ(truncate(path.c_str(), (off_t)0x100000000 + 3), 0);
                                      return path;
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The clipboard in use elsewhere -------------------------------------------------------------

// A copy while another program holds the clipboard open puts nothing there,
// keeps what an earlier copy left, and deletes the bitmap it made.
TEST_F(Reliability, CopyWhileTheClipboardIsOpenElsewhere) {
    writeFile(work + "/PIC.SC5", screen5Picture());
    runViewer(work + "/PIC.SC5",
              {
                  [] { w16auto::drag(vs.hwndMain, 10, 10, 60, 40); },
                  [] { w16auto::key(VK_INSERT, kCtrl); },
                  [] {
                      // Confirms that the first copy arrived before a second area is selected. The
                      // areas differ in width on purpose, 60 - 10 = 50 against 120 - 20 = 100, so
                      // that the width shows later which copy the clipboard holds.
                      ASSERT_EQ(clipboardBitmaps(), 1);
                      w16auto::drag(vs.hwndMain, 20, 20, 120, 90);
                  },
                  [] {
                      // The test plays the other program: it opens the clipboard without a window
                      // and keeps it open past the end of this step, so the viewer's copy finds it
                      // taken.
                      ASSERT_TRUE(OpenClipboard(HWND()));
                      w16auto::key(VK_INSERT, kCtrl);
                  },
                  [this] {
                      // Must come first, since the clipboard has to be released before it can be
                      // opened again below to read the bitmap.
                      CloseClipboard();
                      EXPECT_EQ(clipboardBitmaps(), 1);
                      // Zeroed so that a failed GetObject leaves a width of 0 and the check on the
                      // width fails.
                      BITMAP kept = {};
                      ASSERT_TRUE(OpenClipboard(HWND()));
                      // The handle belongs to the clipboard, so it is only looked at, while the
                      // clipboard is open, and not deleted.
                      GetObject(HGDIOBJ(GetClipboardData(CF_BITMAP)), sizeof kept, &kept);
                      CloseClipboard();
                      EXPECT_EQ(kept.bmWidth, 50) << "the first copy's bitmap";
                      // The bitmap made for the refused copy would be a third one here.
                      EXPECT_EQ(liveNow().bitmaps, before.bitmaps + 1 + 1) << "the shown picture's and the clipboard's";
                      EXPECT_EQ(liveNow().palettes, before.palettes + (vs.hPalette ? 1 : 0) + clipboardPalettes());
                  },
                  closeMain(),
              });
    // What was copied outlives the program, so it has to be removed before the counts can match
    // those taken before the run.
    emptyClipboard();
    EXPECT_EQ(liveNow(), before);
}

}  // namespace
