// The alarm and event list filter screens on the headless display: the id lists and their
// all-entry, the controls that follow ring buffer and text search, the alarm duration, and the
// exchange of criteria and periods.
#include "vynor/PicFilter/PicAmlCelFilterView.h"

#include "PicFilterViewTesting.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilter.h"

using namespace picfilter_test;

namespace {

using AmlScreen = TestScreen<CPicAmlFilterView>;
using CelScreen = TestScreen<CPicCelFilterView>;

// The number given here is what the group list box later carries as item data for this group.
void AddGroup(CProjekt& projekt, WORD wNumber, const char16_t* pszName) {
  auto* pGruppe = new CGruppe(&projekt);
  pGruppe->m_strName = pszName;
  projekt.GetAlarmGroups()->SetAt(wNumber, pszName, pGruppe);
}

// The list is static because an initializer_list does not own its elements; returning a local one
// would leave the caller with a dangling range.
std::initializer_list<UINT> ListElements() {
  static const std::initializer_list<UINT> ids = {
      10000, 10004, 10005, 10006, 10055, 10057, 10060, 10061, 10062, 10063, 10064, 10065, 10066, 10067, 10068,
      10069, 10070, 10071, 10072, 10073, 10074, 10076, 10077, 10078, 10079, 10080, 10081, 10082, 10083, 10084, 10085, 10088};
  return ids;
}

// Sets up two projects so that the group list has own and foreign entries: groups 3 and 7 belong
// to the screen's project, 12 to the other one. Screens opened here delete themselves with their
// window, so a test ends with DestroyWindow and never deletes the pointer.
class ListFilterScreenTest : public FilterScreenTest {
 protected:
  void SetUp() override {
    FilterScreenTest::SetUp();
    // AddGroup goes straight through GetAlarmGroups(), so the modules are created before any group
    // is added.
    m_projekt->CreateModules();
    m_other->CreateModules();
    AddGroup(*m_projekt, 3, u"Boiler");
    AddGroup(*m_projekt, 7, u"Pumps");
    AddGroup(*m_other, 12, u"Site");
  }
  template <class Screen>
  Screen* Open(CPicAmlCelFilter& filter, std::initializer_list<UINT> ids = ListElements()) {
    auto* pScreen = new Screen(m_frame, m_projekt.get(), ids);
    // The name has to be in the filter before the screen receives it; the last test reads it back
    // from the screen.
    filter.GetRelatedPictures().AddRelatedPicture(u"Alarms");
    EXPECT_EQ(pScreen->SendMessage(FILTERSCREEN_SETFILTER, 1, reinterpret_cast<LPARAM>(&filter)), 1);
    return pScreen;
  }
  static CListBox* Groups(CBildView& view) {
    return static_cast<CListBox*>(CWnd::FromHandle(::GetDlgItem(view.m_hWnd, PF_ID_GROUPS)));
  }
  // Selecting by code sends no notification, so the change message is sent by hand. The caret is
  // put on the same line first, as it would be after a real click.
  static void Select(CBildView& view, int nLine, BOOL bSelect) {
    CListBox* pList = Groups(view);
    pList->SetSel(nLine, bSelect);
    pList->SetCaretIndex(nLine);
    view.SendMessage(WM_COMMAND, MAKEWPARAM(PF_ID_GROUPS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->m_hWnd));
  }
  // The view gets the notification directly; the button window itself receives nothing from here.
  static void Click(CBildView& view, UINT nId) {
    view.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(view.m_hWnd, nId)));
  }
  static BOOL Enabled(CBildView& view, UINT nId) { return ::IsWindowEnabled(::GetDlgItem(view.m_hWnd, nId)); }
  static BOOL Visible(CBildView& view, UINT nId) { return ::IsWindowVisible(::GetDlgItem(view.m_hWnd, nId)); }

  projekt_test::ProjektRoot::Projekt m_other = Projekt("FSOther");
};

}  // namespace

