// The user list at run time: lookups, the rights checks, login, logoff, temporary login,
// signatures, the automatic logoff and the user events in the chronological event list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Alarme/tests/EintragTesting.h"
#include "UsersTesting.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/Users/UserDialogs.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Users/UserListe.h"

// GoogleTest finds PrintTo through the type of its argument, so it stands outside the anonymous
// namespace below. Failed comparisons then show readable UTF-8 text.
void PrintTo(const CString& text, std::ostream* os) { *os << vyn::Utf16ToUtf8(text.GetString()); }

namespace {

// The login dialog as a script: it logs the scripted user in as the dialog would, or cancels.
class ScriptedDialogs : public CUserDialogs {
 public:
  // The list reaches its dialogs through this one global pointer, so the destructor must clear it;
  // otherwise a later test would call a destroyed object.
  ScriptedDialogs() { CUserDialogs::Set(this); }
  ~ScriptedDialogs() override { CUserDialogs::Set(nullptr); }

  CUser* RunLogin(CUserListe& liste, CWnd*, LoginMode mode) override {
    // Noted before the cancel check, so a cancelled dialog counts as opened too.
    modes.push_back(mode);
    // An empty identification plays the user who cancels.
    if (identification.IsEmpty()) return nullptr;
    // A signature is given by the user who is already active, so the scripted identification is
    // ignored in that mode.
    const CString id = mode == kSignature ? liste.GetActiveUserIdentification() : identification;
    // The last argument is TRUE for a temporary login and for a signature, which leaves the
    // ordinary login as it is.
    if (liste.Login(id, password, TRUE, mode != kOrdinary) != USER_LOGIN_OK) return nullptr;
    return liste.FindUser(id, TRUE);
  }
  // An empty scripted comment plays the cancelled dialog.
  BOOL EditSignature(CUserListe&, CWnd*, CString& comment) override {
    comment = editedComment;
    return !editedComment.IsEmpty();
  }
  // Counts each call, also the ones that an empty scripted password turns into a cancel.
  BOOL ChangePassword(CUserListe&, CWnd*, CUser&, CString& newPassword) override {
    ++nPasswordChanges;
    newPassword = changedPassword;
    return !changedPassword.IsEmpty();
  }

  CString identification, password, editedComment, changedPassword;
  std::vector<LoginMode> modes;
  int nPasswordChanges = 0;
};

class UserLoginTest : public testing::Test {
 protected:
  // The event list is started and attached before the users are added and the tests log in, so
  // that the events have a list to go to.
  void SetUp() override {
    m_cel.m_bAktiv = 1;
    m_cel.LadeRingDatei();
    m_projekt->SetAlarmModules(nullptr, &m_cel);
    m_projekt->SetUserListe(&m_liste);
    // Bit n of the masks grants level n: 0x0F gives Olga the levels 0 to 3, while Adam's ~0u gives
    // him 0 to 31. She is the entry at index 0 and he the one at index 1, which the tests rely on.
    Add(u"0001", u"Olga", u"pw1", {0x0F, 0, 0, 0}, FALSE);
    Add(u"0002", u"Adam", u"pw2", {~0u, 0, 0, 0}, TRUE);
  }
  // The project holds plain pointers to m_liste and m_cel. Both are declared after m_projekt and
  // so destroyed before it, which is why they are detached here.
  void TearDown() override {
    m_projekt->SetUserListe(nullptr);
    m_projekt->SetAlarmModules(nullptr, nullptr);
  }

  CUser& Add(LPCWSTR pszId, LPCWSTR pszName, LPCWSTR pszPassword, const CUserRightsMasks& rights, BOOL bAdmin) {
    auto pUser = NewUser(m_projekt.get());
    pUser->SetIdentification(pszId);
    pUser->SetName(pszName);
    pUser->SetPassword(pszPassword, TRUE);
    pUser->SetRights(rights);
    pUser->SetAdmin(bAdmin);
    // The reference is taken before the pointer is moved into the list, because pUser is empty
    // afterwards.
    CUser& user = *pUser;
    m_liste.AddUser(std::move(pUser));
    return user;
  }
  // The texts and users of the events entered since the last call.
  std::vector<std::pair<CString, CString>> Events() {
    // Walks the whole event list on each call and cuts off the first m_nSeen entries. With two
    // events seen and a third entered since, only the third is returned. This relies on new events
    // being appended and old ones staying in the list.
    std::vector<std::pair<CString, CString>> events;
    for (POSITION pos = m_cel.GetListe()->GetHeadPosition(); pos != nullptr;) {
      // Entries of other types are passed over and are not counted in m_nSeen.
      auto* pCel = dynamic_cast<CCel*>(m_cel.GetListe()->GetNext(pos));
      if (pCel != nullptr) events.emplace_back(pCel->m_strText, CString(pCel->m_szUser));
    }
    std::vector<std::pair<CString, CString>> fresh(events.begin() + static_cast<std::ptrdiff_t>(m_nSeen), events.end());
    m_nSeen = events.size();
    return fresh;
  }
  // Goes through Events(), so it uses up the new events as well; a following call of either method
  // starts after them.
  std::vector<CString> EventTexts() {
    std::vector<CString> texts;
    for (const auto& [text, user] : Events()) texts.push_back(text);
    return texts;
  }

