// The file object of one archive file pair: the value file (.ARX) it is itself and the
// string file (.ARS) it holds, both in one folder under one base name.
#pragma once

#include <functional>
#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_File.h"

class CArchivRecord;
class CProjektRT;
class CVariableRT;
class QV_CArchiv;
class QV_CVarArv;

class CArchivFile : public QV_CFile {
 public:
  // The name's folder, or else the project's run-time data folder (or its BACKUP folder);
  // missing folders are created unless bKeepFolders is set. Names are upper case.
  CArchivFile(CProjektRT* pProjekt, BOOL bBackup, const CString& strName, BOOL bKeepFolders);
  ~CArchivFile() override;

  // Opens the value file, reads its header and, when the header names one, the string file;
  // a write bit opens both read-write. TRUE only when every step succeeded.
  virtual BOOL Open(LPCTSTR pszValueName, LPCTSTR pszStringName, UINT nMode, CFileException* pError = nullptr);
  virtual BOOL OpenValueFile(LPCTSTR pszName, UINT nMode, CFileException* pError = nullptr);
  virtual BOOL OpenStringFile(LPCTSTR pszName, UINT nMode, CFileException* pError = nullptr);
  // Closes both files.
  void Close() override;
  // Closes the pair and deletes both files; always TRUE. A redundant server's standby deletes
  // its pair of the same name.
  virtual BOOL Delete();
  // Closes the pair when it is open; always TRUE. A redundant server's standby closes its
  // files and takes the pair's times.
  virtual BOOL CloseAndNotify();
  // The header's times and batch text of the pair on disk; FALSE (or 0) when it cannot be read.
  virtual BOOL GetTimes(DWORD& dwStart, DWORD& dwEnd, CString* pBatchText);
  virtual DWORD GetStartTime();
  virtual DWORD GetEndTime();

  // Closes the pair at the end of its period: both headers get the closed name (the prefix and
  // the stem of the end time), the value header the end time, and the pair moves to the
  // closed names, and a redundant server's standby does the same. FALSE when it cannot be
  // read, a file of a closed name exists already (the pair then keeps its open names) or a
  // rename fails.
  BOOL FinishFile(DWORD dwEndTime);
  // A pair is saved in steps: the new string file and the new value file are written beside
  // the pair (<name>_tmp), the string file is renamed in, then the value file. A save stopped
  // between the two renames left the new value file waiting: it is renamed in, so that the
  // pair is the new one. Done also when the pair is opened by its own names. FALSE only when
  // the waiting value file could not be renamed in.
  BOOL FinishInterruptedSave();
  // A period end stopped between its renames left the value file at its closed name and the
  // string file at the open one, its header naming the closed pair: with the open value file
  // missing, the string file moves to that pair when its value file is there without one.
  // FALSE only when it stays behind because that move failed.
  BOOL FinishInterruptedPeriodEnd();
  // <prefix><stem>.ARX and the path in the folder.
  void GetClosedFileName(DWORD dwEndTime, CString& strName) const;
  void GetClosedFilePath(DWORD dwEndTime, CString& strPath) const;

  QV_CFile* GetStringFile() const { return m_pStringFile.get(); }
  BOOL HasOpenStringFile() const;
  const CString& GetFolder() const { return m_strFolder; }
  const CString& GetValueFileName() const { return m_strValueName; }
  CString GetValueFilePath() const { return m_strFolder + m_strValueName; }
  CString GetStringFilePath() const { return m_strFolder + m_strStringName; }
  // The new value file of a save of the pair, written but not yet renamed in.
  CString GetWaitingValueFilePath() const { return GetValueFilePath() + u"_tmp"; }
  BOOL IsOpen() const { return m_hFile != CFile::hFileNull; }
  // The pair lies in the project's run-time data folder (not its backup or export folder).
  BOOL IsInDataFolder() const;

 protected:
  CProjektRT* GetProjekt() const { return m_pProjekt; }
  CCriticalSection& GetLock() { return m_lock; }
  // The archive the pair belongs to: its value file's base name.
  virtual CString GetArchivName() const { return m_strValueName.Left(m_strValueName.GetLength() - 4); }
  // No archive file is opened while the project is a configured standby.
  BOOL IsAccessRefused() const;

 private:
  CProjektRT* m_pProjekt;
  CCriticalSection m_lock;
  CString m_strFolder;
  CString m_strValueName;
  CString m_strStringName;
  std::unique_ptr<QV_CFile> m_pStringFile;
};

// The open file pair of a running archive: records are appended to it, it is made when it is
// missing, and it is closed at the end of its period (FinishFile).
class CArchivWriteFile : public CArchivFile {
 public:
  CArchivWriteFile(CProjektRT* pProjekt, QV_CArchiv& archiv);

  // Appends the archived variable's record with its position in the archive, in place of it
  // the variable's current value with status 0x40000 when asked or when the status lock bit
  // is set in its status. Nothing while the archive does not run. FALSE only when the pair
  // can be neither opened nor made; a pair that exists and cannot be opened is moved to
  // backup names first (never overwritten). A failing write is logged; still TRUE.
  BOOL WriteRecord(QV_CVarArv& variable, WORD nIndex, BOOL bSubstitute);
  // Makes the pair from the archive's definition under the open file's name.
  BOOL CreateNewArchivFile();
  // Moves the pair to its prefix, the stem of now and ".BKX"/".BKS", logged; nothing when
  // those names are taken.
  void MoveDamagedPair();

  // Holds the pair, closed, while the work replaces it on disk: no record is appended in
  // between, and the next record opens the new pair.
  void WhileHeld(const std::function<void()>& work);

  int GetStatusLockBit() const { return m_nStatusLockBit; }
  QV_CArchiv& GetArchiv() const { return m_archiv; }
  void Close() override;

 protected:
  CString GetArchivName() const override;

 private:
  BOOL OpenOrCreate();
  void CutBackTo(ULONGLONG nLength);
  BOOL IsStatusLocked(ULONGLONG nStatus) const;
  static void Substitute(CArchivRecord& record, CVariableRT* pVariable);

  QV_CArchiv& m_archiv;
  int m_nStatusLockBit = -1;
  // The pair was opened for appending and the value file stands at its end: only this object
  // writes it while it is open, so each record follows the last without a seek.
  BOOL m_bAtEnd = FALSE;
  ULONGLONG m_nEnd = 0;
};
