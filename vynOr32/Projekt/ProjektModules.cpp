#include "vynor/Projekt/ProjektModules.h"

#include <ctime>

#include "ProjektOrders.h"
#include "qvtools/QV_Progress.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektTexts.h"

CProjektModules& GetProjektModules() {
  static CProjektModules modules;
  return modules;
}

namespace {

CProjektModules& M() { return GetProjektModules(); }

template <class P, class... A>
void Walk(void (*const* pSteps)(P&, A...), size_t nCount, P& projekt, A... args) {
  for (size_t i = 0; i < nCount; ++i) pSteps[i](projekt, args...);
}

template <class P, size_t N, class... A>
void Walk(void (*const (&steps)[N])(P&, A...), P& projekt, A... args) {
  Walk(steps, N, projekt, args...);
}

BOOL ArchivesMayStart(CProjektRT& p) {
  const CArchivesEntry& archives = M().archives;
  return p.GetArchivVerw() && archives.pfnIsReady && archives.pfnIsReady(*p.GetArchivVerw()) &&
         (p.IsServerOrAlone() || p.IsStandbyServer()) && !p.IsDataServerStandby();
}

BOOL ArchivesStartWithMainWindow(CProjektRT& p) {
  const CArchivesEntry& archives = M().archives;
  return p.GetArchivVerw() && archives.pfnStartsWithMainWindow && archives.pfnStartsWithMainWindow(*p.GetArchivVerw());
}

}  // namespace

void StartArchivesWhenReady(CProjektRT& p) {
  if (ArchivesMayStart(p)) CallModule(M().archives.pfnStart, p, p.GetArchivVerw());
}

// --- The configured project ---

// Creation of the modules every project has.
const CProjektOrders::ProjektStep CProjektOrders::kCreateSteps[] = {
    [](CProjekt& p) {
      std::fill(std::begin(p.m_szStartScreen), std::end(p.m_szStartScreen), u'\0');
      p.m_wDisplayFlags = 0;
    },
    [](CProjekt& p) { CreateModule(M().variables, p, p.m_pVarVerw); },
    [](CProjekt& p) {
      CreateModule(M().scripts, p, p.m_pScripts);
      CreateModule(M().functions, p, p.m_pFunktionen);
    },
    [](CProjekt& p) { CreateModule(M().kestrin, p, p.m_pKestrin); },
    [](CProjekt& p) {
      DeleteModule(M().stringTable, p.m_pStringTable);
      p.m_pDefaultFont = nullptr;
    },
    [](CProjekt& p) {
      CreateModule(M().fontLists, p, p.m_pSchriftlisten);
      CreateModule(M().fonts, p, p.m_pSchriften);
      CreateModule(M().palettes, p, p.m_pPalettes);
      CreateModule(M().users, p, p.m_pUsers);
    },
    [](CProjekt& p) {
      CreateModule(M().templates, p, p.m_pTemplates);
      CreateModule(M().alarmGroups, p, p.m_pAlarmGroups);
      CreateModule(M().alarmClasses, p, p.m_pAlarmClasses);
      CreateModule(M().alarmAreas, p, p.m_pAlarmAreas);
      CreateModule(M().symbols, p, p.m_pSymbols);
    },
    [](CProjekt& p) {
      p.FreeStatusTexts();
      if (M().setValues.pfnDelete && p.m_pSetValues) M().setValues.pfnDelete(p.m_pSetValues);
      p.m_pSetValues = nullptr;
      p.m_bListed = FALSE;
      DeleteModule(M().scriptProject, p.m_pScriptProject);
      DeleteModule(M().scheduler, p.m_pScheduler);
      DeleteModule(M().menus, p.m_pMenus);
    },
    [](CProjekt& p) {
      if (p.IsProjectType2()) return;
      CreateModule(M().allocations, p, p.m_pZuweisung);
      CreateModule(M().timeFunctions, p, p.m_pZeitFkt);
    },
    [](CProjekt& p) {
      if (!p.IsProjectType2()) CreateModule(M().interlockings, p, p.m_pVerriegelung);
    },
    [](CProjekt& p) {
      delete p.m_pTopvis;
      p.m_pTopvis = new CTopvisModule(&p);
    },
    [](CProjekt& p) {
      if (p.GetName()) p.ReadStatusTexts();
    },
};

