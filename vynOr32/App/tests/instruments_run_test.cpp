// The demo's screen "Instruments" in the running application, opened into its frame by the open
// function of "Values" at start-up: the frame covers none of the other screens' elements nor the
// frames opened after it, the composed frame's instrument bar grows with the simulation's ramp,
// and the pointer instrument's needle stands at the ramp's angle.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/InstrumentsScreen.h"
#include "demo/ListsScreens.h"
#include "demo/ProjectFolderWriter.h"
#include "demo/ValuesScreen.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "platform/ui_surface.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Dynele32/EleComboList.h"
#include "vynor/Dynele32/EleInst.h"
#include "vynor/Dynele32/EleZeiger.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using app_test::PumpUntil;
using projekt_test::Display;
using projekt_test::RTRoot;

constexpr double kDegree = 3.14159265359 / 180;

std::string Text(const CRect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom);
}

class InstrumentsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(u"\\DEMO\\")));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", u"\\DEMO\\"));
    ASSERT_TRUE(app.InitInstance());
    pProjekt = app.GetMainMember();
    ASSERT_NE(pProjekt, nullptr);
    pRamp = pProjekt->GetVarVerw()->FindVariableRT(1);
    ASSERT_NE(pRamp, nullptr);
    // The start screen opens "Values", which opens "Instruments", which opens the keyboard
    // screen, which opens the alarm list.
    ASSERT_TRUE(PumpUntil([&] {
      for (const char16_t* pszScreen : {u"Start", DEMO_VALUES_SCREEN, DEMO_INSTRUMENTS_SCREEN, DEMO_KEYBOARD_SCREEN,
                                        DEMO_ALARMS_SCREEN})
        if (ViewOf(pszScreen) == nullptr) return false;
      return true;
    }));
    pFrame = dynamic_cast<CSchablonenWnd*>(FrameOf(DEMO_INSTRUMENTS_SCREEN));
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(pFrame->GetView(), ViewOf(DEMO_INSTRUMENTS_SCREEN));
    CBildDoc* pDoc = pFrame->GetView()->GetDoc();
    ASSERT_NE(pDoc, nullptr);
    for (POSITION pos = pDoc->m_EleList.GetHeadPosition(); pos != nullptr;) {
      CEleObj* pElement = pDoc->m_EleList.GetNext(pos);
      if (auto* pZeiger = dynamic_cast<CEleZeiger*>(pElement)) pPointer = pZeiger;
      if (auto* pElementInst = dynamic_cast<CEleInst*>(pElement)) pInst = pElementInst;
      if (auto* pComboList = dynamic_cast<CEleComboList*>(pElement)) pList = pComboList;
    }
    ASSERT_NE(pPointer, nullptr);
    ASSERT_NE(pInst, nullptr);
    ASSERT_NE(pList, nullptr);
  }
  static CWnd* FrameOf(const char16_t* pszScreen) {
    return GetMonitorRTMap().FindWindowOf(MONITOR_ID_BASE, pszScreen, FIND_BILD_FRAME);
  }
  static CBildView* ViewOf(const char16_t* pszScreen) {
    return dynamic_cast<CBildView*>(GetMonitorRTMap().FindWindowOf(MONITOR_ID_BASE, pszScreen, FIND_BILD_VIEW));
  }
  static CRect WindowRect(CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect;
  }
  // Where the screen's element shows on the desktop: its rectangle, or the window of a combo and
  // list box element (whose rectangle holds the dropped list).
  static CRect ShownRect(CBildView& view, CEleObj& element) {
    if (auto* pList = dynamic_cast<CEleComboList*>(&element); pList != nullptr && pList->GetWindow() != nullptr)
      return WindowRect(*pList->GetWindow());
    CRect rect(element.m_rect);
    view.ClientToScreen(&rect);
    return rect;
  }
  void TearDown() override {
    app_test::CloseApp(app);
  }

  CPoint OnDesktop(CPoint point) {
    pFrame->GetView()->ClientToScreen(&point);
    return point;
  }
  // What the screen's drawing thread lays out as it draws, read under the screen's draw lock.
  CRect TrackRect() {
    CSingleLock lock(&pFrame->GetView()->GetDoc()->GetDrawLock(), TRUE);
    return pInst->GetTrackRect();
  }
  ZeigerData NeedleData() {
    CSingleLock lock(&pFrame->GetView()->GetDoc()->GetDrawLock(), TRUE);
    return pPointer->m_data;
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
  CEleInst* pInst = nullptr;
  CEleComboList* pList = nullptr;
};

}  // namespace

