// The screen window on the headless display: destruction deferred while a handler runs, the
// cell that tells a modal step about a destruction, and the zoom conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "BildTesting.h"
#include "BildViewTesting.h"
#include "ProjektTesting.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

using namespace screens_test;

namespace {

// Supplies a visible frame that counts the closings it is told of. Each test makes its own view,
// and m_bDeleted reports when that view object has gone.
class BildView : public ::testing::Test {
 protected:
  BildView() { EXPECT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr)); }
  ~BildView() override { m_frame.DestroyWindow(); }

  projekt_test::Display m_display;
  NoticeFrame m_frame;
  bool m_bDeleted = false;
};

// No guard is active, so DestroyWindow returns TRUE and both the window and its object are gone on
// return; pView must not be used afterwards. The handle is copied beforehand for that reason.
TEST_F(BildView, DestroyWindowWhenNotBusyDestroysAtOnce) {
  auto* pView = new TestView(m_frame, m_bDeleted);
  const HWND hwnd = pView->GetSafeHwnd();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_TRUE(pView->DestroyWindow());
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(m_bDeleted);
  EXPECT_EQ(m_frame.Closings(), 1);
}

TEST_F(BildView, AScreenClosedFromItsOwnHandlerGoesWhenTheHandlerReturns) {
  auto* pView = new TestView(m_frame, m_bDeleted);
  const HWND hwnd = pView->GetSafeHwnd();
  {
    // Two nested guards stand for a handler called from within another. Leaving the inner one must
    // not destroy the view, because the outer one still works with it.
    CBildViewBusyGuard outer(*pView);
    {
      CBildViewBusyGuard inner(*pView);
      // The element action closes the screen, and something closes it once more.
      EXPECT_FALSE(pView->DestroyWindow());
      EXPECT_FALSE(pView->DestroyWindow());
      EXPECT_TRUE(pView->IsDestroyPending());
      EXPECT_TRUE(IsWindow(hwnd));
      EXPECT_FALSE(IsWindowVisible(hwnd));
      EXPECT_EQ(GetParent(hwnd), nullptr);
      EXPECT_EQ(pView->GetFrameWnd(), nullptr);
    }
    // One handler still runs.
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(m_bDeleted);
  }
  // The end of the outer guard carries out the postponed destruction, so from here on pView points
  // to a deleted object and only the copied handle and the flag may be checked.
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(m_bDeleted);
  // The frame heard of the closing once.
  EXPECT_EQ(m_frame.Closings(), 1);
}

// Plays the modal step twice, once with the screen staying and once with it closing. The cell's
// address is fetched beforehand because the view cannot be asked once it is deleted.
TEST_F(BildView, AModalStepLearnsWhetherTheScreenWentAway) {
  for (const bool bClose : {false, true}) {
    SCOPED_TRACE(bClose);
    bool bDeleted = false;
    auto* pView = new TestView(m_frame, bDeleted);
    DWORD* pCell = pView->m_pDestroyedCell;
    pView->m_bInModal = TRUE;
    // The modal step.
    if (bClose) pView->DestroyWindow();
    EXPECT_EQ(bDeleted, bClose);
    // This reads the cell after the view has gone in the closing round, so the cell has to outlive
    // the view.
    EXPECT_EQ(*pCell, bClose ? 1u : 0u);
    EXPECT_EQ(CBildView::WasDestroyedDuringModal(pCell), bClose);
    if (!bClose) {
      // Ends the modal state before the ordinary close, which also lets the destructor of the view
      // run while bDeleted, local to this round, still exists.
      pView->m_bInModal = FALSE;
      EXPECT_EQ(*pCell, 0u);
      pView->DestroyWindow();
    }
  }
}