BOOL CProjektOrders::CreateModules(CProjekt& projekt) {
  Walk(kCreateSteps, projekt);
  return TRUE;
}

// The line-colouring objects go in the order topological check, engine, settings.
void CProjektOrders::DeleteLineColouring(CProjekt& p) {
  const CLineColouringEntry& alc = M().lineColouring;
  if (p.m_pALCTopCheck && alc.pfnDeleteTopCheck) alc.pfnDeleteTopCheck(p.m_pALCTopCheck);
  p.m_pALCTopCheck = nullptr;
  DeleteModule(alc, p.m_pALCEngine);
  if (p.m_pALCSettings && alc.pfnDeleteSettings) alc.pfnDeleteSettings(p.m_pALCSettings);
  p.m_pALCSettings = nullptr;
}

const CProjektOrders::ProjektStep CProjektOrders::kUnloadSteps[] = {
    [](CProjekt& p) {
      p.m_bListed = FALSE;
      DeleteModule(M().scriptProject, p.m_pScriptProject);
    },
    [](CProjekt& p) { DeleteModule(M().scheduler, p.m_pScheduler); },
    [](CProjekt& p) { DeleteModule(M().menus, p.m_pMenus); },
    DeleteLineColouring,
    [](CProjekt& p) { DeleteModule(M().archives, p.m_pArchivVerw); },
    [](CProjekt& p) { DeleteModule(M().variables, p.m_pVarVerw); },
    [](CProjekt& p) { DeleteModule(M().scripts, p.m_pScripts); },
    [](CProjekt& p) { DeleteModule(M().functions, p.m_pFunktionen); },
    [](CProjekt& p) { DeleteModule(M().kestrin, p.m_pKestrin); },
    [](CProjekt& p) {
      DeleteModule(M().stringTable, p.m_pStringTable);
      p.m_pDefaultFont = nullptr;
    },
    [](CProjekt& p) {
      DeleteModule(M().fonts, p.m_pSchriften);
      DeleteModule(M().fontLists, p.m_pSchriftlisten);
      p.m_pCurrentPalette = nullptr;
    },
    [](CProjekt& p) { DeleteModule(M().palettes, p.m_pPalettes); },
    [](CProjekt& p) { DeleteModule(M().users, p.m_pUsers); },
    [](CProjekt& p) {
      if (M().setValues.pfnDelete && p.m_pSetValues) M().setValues.pfnDelete(p.m_pSetValues);
      p.m_pSetValues = nullptr;
    },
    [](CProjekt& p) { DeleteModule(M().templates, p.m_pTemplates); },
    [](CProjekt& p) { DeleteModule(M().alarmGroups, p.m_pAlarmGroups); },
    [](CProjekt& p) { DeleteModule(M().alarmClasses, p.m_pAlarmClasses); },
    [](CProjekt& p) { DeleteModule(M().alarmAreas, p.m_pAlarmAreas); },
    [](CProjekt& p) { DeleteModule(M().symbols, p.m_pSymbols); },
    [](CProjekt& p) { DeleteModule(M().timeFunctions, p.m_pZeitFkt); },
    [](CProjekt& p) { DeleteModule(M().allocations, p.m_pZuweisung); },
    [](CProjekt& p) { DeleteModule(M().systemModel, p.m_pSystemModel); },
    [](CProjekt& p) { DeleteModule(M().interlockings, p.m_pVerriegelung); },
    [](CProjekt& p) { p.FreeStatusTexts(); },
    [](CProjekt& p) {
      delete p.m_pPictureInfos;
      p.m_pPictureInfos = nullptr;
    },
    [](CProjekt& p) { DeleteModule(M().recipeGroups, p.m_pObRezepturen); },
};

