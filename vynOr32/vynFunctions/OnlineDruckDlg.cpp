/*
 * Lets the user choose on, off or toggle, translating between the action byte and the radio button
 * index; an unknown action counts as toggle.
 */
#include "vynor/vynFunctions/OnlineDruckDlg.h"

namespace {

constexpr BYTE kOn = 1;
constexpr BYTE kOff = 2;
constexpr BYTE kToggle = 0;

}  // namespace

COnlineDruckDlg::COnlineDruckDlg(CProjekt* pProjekt, BYTE byAction, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_ONLINE_PRINT_CHOICE, pParentWnd), m_nChoice(byAction == kOn ? 0 : byAction == kOff ? 1 : 2) {}

BYTE COnlineDruckDlg::GetAction() const { return m_nChoice == 0 ? kOn : m_nChoice == 1 ? kOff : kToggle; }

void COnlineDruckDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_ONLINE_PRINT_ON, m_nChoice);
}

BOOL COnlineDruckDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  // Relies on consecutive radio button ids. FALSE keeps the focus set here.
  if (CWnd* pChoice = GetDlgItem(IDC_ONLINE_PRINT_ON + m_nChoice)) GotoDlgCtrl(pChoice);
  return FALSE;
}
