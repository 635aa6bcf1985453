// The system's file-system class: path and name operations, single files and folders, and
// directory searches over whole folder trees. Paths are wide strings with "\" as separator.
// Most operations are static; an object holds the state of one running directory search.
#pragma once

#include "platform/afx_array.h"
#include "platform/afx_list.h"
#include "platform/afx_map.h"
#include "platform/afx_file.h"
#include "platform/afx_string.h"
#include "platform/kernel_fileapi.h"
#include "platform/types.h"

class CLstFileStatus;

class CComboBox;
class CListBox;

class QV_FileSystem {
 public:
  QV_FileSystem();
  // A copy made while a search runs gets no search of its own (its handle is invalid), so
  // that only one object ever closes a search handle.
  QV_FileSystem(const QV_FileSystem& other);
  QV_FileSystem& operator=(const QV_FileSystem& other);
  virtual ~QV_FileSystem();

  // --- Paths and names ---
  // Folder part with its final "\"; keepDrive 0 drops everything up to the first ":".
  static CString GetPath(const CString& path, int keepDrive);
  static CString GetFileName(const CString& path);
  static CString GetBaseFileName(const CString& path);
  // The part behind the last "." when that dot is neither first nor last; without the dot.
  static CString GetExtension(const CString& path);
  // The drive prefix ("C:\" or "C:"), else empty.
  static CString GetFileSystem(const CString& path);
  // path and name joined with exactly one "\" at the seam.
  static CString AppendWildcard(const CString& path, const CString& name);
  static CString GetAbsolutPath(LPCWSTR base, LPCWSTR path);
  static CString GetRelativPath(LPCWSTR base, LPCWSTR path);
  static bool IsAbsolutPath(LPCWSTR path);
  static bool IsAbsolutPathEx(LPCWSTR path);
  // Letters, digits and "$%-_@{}~!#()" only, 1 to 256 characters.
  static bool IsValidFName(LPCWSTR name);
  // A name that names an entry inside its folder: not empty, not "." or "..", without "\",
  // "/", ":" and control characters.
  static bool IsPlainName(const CString& name);

  // --- Current directory: recorded only, never used by any other operation ---
  int ChangeDirectory(const CString& path);
  CString GetCurrentDirectory(const CString& unused) const;

  // --- Drives and volumes: the device has none, so these give fixed answers ---
  static ULONGLONG GetTotalSpace(const CString& path);
  static ULONGLONG GetFreeDiskSpace(const CString& path);
  LONG GetFileSystemType(const CString& path) const;
  CString GetVolumeLabel(const CString& path) const;
  int ChangeFileSystem(const CString& path);
  CString GetCurrentFileSystem() const;
  CString GetFullPathNameW(const CString& path) const;
  static bool IsFAT(LPCWSTR path);
  // A new, empty list owned by the caller.
  CStringList* GetFileSystemList() const;
  int FileSystemExists(const CString& name) const;
  // TRUE unless a test file can be created and deleted in the folder.
  int IsReadOnlyFileSystem(const CString& folder) const;

