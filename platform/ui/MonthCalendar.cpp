// SysMonthCal32: one month as a grid of six weeks under a title with buttons to the months
// before and after, and a line at the bottom that picks today.
#include <algorithm>
#include <optional>
#include <string>

#include "CommonControls.h"
#include "Control.h"
#include "platform/kernel_locale.h"
#include "platform/kernel_time.h"
#include "platform/ui_input.h"

namespace vyn {
namespace {

constexpr int kMargin = 4;
// Six rows hold any month: at worst 6 leading days and 31 of the month take 37 of the 42 cells.
constexpr int kWeeks = 6;

// Rectangles in client coordinates. Paint and HitTest both work from the same instance, so what is
// drawn and what is clicked stay in step.
struct Geometry {
  RECT title;
  RECT prev;
  RECT next;
  RECT names;  // the row of day names
  RECT days;   // the six weeks
  RECT today;  // the today line (empty with MCS_NOTODAY)
  // Shared by the day names and the days, which keeps their columns aligned.
  int cellWidth;
  int cellHeight;
  RECT bounds;
};

// The trip through a whole day number drops the time of day and fills in the weekday.
SYSTEMTIME DateOnly(const SYSTEMTIME& st) { return cc::FromDayNumber(cc::DayNumber(st)); }

int FirstDayOfWeek() {
  // The locale counts from Monday (0); SYSTEMTIME from Sunday (0).
  char16_t buffer[4] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buffer, 4);
  // The buffer starts zeroed, so a failed call or an unexpected character falls back to 6. That
  // gives (6 + 1) % 7 = 0, Sunday, while a locale answer of 0 gives 1, Monday.
  const int monday = buffer[0] >= u'0' && buffer[0] <= u'6' ? buffer[0] - u'0' : 6;
  return (monday + 1) % 7;
}

class MonthCalendar : public PaintedControl {
 public:
  using PaintedControl::PaintedControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Where the parts lie, measured once per font and style.
  const Geometry& Layout() const;
  Geometry Measure() const;
  // The day in the first cell of the grid.
  LONGLONG FirstCell() const;
  UINT HitTest(POINT pt, SYSTEMTIME* date) const;
  bool InRange(const SYSTEMTIME& day) const;
  // Moves the selection (and the shown month with it); MCN_SELCHANGE when it moved, MCN_SELECT
  // as well when the user picked the day.
  void Select(SYSTEMTIME day, bool picked);
  void ShiftMonths(int delta);
  void OnKey(UINT vk);
  void OnClick(POINT pt);
  void Paint() override;
  // Only drops the cached layout; the next call of Layout measures with the new font.
  void FontChanged() override { m_layout.reset(); }