  CWinApp m_app{u"userlogin"};
  // Must stay above m_projekt, whose files are made in this folder.
  QvTempFolder m_temp;
  // Both limits are 3 in the settings; the tests on wrong identifications and wrong passwords
  // count on that number.
  std::unique_ptr<CProjektRT> m_projekt = eintrag_test::MacheProjekt<CProjektRT>(
      m_temp, 50, "[SYSTEMTREIBER]\r\nWISCHER_BOXEN=0\r\n[PASSWORD]\r\nUSERTRIES=3\r\nPWTRIES=3\r\n");
  CDlgCel m_cel{m_projekt.get()};
  CUserListe m_liste{m_projekt.get()};
  ScriptedDialogs m_dialogs;
  size_t m_nSeen = 0;
};

}  // namespace

TEST_F(UserLoginTest, BuiltInUsersWinAndInactiveUsersAreNotFound) {
  // Takes the identification of a built-in user on purpose: the lookup must still give MASTER and
  // not this entry.
  Add(u"9999", u"Fake", u"x", {0, 0, 0, 0}, FALSE);
  ASSERT_NE(m_liste.FindUser(u"9999", TRUE), nullptr);
  EXPECT_EQ(m_liste.FindUser(u"9999", TRUE)->GetName(), CString(u"MASTER"));
  EXPECT_EQ(m_liste.FindUser(u"0000", TRUE)->GetName(), CString(u"SYSTEM"));
  EXPECT_EQ(m_liste.FindUser(u"", TRUE), nullptr);
  // Olga, the first user added by SetUp. FindUser passes over her from now on, while FindUserEx
  // still reports that the identification is taken.
  m_liste.GetUsers()[0]->SetActive(FALSE);
  EXPECT_EQ(m_liste.FindUser(u"0001", TRUE), nullptr);
  EXPECT_TRUE(m_liste.FindUserEx(u"0001", TRUE));
  EXPECT_FALSE(m_liste.FindUserEx(u"0404", TRUE));
  CString name;
  EXPECT_TRUE(m_liste.LookupUserName(u"0002", name));
  EXPECT_EQ(name, CString(u"Adam"));
  // With nobody logged in, the built-in user "0000" is the active one.
  EXPECT_EQ(m_liste.GetActiveUserIdentification(), CString(u"0000"));
}

TEST_F(UserLoginTest, AnInactiveUserOfTheListIsNotLookedForInTheGlobalProject) {
  // Holds "0001" as the list under test does, and "0505", which exists only here.
  CUserListe global(m_projekt.get());
  auto pGlobalProjekt = eintrag_test::MacheProjekt<CProjektRT>(m_temp, 50);
  pGlobalProjekt->SetUserListe(&global);
  auto pUser = NewUser(pGlobalProjekt.get());
  pUser->SetIdentification(u"0001");
  global.AddUser(std::move(pUser));
  auto pOther = NewUser(pGlobalProjekt.get());
  pOther->SetIdentification(u"0505");
  global.AddUser(std::move(pOther));
  CProjektListe::Get().SetGlobalProjekt(pGlobalProjekt.get());
  EXPECT_NE(m_liste.FindUser(u"0505", TRUE), nullptr);
  // The second argument decides whether the global project is searched too; with FALSE only the
  // list itself and the built-in users count.
  EXPECT_EQ(m_liste.FindUser(u"0505", FALSE), nullptr);
  m_liste.GetUsers()[0]->SetActive(FALSE);
  // The global project has an active "0001", but the inactive entry in the list itself ends the
  // search. Otherwise deactivating a user would have no effect where a global project knows the
  // same identification.
  EXPECT_EQ(m_liste.FindUser(u"0001", TRUE), nullptr);
  // The project list outlives the test, so its pointer to the local project must be taken back
  // before that project is destroyed.
  CProjektListe::Get().SetGlobalProjekt(nullptr);
  pGlobalProjekt->SetUserListe(nullptr);
}

