// The element base: the common element record byte by byte, older records and every cut, the
// document's coordinate mapping, geometry (zoom, origin, corner radii, fill angle), focus,
// visibility, hit testing and the two ways of asking for a repaint.
#include "vynor/Dynele32/EleObj.h"

#include <gtest/gtest.h>

#include <functional>

#include "ScreensTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Screens/BildDoc.h"

using namespace screens_test;
using projekt_test::Utf8;

namespace {

// The record of 6500/7 of an element with the rectangle (10, 20, 110, 70), the name "E",
// identifier 7, station "St", zoom 1 to 200, origins 2 and 3, frame mode 1 in colour 0x0000FF
// with distance 4 and width 2, fill angle 0.5 and 25 per cent, corner 2 with radius (5, -1),
// default radius (3, 3), relative radii, the mode-2 settings at their defaults.
Bytes FullRecord() {
  Bytes bytes = Word(6500) + Word(7) + Rect(10, 20, 110, 70) + Word(0) + Wide(u"E") + Dword(7) + Wide(u"St") + Word(1) +
                Word(200) + Bytes{2, 3};
  bytes = bytes + Dword(0x0000FF) + Word(4) + Word(2) + Dword(0x3F000000) + Word(25);
  bytes = bytes + Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF) + Dword(5) + Dword(0xFFFFFFFF);
  bytes = bytes + Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF) + Dword(0xFFFFFFFF);
  bytes = bytes + Dword(3) + Dword(3) + Bytes{1, 1} + Dword(0x40AFEDDF) + Bytes{102, 0} + Dword(0);
  return bytes + Word(0) + Word(0);
}

void FillFullElement(CEleObj& e) {
  e.m_rect = CRect(10, 20, 110, 70);
  e.m_strName = u"E";
  e.m_dwId = 7;
  e.m_strStation = u"St";
  e.m_nZoomMin = 1;
  e.m_nZoomMax = 200;
  e.m_byOriginH = 2;
  e.m_byOriginV = 3;
  e.m_dwFrameMode = 1;
  e.m_frameColor = 0x0000FF;
  e.m_wFrameDistance = 4;
  e.m_wFrameWidth = 2;
  e.m_fFillAngle = 0.5f;
  e.m_nFillPercent = 25;
  e.m_radii[1] = CPoint(5, -1);
  e.m_defaultRadius = CPoint(3, 3);
  e.m_bRadiiRelative = TRUE;
}

Bytes StoreFor(CEleObj& e, WORD wVersion, CBildDoc* pDoc = nullptr) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion, pDoc, nullptr);
    e.Serialize(ar);
  });
}

void LoadInto(CEleObj& e, const Bytes& bytes, CBildDoc* pDoc = nullptr) {
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, pDoc, nullptr);
    e.Serialize(ar);
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
}

// An element that operates when told to and counts its repaint requests.
class Operable : public CEleRect {
 public:
  BOOL CanOperate(int) override { return m_bOperable; }
  void OnVisibleChanged() override { ++m_nRequests; }
  BOOL m_bOperable = FALSE;
  int m_nRequests = 0;
};

}  // namespace

TEST(EleRecord, IsWrittenFieldByFieldAndReadBack) {
  CEleRect element;
  FillFullElement(element);
  EXPECT_EQ(StoreFor(element, 6500), FullRecord());

  CEleRect loaded;
  LoadInto(loaded, FullRecord());
  EXPECT_EQ(loaded.m_rect, CRect(10, 20, 110, 70));
  EXPECT_EQ(Utf8(loaded.m_strName), "E");
  EXPECT_EQ(loaded.m_dwId, 7u);
  EXPECT_EQ(Utf8(loaded.m_strStation), "St");
  EXPECT_EQ(loaded.m_nZoomMax, 200);
  EXPECT_EQ(loaded.m_byOriginV, 3);
  EXPECT_EQ(loaded.m_dwFrameMode, 1u);
  EXPECT_EQ(loaded.m_wFrameDistance, 4);
  EXPECT_EQ(loaded.m_fFillAngle, 0.5f);
  EXPECT_EQ(loaded.m_radii[1], CPoint(5, -1));
  EXPECT_TRUE(loaded.AreCornerRadiiRelative());
  EXPECT_EQ(StoreFor(loaded, 6500), FullRecord());
}