void CProjektOrders::Unload(CProjekt& projekt) { Walk(kUnloadSteps, projekt); }

// --- The running project ---

const CProjektOrders::RTStep CProjektOrders::kCreateStepsRT[] = {
    [](CProjektRT& p) {
      DeleteModule(M().archives, p.m_pArchivVerw);
      p.m_dwStopping = 0;
    },
    [](CProjektRT& p) { CProjektOrders::CreateModules(static_cast<CProjekt&>(p)); },
    [](CProjektRT& p) { p.ReadSettings(TRUE); },
    [](CProjektRT& p) {
      DeleteModule(M().onlinePrinter, p.m_pOnlinePrinter);
      p.DeleteSysMath(FALSE);
      p.m_nTickCounter = 0;
      DeleteModule(M().alarmServer, p.m_pAlarmServer);
    },
    [](CProjektRT& p) {
      CreateModule(M().alarm, p, p.m_pAlarm);
      CreateModule(M().events, p, p.m_pEvents);
      if (p.IsServerOrAlone() || p.IsStandbyServer()) p.m_pEintragSpeicher = std::make_unique<CEintragSpeicher>(&p);
      if (p.IsServerOrAlone()) p.CreateOnlinePrinter();
    },
    [](CProjektRT& p) {
      if (p.IsProjectType2()) return;
      CreateModule(M().connection, p, p.m_pVerbindung);
      CreateModule(M().expiring, p, p.m_pExpiring);
      if (p.IsServerOrAlone() || p.IsStandbyServer()) CreateModule(M().alarmServer, p, p.m_pAlarmServer);
      CreateModule(M().functionQueue, p, p.m_pFktQueue);
      if (M().setValues.pfnLoadSetValuePrograms) p.m_pSetValues = M().setValues.pfnLoadSetValuePrograms(p);
    },
    [](CProjektRT& p) {
      if (p.HasNetwork()) CreateModule(M().token, p, p.m_pToken);
    },
    [](CProjektRT& p) { CreateModule(M().systemModel, p, p.m_pSystemModel); },
    [](CProjektRT& p) {
      if (p.m_pZuweisung && M().allocations.pfnCompleteSetup) M().allocations.pfnCompleteSetup(*p.m_pZuweisung);
    },
};

BOOL CProjektOrders::CreateModules(CProjektRT& projekt) {
  Walk(kCreateStepsRT, projekt);
  // The menu storage comes with the modules and holds the menus of "menus.cmp" at once.
  CreateModule(M().menus, projekt, projekt.m_pMenus);
  return LoadModule(M().menus, projekt, projekt.m_pMenus);
}


BOOL CProjektOrders::LoadAmlCel(CProjektRT& p) {
  if (p.m_pAlarm && M().alarm.pfnReset) M().alarm.pfnReset(*p.m_pAlarm);
  if (p.m_pEvents && M().events.pfnReset) M().events.pfnReset(*p.m_pEvents);
  if (M().application.pfnUpdateListActionRights) M().application.pfnUpdateListActionRights(p);
  // The alarm module reads "amlcel.cmp" into itself, the event module and the alarm lists.
  LoadModule(M().alarm, p, p.m_pAlarm);
  return TRUE;
}

BOOL CProjektOrders::LoadLineColouring(CProjektRT& p) {
  const CLineColouringEntry& alc = M().lineColouring;
  if (!alc.pfnCreateSettings || !alc.pfnCreateEngine) return TRUE;
  p.m_pALCSettings = alc.pfnCreateSettings(p);
  if (!p.m_pALCSettings) return TRUE;
  p.m_pALCEngine = alc.pfnCreateEngine(p, *p.m_pALCSettings);
  if (!p.m_pALCEngine) return TRUE;
  const BOOL bLoaded = LoadModule(alc, p, p.m_pALCEngine);
  if (bLoaded && alc.pfnCreateTopCheck) p.m_pALCTopCheck = alc.pfnCreateTopCheck(*p.m_pALCEngine, *p.m_pALCSettings);
  return bLoaded;
}

