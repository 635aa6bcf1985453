#include "vynor/XtWinLib/HButt.h"

#include <string>

#include "platform/framework.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"
#include "vynor/XtWinLib/XtWinLibTexts.h"

namespace {

constexpr const char16_t* kClassName = u"HButt";
constexpr int kBevel = 1;
constexpr int kPlaceGap = 5;
constexpr UINT kSoundResourceType = 400;

using PlayFn = BOOL (*)(LPCSTR sound, UINT flags);
PlayFn g_play = nullptr;
constexpr UINT kSndAsync = 0x0001;
constexpr UINT kSndMemory = 0x0004;

int Type(const HButtInfo* info) { return static_cast<int>(info->style & 0x000F); }
bool IsRadio(const HButtInfo* info) { return Type(info) == kHBRadio || Type(info) == kHBRadio2; }
int Step(const HButtInfo* info) { return (info->style & kHBDoubled) ? 2 : 1; }
HButtInfo* InfoOf(HWND window) { return reinterpret_cast<HButtInfo*>(SendMessage(window, HCM_GETINFO, 0, 0)); }
bool IsHButtRadio(HWND window) {
  return IsWindow(window) && (SendMessage(window, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON);
}

void ComputeStateCount(HButtInfo* info) {
  int count = (Type(info) <= kHBDefPush ? 1 : 2) * Step(info);
  if (count < info->picCount) count = info->picCount;
  info->stateCount = static_cast<BYTE>(count);
}

void Redraw(HButtInfo* info) {
  if ((info->style & kHBDirect) && IsWindowVisible(info->window)) {
    ShowWindow(info->window, SW_HIDE);
    ShowWindow(info->window, SW_SHOW);
  } else {
    InvalidateRect(info->window, nullptr, TRUE);
  }
  UpdateWindow(info->window);
}

void SetLook(HButtInfo* info, bool pressed) {
  const bool was = (info->flags & kHBPressedLook) != 0;
  if (pressed)
    info->flags |= kHBPressedLook;
  else
    info->flags &= static_cast<WORD>(~kHBPressedLook);
  if (was != pressed) Redraw(info);
}

bool EnsurePlayer() {
  if (g_play) return true;
  HMODULE winmm = LoadLibrary(u"WinMM.DLL");
  if (winmm) g_play = reinterpret_cast<PlayFn>(reinterpret_cast<void (*)()>(GetProcAddress(winmm, "sndPlaySoundA")));
  return g_play != nullptr;
}

void FreeSound(HButtInfo* info) {
  if ((info->style & kHBAsyncSound) && info->sound && g_play) g_play(nullptr, 0);
  info->sound = nullptr;
  HFree(info->lpSnd, "HBFreeSound,lpSnd (hbwin)");
  info->lpSnd = nullptr;
  info->flags &= static_cast<WORD>(~kHBSoundFile);
}

void PlayPressSound(HButtInfo* info) {
  if (!(info->flags & kHBPressedLook) || !g_play) return;
  const UINT async = (info->style & kHBAsyncSound) ? kSndAsync : 0;
  if (info->sound) {
    HGLOBAL loaded = LoadResource(nullptr, static_cast<HRSRC>(info->sound));
    if (loaded) g_play(static_cast<LPCSTR>(LockResource(loaded)), kSndMemory | async);
  } else if (info->lpSnd) {
    g_play(vyn::Utf16ToAnsi(vyn::WideView(info->lpSnd)).c_str(), async);
  }
}

void SetSound(HButtInfo* info, LPCWSTR name) {
  if (name[0] == u'%' && name[1] == u'a') {
    name += 2;
    info->style |= kHBAsyncSound;
  }
  if (!*name) return;
  if (HRSRC found = FindResource(nullptr, name, MAKEINTRESOURCE(kSoundResourceType))) {
    info->sound = found;
    if (!EnsurePlayer()) FreeSound(info);
    return;
  }
  HBSetSoundFileName(info, name);
}

// --- the dialog group ---

HWND GroupFirst(HWND window) {
  HWND h = window;
  while (!(GetWindowLong(h, GWL_STYLE) & WS_GROUP)) {
    HWND previous = GetWindow(h, GW_HWNDPREV);
    if (!previous) break;
    h = previous;
  }
  return h;
}

template <typename Visit>
void ForGroup(HWND window, Visit visit) {
  HWND first = GroupFirst(window);
  for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h != first && (GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
    visit(h);
  }
}

int GroupPosition(HWND window) {
  int position = 1;
  for (HWND h = window; !(GetWindowLong(h, GWL_STYLE) & WS_GROUP);) {
    HWND previous = GetWindow(h, GW_HWNDPREV);
    if (!previous || !IsHButtRadio(previous)) break;
    ++position;
    h = previous;
  }
  return position;
}

bool IsLastInGroup(HWND window) {
  HWND next = GetWindow(window, GW_HWNDNEXT);
  return !next || (GetWindowLong(next, GWL_STYLE) & WS_GROUP) || !IsHButtRadio(next);
}

WORD RadioValue(HButtInfo* info) {
  return static_cast<WORD>((info->flags & kHBRadioPosition) ? GroupPosition(info->window) : info->id);
}

bool IsChecked(const HButtInfo* info) { return info->state == Step(info); }

void SetState(HButtInfo* info, int index, bool notify) {
  index *= Step(info);
  info->flags &= static_cast<WORD>(~kHBNull);
  const BYTE state = static_cast<BYTE>(info->stateCount ? index % info->stateCount : 0);
  if (state != info->state) info->flags |= kHCtlByUser;
  info->state = state;
  if (info->bound) {
    if (IsRadio(info)) {
      if (IsChecked(info)) {
        const WORD value = RadioValue(info);
        std::memcpy(info->bound, &value, sizeof value);
      }
    } else {
      HValueSetInt(info->valueSub, info->bound, info->state / Step(info));
    }
  }
  Redraw(info);
  if (IsRadio(info)) {
    if ((info->style & kHBAuto) && IsChecked(info)) {
      SetWindowLong(info->window, GWL_STYLE, GetWindowLong(info->window, GWL_STYLE) | WS_TABSTOP);
      ForGroup(info->window, [&](HWND other) {
        if (other == info->window || !IsHButtRadio(other)) return;
        SetWindowLong(other, GWL_STYLE, GetWindowLong(other, GWL_STYLE) & ~WS_TABSTOP);
        SendMessage(other, BM_SETCHECK, 0, 0);
      });
    }
    if (notify && IsChecked(info)) HNotify(info, BN_CLICKED);
    return;
  }
  if (notify && info->state) HNotify(info, BN_CLICKED);
}

void ClickAction(HButtInfo* info, bool notify) {
  if (!(info->style & kHBAuto)) {
    SetLook(info, false);
    if (notify) HNotify(info, BN_CLICKED);
    return;
  }
  // The look goes back first: the notified window may destroy the button.
  SetLook(info, false);
  if (IsRadio(info))
    SetState(info, 1, notify);
  else
    SetState(info, info->state / Step(info) + 1, notify);
}

void Press(HButtInfo* info) {
  SetLook(info, true);
  HUpdateTop(info->window);
  PlayPressSound(info);
}

// --- the text ---

void SetShownText(HButtInfo* info, LPCWSTR text) {
  hstrrepl(&info->text, HStrTranslateChars(text, 0, u'\\', u'^', u'\n', nullptr));
}

CString LibraryString(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// The window text a button gets when its creation text has no position digits.
CString DefaultText(int type, LPCWSTR given) {
  UINT first = 0, second = 0, third = 0;
  switch (type) {
    case kHBPush:
    case kHBDefPush:
    case kHBRadio2: first = IDS_HBUTT_PUSH_PREFIX, second = IDS_HBUTT_PUSH_CAPTION; break;
    case kHBCheck: first = IDS_HBUTT_CHECK_PREFIX, second = IDS_HBUTT_CHECK_CAPTION, third = IDS_HBUTT_CHECK_VALUE; break;
    case kHBRadio: first = IDS_HBUTT_RADIO_PREFIX, second = IDS_HBUTT_RADIO_CAPTION, third = IDS_HBUTT_RADIO_VALUE; break;
    case kHBToggle: first = IDS_HBUTT_RADIO_PREFIX, second = IDS_HBUTT_TOGGLE_CAPTION, third = IDS_HBUTT_TOGGLE_VALUE; break;
    default: return CString();
  }
  CString text = LibraryString(first);
  text += (given && *given) ? CString(given) : LibraryString(second);
  if (third) text += u";" + LibraryString(third);
  return text;
}

// --- drawing ---

RECT PlaceIn(const RECT& area, SIZE size, int position) {
  const int column = position % 3, row = position / 3;
  RECT r{};
  r.left = column == 0 ? area.left : column == 1 ? (area.left + area.right - size.cx) / 2 : area.right - size.cx;
  r.top = row == 0 ? area.top : row == 1 ? (area.top + area.bottom - size.cy) / 2 : area.bottom - size.cy;
  r.right = r.left + size.cx;
  r.bottom = r.top + size.cy;
  IntersectRect(&r, &r, &area);
  return r;
}

bool OwnerDrawn(HButtInfo* info, HDC dc, const RECT& rect) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = info->id;
  item.itemAction = 6;
  item.itemState = (GetFocus() == info->window ? ODS_FOCUS : 0) | ((info->flags & kHBPressedLook) ? ODS_SELECTED : 0);
  item.hwndItem = info->window;
  item.hDC = dc;
  item.rcItem = rect;
  item.itemData = info->state;
  return SendMessage(info->notify, WM_DRAWITEM, info->id, reinterpret_cast<LPARAM>(&item)) != 0;
}

void DrawText(HButtInfo* info, HDC dc, RECT content) {
  HGDIOBJ oldFont = SelectObject(dc, info->font ? static_cast<HGDIOBJ>(info->font) : GetStockObject(SYSTEM_FONT));
  const LPCWSTR text = info->text ? info->text : u"";
  const DWORD extent = HTextExtent(dc, text);
  const int extra = (info->style & kHBEngraved) ? 3 : 2;
  const SIZE size{static_cast<LONG>(LOWORD(extent)) + extra, static_cast<LONG>(HIWORD(extent)) + extra};
  info->textRect = PlaceIn(content, size, info->textPos < 9 ? info->textPos : 4);
  const bool lines = wcschr(text, u'\n') != nullptr;
  const UINT format = ((info->style & kHBLeft) ? DT_LEFT : (info->style & kHBRight) ? DT_RIGHT : DT_CENTER) |
                      (lines ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER) | DT_NOPREFIX;
  SetBkMode(dc, TRANSPARENT);
  if (info->style & kHBEngraved) {
    RECT below = info->textRect;
    OffsetRect(&below, 1, 1);
    SetTextColor(dc, RGB(255, 255, 255));
    ::DrawText(dc, text, -1, &below, format);
  }
  SetTextColor(dc, info->textColour);
  RECT at = info->textRect;
  ::DrawText(dc, text, -1, &at, format);
  SelectObject(dc, oldFont);
  if (!(info->style & kHBNoFocus) && GetFocus() == info->window) {
    RECT focus = info->textRect;
    InflateRect(&focus, 1, 0);
    DrawFocusRect(dc, &focus);
  }
}

void Paint(HButtInfo* info, HDC dc, RECT rect) {
  if ((info->style & kHBOwnerDraw) && OwnerDrawn(info, dc, rect)) return;
  const bool direct = (info->style & kHBDirect) != 0;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  HDC target = dc;
  HBITMAP surface = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  if (!direct) {
    target = CreateCompatibleDC(dc);
    surface = CreateCompatibleBitmap(dc, width, height);
    oldBitmap = SelectObject(target, surface);
  }
  RECT content{0, 0, width, height};
  if (direct) OffsetRect(&content, rect.left, rect.top);
  if (!(info->style & kHBFlat)) {
    UINT flags = kHFaceContent;
    if (Type(info) == kHBDefPush) flags |= kHFaceBlackFrame;
    if (info->style & kHBFrame) flags |= kHFaceFlat;
    if ((info->flags & kHBPressedLook) || (Type(info) >= kHBCheck && info->state)) flags |= kHFacePressed;
    HDrawButtonFace(info->window, target, &content, kBevel, flags, nullptr, nullptr, nullptr, 0);
  } else if (!direct) {
    HBRUSH brush = info->brush;
    if (!brush) brush = HGetCtlBrush(info, 3, target);
    FillRect(target, &content, brush ? brush : static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  DrawText(info, target, content);
  if (!direct) {
    BitBlt(dc, rect.left, rect.top, width, height, target, 0, 0, SRCCOPY);
    SelectObject(target, oldBitmap);
    DeleteObject(surface);
    DeleteDC(target);
  }
}

void PaintWindow(HButtInfo* info, HDC dc) {
  RECT client{};
  GetClientRect(info->window, &client);
  Paint(info, dc, client);
}

// --- messages ---

LRESULT Create(HWND window, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
  auto* info = static_cast<HButtInfo*>(HAlloc(sizeof(HButtInfo), 0, "HBCreate,lpI (hbwin)"));
  if (!info) return -1;
  info->window = window;
  info->notify = cs->hwndParent;
  info->id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(cs->hMenu));
  info->style = static_cast<DWORD>(cs->style);
  info->valueSub = u'w';
  info->textPos = 4;
  info->picPos = 4;
  SendMessage(window, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(info));
  if (info->style & kHBNoFocus) SetWindowLong(window, GWL_STYLE, GetWindowLong(window, GWL_STYLE) & ~WS_TABSTOP);
  const LPCWSTR given = cs->lpszName ? cs->lpszName : u"";
  if (iswdigit(given[0])) {
    HBInit(info, given);
  } else {
    const CString text = DefaultText(Type(info), given);
    if (!text.IsEmpty() && iswdigit(text[0]))
      HBInit(info, text);
    else
      SetShownText(info, given);
  }
  ComputeStateCount(info);
  return 0;
}

void FreeInfo(HWND window, HButtInfo* info) {
  FreeSound(info);
  HFree(info->text, "HBFreeInfo,text (hbwin)");
  HAFree(info->Pics);
  HFree(info, "HBFreeInfo,lpI (hbwin)");
  SendMessage(window, HCM_SETINFO, 0, 0);
}

LRESULT DlgCode(HButtInfo* info) {
  if ((info->style & kHBNoFocus) && !IsRadio(info)) return DLGC_STATIC;
  switch (Type(info)) {
    case kHBPush: return 0x2020;
    case kHBDefPush: return 0x2010;
    case kHBRadio:
    case kHBRadio2: return (info->style & kHBAuto) ? 0x2041 : 0x2040;
    default: return 0x2000;
  }
}

LRESULT KeyDown(HButtInfo* info, WPARAM key) {
  if (key == VK_SPACE && GetCapture() != info->window) {
    info->flags |= kHBKeyPressed;
    SetCapture(info->window);
    Press(info);
  } else if (key == VK_RETURN) {
    SendMessage(info->window, HBM_CLICK, 0, 0);
  } else if (IsRadio(info) && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
    HWND parent = GetParent(info->window);
    HWND next = GetNextDlgGroupItem(parent, info->window, key == VK_LEFT || key == VK_UP);
    if (next && next != info->window) {
      SendMessage(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
      if (IsHButtRadio(next)) SendMessage(next, BM_SETCHECK, 1, 1);
    }
  }
  return 0;
}

LRESULT KeyUp(HButtInfo* info, WPARAM key) {
  if (!(info->flags & kHBKeyPressed)) return 0;
  info->flags &= static_cast<WORD>(~kHBKeyPressed);
  ReleaseCapture();
  if (key == VK_SPACE)
    ClickAction(info, true);
  else
    SetLook(info, false);
  return 0;
}

LRESULT Mouse(HButtInfo* info, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool byKey = (info->flags & kHBKeyPressed) != 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      if (!(info->style & kHBNoFocus)) SetFocus(info->window);
      if (!byKey) {
        SetCapture(info->window);
        Press(info);
      } else {
        SetLook(info, false);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == info->window && (wParam & MK_LBUTTON)) {
        RECT client{};
        GetClientRect(info->window, &client);
        const POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        SetLook(info, (PtInRect(&client, at) != 0) != byKey);
      }
      return 0;
    case WM_LBUTTONUP:
      if (byKey) {
        SetLook(info, true);
        return 0;
      }
      if (GetCapture() == info->window) ReleaseCapture();
      if (info->flags & kHBPressedLook)
        ClickAction(info, true);
      else
        SetLook(info, false);
      return 0;
    default: HNotify(info, BN_DOUBLECLICKED); return 1;
  }
}

LRESULT SetValue(HButtInfo* info, WPARAM wParam, LPARAM lParam) {
  const void* value = reinterpret_cast<const void*>(lParam);
  if (!value) {
    info->flags |= kHBNull;
    Redraw(info);
    return 1;
  }
  int index = 0;
  if (IsRadio(info)) {
    if (wParam & 1)
      info->flags |= kHBRadioPosition;
    else
      info->flags &= static_cast<WORD>(~kHBRadioPosition);
    WORD stored = 0;
    std::memcpy(&stored, value, sizeof stored);
    index = stored == RadioValue(info) ? 1 : 0;
  } else if (HTypeIsValid(u'b', info->valueSub)) {
    index = HValueIsTrue(info->valueSub, value) ? 1 : 0;
  }
  info->state = static_cast<BYTE>(index * Step(info));
  info->flags &= static_cast<WORD>(~(kHBNull | kHCtlByUser));
  Redraw(info);
  return 1;
}

LRESULT GetValue(HButtInfo* info, LPARAM lParam) {
  void* out = reinterpret_cast<void*>(lParam);
  if (!out) return -1;
  if (IsRadio(info)) {
    WORD checked = 0;
    ForGroup(info->window, [&](HWND h) {
      HButtInfo* other = IsHButtRadio(h) ? InfoOf(h) : nullptr;
      if (other && IsChecked(other)) checked = RadioValue(other);
    });
    std::memcpy(out, &checked, sizeof checked);
    return 2;
  }
  if (info->flags & kHBNull) return 0;
  if (!HValueSetInt(info->valueSub, out, info->state / Step(info))) return -1;
  return HTypeSize(u'b', info->valueSub);
}

DWORD PictureField(HButtInfo* info, WPARAM index, int field) {
  auto* picture = static_cast<HButtPicture*>(HAGetPtr(info->Pics, static_cast<DWORD>(index)));
  if (!picture) return 0;
  return field == 1 ? picture->data1 : picture->data2;
}

LRESULT SetPictureCount(HButtInfo* info, WPARAM count) {
  HAFree(info->Pics);
  info->Pics = nullptr;
  info->picCount = 0;
  if (count) {
    info->Pics = HANew(sizeof(HButtPicture), 0, 0, 0);
    for (WPARAM i = 0; i < count && i < 255 && HAAppend(info->Pics, nullptr); ++i) ++info->picCount;
  }
  ComputeStateCount(info);
  if (info->state >= info->stateCount) info->state = static_cast<BYTE>(info->stateCount - 1);
  return info->picCount;
}

LRESULT SetPosition(BYTE* field, WPARAM value) {
  if (value >= 9) return 0;
  *field = static_cast<BYTE>(value);
  return 1;
}

LRESULT ButtonMessage(HButtInfo* info, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault) {
  switch (message) {
    case BM_GETCHECK: return info->state / Step(info);
    case BM_SETCHECK: SetState(info, static_cast<int>(wParam), LOWORD(lParam) != 0); return 0;
    case BM_GETSTATE: return (info->flags & kHBPressedLook) ? 1 : 0;
    case BM_SETSTATE:
      if (wParam) {
        Press(info);
        ClickAction(info, false);
      } else {
        SetLook(info, false);
        HUpdateTop(info->window);
      }
      return 1;
    case BM_CLICK:
    case HBM_CLICK:
      Press(info);
      ClickAction(info, message == HBM_CLICK);
      return 1;
    case BM_SETSTYLE:
      if (info->style & kHBNoFocus) return 0;
      info->style = (info->style & ~0x000Fu) | (static_cast<DWORD>(wParam) & 0x000F);
      if (lParam) Redraw(info);
      return 0;
    case HBM_GETPICPOS: return info->picPos;
    case HBM_GETPICDATA1: return PictureField(info, wParam, 1);
    case HBM_GETPICDATA2: return PictureField(info, wParam, 2);
    case HBM_GETPICCOUNT: return info->picCount;
    case HBM_GETCOLOR: return info->storedColour;
    case HBM_GETTEXTPLACE: return info->textPlace;
    case HBM_GETTEXTPOS: return info->textPos;
    case HBM_GETTYPE: return Type(info);
    case HBM_SETPICPOS: return SetPosition(&info->picPos, wParam);
    case HBM_SETTEXTPLACE: return SetPosition(&info->textPlace, wParam);
    case HBM_SETTEXTPOS: return SetPosition(&info->textPos, wParam);
    case HBM_SETCOLOR: info->storedColour = static_cast<COLORREF>(lParam), Redraw(info); return 1;
    case HBM_GETSOUND:
      if (info->sound) return reinterpret_cast<LRESULT>(info->sound);
      return lParam && wParam ? hstrncpy(reinterpret_cast<LPWSTR>(lParam), info->lpSnd, static_cast<int>(wParam)) : 0;
    case HBM_SETSOUND: {
      if (wParam == 0 && lParam) return HBSetSoundFileName(info, reinterpret_cast<LPCWSTR>(lParam));
      const LRESULT old = reinterpret_cast<LRESULT>(info->sound);
      info->sound = reinterpret_cast<HANDLE>(wParam);
      return old;
    }
    case HBM_GETVALUE: return GetValue(info, lParam);
    case HBM_SETVALUE: return SetValue(info, wParam, lParam);
    case HBM_GETBOUND: return reinterpret_cast<LRESULT>(info->bound);
    case HBM_BIND:
      info->bound = reinterpret_cast<void*>(lParam);
      if (IsRadio(info) && !IsLastInGroup(info->window))
        SendMessage(GetWindow(info->window, GW_HWNDNEXT), HBM_BIND, wParam, lParam);
      return SetValue(info, wParam, lParam);
    case HBM_GETVALUESIZE: return IsRadio(info) ? 2 : HTypeSize(u'b', info->valueSub);
    case HBM_GETSTATECOUNT: return info->stateCount;
    case HBM_ISLASTINGROUP: return IsLastInGroup(info->window) ? 1 : 0;
    case HBM_SETPICCOUNT: return SetPictureCount(info, wParam);
    case HBM_GETBRUSH: return reinterpret_cast<LRESULT>(info->brush);
    case HBM_SETBRUSH: {
      const LRESULT old = reinterpret_cast<LRESULT>(info->brush);
      info->brush = reinterpret_cast<HBRUSH>(wParam);
      return old;
    }
    case HBM_GETTEXTCOLOR: return info->textColour;
    case HBM_SETTEXTCOLOR: info->textColour = static_cast<COLORREF>(lParam), Redraw(info); return 1;
    case 0x433: return 0;
    default: *useDefault = TRUE; return 0;
  }
}

LRESULT Handle(HButtInfo* info, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault) {
  // The renumbered button messages.
  if (message >= 0x400 && message <= 0x404) message -= 0x310;
  switch (message) {
    case WM_SETFOCUS:
      if (!(info->style & kHBNoFocus)) SetLook(info, false), Redraw(info);
      return 0;
    case WM_KILLFOCUS:
      SetLook(info, false);
      info->flags &= static_cast<WORD>(~kHBFocusDrawn);
      Redraw(info);
      return 0;
    case WM_ENABLE: Redraw(info); return 0;
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      if (!text) return 0;
      if (iswdigit(text[0]))
        HBInit(info, text);
      else
        SetShownText(info, text);
      Redraw(info);
      return 1;
    }
    case WM_GETTEXT:
      return lParam && wParam ? hstrncpy(reinterpret_cast<LPWSTR>(lParam), info->text, static_cast<int>(wParam)) : 0;
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(vyn::WideLength(info->text));
    case WM_PAINT:
      if (!wParam) {
        *useDefault = TRUE;
        return 0;
      }
      PaintWindow(info, reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_ERASEBKGND: PaintWindow(info, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_SETFONT: InvalidateRect(info->window, nullptr, TRUE), *useDefault = TRUE; return 0;
    case WM_GETDLGCODE: return DlgCode(info);
    case WM_KEYDOWN: return KeyDown(info, wParam);
    case WM_KEYUP: return KeyUp(info, wParam);
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return Mouse(info, message, wParam, lParam);
    default: return ButtonMessage(info, message, wParam, lParam, useDefault);
  }
}

}  // namespace

ATOM HButtRegister() {
  return HRegisterClass(0x408B, HButtWndProc, 0, 8, HLibInstance(), nullptr, LoadCursor(nullptr, IDC_ARROW),
                        reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(0x40000006)), nullptr, kClassName);
}

void HButtUnregister() { UnregisterClass(kClassName, HLibInstance()); }

LRESULT CALLBACK HButtWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, HButtMsgHandler, 0);
}

