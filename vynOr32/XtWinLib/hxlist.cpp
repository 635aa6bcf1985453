/*
 * Implements two cell controls, a drop-down list and an edit with a length limit, and the manager
 * of the named lists that drop cells show. The table reaches the controls through the operation
 * tables at HXDropOps and HXEntryOps: a window is created, filled from the cell's settings and
 * later read back into the table's newValue. A drop cell stores no items, only a list id that is
 * looked up in the table's lpLists whenever it is needed. That id is the list's position in the
 * manager plus one, so deleted lists leave an empty slot behind and the others keep their ids.
 */
#include "vynor/XtWinLib/hxlist.h"

#include <cstring>
#include <string>

#include "platform/wstring.h"
#include "vynor/XtWinLib/HComb.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/HList.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxstd.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

constexpr const char* kTag = "HXList (hxlist)";
constexpr int kBadProp = -10;
constexpr DWORD kManagerBytes = 64000;

// A short write counts as a failure.
bool Write(HStream* stream, const void* data, DWORD size) { return SWrite(stream, data, size) == static_cast<int>(size); }

// Clearing the whole record also empties the name, and an empty name is what marks a slot as free.
void FreeList(HXList* list) {
  HDLDestroy(&list->items);
  *list = HXList{};
}

template <typename T>
void* CopyOr(const void* data, T fresh) {
  // Null data gives a block with the default values, and a failed allocation gives null, which the
  // callers have to test.
  auto* copy = static_cast<T*>(XTAlloc(sizeof(T), 0, kTag));
  if (copy) *copy = data ? *static_cast<const T*>(data) : fresh;
  return copy;
}

void FreeData(void* data) { XTFree(data, kTag); }

// Reads count words into a new block of T.
template <typename T>
int LoadWords(HStream* stream, void** data, T* fields) {
  // Returns -1 when the stream ends early, with data untouched, and -13 when there is no memory
  // for the block.
  if (!SReadAll(stream, fields, sizeof *fields)) return -1;
  *data = CopyOr(fields, T{});
  return *data ? 0 : -13;
}

// Kind 100: the four words in the stored order listId, dropHeight, dropWidth, mode.
int DropLoad(HStream* stream, void** data) {
  WORD words[4];
  if (!SReadAll(stream, words, sizeof words)) return -1;
  // The mode is last in the stream but second in the structure: the words 10, 80, 120, 1 become
  // list 10, mode 1, height 80 and width 120.
  const HXDropData fields{words[0], words[3], words[1], words[2]};
  *data = CopyOr(&fields, HXDropData{});
  return *data ? 0 : -13;
}

int DropSave(HStream* stream, const void* data) {
  // A cell without data is saved with the defaults, where list id 0 means no list.
  const HXDropData fields = data ? *static_cast<const HXDropData*>(data) : HXDropData{0, 0, 100, 0};
  const WORD words[4] = {fields.listId, fields.dropHeight, fields.dropWidth, fields.mode};
  return Write(stream, words, sizeof words) ? 0 : -1;
}

// Shared by DropGet and DropSet; the ids here must match the range that DropHas reports.
WORD* DropField(HXDropData* data, int id) {
  switch (id) {
    case 60: return &data->dropHeight;
    case 61: return &data->dropWidth;
    case 62: return &data->listId;
    case 63: return &data->mode;
    default: return nullptr;
  }
}

int DropHas(const void*, int id) { return id >= 60 && id <= 63; }

int DropGet(const void* data, int id, void* out) {
  // The const is cast away only to share DropField; nothing is written through the pointer.
  const WORD* field = data ? DropField(static_cast<HXDropData*>(const_cast<void*>(data)), id) : nullptr;
  if (!field) return kBadProp;
  std::memcpy(out, field, sizeof *field);
  return 0;
}

// Does not create missing data: a cell without a block gets kBadProp. Setting id 62 stores the
// number alone and leaves the reference counts of the old and new lists as they are.
int DropSet(void** data, int id, const void* value) {
  WORD* field = *data ? DropField(static_cast<HXDropData*>(*data), id) : nullptr;
  if (!field) return kBadProp;
  std::memcpy(field, value, sizeof *field);
  return 0;
}

int EntryLoad(HStream* stream, void** data) {
  HXEntryData fields{};
  return LoadWords(stream, data, &fields);
}

