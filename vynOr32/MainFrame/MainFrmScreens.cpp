// The main frame's messages and commands that reach the screens: opening, closing and finding
// screens, broadcasts, the keyboard-focus frame and the monitor of a virtual screen. Parameters
// that are addresses are taken only from this program.
#include "platform/ui.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/App/QV_HtmlFilter.h"
#include "vynor/MainFrame/DesktopOverviewWnd.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/vynFunctions/FindOpenScreens.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/App/VynorApp.h"
#include "vynor/VynMenus/MenuActions.h"
#include "vynor/VynMenus/VynMenuStorage.h"

namespace {

// OnFocusFrame accepts a request only with this value in wParam and answers any other with 0.
constexpr WPARAM kFocusFrameRequest = 4021;
constexpr char16_t kDialogKeyboard[] = u"DIALOGKBD";

// The screen name of a keyboard request: "DIALOGKBD" stands for the project's on-screen keyboard
// screen, the one whose second name it is.
CString KeyboardScreenName(CProjekt* pProjekt, LPCWSTR pszName) {
  // Without a project or its picture table the name stays as passed, so "DIALOGKBD" itself is then
  // used as the screen name.
  CString name(pszName);
  CPictureInfosRT* pInfos = pProjekt ? pProjekt->GetPictureInfos() : nullptr;
  if (name == kDialogKeyboard && pInfos) pInfos->GetFirstNameOf(kDialogKeyboard, name);
  return name;
}

// Lets a search without a result turn into a null handle instead of a call on a null window.
HWND HandleOf(CWnd* pWnd) { return pWnd ? pWnd->GetSafeHwnd() : nullptr; }

}  // namespace

void CMainFrame::BroadcastMessage(UINT nMessage, WPARAM wParam, LPARAM lParam) {
  // Message numbers fit into 16 bits. The final FALSE marks a plain broadcast whose result is
  // dropped; OnBroadcastFirst passes TRUE and returns the result.
  GetMonitorRTMap().BroadcastToScreens(nMessage & 0xFFFF, wParam, lParam, FALSE);
}

// What lParam means depends on the command: the address of a function object, the address of a
// parameter block or a plain number. Addresses are used only if the message comes from this
// program.
BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nCommand = LOWORD(wParam);
  CMonitorRTMap& screens = GetMonitorRTMap();
  const bool bOwn = !vyn::IsMessageFromOtherProgram();
  // For another program's message this is null, and the screen commands below then run without a
  // function object.
  auto* pFunction = bOwn ? reinterpret_cast<CFktBild*>(lParam) : nullptr;
  switch (nCommand) {
    case ID_MAINFRM_OPEN_BILD:
      // Stopping the timer keeps OnCycleTimer from running while a screen is being opened. Any
      // return added before the SetTimer below would leave the runtime without its cycle.
      KillTimer(kMainFrameTimer);
      screens.OpenBildFromCommand(pFunction);
      SetTimer(kMainFrameTimer, kMainFrameTimerPeriod, nullptr);
      return TRUE;
    case ID_MAINFRM_CLOSE_BILD:
      screens.CloseBildFromCommand(pFunction);
      return TRUE;
    case ID_MAINFRM_CLOSE_FRAME:
      screens.CloseFrameFromCommand(pFunction);
      return TRUE;
    case ID_MAINFRM_FOCUS_FRAME:
      // Without a function object the focus frame is cleared. The cast relies on a FIND_FRAME
      // search yielding only frame windows, so another search kind must not be used here.
      screens.SetFocusFrame(pFunction ? static_cast<CSchablonenWnd*>(screens.FindWindowFromCommand(pFunction, FIND_FRAME))
                                      : nullptr);
      return TRUE;
    case ID_MAINFRM_FOCUS_MOVE:
      // lParam is passed on as a plain value, so the sender's origin does not matter.
      screens.MoveFocus(lParam);
      return TRUE;
    case ID_MAINFRM_FOCUS_OPERATE:
      screens.OperateFocus();
      return TRUE;
    case ID_MAINFRM_DESKTOP_OVERVIEW:
      // The parameter block is an address of this program.
      if (bOwn && lParam != 0)
        return static_cast<BOOL>(CDesktopOverviewWnd::Command(*reinterpret_cast<const DESKTOP_OVERVIEW_PARAMS*>(lParam),
                                                              this, m_pClient.get()));
      return TRUE;
    case ID_MAINFRM_VIRTUAL_SCREEN:
      screens.SetVirtualScreenMonitor(static_cast<DWORD>(lParam));
      return TRUE;
    default:
      // The whole menu range is consumed, even when no runtime menu is loaded; only numbers
      // outside it reach the base class.
      if (nCommand >= MENU_COMMAND_FIRST && nCommand <= MENU_COMMAND_LAST) {
        CVynorApp* pApp = CVynorApp::Get();
        if (pApp != nullptr && pApp->GetRuntimeMenu() != nullptr)
          ExecuteMenuCommand(pApp->GetRuntimeMenu(), nCommand, this, 0);
        return TRUE;
      }
      return CFrameWnd::OnCommand(wParam, lParam);
  }
}

