// The revision screen's filter: its record at the version gates, laid by hand, its property
// texts, the parameter text and the copy.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchivTesting.h"
#include "platform/com_olevariant.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"

namespace {

using archiv_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// Gives each test a project root in which projects of a chosen version can be made, because the
// record layout depends on the project's version.
class ArchEditFilter : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    const std::string name = "E" + std::to_string(wVersion);
    return root.Make(name, name, projekt_test::ProjectIni(projekt_test::kGuidTextA, wVersion));
  }
  // Sets values that differ from a new filter's, so that a field lost in storing or copying shows
  // up. The range ends at 2.7 on both sides because cutting toward zero gives -2 and 2, while
  // rounding would give -3 and 3.
  static void Fill(QV_CArchEditFilter& filter) {
    filter.m_nAllEntries = 0;
    filter.m_nValue = 1;
    filter.m_nOpenEnd = 1;
    filter.m_strTitel = u"A1";
    filter.m_strName = u"Tank";
    filter.GetSelVars().AddTail(u"T1 [MW]");
    filter.m_dMinValue = -2.7;
    filter.m_dMaxValue = 2.7;
    filter.m_nSelStatCount = 1;
    filter.m_SelStates[0] = 4;
    filter.m_nFormat = 2;
    filter.m_nIsBackup = 1;
    filter.m_strStrMask = u"T*";
  }
  projekt_test::ProjektRoot root;
};

TEST_F(ArchEditFilter, ANewFilterTakesAllEntriesOverTheRangeZeroToOne) {
  const QV_CArchEditFilter filter;
  EXPECT_EQ(filter.m_nAllEntries, 1);
  EXPECT_EQ(filter.m_nValue + filter.m_nStatus + filter.m_nVar + filter.m_nTime, 0);
  EXPECT_EQ(filter.m_dMinValue, 0.0);
  EXPECT_EQ(filter.m_dMaxValue, 1.0);
  // A new filter has no list of variables at all; GetSelVars, as used in Fill, supplies one to add
  // to.
  EXPECT_EQ(filter.FindSelVars(), nullptr);
  EXPECT_EQ(filter.m_strStrMask, CString(u"*"));
  EXPECT_EQ(filter.m_nSelStatCount, 0);
}