LRESULT HButtMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* header) {
  if (message == WM_CREATE) {
    if (Create(window, lParam) != 0) return -1;
    *useDefault = TRUE;
    return 0;
  }
  auto* info = static_cast<HButtInfo*>(header);
  if (message == WM_DESTROY) {
    FreeInfo(window, info);
    *useDefault = TRUE;
    return 0;
  }
  return Handle(info, message, wParam, lParam, useDefault);
}

void HBInit(HButtInfo* info, LPCWSTR text) {
  LPCWSTR p = text;
  BYTE* positions[3] = {&info->textPos, &info->picPos, &info->textPlace};
  for (BYTE* position : positions) {
    if (!iswdigit(*p)) break;
    *position = static_cast<BYTE>(*p++ - u'0');
  }
  if (Type(info) == kHBCheck) {
    info->valueSub = (*p && *p != u';' && HTypeIsValid(u'b', *p)) ? *p : u'w';
  }
  const char16_t* separator = wcschr(p, u';');
  p = separator ? separator + 1 : p + vyn::WideLength(p);
  LPCWSTR rest = p;
  std::u16string parts[3];
  for (std::u16string& part : parts) part = HStrTranslateChars(rest, u';', u'\\', u'^', u'\n', &rest);
  hstrrepl(&info->text, parts[0].c_str());
  FreeSound(info);
  if (!parts[2].empty()) SetSound(info, parts[2].c_str());
  ComputeStateCount(info);
  info->storedColour = RGB(0, 255, 0);
}

