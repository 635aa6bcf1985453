// The vector-shape base: its record byte by byte, older records converted (shading pair,
// topology colour modes), every cut, the shading direction and peak, and the basic shapes'
// pixels.
#include "vynor/Dynele32/EleVect.h"

#include <gtest/gtest.h>

#include <vector>

#include "PictureTesting.h"
#include "ScreensTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/ScreenSubstitution.h"

using namespace screens_test;
using namespace dynele_test;

namespace {

// The common record of an element with the rectangle and defaults only, for the version.
Bytes CommonRecord(WORD wVersion, const CRect& rect) {
  CEleRect element;
  element.m_rect = rect;
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion, nullptr, nullptr);
    element.Serialize(ar);
  });
}

// A block of a rectangle in red with a blue fill, line width 2, symbol id 65534.
Bytes Block(BYTE byKind = VECT_KIND_RECTANGLE) {
  Bytes block(32, 0x00);
  block[0] = byKind;
  block[1] = 0xFF;                   // fore colour red
  block[5] = 0xFE, block[6] = 0xFF;  // symbol id
  block[9] = 6;                      // solid fill
  block[10] = 2;                     // line width
  block[25 + 2] = 0xFF;              // back colour blue
  return block;
}

Bytes Load(CEleVect& shape, const Bytes& bytes) {
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    shape.Serialize(ar);
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
  return bytes;
}

}  // namespace

TEST(EleVect, TheRecordIsWrittenFieldByFieldAndReadBack) {
  const Bytes record = CommonRecord(6500, CRect(1, 2, 3, 4)) + Word(6500) + Word(10) + Block() + Dword(0) + Dword(40) +
                       Dword(200) + Bytes{1} + Bytes{1} + Word(1) + Word(3) + Word(0) + Bytes{1} + Wide(u"Net") +
                       Word(0) + Dword(0x00FF00) + Bytes{0xFF, 0xFF, 0xFF} + Dword(1) + Dword(0) + Dword(0x3F800000);
  CEleVect shape;
  Load(shape, record);
  EXPECT_EQ(shape.m_attr.Kind(), VECT_KIND_RECTANGLE);
  EXPECT_EQ(shape.GetForeColor(), 0x0000FFu);
  EXPECT_EQ(shape.GetBackColor(), 0xFF0000u);
  EXPECT_EQ(shape.GetSymbolId(), ELE_NO_SYMBOL);
  EXPECT_EQ(shape.m_nStartLum, 40);
  EXPECT_EQ(shape.m_nPeakLum, 200);
  EXPECT_TRUE(shape.m_bShaded);
  EXPECT_EQ(shape.m_nTopologyColorMode, 1);
  EXPECT_EQ(shape.m_nTopologyFeedMode, 3);
  EXPECT_EQ(shape.m_nFeedMarkingFirst, 0);
  EXPECT_EQ(projekt_test::Utf8(shape.m_strTopologyName), "Net");
  EXPECT_EQ(shape.GetBackColor2(), 0x00FF00u);
  EXPECT_TRUE(shape.m_bEndA);
  EXPECT_EQ(shape.m_fEndFactor, 1.0f);
  // With topology colouring and feed mode 3 the margin is twice the width, plus the line ends.
  EXPECT_EQ(shape.GetDrawMargin(), 4 + 8);

  const Bytes stored = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    shape.Serialize(ar);
  });
  EXPECT_EQ(stored, record);
  ExpectEveryCutRaises(record, [](CArchive& ar) { CEleVect().Serialize(ar); });
}

