// The automation collections of drivers and data types, called late-bound as scripts call
// them: lookups by name and position, the members that change nothing, the creation of data
// types at run time and their errors.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../RiDira32/tests/DispatchIdentity.h"
#include "DispTesting.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/ComplexType.h"

namespace {

using treiber_test::CallByName;
using treiber_test::DispResult;

// Turns names into narrow strings, which GoogleTest prints readably when a comparison fails.
std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

constexpr BYTE DATATYPE_BIT = 8;
constexpr BYTE DATATYPE_INT = 3;

// Holds a manager with four drivers and three types, which the tests reach through its
// collections. The manager is declared after the project it points to and is therefore destroyed
// first.
class VbaObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drivers in insertion order A, 3, C, D (ids not in that order).
    const std::pair<DWORD, const char16_t*> drivers[] = {{30, u"A"}, {10, u"3"}, {20, u"C"}, {5, u"D"}};
    // The ids 30, 10, 20, 5 are out of order, so a position taken from sorted ids would give the
    // wrong driver. The name "3" sits at position 1, which lets a test tell a name from a number.
    for (const auto& [dwId, pszName] : drivers) {
      auto* pTrb = new CTrb(plant.get(), u"recdrv", pszName);
      pTrb->SetDriverId(dwId);
      ASSERT_EQ(verw.AddTrb(pTrb), dwId);
    }
    // The manager owns the types once they are added; the fixture keeps plain pointers for
    // comparing and for use as base types.
    ASSERT_TRUE(verw.AddType(pInt = new CSimpleType(plant.get(), 1, u"INT", DATATYPE_INT, TRUE)));
    ASSERT_TRUE(verw.AddType(pBit = new CSimpleType(plant.get(), 2, u"BOOL", DATATYPE_BIT, TRUE)));
    ASSERT_TRUE(verw.AddType(pStruct = new CComplexType(plant.get(), 3, u"Motor")));
  }

  // FALSE asks for the interface without adding a reference, so the callers do not release it.
  IDispatch* Drivers() { return verw.GetDriverCollection()->GetIDispatch(FALSE); }
  IDispatch* Types() { return verw.GetTypeCollection()->GetIDispatch(FALSE); }

  // The type that a creation answered, or null.
  CBaseType* Created(const DispResult& result) { return verw.FindTypeByDispatch(result.Dispatch()); }

  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CVarVerw verw{plant.get()};
  CSimpleType* pInt = nullptr;
  CSimpleType* pBit = nullptr;
  CComplexType* pStruct = nullptr;
};

}  // namespace

TEST_F(VbaObjectsTest, ItemTakesATextAsNameAndANumberAsPosition) {
  // The text "3" is a name and finds the driver at position 1, while the number 3.0 is a position
  // and finds D. Fractions are cut off towards zero: 2.9 becomes 2 and gives C, where rounding
  // would give D, and -0.5 becomes 0 and gives A. The value 1e12 lies beyond the range of a 32-bit
  // position and must find nothing instead of wrapping round.
  struct Case {
    QV_CVariant index;
    const char16_t* driver;  // null: no driver
  } cases[] = {{QV_CVariant(u"3"), u"3"},   {QV_CVariant(3.0), u"D"},  {QV_CVariant(2.9), u"C"},
               {QV_CVariant(0), u"A"},      {QV_CVariant(-1), nullptr}, {QV_CVariant(4), nullptr},
               {QV_CVariant(u"X"), nullptr}, {QV_CVariant(-0.5), u"A"}, {QV_CVariant(1e12), nullptr}};
  for (const Case& c : cases) {
    DispResult result;
    CallByName(Drivers(), u"Item", DISPATCH_METHOD, {c.index}, result);
    // An index that finds nothing is no error for the script: the call succeeds and the answer
    // holds no object.
    ASSERT_EQ(result.hr, S_OK);
    CTrb* pTrb = verw.FindTrbByDispatch(result.Dispatch());
    const std::string expected = c.driver != nullptr ? vyn::Utf16ToUtf8(c.driver) : "none";
    EXPECT_EQ(pTrb != nullptr ? Utf8(pTrb->GetName()) : "none", expected)
        << Utf8(c_funktionVariantToCString(&c.index));
  }
  DispResult count;
  CallByName(Drivers(), u"Count", DISPATCH_PROPERTYGET, {}, count);
  EXPECT_EQ(count.value.vt, VT_I4);
  EXPECT_EQ(count.value.lVal, 4);
}

