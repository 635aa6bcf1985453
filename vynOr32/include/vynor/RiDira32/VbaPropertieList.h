// CVB_CDPropertieList: the record that scheduler objects and menu items keep to name the code
// module of the project's macros ("ModuleElement", "ModuleScheduler") with a list of numbers.
// It stores a version (1), the module name and the numbers; a record read under a project brings
// the module names of older files ("ModulElement", "Scheduler") up to date.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class CVB_CDPropertieList : public CObject {
  DECLARE_SERIAL(CVB_CDPropertieList)

 public:
  explicit CVB_CDPropertieList(CProjekt* pProjekt = nullptr, LPCWSTR pszModuleName = nullptr);
  CVB_CDPropertieList(const CVB_CDPropertieList&) = delete;
  CVB_CDPropertieList& operator=(const CVB_CDPropertieList&) = delete;

  // Stores what is given; a null argument keeps the field.
  void SetProjectAndName(CProjekt* pProjekt, LPCWSTR pszModuleName);
  void Serialize(CArchive& ar) override;
  // The source's project, numbers, module name and both tables.
  CVB_CDPropertieList& Assign(const CVB_CDPropertieList& source);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  const CString& GetModuleName() const { return m_strModuleName; }
  CDWordArray& GetNumbers() { return m_numbers; }
  const CDWordArray& GetNumbers() const { return m_numbers; }
  // Copied by Assign, never stored.
  CMap<DWORD, DWORD, CString, LPCTSTR>& GetNameTable() { return m_names; }
  CMap<DWORD, DWORD, DWORD, DWORD>& GetNumberTable() { return m_numberTable; }

 private:
  CProjektPtr m_projekt;
  CDWordArray m_numbers;
  CString m_strModuleName;
  CMap<DWORD, DWORD, CString, LPCTSTR> m_names{10};
  CMap<DWORD, DWORD, DWORD, DWORD> m_numberTable{10};
};
