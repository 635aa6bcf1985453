// The requests of the screen service: opening, closing and finding screens and frames, messages
// to every screen, the keyboard-focus frame, modal and pop-up frames.
#include <algorithm>

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Profile.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenPrototyp.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Screens/ScreensTexts.h"
#include "vynor/vynFunctions/FindOpenScreens.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktVar.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

namespace {

// Focus codes sent to the screen of the focus frame when it loses or gains the focus.
constexpr LPARAM FOCUS_REMOVE = -1;
constexpr LPARAM FOCUS_SHOW = 4;

CString CutAtTab(LPCWSTR pszName) {
  CString name(pszName);
  const int nTab = name.Find(u'\t');
  return nTab >= 0 ? name.Left(nTab) : name;
}

// The diagnosis module of the screen service.
constexpr BYTE kModulScreens = 27;

// A switch's monitor; MONITOR_CALLER is the monitor it was started from.
SHORT RequestMonitor(const CFktBild& function) {
  const SHORT nMonitor = function.GetBildumschaltung().GetMonitor();
  return nMonitor == MONITOR_CALLER ? function.GetCallerMonitor() : nMonitor;
}

// A function's project: its own, or the current project when it names none.
CProjekt* FunctionProjekt(const CFktBase& function) {
  return function.GetProjekt() ? function.GetProjekt() : CProjektListe::Get().GetCurrentProjekt();
}

void LogScreenMissing(const CFktBild& function) {
  CLogRec* pRec = qv_NewLogRecord(kModulScreens, LOG_ERROR);
  if (!pRec) return;
  const CProjekt* pProjekt = FunctionProjekt(function);
  const QV_CBildumschaltung& params = function.GetBildumschaltung();
  CString text;
  text.LoadString(IDS_BILD_SWITCH_MISSING);
  pRec->AddField(CLogField::CreateLogField(WORD{8}, pProjekt ? CString(pProjekt->GetName()) : CString(), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, text, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{1038}, params.GetPicture(), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{36}, params.GetProjectName(), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, ".\\monitorRT", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{334}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

BOOL Contains(CSchablonenWnd* pFrame, POINT pt) {
  CRect rect;
  pFrame->GetWindowRect(&rect);
  return rect.PtInRect(pt);
}

}  // namespace

std::vector<CMonitorRT*> CMonitorRTMap::Monitors() const {
  std::vector<CMonitorRT*> monitors;
  for (const auto& entry : m_monitors)
    if (std::find(monitors.begin(), monitors.end(), entry.second) == monitors.end()) monitors.push_back(entry.second);
  return monitors;
}

std::vector<CSchablonenWnd*> CMonitorRTMap::AllFrames() const {
  std::vector<CSchablonenWnd*> frames;
  for (CMonitorRT* pMonitor : Monitors())
    frames.insert(frames.end(), pMonitor->GetFrames().begin(), pMonitor->GetFrames().end());
  return frames;
}

// --- Opening and closing ---

CSchablonenWnd* CMonitorRTMap::OpenBildInFrame(SHORT nMonitor, LPCWSTR pszBild, CProjekt* pProjekt,
                                               QV_CBildumschaltung* pParams, CFktBase* pFunction) {
  CBildDoc header;
  header.SetProjekt(pProjekt);
  header.SetFileName(CString(pszBild) + u".ZPP");
  if (!header.LoadBild(TRUE)) return nullptr;
  header.ApplySwitchParams(pParams);
  RunSetValueBeforeLoad(header);
  if (RecordText(header.m_ScreenRecord.szFourthName).IsEmpty()) {
    qv_ErrorLog(u".\\monitorRT", 385,
                u"gewünschte Schablone existiert nicht (Funktion, die nicht ausgeführ wird, muß überprüft werden)");
    return nullptr;
  }
  CMonitorRT* pMonitor = GetMonitor(nMonitor);
  if (!pMonitor) return nullptr;
  return pMonitor->OpenInMonitor(header, pProjekt, pParams, pFunction, nullptr, nullptr);
}

void CMonitorRTMap::RunSetValueBeforeLoad(const CBildDoc& header) {
  if (m_nSetValueBeforeLoad < 0)
    m_nSetValueBeforeLoad = QV_GetPrivateProfileInt(u"DEFAULT", u"SET_VALUE_BEFORE_LOAD", 0, u"VYNOR6.INI");
  if (m_nSetValueBeforeLoad != 1) return;
  const CVynor* pApp = CVynor::Get();
  if (pApp != nullptr && pApp->IsSuppressingActions()) return;
  CFktBase* pOpen = header.m_FktOpen.GetFunction();
  if (pOpen != nullptr && pOpen->GetFktType() == FKT_TYPE_SOLLWERT) pOpen->ExecItem();
}

CSchablonenWnd* CMonitorRTMap::OpenBildFromCommand(CFktBild* pFunction) {
  if (!pFunction) return nullptr;
  QV_CBildumschaltung& params = pFunction->GetBildumschaltung();
  CProjekt* pProjekt = FunctionProjekt(*pFunction);
  if (!params.GetProjectName().IsEmpty()) {
    pProjekt = CProjektRT::FindProjektByName(CProjektListe::Get().GetProjekte(), params.GetProjectName());
    if (!pProjekt) return nullptr;
  }
  QV_CBildumschaltung* pPassed = params.HasSubstitution() ? &params : nullptr;
  CSchablonenWnd* pFrame = OpenBildInFrame(RequestMonitor(*pFunction), params.GetPicture(), pProjekt, pPassed, pFunction);
  if (pFrame)
    pFrame->SendToView(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(pFunction->GetFilter()));
  else
    LogScreenMissing(*pFunction);
  return pFrame;
}

void CMonitorRTMap::CloseBildFromCommand(CFktBild* pFunction) {
  if (pFunction) CloseBild(RequestMonitor(*pFunction), pFunction->GetBildumschaltung().GetPicture());
}

void CMonitorRTMap::CloseFrameFromCommand(CFktBild* pFunction) {
  if (pFunction) CloseFrameByName(RequestMonitor(*pFunction), pFunction->GetBildumschaltung().GetPicture());
}

CWnd* CMonitorRTMap::FindWindowFromCommand(CFktBild* pFunction, int nKind) const {
  return pFunction ? FindWindowOf(RequestMonitor(*pFunction), pFunction->GetBildumschaltung().GetPicture(), nKind)
                   : nullptr;
}

BOOL CMonitorRTMap::CollectOpenScreens(CFindOpenScreens& request) const {
  request.ReleaseAll();
  if (request.IsAllMonitors()) {
    for (CMonitorRT* pMonitor : Monitors())
      if (CBildView* pView = pMonitor->FindView(request.GetProjekt(), request.GetName())) request.AddView(pView);
    return TRUE;
  }
  CMonitorRT* pMonitor = GetMonitor(request.GetMonitor());
  CBildView* pView = pMonitor ? pMonitor->FindView(request.GetProjekt(), request.GetName()) : nullptr;
  if (pView) request.AddView(pView);
  return pView != nullptr;
}

void CMonitorRTMap::CloseBild(SHORT nMonitor, LPCWSTR pszBild) {
  if (nMonitor == MONITOR_ALL) {
    for (CMonitorRT* pMonitor : Monitors()) pMonitor->CloseScreen(pszBild);
  } else if (CMonitorRT* pMonitor = GetMonitor(nMonitor)) {
    pMonitor->CloseScreen(pszBild);
  }
}

void CMonitorRTMap::CloseFrameByName(SHORT nMonitor, LPCWSTR pszFrame) {
  const CString strFrame = StoredFrameName(pszFrame);
  if (nMonitor == MONITOR_ALL_FRAMES) {
    CloseAllFrames();
  } else if (nMonitor == MONITOR_ALL) {
    for (CMonitorRT* pMonitor : Monitors()) pMonitor->CloseFrame(strFrame);
  } else if (CMonitorRT* pMonitor = GetMonitor(nMonitor)) {
    pMonitor->CloseFrame(strFrame);
  }
}

void CMonitorRTMap::CloseAllFrames() {
  // A frame window that refuses its destruction stays in the list: the walk goes on with the
  // next one, so that it ends.
  for (CMonitorRT* pMonitor : Monitors()) {
    const std::vector<CSchablonenWnd*> frames = pMonitor->GetFrames();
    for (CSchablonenWnd* pFrame : frames) {
      const auto& current = pMonitor->GetFrames();
      if (std::find(current.begin(), current.end(), pFrame) != current.end()) pFrame->DestroyWindow();
    }
  }
}

CWnd* CMonitorRTMap::FindWindowOf(SHORT nMonitor, LPCWSTR pszName, int nKind) const {
  CString name = CutAtTab(pszName);
  const bool bByFrame = nKind == FIND_FRAME || nKind == FIND_FRAME_VIEW;
  if (bByFrame) name = StoredFrameName(name);
  CMonitorRT* pMonitor = GetMonitor(nMonitor);
  if (!pMonitor) return nullptr;
  CSchablonenWnd* pFrame = bByFrame ? pMonitor->FindFrame(name) : pMonitor->FindBildFrame(name);
  if (!pFrame) return nullptr;
  if (nKind == FIND_FRAME_VIEW || nKind == FIND_BILD_VIEW) return pFrame->GetView();
  return pFrame;
}

LRESULT CMonitorRTMap::BroadcastToScreens(UINT message, WPARAM wParam, LPARAM lParam, BOOL bStopAtFirst) {
  // A screen may close frames while it handles the message: only frames still open hear it.
  for (CSchablonenWnd* pFrame : AllFrames()) {
    const std::vector<CSchablonenWnd*> open = AllFrames();
    if (std::find(open.begin(), open.end(), pFrame) == open.end()) continue;
    const LRESULT result = pFrame->SendToView(message, wParam, lParam);
    if (bStopAtFirst && result != 0) return result;
  }
  return 0;
}

// --- Keyboard focus ---

void CMonitorRTMap::SetFocusFrame(CSchablonenWnd* pFrame) {
  if (m_pFocusFrame) {
    m_pFocusFrame->SendFocusCode(FOCUS_REMOVE);
    m_pFocusFrame = nullptr;
  }
  if (!pFrame) return;
  m_pFocusFrame = pFrame;
  pFrame->SendFocusCode(FOCUS_SHOW);
}

void CMonitorRTMap::MoveFocus(LPARAM nCode) {
  if (m_pFocusFrame) m_pFocusFrame->SendFocusCode(nCode);
}

void CMonitorRTMap::FocusRequest(LPARAM nRequest) {
  if (m_pFocusFrame) m_pFocusFrame->SendFocusRequest(nRequest);
}

void CMonitorRTMap::OperateFocus() {
  if (m_pFocusFrame) m_pFocusFrame->OperateFocus();
}

// --- Foreground, modal and pop-up frames ---

void CMonitorRTMap::AddTopMost(CSchablonenWnd* pFrame) {
  m_topMost.erase(std::remove(m_topMost.begin(), m_topMost.end(), pFrame), m_topMost.end());
  m_topMost.insert(m_topMost.begin(), pFrame);
}

void CMonitorRTMap::ForgetFrame(CSchablonenWnd* pFrame) {
  if (m_pFocusFrame == pFrame) m_pFocusFrame = nullptr;
  m_topMost.erase(std::remove(m_topMost.begin(), m_topMost.end(), pFrame), m_topMost.end());
  SetModalFrame(pFrame, FALSE);
}

void CMonitorRTMap::SetModalFrame(CSchablonenWnd* pFrame, BOOL bOn) {
  const auto it = std::find(m_modal.begin(), m_modal.end(), pFrame);
  if (bOn) {
    if (m_modal.empty())
      for (CSchablonenWnd* pOther : AllFrames()) pOther->EnableFrame(FALSE);
    if (it == m_modal.end()) m_modal.push_back(pFrame);
    pFrame->EnableFrame(TRUE);
    EnableMainMenu(FALSE);
    return;
  }
  if (it == m_modal.end()) return;
  m_modal.erase(it);
  if (m_modal.empty()) {
    for (CSchablonenWnd* pOther : AllFrames()) pOther->EnableFrame(TRUE);
  } else {
    pFrame->EnableFrame(FALSE);
  }
  EnableMainMenu(TRUE);
}

void CMonitorRTMap::EnableMainMenu(BOOL bEnable) const {
  if (CVynor* pApp = CVynor::Get()) pApp->EnableRuntimeMenu(bEnable);
}

BOOL CMonitorRTMap::ClosePopupFramesOnClick(POINT ptScreen) {
  const std::vector<CSchablonenWnd*> frames = AllFrames();
  for (CSchablonenWnd* pPopup : frames) {
    if (!pPopup->GetPrototyp()->m_bCloseOnClickOutside || Contains(pPopup, ptScreen)) continue;
    const auto hit = std::find_if(frames.begin(), frames.end(), [&](CSchablonenWnd* p) { return Contains(p, ptScreen); });
    if (hit == frames.end() || !(*hit)->GetPrototyp()->m_bIgnoreCloseOnClick) {
      pPopup->DestroyWindow();
      return TRUE;
    }
  }
  return FALSE;
}

// --- Frame listeners ---

namespace {

void AddOnce(std::vector<HWND>& windows, HWND hWnd) {
  if (hWnd && std::find(windows.begin(), windows.end(), hWnd) == windows.end()) windows.push_back(hWnd);
}

void Remove(std::vector<HWND>& windows, HWND hWnd) {
  windows.erase(std::remove(windows.begin(), windows.end(), hWnd), windows.end());
}

}  // namespace

void CMonitorRTMap::AddFrameListener(HWND hWnd) { AddOnce(m_listeners, hWnd); }

void CMonitorRTMap::RemoveFrameListener(HWND hWnd) { Remove(m_listeners, hWnd); }

void CMonitorRTMap::AddRepaintWindow(HWND hWnd) { AddOnce(m_repaintWindows, hWnd); }

void CMonitorRTMap::RemoveRepaintWindow(HWND hWnd) { Remove(m_repaintWindows, hWnd); }

void CMonitorRTMap::NotifyFrameListeners(WPARAM nCode, const CString& strFrame) {
  if (nCode < SCHABLONEN_OPENED_CLOSED || nCode > FRAME_VIEW_CLOSING) return;
  if (nCode != FRAME_VIEW_CLOSING)
    for (HWND hWnd : m_repaintWindows)
      if (::IsWindow(hWnd)) ::InvalidateRect(hWnd, nullptr, TRUE);
  const std::vector<HWND> listeners = m_listeners;
  for (HWND hWnd : listeners)
    if (::IsWindow(hWnd))
      ::SendMessage(hWnd, WM_SCHABLONEN_NOTIFY, nCode, reinterpret_cast<LPARAM>(strFrame.GetString()));
}
