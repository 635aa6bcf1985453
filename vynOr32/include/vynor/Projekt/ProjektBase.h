// CProjektBase: the identity of a project (name, directory, GUID, version), its settings with
// VYNOR6.INI as the fallback, and the paths of its files. CProjektPtr: the reference to its
// project that many objects hold.
#pragma once

#include <atomic>
#include <mutex>

#include "platform/framework.h"
#include "vynor/Projekt/Guid.h"

class CProjekt;

class CProjektPtr {
 public:
  CProjektPtr() = default;
  explicit CProjektPtr(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CProjekt* GetProjektI() const { return m_pProjekt; }
  BOOL IsMitProjekt() const { return m_pProjekt != nullptr; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }

 private:
  CProjekt* m_pProjekt = nullptr;
};

// The version a project has until its settings say otherwise.
inline constexpr WORD PROJEKT_VERSION_DEFAULT = 5212;
// The latest project version this runtime loads (6.50 SP0).
inline constexpr WORD PROJEKT_VERSION_MAX = 6500;

class CProjektBase : public CObject {
  DECLARE_DYNAMIC(CProjektBase)

 public:
  // Either may be null or empty; only with both does the project get its settings file and GUID.
  CProjektBase(LPCWSTR pszName, LPCWSTR pszPath);
  ~CProjektBase() override = default;

  // Takes name and directory (the directory ending with "\"), then, with both given, the
  // settings file RT\FILES\vynor\system\project.ini and the GUID from it, a new one being
  // made and written there when it holds none.
  void Init(LPCWSTR pszName, LPCWSTR pszPath);

  // Null when empty.
  LPCWSTR GetPath() const;
  LPCWSTR GetName() const;
  WORD GetVersion() const { return m_wVersion; }
  // A client takes its server's serialization version.
  void SetVersion(WORD wVersion) { m_wVersion = wVersion; }
  // The GUID's text: as project.ini holds it, or generated; empty while there is none. Copies:
  // the load may take the GUID anew while the network's threads read it.
  CString GetGuidString() const;
  GUID GetGuid() const;
  CGuid GetGuidHolder() const;

  void SetIniFile(LPCWSTR pszIniFile) { m_strIniFile = pszIniFile; }
  // Takes the GUID of the text into the holder; an invalid text clears it.
  void SetGuidText(LPCWSTR pszText);
  // "VYNOR6.INI" (in the program folder) when bGlobal is set, else the project's settings file.
  CString GetIniFile(BOOL bGlobal) const;

  // The path of a project file: a file name that is a path already stays; a sub directory that
  // is absolute is the base; otherwise the base is the project directory (bProjectDir) or its
  // RT\FILES folder, with the sub directory and the file name joined to it. Either may be null.
  void BuildFilePath(CString& result, BOOL bProjectDir, LPCWSTR pszSubDir, LPCWSTR pszFile) const;
  // Run-time files (below RT\FILES); the three give the same path.
  void MakeFilePath(CString& result, LPCWSTR pszSubDir, LPCWSTR pszFile) const;
  void MakeFilePathNoRT(CString& result, LPCWSTR pszSubDir, LPCWSTR pszFile) const;
  CString& MakeFilePathRT(CString& result, LPCWSTR pszSubDir, LPCWSTR pszFile) const;
  // Files kept in the project directory itself.
  void MakeProjectDirPath(CString& result, LPCWSTR pszSubDir, LPCWSTR pszFile) const;
  // The run-time file, or with bGlobal that of the application's global project. Without a
  // global project the answer is TRUE with the project's path, whether the file exists or not.
  BOOL FindProjectFile(LPCWSTR pszSubDir, LPCWSTR pszFile, CString& result, BOOL bGlobal) const;

  // Takes the project version from [VERSION] VERSION1, VERSION2 and SP; FALSE (with a message
  // when bMessage is set) for a project made by a version later than this runtime loads.
  BOOL CheckVersion(BOOL bMessage, BOOL& bOut);

  // The folder below which the run-time file folder RT\FILES lies: the project directory.
  virtual CString GetRTBasePath() const;
  // A key of project.ini; when it reads empty there, the same key of VYNOR6.INI (bGlobal: that
  // file alone). A non-empty default ends the search in project.ini.
  virtual void GetProfileString(CString& result, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault,
                                BOOL bGlobal) const;
  virtual INT GetProfileInt(LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault, BOOL bGlobal) const;
  // Writes into the one file that bGlobal names, never into the other.
  virtual BOOL WriteProfileString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue, BOOL bGlobal);
  virtual BOOL WriteProfileInt(LPCWSTR pszSection, LPCWSTR pszKey, INT nValue, BOOL bGlobal);

 private:
  void InitGuid();

  // Made with the project; taken anew by the load on the main thread; read by every thread
  // that serializes for the project, under the lock.
  mutable std::mutex m_guidLock;
  CGuid m_guid;
  CString m_strPath;
  CString m_strName;
  CString m_strIniFile;
  // Set by the load and, on a client, by the network's message thread from its server's
  // answers; read by every thread that serializes for the project.
  std::atomic<WORD> m_wVersion{PROJEKT_VERSION_DEFAULT};
};
