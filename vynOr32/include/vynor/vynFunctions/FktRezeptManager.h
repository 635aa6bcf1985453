// CFktRezeptManager: the recipe-group function (type 93): one operation of the recipe-group
// manager on one recipe of one group, as its parameter record (a CRezeptFilter) says. It
// tells its start (-1) and its outcome in the system variables 181 and 182: 0 done, 1 the
// user may not change the recipe, 3 the run-time input was refused, 4 any other failure.
#pragma once

#include "vynor/RGM/RezeptFilter.h"
#include "vynor/vynFunctions/FktBase.h"

class CObRezept;
class CObRezepturen;
class CProjektRT;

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
  void OnSetProjekt(CProjekt* pProjekt) override { m_filter.SetProjekt(pProjekt); }
  DWORD GetFktType() const override { return FKT_TYPE_RECIPE_GROUP_MANAGER; }
  BYTE GetExecFlagsDefault() const override { return 1; }
  int GetPriority() const override { return 2; }
  // Send (Modus 0), teach (Modus 2) and export (Modus 3, and every Modus outside 0..5) are run;
  // duplicating, importing and copying fail with status 4.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  // "ST [group->recipe]"; the copy adds ">[target]".
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override;

  CRezeptFilter& GetFilter() { return m_filter; }

 private:
  // The group: RecGroup, or the value of GrpVar when the operation takes it from there.
  CString GroupName() const;
  // The recipe the record names, by name or through RecVar.
  CObRezept* SelectRecipe(CObRezepturen& group) const;
  LONG Send(CObRezepturen& group, CObRezept& recipe);
  LONG Teach(CObRezepturen& group, CObRezept& recipe);
  LONG Export(CObRezepturen& group, CObRezept& recipe);
  void SetStatus(CProjektRT* pProjekt, LONG nStatus);

  CRezeptFilter m_filter;
};
