// The switching-point list panels and the period dialog that hosts them.
#include "vynor/Fahrplan/Zeitraum.h"

#include <algorithm>
#include <utility>

#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_WndHelp.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/SollwertDlg.h"
#include "vynor/Fahrplan/FpmScreenTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Variablen/FktAuswahlDlg.h"
#include "vynor/Variablen/VarAuswahlDlg.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

constexpr BYTE kBinaryDataType = 8;
constexpr int kVariableImage = 28;
constexpr int kFunctionImage = 32;
constexpr COLORREF kImageMask = RGB(0, 255, 255);

void ShowChild(CWnd& parent, int nId, int nShow) {
  if (CWnd* pChild = parent.GetDlgItem(nId)) pChild->ShowWindow(nShow);
}

void EnableChild(CWnd& parent, int nId, BOOL bEnable) {
  if (CWnd* pChild = parent.GetDlgItem(nId)) pChild->EnableWindow(bEnable);
}

CFPZeile* RowOf(const CListCtrl& list, int nItem) { return reinterpret_cast<CFPZeile*>(list.GetItemData(nItem)); }

// Whether the two rows switch the same variable, or run the same function.
bool SameObject(const CFPZeile& one, const CFPZeile& other) {
  if (one.IsFunktion() != other.IsFunktion()) return false;
  if (one.IsFunktion()) {
    return static_cast<const CFPZeileFkt&>(one).GetFktNr() == static_cast<const CFPZeileFkt&>(other).GetFktNr();
  }
  return one.GetVariable() != nullptr && one.GetVariable() == other.GetVariable();
}

}  // namespace

// --- CSchaltpunktListeDlg ---

BEGIN_MESSAGE_MAP(CSchaltpunktListeDlg, CVynDlg)
  ON_BN_CLICKED(IDC_FPMSER_ADD_VARIABLE, OnAddVariable)
  ON_BN_CLICKED(IDC_FPMSER_ADD_FUNCTION, OnAddFunction)
  ON_BN_CLICKED(IDC_FPMSER_SET_VALUE, OnSetValue)
  ON_BN_CLICKED(IDC_FPMSER_REMOVE, OnRemove)
  ON_NOTIFY(NM_DBLCLK, IDC_FPMSER_POINT_LIST, OnListDoubleClick)
  ON_BN_CLICKED(IDC_FPMSER_UP, OnUp)
  ON_BN_CLICKED(IDC_FPMSER_DOWN, OnDown)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_FPMSER_POINT_LIST, OnItemChanged)
END_MESSAGE_MAP()

CSchaltpunktListeDlg::CSchaltpunktListeDlg(CWnd* pParent, CFahrplan* pFahrplan, CObList* pSchedules, DWORD dwTypeMask,
                                           BOOL bEnd)
    : CVynDlg(pFahrplan != nullptr ? pFahrplan->GetProjekt() : nullptr, IDD_FPMSER_POINT_LIST, pParent),
      Time(CTime::GetCurrentTime()),
      m_dwTypeMask(dwTypeMask),
      m_bEnd(bEnd),
      m_pFahrplan(pFahrplan),
      m_pSchedules(pSchedules) {}

CSchaltpunktListeDlg::~CSchaltpunktListeDlg() = default;

void CSchaltpunktListeDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPMSER_POINT_LIST, m_list);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPMSER_END_DATE, Time);
}

BOOL CSchaltpunktListeDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  UpdateData(FALSE);
  if (m_images.Create(IDB_FPM_TREE, 16, 0, kImageMask)) m_list.SetImageList(&m_images, LVSIL_SMALL);
  m_list.InsertColumn(0, LoadTranslatedString(IDS_FPM_LINKS), LVCFMT_LEFT, 280);
  CString strAction = LoadTranslatedString(IDS_FPM_ACTION);
  if (m_pProjekt != nullptr) strAction = m_pProjekt->Translate(strAction);
  m_list.InsertColumn(1, strAction, LVCFMT_RIGHT, 100);
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  UpdateButtons();
  if (m_bEnd) {
    ShowChild(*this, IDC_FPMSER_ADD_VARIABLE, SW_HIDE);
    ShowChild(*this, IDC_FPMSER_SET_VALUE, SW_HIDE);
  }
  return TRUE;
}

