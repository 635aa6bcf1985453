#include "vynor/XtWinLib/HSpin.h"

#include <algorithm>
#include <string>

#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

constexpr const char16_t* kClassName = u"HSpin";
constexpr int kLongestText = 255;
constexpr DWORD kFirstRepeat = 300;

// The cursors of the grip and of a drag above, within and below the control.
enum SpinCursor { kGripCursor, kAboveCursor, kWithinCursor, kBelowCursor };
HCURSOR g_cursors[4] = {};
int g_spinCount = 0;

// The library's cursors 4401–4404.
void LoadCursors() {
  for (int i = 0; i < 4; ++i) {
    const LPCWSTR name = MAKEINTRESOURCE(4401 + i);
    g_cursors[i] = LoadCursor(HLibResourceModule(name, RT_GROUP_CURSOR), name);
  }
}

void DestroyCursors() {
  for (HCURSOR& cursor : g_cursors) {
    DestroyCursor(cursor);
    cursor = nullptr;
  }
}

bool IsNumber(WCHAR type) { return type == u'n' || type == u'c'; }
bool IsDate(WCHAR type) { return type == u'a' || type == u'd' || type == u't'; }
const double* Minimum(const HEditInfo* info) { return (info->wLimitFlags & kHEditHasMin) ? &info->dMin : nullptr; }
const double* Maximum(const HEditInfo* info) { return (info->wLimitFlags & kHEditHasMax) ? &info->dMax : nullptr; }

// Clamps to the edit's limits and tells the parent when it did.
void ClampAndNotify(HEditInfo* info, double* value) {
  const int clamped = HSpinClamp(value, Minimum(info), Maximum(info));
  if (clamped < 0) HNotify(info, HSN_RAISEDTOMIN);
  if (clamped > 0) HNotify(info, HSN_LOWEREDTOMAX);
}

// The stepped value goes to the bound buffer too, which the edit shows from.
void StoreAndShow(HEditInfo* info) {
  if (info->lpBound) HTypeCopy(info->lpBound, info->lpData, info->cType, info->cSubType, info->nDataSize);
  HEditShow(info, (info->flags & kHEditFocused) != 0);
}

void StepNumber(HSpinInfo* info, BOOL up) {
  if (info->cSubType == u'M') return;
  double value = HNumToDouble(info->lpData, info->cSubType) + (up ? info->dStep : -info->dStep);
  ClampAndNotify(info, &value);
  HDoubleToNum(info->lpData, info->cSubType, value);
  StoreAndShow(info);
}

int FieldOfLetter(WCHAR letter, WCHAR previous) {
  switch (letter) {
    case u'f': return kHSpinFraction;
    case u's': return kHSpinSecond;
    case u'm': return previous == u'h' ? kHSpinMinute : kHSpinMonth;
    case u'h': return kHSpinHour;
    case u'd': return kHSpinDay;
    case u'y': return kHSpinYear;
    case u'a': return kHSpinAmPm;
    default: return -1;
  }
}

int Length(const HEditInfo* info) { return static_cast<int>(vyn::WideLength(info->lpText)); }
int End(const int starts[8], const int lengths[8], int field) { return starts[field] + lengths[field]; }

// The field to step: the first whose bounds equal the selection, else the first inside it.
int FieldToStep(const int starts[8], const int lengths[8], int low, int high, bool* exact) {
  for (int f = kHSpinFraction; f <= kHSpinYear; ++f)
    if (starts[f] >= 0 && starts[f] == low && End(starts, lengths, f) == high) return *exact = true, f;
  *exact = false;
  for (int f = kHSpinFraction; f <= kHSpinYear; ++f)
    if (starts[f] >= 0 && starts[f] >= low && End(starts, lengths, f) <= high) return f;
  return -1;
}

