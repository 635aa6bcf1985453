#include "vynor/Projekt/ProjektListe.h"

#include <algorithm>

#include "platform/kernel.h"
#include "platform/ui_display.h"

CProjektListe& CProjektListe::Get() {
  static CProjektListe liste;
  return liste;
}

CProjektListe::CProjektListe()
    : m_nScreenWidth(GetSystemMetrics(SM_CXSCREEN)),
      m_nScreenHeight(GetSystemMetrics(SM_CYSCREEN)),
      m_nMainWidth(m_nScreenWidth),
      m_nMainHeight(m_nScreenHeight),
      m_dwLastInputTick(GetTickCount()) {}

void CProjektListe::AddProjekt(CProjekt* pProjekt) {
  if (pProjekt != nullptr && std::find(m_projekte.begin(), m_projekte.end(), pProjekt) == m_projekte.end())
    m_projekte.push_back(pProjekt);
}

void CProjektListe::RemoveProjekt(CProjekt* pProjekt) {
  std::erase(m_projekte, pProjekt);
  if (m_pGlobalProjekt == pProjekt) m_pGlobalProjekt = nullptr;
  CProjekt* pExpected = pProjekt;
  m_pStartProjekt.compare_exchange_strong(pExpected, nullptr);
  if (m_pCurrentProjekt == pProjekt) m_pCurrentProjekt = nullptr;
}
