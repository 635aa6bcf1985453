/*
 * Exercises a channel's time-ordered list of records and the calculations over it. Records enter
 * by appending, sorted insertion or merging, and are read back in list order, so position and
 * content are checked together. Copying, calculation codes and the change mark are covered as
 * well. Where a period end matters, the channel gets a CArchDat as owner and takes the time from
 * there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/KnlDat.h"

namespace {

std::vector<double> Values(const CKnlDat& channel) {
  std::vector<double> values;
  for (POSITION pos = channel.GetFirstValue(); pos != nullptr;) values.push_back(channel.GetNextValue(pos)->GetValue());
  return values;
}

TEST(KnlDat, ASortedRecordGoesBeforeOnesOfTheSameTimeAndAMergedOneReplacesThem) {
  CKnlDat channel;
  channel.AddValue(CArchivRecord(1.0, 0, 10, 0));
  channel.AddValue(CArchivRecord(2.0, 0, 20, 5));
  channel.InsertSorted(new CWertDat(nullptr, nullptr, CArchivRecord(3.0, 0, 20, 5)));
  EXPECT_EQ(Values(channel), (std::vector<double>{1.0, 3.0, 2.0}));
  EXPECT_EQ(channel.GetValue(1)->GetKanal(), &channel);

  ASSERT_TRUE(channel.MergeValue(CArchivRecord(4.0, 0, 20, 5)));  // the latest of that time
  EXPECT_EQ(Values(channel), (std::vector<double>{1.0, 3.0, 4.0}));
  // None of these three times is present yet, so each merge inserts: 30/0 at the end, 5/0 at the
  // front, and 20/4 just ahead of the two records at 20/5.
  ASSERT_TRUE(channel.MergeValue(CArchivRecord(5.0, 0, 30, 0)));
  ASSERT_TRUE(channel.MergeValue(CArchivRecord(6.0, 0, 5, 0)));
  ASSERT_TRUE(channel.MergeValue(CArchivRecord(7.0, 0, 20, 4)));
  EXPECT_EQ(Values(channel), (std::vector<double>{6.0, 1.0, 7.0, 3.0, 4.0, 5.0}));

  // Six records are present, so index 6 is one past the end; after the removal five are left and
  // index 5 gives null.
  EXPECT_FALSE(channel.RemoveValueAt(6));
  EXPECT_TRUE(channel.RemoveValueAt(0));
  EXPECT_EQ(channel.GetValue(0)->GetValue(), 1.0);
  EXPECT_EQ(channel.GetValue(5), nullptr);
  EXPECT_FALSE(channel.InsertValueBefore(CArchivRecord(), nullptr));
  channel.RemoveAllValues();
  EXPECT_EQ(channel.GetValueCount(), 0);
}

TEST(KnlDat, CalculationCodesHaveTheirAbbreviations) {
  EXPECT_EQ(CKnlDat::GetCalcAbbrev('3'), CString(u"MI"));
  EXPECT_EQ(CKnlDat::GetCalcSuffix('2'), CString(u" [MW]"));
  EXPECT_TRUE(CKnlDat::GetCalcSuffix(0).IsEmpty());
  EXPECT_EQ(CKnlDat::GetCalcCode(CString(u"MA")), '4');
  EXPECT_EQ(CKnlDat::GetCalcCode(CString(u"XX")), 0);
}

TEST(KnlDat, ACopyHoldsCopiesOfTheRecordsThatNameTheCopy) {
  CKnlDat channel;
  channel.m_strShortName = u"V1";
  channel.AddValue(CArchivRecord(CString(u"t"), 0, 10, 0));
  CKnlDat copy(channel);
  ASSERT_EQ(copy.GetValueCount(), 1);
  EXPECT_NE(copy.GetValue(0), channel.GetValue(0));
  EXPECT_EQ(copy.GetValue(0)->GetText(), CString(u"t"));
  EXPECT_EQ(copy.GetValue(0)->GetKanal(), &copy);
  EXPECT_EQ(copy.m_strShortName, CString(u"V1"));
}

TEST(KnlDat, TheCalculationsTakeTheSumAndTheFirstExtremesWithTheirTimeAndStatus) {
  CArchDat owner;
  owner.SetEndTime(9000);
  CKnlDat channel(nullptr, &owner);
  CArchivRecord result;
  // With no records the sum is 0 and the status is 0x40000; the minimum also takes the owner's end
  // time.
  channel.CalcSum(result);
  EXPECT_EQ(result.GetValue(), 0.0);
  EXPECT_EQ(result.GetStatus(), 0x40000u);
  channel.CalcMin(result);
  EXPECT_EQ(result.GetTime(), 9000u);
  EXPECT_EQ(result.GetStatus(), 0x40000u);

  struct Wert {
    double d;
    ULONGLONG status;
    DWORD t;
  };
  // 3 and 7 occur twice with different times and status bits, which shows that the earlier one
  // wins. The sum ORs the status bits: 0x1 | 0x2 | 0x4 | 0x8 | 0x10 = 0x1F.
  for (const Wert& w : {Wert{5, 0x1, 10}, Wert{3, 0x2, 11}, Wert{7, 0x4, 12}, Wert{3, 0x8, 13}, Wert{7, 0x10, 14}})
    channel.AddValue(CArchivRecord(w.d, w.status, w.t, 0));
  channel.CalcSum(result);
  EXPECT_EQ(result.GetValue(), 25.0);
  EXPECT_EQ(result.GetStatus(), 0x1Fu);
  channel.CalcMin(result);
  EXPECT_EQ(result.GetValue(), 3.0);
  EXPECT_EQ(result.GetTime(), 11u);
  EXPECT_EQ(result.GetStatus(), 0x2u);
  channel.CalcMax(result);
  EXPECT_EQ(result.GetValue(), 7.0);
  EXPECT_EQ(result.GetTime(), 12u);
  EXPECT_EQ(result.GetStatus(), 0x4u);
}

TEST(KnlDat, TheFirstMarkKeepsThePeriodEndUntilTheMarkIsCleared) {
  CArchDat owner;
  owner.SetEndTime(9000);
  CKnlDat channel(nullptr, &owner);
  ASSERT_TRUE(channel.SetChanged(1));
  owner.SetEndTime(12600);
  // The owner's end has moved to 12600, but a mark is already set, so both the mark 1 and the end
  // 9000 stay. The channel has no records, so its minimum and maximum time fall back to that kept
  // end.
  channel.SetChanged(2);
  EXPECT_EQ(channel.GetChanged(), 1);
  EXPECT_EQ(channel.GetEndTime(), 9000u);
  EXPECT_EQ(channel.GetMinTime(), 9000u);
  EXPECT_EQ(channel.GetMaxTime(), 9000u);
  channel.SetChanged(0);
  EXPECT_FALSE(channel.IsChanged());
  channel.SetChanged(1);
  EXPECT_EQ(channel.GetEndTime(), 12600u);
}

}  // namespace
