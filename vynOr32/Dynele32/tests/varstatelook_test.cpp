// The look of a variable's reaction-matrix state (colour, text, flag) for its current state and
// for a given value, the state table's colour and flag lookups, and the variable accessors
// that screens read values through.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DynEleVarTesting.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"

using dynele_test::LinkTest;

namespace {

// Looks up colour, text and flag of a variable's matrix state and compares them with a small
// matrix whose answers are known. StateLookTest registers that matrix under id 5 and Bound ties a
// variable to it; SetKeys then puts the variable into a state, or a value is handed in and
// evaluated by the matrix. A state key carries the group in its low word and the state in its high
// word, so 0x00010000 is state 1 of group 0. The last test needs no matrix and uses the plain link
// fixture.
std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// Differs from the colours of the matrix's states and of its no-state entry, so getting it back
// proves that no state was used.
constexpr LONG kDefault = 0x123456;

class LookState : public reama_test::TestState {
 public:
  LookState(LONG color, DWORD flags) : color(color), flags(flags) {}
  LONG GetColor() const override { return color; }
  DWORD GetFlags() const override { return flags; }
  LONG color;
  DWORD flags;
};

// Two groups: group 0 with states 0 (red) and 1 (green, flag hidden), group 1 with state 0
// (blue). A value above 50 evaluates to state 1 of group 0, a negative one to group 9 (none),
// any other to state 0 of group 0.
class LookMatrix : public reama_test::TestMatrix {
 public:
  LookMatrix() : TestMatrix(0) {
    groups.resize(2);
    groups[0].push_back(std::make_unique<LookState>(0x0000FF, 0));
    // The low bit is set along with the hidden flag: the look must report FALSE for this state,
    // while GetStateFlags returns both bits as they are.
    groups[0].push_back(std::make_unique<LookState>(0x00FF00, ZUSTAND_FLAG_HIDDEN | 1));
    // A negative colour has to come through unchanged, not be taken for a missing one.
    groups[1].push_back(std::make_unique<LookState>(-3, 0x10));
  }
  int GetGroupCount() const override { return static_cast<int>(groups.size()); }
  // Only the state index is checked against the group's size. The group index has to be below
  // GetGroupCount before the call.
  CZustand* GetGroupState(int nGroup, int nState) const override {
    const auto& group = groups[static_cast<std::size_t>(nGroup)];
    return nState < static_cast<int>(group.size()) ? group[static_cast<std::size_t>(nState)].get() : nullptr;
  }
  const CZustand* GetNoStateEntry() const override { return &noState; }
  void FormatStateText(DWORD dwKey, CVariableRT& variable, double dValue, CString& text) const override {
    // The key between the @ signs shows whether the text was translated: "@K0@ Pump 0" becomes "K0
    // Pump 0". The key prints in decimal, so 0x00010000 appears as 65536.
    text.Format(u"@K%u@ %s %d", dwKey, variable.GetName().GetString(), static_cast<int>(dValue));
  }
  DWORD EvaluateStateKey(CVariableRT&, double dValue, DWORD dwPreviousKey) const override {
    // Records which key the evaluation started from; the list is mutable because the method is
    // const.
    previousKeys.push_back(dwPreviousKey);
    // Key 9 means group 9, which does not exist, so a negative value ends in no state.
    return dValue > 50 ? 0x00010000 : dValue < 0 ? 9 : 0;
  }

  std::vector<std::vector<std::unique_ptr<LookState>>> groups;
  LookState noState{0x777777, 0x42};
  mutable std::vector<DWORD> previousKeys;
};

class StateLookTest : public LinkTest {
 protected:
  LookMatrix* pMatrix = nullptr;

