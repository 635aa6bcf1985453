// The time filter screen and its period editor on the headless display: the lists per kind,
// the checks of the period, the exchange with other screens and the source screen.
#include "vynor/PicFilter/PicTimeFilterView.h"

#include "PicFilterViewTesting.h"
#include "platform/afx_time.h"
#include "vynor/PicFilter/PicAmlCelFilter.h"

using namespace picfilter_test;

namespace {

using Screen = TestScreen<CPicTimeFilterView>;

// Fixture for the tests below: Open feeds a filter to a new screen through the window message, and
// Local computes the times that the tests hand in and expect back.
class TimeFilterScreenTest : public FilterScreenTest {
 protected:
  // A screen showing a time filter of the kind, with a related screen.
  Screen* Open(WORD wKind, DWORD dwTime1, DWORD dwTime2 = 0, std::initializer_list<UINT> ids = AllPeriodElements()) {
    auto* pScreen = new Screen(m_frame, m_projekt.get(), ids);
    CPicTimeFilter filter;
    filter.GetRelatedPictures().AddRelatedPicture(u"List");
    filter.GetZeitFilter().m_wTimeFormat = wKind;
    filter.GetZeitFilter().m_dwARVTime1 = dwTime1;
    filter.GetZeitFilter().m_dwARVTime2 = dwTime2;
    // SendMessage returns only after the screen has handled the message, and the filter is a local
    // that ends with this method. What the tests read from the screen afterwards must therefore be
    // the screen's own copy. The answer 1 means that the filter was taken; a null pointer gets 0,
    // as the last test checks.
    EXPECT_EQ(pScreen->SendMessage(FILTERSCREEN_SETFILTER, 1, reinterpret_cast<LPARAM>(&filter)), 1);
    return pScreen;
  }
  // CTime takes its arguments as local wall-clock time and returns seconds since 1970 in UTC, so
  // the expected values shift with the time zone of the machine and the tests hold in each zone.
  static LONGLONG Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return CTime(y, mo, d, h, mi, s).GetTime();
  }
};

}  // namespace

TEST_F(TimeFilterScreenTest, EachKindEnablesItsListsAndTheButtonsFollowTheCheck) {
  struct Fall {
    WORD wKind;
    BOOL bYear, bMonth, bDay, bTime, bTo;
  };
  // One row per kind, in the order year, month, day, time of day, end of the period. Kind 12 is
  // the only one with an end, so it alone enables the second group of lists; kind 14 leaves just
  // the time of day and kind 25 nothing.
  const Fall faelle[] = {
      {25, FALSE, FALSE, FALSE, FALSE, FALSE}, {12, TRUE, TRUE, TRUE, TRUE, TRUE},
      {10, FALSE, FALSE, TRUE, TRUE, FALSE},   {14, FALSE, FALSE, FALSE, TRUE, FALSE},
      {20, FALSE, FALSE, TRUE, TRUE, FALSE},   {22, FALSE, TRUE, TRUE, TRUE, FALSE},
  };
  Screen* pScreen = Open(12, static_cast<DWORD>(Local(2024, 3, 5, 8)), static_cast<DWORD>(Local(2024, 3, 6, 8)));
  EXPECT_EQ(pScreen->Combo(10000)->GetCount(), 6);
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.wKind);
    pScreen->PickKind(fall.wKind);
    EXPECT_EQ(pScreen->GetZeitFilter()->m_wTimeFormat, fall.wKind);
    EXPECT_TRUE(pScreen->Enabled(10000));
    // The ids run day, month, year from 10001, so the year is 10003. The end repeats this order
    // from 10007, which makes 10009 its year.
    EXPECT_EQ(pScreen->Enabled(10003), fall.bYear);
    EXPECT_EQ(pScreen->Enabled(10002), fall.bMonth);
    EXPECT_EQ(pScreen->Enabled(10001), fall.bDay);
    for (UINT nId : {10004u, 10005u, 10006u}) EXPECT_EQ(pScreen->Enabled(nId), fall.bTime);
    for (UINT nId = 10007; nId <= 10012; ++nId) EXPECT_EQ(pScreen->Enabled(nId), fall.bTo);
    // Switching the kind carries the picked times over, and whether they are valid depends on the
    // kind. The buttons are therefore compared with the check itself and not with a fixed value,
    // while refresh stays on in either case.
    EXPECT_EQ(pScreen->Enabled(PF_ID_APPLY), pScreen->IsInputValid());
    EXPECT_EQ(pScreen->Enabled(PF_ID_OK), pScreen->IsInputValid());
    EXPECT_TRUE(pScreen->Enabled(PF_ID_REFRESH));
  }
  pScreen->DestroyWindow();
}

