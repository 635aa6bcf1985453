// A plug-in with an application object of its own, for the library application tests.
#include "platform/framework.h"

namespace {

void (*g_exitObserver)(HMODULE module) = nullptr;

class CLibAppPlugin : public CWinApp {
 public:
  CLibAppPlugin() : CWinApp(LibraryApp{}) {}
  BOOL InitInstance() override {
    ++m_nInits;
    return TRUE;
  }
  int ExitInstance() override {
    if (g_exitObserver) g_exitObserver(m_hInstance);
    return 0;
  }
  int m_nInits = 0;
};

CLibAppPlugin theApp;

}  // namespace

extern "C" __attribute__((visibility("default"))) CWinApp* LibAppObject() { return &theApp; }
extern "C" __attribute__((visibility("default"))) int LibAppInits() { return theApp.m_nInits; }
extern "C" __attribute__((visibility("default"))) void LibAppObserveExit(void (*observer)(HMODULE)) {
  g_exitObserver = observer;
}
