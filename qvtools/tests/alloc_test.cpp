#include <gtest/gtest.h>

#include <cstring>

#include "qvtools/QV_Alloc.h"

TEST(Alloc, GrowingZeroFillsTheNewBytesOnly) {
  EXPECT_EQ(c_qvtoolsMAlloc(nullptr, 0), nullptr);

  auto* block = static_cast<unsigned char*>(c_qvtoolsMAlloc(nullptr, 10));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(block[i], 0);
  std::memset(block, 0xAB, 10);

  block = static_cast<unsigned char*>(c_qvtoolsMAlloc(block, 20));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(block[i], 0xAB);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(block[i], 0);

  std::memset(block, 0xCD, 20);
  block = static_cast<unsigned char*>(c_qvtoolsMAlloc(block, 5));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(block[i], 0xCD);

  EXPECT_EQ(c_qvtoolsMAlloc(block, 0), nullptr);  // freed; ASan reports a leak otherwise
}

TEST(Alloc, FreeAndNoMessageForms) {
  EXPECT_EQ(c_PtrFree(nullptr), nullptr);
  void* block = c_qvtoolsAllocPtrNoMssg(nullptr, 8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(c_qvtoolsAllocPtrNoMssg(block, 0), nullptr);
  static_cast<char*>(block)[7] = 1;  // still allocated
  EXPECT_EQ(c_PtrFree(block), nullptr);

  auto* zeroed = static_cast<unsigned char*>(c_prot_calloc(4, 3, 0, 0));
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(zeroed[i], 0);
  zeroed = static_cast<unsigned char*>(c_prot_qvtoolsMAlloc(zeroed, 24, 0, 0));
  for (int i = 12; i < 24; ++i) EXPECT_EQ(zeroed[i], 0);
  EXPECT_EQ(c_prot_PtrFree(zeroed, 0, 0, 0), nullptr);
}
