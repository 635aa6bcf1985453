// The user functions: their records after the base part, their texts and queue lists, and what
// each asks of the project's user list.
#include "vynor/vynFunctions/FktPasswort.h"

#include <gtest/gtest.h>

#include <vector>

#include "FktTypeTesting.h"
#include "qvtools/W.h"
#include "vynor/Users/UserDialogs.h"
#include "vynor/Users/UserListe.h"

namespace {

using namespace fkt_test;

// The user list's dialogs as a script: each call is noted; the login dialog logs in Olga.
class NotedDialogs : public CUserDialogs {
 public:
  // The object registers itself for the whole process and takes itself out again in the
  // destructor, so no pointer to it stays behind when the fixture goes.
  NotedDialogs() { CUserDialogs::Set(this); }
  ~NotedDialogs() override { CUserDialogs::Set(nullptr); }
  CUser* RunLogin(CUserListe& liste, CWnd*, LoginMode mode) override {
    calls.push_back(mode == kOrdinary ? "login" : "other login");
    // This is a real login with the password from SetUp, so the list's logged user changes. It
    // works only while that password is still pw1; on failure the caller gets null.
    return liste.Login(u"0001", u"pw1", TRUE, FALSE) == USER_LOGIN_OK ? liste.FindUser(u"0001", TRUE) : nullptr;
  }
  BOOL ChangePassword(CUserListe&, CWnd*, CUser&, CString& newPassword) override {
    calls.push_back("password");
    // The dialog only hands the new password out and does not touch the user. That CheckPassword
    // later accepts it shows that the caller applied it.
    newPassword = u"secret";
    return TRUE;
  }
  BOOL Administer(CUserListe&, CWnd*) override {
    calls.push_back("administer");
    // The administration function is expected to return TRUE all the same, so its result does not
    // follow this one.
    return FALSE;
  }
  std::vector<std::string> calls;
};

class FktPasswortTest : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
    plant->WriteProfileString(u"SYSTEMTREIBER", u"WISCHER_BOXEN", u"0", FALSE);
    auto pUser = NewUser(plant.get());
    pUser->SetIdentification(u"0001");
    pUser->SetName(u"Olga");
    pUser->SetPassword(u"pw1", TRUE);
    // The user is moved into the list and pUser is empty afterwards, so all its fields are set
    // before.
    users.AddUser(std::move(pUser));
    plant->SetUserListe(&users);
    // The password change and the administration work on the list as its file holds it.
    ASSERT_TRUE(users.Save());
  }
  void TearDown() override {
    // The project holds a plain pointer to a member of this fixture. It is detached before the
    // base class clears up, while the list still exists.
    plant->SetUserListe(nullptr);
    FunctionTest::TearDown();
  }
  CString Logged() const { return users.GetLoggedUser().GetIdentification(); }

  // The base fixture is constructed before this member, which is why plant can be read here.
  CUserListe users{plant.get()};
  NotedDialogs dialogs;
};

}  // namespace

TEST_F(FktPasswortTest, ThePasswordRecordHoldsItsTypeByteAndEachTypeItsQueueList) {
  struct Fall {
    BYTE byType;
    int nPriority;
  } const faelle[] = {
      {FKT_TYPE_LOGIN, 2},
      {FKT_TYPE_LOGOUT, 2},
      {FKT_TYPE_CHANGE_PASSWORD, 2},
      {FKT_TYPE_USER_EDIT, 3},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.byType);
    std::unique_ptr<CFktBase> pMade = Made(fall.byType);
    auto* pFunction = dynamic_cast<CFktPasswort*>(pMade.get());
    ASSERT_NE(pFunction, nullptr);
    // One class serves all four types: the byte after the tag tells the loaded function which of
    // them it is.
    auto pLoaded = ExpectRecord(*pFunction, BasePart(0, 1, u"").Tag(6500, 1).Byte(fall.byType));
    EXPECT_EQ(pLoaded->GetFktType(), fall.byType);
    EXPECT_EQ(pLoaded->GetPriority(), fall.nPriority);
    EXPECT_EQ(ParamText(*pLoaded), u"");
    EXPECT_FALSE(pLoaded->HasParameters());
    EXPECT_TRUE(pLoaded->RuntimeInput(nullptr, 0));
    EXPECT_EQ(pLoaded->GetExecFlagsDefault(), 0);
    // The copy is made without naming a type, and a default-constructed function is a login. For
    // the other three types the right value can therefore come only from Assign.
    CFktPasswort copy(plant.get());
    copy.Assign(pLoaded.get());
    EXPECT_EQ(copy.GetFktType(), fall.byType);
  }
  EXPECT_EQ(CFktPasswort().GetFktType(), FKT_TYPE_LOGIN);
}

TEST_F(FktPasswortTest, EachPasswordTypeCallsTheUserList) {
  // The steps build on each other. The login dialog uses pw1, so it must come before the password
  // change, and the change needs Olga logged in, so it must come before the logout.
  CFktPasswort login(plant.get(), FKT_TYPE_LOGIN);
  EXPECT_TRUE(login.Execute(nullptr, nullptr));
  EXPECT_EQ(Logged(), CString(u"0001"));
  CFktPasswort change(plant.get(), FKT_TYPE_CHANGE_PASSWORD);
  EXPECT_TRUE(change.Execute(nullptr, nullptr));
  EXPECT_TRUE(users.FindUser(u"0001", FALSE)->CheckPassword(u"secret"));
  CFktPasswort admin(plant.get(), FKT_TYPE_USER_EDIT);
  EXPECT_TRUE(admin.Execute(nullptr, nullptr));
  CFktPasswort logout(plant.get(), FKT_TYPE_LOGOUT);
  EXPECT_TRUE(logout.Execute(nullptr, nullptr));
  EXPECT_EQ(Logged(), CString(u"0000"));
  // The built-in user's password is not changed by the function.
  EXPECT_FALSE(change.Execute(nullptr, nullptr));
  // Five functions were executed after the set-up but only three dialogs ran: the logout needs
  // none, and the change refused for user 0000 ends before its dialog opens.
  EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"login", "password", "administer"}));
}

