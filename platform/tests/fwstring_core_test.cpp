/*
 * Exercises the in-memory behaviour of CString and its 8-bit counterpart CStringA, from
 * construction to raw buffer access. Many wide results go through one helper that turns them into
 * UTF-8, so expected values are ordinary literals. The extraction and editing tests run tables of
 * cases, while others carry one string through a chain of steps, where a step depends on the text
 * the previous one left. The resource test replaces the installed string loader, which is shared
 * state, and puts the former one back at the end.
 */
#include <gtest/gtest.h>

#include "framework_throws.h"

#include <algorithm>
#include <functional>
#include <map>
#include <unordered_set>
#include <vector>

#include "platform/afx_exception.h"
#include "platform/framework_string.h"
#include "platform/text.h"

namespace {

std::string U8(const CString& s) { return vyn::Utf16ToUtf8(s.View()); }

TEST(FwString, ConstructsFromEveryForm) {
  EXPECT_EQ(CString(u"abc").GetLength(), 3);
  EXPECT_TRUE(CString(static_cast<LPCTSTR>(nullptr)).IsEmpty());
  // An 8-bit source is decoded on the way in: the byte 0xE4 becomes the single unit U+00E4.
  EXPECT_EQ(U8(CString("B\xE4r")), "Bär");
  EXPECT_EQ(U8(CString(u"abcdef", 3)), "abc");
  EXPECT_EQ(U8(CString(u'x', 3)), "xxx");
  // Byte 0x80 must become U+20AC as in Windows code page 1252; in Latin-1 it would be a control
  // character.
  EXPECT_EQ(U8(CString(CStringA("\x80"))), "€");
  // On the way back the euro sign returns to 0x80, while U+4E00 has no place in the code page and
  // turns into a question mark.
  EXPECT_EQ(CStringA(CString(u"\u20AC\u4E00")).View(), "\x80?");
  // With a count given, the NUL is ordinary content: the length is 3 and the unit behind the NUL
  // stays reachable.
  CString embedded(u"a\0b", 3);
  EXPECT_EQ(embedded.GetLength(), 3);
  EXPECT_EQ(embedded[2], u'b');
  CString s;
  s = "x";
  s += "y";
  s += u'z';
  s += CString(u"!");
  EXPECT_EQ(U8(s), "xyz!");
  s = u'q';
  EXPECT_EQ(U8(s), "q");
  s = s.GetString() + 0;  // self-assignment through the pointer
  EXPECT_EQ(U8(s), "q");
  // The source is the string's own buffer, which may move when it grows, so the append has to cope
  // with its argument changing place.
  s += s;
  EXPECT_EQ(U8(s), "qq");
}

TEST(FwString, ConcatenatesAndCompares) {
  CString a(u"abc");
  EXPECT_EQ(U8(a + u"d"), "abcd");
  EXPECT_EQ(U8(u"0" + a), "0abc");
  EXPECT_EQ(U8(a + u'!' + a), "abc!abc");
  EXPECT_EQ(U8(u'<' + a), "<abc");
  EXPECT_TRUE(a == u"abc");
  EXPECT_TRUE(u"abc" == a);
  EXPECT_TRUE(a != CString(u"abd"));
  EXPECT_TRUE(a < u"abd");
  EXPECT_TRUE(u"abb" < a);
  EXPECT_TRUE(a >= CString(u"ab"));
  EXPECT_TRUE(a <= u"abc");
  EXPECT_TRUE(CString(u"x") == u'x');
  EXPECT_LT(a.Compare(u"b"), 0);
  EXPECT_GT(a.Compare(u"ab"), 0);
  EXPECT_EQ(a.Compare(u"abc"), 0);
  // U+00E9 is 233 and z is 122, so comparing by value puts it after z, where a dictionary order
  // would put it before.
  EXPECT_GT(CString(u"\u00E9").Compare(u"z"), 0);  // ordinal by code unit
  EXPECT_EQ(CString(u"\u00C4bC").CompareNoCase(u"\u00E4Bc"), 0);
  // The underscore is 0x5F, between A (0x41) and a (0x61): folded to lower case the letter is
  // greater, folded to upper case it would be smaller.
  EXPECT_LT(CString(u"_").CompareNoCase(u"A"), 0);  // letters fold to lower case
  EXPECT_EQ(CString(u"ABC").CollateNoCase(u"abc"), 0);
  EXPECT_EQ(CStringA("ABC").CompareNoCase("abc"), 0);
  std::map<CString, int> ordered{{u"b", 2}, {u"a", 1}};
  EXPECT_EQ(ordered.begin()->second, 1);
  std::unordered_set<CString> set{u"x", u"y"};
  EXPECT_EQ(set.count(u"y"), 1u);
}

TEST(FwString, IndexesInsideTheStringOnly) {
  CString s(u"ab");
  EXPECT_EQ(s.GetAt(1), u'b');
  EXPECT_EQ(s[2], u'\0');  // the terminator may be read
  s.SetAt(0, u'X');
  EXPECT_EQ(U8(s), "Xb");
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { s.GetAt(3); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { s.GetAt(-1); }));
  // Index 2 may be read as the terminator but not written, since the text must stay terminated.
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { s.SetAt(2, u'c'); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { CStringA("a").SetAt(-1, 'c'); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([] { CString(u"abc", -1); }));
  // A null pointer is accepted only with nothing to read from it: count 2 throws, count 0 in the
  // next line gives an empty string.
  EXPECT_TRUE(Throws<CInvalidArgException>([] { CString(static_cast<LPCSTR>(nullptr), 2); }));
  EXPECT_TRUE(CString(static_cast<LPCTSTR>(nullptr), 0).IsEmpty());
  // The refused calls above left the text as it was.
  EXPECT_EQ(U8(s), "Xb");
}

TEST(FwString, MakesAutomationTexts) {
  // The copy goes by count, so the NUL inside survives and SysStringLen reports 3. The caller owns
  // the result and must free it.
  BSTR b = CString(u"a\0b", 3).AllocSysString();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(std::u16string(b, 3), std::u16string(u"a\0b", 3));
  // SetSysString replaces the text held in b and returns the new pointer, so the single
  // SysFreeString below is enough.
  EXPECT_EQ(CStringA("\xE4x").SetSysString(&b), b);
  EXPECT_EQ(std::u16string(b), u"\u00E4x");
  SysFreeString(b);
}

TEST(FwString, ExtractsWithClampedRanges) {
  const CString s(u"Hello");
  // Start and count are clamped separately. Mid(-2, 3) raises the start to 0 and keeps the count,
  // giving "Hel" and not "H"; Mid(3, 10) cuts the count to the 2 units left. Negative counts give
  // an empty text.
  struct {
    CString got;
    const char* expected;
  } cases[] = {
      {s.Mid(1), "ello"},        {s.Mid(1, 3), "ell"},      {s.Mid(-2, 3), "Hel"},    {s.Mid(3, 10), "lo"},
      {s.Mid(9), ""},            {s.Mid(2, -1), ""},        {s.Mid(-3), "Hello"},     {s.Left(2), "He"},
      {s.Left(-1), ""},          {s.Left(99), "Hello"},     {s.Right(3), "llo"},      {s.Right(99), "Hello"},
      {s.Right(-1), ""},         {s.SpanIncluding(u"eHl"), "Hell"}, {s.SpanExcluding(u"lo"), "He"},
      {s.SpanIncluding(u"x"), ""}, {s.SpanExcluding(u"x"), "Hello"},
  };
  for (auto& c : cases) EXPECT_EQ(U8(c.got), c.expected);
}

TEST(FwString, SearchesFromAStart) {
  const CString s(u"abcabc");
  EXPECT_EQ(s.Find(u'b'), 1);
  EXPECT_EQ(s.Find(u'b', 2), 4);
  EXPECT_EQ(s.Find(u'b', 6), -1);
  EXPECT_EQ(s.Find(u'b', -1), -1);
  EXPECT_EQ(s.Find(u"ca"), 2);
  EXPECT_EQ(s.Find(u"bc", 3), 4);
  // A start equal to the length is still valid, so the empty pattern matches there at 6, while a
  // start of 7 in the search below finds nothing.
  EXPECT_EQ(s.Find(u"", 6), 6);
  EXPECT_EQ(s.Find(u"x"), -1);
  EXPECT_EQ(s.Find(u"a", 7), -1);
  EXPECT_EQ(s.ReverseFind(u'a'), 3);
  EXPECT_EQ(s.ReverseFind(u'z'), -1);
  EXPECT_EQ(s.FindOneOf(u"xc"), 2);
  EXPECT_EQ(s.FindOneOf(u"xy"), -1);
}

TEST(FwString, EditsInPlace) {
  // The result is the number of replacements or removals for Replace and Remove, and the new
  // length for the other edits. Replace scans left to right without overlap, so "XXX" loses its
  // first two units and keeps the third; inserted text is not scanned again, so "abab" grows to
  // "abababab" and stops.
  struct {
    const char16_t* start;
    std::function<int(CString&)> edit;
    int result;
    const char* expected;
  } cases[] = {
      {u"a.b.c", [](CString& s) { return s.Replace(u'.', u'-'); }, 2, "a-b-c"},
      {u"aXXbXXXc", [](CString& s) { return s.Replace(u"XX", u"-"); }, 2, "a-b-Xc"},
      {u"abab", [](CString& s) { return s.Replace(u"ab", u"abab"); }, 2, "abababab"},
      {u"abc", [](CString& s) { return s.Replace(u"", u"x"); }, 0, "abc"},
      {u"abc", [](CString& s) { return s.Replace(u"b", nullptr); }, 1, "ac"},
      {u"banana", [](CString& s) { return s.Remove(u'a'); }, 3, "bnn"},
      {u"abc", [](CString& s) { return s.Insert(1, u'X'); }, 4, "aXbc"},
      {u"abc", [](CString& s) { return s.Insert(-5, u"<<"); }, 5, "<<abc"},
      {u"abc", [](CString& s) { return s.Insert(99, u">"); }, 4, "abc>"},
      {u"abcdef", [](CString& s) { return s.Delete(1, 2); }, 4, "adef"},
      {u"abcdef", [](CString& s) { return s.Delete(4, 10); }, 4, "abcd"},
      {u"abcdef", [](CString& s) { return s.Delete(-1); }, 5, "bcdef"},
      {u"abc", [](CString& s) { return s.Delete(7); }, 3, "abc"},
      {u"\u00E4bC\u0416", [](CString& s) { return s.MakeUpper().GetLength(); }, 4, "ÄBCЖ"},
      {u"\u00C4Bc\u0416", [](CString& s) { return s.MakeLower().GetLength(); }, 4, "äbcж"},
      {u"abc", [](CString& s) { return s.MakeReverse().GetLength(); }, 3, "cba"},
      {u" \t a b \r\n", [](CString& s) { return s.Trim().GetLength(); }, 3, "a b"},
      {u"  ab  ", [](CString& s) { return s.TrimLeft().GetLength(); }, 4, "ab  "},
      {u"  ab  ", [](CString& s) { return s.TrimRight().GetLength(); }, 4, "  ab"},
      {u"xxabxx", [](CString& s) { return s.Trim(u'x').GetLength(); }, 2, "ab"},
      {u"xyabyx", [](CString& s) { return s.TrimLeft(u"yx").GetLength(); }, 4, "abyx"},
      {u"xyabyx", [](CString& s) { return s.TrimRight(u"yx").GetLength(); }, 4, "xyab"},
      {u"xyabyx", [](CString& s) { return s.Trim(u"xy").GetLength(); }, 2, "ab"},
      {u"   ", [](CString& s) { return s.Trim().GetLength(); }, 0, ""},
      {u"ab", [](CString& s) { s.Append(u"cd", 1); s.AppendChar(u'!'); s.Append(CString(u"?")); return s.GetLength(); }, 5, "abc!?"},
  };
  for (auto& c : cases) {
    CString s(c.start);
    // The edit runs here and its return value is checked first; the text it left behind is checked
    // next.
    EXPECT_EQ(c.edit(s), c.result) << U8(CString(c.start));
    EXPECT_EQ(U8(s), c.expected);
  }
  // The literal is split because a and B are hex digits and would otherwise be read as part of the
  // escape.
  CStringA a("\xE4" "aB");
  a.MakeUpper();
  EXPECT_EQ(a.View(), "\xE4" "AB");  // 8-bit strings map case in the "C" locale
}

TEST(FwString, TokenizesLikeTheFramework) {
  const CString s(u";;a;bc;;d;");
  int pos = 0;
  std::vector<std::string> tokens;
  // The position is tested before a token is stored, because -1 comes with the call that finds no
  // further token. Leading and doubled separators yield no empty tokens.
  for (CString t = s.Tokenize(u";", pos); pos != -1; t = s.Tokenize(u";", pos)) tokens.push_back(U8(t));
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "bc", "d"}));
  pos = 0;
  EXPECT_EQ(U8(CString(u"a b").Tokenize(u" ", pos)), "a");
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(U8(CString(u"a b").Tokenize(u" ", pos)), "b");
  // The last token ends at the length, 3, and the position moves one past it to 4; only the next
  // call finds nothing and sets -1.
  EXPECT_EQ(pos, 4);
  EXPECT_TRUE(CString(u"a b").Tokenize(u" ", pos).IsEmpty());
  EXPECT_EQ(pos, -1);
  pos = 1;
  // Without separators the rest of the text is returned and the position stays at 1, so a loop
  // waiting for -1 would not end here.
  EXPECT_EQ(U8(CString(u"abc").Tokenize(u"", pos)), "bc");
  EXPECT_EQ(pos, 1);
}