void CSchaltpunktListeDlg::SetTitle(const CString& strTitle) {
  SetDlgItemText(IDC_FPMSER_PLACEHOLDER, strTitle);
  SetDlgItemText(IDC_FPMSER_PLACEHOLDER2, strTitle);
}

BOOL CSchaltpunktListeDlg::IsBinaryRow(const CFPZeile& row) const {
  return !row.IsFunktion() && row.GetVariable() != nullptr && row.GetVariable()->GetDataType() == kBinaryDataType;
}

CString CSchaltpunktListeDlg::ActionText(const CFPZeile& row) const {
  if (row.IsFunktion() || row.GetVariable() == nullptr) return CString();
  if (IsBinaryRow(row)) return LoadTranslatedString(m_bEnd ? IDS_FPM_ACTION_WRONG : IDS_FPM_ACTION_TRUE);
  CString strValue;
  row.GetVariable()->FormatValue(strValue, row.GetDefaultValue());
  return strValue;
}

int CSchaltpunktListeDlg::FindEntry(const CFPZeile* pRow) const {
  for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem) {
    if (RowOf(m_list, nItem) == pRow) return nItem;
  }
  return -1;
}

BOOL CSchaltpunktListeDlg::Contains(const CFPZeile* pRow) const {
  if (pRow == nullptr) return FALSE;
  for (int nItem = 0; nItem < m_list.GetItemCount(); ++nItem) {
    if (SameObject(*RowOf(m_list, nItem), *pRow)) return TRUE;
  }
  return FALSE;
}

void CSchaltpunktListeDlg::InsertEntry(CFPZeile* pRow) {
  CString strName;
  pRow->GetText(strName);
  const int nImage = pRow->IsFunktion() ? kFunctionImage : kVariableImage;
  const int nItem = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_list.GetItemCount(), strName, 0, 0, nImage,
                                      reinterpret_cast<LPARAM>(pRow));
  m_list.SetItemText(nItem, 1, ActionText(*pRow));
}

void CSchaltpunktListeDlg::AddObjects(CPtrList& rows) {
  for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;) {
    const POSITION current = pos;
    auto* pRow = static_cast<CFPZeile*>(rows.GetNext(pos));
    if (Contains(pRow)) {
      rows.RemoveAt(current);
    } else {
      InsertEntry(pRow);
    }
  }
  m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
}

BOOL CSchaltpunktListeDlg::AddBinaryVariable(CFPZeile* pRow) {
  if (m_pFahrplan == nullptr || pRow == nullptr || !IsBinaryRow(*pRow) || Contains(pRow)) return FALSE;
  InsertEntry(pRow);
  return TRUE;
}

BOOL CSchaltpunktListeDlg::RemoveObject(CFPZeile* pRow) {
  if (m_pFahrplan == nullptr || pRow == nullptr || !IsBinaryRow(*pRow)) return FALSE;
  const int nItem = FindEntry(pRow);
  return nItem >= 0 && m_list.DeleteItem(nItem);
}

void CSchaltpunktListeDlg::UpdateButtons() {
  const UINT nSelected = m_list.GetSelectedCount();
  BOOL bSetValue = nSelected == 1;
  BOOL bRemove = nSelected >= 1;
  const int nFirst = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (nFirst >= 0) {
    const CFPZeile& row = *RowOf(m_list, nFirst);
    if (row.IsFunktion()) bSetValue = FALSE;
    if (IsBinaryRow(row)) {
      bSetValue = FALSE;
      bRemove = !m_bEnd;
    }
  }
  EnableChild(*this, IDC_FPMSER_SET_VALUE, bSetValue);
  EnableChild(*this, IDC_FPMSER_REMOVE, bRemove);
}

void CSchaltpunktListeDlg::OnSetValue() {
  const int nItem = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (nItem < 0) return;
  CFPZeile& row = *RowOf(m_list, nItem);
  auto* pVariable = row.IsFunktion() ? nullptr : dynamic_cast<CVariableRT*>(row.GetVariable());
  if (pVariable == nullptr) return;
  CString strTime;
  strTime.Format(u"%02u:%02u:%02u", Time.GetHour(), Time.GetMinute(), Time.GetSecond());
  CFpmSollwertDlg dialog(this, strTime, pVariable);
  dialog.m_dValue = row.GetDefaultValue();
  if (dialog.DoModal() != IDOK) return;
  row.SetDefaultValue(dialog.m_dValue);
  m_list.SetItemText(nItem, 1, ActionText(row));
}

