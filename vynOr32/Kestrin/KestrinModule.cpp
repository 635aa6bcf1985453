// The soft-PLC project list in the running project's module steps: made with a running project,
// loaded during its start, deleted with it.
#include "vynor/Kestrin/KestrinProject.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CModuleEntry<CKestrinProjectList>& kestrin = modules.kestrin;
  kestrin.pfnCreate = [](CProjekt& projekt) -> CKestrinProjectList* {
    auto* pRunning = dynamic_cast<CProjektRT*>(&projekt);
    return pRunning ? new CKestrinProjectList(pRunning) : nullptr;
  };
  kestrin.pfnDelete = [](CKestrinProjectList* pList) { delete pList; };
  kestrin.pfnStart = [](CProjekt&, CKestrinProjectList& list) { list.Load(); };
});

}  // namespace
