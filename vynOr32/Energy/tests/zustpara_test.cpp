// The state list's parameters: the record of each layout laid out by hand, its defaults, copies
// and parameter texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Energy/ZustPara.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

using archive_bytes::Lay;

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// What a layout holds beyond the fields every record has.
struct Layout {
  const char* pszName;
  // The leading words that tell the layouts apart: a version and a sub-version such as 6500 and 3,
  // or a single word in the old layouts.
  Bytes tag;
  // Whether the two words of the base class's record follow the tag.
  bool bBase;
  // Whether the four status patterns and masks take 64 bits each, or 32.
  bool bWide;
  int nModifiable;  // 0: not held, 32 or 64 bits
  // Whether the record ends with the driver criterion and the driver id.
  bool bDriver;
};

// A record with every field off its default; the 64-bit fields carry high halves that the
// 32-bit layouts cannot hold.
Bytes Record(const Layout& layout) {
  // The order of the calls is the order of the fields in the record. The tests rely on it, so a
  // field must not be moved here without moving it in the layout.
  Lay lay;
  lay.bytes(layout.tag);
  if (layout.bBase) lay.w(6500).w(1);
  // Ten different numbers instead of plain switches, so that two fields read in the wrong order
  // are noticed.
  for (DWORD n = 1; n <= 10; ++n) lay.dw(n);  // mode and the nine criteria
  lay.s(u"N*").s(u"I?").s(u"L");
  lay.d(2.5);
  const ULONGLONG wide[4] = {0x1'0000'0011ULL, 0x2'0000'0022ULL, 0x3'0000'0033ULL, 0x4'0000'0044ULL};
  for (ULONGLONG ull : wide) {
    if (layout.bWide) {
      // The low half goes first: 0x1'0000'0011 is laid as 0x11, then 0x1.
      lay.dw(static_cast<DWORD>(ull)).dw(static_cast<DWORD>(ull >> 32));
    } else {
      lay.dw(static_cast<DWORD>(ull));
    }
  }
  lay.dw(90061);
  lay.s(u"ref.txt").s(u"spare").s(u"out.csv");
  for (DWORD n : {0u, 1u, 1u, 1u, 0u, 1u, 0u}) lay.dw(n);  // the shown switches
  for (DWORD n : {11u, 12u, 13u, 14u, 15u, 16u, 17u}) lay.dw(n);  // the weights
  lay.dw(1);                                                  // XML
  // Arrays start with their count as a word: three ids here, then 2, 7 and 3. The 7 names no
  // column, yet loading must keep it.
  lay.w(3).w(2).w(7).w(3);                                    // column order
  lay.w(2).w(1).w(4);                                         // alarm classes
  lay.w(1).w(0);                                              // alarm groups
  lay.dw(0).dw(1);                                            // case-insensitive, configure at open
  // Low half 5 and high half 0x600 give 0x600'0000'0005, which has bits 0, 2, 41 and 42.
  if (layout.nModifiable == 64) lay.dw(0x0000'0005).dw(0x0000'0600);
  if (layout.nModifiable == 32) lay.dw(0x0000'0005);
  if (layout.bDriver) lay.dw(1).dw(42);
  return lay;
}

class ZustParaTest : public dynele_test::LinkTest {
 protected:
  // The context object must exist while the object is serialized, since it supplies the project
  // and its version for the archive. Load needs the same one.
  Bytes Store(CObject& object) {
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
      object.Serialize(ar);
    });
  }
  // Objects built without a project get theirs from this context, which is why the tests can load
  // into a plain CZustPara.
  void Load(CObject& object, const Bytes& bytes) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
      object.Serialize(ar);
    });
  }
};

