// CPowerMDI: the command-input screen (type 26). The project draws its layout; the window finds
// its controls by element id, shows the response variable, the command variable and the entered
// value, and runs the command through the process flow it is (the flow's filter copy is the
// screen's filter).
#pragma once

#include <array>
#include <memory>

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Energy/PowerProcessFlow.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Screens/BildView.h"

class CBefPara;
class CFktBase;
class CEleDyn;
class CPowerCtrlTaste;
class CPowerTextEdit;
class CPowerValueEdit;

// Element ids of the command-input screen.
enum : DWORD {
  PWRMDI_ID_FIRST_BUTTON = 10001,
  PWRMDI_ID_LAST_BUTTON = 10020,
  PWRMDI_ID_RESPONSE_NAME = 10021,
  PWRMDI_ID_RESPONSE_TEXT = 10022,
  PWRMDI_ID_COMMAND_UNIT = 10023,
  PWRMDI_ID_STATUS_LIST = 10024,
  PWRMDI_ID_ACTION_VALUE = 10025,
  PWRMDI_ID_EXECUTE = 10026,
  PWRMDI_ID_COMMAND_MIN = 10027,
  PWRMDI_ID_COMMAND_MAX = 10028,
  PWRMDI_ID_SLIDER = 10029,
  PWRMDI_ID_VALUE = 10030,
  PWRMDI_ID_RESPONSE_VALUE = 10031,
  PWRMDI_ID_RESPONSE_STATUS = 10032,
  PWRMDI_ID_RESPONSE_UNIT = 10033,
  PWRMDI_ID_INTERLOCKING = 10034,
  PWRMDI_ID_UNLOCK = 10035,
  PWRMDI_ID_CLOSE = 10036,
  PWRMDI_ID_CANCEL = 10037,
  PWRMDI_ID_LOCK_LIST = 10038,
  PWRMDI_ID_LOCK_USER = 10039,
  PWRMDI_ID_LOCK_CODE = 10040,
  PWRMDI_ID_LOCK = 10041,
  PWRMDI_ID_UNLOCK_VARIABLE = 10042,
  PWRMDI_ID_APPLY = 10043,
  PWRMDI_ID_LOCK_COMMENT = 10044,
  PWRMDI_ID_COMMAND_STATUS = 10045,
  PWRMDI_ID_COMMAND_NAME = 10046,
  PWRMDI_ID_COMMAND_TEXT = 10047,
  PWRMDI_ID_ACTION_TEXT = 10048,
};

// The screen's own timer while it waits for a command to finish (mode 5).
inline constexpr UINT_PTR PWRMDI_WAIT_TIMER = 1234;
inline constexpr UINT PWRMDI_WAIT_TIMER_MS = 100;

class CPowerMDI : public CBildView, public CPowerProcessFlow {
 public:
  explicit CPowerMDI(CProjekt* pProjekt);
  ~CPowerMDI() override;

