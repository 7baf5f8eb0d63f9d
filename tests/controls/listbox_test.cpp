// List boxes: sorting, bad indices, finding, the mouse (LBN_SELCHANGE at
// button-up, LBN_DBLCLK), the keyboard and scrolling.
#include "harness.h"

using namespace ctltest;

namespace {

// Drives the dialog's list box with list messages, mouse input and keys, and checks the resulting
// items, selection, scroll position and reports to the dialog. The tests run the all-controls
// dialog modally and do their work in step lambdas, whose last act is to press Esc so that run can
// return. Results of direct messages are checked in the same step, but what a mouse action or key
// caused is checked at the start of the step after it. The notes pile up in the fixture between
// steps, so a test clears them before the action it wants to judge.
class ListBox : public ControlsTest {
protected:
    HWND list() const { return item(ID_LIST); }
    // The list is looked up again at each call, so this works only while the dialog is up, that
    // is, inside a step or a handler.
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return SendMessage(list(), message, wParam, lParam);
    }
    // The items end up in the list's sorted order, not the order given here, so the indices used
    // later count from the sorted list.
    void add(std::initializer_list<const char*> texts) const {
        for (const char* t : texts) send(LB_ADDSTRING, 0, (LPARAM)t);
    }
    // The point in the middle of item `index` as the list shows it now.
    POINT itemPoint(int index) const {
        // The rectangle is in client coordinates and depends on the scroll position, so the point
        // is asked for just before each mouse call.
        RECT r{};
        send(LB_GETITEMRECT, (WPARAM)index, (LPARAM)&r);
        return POINT{(INT)((r.left + r.right) / 2), (INT)((r.top + r.bottom) / 2)};
    }
};

// Sorted without regard to case; double-byte characters sort by code and
// their trail bytes are never folded like letters.
TEST_F(ListBox, SortedAdds) {
    run(kAllControls, {[&] {
            // B2 comes before banana because the digit 2 has a lower code than the letter a. The
            // last two strings are single double-byte characters whose trail bytes, 0x41 and 0x61,
            // are also the codes of A and a.
            add({"cherry", "Apple", "banana", SJ("日本"), SJ("あ"), "B2", "\x83\x61", "\x83\x41"});
            EXPECT_EQ(listItems(list()), (std::vector<std::string>{"Apple", "B2", "banana", "cherry", SJ("あ"),
                                                                   "\x83\x41", "\x83\x61", SJ("日本")}));
            // A search that folded trail bytes would stop at item 5, the character ending in 0x41;
            // the answer 6 shows that it does not.
            EXPECT_EQ(send(LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "\x83\x61"), 6);
            EXPECT_EQ(send(LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "APPLE"), 0);
            w16auto::key(VK_ESCAPE);
        }});
}

// One bad request: the name becomes the test's suffix, wParam is the index sent, and result is
// what the message must return.
struct IndexCase {
    const char* name;
    UINT message;
    int wParam;
    LRESULT result;
};

class ListBoxIndices : public ListBox, public ::testing::WithParamInterface<IndexCase> {};

// Messages naming an item that does not exist fail with LB_ERR and change
// nothing.
TEST_P(ListBoxIndices, FailCleanly) {
    const IndexCase& c = GetParam();
    run(kAllControls, {[&] {
            // The sorted list is one, three, two, so 0 to 2 are the valid indices.
            add({"one", "three", "two"});
            // A selection in the middle lets the later check notice both a lost selection and one
            // that moved.
            send(LB_SETCURSEL, 1);
            char buffer[64] = "untouched";
            RECT rect{};
            // Messages that read or write through lParam get a real pointer here, so that the
            // index is the only thing wrong with the call.
            LPARAM lParam = c.message == LB_GETTEXT        ? (LPARAM)buffer
                            : c.message == LB_GETITEMRECT  ? (LPARAM)&rect
                            : c.message == LB_INSERTSTRING ? (LPARAM) "new"
                                                           : 0;
            EXPECT_EQ(send(c.message, (WPARAM)c.wParam, lParam), c.result);
            EXPECT_STREQ(buffer, "untouched");
            EXPECT_EQ(send(LB_GETCOUNT), 3);
            EXPECT_EQ(send(LB_GETCURSEL), 1);
            w16auto::key(VK_ESCAPE);
        }});
}

