#include "vynor/Energy/Torvbutton.h"

#include <algorithm>

#include "platform/ui.h"
#include "vynor/Bilder/Border3D.h"

namespace {

// State bits of the window data.
enum : WORD {
  kPressed = 0x01,
  kEnabled = 0x02,
  kCaptured = 0x04,
  kFocus = 0x08,
  kKeyBound = 0x10,
  kOwnColours = 0x20,
  kLatched = 0x40,
};

constexpr int kTextMax = 500;

struct ButtonData {
  DWORD dwStyle = 0;
  WORD wState = 0;
  HFONT hFont = nullptr;
  BYTE byKey = 0;
  COLORREF text = 0;
  COLORREF back = 0;
  COLORREF latchedText = 0;
};

UINT g_nColourMessage = 0;
UINT g_nRasterMessage = 0;

ButtonData* DataOf(HWND hWnd) { return reinterpret_cast<ButtonData*>(GetWindowLongPtr(hWnd, 0)); }

void Repaint(HWND hWnd) { InvalidateRect(hWnd, nullptr, TRUE); }

void Notify(HWND hWnd, WORD wCode) {
  if (HWND hParent = GetParent(hWnd))
    SendMessage(hParent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hWnd), wCode), reinterpret_cast<LPARAM>(hWnd));
}

BOOL IsPointInClient(HWND hWnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hWnd, &client);
  const POINT point{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  return PtInRect(&client, point);
}

// The character after the first "&" of the window text, 0 without one.
UINT MnemonicOf(HWND hWnd) {
  WCHAR text[kTextMax + 1] = {};
  GetWindowText(hWnd, text, kTextMax);
  for (int i = 0; text[i] != 0 && text[i + 1] != 0; ++i)
    if (text[i] == u'&') return text[i + 1] & 0xFF;
  return 0;
}

void CancelPress(HWND hWnd, ButtonData& data) {
  if ((data.wState & kCaptured) != 0) {
    data.wState &= ~kCaptured;
    if (GetCapture() == hWnd) ReleaseCapture();
  }
  if ((data.wState & kPressed) == 0) return;
  data.wState &= ~kPressed;
  Repaint(hWnd);
  const DWORD dwBoth = TORVBUTTON_NOTIFY_PRESS | TORVBUTTON_NOTIFY_RELEASE;
  if ((data.wState & kKeyBound) == 0 && (data.dwStyle & dwBoth) == dwBoth) Notify(hWnd, TORVBUTTON_CODE_RELEASE);
}

BOOL IsOperable(const ButtonData& data) { return (data.wState & kEnabled) != 0 && (data.wState & kLatched) == 0; }

void Click(HWND hWnd) {
  SendMessage(hWnd, WM_LBUTTONDOWN, 0, 0);
  SendMessage(hWnd, WM_LBUTTONUP, 0, 0);
}

