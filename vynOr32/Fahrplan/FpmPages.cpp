#include "vynor/Fahrplan/FpmPages.h"

#include "FpmLog.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_WndHelp.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FahrplanAuswahl.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FpmPageTexts.h"
#include "vynor/Fahrplan/FpmQueryName.h"
#include "vynor/Fahrplan/FpmScreenTexts.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Projekt/ProjektTexts.h"

using fpm_log::Text;

namespace {

// The name edits open the project's dialog keyboard where there is one.
constexpr DWORD kNameKbdStyle = 0x2000;

void FocusControl(CWnd& page, int nId) {
  if (CWnd* pControl = page.GetDlgItem(nId)) pControl->SetFocus();
}

void EnableControl(CWnd& page, int nId, BOOL bEnable) {
  if (CWnd* pControl = page.GetDlgItem(nId)) pControl->EnableWindow(bEnable);
}

void ShowControl(CWnd& page, int nId, BOOL bShow) {
  if (CWnd* pControl = page.GetDlgItem(nId)) pControl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// Today at the second of the day.
CTime TodayAt(LONGLONG daySeconds) {
  CLTime time = CLTime::GetCurrentTime();
  time.SetToMidnight();
  time.AddSeconds(CTimeSpan(daySeconds), -1);
  return time.GetCTime();
}

// A span's reference-day time as today's time of day, and a shown time back on its day of the
// reference days: the pickers show times of day and cannot show the reference days' dates.
CTime OnToday(const CTime& reference) { return TodayAt(CLTime(reference).GetDayTime()); }
LONGLONG ReferenceDayOf(const CTime& reference) { return CLTime(reference).GetTime() / 86400; }
CTime OnReferenceDay(const CTime& shown, LONGLONG day) {
  return CLTime(day * 86400 + CLTime(shown).GetDayTime(), -1).GetCTime();
}

CString TimeOfDayText(const CTime& time) {
  CString strText;
  strText.Format(u"%02u:%02u:%02u", static_cast<UINT>(time.GetHour()), static_cast<UINT>(time.GetMinute()),
                 static_cast<UINT>(time.GetSecond()));
  return strText;
}

}  // namespace

UINT CheckFpmObjectName(const CString& strName, BOOL bAtAllowed) {
  if (strName.IsEmpty()) return IDS_FPM_NO_DESCRIPTION;
  if (!bAtAllowed && strName.Find(u'@') >= 0) return IDS_FPM_NO_AT_SIGN;
  if (strName.Find(u'.') >= 0) return IDS_FPM_NO_POINT;
  return 0;
}

void ShowFpmRefusal(CProjekt* pProjekt, UINT nText) {
  QV_MessageBox(pProjekt, nText, nText == IDS_FPM_NO_AT_SIGN ? MB_ICONEXCLAMATION : MB_OK);
}

// ---- CFpmSchedulePage ----

BEGIN_MESSAGE_MAP(CFpmSchedulePage, CvynOrPage)
  ON_EN_CHANGE(IDC_FPM_FIELD_1, OnNameChanged)
  ON_BN_CLICKED(IDC_FPM_CHECK_1, OnActiveClicked)
  ON_BN_CLICKED(IDC_FPM_CHECK_2, OnStructureClicked)
END_MESSAGE_MAP()

CFpmSchedulePage::CFpmSchedulePage(CProjekt* pProjekt, const CString& strParentPath)
    : CvynOrPage(IDD_FPM_SCHEDULE, pProjekt, IDS_FPM_SCHEDULE_PROPERTIES),
      m_pProjekt(pProjekt),
      m_strParentPath(strParentPath),
      m_strName(Text(IDS_FPM_NEW_SCHEDULE)),
      m_edit(pProjekt, 0) {}

void CFpmSchedulePage::SetData(const CFahrplanDlgData& data) {
  m_strName = data.Name;
  m_bActive = data.Active;
  m_nLevel = data.Level;
  m_bStructure = data.Structure;
  m_pFahrplan = data.pFahrplan;
}

CFahrplanDlgData CFpmSchedulePage::GetData() const { return {m_strName, m_bActive, m_nLevel, m_bStructure, m_pFahrplan}; }

void CFpmSchedulePage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPM_FIELD_1, m_edit);
  DDX_Control(pDX, IDC_FPM_TREE, m_tree);
  DDX_Check(pDX, IDC_FPM_CHECK_1, m_bActive);
  DDX_Check(pDX, IDC_FPM_CHECK_2, m_bStructure);
  DDX_Text(pDX, IDC_FPM_FIELD_1, m_strName);
}

