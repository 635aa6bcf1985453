// The framework's window class CWnd and its message maps.
//
// A message map lists, per class, the messages the class handles and the member that handles
// each; a message the class does not list is looked up in its base class's map, and goes to
// DefWindowProc when nobody lists it:
//
//   BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//     ON_WM_PAINT()
//     ON_WM_TIMER()
//     ON_MESSAGE(WM_USER + 87, OnThreadSwitch)
//     ON_COMMAND(ID_APP_EXIT, OnAppExit)
//   END_MESSAGE_MAP()
#pragma once

#include "platform/afx_object.h"
#include "platform/afx_string.h"
#include "platform/ui_controls.h"
#include "platform/ui_dialog.h"
#include "platform/ui_input.h"
#include "platform/ui_message.h"
#include "platform/ui_window.h"

class CWnd;
class CDC;
class COleControlContainer;
class COleControlSite;
class CDataExchange;
struct CCreateContext;

// RunModalLoop flags.
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

// The notification code of a plain command in the high word of WM_COMMAND's wParam.
#define CN_COMMAND 0

// A message a parent hands back to the control it came from ("reflected") is looked up in the
// control's map as WM_REFLECT_BASE + the message.
#define WM_REFLECT_BASE 0xBC00
// The one map entry of all WM_CTLCOLOR… messages; the handler gets the kind of control.
#define WM_CTLCOLOR 0x0019
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// One entry of a message map. Command entries (WM_COMMAND, WM_NOTIFY) match a notification
// code and a range of control identifiers; a registered message is matched through the
// variable that holds its number.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  const UINT* pRegistered;
  LRESULT (*pfn)(CWnd* pWnd, UINT nID, WPARAM wParam, LPARAM lParam);
};

// What OnCmdMsg receives in pExtra for a WM_NOTIFY.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                        \
 protected:                                          \
  static const AFX_MSGMAP* GetThisMessageMap();      \
  const AFX_MSGMAP* GetMessageMap() const override;  \
                                                     \
 private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                         \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                     \
    using ThisClass [[maybe_unused]] = theClass;                                        \
    typedef baseClass TheBaseClass;                                                     \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                    \
  {0, 0, 0, 0, nullptr, nullptr}                                             \
  }                                                                          \
  ;                                                                          \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                        \
  }

// The handler's object, cast to the class of the map.
#define AFX_THIS (static_cast<ThisClass*>(pWnd))
#define AFX_HANDLER(message, code, id, lastId, body)                                                   \
  {message, code, id, lastId, nullptr,                                                                \
   [](CWnd* pWnd, UINT nID, WPARAM wParam, LPARAM lParam) -> LRESULT {                                \
     (void)nID;                                                                                        \
     (void)wParam;                                                                                     \
     (void)lParam;                                                                                     \
     body                                                                                              \
   }},
#define AFX_POINT_PARAM(l) POINT{static_cast<SHORT>(LOWORD(l)), static_cast<SHORT>(HIWORD(l))}

// Any message: LRESULT memberFxn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) AFX_HANDLER(message, 0, 0, 0, return AFX_THIS->memberFxn(wParam, lParam);)
// A registered message, whose number is in the UINT variable nMessageVariable.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                 \
  {0xC000, 0, 0, 0, &nMessageVariable,                                                    \
   [](CWnd* pWnd, UINT, WPARAM wParam, LPARAM lParam) -> LRESULT {                        \
     return AFX_THIS->memberFxn(wParam, lParam);                                          \
   }},
// void memberFxn() for a command identifier (menu item, accelerator, button).
#define ON_COMMAND(id, memberFxn) AFX_HANDLER(WM_COMMAND, CN_COMMAND, id, id, AFX_THIS->memberFxn(); return TRUE;)
// void memberFxn(UINT nID) for a range of command identifiers.
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  AFX_HANDLER(WM_COMMAND, CN_COMMAND, id, idLast, AFX_THIS->memberFxn(nID); return TRUE;)
// void memberFxn() for a control's notification code.
#define ON_CONTROL(code, id, memberFxn) AFX_HANDLER(WM_COMMAND, code, id, id, AFX_THIS->memberFxn(); return TRUE;)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
// A control's own handling of a notification it sent: void memberFxn(), the parent does not
// get it; with _EX BOOL memberFxn(), the parent gets it as well when that answers FALSE.
#define ON_CONTROL_REFLECT(code, memberFxn) \
  AFX_HANDLER(WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AFX_THIS->memberFxn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, memberFxn) \
  AFX_HANDLER(WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, return AFX_THIS->memberFxn();)
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                 \
  AFX_HANDLER(WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0,                                 \
              AFX_THIS->memberFxn(reinterpret_cast<NMHDR*>(lParam), reinterpret_cast<LRESULT*>(wParam)); \
              return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                         \
  AFX_HANDLER(WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, \
              return AFX_THIS->memberFxn(reinterpret_cast<NMHDR*>(lParam), reinterpret_cast<LRESULT*>(wParam));)
// HBRUSH OnCtlColor(CDC*, CWnd* control, UINT nCtlColor) for every WM_CTLCOLOR… message, and a
// control's own HBRUSH CtlColor(CDC*, UINT nCtlColor); a null brush from it leaves the choice to
// the parent.
#define ON_WM_CTLCOLOR()                                                                                     \
  AFX_HANDLER(WM_CTLCOLOR, 0, 0, 0,                                                                          \
              return reinterpret_cast<LRESULT>(AFX_THIS->OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), \
                                                                    CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), nID));)
