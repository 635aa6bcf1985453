// The diagram window's operations around the viewer on the headless display: selection
// queries, emptying, snapping, centring, auto-scroll, the drawing mode's cursor, the paper
// handles and printing into a context and the platform's PDF printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Graph7Testing.h"
#include "QvTempFolder.h"
#include "platform/ui.h"
#include "platform/ui_print.h"
#include "vynor/Graph7/DiagramEditWnd.h"

namespace {

// Tests a real diagram window on a headless display. The fixture opens the display, fills a store
// with three entities and creates the window in a borderless parent at the screen origin, so
// client and screen coordinates agree. Most checks call the window directly and compare its state;
// the cursor and painting checks need messages to run first, which Pump does by emptying the
// queue. Painting is judged by single pixels of the frame or of a memory bitmap, and printing also
// by the head of the PDF it leaves.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// The caller takes over the new entity; the tests hand it straight to a store.
CDiagramEntity* Entity(CRect rect) {
  auto* pEntity = new CDiagramEntity;
  pEntity->SetRect(rect.left, rect.top, rect.right, rect.bottom);
  return pEntity;
}

// A 400 × 300 diagram window on a store with a 1000 × 1000 paper and three entities.
class DiagramEditWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    auto* pStore = new CDiagramEntityStore;
    pStore->SetPaperSize(CSize(1000, 1000));
    pStore->Add(Entity(CRect(100, 100, 200, 150)));
    pStore->Add(Entity(CRect(300, 200, 340, 240)));
    pStore->Add(Entity(CRect(150, 400, 250, 420)));
    // Filling the store counts as a change, so the flag is reset for tests that check what sets
    // it.
    pStore->SetModified(FALSE);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, u"Diagram", WS_POPUP | WS_VISIBLE, 0, 0, 600, 460, nullptr, nullptr));
    ASSERT_TRUE(window.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 10001, pStore));
  }
  // The child goes before its parent, and the queue is emptied while the display is still open.
  void TearDown() override {
    window.DestroyWindow();
    parent.DestroyWindow();
    Pump();
    vyn::CloseDisplay();
  }
  // UpdateWindow paints at once instead of waiting for the queue, so the frame's pixels can be
  // read as soon as this returns.
  void Paint() {
    window.Invalidate();
    window.UpdateWindow();
    Pump();
  }
  // The pointer at the client point, as the current message carries it.
  void PointerAt(CPoint point) {
    ::SetCursorPos(point.x, point.y);
    // A posted message is stamped with the pointer's position, and fetching it in Pump makes that
    // the current message position. Moving the pointer alone would leave the old one in place.
    window.PostMessage(WM_NULL, 0, 0);
    Pump();
  }
  // Read from the scroll bars themselves, so the tests see what the window really set there.
  CPoint ScrollPositions() const {
    return CPoint(::GetScrollPos(window.GetSafeHwnd(), SB_HORZ), ::GetScrollPos(window.GetSafeHwnd(), SB_VERT));
  }
  // Starts from an empty selection, so the cases of a table do not build on each other.
  void Select(const std::vector<INT_PTR>& indexes) {
    window.GetStore()->UnselectAll();
    for (INT_PTR i : indexes) window.GetObjectAt(i)->Select(TRUE);
  }
  CWnd parent;
  CDiagramEditWnd window;
};

TEST_F(DiagramEditWnd, SelectionQueriesCountTheSelectedAndNameTheLastInIndexOrder) {
  const struct {
    std::vector<INT_PTR> selected;
    INT_PTR nCount;
    INT_PTR nLast;
  } cases[] = {{{}, 0, -1}, {{1}, 1, 1}, {{2, 0}, 2, 2}, {{0, 1, 2}, 3, 2}};
  for (const auto& c : cases) {
    Select(c.selected);
    EXPECT_EQ(window.GetSelectCount(), c.nCount) << c.nCount;
    EXPECT_EQ(window.IsAnySelected(), c.nCount > 0) << c.nCount;
    EXPECT_EQ(window.GetLastSelected(), c.nLast < 0 ? nullptr : window.GetObjectAt(c.nLast)) << c.nCount;
  }
  EXPECT_EQ(window.GetObjectCount(), 3);
  EXPECT_EQ(window.GetObjectAt(3), nullptr);

  // A window that was never created has no store, and the queries must still answer with zero,
  // null and false.
  CDiagramEditWnd bare;
  EXPECT_EQ(bare.GetObjectCount(), 0);
  EXPECT_EQ(bare.GetLastSelected(), nullptr);
  EXPECT_FALSE(bare.IsAnySelected());
}

