// The symbol: its record, the transformation of its members' coordinates, moves that repaint
// only when they change, visibility of driven symbols, override colours, nested lookup and
// the rectangle with the members.
#include "vynor/Dynele32/EleSymb.h"

#include <gtest/gtest.h>

#include "ScreensTesting.h"
#include "qvtools/QV_Serialize.h"

using namespace screens_test;

namespace {

// A member that counts how often the symbol tells it that its visibility may have changed.
class Member : public CEleRect {
 public:
  explicit Member(const CRect& rect) { m_rect = rect; }
  void OnVisibleChanged() override { ++nChanges; }
  int GetDrawMargin() override { return nMargin; }
  int nChanges = 0;
  // GetDrawMargin returns this, so a test can give two members different margins and see which one
  // the symbol takes over.
  int nMargin = 1;
};

// The symbol is made on the heap and belongs to the caller. A CEleSymb does not delete its
// members, so a nested one needs its own delete as well.
CEleSymb* MakeSymbol(const CRect& rect, WORD wNumber) {
  auto* pSymbol = new CEleSymb;
  pSymbol->m_rect = rect;
  pSymbol->m_attr.SetSymbolNumber(wNumber);
  return pSymbol;
}

}  // namespace

// The symbol and a plain shape get the same rectangle, so the two records may differ only in what
// the symbol appends: the words 6500 and 1 behind the shape's fields. A symbol that wrote its tag
// first, or any further field, would fail the byte comparison.
TEST(EleSymb, TheRecordIsTheShapesRecordAndTheSymbolsTag) {
  CEleSymb symbol;
  symbol.m_rect = CRect(1, 2, 3, 4);
  CEleVect shape;
  shape.m_rect = symbol.m_rect;
  const auto store = [](CEleObj& e) {
    return Stored([&](CArchive& ar) {
      // The context is bound to the archive rather than passed to Serialize, so it has to stay
      // alive until Serialize has returned. It fixes the version under which both records are
      // written.
      QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
      e.Serialize(ar);
    });
  };
  const Bytes full = store(symbol);
  EXPECT_EQ(full, store(shape) + Word(6500) + Word(1));
  CEleSymb loaded;
  Loaded(full, [&](CArchive& ar) {
    loaded.Serialize(ar);
    // No byte may remain: a load that reads less than the store wrote would shift whatever follows
    // in the same archive.
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
  EXPECT_EQ(loaded.m_rect, CRect(1, 2, 3, 4));
  // Each call loads into a fresh temporary symbol, so one cut record cannot leave half-read fields
  // behind for the next.
  ExpectEveryCutRaises(full, [](CArchive& ar) { CEleSymb().Serialize(ar); });
}

TEST(EleSymb, PointsMapFromTheOriginZoomedToTheMovedOrigin) {
  struct Case {
    BYTE byOrigin;
    BOOL bZoom;
    LONG nZoom;
    BOOL bMove;
    LONG nMove;
    LONG x, expected;
  } cases[] = {
      {2, TRUE, 50, FALSE, 0, 100, 125},  // centre 150, local 50, zoomed 25
      {2, TRUE, 50, FALSE, 0, 201, 175},
      {1, TRUE, 200, FALSE, 0, 110, 120},
      {1, FALSE, 200, TRUE, 10, 110, 20},  // zoom off: only the move
      {3, TRUE, 50, TRUE, 300, 181, 290},
      {1, TRUE, 100, TRUE, 0, 150, 50},
  };
  // The move value is the new place of the origin and not an offset: with the left edge 100 as
  // origin and a move to 10, x 110 is local 10 and lands on 20. Zoomed fractions are cut off: from
  // the centre 150, x 201 is local 51, half of it is 25.5, and the result is 150 + 25 = 175. Only
  // the horizontal settings are filled in, so y has to stay 120.
  for (const Case& c : cases) {
    CEleSymb symbol;
    symbol.m_rect = CRect(100, 100, 201, 151);
    symbol.m_byOriginH = c.byOrigin;
    symbol.m_bZoomX = c.bZoom;
    symbol.m_nZoomX = c.nZoom;
    symbol.m_bMoveX = c.bMove;
    symbol.m_nMoveX = c.nMove;
    POINT point = {c.x, 120};
    EXPECT_EQ(symbol.TransformPoints(&point, 1), 0);
    EXPECT_EQ(point.x, c.expected) << int(c.byOrigin) << " " << c.x;
    EXPECT_EQ(point.y, 120);
  }
}

// The member's rectangle passes through inner first and then through outer. Inner puts its top
// edge on 20, which adds 20 to y, and outer puts its left edge on 10, which adds 10 to x: (5, 5,
// 15, 15) becomes (15, 25, 25, 35).
TEST(EleSymb, NestedSymbolsChainTheirTransformations) {
  CEleSymb outer, inner;
  outer.m_rect = inner.m_rect = CRect(0, 0, 100, 100);
  outer.m_bMoveX = inner.m_bMoveY = TRUE;
  outer.m_nMoveX = 10;
  inner.m_nMoveY = 20;
  // The chain runs upwards through the parent pointers alone; neither symbol has anything in its
  // member list here.
  inner.SetParentElement(&outer);
  Member member(CRect(5, 5, 15, 15));
  member.SetParentElement(&inner);
  CRect rect;
  member.GetRect(rect, FALSE, TRUE, TRUE);
  EXPECT_EQ(rect, CRect(15, 25, 25, 35));
}

// Each real change tells the member twice, so the count grows in steps of two: 2 after the first
// move, 4 after the second, 6 after the rotation. Calls that repeat the current state leave it
// alone.
TEST(EleSymb, AMoveRepaintsOnlyWhenItChanges) {
  CEleSymb symbol;
  symbol.m_rect = CRect(0, 0, 10, 10);
  Member member(CRect(0, 0, 5, 5));
  symbol.m_members.AddTail(&member);
  symbol.SymbolMoveX(50, 1);
  EXPECT_EQ(member.nChanges, 2);  // the old and the new place
  EXPECT_EQ(symbol.m_nMoveX, 50);
  symbol.SymbolMoveX(50, 1);
  EXPECT_EQ(member.nChanges, 2);
  // The position is still 50; the other second argument alone makes this a change.
  symbol.SymbolMoveX(50, 2);
  EXPECT_EQ(member.nChanges, 4);
  // The second argument packs both origins: the low byte 02 goes to m_byOriginH, the high byte 03
  // to m_byOriginV.
  symbol.SymbolRotate(30, 0x0302);
  EXPECT_EQ(symbol.m_byOriginH, 2);
  EXPECT_EQ(symbol.m_byOriginV, 3);
  symbol.SymbolRotate(30, 0x0302);
  // Checked after both rotations: the first added two, the repeated one nothing.
  EXPECT_EQ(member.nChanges, 6);
}

TEST(EleSymb, ADrivenSymbolShowsOnlyOnceItsDriverHasSetIt) {
  CEleSymb symbol;
  EXPECT_TRUE(symbol.IsVisible());
  // From here on the symbol counts as driven and stays hidden until SetSymbolColors passes a
  // visibility as its third argument. A symbol that was never marked is visible at once.
  symbol.MarkSymbolDirty();
  EXPECT_FALSE(symbol.IsVisible());
  const COLORREF red = RGB(255, 0, 0);
  symbol.SetSymbolColors(&red, SymbolColorUnchanged(), TRUE);
  EXPECT_TRUE(symbol.IsVisible());
  symbol.SetSymbolColors(&red, SymbolColorUnchanged(), FALSE);
  EXPECT_FALSE(symbol.IsVisible());
}

// The first pointer is the fill colour, the second the line colour. A colour pointer sets the
// override, null switches it off and SymbolColorUnchanged() keeps the one before. Inner has no
// parent set, so the colours reach it through outer's member list.
TEST(EleSymb, OverrideColoursAreSetKeptOrSwitchedOffAndReachNestedSymbols) {
  CEleSymb outer, inner;
  outer.m_members.AddTail(&inner);
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  COLORREF color = 0;
  EXPECT_FALSE(outer.GetDynLineColor(color));
  outer.SetSymbolColors(&red, &blue, TRUE);
  ASSERT_TRUE(inner.GetDynLineColor(color));
  EXPECT_EQ(color, blue);
  ASSERT_TRUE(inner.GetDynFillColor(color));
  EXPECT_EQ(color, red);
  EXPECT_EQ(inner.GetBackColor(), red);
  outer.SetSymbolColors(nullptr, SymbolColorUnchanged(), TRUE);
  EXPECT_FALSE(inner.GetDynFillColor(color));
  ASSERT_TRUE(inner.GetDynLineColor(color));
  EXPECT_EQ(color, blue);
  // Locals are destroyed in reverse order, inner before outer, so the list is emptied while its
  // pointer is still valid.
  outer.m_members.RemoveAll();
}

TEST(EleSymb, ASymbolIsFoundByItsNumberAlsoWhenNested) {
  CEleSymb* pOuter = MakeSymbol(CRect(0, 0, 10, 10), 1);
  CEleSymb* pInner = MakeSymbol(CRect(0, 0, 10, 10), 2);
  // The second symbol with number 1 makes the order of the search visible: if the members were
  // asked before the symbol itself, this one would be found instead of pOuter.
  CEleSymb* pAlsoOne = MakeSymbol(CRect(0, 0, 10, 10), 1);
  pOuter->m_members.AddTail(pInner);
  pOuter->m_members.AddTail(pAlsoOne);
  EXPECT_EQ(pOuter->FindBySymbolId(2), pInner);
  EXPECT_EQ(pOuter->FindBySymbolId(1), pOuter);  // itself, without asking the members
  EXPECT_EQ(pOuter->FindBySymbolId(3), nullptr);
  delete pOuter;
  delete pInner;
  delete pAlsoOne;
}

TEST(EleSymb, TheRectangleTakesItsMembersAndAnEmptyOneGrows) {
  CEleSymb symbol;
  symbol.m_rect = CRect(10, 10, 10, 20);
  // Only the empty direction grows: the width of 0 becomes 1, the height of 10 stays.
  symbol.FixEmptyRect();
  EXPECT_EQ(symbol.m_rect, CRect(10, 10, 11, 20));
  Member first(CRect(0, 15, 12, 18)), second(CRect(5, 5, 8, 30));
  second.nMargin = 4;
  symbol.m_members.AddTail(&first);
  symbol.m_members.AddTail(&second);
  CRect rect;
  // With FALSE as second argument the result is the union of the symbol's own (10, 10, 11, 20)
  // with both members: left 0 and right 12 come from the first, top 5 and bottom 30 from the
  // second. With TRUE only the symbol's own rectangle is returned.
  symbol.GetRect(rect, FALSE, TRUE, TRUE);
  EXPECT_EQ(rect, CRect(0, 5, 12, 30));
  symbol.GetRect(rect, TRUE, TRUE, TRUE);
  EXPECT_EQ(rect, CRect(10, 10, 11, 20));
  EXPECT_EQ(symbol.GetDrawMargin(), 4);
  EXPECT_TRUE(symbol.ConnectVariables());
  EXPECT_EQ(first.GetUpdateLock(), 1);
  CPoint origin;
  symbol.m_byOriginH = 3;
  symbol.m_byOriginV = 2;
  // The origin is taken from the rectangle with the members, (0, 5, 12, 30): 3 picks the right
  // edge 12, and 2 the middle (5 + 30) / 2, cut to 17.
  EXPECT_TRUE(symbol.GetSymbolOrigin(origin));
  EXPECT_EQ(origin, CPoint(12, 17));
  first.SetParentElement(&symbol);
  second.SetParentElement(&symbol);
  symbol.m_byOriginH = 1;
  symbol.m_bMoveX = TRUE;
  // The move is measured from the symbol's own left edge, not from the union's: 10 goes to 110, so
  // everything shifts by 100 and 0..12 becomes 100..112.
  symbol.m_nMoveX = 110;
  // Moved by 100: every rectangle once.
  symbol.GetRect(rect, FALSE, TRUE, TRUE);
  EXPECT_EQ(rect, CRect(100, 5, 112, 30));
}

namespace {

// A member that may refuse to connect and says when it is deleted.
class OwnedMember : public CEleRect {
 public:
  // The number is kept in m_dwId, where the test reads it back to see which members are left. The
  // counter belongs to the test and has to outlive the member.
  OwnedMember(int nName, bool bConnects, int* pDeleted) : m_bConnects(bConnects), m_pDeleted(pDeleted) {
    m_dwId = static_cast<DWORD>(nName);
  }
  ~OwnedMember() override {
    if (m_pDeleted != nullptr) ++*m_pDeleted;
  }
  BOOL ConnectVariables() override { return m_bConnects; }

 private:
  bool m_bConnects = true;
  int* m_pDeleted = nullptr;
};

Bytes StoreAt6500(CEleObj& e) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    e.Serialize(ar);
  });
}

}  // namespace

