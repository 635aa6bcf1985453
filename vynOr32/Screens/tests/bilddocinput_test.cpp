// Pointer and key input through a screen window to its document: the left-button holder, the
// selection rectangle, a click that closes its own screen, the focus mark along the element
// list and the navigation orders, and the order's next id.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BildViewTesting.h"
#include "ProjektTesting.h"
#include "ScreensTesting.h"
#include "vynor/vynFunctions/FktRecords.h"

using namespace screens_test;

namespace {

// Records its input; accepts the press unless told not to, focusable when it gives a cursor.
class InputElement : public PaintElement {
 public:
  InputElement(const CRect& rect, DWORD dwOrderId, std::vector<std::string>& log)
      : PaintElement(rect, RGB(255, 0, 0)), m_log(log) {
    m_dwId = dwOrderId;
  }

  CEleObj* HitTest(CPoint point, int) override {
    CRect rect(m_rect);
    return rect.PtInRect(point) ? this : nullptr;
  }
  BOOL DoLButtonDown(UINT, CPoint, int) override {
    Log("down");
    if (m_pCloses != nullptr) m_pCloses->DestroyWindow();
    return m_bAccepts;
  }
  BOOL DoLButtonUp(UINT, CPoint, int) override {
    Log("up");
    return TRUE;
  }
  void OnMouseMove(UINT, CPoint) override { Log("move"); }
  HCURSOR GetCursor() override { return m_bFocusable ? LoadCursor(nullptr, IDC_ARROW) : nullptr; }
  BOOL SetElementFocus(int nMode) override {
    m_bMarked = nMode == 1;
    return FALSE;
  }

  void Log(const char* what) { m_log.push_back(std::to_string(m_dwId) + what); }

  BOOL m_bAccepts = TRUE;
  BOOL m_bFocusable = TRUE;
  BOOL m_bMarked = FALSE;
  CBildView* m_pCloses = nullptr;

 private:
  std::vector<std::string>& m_log;
};

class BildDocInput : public ::testing::Test {
 protected:
  BildDocInput() {
    EXPECT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    m_pView = new TestView(m_frame, m_bDeleted, CRect(0, 0, 400, 300));
    m_pDoc = m_pView->GetDoc();
    for (int i = 0; i < 3; ++i) {
      auto* pElement = new InputElement(CRect(10 + 100 * i, 10, 60 + 100 * i, 60), static_cast<DWORD>(i + 1), m_log);
      pElement->SetDocument(m_pDoc);
      m_elements.push_back(pElement);
      m_pDoc->m_EleList.AddTail(pElement);
      m_pDoc->m_DynEleList.AddTail(pElement);
    }
  }
  ~BildDocInput() override {
    if (!m_bDeleted) m_pView->DestroyWindow();
    m_frame.DestroyWindow();
  }

  void Click(UINT message, int x, int y) { m_pView->SendMessage(message, MK_LBUTTON, MAKELPARAM(x, y)); }
  // The order ids of the marked elements.
  std::vector<DWORD> Marked() const {
    std::vector<DWORD> ids;
    for (InputElement* p : m_elements)
      if (p->m_bMarked) ids.push_back(p->m_dwId);
    return ids;
  }
  DWORD Focused() const { return m_pDoc->m_posFocus ? m_pDoc->m_EleList.GetAt(m_pDoc->m_posFocus)->m_dwId : 0; }

  projekt_test::Display m_display;
  NoticeFrame m_frame;
  bool m_bDeleted = false;
  TestView* m_pView = nullptr;
  CBildDoc* m_pDoc = nullptr;
  std::vector<InputElement*> m_elements;
  std::vector<std::string> m_log;
};

}  // namespace

TEST_F(BildDocInput, TheElementThatTookThePressGetsTheMovesAndTheRelease) {
  Click(WM_LBUTTONDOWN, 20, 20);
  EXPECT_EQ(m_pDoc->m_pCapture, m_elements[0]);
  EXPECT_EQ(CWnd::GetCapture(), m_pView);
  Click(WM_MOUSEMOVE, 250, 20);
  Click(WM_LBUTTONUP, 250, 20);
  EXPECT_EQ(m_pDoc->m_pCapture, nullptr);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  EXPECT_EQ(m_log, (std::vector<std::string>{"1down", "1move", "1up"}));
}

