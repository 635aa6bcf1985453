/*
 * Implements four functions of a project: printing a filtered list, exporting one to a file,
 * switching online printing and choosing the online printer. Print and export each own a filter,
 * which their dialogs, property nodes and archives all work on. Printing hands a job to the list
 * module and returns, while the export waits, polling, until the answers of the requested projects
 * are in or the time is up. The online functions act on the project's printer object; the switch
 * falls back to a profile entry if there is none. Parameter texts are cached, so the input methods
 * here invalidate them after a change.
 */
#include "vynor/vynFunctions/FktAmlCel.h"

#include "platform/variant.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Listen/AmlCelDruck.h"
#include "vynor/Listen/AmlCelExport.h"
#include "vynor/Listen/ListPrinter.h"
#include "vynor/Listen/OnlinePrinter.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/vynFunctions/FktListFilter.h"
#include "vynor/vynFunctions/OnlineDruckDlg.h"

IMPLEMENT_SERIAL(CFktAmlCelDruck, CFktBase, 0)
IMPLEMENT_SERIAL(CFktAmlCelExport, CFktBase, 0)
IMPLEMENT_SERIAL(CFktOnlineDruck, CFktBase, 0)
IMPLEMENT_SERIAL(CFktOnlineDruckUmschalten, CFktBase, 0)

CPropStatic CFktAmlCelDruck::m_cStatic(u"CFktAmlCelDruck");
CPropStatic CFktAmlCelExport::m_cStatic(u"CFktAmlCelExport");
CPropStatic CFktOnlineDruck::m_cStatic(u"CFktOnlineDruck");
CPropStatic CFktOnlineDruckUmschalten::m_cStatic(u"CFktOnlineDruckUmschalten");

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD SYSTEM_VALUE_ONLINE_PRINT = 51;
constexpr UINT IDS_ON = 2027;
constexpr UINT IDS_OFF = 2028;
constexpr UINT IDS_TOGGLE_PRINT = 2038;
constexpr UINT IDS_NO_PRINTER = 5482;
constexpr DWORD kPollMilliseconds = 500;

const CFktFactoryRows kPrintRows({FKT_TYPE_PRINT_AML_CEL},
                                 [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktAmlCelDruck(pProjekt, TRUE); });
// One class serves both export types. The type number is kept in the object, and the constructor
// derives the kind of filter from it.
const CFktFactoryRows kExportRows({FKT_TYPE_EXPORT_AML, FKT_TYPE_EXPORT_CEL},
                                  [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                                    return new CFktAmlCelExport(pProjekt, static_cast<BYTE>(nType));
                                  });
const CFktFactoryRows kOnlineRows({FKT_TYPE_SWITCH_ONLINE_PRINT},
                                  [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktOnlineDruck(pProjekt, 1); });
const CFktFactoryRows kPrinterRows({FKT_TYPE_SWITCH_ONLINE_PRINTER}, [](CProjekt* pProjekt, SHORT) -> CFktBase* {
  return new CFktOnlineDruckUmschalten(pProjekt);
});