TEST_F(BildView, ZoomConvertsBetweenScreenAndWindowCoordinates) {
  auto* pView = new TestView(m_frame, m_bDeleted);
  float fX = 0;
  float fY = 0;
  // Without factors set, GetZoom returns FALSE but still fills in 1.0, so a caller may calculate
  // with the result either way.
  EXPECT_FALSE(pView->GetZoom(fX, fY));
  EXPECT_EQ(fX, 1.0F);
  // Both directions cut off the fraction. At 2.0 the point (7, -3) unzooms to 3.5 and -1.5, giving
  // (3, -1); at 1.5 and 0.5 the point (5, 5) zooms to 7.5 and 2.5, giving (7, 2), and unzooms to
  // 3.33 and 10, giving (3, 10).
  const struct {
    float fX, fY;
    POINT in, zoomed, unzoomed;
  } cases[] = {
      {1.0F, 1.0F, {7, -3}, {7, -3}, {7, -3}},
      {2.0F, 2.0F, {7, -3}, {14, -6}, {3, -1}},    // truncated towards zero
      {1.5F, 0.5F, {5, 5}, {7, 2}, {3, 10}},
  };
  for (const auto& c : cases) {
    pView->SetZoomFactors(c.fX, c.fY);
    POINT zoomed = c.in;
    pView->ZoomPoint(zoomed);
    EXPECT_EQ(zoomed.x, c.zoomed.x);
    EXPECT_EQ(zoomed.y, c.zoomed.y);
    POINT unzoomed = c.in;
    pView->UnzoomPoint(unzoomed);
    EXPECT_EQ(unzoomed.x, c.unzoomed.x);
    EXPECT_EQ(unzoomed.y, c.unzoomed.y);
    CRect rect(c.in.x, c.in.y, c.in.x + 10, c.in.y + 10);
    pView->ZoomRect(rect);
    // The corner of a rectangle must land where the same point lands, otherwise areas and points
    // would drift apart through different rounding.
    EXPECT_EQ(rect.TopLeft(), CPoint(zoomed));
  }
  EXPECT_TRUE(pView->GetZoom(fX, fY));
  pView->DestroyWindow();
}

// The count is in units of 100 ms. The wait is the rest of the running period, kept between 100
// and 500 ms: with count 5 and time 1200, 1200 % 500 = 200 leaves 300, while time 450 leaves 50
// and is raised to 100. For the last tick, 4294967295 % 500 = 295 leaves 205.
TEST(BildViewTiming, TheDrawingThreadWaitsForTheNextBlinkBoundary) {
  const struct {
    LONG nBlinkCount;
    DWORD dwNow;
    BOOL bMilliSek;
    DWORD dwWait;
  } cases[] = {
      {5, 0, FALSE, 500},     {5, 1, FALSE, 499},  {5, 380, FALSE, 120}, {5, 450, FALSE, 100},
      {5, 499, FALSE, 100},   {5, 1200, FALSE, 300},
      {10, 0, FALSE, 500},    {10, 700, FALSE, 300},  // longer periods wait at most 500 ms
      {5, 0, TRUE, 100},      {10, 7, TRUE, 100},     // millisecond mode: always 100 ms
      {0, 0, FALSE, 100},     {0, 42, FALSE, 100},    {-3, 42, FALSE, 100},  // below one unit: 100 ms
      {5, 0xFFFFFFFFu, FALSE, 205},  // the last tick before the count wraps
  };
  for (const auto& c : cases)
    EXPECT_EQ(CBildView::DrawingWait(c.nBlinkCount, c.dwNow, c.bMilliSek), c.dwWait)
        << c.nBlinkCount << " " << c.dwNow << " " << c.bMilliSek;
}

