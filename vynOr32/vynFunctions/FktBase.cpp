/*
 * Holds what the project functions have in common: their record, copying, display texts,
 * automation calls, properties and the ways to get them executed. A function is known by its
 * number, and Start, Queue, RunForWindow and SendToNet pass on that number rather than the object.
 * Derived classes supply their parameter text and extend the record and the property table after
 * the base part. The factory at the end builds a function from its type number through a table of
 * constructors, and a log set shared by all functions keeps repeated messages about missing calls
 * down.
 */
#include "vynor/vynFunctions/FktBase.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/bstr.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Vynor.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryLookup.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktNet.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/vynFunctions/FunktionTexts.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

IMPLEMENT_SERIAL(CFktBase, QV_VBABaseCmdTarget, 0)

CPropStatic CFktBase::m_cStatic(u"CFktBase");

namespace {

// Each step of this number stands for a part of the record: 2 for the property base, 3 for the
// reserve field, 4 for the system model groups. A further field needs a higher number and a check
// of its own in SerializeFields.
constexpr WORD kFktBaseSubVersion = 4;

// Text ids of the headings; an entry's group is the id of its heading.
enum : DWORD { GRP_GENERAL = 22801, GRP_EXECUTION = 22812, GRP_MODIFIED = 22000, TOP = PROP_NO_GROUP };

constexpr UINT IDS_FUNCTIONS = 3303;
constexpr UINT IDS_FUNCTION = 8642;

// Edit bits of the class preset, one per flag.
enum { EDIT_ACTUAL = 4, EDIT_SERVER = 5, EDIT_CLIENT = 6, EDIT_STANDBY = 7 };

// The project version a function's tags carry: its project's, else the current one.
WORD VersionOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

// Gives null both for a null project and for one that is not a runtime project, so callers need
// only one check.
CProjektRT* RunningProjekt(CProjekt* pProjekt) { return dynamic_cast<CProjektRT*>(pProjekt); }

}  // namespace