BOOL CProjektOrders::LoadLockEngine(CProjektRT& p) {
  const CLockEngineEntry& lock = M().lockEngine;
  CreateModule(lock, p, p.m_pLockEngine);
  if (!p.m_pLockEngine) return TRUE;
  const BOOL bLoaded = LoadModule(lock, p, p.m_pLockEngine);
  if (bLoaded && p.HasNetwork() && p.IsServer() && lock.pfnTakeServerPart) lock.pfnTakeServerPart(*p.m_pLockEngine);
  CallModule(lock.pfnStart, p, p.m_pLockEngine);
  return bLoaded;
}

const CProjektOrders::LoadStep CProjektOrders::kLoadSteps[] = {
    {[](CProjektRT& p) { return LoadModule(M().systemModel, p, p.m_pSystemModel); }, 0},
    {[](CProjektRT& p) {
       if (CProjektListe::Get().GetStartProjekt() == &p && M().application.pfnLoadMonitorLayout)
         M().application.pfnLoadMonitorLayout(p);
       return TRUE;
     },
     0},
    {[](CProjektRT& p) { return LoadModule(M().templates, p, p.m_pTemplates); }, 0},
    {[](CProjektRT& p) { return p.m_pProjektDatei->Compile(FALSE); }, 0},
    {[](CProjektRT& p) { return LoadModule(M().users, p, p.m_pUsers); }, 25},
    {[](CProjektRT& p) { return LoadModule(M().variables, p, p.m_pVarVerw); }, 0},
    {[](CProjektRT& p) {
       if (M().application.pfnPrepareScriptHost) M().application.pfnPrepareScriptHost(p);
       CreateModule(M().scriptProject, p, p.m_pScriptProject);
       return TRUE;
     },
     30},
    {[](CProjektRT& p) {
       CreateModule(M().standardRecipes, p, p.m_pRezepturVerw);
       return TRUE;
     },
     35},
    {[](CProjektRT& p) { return LoadModule(M().scripts, p, p.m_pScripts); }, 40},
    {[](CProjektRT& p) { return p.CreateSysMath(FALSE); }, 0},
    {[](CProjektRT& p) { return LoadModule(M().interlockings, p, p.m_pVerriegelung); }, 0},
    {[](CProjektRT& p) {
       const CVariablesEntry& variables = M().variables;
       return p.m_pVarVerw && variables.pfnLoadAndStartDrivers ? variables.pfnLoadAndStartDrivers(p, *p.m_pVarVerw)
                                                                : TRUE;
     },
     0},
    {[](CProjektRT& p) {
       if (p.m_pVerriegelung && M().interlockings.pfnSetup) M().interlockings.pfnSetup(*p.m_pVerriegelung);
       BOOL bResult = LoadModule(M().allocations, p, p.m_pZuweisung);
       bResult &= LoadModule(M().functions, p, p.m_pFunktionen);
       return bResult;
     },
     50},
    {[](CProjektRT& p) {
       CallModule(M().kestrin.pfnStart, p, p.m_pKestrin);
       CreateModule(M().scheduler, p, p.m_pScheduler);
       return TRUE;
     },
     0},
    {LoadAmlCel, 0},
    {LoadLineColouring, 0},
    {[](CProjektRT& p) { return p.m_pTopvis ? p.m_pTopvis->Compile(FALSE) : TRUE; }, 60},
    {[](CProjektRT& p) {
       CreateModule(M().stringTable, p, p.m_pStringTable);
       return TRUE;
     },
     70},
    {[](CProjektRT& p) {
       CreateModule(M().archives, p, p.m_pArchivVerw);
       if (!ArchivesStartWithMainWindow(p)) StartArchivesWhenReady(p);
       return TRUE;
     },
     0},
    {LoadLockEngine, 0},
    {[](CProjektRT& p) {
       p.m_bListed = TRUE;
       p.m_dwScriptsRunning = 1;
       CallModule(M().scriptProject.pfnStart, p, p.m_pScriptProject);
       return TRUE;
     },
     0},
    {[](CProjektRT& p) { return LoadModule(M().symbols, p, p.m_pSymbols); }, 0},
    {[](CProjektRT& p) {
       if (M().application.pfnUpdateListActionRights) M().application.pfnUpdateListActionRights(p);
       p.UpdateDialogKbdFlag();
       return TRUE;
     },
     100},
};