int HBSetSoundFileName(HButtInfo* info, LPCWSTR name) {
  FreeSound(info);
  if (!name || !*name) return 0;
  std::u16string file(vyn::WideView(name));
  if (file.find(u'.') == std::u16string::npos) file += u".WAV";
  if (!QV_FileSystem::FileExists(file.c_str())) return 0;
  if (!EnsurePlayer()) return 0;
  info->lpSnd = hstrdup(file.c_str());
  info->flags |= kHBSoundFile;
  return 1;
}

int HCtlDescriptor(int kind, LPWSTR buffer, int size, LPCWSTR text) {
  if (buffer && size > 0) *buffer = 0;
  const CString descriptor = DefaultText(kind, text);
  if (descriptor.IsEmpty()) return 0;
  return buffer ? hstrncpy(buffer, descriptor, size) : descriptor.GetLength();
}

int HBDrawCell(HWND window, HDC dc, const RECT* rect, const void* value) {
  HButtInfo* info = InfoOf(window);
  if (!info || !dc || !rect) return 0;
  const BYTE state = info->state;
  const WORD nullFlag = info->flags & kHBNull;
  if (value) {
    info->state = static_cast<BYTE>((HValueIsTrue(info->valueSub, value) ? 1 : 0) * Step(info));
    info->flags &= static_cast<WORD>(~kHBNull);
  } else {
    info->state = 0;
    info->flags |= kHBNull;
  }
  Paint(info, dc, *rect);
  info->state = state;
  info->flags = static_cast<WORD>((info->flags & ~kHBNull) | nullFlag);
  return 1;
}
