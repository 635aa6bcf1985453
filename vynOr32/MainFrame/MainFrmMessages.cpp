// The main frame's timer and its message protocol. A message that another program posted or
// sent carries that program's numbers: no parameter of it is taken for an address here.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/afx_time.h"
#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/SL.h"
#include "vynor/App/Printing.h"
#include "vynor/App/Vynor.h"
#include "vynor/Kestrin/KestrinVMMap.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Verrieg/VarSelection.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/vynFunctions/FktQueue.h"

namespace {

// Two optional flags end a wait: pStop as soon as it is nonzero, pKeep as soon as it is zero. A
// null pointer is ignored, and with both null only the time limits the wait. OnWait reads the
// flags on each pass, so they must outlive it.
BOOL WaitEnds(const CMainFrameWait& wait) {
  return (wait.pStop && *wait.pStop != 0) || (wait.pKeep && *wait.pKeep == 0);
}

}  // namespace

// --- Timer ---

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kMainFrameTimer)
    OnCycleTimer();
  else
    CFrameWnd::OnTimer(nIDEvent);
}

// One tick of the runtime: pending reloads, a waiting stop and the supervision calls come first,
// then the projects' own cycle. The first part also runs when a tick arrives inside another one;
// the cycle itself does not.
void CMainFrame::OnCycleTimer() {
  // A pending reload runs as soon as nothing blocks it.
  for (CProjektRT* pProjekt : CVynor::RunningProjects()) {
    if (AfxGetMainWnd() == nullptr) break;
    // The 0 marks the call from the timer; OnReload passes 1 or 2 for an explicit request.
    pProjekt->NachladenAnstossen(0);
  }
  if (m_bStopWaiting) {
    const LONG nRemaining = static_cast<LONG>(m_dwStopDeadline - GetTickCount());
    // Elapsed time is the delay minus what is left: with a delay of 30000 and 20000 remaining, the
    // bar stands at 10000.
    if (m_pStopProgress) m_pStopProgress->SetPos(static_cast<int>(m_dwStopDelay) - nRemaining);
    if (!IsRuntimeBusy() || nRemaining < 1) {
      // OnClose applies the same two tests, so it passes its own wait instead of returning early.
      // It may destroy the window, and PostNcDestroy then deletes this object: no member may be
      // touched afterwards, hence the return.
      OnClose();
      return;
    }
  }
  CKestrinVMMap* pKestrin = CVynor::Get() ? CVynor::Get()->GetKestrinVMMap() : nullptr;
  if (pKestrin) pKestrin->CheckWatchdogs();
  CVerriegCheck::TimerTick();
  CVarSelection::TimerTick();
  // Guards against a nested tick, which would run the projects' OnTimer inside itself if one of
  // them processes messages.
  if (!m_bCycleRunning) {
    m_bCycleRunning = TRUE;
    for (CProjektRT* pProjekt : CVynor::RunningProjects()) {
      if (pProjekt->IsReloading()) {
        // One reloading project ends the cycle for all: the projects after it, the function queues
        // and the blink step wait for a later tick. The flag has to be cleared here too, or no
        // cycle would ever run again.
        m_bCycleRunning = FALSE;
        return;
      }
      pProjekt->OnTimer();
    }
    if (pKestrin) pKestrin->ServeTick();
    // The function queues run after the messages queued so far.
    PostMessage(WM_MAINFRM_FUNCTION_QUEUE, 0, 0);
    // Counts 1 to 4 pass and the fifth completed cycle gives 5 > 4, so the blink state flips every
    // five cycles and a full on-off period takes ten.
    if (++m_dwDivider > 4) {
      m_bBlink = m_bBlink ? FALSE : TRUE;
      BroadcastMessage(WM_MAINFRM_BLINK, static_cast<WPARAM>(m_bBlink), 0);
      m_dwDivider = 0;
      if (CVynor* pApp = CVynor::Get()) pApp->GetPrintJobSupervisor().OnTimer();
    }
    m_bCycleRunning = FALSE;
  }
  // Ticks that left early, for a stop or a reloading project, are not counted.
  ++m_dwTicks;
}

// --- Messages ---

