// The batch filter: its record with and without the object list, its copy and its three tests.
#include "vynor/Listen/QV_ChargenFilter.h"

#include <gtest/gtest.h>

#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/Listen/StatusTextFilter.h"

using variablen_test::Lay;

namespace {

// The fields of the record up to the reserve words, after the tag.
Lay Fields(Lay tag) {
  // The tag is passed in because the fields are the same for every kind of tag. The order and the
  // sizes (byte, word, double word) are those of the stored record.
  return tag.b(1).s(u"A1 A2").s(u"Mix*|*_A").b(1).dw(3).w(2).s(u"note").dw(7).dw(8).dw(9);
}

// The same values as in Fields, so a filter filled here must store exactly those bytes.
void Fill(QV_CChargenFilter& filter) {
  filter.m_byFilterActive = 1;
  filter.m_strArchive = u"A1 A2";
  filter.m_strName = u"Mix*|*_A";
  filter.m_byLastCharge = 1;
  filter.m_dwCount = 3;
  filter.m_wTimeLimits = 2;
  filter.m_strResString = u"note";
  filter.m_dwReserve[0] = 7;
  filter.m_dwReserve[1] = 8;
  filter.m_dwReserve[2] = 9;
}

// Loading, copying and setting by property all end in this check, so each way has to bring the
// same values.
void ExpectFilled(const QV_CChargenFilter& filter) {
  EXPECT_EQ(filter.m_byFilterActive, 1);
  EXPECT_EQ(filter.m_strArchive, CString(u"A1 A2"));
  EXPECT_EQ(filter.m_strName, CString(u"Mix*|*_A"));
  EXPECT_EQ(filter.m_byLastCharge, 1);
  EXPECT_EQ(filter.m_dwCount, 3u);
  EXPECT_EQ(filter.m_wTimeLimits, 2);
  EXPECT_EQ(filter.m_strResString, CString(u"note"));
  EXPECT_EQ(filter.m_dwReserve[0], 7u);
  EXPECT_EQ(filter.m_dwReserve[1], 8u);
  EXPECT_EQ(filter.m_dwReserve[2], 9u);
}

void Load(QV_CChargenFilter& filter, const Bytes& bytes) {
  Loaded(bytes, [&](CArchive& ar) { filter.Serialize(ar); });
}

// Tries every length from 0 to one byte short of the whole record. Each cut must raise an archive
// exception, so no field at the end may be treated as optional.
void ExpectEveryCutRaises(const Bytes& bytes) {
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    // A new filter for each cut, so nothing read by the attempt before is left in it.
    QV_CChargenFilter cut;
    ExpectArchiveException([&] { Load(cut, Bytes(bytes.begin(), bytes.begin() + n)); });
  }
}

}  // namespace

TEST(ChargenFilter, TheRecordHoldsTheFieldsTheReserveWordsAndLastTheObjectList) {
  Lay status;
  const ULONGLONG ullStatus = 4, ullMask = 6;
  // The status filter has a tag of its own, 6500 and 1, followed by its two 64-bit numbers as
  // plain bytes.
  status.dw(6500).w(1).raw(&ullStatus, 8).raw(&ullMask, 8);
  // Behind the reserve words comes the number of objects as a word, then for the object its class
  // and its data.
  const Bytes bytes = Fields(Lay().dw(6500).w(2)).w(1).newClass("CStatusFilter").bytes(status);

  QV_CChargenFilter filter;
  Fill(filter);
  auto* pStatus = new CStatusFilter;
  pStatus->m_ullStatus = ullStatus;
  pStatus->m_ullStatusMask = ullMask;
  filter.m_objects.AddTail(pStatus);
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), bytes);

  QV_CChargenFilter gelesen;
  // The filter already holds an object before the load. A count of 1 afterwards shows that the
  // list read replaces the old one and is not added to it.
  gelesen.m_objects.AddTail(new CStatusFilter);
  Load(gelesen, bytes);
  ExpectFilled(gelesen);
  ASSERT_EQ(gelesen.m_objects.GetCount(), 1);
  // The list holds the objects under a common base, so the cast proves that the archive created
  // the class named in the record.
  const auto* pGelesen = dynamic_cast<CStatusFilter*>(gelesen.m_objects.GetHead());
  ASSERT_NE(pGelesen, nullptr);
  EXPECT_EQ(pGelesen->m_ullStatusMask, ullMask);
  EXPECT_EQ(Stored([&](CArchive& ar) { gelesen.Serialize(ar); }), bytes);
  ExpectEveryCutRaises(bytes);

  // The default filter: "*" for both names, count 1, an empty list.
  QV_CChargenFilter leer;
  // The last word is the object count: a record of sub-version 2 holds it even when the list is
  // empty.
  EXPECT_EQ(Stored([&](CArchive& ar) { leer.Serialize(ar); }),
            Bytes(Lay().dw(6500).w(2).b(0).s(u"*").s(u"*").b(0).dw(1).w(0).s(u"").dw(0).dw(0).dw(0).w(0)));
}

