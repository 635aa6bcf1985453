/*
 * Manages the state and content of a list control: one HListInfo per window, fetched by message,
 * with the items in an HDList of values and an optional second data column. The window-level
 * functions fetch that state, change the HDList and then bring caret, anchor and selection into
 * line. A single-selection list marks its selection by nCaret alone, while multiple and extended
 * selection keep a sorted list of indexes in lpSel. Bulk work runs an action per item through
 * HLForEach, and bulk inserts and deletes hold back layout until they end.
 */
#include "vynor/XtWinLib/HList.h"

#include <algorithm>
#include <cstring>

#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

// Characters of a definition text, the terminator included; a longer text is cut.
constexpr int kDefinitionSize = 256;
// Room for one value of any fixed-size type.
constexpr int kValueBuffer = 64;

// The window itself hands out its HListInfo. The result can be null, so callers test it before
// use.
HListInfo* InfoOf(HWND window) {
  return window ? reinterpret_cast<HListInfo*>(SendMessage(window, HCM_GETINFO, 0, 0)) : nullptr;
}

bool IsSingle(const HListInfo* info) { return (info->flags & kHListSingleSel) != 0; }
bool HasData(const HListInfo* info) { return (info->dl.flags & kHDListSecond) != 0; }
bool IsStringType(WCHAR cls, WCHAR sub) { return HTypeSize(cls, sub) == kHTypeString; }

void SetFlag(HListInfo* info, WORD flag, bool on) {
  if (on)
    info->flags |= flag;
  else
    info->flags &= static_cast<WORD>(~flag);
}

// In a single-selection list kHListNoCurrent must mirror a negative caret. Writing nCaret directly
// would let the two drift apart.
void SetCaretValue(HListInfo* info, int caret) {
  info->nCaret = caret;
  if (IsSingle(info)) SetFlag(info, kHListNoCurrent, caret < 0);
}

// Element `i` of a key or value array: a text address for strings, else packed values.
const void* ArrayElement(const void* array, int i, WCHAR cls, WCHAR sub) {
  if (!array) return nullptr;
  const int size = HTypeSize(cls, sub);
  if (size == kHTypeString) return static_cast<const LPCWSTR*>(array)[i];
  // Element 3 of an 8-byte type lies at byte 24; the product is formed in ptrdiff_t so that large
  // arrays do not overflow int.
  return static_cast<const BYTE*>(array) + static_cast<std::ptrdiff_t>(i) * size;
}

// Layout and painting held back while a bulk operation runs; Resume lays out once.
struct Suspension {
  explicit Suspension(HListInfo* i) : info(i), was((i->flags & kHListSuspended) != 0) {
    info->flags |= kHListSuspended;
  }
  ~Suspension() {
    // Suspensions nest: an inner one finds the flag already set and leaves it for the outermost to
    // clear.
    if (!was) info->flags &= static_cast<WORD>(~kHListSuspended);
  }
  // True only for the outermost suspension, whose owner then has to lay out.
  bool LayOutAfter() const { return !was; }
  HListInfo* info;
  bool was;
};

// Moves the stored indexes after inserting (delta +1) or deleting (-1) at position.
void ShiftIndexes(HListInfo* info, int position, int delta) {
  // The count is taken after the change, so callers must insert into or delete from the data list
  // before calling this.
  const int last = HLItemCount(info) - 1;
  // Inserting at 2 moves a caret at 4 to 5. Deleting the caret's own item moves the caret one
  // back, from 0 to -1. That step back also keeps HLForEach from taking the item that slides into
  // the gap for the selected one.
  auto shift = [&](int v) { return v >= position ? std::clamp(v + delta, -1, last) : v; };
  SetCaretValue(info, shift(info->nCaret));
  info->nAnchor = shift(info->nAnchor);
  HLList* sel = info->lpSel;
  if (!sel) return;
  if (delta < 0) {
    int at = 0;
    // The deleted index must leave the selection first; otherwise the loop below would lower it by
    // one and select the item in front.
    if (HLListFind(sel, &position, 0, &at)) HLListDelete(sel, at);
  }
  for (int i = 0; i < sel->count; ++i) {
    auto* entry = static_cast<int*>(HLListGet(sel, i));
    // Editing in place keeps the list sorted, since all entries from position on move by the same
    // amount. With 1, 4, 6 selected, deleting item 4 leaves 1, 5.
    if (*entry >= position) *entry += delta;
  }
}

