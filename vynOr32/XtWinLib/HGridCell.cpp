// The grid's cells (stored values, text in and out, drawing) and the editor controls that
// edit them: one hidden edit, list, combo or button control per field, fed from the current
// cell, read back into it and subclassed so that the keys that move the current cell reach
// the grid window.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "HGridParts.h"
#include "platform/format.h"
#include "platform/kernel_module.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HButt.h"
#include "vynor/XtWinLib/HComb.h"
#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/HList.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HTool.h"
#include "vynor/XtWinLib/HTypes.h"

using namespace hgrid;

namespace {

// List messages that map a value to the editor's item and back.
constexpr UINT kFindItem = 0x4B1;
constexpr UINT kFindData = 0x4B9;
constexpr UINT kGetItem = 0x4A2;
constexpr UINT kGetItemData = 0x4A3;
constexpr UINT kSelectItem = 0x4B2;
constexpr UINT kSelectData = 0x4BA;
constexpr UINT kCurItem = 0x4B3;
constexpr UINT kCurData = 0x4BB;

bool IsListKind(WCHAR kind) { return kind == u'd' || kind == u'l'; }

// Room for the first or second value of a list editor's item, its terminator included, and
// at least for the field's slot: item values may be texts of any length.
std::vector<BYTE> ItemBuffer(const HGField* f, HWND editor, LRESULT item, bool second) {
  HDList* list = f->kind == u'd' ? HCombGetList(editor) : HListGetTable(editor);
  const int index = static_cast<int>(item);
  const int size = list ? (second ? HDLGetSize2(list, index) : HDLGetSize1(list, index)) : 0;
  return std::vector<BYTE>(static_cast<size_t>(std::max<int>(size + static_cast<int>(sizeof(WCHAR)), f->size)));
}

// The stored type: the second with field flags bit 3.
bool StoresWideString(const HGField* f) {
  const WCHAR cls = SecondType(f) ? f->class2 : f->class1, sub = SecondType(f) ? f->sub2 : f->sub1;
  return (cls == u's' || cls == u'm') && sub == u's';
}

void StoreValue(const HGField* f, BYTE* slot, const void* value) {
  std::memset(slot, 0, static_cast<size_t>(f->size));
  if (!value) return;
  if (StoresWideString(f)) {
    const int room = f->size / 2 - 1;
    if (room <= 0) return;
    const auto* text = static_cast<const char16_t*>(value);
    const size_t length = std::min<size_t>(vyn::WideLength(text), static_cast<size_t>(room));
    std::memcpy(slot, text, length * 2);
  } else {
    std::memcpy(slot, value, static_cast<size_t>(f->size));
  }
}

void SetRecFlag(HLLNode* link, WORD bit, bool on) {
  WORD& flags = *HGRecFlags(link);
  flags = static_cast<WORD>(on ? flags | bit : flags & ~bit);
}

// After a store: a blank record follows the last one, or the owner takes the record.
void AfterStore(HGridInfo* info, int record, HLLNode* link) {
  BYTE* data = HGRecLinkData(link);
  if (!RecordWindow(info)) {
    if (GridHas(info, kHGridBlankRecord) && record == Records(info) - 1) {
      HGAddRec(info->window, nullptr, TRUE);
      SendMessage(info->window, HGM_RECADDED, 0, 0);
    }
    return;
  }
  if (!info->owner) return;
  if (*HGRecFlags(link) & kHGRecNew) {
    if (!info->owner(info->window, kHGAdd, info->base + static_cast<DWORD>(record), data)) return;
    SetRecFlag(link, kHGRecNew | kHGRecModified, false);
    for (int f = -1; f < Fields(info); ++f) HGInvalidateCell(info, f, record);
    if (record >= info->visibleRows) {
      SendMessage(info->window, HGM_SETBUFFERSIZE, 0, info->bufferSize + 1);
      PostMessage(info->window, HGM_SETTOPROW, 0, static_cast<LPARAM>(info->base + info->topRow + 1));
    } else {
      SendMessage(info->window, HGM_RECADDED, 0, 0);
    }
  } else if (info->owner(info->window, kHGChanged, info->base + static_cast<DWORD>(record), data)) {
    SetRecFlag(link, kHGRecModified, false);
  }
}

}  // namespace