TEST(ChargenFilter, ARecordOfSubVersionOneEndsAfterTheReserveWordsAndLeavesTheList) {
  // The tag of the current version, of an older one, and the one-word tag of data before 5600.
  for (Lay tag : {Lay().dw(6500).w(1), Lay().dw(6200).w(1), Lay().dw(1)}) {
    const Bytes bytes = Fields(tag);
    QV_CChargenFilter filter;
    filter.m_objects.AddTail(new CStatusFilter);
    // Unlike a record of sub-version 2, this one says nothing about the list, so the object put in
    // before must still be there after the load.
    Load(filter, bytes);
    ExpectFilled(filter);
    EXPECT_EQ(filter.m_objects.GetCount(), 1);
    // A whole record ends after the reserve words without an exception, while one byte less
    // already raises it.
    ExpectEveryCutRaises(bytes);
  }
}

TEST(ChargenFilter, ACopyTakesTheFieldsAndReserveWordsButNeitherTheListNorTheCount) {
  QV_CChargenFilter quelle;
  Fill(quelle);
  quelle.m_objects.AddTail(new CStatusFilter);
  // Marks the source as modified, so a copy that took over this state would not show "mod:0
  // modcnt:0" below.
  quelle.SetModified(true);
  QV_CChargenFilter kopie;
  kopie.Assign(&quelle);
  // Assigning the filter to itself or assigning a null pointer must leave the fields taken from
  // the source as they are.
  kopie.Assign(&kopie);
  kopie.Assign(static_cast<const QV_CChargenFilter*>(nullptr));
  ExpectFilled(kopie);
  EXPECT_TRUE(kopie.m_objects.IsEmpty());
  CString strQuelle, strKopie;
  quelle.FormatModCount(strQuelle);
  kopie.FormatModCount(strKopie);
  EXPECT_EQ(strKopie, CString(u"mod:0 modcnt:0"));
}

// A name is tested against alternatives separated by '|', with case counting: "Mix*" passes
// "Mix01" and also "Mix", but not "7Mix". Empty alternatives are skipped, so "|" passes nothing
// while a wholly empty filter passes everything. For archives it is the other way round: the name
// is looked for inside the filter text, so "1 A" is found in "A1 A2", and "*A1" passes even "X9".
TEST(ChargenFilter, ArchivesAndNamesPassByPatterns) {
  struct Fall {
    const char16_t* pszFilter;
    const char16_t* pszName;
    bool bName;  // tests MatchName, else MatchArchive
    bool bMatch;
  } faelle[] = {
      {u"Mix*|*_A|Batch7", u"Mix01", true, true},   {u"Mix*|*_A|Batch7", u"Run_A", true, true},
      {u"Mix*|*_A|Batch7", u"Batch7", true, true},  {u"Mix*|*_A|Batch7", u"batch7", true, false},
      {u"Mix*|*_A|Batch7", u"7Mix", true, false},   {u"Mix*|*_A|Batch7", u"_", true, false},
      {u"||Batch7||", u"Batch7", true, true},       {u"", u"anything", true, true},
      {u"*", u"anything", true, true},              {u"|", u"anything", true, false},
      {u"Mix*", u"Mi", true, false},                {u"Mix*", u"Mix", true, true},
      {u"*", u"X9", false, true},                   {u"", u"X9", false, true},
      {u"*A1", u"X9", false, true},                 {u"A1 A2", u"A1", false, true},
      {u"A1 A2", u"A2", false, true},               {u"A1 A2", u"1 A", false, true},
      {u"A1 A2", u"a1", false, false},              {u"A1 A2", u"A3", false, false},
  };
  for (const Fall& fall : faelle) {
    QV_CChargenFilter filter;
    (fall.bName ? filter.m_strName : filter.m_strArchive) = fall.pszFilter;
    // Only the field of the chosen test was set, the other one keeps its default "*".
    const bool bMatch = fall.bName ? filter.MatchName(fall.pszName) : filter.MatchArchive(fall.pszName);
    EXPECT_EQ(bMatch, fall.bMatch) << CStringA(fall.pszFilter).GetString() << " / "
                                   << CStringA(fall.pszName).GetString();
  }
}

