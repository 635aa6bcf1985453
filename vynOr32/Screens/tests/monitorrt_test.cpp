// The run-time monitor table: filling from the monitor configuration, resolving identifiers and
// virtual screens, changing a virtual screen's monitor, and moving rectangles into a monitor.
#include "vynor/Screens/MonitorRT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreensTesting.h"
#include "vynor/Projekt/ProjektRT.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

MonitorDef Monitor(SHORT nId, SHORT nSharesWith, const CRect& rc, SHORT bSelectable = 1) {
  MonitorDef def;
  def.nId = nId;
  def.nSharesWith = nSharesWith;
  def.rc = rc;
  def.bSelectable = bSelectable;
  SetMonitorName(def.szName, CString(vyn::Utf8ToUtf16("M" + std::to_string(nId)).c_str()));
  return def;
}

VirtualScreenDef Screen(SHORT nIndex, SHORT nMonitor) {
  VirtualScreenDef def;
  def.nIndex = nIndex;
  def.nMonitor = nMonitor;
  return def;
}

// Monitors 256 and 257 with windows of their own, 258 using 257's window; three virtual
// screens: 0 on 257, 1 on 256, 2 left to the operator.
CMonitorAdmin ThreeMonitors(SHORT bSelectable257 = 1) {
  CMonitorAdmin admin;
  admin.m_aMonitors = {Monitor(256, -1, CRect(0, 0, 800, 600)),
                       Monitor(257, -1, CRect(800, 0, 1600, 600), bSelectable257),
                       Monitor(258, 257, CRect(0, 0, 10, 10))};
  admin.m_aVirtualScreens = {Screen(0, 257), Screen(1, 256), Screen(2, -1)};
  return admin;
}

SHORT IdOf(const CMonitorRT* pMonitor) { return pMonitor ? pMonitor->nId : SHORT(0); }

TEST(MonitorRTMap, InitMakesOneObjectPerWindowAndMapsSharersToIt) {
  CMonitorRTMap map;
  map.Init(ThreeMonitors());
  ASSERT_EQ(map.GetMonitors().size(), 3u);
  CMonitorRT* p257 = map.GetMonitor(257);
  ASSERT_NE(p257, nullptr);
  EXPECT_EQ(map.GetMonitor(258), p257);
  EXPECT_EQ(p257->GetArea(), CRect(800, 0, 1600, 600));
  EXPECT_EQ(Utf8(p257->GetName()), "M257");
  EXPECT_TRUE(p257->IsSelectable());
  ASSERT_EQ(map.GetVirtualScreens().size(), 3u);
  EXPECT_EQ(map.GetVirtualScreens()[0].nMonitor, 257);

  // A second fill replaces the first; a sharer of an unknown monitor is left out.
  CMonitorAdmin one;
  one.m_aMonitors = {Monitor(256, -1, CRect(0, 0, 640, 480)), Monitor(257, 300, CRect())};
  map.Init(one);
  EXPECT_EQ(map.GetMonitors().size(), 1u);
  EXPECT_TRUE(map.GetVirtualScreens().empty());
}

TEST(MonitorRTMap, GetMonitorResolvesIdentifiersAndVirtualScreens) {
  CMonitorRTMap map;
  map.Init(ThreeMonitors());
  const struct {
    SHORT n;
    SHORT expected;
  } cases[] = {
      {256, 256}, {257, 257}, {258, 257}, {999, 256},  // an unknown identifier: the first monitor
      {0, 257},   {1, 256},   {3, 257},   {255, 257},  // beyond the virtual screens: virtual screen 0
      {-1, 0},    {-2, 0},    {-3, 0},                 // negative numbers address nothing
  };
  for (const auto& c : cases) EXPECT_EQ(IdOf(map.GetMonitor(c.n)), c.expected) << c.n;
}

TEST(MonitorRTMap, OperatorChoiceWithOneSelectableMonitorIsMonitor256) {
  CMonitorRTMap map;
  map.Init(ThreeMonitors(0));
  // 258 maps to 257's object, which is not selectable either.
  EXPECT_EQ(IdOf(map.GetMonitor(2)), 256);
}

