/*
 * Lets the user pick a screen or a frame, and optionally a monitor, for a screen-switch function.
 * The constructor turns the mode number into switches and takes the start values from the caller's
 * parameter object. OnInitDialog fills the controls and rearranges them for that mode. The list
 * lines carry a picture info for screens and null for frames, and ChosenName relies on this to get
 * the name back. Only OnOK writes to the parameter object, so it must outlive the dialog, and
 * leaving by another way keeps it as it was.
 */
#include "vynor/Screens/BildAuswahlDlg.h"

#include "platform/ui.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/ScreensTexts.h"
#include "vynor/Screens/TemplateList.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

namespace {

// The monitor entries' item data besides the monitors' identifiers.
constexpr SHORT kAllMonitors = -1;
// Negative values stand beside the real monitor identifiers in the same item data, so Data and the
// cast in OnOK must stay a matching pair.
constexpr SHORT kRelativeToCaller = -2;
// The list's tab stop in dialog units: the frames' rectangles start there.
constexpr int kListTabStop = 110;
// A global frame's line starts with this before its stored name.
constexpr char16_t kGlobalMark[] = u"g";

// One row per dialog mode, indexed by the constructor's nMode. Mode 3, for example, lists frames,
// offers the monitor choice with the entry for all monitors, and uses help id 5158.
struct ModeRow {
  BOOL bFrames;
  BOOL bMonitor;
  BOOL bAllMonitors;
  UINT nHelpId;
};
constexpr ModeRow kModes[] = {
    {FALSE, TRUE, FALSE, 5155}, {TRUE, TRUE, FALSE, 5156},   {FALSE, TRUE, TRUE, 5157},
    {TRUE, TRUE, TRUE, 5158},   {FALSE, FALSE, FALSE, 5159}, {TRUE, FALSE, FALSE, 5160},
};

// Goes through WORD so that a negative value is not sign-extended: -1 is stored as 65535, and
// casting that back to SHORT gives -1 again. Comparisons of item data must use this function too.
DWORD_PTR Data(SHORT n) { return static_cast<DWORD_PTR>(static_cast<WORD>(n)); }

// Gives the control's rectangle in the dialog's client coordinates, as MoveWindow needs it for a
// child. A missing control gives an empty rectangle.
CRect ChildRect(CWnd& dlg, int nId) {
  CRect rect;
  if (CWnd* pChild = dlg.GetDlgItem(nId)) {
    pChild->GetWindowRect(&rect);
    dlg.ScreenToClient(&rect);
  }
  return rect;
}

void Hide(CWnd& dlg, int nId) {
  if (CWnd* pChild = dlg.GetDlgItem(nId)) pChild->ShowWindow(SW_HIDE);
}

// A frame "Main" with the rectangle 0, 0, 800, 600 becomes "Main", a TAB and "(0-0 800-600)".
// ChosenName cuts at the first TAB, so the name has to stay in front of it.
CString FrameLine(const CString& strName, const RECT& rc) {
  CString line;
  line.Format(u"%s\t(%d-%d %d-%d)", strName.GetString(), static_cast<int>(rc.left), static_cast<int>(rc.top),
              static_cast<int>(rc.right), static_cast<int>(rc.bottom));
  return line;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBildAuswahlDlg, CVynDlg)
ON_CBN_SELCHANGE(IDC_BA_PROJECT, OnProjectChanged)
ON_LBN_SELCHANGE(IDC_BA_LIST, OnListChanged)
ON_LBN_DBLCLK(IDC_BA_LIST, OnOK)
END_MESSAGE_MAP()

CBildAuswahlDlg::CBildAuswahlDlg(CProjekt* pProjekt, QV_CBildumschaltung* pParams, int nMode, CWnd* pParentWnd, BYTE)
    : CVynDlg(pProjekt, IDD_BILD_AUSWAHL, pParentWnd), m_pParams(pParams) {
  m_strProject = pParams->GetProjectName();
  // An empty project name in the parameters means the dialog's own project; OnOK turns it back
  // into an empty name.
  if (m_strProject.IsEmpty() && pProjekt != nullptr) m_strProject = pProjekt->GetName();
  m_bScrollToMonitor = pParams->IsMonScroll() ? 1 : 0;
  // A mode outside the table falls back to row 0, the plain screen choice with monitors.
  const ModeRow& row = kModes[nMode >= 0 && nMode < static_cast<int>(std::size(kModes)) ? nMode : 0];
  m_bFrames = row.bFrames;
  // With a single monitor there is nothing to choose, so the monitor controls are hidden and OnOK
  // leaves the stored monitor alone.
  m_bMonitor = row.bMonitor && GetMonitorAdmin().m_aMonitors.size() > 1;
  m_bAllMonitors = row.bAllMonitors;
  m_nIDHelp = row.nHelpId;
}

void CBildAuswahlDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_CBString(pDX, IDC_BA_PROJECT, m_strProject);
  DDX_Check(pDX, IDC_BA_SCROLL, m_bScrollToMonitor);
}

