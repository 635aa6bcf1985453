// Cell services of the table record and the formula bookkeeping.
#include <algorithm>
#include <cstring>

#include "vynor/XtWinLib/HArray.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

constexpr int kTextBufferSize = 4096;

HXTable* TableOf(HWND window) {
  HXTblInfo* instance = HXTGetInfo(window);
  return instance ? instance->lpT : nullptr;
}

bool Aborted(const HXTable* table) { return table->lpI && table->lpI->bAbort; }

// The effective value of a cell, copied (owning), with the cell it came from.
void CopyCellValue(HXTable* table, int col, int row, HXVal* out) {
  HXVal view{};
  HXTGetProp(table, col, row, kHXPropValue, &view);
  HXValCopy(out, &view);
  out->col = static_cast<SHORT>(col);
  out->row = static_cast<SHORT>(row);
}

// Accepts the corners in either order and fills the array column by column. With ref {3, 5, 2, 4}
// the columns are 2 to 3 and the rows 4 to 5, so the four values come as (2,4), (2,5), (3,4),
// (3,5). The count is passed on as a SHORT, hence the limit of 0x7FFF: 10 columns by 4000 rows are
// refused.
int ResolveRange(HXTable* table, const HXVal* range, HXVal* result) {
  const SHORT* ref = range->data.ref;
  const int col1 = std::min(ref[0], ref[2]), col2 = std::max(ref[0], ref[2]);
  const int row1 = std::min(ref[1], ref[3]), row2 = std::max(ref[1], ref[3]);
  const long count = long{col2 - col1 + 1} * (row2 - row1 + 1);
  if (count > 0x7FFF) return HXV_NO_MEMORY;
  HXVal array{};
  const int made = HXValMakeArray(&array, static_cast<SHORT>(count));
  if (made != 0) return made;
  int index = 0;
  for (int col = col1; col <= col2; ++col) {
    for (int row = row1; row <= row2; ++row) CopyCellValue(table, col, row, &array.data.values[index++]);
  }
  // Hands the array over bitwise: the local is not emptied afterwards, so result now holds the
  // values. Whatever result held before is overwritten, not emptied.
  std::memcpy(result, &array, sizeof array);
  return 0;
}

// Walks a node's pending precedents depth first; each is evaluated before the node that
// refers to it.
int WalkPending(HXTable* table, HArray* stack, HXNode* start, BOOL update) {
  const auto enter = [&](HXNode* node) {
    if (update) HXTUpdatePrecedents(table, node);
    const UINT_PTR word = reinterpret_cast<UINT_PTR>(node);
    return HAPush(stack, &word) != nullptr;
  };
  // The stack may already hold entries of an outer walk; this one stops at the count it found.
  const DWORD base = stack->count;
  if (!enter(start)) return HXV_NO_MEMORY;
  int result = 0;
  while (stack->count > base && result == 0) {
    auto* node = reinterpret_cast<HXNode*>(*static_cast<UINT_PTR*>(HALast(stack)));
    HXNode* next = nullptr;
    // The list is scanned from its start each time the node is on top again. If A refers to
    // pending B and C, the order is A pushed, B evaluated, A rescanned, C evaluated, then A
    // itself.
    for (HXNodeList* element = node->precedents; element && !next; element = element->next) {
      if (element->node && (element->node->flags & kHXNodeVisited)) next = element->node;
    }
    if (next) {
      // The flag means still pending here. Clearing it before the push keeps a circular reference
      // from pushing the same node again.
      next->flags &= ~kHXNodeVisited;
      if (!enter(next)) result = HXV_NO_MEMORY;
      continue;
    }
    HAPop(stack);
    node->flags &= ~kHXNodeVisited;
    result = HXTEvalCell(table, node->col, node->row);
  }
  return result;
}

}  // namespace

