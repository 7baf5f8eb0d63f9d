// The save-BMP dialog end to end: the proposed name, the default extension,
// refused names, the overwrite question and where the file goes.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "viewer.h"

using namespace dlgtest;
namespace fs = std::filesystem;

namespace {

const char* saveCaption() {
    return SJ("BMPファイルの保存");
}

class SaveDialog : public DialogTest {
protected:
    // The base class goes first because the picture path is built from `work`. The path is then
    // kept in `picture`, which the tests hand to runAndClose.
    void SetUp() override {
        DialogTest::SetUp();
        picture = work + "/PIC.SC5";
        writeScreen5(picture);
    }
    // Looks the window up by its caption on each call, so a step holds no handle from an earlier
    // step, and a null result tells a test that the dialog has gone.
    HWND dialog() { return dialogWindow(saveCaption()); }
    // Saves under `typed` with F12, the field retyped and Enter.
    std::vector<w16auto::Step> saveAs(const std::string& typed) {
        // F12 is a step of its own so that the dialog is up when the next step looks for it.
        // `typed` is captured by value because the steps run after saveAs has returned. An ASSERT
        // that fails in a step ends that lambda alone, here before any key reaches the wrong
        // window.
        return {
            [] { w16auto::key(VK_F12); },
            [this, typed] {
                ASSERT_TRUE(dialog());
                retype(typed.c_str());
                w16auto::key(VK_RETURN);
            },
        };
    }
    static bool isBmp(const std::string& path) {
        // The size test comes first to keep the two index reads in range. The three-byte "old"
        // files used below fail this check, so a true result there means the file was really
        // rewritten.
        std::vector<uint8_t> bytes = readFile(path);
        return bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M';
    }
    std::string picture;
};

TEST_F(SaveDialog, ProposesThePictureNameWithBmp) {
    // The contents don't matter here, just the names: the list must show OLD.BMP, spelled in lower
    // case, and leave out OTHER.TXT.
    writeFile(work + "/OLD.BMP", {1, 2, 3});
    writeFile(work + "/OTHER.TXT", {1});
    runAndClose(picture, {
                             [] { w16auto::key(VK_F12); },
                             [&] {
                                 ASSERT_TRUE(dialog());
                                 EXPECT_EQ(controlText(dialog(), IDC_FILENAME), "PIC.BMP");
                                 EXPECT_EQ(listItems(dialog(), IDC_FILENAME), std::vector<std::string>{"old.bmp"});
                                 w16auto::key(VK_ESCAPE);
                             },
                         });
}

// A picture name as long as a path allows still gets ".BMP" within the
// 128-byte name, its base cut at a character boundary where it must be.
struct ProposalCase {
    const char* name;
    // `picture` is put in place of the open picture's name, and `proposed` is the name the dialog
    // must make from it.
    std::string picture;
    std::string proposed;
};
PRINT_CASE_BY_NAME(ProposalCase)

std::string repeated(const std::string& piece, int times) {
    // The std::string constructor repeats a single char, which is not enough for a double-byte
    // character held as a two-byte piece.
    std::string text;
    for (int i = 0; i < times; i++) text += piece;
    return text;
}

class SaveDialogProposal : public SaveDialog, public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(SaveDialogProposal, FitsTheNameBuffer) {
    const ProposalCase& c = GetParam();
    std::string initial;
    runAndClose(picture, {
                             [&] {
                                 // The name is swapped in before F12 because the proposal is made
                                 // from it when the dialog opens; no file of that name has to
                                 // exist. lstrcpy checks no length, so a new case must fit the
                                 // field with its terminator. The longest here has 127 bytes.
                                 lstrcpy(vs.pictureName, c.picture.c_str());
                                 w16auto::key(VK_F12);
                             },
                             [&] {
                                 ASSERT_TRUE(dialog());
                                 // Copied while the dialog is still open, then compared after the
                                 // run has ended.
                                 initial = vs.saveInitialName;
                                 w16auto::key(VK_ESCAPE);
                             },
                         });
    EXPECT_EQ(initial, c.proposed);
    // 127 bytes and the terminator fill the 128-byte name exactly.
    EXPECT_LE(initial.size(), 127u);
}

// The base may have 123 bytes, since 123 + 4 for ".BMP" is 127. A base of 124 without a dot loses
// its last byte. Sixty-two double-byte characters also make 124 bytes, but a cut at 123 would
// split the last one, so 61 stay and the result has 122 + 4 = 126 bytes. In Shift-JIS the second
// byte of this character equals a backslash, so it must not be taken for a path separator either.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, SaveDialogProposal,
    ::testing::Values(ProposalCase{"ExtensionReplaced", std::string(123, 'N') + ".SC5", std::string(123, 'N') + ".BMP"},
                      ProposalCase{"NoDotCut", std::string(124, 'N'), std::string(123, 'N') + ".BMP"},
                      ProposalCase{"DoubleByteCutWhole", repeated(SJ("表"), 62), repeated(SJ("表"), 61) + ".BMP"}),
    caseName);

