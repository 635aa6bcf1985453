#include "vynor/Fahrplan/ObjektAuswahlDlg.h"

#include <algorithm>

#include "FpmDialogHelpers.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FpmScreenTexts.h"
#include "vynor/Fahrplan/ZeitenTexts.h"

namespace {

constexpr int kColumnWidth = 300;
constexpr DWORD kListExStyle = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
constexpr int kBottomMargin = 10;

CObject* ObjectAt(const CListCtrl& list, int nItem) { return reinterpret_cast<CObject*>(list.GetItemData(nItem)); }

}  // namespace

BEGIN_MESSAGE_MAP(CObjektAuswahlDlg, CVynDlg)
  ON_BN_CLICKED(IDC_FPM_SEL_ADD, OnAdd)
  ON_BN_CLICKED(IDC_FPM_SEL_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_FPM_SEL_EXISTING_UP, OnExistingUp)
  ON_BN_CLICKED(IDC_FPM_SEL_EXISTING_DOWN, OnExistingDown)
  ON_BN_CLICKED(IDC_FPM_SEL_CHOSEN_UP, OnChosenUp)
  ON_BN_CLICKED(IDC_FPM_SEL_CHOSEN_DOWN, OnChosenDown)
  ON_NOTIFY(LVN_ITEMCHANGING, IDC_FPM_SEL_EXISTING, OnItemChanging)
  ON_NOTIFY(NM_DBLCLK, IDC_FPM_SEL_EXISTING, OnExistingDoubleClick)
  ON_NOTIFY(NM_DBLCLK, IDC_FPM_SEL_CHOSEN, OnChosenDoubleClick)
END_MESSAGE_MAP()

CObjektAuswahlDlg::CObjektAuswahlDlg(CWnd* pParentWnd, CFahrplan* pFahrplan, CObList* pResult, BOOL bPickOnly,
                                     BOOL bSingle)
    : CVynDlg(pFahrplan != nullptr ? pFahrplan->GetProjekt() : nullptr, IDD_FPM_SELECTION, pParentWnd),
      m_bSingle(bSingle),
      m_bPickOnly(bPickOnly),
      m_pFahrplan(pFahrplan),
      m_pResult(pResult) {}

void CObjektAuswahlDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPM_SEL_EXISTING, m_existing);
  DDX_Control(pDX, IDC_FPM_SEL_CHOSEN, m_chosen);
}

CString CObjektAuswahlDlg::DisplayText(const CString& strName) const {
  return fpm_dialogs::Translated(GetProjekt(), fpm_dialogs::ScheduleNameText(strName));
}

void CObjektAuswahlDlg::InsertEntry(CListCtrl& list, const CString& strText, CObject* pObject) {
  const int nItem = list.InsertItem(list.GetItemCount(), strText);
  if (nItem >= 0) list.SetItemData(nItem, reinterpret_cast<DWORD_PTR>(pObject));
}

BOOL CObjektAuswahlDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  fpm_dialogs::HideHelpAtRuntime(*this);
  CString strHeading;
  strHeading.LoadString(IDS_FPM_SCHEDULES);
  for (CListCtrl* pList : {&m_existing, &m_chosen}) {
    pList->InsertColumn(0, strHeading, LVCFMT_LEFT, kColumnWidth);
    pList->SetExtendedStyle(kListExStyle);
  }
  if (m_pFahrplan != nullptr && m_pResult != nullptr) {
    POSITION pos = m_pFahrplan->GetFirstSubSchedulePosition();
    while (CFahrplan* pChild = m_pFahrplan->GetNextSubSchedule(pos)) InsertEntry(m_existing, DisplayText(pChild->GetName()), pChild);
    for (POSITION posResult = m_pResult->GetHeadPosition(); posResult != nullptr;) {
      CObject* pObject = m_pResult->GetNext(posResult);
      auto* pSchedule = dynamic_cast<CFahrplan*>(pObject);
      InsertEntry(m_chosen, pSchedule != nullptr ? DisplayText(pSchedule->GetName()) : CString(), pObject);
    }
  }
  if (m_bPickOnly) HideTwoListControls();
  return TRUE;
}

