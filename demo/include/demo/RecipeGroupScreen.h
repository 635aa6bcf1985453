// The demo project's recipe-group screen "RecipeGroups" (screen type 12) in the frame "_Main": the
// combo boxes of the group, the recipe and the variable filter, the recipe's header fields
// (number, comments, user, time of the change), its table, the progress bar and the commands
// New, Save, Send, Read, Previous and Next; it opens on the group "Simulation" and its recipe
// "Low". The start screen's button "Recipe groups" opens it.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_RECIPE_GROUP_SCREEN[] = u"RecipeGroups";
inline const CRect DEMO_RECIPE_GROUP_BUTTON_RECT{600, 512, 790, 538};
inline constexpr DWORD DEMO_FKT_OPEN_RECIPE_GROUPS = 753;

void AddRecipeGroupScreen(CDemoProject& demo);
