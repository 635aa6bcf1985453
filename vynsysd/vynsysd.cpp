// The transport and diagnosis service, as far as its diagnosis log server goes: it takes the
// transport init string (key CONFIG) and the start mode (key INIT) from section SYS_REMOTE
// of VYNOR6.INI, runs the service until it is told to end (SIGINT or SIGTERM) and stops it.
// INIT 0 ends the program at once; any other value starts the service, since this program
// has no dialog on which to wait for the operator's start.
#include <signal.h>

#include "diagclient/LogParam.h"
#include "qvtools/QV_Profile.h"
#include "vynsysd/LogSrv.h"
#include "vynsysd/LogSrvNet.h"

// The process's one log server, built during static initialisation.
CLogSrv theLogSrv;

namespace {

constexpr int kConfigChars = 149;

}  // namespace

int main() {
  if (QV_GetPrivateProfileInt(u"SYS_REMOTE", u"INIT", 2, kLogIniFile) == 0) return 0;
  char16_t szInit[kConfigChars + 1] = {};
  QV_GetPrivateProfileString(u"SYS_REMOTE", u"CONFIG", u"INI-Fehler", szInit, kConfigChars + 1, kLogIniFile);

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // before any thread starts, so all inherit it
  {
    CLogService service(theLogSrv, CString(szInit));
    int nSignal = 0;
    sigwait(&signals, &nSignal);
  }
  return 0;
}
