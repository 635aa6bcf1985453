// The command dialogs: screens whose project-designed elements, found by fixed ids, offer the
// commands of a command parameter set (CVaterMDIFilter) under interlocking control.
// CVaterMDIView takes the parameter set, watches the response and lock variables, evaluates
// the locks, starts the interlocking checks, handles the set-value input and queues commands
// that arrive while it is busy; CSollMDIView is the command screen (type 8), CStatMDIView the
// status screen (type 10).
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "vynor/Energy/VaterMDIFilter.h"
#include "vynor/Screens/BildView.h"

class CVarSelection;
class CVariableRT;
class CVerbindung;
class CVerriegCheck;
class W;

// Element ids of the command dialogs.
enum : DWORD {
  MDI_ID_SETVALUE_UNIT = 10001,
  MDI_ID_RESPONSE_UNIT = 10002,
  MDI_ID_SCROLL = 10003,
  MDI_ID_APPLY = 10004,
  MDI_ID_CMD_ON = 10005,
  MDI_ID_CMD_OFF = 10006,
  MDI_ID_CMD_LAST = 10009,
  MDI_ID_NAME = 10010,
  MDI_ID_RESPONSE_TEXT = 10011,
  MDI_ID_LOWER = 10013,
  MDI_ID_UPPER = 10014,
  MDI_ID_COMMAND_LINE = 10015,
  MDI_ID_EDIT = 10016,
  MDI_ID_CANCEL = 10018,
  MDI_ID_IDENTIFICATION = 10019,
  MDI_ID_EXECUTE = 10020,
  MDI_ID_LOCK_TEXT = 10021,
  MDI_ID_UNLOCK = 10022,
  MDI_ID_FIRST_BIT = 10050,
  MDI_ID_LAST_BIT = 10060,
  MDI_ID_BIT_TEXT = 10061,
};

// Command detail and Detail bits.
inline constexpr WORD MDI_CMD_RESPONSE_LOCK = 1u << 0;
inline constexpr WORD MDI_CMD_TWO_STEP = 1u << 2;
inline constexpr WORD MDI_DETAIL_START_FREE = 1u << 0;
inline constexpr WORD MDI_DETAIL_BACK_TO_START = 1u << 1;
inline constexpr WORD MDI_DETAIL_SETVALUE = 1u << 2;
inline constexpr WORD MDI_DETAIL_NUMERIC = 1u << 3;
inline constexpr WORD MDI_DETAIL_CLOSE_AFTER_SET = 1u << 4;
inline constexpr WORD MDI_DETAIL_SHOW_COMMAND = 1u << 5;
inline constexpr WORD MDI_DETAIL_DIRECT = 1u << 6;
inline constexpr WORD MDI_DETAIL_TITLE = 1u << 7;

// The message of the frame that refreshes a command dialog.
inline constexpr UINT WM_MDI_REFRESH = WM_USER + 101;

class CVaterMDIView : public CBildView {
 public:
  static constexpr int kSetPointIndex = 5;
  static constexpr int kResponseIndex = MDI_LINK_RI;
  static constexpr int kStatusSetValue = 32;

  explicit CVaterMDIView(CProjekt* pProjekt);
  ~CVaterMDIView() override;

