#include <gtest/gtest.h>

#include <cstring>

#include "platform/oleauto.h"

namespace {

DWORD PrefixOf(BSTR b) {
  DWORD length;
  std::memcpy(&length, reinterpret_cast<const BYTE*>(b) - 4, 4);
  return length;
}

}  // namespace

TEST(OleautoBstr, LaysOutByteLengthPrefixTextAndTerminator) {
  BSTR b = SysAllocString(u"AB");
  ASSERT_NE(b, nullptr);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(b) - 4;
  const BYTE expected[] = {0x04, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);
  EXPECT_EQ(SysStringLen(b), 2u);
  EXPECT_EQ(SysStringByteLen(b), 4u);
  SysFreeString(b);
}

TEST(OleautoBstr, KeepsEmbeddedNullsAndOddByteLengths) {
  const char16_t text[] = {u'a', 0, u'b'};
  BSTR b = SysAllocStringLen(text, 3);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(PrefixOf(b), 6u);
  EXPECT_EQ(b[1], 0);
  EXPECT_EQ(b[2], u'b');
  EXPECT_EQ(b[3], 0);
  SysFreeString(b);

  BSTR odd = SysAllocStringByteLen("xyz", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  EXPECT_EQ(std::memcmp(odd, "xyz\0\0", 5), 0);  // a null character follows the bytes
  SysFreeString(odd);

  BSTR zeroed = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(zeroed), 4u);
  EXPECT_EQ(zeroed[4], 0);
  SysFreeString(zeroed);
}

// A text read by characters up to its null character ends inside its block also when its byte
// length is odd; the bytes and the byte length stay as given.
TEST(OleautoBstr, AnOddByteLengthIsFollowedByAWholeNullCharacter) {
  BSTR odd = SysAllocStringByteLen("S\0x", 3);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(std::memcmp(odd, "S\0x", 3), 0);
  EXPECT_EQ(odd[0], u'S');
  EXPECT_EQ(odd[1], u'x');  // the last text byte, then the first byte of the null character
  EXPECT_EQ(odd[2], 0);
  SysFreeString(odd);
}

TEST(OleautoBstr, NullAndEmptyTexts) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR empty = SysAllocString(u"");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(SysStringLen(empty), 0u);
  EXPECT_EQ(empty[0], 0);
  SysFreeString(empty);
}

TEST(OleautoBstr, ReallocatesFromInsideTheOldText) {
  BSTR b = SysAllocString(u"Hello World");
  ASSERT_TRUE(SysReAllocString(&b, b + 6));
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"World");
  ASSERT_TRUE(SysReAllocStringLen(&b, b, 3));
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"Wor");
  EXPECT_EQ(b[3], 0);
  ASSERT_TRUE(SysReAllocStringLen(&b, nullptr, 2));
  EXPECT_EQ(SysStringLen(b), 2u);
  SysFreeString(b);
}
