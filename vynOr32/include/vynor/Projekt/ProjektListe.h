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

  // The start project named in VYNOR6.INI and the current project.
  CProjekt* GetStartProjekt() const { return m_pStartProjekt; }
  void SetStartProjekt(CProjekt* pProjekt) { m_pStartProjekt = pProjekt; }
  CProjekt* GetCurrentProjekt() const { return m_pCurrentProjekt; }
  void SetCurrentProjekt(CProjekt* pProjekt) { m_pCurrentProjekt = pProjekt; }
  // The screen size, taken from the system when the list was made.
  int GetScreenWidth() const { return m_nScreenWidth; }
  int GetScreenHeight() const { return m_nScreenHeight; }
  // The time of the last user input, milliseconds since start.
  DWORD GetLastInputTick() const { return m_dwLastInputTick; }
  void SetLastInputTick(DWORD dwTick) { m_dwLastInputTick = dwTick; }
  // Set by a running project around its deferred reload steps.
  BOOL IsReloading() const { return m_bReloading; }
  void SetReloading(BOOL bReloading) { m_bReloading = bReloading ? TRUE : FALSE; }

 private:
  CProjektListe();

  std::vector<CProjekt*> m_projekte;
  CProjekt* m_pGlobalProjekt = nullptr;
  CProjekt* m_pStartProjekt = nullptr;
  CProjekt* m_pCurrentProjekt = nullptr;
  int m_nScreenWidth;
  int m_nScreenHeight;
  DWORD m_dwLastInputTick;
  BYTE m_bReloading = FALSE;
};
