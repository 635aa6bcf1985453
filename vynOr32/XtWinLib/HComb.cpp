#include "vynor/XtWinLib/HComb.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "HCombParts.h"
#include "platform/afx_wnd.h"
#include "platform/framework.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

using namespace hcomb;

constexpr const char16_t* kComboClass = u"HComb";
constexpr UINT kCbSetLocale = 0x0159, kCbGetLocale = 0x015A;
// Renumbered combo messages: 0x400 + n stands for 0x140 + n.
constexpr UINT kRenumberedFirst = 0x400, kRenumberedLast = 0x418, kRenumberShift = 0x2C0;
constexpr UINT kEditFirst = 0x419, kEditLast = 0x495, kListFirst = HLM_GETCOUNT;
constexpr int kItemTextSize = 257;

HWND MainWindow(HWND combo) {
  CWnd* main = AfxGetMainWnd();
  HWND window = main ? main->GetSafeHwnd() : nullptr;
  return window ? window : HTopWindow(combo);
}

// --- Keeping the parts in step ---

// The current item of the list part becomes the edit part's content.
void ListToEdit(HCombInfo* info, bool notify) {
  const int index = Caret(info->hList);
  if (!IsEditable(info)) {
    if (Caret(info->hEdit) != index) SetCaret(info->hEdit, index);
  } else if (index < 0) {
    SendMessage(info->hEdit, WM_CLEAR, 0, 0);
  } else {
    auto* edit = static_cast<HEditInfo*>(info->lpEditInfo);
    HDList& table = info->lpListInfo->dl;
    if (edit->cType == table.class1 && edit->cSubType == table.sub1 && edit->cType != u's') {
      SendMessage(info->hEdit, HEM_SETDATA, 0, reinterpret_cast<LPARAM>(HDLItemPtr(&table, index)));
    } else {
      WCHAR text[kItemTextSize] = {};
      int flagged = 0;
      HDLItemText(&table, index, text, kItemTextSize, &flagged, FALSE);
      if (Has(info, kHCombTabEnds))
        if (WCHAR* tab = const_cast<WCHAR*>(wcschr(text, u'\t'))) *tab = 0;
      SendMessage(info->hEdit, edit->cType == u's' ? HEM_SETDATA : WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    SendMessage(info->hEdit, HEM_SETFIRSTVISIBLE, 0, 0);
    SendMessage(info->hEdit, EM_SETSEL, 0, HGetOverwrite() ? 0 : -1);
    UpdateWindow(info->hEdit);
  }
  if (notify) HNotify(info, HCBN_SELCHANGE);
}

// The list part selects the item the edit part shows.
void EditToList(HCombInfo* info, bool notify) {
  const int before = Caret(info->hList);
  int index = -1;
  if (!IsEditable(info)) {
    index = Caret(info->hEdit);
  } else {
    auto* edit = static_cast<HEditInfo*>(info->lpEditInfo);
    if (edit->cType == u's') {
      const auto* text = reinterpret_cast<LPCWSTR>(SendMessage(info->hEdit, HEM_GETTEXTPTR, 0, 0));
      if (text && text[0]) index = HLFindItem(info->hList, 0, text);
    } else {
      SendMessage(info->hEdit, HEM_COMMIT, 1, 1);
      BYTE value[64] = {};
      if (SendMessage(info->hEdit, HEM_GETDATA, sizeof value, reinterpret_cast<LPARAM>(value)))
        index = HLFindItem(info->hList, 0, value);
    }
  }
  if (index != before) SetCaret(info->hList, index);
  if (notify && Caret(info->hList) != before) HNotify(info, HCBN_SELCHANGE);
}

// A drop list's one-line part takes the list part's item table again, keeping its item.
void ShareWithLine(HCombInfo* info) {
  if (IsEditable(info)) return;
  HListShareTable(info->hEdit, HListGetTable(info->hList));
  SetCaret(info->hEdit, Caret(info->hList));
}

// --- Layout ---

int EditHeight(HCombInfo* info) {
  RECT client{};
  GetClientRect(info->window, &client);
  if (IsDropDown(info)) return client.bottom;
  return std::min(static_cast<int>(client.bottom), HIWORD(HAvgCharSize(info->font)) + 8);
}

void Layout(HCombInfo* info) {
  RECT client{};
  GetClientRect(info->window, &client);
  const int editHeight = EditHeight(info);
  int editWidth = client.right;
  if (IsDropDown(info)) {
    editWidth -= ButtonWidth() + (IsEditable(info) ? kListIndent : 0);
  } else {
    const int top = editHeight - (Has(info, kHCombEditFrame) ? 0 : 1);
    info->nListHeight = std::max(0, static_cast<int>(client.bottom) - top);
    MoveWindow(info->hList, kListIndent, top, std::max(0, static_cast<int>(client.right) - kListIndent),
               info->nListHeight, TRUE);
  }
  MoveWindow(info->hEdit, 0, 0, std::max(0, editWidth), editHeight, TRUE);
}

// The list height of a drop-down combo: the given one, else three times the combo's height.
void SetListHeight(HCombInfo* info, int given) {
  if (IsDropDown(info)) {
    RECT rect{};
    GetWindowRect(info->window, &rect);
    info->nListHeight = given > 0 ? given : 3 * (rect.bottom - rect.top);
    if (info->nListHeight < 40) info->nListHeight = 100;
  }
  Layout(info);
}

// --- Creation ---

// A leading "%" with decimal digits: the list height; the text after it is left in rest.
int TakeListHeight(LPCWSTR text, LPCWSTR* rest) {
  *rest = text ? text : u"";
  if ((*rest)[0] != u'%' || (*rest)[1] < u'0' || (*rest)[1] > u'9') return 0;
  int height = 0;
  LPCWSTR p = *rest + 1;
  while (*p >= u'0' && *p <= u'9') height = std::min(height * 10 + (*p++ - u'0'), 0x7FFF);
  *rest = p;
  return height;
}

// The edit's window text: the combo's text without a second type spec at characters 3 to 5.
std::u16string EditText(LPCWSTR text) {
  std::u16string edit(text);
  if (edit.size() >= 6 && edit[0] == u'%' && edit[3] == u'%') edit.erase(3, 3);
  return edit;
}

HWND CreatePart(LPCWSTR cls, LPCWSTR text, DWORD style, HWND parent, int id, HINSTANCE instance) {
  return CreateWindowEx(0, cls, text, style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), instance, nullptr);
}

bool CreateParts(HCombInfo* info, const CREATESTRUCT* create, LPCWSTR text) {
  const DWORD style = static_cast<DWORD>(create->style) & ~WS_DISABLED;
  DWORD listStyle = style & ~(0x0800 | kHCombDropDown | kHCombEditable);
  HWND listParent = info->window;
  if (IsDropDown(info)) {
    listStyle = (listStyle & ~WS_VISIBLE) | WS_CHILD | WS_BORDER;
    listParent = MainWindow(info->window);
  } else {
    listStyle |= WS_CHILD | WS_VISIBLE;
  }
  info->hList = CreatePart(kDropClass, text, listStyle, listParent, kHCombListId, create->hInstance);
  if (!info->hList) return false;
  SendMessage(info->hList, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(info->window), 0);
  info->lpListInfo = reinterpret_cast<HListInfo*>(SendMessage(info->hList, HCM_GETINFO, 0, 0));
  if (IsEditable(info)) {
    DWORD editStyle = (style & 0xFFFF0000) | WS_CHILD | WS_VISIBLE | kHEditNoWidthLimit;
    if (Has(info, kHCombEditFrame)) editStyle |= kHEditNcFrame;
    if (Has(info, kHCombFocusColour)) editStyle |= kHEditFocusColour;
    info->hEdit = CreatePart(u"HEdit_SS", EditText(text).c_str(), editStyle, info->window, kHCombEditId,
                             create->hInstance);
  } else {
    info->hEdit = CreatePart(u"HList", text, static_cast<DWORD>(create->style) | 0x50004101, info->window,
                             kHCombLineId, create->hInstance);
    if (info->hEdit) HListShareTable(info->hEdit, HListGetTable(info->hList));
  }
  if (!info->hEdit) return false;
  info->lpEditInfo = reinterpret_cast<void*>(SendMessage(info->hEdit, HCM_GETINFO, 0, 0));
  return info->lpListInfo && info->lpEditInfo;
}

void FreeInfo(HCombInfo* info) {
  if (!info) return;
  if (info->hList) DestroyWindow(info->hList);
  HFree(info, "HCCreateCtl,lpI (hcomb)");
}

LRESULT Create(HWND window, const CREATESTRUCT* create) {
  auto* info = static_cast<HCombInfo*>(HAlloc(sizeof(HCombInfo), 0, "HCCreateCtl,lpI (hcomb)"));
  if (!info) return -1;
  info->window = window;
  info->notify = create->hwndParent;
  info->id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(create->hMenu));
  info->style = static_cast<DWORD>(create->style);
  LPCWSTR text = nullptr;
  const int height = TakeListHeight(create->lpszName, &text);
  if (!CreateParts(info, create, text)) {
    if (info->hEdit) DestroyWindow(info->hEdit);
    FreeInfo(info);
    return -1;
  }
  SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(info));
  SetWindowLong(window, GWL_STYLE,
                static_cast<LONG>(GetWindowLong(window, GWL_STYLE) & ~(WS_BORDER | WS_HSCROLL | WS_VSCROLL)));
  SetWindowLongPtr(info->hList, GWL_USERDATA, reinterpret_cast<LONG_PTR>(info->hEdit));
  info->lpEditProc = HSubclass(info->hEdit, EditSubclassProc);
  SetListHeight(info, height);
  return 0;
}

