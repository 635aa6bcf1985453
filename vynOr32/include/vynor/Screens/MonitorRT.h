// The run-time table of monitors: one CMonitorRT per monitor with a window of its own, reached
// by identifier (a monitor that uses another one's window maps to that one's object), and the
// virtual screens through which screen switches address a monitor by index. Each monitor keeps
// the frame windows open on it, in the order they opened, and which frame window shows which
// screen. The table also carries out the requests to open, close, find and address screens,
// and keeps the frame parent, the keyboard-focus frame, the foreground and the modal frames.
// The application holds one table, reached through GetMonitorRTMap and filled once the start
// project has loaded. Everything here runs on the user-interface thread.
#pragma once

#include "platform/framework.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/afx_gdi.h"
#include "vynor/Screens/MonitorAdmin.h"

class CBildDoc;
class CBildTypMap;
class CBildView;
class CFindOpenScreens;
class CFktBase;
class CFktBild;
class CMonitorRTMap;
class CProjekt;
class CSchablonenWnd;
class CWnd;
class QV_CBildumschaltung;

// Kinds of a window search: the frame window by frame name, the screen window in it, the frame
// window showing a screen by screen name, that screen window.
enum : int {
  FIND_FRAME = 3000,
  FIND_FRAME_VIEW = 3001,
  FIND_BILD_FRAME = 3002,
  FIND_BILD_VIEW = 3003,
};

// Monitor numbers of requests that address no single monitor.
inline constexpr SHORT MONITOR_ALL = -1;
inline constexpr SHORT MONITOR_CALLER = -2;
inline constexpr SHORT MONITOR_ALL_FRAMES = -3;

// The stored form of a frame name: with "_" in front.
CString StoredFrameName(LPCWSTR pszName);

class CMonitorRT {
 public:
  explicit CMonitorRT(const MonitorDef& def, CMonitorRTMap* pMap = nullptr);

  // Moves a rectangle from monitor coordinates to desktop coordinates.
  void OffsetToMonitor(CRect& rect) const { rect.OffsetRect(m_rcArea.left, m_rcArea.top); }
  // Pushes a rectangle into the monitor area, above the runtime menu bar when the project shows
  // one; the left and top edges win when the rectangle is larger than the area.
  void ClampRect(CRect& rect, const CProjekt* pProjekt) const;

  const CRect& GetArea() const { return m_rcArea; }
  const CString& GetName() const { return m_strName; }
  BOOL IsSelectable() const { return m_bSelectable; }
  CMonitorRTMap* GetMap() const { return m_pMap; }

  // The first frame window of the list with that stored frame name (exact comparison).
  CSchablonenWnd* FindFrame(LPCWSTR pszFrame) const;
  // The frame window that shows the screen; null when none does.
  CSchablonenWnd* FindBildFrame(LPCWSTR pszBild) const;
  // Destroys the frame window that shows the screen, or the one of that frame name.
  void CloseScreen(LPCWSTR pszBild);
  void CloseFrame(LPCWSTR pszFrame);
  // Appends the frame window and maps the screen name to it (replacing an earlier entry).
  void AddFrame(CSchablonenWnd* pFrame, const CString& strBild);
  // Forgets a frame window that goes away or is reused: focus, foreground, modality, list and
  // screen map.
  void RemoveFrame(CSchablonenWnd* pFrame);
  // The first screen window of the list with that screen name; with a project, only one of
  // that project.
  CBildView* FindView(CProjekt* pProjekt, LPCWSTR pszBild) const;
  // Opens the screen of the header document in the frame its header names: the frame window
  // open with that name on this monitor is reused, else one is made for the frame definition
  // of the project (or the global project). Null when nothing opened.
  CSchablonenWnd* OpenInMonitor(const CBildDoc& header, CProjekt* pProjekt, QV_CBildumschaltung* pParams,
                                CFktBase* pFunction, const POINT* pPoint, const RECT* pReference);

  const std::vector<CSchablonenWnd*>& GetFrames() const { return m_frames; }

