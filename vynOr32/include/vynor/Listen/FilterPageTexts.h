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

// The alarm filter page: template 50 for an alarm filter, 82 for an event filter.
#define IDD_ALARM_FILTER_PAGE 50
#define IDD_EVENT_FILTER_PAGE 82
#define IDC_FILTER_NAME 1283
#define IDC_FILTER_TAG 1284
#define IDC_FILTER_GROUPS 1285
#define IDC_FILTER_CLASSES 1286
#define IDC_FILTER_AREAS 1794
#define IDC_FILTER_MATCH_CASE 1577
#define IDC_FILTER_SHOW_RT 1210
#define IDC_FILTER_NO_REFRESH 1576
#define IDC_FILTER_NOT_ACKNOWLEDGED 1578
#define IDC_FILTER_ONLY_CURRENT 1831
#define IDC_FILTER_ONLY_CLEARED 1833
#define IDC_FILTER_RELATIVE_TIMES 1832
#define IDC_FILTER_RING 1076
#define IDC_FILTER_HISTORIC 1755
#define IDC_FILTER_MAX_NUMBER 1454
#define IDC_FILTER_MAX_SPIN 1483
// The minimum duration: days, hours, minutes, seconds, milliseconds.
#define IDC_FILTER_DURATION_LABEL 1555
#define IDC_FILTER_DURATION_EDIT 1798
#define IDC_FILTER_DURATION_SPIN 1742

// The first lines of the three lists.
#define IDS_FILTER_ALL_GROUPS 2022
#define IDS_FILTER_ALL_CLASSES 2023
#define IDS_FILTER_ALL_AREAS 8108

// The list export's questions and messages.
#define IDS_EXPORT_FILE_EXISTS 2082

// The notepad's save dialog and its list file page.
#define IDD_SAVE_TXT 290
#define IDD_LISTEN_FILTER_PAGE 109
#define IDC_SAVE_TXT_BASE 1796
#define IDC_SAVE_TXT_PATH 1533
#define IDC_SAVE_TXT_HELP 9
#define IDC_LISTEN_FILTER_FILE 1796
#define IDC_LISTEN_FILTER_READ_ONLY 1831
#define IDS_SAVE_TXT_EXISTS 2738

// The export page.
#define IDD_EXPORT_PAGE 103
#define IDC_EXPORT_AUTO_NAME 1122
#define IDC_EXPORT_DBASE 1256
#define IDC_EXPORT_CSV 1257
#define IDC_EXPORT_XML 1258
#define IDC_EXPORT_SQL 1259
#define IDC_EXPORT_UNICODE 1831
#define IDC_EXPORT_FILE_NAME 1121
#define IDC_EXPORT_POSTFIX 1641
#define IDC_EXPORT_DATABASE 1802
#define IDC_EXPORT_TABLE 1803
#define IDC_EXPORT_EXAMPLE_LABEL 1421
#define IDC_EXPORT_EXAMPLE 1131
#define IDC_EXPORT_DATABASE_BROWSE 1783
#define IDC_EXPORT_FOLDER 1238

// The print function's page "List": which list is printed.
#define IDD_PRINT_LIST_PAGE 52
#define IDC_PRINT_AML 1256
#define IDC_PRINT_CEL 1257
