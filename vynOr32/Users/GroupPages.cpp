#include "vynor/Users/GroupPages.h"

#include "qvtools/QV_MessageBox.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Users/SelectPages.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UserSheet.h"
#include "vynor/Users/UsersTexts.h"
#include "UserTextLoad.h"

using users_detail::LoadText;

// ---- CUserGroupPage ----

CUserGroupPage::CUserGroupPage(CProjekt* pProjekt, CUserListe* pListe, CUserGroup* pGroup)
    : CvynOrPage(IDD_USER_GROUP, pProjekt, u"User group"), m_Projekt(pProjekt), m_pListe(pListe), m_pGroup(pGroup) {
  if (m_pGroup != nullptr) m_strName = m_pGroup->GetName();
}

BOOL CUserGroupPage::OnInitDialog() { return CvynOrPage::OnInitDialog(); }

void CUserGroupPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_USER_GROUP_NAME, m_strName);
}

BOOL CUserGroupPage::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  UINT nRefusal = 0;
  if (m_strName.IsEmpty()) {
    nRefusal = IDS_USER_GROUP_NAME_MISSING;
  } else if (m_strName.Find(u'@') >= 0) {
    nRefusal = IDS_USER_GROUP_NAME_AT;
  } else if (m_pListe != nullptr) {
    const CUserGroup* pSame = m_pListe->FindUserGroup(m_strName);
    if (pSame != nullptr && pSame != m_pGroup) nRefusal = IDS_USER_GROUP_NAME_TAKEN;
  }
  if (nRefusal != 0) {
    // The texts are the language library's; a "@" in them is shown, not translated.
    CString text = LoadText(nRefusal);
    text.Replace(u"@", u"@@");
    QV_MessageBox(m_Projekt.GetProjekt(), text, MB_ICONEXCLAMATION);
    return FALSE;
  }
  return CvynOrPage::OnKillActive();
}

// ---- CUserGroupListPage ----

BEGIN_MESSAGE_MAP(CUserGroupListPage, CvynOrPage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_USER_GROUP_LIST, OnItemChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_USER_GROUP_LIST, OnDoubleClick)
  ON_BN_CLICKED(IDC_USER_GROUP_NEW, OnNew)
  ON_BN_CLICKED(IDC_USER_GROUP_CHANGE, OnChange)
  ON_BN_CLICKED(IDC_USER_GROUP_DELETE, OnDelete)
END_MESSAGE_MAP()

CUserGroupListPage::CUserGroupListPage(CProjekt* pProjekt, CUserListe& liste)
    : CvynOrPage(IDD_USER_GROUP_LIST, pProjekt, IDS_USER_PROP_GROUPS), m_Projekt(pProjekt), m_liste(liste) {}

BOOL CUserGroupListPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_USER_GROUP_LIST, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CString header = CString(u"@") + LoadText(IDS_USER_PROP_GROUP_NAME);
  if (m_Projekt.GetProjekt() != nullptr) header = m_Projekt.GetProjekt()->Translate(header);
  CRect client;
  m_list.GetClientRect(&client);
  m_list.InsertColumn(0, header, LVCFMT_LEFT, client.Width());
  Fill();
  GetDlgItem(IDC_USER_GROUP_CHANGE)->EnableWindow(FALSE);
  GetDlgItem(IDC_USER_GROUP_DELETE)->EnableWindow(FALSE);
  return TRUE;
}

void CUserGroupListPage::Fill() {
  m_list.DeleteAllItems();
  for (const CUserGroupPtr& pGroup : m_liste.GetGroups()) {
    if (pGroup == nullptr || pGroup->IsDeleted()) continue;
    const int nRow = m_list.InsertItem(m_list.GetItemCount(), pGroup->GetName());
    m_list.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pGroup.get()));
  }
}

void CUserGroupListPage::OnDoubleClick(NMHDR*, LRESULT* pResult) {
  OnChange();
  *pResult = 0;
}