BOOL CBildAuswahlDlg::OnInitDialog() {
  if (GetDlgItem(IDC_BA_PROJECT) != nullptr) m_projects.SubclassDlgItem(IDC_BA_PROJECT, this);
  if (GetDlgItem(IDC_BA_MONITOR) != nullptr) m_monitors.SubclassDlgItem(IDC_BA_MONITOR, this);
  if (GetDlgItem(IDC_BA_LIST) != nullptr) m_list.SubclassDlgItem(IDC_BA_LIST, this);
  // The names must be in the combo box before the base class runs, because its initial data
  // exchange selects m_strProject there. SelectProject then corrects that choice.
  FillProjects();
  CVynDlg::OnInitDialog();
  SelectProject();
  ArrangeControls();
  if (m_list.GetSafeHwnd() != nullptr) {
    int nTabStop = kListTabStop;
    m_list.SetTabStops(1, &nTabStop);
    FillList();
  }
  if (m_bFrames) SetWindowText(LoadTranslatedString(IDS_BA_SELECT_FRAME));
  Hide(*this, IDHELP);
  if (m_bMonitor) {
    FillMonitors();
  } else {
    // ArrangeControls has already moved the list's top edge, so the rectangle read here keeps it.
    // Only the bottom is extended, over the space of the hidden monitor controls.
    CRect list = ChildRect(*this, IDC_BA_LIST);
    list.bottom = ChildRect(*this, IDC_BA_MONITOR).bottom;
    for (int nId : {IDC_BA_MONITOR_LABEL, IDC_BA_SCROLL, IDC_BA_MONITOR}) Hide(*this, nId);
    if (m_list.GetSafeHwnd() != nullptr) m_list.MoveWindow(&list);
  }
  CheckDlgButton(IDC_BA_SHOW_RT,
                 (m_pParams->GetFlags() & QV_CBildumschaltung::FLAG_FILTER_RT) != 0 ? BST_CHECKED : BST_UNCHECKED);
  Hide(*this, IDC_BA_SHOW_RT);
  if (m_list.GetSafeHwnd() != nullptr) m_list.SetFocus();
  // FALSE tells the dialog manager to keep the focus that was just set on the list.
  return FALSE;
}

// There is no menu choice, and the project row is hidden too: the list starts in the top row.
void CBildAuswahlDlg::ArrangeControls() {
  CRect list = ChildRect(*this, IDC_BA_LIST);
  list.top = ChildRect(*this, IDC_BA_MENU).top;
  for (int nId : {IDC_BA_MENU_LABEL, IDC_BA_MENU, IDC_BA_PROJECT_LABEL, IDC_BA_PROJECT}) Hide(*this, nId);
  if (m_list.GetSafeHwnd() != nullptr) m_list.MoveWindow(&list);
}

// The project row offers the loaded projects' names; the parameters' project stays chosen even
// when it is not loaded, so that confirming keeps it.
void CBildAuswahlDlg::FillProjects() {
  if (m_projects.GetSafeHwnd() == nullptr) return;
  for (CProjekt* pProjekt : CProjektListe::Get().GetProjekte())
    if (m_projects.FindStringExact(-1, pProjekt->GetName()) == CB_ERR) m_projects.AddString(pProjekt->GetName());
  if (!m_strProject.IsEmpty() && m_projects.FindStringExact(-1, m_strProject) == CB_ERR)
    m_projects.AddString(m_strProject);
}

