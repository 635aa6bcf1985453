// Dialogs from templates: creation, the dialog class and its default procedure, the modal
// loop and EndDialog, dialog units.
#include <map>
#include <mutex>
#include <vector>

#include "Control.h"
#include "platform/ui_controls.h"
#include "DialogState.h"
#include "DialogTemplate.h"
#include "WindowState.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_rect.h"
#include "platform/ui_dc_text.h"
#include "platform/ui_display.h"
#include "platform/ui_input.h"
#include "platform/ui_menu.h"
#include "platform/ui_monitor.h"
#include "platform/ui_resource.h"

namespace vyn {

namespace {

// Creates dialogs from binary templates, routes their messages through the program's procedure and
// runs the modal loop. CreateDialogFromTemplate leaves a DialogInfo record in t_creating;
// DefDlgProc picks it up at WM_NCCREATE and files it in this table under the window's handle. From
// then on DefDlgProc asks the program's procedure first and falls back on DefaultDialogMessage.
// EndDialog marks the record as ended, which RunModalDialog watches for, and WM_NCDESTROY removes
// it. A mutex guards the table for all threads, while t_creating belongs to one thread.
struct DialogTable {
  std::mutex lock;
  std::map<HWND, std::shared_ptr<DialogInfo>> map;
};

DialogTable& Dialogs() {
  // Never deleted, so the table is still there for windows that go away while static objects are
  // being destroyed at exit.
  static DialogTable* table = new DialogTable;
  return *table;
}

// The record of the dialog this thread is creating, bound to its window at WM_NCCREATE.
thread_local std::shared_ptr<DialogInfo> t_creating;

void Bind(HWND hwnd, std::shared_ptr<DialogInfo> info) {
  std::lock_guard<std::mutex> guard(Dialogs().lock);
  Dialogs().map[hwnd] = std::move(info);
}

void Unbind(HWND hwnd) {
  // Takes the record out under the lock but lets it go after the lock is released, so that neither
  // DeleteObject nor the record's destructor runs while the table is locked.
  std::shared_ptr<DialogInfo> gone;
  {
    std::lock_guard<std::mutex> guard(Dialogs().lock);
    auto it = Dialogs().map.find(hwnd);
    if (it == Dialogs().map.end()) return;
    gone = std::move(it->second);
    Dialogs().map.erase(it);
  }
  // Only the font made from the template is deleted. info->font may by now be one the program set
  // with WM_SETFONT, which stays the program's.
  if (gone->ownedFont) DeleteObject(gone->ownedFont);
}

int MulDivInt(int value, int numerator, int denominator) {
  if (!denominator) return -1;
  long long product = static_cast<long long>(value) * numerator;
  // Half the denominator, with the sign of the quotient, rounds halves away from zero: 7 * 6 / 4
  // is 10.5 and gives 11, and -7 * 6 / 4 gives -11.
  long long half = (product < 0) == (denominator < 0) ? denominator / 2 : -denominator / 2;
  return static_cast<int>((product + half) / denominator);
}

RECT DialogUnitsToPixels(RECT rc, SIZE units) {
  // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the base
  // height. With base units of 8 by 16, both 10 across and 10 down are 20 pixels.
  return RECT{MulDivInt(rc.left, units.cx, 4), MulDivInt(rc.top, units.cy, 8), MulDivInt(rc.right, units.cx, 4),
              MulDivInt(rc.bottom, units.cy, 8)};
}

// A template's rectangle: its position and its size are converted each on its own, so that
// the size in pixels does not depend on the position.
RECT TemplateRectToPixels(int x, int y, int cx, int cy, SIZE units) {
  // With a base width of 6, a width of 5 units is 7.5 and becomes 8 pixels everywhere. Converting
  // the edges 1 and 6 instead would give 2 and 9, a width of 7.
  const int left = MulDivInt(x, units.cx, 4), top = MulDivInt(y, units.cy, 8);
  return RECT{left, top, left + MulDivInt(cx, units.cx, 4), top + MulDivInt(cy, units.cy, 8)};
}

HFONT TemplateFont(const DialogTemplate& t) {
  // Without a font the dialog is measured in the system font, and no WM_SETFONT is sent to it or
  // its controls.
  if (!t.hasFont) return nullptr;
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  LOGFONTW lf{};
  // A negative height asks for the character height without internal leading. 8 points at 96 dpi
  // are 10.67 pixels, so lfHeight is -11.
  lf.lfHeight = -MulDivInt(t.pointSize, dpi, 72);
  lf.lfWeight = t.extended ? t.weight : 0;
  lf.lfItalic = t.extended ? t.italic : 0;
  lf.lfCharSet = t.extended ? t.charSet : 0;
  // The name is cut to leave the last element of lfFaceName at the zero it was initialised with.
  std::size_t n = std::min<std::size_t>(t.typeFace.size(), LF_FACESIZE - 1);
  for (std::size_t i = 0; i < n; ++i) lf.lfFaceName[i] = t.typeFace[i];
  return CreateFontIndirectW(&lf);
}

// A class field of a template as CreateWindowEx takes it.
LPCTSTR ClassOf(const TemplateName& name) {
  // The pointer leads into `name`, so the template has to outlive its use.
  if (!name.isOrdinal) return name.text.c_str();
  if (LPCTSTR predefined = PredefinedClassName(name.ordinal)) return predefined;
  return MAKEINTATOM(name.ordinal);
}

// The menu that a template names (by ordinal or by name), loaded from the template's module;
// true without one. A child dialog has no menu bar, so its menu field is not read.
bool TemplateMenu(const DialogTemplate& t, DWORD style, HINSTANCE instance, HMENU* menu) {
  *menu = nullptr;
  if (t.menu.empty() || (style & WS_CHILD)) return true;
  *menu = LoadMenu(instance, t.menu.isOrdinal ? MAKEINTRESOURCE(t.menu.ordinal) : t.menu.text.c_str());
  return *menu != nullptr;
}

// A title given as an ordinal reaches the control as 0xFFFF and the ordinal (a static control
// loads its icon or bitmap by it).
std::u16string TitleOf(const TemplateName& name) {
  if (!name.isOrdinal) return name.text;
  return std::u16string{u'\xFFFF', static_cast<char16_t>(name.ordinal)};
}

// Climbs from a child window to the first window that is not one, as a top-level dialog cannot be
// owned by a child. Null stays null.
HWND TopLevelAncestor(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// A top-level dialog is moved into the work area of its monitor, so that its caption and
// borders show even when the template puts its client area at the screen's corner.
RECT KeptOnScreen(RECT r) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfo(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) return r;
  const RECT& work = info.rcWork;
  // In a work area from 0 to 1000, a window from 900 to 1100 moves by -100. One from 0 to 1200
  // would first move by -200; that puts its left side outside, so dx becomes 0 again and the right
  // side overhangs.
  int dx = 0, dy = 0;
  if (r.right > work.right) dx = work.right - r.right;
  if (r.bottom > work.bottom) dy = work.bottom - r.bottom;
  if (r.left + dx < work.left) dx = work.left - r.left;  // the top-left corner wins
  if (r.top + dy < work.top) dy = work.top - r.top;
  OffsetRect(&r, dx, dy);
  return r;
}

// The dialog window's rectangle, in its parent's client coordinates (screen coordinates for a
// top-level dialog), from the template's client rectangle in dialog units.
RECT DialogWindowRect(const DialogTemplate& t, DWORD style, DWORD exStyle, SIZE units, HWND parent, bool menuBar) {
  RECT client = TemplateRectToPixels(t.x, t.y, t.cx, t.cy, units);
  RECT in = ClientInsets(style, exStyle, menuBar ? GetSystemMetrics(SM_CYMENU) : 0);
  // The template gives the client area, so borders, caption and menu bar are added around it.
  RECT r{client.left - in.left, client.top - in.top, client.right + in.right, client.bottom + in.bottom};
  const int width = r.right - r.left, height = r.bottom - r.top;
  if (style & WS_CHILD) return r;
  if (t.style & (DS_CENTER | DS_CENTERMOUSE)) {
    POINT centre{};
    // DS_CENTERMOUSE wins when both styles are set.
    if (t.style & DS_CENTERMOUSE) {
      GetCursorPos(&centre);
    } else {
      SIZE screen = DisplayScreenSize();
      centre = POINT{screen.cx / 2, screen.cy / 2};
    }
    // Adding the full width to the left side, rather than half of it to the centre, keeps odd
    // sizes: 101 runs from centre - 50 to centre + 51.
    return KeptOnScreen(RECT{centre.x - width / 2, centre.y - height / 2, centre.x - width / 2 + width,
                             centre.y - height / 2 + height});
  }
  // The template's position counts from the parent's client area; DS_ABSALIGN makes it a screen
  // position, which needs no shift.
  if (parent && !(t.style & DS_ABSALIGN)) {
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    OffsetRect(&r, origin.x, origin.y);
  }
  return KeptOnScreen(r);
}

bool CreateItems(HWND dlg, const DialogTemplate& t, HINSTANCE instance, DialogInfo& info) {
  for (const DialogItemTemplate& item : t.items) {
    RECT r = TemplateRectToPixels(item.x, item.y, item.cx, item.cy, info.units);
    std::u16string title = TitleOf(item.title);
    void* data = item.creationData.empty() ? nullptr : const_cast<BYTE*>(item.creationData.data());
    // Each item becomes a child whatever its style says; for a child window the menu argument
    // carries the control's id.
    HWND ctl = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, ClassOf(item.className), title.c_str(),
                              (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                              dlg, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance, data);
    // Creating a control can run the program's code, which may have destroyed the dialog. This is
    // checked before ctl, so DS_NOFAILCREATE does not carry on with a dialog that is gone.
    if (!IsWindow(dlg)) return false;
    if (!ctl) {
      if (t.style & DS_NOFAILCREATE) continue;
      return false;
    }
    if (info.font) SendMessage(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(info.font), FALSE);
    // The default button is found by asking the control, not by reading its style, so a class of
    // the program's own can be one too. If several answer so, the last one counts.
    if (DialogCode(ctl) & DLGC_DEFPUSHBUTTON) info.defId = static_cast<UINT>(item.id);
  }
  return true;
}

}  // namespace

// Returns a shared reference, so the record stays usable for the caller even if the dialog is
// destroyed meanwhile.
std::shared_ptr<DialogInfo> DialogInfoOf(HWND hwnd) {
  std::lock_guard<std::mutex> guard(Dialogs().lock);
  auto it = Dialogs().map.find(hwnd);
  return it == Dialogs().map.end() ? nullptr : it->second;
}

SIZE FontBaseUnits(HFONT font) {
  static const char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  HDC dc = GetDC(nullptr);
  if (!dc) return SIZE{8, 16};
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW tm{};
  SIZE extent{};
  GetTextMetricsW(dc, &tm);
  GetTextExtentPoint32W(dc, kAlphabet, 52, &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The average width of the 52 letters, rounded: an extent of 338 gives 338 / 26 = 13, and (13 +
  // 1) / 2 = 7 for the true 6.5.
  return SIZE{(extent.cx / 26 + 1) / 2, tm.tmHeight};
}

UINT DialogCode(HWND hCtl, const MSG* msg) {
  // A missing control counts as having no codes, so callers can pass the result of GetDlgItem
  // without checking it.
  if (!hCtl) return 0;
  return static_cast<UINT>(SendMessage(hCtl, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// Creates the dialog hidden, with its controls, and runs WM_INITDIALOG; shown when the template
// says WS_VISIBLE.
HWND CreateDialogFromTemplate(HINSTANCE instance, const BYTE* data, std::size_t size, HWND parent, DLGPROC proc,
                              LPARAM param, bool modal) {
  DialogTemplate t;
  if (!ParseDialogTemplate(data, size, &t)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  auto info = std::make_shared<DialogInfo>();
  info->proc = proc;
  info->modal = modal;
  // The order matters: the base units are measured in this font, and the window's and controls'
  // sizes are computed from the units.
  info->font = TemplateFont(t);
  info->ownedFont = info->font;
  info->units = FontBaseUnits(info->font);

  DWORD style = t.style;
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  if (style & DS_CONTROL) {
    style &= ~(WS_CAPTION | WS_SYSMENU);
    exStyle |= WS_EX_CONTROLPARENT;
  }
  if (!(style & WS_CHILD)) parent = TopLevelAncestor(parent);
  HMENU menu = nullptr;
  if (!TemplateMenu(t, style, instance, &menu)) {
    if (info->ownedFont) DeleteObject(info->ownedFont);
    return nullptr;
  }
  const RECT r = DialogWindowRect(t, style, exStyle, info->units, parent, menu != nullptr);
  LPCTSTR cls = t.className.empty() ? WC_DIALOG : ClassOf(t.className);

  // Creations can nest. A record still waiting for its window is set aside and put back
  // afterwards, so that this dialog's window does not take it.
  std::shared_ptr<DialogInfo> outer = std::move(t_creating);
  t_creating = info;
  // The menu becomes the dialog's menu bar and goes with the window.
  HWND dlg = CreateWindowEx(exStyle, cls, t.title.c_str(), style & ~WS_VISIBLE, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, menu, instance, nullptr);
  // DefDlgProc empties t_creating when it binds the record, so an empty pointer means that this
  // has happened. It must be read before the outer record is put back.
  const bool bound = !t_creating;
  t_creating = std::move(outer);
  if (!dlg) {
    if (menu) DestroyMenu(menu);
    if (info->ownedFont) DeleteObject(info->ownedFont);
    return nullptr;
  }
  if (!bound) {
    // A class of the program's own that did not reach DefDlgProc while being created.
    Bind(dlg, info);
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  }
  // Comes before the controls, so the dialog procedure hears of the font first. CreateItems then
  // passes on whatever info->font holds.
  if (info->font) SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
  if (!CreateItems(dlg, t, instance, *info)) {
    if (IsWindow(dlg)) DestroyWindow(dlg);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // A nonzero answer asks for the focus to go to the first control; with zero the procedure has
  // placed the focus itself, and it is left alone.
  LRESULT focusFirst = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  // The first control again: the initialisation may have checked a radio button.
  if (focusFirst) first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (focusFirst && first && IsWindow(first)) SetDialogFocus(dlg, first);
  // Shown last, when controls and contents are ready, and not at all if WM_INITDIALOG has already
  // called EndDialog.
  if ((t.style & WS_VISIBLE) && !info->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

}  // namespace vyn

using namespace vyn;

namespace {

// The dialog class, global to every program of the process, registered when the library loads.
struct DialogClass {
  DialogClass() {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = DefDlgProc;
    // Reserves the window's extra bytes in which DWLP_MSGRESULT and DWLP_DLGPROC are stored.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = WC_DIALOG;
    RegisterClassEx(&wc);
  }
};
const DialogClass kDialogClass;

// For these messages the dialog procedure's return value is the answer itself, such as a brush or
// an item index. For others it only says whether the message was handled, and the answer is in
// DWLP_MSGRESULT.
bool ReturnsDirectly(UINT msg) {
  switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

HBRUSH ControlColor(UINT msg, HDC dc) {
  // Edit fields and list boxes get the window colours, everything else the dialog face. The text
  // background matches the returned brush, so text does not stand in a patch of another colour.
  const bool window = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
  return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE);
}

// Gives the default push button's look to the button with the id, and the plain look to the
// button that had it.
void ShowDefault(HWND hDlg, UINT oldId, UINT newId) {
  // Works through the codes the controls report, so an id that belongs to no button, or to none
  // with the default look, changes nothing.
  if (oldId && oldId != newId) {
    HWND old = GetDlgItem(hDlg, static_cast<int>(oldId));
    if (DialogCode(old) & DLGC_DEFPUSHBUTTON) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  if (newId) {
    HWND btn = GetDlgItem(hDlg, static_cast<int>(newId));
    if (DialogCode(btn) & DLGC_UNDEFPUSHBUTTON) SendMessage(btn, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

void RestoreFocus(HWND hDlg, DialogInfo& info) {
  HWND focus = GetFocus();
  // Focus already inside the dialog is left where it is. Otherwise it returns to the control saved
  // on deactivation, or to the first tab stop if that control is gone or no longer in this dialog.
  if (focus && IsChild(hDlg, focus)) return;
  HWND target = info.savedFocus;
  if (!target || !IsWindow(target) || !IsChild(hDlg, target)) target = GetNextDlgTabItem(hDlg, nullptr, FALSE);
  if (target) SetDialogFocus(hDlg, target);
}

LRESULT DefaultDialogMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam,
                             const std::shared_ptr<DialogInfo>& info) {
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The dialog sends itself the colour message, which gives the program's procedure the chance
      // to choose the background brush.
      auto brush = reinterpret_cast<HBRUSH>(SendMessage(hDlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(hDlg)));
      RECT rc;
      GetClientRect(hDlg, &rc);
      FillRect(dc, &rc, brush ? brush : GetSysColorBrush(COLOR_3DFACE));
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(ControlColor(msg, reinterpret_cast<HDC>(wParam)));
    case WM_SETFONT:
      if (info) info->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return info ? reinterpret_cast<LRESULT>(info->font) : 0;
    case DM_GETDEFID:
      return info && info->defId ? MAKELRESULT(info->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (info) {
        // Must run before defId is overwritten, as it needs the old id to take the default look
        // away.
        ShowDefault(hDlg, info->defId, static_cast<UINT>(wParam));
        info->defId = static_cast<UINT>(wParam);
      }
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target;
      // lParam decides how to read wParam: as the handle of the control to focus, or as a
      // direction, where nonzero means the previous control.
      if (LOWORD(lParam))
        target = reinterpret_cast<HWND>(wParam);
      else
        target = GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
      if (target) SetDialogFocus(hDlg, target);
      return 0;
    }
    case WM_SETFOCUS:
      if (info) RestoreFocus(hDlg, *info);
      return 0;
    case WM_ACTIVATE:
      if (!info) break;
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Kept for RestoreFocus, which brings the focus back here when the dialog is activated
        // again.
        if (focus && IsChild(hDlg, focus)) info->savedFocus = focus;
      } else {
        RestoreFocus(hDlg, *info);
      }
      return 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hDlg, IDCANCEL);
      // Closing acts like pressing Cancel: the command is posted and the procedure decides what
      // happens. A disabled Cancel button therefore blocks closing; a dialog without one still
      // gets the command.
      if (!cancel || IsWindowEnabled(cancel))
        PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NCDESTROY:
      DefWindowProc(hDlg, msg, wParam, lParam);
      Unbind(hDlg);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hDlg, msg, wParam, lParam);
}

}  // namespace

LRESULT DefDlgProc(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Takes the waiting record for the first window of this thread that gets here without one of its
  // own. The procedure is stored right away, so it sees WM_NCCREATE as well.
  if (Msg == WM_NCCREATE && t_creating && !DialogInfoOf(hDlg)) {
    std::shared_ptr<DialogInfo> info = std::move(t_creating);
    t_creating = nullptr;
    Bind(hDlg, info);
    SetWindowLongPtr(hDlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(info->proc));
  }
  // This reference keeps the record alive if the procedure destroys the dialog while handling the
  // message.
  std::shared_ptr<DialogInfo> info = DialogInfoOf(hDlg);
  // Read from the window for each message, so a program can replace its procedure with
  // SetWindowLongPtr.
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(hDlg, DWLP_DLGPROC));
  if (proc) {
    // Cleared first, so that a procedure which handles a message without setting a result answers
    // 0 and not the value of an earlier message.
    SetWindowLongPtr(hDlg, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(hDlg, Msg, wParam, lParam);
    if (handled) {
      if (ReturnsDirectly(Msg)) return handled;
      return IsWindow(hDlg) ? GetWindowLongPtr(hDlg, DWLP_MSGRESULT) : 0;
    }
  }
  if (!IsWindow(hDlg)) return 0;
  return DefaultDialogMessage(hDlg, Msg, wParam, lParam, info);
}

HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  // The template is read as laid out in the caller's memory; its length is found by reading.
  return CreateDialogFromTemplate(hInstance, reinterpret_cast<const BYTE*>(lpTemplate), SIZE_MAX / 2, hWndParent,
                                  lpDialogFunc, dwInitParam, false);
}

namespace vyn {

HWND CreateDialogIndirectSized(HINSTANCE hInstance, const void* lpTemplate, std::size_t size, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return CreateDialogFromTemplate(hInstance, static_cast<const BYTE*>(lpTemplate), size, hWndParent, lpDialogFunc,
                                  dwInitParam, false);
}

INT_PTR RunModalDialog(HINSTANCE instance, const BYTE* data, std::size_t size, HWND parent, DLGPROC proc,
                       LPARAM param) {
  HWND owner = TopLevelAncestor(parent);
  HWND dlg = CreateDialogFromTemplate(instance, data, size, owner, proc, param, true);
  if (!dlg) return -1;
  std::shared_ptr<DialogInfo> info = DialogInfoOf(dlg);
  // Remembers whether the owner is disabled here. One that was disabled before, perhaps by another
  // modal dialog, must stay so afterwards.
  const bool disabledOwner = owner && IsWindowEnabled(owner);
  if (disabledOwner) EnableWindow(owner, FALSE);
  const bool idleMessages = !(GetWindowLong(dlg, GWL_STYLE) & DS_NOIDLEMSG);
  MSG msg;
  while (info && !info->ended && IsWindow(dlg)) {
    // An empty queue is the moment to show a dialog whose template lacks WS_VISIBLE and to tell
    // the owner that the dialog is idle. The owner's handler can end the dialog, hence the second
    // check before GetMessage blocks.
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!IsWindowVisible(dlg)) ShowWindow(dlg, SW_SHOWNORMAL);
      if (owner && idleMessages) SendMessage(owner, WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(dlg));
      if (info->ended || !IsWindow(dlg)) break;
    }
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // WM_QUIT is meant for the program's outer loop, so it is posted again. The dialog has not
      // ended by then, which makes the result -1.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  const INT_PTR result = info && info->ended ? info->result : -1;
  // The owner is enabled before the dialog is destroyed; a disabled window cannot be activated,
  // and the activation would pass to some other window.
  if (disabledOwner) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) {
    if (owner && IsWindowVisible(owner) && GetActiveWindow() == dlg) SetActiveWindow(owner);
    DestroyWindow(dlg);
  }
  return result;
}

}  // namespace vyn

INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return RunModalDialog(hInstance, reinterpret_cast<const BYTE*>(hDialogTemplate), SIZE_MAX / 2, hWndParent,
                        lpDialogFunc, dwInitParam);
}

bool vyn::DialogResource(HINSTANCE instance, LPCWSTR name, const BYTE*& data, std::size_t& size) {
  HRSRC found = name ? FindResourceW(instance, name, RT_DIALOG) : nullptr;
  // On failure data and size keep what the caller put in them.
  if (!found) return false;
  data = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
  size = SizeofResource(instance, found);
  return data != nullptr;
}

HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!vyn::DialogResource(hInstance, lpTemplateName, data, size)) return nullptr;
  return CreateDialogFromTemplate(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam, false);
}

INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                        LPARAM dwInitParam) {
  const BYTE* data = nullptr;
  std::size_t size = 0;
  if (!vyn::DialogResource(hInstance, lpTemplateName, data, size)) return -1;
  return vyn::RunModalDialog(hInstance, data, size, hWndParent, lpDialogFunc, dwInitParam);
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  std::shared_ptr<DialogInfo> info = DialogInfoOf(hDlg);
  if (!info) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Only marks the dialog as ended and hides it. A modal dialog is destroyed by RunModalDialog
  // once its loop sees the mark; a modeless one stays, hidden, until the program destroys it.
  info->ended = true;
  info->result = nResult;
  ShowWindow(hDlg, SW_HIDE);
  PostMessage(hDlg, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
  // The units are those of the dialog's own font, so the same rectangle can give different pixels
  // in two dialogs.
  std::shared_ptr<DialogInfo> info = DialogInfoOf(hDlg);
  if (!info || !lpRect) return FALSE;
  *lpRect = DialogUnitsToPixels(*lpRect, info->units);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // Measured once, in the system font, and kept; the low word is the width and the high word the
  // height.
  static const SIZE units = FontBaseUnits(nullptr);
  return static_cast<LONG>(MAKELONG(units.cx, units.cy));
}
