// CMonitorZuordnenDlg: the operator picks a virtual screen and the monitor it opens on, or no
// monitor. The caller fills m_vs (and may name the configuration), runs the dialog and on 1
// takes m_vs.nIndex and m_vs.nMonitor back.
#pragma once

#include "platform/afx_ctl.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Screens/MonitorAdmin.h"

class CMonitorZuordnenDlg : public CVynDlg {
 public:
  explicit CMonitorZuordnenDlg(CWnd* pParentWnd);

  BOOL OnInitDialog() override;

  // The configuration offered; the shared one when none is set.
  CMonitorAdmin* m_pConfig = nullptr;
  VirtualScreenDef m_vs{-1, {}, 0};
  BOOL m_bVirtualScreenEditable = FALSE;

 protected:
  void OnOK() override;
  void OnNoMonitor();
  void OnWithMonitor();
  void OnVirtualScreenChanged();

 private:
  // The two combo boxes, attached once the dialog exists; null before and without them.
  CComboBox* Combo(int nId);
  void TakeVirtualScreenName();

  CComboBox m_screens;
  CComboBox m_monitors;

  DECLARE_MESSAGE_MAP()
};
