/*
 * Shows the stored runtime profiles of one user and lets the operator save, load, rename, delete
 * or copy them through the manager. Refill builds the user box and fetches the access level,
 * FillProfileList turns the selected user's files into rows, and UpdateButtons derives from user,
 * level and row which buttons are live. The item data of a row points into m_files, so rows and
 * files are cleared and filled together. Shortcut keys and double clicks reach the same handlers
 * as the buttons and respect their enabled states. A second small dialog asks for a profile name.
 */
#include "vynor/Users/RTProfileDlg.h"

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_String.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/Users/RTProfileManager.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"

namespace {

constexpr char16_t kSystemUser[] = u"0000";
// The dot is refused too, so a name cannot bring an extension of its own: "a.b" fails at index 1.
constexpr char16_t kInvalidNameChars[] = u"./\\*?\"'<>!|";
constexpr int kNameColumnWidth = 170;

// The file name without its folder and its ".rtp".
CString ProfileNameOf(const CFileStatus& file) {
  CString name(file.m_szFullName);
  const int nSlash = std::max(name.ReverseFind(u'\\'), name.ReverseFind(u'/'));
  name = name.Mid(nSlash + 1);
  // Cuts four characters whatever they are: "DEFAULT.rtp" gives "DEFAULT", and anything shorter
  // than four gives an empty name.
  return name.GetLength() >= 4 ? name.Left(name.GetLength() - 4) : CString();
}

CString TimeText(const CTime& time) {
  CString text;
  text.Format(u"%02u.%02u.%04u  %02u:%02u:%02u", time.GetDay(), time.GetMonth(), time.GetYear(), time.GetHour(),
              time.GetMinute(), time.GetSecond());
  return text;
}

// Both row values are the CFileStatus pointers set by FillProfileList. The low byte of lSort is
// the column and bit 8 the direction, so 0x101 means time ascending.
int CALLBACK CompareRows(LPARAM lFirst, LPARAM lSecond, LPARAM lSort) {
  return CRTProfileDlg::CompareItems(*reinterpret_cast<const CFileStatus*>(lFirst),
                                     *reinterpret_cast<const CFileStatus*>(lSecond), static_cast<int>(lSort & 0xFF),
                                     (lSort & 0x100) != 0);
}

}  // namespace

// ---- CRTProfileNameDlg ----

int FindInvalidProfileNameChar(const CString& name) { return name.FindOneOf(kInvalidNameChars); }

CRTProfileNameDlg::CRTProfileNameDlg(CProjekt* pProjekt, CString& name, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_RTPROFILE_NAME, pParentWnd), m_name(name) {}

BOOL CRTProfileNameDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  SetDlgItemText(IDC_RTPROFILE_NAME, m_name);
  return TRUE;
}

// Both refusals return without EndDialog, which keeps the dialog open for a correction. m_name is
// written only once the text has passed, so cancelling leaves it unchanged.
void CRTProfileNameDlg::OnOK() {
  CString name;
  GetDlgItemText(IDC_RTPROFILE_NAME, name);
  CWnd* pEdit = GetDlgItem(IDC_RTPROFILE_NAME);
  if (name.IsEmpty()) {
    MessageBeep(0);
    pEdit->SetFocus();
    return;
  }
  const int nInvalid = FindInvalidProfileNameChar(name);
  if (nInvalid >= 0) {
    pEdit->SetFocus();
    // Marks just the first offending character: for "a/b" the selection runs from 1 to 2.
    pEdit->SendMessage(EM_SETSEL, static_cast<WPARAM>(nInvalid), nInvalid + 1);
    CString text;
    text.Format(LoadTranslatedString(IDS_RTPROFILE_INVALID_CHAR), static_cast<LPCWSTR>(name.Mid(nInvalid, 1)));
    QV_MessageBox(GetProjekt(), text, MB_ICONERROR | MB_OK);
    return;
  }
  m_name = name;
  EndDialog(IDOK);
}