TEST_F(DiagramEditWnd, DeleteAllEmptiesTheStoreAsAChangeAndNewStartsAnUnchangedDiagram) {
  window.DeleteAll();
  EXPECT_EQ(window.GetObjectCount(), 0);
  EXPECT_TRUE(window.IsModified());

  // Each setting is moved away from its initial value first, so that the checks after New show a
  // real reset.
  window.GetStore()->Add(Entity(CRect(0, 0, 10, 10)));
  window.SetZoom(2.0);
  window.SetInteractMode(CDiagramEditWnd::kModeDrawing, 1);
  window.SetPaperResizable(TRUE);
  window.ShowPaperHandles(TRUE);
  window.SetHScrollPos(50);
  window.New();
  EXPECT_EQ(window.GetObjectCount(), 0);
  EXPECT_FALSE(window.IsModified());
  EXPECT_EQ(window.GetZoom(), 1.0);
  EXPECT_EQ(window.GetInteractMode(), 0);
  EXPECT_FALSE(window.ArePaperHandlesShown());
  // Whether the paper can be resized survives New, unlike zoom, mode, shown handles and scroll
  // position.
  EXPECT_TRUE(window.IsPaperResizable());
  EXPECT_EQ(ScrollPositions(), CPoint(0, 0));
}

TEST_F(DiagramEditWnd, SnappingRoundsToTheNearestGridLine) {
  const struct {
    CSize grid;
    LONG nValue;
    LONG nX;
    LONG nY;
  } cases[] = {
      {{8, 10}, 0, 0, 0},   {{8, 10}, 3, 0, 0},     {{8, 10}, 4, 8, 0},   {{8, 10}, 15, 16, 20},
      {{8, 10}, 14, 16, 10}, {{8, 10}, -5, 0, 0},   {{8, 10}, 1000, 1000, 1000},
      // Without a spacing the coordinate stays as it is.
      {{0, -4}, 13, 13, 13},
  };
  for (const auto& c : cases) {
    window.SetGridSize(c.grid);
    EXPECT_EQ(window.SnapX(c.nValue), c.nX) << c.grid.cx << " " << c.nValue;
    EXPECT_EQ(window.SnapY(c.nValue), c.nY) << c.grid.cy << " " << c.nValue;
  }
}

TEST_F(DiagramEditWnd, CentringScrollsAFittingAreaIntoTheMiddleAndZoomsALargerOneToFit) {
  // Without a selection nothing moves.
  window.SetHScrollPos(7);
  window.CenterDiagram();
  EXPECT_EQ(ScrollPositions(), CPoint(7, 0));

  // The scroll bars take their part of the 400 × 300 window.
  CRect client;
  window.GetClientRect(&client);
  // CenterDiagram does nothing without a selection, but with one it measures all three entities.
  // The entity centred next is deliberately not the selected one.
  Select({0});
  window.CenterOnEntity(window.GetObjectAt(1));
  // The entity 40 × 40 at (300, 200).
  EXPECT_EQ(ScrollPositions(), CPoint(300 - (client.Width() - 40) / 2, 200 - (client.Height() - 40) / 2));
  EXPECT_EQ(window.GetZoom(), 1.0);

  // The diagram from (100, 100) to (340, 420) is 240 × 320, higher than the window: zoomed to
  // fit with the handle border of 8 on each side.
  window.CenterDiagram();
  // The 336 is the height of 320 plus 8 above and below. The height decides because the width
  // needs only 240 + 16 = 256 of a wider client area.
  EXPECT_DOUBLE_EQ(window.GetZoom(), client.Height() / 336.0);

  window.SetZoom(1.0);
  // Raising the third entity leaves the second one lowest, at 240, so the whole diagram is now 140
  // high.
  window.GetObjectAt(2)->SetRect(150, 200, 250, 220);
  window.CenterDiagram();
  // 240 × 140 fits.
  EXPECT_EQ(ScrollPositions(), CPoint(100 - (client.Width() - 240) / 2, 100 - (client.Height() - 140) / 2));
  EXPECT_EQ(window.GetZoom(), 1.0);
}

