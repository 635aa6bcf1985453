// CMvbMfcProjectBase: the automation base of the object that each running project keeps as its
// automation object (the project loader's script-project slot). It has room for the engine
// project of a VBA engine, which this runtime never attaches: the engine-facing operations
// answer as an object without engine project (FALSE, nothing stored). The project's automation
// object derives from it and is asked for its class as this class.
//
// CMvbMfcProjItemBase is the automation base of an item of that project, with the same room for
// an engine item.
#pragma once

#include "platform/framework.h"
#include "platform/objidl.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class IVbaEngineProject;

class CMvbMfcProjectBase : public QV_VBABaseCmdTarget {
  DECLARE_DYNCREATE(CMvbMfcProjectBase)

 public:
  // A new object becomes the current automation object of the macro host, when one exists, and
  // leaves that place when it goes.
  CMvbMfcProjectBase();
  ~CMvbMfcProjectBase() override;
  CMvbMfcProjectBase(const CMvbMfcProjectBase&) = delete;
  CMvbMfcProjectBase& operator=(const CMvbMfcProjectBase&) = delete;

  // The save of the macro project to the file; the base saves nothing.
  virtual BOOL SaveProject(LPCTSTR pszPath, DWORD dwFlags);
  // Prepares the temporary macro file; the base refuses (the macro manager's project object stops
  // there).
  virtual BOOL Reserved26(LPCTSTR pszPath);
  virtual void Reserved27() {}
  virtual void Reserved28() {}
  virtual void Reserved29() {}
  // Whether the engine project is ready: FALSE without one.
  virtual BOOL QueryEngineProject(DWORD dwArgument);
  virtual void Reserved31() {}
  virtual BOOL Reserved32() { return TRUE; }
  virtual BOOL Reserved33() { return TRUE; }
  virtual BOOL Reserved34() { return FALSE; }
  // The modified mark of the macro project, kept by the engine project: without one nothing is
  // kept and the mark reads FALSE.
  virtual void SetCompanionFlag(BOOL bFlag);
  virtual BOOL GetCompanionFlag() const;

  // SaveProject with the project file path and no flags.
  BOOL SaveToFile();

  // The engine project of the object: none, as this runtime attaches no engine.
  virtual IVbaEngineProject* GetEngineProject() const { return nullptr; }

  BOOL GetSaveCode() const { return m_bSaveCode; }
  BOOL GetSecondFlag() const { return m_bSecondFlag; }
  const CString& GetProjectFilePath() const { return m_strProjectFile; }
  void SetProjectFilePath(const CString& strPath) { m_strProjectFile = strPath; }
  const CString& GetMacroProjectName() const { return m_strName; }
  // The compound storage of the macro project, where the engine project keeps its root storage;
  // released when the object goes.
  IStorage** GetStorageField() { return &m_pStorage; }

 private:
  BOOL m_bSaveCode = TRUE;
  IStorage* m_pStorage = nullptr;
  CString m_strProjectFile;
  CString m_strName;
  BOOL m_bSecondFlag = TRUE;
};

class CMvbMfcProjItemBase : public QV_VBABaseCmdTarget {
  DECLARE_DYNCREATE(CMvbMfcProjItemBase)

 public:
  CMvbMfcProjItemBase() = default;
  ~CMvbMfcProjItemBase() override = default;
  CMvbMfcProjItemBase(const CMvbMfcProjItemBase&) = delete;
  CMvbMfcProjItemBase& operator=(const CMvbMfcProjItemBase&) = delete;

  // Kept by the engine item: without one nothing is kept and the mark reads FALSE.
  virtual void SetCompanionFlag(BOOL) {}
  virtual BOOL GetCompanionFlag() const { return FALSE; }
};
