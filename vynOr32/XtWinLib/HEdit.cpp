#include "vynor/XtWinLib/HEdit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HDate.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HKeyTool.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

constexpr const char16_t* kClassNames[] = {u"HEdit_SS", u"HEdit"};
constexpr UINT_PTR kClockTimer = 1;
// Renumbered edit messages: 0x400 + n stands for 0xB0 + n.
constexpr UINT kRenumberedFirst = 0x400, kRenumberedLast = 0x41D, kRenumberShift = 0x350;

bool IsFocused(const HEditInfo* info) { return (info->flags & kHEditFocused) != 0; }
bool IsString(const HEditInfo* info) { return info->cType == u's'; }
bool HasLimits(WCHAR cls) { return wcschr(u"ncdta", cls) != nullptr; }
bool IsNumber(WCHAR cls) { return cls == u'n' || cls == u'c'; }
bool IsDate(WCHAR cls) { return cls == u'a' || cls == u'd' || cls == u't'; }
int TextLength(const HEditInfo* info) { return static_cast<int>(vyn::WideLength(info->lpText)); }

void SetFlags(HEditInfo* info, WORD bits, bool on) {
  if (on)
    info->flags |= bits;
  else
    info->flags &= static_cast<WORD>(~bits);
}

// Copies at most size − 1 characters and a terminator; answers the count copied.
int CopyText(LPWSTR destination, int size, LPCWSTR source) {
  if (!destination || size <= 0) return 0;
  const int n = std::min(static_cast<int>(vyn::WideLength(source)), size - 1);
  if (n > 0) std::memcpy(destination, source, n * sizeof(WCHAR));
  destination[n] = 0;
  return n;
}

// Resizes a buffer, clearing the added bytes; false when memory is short.
bool Resize(void** block, int* size, int newSize) {
  void* grown = HRealloc(*block, static_cast<UINT>(newSize));
  if (!grown) return false;
  if (newSize > *size) std::memset(static_cast<BYTE*>(grown) + *size, 0, newSize - *size);
  *block = grown;
  *size = newSize;
  return true;
}

// Both buffers of a string edit hold (characters + 1) × 2 bytes; the text stays terminated.
bool ResizeString(HEditInfo* info, int characters) {
  const int bytes = (characters + 1) * static_cast<int>(sizeof(WCHAR));
  void* text = info->lpText;
  if (!Resize(&info->lpData, &info->nDataSize, bytes)) return false;
  if (!Resize(&text, &info->nTextSize, bytes)) return false;
  info->lpText = static_cast<LPWSTR>(text);
  static_cast<LPWSTR>(info->lpData)[characters] = 0;
  info->lpText[characters] = 0;
  return true;
}

// --- Limits ---

double DoubleFromTextData(const HEditInfo* info, LPCWSTR text) {
  BYTE value[64] = {};
  HTextToValue(value, info->cType, info->cSubType, HEditDefaultFormat(info->cType, info->cSubType), text, FALSE);
  double x = 0;
  HValueToDouble(&x, value, info->cType, info->cSubType);
  return x;
}

// Reads a limit from a value of the edit's class; null clears it.
void SetLimit(HEditInfo* info, const void* value, WORD flag, double* limit) {
  if (!value) {
    info->wLimitFlags &= static_cast<WORD>(~flag);
    *limit = 0;
    return;
  }
  HValueToDouble(limit, value, info->cType, info->cSubType);
  info->wLimitFlags |= flag;
  HEClampValue(info);
  HEDisplay(info, IsFocused(info));
}

// --- Creation and buffers ---

void FreeBuffers(HEditInfo* info) {
  HFree(info->lpFmt, "HEFreeInfo,lpFmt (hedit)");
  HFree(info->lpData, "HEFreeInfo,lpData (hedit)");
  HFree(info->lpText, "HEFreeInfo,lpText (hedit)");
  info->lpFmt = nullptr;
  info->lpData = nullptr;
  info->lpText = nullptr;
  info->nDataSize = info->nTextSize = 0;
}

