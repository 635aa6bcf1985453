// Property sheets: the sheet dialog with its tab control, the pages as child dialogs made from
// their templates when first shown, page switching, apply, OK and Cancel.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DialogTemplate.h"
#include "platform/ui_input.h"
#include "platform/ui_propsheet.h"
#include "platform/ui_resource.h"

// Runs property sheets as dialogs, modal or modeless. PropertySheetW copies the header into a
// Sheet and creates the dialog; SheetDlgProc enters the sheet in the Sheets() map, and Initialise
// builds the tabs and shows the first willing page. Page windows are made on first activation and
// spoken to by PSN_ notifications; tab clicks, keys and PSM_ messages lead to Activate, Apply,
// OnOk or OnCancel. Those last two just mark the sheet ended: the modal loop sees this and
// destroys the window, while a modeless sheet's owner learns it from PropSheetEnded. WM_NCDESTROY
// frees the pages.
struct PropSheetPageRecord {
  // Callbacks and the page's dialog procedure get a pointer to this copy, so the record must stay
  // at one address while it lives.
  PROPSHEETPAGEW psp{};
  std::u16string title;          // the tab's text
  std::vector<BYTE> pageTemplate;  // the page's template as a child dialog
  SIZE size{0, 0};                 // the template's size in dialog units
  // Null until the page is first activated; Apply and OnCancel skip pages still without a window.
  HWND hwnd = nullptr;
  bool changed = false;
};

namespace {

// Styles of a stand-alone window that a child must not have. WS_VISIBLE goes too, so that a page
// stays hidden until it has accepted PSN_SETACTIVE.
constexpr DWORD kPageStylesDropped = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED |
                                     DS_MODALFRAME | DS_SYSMODAL | DS_CENTER | DS_ABSALIGN | DS_CENTERMOUSE;
constexpr const char16_t* kSheetFace = u"MS Shell Dlg";
constexpr size_t kFaceRoom = 33;  // a face name of 32 characters and its terminator
constexpr int kMarginDlu = 4;

struct Sheet {
  PROPSHEETHEADERW header{};
  std::u16string caption;
  // Position here equals tab index, so both lists must change together; the sheet frees these
  // pages.
  std::vector<HPROPSHEETPAGE> pages;
  int current = -1;
  HWND hwnd = nullptr;
  HWND tab = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  INT_PTR restart = 0;  // ID_PSRESTARTWINDOWS / ID_PSREBOOTSYSTEM asked for by a page
};

std::mutex& SheetsLock() {
  static std::mutex lock;
  return lock;
}
std::map<HWND, std::shared_ptr<Sheet>>& Sheets() {
  static std::map<HWND, std::shared_ptr<Sheet>> sheets;
  return sheets;
}
// Hands out a shared pointer, so the lock is not held while a message is handled and the sheet
// outlives its removal from the map during WM_NCDESTROY.
std::shared_ptr<Sheet> SheetOf(HWND hwnd) {
  std::lock_guard<std::mutex> guard(SheetsLock());
  auto it = Sheets().find(hwnd);
  return it == Sheets().end() ? nullptr : it->second;
}

// ---- Templates -------------------------------------------------------------------------------

void AppendWord(std::vector<BYTE>& out, WORD w) {
  out.push_back(static_cast<BYTE>(w & 0xFF));
  out.push_back(static_cast<BYTE>(w >> 8));
}
void AppendDword(std::vector<BYTE>& out, DWORD d) {
  AppendWord(out, static_cast<WORD>(d & 0xFFFF));
  AppendWord(out, static_cast<WORD>(d >> 16));
}
void AppendText(std::vector<BYTE>& out, const std::u16string& text) {
  for (char16_t c : text) AppendWord(out, static_cast<WORD>(c));
  AppendWord(out, 0);
}

// The sheet's own dialog template: a captioned pop-up without items in the sheet font, with
// room behind the face name for a callback that writes a longer one.
std::vector<BYTE> SheetTemplate(const std::u16string& caption) {
  std::vector<BYTE> out;
  AppendDword(out, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME | DS_3DLOOK | DS_SETFONT |
                       DS_CENTER);
  AppendDword(out, WS_EX_CONTROLPARENT);
  AppendWord(out, 0);  // no items: the tab control and the pages are made at initialisation
  // Position and size stay 0; Layout and Centre set them once the font and the pages are known.
  for (int i = 0; i < 4; ++i) AppendWord(out, 0);
  AppendWord(out, 0);  // no menu
  AppendWord(out, 0);  // the dialog class
  AppendText(out, caption);
  AppendWord(out, 8);
  AppendText(out, kSheetFace);
  // The face has 12 characters, so 33 - 12 - 1 = 20 more, 40 bytes, are added as zeros.
  out.resize(out.size() + 2 * (kFaceRoom - std::char_traits<char16_t>::length(kSheetFace) - 1), 0);
  return out;
}

// Where a template's style and extended style lie in its bytes.
size_t StyleOffset(bool extended) { return extended ? 12 : 0; }
size_t ExStyleOffset(bool extended) { return extended ? 8 : 4; }

DWORD ReadDword(const std::vector<BYTE>& b, size_t at) {
  return static_cast<DWORD>(b[at]) | (static_cast<DWORD>(b[at + 1]) << 8) | (static_cast<DWORD>(b[at + 2]) << 16) |
         (static_cast<DWORD>(b[at + 3]) << 24);
}
void WriteDword(std::vector<BYTE>& b, size_t at, DWORD d) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(d >> (8 * i));
}

