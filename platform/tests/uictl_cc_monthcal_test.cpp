#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Key;
using uictl_cc_test::Parent;

SYSTEMTIME Date(int year, int month, int day, int hour = 0, int minute = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  return st;
}

int Key3(const SYSTEMTIME& st) { return st.wYear * 10000 + st.wMonth * 100 + st.wDay; }

// Where the calendar shows what: every point of its client area, hit-tested on a fine grid,
// gathered per date (the box of points that hit it) and per other part.
struct CalendarMap {
  std::map<int, RECT> dates;
  std::map<int, UINT> kinds;  // MCHT_CALENDARDATE, …PREV or …NEXT per date
  std::map<UINT, POINT> parts;

  explicit CalendarMap(HWND calendar) {
    RECT client;
    GetClientRect(calendar, &client);
    for (int y = 1; y < client.bottom; y += 3) {
      for (int x = 1; x < client.right; x += 3) {
        MCHITTESTINFO info{};
        info.cbSize = sizeof info;
        info.pt = POINT{x, y};
        const UINT hit = static_cast<UINT>(SendMessage(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        EXPECT_EQ(hit, info.uHit);
        if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE) {
          const int key = Key3(info.st);
          const RECT point{x, y, x + 1, y + 1};
          auto found = dates.find(key);
          if (found == dates.end()) dates[key] = point;
          else UnionRect(&found->second, &found->second, &point);
          kinds[key] = hit;
        } else if (!parts.count(hit)) {
          parts[hit] = POINT{x, y};
        }
      }
    }
  }
  POINT Centre(int key) const {
    const RECT& r = dates.at(key);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

class UiCtlCcMonthCal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480)); }
  void TearDown() override {
    uiwin_test::Drain();
    vyn::CloseDisplay();
  }
};

