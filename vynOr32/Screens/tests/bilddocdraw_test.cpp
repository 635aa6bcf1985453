// The screen document's two drawing paths on the headless display, checked from the composed
// pixels and from what the elements were asked to draw: clip areas, elements alone, update
// areas united, dropped outside the frame and limited by the zoom, and interrupted passes.
#include <gtest/gtest.h>

#include "BildViewTesting.h"
#include "ProjektTesting.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Bilder/QV_Dib.h"
#include "vynor/Dynele32/Dynamic.h"

using namespace screens_test;

namespace {

// Blue, red and green differ from each other and from the black the fixture lays down first, so
// one pixel tells whether the background, an element or nothing was painted there.
constexpr COLORREF kScreen = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// A thread object whose run flag is set while the test's pass runs.
class RunningThread {
 public:
  // The lambda keeps looping as long as the thread object's flag is set, waiting up to 1000 ms in
  // each round, so a pass given this thread finds it running. The expectation reports a failed
  // start at once, not later as missing pixels.
  RunningThread() {
    EXPECT_TRUE(m_thread.BeginThread(
        [](LPVOID pParam) -> UINT {
          // The parameter is read as the thread object itself, although the call hands over
          // nullptr as its last argument.
          auto* pThread = static_cast<QV_CThread*>(pParam);
          while (pThread->GetThreadAutoDelete()) pThread->WaitEvent(1000);
          return 0;
        },
        1, nullptr));
  }
  // EndThread waits without limit, so the procedure has to be able to leave its loop; a loop that
  // ignored the flag would hang the test here.
  ~RunningThread() { m_thread.EndThread(INFINITE); }
  QV_CThread* Get() { return &m_thread; }

 private:
  QV_CThread m_thread;
};

// Puts two elements into a 400 x 300 view: A at the top left in red and B further down in green,
// far enough apart that an area can meet one without the other.
class BildDocDraw : public ::testing::Test {
 protected:
  BildDocDraw() {
    EXPECT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    m_pView = new TestView(m_frame, m_bDeleted, CRect(0, 0, 400, 300));
    m_pDoc = m_pView->GetDoc();
    m_pDoc->m_ScreenRecord.backgroundColor = kScreen;
    m_pDoc->m_EleList.AddTail(m_pA);
    m_pDoc->m_EleList.AddTail(m_pB);
    for (CEleObj* p : {static_cast<CEleObj*>(m_pA), static_cast<CEleObj*>(m_pB)}) p->SetDocument(m_pDoc);
    // Black is neither the screen colour nor an element colour, so a pixel that is still black
    // afterwards was left alone by the pass.
    Fill(CRect(0, 0, 400, 300), RGB(0, 0, 0));
  }
  ~BildDocDraw() override {
    // The view is a child of the frame and goes first. The thread member is still running here,
    // but its procedure touches nothing except its own thread object.
    m_pView->DestroyWindow();
    m_frame.DestroyWindow();
  }

  // Paints straight into the view's window, past the document, so neither the draw counters nor
  // the update list change.
  void Fill(const CRect& rect, COLORREF color) {
    CClientDC dc(m_pView);
    CBrush brush;
    brush.CreateSolidBrush(color);
    dc.FillRect(&rect, &brush);
  }
  // Runs one pass of the update path with the running thread. The device context ends with this
  // function, before the caller looks at pixels.
  void DrawChanged() {
    CClientDC dc(m_pView);
    m_pDoc->DrawChanged(m_thread.Get(), &dc);
  }

  // Stands first so that it is constructed before the frame and destroyed after it; the windows
  // need the display for their whole life.
  projekt_test::Display m_display;
  NoticeFrame m_frame;
  bool m_bDeleted = false;
  TestView* m_pView = nullptr;
  CBildDoc* m_pDoc = nullptr;
  // The right and bottom edges of a rectangle are excluded: A covers pixels 10 to 49 and B 200 to
  // 249 in both directions. The fixture puts both into the document's element list and does not
  // delete them itself.
  PaintElement* m_pA = new PaintElement(CRect(10, 10, 50, 50), kRed);
  PaintElement* m_pB = new PaintElement(CRect(200, 200, 250, 250), kGreen);
  RunningThread m_thread;
};

}  // namespace

// The clip ends at 100. A (10 to 50) meets it and is drawn, (80, 80) gets only the background, and
// B at 200 is skipped, so (220, 220) stays black.
TEST_F(BildDocDraw, TheFullPathPaintsTheClipAreaAndTheElementsThatMeetIt) {
  {
    CClientDC dc(m_pView);
    const CRect clip(0, 0, 100, 100);
    m_pDoc->DrawAll(m_thread.Get(), &dc, &clip);
  }
  EXPECT_EQ(Pixel(20, 20), kRed);
  EXPECT_EQ(Pixel(80, 80), kScreen);
  EXPECT_EQ(Pixel(220, 220), RGB(0, 0, 0));
  EXPECT_EQ(m_pA->m_nDraws, 1);
  EXPECT_EQ(m_pA->m_nAlone, 0);
  EXPECT_EQ(m_pB->m_nDraws, 0);
  EXPECT_FALSE(m_pDoc->IsBusy());
}

