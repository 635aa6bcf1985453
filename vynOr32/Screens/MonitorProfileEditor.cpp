/*
 * Lets the user edit the monitor file in a property sheet: one page manages the list of profiles,
 * and each profile has a page of its own. CMonitorProfilesPage owns the profile pages, and each of
 * these owns the CMonitorAdmin it edits. Open reads the file and adds the pages to the sheet; the
 * handlers change only these objects in memory. When the sheet ends with IDOK, Confirm writes the
 * file and reloads the shared configuration. The monitor and virtual screen counts belong to the
 * whole file, so a change goes to each profile.
 */
#include "vynor/Screens/MonitorProfileEditor.h"

#include <algorithm>

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/Screens/MonitorZuordnenDlg.h"
#include "vynor/Screens/ScreensTexts.h"
#include "vynor/Sy_Ma32/RemanentFile.h"

namespace {

constexpr int kNameMax = MONITOR_NAME_SIZE - 1;
constexpr int kCountMin = 1;
// With at most 100 entries the highest index is 99, which fits the two digits of the generated
// names.
constexpr int kCountMax = 100;
constexpr int kTimeoutMin = 1;
constexpr int kTimeoutMax = 1000;
// The version in the file header, independent of the one WriteProfile puts in front of each
// profile.
constexpr SHORT kFileVersion = 1;
constexpr char16_t kNone[] = u"...";
constexpr char16_t kUnknown[] = u"???";

CString Loaded(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

// The monitor's name for an identifier; "???" outside the array.
CString MonitorName(const CMonitorAdmin& config, SHORT nId) {
  const int nIndex = nId - MONITOR_ID_BASE;
  if (nIndex < 0 || nIndex >= std::ssize(config.m_aMonitors)) return kUnknown;
  return config.m_aMonitors[static_cast<size_t>(nIndex)].szName;
}

// The columns from a text whose headers are separated by TAB.
void AddColumns(CListCtrl& list, UINT nHeaders) {
  CString headers = Loaded(nHeaders);
  // The loop ends once no text is left, so "A\tB" gives two columns, and a TAB at the very end
  // adds no further one.
  for (int nColumn = 0; !headers.IsEmpty(); ++nColumn) {
    const int nTab = headers.Find(u'\t');
    list.InsertColumn(nColumn, nTab >= 0 ? headers.Left(nTab) : headers, LVCFMT_LEFT, 80);
    headers = nTab >= 0 ? headers.Mid(nTab + 1) : CString();
  }
}

// The first text creates the row and the others fill its further columns, so the vector must hold
// at least one text.
void AddRow(CListCtrl& list, int nRow, const std::vector<CString>& texts) {
  list.InsertItem(nRow, texts[0]);
  for (size_t i = 1; i < texts.size(); ++i) list.SetItemText(nRow, static_cast<int>(i), texts[i]);
}

}  // namespace

// ---------------------------------------------------------------- CNameDlg

CNameDlg::CNameDlg(UINT nIDCaption, CWnd* pParentWnd)
    : CVynDlg(nullptr, IDD_NAME_COUNT, pParentWnd), m_nIDCaption(nIDCaption) {}

// Returns 0 for an acceptable name, otherwise the id of the message to show. With a letter, names
// of the generated form are reserved for their own index: for 'M' and index 2, "M_02" passes and
// "M_05" is refused, while "M_5" is an ordinary name. Otherwise an entry added later by
// SetMonitorCount or SetVirtualScreenCount could get a name that is already in use. A letter of 0
// switches this rule off, as for profile names.
UINT CNameDlg::CheckName(const CString& strName, const std::vector<CString>& taken, char16_t cLetter, int nIndex) {
  if (strName.IsEmpty()) return IDS_MZ_CHOOSE;
  if (std::find(taken.begin(), taken.end(), strName) != taken.end()) return IDS_MP_NAME_TAKEN;
  if (cLetter == 0) return 0;
  const bool bDefaultForm = strName.GetLength() == 4 && strName[0] == cLetter && strName[1] == u'_' &&
                            strName[2] >= u'0' && strName[2] <= u'9' && strName[3] >= u'0' && strName[3] <= u'9';
  CString own;
  own.Format(u"%c_%02d", cLetter, nIndex);
  return bDefaultForm && strName != own ? IDS_MP_NAME_RESERVED : 0;
}

BOOL CNameDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  if (m_nIDCaption != 0) SetWindowText(LoadTranslatedString(m_nIDCaption));
  return TRUE;
}

void CNameDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MP_EDIT_1, m_strName);
  // The limit matches the fixed array that SetMonitorName fills, which would otherwise cut the
  // name silently. MFC expects a DDV call directly after the DDX call for the same control.
  DDV_MaxChars(pDX, m_strName, kNameMax);
}

void CNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (const UINT nRefusal = CheckName(m_strName, m_taken, m_cLetter, m_nIndex)) {
    QV_MessageBox(nullptr, nRefusal, MB_OK | MB_ICONEXCLAMATION);
    // Returning without EndDialog keeps the dialog open with the entered text, so that the user
    // can correct it.
    return;
  }
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- CCountDlg

CCountDlg::CCountDlg(CWnd* pParentWnd) : CVynDlg(nullptr, IDD_NAME_COUNT, pParentWnd) {}

// Uses the same template and edit control as CNameDlg, but exchanges the text as a number within
// the limits for counts.
void CCountDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MP_EDIT_1, m_nCount);
  DDV_MinMaxInt(pDX, m_nCount, kCountMin, kCountMax);
}

// ---------------------------------------------------------------- CMonitorEditDlg

BEGIN_MESSAGE_MAP(CMonitorEditDlg, CVynDlg)
ON_BN_CLICKED(IDC_MP_CHECK_1, OnSharesClicked)
END_MESSAGE_MAP()

CMonitorEditDlg::CMonitorEditDlg(const CMonitorAdmin& config, int nIndex, CWnd* pParentWnd)
    : CVynDlg(nullptr, IDD_MONITOR_EDIT, pParentWnd),
      m_monitor(config.m_aMonitors[static_cast<size_t>(nIndex)]),
      m_config(config),
      m_nIndex(nIndex),
      m_strName(m_monitor.szName),
      m_nShares(m_monitor.nSharesWith != -1 ? 1 : 0),
      m_nSelectable(m_monitor.bSelectable != 0 ? 1 : 0) {}

// The edges go straight into m_monitor, a copy of the configured monitor, so cancelling leaves the
// profile unchanged. The name and the check boxes pass through separate members, which OnOK
// transfers after its checks.
void CMonitorEditDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MP_EDIT_5, m_strName);
  DDV_MaxChars(pDX, m_strName, kNameMax);
  DDX_Text(pDX, IDC_MP_EDIT_1, m_monitor.rc.left);
  DDX_Text(pDX, IDC_MP_EDIT_2, m_monitor.rc.top);
  DDX_Text(pDX, IDC_MP_EDIT_3, m_monitor.rc.right);
  DDX_Text(pDX, IDC_MP_EDIT_4, m_monitor.rc.bottom);
  DDX_Check(pDX, IDC_MP_CHECK_2, m_nSelectable);
  DDX_Check(pDX, IDC_MP_CHECK_1, m_nShares);
}

BOOL CMonitorEditDlg::OnInitDialog() {
  if (GetDlgItem(IDC_MP_CHOSEN) != nullptr) m_others.SubclassDlgItem(IDC_MP_CHOSEN, this);
  CVynDlg::OnInitDialog();
  if (m_others.GetSafeHwnd() != nullptr) {
    for (const MonitorDef& other : m_config.m_aMonitors) {
      // A monitor cannot share with itself, so it is left out. List positions therefore differ
      // from array indexes, and the id is kept as item data.
      if (other.nId == m_monitor.nId) continue;
      const int nItem = m_others.AddString(other.szName);
      // The cast through WORD stops a negative id from being sign-extended; OnOK casts the value
      // back to SHORT.
      m_others.SetItemData(nItem, static_cast<DWORD_PTR>(static_cast<WORD>(other.nId)));
      if (other.nId == m_monitor.nSharesWith) m_others.SetCurSel(nItem);
    }
  }
  EnableShares(m_nShares != 0);
  return TRUE;
}

// A shared monitor has no area of its own, so either the four edges or the list of other monitors
// can be edited.
void CMonitorEditDlg::EnableShares(BOOL bShares) {
  for (int nId : {IDC_MP_EDIT_1, IDC_MP_EDIT_2, IDC_MP_EDIT_3, IDC_MP_EDIT_4})
    if (CWnd* pEdit = GetDlgItem(nId)) pEdit->EnableWindow(!bShares);
  if (m_others.GetSafeHwnd() != nullptr) m_others.EnableWindow(bShares);
}

void CMonitorEditDlg::OnSharesClicked() { EnableShares(IsDlgButtonChecked(IDC_MP_CHECK_1) == BST_CHECKED); }

void CMonitorEditDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  std::vector<CString> others;
  // The monitor's own name is left out, so that an unchanged name is not refused as taken.
  for (const MonitorDef& other : m_config.m_aMonitors)
    if (other.nId != m_monitor.nId) others.emplace_back(other.szName);
  if (const UINT nRefusal = CNameDlg::CheckName(m_strName, others, u'M', m_nIndex)) {
    QV_MessageBox(nullptr, nRefusal, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  SetMonitorName(m_monitor.szName, m_strName);
  m_monitor.bSelectable = m_nSelectable != 0 ? 1 : 0;
  const int nSel = m_others.GetSafeHwnd() != nullptr ? m_others.GetCurSel() : CB_ERR;
  // The value -1 stands for no sharing. It is also stored when the box is ticked but no monitor is
  // selected, and the edges then apply again.
  m_monitor.nSharesWith =
      m_nShares != 0 && nSel >= 0 ? static_cast<SHORT>(m_others.GetItemData(nSel)) : static_cast<SHORT>(-1);
  EndDialog(IDOK);
}

// ---------------------------------------------------------------- CMonitorProfilePage

BEGIN_MESSAGE_MAP(CMonitorProfilePage, CvynOrPage)
ON_BN_CLICKED(IDC_MP_CHECK_1, OnFitClicked)
ON_BN_CLICKED(IDC_MP_MONITOR_COUNT, OnEditMonitor)
ON_BN_CLICKED(IDC_MP_SCREEN_COUNT, OnAssignVirtualScreen)
END_MESSAGE_MAP()

CMonitorProfilePage::CMonitorProfilePage(CProjekt* pProjekt, std::unique_ptr<CMonitorAdmin> pProfile)
    : CvynOrPage(IDD_MONITOR_PROFILE, pProjekt, pProfile->m_strName.GetString()), m_pProfile(std::move(pProfile)) {}

void CMonitorProfilePage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  CMonitorAdmin& p = *m_pProfile;
  // DDX_Check needs int variables while the profile holds SHORT values, so they are copied to
  // members before the exchange and back after it.
  if (!pDX->m_bSaveAndValidate) {
    m_nTimeout = p.m_nChoiceTimeout;
    m_nFit = p.m_bFitToDevice, m_nScroll = p.m_bScroll, m_nTimeoutOn = p.m_bChoiceTimeoutOn;
    m_nCancelTextOn = p.m_bChoiceCancelTextOn, m_nCancelOption = p.m_nChoiceCancelOption;
    m_nNoCaptionShift = p.m_bNoCaptionShift, m_nReserved = p.m_bReserved;
  }
  DDX_Check(pDX, IDC_MP_CHECK_3, m_nTimeoutOn);
  DDX_Text(pDX, IDC_MP_EDIT_5, m_nTimeout);
  // A time-out that is switched off keeps whatever it holds.
  if (m_nTimeoutOn != 0) DDV_MinMaxInt(pDX, m_nTimeout, kTimeoutMin, kTimeoutMax);
  // This text is exchanged directly with the profile. A rejected time-out throws before this line,
  // so the profile then keeps its former values, including this text.
  DDX_Text(pDX, IDC_MP_EDIT_6, p.m_strChoiceCancelText);
  DDX_Check(pDX, IDC_MP_CHECK_1, m_nFit);
  DDX_Check(pDX, IDC_MP_CHECK_2, m_nScroll);
  DDX_Check(pDX, IDC_MP_CHECK_4, m_nCancelTextOn);
  DDX_Check(pDX, IDC_MP_CHECK_5, m_nCancelOption);
  DDX_Check(pDX, IDC_MP_CHECK_6, m_nNoCaptionShift);
  DDX_Check(pDX, IDC_MP_CHECK_7, m_nReserved);
  if (pDX->m_bSaveAndValidate) {
    p.m_nChoiceTimeout = static_cast<SHORT>(m_nTimeout);
    p.m_bFitToDevice = static_cast<SHORT>(m_nFit), p.m_bScroll = static_cast<SHORT>(m_nScroll);
    p.m_bChoiceTimeoutOn = static_cast<SHORT>(m_nTimeoutOn),
    p.m_bChoiceCancelTextOn = static_cast<SHORT>(m_nCancelTextOn);
    p.m_nChoiceCancelOption = static_cast<SHORT>(m_nCancelOption);
    p.m_bNoCaptionShift = static_cast<SHORT>(m_nNoCaptionShift), p.m_bReserved = static_cast<SHORT>(m_nReserved);
  }
}

BOOL CMonitorProfilePage::OnInitDialog() {
  // The lists are attached before the base class initializes the page; the columns must then exist
  // before RefreshLists fills the rows.
  if (GetDlgItem(IDC_MP_LIST_A) != nullptr) m_monitors.SubclassDlgItem(IDC_MP_LIST_A, this);
  if (GetDlgItem(IDC_MP_LIST_B) != nullptr) m_screens.SubclassDlgItem(IDC_MP_LIST_B, this);
  CvynOrPage::OnInitDialog();
  if (m_monitors.GetSafeHwnd() != nullptr) AddColumns(m_monitors, IDS_MP_MONITOR_HEADERS);
  if (m_screens.GetSafeHwnd() != nullptr) AddColumns(m_screens, IDS_MP_SCREEN_HEADERS);
  RefreshLists();
  // Sets the dependent check boxes to match the state that the data exchange has just given to the
  // fit box.
  OnFitClicked();
  return TRUE;
}

