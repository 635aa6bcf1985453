/*
 * Implements the property pages that edit one shared CZustPara: the filter criteria, the status
 * patterns to match or exclude, the output columns and the modifiable status bits. The filter and
 * output pages exchange most controls directly with that object through DDX, while the two bit
 * pages work on local masks and write them back in OnOK. Because the object is shared, a criterion
 * switched on the filter page decides whether a status page's buttons are enabled once that page
 * becomes active. Enabling code reads the object and not the controls, so UpdateData(TRUE) has to
 * run before it.
 */
#include "vynor/Energy/ZustPages.h"

#include <algorithm>

#include "platform/ui.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Energy/ZustPara.h"
#include "vynor/Energy/ZustandTexts.h"
#include "vynor/Listen/Bit64.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"

namespace {

// One button id per bit of a ULONGLONG, counted up from IDC_STATUS_BIT_FIRST; it bounds the loops
// that index m_buttons.
constexpr int kBits = 64;
constexpr int kBitTextLength = 100;
// Three states encoded in two masks: kIgnored has the mask bit off, kClear has the mask bit on and
// the pattern bit off, kSet has both on.
enum ButtonState { kIgnored = 0, kClear = 1, kSet = 2 };

// The criteria switches and what each enables.
struct Criterion {
  int nSwitch;
  // A pointer to member lets the same table row serve the data exchange and the enabling of
  // controls.
  LONG CZustPara::*pField;
  std::initializer_list<int> dependents;
};
// The two status criteria have no dependents here because their buttons sit on other pages, which
// test the criterion themselves in IsEnabled.
const Criterion kCriteria[] = {
    {IDC_ZUST_NAME_CRIT, &CZustPara::m_nNameCriterion, {IDC_ZUST_NAME}},
    {IDC_ZUST_IDENT_CRIT, &CZustPara::m_nIdentCriterion, {IDC_ZUST_IDENT}},
    {IDC_ZUST_LIMIT_CRIT, &CZustPara::m_nLimitTextCriterion, {IDC_ZUST_LIMIT}},
    {IDC_ZUST_VALUE_CRIT, &CZustPara::m_nValueCriterion, {IDC_ZUST_VALUE}},
    {IDC_ZUST_TIME_CRIT, &CZustPara::m_nTimeCriterion, {IDC_ZUST_DAYS, IDC_ZUST_HOURS, IDC_ZUST_MINUTES, IDC_ZUST_SECONDS}},
    {IDC_ZUST_CLASS_CRIT, &CZustPara::m_nAlarmClassCriterion, {IDC_ZUST_CLASSES}},
    {IDC_ZUST_GROUP_CRIT, &CZustPara::m_nAlarmGroupCriterion, {IDC_ZUST_GROUPS}},
    {IDC_ZUST_DRIVER_CRIT, &CZustPara::m_nDriverCriterion, {IDC_ZUST_DRIVER}},
    {IDC_ZUST_STATUS_CRIT, &CZustPara::m_nStatusCriterion, {}},
    {IDC_ZUST_EXCL_CRIT, &CZustPara::m_nExclStatusCriterion, {}},
};

// The output page's columns in the order of the shown switches.
struct OutputColumn {
  // The weight field and its label are enabled together with the switch; nName is the string shown
  // in the sequence text.
  int nSwitch, nWeight, nLabel;
  UINT nName;
};
// The row index doubles as the index into m_shown and m_weight, so the rows must keep the order of
// the ZUST_COL_ constants.
constexpr OutputColumn kOutputColumns[ZUST_COL_COUNT] = {
    {IDC_ZUST_SHOW_TTA, IDC_ZUST_WEIGHT_TTA, IDC_ZUST_WIDTH_TTA, IDS_ZUST_COLUMN_TTA},
    {IDC_ZUST_SHOW_IDENT, IDC_ZUST_WEIGHT_IDENT, IDC_ZUST_WIDTH_IDENT, IDS_ZUST_COLUMN_IDENT},
    {IDC_ZUST_SHOW_VALUE, IDC_ZUST_WEIGHT_VALUE, IDC_ZUST_WIDTH_VALUE, IDS_ZUST_COLUMN_VALUE},
    {IDC_ZUST_SHOW_UNIT, IDC_ZUST_WEIGHT_UNIT, IDC_ZUST_WIDTH_UNIT, IDS_ZUST_COLUMN_UNIT},
    {IDC_ZUST_SHOW_BITS, IDC_ZUST_WEIGHT_BITS, IDC_ZUST_WIDTH_BITS, IDS_ZUST_COLUMN_STATUS},
    {IDC_ZUST_SHOW_LIMIT, IDC_ZUST_WEIGHT_LIMIT, IDC_ZUST_WIDTH_LIMIT, IDS_ZUST_COLUMN_LIMIT_TEXT},
    {IDC_ZUST_SHOW_TIME, IDC_ZUST_WEIGHT_TIME, IDC_ZUST_WIDTH_TIME, IDS_ZUST_COLUMN_TIME},
};
// The order in which shown columns missing from the column order are appended.
constexpr int kAppendOrder[ZUST_COL_COUNT] = {ZUST_COL_TTA,   ZUST_COL_IDENT, ZUST_COL_LIMIT_TEXT, ZUST_COL_STATUS_BITS,
                                              ZUST_COL_VALUE, ZUST_COL_UNIT,  ZUST_COL_TIME};

// The buffer starts zeroed, so without a project the result is an empty text.
CString BitText(CProjekt* pProjekt, int nBit) {
  TCHAR szText[kBitTextLength] = {};
  if (pProjekt != nullptr) pProjekt->GetStatusBitText(szText, kBitTextLength, nBit, FALSE);
  return szText;
}

// Callers subtract IDC_STATUS_BIT_FIRST and index m_buttons with the result, so this check has to
// come first to keep the index within 0 to 63.
bool IsBitButton(UINT nId) { return nId >= IDC_STATUS_BIT_FIRST && nId < IDC_STATUS_BIT_FIRST + kBits; }

}  // namespace

