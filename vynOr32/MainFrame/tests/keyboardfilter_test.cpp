// The keyboard screen filter's record at each of its forms, laid out by hand: 6500/4 with the
// base filter and the number format, 6000/2 without either, and the oldest form with raw limits
// and ten unused words; and Assign.
#include <gtest/gtest.h>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/MainFrame/QV_KeyboardFilter.h"
#include "vynor/MainFrame/RecipeTableWnd.h"

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

namespace {

// SetUp registers Level under this id, so records laid with it resolve to a variable; the
// oldest-form test sets it against 77, which must stay without one.
constexpr DWORD kLevelId = 5;

// A link record of 6500 to a variable of the own project.
Lay& Link(Lay& lay, DWORD dwId) { return lay.w(6500).w(3).b(0).dw(dwId); }

// The current form: tag, base filter, link, text, minimum, maximum, format.
Bytes CurrentRecord(DWORD dwId, const std::u16string& text, double dMin, double dMax, WORD wFormat) {
  Lay lay;
  // The outer tag is a DWORD, the base filter's own tag a WORD, although both are 6500; the wrong
  // width here shifts every byte that follows.
  lay.dw(6500).w(4).w(6500).w(1);
  Link(lay, dwId).s(text).d(dMin).d(dMax).w(wFormat);
  return lay;
}

class KeyboardFilterTest : public dynele_test::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // The oldest-form test lays the same -10 and 250 as raw limits and expects them back as
    // doubles.
    Variable(kLevelId, u"Level", u"L-1", -10.0, 250.0, QV_TYPE_DINT);
  }
};

}  // namespace

TEST_F(KeyboardFilterTest, TheCurrentRecordHoldsTheBaseTheLinkTheTextTheLimitsAndTheFormat) {
  // The limits 1 and 99 differ from Level's own -10 and 250, so a filter that took the variable's
  // range instead of the record's would fail.
  const Bytes bytes = CurrentRecord(kLevelId, u"12.5", 1.0, 99.0, 1);
  QV_CKeyboardFilter filter;
  LoadFor(plant.get(), filter, bytes);
  EXPECT_EQ(filter.m_Variable.GetId(), kLevelId);
  EXPECT_EQ(filter.m_Variable.GetProjekt(), plant.get());
  EXPECT_NE(filter.m_Variable.GetVariable(), nullptr);
  EXPECT_EQ(filter.m_strText, u"12.5");
  EXPECT_EQ(filter.m_dMin, 1.0);
  EXPECT_EQ(filter.m_dMax, 99.0);
  WORD wFormat = 0;
  filter.GetNumberFormat(&wFormat);
  EXPECT_EQ(wFormat, 1);
  // Storing has to reproduce the hand-laid bytes, which ties the writer to the same layout as the
  // reader.
  EXPECT_EQ(StoredFor(plant.get(), filter), bytes);
}

TEST_F(KeyboardFilterTest, OlderTagsLackTheBaseFilterAndTheFormat) {
  struct Fall {
    // Sub-tag 2 has neither addition, 3 adds the base filter and 4 adds the format as well.
    WORD wSub;
    bool bBase;
    bool bFormat;
  } cases[] = {{2, false, false}, {3, true, false}, {4, true, true}};
  for (const Fall& c : cases) {
    SCOPED_TRACE(c.wSub);
    Lay lay;
    lay.dw(6000).w(c.wSub);
    if (c.bBase) lay.w(6500).w(1);
    Link(lay, kLevelId).s(u"7").d(-2.0).d(8.0);
    if (c.bFormat) lay.w(2);
    lay.w(0xBEEF);  // what follows the record
    QV_CKeyboardFilter filter;
    // Reading the trailer after Serialize proves that each form took exactly its own bytes: a
    // reader that expected a format in a 6000/2 record would swallow 0xBEEF as that format.
    WORD wTrailer = 0;
    Loaded(lay, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
      filter.Serialize(ar);
      ar >> wTrailer;
    });
    EXPECT_EQ(wTrailer, 0xBEEF);
    EXPECT_EQ(filter.m_Variable.GetId(), kLevelId);
    EXPECT_EQ(filter.m_strText, u"7");
    EXPECT_EQ(filter.m_dMin, -2.0);
    EXPECT_EQ(filter.m_dMax, 8.0);
    // 9 is neither expected result, so a 0 shows that GetNumberFormat really writes zero for a
    // record without a format.
    WORD wFormat = 9;
    filter.GetNumberFormat(&wFormat);
    EXPECT_EQ(wFormat, c.bFormat ? 2 : 0);
    // Written back in the current form.
    EXPECT_EQ(StoredFor(plant.get(), filter), CurrentRecord(kLevelId, u"7", -2.0, 8.0, c.bFormat ? 2 : 0));
  }
}

