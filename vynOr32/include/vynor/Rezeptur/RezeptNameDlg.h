// The recipe name dialog, in which a new, copied or renamed recipe gets its name, its
// synchronous-write setting, its maximum writing time and its authorization level; and the
// chooser of a recipe text file in the project's export folder.
#pragma once

#include "platform/afx_ctl.h"
#include "platform/framework.h"
#include "vynor/App/VynDlg.h"
#include "vynor/MainFrame/EditKbd.h"

class CRezepturVerw;

class CRezeptNameDlg : public CVynDlg {
 public:
  // pVerw (not owned, may be null) is the manager against which the name is tested.
  CRezeptNameDlg(UINT nTitleId, CProjekt* pProjekt, CWnd* pParentWnd, CRezepturVerw* pVerw, const CString& name);
  ~CRezeptNameDlg() override = default;

  virtual void SetPasswordLevel(WORD wLevel) { m_wPasswordLevel = wLevel; }
  virtual WORD GetPasswordLevel() const { return m_wPasswordLevel; }

  // The name typed and accepted; in and out.
  CString m_strName;
  int m_bSyncWrite = FALSE;
  int m_nMaxWriteTime = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Refuses an empty name (2309) and a name another recipe of the manager has (2310); an
  // accepted name is written to the project variable "_LASTNEWRECIPE".
  void OnOK() override;
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void PublishName() const;

  UINT m_nTitleId;
  CRezepturVerw* m_pVerw;
  CString m_strInitialName;
  CEditKbd m_nameEdit;
  CComboBox m_levels;
  WORD m_wPasswordLevel = 0;
  int m_nLevelIndex = 0;
};

// Lets the operator pick a recipe text file, starting in the project's export folder; a file in
// that folder comes back as its bare name. FALSE, and the path unchanged, on Cancel.
BOOL ChooseRecipeFile(CWnd* pParent, CProjekt* pProjekt, CString& path, BOOL bSave);
// The chosen file as the recipe manager's import takes it: without its ".txt", which the import
// appends itself.
CString RecipeImportName(const CString& chosen);
