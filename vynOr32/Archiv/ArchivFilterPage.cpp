/*
 * Lets the user edit an archive filter on a dialog page: value limits, mask, status bits and
 * channels. OnInitDialog copies the filter into the page's members, lets the base class show them
 * and then fills the two lists. The click handlers bring the members up to date and enable
 * controls to match. OnOK writes the chosen channels and status masks straight into the filter and
 * works out whether each counts as a criterion. TakeInto copies the remaining settings and those
 * two results, so it has to run after OnOK.
 */
#include "vynor/Archiv/ArchivFilterPage.h"

#include <cfloat>

#include "platform/ui.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr int kStatusBits = 28;
// Includes the terminator, so a status text shows at most nine characters.
constexpr int kBitTextLength = 10;
constexpr int kNameWidth = 208;
constexpr int kIdentWidth = 204;
constexpr DWORD kKbdNumber = 0x2001;
constexpr DWORD kKbdText = 0x2000;

// The bits that carry no selectable status.
bool IsOffered(int nBit) { return nBit != 21 && nBit != 22 && nBit != 26; }

// The largest double stands for "no minimum" and is shown as 0.
double Shown(double dValue) { return dValue == DBL_MAX ? 0.0 : dValue; }

CString LoadText(UINT nId) {
  CString strText;
  strText.LoadString(nId);
  return strText;
}

}  // namespace

BEGIN_MESSAGE_MAP(CArchivFilterPage, CvynOrPage)
  ON_BN_CLICKED(IDC_ARCHIV_FILTER_VALUE, OnValue)
  ON_BN_CLICKED(IDC_ARCHIV_FILTER_DELETE, OnSelectionOrAll)
  ON_BN_CLICKED(IDC_ARCHIV_FILTER_ALL, OnSelectionOrAll)
END_MESSAGE_MAP()

CArchivFilterPage::CArchivFilterPage(CProjekt* pProjekt, QV_CArchEditFilter* pFilter)
    : CvynOrPage(IDD_ARCHIV_FILTER_PAGE, pProjekt, UINT{0}),
      m_pProjekt(pProjekt),
      m_pFilter(pFilter),
      m_editMin(pProjekt, kKbdNumber),
      m_editMax(pProjekt, kKbdNumber),
      m_editMask(pProjekt, kKbdText) {}

void CArchivFilterPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  // The controls are attached before values are exchanged; the list functions called from
  // OnInitDialog rely on that.
  DDX_Control(pDX, IDC_ARCHIV_FILTER_STATES, m_states);
  DDX_Control(pDX, IDC_ARCHIV_FILTER_CHANNELS, m_channels);
  DDX_Control(pDX, IDC_ARCHIV_FILTER_MIN, m_editMin);
  DDX_Control(pDX, IDC_ARCHIV_FILTER_MAX, m_editMax);
  DDX_Control(pDX, IDC_ARCHIV_FILTER_MASK, m_editMask);
  DDX_Check(pDX, IDC_ARCHIV_FILTER_VALUE, m_bValue);
  DDX_Text(pDX, IDC_ARCHIV_FILTER_MIN, m_dMin);
  DDX_Text(pDX, IDC_ARCHIV_FILTER_MAX, m_dMax);
  DDX_Text(pDX, IDC_ARCHIV_FILTER_MASK, m_strMask);
  DDX_Check(pDX, IDC_ARCHIV_FILTER_DELETE, m_bDeleteSelection);
  DDX_Check(pDX, IDC_ARCHIV_FILTER_ALL, m_bAllEntries);
  DDX_Check(pDX, IDC_ARCHIV_FILTER_RT, m_bFilterRT);
}

BOOL CArchivFilterPage::OnInitDialog() {
  // The members must be set before the base OnInitDialog, which transfers them to the controls.
  if (m_pFilter != nullptr) {
    m_bValue = m_pFilter->m_nValue != 0;
    m_bAllEntries = m_pFilter->m_nAllEntries != 0;
    m_dMax = m_pFilter->m_dIMaxValue;
    m_dMin = Shown(m_pFilter->m_dIMinValue);
    m_bFilterRT = m_pFilter->m_nIsFilterRT != 0;
    m_strMask = m_pFilter->m_strStrMask;
    // The filter holds two pairs of limits. The pair used with the value criterion replaces the
    // other one when that criterion is on; TakeInto makes the same choice when storing.
    if (m_bValue) {
      m_dMin = Shown(m_pFilter->m_dMinValue);
      m_dMax = m_pFilter->m_dMaxValue;
    }
  }
  CvynOrPage::OnInitDialog();
  FillStates();
  // The check box style has to be in place before FillChannels sets any ticks.
  m_channels.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  m_channels.InsertColumn(0, LoadText(IDS_ARCHIV_COLUMN_NAME), LVCFMT_LEFT, kNameWidth);
  m_channels.InsertColumn(1, LoadText(IDS_ARCHIV_COLUMN_IDENT), LVCFMT_LEFT, kIdentWidth);
  FillChannels();
  EnableControls();
  return TRUE;
}

void CArchivFilterPage::FillStates() {
  for (int nBit = 0; nBit < kStatusBits; ++nBit) {
    if (!IsOffered(nBit) || m_pProjekt == nullptr) continue;
    TCHAR szText[kBitTextLength] = {};
    m_pProjekt->GetStatusBitText(szText, kBitTextLength - 1, nBit, FALSE);
    // A status bit without a text in the project is not offered.
    if (szText[0] == 0) continue;
    const int nItem = m_states.AddString(szText);
    const DWORD dwMask = 1u << nBit;
    // The mask travels with the entry because its position in the list doesn't give the bit number
    // once bits are skipped. Bit 5 is stored as 0x20, and OnOK reads it back from here.
    m_states.SetItemData(nItem, dwMask);
    for (int i = 0; m_pFilter != nullptr && i < m_pFilter->m_nSelStatCount && i < QV_CArchEditFilter::kStatusMasks; ++i)
      if (m_pFilter->m_SelStates[i] == dwMask) m_states.SetSel(nItem, TRUE);
  }
}