// ---- the filter page ----

CZustFilterPage::CZustFilterPage(CProjekt* pProjekt, CZustPara* pPara)
    : CvynOrPage(IDD_ZUST_FILTER_PAGE, pProjekt, UINT{0}), m_pProjekt(pProjekt), m_pPara(pPara) {}

// Runs in both directions. Loading writes straight into the shared parameter object, so the other
// pages see the new values without waiting for OnOK.
void CZustFilterPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  CZustPara& p = *m_pPara;
  // DDX_Radio stores the zero-based position within the radio group. The criteria button heads the
  // group and gives 0, the value tested elsewhere for criteria mode.
  DDX_Radio(pDX, IDC_ZUST_MODE_CRITERIA, p.m_nExceptionalMode);
  for (const Criterion& c : kCriteria) DDX_Check(pDX, c.nSwitch, p.*c.pField);
  DDX_Text(pDX, IDC_ZUST_NAME, p.m_strNamePattern);
  DDX_Text(pDX, IDC_ZUST_IDENT, p.m_strIdentPattern);
  DDX_Text(pDX, IDC_ZUST_LIMIT, p.m_strLimitTextPattern);
  DDX_Text(pDX, IDC_ZUST_VALUE, p.m_dValue);
  // Days carry no upper limit, while hours, minutes and seconds are held to their clock ranges so
  // that an age has just one way of being split.
  DDX_Text(pDX, IDC_ZUST_DAYS, m_nDays);
  DDX_Text(pDX, IDC_ZUST_HOURS, m_nHours);
  DDV_MinMaxInt(pDX, m_nHours, 0, 23);
  DDX_Text(pDX, IDC_ZUST_MINUTES, m_nMinutes);
  DDV_MinMaxInt(pDX, m_nMinutes, 0, 59);
  DDX_Text(pDX, IDC_ZUST_SECONDS, m_nSeconds);
  DDV_MinMaxInt(pDX, m_nSeconds, 0, 59);
  DDX_Text(pDX, IDC_ZUST_REFERENCE, p.m_strReferenceFile);
  DDX_Check(pDX, IDC_ZUST_CASE, p.m_nCaseSensitive);
  DDX_Check(pDX, IDC_ZUST_AT_OPEN, p.m_nConfigureAtOpen);
}

