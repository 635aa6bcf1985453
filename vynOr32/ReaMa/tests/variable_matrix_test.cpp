// What run-time variables do with their reaction-matrix holders: copies, reload comparison
// and handover, links of the dependents' matrix states, the advise need, the loaded record.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "TestMatrix.h"
#include "vynor/ReaMa/GrenzWert.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

using reama_test::TestMatrix;

namespace {

using VariableMatrixTest = reama_test::MatrixTest;

TEST_F(VariableMatrixTest, CopiesGetTheirOwnHolderBoundToThemselves) {
  TestMatrix* pMatrix = verw.Add(7, 2);
  // The copy gets a holder object of its own, but both holders point to the one matrix 7, so only
  // the back pointer to the variable differs.
  CVariableRT& original = Variable(1, 7);
  CVariableRT copy(original);
  ASSERT_NE(copy.GetMatrixState(), nullptr);
  EXPECT_NE(copy.GetMatrixState(), original.GetMatrixState());
  EXPECT_EQ(copy.GetMatrixState()->GetVariable(), &copy);
  EXPECT_EQ(copy.GetMatrixState()->GetMatrix(), pMatrix);

  CVariableRT plain;
  EXPECT_EQ(plain.GetMatrixState(), nullptr);
  // FALSE makes no holder for a variable without a matrix; TRUE forces an empty variable to have
  // one, bound to itself.
  plain.EnsureMatrixState(FALSE);
  EXPECT_EQ(plain.GetMatrixState(), nullptr);
  plain.EnsureMatrixState(TRUE);
  ASSERT_NE(plain.GetMatrixState(), nullptr);
  EXPECT_EQ(plain.GetMatrixState()->GetVariable(), &plain);
}

// Compatibility does not depend on the matrix number: 7 and 8 have two states each and count as
// the same binding, while 9 with three states does not.
TEST_F(VariableMatrixTest, AReloadKeepsTheBindingOnlyWithACompatibleMatrix) {
  verw.Add(7, 2);
  verw.Add(8, 2);
  verw.Add(9, 3);
  CVariableRT& old = Variable(1, 7);
  CVariableRT compatible(old);
  compatible.SetRema(8);
  // The copy starts out holding matrix 7, so after the number changes the holder is attached again
  // before the bindings are compared.
  compatible.GetMatrixState()->AttachMatrix(&compatible);
  EXPECT_TRUE(old.IsSameBinding(compatible));
  CVariableRT other(old);
  other.SetRema(9);
  other.GetMatrixState()->AttachMatrix(&other);
  EXPECT_FALSE(old.IsSameBinding(other));
  EXPECT_TRUE(old.ReloadFrom(&verw, other));
  // The reload binds the new variable's holder to the new variable's matrix.
  CVariableRT rebound(old);
  // Nothing attaches the holder here, so the three states expected below can only come from
  // ReloadFrom; matrix 7 would give two.
  rebound.SetRema(9);
  old.ReloadFrom(&verw, rebound);
  EXPECT_EQ(rebound.GetMatrixState()->GetMatrix()->GetStateCount(), 3);
}

TEST_F(VariableMatrixTest, DependentsMatrixStatesFollowTheReload) {
  TestMatrix* pMatrix = verw.Add(7, 3);
  CVariableRT& source = Variable(1, 0);
  CVariableRT& dependent = Variable(2, 7);
  // Both the list entry and the run flag are needed: the end of this test clears the flag, keeps
  // the entry, and nothing is relinked.
  source.GetDependents().Add(&dependent);
  source.SetRunFlag(VARRT_HAS_DEPENDENTS, TRUE);
  const CProjektVariable toSource(plant.get(), &source);
  // State 0 links to the source, state 1 has no link and state 2 links to a different variable, so
  // a relink of the source may touch state 0 only.
  pMatrix->State(0).link.emplace(toSource);
  pMatrix->State(2).link.emplace(plant.get(), &dependent);

  CVariableRT& replacement = Variable(5, 0);
  CVariableRT::RelinkReferences(replacement, source);
  EXPECT_TRUE(pMatrix->State(0).link->IsEqual(CProjektVariable(plant.get(), &replacement)));
  // The counter stays 0 although state 2 was given a link above, because emplace writes the member
  // directly and is not counted.
  EXPECT_EQ(pMatrix->State(1).nLinksSet, 0);  // no link
  EXPECT_EQ(pMatrix->State(2).nLinksSet, 0);  // another variable

  // A removed variable leaves its dependents' states without variable.
  EXPECT_TRUE(source.SetOffWithAlternateValue(&verw));
  // Unlike the relink, switching the source off reaches all three states: even state 1, which had
  // no link, now has one with a null variable.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(pMatrix->State(i).link.has_value()) << i;
    EXPECT_EQ(pMatrix->State(i).link->GetVariable(), nullptr) << i;
  }
  // Without flag 3 the dependents are left alone.
  source.SetRunFlag(VARRT_HAS_DEPENDENTS, FALSE);
  // The count is taken after the earlier calls, so an increase could only come from the two calls
  // below.
  const int nSet = pMatrix->State(0).nLinksSet;
  source.SetOffWithAlternateValue(&verw);
  CVariableRT::RelinkReferences(replacement, source);
  EXPECT_EQ(pMatrix->State(0).nLinksSet, nSet);
}