void CUserGroupListPage::OnItemChanged(NMHDR*, LRESULT* pResult) {
  const BOOL bSelected = m_list.GetSelectedCount() > 0;
  GetDlgItem(IDC_USER_GROUP_CHANGE)->EnableWindow(bSelected);
  GetDlgItem(IDC_USER_GROUP_DELETE)->EnableWindow(bSelected);
  *pResult = 0;
}

CUser* CUserGroupListPage::Administrator() {
  CUser* pActive = m_liste.GetActiveUser();
  if (pActive != nullptr && pActive->IsAdmin()) return pActive;
  QV_MessageBox(m_Projekt.GetProjekt(), IDS_USER_NOT_ENTITLED, MB_ICONEXCLAMATION);
  return nullptr;
}

CUserGroup* CUserGroupListPage::SelectedGroup() const {
  const int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
  return nRow >= 0 ? reinterpret_cast<CUserGroup*>(m_list.GetItemData(nRow)) : nullptr;
}

void CUserGroupListPage::OnNew() {
  CUser* pActor = Administrator();
  if (pActor == nullptr) return;
  CUserGroup* pGroup = m_liste.CreateUserGroupDialog(CString(), FALSE, this);
  if (pGroup == nullptr) return;
  Fill();
  // An administrator who creates a group is at once a member of it.
  if (IsRuntimeApplication() && !pActor->IsInGroup(pGroup->GetName())) {
    CStringList groups;
    groups.AddTail(const_cast<CStringList*>(&pActor->GetGroups()));
    groups.AddTail(pGroup->GetName());
    pActor->SetGroups(groups);
    if (CUser* pListed = m_liste.FindListedUser(pActor->GetIdentification(), FALSE)) pListed->SetGroups(groups);
    m_liste.Save();
  }
  m_liste.ReportUserEvent(29, nullptr, pGroup, m_events.List(), nullptr);
}

void CUserGroupListPage::OnChange() {
  CUserGroup* pGroup = SelectedGroup();
  if (pGroup == nullptr) return;
  if (Administrator() == nullptr) return;
  CUserSheet sheet(m_Projekt.GetProjekt(), IDS_USER_PROP_GROUPS, this);
  CUserGroupPage namePage(m_Projekt.GetProjekt(), &m_liste, pGroup);
  CAuthLevelSelectPage levelPage(m_Projekt.GetProjekt());
  levelPage.SetMasks(pGroup->GetAllRights());
  sheet.AddPage(&namePage);
  sheet.AddPage(&levelPage);
  if (sheet.DoModal() == IDOK) {
    if (namePage.GetName() != pGroup->GetName()) {
      const CString oldName = pGroup->GetName();
      pGroup->SetName(namePage.GetName());
      m_liste.ReportUserEvent(30, nullptr, pGroup, m_events.List(), oldName);
    }
    if (levelPage.GetMasks() != pGroup->GetAllRights()) {
      for (int i = 0; i < 4; ++i) pGroup->SetRights(i, levelPage.GetMasks()[static_cast<size_t>(i)]);
      m_liste.ReportUserEvent(31, nullptr, pGroup, m_events.List(), nullptr);
    }
  }
  Fill();
}

void CUserGroupListPage::OnDelete() {
  if (Administrator() == nullptr) return;
  CUserGroup* pGroup = SelectedGroup();
  if (pGroup != nullptr &&
      QV_MessageBox(m_Projekt.GetProjekt(), LoadText(IDS_USER_GROUP_DELETE_ASK), MB_ICONQUESTION | MB_YESNO) == IDYES) {
    m_liste.ReportUserEvent(32, nullptr, pGroup, m_events.List(), nullptr);
    m_liste.RemoveUserGroup(pGroup->GetName(), FALSE);
  }
  Fill();
}

void CUserGroupListPage::OnOK() {
  m_events.PostAll();
  CvynOrPage::OnOK();
}

void CUserGroupListPage::OnCancel() {
  m_events.Drop();
  CvynOrPage::OnCancel();
}
