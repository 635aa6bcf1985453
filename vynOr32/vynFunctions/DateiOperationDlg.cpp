/*
 * Lets the user edit the settings of a file operation (copy, move or delete) in a modal dialog.
 * The constructor copies the parameter object into plain members, DoDataExchange moves them to and
 * from the controls, and OnUpdateControls adapts visibility and enabling to the current choices.
 * The caller's parameter object stays untouched until OnOK has passed its checks and assigns the
 * result of Values to it, so cancelling loses nothing. The combo boxes have to be filled before
 * the first OnUpdateControls, because their selection is exchanged as an index.
 */
#include "vynor/vynFunctions/DateiOperationDlg.h"

#include "platform/kernel.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/App/WindowPlacement.h"
#include "vynor/MainFrame/FileDlg.h"

BEGIN_MESSAGE_MAP(CDateiOperationDlg, CVynDlg)
  ON_CBN_SELCHANGE(IDC_DATEIOP_MODUS, OnUpdateControls)
  ON_CBN_SELCHANGE(IDC_DATEIOP_SRC_PATH_MODUS, OnUpdateControls)
  ON_CBN_SELCHANGE(IDC_DATEIOP_DST_PATH_MODUS, OnUpdateControls)
  ON_BN_CLICKED(IDC_DATEIOP_TIME_COND, OnUpdateControls)
  ON_BN_CLICKED(IDC_DATEIOP_YOUNGER, OnUpdateControls)
  ON_BN_CLICKED(IDC_DATEIOP_OLDER, OnUpdateControls)
  ON_BN_CLICKED(IDC_DATEIOP_SOURCE_BROWSE, OnBrowseSource)
  ON_BN_CLICKED(IDC_DATEIOP_DESTINATION_BROWSE, OnBrowseDestination)
END_MESSAGE_MAP()