  // Read once when the control is made; afterwards only MCM_SETTODAY changes it. It must stay
  // declared before the selection, year and month, whose initial values come from it.
  SYSTEMTIME m_today = [] {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DateOnly(now);
  }();
  SYSTEMTIME m_selection = m_today;
  // Year and month follow m_selection: Select and MCM_SETCURSEL set all three together, so the
  // selected day is in the month shown.
  int m_year = m_today.wYear;  // the month shown
  int m_month = m_today.wMonth;
  // The GDTR_MIN and GDTR_MAX bits tell which entries of m_range count; an entry without its bit
  // is ignored.
  DWORD m_rangeFlags = 0;
  SYSTEMTIME m_range[2] = {};
  // Mutable because the const Layout fills it on demand.
  mutable std::optional<Geometry> m_layout;
};

// The reference points into m_layout, so it must not be kept across a font or style change, which
// resets the cache.
const Geometry& MonthCalendar::Layout() const {
  if (!m_layout) m_layout = Measure();
  return *m_layout;
}

Geometry MonthCalendar::Measure() const {
  // A screen DC is enough for measuring, so this works outside painting. The control's font has to
  // be selected before the metrics are read, and the old one put back before the DC is released.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, cc::ControlFont(m_font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SIZE digits{}, name{};
  GetTextExtentPoint32(dc, u"00", 2, &digits);
  GetTextExtentPoint32(dc, u"Wed", 3, &name);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // tm starts zeroed, so a failed metrics call lands on the fallback height of 13.
  const int line = tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 13;
  Geometry g{};
  g.cellWidth = std::max(digits.cx, name.cx) + 8;
  g.cellHeight = line + 4;
  // For a line height of 13 and cells 28 wide: the width is 7 * 28 + 8 = 204, the title is 23
  // high, names run from 25 to 42, days from 43 to 145, the today line to 164, and the bounds end
  // at 168.
  const int width = 7 * g.cellWidth + 2 * kMargin;
  const int titleHeight = line + 10;
  g.title = RECT{0, 0, width, titleHeight};
  const int button = titleHeight - 4;
  g.prev = RECT{kMargin, 2, kMargin + button, 2 + button};
  g.next = RECT{width - kMargin - button, 2, width - kMargin, 2 + button};
  g.names = RECT{kMargin, titleHeight + 2, width - kMargin, titleHeight + 2 + g.cellHeight};
  // The one pixel left free above the days is where Paint draws the line under the names.
  g.days = RECT{kMargin, g.names.bottom + 1, width - kMargin, g.names.bottom + 1 + kWeeks * g.cellHeight};
  // Without a today line the rectangle has no height, so PtInRect can't hit it and the bounds
  // shrink with it.
  const int todayHeight = (Style() & MCS_NOTODAY) ? 0 : line + 6;
  g.today = RECT{kMargin, g.days.bottom, width - kMargin, g.days.bottom + todayHeight};
  g.bounds = RECT{0, 0, width, g.today.bottom + kMargin};
  return g;
}

LONGLONG MonthCalendar::FirstCell() const {
  SYSTEMTIME first{static_cast<WORD>(m_year), static_cast<WORD>(m_month), 0, 1, 0, 0, 0, 0};
  const LONGLONG day = cc::DayNumber(first);
  // The weekday in `first` is just a placeholder 0; the real one comes from converting the day
  // number back.
  const int weekday = cc::FromDayNumber(day).wDayOfWeek;
  // Steps back to the start of the week. A month that begins on Wednesday (3) in a week from
  // Monday (1) gives (3 - 1 + 7) % 7 = 2 leading days; adding 7 keeps the remainder from going
  // negative, as for Sunday: (0 - 1 + 7) % 7 = 6.
  return day - (weekday - FirstDayOfWeek() + 7) % 7;
}

// Writes `date` only when the point is in the six weeks, and accepts null for callers that don't
// need it.
UINT MonthCalendar::HitTest(POINT pt, SYSTEMTIME* date) const {
  const Geometry& g = Layout();
  // The buttons lie inside the title, so they must be tested before it.
  if (PtInRect(&g.prev, pt)) return MCHT_TITLEBTNPREV;
  if (PtInRect(&g.next, pt)) return MCHT_TITLEBTNNEXT;
  if (PtInRect(&g.title, pt)) return MCHT_TITLE;
  if (PtInRect(&g.names, pt)) return MCHT_CALENDARDAY;
  if (PtInRect(&g.days, pt)) {
    const int column = (pt.x - g.days.left) / g.cellWidth, row = (pt.y - g.days.top) / g.cellHeight;
    const SYSTEMTIME day = cc::FromDayNumber(FirstCell() + row * 7 + std::min(column, 6));
    if (date) *date = day;
    // Counting in months makes the comparison hold across a year's end: December 2023 is 24288 and
    // January 2024 is 24289.
    const int shown = m_year * 12 + m_month, at = day.wYear * 12 + day.wMonth;
    return at < shown ? MCHT_CALENDARDATEPREV : at > shown ? MCHT_CALENDARDATENEXT : MCHT_CALENDARDATE;
  }
  if (PtInRect(&g.today, pt)) return MCHT_TODAYLINK;
  return MCHT_NOWHERE;
}

// Both limits are inclusive and compare whole days, so a time of day in the argument makes no
// difference.
bool MonthCalendar::InRange(const SYSTEMTIME& day) const {
  if (day.wYear < 1601 || day.wYear > 9999) return false;  // the years the calendar shows
  const LONGLONG n = cc::DayNumber(day);
  if ((m_rangeFlags & GDTR_MIN) && n < cc::DayNumber(m_range[0])) return false;
  if ((m_rangeFlags & GDTR_MAX) && n > cc::DayNumber(m_range[1])) return false;
  return true;
}

void MonthCalendar::Select(SYSTEMTIME day, bool picked) {
  day = DateOnly(day);
  // A refused day changes nothing: no repaint, no notification, and the month shown stays.
  if (!InRange(day)) return;
  // Has to be worked out before m_selection is overwritten below.
  const bool moved = cc::DayNumber(day) != cc::DayNumber(m_selection);
  m_selection = day;
  m_year = day.wYear;
  m_month = day.wMonth;
  InvalidateRect(Handle(), nullptr, TRUE);
  // The fields are already updated when the parent is told, so a parent that asks for the
  // selection from its handler gets the new day.
  NMSELCHANGE nm{};
  nm.stSelStart = nm.stSelEnd = day;
  if (moved) Notify(nm.nmhdr, MCN_SELCHANGE);
  // The parent may destroy the control while handling MCN_SELCHANGE, so the window is checked
  // again before the second notification.
  if (picked && IsWindow(Handle())) Notify(nm.nmhdr, MCN_SELECT);
}

void MonthCalendar::ShiftMonths(int delta) {
  // Months are counted from zero so that division splits them again: January 2024 minus one is
  // 24287, which is year 2023 with remainder 11, December.
  const int months = m_selection.wYear * 12 + (m_selection.wMonth - 1) + delta;
  SYSTEMTIME day = m_selection;
  day.wYear = static_cast<WORD>(std::clamp(months / 12, 1601, 9999));
  day.wMonth = static_cast<WORD>(months % 12 + 1);
  // Needs the new year and month already set. One month on from January 31 this gives February 28,
  // or 29 in a leap year.
  day.wDay = static_cast<WORD>(std::min<int>(day.wDay, cc::DaysInMonth(day.wYear, day.wMonth)));
  Select(day, false);
}

void MonthCalendar::OnKey(UINT vk) {
  const LONGLONG day = cc::DayNumber(m_selection);
  // GetKeyState sets the high bit while the key is down, which makes the value negative.
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (vk) {
    // Arrows step the day number, so they cross the ends of months and years without special
    // cases; up and down move one row of seven.
    case VK_LEFT: Select(cc::FromDayNumber(day - 1), false); break;
    case VK_RIGHT: Select(cc::FromDayNumber(day + 1), false); break;
    case VK_UP: Select(cc::FromDayNumber(day - 7), false); break;
    case VK_DOWN: Select(cc::FromDayNumber(day + 7), false); break;
    case VK_PRIOR: ShiftMonths(ctrl ? -12 : -1); break;
    case VK_NEXT: ShiftMonths(ctrl ? 12 : 1); break;
    // On the 17th this goes back 16 days to the 1st. End goes back 17 and then forward by the
    // length of the month.
    case VK_HOME: Select(cc::FromDayNumber(day - m_selection.wDay + 1), false); break;
    case VK_END:
      Select(cc::FromDayNumber(day - m_selection.wDay + cc::DaysInMonth(m_selection.wYear, m_selection.wMonth)), false);
      break;
    // The day is the one already selected, so the parent gets MCN_SELECT without MCN_SELCHANGE.
    case VK_RETURN: Select(m_selection, true); break;
    default: break;
  }
}

void MonthCalendar::OnClick(POINT pt) {
  SYSTEMTIME date{};
  switch (const UINT hit = HitTest(pt, &date)) {
    case MCHT_TITLEBTNPREV: ShiftMonths(-1); break;
    case MCHT_TITLEBTNNEXT: ShiftMonths(1); break;
    case MCHT_TODAYLINK: Select(m_today, true); break;
    default:
      // The codes for days of the previous and next month contain the bits of MCHT_CALENDARDATE,
      // so one test takes all three. Picking a grey day therefore also turns to its month.
      if ((hit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE) Select(date, true);
      break;
  }
}

void MonthCalendar::Paint() {
  cc::PaintScope paint(Handle());
  HDC dc = paint.Dc();
  RECT client;
  GetClientRect(Handle(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  const Geometry& g = Layout();
  HGDIOBJ old = SelectObject(dc, cc::ControlFont(m_font));
  SetBkMode(dc, TRANSPARENT);

  // The title: the month and year between the two buttons.
  cc::FillColor(dc, g.title, GetSysColor(COLOR_ACTIVECAPTION));
  for (const RECT& r : {g.prev, g.next}) cc::DrawButtonFace(dc, r, false);
  cc::DrawArrow(dc, g.prev, cc::Arrow::Left, GetSysColor(COLOR_BTNTEXT));
  cc::DrawArrow(dc, g.next, cc::Arrow::Right, GetSysColor(COLOR_BTNTEXT));
  // Day 1 exists in every month, so the formatter gets a real date whatever is shown.
  const SYSTEMTIME shown{static_cast<WORD>(m_year), static_cast<WORD>(m_month), 0, 1, 0, 0, 0, 0};
  char16_t title[64] = {};
  GetDateFormatW(LOCALE_USER_DEFAULT, 0, &shown, u"MMMM yyyy", title, 64);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  RECT titleText = g.title;
  DrawText(dc, title, -1, &titleText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);

  // The day names, from the locale's first day of the week, over a line.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const int first = FirstDayOfWeek();
  for (int c = 0; c < 7; ++c) {
    char16_t name[16] = {};
    // LOCALE_SABBREVDAYNAME1 is Monday while `first` counts from Sunday as 0; adding 6 shifts
    // between them. Sunday in the first column gives (0 + 0 + 6) % 7 = 6, the seventh name.
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVDAYNAME1 + (first + c + 6) % 7, name, 16);
    RECT cell{g.names.left + c * g.cellWidth, g.names.top, g.names.left + (c + 1) * g.cellWidth, g.names.bottom};
    DrawText(dc, name, -1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  cc::FillColor(dc, RECT{g.names.left, g.names.bottom, g.names.right, g.names.bottom + 1}, GetSysColor(COLOR_GRAYTEXT));

  // The six weeks: days of the months around in grey, the selection highlighted, today framed.
  const LONGLONG start = FirstCell(), selected = cc::DayNumber(m_selection), today = cc::DayNumber(m_today);
  // Each cell is painted from back to front: highlight, frame, number. That way a selected today
  // shows both marks, and the number stays on top.
  for (int i = 0; i < 7 * kWeeks; ++i) {
    const SYSTEMTIME day = cc::FromDayNumber(start + i);
    RECT cell{g.days.left + (i % 7) * g.cellWidth, g.days.top + (i / 7) * g.cellHeight, 0, 0};
    cell.right = cell.left + g.cellWidth;
    cell.bottom = cell.top + g.cellHeight;
    const bool inMonth = day.wMonth == m_month && day.wYear == m_year;
    // Days of the month shown that Select would refuse are grey as well.
    COLORREF color = GetSysColor(inMonth && InRange(day) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    if (start + i == selected) {
      cc::FillColor(dc, cell, GetSysColor(COLOR_HIGHLIGHT));
      color = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    if (start + i == today && !(Style() & MCS_NOTODAYCIRCLE)) {
      HBRUSH frame = CreateSolidBrush(RGB(192, 0, 0));
      FrameRect(dc, &cell, frame);
      DeleteObject(frame);
    }
    std::u16string number;
    // Leaves out a leading zero: 7 gives one character, 17 gives two.
    if (day.wDay >= 10) number += static_cast<char16_t>(u'0' + day.wDay / 10);
    number += static_cast<char16_t>(u'0' + day.wDay % 10);
    SetTextColor(dc, color);
    DrawText(dc, number.c_str(), static_cast<int>(number.size()), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }

  if (!(Style() & MCS_NOTODAY)) {
    char16_t date[64] = {};
    // With no flags and no picture string the locale's short date format is used.
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &m_today, nullptr, date, 64);
    const std::u16string line = std::u16string(u"Today: ") + date;
    RECT r = g.today;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawText(dc, line.c_str(), static_cast<int>(line.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The font was only borrowed for drawing; the DC gets its former one back before the paint scope
  // ends.
  SelectObject(dc, old);
}

LRESULT MonthCalendar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case MCM_GETCURSEL: {
      auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!st) return FALSE;
      *st = m_selection;
      return TRUE;
    }
    case MCM_SETCURSEL: {
      const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // Refuses a missing date, one for which Ticks gives zero, and one outside the range. Unlike
      // Select, this path sends no notification, since the change comes from the program.
      if (!st || !cc::Ticks(*st) || !InRange(*st)) return FALSE;
      m_selection = DateOnly(*st);
      m_year = m_selection.wYear;
      m_month = m_selection.wMonth;
      InvalidateRect(Handle(), nullptr, TRUE);
      return TRUE;
    }
    case MCM_GETTODAY: {
      auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!st) return FALSE;
      *st = m_today;
      return TRUE;
    }
    case MCM_SETTODAY: {
      // Null goes back to the system's date.
      SYSTEMTIME now{};
      GetLocalTime(&now);
      const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // A date for which Ticks gives zero leaves the current today in place.
      if (st && !cc::Ticks(*st)) return 0;
      m_today = DateOnly(st ? *st : now);
      InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    }
    case MCM_GETMINREQRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // The answer depends on the font and on MCS_NOTODAY, not on the window's present size.
      if (!r) return FALSE;
      *r = Layout().bounds;
      return TRUE;
    }
    case MCM_HITTEST: {
      auto* info = reinterpret_cast<MCHITTESTINFO*>(lParam);
      if (!info) return MCHT_NOWHERE;
      // Cleared first because HitTest fills the date only for a point on a day; other hits report
      // zeros.
      info->st = SYSTEMTIME{};
      info->uHit = HitTest(info->pt, &info->st);
      return static_cast<LRESULT>(info->uHit);
    }
    case MCM_SETRANGE: {
      const auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // Null is accepted only when no limit is named, which then clears both.
      if (!range && (wParam & (GDTR_MIN | GDTR_MAX))) return FALSE;
      // The flags are replaced as a whole, so setting just a minimum drops an earlier maximum.
      m_rangeFlags = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
      if (m_rangeFlags & GDTR_MIN) m_range[0] = DateOnly(range[0]);
      if (m_rangeFlags & GDTR_MAX) m_range[1] = DateOnly(range[1]);
      InvalidateRect(Handle(), nullptr, TRUE);
      return TRUE;
    }
    case MCM_GETRANGE:
      // The buffer is optional: limits not in force come back zeroed, and the flags are returned
      // either way.
      if (auto* range = reinterpret_cast<SYSTEMTIME*>(lParam)) {
        range[0] = m_rangeFlags & GDTR_MIN ? m_range[0] : SYSTEMTIME{};
        range[1] = m_rangeFlags & GDTR_MAX ? m_range[1] : SYSTEMTIME{};
      }
      return m_rangeFlags;
    case WM_LBUTTONDOWN:
      // A calendar without WS_CHILD leaves the focus where it is.
      if (GetFocus() != Handle() && (Style() & WS_CHILD)) SetFocus(Handle());
      OnClick(cc::PointOf(lParam));
      return 0;
    case WM_KEYDOWN:
      OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move between its controls, so they reach
      // OnKey.
      return DLGC_WANTARROWS;
    case WM_STYLECHANGED:
      // MCS_NOTODAY changes the height, so the cached layout can't be kept.
      m_layout.reset();
      InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    default:
      return PaintedDefault(message, wParam, lParam);
  }
}

// The two redraw flags repaint the whole window when its width or height changes.
const SystemClass kMonthCalendarClass(MONTHCAL_CLASS, ControlProc<MonthCalendar>, CS_HREDRAW | CS_VREDRAW);

}  // namespace
}  // namespace vyn