// Changes the profile, the stored page caption and, if the page has already been created, its
// window title.
void CMonitorProfilePage::Rename(const CString& strName) {
  m_pProfile->m_strName = strName;
  SetCaption(strName);
  if (GetSafeHwnd() != nullptr) SetWindowText(strName);
}

void CMonitorProfilePage::RefreshLists() {
  // A page that has not been shown yet has no list windows. Changes made from the profiles page
  // still reach its profile, and OnInitDialog shows them later.
  if (m_monitors.GetSafeHwnd() == nullptr || m_screens.GetSafeHwnd() == nullptr) return;
  const CMonitorAdmin& p = *m_pProfile;
  m_monitors.DeleteAllItems();
  for (size_t i = 0; i < p.m_aMonitors.size(); ++i) {
    const MonitorDef& m = p.m_aMonitors[i];
    // The area and the partner exclude each other: an own monitor shows its edges, such as
    // "0/0/1920/1080", and "..." as partner; a sharing one shows "..." and the partner's name.
    const bool bOwnWindow = m.nSharesWith == -1;
    CString area;
    area.Format(u"%1d/%1d/%1d/%1d", static_cast<int>(m.rc.left), static_cast<int>(m.rc.top),
                static_cast<int>(m.rc.right), static_cast<int>(m.rc.bottom));
    AddRow(m_monitors, static_cast<int>(i),
           {m.szName, bOwnWindow ? area : CString(kNone), bOwnWindow ? CString(kNone) : MonitorName(p, m.nSharesWith),
            Loaded(m.bSelectable != 0 ? IDS_MP_YES : IDS_MP_NO)});
  }
  m_screens.DeleteAllItems();
  for (size_t i = 0; i < p.m_aVirtualScreens.size(); ++i) {
    const VirtualScreenDef& v = p.m_aVirtualScreens[i];
    // The last column is the reverse of the assignment: it says yes for a screen without a
    // monitor.
    const bool bAssigned = v.nMonitor != -1;
    AddRow(m_screens, static_cast<int>(i),
           {v.szName, bAssigned ? MonitorName(p, v.nMonitor) : CString(kNone),
            Loaded(bAssigned ? IDS_MP_NO : IDS_MP_YES)});
  }
}

// Both dependent boxes can be changed only while fit to device is ticked; their values are kept
// when they are disabled.
void CMonitorProfilePage::OnFitClicked() {
  const BOOL bFit = IsDlgButtonChecked(IDC_MP_CHECK_1) == BST_CHECKED;
  for (int nId : {IDC_MP_CHECK_6, IDC_MP_CHECK_7})
    if (CWnd* pCheck = GetDlgItem(nId)) pCheck->EnableWindow(bFit);
}

