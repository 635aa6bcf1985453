#include "vynor/Listen/TreiberCommandPage.h"

#include "platform/ui.h"
#include "qvtools/QV_NumberParse.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/vynFunctions/FktVar.h"

namespace {

constexpr UINT IDS_DRIVER_COMMAND_FIRST = 2943;
constexpr int kCommands = 10;
constexpr DWORD kDriverSpecificCode = 5;
constexpr DWORD kModemCode = 9;
constexpr int kMaxText = 500;
constexpr int kMaxAddress = 134217727;
constexpr int kHelpButton = 9;
constexpr int kNameWidth = 12;

}  // namespace

BEGIN_MESSAGE_MAP(CTreiberCommandPage, CvynOrPage)
ON_CBN_SELCHANGE(IDC_TREIBER_COMMAND_DRIVER, OnDriverChanged)
ON_CBN_SELCHANGE(IDC_TREIBER_COMMAND_COMMAND, OnCommandChanged)
END_MESSAGE_MAP()

CTreiberCommandPage::CTreiberCommandPage(CProjekt* pProjekt, CTreiberCommand* pSource)
    : CvynOrPage(IDD_TREIBER_COMMAND_PAGE, pProjekt, static_cast<LPCTSTR>(nullptr)),
      m_projekt(pProjekt),
      m_pSource(pSource) {
  if (pSource != nullptr) m_copy.Assign(pSource);
  m_nCommand = m_copy.GetCommand();
  const CString& text = m_copy.GetUsrCommand();
  if (IsModemCommand()) {
    TCHAR* pEnd = nullptr;
    m_nHardwareAddress = static_cast<int>(QV_strtod(text, &pEnd));
    const int nBlank = text.Find(u' ');
    if (nBlank >= 0) m_strPhone = text.Mid(nBlank + 1);
    if (text.IsEmpty()) m_nHardwareAddress = -1;
  } else {
    m_strDriverText = text;
  }
  m_nShowRT = m_copy.IsFilterRT();
}

BOOL CTreiberCommandPage::IsModemCommand() const {
  return CFktVarTreiberCommand::DriverCommandCode(static_cast<WORD>(m_nCommand)) == kModemCode;
}

CString CTreiberCommandPage::DriverLine(const CString& name, const CString& description) {
  CString line = name;
  if (name.GetLength() < kNameWidth) line += CString(u'.', kNameWidth);
  return line + u"...." + description;
}

BOOL CTreiberCommandPage::IsValidPhoneNumber(const CString& number) {
  static const CString kAllowed = u"1234567890ABCDEF*#!PpTt'Ww@$";
  if (number.IsEmpty()) return FALSE;
  for (int i = 0; i < number.GetLength(); ++i)
    if (kAllowed.Find(number[i]) < 0) return FALSE;
  return TRUE;
}

void CTreiberCommandPage::ShowFields() {
  const DWORD dwCode = CFktVarTreiberCommand::DriverCommandCode(static_cast<WORD>(m_nCommand));
  const auto show = [&](int nId, bool bShown) { ::ShowWindow(::GetDlgItem(m_hWnd, nId), bShown ? SW_SHOW : SW_HIDE); };
  for (int nId : {IDC_TREIBER_COMMAND_TEXT_LABEL, IDC_TREIBER_COMMAND_TEXT}) show(nId, dwCode == kDriverSpecificCode);
  for (int nId : {IDC_TREIBER_COMMAND_PHONE, IDC_TREIBER_COMMAND_PHONE_LABEL, IDC_TREIBER_COMMAND_ADDRESS_LABEL,
                  IDC_TREIBER_COMMAND_ADDRESS})
    show(nId, dwCode == kModemCode);
}

void CTreiberCommandPage::EnableCommands() {
  const HWND hDrivers = ::GetDlgItem(m_hWnd, IDC_TREIBER_COMMAND_DRIVER);
  CVarVerw* pVerw = m_projekt.GetProjekt() != nullptr ? m_projekt.GetProjekt()->GetVarVerw() : nullptr;
  const DWORD dwId = static_cast<DWORD>(::SendMessage(hDrivers, CB_GETITEMDATA, static_cast<WPARAM>(m_nDriver), 0));
  const CTrb* pDriver = pVerw != nullptr ? pVerw->GetTrb(dwId) : nullptr;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TREIBER_COMMAND_COMMAND),
                 pDriver != nullptr && pDriver->GetLinkedObject() != nullptr);
}