// The name typed and the file that ends up written.
struct TargetCase {
    const char* name;
    // Typed with the DOS backslash, while `written` uses the host's slash because the test opens
    // that file directly.
    const char* typed;
    const char* written;  // relative to the working directory
};
PRINT_CASE_BY_NAME(TargetCase)
class SaveDialogTarget : public SaveDialog, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SaveDialogTarget, WritesTheTarget) {
    const TargetCase& c = GetParam();
    // Both directories are made for every case, whether it uses them or not. The dot in DIR.X must
    // not pass for the extension of a name inside it.
    fs::create_directories(work + "/SUB");
    fs::create_directories(work + "/DIR.X");
    runAndClose(picture, saveAs(c.typed));
    EXPECT_TRUE(isBmp(work + "/" + c.written)) << c.written;
    // None of the targets exists beforehand, so neither the overwrite question nor an error may
    // appear.
    EXPECT_TRUE(w16auto::messageBoxes().empty());
}

// ".BMP" is added when the last path component has no dot after its first character. So ".X"
// becomes ".X.BMP", while ".X.DIB" has a second dot and stays as typed. An extension of the user's
// own changes the name but not the format: NEW.DIB must still begin with "BM".
INSTANTIATE_TEST_SUITE_P(Dialogs, SaveDialogTarget,
                         ::testing::Values(TargetCase{"Bare", "NEW", "NEW.BMP"},
                                           TargetCase{"OwnExtension", "NEW.DIB", "NEW.DIB"},
                                           TargetCase{"Subdirectory", "SUB\\NEW", "SUB/NEW.BMP"},
                                           TargetCase{"DotInDirectory", "DIR.X\\NEW", "DIR.X/NEW.BMP"},
                                           TargetCase{"LeadingDot", ".X", ".X.BMP"},
                                           TargetCase{"LeadingDotInSubdirectory", "SUB\\.X", "SUB/.X.BMP"},
                                           TargetCase{"LeadingDotAndExtension", ".X.DIB", ".X.DIB"}),
                         caseName);

TEST_F(SaveDialog, WildcardsBeepAndStay) {
    int beeps = 0;
    runAndClose(picture, {
                             [] { w16auto::key(VK_F12); },
                             [&] {
                                 // The count keeps running, so the test takes a starting value and
                                 // checks the difference. Each Enter is checked in the following
                                 // step, once the dialog has handled it.
                                 beeps = w16auto::beepCount();
                                 retype("*.BMP");
                                 w16auto::key(VK_RETURN);
                             },
                             [&] {
                                 EXPECT_EQ(w16auto::beepCount(), beeps + 1);
                                 retype("A?.BMP");
                                 w16auto::key(VK_RETURN);
                             },
                             [&] {
                                 // After two refusals the dialog must still be there, with nothing
                                 // saved or closed.
                                 ASSERT_TRUE(dialog());
                                 EXPECT_EQ(w16auto::beepCount(), beeps + 2);
                                 w16auto::key(VK_ESCAPE);
                             },
                         });
}

