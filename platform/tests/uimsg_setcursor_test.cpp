// WM_SETCURSOR before dispatched mouse messages: asked of the window under the mouse, which
// lets its parents answer first; none while the mouse is captured.
#include <gtest/gtest.h>

#include <vector>

#include "platform/afx_wnd.h"
#include "uiwin_test_util.h"

using uiwin_test::Handler;
using uiwin_test::MakeWindow;

namespace {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

void Dispatch(HWND hwnd, UINT message, WPARAM wParam = 0) {
  MSG msg{};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  DispatchMessage(&msg);
}

// A framework window whose handler answers TRUE when told to, else leaves the cursor to its
// default handling.
class CCursorWnd : public CWnd {
 public:
  BOOL bAnswer = FALSE;
  std::vector<CWnd*> asked;

 protected:
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    asked.push_back(pWnd);
    EXPECT_EQ(nHitTest, static_cast<UINT>(HTCLIENT));
    EXPECT_EQ(message, static_cast<UINT>(WM_LBUTTONDOWN));
    return bAnswer ? TRUE : CWnd::OnSetCursor(pWnd, nHitTest, message);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCursorWnd, CWnd)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

}  // namespace

TEST(UiMsgSetCursor, TheParentsAreAskedFirstAndTheirTrueEndsTheAsking) {
  std::vector<Seen> seen;
  BOOL parentAnswer = TRUE;
  Handler parent = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_SETCURSOR) {
      seen.push_back({h, m, wp, lp});
      return parentAnswer ? TRUE : DefWindowProc(h, m, wp, lp);
    }
    return DefWindowProc(h, m, wp, lp);
  };
  Handler child = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_SETCURSOR || m == WM_MOUSEMOVE || m == WM_NCLBUTTONDOWN) seen.push_back({h, m, wp, lp});
    return DefWindowProc(h, m, wp, lp);
  };
  HWND top = MakeWindow(&parent, WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
  HWND mid = MakeWindow(&parent, WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, top);
  HWND leaf = MakeWindow(&child, WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, mid);
  uiwin_test::Drain();

  // The leaf's default handling asks its parent, whose TRUE stops there.
  Dispatch(leaf, WM_MOUSEMOVE);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].hwnd, leaf);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_SETCURSOR));
  EXPECT_EQ(seen[0].wParam, reinterpret_cast<WPARAM>(leaf));
  EXPECT_EQ(seen[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(seen[1].hwnd, mid);
  EXPECT_EQ(seen[1].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(seen[2].message, static_cast<UINT>(WM_MOUSEMOVE));

  // FALSE goes on up to the top-level window; a non-client message carries its hit code.
  seen.clear();
  parentAnswer = FALSE;
  Dispatch(leaf, WM_NCLBUTTONDOWN, HTCAPTION);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].hwnd, top);
  EXPECT_EQ(seen[2].lParam, MAKELPARAM(HTCAPTION, WM_NCLBUTTONDOWN));
  EXPECT_EQ(seen[3].message, static_cast<UINT>(WM_NCLBUTTONDOWN));

  // Captured, or not a mouse message: nobody is asked.
  seen.clear();
  SetCapture(leaf);
  Dispatch(leaf, WM_MOUSEMOVE);
  ReleaseCapture();
  Dispatch(leaf, WM_USER);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_MOUSEMOVE));
  DestroyWindow(top);
}

TEST(UiMsgSetCursor, AFrameworkHandlerAnswersForItsWindowAndItsDefaultAsksTheParent) {
  CCursorWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"p", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
  CCursorWnd child;
  ASSERT_TRUE(child.CreateEx(0, nullptr, u"c", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent.m_hWnd, nullptr));
  uiwin_test::Drain();
  const LPARAM lParam = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
  EXPECT_EQ(child.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(child.m_hWnd), lParam), FALSE);
  parent.bAnswer = TRUE;
  EXPECT_EQ(child.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(child.m_hWnd), lParam), TRUE);
  EXPECT_EQ(child.asked, (std::vector<CWnd*>{&child, &child}));
  EXPECT_EQ(parent.asked, (std::vector<CWnd*>{&child, &child}));
  child.bAnswer = TRUE;
  parent.asked.clear();
  EXPECT_EQ(child.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(child.m_hWnd), lParam), TRUE);
  EXPECT_TRUE(parent.asked.empty());
  child.DestroyWindow();
  parent.DestroyWindow();
}
