// The demo project's step-chain screen in the running application: the simulation driver reads
// SimGraphDB, preset through its dump file, as an array of byte values; the start screen's
// button "Step chain" opens "StepChain", which takes the block through its value connection,
// fills the active step's overview box with the done colour, draws the detail's contacts in their
// state colours, switches the detail to function blocks, and steps the selection with its buttons,
// which lock at the ends of the chain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/StepChainScreen.h"
#include "platform/kernel_paths.h"
#include "platform/oleauto.h"
#include "platform/text.h"
#include "platform/ui_display.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Graph7/DiagramEditWnd.h"
#include "vynor/Graph7/Graph7Chain.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/Graph7View.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using app_test::PumpUntil;
using projekt_test::Display;
using projekt_test::RTRoot;

constexpr DWORD kActiveStepStatus = 134 + 2 * 32 + 1;

class StepChainRun : public ::testing::Test {
 protected:
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
    ASSERT_TRUE(m_app.InitInstance());
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
    m_pBlock = app_test::FindVariableRT(*m_pProjekt, u"SimGraphDB");
    ASSERT_NE(m_pBlock, nullptr);
    ASSERT_TRUE(app_test::WatchVariable(*m_pProjekt, *m_pBlock));
    ASSERT_TRUE(PumpUntil([&] { return (m_pStart = app_test::FindScreenView(u"Start")) != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return BlockByte(kActiveStepStatus) == 1; })) << "the dump file presets SimGraphDB";
  }
  void TearDown() override { app_test::CloseApp(m_app); }

  // The byte of SimGraphDB's value at that offset as the variable gives its whole array, or -1.
  int BlockByte(DWORD dwOffset) {
    VARIANT whole;
    VariantInit(&whole);
    V_VT(&whole) = VT_ERROR;
    V_ERROR(&whole) = DISP_E_PARAMNOTFOUND;
    VARIANT value;
    VariantInit(&value);
    m_pBlock->GetValueVariant(value, whole);
    int nByte = -1;
    if (V_VT(&value) == (VT_ARRAY | VT_VARIANT)) {
      LONG nIndex = static_cast<LONG>(dwOffset);
      VARIANT element;
      VariantInit(&element);
      if (SUCCEEDED(SafeArrayGetElement(V_ARRAY(&value), &nIndex, &element)) && V_VT(&element) == VT_UI1)
        nByte = V_UI1(&element);
      VariantClear(&element);
    }
    VariantClear(&value);
    return nByte;
  }
  CGraph7View* OpenStepChain() {
    app_test::ClickScreenRect(*m_pStart, DEMO_STEP_CHAIN_BUTTON_RECT);
    CGraph7View* pView = nullptr;
    PumpUntil([&] {
      pView = dynamic_cast<CGraph7View*>(app_test::FindScreenView(DEMO_STEP_CHAIN_SCREEN));
      return pView != nullptr && pView->GetChain() != nullptr && pView->GetChain()->FindActiveStep() == 2;
    });
    return pView;
  }
  // The window's painted pixels of the colour.
  static int PixelsOf(CWnd& wnd, COLORREF color) {
    wnd.UpdateWindow();
    CRect client;
    wnd.GetClientRect(&client);
    HDC dc = ::GetDC(wnd.GetSafeHwnd());
    int n = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) n += ::GetPixel(dc, x, y) == color;
    ::ReleaseDC(wnd.GetSafeHwnd(), dc);
    return n;
  }
  static HWND ElementWindow(CGraph7View& view, DWORD dwId) {
    CEleObj* pElement = view.GetDoc()->FindElementById(dwId);
    return pElement != nullptr ? pElement->GetWindowHandle() : nullptr;
  }
  static bool Enabled(CGraph7View& view, DWORD dwId) {
    HWND hButton = ElementWindow(view, dwId);
    return hButton != nullptr && ::IsWindowEnabled(hButton) != FALSE;
  }
  static std::string Text(CGraph7View& view, DWORD dwId) {
    CString strText;
    if (HWND hText = ElementWindow(view, dwId)) CWnd::FromHandle(hText)->GetWindowText(strText);
    return vyn::Utf16ToUtf8(strText.GetString());
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  // Beside another runtime of the machine: a terminal client does not ask for a single instance.
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
  CProjektRT* m_pProjekt = nullptr;
  CBildView* m_pStart = nullptr;
  CVariableRT* m_pBlock = nullptr;
};

}  // namespace

