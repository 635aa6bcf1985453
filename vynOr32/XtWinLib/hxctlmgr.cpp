#include "vynor/XtWinLib/hxctlmgr.h"

#include <mutex>
#include <new>
#include <vector>

#include "vynor/XtWinLib/HComb.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/hxbutt.h"
#include "vynor/XtWinLib/hxfont.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxstd.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

constexpr const char* kTag = "HXCtlGetData (hxctlmgr)";
// The tool bar's item where the cell controls are shown.
constexpr int kToolInputPlace = 1077;

// A kind added at run time.
struct Added {
  const HXCtlOps* ops;
  WORD kind;
  WORD extra;
};

struct Registry {
  std::mutex lock;
  std::vector<Added> kinds;
};

Registry& AddedKinds() {
  static Registry registry;
  return registry;
}

}  // namespace

const HXCtlOps* HXCtlGetOps(WORD kind) {
  switch (kind) {
    case kHXKindDrop: return HXDropOps();
    case kHXKindEntry: return HXEntryOps();
    case kHXKindButton: return HXButtOps();
    case kHXKindPicture: return HXPictureOps();
    case kHXKindStandard: return HXStdOps();
    default: break;
  }
  Registry& registry = AddedKinds();
  std::lock_guard guard(registry.lock);
  for (const Added& added : registry.kinds)
    if (added.kind == kind) return added.ops;
  return nullptr;
}

int HXCtlMgrRegister(WORD kind, const HXCtlOps* ops, WORD extra) {
  if (!ops || HXCtlGetOps(kind)) return -6;
  Registry& registry = AddedKinds();
  std::lock_guard guard(registry.lock);
  try {
    registry.kinds.push_back({ops, kind, extra});
  } catch (const std::bad_alloc&) {
    return -13;
  }
  return 0;
}

int HXCtlSlot(WORD kind) {
  switch (kind) {
    case kHXKindStandard: return 0;
    case kHXKindEntry: return 1;
    case kHXKindButton: return 2;
    case kHXKindDrop: return 3;
    default: return -1;
  }
}

BOOL HXCtlHasProp(WORD kind, int id) {
  const HXCtlOps* ops = HXCtlGetOps(kind);
  return ops && ops->HasProp && ops->HasProp(nullptr, id);
}

int HXCtlGetProp(const HXCtlRef* ref, int id, void* out) {
  const HXCtlOps* ops = HXCtlGetOps(ref->kind);
  return ops && ops->GetProp && ref->data ? ops->GetProp(ref->data, id, out) : -10;
}

int HXCtlSetProp(HXCtlRef* ref, int id, const void* value) {
  const HXCtlOps* ops = HXCtlGetOps(ref->kind);
  if (!ops || !ops->SetProp || !ref->data) return -10;
  // The packed reference's pointer is not aligned: the kind works on a copy.
  void* data = ref->data;
  const int result = ops->SetProp(&data, id, value);
  ref->data = data;
  return result;
}

LPCWSTR HXCtlValueText(HXTable* table, const HXCtlRef* ref, const HXVal* value) {
  const HXCtlOps* ops = HXCtlGetOps(ref->kind);
  return ops && ops->ValueText ? ops->ValueText(table, ref->data, value) : nullptr;
}

BOOL HXDefIsModified(HWND control) { return SendMessage(control, HCM_GETBYUSER, 0, 0) != 0; }

void HXCtlRefFree(HXCtlRef* ref) {
  const HXCtlOps* ops = ref->data ? HXCtlGetOps(ref->kind) : nullptr;
  if (ops && ops->FreeData) ops->FreeData(ref->data);
  ref->data = nullptr;
}

void* HXCtlRefCopy(const HXCtlRef* ref) {
  const HXCtlOps* ops = HXCtlGetOps(ref->kind);
  return ops && ops->CopyData ? ops->CopyData(ref->data) : nullptr;
}