// The thread object was never started, so each pass finds its run flag clear. The full path still
// lays down the background but draws no element over it.
TEST_F(BildDocDraw, APassWhoseThreadStopsDrawsNoElementAndEndsIdle) {
  QV_CThread stopped;
  {
    CClientDC dc(m_pView);
    m_pDoc->DrawAll(&stopped, &dc, nullptr);
  }
  EXPECT_EQ(m_pA->m_nDraws, 0);
  EXPECT_EQ(Pixel(20, 20), kScreen);
  // Queues both kinds of work: an area that A meets, and B as a changed element. The second pass
  // still draws B once, while the area brings no drawing of A.
  m_pDoc->AddUpdateRect(CRect(0, 0, 100, 100));
  m_pDoc->AddChangedElement(m_pB);
  {
    CClientDC dc(m_pView);
    m_pDoc->DrawChanged(&stopped, &dc);
  }
  EXPECT_FALSE(m_pDoc->IsBusy());
  EXPECT_EQ(m_pB->m_nDraws, 1);
  EXPECT_EQ(m_pA->m_nDraws, 0);
}

TEST_F(BildDocDraw, AChangedElementIsDrawnAloneAndTheFrameChangesOnlyInsideIt) {
  m_pDoc->AddChangedElement(m_pB);
  DrawChanged();
  EXPECT_EQ(m_pB->m_nDraws, 1);
  EXPECT_EQ(m_pB->m_nAlone, 1);
  EXPECT_EQ(m_pA->m_nDraws, 0);
  EXPECT_EQ(Pixel(220, 220), kGreen);
  // 199 is the last column left of B and 250 the first one right of it, so a rectangle one pixel
  // too wide on either side would show here.
  EXPECT_EQ(Pixel(199, 220), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(250, 220), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(20, 20), RGB(0, 0, 0));
  // Drained: the next pass draws nothing.
  DrawChanged();
  EXPECT_EQ(m_pB->m_nDraws, 1);
}

TEST_F(BildDocDraw, UpdateAreasRepaintOnlyInsideThemselvesInStackingOrder) {
  m_pDoc->AddUpdateRect(CRect(0, 0, 30, 30));
  m_pDoc->AddUpdateRect(CRect(20, 20, 40, 40));
  // The two areas overlap between 20 and 30 and are united to (0, 0, 40, 40). One entry means one
  // repaint, which is why A is drawn once and not twice.
  EXPECT_EQ(m_pDoc->m_UpdateRects.GetCount(), 1);
  DrawChanged();
  EXPECT_TRUE(m_pDoc->m_UpdateRects.IsEmpty());
  EXPECT_EQ(m_pA->m_nDraws, 1);
  EXPECT_EQ(m_pA->m_nAlone, 0);
  EXPECT_EQ(m_pB->m_nDraws, 0);
  // (5, 5) lies in the united area but outside A and shows the background; (35, 35) lies in both
  // and shows A on top of it.
  EXPECT_EQ(Pixel(5, 5), kScreen);
  EXPECT_EQ(Pixel(35, 35), kRed);
  // Outside the area the frame kept its pixels, also where the element lies.
  EXPECT_EQ(Pixel(45, 45), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(41, 20), RGB(0, 0, 0));
}

// B starts at 200, exactly where the visible part ends at zoom 2 (400 / 2 = 200), so it drops out,
// while A at 10 to 50 remains.
TEST_F(BildDocDraw, UpdateAreasOutsideTheFrameAreDroppedAndTheZoomLimitsThem) {
  const struct {
    float fZoom;
    CRect area;
    int nDrawsA, nDrawsB;
  } cases[] = {
      {1.0F, CRect(500, 500, 600, 600), 0, 0},  // outside the frame's client area
      {1.0F, CRect(0, 0, 1000, 1000), 1, 1},
      {2.0F, CRect(0, 0, 1000, 1000), 1, 0},    // 400 x 300 pixels show 200 x 150 of the screen
  };
  for (const auto& c : cases) {
    // The elements live through all cases, so their counters start again at zero in each one.
    m_pA->m_nDraws = m_pB->m_nDraws = 0;
    m_pView->SetZoomFactors(c.fZoom, c.fZoom);
    m_pDoc->AddUpdateRect(c.area);
    DrawChanged();
    EXPECT_TRUE(m_pDoc->m_UpdateRects.IsEmpty());
    EXPECT_EQ(m_pA->m_nDraws, c.nDrawsA);
    EXPECT_EQ(m_pB->m_nDraws, c.nDrawsB);
  }
  m_pView->SetZoomFactors(1.0F, 1.0F);
}

