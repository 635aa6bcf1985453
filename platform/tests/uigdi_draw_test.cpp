// Lines, shapes, fills, raster operations and clipping, read back pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui_display.h"
#include "platform/ui_gdi.h"
#include "uigdi_util.h"

namespace {

using uigdi::CountColor;
using uigdi::Grid;
using uigdi::MemDc;
using Rows = std::vector<std::string>;

// In the rows compared with Grid below, # stands for a black pixel and . for a white one.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

TEST(UiGdiDraw, LinesLeaveOutTheirLastPixel) {
  struct Case {
    POINT from, to;
    Rows expected;
  };
  // The cases run right, left, diagonally, down and nowhere. From (4, 2) to (0, 2) columns 4 to 1
  // are drawn and column 0 is left out, so the missing pixel follows the direction of drawing.
  // Equal end points draw nothing at all.
  const Case cases[] = {
      {{1, 1}, {5, 1}, {"......", ".####.", "......"}},
      {{4, 2}, {0, 2}, {"......", "......", ".####."}},
      {{0, 0}, {3, 3}, {"#.....", ".#....", "..#..."}},
      {{2, 0}, {2, 2}, {"..#...", "..#...", "......"}},
      {{3, 1}, {3, 1}, {"......", "......", "......"}},
  };
  for (const Case& c : cases) {
    MemDc dc(6, 3);
    POINT old{};
    MoveToEx(dc, c.from.x, c.from.y, &old);
    EXPECT_TRUE(LineTo(dc, c.to.x, c.to.y));
    EXPECT_EQ(Grid(dc, 0, 0, 6, 3), c.expected) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    // The position moves to the end point although its pixel is not drawn. The next LineTo then
    // starts by drawing it, so joined lines have neither a gap nor a pixel drawn twice.
    POINT now{};
    GetCurrentPositionEx(dc, &now);
    EXPECT_EQ(now.x, c.to.x);
    EXPECT_EQ(now.y, c.to.y);
  }
}

TEST(UiGdiDraw, ClosedOutlinesDrawEachCornerOnce) {
  MemDc dc(6, 5);
  // XOR makes repeated drawing visible: a corner visited twice would turn back to white and leave
  // a hole in the frame.
  SetROP2(dc, R2_XORPEN);
  SelectObject(dc, GetStockObject(WHITE_PEN));  // white xor white = black
  const POINT square[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
  // Without a brush the interior is not part of the XOR and stays white, so the outline can be
  // judged alone.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Polygon(dc, square, 4);
  EXPECT_EQ(Grid(dc, 0, 0, 6, 5), (Rows{"......", ".####.", ".#..#.", ".####.", "......"}));
}

TEST(UiGdiDraw, DashedPenDrawsItsPattern) {
  MemDc dc(30, 1);
  HPEN dash = CreatePen(PS_DASH, 1, kBlack);
  SelectObject(dc, dash);
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 30, 0);
  // The dash is 18 pixels on and 6 off, so the pattern repeats after 24 and the last 6 pixels
  // begin a new dash.
  EXPECT_EQ(Grid(dc, 0, 0, 30, 1)[0], std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
  // Opaque mode fills the gaps with the background colour.
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(0, 255, 0));
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 30, 0);
  // Column 20 lies in the gap, which runs from 18 to 23.
  EXPECT_EQ(GetPixel(dc, 20, 0), RGB(0, 255, 0));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(dash);
}

