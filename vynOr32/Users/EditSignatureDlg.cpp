#include "vynor/Users/EditSignatureDlg.h"

#include "vynor/Users/UsersTexts.h"

IMPLEMENT_DYNAMIC(CEditSignatureDlg, CVynDlg)

CEditSignatureDlg::CEditSignatureDlg(CProjekt* pProjekt, const CString& text, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_USER_SIGNATURE, pParentWnd), m_Projekt(pProjekt), m_strText(text) {}

void CEditSignatureDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_USER_SIGNATURE_TEXT, m_strText);
}
