// Numbers of the recipe table's texts and of its column page in the language library.
#pragma once

// The context menu's entry of link cells.
#define IDS_RGM_VARIABLE_SELECTION 4618
// The column page: its template, the numbering check box and the width column's header.
#define IDD_RGM_COLUMN_PAGE 506
#define IDC_RGM_SHOW_ROW_NUMBERS 1831
#define IDS_RGM_COLUMN_WIDTH_PIXEL 8612