TEST(UiGdiDraw, ALineClippedToTheSurfaceKeepsItsPixelsAndItsStyle) {
  // Each line drawn into a small surface whose origin lies at (300, 300) of a large one that
  // holds the whole line: the small one shows the same pixels, dashes included.
  struct Case {
    POINT from, to;
    int style;
  };
  // The lines start outside the small surface, run in different directions, some shallow and some
  // steep, and cover each dash style as well as a solid pen. Slopes and dashes must both be
  // counted from the true start of the line; restarting them at the clip edge would shift pixels.
  const Case cases[] = {
      {{-10, 5}, {700, 33}, PS_SOLID},  {{320, -40}, {310, 650}, PS_DASH},   {{0, 0}, {640, 600}, PS_DASHDOT},
      {{650, 320}, {-5, 331}, PS_DOT}, {{600, 10}, {10, 590}, PS_DASHDOTDOT}, {{310, 0}, {330, 640}, PS_DASH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
    MemDc whole(660, 660), part(40, 40);
    // An origin of (-300, -300) puts logical (300, 300) on the small bitmap's (0, 0), so both
    // contexts can be given the same coordinates.
    SetViewportOrgEx(part, -300, -300, nullptr);
    for (HDC dc : {static_cast<HDC>(whole), static_cast<HDC>(part)}) {
      SelectObject(dc, CreatePen(c.style, 1, kBlack));
      SetBkMode(dc, TRANSPARENT);
      MoveToEx(dc, c.from.x, c.from.y, nullptr);
      LineTo(dc, c.to.x, c.to.y);
      // SelectObject hands back the pen created above, which is no longer in use once the stock
      // pen has replaced it and can be deleted in the same expression.
      DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
    }
    // The origin is reset so that Grid reads the small bitmap from its own corner; the matching
    // window in the large one starts at (300, 300).
    SetViewportOrgEx(part, 0, 0, nullptr);
    EXPECT_EQ(Grid(part, 0, 0, 40, 40), Grid(whole, 300, 300, 340, 340));
  }
}

TEST(UiGdiDraw, LinesFarBeyondTheSurfaceDrawTheirVisiblePart) {
  // A one-pixel pen and a wide one must both cope with these lengths.
  for (int width : {1, 3}) {
    SCOPED_TRACE(width);
    MemDc dc(20, 10);
    SelectObject(dc, CreatePen(PS_SOLID, width, kBlack));
    // The line spans 4,000,000,000 units, more than a signed 32-bit integer can hold, so the
    // difference of the end points has to be computed in a wider type. Visiting every pixel of the
    // line would also take far too long, so the invisible parts have to be skipped.
    MoveToEx(dc, -2000000000, 5, nullptr);
    LineTo(dc, 2000000000, 5);
    MoveToEx(dc, 3, -2000000000, nullptr);
    LineTo(dc, 3, 2000000000);
    DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));
    const Rows grid = Grid(dc, 0, 0, 20, 10);
    EXPECT_EQ(grid[5], std::string(20, '#'));
    for (const std::string& row : grid) EXPECT_EQ(row[3], '#');
    // Even the wide pen covers only rows 4 to 6 and columns 2 to 4, so this pixel must stay white.
    EXPECT_EQ(grid[0][10], '.');
  }
}

TEST(UiGdiDraw, ShapesAndRegionsLargerThanARasterStillForm) {
  // A wide pen's polygon and an ellipse far larger than the surface.
  MemDc dc(20, 20);
  SelectObject(dc, CreatePen(PS_SOLID, 3, kBlack));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // Only the top edge, at row 10, crosses the 20 x 20 surface; the other three edges lie far
  // outside. The three-pixel pen covers rows 9 to 11, so row 5 stays white.
  const POINT wide[] = {{-100000, 10}, {100000, 10}, {100000, 50000}, {-100000, 50000}};
  Polygon(dc, wide, 4);
  EXPECT_EQ(Grid(dc, 0, 10, 20, 11)[0], std::string(20, '#'));
  EXPECT_EQ(GetPixel(dc, 10, 5), kWhite);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, -60000, -60000, 60000, 60000);
  // The whole surface lies well inside an ellipse of radius 60000 about the origin, so all 20 * 20
  // = 400 pixels are filled.
  EXPECT_EQ(CountColor(dc, RECT{0, 0, 20, 20}, kBlack), 400);
  DeleteObject(SelectObject(dc, GetStockObject(BLACK_PEN)));

  // A free shape's region wider than a raster, and an ellipse region as large.
  const POINT shape[] = {{0, 0}, {40000, 0}, {40000, 10}, {0, 10}};
  HRGN polygon = CreatePolygonRgn(shape, 4, ALTERNATE);
  ASSERT_NE(polygon, nullptr);
  EXPECT_TRUE(PtInRegion(polygon, 100, 5));
  EXPECT_TRUE(PtInRegion(polygon, 16000, 9));
  // Row 10 is the polygon's bottom edge and does not belong to the region, while row 9 does.
  EXPECT_FALSE(PtInRegion(polygon, 100, 10));
  HRGN ellipse = CreateEllipticRgn(-40000, -10, 40000, 10);
  ASSERT_NE(ellipse, nullptr);
  EXPECT_TRUE(PtInRegion(ellipse, 0, 0));
  EXPECT_TRUE(PtInRegion(ellipse, 16000, 0));
  // The ellipse is centred on (0, 0) and its bounding box ends before row 10.
  EXPECT_FALSE(PtInRegion(ellipse, 0, 10));
  DeleteObject(polygon);
  DeleteObject(ellipse);
}