void SerializeTag(CArchive& ar, const CFktBase& function) {
  // The callers do not look at the tag after loading, but it must still be read, or the fields
  // behind it would be read from the wrong position.
  QV_CVersion version(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

// The export job of one run: it writes the file once the last awaited list has come and
// remembers whether the file was written.
class CFktExportAuftrag : public CAmlCelExportAuftrag {
 public:
  using CAmlCelExportAuftrag::CAmlCelExportAuftrag;

  // Takes one answer. The entries are moved, so the sender's list is empty afterwards; a null list
  // brings no entries but still counts as an answer. With two projects the counter goes from 2 to
  // 1 to 0, and the second answer triggers the writing.
  BOOL OnListe(QV_CEintraege* pListe) override {
    if (pListe != nullptr)
      while (!pListe->IsEmpty()) GetEntries().AddTail(pListe->RemoveHead());
    SetPendingAnswers(GetPendingAnswers() - 1);
    if (GetPendingAnswers() <= 0) Finish();
    return TRUE;
  }
  // Writes what has come; a module without list answers nothing.
  void Finish() {
    // Done means that the export was tried, not that it worked; the result of Export is kept apart
    // in m_bWritten.
    m_bDone = true;
    m_bWritten = Export();
  }
  bool IsDone() const { return m_bDone; }
  bool IsWritten() const { return m_bWritten; }

 private:
  bool m_bDone = false;
  bool m_bWritten = false;
};

// Whether one of the projects still waits for an answer to the job.
bool IsPending(const std::vector<CProjektRT*>& projects, const CProjektListener& job) {
  // The job is recognised by its address in the listener registry of each project asked.
  for (CProjektRT* pProjekt : projects)
    if (pProjekt->GetListenerRegistry().Contains(&job)) return true;
  return false;
}

}  // namespace

// ---- CFktAmlCelDruck ----

CFktAmlCelDruck::CFktAmlCelDruck(CProjekt* pProjekt, BOOL bAML)
    : CFktBase(pProjekt), m_pFilter(fkt_list::NewFilter(pProjekt, bAML != 0)) {
  m_pFilter->SetAutoName(false);
}

CFktAmlCelDruck::~CFktAmlCelDruck() = default;

void CFktAmlCelDruck::Serialize(CArchive& ar) {
  // The order base data, tag, filter is the stored format, and the other classes here begin the
  // same way.
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  fkt_list::SerializeFilter(ar, m_pFilter, GetProjekt());
}

// The filter holds a project of its own, which has to follow when the function moves to another
// one.
void CFktAmlCelDruck::OnSetProjekt(CProjekt* pProjekt) { m_pFilter->SetProjekt(pProjekt); }

void CFktAmlCelDruck::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  // Copies the filter's content, not the pointer, so both functions keep separate filters. A
  // source of another class passes on only the base part.
  if (const auto* pOther = dynamic_cast<const CFktAmlCelDruck*>(pSource)) m_pFilter->Assign(pOther->m_pFilter.get());
}

BOOL CFktAmlCelDruck::Execute(HWND hWnd, FKT_QUEUE_ENTRY*) {
  // A filter marked for runtime input is edited first; if the user cancels, no list is requested.
  if (m_pFilter->IsFilterRT() && !RuntimeInput(hWnd, 0)) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CDlgAllg* pModule = pProjekt != nullptr ? fkt_list::ModuleOf(*pProjekt, m_pFilter->IsAML()) : nullptr;
  // Covers two cases: the project is not a runtime project, or it has no module for this kind of
  // list.
  if (pModule == nullptr) return FALSE;
  // The module deletes the job once it has printed the list, here or from the server's answer.
  return pModule->ListeAnfordern(new CAmlCelDruckAuftrag(pProjekt, m_pFilter->GetFont(), m_pFilter->IsAML()),
                                 m_pFilter.get());
}

BOOL CFktAmlCelDruck::RuntimeInput(HWND, LPARAM) {
  // The font is saved and put back, so a confirmed dialog can change the rest of the filter but
  // not the font.
  const WORD wFont = m_pFilter->GetFont();
  if (!fkt_list::EditFilter(*m_pFilter, fkt_list::FilterSheet::kPrint)) return FALSE;
  m_pFilter->SetFont(wFont);
  InvalidateParamText();
  return TRUE;
}

BOOL CFktAmlCelDruck::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // Built only while the cache is empty. Code that changes the kind of list must invalidate the
  // cache, or the old text stays.
  if (cache.IsEmpty()) cache = m_pFilter->IsAML() ? u"[AML]" : u"[CEL]";
  strText = cache;
  return TRUE;
}

void CFktAmlCelDruck::GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  // A negative index asks for the count, which is 1; any other index yields the same filter.
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : m_pFilter.get();
}

tagPropError CFktAmlCelDruck::SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  // Hands out the existing filter to be filled in place; no new object is made and the index is
  // ignored.
  pSub = m_pFilter.get();
  return PROP_OK;
}

void CFktAmlCelDruck::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAmlCelDruck F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetFilterNode, &F::SetFilterNode, u"Filter", 23840, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktAmlCelExport ----

CFktAmlCelExport::CFktAmlCelExport(CProjekt* pProjekt, BYTE byType)
    : CFktBase(pProjekt), m_byType(byType), m_pFilter(fkt_list::NewFilter(pProjekt, byType == FKT_TYPE_EXPORT_AML)) {}

CFktAmlCelExport::~CFktAmlCelExport() = default;

void CFktAmlCelExport::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  fkt_list::SerializeFilter(ar, m_pFilter, GetProjekt());
  // The type byte stands behind the filter, in both directions.
  if (ar.IsStoring())
    ar << m_byType;
  else
    ar >> m_byType;
}