TEST(EleRecord, OlderRecordsKeepTheDefaultsOfTheFieldsTheyLack) {
  // 0/1: rectangle, overlap word and name only; 0/3 adds the identifier, station and zoom range;
  // 0/4 the origins and the property list; 6400 (6220/5 on) the frame as a yes/no byte.
  const Bytes base = Rect(1, 2, 3, 4) + Word(0) + Wide(u"N");
  const Bytes v01 = Word(1) + base + Word(0);
  const Bytes v03 = Word(3) + base + Dword(9) + Wide(u"S") + Word(5) + Word(6) + Word(0);
  const Bytes v04 = Word(4) + base + Dword(9) + Wide(u"S") + Word(5) + Word(6) + Bytes{3, 2} + Word(0) + Word(0);
  const Bytes v6400 = Word(6400) + Word(7) + base + Dword(9) + Wide(u"S") + Word(5) + Word(6) + Bytes{3, 2} + Bytes{1} +
                      Dword(0xFF) + Word(8) + Word(3) + Word(0) + Word(0);

  CEleRect e1;
  LoadInto(e1, v01);
  EXPECT_EQ(e1.m_dwId, 0u);
  EXPECT_TRUE(e1.m_strStation.IsEmpty());
  EXPECT_EQ(e1.m_nZoomMin, -1);
  EXPECT_EQ(e1.m_byOriginH, 1);
  CEleRect e3;
  LoadInto(e3, v03);
  EXPECT_EQ(e3.m_dwId, 9u);
  EXPECT_EQ(e3.m_nZoomMax, 6);
  EXPECT_EQ(e3.m_byOriginH, 1);
  EXPECT_EQ(e3.m_dwFrameMode, 0u);
  EXPECT_EQ(e3.m_wFrameDistance, 30);
  CEleRect e4;
  LoadInto(e4, v04);
  EXPECT_EQ(e4.m_byOriginH, 3);
  CEleRect e6400;
  LoadInto(e6400, v6400);
  EXPECT_EQ(e6400.m_dwFrameMode, 1u);
  EXPECT_EQ(e6400.m_frameColor, 0xFFu);
  EXPECT_EQ(e6400.m_wFrameWidth, 3);

  // Frame mode 2 for a project of 6400 is stored as "not 1" and read back as 0.
  e6400.m_dwFrameMode = 2;
  CEleRect back;
  LoadInto(back, StoreFor(e6400, 6400));
  EXPECT_EQ(back.m_dwFrameMode, 0u);
}

TEST(EleRecord, EveryCutRaisesTheArchiveException) {
  const Bytes full = FullRecord();
  ExpectEveryCutRaises(full, [](CArchive& ar) { CEleRect().Serialize(ar); });
}

TEST(EleRecord, TheDocumentsMappingHoldsGlobalCoordinatesInTheFile) {
  CBildDoc doc;
  doc.m_bMapping = TRUE;
  doc.m_mapping.dXTo = 1000;
  doc.m_mapping.dYTo = 1000;
  doc.m_mapping.rcClient = {0, 0, 100, 100};
  CEleRect element;
  element.SetDocument(&doc);
  element.m_rect = CRect(1, 2, 3, 4);
  element.m_dwFrameMode = 2;
  element.m_wFrameDistance = 5;
  const Bytes stored = StoreFor(element, 6500, &doc);
  EXPECT_EQ(Bytes(stored.begin() + 4, stored.begin() + 20), Rect(10, 20, 30, 40));
  EXPECT_EQ(element.m_rect, CRect(1, 2, 3, 4));
  CEleRect loaded;
  LoadInto(loaded, stored, &doc);
  EXPECT_EQ(loaded.m_rect, CRect(1, 2, 3, 4));
  EXPECT_EQ(loaded.m_wFrameDistance, 5);
  EXPECT_EQ(loaded.GetDocument(), &doc);
}

TEST(EleGeometry, ZoomOriginCornersAndFillAngle) {
  CEleRect e;
  e.m_rect = CRect(10, 10, 20, 20);
  e.Zoom(5, 0, 2.0, 1.0);
  EXPECT_EQ(e.m_rect, CRect(25, 10, 45, 20));

  struct Origin {
    BYTE h, v;
    CPoint expected;
  };
  for (const Origin& o :
       {Origin{1, 1, {10, 10}}, Origin{2, 2, {15, 20}}, Origin{3, 3, {21, 30}}, Origin{9, 9, {-1, -1}}}) {
    e.m_rect = CRect(10, 10, 21, 30);
    e.m_byOriginH = o.h;
    e.m_byOriginV = o.v;
    CPoint point(-1, -1);
    e.GetOriginPoint(point);
    EXPECT_EQ(point, o.expected);
  }

  e.m_defaultRadius = CPoint(10, 10);
  e.m_radii[1] = CPoint(-1, 20);
  const CRect r(0, 0, 200, 100);
  EXPECT_EQ(e.GetCornerRadius(2, &r), CPoint(10, 10));
  EXPECT_EQ(e.GetCornerRadius(7, nullptr), CPoint(10, 10));
  e.m_bRadiiRelative = TRUE;
  EXPECT_EQ(e.GetCornerRadius(2, &r), CPoint(20, 20));
  EXPECT_TRUE(e.HasRoundedCorners());
  CEleRect square;
  square.m_defaultRadius = CPoint(0, 0);
  EXPECT_FALSE(square.HasRoundedCorners());

  // Every whole angle reads back as itself (360 as 0, the same direction).
  for (SHORT nDegrees = 0; nDegrees <= 360; ++nDegrees) {
    ASSERT_TRUE(e.SetFillAngleDegrees(nDegrees));
    EXPECT_EQ(e.GetFillAngleDegrees(), nDegrees == 360 ? 0 : nDegrees) << nDegrees;
  }
  EXPECT_TRUE(e.SetFillAngleDegrees(90));
  EXPECT_FLOAT_EQ(e.m_fFillAngle, static_cast<float>(-3.14159265359 / 2));
  EXPECT_TRUE(e.SetFillAngleDegrees(270));
  EXPECT_FLOAT_EQ(e.m_fFillAngle, static_cast<float>(3.14159265359 / 2));
  EXPECT_FALSE(e.SetFillAngleDegrees(-1));
  EXPECT_FALSE(e.SetFillAngleDegrees(361));
  EXPECT_EQ(e.GetFillAngleDegrees(), 270);
}