// Row data carries the alarm number, so selections are stored by number and do not depend on names
// or language. The entry for "all" carries 0.
void CZustFilterPage::FillAlarmList(CListBox& list, UINT nAllText, BOOL bGroups) {
  list.ResetContent();
  CString all;
  all.LoadString(nAllText);
  list.SetItemData(list.AddString(m_pProjekt != nullptr ? m_pProjekt->Translate(all) : all), 0);
  // Alarm lists come from a running project. For another project type, or none, the list ends with
  // the single "all" entry.
  auto* pRunning = dynamic_cast<CProjektRT*>(m_pProjekt);
  if (pRunning == nullptr || pRunning->GetAlarm() == nullptr) return;
  const CGruppenListe* pListe = bGroups ? pRunning->GetAlarmGroups() : pRunning->GetAlarmClasses();
  if (pListe == nullptr) return;
  for (const auto& entry : pListe->GetEintraege())
    if (entry.pItem != nullptr) list.SetItemData(list.AddString(m_pProjekt->Translate(entry.pItem->m_strName)), entry.wNummer);
}

// The vector holds its own count first, then the numbers: {2, 5, 9} selects the rows numbered 5
// and 9. Numbers without a row are passed over, and an empty vector or a count of 0 selects row 0.
void CZustFilterPage::SelectNumbers(CListBox& list, const std::vector<WORD>& numbers) {
  // The stored count is capped by what is really there, so {3, 5} yields 1 and the loop stays
  // inside the vector.
  const std::size_t nCount = numbers.empty() ? 0 : std::min<std::size_t>(numbers[0], numbers.size() - 1);
  if (nCount == 0) {
    list.SetSel(0, TRUE);
    return;
  }
  for (std::size_t i = 1; i <= nCount; ++i)
    for (int nLine = 0; nLine < list.GetCount(); ++nLine)
      if (list.GetItemData(nLine) == numbers[i]) {
        list.SetSel(nLine, TRUE);
        break;
      }
}

// Writes the layout that SelectNumbers reads: the count, then the selected numbers in row order.
void CZustFilterPage::TakeNumbers(const CListBox& list, std::vector<WORD>& numbers) {
  std::vector<WORD> selected;
  int nSelected = 0;
  for (int nLine = 0; nLine < list.GetCount(); ++nLine) {
    if (list.GetSel(nLine) <= 0) continue;
    ++nSelected;
    selected.push_back(static_cast<WORD>(list.GetItemData(nLine)));
  }
  // Row 0 alone means no restriction and is stored as {0}, the same result as an empty selection.
  if (nSelected == 1 && list.GetSel(0) > 0) selected.clear();
  numbers.assign(1, static_cast<WORD>(selected.size()));
  numbers.insert(numbers.end(), selected.begin(), selected.end());
}

// Keeps the driver id as item data, since OnOK stores the id and not the position. If no driver
// matches the stored id, nothing gets selected here.
void CZustFilterPage::FillDrivers() {
  m_drivers.ResetContent();
  CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  if (pVerw == nullptr) return;
  for (int n = 0; n < pVerw->GetTrbCount(); ++n) {
    const CTrb* pDriver = pVerw->GetTrbAt(n);
    if (pDriver == nullptr) continue;
    const int nIndex = m_drivers.AddString(pDriver->GetName() + u" - " + pDriver->GetDescription());
    m_drivers.SetItemData(nIndex, pDriver->GetDriverId());
    if (pDriver->GetDriverId() == m_pPara->m_dwDriverId) m_drivers.SetCurSel(nIndex);
  }
}

// The lists must be subclassed and filled before their stored numbers can be selected.
BOOL CZustFilterPage::OnInitDialog() {
  m_classes.SubclassDlgItem(IDC_ZUST_CLASSES, this);
  m_groups.SubclassDlgItem(IDC_ZUST_GROUPS, this);
  m_drivers.SubclassDlgItem(IDC_ZUST_DRIVER, this);
  FillAlarmList(m_classes, IDS_FILTER_ALL_CLASSES, FALSE);
  FillAlarmList(m_groups, IDS_FILTER_ALL_GROUPS, TRUE);
  SelectNumbers(m_groups, m_pPara->m_alarmGroups);
  SelectNumbers(m_classes, m_pPara->m_alarmClasses);
  // Splits the age in seconds: 93784 gives 1 day, 7384 / 3600 = 2 hours, 184 / 60 = 3 minutes and
  // 4 seconds. This precedes the base call because MFC's OnInitDialog performs the exchange that
  // puts the members into the controls.
  const LONG nAge = m_pPara->m_nMaxAge;
  m_nDays = nAge / 86400;
  m_nHours = nAge % 86400 / 3600;
  m_nMinutes = nAge % 3600 / 60;
  m_nSeconds = nAge % 60;
  FillDrivers();
  return CvynOrPage::OnInitDialog();
}

