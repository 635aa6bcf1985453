// The demo's users in the running application: the multi-binary element shows its padlock
// until a user with its level logs in through "Passwords", the user's name and identification
// reach the system variables and the set value events, and three unknown identifications lock
// the system past a restart until an administrator logs in.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/ProjectFolderWriter.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "platform/ui_surface.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

using app_test::PumpUntil;
using projekt_test::Display;
using projekt_test::RTRoot;
using treiber_test::CallByName;
using treiber_test::DispResult;

// Runs the whole application on the demo project and logs users in and out through the user list's
// dispatch interface. Each test starts the application with Start, which also subscribes to the
// user variables, and ends it with Stop. Effects of a login arrive while messages are handled, so
// the tests poll variables, screen pixels and the event list with PumpUntil instead of checking
// once. Both starts of the restart test work on the one project folder that SetUp wrote, which is
// how the lock can carry over.
constexpr COLORREF kOffRed = RGB(200, 0, 0);
constexpr COLORREF kOnGreen = RGB(0, 200, 0);

class UsersRun : public ::testing::Test {
 protected:
  // Project folder and settings must be in place before InitInstance. This runs once per test, so
  // a second start within a test finds what the first one left behind.
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(u"\\DEMO\\")));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", u"\\DEMO\\"));
  }

  // Returns nullptr as soon as a needed part is missing, so callers check the result before using
  // m_pName and m_pId. Both are looked up anew at each start because they belong to the project of
  // that application.
  CProjektRT* Start(CVynorApp& app) {
    if (!app.InitInstance()) return nullptr;
    CProjektRT* pProjekt = app.GetMainMember();
    if (pProjekt == nullptr || pProjekt->GetUserListe() == nullptr) return nullptr;
    CVarVerw& variables = *pProjekt->GetVarVerw();
    m_pName = variables.FindVariableRT(DEMO_USER_NAME_VARIABLE_ID);
    m_pId = variables.FindVariableRT(DEMO_USER_ID_VARIABLE_ID);
    CVerbindung* pScreen = CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN,
                                                         u"Users", 0, nullptr, nullptr);
    if (m_pName == nullptr || m_pId == nullptr || pScreen == nullptr) return nullptr;
    pScreen->AddVariable(m_pName);
    pScreen->AddVariable(m_pId);
    // The setpoint is optional here; the test that needs it checks for it itself.
    if (CVariableRT* pSetpoint = variables.FindVariableRT(DEMO_SETPOINT_VARIABLE_ID)) pScreen->AddVariable(pSetpoint);
    pScreen->Advise(nullptr, TRUE);
    return pProjekt;
  }
  // The connection is removed while the project and its connection list still exist; closing the
  // application comes after that.
  static void Stop(CVynorApp& app, CProjektRT& projekt) {
    CVerbindung::RemoveVerbindung(projekt.GetVerbindungsListe(), VERB_KIND_SCREEN, u"Users");
    app_test::CloseApp(app);
  }
  // Calls the method by name, as a script would. A refused login is no call error: the result is
  // still S_OK and only the returned value is false. That value is compared with VARIANT_FALSE
  // because a true VARIANT_BOOL is -1, not 1.
  static BOOL LoginPassword(CProjektRT& projekt, const char16_t* pszId, const char16_t* pszPassword) {
    DispResult result;
    CallByName(projekt.GetUserListe()->GetIDispatch(FALSE), u"LoginPassword", DISPATCH_METHOD,
               {QV_CVariant(pszId), QV_CVariant(pszPassword)}, result);
    EXPECT_EQ(result.hr, S_OK);
    return result.value.vt == VT_BOOL && result.value.boolVal != VARIANT_FALSE;
  }
  static CString Text(CVariableRT& variable) {
    CString text;
    variable.GetStoredValue().COleVariantToCString(text);
    return text;
  }
  // Whether a set value event of the user was entered.
  static bool HasSetValueEventOf(CProjektRT& projekt, const CString& user, const CVariableRT* pVariable) {
    // Without a list the position starts as null and the loop is skipped. Entries that are no CCel
    // are passed over by the cast.
    CEintragListeAllg* pListe = projekt.GetEvents()->GetListe();
    for (POSITION pos = pListe != nullptr ? pListe->GetHeadPosition() : nullptr; pos != nullptr;) {
      auto* pCel = dynamic_cast<CCel*>(pListe->GetNext(pos));
      if (pCel != nullptr && pCel->GetVariable() == pVariable && CString(pCel->m_szUser) == user) return true;
    }
    return false;
  }

  // Lists the events for a failure message, one per line as text|user, with "|var" added when the
  // event belongs to a variable.
  static std::string Events(CProjektRT& projekt) {
    std::string text;
    CEintragListeAllg* pListe = projekt.GetEvents()->GetListe();
    for (POSITION pos = pListe != nullptr ? pListe->GetHeadPosition() : nullptr; pos != nullptr;) {
      auto* pCel = dynamic_cast<CCel*>(pListe->GetNext(pos));
      if (pCel != nullptr)
        text += vyn::Utf16ToUtf8(pCel->m_strText.GetString()) + "|" + vyn::Utf16ToUtf8(CString(pCel->m_szUser).GetString()) +
                (pCel->GetVariable() != nullptr ? "|var" : "") + "\n";
    }
    return text;
  }

  // The fixture's members are built before SetUp and outlive the applications, which are local to
  // the test bodies.
  Display m_display;
  RTRoot m_root;
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVariableRT* m_pName = nullptr;
  CVariableRT* m_pId = nullptr;
};

}  // namespace