TEST_F(UserLoginTest, ChecksTestTheLoggedInUserAndRefuseWhileLocked) {
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  struct Fall {
    WORD wLevel;
    BOOL bMask;
    CUserRightsMasks need;
    bool bExpected;
  };
  // Olga's mask is 0x0F. Level 3 is its highest bit and passes, level 4 does not, and 200 lies
  // beyond the 128 bits of the masks. In the mask cases every needed bit must be held: 0x6 lies
  // within 0x0F, 0x10 does not, and an empty need passes.
  const std::vector<Fall> faelle = {{0, FALSE, {}, true},     {3, FALSE, {}, true},       {4, FALSE, {}, false},
                                    {200, FALSE, {}, false},  {0, TRUE, {}, true},        {0, TRUE, {0x6, 0, 0, 0}, true},
                                    {0, TRUE, {0x10, 0, 0, 0}, false}};
  for (const Fall& fall : faelle) EXPECT_EQ(m_liste.CheckAuthorization(fall.wLevel, FALSE, fall.bMask, fall.need), fall.bExpected) << fall.wLevel;
  // Level 2 is among Olga's rights, so action 5 passes. Action 6 has no entry and counts as level
  // 0.
  m_liste.SetActionLevel(5, 2);
  EXPECT_TRUE(m_liste.CheckActionAuthorization(5, FALSE));
  EXPECT_TRUE(m_liste.CheckActionAuthorization(6, FALSE));
  EXPECT_FALSE(m_liste.CheckActionAuthorization(13, FALSE));
  m_liste.SetLocked(TRUE);
  // The lock leaves only the plain check of level 0; level 1, which Olga holds, and the check by
  // mask are refused.
  EXPECT_TRUE(m_liste.CheckAuthorization(0, FALSE));
  EXPECT_FALSE(m_liste.CheckAuthorization(1, FALSE));
  EXPECT_FALSE(m_liste.CheckAuthorization(0, FALSE, TRUE));
  // A level-0 action is refused silently while locked, but passes when it reports.
  EXPECT_FALSE(m_liste.CheckActionAuthorization(6, FALSE));
  EXPECT_TRUE(m_liste.CheckActionAuthorization(6, TRUE));
}

TEST_F(UserLoginTest, ALoginCarriesTheUserIntoEventsAndALogoffBack) {
  EXPECT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  EXPECT_EQ(m_liste.GetActiveUserName(), CString(u"Olga"));
  // The event already carries the new user, so the user is switched before the event is entered.
  EXPECT_EQ(Events(), (std::vector<std::pair<CString, CString>>{{u"@User@ '0001 - Olga' @logged in", u"0001"}}));
  // A second login of the same user changes nothing and reports nothing.
  EXPECT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  EXPECT_TRUE(Events().empty());
  m_liste.Logoff();
  EXPECT_EQ(m_liste.GetActiveUserIdentification(), CString(u"0000"));
  // Here too the switch comes first: the text names Olga, but the event belongs to "0000", who is
  // active again.
  EXPECT_EQ(Events(), (std::vector<std::pair<CString, CString>>{{u"@User@ '0001 - Olga' @logged out", u"0000"}}));
  // With nobody logged in a logoff has nothing to do and enters no event.
  m_liste.Logoff();
  EXPECT_TRUE(Events().empty());
}

