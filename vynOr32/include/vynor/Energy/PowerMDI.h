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
#include "vynor/Energy/PowerProcessFlow.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Screens/BildView.h"

class CBefPara;
class CFktBase;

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

  // The value slider: the position after a scroll code (SB_LINEUP, ...; the thumb's position
  // for SB_THUMBPOSITION), clamped to 0..100; the value at a position and the position of a
  // value over the range [dMin, dMax].
  static int SliderScroll(int nPosition, UINT nCode, int nThumb);
  static double SliderValue(double dMin, double dMax, int nPosition);
  static int SliderPosition(double dMin, double dMax, double dValue);

  // The close button: without an action, the frame closes unless the window is going already.
  void OnClose();
  // Closes the frame unless the window is going already or the action keeps the screen open;
  // TRUE when the frame was told to close.
  BOOL CloseIfAllowed();

  // Tells the factory that the window went during its creation.
  CDeleteWatch m_deleteWatch;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnNewValue(CVariableRT* pVariable) override;

 private:
  // The operator's actions on the screen other than closing are not built: their controls stay
  // disabled.
  void DisableOperation();
  // Outside lock mode: the range of a numeric command variable and the command buttons.
  void ShowCommandElements();
  void OnSliderScroll(UINT nCode, int nThumb, HWND hSlider);
  BOOL IsCommandNumeric();
  BOOL IsShowable();

  BOOL HasElement(DWORD dwId) const;
  CWnd* CreateLockField(DWORD dwSetting, CEleObj* pElement, const CRect& rect);
  CWnd* CreateLockList(const CRect& rect);

  // The lock panel's user, code and comment fields.
  std::array<std::unique_ptr<CEditKbd>, 3> m_lockFields;
  std::unique_ptr<CListCtrl> m_pLockList;
  QV_CVariant m_entered;
  BOOL m_bLockPanel = FALSE;
};

CBildView* CreatePowerMDI(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
