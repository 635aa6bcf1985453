#include "demo/RecipeScreen.h"

#include "demo/DemoButtons.h"
#include "demo/DemoFunctions.h"
#include "demo/DemoProject.h"
#include "demo/ListsScreens.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/MainFrame/QV_ViewColumn.h"
#include "vynor/Rezeptur/RezeptView.h"
#include "vynor/Rezeptur/RezepturBildView.h"
#include "vynor/Rezeptur/RezepturFilter.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr DWORD kRecipeScreenNumber = 75;
constexpr int kComboBox = 6;

void RecipeContent(CBildDoc& doc) {
  const struct {
    DWORD dwId;
    const char16_t* pszLabel;
  } commands[] = {{REZ_ID_NEW, u"New"},       {REZ_ID_SAVE, u"Save"}, {REZ_ID_WRITE, u"Write"},
                  {REZ_ID_NEXT, u"Next"},     {REZ_ID_PREVIOUS, u"Previous"},
                  {REZ_ID_UP, u"Up"},         {REZ_ID_DOWN, u"Down"}};
  int n = 0;
  for (const auto& command : commands) {
    AddDemoControl(doc, command.dwId, CRect(2 + 59 * n, 2, 58 + 59 * n, 20), ELEFENST_BUTTON,
                   WS_VISIBLE | BS_PUSHBUTTON, command.pszLabel);
    ++n;
  }
  AddDemoControl(doc, REZ_ID_SELECTION, CRect(2, 24, 160, 120), kComboBox, WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST);
  AddDemoControl(doc, REZ_ID_PROGRESS, CRect(166, 26, 416, 40), ELEFENST_STATIC, WS_VISIBLE);
  AddDemoControl(doc, REZ_ID_VALUES, CRect(2, 46, 416, 132), ELEFENST_LISTVIEW, WS_VISIBLE | WS_BORDER);
}

// The switch shows "Setpoint" with the value list's columns variable, value and unit.
void AddOpenRecipes(CFktListe& list) {
  auto* pOpen = AddDemoFunction<CFktBild>(list, FKT_TYPE_PICTURE, DEMO_FKT_OPEN_RECIPES, u"OpenRecipes");
  if (pOpen == nullptr) return;
  pOpen->GetBildumschaltung().SetPicture(DEMO_RECIPE_SCREEN);
  pOpen->GetBildumschaltung().SetWndType(BILD_TYPE_REZEPTUR);
  if (!pOpen->CreateFilter(list.GetProjekt(), RUNTIME_CLASS(CRezepturFilter))) return;
  if (auto* pFilter = dynamic_cast<CRezepturFilter*>(pOpen->GetFilter())) {
    pFilter->SetRecipeName(DEMO_SETPOINT_RECIPE);
    pFilter->CreateDefaultView();
    QV_CViewColumn* pIdentification = nullptr;
    if (pFilter->GetView()->FindColumnById(REZEPT_COLUMN_IDENTIFICATION, pIdentification))
      pIdentification->SetVisible(FALSE);
  }
}

}  // namespace

void AddRecipeScreen(CDemoProject& demo) {
  CDemoScreen screen{DEMO_RECIPE_SCREEN, DEMO_RECIPE_SCREEN, u"", kRecipeScreenNumber, DEMO_LISTS_FRAME};
  screen.wType = BILD_TYPE_REZEPTUR;
  screen.content = RecipeContent;
  demo.screens.push_back(screen);
  demo.functions = [functions = demo.functions](CFktListe& list) {
    if (functions) functions(list);
    AddOpenRecipes(list);
  };
  demo.screens.front().content = [content = demo.screens.front().content](CBildDoc& doc) {
    if (content) content(doc);
    AddDemoButton<CEleBut>(doc, DEMO_RECIPE_BUTTON_RECT, u"Recipes", DEMO_FKT_OPEN_RECIPES);
  };
}
