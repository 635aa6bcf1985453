// The variable manager's tables: lookups by id and name, iteration, the type search, and the
// road to the drivers answering failure.
#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "DispTesting.h"
#include "qvtools/SL.h"
#include "qvtools/W.h"
#include "vynor/Treiber/TreiberMaps.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// A structure type as far as the lookups look at it.
class StructType : public CBaseType {
 public:
  StructType(CProjekt* pProjekt, DWORD dwId) : CBaseType(pProjekt, dwId, u"S") {}
  BOOL IsComplex() const override { return TRUE; }
};

CVariableBase* MakeVariable(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName, CBaseType* pType = nullptr) {
  auto* pVariable = new CVariableBase(pProjekt, dwId, nullptr, 0, 0, FALSE);
  pVariable->SetName(pszName);
  pVariable->SetDataTyp(pType);
  return pVariable;
}

class VarVerwTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CVarVerw verw{plant.get()};
};

}  // namespace

TEST_F(VarVerwTest, FindsVariablesByIdAndName) {
  auto* pStruct = new StructType(plant.get(), 20);
  verw.AddType(pStruct);
  verw.AddVariable(MakeVariable(plant.get(), 1, u"Tank"));
  verw.AddVariable(MakeVariable(plant.get(), 2, u"Pump"));
  verw.AddVariable(MakeVariable(plant.get(), 3, u"Rec", pStruct));
  verw.AddVariable(MakeVariable(plant.get(), 2, u"Valve"));  // replaces Pump

  EXPECT_EQ(verw.GetVariableById(2)->GetName(), CString(u"Valve"));
  EXPECT_EQ(verw.GetVariableById(9), nullptr);
  EXPECT_EQ(verw.FindVariable(u"Pump", nullptr, TRUE), nullptr);

  int nIndex = 5;
  EXPECT_EQ(verw.FindVariable(u"Tank", &nIndex, TRUE), verw.GetVariableById(1));
  EXPECT_EQ(nIndex, -1);
  EXPECT_EQ(verw.FindVariable(u"Tank[12]", &nIndex, TRUE), verw.GetVariableById(1));
  EXPECT_EQ(nIndex, 12);
  EXPECT_EQ(verw.FindVariable(u"Tank[x]", &nIndex, TRUE), nullptr);
  EXPECT_EQ(verw.FindVariable(u"tank", &nIndex, TRUE), nullptr);
  EXPECT_EQ(verw.FindVariable(u"tank", &nIndex, FALSE), verw.GetVariableById(1));
  EXPECT_EQ(verw.FindVariable(u"Rec[1]", &nIndex, TRUE), nullptr);  // a structure has no elements

  int nCount = 0;
  POSITION pos = nullptr;
  for (CVariableBase* p = verw.GetFirstVariable(pos); p != nullptr; p = verw.GetNextVariable(pos)) ++nCount;
  EXPECT_EQ(nCount, 3);
}