// The phase is the number of completed periods modulo 2: with count 5, time 999 gives 999 / 500 =
// 1 and time 1000 gives 2, which is phase 0 again.
TEST(BildViewTiming, TheBlinkPhaseChangesEveryPeriod) {
  const struct {
    LONG nBlinkCount;
    DWORD dwNow;
    int nPhase;
  } cases[] = {
      {5, 0, 0}, {5, 499, 0}, {5, 500, 1}, {5, 999, 1}, {5, 1000, 0},
      {0, 99, 0}, {0, 100, 1}, {0, 250, 0},  // below one unit counts as 100 ms, never divides by 0
  };
  for (const auto& c : cases)
    EXPECT_EQ(CBildView::BlinkPhase(c.nBlinkCount, c.dwNow), c.nPhase) << c.nBlinkCount << " " << c.dwNow;
}

}  // namespace

namespace {

// Counts the posted filters that arrive and the filter hand-overs they make.
class FilterView : public TestView {
 public:
  using TestView::TestView;
  int m_nArrived = 0;
  int m_nHandedOver = 0;

 protected:
  // Counts first and then passes the message on, so the base class still handles it. Comparing the
  // two counters tells a filter that merely arrived from one that was also handed over.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_BILD_POSTED_FILTER) ++m_nArrived;
    if (message == WM_BILD_SET_FILTER) ++m_nHandedOver;
    return TestView::WindowProc(message, wParam, lParam);
  }
};

// A filter that reports its deletion.
class TestFilter : public CObject {
 public:
  // Keeps a reference to the caller's flag, which therefore has to live at least as long as the
  // filter.
  explicit TestFilter(bool& bDeleted) : m_bDeleted(bDeleted) {}
  ~TestFilter() override { m_bDeleted = true; }

 private:
  bool& m_bDeleted;
};

// Dispatches this thread's messages for the given time. The unsigned difference of tick counts
// stays right when the counter wraps, and the short sleep keeps the loop from using a whole
// processor.
void PumpFor(DWORD dwMs) {
  const DWORD dwStart = GetTickCount();
  while (GetTickCount() - dwStart < dwMs) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(5);
  }
}

}  // namespace

TEST_F(BildView, AnAddressPostedByAnotherProgramIsNeitherReadNorDeleted) {
  auto* pView = new FilterView(m_frame, m_bDeleted);
  // From this program the posted filter is handed over and then deleted.
  bool bFilterDeleted = false;
  // The pointer is given away with the message: the receiving view deletes the filter, so the test
  // must not.
  pView->PostMessage(WM_BILD_POSTED_FILTER, 0, reinterpret_cast<LPARAM>(new TestFilter(bFilterDeleted)));
  PumpFor(50);
  EXPECT_EQ(pView->m_nHandedOver, 1);
  EXPECT_TRUE(bFilterDeleted);

  // From another program the number is no address here.
  const HWND hwnd = pView->GetSafeHwnd();
  // The helper program gets the window handle, the message number and a plain number to send as
  // lParam. Read as a pointer in this process, that number would lead to memory the test never set
  // up.
  const std::string command = vyn::ProgramFolder() + "/bild_poster " + std::to_string(HandleToULong(hwnd)) + " " +
                              std::to_string(WM_BILD_POSTED_FILTER) + " 1515870800";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // The helper has ended by now, but its message may still be under way, so the arrival is awaited
  // for up to ten seconds.
  const DWORD dwStart = GetTickCount();
  while (pView->m_nArrived < 2 && GetTickCount() - dwStart < 10000) PumpFor(20);
  EXPECT_EQ(pView->m_nArrived, 2);
  // The second message did arrive, yet the hand-over count is still the 1 from the first, so it
  // was dropped before its lParam was used.
  EXPECT_EQ(pView->m_nHandedOver, 1);
  pView->DestroyWindow();
}