HXSet* HXTGetCellSet(HXTable* table, int col, int row) {
  WORD c, r;
  HXTFindIds(table, col, row, &c, &r);
  HXSet* set = SetCreate();
  if (!set) return nullptr;
  HXSack columnDefault = HXTGetSack(table, c, 1);
  HXSack rowDefault = HXTGetSack(table, 1, r);
  SetMerge(set, HXTGetSack(table, 1, 1));
  // Layers run from general to specific: table default, row default, column default, the cell's
  // own. A column default with precedence shuts out the row default, and the reverse holds on the
  // next line; with neither, both are merged, row first.
  if (row == -1 || !SackPrecedence(columnDefault)) SetMerge(set, rowDefault);
  if (col == -1 || !SackPrecedence(rowDefault)) SetMerge(set, columnDefault);
  SetMerge(set, HXTGetSack(table, c, r));
  return set;
}

HXPropStack* HXTNewPropStack(HXTable* table) {
  HXSack tableDefault = HXTGetSack(table, 1, 1);
  if (!tableDefault) return nullptr;
  HXPropStack* stack = HXStackCreate();
  // The table default goes in first, so it lies beneath whatever is pushed later. The caller
  // receives the stack, or null when there is no table default.
  if (stack) HXStackPush(stack, tableDefault);
  return stack;
}

int HXTGetCellText(HXTable* table, int col, int row, LPWSTR buffer, int size, BOOL formatted) {
  LPCWSTR text = nullptr;
  WCHAR formattedText[kTextBufferSize];
  if (formatted) {
    HXVal value{};
    LPWSTR format = nullptr;
    if (HXTGetProp(table, col, row, kHXPropValue, &value) == 0) {
      HXTGetProp(table, col, row, kHXPropFormat, &format);
      text = HXValFormat(&value, format, formatted, formattedText, kTextBufferSize);
    }
  } else {
    LPWSTR display = nullptr;
    HXTGetProp(table, col, row, kHXPropText, &display);
    text = display;
  }
  // With nothing to show, the buffer is left as it was. Otherwise the result counts what reached
  // the buffer, so a cut text reports its cut length.
  if (!text || !buffer || size <= 0) return 0;
  hstrcpyn(buffer, text, size);
  return static_cast<int>(wcslen(buffer));
}

int HXTStoreNewValue(HXTable* table, int col, int row) {
  // There is no formula language: a formula would be lost, so the cell keeps its value.
  if (table->newValue.type == HXV_FORMULA) return HXV_INVALID;
  WORD c, r;
  if (!HXTGetIds(table, col, row, &c, &r)) return kHXTNoId;
  HXCtlRef control{};
  HXVal current{};
  if (HXTGetPropId(table, c, r, kHXPropControl, &control) == 0 && control.kind == kHXKindEntry &&
      HXTGetPropId(table, c, r, kHXPropValue, &current) == 0 && current.type != HXV_EMPTY) {
    // An entry cell that already has a value keeps that value's type. An entry that cannot be
    // converted is turned down here, before anything is stored.
    const int converted = HXValConvert(table->lpI ? table->lpI->head.window : nullptr, &table->newValue, current.type);
    if (converted != 0) return converted;
  }
  int result = HXTSetCellProp(table->lpI, table, c, r, kHXPropValue, &table->newValue, kHXModeNormal);
  if (table->lpNewFmt && table->lpNewFmt[0]) {
    result = HXTSetCellProp(table->lpI, table, c, r, kHXPropFormat, table->lpNewFmt, kHXModeNormal);
  }
  return result;
}