LPWSTR CopyOf(LPCWSTR text, int characters) {
  auto* copy = static_cast<LPWSTR>(HAlloc(static_cast<UINT>((characters + 1) * sizeof(WCHAR)), 0, "copy (hedit)"));
  if (copy && characters > 0) std::memcpy(copy, text, characters * sizeof(WCHAR));
  return copy;
}

// The string edit's buffers: the value is the text itself.
bool MakeStringBuffers(HEditInfo* info, LPCWSTR rest, int restLength) {
  if (!(info->flags & kHEditFixedLength)) info->nMaxLen = info->nTextSize / 2 - 1;
  info->nDataSize = info->nTextSize;
  info->lpData = HAlloc(static_cast<UINT>(info->nDataSize), 0, "HEParseWinText,lpData (hedit)");
  info->lpFmt = CopyOf(u"", 0);
  if (!info->lpData) return false;
  const int n = std::min(restLength, info->nMaxLen);
  std::memcpy(info->lpData, rest, n * sizeof(WCHAR));
  return true;
}

bool MakeTypedBuffers(HEditInfo* info, LPCWSTR rest, int restLength) {
  const int fixed = HTypeSize(info->cType, info->cSubType);
  info->nDataSize = fixed > 0 ? fixed : (restLength + 1) * static_cast<int>(sizeof(WCHAR));
  info->lpData = HAlloc(static_cast<UINT>(info->nDataSize), 0, "HEParseWinText,lpData (hedit)");
  LPCWSTR format = restLength > 0 ? rest : HEditDefaultFormat(info->cType, info->cSubType);
  info->lpFmt = CopyOf(format, static_cast<int>(vyn::WideLength(format)));
  return info->lpData != nullptr;
}

LRESULT Create(HWND window, const CREATESTRUCT* create) {
  auto* info = static_cast<HEditInfo*>(HAlloc(sizeof(HEditInfo), 0, "HECreate,lpE (hedit)"));
  if (!info) return 0;
  info->window = window;
  info->notify = create->hwndParent;
  info->id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(create->hMenu));
  info->style = static_cast<DWORD>(create->style);
  info->cPassword = u'*';
  if (info->style & kHEditFocusColour)
    info->hFocusBrush = static_cast<HBRUSH>(GetStockObject(GetSysColor(COLOR_WINDOW) == 0xFFFFFF ? LTGRAY_BRUSH : WHITE_BRUSH));
  HEParseWinText(info, create->lpszName);
  if (info->cType == u'z') info->style |= kHEditRightEdit;
  if (!info->lpData || !info->lpText) {
    HEFreeInfo(info);
    return 0;
  }
  SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(info));
  if (info->cType == u'k')
    SetTimer(window, kClockTimer, wcschr(info->lpFmt, u'h') ? 1000 : 60000, nullptr);
  SendMessage(window, WM_SETFONT, 0, 0);
  HEDisplay(info, FALSE);
  return 0;
}

void Destroy(HWND window, HEditInfo* info) {
  info->validator = nullptr;
  if (IsFocused(info)) {
    HEParseText(info);
    DestroyCaret();
    HCloseKeyTool();
  }
  if (info->cType == u'k') KillTimer(window, kClockTimer);
  HEFreeInfo(info);
  SetWindowLongPtr(window, 0, 0);
}

// --- Forms and focus ---

void SetFormatRect(HEditInfo* info, const RECT* rect, BOOL redraw) {
  if (rect) {
    info->rcFormat = *rect;
  } else {
    RECT client{};
    GetClientRect(info->window, &client);
    const int top = (client.bottom - client.top - info->nLineHeight) / 2;
    info->rcFormat = RECT{3, top, client.right - 3, top + info->nLineHeight};
  }
  const int average = std::max(1, static_cast<int>(LOWORD(HAvgCharSize(info->font))));
  info->nVisibleChars = std::max(1, static_cast<int>(info->rcFormat.right - info->rcFormat.left) / average);
  if (redraw) HEDisplay(info, IsFocused(info));
}

