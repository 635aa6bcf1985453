// The demo project's standard-recipe screen "Recipes" (screen type 17) in the frame "_Lists":
// the selection of the recipes, the value list of the recipe shown, the progress bar of a write
// and the commands New, Save, Write, Next, Previous, Up and Down; it opens on the recipe
// "Setpoint". The start screen's button "Recipes" opens it.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_RECIPE_SCREEN[] = u"Recipes";
inline const CRect DEMO_RECIPE_BUTTON_RECT{710, 480, 790, 506};
inline constexpr DWORD DEMO_FKT_OPEN_RECIPES = 752;

void AddRecipeScreen(CDemoProject& demo);
