#include "demo/ReportTable.h"

#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

// The list "Modes" in the table's manager; its id, 0 when it cannot be made.
WORD AddModesList(HXTable* table) {
  HXList* list = HXListCreate(DEMO_REPORT_MODES, FALSE, kHDListUnsorted);
  if (!list) return 0;
  for (LPCWSTR item : DEMO_REPORT_MODE_ITEMS) HDLAdd(&list->items, -1, item, nullptr);
  const WORD id = HXListAdd(table->lpLists, list);
  if (!id) HDLDestroy(&list->items);
  XTFree(list);
  return id;
}

HXVal Number(double value) {
  HXVal number{};
  number.type = HXV_NUMBER;
  number.data.number = value;
  return number;
}

bool Fill(HXTable* table) {
  const WORD modes = AddModesList(table);
  if (!modes) return false;
  bool ok = HXTSetRowProp(table, 0, kHXPropBackground, &DEMO_REPORT_TITLE_COLOUR) == 0 &&
            HXTSetColProp(table, 1, kHXPropFormat, DEMO_REPORT_NUMBER_FORMAT) == 0;
  for (int col = 0; col < DEMO_REPORT_COLS; ++col)
    ok = ok && HXTSetProp(nullptr, table, col, 0, kHXPropText, DEMO_REPORT_TITLES[col]) == 0;
  const HXCtlRef drop{kHXKindDrop, 0, nullptr};
  constexpr int kListIdProp = 62;
  for (int row = 1; row < DEMO_REPORT_ROWS && ok; ++row) {
    const CDemoReportRow& data = DEMO_REPORT_DATA[row - 1];
    const HXVal value = Number(data.value);
    HXVal mode{};
    HXValSetText(&mode, data.mode);
    ok = HXTSetProp(nullptr, table, 0, row, kHXPropText, data.item) == 0 &&
         HXTSetProp(nullptr, table, 1, row, kHXPropValue, &value) == 0 &&
         HXTSetProp(nullptr, table, 2, row, kHXPropControl, &drop) == 0 &&
         HXTSetProp(nullptr, table, 2, row, kListIdProp, &modes) == 0 &&
         HXTSetProp(nullptr, table, 2, row, kHXPropValue, &mode) == 0;
    HXValEmpty(&mode);
  }
  return ok;
}

}  // namespace

BOOL WriteDemoReportTable(const CString& path) {
  HXTable* table = HXTCreate(kHXTVersion, nullptr, nullptr, u"DEMO", kHXTNewFlags, DEMO_REPORT_COLS,
                             DEMO_REPORT_ROWS, 0, 0, FALSE);
  if (!table) return FALSE;
  bool ok = Fill(table);
  if (ok) {
    HStream* file = SCreateFile(path.GetString());
    ok = file && HXTSave(table, file, kHXTVersion) == 0;
    if (file) ok = SClose(file) == 0 && ok;
  }
  HXTDestroy(table);
  return ok ? TRUE : FALSE;
}
