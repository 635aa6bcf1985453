// The stores of the recipe groups: one folder per group below the project's RGM folder
// (\vynor\system\rgm_fb), holding the group file "data.rgp" (header: the group's fields, data:
// its variables) and one "<recipe>.rcp" per recipe (header: the recipe's fields, data: its
// values), each a CRGM_SectionFile. Group and recipe names become paths: a name that would
// leave its folder ("", ".", "..", separators, ":", control characters) is refused before any
// file is touched. A damaged file costs its own content and one error-log line. Every change a
// store makes on disk is reported to its change log, in the name of its temporary login.
#pragma once

#include "platform/framework.h"
#include "vynor/RGM/RGM_ChangeLog.h"

class CObKanalList;
class CObRezept;
class CObRezepturen;
class CObRezepturenBase;
class CProgress;
class CVariableBase;
class CProjekt;
class CTempLogin;

// What every store carries: the login changes are reported under, the switches of the long
// loops and the collection it works for.
class CRGM_Base {
 public:
  CRGM_Base() = default;
  virtual ~CRGM_Base() = default;

  virtual void SetTempLogin(const CTempLogin* pLogin) { m_pTempLogin = pLogin; }
  virtual void SetShowProgress(BOOL b) { m_bShowProgress = b; }
  virtual void SetMultiTasking(BOOL b) { m_bMultiTasking = b; }
  virtual void SetRGMBase(CObRezepturenBase* pBase) { m_pRGMBase = pBase; }

 protected:
  const CTempLogin* GetTempLogin() const { return m_pTempLogin; }
  BOOL IsShowProgress() const { return m_bShowProgress; }
  CObRezepturenBase* GetRGMBase() const { return m_pRGMBase; }
  // One step of a long loop: counts, pumps the messages on every nDivisor-th step (0: every
  // step, negative: never) when multitasking is on, moves the progress window. FALSE when
  // the pump says to stop.
  BOOL DoMultiTasking(int& nCounter, int nDivisor, CProgress* pProgress) const;

 private:
  const CTempLogin* m_pTempLogin = nullptr;
  BOOL m_bShowProgress = FALSE;
  BOOL m_bMultiTasking = FALSE;
  CObRezepturenBase* m_pRGMBase = nullptr;
};

// The folders and files of a project's recipe groups.
class CRGM_Paths {
 public:
  explicit CRGM_Paths(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CString RgmFolder() const;
  // Empty for a name that is no plain folder name.
  CString GroupFolder(const CString& groupName) const;
  CString GroupFile(const CString& groupName) const;
  CString RecipeFile(const CString& groupName, const CString& recipeName) const;

 private:
  CProjekt* m_pProjekt;
};

// A file store: the paths, and the change log its reports go to.
class CRGM_FileStore : public CRGM_Base, public CRGM_Paths {
 public:
  explicit CRGM_FileStore(CProjekt* pProjekt) : CRGM_Paths(pProjekt), m_log(pProjekt) {}

  CRGM_ChangeLog& GetChangeLog() { return m_log; }

 protected:
  // The log before a report: the store's login.
  CRGM_ChangeLog& Report() {
    m_log.SetTempLogin(GetTempLogin());
    return m_log;
  }
  // After the last report: no login, the events posted.
  void EndReports() {
    m_log.SetTempLogin(nullptr);
    m_log.Flush();
  }

 private:
  CRGM_ChangeLog m_log;
};

class CRGM_FileGroups : public CRGM_FileStore {
 public:
  explicit CRGM_FileGroups(CProjekt* pProjekt) : CRGM_FileStore(pProjekt) {}

  // FALSE when the folder exists or cannot be made; then the header is written.
  virtual BOOL CreateGroup(CObRezepturen& group);
  // Makes a missing folder and writes the group header.
  virtual BOOL SaveGroup(CObRezepturen& group);
  // The group header into the group; TRUE without change when it is empty.
  virtual BOOL LoadGroup(CObRezepturen& group);
  // TRUE when the folder is gone afterwards.
  virtual BOOL DeleteGroup(const CString& name);
  virtual BOOL RenameGroup(const CString& oldName, const CString& newName);
  // Appends the names of the group folders; always TRUE.
  virtual BOOL GetGroupNames(CStringList& names);
};

class CRGM_FileRecipes : public CRGM_FileStore {
 public:
  explicit CRGM_FileRecipes(CProjekt* pProjekt) : CRGM_FileStore(pProjekt) {}

  virtual BOOL CreateRecipe(CObRezept& recipe, CObRezepturen& group);
  // Writes the header of each recipe's file; a recipe that fails does not stop the others.
  virtual BOOL SaveRecipes(const CObList& recipes, CObRezepturen& group);
  // Appends a recipe (header only) for each "*.rcp" of the group's folder; a damaged file is
  // left out (FALSE) and the others still come.
  virtual BOOL LoadRecipes(CObRezepturen& group);
  virtual BOOL DeleteRecipe(const CObRezept& recipe, CObRezepturen& group);
  // Renames the file only; the recipe object keeps its name.
  virtual BOOL RenameRecipe(const CObRezept& recipe, const CString& newName, CObRezepturen& group);
  // The highest recipe number over every group (unsigned), 0 without recipes.
  virtual DWORD GetHighestRecipeNumber();
};

class CRGM_FileVariables : public CRGM_FileStore {
 public:
  explicit CRGM_FileVariables(CProjekt* pProjekt) : CRGM_FileStore(pProjekt) {}

  // The stored variables through the group's AddChannel, in file order.
  virtual BOOL LoadVariables(CObRezepturen& group);
  // The group's whole variable list into the data section; the filter counts are rebuilt and
  // the reported variables logged as added.
  virtual BOOL SaveVariables(const CObList& reported, CObRezepturen& group);
  // The group's remaining variables stored (and logged as added), the removed ones logged as
  // released; the result of the store.
  virtual BOOL RemoveVariables(const CObList& removed, CObRezepturen& group);
  virtual BOOL AddVariables(const CObList& reported, CObRezepturen& group) { return SaveVariables(reported, group); }
  // Every group's channels of the old variable (by name, ignoring case) are linked to the new
  // one and stored; the number of channels changed.
  virtual LONG ReplaceVariable(const CVariableBase& oldVariable, CVariableBase& newVariable);
};

class CRGM_FileValues : public CRGM_FileStore {
 public:
  explicit CRGM_FileValues(CProjekt* pProjekt) : CRGM_FileStore(pProjekt) {}

  // Appends the stored values to the recipe (which needs its group); Load becomes TRUE.
  virtual BOOL LoadValues(CObRezept& recipe);
  // The recipe's values into the data section; while the change log records changes, the
  // changes since the values were last stored are reported and committed first.
  virtual BOOL SaveValues(CObRezept& recipe);

 private:
  void ReportChanges(CObRezept& recipe);
};

// The stores the collection, the groups and the recipes use. The file store is the only one.
using CRGM_GroupAccess = CRGM_FileGroups;
using CRGM_RecipeAccess = CRGM_FileRecipes;
using CRGM_VariableAccess = CRGM_FileVariables;
using CRGM_ValueAccess = CRGM_FileValues;