// With three items, inserting at 3 would be a plain append, so the insert case uses 4. Inserting
// at -1 and selecting -1 are missing because they are valid requests, to append and to clear.
const IndexCase indexCases[] = {
    {"GetTextPastTheEnd", LB_GETTEXT, 3, LB_ERR},     {"GetTextNegative", LB_GETTEXT, -2, LB_ERR},
    {"GetTextLength", LB_GETTEXTLEN, 40, LB_ERR},     {"DeleteMissing", LB_DELETESTRING, 3, LB_ERR},
    {"DeleteNegative", LB_DELETESTRING, -1, LB_ERR},  {"SetCurSelPastTheEnd", LB_SETCURSEL, 7, LB_ERR},
    {"InsertPastTheEnd", LB_INSERTSTRING, 4, LB_ERR}, {"ItemDataMissing", LB_GETITEMDATA, 9, LB_ERR},
    {"ItemRectMissing", LB_GETITEMRECT, 9, LB_ERR},   {"TopIndexMissing", LB_SETTOPINDEX, 9, LB_ERR},
    {"GetSelMissing", LB_GETSEL, -3, LB_ERR},
};
// The names become parts of test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Bad, ListBoxIndices, ::testing::ValuesIn(indexCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListBox, InsertDeleteAndSelection) {
    run(kAllControls, {[&] {
            add({"b", "d"});
            EXPECT_EQ(send(LB_INSERTSTRING, (WPARAM)-1, (LPARAM) "a"), 2);  // -1 appends, unsorted
            EXPECT_EQ(send(LB_SETCURSEL, 1), 1);
            // The list goes from b, d, a to z, b, d, a, which moves the selected d from index 1 to
            // 2.
            EXPECT_EQ(send(LB_INSERTSTRING, 0, (LPARAM) "z"), 0);
            EXPECT_EQ(send(LB_GETCURSEL), 2);  // the selection follows its item
            // A delete returns the number of items left, here z, b, a. Removing the selected item
            // leaves nothing selected; the selection does not pass to a neighbour.
            EXPECT_EQ(send(LB_DELETESTRING, 2), 3);
            EXPECT_EQ(send(LB_GETCURSEL), LB_ERR);
            EXPECT_EQ(send(LB_SETCURSEL, 0), 0);
            EXPECT_EQ(send(LB_SETCURSEL, (WPARAM)-1), LB_ERR);  // clears, and says so as Windows does
            EXPECT_EQ(send(LB_GETCURSEL), LB_ERR);
            send(LB_SETITEMDATA, 1, 0x12345678);
            EXPECT_EQ(send(LB_GETITEMDATA, 1), 0x12345678);
            send(LB_RESETCONTENT);
            EXPECT_EQ(send(LB_GETCOUNT), 0);
            EXPECT_EQ(send(LB_GETCURSEL), LB_ERR);
            w16auto::key(VK_ESCAPE);
        }});
}