TEST_F(DiagramEditWnd, AutoScrollMovesTenTowardAPointOutsideTheWindowAsFarAsTheBarAllows) {
  const struct {
    CPoint point;
    CPoint start;
    CSize scrolled;
  } cases[] = {
      {{400, 10}, {20, 20}, {10, 0}},  {{-1, 10}, {20, 20}, {-10, 0}}, {{10, 300}, {20, 20}, {0, 10}},
      {{10, -5}, {20, 20}, {0, -10}},  {{500, 400}, {20, 20}, {10, 10}}, {{350, 250}, {20, 20}, {0, 0}},
      {{-1, -1}, {4, 0}, {-4, 0}},
  };
  for (const auto& c : cases) {
    window.SetHScrollPos(c.start.x);
    window.SetVScrollPos(c.start.y);
    EXPECT_EQ(window.AutoScrollAt(c.point), c.scrolled) << c.point.x << "," << c.point.y;
    EXPECT_EQ(ScrollPositions(), CPoint(c.start.x + c.scrolled.cx, c.start.y + c.scrolled.cy)) << c.point.x << "," << c.point.y;
  }
}

TEST_F(DiagramEditWnd, TheDrawingModeShowsTheCrossAndANewDrawingLeavesIt) {
  window.SetInteractMode(CDiagramEditWnd::kModeDrawing);
  EXPECT_EQ(window.GetCursor(), ::LoadCursor(nullptr, IDC_CROSS));
  // StartDrawing only arms the window: the flag is set, but no object exists until something is
  // drawn.
  window.StartDrawing(TRUE);
  EXPECT_EQ(window.GetInteractMode(), 0);
  EXPECT_TRUE(window.GetDrawingFlag());
  EXPECT_FALSE(window.IsDrawing());
  EXPECT_EQ(window.GetDrawObject(), nullptr);
  // Nothing selected and no paper handles: no cursor of the window's own.
  EXPECT_EQ(window.GetCursor(), nullptr);
}