TEST_F(UsersRun, TheAdministratorsLoginLiftsThePadlockAndNamesTheSetValueEvents) {
  CVynorApp app;
  CProjektRT* pProjekt = Start(app);
  ASSERT_NE(pProjekt, nullptr);
  pProjekt->WriteProfileString(u"SYSTEMTREIBER", u"WISCHER_BOXEN", u"0", FALSE);
  // The message is handled before SendMessage returns, and its result carries the pointer to the
  // frame that shows the screen.
  auto* pFrame = reinterpret_cast<CSchablonenWnd*>(app.m_pMainWnd->SendMessage(
      WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(pProjekt), reinterpret_cast<LPARAM>(u"Start")));
  ASSERT_NE(pFrame, nullptr);
  CRect multi(DEMO_MULTI_RECT);
  pFrame->GetView()->ClientToScreen(&multi);
  // A point inside the padlock's body at the element's corner.
  const CPoint padlock(multi.left + 9, multi.top + 14);
  // True when the pixel has one of the element's two state colours, which means that no padlock
  // covers it. Either colour will do, so the test does not depend on the state the element is in.
  auto ground = [&] {
    const COLORREF color = vyn::ComposeFrame()->GetPixel(padlock.x, padlock.y);
    return color == kOffRed || color == kOnGreen;
  };
  EXPECT_TRUE(PumpUntil([&] { return !ground(); }));

  // The wrong password comes first, so the padlock is seen to be lifted by the accepted login
  // alone.
  EXPECT_FALSE(LoginPassword(*pProjekt, DEMO_ADMIN_ID, u"wrong"));
  EXPECT_TRUE(LoginPassword(*pProjekt, DEMO_ADMIN_ID, DEMO_ADMIN_PASSWORD));
  // The variables follow the login with a delay, so both are awaited together.
  EXPECT_TRUE(PumpUntil([&] { return Text(*m_pId) == DEMO_ADMIN_ID && Text(*m_pName) == u"Administrator"; }));
  EXPECT_TRUE(PumpUntil(ground));

  // The demo's set value function waits for the driver's acknowledgement, which a set value
  // connection sees.
  CVariableRT* pSetpoint = pProjekt->GetVarVerw()->FindVariableRT(DEMO_SETPOINT_VARIABLE_ID);
  ASSERT_NE(pSetpoint, nullptr);
  // Its changes are logged also when they come from no element.
  pSetpoint->SetSetValueProtocol(0);
  // The connection holds the address of this variable as its context, so it has to be removed
  // before the variable goes out of scope.
  int nStatus = SETVALUE_PENDING;
  CVerbindung* pAcknowledge = CVerbindung::CreateVerbindung(
      pProjekt->GetVerbindungsListe(), VERB_KIND_SETVALUE, u"AcknowledgeWatch", reinterpret_cast<DWORD_PTR>(&nStatus),
      [](DWORD_PTR dwContext, CVariableRT* pVariable) {
        // The lambda captures nothing; the status reaches it through the context value, which is
        // cast back to the pointer it was made from.
        OnWriteAcknowledge(reinterpret_cast<int*>(dwContext), pVariable);
      },
      nullptr);
  ASSERT_NE(pAcknowledge, nullptr);
  ASSERT_TRUE(pAcknowledge->AddVariable(pSetpoint));
  ASSERT_TRUE(pAcknowledge->Advise(nullptr, TRUE));
  ASSERT_TRUE(FktAusfuehren(pProjekt->GetFktListe(), DEMO_FKT_SETPOINT));
  // The event must name the administrator's identification and this very variable. The list of
  // events is built only if the check fails.
  EXPECT_TRUE(PumpUntil([&] { return HasSetValueEventOf(*pProjekt, DEMO_ADMIN_ID, pSetpoint); })) << Events(*pProjekt);
  EXPECT_TRUE(CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SETVALUE, u"AcknowledgeWatch"));

  // After logging off, the variables show the system user "SYSTEM" with "0000" and the padlock
  // covers the element again.
  pProjekt->GetUserListe()->Logoff();
  EXPECT_TRUE(PumpUntil([&] { return Text(*m_pId) == u"0000" && Text(*m_pName) == u"SYSTEM"; }));
  EXPECT_TRUE(PumpUntil([&] { return !ground(); }));
  Stop(app, *pProjekt);
}