TEST_F(ListBox, FindAndSelectString) {
    run(kAllControls, {[&] {
            // Case is ignored in sorting, so Beta is item 1 and bravo item 2.
            add({"alpha", "Beta", "bravo", "charlie"});
            EXPECT_EQ(send(LB_FINDSTRING, (WPARAM)-1, (LPARAM) "b"), 1);
            EXPECT_EQ(send(LB_FINDSTRING, 1, (LPARAM) "B"), 2);  // starts after the item given
            EXPECT_EQ(send(LB_FINDSTRING, 2, (LPARAM) "b"), 1);  // and goes round
            // A start index past the end is no error: the search still covers the list and finds
            // charlie.
            EXPECT_EQ(send(LB_FINDSTRING, 99, (LPARAM) "ch"), 3);
            EXPECT_EQ(send(LB_FINDSTRING, (WPARAM)-1, (LPARAM) "delta"), LB_ERR);
            EXPECT_EQ(send(LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "CHA"), 3);
            EXPECT_EQ(send(LB_GETCURSEL), 3);
            // A failed search must leave the earlier selection, item 3, as it was.
            EXPECT_EQ(send(LB_SELECTSTRING, (WPARAM)-1, (LPARAM) "zulu"), LB_ERR);
            EXPECT_EQ(send(LB_GETCURSEL), 3);
            w16auto::key(VK_ESCAPE);
        }});
    expectNotes({}, {ID_LIST});  // the program's own changes are never reported
}

