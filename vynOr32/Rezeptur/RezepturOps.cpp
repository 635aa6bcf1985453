// The manager's operations on one recipe by name: execute, read, copy, import and export.
#include "qvtools/QV_FileSystem.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Rezeptur/RezepturVerw.h"

namespace {

// The characters a file name made from a recipe name cannot hold.
constexpr char16_t kNotInFileNames[] = u"\\/?*:<>|\"";

}  // namespace

CString CRezepturVerw::RecipeFilePath(const CString& fileName, BOOL bCreateFolder) const {
  if (!QV_FileSystem::GetFileSystem(fileName).IsEmpty()) return fileName;
  CString folder;
  if (CProjekt* pProjekt = GetProjekt()) pProjekt->GetConfiguredPath(folder, u"EXPORTPFAD", nullptr, TRUE);
  if (bCreateFolder && !QV_FileSystem::DirectoryExists(folder)) QV_FileSystem::MakeDirectory(folder);
  return folder + QV_FileSystem::GetFileName(fileName);
}

BOOL CRezepturVerw::WriteRecipe(const CString& name) {
  CRezeptur* pRezeptur = FindRecipe(name);
  DWORD dwStatus = 0;
  return pRezeptur != nullptr && pRezeptur->WriteValues(dwStatus);
}

BOOL CRezepturVerw::ReadRecipe(const CString& name, BOOL bReport) {
  CRezeptur* pRezeptur = FindRecipe(name);
  if (pRezeptur == nullptr) return FALSE;
  if (pRezeptur->IsAuthorized(bReport, nullptr)) return pRezeptur->ReadValues();
  if (!bReport) OnRecipeRead(pRezeptur, nullptr, TRUE);
  return FALSE;
}

BOOL CRezepturVerw::CopyRecipe(const CString& source, const CString& target, BOOL bReport) {
  CRezeptur* pSource = FindRecipe(source);
  if (pSource == nullptr) return FALSE;
  CRezeptur* pTarget = target.IsEmpty() ? nullptr : FindRecipe(target);
  if (pTarget == nullptr) {
    CRezepturPtr pNew(CreateRecipe(0));
    if (!pNew) return FALSE;
    if (!target.IsEmpty()) pNew->SetName(target);
    if (!AddRecipe(pNew.get())) return FALSE;
    CRezeptur* pAdded = pNew.release();
    pAdded->Assign(pSource);
    // The assignment cleared the link; later edits of the copy enter their events.
    pAdded->SetVerw(this);
    OnRecipeCreated(pAdded);
    return TRUE;
  }
  if (pTarget == pSource) return TRUE;
  if (!pTarget->IsAuthorized(bReport, nullptr)) {
    if (!bReport) OnRecipeOverwritten(pSource, pTarget, TRUE);
    return FALSE;
  }
  OnRecipeOverwritten(pSource, pTarget, FALSE);
  pTarget->Assign(pSource);
  pTarget->SetVerw(this);
  return TRUE;
}

BOOL CRezepturVerw::ImportRecipe(const CString& fileName, CString& name, BOOL bReport, CWnd* pParent) {
  const CString path = RecipeFilePath(fileName, FALSE) + u".TXT";
  CRezepturPtr pNew(new CRezeptur(GetProjekt(), u"Dummy"));
  if (!pNew->ImportText(path)) return FALSE;
  name = pNew->GetName();
  CRezeptur* pReplaced = FindRecipe(name);
  if (pReplaced != nullptr && !pReplaced->IsAuthorized(bReport, pParent)) {
    if (!bReport) OnRecipeImported(pNew.get(), pReplaced, TRUE);
    return FALSE;
  }
  OnRecipeImported(pNew.get(), pReplaced, FALSE);
  if (pReplaced != nullptr) DeleteRecipe(name, FALSE);
  if (!AddRecipe(pNew.get())) return FALSE;
  pNew.release();
  return TRUE;
}

BOOL CRezepturVerw::ExportRecipe(const CString& name, const CString& fileName, BOOL bNameFromRecipe) {
  CString file = bNameFromRecipe ? name : fileName;
  if (bNameFromRecipe) {
    for (const char16_t* p = kNotInFileNames; *p != 0; ++p) file.Replace(*p, u'_');
  }
  if (file.IsEmpty()) return FALSE;
  const CString path = RecipeFilePath(file, TRUE) + u".txt";
  const CRezeptur* pRezeptur = FindRecipe(name);
  return pRezeptur != nullptr && pRezeptur->ExportText(path);
}