namespace {

constexpr DWORD kTextKeyboard = 0x2000;
constexpr DWORD kNumberKeyboard = 0x2001;
// Runs parallel to m_edits: entry n here is the control that m_edits[n] attaches to. The
// constructor gives the first two the text keyboard and the rest the number keyboard, so the two
// paths have to stay in front.
constexpr int kEditIds[] = {IDC_DATEIOP_SOURCE, IDC_DATEIOP_DESTINATION, IDC_DATEIOP_DAYS,
                            IDC_DATEIOP_HOURS,  IDC_DATEIOP_OLDER_DAYS,  IDC_DATEIOP_OLDER_HOURS};
constexpr int kTargetIds[] = {IDC_DATEIOP_DESTINATION, IDC_DATEIOP_TARGET_GROUP, IDC_DATEIOP_OVERWRITE,
                              IDC_DATEIOP_DESTINATION_BROWSE, IDC_DATEIOP_DST_PATH_MODUS};
// OFN_HIDEREADONLY and OFN_NOCHANGEDIR.
constexpr DWORD kBrowseFlags = 0x0000000C;

// The part of the path from its last backslash on; empty without one.
CString FilePart(const CString& strPath) {
  // The backslash stays in the result, so it can be appended to a folder directly:
  // C:\Daten\neu.txt gives \neu.txt.
  const int nSlash = strPath.ReverseFind(u'\\');
  return nSlash < 0 ? CString() : strPath.Mid(nSlash);
}

// The position of a text in the box is later used as the mode value itself, so the texts must be
// passed in the numeric order of the modes.
void FillModes(HWND hDlg, int nId, std::initializer_list<UINT> texts) {
  for (UINT nText : texts) {
    CString text;
    text.LoadString(nText);
    ::SendDlgItemMessage(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }
}

}  // namespace

CDateiOperationDlg::CDateiOperationDlg(CProjekt* pProjekt, CDateiOperationParameter* pParameter, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_DATEI_OPERATION, pParentWnd), m_pParameter(pParameter) {
  const CDateiOperationParameter defaults;
  // Without a parameter object the dialog still opens and shows default values; OnOK then refuses
  // to close it.
  const CDateiOperationParameter& p = pParameter != nullptr ? *pParameter : defaults;
  m_nModus = static_cast<int>(p.GetModus());
  m_nSrcPathModus = static_cast<int>(p.GetSrcPathModus());
  m_nDstPathModus = static_cast<int>(p.GetDstPathModus());
  m_strSource = p.GetSource();
  m_strDestination = p.GetDestination();
  m_bRecursive = p.GetRecursive();
  m_bIsTimeCond = p.GetIsTimeCond();
  m_bIsYounger = p.GetIsYounger();
  m_bIsOlder = p.GetIsOlder();
  m_bIsOverwrite = p.GetIsOverwrite();
  m_bIsErrorMsg = p.GetIsErrorMsg();
  m_bIsFilterRT = p.GetIsFilterRT();
  m_nDays = p.GetDays();
  m_nHours = p.GetHours();
  m_nOlderDays = p.GetOlderDays();
  m_nOlderHours = p.GetOlderHours();
  for (std::size_t n = 0; n < m_edits.size(); ++n)
    m_edits[n] = std::make_unique<CEditKbd>(pProjekt, n < 2 ? kTextKeyboard : kNumberKeyboard);
}

void CDateiOperationDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  // Attaches the keyboard-aware edit objects to their controls. DDX_Control does so on the first
  // exchange and leaves an attached object alone on later ones.
  for (std::size_t n = 0; n < m_edits.size(); ++n) DDX_Control(pDX, kEditIds[n], *m_edits[n]);
  DDX_CBIndex(pDX, IDC_DATEIOP_MODUS, m_nModus);
  DDX_CBIndex(pDX, IDC_DATEIOP_SRC_PATH_MODUS, m_nSrcPathModus);
  DDX_CBIndex(pDX, IDC_DATEIOP_DST_PATH_MODUS, m_nDstPathModus);
  DDX_Text(pDX, IDC_DATEIOP_SOURCE, m_strSource);
  DDX_Text(pDX, IDC_DATEIOP_DESTINATION, m_strDestination);
  DDX_Check(pDX, IDC_DATEIOP_RECURSIVE, m_bRecursive);
  DDX_Check(pDX, IDC_DATEIOP_TIME_COND, m_bIsTimeCond);
  DDX_Check(pDX, IDC_DATEIOP_YOUNGER, m_bIsYounger);
  DDX_Check(pDX, IDC_DATEIOP_OLDER, m_bIsOlder);
  DDX_Check(pDX, IDC_DATEIOP_OVERWRITE, m_bIsOverwrite);
  DDX_Check(pDX, IDC_DATEIOP_ERROR_MSG, m_bIsErrorMsg);
  DDX_Check(pDX, IDC_DATEIOP_SHOW_AT_RUNTIME, m_bIsFilterRT);
  DDX_Text(pDX, IDC_DATEIOP_DAYS, m_nDays);
  // A range check has to follow directly after its DDX_Text, because on failure MFC puts the focus
  // on the control exchanged last.
  DDV_MinMaxInt(pDX, m_nDays, 0, 25000);
  DDX_Text(pDX, IDC_DATEIOP_HOURS, m_nHours);
  DDV_MinMaxInt(pDX, m_nHours, 0, 23);
  DDX_Text(pDX, IDC_DATEIOP_OLDER_DAYS, m_nOlderDays);
  DDV_MinMaxInt(pDX, m_nOlderDays, 0, 25000);
  DDX_Text(pDX, IDC_DATEIOP_OLDER_HOURS, m_nOlderHours);
  DDV_MinMaxInt(pDX, m_nOlderHours, 0, 23);
}

BOOL CDateiOperationDlg::OnInitDialog() {
  const BOOL bResult = CVynDlg::OnInitDialog();
  FillModes(m_hWnd, IDC_DATEIOP_MODUS, {IDS_DATEIOP_COPY, IDS_DATEIOP_MOVE, IDS_DATEIOP_DELETE});
  for (int nId : {IDC_DATEIOP_SRC_PATH_MODUS, IDC_DATEIOP_DST_PATH_MODUS})
    FillModes(m_hWnd, nId, {IDS_DATEIOP_ABSOLUTE, IDS_DATEIOP_RUNTIME_FOLDER, IDS_DATEIOP_DATA_FOLDER});
  // Comes after FillModes, since an index cannot be selected in a box that is still empty.
  OnUpdateControls();
  for (int nId : {IDHELP, IDC_DATEIOP_SHOW_AT_RUNTIME}) {
    if (CWnd* pItem = GetDlgItem(nId)) {
      // A hidden control can still be reached by its keyboard mnemonic, so it is disabled as well.
      // It keeps its check state, and DoDataExchange goes on carrying m_bIsFilterRT through it.
      pItem->EnableWindow(FALSE);
      pItem->ShowWindow(SW_HIDE);
    }
  }
  if (CWnd* pParent = GetParent()) {
    CRect rect;
    pParent->GetWindowRect(&rect);
    MoveWindowNearPoint(this, rect.TopLeft());
  }
  return bResult;
}