// The data exchange chooses the first entry that begins with the name; the exact one is meant.
void CBildAuswahlDlg::SelectProject() {
  if (m_projects.GetSafeHwnd() != nullptr) m_projects.SetCurSel(m_projects.FindStringExact(-1, m_strProject));
}

void CBildAuswahlDlg::FillList() {
  m_list.ResetContent();
  if (m_bFrames)
    FillFrames();
  else
    FillScreens();
}

int CBildAuswahlDlg::AddLine(const CString& strText, void* pData) {
  const int nIndex = m_list.AddString(strText);
  if (nIndex >= 0) m_list.SetItemDataPtr(nIndex, pData);
  return nIndex;
}

void CBildAuswahlDlg::FillScreens() {
  const CPictureInfosRT* pInfos = m_pProjekt != nullptr ? m_pProjekt->GetPictureInfos() : nullptr;
  if (pInfos == nullptr) return;
  const CPictureInfoMap& infos = pInfos->GetInfos();
  CPictureInfo* pSelected = nullptr;
  for (auto* pPair = infos.PGetFirstAssoc(); pPair != nullptr; pPair = infos.PGetNextAssoc(pPair)) {
    CPictureInfo* pInfo = pPair->value;
    // An empty m_mapTypes means no filter; otherwise only screens whose number is in the map are
    // listed.
    if (pInfo == nullptr || (!m_mapTypes.empty() && m_mapTypes.count(pInfo->GetNumber()) == 0)) continue;
    CString text = pInfo->GetDisplayName();
    // A display name that starts with "@" is a text to be translated for the project; others are
    // shown as they are.
    if (text.Left(1) == u"@") TranslateString(m_pProjekt, text);
    AddLine(text, pInfo);
    if (pInfo->GetName() == m_pParams->GetPicture()) pSelected = pInfo;
  }
  // The list sorts its lines, so the chosen one is found by its data once all are in.
  for (int i = 0; pSelected != nullptr && i < m_list.GetCount(); ++i)
    if (m_list.GetItemDataPtr(i) == pSelected) m_list.SetCurSel(i);
}

// Project frames by their display name, then the global project's with "g" before their stored
// name. A frame is chosen by the display name that confirming stores; a project frame of that
// name wins over a global one.
void CBildAuswahlDlg::FillFrames() {
  const CString& strChosen = m_pParams->GetPicture();
  CString strSelected;
  CTemplateList* pOwn = m_pProjekt != nullptr ? m_pProjekt->GetTemplateList() : nullptr;
  for (INT_PTR i = 0; pOwn != nullptr && i < pOwn->GetCount(); ++i) {
    const CSchablonenPrototyp* pFrame = pOwn->GetAt(i);
    const CString strName = CSchablonenPrototyp::StripNamePrefix(pFrame->GetName());
    const CString line = FrameLine(strName, pFrame->GetRecord().rcFrame);
    AddLine(line, nullptr);
    // The test for an empty strSelected lets the first match win. Project frames are walked first,
    // which gives them precedence over global ones.
    if (strSelected.IsEmpty() && strName == strChosen) strSelected = line;
  }
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  CTemplateList* pGlobalList = pGlobal != nullptr ? pGlobal->GetTemplateList() : nullptr;
  // When the current project is itself the global one, both lists are the same object, and the
  // second pass is skipped so that its frames do not appear twice.
  for (INT_PTR i = 0; pGlobalList != nullptr && pGlobalList != pOwn && i < pGlobalList->GetCount(); ++i) {
    const CSchablonenPrototyp* pFrame = pGlobalList->GetAt(i);
    const CString line = FrameLine(kGlobalMark + pFrame->GetName(), pFrame->GetRecord().rcFrame);
    AddLine(line, nullptr);
    if (strSelected.IsEmpty() && CSchablonenPrototyp::StripNamePrefix(pFrame->GetName()) == strChosen)
      strSelected = line;
  }
  // The whole line is searched for, rectangle included, because the list may have placed it at
  // another index than the one it was added at.
  if (!strSelected.IsEmpty()) m_list.SetCurSel(m_list.FindStringExact(-1, strSelected));
}

