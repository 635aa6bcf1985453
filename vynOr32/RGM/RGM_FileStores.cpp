/*
 * Stores recipe groups as folders below the project's recipe folder. A group's file holds its
 * header and its variables in two sections; a recipe's file holds the recipe header and the values
 * in the same way, so one section can be rewritten by itself. The store classes build a path,
 * check that the group folder exists and pass a lambda to WriteSection or ReadSection, which open
 * the file, handle the version tag and catch archive exceptions. Changes are reported to the
 * change log along the way, and long loops call DoMultiTasking, whose FALSE ends them.
 */
#include "vynor/RGM/RGM_FileStores.h"

#include <algorithm>
#include <functional>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/RGM/RGM_SectionFile.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Each kind of section has its own sub-version. Raising one affects new files; the reading side
// must go on handling the older tag.
constexpr WORD kGroupHeaderSubVersion = 1;
constexpr WORD kVariablesSubVersion = 0;
constexpr WORD kRecipeHeaderSubVersion = 0;
constexpr WORD kValuesSubVersion = 0;
// The group header holds the equipment-group links from this tag on.
constexpr WORD kLinksVersion = 6500;
constexpr WORD kLinksSubVersion = 1;
constexpr DWORD kNormalFiles = 128;

using Record = std::function<void(CArchive&, const QV_CVersion&)>;