BEGIN_DISPATCH_MAP(CFktBase, QV_VBABaseCmdTarget)
  DISP_PROPERTY_EX_ID(CFktBase, "Parent", 1, GetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CFktBase, "ParamString", 5, GetParamString, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CFktBase, "ID", 14, GetID, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CFktBase, "Start", 4, Start, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(CFktBase, "Input", 7, Input, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(CFktBase, "Copy", 13, Copy, VT_BOOL, VTS_DISPATCH)
END_DISPATCH_MAP()

CFktBase::CFktBase(CProjekt* pProjekt) {
  // During this constructor a derived override of OnSetProjekt is not reached yet. A derived class
  // with members that need the project has to pass it to them in its own constructor.
  if (pProjekt != nullptr) SetProjekt(pProjekt);
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

void CFktBase::SetProjekt(CProjekt* pProjekt) {
  // Setting the same project again does nothing, so OnSetProjekt runs only on a real change.
  if (pProjekt == GetProjekt()) return;
  m_projekt.SetProjekt(pProjekt);
  OnSetProjekt(pProjekt);
}

CFktListe* CFktBase::GetFktListe() const { return GetProjekt() != nullptr ? GetProjekt()->GetFktListe() : nullptr; }

// ---- record ----

void CFktBase::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // The project is taken over before any field is read, because the rest of the record, and the
    // derived classes after it, ask GetProjekt for it.
    const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    if (pContext != nullptr && pContext->GetProjekt() != nullptr) SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kFktBaseSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  SerializeFields(ar, version);
}

// Both branches must keep the same order and the same version checks, or every later field shifts.
// The order is not that of the versions: the reserve field of 6000.3 stands before the property
// base of 6000.2. A 6000.2 record therefore holds number, flags, name and property base, but
// neither the reserve nor the groups.
void CFktBase::SerializeFields(CArchive& ar, const QV_CVersion& version) {
  if (ar.IsStoring()) {
    ar << m_nFktNr << m_nExecFlags << m_strName;
    if (version.IstVersion(6000, 3)) ar << m_dwReserve;
  } else {
    ar >> m_nFktNr >> m_nExecFlags >> m_strName;
    if (version.IstVersion(6000, 3)) ar >> m_dwReserve;
  }
  if (version.IstVersion(6000, 2)) CPropBase::Serialize(ar);
  if (version.IstVersion(6500, 4)) m_SystemModelGroups.Serialize(ar);
}

// ---- copies ----

void CFktBase::Assign(const CFktBase* pSource) {
  if (pSource == this || pSource == nullptr) return;
  // The function moves to the source's project first, so that what is copied afterwards belongs to
  // the right project. Number and name are copied as well; a caller that wants to keep its own
  // must restore them, as Copy does.
  SetProjekt(pSource->GetProjekt());
  CPropBase::Assign(pSource);
  m_nFktNr = pSource->m_nFktNr;
  m_nExecFlags = pSource->m_nExecFlags;
  m_strName = pSource->m_strName;
  m_strParamText = pSource->m_strParamText;
  m_dwReserve = pSource->m_dwReserve;
  m_SystemModelGroups.CopyFrom(pSource->m_SystemModelGroups);
}

BOOL CFktBase::Copy(LPDISPATCH pSource) {
  CFktListe* pList = GetFktListe();
  CFktBase* pFrom = pList != nullptr ? pList->GetFktByDispatch(pSource) : nullptr;
  // The source must be in the same list, and this function must be of the source's class or of one
  // derived from it; otherwise nothing is changed.
  if (pFrom == nullptr || !IsKindOf(pFrom->GetRuntimeClass())) return FALSE;
  const CString strName = m_strName;
  const DWORD dwFktNr = m_nFktNr;
  Assign(pFrom);
  m_strName = strName;
  m_nFktNr = dwFktNr;
  // Assign also brought over the source's cached parameter text; SetModified empties it, so the
  // next request builds it anew.
  SetModified(true);
  OnPropsChanged();
  return TRUE;
}

// ---- texts ----

void CFktBase::GetKindText(CString& strText, BOOL bPlural) { strText.LoadString(bPlural ? IDS_FUNCTIONS : IDS_FUNCTION); }

// Default for functions without parameters: an empty text and FALSE, which also makes
// GetDisplayText return FALSE though it has built its text.
BOOL CFktBase::GetParamText(CString& strText) {
  strText.Empty();
  return FALSE;
}

BOOL CFktBase::InvalidateParamText() {
  m_strParamText.Empty();
  return FALSE;
}

BOOL CFktBase::GetTypeText(CString& strText) const {
  const CVynor* pApp = CVynor::Get();
  // A name from the application wins; otherwise the text comes from the resource whose id is the
  // base id plus the type, so type 5 reads the base id plus 5.
  if (pApp != nullptr && pApp->GetFunctionTypeName(GetFktType(), strText)) return TRUE;
  strText.LoadString(IDS_FUNKTION_TYPE_BASE + GetFktType());
  return !strText.IsEmpty();
}

BOOL CFktBase::GetDisplayText(CString& strText) {
  CString strType, strParams;
  const BOOL bType = GetTypeText(strType);
  const BOOL bParams = GetParamText(strParams);
  CString strName = m_strName;
  // Each part is translated by itself, before the joining, since the joined line would differ for
  // each function. Name Open, type Picture and parameters Main give "Open: Picture - Main"; a
  // missing part leaves its place empty.
  if (CProjekt* pProjekt = GetProjekt()) {
    strName = pProjekt->Translate(strName);
    strType = pProjekt->Translate(strType);
    strParams = pProjekt->Translate(strParams);
  }
  strText.Format(u"%s: %s - %s", strName.GetString(), strType.GetString(), strParams.GetString());
  return bType && bParams;
}

// ---- automation ----

LPDISPATCH CFktBase::GetParent() {
  CFktListe* pList = GetFktListe();
  return pList != nullptr ? pList->GetIDispatch(TRUE) : nullptr;
}

BSTR CFktBase::GetParamString() {
  CString strText;
  GetParamText(strText);
  // The string is newly allocated, and by the BSTR rules the caller frees it. A function without
  // parameters gives an empty string, not a null one.
  return SysAllocString(strText.GetString());
}

BOOL CFktBase::Start() {
  CProjektRT* pProjekt = RunningProjekt(GetProjekt());
  if (pProjekt == nullptr || pProjekt->GetFktQueue() == nullptr || GetFktListe() == nullptr) return FALSE;
  // TRUE only says that the call was passed on; the result of FktAusfuehren is not handed back.
  FktAusfuehren(GetFktListe(), m_nFktNr);
  return TRUE;
}

BOOL CFktBase::Input() {
  CWnd* pMain = AfxGetMainWnd();
  return RuntimeInput(pMain != nullptr ? pMain->GetSafeHwnd() : nullptr, 0);
}

// ---- execution ----

BOOL CFktBase::Queue(SHORT nMonitor, const POINT* pPoint, const RECT* pRect, DWORD dwTriggerTime, LPCWSTR pszText,
                     DWORD dwExtra1, DWORD dwExtra2, const CTempLogin* pLogin) {
  CProjektRT* pProjekt = RunningProjekt(GetProjekt());
  CFktQueue* pQueue = pProjekt != nullptr ? pProjekt->GetFktQueue() : nullptr;
  // Without a runtime project or a queue there is nothing to enter, and this counts as success,
  // unlike in RunForWindow, which returns FALSE then.
  if (pQueue == nullptr) return TRUE;
  pQueue->Enqueue(GetPriority(), nullptr, m_nFktNr, nMonitor, pPoint, pRect, dwTriggerTime, pszText, dwExtra1,
                  dwExtra2, pLogin);
  return TRUE;
}

BOOL CFktBase::RunForWindow(HWND hWnd, SHORT nMonitor) {
  const BYTE byWhere = GetExecFlags() & FKT_EXEC_MASK;
  // No place set at all counts as this computer. A function marked for clients alone goes through
  // FktAusfuehren, while one marked for clients and this computer enters the local queue together
  // with the window handle.
  if (byWhere != 0 && (byWhere & FKT_EXEC_ACTUAL) == 0) return FktAusfuehren(GetFktListe(), m_nFktNr, nMonitor);
  CProjektRT* pProjekt = RunningProjekt(GetProjekt());
  CFktQueue* pQueue = pProjekt != nullptr ? pProjekt->GetFktQueue() : nullptr;
  if (pQueue == nullptr) return FALSE;
  return pQueue->Enqueue(GetPriority(), hWnd, m_nFktNr, nMonitor, nullptr, nullptr, 0, nullptr, 0, 0);
}

BOOL CFktBase::ExecuteViaQueue() {
  CFktListe* pList = GetFktListe();
  return pList != nullptr && FktAusfuehren(pList, m_nFktNr);
}

// The server hands the function to its clients (a standby-only function to its partner alone),
// any other computer to the server; only while the operating switch is on.
BOOL CFktBase::SendToNet(SHORT nTrigger) {
  CProjektRT* pProjekt = RunningProjekt(GetProjekt());
  // Having nothing to send is not an error: without a network, or with the switch off, the result
  // is TRUE as well.
  if (pProjekt == nullptr || !pProjekt->HasNetwork() || GetInterlockSwitch() == 0) return TRUE;
  QV_CNetFkt nachricht(pProjekt, m_nFktNr, nTrigger);
  // On the server, a function with the standby flag and no client flag goes to the partner; with
  // both flags, or with neither, it takes the last branch. Elsewhere the flags do not matter.
  if (!pProjekt->IsServer())
    pProjekt->SendeAnServer(NETMODULE_PROJEKT, &nachricht, 1, TRUE, 0);
  else if (IsStandBy() && !IsClient())
    pProjekt->SendeAnPartner(NETMODULE_PROJEKT, &nachricht, 1, 0);
  else
    pProjekt->SendeNachRolle(NETMODULE_PROJEKT, &nachricht, 1, 0);
  return TRUE;
}

// ---- properties ----

void CFktBase::SetModified(bool bModified) {
  // Any call, even one that clears the modified state, drops the cached parameter text, so setters
  // need not do it themselves.
  InvalidateParamText();
  CPropBase::SetModified(bModified);
}

BOOL CFktBase::IsFlagEditable(int nEditBit) const {
  const BYTE byPreset = GetExecFlagsDefault();
  // A preset of 0 leaves every flag free. A preset of 0x20 frees bit 5, the server flag, while the
  // client flag tests bit 6 (0x40) and stays locked.
  return byPreset == 0 || (byPreset & (1u << nEditBit)) != 0;
}

void CFktBase::GetSystemModelGroupData(QV_CMemFile& file, CPropParam* pParam, int&) {
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  WriteLinkBlock(file, &m_SystemModelGroups, GetProjekt());
}

tagPropError CFktBase::SetSystemModelGroupData(QV_CMemFile& file, int) {
  // The old links go first, so that the block replaces the set instead of adding to it.
  m_SystemModelGroups.DeleteAll();
  ReadLinkBlock(file, &m_SystemModelGroups, GetProjekt());
  return PROP_OK;
}

void CFktBase::GetObjectProp(QV_CMemFile&, CPropParam*, int&) {}

tagPropError CFktBase::SetObjectProp(QV_CMemFile& file, int) {
  // The position may stand anywhere after earlier use, and the record begins at the start of the
  // file.
  file.SeekToBegin();
  std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(GetProjekt());
  c_funktionSerializeFileInObjectDirekt(&file, this, pContext.get());
  return PROP_OK;
}

void CFktBase::GetNameProp(CString& value, CPropParam*, int&) { value = m_strName; }

// The checks run from cheap to costly, and the name changes only after the list has accepted it.
// An unchanged name is refused too. The leading @ is refused, and the message box shown, only in
// the LIMITS state, so other callers just get the error code.
tagPropError CFktBase::SetNameProp(const CString& value, int) {
  if (value.IsEmpty()) return PROP_OUTOFLIMITS;
  if (GetPropState() == CPropStateGuard::LIMITS && value.Left(1) == u"@") return PROP_OUTOFLIMITS;
  CFktListe* pList = GetFktListe();
  if (pList == nullptr || value == m_strName) return PROP_OUTOFLIMITS;
  if (pList->FindByName(value, TRUE) != nullptr) {
    if (GetPropState() == CPropStateGuard::LIMITS) QV_MessageBox(GetProjekt(), IDS_FUNKTION_NAME_USED);
    return PROP_OUTOFLIMITS;
  }
  // The list is told first, while m_strName still holds the old name it needs; if it refuses,
  // function and list still agree.
  if (!pList->ReplaceName(m_nFktNr, m_strName, value)) return PROP_OUTOFLIMITS;
  m_strName = value;
  return PROP_OK;
}

void CFktBase::GetNumberProp(DWORD& value, CPropParam* pParam, int&) {
  value = m_nFktNr;
  if (pParam != nullptr) pParam->SetEnabled(TRUE);
}

void CFktBase::GetParamsProp(DWORD& value, CPropParam* pParam, int&) {
  // The value is the function's number, not its parameters; the entry is enabled only when the
  // function has some.
  value = m_nFktNr;
  if (pParam != nullptr) pParam->SetEnabled(HasParameters());
}

template <BYTE FLAG, int EDIT_BIT>
void CFktBase::GetFlagProp(bool& value, CPropParam* pParam, int&) {
  // The flag for this computer is read through IsActual, the others straight from their bit. The
  // enabled state also needs a network, since without one the place of execution offers no choice.
  value = FLAG == FKT_EXEC_ACTUAL ? IsActual() : (m_nExecFlags & FLAG) != 0;
  if (pParam == nullptr) return;
  CProjekt* pProjekt = GetProjekt();
  pParam->SetEnabled(pProjekt != nullptr && pProjekt->HasNetwork() && IsFlagEditable(EDIT_BIT));
}

template <BYTE FLAG>
tagPropError CFktBase::SetFlagProp(const bool& value, int) {
  if (value)
    m_nExecFlags |= FLAG;
  else
    m_nExecFlags &= static_cast<BYTE>(~FLAG);
  return PROP_OK;
}

tagPropError CFktBase::SetModifiedCntProp(const DWORD& value, int) {
  SetModCount(value);
  return PROP_OK;
}

void CFktBase::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CFktBase F;
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  // Returns the entry it was given, so that further settings can be chained onto the call.
  auto shown = [](CPropEntryBase* pEntry, LONG nWidth, DWORD dwEditKind) {
    pEntry->SetDisplayWidth(nWidth);
    pEntry->SetEditKind(dwEditKind);
    return pEntry;
  };
  // The two headings come before the entries, which refer to them by text id as their group.
  add(new CPropEntryZT_KNOTEN(u"GRP_General", GRP_GENERAL, TOP, 1));
  add(new CPropEntryZT_KNOTEN(u"GRP_Execution", GRP_EXECUTION, TOP, 1));
  add(new CPropEntryZT_MEMFILE(&F::GetObjectProp, &F::SetObjectProp, u"Object", 22813, GRP_GENERAL, 8));
  CPropEntryBase* pName = add(new CPropEntryVT_BSTR(&F::GetNameProp, &F::SetNameProp, u"Name", 22804, GRP_GENERAL, 287));
  pName->SetSecondKey(2);
  shown(pName, 120, 128)->SetOptionWord(4);
  pInfo->SetCurrentEntry(pName);
  // The type, parameter and ID entries show the function's number through the same kind of getter
  // and refuse every write.
  shown(add(new CPropEntryZT_FKTTYPE(&F::GetNumberProp, &F::SetRefused, u"FktType", 22802, GRP_GENERAL, 273)), 120,
        128)
      ->SetOptionWord(4);
  shown(add(new CPropEntryZT_FKTPARAM(&F::GetParamsProp, &F::SetRefused, u"Parameters", 22803, GRP_GENERAL, 275)), 210,
        128)
      ->SetOptionWord(4);
  add(new CPropEntryZT_AKZ(&F::GetSystemModelGroupData, &F::SetSystemModelGroupData, u"SystemModelGroup",
                           PROPID_SYSTEMMODELGROUP, GRP_GENERAL, 31))
      ->SetDisplayWidth(250);
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<FKT_EXEC_ACTUAL, EDIT_ACTUAL>, &F::SetFlagProp<FKT_EXEC_ACTUAL>,
                            u"IsActual", 22805, GRP_EXECUTION, 23))
      ->SetSecondKey(8);
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<FKT_EXEC_CLIENT, EDIT_CLIENT>, &F::SetFlagProp<FKT_EXEC_CLIENT>,
                            u"IsClient", 22808, GRP_EXECUTION, 23))
      ->SetSecondKey(11);
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<FKT_EXEC_SERVER, EDIT_SERVER>, &F::SetFlagProp<FKT_EXEC_SERVER>,
                            u"IsServer", 22806, GRP_EXECUTION, 23))
      ->SetSecondKey(9);
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<FKT_EXEC_STANDBY, EDIT_STANDBY>, &F::SetFlagProp<FKT_EXEC_STANDBY>,
                            u"IsStandBy", 22807, GRP_EXECUTION, 23))
      ->SetSecondKey(10);
  add(new CPropEntryVT_UI4(&F::GetNumberProp, &F::SetRefused, u"ID", 22809, GRP_GENERAL, 2))->SetSecondKey(14);
  add(new CPropEntryVT_UI4(&F::GetTypeProp, &F::SetRefused, u"Type", 22810, GRP_GENERAL, 10))->SetSecondKey(3);
  add(new CPropEntryVT_UI4(&F::GetModifiedCntProp, &F::SetModifiedCntProp, u"ModifiedCnt", 22034, GRP_MODIFIED, 8));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- factory ----