int CMonitorProfilePage::Selected(const CListCtrl& list) {
  return list.GetSafeHwnd() != nullptr ? list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

// Reached through IDC_MP_MONITOR_COUNT, an ID that the profiles page maps to its count dialog. The
// record is replaced as a whole, and only after IDOK.
void CMonitorProfilePage::OnEditMonitor() {
  const int nIndex = Selected(m_monitors);
  if (nIndex < 0 || nIndex >= std::ssize(m_pProfile->m_aMonitors)) return;
  CMonitorEditDlg dlg(*m_pProfile, nIndex, this);
  if (dlg.DoModal() != IDOK) return;
  m_pProfile->m_aMonitors[static_cast<size_t>(nIndex)] = dlg.m_monitor;
  RefreshLists();
}

void CMonitorProfilePage::OnAssignVirtualScreen() {
  const int nIndex = Selected(m_screens);
  if (nIndex < 0 || nIndex >= std::ssize(m_pProfile->m_aVirtualScreens)) return;
  CMonitorZuordnenDlg dlg(this);
  // The dialog borrows the profile, which stays alive because this page owns it for the whole
  // modal call.
  dlg.m_pConfig = m_pProfile.get();
  dlg.m_vs = m_pProfile->m_aVirtualScreens[static_cast<size_t>(nIndex)];
  if (dlg.DoModal() != IDOK) return;
  VirtualScreenDef& screen = m_pProfile->m_aVirtualScreens[static_cast<size_t>(nIndex)];
  // Only the assignment is taken over; names of virtual screens are changed on the profiles page,
  // for all profiles together.
  screen.nMonitor = dlg.m_vs.nMonitor;
  RefreshLists();
}

// ---------------------------------------------------------------- CMonitorProfilesPage

BEGIN_MESSAGE_MAP(CMonitorProfilesPage, CvynOrPage)
ON_BN_CLICKED(IDC_MP_DELETE, OnDeleteProfile)
ON_BN_CLICKED(IDC_MP_NEW, OnNewProfile)
ON_BN_CLICKED(IDC_MP_RENAME, OnRenameProfile)
ON_BN_CLICKED(IDC_MP_MONITOR_COUNT, OnMonitorCount)
ON_BN_CLICKED(IDC_MP_SCREEN_COUNT, OnVirtualScreenCount)
ON_BN_CLICKED(IDC_MP_RENAME_SCREEN, OnRenameVirtualScreen)
ON_BN_CLICKED(IDC_MP_MAIN_SIZE, OnMainWindowSize)
END_MESSAGE_MAP()

CMonitorProfilesPage::CMonitorProfilesPage(CProjekt* pProjekt, CMonitorAdminSheet* pSheet)
    : CvynOrPage(IDD_MONITOR_PROFILES, pProjekt, IDS_MP_CAPTION), m_pProjekt(pProjekt), m_pSheet(pSheet) {}

CMonitorProfilePage* CMonitorProfilesPage::AddProfile(std::unique_ptr<CMonitorAdmin> pProfile) {
  m_pages.push_back(std::make_unique<CMonitorProfilePage>(m_pProjekt, std::move(pProfile)));
  // The page is held by a unique_ptr, so this pointer stays valid when the vector grows, until the
  // page is erased.
  return m_pages.back().get();
}

// The file the runtime reads the configuration from: the project's, else the device's.
CString CMonitorProfilesPage::FilePath() const {
  CString path = CMonitorAdmin::MonitorFilePath();
  if (m_pProjekt != nullptr) m_pProjekt->MakeFilePath(path, nullptr, CMonitorAdmin::MonitorFilePath());
  return path;
}

// Unlike CMonitorAdmin::ReadMonitorFile this keeps each profile and reports failure by throwing.
// Open handles the exceptions and replaces whatever had been read by then.
void CMonitorProfilesPage::ReadMonitorFile() {
  CFile file;
  const CString path = FilePath();
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
    AfxThrowFileException(CFileException::fileNotFound, -1, path);
  CArchive ar(&file, CArchive::load, 4096);
  SHORT nVersion = 0, nProfiles = 0;
  ar >> nVersion >> nProfiles >> m_nMonitors >> m_nVirtualScreens;
  for (SHORT i = 0; i < nProfiles; ++i) {
    auto pProfile = std::make_unique<CMonitorAdmin>();
    pProfile->ReadProfile(ar, m_nMonitors, m_nVirtualScreens);
    AddProfile(std::move(pProfile));
  }
  // A readable header without profiles counts as a failure, because the other methods rely on
  // there being a first page.
  if (m_pages.empty()) AfxThrowArchiveException(CArchiveException::endOfFile, path);
}

void CMonitorProfilesPage::Open() {
  m_pages.clear();
  try {
    ReadMonitorFile();
    const CString reference = Loaded(IDS_MP_DEFAULT_PROFILE);
    // The desktop size is taken from the profile with the default name, or from the first profile
    // if there is none.
    const auto found = std::find_if(m_pages.begin(), m_pages.end(),
                                    [&](const auto& pPage) { return pPage->GetProfile().m_strName == reference; });
    CRect desktop;
    (found != m_pages.end() ? *found : m_pages.front())->GetProfile().GetDesktopRect(desktop);
    desktop.NormalizeRect();
    // Moves the rectangle to the origin and keeps its size: (100, 50, 1380, 1074) becomes (0, 0,
    // 1280, 1024).
    if (desktop.left != 0 || desktop.top != 0) desktop = CRect(0, 0, desktop.Width(), desktop.Height());
    m_rcDesktop = desktop;
  } catch (CException* e) {
    // A file exception is announced to the user; an archive exception leads to the same default
    // profile without a message.
    if (e->IsKindOf(RUNTIME_CLASS(CFileException)))
      QV_MessageBox(nullptr, IDS_MP_READ_ERROR, MB_OK | MB_ICONEXCLAMATION);
    e->Delete();
    // Drops profiles read before the failure, so that the default profile is the only one.
    m_pages.clear();
    auto pProfile = std::make_unique<CMonitorAdmin>();
    pProfile->SetDefaults();
    // Has to follow SetDefaults, which sets a temporary name.
    pProfile->m_strName = Loaded(IDS_MP_DEFAULT_PROFILE);
    pProfile->SetMonitorCount(1);
    pProfile->SetVirtualScreenCount(1);
    // A failed read may have left other counts here. They must match the default profile, because
    // they go into the header when the file is saved.
    m_nMonitors = m_nVirtualScreens = 1;
    pProfile->GetDesktopRect(m_rcDesktop);
    AddProfile(std::move(pProfile));
  }
  CRect screen;
  if (m_pProjekt != nullptr) m_pProjekt->GetScreenRect(screen);
  // The project's own screen size takes precedence over the one from the file, unless it is empty.
  if (!screen.IsRectEmpty()) m_rcDesktop = screen;
  m_nWidth = m_rcDesktop.Width();
  m_nHeight = m_rcDesktop.Height();
  if (m_pProjekt != nullptr) m_pProjekt->GetProfileString(m_strChosen, u"DEFAULT", u"ScreenProfile", u"", TRUE);
  // The sheet gets plain pointers while m_pages keeps ownership. Adding the pages last means that
  // none of those discarded after a failed read was ever handed over.
  for (const auto& pPage : m_pages) m_pSheet->AddPage(pPage.get());
}

void CMonitorProfilesPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_MP_EDIT_5, m_nWidth);
  DDX_Text(pDX, IDC_MP_EDIT_6, m_nHeight);
  if (m_chosen.GetSafeHwnd() == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    const int nSel = m_chosen.GetCurSel();
    // Without a selection the name becomes empty, and Confirm then leaves the project's
    // ScreenProfile entry alone.
    m_strChosen.Empty();
    if (nSel >= 0) m_chosen.GetLBText(nSel, m_strChosen);
  } else {
    // The choice is kept by name rather than by position. A name that is not found gives -1, which
    // clears the selection.
    m_chosen.SetCurSel(m_chosen.FindStringExact(-1, m_strChosen));
  }
}

