// The resource ids of the transport service: its dialogs, their controls and the browser's
// pictures. Shared by the resource script and the code.
#pragma once

#define IDD_TRANSPORTSERVICE_DIALOG 102
#define IDD_DEVICE_BROWSER 103
#define IDD_TRANSPORTSERVICE_SMALL 104
#define IDB_BROWSER_IMAGES 1011

#define IDC_START 1000
#define IDC_STOP 1001
#define IDC_BROWSE 1002
#define IDC_INITSTRING 1004
#define IDC_TREE 1006
#define IDC_EXPAND 1007
#define IDC_DELETE 1008
#define IDC_UP 1009
#define IDC_DOWN 1010
#define IDC_OPEN 1012
