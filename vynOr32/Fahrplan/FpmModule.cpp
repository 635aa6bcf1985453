// The scheduler storage in the running project's module steps: made by the project's network
// role when the project creates its modules, deleted with the project.
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// The storage enters itself as the project's; the slot takes what the project holds then.
CFpmBaseStorage* CreateScheduler(CProjektRT& projekt) {
  CreateFpmStorage(&projekt);
  return projekt.GetScheduler();
}

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  modules.scheduler.pfnCreate = CreateScheduler;
  modules.scheduler.pfnDelete = [](CFpmBaseStorage* pStorage) { delete pStorage; };
  modules.scheduler.pfnReloading = [](CFpmBaseStorage& storage, CReloadContext& context) {
    storage.KeepUserEventStateForReload(context);
  };
  modules.scheduler.pfnReload = [](CFpmBaseStorage& storage) {
    storage.Reload();
    return TRUE;
  };
});

}  // namespace
