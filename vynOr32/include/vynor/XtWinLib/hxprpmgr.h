// The spreadsheet table record and what works on it: its life, the cell property manager that
// reads a cell's properties through the cell, row, column and table levels and writes them
// sparsely, the cell services, the formula bookkeeping and the table file.
//
// Positions: -2 the whole extent, -1 the header, 0 and up data; the identifier maps give -2
// the identifier 1 and -1 the identifier 2. The sack (1, 1) is the table default, (c, 1) a
// column default, (1, r) a row default. Property values are handed over as the pointer itself
// for the pointer properties 2, 3, 4 and 6 and as the address of the bytes for all others.
#pragma once

#include "platform/types.h"
#include "vynor/XtWinLib/HArray.h"
#include "vynor/XtWinLib/hxfont.h"
#include "vynor/XtWinLib/hxhash.h"
#include "vynor/XtWinLib/hxnode.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxwin.h"

struct HStream;
class CRecipeTableFuncPropsList;

// Format versions of the table file.
constexpr DWORD kHXTVersion0 = 0;
constexpr DWORD kHXTVersion34917 = 34917;
constexpr DWORD kHXTVersion34918 = 34918;
constexpr DWORD kHXTVersion = 34919;
// The flags and size of a new table of the window and of the new-table command.
constexpr DWORD kHXTNewFlags = 0xFF03D1;
constexpr DWORD kHXTSaveValues = 0x01000000;
constexpr int kHXTRecipeColumns = 23;
// Cell-control kinds the table itself names.
constexpr WORD kHXKindStandard = 120;

// Write modes of the after-set processing.
constexpr int kHXModeNormal = 0;
constexpr int kHXModeDerived = 1;
constexpr int kHXModeScratch = 2;
constexpr int kHXModeReload = 3;

// Result codes of the property manager.
constexpr int kHXTNoId = -1;
constexpr int kHXTDiffers = -2;
constexpr int kHXTRefused = -7;
constexpr int kHXTNoSuchProp = -9;

// Makers' data block types.
constexpr DWORD kHXBlockWasser = 100;
constexpr DWORD kHXBlockSeiten = 300;
constexpr DWORD kHXBlockObject = 400;

struct HXTable {
  DWORD dwVersion;
  DWORD dwFlags;
  WORD wPermit;
  INT nFixedCols;
  INT nFixedRows;
  INT nCols;
  INT nRows;
  DWORD bModified;
  DWORD bLastColValid;
  DWORD bLastRowValid;
  INT nLastCol;
  INT nLastRow;
  DWORD dwOpt2000;
  DWORD dwOpt3000;
  DWORD bKeepFormulas;
  DWORD dwOpt5000;
  SHORT rcCmdRange[4];
  INT nLeadRows;
  INT nLeadCols;
  HXTblInfo* lpI;  // not owned
  HXImageMap* lpImages;
  BYTE* lpWasser;  // makers' blocks: u32 size (head included), u32 type, content
  BYTE* lpObject;
  BYTE* lpSeiten;
  DWORD dwHandle200;
  DWORD dwHandle500;
  DWORD bInRecalcList;
  DWORD bInEval;
  DWORD dwHandle900;
  DWORD cbVynorData;
  BYTE* lpVynorData;  // the makers' chain of a file header while a table is made from it
  HXFontMgr fontMgr;
  HArray* lpLists;
  HXIdMap rowIds;
  HXIdMap colIds;
  HashTable cells;
  HXNodeList* lpPending;
  HXNode* lpRootNode;
  HXVal newValue;
  LPWSTR lpNewFmt;
  LPWSTR Title;
  DWORD dwOpt7000;
  DWORD dwOpt8000;
  SHORT ptHandle900[2];
  WORD wHandle1000;
  DWORD bColFunc[kHXTRecipeColumns];
  DWORD dwColFunc[kHXTRecipeColumns];
  DWORD dwColFuncValue[kHXTRecipeColumns];
  DWORD dwColFuncParam[kHXTRecipeColumns];
  CRecipeTableFuncPropsList* lpColFuncProps[kHXTRecipeColumns];  // owned
  DWORD bReadOnly;
};