TEST(UiGdiDraw, RectangleExcludesRightAndBottom) {
  MemDc dc(7, 6);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(dc, red);
  // Columns 1 to 5 and rows 1 to 4 are covered, with the pen on the outermost of them and the
  // brush inside.
  Rectangle(dc, 1, 1, 6, 5);
  // R marks the brush colour. The loop translates each letter into a colour and compares single
  // pixels, so that red is checked exactly.
  const Rows expected{".......", ".#####.", ".#RRR#.", ".#RRR#.", ".#####.", "......."};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 7; ++x) {
      const char e = expected[y][x];
      const COLORREF want = e == '#' ? kBlack : e == 'R' ? RGB(255, 0, 0) : kWhite;
      ASSERT_EQ(GetPixel(dc, x, y), want) << x << "," << y;
    }
  // Without a pen the filled area is one pixel smaller to the right and bottom.
  MemDc bare(7, 6);
  SelectObject(bare, GetStockObject(NULL_PEN));
  SelectObject(bare, GetStockObject(BLACK_BRUSH));
  // The same coordinates now fill columns 1 to 4 and rows 1 to 3 only.
  Rectangle(bare, 1, 1, 6, 5);
  EXPECT_EQ(Grid(bare, 0, 0, 7, 6), (Rows{".......", ".####..", ".####..", ".####..", ".......", "......."}));
  // dc still holds the red brush, so another one is selected before red is deleted.
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST(UiGdiDraw, WidePenFrameIsCentredOnTheOutline) {
  MemDc dc(12, 12);
  HPEN wide = CreatePen(PS_SOLID, 3, kBlack);
  SelectObject(dc, wide);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // The outline runs along columns and rows 3 and 8. A three-pixel pen adds one pixel on each
  // side, so the frame reaches from 2 to 9.
  Rectangle(dc, 3, 3, 9, 9);
  const Rows g = Grid(dc, 0, 0, 12, 12);
  EXPECT_EQ(g[1], "............");
  EXPECT_EQ(g[2], "..########..");  // outline row 3, one pixel above and below
  // Between the two sides, columns 2 to 4 and 7 to 9, the null brush leaves columns 5 and 6 white.
  EXPECT_EQ(g[5], "..###..###..");
  EXPECT_EQ(g[9], "..########..");
  EXPECT_EQ(g[10], "............");
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(wide);
}

TEST(UiGdiDraw, EllipseFillsInsideItsBoundingBoxSymmetrically) {
  MemDc dc(24, 18);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // Right and bottom are excluded, so the box holds columns 2 to 21 and rows 3 to 14.
  Ellipse(dc, 2, 3, 22, 15);
  const Rows g = Grid(dc, 0, 0, 24, 18);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool inBox = x >= 2 && x < 22 && y >= 3 && y < 15;
      if (!inBox) {
        ASSERT_EQ(g[y][x], '.') << x << "," << y;
      }
      // Mirror symmetry about the box's centre.
      ASSERT_EQ(g[y][x], g[y][23 - x]) << x << "," << y;
      // Mirrored positions add up to first plus last: 2 + 21 = 23 for columns and 3 + 14 = 17 for
      // rows.
      ASSERT_EQ(g[y][x], g[17 - y][x]) << x << "," << y;
    }
  // The box has an even height, so rows 8 and 9 share the middle and both should reach its full
  // width.
  EXPECT_EQ(g[9].substr(2, 20), std::string(20, '#'));  // the middle row spans the box
  EXPECT_EQ(g[3][12], '#');                              // top of the curve
  EXPECT_EQ(g[3][2], '.');                               // corners stay empty
  EXPECT_EQ(g[14][21], '.');
}