// ---- CRTProfileDlg ----

BEGIN_MESSAGE_MAP(CRTProfileDlg, QV_CTranslateDlg)
  ON_BN_CLICKED(IDC_RTPROFILE_SAVE, OnSave)
  ON_BN_CLICKED(IDC_RTPROFILE_LOAD, OnLoad)
  ON_BN_CLICKED(IDC_RTPROFILE_RENAME, OnRename)
  ON_BN_CLICKED(IDC_RTPROFILE_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_RTPROFILE_COPY, OnCopy)
  ON_BN_CLICKED(IDC_RTPROFILE_CLOSE, OnClose)
  ON_CBN_SELCHANGE(IDC_RTPROFILE_USER, OnUserSelected)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_RTPROFILE_LIST, OnItemChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_RTPROFILE_LIST, OnDoubleClick)
  ON_NOTIFY(HDN_ITEMCLICK, 0, OnHeaderClick)
END_MESSAGE_MAP()

CRTProfileDlg::CRTProfileDlg(CProjekt* pProjekt, CRTProfileManager& manager)
    : QV_CTranslateDlg(pProjekt, IDD_RTPROFILE, nullptr), m_manager(manager) {}

CRTProfileDlg::~CRTProfileDlg() = default;

BOOL CRTProfileDlg::OnInitDialog() {
  QV_CTranslateDlg::OnInitDialog();
  m_users.SubclassDlgItem(IDC_RTPROFILE_USER, this);
  m_list.SubclassDlgItem(IDC_RTPROFILE_LIST, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (m_images.Create(IDB_RTPROFILE, 16, 1, RGB(255, 0, 255))) m_list.SetImageList(&m_images, LVSIL_SMALL);
  if (CHeaderCtrl* pHeader = m_list.GetHeaderCtrl()) m_header.SubclassWindow(pHeader->m_hWnd);
  CRect client;
  m_list.GetClientRect(&client);
  m_list.InsertColumn(0, LoadTranslatedString(IDS_RTPROFILE_COLUMN_NAME), LVCFMT_LEFT, kNameColumnWidth);
  m_list.InsertColumn(1, LoadTranslatedString(IDS_RTPROFILE_COLUMN_TIME), LVCFMT_LEFT,
                      std::max(0, client.Width() - kNameColumnWidth));
  if (m_header.m_hWnd != nullptr) m_header.SetSortBitmap(0, TRUE);
  Refill(m_manager.GetActiveUser());
  return TRUE;
}

CString CRTProfileDlg::UserText(const CString& identification) const {
  CUserListe* pListe = GetProjekt() != nullptr ? GetProjekt()->GetUserListe() : nullptr;
  const CUser* pUser = pListe != nullptr ? pListe->FindUser(identification, TRUE) : nullptr;
  CString text;
  text.Format(u"%s (%s)", static_cast<LPCWSTR>(identification),
              pUser != nullptr ? static_cast<LPCWSTR>(pUser->GetName()) : u"???");
  return text;
}

CString CRTProfileDlg::GetSelectedUser() const {
  const int nSelected = m_users.GetCurSel();
  if (nSelected < 0) return CString();
  CString text;
  m_users.GetLBText(nSelected, text);
  const int nCut = text.Find(u" (");
  return nCut >= 0 ? text.Left(nCut) : text;
}

// Everything is emptied and disabled first, so the early return for an unsuitable project or a
// version below 6500 leaves an inert dialog.
void CRTProfileDlg::Refill(const CString& loggedUser) {
  SetDlgItemText(IDC_RTPROFILE_LOGGED, UserText(loggedUser));
  m_users.ResetContent();
  m_users.EnableWindow(FALSE);
  // The rows go before m_files because their item data points at its entries.
  m_list.DeleteAllItems();
  m_files.DeleteAll();
  m_list.EnableWindow(FALSE);
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || pProjekt->GetVersion() < 6500) {
    UpdateButtons(RTP_STATE_NO_CONNECTION);
    return;
  }
  CStringList users;
  // Also sets m_nAccessLevel, which UpdateButtons needs when FillProfileList runs at the end.
  m_manager.GetProfileUsers(loggedUser, users, m_nAccessLevel);
  auto add = [&](const CString& id) {
    if (m_users.FindStringExact(-1, UserText(id)) < 0) m_users.AddString(UserText(id));
  };
  for (POSITION pos = users.GetHeadPosition(); pos != nullptr;) add(users.GetNext(pos));
  // The system user and the logged-in user are offered even if neither has a profile folder yet;
  // add drops duplicates.
  add(kSystemUser);
  add(loggedUser);
  int nSelect = m_users.FindStringExact(-1, UserText(loggedUser));
  if (nSelect < 0) nSelect = m_users.FindStringExact(-1, UserText(kSystemUser));
  m_users.SetCurSel(std::max(nSelect, 0));
  m_users.EnableWindow(TRUE);
  // SetCurSel sends no selection message, so the rows have to be filled explicitly.
  FillProfileList();
}