int HXTCopyCellProps(HXTblInfo* instance, HXTable* target, int col, int row, HXTable* source, int sourceCol,
                     int sourceRow, DWORD mask, BOOL paste) {
  const int mode = paste ? kHXModeNormal : kHXModeScratch;
  WORD sc, sr;
  HXTFindIds(source, sourceCol, sourceRow, &sc, &sr);
  HXSack own = HXTGetSack(source, sc, sr);
  if (paste) {
    if ((mask & 0x2) && SackHas(own, kHXPropValue)) mask &= ~0x4u;
    if ((mask & 0x10) && SackHas(own, kHXPropFormula)) mask &= ~0x2u;
  }
  WORD c, r;
  if (!HXTGetIds(target, col, row, &c, &r)) return kHXTNoId;
  int result = 0;
  for (int prop = 0; prop < 32 && (result == 0 || result == kHXPropAbsent); ++prop) {
    // Bit n of the mask stands for property n, so 0x6 selects properties 1 and 2. A paste leaves
    // out the value because PasteTableCell has already stored it through HXCtlStoreValue.
    if (!(mask >> prop & 1) || prop == kHXPropFormula || (paste && prop == kHXPropValue)) continue;
    HXPropBuffer value;
    result = HXTGetPropId(source, sc, sr, prop, value.bytes);
    if (result != 0) continue;
    if (prop == kHXPropFont) {
      LOGFONTW font{};
      // A font id is a one-based place in its own table's font list: id 3 reads fonts[2]. The same
      // number could mean another font in the target, so the font itself is put there and the new
      // id stored.
      const WORD sourceId = value.As<WORD>();
      if (sourceId < 1 || sourceId > source->fontMgr.count) continue;
      font = source->fontMgr.fonts[sourceId - 1].lf;
      const WORD id = HXFontPut(&target->fontMgr, &font);
      if (!id) {
        result = HXV_NO_MEMORY;
        continue;
      }
      result = HXTSetCellProp(instance, target, c, r, prop, &id, kHXModeNormal);
    } else {
      result = HXTSetCellProp(instance, target, c, r, prop, value.Value(prop), mode);
    }
  }
  if (!paste) {
    for (int flag : {kHXFlagDerivedText, kHXFlagFormulaResult}) {
      if (SackHas(own, flag)) HXTSetCellFlag(target, c, r, flag, TRUE);
    }
  }
  // An absent property is no failure, even when it is the last one tried.
  return result == kHXPropAbsent ? 0 : result;
}

int HXTSetMark(HXTblInfo* instance, HXTable* table, int col, int row) {
  WORD c, r;
  HXTFindIds(table, col, row, &c, &r);
  const WORD on = 1;
  const auto mark = [&](WORD colId, WORD rowId) {
    // A zero id is skipped. A col or row of -2 leaves that line out: col -2 with a row marks just
    // the table default and the row default.
    if (colId && rowId) HXTSetOwnPropId(instance, table, colId, rowId, kHXPropChanged, &on, kHXModeNormal);
  };
  mark(1, 1);
  if (col != -2) {
    mark(c, 1);
    if (row != -2) mark(c, r);
  }
  if (row != -2) mark(1, r);
  return 0;
}

int HXTGetCellValue(HWND window, DWORD cell, HXVal* out) {
  HXTable* table = TableOf(window);
  if (!table) return kHXTNoId;
  // The column is in the low word and the row in the high word, both signed: 0x0003FFFF means
  // column -1, row 3.
  return HXTGetProp(table, static_cast<SHORT>(LOWORD(cell)), static_cast<SHORT>(HIWORD(cell)), kHXPropValue, out);
}

int HXTResolveRef(HWND window, const HXVal* reference, HXVal* result) {
  if (reference->type != HXV_CELL && reference->type != HXV_RANGE) return kHXTNoId;
  HXTable* table = TableOf(window);
  if (!table) return kHXTNoId;
  if (reference->type == HXV_RANGE) return ResolveRange(table, reference, result);
  CopyCellValue(table, reference->data.ref[0], reference->data.ref[1], result);
  result->extra = HXV_CELL;
  return 0;
}

HXNode* HXTGetCellNode(HXTable* table, int col, int row) {
  WORD c, r;
  return HXTGetIds(table, col, row, &c, &r) ? HXTGetCellNodeId(table, c, r) : nullptr;
}