TEST_F(UserLoginTest, ThreeUnknownIdentificationsLockTheSystemAndAnAdministratorUnlocksIt) {
  EXPECT_EQ(m_liste.Login(u"0404", u"", TRUE, FALSE), USER_LOGIN_UNKNOWN);
  EXPECT_EQ(m_liste.Login(u"0404", u"", TRUE, FALSE), USER_LOGIN_UNKNOWN);
  EXPECT_FALSE(m_liste.IsLocked());
  // The third miss uses up the limit of 3. The return value is the same as before; the lock shows
  // only in IsLocked and in the events.
  EXPECT_EQ(m_liste.Login(u"0404", u"", TRUE, FALSE), USER_LOGIN_UNKNOWN);
  EXPECT_TRUE(m_liste.IsLocked());
  // Three misses give three events, and the last one adds the exceeded limit and the lock, five in
  // all.
  const std::vector<CString> expected = {
      u"@Invalid user identification!@ - 0404", u"@Invalid user identification!@ - 0404",
      u"@Invalid user identification!@ - 0404", u"@Invalid user identification!@ - @Maximum number of error inputs exceeded",
      u"@System locked"};
  EXPECT_EQ(EventTexts(), expected);
  // The counter runs down from 3 and holds the tries that are left.
  EXPECT_EQ(m_liste.GetIdentificationTries(), 0);
  // The password is right, but only an administrator gets in while the system is locked.
  EXPECT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_REFUSED);
  EXPECT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
  EXPECT_FALSE(m_liste.IsLocked());
  // The administrator is logged in first and the lock is lifted after it, which fixes the order of
  // the two events.
  EXPECT_EQ(EventTexts(), (std::vector<CString>{u"@User@ '0002 - Adam' @logged in", u"@System unlocked"}));
}

TEST_F(UserLoginTest, WrongPasswordsLockAUserButNeverAnAdministrator) {
  EXPECT_EQ(m_liste.Login(u"0001", u"x", TRUE, FALSE), USER_LOGIN_WRONG_PASSWORD);
  EXPECT_EQ(m_liste.Login(u"0001", u"x", TRUE, FALSE), USER_LOGIN_WRONG_PASSWORD);
  // Unlike an unknown identification, the wrong password that reaches the limit changes the return
  // value from WRONG_PASSWORD to REFUSED.
  EXPECT_EQ(m_liste.Login(u"0001", u"x", TRUE, FALSE), USER_LOGIN_REFUSED);
  // A locked user is still found, unlike an inactive one.
  EXPECT_TRUE(m_liste.FindUser(u"0001", FALSE)->IsLocked());
  const std::vector<CString> expected = {u"@Invalid password!@", u"@Invalid password!@", u"@Invalid password!@",
                                         u"@Invalid password!@ - @Maximum number of error inputs exceeded",
                                         u"@User@ '0001 - Olga' @locked"};
  EXPECT_EQ(EventTexts(), expected);
  // The right password no longer helps once the user is locked, and the attempt gets an event of
  // its own.
  EXPECT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_REFUSED);
  EXPECT_EQ(EventTexts(), std::vector<CString>{u"@Locked user tried to log in!"});

  // Four wrong tries and the one below make five, well past the limit of 3. The administrator is
  // refused but not locked, so the right password works at once; a lock could leave nobody able to
  // unlock the system.
  for (int i = 0; i < 4; ++i) m_liste.Login(u"0002", u"x", TRUE, FALSE);
  EXPECT_FALSE(m_liste.FindUser(u"0002", FALSE)->IsLocked());
  EXPECT_EQ(m_liste.Login(u"0002", u"x", TRUE, FALSE), USER_LOGIN_REFUSED);
  EXPECT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
}

TEST_F(UserLoginTest, AnInactiveUsersLoginIsReportedAsDeactivated) {
  m_liste.GetUsers()[0]->SetActive(FALSE);
  m_liste.Save();
  // The return value is that of an unknown identification; only the event tells the two apart.
  EXPECT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_UNKNOWN);
  EXPECT_EQ(EventTexts(), std::vector<CString>{u"@User@ '0001' @is deactivated - logging in not possible!"});
}

TEST_F(UserLoginTest, ALoginWithoutPasswordNeverLogsInTheBuiltInAdministrator) {
  // The third argument FALSE skips the password. The built-in administrator is refused before that
  // matters, so knowing "9999" is not enough to log in.
  EXPECT_EQ(m_liste.Login(u"9999", u"", FALSE, FALSE), USER_LOGIN_REFUSED);
  EXPECT_EQ(m_liste.GetActiveUserIdentification(), CString(u"0000"));
  EXPECT_EQ(EventTexts(), std::vector<CString>{u"@Invalid password!@"});
  // The identification is known, so none of the three tries is used up.
  EXPECT_EQ(m_liste.GetIdentificationTries(), 3);
  // Without a configured password he cannot log in with one either.
  EXPECT_EQ(m_liste.Login(u"9999", u"", TRUE, FALSE), USER_LOGIN_WRONG_PASSWORD);
  EXPECT_EQ(m_liste.GetActiveUserIdentification(), CString(u"0000"));
  // Others log in without password, locks still count.
  EXPECT_EQ(m_liste.Login(u"0001", u"", FALSE, FALSE), USER_LOGIN_OK);
  // Index 1 is Adam. Even an administrator is refused once his own record is locked.
  m_liste.GetUsers()[1]->SetLocked(TRUE);
  m_liste.Save();
  EXPECT_EQ(m_liste.Login(u"0002", u"", FALSE, FALSE), USER_LOGIN_REFUSED);
}