// An id without a control on this page is silently skipped.
void CZustFilterPage::Enable(int nId, BOOL bOn) {
  if (HWND hControl = ::GetDlgItem(m_hWnd, nId)) ::EnableWindow(hControl, bOn);
}

// Derives the state from m_pPara, so after a click the controls must have been read back first.
void CZustFilterPage::ApplyEnabling() {
  const BOOL bCriteria = m_pPara->m_nExceptionalMode == 0;
  for (const Criterion& c : kCriteria) {
    // The driver switch is left out because it stays usable in both modes; it is enabled
    // separately below.
    if (c.nSwitch != IDC_ZUST_DRIVER_CRIT) Enable(c.nSwitch, bCriteria);
    // A dependent field needs both criteria mode and its own switch turned on.
    for (int nId : c.dependents) Enable(nId, bCriteria && m_pPara->*c.pField != 0);
  }
  Enable(IDC_ZUST_CASE, bCriteria);
  Enable(IDC_ZUST_REFERENCE, !bCriteria);
  Enable(IDC_ZUST_REFERENCE_LABEL, !bCriteria);
  Enable(IDC_ZUST_AT_OPEN, TRUE);
  Enable(IDC_ZUST_DRIVER_CRIT, TRUE);
}

BOOL CZustFilterPage::OnSetActive() {
  ApplyEnabling();
  return CvynOrPage::OnSetActive();
}

// Keeps row 0 ("all") and the individual rows mutually exclusive. The caret tells which row the
// user has just acted on.
void CZustFilterPage::OnListChanged(CListBox& list) {
  const int nFocus = list.GetCaretIndex();
  // Acting on an individual row withdraws "all" and leaves the other individual rows selected.
  if (nFocus != 0) {
    list.SetSel(0, FALSE);
    return;
  }
  // If the user has just deselected row 0, there is nothing to clear.
  if (list.GetSel(0) <= 0) return;
  for (int nLine = 1; nLine < list.GetCount(); ++nLine) list.SetSel(nLine, FALSE);
}

BOOL CZustFilterPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam), nCode = HIWORD(wParam);
  if (nCode == LBN_SELCHANGE && (nId == IDC_ZUST_CLASSES || nId == IDC_ZUST_GROUPS)) {
    OnListChanged(nId == IDC_ZUST_CLASSES ? m_classes : m_groups);
    return TRUE;
  }
  // The base class handles the command first; the code below then reacts to the resulting button
  // state.
  const BOOL bResult = CvynOrPage::OnCommand(wParam, lParam);
  if (nCode != BN_CLICKED) return bResult;
  const bool bMode = nId == IDC_ZUST_MODE_CRITERIA || nId == IDC_ZUST_MODE_EXCEPTIONAL;
  const bool bCriterion = std::any_of(std::begin(kCriteria), std::end(kCriteria),
                                      [nId](const Criterion& c) { return c.nSwitch == static_cast<int>(nId); });
  if (!bMode && !bCriterion) return bResult;
  // Brings the clicked switch into m_pPara, from which ApplyEnabling reads. In the reverse order
  // the fields would follow the previous state.
  UpdateData(TRUE);
  ApplyEnabling();
  return TRUE;
}

