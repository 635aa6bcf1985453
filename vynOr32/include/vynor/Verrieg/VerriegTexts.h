// Numbers of the language texts of the interlockings: command types, directions and the
// patterns of new names.
#pragma once

#define IDS_BEF_TYPE_SINGLE 6133
#define IDS_BEF_TYPE_DOUBLE 6134
#define IDS_BEF_TYPE_SETPOINT 4045
#define IDS_BEF_TYPE_STATUS 20770
#define IDS_BEF_TYPE_REPLACE 6136
#define IDS_BEF_TYPE_MANUAL 6135
#define IDS_BEF_TYPE_BLOCK 6137
#define IDS_BEF_TYPE_RELEASE 6156
#define IDS_BEF_TYPE_LOCK 6926
#define IDS_BEF_TYPE_REVISION 6973

#define IDS_BEF_DIR_OFF 2212
#define IDS_BEF_DIR_ON 2211
#define IDS_BEF_DIR_DIFF 2457
#define IDS_BEF_DIR_DIST 2458
#define IDS_BEF_DIR_NONE 3001
#define IDS_BEF_DIR_SETVALUE 6131
#define IDS_BEF_DIR_DIR 7736

// "Interlocking %d" and "Command group %d".
#define IDS_VERRIEG_NEW_GENERAL 5896
#define IDS_VERRIEG_NEW_GROUP 8609
