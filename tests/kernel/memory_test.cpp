// Global memory: handles, locking, sizes, reallocation and bad handles.
#include <cstring>

#include <gtest/gtest.h>

#include "w16/kernel.h"

// Global blocks are driven through their handles: allocated, locked for a pointer, resized and
// freed, with the return value checked at each step. Two conventions run through the tests.
// GlobalFree gives a null handle on success and the handle itself when it refuses, and
// GlobalUnlock gives FALSE once no lock is left. A lock count therefore decides what may happen to
// a moveable block, so the order of lock, unlock and free matters.
TEST(KernelMemory, AllocLockFreeBalancesTheLiveCount) {
    INT before = W16GlobalLiveBlocks();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 0xFFFE);
    ASSERT_TRUE(h);
    EXPECT_EQ(W16GlobalLiveBlocks(), before + 1);
    EXPECT_EQ(GlobalSize(h), 0xFFFEu);
    auto* p = (unsigned char*)GlobalLock(h);
    ASSERT_NE(p, nullptr);
    // ASSERT stops at the first byte that is not zero; EXPECT could report up to 65534 failures.
    for (int i = 0; i < 0xFFFE; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), HGLOBAL());
    EXPECT_EQ(W16GlobalLiveBlocks(), before);
}

// Two locks need two unlocks: the first leaves a count of 1 and returns TRUE, the second reaches 0
// and returns FALSE. The free attempted between them must leave the block usable.
TEST(KernelMemory, UnlockReportsWhetherTheBlockStaysLocked) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(GlobalLock(h), nullptr);
    ASSERT_NE(GlobalLock(h), nullptr);
    EXPECT_TRUE(GlobalUnlock(h));
    EXPECT_EQ(GlobalFree(h), h) << "a locked block is not freed";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)) << "unlocking an unlocked block";
    EXPECT_EQ(GlobalFree(h), HGLOBAL());
}

TEST(KernelMemory, StaleAndInvalidHandlesFailCleanly) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 8);
    ASSERT_TRUE(h);
    ASSERT_EQ(GlobalFree(h), HGLOBAL());
    HGLOBAL next = GlobalAlloc(GMEM_MOVEABLE, 8);
    // If the number were reused at once, the stale h in the list below would name a live block and
    // its checks would act on that one.
    EXPECT_NE(next, h) << "a freed handle is not handed out again at once";
    const HGLOBAL bad[] = {h, HGLOBAL(), HGLOBAL(0x7777u), HGLOBAL(0xFFFFu)};
    for (HGLOBAL b : bad) {
        SCOPED_TRACE(b.value());
        EXPECT_EQ(GlobalLock(b), nullptr);
        EXPECT_FALSE(GlobalUnlock(b));
        EXPECT_EQ(GlobalSize(b), 0u);
        EXPECT_EQ(GlobalReAlloc(b, 16, GMEM_MOVEABLE), HGLOBAL());
        // A refused free returns its argument. For the null handle that is the same value as
        // success.
        EXPECT_EQ(GlobalFree(b), b);
    }
    GlobalFree(next);
}

TEST(KernelMemory, RefusesSizesNoBlockCanHave) {
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, 0xFFFFFFFFu), HGLOBAL());
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0), HGLOBAL());
    // A zero-size moveable block is a discarded one: a handle without memory.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_TRUE(h);
    // The handle is valid although there is no memory behind it, so a null from GlobalLock does
    // not prove a bad handle. It still has to be freed.
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalFree(h), HGLOBAL());
}

TEST(KernelMemory, ReAllocKeepsContentsAndZeroesTheGrowth) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    memcpy(GlobalLock(h), "abcd", 4);
    GlobalUnlock(h);
    // The block grows from 4 to 100000 bytes under the same handle. It had to be unlocked first,
    // because growing may move it, and GMEM_ZEROINIT clears just the added bytes from offset 4 on.
    ASSERT_EQ(GlobalReAlloc(h, 100000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 100000u);
    auto* p = (char*)GlobalLock(h);
    EXPECT_EQ(memcmp(p, "abcd", 4), 0);
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[99999], 0);
    EXPECT_EQ(GlobalReAlloc(h, 200000, GMEM_MOVEABLE), HGLOBAL()) << "a locked block cannot grow";
    EXPECT_EQ(GlobalReAlloc(h, 2, GMEM_MOVEABLE), h) << "but it can shrink in place";
    GlobalUnlock(h);
    // Size 0 on an unlocked block discards its memory but keeps the handle, the same state as a
    // moveable allocation of 0 bytes.
    ASSERT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalLock(h), nullptr) << "discarded";
    EXPECT_EQ(GlobalFree(h), HGLOBAL());
}

TEST(KernelMemory, FixedBlocksMoveOnlyWhenAllowed) {
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 64);
    void* p = GlobalLock(h);
    // Without GMEM_MOVEABLE the block may not change its address, so growing from 64 bytes to 1
    // MiB fails and the old pointer stays good. With the flag the same request succeeds.
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), HGLOBAL());
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 1u << 20);
    // GlobalLock was called twice and never undone, yet the free succeeds.
    EXPECT_EQ(GlobalFree(h), HGLOBAL()) << "fixed blocks have no lock count";
}

TEST(KernelMemory, FreeSpaceIsReported) {
    EXPECT_GT(GetFreeSpace(0), 0u);
    // There is no result to check: the call just has to return.
    UnlockSegment((UINT)-1);
}
