// The working filter's record: schema 6 with its tag, laid by hand and read back; the older
// schemas as they were stored, with the time-filter block derived for schemas 0 and 1.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchivTesting.h"
#include "vynor/Archiv/Filter.h"

namespace {

using archiv_test::Lay;
using variablen_test::StoredFor;

// Records are stored and loaded as whole objects, class record included, against projects of
// different versions.
class FilterRecord : public ::testing::Test {
 protected:
  // The name contains the version, so projects of several versions can stand side by side under
  // one root.
  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    const std::string name = "F" + std::to_string(wVersion);
    return root.Make(name, name, projekt_test::ProjectIni(projekt_test::kGuidTextA, wVersion));
  }
  static Bytes StoredObject(CProjekt* p, const CObject* pObject) {
    return Stored([&](CArchive& ar) {
      // The context ties project, GUID and version to the archive and has to exist while the
      // object is written.
      QV_CSerialize context(&ar, p, p->GetGuid(), p->GetVersion());
      ar.WriteObject(pObject);
    });
  }
  static std::unique_ptr<CFilter> LoadedObject(CProjekt* p, const Bytes& bytes) {
    std::unique_ptr<CObject> pObject;
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, p, p->GetGuid(), p->GetVersion());
      // ReadObject hands over a new object and throws if its class does not fit, so the cast below
      // is sound. On an exception pObject stays empty.
      pObject.reset(ar.ReadObject(RUNTIME_CLASS(CFilter)));
    });
    return std::unique_ptr<CFilter>(static_cast<CFilter*>(pObject.release()));
  }
  projekt_test::ProjektRoot root;
};

// The fields up to the period, laid after the class record (and the tag, when there is one).
Lay& Head(Lay& lay, bool bDoubles) {
  // The sixth number is the open-end field and the seventh the time criterion. Fill leaves the
  // open end alone, so 0xFFFF is what a new filter holds.
  lay.dw(0).dw(1).dw(1).dw(1).dw(0).dw(0xFFFF).dw(1).s(u"SR");
  lay.newClass("CStringList").w(2).s(u"A [MW]").s(u"B");
  if (bDoubles)
    lay.d(-2.5).d(7.25);
  else
    lay.dw(static_cast<DWORD>(-2)).dw(7);
  // The count of status masks comes first, then that many masks, 4 and 16.
  lay.dw(2).dw(4).dw(16);
  // From 1000 to 4600 is 3600 seconds, which follows as a 64-bit span with its low byte first. The
  // last number is the sort order.
  return lay.dw(1000).dw(4600).raw("\x10\x0e\x00\x00\x00\x00\x00\x00", 8).dw(1);
}

// Gives a filter the values that Head and the tests lay out by hand, so a change here needs the
// same change there.
void Fill(CFilter& filter) {
  filter.m_nAllEntries = 0;
  filter.m_nValue = filter.m_nStatus = filter.m_nVar = filter.m_nTime = 1;
  filter.m_strTitel = u"SR";
  filter.GetSelVars().AddTail(u"A [MW]");
  filter.GetSelVars().AddTail(u"B");
  filter.m_dMinValue = -2.5;
  filter.m_dMaxValue = 7.25;
  filter.m_nSelStatCount = 2;
  filter.m_SelStates[0] = 4;
  filter.m_SelStates[1] = 16;
  filter.m_FromTime = CTime(1000);
  filter.m_ToTime = CTime(4600);
  filter.m_Period = CTimeSpan(3600);
  filter.m_nFormat = 1;
  filter.m_strName = u"Tank";
  filter.m_dwTimeBegin = 3600;
  filter.m_wTimeSubKind = 12;
  filter.m_nIsFilterRT = 1;
  filter.m_nIsBackup = 1;
  filter.m_TimeFilter.m_dwARVTime1 = 7200;
  filter.m_strStrMask = u"T*";
}

