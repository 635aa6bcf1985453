// SysDateTimePick32: a date or time shown in fields of a format picture, edited field by field
// with the keys, the pointer and the arrow buttons at its right (DTS_UPDOWN), or picked from a
// month calendar that drops down from the button at its right.
#include <algorithm>
#include <string>
#include <vector>

#include "CommonControls.h"
#include "Control.h"
#include "platform/kernel_locale.h"
#include "platform/kernel_time.h"
#include "platform/ui_input.h"

namespace vyn {
namespace {

// Shows a date or time as a row of tokens cut from a format picture and lets the user change one
// field at a time. ParsePicture builds the tokens, Paint draws them and records where each landed,
// and OnClick uses those positions to find the field pressed. Keys and arrow buttons go through
// StepField or TypeDigit, a day picked in the drop-down calendar through TakeDate, and these end
// in Commit, which corrects the time, stores it and tells the parent. While m_calendar is set,
// WindowProc sends key and button presses to the calendar handlers instead of the fields.
constexpr int kCheckBox = 13;  // the check box of DTS_SHOWNONE
constexpr int kGap = 3;

// Hour12 and Hour24 differ in how typed digits are read, but StepField moves both over the same 0
// to 23 hours.
enum class Field { Literal, Day, DayName, Month, Year, Hour12, Hour24, Minute, Second, AmPm };

// One piece of the picture. The positions are 0 until the first Paint after parsing, so a press
// before that matches no field.
struct Token {
  Field field = Field::Literal;
  std::u16string picture;  // the format code ("dd", "MMM"…) or the literal text
  int left = 0;            // where it was drawn last, in client coordinates
  int right = 0;
};

// The day name is drawn but never selected: it follows from the date and has no number of its own
// to step or type.
bool Editable(Field f) { return f != Field::Literal && f != Field::DayName; }

using cc::DaysInMonth;
using cc::Ticks;

// Splits a format picture into fields and literal runs.
std::vector<Token> ParsePicture(const std::u16string& picture) {
  std::vector<Token> tokens;
  // Joins neighbouring literal characters into one token, whether they were quoted or not: "'at'
  // h" gives the literal "at " and then an Hour12 field.
  auto literal = [&](char16_t c) {
    if (tokens.empty() || tokens.back().field != Field::Literal) tokens.push_back({});
    tokens.back().picture += c;
  };
  for (size_t i = 0; i < picture.size();) {
    const char16_t c = picture[i];
    if (c == u'\'') {
      size_t end = picture.find(u'\'', i + 1);
      // A quote left open runs to the end of the picture. The index then becomes size + 1, which
      // still ends the loop.
      if (end == std::u16string::npos) end = picture.size();
      if (end == i + 1 && end < picture.size()) literal(u'\'');  // '' is a quote
      for (size_t k = i + 1; k < end; ++k) literal(picture[k]);
      i = end + 1;
      continue;
    }
    // Repeated letters form one field, so "dd.MM.yyyy" becomes Day, ".", Month, ".", Year.
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    Field field = Field::Literal;
    switch (c) {
      // One or two d's are the day number, which can be edited. Three or more are the day name,
      // which is only shown.
      case u'd': field = run >= 3 ? Field::DayName : Field::Day; break;
      case u'M': field = Field::Month; break;
      case u'y': field = Field::Year; break;
      case u'h': field = Field::Hour12; break;
      case u'H': field = Field::Hour24; break;
      case u'm': field = Field::Minute; break;
      case u's': field = Field::Second; break;
      case u't': field = Field::AmPm; break;
      default: break;
    }
    if (field == Field::Literal) {
      for (size_t k = 0; k < run; ++k) literal(c);
    } else {
      Token t;
      t.field = field;
      // A code is cut to four letters, the longest form used here, so "ddddd" is kept as "dddd".
      t.picture = picture.substr(i, std::min<size_t>(run, field == Field::Year ? 4 : (run >= 4 ? 4 : run)));
      // Three y's are shown as the full year, so that the formatter gets a year code it knows.
      if (field == Field::Year && run == 3) t.picture = u"yyyy";
      tokens.push_back(t);
    }
    i += run;
  }
  return tokens;
}

// The control always holds a full date and time in m_time, whatever fields the picture shows; a
// time-only picker still carries a date. Changes made by the user pass through Commit and are
// reported. DTM_SETSYSTEMTIME writes m_time itself and reports nothing.
class DateTimePicker : public PaintedControl {
 public:
  using PaintedControl::PaintedControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::u16string DefaultPicture() const;
  void SetPicture(LPCTSTR picture);
  std::u16string TextOf(const Token& t) const;
  bool ShowsNone() const { return (Style() & DTS_SHOWNONE) != 0; }
  bool DropsDown() const { return !(Style() & DTS_UPDOWN); }
  // The arrow buttons, or the drop-down button.
  RECT SpinRect() const;
  RECT CheckRect() const;
  // Moves the field by delta steps, wrapping within the field's range.
  void StepField(int delta);
  void TypeDigit(int digit);
  void SelectField(int direction);
  // Takes a changed time: day within its month, the time within the range, and the parent told.
  void Commit(SYSTEMTIME st);
  void NotifyChange();
  void ToggleChecked();
  void OnKey(UINT vk);
  void OnClick(POINT p);
  void Paint() override;
  // The drop-down month calendar: opened under the control with DTN_DROPDOWN, closed with
  // DTN_CLOSEUP, taking its selection or leaving the date as it was.
  void OpenCalendar();
  void CloseCalendar(bool accept);
  void TakeDate(const SYSTEMTIME& day);
  // While the calendar is open the control keeps the focus and the mouse: keys and presses
  // over the calendar go on to it, a press elsewhere closes it.
  void OnCalendarKey(UINT vk, LPARAM lParam);
  void OnCalendarPress(UINT message, WPARAM wParam, POINT p);

