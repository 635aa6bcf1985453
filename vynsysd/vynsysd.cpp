// The transport and diagnosis service: a dialog-based program whose only window is the main
// dialog "Transport Service". It ends when the dialog closes; SIGINT and SIGTERM close the
// dialog as its Exit button does.
#include <pthread.h>
#include <signal.h>

#include <atomic>

#include "platform/platform.h"
#include "vynsysd/LogSrv.h"
#include "vynsysd/TransportServiceDlg.h"

class CTransportServiceApp : public CWinApp {
 public:
  BOOL InitInstance() override;
};

namespace {

// The process's one log server and application object, built during static initialisation.
CLogSrv theLogSrv;
CTransportServiceApp theApp;

std::atomic<bool> g_bDialogEnded{false};

// Closes this program's main dialog, found among its top-level windows by its title.
BOOL CALLBACK CloseMainDialog(HWND hWnd, LPARAM lParam) {
  DWORD dwProcessId = 0;
  GetWindowThreadProcessId(hWnd, &dwProcessId);
  TCHAR szTitle[32] = {};
  GetWindowText(hWnd, szTitle, 32);
  if (dwProcessId != GetCurrentProcessId() || CString(szTitle) != u"Transport Service") return TRUE;
  PostMessage(hWnd, WM_CLOSE, 0, 0);
  *reinterpret_cast<bool*>(lParam) = true;
  return FALSE;
}

// Waits for SIGINT or SIGTERM (the signals are blocked in every thread) and closes the main
// dialog, waiting for it when it is not open yet; SIGUSR1 only ends the wait.
void* SignalWatcher(void* pSignals) {
  int nSignal = 0;
  sigwait(static_cast<sigset_t*>(pSignals), &nSignal);
  if (nSignal == SIGUSR1) return nullptr;
  bool bClosed = false;
  while (!g_bDialogEnded.load()) {
    EnumWindows(&CloseMainDialog, reinterpret_cast<LPARAM>(&bClosed));
    if (bClosed) break;
    Sleep(50);
  }
  return nullptr;
}

}  // namespace

BOOL CTransportServiceApp::InitInstance() {
  CTransportServiceDlg dlg(theLogSrv);
  m_pMainWnd = &dlg;
  dlg.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}

int main() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGUSR1);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts, so all inherit it
  pthread_t watcher;
  pthread_create(&watcher, nullptr, &SignalWatcher, &signals);
  theApp.InitInstance();
  g_bDialogEnded.store(true);
  pthread_kill(watcher, SIGUSR1);
  pthread_join(watcher, nullptr);
  return 0;
}
