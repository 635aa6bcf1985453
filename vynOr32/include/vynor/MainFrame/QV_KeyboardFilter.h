// QV_CKeyboardFilter: the screen filter of keyboard screens. It names the value a keyboard
// screen edits and how: the variable (or a recipe table's cell), the initial text, the permitted
// minimum and maximum (raw, in the variable's signal range) and the number format (0 decimal,
// 1 hexadecimal, 2 binary, 3 octal).
#pragma once

#include "platform/framework.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Variablen/ProjektVariable.h"

class CRecipeTableWnd;

class QV_CKeyboardFilter : public CBildFilter {
  DECLARE_SERIAL(QV_CKeyboardFilter)

 public:
  explicit QV_CKeyboardFilter(CProjekt* pProjekt = nullptr);
  QV_CKeyboardFilter(const QV_CKeyboardFilter& other);
  QV_CKeyboardFilter& operator=(const QV_CKeyboardFilter& other);
  ~QV_CKeyboardFilter() override = default;

  // Version tag (sub-version 4, 32-bit version); from 6000/3 the base filter; then the variable
  // link, text, minimum, maximum and (from 6000/4) the number format. Older records hold the
  // variable id, the text, the raw limits as 32-bit words and ten unused words.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  // Copies everything, the run-time table and cell too, from another keyboard filter.
  void Assign(const CBildFilter* pOther) override;

  void GetNumberFormat(WORD* pFormat) const { *pFormat = m_wNumberFormat; }
  void SetNumberFormat(WORD* pFormat, BOOL) { m_wNumberFormat = *pFormat; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CKeyboardFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CKeyboardFilter; }
  static CPropStatic m_cStatic;

  // Run time only: the recipe table whose cell is edited (null: the variable is edited).
  CRecipeTableWnd* m_pTable = nullptr;
  SHORT m_nRow = 0;
  SHORT m_nColumn = 0;
  CString m_strText;
  CProjektVariable m_Variable;
  double m_dMin = 0.0;
  double m_dMax = 0.0;

 private:
  void LoadOldRecord(CArchive& ar);
  void GetTextProp(CString& value, CPropParam*, int&) { value = m_strText; }
  tagPropError SetTextProp(const CString& value, int);
  void GetMinProp(double& value, CPropParam*, int&) { value = m_dMin; }
  tagPropError SetMinProp(const double& value, int);
  void GetMaxProp(double& value, CPropParam*, int&) { value = m_dMax; }
  tagPropError SetMaxProp(const double& value, int);

  WORD m_wNumberFormat = 0;
};
