// The demo's screen "Instruments" in the running application, opened into its frame: the
// composed frame's instrument bar grows with the simulation's ramp, and the pointer
// instrument's needle stands at the ramp's angle.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/InstrumentsScreen.h"
#include "demo/ProjectFolderWriter.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "platform/ui_surface.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Dynele32/EleZeiger.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using app_test::PumpUntil;
using projekt_test::Display;
using projekt_test::RTRoot;

constexpr double kDegree = 3.14159265359 / 180;

class InstrumentsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only "Instruments": without the start screen and its open function.
    CDemoProject demo = MakeDemoProject(u"\\DEMO\\");
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", u"\\DEMO\\"));
    ASSERT_TRUE(app.InitInstance());
    pProjekt = app.GetMainMember();
    ASSERT_NE(pProjekt, nullptr);
    pRamp = pProjekt->GetVarVerw()->FindVariableRT(1);
    ASSERT_NE(pRamp, nullptr);
    pFrame = reinterpret_cast<CSchablonenWnd*>(app.m_pMainWnd->SendMessage(
        WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(pProjekt), reinterpret_cast<LPARAM>(DEMO_INSTRUMENTS_SCREEN)));
    ASSERT_NE(pFrame, nullptr);
    ASSERT_NE(pFrame->GetView(), nullptr);
    CBildDoc* pDoc = pFrame->GetView()->GetDoc();
    ASSERT_NE(pDoc, nullptr);
    for (POSITION pos = pDoc->m_EleList.GetHeadPosition(); pos != nullptr;)
      if (auto* pZeiger = dynamic_cast<CEleZeiger*>(pDoc->m_EleList.GetNext(pos))) pPointer = pZeiger;
    ASSERT_NE(pPointer, nullptr);
  }
  void TearDown() override {
    if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
    app_test::TakeQuitRequest();
    EXPECT_EQ(app.ExitInstance(), 0);
  }

  CPoint OnDesktop(CPoint point) {
    pFrame->GetView()->ClientToScreen(&point);
    return point;
  }
  double Ramp() {
    double d = 0;
    pRamp->GetValue(d, -1);
    return d;
  }

  Display display;
  RTRoot root;
  app_test::ProgramSettings settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp app;
  CProjektRT* pProjekt = nullptr;
  CVariableRT* pRamp = nullptr;
  CSchablonenWnd* pFrame = nullptr;
  CEleZeiger* pPointer = nullptr;
};

}  // namespace

TEST_F(InstrumentsRun, TheBarGrowsWithSimRampAndTheNeedleStandsAtItsAngle) {
  // Bar lengths along the instrument's middle row by ramp value, read while the value stays.
  std::map<double, int> lengths;
  std::set<double> needles;
  EXPECT_TRUE(PumpUntil([&] {
    const double dBefore = Ramp();
    const vyn::SurfacePtr frame = vyn::ComposeFrame();
    const ZeigerData data = pPointer->m_data;
    if (Ramp() != dBefore) return false;
    int nLength = 0;
    const CPoint left = OnDesktop({DEMO_INSTRUMENT_RECT.left, DEMO_INSTRUMENT_RECT.CenterPoint().y});
    for (int x = left.x; x < left.x + DEMO_INSTRUMENT_RECT.Width(); ++x)
      nLength += frame->GetPixel(x, left.y) == DEMO_INSTRUMENT_COLOR;
    lengths[dBefore] = nLength;
    // The needle's pixel halfway out, at the angle of the value shown.
    const double dHalf = data.dNeedleLength / 2, a = data.dNeedleAngle;
    const CPoint middle = OnDesktop({data.center.x - static_cast<int>(dHalf * std::sin(a)),
                                     data.center.y + static_cast<int>(dHalf * std::cos(a))});
    if (std::abs(a - (45 + 270 * dBefore / DEMO_INSTRUMENT_RANGE) * kDegree) < 1e-9 &&
        frame->GetPixel(middle.x, middle.y) == DEMO_INSTRUMENT_COLOR)
      needles.insert(dBefore);
    std::set<int> distinct;
    for (const auto& [dValue, n] : lengths) distinct.insert(n);
    return distinct.size() >= 3 && needles.size() >= 2;
  })) << lengths.size() << " values, " << needles.size() << " needles, last length "
         << (lengths.empty() ? -1 : lengths.rbegin()->second);
  // The bar is longer at the largest value seen than at the smallest.
  ASSERT_FALSE(lengths.empty());
  EXPECT_GT(lengths.rbegin()->second, lengths.begin()->second + 1);
}
