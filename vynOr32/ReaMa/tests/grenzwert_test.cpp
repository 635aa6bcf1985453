// The limit-value matrix: its limit states built from a variable's limit values, their order,
// the limit a value violates with hysteresis, variable limits, records and set values.
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "LimitTesting.h"
#include "vynor/ReaMa/GrenzWert.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using reama_test::Value;

// Adds typed access to limit states on top of the shared fixture, whose Measured and AddLimit
// create the variables and their limit values. The limits have to be added first, because a
// CGrenzWert takes its states from the variable's limits when it is constructed.
class GrenzWertTest : public reama_test::LimitTest {
 protected:
  // The failed expectation reports the index but does not end the test, and the pointer is
  // dereferenced right after it. Callers therefore pass an index below GetStateCount of a matrix
  // whose states are limit states.
  CGrenzZustand& Limit(CGrenzWert& matrix, int nIndex) {
    auto* pState = dynamic_cast<CGrenzZustand*>(matrix.GetStateAt(nIndex));
    EXPECT_NE(pState, nullptr) << nIndex;
    return *pState;
  }
};

// The limits are added in a mixed order, so the order checked here can come only from the matrix's
// own sorting: variable minimum, fixed minima ascending, fixed maxima ascending, variable maximum.
TEST_F(GrenzWertTest, ActiveLimitsBecomeStatesMinimaBeforeMaximaVariableOnesOutside) {
  CVariableRT& source = Measured(10);
  CVariableRT& variable = Measured(1);
  // The arguments are the limit, the distance of its threshold, whether it is a maximum and,
  // optionally, the variable that supplies the limit. Limit 100 with distance 5 as a maximum gives
  // the threshold 100 - 5 = 95.
  AddLimit(variable, 100, 5, TRUE);
  AddLimit(variable, 0, 2, FALSE, &source);
  AddLimit(variable, 20, 1, FALSE);
  // This inactive minimum would stand before the 10 if it were taken over. Seven limits are added
  // and six states are expected.
  AddLimit(variable, 5, 1, FALSE).SetActive(FALSE);
  AddLimit(variable, 10, 1, FALSE);
  AddLimit(variable, 0, 3, TRUE, &source);
  AddLimit(variable, 50, 4, TRUE);

  CGrenzWert matrix(plant.get(), &variable);
  struct Expected {
    BOOL bVariable, bMax;
    // A minimum's threshold lies above its limit (10 + 1 = 11), a maximum's below it (50 - 4 =
    // 46). A variable limit holds the bare distance, 2 or 3, until its variable supplies a limit.
    // The 0 in dLimit of those rows is not compared.
    double dLimit, dThreshold;
  } expected[] = {{TRUE, FALSE, 0, 2},  {FALSE, FALSE, 10, 11}, {FALSE, FALSE, 20, 21},
                  {FALSE, TRUE, 50, 46}, {FALSE, TRUE, 100, 95}, {TRUE, TRUE, 0, 3}};
  // Has to stop the test on a wrong count, since the loop below reads the indices 0 to 5.
  ASSERT_EQ(matrix.GetStateCount(), 6);
  const CProjektVariable own(plant.get(), &variable);
  EXPECT_TRUE(matrix.GetVariableLink().IsEqual(own));
  for (int i = 0; i < 6; ++i) {
    CGrenzZustand& state = Limit(matrix, i);
    const Expected& e = expected[i];
    // IsKindOf is turned into a plain true or false first, because a BOOL may carry nonzero values
    // other than 1.
    EXPECT_EQ(state.IsKindOf(RUNTIME_CLASS(CVarGrenzZustand)) != 0, e.bVariable) << i;
    EXPECT_EQ(state.IsMax() != 0, e.bMax) << i;
    EXPECT_EQ(state.GetThreshold(), e.dThreshold) << i;
    EXPECT_EQ(state.GetOwner(), &matrix) << i;
    EXPECT_TRUE(state.GetVariableLink().IsEqual(own)) << i;
    if (e.bVariable) {
      EXPECT_EQ(state.GetLimitVariable(), &source) << i;
      EXPECT_TRUE(state.HasStatus(ZUSTAND_VARIABLE_LIMIT)) << i;
    } else {
      EXPECT_EQ(state.GetLimitValue(), e.dLimit) << i;
      // Raw and measured limits agree here because the test leaves the variable's ranges as
      // Measured sets them. With a signal maximum of 100, as in the record test below, the raw
      // limit is a tenth of the measured one.
      EXPECT_EQ(state.GetRawLimit(), e.dLimit) << i;
      EXPECT_EQ(state.GetRawThreshold(), e.dThreshold) << i;
      EXPECT_EQ(state.GetLimitVariableLink(), nullptr) << i;
    }
  }
  // The summary: the states' flags combined; no alarm, blinking or function.
  EXPECT_EQ(matrix.GetOptions(), DWORD{ZUSTAND_VARIABLE_LIMIT});
}

