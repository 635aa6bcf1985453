// CRezeptNameDlg: the dialog in which the operator names a recipe or recipe group that is
// created, renamed or saved as a copy, and for a recipe also gives its number, synchronous
// write, maximum writing time and authorization level. The title tells what is named: the
// group titles leave only the name, the rename titles lock the number.
#pragma once

#include "platform/afx_ctl.h"
#include "platform/framework.h"
#include "vynor/App/VynDlg.h"
#include "vynor/MainFrame/EditKbd.h"

class CObRezept;
class CObRezepturen;

namespace rgm {

class CRezeptNameDlg : public CVynDlg {
 public:
  // pGroup (not owned, may be null): the group whose recipes the name and number must not
  // repeat. The number starts with the next number of the project's recipe-group collection.
  CRezeptNameDlg(CProjekt* pProjekt, CWnd* pParentWnd, CObRezepturen* pGroup, BOOL bNumberEditable, UINT nTitleId,
                 int nMaxNameLength);
  ~CRezeptNameDlg() override = default;

  virtual void SetAuthorizationLevel(WORD wLevel) { m_wLevel = wLevel; }
  virtual WORD GetAuthorizationLevel() const { return m_wLevel; }

  BOOL IsGroupMode() const { return m_bGroupMode; }
  BOOL IsNumberLocked() const { return m_bNumberLocked; }
  const CString& GetTitle() const { return m_strTitle; }

  // Preset by the caller, read after OK.
  UINT m_nNumber = 0;
  UINT m_nMaxWriteTime = 0;
  int m_bWriteSync = FALSE;
  CString m_strName;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Refuses an empty name (a beep), a number another recipe of the group has (2304) and a name
  // of another recipe of the group (2310); the field in question takes the focus.
  void OnOK() override;
  // Gives the number handed out at construction back while it is still the collection's last.
  void OnCancel() override;
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // A refusal: the text with the value, then the focus on the control.
  void Refuse(const CString& text, int nFocusId);
  void EnableControls(std::initializer_list<int> ids, BOOL bEnable);

  CObRezepturen* m_pGroup;
  CObRezept* m_pCurrent = nullptr;
  BOOL m_bNumberEditable;
  LONG m_nHandedOut = 0;
  int m_nMaxNameLength;
  CString m_strTitle;
  CEditKbd m_nameEdit;
  CEditKbd m_numberEdit;
  CEditKbd m_timeEdit;
  BOOL m_bGroupMode;
  BOOL m_bNumberLocked;
  WORD m_wLevel = 0;
};

}  // namespace rgm