// Picking a single group drops the all-entry, and picking the all-entry drops the single groups.
// The order checked is the all-entry, the project's own groups by number, then those of the other
// project.
TEST_F(ListFilterScreenTest, TheGroupListShowsAllThenOwnThenOtherGroupsAndTheAllEntryStaysAlone) {
  CPicAmlFilter filter(m_projekt.get());
  AmlScreen* pScreen = Open<AmlScreen>(filter);
  CListBox* pList = Groups(*pScreen);
  ASSERT_EQ(pList->GetCount(), 4);
  std::vector<DWORD_PTR> data;
  for (int i = 0; i < pList->GetCount(); ++i) data.push_back(pList->GetItemData(i));
  EXPECT_EQ(data, (std::vector<DWORD_PTR>{0, 3, 7, 12}));
  CString all;
  pList->GetText(0, all);
  EXPECT_EQ(all, CString(u"- All alarm groups"));
  EXPECT_GT(pList->GetSel(0), 0) << "an empty id list shows the all-entry";
  Select(*pScreen, 2, TRUE);
  EXPECT_EQ(pList->GetSel(0), 0);
  ASSERT_TRUE(pScreen->TakeOver());
  EXPECT_EQ(pScreen->GetListFilter()->GetGroups().GetSize(), 2);
  EXPECT_EQ(pScreen->GetListFilter()->GetGroups()[1], 7);
  Select(*pScreen, 0, TRUE);
  EXPECT_EQ(pList->GetSel(2), 0);
  ASSERT_TRUE(pScreen->TakeOver());
  EXPECT_EQ(pScreen->GetListFilter()->GetGroups().GetSize(), 1);
  EXPECT_EQ(pScreen->GetListFilter()->GetGroups()[0], 0);
  pScreen->DestroyWindow();
}

// The same two dependencies are checked twice: with the full set of elements a control that does
// not apply is disabled, and with the short set it is hidden.
TEST_F(ListFilterScreenTest, RingBufferAndConditionTwoDisableTheirDependentsOrHideThemWithoutTheirRadios) {
  CPicAmlFilter filter(m_projekt.get());
  // Starting with files as the source leaves PF_ID_MAX enabled, so the click on PF_ID_RING has a
  // visible effect.
  filter.SetFromFiles(true);
  // The text search is active so that PF_ID_SUB_FIND starts enabled and the condition alone
  // changes it.
  filter.GetTextFilter().m_byIsFilterActive = 1;
  AmlScreen* pScreen = Open<AmlScreen>(filter);
  EXPECT_TRUE(Enabled(*pScreen, PF_ID_MAX));
  Click(*pScreen, PF_ID_RING);
  EXPECT_FALSE(pScreen->GetListFilter()->IsFromFiles());
  EXPECT_FALSE(Enabled(*pScreen, PF_ID_MAX));
  EXPECT_FALSE(Enabled(*pScreen, PF_ID_MAX_LABEL));
  EXPECT_TRUE(Enabled(*pScreen, PF_ID_SUB_FIND));
  // The radio two ids after PF_ID_ANY_WORD sets condition 2, which takes no sub-find.
  Click(*pScreen, PF_ID_ANY_WORD + 2);
  EXPECT_EQ(pScreen->GetListFilter()->GetTextFilter().m_dwCondition, 2u);
  EXPECT_FALSE(Enabled(*pScreen, PF_ID_SUB_FIND));
  pScreen->DestroyWindow();

  CPicAmlFilter ring(m_projekt.get());
  ring.GetTextFilter().m_byIsFilterActive = 1;
  ring.GetTextFilter().m_dwCondition = 2;
  // Radios such as 10067, 10077 and 10083 to 10085 are left out. A missing window counts as
  // invisible too, so the controls expected to be hidden have to stay in this list for the checks
  // to mean anything.
  AmlScreen* pBare = Open<AmlScreen>(ring, {10000, 10066, 10068, 10076, 10078, 10079, 10082});
  EXPECT_FALSE(Visible(*pBare, PF_ID_MAX));
  EXPECT_FALSE(Visible(*pBare, PF_ID_MAX_LABEL));
  EXPECT_FALSE(Visible(*pBare, PF_ID_SUB_FIND));
  EXPECT_TRUE(Visible(*pBare, PF_ID_EXPRESSION));
  pBare->DestroyWindow();
}