// A missing project counts as version 0.
WORD ProjektVersion(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

// One section of the file: the stream's version tag, then the record, under the project's
// serialization context. A write that fails leaves the file as it was.
BOOL WriteSection(const CString& path, UINT nMode, CProjekt* pProjekt, WORD wSubVersion, const Record& record) {
  if (path.IsEmpty()) return FALSE;
  CRGM_SectionFile file;
  if (!file.Open(path, nMode)) return FALSE;
  try {
    std::unique_ptr<CArchive> pArchive = file.CreateArchive();
    QV_CSerialize context(pArchive.get(), pProjekt, pProjekt != nullptr ? pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                          ProjektVersion(pProjekt));
    QV_CVersion version(wSubVersion, ProjektVersion(pProjekt));
    // Goes ahead of the record, and ReadSection takes it off again in the same place. The record
    // receives the tag to choose its layout.
    version.Serialize(*pArchive);
    record(*pArchive, version);
    // Closed inside the try block, because flushing the archive's last buffer can throw as well,
    // for instance on a full disk.
    pArchive->Close();
  } catch (CException* e) {
    qv_ReportException(e, path, FALSE);
    e->Delete();
    file.Abort();
    return FALSE;
  }
  // The result counts: the section is not reported as written until closing the file succeeds.
  return file.Close();
}

// Keeps a section without data apart from a damaged one. Callers treat kEmpty as success with
// nothing to add.
enum class SectionRead { kFailed, kEmpty, kRead };

// bEvenEmpty reads an empty section too, which then fails as a cut one.
SectionRead ReadSection(const CString& path, UINT nMode, CProjekt* pProjekt, const Record& record,
                        BOOL bEvenEmpty = FALSE) {
  if (path.IsEmpty()) return SectionRead::kFailed;
  CRGM_SectionFile file;
  if (!file.Open(path, nMode)) return SectionRead::kFailed;
  // The two sections fill independently: a new group has a header, while its variables are still
  // empty.
  const BOOL bHasSection = nMode == CRGM_SectionFile::modeReadHeader ? file.HasHeaderData() : file.HasData();
  if (!bHasSection && !bEvenEmpty) return SectionRead::kEmpty;
  try {
    std::unique_ptr<CArchive> pArchive = file.CreateArchive();
    // MFC puts this name into the exceptions the archive throws, so the report names the damaged
    // file.
    pArchive->m_strFileName = path;
    QV_CSerialize context(pArchive.get(), pProjekt, pProjekt != nullptr ? pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                          ProjektVersion(pProjekt));
    // The 0 is a placeholder that reading the tag overwrites.
    QV_CVersion version(0, ProjektVersion(pProjekt));
    version.Serialize(*pArchive);
    record(*pArchive, version);
    pArchive->Close();
  } catch (CException* e) {
    qv_ReportException(e, path, FALSE);
    e->Delete();
    qv_ErrorLog(u"RGM_FileStores", __LINE__, CString(u"Damaged recipe-group file left out: ") + path);
    // The record may have filled its object in part by now, so callers drop or ignore what they
    // got.
    return SectionRead::kFailed;
  }
  file.Close();
  return SectionRead::kRead;
}

// An empty path stands for a name that was refused, and counts as not existing. Used for folders
// as well as files.
BOOL Exists(const CString& path) { return !path.IsEmpty() && QV_FileSystem::FileExists(path); }

// A progress window for a long loop, only when it is to be shown.
std::unique_ptr<CProgress> MakeProgress(BOOL bShow, const CString& title, INT_PTR nCount) {
  // A null pointer is a valid result here; DoMultiTasking tests for it before it moves the bar.
  if (!bShow) return nullptr;
  auto pProgress = std::make_unique<CProgress>(false, title, title, 0, static_cast<int>(nCount));
  pProgress->Start();
  return pProgress;
}

// Serves both directions, so the field order stands side by side. The types must match too: a WORD
// followed by three DWORDs.
void GroupHeader(CArchive& ar, const QV_CVersion& version, CObRezepturen& group) {
  if (ar.IsStoring()) {
    ar << group.GetType() << group.GetVersion() << group.GetRes2() << group.GetRes3();
  } else {
    WORD wType = 0;
    DWORD dwVersion = 0, dwRes2 = 0, dwRes3 = 0;
    ar >> wType >> dwVersion >> dwRes2 >> dwRes3;
    group.SetType(wType);
    group.SetVersion(dwVersion);
    group.SetRes2(dwRes2);
    group.SetRes3(dwRes3);
    // Emptied before the links are read below, so that loading into a used group does not add to
    // its old links. An older file has no links and leaves the existing ones as they are.
    if (version.IstVersion(kLinksVersion, kLinksSubVersion)) group.GetSystemModelGroups().DeleteAll();
  }
  if (version.IstVersion(kLinksVersion, kLinksSubVersion)) group.GetSystemModelGroups().Serialize(ar);
}

// A renumbered recipe keeps the project's recipe number counter above its number.
void WriteRecipeHeader(CArchive& ar, CObRezept& recipe, CProjekt* pProjekt) {
  // A previous number other than -1 marks a renumbering not yet saved. Clearing it here makes the
  // counter update happen once, so whoever needs the old number must read it before this call.
  if (recipe.GetPreviousNumber() != -1) {
    recipe.ClearPreviousNumber();
    if (CObRezepturenBase* pBase = pProjekt != nullptr ? pProjekt->GetObRezepturenBase() : nullptr)
      pBase->RaiseRecipeNumber(recipe.GetRecipeNumber());
  }
  ar << recipe.GetReserved() << recipe.GetRecipeNumber() << recipe.m_strComment1 << recipe.m_strComment2
     << recipe.m_strUserChange;
  rgm::SerializeDate(ar, recipe.m_timeChange);
  ar << recipe.m_strUserSent;
  rgm::SerializeDate(ar, recipe.m_timeSent);
  // The flag is written as a full DWORD, and ReadRecipeHeader reads it with that width.
  ar << static_cast<DWORD>(recipe.GetWriteSync() ? 1 : 0) << recipe.GetWriteTimeout() << recipe.GetPWLevel();
  recipe.SetModified(FALSE);
}

// Mirrors the field order of WriteRecipeHeader. Numbers and flags go through locals, because the
// recipe takes them by setters.
void ReadRecipeHeader(CArchive& ar, CObRezept& recipe) {
  DWORD dwReserved = 0, dwSync = 0, dwTimeout = 0;
  LONG nNumber = -1;
  WORD wLevel = 0;
  ar >> dwReserved >> nNumber >> recipe.m_strComment1 >> recipe.m_strComment2 >> recipe.m_strUserChange;
  rgm::SerializeDate(ar, recipe.m_timeChange);
  ar >> recipe.m_strUserSent;
  rgm::SerializeDate(ar, recipe.m_timeSent);
  ar >> dwSync >> dwTimeout >> wLevel;
  recipe.SetReserved(dwReserved);
  recipe.SetRecipeNumber(nNumber, FALSE);
  recipe.SetWriteSync(dwSync != 0);
  recipe.SetWriteTimeout(dwTimeout);
  recipe.SetPWLevel(wLevel);
  // Comes last, so that the setters above leave no mark of a change on a freshly loaded recipe.
  recipe.SetModified(FALSE);
}

}  // namespace

