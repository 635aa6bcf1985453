// What the rest of the runtime asks of the user list: the elements' rights and lock markers,
// the predefined actions, the user of system events and of a temporary login's execution.
#include <gtest/gtest.h>

#include "../../Alarme/tests/EintragTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/LockMarkers.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/Users/UserDialogs.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UserRights.h"

namespace {

// The list is filled but not attached, so a test can see the project without one. Calling WithList
// makes it the project's list.
class UserServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt->ReadSettings(TRUE);
    auto pUser = NewUser(m_projekt.get());
    pUser->SetIdentification(u"0001");
    pUser->SetName(u"Olga");
    // 0x0F sets bits 0 to 3, so Olga holds levels 0 to 3. Of the two action levels below, 3 is the
    // last one she reaches and 5 lies beyond.
    pUser->SetRights({0x0F, 0, 0, 0});
    m_liste.AddUser(std::move(pUser));
    m_liste.SetActionLevel(USER_ACTION_SCREEN_BACK, 3);
    m_liste.SetActionLevel(USER_ACTION_SCREEN_SELECT, 5);
  }
  // The project outlives m_liste, which is declared after it, so the pointer is taken out first.
  // It does no harm when no list was attached.
  void TearDown() override { m_projekt->SetUserListe(nullptr); }
  void WithList() { m_projekt->SetUserListe(&m_liste); }

  CWinApp m_app{u"userservices"};
  QvTempFolder m_temp;
  // The settings the tests read back: LOGTEMP=0 and DISREAKTION=2 come out of the rights, and
  // DISPLAY_LOCK_STATE=1 makes the markers show.
  std::unique_ptr<CProjektRT> m_projekt = eintrag_test::MacheProjekt<CProjektRT>(
      m_temp, 50,
      "[SYSTEMTREIBER]\r\nWISCHER_BOXEN=0\r\n[PASSWORD]\r\nDISPLAY_LOCK_STATE=1\r\nLOGTEMP=0\r\nDISREAKTION=2\r\n");
  CUserListe m_liste{m_projekt.get()};
};

}  // namespace

// Without a list there is nobody to ask, so only level 0 passes. The settings for lock markers and
// temporary logins do not count either: the file says LOGTEMP=0, yet the answer is 1.
TEST_F(UserServicesTest, WithoutAListOnlyLevelZeroPassesAndNoMarkerShows) {
  CUserRights& rights = CUserRights::Get();
  CLockMarkerSettings& markers = CLockMarkerSettings::Get();
  EXPECT_TRUE(rights.CheckAuthorization(m_projekt.get(), 0, FALSE));
  EXPECT_FALSE(rights.CheckAuthorization(m_projekt.get(), 1, FALSE));
  EXPECT_TRUE(rights.Authorize(m_projekt.get(), nullptr, 0, FALSE, u""));
  // Level 0 is free, but a signature needs a user, so asking for one fails without a list.
  EXPECT_FALSE(rights.Authorize(m_projekt.get(), nullptr, 0, TRUE, u""));
  EXPECT_EQ(rights.GetLogTemp(m_projekt.get()), 1);
  EXPECT_FALSE(markers.IsShown(m_projekt.get()));
  // The level 3 for this action is kept in the list, which is not attached here, so the action is
  // open.
  EXPECT_TRUE(CheckProjectAction(m_projekt.get(), USER_ACTION_SCREEN_BACK, FALSE));
  EXPECT_EQ(ActiveUserOf(m_projekt.get()), CString(u"0000"));
  EXPECT_EQ(CCelSystem(m_projekt.get(), u"t", nullptr, nullptr).m_strUser, CString(u"SYSTEM"));
}

TEST_F(UserServicesTest, WithAListTheLoggedInUserDecides) {
  WithList();
  CUserRights& rights = CUserRights::Get();
  CLockMarkerSettings& markers = CLockMarkerSettings::Get();
  // bSystem is the answer before the login and bOlga the one after it, for the same level.
  struct Fall {
    int nLevel;
    bool bSystem, bOlga;
  };
  // Level 3 is the last one in Olga's mask and 4 the first outside it. 70000 lies beyond the
  // levels a mask can hold and must be refused, not wrapped round to a valid one.
  const std::vector<Fall> faelle = {{0, true, true}, {3, false, true}, {4, false, false}, {70000, false, false}};
  for (const Fall& fall : faelle) {
    EXPECT_EQ(rights.CheckAuthorization(m_projekt.get(), fall.nLevel, FALSE), fall.bSystem) << fall.nLevel;
    EXPECT_EQ(markers.MayOperate(m_projekt.get(), fall.nLevel), fall.bSystem) << fall.nLevel;
  }
  // The same action passed without a list. With one attached, its level 3 counts, and nobody who
  // holds it has logged in yet.
  EXPECT_FALSE(CheckProjectAction(m_projekt.get(), USER_ACTION_SCREEN_BACK, FALSE));
  m_liste.DoLogin(m_liste.FindUser(u"0001", FALSE), FALSE);
  for (const Fall& fall : faelle) {
    EXPECT_EQ(rights.CheckAuthorization(m_projekt.get(), fall.nLevel, FALSE), fall.bOlga) << fall.nLevel;
    EXPECT_EQ(rights.Authorize(m_projekt.get(), nullptr, fall.nLevel, FALSE, u""), fall.bOlga) << fall.nLevel;
  }
  EXPECT_TRUE(CheckProjectAction(m_projekt.get(), USER_ACTION_SCREEN_BACK, FALSE));
  EXPECT_FALSE(CheckProjectAction(m_projekt.get(), USER_ACTION_SCREEN_SELECT, FALSE));
  EXPECT_EQ(rights.GetLogTemp(m_projekt.get()), 0);
  EXPECT_EQ(rights.GetDisReaktion(m_projekt.get()), 2);
  EXPECT_TRUE(markers.IsShown(m_projekt.get()));
  EXPECT_EQ(ActiveUserOf(m_projekt.get()), CString(u"0001"));
  EXPECT_EQ(CCelSystem(m_projekt.get(), u"t", nullptr, nullptr).m_strUser, CString(u"0001"));
  // A user named in the call goes before the one logged in.
  EXPECT_EQ(CCelSystem(m_projekt.get(), u"t", nullptr, u"0042").m_strUser, CString(u"0042"));
}

