#include "vynor/Fahrplan/FPUserEventFilter.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Uuid.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CFPUserEventFilter, CObject, 0)

CPropStatic CFPUserEventFilter::m_cStatic(u"CFPUserEventFilter");

namespace {
constexpr WORD kFilterVersion = 1;
}

CFPUserEventFilter::CFPUserEventFilter(const CFPUserEventFilter* pOther) : CObject(), CPropBase() {
  if (pOther != nullptr) m_guid = pOther->m_guid;
}

void CFPUserEventFilter::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kFilterVersion;
    ar.Write(&m_guid, sizeof m_guid);
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  WORD wVersion = 0;
  ar >> wVersion;
  if (wVersion >= 1) {
    if (ar.Read(&m_guid, sizeof m_guid) != sizeof m_guid) AfxThrowArchiveException(CArchiveException::endOfFile);
    return;
  }
  WORD wId = 0;
  ar >> wId;
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  if (const CFPUserEvent* pEvent = pStorage != nullptr ? pStorage->GetUserEventById(wId) : nullptr) m_guid = pEvent->GetGuid();
}

void CFPUserEventFilter::Assign(const CFPUserEventFilter& other) {
  m_pProjekt = other.m_pProjekt;
  m_guid = other.m_guid;
}

WORD CFPUserEventFilter::GetEventId() const {
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  const CFPUserEvent* pEvent = pStorage != nullptr ? pStorage->FindUserEventByGuid(m_guid) : nullptr;
  return pEvent != nullptr ? pEvent->GetEventId() : 0;
}

void CFPUserEventFilter::GetEventIdProp(CString& value, CPropParam*, int&) {
  value.Empty();
  RPC_WSTR pText = nullptr;
  if (UuidToString(&m_guid, &pText) == RPC_S_OK) {
    value = reinterpret_cast<LPCWSTR>(pText);
    RpcStringFree(&pText);
  }
}

tagPropError CFPUserEventFilter::SetEventIdProp(const CString& value, int) {
  CString text(value);
  UuidFromString(reinterpret_cast<RPC_WSTR>(text.GetBuffer()), &m_guid);
  text.ReleaseBuffer();
  return PROP_OK;
}

void CFPUserEventFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  pInfo->AddEntry(new CPropEntryVT_BSTR(&CFPUserEventFilter::GetEventIdProp, &CFPUserEventFilter::SetEventIdProp,
                                        u"EventID", 23676, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