  void SetUp() override {
    LinkTest::SetUp();
    auto matrix = std::make_unique<LookMatrix>();
    // The pointer is taken before the move, which leaves the local unique_ptr empty. The matrix
    // then belongs to the manager.
    pMatrix = matrix.get();
    verw.matrices[5] = std::move(matrix);
  }
  // A variable bound to the look matrix.
  CVariableRT& Bound(DWORD dwId, const char16_t* pszName, BYTE byType = QV_TYPE_DINT) {
    CVariableRT& variable = Variable(dwId, pszName, u"", 0.0, 100.0, byType);
    // The id has to match the index under which SetUp registered the matrix.
    variable.SetRema(5);
    variable.SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
    variable.GetMatrixState()->AttachMatrix(&variable);
    return variable;
  }
};

struct Look {
  LONG color;
  // 7 is neither TRUE nor FALSE, so an output that was never written stays recognisable.
  BOOL bFlag = 7;  // untouched unless written
  BOOL bNotFound = 7;
  CString text = u"old";
};

Look VarLook(CProjektRT& projekt, CVariableRT* pVariable, LPCWSTR pszDefault) {
  Look look;
  look.color = projekt.GetVarStateLook(kDefault, pVariable, &look.bFlag, &look.bNotFound, pszDefault, &look.text);
  return look;
}

}  // namespace

TEST_F(StateLookTest, TheCurrentStateGivesColourTranslatedTextAndFlag) {
  CVariableRT& pump = Bound(1, u"Pump");
  CVariableRT& plain = Variable(2, u"Plain", u"");
  struct Case {
    const char* what;
    CVariableRT* pVariable;
    LONG nKey;
    const char16_t* pszDefault;
    LONG color;
    BOOL bFlag, bNotFound;
    const char* text;
  } cases[] = {
      {"the own limit values in no state: the default text", &plain, 0, u"@Off", kDefault, TRUE, TRUE, "Off"},
      {"no variable", nullptr, 0, u"@Off", kDefault, 7, TRUE, ""},
      {"state shown with flag", &pump, 0x00000000, u"@Off", 0x0000FF, TRUE, FALSE, "K0 Pump 0"},
      {"state whose flag is hidden", &pump, 0x00010000, u"@Off", 0x00FF00, FALSE, FALSE, "K65536 Pump 0"},
      {"second group", &pump, 0x00000001, nullptr, -3, TRUE, FALSE, "K1 Pump 0"},
      {"no such state: the default text", &pump, 0x00050000, u"@Off", kDefault, TRUE, TRUE, "Off"},
      {"no such group", &pump, 0x00000002, u"@Off", kDefault, TRUE, TRUE, "Off"},
      {"the state none", &pump, MATRIX_STATE_NONE, nullptr, kDefault, TRUE, TRUE, ""},
  };
  for (const Case& c : cases) {
    // The key is set on the pump in each round, even where the case asks about another variable or
    // none. Without a variable the flag keeps its 7, but the text is emptied and not found is
    // reported.
    VarMatrixStateAccess::SetKeys(*pump.GetMatrixState(), c.nKey, 0);
    const Look look = VarLook(*plant, c.pVariable, c.pszDefault);
    EXPECT_EQ(look.color, c.color) << c.what;
    EXPECT_EQ(look.bFlag, c.bFlag) << c.what;
    EXPECT_EQ(look.bNotFound, c.bNotFound) << c.what;
    EXPECT_EQ(Utf8(look.text), c.text) << c.what;
  }
  // Every out value is optional.
  VarMatrixStateAccess::SetKeys(*pump.GetMatrixState(), 0x00010000, 0);
  EXPECT_EQ(plant->GetVarStateLook(kDefault, &pump, nullptr, nullptr, u"x", nullptr), 0x00FF00);
}