// Table record (life).
HXTable* HXTCreate(DWORD version, HXTblInfo* instance, HXTable* source, LPCWSTR title, DWORD flags, SHORT cols,
                   SHORT rows, SHORT fixedCols, SHORT fixedRows, BOOL defaults);
int HXTFreeContents(HXTable* table);
int HXTDestroy(HXTable* table);
void HXTInitIdMaps(HXTable* table);
// The table default and the look of the title row and column of a new table.
void HXTSetDefaults(HXTblInfo* instance, HXTable* table);
// The font of a new table at the given screen resolution (pixels per inch).
LOGFONTW HXTDefaultFont(int pixelsPerInch);

// Makers' data blocks (zero-filled local memory).
BYTE* XTLocalAlloc(DWORD size);
void XTLocalFree(BYTE* block);

// Property manager: position forms.
int HXTFindIds(HXTable* table, int col, int row, WORD* colId, WORD* rowId);
int HXTGetIds(HXTable* table, int col, int row, WORD* colId, WORD* rowId);
HXSack HXTGetCellSack(HXTable* table, int col, int row);
// Stores the sack there (a sack stored before is destroyed); -1 for a position without an
// identifier and -13 when memory is short: the sack then stays the caller's.
int HXTPutCellSack(HXTable* table, int col, int row, HXSack sack);
int HXTGetOwnProp(HXTable* table, int col, int row, int prop, void* out);
int HXTGetProp(HXTable* table, int col, int row, int prop, void* out);
int HXTGetColProp(HXTable* table, int col, int prop, void* out);
int HXTGetRowProp(HXTable* table, int row, int prop, void* out);
int HXTGetLineProp(HXTable* table, int col, int row, int prop, void* out);
WORD HXTGetOwnPropWord(HXTable* table, int col, int row, int prop);
DWORD HXTGetOwnPropLong(HXTable* table, int col, int row, int prop);
WORD HXTGetPropWord(HXTable* table, int col, int row, int prop);
DWORD HXTGetPropLong(HXTable* table, int col, int row, int prop);
WORD HXTGetColPropWord(HXTable* table, int col, int prop);
DWORD HXTGetColPropLong(HXTable* table, int col, int prop);
WORD HXTGetRowPropWord(HXTable* table, int row, int prop);
DWORD HXTGetRowPropLong(HXTable* table, int row, int prop);
// Cells packed as column (low) and row (high 16 bits).
int HXTGetRangeProp(HXTable* table, DWORD first, DWORD last, int prop, void* out, DWORD option);
int HXTSetProp(HXTblInfo* instance, HXTable* table, int col, int row, int prop, const void* value);
int HXTSetOwnProp(HXTblInfo* instance, HXTable* table, int col, int row, int prop, const void* value);
int HXTSetColProp(HXTable* table, int col, int prop, const void* value);
int HXTSetRowProp(HXTable* table, int row, int prop, const void* value);
int HXTSetRangeProp(HXTblInfo* instance, HXTable* table, int col1, int row1, int col2, int row2, int prop,
                    const void* value);
int HXTSetTableProp(HXTblInfo* instance, HXTable* table, int prop, const void* value);
int HXTClearProps(HXTblInfo* instance, HXTable* table, int col, int row, DWORD mask);

// Property manager: identifier forms.
HXSack HXTGetSack(HXTable* table, WORD colId, WORD rowId);
int HXTPutSack(HXTable* table, WORD colId, WORD rowId, HXSack sack);
int HXTGetOwnPropId(HXTable* table, WORD colId, WORD rowId, int prop, void* out);
int HXTHasOwnPropId(HXTable* table, WORD colId, WORD rowId, int prop);
int HXTSetCellFlag(HXTable* table, WORD colId, WORD rowId, int flag, BOOL on);
int HXTGetColPropId(HXTable* table, WORD colId, int prop, void* out);
int HXTGetRowPropId(HXTable* table, WORD rowId, int prop, void* out);
int HXTGetLinePropId(HXTable* table, WORD colId, WORD rowId, int prop, void* out);
int HXTGetPropId(HXTable* table, WORD colId, WORD rowId, int prop, void* out);
int HXTColPrecedence(HXTable* table, WORD colId);
int HXTRowPrecedence(HXTable* table, WORD rowId);
int HXTSetOwnPropId(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, int prop, const void* value,
                    int mode);