int SetCellData(HGridInfo* info, int field, int record, const void* value) {
  if (!info || !info->grid) return 0;
  HGField* f = HGGetField(info->grid, field);
  HLLNode* link = HGGetRecord(info->grid, record);
  if (!f || f->size < 1 || !link) return 0;
  if (RecordWindow(info) && info->owner) {
    std::vector<BYTE> zeros(static_cast<size_t>(f->size));
    const void* probe = value ? value : zeros.data();
    if (info->owner(info->window, kHGValidate, static_cast<DWORD>(record) << 16 | static_cast<WORD>(field),
                    const_cast<void*>(probe)))
      return 0;
  }
  BYTE* flags = HGCellFlags(info->grid, field, record);
  const WORD cell = HGGetFlagWord(flags);
  HGPutFlagWord(flags, static_cast<WORD>(value ? cell & ~kHGCellEmpty : cell | kHGCellEmpty));
  StoreValue(f, HGCellAddr(info->grid, field, record), value);
  SetRecFlag(link, kHGRecModified, true);
  info->notifyField = static_cast<SHORT>(field);
  info->notifyRecord = static_cast<SHORT>(record);
  if (info->mirror) HGRecData(info->grid, record, info->mirror, 0);
  if (Notify(info, HGN_CELLSTORED)) return 0;
  AfterStore(info, record, link);
  HGInvalidateCell(info, field, record);
  link = HGGetRecord(info->grid, record);
  if (link && (*HGRecFlags(link) & kHGRecModified)) info->flags |= kHCtlByUser;
  return 1;
}

int HGSetCellData(HWND window, int field, int record, const void* value) {
  return SetCellData(HGInfo(window), field, record, value);
}

int HGGetCellData(HWND window, int field, int record, void* buffer) {
  HGridInfo* info = HGInfo(window);
  if (!info) return 0;
  HGField* f = HGGetField(info->grid, field);
  BYTE* slot = HGCellAddr(info->grid, field, record);
  if (!f || !slot) return 0;
  if (buffer) std::memcpy(buffer, slot, static_cast<size_t>(f->size));
  return HGCellIsEmpty(info, field, record) ? 0 : 1;
}

BOOL HGCellIsEmpty(HGridInfo* info, int field, int record) {
  return info && (HGGetFlagWord(HGCellFlags(info->grid, field, record)) & kHGCellEmpty) ? TRUE : FALSE;
}

BYTE* HGFieldAddrIn(HWND window, int field, void* recordData) {
  HGridInfo* info = HGInfo(window);
  HGField* f = info ? HGGetField(info->grid, field) : nullptr;
  return f && recordData ? static_cast<BYTE*>(recordData) + f->offset : nullptr;
}

int HGridSetCellText(HGridInfo* info, int field, int record, LPCWSTR text) {
  HGField* f = info ? HGGetField(info->grid, field) : nullptr;
  if (!f || !IsEditorKind(f->kind)) return 0;
  const size_t chars = std::max<size_t>(32, vyn::WideLength(text) + 1);
  std::vector<char16_t> block(chars);
  HTextToValue(block.data(), f->class1, f->sub1, f->lpFmt, text ? text : u"", FALSE);
  if (IsListKind(f->kind) && SecondType(f)) {
    HWND editor = EditorOf(f);
    if (!editor) return 0;
    const LRESULT item = SendMessage(editor, kFindItem, 0, reinterpret_cast<LPARAM>(block.data()));
    if (item < 0) return 0;
    std::vector<BYTE> data = ItemBuffer(f, editor, item, true);
    SendMessage(editor, kGetItemData, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(data.data()));
    return SetCellData(info, field, record, data.data());
  }
  return SetCellData(info, field, record, block.data());
}

int HGSetCellText(HWND window, int field, int record, LPCWSTR text) {
  return HGridSetCellText(HGInfo(window), field, record, text);
}

