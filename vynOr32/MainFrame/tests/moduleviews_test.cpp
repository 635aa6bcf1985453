// Module views, view lists and the module-view collection: adding and moving columns, names
// that are taken, the element lists of the property model, copies and the records.
#include "vynor/MainFrame/QV_ModuleViews.h"

#include <gtest/gtest.h>

#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/Prop/PropEntryNode.h"

// A list screen's module view that stores itself as the concrete views do.
class CTestView : public QV_CModuleView {
  // The serial macros register the class under its name, so an archive can write that name and
  // later build the view from it.
  DECLARE_SERIAL(CTestView)

 public:
  // Creating an object from an archive needs this constructor without arguments, and CreateNew
  // uses it too.
  CTestView() = default;
  explicit CTestView(const CString& name) { SetName(name); }
  QV_CModuleView* CreateNew() override { return new CTestView; }
  // Only a view without columns gets "Default". A view that already has a column when a list takes
  // it in keeps just its own.
  int CreateDefaultColumns() override {
    if (GetColumns().IsEmpty()) AddColumn(u"Default", 1, 100, 0, SHORT{0});
    return 1;
  }
  void Serialize(CArchive& ar) override { SerializeView(ar); }
};
IMPLEMENT_SERIAL(CTestView, QV_CModuleView, 0)

