/*
 * Carries out the functions that open or close screens and frames, move the focus to a frame or
 * activate input. Execute gathers what is needed, asks the operator where the parameters say so,
 * and then sends the main window a command with the function itself as its argument. The
 * parameters live in m_Bildumschaltung, and the filter for the target screen in m_pFilter, an
 * object owned here whose class follows from the screen type. Whoever changes the screen type
 * therefore has to see to the filter too, and the record reads the screen type before the filter.
 */
#include "vynor/vynFunctions/FktBild.h"

#include <memory>

#include "platform/afx_propsheet.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Screens/BildAuswahlDlg.h"
#include "vynor/Screens/BildFilter.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/Users/UserListe.h"

IMPLEMENT_SERIAL(CFktBild, CFktBase, 0)

CPropStatic CFktBild::m_cStatic(u"CFktBild");

namespace {

constexpr UINT IDS_FILTER_SHEET = 2987;
constexpr UINT IDS_MONITOR_OF_CALLER = 3286;
constexpr UINT IDS_MONITOR_ALL = 3287;

// Maps the old picture type to the present one, so that the rest of the class has to know only the
// latter.
BYTE CurrentType(SHORT nType) {
  return nType == FKT_TYPE_PICTURE_OLD ? static_cast<BYTE>(FKT_TYPE_PICTURE) : static_cast<BYTE>(nType);
}

// Seven type numbers share this one class, and the old picture type is still accepted here.
const CFktFactoryRows g_rows({FKT_TYPE_PICTURE_OLD, FKT_TYPE_PICTURE, FKT_TYPE_CLOSE_TEMPLATE, FKT_TYPE_CLOSE_PICTURE,
                              FKT_TYPE_TEMPLATE_FOCUS_ON, FKT_TYPE_TEMPLATE_FOCUS_OFF, FKT_TYPE_ACTIVATE_INPUT},
                             [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                               return new CFktBild(pProjekt, CurrentType(nType));
                             });

// The application answers a lookup by name with its running project.
CProjektRT* RunningProjekt() { return dynamic_cast<CProjektRT*>(CProjektListe::Get().GetCurrentProjekt()); }

}  // namespace

// The project goes straight to m_Bildumschaltung, because the base constructor cannot reach the
// OnSetProjekt of this class.
CFktBild::CFktBild(CProjekt* pProjekt, BYTE byType)
    : CFktBase(pProjekt), m_byType(CurrentType(byType)), m_Bildumschaltung(pProjekt, this) {}

// Starts as a fresh function and then assigns, so the copy gets a filter of its own and never
// shares the pointer that the destructor deletes.
CFktBild::CFktBild(const CFktBild& other) : CFktBild(other.GetProjekt(), other.m_byType) { Assign(&other); }

CFktBild::~CFktBild() { delete m_pFilter; }

void CFktBild::OnSetProjekt(CProjekt* pProjekt) { m_Bildumschaltung.SetProjekt(pProjekt); }

BOOL CFktBild::IsAvailable() {
  if (!CFktBase::IsAvailable()) return FALSE;
  // Only an open function with a known screen type depends on the type table; screen type 0 means
  // not yet known and passes. A type missing from the table, or not enabled in it, makes the
  // function unavailable.
  if (m_byType != FKT_TYPE_PICTURE || m_Bildumschaltung.GetWndType() == 0) return TRUE;
  const CBildTypMap* pMap = GetAppBildTypMap();
  const CBildTypInfo* pInfo = pMap != nullptr ? pMap->Lookup(static_cast<WORD>(m_Bildumschaltung.GetWndType())) : nullptr;
  return pInfo != nullptr && pInfo->m_dwEnabled != 0;
}

int CFktBild::GetPriority() const {
  // A screen function that will ask the operator, for the screen or for its filter, gets priority
  // 2; all others get 1.
  const bool bAsks = m_Bildumschaltung.IsFilterRT() || (m_pFilter != nullptr && m_pFilter->IsInputRT());
  return m_byType == FKT_TYPE_PICTURE && bAsks ? 2 : 1;
}

BOOL CFktBild::HasParameters() const {
  return m_byType != FKT_TYPE_TEMPLATE_FOCUS_OFF && m_byType != FKT_TYPE_ACTIVATE_INPUT;
}

