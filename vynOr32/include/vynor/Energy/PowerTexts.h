// Numbers of the language texts of the command process flow, the command menu and the
// command-input screen.
#pragma once

// The mode texts of the screen's parameters: the number of mode 1 to 4 added.
#define IDS_POWER_MODE_BASE 6913
#define IDS_POWER_MODE_CHOOSE 6914
#define IDS_POWER_MODE_UNLOCK 6915
#define IDS_POWER_MODE_EXECUTE 6916
#define IDS_POWER_MODE_LOCK 6917

// Engineering errors.
#define IDS_POWER_NO_RESPONSE_VARIABLE 6918
#define IDS_POWER_NO_COMMAND_VARIABLE 6919
#define IDS_POWER_NO_INTERLOCKING 6920

// The command menu.
#define IDS_POWER_COMMAND_TITLE 6952
#define IDS_POWER_WAITING_FOR_SELECT 6961
#define IDS_POWER_SELECT_FAILED 6962
#define IDS_POWER_EXECUTION_REJECTED 6963
#define IDS_POWER_EXECUTION_FAILED 6964
#define IDS_POWER_MENU_CLOSED 6978

// The lock list's comment column.
#define IDS_POWER_LOCK_COMMENT 6953
// The events of the lock panel: the user's identification added.
#define IDS_POWER_LOCK_EXECUTED 6958
#define IDS_POWER_LOCK_RELEASED 6959

// The property texts of the screen's parameters.
#define IDS_POWER_PROP_LEVEL 24994
#define IDS_POWER_PROP_ILOCK 24995