// 6500/4 holds doubles, the mask and the base's record; before 6200 the range as integers cut
// toward zero and no mask; before 6000.2 no base record.
TEST_F(ArchEditFilter, TheRecordFollowsTheVersionGates) {
  // One project version and which of the three version-dependent parts its record has.
  struct Fall {
    WORD wVersion;
    bool bDoubles;
    bool bMask;
    bool bBase;
  };
  const Fall faelle[] = {{6500, true, true, true}, {6100, false, false, true}, {5210, false, false, false}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.wVersion);
    auto pProjekt = Projekt(fall.wVersion);
    CProjekt* p = pProjekt.get();
    QV_CArchEditFilter filter(p);
    Fill(filter);
    // The mask is not in these records, so the filter gets the value that a newly constructed
    // reader keeps.
    if (!fall.bMask) filter.m_strStrMask = u"*";
    // From 5600 on the tag is a DWORD with the version and a word with the sub-version 4; before
    // that, the sub-version stands alone in a DWORD.
    Lay lay;
    if (fall.wVersion >= 5600)
      lay.dw(fall.wVersion).w(4);
    else
      lay.dw(4);
    lay.w(0).w(1).w(0).w(0).dw(0).w(1).w(0).s(u"A1").newClass("CStringList").w(1).s(u"T1 [MW]");
    if (fall.bDoubles)
      lay.d(-2.7).d(2.7);
    else
      lay.dw(static_cast<DWORD>(-2)).dw(2);
    // Only the counted states are stored: the count 1 is followed by the single state 4, not by
    // the whole array.
    lay.w(1).dw(4).w(2).s(u"Tank").w(0).w(1);
    if (fall.bMask) lay.s(u"T*");
    // The nested time filter and the base are stored by their own classes from default objects, so
    // this test checks where they stand in the record and not how they are laid out.
    QV_CZeitFilter timeFilter;
    lay.bytes(StoredFor(p, timeFilter));
    if (fall.bBase) {
      CBildFilter base(p);
      lay.bytes(StoredFor(p, base));
    }
    const Bytes expected = lay;
    EXPECT_EQ(StoredFor(p, filter), expected);
    // The reader is constructed without a project and must have taken it over from the load.
    QV_CArchEditFilter read;
    LoadFor(p, read, expected);
    EXPECT_EQ(read.GetProjekt(), p);
    EXPECT_EQ(read.m_dMinValue, fall.bDoubles ? -2.7 : -2.0);
    EXPECT_EQ(read.m_strStrMask, CString(fall.bMask ? u"T*" : u"*"));
    EXPECT_EQ(read.GetSelVarsText(), CString(u"T1 [MW];"));
    EXPECT_EQ(read.m_nIsBackup, 1);
    // Storing what was read must give the same bytes again. This also holds for the integer range,
    // as -2.0 is written back as -2.
    EXPECT_EQ(StoredFor(p, read), expected);
    // Tries every length from empty to one byte short, so the end of the data falls at least once
    // inside each field.
    for (std::size_t n = 0; n < expected.size(); ++n)
      ExpectArchiveException([&] {
        QV_CArchEditFilter cut;
        LoadFor(p, cut, Bytes(expected.begin(), expected.begin() + static_cast<long>(n)));
      });
  }
  // A record of 6200.2, written before the range became doubles.
  auto pProjekt = Projekt(6500);
  CProjekt* p = pProjekt.get();
  Lay old;
  // The project is of version 6500, yet the range is read as integers: the tag in the record
  // decides, not the project. The word 0 after the title stands for a null list of variables, and
  // the 0 after the range says that no states follow.
  old.dw(6200).w(2).w(1).w(0).w(0).w(0).dw(0).w(0).w(0).s(u"A1").w(0).dw(static_cast<DWORD>(-2)).dw(2).w(0);
  old.w(0).s(u"").w(0).w(0);
  QV_CZeitFilter timeFilter;
  CBildFilter base(p);
  old.bytes(StoredFor(p, timeFilter)).bytes(StoredFor(p, base));
  QV_CArchEditFilter read;
  // A value that is neither the default nor in the record shows that loading leaves the mask alone
  // when the record has none.
  read.m_strStrMask = u"X";
  LoadFor(p, read, old);
  EXPECT_EQ(read.m_dMinValue, -2.0);
  EXPECT_EQ(read.m_dMaxValue, 2.0);
  EXPECT_EQ(read.m_strStrMask, CString(u"X"));
}

TEST_F(ArchEditFilter, SelVarsAndSelStatesTravelAsTexts) {
  QV_CArchEditFilter filter;
  // An empty text must not create a list with one empty entry.
  filter.SetSelVarsText(u"");
  EXPECT_EQ(filter.FindSelVars(), nullptr);
  filter.SetSelVarsText(u"A;B;");
  EXPECT_EQ(filter.GetSelVarsText(), CString(u"A;B;"));
  // Setting the text replaces the list: three entries, not five. An empty part between two
  // separators counts as an entry, while the separator at the end of "A;B;" above does not add
  // one.
  filter.SetSelVarsText(u"A;;B");
  ASSERT_EQ(filter.FindSelVars()->GetCount(), 3);
  EXPECT_EQ(filter.FindSelVars()->GetAt(filter.FindSelVars()->FindIndex(1)), CString(u""));
  // The text fills the array from its start and leaves the count at 0. The getter does not go by
  // the count either, but writes the unused slots as zeros.
  filter.SetSelStatesText(u"4;16");
  EXPECT_EQ(filter.m_SelStates[0], 4u);
  EXPECT_EQ(filter.m_SelStates[1], 16u);
  EXPECT_EQ(filter.m_nSelStatCount, 0);
  EXPECT_EQ(filter.GetSelStatesText(), CString(u"4;16;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;"));
  CString strMany;
  // Forty numbers are offered; slot 31 must hold the thirty-second, so the later ones must not
  // overwrite it.
  for (int i = 1; i <= 40; ++i) strMany.AppendFormat(u"%d;", i);
  filter.SetSelStatesText(strMany);
  EXPECT_EQ(filter.m_SelStates[31], 32u);
}