BOOL CFktBild::IsFrameType() const {
  return m_byType == FKT_TYPE_CLOSE_TEMPLATE || m_byType == FKT_TYPE_TEMPLATE_FOCUS_ON;
}

UINT CFktBild::GetWindowCommand() const {
  switch (m_byType) {
    case FKT_TYPE_PICTURE:
      return ID_FKT_OPEN_PICTURE;
    case FKT_TYPE_CLOSE_PICTURE:
      return ID_FKT_CLOSE_PICTURE;
    case FKT_TYPE_CLOSE_TEMPLATE:
      return ID_FKT_CLOSE_TEMPLATE;
    case FKT_TYPE_TEMPLATE_FOCUS_ON:
    case FKT_TYPE_TEMPLATE_FOCUS_OFF:
      return ID_FKT_TEMPLATE_FOCUS;
    case FKT_TYPE_ACTIVATE_INPUT:
      return ID_FKT_ACTIVATE_INPUT;
    default:
      // 0 tells Execute that there is no command to send, and the function then ends with FALSE.
      return 0;
  }
}

HWND CFktBild::GetHwndOrMainHwnd() const {
  if (m_hCallerWnd != nullptr) return m_hCallerWnd;
  CWnd* pMain = AfxGetMainWnd();
  return pMain != nullptr ? pMain->GetSafeHwnd() : nullptr;
}

void CFktBild::SetSourceScreen(const CString& strName, SHORT nMonitor) {
  m_strSourceScreen = strName;
  m_nSourceMonitor = nMonitor;
}

// ---------------------------------------------------------------- execution

BOOL CFktBild::Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) {
  m_hCallerWnd = hWnd;
  // The right to select screens is checked before any dialog opens, and only if the screen is
  // chosen at run time.
  if (m_Bildumschaltung.IsFilterRT() && !CheckProjectAction(GetProjekt(), USER_ACTION_SCREEN_SELECT, FALSE)) return FALSE;
  if (!m_Bildumschaltung.GetProjectName().IsEmpty() && RunningProjekt() == nullptr) return FALSE;
  if (!RuntimeInput(hWnd, 0)) return FALSE;
  if (pEntry != nullptr) {
    m_nCallerMonitor = pEntry->Monitor;
    m_strText = pEntry->Text;
    if (pEntry->HasPosition) {
      // These pointers lead into the queue entry and hold only while this call runs. SendMessage
      // returns after the receiver is done, so they are valid for the receiver and are cleared
      // right afterwards.
      m_pPoint = &pEntry->Point;
      m_pRect = &pEntry->Rect;
    }
  }
  LRESULT lHandled = 0;
  CWnd* pMain = AfxGetMainWnd();
  const UINT nCommand = GetWindowCommand();
  if (pMain != nullptr && pMain->GetSafeHwnd() != nullptr && nCommand != 0) {
    const bool bWithFunction = m_byType != FKT_TYPE_TEMPLATE_FOCUS_OFF && m_byType != FKT_TYPE_ACTIVATE_INPUT;
    // The receiver gets this object as a plain pointer and may read the caller's monitor, text and
    // position from it during the call. Its answer decides the result: 0 means that nobody handled
    // the command.
    lHandled = pMain->SendMessage(WM_COMMAND, nCommand, bWithFunction ? reinterpret_cast<LPARAM>(this) : 0);
  }
  m_pPoint = nullptr;
  m_pRect = nullptr;
  return lHandled != 0;
}

BOOL CFktBild::RuntimeInput(HWND hWnd, LPARAM) {
  m_hCallerWnd = hWnd;
  if (!HasParameters()) return TRUE;
  // Taken before the dialog, since SelectScreen overwrites the screen type and PrepareFilter needs
  // the old one to see a change.
  const DWORD dwOldWndType = m_Bildumschaltung.GetWndType();
  if (m_Bildumschaltung.IsFilterRT() && !SelectScreen(CWnd::FromHandle(GetHwndOrMainHwnd()))) return FALSE;
  if (m_byType == FKT_TYPE_PICTURE && !PrepareFilter(dwOldWndType)) return FALSE;
  // The dialogs may have changed screen, monitor or filter, so the cached text no longer fits.
  InvalidateParamText();
  return TRUE;
}

