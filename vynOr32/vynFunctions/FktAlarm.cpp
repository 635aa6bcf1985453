/*
 * Implements the project functions that act on alarms: switching alarm processing, acknowledging,
 * deleting and saving, acknowledging blinking in a screen, switching single groups or classes, and
 * connecting alarm groups. The factory rows map function types to the four classes, whose Execute
 * methods do the work on the running project. RuntimeInput asks for missing details beforehand
 * where a class offers it, and GetParamText supplies a cached description that has to be
 * invalidated whenever the parameters change. Each class stores its base data first, then its own
 * version mark, then its fields.
 */
#include "vynor/vynFunctions/FktAlarm.h"

#include "platform/variant.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Alarme/Dienste.h"
#include "vynor/ReaMa/DelayedStates.h"
#include "vynor/Screens/BildAuswahlDlg.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Listen/AmlCelDruck.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListFilter.h"
#include "vynor/vynFunctions/FktQueue.h"

IMPLEMENT_SERIAL(CFktAlarm, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAlarmBlinkQuitieren, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAlarmGruppenKlassen, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAlarmGruppenVerbindung, CFktBase, 0)

CPropStatic CFktAlarm::m_cStatic(u"CFktAlarm");
CPropStatic CFktAlarmBlinkQuitieren::m_cStatic(u"CFktAlarmBlinkQuitieren");
CPropStatic CFktAlarmGruppenKlassen::m_cStatic(u"CFktAlarmGruppenKlassen");
CPropStatic CFktAlarmGruppenVerbindung::m_cStatic(u"CFktAlarmGruppenVerbindung");

namespace {

constexpr DWORD SYSTEM_VALUE_ALARMS_ACTIVE = 49;
// The list windows' code for a changed switch of alarm processing.
constexpr int NOTIFY_ACTIVE_CHANGED = 5;
// The user action that acknowledges alarms through a function.
constexpr int ACTION_ACKNOWLEDGE = 12;
constexpr UINT IDS_ON = 2027;
constexpr UINT IDS_GROUP = 4299;
constexpr UINT IDS_CLASS = 4300;
constexpr UINT IDS_ALARM_LIST = 4301;
constexpr UINT IDS_ADVISE_GROUP = 3527;
constexpr UINT IDS_UNADVISE_GROUP = 3528;
// The set-value mode of a plain write.
constexpr WORD SETVALUE_MODE_WRITE = 1;

// Six function types share CFktAlarm; the type is handed on as m_byType, and the methods of the
// class branch on it.
const CFktFactoryRows kAlarmRows({FKT_TYPE_ALARM_ON, FKT_TYPE_ALARM_OFF, FKT_TYPE_ALARM_ON_OFF, FKT_TYPE_ALARM_ACK,
                                  FKT_TYPE_SAVE_ALARMS, FKT_TYPE_DELETE_ALARM},
                                 [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                                   return new CFktAlarm(pProjekt, static_cast<BYTE>(nType));
                                 });
const CFktFactoryRows kBlinkRows({FKT_TYPE_ALARM_ACK_BLINK},
                                 [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktAlarmBlinkQuitieren(pProjekt); });
const CFktFactoryRows kGroupsRows({FKT_TYPE_ALARM_GROUPS_CLASSES},
                                  [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktAlarmGruppenKlassen(pProjekt); });
const CFktFactoryRows kAdviseRows({FKT_TYPE_ALARM_GROUP_ON_OFF}, [](CProjekt* pProjekt, SHORT) -> CFktBase* {
  return new CFktAlarmGruppenVerbindung(pProjekt);
});

// Version mark from the class's own layout number and the project version, or 0 without a project.
QV_CVersion Tag(const CFktBase& function, WORD wSubVersion) {
  return QV_CVersion(wSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
}

// Null if there is no project or it is not a running one, so callers have to test the result.
CProjektRT* RunningOf(const CFktBase& function) { return dynamic_cast<CProjektRT*>(function.GetProjekt()); }

CString Loaded(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

VARIANT BoolVariant(BOOL b) {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so a BOOL must not be stored as it is.
  value.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return value;
}

// The switch of alarm processing as the module and the settings keep it.
void StoreAlarmSwitch(CProjektRT& projekt, CDlgAlarm& alarm, BOOL bOn) {
  // The windows are notified last, so that they find the new state when they react.
  alarm.m_bAktiv = bOn ? 1 : 0;
  projekt.WriteProfileInt(u"ALARM", u"EIN", bOn ? 1 : 0, FALSE);
  alarm.BenachrichtigeFenster(NOTIFY_ACTIVE_CHANGED);
}

// 0 on, 1 off, 2 toggled; -1 for another action.
int Switched(SHORT nAction, BOOL bCurrent) {
  // The result is the new state, not the action code: 1 for switched on, 0 for switched off.
  // TOGGLE with a current state of TRUE gives 0. The value -1 lets callers give up before they
  // change anything.
  switch (nAction) {
    case CFktAlarmGruppenKlassen::ON:
      return 1;
    case CFktAlarmGruppenKlassen::OFF:
      return 0;
    case CFktAlarmGruppenKlassen::TOGGLE:
      return bCurrent ? 0 : 1;
    default:
      return -1;
  }
}


}  // namespace

// ---- CFktAlarm ----

CFktAlarm::CFktAlarm(CProjekt* pProjekt, BYTE byType) : CFktBase(pProjekt), m_byType(byType) {}

CFktAlarm::~CFktAlarm() = default;

void CFktAlarm::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this, 2);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    // The number after the type tells the loader whether a filter follows.
    ar << m_byType << static_cast<LONG>(m_pFilter != nullptr ? 1 : 0);
    if (m_pFilter != nullptr) fkt_list::SerializeFilter(ar, m_pFilter, GetProjekt());
    return;
  }
  ar >> m_byType;
  // Archives before this layout end after the type; reading on would take bytes that belong to the
  // next object.
  if (!version.IstVersion(6010, 2)) return;
  LONG nHasFilter = 0;
  ar >> nHasFilter;
  if (nHasFilter != 0) fkt_list::SerializeFilter(ar, m_pFilter, GetProjekt());
}

