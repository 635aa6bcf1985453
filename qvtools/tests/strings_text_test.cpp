// The text functions on caller-owned buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/text.h"
#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_String.h"

namespace {

constexpr char16_t kFile[] = u"strings_text_test.cpp";

TEST(StringsCopy, CountedCopiesFillAndTerminateAsTheirPlainForms) {
  WCHAR buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(qv_tcsncpy(buffer, u"AB", 4, kFile, __LINE__), buffer);
  EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"AB\0\0#", 5));

  std::fill(std::begin(buffer), std::end(buffer), u'#');
  qv_tcsncpy(buffer, u"ABCD", 2, kFile, __LINE__);
  EXPECT_EQ(std::u16string(buffer, 3), u"AB#");

  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(qv_lstrcpyn(buffer, u"ABCDE", 3, kFile, __LINE__), buffer);
  EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"AB\0#", 4));
  EXPECT_EQ(qv_lstrcpyn(buffer, u"X", 8, kFile, __LINE__), buffer);
  EXPECT_EQ(std::u16string(buffer), u"X");

  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(qv_lstrcpyn(buffer, u"ABCDE", 0, kFile, __LINE__), nullptr);
  EXPECT_EQ(qv_lstrcpyn(nullptr, u"ABCDE", 3, kFile, __LINE__), nullptr);
  EXPECT_EQ(qv_lstrcpyn(buffer, nullptr, 3, kFile, __LINE__), nullptr);
  EXPECT_EQ(buffer[0], u'#');
}

TEST(StringsCopy, WholeCopies) {
  WCHAR buffer[16];
  EXPECT_EQ(qv_lstrcpy(buffer, u"Motor", kFile, __LINE__), buffer);
  EXPECT_EQ(qv_lstrcat(buffer, u"-001", kFile, __LINE__), buffer);
  EXPECT_EQ(std::u16string(buffer), u"Motor-001");
  BYTE bytes[4] = {};
  const BYTE source[4] = {1, 2, 3, 4};
  EXPECT_EQ(qv_memcpy(bytes, source, 3, kFile, __LINE__), bytes);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 0);
}

TEST(StringsCompare, NoCase) {
  EXPECT_EQ(QV_CompareNoCase(u"abc", u"ABC"), 0);
  EXPECT_LT(QV_CompareNoCase(u"a", u"B"), 0);
  EXPECT_GT(QV_CompareNoCase(u"b", u"A"), 0);
  EXPECT_LT(QV_CompareNoCase(u"ab", u"ABC"), 0);
  EXPECT_EQ(QV_CompareNoCase(u"\u00e4x", u"\u00c4X"), 0);
}

struct MatchCase {
  const char16_t* pattern;
  const char16_t* text;
  BOOL match;
};

TEST(StringsCompString, Wildcards) {
  const MatchCase cases[] = {
      {u"*.txt", u"list.txt", TRUE}, {u"*.txt", u"list.tx", FALSE}, {u"A?C", u"ABC", TRUE},
      {u"A?C", u"AC", FALSE},        {u"*", u"anything", TRUE},     {u"*", u"", TRUE},
      {u"", u"", TRUE},              {u"", u"a", FALSE},            {u"AB*", u"AB", TRUE},
      {u"*B*", u"ABC", TRUE},        {u"abc", u"ABC", FALSE},       {u"a*c", u"abbbc", TRUE},
      {u"a*c", u"abcd", FALSE},      {u"*x?z", u"axyzxyz", TRUE},    {u"M*-??", u"Motor-12", TRUE},
      {u"M*-??", u"Motor-123", FALSE}, {u"ab", u"abc", FALSE},      {u"abc", u"ab", FALSE},
      {u"*a*b", u"xaxbxb", TRUE},     {u"**", u"", TRUE},            {u"a*?", u"a", FALSE},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(c_funktionCompString(c.pattern, c.text), c.match)
        << vyn::Utf16ToUtf8(c.pattern) << " / " << vyn::Utf16ToUtf8(c.text);
  }
  // A literal run of any length behind a star.
  const std::u16string run(150, u'r');
  EXPECT_TRUE(c_funktionCompString((u"*" + run).c_str(), (u"xx" + run).c_str()));
  EXPECT_FALSE(c_funktionCompString((u"*" + run).c_str(), (u"xx" + run.substr(1)).c_str()));
}