// The lines of the choice list, then the line with the data chosen and confirmed.
class MonitorChooser : public msgbox_test::Operator {
 public:
  MonitorChooser(LONG nData, std::vector<std::string>& lines)
      : Operator(
            u"",
            [&lines](HWND hDlg) {
              HWND hList = ::GetWindow(hDlg, GW_CHILD);
              const int n = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
              for (int i = 0; i < n; ++i) {
                std::u16string text(static_cast<size_t>(::SendMessage(hList, LB_GETTEXTLEN, i, 0)), u' ');
                ::SendMessage(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
                lines.push_back(Utf8(CString(text.c_str())));
              }
            },
            [nData](HWND hDlg) {
              HWND hList = ::GetWindow(hDlg, GW_CHILD);
              const int n = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
              for (int i = 0; i < n; ++i)
                if (static_cast<LONG>(::SendMessage(hList, LB_GETITEMDATA, i, 0)) == nData)
                  ::SendMessage(hList, LB_SETCURSEL, i, 0);
              ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
            }) {}
};

TEST(MonitorRTMap, TheOperatorChoosesAmongTheSelectableMonitorsAndCancellingOrTheTimeOutGivesNone) {
  Display display;
  CMonitorAdmin admin = ThreeMonitors();
  admin.m_strChoiceCancelText = u"Cancel";
  admin.m_bChoiceCancelTextOn = 1;
  CMonitorRTMap map;
  map.Init(admin);
  std::vector<std::string> lines;
  {
    // 258 uses 257's window: its entry shows that monitor and leads to it.
    MonitorChooser chooser(258, lines);
    EXPECT_EQ(IdOf(map.GetMonitor(2)), 257);
    EXPECT_TRUE(chooser.found());
  }
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Cancel", "M256", "M257", "M257"}));
  {
    MonitorChooser chooser(-1, lines);
    EXPECT_EQ(map.GetMonitor(2), nullptr) << "the cancel line chooses none";
    EXPECT_TRUE(chooser.found());
  }
  // A time-out without a choice gives none; a cancel text switched off shows no line.
  admin.m_bChoiceCancelTextOn = 0;
  admin.m_nChoiceTimeout = 1;
  admin.m_bChoiceTimeoutOn = 1;
  map.Init(admin);
  EXPECT_EQ(map.GetMonitor(2), nullptr);
}

TEST(MonitorRTMap, VirtualScreensNamingIndexesEndAtTheFirstMonitor) {
  CMonitorAdmin admin;
  admin.m_aMonitors = {Monitor(256, -1, CRect(0, 0, 800, 600)), Monitor(257, -1, CRect(800, 0, 1600, 600))};
  // Each names the other's index instead of a monitor identifier.
  admin.m_aVirtualScreens = {Screen(0, 1), Screen(1, 0)};
  CMonitorRTMap map;
  map.Init(admin);
  EXPECT_EQ(IdOf(map.GetMonitor(0)), 256);
  EXPECT_EQ(IdOf(map.GetMonitor(1)), 256);

  // Without virtual screens an index means the first monitor; without monitors there is none.
  admin.m_aVirtualScreens.clear();
  map.Init(admin);
  EXPECT_EQ(IdOf(map.GetMonitor(0)), 256);
  map.Init(CMonitorAdmin());
  EXPECT_EQ(map.GetMonitor(0), nullptr);
  EXPECT_EQ(map.GetMonitor(256), nullptr);
}

TEST(MonitorRTMap, SetVirtualScreenMonitorTakesOnlyKnownIndexesAndMonitors) {
  const auto value = [](int nIndex, int nMonitor) {
    return static_cast<DWORD>((static_cast<WORD>(nMonitor) << 16) | static_cast<WORD>(nIndex));
  };
  const struct {
    DWORD dwValue;
    SHORT expected0, expected1;
  } cases[] = {
      {value(1, 257), 257, 257},  {value(0, 258), 258, 256},
      {value(1, -1), 257, -1},    {value(3, 256), 257, 256},  // index beyond the virtual screens
      {value(-1, 256), 257, 256},                             // negative index
      {value(0, 300), 257, 256},                              // monitor not in the table
      {value(0, 5), 257, 256},                                // an index is no monitor
  };
  for (const auto& c : cases) {
    CMonitorRTMap map;
    map.Init(ThreeMonitors());
    map.SetVirtualScreenMonitor(c.dwValue);
    EXPECT_EQ(map.GetVirtualScreens()[0].nMonitor, c.expected0) << std::hex << c.dwValue;
    EXPECT_EQ(map.GetVirtualScreens()[1].nMonitor, c.expected1) << std::hex << c.dwValue;
  }
}

TEST(MonitorRT, OffsetAndClampMoveRectanglesIntoTheArea) {
  const CMonitorRT monitor(Monitor(257, -1, CRect(800, 100, 1600, 700)));
  CRect rect(10, 20, 110, 70);
  monitor.OffsetToMonitor(rect);
  EXPECT_EQ(rect, CRect(810, 120, 910, 170));

  const struct {
    CRect in, out;
  } cases[] = {
      {CRect(900, 200, 1000, 300), CRect(900, 200, 1000, 300)},    // inside: unchanged
      {CRect(1550, 650, 1650, 750), CRect(1500, 600, 1600, 700)},  // over right and bottom
      {CRect(700, 50, 800, 150), CRect(800, 100, 900, 200)},       // over left and top
      {CRect(1000, 0, 1900, 900), CRect(800, 100, 1700, 1000)},    // larger: left and top win
  };
  for (const auto& c : cases) {
    CRect r = c.in;
    monitor.ClampRect(r, nullptr);
    EXPECT_EQ(r, c.out);
  }
}

TEST(MonitorRT, ClampKeepsTheRuntimeMenuBarFree) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo({{u"DEFAULT", u"MENU", u"1"}}));
  projekt->ReadSettings(TRUE);
  ASSERT_TRUE(projekt->IsMenuFlag());
  const CMonitorRT monitor(Monitor(256, -1, CRect(0, 0, 800, 600)));
  CRect rect(0, 500, 100, 600);
  monitor.ClampRect(rect, projekt.get());
  EXPECT_EQ(rect, CRect(0, 500 - GetSystemMetrics(SM_CYMENU), 100, 600 - GetSystemMetrics(SM_CYMENU)));
}

}  // namespace