void Destroy(HWND window, HCombInfo* info) {
  CloseList(info);
  // The edit part gets its own procedure back, so that it frees its record when destroyed.
  if (info->lpEditProc) HSubclass(info->hEdit, info->lpEditProc);
  if (!IsEditable(info)) SendMessage(info->hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"%ss"));
  FreeInfo(info);
  SetWindowLongPtr(window, 0, 0);
}

// --- Messages ---

// The list message a combo-box message stands for; 0 for one the combo answers itself.
UINT ListMessageOf(UINT message) {
  switch (message) {
    case CB_ADDSTRING: return HLM_ADDITEM;
    case CB_DELETESTRING: return HLM_DELETEITEM;
    case CB_GETCOUNT: return HLM_GETCOUNT;
    case CB_GETCURSEL: return HLM_GETCARET;
    case CB_GETLBTEXT: return HLM_GETTEXT;
    case CB_GETLBTEXTLEN: return HLM_GETTEXTLEN;
    case CB_INSERTSTRING: return HLM_INSERTITEM;
    case CB_RESETCONTENT: return HLM_RESETCONTENT;
    case CB_FINDSTRING: return HLM_FINDSTRING;
    case CB_SELECTSTRING: return HLM_SELECTSTRING;
    case CB_SETCURSEL: return HLM_SETCARET;
    case CB_FINDSTRINGEXACT: return HLM_FINDITEM;
    default: return 0;
  }
}

