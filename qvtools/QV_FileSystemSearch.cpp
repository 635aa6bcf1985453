// QV_FileSystem: directory searches, listings, operations on folder trees, and listings put
// into list and combo boxes.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/afx_ctl.h"
#include "platform/wstring.h"
#include "qvtools/QV_FileSearchRecord.h"
#include "qvtools/QV_FileSystem.h"

namespace {

constexpr DWORD kAllEntries = 0xFFFFFFFFu;
constexpr DWORD kFolders = FILE_ATTRIBUTE_DIRECTORY;
// The archive bit, 0x20, lies outside, so a file with that bit alone counts as plain.
constexpr DWORD kTypeBits = 0x1F;

// A mask of 0 or with the normal bit takes plain entries; type bits in the mask add entries that
// carry one of them. So 0x90 takes attributes 0x20 and 0x10, but not 0x21, a read-only file.
bool IsSelected(DWORD attributes, DWORD mask) {
  if (mask == kAllEntries) return true;
  if ((mask == 0 || (mask & FILE_ATTRIBUTE_NORMAL)) && !(attributes & kTypeBits)) return true;
  return (attributes & mask & kTypeBits) != 0;
}

bool IsDotEntry(LPCWSTR name) { return wcscmp(name, u".") == 0 || wcscmp(name, u"..") == 0; }

// An empty folder becomes "\", the root, whereas AppendWildcard adds no separator to an empty
// path.
CString WithFinalSeparator(const CString& folder) {
  if (!folder.IsEmpty() && folder[folder.GetLength() - 1] == u'\\') return folder;
  return folder + u"\\";
}

template <class Visit>
void ForEach(const CStringList& list, const Visit& visit) {
  for (POSITION pos = list.GetHeadPosition(); pos;) visit(list.GetNext(pos));
}

}  // namespace

// Makes one step of this object's single search. A non-empty pattern starts a new one, an empty
// pattern goes on with the last. TRUE with an empty name means that an entry was passed over, so
// callers must go on; FALSE means the end, with the handle closed.
int QV_FileSystem::GetADirectoryEntry(CString& name, const CString& pattern, DWORD mask) {
  bool found;
  if (!pattern.IsEmpty()) {
    // A search left open by a caller that stopped early is closed before the next one.
    CloseSearch();
    m_hSearch = FindFirstFileW(pattern, &m_FindData);
    found = m_hSearch != INVALID_HANDLE_VALUE;
  } else {
    found = m_hSearch != INVALID_HANDLE_VALUE && FindNextFileW(m_hSearch, &m_FindData);
  }
  if (!found) {
    CloseSearch();
    name.Empty();
    return FALSE;
  }
  if (IsSelected(m_FindData.dwFileAttributes, mask) && !IsDotEntry(m_FindData.cFileName))
    name = m_FindData.cFileName;
  else
    name.Empty();
  return TRUE;
}

// Steps until a selected entry is in m_FindData. The pattern is emptied after the first step,
// because it would start the search again. On true the search stays open, and a call with an empty
// pattern gets the next entry.
bool QV_FileSystem::GetDirectoryEntryBool(const CString& pattern, DWORD mask) {
  CString name;
  for (CString step = pattern; GetADirectoryEntry(name, step, mask); step.Empty()) {
    if (!name.IsEmpty()) return true;
  }
  return false;
}

CString* QV_FileSystem::GetDirectoryEntry(const CString& pattern, DWORD mask) {
  if (!GetDirectoryEntryBool(pattern, mask)) return nullptr;
  // The caller must delete the string.
  return new CString(m_FindData.cFileName);
}

template <class Collection>
void QV_FileSystem::FlatList(Collection& collection, const CString& pattern, DWORD mask) {
  // The find data holds bare names, so the folder part of the pattern is put before each.
  const CString folder = GetPath(pattern, TRUE);
  for (bool found = GetDirectoryEntryBool(pattern, mask); found; found = GetDirectoryEntryBool(CString(), mask))
    collection.Add(folder + m_FindData.cFileName);
  CloseSearch();
}

