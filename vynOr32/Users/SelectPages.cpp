#include "vynor/Users/SelectPages.h"

#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"
#include "UserTextLoad.h"

namespace {

constexpr int kNumberColumnWidth = 60;
constexpr int kBitsPerMask = 32;

bool IsLevel(int nLevel) { return nLevel >= 0 && nLevel < USER_LEVEL_COUNT; }

DWORD Bit(int nLevel) { return 1u << (nLevel % kBitsPerMask); }

using users_detail::LoadText;

// The active user at run time; no viewer outside it.
const CUser* Viewer(CProjekt* pProjekt) {
  CUserListe* pListe = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
  return IsRuntimeApplication() && pListe != nullptr ? pListe->GetActiveUser() : nullptr;
}

int ClientWidth(const CListCtrl& list) {
  CRect client;
  list.GetClientRect(&client);
  return client.Width();
}

std::vector<int> SelectedRows(const CListCtrl& list) {
  std::vector<int> rows;
  for (int nRow = list.GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = list.GetNextItem(nRow, LVNI_SELECTED))
    rows.push_back(nRow);
  return rows;
}

void ClearSelection(CListCtrl& list) {
  for (int nRow = 0; nRow < list.GetItemCount(); ++nRow) list.SetItemState(nRow, 0, LVIS_SELECTED);
}

int CALLBACK CompareLevels(LPARAM lFirst, LPARAM lSecond, LPARAM) {
  return lFirst < lSecond ? -1 : (lFirst > lSecond ? 1 : 0);
}

int CALLBACK CompareNames(LPARAM lFirst, LPARAM lSecond, LPARAM) {
  return std::u16string_view(reinterpret_cast<const CString*>(lFirst)->GetString())
      .compare(reinterpret_cast<const CString*>(lSecond)->GetString());
}

}  // namespace

BOOL TestRightBit(const CUserRightsMasks& masks, int nLevel) {
  return IsLevel(nLevel) && (masks[static_cast<size_t>(nLevel / kBitsPerMask)] & Bit(nLevel)) != 0;
}

DWORD SetRightBit(CUserRightsMasks& masks, int nLevel) {
  if (!IsLevel(nLevel)) return 0;
  return masks[static_cast<size_t>(nLevel / kBitsPerMask)] |= Bit(nLevel);
}

DWORD ClearRightBit(CUserRightsMasks& masks, int nLevel) {
  if (!IsLevel(nLevel)) return 0;
  return masks[static_cast<size_t>(nLevel / kBitsPerMask)] &= ~Bit(nLevel);
}

BOOL UserHasLevel(const CUser* pUser, int nLevel) {
  if (pUser == nullptr) return FALSE;
  return !IsRuntimeApplication() || TestRightBit(pUser->GetEffectiveRights(), nLevel);
}

// ---- CAuthLevelSelectPage ----

BEGIN_MESSAGE_MAP(CAuthLevelSelectPage, CvynOrPage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_USER_SELECT_AVAILABLE, OnItemChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_USER_SELECT_SELECTED, OnItemChanged)
  ON_BN_CLICKED(IDC_USER_SELECT_ADD, MoveToSelected)
  ON_BN_CLICKED(IDC_USER_SELECT_REMOVE, MoveToAvailable)
END_MESSAGE_MAP()

CAuthLevelSelectPage::CAuthLevelSelectPage(CProjekt* pProjekt)
    : CvynOrPage(IDD_USER_LEVEL_SELECT, pProjekt, u"Authorization levels"), m_Projekt(pProjekt) {}

void CAuthLevelSelectPage::Insert(CListCtrl& list, int nLevel) {
  CString number, name;
  number.Format(u"%d", nLevel);
  if (m_Projekt.GetProjekt() != nullptr) m_Projekt.GetProjekt()->GetUserGroupName(name, nLevel);
  const int nRow = list.InsertItem(list.GetItemCount(), number);
  list.SetItemText(nRow, 1, name);
  list.SetItemData(nRow, static_cast<DWORD_PTR>(nLevel));
}