TEST_F(BildDocInput, ARefusedPressHoldsNothing) {
  m_elements[1]->m_bAccepts = FALSE;
  Click(WM_LBUTTONDOWN, 120, 20);
  EXPECT_EQ(m_pDoc->m_pCapture, nullptr);
  Click(WM_LBUTTONUP, 120, 20);
  EXPECT_EQ(m_log, std::vector<std::string>{"2down"});
}

TEST_F(BildDocInput, AClickThatClosesItsOwnScreenDestroysItWhenTheHandlerReturns) {
  m_elements[0]->m_pCloses = m_pView;
  const HWND hwnd = m_pView->GetSafeHwnd();
  Click(WM_LBUTTONDOWN, 20, 20);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(m_bDeleted);
  EXPECT_EQ(m_frame.Closings(), 1);
}

TEST_F(BildDocInput, TheSelectionHoldsTheElementsCompletelyInsideTheRectangle) {
  CEleObj* pInside = m_elements[0];
  m_pDoc->DeselectAll();
  m_pDoc->m_bRubber = TRUE;
  m_pDoc->m_ptRubberStart = CPoint(0, 0);
  m_pDoc->OnMouseMove(0, CPoint(150, 100));  // holds the first, crosses the second
  EXPECT_EQ(Marked(), std::vector<DWORD>{1});
  ASSERT_EQ(m_pDoc->m_Selection.GetCount(), 1);
  EXPECT_EQ(m_pDoc->m_Selection.GetHead(), pInside);
  m_pDoc->OnMouseMove(0, CPoint(390, 100));
  EXPECT_EQ(Marked(), (std::vector<DWORD>{1, 2, 3}));
  m_pDoc->OnLButtonUp(0, CPoint(390, 100));
  EXPECT_FALSE(m_pDoc->m_bRubber);
  EXPECT_EQ(m_pDoc->m_Selection.GetCount(), 3);
}

TEST_F(BildDocInput, MoveFocusWalksTheListAndWrapsAroundToFocusableElements) {
  m_elements[1]->m_bFocusable = FALSE;
  EXPECT_TRUE(m_pDoc->MoveFocus(0));
  EXPECT_EQ(Focused(), 1u);
  EXPECT_TRUE(m_pDoc->MoveFocus(0));
  EXPECT_EQ(Focused(), 3u);
  EXPECT_TRUE(m_pDoc->MoveFocus(0));  // past the end: the first again
  EXPECT_EQ(Focused(), 1u);
  EXPECT_TRUE(m_pDoc->MoveFocus(1));
  EXPECT_EQ(Focused(), 3u);
  EXPECT_EQ(Marked(), std::vector<DWORD>{3});
  // No other element can take it: it stays, marked.
  m_elements[0]->m_bFocusable = FALSE;
  EXPECT_TRUE(m_pDoc->MoveFocus(0));
  EXPECT_EQ(Focused(), 3u);
  EXPECT_EQ(Marked(), std::vector<DWORD>{3});
  EXPECT_FALSE(m_pDoc->MoveFocus(-1));
  EXPECT_TRUE(Marked().empty());
  EXPECT_TRUE(m_pDoc->MoveFocus(4));
  EXPECT_EQ(Marked(), std::vector<DWORD>{3});
}

TEST_F(BildDocInput, WithoutFocusAndWithoutFocusableElementsMoveFocusGivesFalse) {
  for (InputElement* p : m_elements) p->m_bFocusable = FALSE;
  EXPECT_FALSE(m_pDoc->MoveFocus(0));
  EXPECT_FALSE(m_pDoc->MoveFocus(1));
  EXPECT_EQ(m_pDoc->m_posFocus, nullptr);
}

TEST_F(BildDocInput, NavigateFocusWalksBothOrders) {
  // Left-right 3, 1, 2; up-down 2, 3, 1.
  for (LONG id : {3, 1, 2}) m_pDoc->m_OrderH.Add(id);
  for (LONG id : {2, 3, 1}) m_pDoc->m_OrderV.Add(id);
  const struct {
    int nDirection;
    DWORD dwFocus;
  } steps[] = {{0, 3}, {0, 1}, {1, 3}, {3, 1}, {3, 2}, {2, 1}, {2, 3}};
  for (const auto& step : steps) {
    m_pDoc->NavigateFocus(step.nDirection, FALSE, u"");
    EXPECT_EQ(Focused(), step.dwFocus) << step.nDirection;
    EXPECT_EQ(Marked(), std::vector<DWORD>{step.dwFocus});
  }
  // By name: an unknown name keeps the previous focus.
  m_pDoc->NavigateFocus(0, TRUE, u"nobody");
  EXPECT_EQ(Focused(), 3u);
  m_elements[1]->m_strName = u"second";
  m_pDoc->NavigateFocus(0, TRUE, u"second");
  EXPECT_EQ(Focused(), 2u);
}

