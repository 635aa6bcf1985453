// The projects that the application holds loaded, in list order, and its global project. One
// list per process; it does not own the projects. The runtime has no global project.
#pragma once

#include <vector>

#include "platform/framework.h"

class CProjekt;

class CProjektListe {
 public:
  static CProjektListe& Get();

  // A project already in the list is not added twice. A project removed is no longer the
  // global project either.
  void AddProjekt(CProjekt* pProjekt);
  void RemoveProjekt(CProjekt* pProjekt);
  const std::vector<CProjekt*>& GetProjekte() const { return m_projekte; }

  CProjekt* GetGlobalProjekt() const { return m_pGlobalProjekt; }
  void SetGlobalProjekt(CProjekt* pProjekt) { m_pGlobalProjekt = pProjekt; }

 private:
  CProjektListe() = default;

  std::vector<CProjekt*> m_projekte;
  CProjekt* m_pGlobalProjekt = nullptr;
};
