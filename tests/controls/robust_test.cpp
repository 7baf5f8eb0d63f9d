// Bad input to every control and dialog call: null pointers, stray
// messages, destroyed controls. Defined results, never a crash.
#include "harness.h"

using namespace ctltest;

namespace {

using Robustness = ControlsTest;

// Sends the all-controls dialog null pointers, ids of no control, handles of no window and
// messages meant for other control classes, then checks that it still runs. The first two tests do
// this in a single step and rely on the final Esc still ending the dialog. The third destroys four
// controls one after another from the dialog's handler, each while it is reporting, and checks in
// the following step that the control is gone.
struct Stray {
    UINT message;
    WPARAM wParam;
};

// Messages of every control class, with null pointers where a pointer is
// expected, sent to every control of the dialog.
TEST_F(Robustness, NullPointersAndOtherClassesMessages) {
    // Only wParam varies, since lParam is sent as 0 throughout. WM_GETTEXT with 16 claims room in
    // a null buffer, while with 0 it claims none. The list ends by closing the drop-down it
    // opened, so none stays open for the next control.
    static const Stray strays[] = {
        {WM_SETTEXT, 0},    {WM_GETTEXT, 16},   {WM_GETTEXT, 0},      {LB_ADDSTRING, 0},    {LB_INSERTSTRING, 0},
        {LB_GETTEXT, 0},    {LB_FINDSTRING, 0}, {LB_SELECTSTRING, 0}, {LB_DIR, 0},          {LB_GETITEMRECT, 0},
        {CB_ADDSTRING, 0},  {CB_GETLBTEXT, 0},  {CB_SELECTSTRING, 0}, {CB_DIR, 0},          {CB_FINDSTRINGEXACT, 0},
        {EM_REPLACESEL, 0}, {EM_SETSEL, 0},     {BM_SETSTYLE, 0x0F},  {SBM_SETRANGE, 1},    {STM_SETICON, 0},
        {WM_PASTE, 0},      {WM_UNDO, 0},       {CB_SHOWDROPDOWN, 1}, {CB_SHOWDROPDOWN, 0},
    };
    static const int ids[] = {ID_NAMELABEL, ID_NAME, ID_OPTIONS,   ID_CHECK, ID_LIST, ID_SIMPLE,
                              ID_DROPDOWN,  ID_BAR,  ID_OWNERDRAW, ID_FRAME, ID_ICON, IDOK};
    run(kAllControls, {[&] {
            for (int id : ids) {
                for (const Stray& s : strays) {
                    // The loops share one step, so the trace is what tells which control and
                    // message a failure belongs to.
                    SCOPED_TRACE(testing::Message() << "control " << id << " message 0x" << std::hex << s.message);
                    SendDlgItemMessage(dialog, id, s.message, s.wParam, 0);
                }
            }
            EXPECT_TRUE(IsWindow(dialog));
            w16auto::key(VK_ESCAPE);
        }});
}

TEST_F(Robustness, DialogCallsWithBadArguments) {
    run(kAllControls, {[&] {
            EXPECT_FALSE(IsDialogMessage(dialog, nullptr));
            // A Tab press is a key that a dialog would act on, but this one is addressed to a
            // window that does not exist, so it must be refused, whichever dialog handle is given.
            MSG stray{HWND(0x1234), WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
            EXPECT_FALSE(IsDialogMessage(dialog, &stray));
            EXPECT_FALSE(IsDialogMessage(HWND(0x1234), &stray));
            EXPECT_EQ(GetDlgItemText(dialog, ID_NAME, nullptr, 10), 0);
            EXPECT_EQ(GetDlgItemInt(HWND(0x1234), ID_NAME, nullptr, FALSE), 0u);
            EXPECT_FALSE(DlgDirSelect(dialog, nullptr, ID_LIST));
            EXPECT_FALSE(DlgDirSelect(dialog, nullptr, 4321));
            EXPECT_TRUE(DlgDirList(dialog, nullptr, ID_LIST, 0, DDL_DIRECTORY));  // the current directory
            // This gives 1108, the id of no control in the dialog.
            EXPECT_FALSE(DlgDirListComboBox(dialog, nullptr, ID_LIST + 1000, 0, 0));
            // Ending a dialog that does not exist must not end the running one, which the calls
            // below still need.
            EndDialog(HWND(0x1234), 5);
            CheckRadioButton(HWND(0x1234), 1, 2, 1);
            SetDlgItemText(dialog, 4321, "nobody");
            EXPECT_EQ(SendDlgItemMessage(dialog, 4321, WM_GETTEXTLENGTH, 0, 0), 0);
            EXPECT_FALSE(GetNextDlgTabItem(HWND(0x1234), HWND(), FALSE));
            EXPECT_FALSE(GetNextDlgGroupItem(HWND(0x1234), HWND(), FALSE));
            w16auto::key(VK_ESCAPE);
        }});
}

// A control destroyed by the dialog's own notification handler, from
// inside that control's message, leaves the dialog working.
TEST_F(Robustness, ControlDestroyedByItsOwnNotification) {
    // Static, so that the handler can use the table without capturing it.
    static const std::pair<int, int> fatal[] = {
        {ID_CHECK, BN_CLICKED}, {ID_LIST, LBN_SELCHANGE}, {ID_NAME, EN_UPDATE}, {ID_DROPDOWN, CBN_DROPDOWN}};
    handler = [](HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_COMMAND) return false;
        for (auto [id, code] : fatal) {
            // Win16 packing: the id is in wParam and the notification code in the high word of
            // lParam.
            if ((int)wParam != id || HIWORD(lParam) != code) continue;
            // The control is still in the middle of sending this notification, so its own code
            // resumes after its window is gone.
            DestroyWindow(GetDlgItem(d, id));
            return true;
        }
        return false;
    };
    // The click needs an item to select before LBN_SELCHANGE can come.
    init = [](HWND d) {
        for (const char* s : {"a", "b"}) {
            SendDlgItemMessage(d, ID_LIST, LB_ADDSTRING, 0, (LPARAM)s);
            SendDlgItemMessage(d, ID_DROPDOWN, CB_ADDSTRING, 0, (LPARAM)s);
        }
    };
    // Each step first checks that the previous control is gone, then provokes the notification
    // that destroys the next.
    run(kAllControls, {
                          [&] { clickCentre(item(ID_CHECK)); },
                          [&] {
                              EXPECT_FALSE(item(ID_CHECK));
                              w16auto::click(item(ID_LIST), 10, 8);
                          },
                          [&] {
                              EXPECT_FALSE(item(ID_LIST));
                              // The focus is set by hand because the control used before no longer
                              // exists, and typed input needs a window to go to.
                              SetFocus(item(ID_NAME));
                              w16auto::type("x");
                          },
                          [&] {
                              EXPECT_FALSE(item(ID_NAME));
                              SetFocus(item(ID_DROPDOWN));
                              w16auto::key(VK_F4);
                          },
                          [&] {
                              EXPECT_FALSE(item(ID_DROPDOWN));
                              // Esc must still end the dialog although the control that had the
                              // focus has been destroyed.
                              w16auto::key(VK_ESCAPE);
                          },
                      });
}

}  // namespace