int EntrySave(HStream* stream, const void* data) {
  // Without data the saved limit is 65535, which stands for no limit.
  const WORD maxLen = data ? static_cast<const HXEntryData*>(data)->maxLen : 65535;
  return Write(stream, &maxLen, 2) ? 0 : -1;
}

int EntryHas(const void*, int id) { return id == 64; }

int EntryGet(const void* data, int id, void* out) {
  if (id != 64 || !data) return kBadProp;
  std::memcpy(out, &static_cast<const HXEntryData*>(data)->maxLen, 2);
  return 0;
}

int EntrySet(void** data, int id, const void* value) {
  if (id != 64 || !*data) return kBadProp;
  std::memcpy(&static_cast<HXEntryData*>(*data)->maxLen, value, 2);
  return 0;
}

// ---- the drop-list cell's control: a drop-list combo showing the cell's list ----

constexpr int kDropControlId = 100;
// The combo's style bits: dropped down on request, framed, not editable.
constexpr DWORD kDropStyle = kHCombDropDown | kHCombEditFrame;
// The forwarding code of the drop control: Up, Down, Page Up and Page Down stay in it.
constexpr WORD kDropForwardKind = 108;
// The combo's window word that names the host object translating the item texts.
constexpr int kTranslatorWord = 8;

// Null when the cell has no data, the table is missing or the id is outside the manager, so a
// result also proves that data is set.
HXList* ListOf(HXTable* table, const HXDropData* data) {
  return data && table ? HXListGet(table->lpLists, data->listId) : nullptr;
}

LRESULT CallCombo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProc(HCombWndProc, window, message, wParam, lParam);
}

LRESULT CALLBACK DropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
    // Focus messages go straight to the combo and bypass HXCtlForwardProc.
    case WM_KILLFOCUS: return CallCombo(window, message, wParam, lParam);
    case WM_KEYDOWN:
      // Return and Escape close an opened list first.
      if ((wParam == VK_RETURN || wParam == VK_ESCAPE) && CallCombo(window, message, wParam, lParam) != 0) return 1;
      break;
    case XTM_CTLSETFOCUS:
    case XTM_CTLKILLFOCUS: {
      // The combo's report that its part gained or lost the focus goes on to the table.
      HWND table = reinterpret_cast<HWND>(CallCombo(window, HCM_GETNOTIFY, 0, 0));
      CallCombo(window, message, wParam, lParam);
      if (table) SendMessage(table, message, 0, 0);
      return 0;
    }
    default: break;
  }
  // Return and Escape arrive here too when the combo had no use for them.
  return HXCtlForwardProc(window, message, wParam, lParam, kDropForwardKind, HCombWndProc);
}

// The window starts with no size and without WS_VISIBLE, so it stays unseen until it is placed and
// shown. DropWndProc is put in after creation and does not see the creation messages.
HWND DropCreateCtl(HWND, HWND parent, HINSTANCE instance) {
  HWND window = CreateWindowEx(0, u"HComb", u"", WS_CHILD | kDropStyle, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kDropControlId)), instance, nullptr);
  if (window) HSubclass(window, DropWndProc);
  return window;
}

// The index of the item that the value names in the cell's mode; -1 for none.
int ItemOfValue(HWND control, const HXVal& value, WORD mode) {
  if (mode == 0 && value.type == HXV_TEXT && value.data.text)
    return static_cast<int>(SendMessage(control, HLM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.data.text)));
  if (value.type != HXV_INTEGER) return -1;
  // In mode 2 the value is the item index itself, so no search is needed.
  if (mode == 2) return static_cast<int>(value.data.number);
  if (mode != 1) return -1;
  // The detour through a 64-bit integer gives negative numbers a defined result: -1 becomes
  // 4294967295, where a direct conversion from double to DWORD would be undefined.
  const DWORD data = static_cast<DWORD>(static_cast<LONGLONG>(value.data.number));
  return static_cast<int>(SendMessage(control, HLM_FINDDATA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&data)));
}

