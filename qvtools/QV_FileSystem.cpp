/*
 * Splits, joins and resolves paths separated by "\" as plain text, and looks after a search handle
 * and one current folder shared by all objects. GetExtension and GetBaseFileName build on
 * GetFileName; GetAbsolutPath joins a base and a relative path, and GetRelativPath expresses a
 * path as seen from a base. ChangeDirectory just stores text without looking at the disk, whereas
 * IsReadOnlyFileSystem writes a probe file. INVALID_HANDLE_VALUE marks an object without a search.
 */
#include "qvtools/QV_FileSystem.h"

#include <cstring>

#include "platform/wstring.h"
#include "qvtools/QV_DirManager.h"

CString QV_FileSystem::m_szcCurrendPath;

namespace {

constexpr char16_t kSep = u'\\';

void DropFinalSeparator(CString& text) {
  if (!text.IsEmpty() && text[text.GetLength() - 1] == kSep) text.Delete(text.GetLength() - 1);
}

// Cuts the text at its last "\" (the "\" goes too); a text without one stays.
void CutLastLevel(CString& text) {
  const int cut = text.ReverseFind(kSep);
  if (cut >= 0) text = text.Left(cut);
}

// TRUE for paths on a storage card or inside the settings folder: such rooted paths are
// already absolute.
int IsStorageOrProgramPath(const CString& path) {
  CString lower(path);
  lower.MakeLower();
  CString settings(QV_DirManager::GetManager()->GetIniPath());
  settings.MakeLower();
  // The words are looked for anywhere in the path. An empty settings folder is left out, as an
  // empty text would be found in every path.
  return lower.Find(u"storage card") >= 0 || lower.Find(u"speicherkarte") >= 0 ||
         (!settings.IsEmpty() && lower.Find(settings) >= 0);
}

// A dot at index i of path counts as an ordinary character when a character other than a
// dot or "\" follows the dots behind it (the dot of "a.txt").
bool IsOrdinaryDot(const CString& path, int i) {
  // Runs of dots are passed over, so in "..\x" both dots are path steps, while in "..a" both are
  // ordinary. Dots at the end of the text are never ordinary.
  for (int j = i + 1; j < path.GetLength(); ++j) {
    if (path[j] == u'.') continue;
    return path[j] != kSep;
  }
  return false;
}

}  // namespace

QV_FileSystem::QV_FileSystem() : m_hSearch(INVALID_HANDLE_VALUE) { std::memset(&m_FindData, 0, sizeof m_FindData); }

// The copy starts without a search: a shared handle would be closed twice.
QV_FileSystem::QV_FileSystem(const QV_FileSystem& other) : m_FindData(other.m_FindData), m_hSearch(INVALID_HANDLE_VALUE) {}

QV_FileSystem& QV_FileSystem::operator=(const QV_FileSystem& other) {
  if (this != &other) {
    CloseSearch();
    m_FindData = other.m_FindData;
  }
  return *this;
}

QV_FileSystem::~QV_FileSystem() { CloseSearch(); }

void QV_FileSystem::CloseSearch() {
  if (m_hSearch != INVALID_HANDLE_VALUE) FindClose(m_hSearch);
  m_hSearch = INVALID_HANDLE_VALUE;
}

// The result keeps its final "\", so a name can be put straight behind it: "C:\a\b.txt" gives
// "C:\a\", or "\a\" without the drive.
CString QV_FileSystem::GetPath(const CString& path, int keepDrive) {
  const int last = path.ReverseFind(kSep);
  if (last < 0) return CString();
  CString folder = path.Left(last + 1);
  if (!keepDrive) {
    const int colon = folder.Find(u':');
    if (colon >= 0) folder = folder.Mid(colon + 1);
  }
  return folder;
}

CString QV_FileSystem::GetFileName(const CString& path) {
  const int last = path.ReverseFind(kSep);
  return last < 0 ? path : path.Mid(last + 1);
}

