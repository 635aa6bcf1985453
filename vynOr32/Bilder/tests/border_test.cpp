// Border painters, read back pixel by pixel from a memory context.
#include <gtest/gtest.h>

#include "BilderTestUtil.h"
#include "vynor/Bilder/Border3D.h"

using namespace bilder_test;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(129, 129, 129);
// Differs from the border colours, so a pixel that still has it was not painted.
const COLORREF kBack = RGB(1, 2, 3);

struct Probe {
  int x, y;
  COLORREF colour;
};

// Uses EXPECT rather than ASSERT so that one run reports every wrong pixel with its position.
void ExpectProbes(const Canvas& canvas, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
}

// Lists the pixels row by row, pixel (x, y) at index y * w + x, so two canvases of equal size can
// be compared as a whole.
std::vector<COLORREF> AllPixels(const Canvas& canvas, int w, int h) {
  std::vector<COLORREF> all;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) all.push_back(canvas.At(x, y));
  return all;
}

}  // namespace

TEST(Border3D, RaisedSunkenAndFlatRings) {
  // Styles 0 and 1 swap the light and dark sides, while 2 and 3 paint with the pen already
  // selected, hence the red pen below.
  const struct {
    int style;
    COLORREF leftTop, rightBottom;
  } cases[] = {{0, kWhite, kGrey}, {1, kGrey, kWhite}, {2, RGB(255, 0, 0), RGB(255, 0, 0)},
               {3, RGB(255, 0, 0), RGB(255, 0, 0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Canvas canvas(12, 12, kBack);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ entry = SelectObject(canvas.Hdc(), red);
    // The border is painted on the right and bottom coordinates themselves. With width 2 it covers
    // columns 0, 1, 9 and 10, so column 11 of the 12-pixel canvas must stay untouched.
    RECT r{0, 0, 10, 10};
    EXPECT_TRUE(DrawBorder3D(0, canvas.Hdc(), &r, c.style, 2));
    // The painter has to put the caller's pen back whichever style it used.
    EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PEN), red);
    ExpectProbes(canvas, {{0, 5, c.leftTop},
                          {1, 5, c.leftTop},
                          {5, 0, c.leftTop},
                          {5, 1, c.leftTop},
                          {10, 5, c.rightBottom},
                          {9, 5, c.rightBottom},
                          {5, 10, c.rightBottom},
                          {5, 9, c.rightBottom},
                          {2, 5, kBack},
                          {5, 2, kBack},
                          {8, 5, kBack},
                          {5, 8, kBack},
                          {11, 5, kBack}});
    // A pen must not be deleted while it is selected, so the earlier one goes back first.
    SelectObject(canvas.Hdc(), entry);
    DeleteObject(red);
  }
}

TEST(Border3D, WidthZeroDrawsNothing) {
  Canvas canvas(12, 12, kBack);
  HGDIOBJ entry = GetCurrentObject(canvas.Hdc(), OBJ_PEN);
  RECT r{0, 0, 10, 10};
  // A width of zero still counts as success; neither the pixels nor the selected pen may change.
  EXPECT_TRUE(DrawBorder3D(0, canvas.Hdc(), &r, 0, 0));
  EXPECT_EQ(GetCurrentObject(canvas.Hdc(), OBJ_PEN), entry);
  for (COLORREF c : AllPixels(canvas, 12, 12)) ASSERT_EQ(c, kBack);
}

