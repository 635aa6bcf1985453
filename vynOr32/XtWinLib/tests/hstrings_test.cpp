#include <gtest/gtest.h>

#include <string>

#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

TEST(HStrings, CopyWithALimit) {
  WCHAR buffer[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(hstrncpy(buffer, u"abcdef", 1), 0);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 'x');
  EXPECT_EQ(hstrncpy(buffer, u"abcdef", -1), 6);
  EXPECT_EQ(std::u16string(buffer), u"abcdef");
  EXPECT_EQ(hstrncpy(buffer, u"abcdef", 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  buffer[0] = 'q';
  EXPECT_EQ(hstrncpy(buffer, u"abc", 0), 0);
  EXPECT_EQ(buffer[0], 'q');
  EXPECT_EQ(hstrcpyn(buffer, nullptr, 4), 0);
  EXPECT_EQ(buffer[0], 0);
}

TEST(HStrings, DuplicatesReplaceAndInsert) {
  LPWSTR copy = hstrdup(u"Wert");
  EXPECT_EQ(std::u16string(copy), u"Wert");
  LPWSTR hidden = hstrcdup(copy, '*');
  EXPECT_EQ(std::u16string(hidden), u"****");
  HFree(hidden);
  EXPECT_EQ(std::u16string(hstrrepl(&copy, u"Neu")), u"Neu");
  EXPECT_EQ(hstrset(&copy, nullptr), nullptr);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(hstrdup(nullptr), nullptr);

  WCHAR text[16] = u"1234";
  EXPECT_EQ(std::u16string(hstrinsch(text, '0', 2, 1)), u"100234");
  EXPECT_EQ(std::u16string(hstrinsch(text, '-', 1, 0)), u"-100234");
  EXPECT_EQ(std::u16string(hstrinsch(text, '.', 1, 99)), u"-100234.");
}

TEST(HStrings, NextItemHonoursEscapeAndReplacement) {
  const char16_t* text = u"Alpha;Be\\;ta;Gam^ma";
  LPCWSTR rest = nullptr;
  EXPECT_EQ(std::u16string(hstrnext(text, ';', '\\', '^', 10, &rest)), u"Alpha");
  EXPECT_EQ(std::u16string(hstrnext(rest, ';', '\\', '^', 10, &rest)), u"Be;ta");
  EXPECT_EQ(std::u16string(hstrnext(rest, ';', '\\', '^', 10, &rest)), u"Gam\nma");
  EXPECT_EQ(*rest, 0);
  EXPECT_EQ(rest, text + std::u16string(text).size());
  EXPECT_EQ(std::u16string(HStrTranslateChars(u"a^b", 0, 0, '^', 0, nullptr)), u"ab");
}

// An item longer than the buffer keeps its first 255 characters; the rest up to the stop is skipped.
TEST(HStrings, AnOverlongItemIsCutAndTheNextOneFollows) {
  const std::u16string text = std::u16string(300, u'a') + u";b";
  LPCWSTR rest = nullptr;
  EXPECT_EQ(std::u16string(hstrnext(text.c_str(), ';', '\\', 0, 0, &rest)), std::u16string(255, u'a'));
  EXPECT_EQ(std::u16string(hstrnext(rest, ';', '\\', 0, 0, &rest)), u"b");
}

TEST(HStrings, PrefixComparisonIgnoresCase) {
  EXPECT_EQ(HStrPrefixCmp(u"rws", u"RWSWnd"), 0);
  EXPECT_NE(HStrPrefixCmp(u"RWSWndX", u"RWSWnd"), 0);
  EXPECT_NE(HStrPrefixCmp(u"Dlg", u"RWSWnd"), 0);
}

}  // namespace
