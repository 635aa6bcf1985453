// The diagram entities: the text line, size limits, markers and hit codes, group selection,
// the store's operations and commands, the field splitter, the layout entity and the fitting of
// the condition, step and transition entities.
#include <gtest/gtest.h>

#include <memory>

#include "vynor/Graph7/DiagramEntity.h"
#include "vynor/Graph7/DiagramEntityInput.h"
#include "vynor/Graph7/DiagramEntityLayouter.h"
#include "vynor/Graph7/DiagramEntityStep.h"
#include "vynor/Graph7/DiagramEntityText.h"

namespace {

// Tests diagram entities and their store without a window, by setting state directly and comparing
// rectangles, lookups and text lines. The helper makes a plain entity that the caller passes on to
// a store or a layout entity. A text line is a type name, a colon, eight common fields and, for
// some types, further ones, closed by a semicolon. Several tests rely on steps made earlier in the
// same test, such as the entity order after each store command, so their statements cannot be
// moved freely.
CDiagramEntity* Entity(LONG l, LONG t, LONG r, LONG b, LONG nGroup = 0) {
  auto* p = new CDiagramEntity;
  p->SetRect(l, t, r, b);
  p->SetGroup(nGroup);
  return p;
}

TEST(DiagramEntity, TheTextLineEscapesItsSeparatorsAndReadsBack) {
  CDiagramEntity entity;
  entity.SetRect(10, 20, 110, 70);
  entity.SetGroup(3);
  entity.SetName(u"7");
  // The empty fields are kept: the title before the name 7, and the last one after the group 3.
  EXPECT_EQ(entity.WriteText(), u"basic:10.000000,20.000000,110.000000,70.000000,,7,3,;");

  // The title holds each character that would split the line. The pair \r\n becomes one escape and
  // must come back as both characters.
  entity.SetTitle(u"a:b;c,d\r\ne");
  const CString strLine = entity.WriteText();
  EXPECT_NE(strLine.Find(u"a\\colonb\\semicolonc\\commad\\newlinee"), -1);
  CDiagramEntity back;
  ASSERT_TRUE(back.ReadFromText(strLine));
  EXPECT_EQ(back.GetTitle(), u"a:b;c,d\r\ne");

  CDiagramEntity comma;
  // An escape ends with its own word, so the y after it belongs to the title again.
  ASSERT_TRUE(comma.ReadFromText(u"basic:0,0,1,1,x\\commay,N,0,;"));
  EXPECT_EQ(comma.GetTitle(), u"x,y");

  CDiagramEntity read;
  CString strRest = u"basic:1.9,-2.7,40,30,T,N,0,P;";
  ASSERT_TRUE(read.ReadFromText(strRest));
  // Fractions are cut toward zero, so 1.9 gives 1 and -2.7 gives -2.
  EXPECT_EQ(*read.GetStoredRect(), CRect(1, -2, 40, 30));
  EXPECT_EQ(read.GetTitle(), u"T");
  EXPECT_EQ(read.GetName(), u"N");
  // ReadFields takes the eight common fields off the front and leaves the others in the string
  // without the closing semicolon; with nothing further it leaves an empty string.
  CString strFields = u"1,2,3,4,T,N,0,P,x,y;";
  ASSERT_TRUE(read.ReadFields(strFields));
  EXPECT_EQ(strFields, u"x,y");
  CString strNone = u"1,2,3,4,T,N,0,P;";
  ASSERT_TRUE(read.ReadFields(strNone));
  EXPECT_EQ(strNone, u"");

  // One field too few, a colon in place of a comma and the name of another type. A refused line
  // must change nothing, so the line has to be checked before any value is stored.
  for (const char16_t* refused : {u"basic:1,2,3,4,T,N,0;", u"basic:1,2,3,4:T,N,0,P;", u"text:1,2,3,4,T,N,0,P;"}) {
    CDiagramEntity unchanged;
    unchanged.SetTitle(u"kept");
    EXPECT_FALSE(unchanged.ReadFromText(refused)) << vyn::Utf16ToUtf8(refused);
    EXPECT_EQ(unchanged.GetTitle(), u"kept");
    EXPECT_EQ(*unchanged.GetStoredRect(), CRect(0, 0, 0, 0));
  }
}

TEST(DiagramEntity, SizeLimitsMarkersAndHitCodes) {
  CDiagramEntity entity;
  EXPECT_EQ(*entity.GetStoredRect(), CRect(0, 0, 0, 0));
  entity.Clear();
  EXPECT_EQ(*entity.GetStoredRect(), CRect(0, 0, 1, 1));
  // A rectangle without extent grows to 1 × 1 from its left top corner, and the maximum size below
  // likewise cuts only the right and bottom.
  entity.SetRect(10, 10, 10, 10);
  EXPECT_EQ(*entity.GetStoredRect(), CRect(10, 10, 11, 11));
  entity.SetMaximumSize(CSize(20, 5));
  entity.SetRect(0, 0, 100, 100);
  EXPECT_EQ(*entity.GetStoredRect(), CRect(0, 0, 20, 5));

  CDiagramEntity marked;
  marked.SetMarkerSize(CSize(7, 7));
  // Half of 7 is 3 in whole numbers, so a marker reaches 3 to each side of its point. The
  // right-middle one is centred on (100, 25).
  EXPECT_EQ(marked.GetMarkerRect(DEHT_TOPLEFT, CRect(0, 0, 100, 50)), CRect(-3, -3, 3, 3));
  EXPECT_EQ(marked.GetMarkerRect(DEHT_RIGHTMIDDLE, CRect(0, 0, 100, 50)), CRect(97, 22, 103, 28));

  // A 4 x 4 entity: every marker overlaps; the highest code wins, the body only with the flag.
  CDiagramEntity small;
  small.SetRect(0, 0, 4, 4);
  EXPECT_EQ(small.HitTest(CPoint(2, 2), FALSE), DEHT_RIGHTMIDDLE);
  EXPECT_EQ(small.HitTest(CPoint(2, 2), TRUE), DEHT_BODY);
  // With the flag set markers do not count: the bottom-right one is centred here, but the body
  // excludes its right and bottom edges.
  EXPECT_EQ(small.HitTest(CPoint(4, 4), TRUE), DEHT_NONE);
  EXPECT_EQ(small.HitTest(CPoint(40, 40), FALSE), DEHT_NONE);
  EXPECT_EQ(small.GetCursorFor(DEHT_NONE), nullptr);
  // Opposite corners resize along the same diagonal and share a cursor.
  EXPECT_EQ(small.GetCursorFor(DEHT_TOPLEFT), small.GetCursorFor(DEHT_BOTTOMRIGHT));
  EXPECT_NE(small.GetCursorFor(DEHT_TOPLEFT), small.GetCursorFor(DEHT_TOPRIGHT));
}

TEST(DiagramEntity, GroupsSelectTogetherAndCommandsReachTheFirstSelectedEntity) {
  CDiagramEntityStore store;
  CDiagramEntity* a = Entity(0, 0, 10, 10, 2);
  CDiagramEntity* b = Entity(20, 0, 30, 10, 2);
  CDiagramEntity* c = Entity(40, 0, 50, 10, 0);
  for (CDiagramEntity* p : {a, b, c}) store.Add(p);
  a->Select(TRUE);
  EXPECT_TRUE(b->IsSelected());
  EXPECT_FALSE(c->IsSelected());
  // Selecting spreads through the group, unselecting does not. Group 0 means no group, which is
  // why c stayed out.
  a->Select(FALSE);
  EXPECT_TRUE(b->IsSelected());
  store.UnselectAll();
  c->Select(TRUE);
  EXPECT_EQ(store.GetSelectCount(), 1);

  // 106 brings only the first selected entity to the front.
  b->Select(TRUE);  // also selects a
  store.SendCommand(CMD_FRONT, TRUE, nullptr, nullptr);
  // Both a and b are selected, but only a moves: the order a, b, c becomes b, c, a.
  EXPECT_EQ(store.GetAt(2), a);
  EXPECT_EQ(store.GetAt(0), b);
  store.UnselectAll();
  c->Select(TRUE);
  // From b, c, a the entity c goes to the bottom, giving c, b, a; up and down then move it by one
  // place and back.
  store.SendCommand(CMD_BOTTOM, TRUE, nullptr, nullptr);
  EXPECT_EQ(store.GetAt(0), c);
  store.SendCommand(CMD_UP, TRUE, nullptr, nullptr);
  EXPECT_EQ(store.GetAt(1), c);
  store.SendCommand(CMD_DOWN, TRUE, nullptr, nullptr);
  EXPECT_EQ(store.GetAt(0), c);
  // 102: the copy, 10 further, takes the selection.
  store.SendCommand(CMD_DUPLICATE, TRUE, nullptr, nullptr);
  ASSERT_EQ(store.GetSize(), 4);
  EXPECT_EQ(*store.GetAt(3)->GetStoredRect(), CRect(50, 10, 60, 20));
  EXPECT_TRUE(store.GetAt(3)->IsSelected());
  EXPECT_FALSE(c->IsSelected());
  EXPECT_EQ(store.GetAt(3)->GetName(), c->GetName());
  // An unselected entity handles nothing.
  EXPECT_FALSE(a->OnCommand(CMD_FRONT, nullptr, nullptr));
}

TEST(DiagramEntity, TheStoreFindsByIndexNameNumberAndPointAndMeasuresItsEntities) {
  CDiagramEntityStore store;
  EXPECT_EQ(store.GetAt(-1), nullptr);
  EXPECT_EQ(store.GetAt(0), nullptr);
  // Emptying a store that holds nothing is not a change.
  store.RemoveAll();
  EXPECT_FALSE(store.IsModified());
  CDiagramEntity* a = Entity(2100, 2200, 2300, 2400);
  CDiagramEntity* b = Entity(2150, 2250, 2500, 2600);
  store.Add(a);
  store.Add(b);
  EXPECT_TRUE(store.IsModified());
  EXPECT_EQ(store.GetAt(2), nullptr);
  // The smallest left and top are 2100 and 2200, yet the start point stays at 2000 in both
  // directions. The extent is the largest right and bottom.
  EXPECT_EQ(store.GetStartPoint(), CPoint(2000, 2000));
  EXPECT_EQ(store.GetExtent(), CSize(2500, 2600));
  // Both entities cover this point, and the lower index wins. At x = 2300 the right edge of a is
  // already outside, so b is found.
  EXPECT_EQ(store.ObjectAt(2200, 2300), a);
  EXPECT_EQ(store.ObjectAt(2300, 2300), b);
  EXPECT_EQ(store.ObjectAt(2500, 2300), nullptr);
  a->SetName(u"first");
  EXPECT_EQ(store.FindByName(u"first"), a);
  EXPECT_EQ(store.FindByName(u"First"), nullptr);
  // An index outside the store leaves the order as it is.
  store.Swap(0, 5);
  EXPECT_EQ(store.GetAt(0), a);

  auto* pStep = new CDiagramEntityStep;
  pStep->SetStepNumber(4);
  store.AddStepEntity(pStep);
  auto* pTransition = new CDiagramEntityTransition;
  pTransition->SetTransitionNumber(9);
  store.AddTransitionEntity(pTransition);
  EXPECT_EQ(store.LookupStepEntity(4), pStep);
  EXPECT_EQ(store.LookupTransitionEntity(9), pTransition);
  // Removing must also take the entity out of the lookup by number, or the lookup would still
  // return it.
  store.Remove(pStep);
  store.Remove(pTransition);
  EXPECT_EQ(store.LookupStepEntity(4), nullptr);
  EXPECT_EQ(store.LookupTransitionEntity(9), nullptr);

  EXPECT_TRUE(store.ReadPaperText(u"paper:640,480;"));
  EXPECT_EQ(store.GetPaperSize(), CSize(640, 480));
  EXPECT_TRUE(store.ReadPaperText(u"paper:640,480"));
  // The last character is dropped as the terminator whatever it is, so 480 without a semicolon is
  // read as 48.
  EXPECT_EQ(store.GetPaperSize(), CSize(640, 48));
  EXPECT_FALSE(store.ReadPaperText(u"Paper:640,480;"));
  EXPECT_EQ(store.GetPaperText(), u"paper:640,48;");
  store.Clear();
  EXPECT_FALSE(store.IsModified());
}

TEST(DiagramEntity, TheFieldSplitterKeepsEmptyFields) {
  CFieldSplitter fields(u"a,,b,", u",");
  // A separator at the end opens one more empty field: a, empty, b, empty.
  ASSERT_EQ(fields.GetCount(), 4);
  CString strText = u"x";
  fields.GetText(1, strText);
  EXPECT_EQ(strText, u"");
  // An index past the end empties the target instead of leaving its old value; GetInt sets 0 in
  // the same way.
  fields.GetText(9, strText);
  EXPECT_EQ(strText, u"");
  EXPECT_EQ(CFieldSplitter(u"abc", u",").GetCount(), 1);
  CFieldSplitter numbers(u" 12x,2.5", u",");
  LONG n = 0;
  double d = 0;
  numbers.GetInt(0, n);
  numbers.GetReal(1, d);
  // Leading blanks are skipped and reading stops at the first character that is no digit.
  EXPECT_EQ(n, 12);
  EXPECT_EQ(d, 2.5);
  numbers.GetInt(5, n);
  EXPECT_EQ(n, 0);
}

TEST(DiagramEntity, CloneGivesABaseEntityWithoutGroupParentOrFont) {
  CDiagramEntityText text;
  text.SetTitle(u"Hello");
  text.SetGroup(5);
  text.SetRect(1, 2, 100, 40);
  text.Select(TRUE);
  // The caller owns the copy. Its class is the base one although the type name stays "text", so
  // code must not take the type name as proof of the class.
  std::unique_ptr<CDiagramEntity> pCopy(text.Clone());
  EXPECT_EQ(pCopy->GetRuntimeClass(), RUNTIME_CLASS(CDiagramEntity));
  EXPECT_EQ(pCopy->GetType(), u"text");
  // Only the title was set: a text entity's name follows its title.
  EXPECT_EQ(pCopy->GetName(), u"Hello");
  EXPECT_EQ(*pCopy->GetStoredRect(), CRect(1, 2, 100, 40));
  EXPECT_TRUE(pCopy->IsSelected());
  EXPECT_EQ(pCopy->GetGroup(), 0);
}

TEST(DiagramEntity, ALayoutEntityPlacesItsChildrenInARowOrAColumn) {
  CDiagramEntityLayouter empty;
  empty.SetMargin(16);
  empty.FitToContent(TRUE);
  EXPECT_EQ(*empty.GetStoredRect(), CRect(0, 0, 32, 32));
  EXPECT_EQ(empty.GetChildEntity(), nullptr);

  CDiagramEntityLayouter row(CDiagramEntityLayouter::kHorizontal);
  row.SetMargin(16);
  // Attached with FALSE the children are not placed yet; the FitToContent below does that once for
  // all three.
  for (LONG nHeight : {10, 30, 20}) row.AttachChild(Entity(0, 0, 40, nHeight), FALSE);
  row.FitToContent(TRUE);
  EXPECT_EQ(*row.GetChild(0)->GetStoredRect(), CRect(16, 16, 56, 26));
  // Each child starts where the one before ends, 16 + 40 = 56, with all tops at the margin. The
  // size is the tallest child and the sum of widths, each with two margins of 16.
  EXPECT_EQ(*row.GetChild(1)->GetStoredRect(), CRect(56, 16, 96, 46));
  EXPECT_EQ(*row.GetChild(2)->GetStoredRect(), CRect(96, 16, 136, 36));
  EXPECT_EQ(row.GetStoredRect()->Height(), 30 + 32);
  EXPECT_EQ(row.GetStoredRect()->Width(), 120 + 32);
  // Children lie relative to the layout entity.
  row.SetRect(100, 100, 252, 162);
  // The stored rectangle (56, 16, 96, 46) is moved by the parent's corner (100, 100); the stored
  // values themselves stay relative.
  EXPECT_EQ(row.GetChild(1)->GetRect(), CRect(156, 116, 196, 146));

  // Depth-first search by title; a nested entity detached re-fits its parent.
  CDiagramEntityLayouter column;
  auto* pNested = new CDiagramEntityLayouter;
  CDiagramEntity* pDeep = Entity(0, 0, 50, 50);
  pDeep->SetTitle(u"deep");
  pNested->AttachChild(pDeep, FALSE);
  // The same title one level higher but later in order, so the search has to enter pNested before
  // it looks at this one.
  CDiagramEntity* pLater = Entity(0, 0, 10, 10);
  pLater->SetTitle(u"deep");
  column.AttachChild(pNested, FALSE);
  column.AttachChild(pLater, TRUE);
  EXPECT_EQ(column.FindChildByTitle(u"deep"), pDeep);
  EXPECT_EQ(column.GetStoredRect()->Height(), 50 + 10);
  // Detaching comes before the delete, so the parent holds no pointer to a dead child; after it
  // the entity is the test's to free.
  pDeep->SetParentEntity(nullptr);
  delete pDeep;
  EXPECT_EQ(column.FindChildByTitle(u"deep"), pLater);
  // Without children the nested entity falls back to a height of 32, though no margin was set on
  // it.
  EXPECT_EQ(pNested->GetStoredRect()->Height(), 32);
}

TEST(DiagramEntity, ConditionEntitiesFitTheirStyleAndOperatorsTakeTheirStateFromTheOperands) {
  CDiagramEntityInput input;
  input.SetRect(100, 0, 200, 24);
  input.SetTitle(u"E");
  input.SetDisplayStyle(1);
  // Function-block style keeps the right side; the minimum width holds from the new left.
  EXPECT_EQ(input.GetStoredRect()->top, 0);
  EXPECT_EQ(input.GetStoredRect()->Height(), 24);
  EXPECT_EQ(input.GetStoredRect()->Width(), 32);
  EXPECT_EQ(input.GetConnectionPoint(3), CPoint(input.GetStoredRect()->right, 12));
  input.SetDisplayStyle(0);
  EXPECT_EQ(input.GetConnectionPoint(3), CPoint(-1, -1));

  const struct {
    LONG nKind;
    std::vector<LONG> states;
    LONG nState;
  } cases[] = {
      {CDiagramEntityOperator::kOr, {}, 0},     {CDiagramEntityOperator::kOr, {2, 2}, 0},
      {CDiagramEntityOperator::kAnd, {}, 1},    {CDiagramEntityOperator::kAnd, {2}, 1},
      {CDiagramEntityOperator::kOr, {0, 1}, 1}, {CDiagramEntityOperator::kAnd, {1, 0, 2}, 0},
  };
  for (const auto& c : cases) {
    CDiagramEntityOperator op(c.nKind);
    op.SetColors(11, 22, 33);
    for (LONG nState : c.states) {
      auto* pInput = new CDiagramEntityInput;
      pInput->SetConditionState(nState);
      op.AttachChild(pInput, TRUE);
    }
    // The first colour given stands for state 0 and the second for state 1.
    EXPECT_EQ(op.EvaluateStateColor(), c.nState == 0 ? 11u : 22u);
    EXPECT_EQ(op.GetConditionState(), c.nState);
  }
  CDiagramEntityOperator comparison(CDiagramEntityOperator::kComparison);
  comparison.SetConditionState(1);
  auto* pOperand = new CDiagramEntityInput;
  pOperand->SetConditionState(0);
  comparison.AttachChild(pOperand, TRUE);
  // A comparison keeps the state it was given; its operand's 0 does not change it.
  EXPECT_EQ(comparison.GetConditionState(), 1);
  // Only condition entities are taken.
  CDiagramEntityText text;
  comparison.AttachChild(&text, TRUE);
  EXPECT_EQ(comparison.GetOperandCount(), 1);
  EXPECT_EQ(text.GetParentEntity(), nullptr);

  CDiagramEntityOperator op;
  EXPECT_EQ(op.WriteText().Right(3), u",1;");
  // The kind is a ninth field, and a line with only the eight common ones is refused.
  EXPECT_FALSE(op.ReadFromText(u"operator:0,0,1,1,T,N,0,P;"));
  EXPECT_TRUE(op.ReadFromText(u"operator:0,0,40,40,T,N,0,,0;"));
  EXPECT_EQ(op.GetKind(), 0);
  CDiagramEntityInput read;
  // After the common fields come the negation, here 1, and the state, here 0.
  EXPECT_TRUE(read.ReadFromText(u"input:0,0,40,40,T,N,0,,1,0;"));
  EXPECT_TRUE(read.IsNegated());
  EXPECT_EQ(read.GetConditionState(), 0);
}

TEST(DiagramEntity, StepsAreAlways96By48AndTransitions96WideAndShareTheTextType) {
  CDiagramEntityStep step;
  step.SetTitle(u"A step with a long name that would not fit");
  step.FitToContent(TRUE);
  EXPECT_EQ(step.GetStoredRect()->Size(), CSize(96, 48));
  EXPECT_EQ(step.WriteText().Left(5), u"text:");
  EXPECT_EQ(CDiagramEntityText().WriteText().Left(5), u"text:");
  CDiagramEntityStep read;
  // Five fields follow the common eight: frame, corner width and height, fill colour and line
  // colour.
  EXPECT_TRUE(read.ReadFromText(u"text:0,0,96,48,S,S,0,,0,32,32,255,0;"));
  EXPECT_FALSE(read.HasFrame());
  EXPECT_EQ(read.GetFillColor(), 255u);
  EXPECT_EQ(read.WriteText(), u"text:0.000000,0.000000,96.000000,48.000000,S,S,0,,0,32,32,255,0;");
  CDiagramEntityText box;
  box.SetRect(0, 0, 40, 20);
  box.SetTitle(u"B");
  box.SetCornerSize(CSize(8, 4));
  box.SetLineColor(RGB(1, 2, 3));
  // RGB(1, 2, 3) is written as 1 + 2 * 256 + 3 * 65536 = 197121. The line below lacks this last
  // field and is refused.
  EXPECT_EQ(box.WriteText(), u"text:0.000000,0.000000,40.000000,20.000000,B,B,0,,1,8,4,16777215,197121;");
  EXPECT_FALSE(box.ReadFromText(u"text:0,0,40,20,B,B,0,,1,8,4,16777215;"));

  CDiagramEntityTransition transition;
  transition.SetTransitionNumber(3);
  transition.SetTitle(u"T");
  transition.FitToContent(TRUE);
  const LONG nPlain = transition.GetStoredRect()->Height();
  EXPECT_EQ(transition.GetStoredRect()->Width(), 96);
  EXPECT_GE(nPlain, 16);
  transition.SetEnd(TRUE);
  transition.FitToContent(TRUE);
  // The end mark adds 12 to the height, up to a limit of 64: a plain height of 16 gives 28, one of
  // 56 gives 64.
  EXPECT_EQ(transition.GetStoredRect()->Height(), std::min<LONG>(64, nPlain + 12));
  EXPECT_EQ(transition.WriteText().Left(11), u"transition:");
}

}  // namespace