TEST(EleVect, OlderRecordsAreConverted) {
  // 6220/6 (6400): the old shading pair; colour mode 3 stored with the feed mode 2.
  struct Case {
    DWORD dwInverse;
    LONG nPeak;
    SHORT nAngle, nPercent;
  };
  for (const Case& c : {Case{0, 2, 90, 60}, Case{0, 8, 270, 60}, Case{1, 2, 180, 60}, Case{1, 8, 0, 60}}) {
    SCOPED_TRACE(testing::Message() << c.dwInverse << "/" << c.nPeak);
    const Bytes record = CommonRecord(6400, CRect()) + Word(6400) + Word(10) + Block() + Dword(0) + Dword(c.dwInverse) +
                         Dword(static_cast<DWORD>(c.nPeak)) + Dword(0) + Dword(0) + Bytes{0} + Bytes{1} + Word(3) +
                         Word(2) + Word(1);
    CEleVect shape;
    Load(shape, record);
    EXPECT_EQ(shape.GetFillAngleDegrees(), c.nAngle);
    EXPECT_EQ(shape.m_nFillPercent, c.nPercent);
    EXPECT_EQ(shape.GetBackColor2(), shape.GetForeColor());
    EXPECT_EQ(shape.m_nTopologyColorMode, 0);
    EXPECT_EQ(shape.m_nTopologyFeedMode, 2);
  }
  // 6203/5: colour mode 2 becomes the feed mode, asked first.
  const Bytes v62035 = CommonRecord(6203, CRect()) + Word(6203) + Word(5) + Block(VECT_KIND_CIRCLE) + Dword(0) +
                       Dword(0) + Dword(2) + Dword(0) + Dword(0) + Bytes{0} + Bytes{1} + Word(2);
  CEleVect circle;
  Load(circle, v62035);
  EXPECT_EQ(circle.m_nTopologyColorMode, 0);
  EXPECT_EQ(circle.m_nTopologyFeedMode, 2);
  EXPECT_EQ(circle.m_nFeedMarkingFirst, 1);
  EXPECT_EQ(circle.m_nConvertedFill, 2);
  EXPECT_EQ(circle.m_nFillPercent, 0);
  // Sub-version 2 below 6000/3: the old field list; a shaded flag makes shapes but angles shaded.
  const Bytes v2 = Word(2) + Rect(0, 0, 0, 0) + Word(0) + Wide(u"") + Dword(0) + Word(0) + Word(2) + Block() +
                   Dword(1) + Dword(0) + Dword(0x00FF00) + Dword(5) + Dword(10) + Dword(20);
  CEleVect old;
  Load(old, v2);
  EXPECT_TRUE(old.m_bShaded);
  EXPECT_EQ(old.GetBackColor(), 0x00FF00u);
  EXPECT_EQ(old.m_nPeakLum, 20);
}

TEST(EleVect, ShadingDirectionAndPeakFollowTheFillAngle) {
  CEleVect shape;
  shape.SetFillAngleDegrees(90);
  shape.m_nFillPercent = 40;
  EXPECT_FALSE(shape.GetShadeDirection());
  EXPECT_EQ(shape.GetShadePeak(), 3);
  shape.SetFillAngleDegrees(0);
  EXPECT_TRUE(shape.GetShadeDirection());
  EXPECT_EQ(shape.GetShadePeak(), 7);
}

TEST(EleVect, RectanglesCoverTheirRightAndBottomAndRoundOnlyWithBothRadii) {
  for (CPoint radius : {CPoint(0, 0), CPoint(10, 0), CPoint(50, 50)}) {  // per cent of the smaller side
    Picture picture;
    CEleVect shape;
    CVectAttributes& attr = shape.m_attr;
    attr.SetKind(VECT_KIND_RECTANGLE);
    attr.SetForeColor(kRed);
    attr.SetBackColor(kBlue);
    attr.SetFillStyle(6);
    attr.SetLineWidth(1);
    shape.m_rect = CRect(2, 2, 20, 20);
    shape.m_defaultRadius = radius;
    shape.DoDraw(picture.dc(), FALSE, 0);
    const bool bRound = radius.x != 0 && radius.y != 0;
    EXPECT_EQ(picture.Row(20, 24)[10], 'r');               // the bottom coordinate is covered
    EXPECT_EQ(picture.Row(2, 24)[2], bRound ? '.' : 'r');  // the corner
    EXPECT_EQ(picture.Row(10, 24)[10], 'b');
  }
}

namespace {

// A line colouring that knows the line "Feeder2", gives it red lines and blue fills while it
// has a state, and counts its sources as told.
class TestEngine : public CALCEngine {
 public:
  TestEngine() : CALCEngine(nullptr, nullptr) {}
  CALCTopologyLink* RegisterElement(CEleObj*, const CString& strName) override {
    registered.push_back(strName);
    return strName == CString(u"Feeder2") ? &link : nullptr;
  }
  void UnregisterElement(CEleObj*, CALCTopologyLink* pLink) override { unregistered.push_back(pLink); }
  BOOL GetLineColor(CALCTopologyLink*, COLORREF& color, BOOL) override { return Answer(color, kRed); }
  BOOL GetFillColor(CALCTopologyLink*, COLORREF& color, BOOL) override { return Answer(color, kBlue); }
  int GetSourceCount(CALCTopologyLink*) override { return nSources; }

  CALCTopologyLink link;
  std::vector<CString> registered;
  std::vector<CALCTopologyLink*> unregistered;
  bool bState = true;
  int nSources = 1;

 private:
  BOOL Answer(COLORREF& color, COLORREF given) const {
    if (bState) color = given;
    return bState;
  }
};

class LinesProjekt : public CProjekt {
 public:
  explicit LinesProjekt(CALCEngine* pEngine) : CProjekt(u"Lines", u"\\Lines\\", FALSE) { m_pALCEngine = pEngine; }
  ~LinesProjekt() override { m_pALCEngine = nullptr; }
};

class RenamingSubstitution : public CScreenSubstitution {
 public:
  CVariableRT* SubstituteVariable(CVariableRT* pVariable) override { return pVariable; }
  CString TranslateName(const CString& strName) override { return strName + u"2"; }
};

int Lightness(COLORREF color) { return GetRValue(color) + GetGValue(color) + GetBValue(color); }

}  // namespace

