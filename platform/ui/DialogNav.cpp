// The dialog manager's keyboard interface: tab order, groups, the default button, Enter, Esc
// and mnemonics.
#include <vector>

#include "platform/ui_controls.h"
#include "DialogState.h"
#include "platform/wstring.h"
#include "platform/ui_input.h"

using namespace vyn;

namespace {

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
DWORD ExStyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)); }

// Navigation goes by the controls' own styles, so that it works before the dialog is shown.
bool Usable(HWND hwnd) { return (StyleOf(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The dialog's controls in navigation order: children in z-order, the children of a control
// parent (a child dialog) in place of it.
void CollectControls(HWND parent, std::vector<HWND>* out) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if ((ExStyleOf(child) & WS_EX_CONTROLPARENT) && (StyleOf(child) & WS_CHILD)) {
      if (Usable(child)) CollectControls(child, out);
      continue;
    }
    out->push_back(child);
  }
}

std::vector<HWND> Controls(HWND hDlg) {
  std::vector<HWND> all;
  CollectControls(hDlg, &all);
  return all;
}

// The window of the list that is hCtl or holds it (a control inside a control of the dialog).
std::ptrdiff_t IndexOf(const std::vector<HWND>& list, HWND hCtl) {
  for (HWND h = hCtl; h; h = GetParent(h)) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == h) return static_cast<std::ptrdiff_t>(i);
    if (!(StyleOf(h) & WS_CHILD)) break;
  }
  return -1;
}

// The next (or previous) entry after `from` that the filter admits, going round; from = -1
// starts before the first (or after the last).
template <class Filter>
HWND Step(const std::vector<HWND>& list, std::ptrdiff_t from, bool previous, Filter admits) {
  const auto n = static_cast<std::ptrdiff_t>(list.size());
  if (!n) return nullptr;
  if (from < 0) from = previous ? 0 : n - 1;
  for (std::ptrdiff_t k = 1; k <= n; ++k) {
    std::ptrdiff_t i = ((from + (previous ? -k : k)) % n + n) % n;
    if (admits(list[i])) return list[i];
  }
  return nullptr;
}

bool IsPushButton(UINT code) { return code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

void Click(HWND hDlg, HWND btn) {
  (void)hDlg;
  SendMessage(btn, BM_CLICK, 0, 0);
}

// Enter: the default button (or IDOK) is pressed.
void PressDefault(HWND hDlg) {
  UINT id = IDOK;
  HWND focus = GetFocus();
  if (focus && IsChild(hDlg, focus) && IsPushButton(DialogCode(focus))) {
    id = static_cast<UINT>(GetDlgCtrlID(focus));
  } else {
    LRESULT def = SendMessage(hDlg, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
  }
  HWND btn = GetDlgItem(hDlg, static_cast<int>(id));
  if (btn && !IsWindowEnabled(btn)) {
    MessageBeep(0);
    return;
  }
  SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(btn));
}

void PressCancel(HWND hDlg) {
  HWND btn = GetDlgItem(hDlg, IDCANCEL);
  if (btn && !IsWindowEnabled(btn)) {
    MessageBeep(0);
    return;
  }
  SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(btn));
}

// The mnemonic of a text: the character after a single '&'.
char16_t MnemonicOf(const std::u16string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return text[i + 1];
    ++i;
  }
  return 0;
}

std::u16string TextOf(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  std::u16string s(static_cast<std::size_t>(n) + 1, u'\0');
  n = GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(std::max(n, 0)));
  return s;
}

char16_t Upper(char16_t c) {
  char16_t buf[2] = {c, 0};
  CharUpperW(buf);
  return buf[0];
}

// The control whose text has the mnemonic, searching from the focus on; null when none.
HWND FindMnemonic(HWND hDlg, char16_t ch) {
  const std::vector<HWND> list = Controls(hDlg);
  const char16_t wanted = Upper(ch);
  return Step(list, IndexOf(list, GetFocus()), false, [&](HWND h) {
    if (!Usable(h)) return false;
    UINT code = DialogCode(h);
    if ((code & DLGC_STATIC) && (StyleOf(h) & SS_NOPREFIX)) return false;
    char16_t m = MnemonicOf(TextOf(h));
    return m && Upper(m) == wanted;
  });
}

// What a mnemonic does to its control.
void ActivateMnemonic(HWND hDlg, HWND ctl) {
  UINT code = DialogCode(ctl);
  if (code & DLGC_STATIC) {
    // A label (or group box) hands on to the next control that takes the focus.
    const std::vector<HWND> list = Controls(hDlg);
    HWND next = Step(list, IndexOf(list, ctl), false, [](HWND h) { return Usable(h) && !(DialogCode(h) & DLGC_STATIC); });
    if (next) ActivateMnemonic(hDlg, next);
    return;
  }
  if (IsPushButton(code)) {
    Click(hDlg, ctl);
    return;
  }
  SetDialogFocus(hDlg, ctl);
  if (code & DLGC_BUTTON) Click(hDlg, ctl);
}

bool Mnemonic(HWND hDlg, WPARAM ch) {
  HWND ctl = FindMnemonic(hDlg, static_cast<char16_t>(ch));
  if (!ctl) return false;
  ActivateMnemonic(hDlg, ctl);
  return true;
}