TEST(UiGdiDraw, Rop2OperationsArePerPixelExact) {
  struct Case {
    int rop;
    COLORREF expected;  // pen RGB(0xF0, 0x0F, 0x55) over destination RGB(0x3C, 0xAA, 0x0F)
  };
  // The operations work on each channel's bits. R2_XORPEN gives F0 ^ 3C = CC, 0F ^ AA = A5 and 55
  // ^ 0F = 5A. R2_MASKPENNOT combines the pen with the inverted destination: F0 & C3 = C0, 0F & 55
  // = 05 and 55 & F0 = 50.
  const Case cases[] = {
      {R2_COPYPEN, RGB(0xF0, 0x0F, 0x55)},      {R2_XORPEN, RGB(0xCC, 0xA5, 0x5A)},
      {R2_NOT, RGB(0xC3, 0x55, 0xF0)},          {R2_MERGEPEN, RGB(0xFC, 0xAF, 0x5F)},
      {R2_MASKPEN, RGB(0x30, 0x0A, 0x05)},      {R2_NOTCOPYPEN, RGB(0x0F, 0xF0, 0xAA)},
      {R2_BLACK, RGB(0, 0, 0)},                 {R2_WHITE, RGB(0xFF, 0xFF, 0xFF)},
      {R2_NOP, RGB(0x3C, 0xAA, 0x0F)},          {R2_NOTXORPEN, RGB(0x33, 0x5A, 0xA5)},
      {R2_MASKPENNOT, RGB(0xC0, 0x05, 0x50)},   {R2_MERGENOTPEN, RGB(0x3F, 0xFA, 0xAF)},
  };
  for (const Case& c : cases) {
    // Each case starts from a new bitmap, as the result depends on what was there before.
    MemDc dc(3, 1);
    HBRUSH dst = CreateSolidBrush(RGB(0x3C, 0xAA, 0x0F));
    const RECT all{0, 0, 3, 1};
    FillRect(dc, &all, dst);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xF0, 0x0F, 0x55));
    SelectObject(dc, pen);
    SetROP2(dc, c.rop);
    MoveToEx(dc, 0, 0, nullptr);
    // The line draws columns 0 and 1. Column 2 is its end point and must keep the destination
    // colour whatever the operation.
    LineTo(dc, 2, 0);
    EXPECT_EQ(GetPixel(dc, 1, 0), c.expected) << "rop " << c.rop;
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0x3C, 0xAA, 0x0F));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    DeleteObject(dst);
  }
}

TEST(UiGdiDraw, HatchAndPatternBrushesTile) {
  MemDc dc(16, 16);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlack);
  SetBkMode(dc, TRANSPARENT);
  const RECT all{0, 0, 16, 16};
  // The area holds four cells. In each one the horizontal and the vertical line have 8 pixels and
  // share one, hence 8 + 8 - 1 = 15.
  FillRect(dc, &all, hatch);
  // One horizontal and one vertical line per 8 x 8 cell: 15 pixels each.
  EXPECT_EQ(CountColor(dc, all, kBlack), 4 * 15);
  // The vertical line is in the last column of the cell and the horizontal one in the last row, so
  // the cell's first pixel stays clear.
  EXPECT_EQ(GetPixel(dc, 7, 0), kBlack);
  EXPECT_EQ(GetPixel(dc, 0, 7), kBlack);
  EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);

  // A monochrome pattern: clear bits take the text colour, set bits the background colour.
  const BYTE bits[] = {0x80, 0, 0x00, 0};  // 2 x 2: row 0 = 1 0, row 1 = 0 0
  HBITMAP pattern = CreateBitmap(2, 2, 1, 1, bits);
  HBRUSH brush = CreatePatternBrush(pattern);
  // The colours are set after the brush was created: a monochrome pattern has none of its own and
  // takes those of the context when it is painted.
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkColor(dc, RGB(0, 0, 255));
  FillRect(dc, &all, brush);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
  // The pattern repeats every two pixels, so (2, 2) shows the set bit of (0, 0) and (3, 3) the
  // clear bit of (1, 1).
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(pattern), static_cast<HGDIOBJ>(brush)})
    DeleteObject(h);
}