// The page's template bytes as given: in memory, or its dialog resource.
const BYTE* SourceTemplate(const PROPSHEETPAGEW& psp, size_t* size) {
  if (psp.dwFlags & PSP_DLGINDIRECT) {
    *size = SIZE_MAX / 2;  // its length is found by reading
    return reinterpret_cast<const BYTE*>(psp.pResource);
  }
  HRSRC found = FindResource(psp.hInstance, psp.pszTemplate, RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(psp.hInstance, found) : nullptr;
  if (!loaded) return nullptr;
  *size = SizeofResource(psp.hInstance, found);
  return static_cast<const BYTE*>(LockResource(loaded));
}

// Reads the page's template and keeps a copy made into a child dialog of the sheet.
bool PreparePage(PropSheetPageRecord& page) {
  size_t size = 0;
  const BYTE* source = SourceTemplate(page.psp, &size);
  vyn::DialogTemplate parsed;
  if (!source || !vyn::ParseDialogTemplate(source, size, &parsed)) return false;
  // Just the parsed bytes are copied; the page's window is later made from this copy, not from the
  // caller's memory.
  page.pageTemplate.assign(source, source + parsed.size);
  const size_t styleAt = StyleOffset(parsed.extended);
  const size_t exStyleAt = ExStyleOffset(parsed.extended);
  WriteDword(page.pageTemplate, styleAt,
             (ReadDword(page.pageTemplate, styleAt) & ~kPageStylesDropped) | WS_CHILD | DS_CONTROL | DS_3DLOOK);
  WriteDword(page.pageTemplate, exStyleAt, ReadDword(page.pageTemplate, exStyleAt) | WS_EX_CONTROLPARENT);
  page.size = {parsed.cx, parsed.cy};
  // The page's own title counts only with PSP_USETITLE; otherwise the template's caption names the
  // tab.
  page.title = (page.psp.dwFlags & PSP_USETITLE) && page.psp.pszTitle ? std::u16string(page.psp.pszTitle)
                                                                       : parsed.title;
  return true;
}

// ---- The sheet -------------------------------------------------------------------------------

LRESULT NotifyPage(const Sheet& sheet, const PropSheetPageRecord& page, UINT code, LPARAM lParam = 0) {
  PSHNOTIFY nm{};
  nm.hdr.hwndFrom = sheet.hwnd;
  nm.hdr.idFrom = 0;
  nm.hdr.code = code;
  nm.lParam = lParam;
  // SendMessage returns the page's answer, so the page has decided when this returns; page.hwnd
  // must exist.
  return SendMessage(page.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
}

int PageCount(const Sheet& sheet) { return static_cast<int>(sheet.pages.size()); }

int IndexOf(const Sheet& sheet, HPROPSHEETPAGE page) {
  auto it = std::find(sheet.pages.begin(), sheet.pages.end(), page);
  return it == sheet.pages.end() ? -1 : static_cast<int>(it - sheet.pages.begin());
}

int IndexOfWindow(const Sheet& sheet, HWND hwnd) {
  for (int i = 0; i < PageCount(sheet); ++i)
    if (sheet.pages[i]->hwnd && sheet.pages[i]->hwnd == hwnd) return i;
  return -1;
}

// The tab control's display area in the sheet's client coordinates.
RECT DisplayRect(const Sheet& sheet) {
  RECT r;
  GetClientRect(sheet.tab, &r);
  // FALSE turns the control's whole rectangle into the area left for a page; Layout asks the
  // opposite with TRUE.
  SendMessage(sheet.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(sheet.tab, sheet.hwnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void PlacePage(const Sheet& sheet, HWND page) {
  const RECT r = DisplayRect(sheet);
  // On top, because the tab control is a sibling covering the same area.
  SetWindowPos(page, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE);
}

bool CreatePage(Sheet& sheet, PropSheetPageRecord& page) {
  if (page.hwnd) return true;
  // A callback answering 0 refuses the page; hwnd stays null, so the next activation asks again.
  if ((page.psp.dwFlags & PSP_USECALLBACK) && page.psp.pfnCallback &&
      page.psp.pfnCallback(nullptr, PSPCB_CREATE, &page.psp) == 0)
    return false;
  page.hwnd = CreateDialogIndirectParam(page.psp.hInstance,
                                        reinterpret_cast<LPCDLGTEMPLATE>(page.pageTemplate.data()), sheet.hwnd,
                                        page.psp.pfnDlgProc, reinterpret_cast<LPARAM>(&page.psp));
  vyn::SetCreateHook(nullptr, nullptr);  // one the callback set for a page that was not made
  if (!page.hwnd) return false;
  PlacePage(sheet, page.hwnd);
  return true;
}

// Asks the shown page whether it may be left (PSN_KILLACTIVE answers FALSE).
bool CanLeave(const Sheet& sheet) {
  if (sheet.current < 0) return true;
  const PropSheetPageRecord& page = *sheet.pages[sheet.current];
  return !page.hwnd || NotifyPage(sheet, page, PSN_KILLACTIVE) == FALSE;
}

// Shows a page: made when first shown, told PSN_SETACTIVE (an answer of -1 passes it over),
// the previous page hidden.
bool Activate(Sheet& sheet, int index) {
  // Does not ask the page being left; SelectPage and the TCN_SELCHANGING case do that first. On
  // false, the current page stays as it was, though the tab control may already show another tab.
  if (index < 0 || index >= PageCount(sheet)) return false;
  PropSheetPageRecord& page = *sheet.pages[index];
  if (!CreatePage(sheet, page)) return false;
  if (NotifyPage(sheet, page, PSN_SETACTIVE) == -1) return false;
  const int previous = sheet.current;
  sheet.current = index;
  // Setting the selection by message sends no TCN_SELCHANGE, so this does not come back here.
  SendMessage(sheet.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
  PlacePage(sheet, page.hwnd);
  ShowWindow(page.hwnd, SW_SHOW);
  // The new page is shown before the old one is hidden, so the bare tab area does not flash up;
  // activating the current page again hides nothing.
  if (previous >= 0 && previous != index && previous < PageCount(sheet) && sheet.pages[previous]->hwnd)
    ShowWindow(sheet.pages[previous]->hwnd, SW_HIDE);
  return true;
}

bool SelectPage(Sheet& sheet, int index) {
  if (index < 0 || index >= PageCount(sheet)) return false;
  if (index == sheet.current) return true;
  if (!CanLeave(sheet)) return false;
  if (Activate(sheet, index)) return true;
  SendMessage(sheet.tab, TCM_SETCURSEL, static_cast<WPARAM>(sheet.current), 0);
  return false;
}

// The shown page validates its input, then every page made so far applies its changes.
bool Apply(Sheet& sheet, bool closing) {
  if (!CanLeave(sheet)) return false;
  for (int i = 0; i < PageCount(sheet); ++i) {
    PropSheetPageRecord& page = *sheet.pages[i];
    // A page never shown has no input to apply.
    if (!page.hwnd) continue;
    const LRESULT answer = NotifyPage(sheet, page, PSN_APPLY, closing ? TRUE : FALSE);
    // PSNRET_INVALID brings up the page that refused; PSNRET_INVALID_NOCHANGEPAGE leaves the user
    // where they are. Pages earlier in the list have applied already and are not undone.
    if (answer == PSNRET_INVALID) {
      Activate(sheet, i);
      return false;
    }
    if (answer == PSNRET_INVALID_NOCHANGEPAGE) return false;
  }
  for (HPROPSHEETPAGE page : sheet.pages) page->changed = false;
  return true;
}

void End(Sheet& sheet, INT_PTR result) {
  // Just a mark: destroying the window here would pull it away from under the message being
  // handled.
  sheet.ended = true;
  sheet.result = result;
}

void OnOk(Sheet& sheet) {
  // A restart asked for by a page replaces the usual result 1.
  if (Apply(sheet, true)) End(sheet, sheet.restart ? sheet.restart : 1);
}

void OnCancel(Sheet& sheet) {
  // The shown page alone may refuse, by a nonzero answer; after that each page with a window gets
  // PSN_RESET and cannot object.
  if (sheet.current >= 0 && sheet.pages[sheet.current]->hwnd &&
      NotifyPage(sheet, *sheet.pages[sheet.current], PSN_QUERYCANCEL) != FALSE)
    return;
  for (HPROPSHEETPAGE page : sheet.pages)
    if (page->hwnd) NotifyPage(sheet, *page, PSN_RESET);
  End(sheet, 0);
}

void AddTab(Sheet& sheet, int index) {
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(sheet.pages[index]->title.c_str());
  SendMessage(sheet.tab, TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

// Sizes the tab control for the largest page and the sheet around it.
void Layout(Sheet& sheet) {
  SIZE largest{0, 0};
  // Pages not yet shown count too, so the sheet keeps its size when they appear.
  for (HPROPSHEETPAGE page : sheet.pages) {
    largest.cx = std::max(largest.cx, page->size.cx);
    largest.cy = std::max(largest.cy, page->size.cy);
  }
  // Sizes are dialog units until MapDialogRect turns them into pixels by the sheet's font, so the
  // sheet's window must exist by now.
  RECT display{0, 0, largest.cx, largest.cy};
  MapDialogRect(sheet.hwnd, &display);
  RECT margin{0, 0, kMarginDlu, kMarginDlu};
  MapDialogRect(sheet.hwnd, &margin);
  SendMessage(sheet.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
  const int tabWidth = display.right - display.left;
  const int tabHeight = display.bottom - display.top;
  SetWindowPos(sheet.tab, nullptr, margin.right, margin.bottom, tabWidth, tabHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT window, client;
  GetWindowRect(sheet.hwnd, &window);
  GetClientRect(sheet.hwnd, &client);
  // A client rectangle starts at 0, so its right is its width; the difference is what borders and
  // caption add.
  const int frameX = (window.right - window.left) - client.right;
  const int frameY = (window.bottom - window.top) - client.bottom;
  SetWindowPos(sheet.hwnd, nullptr, 0, 0, tabWidth + 2 * margin.right + frameX, tabHeight + 2 * margin.bottom + frameY,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Centres the sheet on its parent, or on the screen without one.
void Centre(const Sheet& sheet) {
  RECT own, around;
  GetWindowRect(sheet.hwnd, &own);
  if (!sheet.header.hwndParent || !GetWindowRect(sheet.header.hwndParent, &around))
    around = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const int w = own.right - own.left;
  const int h = own.bottom - own.top;
  // A sheet wider than its parent could start left of the screen: 800 over a parent at 0 to 600
  // gives -100, raised to 0.
  const int x = std::max(0, static_cast<int>((around.left + around.right - w) / 2));
  const int y = std::max(0, static_cast<int>((around.top + around.bottom - h) / 2));
  SetWindowPos(sheet.hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int StartPage(const Sheet& sheet) {
  if (sheet.header.dwFlags & PSH_USEPSTARTPAGE) {
    // A page named by a resource number is not looked up: the first page is taken, as for a title
    // not found.
    if (IS_INTRESOURCE(sheet.header.pStartPage)) return 0;
    for (int i = 0; i < PageCount(sheet); ++i)
      if (sheet.pages[i]->title == sheet.header.pStartPage) return i;
    return 0;
  }
  return std::min(static_cast<int>(sheet.header.nStartPage), PageCount(sheet) - 1);
}

void Initialise(Sheet& sheet) {
  sheet.tab = CreateWindowEx(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 10,
                             10, sheet.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(AFX_IDC_TAB_CONTROL)),
                             sheet.header.hInstance, nullptr);
  // The font comes before the tabs and Layout, because tab height depends on it.
  SendMessage(sheet.tab, WM_SETFONT, static_cast<WPARAM>(SendMessage(sheet.hwnd, WM_GETFONT, 0, 0)), FALSE);
  for (int i = 0; i < PageCount(sheet); ++i) AddTab(sheet, i);
  Layout(sheet);
  Centre(sheet);
  if ((sheet.header.dwFlags & PSH_USECALLBACK) && sheet.header.pfnCallback)
    sheet.header.pfnCallback(sheet.hwnd, PSCB_INITIALIZED, 0);
  const int start = std::max(0, StartPage(sheet));
  // Starts at the wanted page and goes round until one accepts: with 3 pages and start 2 the order
  // is 2, 0, 1.
  for (int i = 0; i < PageCount(sheet); ++i)
    if (Activate(sheet, (start + i) % PageCount(sheet))) break;
  if (sheet.current >= 0) {
    HWND first = GetNextDlgTabItem(sheet.pages[sheet.current]->hwnd, nullptr, FALSE);
    SetFocus(first ? first : sheet.tab);
  }
}

void RemovePage(Sheet& sheet, int index) {
  HPROPSHEETPAGE page = sheet.pages[index];
  // The window goes before the record, and hwnd is cleared, so DestroyPropertySheetPage does not
  // destroy it again.
  if (page->hwnd) DestroyWindow(page->hwnd);
  page->hwnd = nullptr;
  sheet.pages.erase(sheet.pages.begin() + index);
  SendMessage(sheet.tab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
  DestroyPropertySheetPage(page);
  // Removing an earlier page moves the shown one down: page 3 becomes 2 when page 1 goes.
  if (index < sheet.current) {
    --sheet.current;
    SendMessage(sheet.tab, TCM_SETCURSEL, static_cast<WPARAM>(sheet.current), 0);
  } else if (index == sheet.current) {
    // -1 keeps Activate from hiding whatever page now has the old index. The same index names the
    // next page, or the last one is taken; with none left, Activate gets -1 and refuses.
    sheet.current = -1;
    Activate(sheet, std::min(index, PageCount(sheet) - 1));
  }
}

// Ctrl+Tab and Ctrl+PageDown show the next page, with Shift or PageUp the previous one; the
// rest is the dialog manager's.
BOOL SheetDialogMessage(Sheet& sheet, MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) && PageCount(sheet) > 1) {
    int step = 0;
    if (msg->wParam == VK_TAB) step = (GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1;
    if (msg->wParam == VK_NEXT) step = 1;
    if (msg->wParam == VK_PRIOR) step = -1;
    if (step) {
      const int count = PageCount(sheet);
      // Adding count keeps the remainder from going negative: from page 0 of 3, step -1 gives (-1
      // + 3) % 3 = 2.
      SelectPage(sheet, ((sheet.current + step) % count + count) % count);
      return TRUE;
    }
  }
  return IsDialogMessage(sheet.hwnd, msg);
}

LRESULT SheetMessage(Sheet& sheet, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PSM_SETCURSEL: {
      const int index = lParam ? IndexOf(sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : static_cast<int>(wParam);
      return SelectPage(sheet, index);
    }
    case PSM_SETCURSELID:
      for (int i = 0; i < PageCount(sheet); ++i) {
        const PROPSHEETPAGEW& psp = sheet.pages[i]->psp;
        // Compares template numbers, so pages with a named or in-memory template cannot be found
        // this way.
        if (!(psp.dwFlags & PSP_DLGINDIRECT) && IS_INTRESOURCE(psp.pszTemplate) &&
            reinterpret_cast<ULONG_PTR>(psp.pszTemplate) == static_cast<ULONG_PTR>(lParam))
          return SelectPage(sheet, i);
      }
      return FALSE;
    case PSM_ADDPAGE: {
      auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam);
      if (!page || IndexOf(sheet, page) >= 0) return FALSE;
      // From here the sheet owns the page. If no page is shown yet, the new one is tried at once.
      sheet.pages.push_back(page);
      AddTab(sheet, PageCount(sheet) - 1);
      if (sheet.current < 0) Activate(sheet, PageCount(sheet) - 1);
      return TRUE;
    }
    case PSM_REMOVEPAGE: {
      const int index = lParam ? IndexOf(sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam)) : static_cast<int>(wParam);
      if (index >= 0 && index < PageCount(sheet)) RemovePage(sheet, index);
      return 0;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
      const int index = IndexOfWindow(sheet, reinterpret_cast<HWND>(wParam));
      if (index >= 0) sheet.pages[index]->changed = message == PSM_CHANGED;
      return 0;
    }
    case PSM_RESTARTWINDOWS:
      sheet.restart |= ID_PSRESTARTWINDOWS;
      return 0;
    case PSM_REBOOTSYSTEM:
      // The reboot value contains the restart bit, so after both requests the reboot remains, in
      // either order.
      sheet.restart |= ID_PSREBOOTSYSTEM;
      return 0;
    case PSM_CANCELTOCLOSE:
      return 0;  // the sheet has no Cancel button whose text would change
    case PSM_QUERYSIBLINGS:
      for (HPROPSHEETPAGE page : sheet.pages)
        if (page->hwnd)
          if (LRESULT answer = SendMessage(page->hwnd, PSM_QUERYSIBLINGS, wParam, lParam)) return answer;
      return 0;
    case PSM_APPLY:
      return Apply(sheet, false);
    case PSM_PRESSBUTTON: {
      const WORD command = wParam == PSBTN_OK ? IDOK : wParam == PSBTN_CANCEL ? IDCANCEL
                           : wParam == PSBTN_APPLYNOW                         ? ID_APPLY_NOW
                                                                              : 0;
      // Posted, so a page pressing a button finishes its own handler before Apply or Cancel calls
      // back into it.
      if (command) PostMessage(sheet.hwnd, WM_COMMAND, MAKEWPARAM(command, 0), 0);
      return 0;
    }
    case PSM_GETTABCONTROL:
      return reinterpret_cast<LRESULT>(sheet.tab);
    case PSM_GETCURRENTPAGEHWND:
      // 0 after the end tells the owner of a modeless sheet that it may be destroyed.
      return sheet.ended || sheet.current < 0 ? 0 : reinterpret_cast<LRESULT>(sheet.pages[sheet.current]->hwnd);
    case PSM_ISDIALOGMESSAGE:
      return SheetDialogMessage(sheet, reinterpret_cast<MSG*>(lParam));
    case PSM_SETTITLE: {
      auto text = reinterpret_cast<LPCWSTR>(lParam);
      std::u16string title;
      if (text && IS_INTRESOURCE(text)) {
        char16_t buffer[256] = {};
        LoadString(sheet.header.hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buffer, 256);
        title = buffer;
      } else if (text) {
        title = text;
      }
      if (wParam & PSH_PROPTITLE) title = u"Properties for " + title;
      SetWindowText(sheet.hwnd, title.c_str());
      return 0;
    }
    default:
      return 0;
  }
}

INT_PTR SheetDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Points at PropertySheetW's local pointer, valid during creation; the map takes a copy.
    auto* made = reinterpret_cast<std::shared_ptr<Sheet>*>(lParam);
    (*made)->hwnd = hwnd;
    {
      // Entered before Initialise, because pages made there may already send PSM_ messages to the
      // sheet. The lock ends first, as SheetOf takes the same mutex and it is not recursive.
      std::lock_guard<std::mutex> guard(SheetsLock());
      Sheets()[hwnd] = *made;
    }
    Initialise(**made);
    return FALSE;  // the focus is set
  }
  std::shared_ptr<Sheet> sheet = SheetOf(hwnd);
  if (!sheet) return FALSE;
  auto answer = [hwnd](LRESULT result) {
    // A dialog procedure's return value just says handled; the real answer goes through
    // DWLP_MSGRESULT.
    SetWindowLongPtr(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
  };
  switch (message) {
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom != sheet->tab) return FALSE;
      // TRUE forbids the switch, so the tab control keeps its tab.
      if (header->code == TCN_SELCHANGING) return answer(CanLeave(*sheet) ? FALSE : TRUE);
      if (header->code == TCN_SELCHANGE) {
        const int wanted = static_cast<int>(SendMessage(sheet->tab, TCM_GETCURSEL, 0, 0));
        // The tab control has already moved, so a page that refuses needs the selection put back.
        if (!Activate(*sheet, wanted)) SendMessage(sheet->tab, TCM_SETCURSEL, static_cast<WPARAM>(sheet->current), 0);
      }
      return answer(0);
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOk(*sheet);
          return TRUE;
        case IDCANCEL:
          OnCancel(*sheet);
          return TRUE;
        case ID_APPLY_NOW:
          Apply(*sheet, false);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_CLOSE:
      OnCancel(*sheet);
      return TRUE;
    case WM_NCDESTROY: {
      // Child windows are destroyed by now, so the handles are cleared to keep them from being
      // destroyed twice. The lock waits until the release callbacks have run, as they may ask for
      // the sheet.
      for (HPROPSHEETPAGE page : sheet->pages) {
        page->hwnd = nullptr;  // gone with the sheet
        DestroyPropertySheetPage(page);
      }
      sheet->pages.clear();
      std::lock_guard<std::mutex> guard(SheetsLock());
      Sheets().erase(hwnd);
      return FALSE;
    }
    default:
      if (message >= PSM_SETCURSEL && message <= PSM_SETTITLEW) return answer(SheetMessage(*sheet, message, wParam, lParam));
      return FALSE;
  }
}

// The copy of the header, its pages made into page records.
std::shared_ptr<Sheet> MakeSheet(const PROPSHEETHEADERW& header) {
  auto sheet = std::make_shared<Sheet>();
  sheet->header = header;
  if (header.pszCaption && !IS_INTRESOURCE(header.pszCaption)) sheet->caption = header.pszCaption;
  if (header.pszCaption && IS_INTRESOURCE(header.pszCaption)) {
    char16_t buffer[256] = {};
    LoadString(header.hInstance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(header.pszCaption)), buffer, 256);
    sheet->caption = buffer;
  }
  if (header.dwFlags & PSH_PROPTITLE) sheet->caption = u"Properties for " + sheet->caption;
  // The text lives in caption now; the caller's pointer is not kept.
  sheet->header.pszCaption = nullptr;
  for (UINT i = 0; i < header.nPages; ++i) {
    HPROPSHEETPAGE page = nullptr;
    if (header.dwFlags & PSH_PROPSHEETPAGE) {
      // Records may be longer than PROPSHEETPAGEW (the caller's own data after it).
      const BYTE* at = reinterpret_cast<const BYTE*>(header.ppsp);
      // Record 2 starts at the sizes of records 0 and 1 added up, whatever each one's length.
      for (UINT k = 0; k < i; ++k) at += reinterpret_cast<const PROPSHEETPAGEW*>(at)->dwSize;
      page = CreatePropertySheetPage(reinterpret_cast<const PROPSHEETPAGEW*>(at));
    } else {
      page = header.phpage ? header.phpage[i] : nullptr;
    }
    if (page) sheet->pages.push_back(page);
  }
  return sheet;
}

}  // namespace

HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGE lppsp) {
  if (!lppsp || lppsp->dwSize < sizeof(PROPSHEETPAGEW)) return nullptr;
  auto page = std::make_unique<PropSheetPageRecord>();
  page->psp = *lppsp;
  page->psp.dwSize = sizeof(PROPSHEETPAGEW);
  if (!PreparePage(*page)) return nullptr;
  page->psp.pszTitle = page->title.c_str();
  return page.release();
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hPage) {
  if (!hPage) return FALSE;
  if (hPage->hwnd) DestroyWindow(hPage->hwnd);
  // The release callback runs after the window has gone and while the record still exists; hPage
  // is invalid once this returns.
  if ((hPage->psp.dwFlags & PSP_USECALLBACK) && hPage->psp.pfnCallback)
    hPage->psp.pfnCallback(nullptr, PSPCB_RELEASE, &hPage->psp);
  delete hPage;
  return TRUE;
}

INT_PTR PropertySheetW(LPCPROPSHEETHEADER lppsph) {
  if (!lppsph || lppsph->dwSize < sizeof(PROPSHEETHEADERW)) return -1;
  std::shared_ptr<Sheet> sheet = MakeSheet(*lppsph);
  std::vector<BYTE> sheetTemplate = SheetTemplate(sheet->caption);
  // The callback may change the template bytes in place, so it runs before the dialog is made from
  // them.
  if ((sheet->header.dwFlags & PSH_USECALLBACK) && sheet->header.pfnCallback)
    sheet->header.pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(sheetTemplate.data()));
  HWND parent = sheet->header.hwndParent;
  const bool modeless = (sheet->header.dwFlags & PSH_MODELESS) != 0;
  // A parent already disabled is left alone, or it would be enabled wrongly at the end.
  const bool disableParent = !modeless && parent && IsWindowEnabled(parent);
  if (disableParent) EnableWindow(parent, FALSE);
  HWND hwnd = CreateDialogIndirectParam(sheet->header.hInstance,
                                        reinterpret_cast<LPCDLGTEMPLATE>(sheetTemplate.data()), parent, SheetDlgProc,
                                        reinterpret_cast<LPARAM>(&sheet));
  if (!hwnd) {
    if (disableParent) EnableWindow(parent, TRUE);
    // If the window got as far as WM_NCDESTROY, this list is already empty, so no page is freed
    // twice.
    for (HPROPSHEETPAGE page : sheet->pages) DestroyPropertySheetPage(page);
    return -1;
  }
  ShowWindow(hwnd, SW_SHOW);
  if (modeless) return reinterpret_cast<INT_PTR>(hwnd);
  MSG msg;
  while (!sheet->ended && IsWindow(hwnd)) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      // WM_QUIT belongs to the outer loop as well, so it is posted again; unless the sheet had
      // ended, the result is still 0.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!SendMessage(hwnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(&msg))) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // The parent is enabled before the sheet goes; otherwise the system would find it disabled and
  // activate some other window.
  if (disableParent) EnableWindow(parent, TRUE);
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  return sheet->result;
}

namespace vyn {

bool PropSheetEnded(HWND hwndSheet, INT_PTR* result) {
  std::shared_ptr<Sheet> sheet = SheetOf(hwndSheet);
  // False too once the window is destroyed, so the owner must ask before that; result is untouched
  // then.
  if (!sheet || !sheet->ended) return false;
  if (result) *result = sheet->result;
  return true;
}

}  // namespace vyn