TEST_F(GrenzWertTest, TheLimitsSettingsGiveTheStatusFlags) {
  CVariableRT& source = Measured(10);
  struct Case {
    const char* what;
    std::function<void(CVarGrenze&)> set;
    // The whole status word is compared, so an unexpected extra flag fails a case too. The delete
    // and acknowledge settings leave no flag unless the limit is also an alarm, and a variable
    // limit without its variable counts as a fixed one.
    DWORD dwStatus;
  } cases[] = {
      {"alarm to acknowledge", [](CVarGrenze& l) { l.SetAlarm(TRUE); }, ZUSTAND_ALARM},
      {"alarm without acknowledgement", [](CVarGrenze& l) { l.SetAlarm(TRUE), l.SetAlarmAcknowledge(FALSE); },
       ZUSTAND_ALARM | ZUSTAND_NO_ACKNOWLEDGE},
      {"alarm deleted", [](CVarGrenze& l) { l.SetAlarm(TRUE), l.SetAlarmDelete(TRUE); },
       ZUSTAND_ALARM | ZUSTAND_ALARM_DELETE},
      {"delete without alarm", [](CVarGrenze& l) { l.SetAlarmDelete(TRUE), l.SetAlarmAcknowledge(FALSE); }, 0},
      {"event list", [](CVarGrenze& l) { l.SetCel(TRUE); }, ZUSTAND_CEL},
      {"maximum", [](CVarGrenze& l) { l.SetIsMax(TRUE); }, ZUSTAND_MAX},
      {"invisible", [](CVarGrenze& l) { l.SetInvisible(TRUE); }, ZUSTAND_INVISIBLE},
      {"print", [](CVarGrenze& l) { l.SetPrint(TRUE); }, ZUSTAND_PRINT},
      {"blinking", [](CVarGrenze& l) { l.SetBlinking(TRUE); }, ZUSTAND_BLINK},
      {"function", [&](CVarGrenze& l) { l.SetFunction(CProjektFunktion(plant.get(), 3, nullptr)); }, ZUSTAND_FUNCTION},
      {"function by the alarm", [](CVarGrenze& l) { l.SetAML_Call(TRUE); }, ZUSTAND_FUNCTION_BY_ALARM},
      {"variable limit", [&](CVarGrenze& l) { l.SetIsVariable(TRUE), l.SetVariable(new CProjektVariable(plant.get(), &source)); },
       ZUSTAND_VARIABLE_LIMIT},
      {"variable limit without a variable", [](CVarGrenze& l) { l.SetIsVariable(TRUE); }, 0},
  };
  // Each case gets a variable with an id of its own, so the limits of one case do not pile up in
  // the next. Starting at 100 keeps clear of the source variable 10.
  DWORD dwId = 100;
  for (const Case& c : cases) {
    CVariableRT& variable = Measured(dwId++);
    CVarGrenze& limit = AddLimit(variable, 10, 0, FALSE);
    // Comes before the case's own settings so that a case can switch it off again. Without it the
    // plain alarm case would also carry ZUSTAND_NO_ACKNOWLEDGE.
    limit.SetAlarmAcknowledge(TRUE);
    c.set(limit);
    // Built after the case has set the limit, since the state keeps what the limit said at
    // construction.
    CGrenzWert matrix(plant.get(), &variable);
    ASSERT_EQ(matrix.GetStateCount(), 1) << c.what;
    EXPECT_EQ(matrix.GetStateAt(0)->GetStatus(), c.dwStatus) << c.what;
    // Function number 3 belongs to the one case whose status is exactly ZUSTAND_FUNCTION. The call
    // by the alarm sets its flag without any function number, so it expects 0 like the rest.
    EXPECT_EQ(matrix.GetStateAt(0)->GetFunction().GetFktNr(), c.dwStatus == ZUSTAND_FUNCTION ? 3u : 0u) << c.what;
  }
}

