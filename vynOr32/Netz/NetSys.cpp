/*
 * Holds a reference to a project and resolves it on demand, falling back to the project list's
 * current project; executing it just reports success.
 */
#include "vynor/Netz/NetSys.h"

#include "vynor/Projekt/ProjektListe.h"

IMPLEMENT_SERIAL(QV_CNetSys, CObject, 0)

QV_CNetSys::QV_CNetSys(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}

void QV_CNetSys::Assign(const QV_CNetSys* pOther) {
  if (pOther != this) m_pProjekt = pOther->m_pProjekt;
}

BOOL QV_CNetSys::Execute(CProjektRT*) { return TRUE; }

CProjekt* QV_CNetSys::GetProjekt() const {
  return m_pProjekt.IsMitProjekt() ? m_pProjekt.GetProjekt() : CProjektListe::Get().GetCurrentProjekt();
}
