#include "vyndeskcfg/EditPW.h"

#include "platform/afx_dialog.h"
#include "vyndeskcfg/vyndeskcfgIds.h"

BEGIN_MESSAGE_MAP(CEditPW, CEdit)
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

void CEditPW::SetWarningCaption(const CString& strCaption) { m_pWarningCaption = std::make_unique<CString>(strCaption); }

BOOL CEditPW::ShouldWarn(HWND hNewWnd) {
  if (HoldsText()) return FALSE;
  if (m_pPartner == nullptr) return TRUE;
  if (m_pPartner->HoldsText() || m_bDeferred) return TRUE;
  if (hNewWnd == nullptr) return FALSE;
  if (hNewWnd == m_pPartner->m_hWnd) {
    m_pPartner->m_bDeferred = TRUE;
    return FALSE;
  }
  if (m_pPartner->m_bDeferred) {
    m_pPartner->m_bDeferred = FALSE;
    return FALSE;
  }
  return TRUE;
}

void CEditPW::OnKillFocus(CWnd* pNewWnd) {
  if (ShouldWarn(pNewWnd != nullptr ? pNewWnd->m_hWnd : nullptr)) {
    CString strCaption;
    if (m_pWarningCaption != nullptr)
      strCaption = *m_pWarningCaption;
    else
      strCaption.LoadString(IDS_TITLE);
    CString strText;
    strText.LoadString(IDS_NO_PASSWORD_WARNING);
    ::MessageBoxW(GetParent() != nullptr ? GetParent()->m_hWnd : nullptr, strText, strCaption, MB_OK | MB_ICONEXCLAMATION);
    m_bDeferred = FALSE;
  }
  CEdit::OnKillFocus(pNewWnd);
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
