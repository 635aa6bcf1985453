// The font choice list of dialogs: a combo box (control 1473) in which the operator chooses one
// of the project's fonts by number. Its first entry, "Standard font", stands for font 0; each
// further entry carries its font (CSchrift) as item data.
#pragma once

#include "platform/framework.h"

class CProjekt;

inline constexpr int IDC_FONT_COMBO = 1473;
// A control that choosing from the list replaces; it is disabled.
inline constexpr int IDC_FONT_COMBO_OTHER = 1475;

// Remembers the project with the dialog and fills the list: "Standard font", "<n> - <name>" for
// each font of the project's list in its order, then "g(<n>) - <name>" for each font of the
// global project's list. FALSE when the dialog has no control 1473.
BOOL FillFontCombo(HWND hDlg, CProjekt* pProjekt);
// Selects the first entry with the font number (entry 0 for 0 and for a number no entry has),
// disables control 1475; the index selected, 0 without control 1473.
int SelectFontCombo(HWND hDlg, WORD wNumber);
// The font number of the selected entry; 0 for entry 0, for no selection and without control
// 1473.
WORD GetFontComboSelection(HWND hDlg);
// The project FillFontCombo remembered with the dialog, or null.
CProjekt* GetFontComboProjekt(HWND hDlg);
