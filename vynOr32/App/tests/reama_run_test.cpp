// The demo project's shared reaction matrices in the running runtime: the variables evaluate
// against the matrices of "remas.cmp", the screens' state look follows them, a state with an
// event enters it, and a driver's value record for the switch reports its status state.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/wstring.h"
#include "qvtools/QV_Profile.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

// The texts of the event entries of the variable.
std::vector<CString> EventTexts(CDlgCel& events, const CVariableRT* pVariable) {
  std::vector<CString> texts;
  CEintragListeAllg* pListe = events.GetListe();
  if (pListe == nullptr) return texts;
  for (POSITION pos = pListe->GetHeadPosition(); pos != nullptr;) {
    auto* pCel = dynamic_cast<CCel*>(pListe->GetNext(pos));
    if (pCel == nullptr || pCel->GetVariable() != pVariable) continue;
    CString text;
    pCel->GetText(text, nullptr, FALSE, FALSE);
    texts.push_back(text);
  }
  return texts;
}

bool HasText(const std::vector<CString>& texts, const CString& wanted) {
  for (const CString& text : texts)
    if (text.Find(wanted) == 0) return true;
  return false;
}

class ReaMaRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The short ramp moves bit 0 of the cells at every step.
    ASSERT_TRUE(app_test::WriteShortRampDemo(kFolder));
  }

  static CVariableRT* Find(CProjektRT& projekt, LPCTSTR pszName) {
    return dynamic_cast<CVariableRT*>(projekt.GetVarVerw()->FindVariable(pszName, nullptr, FALSE));
  }

  static constexpr const char16_t* kFolder = u"\\DEMO\\";
  Display m_display;
  RTRoot m_root;
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
};

}  // namespace

TEST_F(ReaMaRun, TheDemoVariablesFollowTheirSharedMatricesIntoStatesTextsAndEvents) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVarVerw& verw = *pProjekt->GetVarVerw();
  ASSERT_EQ(verw.GetReaMap().GetCount(), 4);
  CVariableRT* pBit = Find(*pProjekt, u"SimBit");
  CVariableRT* pSwitch = Find(*pProjekt, u"SimSwitch");
  CVariableRT* pName = Find(*pProjekt, u"SysProject");
  ASSERT_NE(pBit, nullptr);
  ASSERT_NE(pSwitch, nullptr);
  ASSERT_NE(pName, nullptr);
  ASSERT_TRUE(pBit->GetMatrixState()->IsShared());
  EXPECT_EQ(pBit->GetMatrixState()->GetMatrix(), verw.GetReaMap().GetById(DEMO_REMA_BIT));
  EXPECT_EQ(pSwitch->GetMatrixState()->GetMatrix(), verw.GetReaMap().GetById(DEMO_REMA_SWITCH));

  CVerbindung* pScreen =
      CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start", 0, nullptr, nullptr);
  ASSERT_NE(pScreen, nullptr);
  for (CVariableRT* pVariable : {pBit, pSwitch, pName}) ASSERT_TRUE(pScreen->AddVariable(pVariable));
  ASSERT_TRUE(pScreen->Advise(nullptr, TRUE));

  // The bit goes on: its symbol takes the state's green and text, and "On" enters an event.
  ASSERT_TRUE(app_test::PumpUntil([&] { return pBit->GetMatrixState()->GetReportedState() == 2; }));
  CString text;
  BOOL bFlag = FALSE;
  EXPECT_EQ(pProjekt->GetVarStateLook(-1, pBit, &bFlag, nullptr, nullptr, &text), LONG{RGB(0, 255, 0)});
  EXPECT_EQ(text, CString(u"On"));
  EXPECT_TRUE(bFlag);
  ASSERT_TRUE(app_test::PumpUntil([&] { return HasText(EventTexts(*pProjekt->GetEvents(), pBit), u"On"); }));
  ASSERT_TRUE(app_test::PumpUntil([&] { return pBit->GetMatrixState()->GetReportedState() == 1; }));
  EXPECT_EQ(pProjekt->GetVarStateLook(-1, pBit, &bFlag, nullptr, nullptr, &text), LONG{RGB(255, 0, 0)});
  EXPECT_EQ(text, CString(u"Off"));

  // The project's name selects its state by the wildcard pattern.
  ASSERT_TRUE(app_test::PumpUntil([&] { return pName->GetMatrixState()->GetReportedState() == 1; }));
  pProjekt->GetVarStateLook(-1, pName, &bFlag, nullptr, nullptr, &text);
  EXPECT_EQ(text, CString(u"Demo project"));

  // A value record of the driver for the switch: its status state enters the event list with
  // the composed text.
  for (double dBits : {3.0, 1.0}) {
    W record(QV_TYPE_UINT, dBits);
    record.SetTimeSek(1000);
    BewerteGrenzwerte(*pSwitch, record);
  }
  EXPECT_EQ(pSwitch->GetMatrixState()->GetReportedStatusState(), DEMO_SWITCH_OPEN);
  EXPECT_TRUE(HasText(EventTexts(*pProjekt->GetEvents(), pSwitch), u"Open"));

  CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start");
  if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
  app_test::TakeQuitRequest();
  EXPECT_EQ(app.ExitInstance(), 0);
}
