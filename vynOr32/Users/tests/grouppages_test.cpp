// The user group pages: the names a group may take, and the list page's new, change and delete
// with their events waiting for the sheet's OK.
#include "vynor/Users/GroupPages.h"

#include <gtest/gtest.h>

#include "UserDialogTesting.h"
#include "vynor/Users/UserDialogsRT.h"
#include "vynor/Users/UserSheet.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using users_test::ControlOf;
using users_test::SelectRow;
using users_test::Steps;

// Starts each case with the two groups "Shift" and "Ops" in the user list.
class GroupPagesTest : public users_test::UserDialogTest {
 protected:
  void SetUp() override {
    UserDialogTest::SetUp();
    for (const char16_t* pszName : {u"Shift", u"Ops"}) {
      auto pGroup = NewUserGroup(m_projekt.get());
      pGroup->SetName(pszName);
      // The list takes over the group, and pGroup is empty afterwards. Later access goes through
      // Group().
      m_liste.AddUserGroup(std::move(pGroup));
    }
  }
  // The pointer belongs to the list and is null when no group has this name. Look the group up
  // again after a delete or rename.
  CUserGroup* Group(const char16_t* pszName) { return m_liste.FindUserGroup(pszName); }
};

// Types each name into the properties of the group "Shift" and presses OK. An accepted name ends
// the sheet in the first step. A refused one brings a message box, which the second step answers,
// and leaves the sheet open for the third step to cancel.
TEST_F(GroupPagesTest, AGroupNameMustBeGivenFreeOfAtAndNotAnotherGroups) {
  struct Fall {
    const char16_t* name;
    const char16_t* box;  // null: accepted
  } const faelle[] = {
      {u"Shift", nullptr},  // its own name
      {u"Night", nullptr},
      {u"   ", nullptr},    // blanks only are a name
      {u"", u"Name of the user group is missing!"},
      {u"A@b", u"Character '@' is not allowed"},
      {u"Ops", u"A user group with the same name already exists!"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.name));
    CUserSheet sheet(m_projekt.get(), IDS_USER_PROP_GROUPS, nullptr);
    CUserGroupPage page(m_projekt.get(), &m_liste, Group(u"Shift"));
    sheet.AddPage(&page);
    CString shown;
    std::u16string box;
    Steps steps({[&] {
                   HWND hName = ControlOf(sheet.m_hWnd, IDC_USER_GROUP_NAME);
                   shown = msgbox_test::Text(hName).c_str();
                   users_test::SetText(hName, fall.name);
                   // Sent, so for a refused name this call lasts until the message box has been
                   // answered.
                   sheet.SendMessage(WM_COMMAND, IDOK, 0);
                 },
                 [&] { box = users_test::AnswerBox(sheet.m_hWnd); },
                 [&] { sheet.PostMessage(WM_COMMAND, IDCANCEL, 0); }});
    const INT_PTR nResult = sheet.DoModal();
    EXPECT_EQ(shown, CString(u"Shift"));
    if (fall.box == nullptr) {
      EXPECT_EQ(nResult, IDOK);
      EXPECT_EQ(page.GetName(), CString(fall.name));
    } else {
      // The cancel comes from the third step, which shows that the refused OK didn't close the
      // sheet.
      EXPECT_EQ(nResult, IDCANCEL);
      EXPECT_NE(box.find(fall.box), std::u16string::npos) << vyn::Utf16ToUtf8(box);
    }
  }
}

// A plain user is stopped by a message box. An administrator then deletes "Ops" twice, leaving the
// sheet once with Cancel and once with OK; the group is gone in both rounds, and only the event
// depends on how the sheet ends.
TEST_F(GroupPagesTest, OnlyAnAdministratorChangesGroupsAndTheEventsWaitForOk) {
  CStringList olgaGroups;
  olgaGroups.AddTail(u"Ops");
  // Makes user 0001 a member of the group that is deleted later, so the check on the remaining
  // membership has something to find.
  User(u"0001").SetGroups(olgaGroups);
  // A user who is no administrator is refused.
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  {
    CUserSheet sheet(m_projekt.get(), IDS_USER_ADMINISTRATION, nullptr);
    CUserGroupListPage page(m_projekt.get(), m_liste);
    sheet.AddPage(&page);
    std::u16string box;
    // OnNew blocks in the refusal box until the second step answers it; the third step then closes
    // the sheet.
    Steps steps({[&] { page.OnNew(); }, [&] { box = users_test::AnswerBox(sheet.m_hWnd); },
                 [&] { sheet.PostMessage(WM_COMMAND, IDCANCEL, 0); }});
    sheet.DoModal();
    EXPECT_NE(box.find(u"You are not entitled to execute this function."), std::u16string::npos);
  }
  m_liste.Logoff();
  ASSERT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
  for (const bool bConfirm : {false, true}) {
    SCOPED_TRACE(bConfirm);
    CUserSheet sheet(m_projekt.get(), IDS_USER_ADMINISTRATION, nullptr);
    auto page = std::make_unique<CUserGroupListPage>(m_projekt.get(), m_liste);
    sheet.AddPage(page.get());
    INT_PTR nPending = 0;
    Steps steps({[&] {
                   SelectRow(ControlOf(sheet.m_hWnd, IDC_USER_GROUP_LIST), 0);  // "Ops": the list sorts by name
                   // Returns after the question has been answered, so the count read next includes
                   // the deletion.
                   page->OnDelete();  // asks first
                   nPending = page->GetPendingCount();
                   sheet.PostMessage(WM_COMMAND, bConfirm ? IDOK : IDCANCEL, 0);
                 },
                 [&] {
                   // The question is found by its text among all top-level windows. The callback
                   // captures nothing, as it must convert to a plain function pointer.
                   EnumWindows(
                       [](HWND hwnd, LPARAM) {
                         // Posted, so the enumeration doesn't wait for the box to close.
                         if (msgbox_test::HasChildText(hwnd, u"Do you want to delete this user group(s)?"))
                           PostMessage(hwnd, WM_COMMAND, IDYES, 0);
                         return TRUE;
                       },
                       0);
                 }});
    sheet.DoModal();
    EXPECT_EQ(nPending, 1);
    // Nothing is left waiting after either ending of the sheet.
    EXPECT_EQ(page->GetPendingCount(), 0);
    // Holds in the cancelled round too: the deletion takes effect at once and is not undone by
    // Cancel.
    EXPECT_EQ(Group(u"Ops"), nullptr);
    // The members keep the deleted group's name.
    EXPECT_TRUE(User(u"0001").IsInGroup(u"Ops"));
    // Put it back for the second round.
    auto pGroup = NewUserGroup(m_projekt.get());
    pGroup->SetName(u"Ops");
    m_liste.AddUserGroup(std::move(pGroup));
  }
}