void CZustFilterPage::OnOK() {
  UpdateData(TRUE);
  // In exceptional mode the stored groups, classes, age and driver are left as they were, so
  // switching modes does not discard them.
  if (m_pPara->m_nExceptionalMode == 0) {
    TakeNumbers(m_groups, m_pPara->m_alarmGroups);
    TakeNumbers(m_classes, m_pPara->m_alarmClasses);
    // Reverses the split made in OnInitDialog: 1 day, 2 hours, 3 minutes and 4 seconds give 86400
    // + 7200 + 180 + 4 = 93784.
    m_pPara->m_nMaxAge = static_cast<LONG>(static_cast<DWORD>(m_nDays) * 86400u + static_cast<DWORD>(m_nHours) * 3600u +
                                           static_cast<DWORD>(m_nMinutes) * 60u + static_cast<DWORD>(m_nSeconds));
    const int nSelected = m_drivers.GetCurSel();
    // With nothing selected the id becomes -1 cast to DWORD, that is 0xFFFFFFFF.
    m_pPara->m_dwDriverId = nSelected >= 0 ? static_cast<DWORD>(m_drivers.GetItemData(nSelected)) : static_cast<DWORD>(-1);
  }
  CvynOrPage::OnOK();
}

// ---- the status pages ----

CZustStatusPage::CZustStatusPage(CProjekt* pProjekt, CZustPara* pPara, BOOL bExclusion)
    : CvynOrPage(IDD_ZUST_STATUS_PAGE, pProjekt, bExclusion ? UINT{IDS_ZUST_EXCLUSION_STATUS} : UINT{IDS_ZUST_COLUMN_STATUS}),
      m_pProjekt(pProjekt),
      m_pPara(pPara),
      m_bExclusion(bExclusion) {}

// Returns a reference so that the same choice between status and exclusion serves loading in
// OnInitDialog and storing in OnOK.
ULONGLONG& CZustStatusPage::PatternField() const {
  return m_bExclusion ? m_pPara->m_ullExclPattern : m_pPara->m_ullStatusPattern;
}

ULONGLONG& CZustStatusPage::MaskField() const { return m_bExclusion ? m_pPara->m_ullExclMask : m_pPara->m_ullStatusMask; }

// The page's own switch lives on the filter page, so the answer can change while this page is
// hidden.
BOOL CZustStatusPage::IsEnabled() const {
  return m_pPara->m_nExceptionalMode == 0 &&
         (m_bExclusion ? m_pPara->m_nExclStatusCriterion : m_pPara->m_nStatusCriterion) != 0;
}

BOOL CZustStatusPage::OnInitDialog() {
  // Editing happens on copies; the parameter object keeps its old pattern and mask until OnOK.
  m_ullPattern = PatternField();
  m_ullMask = MaskField();
  m_ullPresent = 0;
  for (int nBit = 0; nBit < kBits; ++nBit) {
    // The template need not have a button for each bit. A bit without one keeps a null entry in
    // m_buttons and passes through the copies unchanged.
    if (::GetDlgItem(m_hWnd, IDC_STATUS_BIT_FIRST + nBit) == nullptr) continue;
    auto pButton = std::make_unique<C5StateButt>();
    if (!pButton->SubclassDlgItem(IDC_STATUS_BIT_FIRST + nBit, this)) continue;
    pButton->SetWindowText(BitText(m_pProjekt, nBit));
    SetBit64(m_ullPresent, static_cast<UINT>(nBit));
    const UINT n = static_cast<UINT>(nBit);
    // The mask is tested first, because a pattern bit counts only where its mask bit is set. Mask
    // on with pattern off starts as kClear.
    pButton->SetRange(kIgnored, kSet, !TestBit64(m_ullMask, n) ? kIgnored : TestBit64(m_ullPattern, n) ? kSet : kClear);
    m_buttons[static_cast<std::size_t>(nBit)] = std::move(pButton);
  }
  ApplyEnabling();
  return CvynOrPage::OnInitDialog();
}

void CZustStatusPage::ApplyEnabling() {
  for (const auto& pButton : m_buttons)
    if (pButton != nullptr) pButton->EnableWindow(IsEnabled());
}

// Enabling is repeated on activation because the mode or the criterion may have been changed on
// the filter page meanwhile.
BOOL CZustStatusPage::OnSetActive() {
  ApplyEnabling();
  return CvynOrPage::OnSetActive();
}