void CDateiOperationDlg::OnUpdateControls() {
  // While m_bControlsFilled is false, the members are written to the controls; afterwards the
  // direction turns round and the user's input is read. Reading on the first call would replace
  // the loaded modes with the empty selection of the new boxes.
  UpdateData(m_bControlsFilled ? TRUE : FALSE);
  m_bControlsFilled = true;
  const bool bDelete = m_nModus == CDateiOperationParameter::LOESCHEN;
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  const bool bNt = GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
  for (int nId : kTargetIds) {
    // Deleting needs no target, so the whole target group disappears. The overwrite option is
    // shown for copying on any platform, but for moving only on the NT line of Windows; a failed
    // version query counts as not NT.
    const bool bShow = !bDelete && (nId != IDC_DATEIOP_OVERWRITE || m_nModus == CDateiOperationParameter::KOPIEREN || bNt);
    if (CWnd* pItem = GetDlgItem(nId)) pItem->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  }
  auto enable = [this](int nId, bool bEnable) {
    if (CWnd* pItem = GetDlgItem(nId)) pItem->EnableWindow(bEnable ? TRUE : FALSE);
  };
  // The file dialog returns a full path, which fits only the absolute path mode.
  enable(IDC_DATEIOP_SOURCE_BROWSE, m_nSrcPathModus == CDateiOperationParameter::ABSOLUT);
  enable(IDC_DATEIOP_DESTINATION_BROWSE, m_nDstPathModus == CDateiOperationParameter::ABSOLUT);
  enable(IDC_DATEIOP_YOUNGER, m_bIsTimeCond);
  enable(IDC_DATEIOP_OLDER, m_bIsTimeCond);
  // The limits need both switches: the time condition as a whole and their own younger or older
  // box.
  for (int nId : {IDC_DATEIOP_DAYS, IDC_DATEIOP_HOURS}) enable(nId, m_bIsTimeCond && m_bIsYounger);
  for (int nId : {IDC_DATEIOP_OLDER_DAYS, IDC_DATEIOP_OLDER_HOURS}) enable(nId, m_bIsTimeCond && m_bIsOlder);
}

