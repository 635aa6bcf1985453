// The time filter: its record from hand-laid bytes, its copy and its properties.
#include "vynor/Listen/QV_ZeitFilter.h"

#include <gtest/gtest.h>

#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/Listen/StatusTextFilter.h"
#include "vynor/Prop/PropEntryNode.h"

using variablen_test::Lay;

namespace {

// Appends the batch filter's default record to bytes already laid, so a test can lay the outer
// fields first and go on with what follows it. The second "*" is the name: Filled() lays B* in
// that place.
Lay DefaultBatch(Lay lay) {
  return lay.dw(6500).w(2).b(0).s(u"*").s(u"*").b(0).dw(1).w(0).s(u"").dw(0).dw(0).dw(0).w(0);
}

// Gives the scalar fields values that differ from one another, so two fields stored in swapped
// order would show in the bytes. A change here has to be matched in Filled().
void Fill(QV_CZeitFilter& filter) {
  filter.m_dwARVTime1 = 1000;
  filter.m_dwARVTime2 = 2000;
  filter.m_wOptions = 3;
  filter.m_wBoxType = 4;
  filter.m_wTimeFormat = 24;
  filter.m_wAddLen = 1;
  filter.m_dwLength = 60;
  filter.m_dwOffset = 21600;
  filter.m_ChargenFilter.m_strName = u"B*";
  filter.m_strResString = u"res";
  filter.m_dwReserve[0] = 7;
  filter.m_dwReserve[1] = 8;
  filter.m_dwReserve[2] = 9;
}

// Lays by hand the bytes that Fill() must produce. The nested batch filter's record sits between
// the offset 21600 and the string "res", and the three reserve values end the record.
Bytes Filled() {
  Lay lay;
  lay.dw(6500).w(1).dw(1000).dw(2000).w(3).w(4).w(24).w(1).dw(60).dw(21600);
  lay.dw(6500).w(2).b(0).s(u"*").s(u"B*").b(0).dw(1).w(0).s(u"").dw(0).dw(0).dw(0).w(0);
  return lay.s(u"res").dw(7).dw(8).dw(9);
}

void Load(QV_CZeitFilter& filter, const Bytes& bytes) {
  Loaded(bytes, [&](CArchive& ar) { filter.Serialize(ar); });
}

}  // namespace

TEST(ZeitFilter, ANewFilterStoresTheLastHourAndItsDefaultBatchFilter) {
  QV_CZeitFilter neu;
  // By position, 3600 is the first time and 10 the time format.
  const Bytes bytes = DefaultBatch(Lay().dw(6500).w(1).dw(3600).dw(0).w(0).w(0).w(10).w(0).dw(0).dw(0))
                          .s(u"")
                          .dw(0)
                          .dw(0)
                          .dw(0);
  EXPECT_EQ(Stored([&](CArchive& ar) { neu.Serialize(ar); }), bytes);
}

TEST(ZeitFilter, TheRecordReadsBackFieldByFieldAndEveryCutRaises) {
  QV_CZeitFilter filter;
  Fill(filter);
  const Bytes bytes = Filled();
  // The stored bytes are checked against the hand-laid ones before anything is read, so a matching
  // mistake in writing and reading can't cancel out.
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), bytes);
  QV_CZeitFilter gelesen;
  Load(gelesen, bytes);
  EXPECT_EQ(gelesen.m_dwOffset, 21600u);
  EXPECT_EQ(gelesen.m_ChargenFilter.m_strName, CString(u"B*"));
  // Storing what was read covers the fields that have no check of their own above.
  EXPECT_EQ(Stored([&](CArchive& ar) { gelesen.Serialize(ar); }), bytes);
  // Runs over each proper prefix, from no bytes to one byte short. A fresh filter per cut keeps an
  // earlier partial read from mattering.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    QV_CZeitFilter cut;
    ExpectArchiveException([&] { Load(cut, Bytes(bytes.begin(), bytes.begin() + n)); });
  }
}

TEST(ZeitFilter, ACopyTakesEveryFieldButLeavesTheBatchFiltersObjectList) {
  QV_CZeitFilter quelle;
  Fill(quelle);
  // Puts an object into the source list that the copy must not show, neither in its own list nor
  // in its bytes.
  quelle.m_ChargenFilter.m_objects.AddTail(new CStatusFilter);
  QV_CZeitFilter kopie;
  kopie = quelle;
  // Assigning the copy to itself must leave its values as they are.
  kopie.Assign(&kopie);
  EXPECT_TRUE(kopie.m_ChargenFilter.m_objects.IsEmpty());
  quelle.m_ChargenFilter.m_objects.Freigeben();
  EXPECT_EQ(Stored([&](CArchive& ar) { kopie.Serialize(ar); }), Filled());
}

TEST(ZeitFilter, ThePropertiesReachTheFieldsAndTheBatchFilter) {
  QV_CZeitFilter filter;
  struct Fall {
    const char16_t* pszName;
    const char16_t* pszValue;
  } faelle[] = {{u"Options", u"3"}, {u"BoxType", u"4"},  {u"TimeFormat", u"24"},  {u"AddLen", u"1"},
                {u"Length", u"60"}, {u"Offset", u"21600"}, {u"ResString", u"res"}};
  // The texts carry the same values as Fill(), so the comparison with Filled() below fails if a
  // property writes to a wrong field.
  for (const Fall& fall : faelle) {
    CPropEntryBase* pEntry = filter.FindPropByName(fall.pszName);
    ASSERT_NE(pEntry, nullptr) << CStringA(fall.pszName).GetString();
    pEntry->SetText(&filter, fall.pszValue);
  }
  // For the two times it is enough that the properties exist; their values are set directly.
  ASSERT_NE(filter.FindPropByName(u"ARVTime1"), nullptr);
  ASSERT_NE(filter.FindPropByName(u"ARVTime2"), nullptr);
  filter.m_dwARVTime1 = 1000;
  filter.m_dwARVTime2 = 2000;
  filter.m_ChargenFilter.m_strName = u"B*";
  filter.m_dwReserve[0] = 7;
  filter.m_dwReserve[1] = 8;
  filter.m_dwReserve[2] = 9;
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), Filled());

  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(filter.FindPropByName(u"ChargeFilter"));
  ASSERT_NE(pNode, nullptr);
  DWORD dwCount = 0;
  CPropBase* pSub = nullptr;
  // Index -1 asks for the number of sub-objects, index 0 fetches the first one.
  EXPECT_TRUE(pNode->CallNodeGetter(&filter, -1, dwCount, pSub, nullptr));
  EXPECT_EQ(dwCount, 1u);
  EXPECT_TRUE(pNode->CallNodeGetter(&filter, 0, dwCount, pSub, nullptr));
  // The node must hand out the filter's own member and not a copy, or edits made through it would
  // be lost.
  EXPECT_EQ(pSub, static_cast<CPropBase*>(&filter.m_ChargenFilter));
}
