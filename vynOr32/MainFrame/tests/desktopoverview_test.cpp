// The desktop overview window over a main frame that scrolls a desktop of 1600 x 1200: the modes
// of command 4024, the view rectangle following the visible part, dragging the view within the
// scroll ranges, a click on a frame or on empty desktop, the frame notifications' repaint, a
// client area without width, and the one-pixel outline.
#include <gtest/gtest.h>

#include "../../App/tests/AppTesting.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "platform/ui.h"
#include "vynor/MainFrame/DesktopOverviewWnd.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/MonitorRT.h"

namespace {

class DesktopOverviewTest : public ::testing::Test {
 protected:
  // The monitor settings are shared beyond this test, so they are copied before being changed and
  // the destructor writes them back.
  DesktopOverviewTest() : m_saved(GetMonitorAdmin()) {
    GetMonitorAdmin().m_rcDesktop = CRect(0, 0, 1600, 1200);
    GetMonitorAdmin().m_bScroll = 1;
    m_pFrame = new CMainFrame;
    EXPECT_TRUE(m_pFrame->Create(nullptr, u"vynOr", m_pFrame->GetClientStyle(), CFrameWnd::rectDefault));
    m_hMain = m_pFrame->GetSafeHwnd();
    m_pFrame->SendMessage(WM_MAINFRM_CREATE_CLIENT);
    SetWindowLong(m_hMain, GWL_STYLE, GetWindowLong(m_hMain, GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL));
    m_pFrame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(780, 560));
    CRect client;
    m_pFrame->GetClientRect(&client);
    // The range is the part of the desktop that does not fit into the client area; a width of 780
    // would give 820. It is measured after the size message, because scroll bars shown by it would
    // reduce the client area.
    m_nRangeX = 1600 - client.Width();
    m_nRangeY = 1200 - client.Height();
    // Two frame windows in the client window.
    HWND hClient = m_pFrame->GetClientWnd()->GetSafeHwnd();
    // Both are 400 x 300. In an overview at a tenth of the size they lie at (0,0)-(40,30) and
    // (80,60)-(120,90).
    for (const RECT& r : {RECT{0, 0, 400, 300}, RECT{800, 600, 1200, 900}})
      CreateWindowEx(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     hClient, nullptr, nullptr, nullptr);
  }
  ~DesktopOverviewTest() override {
    // One of the tests destroys the main window itself.
    if (IsWindow(m_hMain)) DestroyWindow(m_hMain);
    GetMonitorAdmin() = m_saved;
  }

  // The default rectangle of 160 x 120 is a tenth of the desktop, so one overview pixel stands for
  // ten desktop pixels. The parameters may live on the stack because SendMessage returns only
  // after the command has been handled.
  LRESULT Command(DWORD dwMode, RECT rect = {0, 0, 160, 120}) {
    DESKTOP_OVERVIEW_PARAMS params;
    params.dwMode = dwMode;
    params.background = RGB(255, 255, 255);
    params.view = RGB(0, 0, 255);
    params.frame = RGB(255, 0, 0);
    params.highlight = RGB(0, 255, 0);
    params.rect = rect;
    return m_pFrame->SendMessage(WM_COMMAND, ID_MAINFRM_DESKTOP_OVERVIEW, reinterpret_cast<LPARAM>(&params));
  }
  // Gives the first open overview or null. The pointer has to be fetched again after a command
  // that closes overviews.
  static CDesktopOverviewWnd* Overview() {
    const auto& overviews = CDesktopOverviewWnd::GetOverviews();
    return overviews.empty() ? nullptr : overviews.front();
  }
  CPoint ScrollPosition() const { return CPoint(GetScrollPos(m_hMain, SB_HORZ), GetScrollPos(m_hMain, SB_VERT)); }
  // The coordinates are packed as 16-bit values, which also carries negative positions such as
  // -300.
  static void Mouse(CWnd* pWnd, UINT nMessage, int x, int y) { pWnd->SendMessage(nMessage, 0, MAKELPARAM(x, y)); }

  app_test::ProgramSettings m_settings{"[DEFAULT]\r\nRTENDDELAY=300\r\n"};
  projekt_test::Display m_display;
  CMonitorAdmin m_saved;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hMain = nullptr;
  int m_nRangeX = 0;
  int m_nRangeY = 0;
};

}  // namespace