// Each setting gets a value that differs from the others, so two settings swapped on the way into
// the state would show.
TEST_F(GrenzWertTest, TheStateTakesTheLimitsLookTextsAndAlarmPlace) {
  CVariableRT& variable = Measured(1);
  CVarGrenze& limit = AddLimit(variable, 10, 0, FALSE);
  limit.SetColor(0x123456);
  limit.SetGroup(4);
  limit.SetClass(7);
  limit.SetDelay(30);
  limit.SetText(u"Low");
  limit.SetUserProperty1(u"u1");
  limit.SetUserProperty2(u"u2");
  limit.SetHelpFile(u"plant.chm");
  // The help topic is set as text and read back as a number further down. Text that is not a plain
  // number would give -1 instead.
  limit.SetHelpCapture(u"42");
  CGrenzWert matrix(plant.get(), &variable);
  const CZustand& state = *matrix.GetStateAt(0);
  EXPECT_EQ(state.GetColorValue(), 0x123456u);
  EXPECT_EQ(state.GetGroupIndex(), 4);
  EXPECT_EQ(state.GetClassIndex(), 7);
  EXPECT_EQ(state.GetDelayTime(), 30u);
  EXPECT_EQ(state.GetText(), u"Low");
  EXPECT_EQ(state.GetUserProperty1(), u"u1");
  EXPECT_EQ(state.GetUserProperty2(), u"u2");
  EXPECT_EQ(state.GetHelpFile(), u"plant.chm");
  EXPECT_EQ(state.GetHelpTopicId(), 42);
}

TEST_F(GrenzWertTest, AValueSelectsTheViolatedLimitWithHysteresis) {
  CVariableRT& variable = Measured(1);
  // Added as 20, 10, 100 but indexed by the matrix as 0 for the minimum 10, 1 for the minimum 20
  // and 2 for the maximum 100. Their thresholds are 11, 21 and 95.
  AddLimit(variable, 20, 1, FALSE);
  AddLimit(variable, 10, 1, FALSE);
  AddLimit(variable, 100, 5, TRUE);
  CGrenzWert matrix(plant.get(), &variable);
  struct Case {
    double dValue;
    // nCurrent decides which bound counts: a state that is not current is entered at its limit,
    // the current one is held up to its threshold. That is why 96 finds nothing from
    // MATRIX_STATE_NONE but keeps state 2.
    LONG nCurrent, nExpected;
  } cases[] = {
      {5, MATRIX_STATE_NONE, 0},     // both minima violated: the lower one
      {10, MATRIX_STATE_NONE, 0},    // at the limit
      {15, MATRIX_STATE_NONE, 1},    // only the limit 20
      {50, MATRIX_STATE_NONE, MATRIX_STATE_NONE},
      {100, MATRIX_STATE_NONE, 2},
      {96, MATRIX_STATE_NONE, MATRIX_STATE_NONE},
      {96, 2, 2},                    // a current maximum is left only below its threshold 95
      {94.9, 2, MATRIX_STATE_NONE},
      {20.5, 1, 1},                  // a current minimum is left only above its threshold 21
      {21.5, 1, MATRIX_STATE_NONE},
  };
  for (const Case& c : cases) {
    // 99 occurs in no expected result, so it separates a time that was set to 0 from one that was
    // not written at all.
    DWORD dwSeconds = 99;
    WORD wMilliseconds = 99;
    EXPECT_EQ(matrix.FindState(variable, Value(c.dValue, 100, 5), c.nCurrent, &dwSeconds, &wMilliseconds),
              c.nExpected)
        << c.dValue << " current " << c.nCurrent;
    // The time of the change is the value's, also when a current state is left.
    const BOOL bTimed = c.nExpected != MATRIX_STATE_NONE || c.nCurrent != MATRIX_STATE_NONE;
    // 50 without a current state is no change and yields time 0. 94.9 with state 2 current also
    // finds no limit, but it leaves one and so yields the value's 100 seconds.
    EXPECT_EQ(dwSeconds, bTimed ? 100u : 0u) << c.dValue;
    EXPECT_EQ(wMilliseconds, bTimed ? 5 : 0) << c.dValue;
  }
  // Both time pointers may be null when the caller does not need the time of the change.
  EXPECT_EQ(matrix.FindState(variable, Value(5), MATRIX_STATE_NONE, nullptr, nullptr), 0);
}

