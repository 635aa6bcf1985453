// The parameter records that travel in the diagnosis commands: a client's diagnosis settings
// (CCliParam), the diagnosis service's parameters (CSrvParam) and the description of one
// client known to the service (CCliInfo). Settings live in VYNOR6.INI.
//
// Stored forms, little-endian:
//   CCliParam  WORD schema 1, the 32 module masks, DWORD max buffered records.
//   CSrvParam  WORD schema 1, the log directory (archived string), the nine DWORD values in
//              declared order, the 32 module masks.
//   CCliInfo   WORD schema 1, client name, net name, DWORD log sink id, DWORD process id.
#pragma once

#include "platform/framework.h"

// The settings file of the diagnosis settings.
inline constexpr char16_t kLogIniFile[] = u"VYNOR6.INI";
inline constexpr int kLogModules = 32;

class CCliParam : public CObject {
  DECLARE_SERIAL(CCliParam)

 public:
  CCliParam() = default;
  CCliParam(const CCliParam& source) : CObject() { Assign(&source); }
  CCliParam& operator=(const CCliParam& source) {
    Assign(&source);
    return *this;
  }
  void Assign(const CCliParam* pSource);

  // The section name with "[" and "]" replaced by "~{~" and "~}~".
  static void MakeCleanSection(LPCTSTR pszSection, CString& strResult);
  // Reads the module masks ("Modul0".."Modul31", the current masks as defaults) and
  // "LOGMaxBufferedRecs" (default 256) from the section. Answers true.
  bool ReadINI(LPCTSTR pszSection);
  // Writes "LOGMaxBufferedRecs" and the module masks into the section. Answers true.
  bool WriteINI(LPCTSTR pszSection) const;
  bool IsAnyModulActive() const;

  // The mask of module byModul modulo 32.
  BYTE GetModulLevel(BYTE byModul) const { return m_byModulLevel[byModul % kLogModules]; }
  void SetModulLevel(BYTE byModul, BYTE byMask) { m_byModulLevel[byModul % kLogModules] = byMask; }
  void ClearModulLevels();
  DWORD GetMaxBufferedRecs() const { return m_dwMaxBufferedRecs; }
  void SetMaxBufferedRecs(DWORD dwMax) { m_dwMaxBufferedRecs = dwMax; }

  void Serialize(CArchive& ar) override;

 private:
  BYTE m_byModulLevel[kLogModules] = {};
  DWORD m_dwMaxBufferedRecs = 256;
};

class CSrvParam : public CObject {
  DECLARE_SERIAL(CSrvParam)

 public:
  CSrvParam() { InitParameter(); }
  CSrvParam(const CSrvParam& source) : CObject() { Assign(&source); }
  CSrvParam& operator=(const CSrvParam& source) {
    Assign(&source);
    return *this;
  }
  void Assign(const CSrvParam* pSource);

  void InitParameter();
  // Section SYS_REMOTE. An empty directory becomes the program folder's "LOG"; a given one
  // loses one trailing backslash.
  bool ReadINI();
  // An empty directory removes its key.
  bool WriteINI() const;

  void GetLogDir(CString& strDir) const;
  // Copies the directory into pszDir (nSize characters with the terminator); answers the
  // directory's length.
  int GetLogDir(LPTSTR pszDir, int nSize) const;
  void SetLogDir(const CString& strDir);

  operator CCriticalSection*() const { return &m_csDir; }

  void Serialize(CArchive& ar) override;

  DWORD m_dwMinFreeDiskSpace;
  DWORD m_dwMaxUsedDiskSpace;
  DWORD m_dwMinUsedDiskSpace;
  DWORD m_dwLogLifeTime;
  DWORD m_dwImageCnt;
  DWORD m_dwLogUpdateTime;
  DWORD m_dwMaxBufferedRecs;
  DWORD m_dwMaxLogFileSize;
  DWORD m_dwCheckDiskTime;
  BYTE m_byModulLevel[kLogModules];

 private:
  void ReadModulLevels(LPCTSTR pszSection);
  void WriteModulLevels(LPCTSTR pszSection) const;

  CString m_strLogDir;
  mutable CCriticalSection m_csDir;
};

class CCliInfo : public CObject {
  DECLARE_SERIAL(CCliInfo)

 public:
  CCliInfo() = default;
  CCliInfo(const CString& strClientName, const CString& strNetName, DWORD dwProcID, DWORD dwLogSinkID)
      : m_strClientName(strClientName), m_strNetName(strNetName), m_dwProcID(dwProcID), m_dwLogSinkID(dwLogSinkID) {}
  CCliInfo(const CCliInfo& source) : CObject() { Assign(&source); }
  CCliInfo& operator=(const CCliInfo& source) {
    Assign(&source);
    return *this;
  }
  void Assign(const CCliInfo* pSource);

  const CString& GetClientName() const { return m_strClientName; }
  const CString& GetNetName() const { return m_strNetName; }
  DWORD GetProcID() const { return m_dwProcID; }
  DWORD GetLogSinkID() const { return m_dwLogSinkID; }

  void Serialize(CArchive& ar) override;

 private:
  CString m_strClientName;
  CString m_strNetName;
  DWORD m_dwProcID = 0;
  DWORD m_dwLogSinkID = 0;
};