TEST(EleRepaint, AloneFromTheQueueOrByItsAreaWithFocusOrLock) {
  CBildDoc doc;
  Operable e;
  e.SetDocument(&doc);
  e.m_rect = CRect(10, 10, 20, 20);
  e.Invalidate(TRUE);
  e.Invalidate(TRUE);
  EXPECT_EQ(doc.m_ChangedEle.GetCount(), 1);
  EXPECT_EQ(doc.m_UpdateRects.GetCount(), 0);

  e.ChangeUpdateLock(TRUE);
  e.Invalidate(TRUE);
  ASSERT_EQ(doc.m_UpdateRects.GetCount(), 1);
  EXPECT_EQ(*doc.m_UpdateRects.GetHeadRect(), CRect(9, 9, 21, 21));
  e.ChangeUpdateLock(FALSE);
  EXPECT_EQ(e.GetUpdateLock(), 0);
  delete doc.m_UpdateRects.RemoveHeadRect();

  // A focus mark: set twice, one repaint; its area grows by the focus frame width (3 without
  // project) and the element never waits in the queue.
  const int nBefore = e.m_nRequests;
  EXPECT_FALSE(e.SetElementFocus(1));
  EXPECT_TRUE(e.SetElementFocus(1));
  EXPECT_EQ(e.m_nRequests, nBefore + 1);
  doc.m_ChangedEle.RemoveAll();
  e.Invalidate(TRUE);
  EXPECT_EQ(doc.m_ChangedEle.GetCount(), 0);
  EXPECT_EQ(*doc.m_UpdateRects.GetHeadRect(), CRect(6, 6, 24, 24));
  EXPECT_TRUE(e.SetElementFocus(0));  // toggles
  EXPECT_FALSE(e.HasFocusMark());
  e.SetElementFocus(0);
  e.SetElementFocus(2);  // clears
  EXPECT_FALSE(e.HasFocusMark());
}

TEST(EleInput, HitTestNeedsVisibilityTheZoomRangeAndOperability) {
  Operable e;
  e.m_rect = CRect(10, 10, 20, 20);
  EXPECT_EQ(e.HitTest(CPoint(15, 15), 1), nullptr);  // not operable
  e.m_bOperable = TRUE;
  EXPECT_EQ(e.HitTest(CPoint(15, 15), 1), &e);
  EXPECT_EQ(e.HitTest(CPoint(20, 15), 1), nullptr);  // right edge excluded
  EXPECT_EQ(e.HitTest(CPoint(10, 10), 1), &e);
  e.SetVisible(FALSE);
  EXPECT_EQ(e.HitTest(CPoint(15, 15), 1), nullptr);
  e.SetVisible(TRUE);
  e.m_nZoomMin = 1;  // the zoom value without a screen window is 0
  EXPECT_FALSE(e.IsShownAtZoom());
  EXPECT_EQ(e.HitTest(CPoint(15, 15), 1), nullptr);
  e.m_nZoomMin = -1;
  EXPECT_TRUE(e.IsShownAtZoom());

  // A hidden parent hides its members.
  Operable parent;
  e.SetParentElement(&parent);
  parent.SetVisible(FALSE);
  EXPECT_FALSE(e.IsVisible());

  e.m_bOperable = FALSE;
  EXPECT_FALSE(e.DoLButtonDown(0, CPoint(15, 15), 0));
  EXPECT_FALSE(e.ActivateByKey());
  e.m_bOperable = TRUE;
  EXPECT_TRUE(e.DoLButtonDown(0, CPoint(15, 15), 0));
  EXPECT_TRUE(e.ActivateByKey());
  EXPECT_TRUE(e.DoRButtonUp(0, CPoint(15, 15), 0));
}