void StepDateTime(HSpinInfo* info, BOOL up) {
  const int low = std::min(info->nAnchor, info->nCaret), high = std::max(info->nAnchor, info->nCaret);
  HDateTime record{};
  if (!HTypedToDate(&record, info->lpData, info->cSubType)) return;
  int starts[8], lengths[8];
  HSpinParseFields(info, starts, lengths);
  const bool whole = low == 0 && high == Length(info);
  if (!whole && starts[kHSpinAmPm] >= 0 && low == starts[kHSpinAmPm] && high == End(starts, lengths, kHSpinAmPm)) {
    record.hour = static_cast<BYTE>((record.hour + 12) % 24);
    HDateToTyped(&record, info->lpData, info->cSubType);
    StoreAndShow(info);
    return;
  }
  bool exact = false;
  const int field = FieldToStep(starts, lengths, low, high, &exact);
  if (field < 0) return;
  if (!whole && !exact) {
    int from = starts[field], to = End(starts, lengths, field);
    for (int f = field + 1; f <= kHSpinYear; ++f)
      if (starts[f] >= 0) from = std::min(from, starts[f]), to = std::max(to, End(starts, lengths, f));
    HESetSel(info, from, to, 0);
  }
  HSpinStepField(&record, field, up, whole || !exact);
  HDateCheck(&record, TRUE, FALSE, TRUE, TRUE);
  if (info->wLimitFlags) {
    double u = 0;
    HDateToTyped(&record, &u, u'u');
    ClampAndNotify(info, &u);
    HTypedToDate(&record, &u, u'u');
  }
  HDateToTyped(&record, info->lpData, info->cSubType);
  StoreAndShow(info);
  if (whole) {
    HESetSel(info, 0, -1, 0);
    return;
  }
  HSpinParseFields(info, starts, lengths);
  if (starts[field] >= 0) HESetSel(info, starts[field], End(starts, lengths, field), 0);
}

// The arrow strip at the window's right edge, window coordinates.
RECT Strip(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  OffsetRect(&r, -r.left, -r.top);
  r.left = r.right - GetSystemMetrics(SM_CXVSCROLL);
  return r;
}

// The rectangle of one part in window coordinates.
RECT PartRect(HWND window, int part, bool split) {
  const RECT strip = Strip(window);
  const int height = strip.bottom - strip.top;
  const int grip = split ? height % 2 + 4 : 0;
  const int arrow = (height - grip) / 2 + 1;
  RECT r = strip;
  if (part == kHSpinUp) {
    r.bottom = r.top + arrow;
  } else if (part == kHSpinGrip) {
    r.top += arrow - 1;
    r.bottom = r.top + grip;
  } else {
    r.top += arrow - 1 + (split ? grip - 1 : 0);
  }
  return r;
}

int HitPart(HSpinInfo* info, POINT screen) {
  RECT window{};
  GetWindowRect(info->window, &window);
  const POINT p{screen.x - window.left, screen.y - window.top};
  const bool split = (info->wSpinFlags & kHSpinSplit) != 0;
  for (int part : {kHSpinUp, kHSpinGrip, kHSpinDown}) {
    if (part == kHSpinGrip && !split) continue;
    const RECT r = PartRect(info->window, part, split);
    if (PtInRect(&r, p)) return part;
  }
  return 0;
}

LRESULT Create(HWND window, LPARAM lParam, BOOL* useDefault) {
  CREATESTRUCT create = *reinterpret_cast<const CREATESTRUCT*>(lParam);
  std::u16string text(create.lpszName ? create.lpszName : u"");
  text.resize(std::min<std::size_t>(text.size(), kLongestText));
  double step = 1.0;
  WCHAR type = 0;
  LPCWSTR rest = HDLParseType(text.c_str(), &type, nullptr, nullptr, nullptr);
  if (type == u'n' || IsDate(type)) {
    if (rest[0] == u'|') {
      const std::u16string limits(rest + 1, rest + 1 + wcscspn(rest + 1, u"|"));
      const std::size_t first = limits.find(u';');
      const std::size_t second = first == std::u16string::npos ? first : limits.find(u';', first + 1);
      if (second != std::u16string::npos && second + 1 < limits.size())
        step = HTextToDouble(limits.substr(second + 1).c_str());
    }
  }
  const bool split = (create.style & kHSpinSplit) != 0;
  create.style &= ~static_cast<LONG>(kHSpinSplit);
  HEditMsgHandler(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create), useDefault, nullptr);
  auto* edit = reinterpret_cast<HEditInfo*>(SendMessage(window, HCM_GETINFO, 0, 0));
  if (!edit) return 0;
  auto* info = static_cast<HSpinInfo*>(HRealloc(edit, sizeof(HSpinInfo)));
  if (!info) return 0;
  info->wButtonState = 0;
  info->wSpinFlags = split ? kHSpinSplit : 0;
  info->dStep = step;
  SendMessage(window, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(info));
  if (g_spinCount++ == 0) LoadCursors();
  return 1;
}

