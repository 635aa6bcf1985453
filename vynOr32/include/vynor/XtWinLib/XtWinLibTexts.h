// The widget library's texts in the language library: the default window texts of the
// button types (a position prefix, a caption and a value part); and the spreadsheet table's
// cursors of sizing rows, sizing columns and moving.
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