TEST_F(VbaObjectsTest, TheDriverCollectionChangesNothing) {
  DispResult deleted;
  CallByName(Drivers(), u"Delete", DISPATCH_METHOD, {QV_CVariant(u"C")}, deleted);
  // The call itself succeeds and the refusal lies in the returned FALSE, so a script runs on
  // without an error; the driver is still there afterwards.
  ASSERT_EQ(deleted.hr, S_OK);
  EXPECT_EQ(deleted.value.vt, VT_BOOL);
  EXPECT_EQ(deleted.value.boolVal, VARIANT_FALSE);
  EXPECT_NE(verw.FindTrbByName(u"C"), nullptr);
  DispResult created;
  CallByName(Drivers(), u"Create", DISPATCH_METHOD, {QV_CVariant(u"recdrv"), QV_CVariant(u"E")}, created);
  EXPECT_EQ(created.hr, S_OK);
  EXPECT_EQ(created.Dispatch(), nullptr);
  CallByName(Drivers(), u"CreateEx", DISPATCH_METHOD,
             {QV_CVariant(u"recdrv"), QV_CVariant(u"E"), QV_CVariant(SHORT{1}, VT_BOOL)}, created);
  EXPECT_EQ(created.Dispatch(), nullptr);
  EXPECT_EQ(verw.GetTrbCount(), 4);
  DispResult put;
  // Count can only be read, and unlike the calls above, the attempt to set it does fail.
  CallByName(Drivers(), u"Count", DISPATCH_PROPERTYPUT, {QV_CVariant(1)}, put);
  EXPECT_NE(put.hr, S_OK);
}

TEST_F(VbaObjectsTest, ParentIsTheManagersParentAndAnOwnerlessDriverCollectionRefuses) {
  // Any object with a dispatch interface would do as parent; this one serves only for the
  // comparison of the pointers.
  CVBADriverObj parentObject;
  verw.SetAutomationParent(&parentObject);
  for (IDispatch* pCollection : {Drivers(), Types()}) {
    DispResult parent;
    CallByName(pCollection, u"Parent", DISPATCH_PROPERTYGET, {}, parent);
    ASSERT_EQ(parent.hr, S_OK);
    EXPECT_EQ(parent.Dispatch(), parentObject.GetIDispatch(FALSE));
  }
  // The manager belongs to the fixture and outlives parentObject, so its pointer is cleared before
  // the local object ends.
  verw.SetAutomationParent(nullptr);

  // This collection has no manager behind it. Parent, Item and Delete raise an automation
  // exception with E_FAIL, whereas Count answers 0 without an error.
  CVBADriverObj orphan;
  struct Case {
    const char16_t* member;
    WORD wFlags;
    std::vector<QV_CVariant> args;
  } refused[] = {{u"Parent", DISPATCH_PROPERTYGET, {}},
                 {u"Item", DISPATCH_METHOD, {QV_CVariant(0)}},
                 {u"Delete", DISPATCH_METHOD, {QV_CVariant(u"A")}}};
  for (const Case& c : refused) {
    DispResult result;
    CallByName(orphan.GetIDispatch(FALSE), c.member, c.wFlags, c.args, result);
    EXPECT_EQ(result.hr, DISP_E_EXCEPTION) << vyn::Utf16ToUtf8(c.member);
    EXPECT_EQ(result.info.scode, E_FAIL) << vyn::Utf16ToUtf8(c.member);
  }
  DispResult count;
  CallByName(orphan.GetIDispatch(FALSE), u"Count", DISPATCH_PROPERTYGET, {}, count);
  EXPECT_EQ(count.hr, S_OK);
  EXPECT_EQ(count.value.lVal, 0);

  // An ownerless type collection answers null or 0 to everything.
  CVBAVarTypesObj types;
  DispResult result;
  CallByName(types.GetIDispatch(FALSE), u"Item", DISPATCH_METHOD, {QV_CVariant(0)}, result);
  EXPECT_EQ(result.hr, S_OK);
  EXPECT_EQ(result.Dispatch(), nullptr);
  CallByName(types.GetIDispatch(FALSE), u"CreateComplexType", DISPATCH_METHOD, {QV_CVariant(u"N")}, result);
  EXPECT_EQ(result.hr, S_OK);
  EXPECT_EQ(result.Dispatch(), nullptr);
}

