// The moved-symbol element and its moving links: the link's record through a screen's mapping
// (and the correction of older records), the element's record, the connection rules and how
// values move, zoom and rotate the symbol.
#include "vynor/Dynele32/EleBeweg.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ErrorLogCapture.h"
#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

Bytes Double(double dValue) {
  Bytes bytes(8);
  std::memcpy(bytes.data(), &dValue, 8);  // the machine is little-endian, as the file
  return bytes;
}

// The link's own part: tag, raw range, pixel range and kind.
Bytes LinkFields(WORD wVersion, double dMin, double dMax, LONG nStart, LONG nEnd, WORD wKind) {
  return Word(wVersion) + Word(3) + Double(dMin) + Double(dMax) + Dword(static_cast<DWORD>(nStart)) +
         Dword(static_cast<DWORD>(nEnd)) + Word(wKind);
}

// A link without project takes the archive's version for its tags.
const Bytes& LinkBase() {
  static const Bytes base = Stored([](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    CDynEleVar().Serialize(ar);
  });
  return base;
}

// x: world 0 to 1000 on 200 pixels; y: world 0 to 1000 on 100 pixels.
void Map(CBildDoc& doc) {
  doc.m_bMapping = TRUE;
  doc.m_mapping.dXTo = 1000;
  doc.m_mapping.dYTo = 1000;
  doc.m_mapping.rcClient = {0, 0, 200, 100};
}

void WithScreen(CBildDoc& doc, const std::function<void(CArchive&)>& serialize, CArchive& ar) {
  QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, &doc, nullptr);
  serialize(ar);
}

class EleBewegTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pLevel = &Scaled(1, u"Level");
    element.m_wSymbolNumber = 7;
    element.m_byXReference = 2;
    element.m_byYReference = 3;
    Enter(symbol);
  }
  void TearDown() override {
    element.GetLinks().Freigeben();
    doc.m_EleList.RemoveAll();
    ProcessTest::TearDown();
  }
  CDynEleVarBeweg* Moving(WORD wKind, double dMin, double dMax, LONG nStart, LONG nEnd) {
    auto* pLink = new CDynEleVarBeweg;
    pLink->CopyFrom(CDynEleVar(plant.get(), pLevel));
    pLink->m_wMoveKind = wKind;
    pLink->m_dRawMin = dMin;
    pLink->m_dRawMax = dMax;
    pLink->m_nPixelStart = nStart;
    pLink->m_nPixelEnd = nEnd;
    Link(element, pLevel, pLink);
    return pLink;
  }

  RecordingSymbol symbol{7};
  CEleBeweg element;
  CVariableRT* pLevel = nullptr;
};

}  // namespace

TEST(DynEleVarBewegRecord, PixelKindsAreStoredInTheScreensGlobalCoordinates) {
  CBildDoc doc;
  Map(doc);
  struct Case {
    WORD wKind;
    LONG nStart, nEnd;        // client pixels
    LONG nStored0, nStored1;  // in the record
  } cases[] = {{1, 20, 60, 100, 300}, {2, 10, 30, 100, 300}, {5, 90, 180, 90, 180}, {3, 20, 60, 20, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wKind);
    CDynEleVarBeweg link;
    link.m_dRawMin = 1.5;
    link.m_dRawMax = -2;
    link.m_nPixelStart = c.nStart;
    link.m_nPixelEnd = c.nEnd;
    link.m_wMoveKind = c.wKind;
    const Bytes expected = LinkBase() + LinkFields(6500, 1.5, -2, c.nStored0, c.nStored1, c.wKind);
    const Bytes written = Stored([&](CArchive& ar) { WithScreen(doc, [&](CArchive& a) { link.Serialize(a); }, ar); });
    EXPECT_EQ(written, expected);
    CDynEleVarBeweg loaded;
    Loaded(written, [&](CArchive& ar) { WithScreen(doc, [&](CArchive& a) { loaded.Serialize(a); }, ar); });
    EXPECT_EQ(loaded.m_nPixelStart, c.nStart);
    EXPECT_EQ(loaded.m_nPixelEnd, c.nEnd);
    EXPECT_EQ(loaded.m_dRawMax, -2);
  }
  // Before 6203/2 the end of an x movement was stored as a y coordinate, the start of a y
  // movement as an x coordinate.
  for (const auto& [wKind, nStart, nEnd, nClientStart, nClientEnd] :
       {std::tuple<WORD, LONG, LONG, LONG, LONG>{1, 100, 600, 20, 60}, {2, 200, 300, 40, 30}}) {
    CDynEleVarBeweg loaded;
    Loaded(LinkBase() + LinkFields(6100, 0, 1, nStart, nEnd, wKind),
           [&](CArchive& ar) { WithScreen(doc, [&](CArchive& a) { loaded.Serialize(a); }, ar); });
    EXPECT_EQ(loaded.m_nPixelStart, nClientStart) << wKind;
    EXPECT_EQ(loaded.m_nPixelEnd, nClientEnd) << wKind;
  }
  ExpectEveryCutRaises(LinkBase() + LinkFields(6500, 1, 2, 3, 4, 5), [](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    CDynEleVarBeweg().Serialize(ar);
  });
}

