// The alarm list filter screen (type 29, CPicAmlFilterView) and the event list filter screen
// (type 30, CPicCelFilterView): besides the period they edit every criterion of a list filter
// (name and identification texts, groups, classes and areas, ring buffer or historic data with
// a maximum number, the text search, the options of the list kind) and hand it to the list
// screens named as their related screens.
#pragma once

#include <map>
#include <memory>

#include "vynor/PicFilter/PicAmlCelFilter.h"
#include "vynor/PicFilter/PicFilterView.h"

class CSpinEdit;

// Element ids of the list filter screens.
enum : UINT {
  PF_ID_NAME = 10060,
  PF_ID_MATCH_CASE = 10061,
  PF_ID_HOLD = 10062,
  PF_ID_NOT_ACKNOWLEDGED = 10063,
  PF_ID_ONLY_CURRENT = 10064,
  PF_ID_TAG = 10065,
  PF_ID_RING = 10066,
  PF_ID_HISTORIC = 10067,
  PF_ID_MAX = 10068,
  PF_ID_DAYS = 10069,  // days, hours, minutes, seconds, milliseconds: 10069..10073
  PF_ID_MSECONDS = 10073,
  PF_ID_GROUPS = 10074,
  PF_ID_CLASSES = 10075,
  PF_ID_MAX_LABEL = 10076,
  PF_ID_NO_TEXT_FILTER = 10077,
  PF_ID_TEXT_FILTER = 10078,
  PF_ID_EXPRESSION = 10079,
  PF_ID_EXPRESSION_LABEL = 10080,
  PF_ID_TEXT_MATCH_CASE = 10081,
  PF_ID_SUB_FIND = 10082,
  PF_ID_ANY_WORD = 10083,  // conditions 0, 1, 2: 10083..10085
  PF_ID_RELATIVE_TIMES = 10086,
  PF_ID_AREAS = 10087,
  PF_ID_ONLY_CLEARED = 10088,
};

class CPicAmlCelFilterView : public CPicFilterView {
 public:
  explicit CPicAmlCelFilterView(CProjekt* pProjekt) : CPicFilterView(pProjekt) {}
  ~CPicAmlCelFilterView() override;

  QV_CZeitFilter* GetZeitFilter() override { return m_pFilter ? &m_pFilter->GetTimeFilter() : nullptr; }
  CRelatedPictures* GetRelatedPictures() override { return m_pFilter ? &m_pFilter->GetRelatedPictures() : nullptr; }
  CBildFilter* GetFilterObject() override { return m_pFilter.get(); }
  CPicAmlCelFilter* GetListFilter() const { return m_pFilter.get(); }
  // A time filter's period or a list filter's criteria, applied through the window's own
  // filter message; FALSE with invalid input.
  BOOL SetFilter(CObject* pFilter) override;
  BOOL GetFilterInto(CObject* pFilter) override;
  void BindElements() override;
  BOOL IsInputValid() override;
  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  virtual void ShowFilter();

  // The common part of TakeOver: whether every input was valid; all present controls are read.
  BOOL TakeOverListFilter();
  void RefreshList();
  void UpdateDependentElements();
  void UpdateDependentVisibility();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT SetFilterObject(CBildFilter* pFilter, BOOL bDirect) override;
  // A number edit's value; FALSE when it holds no number of its range.
  BOOL GetNumber(UINT nId, LONG& nValue);
  void SetNumber(UINT nId, LONG nValue);
  BOOL IsChecked(UINT nId) const;
  bool HasControl(UINT nId) const;
  void SetChecked(UINT nId, BOOL bChecked);
  // A check box or static text attached to its element's window.
  void AttachButton(UINT nId, bool bStatic = false);
  // A number edit with an up-down control for the element.
  CWnd* CreateNumberEdit(UINT nId, LONG nMin, LONG nMax, DWORD dwStyle, const CRect& rect);
  bool HasElement(UINT nId) const;
  virtual bool IsNumberChange(UINT nId) const { return nId == PF_ID_MAX; }

  std::map<UINT, std::unique_ptr<CWnd>> m_controls;

 private:
  void FillListBoxes();
  void SelectIds(UINT nId, const CWordArray& ids);
  BOOL TakeIds(UINT nId, CWordArray& ids);
  void OnIdListSelChange(UINT nId);
  void OnRadio(UINT nId);
  CListBox* ListBox(UINT nId) const;

  std::unique_ptr<CPicAmlCelFilter> m_pFilter;
};

class CPicAmlFilterView : public CPicAmlCelFilterView {
 public:
  explicit CPicAmlFilterView(CProjekt* pProjekt) : CPicAmlCelFilterView(pProjekt) {}
  BOOL TakeOver() override;
  void ShowFilter() override;
  void BindElements() override;
  BOOL IsInputValid() override;
  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;

 protected:
  bool IsNumberChange(UINT nId) const override { return nId == PF_ID_MAX || (nId >= PF_ID_DAYS && nId <= PF_ID_MSECONDS); }
};

class CPicCelFilterView : public CPicAmlCelFilterView {
 public:
  explicit CPicCelFilterView(CProjekt* pProjekt) : CPicAmlCelFilterView(pProjekt) {}
  BOOL TakeOver() override;
  void ShowFilter() override;
  void BindElements() override;
};

CBildView* CreateAmlFilterScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
CBildView* CreateCelFilterScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
