// The file operation's worker: the full paths, the file search and the copy, move or delete of
// every file found.
#include <filesystem>
#include <string>

#include "platform/kernel_paths.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/DateiOperationParameter.h"

namespace {

// The emptiness test comes first because the index of the last character would be -1 for an empty
// string.
bool EndsWithBackslash(const CString& s) { return !s.IsEmpty() && s[s.GetLength() - 1] == u'\\'; }

constexpr UINT IDS_OPERATION_FAILED = 2942;
constexpr UINT IDS_DELETE = 2939;
constexpr UINT IDS_COPY = 2940;
constexpr UINT IDS_MOVE = 2941;
constexpr DWORD ATTRIBUTE_FOLDER = 0x10;
constexpr DWORD ATTRIBUTE_MOUNTED_FOLDER = 0x110;
constexpr LONGLONG kSecondsPerHour = 3600;
// 100-ns intervals between 1601 and 1970.
constexpr ULONGLONG kFileTimeOf1970 = 116444736000000000ULL;

bool IsFolderEntry(DWORD dwAttributes) {
  return dwAttributes == ATTRIBUTE_FOLDER || dwAttributes == ATTRIBUTE_MOUNTED_FOLDER;
}

// Joins the two halves into one 64-bit count and turns it into whole seconds since 1970:
// 116444736010000000 intervals give 1. File times and the current time both pass through here, so
// they compare directly.
LONGLONG SecondsOf(const FILETIME& ft) {
  const ULONGLONG n = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return static_cast<LONGLONG>((n - kFileTimeOf1970) / 10000000ULL);
}

LONGLONG Now() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return SecondsOf(ft);
}

// Whether the path, its links followed, lies inside the device root; a path that leaves it is
// logged.
bool IsInsideDeviceRoot(const CString& strPath) {
  namespace fs = std::filesystem;
  const std::string mapped = vyn::MapPath(strPath.GetString());
  std::error_code error;
  const fs::path root = fs::weakly_canonical(vyn::DeviceRoot(), error);
  const fs::path target = mapped.empty() ? fs::path() : fs::weakly_canonical(mapped, error);
  const std::string rootText = root.string(), targetText = target.string();
  // The slash is appended so that a sibling sharing the root's prefix does not match: with the
  // root "/data/dev", "/data/dev/a" is inside and "/data/device" is not. The root itself counts as
  // inside.
  const bool bInside = !mapped.empty() && !error &&
                       (targetText == rootText || targetText.starts_with(rootText + "/"));
  if (!bInside) {
    CString strText;
    strText.Format(u"File operation refused outside the device root: %s", strPath.GetString());
    qv_ErrorLog(u"FileOperation", __LINE__, strText);
  }
  return bInside;
}

// nOperation is the string ID of the operation's name and also decides the layout: a deletion has
// no target, so its last line is left out.
CString FailureText(UINT nOperation, const CString& strFile, const CString& strTarget) {
  CString strText, strPart;
  strText.LoadString(IDS_OPERATION_FAILED);
  strPart.LoadString(nOperation);
  strText += strPart + u"\r\n" + strFile;
  if (nOperation != IDS_DELETE) strText += u" ->\r\n-> " + strTarget;
  return strText;
}

// The target of one file: below the target folder at the file's place relative to the source
// folder when the target is a folder or a pattern, else the one target name.
CString TargetOf(const CString& strTargetPath, const CString& strFolder, const CString& strFile) {
  if (!EndsWithBackslash(strTargetPath) && strTargetPath.FindOneOf(u"*?") < 0) return strTargetPath;
  // Only what follows the last backslash is dropped, so a pattern never renames a file. strFolder
  // has no trailing backslash, so the rest of the file's path brings its own: for the target
  // "D:\Out\*.*", the folder "C:\In" and the file "C:\In\Sub\a.txt", the base "D:\Out" and the
  // rest "\Sub\a.txt" give "D:\Out\Sub\a.txt".
  const int nSlash = strTargetPath.ReverseFind(u'\\');
  const CString strBase = nSlash < 0 ? CString() : strTargetPath.Left(nSlash);
  return strBase + strFile.Mid(strFolder.GetLength());
}

BOOL ProcessFile(const CDateiOperationParameter& p, const CString& strFile, const CString& strFolder,
                 const CString& strTargetPath) {
  if (p.GetModus() == CDateiOperationParameter::LOESCHEN) {
    // The root check stands first, so a refused path never reaches DeleteFileW.
    const BOOL bOk = IsInsideDeviceRoot(strFile) && DeleteFileW(strFile);
    if (!bOk && p.GetIsErrorMsg()) QV_MessageBox(nullptr, FailureText(IDS_DELETE, strFile, CString()), MB_ICONEXCLAMATION);
    return bOk;
  }
  const CString strTarget = TargetOf(strTargetPath, strFolder, strFile);
  const bool bMove = p.GetModus() == CDateiOperationParameter::VERSCHIEBEN;
  // Both ends are checked before a folder is created or a file touched; once bOk is FALSE, the
  // steps below are skipped down to the message.
  BOOL bOk = IsInsideDeviceRoot(strFile) && IsInsideDeviceRoot(strTarget);
  // A recursive run can reach subfolders that the target does not have yet. Without recursion no
  // folder is created here.
  if (bOk && p.GetRecursive()) {
    const CString strTargetFolder = QV_FileSystem::GetPath(strTarget, 1);
    if (!QV_FileSystem::DirectoryExists(strTargetFolder)) QV_FileSystem::MakePath(strTargetFolder);
  }
  // The last argument of CopyFileW means "fail if the target exists", hence the negated overwrite
  // flag.
  if (bOk) bOk = bMove ? MoveFileW(strFile, strTarget) : CopyFileW(strFile, strTarget, !p.GetIsOverwrite());
  if (!bOk && p.GetIsErrorMsg())
    QV_MessageBox(nullptr, FailureText(bMove ? IDS_MOVE : IDS_COPY, strFile, strTarget), MB_ICONEXCLAMATION);
  return bOk;
}

}  // namespace