// Limit 0 passes each overlap, 1 only a batch wholly inside, 2 one that reaches over the start and
// 3 one that does not end before the period does or lies inside; 4 passes and 5 refuses every
// batch tried. For the batch 100 to 400, limit 0 widens both edges, to 100 and 400, limit 2 only
// the start and limit 3 only the end.
TEST(ChargenFilter, TheTimeLimitsDecideAndWidenThePeriodAtTheEdgesTheBatchOverlaps) {
  // The period is [150, 300); a period edge left at -1 was not widened.
  struct Fall {
    WORD wLimits;
    DWORD dwStart, dwEnd;
    bool bMatch;
    LONGLONG llStart, llEnd;
  } faelle[] = {
      {1, 100, 200, false, -1, -1}, {0, 100, 200, true, 100, -1}, {2, 100, 200, true, 100, -1},
      {3, 100, 200, false, -1, -1}, {4, 100, 200, true, -1, -1},  {5, 100, 200, false, -1, -1},
      {0, 250, 400, true, -1, 400}, {2, 250, 400, false, -1, -1}, {3, 250, 400, true, -1, 400},
      {0, 100, 400, true, 100, 400}, {2, 100, 400, true, 100, -1}, {3, 100, 400, true, -1, 400},
      {1, 100, 400, false, -1, -1}, {1, 150, 300, true, -1, -1},  {0, 200, 250, true, -1, -1},
      {3, 200, 250, true, -1, -1},
  };
  for (const Fall& fall : faelle) {
    QV_CChargenFilter filter;
    filter.m_wTimeLimits = fall.wLimits;
    // Batch times are unsigned, so -1 can never be an edge that MatchTime has written.
    LONGLONG llStart = -1, llEnd = -1;
    EXPECT_EQ(filter.MatchTime(150, 300, fall.dwStart, fall.dwEnd, llStart, llEnd), fall.bMatch)
        << fall.wLimits << " " << fall.dwStart << "-" << fall.dwEnd;
    EXPECT_EQ(llStart, fall.llStart) << fall.wLimits << " " << fall.dwStart << "-" << fall.dwEnd;
    EXPECT_EQ(llEnd, fall.llEnd) << fall.wLimits << " " << fall.dwStart << "-" << fall.dwEnd;
  }
  // A batch ending exactly at the period start passes only under 4.
  for (WORD wLimits = 0; wLimits <= 5; ++wLimits) {
    QV_CChargenFilter filter;
    filter.m_wTimeLimits = wLimits;
    LONGLONG llStart = -1, llEnd = -1;
    // The batch 100 to 150 and the period from 150 share no moment, so touching does not count as
    // overlapping, even under limit 0.
    EXPECT_EQ(filter.MatchTime(150, 300, 100, 150, llStart, llEnd), wLimits == 4) << wLimits;
  }
}

TEST(ChargenFilter, ThePropertiesReachTheFields) {
  QV_CChargenFilter filter;
  struct Fall {
    const char16_t* pszName;
    const char16_t* pszValue;
  } faelle[] = {{u"FilterActive", u"1"}, {u"Archive", u"A1 A2"}, {u"Name", u"Mix*|*_A"}, {u"LastCharge", u"1"},
                {u"Count", u"3"},        {u"TimeLimits", u"2"},    {u"ResString", u"note"}};
  for (const Fall& fall : faelle) {
    CPropEntryBase* pEntry = filter.FindPropByName(fall.pszName);
    ASSERT_NE(pEntry, nullptr) << CStringA(fall.pszName).GetString();
    // All values go in as text, so the property has to turn "3" into the number of a double word
    // and "2" into that of a word.
    pEntry->SetText(&filter, fall.pszValue);
  }
  // The reserve words are set directly, so that ExpectFilled can check the filter as a whole.
  filter.m_dwReserve[0] = 7;
  filter.m_dwReserve[1] = 8;
  filter.m_dwReserve[2] = 9;
  ExpectFilled(filter);
}
