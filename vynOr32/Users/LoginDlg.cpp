#include "vynor/Users/LoginDlg.h"

#include <cstring>

#include "vynor/App/ProfileValues.h"
#include "vynor/App/WindowPlacement.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"

IMPLEMENT_DYNAMIC(CLoginDlg, CVynDlg)

BEGIN_MESSAGE_MAP(CLoginDlg, CVynDlg)
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kKbdStyle = KBD_STYLE_DIALOG_KBD_FIRST;
constexpr WORD kSysVarLoginRefused = 59;

DWORD Bits(float f) {
  DWORD dw = 0;
  std::memcpy(&dw, &f, sizeof dw);
  return dw;
}

float Float(DWORD dw) {
  float f = 0;
  std::memcpy(&f, &dw, sizeof f);
  return f;
}

}  // namespace

CLoginPlacement ReadLoginPlacement(LPCTSTR pszIniFile) {
  CLoginPlacement placement;
  DWORD cells[4] = {Bits(placement.fLeft), Bits(placement.fRight), Bits(placement.fTop), Bits(placement.fBottom)};
  GetProfileValueList(u"Befehlsgabe", u"Position", pszIniFile, u"ffff", cells);
  placement.fLeft = Float(cells[0]);
  placement.fRight = Float(cells[1]);
  placement.fTop = Float(cells[2]);
  placement.fBottom = Float(cells[3]);
  return placement;
}

CLoginDlg::CLoginDlg(CProjekt* pProjekt, CUserListe& liste, BOOL bTemporary, CWnd* pParentWnd, BOOL bSignMode)
    : CVynDlg(pProjekt, IDD_USER_LOGIN, pParentWnd),
      m_Projekt(pProjekt),
      m_editIdentification(pProjekt, kKbdStyle),
      m_editPassword(pProjekt, kKbdStyle),
      m_bSignMode(bSignMode),
      m_liste(liste),
      m_bTemporary(bTemporary) {
  if (m_bSignMode) m_strIdentification = liste.GetActiveUserIdentification();
}

BOOL CLoginDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  SetWindowText(LoadTranslatedString(m_bSignMode ? IDS_USER_LOGIN_SIGN : IDS_USER_LOGIN_DIALOG));
  if (m_bSignMode) {
    GetDlgItem(IDC_USER_LOGIN_ID_LABEL)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_USER_LOGIN_ID)->ShowWindow(SW_HIDE);
  }
  m_editIdentification.SubclassDlgItem(IDC_USER_LOGIN_ID, this);
  m_editPassword.SubclassDlgItem(IDC_USER_LOGIN_PASSWORD, this);
  if (m_bSignMode) SetDlgItemText(IDC_USER_LOGIN_ID, m_strIdentification);
  SetDlgItemText(IDC_USER_LOGIN_ACTIVE, m_liste.GetActiveUserName());
  const CLoginPlacement placement = ReadLoginPlacement(u"VYNOR6.INI");
  PlaceWindowByFractions(m_hWnd, placement.fLeft, placement.fRight, placement.fTop, placement.fBottom);
  return TRUE;
}

void CLoginDlg::OnOK() {
  CString password;
  GetDlgItemText(IDC_USER_LOGIN_ID, m_strIdentification);
  GetDlgItemText(IDC_USER_LOGIN_PASSWORD, password);
  switch (m_liste.Login(m_strIdentification, password, TRUE, m_bTemporary)) {
    case USER_LOGIN_OK:
      m_pUser = m_liste.FindUser(m_strIdentification, TRUE);
      EndDialog(IDOK);
      return;
    case USER_LOGIN_WRONG_PASSWORD:
      PulseLoginRefused();
      SetDlgItemText(IDC_USER_LOGIN_PASSWORD, u"");
      return;
    case USER_LOGIN_UNKNOWN:
      PulseLoginRefused();
      return;
    default:
      // The user list has told the operator why; the caller finds no user.
      EndDialog(IDOK);
      return;
  }
}

void CLoginDlg::PulseLoginRefused() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_Projekt.GetProjekt());
  if (pProjekt != nullptr && pProjekt->GetSysMath() != nullptr)
    pProjekt->GetSysMath()->SystemWischer(kSysVarLoginRefused, false);
}

LRESULT CLoginDlg::OnSysCommand(WPARAM wParam, LPARAM) {
  const LRESULT nFiltered = FilterSysCommand(m_hWnd, static_cast<UINT>(wParam));
  return nFiltered != 0 ? nFiltered : Default();
}