void SetFocusTo(HEditInfo* info) {
  HOpenKeyTool(info->window, IsString(info) ? 0x4000 : 0x4001);  // numeric keys for typed values
  info->flags |= kHEditFocused;
  HEDisplay(info, TRUE);
  if (!(info->style & kHEditKeepSelection)) {
    if (IsString(info) && HGetOverwrite() && info->nAnchor == info->nCaret)
      HESetSel(info, 0, 0, 0);
    else
      HESetSel(info, 0, -1, 0);
  }
  HECreateCaret(info);
  HNotify(info, EN_SETFOCUS);
}

void KillFocusFrom(HEditInfo* info, HWND next) {
  HCloseKeyTool();
  info->flags &= static_cast<WORD>(~kHEditFocused);
  HEParseText(info);
  HEDisplay(info, FALSE);
  DestroyCaret();
  HWND window = info->window;
  HNotify(info, EN_KILLFOCUS);
  if (!IsWindow(window)) return;
  if (next && info->validator && info->validator(window, info->id, info->lpData)) PostMessage(window, HEM_REFOCUS, 0, 0);
}

// --- Clock ---

void ClockTick(HEditInfo* info) {
  if (IsFocused(info)) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const HDateTime record{static_cast<SHORT>(now.wYear), static_cast<BYTE>(now.wMonth), static_cast<BYTE>(now.wDay),
                         static_cast<BYTE>(now.wHour), static_cast<BYTE>(now.wMinute), static_cast<BYTE>(now.wSecond),
                         0, 0};
  BYTE value[16] = {};
  if (!HDateToTyped(&record, value, info->cSubType)) return;
  LONGLONG stored = 0, current = 0;
  std::memcpy(&stored, info->lpData, std::min<size_t>(sizeof stored, static_cast<size_t>(info->nDataSize)));
  std::memcpy(&current, value, sizeof current);
  // Without seconds shown a value within the current minute stays.
  if (!wcschr(info->lpFmt, u's') && stored / 60 == current / 60 && current - stored >= 0 && current - stored <= 59)
    return;
  if (HTypeDiffers(info->lpData, value, info->cType, info->cSubType)) HEditSetData(info, value);
}

// --- Messages ---

LRESULT SetText(HEditInfo* info, LPCWSTR text) {
  if (!text) return -2;
  if (text[0] == u'%') {
    HEParseWinText(info, text);
    HEDisplay(info, IsFocused(info));
    return 1;
  }
  if (IsString(info)) return HEditSetData(info, text);
  info->flags |= kHEditModified;
  CopyText(info->lpText, info->nTextSize / 2, text);
  HEParseText(info);
  HEDisplay(info, IsFocused(info));
  return 1;
}

LRESULT LimitText(HEditInfo* info, int length) {
  if (!IsString(info)) return -1;
  SetFlags(info, kHEditFixedLength, length >= 0);
  if (length >= 0) info->nMaxLen = length;
  return ResizeString(info, info->nMaxLen) ? 1 : 0;
}

LRESULT GetSel(const HEditInfo* info, WPARAM wParam, LPARAM lParam) {
  const int low = std::min(info->nAnchor, info->nCaret), high = std::max(info->nAnchor, info->nCaret);
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(low);
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(high);
  return low + high * 65536;
}

LRESULT GetSelText(const HEditInfo* info, int size, LPWSTR output) {
  if (!output || size <= 0) return 1;
  const int low = std::min(info->nAnchor, info->nCaret), high = std::max(info->nAnchor, info->nCaret);
  const int n = std::min(high - low, size - 1);
  std::memcpy(output, info->lpText + low, std::max(0, n) * sizeof(WCHAR));
  output[std::max(0, n)] = 0;
  return 1;
}