// A name that would no longer fit the 128-byte path with ".BMP" beeps; one
// byte shorter and it is saved.
TEST_F(SaveDialog, PathTooLongForTheExtensionBeeps) {
    // Each round adds nine bytes, so a shorter start ends between 100 and 108 bytes. That leaves
    // at least 18 bytes for the name, and the unsigned subtractions below cannot wrap.
    std::string deep = work;
    while (dosPath(deep).size() < 100) deep += "/DDDDDDDD";
    fs::create_directories(deep);
    work = deep;                                   // the dialog opens in the current directory
    size_t room = 127 - dosPath(deep).size() - 1;  // bytes left for the name
    // With a 100-byte directory, `room` is 26. The long name has 23 bytes, and 100 + 1 + 23 + 4 is
    // 128, which leaves no place for the terminator. The other has 22 bytes and comes to 127, the
    // longest that fits.
    std::string tooLong(room - 3, 'N'), fits(room - 4, 'F');
    int beeps = 0;
    runAndClose(picture, {
                             [] { w16auto::key(VK_F12); },
                             [&] {
                                 beeps = w16auto::beepCount();
                                 retype(tooLong.c_str());
                                 w16auto::key(VK_RETURN);
                             },
                             [&] {
                                 ASSERT_TRUE(dialog());
                                 EXPECT_EQ(w16auto::beepCount(), beeps + 1);
                                 retype(fits.c_str());
                                 w16auto::key(VK_RETURN);
                             },
                         });
    EXPECT_TRUE(isBmp(deep + "/" + fits + ".BMP"));
}

// Picking an existing file asks before it is overwritten; OK writes, Cancel
// writes nothing.
class SaveDialogOverwrite : public SaveDialog, public ::testing::WithParamInterface<int> {};