BOOL CProjektOrders::LoadModules(CProjektRT& projekt) {
  // The window of the progress is started only by a reload, never at start-up.
  CProgress progress(false, IDS_PROJEKT_LOADING, IDS_PROJEKT_LOADING, 0, 100);
  if (!projekt.CheckModuleFiles(TRUE)) return FALSE;
  BOOL bResult = TRUE;
  for (const LoadStep& step : kLoadSteps) {
    if (!step.pfnStep(projekt)) bResult = FALSE;
    if (step.nProgress) progress.SetPos(step.nProgress);
  }
  return bResult;
}

const CProjektOrders::StartStep CProjektOrders::kStartSteps[] = {
    [](CProjektRT& p, CWnd*) {
      if (ArchivesStartWithMainWindow(p)) StartArchivesWhenReady(p);
    },
    [](CProjektRT& p, CWnd*) {
      CallModule(M().allocations.pfnStart, p, p.m_pZuweisung);
      CallModule(M().lineColouring.pfnStart, p, p.m_pALCEngine);
    },
    [](CProjektRT& p, CWnd* pMainWnd) {
      if (pMainWnd && CProjektListe::Get().GetStartProjekt() == &p) p.ApplyFrameStyle(*pMainWnd);
    },
    [](CProjektRT& p, CWnd* pMainWnd) {
      const CAlarmEntry& alarm = M().alarm;
      if (!p.GetProfileInt(u"ALARM", u"STATUS", 1, FALSE) || CProjektListe::Get().GetStartProjekt() != &p) return;
      if (!p.m_pAlarm || !alarm.pfnCreateStatusLine || !alarm.pfnSetStatusLine) return;
      alarm.pfnSetStatusLine(*p.m_pAlarm, alarm.pfnCreateStatusLine(p, pMainWnd ? pMainWnd : AfxGetMainWnd()));
    },
    [](CProjektRT& p, CWnd*) {
      const CVariablesEntry& variables = M().variables;
      if (!p.m_pVarVerw || !variables.pfnHasValueHistory || !variables.pfnStartValueHistory) return;
      if (variables.pfnHasValueHistory(*p.m_pVarVerw) && p.GetProfileInt(u"DEFAULT", u"HDDATEN", 1, FALSE))
        variables.pfnStartValueHistory(*p.m_pVarVerw);
    },
};

void CProjektOrders::StartWithMainWindow(CProjektRT& projekt, CWnd* pMainWnd) {
  Walk(kStartSteps, projekt, pMainWnd);
}

const CProjektOrders::RTStep CProjektOrders::kPrepareExitSteps[] = {
    [](CProjektRT& p) {
      if (p.m_pToken && M().token.pfnRelease) M().token.pfnRelease(*p.m_pToken);
    },
    [](CProjektRT& p) {
      if (p.m_pNetSystem && M().network.pfnStop) M().network.pfnStop(*p.m_pNetSystem);
    },
    [](CProjektRT& p) {
      if (p.m_pNetConnection && M().network.pfnSetShutdown) M().network.pfnSetShutdown(*p.m_pNetConnection);
    },
    [](CProjektRT& p) { CallModule(M().archives.pfnStop, p, p.m_pArchivVerw); },
    [](CProjektRT& p) { CallModule(M().lineColouring.pfnStop, p, p.m_pALCEngine); },
    [](CProjektRT& p) { CallModule(M().allocations.pfnStop, p, p.m_pZuweisung); },
};

void CProjektOrders::PrepareExit(CProjektRT& projekt) { Walk(kPrepareExitSteps, projekt); }

