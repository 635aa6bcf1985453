// Numbers of the recipe-group manager's texts in the language library.
#pragma once

// The change log's event texts.
#define IDS_RGM_LOG_SET_VALUE 5671
#define IDS_RGM_LOG_ACTION 5672
#define IDS_RGM_LOG_SOURCE_VARIABLE 5673
#define IDS_RGM_LOG_RECIPE_NUMBER 5674
#define IDS_RGM_LOG_VALUE_ADDED 5675
#define IDS_RGM_LOG_VARIABLE_ADDED 5676
#define IDS_RGM_LOG_RECIPE_CREATED 5677
#define IDS_RGM_LOG_RECIPE_READ 5678
#define IDS_RGM_LOG_RECIPE_EXECUTED 5679
#define IDS_RGM_LOG_VALUE_WRITTEN 5680
#define IDS_RGM_LOG_RECIPE_RENAMED 5681
#define IDS_RGM_LOG_GROUP_RENAMED 5682
#define IDS_RGM_LOG_VARIABLE_RELEASED 5683
#define IDS_RGM_LOG_RECIPE_DELETED 5684
#define IDS_RGM_LOG_GROUP_DELETED 5685
#define IDS_RGM_LOG_RECIPE_CHANGED 5686
#define IDS_RGM_LOG_GROUP_CREATED 5687
// The display texts of the value actions; 1 to 8 share the set value modes' texts (20630 + n - 1).
#define IDS_RGM_ACTION_BASE 20630
#define IDS_RGM_ACTION_USER_STATUS 20638
#define IDS_RGM_ACTION_LINK 20639
#define IDS_RGM_ACTION_NONE 20640
// The first entry of the filter combo box: variables of any filter.
#define IDS_RGM_NO_FILTER 7966
// The recipe-group screen's name dialog titles and questions.
#define IDS_RGM_TITLE_RENAME_RECIPE 3289
#define IDS_RGM_TITLE_NEW_RECIPE 3290
#define IDS_RGM_TITLE_SAVE_RECIPE_AS 3291
#define IDS_RGM_ASK_DELETE_RECIPE 3292
#define IDS_RGM_TITLE_RENAME_GROUP 3293
#define IDS_RGM_TITLE_NEW_GROUP 3294
#define IDS_RGM_TITLE_SAVE_GROUP_AS 3295
#define IDS_RGM_ASK_DELETE_GROUP 3296
// The file dialog filter of the recipe export and import.
#define IDS_RGM_TEXT_FILE_FILTER 1008
