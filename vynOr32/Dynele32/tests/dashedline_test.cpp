// Dashed lines from their pixels: segment ends, two colours, runs across calls, diagonals,
// plain lines, polyline joints and the pen given back.
#include "vynor/Dynele32/DashedLine.h"

#include <gtest/gtest.h>

#include <string>

#include "PictureTesting.h"

using namespace dynele_test;

TEST(DashedLine, SegmentsEndOnTheirCountsInOneOrTwoColours) {
  Picture one;
  const int n3 = one.TenthsFor(3);
  {
    CDashedLine line(one.dc(), kRed, kRed, 1, {n3, n3, n3, n3});
    ASSERT_EQ(line.GetPattern()[0], 3);
    line.MoveTo(0, 0);
    line.LineTo(10, 0);
    EXPECT_EQ(line.GetPosition(), CPoint(10, 0));
    EXPECT_EQ(one.dc()->GetCurrentPosition(), CPoint(9, 0));
  }
  EXPECT_EQ(one.Row(0, 12), "rrr...rrr...");

  Picture two;
  {
    CDashedLine line(two.dc(), kRed, kBlue, 1, {n3, n3, n3, n3});
    line.MoveTo(0, 0);
    line.LineTo(10, 0);
  }
  EXPECT_EQ(two.Row(0, 12), "rrrbbbrrrb..");

  // A line that ends with its third segment; the next starts with the fourth, a gap.
  Picture runs;
  {
    CDashedLine line(runs.dc(), kRed, kRed, 1, {n3, n3, n3, n3});
    line.MoveTo(0, 2);
    line.LineTo(9, 2);
    line.LineTo(9, 2);  // to the current position: nothing
    line.LineTo(18, 2);
  }
  EXPECT_EQ(runs.Row(2, 20), "rrr...rrr...rrr.....");
}

TEST(DashedLine, DiagonalsStepBothAxesAndZeroLengthsDrawPlainLines) {
  Picture diagonal;
  const int n3 = diagonal.TenthsFor(3);
  {
    CDashedLine line(diagonal.dc(), kRed, kRed, 1, {n3, n3, n3, n3});
    line.MoveTo(0, 0);
    line.LineTo(8, 8);
  }
  std::string cells;
  for (int i = 0; i < 9; ++i) cells += diagonal.Row(i, 9)[static_cast<size_t>(i)];
  EXPECT_EQ(cells, "rrr...rr.");

  Picture plain;
  {
    CDashedLine line(plain.dc(), kRed, kRed, 1, {0, 5, 5, 5});
    line.MoveTo(0, 0);
    line.LineTo(10, 0);
  }
  EXPECT_EQ(plain.Row(0, 12), "rrrrrrrrrr..");
}

TEST(DashedLine, PolylinesJoinTheirInnerVerticesAndThePenIsGivenBack) {
  Picture picture;
  const int n3 = picture.TenthsFor(3);
  CPen pen(PS_SOLID, 1, kBlue);
  CPen* pBefore = picture.dc()->SelectObject(&pen);
  {
    CDashedLine line(picture.dc(), kRed, kRed, 4, {n3, n3, n3, n3});
    const POINT points[] = {{2, 10}, {12, 10}, {12, 20}};
    line.Polyline(points, 3);
  }
  // The joint at (12, 10) is a disc of the line's colour.
  EXPECT_EQ(picture.dc()->GetPixel(11, 9), kRed);
  CPen* pAfter = picture.dc()->SelectObject(pBefore);
  EXPECT_EQ(pAfter->GetSafeHandle(), pen.GetSafeHandle());
}