TEST_F(StepChainRun, TheScreenShowsTheBlockOfTheDriverWithTheActiveStepInTheDoneColour) {
  CGraph7View* pView = OpenStepChain();
  ASSERT_NE(pView, nullptr) << "the screen takes SimGraphDB's block with step 2 active";
  const auto* pFilter = static_cast<CGraph7Filter*>(pView->GetFilter());
  ASSERT_NE(pFilter, nullptr);
  EXPECT_EQ(pView->GetChain()->GetName(), u"Mixer");
  EXPECT_EQ(Text(*pView, G7_ID_STEP_NAME), "Fill");
  EXPECT_EQ(Text(*pView, G7_ID_STEP_NUMBER), "2");

  // Only the active step's 96 x 48 box is filled with the done colour; no step waits.
  CDiagramEditWnd* pOverview = pView->GetOverviewWnd();
  ASSERT_NE(pOverview, nullptr);
  const int nDone = PixelsOf(*pOverview, pFilter->m_colorDone);
  EXPECT_GT(nDone, 96 * 48 / 2);
  EXPECT_LT(nDone, 96 * 48);
  EXPECT_EQ(PixelsOf(*pOverview, pFilter->m_colorWait), 0);

  // The detail shows step 2 and its transitions: T2's contacts are fulfilled, T3's M1.0 is not.
  CDiagramEditWnd* pDetail = pView->GetDetailWnd();
  ASSERT_NE(pDetail, nullptr);
  EXPECT_GT(PixelsOf(*pDetail, pFilter->m_colorDone), 0);
  EXPECT_GT(PixelsOf(*pDetail, pFilter->m_colorWait), 0);
  app_test::KeepScreenshot("step-chain.png");
}

TEST_F(StepChainRun, TheButtonsSwitchTheDetailToFunctionBlocksAndStepTheSelectionUpToTheEnds) {
  CGraph7View* pView = OpenStepChain();
  ASSERT_NE(pView, nullptr);
  CDiagramEditWnd* pDetail = pView->GetDetailWnd();
  ASSERT_NE(pDetail, nullptr);
  const auto* pFilter = static_cast<CGraph7Filter*>(pView->GetFilter());
  const int nLadder = PixelsOf(*pDetail, pFilter->m_colorDone);
  pView->SendMessage(WM_COMMAND, G7_ID_TOGGLE, 0);
  EXPECT_EQ(static_cast<CGraph7Filter*>(pView->GetFilter())->m_wDisplayFUP, 1);
  EXPECT_NE(PixelsOf(*pDetail, pFilter->m_colorDone), nLadder) << "the detail is drawn in function blocks";

  pView->SendMessage(WM_COMMAND, G7_ID_NEXT, 0);
  EXPECT_EQ(pView->GetSelectedStep(), 3);
  EXPECT_FALSE(Enabled(*pView, G7_ID_NEXT));
  pView->SendMessage(WM_COMMAND, G7_ID_NEXT, 0);
  EXPECT_EQ(pView->GetSelectedStep(), 3);
  for (LONG nExpected : {2, 1, 1}) {
    pView->SendMessage(WM_COMMAND, G7_ID_PREVIOUS, 0);
    EXPECT_EQ(pView->GetSelectedStep(), nExpected);
  }
  EXPECT_FALSE(Enabled(*pView, G7_ID_PREVIOUS));
  EXPECT_TRUE(Enabled(*pView, G7_ID_NEXT));
}