// The filter holds a project of its own, which has to follow a change here.
void CFktAlarm::OnSetProjekt(CProjekt* pProjekt) {
  if (m_pFilter != nullptr) m_pFilter->SetProjekt(pProjekt);
}

// Creates the filter on first use. Once it exists, it is stored with the function, and
// AcknowledgeOrDelete takes its filtered route.
QV_CAmlCelFilter& CFktAlarm::ProvideFilter() {
  if (m_pFilter == nullptr) m_pFilter = std::make_unique<QV_CAmlCelFilter>(GetProjekt());
  return *m_pFilter;
}

// A list action whose filter is to be edited at runtime gets 2, everything else 1.
int CFktAlarm::GetPriority() const { return IsListAction() && m_pFilter != nullptr && m_pFilter->IsFilterRT() ? 2 : 1; }

void CFktAlarm::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAlarm*>(pSource)) m_byType = pOther->m_byType;
}

// The three switching types run on the server alone; acknowledging, deleting and saving are also
// carried out on the standby.
BYTE CFktAlarm::GetExecFlagsDefault() const {
  switch (m_byType) {
    case FKT_TYPE_ALARM_ON:
    case FKT_TYPE_ALARM_OFF:
    case FKT_TYPE_ALARM_ON_OFF:
      return FKT_EXEC_SERVER;
    default:
      return FKT_EXEC_SERVER | FKT_EXEC_STANDBY;
  }
}

BOOL CFktAlarm::Execute(HWND, FKT_QUEUE_ENTRY*) {
  switch (m_byType) {
    case FKT_TYPE_ALARM_ON:
    case FKT_TYPE_ALARM_OFF:
    case FKT_TYPE_ALARM_ON_OFF:
      return SwitchAlarms();
    case FKT_TYPE_ALARM_ACK:
    case FKT_TYPE_DELETE_ALARM:
      return AcknowledgeOrDelete();
    case FKT_TYPE_SAVE_ALARMS:
      return SaveBuffers();
    default:
      return FALSE;
  }
}