TEST_F(UserLoginTest, ATemporaryLoginCoversOneActionAndTheCheckKeepsTheLoggedInUser) {
  CString comment;
  EXPECT_FALSE(m_liste.Authorize(nullptr, 5, FALSE, comment));  // the dialog is cancelled
  EXPECT_TRUE(EventTexts().empty());
  m_dialogs.identification = u"0002";
  m_dialogs.password = u"pw2";
  // Nobody is logged in and "0000" lacks level 5, so the dialog opens; Adam's mask covers level 5.
  EXPECT_TRUE(m_liste.Authorize(nullptr, 5, FALSE, comment));
  EXPECT_EQ(m_liste.GetActiveUserName(), CString(u"Adam"));
  // The temporary login shows in the active user's name but not in the checks: CheckAuthorization
  // and GetLoggedUser still go by "0000".
  EXPECT_FALSE(m_liste.CheckAuthorization(5, FALSE));
  EXPECT_EQ(m_liste.GetLoggedUser().GetIdentification(), CString(u"0000"));
  EXPECT_EQ(EventTexts(), std::vector<CString>{u"@User@ '0002 - Adam' @temporarily logged in"});
  // Level 0 needs no dialog, and this next authorization ends Adam's temporary login, so his
  // rights do not reach a second action.
  EXPECT_TRUE(m_liste.Authorize(nullptr, 0, FALSE, comment));
  EXPECT_EQ(m_liste.GetActiveUserName(), CString(u"SYSTEM"));
  // A temporary user without the level is refused.
  m_dialogs.identification = u"0001";
  m_dialogs.password = u"pw1";
  // Olga's login itself succeeds, but her mask 0x0F ends at level 3.
  EXPECT_FALSE(m_liste.Authorize(nullptr, 5, FALSE, comment));
  // Three dialogs for four authorizations before this line: the cancelled one, Adam's and Olga's.
  // Level 0 opened none.
  EXPECT_EQ(m_dialogs.modes, (std::vector<CUserDialogs::LoginMode>(3, CUserDialogs::kTemporary)));
}

TEST_F(UserLoginTest, LogTempZeroRefusesWithoutTheDialog) {
  // Replaces the whole settings file after the list was set up, so the GUID and the version are
  // repeated. The switch takes effect without a new list, because it is read when it is needed.
  m_temp.write("P1/RT/FILES/vynor/system/project.ini",
               "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\n"
               "[SYSTEMTREIBER]\r\nWISCHER_BOXEN=0\r\n[PASSWORD]\r\nLOGTEMP=0\r\n");
  // The script would log in an administrator, so the refusal below can only come from the switch.
  m_dialogs.identification = u"0002";
  m_dialogs.password = u"pw2";
  CString comment;
  EXPECT_FALSE(m_liste.Authorize(nullptr, 5, FALSE, comment));
  EXPECT_TRUE(m_dialogs.modes.empty());
  // While the system is locked the dialog opens, and the administrator's login unlocks it.
  m_liste.SetLocked(TRUE);
  EXPECT_TRUE(m_liste.Authorize(nullptr, 5, FALSE, comment));
  EXPECT_FALSE(m_liste.IsLocked());
}