void AddToSelection(HListInfo* info, int index) {
  // The test keeps each index in the list at most once, which is why RemoveFromSelection can stop
  // after one entry.
  if (info->lpSel && !HLInSelList(info, index)) HLListAdd(info->lpSel, &index);
}

void RemoveFromSelection(HListInfo* info, int index) {
  int at = 0;
  if (info->lpSel && HLListFind(info->lpSel, &index, 0, &at)) HLListDelete(info->lpSel, at);
}

bool SingleItemFocused(HListInfo* info) {
  return (info->style & kHListSingleItem) && GetFocus() == info->window;
}

void FreeDataList(HListInfo* info) {
  // A borrowed data list belongs to someone else, so it is only forgotten. Destroying it would
  // pull the items from under its owner.
  if (info->flags & kHListBorrowed)
    info->dl = HDList{};
  else
    HDLDestroy(&info->dl);
  info->flags &= static_cast<WORD>(~kHListBorrowed);
}

// The first item with the value (data), from index 0; -1 when none.
int FindFromTop(HListInfo* info, int kind, const void* key) {
  return kind == kHListByData ? HDLFindData(&info->dl, 0, key) : HDLFindItem(&info->dl, 0, key);
}

int SelectAction(HListInfo* info, int index, void* mode) { return HLSelectIndex(info, index, *static_cast<int*>(mode)); }
// A nonzero result means that the item is gone, which tells the walking functions that later
// indexes have dropped by one.
int DeleteAction(HListInfo* info, int index, void*) { return HLRemoveItem(info, index); }

struct CopyTarget {
  int what;
  BYTE* next;
};

// Writes one visited item to the destination and moves the write position on, so the results lie
// packed in visiting order. Three values of a 4-byte type fill bytes 0 to 11.
int CopyAction(HListInfo* info, int index, void* context) {
  auto* target = static_cast<CopyTarget*>(context);
  if (target->what == kHListCopyIndex) {
    std::memcpy(target->next, &index, sizeof index);
    target->next += sizeof index;
    return 1;
  }
  const bool data = target->what == kHListCopyData;
  const WCHAR cls = data ? info->dl.class2 : info->dl.class1, sub = data ? info->dl.sub2 : info->dl.sub1;
  const int size = HTypeSize(cls, sub);
  if (size == kHTypeString) {
    LPWSTR buffer = nullptr;
    // For strings the destination is an array of buffer addresses supplied by the caller; the text
    // goes into the buffer, not into the array. Reading the address with memcpy puts no alignment
    // demand on the destination.
    std::memcpy(&buffer, target->next, sizeof buffer);
    target->next += sizeof buffer;
    return data ? HDLGetData(&info->dl, index, buffer) : HDLGetItem(&info->dl, index, buffer);
  }
  const int done = data ? HDLGetData(&info->dl, index, target->next) : HDLGetItem(&info->dl, index, target->next);
  target->next += size;
  return done;
}

// Walks the items whose key matches (kinds 1 and 2): the first such item per key.
int ForEachKey(HListInfo* info, int kind, int count, const void* keys, HLAction action, void* context) {
  if (!keys || (kind == kHListByData && !HasData(info))) return 0;
  const bool data = kind == kHListByData;
  const WCHAR cls = data ? info->dl.class2 : info->dl.class1, sub = data ? info->dl.sub2 : info->dl.sub1;
  int visited = 0;
  for (int k = 0; k < count; ++k) {
    // Each key is searched afresh, so no index correction is needed when the action deletes.
    // Deleting with the key given twice removes the first two matching items.
    const int index = FindFromTop(info, kind, ArrayElement(keys, k, cls, sub));
    if (index < 0) continue;
    action(info, index, context);
    ++visited;
  }
  return visited;
}

// The indexes refer to the list as it was before the call. When the action deletes, each later
// index is lowered by the deletions so far: 2, 5, 7 become 2, 4, 5. This works only for ascending
// indexes without repeats. Indexes out of range are skipped and not counted.
int ForEachIndex(HListInfo* info, int count, const int* indexes, HLAction action, void* context, BOOL keepIndex) {
  if (!indexes) return 0;
  int visited = 0, deleted = 0;
  for (int k = 0; k < count; ++k) {
    const int index = indexes[k] - (keepIndex ? 0 : deleted);
    if (index < 0 || index >= HLItemCount(info)) continue;
    ++visited;
    if (action(info, index, context) && !keepIndex) ++deleted;
  }
  return visited;
}