LRESULT SetFormat(HEditInfo* info, LPCWSTR format, BOOL redraw) {
  if (!format) return -2;
  if (IsString(info)) return 0;
  const int length = static_cast<int>(vyn::WideLength(format));
  LPWSTR copy = CopyOf(format, length);
  if (!copy) return 0;
  HFree(info->lpFmt, "HEM_SETFORMAT,lpFmt (hedit)");
  info->lpFmt = copy;
  // The null text follows the first ";", for the two-section classes the second.
  const WCHAR* separator = wcschr(copy, u';');
  if (separator && (IsNumber(info->cType) || info->cType == u'b')) separator = wcschr(separator + 1, u';');
  if (separator) {
    HFree(info->lpNullText, "HEM_SETFORMAT,lpNullText (hedit)");
    info->lpNullText = CopyOf(separator + 1, static_cast<int>(vyn::WideLength(separator + 1)));
  }
  const int before = separator ? static_cast<int>(separator - copy) : length;
  const int wanted = (before + 1) * static_cast<int>(sizeof(WCHAR));
  if (HTypeSize(info->cType, info->cSubType) <= 0 && wanted > info->nDataSize)
    Resize(&info->lpData, &info->nDataSize, wanted);
  if (redraw) HEDisplay(info, IsFocused(info));
  return 1;
}

LRESULT BindData(HEditInfo* info, BOOL setFromBound, void* bound) {
  info->lpBound = bound;
  if (setFromBound || !bound) return HEditSetData(info, bound);
  return HTypeCopy(bound, info->lpData, info->cType, info->cSubType, info->nDataSize);
}

LRESULT GetLimit(const HEditInfo* info, double limit, void* output) {
  if (!HasLimits(info->cType)) return 0;
  return HDoubleToValue(limit, output, info->cType, info->cSubType);
}

LRESULT Commit(HEditInfo* info, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (wParam) result = HEParseText(info);
  if (!(wParam && !lParam)) HEDisplay(info, IsFocused(info));
  return result;
}