void CSchaltpunktListeDlg::OnListDoubleClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  CWnd* pButton = GetDlgItem(IDC_FPMSER_SET_VALUE);
  if (pButton != nullptr && pButton->IsWindowVisible() && pButton->IsWindowEnabled()) OnSetValue();
}

void CSchaltpunktListeDlg::OnItemChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  *pResult = 0;
}

void CSchaltpunktListeDlg::ReportAdded(CPtrList& rows) {
  AddObjects(rows);
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_FPM_OBJECTS_ADDED, 0, reinterpret_cast<LPARAM>(&rows));
  UpdateButtons();
}

void CSchaltpunktListeDlg::OnAddVariable() {
  if (m_pFahrplan == nullptr) return;
  CPtrList chosen;
  CVarAuswahlDlg dialog(this, m_pProjekt, &chosen, m_dwTypeMask);
  if (dialog.DoModal() != IDOK) return;
  CPtrList rows;
  m_pFahrplan->AddVariableLines(&chosen, rows);
  for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;) {
    auto* pRow = static_cast<CFPZeile*>(rows.GetNext(pos));
    if (IsBinaryRow(*pRow)) pRow->SetDefaultValue(m_bEnd ? 0.0 : 1.0);
  }
  ReportAdded(rows);
}

void CSchaltpunktListeDlg::OnAddFunction() {
  if (m_pFahrplan == nullptr || m_pSchedules == nullptr) return;
  CPtrList chosen;
  CFktAuswahlDlg dialog(this, m_pProjekt, &chosen);
  if (dialog.DoModal() != IDOK) return;
  CPtrList rows;
  for (POSITION pos = chosen.GetHeadPosition(); pos != nullptr;) {
    m_pFahrplan->InsertFunctionLine(static_cast<CFktBase*>(chosen.GetNext(pos)), rows, m_bEnd ? 0 : 1);
  }
  ReportAdded(rows);
}

void CSchaltpunktListeDlg::OnRemove() {
  if (m_pFahrplan == nullptr) return;
  // Each removal starts again at the first selected entry; a row the schedule refused to give
  // up stays selected and ends the walk.
  for (int nItem = m_list.GetNextItem(-1, LVNI_SELECTED); nItem >= 0;) {
    CFPZeile* pRow = RowOf(m_list, nItem);
    const BOOL bRemoved = m_pFahrplan->RemoveLineEverywhere(pRow, FALSE);
    if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_FPM_OBJECT_REMOVED, 0, reinterpret_cast<LPARAM>(pRow));
    if (!bRemoved) {
      nItem = m_list.GetNextItem(nItem, LVNI_SELECTED);
      continue;
    }
    m_list.DeleteItem(nItem);
    delete pRow;
    nItem = m_list.GetNextItem(-1, LVNI_SELECTED);
  }
  UpdateButtons();
}

void CSchaltpunktListeDlg::MoveSelection(int nStep) {
  const int nCount = m_list.GetItemCount();
  if (nCount == 0) return;
  const int nCurrent = m_list.GetNextItem(-1, LVNI_SELECTED);
  int nNext = nStep < 0 ? 0 : nCount - 1;
  if (nCurrent >= 0) {
    m_list.SetItemState(nCurrent, 0, LVIS_SELECTED);
    nNext = std::clamp(nCurrent + nStep, 0, nCount - 1);
  }
  m_list.SetItemState(nNext, LVIS_SELECTED, LVIS_SELECTED);
  m_list.EnsureVisible(nNext, FALSE);
  m_list.SetFocus();
}

void CSchaltpunktListeDlg::EndPeriodDialog(int nResult) {
  if (auto* pParent = dynamic_cast<CDialog*>(GetParent())) pParent->EndDialog(nResult);
}

void CSchaltpunktListeDlg::OnOK() { EndPeriodDialog(IDOK); }

void CSchaltpunktListeDlg::OnCancel() { EndPeriodDialog(IDCANCEL); }

// --- CZeitraumDlg ---

BEGIN_MESSAGE_MAP(CZeitraumDlg, CVynDlg)
  ON_MESSAGE(WM_FPM_OBJECTS_ADDED, OnObjectsAdded)
  ON_MESSAGE(WM_FPM_OBJECT_REMOVED, OnObjectRemoved)
END_MESSAGE_MAP()

