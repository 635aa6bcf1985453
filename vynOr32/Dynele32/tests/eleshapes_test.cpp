// Rounded rectangles and lines: their records, the line's shape and frame rectangles, zooming,
// end points through the document's mapping, and their pixels.
#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ScreensTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/EleShapes.h"
#include "vynor/Screens/BildDoc.h"

using namespace screens_test;
using namespace dynele_test;

namespace {

template <class T>
Bytes StoreShape(T& shape, CBildDoc* pDoc = nullptr) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, pDoc, nullptr);
    shape.Serialize(ar);
  });
}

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
  const Bytes base = StoreShape(plain);
  const Bytes stored = StoreShape(round);
  EXPECT_EQ(Bytes(stored.begin() + static_cast<std::ptrdiff_t>(base.size()), stored.end()),
            Word(6500) + Word(1) + Dword(8) + Dword(6));
  CEleRndRect loaded;
  LoadShape(loaded, stored);
  EXPECT_EQ(loaded.m_cornerSize, CPoint(8, 6));
  loaded.Zoom(0, 0, 2.0, 2.0);
  EXPECT_EQ(loaded.m_cornerSize, CPoint(8, 6));

  CEleLinie line;
  line.m_startPoint = CPoint(10, 20);
  line.m_endPoint = CPoint(50, 20);
  const Bytes lineBytes = StoreShape(line);
  EXPECT_EQ(Bytes(lineBytes.end() - 20, lineBytes.end()), Word(6500) + Word(1) + Rect(10, 20, 50, 20));
  for (size_t n = 0; n < lineBytes.size(); ++n) {
    CEleLinie cut;
    ExpectArchiveException([&] {
      Loaded(Bytes(lineBytes.begin(), lineBytes.begin() + static_cast<std::ptrdiff_t>(n)), [&](CArchive& ar) { cut.Serialize(ar); });
    });
  }

  CBildDoc doc;
  doc.m_bMapping = TRUE;
  doc.m_mapping.dXTo = 1000;
  doc.m_mapping.dYTo = 1000;
  doc.m_mapping.rcClient = {0, 0, 100, 100};
  line.SetDocument(&doc);
  const Bytes global = StoreShape(line, &doc);
  EXPECT_EQ(Bytes(global.end() - 16, global.end()), Rect(100, 200, 500, 200));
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
    EXPECT_EQ(line.GetShapeRect(), CRect(4, 6, 14, 7));
    line.DoDraw(picture.dc(), FALSE, 0);
    if (c.wWidth == 1) {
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
  EXPECT_EQ(picture.Row(2, 24)[2], '.');
  EXPECT_EQ(picture.Row(2, 24)[11], 'r');
  EXPECT_EQ(picture.Row(11, 24)[11], 'b');
  EXPECT_EQ(picture.Row(20, 24)[11], 'r');
}