namespace {
// A string list that takes entries as an array does, for the one flat listing.
struct ListAdder {
  CStringList& list;
  void Add(const CString& entry) { list.AddTail(entry); }
};
}  // namespace

// The caller must delete the list, which is empty, not null, when nothing matches.
CStringList* QV_FileSystem::GetFileList(const CString& pattern, DWORD mask) {
  auto* list = new CStringList(10);
  ListAdder adder{*list};
  FlatList(adder, pattern, mask);
  return list;
}

CStringArray* QV_FileSystem::GetFileArray(const CString& pattern, DWORD mask) {
  auto* array = new CStringArray;
  FlatList(*array, pattern, mask);
  return array;
}

// Adds to the list without emptying it. It takes over this object's search and closes it, so it
// must not be called while an earlier search of the same object is still to go on.
void QV_FileSystem::GetSubdirList(CStringList& list, const CString& folder, int fullPaths) {
  const CString parent = WithFinalSeparator(folder);
  for (bool found = GetDirectoryEntryBool(parent + u"*.*", kFolders); found;
       found = GetDirectoryEntryBool(CString(), kFolders))
    list.AddTail(fullPaths ? parent + m_FindData.cFileName : CString(m_FindData.cFileName));
  CloseSearch();
}

CStringList* QV_FileSystem::GetSubdirList(const CString& folder, int fullPaths) {
  auto* list = new CStringList(10);
  GetSubdirList(*list, folder, fullPaths);
  return list;
}

CStringArray* QV_FileSystem::GetSubdirArray(const CString& folder, int fullPaths) {
  auto* array = new CStringArray;
  const CString pattern = AppendWildcard(folder, u"*.*");
  const CString parent = GetPath(pattern, TRUE);
  for (bool found = GetDirectoryEntryBool(pattern, kFolders); found; found = GetDirectoryEntryBool(CString(), kFolders)) {
    const CString name(m_FindData.cFileName);
    CFileStatus status;
    if (GetStatus(parent + name, status) && (status.m_attribute & CFile::directory))
      array->Add(fullPaths ? AppendWildcard(folder, name) : name);
  }
  CloseSearch();
  return array;
}

// A null list is replaced by a new one that the caller owns; the recursion passes the same list
// down. The folder's own entries come first, then those of its subfolders.
CStringList* QV_FileSystem::GetDirectory(const CString& pattern, DWORD mask, int recursive, CStringList* list) {
  if (!list) list = new CStringList(10);
  ListAdder adder{*list};
  FlatList(adder, pattern, mask);
  if (recursive) {
    // FlatList has ended its search by now, so the object's handle is free for the subfolders.
    // "\a\*.txt" with subfolder "\a\b" leads on to "\a\b\*.txt".
    const std::unique_ptr<CStringList> subfolders(GetSubdirList(GetPath(pattern, TRUE), TRUE));
    const CString name = GetFileName(pattern);
    ForEach(*subfolders, [&](const CString& sub) { GetDirectory(AppendWildcard(sub, name), mask, TRUE, list); });
  }
  return list;
}

// Hands add the folder, ending in "\", and the find data of each selected entry, then does the
// same for the subfolders. These are found whatever pattern and mask say. add may change the data,
// as the next step overwrites it.
template <class Add>
void QV_FileSystem::CollectFiles(LPCWSTR folder, LPCWSTR pattern, DWORD mask, bool recursive, const Add& add) {
  const CString full = AppendWildcard(folder, pattern);
  const CString parent = GetPath(full, TRUE);
  for (bool found = GetDirectoryEntryBool(full, mask); found; found = GetDirectoryEntryBool(CString(), mask))
    add(parent, m_FindData);
  CloseSearch();
  if (!recursive) return;
  QV_FileSystem subSearch;
  const std::unique_ptr<CStringList> subfolders(subSearch.GetSubdirList(folder, FALSE));
  ForEach(*subfolders, [&](const CString& sub) {
    CollectFiles(AppendWildcard(folder, sub), pattern, mask, true, add);
  });
}

