/*
 * Changes status bits of the selected state list rows in one step. On opening, the rows are
 * condensed into two masks: one with the modifiable bits on which the rows agree, one with the
 * bits set in every row. Button clicks edit these masks, and OnOK applies them to the rows and
 * sends the changes to the variables as one list. Bits left mixed keep their individual value in
 * each row.
 */
#include "vynor/Energy/ZustStatusDlg.h"

#include "platform/afx_listctrl.h"
#include "platform/ui.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Energy/ZustPara.h"
#include "vynor/Energy/ZustandTexts.h"
#include "vynor/Energy/ZustandView.h"
#include "vynor/Listen/Bit64.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

constexpr int kBitTextLength = 100;
// kMixed stands for rows that differ in the bit; confirming with it leaves the bit alone.
enum ButtonState { kMixed = 0, kReset = 1, kSet = 2 };
// The status bit whose change also writes the value.
constexpr UINT kValueBit = 27;

// The data of the selected rows, in list order.
template <class FN>
void ForEachSelected(CListCtrl& list, FN fn) {
  // Starting at -1 makes GetNextItem begin before the first row. Rows without item data are
  // skipped.
  for (int nRow = list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = list.GetNextItem(nRow, LVNI_SELECTED))
    if (auto* pItem = reinterpret_cast<CZustItem*>(list.GetItemData(nRow))) fn(*pItem);
}

}  // namespace

CZustStatusDlg::CZustStatusDlg(CProjekt* pProjekt, CListCtrl& list, const CZustPara& para)
    : CVynDlg(pProjekt, IDD_ZUST_STATUS_DLG, nullptr), m_pProjekt(pProjekt), m_list(list), m_para(para) {}

CZustStatusDlg::~CZustStatusDlg() = default;

BOOL CZustStatusDlg::OnInitDialog() {
  m_ullButtons = 0;
  for (int nBit = 0; nBit < kBits; ++nBit) {
    const int nId = IDC_STATUS_BIT_FIRST + nBit;
    if (::GetDlgItem(m_hWnd, nId) == nullptr) continue;
    auto pButton = std::make_unique<C5StateButt>();
    if (!pButton->SubclassDlgItem(nId, this)) continue;
    TCHAR szText[kBitTextLength] = {};
    if (m_pProjekt != nullptr) m_pProjekt->GetStatusBitText(szText, kBitTextLength, nBit, FALSE);
    pButton->SetWindowText(szText);
    // Bits outside the modifiable mask are still shown, but disabled.
    pButton->EnableWindow(TestBit64(m_para.m_ullModifiable, static_cast<UINT>(nBit)));
    SetBit64(m_ullButtons, static_cast<UINT>(nBit));
    pButton->SetRange(kMixed, kSet, -1);
    m_buttons[static_cast<std::size_t>(nBit)] = std::move(pButton);
  }
  // Needs the buttons in m_buttons, so it follows the loop.
  ShowCommonStates();
  CVynDlg::OnInitDialog();
  return TRUE;
}

void CZustStatusDlg::ShowCommonStates() {
  // Starting from the modifiable mask keeps other bits out of the agreement, and with that out of
  // the write in OnOK.
  m_ullAgreement = m_para.m_ullModifiable;
  m_ullAnd = ~ULONGLONG{0};
  bool bFirst = true;
  ULONGLONG ullPrevious = 0;
  ForEachSelected(m_list, [&](const CZustItem& item) {
    m_ullAnd &= item.ullStatus;
    // Comparing neighbours is enough, since a bit that differs somewhere differs between some
    // adjacent pair. For rows 0110 and 0100 with four modifiable bits, the agreement is 1101 and
    // the AND is 0100: bit 1 is mixed, bit 2 set, bits 0 and 3 reset.
    if (!bFirst) m_ullAgreement &= ~(item.ullStatus ^ ullPrevious);
    ullPrevious = item.ullStatus;
    bFirst = false;
  });
  for (int nBit = 0; nBit < kBits; ++nBit)
    if (C5StateButt* pButton = GetBitButton(nBit)) pButton->SetCheck(StateOfBit(nBit));
}

