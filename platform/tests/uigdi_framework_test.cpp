// The framework's drawing classes: geometry helpers, handle ownership, temporary wrappers and
// the CDC drawing members.
#include <gtest/gtest.h>

#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "uiwin_test_util.h"
#include "uigdi_util.h"

namespace {

TEST(UiGdiFramework, PointAndSizeArithmetic) {
  CPoint p(1, 2);
  p += CPoint(3, 4);
  EXPECT_EQ(p, CPoint(4, 6));
  EXPECT_EQ(-p, CPoint(-4, -6));
  EXPECT_EQ(p - CPoint(1, 1), CPoint(3, 5));
  // Packed message coordinates are signed 16-bit values.
  const CPoint packed(static_cast<LPARAM>(MAKELPARAM(static_cast<WORD>(-5), 7)));
  EXPECT_EQ(packed, CPoint(-5, 7));
  EXPECT_EQ(CSize(3, 4) + CSize(1, 1), CSize(4, 5));
  EXPECT_EQ(CSize(CPoint(2, 3)), CSize(2, 3));
}

TEST(UiGdiFramework, RectArithmetic) {
  CRect r(10, 20, 30, 60);
  EXPECT_EQ(r.Width(), 20);
  EXPECT_EQ(r.Height(), 40);
  EXPECT_EQ(r.Size(), CSize(20, 40));
  EXPECT_EQ(r.CenterPoint(), CPoint(20, 40));
  r.TopLeft() = CPoint(0, 0);  // a reference into the rectangle
  EXPECT_EQ(r, CRect(0, 0, 30, 60));
  // Both edges move through the reference: 30 - 10 = 20 and 60 - 10 = 50.
  r.BottomRight() -= CPoint(10, 10);
  EXPECT_EQ(r, CRect(0, 0, 20, 50));
  EXPECT_EQ(r + CPoint(1, 2), CRect(1, 2, 21, 52));
  EXPECT_EQ(r & CRect(10, 10, 100, 100), CRect(10, 10, 20, 50));
  EXPECT_EQ(r | CRect(10, 10, 100, 100), CRect(0, 0, 100, 100));
  // The rectangle ends at x = 20, so it shares nothing with one starting at 50; the intersection
  // must come back empty, not inverted.
  EXPECT_TRUE((r & CRect(50, 50, 60, 60)).IsRectEmpty());
  CRect flipped(30, 40, 10, 20);
  // Each axis is swapped on its own when reversed: left 30 and right 10 become 10 and 30, top 40
  // and bottom 20 become 20 and 40.
  flipped.NormalizeRect();
  EXPECT_EQ(flipped, CRect(10, 20, 30, 40));
  // The four amounts move the left, top, right and bottom edges inwards: 10 + 1, 20 + 2, 30 - 3,
  // 40 - 4.
  flipped.DeflateRect(1, 2, 3, 4);
  EXPECT_EQ(flipped, CRect(11, 22, 27, 36));
  // Moving keeps the size: 27 - 11 = 16 wide and 36 - 22 = 14 high.
  flipped.MoveToXY(0, 0);
  EXPECT_EQ(flipped, CRect(0, 0, 16, 14));
  // The right and bottom edges lie outside the rectangle, so at width 16 the last column inside is
  // 15.
  EXPECT_TRUE(flipped.PtInRect(CPoint(15, 13)));
  EXPECT_FALSE(flipped.PtInRect(CPoint(16, 13)));
  // Packed message coordinates are signed 16-bit values.
  const CPoint packed(static_cast<LPARAM>(MAKELPARAM(static_cast<WORD>(-5), 7)));
  EXPECT_EQ(packed, CPoint(-5, 7));
  EXPECT_EQ(CSize(3, 4) + CSize(1, 1), CSize(4, 5));
}

TEST(UiGdiFramework, ObjectsOwnTheirHandles) {
  // Declared outside the block so that the handle value can still be queried once the pen is gone.
  HPEN handle;
  {
    CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
    handle = pen;
    ASSERT_NE(handle, nullptr);
    // A handle owned by a framework object maps back to that very object, not to a temporary
    // wrapper.
    EXPECT_EQ(CGdiObject::FromHandle(handle), &pen);
    LOGPEN lp{};
    pen.GetLogPen(&lp);
    EXPECT_EQ(lp.lopnWidth.x, 2);
  }
  EXPECT_EQ(GetObjectType(handle), 0u);  // freed with the object

  CBrush brush(RGB(9, 9, 9));
  // Detach passes ownership to the test: the brush has nothing left to delete, and kept has to be
  // freed by hand below.
  HBRUSH kept = static_cast<HBRUSH>(brush.Detach());
  EXPECT_EQ(brush.m_hObject, nullptr);
  EXPECT_FALSE(brush.DeleteObject());
  EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
  // A handle the framework does not own gets a temporary wrapper of its own class, the same
  // one each time, and the wrapper never frees it.
  CGdiObject* temp = CGdiObject::FromHandle(kept);
  EXPECT_NE(dynamic_cast<CBrush*>(temp), nullptr);
  EXPECT_TRUE(temp->IsKindOf(RUNTIME_CLASS(CBrush)));
  EXPECT_EQ(CBrush::FromHandle(kept), temp);
  EXPECT_NE(dynamic_cast<CPen*>(CGdiObject::FromHandle(GetStockObject(BLACK_PEN))), nullptr);
  EXPECT_EQ(CGdiObject::FromHandle(nullptr), nullptr);
  EXPECT_TRUE(DeleteObject(kept));

  CRgn a, b, c;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 0, 15, 10);
  // CombineRgn writes into an existing region, so the target is first created empty.
  c.CreateRectRgn(0, 0, 0, 0);
  // The overlap of x 0 to 10 and x 5 to 15 is the single rectangle from 5 to 10, hence
  // SIMPLEREGION.
  EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
  RECT box{};
  c.GetRgnBox(&box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  EXPECT_TRUE(c.PtInRegion(CPoint(5, 5)));
}

TEST(UiGdiFramework, DeviceContextSelectsAndDraws) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(20, 10, 1, 32, nullptr));
  // The previous bitmap is kept because locals are destroyed in reverse order: bitmap goes before
  // dc, so it must be deselected by then.
  CBitmap* oldBitmap = dc.SelectObject(&bitmap);
  ASSERT_NE(oldBitmap, nullptr);
  EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);

  // Filling also sets the background colour and leaves it set, which the next check relies on.
  dc.FillSolidRect(0, 0, 20, 10, RGB(255, 255, 255));
  EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 255));
  const RECT frame{2, 2, 8, 8};
  // The frame's right and bottom edges are exclusive, so its last column and row are 7; the inside
  // keeps the white fill.
  dc.Draw3dRect(&frame, RGB(255, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(2, 6), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(7, 2), RGB(0, 0, 255));  // the right column belongs to the lower-right colour
  EXPECT_EQ(dc.GetPixel(7, 7), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(4, 4), RGB(255, 255, 255));

  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CPen* old = dc.SelectObject(&red);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc.GetCurrentPen(), &red);
  // MoveTo returns the position it replaces, which is the origin in a new context.
  EXPECT_EQ(dc.MoveTo(10, 1), CPoint(0, 0));
  dc.LineTo(15, 1);
  // A line leaves out its end point: from 10 to 15 it paints 10 to 14.
  EXPECT_EQ(dc.GetPixel(14, 1), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(15, 1), RGB(255, 255, 255));
  // Puts the stock pen back so that red is no longer selected when it is destroyed.
  dc.SelectObject(old);

  CFont font;
  ASSERT_TRUE(font.CreatePointFont(120, u"Tahoma", &dc));  // 12 points at 96 dpi: 16 pixels
  LOGFONT lf{};
  font.GetLogFont(&lf);
  // A negative height asks for the character height, without internal leading.
  EXPECT_EQ(lf.lfHeight, -16);
  CFont* oldFont = dc.SelectObject(&font);
  const CSize extent = dc.GetTextExtent(CString(u"Level"));
  EXPECT_GT(extent.cx, 20);
  CString face;
  dc.GetTextFace(face);
  EXPECT_FALSE(face.IsEmpty());
  dc.SelectObject(oldFont);
  EXPECT_EQ(dc.SetViewportOrg(3, 4), CPoint(0, 0));
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(3, 4));
  dc.SelectObject(oldBitmap);
}

TEST(UiGdiFramework, WindowContextsDrawIntoTheWindowAndAreReleased) {
  HWND hwnd = uiwin_test::MakeWindow(nullptr, WS_POPUP | WS_VISIBLE, {0, 0, 40, 30});
  ASSERT_NE(hwnd, nullptr);
  CWnd* wnd = CWnd::FromHandle(hwnd);
  HDC used;
  {
    CClientDC dc(wnd);
    ASSERT_NE(dc.m_hDC, nullptr);
    used = dc.m_hDC;
    dc.FillSolidRect(0, 0, 10, 10, RGB(0, 128, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 128, 255));
  }
  EXPECT_EQ(GetObjectType(used), 0u);  // released with the object
  {
    // The popup has no border or caption, so window and client coordinates coincide and the pixel
    // drawn through the client context is found at the same place.
    CWindowDC dc(wnd);
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 128, 255));
  }
  {
    CPaintDC dc(wnd);
    EXPECT_NE(dc.m_hDC, nullptr);
    EXPECT_EQ(dc.m_ps.hdc, dc.m_hDC);
  }
  DestroyWindow(hwnd);
}

}  // namespace
