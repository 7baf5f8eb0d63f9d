// Combo boxes: the simple one's CBN_EDITCHANGE for the user's own edits
// only, CB_LIMITTEXT and CB_SELECTSTRING; the drop-down list opened and
// chosen from by keyboard and by mouse, as a popup window of its own.
#include "harness.h"

using namespace ctltest;

namespace {

class ComboBox : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        init = [](HWND d) {
            for (const char* s : {"b.sc5", "a.sc5", "c.sc7"}) SendDlgItemMessage(d, ID_SIMPLE, CB_ADDSTRING, 0, (LPARAM)s);
            for (const char* s : {"Five", "Seven", "Eight", "Twelve"})
                SendDlgItemMessage(d, ID_DROPDOWN, CB_ADDSTRING, 0, (LPARAM)s);
        };
    }
    HWND simple() const { return item(ID_SIMPLE); }
    HWND dropdown() const { return item(ID_DROPDOWN); }
    // The simple combo box has two children, found by their fixed ids: 1001 is the field and 1000
    // the list.
    HWND simpleEdit() const { return GetDlgItem(simple(), 1001); }
    HWND simpleList() const { return GetDlgItem(simple(), 1000); }
    // Searched by class on each call, because the dropped list is a popup and not a child that
    // GetDlgItem could find from the combo box.
    static HWND droppedList() { return w16auto::findWindow("COMBOLBOX", nullptr); }
    LRESULT dropSel() const { return SendMessage(dropdown(), CB_GETCURSEL, 0, 0); }
    std::vector<Note> simpleNotes() const {
        std::vector<Note> out;
        // Focus notes are dropped, so tests that move the focus can compare the whole remaining
        // sequence.
        for (const Note& n : notesOf({WM_COMMAND}))
            if (n.id == ID_SIMPLE && n.code != CBN_SETFOCUS && n.code != CBN_KILLFOCUS) out.push_back(n);
        return out;
    }
};

// Texts the dialog itself puts into the field give no CBN_EDITCHANGE, even
// from inside the dialog's own CBN_SELCHANGE handling; typing does.
TEST_F(ComboBox, EditChangeOnlyForTheUsersOwnEdits) {
    handler = [](HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND && wParam == ID_SIMPLE && HIWORD(lParam) == CBN_SELCHANGE) {
            char name[128];
            // Both calls run while CBN_SELCHANGE is still being handled. If SetDlgItemText caused
            // a CBN_EDITCHANGE, it would show up in the exact lists checked after the clicks.
            DlgDirSelectComboBox(d, name, ID_SIMPLE);
            SetDlgItemText(d, ID_SIMPLE, name);
        }
        return false;
    };
    run(kAllControls, {
        [&] {
            EXPECT_EQ(listItems(simpleList()), (std::vector<std::string>{"a.sc5", "b.sc5", "c.sc7"}));
            SetDlgItemText(dialog, ID_SIMPLE, "*.SC?");
            SendMessage(simple(), CB_SETCURSEL, 1, 0);
            EXPECT_EQ(text(ID_SIMPLE), "b.sc5");
            // The focus selects the whole field, so the typed x replaces b.sc5 instead of being
            // added to it. The notes are cleared afterwards so that the typing alone is judged.
            SetFocus(simple());
            clearNotes();
            w16auto::type("x");
        },
        [&] {
            EXPECT_EQ(simpleNotes(), (std::vector<Note>{command(ID_SIMPLE, CBN_EDITUPDATE),
                                                        command(ID_SIMPLE, CBN_EDITCHANGE)}));
            EXPECT_EQ(text(ID_SIMPLE), "x");  // the whole text was selected by the focus
            clearNotes();
            RECT r{};
            // The row's rectangle comes from the list itself, so the click hits the middle of row
            // 2, c.sc7, whatever the row height.
            SendMessage(simpleList(), LB_GETITEMRECT, 2, (LPARAM)&r);
            w16auto::click(simpleList(), 10, (r.top + r.bottom) / 2);
        },
        [&] {
            EXPECT_EQ(simpleNotes(), (std::vector<Note>{command(ID_SIMPLE, CBN_SELENDOK),
                                                        command(ID_SIMPLE, CBN_SELCHANGE)}));
            EXPECT_EQ(text(ID_SIMPLE), "c.sc7");
            EXPECT_EQ(GetFocus(), simpleEdit());
            clearNotes();
            RECT r{};
            SendMessage(simpleList(), LB_GETITEMRECT, 0, (LPARAM)&r);
            // The first click chooses row 0 and reports it; the second adds CBN_DBLCLK, with no
            // further CBN_SELCHANGE.
            w16auto::doubleClick(simpleList(), 10, (r.top + r.bottom) / 2);
        },
        [&] {
            EXPECT_EQ(simpleNotes(), (std::vector<Note>{command(ID_SIMPLE, CBN_SELENDOK),
                                                        command(ID_SIMPLE, CBN_SELCHANGE),
                                                        command(ID_SIMPLE, CBN_DBLCLK)}));
            w16auto::key(VK_ESCAPE);
        },
    });
}