// The extension is taken from the name part, so that a dot in a folder name never counts.
CString QV_FileSystem::GetExtension(const CString& path) {
  const CString name = GetFileName(path);
  const int dot = name.ReverseFind(u'.');
  // A dot in first or last place starts no extension: ".profile" and "a." give an empty text,
  // "a.tar.gz" gives "gz".
  if (dot <= 0 || dot == name.GetLength() - 1) return CString();
  return name.Mid(dot + 1);
}

// A name without extension stays whole (".profile"), except that a final dot goes.
CString QV_FileSystem::GetBaseFileName(const CString& path) {
  const CString name = GetFileName(path);
  const CString extension = GetExtension(name);
  if (!extension.IsEmpty()) return name.Left(name.GetLength() - extension.GetLength() - 1);
  if (!name.IsEmpty() && name[name.GetLength() - 1] == u'.') return name.Left(name.GetLength() - 1);
  return name;
}

CString QV_FileSystem::GetFileSystem(const CString& path) {
  const int root = path.Find(u":\\");
  if (root >= 0) return path.Left(root + 2);
  const int colon = path.Find(u':');
  return colon >= 0 ? path.Left(colon + 1) : CString();
}

// Joins the two with a single "\", whether both, one or neither brings it. An empty path adds
// none, so the name stays relative.
CString QV_FileSystem::AppendWildcard(const CString& path, const CString& name) {
  if (path.IsEmpty()) return name;
  const bool pathEnds = path[path.GetLength() - 1] == kSep;
  const bool nameBegins = !name.IsEmpty() && name[0] == kSep;
  if (pathEnds && nameBegins) return path + name.Mid(1);
  if (pathEnds || nameBegins) return path + name;
  return path + u"\\" + name;
}

bool QV_FileSystem::IsAbsolutPath(LPCWSTR path) {
  return path && wcslen(path) >= 2 && IsStorageOrProgramPath(path);
}

bool QV_FileSystem::IsAbsolutPathEx(LPCWSTR path) {
  return path && wcslen(path) >= 3 && IsStorageOrProgramPath(path);
}

CString QV_FileSystem::GetAbsolutPath(LPCWSTR base, LPCWSTR path) {
  if (!base || !*base) return CString();
  const CString relative(path ? path : u"");
  if (!relative.IsEmpty()) {
    // The program folder is a Linux path, rooted at "/".
    const bool rooted = relative[0] == kSep || relative[0] == u'/';
    const bool rootedAbsolute = rooted && IsStorageOrProgramPath(relative);
    // These come back unchanged: a path that already starts with the base, one with a drive
    // letter, and a rooted one on storage or in the settings folder. Another path rooted at "\" is
    // hung below the base: "\x" under "\a" gives "\a\x".
    if (relative.Find(base) == 0 || (relative.GetLength() >= 2 && relative[1] == u':') || rootedAbsolute)
      return relative;
  }

  CString result(base);
  DropFinalSeparator(result);
  CString component;
  // Counts the path-step dots since the last "\". With base "\a\b" and path "..\c", the second dot
  // makes 2, the "\" cuts the base to "\a", and "c" is joined to give "\a\c".
  int dots = 0;
  const int length = relative.GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t c = relative[i];
    if (c == u'.') {
      if (IsOrdinaryDot(relative, i)) {
        component += c;
      } else if (++dots == 2 && i == length - 1) {
        // A final ".." has no "\" after it to start the cut, so it is made here.
        CutLastLevel(result);
      }
    } else if (c == kSep) {
      if (dots >= 2)
        CutLastLevel(result);
      else
        component += c;
      dots = 0;
    } else {
      component += c;
    }
  }
  if (!component.IsEmpty()) {
    if (component[0] != kSep) result += kSep;
    result += component;
  } else if (result.IsEmpty() || result[result.GetLength() - 1] != kSep) {
    // Without a component the result names a folder and ends in a separator: "\a\b" with ".."
    // gives "\a\".
    result += kSep;
  }
  return result;
}