// ---- CRGM_Base ----

BOOL CRGM_Base::DoMultiTasking(int& nCounter, int nDivisor, CProgress* pProgress) const {
  // Counts handled items, with or without multitasking, because the progress bar uses the same
  // number.
  ++nCounter;
  if (m_bMultiTasking) {
    // A divisor of 10 gives way to other work at items 10, 20 and so on; 0 does it on each call,
    // and a negative one not at all, since k then stays nonzero.
    const int k = nDivisor > 0 ? nCounter % nDivisor : nDivisor;
    // FALSE asks the caller to stop its loop.
    if (k == 0 && !c_qvtoolsMultitasking(0, 0)) return FALSE;
  }
  if (m_bShowProgress && pProgress != nullptr) pProgress->SetPos(nCounter);
  return TRUE;
}

// ---- CRGM_Paths ----

CString CRGM_Paths::RgmFolder() const {
  CString folder;
  if (m_pProjekt != nullptr) m_pProjekt->MakeFilePath(folder, ProjektDir::RgmFb, nullptr);
  return folder;
}

// A name that is not plain, or a missing project, gives an empty path. The other path builders
// pass this on, and the stores take an empty path as failure, so no folder is touched under such a
// name.
CString CRGM_Paths::GroupFolder(const CString& groupName) const {
  if (m_pProjekt == nullptr || !QV_FileSystem::IsPlainName(groupName)) return CString();
  return QV_FileSystem::AppendWildcard(RgmFolder(), groupName);
}

// One file for both sections: the group header and the variable list.
CString CRGM_Paths::GroupFile(const CString& groupName) const {
  const CString folder = GroupFolder(groupName);
  return folder.IsEmpty() ? folder : QV_FileSystem::AppendWildcard(folder, u"data.rgp");
}

// The recipe's name is not part of the record but stands in the file name alone; LoadRecipes gets
// it back from there.
CString CRGM_Paths::RecipeFile(const CString& groupName, const CString& recipeName) const {
  const CString folder = GroupFolder(groupName);
  if (folder.IsEmpty() || !QV_FileSystem::IsPlainName(recipeName)) return CString();
  return QV_FileSystem::AppendWildcard(folder, recipeName + u".rcp");
}

// ---- CRGM_FileGroups ----

BOOL CRGM_FileGroups::CreateGroup(CObRezepturen& group) {
  const CString folder = GroupFolder(group.GetName());
  if (folder.IsEmpty() || Exists(folder)) return FALSE;
  // MakePath may report failure for a folder that is there after all, so the folder itself
  // decides.
  if (!QV_FileSystem::MakePath(folder) && !QV_FileSystem::DirectoryExists(folder)) return FALSE;
  if (!SaveGroup(group)) return FALSE;
  // SaveGroup reports a creation just when it makes the folder itself. Here the folder existed
  // before that call, so this is the one report.
  Report().LogGroupCreated(group);
  EndReports();
  return TRUE;
}

// Writes the header section; the variables in the same file belong to CRGM_FileVariables. A group
// without a folder gets one first and is then logged as created.
BOOL CRGM_FileGroups::SaveGroup(CObRezepturen& group) {
  const CString folder = GroupFolder(group.GetName());
  if (folder.IsEmpty()) return FALSE;
  if (!Exists(folder)) {
    if (!QV_FileSystem::MakePath(folder)) return FALSE;
    Report().LogGroupCreated(group);
    EndReports();
  }
  return WriteSection(GroupFile(group.GetName()), CRGM_SectionFile::modeWriteHeader, GetProjekt(),
                      kGroupHeaderSubVersion,
                      [&group](CArchive& ar, const QV_CVersion& version) { GroupHeader(ar, version, group); });
}