void CRTProfileDlg::FillProfileList() {
  const CString user = GetSelectedUser();
  m_list.DeleteAllItems();
  m_files.DeleteAll();
  m_manager.GetProfiles(user, m_files);
  for (POSITION pos = m_files.GetHeadPosition(); pos != nullptr;) {
    auto* pFile = static_cast<CFileStatus*>(m_files.GetNext(pos));
    // The next two calls address row 0, so the control must insert there rather than sort by
    // itself. The rows end up in the reverse order of m_files.
    m_list.InsertItem(0, ProfileNameOf(*pFile), 0);
    m_list.SetItemText(0, 1, TimeText(pFile->m_mtime));
    m_list.SetItemData(0, reinterpret_cast<DWORD_PTR>(pFile));
  }
  m_list.EnableWindow(TRUE);
  UpdateButtons(RTP_STATE_NO_ROW);
}

// nState is a row index from 0 up, or one of the RTP_STATE values. A non-admin who has picked
// "0000" can load its profiles but not save, rename or delete there; copying to the system user
// needs an admin and a different source user.
void CRTProfileDlg::UpdateButtons(int nState) {
  const bool bSystem = GetSelectedUser() == kSystemUser;
  const bool bAdmin = m_nAccessLevel == RTP_LEVEL_ADMIN;
  const bool bRow = nState >= 0;
  const bool bMayChange = !bSystem || bAdmin;
  GetDlgItem(IDC_RTPROFILE_SAVE)->EnableWindow(nState >= RTP_STATE_NO_ROW && bMayChange);
  GetDlgItem(IDC_RTPROFILE_LOAD)->EnableWindow(bRow);
  GetDlgItem(IDC_RTPROFILE_RENAME)->EnableWindow(bRow && bMayChange);
  GetDlgItem(IDC_RTPROFILE_DELETE)->EnableWindow(bRow && bMayChange);
  GetDlgItem(IDC_RTPROFILE_COPY)->EnableWindow(bRow && !bSystem && bAdmin);
}

int CRTProfileDlg::CompareItems(const CFileStatus& first, const CFileStatus& second, int nColumn, BOOL bAscending) {
  int nResult = 0;
  if (nColumn == 0)
    nResult = QV_CompareNoCase(first.m_szFullName, second.m_szFullName);
  else if (first.m_mtime != second.m_mtime)
    nResult = first.m_mtime > second.m_mtime ? 1 : -1;
  return bAscending ? nResult : -nResult;
}