TEST_F(FilterRecord, SchemaSixHoldsItsTagTheDoublesTheBlockTheTimeFilterAndTheMask) {
  auto pProjekt = Projekt(6500);
  CProjekt* p = pProjekt.get();
  CFilter filter;
  Fill(filter);
  Lay lay;
  // Schema 6 puts its tag, 6500 and 8, straight after the class record and before the common
  // fields.
  Head(lay.newClass("CFilter", 6).w(6500).w(8), true);
  lay.s(u"Tank").dw(3600).dw(0).dw(0).dw(0).w(0).w(12).w(0).w(0).w(1).w(1);
  // The time filter's bytes come from its own storing, so this test fixes its place in the record
  // and not its layout.
  lay.bytes(StoredFor(p, filter.m_TimeFilter)).s(u"T*");
  const Bytes expected = lay;
  EXPECT_EQ(StoredObject(p, &filter), expected);

  const std::unique_ptr<CFilter> pRead = LoadedObject(p, expected);
  EXPECT_EQ(pRead->m_nAllEntries, 0);
  EXPECT_EQ(pRead->m_nOpenEnd, 0xFFFF);
  EXPECT_EQ(pRead->m_strTitel, u"SR");
  ASSERT_NE(pRead->FindSelVars(), nullptr);
  EXPECT_EQ(pRead->FindSelVars()->GetCount(), 2);
  EXPECT_EQ(pRead->m_dMinValue, -2.5);
  EXPECT_EQ(pRead->m_SelStates[1], 16u);
  EXPECT_EQ(pRead->m_Period.GetTotalSeconds(), 3600);
  EXPECT_EQ(pRead->m_strName, u"Tank");
  EXPECT_EQ(pRead->m_wTimeSubKind, 12);
  EXPECT_EQ(pRead->m_nIsBackup, 1);
  EXPECT_EQ(pRead->m_TimeFilter.m_dwARVTime1, 7200u);
  EXPECT_EQ(pRead->m_strStrMask, u"T*");
  EXPECT_EQ(StoredObject(p, pRead.get()), expected);
  // Each shortened record must throw instead of giving a half-filled filter.
  for (std::size_t n = 0; n < expected.size(); ++n)
    ExpectArchiveException([&] { LoadedObject(p, Bytes(expected.begin(), expected.begin() + static_cast<long>(n))); });
}

TEST_F(FilterRecord, AProjectBefore5220StoresNoTimeFilterAndATagBefore6200Point8NoMask) {
  auto pProjekt = Projekt(5210);
  CProjekt* p = pProjekt.get();
  CFilter filter;
  Fill(filter);
  Lay lay;
  // For this older project the tag is the 8 alone, without the leading 6500.
  Head(lay.newClass("CFilter", 6).w(8), true);
  lay.s(u"Tank").dw(3600).dw(0).dw(0).dw(0).w(0).w(12).w(0).w(0).w(1).w(1);
  EXPECT_EQ(StoredObject(p, &filter), Bytes(lay));
  const std::unique_ptr<CFilter> pRead = LoadedObject(p, lay);
  EXPECT_EQ(pRead->m_strStrMask, u"*");
  // Fill set 7200, but the time filter is not in the record. The 3600 read back equals the stored
  // begin of the time block, and the mask falls back to the star.
  EXPECT_EQ(pRead->m_TimeFilter.m_dwARVTime1, 3600u);
}

