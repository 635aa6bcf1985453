// Rows and columns of the table record: insert, delete and move, the blank tests and the last
// used column and row.
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

constexpr WORD kPictureKind = 112;
// Colours, pattern and borders: a cell with any of them shows something.
constexpr int kVisibleProps[] = {kHXPropBackground, kHXPropPatternColour, kHXPropPattern, kHXPropBorderBottom,
                                 kHXPropBorderRight, kHXPropBorderTop, kHXPropBorderLeft};

// Called before any check or change, so a call that fails costs no more than a new count.
void ForgetLastUsed(HXTable* table) {
  table->bLastColValid = 0;
  table->bLastRowValid = 0;
}

int Insert(HXTable* table, HXIdMap* map, INT* count, int position) {
  ForgetLastUsed(table);
  // The count goes up only once the map has taken the position, which keeps the two in step when
  // the insert fails.
  if (!HXIdMapInsert(map, position)) return -1;
  ++*count;
  return 0;
}

// Cells are stored under identifiers, not positions, so a move changes the map alone and touches
// no cell.
int Move(HXTable* table, HXIdMap* map, int from, int to) {
  ForgetLastUsed(table);
  return HXIdMapMove(map, from, to) ? 0 : -1;
}

// The cells of one line: those at every position of the other map that has an identifier.
template <typename Visit>
void ForEachCrossId(const HXIdMap& other, int first, Visit visit) {
  // The limit is read once, so visit may delete cells but must not change this map. Identifier 0
  // marks a position without cells.
  const int limit = HXIdMapLimit(&other);
  for (int position = first; position < limit; ++position) {
    if (const WORD id = HXIdMapFindId(&other, position)) visit(id);
  }
}

int LastUsed(HXTable* table, const HXIdMap& map, DWORD* valid, INT* cached, int (*blank)(HXTable*, WORD)) {
  // A remembered 0 is not taken as the answer and is worked out again.
  if (*valid && *cached != 0) return *cached;
  int position = HXIdMapLimit(&map);
  for (; position >= 0; --position) {
    const WORD id = HXIdMapFindId(&map, position);
    if (id && !blank(table, id)) break;
  }
  *cached = static_cast<SHORT>(position);
  *valid = 1;
  return *cached;
}

bool HasOwnText(HXSack sack) {
  LPWSTR text = nullptr;
  return SackGet(sack, kHXPropText, &text) == 0 && text && text[0];
}

}  // namespace

int HXTInsertCol(HXTable* table, int position) { return Insert(table, &table->colIds, &table->nCols, position); }

int HXTInsertRow(HXTable* table, int position) { return Insert(table, &table->rowIds, &table->nRows, position); }

int HXTDeleteCol(HXTblInfo* instance, HXTable* table, int position) {
  ForgetLastUsed(table);
  if (position < 0 || position >= table->nCols) return -1;
  // The cells go first, while the position still leads to this column's identifier; after the map
  // delete it could no longer be looked up there. A column without an identifier has no cells, so
  // the result is not needed.
  HXTDeleteColCells(instance, table, HXIdMapFindId(&table->colIds, position));
  HXIdMapDelete(&table->colIds, position);
  --table->nCols;
  return 0;
}

int HXTDeleteRow(HXTblInfo* instance, HXTable* table, int position) {
  ForgetLastUsed(table);
  if (position < 0 || position >= table->nRows) return -1;
  // As with columns, the cells must go while the map still knows the row's identifier.
  HXTDeleteRowCells(instance, table, HXIdMapFindId(&table->rowIds, position));
  HXIdMapDelete(&table->rowIds, position);
  --table->nRows;
  return 0;
}

int HXTMoveCol(HXTable* table, int from, int to) { return Move(table, &table->colIds, from, to); }

int HXTMoveRow(HXTable* table, int from, int to) { return Move(table, &table->rowIds, from, to); }

// Takes identifiers, not positions. A cell without a sack counts as deleted already.
int HXTDeleteCell(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId) {
  HXSack sack = HXTGetSack(table, colId, rowId);
  if (!sack) return 0;
  HXNode* node = nullptr;
  // The node has to leave the pending list and be detached while its sack still exists; the local
  // pointer keeps it for the free at the end.
  if (SackGet(sack, kHXPropNode, &node) == 0 && node) {
    HXNodeListRemove(&table->lpPending, node);
    HXNodeDetach(sack, instance, node, &table->lpPending);
  }
  HXTReleaseCellFont(table, sack);
  // The table entry is cleared before the sack is destroyed, so the table does not keep a handle
  // to a dead one.
  HashPut(&table->cells, colId, rowId, 0);
  SackDestroy(&sack);
  HXNodeFree(node);
  return 0;
}

int HXTDeleteColCells(HXTblInfo* instance, HXTable* table, WORD colId) {
  if (!colId) return -1;
  // The walk starts at kHXIdMapFirstPos, whereas the blank tests below start at position 0.
  ForEachCrossId(table->rowIds, kHXIdMapFirstPos,
                 [&](WORD rowId) { HXTDeleteCell(instance, table, colId, rowId); });
  return 0;
}

int HXTDeleteRowCells(HXTblInfo* instance, HXTable* table, WORD rowId) {
  if (!rowId) return -1;
  ForEachCrossId(table->colIds, kHXIdMapFirstPos,
                 [&](WORD colId) { HXTDeleteCell(instance, table, colId, rowId); });
  return 0;
}

int HXTIsCellBlank(HXTable* table, WORD colId, WORD rowId) {
  HXSack sack = HXTGetSack(table, colId, rowId);
  for (int prop : kVisibleProps) {
    if (SackHas(sack, prop)) return 0;
  }
  // A text written directly (no value behind it) shows as well.
  if (HasOwnText(sack)) return 0;
  HXVal value{};
  if (SackGet(sack, kHXPropValue, &value) == 0 && value.type != HXV_EMPTY) {
    const LPCWSTR text = value.data.text;
    // Only an empty text is blank; a number counts as content even when it is 0.
    return value.type == HXV_TEXT && (!text || !text[0]) ? 1 : 0;
  }
  HXCtlRef control{};
  LPWSTR picture = nullptr;
  // A control of the picture kind shows its format text without any value, so such a cell is in
  // use.
  if (HXTGetPropId(table, colId, rowId, kHXPropControl, &control) == 0 && control.kind == kPictureKind &&
      HXTGetPropId(table, colId, rowId, kHXPropFormat, &picture) == 0 && picture && picture[0]) {
    return 0;
  }
  return 1;
}

int HXTIsColBlank(HXTable* table, WORD colId) {
  if (!colId) return 1;
  bool blank = true;
  // After the first used cell the && skips further cell tests, though the walk itself runs to the
  // end.
  ForEachCrossId(table->rowIds, 0, [&](WORD rowId) { blank = blank && HXTIsCellBlank(table, colId, rowId); });
  return blank ? 1 : 0;
}

int HXTIsRowBlank(HXTable* table, WORD rowId) {
  if (!rowId) return 1;
  bool blank = true;
  ForEachCrossId(table->colIds, 0, [&](WORD colId) { blank = blank && HXTIsCellBlank(table, colId, rowId); });
  return blank ? 1 : 0;
}

int HXTGetLastCol(HXTable* table) {
  // Gives a column position, or -1 when every column is blank.
  return LastUsed(table, table->colIds, &table->bLastColValid, &table->nLastCol, HXTIsColBlank);
}

int HXTGetLastRow(HXTable* table) {
  return LastUsed(table, table->rowIds, &table->bLastRowValid, &table->nLastRow, HXTIsRowBlank);
}