TEST_F(DiagramEditWnd, PaperHandlesSitOnTheZoomedPaperAndGiveTheirCursors) {
  window.GetStore()->SetPaperSize(CSize(64, 48));
  const struct {
    double dZoom;
    CPoint point;
    int nHit;
  } cases[] = {
      {1.0, {32, 24}, DEHT_BODY},        {1.0, {0, 0}, DEHT_TOPLEFT},       {1.0, {32, 2}, DEHT_TOPMIDDLE},
      {1.0, {64, 48}, DEHT_BOTTOMRIGHT}, {1.0, {66, 24}, DEHT_RIGHTMIDDLE}, {1.0, {1, 46}, DEHT_BOTTOMLEFT},
      {1.0, {100, 100}, DEHT_NONE},      {1.0, {-3, 24}, DEHT_LEFTMIDDLE},
      // At zoom 2 the point is scaled onto the zoomed paper, where the handles keep their size.
      {2.0, {32, 0}, DEHT_TOPMIDDLE},    {2.0, {64, 48}, DEHT_BOTTOMRIGHT}, {2.0, {60, 24}, DEHT_BODY},
  };
  for (const auto& c : cases) {
    window.SetZoom(c.dZoom);
    EXPECT_EQ(window.PaperHitTest(c.point), c.nHit) << c.dZoom << " " << c.point.x << "," << c.point.y;
  }
  // The last case left the zoom at 2, so the paper measures 128 × 96 and the handle is centred on
  // (128, 48).
  EXPECT_EQ(window.GetPaperHandleRect(DEHT_RIGHTMIDDLE), CRect(124, 44, 132, 52));

  const struct {
    int nHit;
    LPCTSTR pszCursor;
  } cursors[] = {{DEHT_TOPLEFT, IDC_ARROW},         {DEHT_TOPMIDDLE, IDC_ARROW},      {DEHT_TOPRIGHT, IDC_SIZENESW},
                 {DEHT_BOTTOMLEFT, IDC_SIZENESW},   {DEHT_BOTTOMMIDDLE, IDC_SIZENS},  {DEHT_BOTTOMRIGHT, IDC_SIZENWSE},
                 {DEHT_LEFTMIDDLE, IDC_ARROW},      {DEHT_RIGHTMIDDLE, IDC_SIZEWE},   {DEHT_BODY, IDC_ARROW}};
  for (const auto& c : cursors) EXPECT_EQ(window.GetPaperCursor(c.nHit), ::LoadCursor(nullptr, c.pszCursor)) << c.nHit;

  // The pointer in client coordinates is tested in paper units; the cursor only while shown.
  const struct {
    double dZoom;
    BOOL bShown;
    CPoint pointer;
    // At zoom 2 the pointer (128, 48) is paper point (64, 24), the right-middle handle, while (64,
    // 48) is (32, 24) in the body. There the window gives no cursor, although GetPaperCursor
    // answers an arrow for the body.
    LPCTSTR pszCursor;
  } pointers[] = {{1.0, TRUE, {64, 48}, IDC_SIZENWSE}, {1.0, TRUE, {32, 24}, nullptr},
                  {1.0, FALSE, {64, 48}, nullptr},     {2.0, TRUE, {128, 96}, IDC_SIZENWSE},
                  {2.0, TRUE, {128, 48}, IDC_SIZEWE},  {2.0, TRUE, {64, 48}, nullptr}};
  for (const auto& c : pointers) {
    window.SetZoom(c.dZoom);
    window.ShowPaperHandles(c.bShown);
    PointerAt(c.pointer);
    const HCURSOR expected = c.pszCursor != nullptr ? ::LoadCursor(nullptr, c.pszCursor) : nullptr;
    EXPECT_EQ(window.GetCursor(), expected) << c.dZoom << " " << c.pointer.x << "," << c.pointer.y;
  }
}

TEST_F(DiagramEditWnd, PaperHandlesAreDrawnOnlyOnAResizablePaperThatShowsThem) {
  // Without entities, black at the sampled points can come only from a handle.
  window.DeleteAll();
  window.GetStore()->SetPaperSize(CSize(200, 100));
  window.SetPaperColor(RGB(255, 255, 255));
  const struct {
    BOOL bResizable;
    BOOL bShown;
    bool bDrawn;
  } cases[] = {{FALSE, FALSE, false}, {FALSE, TRUE, false}, {TRUE, FALSE, false}, {TRUE, TRUE, true}};
  for (const auto& c : cases) {
    window.SetPaperResizable(c.bResizable);
    window.ShowPaperHandles(c.bShown);
    Paint();
    const COLORREF expected = c.bDrawn ? RGB(0, 0, 0) : RGB(255, 255, 255);
    // The right-middle handle (196, 46)–(204, 54) and the visible quarter of the top-left one.
    EXPECT_EQ(vyn::FramePixel(200, 50), expected) << c.bResizable << c.bShown;
    EXPECT_EQ(vyn::FramePixel(2, 2), expected) << c.bResizable << c.bShown;
    EXPECT_EQ(vyn::FramePixel(100, 50), RGB(255, 255, 255)) << c.bResizable << c.bShown;
  }
}