LRESULT EditMessage(HEditInfo* info, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault) {
  switch (message) {
    case HEM_GETDATA:
      if (IsFocused(info)) HEParseText(info);
      if (info->flags & kHEditNull) return 0;
      return HTypeCopy(reinterpret_cast<void*>(lParam), info->lpData, info->cType, info->cSubType,
                       static_cast<int>(wParam));
    case HEM_SETDATA: return HEditSetData(info, reinterpret_cast<const void*>(lParam));
    case HEM_GETRECT:
      if (!lParam) return -2;
      *reinterpret_cast<RECT*>(lParam) = info->rcFormat;
      return 1;
    case HEM_SETRECT: SetFormatRect(info, reinterpret_cast<const RECT*>(lParam), static_cast<BOOL>(wParam)); return 1;
    case HEM_GETLIMITTEXT: return info->nMaxLen;
    case HEM_GETOVERWRITE: return HGetOverwrite();
    case HEM_SETOVERWRITE:
      HSetOverwrite(static_cast<BOOL>(wParam));
      HECreateCaret(info);
      return 1;
    case HEM_GETPASSWORDCHAR: return info->cPassword;
    case HEM_SETPASSWORDCHAR:
      if (!wParam) return -3;
      info->cPassword = static_cast<WCHAR>(wParam);
      return 1;
    case HEM_GETFIRSTVISIBLE: return info->nScrollPos;
    case HEM_SETFIRSTVISIBLE: HEScroll(info, static_cast<int>(wParam) - info->nScrollPos); return 1;
    case HEM_COMMIT: return Commit(info, wParam, lParam);
    case HEM_GETVALIDATOR: return reinterpret_cast<LRESULT>(info->validator);
    case HEM_SETVALIDATOR: info->validator = reinterpret_cast<HEditValidator>(lParam); return 1;
    case HEM_VALIDATE: return info->validator ? info->validator(info->window, info->id, info->lpData) : -1;
    case HEM_GETSELTEXT: return GetSelText(info, static_cast<int>(wParam), reinterpret_cast<LPWSTR>(lParam));
    case HEM_REPLACESEL: HEReplaceSel(info, reinterpret_cast<LPCWSTR>(lParam)); return 1;
    case HEM_GETMAX: return GetLimit(info, info->dMax, reinterpret_cast<void*>(lParam));
    case HEM_SETMAX: SetLimit(info, reinterpret_cast<const void*>(lParam), kHEditHasMax, &info->dMax); return 0;
    case HEM_GETMIN: return GetLimit(info, info->dMin, reinterpret_cast<void*>(lParam));
    case HEM_SETMIN: SetLimit(info, reinterpret_cast<const void*>(lParam), kHEditHasMin, &info->dMin); return 0;
    case HEM_REFOCUS:
      SetFocus(nullptr);
      SetFocus(info->window);
      return 1;
    case HEM_GETBRUSH: return reinterpret_cast<LRESULT>(info->hBrush);
    case HEM_SETBRUSH: return reinterpret_cast<LRESULT>(std::exchange(info->hBrush, reinterpret_cast<HBRUSH>(wParam)));
    case HEM_GETFORMAT: return CopyText(reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam), info->lpFmt);
    case HEM_SETFORMAT: return SetFormat(info, reinterpret_cast<LPCWSTR>(lParam), static_cast<BOOL>(wParam));
    case HEM_GETFOCUSBRUSH: return reinterpret_cast<LRESULT>(info->hFocusBrush);
    case HEM_SETFOCUSBRUSH:
      return reinterpret_cast<LRESULT>(std::exchange(info->hFocusBrush, reinterpret_cast<HBRUSH>(wParam)));
    case HEM_GETTEXTCOLOR: return static_cast<LRESULT>(wParam ? info->crAltText : info->crText);
    case HEM_SETTEXTCOLOR:
      (wParam ? info->crAltText : info->crText) = static_cast<COLORREF>(lParam);
      InvalidateRect(info->window, nullptr, TRUE);
      return 1;
    case HEM_GETTYPE: return info->cType;
    case HEM_GETDATASIZE: return info->nDataSize;
    case HEM_GETSUBTYPE: return info->cSubType;
    case HEM_BINDDATA: return BindData(info, static_cast<BOOL>(wParam), reinterpret_cast<void*>(lParam));
    case HEM_GETFLAGS: return info->flags;
    case HEM_SETFLAGS: SetFlags(info, static_cast<WORD>(wParam), lParam != 0); return 1;
    case HEM_GETTEXTPTR: return reinterpret_cast<LRESULT>(info->lpText);
    case HEM_GETFORMATPTR: return reinterpret_cast<LRESULT>(info->lpFmt);
    default: *useDefault = TRUE; return 0;
  }
}