// Each number of the filter is read by its name, and the doubles are written by theirs: no
// other property answers for them.
TEST_F(ArchEditFilter, EachNumberIsReadAndEachDoubleWrittenByItsName) {
  // Every field gets a different number, so a name bound to the wrong field gives a wrong value.
  QV_CArchEditFilter filter;
  filter.m_nValue = 1;
  filter.m_nStatus = 2;
  filter.m_nVar = 3;
  filter.m_nTime = 4;
  filter.m_nSelStatCount = 5;
  filter.m_nFormat = 6;
  filter.m_dMinValue = -2.5;
  filter.m_dMaxValue = 2.5;
  filter.m_dIMinValue = -1.5;
  filter.m_dIMaxValue = 1.5;
  const struct {
    const char16_t* pszName;
    double dValue;
  } stored[] = {
      {u"Value", 1},         {u"Status", 2}, {u"Var", 3},         {u"Time", 4},         {u"SelStatCount", 5},
      {u"Format", 6},        {u"MinValue", -2.5}, {u"MaxValue", 2.5}, {u"IMinValue", -1.5}, {u"IMaxValue", 1.5},
  };
  for (const auto& c : stored) {
    COleVariant read;
    ASSERT_EQ(PropGetByName(&filter, c.pszName, &read), PROP_OK) << vyn::Utf16ToUtf8(c.pszName);
    // Integer and floating-point properties are both converted to double, so one table serves for
    // all of them.
    EXPECT_EQ(c_funktionVariantToDouble(&read), c.dValue) << vyn::Utf16ToUtf8(c.pszName);
  }
  // The member pointer lets the test look at the field itself after writing by name. The new
  // values differ from those set above, so a write without effect is noticed.
  const struct {
    const char16_t* pszName;
    double QV_CArchEditFilter::*pField;
    double dValue;
  } written[] = {{u"MinValue", &QV_CArchEditFilter::m_dMinValue, -7.0},
                 {u"MaxValue", &QV_CArchEditFilter::m_dMaxValue, 7.0},
                 {u"IMinValue", &QV_CArchEditFilter::m_dIMinValue, -8.0},
                 {u"IMaxValue", &QV_CArchEditFilter::m_dIMaxValue, 8.0}};
  for (const auto& c : written) {
    EXPECT_EQ(PropSetByName(&filter, c.pszName, COleVariant(c.dValue)), PROP_OK) << vyn::Utf16ToUtf8(c.pszName);
    EXPECT_EQ(filter.*c.pField, c.dValue) << vyn::Utf16ToUtf8(c.pszName);
  }
}

TEST_F(ArchEditFilter, TheParameterTextAndTheCopyCarryEveryCriterion) {
  auto pProjekt = Projekt(6500);
  QV_CArchEditFilter filter(pProjekt.get());
  Fill(filter);
  CString strText;
  filter.Parameter(strText, nullptr);
  // The text is built from the title "A1" and the name "Tank" that Fill has set.
  EXPECT_EQ(strText, CString(u" - A1-[Tank]"));
  const QV_CArchEditFilter copy(filter);
  EXPECT_EQ(copy.GetProjekt(), pProjekt.get());
  // Equal bytes compare all stored fields at once. The cast is needed because the copy is const
  // and storing takes a filter that is not.
  EXPECT_EQ(StoredFor(pProjekt.get(), const_cast<QV_CArchEditFilter&>(copy)), StoredFor(pProjekt.get(), filter));
  // The copy needs a list of its own, or a change to one filter would also change the other.
  EXPECT_NE(copy.FindSelVars(), filter.FindSelVars());
  EXPECT_FALSE(filter.Input(nullptr, nullptr));
}

}  // namespace
