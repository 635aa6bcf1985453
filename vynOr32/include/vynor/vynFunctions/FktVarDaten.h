// The data read and export functions: "Read dBase file" (18) names a dBase file, chosen at run
// time, and does nothing when it runs; "Export data" (29) writes the value history of its
// variables into a text file of the export folder ([PATH] EXPORTPFAD).
#pragma once

#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktParameter.h"

inline constexpr SHORT FKT_TYPE_READ_DBASE = 18;
inline constexpr SHORT FKT_TYPE_EXPORT_DATA = 29;

// No factory row: these come from loaded projects only.
class CFktVarDBaseLesen : public CFktBase {
  DECLARE_SERIAL(CFktVarDBaseLesen)

 public:
  explicit CFktVarDBaseLesen(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the file name.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_READ_DBASE; }
  int GetPriority() const override { return 2; }
  BOOL Execute(HWND, FKT_QUEUE_ENTRY*) override { return TRUE; }
  // The file dialog for a ".DBF" file, opened at the stored file; a file of the export folder
  // is kept as its name in upper case. FALSE when cancelled or when the choice names no dBase
  // file (told; the choice stays).
  BOOL RuntimeInput(HWND hParent, LPARAM) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The file name, "???" without one.
  BOOL GetParamText(CString& strText) override;

  const CString& GetFileName() const { return m_strFileName; }
  void SetFileName(const CString& strName) { m_strFileName = strName; }
  // The dialog's start: the name and the folder the stored file name gives.
  void GetInitialChoice(CString& strName, CString& strFolder) const;
  // What the dialog's chosen path becomes; FALSE when it names no dBase file.
  BOOL TakeChoice(const CString& strPath);

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktVarDBaseLesen"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetFileNameProp(CString& value, CPropParam*, int&) { value = m_strFileName; }
  tagPropError SetFileNameProp(const CString& value, int) {
    m_strFileName = value;
    return PROP_OK;
  }

 private:
  CString ExportFolder() const;

  CString m_strFileName;
};

class CFktVarDatenExport : public CFktBase {
  DECLARE_SERIAL(CFktVarDatenExport)

 public:
  explicit CFktVarDatenExport(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt), m_Export(pProjekt) {}

  // The base record, a version tag (sub-version 1), the export parameters' record.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_Export.SetProjekt(pProjekt); }
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_EXPORT_DATA; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_SERVER; }
  int GetPriority() const override { return 3; }
  // Saves the value history's memory blocks, then writes the text format's dump (the other
  // formats write nothing); TRUE whatever the export did.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The file name cut at its last "." with ".DBF", ".XML" or ".TXT" of the format.
  BOOL GetParamText(CString& strText) override;

  CExportInitStrukt& GetExport() { return m_Export; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktVarDatenExport"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetExportNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetExportNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  CExportInitStrukt m_Export;
};