// A project that is not running, a missing alarm module or a standby server counts as done, not as
// a failure. The on and off types name the new state; the third type inverts the current one.
BOOL CFktAlarm::SwitchAlarms() {
  CProjektRT* pProjekt = RunningOf(*this);
  CDlgAlarm* pAlarm = pProjekt != nullptr ? pProjekt->GetAlarm() : nullptr;
  if (pAlarm == nullptr || pProjekt->IsStandbyServer()) return TRUE;
  const BOOL bOld = pAlarm->m_bAktiv != 0;
  const BOOL bNew = m_byType == FKT_TYPE_ALARM_ON ? TRUE : m_byType == FKT_TYPE_ALARM_OFF ? FALSE : !bOld;
  // Without a change there is no system value, no profile entry and no notification.
  if (bNew == bOld) return TRUE;
  pProjekt->SystemWertSetzen(SYSTEM_VALUE_ALARMS_ACTIVE, BoolVariant(bNew));
  // The switch reaches the other computers with the network; without one nothing is sent.
  StoreAlarmSwitch(*pProjekt, *pAlarm, bNew);
  return TRUE;
}

// Works in two ways: with a filter, through a job for each project concerned; without one,
// directly on the complete alarm list of this project.
BOOL CFktAlarm::AcknowledgeOrDelete() {
  CProjektRT* pProjekt = RunningOf(*this);
  if (pProjekt == nullptr) return FALSE;
  if (m_pFilter != nullptr) {
    // Projects without an alarm module are skipped. TRUE means here that the requests were issued,
    // not that any alarm matched. The filter stays owned by this function; the module gets a plain
    // pointer.
    for (CProjektRT* pTarget : fkt_list::RequestProjects(*pProjekt, *m_pFilter)) {
      CDlgAlarm* pAlarm = pTarget->GetAlarm();
      if (pAlarm == nullptr) continue;
      // The module deletes the job once it has acted on the list.
      pAlarm->ListeAnfordern(new CAlarmFktAuftrag(pTarget, m_byType == FKT_TYPE_ALARM_ACK), m_pFilter.get());
    }
    return TRUE;
  }
  CDlgAlarm* pAlarm = pProjekt->GetAlarm();
  if (pAlarm == nullptr || pAlarm->GetListe() == nullptr) return FALSE;
  // The entries are gathered first and handled afterwards, because deleting while walking the
  // module's own list could invalidate the position.
  CEintragVerweise entries(10);
  for (POSITION pos = pAlarm->GetListe()->GetHeadPosition(); pos != nullptr;)
    entries.AddTail(pAlarm->GetListe()->GetNext(pos));
  if (m_byType == FKT_TYPE_ALARM_ACK)
    pAlarm->QuittiereListe(entries, ACTION_ACKNOWLEDGE);
  else
    pAlarm->LoescheListe(entries);
  return TRUE;
}

// The three modules are saved independently; one that is missing is passed over and does not
// change the result.
BOOL CFktAlarm::SaveBuffers() {
  CProjektRT* pProjekt = RunningOf(*this);
  if (pProjekt == nullptr) return TRUE;
  if (pProjekt->GetAlarm() != nullptr) pProjekt->GetAlarm()->SpeichereRingDatei();
  if (pProjekt->GetEvents() != nullptr) pProjekt->GetEvents()->SpeichereRingDatei();
  if (pProjekt->GetSysMath() != nullptr) pProjekt->GetSysMath()->ZustandSpeichern(nullptr);
  return TRUE;
}

BOOL CFktAlarm::RuntimeInput(HWND, LPARAM) {
  // The other types have nothing to ask for, so they go ahead at once.
  if (!IsListAction()) return TRUE;
  if (m_pFilter == nullptr) m_pFilter = fkt_list::NewFilter(GetProjekt(), true);
  if (!m_pFilter->IsFilterRT() || !fkt_list::EditFilter(*m_pFilter, fkt_list::FilterSheet::kFilter)) return FALSE;
  // The description is built from the filter, so the cached text is out of date after an edit.
  InvalidateParamText();
  return TRUE;
}