void CBildAuswahlDlg::FillMonitors() {
  if (m_monitors.GetSafeHwnd() == nullptr) return;
  CMonitorAdmin& config = GetMonitorAdmin();
  for (const MonitorDef& monitor : config.m_aMonitors)
    m_monitors.SetItemData(m_monitors.AddString(monitor.szName), Data(monitor.nId));
  // InsertString ignores the combo box's sorting. The caller entry goes to the top first and the
  // entry for all monitors is then put above it, so the fixed entries stand before the monitors.
  m_monitors.SetItemData(m_monitors.InsertString(0, LoadTranslatedString(IDS_BA_CALLER)), Data(kRelativeToCaller));
  if (m_bAllMonitors)
    m_monitors.SetItemData(m_monitors.InsertString(0, LoadTranslatedString(IDS_BA_ALL_MONITORS)), Data(kAllMonitors));
  SHORT nPreselect = m_pParams->GetMonitor();
  // A virtual monitor has no line of its own, so the real monitor it belongs to is preselected.
  if (const VirtualScreenDef* pScreen = config.GetVirtualMonitor(nPreselect)) nPreselect = pScreen->nMonitor;
  for (int i = 0; i < m_monitors.GetCount(); ++i)
    if (m_monitors.GetItemData(i) == Data(nPreselect)) m_monitors.SetCurSel(i);
}

void CBildAuswahlDlg::OnProjectChanged() {
  if (m_list.GetSafeHwnd() != nullptr) FillList();
}

void CBildAuswahlDlg::OnListChanged() {
  if (m_bFrames) UpdateData(TRUE);
}

// A screen's line carries its info; a frame's is its name up to the TAB, without the global mark.
CString CBildAuswahlDlg::ChosenName() const {
  // Without a list window or a selection the result is an empty name. Screen lines are recognised
  // by their non-null item data; frame lines were added with null and are taken apart as text.
  const int nSel = m_list.GetSafeHwnd() != nullptr ? m_list.GetCurSel() : LB_ERR;
  if (nSel < 0) return CString();
  if (const auto* pInfo = static_cast<const CPictureInfo*>(m_list.GetItemDataPtr(nSel))) return pInfo->GetName();
  CString line;
  m_list.GetText(nSel, line);
  const int nTab = line.Find(u'\t');
  CString name = nTab >= 0 ? line.Left(nTab) : line;
  const CString globalPrefix = CString(kGlobalMark) + u"_";
  if (name.Left(globalPrefix.GetLength()) == globalPrefix) name = name.Mid(globalPrefix.GetLength());
  return name;
}

void CBildAuswahlDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Only the scroll flag is rebuilt from the check box; the other flag bits pass through
  // unchanged.
  WORD wFlags = m_pParams->GetFlags() & static_cast<WORD>(~QV_CBildumschaltung::FLAG_MON_SCROLL);
  if (m_bScrollToMonitor != 0) wFlags |= QV_CBildumschaltung::FLAG_MON_SCROLL;
  m_pParams->SetFlags(wFlags);
  // The own project is stored as an empty name, the counterpart of the constructor's default.
  const bool bOwnProject = m_pProjekt != nullptr && m_strProject == m_pProjekt->GetName();
  m_pParams->SetProjectName(bOwnProject ? CString() : m_strProject);
  m_pParams->SetPicture(ChosenName());
  if (m_bMonitor) {
    const int nSel = m_monitors.GetSafeHwnd() != nullptr ? m_monitors.GetCurSel() : CB_ERR;
    // The cast restores the negative special entries, 65534 becoming -2 for the caller's monitor.
    // With no selection monitor 0 is stored.
    m_pParams->SetMonitor(nSel >= 0 ? static_cast<SHORT>(m_monitors.GetItemData(nSel)) : SHORT{0});
  }
  m_pParams->SetMenuName(CString());
  EndDialog(IDOK);
}