TEST_F(GrenzWertTest, LimitsCompareRawValuesOrMeasuredOnesWithTheOption) {
  struct Case {
    const char* what;
    // A raw value counts ten times as much in measured terms: 49 is 490 and misses the limit 500,
    // 46 is 460 and holds above the threshold 450, 44 is 440 and leaves it.
    double dRaw;
    LONG nCurrent, nExpected;
  } cases[] = {
      {"violated", 50, MATRIX_STATE_NONE, 0},
      {"below", 49, MATRIX_STATE_NONE, MATRIX_STATE_NONE},
      {"current, above the threshold", 46, 0, 0},
      {"current, below the threshold", 44, 0, MATRIX_STATE_NONE},
  };
  // Measuring range 0..1000 on a signal range 0..100: a maximum of 500 with threshold 50 is
  // raw 50 with raw threshold 45.
  CVariableRT& plain = Measured(1);
  CVariableRT& comparing = Measured(2, nullptr, new reama_test::RangeComparing(plant.get(), 2, pReal, 0, 0));
  // Both variables run through the same cases with the same expected results, so the option may
  // change the scale of the comparison but not its outcome.
  for (CVariableRT* pVariable : {&plain, &comparing}) {
    pVariable->SetSignalMax(100);
    AddLimit(*pVariable, 500, 50, TRUE);
    CGrenzWert matrix(plant.get(), pVariable);
    for (const Case& c : cases)
      EXPECT_EQ(matrix.FindState(*pVariable, Value(c.dRaw), c.nCurrent, nullptr, nullptr), c.nExpected)
          << c.what << (pVariable == &plain ? " raw" : " measured");
  }
}

// Limit 1 with distance 1 would put the threshold at 0. The value 0 is not below that, so with
// hysteresis a maximum once violated could not be left by the bit going back to 0.
TEST_F(GrenzWertTest, ABitVariableComparedRawHasNoHysteresis) {
  CVariableRT& bit = Measured(1, pBit);
  // Both ranges end at 1, so the limit 1 is also 1 in raw terms.
  bit.SetSignalMax(1);
  bit.SetRangeMax(1);
  AddLimit(bit, 1, 1, TRUE);
  CGrenzWert matrix(plant.get(), &bit);
  EXPECT_EQ(matrix.FindState(bit, Value(1), MATRIX_STATE_NONE, nullptr, nullptr), 0);
  EXPECT_EQ(matrix.FindState(bit, Value(0), 0, nullptr, nullptr), MATRIX_STATE_NONE);
}

