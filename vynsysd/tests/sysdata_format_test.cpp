// The system commands' objects, byte by byte as the framework's archive lays them out.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "ContainerItems.h"
#include "qvtools/QV_BackupFile.h"
#include "vynsysd/QV_SysSystem_Data.h"

namespace {

Bytes D(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
Bytes W(WORD v) { return {BYTE(v), BYTE(v >> 8)}; }
// A wide text in the framework's string form (every text here is shorter than 255).
Bytes T(const std::u16string& text) {
  Bytes out = {0xFF, 0xFE, 0xFF, BYTE(text.size())};
  for (char16_t ch : text) out.insert(out.end(), {BYTE(ch), BYTE(ch >> 8)});
  return out;
}
void Fill(QV_CSysSystem_Data& data) {
  data.m_dwRef = 0x01020304;
  data.m_dwCommand = 5;
  data.m_dwResult = 0xAABBCCDD;
  data.m_MemStatus = {32, 40, 0x10000000, 0x08000000, 0x20000000, 0x18000000, 0xFFFFFFFF, 0x7FFF0000};
  data.m_strText0 = u"PC1";
  data.m_strText1 = u"Ä";
  data.m_strText3 = u"xyz";
  data.m_strText6 = u"TRUE";
  data.m_dwValue1 = 6500;
  data.m_dwValue2 = 2;
  data.m_dwValue3 = 3;
  data.m_astrNames.Add(u"MAJOR");
  data.m_astrNames.Add(u"MINOR");
  data.m_adwValues.Add(6);
  data.m_adwValues.Add(50);
  data.m_lstItems.AddTail(new QV_CSysAllData(7, u"ab"));
  data.m_lstItems.AddTail(new QV_CBackupFile);
}

const Bytes kFilled = Lay(
    D(0x01020304), D(5), D(0xAABBCCDD),
    D(32), D(40), D(0x10000000), D(0x08000000), D(0x20000000), D(0x18000000), D(0xFFFFFFFF), D(0x7FFF0000),
    T(u"PC1"), T(u"Ä"), T(u""), T(u"xyz"), T(u""), T(u""), T(u"TRUE"),
    D(6500), D(2), D(3),
    W(2), T(u"MAJOR"), T(u"MINOR"),
    W(2), D(6), D(50),
    W(2),
    NewClass("QV_CSysAllData", 0), D(7), T(u"ab"),
    // The backup entry: three texts, the format marker "1", modified flag, kind, 32-bit size
    // (as the marker says), three times, attributes, no contents.
    NewClass("QV_CBackupFile", 0), T(u""), T(u""), T(u""), T(u"1"), W(0), W(0), D(0), D(0), D(0), D(0), Bytes{0}, D(0));

}  // namespace

TEST(SysDataFormat, SystemDataStoresEveryFieldInOrder) {
  QV_CSysSystem_Data data;
  Fill(data);
  EXPECT_EQ(Stored([&](CArchive& ar) { data.Serialize(ar); }), kFilled);
}

TEST(SysDataFormat, SystemDataLoadsFromLaidOutBytes) {
  QV_CSysSystem_Data data;
  Loaded(kFilled, [&](CArchive& ar) { data.Serialize(ar); });
  EXPECT_EQ(data.m_dwRef, 0x01020304u);
  EXPECT_EQ(data.m_dwCommand, 5u);
  EXPECT_EQ(data.m_dwResult, 0xAABBCCDDu);
  EXPECT_EQ(data.m_MemStatus.dwLength, 32u);
  EXPECT_EQ(data.m_MemStatus.dwTotalVirtual, 0xFFFFFFFFu);
  EXPECT_EQ(data.m_MemStatus.dwAvailVirtual, 0x7FFF0000u);
  EXPECT_EQ(data.m_strText0, u"PC1");
  EXPECT_EQ(data.m_strText1, u"Ä");
  EXPECT_EQ(data.m_strText3, u"xyz");
  EXPECT_EQ(data.m_strText6, u"TRUE");
  EXPECT_EQ(data.m_dwValue1, 6500u);
  EXPECT_EQ(data.m_dwValue3, 3u);
  ASSERT_EQ(data.m_astrNames.GetSize(), 2);
  EXPECT_EQ(data.m_astrNames[1], u"MINOR");
  ASSERT_EQ(data.m_adwValues.GetSize(), 2);
  EXPECT_EQ(data.m_adwValues[1], 50u);
  ASSERT_EQ(data.m_lstItems.GetCount(), 2);
  auto* pAll = dynamic_cast<QV_CSysAllData*>(data.m_lstItems.GetHead());
  ASSERT_NE(pAll, nullptr);
  EXPECT_EQ(pAll->m_dwValue, 7u);
  EXPECT_EQ(pAll->m_strText, u"ab");
  EXPECT_NE(dynamic_cast<QV_CBackupFile*>(data.m_lstItems.GetTail()), nullptr);
}

TEST(SysDataFormat, NewRecordIsAllZeroAndEmpty) {
  QV_CSysSystem_Data data;
  const Bytes empty = Lay(D(0), D(0), D(0), Bytes(32, 0), T(u""), T(u""), T(u""), T(u""), T(u""), T(u""), T(u""),
                          D(0), D(0), D(0), W(0), W(0), W(0));
  EXPECT_EQ(Stored([&](CArchive& ar) { data.Serialize(ar); }), empty);
}

TEST(SysDataFormat, TruncatedDataThrowsAndLeaksNothing) {
  for (std::size_t n : {std::size_t(0), std::size_t(11), std::size_t(60), kFilled.size() - 1}) {
    QV_CSysSystem_Data data;
    EXPECT_EQ(ArchiveCause([&] { Loaded(Bytes(kFilled.begin(), kFilled.begin() + n), [&](CArchive& ar) { data.Serialize(ar); }); }),
              CArchiveException::endOfFile)
        << n;
  }
}