TEST_F(BildView, ChildControlsFollowTheStateAndVisibilityOfTheirElementsId) {
  auto* pView = new TestView(m_frame, m_bDeleted);
  // A local object whose window is a child of the view. Destroying the view at the end takes that
  // window along while this object still exists.
  CWnd control;
  ASSERT_TRUE(control.Create(nullptr, u"control", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), pView, 7));
  CBildDoc& doc = *pView->GetDoc();
  // No element carries the id: the control follows all the same, whatever the mask.
  doc.SetElementState(7, 2, FALSE);
  // State 2 disables the control and state 1 enables it again; showing and hiding go through a
  // separate call.
  EXPECT_FALSE(control.IsWindowEnabled());
  doc.SetElementState(7, 1, TRUE);
  EXPECT_TRUE(control.IsWindowEnabled());
  doc.ShowElementById(7, FALSE);
  EXPECT_FALSE(control.IsWindowVisible());
  doc.ShowElementById(7, TRUE);
  EXPECT_TRUE(control.IsWindowVisible());
  pView->DestroyWindow();
}

namespace {

// Fails while it is drawn.
class FailingElement : public PaintElement {
 public:
  FailingElement() : PaintElement(CRect(0, 0, 50, 50), RGB(255, 0, 0)) {}
  // The exception leaves Draw in the middle of a pass, on the drawing thread and not on the test's
  // own thread.
  void Draw(CDC*, BOOL) override { AfxThrowUserException(); }
};

}  // namespace

TEST_F(BildView, AFailingPassEndsTheDrawingThreadAndTheScreenStays) {
  // Without a view the procedure gives up at once with 255.
  EXPECT_EQ(CBildView::GdiThreadProc(nullptr), 255u);
  auto* pView = new TestView(m_frame, m_bDeleted);
  auto* pElement = new FailingElement;
  pElement->SetDocument(pView->GetDoc());
  pView->GetDoc()->m_EleList.AddTail(pElement);
  QV_CThread drawing;
  ASSERT_TRUE(drawing.BeginThread(&CBildView::GdiThreadProc, 1, pView));
  // Requests the paint message, which the loop below then delivers by pumping; waiting without
  // pumping would leave the drawing thread with nothing to paint and so nothing to fail on.
  pView->Invalidate();
  const DWORD dwStart = GetTickCount();
  while (!drawing.WaitForThreadExit(0) && GetTickCount() - dwStart < 10000) PumpFor(20);
  EXPECT_TRUE(drawing.WaitForThreadExit(0));
  EXPECT_FALSE(pView->IsDrawingThreadRunning());
  EXPECT_TRUE(IsWindow(pView->GetSafeHwnd()));
  EXPECT_FALSE(m_bDeleted);
  drawing.EndThread(INFINITE);
  pView->DestroyWindow();
}

TEST_F(BildView, AClosingScreenOfTheRuntimeLeavesItsHistoryEntryWithItsMonitor) {
  CBildHistoryList history;
  // The global setting points to a local list from here on. It is cleared again before the ASSERT
  // below, which could otherwise leave the function with the pointer still set.
  SetBildHistoryList(&history);
  // Closes one screen under each application kind. The single entry expected afterwards comes from
  // the runtime round; the configuration round must add none.
  for (const BYTE byKind : {APPLICATION_KIND_CONFIGURATION, APPLICATION_KIND_RUNTIME}) {
    KindScope kind(byKind);
    bool bDeleted = false;
    auto* pView = new TestView(m_frame, bDeleted);
    pView->SetMonitor(257);
    CBildDoc& doc = *pView->GetDoc();
    SetRecordText(doc.m_ScreenRecord.szName, u"Start");
    SetRecordText(doc.m_ScreenRecord.szFourthName, u"_Main");
    pView->DestroyWindow();
  }
  SetBildHistoryList(nullptr);
  // Stops the test on an empty list, since the entry fetched next would not exist.
  ASSERT_EQ(history.GetCount(), 1);
  const CBildHistoryEntry* pEntry = history.GetEntry(history.GetHeadPosition());
  EXPECT_EQ(pEntry->m_strBild, CString(u"Start"));
  EXPECT_EQ(pEntry->m_nMonitor, 257);
  EXPECT_EQ(pEntry->m_dwFktNr, 0u);
}