TEST_F(TimeFilterScreenTest, ARelativePeriodCountsDaysFromZeroAndALengthOfZeroIsInvalid) {
  Screen* pScreen = Open(12, static_cast<DWORD>(Local(2024, 3, 15, 8)), static_cast<DWORD>(Local(2024, 3, 16, 8)));
  pScreen->PickKind(QV_CZeitFilter::kRelative);
  // Days 0 to 1095 make 1096 entries, so here the index equals the number of days. In a calendar
  // month index 0 is the first.
  EXPECT_EQ(pScreen->Combo(10001)->GetCount(), 1096);
  EXPECT_EQ(pScreen->Selected(10001), CString(u"15"));
  // The start came with 8:00. With hour, minute and second at zero only the 15 days remain: 15 *
  // 86400 = 1296000 seconds.
  pScreen->Pick(10004, 0);
  pScreen->Pick(10005, 0);
  pScreen->Pick(10006, 0);
  ASSERT_TRUE(pScreen->TakeOver());
  EXPECT_EQ(pScreen->GetZeitFilter()->m_dwARVTime1, 15u * 86400);
  // Zero days with a time of 0:00:00 add up to a length of zero, which the check refuses, so both
  // buttons go off.
  pScreen->Pick(10001, 0);
  EXPECT_FALSE(pScreen->IsInputValid());
  EXPECT_FALSE(pScreen->Enabled(PF_ID_APPLY));
  EXPECT_FALSE(pScreen->Enabled(PF_ID_OK));
  pScreen->DestroyWindow();
}

TEST_F(TimeFilterScreenTest, FebruaryShrinksTheDayListAndAThirtyFirstNoLongerReads) {
  Screen* pScreen = Open(12, static_cast<DWORD>(Local(2024, 1, 31, 8)), static_cast<DWORD>(Local(2024, 3, 1, 8)));
  EXPECT_EQ(pScreen->Combo(10001)->GetCount(), 31);
  // The month index counts from zero, so 1 is February. 2024 is a leap year: the day list drops
  // from 31 to 29 entries and the 31st has nothing left to select.
  pScreen->Pick(10002, 1);
  EXPECT_EQ(pScreen->Combo(10001)->GetCount(), 29);
  EXPECT_EQ(pScreen->Combo(10001)->GetCurSel(), CB_ERR);
  EXPECT_FALSE(pScreen->TakeOverPeriod());
  // Index 28 is the 29th. The start then lies a day before the end of 1 March, so the period reads
  // again.
  pScreen->Pick(10001, 28);
  EXPECT_TRUE(pScreen->TakeOverPeriod());
  EXPECT_EQ(pScreen->GetZeitFilter()->m_dwARVTime1, static_cast<DWORD>(Local(2024, 2, 29, 8)));
  pScreen->DestroyWindow();
}

TEST_F(TimeFilterScreenTest, TheYearListsReachTenYearsAheadSoALaterPeriodValidates) {
  Screen* pScreen = Open(12, static_cast<DWORD>(Local(2024, 1, 1)), static_cast<DWORD>(Local(2024, 1, 2)));
  // The lists start at 1990, so a year's index is the year minus 1990. If the current year were
  // 2030, the last entry would be 2040 at index 50, with 51 entries in all.
  const int nLast = CTime::GetCurrentTime().GetYear() + 10;
  EXPECT_EQ(pScreen->Combo(10003)->GetCount(), nLast - 1990 + 1);
  // After this pick alone the start lies behind the end. Only with the second pick are the two a
  // day apart again, so the period is taken over after both.
  pScreen->Pick(10003, nLast - 1990);
  pScreen->Pick(10009, nLast - 1990);
  ASSERT_TRUE(pScreen->TakeOverPeriod());
  EXPECT_EQ(CTime(pScreen->GetZeitFilter()->m_dwARVTime2).GetYear(), nLast);
  pScreen->DestroyWindow();
}

TEST_F(TimeFilterScreenTest, AnAbsolutePeriodEndingBeforeItStartsGivesNothingAway) {
  Screen* pScreen = Open(12, static_cast<DWORD>(Local(2024, 5, 2)), static_cast<DWORD>(Local(2024, 5, 1)));
  EXPECT_FALSE(pScreen->IsInputValid());
  EXPECT_FALSE(pScreen->Enabled(PF_ID_OK));
  CPicAmlFilter list(m_projekt.get());
  // The 77 is a marker: a refused handover must leave the target exactly as it was.
  list.GetTimeFilter().m_dwARVTime1 = 77;
  EXPECT_FALSE(pScreen->GetFilterInto(&list));
  EXPECT_EQ(list.GetTimeFilter().m_dwARVTime1, 77u);
  // OK on an invalid period must not close the screen, so the window still has to exist
  // afterwards.
  pScreen->OnOK();
  EXPECT_TRUE(::IsWindow(pScreen->m_hWnd));
  pScreen->DestroyWindow();
}