TEST_F(BildDocInput, AnEmptyUpDownOrderWalksTheElementList) {
  m_pDoc->NavigateFocus(3, FALSE, u"");
  EXPECT_EQ(Focused(), 1u);
  m_pDoc->NavigateFocus(3, FALSE, u"");
  EXPECT_EQ(Focused(), 2u);
  m_pDoc->NavigateFocus(2, FALSE, u"");
  EXPECT_EQ(Focused(), 1u);
}

TEST(BildOrder, NextIdWrapsAndGivesZeroForAnIdNotInTheOrder) {
  CEleOrderArray order;
  EXPECT_EQ(order.NextId(0, TRUE), 0);
  for (LONG id : {5, 7, 9}) order.Add(id);
  const struct {
    LONG nCurrent;
    BOOL bForward;
    LONG nNext;
  } cases[] = {{0, TRUE, 5}, {0, FALSE, 9}, {5, TRUE, 7}, {9, TRUE, 5}, {5, FALSE, 9}, {7, FALSE, 5}, {6, TRUE, 0}};
  for (const auto& c : cases) EXPECT_EQ(order.NextId(c.nCurrent, c.bForward), c.nNext) << c.nCurrent << c.bForward;
}

namespace {

// The main window's side of the focus frame: WM_USER with 4021 and lParam 0 answers the focus
// frame, with a frame makes it the focus frame; every such change is counted.
class FocusFrameMain : public CWnd {
 public:
  CWnd* m_pFocusFrame = nullptr;
  int m_nChanges = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_USER || wParam != 4021) return CWnd::WindowProc(message, wParam, lParam);
    if (lParam == 0) return reinterpret_cast<LRESULT>(m_pFocusFrame);
    m_pFocusFrame = reinterpret_cast<CWnd*>(lParam);
    ++m_nChanges;
    return 0;
  }
};

}  // namespace

// With MOUSE_FOCUS set, a press makes the screen's frame the focus frame (once) and the element
// that took it the focused one; without, a press leaves both as they are.
TEST_F(BildDocInput, APressWithMouseFocusMovesTheFocusFrameAndTheElementFocus) {
  CWinApp app(u"MouseFocusApp");
  FocusFrameMain main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, u"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  app.m_pMainWnd = &main;
  for (const char16_t* pszSetting : {u"0", u"1"}) {
    const bool bMouseFocus = pszSetting[0] == u'1';
    SCOPED_TRACE(bMouseFocus);
    RTRoot root;
    RTRoot::ProjektRT projekt = root.Make(RTRoot::Demo({{u"DEFAULT", u"MOUSE_FOCUS", pszSetting}}));
    projekt->ReadSettings(TRUE);
    m_pDoc->SetProjekt(projekt.get());
    main.m_pFocusFrame = nullptr;
    main.m_nChanges = 0;
    for (int i = 0; i < 2; ++i) {
      Click(WM_LBUTTONDOWN, 120, 20);
      Click(WM_LBUTTONUP, 120, 20);
    }
    EXPECT_EQ(main.m_pFocusFrame, bMouseFocus ? &m_frame : nullptr);
    EXPECT_EQ(main.m_nChanges, bMouseFocus ? 1 : 0);
    EXPECT_EQ(Focused(), bMouseFocus ? 2u : 0u);
    m_pDoc->SetProjekt(nullptr);
  }
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

// The set-focus record reaches the document through the screen window: by direction or name.
TEST_F(BildDocInput, TheSetFocusRecordMovesTheFocusThroughTheScreenWindow) {
  QV_CSetFocus next;
  m_pView->SendMessage(WM_BILD_NAVIGATE_FOCUS, 0, reinterpret_cast<LPARAM>(&next));
  EXPECT_EQ(Focused(), 1u);
  m_elements[2]->m_strName = u"third";
  QV_CSetFocus byName(FOCUS_DIRECTION_NEXT, TRUE, u"third");
  m_pView->SendMessage(WM_BILD_NAVIGATE_FOCUS, 0, reinterpret_cast<LPARAM>(&byName));
  EXPECT_EQ(Focused(), 3u);
  EXPECT_EQ(m_pView->SendMessage(WM_BILD_NAVIGATE_FOCUS, 0, 0), 0);  // no record: nothing moves
  EXPECT_EQ(Focused(), 3u);
}