// An empty header section is a success and leaves the group as the caller made it. FALSE means a
// missing folder or a file that cannot be read.
BOOL CRGM_FileGroups::LoadGroup(CObRezepturen& group) {
  if (!Exists(GroupFolder(group.GetName()))) return FALSE;
  return ReadSection(GroupFile(group.GetName()), CRGM_SectionFile::modeReadHeader, GetProjekt(),
                     [&group](CArchive& ar, const QV_CVersion& version) { GroupHeader(ar, version, group); }) !=
         SectionRead::kFailed;
}

BOOL CRGM_FileGroups::DeleteGroup(const CString& name) {
  const CString folder = GroupFolder(name);
  if (folder.IsEmpty()) return FALSE;
  // The aim is already reached, so this succeeds, but nothing is logged.
  if (!Exists(folder)) return TRUE;
  if (!QV_FileSystem::DeleteDirectory(folder, TRUE)) return FALSE;
  Report().LogGroupDeleted(name);
  EndReports();
  return TRUE;
}

BOOL CRGM_FileGroups::RenameGroup(const CString& oldName, const CString& newName) {
  const CString from = GroupFolder(oldName), to = GroupFolder(newName);
  // An existing target is refused, so two groups are not merged by a rename.
  if (from.IsEmpty() || to.IsEmpty() || !Exists(from) || Exists(to)) return FALSE;
  if (!MoveFile(from, to)) return FALSE;
  Report().LogGroupRenamed(oldName, newName);
  EndReports();
  return TRUE;
}

BOOL CRGM_FileGroups::GetGroupNames(CStringList& names) {
  // Without a project there are no groups: a success with the list unchanged.
  if (GetProjekt() == nullptr) return TRUE;
  QV_FileSystem files;
  files.GetSubdirList(names, RgmFolder(), 0);
  return TRUE;
}

// ---- CRGM_FileRecipes ----

BOOL CRGM_FileRecipes::CreateRecipe(CObRezept& recipe, CObRezepturen& group) {
  CObList recipes;
  // A plain CObList does not delete its elements, so the caller keeps the recipe.
  recipes.AddTail(&recipe);
  return SaveRecipes(recipes, group);
}

// Writes the header sections of the given recipes; their values are saved by CRGM_FileValues. A
// recipe that fails turns the result to FALSE but does not keep the rest from being written, while
// a stop request ends the loop at once.
BOOL CRGM_FileRecipes::SaveRecipes(const CObList& recipes, CObRezepturen& group) {
  if (!Exists(GroupFolder(group.GetName()))) return FALSE;
  std::unique_ptr<CProgress> pProgress = MakeProgress(IsShowProgress(), group.GetName(), recipes.GetCount());
  BOOL bResult = TRUE;
  int nCounter = 0;
  for (POSITION pos = recipes.GetHeadPosition(); pos != nullptr;) {
    auto& recipe = *static_cast<CObRezept*>(recipes.GetNext(pos));
    const CString path = RecipeFile(group.GetName(), recipe.GetName());
    // Asked before the write, which creates the file; afterwards a new recipe could not be told
    // from an old one.
    const BOOL bExisted = Exists(path);
    if (!WriteSection(path, CRGM_SectionFile::modeWriteHeader, GetProjekt(), kRecipeHeaderSubVersion,
                      [&](CArchive& ar, const QV_CVersion&) {
                        // Logged before WriteRecipeHeader, which clears the previous number.
                        if (recipe.GetPreviousNumber() != -1) {
                          Report().LogRecipeNumberChange(recipe, recipe.GetPreviousNumber());
                          EndReports();
                        }
                        WriteRecipeHeader(ar, recipe, GetProjekt());
                      })) {
      bResult = FALSE;
      continue;
    }
    if (!DoMultiTasking(nCounter, 1, pProgress.get())) return FALSE;
    if (!bExisted) Report().LogRecipeCreated(recipe);
  }
  EndReports();
  return bResult;
}