  SHORT nId;

 private:
  CMonitorRTMap* m_pMap;
  CRect m_rcArea;
  CString m_strName;
  BOOL m_bSelectable;
  std::vector<CSchablonenWnd*> m_frames;
  std::map<CString, CSchablonenWnd*> m_screens;
};

class CMonitorRTMap {
 public:
  // Replaces the table by the monitors and virtual screens of the monitor configuration.
  void Init(const CMonitorAdmin& admin);
  void Init() { Init(GetMonitorAdmin()); }

  // The monitor of an identifier (256 and above; an unknown one gives monitor 256) or of a
  // virtual screen index (below 256; an index beyond the virtual screens means virtual screen 0).
  // Negative numbers address nothing. A virtual screen without a monitor of its own leaves the
  // choice to the operator: with one selectable monitor or none that is monitor 256, with more
  // there is no choice list yet, so none.
  CMonitorRT* GetMonitor(SHORT n) const;

  // Low word: the virtual screen's index; high word: the identifier of a monitor of the table,
  // or -1 to let the operator choose. Anything else changes nothing.
  void SetVirtualScreenMonitor(DWORD dwValue);

  // Every identifier with the object it maps to, in ascending order of identifiers.
  const std::map<SHORT, CMonitorRT*>& GetMonitors() const { return m_monitors; }
  const std::vector<VirtualScreenDef>& GetVirtualScreens() const { return m_virtualScreens; }

  // The window in which frame windows are made; the main window's client window records itself.
  void SetFrameParent(CWnd* pParent) { m_pFrameParent = pParent; }
  CWnd* GetFrameParent() const { return m_pFrameParent; }
  // The screen-type registry that frame windows create their screen windows through.
  void SetBildTypMap(CBildTypMap* pMap) { m_pBildTypMap = pMap; }
  CBildTypMap* GetBildTypMap() const { return m_pBildTypMap; }
  // The setting SET_VALUE_BEFORE_LOAD ([DEFAULT] of VYNOR6.INI), read at the first opening
  // and kept; set before, it is not read.
  void SetSetValueBeforeLoad(INT nSetting) { m_nSetValueBeforeLoad = nSetting; }

  // Opens the named screen ("<name>.ZPP" header) of the project on the monitor; the parameters
  // and function come from a screen switch, else null. With SET_VALUE_BEFORE_LOAD 1 an open
  // function that sets a value runs once before the screen opens (unless actions are
  // suppressed). The frame window, or null.
  CSchablonenWnd* OpenBildInFrame(SHORT nMonitor, LPCWSTR pszBild, CProjekt* pProjekt, QV_CBildumschaltung* pParams,
                                  CFktBase* pFunction);
  // The requests of a screen-switch function, whose monitor MONITOR_CALLER means the monitor it
  // was started from. Opening the screen it names: in the project its parameters name (none of
  // that name: nothing happens), else its own; the opened screen gets the function's filter.
  // A screen that does not open is reported to the diagnosis. The frame window, or null.
  CSchablonenWnd* OpenBildFromCommand(CFktBild* pFunction);
  void CloseBildFromCommand(CFktBild* pFunction);
  void CloseFrameFromCommand(CFktBild* pFunction);
  CWnd* FindWindowFromCommand(CFktBild* pFunction, int nKind) const;
  // Fills the request with the open screens it names and holds them busy; TRUE when one was
  // found, always for a request on every monitor.
  BOOL CollectOpenScreens(CFindOpenScreens& request) const;