void ArrowInGroup(HWND hDlg, HWND from, bool previous) {
  HWND next = GetNextDlgGroupItem(hDlg, from, previous);
  if (!next || next == from) return;
  SetDialogFocus(hDlg, next);
  if (DialogCode(next) & DLGC_RADIOBUTTON) Click(hDlg, next);
}

bool HandleKeyDown(HWND hDlg, const MSG& msg, UINT code) {
  switch (msg.wParam) {
    case VK_TAB:
      if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
      SendMessage(hDlg, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return false;
      ArrowInGroup(hDlg, msg.hwnd, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
      return true;
    case VK_RETURN:
      if (code & DLGC_WANTALLKEYS) return false;
      PressDefault(hDlg);
      return true;
    case VK_ESCAPE:
      if (code & DLGC_WANTALLKEYS) return false;
      PressCancel(hDlg);
      return true;
    default:
      return false;
  }
}

// A dialog's first focus on a group of radio buttons goes to its checked button: an automatic
// radio button that gets the focus checks itself, so any other one would change the choice.
HWND CheckedRadioOfGroup(const std::vector<HWND>& list, HWND hCtl) {
  if (!(DialogCode(hCtl) & DLGC_RADIOBUTTON) || SendMessage(hCtl, BM_GETCHECK, 0, 0) == BST_CHECKED) return hCtl;
  std::ptrdiff_t first = IndexOf(list, hCtl);
  if (first < 0) return hCtl;
  while (first > 0 && !(StyleOf(list[first]) & WS_GROUP)) --first;
  for (std::size_t i = static_cast<std::size_t>(first); i < list.size(); ++i) {
    if (i > static_cast<std::size_t>(first) && (StyleOf(list[i]) & WS_GROUP)) break;
    if (Usable(list[i]) && (DialogCode(list[i]) & DLGC_RADIOBUTTON) &&
        SendMessage(list[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
      return list[i];
  }
  return hCtl;
}

}  // namespace

namespace vyn {

void SetDialogFocus(HWND hDlg, HWND hCtl) {
  std::shared_ptr<DialogInfo> info = DialogInfoOf(hDlg);
  const UINT code = DialogCode(hCtl);
  // The focus just before the move: activating a dialog that was not active moves the focus
  // into it first.
  HWND old = SetFocus(hCtl);
  const UINT oldCode = old && IsChild(hDlg, old) ? DialogCode(old) : 0;
  if (code & DLGC_HASSETSEL) SendMessage(hCtl, EM_SETSEL, 0, -1);
  // The focused push button looks like the default one; leaving the push buttons gives the
  // look back to the dialog's default button.
  const UINT defId = info ? info->defId : 0;
  if (IsPushButton(code)) {
    if (IsPushButton(oldCode) && old != hCtl) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    else if (defId && GetDlgItem(hDlg, static_cast<int>(defId)) != hCtl)
      SendMessage(GetDlgItem(hDlg, static_cast<int>(defId)), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendMessage(hCtl, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  } else if (IsPushButton(oldCode)) {
    if (GetDlgCtrlID(old) != static_cast<int>(defId))
      SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (HWND def = defId ? GetDlgItem(hDlg, static_cast<int>(defId)) : nullptr)
      if (DialogCode(def) & DLGC_UNDEFPUSHBUTTON) SendMessage(def, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

}  // namespace vyn

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  const std::vector<HWND> list = Controls(hDlg);
  HWND next = Step(list, hCtl ? IndexOf(list, hCtl) : -1, bPrevious != FALSE,
                   [](HWND h) { return Usable(h) && (StyleOf(h) & WS_TABSTOP); });
  if (next && !hCtl) next = CheckedRadioOfGroup(list, next);
  return next ? next : hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  const std::vector<HWND> list = Controls(hDlg);
  const std::ptrdiff_t at = IndexOf(list, hCtl);
  if (at < 0) return GetNextDlgTabItem(hDlg, nullptr, bPrevious);
  // The group: from the nearest WS_GROUP control at or before hCtl up to the next one.
  std::ptrdiff_t first = at;
  while (first > 0 && !(StyleOf(list[first]) & WS_GROUP)) --first;
  std::size_t last = static_cast<std::size_t>(at) + 1;
  while (last < list.size() && !(StyleOf(list[last]) & WS_GROUP)) ++last;
  const std::vector<HWND> group(list.begin() + first, list.begin() + static_cast<std::ptrdiff_t>(last));
  HWND next = Step(group, at - first, bPrevious != FALSE, Usable);
  return next ? next : hCtl;
}

BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
  if (!hDlg || !lpMsg || !IsWindow(hDlg)) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;
  const MSG msg = *lpMsg;
  switch (msg.message) {
    case WM_KEYDOWN: {
      const UINT code = DialogCode(msg.hwnd, &msg);
      if (!(code & DLGC_WANTMESSAGE) && HandleKeyDown(hDlg, msg, code)) return TRUE;
      break;
    }
    case WM_CHAR: {
      const UINT code = DialogCode(msg.hwnd, &msg);
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
      if (msg.wParam == u'\t' || msg.wParam == u'\r' || msg.wParam == 0x1B) return TRUE;  // handled as keys
      if (msg.wParam > u' ' && Mnemonic(hDlg, msg.wParam)) return TRUE;
      break;
    }
    case WM_SYSCHAR:
      if (Mnemonic(hDlg, msg.wParam)) return TRUE;
      break;
    default:
      break;
  }
  TranslateMessage(lpMsg);
  DispatchMessage(lpMsg);
  return TRUE;
}
