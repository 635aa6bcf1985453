// CRezepturFilter: the screen-switch parameters of the recipe screen: the recipe it shows
// first, whether the operator chooses it when the switch runs, the position of that choice, and
// the column configuration of the screen's value list, which the parameters own.
// CRezeptAuswahlPage is the page on which the operator makes that choice at run time.
#pragma once

#include <memory>

#include "platform/afx_ctl.h"
#include "platform/framework.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Rezeptur/RezeptView.h"
#include "vynor/Screens/BildFilter.h"

class CRezepturVerw;

class CRezepturFilter : public CBildFilter {
  DECLARE_SERIAL(CRezepturFilter)

 public:
  explicit CRezepturFilter(CProjekt* pProjekt = nullptr);
  CRezepturFilter(const CRezepturFilter& other);
  CRezepturFilter& operator=(const CRezepturFilter&) = delete;
  ~CRezepturFilter() override = default;

  // A version word (3), the run-time flag, the recipe name, the position; from version 2 the
  // configuration as object (null without one), from version 3 the base's record.
  void Serialize(CArchive& ar) override;
  // The base, the three fields and a copy of the other's configuration (none without one).
  void Assign(const CBildFilter* pOther) override;
  // The recipe selection page for the project's recipes; TRUE, with the choice taken, on OK.
  BOOL Input(CPropertySheet* pSheet, CFktBild* pFkt) override;
  // " - [name]", or " - [*]" without a name, then the base's markers.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;
  BOOL IsInputRT() override { return m_nFilterRT == 1; }
  // A configuration with the default columns unless the filter has one; TRUE when it made one.
  BOOL CreateDefaultView();

  LONG GetFilterRT() const { return m_nFilterRT; }
  void SetFilterRT(LONG nFilterRT) { m_nFilterRT = nFilterRT; }
  const CString& GetRecipeName() const { return m_strRecipeName; }
  void SetRecipeName(const CString& name) { m_strRecipeName = name; }
  SHORT GetPosition() const { return m_nPosition; }
  void SetPosition(SHORT nPosition) { m_nPosition = nPosition; }
  CRezeptView* GetView() const { return m_pView.get(); }

  // "FilterRT", "RecipeName" and "Position" after the base's entries.
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CRezepturFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CRezepturFilter; }
  static CPropStatic m_cStatic;

 private:
  void GetFilterRTProp(bool& value, CPropParam*, int&) { value = m_nFilterRT != 0; }
  tagPropError SetFilterRTProp(const bool& value, int) {
    m_nFilterRT = value ? 1 : 0;
    return PROP_OK;
  }
  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strRecipeName; }
  tagPropError SetNameProp(const CString& value, int);
  void GetPositionProp(SHORT& value, CPropParam*, int&) { value = m_nPosition; }
  tagPropError SetPositionProp(const SHORT& value, int) {
    m_nPosition = value;
    return PROP_OK;
  }

  LONG m_nFilterRT = 0;
  CString m_strRecipeName;
  SHORT m_nPosition = 0;
  std::unique_ptr<CRezeptView> m_pView;
};

// The recipe choice of a switch to the recipe screen, on its own copy of the recipes.
class CRezeptAuswahlPage : public CvynOrPage {
 public:
  explicit CRezeptAuswahlPage(CRezepturVerw& verw);
  ~CRezeptAuswahlPage() override;

  CString m_strName;
  int m_bShowInRuntime = FALSE;
  SHORT m_nIndex = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // The selected entry's position and recipe name become the choice.
  BOOL OnKillActive() override;
  void OnUp();
  void OnDown();
  DECLARE_MESSAGE_MAP()

 private:
  std::unique_ptr<CRezepturVerw> m_pCopy;
  CListBox m_recipes;
};