// Steps up or down unless the parent cancels, drawing the arrow pressed when asked.
LRESULT Step(HSpinInfo* info, BOOL up, BOOL draw, BOOL* useDefault) {
  HWND window = info->window;
  HEParseText(info);
  const int part = up ? kHSpinUp : kHSpinDown;
  const BOOL split = (info->wSpinFlags & kHSpinSplit) != 0;
  if (draw) {
    HSpinDrawButtons(window, part, TRUE, split);
    HSpinDrawButtons(window, part, FALSE, split);
  }
  if (!HNotify(info, up ? HSN_BEFOREUP : HSN_BEFOREDOWN) && IsWindow(window)) HSpinStep(info, up);
  *useDefault = TRUE;
  return 0;
}

LRESULT StepSize(HSpinInfo* info, UINT message, LPARAM lParam) {
  if (!IsNumber(info->cType)) return 0;
  if (message == HSPM_GETSTEP) return lParam ? HSpinPutValue(&info->dStep, reinterpret_cast<void*>(lParam), info->cType, info->cSubType) : 0;
  if (!lParam) {
    info->dStep = 1.0;
    return 1;
  }
  HSpinGetValue(&info->dStep, reinterpret_cast<const void*>(lParam), info->cType, info->cSubType);
  return 1;
}

bool SetSpinCursor(HSpinInfo* info, int hit) {
  if (!(info->flags & kHEditFocused)) return false;
  if (hit == kHSpinHitGrip && (info->wSpinFlags & kHSpinSplit)) {
    SetCursor(g_cursors[kGripCursor]);
    return true;
  }
  if (hit == kHSpinHitUp || hit == kHSpinHitDown) {
    SetCursor(HArrowCursor());
    return true;
  }
  return false;
}

void ButtonDown(HSpinInfo* info, int hit) {
  info->wButtonState = static_cast<WORD>(hit - kHSpinHitUp + 1);
  if (GetFocus() != info->window) SetFocus(info->window);
  SetCapture(info->window);
  HSpinDrawButtons(info->window, info->wButtonState, TRUE, (info->wSpinFlags & kHSpinSplit) != 0);
  if (info->wButtonState != kHSpinGrip) HSpinAutoRepeat(info);
}

void ButtonUp(HSpinInfo* info) {
  if (GetCapture() == info->window) ReleaseCapture();
  if (info->wButtonState)
    HSpinDrawButtons(info->window, info->wButtonState, FALSE, (info->wSpinFlags & kHSpinSplit) != 0);
  info->wButtonState = 0;
}

bool ButtonUpQueued(HWND window) {
  MSG msg;
  return PeekMessage(&msg, window, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) != 0;
}

// Handles other messages for up to `wait` ms; false once the button's release is queued.
bool WaitHeld(HSpinInfo* info, DWORD wait) {
  HWND window = info->window;
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < wait) {
    if (ButtonUpQueued(window)) return false;
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      if (!IsWindow(window)) return false;
    } else {
      Sleep(1);
    }
  }
  return true;
}

// Steps value within low … high, wrapping; true when it wrapped.
template <typename T>
bool Wrap(T& value, int low, int high, bool up) {
  const int v = value;
  if (up) {
    value = static_cast<T>(v >= high ? low : v + 1);
    return v >= high;
  }
  value = static_cast<T>(v <= low ? high : v - 1);
  return v <= low;
}

}  // namespace

int HSpinClamp(double* value, const double* minimum, const double* maximum) {
  if (!value) return 0;
  if (minimum && *value < *minimum) {
    *value = *minimum;
    return -1;
  }
  if (maximum && *value > *maximum) {
    *value = *maximum;
    return 1;
  }
  return 0;
}

