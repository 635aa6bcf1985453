// Global and local memory blocks.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel.h"
#include "platform/winerror.h"

TEST(KMemoryGlobal, BlocksLockCountAndFree) {
  HGLOBAL zeroed = GlobalAlloc(GHND, 24);
  ASSERT_NE(zeroed, nullptr);
  EXPECT_EQ(GlobalSize(zeroed), 24u);
  auto* bytes = static_cast<BYTE*>(GlobalLock(zeroed));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_EQ(GlobalLock(zeroed), bytes);
  EXPECT_TRUE(GlobalUnlock(zeroed));  // still locked once
  EXPECT_FALSE(GlobalUnlock(zeroed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_EQ(GlobalFree(zeroed), nullptr);

  // A freed block is refused, never followed.
  EXPECT_EQ(GlobalSize(zeroed), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalLock(zeroed), nullptr);
  EXPECT_EQ(GlobalFree(zeroed), zeroed);
  int onStack = 0;
  EXPECT_EQ(LocalSize(&onStack), 0u);

  // A local block is a fixed block: its handle is its address.
  HLOCAL local = LocalAlloc(LPTR, 0);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(LocalLock(local), local);
  EXPECT_EQ(LocalSize(local), 0u);
  EXPECT_FALSE(LocalUnlock(local));
  EXPECT_EQ(LocalFree(local), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}
