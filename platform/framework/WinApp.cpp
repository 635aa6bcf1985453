// The application object and the calls that find it.
#include "WinThreadState.h"
#include "platform/framework_threads.h"
#include "platform/kernel_module.h"
#include "platform/objbase.h"

// Holds the process-wide application pointer and the two ways an application object comes to life.
// A program's object registers itself on construction, as the application and as the current
// thread's object, and AfxWinMain then drives InitInstance and Run. A library's object registers
// nothing: its LibraryLink fills in the module's details and calls InitInstance on attach, and
// ExitInstance on detach.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

CWinApp* g_app = nullptr;

// A module's file name without folder and extension (the program's for null).
std::u16string ModuleName(HMODULE module) {
  std::u16string path(4096, u'\0');
  // The call returns the length written, 0 on failure, so a failure ends in an empty name.
  path.resize(GetModuleFileName(module, path.data(), static_cast<DWORD>(path.size())));
  const size_t slash = path.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  // Only the last extension goes: "tool.v2.exe" becomes "tool.v2". A name whose only dot comes
  // first stays whole.
  if (dot != std::u16string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_exeName(ModuleName(nullptr)) {
  m_appName = lpszAppName ? std::u16string(lpszAppName) : m_exeName;
  m_pszAppName = m_appName.c_str();
  m_pszExeName = m_exeName.c_str();
  m_hInstance = GetModuleHandle(nullptr);
  m_bAutoDelete = FALSE;
  m_hThread = GetCurrentThread();
  m_nThreadID = GetCurrentThreadId();
  g_app = this;
  vyn::t_currentWinThread = this;
}

CWinApp::~CWinApp() {
  m_hThread = nullptr;  // the pseudo handle of the thread is not closed
  if (g_app == this) g_app = nullptr;
  if (vyn::t_currentWinThread == this) vyn::t_currentWinThread = nullptr;
}

class CWinApp::LibraryLink : public vyn::LibraryEntry {
 public:
  explicit LibraryLink(CWinApp& app) : m_app(app) {}
  void OnAttach(HMODULE module) override { m_app.AttachLibrary(module); }
  void OnDetach() override { m_app.ExitInstance(); }

 private:
  CWinApp& m_app;
};

CWinApp::CWinApp(LibraryApp, LPCTSTR lpszAppName)
    : m_bNamed(lpszAppName != nullptr), m_libraryLink(std::make_unique<LibraryLink>(*this)) {
  if (lpszAppName) m_appName = lpszAppName;
  m_pszAppName = m_appName.c_str();
  m_pszExeName = m_exeName.c_str();
  m_bAutoDelete = FALSE;
}

void CWinApp::AttachLibrary(HMODULE module) {
  m_hInstance = module;
  m_exeName = ModuleName(module);
  if (!m_bNamed) m_appName = m_exeName;
  // Assigning the strings may move their storage, so the public pointers into them are taken again
  // before InitInstance can use them.
  m_pszAppName = m_appName.c_str();
  m_pszExeName = m_exeName.c_str();
  InitInstance();
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

CWinApp* AfxGetApp() { return g_app; }
HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }
LPCTSTR AfxGetAppName() { return g_app ? g_app->m_pszAppName : nullptr; }

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  if (!app->InitInstance()) {
    const int nCode = app->ExitInstance();
    // A failed start never reports exit code 0.
    return nCode != 0 ? nCode : 1;
  }
  return app->Run();
}

BOOL AfxOleInit() { return SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) ? TRUE : FALSE; }
