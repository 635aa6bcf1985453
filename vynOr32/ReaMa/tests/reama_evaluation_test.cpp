// How the five kinds of shared matrices pick a state for a value: comparisons with hysteresis,
// ranges, masks, status patterns, edges, bit mapping, the switched-off status, texts, the
// default state index, and what a holder gets back from each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LimitTesting.h"
#include "ReaMaTesting.h"
#include "TestMatrix.h"

using namespace reama_test;

namespace {

// The state is set up before the matrix receives it. The first state added gets index 1; index 0
// is the default that a value matching no state yields. The returned pointer lets a test see what
// AfterLoad changes in the state.
CReaZustand* AddState(CReaMa& matrix, const std::function<void(CReaZustand&)>& configure) {
  auto* pState = new CReaZustand;
  configure(*pState);
  matrix.AddState(pState);
  return pState;
}

W WithStatus(double dValue, ULONGLONG ullStatus) {
  W value = Value(dValue);
  value.SetStatus(ullStatus);
  return value;
}

// Restores the process-wide default state index.
struct DefaultIndexScope {
  // Runs however the test ends. A default of -1 left behind would make later tests find
  // MATRIX_STATE_NONE where they expect 0.
  ~DefaultIndexScope() { SetReaMaDefaultIndex(0); }
};

class Evaluation : public MatrixTest {
 protected:
  CVariableRT& var = Variable(1, 0);
  // Walks the values, each against the state the previous one found.
  std::vector<LONG> Walk(CMatrix& matrix, const std::vector<double>& values) {
    std::vector<LONG> found;
    LONG nCurrent = MATRIX_STATE_NONE;
    // Each result is the current state for the next value, which is what brings the hysteresis
    // into play; the order of the values therefore matters.
    for (double d : values) found.push_back(nCurrent = matrix.FindState(var, Value(d), nCurrent, nullptr, nullptr));
    return found;
  }
};

}  // namespace

TEST_F(Evaluation, TheNumericKindComparesWithHysteresisAroundTheCurrentState) {
  CReaMaAna above;
  // Entered above 50 and, once current, left only below 50 - 2 = 48: 49 finds nothing, 51 enters,
  // 49.5 stays and 47.9 falls back to 0.
  AddState(above, [](CReaZustand& s) { s.m_dwCheckArt = REA_CHECK_ABOVE, s.m_dReaAlarm = 50, s.m_dHysterese = 2; });
  EXPECT_EQ(Walk(above, {49, 51, 49.5, 47.9}), (std::vector<LONG>{0, 1, 1, 0}));

  CReaMaAna equal;
  // The tolerance applies only to the state that is already current: 10.0000001 does not enter it
  // from state 0 but is held when state 1 is current.
  AddState(equal, [](CReaZustand& s) { s.m_dwCheckArt = REA_CHECK_EQUAL, s.m_dReaAlarm = 10, s.m_dHysterese = 0.001; });
  EXPECT_EQ(equal.FindState(var, Value(10.0000001), 0, nullptr, nullptr), 0);
  EXPECT_EQ(equal.FindState(var, Value(10.0000001), 1, nullptr, nullptr), 1);

  // Ranges are put in order after loading; the lower index wins; CheckArt 0 takes the rest.
  CReaMaAna ranges;
  CReaZustand* pSwapped =
      AddState(ranges, [](CReaZustand& s) { s.m_dwCheckArt = REA_CHECK_RANGE, s.m_dReaAlarm = 80, s.m_dReaAlarmBis = 20; });
  // Two equal bounds turn the range into a comparison for equality in AfterLoad.
  CReaZustand* pEqual =
      AddState(ranges, [](CReaZustand& s) { s.m_dwCheckArt = REA_CHECK_RANGE, s.m_dReaAlarm = 30, s.m_dReaAlarmBis = 30; });
  AddState(ranges, [](CReaZustand& s) { s.m_dwCheckArt = 0; });
  ranges.AfterLoad();
  EXPECT_EQ(pSwapped->m_dReaAlarm, 20.0);
  EXPECT_EQ(pSwapped->m_dReaAlarmBis, 80.0);
  EXPECT_EQ(pEqual->m_dwCheckArt, DWORD{REA_CHECK_EQUAL});
  // 30 fits both the range 20 to 80 and the equality with 30, and the range wins by its lower
  // index. 90 and 10 lie outside and go to the state that takes the rest.
  EXPECT_EQ(Walk(ranges, {50, 30, 90, 10}), (std::vector<LONG>{1, 1, 3, 3}));

  // The status takes part on all 64 bits.
  CReaMaAna status;
  // The fields ending in Ext hold the upper half of the status, so their bit 0 is bit 32 of the
  // value's status.
  AddState(status, [](CReaZustand& s) { s.m_dwReaStatusExt = 1, s.m_dwReaStatusMaskeExt = 1; });
  EXPECT_EQ(status.FindState(var, WithStatus(0, 1ull << 32), MATRIX_STATE_NONE, nullptr, nullptr), 1);
  EXPECT_EQ(status.FindState(var, WithStatus(0, 0), MATRIX_STATE_NONE, nullptr, nullptr), 0);
}