BOOL CFpmSchedulePage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  m_edit.SetKbdStyle(kNameKbdStyle);
  UpdateData(TRUE);
  m_strInitialName = m_strName;
  m_strDefaultName = Text(IDS_FPM_NEW_SCHEDULE);
  if (m_pFahrplan != nullptr) {
    m_pFahrplan->SetName(m_strName, TRUE);
    m_tree.SetSchedule(m_pFahrplan);
  }
  OnStructureClicked();
  return TRUE;
}

void CFpmSchedulePage::OnNameChanged() {
  UpdateData(TRUE);
  m_tree.SetRootText(m_strName);
}

void CFpmSchedulePage::OnActiveClicked() {
  UpdateData(TRUE);
  m_tree.StepRootImage(m_bActive);
}

void CFpmSchedulePage::OnStructureClicked() {
  UpdateData(TRUE);
  m_tree.ShowLinkFolders(m_bStructure);
}

CString CFpmSchedulePage::ObjectPath() const {
  return m_strParentPath.IsEmpty() ? m_strName : m_strParentPath + u"." + m_strName;
}

BOOL CFpmSchedulePage::OnKillActive() {
  UpdateData(TRUE);
  UINT nRefusal = CheckFpmObjectName(m_strName, FALSE);
  if (nRefusal == 0 && (m_strName != m_strInitialName || m_strName == m_strDefaultName)) {
    CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
    const CFahrplan* pFound = pStorage != nullptr ? pStorage->FindSchedule(ObjectPath(), TRUE) : nullptr;
    if (pFound != nullptr && pFound != m_pFahrplan) nRefusal = IDS_FPM_NAME_EXISTS;
  }
  if (nRefusal != 0) {
    ShowFpmRefusal(m_pProjekt, nRefusal);
    FocusControl(*this, IDC_FPM_FIELD_1);
    return FALSE;
  }
  return CvynOrPage::OnKillActive();
}

// ---- CFpmTechGroupPage ----

CFpmTechGroupPage::CFpmTechGroupPage(CProjekt* pProjekt)
    : CvynOrPage(IDD_FPM_TECH_GROUP, pProjekt, IDS_FPM_GROUP_PROPERTIES),
      m_pProjekt(pProjekt),
      m_strDefaultName(Text(IDS_FPM_NEW_SCHEDULE)),
      m_strName(Text(IDS_FPM_NEW_SCHEDULE)),
      m_edit(pProjekt, 0) {}

void CFpmTechGroupPage::SetData(const CTechGroupDlgData& data) {
  m_strName = data.Name;
  m_nGroupValue = data.GroupValue;
  m_start = data.CycleStart;
  m_end = data.CycleEnd;
}

CTechGroupDlgData CFpmTechGroupPage::GetData() const { return {m_strName, m_nGroupValue, m_start, m_end}; }

void CFpmTechGroupPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPM_FIELD_1, m_edit);
  DDX_Text(pDX, IDC_FPM_FIELD_1, m_strName);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPM_FIELD_3, m_start);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPM_FIELD_4, m_end);
}

BOOL CFpmTechGroupPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  m_edit.SetKbdStyle(kNameKbdStyle);
  UpdateData(TRUE);
  m_strInitialName = m_strName;
  m_strDefaultName = Text(IDS_FPM_NEW_EQUIPMENT);
  UpdateData(FALSE);
  return TRUE;
}

BOOL CFpmTechGroupPage::OnKillActive() {
  UpdateData(TRUE);
  UINT nRefusal = CheckFpmObjectName(m_strName, FALSE);
  if (nRefusal == 0 && (m_strName != m_strInitialName || m_strName == m_strDefaultName)) {
    CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
    const CTechGroup* pFound = pStorage != nullptr ? pStorage->GetTechGroup(m_strName, TRUE) : nullptr;
    if (pFound != nullptr && pFound->Deleted == 0) nRefusal = IDS_FPM_NAME_EXISTS;
  }
  if (nRefusal != 0) {
    ShowFpmRefusal(m_pProjekt, nRefusal);
    FocusControl(*this, IDC_FPM_FIELD_1);
    return FALSE;
  }
  if (m_start == m_end) {
    ShowFpmRefusal(m_pProjekt, IDS_FPM_END_BEFORE_START);
    FocusControl(*this, IDC_FPM_FIELD_3);
    return FALSE;
  }
  return CvynOrPage::OnKillActive();
}