LRESULT StandardMessage(HEditInfo* info, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault) {
  switch (message) {
    case WM_DESTROY: Destroy(info->window, info); return 0;
    case WM_SIZE: SetFormatRect(info, nullptr, FALSE); return 0;
    case WM_SETFOCUS: SetFocusTo(info); return 0;
    case WM_KILLFOCUS: KillFocusFrom(info, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_SETTEXT: return SetText(info, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: return CopyText(reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam), info->lpText);
    case WM_GETTEXTLENGTH: return TextLength(info);
    case WM_SETCURSOR:
      if (!IsFocused(info) || LOWORD(lParam) == HTHSCROLL || LOWORD(lParam) == HTVSCROLL) break;
      SetCursor(HIBeamCursor());
      return 1;
    case WM_SETFONT:
      info->nLineHeight = HIWORD(HAvgCharSize(reinterpret_cast<HFONT>(wParam)));
      SetFormatRect(info, nullptr, FALSE);
      break;
    case WM_GETDLGCODE: return (info->style & kHEditWantAllKeys) ? 0x0C : 0x89;
    case WM_TIMER:
      if (wParam == kClockTimer && info->cType == u'k') ClockTick(info);
      return 0;
    case WM_CLEAR:
      std::memset(info->lpData, 0, info->nDataSize);
      HEDisplay(info, IsFocused(info));
      HESetSel(info, 0, -1, 0);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      HEDisplay(info, IsFocused(info));
      HESetSel(info, 0, 0, 0);
      return 1;
    case EM_CANUNDO: return 1;
    case EM_GETSEL: return GetSel(info, wParam, lParam);
    case EM_SETSEL:
      if ((info->style & kHEditKeepSelection) && wParam == 0 && lParam == 65534) return 0;
      HESetSel(info, static_cast<int>(wParam), static_cast<int>(lParam), 0);
      return 1;
    case EM_GETRECT: return EditMessage(info, HEM_GETRECT, wParam, lParam, useDefault);
    case EM_SETRECT:
    case EM_SETRECTNP:
      SetFormatRect(info, reinterpret_cast<const RECT*>(lParam), message == EM_SETRECT);
      return 1;
    case EM_GETMODIFY:
      if (IsFocused(info) && (info->flags & kHEditModified) && !(info->flags & kHEditChanged)) HEParseText(info);
      return (info->flags & kHEditChanged) ? 1 : 0;
    case EM_SETMODIFY: {
      LRESULT result = 0;
      HCommonMsg(info, HCM_SETBYUSER, wParam, lParam, &result);
      return result;
    }
    case EM_LIMITTEXT: return LimitText(info, static_cast<int>(wParam));
    default: return EditMessage(info, message, wParam, lParam, useDefault);
  }
  *useDefault = TRUE;
  return 0;
}

}  // namespace

void HEditRegister() {
  for (LPCWSTR name : kClassNames)
    HRegisterClass(0x400B, HEditWndProc, 0, 4, HLibInstance(), nullptr, HArrowCursor(), nullptr, nullptr, name);
}

void HEditUnregister() {
  for (LPCWSTR name : kClassNames) UnregisterClass(name, HLibInstance());
}

LRESULT CALLBACK HEditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, HEditMsgHandler, 0);
}

LRESULT HEditMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault,
                        HCtlHeader* header) {
  if (message == WM_CREATE) return Create(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
  auto* info = static_cast<HEditInfo*>(header);
  if (message >= kRenumberedFirst && message <= kRenumberedLast) {
    message -= kRenumberShift;
    if (message == EM_SETSEL) {
      wParam = static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam)));
      lParam = static_cast<SHORT>(HIWORD(lParam));
    }
  }
  LRESULT result = 0;
  if (HEInputMsg(info, message, wParam, lParam, &result)) return result;
  return StandardMessage(info, message, wParam, lParam, useDefault);
}

BOOL HEParseWinText(HEditInfo* info, LPCWSTR text) {
  if (!info) return FALSE;
  FreeBuffers(info);
  info->wLimitFlags = 0;
  info->dMin = info->dMax = 0;
  info->flags &= static_cast<WORD>(~kHEditFixedLength);
  LPCWSTR rest = HTypeParsePrefix(text ? text : u"", &info->cType, &info->cSubType, nullptr, nullptr);
  if (HasLimits(info->cType) && rest[0] == u'|') {
    const WCHAR* end = wcschr(rest + 1, u'|');
    const int n = end ? static_cast<int>(end - rest - 1) : static_cast<int>(vyn::WideLength(rest + 1));
    std::u16string limits(rest + 1, rest + 1 + n);
    HEParseLimits(info, limits.c_str());
    rest = end ? end + 1 : rest + 1 + n;
  }
  if (IsString(info) && *rest >= u'0' && *rest <= u'9') {
    int length = 0;
    while (*rest >= u'0' && *rest <= u'9') length = std::min(length * 10 + (*rest++ - u'0'), 0x7FFF);
    info->nMaxLen = length;
    info->flags |= kHEditFixedLength;
  }
  const int restLength = static_cast<int>(vyn::WideLength(rest));
  info->nTextSize = (restLength + 32) * static_cast<int>(sizeof(WCHAR));
  if (info->flags & kHEditFixedLength)
    info->nTextSize = std::max(info->nTextSize, (info->nMaxLen + 1) * static_cast<int>(sizeof(WCHAR)));
  info->lpText = static_cast<LPWSTR>(HAlloc(static_cast<UINT>(info->nTextSize), 0, "HEParseWinText,lpText (hedit)"));
  const bool made = IsString(info) ? MakeStringBuffers(info, rest, restLength) : MakeTypedBuffers(info, rest, restLength);
  if (!made || !info->lpText || !info->lpFmt) {
    FreeBuffers(info);
    return FALSE;
  }
  if (info->wLimitFlags) HEClampValue(info);
  info->nAnchor = info->nCaret = info->nScrollPos = 0;
  HEScrollLimit(info);
  return TRUE;
}

