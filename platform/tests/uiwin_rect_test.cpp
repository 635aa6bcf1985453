/*
 * Checks the rectangle functions against known results: right and bottom edges lie outside a
 * rectangle, so rectangles that only touch do not overlap, and an empty one adds nothing to a
 * union.
 */
#include <gtest/gtest.h>

#include "platform/ui_rect.h"

namespace {

RECT R(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }
bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

}  // namespace

TEST(UiWinRect, IntersectAndUnion) {
  struct Case {
    RECT a, b, intersection, unionRect;
    BOOL overlaps;
  } cases[] = {
      {R(0, 0, 10, 10), R(5, 5, 15, 15), R(5, 5, 10, 10), R(0, 0, 15, 15), TRUE},
      {R(0, 0, 10, 10), R(10, 0, 20, 10), R(0, 0, 0, 0), R(0, 0, 20, 10), FALSE},  // touching edges
      {R(0, 0, 10, 10), R(2, 2, 4, 4), R(2, 2, 4, 4), R(0, 0, 10, 10), TRUE},
      {R(0, 0, 10, 10), R(5, 5, 5, 9), R(0, 0, 0, 0), R(0, 0, 10, 10), FALSE},     // empty one left out
  };
  for (const Case& c : cases) {
    RECT out;
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.overlaps);
    EXPECT_TRUE(Same(out, c.intersection));
    EXPECT_TRUE(UnionRect(&out, &c.a, &c.b));
    EXPECT_TRUE(Same(out, c.unionRect));
  }
  // The second one has its right edge left of its left edge and counts as empty too, so the union
  // has nothing to enclose and reports FALSE.
  RECT empty1 = R(0, 0, 0, 0), empty2 = R(3, 3, 1, 1), out;
  EXPECT_FALSE(UnionRect(&out, &empty1, &empty2));
  EXPECT_TRUE(IsRectEmpty(&out));
}

TEST(UiWinRect, PointsOffsetsAndInflation) {
  RECT r;
  SetRect(&r, 1, 2, 5, 6);
  EXPECT_TRUE(PtInRect(&r, POINT{1, 2}));
  EXPECT_FALSE(PtInRect(&r, POINT{5, 2}));  // right and bottom are outside
  EXPECT_FALSE(PtInRect(&r, POINT{1, 6}));
  OffsetRect(&r, -1, 3);
  EXPECT_TRUE(Same(r, R(0, 5, 4, 9)));
  // A negative amount shrinks: 5..9 becomes 6..8 in height, while the width grows from 0..4 to
  // -2..6.
  InflateRect(&r, 2, -1);
  EXPECT_TRUE(Same(r, R(-2, 6, 6, 8)));
  RECT copy;
  CopyRect(&copy, &r);
  EXPECT_TRUE(EqualRect(&copy, &r));
  SetRectEmpty(&copy);
  EXPECT_TRUE(IsRectEmpty(&copy));
  EXPECT_TRUE(IsRectEmpty(nullptr));
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}