TEST_F(UserLoginTest, ASignatureNeedsALoggedInUserAndEntersItsComment) {
  // Goes in as the text of the signature and comes back in the event after "@Signature@ - ".
  CString comment = u"@Start";
  m_dialogs.identification = u"0001";
  m_dialogs.password = u"pw1";
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  // Drops the login's event, so that the next comparison sees the signature alone.
  Events();
  // Olga holds level 2 already; the dialog opens only because a signature is asked for.
  EXPECT_TRUE(m_liste.Authorize(nullptr, 2, TRUE, comment));
  EXPECT_EQ(m_dialogs.modes.back(), CUserDialogs::kSignature);
  EXPECT_EQ(Events(), (std::vector<std::pair<CString, CString>>{{u"@Signature@ - @Start", u"0001"}}));
  // A refused signature refuses the action.
  m_dialogs.password = u"wrong";
  // Her rights would be enough for level 2, so the wrong password alone stops the action.
  EXPECT_FALSE(m_liste.Authorize(nullptr, 2, TRUE, comment));
  // Without a logged-in user a box says so and no login dialog opens.
  m_liste.Logoff();
  m_dialogs.modes.clear();
  projekt_test::Display display;
  // Starts as TRUE, so the FALSE expected below must have come from Authorize. Level 0 is open to
  // everybody, which leaves the missing user as the only ground for the refusal.
  BOOL bSigned = TRUE;
  users_test::ExpectBox(users_test::BoxesOf([&] { bSigned = m_liste.Authorize(nullptr, 0, TRUE, comment); }),
                        u"No user logged in!");
  EXPECT_FALSE(bSigned);
  EXPECT_TRUE(m_dialogs.modes.empty());
}

TEST_F(UserLoginTest, TheAutomaticLogoffWaitsForItsSwitchAndMinutes) {
  struct Fall {
    const char* pszSettings;
    DWORD dwIdle;
    bool bLoggedOff;
  };
  // The idle time is in milliseconds and must exceed the minutes: 2 * 60000 = 120000 does not log
  // off yet, 120001 does. A switch of 2 and a time of 0 minutes both mean no logoff. 71583 minutes
  // are 4294980000 ms, more than a DWORD holds; wrapped to 12704 they would log off far too early.
  const std::vector<Fall> faelle = {{"CANAUTOLOGOFF=1\r\nLOGOFF=2\r\n", 120001, true},
                                    {"CANAUTOLOGOFF=1\r\nLOGOFF=2\r\n", 120000, false},
                                    {"CANAUTOLOGOFF=2\r\nLOGOFF=2\r\n", 999999, false},
                                    {"CANAUTOLOGOFF=1\r\nLOGOFF=0\r\n", 999999, false},
                                    {"CANAUTOLOGOFF=1\r\nLOGOFF=71583\r\n", 0xFFFFFFFF, false}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.pszSettings);
    m_temp.write("P1/RT/FILES/vynor/system/project.ini",
                 std::string("[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\nVERSION1=6\r\nVERSION2=50\r\n"
                             "SP=0\r\n[SYSTEMTREIBER]\r\nWISCHER_BOXEN=0\r\n[PASSWORD]\r\n") +
                     fall.pszSettings);
    m_liste.LoadOrRequest();
    // Logs in directly with the record, so no password is involved.
    m_liste.DoLogin(m_liste.FindUser(u"0001", FALSE), FALSE);
    m_liste.CheckAutoLogoff(fall.dwIdle);
    EXPECT_EQ(m_liste.GetActiveUserIdentification() == u"0000", fall.bLoggedOff);
  }
}

TEST_F(UserLoginTest, UserEventsNameTheirUsersAndGroups) {
  CUserGroup group(m_projekt.get());
  group.SetName(u"Ops");
  const CUser& olga = *m_liste.FindUser(u"0001", FALSE);
  struct Fall {
    int nCode;
    const CUser* pUser;
    const CUserGroup* pGroup;
    LPCWSTR pszText;
    std::u16string text, user;
  };
  // The second text is the user the event is entered for. Nobody is logged in, so "0000" stands
  // for the active user, while the codes 8, 19 and 29 take the user passed in. The old name comes
  // from pszText and the new one from the record, as in the codes 6 and 30; a missing group gives
  // the placeholder of code 32.
  const std::vector<Fall> faelle = {
      {5, &olga, nullptr, nullptr, u"@User@ '0001 - Olga' @created", u"0000"},
      {6, &olga, nullptr, u"Old", u"@User@ '0001 - Olga' @Name changed (from 'Old' to 'Olga')", u"0000"},
      {8, &olga, nullptr, nullptr, u"@User@ '0001 - Olga' @locked", u"0001"},
      {13, nullptr, nullptr, nullptr, u"@Invalid user identification!@", u"0000"},
      {19, &olga, nullptr, u"ok", u"@Signature@ - ok", u"0001"},
      {20, &olga, nullptr, nullptr, u"@User@ '0001 - Olga' @Administrator rights removed", u"0000"},
      {29, &olga, &group, nullptr, u"@User group@ 'Ops' @created", u"0001"},
      {30, nullptr, &group, u"Old", u"@User group@ 'Old' @name changed to 'Ops'", u"0000"},
      {32, nullptr, nullptr, nullptr, u"@User group@ '<no user group>' @deleted", u"0000"},
  };
  for (const Fall& fall : faelle) {
    m_liste.ReportUserEvent(fall.nCode, fall.pUser, fall.pGroup, nullptr, fall.pszText);
    EXPECT_EQ(Events(), (std::vector<std::pair<CString, CString>>{{fall.text.c_str(), fall.user.c_str()}})) << fall.nCode;
  }
  // This code enters no event, even with a valid user.
  m_liste.ReportUserEvent(26, &olga, nullptr, nullptr, nullptr);
  EXPECT_TRUE(Events().empty());
  CObList deferred;
  // With a list passed in, the event goes there and not into the event list. The caller then owns
  // it, hence the delete below.
  m_liste.ReportUserEvent(7, &olga, nullptr, &deferred, nullptr);
  EXPECT_TRUE(Events().empty());
  ASSERT_EQ(deferred.GetCount(), 1);
  delete deferred.RemoveHead();
}

