// The file object of one archive file pair: the value file (.ARX) it is itself and the
// string file (.ARS) it holds, both in one folder under one base name.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_File.h"

class CProjektRT;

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
  // Closes the pair and deletes both files; always TRUE.
  virtual BOOL Delete();
  // The header's times and batch text of the pair on disk; FALSE when it cannot be read.
  virtual BOOL GetTimes(DWORD& dwStart, DWORD& dwEnd, CString* pBatchText);

  // Closes the pair at the end of its period: both headers get the closed name (the prefix and
  // the stem of the end time), the value header the end time, and the pair moves to the
  // closed names. FALSE when it cannot be read or a file of a closed name exists already; the
  // pair then keeps its open names.
  BOOL FinishFile(DWORD dwEndTime);
  // <prefix><stem>.ARX and the path in the folder.
  void GetClosedFileName(DWORD dwEndTime, CString& strName) const;
  void GetClosedFilePath(DWORD dwEndTime, CString& strPath) const;

  QV_CFile* GetStringFile() const { return m_pStringFile.get(); }
  BOOL HasOpenStringFile() const;
  const CString& GetFolder() const { return m_strFolder; }
  CString GetValueFilePath() const { return m_strFolder + m_strValueName; }
  CString GetStringFilePath() const { return m_strFolder + m_strStringName; }

 private:
  CProjektRT* m_pProjekt;
  CCriticalSection m_lock;
  CString m_strFolder;
  CString m_strValueName;
  CString m_strStringName;
  std::unique_ptr<QV_CFile> m_pStringFile;
};
