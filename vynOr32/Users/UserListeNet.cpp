#include "vynor/Users/UserListeNet.h"

#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

IMPLEMENT_SERIAL(QV_CUserListeAnfordern, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CUserListeSchicken, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CUserListeSchreiben, QV_CNetSys, 0)

namespace {

constexpr WORD kSubVersion = 1;
constexpr WORD kFromVersion = 5600;
constexpr BYTE kPriority = 1;

void Tag(CArchive& ar, CProjekt* pProjekt) {
  QV_CVersion version(kSubVersion, kFromVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
}

CProjekt* ContextProjekt(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

}  // namespace

// ---- the request ----

QV_CUserListeAnfordern::QV_CUserListeAnfordern(CProjekt* pProjekt, const CString& requester)
    : QV_CNetSys(pProjekt), m_strRequester(requester) {}

void QV_CUserListeAnfordern::Serialize(CArchive& ar) {
  if (ar.IsLoading())
    if (CProjekt* pProjekt = ContextProjekt(ar)) SetProjekt(pProjekt);
  Tag(ar, GetProjekt());
  if (ar.IsStoring())
    ar << m_strRequester;
  else
    ar >> m_strRequester;
}

BOOL QV_CUserListeAnfordern::Execute(CProjektRT* pProjekt) {
  CUserListe* pListe = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
  if (pListe == nullptr) return FALSE;
  // The load takes the file only when it was read whole; an unreadable file leaves the list as
  // it stands, and the answer carries that.
  pListe->LoadStore(FALSE);
  QV_CUserListeSchicken answer(pProjekt, pListe);
  pProjekt->SendeDaten(m_strRequester, NETMODULE_PROJEKT, &answer, kPriority, TRUE, 0);
  return TRUE;
}

// ---- the lists ----

QV_CUserListeTraeger::QV_CUserListeTraeger(CProjekt* pProjekt, CUserListe* pListe)
    : QV_CNetSys(pProjekt), m_pListe(pListe) {}

QV_CUserListeTraeger::~QV_CUserListeTraeger() = default;

void QV_CUserListeTraeger::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (CProjekt* pProjekt = ContextProjekt(ar)) SetProjekt(pProjekt);
    m_pOwned = std::make_unique<CUserListe>(GetProjekt());
    m_pListe = m_pOwned.get();
  }
  Tag(ar, GetProjekt());
  if (m_pListe != nullptr) m_pListe->Serialize(ar);
}

BOOL QV_CUserListeTraeger::TakeInto(CProjektRT* pProjekt) {
  CUserListe* pOwn = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
  if (pOwn == nullptr || m_pListe == nullptr) return FALSE;
  pOwn->ClearAll();
  QV_CSerialize context(pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
  return c_funktionKopiereObjectDirekt(m_pListe, pOwn, &context);
}

BOOL QV_CUserListeSchicken::Execute(CProjektRT* pProjekt) {
  if (pProjekt == nullptr || pProjekt->GetUserListe() == nullptr) return FALSE;
  if (TakeInto(pProjekt)) pProjekt->GetUserListe()->SetReceived();
  return TRUE;
}

BOOL QV_CUserListeSchreiben::Execute(CProjektRT* pProjekt) {
  if (pProjekt == nullptr || pProjekt->GetUserListe() == nullptr) return FALSE;
  if (!TakeInto(pProjekt)) return TRUE;
  pProjekt->GetUserListe()->LoadStore(TRUE);
  if (pProjekt->IsNetServer() && pProjekt->IsRedundant()) {
    QV_CUserListeSchreiben forward(pProjekt, GetListe());
    pProjekt->SendeAnPartner(NETMODULE_PROJEKT, &forward, kPriority, 0);
  }
  return TRUE;
}