BOOL CMonitorProfilesPage::OnInitDialog() {
  if (GetDlgItem(IDC_MP_LIST_A) != nullptr) m_profiles.SubclassDlgItem(IDC_MP_LIST_A, this);
  if (GetDlgItem(IDC_MP_CHOSEN) != nullptr) m_chosen.SubclassDlgItem(IDC_MP_CHOSEN, this);
  if (GetDlgItem(IDC_MP_LIST_B) != nullptr) m_screens.SubclassDlgItem(IDC_MP_LIST_B, this);
  // The combo box must be filled before the base class runs the data exchange, because
  // DoDataExchange selects the chosen profile by searching its entries.
  for (const auto& pPage : m_pages) {
    const CString& name = pPage->GetProfile().m_strName;
    // The page pointer travels with the entry, so SelectedPage does not depend on the order of the
    // list matching that of m_pages.
    if (m_profiles.GetSafeHwnd() != nullptr) m_profiles.SetItemDataPtr(m_profiles.AddString(name), pPage.get());
    if (m_chosen.GetSafeHwnd() != nullptr) m_chosen.AddString(name);
  }
  CvynOrPage::OnInitDialog();
  FillVirtualScreens();
  ShowCounts();
  return TRUE;
}

void CMonitorProfilesPage::FillVirtualScreens() {
  if (m_screens.GetSafeHwnd() == nullptr || m_pages.empty()) return;
  m_screens.ResetContent();
  // The first profile can stand for the others here, because renaming a virtual screen changes it
  // in each of them.
  for (const VirtualScreenDef& screen : m_pages.front()->GetProfile().m_aVirtualScreens)
    m_screens.AddString(screen.szName);
}

void CMonitorProfilesPage::ShowCounts() {
  if (GetSafeHwnd() == nullptr) return;
  SetDlgItemInt(IDC_MP_EDIT_1, static_cast<UINT>(m_nMonitors), FALSE);
  SetDlgItemInt(IDC_MP_EDIT_2, static_cast<UINT>(m_nVirtualScreens), FALSE);
}

CMonitorProfilePage* CMonitorProfilesPage::SelectedPage() const {
  const int nSel = m_profiles.GetSafeHwnd() != nullptr ? m_profiles.GetCurSel() : LB_ERR;
  return nSel >= 0 ? static_cast<CMonitorProfilePage*>(m_profiles.GetItemDataPtr(nSel)) : nullptr;
}

// Collects the names a new or changed name must not repeat. The page passed in is left out, so
// that a profile may keep its own name; null leaves out none.
std::vector<CString> CMonitorProfilesPage::ProfileNames(const CMonitorProfilePage* pExcept) const {
  std::vector<CString> names;
  for (const auto& pPage : m_pages)
    if (pPage.get() != pExcept) names.push_back(pPage->GetProfile().m_strName);
  return names;
}

