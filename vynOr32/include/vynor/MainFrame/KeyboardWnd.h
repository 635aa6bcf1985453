// CKeyboardWnd: the screen window of keyboard screens (screen type 15). Its elements get their
// meaning from fixed ids: the window element 10001 is the entry box, which an entry field takes
// over; elements sending 53504 to 53609 are keys (scan code = id - 53503), synthesised with
// keybd_event for the focus window; 10002/10003 step, 10007 OK, 10008 Cancel, 10010/10011 write
// On/Off, 10012 to 10014 confirm a recipe cell, and 10015 to 10046 are value buttons fed from the
// variable's reaction matrix. With a keyboard filter naming a variable (or a recipe cell) the
// screen enters a value and closes when it is written; without one it is a plain keyboard, whose
// frame floats top-most as a popup. While keyboard screens are open, NumLock is on.
#pragma once

#include <atomic>
#include <memory>

#include "platform/framework.h"
#include "vynor/MainFrame/QV_KeyboardFilter.h"
#include "vynor/Screens/BildView.h"

class CKeyboardVarEdit;
class CVariableRT;
struct TemplateRecord;

inline constexpr WORD BILD_TYPE_KEYBOARD = 15;
// The entry box's control id and the ids of the key commands.
inline constexpr UINT KEYBOARD_ENTRY_ID = 10001;
// The option bit a keyboard screen gives its entry box's window.
inline constexpr DWORD KEYBOARD_ENTRY_OPTION = 0x200;
inline constexpr UINT ID_KEYBOARD_KEY_FIRST = 53504;
inline constexpr UINT ID_KEYBOARD_KEY_LAST = 53609;
// Sent to the main window, which passes it to every screen: the keyboard state changed (lParam
// not 0: the new keyboard layout).
inline constexpr UINT WM_KEYBOARD_STATE = WM_USER + 254;

class CKeyboardWnd : public CBildView {
  DECLARE_DYNCREATE(CKeyboardWnd)

 public:
  // Creation by class name: no screen, NumLock untouched.
  explicit CKeyboardWnd(CProjekt* pProjekt = nullptr);
  // Creates the screen in the frame; a screen-switch function without a keyboard filter whose
  // variable resolves makes it a dialog keyboard.
  CKeyboardWnd(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
  ~CKeyboardWnd() override;

  BOOL GetBildFkt(CFktBase* pFunction) override;
  // Before the entry box's window is made, sets its option bit 0x200 in the window element's
  // style; makes no window itself.
  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  // The entry field takes the filter's format, value and limits; FALSE without an entry box.
  virtual BOOL ApplyFilter(QV_CKeyboardFilter* pFilter);
  // Writes the entry and closes the screen; FALSE (the screen stays open) when the write is refused.
  virtual BOOL Confirm();

  // The key of a command id in 53504 to 53609.
  void PressKey(UINT nId);
  // The commands, callable as the command ids would.
  void OnCancel();
  void OnStep(int nDelta);
  void OnOnOff(BOOL bOn);
  // 10012 to 10014: confirming a recipe table's cell.
  void OnCellCommand(UINT nId);
  // 10015 to 10046: the value of the variable's matrix state id - 10014.
  void OnValueButton(UINT nId);
  // The table whose cell the screen edits is going: nothing is written into it any more, and the
  // screen closes once the table has gone.
  void DropRecipeTable(const CRecipeTableWnd* pTable);

  QV_CKeyboardFilter& GetKeyboardFilter() { return m_Filter; }
  CKeyboardVarEdit* GetEntryField() const { return m_pEdit.get(); }
  BOOL IsDialogKeyboard() const { return m_bDialogKbd; }
  BOOL GetShift() const { return m_bShift; }
  BOOL GetCtrl() const { return m_bCtrl; }
  BOOL GetAlt() const { return m_bAlt; }
  BOOL GetAltGr() const { return m_bAltGr; }
  HKL GetLayout() const { return m_hLayout; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnLButtonDblClk(UINT nFlags, POINT point);
  LRESULT OnSetFilter(WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyboardState(WPARAM wParam, LPARAM lParam);
  LRESULT OnAnswerOne(WPARAM wParam, LPARAM lParam);
  LRESULT OnAnswerZero(WPARAM wParam, LPARAM lParam);
  void OnStepCommand(UINT nId);
  void OnOnOffCommand(UINT nId);

 private:
  // Deletes the entry field, detached from the entry box.
  void ReleaseEntryField();
  // Shows the value buttons whose matrix state gives a value, hides the others.
  void ShowValueButtons();
  // The filter's variable, when it resolves.
  CVariableRT* FilterVariable() const;
  // The frame detached from its parent as a top-most popup, not activated.
  void FloatFrame();
  void NotifyKeyboardState();

  // The modifier keys, toggled on the main thread; the screens' drawing threads read them for
  // the key labels.
  std::atomic<BOOL> m_bShift{FALSE};
  std::atomic<BOOL> m_bCtrl{FALSE};
  std::atomic<BOOL> m_bAlt{FALSE};
  std::atomic<BOOL> m_bAltGr{FALSE};
  BOOL m_bDialogKbd = FALSE;
  HKL m_hLayout = nullptr;
  QV_CKeyboardFilter m_Filter;
  std::unique_ptr<CKeyboardVarEdit> m_pEdit;
  // This window counts among the open keyboard screens (it switched NumLock on when needed).
  BOOL m_bCounted = FALSE;

  DECLARE_MESSAGE_MAP()
};

// The creation function of screen type 15: the window created, shown and updated; null when
// the screen cannot be loaded.
CBildView* CreateKeyboardScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
