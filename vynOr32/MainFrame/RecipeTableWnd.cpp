#include "vynor/MainFrame/RecipeTableWnd.h"

#include "vynor/MainFrame/KeyboardWnd.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"

// The keyboard screens are told at once, so that none writes into the table after it went.
CRecipeTableWnd::~CRecipeTableWnd() {
  for (CSchablonenWnd* pFrame : GetMonitorRTMap().AllFrames())
    if (auto* pKeyboard = dynamic_cast<CKeyboardWnd*>(pFrame->GetView())) pKeyboard->DropRecipeTable(this);
}
