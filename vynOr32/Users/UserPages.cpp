#include "vynor/Users/UserPages.h"

#include "UserTextLoad.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/FunctionAuthPage.h"
#include "vynor/Users/PasswordPage.h"
#include "vynor/Users/SelectPages.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UserSheet.h"
#include "vynor/Users/UsersTexts.h"

using users_detail::LoadText;

namespace {

constexpr DWORD kKbdStyle = KBD_STYLE_DIALOG_KBD_FIRST;
constexpr int kIdentificationChars = 20;
constexpr int kLockCodeChars = 4;
constexpr int kProfileChoices = 3;
constexpr int kFixedColumnsWidth = 565;

BOOL IsBlank(const CString& text) {
  CString trimmed = text;
  trimmed.Trim();
  return !text.IsEmpty() && trimmed.IsEmpty();
}

// "None", "DEFAULT", "LAST" by the user's profile index; other values show nothing.
CString ProfileText(LONG nProfile) {
  switch (nProfile) {
    case 0: return LoadText(IDS_USER_RTP_NONE);
    case 1: return u"DEFAULT";
    case 2: return u"LAST";
    default: return CString();
  }
}

LPCWSTR Flag(BOOL b) { return b ? u"TRUE" : u"FALSE"; }

// A lock of the lock engine held by the user; none while the project has no lock engine.
BOOL HasLocksOfUser(CProjekt* pProjekt, const CString& identification) {
  auto* pRunning = dynamic_cast<CProjektRT*>(pProjekt);
  CLockEngine* pEngine = pRunning != nullptr ? pRunning->GetLockEngine() : nullptr;
  const CLockEngineEntry& lock = GetProjektModules().lockEngine;
  return pEngine != nullptr && lock.pfnHasLocksOfUser != nullptr && lock.pfnHasLocksOfUser(*pEngine, identification);
}

}  // namespace

// ---- CUserPage ----

CUserPage::CUserPage(CProjekt* pProjekt, CUserListe* pListe, CUser* pUser, CPasswordPage* pPasswordPage)
    : CvynOrPage(IDD_USER_PAGE, pProjekt, IDS_USER_PROP_USER),
      m_Projekt(pProjekt),
      m_editIdentification(pProjekt, kKbdStyle),
      m_editName(pProjekt, kKbdStyle),
      m_editLockCode(pProjekt, kKbdStyle),
      m_pListe(pListe),
      m_pUser(pUser),
      m_pPasswordPage(pPasswordPage) {
  if (m_pUser == nullptr) return;
  m_strIdentification = m_pUser->GetIdentification();
  m_strName = m_pUser->GetName();
  m_bAdmin = m_pUser->IsAdmin();
  m_bActive = m_pUser->IsActive();
  m_bLocked = m_pUser->IsLocked();
  m_strLockCode = m_pUser->GetLockCode();
  // A profile index the list does not offer stays as it is unless one is chosen.
  const LONG nProfile = m_pUser->GetLoginRTP();
  m_nProfile = nProfile >= 0 && nProfile < kProfileChoices ? static_cast<int>(nProfile) : -1;
}

void CUserPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_USER_PAGE_IDENTIFICATION, m_strIdentification);
  DDX_Text(pDX, IDC_USER_PAGE_NAME, m_strName);
  DDX_Check(pDX, IDC_USER_PAGE_ADMIN, m_bAdmin);
  DDX_Check(pDX, IDC_USER_PAGE_ACTIVE, m_bActive);
  DDX_Check(pDX, IDC_USER_PAGE_LOCKED, m_bLocked);
  DDX_Text(pDX, IDC_USER_PAGE_LOCK_CODE, m_strLockCode);
  DDX_CBIndex(pDX, IDC_USER_PAGE_PROFILE, m_nProfile);
}

