// The splitter window on the headless display: dragging its bars with injected pointer input,
// and the tools library's pane operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QvUiTesting.h"
#include "qvtools/QV_SplitterWnd.h"

namespace {

// What the panes saw, in order: "<pane id>:<command id>" for each command offered to a pane.
std::vector<std::string> g_commands;
UINT g_handledCommand = 0;  // the command that the pane with g_handlingPane handles
int g_handlingPane = 0;

}  // namespace

class SplitTestView : public CView {
  DECLARE_DYNCREATE(SplitTestView)
 public:
  COLORREF m_colour = RGB(240, 240, 255);
  int m_initialUpdates = 0;

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override {
    g_commands.push_back(std::to_string(GetDlgCtrlID() - AFX_IDW_PANE_FIRST) + ":" + std::to_string(nID));
    if (nID == g_handledCommand && GetDlgCtrlID() == g_handlingPane) return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }

 protected:
  void OnDraw(CDC* pDC) override {
    CRect r;
    GetClientRect(&r);
    pDC->FillSolidRect(&r, m_colour);
  }
  void OnInitialUpdate() override {
    ++m_initialUpdates;
    CView::OnInitialUpdate();
  }
};
IMPLEMENT_DYNCREATE(SplitTestView, CView)

class SplitOtherView : public SplitTestView {
  DECLARE_DYNCREATE(SplitOtherView)
};
IMPLEMENT_DYNCREATE(SplitOtherView, SplitTestView)

namespace {


constexpr int kWidth = 400;
constexpr int kHeight = 300;

class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", kWidth, kHeight));
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"split", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                  nullptr));
    g_commands.clear();
    g_handledCommand = 0;
    g_handlingPane = 0;
  }
  void TearDown() override {
    if (::GetCapture()) ::ReleaseCapture();
    m_splitter.DestroyWindow();
    m_parent.DestroyWindow();
    qvui_test::Drain();
    vyn::CloseDisplay();
  }

  // A splitter of rows x cols test views, the first column (row) 150 (100) pixels.
  void Make(int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE) {
    ASSERT_TRUE(m_splitter.CreateStatic(&m_parent, rows, cols, style));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        ASSERT_TRUE(m_splitter.CreateView(r, c, RUNTIME_CLASS(SplitTestView), CSize(150, 100), nullptr));
      }
    }
    m_splitter.RecalcLayout();
    qvui_test::Drain();
  }

  SplitTestView* View(int row, int col) { return dynamic_cast<SplitTestView*>(m_splitter.GetPane(row, col)); }

  // The pane's rectangle in the splitter's client coordinates.
  CRect PaneRect(int row, int col) {
    CRect r;
    m_splitter.GetPane(row, col)->GetWindowRect(&r);
    m_splitter.ScreenToClient(&r);
    return r;
  }

  // Presses the left button at `from`, moves to `to` and releases it there.
  void Drag(POINT from, POINT to) {
    vyn::InjectPointer(from, 0);
    vyn::InjectPointer(from, MOUSEEVENTF_LEFTDOWN);
    qvui_test::Drain();
    vyn::InjectPointer(to, 0);
    qvui_test::Drain();
    vyn::InjectPointer(to, MOUSEEVENTF_LEFTUP);
    qvui_test::Drain();
  }

  CWnd m_parent;
  QV_CSplitterWnd m_splitter;
};

TEST_F(SplitterTest, ClassRecordSizesAndTheAddedMember) {
  CRuntimeClass* rc = RUNTIME_CLASS(QV_CSplitterWnd);
  EXPECT_STREQ(rc->m_lpszClassName, "QV_CSplitterWnd");
  EXPECT_EQ(rc->m_wSchema, 0xFFFFu);
  EXPECT_EQ(rc->m_pBaseClass, RUNTIME_CLASS(CSplitterWnd));
  CObject* made = rc->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CSplitterWnd)));
  EXPECT_EQ(static_cast<QV_CSplitterWnd*>(made)->m_dwUserData, 0u);
  delete made;
  EXPECT_EQ(m_splitter.GetSplitterSize(), CSize(7, 7));
  EXPECT_EQ(m_splitter.GetBorderSize(), CSize(2, 2));
}

