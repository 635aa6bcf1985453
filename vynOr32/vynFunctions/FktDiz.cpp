/*
 * Implements a project function that runs one user event from the project's event storage.
 * m_Filter holds the reference to the event and is saved, copied and shown as a child node.
 * Execute looks the event up, reports it in the log and as a system message, and has the storage
 * run it. RuntimeInput lets the user pick another event, and GetParamText shows the name of the
 * present one.
 */
#include "vynor/vynFunctions/FktDiz.h"

#include "../Fahrplan/FpmLog.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FpmPageTexts.h"
#include "vynor/Fahrplan/FpmPages.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"

IMPLEMENT_SERIAL(CFktDizEreigniss, CFktBase, 0)

CPropStatic CFktDizEreigniss::m_cStatic(u"CFktDizEreigniss");

namespace {

constexpr WORD kSubVersion = 1;

const CFktFactoryRows kRows({FKT_TYPE_EXEC_DIZ_EVENT},
                            [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktDizEreigniss(pProjekt); });

}  // namespace

// The filter receives the project here, before loading, copying or a lookup makes use of it.
CFktDizEreigniss::CFktDizEreigniss(CProjekt* pProjekt) : CFktBase(pProjekt) { m_Filter.SetProjekt(pProjekt); }

void CFktDizEreigniss::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_Filter.Serialize(ar);
}

void CFktDizEreigniss::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktDizEreigniss*>(pSource)) m_Filter.Assign(pOther->m_Filter);
}

BOOL CFktDizEreigniss::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CFpmBaseStorage* pStorage = FpmStorageOf(GetProjekt());
  // A project without event storage has nothing to run, and that counts as success.
  if (pStorage == nullptr) return TRUE;
  // Stays 0 if the event is not found. The log entry and the system message are then left out, but
  // the storage is still called with 0.
  WORD wNumber = 0;
  if (const CFPUserEvent* pEvent = pStorage->GetUserEventById(m_Filter.GetEventId(), TRUE)) {
    wNumber = pEvent->GetEventId();
    CString strText;
    // The cast is needed because Format takes variable arguments, which expect a plain text
    // pointer and not a string object.
    strText.Format(fpm_log::Text(IDS_FPM_USER_EVENT_EXECUTED), static_cast<LPCWSTR>(pEvent->GetName()));
    fpm_log::Write(GetProjekt(), 32, strText);
    // The cast gives null if the storage does not belong to a runtime project.
    CCelSystem(dynamic_cast<CProjektRT*>(pStorage->GetProjekt()), strText, nullptr, nullptr).Post(FALSE, FALSE);
  }
  pStorage->ExecuteUserEventNow(wNumber);
  return TRUE;
}

BOOL CFktDizEreigniss::RuntimeInput(HWND hParent, LPARAM) {
  CvynOrSheet sheet(GetProjekt(), IDS_FPM_RAISE_EVENT, hParent != nullptr ? CWnd::FromHandle(hParent) : nullptr);
  // The page starts with the event chosen so far. The filter is changed only after IDOK, so
  // cancelling keeps the old choice.
  CFpmUserEventPage page(GetProjekt(), m_Filter.GetGuid());
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  m_Filter.SetGuid(page.GetEventId());
  // The cached text holds the name of the previous event.
  InvalidateParamText();
  return TRUE;
}

BOOL CFktDizEreigniss::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    CFpmBaseStorage* pStorage = FpmStorageOf(GetProjekt());
    // Leaves before anything is cached, so strText stays untouched and a later call can still
    // succeed.
    if (pStorage == nullptr) return FALSE;
    const CFPUserEvent* pEvent = pStorage->GetUserEventById(m_Filter.GetEventId(), TRUE);
    // An event that cannot be found shows as "[ Del ]", and this text is cached like a name.
    cache = pEvent != nullptr ? u"[" + pEvent->GetName() + u"]" : CString(u"[ Del ]");
  }
  strText = cache;
  return TRUE;
}

void CFktDizEreigniss::GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  // A negative index only asks for the count. Each other index gets the filter, which remains
  // owned by this function.
  pSub = nIndex < 0 ? nullptr : &m_Filter;
}

tagPropError CFktDizEreigniss::SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  // Hands out the existing filter to be filled in place, whatever the index.
  pSub = &m_Filter;
  return PROP_OK;
}

void CFktDizEreigniss::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktDizEreigniss F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetFilterNode, &F::SetFilterNode, u"Filter", 23871, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