int HXCtlRefLoad(HStream* stream, HXCtlRef* ref) {
  WORD words[2];
  if (!SReadAll(stream, words, sizeof words)) return -1;
  const HXCtlOps* ops = HXCtlGetOps(words[0]);
  if (!ops) return -1;
  void* data = nullptr;
  if (ops->LoadData && ops->LoadData(stream, &data) != 0) return -1;
  *ref = HXCtlRef{words[0], words[1], data};
  return 0;
}

int HXCtlRefSave(HStream* stream, const HXCtlRef* ref) {
  if (!ref) return -6;
  const HXCtlOps* ops = HXCtlGetOps(ref->kind);
  if (!ops) return -1;
  const WORD words[2] = {ref->kind, ref->second};
  if (SWrite(stream, words, sizeof words) != static_cast<int>(sizeof words)) return -1;
  return !ops->SaveData || ops->SaveData(stream, ref->data) == 0 ? 0 : -1;
}

namespace {

void SetEditState(HXTblInfo* lpI, int state) {
  lpI->head.flags = static_cast<WORD>((lpI->head.flags & ~kHXEditStateMask) | state);
}

bool HasCells(const HXTblInfo* lpI) { return lpI->lpT && lpI->lpT->nRows > 0 && lpI->lpT->nCols > 0; }
bool SingleCell(const HXTblInfo* lpI) {
  return lpI->ptAnchor[0] == lpI->ptCur[0] && lpI->ptAnchor[1] == lpI->ptCur[1];
}

// Taking the data back when the edit ends; a refused formula is reported as the last error.
int EndEdit(HXTblInfo* lpI) {
  const int result = HXCtlGetData(lpI);
  if (result == HXV_INVALID) HXTSetLastError(lpI, result);
  if (result == 0) HXCtlShowButtons(lpI, SW_HIDE);
  return result;
}

// The work of one step between neighbouring states.
int Step(HXTblInfo* lpI, int from, int to) {
  if (from == 0 && to == 1) return HasCells(lpI) ? 0 : -1;
  if (from == 1 && to == 0) return HasCells(lpI) ? -1 : 0;
  if (from == 4 && to == 5) HXCtlShowButtons(lpI, SW_SHOW);
  if (from == 5 && to == 4) return EndEdit(lpI);
  if (from == 2 && to == 1) HXInvalidateRange(lpI, HXCell(lpI->ptAnchor), HXCell(lpI->ptCur));
  if (from == 4 && to == 3) {
    HXInvalidateCell(lpI, lpI->ptCur[0], lpI->ptCur[1]);
    lpI->hWndCtl = nullptr;
  }
  return 0;
}

int OpenControl(HXTblInfo* lpI) {
  lpI->hWndCtl = HXCtlGetCellCtl(lpI, lpI->ptCur[0], lpI->ptCur[1]);
  if (!lpI->hWndCtl) return -15;
  HXCtlShowCtl(lpI);
  return HXCtlStepState(lpI, 4) == 0 ? 4 : -15;
}

// One case of the way up from state s; the state reached, or a negative code.
int Up(HXTblInfo* lpI, int s) {
  switch (s) {
    case 0:
      return HasCells(lpI) ? 1 : -1;
    case 1: {
      const int next = SingleCell(lpI) && lpI->ptCur[0] >= 0 && lpI->ptCur[1] >= 0 ? 3 : 2;
      const int result = HXCtlStepState(lpI, next);
      return result == 0 ? next : result;
    }
    case 2:
      if (!SingleCell(lpI)) return -15;
      return HXCtlStepState(lpI, 3) == 0 ? 3 : -15;
    case 3:
      return OpenControl(lpI);
    case 4:
      // The control's focus message raises the state to 5.
      if (!IsWindow(lpI->hWndCtl)) return -15;
      SetFocus(lpI->hWndCtl);
      return HXEditState(lpI) == 5 ? 5 : -15;
    default:
      return s + 1;
  }
}

// Ends the edit: the data is taken back while the control still has the focus, so that a
// refused value leaves the control open with what was typed; then the table takes the focus.
int LeaveControl(HXTblInfo* lpI, BOOL keep) {
  if (!keep) HXCtlResetCtl(lpI);
  const int result = HXCtlStepState(lpI, 4);
  if (result != 0) return result;
  if (IsChild(lpI->head.window, GetFocus())) SetFocus(lpI->head.window);
  return 0;
}

int Down(HXTblInfo* lpI, int s, BOOL keep) {
  const int t = s - 1;
  if (t == 3) HXCtlHideCtl(lpI);
  if (t == 4) return LeaveControl(lpI, keep);
  if (t == 5 && IsWindow(lpI->hWndCtl)) {
    SetFocus(lpI->hWndCtl);
    SendMessage(lpI->hWndCtl, HCM_SETBYUSER, 1, 0);
  }
  return HXCtlStepState(lpI, t);
}

}  // namespace