TEST_F(BildDocDraw, AfterADrainedCollapseAreasAreAddedSeparatelyAgain) {
  CUpdateRectList& areas = m_pDoc->m_UpdateRects;
  const INT_PTR nMax = static_cast<INT_PTR>(areas.GetMaximum());
  // With room for a single area, the two separate areas at the end could not both be kept and the
  // test would prove nothing.
  ASSERT_GT(nMax, 1);
  // One area more than the list holds. Each is one pixel wide and starts three further on (0 to 1,
  // 3 to 4, 6 to 7), so they do not touch; it is the overflow that collapses them into one.
  for (INT_PTR i = 0; i <= nMax; ++i) m_pDoc->AddUpdateRect(CRect(static_cast<int>(3 * i), 0, static_cast<int>(3 * i + 1), 1));
  EXPECT_EQ(areas.GetCount(), 1);
  DrawChanged();
  m_pDoc->AddUpdateRect(CRect(0, 0, 5, 5));
  m_pDoc->AddUpdateRect(CRect(100, 100, 105, 105));
  // The count of 2 shows that the collapse ended with the drained pass; if it lasted, these two
  // distant areas would be joined as well.
  EXPECT_EQ(areas.GetCount(), 2);
  DrawChanged();
}

TEST_F(BildDocDraw, ABlinkingElementStaysAwayFromUpdateAreasInTheOffPhaseOnly) {
  auto* pBlinking = new CDynamicBlinking;
  pBlinking->m_dwBlink = 1;
  m_pA->GetDynamics().AddTail(pBlinking);
  const struct {
    int nPhase;
    COLORREF inside;
  } cases[] = {{0, kScreen}, {1, kRed}};
  // The off phase comes first and must leave the background at (20, 20); the on phase then paints
  // the same spot red, so the second result cannot be left over from the first.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nPhase);
    m_pView->SetBlinkPhase(c.nPhase);
    m_pDoc->AddUpdateRect(CRect(0, 0, 100, 100));
    DrawChanged();
    EXPECT_EQ(Pixel(20, 20), c.inside);
  }
  // The full path draws it in either phase.
  m_pView->SetBlinkPhase(0);
  {
    CClientDC dc(m_pView);
    m_pDoc->DrawAll(m_thread.Get(), &dc, nullptr);
  }
  EXPECT_EQ(Pixel(20, 20), kRed);
}

// Centring alone would shift the picture by (400 - 600) / 2 = -100 and (300 - 400) / 2 = -50, and
// (5, 5) would show the cyan picture point (105, 55). The expected magenta shows that an oversized
// picture starts at its top left corner instead.
TEST_F(BildDocDraw, ACentredPictureLargerThanTheWindowShowsItsTopLeftPartUncut) {
  // 600 x 400: magenta in the top-left 100 x 100, cyan elsewhere.
  CClientDC screen(m_pView);
  CDC source;
  ASSERT_TRUE(source.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 600, 400));
  CBitmap* pOld = source.SelectObject(&bitmap);
  CBrush cyan, magenta;
  cyan.CreateSolidBrush(RGB(0, 255, 255));
  magenta.CreateSolidBrush(RGB(255, 0, 255));
  source.FillRect(CRect(0, 0, 600, 400), &cyan);
  source.FillRect(CRect(0, 0, 100, 100), &magenta);
  // Takes the bitmap out of the memory context before the picture is made from it; a bitmap can be
  // selected into one context at a time.
  source.SelectObject(pOld);
  QV_CDib picture;
  ASSERT_TRUE(picture.CreateFromBitmap(&bitmap));
  // The document gets the address of a local object, so the pointer has to be cleared before this
  // test ends; the document lives on until the fixture closes the view.
  m_pDoc->m_pBackImage = &picture;
  m_pDoc->m_bPictureStretch = FALSE;
  m_pDoc->m_bPictureCenter = TRUE;
  // The elements lie outside the window.
  m_pA->m_rect = m_pB->m_rect = CRect(500, 500, 501, 501);
  {
    CClientDC dc(m_pView);
    m_pDoc->DrawAll(m_thread.Get(), &dc, nullptr);
  }
  m_pDoc->m_pBackImage = nullptr;
  EXPECT_EQ(Pixel(5, 5), RGB(255, 0, 255));
  // Squeezed to a width of 400, the magenta square would end near 100 * 400 / 600 = 66, and this
  // pixel would be cyan.
  EXPECT_EQ(Pixel(95, 95), RGB(255, 0, 255));  // not stretched: the picture's own pixels
  EXPECT_EQ(Pixel(105, 105), RGB(0, 255, 255));
  EXPECT_EQ(Pixel(399, 299), RGB(0, 255, 255));
}
