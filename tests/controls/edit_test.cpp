// Edit fields: EN_CHANGE sent and handled inside SetDlgItemInt, typing
// with double-byte characters kept whole, the byte limit, the clipboard
// and selection by keyboard and mouse.
#include <cstring>

#include "harness.h"

using namespace ctltest;

namespace {

// Drives one edit field of a modal test dialog with scripted input. Each test hands run() a list
// of steps; keys and mouse moves queued in one step are checked in the next, while messages sent
// directly are checked on the spot. The last step presses Escape, which the shared dialog
// procedure turns into EndDialog, so run() returns. Selections and limits count bytes, so a
// double-byte character takes two.
class Edit : public ControlsTest {
protected:
    HWND field() const { return item(ID_NAME); }
    // EM_GETSEL packs the start in the low word and the end in the high word, so results compare
    // directly with MAKELONG(start, end). Equal halves mean a bare caret.
    DWORD selection() const { return (DWORD)SendMessage(field(), EM_GETSEL, 0, 0); }
    // Copies the terminating zero too, since CF_TEXT readers stop at it. The block must be movable
    // and unlocked before it is handed over; after SetClipboardData it belongs to the clipboard
    // and must not be freed here.
    void setClipboard(const std::string& bytes) {
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (DWORD)bytes.size() + 1);
        char* p = (char*)GlobalLock(mem);
        memcpy(p, bytes.c_str(), bytes.size() + 1);
        GlobalUnlock(mem);
        ASSERT_TRUE(OpenClipboard(dialog));
        EmptyClipboard();
        SetClipboardData(CF_TEXT, mem);
        CloseClipboard();
    }
    std::string clipboard() {
        std::string out;
        if (!OpenClipboard(dialog)) return out;
        HGLOBAL mem = HGLOBAL(GetClipboardData(CF_TEXT));
        // No CF_TEXT on the clipboard gives a null handle; the lock is then skipped and the result
        // stays empty, but the clipboard is still closed below.
        if (const char* p = mem ? (const char*)GlobalLock(mem) : nullptr) {
            // The text is copied while the block is locked, because the clipboard owns the memory
            // and the pointer is no use after unlocking.
            out = p;
            GlobalUnlock(mem);
        }
        CloseClipboard();
        return out;
    }
};

// The dialog's change handler has run when SetDlgItemInt returns: EN_UPDATE
// and EN_CHANGE both arrive inside the call, even during WM_INITDIALOG.
TEST_F(Edit, SetDlgItemIntRunsTheChangeHandlerBeforeReturning) {
    std::vector<std::string> seen;
    bool inCall = false;
    // Returning false lets dialogProc go on to its own handling, without which Escape would not
    // end the dialog.
    handler = [&](HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND && wParam == ID_NAME && HIWORD(lParam) == EN_CHANGE)
            seen.push_back((inCall ? "in " : "after ") + std::to_string(GetDlgItemInt(d, ID_NAME, nullptr, FALSE)));
        return false;
    };
    // Runs from dialogProc during WM_INITDIALOG, before the first step. The flag is up only while
    // SetDlgItemInt runs, so a notification that came later would be logged as "after".
    init = [&](HWND d) {
        inCall = true;
        SetDlgItemInt(d, ID_NAME, 512, FALSE);
        inCall = false;
    };
    run(kAllControls, {[&] {
            EXPECT_EQ(seen, std::vector<std::string>{"in 512"});
            // Drops what was recorded while the dialog was being set up, including the pair caused
            // by init, so only the next two calls count.
            clearNotes();
            inCall = true;
            SetDlgItemInt(dialog, ID_NAME, 512, FALSE);  // the same text reports again
            SetDlgItemInt(dialog, ID_NAME, (UINT)-5, TRUE);
            inCall = false;
            expectNotes({command(ID_NAME, EN_UPDATE), command(ID_NAME, EN_CHANGE), command(ID_NAME, EN_UPDATE),
                         command(ID_NAME, EN_CHANGE)},
                        {ID_NAME});
            EXPECT_EQ(text(ID_NAME), "-5");
            // Text set by the program leaves the modify flag clear, whereas typing sets it, as the
            // next test checks.
            EXPECT_EQ(SendMessage(field(), EM_GETMODIFY, 0, 0), 0);
            w16auto::key(VK_ESCAPE);
        }});
    // The last entry is 0, not -5: the handler reads the field as unsigned, and "-5" does not
    // parse that way.
    EXPECT_EQ(seen, (std::vector<std::string>{"in 512", "in 512", "in 0"}));
}

