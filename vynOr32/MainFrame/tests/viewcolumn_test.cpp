// List-view columns: defaults, the two record forms from hand-laid bytes, the caption and copying.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/MainFrame/QV_ViewColumn.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryBase.h"

namespace {

using variablen_test::Lay;

// A project whose translations come from a small table.
class TranslatingProjekt : public CProjekt {
 public:
  // No parent objects are passed, since the tests use this project only as a translator.
  TranslatingProjekt() : CProjekt(nullptr, nullptr, FALSE) {}
  std::map<std::u16string, std::u16string> texts;
  // A text missing from the table gives an empty string, not the text itself. The caption test
  // relies on this: its u"Price" column has no entry, so the caption must come from the name.
  void TranslateText(LPCWSTR pszText, CString& result) override {
    auto it = texts.find(pszText);
    result = it != texts.end() ? CString(it->second.c_str()) : CString();
  }
};

// Each value set here differs from the default of a new column, such as width 80 against 120 and
// alignment 3 against 1. A field that reading or copying leaves out therefore shows up as a failed
// check. The read-only flag is not set and stays FALSE.
void Fill(QV_CBaseColumn& column) {
  column.SetId(7);
  column.SetName(u"Qty");
  column.SetVisible(FALSE);
  column.SetWidth(80);
  column.SetAlignment(3);
  column.SetCellFormat(2);
  column.SetCellType(4);
  column.SetDropList(u"a;b");
}

// Name, the first flag pair (read-only, visible), the four 16-bit fields, the second pair (visible, read-only).
Lay Fields(BOOL bVisible1, BOOL bVisible2) {
  // The ID is left out because the oldest layout has none; callers append it with w(7) where the
  // layout holds it. The two visible flags are separate parameters so that a record can contradict
  // itself.
  Lay lay;
  lay.s(u"Qty").dw(0).dw(bVisible1).w(80).w(3).w(2).w(4).dw(bVisible2).dw(0);
  return lay;
}

// Visibility and the drop list are not checked here, because the expected values differ between
// the tests.
void ExpectStoredFields(const QV_CBaseColumn& column, SHORT nId) {
  EXPECT_EQ(column.GetId(), nId);
  EXPECT_EQ(column.GetName(), CString(u"Qty"));
  EXPECT_FALSE(column.IsReadOnly());
  EXPECT_EQ(column.GetWidth(), 80);
  EXPECT_EQ(column.GetAlignment(), 3);
  EXPECT_EQ(column.GetCellFormat(), 2);
  EXPECT_EQ(column.GetCellType(), 4);
}

// Reads the record and checks that it ends where the bytes end: a marker laid after it follows.
void ReadWhole(CObject& object, const Bytes& bytes) {
  // A reader that takes too little or too much shifts the marker. If the dropped value 0xDEADBEEF
  // of layout 0.2 were left unread, the marker would come out as 0xBEEF, its low word.
  Loaded(Lay().bytes(bytes).w(0xABCD), [&](CArchive& ar) {
    object.Serialize(ar);
    WORD wMarker = 0;
    ar >> wMarker;
    EXPECT_EQ(wMarker, 0xABCD);
  });
}

TEST(ViewColumn, ANewColumnHasTheDefaultsAndItsPropertiesInOrder) {
  QV_CViewColumn column;
  EXPECT_EQ(column.GetId(), 0);
  EXPECT_TRUE(column.GetName().IsEmpty());
  EXPECT_TRUE(column.GetDropList().IsEmpty());
  EXPECT_FALSE(column.IsOptimalWidth());
  EXPECT_TRUE(column.IsVisible());
  EXPECT_FALSE(column.IsReadOnly());
  EXPECT_EQ(column.GetWidth(), 120);
  EXPECT_EQ(column.GetAlignment(), 1);
  EXPECT_EQ(column.GetCellFormat(), 0);
  EXPECT_EQ(column.GetCellType(), 0);
  EXPECT_EQ(column.GetProjekt(), nullptr);

  ASSERT_NE(column.GetPropMapB(), nullptr);
  CPropStatic* pInfo = column.GetPropStatic();
  const char16_t* names[] = {u"Name",           u"ID",         u"IsVisible",   u"DropList",   u"IsOptimalWidth",
                             u"IsReadOnly",     u"ColumnWidth", u"Alignment", u"CellFormat", u"CellType"};
  // This has to stop the test on failure: the loop below calls GetNext exactly ten times and would
  // run past the end of a shorter list.
  ASSERT_EQ(pInfo->GetEntries().GetCount(), 10);
  POSITION pos = pInfo->GetEntries().GetHeadPosition();
  for (int i = 0; i < 10; ++i) {
    CPropEntryBase* pEntry = pInfo->GetEntries().GetNext(pos);
    EXPECT_EQ(pEntry->GetName(), CString(names[i]));
    // The text IDs follow the order of the names without gaps: Name is 23914, DropList at index 3
    // is 23917 and CellType is 23923.
    EXPECT_EQ(pEntry->GetTextId(), static_cast<DWORD>(23914 + i));
  }
}

TEST(ViewColumn, AViewColumnRecordIsTaggedWithThePreviousLayoutsReadAsTheirTagsSay) {
  QV_CViewColumn column;
  Fill(column);
  // The column has no project, yet the first word is expected to be 6500. With a project that word
  // is the project's version, as the next test shows with 6220.
  const Bytes current = Lay().w(6500).w(3).bytes(Fields(FALSE, FALSE)).w(7);
  EXPECT_EQ(Stored([&](CArchive& ar) { column.Serialize(ar); }), current);

  // The current layout opens with two words, 6500 and 3, while the older ones open with a single
  // word from 0 to 3. What follows the common fields depends on that word.
  const struct {
    const char* what;
    Bytes bytes;
    SHORT nId;
  } cases[] = {
      {"6500.3", current, 7},
      {"0.0: no ID", Lay().w(0).bytes(Fields(FALSE, FALSE)), 99},
      {"0.1: the ID", Lay().w(1).bytes(Fields(FALSE, FALSE)).w(7), 7},
      {"0.2: the ID and a dropped word", Lay().w(2).bytes(Fields(FALSE, FALSE)).w(7).dw(0xDEADBEEF), 7},
      {"0.3: the ID and nothing more", Lay().w(3).bytes(Fields(FALSE, FALSE)).w(7), 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QV_CViewColumn read;
    // The preset 99 must survive the 0.0 record, which holds no ID, and be overwritten by 7 in the
    // others.
    read.SetId(99);
    // None of the layouts holds the drop list, so reading must leave this value alone.
    read.SetDropList(u"kept");
    ReadWhole(read, c.bytes);
    ExpectStoredFields(read, c.nId);
    EXPECT_FALSE(read.IsVisible());
    EXPECT_EQ(read.GetDropList(), CString(u"kept"));
  }
}

TEST(ViewColumn, TheSecondVisibleFlagWinsAndTheProjectComesFromTheContext) {
  projekt_test::ProjektRoot root;
  auto projekt = root.Make("P", projekt_test::kGuidTextA, 6220);
  QV_CViewColumn column(projekt.get());
  Fill(column);
  const Bytes bytes6220 = Lay().w(6220).w(3).bytes(Fields(FALSE, FALSE)).w(7);
  EXPECT_EQ(variablen_test::StoredFor(projekt.get(), column), bytes6220);

  // The first flag is the opposite of the second in both rounds, so a reader that kept the first
  // one would fail twice.
  for (const BOOL bSecond : {FALSE, TRUE}) {
    // Created without a project, so the pointer checked below can only have come from loading.
    QV_CViewColumn read;
    variablen_test::LoadFor(projekt.get(), read, Lay().w(6220).w(3).bytes(Fields(!bSecond, bSecond)).w(7));
    EXPECT_EQ(read.IsVisible(), bSecond);
    EXPECT_EQ(read.GetProjekt(), projekt.get());
  }
}

TEST(ViewColumn, ABaseColumnRecordHoldsAVersionWordAndVersion0ADroppedValue) {
  QV_CBaseColumn column;
  Fill(column);
  EXPECT_EQ(Stored([&](CArchive& ar) { column.Serialize(ar); }), Bytes(Lay().w(1).bytes(Fields(FALSE, FALSE)).w(7)));
  // The flags contradict each other here too, and the column must end up invisible. The version 0
  // record has a further double word, 5, after the ID, which has to be read and thrown away for
  // the marker to match.
  for (const Bytes& bytes :
       {Bytes(Lay().w(1).bytes(Fields(TRUE, FALSE)).w(7)), Bytes(Lay().w(0).bytes(Fields(TRUE, FALSE)).w(7).dw(5))}) {
    QV_CBaseColumn read;
    ReadWhole(read, bytes);
    ExpectStoredFields(read, 7);
    EXPECT_FALSE(read.IsVisible());
  }
}

TEST(ViewColumn, TheCaptionIsTheTranslationOfTheAtFormOrTheName) {
  TranslatingProjekt projekt;
  projekt.texts = {{u"@Qty", u"Quantity"}};
  // In the runtime, Qty is looked up as @Qty, and a name that already starts with @ must not get a
  // second one. Without a translation the name itself is shown, and the configuration shows the
  // name even though a translation exists.
  const struct {
    const char16_t* pszName;
    BYTE byKind;
    const char16_t* pszCaption;
  } cases[] = {{u"Qty", APPLICATION_KIND_RUNTIME, u"Quantity"},
               {u"@Qty", APPLICATION_KIND_RUNTIME, u"Quantity"},
               {u"Price", APPLICATION_KIND_RUNTIME, u"Price"},
               {u"Qty", APPLICATION_KIND_CONFIGURATION, u"Qty"}};
  CProjektListe& app = CProjektListe::Get();
  // The kind belongs to the one application object that all tests share, so it is put back after
  // the loop. The loop uses EXPECT, not ASSERT, so a failed case still reaches that line.
  const BYTE bySaved = app.GetApplicationKind();
  for (const auto& c : cases) {
    app.SetApplicationKind(c.byKind);
    QV_CViewColumn column(&projekt);
    column.SetName(c.pszName);
    CString text;
    EXPECT_EQ(column.GetColumnText(text), CString(c.pszCaption)) << vyn::Utf16ToUtf8(c.pszName);
  }
  app.SetApplicationKind(bySaved);
  // Without a project there is nothing to translate with, so the name is the caption.
  QV_CViewColumn alone;
  alone.SetName(u"Qty");
  CString text;
  EXPECT_EQ(alone.GetColumnText(text), CString(u"Qty"));
}

TEST(ViewColumn, AssignCopiesEveryFieldAndTheProjectOfAViewColumn) {
  TranslatingProjekt projekt;
  QV_CViewColumn source(&projekt);
  Fill(source);
  QV_CViewColumn copy(source);
  EXPECT_EQ(copy.GetProjekt(), &projekt);
  ExpectStoredFields(copy, 7);
  EXPECT_FALSE(copy.IsVisible());
  EXPECT_EQ(copy.GetDropList(), CString(u"a;b"));

  QV_CBaseColumn base;
  // The cast hands the source over as a base column, so this covers the fields the two kinds
  // share.
  base.Assign(static_cast<const QV_CBaseColumn&>(source));
  ExpectStoredFields(base, 7);
  // Assigning a column to itself must not lose its fields.
  base.Assign(base);
  ExpectStoredFields(base, 7);
}

}  // namespace