namespace {

using variablen_test::Lay;


// Joins the names without a separator, so columns A, B and C read "ABC". GetNext hands out the
// current column and moves pos on, to null after the last.
std::string Order(QV_CModuleView& view) {
  std::string order;
  for (POSITION pos = view.GetColumns().GetHeadPosition(); pos != nullptr;)
    order += vyn::Utf16ToUtf8(view.GetColumns().GetNext(pos)->GetName().GetString());
  return order;
}

// The check is not fatal: if the name is missing, the test goes on and the caller receives null.
QV_CViewColumn* Column(QV_CModuleView& view, const char16_t* pszName) {
  QV_CViewColumn* pColumn = nullptr;
  EXPECT_TRUE(view.FindColumnByText(pszName, pColumn));
  return pColumn;
}

TEST(ModuleView, ColumnsWithTheSameCaptionAreRefusedButTheIdCounterAdvances) {
  QV_CModuleView view;
  EXPECT_TRUE(view.AddColumn(u"Qty", 1, 80, 0, SHORT{0}));
  // The other arguments differ, even the type of the last one, so the refusal rests on the name
  // alone.
  EXPECT_FALSE(view.AddColumn(u"Qty", 2, 90, 0, CString(u"a;b")));
  EXPECT_EQ(view.GetColumns().GetCount(), 1);
  // Each call draws an id, counting from 0: the first column has 0, the refused one used up 1, and
  // the next to be added gets 2.
  EXPECT_EQ(view.GetId(), 2);
  // Without a project the caption is the name itself, so the "@" form counts as another name.
  EXPECT_TRUE(view.AddColumn(u"@Qty", 1, 80, 0, SHORT{0}));
  QV_CViewColumn* pColumn = nullptr;
  ASSERT_TRUE(view.FindColumnById(2, pColumn));
  EXPECT_EQ(pColumn->GetName(), CString(u"@Qty"));
  // Id 1 went to the refused column, so it stays a gap; ids are not positions in the list.
  EXPECT_EQ(view.FindColumnPosById(1), nullptr);
}

TEST(ModuleView, MovingAColumnPutsItBehindTheOneAtTheIndex) {
  // The index counts positions before the move. Moving A behind index 2, which is C, gives BCA;
  // moving C behind index 0 gives ACB. Index 3 is past the end and changes nothing, while a column
  // moved behind itself succeeds without a change.
  const struct {
    int nIndex;
    const char16_t* pszColumn;
    bool bResult;
    const char* pszOrder;
  } cases[] = {{2, u"A", true, "BCA"}, {0, u"C", true, "ACB"}, {3, u"A", false, "ABC"}, {1, u"B", true, "ABC"}};
  for (const auto& c : cases) {
    // Every case needs a fresh view, since a move would change the starting order of the next one.
    QV_CModuleView view;
    for (const char16_t* psz : {u"A", u"B", u"C"}) view.AddColumn(psz, 1, 80, 0, SHORT{0});
    EXPECT_EQ(view.MoveColumn(c.nIndex, Column(view, c.pszColumn)), c.bResult) << c.nIndex;
    EXPECT_EQ(Order(view), c.pszOrder) << c.nIndex;
  }
  QV_CModuleView view;
  for (const char16_t* psz : {u"A", u"B", u"C"}) view.AddColumn(psz, 1, 80, 0, SHORT{0});
  // The index comes first and the id second: column 0 is A, and it goes behind index 2.
  EXPECT_TRUE(view.MoveColumnById(2, 0));
  EXPECT_EQ(Order(view), "BCA");
  // The index is valid here; the move fails because no column has id 9.
  EXPECT_FALSE(view.MoveColumnById(0, 9));
}

TEST(ModuleViews, ViewsGoIntoTheStandardListByDefaultAndNamesAreUnique) {
  // TRUE lets the collection begin with a list named "Standard", and FALSE leaves it without one.
  QV_CModuleViews standard(nullptr, u"Views", TRUE);
  auto* pView = new CTestView(u"Recipes");
  ASSERT_TRUE(standard.AddModuleView(pView));
  EXPECT_EQ(Order(*pView), "Default");  // the list made the view's default columns
  CTestView duplicate(u"Recipes");
  // A refused view is not taken over, which is why this one can live on the stack.
  EXPECT_FALSE(standard.AddModuleView(&duplicate));
  QV_CModuleView* pFound = nullptr;
  EXPECT_EQ(standard.GetFirstModuleView(u"Standard", pFound) != nullptr, true);
  EXPECT_EQ(pFound, pView);
  QV_CViewList* pList = nullptr;
  ASSERT_TRUE(standard.Lookup(u"Standard", pList));
  EXPECT_TRUE(pList->FindByClass(RUNTIME_CLASS(CTestView), pFound));
  // The class must match exactly: asking for the base class does not find the CTestView derived
  // from it.
  EXPECT_FALSE(pList->FindByClass(RUNTIME_CLASS(QV_CModuleView), pFound));
  QV_CViewList second(nullptr, u"Standard");
  EXPECT_FALSE(standard.AddViewList(&second));
  EXPECT_TRUE(standard.RemoveModuleView(u"Recipes", u"Standard"));
  EXPECT_FALSE(standard.RemoveModuleView(u"Recipes", u"Other"));

  QV_CModuleViews empty(nullptr, u"Views", FALSE);
  CTestView view(u"Recipes");
  // Without a "Standard" list there is nowhere to put the view, so it is refused and stays with
  // the caller.
  EXPECT_FALSE(empty.AddModuleView(&view));
}

TEST(ModuleViews, TheElementListsAnswerCountsElementsAndMakeNewOnes) {
  QV_CModuleViews views(nullptr, u"Views", TRUE);
  ASSERT_NE(views.GetPropMapB(), nullptr);
  CPropEntryZT_KNOTEN* pEntry = nullptr;
  CPropEntryBase* pBase = nullptr;
  ASSERT_TRUE(views.GetPropMapB()->Lookup(u"ViewList", pBase));
  pEntry = static_cast<CPropEntryZT_KNOTEN*>(pBase);
  // Starts at a value the getter would not give here, so the 1 below must have been written by the
  // call.
  DWORD dwCount = 99;
  CPropBase* pChild = nullptr;
  // Index -1 asks for the number of elements; indexes from 0 ask for an element, and one past the
  // end yields null.
  pEntry->CallNodeGetter(&views, -1, dwCount, pChild, nullptr);
  EXPECT_EQ(dwCount, 1u);
  pEntry->CallNodeGetter(&views, 1, dwCount, pChild, nullptr);
  EXPECT_EQ(pChild, nullptr);
  // New view lists wait for their names, then join; a name that is taken stays out.
  for (const char16_t* psz : {u"Second", u"Standard"}) {
    // Index 5 lies beyond the single list, so the setter makes a new one and hands it back in
    // pChild.
    pEntry->CallNodeSetter(&views, 5, dwCount, pChild);
    ASSERT_NE(pChild, nullptr);
    static_cast<QV_CViewList*>(pChild->GetThis())->SetName(psz);
  }
  // Both new lists are still waiting outside the collection, so only "Standard" counts.
  EXPECT_EQ(views.GetCount(), 1);
  // This call takes in the waiting lists: "Second" joins, "Standard" is refused as taken, and the
  // count goes from 1 to 2.
  views.ClearPropInfo();
  EXPECT_EQ(views.GetCount(), 2);
  QV_CViewList* pList = nullptr;
  EXPECT_TRUE(views.Lookup(u"Second", pList));
}

TEST(ModuleViews, ACopiedViewListHoldsNewViewsWithNewColumns) {
  QV_CViewList list(nullptr, u"L");
  for (const char16_t* psz : {u"One", u"Two"}) {
    auto* pView = new CTestView(psz);
    // The column is added before the list takes the view, so no default column is made and "Extra"
    // remains the only one.
    pView->AddColumn(u"Extra", 3, 50, 1, SHORT{2});
    ASSERT_TRUE(list.Add(pView));
  }
  QV_CViewList copy(list);
  ASSERT_EQ(copy.GetCount(), 2);
  QV_CModuleView *pOriginal = nullptr, *pCopy = nullptr;
  POSITION posOriginal = list.GetFirst(pOriginal), posCopy = copy.GetFirst(pCopy);
  // GetFirst has already delivered the first pair, so the body runs before GetNext is asked. The
  // walk ends as soon as either list has no further view.
  do {
    EXPECT_NE(pCopy, pOriginal);
    // The copy must keep the concrete class; a plain QV_CModuleView with the same name would fail
    // here.
    EXPECT_TRUE(pCopy->IsKindOf(RUNTIME_CLASS(CTestView)));
    EXPECT_EQ(pCopy->GetName(), pOriginal->GetName());
    EXPECT_EQ(pCopy->GetId(), pOriginal->GetId());
    EXPECT_EQ(Order(*pCopy), "Extra");
    // The columns are separate objects as well, so changing one in the copy leaves the original
    // alone.
    EXPECT_NE(pCopy->GetColumns().GetHead(), pOriginal->GetColumns().GetHead());
    EXPECT_EQ(pCopy->GetColumns().GetHead()->GetCellType(), 2);
  } while (list.GetNext(posOriginal, pOriginal) && copy.GetNext(posCopy, pCopy));
}

// A view list's record at 6500 with the views given.
Lay ListRecord(const std::u16string& name) { return Lay().w(6500).w(0).s(name); }

TEST(ModuleViews, TheRecordsHoldTagNameAndTheElementsAsObjects) {
  QV_CViewList list(nullptr, u"Standard");
  auto* pView = new CTestView(u"R");
  ASSERT_TRUE(list.Add(pView));
  Lay column;
  // This is the column that CreateDefaultColumns adds when the list takes the view in; the 100 is
  // the value passed there.
  column.s(u"Default").dw(0).dw(1).w(100).w(1).w(0).w(0).dw(1).dw(0).w(0);
  // The objects nest: the list's head and number of views, then the view behind its class record,
  // then the column behind its own.
  const Bytes listBytes = ListRecord(u"Standard")
                              .w(1)
                              .newClass("CTestView")
                              .s(u"R")
                              .w(1)
                              .w(1)
                              .newClass("QV_CViewColumn")
                              .w(6500)
                              .w(3)
                              .bytes(column);
  EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }), listBytes);
  QV_CViewList read;
  // Reads the bytes laid out by hand, not the stored ones, so an error made alike in writing and
  // reading cannot cancel out.
  Loaded(listBytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Standard"));
  QV_CModuleView* pRead = nullptr;
  ASSERT_TRUE(read.FindByName(u"R", pRead));
  EXPECT_EQ(Order(*pRead), "Default");

  // Two lists: the second names its class by reference to the first.
  QV_CModuleViews views(nullptr, u"Views", TRUE);
  views.AddViewList(new QV_CViewList(nullptr, u"Extra"));
  Lay expected;
  expected.w(6500).w(0).s(u"Views").w(2);
  bool bFirst = true;
  QV_CViewList* pList = nullptr;
  // The expected bytes follow the collection's own order, so the test does not depend on which of
  // the two lists comes first.
  for (POSITION pos = views.GetFirstViewList(pList); pos != nullptr;) {
    const std::u16string name = pList->GetName().GetString();
    expected.s(name);
    // The archive numbers classes and objects together from 1. The first list's class gets 1, so a
    // later object of that class writes 0x8000 | 1 = 0x8001 in place of the name.
    if (bFirst)
      expected.newClass("QV_CViewList");
    else
      expected.w(0x8001);
    // The 0 is the number of views; both lists are empty.
    expected.bytes(ListRecord(name).w(0));
    bFirst = false;
    if (!views.GetNextViewList(pos, pList)) break;
  }
  const Bytes bytes = expected;
  EXPECT_EQ(Stored([&](CArchive& ar) { views.Serialize(ar); }), bytes);
  QV_CModuleViews back;
  Loaded(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetName(), CString(u"Views"));
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_TRUE(back.Lookup(u"Extra", pList));
  EXPECT_TRUE(back.Lookup(u"Standard", pList));
}

TEST(ModuleViews, EveryCutOfARecordRaisesTheArchiveException) {
  QV_CModuleViews views(nullptr, u"Views", TRUE);
  const Bytes bytes = Stored([&](CArchive& ar) { views.Serialize(ar); });
  // Tries each shorter length from 0 up to one byte less than the record; the whole record is left
  // out because it loads.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    // A new reader for each cut keeps what a broken load left behind out of the next one.
    QV_CModuleViews read;
    ExpectArchiveException([&] { Loaded(Bytes(bytes.begin(), bytes.begin() + n), [&](CArchive& ar) { read.Serialize(ar); }); });
  }
}

}  // namespace