// strPath is written only after OK; on cancel it keeps its value and the result is FALSE.
BOOL CDateiOperationDlg::Browse(BOOL bOpen, CString& strPath) {
  CvynOrFileDialog dlg(m_pProjekt, bOpen, nullptr, u"*.*", kBrowseFlags, u"(*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return FALSE;
  strPath = dlg.GetPathName();
  return TRUE;
}

void CDateiOperationDlg::OnBrowseSource() {
  // Fetches what has been typed so far, because UpdateData(FALSE) at the end rewrites the controls
  // from the members.
  UpdateData(TRUE);
  CString strSource;
  if (!Browse(TRUE, strSource)) return;
  m_strSource = strSource;
  const int nSlash = m_strDestination.ReverseFind(u'\\');
  // Keeps the target folder and takes over the name of the new source: C:\Ziel\alt.txt with the
  // source D:\Daten\neu.txt becomes C:\Ziel\neu.txt.
  m_strDestination = (nSlash < 0 ? CString() : m_strDestination.Left(nSlash)) + FilePart(m_strSource);
  UpdateData(FALSE);
}

void CDateiOperationDlg::OnBrowseDestination() {
  UpdateData(TRUE);
  CString strDestination;
  if (!Browse(FALSE, strDestination)) return;
  m_strDestination = strDestination + FilePart(m_strSource);
  UpdateData(FALSE);
}

// Builds a separate object from the members, so OnOK can check the new settings before the
// caller's object changes.
CDateiOperationParameter CDateiOperationDlg::Values() const {
  CDateiOperationParameter values(m_pParameter != nullptr ? m_pParameter->GetProjekt() : m_pProjekt);
  values.SetModus(static_cast<DWORD>(m_nModus));
  values.SetSrcPathModus(static_cast<DWORD>(m_nSrcPathModus));
  values.SetDstPathModus(static_cast<DWORD>(m_nDstPathModus));
  values.SetSource(m_strSource);
  values.SetDestination(m_strDestination);
  values.SetRecursive(static_cast<DWORD>(m_bRecursive));
  values.SetIsTimeCond(static_cast<DWORD>(m_bIsTimeCond));
  values.SetIsYounger(static_cast<DWORD>(m_bIsYounger));
  values.SetIsOlder(static_cast<DWORD>(m_bIsOlder));
  values.SetIsOverwrite(static_cast<DWORD>(m_bIsOverwrite));
  values.SetIsErrorMsg(static_cast<DWORD>(m_bIsErrorMsg));
  values.SetIsFilterRT(static_cast<DWORD>(m_bIsFilterRT));
  values.SetDays(static_cast<DWORD>(m_nDays));
  values.SetHours(static_cast<DWORD>(m_nHours));
  values.SetOlderDays(static_cast<DWORD>(m_nOlderDays));
  values.SetOlderHours(static_cast<DWORD>(m_nOlderHours));
  return values;
}

// Beeps, shows the text unless nText is 0, and puts the focus on the control to be corrected. The
// dialog stays open.
BOOL CDateiOperationDlg::Refuse(UINT nText, int nFocus) {
  MessageBeep(0);
  if (nText != 0) QV_MessageBox(m_pProjekt, nText, MB_OK);
  if (CWnd* pItem = GetDlgItem(nFocus)) pItem->SetFocus();
  return FALSE;
}

void CDateiOperationDlg::OnOK() {
  // On a failed range check MFC has already shown its message and set the focus.
  if (!UpdateData(TRUE)) return;
  if (m_pParameter == nullptr) {
    Refuse(0, IDCANCEL);
    return;
  }
  const bool bDelete = m_nModus == CDateiOperationParameter::LOESCHEN;
  if (m_strSource.IsEmpty()) {
    Refuse(IDS_DATEIOP_NO_SOURCE, IDC_DATEIOP_SOURCE);
    return;
  }
  if (!bDelete && m_strDestination.IsEmpty()) {
    Refuse(IDS_DATEIOP_NO_TARGET, IDC_DATEIOP_DESTINATION);
    return;
  }
  // Days and hours are joined into one number that can be compared, which works because hours stay
  // below 100. Younger than 2 days 5 hours (205) and older than 3 days (300) exclude each other,
  // as 205 < 300, and are refused; equal limits pass.
  if (m_bIsTimeCond && m_bIsYounger && m_bIsOlder && m_nDays * 100 + m_nHours < m_nOlderDays * 100 + m_nOlderHours) {
    Refuse(IDS_DATEIOP_AGES, IDC_DATEIOP_DAYS);
    return;
  }
  // The folder and equality checks work on the paths that BuildPath forms from path mode and
  // input, not on the raw text. Only the folder has to exist; the file itself is not looked for.
  const CDateiOperationParameter values = Values();
  CString strSource, strTarget;
  values.BuildPath(TRUE, strSource);
  if (!QV_FileSystem::DirectoryExists(QV_FileSystem::GetPath(strSource, 1))) {
    Refuse(IDS_DATEIOP_NO_SOURCE_FOLDER, IDC_DATEIOP_SOURCE);
    return;
  }
  if (!bDelete) {
    values.BuildPath(FALSE, strTarget);
    if (!QV_FileSystem::DirectoryExists(QV_FileSystem::GetPath(strTarget, 1))) {
      Refuse(IDS_DATEIOP_NO_TARGET_FOLDER, IDC_DATEIOP_DESTINATION);
      return;
    }
    // The device's file system ignores the case of names.
    if (strSource.CompareNoCase(strTarget) == 0) {
      Refuse(IDS_DATEIOP_SAME, IDC_DATEIOP_DESTINATION);
      return;
    }
  }
  // Assign leaves the project link of the caller's object as it is. EndDialog is called directly,
  // since the input has already been exchanged and checked.
  m_pParameter->Assign(values);
  EndDialog(IDOK);
}