TEST_F(ListFilterScreenTest, TheAlarmDurationIsStoredInSecondsUpTo1024Days) {
  CPicAmlFilter filter(m_projekt.get());
  filter.SetIncTime(5);
  AmlScreen* pScreen = Open<AmlScreen>(filter);
  // The field three ids after PF_ID_DAYS shows the seconds, here the 5 set above.
  EXPECT_EQ(pScreen->GetDlgItemInt(PF_ID_DAYS + 3), 5u);
  // One day and two hours with the seconds cleared give 86400 + 7200 = 93600.
  pScreen->SetDlgItemText(PF_ID_DAYS, u"1");
  pScreen->SetDlgItemText(PF_ID_DAYS + 1, u"2");
  pScreen->SetDlgItemText(PF_ID_DAYS + 3, u"0");
  ASSERT_TRUE(pScreen->TakeOver());
  EXPECT_EQ(pScreen->GetListFilter()->GetIncTime(), 93600u);
  // The two hours are still entered, so 1024 days passes although the sum is larger: the limit
  // applies to the day field, not to the total. With 1025 the take-over is refused and the apply
  // button is disabled.
  pScreen->SetDlgItemText(PF_ID_DAYS, u"1024");
  EXPECT_TRUE(pScreen->IsInputValid());
  pScreen->SetDlgItemText(PF_ID_DAYS, u"1025");
  EXPECT_FALSE(pScreen->IsInputValid());
  EXPECT_FALSE(pScreen->TakeOver());
  EXPECT_FALSE(Enabled(*pScreen, PF_ID_APPLY));
  pScreen->DestroyWindow();
}

TEST_F(ListFilterScreenTest, TheScreenTakesThePeriodOfATimeFilterAndGivesItsCriteriaToAList) {
  CPicCelFilter filter(m_projekt.get());
  filter.SetVarFilter(u"Tank*");
  CelScreen* pScreen = Open<CelScreen>(filter, {10000, 10004, 10005, 10006, 10060, 10065, 10086});
  EXPECT_EQ(pScreen->GetListFilter()->GetRuntimeClass(), RUNTIME_CLASS(CPicCelFilter));
  CString name;
  pScreen->GetDlgItemText(PF_ID_NAME, name);
  EXPECT_EQ(name, CString(u"Tank*"));
  // This text and the check box below are not taken over yet. SetFilter has to save such input
  // along with the new period instead of dropping it.
  pScreen->SetDlgItemText(PF_ID_TAG, u"T-1*");
  ::CheckDlgButton(pScreen->m_hWnd, PF_ID_RELATIVE_TIMES, BST_CHECKED);

  CPicTimeFilter time;
  time.GetZeitFilter().m_dwARVTime1 = 7200;
  ASSERT_TRUE(pScreen->SetFilter(&time));
  EXPECT_EQ(pScreen->GetListFilter()->GetTimeFilter().m_dwARVTime1, 7200u);
  EXPECT_EQ(pScreen->GetListFilter()->GetFilterTitel(), CString(u"T-1*"));
  EXPECT_TRUE(pScreen->GetListFilter()->IsRelationTime());
  POSITION pos;
  EXPECT_EQ(pScreen->GetRelatedPictures()->GetFirst(pos)->GetName(), CString(u"Alarms"));

  // The target receives the criteria as well as the period, including the text typed after the
  // screen was opened.
  CPicCelFilter target(m_projekt.get());
  ASSERT_TRUE(pScreen->GetFilterInto(&target));
  EXPECT_EQ(target.GetVarFilter(), CString(u"Tank*"));
  EXPECT_EQ(target.GetFilterTitel(), CString(u"T-1*"));
  EXPECT_EQ(target.GetTimeFilter().m_dwARVTime1, 7200u);
  // A plain CBildFilter is neither a time filter nor a list filter, so both directions refuse it.
  CBildFilter other;
  EXPECT_FALSE(pScreen->GetFilterInto(&other));
  EXPECT_FALSE(pScreen->SetFilter(&other));
  pScreen->DestroyWindow();
}
