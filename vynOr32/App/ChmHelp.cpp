/*
 * Unpacks a compiled help file into a folder and reads its table from context numbers to pages.
 * UnpackChmFile opens the file with chm_lib, fills the map from two internal objects and then
 * enumerates the content, with ExtractObject as the callback and one CUnpackRun as the state
 * shared between calls. Each object's path is turned into a target below the folder, its length is
 * taken from a common budget, and its bytes are written. On failure the files written so far and
 * the contexts read stay behind, so the caller has to clear both.
 */
#include "vynor/App/ChmHelp.h"

#include <chm_lib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/kernel_paths.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"

namespace {

// Reads little-endian, so the bytes 34 12 00 00 give 0x1234. There is no bounds check here: the
// caller guarantees that pos + 4 lies within the vector.
DWORD Dword(const std::vector<BYTE>& bytes, std::size_t pos) {
  return static_cast<DWORD>(bytes[pos]) | (static_cast<DWORD>(bytes[pos + 1]) << 8) |
         (static_cast<DWORD>(bytes[pos + 2]) << 16) | (static_cast<DWORD>(bytes[pos + 3]) << 24);
}

// An object read whole; FALSE when it is missing or shorter than it claims.
BOOL ReadObject(chmFile* pFile, const char* pszPath, std::vector<BYTE>& bytes, ULONGLONG ullFileSize) {
  chmUnitInfo info = {};
  // The claimed length is compared with the size of the help file before the buffer is sized, so a
  // wrong length cannot cause a huge allocation.
  if (chm_resolve_object(pFile, pszPath, &info) != CHM_RESOLVE_SUCCESS || info.length > ullFileSize) return FALSE;
  bytes.resize(static_cast<std::size_t>(info.length));
  if (bytes.empty()) return TRUE;
  return chm_retrieve_object(pFile, &info, bytes.data(), 0, static_cast<LONGINT64>(info.length)) ==
         static_cast<LONGINT64>(info.length);
}

// Objects may share their bytes in the help file, so the total unpacked is bounded: a
// multiple of the help file's size, as its compression can give, and a fixed ceiling.
constexpr ULONGLONG kUnpackFactor = 16;
constexpr ULONGLONG kUnpackCeiling = 256ull << 20;

// A file of 10 MiB may unpack to 160 MiB; from 16 MiB upwards the ceiling of 256 MiB decides.
ULONGLONG UnpackLimit(ULONGLONG ullFileSize) { return std::min(ullFileSize * kUnpackFactor, kUnpackCeiling); }

// Lives on the stack of UnpackChmFile for one enumeration; the pointers are borrowed and must stay
// valid until chm_enumerate returns.
struct CUnpackRun {
  const CString* pHelpFile;
  const CString* pFolder;
  ULONGLONG ullFileSize;
  const volatile bool* pStop;
  ULONGLONG ullLeft;  // the bytes the unpacking may still write
  BOOL bFailed = FALSE;
};

// Takes the object's length from what is left; FALSE (logged) when it would exceed the bound.
BOOL TakeFromLimit(CUnpackRun& run, ULONGLONG ullLength) {
  if (ullLength <= run.ullLeft) {
    run.ullLeft -= ullLength;
    return TRUE;
  }
  CString text;
  text.Format(u"Help file %s unpacks more than %I64u bytes: unpacking stopped", run.pHelpFile->GetString(),
              UnpackLimit(run.ullFileSize));
  qv_ErrorLog(u"ChmHelp", __LINE__, text);
  return FALSE;
}

BOOL WriteBytes(const CString& path, const std::vector<BYTE>& bytes) {
  CFile file;
  if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Close();
  return TRUE;
}

int ExtractObject(chmFile* pFile, chmUnitInfo* pInfo, void* pContext) {
  auto& run = *static_cast<CUnpackRun*>(pContext);
  // Checked once per object, so a stop takes effect between two objects and not within one.
  if (run.pStop != nullptr && *run.pStop) return CHM_ENUMERATOR_FAILURE;
  CString folder, name;
  // An object outside the folder, or one longer than the help file, is passed over.
  if (!ChmObjectTarget(*run.pFolder, CString(pInfo->path), folder, name) || pInfo->length > run.ullFileSize)
    return CHM_ENUMERATOR_CONTINUE;
  std::vector<BYTE> bytes;
  // The length is charged before the object is read, so an object that then proves unreadable has
  // still used up its share.
  if (!TakeFromLimit(run, pInfo->length)) {
    run.bFailed = TRUE;
    return CHM_ENUMERATOR_FAILURE;
  }
  // An unreadable object is skipped and the run goes on, whereas a folder or file that cannot be
  // written ends it as failed.
  if (!ReadObject(pFile, pInfo->path, bytes, run.ullFileSize)) return CHM_ENUMERATOR_CONTINUE;
  if (!QV_FileSystem::DirectoryExists(folder)) QV_FileSystem::MakePath(folder);
  if (!QV_FileSystem::DirectoryExists(folder) || !WriteBytes(folder + name, bytes)) {
    run.bFailed = TRUE;
    return CHM_ENUMERATOR_FAILURE;
  }
  return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

void ReadChmContextTables(const std::vector<BYTE>& ivb, const std::vector<BYTE>& strings, CMapStringToString& map) {
  // The first four bytes are skipped, then come pairs of number and text offset, eight bytes each.
  // A table of 12 bytes gives one entry, and an incomplete pair at the end is ignored.
  for (std::size_t pos = 4; pos + 8 <= ivb.size(); pos += 8) {
    const DWORD dwId = Dword(ivb, pos);
    const DWORD dwOffset = Dword(ivb, pos + 4);
    if (dwOffset >= strings.size()) continue;
    const auto* pBegin = strings.data() + dwOffset;
    // A text without a closing zero ends with the table itself.
    const auto* pEnd = static_cast<const BYTE*>(std::memchr(pBegin, 0, strings.size() - dwOffset));
    CString key;
    // CChmHelp::Unpack formats its lookup key in the same unsigned decimal form, so both places
    // must change together. When a number occurs twice, the later entry wins.
    key.Format(u"%u", dwId);
    map.SetAt(key, CString(reinterpret_cast<const char*>(pBegin), static_cast<int>(
                                                                       (pEnd != nullptr ? pEnd : strings.data() + strings.size()) - pBegin)));
  }
}

// For the folder "C:\t\" the object "/html/a.htm" gives folder "C:\t\html\" and file "a.htm". The
// unpack folder must end in a backslash, since the parts are simply joined. A path ending in "/"
// has no file name and is refused.
BOOL ChmObjectTarget(const CString& unpackFolder, const CString& objectPath, CString& folder, CString& file) {
  const int nSlash = objectPath.ReverseFind(u'/');
  if (nSlash < 0) return FALSE;
  CString relative = objectPath.Left(nSlash + 1);
  // Done before the search for "..", so that a parent step written with backslashes is found as
  // well.
  relative.Replace(u'\\', u'/');
  // One leading "/" is the help file's root; a second one, or a drive, would leave it.
  if (relative.Left(1) == u"/") relative = relative.Mid(1);
  if (relative.Left(1) == u"/" || relative.Find(u':') >= 0 || objectPath.Find(u':') >= 0) return FALSE;
  file = objectPath.Mid(nSlash + 1);
  if (file.IsEmpty() || file == u"." || file == u".." || file.Find(u'\\') >= 0) return FALSE;
  for (int nStart = 0; nStart < relative.GetLength();) {
    // The search cannot fail: a non-empty relative path still ends in the slash that was kept with
    // it.
    const int nEnd = relative.Find(u'/', nStart);
    const CString part = relative.Mid(nStart, nEnd - nStart);
    if (part == u"..") return FALSE;
    nStart = nEnd + 1;
  }
  relative.Replace(u'/', u'\\');
  folder = unpackFolder + relative;
  return TRUE;
}

CString ChmProjectFolder(LPCWSTR pszProjectName) {
  CString name = pszProjectName != nullptr ? pszProjectName : u"";
  // A project name is one folder name.
  for (const char16_t c : {u'\\', u'/', u':'}) name.Replace(c, u'_');
  // Without this the result would be the help root itself or its parent, and CChmHelp deletes the
  // folder it gets from here with all its content.
  if (name.IsEmpty() || name == u"." || name == u"..") name = u"_";
  return CString(kHelpTempRoot) + name + u"\\";
}

BOOL UnpackChmFile(const CString& helpFile, const CString& unpackFolder, CMapStringToString& contexts,
                   const volatile bool* pStop) {
  const std::string path = vyn::MapPath(std::u16string_view(helpFile.GetString(), helpFile.GetLength()));
  std::error_code ec;
  const ULONGLONG ullFileSize = std::filesystem::file_size(path, ec);
  if (ec) return FALSE;
  chmFile* pFile = chm_open(path.c_str());
  if (pFile == nullptr) return FALSE;
  std::vector<BYTE> ivb, strings;
  // A help file lacking either object is still unpacked; it merely adds no contexts.
  if (ReadObject(pFile, "/#IVB", ivb, ullFileSize) && ReadObject(pFile, "/#STRINGS", strings, ullFileSize))
    ReadChmContextTables(ivb, strings, contexts);
  QV_FileSystem::MakePath(unpackFolder);
  // The unpacked pages are for the runtime's user only.
  std::filesystem::permissions(vyn::MapPath(std::u16string_view(unpackFolder.GetString(), unpackFolder.GetLength())),
                               std::filesystem::perms::owner_all, ec);
  CUnpackRun run{&helpFile, &unpackFolder, ullFileSize, pStop, UnpackLimit(ullFileSize)};
  const int nResult = chm_enumerate(pFile, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, &ExtractObject, &run);
  chm_close(pFile);
  // The flag is read once more, so a stop raised after the last object also gives FALSE.
  return nResult != 0 && !run.bFailed && !(pStop != nullptr && *pStop);
}
