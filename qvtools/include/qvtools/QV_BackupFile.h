// One file as a check list carries it: where it comes from and belongs, its size, times and
// attributes, what to do after putting it back, and optionally its contents. Check lists
// (framework lists of CObject pointers to such entries) keep files alike on several devices.
#pragma once

#include "platform/afx_list.h"
#include "platform/afx_map.h"
#include "platform/afx_object.h"
#include "platform/afx_string.h"
#include "platform/afx_time.h"
#include "platform/types.h"
#include "qvtools/QV_MemFile.h"

struct CFileStatus;

class QV_CBackupFile : public CObject {
  DECLARE_SERIAL(QV_CBackupFile)

 public:
  // What RestoreFile does after writing the file.
  enum Kind : WORD { kindNone = 0, kindRegister = 1, kindStart = 2, kindScreens = 3 };

  QV_CBackupFile();
  ~QV_CBackupFile() override = default;

  void Serialize(CArchive& ar) override;

  // Fills the entry from the source file (its status fetched unless given); the target path
  // is targetFolder\<file name>, empty without a folder. With loadContents the file's bytes
  // are read into the entry.
  virtual BOOL BackupFile(LPCWSTR source, LPCWSTR targetFolder, int loadContents, WORD kind, LPCWSTR extra,
                          CFileStatus* pStatus);
  // Writes the contents to newTarget (a path the caller chose itself; stored as the target
  // path) or, when null, to the entry's target path, then sets the stored times and
  // attributes. The file is written beside the target and renamed over it, so an existing
  // file is replaced only by a complete one. The contents are given away: a second restore
  // writes an empty file. Then, as the kind says, the library is registered, the font
  // installed or the program started; the result is that step's result.
  virtual BOOL RestoreFile(LPCWSTR newTarget);
  // The restore for an entry that arrived in a check list from elsewhere: its target path
  // must be relative (no leading "\" or "/", no drive, no ".." component) and is written
  // below targetFolder; any other target, and one that is a link or has a link among its
  // folders below targetFolder, is refused with FALSE and nothing is written. An
  // entry that registers a component or starts a program is restored only when this device
  // allows it (RESTORE_ACTIONS=1 in section BACKUP of VYNOR6.INI); otherwise FALSE and
  // nothing is written.
  BOOL RestoreFileBelow(LPCWSTR targetFolder);
  // Repairs the umlauts of the source and target paths (c_ReinUmlaut).
  void RepairPathUmlauts();
  // Whether restoring the entry runs code that came with it: it registers a component or
  // starts a program.
  bool RunsCodeOnRestore() const;
  // Whether this device lets restored entries run code (RESTORE_ACTIONS=1 in section BACKUP
  // of VYNOR6.INI).
  static bool RestoreActionsAllowed();
  // Marks the entry modified when its target differs from the stored state (missing, a
  // modification time more than 4 seconds off, or from project version 5500 another size).
  virtual void CheckMody(WORD projectVersion);
  virtual void InitBackup();
  virtual bool IsMody() const { return m_bModified != 0; }
  void SetMody(bool modified) { m_bModified = modified ? 1 : 0; }

  // Deletes every key that exists as a file (waiting for held files); throws CFileException.
  virtual void DeleteFiles(CMapStringToPtr& names);
  // Deletes every name that exists; with removeFolders then also its folder when empty.
  virtual void DeleteFiles(CStringList& names, bool removeFolders);
  // Deletes the files of folder matching the wildcard that no entry of the list names.
  virtual void DeleteFiles(CObList& checkList, LPCWSTR folder, LPCWSTR wildcard, bool recursive);

  // Appends entries for a file or for the files of a folder (a source ending in "\*" means
  // recursion, at most 32 folders deep). Compiled screens (".BLD") are never listed. A symbolic
  // link to a folder is listed as an entry without contents and never descended into. Entries
  // of the top folder are of
  // entryClass (a class derived from QV_CBackupFile; null for this class).
  static BOOL InsertDirInCheckList(void* watcher, LPCWSTR source, LPCWSTR targetFolder, CObList& checkList,
                                   int loadContents, WORD kind, LPCWSTR extra, LPCWSTR wildcard, void* unused,
                                   bool recursive, CRuntimeClass* entryClass);
  // CheckMody on every entry not yet marked modified, after repairing its paths' umlauts.
  static BOOL CheckCheckList(CObList& checkList, WORD projectVersion);
  static void Loeschen(CObList& checkList, LPCWSTR folder, LPCWSTR wildcard, bool recursive);
  // Deletes the screens (and their compiled forms) of the first entry's folder that the
  // list does not name; TRUE when the list is a list of screens (first entry of kind 3).
  static BOOL UpdateBilder(CObList* checkList);

  // Sets the paths, the extra text and the kind of an entry made without a file.
  void SetEntry(LPCWSTR source, LPCWSTR target, LPCWSTR extra, WORD kind) {
    m_strSource = source;
    m_strTarget = target;
    m_strExtra = extra;
    m_wKind = kind;
  }

  const CString& GetSourcePath() const { return m_strSource; }
  const CString& GetTargetPath() const { return m_strTarget; }
  const CString& GetExtraText() const { return m_strExtra; }
  const CString& GetFormatMarker() const { return m_strFormat; }
  WORD GetKind() const { return m_wKind; }
  DWORD GetSize() const { return m_dwSize; }
  const CTime& GetCreationTime() const { return m_ctime; }
  const CTime& GetModifyTime() const { return m_mtime; }
  const CTime& GetAccessTime() const { return m_atime; }
  BYTE GetAttributes() const { return m_bAttribute; }
  const QV_CMemFile& GetContents() const { return m_Contents; }

 private:
  // What a restore does after writing: kind 1 registers a library (".DLL", ".OCX") or installs a
  // font (".FON", ".FNT", ".TTF", ".FOT"), kind 2 starts a program (".BAT", ".COM", ".EXE").
  enum class Action { none, registerComponent, installFont, startProgram };

  BOOL WriteTo(const CString& target);
  Action ActionFor(const CString& target) const;
  BOOL RunAction(Action action, const CString& target) const;

  CString m_strSource;
  CString m_strTarget;
  CString m_strExtra;
  CString m_strFormat;
  WORD m_wKind = 0;
  DWORD m_dwSize = 0;
  CTime m_ctime;
  CTime m_mtime;
  CTime m_atime;
  BYTE m_bAttribute = 0;
  QV_CMemFile m_Contents;
  WORD m_bModified = 0;
};
