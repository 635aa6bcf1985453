// A recipe table for the keyboard screen tests: its value check takes 0 to 10, and it records
// the cells set, the change notices and the refreshes of its recipe window.
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"
#include "vynor/MainFrame/RecipeTableWnd.h"

class StandInTable : public CRecipeTableWnd {
 public:
  BOOL HasRecipe() const override { return TRUE; }
  CVariableRT* GetRecipeCellVariable(SHORT, SHORT) const override { return pVariable; }
  BOOL CheckRecipeCellValue(SHORT, SHORT, double dValue) override { return dValue >= 0.0 && dValue <= 10.0; }
  void SetRecipeCellValue(SHORT nRow, SHORT nColumn, double dValue) override {
    cells.push_back(std::to_string(nRow) + "," + std::to_string(nColumn) + "=" + std::to_string(int(dValue)));
  }
  void SetRecipeCellText(SHORT, SHORT, const CString& text) override { cells.push_back(vyn::Utf16ToUtf8(text.GetString())); }
  void NotifyRecipeCellChanged(SHORT, SHORT) override { ++nNotified; }
  void RefreshRecipeWindow() override { ++nRefreshed; }

  CVariableRT* pVariable = nullptr;
  std::vector<std::string> cells;
  int nNotified = 0;
  int nRefreshed = 0;
};