// ---- CFpmTimePage ----

BEGIN_MESSAGE_MAP(CFpmTimePage, CvynOrPage)
  ON_BN_CLICKED(IDC_FPM_CHECK_1, OnCyclicClicked)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_FPM_FIELD_1, OnTimeChanged)
END_MESSAGE_MAP()

CFpmTimePage::CFpmTimePage(CProjekt* pProjekt, BOOL bFixedOnly)
    : CvynOrPage(IDD_FPM_TIME, pProjekt, IDS_FPM_TIME_PROPERTIES),
      Time(RoundedCurrentTime()),
      StartTime(TodayAt(0)),
      EndTime(TodayAt(86399)),
      m_pProjekt(pProjekt),
      m_bFixedOnly(bFixedOnly),
      m_fixedTime(CTime::GetCurrentTime()) {}

CTime CFpmTimePage::RoundedCurrentTime() { return TodayAt(NextQuarterHourSeconds(CLTime::GetCurrentTime())); }

void CFpmTimePage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_FPM_FIELD_3, Level);
  DDX_Check(pDX, IDC_FPM_CHECK_1, Cyclic);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPM_FIELD_1, Time);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPM_FIELD_5, StartTime);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPM_FIELD_6, EndTime);
}

BOOL CFpmTimePage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  if (m_bFixedOnly) {
    for (int nId : {IDC_FPM_LABEL_2, IDC_FPM_LABEL_3, IDC_FPM_CYCLE_BOX, IDC_FPM_CHECK_1, IDC_FPM_FIELD_5, IDC_FPM_FIELD_6})
      ShowControl(*this, nId, FALSE);
  } else {
    UpdateMode();
  }
  SendDlgItemMessage(IDC_FPM_SPIN_1, UDM_SETRANGE32, 0, 31);
  if (IsRuntimeApplication()) {
    EnableControl(*this, IDC_FPM_FIELD_3, FALSE);
    EnableControl(*this, IDC_FPM_SPIN_1, FALSE);
  }
  return TRUE;
}

void CFpmTimePage::OnCyclicClicked() { UpdateMode(); }

void CFpmTimePage::OnTimeChanged(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  UpdateData(TRUE);
  m_bTimeEdited = TRUE;
  m_fixedTime = Time;
}

void CFpmTimePage::UpdateMode() {
  UpdateData(TRUE);
  CString strLabel;
  if (Cyclic) {
    strLabel = Text(IDS_FPM_CYCLE);
    Time = TodayAt(3600);
  } else {
    strLabel = m_pProjekt != nullptr ? m_pProjekt->Translate(Text(IDS_FPM_TIME_LABEL)) : Text(IDS_FPM_TIME_LABEL);
    if (!m_bTimeEdited) m_fixedTime = RoundedCurrentTime();
    Time = m_fixedTime;
  }
  SetDlgItemText(IDC_FPM_LABEL_1, strLabel);
  SYSTEMTIME shown{};
  Time.GetAsSystemTime(shown);
  DateTime_SetSystemtime(::GetDlgItem(m_hWnd, IDC_FPM_FIELD_1), GDT_VALID, &shown);
  const BOOL bWindow = Cyclic && !m_bFixedOnly;
  EnableControl(*this, IDC_FPM_FIELD_5, bWindow);
  EnableControl(*this, IDC_FPM_FIELD_6, bWindow);
}

BOOL CFpmTimePage::OnKillActive() {
  if (Cyclic) {
    UpdateData(TRUE);
    if (TimeOfDayText(Time) == u"00:00:00") {
      MessageBox(Text(IDS_FPM_CYCLE_ZERO), Text(IDS_FPM_SCHEDULER), MB_OK);
      FocusControl(*this, IDC_FPM_FIELD_1);
      return FALSE;
    }
    if (StartTime >= EndTime) {
      FocusControl(*this, IDC_FPM_FIELD_5);
      return FALSE;
    }
  }
  return CvynOrPage::OnKillActive();
}

// ---- CFpmBreakPage ----