void CFktAmlCelExport::OnSetProjekt(CProjekt* pProjekt) { m_pFilter->SetProjekt(pProjekt); }

void CFktAmlCelExport::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktAmlCelExport*>(pSource)) {
    // Type and filter are taken over together, since the type says which kind of list the filter
    // is for.
    m_byType = pOther->m_byType;
    m_pFilter->Assign(pOther->m_pFilter.get());
  }
}

BOOL CFktAmlCelExport::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return FALSE;
  const QV_CAmlCelFilter& filter = *m_pFilter;
  CString strPath;
  // The path is built from the filter and the current time before anything is requested; if that
  // fails, no project is asked.
  if (!BuildExportPath(pProjekt, filter, CTime::GetCurrentTime(), strPath)) return FALSE;
  // dBase, XML and SQL are not written on this runtime.
  if (filter.IsDBASE() || filter.IsXML() || filter.IsSQL()) return FALSE;

  // The job is a local object that ends with this call, unlike the print job, which is made with
  // new and left to the module. That is why the method waits for the answers below.
  CFktExportAuftrag job(pProjekt, strPath, filter.IsAML(), CAmlCelExportAuftrag::kText, filter.IsUnicode());
  const std::vector<CProjektRT*> projects = fkt_list::RequestProjects(*pProjekt, filter);
  // Must be set before the first request, because an answer may arrive inside ListeAnfordern and
  // is counted down from this number. With three projects it starts at 3, and the third answer
  // writes the file.
  job.SetPendingAnswers(static_cast<LONG>(projects.size()));
  for (CProjektRT* pTarget : projects) {
    CDlgAllg* pModule = fkt_list::ModuleOf(*pTarget, filter.IsAML());
    // One missing module or one refused request ends the whole export with FALSE.
    if (pModule == nullptr || !pModule->ListeAnfordern(&job, &filter)) return FALSE;
  }
  // CTime counts whole seconds, so the millisecond timeout is divided and its fraction dropped:
  // 2500 ms gives a deadline 2 seconds ahead.
  const LONGLONG nDeadline = CTime::GetCurrentTime().GetTime() + c_toolsNetModulTimeout() / 1000;
  // Ends when the file has been tried or when no project has the job registered any more. With no
  // projects at all the loop is skipped and Finish runs with no entries.
  while (!job.IsDone() && IsPending(projects, job)) {
    if (CTime::GetCurrentTime().GetTime() >= nDeadline) {
      qv_ErrorLog(u"AmlCelFunctions", 2969, u"Netzwerktimeout beim Aml-Export");
      return FALSE;
    }
    if (!c_qvtoolsMultitasking(0, 0)) return FALSE;
    // The pause means that an answer or the deadline may be noticed about half a second late.
    Sleep(kPollMilliseconds);
  }
  // Modules without list answer nothing: what has come is written.
  if (!job.IsDone()) job.Finish();
  return job.IsWritten() ? TRUE : FALSE;
}

BOOL CFktAmlCelExport::RuntimeInput(HWND, LPARAM) {
  if (!fkt_list::EditFilter(*m_pFilter, fkt_list::FilterSheet::kExport)) return FALSE;
  InvalidateParamText();
  return TRUE;
}

BOOL CFktAmlCelExport::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // The order of the tests decides if several formats were set: dBase goes before XML, XML before
  // SQL, and CSV is what remains.
  if (cache.IsEmpty())
    cache = m_pFilter->IsDBASE() ? u" dbase" : m_pFilter->IsXML() ? u" XML" : m_pFilter->IsSQL() ? u" SQL" : u" CSV";
  strText = cache;
  return TRUE;
}

void CFktAmlCelExport::GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : m_pFilter.get();
}

tagPropError CFktAmlCelExport::SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = m_pFilter.get();
  return PROP_OK;
}

void CFktAmlCelExport::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktAmlCelExport F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetFilterNode, &F::SetFilterNode, u"Filter", 23841, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktOnlineDruck ----

void CFktOnlineDruck::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  if (ar.IsStoring())
    ar << m_byAction;
  else
    ar >> m_byAction;
}

void CFktOnlineDruck::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktOnlineDruck*>(pSource)) m_byAction = pOther->m_byAction;
}