TEST_F(FktPasswortTest, TheLoginRecordAddsItsFlagAndVariableFromSubVersion2) {
  CVariableRT& name = Variable(3, u"Operator", u"O", 0, 0, QV_TYPE_STRING);
  CFktPwdLoginOhnePasswort function(plant.get());
  EXPECT_TRUE(function.GetUserflag());
  function.SetAlias(u"0001");
  function.SetUserflag(FALSE);
  function.GetVariableLink().SetVariable(&name);
  // The expected link bytes come from the link's own Serialize, so this test fixes the link's
  // place in the record and not its inner layout.
  const Bytes link = Stored([&](CArchive& ar) { function.GetVariableLink().Serialize(ar); });
  auto pLoaded =
      ExpectRecord(function, BasePart(0, 1, u"").Tag(6500, 2).Text(u"0001").Byte(0).Append(link));
  EXPECT_EQ(pLoaded->GetAlias(), CString(u"0001"));
  EXPECT_FALSE(pLoaded->GetUserflag());
  EXPECT_EQ(pLoaded->GetVariableLink().GetVariable(), &name);
  EXPECT_EQ(pLoaded->GetFktType(), FKT_TYPE_LOGIN_NO_PASSWORD);
  EXPECT_EQ(pLoaded->GetPriority(), 2);
  // In contrast to the plain password functions, this one has parameters, and its input without a
  // window reports FALSE.
  EXPECT_FALSE(pLoaded->RuntimeInput(nullptr, 0));
  EXPECT_TRUE(pLoaded->HasParameters());
  // The old layout holds the alias only: the flag stays set, the link empty.
  for (const Bytes& old : {Bytes(BasePart(0, 1, u"").Tag(6500, 1).Text(u"0002")),
                           Bytes(BasePart(0, 1, u"").Tag(6200, 2).Text(u"0002"))}) {
    // A fresh object starts with the flag set and the link empty, as the old records must leave
    // them. The second record shows that the sub-version alone does not decide: 6200 with
    // sub-version 2 still ends after the alias.
    CFktPwdLoginOhnePasswort loaded(plant.get());
    LoadFor(old, loaded);
    EXPECT_EQ(loaded.GetAlias(), CString(u"0002"));
    EXPECT_TRUE(loaded.GetUserflag());
    EXPECT_TRUE(loaded.GetVariableLink().IsEmpty());
  }
  CFktPwdLoginOhnePasswort copy(plant.get());
  copy.Assign(pLoaded.get());
  EXPECT_EQ(copy.GetAlias(), CString(u"0001"));
  EXPECT_FALSE(copy.GetUserflag());
  EXPECT_EQ(copy.GetVariableLink().GetVariable(), &name);
  EXPECT_NE(dynamic_cast<CFktPwdLoginOhnePasswort*>(Made(FKT_TYPE_LOGIN_NO_PASSWORD).get()), nullptr);
}

TEST_F(FktPasswortTest, TheLoginWithoutPasswordNamesItsUserOrAsksTheVariable) {
  CVariableRT& name = Variable(3, u"Operator", u"O", 0, 0, QV_TYPE_STRING);
  // The text column is what ParamText shows, the logged column is who is logged in after Execute.
  // In the third row the flag is off, so the alias 0002 is ignored and the variable's value 0001
  // logs Olga in.
  struct Fall {
    BOOL bUserflag;
    const char16_t* alias;
    bool bLinked;
    const char16_t* value;
    const char16_t* text;
    const char16_t* logged;
  } const faelle[] = {
      {TRUE, u"0001", false, nullptr, u"0001", u"0001"},
      {TRUE, u"", false, nullptr, u"???", u"0000"},
      {FALSE, u"0002", true, u"0001", u"[Operator]", u"0001"},
      {FALSE, u"0001", false, nullptr, u"???", u"0000"},  // no variable: an empty name
      {TRUE, u"9999", false, nullptr, u"9999", u"0000"},  // the built-in administrator needs his password
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.text));
    // Without this, the login of an earlier row would last into rows that expect user 0000.
    users.Logoff();
    CFktPwdLoginOhnePasswort function(plant.get());
    function.SetUserflag(fall.bUserflag);
    function.SetAlias(fall.alias);
    if (fall.bLinked) {
      function.GetVariableLink().SetVariable(&name);
      W value(QV_TYPE_STRING, fall.value);
      name.SetValueW(&value);
    }
    EXPECT_EQ(ParamText(function), fall.text);
    // The result is TRUE even where nobody gets logged in, as in the second, fourth and fifth
    // rows; only the logged user shows the difference.
    EXPECT_TRUE(function.Execute(nullptr, nullptr));
    EXPECT_EQ(Logged(), CString(fall.logged));
  }
  // None of the five rows may open a dialog, not even those whose login does not succeed.
  EXPECT_TRUE(dialogs.calls.empty());
}
