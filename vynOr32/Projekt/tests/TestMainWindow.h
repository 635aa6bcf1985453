// The main window of tests that send messages to the application's main window, and the
// runtime's main frame for tests of senders that post payloads to it.
#pragma once

#include <functional>
#include <set>
#include <string>

#include "ProjektTesting.h"
#include "platform/afx_wnd.h"
#include "platform/ui.h"
#include "vynor/MainFrame/MainFrm.h"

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

// The runtime's main frame on the headless display as the application's main window while it
// lives; it takes the payloads posted to the main frame. The messages named go to the handler,
// which takes their payload over, instead of the frame's own handlers.
class TestMainFrame {
 public:
  using Handler = std::function<void(UINT nMessage, WPARAM wParam, LPARAM lParam)>;

  TestMainFrame(CWinApp& app, std::set<UINT> messages, Handler handler)
      : m_app(app), m_pFrame(new Frame(std::move(messages), std::move(handler))) {
    EXPECT_TRUE(m_pFrame->Create(nullptr, u"vynOr", m_pFrame->GetClientStyle(), CFrameWnd::rectDefault));
    m_hWnd = m_pFrame->m_hWnd;
    m_app.m_pMainWnd = m_pFrame;
  }
  ~TestMainFrame() {
    m_app.m_pMainWnd = nullptr;
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  TestMainFrame(const TestMainFrame&) = delete;
  TestMainFrame& operator=(const TestMainFrame&) = delete;

 private:
  class Frame : public CMainFrame {
   public:
    Frame(std::set<UINT> messages, Handler handler) : m_messages(std::move(messages)), m_handler(std::move(handler)) {}

   protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (!m_messages.count(message)) return CMainFrame::WindowProc(message, wParam, lParam);
      m_handler(message, wParam, lParam);
      return 0;
    }

   private:
    std::set<UINT> m_messages;
    Handler m_handler;
  };
  Display m_display;
  CWinApp& m_app;
  Frame* m_pFrame;  // goes with its window
  HWND m_hWnd = nullptr;
};

}  // namespace projekt_test