BOOL CFktAlarm::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // An empty cache means not built yet. Without a filter it stays empty, and so does the text.
  if (cache.IsEmpty() && m_pFilter != nullptr) cache = fkt_list::ParamText(*m_pFilter);
  strText = cache;
  return TRUE;
}

BOOL CFktAlarm::CheckExecToken(LPARAM lParam) {
  // Only acknowledging is bound to the token; without a running project it is refused.
  if (m_byType != FKT_TYPE_ALARM_ACK) return TRUE;
  CProjektRT* pProjekt = RunningOf(*this);
  return pProjekt != nullptr && pProjekt->CheckToken(static_cast<DWORD>(lParam));
}

void CFktAlarm::GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  // A negative index asks for the number of nodes, which is 1, and gets no object. Any other index
  // gets the filter itself, created if need be.
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &ProvideFilter();
}

// Hands out the existing or newly created filter as the object to be filled; the index plays no
// part.
tagPropError CFktAlarm::SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &ProvideFilter();
  return PROP_OK;
}

void CFktAlarm::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base class gets 0 so that it leaves the table open; the outermost class completes it once
  // its own entries are in.
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAlarm F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetFilterNode, &F::SetFilterNode, u"Filter", 23840, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktAlarmBlinkQuitieren ----

void CFktAlarmBlinkQuitieren::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this, 2);
  version.Serialize(ar);
  // Storing uses the full picture switch in any case; the IstVersion test matters for loading
  // only. Older archives hold just a picture name, which is put into the switch below.
  if (ar.IsStoring() || version.IstVersion(6203, 2)) {
    m_Bildumschaltung.Serialize(ar);
    return;
  }
  CString strPicture;
  ar >> strPicture;
  m_Bildumschaltung.SetPicture(strPicture);
}

void CFktAlarmBlinkQuitieren::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAlarmBlinkQuitieren*>(pSource))
    m_Bildumschaltung.CopyFrom(pOther->m_Bildumschaltung);
}

BOOL CFktAlarmBlinkQuitieren::Execute(HWND, FKT_QUEUE_ENTRY* pEntry) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr) return FALSE;
  // This temporary picture function is a search pattern and is never executed. It carries the
  // picture settings and, if there is a queue entry, the monitor the call came from. SendMessage
  // returns only after the search, so a local object is sufficient.
  CFktBild search(GetProjekt(), FKT_TYPE_PICTURE);
  search.GetBildumschaltung().CopyFrom(m_Bildumschaltung);
  if (pEntry != nullptr) search.SetCallerMonitor(pEntry->Monitor);
  const auto hScreen = reinterpret_cast<HWND>(
      pMain->SendMessage(WM_MAINFRM_FIND_WINDOW, FIND_FRAME_VIEW, reinterpret_cast<LPARAM>(&search)));
  // A screen that is not open has nothing to acknowledge, and the function reports failure.
  if (hScreen == nullptr) return FALSE;
  ::SendMessage(hScreen, WM_BILD_BLINK_ACK, 0, 0);
  return TRUE;
}

BOOL CFktAlarmBlinkQuitieren::RuntimeInput(HWND hWnd, LPARAM) {
  // The dialog is given the stored picture switch itself, not a copy.
  CBildAuswahlDlg dlg(GetProjekt(), &m_Bildumschaltung, CBildAuswahlDlg::MODE_FRAME, CWnd::FromHandle(hWnd));
  if (dlg.DoModal() != IDOK) return FALSE;
  InvalidateParamText();
  return TRUE;
}

BOOL CFktAlarmBlinkQuitieren::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // Question marks stand in for a missing picture name. They also keep the cache from being empty,
  // which would mean not built.
  if (cache.IsEmpty()) cache = m_Bildumschaltung.GetPicture().IsEmpty() ? CString(u"???") : m_Bildumschaltung.GetPicture();
  strText = cache;
  return TRUE;
}

void CFktAlarmBlinkQuitieren::GetPictSwitchNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  // Same convention as the filter node: a negative index returns the count, any other the picture
  // switch, which exists as a member and need not be created.
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_Bildumschaltung;
}

tagPropError CFktAlarmBlinkQuitieren::SetPictSwitchNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_Bildumschaltung;
  return PROP_OK;
}

