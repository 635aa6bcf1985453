// The help files' context tables and the places of their objects: nothing is written outside
// the project's unpack folder, and a damaged table loses only its bad entries.
#include "vynor/App/ChmHelp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../../Variablen/tests/VariablenTesting.h"
#include "ErrorLogCapture.h"
#include "QvTempFolder.h"
#include "demo/DemoProject.h"
#include "demo/HelpFileWriter.h"
#include "platform/text.h"

using variablen_test::Lay;

// The table pairs paths as they stand inside a help file with the place they get on disk. Accepted
// paths begin with one slash, stay below the unpack folder and end in a file name; their slashes
// become backslashes.
TEST(ChmHelp, ObjectsLieBelowTheUnpackFolderOrAreSkipped) {
  const CString unpack = u"\\Temp\\vynOr Help\\Demo\\";
  struct Fall {
    const char16_t* path;
    const char16_t* folder;  // null: skipped
    const char16_t* file;
  } const faelle[] = {
      {u"/page1.htm", u"\\Temp\\vynOr Help\\Demo\\", u"page1.htm"},
      {u"/images/pump.gif", u"\\Temp\\vynOr Help\\Demo\\images\\", u"pump.gif"},
      {u"/a/../../../etc/passwd", nullptr, nullptr},
      {u"/../outside.htm", nullptr, nullptr},
      {u"//server/share.htm", nullptr, nullptr},
      {u"/C:/windows/win.ini", nullptr, nullptr},
      {u"/sub\\..\\..\\x.htm", nullptr, nullptr},
      {u"/folder/", nullptr, nullptr},
      {u"/folder/..", nullptr, nullptr},
      {u"nofolder.htm", nullptr, nullptr},
  };
  for (const Fall& fall : faelle) {
    CString folder = u"unchanged", file;
    const BOOL bPlaced = ChmObjectTarget(unpack, fall.path, folder, file);
    EXPECT_EQ(bPlaced, fall.folder != nullptr) << vyn::Utf16ToUtf8(fall.path);
    // EXPECT does not end the round, so a path that was placed although it should be skipped gets
    // here too; it has no expected texts to compare with.
    if (!bPlaced || fall.folder == nullptr) continue;
    EXPECT_EQ(folder, CString(fall.folder));
    EXPECT_EQ(file, CString(fall.file));
  }
}

// The project name must become exactly one folder level. A backslash turns into an underscore, so
// "..\x" gives ".._x", while a bare ".." or a null name gives "_" and cannot lead upwards.
TEST(ChmHelp, EachHelpViewerUnpacksIntoAFolderOfItsProject) {
  EXPECT_EQ(ChmProjectFolder(u"Demo"), CString(u"\\Temp\\vynOr Help\\Demo\\"));
  EXPECT_EQ(ChmProjectFolder(u"..\\x"), CString(u"\\Temp\\vynOr Help\\.._x\\"));
  EXPECT_EQ(ChmProjectFolder(u".."), CString(u"\\Temp\\vynOr Help\\_\\"));
  EXPECT_EQ(ChmProjectFolder(nullptr), CString(u"\\Temp\\vynOr Help\\_\\"));
}