BOOL CAuthLevelSelectPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  m_available.SubclassDlgItem(IDC_USER_SELECT_AVAILABLE, this);
  m_selected.SubclassDlgItem(IDC_USER_SELECT_SELECTED, this);
  const CUser* pViewer = Viewer(m_Projekt.GetProjekt());
  for (CListCtrl* pList : {&m_available, &m_selected}) {
    pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    pList->InsertColumn(0, LoadText(IDS_USER_LEVEL_NUMBER), LVCFMT_LEFT, kNumberColumnWidth);
    pList->InsertColumn(1, LoadText(IDS_USER_LEVEL_NAME), LVCFMT_LEFT, ClientWidth(*pList) - kNumberColumnWidth);
  }
  for (int nLevel = USER_LEVEL_COUNT - 1; nLevel >= 0; --nLevel) {
    if (TestRightBit(m_masks, nLevel))
      Insert(m_selected, nLevel);
    else if (pViewer == nullptr || UserHasLevel(pViewer, nLevel))
      Insert(m_available, nLevel);
  }
  m_available.SortItems(&CompareLevels, 0);
  m_selected.SortItems(&CompareLevels, 0);
  GetDlgItem(IDC_USER_SELECT_ADD)->EnableWindow(FALSE);
  GetDlgItem(IDC_USER_SELECT_REMOVE)->EnableWindow(FALSE);
  return TRUE;
}

void CAuthLevelSelectPage::UpdateButtons() {
  bool bLevelZero = false;
  for (int nRow : SelectedRows(m_selected)) bLevelZero = bLevelZero || m_selected.GetItemData(nRow) == 0;
  GetDlgItem(IDC_USER_SELECT_ADD)->EnableWindow(m_available.GetSelectedCount() > 0);
  GetDlgItem(IDC_USER_SELECT_REMOVE)->EnableWindow(m_selected.GetSelectedCount() > 0 && !bLevelZero);
}

void CAuthLevelSelectPage::OnItemChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  *pResult = 0;
}

void CAuthLevelSelectPage::MoveToSelected() {
  const std::vector<int> rows = SelectedRows(m_available);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int nLevel = static_cast<int>(m_available.GetItemData(*it));
    SetRightBit(m_masks, nLevel);
    Insert(m_selected, nLevel);
    m_available.DeleteItem(*it);
  }
  m_available.SortItems(&CompareLevels, 0);
  m_selected.SortItems(&CompareLevels, 0);
  UpdateButtons();
}

void CAuthLevelSelectPage::MoveToAvailable() {
  const std::vector<int> rows = SelectedRows(m_selected);
  for (int nRow : rows) {
    if (m_selected.GetItemData(nRow) != 0) continue;
    // Level 0 always stays assigned.
    ClearSelection(m_selected);
    UpdateButtons();
    return;
  }
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const int nLevel = static_cast<int>(m_selected.GetItemData(*it));
    ClearRightBit(m_masks, nLevel);
    Insert(m_available, nLevel);
    m_selected.DeleteItem(*it);
  }
  m_available.SortItems(&CompareLevels, 0);
  m_selected.SortItems(&CompareLevels, 0);
  UpdateButtons();
}

// ---- CUserGroupSelectPage ----

BEGIN_MESSAGE_MAP(CUserGroupSelectPage, CvynOrPage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_USER_SELECT_AVAILABLE, OnItemChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_USER_SELECT_SELECTED, OnItemChanged)
  ON_BN_CLICKED(IDC_USER_SELECT_ADD, MoveToSelected)
  ON_BN_CLICKED(IDC_USER_SELECT_REMOVE, MoveToAvailable)
END_MESSAGE_MAP()

CUserGroupSelectPage::CUserGroupSelectPage(CProjekt* pProjekt, const CStringList* pGroups)
    : CvynOrPage(IDD_USER_GROUP_SELECT, pProjekt, u"User groups"), m_Projekt(pProjekt) {
  if (pGroups != nullptr) m_groups.AddTail(const_cast<CStringList*>(pGroups));
}

CString CUserGroupSelectPage::DeletedText(const CString& name) {
  CString text;
  text.Format(u"%s (del)", static_cast<LPCWSTR>(name));
  return text;
}

void CUserGroupSelectPage::Insert(CListCtrl& list, const CString& text, const CString& name) {
  m_names.push_back(name);
  const int nRow = list.InsertItem(list.GetItemCount(), text);
  list.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(&m_names.back()));
}

