// The shape painters from their pixels: line and fill styles, the enlarged rectangle, two-colour
// dashes, shading ramps, pipe rings, and the device context given back as it was.
#include "vynor/Dynele32/VectPaint.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "vynor/MainFrame/QV_Palette.h"

using namespace dynele_test;

TEST(VectPaint, LineAndFillStylesAndTheRectangleCoversItsRightAndBottom) {
  struct Case {
    BYTE byLine, byFill;
    char edge, inside;
  };
  for (const Case& c : {Case{0, 6, 'r', 'b'}, Case{3, 6, 'r', 'b'}, Case{0, 8, 'r', '.'}, Case{5, 6, '.', 'b'}}) {
    SCOPED_TRACE(testing::Message() << int(c.byLine) << "/" << int(c.byFill));
    Picture picture;
    DrawVectRect(picture.dc(), CRect(10, 8, 2, 2), FALSE, FALSE, 0, 0, 0, kRed, c.byLine, 1, kBlue, c.byFill);
    const std::string row = picture.Row(5, 12);
    EXPECT_EQ(row[10], c.edge);  // the right coordinate is covered by the pen; a fill alone stops short
    EXPECT_EQ(row[11], '.');
    EXPECT_EQ(row[5], c.inside);
    EXPECT_EQ(picture.Row(8, 12)[5], c.edge);
  }
}

TEST(VectPaint, TwoColourLinesDashByTheirWidth) {
  Picture picture;
  const int nDash = picture.dc()->GetDeviceCaps(VERTRES) * 15 / (picture.dc()->GetDeviceCaps(VERTSIZE) * 10);
  ASSERT_GT(nDash, 0);
  DrawVectLine(picture.dc(), 0, 3, 23, 3, TRUE, kRed, 0, 1, kBlue);
  const std::string row = picture.Row(3, 2 * nDash);
  EXPECT_EQ(row, std::string(static_cast<size_t>(nDash), 'r') + std::string(static_cast<size_t>(nDash), 'b'));
}

TEST(VectPaint, ShadedRectanglesRampFromTheStartOrThePeak) {
  WORD wHue = 0, wLum = 0, wSat = 0;
  const COLORREF fill = RGB(40, 120, 200);
  RGBtoHLS(fill, wHue, wLum, wSat);
  for (auto [nPeak, nFirstLum] : {std::pair{0, 200}, std::pair{10, 40}}) {
    Picture picture;
    DrawVectRect(picture.dc(), CRect(0, 0, 20, 20), TRUE, FALSE, nPeak, 40, 200, kRed, 0, 1, fill, 6);
    // The first line (y = 1, two pixels wide) alone covers row 0.
    EXPECT_EQ(picture.dc()->GetPixel(10, 0), HLStoRGB(wHue, static_cast<WORD>(nFirstLum), wSat)) << nPeak;
  }
}

TEST(VectPaint, LuminancesBeyondTheirRangeSaturate) {
  WORD wHue = 0, wLum = 0, wSat = 0;
  const COLORREF fill = RGB(40, 120, 200);
  RGBtoHLS(fill, wHue, wLum, wSat);
  struct Case {
    int nPeak;
    LONG nStartLum, nPeakLum;
    WORD wFirstLum;
  } cases[] = {{10, -2000000000, 200, 0}, {0, 40, 1000000, 0xFFFF}, {10, 2000000000, 2000000000, 0xFFFF}};
  for (const Case& c : cases) {
    Picture picture;
    DrawVectRect(picture.dc(), CRect(0, 0, 20, 20), TRUE, FALSE, c.nPeak, c.nStartLum, c.nPeakLum, kRed, 0, 1, fill, 6);
    EXPECT_EQ(picture.dc()->GetPixel(10, 0), HLStoRGB(wHue, c.wFirstLum, wSat)) << c.nStartLum << " " << c.nPeakLum;
  }
  Picture picture;
  DrawVectEllipse(picture.dc(), CRect(0, 0, 20, 20), TRUE, -2000000000, 2000000000, kBlue, 0, 1, fill, 6);
  EXPECT_EQ(picture.dc()->GetPixel(10, 1), HLStoRGB(wHue, 0, wSat));
}

TEST(VectPaint, PipeRingsMoveFromTheEdgeToTheCentreColour) {
  Picture picture;
  const COLORREF edge = RGB(0, 0, 0), centre = RGB(250, 250, 250);
  DrawVectPipe(picture.dc(), std::vector<POINT>{{2, 12}, {20, 12}}.data(), 2, FALSE, edge, centre, 4, 0, 0);
  // Rings of width 4, 2 and 0 (one pixel) at t = 1, 0.6 and 0.2.
  EXPECT_EQ(picture.dc()->GetPixel(10, 10), edge);
  EXPECT_EQ(picture.dc()->GetPixel(10, 11), RGB(100, 100, 100));
  EXPECT_EQ(picture.dc()->GetPixel(10, 12), RGB(200, 200, 200));
}

TEST(VectPaint, PaintersGiveThePenTheBrushAndTheBackgroundModeBack) {
  Picture picture;
  CDC* pDC = picture.dc();
  CPen pen(PS_SOLID, 1, kRed);
  CBrush brush(kBlue);
  CPen* pOldPen = pDC->SelectObject(&pen);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  pDC->SetBkMode(OPAQUE);
  const POINT points[] = {{1, 1}, {10, 1}, {10, 10}};
  DrawVectPolygon(pDC, points, 3, kBlue, 0, 2, kRed, 6);
  DrawVectRoundRect(pDC, CRect(1, 1, 10, 10), kBlue, 1, 1, kRed, 6, CSize(4, 4));
  DrawVectEllipse(pDC, CRect(1, 1, 20, 12), TRUE, 20, 200, kBlue, 0, 1, kRed, 6);
  DrawVectAngle(pDC, CRect(1, 1, 20, 12), 0, 5, 20, 200, kRed);
  DrawVectPolyline(pDC, points, 3, TRUE, kBlue, 0, 2, kRed);
  EXPECT_EQ(pDC->SetBkMode(TRANSPARENT), OPAQUE);
  EXPECT_EQ(pDC->SelectObject(pOldPen)->GetSafeHandle(), pen.GetSafeHandle());
  EXPECT_EQ(pDC->SelectObject(pOldBrush)->GetSafeHandle(), brush.GetSafeHandle());
}