void CRTProfileDlg::SortByColumn(int nColumn) {
  if (nColumn < 0 || nColumn > 1) return;
  // A click flips its own column and clears the other, so returning to a column starts ascending
  // again.
  m_bAscending[nColumn] = !m_bAscending[nColumn];
  m_bAscending[1 - nColumn] = FALSE;
  m_list.SortItems(&CompareRows, static_cast<DWORD_PTR>(nColumn | (m_bAscending[nColumn] ? 0x100 : 0)));
  if (m_header.m_hWnd != nullptr) m_header.SetSortBitmap(nColumn, m_bAscending[nColumn]);
}

// A row out of range, including the -1 that SelectedRow gives without a selection, yields an empty
// name, which the handlers take as nothing to do.
CString CRTProfileDlg::GetRowName(int nRow) const {
  if (nRow < 0 || nRow >= m_list.GetItemCount()) return CString();
  return m_list.GetItemText(nRow, 0);
}

// Ignores case, as Windows file names do, so "last" finds "LAST".
int CRTProfileDlg::FindRow(const CString& name) const {
  for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow)
    if (GetRowName(nRow).CompareNoCase(name) == 0) return nRow;
  return -1;
}

int CRTProfileDlg::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CRTProfileDlg::SelectRow(int nRow) {
  if (nRow < 0) return;
  m_list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(nRow, FALSE);
  UpdateButtons(nRow);
}

int CRTProfileDlg::Ask(UINT nText, const CString& name, UINT nType) {
  CString text = LoadTranslatedString(nText);
  // Formats from a copy, because Format overwrites the string that holds its pattern. Texts
  // without %s skip Format, so other percent signs in them stay as they are.
  if (text.Find(u"%s") >= 0) text.Format(CString(text), static_cast<LPCWSTR>(name));
  return QV_MessageBox(GetProjekt(), text, nType);
}

BOOL CRTProfileDlg::AskName(CString& name) {
  CRTProfileNameDlg dlg(GetProjekt(), name, this);
  return dlg.DoModal() == IDOK;
}