TEST(EleVectTopology, ShapesRegisterUnderTheirSubstitutedNameAndTakeTheLineColouringsColours) {
  TestEngine engine;
  LinesProjekt projekt(&engine);
  CBildDoc doc(&projekt, nullptr, nullptr);
  RenamingSubstitution substitution;
  doc.SetSubstitution(&substitution);
  {
    CEleVect shape;
    shape.SetDocument(&doc);
    shape.m_bTopology = 1;
    shape.m_strTopologyName = u"Feeder";
    shape.m_bSubstituteTopologyName = 1;
    ASSERT_TRUE(shape.ConnectVariables());
    EXPECT_EQ(engine.registered, std::vector<CString>{CString(u"Feeder2")});
    ASSERT_EQ(shape.GetTopologyLink(), &engine.link);

    COLORREF color = 0;
    EXPECT_TRUE(shape.GetVectLineColor(color, TRUE));
    EXPECT_EQ(color, kRed);
    EXPECT_TRUE(shape.GetVectFillColor(color, TRUE));
    EXPECT_EQ(color, kBlue);
    engine.bState = false;
    EXPECT_FALSE(shape.GetVectLineColor(color, TRUE));
    EXPECT_FALSE(shape.GetVectLineColor(color, FALSE));  // and no dynamic colour either
    engine.bState = true;

    // Colour mode 1: the topology colours become the second colours, each when asked for.
    COLORREF line = 0x010101, line2 = 0, fill = 0x020202, fill2 = 0;
    BOOL bTwoColors = FALSE;
    EXPECT_FALSE(shape.GetTopologyColors(line, bTwoColors, &line2, fill, &fill2));
    shape.m_nTopologyColorMode = 1;
    EXPECT_TRUE(shape.GetTopologyColors(line, bTwoColors, nullptr, fill, &fill2));
    EXPECT_TRUE(bTwoColors);
    EXPECT_EQ(fill2, kBlue);
    EXPECT_EQ(line2, 0u);
    EXPECT_EQ(line, 0x010101u);

    // Feed marking while more than one source feeds the shape.
    int nWidth = 3;
    shape.m_nTopologyFeedMode = 3;
    EXPECT_FALSE(shape.GetTopologyFeedStyle(line, nWidth, fill));
    engine.nSources = 2;
    EXPECT_TRUE(shape.GetTopologyFeedStyle(line, nWidth, fill));
    EXPECT_EQ(nWidth, 6);
    shape.m_nTopologyFeedMode = 2;
    line = RGB(0x80, 0, 0);
    fill = RGB(0, 0, 0x80);
    EXPECT_TRUE(shape.GetTopologyFeedStyle(line, nWidth, fill));
    EXPECT_GT(Lightness(line), Lightness(RGB(0x80, 0, 0)));
    EXPECT_GT(Lightness(fill), Lightness(RGB(0, 0, 0x80)));
    shape.m_nTopologyFeedMode = 4;
    EXPECT_FALSE(shape.GetTopologyFeedStyle(line, nWidth, fill));

    // The style asks the feed marking or the colours first, as feed marking first says.
    shape.m_nTopologyFeedMode = 3;
    for (SHORT nFirst : {1, 0}) {
      shape.m_nFeedMarkingFirst = nFirst;
      nWidth = 1;
      bTwoColors = FALSE;
      line2 = 0;
      EXPECT_TRUE(shape.GetTopologyStyle(line, nWidth, bTwoColors, &line2, fill, nullptr));
      EXPECT_EQ(nWidth, nFirst == 1 ? 2 : 1) << nFirst;
      EXPECT_EQ(bTwoColors, nFirst == 1 ? FALSE : TRUE) << nFirst;
    }
    shape.m_bTopology = 0;
    EXPECT_FALSE(shape.GetTopologyStyle(line, nWidth, bTwoColors, &line2, fill, nullptr));
  }
  EXPECT_EQ(engine.unregistered, std::vector<CALCTopologyLink*>{&engine.link});
}

TEST(EleVectTopology, AShapeWithoutTopologyColouringOrALineOfItsNameStaysOutside) {
  TestEngine engine;
  LinesProjekt projekt(&engine);
  CBildDoc doc(&projekt, nullptr, nullptr);
  CEleVect plain, unknown;
  plain.SetDocument(&doc);
  unknown.SetDocument(&doc);
  unknown.m_bTopology = 1;
  unknown.m_strTopologyName = u"Feeder";  // no substitution: not a line of the topology
  ASSERT_TRUE(plain.ConnectVariables());
  ASSERT_TRUE(unknown.ConnectVariables());
  EXPECT_EQ(engine.registered, std::vector<CString>{CString(u"Feeder")});
  EXPECT_EQ(unknown.GetTopologyLink(), nullptr);
  COLORREF color = 0;
  EXPECT_FALSE(unknown.GetVectLineColor(color, TRUE));
}
