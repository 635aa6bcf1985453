// CFktRezeptManager: the recipe-group function (type 93): one operation of the recipe-group
// manager on one recipe of one group, as its parameter record (a CRezeptFilter) says. It
// tells its start (-1) and its outcome in the system variables 181 and 182: 0 done, 1 the
// user may not change the recipe, 3 the run-time input was refused, 4 any other failure.
#pragma once

#include "vynor/RGM/RGM_ChangeLog.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/vynFunctions/FktBase.h"

class CObRezept;
class CObRezepturen;
class CObRezepturenBase;
class CProjektRT;
class CTempLogin;

inline constexpr BYTE FKT_TYPE_RECIPE_GROUP_MANAGER = 93;

class CFktRezeptManager : public CFktBase {
  DECLARE_SERIAL(CFktRezeptManager)

 public:
  // The status values of the outcome.
  enum : LONG { kStarted = -1, kDone = 0, kNoRight = 1, kInputRefused = 3, kFailed = 4 };

  explicit CFktRezeptManager(CProjekt* pProjekt = nullptr);

  // The base record, a version tag (sub-version 1), the parameter record.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  void OnSetProjekt(CProjekt* pProjekt) override {
    m_filter.SetProjekt(pProjekt);
    m_log.SetProjekt(pProjekt);
  }
  DWORD GetFktType() const override { return FKT_TYPE_RECIPE_GROUP_MANAGER; }
  BYTE GetExecFlagsDefault() const override { return 1; }
  int GetPriority() const override { return 2; }
  // Modus 0 send, 1 duplicate and teach, 2 teach, 3 (and every Modus outside 0..5) export,
  // 4 import, 5 copy the values into the target recipe. The rights are checked without a login
  // dialog; changes are made in the name of the queue entry's temporary login.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  // Modus 5: the recipe's values into the target recipe, a copy of the recipe when the target
  // does not exist; a target equal to the recipe is done at once.
  BOOL CopyRecipeValues(HWND hParent, FKT_QUEUE_ENTRY* pEntry);
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  // "ST [group->recipe]"; the copy adds ">[target]".
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override;

  CRezeptFilter& GetFilter() { return m_filter; }
  CRGM_ChangeLog& GetChangeLog() { return m_log; }

 private:
  // The group: RecGroup, or the value of GrpVar when the operation takes it from there.
  CString GroupName() const;
  // The recipe the record names, by name or through RecVar.
  CObRezept* SelectRecipe(CObRezepturen& group) const;
  LONG Send(CObRezepturen& group, CObRezept& recipe, const CTempLogin* pLogin);
  // Modus 1 and 2: the recipe to teach (for Modus 1 a new copy of Recipe), then the teach.
  LONG Teach(CObRezepturen& group, const CTempLogin* pLogin);
  CObRezept* Duplicate(CObRezepturen& group, const CTempLogin* pLogin);
  LONG Export(CObRezepturen& group, CObRezept& recipe);
  LONG Import(CObRezepturen& group, const CTempLogin* pLogin);
  LONG CopyValues(CObRezepturen& group, const CString& target, const CTempLogin* pLogin);
  // The file name of the export or import: ExportFile, or FileNameVar's value when asked for.
  CString FileName() const;
  void SetStatus(CProjektRT* pProjekt, LONG nStatus);

  CRGM_ChangeLog m_log{nullptr};
  CRezeptFilter m_filter;
};
