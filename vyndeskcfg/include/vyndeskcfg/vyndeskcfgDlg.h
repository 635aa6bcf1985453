// The remote-desktop settings dialog (30005): the server's switches and its two passwords,
// written to the registry on OK.
#pragma once

#include "platform/afx_ctl.h"
#include "platform/afx_dialog.h"
#include "vyndeskcfg/DeskSrvSettings.h"
#include "vyndeskcfg/EditPW.h"

class CvyndeskcfgDlg : public CDialog {
 public:
  // Loads the OEM library ("OEM.DLL"; optional), takes the icon and builds the title.
  explicit CvyndeskcfgDlg(CWnd* pParent = nullptr);
  ~CvyndeskcfgDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;

  const CString& GetTitle() const { return m_strTitle; }
  CDeskSrvSettings& GetSettings() { return m_settings; }
  // The time OK waits with the finished progress before it closes (ms).
  static constexpr DWORD kClosePauseMs = 800;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnLogToFile();
  DECLARE_MESSAGE_MAP()

 private:
  void DisableAllControls();

  CDeskSrvSettings m_settings;
  CButton m_btnOk;
  CButton m_btnCancel;
  CButton m_chkService;     // 134
  CButton m_chkHttp;        // 129
  CButton m_chkLogToFile;   // 132
  CButton m_chkDetailed;    // 133
  CButton m_chkBlockInput;  // 107
  CEditPW m_editPassword;
  CEditPW m_editViewOnly;
  CButton m_btnHelp;
  HMODULE m_hOem = nullptr;
  CString m_strTitle;
  HICON m_hIcon = nullptr;
};
