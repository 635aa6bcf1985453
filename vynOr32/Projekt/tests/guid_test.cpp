// The GUID holder: its text forms, its stored 16 bytes and the status results.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "ProjektTesting.h"
#include "vynor/Projekt/Guid.h"

using projekt_test::kGuidA;

namespace {

// Data1, Data2 and Data3 are stored low byte first, so 11223344 becomes 44 33 22 11 and 5566
// becomes 66 55. The last eight bytes keep the order of the text.
const Bytes kGuidABytes = {0x44, 0x33, 0x22, 0x11, 0x66, 0x55, 0x88, 0x77,
                           0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};

std::string Text(const CGuid& guid) { return vyn::Utf16ToUtf8(guid.GetText().View()); }

}  // namespace

TEST(Guid, SetFromStringKeepsTheTextAsGivenOrClears) {
  // Both spellings parse to the same GUID, but the text stays in the case it was given. Empty and
  // null text report their own status and leave the holder nil.
  struct Case {
    const char16_t* text;
    RPC_STATUS status;
    bool nil;
    const char* kept;
  } cases[] = {
      {u"11223344-5566-7788-99AA-BBCCDDEEF001", RPC_S_OK, false, "11223344-5566-7788-99AA-BBCCDDEEF001"},
      {u"11223344-5566-7788-99aa-bbccddeef001", RPC_S_OK, false, "11223344-5566-7788-99aa-bbccddeef001"},
      {u"", CGUID_EMPTY_TEXT, true, ""},
      {nullptr, CGUID_EMPTY_TEXT, true, ""},
  };
  for (const auto& c : cases) {
    CGuid guid;
    guid.SetGuid(projekt_test::kGuidB);  // something to clear
    EXPECT_EQ(guid.SetFromString(c.text), c.status) << c.kept;
    EXPECT_EQ(guid.IsNil(), c.nil) << c.kept;
    EXPECT_EQ(Text(guid), c.kept);
    if (!c.nil) {
      EXPECT_EQ(guid.GetGuid(), kGuidA);
    }
  }

  // The last two characters are not hex digits. A failed parse does not leave the earlier GUID in
  // place: value and text are both gone afterwards.
  CGuid bad;
  bad.SetGuid(kGuidA);
  EXPECT_NE(bad.SetFromString(u"11223344-5566-7788-99aa-bbccddeef0zz"), RPC_S_OK);
  EXPECT_TRUE(bad.IsNil());
  EXPECT_TRUE(bad.GetText().IsEmpty());
}

TEST(Guid, SetGuidAssignAndCreateNewGenerateTheLowerCaseForm) {
  CGuid guid;
  EXPECT_EQ(guid.SetGuid(kGuidA), RPC_S_OK);
  EXPECT_EQ(Text(guid), projekt_test::kGuidTextA);

  CGuid upper;
  upper.SetFromString(u"11223344-5566-7788-99AA-BBCCDDEEF001");
  CGuid copy;
  // Only the GUID value counts here. The upper-case text of the source comes out in lower case,
  // unlike after SetFromString.
  copy.Assign(upper);
  EXPECT_EQ(Text(copy), projekt_test::kGuidTextA);  // regenerated, not copied
  // Assigning a holder to itself must not clear it before its value is read.
  copy.Assign(copy);
  EXPECT_EQ(Text(copy), projekt_test::kGuidTextA);

  CGuid made;
  ASSERT_TRUE(made.CreateNew());
  EXPECT_FALSE(made.IsNil());
  // 32 hex digits and four hyphens, without braces.
  EXPECT_EQ(made.GetText().GetLength(), 36);
  CString lower = made.GetText();
  lower.MakeLower();
  EXPECT_EQ(made.GetText(), lower);

  made.Clear();
  EXPECT_TRUE(made.IsNil());
  EXPECT_TRUE(made.GetText().IsEmpty());
}

TEST(Guid, StoresSixteenBytesAndRegeneratesTheTextOnLoad) {
  CGuid upper;
  upper.SetFromString(u"11223344-5566-7788-99AA-BBCCDDEEF001");
  // The text is not part of the stored form, so the upper-case spelling is lost and loading yields
  // the lower-case one.
  EXPECT_EQ(Stored([&](CArchive& ar) { upper.Serialize(ar); }), kGuidABytes);

  CGuid read;
  Loaded(kGuidABytes, [&](CArchive& ar) {
    read.Serialize(ar);
    EXPECT_TRUE(ar.IsBufferEmpty());
  });
  EXPECT_EQ(read.GetGuid(), kGuidA);
  EXPECT_EQ(Text(read), projekt_test::kGuidTextA);

  CGuid nil;
  // Sixteen zero bytes are a valid stored form and load as the nil GUID without an error.
  Loaded(Bytes(16, 0), [&](CArchive& ar) { nil.Serialize(ar); });
  EXPECT_TRUE(nil.IsNil());

  // With 15 of the 16 bytes the archive runs out, and the exception must reach the caller.
  CGuid cut;
  Loaded(Bytes(kGuidABytes.begin(), kGuidABytes.end() - 1), [&](CArchive& ar) {
    EXPECT_TRUE(Throws<CArchiveException>([&] { cut.Serialize(ar); }));
  });
}