bool ChangesSelection(UINT message) {
  return message == HLM_SETSEL || message == HLM_SELECTSTRING || message == HLM_SELECTITEM || message == 0x4B6 ||
         message == HLM_SELECTDATA || message == HLM_SETCARET;
}

bool ChangesTable(UINT message) {
  return message == HLM_RESETCONTENT || message == HLM_DELETEITEM || message == HLM_ADDITEM ||
         message == HLM_INSERTITEM || message == 0x4EA;
}

LRESULT ToList(HCombInfo* info, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = SendMessage(info->hList, message, wParam, lParam);
  if (ChangesTable(message) && !IsEditable(info)) InvalidateRect(info->hEdit, nullptr, TRUE);
  if (ChangesSelection(message)) ListToEdit(info, false);
  return result;
}

LRESULT SetText(HCombInfo* info, LPCWSTR text) {
  LPCWSTR rest = nullptr;
  if (const int height = TakeListHeight(text, &rest)) SetListHeight(info, height);
  if (rest[0] == u'%') {
    SendMessage(info->hList, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rest));
    if (!IsEditable(info)) {
      SendMessage(info->hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rest));
      ShareWithLine(info);
    }
  }
  if (IsEditable(info)) SendMessage(info->hEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(EditText(rest).c_str()));
  return 1;
}

LRESULT GetText(HCombInfo* info, WPARAM size, LPWSTR buffer, bool lengthOnly) {
  if (IsEditable(info))
    return SendMessage(info->hEdit, lengthOnly ? WM_GETTEXTLENGTH : WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer));
  WCHAR text[kHListTextSize] = {};
  const int index = Caret(info->hList);
  if (index >= 0) SendMessage(info->hList, HLM_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  if (lengthOnly) return static_cast<LRESULT>(vyn::WideLength(text));
  return buffer && size > 0 ? hstrncpy(buffer, text, static_cast<int>(size)) : 0;
}

LRESULT SetFont(HCombInfo* info, WPARAM font, LPARAM redraw) {
  SendMessage(info->hList, WM_SETFONT, font, redraw);
  SendMessage(info->hEdit, WM_SETFONT, font, redraw);
  const LRESULT old = reinterpret_cast<LRESULT>(info->font);
  info->font = reinterpret_cast<HFONT>(font);
  Layout(info);
  return old;
}