namespace {

// The table is built on first use, so rows can be added during static initialisation of other
// files, whatever the order in which those run.
std::map<SHORT, XCFktBase::Constructor>& FactoryRows() {
  static std::map<SHORT, XCFktBase::Constructor> rows;
  return rows;
}

}  // namespace

// A second row for the same type replaces the first.
void XCFktBase::AddRow(SHORT nType, Constructor pfnConstruct) { FactoryRows()[nType] = pfnConstruct; }

// Returns null for a type without a row or when the constructor gives none. The new function is
// not entered in the list here; the list serves only to find a free name, and without one the name
// stays as constructed.
CFktBase* XCFktBase::Create(CProjekt* pProjekt, SHORT nType, BOOL bUniqueName) {
  const auto row = FactoryRows().find(nType);
  if (row == FactoryRows().end()) return nullptr;
  CFktBase* pFunction = row->second(pProjekt, nType);
  if (pFunction == nullptr) return nullptr;
  CFktListe* pList = pProjekt != nullptr ? pProjekt->GetFktListe() : nullptr;
  if (bUniqueName && pList != nullptr) {
    CString strName;
    pList->MakeUniqueName(strName);
    pFunction->SetName(strName);
  }
  // A preset replaces the flags set by the constructor; a preset without any place bits leaves
  // them alone.
  const BYTE byPreset = pFunction->GetExecFlagsDefault() & FKT_EXEC_MASK;
  if (byPreset != 0) pFunction->SetExecFlags(byPreset);
  return pFunction;
}

namespace {

// Guards the set of class and project pairs already reported; both methods below take it before
// touching the set.
std::mutex s_notAvailableLock;
std::set<std::pair<std::string, CString>> s_notAvailableLogged;

}  // namespace

void CFktBase::ResetNotAvailableLog() {
  const std::lock_guard lock(s_notAvailableLock);
  s_notAvailableLogged.clear();
}

BOOL CFktBase::NotAvailable(LPCWSTR pszCallee) const {
  const std::string strClass = GetRuntimeClass()->m_lpszClassName;
  const CString strProjekt = GetProjekt() != nullptr ? CString(GetProjekt()->GetName()) : CString();
  {
    // The lock covers only the entry in the set, so the log is written without holding it. The
    // callee is not part of the key: after one message for a class in a project, a second missing
    // call of that class there is not logged until ResetNotAvailableLog empties the set.
    const std::lock_guard lock(s_notAvailableLock);
    if (!s_notAvailableLogged.emplace(strClass, strProjekt).second) return FALSE;
  }
  CString strText;
  strText.Format(u"%S: %s not available", strClass.c_str(), pszCallee);
  c_toolsLogNetError(strText);
  return FALSE;
}