BOOL CUserPage::OnInitDialog() {
  m_editIdentification.SubclassDlgItem(IDC_USER_PAGE_IDENTIFICATION, this);
  m_editName.SubclassDlgItem(IDC_USER_PAGE_NAME, this);
  m_editLockCode.SubclassDlgItem(IDC_USER_PAGE_LOCK_CODE, this);
  m_editIdentification.LimitText(kIdentificationChars);
  m_editLockCode.LimitText(kLockCodeChars);
  CWnd* pProfiles = GetDlgItem(IDC_USER_PAGE_PROFILE);
  for (LONG n = 0; n < kProfileChoices; ++n) {
    const CString text = ProfileText(n);
    pProfiles->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(text)));
  }
  if (m_pUser != nullptr) {
    // An identification is never changed at run time.
    if (IsRuntimeApplication()) GetDlgItem(IDC_USER_PAGE_IDENTIFICATION)->EnableWindow(FALSE);
    // Nobody changes his own administrator, active or locked state.
    const CUser* pActive = m_pListe != nullptr ? m_pListe->GetActiveUser() : nullptr;
    if (pActive != nullptr && pActive->GetIdentification() == m_pUser->GetIdentification())
      for (int nId : {IDC_USER_PAGE_ADMIN, IDC_USER_PAGE_ACTIVE, IDC_USER_PAGE_LOCKED}) GetDlgItem(nId)->EnableWindow(FALSE);
  }
  return CvynOrPage::OnInitDialog();
}