// The null list tells the manager to capture the screens open now. The profile goes to the user
// selected in the box, who may differ from the one logged in.
void CRTProfileDlg::OnSave() {
  CString name = u"DEFAULT";
  if (!AskName(name)) return;
  if (FindRow(name) >= 0 && Ask(IDS_RTPROFILE_OVERWRITE, name, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  if (!m_manager.SaveProfile(GetSelectedUser(), name, nullptr)) {
    Ask(IDS_FILE_WRITE_ERROR, name, MB_ICONEXCLAMATION);
    return;
  }
  FillProfileList();
  SelectRow(FindRow(name));
}

void CRTProfileDlg::OnLoad() {
  const CString name = GetRowName(SelectedRow());
  if (name.IsEmpty()) return;
  if (m_manager.LoadProfile(GetSelectedUser(), name)) return;
  Ask(IDS_RTPROFILE_READ_ERROR, name, MB_ICONEXCLAMATION);
  FillProfileList();
  SelectRow(FindRow(name));
}

void CRTProfileDlg::OnRename() {
  const CString oldName = GetRowName(SelectedRow());
  if (oldName.IsEmpty()) return;
  CString newName = oldName;
  // A change of case alone counts as no change: "Test" to "TEST" ends here without a message.
  if (!AskName(newName) || newName.CompareNoCase(oldName) == 0) return;
  if (FindRow(newName) >= 0) {
    Ask(IDS_RTPROFILE_NAME_EXISTS, newName, MB_ICONEXCLAMATION);
    return;
  }
  const BOOL bDone = m_manager.RenameProfile(GetSelectedUser(), oldName, newName);
  if (!bDone) Ask(IDS_RTPROFILE_OPEN_ERROR, oldName, MB_ICONEXCLAMATION);
  FillProfileList();
  SelectRow(FindRow(bDone ? newName : oldName));
}

void CRTProfileDlg::OnDelete() {
  const CString name = GetRowName(SelectedRow());
  if (name.IsEmpty() || Ask(IDS_RTPROFILE_DELETE, name, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  const BOOL bDone = m_manager.DeleteProfile(GetSelectedUser(), name);
  if (!bDone) Ask(IDS_RTPROFILE_OPEN_ERROR, name, MB_ICONEXCLAMATION);
  FillProfileList();
  if (!bDone) SelectRow(FindRow(name));
}

void CRTProfileDlg::OnCopy() {
  const CString name = GetRowName(SelectedRow());
  if (name.IsEmpty()) return;
  CString newName = name;
  if (!AskName(newName)) return;
  CLstFileStatus system;
  // The rows on show belong to another user, so the system user's profiles are fetched to detect a
  // clash with the new name.
  m_manager.GetProfiles(kSystemUser, system);
  for (POSITION pos = system.GetHeadPosition(); pos != nullptr;) {
    if (ProfileNameOf(*static_cast<CFileStatus*>(system.GetNext(pos))).CompareNoCase(newName) != 0) continue;
    if (Ask(IDS_RTPROFILE_OVERWRITE, newName, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    break;
  }
  if (m_manager.CopyProfileToSystem(GetSelectedUser(), name, newName)) {
    Ask(IDS_RTPROFILE_EXPORTED, newName, MB_ICONINFORMATION);
    return;
  }
  Ask(IDS_RTPROFILE_SAVE_ERROR, newName, MB_ICONEXCLAMATION);
  FillProfileList();
  SelectRow(FindRow(name));
}

void CRTProfileDlg::OnItemChanged(NMHDR* pHeader, LRESULT* pResult) {
  const auto* pChange = reinterpret_cast<const NMLISTVIEW*>(pHeader);
  // Losing the selection arrives as an empty new state and turns the row buttons off. A change of
  // text alone may carry no new state either but is not a deselection; FillProfileList sets the
  // buttons itself after writing its texts.
  const bool bCleared = pChange->uNewState == 0 && pChange->uChanged != LVIF_TEXT;
  UpdateButtons(bCleared ? RTP_STATE_NO_ROW : pChange->iItem);
  *pResult = 0;
}

void CRTProfileDlg::OnDoubleClick(NMHDR*, LRESULT* pResult) {
  // The enabled state of the button serves as the check, so a double click does nothing while no
  // row is selected.
  if (GetDlgItem(IDC_RTPROFILE_LOAD)->IsWindowEnabled()) OnLoad();
  *pResult = 0;
}

void CRTProfileDlg::OnHeaderClick(NMHDR* pHeader, LRESULT* pResult) {
  SortByColumn(reinterpret_cast<const NMHEADER*>(pHeader)->iItem);
  *pResult = 0;
}

// Runs before the focused control sees the key. A shortcut whose button is disabled is still
// consumed, so it does not fall through to default handling.
BOOL CRTProfileDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return QV_CTranslateDlg::PreTranslateMessage(pMsg);
  auto press = [this](int nButton, void (CRTProfileDlg::*pfnAction)()) {
    if (GetDlgItem(nButton)->IsWindowEnabled()) (this->*pfnAction)();
    return TRUE;
  };
  switch (pMsg->wParam) {
    case VK_INSERT: return press(IDC_RTPROFILE_SAVE, &CRTProfileDlg::OnSave);
    case VK_RETURN: return press(IDC_RTPROFILE_LOAD, &CRTProfileDlg::OnLoad);
    case VK_F2: return press(IDC_RTPROFILE_RENAME, &CRTProfileDlg::OnRename);
    case VK_DELETE: return press(IDC_RTPROFILE_DELETE, &CRTProfileDlg::OnDelete);
    case VK_F5: FillProfileList(); return TRUE;
    // Hides rather than destroys the window, so the manager can show the same dialog again.
    case VK_ESCAPE: ShowWindow(SW_HIDE); return TRUE;
    default: return QV_CTranslateDlg::PreTranslateMessage(pMsg);
  }
}
