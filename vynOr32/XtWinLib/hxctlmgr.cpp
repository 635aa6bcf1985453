#include "vynor/XtWinLib/hxctlmgr.h"

#include <map>
#include <mutex>

#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

struct Registry {
  std::mutex lock;
  std::map<WORD, const HXCtlOps*> kinds;
};

// The built-in kinds whose cells carry no per-cell data: the standard cell (120), the check
// button (107) and the picture (112). Their windows register their full operations later.
constexpr HXCtlOps kNoData{};

Registry& Kinds() {
  static Registry registry{{}, {{107, &kNoData}, {112, &kNoData}, {120, &kNoData}}};
  return registry;
}

}  // namespace

BOOL HXCtlMgrRegister(WORD kind, const HXCtlOps* ops) {
  if (!ops) return FALSE;
  Registry& registry = Kinds();
  std::lock_guard guard(registry.lock);
  registry.kinds[kind] = ops;
  return TRUE;
}

const HXCtlOps* HXCtlGetOps(WORD kind) {
  Registry& registry = Kinds();
  std::lock_guard guard(registry.lock);
  const auto found = registry.kinds.find(kind);
  return found == registry.kinds.end() ? nullptr : found->second;
}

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

// The work of one step between neighbouring states.
int Step(HXTblInfo* lpI, int from, int to) {
  if (from == 0 && to == 1) return HasCells(lpI) ? 0 : -1;
  if (from == 1 && to == 0) return HasCells(lpI) ? -1 : 0;
  if (from == 4 && to == 5) HXCtlShowButtons(lpI, SW_SHOW);
  if (from == 5 && to == 4) HXCtlShowButtons(lpI, SW_HIDE);
  if (from == 2 && to == 1) HXInvalidateRange(lpI, HXCell(lpI->ptAnchor), HXCell(lpI->ptCur));
  if (from == 4 && to == 3) {
    HXInvalidateCell(lpI, lpI->ptCur[0], lpI->ptCur[1]);
    lpI->hWndCtl = nullptr;
  }
  return 0;
}

// One case of the way up from state s; the state reached, or a negative code.
int Up(HXTblInfo* lpI, int s) {
  switch (s) {
    case 0:
      return HXCtlStepState(lpI, 1) == 0 ? 1 : -1;
    case 1: {
      const int next = SingleCell(lpI) && lpI->ptCur[0] >= 0 && lpI->ptCur[1] >= 0 ? 3 : 2;
      const int result = HXCtlStepState(lpI, next);
      return result == 0 ? next : result;
    }
    case 2:
      if (!SingleCell(lpI)) return -15;
      return HXCtlStepState(lpI, 3) == 0 ? 3 : -15;
    case 3:
      // No cell kind creates a control window yet, so the current cell has none to show.
      return -15;
    case 4:
      if (!IsWindow(lpI->hWndCtl)) return -15;
      SetFocus(lpI->hWndCtl);
      return HXEditState(lpI) == 5 ? 5 : -15;
    default:
      return s + 1;
  }
}

int Down(HXTblInfo* lpI, int s) {
  const int t = s - 1;
  if (t == 3) HXCtlHideCtl(lpI);
  if (t == 4 && GetParent(GetFocus()) == lpI->head.window) {
    SetFocus(lpI->head.window);
    return HXEditState(lpI) == 4 ? 0 : -15;
  }
  if (t == 5 && IsWindow(lpI->hWndCtl)) {
    SetFocus(lpI->hWndCtl);
    SendMessage(lpI->hWndCtl, WM_USER + 114, 1, 0);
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

int HXCtlSetState(HXTblInfo* lpI, int target, BOOL) {
  int s = HXEditState(lpI);
  while (s < target) {
    const int reached = Up(lpI, s);
    if (reached < 0) return reached;
    s = reached;
  }
  while (s > target) {
    const int result = Down(lpI, s);
    if (result != 0) return result;
    --s;
  }
  return 0;
}

int HXCtlClose(HXTblInfo* lpI) { return lpI->hWndCtl ? HXCtlSetState(lpI, 3, TRUE) : -1; }

int HXCtlShowCtl(HXTblInfo* lpI) {
  const HXTable* t = lpI->lpT;
  if (!t || lpI->ptCur[0] < 0 || lpI->ptCur[0] >= t->nCols || lpI->ptCur[1] < 0 || lpI->ptCur[1] >= t->nRows) return -1;
  if (!IsWindow(lpI->hWndCtl)) {
    lpI->head.flags &= static_cast<WORD>(~kHXCtlHidden);
    return -1;
  }
  RECT r;
  if (lpI->hWndTool) {
    RECT tool;
    GetWindowRect(GetDlgItem(lpI->hWndTool, 1077), &r);
    MapWindowPoints(nullptr, lpI->hWndTool, reinterpret_cast<POINT*>(&r), 2);
    GetClientRect(lpI->hWndTool, &tool);
    r.right = tool.right - 2;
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
