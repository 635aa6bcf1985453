// CAlarmFilterPage: the page on which the operator edits a list filter of the alarm list
// (template 50) or the event list (template 82): name and identification patterns with their
// stored histories, alarm groups, classes and areas, memory or daily files with the most
// entries, the alarm-state selections and the minimum duration. It edits the filter it is
// given when the page is left.
#pragma once

#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/MainFrame/ButtonQV.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"

class CAlarmFilterPage : public CvynOrPage {
 public:
  // Who shows the page: the export function, the print function, anyone else.
  enum CallerKind : DWORD { kOther = 0, kPrint = 5, kExport = 76 };

  // pReadOnly, when it points to a value other than 0, disables every control.
  CAlarmFilterPage(CProjekt* pProjekt, UINT nIDTemplate, BOOL bHideRuntimeCheck = FALSE, BOOL* pReadOnly = nullptr,
                   DWORD dwCallerKind = kOther);

  void SetFilter(QV_CAmlCelFilter* pFilter) { m_pFilter = pFilter; }
  QV_CAmlCelFilter* GetFilter() const { return m_pFilter; }

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Takes the controls into the filter; FALSE (the page stays) when a list box is missing.
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnGroupsChanged() { OnListChanged(IDC_FILTER_GROUPS); }
  void OnClassesChanged() { OnListChanged(IDC_FILTER_CLASSES); }
  void OnAreasChanged() { OnListChanged(IDC_FILTER_AREAS); }
  void OnSource();
  DECLARE_MESSAGE_MAP()

 private:
  bool IsAlarmPage() const;
  bool IsReadOnly() const { return m_pReadOnly != nullptr && *m_pReadOnly != 0; }
  CListBox* List(int nId);
  // The stored patterns of the section AlarmFilterDialog into the two combo boxes.
  void FillHistories();
  // The groups, classes and areas of the project and the global project; FALSE when a list
  // box is missing.
  BOOL FillLists();
  void SelectNumbers(int nId, const CWordArray& numbers);
  void TakeNumbers(int nId, CWordArray& numbers);
  // "All" and the other lines exclude each other.
  void OnListChanged(int nId);
  void EnableControls();
  void EnableMaxNumber();
  void SetCheck(int nId, bool bChecked);
  // The check box's state; bDefault when the template lacks it.
  bool GetCheck(int nId, bool bDefault);

  CProjektPtr m_projekt;
  QV_CAmlCelFilter* m_pFilter = nullptr;
  CComboBoxKbd m_nameCombo;
  CComboBoxKbd m_tagCombo;
  CEditKbd m_maxEdit;
  CListBox m_groupList;
  CListBox m_classList;
  CListBox m_areaList;
  QV_CZeitDiff m_duration;
  BOOL m_bRing = 1;
  BOOL m_bHistoric = 0;
  BOOL m_bRelativeTimes = 0;
  BOOL* m_pReadOnly;
  DWORD m_dwCallerKind;
  BOOL m_bShowInRuntime = 0;
  BYTE m_byHideRuntimeCheck;
  CString m_strName;
  CString m_strTag;
};
