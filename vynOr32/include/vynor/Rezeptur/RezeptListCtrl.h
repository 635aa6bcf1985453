// CRezeptListCtrl: the list of one standard recipe's values, one row per value (variable name,
// set value in the display unit, unit). The operator edits a set value in place within the
// variable's measuring range (CRezeptSWEdit), adds variables, releases one and steps the
// selection. Every change goes straight into the recipe shown, which the list does not own;
// storing the recipes is the host's business.
#pragma once

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "vynor/MainFrame/EditKbd.h"

class CRezeptSW;
class CRezeptur;
class CRezeptView;
class CVariableRT;

// A recipe text as the project shows it ("@" texts through its string table); unchanged
// without a project.
CString TranslateRecipeText(CProjekt* pProjekt, const CString& text);

class CRezeptListCtrl : public CListCtrl {
  DECLARE_DYNCREATE(CRezeptListCtrl)

 public:
  CRezeptListCtrl() = default;
  ~CRezeptListCtrl() override = default;

  // A child edit of the list with the list's font, shown, with the text.
  virtual CEdit* CreateEdit(DWORD dwStyle, const CRect& rect, const CString& text, UINT nId);
  // Appends the variable of every value, in recipe order.
  virtual void GetVariables(CPtrList& variables);
  // The recipe's values follow the list: new values for new variables, values of variables not
  // listed are deleted, and the values take the list's order with order numbers above the
  // previous highest.
  virtual void SetVariables(const CPtrList& variables);
  virtual BOOL ContainsVariable(const CVariableRT* pVariable) const;
  // Section RECIPE_COLUMNS of the project's settings, "RECIPE_COLUMN_<index>", default 90.
  virtual void LoadColumnWidths();
  virtual void SetRecipe(CRezeptur* pRezeptur);
  // One row per value whose variable exists; the first row selected. FALSE without a recipe or
  // a window.
  virtual BOOL Fill();
  virtual void SaveColumnWidths();
  // The variable selection (every kind but strings); TRUE when variables were chosen.
  virtual BOOL AddVariables();
  // Removes the selected values from the recipe; TRUE when each went.
  virtual BOOL ReleaseVariable();
  // Opens the in-place editor on the selected row's set value, with the limits beside it.
  virtual BOOL EditValue();
  // The row of the value shows its set value again.
  virtual BOOL UpdateItem(CRezeptSW* pValue);
  virtual void SelectNext();
  virtual void SelectPrevious();

  // The view decides the columns and builds the rows from now on. The view it replaces first
  // takes the list's column widths and is no longer used.
  BOOL AttachView(CRezeptView* pView);
  // Lets go of the view before its owner replaces or deletes it; the widths go into it first.
  void DetachView();
  BOOL IsViewColumnShown(SHORT nColumn) const;
  CRezeptView* GetView() const { return m_pView; }
  CRezeptur* GetRecipe() const { return m_pRezeptur; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // The set value of the value formatted by its variable in the display unit.
  static CString FormatSetValue(const CVariableRT& variable, double dValue);

 protected:
  // Scrolling either way ends an open edit first: the list takes the focus.
  LRESULT OnScroll(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The access check of the recipe, reported to the user; TRUE without a recipe.
  BOOL IsRecipeAuthorized();
  int FirstSelected() const;
  // The list column of the set value; -1 when the view hides it.
  int ValueColumn() const;
  void SelectRow(int nRow);

  CProjektPtr m_projekt;
  CRezeptur* m_pRezeptur = nullptr;
  CRezeptView* m_pView = nullptr;
};

// The in-place editor of a set value. It commits when it loses the focus (Return too), keeps
// the value on Escape, and deletes itself with its two limit boxes after its window went.
class CRezeptSWEdit : public CEditKbd {
 public:
  // The editor owns the two boxes.
  CRezeptSWEdit(CProjekt* pProjekt, CRezeptSW* pValue, CEdit* pMin, CEdit* pMax);
  ~CRezeptSWEdit() override;
  CRezeptSWEdit(const CRezeptSWEdit&) = delete;
  CRezeptSWEdit& operator=(const CRezeptSWEdit&) = delete;

  // Takes the text as the value's set value: a number of the display unit within the measuring
  // range, ends included. Anything else beeps and shows message 2329; nothing is stored.
  void Commit(const CString& text);

 protected:
  // Return and Escape come to the editor instead of the dialog's buttons: both end the edit,
  // Escape without storing.
  LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKillFocus(CWnd* pNewWnd);
  LRESULT OnEndEdit(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  void RefuseValue();

  CRezeptSW* m_pValue;
  CEdit* m_pMin;
  CEdit* m_pMax;
  BOOL m_bCancelled = FALSE;
};
