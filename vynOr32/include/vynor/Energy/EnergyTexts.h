// Numbers of the language texts of the lock engine and the line colouring.
#pragma once

#define IDS_LOCK_ALREADY_SET 6951
#define IDS_LOCK_DOES_NOT_EXIST 6957

// The topological interlockings, in the order of their numbers 900, 903, 905, 906, 907, 908.
#define IDS_ALC_TOP_VOLTAGE_TO_GROUND 6854
#define IDS_ALC_TOP_UNDEFINED_AREA 6855
#define IDS_ALC_TOP_DISCONNECTOR 6856
#define IDS_ALC_TOP_NOT_SUPPLIED 6857
#define IDS_ALC_TOP_UNDEFINED_GROWS 6858
#define IDS_ALC_TOP_ISLAND 6859
#define IDS_ALC_TOP_UNKNOWN 6860