LRESULT CMainFrame::OnSpoolerStatus(WPARAM, LPARAM lParam) {
  CVynor* pApp = CVynor::Get();
  if (pApp == nullptr) return 0;
  // The low word of lParam holds the number of jobs left in the spooler's queue. The application
  // info and the print supervisor both get it.
  const DWORD dwJobs = LOWORD(lParam);
  if (pApp->GetAppInfo() != nullptr) pApp->GetAppInfo()->dwPrintJobs = dwJobs;
  pApp->GetPrintJobSupervisor().SetJobCount(dwJobs);
  return 0;
}

LRESULT CMainFrame::OnLanguageChanged(WPARAM wParam, LPARAM lParam) {
  BroadcastMessage(WM_MAINFRM_LANGUAGE_CHANGED, wParam, lParam);
  if (CVynor* pApp = CVynor::Get()) pApp->LoadFunctionTypeNames();
  return 0;
}

// The answer is an address, of use only inside this process; it is 0 while there is no application
// object or main project.
LRESULT CMainFrame::OnGetProjekt(WPARAM, LPARAM) {
  CVynor* pApp = CVynor::Get();
  return reinterpret_cast<LRESULT>(pApp ? pApp->GetMainMember() : nullptr);
}

// A request from this program brings its project name as a CString that this handler owns. A
// request from another program, or one without an address, takes the name from the ini file
// instead.
LRESULT CMainFrame::OnReloadRequest(WPARAM wParam, LPARAM lParam) {
  CString name;
  if (lParam && !vyn::IsMessageFromOtherProgram()) {
    std::unique_ptr<CString> pName(reinterpret_cast<CString*>(lParam));
    name = *pName;
  } else {
    name = CVynor::GetIniString(u"DEFAULT", u"STRING", nullptr);
  }
  // Tested only after the name has been taken over, so that a discarded request still frees its
  // string.
  if (m_bDiscarding) return 0;
  if (name.IsEmpty()) {
    c_toolsLogNetError(u"SysMod Error Nachladen Projectname is Empty");
    return 1;
  }
  CString text;
  text.Format(u"SysMod Nachladen %s", name.GetString());
  c_toolsLogNetError(text);
  const std::vector<CProjekt*>& projekte = CProjektListe::Get().GetProjekte();
  CProjektRT* pProjekt = CProjektRT::FindProjektByName(projekte, name);
  if (!pProjekt) return 0;
  // Posted, so the reload starts from a message of its own after this handler has returned. The
  // project may end in between, which is why OnReload looks the address up again.
  PostMessage(WM_MAINFRM_RELOAD, wParam, reinterpret_cast<LPARAM>(pProjekt));
  return 1;
}

LRESULT CMainFrame::OnReload(WPARAM wParam, LPARAM lParam) {
  // The project is an address: only this program's own, and only a project it runs.
  if (vyn::IsMessageFromOtherProgram()) return 0;
  for (CProjektRT* pProjekt : CVynor::RunningProjects()) {
    // The address is only compared, and the call goes to the list's own pointer. A nonzero wParam
    // gives 2, zero gives 1.
    if (reinterpret_cast<LPARAM>(pProjekt) == lParam) pProjekt->NachladenAnstossen(wParam ? 2 : 1);
  }
  return 0;
}

LRESULT CMainFrame::OnProjektReload(WPARAM wParam, LPARAM lParam) {
  BroadcastMessage(WM_PROJEKT_RELOAD, wParam, lParam);
  return 0;
}

LRESULT CMainFrame::OnOnlineDataCompare(WPARAM, LPARAM lParam) {
  // Only for a project of this runtime.
  if (vyn::IsMessageFromOtherProgram()) return 0;
  for (CProjekt* pProjekt : CProjektListe::Get().GetProjekte()) {
    // The parameter is compared but not dereferenced, so a stale address merely finds no match and
    // the answer is 0.
    if (pProjekt != reinterpret_cast<CProjekt*>(lParam)) continue;
    auto* pRunning = dynamic_cast<CProjektRT*>(pProjekt);
    if (pRunning && pRunning->GetNetSystem()) pRunning->GetNetSystem()->SB_OnlinedataCompare(1);
    // A project that was found answers 1 even when it has no net system and no comparison was
    // started.
    return 1;
  }
  return 0;
}

