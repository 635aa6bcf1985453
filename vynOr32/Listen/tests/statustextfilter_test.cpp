// The status and text filters of the list filter: their records, copies, properties and tests.
#include "vynor/Listen/StatusTextFilter.h"

#include <gtest/gtest.h>

#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "vynor/Prop/PropEntryBase.h"

using variablen_test::Lay;

namespace {

// A 64-bit value in the archive's little-endian order.
Lay& qw(Lay& lay, ULONGLONG v) { return lay.raw(&v, sizeof v); }

// Stores the filter and compares with the bytes, reads them back and stores again, and
// expects every shorter prefix to raise the archive exception.
template <class Filter>
void ExpectRecord(Filter& filter, const Bytes& bytes, const std::function<void(const Filter&)>& check) {
  // The expected bytes are compared with a filter filled by hand, so a mistake made alike in
  // writing and reading can't cancel itself out, as it could in a pure round trip.
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), bytes);
  // A fresh object is filled from the bytes alone. Storing it again then also catches a field that
  // loads correctly for check but is written differently afterwards.
  Filter gelesen;
  Loaded(bytes, [&](CArchive& ar) { gelesen.Serialize(ar); });
  check(gelesen);
  EXPECT_EQ(Stored([&](CArchive& ar) { gelesen.Serialize(ar); }), bytes);
  // n runs from 0 to one less than the full length, so the empty archive is tried too and the
  // complete record is not. A field added to the record is covered without a change here, since
  // the cuts follow the size of bytes.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    // Each cut gets its own object, so fields filled by a longer or shorter prefix can't influence
    // the next round.
    Filter cut;
    const Bytes prefix(bytes.begin(), bytes.begin() + n);
    ExpectArchiveException([&] { Loaded(prefix, [&](CArchive& ar) { cut.Serialize(ar); }); });
  }
}

// An active text filter with the given condition, options and expression.
void SetActive(CTextFilter& filter, DWORD dwCondition, BYTE byMatchCase, BYTE bySubFind, const CString& strExpression) {
  // Match lets everything through while this flag is 0, so a test of the other options has to set
  // it first.
  filter.m_byIsFilterActive = 1;
  filter.m_dwCondition = dwCondition;
  filter.m_byIsMatchCase = byMatchCase;
  filter.m_byIsSubFind = bySubFind;
  filter.m_strExpression = strExpression;
}

}  // namespace

// The status has bits 63, 32 and 2 set. Its halves 0x80000001 and 0x00000004 differ, as do those
// of the mask, so swapped halves or swapped words would change the bytes.
TEST(StatusTextFilter, TheStatusRecordIsTheDoubleWordTagThenBothWords) {
  Lay lay;
  lay.dw(6500).w(1);
  qw(lay, 0x8000000100000004ull);
  qw(lay, 0xFFFF00000000FFFFull);
  CStatusFilter filter;
  filter.m_ullStatus = 0x8000000100000004ull;
  filter.m_ullStatusMask = 0xFFFF00000000FFFFull;
  // The template argument is written out because a lambda gives the compiler nothing to deduce
  // Filter from in std::function<void(const Filter&)>. Once Filter is named, the lambda converts
  // implicitly.
  ExpectRecord<CStatusFilter>(filter, lay, [](const CStatusFilter& gelesen) {
    EXPECT_EQ(gelesen.m_ullStatus, 0x8000000100000004ull);
    EXPECT_EQ(gelesen.m_ullStatusMask, 0xFFFF00000000FFFFull);
  });
}

TEST(StatusTextFilter, TheTextRecordIsTheTagTheConditionThreeFlagBytesAndTheExpression) {
  // The flag bytes follow the condition in the order active, match case, part words. The 0 between
  // two ones pins the case flag to the second place.
  const Bytes bytes = Lay().dw(6500).w(1).dw(2).b(1).b(0).b(1).s(u"Motor 12");
  CTextFilter filter;
  SetActive(filter, 2, 0, 1, u"Motor 12");
  ExpectRecord<CTextFilter>(filter, bytes, [](const CTextFilter& gelesen) {
    EXPECT_EQ(gelesen.m_dwCondition, 2u);
    EXPECT_EQ(gelesen.m_byIsFilterActive, 1);
    EXPECT_EQ(gelesen.m_byIsMatchCase, 0);
    EXPECT_EQ(gelesen.m_byIsSubFind, 1);
    EXPECT_EQ(gelesen.m_strExpression, CString(u"Motor 12"));
  });
}