// The operator chooses the screen (a frame for the frame types) and its monitor; a screen
// chosen gives the parameters its screen type.
BOOL CFktBild::SelectScreen(CWnd* pParent) {
  CBildAuswahlDlg dlg(GetProjekt(), &m_Bildumschaltung, SelectionMode(), pParent);
  if (dlg.DoModal() != IDOK) return FALSE;
  // Frames have no screen type, so for them the type in the parameters stays as it was.
  if (!IsFrameType()) m_Bildumschaltung.SetWndType(ScreenTypeOf(m_Bildumschaltung.GetPicture()));
  return TRUE;
}

int CFktBild::SelectionMode() const {
  switch (m_byType) {
    case FKT_TYPE_TEMPLATE_FOCUS_ON:
      return CBildAuswahlDlg::MODE_FRAME;
    case FKT_TYPE_CLOSE_PICTURE:
      return CBildAuswahlDlg::MODE_SCREEN_ALL;
    case FKT_TYPE_CLOSE_TEMPLATE:
      return CBildAuswahlDlg::MODE_FRAME_ALL;
    // Of the types that have parameters and so get this far, only the open function lands here;
    // the two closing types use the modes with ALL.
    default:
      return CBildAuswahlDlg::MODE_SCREEN;
  }
}

// The type of the screen in the screen infos of the function's project, or of the running
// project when the parameters name a project; -1 when they do not hold the screen.
DWORD CFktBild::ScreenTypeOf(const CString& strScreen) const {
  CProjekt* pProjekt = m_Bildumschaltung.GetProjectName().IsEmpty() ? GetProjekt() : RunningProjekt();
  const CPictureInfosRT* pInfos = pProjekt != nullptr ? pProjekt->GetPictureInfos() : nullptr;
  CPictureInfo* pInfo = nullptr;
  // As a DWORD, -1 is 0xFFFFFFFF, and GetFilterClass cuts it to 65535 for its search. A screen
  // that is not found thus counts as a change of type, and the filter of the former screen is
  // dropped.
  if (pInfos == nullptr || !pInfos->GetInfos().Lookup(strScreen, pInfo) || pInfo == nullptr) return static_cast<DWORD>(-1);
  return pInfo->GetNumber();
}

// The filter of the target screen type, made anew when the type changed, and offered to the
// operator when it is entered at run time.
BOOL CFktBild::PrepareFilter(DWORD dwOldWndType) {
  // With old type 3 and new type 3 the filter and its settings are kept; with new type 5 it is
  // deleted and one of the new class is made.
  if (m_pFilter == nullptr || m_Bildumschaltung.GetWndType() != dwOldWndType) {
    // The old type's filter never goes to a screen of another type, even when the new type has
    // no filter class.
    delete m_pFilter;
    m_pFilter = nullptr;
    CreateFilter(GetProjekt(), GetFilterClass());
  }
  // A type without a filter ends the run: RuntimeInput returns FALSE and Execute sends no command.
  if (m_pFilter == nullptr) return FALSE;
  if (m_pFilter->IsInputRT()) {
    CString title;
    title.LoadString(IDS_FILTER_SHEET);
    CPropertySheet sheet(title, CWnd::FromHandle(GetHwndOrMainHwnd()));
    m_pFilter->Input(&sheet, this);
  }
  return TRUE;
}

// ---------------------------------------------------------------- the filter

CRuntimeClass* CFktBild::GetFilterClass() const {
  const CBildTypMap* pMap = GetAppBildTypMap();
  return pMap != nullptr ? pMap->GetFilterClass(static_cast<WORD>(m_Bildumschaltung.GetWndType())) : nullptr;
}

BOOL CFktBild::CreateFilter(CProjekt* pProjekt, CRuntimeClass* pClass) {
  // The class is checked before the old filter is deleted, so a refused class leaves that filter
  // in place. Callers that must not keep it, such as PrepareFilter and Assign, delete it
  // themselves first.
  if (pClass == nullptr || !pClass->IsDerivedFrom(RUNTIME_CLASS(CBildFilter))) return FALSE;
  delete m_pFilter;
  m_pFilter = dynamic_cast<CBildFilter*>(pClass->CreateObject());
  // A new filter knows no project yet; it gets one before anyone loads, assigns or shows it.
  if (m_pFilter != nullptr) m_pFilter->SetProjekt(pProjekt);
  return m_pFilter != nullptr;
}

