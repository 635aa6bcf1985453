// Rounded rectangles and lines: their records, the line's shape and frame rectangles, zooming,
// end points through the document's mapping, and their pixels.
#include "vynor/Dynele32/EleShapes.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ScreensTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Screens/BildDoc.h"

using namespace screens_test;
using namespace dynele_test;

namespace {

// The document, when given, goes into the archive context; its mapping then turns local
// coordinates into global ones in the bytes.
template <class T>
Bytes StoreShape(T& shape, CBildDoc* pDoc = nullptr) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, pDoc, nullptr);
    shape.Serialize(ar);
  });
}

// The reverse of StoreShape. A record that is not read to its last byte fails here, which catches
// a field missing from the reading side.
template <class T>
void LoadShape(T& shape, const Bytes& bytes, CBildDoc* pDoc = nullptr) {
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, pDoc, nullptr);
    shape.Serialize(ar);
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
}

// A frame of mode 1 with distance 0 and width 1, so that the frame line shows the frame rectangle.
void TightFrame(CEleObj& element) {
  element.m_dwFrameMode = 1;
  element.m_wFrameDistance = 0;
  element.m_wFrameWidth = 1;
}

}  // namespace

TEST(EleShapes, TheirRecordsEndWithTheirOwnTagAndFields) {
  CEleRndRect round;
  round.m_cornerSize = CPoint(8, 6);
  CEleVect plain;
  // A plain vector shape with default settings gives the length of the common part. It works as an
  // offset because the rounded rectangle changes nothing but its corner size.
  const Bytes base = StoreShape(plain);
  const Bytes stored = StoreShape(round);
  EXPECT_EQ(Bytes(stored.begin() + static_cast<std::ptrdiff_t>(base.size()), stored.end()),
            Word(6500) + Word(1) + Dword(8) + Dword(6));
  CEleRndRect loaded;
  LoadShape(loaded, stored);
  EXPECT_EQ(loaded.m_cornerSize, CPoint(8, 6));
  // Zooming must leave the corner size alone, even at factor 2.
  loaded.Zoom(0, 0, 2.0, 2.0);
  EXPECT_EQ(loaded.m_cornerSize, CPoint(8, 6));

  CEleLinie line;
  line.m_startPoint = CPoint(10, 20);
  line.m_endPoint = CPoint(50, 20);
  const Bytes lineBytes = StoreShape(line);
  // The last 20 bytes are the line's own part: two tag words of 2 bytes each and four coordinates
  // of 4 bytes each.
  EXPECT_EQ(Bytes(lineBytes.end() - 20, lineBytes.end()), Word(6500) + Word(1) + Rect(10, 20, 50, 20));
  ExpectEveryCutRaises(lineBytes, [](CArchive& ar) { CEleLinie().Serialize(ar); });

  CBildDoc doc;
  // The mapping spreads 100 client units over 1000 global ones, a factor of 10: the start (10, 20)
  // is stored as (100, 200) and the end (50, 20) as (500, 200).
  doc.m_bMapping = TRUE;
  doc.m_mapping.dXTo = 1000;
  doc.m_mapping.dYTo = 1000;
  doc.m_mapping.rcClient = {0, 0, 100, 100};
  line.SetDocument(&doc);
  const Bytes global = StoreShape(line, &doc);
  EXPECT_EQ(Bytes(global.end() - 16, global.end()), Rect(100, 200, 500, 200));
  // This line has no document set before loading; the one in the archive context is enough to map
  // the points back.
  CEleLinie back;
  LoadShape(back, global, &doc);
  EXPECT_EQ(back.m_startPoint, CPoint(10, 20));
  EXPECT_EQ(back.m_endPoint, CPoint(50, 20));
}

TEST(EleShapes, LinesZoomTheirEndPoints) {
  struct Case {
    double dFactor;
    CPoint start, end;
  };
  // Results are cut, not rounded: 10 * 0.33 = 3.3 gives 3, and 20 * 0.33 = 6.6 gives 6.
  for (const Case& c : {Case{1.5, {15, 15}, {30, 30}}, Case{0.33, {3, 3}, {6, 6}}}) {
    CEleLinie line;
    line.m_startPoint = CPoint(10, 10);
    line.m_endPoint = CPoint(20, 20);
    line.Zoom(0, 0, c.dFactor, c.dFactor);
    EXPECT_EQ(line.m_startPoint, c.start);
    EXPECT_EQ(line.m_endPoint, c.end);
  }
}