// A queued execution must still know its user after the login has ended and even after the user
// has left the list. The test removes both and then reads the copy.
TEST_F(UserServicesTest, AnExecutionCarriesItsOwnCopyOfTheTemporaryLogin) {
  WithList();
  m_temp.write("P1/RT/FILES/vynor/system/project.ini",
               "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\n"
               "[SYSTEMTREIBER]\r\nWISCHER_BOXEN=0\r\n");
  EXPECT_EQ(CurrentTempLogin(m_projekt.get(), u"text"), nullptr);
  m_liste.DoLogin(m_liste.FindUser(u"0001", FALSE), TRUE);
  EXPECT_EQ(CurrentTempLogin(m_projekt.get(), u"text"), nullptr);  // the flag is the authorization's
  // Stands in for the login sheet: it logs Olga in with her empty password as a temporary login
  // and returns her user from the list, or null if the login fails.
  struct Scripted : CUserDialogs {
    CUser* RunLogin(CUserListe& liste, CWnd*, LoginMode) override {
      return liste.Login(u"0001", u"", FALSE, TRUE) == USER_LOGIN_OK ? liste.FindUser(u"0001", FALSE) : nullptr;
    }
  } dialogs;
  CUserDialogs::Set(&dialogs);
  CString comment;
  // Level 2 is within Olga's mask. This authorization, and not the login as such, is what makes
  // CurrentTempLogin answer below.
  EXPECT_TRUE(m_liste.Authorize(nullptr, 2, FALSE, comment));
  CUserDialogs::Set(nullptr);
  std::unique_ptr<CTempLogin> pLogin = CurrentTempLogin(m_projekt.get(), u"text");
  ASSERT_NE(pLogin, nullptr);
  CUserRights::Get().ClearTemporaryLogin(m_projekt.get());
  EXPECT_FALSE(m_liste.IsTempLogin());
  m_liste.RemoveUser(u"0001", FALSE);
  // The queue entry's holder: each copy owns a login of its own.
  CTempLoginPtr held(pLogin.get());
  pLogin.reset();
  const CTempLoginPtr copy = held;
  // Emptying the first holder must not touch the second, which is read below.
  held = CTempLoginPtr();
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_EQ(copy.get()->GetUser().GetIdentification(), CString(u"0001"));
  EXPECT_EQ(copy.get()->GetText(), CString(u"text"));
  EXPECT_EQ(held.get(), nullptr);
}

// Checks which text the execution carries: the comment left by the signing user, or the action's
// own text where no comment came about.
TEST_F(UserServicesTest, ASignedExecutionCarriesTheCommentAsTheSigningUserLeftIt) {
  WithList();
  m_temp.write("P1/RT/FILES/vynor/system/project.ini",
               "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\n"
               "[SYSTEMTREIBER]\r\nWISCHER_BOXEN=0\r\n[PASSWORD]\r\nEDITSIGNATURE=1\r\n");
  struct Scripted : CUserDialogs {
    CUser* RunLogin(CUserListe& liste, CWnd*, LoginMode) override {
      return liste.Login(u"0001", u"", FALSE, TRUE) == USER_LOGIN_OK ? liste.FindUser(u"0001", FALSE) : nullptr;
    }
    // An empty text plays the user who leaves the sheet without a comment: the answer is then
    // FALSE.
    BOOL EditSignature(CUserListe&, CWnd*, CString& comment) override {
      comment = edited;
      return !edited.IsEmpty();
    }
    CString edited;
  } dialogs;
  CUserDialogs::Set(&dialogs);
  struct Fall {
    const char16_t* edited;
    BOOL bSignature;
    const char16_t* text;
  };
  // In the second row the sheet gives no comment, yet the authorization succeeds and the action's
  // text is used. In the third no signature is asked for, so the text waiting in the sheet must
  // not appear.
  const Fall faelle[] = {{u"Valve opened for cleaning", TRUE, u"Valve opened for cleaning"},
                         {u"", TRUE, u"@Open valve"},
                         {u"Not asked", FALSE, u"@Open valve"}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.edited));
    dialogs.edited = fall.edited;
    CString signature = u"@Open valve";
    // The action passes its own copy of its signature text, as the elements do.
    ASSERT_TRUE(CUserRights::Get().Authorize(m_projekt.get(), nullptr, 2, fall.bSignature, signature));
    const std::unique_ptr<CTempLogin> pLogin = CurrentTempLogin(m_projekt.get(), u"@Open valve");
    ASSERT_NE(pLogin, nullptr);
    EXPECT_EQ(pLogin->GetText(), CString(fall.text));
    // Clearing the login also drops the comment kept in the list. Otherwise the comment of one row
    // could turn up in the next.
    CUserRights::Get().ClearTemporaryLogin(m_projekt.get());
    EXPECT_EQ(m_liste.GetSignatureComment(), std::nullopt);
  }
  CUserDialogs::Set(nullptr);
}
