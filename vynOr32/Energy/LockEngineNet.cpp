#include "vynor/Energy/LockEngineNet.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Netz/NetLog.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(QV_CLockEngineRequest, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CLockEngineSend, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CLockEngineWrite, QV_CNetSys, 0)

namespace {

constexpr WORD kRequestSubVersion = 2;
constexpr WORD kSendSubVersion = 2;
constexpr WORD kWriteSubVersion = 1;
// The first tag that carries the request counter.
constexpr WORD kCounterVersion = 6220;
constexpr WORD kCounterSubVersion = 2;
constexpr BYTE kPriority = 1;

WORD VersionOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

// A received message belongs to the project of the archive's context.
void TakeContextProjekt(CArchive& ar, QV_CNetSys& message) {
  if (!ar.IsLoading()) return;
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  if (pContext != nullptr && pContext->GetProjekt() != nullptr) message.SetProjekt(pContext->GetProjekt());
}

BOOL HasCounter(const QV_CVersion& tag) { return tag.IstVersion(kCounterVersion, kCounterSubVersion); }

}  // namespace

// ---- the request ----

void QV_CLockEngineRequest::Serialize(CArchive& ar) {
  TakeContextProjekt(ar, *this);
  QV_CVersion version(kRequestSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strComputer;
    if (HasCounter(version)) ar << m_dwCounter;
    return;
  }
  ar >> m_strComputer;
  m_dwCounter = 0;
  if (HasCounter(version)) ar >> m_dwCounter;
}

BOOL QV_CLockEngineRequest::Execute(CProjektRT* pProjekt) {
  if (pProjekt == nullptr) return FALSE;
  // The server answers from its file; a file that does not read leaves the map it holds.
  CLockEngine temporary(pProjekt);
  CLockEngine* pEngine = pProjekt->GetLockEngine() != nullptr ? pProjekt->GetLockEngine() : &temporary;
  pEngine->LoadMap();
  QV_CLockEngineSend answer(pProjekt, pEngine, m_dwCounter);
  pProjekt->SendeDaten(m_strComputer, NETMODULE_PROJEKT, &answer, kPriority, TRUE, 0);
  return TRUE;
}

// ---- the maps ----

QV_CVersion QV_CLockEngineCarrier::SerializeEngine(CArchive& ar, WORD wSubVersion) {
  TakeContextProjekt(ar, *this);
  if (ar.IsLoading()) {
    m_pOwned = std::make_unique<CLockEngine>(GetProjekt());
    m_pEngine = m_pOwned.get();
  }
  QV_CVersion version(wSubVersion, VersionOf(GetProjekt()));
  version.Serialize(ar);
  if (m_pEngine != nullptr) m_pEngine->Serialize(ar);
  return version;
}

void QV_CLockEngineSend::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEngine(ar, kSendSubVersion);
  if (ar.IsStoring()) {
    if (HasCounter(version)) ar << m_dwCounter;
    return;
  }
  if (HasCounter(version)) {
    ar >> m_dwCounter;
    return;
  }
  // An older server's answer is taken as the answer to the current request.
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CLockEngine* pOwn = pProjekt != nullptr ? pProjekt->GetLockEngine() : nullptr;
  m_dwCounter = pOwn != nullptr ? pOwn->GetRequestCounter() : 0;
}

BOOL QV_CLockEngineSend::Execute(CProjektRT* pProjekt) {
  CLockEngine* pOwn = pProjekt != nullptr ? pProjekt->GetLockEngine() : nullptr;
  if (pOwn == nullptr || GetEngine() == nullptr) return FALSE;
  pOwn->TakeAnswer(*GetEngine(), m_dwCounter);
  return TRUE;
}

void QV_CLockEngineWrite::Serialize(CArchive& ar) { SerializeEngine(ar, kWriteSubVersion); }

BOOL QV_CLockEngineWrite::Execute(CProjektRT* pProjekt) {
  CLockEngine* pOwn = pProjekt != nullptr ? pProjekt->GetLockEngine() : nullptr;
  if (pOwn == nullptr || GetEngine() == nullptr) return FALSE;
  // Only a computer of this network may replace the locks.
  const CString& sender = GetSender();
  if (!pProjekt->IsNetComputerKnown(sender)) {
    NetLogF(LOG_WARNING, __LINE__, u"Lock map from unknown computer '%s' refused", sender.GetString());
    return FALSE;
  }
  NetLogF(LOG_INFO, __LINE__, u"Lock map replaced by the one of '%s'", sender.GetString());
  pOwn->TakeWritten(*GetEngine());
  return TRUE;
}