// Behind the shape's record come the word 1, the member count and then each member as the archive
// writes an object: 0xFFFF for a class not seen before, its schema 0, the length and letters of
// its name, then its fields.
TEST(EleSymbImCombi, StoresItsMembersInItsOwnRecordAndRefusesOtherObjects) {
  CEleSymbImCombi symbol;
  auto* pMember = new CEleRect;
  pMember->m_rect = CRect(1, 2, 3, 4);
  symbol.m_members.AddTail(pMember);
  CEleVect shape;
  CEleRect member;
  member.m_rect = pMember->m_rect;
  const Bytes rectClass = Bytes{0xFF, 0xFF, 0x00, 0x00, 8, 0} + Bytes{'C', 'E', 'l', 'e', 'R', 'e', 'c', 't'};
  const Bytes full = StoreAt6500(symbol);
  EXPECT_EQ(full, StoreAt6500(shape) + Word(1) + Word(1) + rectClass + StoreAt6500(member));

  CEleSymbImCombi loaded;
  Loaded(full, [&](CArchive& ar) {
    loaded.Serialize(ar);
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
  ASSERT_EQ(loaded.m_members.GetCount(), 1);
  EXPECT_EQ(loaded.m_members.GetHead()->m_rect, CRect(1, 2, 3, 4));
  ExpectEveryCutRaises(full, [](CArchive& ar) { CEleSymbImCombi().Serialize(ar); });

  const Bytes listClass = Bytes{0xFF, 0xFF, 0x00, 0x00, 10, 0} + Bytes{'Q', 'V', '_', 'C', 'O', 'b', 'L', 'i', 's', 't'};
  const Bytes head = StoreAt6500(shape) + Word(1);
  // The first record has a good rectangle followed by a list, which is no element; the second
  // announces one member and holds a null object. Both must raise, and the rectangle already read
  // in the first must not stay in the list.
  for (const Bytes& members : {Word(2) + rectClass + StoreAt6500(member) + listClass + Word(0), Word(1) + Word(0)}) {
    CEleSymbImCombi refused;
    ExpectArchiveException([&] { Loaded(head + members, [&](CArchive& ar) { refused.Serialize(ar); }); });
    EXPECT_TRUE(refused.m_members.IsEmpty());
  }
}

TEST(EleSymbImCombi, MembersThatFailToConnectGoTheRestZoomAndAreDeletedWithIt) {
  int nDeleted = 0;
  {
    CEleSymbImCombi symbol;
    // Member 2 refuses to connect. It is deleted and taken out of the list, yet ConnectVariables
    // still succeeds for the other two.
    for (int n = 1; n <= 3; ++n) symbol.m_members.AddTail(new OwnedMember(n, n != 2, &nDeleted));
    EXPECT_TRUE(symbol.ConnectVariables());
    EXPECT_EQ(nDeleted, 1);
    ASSERT_EQ(symbol.m_members.GetCount(), 2);
    EXPECT_EQ(symbol.m_members.GetHead()->m_dwId, 1u);
    EXPECT_EQ(symbol.m_members.GetTail()->m_dwId, 3u);
    EXPECT_EQ(symbol.m_members.GetHead()->GetParentElement(), &symbol);

    symbol.m_rect = CRect(0, 0, 10, 10);
    symbol.m_members.GetHead()->m_rect = CRect(1, 2, 3, 4);
    // Coordinates are scaled from zero and then shifted: the member's left edge becomes 1 * 2 + 5
    // = 7 and its top 2 * 2 + 6 = 10. Members are zoomed along with the symbol's own rectangle.
    symbol.Zoom(5, 6, 2.0, 2.0);
    EXPECT_EQ(symbol.m_rect, CRect(5, 6, 25, 26));
    EXPECT_EQ(symbol.m_members.GetHead()->m_rect, CRect(7, 10, 11, 14));
    // Without a parent nothing is transformed.
    CRect rect(1, 1, 2, 2);
    EXPECT_EQ(symbol.TransformRect(rect), 0);
    EXPECT_EQ(rect, CRect(1, 1, 2, 2));
  }
  // The symbol went out of scope with the block and deleted the two members it still had, which
  // with the refused one makes three. Unlike CEleSymb, this class owns its members.
  EXPECT_EQ(nDeleted, 3);
}
