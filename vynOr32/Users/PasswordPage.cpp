#include "vynor/Users/PasswordPage.h"

#include "qvtools/QV_MessageBox.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"
#include "UserTextLoad.h"

BEGIN_MESSAGE_MAP(CPasswordPage, CvynOrPage)
  ON_EN_CHANGE(IDC_USER_PASSWORD_NEW, OnPasswordTyped)
  ON_EN_CHANGE(IDC_USER_PASSWORD_CONFIRM, OnPasswordTyped)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kKbdStyle = KBD_STYLE_DIALOG_KBD_FIRST;
constexpr int kMinLengthDefault = 6;

using users_detail::LoadText;

}  // namespace

int MinPasswordLength(CProjekt* pProjekt) {
  return pProjekt != nullptr ? pProjekt->GetProfileInt(u"PASSWORD", u"MINPWLENGTH", kMinLengthDefault, FALSE)
                             : kMinLengthDefault;
}

CPasswordPage::CPasswordPage(CProjekt* pProjekt, BYTE byMode, CUser* pUser)
    : CvynOrPage(IDD_USER_PASSWORD_PAGE, pProjekt, IDS_USER_CHANGE_PASSWORD),
      m_Projekt(pProjekt),
      m_editOld(pProjekt, kKbdStyle),
      m_editNew(pProjekt, kKbdStyle),
      m_editConfirm(pProjekt, kKbdStyle),
      m_byMode(byMode),
      m_pUser(pUser) {
  if (m_pUser != nullptr) m_strNew = m_strConfirm = m_pUser->GetPassword();
}

CUserListe* CPasswordPage::UserListe() const {
  if (m_pUser != nullptr && m_pUser->GetUserListe() != nullptr) return m_pUser->GetUserListe();
  return m_Projekt.GetProjekt() != nullptr ? m_Projekt.GetProjekt()->GetUserListe() : nullptr;
}

BOOL CPasswordPage::IsAdministratorForOther() const {
  const CUserListe* pListe = UserListe();
  const CUser* pActive = pListe != nullptr ? pListe->GetActiveUser() : nullptr;
  return pActive != nullptr && pActive->IsAdmin() && m_pUser != nullptr &&
         pActive->GetIdentification() != m_pUser->GetIdentification();
}

void CPasswordPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_USER_PASSWORD_OLD, m_strOld);
  DDV_MaxChars(pDX, m_strOld, USER_PASSWORD_MAX_CHARS);
  DDX_Text(pDX, IDC_USER_PASSWORD_NEW, m_strNew);
  DDV_MaxChars(pDX, m_strNew, USER_PASSWORD_MAX_CHARS);
  DDX_Text(pDX, IDC_USER_PASSWORD_CONFIRM, m_strConfirm);
  DDV_MaxChars(pDX, m_strConfirm, USER_PASSWORD_MAX_CHARS);
}

BOOL CPasswordPage::OnInitDialog() {
  m_editOld.SubclassDlgItem(IDC_USER_PASSWORD_OLD, this);
  m_editNew.SubclassDlgItem(IDC_USER_PASSWORD_NEW, this);
  m_editConfirm.SubclassDlgItem(IDC_USER_PASSWORD_CONFIRM, this);
  // An administrator sets another user's password without knowing it.
  if (m_pUser == nullptr || IsAdministratorForOther()) {
    GetDlgItem(IDC_USER_PASSWORD_OLD)->EnableWindow(FALSE);
    GetDlgItem(IDC_USER_PASSWORD_OLD_LABEL)->EnableWindow(FALSE);
    m_byNoOldPassword = 1;
  }
  const BOOL bResult = CvynOrPage::OnInitDialog();
  // Filling the fields is no typing.
  m_byTyped = 0;
  return bResult;
}

BOOL CPasswordPage::Refuse(const CString& text) {
  QV_MessageBox(m_Projekt.GetProjekt(), text, MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CPasswordPage::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  if (m_pUser != nullptr && m_byNoOldPassword == 0) {
    const CString current = m_pUser->GetPassword();
    if (m_strOld != current) return Refuse(LoadText(IDS_USER_OLD_PASSWORD_WRONG));
    if (m_byMode == kChangePassword && m_strNew == current && !IsAdministratorForOther())
      return Refuse(LoadText(IDS_USER_PASSWORD_UNCHANGED));
  }
  const int nMinLength = MinPasswordLength(m_Projekt.GetProjekt());
  if (m_strNew.GetLength() < nMinLength) {
    CString text;
    text.Format(LoadText(IDS_USER_PASSWORD_TOO_SHORT), nMinLength);
    return Refuse(text);
  }
  if (m_strConfirm != m_strNew) return Refuse(LoadText(IDS_USER_PASSWORDS_DIFFER));
  return CvynOrPage::OnKillActive();
}

BOOL CPasswordPage::OnApply() {
  CUserListe* pListe = UserListe();
  if (m_pUser != nullptr && pListe != nullptr) {
    const CString before = m_strOld.IsEmpty() ? m_pUser->GetPassword() : m_strOld;
    if (m_strNew != before && !pListe->ValidatePassword(m_pUser->GetIdentification(), m_strNew)) {
      QV_MessageBox(m_Projekt.GetProjekt(), LoadText(IDS_USER_PASSWORD_VALIDATION), MB_ICONEXCLAMATION);
      if (auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent())) pSheet->SetActivePage(this);
      return FALSE;
    }
  }
  return CvynOrPage::OnApply();
}