// Adds a recipe to the group for each file with a readable header, without its values. Damaged
// files are left out and make the result FALSE, but the others are still loaded, so the group can
// be filled in part even then.
BOOL CRGM_FileRecipes::LoadRecipes(CObRezepturen& group) {
  const CString folder = GroupFolder(group.GetName());
  if (!Exists(folder)) return FALSE;
  CStringList files;
  QV_FileSystem fileSystem;
  fileSystem.GetFileList(&files, folder, u"*.rcp", kNormalFiles, false);
  std::unique_ptr<CProgress> pProgress = MakeProgress(IsShowProgress(), group.GetName(), files.GetCount());
  BOOL bResult = TRUE;
  int nCounter = 0;
  for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
    const CString path = files.GetNext(pos);
    // The smart pointer owns the recipe until it is read completely; release then hands it to the
    // group, and a failed one is deleted at the end of the round.
    CObRezeptPtr pRecipe(new CObRezept(GetProjekt(), QV_FileSystem::GetBaseFileName(path)));
    CObRezept& recipe = *pRecipe;
    if (ReadSection(path, CRGM_SectionFile::modeReadHeader, GetProjekt(),
                    [&recipe](CArchive& ar, const QV_CVersion&) { ReadRecipeHeader(ar, recipe); },
                    TRUE) == SectionRead::kRead)
      group.AppendRecipe(pRecipe.release());
    else
      bResult = FALSE;
    if (!DoMultiTasking(nCounter, 1, pProgress.get())) return FALSE;
  }
  return bResult;
}

// Works on the file and the log; the group's list of recipes in memory is left to the caller.
BOOL CRGM_FileRecipes::DeleteRecipe(const CObRezept& recipe, CObRezepturen& group) {
  if (!Exists(GroupFolder(group.GetName()))) return FALSE;
  const CString path = RecipeFile(group.GetName(), recipe.GetName());
  if (path.IsEmpty()) return FALSE;
  QV_FileSystem::DeleteFileW(path);
  Report().LogRecipeDeleted(recipe);
  EndReports();
  return TRUE;
}

// Moves the file and leaves the recipe object's name alone, which is why the log can still take
// the old name from it. An existing file under the new name is not overwritten.
BOOL CRGM_FileRecipes::RenameRecipe(const CObRezept& recipe, const CString& newName, CObRezepturen& group) {
  const CString from = RecipeFile(group.GetName(), recipe.GetName());
  const CString to = RecipeFile(group.GetName(), newName);
  if (from.IsEmpty() || to.IsEmpty() || !Exists(from) || Exists(to)) return FALSE;
  if (!QV_FileSystem::RenameFile(from, to)) return FALSE;
  Report().LogRecipeRenamed(recipe, newName);
  EndReports();
  return TRUE;
}

// Reads the recipe headers of all groups from disk, one temporary group at a time, and keeps the
// greatest number. 0 means that no higher number was found or that the loop was stopped.
DWORD CRGM_FileRecipes::GetHighestRecipeNumber() {
  CStringList names;
  CRGM_FileGroups(GetProjekt()).GetGroupNames(names);
  std::unique_ptr<CProgress> pProgress = MakeProgress(IsShowProgress(), CString(), names.GetCount());
  DWORD dwHighest = 0;
  int nCounter = 0;
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
    CObRezepturenPtr pGroup(new CObRezepturen(GetProjekt(), names.GetNext(pos)));
    LoadRecipes(*pGroup);
    for (POSITION r = pGroup->GetRecipes().GetHeadPosition(); r != nullptr;) {
      const auto* pRecipe = static_cast<const CObRezept*>(pGroup->GetRecipes().GetNext(r));
      dwHighest = std::max(dwHighest, static_cast<DWORD>(pRecipe->GetRecipeNumber()));
    }
    if (!DoMultiTasking(nCounter, 1, pProgress.get())) return 0;
  }
  return dwHighest;
}

