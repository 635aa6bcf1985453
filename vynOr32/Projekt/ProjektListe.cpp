#include "vynor/Projekt/ProjektListe.h"

#include <algorithm>

CProjektListe& CProjektListe::Get() {
  static CProjektListe liste;
  return liste;
}

void CProjektListe::AddProjekt(CProjekt* pProjekt) {
  if (pProjekt != nullptr && std::find(m_projekte.begin(), m_projekte.end(), pProjekt) == m_projekte.end())
    m_projekte.push_back(pProjekt);
}

void CProjektListe::RemoveProjekt(CProjekt* pProjekt) {
  std::erase(m_projekte, pProjekt);
  if (m_pGlobalProjekt == pProjekt) m_pGlobalProjekt = nullptr;
}