void CObjektAuswahlDlg::HideTwoListControls() {
  for (UINT nId : {IDC_FPM_SEL_ADD, IDC_FPM_SEL_REMOVE, IDC_FPM_SEL_CHOSEN_UP, IDC_FPM_SEL_CHOSEN_DOWN,
                   IDC_FPM_SEL_CHOSEN_LABEL, IDC_FPM_SEL_CHOSEN}) {
    if (HWND hControl = ::GetDlgItem(m_hWnd, static_cast<int>(nId))) ::ShowWindow(hControl, SW_HIDE);
  }
  CRect list;
  m_existing.GetWindowRect(&list);
  CRect dialog;
  GetWindowRect(&dialog);
  SetWindowPos(nullptr, 0, 0, dialog.Width(), list.bottom + kBottomMargin - dialog.top, SWP_NOMOVE | SWP_NOZORDER);
}

void CObjektAuswahlDlg::OnItemChanging(NMHDR* pNotify, LRESULT* pResult) {
  *pResult = 0;
  const auto* pItem = reinterpret_cast<const NMLISTVIEW*>(pNotify);
  const bool bSelecting = (pItem->uChanged & LVIF_STATE) != 0 && (pItem->uNewState & LVIS_SELECTED) != 0 &&
                          (pItem->uOldState & LVIS_SELECTED) == 0;
  if (m_bSingle != 1 || !bSelecting) return;
  for (int nItem = m_existing.GetNextItem(-1, LVNI_SELECTED); nItem >= 0; nItem = m_existing.GetNextItem(nItem, LVNI_SELECTED))
    m_existing.SetItemState(nItem, 0, LVIS_SELECTED);
}

void CObjektAuswahlDlg::OnAdd() {
  if (m_pResult == nullptr) return;
  for (int nItem = m_existing.GetNextItem(-1, LVNI_SELECTED); nItem >= 0; nItem = m_existing.GetNextItem(nItem, LVNI_SELECTED)) {
    auto* pSchedule = dynamic_cast<CFahrplan*>(ObjectAt(m_existing, nItem));
    if (pSchedule == nullptr) continue;
    const CString strName = pSchedule->GetName();
    LVFINDINFO find{};
    find.flags = LVFI_STRING;
    find.psz = strName.GetString();
    if (m_chosen.FindItem(&find) < 0) InsertEntry(m_chosen, strName, pSchedule);
  }
}

void CObjektAuswahlDlg::OnRemove() {
  for (int nItem = m_chosen.GetItemCount() - 1; nItem >= 0; --nItem) {
    if ((m_chosen.GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0) m_chosen.DeleteItem(nItem);
  }
}

void CObjektAuswahlDlg::OnExistingDoubleClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  OnAdd();
}

void CObjektAuswahlDlg::OnChosenDoubleClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  OnRemove();
}

void CObjektAuswahlDlg::MoveSelection(CListCtrl& list, int nStep) {
  const int nCount = list.GetItemCount();
  if (nCount == 0) return;
  const int nSelected = list.GetNextItem(-1, LVNI_SELECTED);
  int nTarget = nStep < 0 ? 0 : nCount - 1;
  if (nSelected >= 0) {
    list.SetItemState(nSelected, 0, LVIS_SELECTED);
    nTarget = std::clamp(nSelected + nStep, 0, nCount - 1);
  }
  list.SetItemState(nTarget, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  list.EnsureVisible(nTarget, FALSE);
  list.SetFocus();
}

BOOL CObjektAuswahlDlg::CollectSelection(const CListCtrl& list, BOOL bSelectedOnly) {
  if (m_pResult == nullptr) return FALSE;
  for (int nItem = 0; nItem < list.GetItemCount(); ++nItem) {
    if (bSelectedOnly && (list.GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
    CObject* pObject = ObjectAt(list, nItem);
    if (pObject != nullptr && m_pResult->Find(pObject) == nullptr) m_pResult->AddTail(pObject);
  }
  return !m_pResult->IsEmpty();
}

void CObjektAuswahlDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_bPickOnly)
    CollectSelection(m_existing, TRUE);
  else
    CollectSelection(m_chosen, FALSE);
  EndDialog(IDOK);
}
