// The topology line and strand: their records at every gate and in the form for older projects,
// the point along a segment, the strand's symbol and bar geometry, connecting with and without
// a variable, the state reports of line and strand, the two-colour runs in pixels, and the
// element operations.
#include "vynor/Energy/TopEleLeitung.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../Dynele32/tests/PictureTesting.h"
#include "../../Dynele32/tests/ProcessTesting.h"
#include "vynor/Energy/TopologyServices.h"

using namespace dynele_test;
using archive_bytes::Lay;

namespace {

// Colour index i is RGB(0, 0, i), except 1 (red) and 2 (blue); the idle colours are 7 and 8.
class TestTopology : public CTopologyServices {
 public:
  // Giving red to index 1 and blue to index 2 lets a test read the chosen index off the colour:
  // RGB(0, 0, 5) on a line means that index 5 was taken.
  COLORREF GetStateColour(CProjekt*, BYTE byIndex) override {
    return byIndex == 1 ? kRed : byIndex == 2 ? kBlue : RGB(0, 0, byIndex);
  }
  COLORREF GetIdleColour(CProjekt*, int nWhich) override { return nWhich == 0 ? RGB(0, 0, 7) : RGB(0, 0, 8); }
  int GetBarHalfWidth(CProjekt*) override { return 3; }
  // Just the pointers are kept, in call order. An entry can outlive its element and then serves
  // for comparing addresses, not for access.
  void RegisterElement(CProjekt*, CTopEleLeitung* pElement, CVariableRT* pVariable) override {
    registered.push_back({pElement, pVariable});
  }
  void UnregisterElement(CProjekt*, CTopEleLeitung* pElement, CVariableRT* pVariable) override {
    unregistered.push_back({pElement, pVariable});
  }
  std::vector<std::pair<CTopEleLeitung*, CVariableRT*>> registered, unregistered;
};

// A line that records the repaints it asks for.
template <class Base>
class Recording : public Base {
 public:
  // The base's Invalidate is not called, so this list is the whole effect of a repaint request.
  // The tests expect TRUE where the line alone is repainted and FALSE where its area is.
  void Invalidate(BOOL bDeferred) override { invalidations.push_back(bDeferred); }
  std::vector<BOOL> invalidations;
};

// The line record of two points (1, 2) and (30, -4) with every field set, for a tag sub-version.
Lay LineRecord(WORD wSub, bool bFullTag) {
  // The fields go in at the place where the reader looks for them, so a field of a later
  // sub-version may sit in the middle of the record. The full tag is the word 6500 and the
  // sub-version, the short one the sub-version alone.
  Lay lay;
  if (bFullTag)
    lay.w(6500).w(wSub);
  else
    lay.w(wSub);
  // Point count 2, the two points, then width 3, first spare -7, dash 5, gap 6 and alternate width
  // 8. The values differ, so two fields read in the wrong order show up.
  lay.dw(2).dw(1).dw(2).dw(30).dw(static_cast<DWORD>(-4)).dw(3).dw(static_cast<DWORD>(-7)).dw(5).dw(6).dw(8);
  // The outline margin stands before mode and side, which therefore lie four bytes earlier in a
  // record below sub-version 4.
  if (wSub >= 4) lay.dw(2);
  lay.dw(1).dw(1);
  // Three symbol ids as words, then their flags as one DWORD.
  if (wSub >= 2) lay.w(4).w(5).w(0xFFF0).dw(0x3F);
  if (wSub >= 3) lay.dw(0x11);
  // The second spare needs the full tag as well as sub-version 5, so the form for older projects
  // ends with the key.
  if (bFullTag && wSub >= 5) lay.dw(static_cast<DWORD>(-9));
  return lay;
}

// The strand's part has a tag of its own behind the line's record: 6500 and 2 in the full form, a
// lone 1 in the short one.
Lay StrandRecord(bool bFullTag, DWORD dwBlockFlag) {
  Lay lay;
  if (bFullTag)
    lay.w(6500).w(2);
  else
    lay.w(1);
  // Five start lengths, then five end lengths, one for each terminal index 0 to 4.
  for (WORD w : {11, 12, 13, 14, 15, 21, 22, 23, 24, 25}) lay.w(w);
  lay.w(70).w(31).w(18).dw(dwBlockFlag);
  // Flag 0 announces the 44 bytes, flag 1 ends the record here. Byte b holds the value b, so
  // finding 43 in the last place shows that the whole block was read.
  if (dwBlockFlag == 0)
    for (BYTE b = 0; b < 44; ++b) lay.b(b);
  return lay;
}

// The tests run with the recording services installed; those about the built-in visualisation call
// Set(nullptr) first and connect their element afterwards.
class TopEleTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    CTopologyServices::Set(&topology);
  }
  void TearDown() override {
    // The services pointer refers to a member of this fixture, so it has to be withdrawn before
    // the fixture goes away.
    CTopologyServices::Set(nullptr);
    doc.m_EleList.RemoveAll();
    ProcessTest::TearDown();
  }
  template <class T>
  std::unique_ptr<T> Connected(std::vector<CPoint> points, CVariableRT* pVariable = nullptr) {
    // Points and widths are set before ConnectVariables because connecting computes the element's
    // rectangle from them. Whatever a test changes on the returned element later, such as a width
    // or a colour, has not gone through connecting.
    auto element = std::make_unique<T>();
    element->m_points = std::move(points);
    element->m_dwWidth = 1;
    element->m_dwAltWidth = 1;
    if (pVariable != nullptr)
      Link(*element, pVariable);
    else
      element->SetDocument(&doc);
    element->ConnectVariables();
    // What the element base repaints when it connects is not the lines' concern.
    if constexpr (requires { element->invalidations; }) element->invalidations.clear();
    return element;
  }

  TestTopology topology;
};

}  // namespace

