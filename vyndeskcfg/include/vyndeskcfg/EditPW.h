// A password edit that warns when it is left empty. Two of them form a pair: with both
// empty, moving from one to the other warns once, when the focus leaves the pair.
#pragma once

#include <memory>

#include "platform/afx_ctl.h"

class CEditPW : public CEdit {
 public:
  CEditPW() = default;

  void SetPartner(CEditPW* pPartner) { m_pPartner = pPartner; }
  // The caption of the warning (text 139 when none is set).
  void SetWarningCaption(const CString& strCaption);
  BOOL IsDeferred() const { return m_bDeferred; }

 protected:
  void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  BOOL HoldsText() const { return GetWindowTextLength() > 0; }
  // Whether leaving for the window warns; sets or clears the deferral flags as it goes.
  BOOL ShouldWarn(HWND hNewWnd);

  CEditPW* m_pPartner = nullptr;
  std::unique_ptr<CString> m_pWarningCaption;
  BOOL m_bDeferred = FALSE;
};