TEST_F(InstrumentsRun, TheFrameShowsEveryElementAndCoversNoOtherScreensElementsNorTheFramesOpenedAfterIt) {
  ASSERT_TRUE(PumpUntil([&] { return pList->GetWindow() != nullptr; }));
  const CRect frame = WindowRect(*pFrame);
  CBildView& view = *pFrame->GetView();
  CRect client;
  view.GetClientRect(&client);
  view.ClientToScreen(&client);
  CBildDoc& doc = *view.GetDoc();
  for (POSITION pos = doc.m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = doc.m_EleList.GetNext(pos);
    const CRect shown = ShownRect(view, *pElement);
    CRect inside;
    inside.IntersectRect(shown, client);
    EXPECT_EQ(Text(inside), Text(shown)) << pElement->GetRuntimeClass()->m_lpszClassName;
  }
  // Every element of "Values", and the start screen's elements that the other frames leave free.
  CBildView& values = *ViewOf(DEMO_VALUES_SCREEN);
  CBildDoc& valuesDoc = *values.GetDoc();
  for (POSITION pos = valuesDoc.m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = valuesDoc.m_EleList.GetNext(pos);
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(ShownRect(values, *pElement), frame))
        << pElement->GetRuntimeClass()->m_lpszClassName << " " << Text(ShownRect(values, *pElement)) << " " << Text(frame);
  }
  CBildView& start = *ViewOf(u"Start");
  std::vector<CRect> startElements = {DEMO_BAR_RECT,          DEMO_SYMBOL_RECT,        DEMO_MULTI_RECT,
                                      DEMO_SETPOINT_BUTTON_RECT, DEMO_LOGIN_BUTTON_RECT, DEMO_LOGOUT_BUTTON_RECT,
                                      DEMO_ALARMS_BUTTON_RECT, DEMO_EVENTS_BUTTON_RECT};
  for (const CDemoStateText& text : DEMO_STATE_TEXTS) startElements.push_back(text.row);
  for (CRect rect : startElements) {
    start.ClientToScreen(&rect);
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(rect, frame)) << Text(rect);
  }
  for (const char16_t* pszLater : {DEMO_KEYBOARD_SCREEN, DEMO_ALARMS_SCREEN}) {
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(WindowRect(*FrameOf(pszLater)), frame)) << Text(WindowRect(*FrameOf(pszLater)));
  }
}

TEST_F(InstrumentsRun, TheBarGrowsWithSimRampAndTheNeedleStandsAtItsAngle) {
  // Bar lengths along the middle of the instrument's track by ramp value, read while the value
  // stays; the track is laid out by the first paint.
  ASSERT_TRUE(PumpUntil([&] { return !TrackRect().IsRectEmpty(); }));
  const CRect track = TrackRect();
  std::map<double, int> lengths;
  std::set<double> needles;
  EXPECT_TRUE(PumpUntil([&] {
    const double dBefore = Ramp();
    const vyn::SurfacePtr frame = vyn::ComposeFrame();
    const ZeigerData data = NeedleData();
    if (Ramp() != dBefore) return false;
    int nLength = 0;
    const CPoint left = OnDesktop({track.left, track.CenterPoint().y});
    for (int x = left.x; x < left.x + track.Width(); ++x)
      nLength += frame->GetPixel(x, left.y) == DEMO_INSTRUMENT_COLOR;
    lengths[dBefore] = nLength;
    // The needle's pixel halfway out, at the angle of the value shown.
    const double dHalf = data.dNeedleLength / 2, a = data.dNeedleAngle;
    const CPoint middle = OnDesktop({data.center.x - static_cast<int>(dHalf * std::sin(a)),
                                     data.center.y + static_cast<int>(dHalf * std::cos(a))});
    const double dDegrees = DEMO_POINTER_START_ANGLE + DEMO_POINTER_SWEEP * dBefore / DEMO_INSTRUMENT_RANGE;
    if (std::abs(a - dDegrees * kDegree) < 1e-9 &&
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