// ---- CRGM_FileVariables ----

BOOL CRGM_FileVariables::LoadVariables(CObRezepturen& group) {
  if (!Exists(GroupFolder(group.GetName()))) return FALSE;
  // Read into a local list first, so that a file damaged halfway adds no channels to the group.
  CObKanalList read(TRUE);
  const SectionRead result =
      ReadSection(GroupFile(group.GetName()), CRGM_SectionFile::modeReadData, GetProjekt(),
                  [&read](CArchive& ar, const QV_CVersion&) { read.Serialize(ar); });
  // Here an empty section is a group without variables yet, and so a success.
  if (result != SectionRead::kRead) return result == SectionRead::kEmpty;
  while (!read.IsEmpty()) group.AddChannel(static_cast<CObKanal*>(read.RemoveHead()));
  return TRUE;
}

// Writes the group's whole variable list in one go; the list in reported just names the channels
// to log as added.
BOOL CRGM_FileVariables::SaveVariables(const CObList& reported, CObRezepturen& group) {
  if (!Exists(GroupFolder(group.GetName()))) return FALSE;
  const BOOL bResult = WriteSection(GroupFile(group.GetName()), CRGM_SectionFile::modeWriteData, GetProjekt(),
                                    kVariablesSubVersion, [&group](CArchive& ar, const QV_CVersion&) {
                                      group.GetVariables().Serialize(ar);
                                    });
  // The counts follow the list in memory and are rebuilt whether or not the write succeeded.
  group.RebuildFilterCounts();
  for (POSITION pos = reported.GetHeadPosition(); pos != nullptr;) {
    if (const auto* pKanal = static_cast<const CObKanal*>(reported.GetNext(pos))) Report().LogVariableAdded(*pKanal);
  }
  EndReports();
  return bResult;
}

// Expects the removed channels to be out of the group's list already, because the list is written
// as it stands. They must still exist, since the log reads their variables afterwards.
BOOL CRGM_FileVariables::RemoveVariables(const CObList& removed, CObRezepturen& group) {
  const BOOL bResult = SaveVariables(group.GetVariables(), group);
  for (POSITION pos = removed.GetHeadPosition(); pos != nullptr;) {
    if (const auto* pKanal = static_cast<const CObKanal*>(removed.GetNext(pos)))
      Report().LogVariableReleased(*pKanal, group);
  }
  EndReports();
  return bResult;
}

// Goes through the groups on disk and points the channels of one variable to another. Returns the
// number of channels changed, not of groups.
LONG CRGM_FileVariables::ReplaceVariable(const CVariableBase& oldVariable, CVariableBase& newVariable) {
  CStringList names;
  if (!CRGM_FileGroups(GetProjekt()).GetGroupNames(names)) return 0;
  std::unique_ptr<CProgress> pProgress = MakeProgress(IsShowProgress(), CString(), names.GetCount());
  LONG nCount = 0;
  int nCounter = 0;
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
    CObRezepturenPtr pGroup(new CObRezepturen(GetProjekt(), names.GetNext(pos)));
    LoadVariables(*pGroup);
    BOOL bChanged = FALSE;
    for (POSITION k = pGroup->GetVariables().GetHeadPosition(); k != nullptr;) {
      CObKanal* pKanal = pGroup->GetVariables().GetNextKanal(k);
      const CVariableBase* pVariable = pKanal->GetVariable();
      // Names are compared without regard to case. A channel whose variable cannot be resolved is
      // left alone.
      if (pVariable == nullptr || pVariable->GetName().CompareNoCase(oldVariable.GetName()) != 0) continue;
      // The new link is made with the channel's own project.
      pKanal->SetLink(CProjektVariable(pKanal->GetProjekt(), &newVariable));
      bChanged = TRUE;
      ++nCount;
    }
    // Groups without a match are not rewritten.
    if (bChanged) SaveVariables(pGroup->GetVariables(), *pGroup);
    // Frees the loaded group before DoMultiTasking lets other work run. A stop there ends the
    // loop, but the groups already saved stay changed.
    pGroup.reset();
    if (!DoMultiTasking(nCounter, 1, pProgress.get())) break;
  }
  return nCount;
}

