// The demo project's shared reaction matrices in the running runtime: the variables evaluate
// against the matrices of "remas.cmp", the screens' state look follows them, a state with an
// event enters it, and a driver's value records for the switch report its status state.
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
#include "vynor/Projekt/ProjektModules.h"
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

// A driver's event block: the count, then 40-byte records of time, value and variable id.
struct ValueRecord {
  DWORD dwSeconds;
  DWORD dwValue;
  DWORD dwVariable;
};
std::vector<BYTE> ValueRecords(const std::vector<ValueRecord>& records) {
  std::vector<BYTE> bytes;
  auto put = [&bytes](std::size_t nAt, DWORD dwValue) {
    for (int i = 0; i < 4; ++i) bytes[nAt + i] = static_cast<BYTE>(dwValue >> (8 * i));
  };
  bytes.resize(4 + 40 * records.size());
  put(0, static_cast<DWORD>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::size_t nAt = 4 + 40 * i;
    put(nAt, records[i].dwSeconds);
    put(nAt + 16, records[i].dwValue);
    put(nAt + 28, records[i].dwVariable);
  }
  return bytes;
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

  // A driver's block of value records for the switch, as its sink hands it to the event
  // module: the status state enters the event list with the composed text.
  std::vector<BYTE> block = ValueRecords({{1000, 3, DEMO_SWITCH_VARIABLE_ID}, {1000, 1, DEMO_SWITCH_VARIABLE_ID}});
  CMemFile file(block.data(), static_cast<UINT>(block.size()));
  CArchive ar(&file, CArchive::load);
  ASSERT_NE(GetProjektModules().events.pfnReadDriverEvents, nullptr);
  GetProjektModules().events.pfnReadDriverEvents(*pProjekt->GetEvents(), ar);
  EXPECT_EQ(pSwitch->GetMatrixState()->GetReportedStatusState(), DEMO_SWITCH_OPEN);
  EXPECT_TRUE(HasText(EventTexts(*pProjekt->GetEvents(), pSwitch), u"Open"));

  CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start");
  app_test::CloseApp(app);
}
