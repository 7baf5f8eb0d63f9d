// Combo boxes: the simple one's CBN_EDITCHANGE for the user's own edits
// only, CB_LIMITTEXT and CB_SELECTSTRING; the drop-down list opened and
// chosen from by keyboard and by mouse, as a popup window of its own.
#include "harness.h"

using namespace ctltest;

namespace {

// Fills both combo boxes before the steps run. The simple one gets its names out of order and
// sorts them to a.sc5, b.sc5, c.sc7; the drop-down keeps the order given, so Five, Seven, Eight
// and Twelve have the indices 0 to 3 that the tests rely on.
class ComboBox : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // A test can wrap this function to add to the filling or assign its own to replace it, as
        // long as it does so before run.
        init = [](HWND d) {
            for (const char* s : {"b.sc5", "a.sc5", "c.sc7"})
                SendDlgItemMessage(d, ID_SIMPLE, CB_ADDSTRING, 0, (LPARAM)s);
            for (const char* s : {"Five", "Seven", "Eight", "Twelve"})
                SendDlgItemMessage(d, ID_DROPDOWN, CB_ADDSTRING, 0, (LPARAM)s);
        };
    }
    HWND simple() const { return item(ID_SIMPLE); }
    HWND dropdown() const { return item(ID_DROPDOWN); }
    // Inside a simple combo box the field is the child with id 1001 and the list the child with id
    // 1000.
    HWND simpleEdit() const { return GetDlgItem(simple(), 1001); }
    HWND simpleList() const { return GetDlgItem(simple(), 1000); }
    // The dropped list is a top-level window and not a child of the combo box, so GetDlgItem
    // cannot reach it and it is looked up by its class.
    static HWND droppedList() { return w16auto::findWindow("COMBOLBOX", nullptr); }
    LRESULT dropSel() const { return SendMessage(dropdown(), CB_GETCURSEL, 0, 0); }
    // Focus notes are left out, so a test can move the focus between steps without listing what
    // that reports.
    std::vector<Note> simpleNotes() const {
        std::vector<Note> out;
        for (const Note& n : notesOf({WM_COMMAND}))
            if (n.id == ID_SIMPLE && n.code != CBN_SETFOCUS && n.code != CBN_KILLFOCUS) out.push_back(n);
        return out;
    }
};

// Texts the dialog itself puts into the field give no CBN_EDITCHANGE, even
// from inside the dialog's own CBN_SELCHANGE handling; typing does.
TEST_F(ComboBox, EditChangeOnlyForTheUsersOwnEdits) {
    // Copies the chosen name into the field while CBN_SELCHANGE is still being handled, the point
    // where a text set by the program could most easily pass for the user's edit.
    handler = [](HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COMMAND && wParam == ID_SIMPLE && HIWORD(lParam) == CBN_SELCHANGE) {
            char name[128];
            DlgDirSelectComboBox(d, name, ID_SIMPLE);
            SetDlgItemText(d, ID_SIMPLE, name);
        }
        return false;
    };
    run(kAllControls,
        {
            [&] {
                EXPECT_EQ(listItems(simpleList()), (std::vector<std::string>{"a.sc5", "b.sc5", "c.sc7"}));
                // Both changes come from the program: the pattern is put into the field, then
                // selecting index 1 replaces it with the second name in sorted order.
                SetDlgItemText(dialog, ID_SIMPLE, "*.SC?");
                SendMessage(simple(), CB_SETCURSEL, 1, 0);
                EXPECT_EQ(text(ID_SIMPLE), "b.sc5");
                SetFocus(simple());
                // Clears the notes of the setup and the focus change, so the next step sees only
                // what typing caused.
                clearNotes();
                w16auto::type("x");
            },
            [&] {
                EXPECT_EQ(simpleNotes(),
                          (std::vector<Note>{command(ID_SIMPLE, CBN_EDITUPDATE), command(ID_SIMPLE, CBN_EDITCHANGE)}));
                EXPECT_EQ(text(ID_SIMPLE), "x");  // the whole text was selected by the focus
                clearNotes();
                RECT r{};
                // The list is asked where the item is, and the click goes to the middle of its
                // height. With items 16 pixels high and the list unscrolled, item 2 spans 32 to 48
                // and the click lands at 40.
                SendMessage(simpleList(), LB_GETITEMRECT, 2, (LPARAM)&r);
                w16auto::click(simpleList(), 10, (r.top + r.bottom) / 2);
            },
            [&] {
                // The handler has set the field's text during this selection, yet no
                // CBN_EDITUPDATE or CBN_EDITCHANGE is in the list.
                EXPECT_EQ(simpleNotes(),
                          (std::vector<Note>{command(ID_SIMPLE, CBN_SELENDOK), command(ID_SIMPLE, CBN_SELCHANGE)}));
                EXPECT_EQ(text(ID_SIMPLE), "c.sc7");
                // Clicking the list leaves the focus in the field, so the user can go on typing.
                EXPECT_EQ(GetFocus(), simpleEdit());
                clearNotes();
                RECT r{};
                SendMessage(simpleList(), LB_GETITEMRECT, 0, (LPARAM)&r);
                w16auto::doubleClick(simpleList(), 10, (r.top + r.bottom) / 2);
            },
            [&] {
                // The first click of the pair selects item 0 and gives the first two notes; the
                // second adds only CBN_DBLCLK.
                EXPECT_EQ(simpleNotes(),
                          (std::vector<Note>{command(ID_SIMPLE, CBN_SELENDOK), command(ID_SIMPLE, CBN_SELCHANGE),
                                             command(ID_SIMPLE, CBN_DBLCLK)}));
                w16auto::key(VK_ESCAPE);
            },
        });
}