int HGGetCellText(HGridInfo* info, int field, int record, LPWSTR text, int size, BOOL edit) {
  if (text && size > 0) *text = 0;
  HGField* f = info ? HGGetField(info->grid, field) : nullptr;
  const BYTE* slot = info ? HGCellAddr(info->grid, field, record) : nullptr;
  if (!f || !slot || !text || size <= 0 || !IsEditorKind(f->kind)) return 0;
  std::vector<BYTE> shown;
  if (IsListKind(f->kind) && SecondType(f)) {
    HWND editor = EditorOf(f);
    if (!editor) return 0;
    const LRESULT item = SendMessage(editor, kFindData, 0, reinterpret_cast<LPARAM>(slot));
    if (item < 0) return 0;
    shown = ItemBuffer(f, editor, item, false);
    SendMessage(editor, kGetItem, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(shown.data()));
    slot = shown.data();
  }
  return HValueToText(slot, f->class1, f->sub1, f->lpFmt, text, size, nullptr, edit);
}

int HGCellText(HWND window, int field, int record, LPWSTR text, int size) {
  return HGGetCellText(HGInfo(window), field, record, text, size, FALSE);
}

namespace {

// The cell's rectangle limited to where its part of the window lies.
bool DrawRect(HGridInfo* info, int field, int record, RECT* rect) {
  RECT data;
  HGDataArea(info, &data);
  HGCellRect(info, rect, field, record, FALSE);
  if (field >= 0) rect->left = std::max(rect->left, data.left);
  if (record >= 0) rect->top = std::max(rect->top, data.top);
  return rect->left < rect->right && rect->top < rect->bottom;
}

void DrawFace(HGridInfo* info, HDC dc, RECT* rect, LPCWSTR text) {
  HDrawButtonFace(info->window, dc, rect, 0, 64, text, info->font, nullptr, 0);
}

int DrawValue(HDC dc, HGField* f, RECT* rect, const void* value) {
  auto* editor = static_cast<HCtlHeader*>(f->editor);
  const int which = SecondType(f) ? 2 : 1;
  switch (f->kind) {
    case u'c':
    case u'd': return HCombDrawCell(editor->window, dc, rect, value, which);
    case u'e': {
      const int align = (f->style & kHEditRight) ? 1 : (f->style & kHEditCentre) ? 2 : 0;
      return HEditDrawCell(static_cast<HEditInfo*>(editor), dc, *rect, value, align);
    }
    case u'k': return HBDrawCell(editor->window, dc, rect, value);
    case u'l': return HLDrawValue(static_cast<HListInfo*>(editor), dc, rect, value, which);
    default: return 0;
  }
}

}  // namespace

int HGDrawCell(HGridInfo* info, HDC dc, int field, int record) {
  if (!info || !info->grid || field >= Fields(info) || field < -1 || record < -1) return 0;
  if (record >= 0 && record >= Records(info)) return 0;
  RECT rect;
  if (!DrawRect(info, field, record, &rect)) return 0;
  if (record == -1) {
    if (!GridHas(info, kHGridHeader)) return 0;
    std::u16string text;
    if (HGField* f = HGGetField(info->grid, field)) {
      text = f->lpName ? f->lpName : u"";
      if ((f->flags & kHGFieldReadOnly) && info->grid->version < kHGridVersion) text = u"( " + text + u" )";
    }
    DrawFace(info, dc, &rect, field == -1 ? nullptr : text.c_str());
    return 1;
  }
  if (field == -1) {
    if (!GridHas(info, kHGridNumbers)) return 0;
    const WORD flags = *HGRecFlags(HGGetRecord(info->grid, record));
    const bool blank = record == Records(info) - 1 && (flags & kHGRecNew) && !(flags & kHGRecModified);
    const std::u16string text = blank ? u"*" : vyn::Format(u"%ld", static_cast<long>(info->base) + record + 1);
    DrawFace(info, dc, &rect, text.c_str());
    return 1;
  }
  HGField* f = HGGetField(info->grid, field);
  if (!f->editor) return 0;
  const void* value = HGCellAddr(info->grid, field, record);
  if (f->size == 0) value = u"";
  if (HGCellIsEmpty(info, field, record)) value = nullptr;
  return DrawValue(dc, f, &rect, value);
}

// --- editors ---