TEST_F(KeyboardFilterTest, TheOldestRecordConvertsItsRawLimitsOnlyForAVariableThatExists) {
  // Both records are alike but for the id, so the difference in the limits below comes from the
  // link alone.
  for (DWORD dwId : {kLevelId, DWORD{77}}) {
    SCOPED_TRACE(dwId);
    Lay lay;
    // The limits are 32-bit words to be read as signed: -10 is laid as 0xFFFFFFF6 and must come
    // back as -10.0, not as 4294967286.
    lay.dw(1).dw(dwId).s(u"3").dw(static_cast<DWORD>(-10)).dw(250);
    // Ten different words, 0 up to 0x99999999, fill 40 bytes that the loader has to pass over
    // before it reaches the trailer.
    for (int n = 0; n < 10; ++n) lay.dw(0x11111111u * static_cast<DWORD>(n));
    lay.w(0xBEEF);
    QV_CKeyboardFilter filter;
    WORD wTrailer = 0;
    Loaded(lay, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
      filter.Serialize(ar);
      ar >> wTrailer;
    });
    EXPECT_EQ(wTrailer, 0xBEEF);
    EXPECT_EQ(filter.m_Variable.GetId(), dwId);
    EXPECT_EQ(filter.m_strText, u"3");
    // An id without a variable is still kept in the link, but its limits stay 0.0.
    const bool bResolves = dwId == kLevelId;
    EXPECT_EQ(filter.m_dMin, bResolves ? -10.0 : 0.0);
    EXPECT_EQ(filter.m_dMax, bResolves ? 250.0 : 0.0);
  }
}

TEST_F(KeyboardFilterTest, AssignCopiesEverythingFromAnotherFilterAndNothingFromItselfOrNull) {
  QV_CKeyboardFilter source(plant.get());
  source.m_Variable.SetId(kLevelId);
  source.m_strText = u"4";
  source.m_dMin = 1.0;
  source.m_dMax = 2.0;
  WORD wFormat = 3;
  source.SetNumberFormat(&wFormat, FALSE);
  auto* pTable = reinterpret_cast<CRecipeTableWnd*>(&source);  // never used, only copied
  source.m_pTable = pTable;
  source.m_nRow = 7;
  source.m_nColumn = -2;

  // The fields are compared through the copy constructor first; Assign is called directly further
  // down.
  QV_CKeyboardFilter copy(source);
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(copy.m_Variable.GetId(), kLevelId);
  EXPECT_EQ(copy.m_strText, u"4");
  EXPECT_EQ(copy.m_dMin, 1.0);
  EXPECT_EQ(copy.m_dMax, 2.0);
  copy.GetNumberFormat(&wFormat);
  EXPECT_EQ(wFormat, 3);
  EXPECT_EQ(copy.m_pTable, pTable);
  EXPECT_EQ(copy.m_nRow, 7);
  EXPECT_EQ(copy.m_nColumn, -2);

  // Clearing the target before copying would lose the text and the link here, so these two are
  // checked again after both calls.
  copy.Assign(&copy);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.m_strText, u"4");
  EXPECT_EQ(copy.m_Variable.GetId(), kLevelId);
}