// The grid shows six weeks from a Sunday around the month; the buttons and the today line
// answer as themselves.
TEST_F(UiCtlCcMonthCal, HitTestingShowsSixWeeksAroundTheMonth) {
  Parent parent;
  HWND calendar = parent.Child(MONTHCAL_CLASS, 0, RECT{10, 10, 300, 260}, 5);
  ASSERT_NE(calendar, nullptr);
  SYSTEMTIME dec15 = Date(2026, 12, 15);
  ASSERT_TRUE(SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&dec15)));
  RECT need{};
  ASSERT_TRUE(SendMessage(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need)));
  SetWindowPos(calendar, nullptr, 0, 0, need.right, need.bottom, SWP_NOMOVE | SWP_NOZORDER);

  const CalendarMap map(calendar);
  ASSERT_EQ(map.dates.size(), 42u);
  // 1 December 2026 is a Tuesday: the grid starts on Sunday 29 November and ends 9 January.
  EXPECT_EQ(map.dates.begin()->first, 20261129);
  EXPECT_EQ(map.dates.rbegin()->first, 20270109);
  EXPECT_EQ(map.kinds.at(20261130), MCHT_CALENDARDATEPREV);
  EXPECT_EQ(map.kinds.at(20261201), MCHT_CALENDARDATE);
  EXPECT_EQ(map.kinds.at(20261231), MCHT_CALENDARDATE);
  EXPECT_EQ(map.kinds.at(20270101), MCHT_CALENDARDATENEXT);
  // Week rows: the 1st is two cells right of the 29th, the 8th right under the 1st.
  EXPECT_EQ(map.dates.at(20261201).top, map.dates.at(20261129).top);
  EXPECT_GT(map.dates.at(20261201).left, map.dates.at(20261130).left);
  EXPECT_EQ(map.dates.at(20261208).left, map.dates.at(20261201).left);
  EXPECT_GT(map.dates.at(20261208).top, map.dates.at(20261201).top);
  for (UINT part : {MCHT_TITLEBTNPREV, MCHT_TITLEBTNNEXT, MCHT_TODAYLINK, MCHT_CALENDARDAY})
    EXPECT_TRUE(map.parts.count(part)) << std::hex << part;

  // The selected day is highlighted on the screen.
  UpdateWindow(parent.hwnd);
  UpdateWindow(calendar);
  const RECT selected = map.dates.at(20261215);
  EXPECT_EQ(uictl_cc_test::ScreenPixel(calendar, selected.left + 1, selected.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(uictl_cc_test::ScreenPixel(calendar, map.dates.at(20261216).left + 1, map.dates.at(20261216).top + 1),
            GetSysColor(COLOR_WINDOW));
  DestroyWindow(calendar);
}

// A click on a day picks it (MCN_SELCHANGE, MCN_SELECT); the buttons move a month with the
// selection; keys move by days, weeks and months; the today line picks today.
TEST_F(UiCtlCcMonthCal, ClicksAndKeysMoveTheSelection) {
  Parent parent;
  std::vector<std::pair<UINT, int>> seen;
  parent.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == MCN_SELECT || h->code == MCN_SELCHANGE)
      seen.emplace_back(h->code, Key3(reinterpret_cast<NMSELCHANGE*>(h)->stSelStart));
    return 0;
  };
  HWND calendar = parent.Child(MONTHCAL_CLASS, 0, RECT{10, 10, 300, 260}, 5);
  SYSTEMTIME dec15 = Date(2026, 12, 15), today = Date(2026, 12, 21);
  SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&dec15));
  SendMessage(calendar, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&today));
  auto selection = [&] {
    SYSTEMTIME st{};
    EXPECT_TRUE(SendMessage(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)));
    return Key3(st);
  };

  const CalendarMap map(calendar);
  const POINT day = map.Centre(20261224);
  uictl_cc_test::Click(calendar, day.x, day.y);
  EXPECT_EQ(selection(), 20261224);
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{{MCN_SELCHANGE, 20261224}, {MCN_SELECT, 20261224}}));

  seen.clear();
  const POINT next = map.parts.at(MCHT_TITLEBTNNEXT);
  uictl_cc_test::Click(calendar, next.x, next.y);
  EXPECT_EQ(selection(), 20270124);
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, int>>{{MCN_SELCHANGE, 20270124}}));

  struct Step {
    BYTE vk;
    int expected;
  };
  SetFocus(calendar);
  for (const Step& s : {Step{VK_RIGHT, 20270125}, Step{VK_UP, 20270118}, Step{VK_PRIOR, 20261218},
                        Step{VK_END, 20261231}, Step{VK_DOWN, 20270107}, Step{VK_HOME, 20270101}}) {
    Key(s.vk);
    EXPECT_EQ(selection(), s.expected) << int(s.vk);
  }

  // The today line: the grid now shows January, where the line lies as before.
  seen.clear();
  const POINT line = map.parts.at(MCHT_TODAYLINK);
  uictl_cc_test::Click(calendar, line.x, line.y);
  EXPECT_EQ(selection(), 20261221);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (std::pair<UINT, int>{MCN_SELECT, 20261221}));

  // A range keeps the selection inside it.
  SYSTEMTIME range[2] = {Date(2026, 12, 10), Date(2026, 12, 22)};
  SendMessage(calendar, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range));
  Key(VK_DOWN);  // the 28th is past the end
  EXPECT_EQ(selection(), 20261221);
  SYSTEMTIME outside = Date(2027, 1, 5);
  EXPECT_FALSE(SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&outside)));

  // The keys stop at the calendar's last day, as the month buttons do.
  SendMessage(calendar, MCM_SETRANGE, 0, 0);
  SYSTEMTIME last = Date(9999, 12, 31);
  ASSERT_TRUE(SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&last)));
  Key(VK_RIGHT);
  Key(VK_DOWN);
  EXPECT_EQ(selection(), 99991231);
  DestroyWindow(calendar);
}

// A picker without DTS_UPDOWN drops a calendar down from its button.
struct DropFixture {
  explicit DropFixture(DWORD style = 0) {
    parent.onNotify = [this](NMHDR* h) -> LRESULT {
      if (h->hwndFrom != picker) return 0;
      codes.push_back(h->code);
      if (h->code == DTN_DROPDOWN) calendarAtDropDown = reinterpret_cast<HWND>(SendMessage(picker, DTM_GETMONTHCAL, 0, 0));
      if (h->code == DTN_DATETIMECHANGE) changes.push_back(reinterpret_cast<NMDATETIMECHANGE*>(h)->st);
      return 0;
    };
    picker = parent.Child(DATETIMEPICK_CLASS, style, RECT{20, 20, 180, 44}, 9);
    DateTime_SetFormat(picker, u"dd.MM.yyyy");
    const SYSTEMTIME start = Date(2026, 12, 15, 10, 30);
    DateTime_SetSystemtime(picker, GDT_VALID, &start);
    uiwin_test::Drain();
  }
  HWND Calendar() const { return reinterpret_cast<HWND>(SendMessage(picker, DTM_GETMONTHCAL, 0, 0)); }
  void ClickButton() const {
    RECT client;
    GetClientRect(picker, &client);
    uictl_cc_test::Click(picker, client.right - 4, client.bottom / 2);
  }
  SYSTEMTIME Time() const {
    SYSTEMTIME st{};
    DateTime_GetSystemtime(picker, &st);
    return st;
  }

