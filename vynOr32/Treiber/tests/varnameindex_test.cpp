// The name index of the variable manager: exact names, replacing, removing amid collisions and
// growth, a table filled to the limit of its reserved size, and a variable renamed while it is
// entered.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "vynor/Treiber/VarNameIndex.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

std::unique_ptr<CVariableBase> MakeVariable(DWORD dwId, LPCWSTR pszName) {
  auto pVariable = std::make_unique<CVariableBase>(nullptr, dwId, nullptr, 0, 0, FALSE);
  pVariable->SetName(pszName);
  return pVariable;
}

CString NumberedName(int n) {
  CString name;
  name.Format(u"Var%06d", n);
  return name;
}

}  // namespace

TEST(VarNameIndex, FindsOnlyTheExactName) {
  auto pTank = MakeVariable(1, u"Tank");
  auto pUnnamed = MakeVariable(2, u"");
  CVarNameIndex index;
  EXPECT_EQ(index.Find(u"Tank"), nullptr);
  index.Set(pTank.get());
  index.Set(pUnnamed.get());
  const struct {
    LPCWSTR pszName;
    const CVariableBase* pExpected;
  } cases[] = {
      {u"Tank", pTank.get()}, {u"tank", nullptr},         {u"Tan", nullptr},
      {u"Tank2", nullptr},    {u"", pUnnamed.get()},      {nullptr, pUnnamed.get()},
  };
  for (const auto& c : cases) EXPECT_EQ(index.Find(c.pszName), c.pExpected) << (c.pszName ? "named" : "null");
  EXPECT_EQ(index.GetCount(), 2u);
}

TEST(VarNameIndex, ANameEnteredAgainTakesTheNewVariableAndRemovingTheNameTakesItOut) {
  auto pFirst = MakeVariable(1, u"Pump");
  auto pSecond = MakeVariable(2, u"Pump");
  CVarNameIndex index;
  index.Set(pFirst.get());
  index.Set(pSecond.get());
  EXPECT_EQ(index.GetCount(), 1u);
  EXPECT_EQ(index.Find(u"Pump"), pSecond.get());
  // The first one's name is the same: it takes out what is under it.
  index.Remove(pFirst.get());
  EXPECT_EQ(index.Find(u"Pump"), nullptr);
  EXPECT_EQ(index.GetCount(), 0u);
  index.Remove(pSecond.get());
  EXPECT_EQ(index.GetCount(), 0u);
}

TEST(VarNameIndex, RemovingAmidManyNamesKeepsEveryOtherFound) {
  constexpr int kNames = 5000;
  std::vector<std::unique_ptr<CVariableBase>> variables;
  CVarNameIndex index;
  index.Reserve(100);  // grows several times on the way
  for (int n = 0; n < kNames; ++n) {
    variables.push_back(MakeVariable(static_cast<DWORD>(n + 1), NumberedName(n)));
    index.Set(variables.back().get());
  }
  for (int n = 0; n < kNames; n += 3) index.Remove(variables[n].get());
  for (int n = 0; n < kNames; ++n)
    EXPECT_EQ(index.Find(NumberedName(n)), n % 3 == 0 ? nullptr : variables[n].get()) << n;
  for (int n = 0; n < kNames; n += 3) index.Set(variables[n].get());
  EXPECT_EQ(index.GetCount(), static_cast<std::size_t>(kNames));
  for (int n = 0; n < kNames; ++n) EXPECT_EQ(index.Find(NumberedName(n)), variables[n].get()) << n;
  index.Clear();
  EXPECT_EQ(index.GetCount(), 0u);
  EXPECT_EQ(index.Find(NumberedName(1)), nullptr);
}

TEST(VarNameIndex, ATableSizedForAListHoldsExactlyThatManyAndGrowsBeyond) {
  // Each count fills the reserved table to its limit; names with far-apart hashes and names
  // that run on land everywhere, across the table's end too.
  for (const int nNames : {1, 3, 4, 13, 100, 4097}) {
    SCOPED_TRACE(nNames);
    for (const int nStride : {1, 7919}) {
      std::vector<std::unique_ptr<CVariableBase>> variables;
      CVarNameIndex index;
      index.Reserve(static_cast<std::size_t>(nNames));
      for (int n = 0; n <= nNames; ++n)
        variables.push_back(MakeVariable(static_cast<DWORD>(n + 1), NumberedName(n * nStride)));
      for (int n = 0; n < nNames; ++n) index.Set(variables[n].get());
      for (int n = 0; n < nNames; n += 2) index.Remove(variables[n].get());
      for (int n = 0; n < nNames; ++n)
        EXPECT_EQ(index.Find(NumberedName(n * nStride)), n % 2 == 0 ? nullptr : variables[n].get()) << n;
      for (int n = 0; n < nNames; n += 2) index.Set(variables[n].get());
      index.Set(variables[nNames].get());  // one more than reserved
      EXPECT_EQ(index.GetCount(), static_cast<std::size_t>(nNames + 1));
      for (int n = 0; n <= nNames; ++n) EXPECT_EQ(index.Find(NumberedName(n * nStride)), variables[n].get()) << n;
      EXPECT_EQ(index.Find(u"Missing"), nullptr);
    }
  }
}

TEST(VarNameIndex, AVariableRenamedSinceItWasEnteredLeavesTheIndexWhenRemoved) {
  auto pLevel = MakeVariable(1, u"Level");
  auto pFlow = MakeVariable(2, u"Flow");
  CVarNameIndex index;
  index.Set(pLevel.get());
  index.Set(pFlow.get());
  pLevel->SetName(u"Height");
  index.Remove(pLevel.get());
  EXPECT_EQ(index.GetCount(), 1u);
  pLevel.reset();
  // Searching under the old name passes the slot it had and must not reach the deleted object.
  EXPECT_EQ(index.Find(u"Level"), nullptr);
  EXPECT_EQ(index.Find(u"Flow"), pFlow.get());
}