TEST(FwString, FormatsThroughTheEngine) {
  CString s;
  CString name(u"Pumpe");
  // In a wide format %S takes an 8-bit text; in the 8-bit format below it takes a wide one.
  s.Format(u"%s=%d %S", name, 42, "\xE4");  // a string passes as its text, as on the device
  EXPECT_EQ(U8(s), "Pumpe=42 ä");
  s.AppendFormat(u"|%.1f|%c", 2.0f, u'x');
  EXPECT_EQ(U8(s), "Pumpe=42 ä|2.0|x");
  CStringA a;
  a.Format("%s-%S-%I64d", CStringA("n"), CString(u"w"), 5ll);
  EXPECT_EQ(a.View(), "n-w-5");
}

// Knows the ids 7 and 8 only; for others it returns false and leaves the text untouched.
bool TestLoader(UINT id, std::u16string& text) {
  if (id == 7) text = u"Wert %d";
  else if (id == 8) text = u"\u00C4nderung";
  else return false;
  return true;
}

TEST(FwString, LoadsStringsThroughTheInstalledLoader) {
  CString s(u"kept");
  // Installing a loader returns the previous one, kept here for the last line of the test. With
  // none installed, loading fails and the string keeps its text.
  vyn::StringLoader before = vyn::SetStringLoader(nullptr);
  EXPECT_FALSE(s.LoadString(7));
  EXPECT_EQ(U8(s), "kept");

  vyn::SetStringLoader(TestLoader);
  EXPECT_TRUE(s.LoadString(8));
  EXPECT_EQ(U8(s), "Änderung");
  EXPECT_FALSE(s.LoadString(9));
  // An integer in place of the format selects the overload that loads the format text by resource
  // id: 7 gives "Wert %d".
  s.Format(7, 12);
  EXPECT_EQ(U8(s), "Wert 12");
  s.AppendFormat(7u, 3);
  EXPECT_EQ(U8(s), "Wert 12Wert 3");
  EXPECT_EQ(U8(CString(reinterpret_cast<LPCTSTR>(8))), "Änderung");  // a resource id as text pointer
  CStringA a;
  EXPECT_TRUE(a.LoadString(8));
  EXPECT_EQ(a.View(), "\xC4nderung");
  // Without this, later tests in the same process would still load their strings from TestLoader.
  vyn::SetStringLoader(before);
}

