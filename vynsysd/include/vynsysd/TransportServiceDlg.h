// The main dialog "Transport Service": the operator picks the transport init string, starts
// and stops the service and opens the device browser. Command 13 of a remote tool arrives as
// message 1025 and starts the update tool; WM_DESTROY sent by the update tool stops the
// service and ends the dialog.
//
// Settings of section SYS_REMOTE in VYNOR6.INI: CONFIG (the init string, default
// "INI-Fehler", written back on Exit), INIT (0 ends at once, 1 starts the service at once, 2
// waits for Start; default 2), BROWSE (non-zero shows Browse on screens at least 640 pixels
// wide; default 0).
#pragma once

#include <memory>

#include "platform/afx_ctl.h"
#include "platform/afx_dialog.h"
#include "vynsysd/LogSrvNet.h"

class CTransportServiceDlg : public CDialog {
 public:
  static constexpr int kConfigChars = 149;
  static constexpr int kWideScreen = 640;

  // Dialog 102 on screens at least 640 pixels wide, else 104; the init string from CONFIG of
  // the settings file (VYNOR6.INI of the program folder unless another is named).
  explicit CTransportServiceDlg(CLogSrv& server, const CString& strIniFile = u"VYNOR6.INI", CWnd* pParent = nullptr);
  ~CTransportServiceDlg() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;

  BOOL IsRunning() const { return m_pService != nullptr; }
  CLogService* GetService() const { return m_pService.get(); }
  const CString& GetInitString() const { return m_strInit; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnStart();
  void OnStop();
  void OnBrowse();
  LRESULT OnUpdateRequest(WPARAM wParam, LPARAM lParam);
  void OnDestroy();

  DECLARE_MESSAGE_MAP()

 private:
  void SetRunningState(BOOL bRunning);

  CLogSrv& m_server;
  CString m_strIniFile;
  CComboBox m_comboInit;
  CButton m_btnStop;
  CButton m_btnStart;
  CString m_strInit;
  std::unique_ptr<CLogService> m_pService;
  BOOL m_bEnding = FALSE;
};