TEST_F(GrenzWertTest, AVariableLimitCountsOnceItsVariableHasAValue) {
  CVariableRT& source = Measured(10);
  CVariableRT& variable = Measured(1);
  AddLimit(variable, 0, 2, FALSE, &source);
  CGrenzWert matrix(plant.get(), &variable);
  EXPECT_FALSE(matrix.IsReady());
  // The limit was added with the fixed value 0, which -50 would violate as a minimum. Finding no
  // state shows that this 0 is not used while the source variable has no value.
  EXPECT_EQ(matrix.FindState(variable, Value(-50), MATRIX_STATE_NONE, nullptr, nullptr), MATRIX_STATE_NONE);

  // The matrix is not rebuilt afterwards: its variable limit picks up the delivered 10 from the
  // source on the next search.
  Deliver(source, 10, 200, 7);
  EXPECT_TRUE(matrix.IsReady());
  DWORD dwSeconds = 0;
  WORD wMilliseconds = 0;
  // The value 10 equals the delivered limit, and reaching a limit already violates it.
  EXPECT_EQ(matrix.FindState(variable, Value(10, 100, 5), MATRIX_STATE_NONE, &dwSeconds, &wMilliseconds), 0);
  // The later time stamp of the value and the limit variable's.
  EXPECT_EQ(dwSeconds, 200u);
  EXPECT_EQ(wMilliseconds, 7);
  // Both stamps now lie in second 200, so the milliseconds decide: the value's 9 against the
  // source's 7.
  EXPECT_EQ(matrix.FindState(variable, Value(10, 200, 9), MATRIX_STATE_NONE, &dwSeconds, &wMilliseconds), 0);
  EXPECT_EQ(wMilliseconds, 9);
  EXPECT_EQ(matrix.FindState(variable, Value(11), MATRIX_STATE_NONE, nullptr, nullptr), MATRIX_STATE_NONE);
  // Current, the limit moves by the threshold: 12.
  EXPECT_EQ(matrix.FindState(variable, Value(11), 0, nullptr, nullptr), 0);
  // The moved limit, 10 + 2 = 12, stays in the state after the search. What GetLimitValue returns
  // for a variable limit thus depends on whether the state was current in the last search.
  EXPECT_EQ(Limit(matrix, 0).GetLimitValue(), 12);
  EXPECT_EQ(matrix.FindState(variable, Value(12.5), 0, nullptr, nullptr), MATRIX_STATE_NONE);

  // The holder's evaluation hands the limit variable's later time stamp on.
  CGrenzWert held(plant.get(), &variable);
  CVarMatrixState holder(&variable, &held);
  // Preset to the value's own time. Reading 200 and 7 afterwards proves that the evaluation wrote
  // the source's later stamp.
  dwSeconds = 100;
  wMilliseconds = 5;
  // The holder goes from no current state into state 0, and the result reports that change.
  EXPECT_EQ(holder.Evaluate(Value(10, 100, 5), 0, &dwSeconds, &wMilliseconds), 8);
  EXPECT_EQ(dwSeconds, 200u);
  EXPECT_EQ(wMilliseconds, 7);
}

// Each case violates both limits at once, so the outcome is a real choice between the fixed and
// the variable one. The distance between value and limit decides, and a tie goes to the fixed
// limit.
TEST_F(GrenzWertTest, AVariableLimitWinsOnlyWhenStrictlyNearer) {
  struct Case {
    const char* what;
    // With the value 7, a fixed minimum of 13 is 6 away and the source's 10 only 3, so the
    // variable limit wins. With both at 10 the distances are equal and the fixed one stays.
    double dFixed, dSource, dValue;
    BOOL bMax;
    BOOL bVariableWins;
  } cases[] = {
      {"minima at the same distance", 10, 10, 7, FALSE, FALSE},
      {"a nearer variable minimum", 13, 10, 7, FALSE, TRUE},
      {"a farther variable minimum", 10, 13, 7, FALSE, FALSE},
      {"maxima at the same distance", 90, 90, 93, TRUE, FALSE},
      {"a nearer variable maximum", 87, 90, 93, TRUE, TRUE},
  };
  DWORD dwId = 1;
  for (const Case& c : cases) {
    CVariableRT& source = Measured(dwId++);
    CVariableRT& variable = Measured(dwId++);
    // The source needs its value before the search, otherwise its limit would not take part and
    // the fixed one would win by default.
    Deliver(source, c.dSource, 100);
    AddLimit(variable, c.dFixed, 0, c.bMax);
    AddLimit(variable, 0, 0, c.bMax, &source);
    CGrenzWert matrix(plant.get(), &variable);
    const LONG nFound = matrix.FindState(variable, Value(c.dValue), MATRIX_STATE_NONE, nullptr, nullptr);
    // Ends the test when nothing is found, because the next line uses the index to fetch the
    // state.
    ASSERT_NE(nFound, MATRIX_STATE_NONE) << c.what;
    // The class of the found state tells the winner. The index alone would not, since a variable
    // minimum stands before the fixed one and a variable maximum after it.
    EXPECT_EQ(matrix.GetStateAt(nFound)->IsKindOf(RUNTIME_CLASS(CVarGrenzZustand)) != 0, c.bVariableWins) << c.what;
  }
}