void Paint(HWND hWnd, const ButtonData& data) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hWnd, &ps);
  const HGDIOBJ hOldFont = data.hFont != nullptr ? SelectObject(hdc, data.hFont) : nullptr;
  const BOOL bOwn = (data.wState & kOwnColours) != 0;
  COLORREF text = bOwn ? data.text : GetSysColor(COLOR_BTNTEXT);
  const COLORREF back = bOwn ? data.back : GetSysColor(COLOR_BTNFACE);
  const BOOL bSunken = (data.wState & (kPressed | kLatched)) != 0;
  const BOOL bFocus = (data.wState & kFocus) != 0;
  RECT client;
  GetClientRect(hWnd, &client);
  Rectangle(hdc, client.left, client.top, client.right, client.bottom);
  if (bFocus) Rectangle(hdc, client.left + 1, client.top + 1, client.right - 1, client.bottom - 1);
  InflateRect(&client, -1, -1);
  WCHAR label[kTextMax + 1] = {};
  const int nLength = GetWindowText(hWnd, label, kTextMax);
  SIZE extent{};
  GetTextExtentPoint32(hdc, label, nLength, &extent);
  RECT textRect{client.left + (client.right - client.left - extent.cx) / 2,
                client.top + (client.bottom - client.top - extent.cy) / 2, 0, 0};
  textRect.right = textRect.left + extent.cx;
  textRect.bottom = textRect.top + extent.cy;
  IntersectRect(&textRect, &textRect, &client);
  if ((data.wState & kEnabled) == 0) {
    text = TORVBUTTON_DISABLED_TEXT;
  } else if ((data.wState & kLatched) != 0) {
    text = data.latchedText;
  }
  const COLORREF oldText = SetTextColor(hdc, text);
  const COLORREF oldBack = SetBkColor(hdc, back);
  ExtTextOut(hdc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
  if (bSunken) {
    const int nDx = std::min(2L, static_cast<long>(client.right - 1 - textRect.right));
    const int nDy = std::min(2L, static_cast<long>(client.bottom - 1 - textRect.bottom));
    OffsetRect(&textRect, std::max(nDx, 0), std::max(nDy, 0));
  }
  DrawText(hdc, label, nLength, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (bFocus) {
    RECT focus = textRect;
    InflateRect(&focus, 2, 2);
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    IntersectRect(&focus, &focus, &inner);
    DrawFocusRect(hdc, &focus);
  }
  RECT border = client;
  InflateRect(&border, 1, 1);
  DrawBorder3D(0, hdc, &border, bSunken ? 1 : 0, 2);
  SetTextColor(hdc, oldText);
  SetBkColor(hdc, oldBack);
  if (hOldFont != nullptr) SelectObject(hdc, hOldFont);
  EndPaint(hWnd, &ps);
}

void OnKeyDown(HWND hWnd, ButtonData& data, WPARAM wKey, LPARAM lParam) {
  HWND hParent = GetParent(hWnd);
  switch (wKey) {
    case VK_TAB:
      SendMessage(hParent, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x1000) != 0 ? 1 : 0, 0);
      return;
    case VK_RIGHT:
    case VK_DOWN:
    case VK_LEFT:
    case VK_UP: {
      const BOOL bPrevious = wKey == VK_LEFT || wKey == VK_UP;
      SendMessage(hParent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetNextDlgGroupItem(hParent, hWnd, bPrevious)), 1);
      return;
    }
    default:
      break;
  }
  if ((lParam & 0x40000000) != 0) return;
  if ((data.wState & kKeyBound) != 0 && wKey == data.byKey) {
    if ((data.wState & kCaptured) != 0 && (data.wState & kPressed) == 0) {
      data.wState |= kPressed;
      Repaint(hWnd);
    }
    return;
  }
  if (wKey == VK_SPACE && IsOperable(data) && (data.wState & kPressed) == 0) SendMessage(hWnd, WM_LBUTTONDOWN, 0, 0);
}

void OnKeyUp(HWND hWnd, ButtonData& data, WPARAM wKey) {
  if (!IsOperable(data)) return;
  if ((data.wState & kKeyBound) != 0 && wKey == data.byKey) {
    if ((data.wState & kPressed) == 0) return;
    CancelPress(hWnd, data);
    Notify(hWnd, 0);
  } else if (wKey == VK_RETURN || (wKey != 0 && wKey == MnemonicOf(hWnd))) {
    Click(hWnd);
  } else if (wKey == VK_SPACE) {
    SendMessage(hWnd, WM_LBUTTONUP, 0, 0);
  }
}

void OnButtonDown(HWND hWnd, ButtonData& data, LPARAM lParam) {
  if (!IsPointInClient(hWnd, lParam)) CancelPress(hWnd, data);
  SetFocus(hWnd);
  SetCapture(hWnd);
  data.wState |= kCaptured;
  if ((data.wState & (kKeyBound | kPressed)) != 0) return;
  data.wState |= kPressed;
  Repaint(hWnd);
  if ((data.dwStyle & TORVBUTTON_NOTIFY_PRESS) != 0) Notify(hWnd, TORVBUTTON_CODE_PRESS);
}

void OnButtonUp(HWND hWnd, ButtonData& data) {
  data.wState &= ~kCaptured;
  if (GetCapture() == hWnd) ReleaseCapture();
  if ((data.wState & kPressed) == 0) return;
  data.wState &= ~kPressed;
  Repaint(hWnd);
  if ((data.wState & kKeyBound) != 0) return;
  if ((data.dwStyle & TORVBUTTON_NOTIFY_RELEASE) != 0) Notify(hWnd, TORVBUTTON_CODE_RELEASE);
  Notify(hWnd, 0);
}

