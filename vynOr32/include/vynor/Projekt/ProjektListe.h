// The projects that the application holds loaded, in list order, and its global project. One
// list per process; it does not own the projects. The runtime has no global project.
#pragma once

#include <atomic>
#include <vector>

#include "platform/framework.h"

class CProjekt;

// The application kind: 1 on the configuration side, 2 (this program) in the runtime.
inline constexpr BYTE APPLICATION_KIND_CONFIGURATION = 1;
inline constexpr BYTE APPLICATION_KIND_RUNTIME = 2;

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
  // The main window's size: the screen size until start-up sets its own (a process without the
  // application object keeps the screen size).
  int GetMainWidth() const { return m_nMainWidth; }
  int GetMainHeight() const { return m_nMainHeight; }
  void SetMainSize(int nWidth, int nHeight) {
    m_nMainWidth = nWidth;
    m_nMainHeight = nHeight;
  }
  // The time of the last user input, milliseconds since start.
  DWORD GetLastInputTick() const { return m_dwLastInputTick; }
  void SetLastInputTick(DWORD dwTick) { m_dwLastInputTick = dwTick; }
  // Set by a running project around its deferred reload steps.
  BOOL IsReloading() const { return m_bReloading; }
  void SetReloading(BOOL bReloading) { m_bReloading = bReloading ? TRUE : FALSE; }
  BYTE GetApplicationKind() const { return m_byApplicationKind; }
  void SetApplicationKind(BYTE byKind) { m_byApplicationKind = byKind; }

 private:
  CProjektListe();

  std::vector<CProjekt*> m_projekte;
  CProjekt* m_pGlobalProjekt = nullptr;
  // Read by the sysmath thread while the main thread sets it.
  std::atomic<CProjekt*> m_pStartProjekt{nullptr};
  CProjekt* m_pCurrentProjekt = nullptr;
  int m_nScreenWidth;
  int m_nScreenHeight;
  int m_nMainWidth;
  int m_nMainHeight;
  DWORD m_dwLastInputTick;
  BYTE m_bReloading = FALSE;
  BYTE m_byApplicationKind = APPLICATION_KIND_RUNTIME;
};