// Creates "Night" through the sheet that OnNew opens and then cancels the outer sheet. The group
// and the administrator's membership remain, while the pending event is dropped.
TEST_F(GroupPagesTest, ANewGroupComesFromItsSheetAndTheAdministratorJoinsIt) {
  CUserDialogsRT::Install();
  ASSERT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
  CUserSheet sheet(m_projekt.get(), IDS_USER_ADMINISTRATION, nullptr);
  CUserGroupListPage page(m_projekt.get(), m_liste);
  sheet.AddPage(&page);
  INT_PTR nPending = 0;
  Steps steps({[&] {
                 page.OnNew();
                 // Read before the sheet is cancelled, because the count is back at 0 afterwards.
                 nPending = page.GetPendingCount();
                 sheet.PostMessage(WM_COMMAND, IDCANCEL, 0);
               },
               [&] {
                 HWND hNew = users_test::WindowTitled(u"Create new user group");
                 if (hNew == nullptr) return users_test::CancelEveryDialog();
                 users_test::SetText(ControlOf(hNew, IDC_USER_GROUP_NAME), u"Night");
                 ::SendMessage(hNew, WM_COMMAND, IDOK, 0);
               }});
  sheet.DoModal();
  // Done ahead of the fatal check below, which would leave the function and skip it.
  CUserDialogsRT::Uninstall();
  ASSERT_NE(Group(u"Night"), nullptr);
  // A new group starts with just the lowest bit of the first of its four masks set.
  EXPECT_EQ(Group(u"Night")->GetAllRights(), (CUserRightsMasks{1, 0, 0, 0}));
  EXPECT_TRUE(User(u"0002").IsInGroup(u"Night"));
  // The list's entry for user 0002 and the logged-in user are asked separately; the membership
  // must show in both.
  EXPECT_TRUE(m_liste.GetLoggedUser().IsInGroup(u"Night"));
  // The sheet was cancelled: the creation's event went with it.
  EXPECT_EQ(nPending, 1);
  EXPECT_EQ(page.GetPendingCount(), 0);
}

// The double click opens the properties of the selected group in a second sheet, where it is
// renamed from "Shift" to "Late".
TEST_F(GroupPagesTest, ADoubleClickOnAGroupChangesIt) {
  ASSERT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
  CUserSheet sheet(m_projekt.get(), IDS_USER_ADMINISTRATION, nullptr);
  CUserGroupListPage page(m_projekt.get(), m_liste);
  sheet.AddPage(&page);
  Steps steps({[&] {
                 HWND hList = ControlOf(sheet.m_hWnd, IDC_USER_GROUP_LIST);
                 // The row is looked up by name, since its place depends on the sorting.
                 SelectRow(hList, users_test::RowOf(hList, u"Shift"));
                 // Returns once the change sheet has ended, so the OK posted next reaches the
                 // outer sheet after the rename.
                 users_test::DoubleClickNotice(hList);
                 sheet.PostMessage(WM_COMMAND, IDOK, 0);
               },
               [&] {
                 HWND hChange = users_test::WindowTitled(u"User groups");
                 // The search by title could also hit the outer sheet. Typing must not go there,
                 // so that counts as not found.
                 if (hChange == nullptr || hChange == sheet.m_hWnd) return users_test::CancelEveryDialog();
                 users_test::SetText(ControlOf(hChange, IDC_USER_GROUP_NAME), u"Late");
                 ::SendMessage(hChange, WM_COMMAND, IDOK, 0);
               }});
  sheet.DoModal();
  // The old name no longer finds a group: it was renamed, not copied.
  EXPECT_EQ(Group(u"Shift"), nullptr);
  EXPECT_NE(Group(u"Late"), nullptr);
}

}  // namespace