#define ON_WM_CTLCOLOR_REFLECT()                            \
  AFX_HANDLER(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,       \
              return reinterpret_cast<LRESULT>(AFX_THIS->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)), nID));)
// void memberFxn(NMHDR*, LRESULT*) for a WM_NOTIFY code from a control.
#define ON_NOTIFY(code, id, memberFxn)                                                                 \
  AFX_HANDLER(WM_NOTIFY, static_cast<UINT>(code), id, id,                                             \
              AFX_THIS->memberFxn(reinterpret_cast<NMHDR*>(lParam), reinterpret_cast<LRESULT*>(wParam)); \
              return TRUE;)

#define ON_WM_CREATE() \
  AFX_HANDLER(WM_CREATE, 0, 0, 0, return AFX_THIS->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)
#define ON_WM_DESTROY() AFX_HANDLER(WM_DESTROY, 0, 0, 0, AFX_THIS->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() AFX_HANDLER(WM_NCDESTROY, 0, 0, 0, AFX_THIS->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE() AFX_HANDLER(WM_CLOSE, 0, 0, 0, AFX_THIS->OnClose(); return 0;)
#define ON_WM_PAINT() AFX_HANDLER(WM_PAINT, 0, 0, 0, AFX_THIS->OnPaint(); return 0;)
#define ON_WM_TIMER() AFX_HANDLER(WM_TIMER, 0, 0, 0, AFX_THIS->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)
#define ON_WM_SIZE() \
  AFX_HANDLER(WM_SIZE, 0, 0, 0, AFX_THIS->OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
// BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message): TRUE when the cursor is set.
#define ON_WM_SETCURSOR()                                                                                      \
  AFX_HANDLER(WM_SETCURSOR, 0, 0, 0,                                                                           \
              return AFX_THIS->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), \
                                           HIWORD(lParam));)
#define ON_WM_MOVE() \
  AFX_HANDLER(WM_MOVE, 0, 0, 0, \
              AFX_THIS->OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); return 0;)
#define ON_WM_SHOWWINDOW() \
  AFX_HANDLER(WM_SHOWWINDOW, 0, 0, 0, \
              AFX_THIS->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0;)
#define ON_WM_ACTIVATE()                                                                                    \
  AFX_HANDLER(WM_ACTIVATE, 0, 0, 0,                                                                         \
              AFX_THIS->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),        \
                                   HIWORD(wParam) != 0);                                                    \
              return 0;)
#define ON_WM_SETFOCUS() \
  AFX_HANDLER(WM_SETFOCUS, 0, 0, 0, AFX_THIS->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_KILLFOCUS()                                                                    \
  AFX_HANDLER(WM_KILLFOCUS, 0, 0, 0,                                                         \
              AFX_THIS->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))); return 0;)