namespace {

struct EditorKind {
  WCHAR kind;
  LPCWSTR cls;
  int index;  // the child id is 200 + index
  WNDPROC proc;
};

const EditorKind* KindOf(WCHAR kind) {
  static const EditorKind kinds[] = {{u'e', u"HEdit_SS", 0, HGEditProc},
                                     {u'l', u"HList", 1, HGListProc},
                                     {u'c', u"HComb", 2, HGCombProc},
                                     {u'd', u"HComb", 3, HGDropProc},
                                     {u'k', u"HButt", 4, HGButtProc}};
  for (const EditorKind& k : kinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

std::u16string TypeText(WCHAR cls, WCHAR sub) { return std::u16string{u'%', cls, sub}; }

std::u16string SecondTypeText(const HGField* f) {
  return HTypeIsValid(f->class2, f->sub2) ? TypeText(f->class2, f->sub2) : std::u16string();
}

std::u16string HeightText(const HGField* f) {
  return u"%" + vyn::Format(u"%d", static_cast<int>(f->height));
}

// The editor's window text and style, built from the field.
std::u16string EditorText(HGridInfo* info, const HGField* f, DWORD* style) {
  const DWORD listStyle = ((f->style | WS_CHILD | 0x0011) & ~(WS_BORDER | 0x0020));
  const std::u16string type = TypeText(f->class1, f->sub1), format = f->lpFmt;
  switch (f->kind) {
    case u'e':
      *style = f->style | WS_CHILD | 0x0200;
      if (GridHas(info, kHGridInPlace))
        *style = (*style | ((f->style & 0x0002) ? 0x0800 : 0)) & ~WS_BORDER;
      else
        *style &= ~(WS_BORDER | 0x0C03);
      return type + format;
    case u'l': *style = listStyle; return type + SecondTypeText(f) + format;
    case u'c': *style = listStyle | 0x0008; return HeightText(f) + type + format;
    case u'd': *style = listStyle; return HeightText(f) + type + SecondTypeText(f) + format;
    default: {
      *style = 0x40001C02;
      WCHAR text[128] = {};
      HCtlDescriptor(2, text, 128, nullptr);
      std::u16string built = text;
      if (built.size() > 1) built[1] = u'4';
      if (built.size() > 3) built[3] = f->sub1;
      return built;
    }
  }
}

}  // namespace

int HGCreateEditor(HGridInfo* info, HGrid* grid, int field) {
  HGField* f = HGGetField(grid, field);
  const EditorKind* kind = f ? KindOf(f->kind) : nullptr;
  if (!info || !kind || !IsWindow(info->window)) return 0;
  if (HWND old = EditorOf(f)) DestroyWindow(old);
  f->editor = nullptr;
  DWORD style = 0;
  const std::u16string text = EditorText(info, f, &style);
  HWND parent = info->toolbar ? info->toolbar : info->window;
  HWND editor = CreateWindowEx(0, kind->cls, text.c_str(), style & ~WS_VISIBLE, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHGEditorIds + kind->index)),
                               GetModuleHandle(nullptr), nullptr);
  if (!editor) return 0;
  if (info->font) SendMessage(editor, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), 0);
  if (f->kind == u'e' && f->sub1 == u's') SendMessage(editor, EM_LIMITTEXT, static_cast<WPARAM>(f->size / 2 - 1), 0);
  f->editor = reinterpret_cast<void*>(SendMessage(editor, HCM_GETINFO, 0, 0));
  if (!f->editor) {
    DestroyWindow(editor);
    return 0;
  }
  SendMessage(editor, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(info->window), 0);
  HSubclass(editor, kind->proc);
  return 1;
}

namespace {

HGField* CurrentField(HGridInfo* info) { return info->grid ? HGGetField(info->grid, info->currentField) : nullptr; }

}  // namespace

LRESULT HGLoadEditor(HGridInfo* info) {
  HGField* f = CurrentField(info);
  if (!f || !info->editor || !IsWindow(info->editor)) return 0;
  const BYTE* slot = HGCellAddr(info->grid, info->currentField, info->currentRecord);
  const LPARAM value = HGCellIsEmpty(info, info->currentField, info->currentRecord) || !slot
                           ? 0
                           : reinterpret_cast<LPARAM>(slot);
  LRESULT r = 0;
  switch (f->kind) {
    case u'c':
    case u'e': r = SendMessage(info->editor, HEM_SETDATA, 0, value); break;
    case u'd':
    case u'l': SendMessage(info->editor, SecondType(f) ? kSelectData : kSelectItem, 1, value); break;
    case u'k': SendMessage(info->editor, HBM_SETVALUE, 0, value); break;
    default: break;
  }
  SendMessage(info->editor, HCM_SETBYUSER, 0, 0);
  return r;
}

