// Files dropped on the main window: the first one opens as if chosen in
// the open dialog, with the same checks, messages and conversion run; a
// drop during a run waits for the run to end.
#include <algorithm>
#include <filesystem>

#include "dialogs/kelvadlg.h"
#include "harness.h"
#include "w16/shellapi.h"

using namespace vt;
namespace fs = std::filesystem;

namespace {

using ViewerDrop = ViewerTest;

// What opening a file left behind.
struct Outcome {
    std::string title;
    BOOL loaded = 0;
    size_t conversionCalls = 0;
    std::vector<std::string> boxes;  // text and type of each message box
    int beeps = 0;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
    *out << "title \"" << o.title << "\", loaded " << o.loaded << ", " << o.conversionCalls << " calls, " << o.beeps
         << " beeps, boxes:";
    for (const std::string& box : o.boxes) *out << " [" << box << "]";
}

// Begins watching what opening a file does.
static int startWatching() {
    w16auto::clearMessageBoxes();
    conversionSpy().indices.clear();
    return w16auto::beepCount();
}

static Outcome outcome(int beepsBefore) {
    Outcome o;
    o.title = mainTitle();
    o.loaded = vs.pictureLoaded;
    o.conversionCalls = conversionSpy().indices.size();
    for (const w16auto::MessageBoxRecord& box : w16auto::messageBoxes())
        o.boxes.push_back(box.text + " / " + std::to_string(box.type));
    o.beeps = w16auto::beepCount() - beepsBefore;
    return o;
}

// During the run of the command line's picture the window is still being created.
static HWND mainWindow() {
    return w16auto::findWindow("KELVARO", nullptr);
}

static HWND openDialog() {
    return w16auto::findWindow(nullptr, SJ("MSXの画像ファイルを開く"));
}

struct FileCase {
    const char* name;
    const char* file;     // in the working directory
    const char* content;  // null: a picture; "/": a folder
    bool opens;
    size_t boxes;
    int beeps;
};
PRINT_CASE_BY_NAME(FileCase)

class ViewerDropFile : public ViewerTest, public ::testing::WithParamInterface<FileCase> {
protected:
    void makeFile(const FileCase& c) {
        if (!c.content) {
            writeScreen5(path(c.file));
        } else if (std::string(c.content) == "/") {
            fs::create_directories(path(c.file));
        } else {
            writeFile(path(c.file), Bytes(c.content, c.content + strlen(c.content)));
        }
    }
};

// The file dropped, then the same file typed into the open dialog: both
// roads end alike, message boxes (answered with their default) and beeps included.
TEST_P(ViewerDropFile, EndsAsTheOpenDialogDoes) {
    const FileCase& c = GetParam();
    makeFile(c);
    w16auto::autoAnswerMessageBoxes(IDOK);
    int beeps = 0;
    Outcome dropped, chosen;
    std::string recordPath;
    EXPECT_EQ(runViewer("", {[&] {
                                 beeps = startWatching();
                                 w16auto::dropFiles(vs.hwndMain, {path(c.file)}, 40, 30);
                             },
                             [&] {
                                 dropped = outcome(beeps);
                                 recordPath = vs.pictureOf.szPathName;
                                 w16auto::key(VK_F12, kCtrl);
                             },
                             [&] {
                                 ASSERT_TRUE(openDialog());
                                 beeps = startWatching();
                                 SetDlgItemText(openDialog(), IDC_FILENAME, dosPath(path(c.file)).c_str());
                                 w16auto::key(VK_RETURN);
                             },
                             [&] {
                                 chosen = outcome(beeps);
                                 if (openDialog()) w16auto::key(VK_ESCAPE);
                             },
                             closeMain()}),
              0);
    EXPECT_EQ(dropped, chosen);
    EXPECT_EQ(dropped.loaded, c.opens);
    EXPECT_EQ(dropped.boxes.size(), c.boxes);
    EXPECT_EQ(dropped.beeps, c.beeps);
    if (c.opens) {
        EXPECT_EQ(dropped.title, std::string("Kelvaro - ") + c.file);
        EXPECT_EQ(lstrcmpi(recordPath.c_str(), dosPath(path(c.file)).c_str()), 0) << recordPath;
    }
    EXPECT_EQ(W16LiveDrops(), 0);
}

const FileCase fileCases[] = {
    {"Picture", "PIC.SC5", nullptr, true, 0, 0},
    {"TextFile", "NOTES.TXT", "not a picture at all", false, 1, 0},  // the header question, answered No
    {"Folder", "PICS.SC5", "/", false, 0, 1},                        // no such file: a beep
};
INSTANTIATE_TEST_SUITE_P(Files, ViewerDropFile, ::testing::ValuesIn(fileCases), caseName);

// Of several files the first one opens; the others are not looked at.
TEST_F(ViewerDrop, FirstOfSeveralFilesOpens) {
    writeScreen5(path("FIRST.SC5"));
    writeScreen8(path("SECOND.SC8"));
    std::string title;
    EXPECT_EQ(runViewer("", {[&] {
                                 w16auto::dropFiles(vs.hwndMain, {path("FIRST.SC5"), path("SECOND.SC8")});
                             },
                             [&] { title = mainTitle(); }, closeMain()}),
              0);
    EXPECT_EQ(title, "Kelvaro - FIRST.SC5");
    EXPECT_TRUE(w16auto::messageBoxes().empty());
}

// The window under the open dialog takes no files: nothing opens beneath it.
TEST_F(ViewerDrop, NothingOpensUnderTheOpenDialog) {
    writeScreen5(path("PIC.SC5"));
    std::string title;
    EXPECT_EQ(runViewer("", {[&] { w16auto::key(VK_F12, kCtrl); },
                             [&] {
                                 ASSERT_TRUE(openDialog());
                                 w16auto::dropFiles(vs.hwndMain, {path("PIC.SC5")});
                             },
                             [&] { w16auto::key(VK_ESCAPE); }, [&] { title = mainTitle(); }, closeMain()}),
              0);
    EXPECT_EQ(title, std::string(SJ("Kelvaro - (無題)")));
    EXPECT_TRUE(conversionSpy().indices.empty());
    EXPECT_EQ(W16LiveDrops(), 0);
}

// A drop during a run waits: the run ends whole, then the dropped picture
// opens with a run of its own.
TEST_F(ViewerDrop, DropDuringARunOpensAfterIt) {
    writeScreen5(path("PIC.SC5"));
    writeScreen5(path("NEXT.SC5"));
    bool dropped = false;
    conversionSpy().onCall = [&](UINT index) {
        if (index == 10 && !dropped) {
            dropped = true;
            w16auto::dropFiles(mainWindow(), {path("NEXT.SC5")});
        }
    };
    std::string title;
    EXPECT_EQ(runOn("PIC.SC5", {[&] { title = mainTitle(); }, closeMain()}), 0);
    EXPECT_EQ(title, "Kelvaro - NEXT.SC5");
    const std::vector<UINT>& calls = conversionSpy().indices;
    auto second = std::find(calls.begin() + 1, calls.end(), 0u);
    ASSERT_NE(second, calls.end()) << "the dropped picture had no run";
    size_t firstRun = (size_t)(second - calls.begin());
    EXPECT_EQ(calls[firstRun - 1], firstRun - 1) << "the first run did not end whole";
    EXPECT_EQ(calls.size(), 2 * firstRun);
    std::vector<std::string> captions = conversionSpy().progressCaptions();
    ASSERT_FALSE(captions.empty());
    EXPECT_NE(captions.back().find("NEXT.SC5"), std::string::npos) << captions.back();
    EXPECT_EQ(W16LiveDrops(), 0);
}

// A close during the run wins: the kept drop is let go, nothing leaks.
TEST_F(ViewerDrop, CloseDuringARunLetsAKeptDropGo) {
    writeScreen5(path("PIC.SC5"));
    writeScreen5(path("NEXT.SC5"));
    conversionSpy().onCall = [&](UINT index) {
        if (index == 10) {
            w16auto::dropFiles(mainWindow(), {path("NEXT.SC5")});
        }
        if (index == 20) {
            PostMessage(mainWindow(), WM_CLOSE, 0, 0);
        }
    };
    EXPECT_EQ(runOn("PIC.SC5", {}), 0);
    EXPECT_EQ(conversionSpy().indices.size(), 21u);
    EXPECT_EQ(W16LiveDrops(), 0);
}

}  // namespace
