// The fixed orders of the project classes: creation, loading, start, stop, unloading and the
// timer's periodic work. Each is a table of steps walked by one loop; the steps call the
// modules' registry entries, so that a module joins by filling its entry.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/types.h"

class CProjekt;
class CProjektRT;
class CReloadContext;

class CProjektOrders {
 public:
  static BOOL CreateModules(CProjekt& projekt);
  static void Unload(CProjekt& projekt);
  // Creates the running project's modules and loads the menu storage at once; FALSE when
  // "menus.cmp" does not load.
  static BOOL CreateModules(CProjektRT& projekt);
  // Loads every module; TRUE when every load succeeded.
  static BOOL LoadModules(CProjektRT& projekt);
  static void StartWithMainWindow(CProjektRT& projekt, CWnd* pMainWnd);
  static void PrepareExit(CProjektRT& projekt);
  static void Unload(CProjektRT& projekt);
  // The timer's work once per blink period.
  static void OnTimerPeriodic(CProjektRT& projekt);
  // The reload: the changed module files by name, and the reload of those lists in order.
  static void FindChangedFiles(CProjektRT& projekt, CReloadContext& context);
  static void BeforeReload(CProjektRT& projekt, CReloadContext& context);
  static void ReloadChangedLists(CProjektRT& projekt, CReloadContext& context);
  static BOOL ReloadFunctions(CProjektRT& projekt);
  // "project.cmp" read again once it reads whole; TRUE when it was.
  static BOOL ReloadProjectFile(CProjektRT& projekt);

 private:
  using ProjektStep = void (*)(CProjekt&);
  using RTStep = void (*)(CProjektRT&);
  using StartStep = void (*)(CProjektRT&, CWnd*);
  // One step of the load: its result is ANDed into the load's, then the progress goes to the
  // position (when not 0).
  struct LoadStep {
    BOOL (*pfnStep)(CProjektRT&);
    int nProgress;
  };

  static void DeleteLineColouring(CProjekt& p);
  static BOOL LoadAmlCel(CProjektRT& p);
  static BOOL LoadLineColouring(CProjektRT& p);
  static BOOL LoadLockEngine(CProjektRT& p);
  static BOOL ProjectFileReads(const CProjektRT& p);
  // A reload of the global project raised its counter above this project's.
  static BOOL SharedListsChanged(const CProjektRT& p);

  static const ProjektStep kCreateSteps[];
  static const ProjektStep kUnloadSteps[];
  static const RTStep kCreateStepsRT[];
  static const LoadStep kLoadSteps[];
  static const StartStep kStartSteps[];
  static const RTStep kPrepareExitSteps[];
  static const RTStep kUnloadStepsRT[];
  static const RTStep kPeriodicSteps[];
};
