// The framework's file dialog: CFileDialog runs the layer's open or save dialog with the
// object tied to the dialog's window, so that its message map, OnInitDialog and OnInitDone
// see the dialog.
#pragma once

#include "platform/afx_dialog.h"
#include "platform/afx_string.h"
#include "platform/ui_commdlg.h"

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // The filter's pairs are separated by '|' ("Text (*.txt)|*.txt|All (*.*)|*.*||").
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);

  // The dialog's record; lpstrInitialDir, lpstrTitle and the flags may be set before DoModal.
  OPENFILENAME m_ofn{};

  // IDOK with the chosen file, IDCANCEL after Cancel or on an error (CommDlgExtendedError).
  INT_PTR DoModal() override;

  // The chosen file's device path, its name, its name without extension, its extension.
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileTitle() const;
  CString GetFileExt() const;

 protected:
  // The dialog and its controls are set up.
  virtual void OnInitDone() {}
  // OK with a file: TRUE keeps the dialog open.
  virtual BOOL OnFileNameOK() { return FALSE; }
  // OK and Cancel are the layer's dialog's to handle.
  void OnOK() override;
  void OnCancel() override;

  BOOL m_bOpenFileDialog;

 private:
  static UINT_PTR HookProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

  CString m_strDefExt;
  CString m_strFilter;
  WCHAR m_szFileName[MAX_PATH] = {};
  WCHAR m_szFileTitle[MAX_PATH] = {};
};