int HXTHasFormula(HXTable* table, WORD colId, WORD rowId) {
  HStream* formula = nullptr;
  return HXTGetPropId(table, colId, rowId, kHXPropFormula, &formula) == 0 && formula ? 1 : 0;
}

HXNode* HXTGetCellNodeId(HXTable* table, WORD colId, WORD rowId) {
  HXNode* node = nullptr;
  if (HXTGetOwnPropId(table, colId, rowId, kHXPropNode, &node) == 0 && node) return node;
  node = HXNodeNew(colId, rowId);
  if (!node) return nullptr;
  if (HXTSetCellProp(table->lpI, table, colId, rowId, kHXPropNode, node, kHXModeNormal) != 0) {
    // A node that could not be attached to its cell has no other holder, so it is freed here.
    HXNodeFree(node);
    return nullptr;
  }
  return node;
}

HXNode* HXTUpdatePrecedents(HXTable* table, HXNode* node) {
  if (!node) return nullptr;
  HStream* formula = nullptr;
  if (HXTGetPropId(table, node->col, node->row, kHXPropFormula, &formula) == 0 && formula) {
    HXNodeList* precedents = nullptr;
    HXTCompileFormula(table, formula, &precedents);
    // Also called with an empty new list when the node still has old precedents, so that stale
    // links are dropped.
    if (precedents || node->precedents) HXNodeSetPrecedents(node, precedents);
    HXNodeListFree(&precedents);
  }
  // A node linked in neither direction serves no purpose, so the cell's node property is cleared
  // and the result is null.
  if (node->precedents || node->dependents) return node;
  HXTSetCellProp(table->lpI, table, node->col, node->row, kHXPropNode, nullptr, kHXModeNormal);
  return nullptr;
}

int HXTCompileFormula(HXTable*, HStream*, HXNodeList** precedents) {
  // Cleared even though compiling always fails, so HXTUpdatePrecedents can test and free the list
  // without checking the result.
  if (precedents) *precedents = nullptr;
  return -1;
}

int HXTEvalCell(HXTable* table, WORD colId, WORD rowId) {
  // An abort returns a nonzero code, which ends the loop in WalkPending and then the one in
  // HXTRecalcPending.
  if (Aborted(table)) return kHXTNoId;
  table->bInEval = 1;
  HXTHasFormula(table, colId, rowId);
  table->bInEval = 0;
  return 0;
}

int HXTRecalcPending(HXTblInfo* instance, HXTable* table, BOOL update) {
  // The flag turns a nested call into a no-op while the outer loop is still consuming lpPending.
  if (!instance || table->bInRecalcList) return 0;
  table->bInRecalcList = 1;
  int result = 0;
  while (table->lpPending && result == 0) {
    HXNode* node = table->lpPending->node;
    // Walks start only at nodes nothing depends on; the others are reached as precedents. The
    // entry is removed either way, even after a failure, so the loop always moves on.
    if (node && !node->dependents) result = HXTRecalcFrom(instance, table, node, update);
    HXNodeListRemove(&table->lpPending, node);
  }
  table->bInRecalcList = 0;
  return result;
}

int HXTRecalcFrom(HXTblInfo* instance, HXTable* table, HXNode* node, BOOL update) {
  HArray* stack = instance ? instance->haRecalc : nullptr;
  if (!stack) return HXV_NO_MEMORY;
  const DWORD depth = stack->count;
  const int result = WalkPending(table, stack, node, update);
  // A walk that fails leaves its unfinished nodes on the shared stack; restoring the count drops
  // them.
  stack->count = depth;
  return result;
}

int HXTRecalcAll(HXTblInfo* instance, HXTable* table) {
  // Only queues the root's dependents in lpPending; evaluating them is left to HXTRecalcPending.
  return table->lpRootNode ? HXNodeCollectDependents(instance, table->lpRootNode, &table->lpPending) : 0;
}
