// The soft-PLC project list in the running project's module steps: made with a running project,
// loaded during its start, deleted with it; the application's machines of the project learn a
// change of its network state.
#include "vynor/App/Vynor.h"
#include "vynor/Kestrin/KestrinProject.h"
#include "vynor/Kestrin/KestrinVMMap.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CKestrinEntry& kestrin = modules.kestrin;
  kestrin.pfnCreate = [](CProjekt& projekt) -> CKestrinProjectList* {
    auto* pRunning = dynamic_cast<CProjektRT*>(&projekt);
    return pRunning ? new CKestrinProjectList(pRunning) : nullptr;
  };
  kestrin.pfnDelete = [](CKestrinProjectList* pList) { delete pList; };
  kestrin.pfnStart = [](CProjekt&, CKestrinProjectList& list) { list.Load(); };
  kestrin.pfnNetStateChanged = [](CProjektRT& projekt) {
    CKestrinVMMap* pMap = CVynor::Get() ? CVynor::Get()->GetKestrinVMMap() : nullptr;
    if (pMap) pMap->UpdateStatesOf(&projekt);
  };
});

}  // namespace