// A window that replaces two handlers and counts what reaches them.
class CountingWnd : public CDiagramEditWnd {
 public:
  // Neither handler calls its base, so the counts and the unchanged zoom show that the replacement
  // ran instead of the original.
  void OnKeyDown(UINT, UINT, UINT) override { ++nKeys; }
  LRESULT OnMouseWheel(WPARAM, LPARAM) override {
    ++nWheels;
    return 0;
  }
  int nKeys = 0;
  int nWheels = 0;
};

TEST_F(DiagramEditWnd, TheMessageMapReachesTheHandlersThatADerivedWindowReplaces) {
  CountingWnd counting;
  ASSERT_TRUE(counting.Create(WS_CHILD | WS_VISIBLE, CRect(400, 0, 600, 200), &parent, 10002, nullptr));
  counting.SendMessage(WM_KEYDOWN, VK_ADD, 0);
  // The wheel distance travels in the high word; 120 is one notch.
  counting.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(counting.nKeys, 1);
  EXPECT_EQ(counting.nWheels, 1);
  // The replaced key handler does not zoom.
  EXPECT_EQ(counting.GetZoom(), 1.0);
  // The window leaves scope before TearDown destroys the parent, so it is destroyed here while its
  // object still exists.
  counting.DestroyWindow();
}

TEST_F(DiagramEditWnd, PrintDrawsPaperAndEntitiesAtItsZoomWithoutGrid) {
  window.SetPaperColor(RGB(0, 0, 255));
  window.ShowGrid(TRUE);
  window.SetGridColor(RGB(255, 0, 0));
  CClientDC screen(&window);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 500, 500));
  CBitmap* pOld = memory.SelectObject(&bitmap);
  window.Print(&memory, CRect(0, 0, 500, 500), 2.0);
  // The first entity (100, 100)–(200, 150) at zoom 2: white inside a black frame.
  EXPECT_EQ(memory.GetPixel(300, 250), RGB(255, 255, 255));
  EXPECT_EQ(memory.GetPixel(200, 250), RGB(0, 0, 0));
  EXPECT_EQ(memory.GetPixel(150, 250), RGB(0, 0, 255));
  // No grid line at x = 16.
  EXPECT_EQ(memory.GetPixel(16, 50), RGB(0, 0, 255));
  // The bitmap is destructed before the device context, so it must be deselected first.
  memory.SelectObject(pOld);
}

TEST_F(DiagramEditWnd, PrintGoesIntoThePlatformsPdfPrinter) {
  QvTempFolder folder;
  std::filesystem::create_directories(folder.at("printer"));
  // The variable is needed only while the device context is created and is removed right after, so
  // other tests do not see it.
  setenv("VYN_PRINTER_FOLDER", folder.at("printer").c_str(), 1);
  const std::string strPath = folder.at("diagram.pdf");
  const CString strOutput = graph7_test::Wide(strPath);
  HDC hPrinter = ::CreateDC(u"PDF", u"PDF", nullptr, nullptr);
  unsetenv("VYN_PRINTER_FOLDER");
  ASSERT_NE(hPrinter, nullptr);
  DOCINFO info{};
  info.cbSize = sizeof info;
  info.lpszDocName = u"Diagram";
  // The structure keeps only a pointer, so strOutput has to live until StartDoc has returned.
  info.lpszOutput = strOutput;
  ASSERT_GT(::StartDoc(hPrinter, &info), 0);
  ASSERT_GT(::StartPage(hPrinter), 0);
  {
    CDC printer;
    printer.Attach(hPrinter);
    window.Print(&printer, CRect(0, 0, 1000, 1000), 1.0);
    // The CDC destructor would delete the attached handle, which EndPage and EndDoc still need.
    printer.Detach();
  }
  EXPECT_GT(::EndPage(hPrinter), 0);
  EXPECT_GT(::EndDoc(hPrinter), 0);
  ::DeleteDC(hPrinter);
  std::ifstream pdf(strPath, std::ios::binary);
  std::string strHead(5, '\0');
  ASSERT_TRUE(pdf.read(strHead.data(), 5));
  EXPECT_EQ(strHead, "%PDF-");
}

}  // namespace
