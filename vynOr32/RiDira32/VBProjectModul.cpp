// The project automation object's entry in the module registry: each running project gets its
// automation object while its modules are created, with the application's projects collection
// as parent. The object raises "Active" when the project starts, "Inactive" when it stops and
// the reload's events; when the project unloads, the object forgets it before its release, so
// that a script still holding it finds no project.
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/RiDira32/VBProjects.h"

namespace {

CVB_CProject& ProjectObject(CMvbMfcProjectBase& project) { return static_cast<CVB_CProject&>(project); }

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CScriptProjectEntry& entry = modules.scriptProject;
  entry.pfnCreate = [](CProjektRT& projekt) -> CMvbMfcProjectBase* {
    CVynor* pApp = CVynor::Get();
    return new CVB_CProject(pApp != nullptr ? pApp->GetProjects() : nullptr, &projekt);
  };
  entry.pfnDelete = [](CMvbMfcProjectBase* pProject) {
    ProjectObject(*pProject).DetachProjekt();
    pProject->ExternalRelease();
  };
  entry.pfnStart = [](CProjektRT&, CMvbMfcProjectBase& project) { ProjectObject(project).StartProject(); };
  entry.pfnStop = [](CProjektRT&, CMvbMfcProjectBase& project) { ProjectObject(project).StopProject(); };
  entry.pfnPreReload = [](CProjektRT&, CMvbMfcProjectBase& project) { ProjectObject(project).FirePreReload(); };
  entry.pfnPostReload = [](CProjektRT&, CMvbMfcProjectBase& project) { ProjectObject(project).FirePostReload(); };
  entry.pfnIsModified = [](CMvbMfcProjectBase& project) { return ProjectObject(project).IsModified(); };
});

}  // namespace