int HXCtlStepState(HXTblInfo* lpI, int target) {
  while (HXEditState(lpI) != target) {
    const int from = HXEditState(lpI);
    const int to = from < target ? from + 1 : from - 1;
    const int result = Step(lpI, from, to);
    if (result != 0) return result;
    SetEditState(lpI, to);
  }
  return 0;
}

int HXCtlSetState(HXTblInfo* lpI, int target, BOOL keep) {
  int s = HXEditState(lpI);
  while (s < target) {
    const int reached = Up(lpI, s);
    if (reached < 0) return reached;
    s = reached;
  }
  while (s > target) {
    const int result = Down(lpI, s, keep);
    if (result != 0) return result;
    --s;
  }
  return 0;
}

int HXCtlClose(HXTblInfo* lpI) { return lpI->hWndCtl ? HXCtlSetState(lpI, 3, TRUE) : -1; }

void HXCtlCancelEdit(HXTblInfo* lpI) {
  if (HXEditState(lpI) >= 5) HXCtlSetState(lpI, 4, FALSE);
}

void HXCtlAcceptEdit(HXTblInfo* lpI) {
  if (HXEditState(lpI) >= 5) HXCtlSetState(lpI, 4, TRUE);
}

void HXCtlRefresh(HXTblInfo* lpI) {
  if (!IsWindow(lpI->hWndCtl)) return;
  const bool shown = !(lpI->head.flags & kHXCtlHidden);
  if (shown) HXCtlHideCtl(lpI);
  lpI->hWndCtl = HXCtlGetCellCtl(lpI, lpI->ptCur[0], lpI->ptCur[1]);
  if (shown) HXCtlShowCtl(lpI);
}

