// The demo's start screen with its process elements in the running application: opened through
// the main window's open request into its frame, the composed frame's bar follows the
// simulation's ramp and marks its limit on its scale, the multi-binary element's text follows
// its bit, the binary element's symbol follows the bit's shared states, and the state-text rows
// show the states of the counter, the switch and the project name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <set>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/ProjectFolderWriter.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "platform/ui_surface.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using app_test::PumpUntil;
using projekt_test::Display;
using projekt_test::RTRoot;

constexpr COLORREF kBarGreen = RGB(0, 160, 80);
constexpr COLORREF kOffRed = RGB(200, 0, 0);
constexpr COLORREF kOnGreen = RGB(0, 200, 0);

class ProcessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the start screen's open function, whose keyboard screen would cover the
    // state-text rows.
    CDemoProject demo = MakeDemoProject(u"\\DEMO\\");
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", u"\\DEMO\\"));
    ASSERT_TRUE(app.InitInstance());
    pProjekt = app.GetMainMember();
    ASSERT_NE(pProjekt, nullptr);
    pRamp = pProjekt->GetVarVerw()->FindVariableRT(1);
    pBit = pProjekt->GetVarVerw()->FindVariableRT(3);
    ASSERT_NE(pRamp, nullptr);
    ASSERT_NE(pBit, nullptr);
    pFrame = reinterpret_cast<CSchablonenWnd*>(app.m_pMainWnd->SendMessage(
        WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(pProjekt), reinterpret_cast<LPARAM>(u"Start")));
    ASSERT_NE(pFrame, nullptr);
    ASSERT_NE(pFrame->GetView(), nullptr);
  }
  void TearDown() override {
    if (pBit != nullptr) pBit->SetMatrixState(nullptr);
    app_test::CloseApp(app);
  }

  // The element's rectangle in desktop coordinates, where the composed frame has it.
  CRect OnDesktop(const CRect& rect) {
    CRect r(rect);
    pFrame->GetView()->ClientToScreen(&r);
    return r;
  }
  static double Value(CVariableRT& variable) {
    double d = 0;
    variable.GetValue(d, -1);
    return d;
  }
  // Waits until the frame has shown the colour at the point for each value of the bit.
  bool BitShownAt(const CPoint& point, COLORREF offColor, COLORREF onColor) {
    std::set<int> shown;
    return PumpUntil([&] {
      const double dBefore = Value(*pBit);
      const COLORREF color = vyn::ComposeFrame()->GetPixel(point.x, point.y);
      if (Value(*pBit) == dBefore && color == (dBefore != 0 ? onColor : offColor)) shown.insert(dBefore != 0);
      return shown.size() == 2;
    });
  }

  Display display;
  RTRoot root;
  app_test::ProgramSettings settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp app;
  CProjektRT* pProjekt = nullptr;
  CVariableRT* pRamp = nullptr;
  CVariableRT* pBit = nullptr;
  CSchablonenWnd* pFrame = nullptr;
};

}  // namespace

TEST_F(ProcessRun, TheBarFollowsSimRampAndTheMultiBinaryFollowsSimBit) {
  const CRect bar = OnDesktop(DEMO_BAR_RECT);
  // The drawn height matches the ramp's value (0 to 100 over the bar) at several values.
  std::set<int> matched;
  EXPECT_TRUE(PumpUntil([&] {
    const double dBefore = Value(*pRamp);
    const vyn::SurfacePtr frame = vyn::ComposeFrame();
    if (Value(*pRamp) != dBefore) return false;
    int nHeight = 0;
    for (int y = bar.top; y < bar.bottom; ++y) nHeight += frame->GetPixel(bar.CenterPoint().x, y) == kBarGreen;
    if (std::abs(nHeight - dBefore * bar.Height() / 100) <= 2) matched.insert(nHeight);
    return matched.size() >= 3;
  })) << matched.size();
  const CRect multi = OnDesktop(DEMO_MULTI_RECT);
  EXPECT_TRUE(BitShownAt(CPoint(multi.right - 4, multi.top + 3), kOffRed, kOnGreen));
}

TEST_F(ProcessRun, TheSymbolTakesSimBitsColoursFromItsSharedMatrix) {
  const CRect symbol = OnDesktop(DEMO_SYMBOL_RECT);
  ASSERT_TRUE(pBit->GetMatrixState()->IsShared());
  EXPECT_TRUE(BitShownAt(symbol.CenterPoint(), RGB(255, 0, 0), RGB(0, 255, 0)));
}

TEST_F(ProcessRun, TheStateTextRowsTakeTheColoursOfTheirSharedStates) {
  // SimCounter in any of its ranges, SimSwitch with neither feedback bit ("Intermediate"), and
  // SysProject matching "DE*".
  const COLORREF colors[] = {RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 128, 0)};
  static_assert(std::size(colors) == std::size(DEMO_STATE_TEXTS));
  auto shown = [&](const CDemoStateText& text, COLORREF color) {
    const vyn::SurfacePtr frame = vyn::ComposeFrame();
    const CRect lamp = OnDesktop(DemoStateLamp(text.row));
    if (frame->GetPixel(lamp.CenterPoint().x, lamp.CenterPoint().y) != color) return false;
    // The state's text is written in the state's colour beside the lamp.
    const CRect row = OnDesktop(text.row);
    for (int y = row.top; y < row.bottom; ++y)
      for (int x = lamp.right + 1; x < row.right; ++x)
        if (frame->GetPixel(x, y) == color) return true;
    return false;
  };
  EXPECT_TRUE(PumpUntil([&] {
    for (std::size_t i = 0; i < std::size(colors); ++i)
      if (!shown(DEMO_STATE_TEXTS[i], colors[i])) return false;
    return true;
  }));
}

TEST_F(ProcessRun, TheBarsScaleMarksSimRampsLimitInTheLimitsColour) {
  const CRect bar = OnDesktop(DEMO_BAR_RECT);
  const int nLimit = bar.bottom - static_cast<int>(DEMO_RAMP_LIMIT * bar.Height() / 100);
  EXPECT_TRUE(PumpUntil([&] {
    const vyn::SurfacePtr frame = vyn::ComposeFrame();
    for (int y = nLimit - 10; y <= nLimit + 10; ++y)
      for (int x = bar.left; x < bar.CenterPoint().x; ++x)
        if (frame->GetPixel(x, y) == DEMO_RAMP_LIMIT_COLOR) return true;
    return false;
  }));
}