TEST(Frame3D, StyleWords) {
  const COLORREF red = RGB(255, 0, 0);
  // Each case gives the style word, the inner distance, the rectangle expected afterwards and some
  // pixels. With 0x00 and distance 3, the outer ring takes columns 0 and 1, column 2 stays free,
  // the inner ring lies on column 3 and the rectangle shrinks by 3 per side. With 0x11 and
  // distance 0, two rings touch and it shrinks by 1. The other two draw a single ring and leave
  // the rectangle alone.
  const struct {
    WORD style;
    int inner;
    RECT after;
    std::vector<Probe> probes;
  } cases[] = {
      {0x00, 3, {3, 3, 17, 17},
       {{0, 10, kWhite}, {1, 10, kWhite}, {20, 10, kGrey}, {19, 10, kGrey}, {2, 10, kBack},
        {3, 10, kGrey}, {10, 3, kGrey}, {17, 10, kWhite}, {10, 17, kWhite}, {4, 10, kBack}}},
      {0x22, 3, {0, 0, 20, 20}, {{0, 10, red}, {20, 10, red}, {10, 0, red}, {1, 10, kBack}}},
      {0x11, 0, {1, 1, 19, 19}, {{0, 10, kGrey}, {1, 10, kWhite}, {20, 10, kWhite}, {19, 10, kGrey}, {2, 10, kBack}}},
      {0x30, 3, {0, 0, 20, 20}, {{0, 10, kWhite}, {20, 10, kGrey}, {1, 10, kBack}, {19, 10, kBack}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    Canvas canvas(22, 22, kBack);
    HPEN pen = CreatePen(PS_SOLID, 1, red);
    HGDIOBJ entry = SelectObject(canvas.Hdc(), pen);
    RECT r{0, 0, 20, 20};
    EXPECT_TRUE(DrawFrame3D(0, canvas.Hdc(), &r, c.style, c.inner));
    // The rectangle is also a result: the caller gets back the area that the frame leaves.
    EXPECT_EQ(r.left, c.after.left);
    EXPECT_EQ(r.top, c.after.top);
    EXPECT_EQ(r.right, c.after.right);
    EXPECT_EQ(r.bottom, c.after.bottom);
    for (const Probe& p : c.probes) EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;
    SelectObject(canvas.Hdc(), entry);
    DeleteObject(pen);
  }
}

TEST(RoundBorder3D, SmallCornersDrawTheStraightBorder) {
  // Corners of size 1 must give exactly the straight border, so the whole canvases are compared
  // instead of chosen pixels.
  for (int style : {0, 1}) {
    Canvas straight(14, 14, kBack), round(14, 14, kBack);
    RECT a{1, 1, 12, 12}, b = a;
    DrawBorder3D(0, straight.Hdc(), &a, style, 3);
    EXPECT_TRUE(DrawRoundBorder3D(0, round.Hdc(), &b, 1, 1, kWhite, kGrey, style, 3));
    EXPECT_EQ(AllPixels(round, 14, 14), AllPixels(straight, 14, 14)) << style;
  }
}

TEST(RoundBorder3D, RoundCornersKeepPenBrushAndClipping) {
  const COLORREF a = RGB(0, 200, 0), b = RGB(0, 0, 200);
  Canvas canvas(24, 24, kBack);
  HDC dc = canvas.Hdc();
  // One pixel smaller than the canvas, so that this clipping can be told apart from none and from
  // one the painter might set itself.
  HRGN clip = CreateRectRgn(0, 0, 23, 23);
  SelectClipRgn(dc, clip);
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH);
  RECT r{0, 0, 20, 20};
  EXPECT_TRUE(DrawRoundBorder3D(0, dc, &r, 8, 8, a, b, 0, 2));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
  // GetClipRgn copies into an existing region, so an empty one is created first. Its result 1
  // means that a clipping region is set.
  HRGN after = CreateRectRgn(0, 0, 0, 0);
  ASSERT_EQ(GetClipRgn(dc, after), 1);
  RECT box{};
  GetRgnBox(after, &box);
  EXPECT_EQ(box.right, 23);
  EXPECT_EQ(box.bottom, 23);
  DeleteObject(after);
  DeleteObject(clip);

  // Along the middle row: the left edge in colour A, the right edge in B, hollow inside.
  int first = -1, last = -1;
  for (int x = 0; x < 23; ++x) {  // GetPixel answers only inside the clipping
    if (canvas.At(x, 10) == kBack) continue;
    if (first < 0) first = x;
    last = x;
  }
  ASSERT_GE(first, 0);
  EXPECT_EQ(canvas.At(first, 10), a);
  EXPECT_EQ(canvas.At(last, 10), b);
  EXPECT_EQ(canvas.At(10, 10), kBack);
}

TEST(InvertedCross, TwiceRemovesIt) {
  Canvas canvas(11, 11, kWhite);
  const std::vector<COLORREF> before = AllPixels(canvas, 11, 11);
  RECT r{0, 0, 10, 10};
  // The diagonals run through (0, 0) and (10, 0), so (3, 3) lies on one and (7, 3) on the other,
  // while (5, 0) is on neither.
  DrawInvertedCross(0, canvas.Hdc(), &r);
  EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(3, 3), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(7, 3), RGB(0, 0, 0));
  EXPECT_EQ(canvas.At(5, 5), kWhite);  // where the diagonals cross, inverted twice
  EXPECT_EQ(canvas.At(5, 0), kWhite);
  // The inverting drawing mode must not stay behind in the caller's context.
  EXPECT_EQ(GetROP2(canvas.Hdc()), R2_COPYPEN);
  DrawInvertedCross(0, canvas.Hdc(), &r);
  EXPECT_EQ(AllPixels(canvas, 11, 11), before);
}
