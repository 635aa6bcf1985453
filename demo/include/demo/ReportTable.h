// The demo project's report table "DEMO.XRS" of "\vynor\custom\reports": 3 columns and 4 rows.
// Row 0 is the title row "Item", "Value", "Mode" on a coloured background; rows 1 to 3 hold an
// item name (text), a number shown with the format "0.00" and a drop-list cell of the list
// "Modes" ("Off", "Auto", "Manual") showing the item's mode.
#pragma once

#include "platform/framework.h"

inline constexpr char16_t DEMO_REPORT_TABLE[] = u"DEMO.XRS";
inline constexpr char16_t DEMO_REPORT_MODES[] = u"Modes";
inline constexpr char16_t DEMO_REPORT_NUMBER_FORMAT[] = u"0.00";
// The title row's background colour index.
inline constexpr WORD DEMO_REPORT_TITLE_COLOUR = 8;
inline constexpr int DEMO_REPORT_COLS = 3;
inline constexpr int DEMO_REPORT_ROWS = 4;

struct CDemoReportRow {
  const char16_t* item;
  double value;
  const char16_t* mode;
};
inline constexpr char16_t DEMO_REPORT_TITLES[DEMO_REPORT_COLS][6] = {u"Item", u"Value", u"Mode"};
inline constexpr char16_t DEMO_REPORT_MODE_ITEMS[3][7] = {u"Off", u"Auto", u"Manual"};
inline constexpr CDemoReportRow DEMO_REPORT_DATA[DEMO_REPORT_ROWS - 1] = {
    {u"Pump", 12.5, u"Auto"}, {u"Valve", 3.25, u"Manual"}, {u"Fan", 100, u"Off"}};

// Writes the table to the file (a device path); FALSE when it cannot be made or written.
BOOL WriteDemoReportTable(const CString& path);
