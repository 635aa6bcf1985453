// A screen in the running application on the demo project: a screen the test adds, with one
// element linked to the simulation driver's ramp and twenty static ones, opened through the
// main window's open request. Each value change draws the linked element alone and changes
// the composed frame only inside it; closing the frame stops the drawing and deletes the
// screen's elements.
#include <gtest/gtest.h>

#include <atomic>
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "platform/ui_surface.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

// An element of the test screen: the common record and whether it shows the ramp; it fills its
// rectangle in a colour of the ramp's value (linked) or in grey (static) and counts its drawings.
class RampElement : public CEleDyn {
  DECLARE_SERIAL(RampElement)

 public:
  RampElement() { ++Living(); }
  RampElement(const CRect& rect, BOOL bLinked) : m_bLinked(bLinked ? 1 : 0) {
    ++Living();
    m_rect = rect;
  }
  // The ramp is connected here, not through a dynamic or link, so the element removes itself.
  ~RampElement() override {
    if (m_pRamp != nullptr) m_pRamp->RemoveConnectedObject(this);
    --Living();
  }

  static std::atomic<int>& Living() {
    static std::atomic<int> n{0};
    return n;
  }
  static std::atomic<int>& StaticDraws() {
    static std::atomic<int> n{0};
    return n;
  }

  void Serialize(CArchive& ar) override {
    CEleObj::Serialize(ar);
    if (ar.IsStoring())
      ar << m_bLinked;
    else
      ar >> m_bLinked;
  }
  BOOL ConnectVariables() override {
    if (!m_bLinked) return TRUE;
    CVarVerw* pVariables = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
    m_pRamp = pVariables != nullptr ? dynamic_cast<CVariableRT*>(pVariables->FindVariable(u"SimRamp", nullptr, FALSE))
                                    : nullptr;
    ConnectVariable(m_pRamp);
    return m_pRamp != nullptr;
  }
  // The ramp's variable hands each new value to the elements that show it.
  void OnNewValue(CVariableRT* pVariable) override {
    double dValue = 0;
    if (pVariable != m_pRamp || m_pRamp == nullptr || !m_pRamp->GetValue(dValue, -1)) return;
    m_nShade = static_cast<int>(dValue * 37) % 200 + 40;
    ++m_nChanges;
    Invalidate(TRUE);
  }
  void Draw(CDC* pDC, BOOL bAlone) override {
    CBrush brush;
    brush.CreateSolidBrush(m_bLinked ? RGB(0, m_nShade.load(), 0) : RGB(128, 128, 128));
    pDC->FillRect(&m_rect, &brush);
    if (!m_bLinked) {
      ++StaticDraws();
    } else if (bAlone) {
      ++m_nAlone;
    }
  }

  BYTE m_bLinked = 0;
  CVariableRT* m_pRamp = nullptr;
  std::atomic<int> m_nShade{40};
  std::atomic<int> m_nChanges{0};
  std::atomic<int> m_nAlone{0};
};

IMPLEMENT_SERIAL(RampElement, CEleDyn, 0)

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

using app_test::Pump;
using app_test::PumpUntil;

const CRect kRampRect(300, 200, 360, 240);

// The screen "Ramp" in the frame "_Main": the ramp element over twenty static ones.
void WriteRampScreen(CProjekt* pProjekt) {
  CBildDoc doc(pProjekt, nullptr, nullptr);
  doc.SetFileName(u"Ramp.ZPP");
  SetRecordText(doc.m_ScreenRecord.szName, u"Ramp");
  SetRecordText(doc.m_ScreenRecord.szFourthName, u"_Main");
  doc.m_ScreenRecord.rcFrame = CRect(0, 0, 800, 600);
  doc.m_ScreenRecord.wOptions = BILD_OPTION_OLD_FILE;
  doc.m_ScreenRecord.backgroundColor = RGB(255, 255, 255);
  for (int i = 0; i < 20; ++i) {
    const int x = 20 + (i % 5) * 110;
    const int y = 60 + (i / 5) * 120;
    doc.m_EleList.AddTail(new RampElement(CRect(x, y, x + 60, y + 40), FALSE));
  }
  doc.m_EleList.AddTail(new RampElement(kRampRect, TRUE));
  ASSERT_TRUE(doc.Compile(TRUE));
}

// Every pixel where the two frames differ lies inside the rectangle (in desktop coordinates).
bool DiffersOnlyInside(const vyn::Surface& before, const vyn::Surface& after, const CRect& rect, int& nDiffering) {
  nDiffering = 0;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x) {
      if (before.GetPixel(x, y) == after.GetPixel(x, y)) continue;
      ++nDiffering;
      if (!rect.PtInRect(CPoint(x, y))) return false;
    }
  return true;
}

class ScreenRun : public ::testing::Test {
 protected:
  Display m_display;
  RTRoot m_root;
};

TEST_F(ScreenRun, AValueChangeRepaintsOnlyItsElementAndClosingTheFrameEndsTheScreen) {
  const CString folder = u"\\DEMO\\";
  // Without the start screen's open function, whose keyboard screen would stand beside the
  // screen under test and change the picture on its own.
  CDemoProject demo = MakeDemoProject(folder);
  demo.screens.front().dwOpenFunction = 0;
  ASSERT_TRUE(WriteProjectFolder(demo));
  app_test::ProgramSettings settings("[TERMINAL]\r\nCLIENT=1\r\n");
  ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", folder));
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  WriteRampScreen(pProjekt);
  // The count of static draws is the process's: this run's start where an earlier one left it.
  const int nBeforePaint = RampElement::StaticDraws();

  auto* pFrame = reinterpret_cast<CSchablonenWnd*>(app.m_pMainWnd->SendMessage(
      WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(pProjekt), reinterpret_cast<LPARAM>(u"Ramp")));
  ASSERT_NE(pFrame, nullptr);
  CBildView* pView = pFrame->GetView();
  ASSERT_NE(pView, nullptr);
  ASSERT_EQ(pView->GetDoc()->m_EleList.GetCount(), 21);
  auto* pRamp = dynamic_cast<RampElement*>(pView->GetDoc()->m_EleList.GetTail());
  ASSERT_NE(pRamp, nullptr);
  const HWND hView = pView->GetSafeHwnd();

  // The first paint draws the static elements; then they rest.
  ASSERT_TRUE(PumpUntil([&] { return RampElement::StaticDraws() >= nBeforePaint + 20; }));
  CRect ramp(kRampRect);
  pView->ClientToScreen(&ramp);
  for (int nChange = 0; nChange < 2; ++nChange) {
    SCOPED_TRACE(nChange);
    // Settle: no drawing of its own pending, then take the frame.
    Sleep(300);
    Pump();
    const int nStatic = RampElement::StaticDraws();
    const int nAlone = pRamp->m_nAlone;
    const int nChanges = pRamp->m_nChanges;
    const vyn::SurfacePtr before = vyn::ComposeFrame();
    ASSERT_TRUE(PumpUntil([&] { return pRamp->m_nChanges > nChanges && pRamp->m_nAlone > nAlone; }));
    Sleep(300);
    Pump();
    const vyn::SurfacePtr after = vyn::ComposeFrame();
    EXPECT_EQ(RampElement::StaticDraws(), nStatic);
    int nDiffering = 0;
    EXPECT_TRUE(DiffersOnlyInside(*before, *after, ramp, nDiffering));
  }

  pFrame->SendMessage(WM_CLOSE);
  Pump();
  EXPECT_FALSE(IsWindow(hView));
  EXPECT_EQ(RampElement::Living(), 0);

  app_test::CloseApp(app);
}

}  // namespace