void QV_FileSystem::GetFileList(CStringList* list, LPCWSTR folder, LPCWSTR pattern, DWORD mask, bool recursive) {
  CollectFiles(folder, pattern, mask, recursive,
               [list](const CString& parent, const WIN32_FIND_DATAW& data) { list->AddTail(parent + data.cFileName); });
}

void QV_FileSystem::GetFileList(CLstFileStatus& list, LPCWSTR folder, LPCWSTR pattern, DWORD mask, bool recursive) {
  CollectFiles(folder, pattern, mask, recursive, [&list](const CString& parent, WIN32_FIND_DATAW& data) {
    // The list takes over the status; CLstFileStatus::DeleteAll frees it.
    auto* status = new CFileStatus;
    FileData2Status(parent, data, *status);
    list.AddTail(status);
  });
}

void QV_FileSystem::GetFileList(CMapStringToPtr& map, LPCWSTR folder, LPCWSTR pattern, DWORD mask, bool recursive) {
  CollectFiles(folder, pattern, mask, recursive, [&map](const CString& parent, const WIN32_FIND_DATAW& data) {
    // Only the keys carry information, and a path that comes twice keeps one entry.
    map.SetAt(parent + data.cFileName, nullptr);
  });
}

ULONGLONG QV_FileSystem::GetDirectorySize(const CString& folder, const CString& pattern, int recursive) {
  ULONGLONG sum = 0;
  if (recursive) {
    QV_FileSystem subSearch;
    const std::unique_ptr<CStringList> subfolders(subSearch.GetSubdirList(folder, TRUE));
    ForEach(*subfolders, [&](const CString& sub) { sum += GetDirectorySize(sub, pattern, TRUE); });
  }
  // The pattern limits the files counted, not the subfolders entered above. All kinds of entries
  // are listed, hidden ones too, so folders must be filtered out by their directory bit.
  const std::unique_ptr<CStringList> entries(GetFileList(AppendWildcard(folder, pattern), kAllEntries));
  ForEach(*entries, [&](const CString& entry) {
    CFileStatus status;
    if (GetStatus(entry, status) && !(status.m_attribute & CFile::directory)) sum += status.m_size;
  });
  return sum;
}

// The list is complete before the first delete, so no search runs in a folder that is changing. A
// failure does not stop the rest, and no match gives TRUE.
int QV_FileSystem::DeleteFiles(const CString& pattern, DWORD mask) {
  const std::unique_ptr<CStringList> entries(GetDirectory(pattern, mask, FALSE, nullptr));
  int result = TRUE;
  ForEach(*entries, [&](const CString& entry) {
    if (!DeleteFileW(entry)) result = FALSE;
  });
  return result;
}

// Empties the tree from below, since RemoveDirectoryW takes only empty folders. Results of the
// inner deletes are ignored: if something is left over, the final call fails and gives FALSE.
// Without recursive only an empty folder goes.
int QV_FileSystem::DeleteDirectory(const CString& folder, int recursive) {
  CString target(folder);
  if (!target.IsEmpty() && target[target.GetLength() - 1] == u'\\') target.Delete(target.GetLength() - 1);
  // A link to a folder is removed as a link: what it points to is not part of this tree.
  const DWORD attributes = ::GetFileAttributesW(target);
  const bool link = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  if (recursive && !link) {
    QV_FileSystem search;
    const std::unique_ptr<CStringList> subfolders(search.GetSubdirList(folder, TRUE));
    ForEach(*subfolders, [](const CString& sub) { DeleteDirectory(sub, TRUE); });
    search.DeleteFiles(AppendWildcard(folder, u"*.*"), kAllEntries);
  }
  return ::RemoveDirectoryW(target) ? TRUE : FALSE;
}

