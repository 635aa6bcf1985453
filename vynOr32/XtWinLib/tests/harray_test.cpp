/*
 * Exercises the growing array of fixed-size elements: its limits, its order under insert and
 * delete, and its answers to bad arguments. Capacity grows in steps of 32 elements and the block
 * may not exceed 64000 bytes; a request beyond that fails and leaves the array as it was. The
 * tests read the record's fields directly, since count and capacity are separate limits for
 * different calls.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "vynor/XtWinLib/HArray.h"

namespace {

struct ArrayFree {
  void operator()(HArray* array) const { HAFree(array); }
};
using ArrayPtr = std::unique_ptr<HArray, ArrayFree>;

bool AllZero(const void* p, std::size_t n) {
  const auto* bytes = static_cast<const BYTE*>(p);
  for (std::size_t i = 0; i < n; ++i)
    if (bytes[i]) return false;
  return true;
}

TEST(HArray, GrowsInStepsOf32AndStopsBelow64000Bytes) {
  ArrayPtr array(HANew(24, 2656, 0, 0));
  ASSERT_TRUE(array);
  EXPECT_EQ(array->capacity, 2656u);  // 83 steps of 32: 63744 bytes
  EXPECT_EQ(array->growBy, 32u);
  BYTE* block = array->values;
  // 2657 elements round up to 2688, which is over the limit, so the call fails and the old block
  // stays in place.
  EXPECT_EQ(HASetSize(array.get(), 2657), -1);  // 2688 × 24 = 64512
  EXPECT_EQ(array->values, block);
  EXPECT_EQ(array->capacity, 2656u);

  ArrayPtr small(HANew(4, 40, 7, 1));
  EXPECT_EQ(small->capacity, 64u);
  // The step of 7 is stored, yet capacities remain multiples of 32: 40 gives 64 and 65 gives 96.
  EXPECT_EQ(small->growBy, 7u);
  EXPECT_EQ(small->flag, 1u);
  EXPECT_EQ(HASetSize(small.get(), 65), 0);
  EXPECT_EQ(small->capacity, 96u);
  EXPECT_EQ(HANew(0, 0, 0, 0), nullptr);
}

TEST(HArray, SetBeyondTheCountZeroFillsTheGap) {
  ArrayPtr array(HANew(4, 0, 0, 0));
  const DWORD value = 0xA1B2C3D4;
  // Setting index 40 makes the count 41 and the capacity 64; the skipped elements 0 to 39 read as
  // zero.
  ASSERT_EQ(HASet(array.get(), 40, &value), 0);
  EXPECT_EQ(array->capacity, 64u);
  EXPECT_EQ(array->count, 41u);
  EXPECT_TRUE(AllZero(array->values, 40 * 4));
  DWORD out = 0;
  EXPECT_EQ(HAGet(array.get(), 40, &out), 0);
  EXPECT_EQ(out, value);
  EXPECT_EQ(HAGet(array.get(), 41, &out), -1);
  EXPECT_EQ(HASet(array.get(), 3, nullptr), 0);
  EXPECT_EQ(HAGetPtr(array.get(), 41), nullptr);
  // HASlotPtr goes by the capacity of 64, HAGetPtr by the count of 41.
  EXPECT_NE(HASlotPtr(array.get(), 63), nullptr);
  EXPECT_EQ(HASlotPtr(array.get(), 64), nullptr);
}

// An index past the limit, or one whose successor wraps to 0, writes nothing.
TEST(HArray, SetAndInsertPastTheLimitAnswerMinusOneAndWriteNothing) {
  // With 4-byte elements, index 16000 would need 64004 bytes. For 0xFFFFFFFF, index + 1 wraps to 0
  // and would pass a plain size check.
  for (DWORD index : {16000u, 0x7FFFFFFFu, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
    ArrayPtr array(HANew(4, 0, 0, 0));
    const DWORD value = 5;
    EXPECT_EQ(HASet(array.get(), index, &value), -1) << index;
    EXPECT_EQ(HAInsert(array.get(), index, &value), -1) << index;
    EXPECT_EQ(array->count, 0u);
    EXPECT_EQ(array->capacity, 0u);
  }
  ArrayPtr full(HANew(4, 0, 0, 0));
  EXPECT_EQ(HASet(full.get(), 15999, nullptr), 0);  // exactly 64000 bytes
  EXPECT_EQ(HAInsert(full.get(), 0, nullptr), -1);
  EXPECT_EQ(full->count, 16000u);
}

TEST(HArray, InsertDeletePopAndLastKeepTheOrder) {
  ArrayPtr array(HANew(sizeof(int), 0, 0, 0));
  for (int v : {1, 2, 4}) HAAppend(array.get(), &v);
  const int three = 3;
  EXPECT_EQ(HAInsert(array.get(), 2, &three), 0);
  const int five = 5;
  EXPECT_EQ(HAInsert(array.get(), 9, &five), 0);  // past the count: a set
  EXPECT_EQ(array->count, 10u);
  int values[10];
  std::memcpy(values, array->values, sizeof values);
  EXPECT_EQ((std::array<int, 5>{values[0], values[1], values[2], values[3], values[9]}),
            (std::array<int, 5>{1, 2, 3, 4, 5}));

  EXPECT_EQ(HADelete(array.get(), 9), 0);
  EXPECT_TRUE(AllZero(HASlotPtr(array.get(), 9), sizeof(int)));
  EXPECT_EQ(HADelete(array.get(), 0), 0);
  EXPECT_EQ(*static_cast<int*>(HAGetPtr(array.get(), 0)), 2);
  // Two deletions leave 8 elements, so index 8 is already out of range.
  EXPECT_EQ(HADelete(array.get(), 8), -1);
  EXPECT_EQ(*static_cast<int*>(HALast(array.get())), 0);
  EXPECT_EQ(*static_cast<int*>(HAGetPtr(array.get(), 2)), 4);

  HAEmpty(array.get());
  EXPECT_EQ(HAPop(array.get()), nullptr);
  EXPECT_EQ(HALast(array.get()), nullptr);
  EXPECT_EQ(array->count, 0u);
  const int seven = 7;
  HAPush(array.get(), &seven);
  // The popped pointer still leads to the element, although the count is 0 again.
  EXPECT_EQ(*static_cast<int*>(HAPop(array.get())), 7);
  EXPECT_EQ(array->count, 0u);
}

TEST(HArray, InitClearsACallerRecord) {
  HArray record;
  std::memset(&record, 0xCC, sizeof record);
  // Element size 0 is refused, but the record is cleared all the same: values is null instead of
  // the 0xCC filler.
  EXPECT_EQ(HAInit(&record, 0, 0, 0, 0), -1);
  EXPECT_EQ(record.values, nullptr);
  EXPECT_EQ(HAInit(&record, 2, 1, 0, 5), 0);
  EXPECT_EQ(record.capacity, 32u);
  EXPECT_EQ(record.count, 0u);
  EXPECT_EQ(record.flag, 1u);
  HAEmpty(&record);
  EXPECT_EQ(HAFree(nullptr), 0);
}

}  // namespace