// Tabbing in selects the whole text; typing replaces it, one report pair a key.
TEST_F(Edit, TypingReplacesTheSelectionAndReports) {
    run(kAllControls, {
                          [&] {
                              EXPECT_EQ(GetFocus(), field());
                              // The field starts with the seven bytes "Kelvaro", so 0 to 7 is the
                              // whole text.
                              EXPECT_EQ(selection(), MAKELONG(0, 7));
                              clearNotes();
                              w16auto::type("ab");
                          },
                          [&] {
                              EXPECT_EQ(text(ID_NAME), "ab");
                              expectNotes({command(ID_NAME, EN_UPDATE), command(ID_NAME, EN_CHANGE),
                                           command(ID_NAME, EN_UPDATE), command(ID_NAME, EN_CHANGE)},
                                          {ID_NAME});
                              EXPECT_EQ(SendMessage(field(), EM_GETMODIFY, 0, 0), 1);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// Double-byte characters go in and out whole, by keyboard and by caret moves.
TEST_F(Edit, DoubleByteCharactersStayWhole) {
    run(kAllControls, {
                          [&] { w16auto::type("日本x"); },
                          [&] {
                              // The text is five bytes, 2 + 2 + 1. Two presses of Left take the
                              // caret from 5 to 4, over "x", and then to 2, over a whole
                              // character.
                              EXPECT_EQ(text(ID_NAME), SJ("日本x"));
                              w16auto::key(VK_LEFT);
                              w16auto::key(VK_LEFT);
                          },
                          [&] {
                              EXPECT_EQ(selection(), MAKELONG(2, 2));  // between the two characters
                              // Backspace at offset 2 must remove both bytes of the first
                              // character, leaving the caret at 0 for the Shift+Right that
                              // follows.
                              w16auto::key(VK_BACK);
                          },
                          [&] {
                              EXPECT_EQ(text(ID_NAME), SJ("本x"));
                              w16auto::key(VK_RIGHT, kShift);
                          },
                          [&] {
                              EXPECT_EQ(selection(), MAKELONG(0, 2));
                              w16auto::key(VK_DELETE);
                          },
                          [&] {
                              EXPECT_EQ(text(ID_NAME), "x");
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// Typing past EM_LIMITTEXT beeps and reports EN_MAXTEXT; a double-byte
// character that would pass the limit is refused whole, never halved.
TEST_F(Edit, LimitInBytes) {
    init = [](HWND d) { SendDlgItemMessage(d, ID_NAME, EM_LIMITTEXT, 5, 0); };
    int beeps = 0;
    run(kAllControls, {
                          [&] {
                              beeps = w16auto::beepCount();
                              // "abcd" fills four of five bytes. The double-byte character would
                              // make six, so it is refused with the one beep expected; "e" still
                              // fits as the fifth byte.
                              w16auto::type("abcd日e");
                          },
                          [&] {
                              EXPECT_EQ(text(ID_NAME), "abcde");
                              EXPECT_EQ(w16auto::beepCount() - beeps, 1);
                              // The final note comes from the accepted "e", so EN_MAXTEXT has to
                              // be searched for among the earlier ones.
                              EXPECT_EQ(notesOf().back(), command(ID_NAME, EN_CHANGE));
                              bool maxText = false;
                              for (const Note& n : notes) maxText = maxText || n == command(ID_NAME, EN_MAXTEXT);
                              EXPECT_TRUE(maxText);
                              // The program's own WM_SETTEXT is not limited.
                              SetDlgItemText(dialog, ID_NAME, "longer than five");
                              EXPECT_EQ(text(ID_NAME), "longer than five");
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// Both strings hold raw CP932 bytes: what is put on the clipboard, and what the field must hold
// after pasting with a limit of eight bytes.
struct PasteCase {
    const char* name;
    std::string clipboard;
    std::string field;
};

class EditPaste : public Edit, public ::testing::WithParamInterface<PasteCase> {};

// Pasting keeps one line, drops control characters and lead bytes that
// have no trail byte, and cuts what passes the limit at a character.
TEST_P(EditPaste, KeepsWholeCharacters) {
    const PasteCase& c = GetParam();
    init = [](HWND d) { SendDlgItemMessage(d, ID_NAME, EM_LIMITTEXT, 8, 0); };
    run(kAllControls, {
                          [&] {
                              setClipboard(c.clipboard);
                              // The initial text is still selected, so the paste replaces it and
                              // the field holds nothing but the pasted bytes.
                              w16auto::key(VK_INSERT, kShift);
                          },
                          [&] {
                              EXPECT_EQ(text(ID_NAME), c.field);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// In LoneLeadBytes, 0x82 is followed by a space, which is no trail byte, so only 0x82 goes; the
// final 0x81 has nothing after it. CutAtTheLimit has 7 + 2 = 9 bytes against a limit of 8, so the
// whole last character is dropped, while 6 + 2 fits exactly. Literals are split after \x1B and
// \xFA where needed, because a hex escape would swallow a following hex digit such as "c".
const PasteCase pasteCases[] = {
    {"Plain", "abc", "abc"},
    {"FirstLineOnly", "one\r\ntwo", "one"},
    {"LoneLeadBytes", std::string("a\x82 b\x93\xFA\x81", 7), std::string("a b\x93\xFA", 5)},
    {"ControlCharacters",
     "a\tb\x1B"
     "c",
     "abc"},
    {"CutAtTheLimit", std::string("abcdefg\x93\xFA", 9), "abcdefg"},
    {"DoubleByteToTheLimit",
     std::string("abcdef\x93\xFA"
                 "x",
                 9),
     std::string("abcdef\x93\xFA", 8)},
};
// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Clipboard, EditPaste, ::testing::ValuesIn(pasteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Edit, CopyCutAndPasteKeys) {
    run(kAllControls, {
                          [&] { w16auto::key('C', kCtrl); },
                          [&] {
                              EXPECT_EQ(clipboard(), "Kelvaro");
                              // Home drops the full selection and puts the caret at 0; two
                              // Shift+Rights then select "Ke" for Shift+Delete to cut.
                              w16auto::key(VK_HOME);
                              w16auto::key(VK_RIGHT, kShift);
                              w16auto::key(VK_RIGHT, kShift);
                              w16auto::key(VK_DELETE, kShift);
                          },
                          [&] {
                              EXPECT_EQ(clipboard(), "Ke");
                              EXPECT_EQ(text(ID_NAME), "lvaro");
                              w16auto::key(VK_END);
                              w16auto::key('V', kCtrl);
                          },
                          [&] {
                              EXPECT_EQ(text(ID_NAME), "lvaroKe");
                              // Undo takes back only the latest change, the paste, so the earlier
                              // cut stays.
                              w16auto::key('Z', kCtrl);
                          },
                          [&] {
                              EXPECT_EQ(text(ID_NAME), "lvaro");
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// The mouse places the caret between characters and drags a selection.
TEST_F(Edit, MouseSelection) {
    run(kAllControls, {
                          [&] {
                              SetDlgItemText(dialog, ID_NAME, "abcdefgh");
                              RECT rc;
                              GetClientRect(field(), &rc);
                              int y = rc.bottom / 2;
                              // The sums assume a 4-pixel margin and 8-pixel characters: x = 22 is
                              // two pixels into the third cell, nearest the boundary at offset 2.
                              w16auto::click(field(), 4 + 2 * 8 + 2, y);  // just after "ab"
                          },
                          [&] {
                              EXPECT_EQ(selection(), MAKELONG(2, 2));
                              RECT rc;
                              GetClientRect(field(), &rc);
                              // Drags from x = 12 to x = 44, the boundaries after one and after
                              // five characters, hence the selection 1 to 5.
                              w16auto::drag(field(), 4 + 1 * 8, rc.bottom / 2, 4 + 5 * 8, rc.bottom / 2);
                          },
                          [&] {
                              EXPECT_EQ(selection(), MAKELONG(1, 5));
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

TEST_F(Edit, SelectionMessages) {
    run(kAllControls, {[&] {
            SetDlgItemText(dialog, ID_NAME, SJ("日本語"));
            // Character boundaries are at 0, 2, 4 and 6. The start, 1, falls back to 0, and the
            // end, 0xFFFF, is held to the length, 6.
            SendMessage(field(), EM_SETSEL, 0, MAKELPARAM(1, 0xFFFF));  // inside a character: snapped back
            EXPECT_EQ(selection(), MAKELONG(0, 6));
            SendMessage(field(), EM_SETSEL, 0, MAKELPARAM(4, 100));
            EXPECT_EQ(selection(), MAKELONG(4, 6));
            EXPECT_EQ(SendMessage(field(), WM_GETTEXTLENGTH, 0, 0), 6);
            // Four bytes leave room for three of text and the terminator. The second character
            // would need bytes three and four, so only the first is copied.
            char small[4];
            EXPECT_EQ(SendMessage(field(), WM_GETTEXT, sizeof small, (LPARAM)small), 2);  // not half a character
            EXPECT_STREQ(small, SJ("日"));
            w16auto::key(VK_ESCAPE);
        }});
}

// A huge text from the program is kept; the user can still edit it.
TEST_F(Edit, VeryLongText) {
    std::string huge(30000, 'x');
    run(kAllControls, {
                          [&] {
                              SetDlgItemText(dialog, ID_NAME, huge.c_str());
                              EXPECT_EQ(GetWindowTextLength(field()), 30000);
                              // Both positions lie beyond the 30000 bytes, so this puts the caret
                              // at the end rather than selecting anything, and Backspace removes
                              // one byte.
                              SendMessage(field(), EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0xFFFF));
                              w16auto::key(VK_END);
                              w16auto::key(VK_BACK);
                          },
                          [&] {
                              // Checks the length instead of calling text(), whose 256-byte buffer
                              // would cut the string.
                              EXPECT_EQ(GetWindowTextLength(field()), 29999);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

}  // namespace