TEST(EleShapes, ALineDrawsToItsEndPointAndFramesItsShapeRectangle) {
  struct Case {
    WORD wWidth;
    CRect frame;
  };
  // The shape rectangle is the same for both widths, while the frame depends on the pen. Width 1
  // adds 1 at the right and bottom, giving (4, 6, 15, 8); width 4 adds 2 on every side, giving (2,
  // 4, 16, 9).
  for (const Case& c : {Case{1, CRect(4, 6, 15, 8)}, Case{4, CRect(2, 4, 16, 9)}}) {
    SCOPED_TRACE(c.wWidth);
    Picture picture;
    CEleLinie line;
    line.m_attr.SetForeColor(kRed);
    line.m_attr.SetLineWidth(c.wWidth);
    line.m_frameColor = kBlue;
    TightFrame(line);
    line.m_startPoint = CPoint(4, 6);
    line.m_endPoint = CPoint(14, 6);
    // A horizontal line has no height of its own, so the bottom is set one below it, at 7, to keep
    // the rectangle from being empty.
    EXPECT_EQ(line.GetShapeRect(), CRect(4, 6, 14, 7));
    line.DoDraw(picture.dc(), FALSE, 0);
    if (c.wWidth == 1) {
      // Pixels 4 to 13 are red and 14 is not, as GDI leaves out the end point of a line. The row
      // stops at 15 pixels because the frame line stands at x = 15.
      EXPECT_EQ(picture.Row(6, 15).substr(4), "rrrrrrrrrr.");
    }
    // The frame line lies on the frame rectangle grown by the frame's extent (1 here), whose
    // right and bottom edges the rectangle excludes.
    EXPECT_EQ(picture.dc()->GetPixel(c.frame.left - 1, c.frame.top - 1), kBlue);
    EXPECT_EQ(picture.dc()->GetPixel(c.frame.right, c.frame.bottom), kBlue);
    EXPECT_NE(picture.dc()->GetPixel(c.frame.right + 1, c.frame.bottom), kBlue);
  }
}

TEST(EleShapes, ARoundedRectangleRoundsItsCornersByItsCornerSize) {
  Picture picture;
  CEleRndRect round;
  round.m_attr.SetForeColor(kRed);
  round.m_attr.SetBackColor(kBlue);
  round.m_attr.SetFillStyle(6);
  round.m_attr.SetLineWidth(1);
  round.m_rect = CRect(2, 2, 20, 20);
  round.m_cornerSize = CPoint(10, 10);
  round.DoDraw(picture.dc(), FALSE, 0);
  // The corner pixel (2, 2) stays unpainted because of the rounding, while the middle of the top
  // edge has the pen colour and the centre the fill colour.
  EXPECT_EQ(picture.Row(2, 24)[2], '.');
  EXPECT_EQ(picture.Row(2, 24)[11], 'r');
  EXPECT_EQ(picture.Row(11, 24)[11], 'b');
  // The lower outline lies on y = 20, so the bottom coordinate belongs to the shape, although a
  // CRect excludes it.
  EXPECT_EQ(picture.Row(20, 24)[11], 'r');
}

namespace {

// The record of a point-list shape after the vector-shape record: tag, count, capacity, points.
Bytes PolyTail(WORD wVersion, WORD wCount, WORD wCapacity, const std::vector<POINT>& points, bool bReserved) {
  // Count and capacity are written as given, independently of the number of points, so a test can
  // make them disagree.
  Bytes bytes = Word(wVersion) + Word(2) + Word(wCount) + Word(wCapacity);
  for (const POINT& p : points) bytes = bytes + Dword(static_cast<DWORD>(p.x)) + Dword(static_cast<DWORD>(p.y));
  return bReserved ? bytes + Dword(0x11223344) : bytes;
}

// The common part of a shape record for any version. StoreShape is fixed to 6500, so tests with
// older records take their prefix from here.
Bytes VectRecord(WORD wVersion) {
  CEleVect plain;
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion, nullptr, nullptr);
    plain.Serialize(ar);
  });
}

}  // namespace

