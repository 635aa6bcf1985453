// The compiled module file of one module list: an archive in the project's run-time file folder
// that begins with a 64-byte header (version, stamp word, save counter, flag word, a reserved
// block), followed by the module's own records. CDateiCompileBasis opens it, writes and checks
// the header, refuses files of another project version and tells the reload logic whether the
// file was rewritten; every module list takes CDateiCompile as one of its bases.
#pragma once

#include <array>
#include <exception>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class QV_CSerialize;

// The header's size and that of its reserved block.
inline constexpr UINT DATEI_COMPILE_HEADER_SIZE = 64;
inline constexpr UINT DATEI_COMPILE_RESERVED_SIZE = 48;
// The sub directory of the module lists' files.
inline constexpr char16_t DATEI_COMPILE_SYSTEM_DIR[] = u"\\vynor\\system";

// The archive of a compiled module file. A save goes into a temporary file beside the target:
// only an archive that is deleted on the normal path and flushes without failure replaces the
// target with it; one deleted while a failure is under way, or whose flush fails, removes it.
class CDateiCompileArchive : public CArchive {
 public:
  CDateiCompileArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // Finishes a save as described above; never throws.
  ~CDateiCompileArchive();

  // Whether the header read held the flag word 1.
  BOOL IsHeaderFlag() const { return m_bHeaderFlag; }
  void SetHeaderFlag(BOOL bFlag) { m_bHeaderFlag = bFlag ? TRUE : FALSE; }

  // Store mode: the archive writes into pszTempFile, which replaces pszTarget when it is done.
  void SetSafeSave(LPCWSTR pszTarget, LPCWSTR pszTempFile);
  // Flushes a save, closes the file and puts the temporary file in place of the target; throws
  // the file's failure, after which the temporary file is gone. Loading: closes the archive.
  void Finish();

 private:
  // Drops the save: the archive and the file let go, the temporary file removed.
  void Discard(CFile* pFile) noexcept;

  BYTE m_bHeaderFlag = FALSE;
  CString m_strTarget;
  CString m_strTempFile;
  bool m_bFinished = false;
  int m_nUncaught;
  std::exception_ptr m_handledAtStart;
};

// Holds an archive and deletes it on every path out of a load or a save.
class CFileAutoPtr {
 public:
  explicit CFileAutoPtr(CDateiCompileArchive* pArchive) : m_pArchive(pArchive) {}
  virtual ~CFileAutoPtr() { delete m_pArchive; }
  CFileAutoPtr(const CFileAutoPtr&) = delete;
  CFileAutoPtr& operator=(const CFileAutoPtr&) = delete;

  CDateiCompileArchive* Get() const { return m_pArchive; }
  // Finishes the archive (Finish, which may throw) and deletes it.
  void Finish();

 private:
  CDateiCompileArchive* m_pArchive;
};

class CDateiCompileBasis {
 public:
  CDateiCompileBasis();
  CDateiCompileBasis(CProjekt* pProjekt, LPCWSTR pszFile);
  CDateiCompileBasis(const CDateiCompileBasis& other);
  virtual ~CDateiCompileBasis() = default;

  // Writes or reads the module's content; the default does nothing and answers FALSE.
  virtual BOOL SerializeDatei(CArchive& ar);
  // Empties the module's content after a failed load.
  virtual void ClearDatei();
  // The content is serialized only when this answers TRUE; the default answers FALSE.
  virtual BOOL PreCompile(BOOL bStore);
  virtual BOOL PostCompile(BOOL bStore);
  // Copies project, file name, stamp, modified marker and reserved block.
  virtual void Assign(const CDateiCompileBasis& other);
  // Module lists append a text of each of their elements.
  virtual void CollectText(CString& text);
  CDateiCompileBasis& operator=(const CDateiCompileBasis& other);

  // Opens the module's file in pFile (the caller's, which the caller closes; a finished save
  // has closed it already) and returns an archive on it, owned by the caller and deleted as a
  // CDateiCompileArchive (a save is finished by that type's destructor), whose header has been
  // written (bStore) or read and checked against the project version; null when that fails.
  // A load that reads no more than the header (bHeaderOnly) takes a small buffer.
  CDateiCompileArchive* OpenArchive(CFile* pFile, QV_CSerialize* pContext, BOOL bStore, LPCWSTR pszSubDir, BOOL bRT,
                                    BOOL bHeaderOnly = FALSE);
  // The whole load or save of the module's file through the virtual operations.
  BOOL CompileDatei(BOOL bStore, LPCWSTR pszSubDir, BOOL bRT);
  // TRUE when the file on disk carries another stamp than this object; FALSE also when the
  // file cannot be opened or its header not read.
  BOOL IsFileChanged(LPCWSTR pszSubDir);
  void CopyStamp(const CDateiCompileBasis& other);
  // The three header words that tell one state of the file from another.
  void SetStamp(DWORD dwVersion, DWORD dwStamp, DWORD dwSaveCounter) {
    m_dwVersion = dwVersion;
    m_dwStamp = dwStamp;
    m_dwSaveCounter = dwSaveCounter;
  }
  BOOL StampDiffers(const CDateiCompileBasis& other) const;
  // Writes (the save counter counted up first) or reads the 64-byte header.
  void SerializeHeader(CDateiCompileArchive& ar);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  BOOL IsMitProjekt() const { return m_projekt.IsMitProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  const CString& GetFileName() const { return m_strFile; }
  void SetFileName(LPCWSTR pszFile) { m_strFile = pszFile; }
  DWORD GetDateiVersion() const { return m_dwVersion; }
  DWORD GetStampWord() const { return m_dwStamp; }
  DWORD GetSaveCounter() const { return m_dwSaveCounter; }
  DWORD GetModified() const { return m_dwModified; }
  void SetModified(DWORD dwModified) { m_dwModified = dwModified; }
  const std::array<BYTE, DATEI_COMPILE_RESERVED_SIZE>& GetReserved() const { return m_reserved; }

  // The full path of the module's file in the sub directory.
  CString GetFilePath(LPCWSTR pszSubDir, BOOL bRT) const;

 private:
  void ReadStampOfTarget(QV_CSerialize* pContext, LPCWSTR pszSubDir, BOOL bRT);
  BOOL AcceptsVersion(CProjekt* pProjekt) const;

  CProjektPtr m_projekt;
  CString m_strFile;
  DWORD m_dwVersion = 1;
  DWORD m_dwStamp = 0;
  DWORD m_dwSaveCounter = 0;
  DWORD m_dwModified = 0;
  std::array<BYTE, DATEI_COMPILE_RESERVED_SIZE> m_reserved{};
};

class CDateiCompile : public CDateiCompileBasis {
 public:
  CDateiCompile() = default;
  CDateiCompile(CProjekt* pProjekt, LPCWSTR pszFile) : CDateiCompileBasis(pProjekt, pszFile) {}
  // The integer is not used.
  CDateiCompile(CProjekt* pProjekt, LPCWSTR pszFile, int nUnused, BYTE byFlag);

  // Also copies the flag byte.
  void Assign(const CDateiCompileBasis& other) override;
  // The module list's own load (FALSE) or save (TRUE) of its file.
  virtual BOOL Compile(BOOL bStore) = 0;

  BYTE GetFlag() const { return m_byFlag; }

 private:
  BYTE m_byFlag = 0;
};

// The version text of a version number: "6.50 SP0" for 6500.
CString DateiCompileVersionText(DWORD dwVersion);