TEST_F(UserLoginTest, EffectiveRightsJoinTheGroupsAtLogin) {
  auto pGroup = NewUserGroup(m_projekt.get());
  pGroup->SetName(u"Engineers");
  // 0x300 are the bits 8 and 9. Bit 0 of the second mask is level 32, since each mask covers 32
  // levels.
  pGroup->SetRights(0, 0x300);
  pGroup->SetRights(1, 1);
  m_liste.AddUserGroup(std::move(pGroup));
  CStringList groups;
  groups.AddTail(u"Engineers");
  // A group name without a group adds no rights and does not disturb the others.
  groups.AddTail(u"Missing");
  m_liste.FindUser(u"0001", FALSE)->SetGroups(groups);
  m_liste.Save();
  EXPECT_FALSE(m_liste.CheckAuthorization(9, FALSE));
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  // The user's own 0x0F joined with the group's 0x300 gives 0x30F; the second mask comes from the
  // group alone.
  EXPECT_EQ(m_liste.GetActiveUserRights(), (CUserRightsMasks{0x30F, 1, 0, 0}));
  EXPECT_TRUE(m_liste.CheckAuthorization(9, FALSE));
  EXPECT_TRUE(m_liste.CheckAuthorization(32, FALSE));
}

TEST_F(UserLoginTest, ASetValueEventNamesTheUserOfTheExecutionsTemporaryLoginElseTheActiveUser) {
  CVariableRT variable(m_projekt.get(), 9, nullptr, 1, 0);
  variable.SetName(u"V");
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  Events();
  // Without a temporary login the event takes the active user, Olga.
  LogSetValueChange(&variable, 0, 1, FALSE, nullptr, 1, TRUE);
  CTempLogin login(*m_liste.FindUser(u"0002", FALSE), u"");
  // The temporary login is handed over with the call, so this event names Adam although Olga stays
  // logged in.
  LogSetValueChange(&variable, 1, 2, FALSE, &login, 1, TRUE);
  const auto events = Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].second, CString(u"0001"));
  EXPECT_EQ(events[1].second, CString(u"0002"));
}

TEST_F(UserLoginTest, TheReloadKeepsACopyOfTheActiveUserAndTheLockCodeCheckShowsWhyItRefuses) {
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  CObList saved;
  m_liste.RememberActiveUser(saved);
  ASSERT_EQ(saved.GetCount(), 1);
  // The list receives a copy that belongs to the caller; the unique_ptr takes it over from the
  // CObList, which does not delete its objects.
  std::unique_ptr<CUser> pCopy(dynamic_cast<CUser*>(saved.RemoveHead()));
  ASSERT_NE(pCopy, nullptr);
  EXPECT_EQ(pCopy->GetIdentification(), CString(u"0001"));
  EXPECT_FALSE(pCopy->IsDifferent(m_liste.GetLoggedUser()));
  m_liste.FindUser(u"0001", FALSE)->SetLockCode(u"1234");
  m_liste.FindUser(u"0002", FALSE)->SetLocked(TRUE);
  struct Fall {
    const char16_t* identification;
    const char16_t* code;
    BOOL bPasses;
    const char16_t* box;
  };
  // A null box means that no box may appear. The cases follow the grounds for a refusal: an
  // unknown identification, a locked user, and a code with two digits swapped.
  const Fall faelle[] = {{u"0001", u"1234", TRUE, nullptr},
                         {u"0404", u"1234", FALSE, u"Invalid user identification!"},
                         {u"0002", u"", FALSE, u"'0002 - Adam'"},
                         {u"0001", u"1243", FALSE, u"Wrong lock code!"}};
  projekt_test::Display display;
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.identification));
    // Starts as the opposite of the expected result, so a call that returns nothing useful cannot
    // pass by chance.
    BOOL bPassed = !fall.bPasses;
    users_test::ExpectBox(users_test::BoxesOf([&] { bPassed = m_liste.CheckLockCode(fall.identification, fall.code); }),
                          fall.box);
    EXPECT_EQ(bPassed, fall.bPasses);
  }
  // Without handlers of the automation event a new password is accepted.
  EXPECT_TRUE(m_liste.ValidatePassword(u"0001", u"new"));
}