TEST(ElePoly, PointListsKeepTheirRoomAndAreWrittenBackAsRead) {
  const std::vector<POINT> triangle = {{2, 2}, {20, 2}, {2, 20}};
  struct Case {
    WORD wVersion, wCount, wCapacity;
    bool bReserved;
    INT_PTR nRoom;
  };
  // Capacity 8 with 3 points must keep room for 8. A capacity of 1 is too small for 3 points, so
  // the room grows to at least 3. Version 6499 has no reserved word at the end, which 6500 adds.
  for (const Case& c : {Case{6500, 3, 8, true, 8}, Case{6499, 3, 8, false, 8}, Case{6500, 3, 1, true, 3}}) {
    SCOPED_TRACE(testing::Message() << c.wVersion << " " << c.wCapacity);
    const Bytes record = VectRecord(c.wVersion) + PolyTail(c.wVersion, c.wCount, c.wCapacity, triangle, c.bReserved);
    CElePoly poly;
    Loaded(record, [&](CArchive& ar) {
      QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, c.wVersion, nullptr, nullptr);
      poly.Serialize(ar);
      EXPECT_EQ(ar.GetBytesLeft(), 0u);
    });
    EXPECT_EQ(poly.m_nPointCount, 3);
    EXPECT_GE(poly.GetRoom(), c.nRoom);
    // Without the word in the record the field stays 0.
    EXPECT_EQ(poly.m_dwPolyReserved, c.bReserved ? 0x11223344u : 0u);
    const Bytes stored = Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, c.wVersion, nullptr, nullptr);
      poly.Serialize(ar);
    });
    // The third case also returns its capacity of 1 unchanged, so the enlarged room must not find
    // its way into the record.
    EXPECT_EQ(stored, record);
  }
  // A count that the remaining bytes cannot hold is refused before anything is allocated.
  CElePoly huge;
  // 65535 points would need 65535 * 8 = 524280 bytes, but the record ends right after the two
  // counts.
  ExpectArchiveException([&] {
    Loaded(VectRecord(6500) + Word(6500) + Word(2) + Word(0xFFFF) + Word(0xFFFF), [&](CArchive& ar) {
      QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
      huge.Serialize(ar);
    });
  });
}