void CUserGroupSelectPage::Offer(const CString& name, const CUser* pViewer) {
  if (m_groups.Find(name) != nullptr)
    Insert(m_selected, name, name);
  else if (pViewer == nullptr || pViewer->IsInGroup(name))
    Insert(m_available, name, name);
}

BOOL CUserGroupSelectPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  m_available.SubclassDlgItem(IDC_USER_SELECT_AVAILABLE, this);
  m_selected.SubclassDlgItem(IDC_USER_SELECT_SELECTED, this);
  CProjekt* pProjekt = m_Projekt.GetProjekt();
  const CUser* pViewer = Viewer(pProjekt);
  for (CListCtrl* pList : {&m_available, &m_selected}) {
    pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    pList->InsertColumn(0, LoadText(IDS_USER_PROP_GROUP_NAME), LVCFMT_LEFT, ClientWidth(*pList));
  }
  CUserListe* pListe = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  CUserListe* pGlobalListe = pGlobal != nullptr && pGlobal != pProjekt ? pGlobal->GetUserListe() : nullptr;
  if (pListe != nullptr)
    for (const CUserGroupPtr& pGroup : pListe->GetGroups()) Offer(pGroup->GetName(), pViewer);
  if (pGlobalListe != nullptr)
    for (const CUserGroupPtr& pGroup : pGlobalListe->GetGroups())
      if (pListe == nullptr || pListe->FindUserGroup(pGroup->GetName()) == nullptr) Offer(pGroup->GetName(), pViewer);
  for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;) {
    const CString name = m_groups.GetNext(pos);
    const bool bKnown = (pListe != nullptr && pListe->FindUserGroup(name) != nullptr) ||
                        (pGlobalListe != nullptr && pGlobalListe->FindUserGroup(name) != nullptr);
    if (!bKnown) Insert(m_selected, DeletedText(name), name);
  }
  m_available.SortItems(&CompareNames, 0);
  m_selected.SortItems(&CompareNames, 0);
  GetDlgItem(IDC_USER_SELECT_ADD)->EnableWindow(FALSE);
  GetDlgItem(IDC_USER_SELECT_REMOVE)->EnableWindow(FALSE);
  return TRUE;
}

void CUserGroupSelectPage::UpdateButtons() {
  GetDlgItem(IDC_USER_SELECT_ADD)->EnableWindow(m_available.GetSelectedCount() > 0);
  GetDlgItem(IDC_USER_SELECT_REMOVE)->EnableWindow(m_selected.GetSelectedCount() > 0);
}

void CUserGroupSelectPage::OnItemChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  *pResult = 0;
}

void CUserGroupSelectPage::MoveToSelected() {
  const std::vector<int> rows = SelectedRows(m_available);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const CString name = *reinterpret_cast<const CString*>(m_available.GetItemData(*it));
    Insert(m_selected, m_available.GetItemText(*it, 0), name);
    m_available.DeleteItem(*it);
  }
  m_available.SortItems(&CompareNames, 0);
  m_selected.SortItems(&CompareNames, 0);
  UpdateButtons();
}

void CUserGroupSelectPage::MoveToAvailable() {
  const std::vector<int> rows = SelectedRows(m_selected);
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const CString name = *reinterpret_cast<const CString*>(m_selected.GetItemData(*it));
    const CString text = m_selected.GetItemText(*it, 0);
    // A deleted group does not return to the available groups.
    if (text != DeletedText(name)) Insert(m_available, text, name);
    m_selected.DeleteItem(*it);
  }
  m_available.SortItems(&CompareNames, 0);
  m_selected.SortItems(&CompareNames, 0);
  UpdateButtons();
}

BOOL CUserGroupSelectPage::OnKillActive() {
  if (!CvynOrPage::OnKillActive()) return FALSE;
  CStringList selected;
  for (int nRow = 0; nRow < m_selected.GetItemCount(); ++nRow)
    selected.AddTail(*reinterpret_cast<const CString*>(m_selected.GetItemData(nRow)));
  m_groups.RemoveAll();
  m_groups.AddTail(&selected);
  return TRUE;
}
