// The folders of a project, the folders its settings redirect, and the synchronisation list of
// folders and files that a client takes over from its server.
#include <memory>

#include "ProjektPaths.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CProjektSyncEntry, QV_CBackupFile, 1)

CProjektSyncEntry::CProjektSyncEntry(LPCWSTR pszSource, LPCWSTR pszTarget, LPCWSTR pszComment, WORD wKind) {
  SetEntry(pszSource, pszTarget, pszComment, wKind);
}

namespace {

// The module paths by number: a [PATH] key, or a folder of the project.
struct ModulePath {
  LPCWSTR pszKey;
  LPCWSTR pszSubDir;
};
// The position in this table is the module path number, so a new entry belongs at the end. Number
// 2 is the graphics folder and number 7 the key BACKUP. An entry has either a key or a folder, and
// the null key tells GetModulePath which one applies.
constexpr ModulePath kModulePaths[] = {
    {u"GRAPHIK", nullptr},          {u"EXPORTPFAD", nullptr},       {nullptr, ProjektDir::Graphics},
    {u"ZUORDNUNG", nullptr},        {nullptr, ProjektDir::Lists},   {nullptr, ProjektDir::Media},
    {nullptr, ProjektDir::Reports}, {u"BACKUP", nullptr},           {u"EXPORTARV", nullptr},
    {nullptr, ProjektDir::Languages}, {nullptr, ProjektDir::Help},  {nullptr, ProjektDir::Pictures},
    {nullptr, ProjektDir::Pce},     {nullptr, ProjektDir::System},  {nullptr, ProjektDir::Videos},
    {nullptr, ProjektDir::Drivers}, {nullptr, ProjektDir::Log},     {nullptr, ProjektDir::Additional},
};

const ModulePath* FindModulePath(int nNumber) {
  if (nNumber < 0 || nNumber >= static_cast<int>(std::size(kModulePaths))) return nullptr;
  return &kModulePaths[nNumber];
}

// The positions 2 to 8 of the list: folders taken with their sub folders, position 4 alone.
struct SyncFolder {
  int nPosition;
  LPCWSTR pszKey;
  LPCWSTR pszSubDir;
  bool bTree;
};
// BuildSyncList picks an entry by index, position 1 from index 0, so the entries must stay in
// order and without gaps.
constexpr SyncFolder kSyncFolders[] = {
    {1, u"BITMAP_AKTIV", ProjektDir::Graphics, false}, {2, u"LISTEN_AKTIV", ProjektDir::Lists, true},
    {3, u"VIDEO_AKTIV", ProjektDir::Media, true},      {4, u"REPORTS_AKTIV", ProjektDir::Reports, false},
    {5, u"HELP_AKTIV", ProjektDir::Help, true},        {6, u"ADD_AKTIV", ProjektDir::Additional, true},
    {7, u"DRV_AKTIV", ProjektDir::Drivers, true},      {8, u"KESTR_AKTIV", ProjektDir::Kestrin, true},
};

}  // namespace

// Joins base, RT\FILES, sub folder and file, leaving out null or empty parts. Unlike BuildFilePath
// it gives rooted names no special treatment, and it needs no project object, so it serves source
// and target bases alike.
void CProjekt::MakeRTFilePath(CString& result, LPCWSTR pszBase, LPCWSTR pszSubDir, LPCWSTR pszFile) {
  result = QV_FileSystem::AppendWildcard(pszBase ? pszBase : u"", u"RT\\FILES");
  if (pszSubDir && *pszSubDir) result = QV_FileSystem::AppendWildcard(result, pszSubDir);
  if (pszFile && *pszFile) result = QV_FileSystem::AppendWildcard(result, pszFile);
}

// Takes the folder from the [PATH] entry, resolved against the project folder if it is relative.
// Without a usable entry the folder of pszDefaultPath is used, and if that is empty too, the
// project folder, provided bProjectDir is set.
void CProjekt::GetConfiguredPath(CString& result, LPCWSTR pszKey, LPCWSTR pszDefaultPath, BOOL bProjectDir) const {
  CString configured;
  GetProfileString(configured, u"PATH", pszKey, u"", FALSE);
  CString directory = pszDefaultPath ? QV_FileSystem::GetPath(pszDefaultPath, TRUE) : CString();
  // GetPath returns null for an empty path, so an empty text is put in its place before it is used
  // as a base.
  const LPCWSTR pszProjectDir = GetPath() ? GetPath() : u"";
  result.Empty();
  if (!configured.IsEmpty()) result = QV_FileSystem::GetAbsolutPath(pszProjectDir, configured);
  if (result.IsEmpty()) {
    if (directory.IsEmpty() && bProjectDir) directory = pszProjectDir;
    result = directory;
  }
  result = WithoutDrive(WithBackslash(result));
}