TEST(UiGdiDraw, ClippingLimitsEveryPrimitive) {
  MemDc dc(20, 20);
  HRGN clip = CreateRectRgn(5, 5, 15, 15);
  EXPECT_EQ(SelectClipRgn(dc, clip), SIMPLEREGION);
  // Cutting a hole into the rectangle leaves an area that one rectangle cannot describe, hence
  // COMPLEXREGION.
  EXPECT_EQ(ExcludeClipRect(dc, 8, 8, 10, 10), COMPLEXREGION);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, 0, 0, 20, 20);
  // The clip has 10 * 10 pixels and the hole takes 2 * 2 of them.
  EXPECT_EQ(CountColor(dc, {0, 0, 20, 20}, kBlack), 100 - 4);
  // The hole is outside the clip, so even reading it gives CLR_INVALID and not the white
  // underneath.
  EXPECT_EQ(GetPixel(dc, 8, 8), CLR_INVALID);
  MoveToEx(dc, 0, 2, nullptr);
  // Row 2 is above the clip, which starts at row 5, so the count must not change.
  LineTo(dc, 20, 2);  // entirely outside
  EXPECT_EQ(CountColor(dc, {0, 0, 20, 20}, kBlack), 96);

  // GetClipRgn copies into a region that already exists, so an empty one is made to receive it.
  // The result is 1 if a clip is set and 0 if there is none.
  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(dc, copy), 1);
  EXPECT_FALSE(PtInRegion(copy, 9, 9));
  EXPECT_TRUE(PtInRegion(copy, 5, 5));
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.bottom, 15);
  // The clip region is in device coordinates: moving the origin does not move it.
  SetViewportOrgEx(dc, 3, 0, nullptr);
  GetClipBox(dc, &box);
  // GetClipBox answers in logical coordinates: device column 5 minus the new origin 3 is 2.
  EXPECT_EQ(box.left, 2);
  // A null region removes the clip altogether.
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetClipRgn(dc, copy), 0);
  DeleteObject(clip);
  DeleteObject(copy);
}

TEST(UiGdiDraw, RegionsCombineAndAnswer) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn stores its result in an existing region, so r is created empty and reused for each
  // mode.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int kind;
    RECT box;
    POINT in, out;
  };
  // a and b overlap in (5, 5) to (10, 10). The outside points are chosen to tell the modes apart:
  // (12, 2) is within the box of the union but in neither square, and (7, 7) is in the overlap,
  // which XOR and DIFF remove. RGN_COPY takes a alone.
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 7}, {7, 7}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
    RECT box{};
    GetRgnBox(r, &box);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
  }
  // Two halves make the whole again.
  HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10);
  // The halves touch without overlapping and have to merge into a single rectangle; kept as two,
  // the result would count as complex.
  EXPECT_EQ(CombineRgn(r, left, right, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(r, a));
  EXPECT_EQ(OffsetRgn(r, 3, 4), SIMPLEREGION);
  // After the shift r covers (3, 4) to (13, 14), right and bottom excluded. probe starts on its
  // last pixel (12, 13) and miss one step further.
  const RECT probe{12, 13, 14, 20}, miss{13, 14, 20, 20};
  EXPECT_TRUE(RectInRegion(r, &probe));
  EXPECT_FALSE(RectInRegion(r, &miss));
  // Subtracting a region from itself leaves nothing, which is reported as NULLREGION and not as an
  // error.
  EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
  // A triangle and an ellipse.
  const POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  // The slanted side is where x + y = 10, so (2, 2) is inside and (8, 8) is beyond it.
  EXPECT_TRUE(PtInRegion(t, 2, 2));
  EXPECT_FALSE(PtInRegion(t, 8, 8));
  HRGN e = CreateEllipticRgn(0, 0, 10, 10);
  EXPECT_TRUE(PtInRegion(e, 5, 5));
  // The corner belongs to the ellipse's bounding box but not to the ellipse.
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  for (HRGN h : {a, b, r, left, right, t, e}) EXPECT_TRUE(DeleteObject(h));
}