BOOL CFktOnlineDruck::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return FALSE;
  COnlinePrinter* pPrinter = pProjekt->GetOnlinePrinter();
  // The printer object knows the current state. Without one the profile entry counts, and a
  // missing entry means on, because the default is 1.
  const BOOL bOn = pPrinter != nullptr ? pPrinter->IsOnline()
                                       : pProjekt->GetProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", 1, FALSE) != 0;
  // If the wanted state is already there, the call succeeds without printing a line or setting the
  // system value again.
  if ((m_byAction == ON && bOn) || (m_byAction == OFF && !bOn)) return TRUE;
  // Any action other than ON and OFF toggles: if printing is on, bNew becomes FALSE.
  const BOOL bNew = m_byAction == ON ? TRUE : m_byAction == OFF ? FALSE : !bOn;
  if (pPrinter != nullptr) {
    // The line is printed while the printer still has its old state; SetOnline follows.
    pPrinter->PrintSwitchLine(bNew != FALSE);
    pPrinter->SetOnline(bNew != FALSE);
  } else {
    // The next Execute without a printer object reads this entry back, so toggling works across
    // calls.
    pProjekt->WriteProfileInt(u"DEFAULT", u"ONLINE_DRUCKEN", bNew ? 1 : 0, FALSE);
  }
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so the BOOL has to be translated and not simply assigned.
  value.boolVal = bNew ? VARIANT_TRUE : VARIANT_FALSE;
  pProjekt->SystemWertSetzen(SYSTEM_VALUE_ONLINE_PRINT, value);
  return TRUE;
}

BOOL CFktOnlineDruck::RuntimeInput(HWND hWnd, LPARAM) {
  COnlineDruckDlg dlg(GetProjekt(), m_byAction, CWnd::FromHandle(hWnd));
  if (dlg.DoModal() != IDOK) return FALSE;
  // Taken over only after OK; a cancelled dialog leaves both action and text unchanged.
  m_byAction = dlg.GetAction();
  InvalidateParamText();
  return TRUE;
}

BOOL CFktOnlineDruck::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // Uses the same three-way choice as Execute, so an unknown action is shown as the toggle it
  // performs.
  if (cache.IsEmpty()) cache.LoadString(m_byAction == ON ? IDS_ON : m_byAction == OFF ? IDS_OFF : IDS_TOGGLE_PRINT);
  strText = cache;
  return TRUE;
}

void CFktOnlineDruck::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktOnlineDruck F;
  pInfo->AddEntry(new CPropEntryVT_UI1(&F::GetActionProp, &F::SetActionProp, u"Action", 23478, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktOnlineDruckUmschalten ----

void CFktOnlineDruckUmschalten::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  // The flag is stored as a four-byte LONG; a narrower type would shift whatever follows it in
  // existing archives.
  if (ar.IsStoring())
    ar << m_strPrinter << static_cast<LONG>(m_bIsDialogRT);
  else
    ar >> m_strPrinter >> m_bIsDialogRT;
}

void CFktOnlineDruckUmschalten::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktOnlineDruckUmschalten*>(pSource)) {
    m_strPrinter = pOther->m_strPrinter;
    m_bIsDialogRT = pOther->m_bIsDialogRT;
  }
}

BOOL CFktOnlineDruckUmschalten::Execute(HWND hWnd, FKT_QUEUE_ENTRY*) {
  // The dialog runs before the name is read below, so a confirmed input takes effect in the same
  // call.
  if (m_bIsDialogRT && !RuntimeInput(hWnd, 0)) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || pProjekt->GetOnlinePrinter() == nullptr) return FALSE;
  pProjekt->GetOnlinePrinter()->SetPrinterName(m_strPrinter);
  return TRUE;
}

BOOL CFktOnlineDruckUmschalten::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    // Only the displayed text is replaced when the name is empty; Execute still passes the empty
    // name on.
    if (m_strPrinter.IsEmpty())
      cache.LoadString(IDS_NO_PRINTER);
    else
      cache = m_strPrinter;
  }
  strText = cache;
  return TRUE;
}

void CFktOnlineDruckUmschalten::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktOnlineDruckUmschalten F;
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetDialogProp, &F::SetDialogProp, u"IsDialogRT", 23842, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetPrinterProp, &F::SetPrinterProp, u"Printer", 23843, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
