// The report settings: their record (byte for byte, every cut), the copy and the three
// properties.
#include "vynor/Listen/FormatInfo.h"

#include <gtest/gtest.h>

#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"

using variablen_test::Lay;

TEST(FormatInfo, TheRecordHoldsTheTagTheFormNameTheFontAndTheCancelByte) {
  // The expected record is laid out by hand, field by field in stored order, so a changed order or
  // width shows up. The font value has four different bytes, which makes a wrong byte order
  // visible too.
  const Bytes bytes = Lay().w(6500).w(1).s(u"\\lists\\Shift.txt").dw(0x01020304).b(1);
  CFormatInfo info;
  info.m_strFormatFile = u"\\lists\\Shift.txt";
  info.m_dwFont = 0x01020304;
  info.m_bIsCancel = true;
  EXPECT_EQ(Stored([&](CArchive& ar) { info.Serialize(ar); }), bytes);

  CFormatInfo read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.m_strFormatFile, info.m_strFormatFile);
  EXPECT_EQ(read.m_dwFont, 0x01020304u);
  EXPECT_TRUE(read.m_bIsCancel);
  // Each proper prefix, from no bytes up to all but the last, has to raise an archive exception. A
  // fresh object is used each time, so no cut builds on an earlier one.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    CFormatInfo cut;
    ExpectArchiveException([&] { Loaded(Bytes(bytes.begin(), bytes.begin() + n), [&](CArchive& ar) { cut.Serialize(ar); }); });
  }
  // The initial settings, and a cancel byte other than 0 and 1.
  CFormatInfo empty;
  EXPECT_EQ(Stored([&](CArchive& ar) { empty.Serialize(ar); }), Bytes(Lay().w(6500).w(1).s(u"").dw(0).b(0)));
  // The object held false before, so the byte 7 must have set it: any value other than 0 reads as
  // true.
  Loaded(Lay().w(6500).w(1).s(u"").dw(0).b(7), [&](CArchive& ar) { empty.Serialize(ar); });
  EXPECT_TRUE(empty.m_bIsCancel);
}

TEST(FormatInfo, ACopyTakesTheThreeSettingsAndThePropertiesReachThem) {
  CFormatInfo source, copy;
  source.m_strFormatFile = u"Report.txt";
  source.m_dwFont = 3;
  source.m_bIsCancel = true;
  copy.Assign(&source);
  EXPECT_EQ(copy.m_strFormatFile, CString(u"Report.txt"));
  EXPECT_EQ(copy.m_dwFont, 3u);
  EXPECT_TRUE(copy.m_bIsCancel);
  // Assigning an object to itself must leave its values as they are.
  copy.Assign(&copy);
  EXPECT_EQ(copy.m_dwFont, 3u);

  ASSERT_NE(copy.GetPropList(), nullptr);
  const struct {
    const char16_t* pszName;
    const char* pszKind;
    DWORD dwId;
  } rows[] = {{u"FormatFile", "BSTR", 23569}, {u"Font", "UI4", 23570}, {u"IsCancel", "BOOL", 23571}};
  // The entries are found by name, and the identifiers must stay as listed, since the deletion
  // below addresses the font by its number.
  for (const auto& row : rows) {
    CPropEntryBase* pEntry = copy.FindPropByName(row.pszName);
    ASSERT_NE(pEntry, nullptr) << vyn::Utf16ToUtf8(row.pszName);
    EXPECT_STREQ(variablen_test::EntryKindOf(pEntry), row.pszKind);
    EXPECT_EQ(pEntry->GetId(), row.dwId);
    EXPECT_EQ(pEntry->GetGroup(), static_cast<DWORD>(-1));
    EXPECT_EQ(pEntry->GetFlags(), 6u);
  }
  // Text given to the numeric property is converted, so "12" arrives in m_dwFont as the number 12.
  copy.FindPropByName(u"Font")->SetText(&copy, u"12");
  EXPECT_EQ(copy.m_dwFont, 12u);
  CString text;
  copy.FindPropByName(u"FormatFile")->GetText(&copy, text);
  EXPECT_EQ(text, CString(u"Report.txt"));
  // Deleting the font property comes last, because the lines above still look it up by name.
  EXPECT_TRUE(copy.DelProperty(23570));
}