// Fills the combo from the cell's settings. A cell whose list cannot be found returns early with
// 0, and the combo gets no list, selection or size from here.
int DropSetCtlData(HWND control, HXTable* table, DWORD, HXSet* set) {
  const HXTblInfo* owner = HXTGetInfo(reinterpret_cast<HWND>(SendMessage(control, HCM_GETNOTIFY, 0, 0)));
  SetWindowLongPtr(control, kTranslatorWord, reinterpret_cast<LONG_PTR>(owner ? owner->lpUserData : nullptr));
  const auto* data = static_cast<const HXDropData*>(set->control.data);
  HXList* list = ListOf(table, data);
  if (!list) return 0;
  // The list must be in place before the caret is set, because ItemOfValue searches the items
  // through the combo.
  HCombSetList(control, &list->items);
  SendMessage(control, HLM_SETCARET, static_cast<WPARAM>(ItemOfValue(control, set->value, data->mode)), 0);
  SendMessage(control, HCBM_SETLISTHEIGHT, data->dropHeight, 0);
  SendMessage(control, HCBM_SETLISTWIDTH, data->dropWidth, 0);
  return 0;
}

// The chosen item as the cell's value: its data number (mode 1), its index (mode 2) or its text;
// nothing chosen leaves the value empty.
int DropGetCtlData(HWND control, HXTable* table, DWORD cell) {
  HXCtlRef ref{};
  WORD mode = 0;
  // If the property cannot be read or has no data, mode stays 0 and the item's text is taken.
  if (HXTGetProp(table, HXCellCol(cell), HXCellRow(cell), kHXPropControl, &ref) == 0 && ref.data)
    mode = static_cast<const HXDropData*>(ref.data)->mode;
  HDList* items = HCombGetList(control);
  const int index = items ? static_cast<int>(SendMessage(control, HLM_GETCARET, 0, 0)) : -1;
  // With no list or no chosen item, newValue is left as it was.
  if (index < 0) return 0;
  HXVal& value = table->newValue;
  if (mode == 1 || mode == 2) {
    DWORD data = 0;
    // An item without a data number cannot be expressed in mode 1, so the value is left alone.
    if (mode == 1 && !HDLGetData(items, index, &data)) return 0;
    value.type = HXV_INTEGER;
    // If the third item carries data 40, the cell gets 40 in mode 1, 2 in mode 2 and the item's
    // text otherwise.
    value.data.number = mode == 1 ? static_cast<double>(data) : index;
    return 0;
  }
  const auto* text = static_cast<LPCWSTR>(HDLItemPtr(items, index));
  if (text) HXValSetText(&value, text);
  return 0;
}

// The item text that a value stands for in the cell's mode; a text value is its own text.
LPCWSTR DropValueText(HXTable* table, const void* data, const HXVal* value) {
  if (!value) return nullptr;
  if (value->type == HXV_TEXT) return value->data.text;
  const auto* drop = static_cast<const HXDropData*>(data);
  HXList* list = ListOf(table, drop);
  // Outside modes 1 and 2 a number does not name an item. The list test comes first and also
  // covers missing data, so drop can be read after it.
  if (!list || (drop->mode != 1 && drop->mode != 2)) return nullptr;
  int index = -1;
  if (drop->mode == 1) {
    const DWORD number = static_cast<DWORD>(static_cast<LONGLONG>(value->data.number));
    index = HDLFindData(&list->items, 0, &number);
  } else {
    index = static_cast<int>(value->data.number);
  }
  return index >= 0 ? static_cast<LPCWSTR>(HDLItemPtr(&list->items, index)) : nullptr;
}

// ---- the entry cell's control: an edit of the cell's typed value with a length limit ----

constexpr int kEntryControlId = 101;

LRESULT CALLBACK EntryWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HXCtlForwardProc(window, message, wParam, lParam, kHXKindEntry, HEditWndProc);
}

HWND EntryCreateCtl(HWND, HWND parent, HINSTANCE instance) {
  HWND window = CreateWindowEx(0, u"HEdit_SS", u"", WS_CHILD | kHEditNoWidthLimit | kHEditNcFrame, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kEntryControlId)), instance, nullptr);
  if (window) HSubclass(window, EntryWndProc);
  return window;
}

// The cell's value (its own or the one its position inherits) in its display format; the limit
// 65535 is none.
int EntrySetCtlData(HWND control, HXTable*, DWORD, HXSet* set) {
  HXCtlSetEditAlign(control, set);
  HXCtlSetEditValue(control, &set->value, set->format);
  const auto* data = static_cast<const HXEntryData*>(set->control.data);
  // As a SHORT, 65535 turns into -1 and is widened with its sign, so the message carries -1; a
  // limit of 20 stays 20.
  const SHORT limit = static_cast<SHORT>(data ? data->maxLen : 65535);
  SendMessage(control, EM_LIMITTEXT, static_cast<WPARAM>(static_cast<INT_PTR>(limit)), 0);
  return 0;
}