void CProjekt::GetConfiguredFilePath(CString& result, LPCWSTR pszKey, LPCWSTR pszDefaultFilePath) const {
  GetConfiguredPath(result, pszKey, pszDefaultFilePath, TRUE);
  // The setting redirects just the folder; the file name still comes from the default path.
  result += QV_FileSystem::GetFileName(pszDefaultFilePath ? pszDefaultFilePath : u"");
}

BOOL CProjekt::SetConfiguredPath(LPCWSTR pszKey, LPCWSTR pszPath) {
  WriteProfileString(u"PATH", pszKey, pszPath, FALSE);
  return TRUE;
}

BOOL CProjekt::GetModulePath(int nNumber, CString& result) const {
  result.Empty();
  const ModulePath* pPath = FindModulePath(nNumber);
  if (!pPath) return FALSE;
  if (pPath->pszKey)
    GetConfiguredPath(result, pPath->pszKey, nullptr, TRUE);
  else
    MakeFilePath(result, pPath->pszSubDir, nullptr);
  return TRUE;
}

// Only numbers with a [PATH] key can be redirected. For a fixed folder such as number 2, or a
// number outside the table, the result is FALSE and nothing is written.
BOOL CProjekt::SetModulePath(int nNumber, LPCWSTR pszPath) {
  const ModulePath* pPath = FindModulePath(nNumber);
  return pPath && pPath->pszKey ? SetConfiguredPath(pPath->pszKey, pszPath) : FALSE;
}

// Fills the list by position: 0 stands for the system folders, 1 to 8 for the fixed folders and 9
// onwards for free entries from [DIRLIST]. The linked projects follow at the end, whatever the
// count is.
BOOL CProjekt::BuildSyncList(CObList& list, BOOL bWithoutProfiles, BOOL bCETarget, LPCWSTR pszTargetBase,
                             BOOL bMustExist) const {
  const CString sourceBase = GetRTBasePath();
  CString targetBase = pszTargetBase ? pszTargetBase : u"";
  // The target base comes from the caller, then from PROJECTBASE, then from the fixed device
  // folder for a CE target, and finally from the source base itself.
  if (targetBase.IsEmpty()) GetProfileString(targetBase, u"DIRLIST", u"PROJECTBASE", u"", FALSE);
  if (targetBase.IsEmpty() && bCETarget) targetBase = u"C:\\Storage Card\\Data";
  if (targetBase.IsEmpty()) targetBase = sourceBase;

  // The count includes the fixed positions. The default of 100 covers positions 0 to 99 and so the
  // free entries SOURCE_0 to SOURCE_90, while a count of 5 also cuts off the fixed positions 5 to
  // 8.
  const int nCount = GetProfileInt(u"DIRLIST", u"COUNT", 100, FALSE);
  for (int i = 0; i < nCount; ++i) {
    if (i == 0) {
      AddSystemFolders(sourceBase, targetBase, list, bCETarget, bMustExist, bWithoutProfiles);
      continue;
    }
    CString source, target, comment;
    INT nActive = 0, nKind = 0;
    if (i <= 8) {
      const SyncFolder& folder = kSyncFolders[i - 1];
      nActive = GetProfileInt(u"DIRLIST", folder.pszKey, 1, FALSE);
      if (folder.bTree) {
        if (nActive) AddFolderTree(sourceBase, targetBase, folder.pszSubDir, list, bCETarget, bMustExist);
        // AddFolderTree has already made the entries for this position, so the common call at the
        // end of the loop must be skipped.
        continue;
      }
      MakeRTFilePath(source, sourceBase, folder.pszSubDir);
      MakeRTFilePath(target, targetBase, folder.pszSubDir);
    } else {
      // The free entries count from 0 in their keys: position 9 reads SOURCE_0, TARGET_0 and so
      // on.
      const int k = i - 9;
      auto key = [k](LPCWSTR pszFormat) {
        CString name;
        name.Format(pszFormat, k);
        return name;
      };
      GetProfileString(source, u"DIRLIST", key(u"SOURCE_%d"), u"", FALSE);
      GetProfileString(target, u"DIRLIST", key(u"TARGET_%d"), u"", FALSE);
      nActive = GetProfileInt(u"DIRLIST", key(u"AKTIV_%d"), 0, FALSE);
      nKind = GetProfileInt(u"DIRLIST", key(u"TYPE_%d"), 0, FALSE);
      GetProfileString(comment, u"DIRLIST", key(u"COMMENT_%d"), u"", FALSE);
    }
    if (nActive && !source.IsEmpty())
      AddSyncEntry(source, target, comment, static_cast<WORD>(nKind), sourceBase, targetBase, list, bCETarget,
                   bMustExist);
  }

  CProjektBase settings(GetName(), sourceBase);
  CString iniFile;
  MakeRTFilePath(iniFile, sourceBase, ProjektDir::System, u"project.ini");
  settings.SetIniFile(iniFile);
  std::set<CString> followed;
  // The project's own settings file is marked as visited first, so a linked project that points
  // back here does not add it again.
  FirstVisit(followed, iniFile);
  AddLinkedProjects(settings, targetBase, list, bCETarget, followed);
  return TRUE;
}