// ---- CRGM_FileValues ----

BOOL CRGM_FileValues::LoadValues(CObRezept& recipe) {
  const CObRezepturen* pGroup = recipe.GetGroup();
  if (pGroup == nullptr || !Exists(GroupFolder(pGroup->GetName()))) return FALSE;
  // Values are collected here first, so a damaged file leaves the recipe without a half-read list.
  rgm::CRefList read;
  const SectionRead result = ReadSection(RecipeFile(pGroup->GetName(), recipe.GetName()),
                                         CRGM_SectionFile::modeReadData, GetProjekt(),
                                         [&read](CArchive& ar, const QV_CVersion&) {
                                           rgm::ReadRefList(ar, read, RUNTIME_CLASS(CObWert));
                                         });
  if (result != SectionRead::kRead) return result == SectionRead::kEmpty;
  const BOOL bTracked = GetChangeLog().IsChangeSummary() || GetChangeLog().IsChangeDetail();
  while (!read.IsEmpty()) {
    auto* pValue = static_cast<CObWert*>(read.RemoveHead());
    // Takes the loaded state as the starting point for change tracking. A file from before the
    // committed copies would otherwise differ from them at once, and the next save would log
    // changes nobody made.
    if (bTracked && pValue->GetVariable() != nullptr) pValue->Commit();
    recipe.AppendValue(pValue);
  }
  recipe.SetLoaded(TRUE);
  return TRUE;
}

// Compares the values with their committed side, logs the differences and commits, so that the
// same change is not logged twice. Does nothing unless change logging is on; values without a
// run-time variable are passed over and stay uncommitted.
void CRGM_FileValues::ReportChanges(CObRezept& recipe) {
  if (!GetChangeLog().IsChangeSummary() && !GetChangeLog().IsChangeDetail()) return;
  for (POSITION pos = recipe.GetValues().GetHeadPosition(); pos != nullptr;) {
    auto* pValue = static_cast<CObWert*>(recipe.GetValues().GetNext(pos));
    const auto* pVariable = dynamic_cast<const CVariableRT*>(pValue->GetVariable());
    if (pVariable == nullptr) continue;
    if (pValue->GetPreviousType() != -1) {
      CString previous;
      GetWertTypText(previous, pValue->GetPreviousType());
      Report().LogActionChange(*pValue, previous);
    }
    if (!pVariable->IsStringValue() && pValue->GetValue() != pValue->GetCommittedValue()) {
      // LogValueChange wants a whole value for the old side, so a copy gets the committed number
      // and is formatted through the same variable. A number going from 5 to 7 makes a copy
      // holding 5.
      CObWert old(*pValue);
      old.SetValue(pValue->GetCommittedValue(), FALSE);
      Report().LogValueChange(*pValue, old);
    } else if (pVariable->IsStringValue() && pValue->GetStringValue() != pValue->GetCommittedString()) {
      // The committed string is already the text to show, so no copy is needed.
      Report().LogSetValueChange(*pValue, pValue->GetCommittedString());
    }
    pValue->Commit();
  }
  EndReports();
}

BOOL CRGM_FileValues::SaveValues(CObRezept& recipe) {
  const CObRezepturen* pGroup = recipe.GetGroup();
  if (pGroup == nullptr || !Exists(GroupFolder(pGroup->GetName()))) return FALSE;
  // Has to come before the write: it commits the values, and the file then holds committed copies
  // that match the saved ones.
  ReportChanges(recipe);
  return WriteSection(RecipeFile(pGroup->GetName(), recipe.GetName()), CRGM_SectionFile::modeWriteData, GetProjekt(),
                      kValuesSubVersion,
                      [&recipe](CArchive& ar, const QV_CVersion&) { rgm::WriteRefList(ar, recipe.GetValues()); });
}