TEST_F(SplitterTest, PanesAreLaidOutInTheGridWithTheirIdentifiers) {
  Make(2, 2);
  // Inside the 2-pixel border: 396 x 296; the last column and row take the rest after a gap of 7.
  EXPECT_EQ(PaneRect(0, 0), CRect(2, 2, 152, 102));
  EXPECT_EQ(PaneRect(0, 1), CRect(159, 2, 398, 102));
  EXPECT_EQ(PaneRect(1, 0), CRect(2, 109, 152, 298));
  EXPECT_EQ(PaneRect(1, 1), CRect(159, 109, 398, 298));
  EXPECT_EQ(m_splitter.GetPane(1, 1)->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + 16 + 1);
  EXPECT_EQ(m_splitter.GetPane(2, 0), nullptr);

  struct Case {
    POINT pt;
    int hit;
  } cases[] = {
      {{100, 50}, 0},          // inside a pane
      {{1, 50}, 0},            // the border
      {{152, 50}, 201},        // the bar right of column 0, first pixel
      {{158, 200}, 201},       // its last pixel
      {{159, 50}, 0},          // the next pane
      {{60, 105}, 101},        // the bar below row 0
      {{155, 105}, 301},       // where both cross
  };
  for (const Case& c : cases) EXPECT_EQ(m_splitter.HitTesting(c.pt), c.hit) << c.pt.x << "," << c.pt.y;
}

TEST_F(SplitterTest, DraggingTheBarResizesThePanesAndShowsIt) {
  Make(1, 2);
  View(0, 0)->m_colour = RGB(200, 0, 0);
  View(0, 1)->m_colour = RGB(0, 0, 200);
  m_splitter.GetPane(0, 0)->Invalidate();
  m_splitter.GetPane(0, 1)->Invalidate();
  qvui_test::Drain();
  EXPECT_EQ(vyn::FramePixel(180, 150), RGB(0, 0, 200));

  // Over the bar the pointer shows the west-east sizing cursor.
  vyn::InjectPointer(POINT{154, 150}, 0);
  qvui_test::Drain();
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEWE));

  // Grabbed 2 pixels into the bar and dropped 50 pixels further right.
  Drag(POINT{154, 150}, POINT{204, 150});
  EXPECT_EQ(PaneRect(0, 0), CRect(2, 2, 202, 298));
  EXPECT_EQ(PaneRect(0, 1), CRect(209, 2, 398, 298));
  int cur = 0;
  int min = 0;
  m_splitter.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 200);
  EXPECT_EQ(::GetCapture(), nullptr);
  qvui_test::Drain();
  EXPECT_EQ(vyn::FramePixel(180, 150), RGB(200, 0, 0));
  EXPECT_EQ(vyn::FramePixel(205, 150), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(vyn::FramePixel(220, 150), RGB(0, 0, 200));

  // A move without the button pressed no longer drags.
  vyn::InjectPointer(POINT{100, 150}, 0);
  qvui_test::Drain();
  EXPECT_EQ(PaneRect(0, 0).Width(), 200);
}

TEST_F(SplitterTest, DraggingRespectsTheLimits) {
  Make(1, 3);
  m_splitter.SetColumnInfo(0, 150, 60);
  m_splitter.SetColumnInfo(1, 100, 40);
  m_splitter.RecalcLayout();
  qvui_test::Drain();
  ASSERT_EQ(PaneRect(0, 1), CRect(159, 2, 259, 298));

  // Below column 0's minimum it collapses; column 1 keeps its right edge.
  Drag(POINT{155, 100}, POINT{55, 100});
  EXPECT_EQ(PaneRect(0, 0).Width(), 0);
  EXPECT_EQ(PaneRect(0, 1), CRect(9, 2, 259, 298));

  // The bar right of column 1 cannot pass the next column's far edge (the splitter's inside).
  Drag(POINT{261, 100}, POINT{399, 100});
  EXPECT_EQ(PaneRect(0, 1), CRect(9, 2, 391, 298));
  EXPECT_EQ(PaneRect(0, 2).Width(), 0);

  // Dragged back towards its left, column 1 collapses below its minimum of 40.
  Drag(POINT{393, 100}, POINT{30, 100});
  EXPECT_EQ(PaneRect(0, 1).Width(), 0);
  EXPECT_EQ(PaneRect(0, 2), CRect(16, 2, 398, 298));
}