// ---------------------------------------------------------------- texts

BOOL CFktBild::GetParamText(CString& strText) {
  if (!HasParameters()) return TRUE;
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) BuildParamText(cache);
  strText = cache;
  return TRUE;
}

void CFktBild::BuildParamText(CString& strText) {
  const CString& picture = m_Bildumschaltung.GetPicture();
  // Without a screen the text is just the question marks, with neither project, monitor nor
  // filter.
  if (picture.IsEmpty()) {
    strText = u"???";
    return;
  }
  strText.Empty();
  CProjekt* pProjekt = GetProjekt();
  if (!m_Bildumschaltung.GetProjectName().IsEmpty()) {
    strText = u"[" + m_Bildumschaltung.GetProjectName() + u"] -- ";
    // A named project means that the screen belongs to the running one, so its second name is
    // looked up there and not in the function's own project.
    if (CProjektRT* pRunning = RunningProjekt()) pProjekt = pRunning;
  }
  if (IsFrameType()) {
    strText += picture;
  } else {
    CString displayName;
    if (pProjekt != nullptr) pProjekt->GetPictureSecondName(displayName, picture);
    strText += displayName;
    const CMonitorAdmin& monitors = GetMonitorAdmin();
    const SHORT nMonitor = m_Bildumschaltung.GetMonitor();
    // The monitor is named only when there is a choice. Project P2, a screen with the second name
    // Tanks and monitor 0 called Left give "[P2] -- Tanks(Left)"; with one monitor the text ends
    // after Tanks. The values -2 and -1 stand for the caller's monitor and for all monitors.
    if (monitors.m_aMonitors.size() >= 2) {
      CString monitorText;
      if (nMonitor == -2 || nMonitor == -1)
        monitorText.LoadString(nMonitor == -2 ? IDS_MONITOR_OF_CALLER : IDS_MONITOR_ALL);
      else if (nMonitor >= 0 && static_cast<std::size_t>(nMonitor) < monitors.m_aMonitors.size())
        monitorText = u"(" + CString(monitors.m_aMonitors[static_cast<std::size_t>(nMonitor)].szName) + u")";
      else
        monitorText = u"(?]";
      strText += monitorText;
    }
  }
  if (m_pFilter != nullptr) m_pFilter->Parameter(strText, this);
}

// ---------------------------------------------------------------- copies and records

void CFktBild::Assign(const CFktBase* pSource) {
  const auto* pOther = dynamic_cast<const CFktBild*>(pSource);
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (pOther == nullptr) return;
  m_byType = pOther->m_byType;
  m_hCallerWnd = pOther->m_hCallerWnd;
  m_nCallerMonitor = pOther->m_nCallerMonitor;
  // The position pointers are not copied: they belong to a queue entry that is valid only while
  // the source is executing.
  m_pPoint = nullptr;
  m_pRect = nullptr;
  m_strText = pOther->m_strText;
  m_strSourceScreen = pOther->m_strSourceScreen;
  m_nSourceMonitor = pOther->m_nSourceMonitor;
  m_Bildumschaltung.CopyFrom(pOther->m_Bildumschaltung);
  // The old filter goes even if the source has none. The new one takes its class from the source's
  // filter object, not from the type table, so both have the same class when the contents are
  // assigned.
  delete m_pFilter;
  m_pFilter = nullptr;
  if (pOther->m_pFilter != nullptr && CreateFilter(GetProjekt(), pOther->m_pFilter->GetRuntimeClass()))
    m_pFilter->Assign(pOther->m_pFilter);
}

void CFktBild::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(CLASS_VERSION, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  // The parameters stand before the filter in the record, because LoadFilter takes the screen type
  // from them to find the filter class.
  m_Bildumschaltung.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_byType << static_cast<WORD>(m_nCallerMonitor) << static_cast<BYTE>(m_pFilter != nullptr ? 1 : 0);
    if (version.IstVersion(6500, 3)) ar << m_strText;
    if (m_pFilter != nullptr) StoreFilter(ar, version);
    return;
  }
  WORD wMonitor = 0;
  BYTE byFilter = 0;
  ar >> m_byType >> wMonitor >> byFilter;
  // The monitor travels as an unsigned word, and the cast brings the sign back: -1 is stored as
  // 65535 and read as -1 again.
  m_nCallerMonitor = static_cast<SHORT>(wMonitor);
  if (version.IstVersion(6500, 3)) ar >> m_strText;
  if (byFilter == 1) LoadFilter(ar, version);
}