TEST(UiGdiDraw, PolygonFillModesDiffer) {
  // A five-pointed star: its centre is outside in alternate mode and inside in winding mode.
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  // The null pen leaves only the fill, so the two modes can differ nowhere but in the area they
  // choose.
  for (int mode : {ALTERNATE, WINDING}) {
    MemDc dc(21, 21);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(dc, mode);
    Polygon(dc, star, 5);
    // The outline goes round the centre twice. Alternate mode counts an even number of crossings
    // and leaves it out; winding mode sees a sum other than zero and fills it.
    EXPECT_EQ(GetPixel(dc, 10, 10), mode == WINDING ? kBlack : kWhite);
    // The upper tip is enclosed once, so both modes fill it.
    EXPECT_EQ(GetPixel(dc, 10, 3), kBlack);
  }
}

TEST(UiGdiDraw, InvertAndFocusRectsUndoThemselves) {
  MemDc dc(8, 8);
  const RECT r{1, 1, 7, 7};
  InvertRect(dc, &r);
  // The rectangle covers columns and rows 1 to 6, so 6 * 6 = 36 pixels turn from white to black.
  EXPECT_EQ(CountColor(dc, {0, 0, 8, 8}, kBlack), 36);
  InvertRect(dc, &r);
  // The second InvertRect has made the bitmap white again, so the black pixels counted next are
  // the focus dots alone.
  DrawFocusRect(dc, &r);
  const int dots = CountColor(dc, {0, 0, 8, 8}, kBlack);
  EXPECT_EQ(dots, 10);  // every other pixel of the 20-pixel frame
  EXPECT_EQ(GetPixel(dc, 3, 3), kWhite);
  // Drawing the same rectangle again must hit the same dots and erase them, which is how a focus
  // mark is removed.
  DrawFocusRect(dc, &r);
  EXPECT_EQ(CountColor(dc, {0, 0, 8, 8}, kBlack), 0);
  // FrameRect draws a one-pixel frame with a brush.
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Four sides of 6 pixels share their corners: 4 * 6 - 4 = 20.
  EXPECT_EQ(CountColor(dc, {0, 0, 8, 8}, kBlack), 20);
}

TEST(UiGdiDraw, SetPixelAndRegionFills) {
  MemDc dc(6, 6);
  EXPECT_EQ(SetPixel(dc, 2, 3, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 2, 3), RGB(1, 2, 3));
  // (9, 9) is outside the 6 x 6 bitmap, so nothing is set and the result says so.
  EXPECT_EQ(SetPixel(dc, 9, 9, 0), CLR_INVALID);
  HRGN rgn = CreateRectRgn(0, 0, 2, 2);
  FillRgn(dc, rgn, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(CountColor(dc, {0, 0, 6, 6}, kBlack), 4);
  // Inverting the region returns its four black pixels to white and leaves the rest alone.
  InvertRgn(dc, rgn);
  EXPECT_EQ(CountColor(dc, {0, 0, 6, 6}, kBlack), 0);
  DeleteObject(rgn);
}

TEST(UiGdiDraw, EdgesUseTheSystemColours) {
  MemDc dc(10, 10);
  RECT r{1, 1, 9, 9};
  // A raised edge is two one-pixel rings, light at top and left and dark at right and bottom.
  // BF_MIDDLE fills what they enclose, and BF_ADJUST shrinks r to that inner part: left 1 + 2 = 3,
  // bottom 9 - 2 = 7.
  EXPECT_TRUE(DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
  EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_3DLIGHT));      // outer top-left
  EXPECT_EQ(GetPixel(dc, 8, 5), GetSysColor(COLOR_3DDKSHADOW));   // outer right
  EXPECT_EQ(GetPixel(dc, 2, 2), GetSysColor(COLOR_3DHIGHLIGHT));  // inner top-left
  EXPECT_EQ(GetPixel(dc, 5, 7), GetSysColor(COLOR_3DSHADOW));     // inner bottom
  EXPECT_EQ(GetPixel(dc, 5, 5), GetSysColor(COLOR_3DFACE));       // middle
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.bottom, 7);
  // Only the sides asked for.
  MemDc one(6, 6);
  RECT s{0, 0, 6, 6};
  // Only one ring and one side are asked for, so row 5 alone is drawn. A sunken edge has its light
  // side at the bottom, hence the highlight colour.
  DrawEdge(one, &s, BDR_SUNKENOUTER, BF_BOTTOM);
  EXPECT_EQ(GetPixel(one, 3, 5), GetSysColor(COLOR_3DHIGHLIGHT));
  EXPECT_EQ(GetPixel(one, 0, 2), RGB(255, 255, 255));
  EXPECT_EQ(s.bottom, 6);  // no BF_ADJUST
}