CString QV_FileSystem::GetRelativPath(LPCWSTR base, LPCWSTR path) {
  if (!base || !*base || !path || !*path || base[0] != kSep) return CString(path ? path : u"");
  CString folder(base), target(path);
  DropFinalSeparator(folder);
  DropFinalSeparator(target);
  CString lowerFolder(folder), lowerTarget(target);
  lowerFolder.MakeLower();
  lowerTarget.MakeLower();
  if (lowerFolder.IsEmpty() || lowerTarget.IsEmpty() || lowerFolder[0] != lowerTarget[0]) return CString(path);

  int levels = 0;
  // Shortens the folder until the target lies in it. For "\a\b" and "\a\c\d.txt" one cut leaves
  // "\a", so the result is "..\c\d.txt". The loop ends at the latest with an empty folder, whose
  // pattern "\" is found because the target begins with it.
  for (;;) {
    // The added "\" keeps "\ab" from passing as a part of "\a"; at equal length the whole texts
    // are compared.
    const CString pattern =
        lowerTarget.GetLength() == lowerFolder.GetLength() ? lowerFolder : lowerFolder + u"\\";
    if (lowerTarget.Find(pattern) >= 0) break;
    ++levels;
    const int cut = lowerFolder.ReverseFind(kSep);
    lowerFolder = cut >= 0 ? lowerFolder.Left(cut) : CString();
  }
  CString result = levels == 0 ? CString(u"\\") : CString();
  for (int i = 0; i < levels; ++i) result += u"..\\";
  // Taken from target, not from its lower-case copy, to keep the caller's spelling.
  if (target.GetLength() > lowerFolder.GetLength()) result += target.Mid(lowerFolder.GetLength() + 1);
  return result;
}

bool QV_FileSystem::IsValidFName(LPCWSTR name) {
  if (!name || !*name || wcslen(name) > 256) return false;
  static constexpr char16_t kAllowed[] = u"$%-_@{}~!#()";
  for (const char16_t* c = name; *c; ++c) {
    if (!iswalpha(*c) && !iswdigit(*c) && !wcschr(kAllowed, *c)) return false;
  }
  return true;
}

// A name that passes stays one path level: it can hold neither a separator nor a drive colon.
bool QV_FileSystem::IsPlainName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t ch = name[i];
    if (ch < 0x20 || ch == 0x7F || ch == u'\\' || ch == u'/' || ch == u':') return false;
  }
  return true;
}

int QV_FileSystem::ChangeDirectory(const CString& path) {
  m_szcCurrendPath = path;
  DropFinalSeparator(m_szcCurrendPath);
  return TRUE;
}

CString QV_FileSystem::GetCurrentDirectory(const CString&) const { return m_szcCurrendPath; }

ULONGLONG QV_FileSystem::GetTotalSpace(const CString&) { return 0; }
ULONGLONG QV_FileSystem::GetFreeDiskSpace(const CString&) { return 0; }
LONG QV_FileSystem::GetFileSystemType(const CString&) const { return 0; }
CString QV_FileSystem::GetVolumeLabel(const CString&) const { return CString(); }
int QV_FileSystem::ChangeFileSystem(const CString&) { return TRUE; }
int QV_FileSystem::ChangeFileSystem(char) { return FALSE; }
CString QV_FileSystem::GetCurrentFileSystem() const { return CString(u"\\"); }
CString QV_FileSystem::GetFullPathNameW(const CString&) const { return CString(); }
bool QV_FileSystem::IsFAT(LPCWSTR) { return true; }
// The caller must delete the list, as FileSystemExists does. The 10 is the list's block size, not
// its length.
CStringList* QV_FileSystem::GetFileSystemList() const { return new CStringList(10); }

int QV_FileSystem::FileSystemExists(const CString& name) const {
  CString lower(name);
  lower.MakeLower();
  CStringList* list = GetFileSystemList();
  const int found = list->Find(lower) != nullptr;
  delete list;
  return found;
}

int QV_FileSystem::IsReadOnlyFileSystem(const CString& folder) const {
  const CString probe = AppendWildcard(folder, u"xxxxtest.999");
  HANDLE h = CreateFileW(probe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return TRUE;
  // The probe was opened without sharing, so it must be closed before it can be deleted.
  CloseHandle(h);
  return DeleteFileW(probe) ? FALSE : TRUE;
}
