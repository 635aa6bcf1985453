// Closing the dialogs of the main window: which ones are taken and how they end.
#include <gtest/gtest.h>

#include <vector>

#include "platform/afx_dialog.h"
#include "platform/framework_threads.h"
#include "platform/ui.h"
#include "qvtools/QV_Thread.h"

namespace {

// An empty pop-up dialog template (no controls).
alignas(4) const WORD kTemplate[] = {LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 0, 0, 0, 100, 50, 0, 0, 0};
LPCDLGTEMPLATE Template() { return reinterpret_cast<LPCDLGTEMPLATE>(kTemplate); }

constexpr UINT kCloseNow = WM_APP + 1;
std::vector<BOOL> g_results;

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCloseNow) g_results.push_back(CloseAllDialogs());
  return DefWindowProc(hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK PlainDialog(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) DestroyWindow(dlg);
  return message == WM_INITDIALOG;
}

// A modal dialog that asks the main window, once its loop runs, to close every dialog.
class AskingDialog : public CDialog {
 public:
  explicit AskingDialog(HWND main) : m_main(main) { InitModalIndirect(Template()); }
  BOOL OnInitDialog() override {
    ::PostMessage(m_main, kCloseNow, 0, 0);
    return CDialog::OnInitDialog();
  }
  HWND m_main;
};

TEST(CloseAllDialogs, ClosesModalAndPlainDialogsOfTheMainWindowOnly) {
  CWinApp app(u"CloseDialogsApp");
  EXPECT_FALSE(CloseAllDialogs());  // no main window
  WNDCLASS wc{};
  wc.lpfnWndProc = MainProc;
  wc.lpszClassName = u"CloseDialogsMain";
  RegisterClass(&wc);
  CWnd main;
  ASSERT_TRUE(main.Attach(CreateWindowEx(0, u"CloseDialogsMain", u"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                         nullptr, nullptr)));
  app.m_pMainWnd = &main;
  EXPECT_FALSE(CloseAllDialogs());  // nothing to close

  HWND plain = CreateDialogIndirectParam(nullptr, Template(), main.m_hWnd, PlainDialog, 0);
  HWND stranger = CreateDialogIndirectParam(nullptr, Template(), nullptr, PlainDialog, 0);
  CDialog modeless;
  ASSERT_TRUE(modeless.CreateIndirect(Template(), &main));
  ASSERT_TRUE(plain && stranger);

  g_results.clear();
  AskingDialog modal(main.m_hWnd);
  EXPECT_EQ(modal.DoModal(), IDCANCEL);
  EXPECT_EQ(g_results, std::vector<BOOL>{TRUE});
  MSG msg;  // the dialog manager answers WM_CLOSE with a posted IDCANCEL
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(plain));    // a plain dialog of the main window got WM_CLOSE
  EXPECT_TRUE(IsWindow(stranger));  // not the main window's
  EXPECT_TRUE(IsWindow(modeless.m_hWnd));  // a modeless framework dialog stays

  modeless.DestroyWindow();
  DestroyWindow(stranger);
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

}  // namespace
