// CBildAuswahlDlg: the operator picks the screen (or, in the frame modes, the frame) a
// screen-switch function opens or closes, and the monitor it does that on. The dialog edits the
// function's parameters; they change only when DoModal answers 1. The runtime offers no menu
// choice and never the check box "Show this dialog in the Runtime".
#pragma once

#include <set>

#include "platform/afx_ctl.h"
#include "vynor/App/VynDlg.h"

class QV_CBildumschaltung;

class CBildAuswahlDlg : public CVynDlg {
 public:
  // Modes: 0 screens, 1 frames, 2 screens with "All monitors", 3 frames with "All monitors",
  // 4 screens and 5 frames without a monitor choice.
  enum : int {
    MODE_SCREEN = 0,
    MODE_FRAME = 1,
    MODE_SCREEN_ALL = 2,
    MODE_FRAME_ALL = 3,
    MODE_SCREEN_ONLY = 4,
    MODE_FRAME_ONLY = 5
  };

  // The show-check flag is ignored at run time: the dialog never offers it.
  CBildAuswahlDlg(CProjekt* pProjekt, QV_CBildumschaltung* pParams, int nMode, CWnd* pParentWnd,
                  BYTE byShowRtCheck = 0);

  // Lists only screens of the types added (all types while none is).
  void AddScreenType(DWORD dwType) { m_mapTypes.insert(dwType); }

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  BOOL IsFrames() const { return m_bFrames; }
  BOOL IsMonitorChoice() const { return m_bMonitor; }

 protected:
  void OnOK() override;
  void OnProjectChanged();
  void OnListChanged();

 private:
  void ArrangeControls();
  void FillProjects();
  void SelectProject();
  void FillList();
  void FillScreens();
  void FillFrames();
  void FillMonitors();
  // Adds a line to the list, its item data the screen info (null for a frame); the index.
  int AddLine(const CString& strText, void* pData);
  CString ChosenName() const;

  QV_CBildumschaltung* m_pParams;
  CString m_strProject;
  BOOL m_bFrames = FALSE;
  BOOL m_bMonitor = FALSE;
  BOOL m_bAllMonitors = FALSE;
  int m_bScrollToMonitor = 0;
  std::set<DWORD> m_mapTypes;
  CComboBox m_projects;
  CComboBox m_monitors;
  CListBox m_list;

  DECLARE_MESSAGE_MAP()
};
