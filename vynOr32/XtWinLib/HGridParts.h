// What the grid window's sources share: flag tests, field walks and the packed cells.
#pragma once

#include "vynor/XtWinLib/HGridWnd.h"

namespace hgrid {

// Coordinates stay within the platform's 16-bit drawing range.
constexpr int kCoordLimit = 28672;

inline bool GridHas(const HGridInfo* info, DWORD bit) { return info->grid && (info->grid->flags & bit) != 0; }
inline bool StateHas(const HGridInfo* info, WORD bit) { return (info->flags & bit) != 0; }
inline void SetState(HGridInfo* info, WORD bit, bool on) {
  if (on)
    info->flags |= bit;
  else
    info->flags &= static_cast<WORD>(~bit);
}
inline bool RecordWindow(const HGridInfo* info) { return StateHas(info, kHGRecordWindow); }
inline int Fields(const HGridInfo* info) { return HGFieldCount(info->grid); }
inline int Records(const HGridInfo* info) { return HGRecordCount(info->grid); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Coord(int v) { return Clamp(v, -kCoordLimit, kCoordLimit); }

// The width a field takes: 0 when hidden or missing.
inline int Width(HGridInfo* info, int field) {
  HGField* f = HGGetField(info->grid, field);
  return f && !(f->flags & kHGFieldHidden) ? f->width : 0;
}

inline DWORD Pack(int field, int record) {
  return static_cast<DWORD>(static_cast<WORD>(record)) << 16 | static_cast<WORD>(field);
}
inline int FieldOf(DWORD cell) { return static_cast<SHORT>(LOWORD(cell)); }
inline int RecordOf(DWORD cell) { return static_cast<SHORT>(HIWORD(cell)); }

// The absolute number of a list record, -1 staying -1.
inline LONG Absolute(const HGridInfo* info, int record) {
  return record < 0 ? -1 : static_cast<LONG>(info->base) + record;
}

inline int Notify(HGridInfo* info, int code) { return HNotify(info, code); }
inline void NotifyCell(HGridInfo* info, int field, int record, int code) {
  info->notifyField = static_cast<SHORT>(field);
  info->notifyRecord = static_cast<SHORT>(record);
  Notify(info, code);
}

// The field's editor window, null when it has none or it is gone.
inline HWND EditorOf(const HGField* field) {
  auto* editor = static_cast<HCtlHeader*>(field ? field->editor : nullptr);
  return editor && IsWindow(editor->window) ? editor->window : nullptr;
}

// Deletes a record as HGDeleteRec does (the owner saves it, the current and anchor records
// follow their records) without re-mapping the cells or redrawing; 1 when deleted.
int DropRecord(HGridInfo* info, int index);
// After records were dropped: the cells re-mapped once and the window redrawn.
void RecordsDropped(HGridInfo* info);

// The editor kind's routing letter and whether the field stores the second type.
inline bool SecondType(const HGField* f) { return (f->flags & kHGFieldSecondType) != 0; }
inline bool IsEditorKind(WCHAR kind) {
  return kind == u'e' || kind == u'l' || kind == u'c' || kind == u'd' || kind == u'k';
}

}  // namespace hgrid