TEST_F(ZustParaTest, ANewObjectHoldsTheDefaults) {
  CZustPara para(plant.get());
  EXPECT_EQ(para.GetProjekt(), plant.get());
  EXPECT_EQ(para.m_nExceptionalMode, 0);
  EXPECT_EQ(para.m_nNameCriterion + para.m_nIdentCriterion + para.m_nDriverCriterion + para.m_nStatusCriterion, 0);
  // The lists start with a single entry 0 and are not empty, so their first element can be relied
  // on in a new object.
  EXPECT_EQ(para.m_alarmClasses, (std::vector<WORD>{0}));
  EXPECT_EQ(para.m_alarmGroups, (std::vector<WORD>{0}));
  EXPECT_EQ(para.m_shown, (std::array<LONG, 7>{1, 0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(para.m_weight, (std::array<LONG, 7>{30, 30, 20, 10, 60, 30, 17}));
  // These ids are the columns switched on in m_shown: ids 1, 5, 6 and 8 stand for the indices 0,
  // 4, 5 and 6.
  EXPECT_EQ(para.m_columnOrder, (std::vector<WORD>{1, 5, 6, 8}));
  EXPECT_EQ(para.m_nCaseSensitive, 1);
  EXPECT_EQ(para.m_nConfigureAtOpen, 0);
  EXPECT_EQ(para.m_ullModifiable, 0x80002FFULL);
  EXPECT_EQ(RUNTIME_CLASS(CZustPara)->m_wSchema, 0);
  EXPECT_STREQ(RUNTIME_CLASS(CZustPara)->m_lpszClassName, "CZustPara");
}

TEST_F(ZustParaTest, EveryLayoutIsReadFieldByFieldAndOlderOnesKeepWhatTheyLack) {
  // From top to bottom the layouts lose the driver, then the high halves, then the base record,
  // and at last the modifiable bits.
  const Layout layouts[] = {
      {"6500.3", Lay().w(6500).w(3), true, true, 64, true},
      {"6200.3", Lay().w(6200).w(3), true, true, 64, true},
      {"6200.2", Lay().w(6200).w(2), true, true, 64, false},
      {"6200.1", Lay().w(6200).w(1), true, false, 32, false},
      {"old 3", Lay().w(3), true, false, 32, false},
      {"old 2", Lay().w(2), false, false, 32, false},
      {"old 1", Lay().w(1), false, false, 0, false},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.pszName);
    CZustPara para;
    Load(para, Record(layout));
    EXPECT_EQ(para.GetProjekt(), plant.get());
    // Listed in the order of the record, so that element n must hold n + 1. The driver criterion
    // is missing because it stands at the record's end and only some layouts have it.
    const LONG switches[] = {para.m_nExceptionalMode, para.m_nNameCriterion,      para.m_nIdentCriterion,
                             para.m_nLimitTextCriterion, para.m_nTimeCriterion,   para.m_nAlarmClassCriterion,
                             para.m_nAlarmGroupCriterion, para.m_nValueCriterion, para.m_nStatusCriterion,
                             para.m_nExclStatusCriterion};
    for (int n = 0; n < 10; ++n) EXPECT_EQ(switches[n], n + 1) << n;
    EXPECT_EQ(Utf8(para.m_strNamePattern), "N*");
    EXPECT_EQ(Utf8(para.m_strIdentPattern), "I?");
    EXPECT_EQ(Utf8(para.m_strLimitTextPattern), "L");
    EXPECT_EQ(para.m_dValue, 2.5);
    // The record order is status pattern, exclusion pattern, status mask, exclusion mask.
    const ULONGLONG ullHigh = layout.bWide ? 1 : 0;
    // The narrow layouts must give a high half of 0. The exclusion pattern, for example, is
    // 0x2'0000'0022 from a wide record and 0x22 from a narrow one.
    EXPECT_EQ(para.m_ullStatusPattern, (ullHigh << 32) | 0x11);
    EXPECT_EQ(para.m_ullExclPattern, ((2 * ullHigh) << 32) | 0x22);
    EXPECT_EQ(para.m_ullStatusMask, ((3 * ullHigh) << 32) | 0x33);
    EXPECT_EQ(para.m_ullExclMask, ((4 * ullHigh) << 32) | 0x44);
    EXPECT_EQ(para.m_nMaxAge, 90061);
    EXPECT_EQ(Utf8(para.m_strReferenceFile), "ref.txt");
    EXPECT_EQ(Utf8(para.m_strSpare), "spare");
    EXPECT_EQ(Utf8(para.m_strOutputFile), "out.csv");
    EXPECT_EQ(para.m_shown, (std::array<LONG, 7>{0, 1, 1, 1, 0, 1, 0}));
    EXPECT_EQ(para.m_weight, (std::array<LONG, 7>{11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(para.m_nOutputFormat, 1);
    EXPECT_EQ(para.m_columnOrder, (std::vector<WORD>{2, 7, 3}));
    EXPECT_EQ(para.m_alarmClasses, (std::vector<WORD>{1, 4}));
    EXPECT_EQ(para.m_alarmGroups, (std::vector<WORD>{0}));
    EXPECT_EQ(para.m_nCaseSensitive, 0);
    EXPECT_EQ(para.m_nConfigureAtOpen, 1);
    // A record that holds no modifiable bits leaves the constructor's default in place, and a
    // 32-bit one gives 5 with a high half of 0.
    const ULONGLONG ullModifiable =
        layout.nModifiable == 64 ? 0x600'0000'0005ULL : layout.nModifiable == 32 ? 5 : 0x80002FF;
    EXPECT_EQ(para.m_ullModifiable, ullModifiable);
    EXPECT_EQ(para.m_nDriverCriterion, layout.bDriver ? 1 : 0);
    EXPECT_EQ(para.m_dwDriverId, layout.bDriver ? 42u : 0u);
  }
}

TEST_F(ZustParaTest, TheCurrentLayoutIsWrittenBackByteForByte) {
  // Of the layouts read above, only the current one can come back unchanged, because storing
  // writes that layout.
  const Bytes bytes = Record({"6500.3", Lay().w(6500).w(3), true, true, 64, true});
  CZustPara para;
  Load(para, bytes);
  EXPECT_EQ(Store(para), bytes);
  // A new object's record: the defaults in the same order.
  CZustPara fresh(plant.get());
  Lay lay;
  // First the tag, then the base class's own version words.
  lay.w(6500).w(3).w(6500).w(1);
  for (int n = 0; n < 10; ++n) lay.dw(0);
  lay.s(u"").s(u"").s(u"").d(0.0);
  for (int n = 0; n < 4; ++n) lay.dw(0).dw(0);
  lay.dw(0).s(u"").s(u"").s(u"");
  for (DWORD n : {1u, 0u, 0u, 0u, 1u, 1u, 1u}) lay.dw(n);
  for (DWORD n : {30u, 30u, 20u, 10u, 60u, 30u, 17u}) lay.dw(n);
  // In order: the output format 0, four column ids, one alarm class 0, one alarm group 0,
  // case-sensitive on, configure at open off.
  lay.dw(0).w(4).w(1).w(5).w(6).w(8).w(1).w(0).w(1).w(0).dw(1).dw(0);
  // The modifiable bits with the low half first, then the driver criterion and the driver id, both
  // 0.
  lay.dw(0x80002FF).dw(0).dw(0).dw(0);
  EXPECT_EQ(Store(fresh), lay.get());
}

TEST_F(ZustParaTest, ACutRecordOrAnArrayCountBeyondTheBytesLeftRaisesTheArchiveException) {
  const Bytes bytes = Record({"6500.3", Lay().w(6500).w(3), true, true, 64, true});
  // Cuts the record after each possible number of bytes, from none to one short of the end, so
  // that a cut within a field is covered as well as one between fields. Each cut loads into a new
  // object, untouched by the attempt before.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    CZustPara para;
    ExpectArchiveException([&] { Load(para, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n))); });
  }
  // The column order's count in its long form, far beyond the record.
  Lay lay;
  lay.w(6500).w(3).w(6500).w(1);
  for (int n = 0; n < 10; ++n) lay.dw(0);
  lay.s(u"").s(u"").s(u"").d(0.0);
  for (int n = 0; n < 4; ++n) lay.dw(0).dw(0);
  lay.dw(0).s(u"").s(u"").s(u"");
  // Seven shown switches, seven weights and the output format bring the record up to the column
  // order.
  for (int n = 0; n < 15; ++n) lay.dw(0);
  // In an MFC archive the word 0xFFFF announces a 32-bit count. This one claims 2,147,483,647
  // entries with a single word behind it, and loading must answer with the archive exception
  // rather than some other failure.
  lay.w(0xFFFF).dw(0x7FFFFFFF).w(1);
  CZustPara para(plant.get());
  ExpectArchiveException([&] { Load(para, lay); });
}

TEST_F(ZustParaTest, AssignCopiesEveryFieldAndACopyToItselfChangesNothing) {
  CZustPara source;
  Load(source, Record({"6500.3", Lay().w(6500).w(3), true, true, 64, true}));
  CZustPara copy(source);
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  // Comparing the stored bytes checks the record's fields in one go, so a field that is added to
  // the record but forgotten in the copy shows up here.
  EXPECT_EQ(Store(copy), Store(source));
  const Bytes before = Store(copy);
  // Both calls must do nothing: an object assigned to itself keeps its lists, and a null source is
  // ignored.
  copy.Assign(&copy);
  copy.Assign(nullptr);
  EXPECT_EQ(Store(copy), before);
  CZustPara target(plant.get());
  target.Assign(&source);
  EXPECT_EQ(Store(target), Store(source));
}

TEST_F(ZustParaTest, TheParameterTextNamesTheModeOfTheFunctionsFilter) {
  struct Case {
    bool bFilter;
    LONG nMode;
    const char* pszText;
  };
  for (const Case& c : {Case{true, 0, "x [Filter criteria]"}, Case{true, 1, "x [Exeptional states]"},
                        Case{false, 0, "???"}}) {
    SCOPED_TRACE(c.pszText);
    CFktBild function(plant.get());
    if (c.bFilter) {
      // An assertion that ends the test, because the next line dereferences the filter.
      ASSERT_TRUE(function.CreateFilter(plant.get(), RUNTIME_CLASS(CZustPara)));
      static_cast<CZustPara*>(function.GetFilter())->m_nExceptionalMode = c.nMode;
    }
    // This object keeps mode 0 throughout, so the text for mode 1 can come only from the
    // function's filter.
    CZustPara own(plant.get());
    CString text(u"x");
    EXPECT_TRUE(own.Parameter(text, &function));
    EXPECT_EQ(Utf8(text), c.pszText);
  }
}

TEST_F(ZustParaTest, TheColumnIdsNameSevenColumnsAndSevenIsNone) {
  const std::pair<WORD, int> cases[] = {{1, ZUST_COL_TTA},        {2, ZUST_COL_IDENT},      {3, ZUST_COL_VALUE},
                                        {4, ZUST_COL_UNIT},       {5, ZUST_COL_STATUS_BITS}, {6, ZUST_COL_LIMIT_TEXT},
                                        {8, ZUST_COL_TIME},       {7, -1},                  {0, -1},
                                        {9, -1}};
  // Ids that name a column must also convert back to themselves. 0, 7 and 9 give -1, and that is
  // no index to convert back.
  for (const auto& [wId, nColumn] : cases) {
    EXPECT_EQ(ZustColumnOfId(wId), nColumn) << wId;
    if (nColumn >= 0) { EXPECT_EQ(ZustIdOfColumn(nColumn), wId); }
  }
}

}  // namespace