TEST_F(StateLookTest, AGivenValueIsEvaluatedFromThePreviousKey) {
  CVariableRT& pump = Bound(1, u"Pump");
  CVariableRT& plain = Variable(2, u"Plain", u"");
  CVariableRT& bit = Variable(3, u"Bit", u"", 0.0, 1.0, QV_TYPE_BOOL);
  // Current and previous key differ, so the recorded keys tell which of the two the evaluation
  // receives.
  VarMatrixStateAccess::SetKeys(*pump.GetMatrixState(), 0, 0x00010000);
  struct Case {
    const char* what;
    CVariableRT* pVariable;
    double dValue;
    LONG color;
    const char* text;
  } cases[] = {
      {"state of the value, text untranslated", &pump, 60.0, 0x00FF00, "@K65536@ Pump 60"},
      {"another state", &pump, 10.0, 0x0000FF, "@K0@ Pump 10"},
      {"no state", &pump, -1.0, kDefault, ""},
      {"no matrix: the translated default", &plain, 1.0, kDefault, "Off"},
      {"no matrix, a bit: no text", &bit, 1.0, kDefault, ""},
      {"no variable", nullptr, 1.0, 0, "old"},
  };
  for (const Case& c : cases) {
    CString text = u"old";
    // Without a variable the result is 0 and not the default colour, and the text keeps its old
    // content.
    EXPECT_EQ(plant->GetValueStateLook(kDefault, c.pVariable, c.dValue, u"@Off", &text), c.color) << c.what;
    EXPECT_EQ(Utf8(text), c.text) << c.what;
  }
  // Only the three pump cases reach the matrix. The value 10 evaluates to key 0, yet the next call
  // still starts from 0x00010000, so the evaluation does not store its result in the variable.
  EXPECT_EQ(pMatrix->previousKeys, (std::vector<DWORD>{0x00010000, 0x00010000, 0x00010000}));

  // A matrix id the manager does not know answers the default colour.
  pump.SetRema(6);
  CString text = u"old";
  EXPECT_EQ(plant->GetValueStateLook(kDefault, &pump, 60.0, u"@Off", &text), kDefault);
  // The text is emptied here and the given default is not used, unlike for a variable without a
  // matrix.
  EXPECT_EQ(Utf8(text), "");
}

TEST_F(StateLookTest, TheStateTableGivesColourAndFlagsOfAKey) {
  // A marker value: a failed lookup must leave the caller's colour alone.
  LONG color = 99;
  EXPECT_TRUE(GetStateColor(*pMatrix, 0x00010000, color));
  EXPECT_EQ(color, 0x00FF00);
  EXPECT_EQ(GetStateFlags(*pMatrix, 0x00010000), ZUSTAND_FLAG_HIDDEN | 1);
  color = 99;
  EXPECT_FALSE(GetStateColor(*pMatrix, 0x00030000, color));
  EXPECT_EQ(color, 99);
  // An unselected key answers with the table's no-state entry.
  EXPECT_EQ(GetStateFlags(*pMatrix, 0x00030000), 0x42u);
  // Key 7 is group 7, past the two groups, whereas the key before it names a missing state in an
  // existing group.
  EXPECT_EQ(GetStateFlags(*pMatrix, 7), 0x42u);
  // A matrix without states selects nothing and has no entry for none.
  reama_test::TestMatrix empty(0);
  EXPECT_FALSE(GetStateColor(empty, 0, color));
  EXPECT_EQ(GetStateFlags(empty, 0), 0u);
}

TEST_F(LinkTest, VariablesGiveTheirValueObjectAndBlinkAcknowledgement) {
  CVariableRT& v = Variable(1, u"V", u"");
  // The same object and not a copy, so what is read through the pointer follows the variable.
  EXPECT_EQ(v.GetWert(), &v.GetStoredValue());
  EXPECT_EQ(v.GetBlinkAckFlag(), 0);
  v.SetBlinkAckFlag(TRUE);
  // A set flag reads back as -1, so it has to be tested against 0 and not compared with TRUE.
  EXPECT_EQ(v.GetBlinkAckFlag(), -1);
  v.SetBlinkAckFlag(FALSE);
  EXPECT_EQ(v.GetBlinkAckFlag(), 0);
  // The 32 raw bits are read as a signed number, so all ones give -1 and not 4294967295.
  EXPECT_EQ(v.RawToDouble(0xFFFFFFFF), -1.0);
  EXPECT_FALSE(v.IsBit());
}