BOOL CTreiberCommandPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_TREIBER_COMMAND_SHOW_RT), SW_HIDE);
  const HWND hDrivers = ::GetDlgItem(m_hWnd, IDC_TREIBER_COMMAND_DRIVER);
  m_nDriver = 0;
  if (CVarVerw* pVerw = m_projekt.GetProjekt() != nullptr ? m_projekt.GetProjekt()->GetVarVerw() : nullptr) {
    for (int i = 0; i < pVerw->GetTrbCount(); ++i) {
      const CTrb* pDriver = pVerw->GetTrbAt(i);
      if (pDriver == nullptr) continue;
      const int nLine = static_cast<int>(::SendMessage(
          hDrivers, CB_ADDSTRING, 0,
          reinterpret_cast<LPARAM>(DriverLine(pDriver->GetName(), pDriver->GetDescription()).GetString())));
      ::SendMessage(hDrivers, CB_SETITEMDATA, static_cast<WPARAM>(nLine), pDriver->GetDriverId());
      if (pDriver->GetDriverId() == m_copy.GetDrvIndex()) m_nDriver = nLine;
    }
  }
  const HWND hCommands = ::GetDlgItem(m_hWnd, IDC_TREIBER_COMMAND_COMMAND);
  for (int i = 0; i < kCommands; ++i) {
    CString text;
    text.LoadString(IDS_DRIVER_COMMAND_FIRST + static_cast<UINT>(i));
    ::SendMessage(hCommands, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
  ShowFields();
  if (const HWND hHelp = ::GetDlgItem(m_hWnd, kHelpButton)) ::ShowWindow(hHelp, SW_HIDE);
  EnableCommands();
  UpdateData(FALSE);
  return TRUE;
}

void CTreiberCommandPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TREIBER_COMMAND_TEXT, m_strDriverText);
  if (CFktVarTreiberCommand::DriverCommandCode(static_cast<WORD>(m_nCommand)) == kDriverSpecificCode)
    DDV_MaxChars(pDX, m_strDriverText, kMaxText);
  DDX_CBIndex(pDX, IDC_TREIBER_COMMAND_COMMAND, m_nCommand);
  DDX_CBIndex(pDX, IDC_TREIBER_COMMAND_DRIVER, m_nDriver);
  DDX_Check(pDX, IDC_TREIBER_COMMAND_SHOW_RT, m_nShowRT);
  DDX_Text(pDX, IDC_TREIBER_COMMAND_ADDRESS, m_nHardwareAddress);
  DDV_MinMaxInt(pDX, m_nHardwareAddress, -1, kMaxAddress);
  if (!IsModemCommand()) return;
  DDX_Text(pDX, IDC_TREIBER_COMMAND_PHONE, m_strPhone);
  if (pDX->m_bSaveAndValidate && !IsValidPhoneNumber(m_strPhone)) {
    CString message;
    message.LoadString(IDS_TREIBER_COMMAND_PHONE_INVALID);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
  }
}

void CTreiberCommandPage::OnDriverChanged() {
  m_nDriver = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_TREIBER_COMMAND_DRIVER, CB_GETCURSEL, 0, 0));
  EnableCommands();
}

void CTreiberCommandPage::OnCommandChanged() {
  m_nCommand = static_cast<int>(::SendDlgItemMessage(m_hWnd, IDC_TREIBER_COMMAND_COMMAND, CB_GETCURSEL, 0, 0));
  ShowFields();
}

void CTreiberCommandPage::OnOK() {
  CString text = m_strDriverText;
  if (IsModemCommand()) text.Format(u"%i %s", m_nHardwareAddress, m_strPhone.GetString());
  m_copy.SetUsrCommand(text);
  m_copy.SetCommand(static_cast<WORD>(m_nCommand));
  m_copy.SetDrvIndex(static_cast<DWORD>(
      ::SendDlgItemMessage(m_hWnd, IDC_TREIBER_COMMAND_DRIVER, CB_GETITEMDATA, static_cast<WPARAM>(m_nDriver), 0)));
  m_copy.SetFilterRT(m_nShowRT);
  if (m_pSource != nullptr) m_pSource->Assign(&m_copy);
  CvynOrPage::OnOK();
}