TEST_F(ComboBox, LimitTextAndSelectString) {
    // The fixture's function is copied into the lambda before `init` is replaced. Calling the
    // member from inside instead would make the new function call itself without end.
    init = [base = init](HWND d) {
        base(d);
        SendDlgItemMessage(d, ID_SIMPLE, CB_LIMITTEXT, 3, 0);
    };
    run(kAllControls, {
                          [&] {
                              // An index of -1 starts the search at the first item. The text is
                              // matched as a prefix without regard to case, so "C" finds "c.sc7"
                              // at index 2.
                              EXPECT_EQ(SendMessage(simple(), CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "C"), 2);
                              EXPECT_EQ(text(ID_SIMPLE), "c.sc7");
                              // A search that finds nothing returns CB_ERR and keeps the old
                              // selection, as the next line checks.
                              EXPECT_EQ(SendMessage(simple(), CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "zz"), CB_ERR);
                              EXPECT_EQ(SendMessage(simple(), CB_GETCURSEL, 0, 0), 2);
                              EXPECT_EQ(SendMessage(dropdown(), CB_SELECTSTRING, (WPARAM)-1, (LPARAM) "Seven"), 1);
                              EXPECT_EQ(text(ID_DROPDOWN), "Seven");
                              // Selecting by message is the program's doing, so neither combo box
                              // may report it to the dialog.
                              expectNotes({}, {ID_SIMPLE, ID_DROPDOWN});
                              SetFocus(simple());
                              // The limit of 3 holds for typing only: "c.sc7" was put in whole
                              // above with its five characters. The focus selects that text, so
                              // typing replaces it, and only the first three of the six letters
                              // are taken.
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
    // Four items make 0 to 3 the valid indices. 4 is the first one past the end, 9 lies well
    // beyond it, and -4 becomes a large unsigned number in WPARAM.
    run(kAllControls, {[&] {
            // The known text shows that a failed CB_GETLBTEXT writes nothing into the caller's
            // buffer.
            char buffer[32] = "untouched";
            EXPECT_EQ(SendMessage(dropdown(), CB_GETLBTEXT, 9, (LPARAM)buffer), CB_ERR);
            EXPECT_STREQ(buffer, "untouched");
            EXPECT_EQ(SendMessage(dropdown(), CB_GETLBTEXTLEN, (WPARAM)-4, 0), CB_ERR);
            EXPECT_EQ(SendMessage(dropdown(), CB_DELETESTRING, 4, 0), CB_ERR);
            EXPECT_EQ(SendMessage(dropdown(), CB_SETCURSEL, 9, 0), CB_ERR);
            // Still four, so the refused CB_DELETESTRING has removed nothing.
            EXPECT_EQ(SendMessage(dropdown(), CB_GETCOUNT, 0, 0), 4);
            SendMessage(dropdown(), CB_RESETCONTENT, 0, 0);
            EXPECT_EQ(SendMessage(dropdown(), CB_GETCOUNT, 0, 0), 0);
            // Emptying the list has to clear the text shown in the closed combo box as well.
            EXPECT_EQ(text(ID_DROPDOWN), "");
            w16auto::key(VK_ESCAPE);
        }});
}

// Closed, the arrows choose at once; F4 drops the list (a popup window of
// its own), the arrows move in it and Enter takes the item; Esc closes the
// list without ending the dialog.
TEST_F(ComboBox, DropDownListByKeyboard) {
    run(kAllControls,
        {
            [&] {
                SetFocus(dropdown());
                clearNotes();
                w16auto::key(VK_DOWN);
            },
            [&] {
                // No item was selected before, so the first Down arrow lands on index 0.
                EXPECT_EQ(dropSel(), 0);
                EXPECT_EQ(text(ID_DROPDOWN), "Five");
                // With the list closed, CBN_SELENDOK comes before CBN_SELCHANGE; with the list
                // down, the order further below is the other way round.
                expectNotes({command(ID_DROPDOWN, CBN_SELENDOK), command(ID_DROPDOWN, CBN_SELCHANGE)}, {ID_DROPDOWN});
                clearNotes();
                w16auto::key(VK_F4);
            },
            [&] {
                ASSERT_TRUE(droppedList());
                EXPECT_TRUE(IsWindowVisible(droppedList()));
                // Without WS_CHILD the list is not clipped to the dialog, which a later test
                // depends on.
                EXPECT_FALSE(GetWindowLong(droppedList(), GWL_STYLE) & WS_CHILD);
                EXPECT_EQ(GetFocus(), dropdown());  // the combo box keeps the focus
                EXPECT_EQ(SendMessage(dropdown(), CB_GETDROPPEDSTATE, 0, 0), 1);
                // Two presses go from index 0 to 2. The selection follows at once, before Enter
                // takes it.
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
                // The notes were cleared before F4, so the list opens with CBN_DROPDOWN. Each
                // arrow adds a CBN_SELCHANGE, and Enter adds CBN_SELENDOK and then CBN_CLOSEUP.
                expectNotes({command(ID_DROPDOWN, CBN_DROPDOWN), command(ID_DROPDOWN, CBN_SELCHANGE),
                             command(ID_DROPDOWN, CBN_SELCHANGE), command(ID_DROPDOWN, CBN_SELENDOK),
                             command(ID_DROPDOWN, CBN_CLOSEUP)},
                            {ID_DROPDOWN});
                // Alt+Down is the second way to drop the list, used here so that Esc has an open
                // list to close.
                w16auto::key(VK_DOWN, kAlt);
            },
            [&] {
                EXPECT_TRUE(IsWindowVisible(droppedList()));
                w16auto::key(VK_ESCAPE);
            },
            [&] {
                EXPECT_FALSE(IsWindowVisible(droppedList()));
                EXPECT_EQ(text(ID_DROPDOWN), "Eight");
                // The earlier Esc went to the list; with the list closed, this one ends the
                // dialog.
                w16auto::key(VK_ESCAPE);
            },
        });
}

// A click drops the list; a click on an item takes it; a click outside
// puts the list away and changes nothing.
TEST_F(ComboBox, DropDownListByMouse) {
    run(kAllControls,
        {
            [&] { clickCentre(dropdown()); },
            [&] {
                ASSERT_TRUE(IsWindowVisible(droppedList()));
                EXPECT_EQ(GetFocus(), dropdown());
                // Cleared once the list is down, so the CBN_DROPDOWN of the opening click is not
                // among the notes checked next.
                clearNotes();
                RECT r{};
                SendMessage(droppedList(), LB_GETITEMRECT, 3, (LPARAM)&r);
                w16auto::click(droppedList(), 10, (r.top + r.bottom) / 2);
            },
            [&] {
                EXPECT_FALSE(IsWindowVisible(droppedList()));
                EXPECT_EQ(text(ID_DROPDOWN), "Twelve");
                // Choosing by mouse reports the new selection first, then that it was accepted,
                // then that the list closed.
                expectNotes({command(ID_DROPDOWN, CBN_SELCHANGE), command(ID_DROPDOWN, CBN_SELENDOK),
                             command(ID_DROPDOWN, CBN_CLOSEUP)},
                            {ID_DROPDOWN});
                clickCentre(dropdown());
            },
            [&] {
                ASSERT_TRUE(IsWindowVisible(droppedList()));
                clearNotes();
                // Any point outside the list will do; here it is the centre of another control in
                // the dialog.
                clickCentre(item(ID_NAME));
            },
            [&] {
                EXPECT_FALSE(IsWindowVisible(droppedList()));
                EXPECT_EQ(text(ID_DROPDOWN), "Twelve");
                // CBN_SELENDCANCEL takes the place of CBN_SELENDOK and there is no CBN_SELCHANGE,
                // which matches the text staying "Twelve".
                expectNotes({command(ID_DROPDOWN, CBN_SELENDCANCEL), command(ID_DROPDOWN, CBN_CLOSEUP)}, {ID_DROPDOWN});
                w16auto::key(VK_ESCAPE);
            },
        });
}

// The drop-down list's own scroll bar works while the list holds the mouse,
// and leaves the list down.
TEST_F(ComboBox, DroppedListScrollBar) {
    // Replaces the fixture's filling: twelve items, "item 00" to "item 11", are more than the list
    // shows at once, so there is something to scroll.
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
                              // The list still has the mouse captured after its scroll bar was
                              // used. It needs the capture to notice a later click outside it.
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
                              // Shortens the dialog until its bottom is 2 pixels below the combo
                              // box, so a dropped list has to cross that edge. With the dialog's
                              // top at 100 and the combo box ending at 180, the height becomes 82.
                              MoveWindow(dialog, d.left, d.top, (INT)(d.right - d.left), (INT)(c.bottom - d.top + 2),
                                         TRUE);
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

// A combo box's list shows whole items inside a border on every side,
// unless the combo box asks for CBS_NOINTEGRALHEIGHT; a field is 22 pixels
// high and an item 16, so a combo box 80 pixels high drops 58 pixels, or 3
// items. A simple combo box's list starts 2 pixels below the field, and the
// combo box ends with it.
struct ListHeightCase {
    const char* name;
    DWORD style;     // type and CBS_NOINTEGRALHEIGHT
    int height;      // of the combo box as created
    int listHeight;  // of its list (dropped)
};
// GoogleTest calls this to show the parameter in its messages instead of raw bytes. It is found
// through the argument's type, so it has to stay in the same namespace as ListHeightCase.
void PrintTo(const ListHeightCase& c, std::ostream* os) {
    *os << c.name;
}

class ComboListHeight : public ComboBox, public ::testing::WithParamInterface<ListHeightCase> {
protected:
    // The list that is down (the dialog's own combo box has one too), or
    // the simple combo box's own.
    static HWND visibleList(HWND combo) {
        // The low two bits of the style are a number and not separate flags: CBS_SIMPLE is 1 and
        // CBS_DROPDOWNLIST is 3. They are therefore compared as a whole, since testing for bit 1
        // alone would also accept a drop-down list.
        if ((GetWindowLong(combo, GWL_STYLE) & 3) == CBS_SIMPLE) return GetDlgItem(combo, 1000);
        for (HWND w : w16auto::topLevelWindows()) {
            char cls[32] = "";
            GetClassName(w, cls, sizeof cls);
            // Other combo boxes have a COMBOLBOX window too, hidden while closed, so the class
            // name alone would not pick the right one.
            if (IsWindowVisible(w) && lstrcmpi(cls, "COMBOLBOX") == 0) return w;
        }
        // A null handle means no list is down; the caller asserts on it before using the result.
        return HWND();
    }
};

TEST_P(ComboListHeight, WholeItemsInsideTheBorder) {
    const ListHeightCase& c = GetParam();
    run(kAllControls, {
                          [&] {
                              HINSTANCE inst = HINSTANCE(GetWindowWord(dialog, GWW_HINSTANCE));
                              // The combo box is made a child of the dialog with id 150, so the
                              // next step can find it again through item(150). The height passed
                              // in covers the list as well as the field.
                              HWND combo = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | c.style, 8,
                                                        8, 120, (INT)c.height, dialog, HMENU(150), inst, nullptr);
                              ASSERT_TRUE(combo);
                              // Seven items need 7 * 16 + 2 = 114 pixels, more than any height in
                              // the table, so the list's size is set by the combo box and not by
                              // running out of items.
                              for (const char* t : {"one", "two", "three", "four", "five", "six", "seven"})
                                  SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)t);
                              SendMessage(combo, CB_SETCURSEL, 0, 0);
                              SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
                          },
                          [&] {
                              HWND list = visibleList(item(150));
                              ASSERT_TRUE(list);
                              RECT window, client, last{}, combo;
                              GetWindowRect(list, &window);
                              GetClientRect(list, &client);
                              GetWindowRect(item(150), &combo);
                              EXPECT_EQ(window.bottom - window.top, c.listHeight);
                              // Only a simple combo box contains its list, so only there do the
                              // two bottom edges have to meet.
                              if ((c.style & 3) == CBS_SIMPLE) EXPECT_EQ(combo.bottom, window.bottom);
                              int w = 0, h = 0;
                              std::vector<uint32_t> pixels = w16auto::windowPixels(list, &w, &h);
                              ASSERT_EQ(pixels.size(), (size_t)w * (size_t)h);
                              // Pixels of each edge that are not the black window frame.
                              auto unframed = [&](int x0, int y0, int dx, int dy, int n) {
                                  int count = 0;
                                  for (int i = 0; i < n; i++)
                                      count += (pixels[(size_t)((y0 + i * dy) * w + x0 + i * dx)] & 0xFFFFFF) != 0;
                                  return count;
                              };
                              EXPECT_EQ(unframed(0, 0, 0, 1, h), 0) << "left";
                              EXPECT_EQ(unframed(0, 0, 1, 0, w), 0) << "top";
                              EXPECT_EQ(unframed(0, h - 1, 1, 0, w), 0) << "bottom";
                              EXPECT_EQ(unframed(w - 1, 0, 0, 1, h), 0) << "right";
                              if (!(c.style & CBS_NOINTEGRALHEIGHT)) {
                                  // Index of the last item that fits: the top index plus the
                                  // number of 16-pixel rows in the client area, less one. A list
                                  // 50 pixels high has a client area of 48, so three rows fit and
                                  // item 2 has to end exactly at 48.
                                  int shown = (int)SendMessage(list, LB_GETTOPINDEX, 0, 0) + client.bottom / 16 - 1;
                                  SendMessage(list, LB_GETITEMRECT, (WPARAM)shown, (LPARAM)&last);
                                  EXPECT_EQ(last.bottom, client.bottom) << "the last item shown is whole";
                              }
                              // The list is put away first, so that Esc reaches the dialog and
                              // does not merely close the list.
                              SendMessage(item(150), CB_SHOWDROPDOWN, FALSE, 0);
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

// A height of 80 leaves 80 - 22 = 58 for the list; less 2 for the border, three items fit, giving
// 3 * 16 + 2 = 50. 88 leaves 66, exactly four items. 30 leaves 8, too little for one item, so the
// minimum of 16 + 2 = 18 applies. A simple one of 100 loses 2 more to the gap: 76, cut to 66 for
// four items. Without integral height, 58 and 76 stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Styles, ComboListHeight,
    ::testing::Values(ListHeightCase{"CutToThreeItems", CBS_DROPDOWNLIST, 80, 50},
                      ListHeightCase{"ExactlyFourItems", CBS_DROPDOWNLIST, 88, 66},
                      ListHeightCase{"AtLeastOneItem", CBS_DROPDOWNLIST, 30, 18},
                      ListHeightCase{"NoIntegralHeight", CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT, 80, 58},
                      ListHeightCase{"SimpleCutToFourItems", CBS_SIMPLE, 100, 66},
                      ListHeightCase{"SimpleNoIntegralHeight", CBS_SIMPLE | CBS_NOINTEGRALHEIGHT, 100, 76}),
    [](const ::testing::TestParamInfo<ListHeightCase>& info) { return std::string(info.param.name); });

}  // namespace