CFpmBreakPage::CFpmBreakPage(CProjekt* pProjekt, const QV_VbaObList* pSpans, const CMODUhrzeit* pEdited)
    : CvynOrPage(IDD_FPM_BREAK, pProjekt, IDS_FPM_NEW_BREAK),
      m_pProjekt(pProjekt),
      m_pSpans(pSpans),
      m_pEdited(pEdited),
      m_strName(Text(IDS_FPM_NEW_BREAK)),
      m_strNotes(Text(IDS_FPM_NOTES)),
      m_nameEdit(pProjekt, 0),
      m_notesEdit(pProjekt, 0) {}

void CFpmBreakPage::SetData(const CMODUhrzeitDlgData& data) {
  m_strName = data.Name;
  m_on = OnToday(data.Start);
  m_off = OnToday(data.End);
  m_onDay = ReferenceDayOf(data.Start);
  m_offDay = ReferenceDayOf(data.End);
  m_strNotes = data.Remark;
}

CMODUhrzeitDlgData CFpmBreakPage::GetData() const {
  return {m_strName, OnReferenceDay(m_on, m_onDay), OnReferenceDay(m_off, m_offDay), m_strNotes};
}

void CFpmBreakPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPM_FIELD_1, m_nameEdit);
  DDX_Control(pDX, IDC_FPM_FIELD_4, m_notesEdit);
  DDX_Text(pDX, IDC_FPM_FIELD_1, m_strName);
  DDX_Text(pDX, IDC_FPM_FIELD_4, m_strNotes);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPM_FIELD_2, m_on);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPM_FIELD_3, m_off);
}

BOOL CFpmBreakPage::OnKillActive() {
  UpdateData(TRUE);
  UINT nRefusal = CheckFpmObjectName(m_strName, TRUE);
  int nFocus = IDC_FPM_FIELD_1;
  if (nRefusal == 0 && m_pSpans != nullptr) {
    const CMODUhrzeitDlgData data = GetData();
    const CLTime on(data.Start);
    const CLTime off(data.End);
    for (POSITION pos = m_pSpans->GetHeadPosition(); pos != nullptr && nRefusal == 0;) {
      const auto* pSpan = static_cast<const CMODUhrzeit*>(m_pSpans->GetNext(pos));
      if (pSpan == m_pEdited) continue;
      if (pSpan->GetName() == m_strName) {
        nRefusal = IDS_FPM_NAME_EXISTS;
      } else if (pSpan->Overlaps(on, off)) {
        nRefusal = IDS_FPM_SCHEDULER;
        nFocus = IDC_FPM_FIELD_2;
      }
    }
  }
  if (nRefusal != 0) {
    ShowFpmRefusal(m_pProjekt, nRefusal);
    FocusControl(*this, nFocus);
    return FALSE;
  }
  return CvynOrPage::OnKillActive();
}

// ---- CFpmFilterPage ----

namespace {

// The filter edits 1796 to 1802 in control order.
constexpr int kFilterEdits[] = {IDC_FPM_FIELD_1, IDC_FPM_FIELD_2, IDC_FPM_FIELD_3, IDC_FPM_FIELD_4,
                                IDC_FPM_FIELD_5, IDC_FPM_FIELD_6, IDC_FPM_FIELD_7};

}  // namespace

BEGIN_MESSAGE_MAP(CFpmFilterPage, CvynOrPage)
  ON_BN_CLICKED(IDC_FPM_CHECK_3, OnShowFilteredClicked)
  ON_BN_CLICKED(IDC_FPM_CHECK_4, OnFilterPointsClicked)
  ON_BN_CLICKED(IDC_FPM_REFRESH, OnRefresh)
END_MESSAGE_MAP()

CFpmFilterPage::CFpmFilterPage(CProjekt* pProjekt, CFPMFilter* pFilter, BOOL bHideRuntimeOption)
    : CvynOrPage(IDD_FPM_FILTER, pProjekt, IDS_FILTER_CAPTION),
      m_pProjekt(pProjekt),
      m_pFilter(pFilter),
      m_pStorage(FpmStorageOf(pProjekt)),
      m_bHideRuntimeOption(bHideRuntimeOption) {
  for (auto& pEdit : m_edits) pEdit = std::make_unique<CEditKbd>(pProjekt, kNameKbdStyle);
  m_fields.IsActive = TRUE;
  m_fields.IsTimed = TRUE;
  m_fields.BeginTime = TodayAt(0);
  m_fields.EndTime = TodayAt(86399);
  if (m_pFilter == nullptr || m_pStorage == nullptr) return;
  m_pSavedParameters = std::make_unique<CFPMFilter>(pProjekt);
  m_pSavedParameters->Assign(&m_pStorage->GetDefaultFilter());
  m_pStorage->GetDefaultFilter().Assign(m_pFilter);
}

