// The matrix base: state ids and their iteration, the empty state, texts, the state array,
// alarm classes, the summary flags, evaluation through the holder and the limit state that
// alarm entries read.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "LimitTesting.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using reama_test::TestMatrix;
using reama_test::Value;

// Counts the buffer sizes its state texts are asked with.
class TextMatrix : public TestMatrix {
 public:
  TextMatrix() : TestMatrix(1) {}
  // Notes the size and leaves the work to the base class. GetStateTextString calls this method
  // with growing buffers, and the recorded sizes show when it asks again.
  BOOL GetStateText(LONG nId, CVariableRT* pVariable, const W* pValue, char16_t* pszBuffer, int nSize) override {
    sizes.push_back(nSize);
    return CMatrix::GetStateText(nId, pVariable, pValue, pszBuffer, nSize);
  }
  std::vector<int> sizes;
};

// A matrix whose states carry the given status flags and classes.
std::unique_ptr<CMatrix> WithStates(std::initializer_list<std::pair<DWORD, WORD>> states) {
  // A default-constructed limit matrix serves as a bare container here: it has no variable, and
  // its states are plain CZustand objects instead of limit states.
  auto pMatrix = std::make_unique<CGrenzWert>();
  for (auto [dwStatus, wClass] : states) {
    auto* pState = new CZustand;
    pState->SetStatus(dwStatus);
    pState->SetClassIndex(wClass);
    pMatrix->AddState(pState);
  }
  // Runs after the last AddState so that it sees the complete list of states.
  pMatrix->AfterLoad();
  return pMatrix;
}

using MatrixBaseTest = reama_test::LimitTest;

TEST_F(MatrixBaseTest, AMatrixWithoutStatesHasNothingButTheServerBit) {
  CGrenzWert matrix(plant.get(), &Measured(1));
  LONG nId = MATRIX_STATE_NONE;
  // With no first state the iteration ends at once and leaves the id at MATRIX_STATE_NONE.
  EXPECT_FALSE(matrix.NextStateId(nId));
  EXPECT_EQ(nId, MATRIX_STATE_NONE);
  int nCount = -1;
  // Even without records a non-null array comes back, and the caller has to free it as usual.
  MATRIX_STATE_RECORD* pRecords = matrix.GetStateArray(nCount);
  EXPECT_NE(pRecords, nullptr);
  EXPECT_EQ(nCount, 0);
  std::free(pRecords);
  // The bit stands for a matrix in which no state contradicts it, which is also true of one
  // without states.
  EXPECT_EQ(matrix.GetOptions(), DWORD{ZUSTAND_NOT_ON_SERVER});
  EXPECT_TRUE(matrix.IsReady());
}

TEST_F(MatrixBaseTest, IdsWithoutStateYieldTheEmptyState) {
  TestMatrix matrix(3);
  matrix.GetStateAt(1)->SetText(u"One");
  LONG nId = MATRIX_STATE_NONE;
  std::vector<LONG> ids;
  while (matrix.NextStateId(nId)) ids.push_back(nId);
  EXPECT_EQ(ids, (std::vector<LONG>{0, 1, 2}));
  // The end of the iteration resets the id, so the same variable can start another round.
  EXPECT_EQ(nId, MATRIX_STATE_NONE);

  // Filled beforehand to show that a failed request empties the buffer instead of leaving old text
  // in it.
  char16_t buffer[8] = u"junk";
  // 3 is the first index past the three states, and 0x00010001 has a bit above the low word. Its
  // low word alone would name the existing state 1.
  for (LONG nMissing : {LONG{3}, LONG{0x00010001}, MATRIX_STATE_NONE}) {
    EXPECT_EQ(&matrix.GetState(nMissing), &CMatrix::GetEmptyState()) << nMissing;
    EXPECT_FALSE(matrix.HasState(nMissing)) << nMissing;
    EXPECT_FALSE(matrix.GetStateText(nMissing, nullptr, nullptr, buffer, 8)) << nMissing;
    EXPECT_EQ(buffer[0], u'\0');
  }
  EXPECT_EQ(CMatrix::GetEmptyState().GetStatus(), DWORD{ZUSTAND_FALLBACK});
  // Size 3 includes the terminator, which leaves room for two characters.
  EXPECT_TRUE(matrix.GetStateText(1, nullptr, nullptr, buffer, 3));
  EXPECT_EQ(CString(buffer), u"On");  // cut to the buffer
  EXPECT_EQ(matrix.GetCounterIndex(0x000100FF), -1);
  // The index comes from the id alone: 127 is returned although the matrix has only three states.
  EXPECT_EQ(matrix.GetCounterIndex(0x7F), 127);
}