// Serves as both query and setter: lParam 0 returns the present focus frame, anything else names
// the new one. The query is answered for other programs too, while setting is reserved for this
// one.
LRESULT CMainFrame::OnFocusFrame(WPARAM wParam, LPARAM lParam) {
  if (wParam != kFocusFrameRequest) return 0;
  CMonitorRTMap& screens = GetMonitorRTMap();
  if (lParam == 0) return reinterpret_cast<LRESULT>(screens.GetFocusFrame());
  if (vyn::IsMessageFromOtherProgram()) return 0;
  // Only a frame window of the table becomes the focus frame.
  for (CSchablonenWnd* pFrame : screens.AllFrames())
    if (reinterpret_cast<LPARAM>(pFrame) == lParam) screens.SetFocusFrame(pFrame);
  return 0;
}

LRESULT CMainFrame::OnGetFocusFrame(WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>(GetMonitorRTMap().GetFocusFrame());
}

// wParam is the project and may be 0; lParam is the screen name and must not be. The answer is the
// address of the frame, or 0 if none was opened.
LRESULT CMainFrame::OnOpenBild(WPARAM wParam, LPARAM lParam) {
  if (vyn::IsMessageFromOtherProgram() || lParam == 0) return 0;
  auto* pProjekt = reinterpret_cast<CProjekt*>(wParam);
  const CString name = KeyboardScreenName(pProjekt, reinterpret_cast<LPCWSTR>(lParam));
  CSchablonenWnd* pFrame = GetMonitorRTMap().OpenBildInFrame(0, name, pProjekt, nullptr, nullptr);
  // The new screen gets the filter message with a null address, whereas OnShowHelpPage sends a
  // filter object.
  if (pFrame) pFrame->SendToView(WM_BILD_SET_FILTER, 0, 0);
  return reinterpret_cast<LRESULT>(pFrame);
}

LRESULT CMainFrame::OnCloseBild(WPARAM wParam, LPARAM lParam) {
  if (vyn::IsMessageFromOtherProgram() || lParam == 0) return 1;
  auto* pProjekt = reinterpret_cast<CProjekt*>(wParam);
  // A temporary function object carries the project and screen name, so that closing takes the
  // same path as ID_MAINFRM_CLOSE_BILD. It lives only for this call.
  CFktBild function(pProjekt);
  function.GetBildumschaltung().SetProjectName(pProjekt ? CString(pProjekt->GetName()) : CString());
  function.GetBildumschaltung().SetPicture(KeyboardScreenName(pProjekt, reinterpret_cast<LPCWSTR>(lParam)));
  GetMonitorRTMap().CloseBildFromCommand(&function);
  // The answer is 1 in every case and does not tell whether a screen was closed.
  return 1;
}

LRESULT CMainFrame::OnShowHelpPage(WPARAM wParam, LPARAM lParam) {
  if (vyn::IsMessageFromOtherProgram() || wParam == 0 || lParam == 0) return 0;
  auto* pProjekt = reinterpret_cast<CProjektRT*>(wParam);
  CHelpViewer* pViewer = pProjekt->GetHelpViewer();
  // Help pages go to a screen only if the project's viewer is set up for that; otherwise the 0
  // tells the sender that no page was shown.
  if (pViewer == nullptr || !pViewer->GetEngine().IsHtmlHelpScreen()) return 0;
  CSchablonenWnd* pFrame = GetMonitorRTMap().OpenBildInFrame(0, kHtmlHelpScreen, pProjekt, nullptr, nullptr);
  if (pFrame == nullptr) return 0;
  // The filter is a local object, so the view may use its address only until SendToView returns.
  QV_CHtmlFilter filter(pProjekt);
  filter.m_strSearch = u"about:blank";
  filter.m_strBrowse = reinterpret_cast<LPCWSTR>(lParam);
  pFrame->SendToView(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  return reinterpret_cast<LRESULT>(pFrame);
}

LRESULT CMainFrame::OnFindWindow(WPARAM wParam, LPARAM lParam) {
  if (vyn::IsMessageFromOtherProgram()) return 0;
  // wParam selects the kind of window searched for, like FIND_FRAME in OnCommand. The answer is a
  // window handle, not an object address as in OnFocusFrame.
  CWnd* pWnd = GetMonitorRTMap().FindWindowFromCommand(reinterpret_cast<CFktBild*>(lParam), static_cast<int>(wParam));
  return reinterpret_cast<LRESULT>(HandleOf(pWnd));
}

LRESULT CMainFrame::OnBroadcastFirst(WPARAM wParam, LPARAM lParam) {
  return GetMonitorRTMap().BroadcastToScreens(WM_MAINFRM_BROADCAST_FIRST, wParam, lParam, TRUE);
}

LRESULT CMainFrame::OnFocusRequest(WPARAM, LPARAM lParam) {
  // The focus frame's screen reads the record at that address: none from another program.
  if (vyn::IsMessageFromOtherProgram() || lParam == 0) return 0;
  GetMonitorRTMap().FocusRequest(lParam);
  return 0;
}

LRESULT CMainFrame::OnFindOpenScreens(WPARAM, LPARAM lParam) {
  if (vyn::IsMessageFromOtherProgram() || lParam == 0) return 0;
  // The sender's object is handed on by reference, so the message must be sent, not posted, and
  // the object must live until the answer. Only the low byte of the result comes back: 260 would
  // arrive as 4.
  return GetMonitorRTMap().CollectOpenScreens(*reinterpret_cast<CFindOpenScreens*>(lParam)) & 0xFF;
}