int HGGetCtlData(HGridInfo* info) {
  HGField* f = CurrentField(info);
  if (!f || !info->editor || !IsWindow(info->editor) || f->size == 0) return 1;
  if (!SendMessage(info->editor, HCM_GETBYUSER, 0, 0)) return 1;
  std::vector<BYTE> block(static_cast<size_t>(f->size) + 1);
  const auto buffer = reinterpret_cast<LPARAM>(block.data());
  LRESULT got = 0;
  switch (f->kind) {
    case u'c':
    case u'e': got = SendMessage(info->editor, HEM_GETDATA, static_cast<WPARAM>(f->size), buffer); break;
    case u'd':
    case u'l':
      got = SendMessage(info->editor, SecondType(f) ? kCurData : kCurItem, static_cast<WPARAM>(f->size), buffer);
      break;
    default: got = SendMessage(info->editor, HBM_GETVALUE, 0, buffer); break;
  }
  SendMessage(info->editor, HCM_SETBYUSER, 0, 0);
  return SetCellData(info, info->currentField, info->currentRecord, got ? block.data() : nullptr);
}

void HGPlaceEditor(HGridInfo* info) {
  if (info->currentRecord < 0 || info->currentRecord >= Records(info) || !info->editor || !IsWindow(info->editor))
    return;
  RECT r;
  if (info->toolbar) {
    HWND place = GetDlgItem(info->toolbar, kHGToolEditorPlace);
    RECT client;
    GetClientRect(info->toolbar, &client);
    r = client;
    if (place) {
      GetWindowRect(place, &r);
      HScreenToClientRect(info->toolbar, &r);
    }
    r.right = client.right - 2;
  } else {
    HGCellRect(info, &r, info->currentField, info->currentRecord, FALSE);
  }
  MoveWindow(info->editor, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  SendMessage(info->editor, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
  SetState(info, kHGEditorShown, true);
  ShowWindow(info->editor, SW_SHOWNA);
}

int HGHideEditorWindow(HGridInfo* info) {
  if (info->editor && IsWindow(info->editor)) ShowWindow(info->editor, SW_HIDE);
  SetState(info, kHGEditorShown, false);
  return 1;
}

int HGHideEditor(HGridInfo* info) {
  if (!info->editor) return 0;
  HGEndEdit(info, TRUE);
  HGHideEditorWindow(info);
  info->editor = nullptr;
  return 1;
}

int HGEndEdit(HGridInfo* info, BOOL commit) {
  int r = 1;
  if (commit)
    r = HGCommitEdit(info);
  else
    HGCancelEdit(info);
  SetState(info, kHGEditPending, false);
  return r;
}

int HGCommitEdit(HGridInfo* info) {
  HWND focus = GetFocus();
  if (focus && IsChild(info->window, focus)) SetFocus(info->window);
  int r = 1;
  if (StateHas(info, kHGEditPending)) {
    r = HGGetCtlData(info);
    HGInvalidateCell(info, info->currentField, info->currentRecord);
  }
  HGShowEditButtons(info, SW_HIDE);
  return r;
}

void HGCancelEdit(HGridInfo* info) {
  if (GetFocus() != info->window) SetFocus(info->window);
  HGLoadEditor(info);
  HGShowEditButtons(info, SW_HIDE);
}

void HGFocusEditor(HGridInfo* info) {
  if (info->editor && IsWindow(info->editor))
    SetFocus(info->editor);
  else
    SetState(info, kHGEditPending, false);
}

void HGShowEditButtons(HGridInfo* info, int show) {
  if (!info->toolbar) return;
  for (int id : {1, 2})
    if (HWND button = GetDlgItem(info->toolbar, id)) ShowWindow(button, show);
}

void HGUpdateToolbar(HGridInfo* info) {
  if (!info->toolbar) return;
  HGField* f = CurrentField(info);
  SetDlgItemText(info->toolbar, kHGToolFieldName, f && f->lpName ? f->lpName : u"");
  const std::u16string number =
      info->currentRecord < 0
          ? std::u16string()
          : vyn::Format(u"%ld", static_cast<long>(info->base) + info->currentRecord + 1);
  SetDlgItemText(info->toolbar, kHGToolRecordNumber, number.c_str());
}

LRESULT HGBroadcast(HGridInfo* info, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT r = 0;
  for (int f = 0; info->grid && f < Fields(info); ++f)
    if (HWND editor = EditorOf(HGGetField(info->grid, f))) r = SendMessage(editor, message, wParam, lParam);
  return r;
}

// --- key routing ---

BOOL HGEditorKeys(WCHAR kind, HWND grid, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
  if (!HGInfo(grid)) return FALSE;
  *answer = 1;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  auto forward = [&] {
    *answer = SendMessage(grid, message, wParam, lParam);
    return TRUE;
  };
  switch (message) {
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE: return forward();
        case VK_PRIOR:
        case VK_NEXT:
        case VK_UP:
        case VK_DOWN: return (kind == u'l' || kind == u'c') && !ctrl ? FALSE : forward();
        case VK_END:
        case VK_HOME: return !ctrl ? FALSE : forward();
        case VK_LEFT:
        case VK_RIGHT: return (kind == u'e' || kind == u'c') && !ctrl ? FALSE : forward();
        default: return FALSE;
      }
    case WM_SYSKEYDOWN: return SendMessage(grid, WM_SYSKEYDOWN, 0, 0) ? TRUE : FALSE;
    case WM_LBUTTONDBLCLK: HNotify(HGInfo(grid), HGN_DBLCLK); return TRUE;
    case WM_SETFOCUS: SendMessage(grid, HGM_EDITORFOCUS, 0, 0); return FALSE;
    case WM_KILLFOCUS: SendMessage(grid, HGM_EDITORBLUR, 0, 0); return FALSE;
    case WM_GETDLGCODE: return forward();
    default: return FALSE;
  }
}

namespace {

// The grid window an editor reports to.
HWND GridOf(HWND editor, WNDPROC own) {
  auto* info = reinterpret_cast<HCtlHeader*>(CallWindowProc(own, editor, HCM_GETINFO, 0, 0));
  return info ? info->notify : nullptr;
}

LRESULT Routed(WCHAR kind, WNDPROC own, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == HCM_GETINFO || message == HCM_SETINFO) return CallWindowProc(own, window, message, wParam, lParam);
  LRESULT answer = 0;
  if (HGEditorKeys(kind, GridOf(window, own), message, wParam, lParam, &answer)) return answer;
  return CallWindowProc(own, window, message, wParam, lParam);
}

LRESULT RoutedCombo(WCHAR kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == HCM_GETINFO || message == HCM_SETINFO)
    return CallWindowProc(HCombWndProc, window, message, wParam, lParam);
  HWND grid = GridOf(window, HCombWndProc);
  if (!CallWindowProc(HCombWndProc, window, HCM_GETINFO, 0, 0)) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case HGM_EDITORFOCUS:
    case HGM_EDITORBLUR:
      CallWindowProc(HCombWndProc, window, message, wParam, lParam);
      SendMessage(grid, message, 0, 0);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return CallWindowProc(HCombWndProc, window, message, wParam, lParam);
    case WM_KEYDOWN:
      if ((wParam == VK_RETURN || wParam == VK_ESCAPE) &&
          CallWindowProc(HCombWndProc, window, message, wParam, lParam))
        return 1;
      break;
    default: break;
  }
  LRESULT answer = 0;
  if (HGEditorKeys(kind, grid, message, wParam, lParam, &answer)) return answer;
  return CallWindowProc(HCombWndProc, window, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK HGEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Routed(u'e', HEditWndProc, window, message, wParam, lParam);
}

LRESULT CALLBACK HGListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Routed(u'l', HListWndProc, window, message, wParam, lParam);
}

LRESULT CALLBACK HGButtProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Routed(u'k', HButtWndProc, window, message, wParam, lParam);
}

LRESULT CALLBACK HGCombProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return RoutedCombo(u'c', window, message, wParam, lParam);
}

LRESULT CALLBACK HGDropProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return RoutedCombo(u'l', window, message, wParam, lParam);
}

LRESULT CALLBACK HGToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
  }
  return CallWindowProc(HToolWndProc, window, message, wParam, lParam);
}