int HXTSetCellProp(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, int prop, const void* value,
                   int mode);
int HXTClearOwnProp(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, int prop, const void* value,
                    int mode);
int HXTSetColDefault(HXTable* table, WORD colId, int prop, const void* value);
int HXTSetRowDefault(HXTable* table, WORD rowId, int prop, const void* value);
int HXTClearPropsId(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, DWORD mask);
int HXTAfterSetProp(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId, int prop, const void* value,
                    int mode);
void HXTReleaseCellFont(HXTable* table, HXSack sack);

// Rows and columns: inserts and moves change only an identifier map, so the cells follow their
// rows and columns; deletes remove the cells. Each clears the last-used caches.
int HXTInsertCol(HXTable* table, int position);
int HXTInsertRow(HXTable* table, int position);
int HXTDeleteCol(HXTblInfo* instance, HXTable* table, int position);
int HXTDeleteRow(HXTblInfo* instance, HXTable* table, int position);
int HXTMoveCol(HXTable* table, int from, int to);
int HXTMoveRow(HXTable* table, int from, int to);
// Removes the sack stored there with its node and its font reference.
int HXTDeleteCell(HXTblInfo* instance, HXTable* table, WORD colId, WORD rowId);
int HXTDeleteColCells(HXTblInfo* instance, HXTable* table, WORD colId);
int HXTDeleteRowCells(HXTblInfo* instance, HXTable* table, WORD rowId);
// 1 when the cell shows nothing of its own: no colour, pattern or border, no text of its own,
// no value other than an empty one and no picture.
int HXTIsCellBlank(HXTable* table, WORD colId, WORD rowId);
int HXTIsColBlank(HXTable* table, WORD colId);
int HXTIsRowBlank(HXTable* table, WORD rowId);
// The last position that is not blank, -1 when there is none.
int HXTGetLastCol(HXTable* table);
int HXTGetLastRow(HXTable* table);

// Cell services.
HXSet* HXTGetCellSet(HXTable* table, int col, int row);
HXPropStack* HXTNewPropStack(HXTable* table);
int HXTGetCellText(HXTable* table, int col, int row, LPWSTR buffer, int size, BOOL formatted);
// Stores newValue (and lpNewFmt) into the cell; a formula is refused with -6.
int HXTStoreNewValue(HXTable* table, int col, int row);
int HXTCopyCellProps(HXTblInfo* instance, HXTable* target, int col, int row, HXTable* source, int sourceCol,
                     int sourceRow, DWORD mask, BOOL paste);
int HXTSetMark(HXTblInfo* instance, HXTable* table, int col, int row);
int HXTGetCellValue(HWND window, DWORD cell, HXVal* out);

// Formula bookkeeping; there is no formula language: compiling fails and evaluating computes
// nothing.
HXNode* HXTGetCellNode(HXTable* table, int col, int row);
int HXTHasFormula(HXTable* table, WORD colId, WORD rowId);
HXNode* HXTGetCellNodeId(HXTable* table, WORD colId, WORD rowId);
HXNode* HXTUpdatePrecedents(HXTable* table, HXNode* node);
int HXTCompileFormula(HXTable* table, HStream* formula, HXNodeList** precedents);
int HXTEvalCell(HXTable* table, WORD colId, WORD rowId);
int HXTRecalcPending(HXTblInfo* instance, HXTable* table, BOOL update);
int HXTRecalcFrom(HXTblInfo* instance, HXTable* table, HXNode* node, BOOL update);
int HXTRecalcAll(HXTblInfo* instance, HXTable* table);

// Table file.
HXTable* HXTLoad(HXTblInfo* instance, HStream* stream, BOOL headerOnly, DWORD keepFormulas);
int HXTSave(HXTable* table, HStream* stream, DWORD version);
int HXTLoadHeader(HXTable* scratch, HStream* stream, int items);
int HXTSaveHeader(const HXTable* table, HStream* stream, int items, DWORD version);
