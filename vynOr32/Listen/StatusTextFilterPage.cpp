#include "vynor/Listen/StatusTextFilterPage.h"

#include "platform/ui.h"
#include "vynor/Listen/Bit64.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Projekt/Projekt.h"

namespace {

// A project's status bit names are at most this long.
constexpr int kBitTextLength = 100;
enum ButtonState { kIgnored = 0, kClear = 1, kSet = 2 };

}  // namespace

// ---- CStatusFilterPage ----

CStatusFilterPage::CStatusFilterPage(CProjekt* pProjekt, CStatusFilter* pFilter)
    : CvynOrPage(IDD_STATUS_FILTER_PAGE, pProjekt, UINT{0}), m_pProjekt(pProjekt), m_pFilter(pFilter) {}

C5StateButt* CStatusFilterPage::GetBitButton(int nBit) {
  return nBit >= 0 && nBit < kBits ? m_buttons[static_cast<std::size_t>(nBit)].get() : nullptr;
}

BOOL CStatusFilterPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  const ULONGLONG ullStatus = m_pFilter != nullptr ? m_pFilter->m_ullStatus : 0;
  const ULONGLONG ullMask = m_pFilter != nullptr ? m_pFilter->m_ullStatusMask : 0;
  for (int nBit = 0; nBit < kBits; ++nBit) {
    if (::GetDlgItem(m_hWnd, IDC_STATUS_BIT_FIRST + nBit) == nullptr) continue;
    auto pButton = std::make_unique<C5StateButt>();
    if (!pButton->SubclassDlgItem(IDC_STATUS_BIT_FIRST + nBit, this)) continue;
    if (m_pProjekt != nullptr) {
      TCHAR szText[kBitTextLength] = {};
      m_pProjekt->GetStatusBitText(szText, kBitTextLength - 1, nBit, FALSE);
      pButton->SetWindowText(szText);
    }
    const int nState = !TestBit64(ullMask, nBit) ? kIgnored : TestBit64(ullStatus, nBit) ? kSet : kClear;
    pButton->SetRange(kIgnored, kSet, nState);
    m_buttons[static_cast<std::size_t>(nBit)] = std::move(pButton);
  }
  return TRUE;
}

void CStatusFilterPage::OnOK() {
  if (m_pFilter != nullptr) {
    m_pFilter->m_ullStatus = 0;
    m_pFilter->m_ullStatusMask = 0;
    for (int nBit = 0; nBit < kBits; ++nBit) {
      const C5StateButt* pButton = m_buttons[static_cast<std::size_t>(nBit)].get();
      if (pButton == nullptr || pButton->GetCheck() == kIgnored) continue;
      SetBit64(m_pFilter->m_ullStatusMask, nBit);
      if (pButton->GetCheck() == kSet) SetBit64(m_pFilter->m_ullStatus, nBit);
    }
  }
  CvynOrPage::OnOK();
}

// ---- CTextFilterPage ----

BEGIN_MESSAGE_MAP(CTextFilterPage, CvynOrPage)
  ON_BN_CLICKED(IDC_TEXT_FILTER_OFF, OnActiveChoice)
  ON_BN_CLICKED(IDC_TEXT_FILTER_ON, OnActiveChoice)
  ON_BN_CLICKED(IDC_TEXT_FILTER_ANY, OnCondition)
  ON_BN_CLICKED(IDC_TEXT_FILTER_ALL, OnCondition)
  ON_BN_CLICKED(IDC_TEXT_FILTER_WHOLE, OnCondition)
END_MESSAGE_MAP()

CTextFilterPage::CTextFilterPage(CProjekt* pProjekt, CTextFilter* pFilter)
    : CvynOrPage(IDD_TEXT_FILTER_PAGE, pProjekt, UINT{0}), m_pFilter(pFilter), m_expressionEdit(pProjekt, 0) {
  if (pFilter == nullptr) return;
  m_strExpression = pFilter->m_strExpression;
  m_nMatchCase = pFilter->m_byIsMatchCase != 0;
  m_nSubFind = pFilter->m_byIsSubFind != 0;
  m_nActive = pFilter->m_byIsFilterActive != 0;
  m_nCondition = static_cast<int>(pFilter->m_dwCondition);
}

void CTextFilterPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEXT_FILTER_EXPRESSION, m_expressionEdit);
  DDX_Text(pDX, IDC_TEXT_FILTER_EXPRESSION, m_strExpression);
  DDX_Check(pDX, IDC_TEXT_FILTER_CASE, m_nMatchCase);
  DDX_Check(pDX, IDC_TEXT_FILTER_PART, m_nSubFind);
  DDX_Radio(pDX, IDC_TEXT_FILTER_OFF, m_nActive);
  DDX_Radio(pDX, IDC_TEXT_FILTER_ANY, m_nCondition);
}

BOOL CTextFilterPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  RefreshEnabling();
  return TRUE;
}

BOOL CTextFilterPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL bResult = CvynOrPage::OnCommand(wParam, lParam);
  RefreshEnabling();
  return bResult;
}

void CTextFilterPage::OnActiveChoice() {
  UpdateData(TRUE);
  RefreshEnabling();
}

void CTextFilterPage::OnCondition() {
  UpdateData(TRUE);
  RefreshPartWord();
}

void CTextFilterPage::RefreshEnabling() {
  const int nActive = IsDlgButtonChecked(IDC_TEXT_FILTER_ON) ? 1 : 0;
  for (int nId : {IDC_TEXT_FILTER_EXPRESSION, IDC_TEXT_FILTER_CASE, IDC_TEXT_FILTER_PART, IDC_TEXT_FILTER_ANY,
                  IDC_TEXT_FILTER_ALL, IDC_TEXT_FILTER_WHOLE, IDC_TEXT_FILTER_MORE}) {
    if (HWND hControl = ::GetDlgItem(m_hWnd, nId)) ::EnableWindow(hControl, nActive == 1);
  }
  for (int nId : {IDC_TEXT_FILTER_OFF, IDC_TEXT_FILTER_ON})
    if (HWND hControl = ::GetDlgItem(m_hWnd, nId)) ::EnableWindow(hControl, TRUE);
  RefreshPartWord();
}

void CTextFilterPage::RefreshPartWord() {
  const bool bWhole = IsDlgButtonChecked(IDC_TEXT_FILTER_WHOLE) != 0;
  if (bWhole) {
    m_nSubFind = 0;
    CheckDlgButton(IDC_TEXT_FILTER_PART, BST_UNCHECKED);
  }
  const bool bActive = IsDlgButtonChecked(IDC_TEXT_FILTER_ON) != 0;
  if (HWND hPart = ::GetDlgItem(m_hWnd, IDC_TEXT_FILTER_PART)) ::EnableWindow(hPart, bActive && !bWhole);
}

void CTextFilterPage::OnOK() {
  if (m_pFilter != nullptr) {
    m_pFilter->m_strExpression = m_strExpression;
    m_pFilter->m_byIsMatchCase = m_nMatchCase != 0 ? 1 : 0;
    m_pFilter->m_byIsSubFind = m_nSubFind != 0 ? 1 : 0;
    m_pFilter->m_byIsFilterActive = m_nActive != 0 ? 1 : 0;
    m_pFilter->m_dwCondition = static_cast<DWORD>(m_nCondition);
  }
  CvynOrPage::OnOK();
}