// The messages of a window whose data exists.
LRESULT Handle(HWND hWnd, ButtonData& data, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  switch (nMsg) {
    case WM_SETFOCUS:
      if (IsOperable(data)) {
        data.wState |= kFocus;
        Repaint(hWnd);
      }
      return 1;
    case WM_KILLFOCUS:
      data.wState &= ~kFocus;
      CancelPress(hWnd, data);
      Repaint(hWnd);
      return 1;
    case WM_ENABLE:
      data.wState = wParam != 0 ? (data.wState | kEnabled) : (data.wState & ~kEnabled);
      if (wParam == 0) {
        data.wState &= ~kFocus;
        CancelPress(hWnd, data);
      }
      Repaint(hWnd);
      return 1;
    case WM_SETTEXT: {
      const LRESULT result = DefWindowProc(hWnd, nMsg, wParam, lParam);
      Repaint(hWnd);
      return result;
    }
    case WM_SETFONT:
      data.hFont = reinterpret_cast<HFONT>(wParam);
      if (lParam != 0) Repaint(hWnd);
      return 1;
    case WM_SIZE:
      return 1;
    case WM_PAINT:
      Paint(hWnd, data);
      return 1;
    case WM_GETDLGCODE:
      return 0x24;
    case WM_KEYDOWN:
      OnKeyDown(hWnd, data, wParam, lParam);
      return 1;
    case WM_KEYUP:
      OnKeyUp(hWnd, data, wParam);
      return 1;
    case WM_SYSKEYUP:
      if (IsOperable(data) && wParam != 0 && wParam == MnemonicOf(hWnd)) Click(hWnd);
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(hWnd, data, lParam);
      return 1;
    case WM_MOUSEMOVE:
      if ((data.wState & kCaptured) != 0 && (wParam & MK_LBUTTON) != 0 && !IsPointInClient(hWnd, lParam))
        CancelPress(hWnd, data);
      return 1;
    case WM_LBUTTONUP:
      OnButtonUp(hWnd, data);
      return 1;
    case TORVBUTTON_BIND_KEY:
      data.byKey = static_cast<BYTE>(wParam);
      data.wState = wParam != 0 ? (data.wState | kKeyBound) : (data.wState & ~kKeyBound);
      CancelPress(hWnd, data);
      return 1;
    case TORVBUTTON_QUERY:
      return 1;
    default:
      break;
  }
  if (nMsg != 0 && nMsg == g_nColourMessage) {
    data.wState |= kOwnColours;
    data.text = static_cast<COLORREF>(wParam);
    data.back = static_cast<COLORREF>(lParam);
    Repaint(hWnd);
    return 1;
  }
  if (nMsg != 0 && nMsg == g_nRasterMessage) {
    const BOOL bLatched = wParam != 0;
    if (bLatched != ((data.wState & kLatched) != 0)) {
      data.wState = bLatched ? (data.wState | kLatched) : (data.wState & ~kLatched);
      data.latchedText = static_cast<COLORREF>(lParam);
      Repaint(hWnd);
    }
    return 1;
  }
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

LRESULT CALLBACK TorvbuttonProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_CREATE) {
    auto* pData = new ButtonData;
    pData->dwStyle = static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE));
    if ((pData->dwStyle & WS_DISABLED) == 0) pData->wState |= kEnabled;
    SetWindowLongPtr(hWnd, 0, reinterpret_cast<LONG_PTR>(pData));
    return 0;
  }
  ButtonData* pData = DataOf(hWnd);
  if (nMsg == WM_DESTROY) {
    SetWindowLongPtr(hWnd, 0, 0);
    delete pData;
    return 1;
  }
  if (pData == nullptr) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  return Handle(hWnd, *pData, nMsg, wParam, lParam);
}

}  // namespace

BOOL RegisterTorvbutton(HINSTANCE hInstance) {
  g_nColourMessage = RegisterWindowMessage(u"TORVButtonFarbeinstellung");
  g_nRasterMessage = RegisterWindowMessage(u"TORVButtonRasterMsg");
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TorvbuttonProc;
  // The window data's pointer; it takes a pointer's width on this platform.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = TORVBUTTON_CLASS;
  return RegisterClass(&wc) != 0 || GetClassInfo(hInstance, TORVBUTTON_CLASS, &wc);
}

UINT GetTorvbuttonColourMessage() { return g_nColourMessage; }
UINT GetTorvbuttonRasterMessage() { return g_nRasterMessage; }
