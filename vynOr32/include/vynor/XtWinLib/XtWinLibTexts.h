// The widget library's texts in the language library: the default window texts of the
// button types (a position prefix, a caption and a value part); the spreadsheet table's
// cursors of sizing rows, sizing columns and moving, the filter of its file dialog, and its
// search dialog with the names of the searched kinds.
#pragma once

#define IDS_HBUTT_RADIO_VALUE 1250
#define IDS_HBUTT_CHECK_VALUE 1251
#define IDS_HBUTT_TOGGLE_VALUE 1252
#define IDS_HBUTT_RADIO_PREFIX 1253
#define IDS_HBUTT_PUSH_PREFIX 1254
#define IDS_HBUTT_PUSH_CAPTION 1255
#define IDS_HBUTT_RADIO_CAPTION 1257
#define IDS_HBUTT_CHECK_CAPTION 1258
#define IDS_HBUTT_TOGGLE_CAPTION 1259
#define IDS_HBUTT_CHECK_PREFIX 1262

#define IDC_XT_ROWSIZE 1078
#define IDC_XT_COLSIZE 1079
#define IDC_XT_MOVE 1080

// "Report files(*.xrs)|*.xrs||"
#define IDS_XT_REPORT_FILTER 1077
// "Text files (*.txt)|*.txt||", the text the trend export's file dialog shows too.
#define IDS_XT_TEXT_FILTER 1008

#define IDD_XTABLE_FIND 241
#define IDC_XTFIND_NEXT 1783
#define IDC_XTFIND_REPLACE 1784
#define IDC_XTFIND_REPLACE_ALL 1785
#define IDC_XTFIND_KIND 1793
#define IDC_XTFIND_TEXT 1796
#define IDC_XTFIND_REPLACE_TEXT 1797
#define IDC_XTFIND_PARTIAL 1831
#define IDC_XTFIND_UNUSED 1832
#define IDC_XTFIND_MATCH_CASE 1833
#define IDS_XTFIND_FORMULA 4309
#define IDS_XTFIND_NUMBER 4310
#define IDS_XTFIND_TEXT 4311
// "%s links have been replaced!"
#define IDS_XTFIND_REPLACED 2004
