// The value axis's buffer: history values in blocks without gaps of at most 300 values, the
// memory limit of the diagram, present values, trimming and shared archive data.
#include <gtest/gtest.h>

#include <vector>

#include "MsgBoxTesting.h"
#include "TrendTesting.h"
#include "qvtools/W.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Ew_Trend/KurvenZug.h"

namespace {

using trend_test::AddCurve;
using trend_test::TrendPlant;

class CurveBuffer : public ::testing::Test {
 protected:
  // The diagram is built on the plant's project, so the plant member is declared before it:
  // members are constructed in that order and destroyed in reverse.
  explicit CurveBuffer(const std::string& settings = "") : plant(6500, settings), diagram(plant.projekt(), u"K") {
    pKurve = AddCurve(diagram, 1, u"V1");
    pAchse = pKurve->GetYAchse();
    // Opens the time window from 1000 to 5000 s into which the delivered values must fall.
    pAchse->StartOnline(nullptr, pKurve->GetKanal(), 1000, 5000, &diagram);
  }
  // History values at those seconds, value = seconds.
  void Deliver(const std::vector<DWORD>& times) {
    CHistoryValues values(true);
    for (DWORD t : times) {
      auto* pValue = new W(8);
      pValue->SetWert(static_cast<double>(t), false, 0);
      pValue->SetTimeSek(t);
      values.Add(pValue);
    }
    pAchse->OnHistoryValues(values, 1);
  }
  std::vector<INT_PTR> BlockSizes() const {
    // Each file of the archive data is one block, and the number of values in its first channel is
    // the block's size.
    std::vector<INT_PTR> sizes;
    const CArchivDaten* pDaten = pAchse->GetArchivDaten();
    for (INT_PTR i = 0; i < pDaten->GetFileCount(); ++i) sizes.push_back(pDaten->GetFile(i)->GetChannel(0)->GetValueCount());
    return sizes;
  }