TEST_F(VarVerwTest, TypeSearchAndDriverRoadWithoutVariables) {
  auto* pUser = new CSimpleType(plant.get(), 1, u"MyInt", 3, FALSE);
  auto* pHidden = new CSimpleType(plant.get(), 2, u"Hidden", 3, TRUE);
  pHidden->SetInvisible(TRUE);
  verw.AddType(pUser);
  verw.AddType(pHidden);
  EXPECT_EQ(verw.GetType(2), pHidden);
  EXPECT_NE(verw.FindSimpleType(3, FALSE), nullptr);
  EXPECT_EQ(verw.FindSimpleType(3, TRUE), nullptr);
  auto* pSystem = new CSimpleType(plant.get(), 3, u"INT_32", 3, TRUE);
  verw.AddType(pSystem);
  EXPECT_EQ(verw.FindSimpleType(3, TRUE), pSystem);
  EXPECT_EQ(verw.FindSimpleType(5, FALSE), nullptr);

  W value;
  SL values;
  CString text = u"old";
  // Without a variable nothing is read or written; an empty list has nothing to fail.
  EXPECT_FALSE(verw.ReadVariableValue(value, nullptr));
  EXPECT_TRUE(verw.WriteValueList(values));
  EXPECT_FALSE(verw.WriteVariableText(1, u"5", nullptr, 0, 0, 0, 0, FALSE, FALSE));
  EXPECT_FALSE(verw.GetStatusText(plant.get(), 0, text, 0));
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(VarVerwTest, ARemovedDriverTakesItsVariablesAndTheCurrentIdMovesOn) {
  for (DWORD dwId : {4u, 7u}) {
    auto* pTrb = new CTrb(plant.get(), u"recdrv", dwId == 4 ? u"A" : u"B");
    pTrb->SetDriverId(dwId);
    ASSERT_EQ(verw.AddTrb(pTrb), dwId);
  }
  auto* pVariable = new CVariableBase(plant.get(), 1, nullptr, 7, 0, FALSE);
  pVariable->SetName(u"OnB");
  verw.AddVariable(pVariable);
  EXPECT_EQ(verw.GetCurrentTrbId(), 7u);
  EXPECT_TRUE(verw.RemoveTrbById(7));
  EXPECT_FALSE(verw.RemoveTrbById(7));
  EXPECT_EQ(verw.GetVariableById(1), nullptr);
  EXPECT_EQ(verw.FindVariable(u"OnB", nullptr, TRUE), nullptr);
  EXPECT_EQ(verw.GetCurrentTrbId(), 4u);  // the first one left
  EXPECT_EQ(verw.SetCurrentTrb(u"RECDRV", u"A"), 4u);
  EXPECT_EQ(verw.SetCurrentTrb(u"recdrv", u"B"), 0xFFFFFFFFu);
  verw.Clear();
  EXPECT_EQ(verw.GetTrbCount(), 0);
  EXPECT_EQ(verw.SetCurrentTrb(nullptr, nullptr), 0xFFFFFFFFu);
}

// A cleared manager finds no type by id, name or position, and takes a type of a former name.
TEST_F(VarVerwTest, AClearedManagerHasNoTypesLeft) {
  ASSERT_TRUE(verw.AddType(new CSimpleType(plant.get(), 1, u"MyInt", 3, FALSE)));
  ASSERT_TRUE(verw.AddType(new CSimpleType(plant.get(), 2, u"MyReal", 5, FALSE)));
  verw.Clear();
  EXPECT_EQ(verw.GetTypeCount(), 0);
  EXPECT_EQ(verw.GetType(1), nullptr);
  EXPECT_EQ(verw.FindTypeByName(u"MyInt"), nullptr);
  EXPECT_EQ(verw.GetTypeAt(0), nullptr);
  EXPECT_TRUE(verw.AddType(new CSimpleType(plant.get(), 3, u"MyReal", 5, FALSE)));
  EXPECT_EQ(verw.GetTypeCount(), 1);
}

// A variable a script holds outlives its end in the manager as one without module, whether a
// variable of its id replaced it or it went with its driver; so does the driver, and the last
// release deletes each.
TEST_F(VarVerwTest, VariablesAndADriverHeldByAScriptOutliveTheirRemovalWithoutModule) {
  auto* pTrb = new CTrb(plant.get(), u"recdrv", u"B");
  pTrb->SetDriverId(7);
  ASSERT_EQ(verw.AddTrb(pTrb), 7u);
  auto* pReplaced = new CVariableRT(plant.get(), 1, nullptr, 7, 0);
  auto* pOnB = new CVariableRT(plant.get(), 2, nullptr, 7, 0);
  verw.AddVariable(pReplaced);
  verw.AddVariable(pOnB);
  struct Held {
    IDispatch* pDispatch;
    const char16_t* pszMember;
    VARTYPE vtNone;
  };
  const Held held[] = {{pReplaced->GetIDispatch(TRUE), u"PvID", VT_I4},
                       {pOnB->GetIDispatch(TRUE), u"PvID", VT_I4},
                       {pTrb->GetIDispatch(TRUE), u"Identification", VT_BSTR}};
  verw.AddVariable(new CVariableRT(plant.get(), 1, nullptr, 7, 0));
  ASSERT_TRUE(verw.RemoveTrbById(7));
  for (const Held& object : held) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(object.pszMember));
    treiber_test::DispResult none;
    treiber_test::CallByName(object.pDispatch, object.pszMember, DISPATCH_PROPERTYGET, {}, none);
    EXPECT_EQ(none.hr, S_OK);
    ASSERT_EQ(none.value.vt, object.vtNone);
    if (object.vtNone == VT_I4)
      EXPECT_EQ(none.value.lVal, 0);
    else
      EXPECT_EQ(SysStringLen(none.value.bstrVal), 0u);
    treiber_test::DispResult property;
    treiber_test::CallByName(object.pDispatch, u"DynProperties", DISPATCH_PROPERTYGET, {QV_CVariant(u"Name")},
                             property);
    EXPECT_EQ(property.value.vt, VT_EMPTY);
    object.pDispatch->Release();
  }
}

