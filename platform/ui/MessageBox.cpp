// Message boxes, drawn as the layer's own dialog from a template built in memory, and the
// message beep.
#include <algorithm>
#include <string>
#include <vector>

#include "DialogBuilder.h"
#include "DialogState.h"
#include "platform/ui_controls.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_dc_text.h"
#include "platform/ui_display.h"
#include "platform/ui_gdiobj.h"
#include "platform/winerror.h"

namespace {

struct BoxButton {
  int id;
  const char16_t* text;
};

// The buttons of a box type, left to right; empty for an unknown type.
std::vector<BoxButton> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return {{IDOK, u"OK"}};
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    default: return {};
  }
}

constexpr int kTextId = 0xFFFF;

std::vector<BYTE> BoxTemplate(const std::u16string& text, const std::u16string& caption, UINT type,
                              const std::vector<BoxButton>& buttons, std::size_t defaultIndex) {
  // The controls start at a placeholder position: the box lays them out in pixels once the
  // font is known.
  vyn::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                               (type & MB_TOPMOST) ? WS_EX_TOPMOST : 0, 0, 0, 0, 0, caption, 8, u"Tahoma");
  t.Item(SS_NOPREFIX | ((type & MB_RIGHT) ? SS_RIGHT : SS_LEFT), 0, 0, 0, 0, 0, kTextId, 0x0082, text);
  for (std::size_t i = 0; i < buttons.size(); ++i)
    t.Item(WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0, 0, 0,
           0, 0, static_cast<DWORD>(buttons[i].id), 0x0080, buttons[i].text);
  return t.Bytes();
}

struct BoxState {
  UINT type = 0;
  std::vector<BoxButton> buttons;
  std::size_t defaultIndex = 0;
  RECT icon{};
};

bool HasButton(const BoxState& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(), [id](const BoxButton& b) { return b.id == id; });
}

RECT Dlu(HWND dlg, int cx, int cy) {
  RECT r{0, 0, cx, cy};
  MapDialogRect(dlg, &r);
  return r;
}

// Places the icon, the text and the buttons, and sizes and centres the box.
void Layout(HWND dlg, BoxState& box) {
  const RECT margin = Dlu(dlg, 7, 7);
  const RECT button = Dlu(dlg, 50, 14);
  const RECT gap = Dlu(dlg, 4, 4);
  const int iconSize = (box.type & MB_ICONMASK) ? GetSystemMetrics(SM_CXICON) : 0;
  const SIZE screen = vyn::DisplayScreenSize();

  HWND label = GetDlgItem(dlg, kTextId);
  std::u16string text(static_cast<std::size_t>(GetWindowTextLength(label)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowText(label, text.data(), static_cast<int>(text.size())))));
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(dlg, WM_GETFONT, 0, 0)));
  RECT measured{0, 0, screen.cx * 5 / 8, 0};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured,
           DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);

  const int textLeft = margin.right + (iconSize ? iconSize + margin.right : 0);
  const int contentHeight = std::max<int>(measured.bottom, iconSize);
  const int textTop = margin.bottom + (contentHeight - measured.bottom) / 2;
  const int count = static_cast<int>(box.buttons.size());
  const int rowWidth = count * button.right + (count - 1) * gap.right;
  const int width = std::max<int>(textLeft + measured.right + margin.right, rowWidth + 2 * margin.right);
  const int rowTop = margin.bottom + contentHeight + margin.bottom;
  const int height = rowTop + button.bottom + margin.bottom;

  box.icon = RECT{margin.right, margin.bottom, margin.right + iconSize, margin.bottom + iconSize};
  MoveWindow(label, textLeft, textTop, measured.right, measured.bottom, FALSE);
  int x = (width - rowWidth) / 2;
  for (const BoxButton& b : box.buttons) {
    MoveWindow(GetDlgItem(dlg, b.id), x, rowTop, button.right, button.bottom, FALSE);
    x += button.right + gap.right;
  }
  RECT windowRect, client;
  GetWindowRect(dlg, &windowRect);
  GetClientRect(dlg, &client);
  const int cx = width + (windowRect.right - windowRect.left) - client.right;
  const int cy = height + (windowRect.bottom - windowRect.top) - client.bottom;
  RECT around{0, 0, screen.cx, screen.cy};
  if (HWND owner = GetWindow(dlg, GW_OWNER); owner && IsWindowVisible(owner)) GetWindowRect(owner, &around);
  int left = std::clamp<int>((around.left + around.right - cx) / 2, 0, std::max(0, static_cast<int>(screen.cx) - cx));
  int top = std::clamp<int>((around.top + around.bottom - cy) / 2, 0, std::max(0, static_cast<int>(screen.cy) - cy));
  SetWindowPos(dlg, nullptr, left, top, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The icon of the box's kind, drawn in the system's flat look.
void DrawBoxIcon(HDC dc, const RECT& r, UINT kind) {
  COLORREF fill = RGB(0, 84, 166);
  const char16_t* mark = u"i";
  if (kind == MB_ICONHAND) {
    fill = RGB(200, 32, 32);
    mark = u"X";
  } else if (kind == MB_ICONQUESTION) {
    mark = u"?";
  } else if (kind == MB_ICONEXCLAMATION) {
    fill = RGB(240, 192, 0);
    mark = u"!";
  }
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, fill);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (kind == MB_ICONEXCLAMATION) {
    const POINT triangle[] = {{(r.left + r.right) / 2, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    Polygon(dc, triangle, 3);
  } else {
    Ellipse(dc, r.left, r.top, r.right, r.bottom);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  HFONT font = CreateFont(-(r.bottom - r.top) * 2 / 3, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kind == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
  RECT text = r;
  if (kind == MB_ICONEXCLAMATION) text.top += (r.bottom - r.top) / 6;
  DrawText(dc, mark, 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

INT_PTR BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* box = vyn::DialogStateOf<BoxState>(dlg, msg, lParam);
  if (!box) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      Layout(dlg, *box);
      if (box->type & MB_SETFOREGROUND) SetForegroundWindow(dlg);
      vyn::SetDialogFocus(dlg, GetDlgItem(dlg, box->buttons[box->defaultIndex].id));
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      // Esc and the close box: Cancel when the box has it, OK for a box with OK alone.
      if (id == IDCANCEL && !HasButton(*box, IDCANCEL)) {
        if (box->buttons.size() != 1) return TRUE;
        id = IDOK;
      }
      if (HasButton(*box, id)) EndDialog(dlg, id);
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dlg, &ps);
      if (box->type & MB_ICONMASK) DrawBoxIcon(dc, box->icon, box->type & MB_ICONMASK);
      EndPaint(dlg, &ps);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  BoxState box;
  box.type = uType;
  box.buttons = ButtonsOf(uType);
  if (box.buttons.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::size_t wanted = (uType & MB_DEFMASK) >> 8;
  box.defaultIndex = wanted < box.buttons.size() ? wanted : 0;
  const std::vector<BYTE> tpl =
      BoxTemplate(lpText ? lpText : u"", lpCaption ? lpCaption : u"Error", uType, box.buttons, box.defaultIndex);
  MessageBeep(uType & MB_ICONMASK);
  INT_PTR result = vyn::RunModalDialog(nullptr, tpl.data(), tpl.size(), hWnd, BoxProc, reinterpret_cast<LPARAM>(&box));
  return result < 0 ? 0 : static_cast<int>(result);
}

// The layer has no sound output: the beep is silent.
BOOL MessageBeep(UINT) { return TRUE; }