TEST_F(TopEleTest, TheLineRecordReadsEachGateAndIsWrittenInTheFormOfItsProject) {
  struct Case {
    WORD wSub;
    bool bFullTag;
    WORD wVersion;  // the project version it is read and written for
    WORD wKey;
    // The margin comes with sub-version 4, the key with 3 and the symbol ids with 2. Below its
    // gate a field takes its default: 0 for margin and key, 0xFFFF for an id.
    DWORD dwMargin;
    WORD wFirstId;
    // True for the newest form of each project version, which is sub-version 5 for 6500 and 4 for
    // 6200. The older forms are read but stored as sub-version 4, so their bytes differ.
    bool bWrittenAlike;
  };
  const Case cases[] = {
      {5, true, 6500, 0x11, 2, 4, true},  {4, false, 6200, 0x11, 2, 4, true},
      {3, false, 6200, 0x11, 0, 4, false}, {2, false, 6200, 0, 0, 4, false},
      {1, false, 6200, 0, 0, 0xFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wSub);
    const Bytes bytes = Lay().bytes(DynBaseRecord(c.wVersion)).bytes(LineRecord(c.wSub, c.bFullTag));
    CTopEleLeitung line;
    LoadRecord(line, bytes, c.wVersion);
    ASSERT_EQ(line.m_points.size(), 2u);
    EXPECT_EQ(line.m_points[1], CPoint(30, -4));
    EXPECT_EQ(line.m_dwWidth, 3u);
    EXPECT_EQ(line.m_nSpare1, -7);
    EXPECT_EQ(line.m_dwDash, 5u);
    EXPECT_EQ(line.m_dwGap, 6u);
    EXPECT_EQ(line.m_dwAltWidth, 8u);
    EXPECT_EQ(line.m_dwOutlineMargin, c.dwMargin);
    EXPECT_EQ(line.m_nMode, 1);
    EXPECT_EQ(line.m_nSide, 1);
    EXPECT_EQ(line.m_symbolIds[0], c.wFirstId);
    EXPECT_EQ(line.m_dwKey, c.wKey);
    // The short form has no place for the second spare, so it reads as 0 there.
    EXPECT_EQ(line.m_nSpare2, c.bFullTag ? -9 : 0);
    if (c.bWrittenAlike) { EXPECT_EQ(StoreRecord(line, c.wVersion), bytes); }
    ExpectEveryCutOf<CTopEleLeitung>(bytes, c.wVersion);
  }
}