// Files already copied stay when an error ends the loop. Existing targets are overwritten, as the
// class's CopyFileW allows it, and the last parameter is not used.
int QV_FileSystem::CopyFiles(const CString& pattern, const CString& target, int continueOnError, DWORD mask, void*) {
  const std::unique_ptr<CStringList> entries(GetDirectory(pattern, mask, FALSE, nullptr));
  int result = TRUE;
  for (POSITION pos = entries->GetHeadPosition(); pos;) {
    const CString& entry = entries->GetNext(pos);
    if (!CopyFileW(entry, AppendWildcard(target, GetFileName(entry)), 0)) {
      result = FALSE;
      if (!continueOnError) break;
    }
  }
  return result;
}

// Both arguments are patterns, a folder plus a wildcard. The lists are cut to relative names and
// sorted, so that equal trees match entry by entry. Without compareContents only names are
// compared, not sizes.
int QV_FileSystem::CompareDirectories(const CString& a, const CString& b, int recursive, int compareContents,
                                      DWORD mask) {
  if (a.Compare(b) == 0) return TRUE;
  const CString folderA = GetPath(a, TRUE), folderB = GetPath(b, TRUE);
  // Entries relative to their folder, in case-sensitive order.
  const auto relativeList = [&](const CString& pattern, const CString& folder) {
    std::unique_ptr<CStringList> list(GetDirectory(pattern, mask, recursive, nullptr));
    // For folder "\a\" 3 characters go, and "\a\x\f.txt" becomes "x\f.txt".
    for (POSITION pos = list->GetHeadPosition(); pos; list->GetNext(pos))
      list->SetAt(pos, list->GetAt(pos).Mid(folder.GetLength()));
    Sort(list.get(), TRUE);
    return list;
  };
  const std::unique_ptr<CStringList> listA = relativeList(a, folderA);
  const std::unique_ptr<CStringList> listB = relativeList(b, folderB);
  if (listA->GetCount() != listB->GetCount()) return FALSE;
  for (POSITION posA = listA->GetHeadPosition(), posB = listB->GetHeadPosition(); posA && posB;) {
    const CString& entryA = listA->GetNext(posA);
    const CString& entryB = listB->GetNext(posB);
    if (entryA.Compare(entryB) != 0) return FALSE;
    if (compareContents &&
        !CompareFiles(AppendWildcard(folderA, entryA), AppendWildcard(folderB, entryB), 10240))
      return FALSE;
  }
  return TRUE;
}

// Copies are sorted and written back into the same nodes, so positions held by a caller stay
// valid. When case is ignored, entries that differ only in case have no fixed order.
void QV_FileSystem::Sort(CStringList* list, int caseSensitive) {
  if (!list) return;
  std::vector<CString> sorted;
  sorted.reserve(static_cast<std::size_t>(list->GetCount()));
  ForEach(*list, [&](const CString& entry) { sorted.push_back(entry); });
  std::sort(sorted.begin(), sorted.end(), [caseSensitive](const CString& x, const CString& y) {
    return (caseSensitive ? x.Compare(y) : x.CompareNoCase(y)) < 0;
  });
  std::size_t i = 0;
  for (POSITION pos = list->GetHeadPosition(); pos; list->GetNext(pos)) list->SetAt(pos, sorted[i++]);
}

namespace {

// Adds to what the control already holds. SendMessage returns only after the control has handled
// the text, so the pointer needs to hold just for the call.
void AddStrings(CWnd* control, UINT addString, const CStringList* list) {
  if (!control || !list) return;
  for (POSITION pos = list->GetHeadPosition(); pos;)
    control->SendMessage(addString, 0, reinterpret_cast<LPARAM>(list->GetNext(pos).GetString()));
}

}  // namespace

// Combo and list boxes each have their own message for adding a text, hence the parameter of
// AddStrings. A null control or list does nothing.
void QV_FileSystem::LoadComboBox(CComboBox* comboBox, const CStringList* list) { AddStrings(comboBox, CB_ADDSTRING, list); }

void QV_FileSystem::LoadListBox(CListBox* listBox, const CStringList* list) { AddStrings(listBox, LB_ADDSTRING, list); }