void CFktAlarmBlinkQuitieren::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAlarmBlinkQuitieren F;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&F::GetPictSwitchNode, &F::SetPictSwitchNode, u"PictSwitch", 23834, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktAlarmGruppenKlassen ----

void CFktAlarmGruppenKlassen::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this, 1);
  version.Serialize(ar);
  BYTE block[6];
  // The order of the fields is the file format. Each takes two bytes, low byte first, whatever the
  // byte order of the machine: 258 is written as 2, 1 and read back as 2 | (1 << 8).
  SHORT* fields[] = {&m_nActionType, &m_nAction, &m_nIndex};
  if (ar.IsStoring()) {
    for (int n = 0; n < 3; ++n) {
      // Going through WORD keeps the bit pattern of negative values: -1 becomes 255, 255 and turns
      // into -1 again on loading.
      const auto w = static_cast<WORD>(*fields[n]);
      block[2 * n] = static_cast<BYTE>(w);
      block[2 * n + 1] = static_cast<BYTE>(w >> 8);
    }
    ar.Write(block, sizeof(block));
    return;
  }
  // A short read throws before a field is changed, so no half-loaded values remain.
  if (ar.Read(block, sizeof(block)) != sizeof(block)) AfxThrowArchiveException(CArchiveException::endOfFile);
  for (int n = 0; n < 3; ++n) *fields[n] = static_cast<SHORT>(block[2 * n] | (block[2 * n + 1] << 8));
}

void CFktAlarmGruppenKlassen::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAlarmGruppenKlassen*>(pSource)) {
    m_nActionType = pOther->m_nActionType;
    m_nAction = pOther->m_nAction;
    m_nIndex = pOther->m_nIndex;
  }
}

BOOL CFktAlarmGruppenKlassen::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CProjektRT* pProjekt = RunningOf(*this);
  // A network client does not switch anything itself, and without an alarm module there is nothing
  // to switch.
  if (pProjekt == nullptr || pProjekt->IsNetClientSide() || pProjekt->GetAlarm() == nullptr) return FALSE;
  if (m_nActionType != ALARM_LIST) return SwitchGroupOrClass(*pProjekt);
  CDlgAlarm& alarm = *pProjekt->GetAlarm();
  // Unlike CFktAlarm::SwitchAlarms, this route does not compare with the old state: switching on
  // what is already on is stored and announced again.
  const int nNew = Switched(m_nAction, alarm.m_bAktiv != 0);
  if (nNew < 0) return FALSE;
  StoreAlarmSwitch(*pProjekt, alarm, nNew);
  return TRUE;
}

BOOL CFktAlarmGruppenKlassen::SwitchGroupOrClass(CProjektRT& projekt) {
  if (m_nActionType != GROUP && m_nActionType != CLASS) return FALSE;
  CGruppenListe* pListe = m_nActionType == GROUP ? projekt.GetAlarmGroups() : projekt.GetAlarmClasses();
  CGruppe* pGruppe = nullptr;
  // The index is the key of the group or class, not a position in the list. An unknown key ends in
  // FALSE.
  if (pListe == nullptr || !LookupWordKey(*pListe, static_cast<WORD>(m_nIndex), pGruppe) || pGruppe == nullptr)
    return FALSE;
  // m_bAus is the inverse of active. For a group that is on (m_bAus 0), TOGGLE sees TRUE, returns
  // 0 and sets m_bAus to 1.
  const int nActive = Switched(m_nAction, pGruppe->m_bAus == 0);
  if (nActive < 0) return FALSE;
  pGruppe->m_bAus = nActive == 0;
  auto* pStatus = dynamic_cast<CVariableRT*>(pGruppe->m_Variable.GetVariable());
  // The status variable is written by the server or a stand-alone computer only, and only if one
  // is linked; the switch itself works without it.
  if (projekt.IsServerOrAlone() && pStatus != nullptr) {
    CString strValue;
    strValue.Format(u"%d", nActive);
    CheckInterlocking(SETVALUE_MODE_WRITE, pStatus, nActive, strValue);
  }
  // Has to come after m_bAus is cleared, so that the held alarms meet a group or class that is
  // already active.
  if (nActive != 0) CHeldAlarms::Get().RaiseHeldAlarms(&projekt);
  return TRUE;
}