TEST_F(ComboBox, LimitTextAndSelectString) {
    // `base` takes a copy of the fixture's init before the assignment replaces it. Calling `init`
    // by name inside would call this lambda again without end.
    init = [base = init](HWND d) {
        base(d);
        SendDlgItemMessage(d, ID_SIMPLE, CB_LIMITTEXT, 3, 0);
    };
    run(kAllControls, {
        [&] {
            // -1 starts the search at the top, and a prefix is enough whatever its case: C finds
            // c.sc7 at 2. Its five characters also show that the limit of 3 does not cut text
            // chosen from the list. The failed search for zz then leaves the selection at 2.
            EXPECT_EQ(SendMessage(simple(), CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "C"), 2);
            EXPECT_EQ(text(ID_SIMPLE), "c.sc7");
            EXPECT_EQ(SendMessage(simple(), CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "zz"), CB_ERR);
            EXPECT_EQ(SendMessage(simple(), CB_GETCURSEL, 0, 0), 2);
            EXPECT_EQ(SendMessage(dropdown(), CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Seven"), 1);
            EXPECT_EQ(text(ID_DROPDOWN), "Seven");
            expectNotes({}, {ID_SIMPLE, ID_DROPDOWN});
            SetFocus(simple());
            // The focus has selected c.sc7, so a replaces it, b and c fill the field to 3, and d,
            // e and f are refused.
            w16auto::type("abcdef");
        },
        [&] {
            EXPECT_EQ(text(ID_SIMPLE), "abc");
            // A drop-down list has no field to limit.
            EXPECT_EQ(SendMessage(dropdown(), CB_LIMITTEXT, 3, 0), CB_ERR);
            w16auto::key(VK_ESCAPE);
        },
    });
}

TEST_F(ComboBox, BadIndices) {
    run(kAllControls, {[&] {
        char buffer[32] = "untouched";
        // With four items the valid indices are 0 to 3, so 4 is the first bad one, and 9 and -4
        // lie further out. The buffer must keep its text and the count must stay 4, so a refused
        // call neither writes nor deletes.
        EXPECT_EQ(SendMessage(dropdown(), CB_GETLBTEXT, 9, (LPARAM)buffer), CB_ERR);
        EXPECT_STREQ(buffer, "untouched");
        EXPECT_EQ(SendMessage(dropdown(), CB_GETLBTEXTLEN, (WPARAM)-4, 0), CB_ERR);
        EXPECT_EQ(SendMessage(dropdown(), CB_DELETESTRING, 4, 0), CB_ERR);
        EXPECT_EQ(SendMessage(dropdown(), CB_SETCURSEL, 9, 0), CB_ERR);
        EXPECT_EQ(SendMessage(dropdown(), CB_GETCOUNT, 0, 0), 4);
        SendMessage(dropdown(), CB_RESETCONTENT, 0, 0);
        EXPECT_EQ(SendMessage(dropdown(), CB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(text(ID_DROPDOWN), "");
        w16auto::key(VK_ESCAPE);
    }});
}

// Closed, the arrows choose at once; F4 drops the list (a popup window of
// its own), the arrows move in it and Enter takes the item; Esc closes the
// list without ending the dialog.
TEST_F(ComboBox, DropDownListByKeyboard) {
    run(kAllControls, {
        [&] {
            SetFocus(dropdown());
            clearNotes();
            // Nothing is selected yet, so Down goes from -1 to 0, Five.
            w16auto::key(VK_DOWN);
        },
        [&] {
            EXPECT_EQ(dropSel(), 0);
            EXPECT_EQ(text(ID_DROPDOWN), "Five");
            expectNotes({command(ID_DROPDOWN, CBN_SELENDOK), command(ID_DROPDOWN, CBN_SELCHANGE)}, {ID_DROPDOWN});
            clearNotes();
            w16auto::key(VK_F4);
        },
        [&] {
            ASSERT_TRUE(droppedList());
            EXPECT_TRUE(IsWindowVisible(droppedList()));
            EXPECT_FALSE(GetWindowLong(droppedList(), GWL_STYLE) & WS_CHILD);
            EXPECT_EQ(GetFocus(), dropdown());  // the combo box keeps the focus
            EXPECT_EQ(SendMessage(dropdown(), CB_GETDROPPEDSTATE, 0, 0), 1);
            // Two presses go from 0 to 1 to 2, Eight, and each gives a CBN_SELCHANGE although the
            // list is still open; CBN_SELENDOK waits for Enter.
            w16auto::key(VK_DOWN);
            w16auto::key(VK_DOWN);
        },
        [&] {
            EXPECT_EQ(dropSel(), 2);
            w16auto::key(VK_RETURN);
        },
        [&] {
            EXPECT_FALSE(IsWindowVisible(droppedList()));
            EXPECT_EQ(text(ID_DROPDOWN), "Eight");
            expectNotes({command(ID_DROPDOWN, CBN_DROPDOWN), command(ID_DROPDOWN, CBN_SELCHANGE),
                         command(ID_DROPDOWN, CBN_SELCHANGE), command(ID_DROPDOWN, CBN_SELENDOK),
                         command(ID_DROPDOWN, CBN_CLOSEUP)},
                        {ID_DROPDOWN});
            w16auto::key(VK_DOWN, kAlt);
        },
        [&] {
            EXPECT_TRUE(IsWindowVisible(droppedList()));
            w16auto::key(VK_ESCAPE);
        },
        [&] {
            EXPECT_FALSE(IsWindowVisible(droppedList()));
            EXPECT_EQ(text(ID_DROPDOWN), "Eight");
            w16auto::key(VK_ESCAPE);
        },
    });
}

// A click drops the list; a click on an item takes it; a click outside
// puts the list away and changes nothing.
TEST_F(ComboBox, DropDownListByMouse) {
    run(kAllControls, {
        [&] { clickCentre(dropdown()); },
        [&] {
            ASSERT_TRUE(IsWindowVisible(droppedList()));
            EXPECT_EQ(GetFocus(), dropdown());
            // Cleared with the list already down, so the expected notes start after CBN_DROPDOWN.
            // Here CBN_SELCHANGE comes before CBN_SELENDOK, the reverse of the order for an arrow
            // key on the closed box.
            clearNotes();
            RECT r{};
            SendMessage(droppedList(), LB_GETITEMRECT, 3, (LPARAM)&r);
            w16auto::click(droppedList(), 10, (r.top + r.bottom) / 2);
        },
        [&] {
            EXPECT_FALSE(IsWindowVisible(droppedList()));
            EXPECT_EQ(text(ID_DROPDOWN), "Twelve");
            expectNotes({command(ID_DROPDOWN, CBN_SELCHANGE), command(ID_DROPDOWN, CBN_SELENDOK),
                         command(ID_DROPDOWN, CBN_CLOSEUP)},
                        {ID_DROPDOWN});
            clickCentre(dropdown());
        },
        [&] {
            ASSERT_TRUE(IsWindowVisible(droppedList()));
            clearNotes();
            // The click outside gives CBN_SELENDCANCEL in place of CBN_SELENDOK and no
            // CBN_SELCHANGE, so the dialog can tell that Twelve was kept and not chosen again.
            clickCentre(item(ID_NAME));
        },
        [&] {
            EXPECT_FALSE(IsWindowVisible(droppedList()));
            EXPECT_EQ(text(ID_DROPDOWN), "Twelve");
            expectNotes({command(ID_DROPDOWN, CBN_SELENDCANCEL), command(ID_DROPDOWN, CBN_CLOSEUP)}, {ID_DROPDOWN});
            w16auto::key(VK_ESCAPE);
        },
    });
}

// The drop-down list's own scroll bar works while the list holds the mouse,
// and leaves the list down.
TEST_F(ComboBox, DroppedListScrollBar) {
    // Replaces the fixture's init, so the list holds just these 12 items, more than it shows at
    // once; a list that fitted would have nothing to scroll.
    init = [](HWND d) {
        for (int i = 0; i < 12; i++) {
            char t[16];
            wsprintf(t, "item %02d", i);
            SendDlgItemMessage(d, ID_DROPDOWN, CB_ADDSTRING, 0, (LPARAM)t);
        }
    };
    run(kAllControls, {
        [&] {
            SetFocus(dropdown());
            w16auto::key(VK_F4);
        },
        [&] {
            ASSERT_TRUE(IsWindowVisible(droppedList()));
            EXPECT_EQ(SendMessage(droppedList(), LB_GETTOPINDEX, 0, 0), 0);
            RECT client, window;
            GetClientRect(droppedList(), &client);
            GetWindowRect(droppedList(), &window);
            ASSERT_LT(client.right, window.right - window.left) << "no scroll bar";
            // The lower arrow of the bar, right of the client area.
            w16auto::click(droppedList(), client.right + 6, client.bottom - 6);
        },
        [&] {
            EXPECT_GT(SendMessage(droppedList(), LB_GETTOPINDEX, 0, 0), 0);
            EXPECT_TRUE(IsWindowVisible(droppedList()));
            // The list must still hold the mouse after the scroll click, since the capture is what
            // lets it see a later click outside its window.
            EXPECT_EQ(GetCapture(), droppedList());
            w16auto::key(VK_ESCAPE);
        },
        [] { w16auto::key(VK_ESCAPE); },
    });
}

// The list is a window of its own, so it may reach past the dialog's bottom.
TEST_F(ComboBox, DroppedListMayReachBelowTheDialog) {
    run(kAllControls, {
        [&] {
            RECT d, c;
            GetWindowRect(dialog, &d);
            GetWindowRect(dropdown(), &c);
            // Shortens the dialog to end 2 pixels below the combo box, leaving no room inside for
            // the list. With the dialog's top at 100 and the box's bottom at 180, the height is 82
            // and the dialog ends at 182.
            MoveWindow(dialog, d.left, d.top, (INT)(d.right - d.left), (INT)(c.bottom - d.top + 2), TRUE);
            SetFocus(dropdown());
            w16auto::key(VK_F4);
        },
        [&] {
            RECT d, l;
            GetWindowRect(dialog, &d);
            GetWindowRect(droppedList(), &l);
            EXPECT_GT(l.bottom, d.bottom);
            EXPECT_TRUE(w16auto::hostWindowShown(droppedList()));
            w16auto::key(VK_ESCAPE);
        },
        [] { w16auto::key(VK_ESCAPE); },
    });
}

}  // namespace