CFpmFilterPage::~CFpmFilterPage() = default;

void CFpmFilterPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  for (std::size_t i = 0; i < m_edits.size(); ++i) DDX_Control(pDX, kFilterEdits[i], *m_edits[i]);
  DDX_Control(pDX, IDC_FPM_TREE, m_tree);
  DDX_Check(pDX, IDC_FPM_CHECK_1, m_fields.IsRTFilter);
  DDX_Check(pDX, IDC_FPM_CHECK_3, m_fields.IsActive);
  DDX_Check(pDX, IDC_FPM_CHECK_4, m_fields.IsTimed);
  CString* texts[] = {&m_fields.TechGroup, &m_fields.Schedule, &m_fields.Variables, &m_fields.Functions,
                      &m_fields.TimeModel, &m_fields.Event,    &m_fields.Relative};
  for (std::size_t i = 0; i < m_edits.size(); ++i) DDX_Text(pDX, kFilterEdits[i], *texts[i]);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPM_PERIOD_FROM, m_fields.BeginTime);
  QV_DDX_DateTimeCtrl(pDX, IDC_FPM_PERIOD_TO, m_fields.EndTime);
}

BOOL CFpmFilterPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  if (m_pProjekt == nullptr || m_pFilter == nullptr) return FALSE;
  if (m_bHideRuntimeOption) ShowControl(*this, IDC_FPM_CHECK_1, FALSE);
  // The storage's screen parameters are the filter now, so its tree is the filtered one.
  if (!m_tree.FillFromStorage(m_pStorage)) return TRUE;
  SelectFilteredObject();
  m_pFilter->ExchangeDialogData(&m_fields, TRUE);
  UpdateData(FALSE);
  ApplyFilterPointsRule();
  ApplyShowFilteredRule();
  return TRUE;
}

namespace {

// Whether the path is the caption or lies below it.
bool IsOnPath(const CString& strCaption, const CString& strPath) {
  return strPath == strCaption || strPath.Left(strCaption.GetLength() + 1) == strCaption + u".";
}

}  // namespace

void CFpmFilterPage::SelectFilteredObject() {
  const HTREEITEM hRoot = m_tree.GetRoot();
  if (hRoot == nullptr || m_pFilter->Titel.IsEmpty()) return;
  const HTREEITEM hFound = m_tree.GetItemText(hRoot) == m_pFilter->Titel ? hRoot : FindObjectBelow(hRoot);
  if (hFound != nullptr) m_tree.SelectItem(hFound);
}

HTREEITEM CFpmFilterPage::FindObjectBelow(HTREEITEM hParent) {
  m_tree.Expand(hParent, TVE_EXPAND);
  for (HTREEITEM hChild = m_tree.GetChildItem(hParent); hChild != nullptr; hChild = m_tree.GetNextSiblingItem(hChild)) {
    CFPMBaseItem* pItem = CFPMBaseItem::ItemOf(m_tree, hChild);
    if (pItem == nullptr) continue;
    const BOOL bFixed = pItem->IsCategory();
    const CString strName = bFixed ? m_tree.GetItemText(hChild) : pItem->GetCaption();
    if (bFixed == m_pFilter->IsRootItem && pItem->GetKind() == static_cast<WORD>(m_pFilter->ObjType) &&
        strName == m_pFilter->Titel)
      return hChild;
    const CString& strCaption = pItem->GetCaption();
    const bool bOnPath = bFixed ? strCaption.IsEmpty() || IsOnPath(strCaption, m_pFilter->Titel)
                                : IsOnPath(strCaption, m_pFilter->Titel);
    if (!bOnPath) continue;
    if (const HTREEITEM hFound = FindObjectBelow(hChild)) return hFound;
  }
  return nullptr;
}

void CFpmFilterPage::ApplyShowFilteredRule() {
  UpdateData(TRUE);
  for (int nId = IDC_FPM_FIELD_1; nId <= IDC_FPM_PERIOD_TO; ++nId) {
    const bool bPeriod = nId >= IDC_FPM_FIELD_7;
    EnableControl(*this, nId, m_fields.IsActive && (!bPeriod || m_fields.IsTimed));
  }
  EnableControl(*this, IDC_FPM_CHECK_4, m_fields.IsActive);
}

