// The recipe dialog: a modal sheet on a working copy of the project's standard recipes. The
// optional selection page picks, creates, copies, renames, deletes, exports and imports
// recipes; the values page edits the current recipe's values. "Save" stores the copy, "Send"
// writes the current recipe's values to the variables, "Close" drops the copy.
#pragma once

#include <memory>

#include "platform/afx_ctl.h"
#include "platform/framework.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Rezeptur/RezeptListCtrl.h"

class CRezeptur;
class CRezepturVerw;

// What the opener asks of the recipe dialog.
struct RezeptDlgRequest {
  // The recipe current when the dialog opens (may be empty); the chosen one afterwards.
  WCHAR szRecipeName[256] = {};
  // Not 0: the selection page is shown.
  DWORD dwWithSelection = 0;
  CProjekt* pProjekt = nullptr;
};

class CRezeptSheet;

// Fills the list box with the recipes of the manager under their translated names, the recipe
// as item data, and selects the first entry that begins with the translated name (entry 0 when
// there is none or the name is empty).
void FillRecipeList(CListBox& list, const CRezepturVerw* pVerw, const CString& name);
// Selects the entry above (-1) or below (+1) the selected one, within the list; without a
// selection up gives the first, down the last entry. The list takes the focus.
void StepRecipeList(CListBox& list, int nStep);
// The recipe of the selected entry, or null.
CRezeptur* SelectedRecipeOf(const CListBox& list);

// The values of the sheet's current recipe.
class CRezeptPage : public CvynOrPage {
  DECLARE_DYNAMIC(CRezeptPage)

 public:
  explicit CRezeptPage(CProjekt* pProjekt);
  ~CRezeptPage() override = default;

  CRezeptListCtrl& GetList() { return m_list; }
  CRezeptur* GetRecipe() const { return m_pRezeptur; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Shows the sheet's current recipe; with none the list is emptied.
  BOOL OnSetActive() override;
  void OnAddVariables();
  void OnReleaseVariable();
  void OnChangeValue();
  void OnUp();
  void OnDown();
  DECLARE_MESSAGE_MAP()

 private:
  CProjektPtr m_projekt;
  CRezeptur* m_pRezeptur = nullptr;
  CRezeptListCtrl m_list;
};

// The recipes of the working copy, and the operations on them.
class CRezeptWahlPage : public CvynOrPage {
  DECLARE_DYNAMIC(CRezeptWahlPage)

 public:
  CRezeptWahlPage(CProjekt* pProjekt, CRezepturVerw* pVerw);
  ~CRezeptWahlPage() override = default;

  const CString& GetRecipeName() const { return m_strName; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnSelectionChanged();
  void OnUp();
  void OnDown();
  void OnNew();
  void OnChange();
  void OnDelete();
  void OnCopy();
  void OnExport();
  void OnImport();
  DECLARE_MESSAGE_MAP()

 private:
  void FillList();
  CRezeptSheet* GetSheet() const;
  // The selected entry's recipe; null (with message 2308) when none is selected.
  CRezeptur* SelectedRecipe(BOOL bReport);
  // Adds the name with the recipe as item data; the new entry's index.
  int AddEntry(const CString& name, CRezeptur* pRezeptur);
  void SelectEntry(int nIndex);
  void ShowMessage(UINT nTextId);

  CProjektPtr m_projekt;
  CString m_strName;
  CRezepturVerw* m_pVerw;
  CListBox m_recipes;
};

class CRezeptSheet : public CvynOrSheet {
  DECLARE_DYNAMIC(CRezeptSheet)

 public:
  // Works on a copy of the manager's recipes; the request (may be null) gives the current
  // recipe and whether the selection page is shown.
  CRezeptSheet(CWnd* pParentWnd, CRezepturVerw& verw, const RezeptDlgRequest* pRequest);
  ~CRezeptSheet() override;

  // The working copy's recipe of the current name, or null.
  CRezeptur* GetCurrentRecipe() const;
  // The values page's tab: "Variables - <current name>".
  void UpdateTabCaption();
  const CString& GetCurrentName() const { return m_strCurrentName; }
  void SetCurrentName(const CString& name) { m_strCurrentName = name; }
  CRezepturVerw* GetWorkingCopy() const { return m_pCopy.get(); }
  CRezeptPage& GetValuesPage() { return *m_pValuesPage; }
  CRezeptWahlPage* GetSelectionPage() { return m_pSelectionPage.get(); }

  // The "Send" button below "Save" and "Close".
  BOOL OnInitDialog() override;

 protected:
  void OnSave();
  void OnClose();
  void OnSend();
  DECLARE_MESSAGE_MAP()

 private:
  CProjektPtr m_projekt;
  CString m_strCurrentName;
  std::unique_ptr<CRezepturVerw> m_pCopy;
  std::unique_ptr<CRezeptPage> m_pValuesPage;
  std::unique_ptr<CRezeptWahlPage> m_pSelectionPage;
};

// Refreshes the project's recipes, shows the recipe dialog for the request and refreshes them
// again; TRUE when the dialog ended with "Save". The request's name is then the recipe chosen.
BOOL OpenRecipeDialog(CWnd* pParent, RezeptDlgRequest* pRequest);
