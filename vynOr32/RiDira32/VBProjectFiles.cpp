// The project automation object's VBA macro project: its files in the project's system folder,
// their save and their modified test, and the renames of its modules after a load.
#include "qvtools/QV_FileSystem.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RiDira32/ScriptManager.h"
#include "vynor/RiDira32/VBProject.h"

namespace {

constexpr char16_t kProjectFile[] = u"Project.vba";
constexpr char16_t kSaveFile[] = u"VBA_TMP.vba";

}  // namespace

BOOL CVB_CProject::AreMacrosEnabled() {
  const auto* pApp = dynamic_cast<const CVynorScriptApp*>(CVynor::Get());
  return pApp != nullptr && pApp->IsMacroEnabled();
}

CString CVB_CProject::MacroFilePath(LPCWSTR pszFile) const {
  CString path;
  if (m_pProjekt != nullptr) m_pProjekt->MakeFilePath(path, ProjektDir::System, pszFile);
  return path;
}

BOOL CVB_CProject::SaveProject(LPCTSTR, DWORD) {
  if (!AreMacrosEnabled() || m_pProjekt == nullptr || !QueryEngineProject(0)) return FALSE;
  if (!Reserved26(MacroFilePath(kSaveFile)) || !Reserved26(MacroFilePath(m_strModuleFile))) return FALSE;
  RestoreProjectFile();
  SetCompanionFlag(FALSE);
  return TRUE;
}

BOOL CVB_CProject::Reserved33() {
  const BOOL bAnswer = CMvbMfcProjectBase::Reserved33();
  CVB_CDVbaMacroManager::RenameVbaModule(this, u"ModulElement", u"ModuleElement");
  CVB_CDVbaMacroManager::RenameVbaModule(this, u"Scheduler", u"ModuleScheduler");
  return bAnswer;
}

void CVB_CProject::Close() {
  m_pTasks->UnloadTasks(nullptr);
  ExternalRelease();
}

BOOL CVB_CProject::SaveIfModified() { return !QueryEngineProject(0) || SaveToFile(); }

BOOL CVB_CProject::RestoreProjectFile() {
  const CString moduleFile = MacroFilePath(m_strModuleFile);
  if (m_pProjekt == nullptr || !QV_FileSystem::FileExists(moduleFile)) return FALSE;
  const CString projectFile = MacroFilePath(kProjectFile);
  QV_FileSystem::DeleteFileW(projectFile);
  return QV_FileSystem::CopyFileW(moduleFile, projectFile, 0);
}

BOOL CVB_CProject::PrepareModuleFile() {
  const CString projectFile = MacroFilePath(kProjectFile);
  if (m_pProjekt == nullptr || !QV_FileSystem::FileExists(projectFile)) return FALSE;
  for (int nNext = 1; QV_FileSystem::FileExists(MacroFilePath(m_strModuleFile)) &&
                      !QV_FileSystem::DeleteFileW(MacroFilePath(m_strModuleFile));
       ++nNext)
    m_strModuleFile.Format(u"Project_m%d.vba", nNext);
  return QV_FileSystem::CopyFileW(projectFile, MacroFilePath(m_strModuleFile), 0);
}

BOOL CVB_CProject::IsModified() const {
  const CString projectFile = MacroFilePath(kProjectFile);
  const CString moduleFile = MacroFilePath(m_strModuleFile);
  const BOOL bFilesDiffer = AreMacrosEnabled() && m_pProjekt != nullptr && QV_FileSystem::FileExists(projectFile) &&
                            (!QV_FileSystem::FileExists(moduleFile) ||
                             !QV_FileSystem::CompareFileTime(projectFile, moduleFile));
  return bFilesDiffer || m_pTasks->HasChanges();
}