// A project that answers the network-role queries as told.
class RoleProjekt : public CProjekt {
 public:
  RoleProjekt(bool bNetwork, WORD wRole) : CProjekt(u"Role", u"\\Role\\", FALSE), m_bNetwork(bNetwork), m_wRole(wRole) {}
  BOOL HasNetwork() override { return m_bNetwork; }
  BOOL IsServer() override { return m_bNetwork && m_wRole == 1; }
  // Role 2 answers TRUE here and in IsStandbyServer, since a standby also loads from the server.
  // Without a network all four queries are FALSE, whatever the role.
  BOOL LoadsFromServer() override { return m_bNetwork && m_wRole != 1; }
  BOOL IsStandbyServer() override { return m_bNetwork && m_wRole == 2; }

 private:
  bool m_bNetwork;
  WORD m_wRole;
};

TEST_F(VariableMatrixTest, AdviseNeedFollowsMatrixOptionsRoleAndVariableOptions) {
  enum : WORD { CLIENT = 0, SERVER = 1, STANDBY = 2 };
  struct Case {
    bool bNetwork;
    WORD wRole;
    DWORD dwOptions;
    DWORD dwFlags;
    bool bHistory;
    bool bAdvised;
  };
  // Bit 4 shows how the role matters: it advises without a network, on a server and on a standby,
  // but on a client only together with bit 13, and bit 12 cancels it on a server.
  const Case cases[] = {
      {false, SERVER, MATRIX_OPTION_BIT4, 0, false, true},
      {false, SERVER, 0, 0, false, false},
      {false, SERVER, MATRIX_OPTION_BIT0, 0, false, true},
      {false, SERVER, MATRIX_OPTION_BIT9, 0, false, true},
      {true, SERVER, MATRIX_OPTION_BIT4, 0, false, true},
      {true, SERVER, MATRIX_OPTION_BIT4 | MATRIX_OPTION_BIT12, 0, false, false},
      {true, STANDBY, MATRIX_OPTION_BIT4, 0, false, true},
      {true, CLIENT, MATRIX_OPTION_BIT4, 0, false, false},
      {true, CLIENT, MATRIX_OPTION_BIT4 | MATRIX_OPTION_BIT13, 0, false, true},
      {true, CLIENT, MATRIX_OPTION_BIT0, 0, false, false},  // a client skips the value needs
      {true, CLIENT, 0, 0, true, false},
      {false, SERVER, 0, 0, true, true},  // history
      {false, SERVER, 0, VARPAR_IS_KDA_ACTIV, true, false},
      {true, SERVER, 0, VARPAR_STANDBY, false, true},
      {true, CLIENT, 0, VARPAR_STANDBY, false, false},
      {true, CLIENT, 0, VARPAR_DDE_ACTIVE, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bNetwork << "/" << c.wRole << "/" << c.dwOptions << "/" << c.dwFlags);
    RoleProjekt projekt(c.bNetwork, c.wRole);
    // The matrix is declared before the variable and so destroyed after it; the holder never
    // outlives the matrix it points to.
    TestMatrix matrix(1, c.dwOptions);
    CVariableRT variable(&projekt, 1, pInt, 0, 0);
    variable.SetMatrixState(new CVarMatrixState(&variable, &matrix));
    variable.SetFlag(c.dwFlags, TRUE);
    variable.SetHDSize(c.bHistory ? 10 : 0);
    variable.UpdateAdviseNeed();
    EXPECT_EQ((variable.GetRunFlags() & VARRT_ADVISED) != 0, c.bAdvised);
    // Flags are only ever set.
    variable.SetRunFlag(VARRT_ADVISED | VARRT_NET_ADVISED, TRUE);
    // Rows that expect no advise matter most here: with both flags already set, a second update
    // must not clear them.
    variable.UpdateAdviseNeed();
    EXPECT_EQ(variable.GetRunFlags() & (VARRT_ADVISED | VARRT_NET_ADVISED), VARRT_ADVISED | VARRT_NET_ADVISED);
  }
}

TEST_F(VariableMatrixTest, ALoadedVariableGetsAHolderOfItsMatrixAndItsAdviseNeed) {
  TestMatrix* pMatrix = verw.Add(7, 2, MATRIX_OPTION_BIT0);
  CVariableRT& stored = Variable(1, 7);
  const Bytes record = variablen_test::StoredFor(plant.get(), stored);

  CVariableRT loaded;
  variablen_test::LoadFor(plant.get(), loaded, record);
  ASSERT_NE(loaded.GetMatrixState(), nullptr);
  EXPECT_EQ(loaded.GetMatrixState()->GetMatrix(), pMatrix);
  EXPECT_TRUE(loaded.GetMatrixState()->IsShared());
  // The test never calls UpdateAdviseNeed, so the load itself must work out the need, here from
  // bit 0 of the matrix options.
  EXPECT_NE(loaded.GetRunFlags() & VARRT_ADVISED, 0);

  stored.SetFlag(VARPAR_IS_REMA_ACTIV, FALSE);
  CVariableRT alone;
  // The record is written anew because the cleared flag has to travel in it; the matrix number
  // alone does not bind the loaded variable to matrix 7.
  variablen_test::LoadFor(plant.get(), alone, variablen_test::StoredFor(plant.get(), stored));
  ASSERT_NE(alone.GetMatrixState(), nullptr);
  // Without the option the variable's own limit values make a private matrix.
  EXPECT_NE(dynamic_cast<CGrenzWert*>(alone.GetMatrixState()->GetMatrix()), nullptr);
  EXPECT_FALSE(alone.GetMatrixState()->IsShared());
  EXPECT_EQ(alone.GetMatrixState()->GetVariable(), &alone);
}

}  // namespace
