// The entry field of a keyboard screen, which takes over the screen's entry box (control id
// 10001): it shows the value being edited, admits only the characters of its number format,
// steps the shown number, and on confirmation checks and writes it to a variable or to a cell
// of a recipe table. While it edits a variable, system variables 61-63 name the variable and
// its limits and 188 follows the field's text.
#pragma once

#include "vynor/MainFrame/EditKbd.h"

class CProjektRT;
class CRecipeTableWnd;
class CVariableRT;
class QV_CKeyboardFilter;

// The keyboard screen's commands that the field sends to its parent for Enter and Escape.
inline constexpr UINT ID_KEYBOARD_OK = 10007;
inline constexpr UINT ID_KEYBOARD_CANCEL = 10008;

// Mirrors its text into system variable 188.
class CKeyboardEdit : public CVynorEdit {
 public:
  explicit CKeyboardEdit(CProjekt* pProjekt) : CVynorEdit(pProjekt, nullptr) {}

 protected:
  LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  BOOL OnChangeNotify();
  void OnDestroy();

  DECLARE_MESSAGE_MAP()
};

// The field of a variable.
class CKeyboardVarEdit : public CKeyboardEdit {
 public:
  explicit CKeyboardVarEdit(CProjekt* pProjekt) : CKeyboardEdit(pProjekt) {}

  // Checks the text and writes it; FALSE (with a beep, the text selected) when refused. TRUE
  // when there is nothing to write.
  virtual BOOL WriteValue();
  // TRUE, the filter unchanged.
  virtual BOOL FillFilter(QV_CKeyboardFilter*) { return TRUE; }
  // System variables 61 to 63 emptied.
  virtual void ResetSystemValues(CProjektRT* pProjekt);
  // Adds the delta to the shown number (no limits: they apply when the value is written).
  virtual void Step(int nDelta);
  virtual void Cancel();
  virtual CRecipeTableWnd* GetTable() const { return nullptr; }
  virtual void SetTable(CRecipeTableWnd*) {}
  virtual void SetCell(SHORT, SHORT) {}

  // Binds the field to a numeric variable with raw limits (converted into the measuring
  // range), or to a text variable; FALSE for none. 61-63 show name and limits.
  BOOL BindNumeric(CVariableRT* pVariable, double dRawMin, double dRawMax);
  BOOL BindString(CVariableRT* pVariable);
  void SetNumberFormat(WORD wFormat) { m_wNumberFormat = wFormat; }
  WORD GetNumberFormat() const { return m_wNumberFormat; }
  BOOL HasVariable() const { return m_pVariable != nullptr; }
  CVariableRT* GetVariable() const { return m_pVariable; }
  // 0 without a variable.
  BYTE GetDataType() const;
  double GetMin() const { return m_dMin; }
  double GetMax() const { return m_dMax; }

 protected:
  // The variable whose data type the shown number has.
  virtual CVariableRT* GetStepVariable() const { return m_pVariable; }
  // Enter and Escape become OK and Cancel of the parent; other characters by the number format.
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // The refused entry: a beep, system variable 64 pulsed, the text selected.
  void Refuse(CProjektRT* pProjekt);
  BOOL SendToParent(UINT nCommand);

  CVariableRT* m_pVariable = nullptr;
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  WORD m_wNumberFormat = 0;

  DECLARE_MESSAGE_MAP()
};

// The field of a recipe table's cell.
class CKeyboardCellEdit : public CKeyboardVarEdit {
 public:
  using CKeyboardVarEdit::CKeyboardVarEdit;

  // Checks the text with the table and sets the cell; the table redraws it.
  BOOL WriteValue() override;
  BOOL FillFilter(QV_CKeyboardFilter*) override { return FALSE; }
  void ResetSystemValues(CProjektRT*) override {}
  void Cancel() override {}
  CRecipeTableWnd* GetTable() const override { return m_pTable; }
  void SetTable(CRecipeTableWnd* pTable) override { m_pTable = pTable; }
  void SetCell(SHORT nRow, SHORT nColumn) override {
    m_nRow = nRow;
    m_nColumn = nColumn;
  }
  SHORT GetRow() const { return m_nRow; }
  SHORT GetColumn() const { return m_nColumn; }

 protected:
  CVariableRT* GetStepVariable() const override;
  // Enter and Escape as the variable field; every other character passes.
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);

  CRecipeTableWnd* m_pTable = nullptr;
  SHORT m_nRow = 0;
  SHORT m_nColumn = 0;

  DECLARE_MESSAGE_MAP()
};