BOOL CUserPage::Refuse(UINT nText) {
  QV_MessageBox(m_Projekt.GetProjekt(), nText, MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CUserPage::OnKillActive() {
  if (!UpdateData(TRUE)) return FALSE;
  m_strIdentification = m_strIdentification.Left(kIdentificationChars);
  m_strLockCode = m_strLockCode.Left(kLockCodeChars);
  if (m_strIdentification.IsEmpty()) return Refuse(IDS_USER_PAGE_ID_MISSING);
  if (IsBlank(m_strIdentification)) return Refuse(IDS_USER_BLANKS_ONLY);
  if (m_strName.IsEmpty()) return Refuse(IDS_USER_PAGE_NAME_MISSING);
  if (IsBlank(m_strName)) return Refuse(IDS_USER_BLANKS_ONLY);
  if (m_pUser == nullptr && m_pListe != nullptr && m_pListe->FindUserEx(m_strIdentification, TRUE))
    return Refuse(IDS_USER_PAGE_ID_TAKEN);
  return CvynOrPage::OnKillActive();
}

BOOL CUserPage::RefusePassword(UINT nText, const CString& text) {
  if (text.IsEmpty())
    QV_MessageBox(m_Projekt.GetProjekt(), nText, MB_ICONEXCLAMATION);
  else
    QV_MessageBox(m_Projekt.GetProjekt(), text, MB_ICONEXCLAMATION);
  if (auto* pSheet = dynamic_cast<CPropertySheet*>(GetParent())) pSheet->SetActivePage(m_pPasswordPage);
  return FALSE;
}

BOOL CUserPage::OnApply() {
  if (m_pPasswordPage != nullptr) {
    const CString& password = m_pPasswordPage->GetNewPassword();
    const int nMinLength = MinPasswordLength(m_Projekt.GetProjekt());
    if (password.GetLength() < nMinLength) {
      CString text;
      text.Format(LoadText(IDS_USER_PASSWORD_TOO_SHORT), nMinLength);
      return RefusePassword(0, text);
    }
    if (m_pUser == nullptr && m_pListe != nullptr && !m_pListe->ValidatePassword(m_strIdentification, password))
      return RefusePassword(IDS_USER_PASSWORD_VALIDATION, CString());
  }
  return CvynOrPage::OnApply();
}

// ---- CUserListPage ----

BEGIN_MESSAGE_MAP(CUserListPage, CvynOrPage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_USER_LIST, OnItemChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_USER_LIST, OnDoubleClick)
  ON_BN_CLICKED(IDC_USER_LIST_NEW, OnNew)
  ON_BN_CLICKED(IDC_USER_LIST_CHANGE, OnChange)
  ON_BN_CLICKED(IDC_USER_LIST_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_USER_LIST_FUNCTIONS, OnChangeFunctionAuthorization)
END_MESSAGE_MAP()

CUserListPage::CUserListPage(CProjekt* pProjekt, CUserListe& liste)
    : CvynOrPage(IDD_USER_LIST, pProjekt, IDS_USER_PROP_USER), m_Projekt(pProjekt), m_liste(liste) {}


BOOL CUserListPage::DeletesUsers() const {
  CProjekt* pProjekt = m_Projekt.GetProjekt();
  return pProjekt == nullptr || pProjekt->GetProfileInt(u"PASSWORD", u"DELUSER", 1, FALSE) != 0;
}

BOOL CUserListPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  m_list.SubclassDlgItem(IDC_USER_LIST, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (!DeletesUsers()) GetDlgItem(IDC_USER_LIST_DELETE)->SetWindowText(LoadText(IDS_USER_LIST_DEACTIVATE));
  struct Column {
    UINT nText;
    int nFormat;
    int nWidth;
  } const columns[] = {
      {IDS_USER_PROP_IDENTIFICATION, LVCFMT_LEFT, 120}, {IDS_USER_PROP_NAME, LVCFMT_LEFT, 160},
      {IDS_USER_PROP_ACTIVE, LVCFMT_CENTER, 95},        {IDS_USER_PROP_ADMIN, LVCFMT_CENTER, 95},
      {IDS_USER_PROP_LOCKED, LVCFMT_CENTER, 95},        {IDS_USER_PROP_LOGIN_RTP, LVCFMT_LEFT, 0},
  };
  CRect client;
  m_list.GetClientRect(&client);
  int nColumn = 0;
  for (const Column& column : columns) {
    CString header = CString(u"@") + LoadText(column.nText);
    if (m_Projekt.GetProjekt() != nullptr) header = m_Projekt.GetProjekt()->Translate(header);
    const int nWidth = column.nWidth != 0 ? column.nWidth : client.Width() - kFixedColumnsWidth;
    m_list.InsertColumn(nColumn++, header, column.nFormat, nWidth);
  }
  Fill();
  GetDlgItem(IDC_USER_LIST_CHANGE)->EnableWindow(FALSE);
  GetDlgItem(IDC_USER_LIST_DELETE)->EnableWindow(FALSE);
  UpdateData(FALSE);
  return TRUE;
}

void CUserListPage::Fill() {
  m_list.DeleteAllItems();
  const CUser* pViewer = m_liste.GetActiveUser();
  const BOOL bAdminViewer = pViewer != nullptr && pViewer->IsAdmin();
  for (const CUserPtr& pUser : m_liste.GetUsers()) {
    if (pUser == nullptr || pUser->IsDeleted() || (!pUser->IsActive() && !bAdminViewer)) continue;
    const int nRow = m_list.InsertItem(m_list.GetItemCount(), pUser->GetIdentification());
    m_list.SetItemText(nRow, 1, pUser->GetName());
    m_list.SetItemText(nRow, 2, Flag(pUser->IsActive()));
    m_list.SetItemText(nRow, 3, Flag(pUser->IsAdmin()));
    m_list.SetItemText(nRow, 4, Flag(pUser->IsLocked()));
    m_list.SetItemText(nRow, 5, ProfileText(pUser->GetLoginRTP()));
    m_list.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pUser.get()));
  }
}

void CUserListPage::OnItemChanged(NMHDR* pNotify, LRESULT* pResult) {
  const BOOL bSelected = m_list.GetSelectedCount() > 0;
  BOOL bDelete = bSelected;
  // An inactive user cannot be deactivated again.
  const auto* pChange = reinterpret_cast<const NMLISTVIEW*>(pNotify);
  if (bSelected && !DeletesUsers() && pChange != nullptr && pChange->iItem >= 0) {
    const auto* pUser = reinterpret_cast<const CUser*>(m_list.GetItemData(pChange->iItem));
    if (pUser != nullptr && !pUser->IsActive()) bDelete = FALSE;
  }
  GetDlgItem(IDC_USER_LIST_CHANGE)->EnableWindow(bSelected);
  GetDlgItem(IDC_USER_LIST_DELETE)->EnableWindow(bDelete);
  *pResult = 0;
}