BOOL CZustStatusPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The base call comes first so that the button has moved to its next state before GetCheck reads
  // it.
  const BOOL bResult = CvynOrPage::OnCommand(wParam, lParam);
  const UINT nId = LOWORD(wParam);
  if (HIWORD(wParam) != BN_CLICKED || !IsBitButton(nId)) return bResult;
  const UINT nBit = nId - IDC_STATUS_BIT_FIRST;
  const C5StateButt* pButton = m_buttons[nBit].get();
  if (pButton == nullptr) return bResult;
  switch (pButton->GetCheck()) {
    case kIgnored:
      // The pattern bit may keep its old value, since a cleared mask bit already marks the state
      // as ignored.
      ClearBit64(m_ullMask, nBit);
      break;
    case kClear:
      ClearBit64(m_ullPattern, nBit);
      SetBit64(m_ullMask, nBit);
      break;
    default:
      SetBit64(m_ullPattern, nBit);
      SetBit64(m_ullMask, nBit);
      break;
  }
  return TRUE;
}

void CZustStatusPage::OnOK() {
  // In exceptional mode the edits are dropped and the stored pattern and mask remain.
  if (m_pPara->m_nExceptionalMode == 0) {
    PatternField() = m_ullPattern;
    MaskField() = m_ullMask;
  }
  CvynOrPage::OnOK();
}

// ---- the output page ----

CZustOutputPage::CZustOutputPage(CZustPara* pPara) : CvynOrPage(IDD_ZUST_OUTPUT_PAGE, nullptr, UINT{0}), m_pPara(pPara) {}

void CZustOutputPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  for (int n = 0; n < ZUST_COL_COUNT; ++n) {
    DDX_Check(pDX, kOutputColumns[n].nSwitch, m_pPara->m_shown[static_cast<std::size_t>(n)]);
    DDX_Text(pDX, kOutputColumns[n].nWeight, m_pPara->m_weight[static_cast<std::size_t>(n)]);
    // Limits a column weight to 0 through 200, checked right after its own field so that a failure
    // refers to that field.
    DDV_MinMaxInt(pDX, m_pPara->m_weight[static_cast<std::size_t>(n)], 0, 200);
  }
  DDX_Text(pDX, IDC_ZUST_OUTPUT_FILE, m_pPara->m_strOutputFile);
  DDX_Radio(pDX, IDC_ZUST_FORMAT_CSV, m_pPara->m_nOutputFormat);
  DDX_Text(pDX, IDC_ZUST_SEQUENCE, m_strSequence);
}

// Brings the column order into line with the shown switches and rebuilds the sequence text from
// it. It changes m_columnOrder as well as the display.
void CZustOutputPage::RefreshColumns() {
  for (int n = 0; n < ZUST_COL_COUNT; ++n)
    for (int nId : {kOutputColumns[n].nWeight, kOutputColumns[n].nLabel})
      if (HWND hControl = ::GetDlgItem(m_hWnd, nId)) ::EnableWindow(hControl, m_pPara->m_shown[static_cast<std::size_t>(n)] != 0);
  m_strSequence.Empty();
  std::array<bool, ZUST_COL_COUNT> seen{};
  auto add = [&](int nColumn) {
    CString name;
    name.LoadString(kOutputColumns[nColumn].nName);
    m_strSequence += name + u"  ";
    seen[static_cast<std::size_t>(nColumn)] = true;
  };
  std::vector<WORD>& order = m_pPara->m_columnOrder;
  // Drops unknown ids and repeats while keeping the first occurrence: {3, 7, 3, 1} becomes {3, 1},
  // since 7 belongs to no column. The iterator advances only when nothing was erased.
  for (auto it = order.begin(); it != order.end();) {
    const int nColumn = ZustColumnOfId(*it);
    if (nColumn < 0 || seen[static_cast<std::size_t>(nColumn)]) {
      it = order.erase(it);
      continue;
    }
    add(nColumn);
    ++it;
  }
  // Shown columns that the order lacks are added at its end, which also fills an empty order.
  for (int nColumn : kAppendOrder) {
    if (m_pPara->m_shown[static_cast<std::size_t>(nColumn)] == 0 || seen[static_cast<std::size_t>(nColumn)]) continue;
    add(nColumn);
    order.push_back(ZustIdOfColumn(nColumn));
  }
  // Besides the sequence text, this writes the switches back, which makes a column forced on in
  // OnColumnSwitch appear checked again.
  UpdateData(FALSE);
}

BOOL CZustOutputPage::OnSetActive() {
  RefreshColumns();
  return CvynOrPage::OnSetActive();
}

