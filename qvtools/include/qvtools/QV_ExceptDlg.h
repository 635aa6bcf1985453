// The dialog "Unhandled Exception" of the exception report: it names the report file and,
// with an auto-close time, counts the seconds down on its OK button and closes itself.
#pragma once

#include "platform/afx_dialog.h"
#include "platform/afx_string.h"
#include "platform/types.h"

class CExceptDlg : public CDialog {
  DECLARE_DYNAMIC(CExceptDlg)
 public:
  // nAutoClose: seconds until the dialog closes by itself, 0 = only when OK is pressed.
  CExceptDlg(UINT nAutoClose, LPCTSTR lpszFileName, CWnd* pParent = nullptr);

 protected:
  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRemaining(UINT nSeconds);

  UINT_PTR m_nTimer = 0;
  UINT m_nAutoClose;
  UINT m_nElapsed = 0;
  CString m_strFileName;
};