#define ON_WM_ENABLE() AFX_HANDLER(WM_ENABLE, 0, 0, 0, AFX_THIS->OnEnable(static_cast<BOOL>(wParam)); return 0;)
#define AFX_MOUSE_HANDLER(message, memberFxn) \
  AFX_HANDLER(message, 0, 0, 0, AFX_THIS->memberFxn(static_cast<UINT>(wParam), AFX_POINT_PARAM(lParam)); return 0;)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_HANDLER(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_HANDLER(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_HANDLER(WM_RBUTTONUP, OnRButtonUp)
#define AFX_KEY_HANDLER(message, memberFxn)                                                        \
  AFX_HANDLER(message, 0, 0, 0,                                                                    \
              AFX_THIS->memberFxn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;)
#define ON_WM_KEYDOWN() AFX_KEY_HANDLER(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_HANDLER(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_HANDLER(WM_CHAR, OnChar)

// A window of the framework. The object and the window are tied while m_hWnd is set: the
// window's messages reach WindowProc, which looks them up in the message maps.
class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
 public:
  CWnd();
  // Destroys a window that is still attached.
  ~CWnd() override;

  HWND m_hWnd = nullptr;
  // The container of the controls hosted in this window (owned), and the site of the control
  // this window object stands for.
  COleControlContainer* m_pCtrlCont = nullptr;
  COleControlSite* m_pCtrlSite = nullptr;
  operator HWND() const { return m_hWnd; }
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object of a window: the one attached to it, else a temporary object of the calling
  // thread that lives until the thread's next idle time. Null for a null handle.
  static CWnd* FromHandle(HWND hWnd);
  // The attached object only.
  static CWnd* FromHandlePermanent(HWND hWnd);
  BOOL Attach(HWND hWndNew);
  HWND Detach();

  // A child window; the creation context reaches the window procedure as the creation
  // parameter (CREATESTRUCT::lpCreateParams of WM_NCCREATE and WM_CREATE).
  virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
  // With a null class name the framework's own window class is used.
  virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                        int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  // Message handling: WindowProc -> OnWndMsg (the maps) -> DefWindowProc.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Routes a command through this object's maps: a WM_COMMAND when pExtra is null, a
  // WM_NOTIFY (pExtra an AFX_NOTIFY) otherwise. Frames override it to route further.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // Called after the window is gone (WM_NCDESTROY); the object may delete itself here.
  virtual void PostNcDestroy();

  // The window functions on this window.
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const;
  BOOL ShowWindow(int nCmdShow);
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
  int GetWindowRgn(HRGN hRgn) const;
  void BringWindowToTop();
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
  void SetWindowText(LPCTSTR lpszString);
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  BOOL SetForegroundWindow();
  static CWnd* GetForegroundWindow();
  static CWnd* GetDesktopWindow();
  static CWnd* FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  BOOL IsChild(const CWnd* pWnd) const;
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

  // The dialog items of this window.
  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  // A message box owned by this window; the application's title when the caption is null.
  int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

  // Ties this object to an existing window and routes its messages through the message maps,
  // the window's own procedure staying reachable through DefWindowProc.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // Gives the window its procedure back and detaches it.
  HWND UnsubclassWindow();
  // Moves values between the controls and the members (DoDataExchange); FALSE when a
  // validation failed (the operator has been told).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // A modal loop for this window: runs until EndModalLoop and returns its result. Messages go
  // through the PreTranslateMessage of the windows from theirs up to this one.
  int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);
  // Whether the window runs its modal loop now.
  BOOL IsInModalLoop() const { return m_bInModalLoop; }
  // Offers a message to the PreTranslateMessage of each window from its own up to hWndStop;
  // TRUE when one took it.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);

 protected:
  virtual void DoDataExchange(CDataExchange* pDX);
  // Called when an object is tied to its window, before the first message through the maps.
  virtual void PreSubclassWindow();

  int m_nModalResult = 0;
  BOOL m_bContinueModal = FALSE;  // cleared by EndModalLoop
  BOOL m_bInModalLoop = FALSE;

  // The current message to DefWindowProc.
  LRESULT Default();

  // A notification, owner-draw request or colour request that the parent received from this
  // control: TRUE (with the answer in *pResult, which may be null for WM_COMMAND) when the
  // control handled it itself.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Looks the message up in the control's map as a reflected message.
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

 public:
  // Passes the parent's message to OnChildNotify.
  BOOL SendChildNotifyLastMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

 protected:
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // Default handlers; each passes its message on to Default().
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnNcDestroy();
  void OnClose();
  void OnPaint();
  void OnTimer(UINT_PTR nIDEvent);
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  void OnMove(int x, int y);
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  void OnSetFocus(CWnd* pOldWnd);
  void OnKillFocus(CWnd* pNewWnd);
  void OnEnable(BOOL bEnable);
  void OnMouseMove(UINT nFlags, POINT point);
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnLButtonUp(UINT nFlags, POINT point);
  void OnLButtonDblClk(UINT nFlags, POINT point);
  void OnRButtonDown(UINT nFlags, POINT point);
  void OnRButtonUp(UINT nFlags, POINT point);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);

  WNDPROC m_pfnSuper = nullptr;  // the window's procedure before the framework took it over

 private:
  friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend void AfxAttachCreating(HWND hwnd, void* wnd);
  MSG m_msgLast{};  // the message being handled, for Default()
};

// The framework's window procedure: hands a message to the window's object.
LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// Ties the window being created to the CWnd given as context (a vyn::SetCreateHook hook).
void AfxAttachCreating(HWND hwnd, void* wnd);
// Deletes the calling thread's temporary window objects (done at idle time).
void AfxDeleteTempWindows();
// Registers (once per combination) a window class of the framework's window procedure with the
// styles, cursor, background brush and icon; its generated name, valid for the program's run.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