void HEParseLimits(HEditInfo* info, LPCWSTR limits) {
  std::u16string parts[2];
  int part = 0;
  for (LPCWSTR p = limits; p && *p && part < 2; ++p) {
    if (*p == u';')
      ++part;
    else
      parts[part] += *p;
  }
  if (!parts[0].empty()) {
    info->dMin = DoubleFromTextData(info, parts[0].c_str());
    info->wLimitFlags |= kHEditHasMin;
  }
  if (!parts[1].empty()) {
    info->dMax = DoubleFromTextData(info, parts[1].c_str());
    info->wLimitFlags |= kHEditHasMax;
  }
}

LPCWSTR HEditDefaultFormat(WCHAR cls, WCHAR sub) {
  static WCHAR dateTime[kHEffectiveFormatSize * 2 + 2];
  if (IsNumber(cls)) {
    if (wcschr(u"Wbhilsuw", sub)) return u"*0";
    if (sub == u'd' || sub == u'f') return u"*0.0*";
    return u"";
  }
  const HIntl* intl = HGetFormats();
  switch (cls) {
    case u'd': return intl->dateFormat;
    case u't': return intl->timeFormat;
    case u'a': {
      std::u16string both = std::u16string(intl->dateFormat) + u" " + intl->timeFormat;
      CopyText(dateTime, static_cast<int>(std::size(dateTime)), both.c_str());
      return dateTime;
    }
    default: return u"";
  }
}

void HEClampValue(HEditInfo* info) {
  double x = 0;
  if (!info || !HValueToDouble(&x, info->lpData, info->cType, info->cSubType)) return;
  if ((info->wLimitFlags & kHEditHasMin) && x < info->dMin)
    HDoubleToValue(info->dMin, info->lpData, info->cType, info->cSubType);
  else if ((info->wLimitFlags & kHEditHasMax) && x > info->dMax)
    HDoubleToValue(info->dMax, info->lpData, info->cType, info->cSubType);
}

void HEDisplay(HEditInfo* info, BOOL editForm) {
  if (!info || !info->lpText) return;
  info->flags &= static_cast<WORD>(~(kHEditDisplayForm | kHEditRightNow | kHEditCentredNow));
  if (editForm) {
    if (info->style & kHEditRightEdit) info->flags |= kHEditRightNow;
  } else {
    info->flags |= kHEditDisplayForm;
    if (info->style & kHEditRight) info->flags |= kHEditRightNow;
    if (info->style & kHEditCentre) info->flags |= kHEditCentredNow;
  }
  info->lpText[0] = 0;
  if (!editForm && (info->flags & kHEditNull)) {
    CopyText(info->lpText, info->nTextSize / 2, info->lpNullText ? info->lpNullText : u"");
  } else {
    if (info->lpBound) HTypeCopy(info->lpData, info->lpBound, info->cType, info->cSubType, info->nDataSize);
    int negative = 0;
    HValueToText(info->lpData, info->cType, info->cSubType, info->lpFmt, info->lpText, info->nTextSize / 2, &negative,
                 editForm);
    SetFlags(info, kHEditAltColour, negative != 0);
  }
  HEScrollLimit(info);
  InvalidateRect(info->window, nullptr, TRUE);
}