TEST_F(TopEleTest, ALineWithoutSymbolIdsReadsThemAsNoneAndWritesThemBack) {
  const Bytes bytes = Lay().bytes(DynBaseRecord(6200)).bytes(LineRecord(1, false));
  CTopEleLeitung line;
  LoadRecord(line, bytes, 6200);
  // A missing id must become 0xFFFF and not 0, as 0xFFFF is what stands for no symbol when the
  // record is written again.
  EXPECT_EQ(line.m_symbolIds, (std::array<WORD, 3>{0xFFFF, 0xFFFF, 0xFFFF}));
  EXPECT_EQ(line.m_dwSymbolFlags, 0u);
  // Written for 6200 it is the form of sub-version 4: the word 4, then every field but the last.
  const Bytes written = Lay()
                            .bytes(DynBaseRecord(6200))
                            .w(4)
                            .dw(2).dw(1).dw(2).dw(30).dw(static_cast<DWORD>(-4))
                            .dw(3).dw(static_cast<DWORD>(-7)).dw(5).dw(6).dw(8).dw(0).dw(1).dw(1)
                            .w(0xFFFF).w(0xFFFF).w(0xFFFF).dw(0).dw(0);
  // The record grows on the way: margin, flags and key, which sub-version 1 lacks, go out as 0 and
  // the three ids as 0xFFFF.
  EXPECT_EQ(StoreRecord(line, 6200), written);
}

// A point takes two DWORDs, so 0x10000000 points would need 0x80000000 bytes while 8 follow here.
// 0xFFFFFFFF is -1 when read as a signed count.
TEST_F(TopEleTest, APointCountBeyondTheBytesLeftOrBelowZeroIsRefused) {
  for (const DWORD dwCount : {0x10000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(dwCount);
    Bytes bytes = Lay().bytes(DynBaseRecord(6500)).w(6500).w(5).dw(dwCount).dw(1).dw(2);
    CTopEleLeitung line;
    ExpectArchiveException([&] { LoadRecord(line, bytes, 6500); });
    // A refused record leaves no points behind, neither half-read ones nor empty ones from an
    // early resize.
    EXPECT_TRUE(line.m_points.empty());
  }
}

TEST_F(TopEleTest, TheStrandRecordFollowsTheLineAndKeepsItsBlock) {
  struct Case {
    bool bFullTag;
    WORD wVersion;
    DWORD dwBlockFlag;
  };
  for (const Case& c : {Case{true, 6500, 0}, Case{true, 6500, 1}, Case{false, 6200, 0}}) {
    SCOPED_TRACE(c.wVersion * 10 + c.dwBlockFlag);
    const Bytes bytes = Lay()
                            .bytes(DynBaseRecord(c.wVersion))
                            .bytes(LineRecord(c.bFullTag ? 5 : 4, c.bFullTag))
                            .bytes(StrandRecord(c.bFullTag, c.dwBlockFlag));
    CTopEleStrang strand;
    // The block is filled with 0xEE first, so the 0 expected after flag 1 can only come from the
    // load clearing it. Without that, old contents would survive a record that carries no block.
    strand.m_spareBlock.fill(0xEE);
    LoadRecord(strand, bytes, c.wVersion);
    EXPECT_EQ(strand.m_startLengths, (std::array<SHORT, 5>{11, 12, 13, 14, 15}));
    EXPECT_EQ(strand.m_endLengths, (std::array<SHORT, 5>{21, 22, 23, 24, 25}));
    EXPECT_EQ(strand.m_nSymbolPos, 70);
    EXPECT_EQ(strand.m_nSymbolLength, 31);
    EXPECT_EQ(strand.m_nBoxSize, 18);
    EXPECT_EQ(strand.m_spareBlock[43], c.dwBlockFlag == 0 ? 43 : 0);
    // Storing gives the same bytes, so a block that came with flag 1 goes out with flag 1 again
    // and no bytes after it.
    EXPECT_EQ(StoreRecord(strand, c.wVersion), bytes);
    ExpectEveryCutOf<CTopEleStrang>(bytes, c.wVersion);
  }
}

TEST_F(TopEleTest, APointMovesAlongTheDominantAxisAndStopsAtTheEnd) {
  struct Case {
    // The distance counts along the longer axis, not along the slope. From (0, 0) to (20, 100)
    // with d = 10, y moves by 10 and x by 20 * 10 / 100 = 2. A negative d moves away from the
    // target: from (50, 0) towards (100, 0), -10 gives (40, 0).
    int d;
    CPoint from, to, expected;
  };
  const Case cases[] = {
      {10, {0, 0}, {100, 0}, {10, 0}},    {150, {0, 0}, {100, 0}, {100, 0}}, {10, {100, 0}, {0, 0}, {90, 0}},
      {10, {0, 0}, {20, 100}, {2, 10}},   {10, {0, 100}, {0, 0}, {0, 90}},   {10, {5, 5}, {5, 5}, {5, 5}},
      {30, {0, 0}, {60, 30}, {30, 15}},   {-10, {50, 0}, {100, 0}, {40, 0}},
  };
  // Two equal points have no longer axis to divide by, and the result is the start point itself. A
  // distance past the target, 150 on a segment of 100, ends on the target.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d << " (" << c.from.x << "," << c.from.y << ")->(" << c.to.x << ","
                                    << c.to.y << ")");
    EXPECT_EQ(TopPointTowards(c.d, c.from, c.to), c.expected);
  }
}

