// Numbers of the column pages (language library): the template of the alarm and event lists'
// page, its controls and texts.
#pragma once

#define IDD_COLUMN_PAGE 2
#define IDC_COLUMN_LIST 1793
#define IDC_COLUMN_PREVIEW 1794
#define IDC_COLUMN_UP 1783
#define IDC_COLUMN_DOWN 1784
#define IDC_COLUMN_CELL 1796
#define IDC_COLUMN_SORT_DESCENDING 8044
#define IDC_COLUMN_GRID 7635
#define IDC_COLUMN_OPTIONAL_COLORS 7636
#define IDC_COLUMN_COLOR1 1525
#define IDC_COLUMN_COLOR2 1527
#define IDC_COLUMN_TIME 1281
#define IDC_COLUMN_DATE 1493
#define IDC_COLUMN_MILLISECONDS 1494

// The column list's headers and the display styles.
#define IDS_COLUMN_TYPE 8087
#define IDS_COLUMN_DESCRIPTION 8088
#define IDS_COLUMN_WIDTH 8089
#define IDS_COLUMN_DISPLAY 8090
#define IDS_COLUMN_STYLE_GRAPHICS 8092
#define IDS_COLUMN_STYLE_CIRCLE 8093
#define IDS_SPALTE_PROJEKTNAME 8438