  // Closes the screen on the monitor, on every monitor for MONITOR_ALL.
  void CloseBild(SHORT nMonitor, LPCWSTR pszBild);
  // Closes the frame (name with or without its "_") on the monitor, on every monitor for
  // MONITOR_ALL; MONITOR_ALL_FRAMES closes every frame window.
  void CloseFrameByName(SHORT nMonitor, LPCWSTR pszFrame);
  // Destroys every frame window on every monitor; a frame window that refuses stays open.
  void CloseAllFrames();
  // The window of the kind (FIND_...; any other kind as FIND_BILD_FRAME) for the name, cut at a
  // tab character, on the monitor; null when there is none.
  CWnd* FindWindowOf(SHORT nMonitor, LPCWSTR pszName, int nKind) const;
  // Sends the message to the screen window of every frame window; with bStopAtFirst the first
  // non-zero answer is returned at once. 0 otherwise.
  LRESULT BroadcastToScreens(UINT message, WPARAM wParam, LPARAM lParam, BOOL bStopAtFirst);

  // The keyboard-focus frame: the old one is told -1, the new one 4.
  void SetFocusFrame(CSchablonenWnd* pFrame);
  CSchablonenWnd* GetFocusFrame() const { return m_pFocusFrame; }
  void MoveFocus(LPARAM nCode);
  void FocusRequest(LPARAM nRequest);
  void OperateFocus();

  // Foreground frames are kept in front of the others, the newest first.
  void AddTopMost(CSchablonenWnd* pFrame);
  CSchablonenWnd* GetLastTopMost() const { return m_topMost.empty() ? nullptr : m_topMost.back(); }
  // While a frame window is modal, every other frame window and the main menu are disabled.
  void SetModalFrame(CSchablonenWnd* pFrame, BOOL bOn);
  BOOL HasModalFrame() const { return !m_modal.empty(); }
  // On a left press outside a pop-up frame (not onto a frame that ignores such clicks), the
  // pop-up frame window is destroyed and TRUE swallows the press; one frame per press.
  BOOL ClosePopupFramesOnClick(POINT ptScreen);

  // Windows told about frames opening, closing, moving and their screens closing.
  void AddFrameListener(HWND hWnd);
  void RemoveFrameListener(HWND hWnd);
  // Codes 3 and 4 (a frame opened, closed or moved) also invalidate every window to repaint.
  void NotifyFrameListeners(WPARAM nCode, const CString& strFrame);
  // Windows that show the frames (desktop overviews) and are repainted when frames change.
  void AddRepaintWindow(HWND hWnd);
  void RemoveRepaintWindow(HWND hWnd);

  // Every frame window in the table's order, each once.
  std::vector<CSchablonenWnd*> AllFrames() const;
  // Forgets a frame window in the application-wide lists.
  void ForgetFrame(CSchablonenWnd* pFrame);

 private:
  CMonitorRT* FindById(SHORT nId) const;
  CMonitorRT* ById(SHORT nId) const;
  CMonitorRT* AskOperator() const;
  // Every monitor object once, in the order of identifiers.
  std::vector<CMonitorRT*> Monitors() const;
  void EnableMainMenu(BOOL bEnable) const;
  // Runs the header's open function at once when it sets a value and the setting asks for it.
  void RunSetValueBeforeLoad(const CBildDoc& header);

  std::vector<std::unique_ptr<CMonitorRT>> m_owned;
  std::map<SHORT, CMonitorRT*> m_monitors;
  std::vector<VirtualScreenDef> m_virtualScreens;
  // The operator's monitor choice: the profile's cancel text, time-out and cancel option.
  struct Choice {
    CString m_strChoiceCancelText;
    SHORT m_bChoiceCancelTextOn = 0;
    SHORT m_nChoiceTimeout = 0;
    SHORT m_bChoiceTimeoutOn = 0;
    SHORT m_nChoiceCancelOption = 0;
  } m_choice;
  CWnd* m_pFrameParent = nullptr;
  CBildTypMap* m_pBildTypMap = nullptr;
  CSchablonenWnd* m_pFocusFrame = nullptr;
  std::vector<CSchablonenWnd*> m_topMost;
  std::vector<CSchablonenWnd*> m_modal;
  std::vector<HWND> m_listeners;
  std::vector<HWND> m_repaintWindows;
  INT m_nSetValueBeforeLoad = -1;  // -1 until read
};

// The application's one monitor table, empty until Init.
CMonitorRTMap& GetMonitorRTMap();