int HSpinDaysInMonth(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

void HSpinStepField(HDateTime* r, int field, BOOL up, BOOL carry) {
  if (!r) return;
  bool wrapped = false;
  switch (field) {
    case kHSpinFraction: wrapped = Wrap(r->milliseconds, 0, 999, up); break;
    case kHSpinSecond: wrapped = Wrap(r->second, 0, 59, up); break;
    case kHSpinMinute: wrapped = Wrap(r->minute, 0, 59, up); break;
    case kHSpinHour: wrapped = Wrap(r->hour, 0, 23, up); break;
    case kHSpinDay: {
      const int last = HSpinDaysInMonth(r->month, r->year);
      if (up) {
        wrapped = r->day >= last;
        r->day = static_cast<BYTE>(wrapped ? 1 : r->day + 1);
      } else if (r->day <= 1) {
        wrapped = true;
        // Going down over the first, the day becomes the last one of the month it lands in.
        const int month = carry ? (r->month == 1 ? 12 : r->month - 1) : r->month;
        const int year = carry && r->month == 1 ? r->year - 1 : r->year;
        r->day = static_cast<BYTE>(HSpinDaysInMonth(month, year));
      } else {
        --r->day;
      }
      break;
    }
    case kHSpinMonth: wrapped = Wrap(r->month, 1, 12, up); break;
    case kHSpinYear: r->year = static_cast<SHORT>(r->year + (up ? 1 : -1)); break;
    default: return;
  }
  if (carry && wrapped && field < kHSpinYear) HSpinStepField(r, field + 1, up, carry);
}

ATOM HSpinRegister() {
  WNDCLASS wc{};
  if (!GetClassInfo(HLibInstance(), u"HEdit_SS", &wc)) return 0;
  wc.lpfnWndProc = HSpinWndProc;
  wc.hInstance = HLibInstance();
  wc.lpszClassName = kClassName;
  return RegisterClass(&wc);
}

void HSpinUnregister() { UnregisterClass(kClassName, HLibInstance()); }

LRESULT CALLBACK HSpinWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, HSpinMsgHandler, 0);
}

LRESULT HSpinMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* header) {
  if (message == WM_CREATE) return Create(window, lParam, useDefault);
  auto* info = static_cast<HSpinInfo*>(header);
  auto edit = [&] { return HEditMsgHandler(window, message, wParam, lParam, useDefault, header); };
  switch (message) {
    case WM_DESTROY:
      if (g_spinCount > 0 && --g_spinCount == 0) DestroyCursors();
      return edit();
    case HSPM_STEPUP:
    case HSPM_STEPDOWN: return Step(info, message == HSPM_STEPUP, static_cast<BOOL>(wParam), useDefault);
    case HSPM_GETSTEP:
    case HSPM_SETSTEP: return StepSize(info, message, lParam);
    case HSPM_SETSPLIT:
      info->wSpinFlags = static_cast<WORD>((info->wSpinFlags & ~kHSpinSplit) | ((wParam & 1) ? kHSpinSplit : 0));
      SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
      return edit();
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) {
        SendMessage(window, wParam == VK_UP ? HSPM_STEPUP : HSPM_STEPDOWN, 1, 0);
        return 0;
      }
      return edit();
    case WM_MOUSEMOVE:
      if (!info->wButtonState) return edit();
      HSpinDragCursor(info, lParam);
      return 1;
    case WM_LBUTTONUP: ButtonUp(info); return edit();
    case WM_SETCURSOR: return SetSpinCursor(info, static_cast<SHORT>(LOWORD(lParam))) ? 1 : edit();
    // The arrow strip lies in the non-client area, at the right edge.
    case WM_NCCALCSIZE: {
      const LRESULT result = DefWindowProc(window, message, wParam, lParam);
      auto* r = reinterpret_cast<RECT*>(lParam);
      r->right = std::max(r->left, r->right - GetSystemMetrics(SM_CXVSCROLL));
      return result;
    }
    case WM_NCHITTEST: {
      const int part = HitPart(info, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      return part ? kHSpinHitUp + part - 1 : DefWindowProc(window, message, wParam, lParam);
    }
    case WM_NCLBUTTONDOWN:
      if (wParam >= kHSpinHitUp && wParam <= kHSpinHitDown) {
        ButtonDown(info, static_cast<int>(wParam));
        return 0;
      }
      return edit();
    case WM_NCPAINT:
      DefWindowProc(window, message, wParam, lParam);
      HSpinDrawButtons(window, kHSpinAll, FALSE, (info->wSpinFlags & kHSpinSplit) != 0);
      return 0;
    default: return edit();
  }
}