TEST(FwString, BufferAccessKeepsTheFrameworkRules) {
  CString s(u"abc");
  LPTSTR p = s.GetBuffer(10);
  EXPECT_EQ(std::u16string(p), u"abc");
  EXPECT_GE(s.GetAllocLength(), 10);
  p[3] = u'd';
  p[4] = u'e';
  // ReleaseBuffer without an argument finds the new length by the terminator, so the NUL must be
  // written before it; here it gives 5.
  p[5] = 0;
  EXPECT_EQ(s.GetLength(), 3);  // unchanged until released
  s.ReleaseBuffer();
  EXPECT_EQ(U8(s), "abcde");

  p = s.GetBuffer(20);
  for (int i = 0; i < 20; ++i) p[i] = u'z';
  p[20] = 0;
  s.ReleaseBuffer(2);
  EXPECT_EQ(U8(s), "zz");
  EXPECT_EQ(s.GetString()[2], 0);
  // The append must start at the released length, 2, and not behind the older units still lying in
  // the buffer.
  s += u"y";
  EXPECT_EQ(U8(s), "zzy");

  // Unlike GetBuffer, this sets the length at once, so the units written below belong to the text
  // without a release.
  p = s.GetBufferSetLength(5);
  EXPECT_EQ(s.GetLength(), 5);
  p[3] = u'1';
  p[4] = u'2';
  EXPECT_EQ(U8(s), std::string("zzy12"));

  s.ReleaseBuffer(99);  // clamped to the buffer
  EXPECT_LE(s.GetLength(), s.GetAllocLength());

  s = u"lock";
  p = s.LockBuffer();
  p[0] = u'L';
  s.UnlockBuffer();
  EXPECT_EQ(U8(s), "Lock");

  s.Preallocate(100);
  EXPECT_GE(s.GetAllocLength(), 100);
  EXPECT_EQ(U8(s), "Lock");
  p = s.GetBuffer();  // the whole allocation may be filled
  std::fill(p, p + s.GetAllocLength(), u'w');
  // The allocation has room for the terminator beyond GetAllocLength, so this index may be
  // written.
  p[s.GetAllocLength()] = 0;
  s.ReleaseBuffer(4);
  EXPECT_EQ(U8(s), "wwww");
  s.FreeExtra();
  EXPECT_LT(s.GetAllocLength(), 100);
  EXPECT_EQ(U8(s), "wwww");
  s.Empty();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.GetString()[0], 0);
}

}  // namespace