TEST_F(VbaObjectsTest, TypesAreFoundByNameAndPosition) {
  // Positions follow the order of adding, INT, BOOL, Motor, so 2 gives Motor, 0.7 is cut to 0 and
  // gives INT, and 3 is one past the end. Names match by exact case: "bool" does not find BOOL.
  struct Case {
    QV_CVariant index;
    const char* type;
  } cases[] = {{QV_CVariant(u"BOOL"), "BOOL"}, {QV_CVariant(2), "Motor"}, {QV_CVariant(0.7), "INT"},
               {QV_CVariant(3), "none"},       {QV_CVariant(-1), "none"}, {QV_CVariant(u"bool"), "none"}};
  for (const Case& c : cases) {
    DispResult result;
    CallByName(Types(), u"Item", DISPATCH_METHOD, {c.index}, result);
    ASSERT_EQ(result.hr, S_OK);
    CBaseType* pType = Created(result);
    EXPECT_EQ(pType != nullptr ? Utf8(pType->GetName()) : "none", c.type);
  }
  for (const char16_t* member : {u"Export", u"Import"}) {
    DispResult result;
    CallByName(Types(), member, DISPATCH_METHOD, {QV_CVariant(u"types.xml")}, result);
    EXPECT_EQ(result.hr, S_OK);
    // Both calls are accepted but answer FALSE, which is the only sign for a script that nothing
    // was done.
    EXPECT_EQ(result.value.boolVal, VARIANT_FALSE);
  }
}

