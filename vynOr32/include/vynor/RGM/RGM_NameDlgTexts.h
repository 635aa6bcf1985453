// Numbers of the recipe-group name dialog: its template, controls and texts.
#pragma once

#include "vynor/RGM/RGM_Texts.h"

#define IDD_RGM_NAME 307
#define IDC_RGM_NAME 1357
#define IDC_RGM_NUMBER_LABEL 1553
#define IDC_RGM_NUMBER 1796
#define IDC_RGM_WRITE_SYNC 1831
#define IDC_RGM_WRITE_TIME_LABEL 1554
#define IDC_RGM_WRITE_TIME 1797
#define IDC_RGM_LEVEL_LABEL 1555
#define IDC_RGM_LEVEL 1649
// "The recipe number '%d' already exists!…"; the name's text is the recipe dialog's (2310).
#define IDS_RGM_NUMBER_EXISTS 2304
// The titles are the screen's (IDS_RGM_TITLE_*): recipes, then recipe groups.
