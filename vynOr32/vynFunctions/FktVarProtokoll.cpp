/*
 * Implements three functions for printing and history recording: printing a report by a stored
 * format, switching the variable history on or off, and starting a new protocol page count. The
 * factory rows create them by type code, and one class covers all three trend types by remembering
 * which one it was made for. Execute fetches the print or history object from the project each
 * time and returns FALSE when it is not there. The report and the trend function carry settings
 * through Serialize and Assign, while the protocol function has no data of its own.
 */
#include "vynor/vynFunctions/FktVarProtokoll.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Version.h"
#include "vynor/Listen/FormPrinter.h"
#include "vynor/Listen/MomentanDruck.h"
#include "vynor/Listen/OnlinePrinter.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/VarVerw.h"

IMPLEMENT_SERIAL(CFktVarMomentanDruck, CFktBase, 0)
IMPLEMENT_SERIAL(CFktVarHDDVerwaltung, CFktBase, 0)
IMPLEMENT_SERIAL(CFktVarNeuesProtokoll, CFktBase, 0)

CPropStatic CFktVarMomentanDruck::m_cStatic(u"CFktVarMomentanDruck");
CPropStatic CFktVarHDDVerwaltung::m_cStatic(u"CFktVarHDDVerwaltung");
CPropStatic CFktVarNeuesProtokoll::m_cStatic(u"CFktVarNeuesProtokoll");

namespace {

constexpr WORD kSubVersion = 1;
// Default passed along when the job limit is read from the profile for the error text.
constexpr int kDefaultMaxPrintJobs = 90;

const CFktFactoryRows kPrintRows({FKT_TYPE_PRINT_ACTUAL},
                                 [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktVarMomentanDruck(pProjekt); });
const CFktFactoryRows kTrendRows({FKT_TYPE_TREND_ON_OFF, FKT_TYPE_TREND_ON, FKT_TYPE_TREND_OFF},
                                 [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                                   // The type code is kept in a byte, so a trend type has to stay
                                   // within 0 to 255.
                                   return new CFktVarHDDVerwaltung(pProjekt, static_cast<BYTE>(nType));
                                 });
const CFktFactoryRows kProtocolRows({FKT_TYPE_NEW_PROTOCOL}, [](CProjekt* pProjekt, SHORT) -> CFktBase* {
  return new CFktVarNeuesProtokoll(pProjekt);
});

// The tag stands between the base data and the members for storing and loading alike. Without a
// project its version is 0.
void SerializeTag(CArchive& ar, const CFktBase& function) {
  QV_CVersion version(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

}  // namespace

// ---- CFktVarMomentanDruck ----

void CFktVarMomentanDruck::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  m_FormatInfo.Serialize(ar);
}

// A source of another class passes on only its base data, and the format here is kept.
void CFktVarMomentanDruck::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktVarMomentanDruck*>(pSource)) m_FormatInfo.Assign(&pOther->m_FormatInfo);
}

// The limit is checked before the report object is created, so a refused job starts no printing.
// The refusal is logged with the configured limit and returned as FALSE; otherwise the result is
// that of the print itself.
BOOL CFktVarMomentanDruck::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return FALSE;
  if (IsPrintJobLimitReached(pProjekt)) {
    CString strText;
    strText.Format(u"die Anzahl der möglichen Druckjobs ist überschritten: %d",
                   pProjekt->GetProfileInt(u"DRUCKER", u"MAXPJ", kDefaultMaxPrintJobs, FALSE));
    qv_ErrorLog(u"VariablenFunctions", 879, strText);
    return FALSE;
  }
  // The report receives a pointer to the member, not a separate format, so the format must not be
  // replaced while it prints.
  CMomentanDruck report(pProjekt, &m_FormatInfo);
  return report.Print();
}

BOOL CFktVarMomentanDruck::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // The text is the name of the format file, or question marks when none is set.
  if (cache.IsEmpty()) cache = m_FormatInfo.m_strFormatFile.IsEmpty() ? CString(u"???") : m_FormatInfo.m_strFormatFile;
  strText = cache;
  return TRUE;
}

// The index selects between count and node: negative gives 1 and no node, any other gives 0 and
// the member, which stays owned by this function.
void CFktVarMomentanDruck::GetFormatInfoNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_FormatInfo;
}

tagPropError CFktVarMomentanDruck::SetFormatInfoNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_FormatInfo;
  return PROP_OK;
}

void CFktVarMomentanDruck::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktVarMomentanDruck F;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&F::GetFormatInfoNode, &F::SetFormatInfoNode, u"FormatInfo", 23858, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktVarHDDVerwaltung ----

void CFktVarHDDVerwaltung::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  if (ar.IsStoring())
    ar << m_nTyp;
  else
    ar >> m_nTyp;
}

void CFktVarHDDVerwaltung::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktVarHDDVerwaltung*>(pSource)) m_nTyp = pOther->m_nTyp;
}

// Any missing link on the way from the runtime project to the history leaves a null pointer and
// ends in FALSE.
BOOL CFktVarHDDVerwaltung::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  CHDWerteMap* pHistory = pVerw != nullptr ? pVerw->GetHistory() : nullptr;
  if (pHistory == nullptr) return FALSE;
  switch (m_nTyp) {
    // The toggle depends on the current state, so running it twice restores the first one.
    case FKT_TYPE_TREND_ON_OFF: pHistory->SetActive(!pHistory->IsActive()); break;
    case FKT_TYPE_TREND_ON:
      // On and off touch the history only when the state really changes. Running "on" three times
      // calls SetActive at most once, and each run still returns TRUE.
      if (!pHistory->IsActive()) pHistory->SetActive(TRUE);
      break;
    case FKT_TYPE_TREND_OFF:
      if (pHistory->IsActive()) pHistory->SetActive(FALSE);
      break;
    // An unknown type leaves the recording as it is.
    default: break;
  }
  return TRUE;
}

// ---- CFktVarNeuesProtokoll ----

void CFktVarNeuesProtokoll::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
}

BOOL CFktVarNeuesProtokoll::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  COnlinePrinter* pPrinter = pProjekt != nullptr ? pProjekt->GetOnlinePrinter() : nullptr;
  if (pPrinter == nullptr) return FALSE;
  // The open page is finished before the counter is reset, so it is closed while its old number
  // still applies. The reverse order would already have put the number at 0.
  pPrinter->FinishPage(true);
  pPrinter->SetPageNumber(0);
  return TRUE;
}
