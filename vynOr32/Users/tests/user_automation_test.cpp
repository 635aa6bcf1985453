// "Passwords", its users and groups called by name through IDispatch, as a script calls them.
#include <gtest/gtest.h>

#include "../../Alarme/tests/EintragTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

namespace {

using treiber_test::CallByName;
using treiber_test::DispResult;

class UserAutomationTest : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt->SetUserListe(&m_liste);
    m_pDispatch = m_liste.GetIDispatch(FALSE);
  }
  void TearDown() override { m_projekt->SetUserListe(nullptr); }

  // The member's result as text, number or object; the call must succeed.
  void Call(IDispatch* pDispatch, const char16_t* pszName, std::vector<QV_CVariant> args, DispResult& result,
            WORD wFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET) {
    CallByName(pDispatch, pszName, wFlags, args, result);
    ASSERT_EQ(result.hr, S_OK) << vyn::Utf16ToUtf8(pszName);
  }
  CString Text(IDispatch* pDispatch, const char16_t* pszName) {
    DispResult result;
    Call(pDispatch, pszName, {}, result);
    return result.value.vt == VT_BSTR ? CString(result.value.bstrVal) : CString(u"?");
  }
  LONG Number(IDispatch* pDispatch, const char16_t* pszName, std::vector<QV_CVariant> args = {}) {
    DispResult result;
    Call(pDispatch, pszName, args, result);
    QV_CVariant value(result.value);
    return static_cast<LONG>(c_funktionVariantToDouble(&value));
  }

  CWinApp m_app{u"userautomation"};
  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_projekt =
      eintrag_test::MacheProjekt<CProjektRT>(m_temp, 50, "[SYSTEMTREIBER]\r\nWISCHER_BOXEN=0\r\n");
  CUserListe m_liste{m_projekt.get()};
  IDispatch* m_pDispatch = nullptr;
};

}  // namespace

TEST_F(UserAutomationTest, UsersAreCreatedLoggedInAndDeletedThroughIDispatch) {
  DispResult created;
  Call(m_pDispatch, u"CreateUser", {QV_CVariant(u"0001"), QV_CVariant(u"Olga"), QV_CVariant(u"pw"), QV_CVariant(6)},
       created);
  ASSERT_NE(created.Dispatch(), nullptr);
  // Exactly the given mask: level 0 is not added.
  EXPECT_EQ(Number(created.Dispatch(), u"Level"), 6);
  EXPECT_EQ(Text(created.Dispatch(), u"Identification"), CString(u"0001"));
  EXPECT_EQ(m_liste.FindUser(u"0001", FALSE)->GetRights(), (CUserRightsMasks{6, 0, 0, 0}));
  DispResult refused;
  Call(m_pDispatch, u"CreateUser", {QV_CVariant(u"9999"), QV_CVariant(u"X"), QV_CVariant(u""), QV_CVariant(1)},
       refused);
  EXPECT_EQ(refused.Dispatch(), nullptr);
  DispResult ex;
  Call(m_pDispatch, u"CreateUserEx",
       {QV_CVariant(u"0002"), QV_CVariant(u"Adam"), QV_CVariant(u"pw2"), QV_CVariant(1), QV_CVariant(2),
        QV_CVariant(3), QV_CVariant(4)},
       ex);
  ASSERT_NE(ex.Dispatch(), nullptr);
  EXPECT_EQ(Number(ex.Dispatch(), u"Level3"), 4);
  EXPECT_EQ(Number(m_pDispatch, u"CountUser"), 2);

  DispResult item;
  Call(m_pDispatch, u"ItemUser", {QV_CVariant(1.9)}, item);
  ASSERT_NE(item.Dispatch(), nullptr);
  EXPECT_EQ(Text(item.Dispatch(), u"Name"), CString(u"Adam"));
  DispResult past;
  Call(m_pDispatch, u"ItemUser", {QV_CVariant(2.0)}, past);
  EXPECT_EQ(past.Dispatch(), nullptr);
  DispResult byId;
  Call(m_pDispatch, u"ItemUser", {QV_CVariant(u"0001")}, byId);
  ASSERT_NE(byId.Dispatch(), nullptr);

  DispResult wrong, right, unknown;
  Call(m_pDispatch, u"LoginPassword", {QV_CVariant(u"0001"), QV_CVariant(u"nope")}, wrong);
  EXPECT_EQ(wrong.value.boolVal, VARIANT_FALSE);
  Call(m_pDispatch, u"Login", {QV_CVariant(u"0404")}, unknown);
  EXPECT_NE(unknown.value.boolVal, VARIANT_FALSE);
  Call(m_pDispatch, u"LoginPassword", {QV_CVariant(u"0001"), QV_CVariant(u"pw")}, right);
  EXPECT_NE(right.value.boolVal, VARIANT_FALSE);
  EXPECT_EQ(Text(m_pDispatch, u"LoggedUser"), CString(u"0001"));
  EXPECT_EQ(Text(m_pDispatch, u"LoggedUsername"), CString(u"Olga"));
  DispResult logoff;
  Call(m_pDispatch, u"Logoff", {}, logoff, DISPATCH_METHOD);
  EXPECT_EQ(Text(m_pDispatch, u"LoggedUser"), CString(u"0000"));

  EXPECT_EQ(Number(m_pDispatch, u"Export", {QV_CVariant(u"file")}), 0);
  DispResult deleted;
  Call(m_pDispatch, u"DeleteUser", {QV_CVariant(u"0001")}, deleted);
  EXPECT_NE(deleted.value.boolVal, VARIANT_FALSE);
  EXPECT_EQ(Number(m_pDispatch, u"CountUser"), 1);
  // A read-only property cannot be written.
  DispResult put;
  CallByName(m_pDispatch, u"CountUser", DISPATCH_PROPERTYPUT, {QV_CVariant(5)}, put);
  EXPECT_NE(put.hr, S_OK);
}