TEST_F(Evaluation, TheBitKindTestsTheValueUnderItsMaskAndTheLowStatusHalf) {
  CReaMaBin bits;
  // 0x25 under the mask 0x0F is 5 and matches, 0x24 gives 4 and does not. The fraction of 3.9 is
  // dropped, so it reaches the second state as 3.
  AddState(bits, [](CReaZustand& s) { s.m_dwReaWert = 0x05, s.m_dwReaWertMaske = 0x0F; });
  AddState(bits, [](CReaZustand& s) { s.m_dwReaWert = 0x03, s.m_dwReaWertMaske = 0xFF; });
  AddState(bits, [](CReaZustand& s) { s.m_dwReaStatusExt = 1, s.m_dwReaStatusMaskeExt = 1; });
  struct Fall {
    double dValue;
    ULONGLONG ullStatus;
    LONG nExpected;
  } const cases[] = {
      {0x25, 0, 1},
      {0x24, 0, 0},
      {3.9, 0, 2},
      {-3, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {0x24, 1ull << 32, 0},  // a state asking for an extended bit never matches
  };
  for (const Fall& c : cases)
    EXPECT_EQ(bits.FindState(var, WithStatus(c.dValue, c.ullStatus), 0, nullptr, nullptr), c.nExpected) << c.dValue;

  DefaultIndexScope restore;
  SetReaMaDefaultIndex(-1);
  // 0x24 matches no state, so the configured default comes back in place of 0.
  EXPECT_EQ(bits.FindState(var, Value(0x24), 0, nullptr, nullptr), MATRIX_STATE_NONE);
  EXPECT_EQ(&bits.StateById(MATRIX_STATE_NONE), &CReaMa::GetFallbackState());
  EXPECT_EQ(bits.StateById(MATRIX_STATE_NONE).GetStatus(), DWORD{ZUSTAND_FALLBACK});
  // 5 is not accepted as a default, and the index goes to 0 instead of staying at the earlier -1.
  SetReaMaDefaultIndex(5);
  EXPECT_EQ(GetReaMaDefaultIndex(), 0);
}

TEST_F(Evaluation, CounterSetValueAndEdgeOfAStateAnswerWithoutRaisingForAnyId) {
  CReaMaBin bits;
  AddState(bits, [](CReaZustand& s) {
    // The set value is the comparison value under its mask, 0x15 & 0x0F = 5. The counter is
    // numbered from 1 in the state and from 0 in the index, so 3 becomes 2.
    s.m_dwReaWert = 0x15, s.m_dwReaWertMaske = 0x0F, s.m_byCounter = 3;
    s.SetText(u"Run");
  });
  AddState(bits, [](CReaZustand& s) { s.m_dwReaWertFlanke = 1; });
  EXPECT_EQ(bits.GetCounterIndex(0), -1);
  EXPECT_EQ(bits.GetCounterIndex(1), 2);
  CString text;
  double dValue = 0;
  // Index 0 is the default, 2 is the state that only reacts to an edge, and 7 does not exist. None
  // of them has a value to set, and all are answered with FALSE.
  EXPECT_FALSE(bits.GetSetValue(text, dValue, 0));
  EXPECT_FALSE(bits.GetSetValue(text, dValue, 2));
  EXPECT_FALSE(bits.GetSetValue(text, dValue, 7));
  EXPECT_FALSE(bits.HasEdge(7));
  EXPECT_FALSE(bits.HasEdge(MATRIX_STATE_NONE));
  EXPECT_TRUE(bits.HasEdge(2));
  ASSERT_TRUE(bits.GetSetValue(text, dValue, 1));
  EXPECT_EQ(dValue, 5.0);
  EXPECT_EQ(text, CString(u"Run"));
}

TEST_F(Evaluation, TheStringKindComparesTextsWithCaseAndWildcards) {
  CReaMaString strings;
  AddState(strings, [](CReaZustand& s) {
    s.m_dwCheckArt = REA_CHECK_EQUAL, s.m_strReaStringValue = u"DE*", s.m_bWildcards = TRUE;
  });
  AddState(strings, [](CReaZustand& s) { s.m_dwCheckArt = REA_CHECK_EQUAL, s.m_strReaStringValue = u"Plant"; });
  AddState(strings, [](CReaZustand& s) { s.m_dwCheckArt = REA_CHECK_ABOVE, s.m_strReaStringValue = u"B"; });
  // Each search starts from current state 0, so the calls do not influence one another.
  auto find = [&](const char16_t* pszText, ULONGLONG ullStatus = 0) {
    W value(QV_TYPE_WSTRING, pszText);
    value.SetStatus(ullStatus);
    return strings.FindState(var, value, 0, nullptr, nullptr);
  };
  EXPECT_EQ(find(u"DEMO"), 1);
  // The star also stands for no characters at all, so the two letters alone fit the pattern.
  EXPECT_EQ(find(u"de"), 1);
  EXPECT_EQ(find(u"pLANT"), 2);
  EXPECT_EQ(find(u"C"), 3);
  // A text is not above itself, so equality with the third state's text matches nothing.
  EXPECT_EQ(find(u"B"), 0);
  // With case, "de" passes the pattern and lands on the comparison after it.
  static_cast<CReaZustand*>(strings.GetStateAt(1))->m_bCaseSensitive = TRUE;
  EXPECT_EQ(find(u"de"), 3);
  // The state now also requires status bit 0. Without it the fitting text passes on to the third
  // state, with it the first matches again.
  static_cast<CReaZustand*>(strings.GetStateAt(1))->m_dwReaStatusMaskeStd = 1;
  static_cast<CReaZustand*>(strings.GetStateAt(1))->m_dwReaStatusStd = 1;
  EXPECT_EQ(find(u"DEMO"), 3);
  EXPECT_EQ(find(u"DEMO", 1), 1);
}

TEST_F(Evaluation, BitMappingCopiesValueAndStatusBitsIntoTheStatusInOrder) {
  CReaMaMultiBin multi;
  multi.m_byBitCount = 4;
  multi.m_valueBits = {0x41, 0x00, 0x20 | 50 % 32, 0x01};
  // Entry by entry these are the status bits that the sources in m_valueBits write to.
  multi.m_statusBits = {50, 33, 40, 64};  // the last target lies beyond the status
  W value = Value(0);
  multi.MapBits(value);
  // Bit 50 is set here but bit 40 is not, so the third source reads status bit 18 and not the 50
  // just written.
  EXPECT_EQ(value.GetStatus(), (1ull << 50) | 0);
  value = Value(2);
  multi.MapBits(value);
  // Bit 1 set: no bit 50; bit 0 clear: no bit 33; status bit 18 into 40.
  EXPECT_EQ(value.GetStatus(), 0u);
  value = WithStatus(1, 1ull << 18);
  multi.MapBits(value);
  // Bit 1 of the value is clear and gives 50, bit 0 is set and gives 33, status bit 18 gives 40.
  // Bit 18 itself stays, because the mapping only adds to the status it was given.
  EXPECT_EQ(value.GetStatus(), (1ull << 18) | (1ull << 50) | (1ull << 33) | (1ull << 40));
}

TEST_F(Evaluation, TheMultiBitKindFindsEdgesFromTheSecondValueAndFollowsUpOnThem) {
  CReaMaMultiBin multi;
  AddState(multi, [](CReaZustand& s) { s.m_dwReaWertFlanke = 1; });
  AddState(multi, [](CReaZustand& s) { s.m_dwReaWert = 1, s.m_dwReaWertMaske = 1; });
  AddState(multi, [](CReaZustand& s) { s.m_dwReaWert = 0, s.m_dwReaWertMaske = 1; });
  CVarMatrixState holder(&var, &multi);
  auto evaluate = [&](double d) {
    const int nResult = holder.Evaluate(Value(d), 0);
    return std::make_pair(holder.GetCurrentState(), nResult);
  };
  // The first evaluation has no earlier value to compare with, so the edge state is passed over
  // and the state for a clear bit 0 is found.
  EXPECT_EQ(evaluate(0), std::make_pair(LONG{3}, 8));
  holder.ResetEvaluation();
  // Not the first evaluation any more: the edge state comes and asks for a follow-up.
  CVarMatrixState second(&var, &multi);
  // Takes over that an evaluation has already happened, so this new holder does not start with a
  // first value.
  second.CopyEvaluation(holder);
  EXPECT_EQ(second.Evaluate(Value(0), 0), 8);
  // Hands the holder the value 0 before 1 is evaluated, so that the step to 1 counts as an edge on
  // bit 0.
  second.OnValue(Value(0), TRUE);
  EXPECT_EQ(second.Evaluate(Value(1), 0), 10);
  EXPECT_EQ(second.GetCurrentState(), 1);
  // The follow-up leaves the edge state 1 and finds state 2, which stands for the set bit itself.
  // The step back to 0 on the next evaluation asks for a follow-up again.
  EXPECT_EQ(multi.EvaluateValueAgain(second, Value(1), 1, nullptr, nullptr), 8);
  EXPECT_EQ(second.GetCurrentState(), 2);
  EXPECT_EQ(second.Evaluate(Value(0), 0), 10);
  // Back to a state with the previous state's index: reported without entering it again.
  CVarMatrixState third(&var, &multi);
  third.CopyEvaluation(second);
  third.SetCurrentState(1);
  EXPECT_EQ(multi.EvaluateValueAgain(third, Value(1), 1, nullptr, nullptr), 8 | 4);
}

TEST_F(Evaluation, WhileSwitchedOffTheValueIsNotEvaluatedAndTheStatusSkipsToTheFollowUp) {
  CReaMaMultiBin multi;
  // With the function enabled, a value counts as switched off when its status under the mask
  // equals 0x100. Bit 0 is the ignore bit, whose change lets the value through once more.
  multi.m_dwSwitchedOff = 1;
  multi.m_dwSwitchedOffStatus = 0x100;
  multi.m_dwSwitchedOffMask = 0x100;
  multi.m_dwSwitchedOffIgnore = 0x1;
  AddState(multi, [](CReaZustand&) {});
  CVarMatrixState holder(&var, &multi);
  // Gives the holder an earlier value and status that are already switched off, so the next one
  // brings no change of that condition.
  holder.CacheValue(WithStatus(7, 0x100));
  holder.CacheStatusValue(WithStatus(7, 0x100));
  EXPECT_EQ(holder.Evaluate(WithStatus(9, 0x100 | (1ull << 40)), 0), 0);
  EXPECT_EQ(multi.EvaluateStatus(holder, WithStatus(9, 0x100)), -1);
  // An ignore bit changed: evaluated with the previous number, the new ignore bits and the
  // new value's high status word.
  W changed = WithStatus(9, 0x101 | (1ull << 40));
  // The call also rewrites its first argument. The low status comes from the previous 0x102 with
  // the ignore bit of the new 0x101, giving 0x103; the number goes back from 9 to 7, and bit 40 of
  // the new status stays.
  EXPECT_FALSE(multi.IsSwitchedOff(changed, WithStatus(7, 0x102)));
  EXPECT_EQ(changed.COleVariantToDouble(0), 7.0);
  EXPECT_EQ(changed.GetStatus(), 0x103 | (1ull << 40));
}

TEST_F(Evaluation, TheEventTextOfAMultiMatrixIsBuiltFromItsParts) {
  CReaMaMultiBin multi;
  AddState(multi, [](CReaZustand& s) { s.SetText(u"Open"); });
  multi.m_layout = {3, 0, 1, 2, 0, 0, 0};
  multi.m_lengths = {20, 10, 30, 0, 0, 0, 0};
  // Without a mask this chain entry applies to any value.
  QV_MultiRemaKettZustand always;
  always.m_strChainText = u"chain";
  multi.m_chain.Add(always);
  CString text;
  const W value = Value(5);
  multi.GetStateTextString(1, &var, &value, text);
  // Each part takes its full configured length however short its text is: 20 + 10 + 30 = 60. The
  // chain text follows the first two parts and so begins at 30.
  EXPECT_EQ(text.GetLength(), 60);
  EXPECT_EQ(text.Left(4), CString(u"Open"));
  EXPECT_EQ(text.Mid(30, 5), CString(u"chain"));
  // Without variable or value the state text alone.
  multi.GetStateTextString(1, nullptr, nullptr, text);
  EXPECT_EQ(text, CString(u"Open"));

  CMultiRemaKettListe list;
  QV_MultiRemaKettZustand six;
  six.m_strChainText = u"abcdef";
  list.Add(six);
  list.Add(six);
  // Both entries apply and give twelve characters, which are cut to the requested ten.
  EXPECT_EQ(BuildChainText(list, 0, 0, 10), CString(u"abcdefabcd"));
  QV_MultiRemaKettZustand three;
  three.m_strChainText = u"xyz";
  three.m_dwChainValueMask = 1;
  three.m_dwChainValue = 1;
  CMultiRemaKettListe single;
  single.Add(three);
  // 1 under the mask 1 equals the entry's value, so the entry applies, and its three characters
  // are padded with blanks to ten.
  EXPECT_EQ(BuildChainText(single, 0, 1, 10), CString(u"xyz       "));
  EXPECT_EQ(BuildChainText(single, 0, 0, 0), CString(u""));
}

TEST_F(Evaluation, TheMultiNumericKindKeepsARangeWithinItsHysteresisAndReportsAllValues) {
  CReaMaMultiAna multi;
  AddState(multi, [](CReaZustand& s) {
    s.m_dwCheckArt = REA_CHECK_RANGE, s.m_dReaAlarm = 20, s.m_dReaAlarmBis = 10, s.m_dHysterese = 1, s.m_wAllValues = 1;
  });
  // Puts the bounds 20 and 10 in order before the search uses them.
  multi.AfterLoad();
  // Entered within 10 to 20 and held from 9 to 21 by the hysteresis of 1: 9.5 and 20.5 stay, 8.9
  // leaves.
  EXPECT_EQ(Walk(multi, {15, 9.5, 20.5, 8.9}), (std::vector<LONG>{1, 1, 1, 0}));
  CVarMatrixState holder(&var, &multi);
  EXPECT_EQ(holder.Evaluate(Value(15), 0), 8);
  EXPECT_EQ(holder.Evaluate(Value(15), 0), 0);
  // The state is the same as before, but m_wAllValues has a changed value reported again; the
  // repeated 15 was not.
  EXPECT_EQ(holder.Evaluate(Value(16), 0), 8);
}

TEST_F(Evaluation, TheNumericKindReportsAChangedValueAgainWhenItsStateAsksForAllValues) {
  CReaMaAna ana;
  AddState(ana, [](CReaZustand& s) { s.m_dwCheckArt = REA_CHECK_ABOVE, s.m_dReaAlarm = 0, s.m_wAllValues = 1; });
  CVarMatrixState holder(&var, &ana);
  DWORD dwSeconds = 0;
  WORD wMilliseconds = 0;
  EXPECT_EQ(holder.Evaluate(Value(5, 300, 7), 0, &dwSeconds, &wMilliseconds), 8);
  EXPECT_EQ(dwSeconds, 300u);
  EXPECT_EQ(wMilliseconds, 7);
  // Asking for all values does not mean each call: the same 5 again is not reported, only the 6
  // after it.
  EXPECT_EQ(holder.Evaluate(Value(5), 0), 0);
  EXPECT_EQ(holder.Evaluate(Value(6), 0), 8);
}