  // The local time at construction. Milliseconds are dropped, as no field can show or edit them.
  SYSTEMTIME m_time = [] {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    now.wMilliseconds = 0;
    return now;
  }();
  // Cleared only while the style has DTS_SHOWNONE. While it is false the parent is told GDT_NONE,
  // but m_time keeps the last time.
  bool m_checked = true;
  std::vector<Token> m_tokens;
  // It is -1 when the picture has no editable field; StepField and TypeDigit then do nothing.
  int m_field = -1;        // index of the selected token
  int m_typed = 0;         // digits typed into the selected field so far
  // The number built so far; it counts only while m_typed is above 0.
  int m_typedValue = 0;
  // Says which ends of m_range are in force: GDTR_MIN for the first, GDTR_MAX for the second.
  DWORD m_rangeFlags = 0;
  SYSTEMTIME m_range[2] = {};
  // Set only while the calendar is open. It also keeps OpenCalendar and CloseCalendar from running
  // twice over.
  HWND m_calendar = nullptr;
};

std::u16string DateTimePicker::DefaultPicture() const {
  // DTS_TIMEFORMAT includes the DTS_UPDOWN bit, so the time style is compared as a whole below.
  // Testing for any shared bit would take a short date with arrow buttons for a time.
  const DWORD format = Style() & DTS_SHORTDATECENTURYFORMAT;  // the two format bits and the time bit
  LCTYPE item = LOCALE_SSHORTDATE;
  if ((Style() & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
    item = LOCALE_STIMEFORMAT;
  else if (format == DTS_LONGDATEFORMAT)
    item = LOCALE_SLONGDATE;
  char16_t buffer[80] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, item, buffer, 80);
  std::u16string picture = buffer;
  // Widens a two-digit year when the style asks for the century: "dd.MM.yy" has "yy" at 6 and
  // becomes "dd.MM.yyyy". A picture that already has "yyyy" stays as it is.
  if (format == DTS_SHORTDATECENTURYFORMAT && picture.find(u"yyyy") == std::u16string::npos) {
    const size_t at = picture.find(u"yy");
    if (at != std::u16string::npos) picture.replace(at, 2, u"yyyy");
  }
  return picture;
}

// Null means the locale's picture for the control's style. The first editable field is selected,
// and a half-typed number is forgotten because its field may be gone.
void DateTimePicker::SetPicture(LPCTSTR picture) {
  m_tokens = ParsePicture(picture ? std::u16string(picture) : DefaultPicture());
  m_field = -1;
  for (int i = 0; i < static_cast<int>(m_tokens.size()) && m_field < 0; ++i)
    if (Editable(m_tokens[i].field)) m_field = i;
  m_typed = 0;
  InvalidateRect(Handle(), nullptr, TRUE);
}

std::u16string DateTimePicker::TextOf(const Token& t) const {
  if (t.field == Field::Literal) return t.picture;
  char16_t buffer[64] = {};
  const std::u16string quoted = t.picture;
  // Each token is formatted alone so that Paint can measure and highlight it. Time codes and date
  // codes need different functions, since each reads only its own letters.
  const bool time = t.field == Field::Hour12 || t.field == Field::Hour24 || t.field == Field::Minute ||
                    t.field == Field::Second || t.field == Field::AmPm;
  if (time)
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &m_time, quoted.c_str(), buffer, 64);
  else
    GetDateFormatW(LOCALE_USER_DEFAULT, 0, &m_time, quoted.c_str(), buffer, 64);
  return buffer;
}

RECT DateTimePicker::SpinRect() const {
  RECT r;
  GetClientRect(Handle(), &r);
  // The button is three quarters as wide as the control is high, but at least 12: a height of 24
  // gives 18, a height of 10 gives 12. The outer max keeps it from starting left of a very narrow
  // control.
  r.left = std::max(r.left, r.right - std::max(12, static_cast<int>(r.bottom) * 3 / 4));
  return r;
}

RECT DateTimePicker::CheckRect() const {
  RECT r;
  GetClientRect(Handle(), &r);
  // Centres the box: in a control 23 high it runs from 5 to 18. Paint and OnClick both use this
  // rectangle, so the drawn box and the box that reacts stay the same.
  const int top = (r.bottom - kCheckBox) / 2;
  return RECT{kGap, top, kGap + kCheckBox, top + kCheckBox};
}

void DateTimePicker::Commit(SYSTEMTIME st) {
  // Comes first because a month or year step can leave a day the month lacks: 31 January stepped
  // to month 2 becomes the 28th or 29th.
  st.wDay = static_cast<WORD>(std::min<int>(st.wDay, DaysInMonth(st.wYear, st.wMonth)));
  // Outside the range the whole value is replaced, time of day included. The upper limit is
  // checked last, so it wins if the two limits are crossed.
  if ((m_rangeFlags & GDTR_MIN) && Ticks(st) < Ticks(m_range[0])) st = m_range[0];
  if ((m_rangeFlags & GDTR_MAX) && Ticks(st) > Ticks(m_range[1])) st = m_range[1];
  FILETIME ft{};
  // SystemTimeToFileTime ignores wDayOfWeek, and converting back fills it in for the new date. If
  // the conversion fails, st is stored unchanged.
  if (SystemTimeToFileTime(&st, &ft)) FileTimeToSystemTime(&ft, &st);  // the day of the week
  // Compared before m_time is overwritten. The notice goes out last because NotifyChange reads the
  // new time from m_time, and a step that the range pushes back to the old time sends none.
  const bool changed = Ticks(st) != Ticks(m_time);
  m_time = st;
  InvalidateRect(Handle(), nullptr, TRUE);
  if (changed) NotifyChange();
}

void DateTimePicker::NotifyChange() {
  NMDATETIMECHANGE nm{};
  // The time is sent with GDT_NONE too, so the parent must look at the flag before using it.
  nm.dwFlags = m_checked ? GDT_VALID : GDT_NONE;
  nm.st = m_time;
  Notify(nm.nmhdr, DTN_DATETIMECHANGE);
}

void DateTimePicker::StepField(int delta) {
  // An unchecked picker shows no valid time, so its fields don't move until it is checked again.
  if (m_field < 0 || !m_checked) return;
  SYSTEMTIME st = m_time;
  // Wraps without carrying into the next field: minute 59 goes to 0 and the hour stays. The span
  // is added because % can give a negative result: day 1 stepped by -1 in a month of 31 gives -1,
  // then 30, and so day 31.
  auto wrap = [delta](int value, int low, int high) {
    const int span = high - low + 1;
    return low + (((value - low + delta) % span) + span) % span;
  };
  switch (m_tokens[m_field].field) {
    case Field::Day: st.wDay = static_cast<WORD>(wrap(st.wDay, 1, DaysInMonth(st.wYear, st.wMonth))); break;
    case Field::Month: st.wMonth = static_cast<WORD>(wrap(st.wMonth, 1, 12)); break;
    // The year stops at its ends instead of wrapping; 1601 is the first year a FILETIME can hold.
    case Field::Year: st.wYear = static_cast<WORD>(std::clamp(st.wYear + delta, 1601, 9999)); break;
    case Field::Hour12:
    // Even a 12-hour field steps through the whole day, so going up from 11 in the morning gives
    // 12 noon and the AM/PM field changes with it.
    case Field::Hour24: st.wHour = static_cast<WORD>(wrap(st.wHour, 0, 23)); break;
    case Field::Minute: st.wMinute = static_cast<WORD>(wrap(st.wMinute, 0, 59)); break;
    case Field::Second: st.wSecond = static_cast<WORD>(wrap(st.wSecond, 0, 59)); break;
    // The direction doesn't matter here: 9 becomes 21 and 21 becomes 9.
    case Field::AmPm: st.wHour = static_cast<WORD>((st.wHour + 12) % 24); break;
    default: return;
  }
  // The next digit starts a new number rather than extending one typed before the step.
  m_typed = 0;
  Commit(st);
}

// Digits build the field's number; a field is left for the next once it has all its digits.
void DateTimePicker::TypeDigit(int digit) {
  if (m_field < 0 || !m_checked) return;
  const Field field = m_tokens[m_field].field;
  const int digits = field == Field::Year ? 4 : 2;
  // Appends the digit to the number so far: 1 and then 2 gives 12.
  int value = m_typed > 0 ? m_typedValue * 10 + digit : digit;
  int high = 59;
  switch (field) {
    case Field::Day: high = DaysInMonth(m_time.wYear, m_time.wMonth); break;
    case Field::Month: high = 12; break;
    case Field::Year: high = 9999; break;
    case Field::Hour12: high = 12; break;
    case Field::Hour24: high = 23; break;
    case Field::Minute:
    case Field::Second: break;
    default: return;
  }
  // A digit that would pass the limit starts the number again: in the month, 1 and then 5 would be
  // 15, so the value becomes 5 with one digit typed.
  if (value > high) {
    value = digit;
    m_typed = 0;
  }
  m_typedValue = value;
  ++m_typed;
  SYSTEMTIME st = m_time;
  switch (field) {
    // A 0 isn't stored as a day or month but still counts as typed, so 0 and then 5 enters 5.
    case Field::Day: if (value >= 1) st.wDay = static_cast<WORD>(value); break;
    case Field::Month: if (value >= 1) st.wMonth = static_cast<WORD>(value); break;
    case Field::Year:
      // The year is taken only with its fourth digit. Until then m_time keeps the old year, as a
      // partial number such as 202 is no year the control accepts.
      if (m_typed == digits && value >= 1601) st.wYear = static_cast<WORD>(value);
      break;
    case Field::Hour12:
      // Keeps the half of the day and treats 12 as 0: typing 12 gives hour 0 in the morning and
      // hour 12 in the afternoon.
      if (value >= 1) st.wHour = static_cast<WORD>(value % 12 + (st.wHour >= 12 ? 12 : 0));
      break;
    case Field::Hour24: st.wHour = static_cast<WORD>(value); break;
    case Field::Minute: st.wMinute = static_cast<WORD>(value); break;
    case Field::Second: st.wSecond = static_cast<WORD>(value); break;
    default: break;
  }
  // The field is also done when no further digit could fit: day 4 would become at least 40, while
  // day 3 waits in a month of 31 because 30 and 31 are possible.
  const bool full = m_typed >= digits || value * 10 > high;
  // Commit tells the parent, whose handler may send DTM_SETSYSTEMTIME and so clear m_typed. The
  // count and number are put back afterwards so that the next digit still continues them.
  const int typed = m_typed;
  const int typedValue = m_typedValue;
  Commit(st);
  m_typed = typed;
  m_typedValue = typedValue;
  // On the last field there is nowhere to go, but SelectField still clears m_typed, so further
  // digits start a new number in the same field.
  if (full) SelectField(+1);
}

// Steps over literals and day names and stops at either end without wrapping; if there is no
// further field, the selection stays.
void DateTimePicker::SelectField(int direction) {
  m_typed = 0;
  for (int i = m_field + direction; i >= 0 && i < static_cast<int>(m_tokens.size()); i += direction) {
    if (Editable(m_tokens[i].field)) {
      m_field = i;
      InvalidateRect(Handle(), nullptr, TRUE);
      return;
    }
  }
}

void DateTimePicker::ToggleChecked() {
  // m_time isn't touched, so checking the box again brings back the same date.
  m_checked = !m_checked;
  InvalidateRect(Handle(), nullptr, TRUE);
  NotifyChange();
}

void DateTimePicker::OnKey(UINT vk) {
  if (vk == VK_F4 && DropsDown()) return OpenCalendar();
  switch (vk) {
    case VK_UP: case VK_ADD: StepField(+1); break;
    case VK_DOWN: case VK_SUBTRACT: StepField(-1); break;
    case VK_LEFT: SelectField(-1); break;
    case VK_RIGHT: SelectField(+1); break;
    case VK_SPACE: if (ShowsNone()) ToggleChecked(); break;
    default:
      // Digits are read from key codes, which for the top row equal the characters '0' to '9'; the
      // number pad has codes of its own.
      if (vk >= '0' && vk <= '9') TypeDigit(static_cast<int>(vk - '0'));
      else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) TypeDigit(static_cast<int>(vk - VK_NUMPAD0));
      break;
  }
}

// The check box is tried first, then the button, then the fields, so a field drawn under the
// button can't take its press.
void DateTimePicker::OnClick(POINT p) {
  SetFocus(Handle());
  RECT check = CheckRect();
  if (ShowsNone() && PtInRect(&check, p)) {
    ToggleChecked();
    return;
  }
  RECT spin = SpinRect();
  if (PtInRect(&spin, p) && DropsDown()) return OpenCalendar();
  if (PtInRect(&spin, p)) {
    // The upper half steps up and the lower half down, split at the same middle line that Paint
    // uses for the two buttons.
    StepField(p.y < (spin.top + spin.bottom) / 2 ? +1 : -1);
    return;
  }
  for (int i = 0; i < static_cast<int>(m_tokens.size()); ++i) {
    // Uses the positions of the last Paint. The right edge is left out, so two fields that touch
    // never both match.
    if (Editable(m_tokens[i].field) && p.x >= m_tokens[i].left && p.x < m_tokens[i].right) {
      m_field = i;
      m_typed = 0;
      InvalidateRect(Handle(), nullptr, TRUE);
      return;
    }
  }
}

void DateTimePicker::Paint() {
  cc::PaintScope paint(Handle());
  HDC dc = paint.Dc();
  RECT client;
  GetClientRect(Handle(), &client);
  const bool enabled = IsWindowEnabled(Handle()) != 0;
  FillRect(dc, &client, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  // The old font is kept so that it can be put back before both ways out of this method.
  HGDIOBJ old = SelectObject(dc, cc::ControlFont(m_font));
  int x = kGap;
  if (ShowsNone()) {
    RECT box = CheckRect();
    FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    if (m_checked) {
      RECT mark = box;
      InflateRect(&mark, -4, -4);
      cc::FillColor(dc, mark, GetSysColor(COLOR_WINDOWTEXT));
    }
    x = box.right + kGap;
  }
  const bool focused = GetFocus() == Handle();
  // An unchecked picker is greyed like a disabled one, though its check box still works.
  const COLORREF text = GetSysColor(enabled && m_checked ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < static_cast<int>(m_tokens.size()); ++i) {
    Token& t = m_tokens[i];
    const std::u16string shown = TextOf(t);
    SIZE size{};
    GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    // Stored for OnClick; this is the only place where the tokens get their positions.
    t.left = x;
    t.right = x + static_cast<int>(size.cx);
    RECT r{t.left, client.top, t.right, client.bottom};
    // The highlight needs focus and a checked picker, the state in which the keys act on the
    // field.
    const bool selected = focused && i == m_field && m_checked;
    if (selected) cc::FillColor(dc, RECT{r.left, r.top + 2, r.right, r.bottom - 2}, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    DrawText(dc, shown.c_str(), static_cast<int>(shown.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    x = t.right;
  }
  const RECT spin = SpinRect();
  const COLORREF arrow = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  if (DropsDown()) {
    // The button is drawn pressed for as long as the calendar is open, which is why opening and
    // closing both repaint the control.
    cc::DrawButtonFace(dc, spin, m_calendar != nullptr);
    cc::DrawArrow(dc, spin, cc::Arrow::Down, arrow);
    SelectObject(dc, old);
    return;
  }
  RECT up = spin;
  up.bottom = (spin.top + spin.bottom) / 2;
  RECT down = spin;
  down.top = up.bottom;
  for (const RECT& r : {up, down}) cc::DrawButtonFace(dc, r, false);
  cc::DrawArrow(dc, up, cc::Arrow::Up, arrow);
  cc::DrawArrow(dc, down, cc::Arrow::Down, arrow);
  SelectObject(dc, old);
}

void DateTimePicker::OpenCalendar() {
  if (m_calendar || !IsWindowEnabled(Handle())) return;
  // Focus is taken before the calendar exists: keys reach the calendar through this control, and
  // losing the focus closes it.
  if (GetFocus() != Handle()) SetFocus(Handle());
  // Created hidden at a token size, because the size it needs can only be asked of an existing
  // calendar.
  HWND calendar = CreateWindowEx(WS_EX_TOOLWINDOW, MONTHCAL_CLASS, u"", WS_POPUP | WS_BORDER, 0, 0, 10, 10, Handle(),
                                 nullptr, nullptr, nullptr);
  if (!calendar) return;
  // The calendar tells this control, not the dialog, what is picked.
  SetWindowLongPtr(calendar, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(Handle()));
  // Set before measuring, since the space a month needs depends on the font.
  if (m_font) SendMessage(calendar, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  SYSTEMTIME range[2] = {m_range[0], m_range[1]};
  SendMessage(calendar, MCM_SETRANGE, m_rangeFlags, reinterpret_cast<LPARAM>(range));
  SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&m_time));
  RECT need{}, frame{}, client{};
  SendMessage(calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
  GetWindowRect(calendar, &frame);
  GetClientRect(calendar, &client);
  // Adds the border to the size the calendar asked for: with 200 needed, a frame of 10 and a
  // client width of 8, the window becomes 202 wide.
  const int width = need.right + (frame.right - frame.left - client.right);
  const int height = need.bottom + (frame.bottom - frame.top - client.bottom);
  // Under the control, at its left edge (its right with DTS_RIGHTALIGN), above it when there
  // is no room below on the display.
  RECT mine;
  GetWindowRect(Handle(), &mine);
  int x = (Style() & DTS_RIGHTALIGN) ? mine.right - width : mine.left;
  int y = mine.bottom;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Goes above only if it fits there whole. On a display 600 high, a control from 560 to 584 with
  // a calendar 160 high would reach 744, so it opens at 400.
  if (y + height > screenHeight && mine.top - height >= 0) y = mine.top - height;
  // The inner max keeps the upper bound from falling below 0, which std::clamp doesn't allow, when
  // the calendar is wider than the display.
  x = std::clamp(x, 0, std::max(0, screenWidth - width));
  SetWindowPos(calendar, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Set before the notice so that DTM_GETMONTHCAL already answers with the calendar in the
  // parent's DTN_DROPDOWN handler.
  m_calendar = calendar;
  NMHDR nm{};
  Notify(nm, DTN_DROPDOWN);
  // The handler may have closed the calendar, for instance with DTM_CLOSEMONTHCAL; it must then
  // not be shown and the mouse not captured.
  if (!IsWindow(Handle()) || m_calendar != calendar) return;
  SetWindowPos(calendar, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // With the capture, presses outside the calendar arrive here too, which is how they close it.
  SetCapture(Handle());
  InvalidateRect(Handle(), nullptr, FALSE);
}

void DateTimePicker::CloseCalendar(bool accept) {
  HWND calendar = m_calendar;
  if (!calendar) return;
  SYSTEMTIME picked{};
  // The selection is read while the calendar still exists.
  const bool take = accept && SendMessage(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&picked));
  // Cleared before the capture is released: that sends WM_CAPTURECHANGED, whose handler calls this
  // method again and must find nothing to close.
  m_calendar = nullptr;
  if (GetCapture() == Handle()) ReleaseCapture();
  DestroyWindow(calendar);
  InvalidateRect(Handle(), nullptr, FALSE);
  // The new date is reported before DTN_CLOSEUP, so the parent already has it when it hears that
  // the calendar closed.
  if (take) TakeDate(picked);
  if (!IsWindow(Handle())) return;
  NMHDR nm{};
  Notify(nm, DTN_CLOSEUP);
}

void DateTimePicker::TakeDate(const SYSTEMTIME& day) {
  // The day replaces the date; the time of day stays.
  SYSTEMTIME st = m_time;
  st.wYear = day.wYear;
  st.wMonth = day.wMonth;
  st.wDay = day.wDay;
  const bool wasChecked = m_checked;
  const LONGLONG before = Ticks(m_time);
  // Picking a day checks the box, and does so before Commit so that its notice says GDT_VALID.
  m_checked = true;
  Commit(st);
  // Commit stays silent when the same date is picked again, but going from no date to that date is
  // a change the parent must hear of.
  if (!wasChecked && Ticks(m_time) == before) NotifyChange();
}

void DateTimePicker::OnCalendarKey(UINT vk, LPARAM lParam) {
  switch (vk) {
    case VK_ESCAPE: CloseCalendar(false); break;
    case VK_RETURN:
    case VK_F4: CloseCalendar(true); break;
    // The calendar never has the focus itself, so other keys are handed to it with their original
    // lParam.
    default: SendMessage(m_calendar, WM_KEYDOWN, vk, lParam); break;
  }
}

void DateTimePicker::OnCalendarPress(UINT message, WPARAM wParam, POINT p) {
  // Under the capture the point is relative to this control even when the pointer is elsewhere, so
  // it goes through screen coordinates to be compared with the calendar's frame.
  POINT screen = p;
  ClientToScreen(Handle(), &screen);
  RECT area;
  GetWindowRect(m_calendar, &area);
  // The control's own drop-down button counts as outside too, so pressing it closes the open
  // calendar rather than opening it again.
  if (!PtInRect(&area, screen)) {
    CloseCalendar(false);
    return;
  }
  // Other buttons over the calendar are swallowed: they neither close it nor reach it.
  if (message != WM_LBUTTONDOWN) return;
  POINT at = screen;
  ScreenToClient(m_calendar, &at);
  SendMessage(m_calendar, WM_LBUTTONDOWN, wParam, MAKELPARAM(at.x, at.y));
}

LRESULT DateTimePicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case DTM_GETMONTHCAL:
      return reinterpret_cast<LRESULT>(m_calendar);
    case DTM_CLOSEMONTHCAL:
      CloseCalendar(false);
      return 0;
    case WM_NOTIFY: {
      const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
      // A pick made in the calendar closes it and takes the date; notices from other windows or
      // with other codes are ignored.
      if (m_calendar && nm && nm->hwndFrom == m_calendar && nm->code == MCN_SELECT) CloseCalendar(true);
      return 0;
    }
    case WM_SYSKEYDOWN:
      // Alt+Down opens the calendar, Alt+Up closes it with its selection.
      if (wParam == VK_DOWN && DropsDown() && !m_calendar) return OpenCalendar(), 0;
      if (wParam == VK_UP && m_calendar) return CloseCalendar(true), 0;
      return Default(message, wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (m_calendar) OnCalendarPress(message, wParam, cc::PointOf(lParam));
      return 0;
    case WM_CAPTURECHANGED:
      // lParam names the window that gets the capture. If it is another one, outside presses no
      // longer arrive here, so the calendar closes without taking a date.
      if (reinterpret_cast<HWND>(lParam) != Handle()) CloseCalendar(false);
      return 0;
    case WM_KILLFOCUS:
      CloseCalendar(false);
      m_typed = 0;
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      CloseCalendar(false);
      return Default(message, wParam, lParam);
    case WM_CREATE:
      // Done here and not at construction because the default picture depends on the window's
      // style.
      SetPicture(nullptr);
      return 0;
    case DTM_GETSYSTEMTIME: {
      auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!st) return GDT_ERROR;
      if (ShowsNone() && !m_checked) return GDT_NONE;
      *st = m_time;
      return GDT_VALID;
    }
    case DTM_SETSYSTEMTIME: {
      // "No date" can be set only with DTS_SHOWNONE; otherwise the user would have no box to check
      // it again.
      if (static_cast<int>(wParam) == GDT_NONE) {
        if (!ShowsNone()) return FALSE;
        m_checked = false;
        InvalidateRect(Handle(), nullptr, TRUE);
        return TRUE;
      }
      const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
      FILETIME ft{};
      // The conversion is also the check of the date: 30 February fails and leaves the control as
      // it was.
      if (static_cast<int>(wParam) != GDT_VALID || !st || !SystemTimeToFileTime(st, &ft)) return FALSE;
      FileTimeToSystemTime(&ft, &m_time);
      m_checked = true;
      m_typed = 0;
      InvalidateRect(Handle(), nullptr, TRUE);
      return TRUE;
    }
    case DTM_SETRANGE: {
      const auto* range = reinterpret_cast<const SYSTEMTIME*>(lParam);
      // A null pointer is accepted only with no flags, which removes both limits.
      if (!range && wParam) return FALSE;
      m_rangeFlags = static_cast<DWORD>(wParam) & (GDTR_MIN | GDTR_MAX);
      if (m_rangeFlags & GDTR_MIN) m_range[0] = range[0];
      if (m_rangeFlags & GDTR_MAX) m_range[1] = range[1];
      return TRUE;
    }
    case DTM_GETRANGE:
      if (auto* range = reinterpret_cast<SYSTEMTIME*>(lParam)) {
        // A limit that isn't set is returned as all zeros; the flags in the result tell which ones
        // are real.
        range[0] = m_rangeFlags & GDTR_MIN ? m_range[0] : SYSTEMTIME{};
        range[1] = m_rangeFlags & GDTR_MAX ? m_range[1] : SYSTEMTIME{};
      }
      return m_rangeFlags;
    case DTM_SETFORMAT:
      SetPicture(reinterpret_cast<LPCTSTR>(lParam));
      return TRUE;
    case WM_LBUTTONDOWN:
      if (m_calendar) OnCalendarPress(message, wParam, cc::PointOf(lParam));
      else if (IsWindowEnabled(Handle())) OnClick(cc::PointOf(lParam));
      return 0;
    case WM_KEYDOWN:
      if (m_calendar) OnCalendarKey(static_cast<UINT>(wParam), lParam);
      else OnKey(static_cast<UINT>(wParam));
      return 0;
    case WM_GETDLGCODE:
      // While the calendar is open Enter and Escape are its own.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_calendar ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      // A number begun before the focus moved away isn't continued after it returns.
      m_typed = 0;
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      if (!wParam && m_calendar) CloseCalendar(false);  // a disabled picker keeps no calendar open
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    default:
      return PaintedDefault(message, wParam, lParam);
  }
}

// The redraw styles repaint the whole control when its size changes, as the button's width and the
// centred box depend on it.
const SystemClass kDateTimeClass(DATETIMEPICK_CLASS, ControlProc<DateTimePicker>, CS_HREDRAW | CS_VREDRAW);

}  // namespace
}  // namespace vyn