TEST_F(DesktopOverviewTest, TheModesOpenToggleAddAndCloseOverviews) {
  // Mode 1 toggles: it opens an overview if there is none and closes it otherwise. Mode 3 adds one
  // to those open, mode 2 closes them, and mode 0 leaves exactly one, also when there were two.
  struct Step {
    DWORD dwMode;
    std::size_t nOpen;
  } steps[] = {{1, 1}, {1, 0}, {1, 1}, {3, 2}, {0, 1}, {2, 0}, {0, 1}};
  for (const Step& step : steps) {
    EXPECT_EQ(Command(step.dwMode), 1);
    EXPECT_EQ(CDesktopOverviewWnd::GetOverviews().size(), step.nOpen) << step.dwMode;
  }
  CDesktopOverviewWnd* pOverview = Overview();
  ASSERT_NE(pOverview, nullptr);
  EXPECT_TRUE(pOverview->IsLive());
  EXPECT_EQ(pOverview->GetParent(), m_pFrame);
  // 0x54000000 is WS_CHILD, WS_VISIBLE and WS_CLIPSIBLINGS together.
  EXPECT_EQ(pOverview->GetStyle() & 0x54000000u, 0x54000000u);
  CString title;
  pOverview->GetWindowText(title);
  EXPECT_EQ(title, u"Desktop");
  // Closing the main window takes them along.
  DestroyWindow(m_hMain);
  EXPECT_TRUE(CDesktopOverviewWnd::GetOverviews().empty());
}

TEST_F(DesktopOverviewTest, TheViewFollowsTheVisiblePartAndADragScrollsWithinTheRanges) {
  ASSERT_EQ(Command(0), 1);
  CDesktopOverviewWnd* pOverview = Overview();
  CRect client;
  m_pFrame->GetClientRect(&client);
  EXPECT_EQ(pOverview->GetViewRect(), CRect(0, 0, client.Width() / 10, client.Height() / 10));
  m_pFrame->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100));
  m_pFrame->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50));
  // The scroll position (100,50) divided by ten.
  EXPECT_EQ(pOverview->GetViewRect().TopLeft(), CPoint(10, 5));

  // Outside the view nothing starts.
  Mouse(pOverview, WM_RBUTTONDOWN, 150, 110);
  Mouse(pOverview, WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(ScrollPosition(), CPoint(100, 50));
  Mouse(pOverview, WM_RBUTTONUP, 100, 100);
  // Inside: 3 pixels are 30 desktop pixels; beyond the edges the position stops at 0 and the range.
  Mouse(pOverview, WM_RBUTTONDOWN, 12, 7);
  Mouse(pOverview, WM_MOUSEMOVE, 15, 9);
  // The view begins at (10,5), so (12,7) is inside. The mouse moves by (3,2), which adds (30,20)
  // to the position (100,50).
  EXPECT_EQ(ScrollPosition(), CPoint(130, 70));
  Mouse(pOverview, WM_MOUSEMOVE, 500, 500);
  EXPECT_EQ(ScrollPosition(), CPoint(m_nRangeX, m_nRangeY));
  Mouse(pOverview, WM_MOUSEMOVE, -300, -300);
  EXPECT_EQ(ScrollPosition(), CPoint(0, 0));
  RECT clip{};
  GetClipCursor(&clip);
  // During the drag the cursor is confined to an area narrower than the overview's 160 pixels. The
  // release has to lift this and the capture, or the mouse would stay bound to the overview.
  EXPECT_LT(clip.right - clip.left, 160);
  Mouse(pOverview, WM_RBUTTONUP, 0, 0);
  GetClipCursor(&clip);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DesktopOverviewTest, ALeftClickScrollsToTheFrameUnderItAndEmptyDesktopScrollsNothing) {
  ASSERT_EQ(Command(0), 1);
  CDesktopOverviewWnd* pOverview = Overview();
  Mouse(pOverview, WM_LBUTTONDOWN, 150, 115);  // empty desktop
  EXPECT_TRUE(pOverview->GetHighlight().IsRectEmpty());
  Mouse(pOverview, WM_MOUSEMOVE, 90, 70);      // over the second frame
  // The highlight is kept in desktop coordinates: (90,70) stands for (900,700), which lies in the
  // second frame.
  EXPECT_EQ(pOverview->GetHighlight(), CRect(800, 600, 1200, 900));
  Mouse(pOverview, WM_MOUSEMOVE, 150, 115);
  Mouse(pOverview, WM_LBUTTONUP, 150, 115);
  // What counts is the place of the release: the frame passed on the way does not scroll the
  // desktop.
  EXPECT_EQ(ScrollPosition(), CPoint(0, 0));
  Mouse(pOverview, WM_LBUTTONDOWN, 90, 70);
  Mouse(pOverview, WM_LBUTTONUP, 90, 70);
  EXPECT_TRUE(pOverview->GetHighlight().IsRectEmpty());
  // The target is the upper left corner of the frame, (800,600), unless the scroll range ends
  // before it.
  EXPECT_EQ(ScrollPosition(), CPoint(std::min(800, m_nRangeX), std::min(600, m_nRangeY)));
}

