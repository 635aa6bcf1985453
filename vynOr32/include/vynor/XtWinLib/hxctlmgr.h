// The registry of the spreadsheet table's cell-control kinds: per kind number, the operations
// on the per-cell data that a cell's control reference (property 5) points to. The kinds'
// windows register the rest of their operations with the table window.
#pragma once

#include "platform/types.h"

struct HStream;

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
