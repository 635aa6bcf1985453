// CRezeptWnd: the recipe-group screen (screen type 12). The designer places window elements with
// fixed ids: combo boxes choose the group (0xD138), the recipe (0xD139) and the table's variable
// filter (0xD13B), fields show the recipe's header, the window makes the two operand fields
// (0xD136, 0xD137), the progress bar (0xD13C) and the recipe table (0xD236) itself, and the
// command elements 0xD101 to 0xD128, 0xD13A and 0xD232 act on the group and recipe shown. The
// window keeps its own group collection, its own copy of the screen parameters and its own
// change log. Every command runs under a busy guard that locks the commands, shows the
// progress and publishes its result in the system variables 181 and 182.
#pragma once

#include <map>
#include <memory>

#include "platform/afx_cmnctrl.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/RGM_ChangeLog.h"
#include "vynor/RGM/RezeptFilter.h"
#include "vynor/RGM/XTableRezept.h"
#include "vynor/Screens/BildView.h"

class CEleFenst;
class CPropertySheet;
class CObRezept;
class CObRezepturenBase;
class CVynorEdit;
class CRezeptWnd;
struct TemplateRecord;

inline constexpr WORD BILD_TYPE_RGM = 12;
// Posted by the screen to itself: load the group and recipe its parameters name.
inline constexpr UINT WM_RGM_LOAD = WM_USER + 1000;

// Element ids of the recipe-group screen.
enum : UINT {
  RGM_ID_READ_SELECTED = 0xD101,
  RGM_ID_WRITE_SELECTED = 0xD102,
  RGM_ID_READ = 0xD103,
  RGM_ID_WRITE = 0xD104,
  RGM_ID_SCROLL_FIRST = 0xD105,
  RGM_ID_SCROLL_LAST = 0xD10C,
  RGM_ID_NEW_RECIPE = 0xD10D,
  RGM_ID_SAVE_RECIPE = 0xD10E,
  RGM_ID_RENAME_RECIPE = 0xD10F,
  RGM_ID_SAVE_RECIPE_AS = 0xD110,
  RGM_ID_DELETE_RECIPE = 0xD111,
  RGM_ID_EXPORT = 0xD112,
  RGM_ID_IMPORT = 0xD113,
  RGM_ID_NEXT_RECIPE = 0xD114,
  RGM_ID_LAST_RECIPE = 0xD115,
  RGM_ID_PREV_RECIPE = 0xD116,
  RGM_ID_FIRST_RECIPE = 0xD117,
  RGM_ID_NEW_GROUP = 0xD118,
  RGM_ID_SAVE = 0xD119,
  RGM_ID_RENAME_GROUP = 0xD11A,
  RGM_ID_SAVE_GROUP_AS = 0xD11B,
  RGM_ID_DELETE_GROUP = 0xD11C,
  RGM_ID_SELECT_VARIABLES = 0xD11D,
  RGM_ID_NEXT_GROUP = 0xD11E,
  RGM_ID_LAST_GROUP = 0xD11F,
  RGM_ID_PREV_GROUP = 0xD120,
  RGM_ID_FIRST_GROUP = 0xD121,
  RGM_ID_NO_ACTION = 0xD122,
  RGM_ID_ADD_ONE = 0xD123,
  RGM_ID_SUBTRACT_ONE = 0xD124,
  RGM_ID_PERCENTAGE = 0xD125,
  RGM_ID_ARITHMETIC = 0xD126,
  RGM_ID_READ_AND_SAVE = 0xD127,
  RGM_ID_BY_NUMBER = 0xD128,
  RGM_ID_USER = 0xD131,
  RGM_ID_COMMENT1 = 0xD132,
  RGM_ID_COMMENT2 = 0xD133,
  RGM_ID_TIME = 0xD134,
  RGM_ID_NUMBER = 0xD135,
  RGM_ID_OPERAND_PERCENT = 0xD136,
  RGM_ID_OPERAND_ARITHMETIC = 0xD137,
  RGM_ID_GROUP_COMBO = 0xD138,
  RGM_ID_RECIPE_COMBO = 0xD139,
  RGM_ID_READ_SOURCE = 0xD13A,
  RGM_ID_FILTER_COMBO = 0xD13B,
  RGM_ID_PROGRESS = 0xD13C,
  RGM_ID_PARAMETERS = 0xD232,
  RGM_ID_TABLE = 0xD236,
};

// The result codes a command publishes in the system variables 181 and 182.
enum RezeptWndResult : LONG {
  kRgmRunning = -1,
  kRgmDone = 0,
  kRgmNoRights = 1,
  kRgmNoToken = 2,
  kRgmCancelled = 3,
  kRgmFailed = 4,
  kRgmInputRefused = 5,
};

// The screen's progress bar; shown while a command that started it runs.
class CRezeptWndProgress : public CProgressCtrl {
 public:
  explicit CRezeptWndProgress(CRezeptWnd* pWnd) : m_pWnd(pWnd) {}
  virtual void Start(int nRange, int nStep);
  virtual void Stop();