// Keeps `lpBoundItem`/`lpBoundData` and the list's own item in step for HLBindItem/HLBindData.
int Bind(HWND window, void* buffer, BOOL select, bool data) {
  HListInfo* info = InfoOf(window);
  if (!info) return 0;
  (data ? info->lpBoundData : info->lpBoundItem) = buffer;
  // The buffer's present content serves as the search key here; HLUpdateBound then overwrites it
  // with the value at the caret.
  if (select && buffer) (data ? HLSelectData : HLSelectItem)(window, buffer, kHListSelect);
  HLUpdateBound(info);
  return 1;
}

// In a single-selection list the mode plays no part: the caret goes to the item found, or to -1
// when there is none. Otherwise the result is that of HLSelectIndex, which is 0 when the item
// already had the wanted state.
int Select(HWND window, int kind, const void* key, int mode) {
  HListInfo* info = InfoOf(window);
  if (!info || !key) return 0;
  const int index = FindFromTop(info, kind, key);
  if (IsSingle(info)) {
    HLSetCaret(info, index, FALSE, FALSE);
    return index >= 0 ? 1 : 0;
  }
  return index >= 0 ? HLSelectIndex(info, index, mode) : 0;
}

// A value from a text: strings as they stand, other types parsed through the format text.
const void* ValueOfText(HListInfo* info, LPCWSTR text, WCHAR cls, WCHAR sub, void* buffer, bool* failed) {
  if (IsStringType(cls, sub)) return text;
  *failed = HDLTextToValue(buffer, cls, sub, info->dl.format, text, FALSE) != 0;
  return buffer;
}

}  // namespace

BOOL HLInSelList(HListInfo* info, int index) {
  int at = 0;
  return info && info->lpSel && HLListFind(info->lpSel, &index, 0, &at) != nullptr;
}

int HLItemCount(const HListInfo* info) { return info && info->dl.list1 ? info->dl.list1->count : 0; }

// Builds the state for a new window from its creation data and resolves style bits that exclude
// each other. The state is returned without being attached to the window; HLFreeInfo releases it.
HListInfo* HLCreate(HWND window, const CREATESTRUCT* create) {
  if (!create) return nullptr;
  auto* info = static_cast<HListInfo*>(HAlloc(sizeof(HListInfo), 0, "HLCreate, lpI, (hlinit)"));
  if (!info) return nullptr;
  info->window = window;
  info->notify = create->hwndParent;
  info->id = static_cast<WORD>(reinterpret_cast<UINT_PTR>(create->hMenu));
  info->style = static_cast<DWORD>(create->style);
  if (info->style & kHListFocusColour)
    info->hbrFocus =
        static_cast<HBRUSH>(GetStockObject(GetSysColor(COLOR_WINDOW) == 0xFFFFFF ? LTGRAY_BRUSH : WHITE_BRUSH));
  if (info->style & kHListSingleItem) {
    info->style &= ~(kHListFocusColour | kHListPartialRow | kHListMultiSel | kHListExtendedSel |
                     kHListMultiColumn | WS_VSCROLL);
    // The window's own style has to lose the scroll bar too, as info->style is only a copy.
    SetWindowLong(window, GWL_STYLE, static_cast<LONG>(GetWindowLong(window, GWL_STYLE) & ~WS_VSCROLL));
  } else {
    if (info->style & kHListMultiColumn) info->style &= ~kHListPartialRow;
    // Extended selection wins when both bits are set, so later code can treat the two as
    // exclusive.
    if (info->style & kHListExtendedSel) info->style &= ~kHListMultiSel;
  }
  // Tested after the clean-up above, so a single-item list always ends up with single selection.
  if (!(info->style & (kHListMultiSel | kHListExtendedSel))) {
    info->flags |= kHListSingleSel;
    SetCaretValue(info, -1);
  }
  info->nAnchor = info->nCaret;
  if (!HLInitList(info, create->lpszName)) {
    HLFreeInfo(info);
    return nullptr;
  }
  return info;
}

