// The spreadsheet table's cell-control manager: the kinds of cell controls (the built-in ones
// and kinds added at run time, each an operations table), the one control window per kind and
// table window, the table window's edit state, and taking an edited value back into its cell
// with the parent's notifications.
#pragma once

#include "platform/ui_message.h"

struct HDList;
struct HStream;
struct HXSet;
struct HXTable;
struct HXVal;

#pragma pack(push, 1)
// A cell's control reference (property 5): the kind, a second word of the kind's flags and the
// kind's per-cell data.
struct HXCtlRef {
  WORD kind;
  WORD second;
  void* data;
};
#pragma pack(pop)

// The built-in kinds besides the standard cell (120), the drop list (100) and the entry (101).
constexpr WORD kHXKindButton = 107;
constexpr WORD kHXKindPicture = 112;

// A kind's operations; a null slot is one the kind does not supply. Positions are passed as
// one number, the column in the low and the row in the high 16 bits.
struct HXCtlOps {
  // The window side.
  WNDPROC WndProc = nullptr;
  // The text the painter stores as the cell's display text; null for none.
  LPCWSTR (*PaintText)(HDC dc, const RECT* rect, HXTable* table, DWORD cell, HXSet* set) = nullptr;
  // The display text of a value stored into a cell of the kind; null for none.
  LPCWSTR (*ValueText)(HXTable* table, const void* data, const HXVal* value) = nullptr;
  // The kind's control, hidden and of zero size; null for none.
  HWND (*CreateCtl)(HWND table, HWND parent, HINSTANCE instance) = nullptr;
  BOOL (*IsModified)(HWND control) = nullptr;
  // Puts the control's content into the table's newValue; 0 or a negative code.
  int (*GetCtlData)(HWND control, HXTable* table, DWORD cell) = nullptr;
  // Loads the cell (its effective property set) into the control.
  int (*SetCtlData)(HWND control, HXTable* table, DWORD cell, HXSet* set) = nullptr;
  // The per-cell data: a copy (the kind's fresh data for null), or null.
  void* (*CopyData)(const void* data) = nullptr;
  void (*FreeData)(void* data) = nullptr;
  // 0 and the data read into *data, or a negative code.
  int (*LoadData)(HStream* stream, void** data) = nullptr;
  int (*SaveData)(HStream* stream, const void* data) = nullptr;
  // Properties 60 and above of the kind's cells.
  int (*HasProp)(const void* data, int id) = nullptr;
  int (*GetProp)(const void* data, int id, void* out) = nullptr;
  int (*SetProp)(void** data, int id, const void* value) = nullptr;
};

// Adds a kind: -6 for a code that is known already or a null table, -13 when memory is short,
// else 0. The extra word is kept with the kind.
int HXCtlMgrRegister(WORD kind, const HXCtlOps* ops, WORD extra);
// The operations of a kind (the built-in ones or an added one), or null when it is unknown.
const HXCtlOps* HXCtlGetOps(WORD kind);
// The control cache slot of a built-in kind that creates a control; -1 for the others.
int HXCtlSlot(WORD kind);
// The kind's property operations on the reference's per-cell data; -10 when the kind is
// unknown, lacks the operation or the reference has no data.
BOOL HXCtlHasProp(WORD kind, int id);
int HXCtlGetProp(const HXCtlRef* ref, int id, void* out);
int HXCtlSetProp(HXCtlRef* ref, int id, const void* value);
// The kind's display text of a value; null when the kind has none.
LPCWSTR HXCtlValueText(HXTable* table, const HXCtlRef* ref, const HXVal* value);
// Whether the control says its content was changed (HCM_GETBYUSER).
BOOL HXDefIsModified(HWND control);

// The operations on a control reference through its kind's table.
// Frees the per-cell data and clears the pointer.
void HXCtlRefFree(HXCtlRef* ref);
// A copy of the per-cell data for the caller to store (the kind's fresh data for none); null
// for a kind without data.
void* HXCtlRefCopy(const HXCtlRef* ref);
// Reads the kind, the second word and the kind's data; -1 for a cut reference, a kind that is
// not registered or data that cannot be read (the reference then stays).
int HXCtlRefLoad(HStream* stream, HXCtlRef* ref);
// Writes the kind, the second word and the kind's data; -6 for a null reference, -1 for a kind
// that is not registered or a failed write.
int HXCtlRefSave(HStream* stream, const HXCtlRef* ref);

struct HXTblInfo;

// The edit state of a table window (0 to 6 in the low bits of its flag word): moved to the
// target one step at a time, doing each step's work; 0, or the failed step's result (the
// state then stays where that step began).
int HXCtlStepState(HXTblInfo* lpI, int target);
// Drives the edit state up or down to the target through the manager's cases; keep 0 throws
// away a control's changes on the way down from editing. 0, or -1 for a step the table's size
// forbids and -15 when the current cell can have no control.
int HXCtlSetState(HXTblInfo* lpI, int target, BOOL keep);
// Closes an active cell control keeping its changes; -1 when none is active.
int HXCtlClose(HXTblInfo* lpI);
// Takes the edit back to state 4, throwing the control's changes away (cancel) or keeping
// them (accept); nothing below state 5.
void HXCtlCancelEdit(HXTblInfo* lpI);
void HXCtlAcceptEdit(HXTblInfo* lpI);
// Reloads the active control from its cell after the cell changed.
void HXCtlRefresh(HXTblInfo* lpI);
// The control of the cell's kind, made and cached on first use, given the cell's font and
// loaded with the cell; null for a kind without a control.
HWND HXCtlGetCellCtl(HXTblInfo* lpI, SHORT col, SHORT row);
// The window's drop control borrows the item lists of the list it shows: before those lists are
// freed, it lets go of them and shows no items.
void HXCtlForgetItems(HXTblInfo* lpI, const HDList* items);
// Places and shows the active control over the current cell; -1 without one.
int HXCtlShowCtl(HXTblInfo* lpI);
int HXCtlHideCtl(HXTblInfo* lpI);
// Gives the active control its cell's stored content again; -13 when the cell's properties
// cannot be built.
int HXCtlResetCtl(HXTblInfo* lpI);
// Takes the active control's content into the current cell; 0 when there was nothing to take,
// else the kind's or the store's code.
int HXCtlGetData(HXTblInfo* lpI);
// Stores the table's newValue into the cell, asking the parent first (-12 when it refuses)
// and announcing the change after.
int HXCtlStoreValue(HXTblInfo* lpI, SHORT col, SHORT row);
// Shows or hides the tool bar's OK and Cancel items.
void HXCtlShowButtons(HXTblInfo* lpI, int show);

// The filter of the cell controls' window procedures: focus changes go to the table window,
// and so do the keys that move in the table (which depend on the kind) and right clicks.
LRESULT HXCtlForwardProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, WORD kind, WNDPROC base);