TEST_F(MatrixBaseTest, AFullBufferAsksForALongerText) {
  struct Case {
    int nLength;
    // 255 characters and the terminator fill 256 exactly, which cannot be told from a text that
    // was cut, so 512 follows. 254 leave one place free and need no second call. The size grows by
    // 256 each time, up to 768 for 600 characters.
    std::vector<int> sizes;
  } cases[] = {{254, {256}}, {255, {256, 512}}, {600, {256, 512, 768}}};
  for (const Case& c : cases) {
    TextMatrix matrix;
    matrix.GetStateAt(0)->SetText(std::u16string(static_cast<std::size_t>(c.nLength), u'x').c_str());
    CString text;
    EXPECT_TRUE(matrix.GetStateTextString(0, nullptr, nullptr, text));
    EXPECT_EQ(text.GetLength(), c.nLength);
    EXPECT_EQ(matrix.sizes, c.sizes) << c.nLength;
  }
  TestMatrix matrix(1);
  matrix.GetStateAt(0)->SetText(u"$Var");
  EXPECT_TRUE(matrix.IsVariableText(0));
  EXPECT_FALSE(matrix.IsVariableText(1));
}

TEST_F(MatrixBaseTest, AlarmClassesAscendWithoutDuplicates) {
  auto pMatrix = WithStates({{ZUSTAND_ALARM, 5}, {ZUSTAND_ALARM, 2}, {ZUSTAND_ALARM, 5}, {ZUSTAND_ALARM, 0},
                             {ZUSTAND_ALARM, 9}, {ZUSTAND_CEL, 1}});
  struct Case {
    // States without the alarm flag and alarm states of class 0 do not count, which leaves 2, 5
    // and 9. A maximum of 2 yields the two lowest. A single 0 ends the list when there is room, as
    // with 5; a full array gets no such end mark, so the returned count has to be used.
    int nMax;
    int nCount;
    std::vector<WORD> classes;  // the whole array, 0xEEEE untouched
  } cases[] = {{2, 2, {2, 5, 0xEEEE}}, {3, 3, {2, 5, 9, 0xEEEE}}, {5, 3, {2, 5, 9, 0, 0xEEEE, 0xEEEE}}, {1, 1, {2, 0xEEEE}}};
  for (const Case& c : cases) {
    // Each array is one element longer than the maximum passed, so a write past that maximum would
    // overwrite a 0xEEEE and show.
    std::vector<WORD> classes(c.classes.size(), 0xEEEE);
    EXPECT_EQ(pMatrix->GetAlarmClasses(c.nMax, classes.data()), c.nCount) << c.nMax;
    EXPECT_EQ(classes, c.classes) << c.nMax;
  }
}

TEST_F(MatrixBaseTest, TheSummaryCombinesTheStates) {
  struct Case {
    const char* what;
    std::initializer_list<std::pair<DWORD, WORD>> states;
    // ZUSTAND_MAX has a meaning of its own in the summary: it marks that some state blinks without
    // being an alarm. The first case gains it though no state carries it, and the second loses the
    // one its state has. ZUSTAND_NOT_ON_SERVER needs all states, the other flags only one.
    DWORD dwSummary;
  } cases[] = {
      {"blinking without alarm", {{ZUSTAND_BLINK, 0}, {ZUSTAND_ALARM, 0}}, ZUSTAND_BLINK | ZUSTAND_ALARM | ZUSTAND_MAX},
      {"blinking alarm", {{ZUSTAND_BLINK | ZUSTAND_ALARM | ZUSTAND_MAX, 0}}, ZUSTAND_BLINK | ZUSTAND_ALARM},
      {"not on the server in every state", {{ZUSTAND_NOT_ON_SERVER, 0}, {ZUSTAND_NOT_ON_SERVER | ZUSTAND_CEL, 0}},
       ZUSTAND_NOT_ON_SERVER | ZUSTAND_CEL},
      {"not on the server in one state", {{ZUSTAND_NOT_ON_SERVER, 0}, {ZUSTAND_FUNCTION, 0}}, ZUSTAND_FUNCTION},
  };
  for (const Case& c : cases) EXPECT_EQ(WithStates(c.states)->GetOptions(), c.dwSummary) << c.what;
}