// The edit marks what the operator typed as its own change, and takes the typed text as its
// value when asked; the table's mark for a change (HCM_SETBYUSER) counts too.
BOOL EntryIsModified(HWND control) { return SendMessage(control, EM_GETMODIFY, 0, 0) != 0 || HXDefIsModified(control); }

int EntryGetCtlData(HWND control, HXTable* table, DWORD) {
  // The edit hands over a value that must be freed here once it is copied. Without one, newValue
  // stays unchanged.
  if (HXVal* value = HXCtlGetEditValue(control)) {
    HXValCopy(&table->newValue, value);
    HXValFree(value);
  }
  return 0;
}

// The named entries have to follow the order in which HXCtlOps declares them.
const HXCtlOps kDropOps{.WndProc = DropWndProc,
                        .ValueText = DropValueText,
                        .CreateCtl = DropCreateCtl,
                        .IsModified = HXDefIsModified,
                        .GetCtlData = DropGetCtlData,
                        .SetCtlData = DropSetCtlData,
                        .CopyData = [](const void* d) { return CopyOr(d, HXDropData{0, 0, 100, 0}); },
                        .FreeData = FreeData,
                        .LoadData = DropLoad,
                        .SaveData = DropSave,
                        .HasProp = DropHas,
                        .GetProp = DropGet,
                        .SetProp = DropSet};
// ValueText is not given for this control, so a caller has to test that entry before using it.
const HXCtlOps kEntryOps{.WndProc = EntryWndProc,
                         .CreateCtl = EntryCreateCtl,
                         .IsModified = EntryIsModified,
                         .GetCtlData = EntryGetCtlData,
                         .SetCtlData = EntrySetCtlData,
                         .CopyData = [](const void* d) { return CopyOr(d, HXEntryData{65535}); },
                         .FreeData = FreeData,
                         .LoadData = EntryLoad,
                         .SaveData = EntrySave,
                         .HasProp = EntryHas,
                         .GetProp = EntryGet,
                         .SetProp = EntrySet};

}  // namespace

const HXCtlOps* HXDropOps() { return &kDropOps; }
const HXCtlOps* HXEntryOps() { return &kEntryOps; }

HArray* HXListMgrNew() { return HANew(sizeof(HXList), 0, 0, 0); }

// The limit is a number of bytes, so it falls as the record grows: a record of 128 bytes would
// allow 500 lists.
int HXListMgrCapacity() { return static_cast<int>(kManagerBytes / sizeof(HXList)); }

// The new list belongs to the caller until HXListAdd stores it. Names too long for the field are
// cut off.
HXList* HXListCreate(LPCWSTR name, BOOL withData, int sortMode) {
  auto* list = static_cast<HXList*>(XTAlloc(sizeof(HXList), 0, kTag));
  if (!list) return nullptr;
  hstrcpyn(list->name, name ? name : u"", kHXListNameSize);
  if (!HDLInit(&list->items, sortMode, u's', u's', withData ? u'n' : 0, withData ? u'W' : 0, u"")) {
    XTFree(list, kTag);
    return nullptr;
  }
  return list;
}

// Returns the list's id, or 0 when the manager is full or cannot store it. If the name is already
// present, that list's id comes back and the given list is not stored, so its items still belong
// to the caller. The name must not be empty, or the slot would read as free.
WORD HXListAdd(HArray* manager, const HXList* list) {
  const WORD existing = HXListFind(manager, list->name);
  if (existing) return existing;
  DWORD index = 0;
  while (index < manager->count && static_cast<const HXList*>(HAGetPtr(manager, index))->name[0]) ++index;
  // The first free slot is reused before the array grows: with slots 0 and 2 taken, the new list
  // goes to slot 1 and gets id 2.
  if (index >= static_cast<DWORD>(HXListMgrCapacity())) return 0;
  // The record is copied without duplicating the items, so after a successful add the caller must
  // not destroy them through its own record.
  HXList stored = *list;
  stored.id = static_cast<WORD>(index + 1);
  if (index < manager->count) return HASet(manager, index, &stored) == 0 ? stored.id : 0;
  return HAAppend(manager, &stored) ? stored.id : 0;
}

