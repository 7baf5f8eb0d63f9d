// A dialog the platform cannot create (DialogBox -1) counts as Cancel:
// nothing is opened, written or committed.
#include <cstring>

#include "harness.h"
#include "viewer.h"

using namespace dlgtest;

namespace {

// The fixture builds an instance over a zeroed resource table, and the test passes it to four
// dialog runners, checking for 0 and unchanged viewer state. The table is a member so that it
// stays in place while the instance made from its address is used.
class UncreatableDialogs : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        resetViewerState();
        lstrcpy(vs.appName, "KELVARO");
        instance = W16CreateInstance(&noResources, "EMPTY");
    }
    W16Resources noResources = {};
    HINSTANCE instance;
};

TEST_F(UncreatableDialogs, CountAsCancel) {
    lstrcpy(vs.pictureName, "KEEP.SC5");
    EXPECT_EQ(runOpenDialog(instance, 0, vs.pictureName, &vs.pictureOf), 0);
    EXPECT_STREQ(vs.pictureName, "KEEP.SC5");

    lstrcpy(vs.bmpName, "KEEP.BMP");
    EXPECT_EQ(runSaveDialog(instance, 0, vs.bmpName, "*.BMP", ".BMP", &vs.bmpOf), 0);
    EXPECT_STREQ(vs.bmpName, "KEEP.BMP");

    vs.dibWidth = 800;
    vs.dibHeight = 600;
    EXPECT_EQ(runSizeDialog(instance, 0), 0);
    EXPECT_EQ(vs.dibWidth, 800u);
    EXPECT_EQ(vs.dibHeight, 600u);

    // Multiples of 31 give sixteen distinct values, 0 to 465, so memcmp notices a single
    // overwritten entry as well as two swapped ones.
    for (int i = 0; i < 16; i++) vs.palette[i] = (WORD)(i * 31);
    WORD before[16];
    std::memcpy(before, vs.palette, sizeof before);
    EXPECT_EQ(runPaletteDialog(instance, 0), 0);
    EXPECT_EQ(std::memcmp(vs.palette, before, sizeof before), 0);
}

}  // namespace
