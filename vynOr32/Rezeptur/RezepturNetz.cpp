#include "vynor/Rezeptur/RezepturNetz.h"

#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Rezeptur/RezepturVerw.h"

IMPLEMENT_SERIAL(QV_CRezepturAnfordern, QV_CNetSys, 0)
IMPLEMENT_DYNAMIC(QV_CRezepturListe, QV_CNetSys)
IMPLEMENT_SERIAL(QV_CRezepturSchicken, QV_CRezepturListe, 0)
IMPLEMENT_SERIAL(QV_CRezepturSchreiben, QV_CRezepturListe, 0)

namespace {

constexpr int kNormalPriority = 1;

}  // namespace

QV_CRezepturAnfordern::QV_CRezepturAnfordern(CProjekt* pProjekt, const CString& computer)
    : QV_CNetSys(pProjekt), m_strComputer(computer) {}

void QV_CRezepturAnfordern::Serialize(CArchive& ar) {
  QV_CNetSys::Serialize(ar);
  if (ar.IsStoring())
    ar << m_strComputer;
  else
    ar >> m_strComputer;
}

BOOL QV_CRezepturAnfordern::Execute(CProjektRT* pProjekt) {
  CRezepturVerw* pVerw = pProjekt != nullptr ? pProjekt->GetRezepturVerw() : nullptr;
  if (pVerw == nullptr) return FALSE;
  pVerw->RemoveAllRecipes();
  pVerw->LoadSave(FALSE);
  QV_CRezepturSchicken answer(pProjekt, pVerw);
  pProjekt->SendeDaten(m_strComputer, NETMODULE_PROJEKT, &answer, kNormalPriority, TRUE, 0);
  return TRUE;
}

QV_CRezepturListe::QV_CRezepturListe(CProjekt* pProjekt, CRezepturVerw* pVerw) : QV_CNetSys(pProjekt), m_pVerw(pVerw) {}

QV_CRezepturListe::~QV_CRezepturListe() {
  if (m_bOwner) delete m_pVerw;
}

void QV_CRezepturListe::Serialize(CArchive& ar) {
  QV_CNetSys::Serialize(ar);
  if (ar.IsStoring()) {
    if (m_pVerw != nullptr) {
      m_pVerw->Serialize(ar);
    } else {
      CRezepturVerw empty;
      empty.Serialize(ar);
    }
    return;
  }
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  SetProjekt(pProjekt);
  if (m_bOwner) delete m_pVerw;
  m_bOwner = 1;
  m_pVerw = new CRezepturVerw(pProjekt);
  m_pVerw->Serialize(ar);
}

BOOL QV_CRezepturListe::TakeInto(CProjektRT* pProjekt, CRezepturVerw* pCarried, BOOL& bCopied) {
  bCopied = FALSE;
  CRezepturVerw* pVerw = pProjekt != nullptr ? pProjekt->GetRezepturVerw() : nullptr;
  if (pVerw == nullptr) return FALSE;
  pVerw->RemoveAllRecipes();
  if (pCarried == nullptr) return TRUE;
  QV_CSerialize context(pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
  bCopied = c_funktionKopiereObjectDirekt(pCarried, pVerw, &context);
  // A copy that failed half-way leaves nothing behind.
  if (!bCopied) pVerw->RemoveAllRecipes();
  return TRUE;
}

BOOL QV_CRezepturSchicken::Execute(CProjektRT* pProjekt) {
  BOOL bCopied = FALSE;
  if (!TakeInto(pProjekt, GetVerw(), bCopied)) return FALSE;
  if (bCopied) pProjekt->GetRezepturVerw()->SetAnswered();
  return TRUE;
}

BOOL QV_CRezepturSchreiben::Execute(CProjektRT* pProjekt) {
  BOOL bCopied = FALSE;
  if (!TakeInto(pProjekt, GetVerw(), bCopied)) return FALSE;
  if (!bCopied) return TRUE;
  pProjekt->GetRezepturVerw()->LoadSave(TRUE);
  if (pProjekt->IsServer() && pProjekt->IsRedundant()) {
    QV_CRezepturSchreiben forward(pProjekt, GetVerw());
    pProjekt->SendeAnPartner(NETMODULE_PROJEKT, &forward, kNormalPriority, 0);
  }
  return TRUE;
}