TEST_F(MatrixBaseTest, StateHelpersAndTheSafeCopy) {
  struct Topic {
    const char16_t* pszTopic;
    // The whole text has to be the number in its plain form: a leading zero, a blank or a trailing
    // letter gives -1, while a minus sign is accepted.
    LONG nId;
  } topics[] = {{u"42", 42}, {u"042", -1}, {u" 42", -1}, {u"", -1}, {u"-7", -7}, {u"4x", -1}};
  for (const Topic& t : topics) {
    CZustand state;
    state.SetHelpTopic(t.pszTopic);
    EXPECT_EQ(state.GetHelpTopicId(), t.nId) << CString(t.pszTopic).GetLength();
  }
  char16_t buffer[4] = u"abc";
  EXPECT_EQ(SafeWcsCopy(buffer, u"longer", 4), buffer);
  EXPECT_EQ(CString(buffer), u"lon");
  // Size 0 has no room even for a terminator, so nothing is written and null comes back. An empty
  // source, further down, is valid and clears the buffer, unlike a null source.
  EXPECT_EQ(SafeWcsCopy(buffer, u"x", 0), nullptr);
  EXPECT_EQ(CString(buffer), u"lon");
  EXPECT_EQ(SafeWcsCopy(nullptr, u"x", 4), nullptr);
  EXPECT_EQ(SafeWcsCopy(buffer, nullptr, 4), nullptr);
  EXPECT_EQ(SafeWcsCopy(buffer, u"", 4), buffer);
  EXPECT_EQ(buffer[0], u'\0');
}

TEST_F(MatrixBaseTest, TheHolderFollowsTheLimitTheValueViolates) {
  CVariableRT& variable = Measured(1);
  AddLimit(variable, 10, 0, FALSE).SetText(u"Low");
  AddLimit(variable, 90, 0, TRUE).SetText(u"High");
  CVarMatrixState& holder = Rebind(variable);
  ASSERT_NE(dynamic_cast<CGrenzWert*>(holder.GetMatrix()), nullptr);
  // 5 enters the minimum, and 6 stays in it without a report. 95 marked as a poke acknowledgement
  // is skipped and leaves state 0 current; the same 95 without the mark moves on to state 1. At 50
  // no limit is violated, and leaving the state is reported as well.
  struct Step {
    double dValue;
    BOOL bPokeAck;
    LONG nCurrent;
    int nResult;
  } steps[] = {{5, FALSE, 0, 8}, {6, FALSE, 0, 0}, {95, TRUE, 0, 0}, {95, FALSE, 1, 8}, {50, FALSE, MATRIX_STATE_NONE, 8}};
  for (const Step& s : steps) {
    W value = Value(s.dValue);
    if (s.bPokeAck) value.SetStatus(QV_STATUS_POKE_ACK);
    EXPECT_EQ(holder.Evaluate(value, 0), s.nResult) << s.dValue;
    EXPECT_EQ(holder.GetCurrentState(), s.nCurrent) << s.dValue;
  }
  EXPECT_EQ(holder.GetLastValue().COleVariantToDouble(0), 50);
}

TEST_F(MatrixBaseTest, AlarmEntriesReadTheCurrentOrANamedLimitState) {
  CVariableRT& variable = Measured(1);
  CVarGrenze& low = AddLimit(variable, 10, 0, FALSE);
  low.SetText(u"Low");
  low.SetAlarm(TRUE);
  low.SetGroup(3);
  low.SetClass(4);
  AddLimit(variable, 90, 0, TRUE).SetText(u"High");
  Rebind(variable);

  CZustand state;
  // MATRIX_STATE_NONE asks for the holder's current state, and no value has been evaluated yet.
  EXPECT_FALSE(GetGrenzwertZustand(&variable, MATRIX_STATE_NONE, nullptr, state));  // no current limit
  EXPECT_FALSE(GetGrenzwertZustand(&variable, 2, nullptr, state));
  EXPECT_FALSE(GetGrenzwertZustand(nullptr, 0, nullptr, state));
  EXPECT_EQ(state.GetText(), u"");

  variable.GetMatrixState()->Evaluate(Value(5), 0);
  ASSERT_TRUE(GetGrenzwertZustand(&variable, MATRIX_STATE_NONE, nullptr, state));
  EXPECT_EQ(state.GetText(), u"Low");
  EXPECT_EQ(state.GetGroupIndex(), 3);
  EXPECT_EQ(state.GetClassIndex(), 4);
  // The limit never had its acknowledgement switched on, so its alarm carries
  // ZUSTAND_NO_ACKNOWLEDGE.
  EXPECT_EQ(state.GetStatus(), ZUSTAND_ALARM | ZUSTAND_NO_ACKNOWLEDGE);
  const W high = Value(95);
  // State 0 is still current, but an explicit index takes precedence over it.
  ASSERT_TRUE(GetGrenzwertZustand(&variable, 1, &high, state));
  EXPECT_EQ(state.GetText(), u"High");
  EXPECT_TRUE(state.HasStatus(ZUSTAND_MAX));
  // This returns the matrix's own state object, whereas GetGrenzwertZustand fills an object of the
  // caller's.
  EXPECT_EQ(variable.GetLimitState(1), variable.GetMatrixState()->GetMatrix()->GetStateAt(1));
  EXPECT_EQ(variable.GetLimitState(2), nullptr);
}

}  // namespace