void HSpinStep(HSpinInfo* info, BOOL up) {
  if (!info) return;
  if (IsNumber(info->cType)) StepNumber(info, up);
  if (IsDate(info->cType)) StepDateTime(info, up);
}

int HSpinPutValue(const void* value, void* buffer, WCHAR type, WCHAR subtype) {
  if (!value || !buffer) return 0;
  if (IsNumber(type)) return HDoubleToValue(*static_cast<const double*>(value), buffer, type, subtype);
  if (IsDate(type)) return HDateToTyped(static_cast<const HDateTime*>(value), buffer, subtype);
  return 0;
}

int HSpinGetValue(void* value, const void* buffer, WCHAR type, WCHAR subtype) {
  if (!value || !buffer) return 0;
  if (IsNumber(type)) return HValueToDouble(static_cast<double*>(value), buffer, type, subtype);
  if (IsDate(type)) return HTypedToDate(static_cast<HDateTime*>(value), buffer, subtype);
  return 0;
}

void HSpinParseFields(const HEditInfo* info, int starts[8], int lengths[8]) {
  std::fill(starts, starts + 8, -1);
  std::fill(lengths, lengths + 8, 0);
  WCHAR picture[kHEffectiveFormatSize * 2] = {};
  HDateTimePicture(info->lpFmt, info->cType != u't', info->cType != u'd', picture, static_cast<int>(std::size(picture)));
  const std::u16string text(info->lpText ? info->lpText : u"");
  std::size_t at = 0;
  WCHAR previous = 0;
  for (std::size_t p = 0; picture[p] && at < text.size();) {
    const WCHAR letter = picture[p];
    std::size_t run = 1;
    while (picture[p + run] == letter) ++run;
    const int field = FieldOfLetter(letter, previous);
    if (field < 0) {
      at += run;
      p += run;
      continue;
    }
    std::size_t length = field == kHSpinAmPm ? 2 : run;
    // A number shown with one digit more than its letters (a one-letter day of 15).
    if (field != kHSpinAmPm && at + length < text.size() && iswdigit(text[at + length])) ++length;
    if (starts[field] < 0) {
      starts[field] = static_cast<int>(at);
      lengths[field] = static_cast<int>(std::min(length, text.size() - at));
    }
    previous = letter;
    at += length;
    p += run;
  }
}

void HSpinDrawButtons(HWND window, int part, BOOL pressed, BOOL split) {
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  const UINT disabled = IsWindowEnabled(window) ? 0 : DFCS_INACTIVE;
  for (int p : {kHSpinUp, kHSpinGrip, kHSpinDown}) {
    if (part != kHSpinAll && part != p) continue;
    if (p == kHSpinGrip && !split) continue;
    RECT r = PartRect(window, p, split != 0);
    const UINT state = (pressed && part == p) ? DFCS_PUSHED : 0;
    if (p == kHSpinGrip)
      HDraw3DButton(window, dc, &r, 1, state ? kHFacePressed : 0, nullptr, nullptr, nullptr, 0);
    else
      DrawFrameControl(dc, &r, DFC_SCROLL, (p == kHSpinUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | state | disabled);
  }
  ReleaseDC(window, dc);
}

void HSpinDragCursor(HSpinInfo* info, LPARAM position) {
  const int y = static_cast<SHORT>(HIWORD(position));
  RECT client{};
  GetClientRect(info->window, &client);
  if (y < client.top) {
    SetCursor(g_cursors[kAboveCursor]);
    SendMessage(info->window, HSPM_STEPUP, 0, 0);
  } else if (y >= client.bottom) {
    SetCursor(g_cursors[kBelowCursor]);
    SendMessage(info->window, HSPM_STEPDOWN, 0, 0);
  } else {
    SetCursor(g_cursors[kWithinCursor]);
  }
}

void HSpinAutoRepeat(HSpinInfo* info) {
  if (!info) return;
  HWND window = info->window;
  DWORD wait = kFirstRepeat;
  for (bool first = true; IsWindow(window) && info->wButtonState && !ButtonUpQueued(window); first = false) {
    SendMessage(window, info->wButtonState == kHSpinUp ? HSPM_STEPUP : HSPM_STEPDOWN, 1, 0);
    UpdateWindow(window);
    if (!first) wait = wait * 5 / 6;
    if (!WaitHeld(info, wait)) return;
  }
}