// An absolute text is taken unchanged; otherwise the text is appended to the project or data
// folder with one backslash between them. With an empty base folder the text stands alone, without
// a leading backslash. Without a project or with another path mode the result is FALSE and strOut
// stays untouched.
BOOL CDateiOperationParameter::BuildPath(BOOL bSource, CString& strOut) const {
  auto* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return FALSE;
  const CString& strText = bSource ? m_strSource : m_strDestination;
  switch (bSource ? m_wSrcPathModus : m_wDstPathModus) {
    case ABSOLUT:
      strOut = strText;
      return TRUE;
    case PROJEKTORDNER:
      strOut = pProjekt->GetPath();
      break;
    case DATENORDNER:
      CProjektRT::GetDataPath(dynamic_cast<CProjektRT*>(pProjekt), FALSE, strOut, FALSE);
      break;
    default:
      return FALSE;
  }
  if (!strOut.IsEmpty() && !EndsWithBackslash(strOut)) strOut += u"\\";
  strOut += strText;
  return TRUE;
}

// Collects matching files in two passes, first the files of this folder, then its subfolders
// through recursion. strFolder must come without a trailing backslash. Nothing is changed on disk
// during the search, so moved or copied files cannot turn up in it.
void DateiOperationFindFiles(const CDateiOperationParameter& p, const CString& strFolder, const CString& strPattern,
                             LONGLONG nYoungerLimit, LONGLONG nOlderLimit, CStringArray& files) {
  const CString strDir = strFolder + u"\\";
  WIN32_FIND_DATAW data;
  HANDLE hFind = FindFirstFileW(strDir + strPattern, &data);
  if (hFind != INVALID_HANDLE_VALUE) {
    do {
      // In a do-while loop, continue jumps to the condition, so the search still advances to the
      // next entry.
      if (IsFolderEntry(data.dwFileAttributes)) continue;
      if (p.GetIsTimeCond()) {
        const LONGLONG nWritten = SecondsOf(data.ftLastWriteTime);
        // A file written exactly at a limit passes. With both conditions set, the file must lie
        // between the two limits.
        if (p.GetIsYounger() && nWritten < nYoungerLimit) continue;
        if (p.GetIsOlder() && nWritten > nOlderLimit) continue;
      }
      files.Add(strDir + data.cFileName);
    } while (FindNextFileW(hFind, &data));
    FindClose(hFind);
  }
  if (!p.GetRecursive()) return;
  // Subfolders need a search of their own: a pattern such as "*.txt" would not match their names.
  // This pass also runs when the first found nothing.
  hFind = FindFirstFileW(strDir + u"*.*", &data);
  if (hFind == INVALID_HANDLE_VALUE) return;
  do {
    const CString strName = data.cFileName;
    // Following "." or ".." would search the same or the parent folder again without end.
    if (IsFolderEntry(data.dwFileAttributes) && strName != u"." && strName != u"..")
      DateiOperationFindFiles(p, strDir + strName, strPattern, nYoungerLimit, nOlderLimit, files);
  } while (FindNextFileW(hFind, &data));
  FindClose(hFind);
}

BOOL DateiOperationAusfuehren(const CDateiOperationParameter& p) {
  const bool bDelete = p.GetModus() == CDateiOperationParameter::LOESCHEN;
  if (p.GetSource().IsEmpty() || (!bDelete && p.GetDestination().IsEmpty())) return FALSE;
  LONGLONG nYounger = 0, nOlder = 0;
  if (p.GetIsTimeCond()) {
    // One reading of the clock serves both limits. One day and two hours make 26 hours, so that
    // limit lies 93600 seconds before now.
    const LONGLONG nNow = Now();
    nYounger = nNow - (p.GetDays() * 24LL + p.GetHours()) * kSecondsPerHour;
    nOlder = nNow - (p.GetOlderDays() * 24LL + p.GetOlderHours()) * kSecondsPerHour;
  }
  CString strSource, strTarget;
  if (!p.BuildPath(TRUE, strSource) || (!bDelete && !p.BuildPath(FALSE, strTarget))) return FALSE;
  // The trailing backslashes go because the search adds its own and TargetOf cuts each file's path
  // by this folder's length.
  CString strFolder = QV_FileSystem::GetPath(strSource, 1);
  while (EndsWithBackslash(strFolder)) strFolder = strFolder.Left(strFolder.GetLength() - 1);
  CStringArray files;
  DateiOperationFindFiles(p, strFolder, QV_FileSystem::GetFileName(strSource), nYounger, nOlder, files);
  // A failed file does not stop the others, but makes the whole result FALSE. When no file
  // matches, the result is TRUE.
  BOOL bResult = TRUE;
  for (INT_PTR i = 0; i < files.GetSize(); ++i)
    if (!ProcessFile(p, files[i], strFolder, strTarget)) bResult = FALSE;
  return bResult;
}
