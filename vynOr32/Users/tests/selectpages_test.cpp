// The level and group assignment pages: the bits of a level set, what each viewer is offered,
// level 0 staying, deleted groups, the global project's groups and what the sheets hand back.
#include "vynor/Users/SelectPages.h"

#include <gtest/gtest.h>

#include "UserDialogTesting.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Users/UserDialogsRT.h"
#include "vynor/Users/UserSheet.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using users_test::ControlOf;
using users_test::Steps;

std::vector<std::u16string> Rows(HWND hList) {
  std::vector<std::u16string> rows;
  const int nCount = static_cast<int>(::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < nCount; ++i) {
    char16_t text[64] = {};
    LVITEM item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = 64;
    ::SendMessage(hList, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    rows.emplace_back(text);
  }
  return rows;
}

int RowOf(HWND hList, const std::u16string& text) {
  const std::vector<std::u16string> rows = Rows(hList);
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] == text) return static_cast<int>(i);
  return -1;
}

void Select(HWND hList, std::initializer_list<const char16_t*> texts) {
  for (const char16_t* pszText : texts) {
    LVITEM item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    ::SendMessage(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(RowOf(hList, pszText)), reinterpret_cast<LPARAM>(&item));
  }
}

bool Enabled(HWND hPage, int nId) { return ::IsWindowEnabled(ControlOf(hPage, nId)) != FALSE; }

void Press(HWND hSheet, int nId) {
  HWND hButton = ControlOf(hSheet, nId);
  ::SendMessage(::GetParent(hButton), WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}

class SelectPagesTest : public users_test::UserDialogTest {
 protected:
  void SetUp() override {
    UserDialogTest::SetUp();
    // The level names of the project's settings.
    m_projekt->ReadSettings(TRUE);
  }
  void TearDown() override {
    CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_RUNTIME);
    UserDialogTest::TearDown();
  }
};

TEST_F(SelectPagesTest, ALevelIsOneBitOfFourMasks) {
  struct Fall {
    int nLevel;
    size_t nMask;
    DWORD dwBit;
  } const faelle[] = {{0, 0, 1}, {31, 0, 0x80000000u}, {32, 1, 1}, {70, 2, 0x40}, {127, 3, 0x80000000u}};
  for (const Fall& fall : faelle) {
    CUserRightsMasks masks{0, 0, 0, 0};
    EXPECT_FALSE(TestRightBit(masks, fall.nLevel));
    EXPECT_EQ(SetRightBit(masks, fall.nLevel), fall.dwBit);
    EXPECT_EQ(masks[fall.nMask], fall.dwBit);
    EXPECT_TRUE(TestRightBit(masks, fall.nLevel));
    EXPECT_EQ(ClearRightBit(masks, fall.nLevel), 0u);
    EXPECT_EQ(masks, (CUserRightsMasks{0, 0, 0, 0}));
  }
  CUserRightsMasks all{~0u, ~0u, ~0u, ~0u};
  for (int nLevel : {-1, 128, 1000}) {
    EXPECT_FALSE(TestRightBit(all, nLevel));
    EXPECT_EQ(SetRightBit(all, nLevel), 0u);
    EXPECT_EQ(ClearRightBit(all, nLevel), 0u);
  }
  EXPECT_EQ(all, (CUserRightsMasks{~0u, ~0u, ~0u, ~0u}));
  EXPECT_FALSE(UserHasLevel(nullptr, 0));
}

