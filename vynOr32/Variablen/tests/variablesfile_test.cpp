// End to end: a project's data types and variables, with inherited limits and links, written
// into a compiled module file and read into a second project object.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableBase.h"

using variablen_test::Installed;

namespace {

// The types, then the variables of a project's manager, each with its class.
class VariablesFile : public CDateiCompile {
 public:
  // The name is fixed, so two project objects with the same directory write and read the same
  // file.
  explicit VariablesFile(CProjekt* pProjekt) : CDateiCompile(pProjekt, u"variables.cmp") {}

  BOOL Compile(BOOL bStore) override { return CompileDatei(bStore, DATEI_COMPILE_SYSTEM_DIR, FALSE); }
  BOOL PreCompile(BOOL) override { return TRUE; }
  BOOL SerializeDatei(CArchive& ar) override {
    CVarVerw& verw = *GetProjekt()->GetVarVerw();
    // Types go before variables, because a variable refers to its type and the load must find that
    // type in the manager already. Each group is a count followed by its objects, and the reading
    // loops depend on this order.
    if (ar.IsStoring()) {
      StoreAll(ar, verw, &CVarVerw::GetFirstType, &CVarVerw::GetNextType);
      StoreAll(ar, verw, &CVarVerw::GetFirstVariable, &CVarVerw::GetNextVariable);
      return TRUE;
    }
    // ReadObject creates the class named in the archive, such as CSimpleType, and checks that it
    // derives from the one asked for, which is what makes the cast valid. A count of 0 reads
    // nothing.
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n)
      verw.AddType(static_cast<CBaseType*>(ar.ReadObject(RUNTIME_CLASS(CBaseType))));
    for (DWORD_PTR n = ar.ReadCount(); n > 0; --n)
      verw.AddVariable(static_cast<CVariableBase*>(ar.ReadObject(RUNTIME_CLASS(CVariableBase))));
    return TRUE;
  }

 private:
  template <class T>
  static void StoreAll(CArchive& ar, CVarVerw& verw, T* (CVarVerw::*first)(POSITION&) const,
                       T* (CVarVerw::*next)(POSITION&) const) {
    // Walks the list twice, since the count has to stand before the objects. The second walk
    // starts again from first, which sets pos anew.
    DWORD_PTR nCount = 0;
    POSITION pos = nullptr;
    for (T* p = (verw.*first)(pos); p != nullptr; p = (verw.*next)(pos)) ++nCount;
    ar.WriteCount(nCount);
    for (T* p = (verw.*first)(pos); p != nullptr; p = (verw.*next)(pos)) ar.WriteObject(p);
  }
};

}  // namespace

TEST(VariablesFile, TypesVariablesLimitsAndLinksComeBackInASecondProjectObject) {
  projekt_test::ProjektRoot root;
  const std::string ini = projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500);
  // Both objects for Plant are made from this text and the same directory, so the second stands
  // for the same project opened again.
  auto plant = root.Make("Plant", "plant", ini);
  auto line = root.Make("Line", projekt_test::kGuidTextB, 6500);
  Installed lineVars(line.get());
  // The target of the links from the other project. It stays in Line throughout, so both Plant
  // objects can be checked against this one pointer.
  auto* pPump = new CVariableBase(line.get(), 9, nullptr, 0, 0, FALSE);
  pPump->SetName(u"Pump");
  lineVars.verw.AddVariable(pPump);
  {
    // The block ends the life of this manager once the file is written, so the checks below cannot
    // lean on it.
    Installed plantVars(plant.get());
    auto* pType = new CSimpleType(plant.get(), 4, u"INT_32", 3, TRUE);
    pType->SetDefaultRanges();
    pType->GetParam().SetUnit(u"bar");
    auto* pLimit = new CVarGrenze(plant.get(), 4, pType, 1);
    // Value and link are set on the type's limit only; finding them later at Tank shows that they
    // were inherited.
    pLimit->SetLimitValue(80);
    pLimit->SetIsVariable(TRUE);
    pLimit->SetVariable(new CProjektVariable(plant.get(), u"Line#Pump"));
    pType->GetParam().AddLimit(pLimit);
    plantVars.verw.AddType(pType);
    auto* pTank = new CVariableBase(plant.get(), 1, pType, 0, 0, TRUE);
    pTank->SetName(u"Tank");
    pTank->AddLimit(new CVarGrenzeOwner(plant.get(), 1, pTank));
    plantVars.verw.AddVariable(pTank);
    auto* pLevel = new CVariableBase(plant.get(), 2, pType, 0, 0, TRUE);
    pLevel->SetName(u"Level");
    // A name without a project means the variable's own project, while Line#Pump names another
    // one.
    pLevel->SetAlarmPV(0, new CProjektVariable(plant.get(), u"Tank"));
    pLevel->SetAlarmQuitPV(new CProjektVariable(plant.get(), u"Line#Pump"));
    plantVars.verw.AddVariable(pLevel);

    VariablesFile file(plant.get());
    ASSERT_TRUE(file.Compile(TRUE));
  }

  auto second = root.Make("Plant", "plant", ini);
  Installed secondVars(second.get());
  VariablesFile file(second.get());
  ASSERT_TRUE(file.Compile(FALSE));

  auto* pType = dynamic_cast<CSimpleType*>(secondVars.verw.GetType(4));
  ASSERT_NE(pType, nullptr);
  CVariableBase* pTank = secondVars.verw.GetVariableById(1);
  CVariableBase* pLevel = secondVars.verw.FindVariable(u"Level", nullptr, TRUE);
  ASSERT_NE(pTank, nullptr);
  ASSERT_NE(pLevel, nullptr);
  EXPECT_EQ(pTank->GetProjekt(), second.get());
  // The variable must point to the type object in the second manager, not to a copy of its own.
  EXPECT_EQ(pTank->GetDataTyp(), pType);
  EXPECT_EQ(pTank->GetUnit(), CString(u"bar"));
  ASSERT_EQ(pTank->GetLimitList().GetCount(), 2);
  EXPECT_EQ(pTank->GetLimit(0)->GetRuntimeClass(), RUNTIME_CLASS(CVarGrenzeOwner));
  EXPECT_EQ(pTank->GetLimit(0)->GetLimitValue(), 80.0);
  // The link is resolved to the living object in Line, across projects.
  EXPECT_EQ(pTank->GetLimit(0)->GetVariable()->GetVariable(), pPump);
  // The unqualified name has to lead to the Tank of the second object, not the one it was stored
  // from.
  EXPECT_EQ(pLevel->GetAlarmPV(0)->GetVariable(), pTank);
  EXPECT_EQ(pLevel->GetAlarmQuitPV()->GetVariable(), pPump);
  CString text;
  pLevel->GetAlarmQuitPV()->GetText(text);
  EXPECT_EQ(text, CString(u"Line#Pump"));

  // Stored again, each object gives the bytes it was read from.
  Installed again(plant.get());
  VariablesFile original(plant.get());
  ASSERT_TRUE(original.Compile(FALSE));
  EXPECT_EQ(variablen_test::StoredFor(second.get(), *pTank), variablen_test::StoredFor(plant.get(), *again.verw.GetVariableById(1)));
  EXPECT_EQ(variablen_test::StoredFor(second.get(), *pLevel), variablen_test::StoredFor(plant.get(), *again.verw.GetVariableById(2)));
  EXPECT_EQ(variablen_test::StoredFor(second.get(), *pType), variablen_test::StoredFor(plant.get(), *again.verw.GetType(4)));
}
