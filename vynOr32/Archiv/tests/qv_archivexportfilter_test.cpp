// The archive export's settings: their record laid by hand, with the older layouts, and the
// copy.
#include <gtest/gtest.h>

#include "ArchivTesting.h"
#include "vynor/Archiv/QV_ArchivExportFilter.h"

namespace {

using archiv_test::Lay;

// Fills the filter with the values that the records below are laid from; changes must be made in
// both places.
void Fill(QV_CArchivExportFilter& filter) {
  filter.m_bIsUnicode = 1;
  filter.m_strName = u"Werte";
  filter.m_strArvName = u"SR";
  filter.m_strFormat = u"DZW";
  filter.SetFilterRT(TRUE);
  filter.SetAutoName(TRUE);
  filter.SetXML(TRUE);
  filter.m_nBackup = 1;
  filter.m_strDatabase = u"db";
  filter.m_strDBTable = u"tab";
  filter.m_TimeFilter.m_dwARVTime1 = 60;
  filter.m_strResString = u"res";
  // Uses the last of the three reserve numbers, so the record shows 0, 0, 9 and a shifted position
  // is noticed.
  filter.m_dwReserve[2] = 9;
}

// The time filter of the last minute, with its default batch filter.
Lay& TimeFilter(Lay& lay) {
  // The 60 is the time set in Fill. The second statement lays the nested batch filter, which has a
  // tag of its own with sub-version 2.
  lay.dw(6500).w(1).dw(60).dw(0).w(0).w(0).w(10).w(0).dw(0).dw(0);
  return lay.dw(6500).w(2).b(0).s(u"*").s(u"*").b(0).dw(1).w(0).s(u"").dw(0).dw(0).dw(0).w(0).s(u"").dw(0).dw(0).dw(0);
}

// Name, archive, format, two words with the option bits and the backup byte: the part that all
// layouts tested here begin with after the tag.
Lay& Head(Lay& lay) { return lay.s(u"Werte").s(u"SR").s(u"DZW").w(0x0001).w(0x0088).b(1); }

void Load(QV_CArchivExportFilter& filter, const Bytes& bytes) {
  Loaded(bytes, [&](CArchive& ar) { filter.Serialize(ar); });
}

TEST(ArchivExportFilter, TheRecordIsAlways6500Point3WithEveryField) {
  QV_CArchivExportFilter filter;
  Fill(filter);
  Lay lay;
  // The helpers return the same Lay, so the bytes arrive from the inside out: tag, head, database
  // fields, time filter, and then the rest with the Unicode byte at the end.
  TimeFilter(Head(lay.dw(6500).w(3)).s(u"db").s(u"tab")).s(u"res").dw(0).dw(0).dw(9).b(1);
  const Bytes expected = lay;
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), expected);
  QV_CArchivExportFilter read;
  Load(read, expected);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), expected);
  EXPECT_TRUE(read.IsFilterRT());
  EXPECT_TRUE(read.IsAutoName());
  EXPECT_TRUE(read.IsXML());
  EXPECT_FALSE(read.IsDBASE());
  EXPECT_TRUE(read.IsUnicode());
  EXPECT_EQ(read.m_TimeFilter.m_dwARVTime1, 60u);
  // Each shortened record must raise the exception, down to the one that lacks only the final
  // Unicode byte.
  for (std::size_t n = 0; n < expected.size(); ++n)
    ExpectArchiveException([&] {
      QV_CArchivExportFilter cut;
      Load(cut, Bytes(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n)));
    });
}

// An old tag of sub-version 1 holds neither the database fields nor the Unicode byte; one of
// sub-version 2 holds the byte.
TEST(ArchivExportFilter, OlderRecordsLeaveWhatTheyDoNotHold) {
  QV_CArchivExportFilter filled;
  Fill(filled);
  // The old tag, whether a Unicode byte follows, and the option expected after loading.
  struct Fall {
    DWORD dwTag;
    bool bUnicodeByte;
    BYTE nUnicode;
  };
  for (const Fall& fall : {Fall{1, false, 1}, Fall{2, true, 0}}) {
    SCOPED_TRACE(fall.dwTag);
    Lay lay;
    TimeFilter(Head(lay.dw(fall.dwTag))).s(u"res").dw(0).dw(0).dw(9);
    if (fall.bUnicodeByte) lay.b(0);
    // Starts from a filled filter, so fields missing in the record show that they are kept:
    // without the byte Unicode stays 1, with it the option becomes 0. The name is emptied to prove
    // that the load did take place.
    QV_CArchivExportFilter read(filled);
    read.m_strName.Empty();
    Load(read, lay);
    EXPECT_EQ(read.m_strName, CString(u"Werte"));
    EXPECT_EQ(read.m_strDatabase, CString(u"db"));
    EXPECT_EQ(read.m_strDBTable, CString(u"tab"));
    EXPECT_EQ(read.m_bIsUnicode, fall.nUnicode);
  }
}

TEST(ArchivExportFilter, TheCopyTakesEverySetting) {
  QV_CArchivExportFilter filled;
  Fill(filled);
  QV_CArchivExportFilter copy;
  copy = filled;
  // Comparing the stored bytes covers every field of the record without listing them.
  EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), Stored([&](CArchive& ar) { filled.Serialize(ar); }));
}

}  // namespace