TEST_F(TopEleTest, TheStrandPlacesItsSymbolAndBarsAlongItsPoints) {
  struct Case {
    const char* name;
    std::vector<CPoint> points;
    // The position runs along the whole course of the points. In the last case 150 uses up the 100
    // of the first segment, which leaves 50 on the second: the symbol starts at (100, 50) and ends
    // 30 further on.
    SHORT nPos;
    // Start and end of the symbol are both kept out of the 40 pixels shortened at each end.
    // Position 10 is moved up to 40, and position 500 falls back to 100 - 40 = 60 on the last
    // segment, where start and end coincide.
    CPoint s, e;
    SHORT nSegment;
  };
  const Case cases[] = {
      {"inside the first segment", {{0, 0}, {200, 0}}, 60, {60, 0}, {90, 0}, 0},
      {"inside the shortened start", {{0, 0}, {200, 0}}, 10, {40, 0}, {70, 0}, 0},
      {"beyond the end", {{0, 0}, {100, 0}, {100, 100}}, 500, {100, 60}, {100, 60}, 1},
      {"on the second segment", {{0, 0}, {100, 0}, {100, 200}}, 150, {100, 50}, {100, 80}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTopEleStrang strand;
    strand.m_points = c.points;
    strand.m_nSymbolPos = c.nPos;
    strand.CalcSymbol(5);
    EXPECT_EQ(strand.m_nSymbolSegment, c.nSegment);
    EXPECT_EQ(strand.m_symbolPoints[0], c.s);
    EXPECT_EQ(strand.m_symbolPoints[2], c.s);
    EXPECT_EQ(strand.m_symbolPoints[3], c.e);
  }
  CTopEleStrang strand;
  strand.m_points = {{0, 0}, {200, 0}};
  strand.CalcSymbol(5);
  EXPECT_EQ(strand.m_symbolPoints[1], CPoint(70, 0));
  // The first four pairs stand at symbol points 0 to 3, x = 60, 70, 60 and 90, and the last two at
  // the terminals, 40 from each end. The 5 passed to CalcSymbol goes to either side of the strand.
  // The closing pair runs from -5 to 5, the reverse of the others, and the comparison depends on
  // that order.
  const std::array<CPoint, 12> bars = {CPoint(60, 5),  CPoint(60, -5), CPoint(70, 5),   CPoint(70, -5),
                                       CPoint(60, 5),  CPoint(60, -5), CPoint(90, 5),   CPoint(90, -5),
                                       CPoint(40, 5),  CPoint(40, -5), CPoint(160, -5), CPoint(160, 5)};
  EXPECT_EQ(strand.m_bars, bars);
  // The box is centred between the symbol's start 60 and end 90, so at 75, and reaches 10 to each
  // side.
  EXPECT_TRUE(strand.m_symbolBox == CRect(65, -10, 85, 10));
  // Fewer than two points compute nothing.
  CTopEleStrang single;
  single.m_points = {{3, 3}};
  single.CalcSymbol(5);
  EXPECT_TRUE(single.m_symbolBox == CRect(0, 0, 0, 0));
}

TEST_F(TopEleTest, ALineWithoutVariableDrawsAtOnceAndOneWithAVariableAfterTwoChecks) {
  auto idle = Connected<CTopEleLeitung>({{2, 3}, {20, 9}});
  // With no variable there is no value to wait for, so the countdown starts at 0 and the idle
  // colours apply.
  EXPECT_EQ(idle->GetStartCountdown(), 0);
  EXPECT_EQ(idle->m_colour1, RGB(0, 0, 7));
  EXPECT_EQ(idle->m_colour2, RGB(0, 0, 8));
  EXPECT_FALSE(idle->IsRegistered());
  // The points' rectangle widened by half the width and 1.
  EXPECT_TRUE(idle->m_rect == CRect(1, 2, 21, 10));
  EXPECT_TRUE(topology.registered.empty());

  CVariableRT& variable = Scaled(5, u"Line1");
  auto line = Connected<Recording<CTopEleLeitung>>({{2, 3}, {20, 9}}, &variable);
  EXPECT_TRUE(line->IsRegistered());
  EXPECT_EQ(line->m_colour1, kRed);
  EXPECT_EQ(line->m_colour2, kRed);
  ASSERT_EQ(topology.registered.size(), 1u);
  EXPECT_EQ(topology.registered[0].second, &variable);
  EXPECT_EQ(line->GetStartCountdown(), 2);
  // The countdown goes from 2 to 1 silently, from 1 to 0 with one repaint of the line, and stays
  // at 0 without asking again.
  line->OnTimer();
  EXPECT_TRUE(line->invalidations.empty());
  line->OnTimer();
  EXPECT_EQ(line->invalidations, std::vector<BOOL>{TRUE});
  line->OnTimer();
  EXPECT_EQ(line->invalidations.size(), 1u);
  // A new value asks for no repaint.
  line->OnNewValue(&variable);
  EXPECT_EQ(line->invalidations.size(), 1u);
  CTopEleLeitung* pLine = line.get();
  // The links are freed while the line still exists. Freeing and destroying together must
  // unregister it exactly once.
  line->GetLinks().Freigeben();
  line.reset();
  ASSERT_EQ(topology.unregistered.size(), 1u);
  // The line is gone by now; pLine is compared as an address and not followed.
  EXPECT_EQ(topology.unregistered[0].first, pLine);
}

TEST_F(TopEleTest, TheLineTakesItsStateBySideAndMode) {
  // w0: byte 2 index 5, byte 3 index 6, bits 8/9 the alternate width; w1: indices 3, 4, 1, 2;
  // w2: outline index 9 for side 0, 0 for side 1.
  const DWORD w1 = 0x02010403;
  struct Case {
    LONG nSide, nMode;
    // Side 0 takes its alternate width from bit 8 and side 1 from bit 9. The fourth case sets bit
    // 8 for side 1 and so keeps width 2.
    DWORD w0;
    // Side 0 takes its indices from the upper two bytes of w1, side 1 from the lower two. Mode 0
    // uses the first index for both colours, mode 1 adds the second, and mode 2 takes the second
    // colour from w0: byte 2 for side 0, byte 3 for side 1.
    COLORREF colour1, colour2;
    // The outline is the current width plus the margin on both sides: 2 + 2 * 2 = 6, or 4 + 2 * 2
    // = 8 with the alternate width. Outline index 0 switches it off, whatever the margin.
    DWORD dwWidth, dwOutline;
  };
  const Case cases[] = {
      {0, 0, 0x06050000, kRed, kRed, 2, 6},
      {0, 1, 0x06050100, kRed, kBlue, 4, 8},
      {0, 2, 0x06050000, kRed, RGB(0, 0, 5), 2, 6},
      {1, 0, 0x06050100, RGB(0, 0, 3), RGB(0, 0, 3), 2, 0},
      {1, 1, 0x06050200, RGB(0, 0, 3), RGB(0, 0, 4), 4, 0},
      {1, 2, 0x06050000, RGB(0, 0, 3), RGB(0, 0, 6), 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.nSide << " mode " << c.nMode);
    auto line = Connected<Recording<CTopEleLeitung>>({{0, 0}, {10, 0}});
    line->m_dwWidth = 2;
    line->m_dwAltWidth = 4;
    line->m_dwOutlineMargin = 2;
    // Connected worked with width 1, so the current width is brought in line with the new one
    // before the report.
    line->m_dwCurrentWidth = 2;
    line->m_nSide = c.nSide;
    line->m_nMode = c.nMode;
    line->SetTopState(0, c.w0, w1, 0x0009);
    EXPECT_EQ(line->m_colour1, c.colour1);
    EXPECT_EQ(line->m_colour2, c.colour2);
    EXPECT_EQ(line->m_dwCurrentWidth, c.dwWidth);
    EXPECT_EQ(line->m_dwOutlineWidth, c.dwOutline);
    if (c.dwOutline != 0) { EXPECT_EQ(line->m_outlineColour, RGB(0, 0, 9)); }
    EXPECT_EQ(line->GetStartCountdown(), 0);
    // The outline margin needs the area repainted.
    EXPECT_EQ(line->invalidations, std::vector<BOOL>{FALSE});
  }
}

TEST_F(TopEleTest, ANarrowerLineRepaintsItsAreaAndAnyOtherReportTheLineAlone) {
  auto line = Connected<Recording<CTopEleLeitung>>({{0, 0}, {10, 0}});
  // With equal widths and no outline margin both reports ask for the line alone.
  line->m_dwWidth = line->m_dwAltWidth = 2;
  line->SetTopState(0, 0, 0, 0);
  line->SetTopState(0, 0, 0, 0);
  EXPECT_EQ(line->invalidations, (std::vector<BOOL>{TRUE, TRUE}));
  line->m_dwAltWidth = 6;
  line->invalidations.clear();
  // 0x100 sets the bit that side 0 uses for the alternate width and the next report clears it.
  // Both changes ask for the area.
  line->SetTopState(0, 0x100, 0, 0);
  line->SetTopState(0, 0, 0, 0);
  EXPECT_EQ(line->invalidations, (std::vector<BOOL>{FALSE, FALSE}));
  EXPECT_TRUE(line->NeedsAreaRedraw());
}

TEST_F(TopEleTest, TheStrandTakesItsTerminalsSymbolAndColoursFromTheHalfwords) {
  struct Case {
    // The low three bits are the start's terminal index and the next three the end's. 0x0002 gives
    // index 2 at the start, length 10 without a bar, and index 0 at the end, length 40 with one.
    WORD h0;
    // Bit 0 stands for the bar at the start and bit 1 for the one at the end. Of the indices tried
    // here, 0 alone brings a bar.
    WORD wTerminals;
    CPoint first, last;
  };
  const Case cases[] = {
      {0x0000, 3, {40, 0}, {160, 0}},  // index 0: bar and the first length
      {0x0009, 0, {0, 0}, {200, 0}},   // index 1: no shortening, no bar
      {0x003F, 0, {30, 0}, {170, 0}},  // 7 acts as 4
      {0x0002, 2, {10, 0}, {160, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h0);
    auto strand = Connected<Recording<CTopEleStrang>>({{0, 0}, {200, 0}});
    EXPECT_EQ(strand->m_wTerminalFlags, 3);
    EXPECT_EQ(strand->m_nSymbolKind, 0);
    strand->SetTopState(0, c.h0, 0, 0);
    EXPECT_EQ(strand->m_wTerminalFlags, c.wTerminals);
    EXPECT_EQ(strand->m_points.front(), c.first);
    EXPECT_EQ(strand->m_points.back(), c.last);
    EXPECT_EQ(strand->invalidations, std::vector<BOOL>{FALSE});
  }
  // Halfword 1: kind 2, character index 6 (as 4), the alternate width; mode 1 colours from
  // halfwords 6, 7 (the extra word), 4 and 5.
  auto strand = Connected<Recording<CTopEleStrang>>({{0, 0}, {200, 0}});
  strand->m_chars = {u'a', u'b', u'c', u'd', u'e'};
  strand->m_dwAltWidth = 7;
  strand->m_nMode = 1;
  // In 0x006A the low bits give kind 2, bit 3 the alternate width and the bits from 4 up the
  // character index 6. Five characters exist, so 6 is held at 4 and picks the last one.
  strand->SetTopState(0x00020001, 0x006A0000, 0, 0x00050004);
  EXPECT_EQ(strand->m_nSymbolKind, 2);
  EXPECT_EQ(strand->m_chSymbol, u'e');
  EXPECT_EQ(strand->m_dwCurrentWidth, 7u);
  EXPECT_EQ(strand->m_colour1, kRed);
  EXPECT_EQ(strand->m_colour2, kBlue);
  EXPECT_EQ(strand->m_loadA, RGB(0, 0, 4));
  EXPECT_EQ(strand->m_loadB, RGB(0, 0, 5));
}

TEST_F(TopEleTest, DifferentColoursDrawRunsThatStartAgainAtEachSegment) {
  CTopologyServices::Set(nullptr);
  auto line = Connected<CTopEleLeitung>({{0, 5}, {13, 5}, {13, 12}});
  line->m_dwDash = 3;
  line->m_dwGap = 2;
  // Connecting fills in the colours, so the test puts in its own afterwards.
  line->m_colour1 = kRed;
  line->m_colour2 = kBlue;
  Picture picture(24, 24);
  line->Draw(picture.dc(), FALSE);
  // Three red and two blue alternate over x = 0 to 12. The pixel at 13 is already the first of the
  // second segment, which is why four red ones stand together at the end.
  EXPECT_EQ(picture.Row(5, 15), "rrrbbrrrbbrrrr.");
  // The second segment starts with the first colour again.
  std::string column;
  // The last character of a 14-pixel row is the pixel at x = 13, the column of the second segment.
  // Its end point y = 12 stays unpainted.
  for (int y = 5; y < 14; ++y) column += picture.Row(y, 14).back();
  EXPECT_EQ(column, "rrrbbrr..");
  // One colour: one polyline.
  line->m_colour2 = kRed;
  // A fresh picture, as the blue runs of the first drawing would otherwise have to be painted
  // over.
  Picture solid(24, 24);
  line->Draw(solid.dc(), FALSE);
  EXPECT_EQ(solid.Row(5, 15), "rrrrrrrrrrrrrr.");
}

TEST_F(TopEleTest, WithTheBuiltInVisualisationALineDrawsBlackAfterItsCountdown) {
  CTopologyServices::Set(nullptr);
  CVariableRT& variable = Scaled(6, u"Line2");
  auto line = Connected<CTopEleLeitung>({{0, 5}, {10, 5}}, &variable);
  Picture before(24, 24);
  line->Draw(before.dc(), FALSE);
  // While the countdown runs, Draw leaves the picture untouched.
  EXPECT_EQ(before.Row(5, 12), "............");
  line->OnTimer();
  line->OnTimer();
  Picture after(24, 24);
  line->Draw(after.dc(), FALSE);
  // Row shows the line's colour as '?', so the exact value is read with GetPixel below. Ten pixels
  // are set, x = 0 to 9, without the end point.
  EXPECT_EQ(after.Row(5, 12), "??????????..");
  EXPECT_EQ(after.dc()->GetPixel(0, 5), RGB(0, 0, 0));
  line->GetLinks().Freigeben();
}

TEST_F(TopEleTest, TheElementsAreNotOperatedAndScaleTheirPoints) {
  CTopEleLeitung line;
  const std::pair<int, BOOL> kinds[] = {{1, FALSE}, {2, TRUE}, {3, FALSE}, {4, FALSE}, {5, TRUE}, {0, TRUE}};
  for (const auto& [nKind, bAnswer] : kinds) EXPECT_EQ(line.CanOperate(nKind), bAnswer) << nKind;
  EXPECT_EQ(line.GetElementType(), 21);
  EXPECT_EQ(CTopEleStrang().GetElementType(), 22);
  EXPECT_FALSE(line.NeedsAreaRedraw());
  line.m_points = {{10, 20}, {-3, 7}};
  // The factor is applied first, then the offset, and the sum is cut towards zero: -3 * 1.5 + 5 =
  // 0.5 becomes 0, and 7 * 0.5 - 5 = -1.5 becomes -1.
  line.Zoom(5, -5, 1.5, 0.5);
  EXPECT_EQ(line.m_points, (std::vector<CPoint>{{20, 5}, {0, -1}}));
}

TEST_F(TopEleTest, AStrandOfTheBuiltInVisualisationShowsBothBarsFortyPixelsFromItsEnds) {
  CTopologyServices::Set(nullptr);
  auto strand = Connected<CTopEleStrang>({{0, 20}, {100, 20}});
  Picture picture(110, 40);
  strand->Draw(picture.dc(), FALSE);
  const COLORREF kBlack = RGB(0, 0, 0);
  EXPECT_EQ(picture.dc()->GetPixel(50, 20), kBlack);
  // The far bar stands at 100 - 40 = 60. Being black 4 pixels and white 6 pixels from the strand
  // limits the bar's length from both sides.
  for (const int x : {40, 60}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(picture.dc()->GetPixel(x, 16), kBlack);
    EXPECT_EQ(picture.dc()->GetPixel(x, 24), kBlack);
    EXPECT_EQ(picture.dc()->GetPixel(x, 14), kWhite);
  }
  EXPECT_EQ(picture.dc()->GetPixel(50, 16), kWhite);
}

TEST_F(TopEleTest, AStateReportColoursTheLinkedSymbolsByTheirFlagBits) {
  RecordingSymbol first(7), second(8);
  Enter(first);
  Enter(second);
  auto line = std::make_unique<CTopEleLeitung>();
  line->m_points = {{0, 0}, {10, 0}};
  line->m_symbolIds = {7, 8, 0xFFF0};
  // Symbol 1: fill and line; symbol 2: its line only.
  line->m_dwSymbolFlags = 0b0111;
  line->SetDocument(&doc);
  line->ConnectVariables();
  EXPECT_EQ(line->GetLinkedSymbol(0), &first);
  EXPECT_EQ(line->GetLinkedSymbol(1), &second);
  EXPECT_EQ(line->GetLinkedSymbol(2), nullptr);
  // Byte 2 of w1, index 1, colours the first symbol red and byte 3, index 2, the second blue. The
  // first gets fill and line together and is still repainted once.
  line->SetTopState(0, 0, 0x02010000, 0);
  EXPECT_EQ(first.fill, static_cast<LONG>(kRed));
  EXPECT_EQ(first.line, static_cast<LONG>(kRed));
  EXPECT_EQ(first.nInvalidated, 1);
  EXPECT_EQ(second.line, static_cast<LONG>(kBlue));
  EXPECT_EQ(second.nInvalidated, 1);
  // The symbols are locals of this test, so the document's list is emptied before they are
  // destroyed.
  doc.m_EleList.RemoveAll();
}

TEST_F(TopEleTest, AStrandReachesOverItsBarsAndSymbolBoxAndOneOfOnePointOnlyOverItsPoint) {
  auto strand = Connected<CTopEleStrang>({{0, 20}, {100, 20}});
  // The bars (3 pixels to each side) lie inside the symbol box (10 to each side of the strand);
  // all of it widened by half the width and 1.
  EXPECT_TRUE(strand->m_rect == CRect(-1, 9, 101, 31));
  auto single = Connected<CTopEleStrang>({{50, 50}});
  // One point gives no symbol box, so the point itself widened by 1 is all that remains.
  EXPECT_TRUE(single->m_rect == CRect(49, 49, 51, 51));
}