TEST(ElePoly, ZoomMarginsAndPixels) {
  CElePolyLine line;
  line.m_points = {{10, 10}, {20, 10}, {20, 20}};
  line.m_nPointCount = line.m_nPointCapacity = 3;
  // Each coordinate is scaled first and then shifted: x = 20 * 2 + 5 = 45, and y = 20 * 0.5 + 0 =
  // 10.
  line.Zoom(5, 0, 2.0, 0.5);
  EXPECT_EQ(line.m_points[1].x, 45);
  EXPECT_EQ(line.m_points[2].y, 10);
  EXPECT_EQ(line.m_points[0].x, 25);
  EXPECT_EQ(line.GetDrawMargin(), 5);
  CElePipeline pipe;
  pipe.m_attr.SetLineWidth(12);
  // The pipeline's margin grows with its pen: width 12 gives 60, five times the width.
  EXPECT_EQ(pipe.GetDrawMargin(), 60);

  Picture picture;
  CElePoly poly;
  poly.m_attr.SetForeColor(kRed);
  poly.m_attr.SetBackColor(kBlue);
  poly.m_attr.SetFillStyle(6);
  poly.m_attr.SetLineWidth(1);
  poly.m_points = {{2, 2}, {20, 2}, {2, 20}};
  poly.m_nPointCount = poly.m_nPointCapacity = 3;
  poly.DoDraw(picture.dc(), FALSE, 0);
  // The slanted side runs along x + y = 22. The point (5, 6) has the sum 11 and lies inside, (18,
  // 18) has 36 and lies outside, and (10, 2) is on the top edge. Row takes y first and the index
  // is x.
  EXPECT_EQ(picture.Row(6, 24)[5], 'b');
  EXPECT_EQ(picture.Row(18, 24)[18], '.');
  EXPECT_EQ(picture.Row(2, 24)[10], 'r');

  Picture pipePicture;
  CElePipeline shaded;
  shaded.m_attr.SetForeColor(RGB(0, 0, 0));
  shaded.m_attr.SetBackColor(RGB(250, 250, 250));
  shaded.m_attr.SetLineWidth(4);
  shaded.m_points = {{2, 12}, {20, 12}};
  shaded.m_nPointCount = shaded.m_nPointCapacity = 2;
  shaded.DoDraw(pipePicture.dc(), FALSE, 0);
  // The pipe is shaded across its width: the outer line at y = 10 has the pure fore colour, while
  // the axis at y = 12 reaches 200 of the back colour's 250.
  EXPECT_EQ(pipePicture.dc()->GetPixel(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(pipePicture.dc()->GetPixel(10, 12), RGB(200, 200, 200));
}

TEST(EleArc, ItsRecordHoldsNarrowAndWidePointsAndOlderRecordsTheNarrowOnly) {
  CEleArc arc;
  arc.m_points[0] = {2, 20};
  arc.m_points[1] = {22, 2};
  arc.m_points[2] = {22, 11};
  arc.m_points[3] = {2, 11};
  const Bytes base = VectRecord(6500);
  const Bytes stored = StoreShape(arc);
  // The four points as 16-bit pairs. The record repeats them as 32-bit pairs after twelve zero
  // bytes.
  const Bytes points = Word(2) + Word(20) + Word(22) + Word(2) + Word(22) + Word(11) + Word(2) + Word(11);
  const Bytes wide = Rect(2, 20, 22, 2) + Rect(22, 11, 2, 11);
  EXPECT_EQ(Bytes(stored.begin() + static_cast<std::ptrdiff_t>(base.size()), stored.end()),
            Word(6500) + Word(2) + points + Bytes(12, 0x00) + wide);

  // With the document's mapping a record from 6010/2 takes the wide points, an older one the
  // narrow ones.
  CBildDoc doc;
  // Here the mapping has factor 1, so coordinates pass through unchanged and any difference comes
  // from the choice of the point list.
  doc.m_bMapping = TRUE;
  doc.m_mapping.dXTo = 100;
  doc.m_mapping.dYTo = 100;
  doc.m_mapping.rcClient = {0, 0, 100, 100};
  // The first x is 7 in the wide list and 2 in the narrow one, which shows the list that was used.
  // The 6000 record contains the wide points as well, and they must be read past even though they
  // are not taken.
  for (auto [wVersion, nX] : {std::pair<WORD, LONG>{6500, 7}, std::pair<WORD, LONG>{6000, 2}}) {
    const Bytes record = VectRecord(wVersion) + Word(wVersion) + Word(2) + points + Bytes(12, 0x00) +
                         Rect(7, 20, 22, 2) + Rect(22, 11, 2, 11);
    CEleArc loaded;
    Loaded(record, [&](CArchive& ar) {
      QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion, &doc, nullptr);
      loaded.Serialize(ar);
      EXPECT_EQ(ar.GetBytesLeft(), 0u);
    });
    EXPECT_EQ(loaded.m_points[0].x, nX) << wVersion;
  }
}

TEST(EleArc, ArcsDrawWithThePenAndDxfSegmentsWithoutSpanDrawNothing) {
  for (BYTE byKind : {VECT_KIND_ARC, VECT_KIND_DXF_SEGMENT}) {
    Picture picture;
    CEleArc arc;
    arc.m_attr.SetKind(byKind);
    arc.m_attr.SetForeColor(kRed);
    arc.m_attr.SetLineWidth(1);
    arc.m_rect = CRect(2, 2, 22, 20);
    arc.m_points[0] = {2, 20};
    // The segment gets the same x for its first two points, 2 and 2, so it has no width to draw
    // over; the arc spans 2 to 22.
    arc.m_points[1] = {byKind == VECT_KIND_ARC ? 22 : 2, 2};
    arc.m_points[2] = {22, 11};
    arc.m_points[3] = {2, 11};
    arc.DoDraw(picture.dc(), FALSE, 0);
    bool bInk = false;
    // Searches the whole picture for a single red pixel, so the test does not depend on the exact
    // course of the arc.
    for (int y = 0; y < 24; ++y) bInk = bInk || picture.Row(y, 24).find('r') != std::string::npos;
    EXPECT_EQ(bInk, byKind == VECT_KIND_ARC);
  }
}

TEST(EleArc, ZoomScalesTheRectangleAndTheFourPoints) {
  CEleArc arc;
  arc.m_rect = CRect(2, 2, 22, 20);
  arc.m_points[0] = {2, 20};
  arc.m_points[1] = {22, 2};
  arc.m_points[2] = {-3, 11};
  arc.m_points[3] = {20, 11};
  // Rectangle and points follow the same rule, scale and then shift: left is 2 * 2 + 5 = 9, right
  // 22 * 2 + 5 = 49, top 2 * 0.5 + 1 = 2 and bottom 20 * 0.5 + 1 = 11. The points stay aligned
  // with the rectangle because of this.
  arc.Zoom(5, 1, 2.0, 0.5);
  EXPECT_EQ(arc.m_rect, CRect(9, 2, 49, 11));
  EXPECT_EQ(arc.m_points[0].x, 9);
  EXPECT_EQ(arc.m_points[0].y, 11);
  EXPECT_EQ(arc.m_points[1].y, 2);
  EXPECT_EQ(arc.m_points[2].x, -1);   // -6 + 5, truncated toward zero
  EXPECT_EQ(arc.m_points[2].y, 6);    // 5.5 + 1 truncated
  EXPECT_EQ(arc.m_points[3].x, 45);
}
