// The variable's reaction-matrix state holder: binding to the project's shared matrix or a
// private one, copies and assignment, comparison, and its automation members.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "TestMatrix.h"
#include "vynor/ReaMa/DelayedStates.h"
#include "vynor/ReaMa/GrenzWert.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

using reama_test::TestMatrix;

class VarMatrixStateAccess {
 public:
  static void SetEvaluation(CVarMatrixState& holder, LONG nCurrent, LONG nReported, BOOL bFirst, BOOL bHeld) {
    holder.m_nCurrent = nCurrent;
    holder.m_nReported = nReported;
    holder.m_bFirst = bFirst;
    holder.m_bHeld = bHeld;
    holder.m_nStatusCurrent = nCurrent + 1;
  }
  static LONG StatusCurrent(const CVarMatrixState& holder) { return holder.m_nStatusCurrent; }
  // A status state current and reported, as a status evaluation leaves them.
  static void SetStatusState(CVarMatrixState& holder, LONG nStateId) {
    holder.m_nStatusCurrent = nStateId;
    holder.m_nStatusReported = nStateId;
  }
  static BOOL Held(const CVarMatrixState& holder) { return holder.m_bHeld; }
};

namespace {

QV_CVariant Get(IDispatch* pDispatch, DISPID id) {
  QV_CVariant result;
  EXPECT_EQ(variablen_test::Call(pDispatch, id, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  return result;
}

QV_CVariant Item(IDispatch* pDispatch, LONG nStateId) {
  VARIANT id;
  id.vt = VT_I4;
  id.lVal = nStateId;
  QV_CVariant result;
  EXPECT_EQ(variablen_test::Call(pDispatch, 3, DISPATCH_METHOD, {id}, &result), S_OK);
  return result;
}

using VarMatrixStateTest = reama_test::MatrixTest;

TEST_F(VarMatrixStateTest, BindsTheProjectsMatrixOnlyWithTheReactionMatrixOption) {
  TestMatrix* pMatrix = verw.Add(7, 3);
  CVariableRT& bound = Variable(1, 7);
  CVariableRT& unknown = Variable(2, 8);
  CVariableRT& plain = Variable(3, 0);

  CVarMatrixState holder(&bound);
  EXPECT_EQ(holder.GetMatrix(), pMatrix);
  EXPECT_TRUE(holder.IsShared());
  EXPECT_EQ(holder.GetCurrentState(), MATRIX_STATE_NONE);
  EXPECT_TRUE(holder.IsFirstEvaluation());
  // A matrix the project does not have gives a private limit-value matrix.
  CVarMatrixState fallback(&unknown);
  EXPECT_NE(dynamic_cast<CGrenzWert*>(fallback.GetMatrix()), nullptr);
  EXPECT_FALSE(fallback.IsShared());

  // A holder keeps a matrix it has when its variable has no reaction-matrix option.
  CVarMatrixState kept(&bound);
  kept.AttachMatrix(&plain);
  EXPECT_EQ(kept.GetMatrix(), pMatrix);
  ASSERT_NE(bound.GetMatrixState(), nullptr);
  EXPECT_EQ(bound.GetMatrixState()->GetMatrix(), pMatrix);
}

TEST_F(VarMatrixStateTest, CopyingMovesTheEvaluationButNotIntoASharedMatrix) {
  TestMatrix* pMatrix = verw.Add(7, 2);
  CVarMatrixState holder(&Variable(1, 7));
  CVarMatrixState other(&Variable(2, 7));
  VarMatrixStateAccess::SetEvaluation(other, 5, 4, FALSE, TRUE);
  holder.CopyFrom(other);
  EXPECT_EQ(holder.GetCurrentState(), 5);
  EXPECT_EQ(holder.GetReportedState(), 4);
  EXPECT_FALSE(holder.IsFirstEvaluation());
  EXPECT_EQ(VarMatrixStateAccess::StatusCurrent(holder), 6);
  EXPECT_TRUE(VarMatrixStateAccess::Held(holder));
  EXPECT_EQ(pMatrix->nAssignStates, 0);
}

TEST_F(VarMatrixStateTest, AssignmentTakesTheOthersSharedMatrixAndVariable) {
  TestMatrix* pMatrix = verw.Add(7, 2);
  CVariableRT& first = Variable(1, 7);
  CVariableRT& second = Variable(2, 7);
  CVarMatrixState source(&first);
  VarMatrixStateAccess::SetEvaluation(source, 1, 1, FALSE, FALSE);

  CVarMatrixState copy(source);
  EXPECT_EQ(copy.GetVariable(), &first);
  EXPECT_EQ(copy.GetMatrix(), pMatrix);
  EXPECT_TRUE(copy.IsShared());
  EXPECT_EQ(copy.GetCurrentState(), 1);

  CVarMatrixState target(&second);
  target.AssignFrom(source);
  EXPECT_EQ(target.GetVariable(), &first);
  EXPECT_EQ(target.GetReportedState(), 1);
  EXPECT_EQ(pMatrix->nAssign, 0);
}

TEST_F(VarMatrixStateTest, HoldersCompareByTheirMatricesCompatibility) {
  TestMatrix* pThree = verw.Add(7, 3);
  verw.Add(8, 3);
  verw.Add(9, 4);
  CVarMatrixState a(&Variable(1, 7)), b(&Variable(2, 8)), c(&Variable(3, 9)), none(&Variable(4, 0)),
      alsoNone(&Variable(5, 0));
  EXPECT_TRUE(a.HasSameMatrix(b));
  EXPECT_FALSE(a.HasSameMatrix(c));
  EXPECT_FALSE(a.HasSameMatrix(none));
  EXPECT_FALSE(none.HasSameMatrix(a));
  EXPECT_TRUE(none.HasSameMatrix(alsoNone));
  pThree->bCompatible = FALSE;
  EXPECT_FALSE(a.HasSameMatrix(b));
}

TEST_F(VarMatrixStateTest, AutomationGivesParentCountAndStatesById) {
  TestMatrix* pMatrix = verw.Add(7, 3);
  CVariableRT& variable = Variable(1, 7);
  CVarMatrixState& holder = *variable.GetMatrixState();
  IDispatch* pDispatch = holder.GetIDispatch(FALSE);

  QV_CVariant parent = Get(pDispatch, 1);
  ASSERT_EQ(parent.vt, VT_DISPATCH);
  EXPECT_EQ(CCmdTarget::FromIDispatch(parent.pdispVal), &variable);
  EXPECT_EQ(Get(pDispatch, 2).lVal, 3);

  QV_CVariant item = Item(pDispatch, 2);
  ASSERT_EQ(item.vt, VT_DISPATCH);
  EXPECT_EQ(CCmdTarget::FromIDispatch(item.pdispVal), pMatrix->GetStateAt(2));
  QV_CVariant missing = Item(pDispatch, 9);
  EXPECT_TRUE(missing.vt == VT_DISPATCH && missing.pdispVal == nullptr);

  CVarMatrixState alone;
  IDispatch* pEmpty = alone.GetIDispatch(FALSE);
  EXPECT_EQ(Get(pEmpty, 2).lVal, 0);
  QV_CVariant noParent = Get(pEmpty, 1);
  EXPECT_TRUE(noParent.vt == VT_DISPATCH && noParent.pdispVal == nullptr);
}

// The limit-value matrix without states under a class of its own: the same evaluation, which
// a holder runs in full.
class OwnNoLimits : public CGrenzWert {};

// What a holder shows after a value: the result, the evaluation state and both values kept.
std::string Shown(const CVarMatrixState& holder, int nResult) {
  std::ostringstream text;
  const auto value = [&text](const W& kept) {
    CString strValue;
    kept.COleVariantToCString(strValue);
    text << " [" << kept.GetDataType() << ' ' << kept.GetWert().vt << ' ';
    for (char16_t c : strValue.View()) text << static_cast<char>(c);
    text << ' ' << kept.GetStatus() << ' ' << kept.GetTimeSek() << ' ' << kept.GetTimeMilliSek() << ' '
         << kept.GetTelegrNr() << ']';
  };
  text << nResult << ' ' << holder.GetCurrentState() << ' ' << holder.GetPreviousState() << ' '
       << holder.GetReportedState() << ' ' << holder.IsFirstEvaluation() << holder.IsPending() << holder.IsHeld()
       << ' ' << holder.GetCurrentStatusState() << ' ' << holder.GetPreviousStatusState() << ' '
       << holder.GetReportedStatusState() << ' ' << holder.IsFirstStatusEvaluation() << ' '
       << CDelayedStateList::Get().HasEntry(&holder);
  value(holder.GetLastValue());
  value(holder.GetLastStatusValue());
  return text.str();
}

W Number(double dValue, DWORD dwSeconds, ULONGLONG qwStatus = 0, WORD wTelegram = 0) {
  W value(QV_TYPE_REAL, dValue);
  value.SetTimeSek(dwSeconds);
  value.SetTimeMilliSek(static_cast<WORD>(dwSeconds % 1000));
  value.SetStatus(qwStatus);
  value.SetTelegrNr(wTelegram);
  return value;
}

// A variable without limits settles into a state in which a value only replaces the value
// kept; every value, and every change of the evaluation state between values, leaves its
// holder as the full evaluation leaves one whose matrix is the same but not the shared one.
TEST_F(VarMatrixStateTest, AVariableWithoutLimitsEvaluatesEveryValueAsTheFullEvaluation) {
  CVariableRT& plain = Variable(1, 0);
  CVarMatrixState& shortened = *plain.GetMatrixState();
  ASSERT_NE(dynamic_cast<CGrenzWert*>(shortened.GetMatrix()), nullptr);
  ASSERT_EQ(shortened.GetMatrix()->GetStateCount(), 0);
  OwnNoLimits matrix;
  CVariableRT& other = Variable(2, 0);
  CVarMatrixState full(&other, &matrix);

  W text(QV_TYPE_STRING, u"auf");
  text.SetTimeSek(300);
  const std::vector<std::pair<const char*, std::function<void(CVarMatrixState&)>>> steps = {
      {"first value", nullptr},
      {"none", nullptr},
      {"a reload's states", [](CVarMatrixState& h) { h.RestoreEvaluation(2, 1, 0); }},
      {"none", nullptr},
      {"a lost value", [](CVarMatrixState& h) { h.ResetEvaluation(); }},
      {"a pending function", [](CVarMatrixState& h) { h.SetPending(TRUE); }},
      {"a listed alarm", [](CVarMatrixState& h) { h.StelleAlarmZustandWiederHer(1); }},
      {"no variable", [](CVarMatrixState& h) { h.SetVariable(nullptr); }},
      {"none", nullptr},
  };
  const std::vector<W> values = {Number(10, 100), Number(11, 0),       Number(12, 101, QV_STATUS_POKE_ACK),
                                 text,            Number(13, 102, 0x80000000ull, 7)};
  int nStep = 0;
  for (const auto& [pszChange, change] : steps) {
    if (change) {
      change(shortened);
      change(full);
    }
    for (const W& value : values) {
      SCOPED_TRACE(std::string(pszChange) + ", value " + std::to_string(nStep));
      // Every other value as that of a variable the changed one's limits depend on.
      const int nFlag = nStep++ % 2;
      const int nShortened = shortened.OnValue(value, FALSE, nFlag);
      const int nFull = full.OnValue(value, FALSE, nFlag);
      EXPECT_EQ(Shown(shortened, nShortened), Shown(full, nFull));
    }
  }
}

// A holder without limits ends its first status and value evaluations, from each state it can
// be in before its first value, as the full evaluation ends them.
TEST_F(VarMatrixStateTest, AVariableWithoutLimitsEndsItsFirstEvaluationsAsTheFullEvaluation) {
  CVariableRT& plain = Variable(1, 0);
  CVariableRT& other = Variable(2, 0);
  OwnNoLimits matrix;
  const std::vector<std::pair<const char*, std::function<void(CVarMatrixState&)>>> starts = {
      {"fresh", [](CVarMatrixState&) {}},
      {"no variable", [](CVarMatrixState& h) { h.SetVariable(nullptr); }},
      {"a status state", [](CVarMatrixState& h) { VarMatrixStateAccess::SetStatusState(h, 1); }},
      {"no variable, a status state",
       [](CVarMatrixState& h) {
         h.SetVariable(nullptr);
         VarMatrixStateAccess::SetStatusState(h, 1);
       }},
      {"a delayed state waiting", [](CVarMatrixState& h) { CDelayedStateList::Get().Add(&h, 1, 100, 0); }},
  };
  const std::vector<W> values = {Number(12, 101, QV_STATUS_POKE_ACK), Number(10, 100), Number(11, 0)};
  for (const auto& [pszStart, start] : starts) {
    CVarMatrixState shortened(&plain);
    ASSERT_TRUE(shortened.GetMatrix()->IsEmptyForGood());
    CVarMatrixState full(&other, &matrix);
    start(shortened);
    start(full);
    for (std::size_t n = 0; n < values.size(); ++n) {
      SCOPED_TRACE(std::string(pszStart) + ", value " + std::to_string(n));
      const int nShortened = shortened.OnValue(values[n], FALSE);
      const int nFull = full.OnValue(values[n], FALSE);
      EXPECT_EQ(Shown(shortened, nShortened), Shown(full, nFull));
    }
  }
}

// Each value a holder keeps, the last value and the last status value, gives back every field
// of the value it took, text and array values too, and a copy of the holder hands it on; the
// values taken replace each other whole.
TEST_F(VarMatrixStateTest, EachValueKeptGivesBackEveryFieldAndIsHandedOn) {
  W text(QV_TYPE_STRING, u"Pumpe aus");
  W array(QV_TYPE_REAL);
  ASSERT_TRUE(array.bCreateArray(3));
  for (LONG n = 0; n < 3; ++n) array.SetWert(1.5 * (n + 1), false, n);
  const std::vector<W> values = {Number(42.5, 70000, 0xC000000080000001ull, 0xBEEF), text, array,
                                 Number(-1, 0), W()};
  struct Kept {
    const char* pszName;
    void (CVarMatrixState::*take)(const W&);
    std::function<W(const CVarMatrixState&)> give;
  };
  const Kept kinds[] = {
      {"last value", &CVarMatrixState::CacheValue, [](const CVarMatrixState& h) { return h.GetLastValue(); }},
      {"status value", &CVarMatrixState::CacheStatusValue,
       [](const CVarMatrixState& h) { return h.GetLastStatusValue(); }}};
  CVariableRT& first = Variable(1, 0);
  CVariableRT& second = Variable(2, 0);
  for (const Kept& kind : kinds) {
    CVarMatrixState holder(&first);
    CVarMatrixState other(&second);
    int nValue = 0;
    for (W taken : values) {
      SCOPED_TRACE(std::string(kind.pszName) + ", value " + std::to_string(nValue++));
      taken.SetTelegrNr(static_cast<WORD>(taken.GetTelegrNr() + 1));
      taken.SetTimeMilliSek(999);
      (holder.*kind.take)(taken);
      other.CopyFrom(holder);
      const std::string expected = Shown(holder, 0);
      for (const CVarMatrixState* pKeeper : {&holder, &other}) {
        const W kept = kind.give(*pKeeper);
        EXPECT_EQ(kept.GetDataType(), taken.GetDataType());
        EXPECT_EQ(kept.GetWert().vt, taken.GetWert().vt);
        EXPECT_TRUE(kept == taken);
        EXPECT_EQ(kept.GetStatus(), taken.GetStatus());
        EXPECT_EQ(kept.GetTimeSek(), taken.GetTimeSek());
        EXPECT_EQ(kept.GetTimeMilliSek(), 999);
        EXPECT_EQ(kept.GetTelegrNr(), taken.GetTelegrNr());
      }
      EXPECT_EQ(Shown(other, 0), expected);
    }
  }
}

}  // namespace