TEST(StringsConvert, AnsiAndWide) {
  WCHAR wide[16];
  c_funktionA2T(wide, "K\xE4se \x80");
  EXPECT_EQ(std::u16string(wide), u"K\u00e4se \u20ac");
  char narrow[16];
  c_funktionT2A(narrow, u"K\u00e4se \u20ac");
  EXPECT_STREQ(narrow, "K\xE4se \x80");
}

TEST(StringsEdit, TrimAndCharacters) {
  std::u16string text = u"A B  ";
  EXPECT_TRUE(c_qvtoolsRTrim(text.data()));
  EXPECT_EQ(std::u16string(text.c_str()), u"A B");
  text = u"   ";
  EXPECT_TRUE(c_qvtoolsRTrim(text.data()));
  EXPECT_EQ(std::u16string(text.c_str()), u"");
  text = u"A\t";
  c_qvtoolsRTrim(text.data());
  EXPECT_EQ(std::u16string(text.c_str()), u"A\t");
  EXPECT_FALSE(c_qvtoolsRTrim(nullptr));

  text = u"--A-B--";
  c_funktionZeichen(text.data(), u'-');
  EXPECT_EQ(std::u16string(text.c_str()), u"A-B");
  text = u"----";
  c_funktionZeichen(text.data(), u'-');
  EXPECT_EQ(std::u16string(text.c_str()), u"");
  text = u"x" + std::u16string(120, u'a') + u"x";
  c_funktionZeichen(text.data(), u'x');
  EXPECT_EQ(std::u16string(text.c_str()), std::u16string(98, u'a'));

  text = u"A;B;C";
  EXPECT_EQ(ZeichenInStr(text.data(), u';', FALSE), 2u);
  EXPECT_EQ(std::u16string(text.c_str()), u"A;B;C");
  EXPECT_EQ(ZeichenInStr(text.data(), u';', TRUE), 2u);
  EXPECT_EQ(std::u16string(text.c_str()), u"AB;C");
  text = u"ABC";
  EXPECT_EQ(ZeichenInStr(text.data(), u';', TRUE), 0u);
  EXPECT_EQ(std::u16string(text.c_str()), u"ABC");
}

TEST(StringsEdit, Umlauts) {
  std::u16string text = u"\uFFC4\uFFD6\uFFDC\uFFDF\uFFE4\uFFF6\uFFFC\uFF00\uFFC5A";
  EXPECT_EQ(c_ReinUmlaut(text.data()), text.data());
  EXPECT_EQ(text, u"\u00c4\u00d6\u00dc\u00df\u00e4\u00f6\u00fc\uFF00\uFFC5A");
}

TEST(StringsEdit, NumberedNames) {
  const struct {
    const char16_t* name;
    int number;
    const char16_t* expected;
  } cases[] = {{u"Motor-12", 5, u"Motor-005"}, {u"Motor", 1234, u"Motor-1234"}, {u"Motor", 42, u"Motor-042"},
               {u"A-B-C", 0, u"A-000"},       {u"", 7, u"-007"}};
  for (const auto& c : cases) {
    WCHAR buffer[32];
    std::u16string(c.name).copy(buffer, 31);
    buffer[std::u16string(c.name).size()] = 0;
    c_qvtoolsNameKreieren(buffer, c.number);
    EXPECT_EQ(std::u16string(buffer), c.expected);
  }
}

}  // namespace

TEST(StringsText, NarrowTextReplacedByItsWideCopy) {
  auto* narrow = static_cast<char*>(c_qvtoolsMAlloc(nullptr, 5));
  std::memcpy(narrow, "\x80" "abc", 5);
  char* text = narrow;
  EXPECT_EQ(c_funktionA2TP(&text), nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(text)), u"\u20ACabc");
  c_PtrFree(text);  // the narrow text was freed; ASan reports a leak or double free otherwise
  char* none = nullptr;
  EXPECT_EQ(c_funktionA2TP(&none), nullptr);
  EXPECT_EQ(none, nullptr);
}
