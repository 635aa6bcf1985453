// The runtime's file dialogs: the runtime counts as busy while one runs; CvynOrFileDialog also
// brings the dialog keyboard screen, or on a touch panel without one a key tool window beside
// the dialog.
#pragma once

#include "platform/afx_filedlg.h"
#include "platform/framework.h"
#include "vynor/MainFrame/EditKbd.h"

class CvynOrFileDialog : public CFileDialog, public CKbdProjektLink {
 public:
  CvynOrFileDialog(CProjekt* pProjekt, BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr,
                   LPCTSTR lpszFileName = nullptr, DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                   LPCTSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
  ~CvynOrFileDialog() override;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  // The key tool window while the dialog shows one; null otherwise.
  CWnd* GetKeyTool() const { return m_pKeyTool; }

 protected:
  void DoDataExchange(CDataExchange*) override {}
  void OnInitDone() override;
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // The running project has a "DIALOGKBD" screen.
  BOOL HasDialogKeyboard() const;
  // Closes the keyboard screen, or destroys the key tool window.
  void ReleaseKeyboard();

  CWnd* m_pKeyTool = nullptr;
};

class CFileDlg : public CFileDialog {
  DECLARE_DYNAMIC(CFileDlg)
 public:
  using CFileDialog::CFileDialog;
  INT_PTR DoModal() override;

 protected:
  // System commands go through the dialogs' filter, then to the default handling.
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