TEST_F(SplitterTest, DraggingTheCrossingResizesRowAndColumn) {
  Make(2, 2);
  Drag(POINT{155, 105}, POINT{105, 155});
  EXPECT_EQ(PaneRect(0, 0), CRect(2, 2, 102, 152));
  EXPECT_EQ(PaneRect(1, 1), CRect(109, 159, 398, 298));
}

TEST_F(SplitterTest, CommandsAreOfferedToThePanesRowByRow) {
  Make(2, 2);
  EXPECT_FALSE(m_splitter.OnCmdMsg(500, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(g_commands, (std::vector<std::string>{"0:500", "1:500", "16:500", "17:500"}));

  g_commands.clear();
  g_handledCommand = 501;
  g_handlingPane = m_splitter.IdFromRowCol(0, 0);
  EXPECT_TRUE(m_splitter.OnCmdMsg(501, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(g_commands, (std::vector<std::string>{"0:501"}));

  // Message 0x509 sends WM_COMMAND with its wParam to every pane; SendChildrenMsg any message.
  g_commands.clear();
  EXPECT_EQ(m_splitter.SendMessage(0x509, 4711, 99), 0);
  EXPECT_EQ(g_commands, (std::vector<std::string>{"0:4711", "1:4711", "16:4711", "17:4711"}));
  g_commands.clear();
  EXPECT_TRUE(m_splitter.SendChildrenMsg(WM_COMMAND, 12, 0));
  EXPECT_EQ(g_commands.size(), 4u);
  EXPECT_EQ(m_splitter.SendChildrenMsg(WM_INITIALUPDATE, 0, 0), TRUE);
  EXPECT_EQ(View(1, 0)->m_initialUpdates, 1);
}

TEST_F(SplitterTest, ChangeViewReplacesThePaneAndActivatesTheNext) {
  Make(1, 2);
  m_splitter.SetActivePane(0, 0);
  ASSERT_EQ(m_splitter.GetActivePane()->m_hWnd, m_splitter.GetPane(0, 0)->m_hWnd);
  HWND old = m_splitter.GetPane(0, 0)->m_hWnd;

  m_splitter.ChangeView(0, 0, RUNTIME_CLASS(SplitOtherView));
  CWnd* pane = m_splitter.GetPane(0, 0);
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(::IsWindow(old));
  EXPECT_TRUE(pane->IsKindOf(RUNTIME_CLASS(SplitOtherView)));
  EXPECT_EQ(pane->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(static_cast<SplitOtherView*>(pane)->m_initialUpdates, 1);
  EXPECT_EQ(PaneRect(0, 0), CRect(2, 2, 152, 298));  // the cell keeps its size
  int row = -1;
  int col = -1;
  ASSERT_NE(m_splitter.GetActivePane(&row, &col), nullptr);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 1);
}

TEST_F(SplitterTest, DeleteColumnOfTheActiveColumnMovesTheRestLeft) {
  Make(1, 2);
  HWND right = m_splitter.GetPane(0, 1)->m_hWnd;
  m_splitter.SetActivePane(0, 0);

  m_splitter.DeleteColumn(0);
  EXPECT_EQ(m_splitter.GetColumnCount(), 1);
  ASSERT_NE(m_splitter.GetPane(0, 0), nullptr);
  EXPECT_EQ(m_splitter.GetPane(0, 0)->m_hWnd, right);
  EXPECT_EQ(m_splitter.GetPane(0, 1), nullptr);
  ASSERT_NE(m_splitter.GetActivePane(), nullptr);
  EXPECT_EQ(m_splitter.GetActivePane()->m_hWnd, right);
  EXPECT_EQ(PaneRect(0, 0), CRect(2, 2, 398, 298));
}

TEST_F(SplitterTest, DeleteColumnRenumbersTheScrollBars) {
  HWND probe = ::CreateWindowEx(0, u"SCROLLBAR", nullptr, WS_CHILD, 0, 0, 0, 0, m_parent.m_hWnd, nullptr, nullptr,
                                nullptr);
  if (!probe) GTEST_SKIP() << "the SCROLLBAR window class is not available";
  ::DestroyWindow(probe);
  Make(1, 3, WS_CHILD | WS_VISIBLE | WS_HSCROLL);
  HWND bars[3];
  for (int c = 0; c < 3; ++c) {
    ASSERT_NE(m_splitter.GetDlgItem(AFX_IDW_HSCROLL_FIRST + c), nullptr);
    bars[c] = m_splitter.GetDlgItem(AFX_IDW_HSCROLL_FIRST + c)->m_hWnd;
  }
  m_splitter.DeleteColumn(1);
  EXPECT_FALSE(::IsWindow(bars[1]));
  EXPECT_EQ(m_splitter.GetDlgItem(AFX_IDW_HSCROLL_FIRST)->m_hWnd, bars[0]);
  EXPECT_EQ(m_splitter.GetDlgItem(AFX_IDW_HSCROLL_FIRST + 1)->m_hWnd, bars[2]);
  EXPECT_EQ(m_splitter.GetDlgItem(AFX_IDW_HSCROLL_FIRST + 2), nullptr);
}

TEST_F(SplitterTest, AttachWndToPane) {
  Make(1, 2);
  HWND oldView = m_splitter.GetPane(0, 1)->m_hWnd;
  auto* foreign = new CWnd;
  ASSERT_TRUE(foreign->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &m_splitter, 77));

  EXPECT_TRUE(m_splitter.AttachWndToPane(0, 1, foreign, true));
  EXPECT_FALSE(::IsWindow(oldView));
  EXPECT_EQ(m_splitter.GetPane(0, 1), foreign);
  EXPECT_EQ(foreign->GetDlgCtrlID(), m_splitter.IdFromRowCol(0, 1));

  // Already the pane: nothing happens.
  EXPECT_FALSE(m_splitter.AttachWndToPane(0, 1, foreign, true));
  EXPECT_TRUE(::IsWindow(foreign->m_hWnd));

  // Kept old panes stay alive and leave the identifier to the new one.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &m_splitter, 78));
  EXPECT_TRUE(m_splitter.AttachWndToPane(0, 1, &other, false));
  EXPECT_EQ(m_splitter.GetPane(0, 1), &other);
  EXPECT_TRUE(::IsWindow(foreign->m_hWnd));
  delete foreign;
  other.DestroyWindow();
}

TEST_F(SplitterTest, ScreenshotOfFourPanes) {
  Make(2, 2);
  const COLORREF colours[] = {RGB(230, 90, 90), RGB(90, 170, 90), RGB(90, 120, 230), RGB(230, 200, 80)};
  for (int i = 0; i < 4; ++i) {
    View(i / 2, i % 2)->m_colour = colours[i];
    m_splitter.GetPane(i / 2, i % 2)->Invalidate();
  }
  Drag(POINT{155, 105}, POINT{185, 125});
  qvui_test::Drain();
  const CRect lowerRight = PaneRect(1, 1);
  EXPECT_EQ(vyn::FramePixel(lowerRight.left + 5, lowerRight.top + 5), colours[3]);
  EXPECT_TRUE(vyn::SaveFramePng(qvui_test::ScreenshotPath("splitter_panes.png").c_str()));
}

}  // namespace