void CUserListPage::OnDoubleClick(NMHDR*, LRESULT* pResult) {
  OnChange();
  *pResult = 0;
}

CUser* CUserListPage::Actor() const { return m_liste.FindUser(m_liste.GetActiveUserIdentification(), FALSE); }

CUser* CUserListPage::Administrator() {
  CUser* pActor = Actor();
  if (pActor != nullptr && pActor->IsAdmin()) return pActor;
  QV_MessageBox(m_Projekt.GetProjekt(), IDS_USER_NOT_ENTITLED, MB_ICONEXCLAMATION);
  return nullptr;
}

void CUserListPage::OnNew() {
  if (Administrator() == nullptr) return;
  CUser* pUser = m_liste.CreateUserDialog(FALSE, this);
  if (pUser == nullptr) return;
  // The new user chooses his own password at his first login.
  pUser->SetPasswordExpired(TRUE);
  Fill();
  m_liste.ReportUserEvent(5, pUser, nullptr, m_events.List(), nullptr);
}

void CUserListPage::TakeUserEntries(CUser& user, const CUserPage& page) {
  if (page.GetName() != user.GetName()) {
    const CString oldName = user.GetName();
    user.SetName(page.GetName());
    m_liste.ReportUserEvent(6, &user, nullptr, m_events.List(), oldName);
  }
  if (page.IsAdmin() != user.IsAdmin()) {
    user.SetAdmin(page.IsAdmin());
    m_liste.ReportUserEvent(20, &user, nullptr, m_events.List(), nullptr);
  }
  if (page.GetProfileIndex() >= 0 && page.GetProfileIndex() != user.GetLoginRTP()) {
    user.SetLoginRTP(page.GetProfileIndex());
    m_liste.ReportUserEvent(28, &user, nullptr, m_events.List(), nullptr);
  }
  if (page.IsActive() != user.IsActive()) {
    user.SetActive(page.IsActive());
    m_liste.ReportUserEvent(page.IsActive() ? 16 : 15, &user, nullptr, m_events.List(), nullptr);
  }
  if (page.IsLocked() != user.IsLocked()) {
    user.SetLocked(page.IsLocked());
    if (!page.IsLocked()) user.InitPasswordTries();
    m_liste.ReportUserEvent(page.IsLocked() ? 25 : 10, &user, nullptr, m_events.List(), nullptr);
  }
  if (page.GetLockCode() != user.GetLockCode()) {
    user.SetLockCode(page.GetLockCode());
    m_liste.ReportUserEvent(26, &user, nullptr, m_events.List(), nullptr);
  }
}