// Assign is checked for both filter types, first from another object and then from the object
// itself. The status filter also gets a null source, which has to leave it as it is.
TEST(StatusTextFilter, ACopyTakesEveryFieldAndTheModificationCountButNotFromItself) {
  CStatusFilter status;
  status.m_ullStatus = 5;
  status.m_ullStatusMask = 7;
  status.SetModified(true);
  CStatusFilter statusKopie;
  statusKopie.Assign(&status);
  EXPECT_EQ(statusKopie.m_ullStatus, 5u);
  EXPECT_EQ(statusKopie.m_ullStatusMask, 7u);
  CString strCount, strKopieCount;
  status.FormatModCount(strCount);
  statusKopie.FormatModCount(strKopieCount);
  // Only the last eight characters of the two texts are compared, so whatever stands before them
  // is free to differ between the original and its copy.
  EXPECT_EQ(strKopieCount.Right(8), strCount.Right(8));
  statusKopie.Assign(&statusKopie);
  // The cast gives the null pointer the type of a real source, so the call resolves as it does for
  // a filter. The mask must still be 7 afterwards.
  statusKopie.Assign(static_cast<const CStatusFilter*>(nullptr));
  EXPECT_EQ(statusKopie.m_ullStatusMask, 7u);

  CTextFilter text;
  SetActive(text, 1, 1, 1, u"pump");
  CTextFilter textKopie;
  textKopie.Assign(&text);
  // Copying onto itself comes before the checks on purpose: an Assign that emptied the target
  // before reading the source would lose the expression here.
  textKopie.Assign(&textKopie);
  EXPECT_EQ(textKopie.m_dwCondition, 1u);
  EXPECT_EQ(textKopie.m_byIsFilterActive, 1);
  EXPECT_EQ(textKopie.m_byIsMatchCase, 1);
  EXPECT_EQ(textKopie.m_byIsSubFind, 1);
  EXPECT_EQ(textKopie.m_strExpression, CString(u"pump"));
}

// A value passes when it agrees with the status in every bit of the mask. In the last row status
// and mask give 0x100000000, and so do value and mask; bits 1 to 31 of the status differ from the
// value but lie outside the mask.
TEST(StatusTextFilter, OnlyTheMaskedStatusBitsDecide) {
  struct Fall {
    ULONGLONG ullStatus, ullMask, ullValue;
    bool bMatch;
  } faelle[] = {
      {0, 0, 0xFFFFFFFFFFFFFFFFull, true},                // no mask: everything passes
      {0xFFFFFFFFFFFFFFFFull, 0, 0, true},                // status outside the mask never matters
      {0x1, 0x1, 0x1, true},                              // bit 0 required set
      {0x1, 0x1, 0x0, false},
      {0x0, 0x1, 0x1, false},                             // bit 0 required clear
      {0x8000000000000000ull, 0x8000000000000000ull, 0x8000000000000000ull, true},  // bit 63
      {0x0000000100000000ull, 0x0000000100000000ull, 0x0000000000000001ull, false},  // high half
      {0x00000001FFFFFFFEull, 0x0000000100000001ull, 0x0000000100000000ull, true},   // both halves
  };
  for (const Fall& fall : faelle) {
    CStatusFilter filter;
    filter.m_ullStatus = fall.ullStatus;
    filter.m_ullStatusMask = fall.ullMask;
    // The message prints status, mask and value in hexadecimal, because a failing row is otherwise
    // hard to find in the table.
    EXPECT_EQ(filter.Match(fall.ullValue), fall.bMatch) << std::hex << fall.ullStatus << " " << fall.ullMask << " "
                                                        << fall.ullValue;
  }
}