void CProjekt::AddSystemFolders(LPCWSTR pszSourceBase, LPCWSTR pszTargetBase, CObList& list, BOOL bCETarget,
                                BOOL bMustExist, BOOL bWithoutProfiles) const {
  auto pair = [&](LPCWSTR pszSubDir, BOOL bExist) {
    CString source, target;
    MakeRTFilePath(source, pszSourceBase, pszSubDir);
    MakeRTFilePath(target, pszTargetBase, pszSubDir);
    AddSyncEntry(source, target, u"", 0, pszSourceBase, pszTargetBase, list, bCETarget, bExist);
  };
  pair(ProjektDir::System, bMustExist);
  pair(ProjektDir::Pictures, bMustExist);
  // This folder is listed even if it does not exist yet, regardless of bMustExist.
  if (GetProfileInt(u"RGM", u"DATASOURCE", 0, FALSE) == 1) pair(ProjektDir::RgmFb, FALSE);
  if (!bWithoutProfiles)
    AddFolderTree(pszSourceBase, pszTargetBase, ProjektDir::RtProfiles, list, bCETarget, bMustExist);
  pair(ProjektDir::Languages, bMustExist);
  pair(ProjektDir::General, bMustExist);

  const CString name = GetName() ? GetName() : u"";
  // GetPath ends with a backslash, so the name can be appended directly.
  AddSyncEntry(CString(GetPath() ? GetPath() : u"") + name, CString(u"\\") + name, u"", 0, pszSourceBase,
               pszTargetBase, list, bCETarget, bMustExist);

  CString pceSource, pceTarget, pceFile;
  MakeRTFilePath(pceSource, pszSourceBase, ProjektDir::Pce);
  MakeRTFilePath(pceTarget, pszTargetBase, ProjektDir::Pce);
  MakeRTFilePath(pceFile, pszSourceBase, ProjektDir::Pce, u"Project.pce");
  // For a single file the target names the folder that receives it, not the file; the script files
  // below are listed in the same way.
  AddSyncEntry(pceFile, pceTarget, u"", 0, pszSourceBase, pszTargetBase, list, bCETarget, bMustExist);
  for (LPCWSTR pszPattern : {u"*.vbs", u"*.js"}) {
    QV_FileSystem fileSystem;
    std::unique_ptr<CStringList> files(
        fileSystem.GetFileList(QV_FileSystem::AppendWildcard(pceSource, pszPattern), FILE_ATTRIBUTE_NORMAL));
    for (POSITION pos = files->GetHeadPosition(); pos;)
      AddSyncEntry(files->GetNext(pos), pceTarget, u"", 0, pszSourceBase, pszTargetBase, list, bCETarget,
                   bMustExist);
  }
}

// Lists the folder itself and then descends into its sub folders, so a parent comes before its
// children in the list.
void CProjekt::AddFolderTree(LPCWSTR pszSourceBase, LPCWSTR pszTargetBase, LPCWSTR pszSubDir, CObList& list,
                             BOOL bCETarget, BOOL bMustExist) const {
  CString source, target;
  MakeRTFilePath(source, pszSourceBase, pszSubDir);
  MakeRTFilePath(target, pszTargetBase, pszSubDir);
  AddSyncEntry(source, target, u"", 0, pszSourceBase, pszTargetBase, list, bCETarget, bMustExist);
  QV_FileSystem fileSystem;
  std::unique_ptr<CStringList> subdirs(fileSystem.GetSubdirList(source, FALSE));
  for (POSITION pos = subdirs->GetHeadPosition(); pos;)
    AddFolderTree(pszSourceBase, pszTargetBase, QV_FileSystem::AppendWildcard(pszSubDir, subdirs->GetNext(pos)),
                  list, bCETarget, bMustExist);
}

