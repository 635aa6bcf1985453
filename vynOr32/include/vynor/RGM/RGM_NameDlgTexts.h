// Numbers of the recipe-group name dialog: its template, controls and texts.
#pragma once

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
// The titles: recipes, then recipe groups.
#define IDS_RGM_RENAME_RECIPE 3289
#define IDS_RGM_NEW_RECIPE 3290
#define IDS_RGM_SAVE_RECIPE_AS 3291
#define IDS_RGM_RENAME_GROUP 3293
#define IDS_RGM_NEW_GROUP 3294
#define IDS_RGM_SAVE_GROUP_AS 3295