BOOL CFktAlarmGruppenKlassen::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    CString strIndex;
    // Printed as the unsigned key that the lookup uses, so a stored -1 appears as 65535.
    strIndex.Format(u" %u  ", static_cast<UINT>(static_cast<WORD>(m_nIndex)));
    if (m_nActionType == ALARM_LIST)
      cache = Loaded(IDS_ALARM_LIST) + u" ";
    else if (m_nActionType == GROUP)
      cache = Loaded(IDS_GROUP) + strIndex;
    else if (m_nActionType == CLASS)
      cache = Loaded(IDS_CLASS) + strIndex;
    // The action texts must lie one after the other from IDS_ON in the order of the action codes:
    // code 1 loads text 2028. An action outside the range adds no text.
    if (m_nAction >= ON && m_nAction <= TOGGLE) cache += Loaded(IDS_ON + static_cast<UINT>(m_nAction));
  }
  strText = cache;
  return TRUE;
}

void CFktAlarmGruppenKlassen::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAlarmGruppenKlassen F;
  pInfo->AddEntry(new CPropEntryVT_I2(&F::GetFieldProp<&F::m_nActionType>, &F::SetFieldProp<&F::m_nActionType>,
                                      u"ActionType", 23401, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_I2(&F::GetFieldProp<&F::m_nAction>, &F::SetFieldProp<&F::m_nAction>, u"Action",
                                      23402, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_I2(&F::GetFieldProp<&F::m_nIndex>, &F::SetFieldProp<&F::m_nIndex>, u"Index", 23874,
                                      PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktAlarmGruppenVerbindung ----

void CFktAlarmGruppenVerbindung::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this, 1);
  version.Serialize(ar);
  // m_Gruppe handles both directions itself, so there is no branch on storing or loading.
  m_Gruppe.Serialize(ar);
}

void CFktAlarmGruppenVerbindung::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAlarmGruppenVerbindung*>(pSource)) m_Gruppe.Assign(&pOther->m_Gruppe);
}

BOOL CFktAlarmGruppenVerbindung::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CProjektRT* pProjekt = RunningOf(*this);
  if (pProjekt == nullptr) return FALSE;
  CString strName;
  // The connection is found by a name made from the group number: group 7 gives #$@_7. Other code
  // that refers to this connection has to form the name in the same way.
  strName.Format(u"#$@_%d", static_cast<int>(static_cast<WORD>(m_Gruppe.GetGroupNr())));
  CVerbindung* pConnection =
      CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), 0, strName, 0, nullptr, nullptr);
  if (pConnection == nullptr) return FALSE;
  if (m_Gruppe.IsAdvise()) {
    const CVarRTArray none;
    pConnection->Advise(&none, TRUE);
    return TRUE;
  }
  CVarRTArray advised;
  // The variables are collected before UnAdvise, because they are still needed afterwards to be
  // removed from the connection one by one.
  pConnection->CollectAdvisedArrays(advised, nullptr);
  pConnection->UnAdvise(nullptr, TRUE);
  for (INT_PTR i = 0; i < advised.GetSize(); ++i) pConnection->RemoveVariable(advised[i]);
  return TRUE;
}

BOOL CFktAlarmGruppenVerbindung::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    // The loaded text serves as the format string, so its translations have to keep exactly one
    // string placeholder for the group name.
    const CString strFormat = Loaded(m_Gruppe.IsAdvise() ? IDS_ADVISE_GROUP : IDS_UNADVISE_GROUP);
    cache.Format(strFormat, m_Gruppe.GetGroupName().GetString());
  }
  strText = cache;
  return TRUE;
}

void CFktAlarmGruppenVerbindung::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAlarmGruppenVerbindung F;
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetAdviseProp, &F::SetAdviseProp, u"IsAdvise", 23403, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_I2(&F::GetGroupNrProp, &F::SetGroupNrProp, u"GroupNr", 23404, PROP_NO_GROUP, 6));
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&F::GetGroupNameProp, &F::SetGroupNameProp, u"GroupName", 23405, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
