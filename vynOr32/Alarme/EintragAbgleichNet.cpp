/*
 * Two network messages for an alarm or event module: one sets the priority with which its batches
 * go to the partner, the other delivers a status object that runs only while the module's
 * m_bSynchron is set.
 */
#include "vynor/Alarme/EintragAbgleichNet.h"

#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Projekt/ProjektRT.h"

IMPLEMENT_SERIAL(QV_CDateiAbgleichAML_CEL, QV_CNet, 0)
IMPLEMENT_SERIAL(QV_CDateiStatusAML_CEL, QV_CNet, 0)

void QV_CDateiAbgleichAML_CEL::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_byZustand;
  else
    ar >> m_byZustand;
}

BOOL QV_CDateiAbgleichAML_CEL::Execute(CDlgAllg& modul) {
  // The state becomes a send priority: only the two known ones are taken.
  if (m_byZustand != ABGLEICH_LAEUFT && m_byZustand != ABGLEICH_ENDE) return FALSE;
  modul.m_byNetzPrio = m_byZustand;
  return TRUE;
}

void QV_CDateiStatusAML_CEL::Serialize(CArchive& ar) {
  if (ar.IsLoading()) ProjektAusKontext(ar);
  // When loading, the project comes from ProjektAusKontext, so that call stands first.
  m_status.SetProjekt(GetProjekt());
  m_status.Serialize(ar);
}

BOOL QV_CDateiStatusAML_CEL::Execute(CDlgAllg& modul) {
  if (!modul.m_bSynchron) return FALSE;
  return m_status.Execute(modul.GetProjekt());
}