void CUserListPage::OnChange() {
  const int nRow = m_list.GetSelectionMark();
  if (nRow < 0) return;
  auto* pUser = reinterpret_cast<CUser*>(m_list.GetItemData(nRow));
  if (pUser == nullptr) return;
  const CString active = m_liste.GetActiveUserIdentification();
  const CUser* pActor = Actor();
  const BOOL bAdmin = pActor != nullptr && pActor->IsAdmin();
  const BOOL bSelf = pUser->GetIdentification() == active;
  if (!bSelf && !bAdmin) {
    QV_MessageBox(m_Projekt.GetProjekt(), IDS_USER_NOT_ENTITLED, MB_ICONEXCLAMATION);
    return;
  }
  CProjekt* pProjekt = m_Projekt.GetProjekt();
  CUserSheet sheet(pProjekt, IDS_USER_CHANGE_USER, this);
  CPasswordPage passwordPage(pProjekt, CPasswordPage::kChangePassword, pUser);
  CUserPage userPage(pProjekt, &m_liste, pUser, &passwordPage);
  CAuthLevelSelectPage levelPage(pProjekt);
  levelPage.SetMasks(pUser->GetRights());
  CUserGroupSelectPage groupPage(pProjekt, &pUser->GetGroups());
  // A user without administrator rights edits only his password; an administrator does not
  // change his own rights and groups.
  if (bAdmin) sheet.AddPage(&userPage);
  sheet.AddPage(&passwordPage);
  if (bAdmin && !bSelf) {
    sheet.AddPage(&levelPage);
    sheet.AddPage(&groupPage);
  }
  if (sheet.DoModal() != IDOK) return;
  if (bAdmin) {
    TakeUserEntries(*pUser, userPage);
    if (levelPage.GetMasks() != pUser->GetRights()) {
      pUser->SetRights(levelPage.GetMasks());
      m_liste.ReportUserEvent(17, pUser, nullptr, m_events.List(), nullptr);
    }
    if (!pUser->HasSameGroups(groupPage.GetGroups())) {
      pUser->SetGroups(groupPage.GetGroups());
      m_liste.ReportUserEvent(33, pUser, nullptr, m_events.List(), nullptr);
    }
  }
  // An administrator may set another user's password to the one it has, to make it expire.
  const CString& password = passwordPage.GetNewPassword();
  if (password != pUser->GetPassword() || (bAdmin && !bSelf && passwordPage.IsTyped())) {
    pUser->SetPassword(password, TRUE);
    pUser->SetPasswordExpired(!bSelf);
    m_liste.ReportUserEvent(2, pUser, nullptr, m_events.List(), nullptr);
  }
  Fill();
}

void CUserListPage::OnDelete() {
  CUser* pActor = Administrator();
  if (pActor == nullptr) return;
  const int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
  auto* pUser = nRow >= 0 ? reinterpret_cast<CUser*>(m_list.GetItemData(nRow)) : nullptr;
  if (pUser == nullptr) return;
  CProjekt* pProjekt = m_Projekt.GetProjekt();
  if (pUser->GetIdentification() == pActor->GetIdentification()) {
    QV_MessageBox(pProjekt, IDS_USER_LIST_DELETE_SELF, MB_ICONEXCLAMATION);
    return;
  }
  if (HasLocksOfUser(pProjekt, pUser->GetIdentification())) {
    // The identification is shown as it is, not translated.
    CString identification = pUser->GetIdentification();
    identification.Replace(u"@", u"@@");
    CString text;
    text.Format(LoadText(IDS_USER_LIST_LOCK_ACTIVE), static_cast<LPCWSTR>(identification));
    QV_MessageBox(pProjekt, text, MB_ICONINFORMATION);
    return;
  }
  if (!DeletesUsers()) {
    if (QV_MessageBox(pProjekt, IDS_USER_LIST_DEACTIVATE_ASK, MB_ICONQUESTION | MB_YESNO) == IDYES) {
      pUser->SetActive(FALSE);
      m_liste.ReportUserEvent(15, pUser, nullptr, m_events.List(), nullptr);
    }
  } else if (QV_MessageBox(pProjekt, IDS_USER_LIST_DELETE_ASK, MB_ICONQUESTION | MB_YESNO) == IDYES) {
    m_liste.ReportUserEvent(7, pUser, nullptr, m_events.List(), nullptr);
    m_list.DeleteItem(nRow);
    m_liste.RemoveUser(pUser->GetIdentification(), FALSE);
  }
  Fill();
}

void CUserListPage::OnChangeFunctionAuthorization() {
  if (Administrator() == nullptr) return;
  CUserSheet sheet(m_Projekt.GetProjekt(), IDS_USER_CHANGE_FUNCTION_AUTH, this);
  CFunctionAuthPage page(m_Projekt.GetProjekt(), &m_liste);
  sheet.AddPage(&page);
  sheet.DoModal();
}

void CUserListPage::OnOK() {
  m_events.PostAll();
  CvynOrPage::OnOK();
}

void CUserListPage::OnCancel() {
  m_events.Drop();
  CvynOrPage::OnCancel();
}