TEST_F(GrenzWertTest, RecordsAndSetValuesOfTheLimitStates) {
  CVariableRT& source = Measured(10);
  CVariableRT& variable = Measured(1);
  // Makes raw limits a tenth of the measured ones: 200 becomes 20 and 800 becomes 80, so the two
  // fields of a record can be told apart.
  variable.SetSignalMax(100);
  AddLimit(variable, 200, 0, FALSE).SetColor(0xFF);
  // Added second but sorted last: the records below come as minimum 200 at index 0, maximum 800 at
  // 1 and this variable maximum at 2.
  AddLimit(variable, 0, 0, TRUE, &source).SetColor(0xF0);
  AddLimit(variable, 800, 0, TRUE).SetText(u"High");
  CGrenzWert matrix(plant.get(), &variable);
  Deliver(source, 900, 100);
  matrix.FindState(variable, Value(50), MATRIX_STATE_NONE, nullptr, nullptr);  // the variable limit reads 900

  int nCount = -1;
  // The array belongs to the caller, who releases it with std::free once the records are read.
  MATRIX_STATE_RECORD* pRecords = matrix.GetStateArray(nCount);
  ASSERT_NE(pRecords, nullptr);
  ASSERT_EQ(nCount, 3);
  EXPECT_EQ(pRecords[0].dwStatus, 0u);
  EXPECT_EQ(pRecords[0].dwColor, 0xFFu);
  EXPECT_EQ(pRecords[0].dRawLimit, 20);
  EXPECT_EQ(pRecords[0].pLimitVariable, nullptr);
  EXPECT_EQ(pRecords[0].dLimit, 200);
  EXPECT_EQ(pRecords[1].dLimit, 800);
  EXPECT_EQ(pRecords[2].dwStatus, ZUSTAND_MAX | ZUSTAND_VARIABLE_LIMIT);
  EXPECT_EQ(pRecords[2].dwColor, 0xF0u);
  EXPECT_EQ(pRecords[2].pLimitVariable, &source);
  EXPECT_EQ(pRecords[2].dLimit, 900);
  // 900 would be 90 in raw terms, but the search fills in only the measured limit of a variable
  // one, so the raw field is no use for such a record.
  EXPECT_EQ(pRecords[2].dRawLimit, 0);  // left as it was
  std::free(pRecords);

  CString text;
  double dValue = 0;
  EXPECT_TRUE(matrix.GetSetValue(text, dValue, 1));
  EXPECT_EQ(text, u"High");
  EXPECT_EQ(dValue, 80);  // the raw limit
  // A variable limit offers no set value, even though it has already read 900 from its source.
  // Index 3 on the next line lies past the last state and is refused in the same way.
  EXPECT_FALSE(matrix.GetSetValue(text, dValue, 2));
  EXPECT_FALSE(matrix.GetSetValue(text, dValue, 3));
}

