// The recipe table window whose cells a keyboard screen edits, as the keyboard screens use it.
// The recipe group manager brings the table itself; it answers for the cell at (row, column).
#pragma once

#include "platform/afx_wnd.h"
#include "platform/framework.h"

class CVariableRT;

class CRecipeTableWnd : public CWnd {
 public:
  // A keyboard screen still editing one of the table's cells drops the table and closes.
  ~CRecipeTableWnd() override;
  // FALSE while the table shows no recipe.
  virtual BOOL HasRecipe() const = 0;
  // The variable of the cell's column; null when none.
  virtual CVariableRT* GetRecipeCellVariable(SHORT nRow, SHORT nColumn) const = 0;
  // Whether the table takes the value for the cell.
  virtual BOOL CheckRecipeCellValue(SHORT nRow, SHORT nColumn, double dValue) = 0;
  // Sets the cell's value, marked as changed by the operator.
  virtual void SetRecipeCellValue(SHORT nRow, SHORT nColumn, double dValue) = 0;
  virtual void SetRecipeCellText(SHORT nRow, SHORT nColumn, const CString& text) = 0;
  // The cell changed: the table notes it and redraws the cell.
  virtual void NotifyRecipeCellChanged(SHORT nRow, SHORT nColumn) = 0;
  // Refreshes the recipe window that holds the table; nothing when its parent is none.
  virtual void RefreshRecipeWindow() = 0;
};