TEST_F(TimeFilterScreenTest, AListFilterGivesOnlyItsPeriodAndTheScreenGivesItsPeriodBack) {
  Screen* pScreen = Open(25, 0);
  CPicCelFilter list(m_projekt.get());
  list.GetRelatedPictures().AddRelatedPicture(u"Other");
  list.GetTimeFilter().m_wTimeFormat = QV_CZeitFilter::kRelative;
  // 7500 seconds, which the lists must split into hour 2 and minute 5.
  list.GetTimeFilter().m_dwARVTime1 = 2 * 3600 + 5 * 60;
  EXPECT_TRUE(pScreen->SetFilter(&list));
  POSITION pos;
  EXPECT_EQ(pScreen->GetRelatedPictures()->GetFirst(pos)->GetName(), CString(u"List"));
  EXPECT_EQ(pScreen->GetRelatedPictures()->GetCount(), 1);
  EXPECT_EQ(pScreen->Selected(10004), CString(u"2"));
  EXPECT_EQ(pScreen->Selected(10005), CString(u"5"));
  CPicTimeFilter target;
  ASSERT_TRUE(pScreen->GetFilterInto(&target));
  EXPECT_EQ(target.GetZeitFilter().m_wTimeFormat, QV_CZeitFilter::kRelative);
  EXPECT_EQ(target.GetZeitFilter().m_dwARVTime1, 2u * 3600 + 5 * 60);
  // A filter of a type the screen does not handle is refused in both directions.
  CBildFilter other;
  EXPECT_FALSE(pScreen->SetFilter(&other));
  EXPECT_FALSE(pScreen->GetFilterInto(&other));
  pScreen->DestroyWindow();
}

TEST_F(TimeFilterScreenTest, AnUnknownKindShowsAsNoTimeFilterAndAStepPastTheEndChangesNothing) {
  Screen* pScreen = Open(24, 777, 0, {10000, 10004, 10005, 10006, 10050});
  EXPECT_EQ(pScreen->GetZeitFilter()->m_wTimeFormat, QV_CZeitFilter::kNone);
  EXPECT_EQ(pScreen->Selected(10000), CString(u"No time filter"));
  pScreen->PickKind(QV_CZeitFilter::kDaily);
  // Minute 59 is the last entry, so a further step forward would need index 60.
  pScreen->Pick(10005, 59);
  HWND hUpDown = ::GetDlgItem(pScreen->m_hWnd, PF_ID_FROM_UPDOWN);
  ASSERT_NE(hUpDown, nullptr);
  ::SendMessage(hUpDown, UDM_SETBUDDY, reinterpret_cast<WPARAM>(::GetDlgItem(pScreen->m_hWnd, 10005)), 0);
  // The list moves against the sign of iDelta: -1 asks for the next entry, and +1 goes back from
  // 59 to 58.
  NMUPDOWN step{{hUpDown, PF_ID_FROM_UPDOWN, UDN_DELTAPOS}, 0, -1};
  LRESULT result = 0;
  pScreen->SendMessage(WM_NOTIFY, PF_ID_FROM_UPDOWN, reinterpret_cast<LPARAM>(&step));
  EXPECT_EQ(pScreen->Combo(10005)->GetCurSel(), 59);
  step.iDelta = 1;
  result = pScreen->SendMessage(WM_NOTIFY, PF_ID_FROM_UPDOWN, reinterpret_cast<LPARAM>(&step));
  // A nonzero answer to UDN_DELTAPOS keeps the up-down control from changing its own position; the
  // screen moves the list instead.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(pScreen->Combo(10005)->GetCurSel(), 58);
  EXPECT_EQ(pScreen->GetFrom().wMinute, 58);
  pScreen->DestroyWindow();
}

TEST_F(TimeFilterScreenTest, WithoutTheKindListADisabledPeriodElementIsHidden) {
  // The ids lack 10000, the list of kinds. Kind 10 uses day and time but no end, so 10007 is the
  // one element that must vanish.
  Screen* pScreen = Open(10, 3600, 0, {10001, 10004, 10007});
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(pScreen->m_hWnd, 10001)));
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(pScreen->m_hWnd, 10004)));
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(pScreen->m_hWnd, 10007)));
  pScreen->DestroyWindow();
}

TEST_F(TimeFilterScreenTest, CallerDefinedScreensWithoutASourceKeepApplyOffAndLogTheMissingSource) {
  // The capture has to exist before the filter is set, since the missing source is logged while
  // that message is handled.
  projekt_test::ErrorLogCapture log;
  auto* pScreen = new Screen(m_frame, m_projekt.get(), AllPeriodElements());
  CPicTimeFilter filter;
  filter.GetRelatedPictures().SetCallerDefined(TRUE);
  filter.GetZeitFilter().m_dwARVTime1 = 600;
  pScreen->SendMessage(FILTERSCREEN_SETFILTER, 0, reinterpret_cast<LPARAM>(&filter));
  EXPECT_FALSE(pScreen->Enabled(PF_ID_APPLY));
  EXPECT_FALSE(pScreen->Enabled(PF_ID_OK));
  const std::vector<std::string> texts = log.Field(39);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "Source picture for picture (Filter) missing!");
  EXPECT_EQ(pScreen->SendMessage(FILTERSCREEN_SETFILTER, 0, 0), 0);
  pScreen->DestroyWindow();
}
