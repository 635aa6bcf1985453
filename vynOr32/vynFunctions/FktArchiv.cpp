/*
 * Runs the archive functions of a project: starting or stopping a named archive, listing the
 * active ones, and exporting a period of an archive to a file. Execute picks the action by the
 * stored type or, for the export, turns the filter into a time range and a path and lets the
 * filter write the data. Both classes put their own part after that of CFktBase in the record, the
 * copy and the property table, so the base call has to stay first in those methods.
 */
#include "vynor/vynFunctions/FktArchiv.h"

#include "../Archiv/ArchivLog.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Vynor.h"
#include "vynor/Archiv/ActiveArchives.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/Screens/ZeitFilterCalc.h"

IMPLEMENT_SERIAL(CFktArchive, CFktBase, 0)
IMPLEMENT_SERIAL(CFktArchivExport, CFktBase, 0)

CPropStatic CFktArchive::m_cStatic(u"CFktArchive");
CPropStatic CFktArchivExport::m_cStatic(u"CFktArchivExport");

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD kYearSeconds = 365 * 24 * 3600;

const CFktFactoryRows kExportRows({FKT_TYPE_EXPORT_ARCHIVE},
                                  [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktArchivExport(pProjekt); });

// On loading, the version read here is dropped again; reading it still matters, because it moves
// the archive on to the fields that follow.
void SerializeTag(CArchive& ar, const CFktBase& function) {
  QV_CVersion version(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

BOOL IsApplicationEnding() {
  const CVynor* pApp = CVynor::Get();
  const VYN_STARTUPINFO* pInfo = pApp != nullptr ? pApp->GetStartupInfo() : nullptr;
  return pInfo != nullptr && pInfo->dwTerminating != 0;
}

// The trigger time of the queue entry running now, else the current time.
DWORD StopTime(CProjektRT& projekt) {
  DWORD dwSeconds = 0;
  const CFktQueue* pQueue = projekt.GetFktQueue();
  // A trigger time of 0 counts as no trigger, so the clock is used then as well.
  if (pQueue != nullptr && pQueue->GetTriggerTime(&dwSeconds, nullptr) && dwSeconds != 0) return dwSeconds;
  return static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
}

}  // namespace

// ---- CFktArchive ----

void CFktArchive::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  if (ar.IsStoring())
    ar << m_byType << m_strArvName;
  else
    ar >> m_byType >> m_strArvName;
}

// A source of another function class still passes on the base fields; the type and the archive
// name change only when the cast succeeds.
void CFktArchive::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktArchive*>(pSource)) {
    m_byType = pOther->m_byType;
    m_strArvName = pOther->m_strArvName;
  }
}

BOOL CFktArchive::Execute(HWND hWnd, FKT_QUEUE_ENTRY*) {
  switch (m_byType) {
    case FKT_TYPE_START_ARCHIVE: return Start();
    case FKT_TYPE_STOP_ARCHIVE: return Stop();
    case FKT_TYPE_LIST_ARCHIVES:
      active_archives::ShowActiveArchives(hWnd);
      return TRUE;
    default: return FALSE;
  }
}

BOOL CFktArchive::Start() {
  if (m_strArvName.IsEmpty()) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // A client reports success without starting anything. This comes before the search, so a name
  // unknown on a client is neither logged nor refused.
  if (pProjekt != nullptr && pProjekt->IsClient()) return TRUE;
  CArchivVerw* pVerw = pProjekt != nullptr ? pProjekt->GetArchivVerw() : nullptr;
  QV_CArchiv* pArchiv = pVerw != nullptr ? pVerw->FindArchiv(m_strArvName) : nullptr;
  if (pArchiv == nullptr) {
    CString strText;
    strText.LoadString(IDS_ARCHIV_NOT_CONFIGURED);
    archiv_log::RecordFunction(pProjekt, strText, GetName(), m_strArvName, "ArchiveFunctions", __LINE__);
    return FALSE;
  }
  return pVerw->StartArchive(pArchiv, TRUE);
}