// Condition 0 asks for any word, 1 for all words and 2 for the whole text; with 3 the result of
// the last word stands. For "ab" in "cab ab" the first hit is at index 1 behind a "c", so it is no
// whole word, and the later hit is not tried.
TEST(StatusTextFilter, TheTextTestFindsWordsAsTheConditionAndOptionsAsk) {
  struct Fall {
    DWORD dwCondition;
    BYTE byMatchCase, bySubFind;
    const char16_t* pszExpression;
    const char16_t* pszText;
    bool bMatch;
  } faelle[] = {
      {0, 0, 0, u"motor fail", u"Motor 12 failure", true},    // MOTOR is a whole word
      {1, 0, 0, u"motor fail", u"Motor 12 failure", false},   // FAIL only inside FAILURE
      {1, 0, 1, u"motor fail", u"Motor 12 failure", true},    // part words count
      {0, 1, 0, u"motor", u"Motor 12 failure", false},        // with case
      {0, 1, 0, u"Motor", u"Motor 12 failure", true},
      {0, 0, 0, u"ab", u"ab cab", true},                      // first occurrence at the start
      {0, 0, 0, u"ab", u"cab ab", false},                     // only the first occurrence counts
      {0, 0, 0, u"ab", u"x ab", true},                        // preceded by a space, at the end
      {0, 0, 0, u"fan motor", u"Motor 12", true},             // any word: the second is found
      {1, 0, 0, u"motor fan", u"Motor 12", false},            // all words: the second is missing
      {1, 0, 0, u"motor ", u"Motor 12", true},                // a trailing space adds no word
      {2, 0, 0, u"Motor", u"Motor 12", false},                // the whole text
      {2, 0, 0, u"motor 12", u"Motor 12", true},
      {2, 1, 0, u"motor 12", u"Motor 12", false},
      {0, 0, 0, u"", u"Motor", false},                        // no word: nothing passes
      {1, 0, 0, u"", u"", false},
      {2, 0, 0, u"", u"", true},                              // only the empty text passes
      {2, 0, 0, u"", u"Motor", false},
      {3, 0, 0, u"fan motor", u"Motor", true},                // another condition: the last word tested
      {3, 0, 0, u"motor fan", u"Motor", false},
  };
  for (const Fall& fall : faelle) {
    CTextFilter filter;
    SetActive(filter, fall.dwCondition, fall.byMatchCase, fall.bySubFind, fall.pszExpression);
    EXPECT_EQ(filter.Match(fall.pszText), fall.bMatch)
        << fall.dwCondition << " " << CStringA(fall.pszExpression).GetString() << " / "
        << CStringA(fall.pszText).GetString();
  }
  // With condition 2 and this expression an active filter would refuse "Motor". It passes only
  // because the active flag is cleared again after SetActive.
  CTextFilter inactive;
  SetActive(inactive, 2, 1, 0, u"nothing like it");
  inactive.m_byIsFilterActive = 0;
  EXPECT_TRUE(inactive.Match(u"Motor"));
}

TEST(StatusTextFilter, ThePropertiesReachTheFieldsAndTheConditionTakesItsLowWord) {
  CTextFilter text;
  // The high word is 1 and the low word 2, so a text of "2" shows that only the low word is read.
  // Writing "1" then gives 1 and not 0x00010001: setting the property clears the high word.
  text.m_dwCondition = 0x00010002;
  // The entry is found through one filter but gets the object to work on with each call, so the
  // same filter has to be passed to GetText and SetText.
  CPropEntryBase* pCondition = text.FindPropByName(u"Condition");
  ASSERT_NE(pCondition, nullptr);
  CString strValue;
  pCondition->GetText(&text, strValue);
  EXPECT_EQ(strValue, CString(u"2"));
  pCondition->SetText(&text, u"1");
  EXPECT_EQ(text.m_dwCondition, 1u);
  struct Fall {
    const char16_t* pszName;
    const char16_t* pszValue;
  } faelle[] = {{u"IsFilterActive", u"TRUE"}, {u"IsMatchCase", u"TRUE"}, {u"IsSubFind", u"TRUE"},
                {u"Expression", u"fan"}};
  // The flags are set by the text TRUE and must arrive in their bytes as 1. Checking all fields
  // after the loop also shows that no later property overwrote an earlier one.
  for (const Fall& fall : faelle) {
    CPropEntryBase* pEntry = text.FindPropByName(fall.pszName);
    ASSERT_NE(pEntry, nullptr) << CStringA(fall.pszName).GetString();
    pEntry->SetText(&text, fall.pszValue);
  }
  EXPECT_EQ(text.m_byIsFilterActive, 1);
  EXPECT_EQ(text.m_byIsMatchCase, 1);
  EXPECT_EQ(text.m_byIsSubFind, 1);
  EXPECT_EQ(text.m_strExpression, CString(u"fan"));

  CStatusFilter status;
  for (const char16_t* pszName : {u"Status", u"StatusMask"}) {
    CPropEntryBase* pEntry = status.FindPropByName(pszName);
    ASSERT_NE(pEntry, nullptr);
    // 4294967301 is 2 to the power of 32 plus 5, that is 0x100000005. A conversion through 32 bits
    // would leave only 5, so this value proves that the whole 64-bit field is reached.
    pEntry->SetText(&status, u"4294967301");
  }
  EXPECT_EQ(status.m_ullStatus, 0x100000005ull);
  EXPECT_EQ(status.m_ullStatusMask, 0x100000005ull);
}