TEST(EleBewegRecord, ItsFieldsFollowTheBaseRecordWhateverTheVersion) {
  for (WORD wVersion : {6500, 6000}) {
    const Bytes record = Word(wVersion) + Word(6) + DynBaseRecord(wVersion) + Word(6) + Word(65534) + Bytes{2, 3} +
                         Word(9) + Bytes{1, 0, 1, 0, 1};
    CEleBeweg element;
    LoadRecord(element, record, wVersion);
    EXPECT_EQ(element.m_byYReference, 3);
    EXPECT_EQ(element.m_wSymbolNumber, 9);
    EXPECT_EQ(element.m_byKindActive[4], 1);
    EXPECT_EQ(StoreRecord(element, wVersion), record);
    ExpectEveryCutOf<CEleBeweg>(record, wVersion);
  }
}

TEST_F(EleBewegTest, ConnectingNeedsTheSymbolAVariableAndAValueRange) {
  qvtest::ErrorLogCapture log;
  Moving(MOVE_X, 0, 100, 10, 110);
  element.m_wSymbolNumber = 8;
  EXPECT_FALSE(element.ConnectVariables());
  EXPECT_EQ(log.Field(4), std::vector<std::string>{"247"});
  EXPECT_EQ(log.Field(3), std::vector<std::string>{"..\\vynOr32\\Dynele32\\ELEBEWEG"});
  EXPECT_EQ(log.Field(49), std::vector<std::string>{"Symbol existiert nicht"});

  element.m_wSymbolNumber = 7;
  ASSERT_TRUE(element.ConnectVariables());
  EXPECT_TRUE(symbol.bDirty);
  ASSERT_TRUE(element.GetMovement(MOVE_X).has_value());
  EXPECT_EQ(element.GetMovement(MOVE_X)->nRange, 100);

  Moving(ROTATE, 50, 50, 0, 90);  // a range of zero width
  EXPECT_FALSE(element.ConnectVariables());
  EXPECT_EQ(log.Field(49).size(), 1u);
  EXPECT_TRUE(element.IsInputRT());
}

TEST_F(EleBewegTest, ValuesInsideTheRangeMoveZoomAndRotateTheSymbol) {
  Moving(MOVE_X, 0, 100, 10, 110);
  Moving(MOVE_Y, 100, 0, 10, 110);   // runs the other way
  Moving(ROTATE, 0, 100, 90, 180);   // from 0 over the range of 90
  for (BYTE& byActive : element.m_byKindActive) byActive = 1;
  ASSERT_TRUE(element.ConnectVariables());
  using Move = RecordingSymbol::Move;
  struct Case {
    double dValue;
    std::vector<Move> moves;
  } cases[] = {
      {0, {{'x', 10, 2}, {'y', 110, 3}, {'r', 0, 2 + 256 * 3}}},
      {100, {{'x', 110, 2}, {'y', 10, 3}, {'r', 90, 2 + 256 * 3}}},
      {25, {{'x', 35, 2}, {'y', 85, 3}, {'r', 22, 2 + 256 * 3}}},
      {101, {}},  // outside the range: the symbol stays
  };
  for (const Case& c : cases) {
    symbol.moves.clear();
    SetValue(*pLevel, c.dValue);
    element.OnNewValue(pLevel);
    EXPECT_EQ(symbol.moves, c.moves) << c.dValue;
  }
  // An inactive kind only refreshes the symbol.
  element.m_byKindActive[MOVE_X - 1] = 0;
  symbol.moves.clear();
  element.OnNewValue(pLevel);
  EXPECT_EQ(symbol.nRefreshed, 1);
  EXPECT_EQ(symbol.moves.size(), 0u);  // 101 is still outside for the others
}

TEST_F(EleBewegTest, ZoomScalesThePixelMovementsAndBlinkPhasesReachTheSymbolOnce) {
  Moving(MOVE_X, 0, 100, 10, 110);
  Moving(ROTATE, 0, 100, 90, 180);
  ASSERT_TRUE(element.ConnectVariables());
  element.Zoom(5, 0, 2.0, 1.0);
  EXPECT_EQ(element.GetMovement(MOVE_X)->nStart, 25);
  EXPECT_EQ(element.GetMovement(MOVE_X)->nEnd, 225);
  EXPECT_EQ(element.GetMovement(MOVE_X)->nRange, 200);
  EXPECT_EQ(element.GetMovement(ROTATE)->nStart, 90);
  element.OnBlinkPhase();
  EXPECT_EQ(symbol.nBlinkPhases, 1);
  EXPECT_FALSE(element.CanOperate(1));
  EXPECT_TRUE(element.CanOperate(4));
}