void CFpmFilterPage::ApplyFilterPointsRule() {
  UpdateData(TRUE);
  for (int nId : {IDC_FPM_FIELD_7, IDC_FPM_PERIOD_FROM, IDC_FPM_PERIOD_TO}) EnableControl(*this, nId, m_fields.IsTimed);
}

void CFpmFilterPage::OnRefresh() {
  UpdateData(TRUE);
  m_pFilter->ExchangeDialogData(&m_fields, FALSE);
  CTreeViewState state;
  m_tree.SaveTreeState(state);
  m_pStorage->GetDefaultFilter().Assign(m_pFilter);
  if (m_tree.FillFromStorage(m_pStorage)) m_tree.RestoreTreeState(state);
}

void CFpmFilterPage::RestoreScreenParameters() {
  if (m_pSavedParameters != nullptr && m_pStorage != nullptr) m_pStorage->GetDefaultFilter().Assign(m_pSavedParameters.get());
}

BOOL CFpmFilterPage::OnKillActive() {
  const HTREEITEM hSelected = m_tree.GetSelectedItem();
  UpdateData(TRUE);
  CFPMBaseItem* pItem = hSelected != nullptr ? CFPMBaseItem::ItemOf(m_tree, hSelected) : nullptr;
  if (pItem == nullptr) {
    QV_MessageBox(m_pProjekt, IDS_FPM_SELECT_SCHEDULE, MB_OK);
    return FALSE;
  }
  m_pFilter->ExchangeDialogData(&m_fields, FALSE);
  m_pFilter->Titel = pItem->IsCategory() ? m_tree.GetItemText(hSelected) : pItem->GetCaption();
  m_pFilter->IsRootItem = pItem->IsCategory();
  m_pFilter->ObjType = static_cast<SHORT>(pItem->GetKind());
  RestoreScreenParameters();
  return CvynOrPage::OnKillActive();
}

// A cancelled sheet leaves the storage's screen parameters as they were before the page.
void CFpmFilterPage::OnCancel() {
  RestoreScreenParameters();
  CvynOrPage::OnCancel();
}

// ---- CFpmUserEventPage ----

CFpmUserEventPage::CFpmUserEventPage(CProjekt* pProjekt, const GUID& eventId)
    : CvynOrPage(IDD_FPM_USER_EVENT, pProjekt, IDS_FILTER_CAPTION),
      m_pProjekt(pProjekt),
      m_eventId(eventId),
      m_pStorage(FpmStorageOf(pProjekt)) {}

void CFpmUserEventPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPM_LIST_1, m_list);
}

BOOL CFpmUserEventPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
  m_list.InsertColumn(0, Text(IDS_FPM_USER_EVENTS_HEADING), LVCFMT_LEFT, 200);
  if (m_pStorage == nullptr) return TRUE;
  CQueryNameMap names;
  CFPMFilter all(m_pProjekt);
  m_pStorage->QueryUserEventNames(names, &all, FALSE);
  int nRow = 0;
  for (const auto& [wNumber, name] : names) {
    nRow = m_list.InsertItem(nRow, name.Name);
    m_list.SetItemData(nRow, wNumber);
  }
  return TRUE;
}

BOOL CFpmUserEventPage::OnKillActive() {
  const int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (nRow >= 0 && m_pStorage != nullptr) {
    const CFPUserEvent* pEvent = m_pStorage->GetUserEventById(static_cast<WORD>(m_list.GetItemData(nRow)), TRUE);
    if (pEvent != nullptr) m_eventId = pEvent->GetGuid();
  }
  return CvynOrPage::OnKillActive();
}

// ---- CFpmColourCombo ----

void CFpmColourCombo::MeasureItem(LPMEASUREITEMSTRUCT pMeasure) { pMeasure->itemHeight = 20; }