// The agreement is tested first, because the AND also has a 0 where rows differ.
int CZustStatusDlg::StateOfBit(int nBit) const {
  const UINT n = static_cast<UINT>(nBit);
  if (!TestBit64(m_ullAgreement, n)) return kMixed;
  return TestBit64(m_ullAnd, n) ? kSet : kReset;
}

void CZustStatusDlg::OnBitButton(UINT nId) {
  const UINT nBit = nId - IDC_STATUS_BIT_FIRST;
  C5StateButt* pButton = nBit < kBits ? GetBitButton(static_cast<int>(nBit)) : nullptr;
  if (pButton == nullptr) return;
  if (!TestBit64(m_para.m_ullModifiable, nBit)) {
    // Puts back the state derived from the masks, undoing the button's own step.
    pButton->SetCheck(StateOfBit(static_cast<int>(nBit)));
    return;
  }
  switch (pButton->GetCheck()) {
    case kMixed:
      // Taking the bit out of the agreement is sufficient, as OnOK reads m_ullAnd only through
      // that mask.
      ClearBit64(m_ullAgreement, nBit);
      break;
    case kReset:
      ClearBit64(m_ullAnd, nBit);
      SetBit64(m_ullAgreement, nBit);
      break;
    default:
      SetBit64(m_ullAnd, nBit);
      SetBit64(m_ullAgreement, nBit);
      break;
  }
}

BOOL CZustStatusDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The button moves to its next state first (the command is reflected to it).
  const BOOL bResult = CVynDlg::OnCommand(wParam, lParam);
  const UINT nId = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED || nId < IDC_STATUS_BIT_FIRST || nId >= IDC_STATUS_BIT_FIRST + kBits) return bResult;
  OnBitButton(nId);
  return TRUE;
}

void CZustStatusDlg::OnOK() {
  CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  SL values;
  ForEachSelected(m_list, [&](CZustItem& item) {
    const ULONGLONG ullOld = item.ullStatus;
    // Keeps the row's own bits outside the agreement and takes the rest from the buttons. Old 0110
    // with agreement 1101 and wanted bits 0101 gives 0010 | 0101 = 0111.
    const ULONGLONG ullNew = (ullOld & ~m_ullAgreement) | (m_ullAgreement & m_ullAnd);
    if (ullNew == ullOld) return;
    // The row is updated before the variable is looked up, so it shows the new status even if no
    // variable is found.
    item.ullStatus = ullNew;
    const CVariableBase* pVariable = pVerw != nullptr ? pVerw->GetVariableById(item.dwVariableId) : nullptr;
    if (pVariable == nullptr) return;
    auto* pWrite = new WP(pVariable->GetDataType(), pVariable->GetId(), &pVariable->GetAddressInfo(),
                          pVariable->GetIdDriverTyp(), 0, WP_CMD_WITH_STATUS, 0.0, pVariable->GetUpdatePriority(), 1);
    pWrite->SetStatus(ullNew);
    // The mask names the bits being set, so the mixed ones are not part of the write.
    pWrite->SetStatusMaske(m_ullAgreement);
    // When this bit flips, the value is written too, as 1 or 0 following the bit's new state.
    if (TestBit64(ullNew, kValueBit) != TestBit64(ullOld, kValueBit)) {
      pWrite->GetSetCommand() |= WP_CMD_BIT27;
      pWrite->SetWert(TestBit64(ullNew, kValueBit), false, 0);
    }
    values.AddTail(pWrite);
  });
  // The writes are handed over together, and nothing is sent if no row changed.
  if (pVerw != nullptr && !values.IsEmpty()) pVerw->WriteValueList(values);
  CVynDlg::OnOK();
}