TEST(UiGdiDraw, AFramedCheckBoxIsSunkenAndTickedWhenChecked) {
  MemDc dc(16, 16);
  RECT r{0, 0, 16, 16};
  EXPECT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK));
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_3DSHADOW));  // sunken outer top-left
  EXPECT_EQ(GetPixel(dc, 8, 8), GetSysColor(COLOR_WINDOW));
  // Counts pixels of one colour in rows and columns 2 to 13, which leaves out the two-pixel border
  // so that its colours cannot be taken for a tick.
  const auto ticked = [&dc](COLORREF color) {
    int n = 0;
    for (int y = 2; y < 14; ++y)
      for (int x = 2; x < 14; ++x) n += GetPixel(dc, x, y) == color;
    return n;
  };
  EXPECT_EQ(ticked(GetSysColor(COLOR_WINDOWTEXT)), 0);
  EXPECT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
  // The limit of 8 only asks for a clearly visible tick and leaves its exact shape open.
  EXPECT_GT(ticked(GetSysColor(COLOR_WINDOWTEXT)), 8);
  // Inactive: a grey tick on the button face.
  EXPECT_TRUE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE));
  // The black tick of the previous call must be gone too, so drawing the control has to repaint
  // its whole inside.
  EXPECT_EQ(ticked(GetSysColor(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(ticked(GetSysColor(COLOR_GRAYTEXT)), 8);
  EXPECT_EQ(GetPixel(dc, 3, 12), GetSysColor(COLOR_3DFACE));
  // Radio buttons and control type 1 are not drawn, and the caller learns that from the result.
  EXPECT_FALSE(DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO));
  EXPECT_FALSE(DrawFrameControl(dc, &r, 1, 0));
}

TEST(UiGdiDraw, ScrollArrowButtonsPointTheirWayAndTheComboButtonIsTheDownArrow) {
  // The arrow's darkest pixels: their centre of mass leans towards the tip.
  const auto tipLean = [](UINT state) {
    MemDc dc(17, 17);
    RECT r{0, 0, 17, 17};
    EXPECT_TRUE(DrawFrameControl(dc, &r, DFC_SCROLL, state));
    long sx = 0, sy = 0, n = 0;
    for (int y = 3; y < 14; ++y)
      for (int x = 3; x < 14; ++x)
        if (GetPixel(dc, x, y) == GetSysColor(COLOR_BTNTEXT)) sx += x, sy += y, ++n;
    EXPECT_GT(n, 3) << state;
    // The averages are scaled by 10 to keep one decimal in whole numbers: a sum of 83 over 10
    // pixels gives 83 for 8.3. EXPECT_GT does not end the lambda, so n may still be 0 here and
    // must not be divided by.
    return POINT{n ? static_cast<LONG>(sx * 10 / n) : 0, n ? static_cast<LONG>(sy * 10 / n) : 0};
  };
  const POINT up = tipLean(DFCS_SCROLLUP), down = tipLean(DFCS_SCROLLDOWN);
  const POINT left = tipLean(DFCS_SCROLLLEFT), right = tipLean(DFCS_SCROLLRIGHT);
  EXPECT_LT(up.y, down.y);
  EXPECT_LT(left.x, right.x);
  // The combo button has to match the down arrow exactly in both averages, not just point the same
  // way.
  const POINT combo = tipLean(DFCS_SCROLLCOMBOBOX);
  EXPECT_EQ(combo.x, down.x);
  EXPECT_EQ(combo.y, down.y);

  // Three separate bitmaps let the states be compared pixel by pixel.
  MemDc plain(17, 17), pushed(17, 17), inactive(17, 17);
  RECT r{0, 0, 17, 17};
  DrawFrameControl(plain, &r, DFC_SCROLL, DFCS_SCROLLDOWN);
  DrawFrameControl(pushed, &r, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED);
  DrawFrameControl(inactive, &r, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
  int pushedDiffers = 0, greyArrow = 0;
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 17; ++x) {
      // A comparison adds 1 when true. How the pushed look differs is left open; it only has to
      // differ somewhere.
      pushedDiffers += GetPixel(plain, x, y) != GetPixel(pushed, x, y);
      greyArrow += GetPixel(inactive, x, y) == GetSysColor(COLOR_GRAYTEXT);
    }
  EXPECT_GT(pushedDiffers, 0);
  EXPECT_GT(greyArrow, 3);
  // The states 4 and 8 are expected to be refused.
  EXPECT_FALSE(DrawFrameControl(plain, &r, DFC_SCROLL, 4));
  EXPECT_FALSE(DrawFrameControl(plain, &r, DFC_SCROLL, 8));
}

TEST(UiGdiDraw, SystemColourBrushes) {
  HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
  ASSERT_NE(face, nullptr);
  // Asking again returns the same handle, so the brush is shared by all who ask for that colour.
  EXPECT_EQ(GetSysColorBrush(COLOR_3DFACE), face);
  // Deleting the shared brush reports success but must leave it usable, which the GetObject call
  // then checks.
  EXPECT_TRUE(DeleteObject(face));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObject(face, sizeof(lb), &lb), static_cast<int>(sizeof(lb)));
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(GetSysColorBrush(-1), nullptr);
  MemDc dc(3, 3);
  const RECT all{0, 0, 3, 3};
  // FillRect also takes a system colour index in place of a brush. The 1 is added so that colour
  // index 0 does not look like a null handle.
  EXPECT_TRUE(FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_HIGHLIGHT + 1))));
  EXPECT_EQ(GetPixel(dc, 1, 1), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace

TEST(UiGdiDraw, ARegionFromDataIsTheUnionOfItsRectangles) {
  // The rectangles follow the header directly, which is the layout RGNDATA describes, so the
  // struct can be passed through a cast.
  struct Data {
    RGNDATAHEADER rdh;
    RECT rects[3];
  } data{{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 3, 0, {0, 0, 0, 0}},
         {{0, 0, 4, 1}, {2, 1, 6, 2}, {10, 10, 12, 12}}};
  HRGN region = ExtCreateRegion(nullptr, sizeof data, reinterpret_cast<const RGNDATA*>(&data));
  ASSERT_NE(region, nullptr);
  RECT box{};
  // The box must come from the rectangles themselves: the bounds in the header are all zero, yet
  // the result reaches down to 12.
  EXPECT_EQ(GetRgnBox(region, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 12);
  for (const POINT in : {POINT{3, 0}, POINT{5, 1}, POINT{11, 11}}) EXPECT_TRUE(PtInRegion(region, in.x, in.y));
  // (4, 0) is on the excluded right edge of the first rectangle, (1, 1) is left of the second, and
  // (7, 7) lies in the space between the rectangles and within the box.
  for (const POINT out : {POINT{4, 0}, POINT{1, 1}, POINT{7, 7}}) EXPECT_FALSE(PtInRegion(region, out.x, out.y));
  DeleteObject(region);

  // No rectangles: an empty region. A count beyond the data, another header or a transform fail.
  data.rdh.nCount = 0;
  // The size passed covers just the header, which is enough when no rectangles are announced.
  region = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER), reinterpret_cast<const RGNDATA*>(&data));
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
  DeleteObject(region);
  data.rdh.nCount = 3;
  // One byte less than three full rectangles need, so the last one would be incomplete.
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof data - 1, reinterpret_cast<const RGNDATA*>(&data)), nullptr);
  data.rdh.dwSize = 28;
  EXPECT_EQ(ExtCreateRegion(nullptr, sizeof data, reinterpret_cast<const RGNDATA*>(&data)), nullptr);
  // The header size is put right again so that the next failure can only come from the transform.
  data.rdh.dwSize = sizeof(RGNDATAHEADER);
  // An identity transform would change nothing, but it is refused all the same; the calls that
  // succeed pass null.
  const XFORM identity{1, 0, 0, 1, 0, 0};
  EXPECT_EQ(ExtCreateRegion(&identity, sizeof data, reinterpret_cast<const RGNDATA*>(&data)), nullptr);
}
