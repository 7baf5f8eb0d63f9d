// The open-picture dialog end to end: the home directory, file types,
// navigation, the name field's beeps and the chosen picture.
#include <algorithm>
#include <filesystem>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "viewer.h"

using namespace dlgtest;
namespace fs = std::filesystem;

namespace {

// Runs the viewer through the open-picture dialog and checks what it shows, loads and remembers.
// Each test prepares files and settings, then hands runAndClose a list of steps that send keys and
// clicks and read the controls. Input sent in one step is mostly checked in a later one, and
// results needed after the run are copied into locals that the steps capture by reference. The
// fixture's work directory, the viewer state vs and the settings file are shared by the steps and
// the checks after them. Settings must be written before runAndClose, because they decide where
// and with which file type the dialog opens.
const char* openCaption() {
    return SJ("MSXの画像ファイルを開く");
}

class OpenDialog : public DialogTest {
protected:
    // The window is looked up by caption on every call and no handle is kept, so a null result is
    // also how the tests see that the dialog has closed.
    HWND dialog() { return dialogWindow(openCaption()); }
    void openIt() { w16auto::key(VK_F12, kCtrl); }
    // The dialog shows a DOS path and the tests hold host paths, so the host path is converted
    // first. The comparison ignores case, as DOS names do.
    bool sameDir(const std::string& shown, const std::string& host) {
        return lstrcmpi(shown.c_str(), dosPath(host).c_str()) == 0;
    }
};

// Where the dialog opens and what HomeDirectory holds after a Cancel.
struct HomeCase {
    const char* name;
    const char* setting;  // "" for no key; "@SUB" for the SUB directory of the work directory
    // True expects the dialog in SUB, false in the work directory itself. False serves both for a
    // missing key and for a key that names a directory that does not exist.
    bool opensInSub;
};
PRINT_CASE_BY_NAME(HomeCase)
class OpenDialogHome : public OpenDialog, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(OpenDialogHome, OpensAndRemembers) {
    const HomeCase& c = GetParam();
    // SUB exists in every case, so only the setting decides whether the dialog opens there.
    fs::create_directories(work + "/SUB");
    std::string setting = c.setting;
    // The work directory belongs to the running fixture and is not known where the case table is
    // built, so the table holds a marker that is replaced here.
    if (setting == "@SUB") setting = dosPath(work + "/SUB");
    if (!setting.empty()) writeSettings("HomeDirectory=" + setting + "\n");
    std::string shown;
    runAndClose("", {
                        [&] { openIt(); },
                        [&] {
                            ASSERT_TRUE(dialog());
                            // Copied out because the dialog is gone by the time the checks after
                            // the run need it.
                            shown = controlText(dialog(), IDC_CURRENTDIR);
                            w16auto::key(VK_ESCAPE);
                        },
                    });
    std::string expected = c.opensInSub ? work + "/SUB" : work;
    EXPECT_TRUE(sameDir(shown, expected)) << shown;
    // The key must name the directory the dialog really opened in: for MissingDirectory the
    // useless C: path is replaced by the work directory, and for Missing the key is created.
    EXPECT_TRUE(lstrcmpi(settingValue("HomeDirectory").c_str(), dosPath(expected).c_str()) == 0)
        << settingValue("HomeDirectory");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OpenDialogHome,
                         ::testing::Values(HomeCase{"Missing", "", false}, HomeCase{"Present", "@SUB", true},
                                           HomeCase{"MissingDirectory", "C:\\NO\\SUCH\\DIRECTORY", false}),
                         caseName);

// A current directory too long to be read gives no home directory: the
// dialog opens where the program is, and nothing is written for the key.
TEST_F(OpenDialog, UnreadableCurrentDirectoryWritesNoHome) {
    // Each round adds 9 characters, a slash and a name of 8 that fits the DOS limit. A work path
    // of 30 characters would grow to 138 after 12 rounds and stop at 147 after 13, well past a
    // 128-byte buffer.
    std::string deep = work;
    while (dosPath(deep).size() < 140) deep += "/DDDDDDDD";
    fs::create_directories(deep);
    // The current directory belongs to the whole process, so it is saved here and put back after
    // the run. Otherwise later tests would start in the deep directory.
    const fs::path hostBefore = fs::current_path();
    bool unreadable = false;
    runAndClose("", {
                        [&] {
                            // The move is made in a step, when the viewer is already running, so
                            // that it starts normally and only the dialog meets the unreadable
                            // directory.
                            fs::current_path(deep);
                            W16ReloadDrives();  // the program now stands in the deep directory
                            char cwd[128];
                            // A path of 140 characters or more cannot fit these 128 bytes, so null
                            // is expected. The result is kept and checked after the run: without
                            // it the test could pass although the directory had been readable.
                            unreadable = dosGetCwd(cwd, sizeof cwd) == nullptr;
                            openIt();
                        },
                        [&] {
                            // EXPECT and not ASSERT: a failed ASSERT would leave the step before
                            // Escape is sent.
                            EXPECT_TRUE(dialog());
                            w16auto::key(VK_ESCAPE);
                        },
                    });
    fs::current_path(hostBefore);
    // The drives are read again after the host directory is restored, just as they were after it
    // was changed.
    W16ReloadDrives();
    EXPECT_TRUE(unreadable);
    // The settings file has to exist, so that the missing key below means the key was left out and
    // not that nothing was saved.
    EXPECT_TRUE(settingsExist());
    EXPECT_EQ(settingsText().find("HomeDirectory"), std::string::npos) << settingsText();
}

// HomeDirectory follows the directory the dialog stood in when it closed, even if no picture was
// chosen. The double click enters SUB and Escape then leaves from there.
TEST_F(OpenDialog, CancelAfterMovingStillMovesHome) {
    fs::create_directories(work + "/SUB");
    runAndClose("", {
                        [&] { openIt(); },
                        [&] { clickDirectoryEntry(dialog(), "[sub]", true); },
                        [&] {
                            EXPECT_TRUE(sameDir(controlText(dialog(), IDC_CURRENTDIR), work + "/SUB"));
                            w16auto::key(VK_ESCAPE);
                        },
                    });
    EXPECT_EQ(lstrcmpi(settingValue("HomeDirectory").c_str(), dosPath(work + "/SUB").c_str()), 0);
}

// In a deep directory the line shows the directory's end after "...", as a
// plain static of that text would; the control's text stays the whole path.
TEST_F(OpenDialog, DeepDirectoryShowsItsEnd) {
    // The last name alone has 26 letters, more than the line can show. Its last 18 letters run
    // from i to z and, with the three dots, fill the 21 characters.
    const std::string deep = work + "/ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    fs::create_directories(deep);
    writeSettings("HomeDirectory=" + dosPath(deep) + "\n");
    runAndClose("", {
                        [&] { openIt(); },
                        [&] {
                            HWND line = control(dialog(), IDC_CURRENTDIR);
                            EXPECT_TRUE(sameDir(text(line), deep)) << text(line);
                            // The reference static gets the line's exact size and goes into the
                            // bottom right corner of the dialog's client area, so both pictures
                            // can be compared pixel by pixel.
                            RECT rc, client;
                            GetClientRect(line, &rc);
                            GetClientRect(dialog(), &client);
                            // 84 dialog units hold 21 characters: the dots and the last 18.
                            HWND plain = CreateWindow(
                                "STATIC", "...ijklmnopqrstuvwxyz", WS_CHILD | WS_VISIBLE | SS_LEFT,
                                (INT)(client.right - rc.right), (INT)(client.bottom - rc.bottom), rc.right, rc.bottom,
                                dialog(), HMENU(999), HINSTANCE(GetWindowWord(dialog(), GWW_HINSTANCE)), nullptr);
                            // Painting would otherwise wait for the message loop, but the pixels
                            // are read in this same step.
                            UpdateWindow(plain);
                            int w = 0, h = 0, pw = 0, ph = 0;
                            std::vector<uint32_t> shown = w16auto::windowPixels(line, &w, &h);
                            std::vector<uint32_t> expected = w16auto::windowPixels(plain, &pw, &ph);
                            // Sizes are compared before pixels. The single truth value also keeps
                            // a failure from printing two whole pixel vectors.
                            EXPECT_TRUE(w == pw && h == ph && shown == expected);
                            DestroyWindow(plain);
                            w16auto::key(VK_ESCAPE);
                        },
                    });
}

// The number before the comma picks the file type. B.SC5 lies beside A.SR5 to show that the list
// really is filtered by the type's pattern.
TEST_F(OpenDialog, SearchTypeOneIsShownOnOpening) {
    writeScreen5(work + "/A.SR5");
    writeScreen5(work + "/B.SC5");
    writeSettings("SearchTypeOfFile=1,x\n");
    runAndClose("", {
                        [&] { openIt(); },
                        [&] {
                            EXPECT_EQ(controlText(dialog(), IDC_FILETYPE), SJ("グラフサウルス形式 (*.sr?)"));
                            EXPECT_EQ(controlText(dialog(), IDC_FILENAME), "*.SR?");
                            EXPECT_EQ(listItems(dialog(), IDC_FILENAME), std::vector<std::string>{"a.sr5"});
                            w16auto::key(VK_ESCAPE);
                        },
                    });
}

TEST_F(OpenDialog, AllFilesThenCancelKeepsTheType) {
    writeScreen5(work + "/A.SR5");
    writeScreen5(work + "/B.SC5");
    runAndClose("", {
                        [&] { openIt(); },
                        [&] {
                            w16auto::key('T', kAlt);  // "ファイルの種類(&T):" leads to the list
                            w16auto::key(VK_END);     // its last row: all files
                        },
                        [&] {
                            // The choice takes effect as soon as the row is selected, before any
                            // button is pressed. That is why Cancel in this step does not undo it.
                            EXPECT_EQ(vs.searchType, 3);
                            EXPECT_EQ(controlText(dialog(), IDC_FILENAME), "*.*");
                            EXPECT_EQ(listItems(dialog(), IDC_FILENAME), (std::vector<std::string>{"a.sr5", "b.sc5"}));
                            w16auto::key(VK_ESCAPE);
                        },
                        [&] {
                            EXPECT_EQ(vs.searchType, 3);
                            openIt();
                        },
                        [&] {
                            EXPECT_EQ(controlText(dialog(), IDC_FILETYPE), SJ("すべてのファイル (*.*)"));
                            w16auto::key(VK_ESCAPE);
                        },
                    });
    // Only the number and its comma are compared; the rest of the value is not this test's
    // concern.
    EXPECT_EQ(settingValue("SearchTypeOfFile").substr(0, 2), "3,");
}

// A typed name that OpenFile refuses beeps and keeps the dialog open.
TEST_F(OpenDialog, PatternTypedBeepsAndStays) {
    writeScreen5(work + "/B.SC5");
    int beeps = 0;
    std::vector<std::string> before;
    runAndClose("", {
                        [&] { openIt(); },
                        [&] {
                            before = listItems(dialog(), IDC_FILENAME);
                            // The beep count keeps running, so it is read just before the input
                            // and the check asks for exactly one more.
                            beeps = w16auto::beepCount();
                            retype("*.SC5");
                            w16auto::key(VK_RETURN);
                        },
                        [&] {
                            ASSERT_TRUE(dialog());
                            EXPECT_EQ(w16auto::beepCount(), beeps + 1);
                            EXPECT_EQ(controlText(dialog(), IDC_FILENAME), "*.SC5");
                            EXPECT_EQ(listItems(dialog(), IDC_FILENAME), before);
                            w16auto::key(VK_ESCAPE);
                        },
                    });
}

// A relative or full path opens that file; the current directory stays.
class OpenDialogPath : public OpenDialog, public ::testing::WithParamInterface<bool> {};

TEST_P(OpenDialogPath, TypedPathOpensTheFile) {
    fs::create_directories(work + "/PIC");
    writeScreen5(work + "/PIC/A.SC5");
    // Both forms name the same file: the relative one counts from the work directory, where the
    // dialog opens when no home is set.
    std::string typed = GetParam() ? dosPath(work + "/PIC/A.SC5") : "PIC\\A.SC5";
    runAndClose("", {
                        [&] { openIt(); },
                        [&] {
                            retype(typed.c_str());
                            w16auto::key(VK_RETURN);
                        },
                        [&] {
                            EXPECT_FALSE(dialog());
                            // pictureName holds the bare file name, while szPathName holds the
                            // full path, whichever form was typed.
                            EXPECT_STREQ(vs.pictureName, "A.SC5");
                            EXPECT_EQ(lstrcmpi(vs.pictureOf.szPathName, dosPath(work + "/PIC/A.SC5").c_str()), 0);
                            EXPECT_TRUE(vs.pictureLoaded);
                            EXPECT_EQ(text(vs.hwndMain), "Kelvaro - A.SC5");
                        },
                    });
    // The home stays the work directory and not PIC, since a typed path opens the file without
    // moving the dialog there.
    EXPECT_EQ(lstrcmpi(settingValue("HomeDirectory").c_str(), dosPath(work).c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, OpenDialogPath, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Full" : "Relative"); });

// One click selects a directory; OK then enters it whatever the field holds,
// and the field shows the pattern again.
TEST_F(OpenDialog, SelectedDirectoryWinsOverTypedName) {
    fs::create_directories(work + "/SUB");
    writeScreen5(work + "/B.SC5");
    runAndClose("", {
                        [&] { openIt(); },
                        [&] { clickDirectoryEntry(dialog(), "[sub]"); },
                        [&] {
                            // The click was made in the directory list, and retype names no
                            // control, so the focus has to be put on the name field first.
                            SetFocus(control(dialog(), IDC_FILENAME));
                            retype("B.SC5");
                            clickControl(dialog(), IDOK);
                        },
                        [&] {
                            ASSERT_TRUE(dialog());
                            EXPECT_TRUE(sameDir(controlText(dialog(), IDC_CURRENTDIR), work + "/SUB"));
                            EXPECT_EQ(controlText(dialog(), IDC_FILENAME), "*.SC?");
                            w16auto::key(VK_ESCAPE);
                        },
                    });
    // B.SC5 exists in the work directory, so a picture would have been loaded here if the typed
    // name had won.
    EXPECT_FALSE(vs.pictureLoaded);
}

// A directory name long enough that it and the pattern would overrun the
// 128-byte name buffer beeps instead of moving.
TEST_F(OpenDialog, DirectoryTooLongForThePatternBeeps) {
    // Counted out: 3 + 124 characters and the final zero make exactly 128 bytes, while 124 + 1 + 5
    // and the final zero make 131.
    std::string name(124, 'L');  // D:\ and the name fit 128 bytes; name\*.SC? does not
    fs::create_directories(driveDRoot() + "/" + name);
    int beeps = 0;
    writeSettings("HomeDirectory=D:\\\n");
    runAndClose("", {
                        [&] { openIt(); },
                        [&] {
                            beeps = w16auto::beepCount();
                            clickDirectoryEntry(dialog(), "[" + std::string(124, 'l') + "]", true);
                        },
                        [&] {
                            EXPECT_EQ(w16auto::beepCount(), beeps + 1);
                            EXPECT_EQ(lstrcmpi(controlText(dialog(), IDC_CURRENTDIR).c_str(), "D:\\"), 0);
                            w16auto::key(VK_ESCAPE);
                        },
                    });
    // The directory was made in the root of drive D: and not in the work directory, so the test
    // removes it itself.
    fs::remove_all(driveDRoot() + "/" + name);
}

// B.SC5 is the only file made for this test, so it stands at index 0 of the list.
TEST_F(OpenDialog, DoubleClickedFileIsOpened) {
    writeScreen5(work + "/B.SC5");
    runAndClose("", {
                        [&] { openIt(); },
                        [&] { clickListItem(dialog(), IDC_FILENAME, 0, true); },
                        [&] {
                            EXPECT_FALSE(dialog());
                            EXPECT_STREQ(vs.pictureName, "B.SC5");
                        },
                    });
}

// OK starts enabled because the field opens with the file pattern in it. Each change of the text
// is checked one step later, first emptied, then with a single letter.
TEST_F(OpenDialog, EmptyFieldDisablesOk) {
    runAndClose("", {
                        [&] { openIt(); },
                        [&] {
                            EXPECT_TRUE(enabled(dialog(), IDOK));
                            retype("");
                        },
                        [&] {
                            EXPECT_FALSE(enabled(dialog(), IDOK));
                            w16auto::type("A");
                        },
                        [&] {
                            EXPECT_TRUE(enabled(dialog(), IDOK));
                            w16auto::key(VK_ESCAPE);
                        },
                    });
}

// 表 is 0x95 0x5C in CP932: its second byte is not a backslash.
TEST_F(OpenDialog, TrailByteBackslashNameIsKeptWhole) {
    writeScreen5(work + "/表.SC5");
    runAndClose("", {
                        [&] { openIt(); },
                        [&] {
                            retype("表.SC5");
                            w16auto::key(VK_RETURN);
                        },
                        [&] {
                            EXPECT_FALSE(dialog());
                            // A search for the last backslash byte by byte would cut the name
                            // inside the character and leave only ".SC5".
                            EXPECT_STREQ(vs.pictureName, SJ("表.SC5"));
                            EXPECT_EQ(text(vs.hwndMain), std::string("Kelvaro - ") + SJ("表.SC5"));
                        },
                    });
}

// Each kind beyond the BSAVE dump opens from the dialog as from the command
// line, without the BSAVE question.
TEST_F(OpenDialog, EveryPictureKindOpens) {
    const std::vector<uint8_t> body(0x3800, 0x21);
    // A seven-byte BSAVE header: 0xFE, then start 0x0000, end 0x37FF and run address 0, low byte
    // first. From 0 to 0x37FF is 0x3800 bytes, the size of the body.
    std::vector<uint8_t> bsaveFile = {0xFE, 0, 0, 0xFF, 0x37, 0, 0};
    bsaveFile.insert(bsaveFile.end(), body.begin(), body.end());
    const std::vector<uint8_t> packed = {0xFD, 0, 0, 3, 0, 0, 0, 0x00, 0x00, 0x44};
    struct Kind {
        const char* name;
        std::vector<uint8_t> file;
        INT screenMode;
    };
    // Four of the files have the same bytes, so the extension decides the mode: 12 for .S12, 11
    // for .SCB, and 5 with a further bit set for .SC2 and for Q.SC5.
    const Kind kinds[] = {{"P.S12", bsaveFile, 12},
                          {"P.SRS", packed, 12},
                          {"P.SC2", bsaveFile, 5 | 0x100},
                          {"P.SCB", bsaveFile, 11},
                          {"Q.SC5", bsaveFile, 5 | 0x200}};
    for (const Kind& k : kinds) writeFile(work + "/" + k.name, k.file);
    // Q.S15 is never opened by name. It only stands beside Q.SC5, whose case expects 0x200 in the
    // mode.
    writeFile(work + "/Q.S15", bsaveFile);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // Each kind gets a whole run of its own. Starting from 0, which no case expects, makes a
        // run that never reaches the last step fail.
        INT mode = 0;
        runAndClose("", {
                            [&] { openIt(); },
                            [&] {
                                retype(k.name);
                                w16auto::key(VK_RETURN);
                            },
                            [&] {
                                EXPECT_FALSE(dialog());
                                EXPECT_TRUE(vs.pictureLoaded);
                                mode = vs.screenMode;
                            },
                        });
        EXPECT_EQ(mode, k.screenMode);
        EXPECT_TRUE(w16auto::messageBoxes().empty());
    }
}

// Moving to drive A: (removable) and opening a file there returns it; the
// program then goes back home, and HomeDirectory stays as it was.
TEST_F(OpenDialog, RemovableDriveLeavesHomeAsItWas) {
    writeScreen5(floppyDirectory() + "/F.SC5");
    // The home is written beforehand so that the check at the end can tell an untouched key from
    // one moved to A:.
    writeSettings("HomeDirectory=" + dosPath(work) + "\n");
    runAndClose("", {
                        [&] { openIt(); },
                        [&] { clickDirectoryEntry(dialog(), "[-a-]", true); },
                        [&] {
                            // Drives count from 1 here: A: is 1, and the 3 expected after the
                            // dialog closes is C:, the drive of the work directory.
                            EXPECT_EQ(dosGetDrive(), 1);
                            EXPECT_EQ(listItems(dialog(), IDC_FILENAME), std::vector<std::string>{"f.sc5"});
                            clickListItem(dialog(), IDC_FILENAME, 0, true);
                        },
                        [&] {
                            EXPECT_FALSE(dialog());
                            EXPECT_STREQ(vs.pictureName, "F.SC5");
                            // The picture's path must keep its drive letter, because the current
                            // drive is no longer A: once the dialog has closed.
                            EXPECT_EQ(lstrcmpi(vs.pictureOf.szPathName, "A:\\F.SC5"), 0) << vs.pictureOf.szPathName;
                            EXPECT_EQ(dosGetDrive(), 3);
                            // Starting empty, the buffer cannot match the work directory by chance
                            // if the call fills in nothing.
                            char cwd[128] = "";
                            dosGetCwd(cwd, sizeof cwd);
                            EXPECT_EQ(lstrcmpi(cwd, dosPath(work).c_str()), 0) << cwd;
                        },
                    });
    // Unlike the move to SUB followed by Cancel, the move to the removable drive must not become
    // the new home.
    EXPECT_EQ(lstrcmpi(settingValue("HomeDirectory").c_str(), dosPath(work).c_str()), 0);
}

}  // namespace
