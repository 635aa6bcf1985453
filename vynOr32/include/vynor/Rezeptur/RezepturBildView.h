// CRezepturBildView: the standard-recipe screen (screen type 17). The designer places elements
// with fixed ids: 0xD131 becomes the drop-down selection of the recipes, 0xD132 the value list,
// 0xD133 the progress bar of a write, and the commands 0xD100 to 0xD111 act on the recipe shown.
// The screen works on a working copy of the project's recipes; only Save makes it the
// project's. The screen-switch parameters (CRezepturFilter) give the recipe shown first and the
// value list's columns.
#pragma once

#include <memory>

#include "platform/afx_cmnctrl.h"
#include "platform/afx_ctl.h"
#include "platform/framework.h"
#include "vynor/Rezeptur/RezeptListCtrl.h"
#include "vynor/Screens/BildView.h"

class CRezeptur;
class CRezepturFilter;
class CRezepturVerw;
struct TemplateRecord;

inline constexpr WORD BILD_TYPE_REZEPTUR = 17;

// Element ids of the recipe screen.
enum : UINT {
  REZ_ID_NEW = 0xD100,
  REZ_ID_SAVE = 0xD101,
  REZ_ID_READ = 0xD102,
  REZ_ID_COPY = 0xD103,
  REZ_ID_DELETE = 0xD104,
  REZ_ID_EXPORT = 0xD105,
  REZ_ID_IMPORT = 0xD106,
  REZ_ID_WRITE = 0xD107,
  REZ_ID_NEXT = 0xD108,
  REZ_ID_FIRST = 0xD109,
  REZ_ID_PREVIOUS = 0xD10A,
  REZ_ID_LAST = 0xD10B,
  REZ_ID_UP = 0xD10C,
  REZ_ID_DOWN = 0xD10D,
  REZ_ID_ADD_VARIABLES = 0xD10E,
  REZ_ID_RELEASE_VARIABLE = 0xD10F,
  REZ_ID_CHANGE_VALUE = 0xD110,
  REZ_ID_CHANGE = 0xD111,
  REZ_ID_SELECTION = 0xD131,
  REZ_ID_VALUES = 0xD132,
  REZ_ID_PROGRESS = 0xD133,
};

class CRezepturBildView : public CBildView {
  DECLARE_DYNAMIC(CRezepturBildView)

 public:
  // The working copy is made from the project's recipes as they are now.
  explicit CRezepturBildView(CProjekt* pProjekt);
  ~CRezepturBildView() override;

  // The screen as every screen window is made; Save stays inoperable until a change.
  BOOL Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);
  // The part of the creation after the document and its elements exist (tests make those by
  // hand).
  void OnScreenCreated();

  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  // The switch function gets a copy of the parameters the screen was opened with, without the
  // run-time choice.
  BOOL GetBildFkt(CFktBase* pFunction) override;
  CObject* GetFilter() override;

  // The parameters of a screen switch, or defaults for anything else.
  void ApplyParameters(CObject* pParameters);
  // Adds step (in the display unit) to every set value that stays inside its variable's
  // measuring range; the others stay as they are.
  void StepValues(double dStep);
  // An empty name means the copy's first recipe.
  void SelectRecipe(const CString& name);

  const CString& GetCurrentName() const { return m_strCurrentName; }
  CRezeptur* GetCurrentRecipe() const;
  CRezepturVerw* GetWorkingCopy() const { return m_pCopy.get(); }
  CRezepturFilter* GetParameters() const { return m_pParameters.get(); }
  CComboBox& GetSelectionList() { return *m_pSelection; }
  CRezeptListCtrl& GetValueList() { return *m_pValues; }
  CProgressCtrl& GetProgress() { return m_progress; }
  BOOL IsModified() const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  void RunCommand(UINT nId);
  void OnNew();
  void OnSave();
  void OnRead();
  void OnCopy();
  void OnDelete();
  void OnExport();
  void OnImport();
  void OnWrite();
  void OnStep(double dStep);
  void OnChange();
  void OnLast();
  // TRUE when the value list's click handling goes on to the base.
  BOOL OnValueListClick(const NMHDR& header);
  void OnLanguageSwitch(WPARAM wParam, LPARAM lParam);
  void OnClosing();

  void MarkModified();
  void EnableControls(BOOL bEnable);
  void RefreshValues();
  void FillSelectionList();
  void OnSelectionChanged();
  void AddToSelectionList(CRezeptur* pRezeptur);
  void RemoveSelectedEntry();
  void SetElementOperable(UINT nId, BOOL bOperable);
  // The element's password level and signature demand, through the user rights.
  BOOL AuthorizeAtElement(UINT nId, BOOL bWithSignature);
  // The current recipe of the copy when the operator may change it (report flag set).
  CRezeptur* AuthorizedCurrentRecipe(CWnd* pParent);
  void ShowMessage(UINT nTextId);
  // "_LASTRECIPE"'s value as text; FALSE when the project has no such variable.
  BOOL LastRecipeText(CString& text, BOOL& bHasValue) const;

  CString m_strCurrentName;
  std::unique_ptr<CRezepturVerw> m_pCopy;
  std::unique_ptr<CRezepturFilter> m_pParameters;
  std::unique_ptr<CComboBox> m_pSelection;
  std::unique_ptr<CRezeptListCtrl> m_pValues;
  CProgressCtrl m_progress;
};

// The screen-type registry's creation routine of type 17: null without a recipe manager or
// when the screen cannot be made. The project's recipes are read anew first.
CBildView* CreateRecipeScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