const CProjektOrders::RTStep CProjektOrders::kUnloadStepsRT[] = {
    [](CProjektRT& p) {
      p.m_dwScriptsRunning = 0;
      CallModule(M().scriptProject.pfnStop, p, p.m_pScriptProject);
      p.m_bListed = FALSE;
      DeleteModule(M().scriptProject, p.m_pScriptProject);
    },
    [](CProjektRT& p) {
      DeleteModule(M().lockEngine, p.m_pLockEngine);
      DeleteLineColouring(p);
      delete p.m_pTopvis;
      p.m_pTopvis = nullptr;
      CallModule(M().interlockings.pfnStop, p, p.m_pVerriegelung);
    },
    [](CProjektRT& p) {
      if (p.m_pSysMath && M().sysMath.pfnStopAll) M().sysMath.pfnStopAll(*p.m_pSysMath);
      CallModule(M().connection.pfnStop, p, p.m_pVerbindung);
      p.DeleteSysMath(FALSE);
    },
    [](CProjektRT& p) {
      DeleteModule(M().token, p.m_pToken);
      DeleteModule(M().scheduler, p.m_pScheduler);
      DeleteModule(M().menus, p.m_pMenus);
    },
    [](CProjektRT& p) {
      if (p.IsProjectType2() || !p.m_pVarVerw) return;
      if (p.m_pVerbindung && M().connection.pfnDisconnect)
        M().connection.pfnDisconnect(*p.m_pVerbindung, p.IsStandbyServer());
      if (M().variables.pfnStopDrivers) M().variables.pfnStopDrivers(*p.m_pVarVerw);
    },
    [](CProjektRT& p) {
      DeleteModule(M().expiring, p.m_pExpiring);
      p.m_pCrossConnections.reset();
      DeleteModule(M().connection, p.m_pVerbindung);
      DeleteModule(M().functionQueue, p.m_pFktQueue);
      DeleteModule(M().alarmServer, p.m_pAlarmServer);
      DeleteModule(M().standardRecipes, p.m_pRezepturVerw);
      p.m_pEintragSpeicher.reset();
      DeleteModule(M().alarm, p.m_pAlarm);
      DeleteModule(M().events, p.m_pEvents);
      DeleteModule(M().onlinePrinter, p.m_pOnlinePrinter);
      DeleteModule(M().helpViewer, p.m_pHelpViewer);
      DeleteModule(M().profiles, p.m_pProfiles);
    },
    [](CProjektRT& p) { CProjektOrders::Unload(static_cast<CProjekt&>(p)); },
};

void CProjektOrders::Unload(CProjektRT& projekt) { Walk(kUnloadStepsRT, projekt); }

const CProjektOrders::RTStep CProjektOrders::kPeriodicSteps[] = {
    [](CProjektRT& p) { CallModule(M().alarmServer.pfnPeriodic, p, p.m_pAlarmServer); },
    [](CProjektRT& p) { CallModule(M().alarm.pfnPeriodic, p, p.m_pAlarm); },
    [](CProjektRT& p) { CallModule(M().events.pfnPeriodic, p, p.m_pEvents); },
    [](CProjektRT& p) { CallModule(M().onlinePrinter.pfnPeriodic, p, p.m_pOnlinePrinter); },
    [](CProjektRT& p) {
      if (p.m_pExpiring && M().expiring.pfnExpire)
        M().expiring.pfnExpire(*p.m_pExpiring, static_cast<DWORD>(std::time(nullptr)));
    },
    [](CProjektRT& p) { CallModule(M().timeFunctions.pfnPeriodic, p, p.GetTimeFunctionModule()); },
    [](CProjektRT& p) { CallModule(M().allocations.pfnPeriodic, p, p.GetAllocationModule()); },
    [](CProjektRT& p) {
      if (p.m_pSysMath && M().sysMath.pfnLiefereWerte) M().sysMath.pfnLiefereWerte(*p.m_pSysMath);
    },
    [](CProjektRT& p) {
      if (p.m_pTopvis) p.m_pTopvis->OnTimer();
    },
};

void CProjektOrders::OnTimerPeriodic(CProjektRT& projekt) { Walk(kPeriodicSteps, projekt); }
