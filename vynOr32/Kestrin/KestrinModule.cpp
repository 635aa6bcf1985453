// The soft-PLC project list in the running project's module steps: made with a running project,
// loaded during its start, deleted with it; the application's machines of the project learn a
// change of its network state. A project that goes takes its machines and every machine's
// bindings to its variables with it.
#include "vynor/App/Vynor.h"
#include "vynor/Kestrin/KestrinProject.h"
#include "vynor/Kestrin/KestrinVMMap.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

CKestrinVMMap* VMMap() { return CVynor::Get() ? CVynor::Get()->GetKestrinVMMap() : nullptr; }

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CKestrinEntry& kestrin = modules.kestrin;
  kestrin.pfnCreate = [](CProjekt& projekt) -> CKestrinProjectList* {
    auto* pRunning = dynamic_cast<CProjektRT*>(&projekt);
    return pRunning ? new CKestrinProjectList(pRunning) : nullptr;
  };
  kestrin.pfnDelete = [](CKestrinProjectList* pList) {
    if (CKestrinVMMap* pMap = VMMap()) pMap->ForgetProjekt(pList->GetProjekt());
    delete pList;
  };
  kestrin.pfnStart = [](CProjekt&, CKestrinProjectList& list) { list.Load(); };
  kestrin.pfnNetStateChanged = [](CProjektRT& projekt) {
    if (CKestrinVMMap* pMap = VMMap()) pMap->UpdateStatesOf(&projekt);
  };
});

}  // namespace
