// Ids of the test resource scripts, shared with the tests.
#pragma once

#define IDS_GREETING 100
#define IDS_NON_ASCII 101
#define IDS_BLOCK_LAST 111
#define IDS_FORMAT 120
#define IDS_CHAIN 200
#define IDS_PROGRAM_ONLY 201
#define IDS_SECOND_ONLY 202
#define IDD_SAMPLE 300
#define IDR_SAMPLE_MENU 301
#define IDR_SAMPLE_ACCEL 302
#define IDB_SAMPLE 303
#define IDI_SAMPLE 304
#define IDC_SAMPLE_CURSOR 305
#define IDC_SAMPLE_BUTTON 1001
#define IDC_SAMPLE_EDIT 1002
#define ID_SAMPLE_OPEN 40001
#define ID_SAMPLE_SAVE 40002
#define ID_SAMPLE_QUIT 40003