 private:
  CRezeptWnd* m_pWnd;
};

// Held on the stack by a command. The first guard of the window is active: it locks the
// commands, publishes -1 and at its end its result; a guard made while another is active (a
// step the command runs) changes nothing and reports its results to the active guard.
class CRezeptWndBusy {
 public:
  explicit CRezeptWndBusy(CRezeptWnd& wnd);
  virtual ~CRezeptWndBusy();
  CRezeptWndBusy(const CRezeptWndBusy&) = delete;
  CRezeptWndBusy& operator=(const CRezeptWndBusy&) = delete;

  void StartProgress(int nRange, int nStep);
  // The first error reported stays.
  void SetResult(LONG nCode);
  LONG GetResult() const { return m_nResult; }
  BOOL IsActive() const { return m_bActive; }

 private:
  CRezeptWnd& m_wnd;
  BYTE m_bActive = FALSE;
  LONG m_nResult = kRgmDone;
};

// What the recipe and group name dialog gives a command.
struct RezeptNameInput {
  CString name;
  LONG nNumber = 0;
  BOOL bWriteSync = FALSE;
  DWORD dwWriteTimeout = 0;
  WORD wPWLevel = 0;
};

class CRezeptWnd : public CBildView {
  DECLARE_DYNAMIC(CRezeptWnd)

 public:
  // The name dialog's answer when it could not be shown.
  static constexpr int kNoNameDialog = -1;
  // The longest name the name dialog takes.
  static constexpr int kNameDialogLength = 80;

  explicit CRezeptWnd(CProjekt* pProjekt);
  ~CRezeptWnd() override;

