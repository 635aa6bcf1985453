// CObRezepturenBase: the recipe groups of one project. It keeps no groups in memory: every
// operation goes to the project's stored groups and hands out CObRezepturen objects that the
// caller then owns. The project keeps one long-lived instance (its module slot
// recipeGroups), which also carries the project-wide recipe number counter; functions and
// screens make short-lived ones. The local flag means: this runtime's own store; a network
// client refuses the operations without it until it can ask its server.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/RGM_NetRequests.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/VynorIids.h"

class CComboBox;
class CProgressCtrl;
class CProjekt;
class CProjektRT;
class CRezeptFilter;


class CObRezepturenBase : public QV_VBABaseCmdTarget {
  DECLARE_DYNAMIC(CObRezepturenBase)

 public:
  explicit CObRezepturenBase(CProjekt* pProjekt);
  CObRezepturenBase(const CObRezepturenBase&) = delete;
  CObRezepturenBase& operator=(const CObRezepturenBase&) = delete;
  ~CObRezepturenBase() override;

  // Appends the names of the stored groups.
  virtual BOOL GetGroupNames(CStringList& names, BOOL bLocal);
  // A new stored group, or none (an empty or unusable name, a group of that name).
  virtual CObRezepturenPtr CreateGroup(const CString& name, BOOL bLocal);
  // The whole group: header, variables, changed recipes. The modified flag is cleared first.
  virtual BOOL SaveGroup(CObRezepturen& group, BOOL bLocal, BOOL bShowProgress);
  // A copy of the group, with all its recipes, under a name no group has.
  virtual BOOL SaveGroupAs(CObRezepturen& group, const CString& newName, BOOL bLocal);
  virtual BOOL RenameGroup(const CString& oldName, const CString& newName, BOOL bLocal);
  virtual BOOL DeleteGroup(const CString& name, BOOL bLocal);
  // The stored group with its variables and recipe headers, or none.
  virtual CObRezepturenPtr LoadGroup(const CString& name, BOOL bLocal);

  // The combo box emptied and filled with the group names (with the filter's IsRecOnly only the
  // selected one) or the group's recipe names; selected: the first entry that begins with the
  // name, else the first. FALSE without combo box, filter or group.
  BOOL FillGroupCombo(CComboBox* pCombo, const CString& selectName, const CRezeptFilter* pFilter);
  BOOL FillRecipeCombo(CComboBox* pCombo, const CString& selectName, const CObRezepturen* pGroup);

  // The project-wide recipe numbers: seeded from the highest stored number on first use.
  virtual LONG NewRecipeNumber();
  virtual void RaiseRecipeNumber(LONG nNumber);
  virtual void ReturnRecipeNumber() { --m_nRecipeNumber; }
  // The last number handed out; -1 before the first.
  LONG GetLastRecipeNumber() const { return m_nRecipeNumber; }

  // Stepping through the group names (no wrap-around); FALSE at the end, for an unknown
  // current name and for an empty or repeated neighbour.
  BOOL GetFirstGroupName(const CString& current, CString& out);
  BOOL GetLastGroupName(const CString& current, CString& out);
  BOOL GetNextGroupName(const CString& current, CString& out);
  BOOL GetPrevGroupName(const CString& current, CString& out);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  // The progress bar that the groups' writes and reads step (not owned): a screen sets it
  // while one of its long operations runs and clears it afterwards.
  CProgressCtrl* GetProgressBar() const { return m_pProgressBar; }
  void SetProgressBar(CProgressCtrl* pProgressBar) { m_pProgressBar = pProgressBar; }

  // Automation ("IRGMRecipeGroups"); every member works through the server on a client.
  enum : DISPID {
    DISPID_RGMGROUPS_PARENT = 1,
    DISPID_RGMGROUPS_COUNT = 2,
    DISPID_RGMGROUPS_ITEM = 3,
    DISPID_RGMGROUPS_CREATEGROUP = 4,
    DISPID_RGMGROUPS_DELETEGROUP = 5,
    DISPID_RGMGROUPS_RENAMEGROUP = 6,
    DISPID_RGMGROUPS_EXPORT = 255,
    DISPID_RGMGROUPS_IMPORT = 256,
  };

 protected:
  DECLARE_DISPATCH_MAP()
  // The project has no automation object of its own here: none.
  LPDISPATCH DispParent() { return nullptr; }
  LONG DispCount();
  // The group by name or position, loaded for the caller, who gets its one reference.
  LPDISPATCH DispItem(const VARIANT& posOrName);
  // None when a group of that name exists.
  LPDISPATCH DispCreateGroup(LPCTSTR pszName);
  // Only a listed group is deleted.
  BOOL DispDeleteGroup(LPCTSTR pszName);
  BOOL DispRenameGroup(LPCTSTR pszOldName, LPCTSTR pszNewName);
  // The groups' text files are the project editor's: nothing on the runtime.
  LONG DispFile(LPCTSTR) { return 0; }

 private:
  // The project when it works against a server and the operation is not local; else none.
  CProjektRT* ServedBy(BOOL bLocal) const;
  // The request to the server and its result, the arrived answer handed to the use; after a 0
  // this collection may be gone.
  LONG Ask(CProjektRT& server, SHORT nKind, CObject* pPayload, const CString& param1, const CString& param2,
           const CRGM_AnswerWait::Use& use = nullptr);
  // On a redundant server the request to the standby first.
  void Forward(SHORT nKind, CObject* pPayload, const CString& param1, const CString& param2);
  // The group that the server's answer to a create or load carries, now this collection's.
  CObRezepturenPtr AskForGroup(CProjektRT& server, SHORT nKind, const CString& name);
  BOOL StepGroupName(const CString& current, CString& out, int nStep);
  BOOL EndGroupName(const CString& current, CString& out, bool bFirst);

  CProjekt* m_pProjekt;
  LONG m_nRecipeNumber = -1;
  CProgressCtrl* m_pProgressBar = nullptr;
  std::unique_ptr<CRGM_AnswerWait> m_pWait;
};