// Running variables are found by id whether the id lies in the flat index or beyond it, also
// after the index grew over an id that was beyond it when the variable came, after a variable
// of the same id replaced it and after its removal.
TEST_F(VarVerwTest, RunningVariablesAreFoundByIdInsideAndBeyondTheIndex) {
  auto add = [&](DWORD dwId) {
    auto* pVariable = new CVariableRT(plant.get(), dwId, nullptr, 0, 0);
    verw.AddVariable(pVariable);
    return pVariable;
  };
  CVariableRT* pZero = add(0);
  CVariableRT* pFar = add(5000);        // beyond the index of one variable
  CVariableRT* pFarthest = add(0xFFFFFFF0);
  std::vector<CVariableRT*> dense;
  for (DWORD dwId = 1; dwId <= 5200; ++dwId)  // the index grows over 5000
    if (dwId != 5000) dense.push_back(add(dwId));

  EXPECT_EQ(verw.FindVariableRT(0), pZero);
  EXPECT_EQ(verw.FindVariableRT(5000), pFar);
  EXPECT_EQ(verw.FindVariableRT(0xFFFFFFF0), pFarthest);
  EXPECT_EQ(verw.FindVariableRT(1234), dense[1233]);
  EXPECT_EQ(verw.FindVariableRT(5200), dense.back());
  EXPECT_EQ(verw.FindVariableRT(5201), nullptr);
  EXPECT_EQ(verw.FindVariableRT(0xFFFFFFF1), nullptr);

  CVariableRT* pNew = add(1234);  // replaces the old one of that id
  EXPECT_EQ(verw.FindVariableRT(1234), pNew);
  verw.RemoveVariable(pFar);
  delete pFar;
  EXPECT_EQ(verw.FindVariableRT(5000), nullptr);
  verw.RemoveVariable(pFarthest);
  delete pFarthest;
  EXPECT_EQ(verw.FindVariableRT(0xFFFFFFF0), nullptr);

  int nCount = 0;
  POSITION pos = nullptr;
  for (CVariableRT* p = verw.GetFirstVariableRT(pos); p != nullptr; p = verw.GetNextVariableRT(pos)) ++nCount;
  EXPECT_EQ(nCount, 5200);
}

// The running variables walk in the order of a map of their own that takes each running
// variable as it comes, loses it as it goes, and loses the replaced one before its successor
// comes: with running variables only, after a variable that is not a running one joined, and
// after a variable replaced another of its id, each before and after the tables grew.
TEST_F(VarVerwTest, RunningVariablesWalkInTheOrderOfTheirOwnMap) {
  enum class Event { None, PlainVariable, Replacement };
  for (const Event event : {Event::None, Event::PlainVariable, Event::Replacement}) {
    CVarVerw manager{plant.get()};
    CMap<DWORD, DWORD, CVariableRT*, CVariableRT*> reference;
    auto add = [&](DWORD dwId) {
      auto* pVariable = new CVariableRT(plant.get(), dwId, nullptr, 0, 0);
      if (manager.FindVariableRT(dwId) != nullptr) reference.RemoveKey(dwId);
      manager.AddVariable(pVariable);
      reference.SetAt(dwId, pVariable);
      GrowHashTable(reference);
    };
    auto remove = [&](DWORD dwId) {
      CVariableBase* pVariable = manager.GetVariableById(dwId);
      manager.RemoveVariable(pVariable);
      reference.RemoveKey(dwId);
      delete pVariable;
    };
    // Ids in an order that spreads them over the buckets, some sharing one.
    for (DWORD n = 1; n <= 60; ++n) add(n * 37 % 101 + 17 * (n % 3));
    if (event == Event::PlainVariable) manager.AddVariable(MakeVariable(plant.get(), 5000, u"Plain"));
    if (event == Event::Replacement) add(37 % 101 + 17);
    remove(74 % 101 + 34);
    for (DWORD n = 61; n <= 400; ++n) add(n * 37 % 1009 + 2000);
    add(2 * 37 % 101 + 34);

    std::vector<CVariableRT*> expected, walked;
    ForEachAssoc(reference, [&](DWORD, CVariableRT* pVariable) { expected.push_back(pVariable); });
    POSITION pos = nullptr;
    for (CVariableRT* p = manager.GetFirstVariableRT(pos); p != nullptr; p = manager.GetNextVariableRT(pos))
      walked.push_back(p);
    EXPECT_EQ(walked, expected) << static_cast<int>(event);
    ForEachAssoc(reference, [&](DWORD dwId, CVariableRT* pVariable) {
      EXPECT_EQ(manager.FindVariableRT(dwId), pVariable) << dwId;
    });
  }
}