  // The screen as every screen window is made; the collection exists only when it was.
  BOOL Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);
  // The part of the creation after the screen window exists (tests make that window by hand).
  void OnScreenCreated();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  BOOL GetBildFkt(CFktBase* pFunction) override;
  CObject* GetFilter() override { return &m_parameters; }

  // Loads the group and recipe the parameters name; FALSE when nothing could be loaded.
  BOOL LoadFromFilter();
  void ShowRecipeHeader();
  void StoreRecipeHeader();
  BOOL CommitTableEdits();
  void RefillTable(BOOL bReload);
  BOOL Refresh(BOOL bKeepGroup, BOOL bReloadTable);
  void EnableCommands(BOOL bEnable);
  void EnableTableCommands(BOOL bEnable);
  void LockCommands(BOOL bRecipeCommands, BOOL bGroupCommands);
  BOOL HasTable();
  CRGM_ChangeLog& GetChangeLog();
  // Saves the current recipe with its header and the table's entries.
  void SaveCurrentRecipe(BOOL bCheckRights);
  // The command of the element or combo box; a command that arrives while another one runs
  // (through the message pump of a running operation) is refused with a beep.
  void RunCommand(UINT nId);

  CRezeptFilter& GetParameters() { return m_parameters; }
  CXTableRezept& GetTable() { return m_table; }
  CRezeptWndProgress& GetProgress() { return m_progress; }
  CObRezepturenBase* GetCollection() const { return m_pCollection.get(); }
  CObRezepturen* GetGroup() const { return m_pGroup.get(); }
  const CString& GetGroupName() const { return m_strGroup; }
  const CString& GetRecipeName() const { return m_strRecipe; }
  void SetRecipeName(const CString& name) { m_strRecipe = name; }
  LONG GetRecipeNumber() const { return m_nRecipeNumber; }
  BOOL IsBusy() const { return m_pActiveBusy != nullptr; }
  CRezeptWndBusy* GetActiveBusy() const { return m_pActiveBusy; }
  void SetActiveBusy(CRezeptWndBusy* pBusy) { m_pActiveBusy = pBusy; }
  // The result codes and the filter text go to the project's system variables.
  void PublishSystemValue(DWORD dwNumber, LONG nValue);
  void PublishSystemText(DWORD dwNumber, const CString& text);
  // The screen's element's operation state (mask 2) and its control's enabling.
  void SetCommandState(UINT nId, BOOL bState);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The operator's side of a command; tests answer in their place.
  virtual void Beep();
  // TRUE when the operator confirms the question (Yes/No).
  virtual BOOL Confirm(const CString& question);
  virtual BOOL CheckToken();
  // The recipe and group name dialog (the name up to 80 characters): IDOK, IDCANCEL, or
  // kNoNameDialog when it could not be shown (the command then fails).
  virtual int AskName(int nMode, UINT nTitleId, RezeptNameInput& input);
  // The file dialog of the export (save) and import (open) in the project's export folder,
  // preset with the file name: IDOK with the chosen path, or IDCANCEL.
  virtual int AskFile(BOOL bOpen, const CString& fileName, CString& path);
  // The run-time input of the screen's parameters on the sheet; TRUE when the operator
  // confirmed it.
  virtual BOOL InputParameters(CPropertySheet& sheet);

 private:
  // The commands (RezeptWndCommands.cpp).
  void RunGuarded(UINT nId, CRezeptWndBusy& busy);
  void OnScroll(UINT nId);
  void OnDeleteRecipe(CRezeptWndBusy& busy);
  void OnDeleteGroup(CRezeptWndBusy& busy);
  void OnNewRecipe(CRezeptWndBusy& busy);
  void OnNewGroup(CRezeptWndBusy& busy);
  void OnRenameRecipe(CRezeptWndBusy& busy);
  void OnSaveRecipeAs(CRezeptWndBusy& busy);
  void OnRenameGroup(CRezeptWndBusy& busy);
  void OnSaveGroupAs(CRezeptWndBusy& busy);
  void OnSelectVariables(CRezeptWndBusy& busy);
  // The name dialog; FALSE (with the result set) unless the operator confirmed it.
  BOOL AskNameFor(int nMode, UINT nTitleId, RezeptNameInput& input, CRezeptWndBusy& busy);
  void OnStepRecipe(UINT nId);
  void OnStepGroup(UINT nId);
  void OnArithmetic(UINT nId, CRezeptWndBusy& busy);
  void OnByNumber(CRezeptWndBusy& busy);
  void OnComboSelection(UINT nId);
  void OnParameters();
  // Reading from and writing to the controller, export and import (RezeptWndTransfer.cpp).
  BOOL RunTransfer(UINT nId, CRezeptWndBusy& busy);
  void OnReadSelected(CRezeptWndBusy& busy);
  void OnWriteSelected(CRezeptWndBusy& busy);
  void OnReadAll(CRezeptWndBusy& busy);
  void OnWriteAll(CRezeptWndBusy& busy);
  void OnReadAndSave(CRezeptWndBusy& busy);
  void OnReadSource();
  void OnExport(CRezeptWndBusy& busy);
  void OnImport(CRezeptWndBusy& busy);
  // The recipe the table shows (the screen's without a table window).
  CObRezept* TableRecipe() const;
  // The table's recipe reads its values (all, or those of the texts) after its rights check,
  // and is stamped and logged; FALSE when the rights were refused.
  BOOL ReadTableRecipe(CObRezept& recipe, const CStringList* pNames, CRezeptWndBusy& busy);
  // The table's entries (which need the recipe's level), then the table's recipe (all, or the
  // values of the texts) to the controller, logged with what the controller held before.
  void WriteTableRecipe(CObRezept& recipe, const CStringList* pNames, CRezeptWndBusy& busy);
  // The path the export and import work on (the chosen file without its extension); FALSE
  // when the operator cancelled.
  BOOL AskTextFile(BOOL bOpen, const CString& fileName, CString& path, CRezeptWndBusy& busy);
  // Whether the user may change the current recipe, or this one (a login may be offered);
  // a refusal is the result.
  BOOL MayChangeRecipe(CRezeptWndBusy& busy);
  BOOL MayChangeRecipe(CObRezept& recipe, CRezeptWndBusy& busy);
  BOOL MayChangeGroup(CRezeptWndBusy& busy);
  BOOL HasToken(CRezeptWndBusy& busy);
  CObRezept* CurrentRecipe() const;
  void ComboAdd(UINT nId, const CString& name);
  void ComboRemove(UINT nId, const CString& name);

  LRESULT OnSetParameters(LPARAM lParam);
  void OnLanguageSwitch(WPARAM wParam, LPARAM lParam);
  void PublishFilterText();
  CString ShownFilterText() const;
  CComboBox* Combo(UINT nId) const;
  HFONT TableFont(CEleFenst& element) const;
  CWnd* CreateTable(CEleFenst& element, const CRect& rect);
  CWnd* Control(UINT nId) const;
  void TakeRecipeOfVariable();
  void ReleaseGroup();
  void LoadCurrentGroup();

  CRGM_ChangeLog m_changeLog;
  CXTableRezept m_table;
  CRezeptWndProgress m_progress;
  std::unique_ptr<CObRezepturenBase> m_pCollection;
  CObRezepturenPtr m_pGroup;
  CString m_strGroup;
  CString m_strRecipe;
  int m_nRecipeNumber = 0;
  CRezeptFilter m_parameters;
  std::unique_ptr<CVynorEdit> m_pOperand1;
  std::unique_ptr<CVynorEdit> m_pOperand2;
  mutable std::map<UINT, std::unique_ptr<CComboBox>> m_comboWrappers;
  // The guard of the command that runs, or none.
  CRezeptWndBusy* m_pActiveBusy = nullptr;
};

// An operand text of the percentage (bPercentage) or arithmetic command: "+" and "-" (and for
// the arithmetic "*" and "/") choose the operation, the last one winning; without a sign the
// percentage is the percentage of the value (18) and the arithmetic applies nothing (-1). Every
// other character belongs to the number. FALSE when no number remains or it is none.
BOOL ParseRgmOperand(const CString& text, BOOL bPercentage, double& dNumber, LONG& nOperation);

// The screen-type registry's creation routine of type 12.
CBildView* CreateRgmScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