// The mouse selects at once but reports when the button comes up; a
// double click is one selection and one LBN_DBLCLK.
TEST_F(ListBox, MouseReportsAtButtonUp) {
    init = [](HWND d) {
        for (const char* s : {"one", "three", "two"}) SendDlgItemMessage(d, ID_LIST, LB_ADDSTRING, 0, (LPARAM)s);
    };
    run(kAllControls, {
                          [&] {
                              // Taking the focus can itself make the list report, so the notes are
                              // cleared after it and before the press.
                              SetFocus(list());
                              clearNotes();
                              POINT p = itemPoint(1);
                              w16auto::mouseDown(list(), p.x, p.y);
                          },
                          [&] {
                              // The press has already moved the selection, yet no report may have
                              // come before the button is released.
                              EXPECT_EQ(send(LB_GETCURSEL), 1);
                              expectNotes({}, {ID_LIST});
                              POINT p = itemPoint(1);
                              w16auto::mouseUp(list(), p.x, p.y);
                          },
                          [&] {
                              expectNotes({command(ID_LIST, LBN_SELCHANGE)}, {ID_LIST});
                              EXPECT_EQ(GetFocus(), list());
                              clearNotes();
                              POINT p = itemPoint(2);
                              w16auto::doubleClick(list(), p.x, p.y);
                          },
                          [&] {
                              // The first press moves the selection from 1 to 2; the second lands
                              // on the item already selected and so adds no further LBN_SELCHANGE.
                              expectNotes({command(ID_LIST, LBN_SELCHANGE), command(ID_LIST, LBN_DBLCLK)}, {ID_LIST});
                              EXPECT_EQ(send(LB_GETCURSEL), 2);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// A key and the index that must be selected after it.
struct KeyCase {
    int vk;  // 0: type `text` instead
    int selected;
    const char* text = nullptr;
};

// Each key that moves the selection reports it; a key that cannot move it
// reports nothing.
TEST_F(ListBox, KeyboardMoves) {
    // The two-digit numbers make the sorted order match the counting order: items 00 to 19 get
    // indices 0 to 19, and zebra is 20.
    init = [](HWND d) {
        for (int i = 0; i < 20; i++) {
            char t[16];
            wsprintf(t, "item %02d", i);
            SendDlgItemMessage(d, ID_LIST, LB_ADDSTRING, 0, (LPARAM)t);
        }
        SendDlgItemMessage(d, ID_LIST, LB_ADDSTRING, 0, (LPARAM) "zebra");
    };
    // The values follow one another from an empty selection. A page moves by 6 at this dialog's
    // list height, so resizing the list in the template changes the page results.
    static const KeyCase keys[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 20},  {VK_DOWN, 20}, {VK_HOME, 0},
                                   {VK_UP, 0},   {VK_NEXT, 6}, {VK_NEXT, 12}, {VK_PRIOR, 6}, {0, 20, "z"}};
    // One step a key: it checks what the key before did, then presses its own.
    std::vector<w16auto::Step> steps;
    // The expected total of reports is worked out while the steps are built, and grows only when a
    // key changes the selection. For these keys it runs 1, 2, 3, 3, 4, 4, 5, 6, 7, 8.
    int reports = 0, previous = -1;
    // There is one step more than there are keys: the last one checks the final key and presses
    // Esc.
    for (size_t i = 0; i <= std::size(keys); i++) {
        const KeyCase* before = i > 0 ? &keys[i - 1] : nullptr;
        if (before && before->selected != previous) reports++;
        if (before) previous = before->selected;
        // The values i, before and reports are copied, because the loop has finished by the time
        // the steps run and each step needs its own.
        steps.push_back([&, i, before, reports] {
            if (!before) {
                SetFocus(list());
                clearNotes();
            } else {
                SCOPED_TRACE(before->vk);
                EXPECT_EQ(send(LB_GETCURSEL), before->selected);
                // Without arguments notesOf counts notes of every kind from every control, so a
                // stray report from elsewhere fails the test too.
                EXPECT_EQ((int)notesOf().size(), reports);
            }
            if (i < std::size(keys) && keys[i].text)
                w16auto::type(keys[i].text);
            else
                w16auto::key(i < std::size(keys) ? keys[i].vk : VK_ESCAPE);
        });
    }
    run(kAllControls, steps);
}

// The list scrolls to show the item it selects, and its scroll bar
// follows; the bar goes when every item fits.
TEST_F(ListBox, ScrollingFollowsTheSelection) {
    run(kAllControls, {[&] {
            for (int i = 0; i < 30; i++) {
                char t[16];
                wsprintf(t, "%02d", i);
                send(LB_ADDSTRING, 0, (LPARAM)t);
            }
            send(LB_SETCURSEL, 25);
            int top = (int)send(LB_GETTOPINDEX);
            EXPECT_GT(top, 0);
            EXPECT_LE(top, 25);
            // The impossible starting values show that GetScrollRange really filled them in.
            INT min = -1, max = -1;
            GetScrollRange(list(), SB_VERT, &min, &max);
            EXPECT_EQ(min, 0);
            EXPECT_GT(max, 20);
            // The bar's position is the index of the top item, so its maximum is the last index
            // that can be at the top.
            EXPECT_EQ(GetScrollPos(list(), SB_VERT), top);
            SendMessage(list(), WM_VSCROLL, SB_TOP, 0);
            EXPECT_EQ(send(LB_GETTOPINDEX), 0);
            SendMessage(list(), WM_VSCROLL, SB_LINEDOWN, 0);
            EXPECT_EQ(send(LB_GETTOPINDEX), 1);
            // The position travels in the low word of lParam; 500 is far past the end and is held
            // to the maximum.
            SendMessage(list(), WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(500, 0));
            EXPECT_EQ(send(LB_GETTOPINDEX), max);
            send(LB_RESETCONTENT);
            GetScrollRange(list(), SB_VERT, &min, &max);
            EXPECT_EQ(max, 0);
            w16auto::key(VK_ESCAPE);
        }});
}

// Without LBS_NOTIFY the parent hears nothing.
TEST_F(ListBox, WithoutNotifyNothingIsReported) {
    // Declared outside the steps because the first creates the window and the second checks it.
    HWND quiet;
    run(kAllControls, {
                          [&] {
                              // The style leaves out LBS_NOTIFY, and the id 77 belongs to no other
                              // control of the dialog, so the notes can be filtered by it.
                              quiet = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 300, 250, 100, 60,
                                                   dialog, HMENU(77), instance, nullptr);
                              SendMessage(quiet, LB_ADDSTRING, 0, (LPARAM) "only");
                              clearNotes();
                              w16auto::click(quiet, 20, 8);
                          },
                          [&] {
                              // The item did get selected, so the silence checked next does not
                              // come from a click that missed.
                              EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
                              expectNotes({}, {77});
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

}  // namespace
