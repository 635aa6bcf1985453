// The configuration pages of the state list, each on a working copy of its parameters: the
// filter page (mode, criteria, patterns, alarm lists, value, maximum age, driver, reference
// file), the status and exclusion-status pages (a pattern and a mask through one three-state
// button per status bit), the output options (columns, their weights and order, output file and
// format) and the page of the status bits the operator may change.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/afx_ctl.h"
#include "vynor/MainFrame/5StateButt.h"
#include "vynor/MainFrame/vynOrSheet.h"

class CZustPara;

class CZustFilterPage : public CvynOrPage {
 public:
  CZustFilterPage(CProjekt* pProjekt, CZustPara* pPara);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // In criteria mode the alarm lists, the maximum age and the driver are taken as well.
  void OnOK() override;

  int GetDays() const { return m_nDays; }
  int GetHours() const { return m_nHours; }
  int GetMinutes() const { return m_nMinutes; }
  int GetSeconds() const { return m_nSeconds; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void FillAlarmList(CListBox& list, UINT nAllText, BOOL bGroups);
  static void SelectNumbers(CListBox& list, const std::vector<WORD>& numbers);
  static void TakeNumbers(const CListBox& list, std::vector<WORD>& numbers);
  void FillDrivers();
  // Entry 0 (all) and the single entries exclude each other; the entry just clicked decides.
  static void OnListChanged(CListBox& list);
  void ApplyEnabling();
  void Enable(int nId, BOOL bOn);

  CProjekt* m_pProjekt;
  CZustPara* m_pPara;
  CListBox m_classes;
  CListBox m_groups;
  CComboBox m_drivers;
  int m_nDays = 0;
  int m_nHours = 0;
  int m_nMinutes = 0;
  int m_nSeconds = 0;
};

// The status page: the status pattern and mask under the status criterion; the exclusion page
// uses the exclusion pattern and mask under the exclusion criterion.
class CZustStatusPage : public CvynOrPage {
 public:
  CZustStatusPage(CProjekt* pProjekt, CZustPara* pPara) : CZustStatusPage(pProjekt, pPara, FALSE) {}

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // In criteria mode the working pattern and mask replace the page's fields.
  void OnOK() override;

  C5StateButt* GetBitButton(int nBit) const { return m_buttons[static_cast<std::size_t>(nBit)].get(); }
  ULONGLONG GetPattern() const { return m_ullPattern; }
  ULONGLONG GetMask() const { return m_ullMask; }

 protected:
  CZustStatusPage(CProjekt* pProjekt, CZustPara* pPara, BOOL bExclusion);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  ULONGLONG& PatternField() const;
  ULONGLONG& MaskField() const;
  BOOL IsEnabled() const;
  void ApplyEnabling();

  CProjekt* m_pProjekt;
  CZustPara* m_pPara;
  BOOL m_bExclusion;
  std::array<std::unique_ptr<C5StateButt>, 64> m_buttons;
  ULONGLONG m_ullPattern = 0;
  ULONGLONG m_ullMask = 0;
  ULONGLONG m_ullPresent = 0;
};

class CZustExclStatusPage : public CZustStatusPage {
 public:
  CZustExclStatusPage(CProjekt* pProjekt, CZustPara* pPara) : CZustStatusPage(pProjekt, pPara, TRUE) {}
};

class CZustOutputPage : public CvynOrPage {
 public:
  explicit CZustOutputPage(CZustPara* pPara);

  BOOL OnSetActive() override;
  void OnOK() override;

  const CString& GetSequenceText() const { return m_strSequence; }
  // The sequence text from the column order, which loses its repetitions and invalid ids and
  // gains every shown column it lacks; the controls are filled again.
  void RefreshColumns();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnColumnSwitch(int nColumn);

  CZustPara* m_pPara;
  CString m_strSequence;
};

class CZustModifyPage : public CvynOrPage {
 public:
  CZustModifyPage(CProjekt* pProjekt, CZustPara* pPara);

  BOOL OnInitDialog() override;
  // The working mask replaces the modifiable bits, in either mode.
  void OnOK() override;

  ULONGLONG GetMask() const { return m_ullMask; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  CProjekt* m_pProjekt;
  CZustPara* m_pPara;
  std::array<std::unique_ptr<CButton>, 64> m_buttons;
  ULONGLONG m_ullMask = 0;
  ULONGLONG m_ullPresent = 0;
};