void CMonitorProfilesPage::OnDeleteProfile() {
  CMonitorProfilePage* pPage = SelectedPage();
  // At least one profile has to remain, since the first page is used as the source of the virtual
  // screen names.
  if (m_pages.size() < 2 || pPage == nullptr) return;
  const CString name = pPage->GetProfile().m_strName;
  m_pSheet->RemovePage(pPage);
  m_profiles.DeleteString(static_cast<UINT>(m_profiles.GetCurSel()));
  const int nChosen = m_chosen.FindStringExact(-1, name);
  if (nChosen >= 0) m_chosen.DeleteString(static_cast<UINT>(nChosen));
  // Erasing destroys the page, so it comes last, after the sheet and the list box have let go of
  // the pointer.
  std::erase_if(m_pages, [&](const auto& p) { return p.get() == pPage; });
}

void CMonitorProfilesPage::OnNewProfile() {
  CMonitorProfilePage* pSource = SelectedPage();
  if (pSource == nullptr) return;
  CNameDlg dlg(IDS_MP_PROFILE_NAME, this);
  dlg.m_taken = ProfileNames(nullptr);
  if (dlg.DoModal() != IDOK) return;
  // A new profile starts as a copy of the selected one, so its arrays already have the common
  // lengths.
  auto pProfile = std::make_unique<CMonitorAdmin>(pSource->GetProfile());
  pProfile->m_strName = dlg.m_strName;
  CMonitorProfilePage* pPage = AddProfile(std::move(pProfile));
  m_pSheet->AddPage(pPage);
  m_profiles.SetItemDataPtr(m_profiles.AddString(dlg.m_strName), pPage);
  m_chosen.AddString(dlg.m_strName);
}

void CMonitorProfilesPage::OnRenameProfile() {
  CMonitorProfilePage* pPage = SelectedPage();
  if (pPage == nullptr) return;
  CNameDlg dlg(IDS_MP_PROFILE_NAME, this);
  // A copy is needed, because Rename overwrites the profile's name and the old one is still used
  // to find the entry in the combo box.
  const CString old = pPage->GetProfile().m_strName;
  dlg.m_strName = old;
  dlg.m_taken = ProfileNames(pPage);
  if (dlg.DoModal() != IDOK) return;
  pPage->Rename(dlg.m_strName);
  const int nSel = m_profiles.GetCurSel();
  m_profiles.DeleteString(static_cast<UINT>(nSel));
  // Inserting at the old index keeps the position in the list, and the page pointer has to be
  // attached to the new entry again.
  m_profiles.SetItemDataPtr(m_profiles.InsertString(nSel, dlg.m_strName), pPage);
  m_profiles.SetCurSel(nSel);
  const int nChosen = m_chosen.FindStringExact(-1, old);
  // Must be determined before the deletion, which removes the selection along with the entry.
  const BOOL bWasChosen = nChosen >= 0 && m_chosen.GetCurSel() == nChosen;
  if (nChosen >= 0) m_chosen.DeleteString(static_cast<UINT>(nChosen));
  const int nNew = m_chosen.AddString(dlg.m_strName);
  if (bWasChosen) m_chosen.SetCurSel(nNew);
}

// Returns -1 both when the dialog is cancelled and when the user declines a reduction. The
// question is asked only for a smaller count, because the entries at the end are then lost in each
// profile.
int CMonitorProfilesPage::AskCount(SHORT nCurrent) {
  CCountDlg dlg(this);
  dlg.m_nCount = nCurrent;
  if (dlg.DoModal() != IDOK) return -1;
  if (dlg.m_nCount < nCurrent && QV_MessageBox(nullptr, IDS_MP_FEWER, MB_YESNO | MB_ICONQUESTION) != IDYES) return -1;
  return dlg.m_nCount;
}

void CMonitorProfilesPage::OnMonitorCount() {
  const int nCount = AskCount(m_nMonitors);
  if (nCount < 0) return;
  m_nMonitors = static_cast<SHORT>(nCount);
  // The file stores a single count for its profiles, so they have to grow or shrink together.
  for (const auto& pPage : m_pages) {
    pPage->GetProfile().SetMonitorCount(m_nMonitors);
    pPage->RefreshLists();
  }
  ShowCounts();
}

void CMonitorProfilesPage::OnVirtualScreenCount() {
  const int nCount = AskCount(m_nVirtualScreens);
  if (nCount < 0) return;
  m_nVirtualScreens = static_cast<SHORT>(nCount);
  for (const auto& pPage : m_pages) {
    pPage->GetProfile().SetVirtualScreenCount(m_nVirtualScreens);
    pPage->RefreshLists();
  }
  FillVirtualScreens();
  ShowCounts();
}