LRESULT CMainFrame::OnWait(WPARAM, LPARAM lParam) {
  if (vyn::IsMessageFromOtherProgram()) return 0;
  // Takes ownership, so the record is freed on each return below, including the discarding one.
  std::unique_ptr<CMainFrameWait> pWait(reinterpret_cast<CMainFrameWait*>(lParam));
  if (!pWait || m_bDiscarding) return 1;
  // CTime counts in seconds, so dwDuration is in seconds and the progress range runs from the
  // start time to the planned end.
  const LONGLONG nStart = CTime::GetCurrentTime().GetTime();
  const LONGLONG nDuration = pWait->dwDuration;
  CProgress progress(true, AfxGetAppName(), pWait->strText.GetString(), static_cast<int>(nStart),
                     static_cast<int>(nStart + nDuration));
  while (!WaitEnds(*pWait)) {
    // If the system clock is set back during the wait, the elapsed time stays at 0 instead of
    // turning negative.
    const LONGLONG nElapsed = std::max<LONGLONG>(0, CTime::GetCurrentTime().GetTime() - nStart);
    progress.SetPos(static_cast<int>(nStart + nElapsed));
    // With a duration of 90 and 30 seconds elapsed, 60 remain and the title shows 00:01:00.
    const LONGLONG nRemaining = nElapsed < nDuration ? nDuration - nElapsed : 0;
    CString title;
    // strTitleFormat acts as the format string and must hold exactly one string placeholder, for
    // the remaining time.
    title.Format(pWait->strTitleFormat.GetString(), CTimeSpan(nRemaining).Format(u"%H:%M:%S").GetString());
    progress.SetWndTitel(title);
    // A zero result abandons the wait and answers 0, which differs from the 1 of a wait that ended
    // normally.
    if (!c_qvtoolsMultitasking(0, 0)) return 0;
    // Checked after the title is set, so the dialog still shows 00:00:00 and a duration of 0 makes
    // one pass.
    if (nRemaining == 0) break;
    Sleep(10);
  }
  return 1;
}

LRESULT CMainFrame::OnDriverData(WPARAM, LPARAM lParam) {
  // The record lies in the sending driver thread, which waits for the answer; another program's
  // address is never read.
  static_assert(WM_MAINFRM_DRIVER_DATA == WM_DRIVER_DATA);
  if (vyn::IsMessageFromOtherProgram() || lParam == 0) return 0;
  const auto* pRecord = reinterpret_cast<const CDrvRecord*>(lParam);
  // The sink's result goes back to the waiting thread; a record without a sink answers S_FALSE.
  return pRecord->pSink ? pRecord->pSink->OnDriverData(*pRecord) : S_FALSE;
}

LRESULT CMainFrame::OnValues(WPARAM wParam, LPARAM lParam) {
  if (vyn::IsMessageFromOtherProgram()) return 0;
  // Owned from here on, so the list is freed whether or not it gets written.
  std::unique_ptr<SL> pValues(reinterpret_cast<SL*>(lParam));
  // A project that ended while the list was queued is no longer running: its list is dropped.
  const std::vector<CProjektRT*> running = CVynor::RunningProjects();
  auto* pProjekt = reinterpret_cast<CProjektRT*>(wParam);
  // wParam may be the address of a project that no longer exists, so it is searched for in the
  // running list before its first use.
  if (pValues == nullptr || std::find(running.begin(), running.end(), pProjekt) == running.end()) return 0;
  if (CVarVerw* pVerw = pProjekt->GetVarVerw()) pVerw->WriteValueList(*pValues);
  return 0;
}

// Posted by OnCycleTimer at the end of a cycle. Projects without a queue are skipped.
LRESULT CMainFrame::OnFunctionQueue(WPARAM, LPARAM) {
  for (CProjektRT* pProjekt : CVynor::RunningProjects())
    if (CFktQueue* pQueue = pProjekt->GetFktQueue()) pQueue->RunQueue();
  return 0;
}

LRESULT CMainFrame::OnSystemEvent(WPARAM, LPARAM lParam) {
  // Must stay ahead of the delete: a number from another program is not an address that this
  // process allocated.
  if (vyn::IsMessageFromOtherProgram()) return 0;
  // The chronological event list that records the text comes with the alarm modules.
  delete reinterpret_cast<CString*>(lParam);
  return 0;
}