  TrendPlant plant;
  CDiagram diagram;
  CKurve* pKurve = nullptr;
  CYAchse* pAchse = nullptr;
};

TEST_F(CurveBuffer, HistoryValuesFormBlocksOfAtMost300WithTheGapFlag) {
  plant.v1()->SetFlag(0x1, TRUE);
  std::vector<DWORD> times;
  for (DWORD t = 1100; t < 1100 + 301; ++t) times.push_back(t);
  Deliver(times);
  // With the flag set, values one second apart stay in one block until it holds 300; the 301st
  // begins the next.
  EXPECT_EQ(BlockSizes(), (std::vector<INT_PTR>{300, 1}));
  // The diagram's counter grows by 32 bytes for each stored value, across all blocks.
  EXPECT_EQ(diagram.m_dwMemoryCounter, 301u * 32u);
  EXPECT_EQ(pAchse->GetArchivDaten()->GetFile(0)->GetStartTime(), 1100u);
}

TEST_F(CurveBuffer, WithoutTheGapFlagEveryLaterValueBeginsABlock) {
  // The window holds 1000 − 1 s to 5000 + 1 s; values outside it, at 0 or earlier than the
  // one before are left out, one at the same second joins its block.
  Deliver({900, 1100, 1100, 1050, 1200, 0, 6000});
  // From the list, 900 and 6000 lie outside 999..5001, 1050 comes after a later time, and 0 is no
  // usable time. The two values at 1100 share a block and 1200 gets its own.
  EXPECT_EQ(BlockSizes(), (std::vector<INT_PTR>{2, 1}));
  EXPECT_EQ(pAchse->m_dwBeginTime, 999u);
  EXPECT_EQ(pAchse->m_dwEndTime, 5001u);
}

TEST_F(CurveBuffer, TrimmingDropsOldRecordsAndEmptyBlocksWithTheirSegments) {
  Deliver({1100, 1200, 1300});
  // Segments are built here from the blocks. Without the gap flag the three values are three
  // blocks, and so three segments, which trimming has to remove in step.
  pKurve->PrepKurve(*diagram.GetZeitAchse(), RECT{0, 0, 100, 100});
  ASSERT_EQ(pAchse->GetSegments().GetCount(), 3);
  // Records before 1250 go, which empties the first two blocks and leaves the one holding 1300.
  // The later limit of 9999 empties the buffer altogether.
  pAchse->TrimData(1250, *pKurve->GetKanal());
  EXPECT_EQ(BlockSizes(), (std::vector<INT_PTR>{1}));
  EXPECT_EQ(pAchse->GetSegments().GetCount(), 1);
  pAchse->TrimData(9999, *pKurve->GetKanal());
  EXPECT_TRUE(BlockSizes().empty());
  EXPECT_EQ(pAchse->GetSegments().GetCount(), 0);
}

TEST_F(CurveBuffer, PresentValuesKeepTheirMillisecondsOnlyBelowOneSecond) {
  plant.v1()->GetWert()->SetWert(7.0, false, 0);
  // The interval decides: at 0.5 s the 250 ms are stored, at 1.0 s they are dropped and the record
  // has 0.
  pAchse->AddValue(*pKurve->GetKanal(), 2000, 0.5f, 250);
  pAchse->AddValue(*pKurve->GetKanal(), 2001, 1.0f, 250);
  ASSERT_NE(pAchse->GetRecord(1), nullptr);
  EXPECT_EQ(pAchse->GetRecord(0)->GetMilliseconds(), 250);
  EXPECT_EQ(pAchse->GetRecord(1)->GetMilliseconds(), 0);
  EXPECT_EQ(pAchse->GetRecord(1)->GetTime(), 2001u);
  // An index past the last record gives a null pointer, which callers can use as the end of the
  // list.
  EXPECT_EQ(pAchse->GetRecord(2), nullptr);
}

TEST_F(CurveBuffer, ASecondCurveOnTheSameArchiveSharesTheFirstOnesData) {
  CArchivDaten* pShared = pAchse->GetArchivDaten();
  pShared->SetArchivName(u"SR");
  diagram.GetListeArchive(0)->AddTail(pShared);
  CKurve* pOther = AddCurve(diagram, 2, u"V2");
  // The channel's archive name carries a suffix that the shared data's name, SR, lacks. The lookup
  // has to match them all the same.
  pOther->GetKanal()->m_strArvName = u"SR - Archiv";
  // The result -3 reports that data already in the diagram's list were joined. The second axis
  // then points at the first one's data without owning them.
  EXPECT_EQ(pOther->GetYAchse()->LoadArchive(*pOther->GetKanal(), 0), -3);
  EXPECT_EQ(pOther->GetYAchse()->GetArchivDaten(), pShared);
  EXPECT_FALSE(pOther->GetYAchse()->m_bIsOwnArv);
  // The test put the pointer into the list by hand, so it takes it out again before the fixture is
  // torn down; the data belong to the first axis.
  diagram.GetListeArchive(0)->RemoveAll();
}

class SmallBuffer : public CurveBuffer {
 protected:
  SmallBuffer() : CurveBuffer("[ARCHIV]\r\nSPEICHER=1\r\n") {}
};

// 1 KB holds 31 values; a list that reaches it is not stored, and the operator is told.
TEST_F(SmallBuffer, AListBeyondTheMemoryLimitIsNotStored) {
  // The refusal shows a message box, which needs a display.
  const projekt_test::Display display;
  std::vector<DWORD> times;
  // 32 values of 32 bytes make 1024, exactly the limit of 1 KB, and reaching it is already too
  // much.
  for (DWORD t = 1100; t < 1100 + 32; ++t) times.push_back(t);
  projekt_test::NoBoxWatch watch;
  Deliver(times);
  EXPECT_TRUE(watch.seen());
  EXPECT_TRUE(BlockSizes().empty());
  // A refused list must leave nothing behind in the counter, or the shorter list delivered next
  // would be refused as well.
  EXPECT_EQ(diagram.m_dwMemoryCounter, 0u);
  times.pop_back();
  Deliver(times);
  // 31 values take 992 bytes and fit. The gap flag is not set here, so each value forms a block of
  // its own.
  EXPECT_EQ(BlockSizes().size(), 31u);
}

}  // namespace