void CFpmColourCombo::DrawItem(LPDRAWITEMSTRUCT pDraw) {
  if (pDraw->itemID == static_cast<UINT>(-1)) return;
  CDC* pDC = CDC::FromHandle(pDraw->hDC);
  CRect rect(pDraw->rcItem);
  const bool bSelected = (pDraw->itemState & ODS_SELECTED) != 0;
  if (pDraw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    pDC->FillSolidRect(&rect, ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CBrush brush(CFpmTableColorPage::ColourOf(static_cast<int>(pDraw->itemData)));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(rect.left + 6, rect.top + 6, rect.right - 5, rect.bottom - 5);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
  }
  if (pDraw->itemState & ODS_FOCUS) pDC->DrawFocusRect(&rect);
}

// ---- CFpmTableColorPage ----

namespace {

constexpr COLORREF kColours[16] = {0x000000, 0x00007F, 0x007F00, 0x007F7F, 0x7F0000, 0x7F007F, 0x7F7F00, 0x7F7F7F,
                                   0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// A category's heading, its entries and their standard colours.
struct ColourCategory {
  UINT nHeading;
  std::vector<UINT> entries;
  std::vector<SHORT> foreground;
  std::vector<SHORT> background;
};

const ColourCategory kCategories[] = {
    {IDS_FPM_DAYS,
     {IDS_FPM_DEFAULT, IDS_FPM_SPECIAL_DAY, IDS_FPM_DST_TO_STANDARD, IDS_FPM_STANDARD_TO_DST},
     {0, 15, 15, 15},
     {15, 4, 1, 1}},
    {IDS_FPM_TIME_MODELS, {IDS_FPM_DEFAULT, IDS_FPM_EXCEPTION, IDS_FPM_SPECIAL_DAY}, {0, 15, 15}, {15, 4, 1}},
    {IDS_FPM_SCHEDULES,
     {IDS_FPM_DEFAULT, IDS_FPM_SPECIAL_DAY, IDS_FPM_SKIP, IDS_FPM_SINGLE_DAY, IDS_FPM_MULTIPLE_ENTRY},
     {0, 15, 15, 15, 15},
     {15, 4, 1, 3, 9}},
};

// The calendar options hold the table behind their two single values.
constexpr int kOptionsOffset = 2;

}  // namespace

BEGIN_MESSAGE_MAP(CFpmTableColorPage, CvynOrPage)
  ON_LBN_SELCHANGE(IDC_FPM_LIST_1, OnCategoryChanged)
  ON_LBN_SELCHANGE(IDC_FPM_LIST_2, OnEntryChanged)
  ON_CBN_SELCHANGE(IDC_FPM_FOREGROUND, OnForegroundChanged)
  ON_CBN_SELCHANGE(IDC_FPM_BACKGROUND, OnBackgroundChanged)
  ON_BN_CLICKED(IDC_FPM_REFRESH, OnStandard)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CFpmTableColorPage::CFpmTableColorPage(CProjekt* pProjekt)
    : CvynOrPage(IDD_FPM_TABLE_COLORS, pProjekt, IDS_FPM_TABLE_COLORS), m_pProjekt(pProjekt) {}

CFpmTableColorPage::~CFpmTableColorPage() = default;

COLORREF CFpmTableColorPage::ColourOf(int nIndex) { return nIndex >= 0 && nIndex < 16 ? kColours[nIndex] : 0; }

int CFpmTableColorPage::TableIndex(int nCategory, int nEntry, BOOL bBackground) {
  int nStart = 0;
  for (int n = 0; n < nCategory; ++n) nStart += 2 * static_cast<int>(kCategories[n].entries.size());
  const int nCount = static_cast<int>(kCategories[nCategory].entries.size());
  return nStart + (bBackground ? nCount : 0) + nEntry;
}

SHORT CFpmTableColorPage::GetColour(int nCategory, int nEntry, BOOL bBackground) const {
  return m_colours[static_cast<std::size_t>(TableIndex(nCategory, nEntry, bBackground))];
}

BOOL CFpmTableColorPage::ExchangeOptions(CFpmCalOptions& options, BOOL bToPage) {
  for (int n = 0; n < kColourCount; ++n) {
    SHORT& option = options.Values[kOptionsOffset + n];
    SHORT& colour = m_colours[static_cast<std::size_t>(n)];
    if (bToPage) colour = option;
    else option = colour;
  }
  return TRUE;
}

void CFpmTableColorPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FPM_LIST_1, m_categories);
  DDX_Control(pDX, IDC_FPM_LIST_2, m_entries);
  DDX_Control(pDX, IDC_FPM_FOREGROUND, m_foreground);
  DDX_Control(pDX, IDC_FPM_BACKGROUND, m_background);
  DDX_CBIndex(pDX, IDC_FPM_FOREGROUND, m_nForeground);
  DDX_CBIndex(pDX, IDC_FPM_BACKGROUND, m_nBackground);
}