// Drops the present items and selection and sets up an empty data list from the definition text.
// HLCreate calls it on fresh state, and it can run again later, since it first releases what is
// there. It returns 0 when the selection list or the data list cannot be set up.
int HLInitList(HListInfo* info, LPCWSTR text) {
  if (!info) return 0;
  FreeDataList(info);
  HLListDestroy(info->lpSel);
  info->lpSel = nullptr;
  info->nTop = 0;
  if (info->style & (kHListMultiSel | kHListExtendedSel)) {
    // Created sorted, with HCmpLong comparing the int elements, so that HLListFind can cut a
    // search short.
    info->lpSel = HLListCreate(sizeof(int), nullptr, nullptr, HCmpLong, nullptr, nullptr, TRUE);
    if (!info->lpSel) return 0;
  }
  WCHAR definition[kDefinitionSize] = {};
  hstrncpy(definition, text ? text : u"", kDefinitionSize);
  WCHAR cls1, sub1, cls2, sub2;
  LPCWSTR format = HDLParseType(definition, &cls1, &sub1, &cls2, &sub2);
  // Sorting by value takes precedence when both sort styles are set.
  const int sortMode = (info->style & kHListSorted)         ? kHDListByFirst
                       : (info->style & kHListSortedByData) ? kHDListBySecond
                                                            : kHDListUnsorted;
  return HDLInit(&info->dl, sortMode, cls1, sub1, cls2, sub2, format);
}

void HLFreeInfo(HListInfo* info) {
  if (!info) return;
  FreeDataList(info);
  HLListDestroy(info->lpSel);
  HFree(info->lpTabs, "HListMsgHandler,lpI->lpTabs (hlwin)");
  HFree(info, "HLFreeInfo, lpI, (hlinit)");
}

// Attaches info to the window and returns the previous state without freeing it, so the caller
// takes over the old one. A null info detaches.
HListInfo* HLSwapInfo(HWND window, HListInfo* info) {
  HListInfo* old = InfoOf(window);
  if (info) info->window = window;
  SendMessage(window, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(info));
  return old;
}

HDList* HLGetDataList(HWND window) {
  HListInfo* info = InfoOf(window);
  return info ? &info->dl : nullptr;
}

int HLAttachDataList(HWND window, const HDList* list) {
  HListInfo* info = InfoOf(window);
  if (!info || !list) return 0;
  FreeDataList(info);
  // This copies only the HDList structure, so both sides share the lists behind it. The caller
  // must keep its list alive while it is attached; kHListBorrowed stops FreeDataList from
  // destroying it.
  info->dl = *list;
  info->flags |= kHListBorrowed;
  SetCaretValue(info, -1);
  info->nAnchor = -1;
  info->nTop = 0;
  HLListEmpty(info->lpSel);
  InvalidateRect(window, nullptr, TRUE);
  return 1;
}

int HLResetContent(HWND window) {
  HListInfo* info = InfoOf(window);
  if (!info) return 0;
  HDLRemoveAll(&info->dl);
  HLListEmpty(info->lpSel);
  return 1;
}

int HLInsertItemData(HWND window, int index, const void* value, const void* data) {
  HListInfo* info = InfoOf(window);
  if (!info || !value) return -1;
  const int before = HLItemCount(info);
  // The position returned can differ from the requested index in a sorted list, so the shifting
  // below must use it and not index.
  const int position = HDLInsert(&info->dl, index, value, HasData(info) ? data : nullptr);
  // A data list sorted by a data column it does not have inserts nothing.
  if (position < 0 || HLItemCount(info) == before) return -1;
  ShiftIndexes(info, position, 1);
  if (!(info->flags & kHListSuspended)) HLLayout(info);
  return position;
}

int HLInsertItemsData(HWND window, int index, int count, const void* values, const void* datas) {
  HListInfo* info = InfoOf(window);
  if (!info || !values) return -1;
  int added = 0;
  {
    Suspension hold(info);
    for (int i = 0; i < count; ++i) {
      const void* value = ArrayElement(values, i, info->dl.class1, info->dl.sub1);
      const void* data = HasData(info) ? ArrayElement(datas, i, info->dl.class2, info->dl.sub2) : nullptr;
      // Counting on from added instead of i leaves no gap after a failure: from index 3, with the
      // second of three items failing, the others land at 3 and 4.
      if (HLInsertItemData(window, index < 0 ? -1 : index + added, value, data) >= 0) ++added;
    }
    if (!hold.LayOutAfter()) return added;
  }
  // Outside the block, so the suspension has already cleared its flag when the layout runs.
  HLLayout(info);
  return added;
}

int HLInsertText(HWND window, int index, LPCWSTR item, LPCWSTR data) {
  HListInfo* info = InfoOf(window);
  if (!info || !item) return -1;
  alignas(double) BYTE itemBuffer[kValueBuffer] = {};
  alignas(double) BYTE dataBuffer[kValueBuffer] = {};
  bool failed = false;
  const void* value = ValueOfText(info, item, info->dl.class1, info->dl.sub1, itemBuffer, &failed);
  const void* dataValue = nullptr;
  if (data && HasData(info)) dataValue = ValueOfText(info, data, info->dl.class2, info->dl.sub2, dataBuffer, &failed);
  if (failed) return -1;
  return HLInsertItemData(window, index, value, dataValue);
}