void CArchivFilterPage::FillChannels() {
  // The list stays empty for a project that is not a CProjektRT, and also when the filter's
  // archive is not found or has no variables.
  auto* pProjektRT = dynamic_cast<CProjektRT*>(m_pProjekt);
  const CArchivVerw* pVerw = pProjektRT != nullptr ? pProjektRT->GetArchivVerw() : nullptr;
  QV_CArchiv* pArchiv = nullptr;
  if (m_pFilter == nullptr || pVerw == nullptr || !pVerw->LookupUnderLock(m_pFilter->m_strTitel, pArchiv) ||
      pArchiv->IsEmpty())
    return;
  POSITION pos = pArchiv->GetHeadPosition();
  // An event archive's first variable is its trigger.
  if ((pArchiv->m_nCyclic & 0x03) == 0x03) pArchiv->GetNext(pos);
  const CStringList* pSelected = m_pFilter->FindSelVars();
  while (pos != nullptr) {
    auto* pVariable = static_cast<QV_CVarArv*>(pArchiv->GetNext(pos));
    CString strName;
    pVariable->m_Variable.GetText(strName);
    // The suffix tells apart entries of one variable with different calculations. The filter
    // stores this complete text, so a change to its form would stop saved selections from
    // matching.
    strName += CKnlDat::GetCalcSuffix(pVariable->m_nCalculation);
    const int nItem = m_channels.InsertItem(m_channels.GetItemCount(), strName);
    if (const CVariableRT* pRunning = pVariable->GetVariable()) m_channels.SetItemText(nItem, 1, pRunning->GetTagname());
    if (pSelected != nullptr && pSelected->Find(strName) != nullptr) m_channels.SetCheck(nItem, TRUE);
  }
}

// Works from the members, not the controls, so callers run UpdateData(TRUE) first. "All entries"
// also locks the delete option, and either of the two locks the individual criteria.
void CArchivFilterPage::EnableControls() {
  const auto enable = [this](int nId, BOOL bEnable) {
    if (CWnd* pControl = GetDlgItem(nId)) pControl->EnableWindow(bEnable);
  };
  const BOOL bChoose = !m_bAllEntries && !m_bDeleteSelection;
  enable(IDC_ARCHIV_FILTER_DELETE, !m_bAllEntries);
  enable(IDC_ARCHIV_FILTER_CHANNELS, bChoose);
  enable(IDC_ARCHIV_FILTER_STATES, bChoose);
  enable(IDC_ARCHIV_FILTER_VALUE, bChoose);
  for (int nId : {IDC_ARCHIV_FILTER_MIN, IDC_ARCHIV_FILTER_MAX, IDC_ARCHIV_FILTER_MASK}) enable(nId, bChoose && m_bValue);
}

void CArchivFilterPage::OnValue() {
  UpdateData(TRUE);
  EnableControls();
}

void CArchivFilterPage::OnSelectionOrAll() {
  // Fetching the controls first keeps the user's other input; only then is the value criterion
  // cleared and everything written back.
  UpdateData(TRUE);
  m_bValue = 0;
  UpdateData(FALSE);
  EnableControls();
}

void CArchivFilterPage::OnOK() {
  // Both members are current here although the base OnOK has not run yet, because a click on
  // either box goes through OnSelectionOrAll.
  const BOOL bChoose = !m_bAllEntries && !m_bDeleteSelection;
  if (m_pFilter != nullptr) {
    CStringList& names = m_pFilter->GetSelVars();
    names.RemoveAll();
    for (int nItem = 0; nItem < m_channels.GetItemCount(); ++nItem)
      if (m_channels.GetCheck(nItem)) names.AddTail(m_channels.GetItemText(nItem, 0));
    // The names are stored in any case; with "all" or "delete" set they just don't count as a
    // criterion.
    m_bVarCriterion = !names.IsEmpty() && bChoose;
    WORD nCount = 0;
    // Stops once the filter's mask array is full, so further selected entries are left out.
    for (int nItem = 0; nItem < m_states.GetCount() && nCount < QV_CArchEditFilter::kStatusMasks; ++nItem)
      if (m_states.GetSel(nItem) > 0) m_pFilter->m_SelStates[nCount++] = static_cast<DWORD>(m_states.GetItemData(nItem));
    m_pFilter->m_nSelStatCount = nCount;
    m_bStatusCriterion = nCount != 0 && bChoose;
  }
  CvynOrPage::OnOK();
}

void CArchivFilterPage::TakeInto(QV_CArchEditFilter& filter) const {
  filter.m_nValue = static_cast<WORD>(m_bValue != 0);
  // Only the pair in use is overwritten; the other keeps its earlier values.
  if (m_bValue) {
    filter.m_dMinValue = m_dMin;
    filter.m_dMaxValue = m_dMax;
  } else {
    filter.m_dIMinValue = m_dMin;
    filter.m_dIMaxValue = m_dMax;
  }
  filter.m_strStrMask = m_strMask;
  filter.m_nAllEntries = static_cast<WORD>(m_bAllEntries != 0);
  filter.m_nIsFilterRT = static_cast<WORD>(m_bFilterRT != 0);
  filter.m_nVar = static_cast<WORD>(m_bVarCriterion);
  filter.m_nStatus = static_cast<WORD>(m_bStatusCriterion);
}
