// Arcs from their pixels, quadrants, and the clamping of values to their limits.
#include <gtest/gtest.h>

#include "platform/ui.h"
#include "qvtools/W.h"
#include "vynor/MainFrame/ArcDraw.h"

namespace {

// A white memory bitmap with a black one-pixel pen; the ellipse's rectangle is (10,10)-(110,60).
class Canvas {
 public:
  // The members are initialised in the order of their declaration, so the screen context exists
  // before the memory context and the pen before it is selected. The bitmap is made compatible
  // with the screen context, because a new memory context holds a monochrome one and would yield a
  // bitmap without colours.
  Canvas()
      : m_screen(GetDC(nullptr)),
        m_mem(CreateCompatibleDC(m_screen)),
        m_bitmap(CreateCompatibleBitmap(m_screen, 120, 70)),
        m_oldBitmap(SelectObject(m_mem, m_bitmap)),
        m_pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))),
        m_oldPen(SelectObject(m_mem, m_pen)) {
    const RECT all{0, 0, 120, 70};
    dc()->FillSolidRect(&all, RGB(255, 255, 255));
  }
  // Undoes the constructor in reverse: the old objects are selected back first, since a pen or
  // bitmap still selected into a context must not be deleted.
  ~Canvas() {
    SelectObject(m_mem, m_oldPen);
    SelectObject(m_mem, m_oldBitmap);
    DeleteObject(m_pen);
    DeleteObject(m_bitmap);
    DeleteDC(m_mem);
    ReleaseDC(nullptr, m_screen);
  }
  // A copy would delete the same handles a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  CDC* dc() const { return CDC::FromHandle(m_mem); }
  // Whether a column has ink within the rows.
  bool Ink(int x, int yFrom, int yTo) const {
    for (int y = yFrom; y <= yTo; ++y)
      if (GetPixel(m_mem, x, y) == RGB(0, 0, 0)) return true;
    return false;
  }
  // Upper and Lower leave out rows 34 to 36 around the centre row 35, so an arc end lying on the
  // horizontal axis counts for neither half.
  bool Upper(int x) const { return Ink(x, 8, 33); }
  bool Lower(int x) const { return Ink(x, 37, 62); }
  bool Any() const {
    for (int x = 0; x < 120; ++x)
      if (Ink(x, 0, 69)) return true;
    return false;
  }
  COLORREF Pixel(int x, int y) const { return GetPixel(m_mem, x, y); }

 private:
  HDC m_screen;
  HDC m_mem;
  HBITMAP m_bitmap;
  HGDIOBJ m_oldBitmap;
  HPEN m_pen;
  HGDIOBJ m_oldPen;
};

TEST(ArcDraw, QuadrantsCountCounterClockwiseWithTheAxesOnTheirSide) {
  // Positive dy is up. Quadrant 1 holds no axis, (0,1) belongs to 2 and (-1,0) to 3, while 4 takes
  // both (0,-1) and (1,0) as well as the origin.
  const struct {
    double dx, dy;
    int nQuadrant;
  } cases[] = {{1, 1, 1}, {0, 1, 2}, {-1, 1, 2}, {-1, 0, 3}, {-1, -1, 3}, {0, -1, 4}, {1, 0, 4}, {0, 0, 4}};
  for (const auto& c : cases) EXPECT_EQ(GetQuadrant(c.dx, c.dy), c.nQuadrant) << c.dx << "," << c.dy;
}

TEST(ArcDraw, FromRightToLeftIsTheUpperHalfAndBackTheLowerOne) {
  const struct {
    int x3, y3, x4, y4;
    bool bUpper, bLower;
  } cases[] = {
      {110, 35, 10, 35, true, false},
      {10, 35, 110, 35, false, true},
      {60, 0, 60, 0, true, true},     // the same direction: the whole ellipse
      {110, 10, 110, 10, true, true},
  };
  for (const auto& c : cases) {
    Canvas canvas;
    // The centre is (60,35). From (110,35), right of it, counter-clockwise to (10,35), left of it,
    // the arc passes over the top, so column 60 has ink near row 10 and none near row 60.
    EXPECT_EQ(DrawArc(canvas.dc(), 10, 10, 110, 60, c.x3, c.y3, c.x4, c.y4), 1);
    EXPECT_EQ(canvas.Upper(60), c.bUpper) << c.x3 << "," << c.y3 << " " << c.x4 << "," << c.y4;
    EXPECT_EQ(canvas.Lower(60), c.bLower) << c.x3 << "," << c.y3 << " " << c.x4 << "," << c.y4;
    EXPECT_EQ(canvas.Pixel(60, 35), RGB(255, 255, 255));  // never filled
  }
}

TEST(ArcDraw, AReversedRectangleDrawsTheSameArcAndACentrePointNothing) {
  Canvas normal;
  Canvas reversed;
  const RECT rect{110, 60, 10, 10};
  EXPECT_EQ(DrawArc(normal.dc(), 10, 10, 110, 60, 110, 35, 10, 35), 1);
  EXPECT_EQ(DrawArc(reversed.dc(), rect, 110, 35, 10, 35), 1);
  for (int x = 0; x < 120; x += 7)
    for (int y = 0; y < 70; y += 3) EXPECT_EQ(normal.Pixel(x, y), reversed.Pixel(x, y)) << x << "," << y;

  Canvas centre;
  // An end point on the centre (60,35) gives no direction. The call still returns 1, whether it is
  // the start or the end point.
  EXPECT_EQ(DrawArc(centre.dc(), 10, 10, 110, 60, 60, 35, 10, 35), 1);
  EXPECT_EQ(DrawArc(centre.dc(), 10, 10, 110, 60, 110, 35, 60, 35), 1);
  EXPECT_FALSE(centre.Any());
}

TEST(ArcDraw, AStartOnTheVerticalAxisBeginsAtTheTop) {
  Canvas canvas;
  // From straight up counter-clockwise to the left: the upper left quarter only.
  EXPECT_EQ(DrawArc(canvas.dc(), 10, 10, 110, 60, 60, 0, 0, 35), 1);
  // Columns 30 and 90 lie equally far from the centre column 60, one for each side.
  EXPECT_TRUE(canvas.Upper(30));
  EXPECT_FALSE(canvas.Upper(90));
  EXPECT_FALSE(canvas.Lower(30));
  EXPECT_FALSE(canvas.Lower(90));
}

TEST(ClampToLimits, ValuesStayWithinTheirLimitsUnlessTheLimitsAreEqualOrTheTypeIsText) {
  // The result tells the side: 1 above the maximum, -1 below the minimum, 0 otherwise. With equal
  // limits 120 against 5 still gives 1, but the value stays 120.
  const struct {
    WORD wType;
    double dValue, dMin, dMax;
    int nResult;
    double dAfter;
  } cases[] = {
      {QV_TYPE_REAL, 120, 0, 100, 1, 100}, {QV_TYPE_REAL, -5, 0, 100, -1, 0}, {QV_TYPE_REAL, 50, 0, 100, 0, 50},
      {QV_TYPE_REAL, 120, 5, 5, 1, 120},   {QV_TYPE_STRING, 120, 0, 100, 0, 120},
  };
  for (const auto& c : cases) {
    double dValue = c.dValue;
    EXPECT_EQ(ClampToLimits(c.wType, dValue, c.dMin, c.dMax), c.nResult) << c.dValue;
    EXPECT_EQ(dValue, c.dAfter) << c.dValue;
  }
}

}  // namespace