BOOL CFpmTableColorPage::OnInitDialog() {
  CvynOrPage::OnInitDialog();
  FillColourCombo(m_foreground);
  FillColourCombo(m_background);
  m_categories.ResetContent();
  for (int n = 0; n < 3; ++n) m_categories.SetItemData(m_categories.AddString(Text(kCategories[n].nHeading)), n);
  m_categories.SetCurSel(0);
  OnCategoryChanged();
  m_previewFont.CreateFont(22, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 32, u"Arial");
  return TRUE;
}

void CFpmTableColorPage::FillColourCombo(CComboBox& combo) {
  combo.ResetContent();
  for (int n = 0; n < 16; ++n) combo.SetItemData(combo.AddString(u""), n);
}

int CFpmTableColorPage::SelectedData(const CListBox& list) {
  const int nLine = list.GetCurSel();
  return nLine >= 0 ? static_cast<int>(list.GetItemData(nLine)) : 0;
}

void CFpmTableColorPage::OnCategoryChanged() {
  m_entries.ResetContent();
  const ColourCategory& category = kCategories[SelectedCategory()];
  for (std::size_t n = 0; n < category.entries.size(); ++n) {
    const CString strEntry = Text(category.entries[n]);
    m_entries.SetItemData(m_entries.AddString(m_pProjekt != nullptr ? m_pProjekt->Translate(strEntry) : strEntry), n);
  }
  m_entries.SetCurSel(0);
  OnEntryChanged();
}

void CFpmTableColorPage::OnEntryChanged() {
  UpdateData(TRUE);
  m_nCurrentForeground = GetColour(SelectedCategory(), SelectedEntry(), FALSE);
  m_nCurrentBackground = GetColour(SelectedCategory(), SelectedEntry(), TRUE);
  m_nForeground = m_nCurrentForeground;
  m_nBackground = m_nCurrentBackground;
  UpdateData(FALSE);
  RepaintPreview();
}

void CFpmTableColorPage::OnColourChanged(BOOL bBackground) {
  UpdateData(TRUE);
  const CComboBox& combo = bBackground ? m_background : m_foreground;
  const int nLine = bBackground ? m_nBackground : m_nForeground;
  if (nLine < 0) return;
  const auto nIndex = static_cast<SHORT>(combo.GetItemData(nLine));
  SHORT& colour = m_colours[static_cast<std::size_t>(TableIndex(SelectedCategory(), SelectedEntry(), bBackground))];
  if (nIndex != colour) {
    colour = nIndex;
    (bBackground ? m_nCurrentBackground : m_nCurrentForeground) = nIndex;
    m_bChanged = TRUE;
  }
  if (m_bChanged) RepaintPreview();
}

void CFpmTableColorPage::OnStandard() {
  int nPosition = 0;
  for (const ColourCategory& category : kCategories) {
    for (SHORT nColour : category.foreground) m_colours[static_cast<std::size_t>(nPosition++)] = nColour;
    for (SHORT nColour : category.background) m_colours[static_cast<std::size_t>(nPosition++)] = nColour;
  }
  m_categories.SetCurSel(0);
  OnCategoryChanged();
  m_bChanged = TRUE;
  RepaintPreview();
}

void CFpmTableColorPage::RepaintPreview() {
  CWnd* pPreview = GetDlgItem(IDC_FPM_LABEL_1);
  if (pPreview == nullptr) return;
  CRect rect;
  pPreview->GetWindowRect(&rect);
  ScreenToClient(&rect);
  InvalidateRect(&rect, FALSE);
}

void CFpmTableColorPage::OnPaint() {
  CPaintDC dc(this);
  CWnd* pPreview = GetDlgItem(IDC_FPM_LABEL_1);
  if (pPreview == nullptr) return;
  CRect rect;
  pPreview->GetWindowRect(&rect);
  ScreenToClient(&rect);
  dc.FillSolidRect(&rect, ColourOf(m_nCurrentBackground));
  CFont* pOld = dc.SelectObject(&m_previewFont);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(ColourOf(m_nCurrentForeground));
  const CString strExample = Text(IDS_FPM_EXAMPLE);
  dc.DrawText(strExample, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(pOld);
}