TEST_F(UserAutomationTest, GroupsAndTheUsersSettingsThroughIDispatch) {
  DispResult group, twice, item;
  Call(m_pDispatch, u"CreateUserGroup", {QV_CVariant(u"Ops"), QV_CVariant(0x0E)}, group);
  ASSERT_NE(group.Dispatch(), nullptr);
  Call(m_pDispatch, u"CreateUserGroup", {QV_CVariant(u"Ops"), QV_CVariant(1)}, twice);
  EXPECT_EQ(twice.Dispatch(), nullptr);
  EXPECT_EQ(m_liste.FindUserGroup(u"Ops")->GetRights(0), 0x0Eu);
  Call(m_pDispatch, u"ItemUserGroup", {QV_CVariant(0)}, item);
  EXPECT_NE(item.Dispatch(), nullptr);
  EXPECT_EQ(Number(m_pDispatch, u"CountUserGroup"), 1);

  DispResult user;
  Call(m_pDispatch, u"CreateUser", {QV_CVariant(u"0001"), QV_CVariant(u"Olga"), QV_CVariant(u"pw"), QV_CVariant(1)},
       user);
  IDispatch* pUser = user.Dispatch();
  ASSERT_NE(pUser, nullptr);
  DispResult put;
  CallByName(pUser, u"Locked", DISPATCH_PROPERTYPUT, {QV_CVariant(static_cast<LONG>(1), VT_BOOL)}, put);
  EXPECT_EQ(put.hr, S_OK);
  EXPECT_TRUE(m_liste.FindUser(u"0001", FALSE)->IsLocked());
  // Name and masks reach the user's property setters.
  DispResult name, level;
  CallByName(pUser, u"Name", DISPATCH_PROPERTYPUT, {QV_CVariant(u"Olga K")}, name);
  CallByName(pUser, u"Level2", DISPATCH_PROPERTYPUT, {QV_CVariant(0x30)}, level);
  EXPECT_EQ(name.hr, S_OK);
  EXPECT_EQ(level.hr, S_OK);
  EXPECT_EQ(Text(pUser, u"Name"), CString(u"Olga K"));
  EXPECT_EQ(m_liste.FindUser(u"0001", FALSE)->GetRights(), (CUserRightsMasks{1, 0, 0x30, 0}));
  EXPECT_EQ(Number(pUser, u"Level2"), 0x30);
  DispResult changed, refused;
  Call(pUser, u"PasswordChange", {QV_CVariant(u"pw"), QV_CVariant(u"new")}, changed);
  EXPECT_NE(changed.value.boolVal, VARIANT_FALSE);
  Call(pUser, u"PasswordChange", {QV_CVariant(u"pw"), QV_CVariant(u"other")}, refused);
  EXPECT_EQ(refused.value.boolVal, VARIANT_FALSE);
  EXPECT_TRUE(m_liste.FindUser(u"0001", FALSE)->CheckPassword(u"new"));
  DispResult parent;
  Call(pUser, u"Parent", {}, parent);
  EXPECT_EQ(parent.Dispatch(), m_pDispatch);
  DispResult deleted;
  Call(m_pDispatch, u"DeleteUserGroup", {QV_CVariant(u"Ops")}, deleted);
  EXPECT_EQ(Number(m_pDispatch, u"CountUserGroup"), 0);
}
