/*
 * Adds a recipe group screen to a demo project, together with the function and the button that
 * lead to it. AddRecipeGroupScreen registers the screen data at once but leaves the controls and
 * the function to callbacks, which do their work when they are handed a document or a function
 * list. Button and function are tied together only by the name DEMO_FKT_OPEN_RECIPE_GROUPS.
 */
#include "demo/RecipeGroupScreen.h"

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "demo/DemoProject.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/RGM/RezeptWnd.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr DWORD kScreenNumber = 76;
constexpr int kEdit = 3, kComboBox = 6;
constexpr DWORD kComboStyle = WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT;
constexpr DWORD kFieldStyle = WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;

void RecipeGroupContent(CBildDoc& doc) {
  // The combo rectangles reach down to 160, across the fields that start at 44, because the height
  // of a Win32 drop-down combo box includes its opened list.
  AddDemoControl(doc, RGM_ID_GROUP_COMBO, CRect(10, 10, 250, 160), kComboBox, kComboStyle);
  AddDemoControl(doc, RGM_ID_RECIPE_COMBO, CRect(260, 10, 500, 160), kComboBox, kComboStyle);
  AddDemoControl(doc, RGM_ID_FILTER_COMBO, CRect(510, 10, 790, 160), kComboBox, kComboStyle);
  const struct {
    DWORD dwId;
    CRect rect;
  } fields[] = {{RGM_ID_NUMBER, {10, 44, 60, 66}},   {RGM_ID_COMMENT1, {70, 44, 270, 66}},
                {RGM_ID_COMMENT2, {280, 44, 480, 66}}, {RGM_ID_USER, {490, 44, 640, 66}},
                {RGM_ID_TIME, {650, 44, 790, 66}}};
  for (const auto& field : fields) AddDemoControl(doc, field.dwId, field.rect, kEdit, kFieldStyle);
  AddDemoControl(doc, RGM_ID_PROGRESS, CRect(10, 76, 790, 90), ELEFENST_STATIC, WS_VISIBLE);
  AddDemoControl(doc, RGM_ID_TABLE, CRect(10, 100, 790, 460), ELEFENST_STATIC, WS_VISIBLE);
  const struct {
    DWORD dwId;
    const char16_t* pszLabel;
  } commands[] = {{RGM_ID_NEW_RECIPE, u"New"},   {RGM_ID_SAVE_RECIPE, u"Save"},      {RGM_ID_WRITE, u"Send"},
                  {RGM_ID_READ, u"Read"},        {RGM_ID_PREV_RECIPE, u"Previous"},  {RGM_ID_NEXT_RECIPE, u"Next"}};
  int n = 0;
  for (const auto& command : commands) {
    // Buttons are 120 wide with a gap of 10: n = 0 spans 10 to 130, and n = 5 spans 660 to 780,
    // still inside the table's right edge at 790.
    AddDemoControl(doc, command.dwId, CRect(10 + 130 * n, 470, 130 + 130 * n, 496), ELEFENST_BUTTON,
                   WS_VISIBLE | BS_PUSHBUTTON, command.pszLabel);
    ++n;
  }
}

// The switch shows the group "Simulation" with its recipe "Low".
void AddOpenRecipeGroups(CFktListe& list) {
  auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_RECIPE_GROUPS, u"OpenRecipeGroups");
  if (pOpen == nullptr) return;
  pOpen->GetBildumschaltung().SetPicture(DEMO_RECIPE_GROUP_SCREEN);
  pOpen->GetBildumschaltung().SetWndType(BILD_TYPE_RGM);
  if (!pOpen->CreateFilter(list.GetProjekt(), RUNTIME_CLASS(CRezeptFilter))) return;
  // The filter can only be fetched after CreateFilter has succeeded; the cast guards the two
  // recipe fields against another filter type.
  if (auto* pFilter = dynamic_cast<CRezeptFilter*>(pOpen->GetFilter())) {
    pFilter->m_strRecGroup = DEMO_RECIPE_GROUP;
    pFilter->m_strRecipe = DEMO_RECIPE_LOW;
  }
}

}  // namespace

void AddRecipeGroupScreen(CDemoProject& demo) {
  CDemoScreen screen{DEMO_RECIPE_GROUP_SCREEN, DEMO_RECIPE_GROUP_SCREEN, u"", kScreenNumber, u"_Main"};
  screen.wType = BILD_TYPE_RGM;
  screen.content = RecipeGroupContent;
  demo.screens.push_back(screen);
  // The previous callback is captured by value and runs first, so earlier functions are kept;
  // calling demo.functions from inside would recurse.
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    AddOpenRecipeGroups(list);
  };
  // Since push_back appends, front() is still the caller's first screen, provided one was added
  // before this call.
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_RECIPE_GROUP_BUTTON_RECT, u"Recipe groups", DEMO_FKT_OPEN_RECIPE_GROUPS);
  };
}
