// The recipe function dialog: the parameters of the standard-recipe function, the source recipe
// on the first page, the action with its target recipe or file and the run-time option on the
// second. Both pages work on the sheet's copy of the caller's parameters; OK copies it back.
#pragma once

#include <memory>

#include "platform/afx_ctl.h"
#include "platform/framework.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Rezeptur/RezeptFilterEx.h"
#include "vynor/Users/UserSheet.h"

class CRezeptSheetEx;

// Fills the list with the names of the project's recipes and selects the one equal to name, else
// the first entry.
void FillRecipeNames(CListBox& list, CProjekt* pProjekt, const CString& name);
// Up and down buttons of a recipe list: both off with fewer than two entries (or when bOff);
// the first entry turns up off, the last turns down off.
void EnableUpDown(CWnd& page, const CListBox& list, UINT nUpId, UINT nDownId, BOOL bOff);

// What the two pages share: a project, the sheet's working copy, and the variable selection of
// their link edits.
class CRezeptPageEx : public CvynOrPage {
  DECLARE_DYNAMIC(CRezeptPageEx)

 public:
  CRezeptPageEx(UINT nIDTemplate, CProjekt* pProjekt, CRezeptFilterEx* pFilter);

  // Whether the sheet's OK may leave the page; a page missing an entry opens the dialog that
  // fills it and answers FALSE.
  virtual BOOL CheckInput() = 0;

 protected:
  // The base's initialisation; FALSE when the page has nothing to show (no project, no working
  // copy or no recipe manager).
  BOOL InitPage();
  // The variable selection (string variables) for the link shown in the edit: a new choice
  // replaces the link, the edit shows its text.
  void SelectVariable(UINT nEditId);
  // A link in the page's project from the edit's text.
  CProjektVariable LinkFromEdit(UINT nEditId) const;
  void ShowLinkText(UINT nEditId, const CProjektVariable& link);
  // The index of the first checked radio of the ids, or -1.
  int CheckedIndex(UINT nFirstId, UINT nLastId) const;
  // The text of the list's selected entry, empty without one.
  static CString SelectedText(const CListBox& list);
  // The icons "IDI_UP" and "IDI_DOWN" on the two buttons.
  void SetUpDownIcons(UINT nUpId, UINT nDownId);
  void Enable(UINT nId, BOOL bEnable);
  BOOL IsChecked(UINT nId) const { return IsDlgButtonChecked(static_cast<int>(nId)) == BST_CHECKED; }
  static void StepSelection(CListBox& list, int nStep);

  CProjekt* m_pProjekt;
  CRezeptFilterEx* m_pFilter;
};

// "Recipe selection": the source recipe by name or by variable.
class CRezeptWahlPageEx : public CRezeptPageEx {
  DECLARE_DYNAMIC(CRezeptWahlPageEx)

 public:
  CRezeptWahlPageEx(CProjekt* pProjekt, CRezeptFilterEx* pFilter);

  BOOL CheckInput() override;
  virtual void EnableSourceControls(LONG nKind);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Stores the page's controls into the working copy.
  void OnOK() override;
  void OnSourceKindClicked();
  void OnUp();
  void OnDown();
  void OnSelectVariable();
  void UpdateUpDownButtons();
  DECLARE_MESSAGE_MAP()

 private:
  CListBox m_recipes;
};

// "Action to be executed": the action and its target recipe or file.
class CRezeptTypePageEx : public CRezeptPageEx {
  DECLARE_DYNAMIC(CRezeptTypePageEx)

 public:
  CRezeptTypePageEx(CProjekt* pProjekt, CRezeptFilterEx* pFilter);

  BOOL CheckInput() override;
  virtual void ShowActionControls(LONG nAction);
  virtual void EnableFileNameControls(LONG nKind);
  virtual void EnableTargetControls(LONG nKind);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnActionClicked();
  void OnTargetKindClicked();
  void OnFileNameKindClicked();
  void OnGenerateRecipeClicked();
  void OnUp();
  void OnDown();
  void OnSelectTargetVariable();
  void OnSelectFile();
  void OnSelectFileNameVariable();
  void UpdateUpDownButtons();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowControls(const UINT* pIds, int nCount, BOOL bShow);
  void CheckRadio(UINT nFirstId, UINT nLastId, LONG nIndex);

  CListBox m_targets;
};

class CRezeptSheetEx : public CUserSheet {
  DECLARE_DYNAMIC(CRezeptSheetEx)

 public:
  // The working copy takes the caller's parameters (may be null); without a project the sheet
  // has no pages.
  CRezeptSheetEx(CWnd* pParentWnd, CProjekt* pProjekt, CRezeptFilterEx* pParameters);
  ~CRezeptSheetEx() override;

  CRezeptFilterEx& GetWorkingCopy() { return *m_pCopy; }
  CRezeptWahlPageEx* GetSelectionPage() const { return m_pSelectionPage.get(); }
  CRezeptTypePageEx* GetActionPage() const { return m_pActionPage.get(); }

 protected:
  // Both pages store their controls and check their input; the source recipe must be named
  // (except for an import); then the choice goes to the caller's parameters.
  void OnOK();
  DECLARE_MESSAGE_MAP()

 private:
  CProjektPtr m_projekt;
  CRezeptFilterEx* m_pParameters;
  std::unique_ptr<CRezeptFilterEx> m_pCopy;
  std::unique_ptr<CRezeptWahlPageEx> m_pSelectionPage;
  std::unique_ptr<CRezeptTypePageEx> m_pActionPage;
};