// From 6000.2 the filter's record travels in a blob of its own, so that a reader without the
// filter's class can pass over it.
void CFktBild::StoreFilter(CArchive& ar, const QV_CVersion& version) {
  if (!version.IstVersion(6000, 2)) {
    m_pFilter->Serialize(ar);
    return;
  }
  QV_CMemFile blob(1024);
  // The context is a temporary that lives until the end of this statement, so its pointer is valid
  // for the whole call but must not be kept.
  c_funktionSerializeObjectInFileDirekt(&blob, m_pFilter, MakeProjektContext(GetProjekt()).get());
  blob.Serialize(ar);
}

void CFktBild::LoadFilter(CArchive& ar, const QV_CVersion& version) {
  if (m_pFilter == nullptr) CreateFilter(GetProjekt(), GetFilterClass());
  if (!version.IstVersion(6000, 2)) {
    // The filter's bytes follow without a length: without its class the rest cannot be read.
    if (m_pFilter == nullptr) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    m_pFilter->Serialize(ar);
    return;
  }
  QV_CMemFile blob(1024);
  // The blob is read even if there is no filter to take it, so that the archive stands at the next
  // record afterwards; its content is then passed over.
  blob.Serialize(ar);
  if (m_pFilter == nullptr) return;
  blob.SeekToBegin();
  c_funktionSerializeFileInObjectDirekt(&blob, m_pFilter, MakeProjektContext(GetProjekt()).get());
}

// ---------------------------------------------------------------- properties

void CFktBild::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktBild F;
  constexpr DWORD kGroup = static_cast<DWORD>(-1);
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&F::GetPictSwitchNode, &F::SetPictSwitchNode, u"PictSwitch", 23834, kGroup, 6));
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&F::GetPictFilterNode, &F::SetPictFilterNode, u"PictFilter", 23835, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetPictureProp, &F::SetPictureProp, u"Picture", 23634, kGroup, 2));
  pInfo->AddEntry(new CPropEntryVT_UI4(&F::GetWndTypeProp, &F::SetWndTypeProp, u"WndType", 23639, kGroup, 2));
  if (nFlag != 0) pInfo->CompleteEntries();
}

void CFktBild::GetPictSwitchNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  // As in the other node getters, a negative index asks for the count and any other for the
  // object. The count for the filter is 1 even while there is none, and the pointer handed out is
  // then null.
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_Bildumschaltung;
}

tagPropError CFktBild::SetPictSwitchNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_Bildumschaltung;
  return PROP_OK;
}

void CFktBild::GetPictFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : m_pFilter;
}

tagPropError CFktBild::SetPictFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = nullptr;
  CRuntimeClass* pClass = GetFilterClass();
  // Writing this node always makes a new filter of the present screen type, so the settings of the
  // former one are lost. If the type has no filter class, the old filter stays and the caller gets
  // no object.
  if (pClass == nullptr || !CreateFilter(GetProjekt(), pClass)) return PROP_NOTAVAILABLE;
  pSub = m_pFilter;
  return PROP_OK;
}

void CFktBild::CreateFilterForAutomation() {
  // Under automation no dialog creates the filter, so setting the screen or its type does it, and
  // a script can reach the filter node afterwards. An existing filter is not replaced here.
  if ((GetPropState() & CPropStateGuard::AUTOMATION) != 0 && m_pFilter == nullptr)
    CreateFilter(GetProjekt(), GetFilterClass());
}

tagPropError CFktBild::SetPictureProp(const CString& value, int) {
  m_Bildumschaltung.SetPictureText(value);
  CreateFilterForAutomation();
  return PROP_OK;
}

tagPropError CFktBild::SetWndTypeProp(const DWORD& value, int) {
  m_Bildumschaltung.SetWndType(value);
  CreateFilterForAutomation();
  return PROP_OK;
}
