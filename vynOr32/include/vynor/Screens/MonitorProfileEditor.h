// The monitor profile editor: a property sheet over the whole of "Monitor.mon" with one page for
// the profile list (the names and counts all profiles share, the desktop size, the profile the
// runtime uses) and one page per profile, and the small dialogs for names, counts and one
// monitor. Confirming the sheet writes the file, names the chosen profile in VYNOR6.INI and
// loads the shared configuration again.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx_ctl.h"
#include "platform/afx_listctrl.h"
#include "vynor/App/VynDlg.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Screens/MonitorAdmin.h"

class CMonitorAdminSheet;

// A name of at most 15 characters that no other element has. With a letter, a name of the form
// letter, "_" and two digits is the default name of another element and is refused unless it is
// the element's own default name.
class CNameDlg : public CVynDlg {
 public:
  CNameDlg(UINT nIDCaption, CWnd* pParentWnd);

  // 0 when the name is acceptable, else the number of the message that refuses it.
  static UINT CheckName(const CString& strName, const std::vector<CString>& taken, char16_t cLetter, int nIndex);

  BOOL OnInitDialog() override;

  CString m_strName;
  std::vector<CString> m_taken;
  char16_t m_cLetter = 0;
  int m_nIndex = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  UINT m_nIDCaption;
};

// A count from 1 to 100.
class CCountDlg : public CVynDlg {
 public:
  explicit CCountDlg(CWnd* pParentWnd);

  int m_nCount = 1;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// One monitor: its name, its area, whether the operator may choose it, or the monitor whose
// window it uses.
class CMonitorEditDlg : public CVynDlg {
 public:
  // The configuration gives the other monitors and their names.
  CMonitorEditDlg(const CMonitorAdmin& config, int nIndex, CWnd* pParentWnd);

  BOOL OnInitDialog() override;

  MonitorDef m_monitor;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnSharesClicked();
  DECLARE_MESSAGE_MAP()

 private:
  void EnableShares(BOOL bShares);

  const CMonitorAdmin& m_config;
  int m_nIndex;
  CString m_strName;
  int m_nShares = 0;
  int m_nSelectable = 0;
  CComboBox m_others;
};

// One profile: its monitors and virtual screens and its settings. The page owns the profile.
class CMonitorProfilePage : public CvynOrPage {
 public:
  CMonitorProfilePage(CProjekt* pProjekt, std::unique_ptr<CMonitorAdmin> pProfile);

  BOOL OnInitDialog() override;
  CMonitorAdmin& GetProfile() { return *m_pProfile; }
  // The caption is the profile's name.
  void Rename(const CString& strName);
  // Fills both lists from the profile again.
  void RefreshLists();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnFitClicked();
  void OnEditMonitor();
  void OnAssignVirtualScreen();
  DECLARE_MESSAGE_MAP()

 private:
  static int Selected(const CListCtrl& list);

  std::unique_ptr<CMonitorAdmin> m_pProfile;
  int m_nTimeout = 1;
  int m_nFit = 0, m_nScroll = 0, m_nTimeoutOn = 0, m_nCancelTextOn = 0, m_nCancelOption = 0, m_nNoCaptionShift = 0,
      m_nReserved = 0;
  CListCtrl m_monitors;
  CListCtrl m_screens;
};

// The profile list, the shared counts and names, the desktop size and the chosen profile.
class CMonitorProfilesPage : public CvynOrPage {
 public:
  CMonitorProfilesPage(CProjekt* pProjekt, CMonitorAdminSheet* pSheet);

  // Reads "Monitor.mon" into one page per profile; a file that cannot be read gives one
  // default profile.
  void Open();
  // Writes the file (a temporary file renamed over it), names the chosen profile and loads
  // the shared configuration again; FALSE when the file could not be written.
  BOOL Confirm();
  // The header and every profile, each with the page's desktop; FALSE after showing why.
  BOOL WriteMonitorFile();

  BOOL OnInitDialog() override;
  const std::vector<std::unique_ptr<CMonitorProfilePage>>& GetProfilePages() const { return m_pages; }
  CRect GetDesktop() const {
    return CRect(m_rcDesktop.left, m_rcDesktop.top, m_rcDesktop.left + m_nWidth, m_rcDesktop.top + m_nHeight);
  }
  SHORT GetMonitorCount() const { return m_nMonitors; }
  SHORT GetVirtualScreenCount() const { return m_nVirtualScreens; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnDeleteProfile();
  void OnNewProfile();
  void OnRenameProfile();
  void OnMonitorCount();
  void OnVirtualScreenCount();
  void OnRenameVirtualScreen();
  void OnMainWindowSize();
  DECLARE_MESSAGE_MAP()

 private:
  CString FilePath() const;
  void ReadMonitorFile();
  CMonitorProfilePage* AddProfile(std::unique_ptr<CMonitorAdmin> pProfile);
  CMonitorProfilePage* SelectedPage() const;
  std::vector<CString> ProfileNames(const CMonitorProfilePage* pExcept) const;
  void FillVirtualScreens();
  void ShowCounts();
  // Asks for a count; -1 when cancelled or a smaller count is not confirmed.
  int AskCount(SHORT nCurrent);

  CProjekt* m_pProjekt;
  CMonitorAdminSheet* m_pSheet;
  std::vector<std::unique_ptr<CMonitorProfilePage>> m_pages;
  CRect m_rcDesktop;
  int m_nWidth = 0;
  int m_nHeight = 0;
  SHORT m_nMonitors = 1;
  SHORT m_nVirtualScreens = 1;
  CString m_strChosen;
  CListBox m_profiles;
  CComboBox m_chosen;
  CListBox m_screens;
};

class CMonitorAdminSheet : public CvynOrSheet {
 public:
  CMonitorAdminSheet(CProjekt* pProjekt, CWnd* pParentWnd);

  // Confirmed: the file is written and the configuration loaded again.
  INT_PTR DoModal() override;
  CMonitorProfilesPage& GetProfilesPage() { return m_profilesPage; }

 private:
  CMonitorProfilesPage m_profilesPage;
};