TEST_P(SaveDialogOverwrite, AsksFirst) {
    // Three bytes that are not a BMP signature, so the checks at the end can tell a rewritten file
    // from an untouched one.
    std::vector<uint8_t> old = {'o', 'l', 'd'};
    writeFile(work + "/OLD.BMP", old);
    // Set before the run because the question comes up inside it, with no step there to answer it.
    w16auto::autoAnswerMessageBoxes(GetParam());
    runAndClose(picture, {
                             [] { w16auto::key(VK_F12); },
                             [&] { clickListItem(dialog(), IDC_FILENAME, 0); },
                             [&] {
                                 // The click copies the list's lower-case spelling into the field.
                                 // Entry 0 is OLD.BMP, the one BMP file in the directory.
                                 EXPECT_EQ(controlText(dialog(), IDC_FILENAME), "old.bmp");
                                 w16auto::key(VK_RETURN);
                             },
                         });
    w16auto::autoAnswerMessageBoxes(0);
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    const w16auto::MessageBoxRecord& question = w16auto::messageBoxes()[0];
    // The name without its directory, as the platform's path spells it.
    std::string expected =
        std::string(SJ("ファイル ")) + "OLD.BMP" + SJ(" は既に存在します。上書きしてよろしいですか?");
    // Compared without regard to case, since the name was picked as "old.bmp" and the message may
    // spell it either way.
    EXPECT_EQ(lstrcmpi(question.text.c_str(), expected.c_str()), 0) << question.text;
    EXPECT_EQ(question.caption, "Kelvaro");
    EXPECT_EQ(question.type, (unsigned)(MB_OKCANCEL | MB_ICONEXCLAMATION | MB_SYSTEMMODAL));
    // The owner is the main window, not the save dialog.
    EXPECT_EQ(question.owner, vs.hwndMain);
    if (GetParam() == IDOK) {
        EXPECT_TRUE(isBmp(work + "/OLD.BMP"));
    } else {
        EXPECT_EQ(readFile(work + "/OLD.BMP"), old);
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, SaveDialogOverwrite, ::testing::Values(IDOK, IDCANCEL),
                         [](const auto& info) { return std::string(info.param == IDOK ? "Ok" : "Cancel"); });

// However long the name, the question shows all of it.
TEST_F(SaveDialog, LongNameIsWholeInTheQuestion) {
    // 74 bytes with the extension, far beyond an 8.3 name. The comparison at the end is exact, so
    // a shortened name would fail it.
    std::string name = std::string(70, 'Q') + ".BMP";
    writeFile(work + "/" + name, {'o', 'l', 'd'});
    w16auto::autoAnswerMessageBoxes(IDCANCEL);
    runAndClose(picture, saveAs(name));
    w16auto::autoAnswerMessageBoxes(0);
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    std::string expected = std::string(SJ("ファイル ")) + name + SJ(" は既に存在します。上書きしてよろしいですか?");
    EXPECT_EQ(w16auto::messageBoxes()[0].text, expected);
}

// A read-only file does not count as existing: no question, and the export
// fails with the main window's message, the file untouched.
TEST_F(SaveDialog, ReadOnlyTargetFailsWithoutQuestion) {
    std::vector<uint8_t> old = {'o', 'l', 'd'};
    writeFile(work + "/RO.BMP", old);
    chmod((work + "/RO.BMP").c_str(), 0444);
    // IDOK would also accept an overwrite question. The single box recorded, with the text checked
    // below, shows that the question was not asked.
    w16auto::autoAnswerMessageBoxes(IDOK);
    runAndClose(picture, saveAs("RO.BMP"));
    w16auto::autoAnswerMessageBoxes(0);
    ASSERT_EQ(w16auto::messageBoxes().size(), 1u);
    EXPECT_EQ(w16auto::messageBoxes()[0].text, SJ("BMPファイルを作成することができませんでした。"));
    EXPECT_EQ(w16auto::messageBoxes()[0].type, (unsigned)(MB_OK | MB_SYSTEMMODAL | MB_ICONEXCLAMATION));
    EXPECT_EQ(readFile(work + "/RO.BMP"), old);
    // Makes the file writable again so that the test leaves no read-only file behind.
    chmod((work + "/RO.BMP").c_str(), 0644);
}

// Moving into a directory shows the initial name again; saving there leaves
// HomeDirectory alone.
TEST_F(SaveDialog, MovingKeepsTheNameAndHomeDirectory) {
    fs::create_directories(work + "/SUB");
    // Written before the run so that the program starts with it. The last check expects the same
    // directory although the file was saved in SUB.
    writeSettings("HomeDirectory=" + dosPath(work) + "\n");
    runAndClose(picture, {
                             [] { w16auto::key(VK_F12); },
                             [&] { clickDirectoryEntry(dialog(), "[sub]", true); },
                             [&] {
                                 EXPECT_EQ(controlText(dialog(), IDC_FILENAME), "PIC.BMP");
                                 // The click left the focus in the directory list, so it is moved
                                 // to the name before Enter is pressed.
                                 SetFocus(control(dialog(), IDC_FILENAME));
                                 w16auto::key(VK_RETURN);
                             },
                         });
    EXPECT_TRUE(isBmp(work + "/SUB/PIC.BMP"));
    EXPECT_EQ(lstrcmpi(settingValue("HomeDirectory").c_str(), dosPath(work).c_str()), 0);
}

// The directory list is asked for every subdirectory, not only those that
// would match "*.BMP", on opening and after a move.
TEST_F(SaveDialog, DirectoryListAsksForEverySubdirectory) {
    fs::create_directories(work + "/SUB");
    runAndClose(picture, {
                             [] { w16auto::key(VK_F12); },
                             [&] { clickDirectoryEntry(dialog(), "[sub]", true); },
                             [] { w16auto::key(VK_ESCAPE); },
                         });
    // One search from opening the dialog and one from the move into SUB, in that order.
    EXPECT_EQ(directoryListSearchStrings(), (std::vector<std::string>{"*.*", "*.*"}));
}

TEST_F(SaveDialog, EmptyFieldDisablesOk) {
    runAndClose(picture, {
                             [] { w16auto::key(VK_F12); },
                             [&] { retype(""); },
                             [&] {
                                 // Checked one step after the field was emptied, when the dialog
                                 // has handled the change. A single typed character must be enough
                                 // to enable OK again.
                                 EXPECT_FALSE(enabled(dialog(), IDOK));
                                 w16auto::type("X");
                             },
                             [&] {
                                 EXPECT_TRUE(enabled(dialog(), IDOK));
                                 w16auto::key(VK_ESCAPE);
                             },
                         });
}

}  // namespace
