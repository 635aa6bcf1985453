/*
 * Checks conversions between UTF-16, UTF-8 and Windows-1252, first through the vyn functions and
 * then through MultiByteToWideChar and WideCharToMultiByte. Inputs are spelled as escaped bytes
 * and code units, so the results do not depend on the source file's encoding. Malformed or
 * unmappable input must yield a substitute, and a buffer that is too small must yield 0 and an
 * error code.
 */
#include <gtest/gtest.h>

#include "platform/text.h"
#include "platform/winerror.h"

TEST(Text, Utf8RoundTripsEveryPlane) {
  // The characters take 1, 2, 3, 4 and 1 bytes in UTF-8; the fourth is a surrogate pair in UTF-16.
  const std::u16string wide = u"A\u00E4\u20AC\U0001F600z";
  const std::string utf8 = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z";
  EXPECT_EQ(vyn::Utf16ToUtf8(wide), utf8);
  EXPECT_EQ(vyn::Utf8ToUtf16(utf8), wide);
}

TEST(Text, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string expected;
  } cases[] = {
      {"\xC3", u"\uFFFD"},                  // truncated sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},        // overlong form
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"a\xFFz", u"a\uFFFDz"},
  };
  // Each rejected byte gives its own U+FFFD: after ED only 80 to 9F may follow, so A0 ends the
  // sequence and all three bytes are replaced singly.
  for (const auto& c : cases) EXPECT_EQ(vyn::Utf8ToUtf16(c.utf8), c.expected) << c.utf8;
  EXPECT_EQ(vyn::Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Text, Windows1252MapsItsHighBlock) {
  EXPECT_EQ(vyn::AnsiToUtf16("\x80\x9F\xE4\x81"), u"\u20AC\u0178\u00E4\u0081");
  // The surrogate pair at the end becomes one question mark, not two.
  EXPECT_EQ(vyn::Utf16ToAnsi(u"\u20AC\u00E4\u0160\u4E2D\U0001F600"), "\x80\xE4\x8A??");
  EXPECT_EQ(vyn::AnsiFromChar(u'\u2122'), 0x99);
  EXPECT_EQ(vyn::AnsiFromChar(u'\u4E2D'), 0);
}

TEST(Text, CodePageFunctionsFollowThePlatformsBufferRules) {
  WCHAR wide[8];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80x", -1, nullptr, 0), 3);  // terminator counted
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80x", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"\u20ACx");
  // With an explicit length no terminator is written or counted, so one place is enough.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xE2\x82\xAC", 3, wide, 1), 1);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  char narrow[8];
  BOOL usedDefault = FALSE;
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u4E2D\u00E4", -1, narrow, 8, "#", &usedDefault), 3);
  EXPECT_STREQ(narrow, "#\xE4");
  EXPECT_TRUE(usedDefault);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E4", 1, nullptr, 0, nullptr, nullptr), 2);
}

TEST(Text, IsUtf8AcceptsOnlyWellFormedSequences) {
  const struct {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"", true},           {"plain", true},          {"Gr\xC3\xBC\xC3\x9F" "e", true},
      {"\xE2\x82\xAC", true}, {"\xF0\x9F\x98\x80", true}, {"Gr\xFC" "e", false},
      {"\x80", false},      {"\xC0\x80", false},      {"\xED\xA0\x80", false},
      {"\xE2\x82", false},  {"\xF4\x90\x80\x80", false},
  };
  for (const auto& c : cases) EXPECT_EQ(vyn::IsUtf8(c.bytes), c.valid) << c.bytes;
}