TEST_F(GrenzWertTest, ACloneIsAnEqualLimitStateOfItsClass) {
  CVariableRT& source = Measured(10);
  CVariableRT& variable = Measured(1);
  AddLimit(variable, 20, 1, FALSE).SetText(u"Low");
  AddLimit(variable, 0, 2, FALSE, &source);
  CGrenzWert matrix(plant.get(), &variable);
  CGrenzWert copy;
  // Fills a matrix that was built without plant or variable, so everything checked below comes
  // from the source matrix.
  copy.Assign(matrix);
  ASSERT_EQ(copy.GetStateCount(), 2);
  EXPECT_TRUE(copy.IsCompatible(matrix));
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(copy.GetStateAt(i), matrix.GetStateAt(i));
    // The copy of a variable limit has to remain a CVarGrenzZustand. As a plain limit state it
    // would no longer follow its source variable.
    EXPECT_EQ(copy.GetStateAt(i)->GetRuntimeClass(), matrix.GetStateAt(i)->GetRuntimeClass()) << i;
    // The owner must be the new matrix; a pointer carried over from the original would dangle once
    // that is destroyed.
    EXPECT_EQ(copy.GetStateAt(i)->GetOwner(), &copy) << i;
  }
  // The minimum 20 was added first but has index 1, behind the variable minimum.
  EXPECT_EQ(Limit(copy, 1).GetLimitValue(), 20);
  EXPECT_EQ(Limit(copy, 1).GetRawThreshold(), 21);
  EXPECT_EQ(copy.GetStateAt(1)->GetText(), u"Low");
  // The source variable itself is not duplicated: original and copy refer to the same one.
  EXPECT_EQ(copy.GetStateAt(0)->GetLimitVariable(), &source);
  EXPECT_TRUE(copy.GetVariableLink().IsEqual(matrix.GetVariableLink()));
}

// Every variable without an active limit value shares one matrix without states; a variable
// with one has a matrix of its own. A holder assigned from another takes the other's limit
// states into a matrix of its own, and the shared matrix back from a holder without states.
TEST_F(GrenzWertTest, VariablesWithoutActiveLimitsShareOneMatrixWithoutStates) {
  CVariableRT& plain = Measured(1);
  CVariableRT& inactive = Measured(2);
  AddLimit(inactive, 10, 1, FALSE).SetActive(FALSE);
  CVariableRT& limited = Measured(3);
  CVarGrenze& limit = AddLimit(limited, 10, 1, FALSE);

  CMatrix* pShared = Rebind(plain).GetMatrix();
  ASSERT_NE(pShared, nullptr);
  EXPECT_EQ(pShared->GetStateCount(), 0);
  // IsShared says nothing about the common matrix for variables without limits: it is false
  // although this holder uses exactly that one.
  EXPECT_FALSE(plain.GetMatrixState()->IsShared());
  EXPECT_EQ(Rebind(inactive).GetMatrix(), pShared);
  EXPECT_EQ(Rebind(plain).GetMatrix(), pShared);
  CVarMatrixState& own = Rebind(limited);
  ASSERT_NE(own.GetMatrix(), pShared);
  EXPECT_EQ(own.GetMatrix()->GetStateCount(), 1);

  // Without states there is nothing to enter, so even the first evaluation reports no change.
  EXPECT_EQ(plain.GetMatrixState()->Evaluate(Value(5), 0), 0);
  EXPECT_EQ(plain.GetMatrixState()->GetCurrentState(), MATRIX_STATE_NONE);
  EXPECT_NE(own.Evaluate(Value(5), 0), 0);
  EXPECT_NE(own.GetCurrentState(), MATRIX_STATE_NONE);
  EXPECT_EQ(pShared->GetStateCount(), 0);

  // The limit goes inactive after its holder was built: a copy of the holder keeps its state.
  limit.SetActive(FALSE);
  CVarMatrixState copy(&plain);
  copy.AssignFrom(own);
  ASSERT_NE(copy.GetMatrix(), nullptr);
  EXPECT_NE(copy.GetMatrix(), pShared);
  EXPECT_NE(copy.GetMatrix(), own.GetMatrix());
  EXPECT_EQ(copy.GetMatrix()->GetStateCount(), 1);
  // The copy used the shared matrix's variable as its own, so this guards against states being
  // added to the matrix that all variables without limits use.
  EXPECT_EQ(pShared->GetStateCount(), 0);
  copy.AssignFrom(*plain.GetMatrixState());
  EXPECT_EQ(copy.GetMatrix(), pShared);
  EXPECT_EQ(copy.GetVariable(), &plain);
}

}  // namespace