// The match is exact and case-sensitive. Returns 0 for a null name or no match, which works
// because ids start at 1.
WORD HXListFind(HArray* manager, LPCWSTR name) {
  for (DWORD i = 0; name && i < manager->count; ++i) {
    const auto* list = static_cast<const HXList*>(HAGetPtr(manager, i));
    if (list->name[0] && wcscmp(list->name, name) == 0) return static_cast<WORD>(i + 1);
  }
  return 0;
}

// Gives the manager's own record, so changes made through it take effect there. A free slot is
// returned as well; callers that need a list in use must check its name.
HXList* HXListGet(HArray* manager, WORD id) {
  return manager && id >= 1 && id <= manager->count ? static_cast<HXList*>(HAGetPtr(manager, id - 1u)) : nullptr;
}

int HXListDelete(HArray* manager, WORD id) {
  HXList* list = HXListGet(manager, id);
  if (!list || !list->name[0] || list->refs) return 0;
  // The slot is emptied and not removed, as closing the gap would change the ids of all later
  // lists.
  FreeList(list);
  return 1;
}

// Lists just read from a stream have no references yet, so a purge before their users have called
// HXListAddRef would empty them.
void HXListPurge(HArray* manager) {
  for (DWORD i = 0; i < manager->count; ++i) {
    auto* list = static_cast<HXList*>(HAGetPtr(manager, i));
    if (list->refs == 0) FreeList(list);
  }
}

// A list with references is refused by HXListDelete and passed over by HXListPurge.
int HXListAddRef(HArray* manager, WORD id) {
  HXList* list = HXListGet(manager, id);
  if (!list) return 0;
  ++list->refs;
  return 1;
}

int HXListRelease(HArray* manager, WORD id) {
  HXList* list = HXListGet(manager, id);
  // An extra release is refused, which keeps the count from wrapping below zero.
  if (!list || list->refs == 0) return 0;
  --list->refs;
  return 1;
}

int HXListMgrSave(HArray* manager, HStream* stream) {
  WORD count = 0;
  // Free slots are not saved, so the count has to cover named lists only; the loader reads exactly
  // this many.
  for (DWORD i = 0; i < manager->count; ++i) count += static_cast<const HXList*>(HAGetPtr(manager, i))->name[0] != 0;
  if (!Write(stream, &count, 2)) return -1;
  for (DWORD i = 0; i < manager->count; ++i) {
    const auto* list = static_cast<const HXList*>(HAGetPtr(manager, i));
    if (!list->name[0]) continue;
    const int result = HXListSave(list, stream);
    if (result != 0) return result;
  }
  return 0;
}

// Puts each list back under its saved id. After an error the lists read so far stay in the
// manager.
int HXListMgrLoad(HArray* manager, HStream* stream) {
  WORD count = 0;
  if (!SReadAll(stream, &count, 2)) return -1;
  for (int n = 0; n < count; ++n) {
    HXList list{};
    if (ListLoad(&list, stream) != 0) return -1;
    // An id the manager cannot hold, or one that names a list read already.
    const HXList* there = HXListGet(manager, list.id);
    if (list.id == 0 || list.id > HXListMgrCapacity() || (there && there->name[0])) {
      FreeList(&list);
      return -1;
    }
    const HXList empty{};
    // Gaps are filled with empty records: if the first list read has id 5, slots 0 to 4 are
    // appended and the list goes into slot 4.
    while (manager->count < list.id) {
      if (!HAAppend(manager, &empty)) {
        FreeList(&list);
        return -13;
      }
    }
    // From here the manager holds the items, so the local record is not freed.
    HASet(manager, list.id - 1u, &list);
  }
  return 0;
}

int HXListSave(const HXList* list, HStream* stream) {
  // Id, name, then items: ListLoad depends on this order. The reference count is not written.
  if (!Write(stream, &list->id, 2) || SWriteString(stream, list->name) < 0) return -1;
  return HDLSave(&list->items, stream);
}

int ListLoad(HXList* list, HStream* stream) {
  LPWSTR name = nullptr;
  if (!SReadAll(stream, &list->id, 2) || !SReadStringRecord(stream, &name)) {
    XTFree(name, kTag);
    return -1;
  }
  // The name is copied into the record's fixed field, cut if too long, so the block that was read
  // can be freed at once.
  hstrcpyn(list->name, name ? name : u"", kHXListNameSize);
  XTFree(name, kTag);
  return HDLLoad(&list->items, stream) == 0 ? 0 : -1;
}