  // --- Single files and folders ---
  static int FileExists(LPCWSTR path);
  static int DirectoryExists(LPCWSTR path);
  static int GetStatus(LPCWSTR path, CFileStatus& status);
  // Throws CFileException when the status cannot be set.
  static void SetStatus(LPCWSTR path, const CFileStatus& status);
  static int GetFileAttribute(LPCWSTR path, BYTE& attribute);
  // Clears the bits of clear, then sets those of set; times stay. Throws like SetStatus.
  static int SetFileAttribute(LPCWSTR path, BYTE set, BYTE clear);
  static int GetFileSize(LPCWSTR path, ULONGLONG& size);
  static int GetFileCreateTime(LPCWSTR path, LONGLONG& time);
  static int GetFileModifyTime(LPCWSTR path, LONGLONG& time);
  static int GetFileAccessTime(LPCWSTR path, LONGLONG& time);
  // File time (100 ns since 1601 UTC) and seconds since 1970 UTC; times before 1970 give 0.
  static LONGLONG FileTime2Time(const FILETIME& fileTime);
  static FILETIME Time2FileTime(LONGLONG time);
  // Equal within 4 seconds; the path forms compare modification times (FALSE when a status
  // cannot be fetched).
  static bool CompareFileTime(LONGLONG t1, LONGLONG t2);
  static int CompareFileTime(LPCWSTR path, LONGLONG time);
  static int CompareFileTime(LPCWSTR path1, LPCWSTR path2);
  // TRUE when both files hold the same bytes.
  int CompareFiles(const CString& a, const CString& b, DWORD bufferSize) const;
  // Copies, replacing an existing target; flags are not used.
  static int CopyFileW(const CString& source, const CString& target, DWORD flags);
  // Copies to the first free "Copy n of name" beside the source; target receives that name.
  static int DuplicateFile(const CString& source, CString& target);
  static int RenameFile(LPCWSTR oldName, LPCWSTR newName);
  int RenameDirectory(const CString& oldName, const CString& newName);
  // Removes the file, clearing read-only, hidden and system first when the first try fails.
  static int DeleteFileW(LPCWSTR path);
  static int MakeDirectory(LPCWSTR path);
  // Creates every level; the result is that of the last level (FALSE when it existed).
  static int MakePath(LPCWSTR path);
  // A status record from a search's find data; folder (may be null) gives the full name.
  static void FileData2Status(LPCWSTR folder, WIN32_FIND_DATAW& findData, CFileStatus& status);

  // --- Directory searches (members) ---
  bool GetDirectoryEntryBool(const CString& pattern, DWORD mask);
  // A new string with the next selected entry's name (the caller deletes it), null at the end.
  CString* GetDirectoryEntry(const CString& pattern, DWORD mask);
  CStringList* GetFileList(const CString& pattern, DWORD mask);
  CStringArray* GetFileArray(const CString& pattern, DWORD mask);
  void GetSubdirList(CStringList& list, const CString& folder, int fullPaths);
  CStringList* GetSubdirList(const CString& folder, int fullPaths);
  CStringArray* GetSubdirArray(const CString& folder, int fullPaths);
  // The entries of the pattern, then (recursive) those of each sub-folder, depth first.
  CStringList* GetDirectory(const CString& pattern, DWORD mask, int recursive, CStringList* list);
  void GetFileList(CStringList* list, LPCWSTR folder, LPCWSTR pattern, DWORD mask, bool recursive);
  void GetFileList(CLstFileStatus& list, LPCWSTR folder, LPCWSTR pattern, DWORD mask, bool recursive);
  void GetFileList(CMapStringToPtr& map, LPCWSTR folder, LPCWSTR pattern, DWORD mask, bool recursive);
  ULONGLONG GetDirectorySize(const CString& folder, const CString& pattern, int recursive);
  int DeleteFiles(const CString& pattern, DWORD mask);
  // Removes the folder, with recursive its whole tree first. A link in the tree (or a folder
  // that is a link) is removed as a link: what it points to stays.
  static int DeleteDirectory(const CString& folder, int recursive);
  int CopyFiles(const CString& pattern, const CString& target, int continueOnError, DWORD mask, void* dialog);
  int CompareDirectories(const CString& a, const CString& b, int recursive, int compareContents, DWORD mask);
  static void Sort(CStringList* list, int caseSensitive);
  // Adds every string of the list to the control, in list order.
  static void LoadComboBox(CComboBox* comboBox, const CStringList* list);
  static void LoadListBox(CListBox* listBox, const CStringList* list);

  // The find data of the entry found last.
  const WIN32_FIND_DATAW& GetFindData() const { return m_FindData; }

  static CString m_szcCurrendPath;

 protected:
  int ChangeFileSystem(char drive);
  // Closes the file; FALSE when closing throws a file exception.
  int CloseFile(CFile& file) const;
  // One step of a search: FALSE at its end; name is empty for an entry the mask does not select.
  int GetADirectoryEntry(CString& name, const CString& pattern, DWORD mask);

 private:
  // Any of the path collections: the one recursive walk of GetFileList.
  template <class Add>
  void CollectFiles(LPCWSTR folder, LPCWSTR pattern, DWORD mask, bool recursive, const Add& add);
  template <class Collection>
  void FlatList(Collection& collection, const CString& pattern, DWORD mask);
  void CloseSearch();

  WIN32_FIND_DATAW m_FindData;
  HANDLE m_hSearch;
};
