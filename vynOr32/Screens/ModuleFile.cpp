/*
 * Runs a module's load or save callback on an opened archive and turns an MFC exception into a
 * report and FALSE.
 */
#include "ModuleFile.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Projekt.h"

BOOL SerializeModuleFile(CDateiCompile& module, BOOL bStore, LPCWSTR pszReport, const std::function<void()>& empty,
                         const std::function<void(CArchive&)>& serialize) {
  CProjekt* pProjekt = module.GetProjekt();
  if (pProjekt == nullptr) return FALSE;
  QV_CSerialize context(pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
  // Declared before the archive, so that it is destroyed after it.
  CFile file;
  try {
    CFileAutoPtr archive(module.OpenArchive(&file, &context, bStore, DATEI_COMPILE_SYSTEM_DIR, TRUE));
    if (!archive.Get()) return FALSE;
    if (!bStore) empty();
    serialize(*archive.Get());
    // Kept inside the try, so an exception while finishing is reported like one from the callback.
    archive.Finish();
    return TRUE;
  } catch (CException* e) {
    qv_ReportException(e, pszReport, FALSE);
    e->Delete();
    if (!bStore) empty();
    return FALSE;
  }
}
