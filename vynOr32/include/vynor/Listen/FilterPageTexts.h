// Numbers of the list filters' pages (language library): templates and their controls.
#pragma once

#define IDD_STATUS_FILTER_PAGE 245
#define IDD_TEXT_FILTER_PAGE 250

// The status page: one five-state button per status bit, bit i at IDC_STATUS_BIT_FIRST + i.
#define IDC_STATUS_BIT_FIRST 20500

// The text page.
#define IDC_TEXT_FILTER_OFF 1754
#define IDC_TEXT_FILTER_ON 1755
#define IDC_TEXT_FILTER_ANY 1756
#define IDC_TEXT_FILTER_ALL 1757
#define IDC_TEXT_FILTER_WHOLE 1758
#define IDC_TEXT_FILTER_EXPRESSION 1796
#define IDC_TEXT_FILTER_CASE 1831
#define IDC_TEXT_FILTER_PART 1832
#define IDC_TEXT_FILTER_MORE 1553