TEST_F(DesktopOverviewTest, FrameChangesRepaintTheOverviewButCode5DoesNot) {
  ASSERT_EQ(Command(0), 1);
  CDesktopOverviewWnd* pOverview = Overview();
  for (WPARAM nCode : {WPARAM{5}, WPARAM{3}, WPARAM{4}}) {
    // Paints at once whatever is pending. Only with an empty update region does the check after
    // the notification show what that notification caused.
    pOverview->UpdateWindow();
    RECT update{};
    ASSERT_FALSE(GetUpdateRect(pOverview->GetSafeHwnd(), &update, FALSE));
    GetMonitorRTMap().NotifyFrameListeners(nCode, u"");
    EXPECT_EQ(GetUpdateRect(pOverview->GetSafeHwnd(), &update, FALSE) != FALSE, nCode != 5) << nCode;
  }
}

TEST_F(DesktopOverviewTest, AnOverviewWithoutWidthDrawsItsBackgroundAndScrollsNothing) {
  // Without a width there is no horizontal scale, so neither the view rectangle nor a mouse
  // position can be converted.
  ASSERT_EQ(Command(0, RECT{0, 0, 0, 120}), 1);
  CDesktopOverviewWnd* pOverview = Overview();
  ASSERT_NE(pOverview, nullptr);
  pOverview->UpdateWindow();
  EXPECT_TRUE(pOverview->GetViewRect().IsRectEmpty());
  Mouse(pOverview, WM_RBUTTONDOWN, 0, 0);
  Mouse(pOverview, WM_MOUSEMOVE, 50, 50);
  Mouse(pOverview, WM_LBUTTONDOWN, 0, 0);
  Mouse(pOverview, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(ScrollPosition(), CPoint(0, 0));
  // A desktop without height likewise.
  GetMonitorAdmin().m_rcDesktop = CRect(0, 0, 1600, 0);
  ASSERT_EQ(Command(0), 1);
  // The overview is fetched anew, because mode 0 may have replaced the earlier one.
  Overview()->UpdateWindow();
  EXPECT_TRUE(Overview()->GetViewRect().IsRectEmpty());
}

TEST(FrameRectByFill, FillsFourOnePixelStripsInsideTheRectangle) {
  projekt_test::Display display;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(10, 10, 1, 32, nullptr);
  CBitmap* pOld = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, 10, 10, RGB(255, 255, 255));
  HBRUSH hBrush = CreateSolidBrush(RGB(255, 0, 0));
  // Right and bottom are exclusive, so the last column is 7 and the last row 6. Of the 6 x 5
  // pixels, 18 form the outline and the inner 4 x 3 stay white.
  const RECT rect{2, 2, 8, 7};
  EXPECT_NE(FrameRectByFill(dc.GetSafeHdc(), &rect, hBrush), 0);
  DeleteObject(hBrush);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool bInside = x >= 2 && x < 8 && y >= 2 && y < 7;
      const bool bEdge = bInside && (x == 2 || x == 7 || y == 2 || y == 6);
      EXPECT_EQ(dc.GetPixel(x, y), bEdge ? RGB(255, 0, 0) : RGB(255, 255, 255)) << x << "," << y;
    }
  }
  // The bitmap must not be selected any more when it is destroyed.
  dc.SelectObject(pOld);
}
