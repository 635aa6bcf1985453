// Resource ids of the wait dialog and the progress texts of the tools library.
#pragma once

#define IDD_QV_WAIT 67
#define IDC_QV_WAIT_PROGRESS 1783
#define IDC_QV_WAIT_SUBPROGRESS 1784
#define IDC_QV_WAIT_CANCEL 1785
#define IDC_QV_WAIT_TITLE 1796
#define IDC_QV_WAIT_SUBTITLE 1797
#define IDC_QV_WAIT_ICON 1798

// "Please wait...", "Progress:", "Details:", "&Cancel", "Action is stopped..."
#define IDS_QV_WAIT_WNDTITLE 7093
#define IDS_QV_WAIT_TITLE 7094
#define IDS_QV_WAIT_SUBTITLE 7095
#define IDS_QV_WAIT_CANCEL 7096
#define IDS_QV_WAIT_STOPPED 7097