TEST(ChmHelp, ContextIdsGiveThePagesOfTheStringTable) {
  // "/#STRINGS": a zero, "page1.htm", "page2.htm", and a last text without its zero.
  Lay strings;
  strings.b(0);
  for (const char* text : {"page1.htm", "page2.htm"}) {
    for (const char* p = text; *p != 0; ++p) strings.b(static_cast<BYTE>(*p));
    strings.b(0);
  }
  for (const char* p = "last.htm"; *p != 0; ++p) strings.b(static_cast<BYTE>(*p));
  // "/#IVB": its length, then id/offset pairs: two good ones, one far outside, one replacing
  // id 1, the text at the end, and half a pair.
  Lay ivb;
  // The length 40 covers five pairs of 8 bytes, so the final 9 lies behind it. In the string table
  // "page1.htm" starts at 1, "page2.htm" at 11 and "last.htm" at 21. Id 1 first gets offset 1 and
  // then 11, so the later pair wins and it ends as "page2.htm".
  ivb.dw(40).dw(1).dw(1).dw(2).dw(11).dw(7).dw(0x7FFFFFFF).dw(1).dw(11).dw(3).dw(21).dw(9);
  CMapStringToString map;
  // An entry from before must survive, as reading adds to the map instead of clearing it. With ids
  // 1, 2 and 3 this makes the count of 4 below.
  map.SetAt(u"5", u"kept.htm");
  ReadChmContextTables(ivb.get(), strings.get(), map);
  CString page;
  EXPECT_TRUE(map.Lookup(u"1", page));
  EXPECT_EQ(page, CString(u"page2.htm"));
  EXPECT_TRUE(map.Lookup(u"2", page));
  EXPECT_EQ(page, CString(u"page2.htm"));
  EXPECT_FALSE(map.Lookup(u"7", page));
  EXPECT_TRUE(map.Lookup(u"3", page));
  EXPECT_EQ(page, CString(u"last.htm"));
  EXPECT_FALSE(map.Lookup(u"9", page));
  EXPECT_TRUE(map.Lookup(u"5", page));
  EXPECT_EQ(map.GetCount(), 4);

  // Empty or too short tables change nothing.
  CMapStringToString none;
  ReadChmContextTables({}, strings.get(), none);
  // This table announces 8 bytes but only 4 follow, so not even one pair is whole.
  ReadChmContextTables(Lay().dw(8).dw(1).get(), strings.get(), none);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(ChmHelp, AHelpFileUnpacksItsPagesAndContextsAndNothingOutsideItsFolder) {
  QvTempFolder root;
  Lay ivb;
  // The length 16 holds both pairs. Offset 1 skips the leading zero of the string table, which is
  // 11 bytes long, so 500 lies far behind its end.
  ivb.dw(16).dw(2).dw(1).dw(9).dw(500);  // id 2 names "page2.htm"; id 9 points outside
  const Bytes ivbBytes = ivb;
  const std::vector<CHelpObject> objects = {
      {"/#IVB", std::string(ivbBytes.begin(), ivbBytes.end())},
      {"/#STRINGS", std::string("\0page2.htm\0", 11)},
      {"/page1.htm", "<p>one</p>"},
      {"/pages/page2.htm", "<p>two</p>"},
      {"/../escape.htm", "out"},
      {"/big.htm", "x", 1u << 30},
  };
  const Bytes help = HelpFileBytes(objects);
  // The test's folder plays the root of the drive: what is written as "help/Demo.chm" is opened as
  // "\help\Demo.chm", and "\Temp" is found below it as well.
  root.write("help/Demo.chm", std::string(help.begin(), help.end()));
  CMapStringToString contexts;
  const CString unpack = ChmProjectFolder(u"Demo");
  ASSERT_TRUE(UnpackChmFile(u"\\help\\Demo.chm", unpack, contexts));
  EXPECT_EQ(root.read("Temp/vynOr Help/Demo/page1.htm"), "<p>one</p>");
  EXPECT_EQ(root.read("Temp/vynOr Help/Demo/pages/page2.htm"), "<p>two</p>");
  EXPECT_FALSE(root.exists("Temp/vynOr Help/escape.htm"));
  EXPECT_FALSE(root.exists("Temp/escape.htm"));
  // This object claims 1 GiB (1 << 30) but brings one byte. It is left out without failing the
  // call, just like the path that leads outside, and the good pages are still written.
  EXPECT_FALSE(root.exists("Temp/vynOr Help/Demo/big.htm"));
  CString page;
  EXPECT_TRUE(contexts.Lookup(u"2", page));
  // The context gives the text of the string table as it stands, not the path "/pages/page2.htm"
  // under which the page was unpacked.
  EXPECT_EQ(page, CString(u"page2.htm"));
  EXPECT_FALSE(contexts.Lookup(u"9", page));
  EXPECT_FALSE(UnpackChmFile(u"\\help\\Missing.chm", unpack, contexts));
}

// 200 pages that all point at the bytes of one 32 KB page would unpack 6.5 MB from a file of
// 37 KB: the unpacking stops at 16 times the file's size, says so in the log, and fails.
TEST(ChmHelp, AHelpFileWhosePagesShareTheirBytesUnpacksNoMoreThanABoundedMultipleOfItsSize) {
  QvTempFolder root;
  constexpr ULONGLONG kPage = 32768;
  std::vector<CHelpObject> objects;
  // These objects bring no bytes of their own, only a size of 32768, which is how they come to
  // share the bytes of the last object.
  for (int i = 0; i < 200; ++i) objects.push_back({"/p" + std::to_string(i) + ".htm", "", kPage});
  objects.push_back({"/shared.htm", std::string(kPage, 'x')});
  const Bytes help = HelpFileBytes(objects);
  root.write("help/Bomb.chm", std::string(help.begin(), help.end()));
  qvtest::ErrorLogCapture log;
  CMapStringToString contexts;
  EXPECT_FALSE(UnpackChmFile(u"\\help\\Bomb.chm", ChmProjectFolder(u"Bomb"), contexts));
  ULONGLONG ullWritten = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root.at("Temp")))
    if (entry.is_regular_file()) ullWritten += entry.file_size();
  // Something must have been written, or the upper bound would also hold for a file refused
  // outright. With about 37 KB the bound is near 592 KB, some 18 of the 200 pages.
  EXPECT_GT(ullWritten, 0u);
  EXPECT_LE(ullWritten, 16 * help.size());
  const std::vector<std::string> texts = log.Field(49);
  // One entry is expected for the whole file, not one for each page left out.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("unpacking stopped"), std::string::npos);
}

TEST(ChmHelp, TheDemosHelpFileHoldsTwoPagesAndTheirContextIds) {
  QvTempFolder root;
  // The help file is written along with the demo project, so this checks the real pair of writer
  // and reader on the demo's own content.
  ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(u"\\DEMO\\")));
  CMapStringToString contexts;
  ASSERT_TRUE(UnpackChmFile(u"\\DEMO\\RT\\FILES\\vynor\\custom\\help\\Demo.chm", ChmProjectFolder(u"DEMO"),
                            contexts));
  CString page;
  ASSERT_TRUE(contexts.Lookup(u"2", page));
  EXPECT_EQ(page, CString(u"page2.htm"));
  EXPECT_NE(root.read("Temp/vynOr Help/DEMO/page2.htm").find("Page 2"), std::string::npos);
  EXPECT_TRUE(root.exists("Temp/vynOr Help/DEMO/page1.htm"));
}