CZeitraumDlg::CZeitraumDlg(CWnd* pParent, CFahrplan* pFahrplan, CObList* pSchedules, DWORD dwTypeMask)
    : CVynDlg(pFahrplan->GetProjekt(), IDD_FPMSER_PERIOD, pParent),
      m_pFahrplan(pFahrplan),
      m_pWorkingCopy(std::make_unique<CFahrplan>(pFahrplan->GetProjekt(), pFahrplan->GetParentName())),
      m_pStart(std::make_unique<CSchaltpunktListeDlg>(this, m_pWorkingCopy.get(), pSchedules, dwTypeMask, FALSE)),
      m_pEnd(std::make_unique<CSchaltpunktListeDlg>(this, m_pWorkingCopy.get(), pSchedules, dwTypeMask, TRUE)) {
  m_pWorkingCopy->Assign(*pFahrplan, nullptr);
  m_pWorkingCopy->SetName(CString(), FALSE);
}

CZeitraumDlg::~CZeitraumDlg() { m_added.RemoveAll(); }

CRect CZeitraumDlg::TakePlaceholder(int nId) {
  CRect rect;
  if (CWnd* pPlaceholder = GetDlgItem(nId)) {
    pPlaceholder->GetWindowRect(&rect);
    ScreenToClient(&rect);
    pPlaceholder->DestroyWindow();
  }
  return rect;
}

BOOL CZeitraumDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  ShowChild(*this, IDHELP, SW_HIDE);
  const CRect startFrame = TakePlaceholder(IDC_FPMSER_PLACEHOLDER);
  const CRect endFrame = TakePlaceholder(IDC_FPMSER_PLACEHOLDER2);
  const std::pair<CSchaltpunktListeDlg*, CRect> panels[] = {{m_pStart.get(), startFrame}, {m_pEnd.get(), endFrame}};
  for (const auto& [pPanel, frame] : panels) {
    if (!pPanel->CreateTranslated(this)) continue;
    pPanel->SetTitle(LoadTranslatedString(pPanel->IsEndPanel() ? IDS_FPM_TIME_OF_END : IDS_FPM_TIME_OF_BEGIN));
    pPanel->SetWindowPos(nullptr, frame.left, frame.top, frame.Width(), frame.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
  }
  if (GetStartTime() == GetEndTime() && m_pEnd->m_hWnd != nullptr) {
    m_pEnd->ShowWindow(SW_HIDE);
    CRect window;
    GetWindowRect(&window);
    SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() - endFrame.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
  return TRUE;
}

LRESULT CZeitraumDlg::OnObjectsAdded(WPARAM, LPARAM lParam) {
  const auto* pRows = reinterpret_cast<const CPtrList*>(lParam);
  for (POSITION pos = pRows->GetHeadPosition(); pos != nullptr;) {
    auto* pRow = static_cast<CFPZeile*>(pRows->GetNext(pos));
    if (!pRow->IsFunktion()) m_pEnd->AddBinaryVariable(pRow);
    if (m_added.Find(pRow) == nullptr) m_added.AddTail(pRow);
  }
  return 0;
}

LRESULT CZeitraumDlg::OnObjectRemoved(WPARAM, LPARAM lParam) {
  auto* pRow = reinterpret_cast<CFPZeile*>(lParam);
  if (!pRow->IsFunktion()) m_pEnd->RemoveObject(pRow);
  if (const POSITION pos = m_added.Find(pRow)) m_added.RemoveAt(pos);
  return 0;
}

void CZeitraumDlg::OnOK() {
  UpdateData(TRUE);
  for (CSchaltpunktListeDlg* pPanel : {m_pStart.get(), m_pEnd.get()}) {
    if (pPanel->m_hWnd != nullptr) pPanel->UpdateData(TRUE);
  }
  const bool bEndShown = m_pEnd->m_hWnd != nullptr && (m_pEnd->GetStyle() & WS_VISIBLE) != 0;
  if (bEndShown && GetEndTime() <= GetStartTime()) {
    QV_MessageBox(m_pProjekt, IDS_FPM_END_NOT_AFTER_START);
    if (CWnd* pPicker = m_pEnd->GetDlgItem(IDC_FPMSER_END_DATE)) pPicker->SetFocus();
    return;
  }
  m_pFahrplan->AddRows(m_added);
  EndDialog(IDOK);
}