void CMonitorProfilesPage::OnRenameVirtualScreen() {
  const int nSel = m_screens.GetSafeHwnd() != nullptr ? m_screens.GetCurSel() : LB_ERR;
  if (nSel < 0 || m_pages.empty()) return;
  const auto& screens = m_pages.front()->GetProfile().m_aVirtualScreens;
  if (nSel >= std::ssize(screens)) return;
  CNameDlg dlg(IDS_MP_SCREEN_NAME, this);
  dlg.m_strName = screens[static_cast<size_t>(nSel)].szName;
  for (int i = 0; i < std::ssize(screens); ++i)
    if (i != nSel) dlg.m_taken.emplace_back(screens[static_cast<size_t>(i)].szName);
  // With the letter and the index, CheckName lets virtual screen 3 be called "V_03" but not
  // "V_04".
  dlg.m_cLetter = u'V';
  dlg.m_nIndex = nSel;
  if (dlg.DoModal() != IDOK) return;
  for (const auto& pPage : m_pages) {
    // The index is valid in each profile because they all have the same number of virtual screens.
    SetMonitorName(pPage->GetProfile().m_aVirtualScreens[static_cast<size_t>(nSel)].szName, dlg.m_strName);
    pPage->RefreshLists();
  }
  FillVirtualScreens();
}

void CMonitorProfilesPage::OnMainWindowSize() {
  // Stores the current choice in m_strChosen first; otherwise the second exchange would put the
  // combo box back to the older value.
  UpdateData(TRUE);
  m_nWidth = CProjektListe::Get().GetMainWidth();
  m_nHeight = CProjektListe::Get().GetMainHeight();
  UpdateData(FALSE);
}

// The file is written beside itself and renamed over it, so a failed write keeps the profiles
// that were there.
BOOL CMonitorProfilesPage::WriteMonitorFile() {
  const CRect desktop = GetDesktop();
  BOOL bProfiles = TRUE;
  const CString path = FilePath();
  const BOOL bSaved = SaveRemanentFile(path, [&](CArchive& ar) {
    // WriteProfile receives the same counts as the header and adjusts its arrays to them, which
    // keeps header and records consistent.
    ar << kFileVersion << static_cast<SHORT>(m_pages.size()) << m_nMonitors << m_nVirtualScreens;
    for (const auto& pPage : m_pages) {
      CMonitorAdmin& profile = pPage->GetProfile();
      // The desktop size is edited once on this page and therefore stamped into each profile
      // before it is written.
      profile.m_rcDesktop = desktop;
      if (!profile.WriteProfile(ar, m_nMonitors, m_nVirtualScreens)) {
        bProfiles = FALSE;
        // Throwing leaves the writer callback at once, so no further profiles are written after a
        // failed one.
        AfxThrowArchiveException(CArchiveException::genericException, path);
      }
    }
  });
  if (bSaved && bProfiles) return TRUE;
  CString text;
  text.Format(Loaded(IDS_FILE_WRITE_ERROR), path.GetString());
  QV_MessageBox(nullptr, text, MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CMonitorProfilesPage::Confirm() {
  CProjekt* pProjekt = m_pProjekt;
  const CRect desktop = GetDesktop();
  if (pProjekt != nullptr) {
    CRect screen;
    pProjekt->GetScreenRect(screen);
    // The project's settings are touched only if the size has really changed.
    if (screen != desktop) {
      pProjekt->SetScreenRect(desktop);
      pProjekt->ReadSettings(FALSE);
    }
  }
  // A failed write ends here, so ScreenProfile and the shared configuration stay as they are.
  // Without a project, writing the file is the whole task.
  if (!WriteMonitorFile()) return FALSE;
  if (pProjekt == nullptr) return TRUE;
  // Has to come before Load, which reads this entry to decide which profile to take from the new
  // file.
  if (!m_strChosen.IsEmpty()) pProjekt->WriteProfileString(u"DEFAULT", u"ScreenProfile", m_strChosen, TRUE);
  GetMonitorAdmin().Load(*pProjekt);
  return TRUE;
}

// ---------------------------------------------------------------- CMonitorAdminSheet

CMonitorAdminSheet::CMonitorAdminSheet(CProjekt* pProjekt, CWnd* pParentWnd)
    : CvynOrSheet(pProjekt, IDS_MP_CAPTION, pParentWnd), m_profilesPage(pProjekt, this) {
  // The profiles page is added first, so it precedes the profile pages that Open appends to the
  // sheet.
  AddPage(&m_profilesPage);
  m_profilesPage.Open();
}

INT_PTR CMonitorAdminSheet::DoModal() {
  const INT_PTR nResult = CvynOrSheet::DoModal();
  // Confirm works on the members and the profiles, which outlive the closed windows. It reports a
  // failed write itself, and the result returned here stays IDOK.
  if (nResult == IDOK) m_profilesPage.Confirm();
  return nResult;
}