// Schemas 0 and 1 keep the older time criterion; its kind stands in the open-end field.
TEST_F(FilterRecord, TheOldSchemasDeriveTheTimeFilterBlock) {
  auto pProjekt = Projekt(6500);
  CProjekt* p = pProjekt.get();
  struct Fall {
    const char* name;
    UINT nSchema;
    DWORD dwTime;
    DWORD dwOpenEnd;
    DWORD dwBegin;
    DWORD dwEnd;
    WORD wSubKind;
  };
  // An open-end value of 1 means relative and takes the period, 3600, as begin. With 0 both ends
  // are kept, 1000 and 4600, and with 2 just the start, 1000. Without a time criterion the begin
  // is 60, whatever the times in the record say.
  const Fall faelle[] = {
      {"no time criterion", 0, 0, 1, 60, 0, CFilter::kTimeSubKindNone},
      {"relative", 0, 1, 1, 3600, 0, 10},
      {"absolute", 1, 1, 0, 1000, 4600, 12},
      {"from a start", 1, 1, 2, 1000, 0, 14},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    Lay lay;
    lay.newClass("CFilter", static_cast<WORD>(fall.nSchema));
    lay.dw(0).dw(1).dw(0).dw(0).dw(0).dw(fall.dwOpenEnd).dw(fall.dwTime).s(u"SR").w(0);
    // These schemas store the limits as whole numbers, so -2 and 7 are read and come back as
    // doubles.
    lay.dw(static_cast<DWORD>(-2)).dw(7).dw(1).dw(4);
    lay.dw(1000).dw(4600).raw("\x10\x0e\x00\x00\x00\x00\x00\x00", 8).dw(2);
    // The name was added with schema 1, so a schema 0 record ends before it and the name stays
    // empty.
    if (fall.nSchema == 1) lay.s(u"Tank");
    const std::unique_ptr<CFilter> pRead = LoadedObject(p, lay);
    EXPECT_EQ(pRead->m_dMinValue, -2.0);
    EXPECT_EQ(pRead->m_dMaxValue, 7.0);
    EXPECT_EQ(pRead->m_nSelStatCount, 1);
    EXPECT_EQ(pRead->m_nFormat, 2);
    EXPECT_EQ(pRead->m_strName, fall.nSchema == 1 ? u"Tank" : u"");
    EXPECT_EQ(pRead->m_dwTimeBegin, fall.dwBegin);
    EXPECT_EQ(pRead->m_dwTimeEnd, fall.dwEnd);
    EXPECT_EQ(pRead->m_wTimeSubKind, fall.wSubKind);
    EXPECT_EQ(pRead->m_wTimeKind, 0);
    EXPECT_EQ(pRead->m_strStrMask, u"*");
  }
}

// A count above the 32 entries: the masks beyond are read past and dropped.
TEST_F(FilterRecord, MasksBeyondThirtyTwoAreReadAndDropped) {
  auto pProjekt = Projekt(6500);
  CProjekt* p = pProjekt.get();
  Lay lay;
  // The count says 34 masks and all 34 are in the record, two more than the filter has room for.
  lay.newClass("CFilter", 3).dw(1).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0).s(u"SR").w(0).dw(0).dw(1).dw(34);
  for (DWORD i = 1; i <= 34; ++i) lay.dw(i);
  lay.dw(0).dw(0).raw("\0\0\0\0\0\0\0\0", 8).dw(0).s(u"N").dw(60).dw(0).dw(0).dw(0).w(0).w(10).w(0).w(0).w(1);
  const std::unique_ptr<CFilter> pRead = LoadedObject(p, lay);
  EXPECT_EQ(pRead->m_nSelStatCount, 32);
  EXPECT_EQ(pRead->m_SelStates[31], 32u);
  // The name lies behind the masks, so it reads correctly only if masks 33 and 34 were consumed
  // too.
  EXPECT_EQ(pRead->m_strName, u"N");
  EXPECT_EQ(pRead->m_nIsFilterRT, 1);
  Lay absurd;
  // The record ends right after a count of 2147483647, so reading the masks runs out of data and
  // must end in an exception.
  absurd.newClass("CFilter", 3).dw(1).dw(0).dw(0).dw(0).dw(0).dw(0).dw(0).s(u"SR").w(0).dw(0).dw(1).dw(0x7FFFFFFF);
  ExpectArchiveException([&] { LoadedObject(p, absurd); });
}

}  // namespace
