// The handle table every kind of handle shares: late reuse, refused stale
// handles, live counts and parking.
#include <deque>
#include <memory>

#include <gtest/gtest.h>

#include "common/handletable.h"

namespace {

// Four handles, 0x10 to 0x16, holding owned objects as GDI's table does.
constexpr WORD kBase = 0x10;
constexpr size_t kCount = 4;
template <size_t Count = kCount>
using Table = HandleTable<std::shared_ptr<int>, kBase, Count, 2>;

template <class T>
WORD add(T& table, int value) {
    return table.add(std::make_shared<int>(value));
}

TEST(HandleTable, FreedHandlesWaitUntilEverySlotWasUsedThenComeBackOldestFirst) {
    Table<> table;
    EXPECT_EQ(add(table, 1), 0x10);
    EXPECT_EQ(add(table, 2), 0x12);
    table.remove(0x10);
    EXPECT_EQ(add(table, 3), 0x14) << "not the handle just freed";
    EXPECT_EQ(add(table, 4), 0x16);
    table.remove(0x16);
    table.remove(0x12);
    const WORD expected[] = {0x10, 0x16, 0x12, 0};
    for (WORD handle : expected) EXPECT_EQ(add(table, 5), handle);
    EXPECT_EQ(table.live(), kCount);
    EXPECT_EQ(*table.get(0x14), 3);
}

// Many frees and takes in turn, the queue wrapping and growing past its first
// size many times: handles still come back in the order they were freed.
TEST(HandleTable, FreedHandlesComeBackInOrderHoweverManyAreWaiting) {
    constexpr size_t kMany = 1000;
    Table<kMany> table;
    std::deque<WORD> waiting;
    for (size_t i = 0; i < kMany; i++) add(table, (int)i);
    unsigned step = 1;
    for (int round = 0; round < 40; round++) {
        for (int n = 0; n < 3 + round * 7 % 150; n++) {  // free a changing number of handles, scattered
            step = step * 1103515245u + 12345u;
            WORD handle = (WORD)(kBase + 2 * (step >> 8) % kMany);
            if (!table.find(handle)) continue;
            table.remove(handle);
            waiting.push_back(handle);
        }
        for (size_t n = waiting.size() / 2 + round % 3; n > 0 && !waiting.empty(); n--) {
            ASSERT_EQ(add(table, round), waiting.front()) << "round " << round;
            waiting.pop_front();
        }
    }
    EXPECT_EQ(table.live(), kMany - waiting.size());
}

TEST(HandleTable, HandlesThatNameNothingAreRefused) {
    Table<> table;
    add(table, 1);
    WORD freed = add(table, 2);
    table.remove(freed);
    const WORD bad[] = {0, kBase - 2, kBase + 1, freed, kBase + 4, kBase + 2 * kCount, 0xFFFF};
    for (WORD handle : bad) {
        SCOPED_TRACE(handle);
        EXPECT_EQ(table.find(handle), nullptr);
        EXPECT_EQ(table.get(handle), nullptr);
        table.remove(handle);
        EXPECT_EQ(table.live(), 1u);
    }
}

TEST(HandleTable, RemovingOrRefusingAnOwnedObjectDropsIt) {
    Table<1> table;
    auto object = std::make_shared<int>(1), extra = std::make_shared<int>(2);
    WORD handle = table.add(object);
    EXPECT_EQ(table.add(extra), 0) << "full";
    EXPECT_EQ(extra.use_count(), 1);
    table.remove(handle);
    EXPECT_EQ(object.use_count(), 1);
}

TEST(HandleTable, ParkedHandlesAreNeitherLiveNorHandedOut) {
    Table<2> table;
    WORD parked = add(table, 1), other = add(table, 2);
    table.park(parked);
    EXPECT_EQ(table.live(), 1u);
    EXPECT_EQ(table.find(parked), nullptr);
    table.remove(other);
    EXPECT_EQ(add(table, 3), other);
    EXPECT_EQ(add(table, 4), 0) << "the parked handle stays taken";
    EXPECT_EQ(table.unpark(other), nullptr) << "never parked";
    ASSERT_NE(table.unpark(parked), nullptr);
    EXPECT_EQ(*table.get(parked), 1);
    EXPECT_EQ(table.live(), 2u);
}

// The queue of freed handles grows as they are freed; its order holds while
// it wraps round and grows again (checked against a plain queue).
TEST(HandleTable, FreedHandlesComeBackOldestFirstWhileTheQueueGrows) {
    constexpr size_t kMany = 40;
    Table<kMany> table;
    std::deque<WORD> freed;
    for (size_t i = 0; i < kMany; i++) add(table, (int)i);
    auto remove = [&](WORD handle) {
        table.remove(handle);
        freed.push_back(handle);
    };
    auto take = [&] {
        ASSERT_FALSE(freed.empty());
        EXPECT_EQ(add(table, 0), freed.front());
        freed.pop_front();
    };
    for (size_t i = 0; i < 20; i++) remove((WORD)(kBase + 2 * i));
    for (int i = 0; i < 10; i++) take();
    for (size_t i = 20; i < kMany; i++) remove((WORD)(kBase + 2 * i));  // wraps round
    for (size_t i = 0; i < 10; i++) remove((WORD)(kBase + 2 * i));        // and grows
    while (!freed.empty()) take();
    EXPECT_EQ(add(table, 0), 0) << "full again";
}

}  // namespace