// Removes one item and corrects caret, anchor and selection, but does not lay out; that is left to
// the caller, so bulk deletes do it once.
int HLRemoveItem(HListInfo* info, int index) {
  if (!info || index < 0 || index >= HLItemCount(info)) return 0;
  // The owner is told before the deletion, while the index and the item's data still refer to the
  // item.
  if ((info->style & kHListOwnerDraw) && info->notify) {
    DELETEITEMSTRUCT item{ODT_LISTBOX, info->id, static_cast<UINT>(index), info->window, HLItemDrawData(info, index)};
    SendMessage(info->notify, WM_DELETEITEM, info->id, reinterpret_cast<LPARAM>(&item));
  }
  if (!HDLDelete(&info->dl, index)) return 0;
  ShiftIndexes(info, index, -1);
  return 1;
}

int HLDeleteItem(HWND window, int index) {
  HListInfo* info = InfoOf(window);
  if (!HLRemoveItem(info, index)) return 0;
  HLLayout(info);
  return 1;
}

int HLDeleteItems(HWND window, int kind, int count, const void* keys) {
  HListInfo* info = InfoOf(window);
  if (!info) return 0;
  const int before = HLItemCount(info);
  bool layOut;
  {
    Suspension hold(info);
    HLForEach(info, kind, count, keys, DeleteAction, nullptr, FALSE);
    layOut = hold.LayOutAfter();
  }
  // Taken from the item counts because HLForEach returns the items visited, which includes those
  // the action failed to delete.
  const int deleted = before - HLItemCount(info);
  if (deleted > 0 && layOut) HLLayout(info);
  return deleted;
}

int HLFindItem(HWND window, int start, const void* value) {
  HListInfo* info = InfoOf(window);
  return info ? HDLFindItem(&info->dl, start, value) : -1;
}

int HLFindData(HWND window, int start, const void* data) {
  HListInfo* info = InfoOf(window);
  return info && HasData(info) ? HDLFindData(&info->dl, start, data) : -1;
}

int HLGetItem(HWND window, int index, void* buffer) {
  HListInfo* info = InfoOf(window);
  return info ? HDLGetItem(&info->dl, index, buffer) : 0;
}

int HLGetItemData(HWND window, int index, void* buffer) {
  HListInfo* info = InfoOf(window);
  return info ? HDLGetData(&info->dl, index, buffer) : 0;
}

int HLSetItemData(HWND window, int index, const void* data) {
  HListInfo* info = InfoOf(window);
  return info && HasData(info) ? HDLSetData(&info->dl, index, data) : 0;
}

int HLSelectItem(HWND window, const void* value, int mode) { return Select(window, kHListByValue, value, mode); }
int HLSelectData(HWND window, const void* data, int mode) { return Select(window, kHListByData, data, mode); }

int HLSetSel(HWND window, int index, int mode) {
  HListInfo* info = InfoOf(window);
  if (!info || index < 0 || index >= HLItemCount(info)) return 0;
  return HLSelectIndex(info, index, mode);
}

int HLSetSelItems(HWND window, int mode, int kind, int count, const void* keys) {
  HListInfo* info = InfoOf(window);
  if (!info) return 0;
  if (IsSingle(info)) count = std::min(count, 1);
  Suspension hold(info);
  return HLForEach(info, kind, count, keys, SelectAction, &mode, TRUE);
}

int HLGetSel(HWND window, int index) {
  HListInfo* info = InfoOf(window);
  return info && HLIsSelected(info, index) ? 1 : 0;
}

// The destination must have room for all matches: count bounds only the lookups by value, data or
// index, and is ignored for all, selected or unselected items.
int HLGetItems(HWND window, int count, int what, void* destination, int kind, const void* keys) {
  HListInfo* info = InfoOf(window);
  if (!info || !destination) return 0;
  if (what == kHListCopyData && !HasData(info)) return 0;
  CopyTarget target{what, static_cast<BYTE*>(destination)};
  return HLForEach(info, kind, count, keys, CopyAction, &target, TRUE);
}

int HLBindItem(HWND window, void* buffer, BOOL select) { return Bind(window, buffer, select, false); }
int HLBindData(HWND window, void* buffer, BOOL select) { return Bind(window, buffer, select, true); }