  // The screen from the creation arguments, then the parameter set's start.
  BOOL Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);
  // Message 1142: takes a copy of the parameter set (null keeps the current one) and starts;
  // 0 for an object of another class.
  LRESULT ApplyFilter(CObject* pFilter);

  // Leaves the started state: marker, selection, connection and texts go; state 0.
  virtual void ResetView();
  virtual void ShowStart();
  virtual void SelectCommand(int nIndex);
  virtual BOOL ShowLockInfoAtStart() { return FALSE; }
  virtual void UpdateEnables() {}
  // The concrete screen's adjustments and the parameter-set check; TRUE on a problem.
  virtual BOOL CheckParameters(WORD* pwMask);
  virtual void OnResponseChanged() {}
  virtual BOOL OnElementCommand(WPARAM, LPARAM) { return FALSE; }
  virtual void OnCancel();
  // The screen's own element commands after OnElementCommand: Cancel and Unlock here, Execute
  // and Apply (and the status screen's ON and OFF) in the concrete screens.
  virtual BOOL OnMapCommand(WPARAM wParam);

  // Decides whether the element that gives the command is operable and writes the
  // interlocking text; TRUE when locked.
  BOOL EvaluateLock(DWORD dwElement, int nIndex);
  // The lock combination of a command-detail (or LockGlobal) word: bits 3-8.
  BOOL LockCombination(WORD w) const;
  void EvaluateGlobalLock();
  // Prepares the check of a command: 100 keeps the check, 99 removes it.
  void StartCheck(DWORD dwAction, int nCode, double dValue, BOOL bShowInfo, int nIndex, BOOL bExtraFlag);
  BOOL CheckAndExecute(int nIndex);
  void DestroyCheck();
  void ShowSetValueGroup(BOOL bShow);
  void InitSetValueInput(CVariableRT* pVariable);
  // The scroll position after a scroll code on a bar of that range.
  static int ScrollStep(int nMin, int nMax, int nPosition, UINT nCode, int nThumb);
  // The edit field's text: TRUE when it is a number within the limits.
  BOOL ParseSetValue(const CString& text, double& dValue) const;

  // 0 for data type 12, the low byte for 15, else the value as a signed number.
  static DWORD ValueToInt(const W& value);
  // The text of the language library through the project's translation.
  void SetTranslatableText(DWORD dwElement, UINT nStringId);

  BOOL GetBildFkt(CFktBase* pFunction) override;
  void DrawOverlay(QV_CThread* pThread, CDC* pDC) override;
  BOOL DestroyWindow() override;
  CObject* GetFilter() override { return m_pFilter.get(); }

  CVaterMDIFilter* GetParameters() const { return m_pFilter.get(); }
  int GetViewState() const { return m_nState; }
  CVariableRT* GetVariable(int nIndex) const { return m_variables[static_cast<std::size_t>(nIndex)]; }
  CVariableRT* GetResponse() const { return m_variables[kResponseIndex]; }
  int GetSelected() const { return m_nSelected; }
  BOOL IsResponsePending() const { return m_bResponsePending; }
  int GetLockValue(int n) const { return m_locks[static_cast<std::size_t>(n)]; }
  BOOL GetGlobalLock() const { return m_bGlobalLock; }
  double GetSetValue() const { return m_dSetValue; }
  double GetLowerLimit() const { return m_dLower; }
  double GetUpperLimit() const { return m_dUpper; }
  CVerriegCheck* GetCheck() const { return m_pCheck; }
  const CRect& GetMarker() const { return m_marker; }
  CVarSelection* GetSelection() const { return m_pSelection; }
  BOOL HasConnection() const { return m_pConnection != nullptr; }

  CDeleteWatch m_deleteWatch;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Element helpers: an element that the screen lacks is skipped.
  BOOL HasElement(DWORD dwId) const;
  void Show(DWORD dwId, BOOL bShow);
  void SetOperable(DWORD dwId, BOOL bOperable);
  void SetText(DWORD dwId, const CString& text);
  CString StateText(CVariableRT* pVariable, LONG nValue) const;
  WORD Detail() const { return m_pFilter->m_para.wDetail; }
  WORD CommandDetail(int nIndex) const { return m_pFilter->m_para.wCmdDetail[static_cast<std::size_t>(nIndex)]; }
  void Close();
  void ShowFormatted(DWORD dwId, double dValue) const;

  int m_nState = -1;
  int m_nSelected = 0;
  double m_dSetValue = 0.0;
  BOOL m_bInputInvalid = FALSE;

 private:
  LRESULT OnValueChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnRefresh(WPARAM wParam, LPARAM lParam);
  void OnUnlock();
  void OnSetValueEdit(UINT nCode);
  void OnSetValueScroll(UINT nCode, int nThumb);
  void StartConnection();
  void ShowCommandButtons();
  void RunQueue();
  BOOL IsGuardedCommand(WPARAM wParam) const;
  BOOL ExecuteCommand(WPARAM wParam, LPARAM lParam);
  void ReleaseSelection();
  HWND ScrollBar() const;

  std::unique_ptr<CVaterMDIFilter> m_pFilter;
  CVarSelection* m_pSelection = nullptr;
  std::unique_ptr<CVerbindung> m_pConnection;
  CVariableRT* m_pValueVariable = nullptr;
  BOOL m_bResponsePending = FALSE;
  std::array<int, 4> m_locks{};
  BOOL m_bGlobalLock = FALSE;
  std::array<CVariableRT*, MDI_LINK_COUNT> m_variables{};
  double m_dLower = 0.0;
  double m_dUpper = 0.0;
  int m_nScrollSteps = 1;
  CVerriegCheck* m_pCheck = nullptr;
  BYTE m_bSetValueCheck = FALSE;
  BYTE m_bBusy = FALSE;
  BYTE m_bUpdatePending = FALSE;
  std::deque<std::pair<WPARAM, LPARAM>> m_queue;
  std::unique_ptr<CBildViewBusyGuard> m_pHeldGuard;
  BYTE m_bGuardTaken = FALSE;
  CRect m_marker{0, 0, 0, 0};
};