void CZustOutputPage::OnColumnSwitch(int nColumn) {
  // The check box has already toggled, so this fetches its new state into m_shown.
  UpdateData(TRUE);
  LONG& nTta = m_pPara->m_shown[ZUST_COL_TTA];
  LONG& nIdent = m_pPara->m_shown[ZUST_COL_IDENT];
  // Example: with the ident column hidden, clearing TTA would leave both at 0, so TTA is set back
  // to 1. The order is not touched, and its entry keeps its place.
  if ((nColumn == ZUST_COL_TTA || nColumn == ZUST_COL_IDENT) && nTta == 0 && nIdent == 0) {
    // One of the two identifying columns always stays shown.
    m_pPara->m_shown[static_cast<std::size_t>(nColumn)] = 1;
    RefreshColumns();
    return;
  }
  std::vector<WORD>& order = m_pPara->m_columnOrder;
  const WORD wId = ZustIdOfColumn(nColumn);
  if (m_pPara->m_shown[static_cast<std::size_t>(nColumn)] != 0) {
    // A newly shown column goes to the end of the order, so hiding and showing a column moves it
    // there. A repeat would be removed by RefreshColumns.
    order.push_back(wId);
  } else if (auto it = std::find(order.begin(), order.end(), wId); it != order.end()) {
    order.erase(it);
  }
  RefreshColumns();
}

BOOL CZustOutputPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL bResult = CvynOrPage::OnCommand(wParam, lParam);
  if (HIWORD(wParam) != BN_CLICKED) return bResult;
  for (int n = 0; n < ZUST_COL_COUNT; ++n)
    if (kOutputColumns[n].nSwitch == static_cast<int>(LOWORD(wParam))) {
      OnColumnSwitch(n);
      return TRUE;
    }
  return bResult;
}

void CZustOutputPage::OnOK() {
  // Weights, file name and format have no change handler here, so their last edits are collected
  // now.
  UpdateData(TRUE);
  CvynOrPage::OnOK();
}

// ---- the modifiable bits ----

CZustModifyPage::CZustModifyPage(CProjekt* pProjekt, CZustPara* pPara)
    : CvynOrPage(IDD_ZUST_MODIFY_PAGE, pProjekt, UINT{IDS_ZUST_MODIFIABLE_STATES}), m_pProjekt(pProjekt), m_pPara(pPara) {}

// One mask is enough here, as a bit is either modifiable or not. Bits without a button keep their
// stored value in the copy.
BOOL CZustModifyPage::OnInitDialog() {
  m_ullMask = m_pPara->m_ullModifiable;
  m_ullPresent = 0;
  for (int nBit = 0; nBit < kBits; ++nBit) {
    if (::GetDlgItem(m_hWnd, IDC_STATUS_BIT_FIRST + nBit) == nullptr) continue;
    auto pButton = std::make_unique<CButton>();
    if (!pButton->SubclassDlgItem(IDC_STATUS_BIT_FIRST + nBit, this)) continue;
    pButton->SetWindowText(BitText(m_pProjekt, nBit));
    SetBit64(m_ullPresent, static_cast<UINT>(nBit));
    pButton->SetCheck(TestBit64(m_ullMask, static_cast<UINT>(nBit)) ? BST_CHECKED : BST_UNCHECKED);
    m_buttons[static_cast<std::size_t>(nBit)] = std::move(pButton);
  }
  return CvynOrPage::OnInitDialog();
}

BOOL CZustModifyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const BOOL bResult = CvynOrPage::OnCommand(wParam, lParam);
  const UINT nId = LOWORD(wParam);
  // The range test must stand before the m_buttons access, which it protects from a bad index.
  if (HIWORD(wParam) != BN_CLICKED || !IsBitButton(nId) || m_buttons[nId - IDC_STATUS_BIT_FIRST] == nullptr) return bResult;
  const UINT nBit = nId - IDC_STATUS_BIT_FIRST;
  if (m_buttons[nBit]->GetCheck() == BST_CHECKED)
    SetBit64(m_ullMask, nBit);
  else
    ClearBit64(m_ullMask, nBit);
  return TRUE;
}

void CZustModifyPage::OnOK() {
  // Stored in both modes, unlike the patterns of the status pages.
  m_pPara->m_ullModifiable = m_ullMask;
  CvynOrPage::OnOK();
}