// The inner block destroys the first application before the second is created, which makes this a
// real restart within one process.
TEST_F(UsersRun, ThreeUnknownIdentificationsLockTheSystemPastARestartUntilAnAdministratorLogsIn) {
  {
    CVynorApp app;
    CProjektRT* pProjekt = Start(app);
    ASSERT_NE(pProjekt, nullptr);
    pProjekt->WriteProfileString(u"SYSTEMTREIBER", u"WISCHER_BOXEN", u"0", FALSE);
    // The identification "0404" belongs to no user; the lock is checked after the third refusal.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(LoginPassword(*pProjekt, u"0404", u""));
    EXPECT_TRUE(pProjekt->GetUserListe()->IsLocked());
    Stop(app, *pProjekt);
  }
  CVynorApp app;
  CProjektRT* pProjekt = Start(app);
  ASSERT_NE(pProjekt, nullptr);
  CUserListe& users = *pProjekt->GetUserListe();
  EXPECT_TRUE(users.IsLocked());
  // These are the operator's valid details. They are refused only because of the lock, as the same
  // login succeeds below once the administrator has lifted it.
  EXPECT_FALSE(LoginPassword(*pProjekt, DEMO_OPERATOR_ID, DEMO_OPERATOR_PASSWORD));
  EXPECT_TRUE(LoginPassword(*pProjekt, DEMO_ADMIN_ID, DEMO_ADMIN_PASSWORD));
  EXPECT_FALSE(users.IsLocked());
  EXPECT_TRUE(LoginPassword(*pProjekt, DEMO_OPERATOR_ID, DEMO_OPERATOR_PASSWORD));
  EXPECT_EQ(users.GetActiveUserName(), CString(u"Operator"));
  Stop(app, *pProjekt);
}