// The command screen: up to five commands to their command variables and a set point.
class CSollMDIView : public CVaterMDIView {
 public:
  using CVaterMDIView::CVaterMDIView;

  // The screen, then the design-time text of the command line and the Execute key.
  BOOL Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);

  void ShowStart() override;
  void SelectCommand(int nIndex) override;
  void UpdateEnables() override;
  BOOL CheckParameters(WORD* pwMask) override;
  BOOL OnElementCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnMapCommand(WPARAM wParam) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowSetPoint();
  // The check of command index n (as in the selection); FALSE when there is none.
  BOOL StartCommandCheck(int nIndex, BOOL bShowInfo);
  void OnExecute();
  void OnApply();
  void ShowCommandLine();

  CString m_strLabel;
  CString m_strStateText;
};

// The status screen: sets and clears status bits of the response variable, switches its
// substitute value and corrects its value.
class CStatMDIView : public CVaterMDIView {
 public:
  using CVaterMDIView::CVaterMDIView;
  ~CStatMDIView() override { m_entries.clear(); }

  void ResetView() override;
  void ShowStart() override;
  void SelectCommand(int nBit) override;
  void UpdateEnables() override;
  BOOL CheckParameters(WORD* pwMask) override;
  BOOL OnElementCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnMapCommand(WPARAM wParam) override;
  void OnCancel() override;

  // Status bit (32: the set-value entry) to element id (0: no free element).
  const std::map<WORD, WORD>& GetEntries() const { return m_entries; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void BuildEntries();
  BOOL SetValueLock() const;
  void OnOnOff(BOOL bOn);
  void OnApply();
  void OnRepeat();
  void ShowResult();
  void ShowSetValueLine();
  CString StatusBitText(int nBit, int nChars) const;

  std::map<WORD, WORD> m_entries;
};

// The command key of [Befehlsgabe] Taste in VYNOR6.INI as a virtual-key code; 0 for none.
UINT GetCommandKey();
// The key a value names: a digit or letter itself, "ENTER", "SPACE", "F2".."F12"; any other
// text the Enter key; empty 0.
UINT CommandKeyOf(CString key);
// Problems of a parameter set as a mask (bit n: link n; bit 6 also for the response's use);
// TRUE when any.
BOOL CheckParameterSet(CVaterMDIFilter& filter, CVariableRT* const* pVariables, WORD* pwMask);
// The range of a scroll bar; FALSE when it cannot be read.
BOOL GetScrollBarRange(HWND hWnd, int nBar, int& nMin, int& nMax);

// The creation functions of the screen types 8 and 10.
CBildView* CreateSollMDIView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
CBildView* CreateStatMDIView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