// Runs the action on the items chosen by kind and returns how many it visited, whatever the action
// returned. Pass keepIndex as FALSE when the action deletes items, so that the walk allows for the
// indexes moving up.
int HLForEach(HListInfo* info, int kind, int count, const void* keys, HLAction action, void* context,
              BOOL keepIndex) {
  if (!info || !action) return 0;
  switch (kind) {
    case kHListByValue:
    case kHListByData: return ForEachKey(info, kind, count, keys, action, context);
    case kHListByIndex: return ForEachIndex(info, count, static_cast<const int*>(keys), action, context, keepIndex);
    case kHListAll:
    case kHListSelected:
    case kHListUnselected: break;
    default: return 0;
  }
  int visited = 0;
  // The count is read again on each pass because the action may shrink the list.
  for (int i = 0; i < HLItemCount(info);) {
    // The selection as it stands, not as a drag starting at this moment would show it.
    const bool selected = IsSingle(info) ? i == info->nCaret : HLInSelList(info, i) != FALSE;
    if (kind == kHListAll || (kind == kHListSelected) == selected) {
      ++visited;
      // After a deletion the next item has taken index i, so i stays; stepping on would skip that
      // item.
      if (action(info, i, context) && !keepIndex) continue;
    }
    ++i;
  }
  return visited;
}

// Changes the stored selection of one item, repaints it and returns 1 only if its selected state
// really changed. With single selection there is no lpSel, so adding and removing have no effect
// and the state still follows the caret.
int HLSelectIndex(HListInfo* info, int index, int mode) {
  if (!info || index < 0 || index >= HLItemCount(info)) return 0;
  const bool was = HLIsSelected(info, index);
  switch (mode) {
    case kHListDeselect:
      RemoveFromSelection(info, index);
      if (was && !SingleItemFocused(info)) HLInvalidateItem(info, index, TRUE);
      break;
    case kHListSelect:
      AddToSelection(info, index);
      if (!was) HLInvalidateItem(info, index, FALSE);
      break;
    case kHListToggle:
      // Toggles by the stored selection and not by HLIsSelected, whose answer during a drag comes
      // from the drag range.
      if (HLInSelList(info, index))
        RemoveFromSelection(info, index);
      else
        AddToSelection(info, index);
      HLInvalidateItem(info, index, TRUE);
      break;
    default: return 0;
  }
  return HLIsSelected(info, index) != was ? 1 : 0;
}

// Takes the ends in either order and clamps them: 8 to -3 in a list of 5 becomes 0 to 4. In an
// empty list both ends become 0 while last is -1, so the loop does not run. The result counts the
// items whose state changed.
int HLSelectRange(HListInfo* info, int from, int to, int mode) {
  if (!info) return 0;
  const int last = HLItemCount(info) - 1;
  from = std::clamp(from, 0, std::max(last, 0));
  to = std::clamp(to, 0, std::max(last, 0));
  if (from > to) std::swap(from, to);
  Suspension hold(info);
  int changed = 0;
  for (int i = from; i <= to && i <= last; ++i) changed += HLSelectIndex(info, i, mode);
  return changed;
}

BOOL HLIsSelected(HListInfo* info, int index) {
  if (!info || index < 0) return FALSE;
  if (IsSingle(info)) return index == info->nCaret;
  // While the button is down, the range from anchor to caret shows the state the drag would give,
  // before lpSel is updated. With anchor 6 and caret 2, items 2 to 6 follow kHListDragSelects and
  // the rest follow the stored selection.
  if ((info->style & kHListExtendedSel) && (info->flags & kHListButtonDown) &&
      index >= std::min(info->nAnchor, info->nCaret) && index <= std::max(info->nAnchor, info->nCaret))
    return (info->flags & kHListDragSelects) ? TRUE : FALSE;
  return index < HLItemCount(info) && HLInSelList(info, index);
}

// Copies the caret item's value and data into the bound buffers. Only their addresses are kept, so
// a buffer must stay valid and large enough until another one, or null, is bound in its place.
void HLUpdateBound(HListInfo* info) {
  if (!info) return;
  const int index = info->nCaret < 0 ? -1 : info->nCaret;
  if (info->lpBoundItem) HDLGetItem(&info->dl, index, info->lpBoundItem);
  if (info->lpBoundData && HasData(info)) HDLGetData(&info->dl, index, info->lpBoundData);
}