int HEParseText(HEditInfo* info) {
  if (!info || !(info->flags & kHEditModified)) return 0;
  const std::vector<BYTE> old(static_cast<BYTE*>(info->lpData), static_cast<BYTE*>(info->lpData) + info->nDataSize);
  const WCHAR cls = info->cType, sub = info->cSubType;
  int result = IsString(info) ? (HTypeCopy(info->lpData, info->lpText, cls, sub, info->nDataSize), 0)
                              : HTextToValue(info->lpData, cls, sub, info->lpFmt, info->lpText, info->validator != nullptr);
  double x = 0;
  if ((IsNumber(cls) || IsDate(cls)) && HValueToDouble(&x, info->lpData, cls, sub)) {
    if ((info->wLimitFlags & kHEditHasMax) && x > info->dMax) {
      if (!HNotify(info, HEN_ABOVEMAX)) HDoubleToValue(info->dMax, info->lpData, cls, sub);
    } else if ((info->wLimitFlags & kHEditHasMin) && x < info->dMin) {
      if (!HNotify(info, HEN_BELOWMIN)) HDoubleToValue(info->dMin, info->lpData, cls, sub);
    }
  }
  if (info->validator) {
    result = info->validator(info->window, info->id, info->lpData);
    if (result) SetFocus(info->window);
  }
  bool vetoed = false;
  if (result && HNotify(info, HEN_INVALID)) {
    vetoed = true;
    result = 0;
    std::memcpy(info->lpData, old.data(), old.size());
  }
  if (!vetoed) {
    if (info->flags & kHEditNull) {
      if (result)
        std::memcpy(info->lpData, old.data(), old.size());
      else
        info->flags |= kHEditChanged;
    } else {
      SetFlags(info, kHEditChanged, HTypeDiffers(info->lpData, old.data(), cls, sub) != 0);
    }
  }
  if (info->lpBound) HTypeCopy(info->lpBound, info->lpData, cls, sub, info->nDataSize);
  if (!result) info->flags &= static_cast<WORD>(~(kHEditModified | kHEditNull));
  return result;
}

int HEditSetData(HEditInfo* info, const void* source) {
  if (!info) return -2;
  std::vector<BYTE> zeroed;
  SetFlags(info, kHEditNull, source == nullptr);
  if (!source) {
    zeroed.assign(static_cast<size_t>(std::max(info->nDataSize, 2)), 0);
    source = zeroed.data();
  }
  if (IsString(info)) {
    const int length = static_cast<int>(vyn::WideLength(static_cast<LPCWSTR>(source)));
    if ((length + 1) * static_cast<int>(sizeof(WCHAR)) > info->nDataSize) {
      if (!ResizeString(info, length + 32)) return -5;
      info->nMaxLen = length + 32;
    }
  }
  HTypeCopy(info->lpData, source, info->cType, info->cSubType, info->nDataSize);
  if (info->validator) info->validator(info->window, info->id, info->lpData);
  if (info->lpBound && info->lpBound != source)
    HTypeCopy(info->lpBound, info->lpData, info->cType, info->cSubType, info->nDataSize);
  const bool focused = IsFocused(info);
  HEDisplay(info, focused);
  HESetSel(info, 0, focused ? -1 : 0, 0);
  info->flags &= static_cast<WORD>(~(kHEditModified | kHEditChanged));
  return 1;
}

void HEFreeInfo(HEditInfo* info) {
  if (!info) return;
  FreeBuffers(info);
  HFree(info->lpNullText, "HEFreeInfo,lpNullText (hedit)");
  HFree(info, "HEFreeInfo,lpE (hedit)");
}