TEST_F(UserLoginTest, AfterAReloadAUserWhoseRecordChangedOrWentIsLoggedOffAndNotLoggedInAgain) {
  struct Fall {
    const char* what;
    // A plain function pointer is enough, because the lambdas capture nothing and get the list as
    // an argument.
    void (*change)(CUserListe& liste);
    bool bLoggedOff;
  };
  // Tries, time of the last password change and name may differ without a logoff. Rights,
  // password, lock, activity, administrator, expiry and groups may not, since they decide what the
  // user may do or whether he could log in at all.
  const Fall cases[] = {
      {"nothing changed", [](CUserListe&) {}, false},
      {"only the runtime's counters",
       [](CUserListe& liste) {
         CUser& user = *liste.FindUser(u"0001", FALSE);
         user.LowerPasswordTries(1);
         user.SetLastPasswordChange(user.GetLastPasswordChange() + 60);
       },
       false},
      {"renamed", [](CUserListe& liste) { liste.FindUser(u"0001", FALSE)->SetName(u"Olga B."); }, false},
      {"a right", [](CUserListe& liste) { liste.FindUser(u"0001", FALSE)->SetRights({0x1F, 0, 0, 0}); }, true},
      {"the password",
       [](CUserListe& liste) { liste.FindUser(u"0001", FALSE)->SetPassword(u"other", FALSE); },
       true},
      {"locked", [](CUserListe& liste) { liste.FindUser(u"0001", FALSE)->SetLocked(TRUE); }, true},
      {"inactive", [](CUserListe& liste) { liste.FindUser(u"0001", FALSE)->SetActive(FALSE); }, true},
      {"administrator", [](CUserListe& liste) { liste.FindUser(u"0001", FALSE)->SetAdmin(TRUE); }, true},
      {"password expired",
       [](CUserListe& liste) { liste.FindUser(u"0001", FALSE)->SetPasswordExpired(TRUE); },
       true},
      {"a group", [](CUserListe& liste) { liste.FindUser(u"0001", FALSE)->SetGroupsImExpo(u"Night"); }, true},
      {"gone", [](CUserListe& liste) { liste.RemoveUser(u"0001", FALSE); }, true},
  };
  for (const Fall& c : cases) {
    // Each case starts from a fresh record, because the case before has changed or removed it.
    m_liste.ClearAll();
    Add(u"0001", u"Olga", u"pw1", {0x0F, 0, 0, 0}, FALSE);
    ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK) << c.what;
    CReloadContext context(m_projekt.get());
    // Queued while the record is still the old one and executed after the change, the order a
    // reload follows.
    m_liste.QueueUserRecheck(context);
    ASSERT_EQ(context.GetCount(), 1) << c.what;
    c.change(m_liste);
    static_cast<CReloadStep*>(context.GetHead())->Execute();
    EXPECT_EQ(m_liste.GetLoggedUser().GetIdentification(), CString(c.bLoggedOff ? u"0000" : u"0001")) << c.what;
    // Ends the login for the cases that kept it; the next Login would otherwise find the same user
    // logged in and change nothing.
    m_liste.Logoff();
  }
  // Nobody logged in (the built-in user "0000", who is not in the file): nothing to check.
  CReloadContext context(m_projekt.get());
  m_liste.QueueUserRecheck(context);
  EXPECT_EQ(context.GetCount(), 0);
}