  Parent parent{RECT{0, 0, 400, 320}};
  HWND picker = nullptr;
  HWND calendarAtDropDown = nullptr;
  std::vector<UINT> codes;
  std::vector<SYSTEMTIME> changes;
};

TEST_F(UiCtlCcMonthCal, ThePickersButtonDropsACalendarWhoseDayIsTaken) {
  DropFixture f;
  f.ClickButton();
  HWND calendar = f.Calendar();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(f.calendarAtDropDown, calendar);
  EXPECT_TRUE(IsWindowVisible(calendar));
  RECT drop, mine;
  GetWindowRect(calendar, &drop);
  GetWindowRect(f.picker, &mine);
  EXPECT_EQ(drop.top, mine.bottom);
  EXPECT_EQ(drop.left, mine.left);
  SYSTEMTIME shown{};
  SendMessage(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_EQ(Key3(shown), 20261215);

  // The open calendar is on the screen, its title and selected day in their colours.
  uiwin_test::Drain();
  const CalendarMap map(calendar);
  const RECT selected = map.dates.at(20261215);
  EXPECT_EQ(uictl_cc_test::ScreenPixel(calendar, selected.left + 1, selected.top + 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(uictl_cc_test::ScreenPixel(calendar, 2, 2), GetSysColor(COLOR_ACTIVECAPTION));

  // Month navigation inside the drop-down leaves the picker's date alone until a day is picked.
  const POINT next = map.parts.at(MCHT_TITLEBTNNEXT);
  uictl_cc_test::Click(calendar, next.x, next.y);
  EXPECT_EQ(f.Calendar(), calendar);
  EXPECT_EQ(Key3(f.Time()), 20261215);
  const CalendarMap january(calendar);
  const POINT day = january.Centre(20270108);
  uictl_cc_test::Click(calendar, day.x, day.y);
  EXPECT_EQ(f.Calendar(), nullptr);
  EXPECT_FALSE(IsWindow(calendar));
  const SYSTEMTIME now = f.Time();
  EXPECT_EQ(Key3(now), 20270108);
  EXPECT_EQ(now.wHour, 10);  // the time of day stays
  EXPECT_EQ(now.wMinute, 30);
  EXPECT_EQ(f.codes, (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(Key3(f.changes[0]), 20270108);
}

// F4 and Alt+Down open the calendar; the keys move its selection; Enter takes it, Escape and
// a click elsewhere close it with the date unchanged.
TEST_F(UiCtlCcMonthCal, KeysOpenNavigateAndCloseTheCalendar) {
  DropFixture f;
  SetFocus(f.picker);
  Key(VK_F4);
  ASSERT_NE(f.Calendar(), nullptr);
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  SYSTEMTIME shown{};
  SendMessage(f.Calendar(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
  EXPECT_EQ(Key3(shown), 20261217);
  Key(VK_ESCAPE);
  EXPECT_EQ(f.Calendar(), nullptr);
  EXPECT_EQ(Key3(f.Time()), 20261215);
  EXPECT_EQ(f.codes, (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));

  f.codes.clear();
  vyn::InjectKey(VK_MENU, true);
  Key(VK_DOWN);
  vyn::InjectKey(VK_MENU, false);
  uiwin_test::Drain();
  ASSERT_NE(f.Calendar(), nullptr);
  Key(VK_NEXT);
  Key(VK_RETURN);
  EXPECT_EQ(f.Calendar(), nullptr);
  EXPECT_EQ(Key3(f.Time()), 20270115);
  EXPECT_EQ(f.codes, (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));

  f.codes.clear();
  f.ClickButton();
  ASSERT_NE(f.Calendar(), nullptr);
  Key(VK_LEFT);
  uictl_cc_test::Click(f.parent.hwnd, 380, 300);  // far from both
  EXPECT_EQ(f.Calendar(), nullptr);
  EXPECT_EQ(Key3(f.Time()), 20270115);
  EXPECT_EQ(f.codes, (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));

  // Disabling the picker closes its calendar unchanged and lets the mouse go.
  f.codes.clear();
  Key(VK_F4);
  ASSERT_NE(f.Calendar(), nullptr);
  Key(VK_LEFT);
  EnableWindow(f.picker, FALSE);
  EXPECT_EQ(f.Calendar(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Key3(f.Time()), 20270115);
  EXPECT_EQ(f.codes, (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
  EnableWindow(f.picker, TRUE);

  // With DTS_UPDOWN there is no calendar: F4 does nothing and the button steps the field.
  DropFixture spin(DTS_UPDOWN);
  SetFocus(spin.picker);
  Key(VK_F4);
  EXPECT_EQ(spin.Calendar(), nullptr);
  EXPECT_TRUE(spin.codes.empty());
}

}  // namespace
