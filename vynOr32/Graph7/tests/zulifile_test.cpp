// The symbol allocation list read from a written file.
#include <gtest/gtest.h>

#include "Graph7Testing.h"
#include "QvTempFolder.h"
#include "vynor/Graph7/ZuliFile.h"

namespace {

using graph7_test::Wide;

TEST(ZuliFile, LinesGiveAddressSymbolAndCommentAndMalformedOnesEmptyEntries) {
  struct Case {
    const char* line;
    BOOL bParsed;
    const char16_t* address;
    const char16_t* symbol;
    const char16_t* comment;
  } cases[] = {
      {"\tE 1.0\tStart\tStart button", TRUE, u"E1.0", u"Start", u"Start button"},
      {"\t M 2.1 \t Lamp \t a\tb ", TRUE, u"M2.1", u"Lamp", u"a\tb"},
      {"\tA4.0\t\t", TRUE, u"A4.0", u"", u""},
      {"E1.0\tStart\tStart button", FALSE, u"", u"", u""},
      {"\tE1.0\tStart", FALSE, u"", u"", u""},
      {"\t\tStart\tcomment", FALSE, u"", u"", u""},
      {"", FALSE, u"", u"", u""},
  };
  for (const Case& c : cases) {
    CZuliEntry entry;
    EXPECT_EQ(CZuliFile::ParseLine(CString(c.line), &entry), c.bParsed) << c.line;
    EXPECT_EQ(entry.strAddress, c.address) << c.line;
    EXPECT_EQ(entry.strSymbol, c.symbol) << c.line;
    EXPECT_EQ(entry.strComment, c.comment) << c.line;
  }
}

TEST(ZuliFile, LookupsLoadTheFileOnceAndTheLaterOfTwoEqualKeysWins) {
  QvTempFolder folder;
  folder.write("list.zul", "\tE 1.0\tStart\tStart button\r\nno tabs\r\n\tE1.1\tStart\tSecond start\r\n\tA4.0\tLamp\t\r\n");
  CZuliFile zuli(Wide(folder.at("list.zul")));
  const CZuliEntry* pStart = zuli.FindBySymbol(u"Start");
  ASSERT_NE(pStart, nullptr);
  EXPECT_EQ(pStart->strAddress, u"E1.1");
  EXPECT_EQ(zuli.FindByAddress(u"E1.0")->strComment, u"Start button");
  EXPECT_EQ(zuli.FindByAddress(u"E 1.0"), nullptr);
  // The malformed line is found only under the empty key.
  EXPECT_NE(zuli.FindByAddress(u""), nullptr);
  EXPECT_EQ(zuli.GetSymbolAndComment(u"E1.0"), u"Start - Start button");
  EXPECT_EQ(zuli.GetSymbol(u"A4.0"), u"Lamp");
  EXPECT_EQ(zuli.GetComment(u"A4.0"), u"");
  EXPECT_EQ(zuli.GetSymbolAndComment(u"M9.9"), u"No status text available!");
  // Entries are kept: a changed file is seen only by a new reader.
  folder.write("list.zul", "\tE1.0\tOther\tx\n");
  EXPECT_EQ(zuli.GetSymbol(u"E1.0"), u"Start");
  EXPECT_EQ(CZuliFile(Wide(folder.at("list.zul"))).GetSymbol(u"E1.0"), u"Other");
}

TEST(ZuliFile, AMissingFileGivesNoEntriesAndEmptyTexts) {
  QvTempFolder folder;
  CZuliFile zuli(Wide(folder.at("missing.zul")));
  EXPECT_FALSE(zuli.Load());
  EXPECT_EQ(zuli.FindBySymbol(u"Start"), nullptr);
  EXPECT_EQ(zuli.GetSymbolAndComment(u"E1.0"), u"");
  // An empty file is read, and lacks every address.
  folder.write("empty.zul", "");
  EXPECT_EQ(CZuliFile(Wide(folder.at("empty.zul"))).GetSymbol(u"E1.0"), u"No status text available!");
}

}  // namespace