TEST_F(VbaObjectsTest, CreationErrorsComeAsAutomationErrors) {
  // The cases fix the order of the checks. A taken name gives 1000 even if the base is a driver,
  // so the name is tested before the base is looked up. With a free name, a missing base or a
  // structure gives 1011, and an object that is no type of the manager gives an empty answer
  // without an error.
  struct Case {
    const char* what;
    const char16_t* name;
    IDispatch* pBase;
    WORD wCode;  // 0: no error
  } cases[] = {
      {"no base", u"New", nullptr, 1011},
      {"a structure as base", u"New", pStruct->GetIDispatch(FALSE), 1011},
      {"a taken name", u"INT", pBit->GetIDispatch(FALSE), 1000},
      {"a taken name, no type as base", u"INT", verw.GetTrbAt(0)->GetIDispatch(FALSE), 1000},
      {"a base that is no type of the manager", u"New", verw.GetTrbAt(0)->GetIDispatch(FALSE), 0},
  };
  // One call per case; a code of 0 stands for success with no object, and the other cases must
  // raise an exception carrying the code and its text.
  for (const Case& c : cases) {
    DispResult result;
    CallByName(Types(), u"CreateSimpleType", DISPATCH_METHOD, {QV_CVariant(c.name), treiber_test::Object(c.pBase)},
               result);
    if (c.wCode == 0) {
      EXPECT_EQ(result.hr, S_OK) << c.what;
      EXPECT_EQ(result.Dispatch(), nullptr) << c.what;
      continue;
    }
    ASSERT_EQ(result.hr, DISP_E_EXCEPTION) << c.what;
    EXPECT_EQ(result.info.wCode, c.wCode) << c.what;
    EXPECT_EQ(CString(result.info.bstrDescription), c.wCode == 1000 ? u"Object already exists" : u"Invalid parameters")
        << c.what;
  }
  DispResult result;
  CallByName(Types(), u"CreateComplexType", DISPATCH_METHOD, {QV_CVariant(u"Motor")}, result);
  EXPECT_EQ(result.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(result.info.wCode, 1000);
  // Still the three types of the fixture, so none of the refused creations left a type behind.
  EXPECT_EQ(verw.GetTypeCount(), 3);
}

TEST_F(VbaObjectsTest, ABitTypeCreatedWithoutLimitsGetsRedAndGreen) {
  DispResult result;
  CallByName(Types(), u"CreateSimpleType", DISPATCH_METHOD,
             {QV_CVariant(u"Valve"), treiber_test::Object(pBit->GetIDispatch(FALSE))}, result);
  auto* pValve = dynamic_cast<CSimpleType*>(Created(result));
  ASSERT_NE(pValve, nullptr);
  EXPECT_EQ(pValve->GetName(), u"Valve");
  EXPECT_EQ(pValve->GetParam().GetName(), u"Valve");
  EXPECT_EQ(pValve->GetDataType(), DATATYPE_BIT);
  EXPECT_FALSE(pValve->IsSystemType());
  CVarGrenzeList& limits = pValve->GetParam().GetLimitList();
  // ASSERT, because the head and tail read next exist only in a filled list.
  ASSERT_EQ(limits.GetCount(), 2);
  // Colours hold red in the lowest byte, so 0x0000FF is red and 0x00FF00 green. The green limit
  // stands at the value 1.
  EXPECT_EQ(limits.GetHead()->GetColor(), 0x0000FFu);
  EXPECT_EQ(limits.GetTail()->GetColor(), 0x00FF00u);
  EXPECT_EQ(limits.GetTail()->GetLimitValue(), 1.0);
  EXPECT_TRUE(pBit->GetParam().GetLimitList().IsEmpty());  // the base keeps none
  // The strict search skips it; the base type still serves the data type.
  EXPECT_EQ(verw.FindSimpleType(DATATYPE_BIT, TRUE), pBit);

  // Another data type, or a base that has limit values, gets none added.
  DispResult level;
  CallByName(Types(), u"CreateSimpleType", DISPATCH_METHOD,
             {QV_CVariant(u"Level"), treiber_test::Object(pInt->GetIDispatch(FALSE))}, level);
  auto* pLevel = dynamic_cast<CSimpleType*>(Created(level));
  ASSERT_NE(pLevel, nullptr);
  EXPECT_TRUE(pLevel->GetParam().GetLimitList().IsEmpty());
  // Gives the base a limit value of its own. The limit list takes the object over, so the test
  // does not delete it.
  auto* pLimit = new CVarGrenze(plant.get(), 2, pBit, 1);
  pLimit->SetLimitValue(5.0);
  pBit->GetParam().AddLimit(pLimit);
  DispResult flap;
  CallByName(Types(), u"CreateSimpleType", DISPATCH_METHOD,
             {QV_CVariant(u"Flap"), treiber_test::Object(pBit->GetIDispatch(FALSE))}, flap);
  auto* pFlap = dynamic_cast<CSimpleType*>(Created(flap));
  ASSERT_NE(pFlap, nullptr);
  // Exactly one limit, with the base's value 5: the new type takes over what the base has, and the
  // red and green pair is not added on top.
  ASSERT_EQ(pFlap->GetParam().GetLimitList().GetCount(), 1);
  EXPECT_EQ(pFlap->GetParam().GetLimitList().GetHead()->GetLimitValue(), 5.0);
}

TEST_F(VbaObjectsTest, TypesCreatedAtRunTimeTakeTheHighestFreeIdsBelowNoType) {
  DispResult first, second, third;
  CallByName(Types(), u"CreateSimpleType", DISPATCH_METHOD,
             {QV_CVariant(u"Level"), treiber_test::Object(pInt->GetIDispatch(FALSE))}, first);
  CallByName(Types(), u"CreateComplexType", DISPATCH_METHOD, {QV_CVariant(u"Pump")}, second);
  ASSERT_NE(Created(first), nullptr);
  ASSERT_NE(Created(second), nullptr);
  // Ids are given out downwards from just below 0xFFFFFFFF, so the first type gets 0xFFFFFFFE and
  // the second 0xFFFFFFFD.
  EXPECT_EQ(Created(first)->GetId(), 0xFFFFFFFEu);
  EXPECT_EQ(Created(second)->GetId(), 0xFFFFFFFDu);
  EXPECT_TRUE(Created(second)->IsComplex());
  EXPECT_EQ(verw.GetType(0xFFFFFFFF), nullptr);  // "no type" stays free
  EXPECT_EQ(verw.GetType(0xFFFFFFFD), Created(second));
  // A free id between taken ones is used first.
  ASSERT_TRUE(verw.AddType(new CSimpleType(plant.get(), 0xFFFFFFFC, u"Taken", DATATYPE_INT, FALSE)));
  CallByName(Types(), u"CreateComplexType", DISPATCH_METHOD, {QV_CVariant(u"Fan")}, third);
  ASSERT_NE(Created(third), nullptr);
  // 0xFFFFFFFE to 0xFFFFFFFC are taken by now, the last by the type added directly, so the search
  // passes over it and ends at 0xFFFFFFFB.
  EXPECT_EQ(Created(third)->GetId(), 0xFFFFFFFBu);
  DispResult count;
  CallByName(Types(), u"Count", DISPATCH_PROPERTYGET, {}, count);
  // Three types from the fixture plus Level, Pump, Taken and Fan.
  EXPECT_EQ(count.value.lVal, 7);
}

TEST_F(VbaObjectsTest, EachObjectIdentifiesItsDispatchInterface) {
  struct Case {
    const char* what;
    IDispatch* pDispatch;
    IID iid;
  } cases[] = {{"driver", verw.GetTrbAt(0)->GetIDispatch(FALSE), IID_IDriver},
               {"drivers", Drivers(), IID_IDrivers},
               {"types", Types(), IID_IVarTypes}};
  // Checks each object against the interface id listed for it and its members' dispatch ids; the
  // label tells which object failed.
  for (const Case& c : cases) {
    ridira_test::ExpectDispatchInterface(c.pDispatch, c.iid, c.what);
    ridira_test::ExpectLibraryDispIds(c.pDispatch, c.what);
  }
  IUnknown* pOther = nullptr;
  // The driver collection must not pass for a type collection. As the query is refused, no
  // reference is handed out and pOther needs no release.
  EXPECT_EQ(Drivers()->QueryInterface(IID_IVarTypes, reinterpret_cast<void**>(&pOther)), E_NOINTERFACE);
}
