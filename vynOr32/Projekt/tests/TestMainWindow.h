// The main window of tests that send messages to the application's main window.
#pragma once

#include <string>

#include "ProjektTesting.h"
#include "platform/afx_wnd.h"
#include "platform/ui.h"

namespace projekt_test {

// A top-level main window of a class of its own on the headless display, its messages going to
// the window procedure given.
class TestMainWindow {
 public:
  TestMainWindow(const char16_t* pszClass, WNDPROC pfnProc) : m_class(pszClass) {
    WNDCLASS wc{};
    wc.lpfnWndProc = pfnProc;
    wc.lpszClassName = pszClass;
    RegisterClass(&wc);
    m_wnd.Attach(CreateWindowEx(0, pszClass, u"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr,
                                nullptr));
  }
  ~TestMainWindow() {
    DestroyWindow(m_wnd.Detach());
    UnregisterClass(m_class.c_str(), nullptr);
  }
  TestMainWindow(const TestMainWindow&) = delete;
  TestMainWindow& operator=(const TestMainWindow&) = delete;

  CWnd& wnd() { return m_wnd; }

 private:
  Display m_display;
  std::u16string m_class;
  CWnd m_wnd;
};

}  // namespace projekt_test