LRESULT CtlColor(HCombInfo* info, WPARAM dc) {
  if (Has(info, kHCombFocusColour) && GetFocus() == info->hEdit)
    if (LRESULT brush = SendMessage(info->hEdit, IsEditable(info) ? HEM_GETFOCUSBRUSH : HLM_GETFOCUSBRUSH, 0, 0))
      return brush;
  return SendMessage(GetParent(info->window), WM_CTLCOLOREDIT, dc, reinterpret_cast<LPARAM>(info->window));
}

LRESULT SetItemHeight(HCombInfo* info, WPARAM which, LPARAM height) {
  if (static_cast<int>(which) != -1) return -1;
  if (IsDropDown(info)) {
    RECT rect{};
    GetWindowRect(info->window, &rect);
    SetWindowPos(info->window, nullptr, 0, 0, rect.right - rect.left, static_cast<int>(height),
                 SWP_NOMOVE | SWP_NOZORDER);
  } else {
    Layout(info);
  }
  return 1;
}

LRESULT GetItemHeight(HCombInfo* info, WPARAM which) {
  if (static_cast<int>(which) != -1) return SendMessage(info->hList, LB_GETITEMHEIGHT, 0, 0);
  RECT rect{};
  GetWindowRect(info->hEdit, &rect);
  return rect.bottom - rect.top;
}

LRESULT GetItemData(HCombInfo* info, WPARAM index) {
  LRESULT data = 0;
  BYTE buffer[64] = {};
  if (SendMessage(info->hList, HLM_GETITEMDATA, index, reinterpret_cast<LPARAM>(buffer)) <= 0) return -1;
  std::memcpy(&data, buffer, sizeof data);
  return data;
}

void OnCommand(HCombInfo* info, WPARAM wParam) {
  const int code = HIWORD(wParam);
  switch (LOWORD(wParam)) {
    case kHCombEditId:
      if (code == EN_UPDATE) HNotify(info, HCBN_EDITUPDATE);
      if (code != EN_CHANGE) return;
      HNotify(info, HCBN_EDITCHANGE);
      if (InfoOf(info->window) == info) EditToList(info, true);
      return;
    case kHCombLineId:
      if (code == HLN_SELCHANGE) EditToList(info, true);
      return;
    case kHCombListId:
      if (code == HLN_SELCHANGE) ListToEdit(info, true);
      if (code == HLN_DBLCLK && IsEditable(info)) HNotify(info, HCBN_DBLCLK);
      return;
    default: return;
  }
}

// Owner drawing of a part is asked of the notify window as for a combo box.
LRESULT OwnerDraw(HCombInfo* info, UINT message, LPARAM lParam) {
  if (!info->notify) return 0;
  LRESULT answer = 0;
  if (message == WM_DRAWITEM) {
    DRAWITEMSTRUCT item = *reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = info->id;
    item.hwndItem = info->window;
    answer = SendMessage(info->notify, message, info->id, reinterpret_cast<LPARAM>(&item));
  } else if (message == WM_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    MEASUREITEMSTRUCT copy = *item;
    copy.CtlType = ODT_COMBOBOX;
    copy.CtlID = info->id;
    answer = SendMessage(info->notify, message, info->id, reinterpret_cast<LPARAM>(&copy));
    item->itemWidth = copy.itemWidth;
    item->itemHeight = copy.itemHeight;
  } else {
    DELETEITEMSTRUCT item = *reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = info->id;
    answer = SendMessage(info->notify, message, info->id, reinterpret_cast<LPARAM>(&item));
  }
  return answer ? 1 : 0;
}