// Adds one folder or file to the list, with the source made absolute. FALSE means that the source
// is missing although bMustExist is set, and nothing was added.
BOOL CProjekt::AddSyncEntry(LPCWSTR pszSource, LPCWSTR pszTarget, LPCWSTR pszComment, WORD wKind,
                            LPCWSTR pszSourceBase, LPCWSTR pszTargetBase, CObList& list, BOOL bCETarget,
                            BOOL bMustExist) {
  const CString source = QV_FileSystem::GetAbsolutPath(pszSourceBase, pszSource);
  BOOL bFolder;
  if (QV_FileSystem::DirectoryExists(source))
    bFolder = TRUE;
  else if (QV_FileSystem::FileExists(source))
    bFolder = FALSE;
  else if (bMustExist)
    return FALSE;
  else
    bFolder = source.Find(u'.') < 0;

  const CString targetBase(pszTargetBase);
  CString target(pszTarget ? pszTarget : u"");
  if (!target.IsEmpty()) {
    // A target that starts with % is kept as written, and so is one equal to the target base;
    // other targets are resolved against that base.
    if (target[0] != u'%' && target != targetBase) target = QV_FileSystem::GetAbsolutPath(targetBase, target);
  } else {
    // Without a target the entry keeps its relative place below the target base, or stays at the
    // source if both bases are equal. For a file this is then shortened to its folder.
    target = targetBase == CString(pszSourceBase) ? source : QV_FileSystem::GetAbsolutPath(targetBase, pszSource);
    if (!bFolder) target = QV_FileSystem::GetPath(target, TRUE);
  }
  if (bCETarget) target = WithoutDrive(target);
  // CObList holds plain pointers and does not delete its elements, so whoever owns the list has to
  // delete the entries.
  list.AddTail(new CProjektSyncEntry(source, target, pszComment, wKind));
  return TRUE;
}

std::vector<CProjekt::CProjektLink> CProjekt::ReadProjectLinks(const CProjektBase& settings) {
  std::vector<CProjektLink> links;
  for (int n = 1;; ++n) {
    CString key;
    CProjektLink link;
    key.Format(u"LINK%d", n);
    settings.GetProfileString(link.name, u"PROJEKTLINKS", key, u"", FALSE);
    key.Format(u"LINKPATH%d", n);
    settings.GetProfileString(link.path, u"PROJEKTLINKS", key, u"", FALSE);
    // The numbering must have no gaps: with LINK1, LINK2 and LINK4 only the first two are
    // returned. A link with a name but no path ends the list as well.
    if (link.name.IsEmpty() || link.path.IsEmpty()) return links;
    link.directory = QV_FileSystem::GetAbsolutPath(settings.GetRTBasePath(), link.path);
    MakeRTFilePath(link.iniFile, link.directory, ProjektDir::System, u"project.ini");
    links.push_back(link);
  }
}

bool CProjekt::FirstVisit(std::set<CString>& followed, CString iniFile) {
  // Windows paths ignore case, so the upper-case form is compared. The parameter is a copy, which
  // leaves the caller's path unchanged.
  return followed.insert(iniFile.MakeUpper()).second;
}

// Follows the project links recursively. Each settings file enters the set before its own links
// are read, so projects that link to each other do not cause an endless descent.
void CProjekt::AddLinkedProjects(const CProjektBase& settings, LPCWSTR pszTargetBase, CObList& list,
                                 BOOL bCETarget, std::set<CString>& followed) {
  for (const CProjektLink& link : ReadProjectLinks(settings)) {
    // Existence is tested first, so a missing file is not marked as visited.
    if (!QV_FileSystem::FileExists(link.iniFile) || !FirstVisit(followed, link.iniFile)) continue;
    // The link path is resolved against the target of the linking project, so a chain of relative
    // links keeps its shape on the target side.
    const CString target = QV_FileSystem::GetAbsolutPath(pszTargetBase, link.path);
    CString folder;
    MakeRTFilePath(folder, target, ProjektDir::System);
    if (bCETarget) folder = WithoutDrive(folder);
    list.AddTail(new CProjektSyncEntry(link.iniFile, folder, u"", 0));

    // The constructor runs InitGuid, so creating this object can write a new GUID into the
    // settings file it derives from the directory.
    CProjektBase linked(link.name, link.directory);
    linked.SetIniFile(link.iniFile);
    // The recursion gets the target as resolved, still with its drive; for a CE target the drive
    // is taken off just for the entry's folder.
    AddLinkedProjects(linked, target, list, bCETarget, followed);
  }
}
