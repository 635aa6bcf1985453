/*
 * Follows a handle from allocation through lookup to release, and checks that a released value
 * stays dead after a new object has been allocated.
 */
#include <gtest/gtest.h>

#include "platform/handles.h"

namespace {
struct Thing : vyn::KernelObject {
  int value = 7;
};
}  // namespace

TEST(Handles, AreLargeNumbersAndDetectStaleValues) {
  HANDLE h = vyn::AllocHandle(std::make_shared<Thing>());
  ASSERT_NE(h, nullptr);
  EXPECT_GE(HandleToULong(h), 0x10000u);
  EXPECT_EQ(vyn::LookupHandleAs<Thing>(h)->value, 7);
  EXPECT_TRUE(vyn::FreeHandle(h));
  EXPECT_EQ(vyn::LookupHandle(h), nullptr);
  EXPECT_FALSE(vyn::FreeHandle(h));

  HANDLE reused = vyn::AllocHandle(std::make_shared<Thing>());
  EXPECT_NE(reused, h);  // same slot, new generation
  EXPECT_EQ(vyn::LookupHandle(h), nullptr);
  EXPECT_TRUE(vyn::FreeHandle(reused));

  // Null, small numbers and large values that were not handed out must give null rather than reach
  // an object.
  for (ULONG_PTR bad : {0ul, 1ul, 31ul, 0xFFFFFul, 0xFFFFFFFFul})
    EXPECT_EQ(vyn::LookupHandle(reinterpret_cast<HANDLE>(bad)), nullptr) << bad;
}