// The private messages of the parts and of the combo; FALSE for others.
BOOL PartMessage(HCombInfo* info, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  LRESULT r = 0;
  switch (message) {
    case HEM_SETBRUSH:
    case HEM_SETTEXTCOLOR:
      SendMessage(info->hList, message, wParam, lParam);
      r = SendMessage(info->hEdit, message, wParam, lParam);
      break;
    case HEM_SETFORMAT:
      SendMessage(info->hList, message, wParam, lParam);
      if (IsEditable(info))
        r = SendMessage(info->hEdit, message, wParam, lParam);
      else
        ShareWithLine(info), r = 1;
      break;
    case HEM_SETFOCUSBRUSH:
      if (IsDropDown(info) && Has(info, kHCombFocusColour)) SendMessage(info->hList, HLM_SETBKBRUSH, wParam, lParam);
      r = SendMessage(info->hEdit, message, wParam, lParam);
      break;
    case HCM_GETBYUSER:
      r = SendMessage(info->hList, message, 0, 0) || SendMessage(info->hEdit, message, 0, 0) ? 1 : 0;
      break;
    case HCM_SETBYUSER:
      SendMessage(info->hList, message, wParam, lParam);
      r = SendMessage(info->hEdit, message, wParam, lParam);
      break;
    case kFocusGained: OnFocus(info, true); break;
    case kFocusLost: OnFocus(info, false); break;
    case HCBM_SYSKEY:
      if (wParam == VK_UP || wParam == VK_DOWN) ToggleList(info);
      break;
    case HCBM_GETLISTHEIGHT: r = info->nListHeight; break;
    case HCBM_SETLISTHEIGHT: SetListHeight(info, static_cast<int>(wParam)), r = 1; break;
    case HCBM_GETLISTWIDTH: r = info->nListWidth; break;
    case HCBM_SETLISTWIDTH:
      if (!IsDropDown(info)) break;
      info->nListWidth = static_cast<int>(wParam);
      if (IsDropped(info)) CloseList(info), OpenList(info);
      r = 1;
      break;
    default:
      if (message >= kListFirst) {
        r = ToList(info, message, wParam, lParam);
      } else if (message >= kEditFirst && message <= kEditLast) {
        r = SendMessage(info->hEdit, message, wParam, lParam);
        if (message == HEM_SETDATA) EditToList(info, false);
      } else {
        return FALSE;
      }
  }
  *result = r;
  return TRUE;
}

// The combo-box messages; FALSE for others.
BOOL ComboMessage(HCombInfo* info, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (const UINT list = ListMessageOf(message)) {
    *result = SendMessage(info->window, list, wParam, lParam);
    return TRUE;
  }
  LRESULT r = 0;
  switch (message) {
    case CB_GETEDITSEL: r = SendMessage(info->hEdit, EM_GETSEL, wParam, lParam); break;
    case CB_LIMITTEXT: r = SendMessage(info->hEdit, EM_LIMITTEXT, wParam, lParam); break;
    case CB_SETEDITSEL:
      r = SendMessage(info->hEdit, EM_SETSEL, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
      break;
    case CB_GETITEMDATA: r = GetItemData(info, wParam); break;
    case CB_SETITEMDATA: r = SendMessage(info->hList, HLM_SETITEMDATA, wParam, reinterpret_cast<LPARAM>(&lParam)); break;
    case CB_SHOWDROPDOWN: wParam ? OpenList(info) : CloseList(info), r = 1; break;
    case CB_GETDROPPEDCONTROLRECT:
      if (lParam) GetWindowRect(info->hList, reinterpret_cast<RECT*>(lParam));
      break;
    case CB_SETITEMHEIGHT: r = SetItemHeight(info, wParam, lParam); break;
    case CB_GETITEMHEIGHT: r = GetItemHeight(info, wParam); break;
    case kCbSetLocale: r = -1; break;
    case kCbGetLocale: r = 0; break;
    case CB_GETDROPPEDSTATE: r = IsDropped(info) ? 1 : 0; break;
    default: return FALSE;
  }
  *result = r;
  return TRUE;
}

// The Windows messages; FALSE for others.
BOOL WindowMessage(HCombInfo* info, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  LRESULT r = 0;
  switch (message) {
    case WM_SIZE: Layout(info); break;
    case WM_SETFOCUS: SetFocus(info->hEdit); break;
    case WM_ENABLE: RedrawButton(info); break;
    case WM_SETTEXT: r = SetText(info, reinterpret_cast<LPCWSTR>(lParam)); break;
    case WM_GETTEXT: r = GetText(info, wParam, reinterpret_cast<LPWSTR>(lParam), false); break;
    case WM_GETTEXTLENGTH: r = GetText(info, 0, nullptr, true); break;
    case WM_ERASEBKGND: DrawButton(info, reinterpret_cast<HDC>(wParam)), r = 1; break;
    case WM_SETFONT: r = SetFont(info, wParam, lParam); break;
    case WM_GETDLGCODE:
      if (!IsDropped(info) && !Has(info, kHCombWantAllKeys))
        r = IsEditable(info) ? 0x89 : 0x81;
      else
        r = IsEditable(info) ? 0x0C : 4;
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: r = CtlColor(info, wParam); break;
    case WM_KEYDOWN: r = OnKey(info, wParam) ? 1 : 0; break;
    case WM_CHAR: r = SendMessage(info->hEdit, message, wParam, lParam); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: OnLButtonDown(info, at); break;
    case WM_MOUSEMOVE: OnMouseMove(info, at); break;
    case WM_LBUTTONUP: OnLButtonUp(info, at); break;
    case WM_COMMAND: OnCommand(info, wParam); break;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM: r = OwnerDraw(info, message, lParam); break;
    default: return FALSE;
  }
  *result = r;
  return TRUE;
}

// The combo that a combo function names, with its list part.
HCombInfo* ComboWithList(HWND combo) {
  HCombInfo* info = InfoOf(combo);
  return info && info->hList ? info : nullptr;
}

template <typename Operation>
int OnList(HWND combo, int none, Operation operation) {
  HCombInfo* info = ComboWithList(combo);
  if (!info) return none;
  const int result = operation(info->hList);
  if (!IsEditable(info)) InvalidateRect(info->hEdit, nullptr, TRUE);
  ListToEdit(info, false);
  return result;
}

}  // namespace

