// The registry of the spreadsheet table's cell-control kinds: per kind number, the operations
// on the per-cell data that a cell's control reference (property 5) points to. The kinds'
// windows register the rest of their operations with the table window.
#pragma once

#include "platform/types.h"

struct HStream;

#pragma pack(push, 1)
// A cell's control reference (property 5): the kind, a second word of the kind's flags and the
// kind's per-cell data.
struct HXCtlRef {
  WORD kind;
  WORD second;
  void* data;
};
#pragma pack(pop)

struct HXCtlOps {
  // A copy of the per-cell data, or null.
  void* (*CopyData)(const void* data);
  void (*FreeData)(void* data);
  // 0 and the data read into *data, or a negative code.
  int (*LoadData)(HStream* stream, void** data);
  int (*SaveData)(HStream* stream, const void* data);
  // Properties 60 and above of the kind's cells.
  int (*HasProp)(const void* data, int id);
  int (*GetProp)(const void* data, int id, void* out);
  int (*SetProp)(void** data, int id, const void* value);
};

// Registers or replaces the operations of a kind; FALSE for a null table.
BOOL HXCtlMgrRegister(WORD kind, const HXCtlOps* ops);
// The operations of a kind, or null when it is not registered.
const HXCtlOps* HXCtlGetOps(WORD kind);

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
// Places and shows the active control over the current cell; -1 without one.
int HXCtlShowCtl(HXTblInfo* lpI);
int HXCtlHideCtl(HXTblInfo* lpI);
// Shows or hides the tool bar's OK and Cancel items.
void HXCtlShowButtons(HXTblInfo* lpI, int show);