namespace {

// The cached control of the kind, made on first use; null for a kind without one.
HWND KindControl(HXTblInfo* lpI, WORD kind, const HXCtlOps* ops) {
  const int slot = HXCtlSlot(kind);
  if (slot < 0 || !ops->CreateCtl) return nullptr;
  HWND& cached = lpI->hWndCtls[slot];
  if (IsWindow(cached)) return cached;
  HWND parent = lpI->hWndTool ? lpI->hWndTool : lpI->head.window;
  cached = ops->CreateCtl(lpI->head.window, parent, HLibInstance());
  if (cached) SendMessage(cached, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(lpI->head.window), 0);
  return cached;
}

// The cell's font, unless it writes upwards: a control cannot edit vertical text.
void GiveFont(HXTblInfo* lpI, HWND control, const HXCtlOps* ops, WORD fontId) {
  HFONT font = HXFontGet(&lpI->lpT->fontMgr, fontId);
  LOGFONTW lf{};
  if (!font || !ops->WndProc || !GetObjectW(font, sizeof lf, &lf) || lf.lfEscapement == 900) return;
  ops->WndProc(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
}

}  // namespace

void HXCtlForgetItems(HXTblInfo* lpI, const HDList* items) {
  static const HDList kNoItems{};
  HWND control = lpI->hWndCtls[HXCtlSlot(kHXKindDrop)];
  const HDList* shown = IsWindow(control) ? HCombGetList(control) : nullptr;
  if (shown && items->list1 && shown->list1 == items->list1) HCombSetList(control, &kNoItems);
}

HWND HXCtlGetCellCtl(HXTblInfo* lpI, SHORT col, SHORT row) {
  HXSet* set = HXTGetCellSet(lpI->lpT, col, row);
  if (!set) return nullptr;
  const WORD kind = set->control.kind;
  const HXCtlOps* ops = HXCtlGetOps(kind);
  HWND control = ops ? KindControl(lpI, kind, ops) : nullptr;
  if (control) {
    GiveFont(lpI, control, ops, set->font);
    if (ops->SetCtlData) ops->SetCtlData(control, lpI->lpT, HXCell(col, row), set);
  }
  SetDestroy(set);
  return control;
}

int HXCtlResetCtl(HXTblInfo* lpI) {
  if (!IsWindow(lpI->hWndCtl)) return 0;
  HXSet* set = HXTGetCellSet(lpI->lpT, lpI->ptCur[0], lpI->ptCur[1]);
  if (!set) return -13;
  const HXCtlOps* ops = HXCtlGetOps(set->control.kind);
  if (ops && ops->SetCtlData) ops->SetCtlData(lpI->hWndCtl, lpI->lpT, HXCell(lpI->ptCur), set);
  SetDestroy(set);
  return 0;
}

namespace {

// With formulas kept (option 1000) the value goes straight into the cell, then the table is
// recalculated.
int StoreKeepingFormulas(HXTblInfo* lpI) {
  HXTable* t = lpI->lpT;
  WORD c = 0, r = 0;
  HXTGetIds(t, lpI->ptCur[0], lpI->ptCur[1], &c, &r);
  int result = HXTSetCellProp(lpI, t, c, r, kHXPropValue, &t->newValue, kHXModeNormal);
  HXValEmpty(&t->newValue);
  if (t->lpNewFmt && t->lpNewFmt[0]) result = HXTSetCellProp(lpI, t, c, r, kHXPropFormat, t->lpNewFmt, kHXModeNormal);
  HXTRecalcPending(lpI, t, TRUE);
  return result;
}

void FreeNewFormat(HXTable* t) {
  XTFree(t->lpNewFmt, kTag);
  t->lpNewFmt = nullptr;
}

}  // namespace

namespace {

// The table window whose control's content is being stored: a value read while its parent hears
// of the change (the reads commit an open edit first) must not take the same content again.
thread_local const HXTblInfo* tStoring = nullptr;

int TakeData(HXTblInfo* lpI) {
  HXTable* t = lpI->lpT;
  HXCtlRef ref{};
  const int read = HXTGetProp(t, lpI->ptCur[0], lpI->ptCur[1], kHXPropControl, &ref);
  const HXCtlOps* ops = read == 0 ? HXCtlGetOps(ref.kind) : nullptr;
  if (!ops) return read;
  if (!(ops->IsModified ? ops->IsModified : HXDefIsModified)(lpI->hWndCtl)) return 0;
  HXValEmpty(&t->newValue);
  t->bModified = 1;
  if (ops->GetCtlData) {
    const int taken = ops->GetCtlData(lpI->hWndCtl, t, HXCell(lpI->ptCur));
    if (taken != 0) return taken;
  }
  const int result = t->bKeepFormulas ? StoreKeepingFormulas(lpI) : HXCtlStoreValue(lpI, lpI->ptCur[0], lpI->ptCur[1]);
  FreeNewFormat(t);
  // The control shows what the cell now holds, not what it was loaded with.
  if (result == 0) HXCtlResetCtl(lpI);
  return result;
}

}  // namespace

int HXCtlGetData(HXTblInfo* lpI) {
  if (!lpI->hWndCtl || tStoring == lpI) return 0;
  const HXTblInfo* outer = tStoring;
  tStoring = lpI;
  const int result = TakeData(lpI);
  tStoring = outer;
  return result;
}

int HXCtlStoreValue(HXTblInfo* lpI, SHORT col, SHORT row) {
  const SHORT cell[2] = {col, row};
  if (HXTNotify(lpI, XTN_VALUECHANGING, cell) != 0) return -12;
  HXTable* t = lpI->lpT;
  const int stored = HXTStoreNewValue(t, col, row);
  if (stored != 0) return stored;
  HXTRecalcPending(lpI, t, TRUE);
  if (HXTNotify(lpI, XTN_VALUECHANGED, cell) == 0) HXTSetMark(lpI, t, col, row);
  return 0;
}

namespace {

// The tool bar's input place widened to the bar's right edge, or the whole bar when its template
// has no input place.
void ToolBarPlace(HWND tool, RECT* r) {
  RECT client;
  GetClientRect(tool, &client);
  *r = client;
  if (HWND place = GetDlgItem(tool, kToolInputPlace)) {
    GetWindowRect(place, r);
    MapWindowPoints(nullptr, tool, reinterpret_cast<POINT*>(r), 2);
  }
  r->right = client.right - 2;
}

}  // namespace

int HXCtlShowCtl(HXTblInfo* lpI) {
  const HXTable* t = lpI->lpT;
  if (!t || lpI->ptCur[0] < 0 || lpI->ptCur[0] >= t->nCols || lpI->ptCur[1] < 0 || lpI->ptCur[1] >= t->nRows) return -1;
  if (!IsWindow(lpI->hWndCtl)) {
    lpI->head.flags &= static_cast<WORD>(~kHXCtlHidden);
    return -1;
  }
  RECT r;
  if (lpI->hWndTool) {
    ToolBarPlace(lpI->hWndTool, &r);
  } else {
    HXCellRect(lpI, &r, lpI->ptCur[0], lpI->ptCur[1], FALSE);
    if (!(t->dwFlags & kHXTNoGrid)) {
      --r.left;
      --r.top;
    }
  }
  MoveWindow(lpI->hWndCtl, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
  if (HXEditState(lpI) < 4) SetEditState(lpI, 4);
  ShowWindow(lpI->hWndCtl, SW_SHOWNA);
  lpI->head.flags &= static_cast<WORD>(~kHXCtlHidden);
  if (lpI->hWndTool) BringWindowToTop(lpI->hWndCtl);
  return 0;
}

int HXCtlHideCtl(HXTblInfo* lpI) {
  if (lpI->hWndCtl) ShowWindow(lpI->hWndCtl, SW_HIDE);
  lpI->head.flags |= kHXCtlHidden;
  return 0;
}

void HXCtlShowButtons(HXTblInfo* lpI, int show) {
  if (!lpI->hWndTool) return;
  for (int item : {1, 2})
    if (HWND button = GetDlgItem(lpI->hWndTool, item)) ShowWindow(button, show);
}

namespace {

// Whether a key pressed in a control of the kind moves in the table instead.
bool TableKey(WPARAM key, WORD kind) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE: return true;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return ctrl || (kind != 108 && kind != 99);
    case VK_END:
    case VK_HOME: return ctrl;
    case VK_LEFT:
    case VK_RIGHT: return kind != kHXKindEntry && kind != 99;
    default: return false;
  }
}

LRESULT ForwardRightClick(HWND window, HWND table, WPARAM wParam, LPARAM lParam) {
  POINT p{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  ClientToScreen(window, &p);
  ScreenToClient(table, &p);
  return SendMessage(table, WM_RBUTTONDOWN, wParam, MAKELPARAM(p.x, p.y));
}

}  // namespace

LRESULT HXCtlForwardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WORD kind, WNDPROC base) {
  HWND table = reinterpret_cast<HWND>(CallWindowProc(base, window, HCM_GETNOTIFY, 0, 0));
  if (!table) return CallWindowProc(base, window, message, wParam, lParam);
  switch (message) {
    case WM_GETDLGCODE: return SendMessage(table, WM_GETDLGCODE, wParam, lParam);
    case WM_DESTROY: HSubclass(window, base); break;
    case WM_SETFOCUS: SendMessage(table, XTM_CTLSETFOCUS, 0, 0); break;
    case WM_KILLFOCUS: SendMessage(table, XTM_CTLKILLFOCUS, 0, 0); break;
    case WM_LBUTTONDBLCLK: return 1;
    case WM_RBUTTONDOWN: return ForwardRightClick(window, table, wParam, lParam);
    case WM_KEYDOWN:
      if (TableKey(wParam, kind)) return SendMessage(table, WM_KEYDOWN, wParam, lParam);
      break;
    default: break;
  }
  return CallWindowProc(base, window, message, wParam, lParam);
}