void HCombRegister() {
  // Word 0 holds the control's record, word 8 the host object that translates the items of a
  // table's drop-list cell.
  HRegisterClass(0x400B, HCombWndProc, 0, 12, HLibInstance(), nullptr, HArrowCursor(), nullptr, nullptr, kComboClass);
  HRegisterClass(0x400B, HDropWndProc, 0, 4, HLibInstance(), nullptr, nullptr, nullptr, nullptr, kDropClass);
}

void HCombUnregister() {
  UnregisterClass(kComboClass, HLibInstance());
  UnregisterClass(kDropClass, HLibInstance());
}

LRESULT CALLBACK HCombWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, HCombMsgHandler, 0);
}

LRESULT HCombMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* header) {
  if (message == WM_CREATE) return Create(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
  auto* info = static_cast<HCombInfo*>(header);
  if (message == WM_DESTROY) {
    Destroy(window, info);
    return 0;
  }
  if (message >= kRenumberedFirst && message <= kRenumberedLast) message -= kRenumberShift;
  LRESULT result = 0;
  if (WindowMessage(info, message, wParam, lParam, &result)) return result;
  if (ComboMessage(info, message, wParam, lParam, &result)) return result;
  // The common messages of the control head stay with the combo.
  if (message != HCM_GETBYUSER && message != HCM_SETBYUSER && HCommonMsg(info, message, wParam, lParam, &result))
    return result;
  if (PartMessage(info, message, wParam, lParam, &result)) return result;
  *useDefault = TRUE;
  return 0;
}

int HCombAddPairs(HWND combo, int count, const void* keys, const void* values) {
  return OnList(combo, -1, [&](HWND list) { return HListAddPairs(list, count, keys, values); });
}

int HCombAddPair(HWND combo, const void* key, const void* value) {
  return OnList(combo, -1, [&](HWND list) { return HListAddPair(list, key, value); });
}

int HCombAddTextPair(HWND combo, int index, LPCWSTR key, LPCWSTR value) {
  return OnList(combo, -1, [&](HWND list) { return HListAddTextPair(list, index, key, value); });
}

int HCombRemove(HWND combo, int kind, int count, const void* keys) {
  return OnList(combo, 0, [&](HWND list) { return HListRemove(list, kind, count, keys); });
}

int HCombFind(HWND combo, int start, const void* value) {
  return OnList(combo, -1, [&](HWND list) { return HListFind(list, start, value); });
}

int HCombDrawCell(HWND combo, HDC dc, RECT* rect, const void* value, int kind) {
  HCombInfo* info = ComboWithList(combo);
  if (!info || !rect) return -1;
  if (IsEditable(info)) return HEditDrawCell(static_cast<HEditInfo*>(info->lpEditInfo), dc, *rect, value, 0);
  return HListCellDraw(static_cast<HListInfo*>(info->lpEditInfo), dc, rect, value, kind);
}

HDList* HCombGetList(HWND combo) {
  HCombInfo* info = ComboWithList(combo);
  return info ? HListGetTable(info->hList) : nullptr;
}

int HCombSetList(HWND combo, const HDList* table) {
  HCombInfo* info = ComboWithList(combo);
  if (!info) return 0;
  if (!IsEditable(info)) HListShareTable(info->hEdit, table);
  const int result = HListShareTable(info->hList, table);
  ListToEdit(info, false);
  return result;
}