TEST_F(SelectPagesTest, AnOperatorHandsOnOnlyHisLevelsAndLevelZeroStays) {
  // Olga holds levels 0 to 3; she edits a set holding 0 and 40.
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  CUserRightsMasks masks{1, 1u << 8, 0, 0};
  std::vector<std::u16string> available, selected, afterAdd;
  bool bRemoveWithZero = true, bRemoveWithout = false, bAddSelected = false;
  CUserSheet sheet(m_projekt.get(), IDS_USER_SHEET_USER_LEVELS, nullptr);
  CAuthLevelSelectPage page(m_projekt.get());
  page.SetMasks(masks);
  sheet.AddPage(&page);
  Steps steps({[&] {
    HWND hAvailable = ControlOf(sheet.m_hWnd, IDC_USER_SELECT_AVAILABLE);
    HWND hSelected = ControlOf(sheet.m_hWnd, IDC_USER_SELECT_SELECTED);
    available = Rows(hAvailable);
    selected = Rows(hSelected);
    Select(hSelected, {u"0", u"40"});
    bRemoveWithZero = Enabled(sheet.m_hWnd, IDC_USER_SELECT_REMOVE);
    Press(sheet.m_hWnd, IDC_USER_SELECT_REMOVE);  // refused whole: level 0 is among them
    Select(hSelected, {u"40"});
    bRemoveWithout = Enabled(sheet.m_hWnd, IDC_USER_SELECT_REMOVE);
    Press(sheet.m_hWnd, IDC_USER_SELECT_REMOVE);
    Select(hAvailable, {u"2", u"3"});
    bAddSelected = Enabled(sheet.m_hWnd, IDC_USER_SELECT_ADD);
    Press(sheet.m_hWnd, IDC_USER_SELECT_ADD);
    afterAdd = Rows(hSelected);
    sheet.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(available, (std::vector<std::u16string>{u"1", u"2", u"3"}));
  EXPECT_EQ(selected, (std::vector<std::u16string>{u"0", u"40"}));
  EXPECT_FALSE(bRemoveWithZero);
  EXPECT_TRUE(bRemoveWithout);
  EXPECT_TRUE(bAddSelected);
  // Level 40, which she does not hold, is not offered to her again once taken away.
  EXPECT_EQ(afterAdd, (std::vector<std::u16string>{u"0", u"2", u"3"}));
  EXPECT_EQ(page.GetMasks(), (CUserRightsMasks{0x0D, 0, 0, 0}));
}

TEST_F(SelectPagesTest, OutsideTheRuntimeEveryLevelIsOffered) {
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_CONFIGURATION);
  CUserSheet sheet(m_projekt.get(), IDS_USER_SHEET_USER_LEVELS, nullptr);
  CAuthLevelSelectPage page(m_projekt.get());
  page.SetMasks({1, 0, 0, 0});
  sheet.AddPage(&page);
  size_t nAvailable = 0;
  Steps steps({[&] {
    nAvailable = Rows(ControlOf(sheet.m_hWnd, IDC_USER_SELECT_AVAILABLE)).size();
    sheet.SendMessage(WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(nAvailable, 127u);
}

TEST_F(SelectPagesTest, GroupsOfThisAndTheGlobalProjectAreOfferedAndADeletedOneLeavesForGood) {
  for (const char16_t* pszName : {u"Shift", u"Ops", u"Lab"}) {
    auto pGroup = NewUserGroup(m_projekt.get());
    pGroup->SetName(pszName);
    m_liste.AddUserGroup(std::move(pGroup));
  }
  auto pGlobalProjekt = eintrag_test::MacheProjekt<CProjektRT>(m_temp, 50);
  CUserListe global(pGlobalProjekt.get());
  for (const char16_t* pszName : {u"Ops", u"Plant"}) {
    auto pGroup = NewUserGroup(pGlobalProjekt.get());
    pGroup->SetName(pszName);
    global.AddUserGroup(std::move(pGroup));
  }
  pGlobalProjekt->SetUserListe(&global);
  CProjektListe::Get().SetGlobalProjekt(pGlobalProjekt.get());
  // Outside the runtime no viewer narrows the offer.
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_CONFIGURATION);

  CStringList groups;
  groups.AddTail(u"Lab");
  groups.AddTail(u"Gone");
  std::vector<std::u16string> available, selected, after, availableAfter;
  CUserSheet sheet(m_projekt.get(), IDS_USER_PROP_GROUPS, nullptr);
  CUserGroupSelectPage page(m_projekt.get(), &groups);
  sheet.AddPage(&page);
  Steps steps({[&] {
    HWND hAvailable = ControlOf(sheet.m_hWnd, IDC_USER_SELECT_AVAILABLE);
    HWND hSelected = ControlOf(sheet.m_hWnd, IDC_USER_SELECT_SELECTED);
    available = Rows(hAvailable);
    selected = Rows(hSelected);
    Select(hSelected, {u"Gone (del)"});
    Press(sheet.m_hWnd, IDC_USER_SELECT_REMOVE);
    Select(hAvailable, {u"Plant"});
    Press(sheet.m_hWnd, IDC_USER_SELECT_ADD);
    after = Rows(hSelected);
    availableAfter = Rows(hAvailable);
    sheet.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(available, (std::vector<std::u16string>{u"Ops", u"Plant", u"Shift"}));
  EXPECT_EQ(selected, (std::vector<std::u16string>{u"Gone (del)", u"Lab"}));
  EXPECT_EQ(after, (std::vector<std::u16string>{u"Lab", u"Plant"}));
  EXPECT_EQ(availableAfter, (std::vector<std::u16string>{u"Ops", u"Shift"}));
  std::vector<std::u16string> result;
  for (POSITION pos = page.GetGroups().GetHeadPosition(); pos != nullptr;)
    result.emplace_back(page.GetGroups().GetNext(pos).GetString());
  EXPECT_EQ(result, (std::vector<std::u16string>{u"Lab", u"Plant"}));
  CProjektListe::Get().SetGlobalProjekt(nullptr);
  pGlobalProjekt->SetUserListe(nullptr);
}

TEST_F(SelectPagesTest, AtRunTimeAUserIsOfferedOnlyHisOwnGroups) {
  for (const char16_t* pszName : {u"Shift", u"Ops"}) {
    auto pGroup = NewUserGroup(m_projekt.get());
    pGroup->SetName(pszName);
    m_liste.AddUserGroup(std::move(pGroup));
  }
  CStringList olgaGroups;
  olgaGroups.AddTail(u"Ops");
  User(u"0001").SetGroups(olgaGroups);
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  CUserSheet sheet(m_projekt.get(), IDS_USER_PROP_GROUPS, nullptr);
  CUserGroupSelectPage page(m_projekt.get(), nullptr);
  sheet.AddPage(&page);
  std::vector<std::u16string> available;
  Steps steps({[&] {
    available = Rows(ControlOf(sheet.m_hWnd, IDC_USER_SELECT_AVAILABLE));
    sheet.SendMessage(WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(available, std::vector<std::u16string>{u"Ops"});
}

}  // namespace
