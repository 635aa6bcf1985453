// The stores of the recipe groups: one folder per group below the project's RGM folder
// (\vynor\system\rgm_fb), holding the group file "data.rgp" (header: the group's fields, data:
// its variables) and one "<recipe>.rcp" per recipe (header: the recipe's fields, data: its
// values), each a CRGM_SectionFile. Group and recipe names become paths: a name that would
// leave its folder ("", ".", "..", separators, ":", control characters) is refused before any
// file is touched. A damaged file costs its own content and one error-log line.
#pragma once

#include "platform/framework.h"

class CObKanalList;
class CObRezept;
class CObRezepturen;
class CObRezepturenBase;
class CProgress;
class CProjekt;

// What every store carries: the switches of the long loops and the collection it works for.
class CRGM_Base {
 public:
  CRGM_Base() = default;
  virtual ~CRGM_Base() = default;

  virtual void SetShowProgress(BOOL b) { m_bShowProgress = b; }
  virtual void SetMultiTasking(BOOL b) { m_bMultiTasking = b; }
  virtual void SetRGMBase(CObRezepturenBase* pBase) { m_pRGMBase = pBase; }

 protected:
  BOOL IsShowProgress() const { return m_bShowProgress; }
  CObRezepturenBase* GetRGMBase() const { return m_pRGMBase; }
  // One step of a long loop: counts, pumps the messages on every nDivisor-th step (0: every
  // step, negative: never) when multitasking is on, moves the progress window. FALSE when
  // the pump says to stop.
  BOOL DoMultiTasking(int& nCounter, int nDivisor, CProgress* pProgress) const;

 private:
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

class CRGM_FileGroups : public CRGM_Base, public CRGM_Paths {
 public:
  explicit CRGM_FileGroups(CProjekt* pProjekt) : CRGM_Paths(pProjekt) {}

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

class CRGM_FileRecipes : public CRGM_Base, public CRGM_Paths {
 public:
  explicit CRGM_FileRecipes(CProjekt* pProjekt) : CRGM_Paths(pProjekt) {}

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

class CRGM_FileVariables : public CRGM_Base, public CRGM_Paths {
 public:
  explicit CRGM_FileVariables(CProjekt* pProjekt) : CRGM_Paths(pProjekt) {}

  // The stored variables through the group's AddChannel, in file order.
  virtual BOOL LoadVariables(CObRezepturen& group);
  // The group's whole variable list into the data section; the filter counts are rebuilt.
  virtual BOOL SaveVariables(CObRezepturen& group);
};

class CRGM_FileValues : public CRGM_Base, public CRGM_Paths {
 public:
  explicit CRGM_FileValues(CProjekt* pProjekt) : CRGM_Paths(pProjekt) {}

  // Appends the stored values to the recipe (which needs its group); Load becomes TRUE.
  virtual BOOL LoadValues(CObRezept& recipe);
  // The recipe's values into the data section.
  virtual BOOL SaveValues(CObRezept& recipe);
};

// The stores the collection, the groups and the recipes use. The file store is the only one.
using CRGM_GroupAccess = CRGM_FileGroups;
using CRGM_RecipeAccess = CRGM_FileRecipes;
using CRGM_VariableAccess = CRGM_FileVariables;
using CRGM_ValueAccess = CRGM_FileValues;