BOOL CFktArchive::Stop() {
  if (m_strArvName.IsEmpty()) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CArchivVerw* pVerw = pProjekt != nullptr ? pProjekt->GetArchivVerw() : nullptr;
  // A manager found here proves that pProjekt is not null, which the client check below relies on.
  // With no archives at all, even a client gets FALSE.
  if (pVerw == nullptr || pVerw->IsEmpty()) return FALSE;
  if (pProjekt->IsClient()) return TRUE;
  QV_CArchiv* pArchiv = nullptr;
  if (!pVerw->LookupUnderLock(m_strArvName, pArchiv) || pArchiv == nullptr || !pArchiv->IsRunning()) return FALSE;
  const DWORD dwStop = StopTime(*pProjekt);
  // A cyclic archive records the cycle that is running; a stop at its last cycle is due now.
  if (!IsApplicationEnding() && pArchiv->IsCyclic() && pArchiv->m_dwCycle != 0 &&
      dwStop != pArchiv->m_dwLastCycleTime) {
    // With a stop time of 1000 and a cycle of 60, the stop is put off to 1060, so that the running
    // cycle can end. If the last cycle time is 1000 too, or the application is ending, the archive
    // stops at once with 1000.
    pVerw->DeferStop(pArchiv, dwStop + pArchiv->m_dwCycle);
    return TRUE;
  }
  pVerw->StopArchive(pArchiv, dwStop);
  return TRUE;
}

BOOL CFktArchive::GetParamText(CString& strText) {
  // The list function has no parameters: strText stays as the caller passed it, and the result is
  // still TRUE.
  if (m_byType == FKT_TYPE_LIST_ARCHIVES) return TRUE;
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) cache = m_strArvName.IsEmpty() ? CString(u"???") : m_strArvName;
  strText = cache;
  return TRUE;
}

void CFktArchive::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets 0 so that it leaves the table open; only the outermost call, with a flag other
  // than 0, completes it after the last entry.
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktArchive F;
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&F::GetArvNameProp, &F::SetArvNameProp, u"ArvName", 23481, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktArchivExport ----

void CFktArchivExport::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  m_filter.Serialize(ar);
}

void CFktArchivExport::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktArchivExport*>(pSource)) m_filter = pOther->m_filter;
}

BOOL CFktArchivExport::Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return FALSE;
  // The operator is asked before the period is worked out, since the answers may change the
  // filter; a refusal ends the export with no file path built.
  if (m_filter.IsFilterRT() && !RuntimeInput(hWnd, reinterpret_cast<LPARAM>(pEntry))) return FALSE;
  DWORD dwFrom = 0;
  DWORD dwTo = 0;
  if (!z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &m_filter.m_TimeFilter, 0, m_filter.IsFilterRT(), 0, nullptr))
    return FALSE;
  const auto dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  // Two zero bounds mean no limit: the range then runs from 1 January 2000 to 365 days (31,536,000
  // seconds) past now. A single zero bound is left as it is.
  if (dwFrom == 0 && dwTo == 0) {
    dwFrom = static_cast<DWORD>(CTime(2000, 1, 1, 0, 0, 0).GetTime());
    dwTo = dwNow + kYearSeconds;
  }
  CString strPath;
  if (!m_filter.BuildExportPath(pProjekt, dwNow, strPath)) return FALSE;
  return m_filter.ExportPeriod(pProjekt, strPath, dwFrom, dwTo);
}

BOOL CFktArchivExport::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    // An automatic name, archive A1, a valid time filter and no other format give: [auto] "A1" [T]
    // CSV. With input at run time, -BOX- follows the [T]. The computed bounds are not used, only
    // whether the calculation succeeds.
    cache = m_filter.IsAutoName() ? CString(u"[auto]") : m_filter.m_strName;
    cache += u" \"" + m_filter.m_strArvName + u"\" ";
    DWORD dwFrom = 0;
    DWORD dwTo = 0;
    if (z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &m_filter.m_TimeFilter, 0, m_filter.IsFilterRT(), 0, nullptr))
      cache += u"[T]";
    if (m_filter.IsFilterRT()) cache += u"-BOX-";
    cache += m_filter.IsDBASE() ? u" dBase" : m_filter.IsXML() ? u" XML" : m_filter.IsSQL() ? u" SQL" : u" CSV";
  }
  strText = cache;
  return TRUE;
}

void CFktArchivExport::GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  // A negative index asks for the number of nodes, here 1; any other index hands out the filter
  // itself, which stays a member of this function.
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_filter;
}

void CFktArchivExport::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktArchivExport F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetFilterNode, nullptr, u"Filter", 23844, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