  // The flow from the function's filter, the screen as every screen window makes it, then the
  // screen's own start (FinishCreate). FALSE when the screen cannot be loaded.
  BOOL Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);
  // Before the screen is loaded: the flow takes the function's filter, the mode is settled
  // (a reload record of another command group starts anew) and the entered value comes back;
  // answers the screen options, with bit 0 set for a modal command group.
  WORD PrepareCreate(CFktBase* pFunction, WORD wOptions);
  // After the screen is loaded: the close button's option, the lock panel, visibility and
  // contents, the reservation of the object and, in mode 2, the check.
  void FinishCreate(WORD wOptions);

  using CBildView::GetProjekt;
  // The screen's filter is the flow's.
  CPowerFilter* GetFilter() override { return CPowerProcessFlow::GetFilter(); }
  // The key of the command-input screens' filter kind.
  LPCWSTR GetFilterKey() override { return u"Power"; }

  // Chooses the action the screen's elements ask for, then makes the lock panel's controls; the
  // value slider is made vertical when it is taller than wide.
  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  // Without an action: the first set value (with the value elements), status input (with the
  // status-bit list) or lock command the filter's command type allows becomes it.
  void ChooseAction();

  // With the command group's response title, a response variable and a screen with a caption:
  // the frame's title becomes the response variable's identification text, translated.
  void ShowCaption();

  // The filter of a function that re-creates the screen as it is, with the operator's entries.
  BOOL GetBildFkt(CFktBase* pFunction) override;

  // The first lock command of the command group; null when none.
  CBefPara* GetLockCommand();
  BOOL IsLockPanelAvailable() const { return m_bLockPanel; }

  void RefreshAll();
  void SetVisibility();
  void ShowStepButtons();
  void ShowAll();
  void ShowResponseVariable();
  void ShowCommandVariable();
  void ShowValue();
  // The response variable's locks, the newest first: user name and comment.
  void ShowLockList();
  // In mode 1 for a status input: one row per status bit of the action's mask that has a text,
  // ticked as the reload record, the rows' own ticks or the command variable's status say.
  void FillStatusList();
  // The bits ticked in the status list.
  ULONGLONG GetTickedStatusBits() const;
  // The status list's rows, the value and the lock list's headers in the new language.
  void OnLanguageSwitch();
  // The screen's name, check state and text, mode, command group, links and action into system
  // values 169 to 177 of the project's system driver; 178 is pulsed after a write.
  void UpdateSystemVariables();

  // The entered value of element 10030 (other ids: FALSE, nothing changes).
  BOOL SetEnteredValue(DWORD dwId, double dValue);
  BOOL SetEnteredText(DWORD dwId, const CString& text);
  // The entered value, or without one the command variable's current value.
  BOOL GetEnteredValue(DWORD dwId, double& dValue);
  BOOL GetEnteredText(DWORD dwId, CString& text);
  const QV_CVariant& GetEntered() const { return m_entered; }
  // In mode 1 on the operable value element: the element is linked to the command variable and
  // the number field (the text field for a string variable) opens over it, replacing one open.
  void OpenValueEntry(CEleDyn& element);
  CPowerValueEdit* GetValueEdit() const { return m_pValueEdit.get(); }
  CPowerTextEdit* GetTextEdit() const { return m_pTextEdit.get(); }

  // The value slider: the position after a scroll code (SB_LINEUP, ...; the thumb's position
  // for SB_THUMBPOSITION), clamped to 0..100; the value at a position and the position of a
  // value over the range [dMin, dMax].
  static int SliderScroll(int nPosition, UINT nCode, int nThumb);
  static double SliderValue(double dMin, double dMax, int nPosition);
  static int SliderPosition(double dMin, double dMax, double dValue);

  // ---- operation ----
  // Enables each control as the user's rights, the response variable's status, the screen mode
  // and the running command allow.
  void UpdateStates();
  // The command buttons, execute and apply without the action's execute level, unlock without
  // its unlock level.
  BOOL IsElementLocked(CEleObj* pElement) override;

  // The operator's actions; each does nothing while its control would be disabled.
  void OnCommandButton(DWORD dwId);
  void OnApply();
  void OnUnlock();
  void OnExecute();
  void OnCancel();
  // The close button: without an action, the frame closes unless the window is going already.
  void OnClose();
  // The lock panel: locks or releases the response variable for the user and lock code of the
  // panel's fields.
  void OnLock();
  void OnUnlockVariable();
  // The selected lock's user and comment go into the panel; the lock code field gets the focus.
  void OnLockListItemChanged();
  void OnTimer(UINT_PTR nIDEvent);

  // Moves the screen on from its mode: choosing -> check -> (second step) -> execution ->
  // waiting -> close or start again.
  void Step();
  // Mode 0 without check, timer or Ctrl-key object.
  void ResetToStart();
  // Closes the frame unless the window is going already or the action keeps the screen open;
  // TRUE when the frame was told to close.
  BOOL CloseIfAllowed();
  // A check of the action with the entered value (within the command variable's range) or text,
  // with a raw value, or with the status bits ticked in the status list.
  BOOL ApplyValue();
  BOOL ApplyRaw(double dValue);
  BOOL ApplyStatus();

  // The Ctrl-key object of a two-hand command in mode 3; null without.
  CPowerCtrlTaste* GetCtrlKey() const { return m_pCtrlKey; }
  // The Ctrl-key object goes: the window forgets it and its key-list entry.
  void DropCtrlKey(CPowerCtrlTaste* pKey);
  UINT_PTR GetWaitTimer() const { return m_nTimer; }


  // Tells the factory that the window went during its creation.
  CDeleteWatch m_deleteWatch;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnNewValue(CVariableRT* pVariable) override;
  // The engineering-error records name the screen.
  void AddNoInterlockingFields(CLogRec& record) override;
  void AddNoResponseVariableFields(CLogRec& record) override;
  void AddNoCommandVariableFields(CLogRec& record) override;

 private:
  // The states the enabling rules start from: G, the general permission; P, commands allowed
  // on the response variable; R, its revision bit; F, its value undisturbed.
  struct Permission {
    BOOL bGeneral = FALSE;
    BOOL bCommand = FALSE;
    BOOL bRevision = FALSE;
    BOOL bUndisturbed = FALSE;
  };
  Permission GetPermission();
  // The enabling rules; the handlers test them too.
  BOOL IsLockPanelEnabled(const Permission& p) const;
  BOOL IsValueEnabled(const Permission& p);
  BOOL IsStatusListEnabled(const Permission& p);
  BOOL IsExecuteEnabled(const Permission& p);
  BOOL IsUnlockEnabled(const Permission& p);
  BOOL IsCancelEnabled(const Permission& p);
  BOOL IsApplyEnabled(const Permission& p);
  BOOL IsCommandButtonEnabled(DWORD dwId, const Permission& p);
  BOOL IsGenerallyPermitted();
  ULONGLONG GetResponseStatus();
  BOOL MayExecute(const CBefPara* pAction);
  BOOL MayUnlock(const CBefPara* pAction);
  BOOL IsEnteredValueInRange();
  BOOL IsButtonActionAllowed(const CBefPara& action, const Permission& permission);
  // A chosen action goes to the flow and, with its command variable, type and value, into the
  // filter (so that a screen opened again holds the same command).
  void TakeAction(CBefPara* pAction);
  // Modes 2 and 3: the second step, or the execution.
  void StepExecute(BOOL bSecondStep);
  // After an execution: close, or start again.
  void StepFinished();
  void LogExecutionRejected();
  void AddScreenName(CLogRec& record);
  // Creates the Ctrl-key object in mode 3 for a two-hand, two-level action, the previous one
  // removed first.
  void PrepareCtrlKey();
  void RemoveCtrlKey();
  BOOL IsCtrlDown() const;
  void StartWaitTimer();
  void KillWaitTimer();
  // The lock panel's field texts; FALSE without the field.
  BOOL GetLockField(DWORD dwId, CString& text);
  // After a lock or unlock of the response variable: its event, the lock list, and in lock
  // mode the next step.
  void OnLockChanged(UINT nEventText, const CString& user);
  void OnLButtonReleased(POINT point);
  // Outside lock mode: the range of a numeric command variable and the command buttons.
  void ShowCommandElements();
  void OnSliderScroll(UINT nCode, int nThumb, HWND hSlider);
  BOOL IsCommandNumeric();
  BOOL IsShowable();

  BOOL HasElement(DWORD dwId) const;
  CWnd* CreateLockField(DWORD dwSetting, CEleObj* pElement, const CRect& rect);
  CWnd* CreateLockList(const CRect& rect);
  CWnd* CreateStatusList(const CRect& rect);
  CString StatusRowText(int nBit) const;
  CString LockColumnText(int nColumn) const;
  // The status value the list shows ticked.
  ULONGLONG GetStatusListValue();

  std::unique_ptr<CPowerValueEdit> m_pValueEdit;
  // The lock panel's user, code and comment fields.
  std::array<std::unique_ptr<CEditKbd>, 3> m_lockFields;
  std::unique_ptr<CListCtrl> m_pLockList;
  std::unique_ptr<CListCtrl> m_pStatusList;
  QV_CVariant m_entered;
  std::unique_ptr<CPowerTextEdit> m_pTextEdit;
  POSITION m_posCtrlKey = nullptr;
  // Owned by the application's key list.
  CPowerCtrlTaste* m_pCtrlKey = nullptr;
  UINT_PTR m_nTimer = 0;
  CUsageCounter m_lockGuard;
  BOOL m_bLockPanel = FALSE;
  CUsageCounter m_cancelGuard;
};

CBildView* CreatePowerMDI(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
