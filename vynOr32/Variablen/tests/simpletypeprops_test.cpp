// The property description of the simple data type, entry by entry, and the rules of its
// accessors on the type's parameter record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "qvtools/QV_DirManager.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

constexpr DWORD T = 0xFFFFFFFF;

// The second column repeats the fourth column of the row an entry hangs under: SignalMin names
// 22055, GRP_SignalRange, which in turn names 22020, GRP_Value. T marks the top level. The row
// order is part of the expectation, so a new entry goes where the type describes it, not simply at
// the end.
const std::vector<variablen_test::TypeRow> kSimpleType = {
    {u"GRP_Title", T, "KNOTEN", 22057, 0x1, 0, 0, 0},
    {u"GRP_ValueAttrib", 22057, "KNOTEN", 22053, 0x1, 0, 0, 0},
    {u"GRP_Address", T, "KNOTEN", 23250, 0x1, 0, 0, 0},
    {u"GRP_Driver", 23250, "KNOTEN", 23258, 0x1, 0, 0, 0},
    {u"GRP_Value", T, "KNOTEN", 22020, 0x1, 0, 0, 0},
    {u"GRP_SignalRange", 22020, "KNOTEN", 22055, 0x1, 0, 0, 0},
    {u"GRP_LinAdjust", 22020, "KNOTEN", 22054, 0x1, 0, 0, 0},
    {u"GRP_NonlinAdjust", 22020, "KNOTEN", 22038, 0x1, 0, 0, 0},
    {u"GRP_Hysteresis", 22020, "KNOTEN", 22056, 0x1, 0, 0, 0},
    {u"GRP_SetValue", T, "KNOTEN", 22712, 0x1, 0, 0, 0},
    {u"GRP_SetValueProtocol", 22712, "KNOTEN", 22192, 0x1, 0, 0, 0},
    {u"Limits", T, "KNOTEN", 22070, 0x407, 0, 0, 0},
    {u"GRP_Rema", 22070, "KNOTEN", 22073, 0x1, 0, 0, 0},
    {u"GRP_Alarmhandling", T, "KNOTEN", 22193, 0x1, 0, 0, 0},
    {u"GRP_HardDisk", T, "KNOTEN", 22060, 0x1, 0, 0, 0},
    {u"GRP_Extended", T, "KNOTEN", 22040, 0x1, 0, 0, 0},
    {u"GRP_PictureAlarm", 22040, "KNOTEN", 22194, 0x1, 0, 0, 0},
    {u"GRP_NormalState", 22040, "KNOTEN", 22195, 0x1, 0, 0, 0},
    {u"GRP_External", T, "KNOTEN", 22052, 0x1, 0, 0, 0},
    {u"ModifiedCnt", T, "UI4", 22034, 0x8, 0, 0, 0},
    {u"Invisible", T, "BOOL", 24363, 0xe, 0, 0, 0},
    {u"Hidden", T, "BOOL", 25340, 0xe, 0, 0, 0},
    {u"InternalTyp", T, "BOOL", 24364, 0xc, 0, 0, 0},
    {u"ComplexTyp", T, "BOOL", 24365, 0xc, 0, 0, 0},
    {u"Datatyp", T, "UI1", 22178, 0xe, 0, 0, 0},
    {u"LimitCount", T, "UI4", 22037, 0x10, 0, 0, 0},
    {u"Name", 22057, "BSTR", 22187, 0x51f, 128, 4, 0},
    {u"Tagname", 22057, "BSTR", 22002, 0x1f, 128, 4, 0},
    {u"Description", 22057, "BSTR", 22036, 0x11f, 256, 4, 150},
    {u"Unit", 22057, "BSTR", 22029, 0x1f, 50, 0, 0},
    {u"AlternateValue", 22053, "R8", 22028, 0x1f, 0, 0, 0},
    {u"AlternateValueString", 22053, "BSTR", 24673, 0x1f, 128, 4, 0},
    {u"Recourceslabel", 22053, "BSTR", 22003, 0x1f, 255, 4, 0},
    {u"SystemModelGroup", 22057, "AKZ", 25521, 0x1f, 0, 4, 250},
    {u"NewLimit", 22070, "BSTR", 24730, 0x401, 0, 0, 0},
    {u"IsRemaActiv", 22073, "BOOL", 22071, 0x1f, 0, 0, 0},
    {u"Rema", 22073, "UI4", 22072, 0x1f, 0, 4, 0},
    {u"AlarmQuitPV", 22193, "VARIABLE", 24699, 0x1f, 0, 4, 0},
    {u"AlarmQuitPVValue", 22193, "UI4", 24700, 0x1f, 0, 0, 0},
    {u"VarInASM", 22193, "BOOL", 24681, 0x1f, 0, 1, 0},
    {u"AlarmDomain", 22193, "UI2", 24889, 0x1f, 0, 4, 0},
    {u"Digits", 22020, "UI2", 22030, 0x1f, 0, 0, 0},
    {u"HystNeg", 22056, "R8", 22044, 0x1f, 0, 0, 0},
    {u"HystPos", 22056, "R8", 22045, 0x1f, 0, 0, 0},
    {u"SignalMin", 22055, "R8", 22021, 0x1f, 0, 0, 0},
    {u"SignalMax", 22055, "R8", 22022, 0x1f, 0, 0, 0},
    {u"RangeMin", 22054, "R8", 22026, 0x1f, 0, 0, 0},
    {u"RangeMax", 22054, "R8", 22027, 0x1f, 0, 0, 0},
    {u"UseMacro", 22038, "BOOL", 22023, 0x1f, 0, 0, 0},
    {u"AdjustHardware", 22038, "VBAMAKRO", 22024, 0x1f, 0, 4, 0},
    {u"AdjustVynor", 22038, "VBAMAKRO", 22025, 0x1f, 0, 4, 0},
    {u"DDEActive", 22040, "BOOL", 22047, 0x1f, 0, 0, 0},
    {u"ArraySizeOld", 22040, "UI4", 22013, 0x1f, 0, 1, 0},
    {u"CounterGroup", 22040, "UI4", 22049, 0x1f, 0, 4, 0},
    {u"MaxGradient", 22040, "UI4", 22050, 0x1f, 0, 0, 0},
    {u"NormalStateActive", 22195, "BOOL", 24709, 0x1f, 0, 0, 0},
    {u"NormalState", 22195, "BOOL", 22066, 0x1f, 0, 1, 0},
    {u"AlarmPV0", 22194, "VARIABLE", 22087, 0x1f, 0, 4, 0},
    {u"AlarmPV1", 22194, "VARIABLE", 22088, 0x1f, 0, 4, 0},
    {u"AlarmPV2", 22194, "VARIABLE", 22089, 0x1f, 0, 4, 0},
    {u"HDActive", 22060, "BOOL", 22061, 0x1f, 0, 0, 0},
    {u"HDUpdate", 22060, "R4", 22063, 0x1f, 0, 0, 0},
    {u"HDSize", 22060, "UI4", 22064, 0x1f, 0, 0, 0},
    {u"IsKDAActiv", 22060, "BOOL", 22062, 0x1f, 0, 4, 0},
    {u"InOut", 22712, "BOOL", 22006, 0x1f, 0, 0, 0},
    {u"SBO", 22712, "BOOL", 22059, 0x1f, 0, 0, 0},
    {u"ValueMin", 22712, "R8", 22042, 0x1f, 0, 0, 0},
    {u"ValueMax", 22712, "R8", 22043, 0x1f, 0, 0, 0},
    {u"Locking", 22712, "UI4", 22065, 0x19, 0, 4, 0},
    {u"LockingName", 22712, "BSTR", 23400, 0x6, 0, 0, 0},
    {u"SetValueProtocol", 22192, "UI1", 24702, 0x1f, 0, 4, 0},
    {u"SV_Act", 22192, "BOOL", 24703, 0x1f, 0, 0, 0},
    {u"SV_VBA", 22192, "BOOL", 24704, 0x1f, 0, 0, 0},
    {u"MaxStringLen", 23250, "UI2", 25319, 0x41f, 0, 0, 0},
    {u"ID_DataTyp", 23258, "UI4", 22035, 0x513, 0, 0, 95},
    {u"UpdatePriority", 23258, "UI1", 22041, 0x1f, 0, 0, 0},
    {u"Standby", 23258, "BOOL", 22048, 0x1f, 0, 0, 0},
};

// The tests look up an entry by its name and let it act on the type: Set and Get go through the
// entry's setter and getter, State asks for limits, choices and the enabled flag. Many tests also
// use the type's parameter record directly through GetParam, to set up a case or check a result.
class SimpleTypePropsTest : public ::testing::Test {
 public:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CSimpleType type{plant.get(), 7, u"Level", 1, FALSE};

  CPropEntryBase* Entry(const char16_t* pszName) { return type.FindPropByName(pszName); }
  // The calls share one state object: a returned reference shows the entry asked for last, since
  // the next State or IsEnabled refills it. Read it before asking for another entry. Reset first
  // clears what the entry before left behind.
  CPropParam& State(const char16_t* pszName, CSimpleType& holder) {
    m_state.Reset();
    holder.FindPropByName(pszName)->GetParam(&holder, &m_state);
    return m_state;
  }
  bool IsEnabled(const char16_t* pszName) { return State(pszName, type).IsEnabled() != 0; }
  // Entry has to be the class that fits the entry's type, such as CPropEntryVT_R8 for an R8 row;
  // for another class the cast gives null and the call has no object to work on.
  template <class Entry, class V>
  tagPropError Set(const char16_t* pszName, const V& value) {
    return dynamic_cast<Entry*>(type.FindPropByName(pszName))->CallSetter(&type, value, 1);
  }
  // The value starts as zero or empty, so a getter that writes nothing gives a defined result.
  // With pParam the getter also fills in the state, and the value itself may differ from the plain
  // read, as CounterGroup shows below.
  template <class Entry, class V>
  V Get(const char16_t* pszName, CPropParam* pParam = nullptr) {
    V value{};
    int nArg = 0;
    dynamic_cast<Entry*>(type.FindPropByName(pszName))->CallGetter(&type, value, pParam, nArg);
    return value;
  }

 private:
  CPropParam m_state;
};

}  // namespace

TEST_F(SimpleTypePropsTest, TheDescriptionHoldsEveryEntryInOrderWithItsAttributes) {
  variablen_test::ExpectTypeDescription(type, kSimpleType, u"NewLimit");
  EXPECT_EQ(Entry(u"Limits")->GetCommandTextId(), 3865);
  EXPECT_EQ(Entry(u"Name")->GetPropDisplayText(), CString(u"Name"));
  EXPECT_EQ(Entry(u"ID_DataTyp")->GetPropDisplayText(), CString(u"IEC data type"));
  EXPECT_EQ(Entry(u"GRP_Address")->GetPropDisplayText(), CString());
  EXPECT_EQ(CSimpleType::m_cStatic.GetClassName(), CString(u"CSimpleType"));
}

TEST(SimpleTypePropsOem, TheScreenAlarmingEntriesDependOnTheModuleFile) {
  variablen_test::ExpectOemRule<CSimpleType>(0x000e0e0eu, 0x011f1f1fu);
}

// In access mode 1 values outside the data type's range, crossed signal limits, more than five
// decimals and "@" texts are refused; outside mode 1 everything is taken.
TEST_F(SimpleTypePropsTest, Mode1ChecksRefuseAndOtherModesTakeTheValue) {
  struct Case {
    const char* what;
    BYTE byType;
    std::function<tagPropError(SimpleTypePropsTest&)> write;
    bool bRefusedInMode1;
  };
  auto number = [](const char16_t* pszName, double d) {
    return [pszName, d](SimpleTypePropsTest& t) { return t.Set<CPropEntryVT_R8, double>(pszName, d); };
  };
  // The signal cases are measured against the range 0 to 1000 set in the loop: a minimum of 2000
  // lies above 1000 and a maximum of -5 below 0, while 500 fits. For string type 12 the number 1
  // is refused but 0 passes; for type 9, 200 fits and 300 does not.
  const std::vector<Case> cases = {
      {"digits 6", 1, [](SimpleTypePropsTest& t) { return t.Set<CPropEntryVT_UI2, WORD>(u"Digits", 6); }, true},
      {"digits 5", 1, [](SimpleTypePropsTest& t) { return t.Set<CPropEntryVT_UI2, WORD>(u"Digits", 5); }, false},
      {"signal min above signal max", 1, number(u"SignalMin", 2000), true},
      {"signal max below signal min", 1, number(u"SignalMax", -5), true},
      {"signal max within", 1, number(u"SignalMax", 500), false},
      {"string range", 12, number(u"RangeMin", 1), true},
      {"string hysteresis", 12, number(u"HystPos", 1), true},
      {"string set value", 21, number(u"ValueMax", 1), true},
      {"string alternate value", 12, number(u"AlternateValue", 1), true},
      {"string zero", 12, number(u"ValueMin", 0), false},
      {"byte above its range", 9, number(u"RangeMax", 300), true},
      {"byte within its range", 9, number(u"RangeMax", 200), false},
      {"leading @", 1,
       [](SimpleTypePropsTest& t) { return t.Set<CPropEntryVT_BSTR, CString>(u"AlternateValueString", u"@x"); }, true},
      {"inner @", 1,
       [](SimpleTypePropsTest& t) { return t.Set<CPropEntryVT_BSTR, CString>(u"AlternateValueString", u"x@"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (DWORD dwMode : {CPropStateGuard::LIMITS, CPropStateGuard::PLAIN, CPropStateGuard::AUTOMATION}) {
      // The record is set up anew for each mode because a mode that takes the value leaves it
      // behind: after "signal min above signal max" in PLAIN mode the minimum would still be 2000.
      type.GetParam().SetDataType(c.byType);
      type.GetParam().SetSignalMin(0);
      type.GetParam().SetSignalMax(1000);
      CPropStateGuard guard(&type, dwMode);
      const bool bRefused = c.bRefusedInMode1 && dwMode == CPropStateGuard::LIMITS;
      EXPECT_EQ(c.write(*this), bRefused ? PROP_OUTOFLIMITS : PROP_OK);
    }
  }
  // The guards of the loop have ended. The new name is refused and the old one stays, while the
  // data type changes from 1, left by the last case, to 12.
  EXPECT_EQ((Set<CPropEntryVT_BSTR, CString>(u"Name", u"Other")), PROP_OUTOFLIMITS);
  EXPECT_EQ(type.GetName(), CString(u"Level"));
  EXPECT_EQ((Set<CPropEntryVT_UI1, BYTE>(u"Datatyp", 12)), PROP_OK);
  EXPECT_EQ(type.GetDataType(), 12);
}

TEST_F(SimpleTypePropsTest, RangesPullTheSetValuesAndReportTheirLimits) {
  CVarPar& record = type.GetParam();
  record.SetValueMin(10);
  record.SetValueMax(90);
  // Raising the range minimum to 20 lifts the set value minimum from 10 to 20, and lowering the
  // range maximum to 80 below brings the set value maximum from 90 down to 80, so the set values
  // stay inside the range.
  EXPECT_EQ(Set<CPropEntryVT_R8>(u"RangeMin", 20.0), PROP_OK);
  EXPECT_EQ(record.GetValueMin(), 20.0);
  EXPECT_EQ(Set<CPropEntryVT_R8>(u"RangeMax", 80.0), PROP_OK);
  EXPECT_EQ(record.GetValueMax(), 80.0);
  EXPECT_EQ(Set<CPropEntryVT_R8>(u"RangeMin", 5.0), PROP_OK);
  EXPECT_EQ(record.GetValueMin(), 20.0);  // only raised, never lowered

  record.SetDigits(3);
  // The signal limits are those of the data type. This reference is the shared state, so it is
  // checked before the State call for RangeMin refills it.
  CPropParam& signal = State(u"SignalMin", type);
  EXPECT_TRUE(signal.IsEnabled());
  EXPECT_EQ(signal.GetLowerLimit().dblVal, record.GetTypeMin());
  EXPECT_EQ(signal.GetUpperLimit().dblVal, record.GetTypeMax());
  // The three digits do not apply to the signal range, which reports none; RangeMin does use them.
  EXPECT_EQ(signal.GetPrecision(), 0);
  EXPECT_EQ(State(u"RangeMin", type).GetPrecision(), 3);
  // Type 8 is a bit: it has no lower limit to report, and its hysteresis and set value maximum are
  // disabled.
  record.SetDataType(8);
  EXPECT_FALSE(State(u"SignalMin", type).GetFlags() & CPropParam::FLAG_LOWER);
  EXPECT_FALSE(IsEnabled(u"HystNeg"));
  EXPECT_FALSE(IsEnabled(u"ValueMax"));
}

TEST_F(SimpleTypePropsTest, GettersReportStatesChoicesAndDefaults) {
  CVarPar& record = type.GetParam();
  EXPECT_EQ((Get<CPropEntryVT_BSTR, CString>(u"Description")), CString(u"Simple datatype"));
  EXPECT_EQ(type.GetDescription(), CString(u"Simple datatype"));

  // Harddisk storage: the cycle settings only while storing cyclically.
  EXPECT_FALSE(IsEnabled(u"IsKDAActiv"));
  record.SetFlag(VARPAR_HD_ACTIVE, TRUE);
  EXPECT_TRUE(IsEnabled(u"IsKDAActiv"));
  EXPECT_TRUE(IsEnabled(u"HDUpdate"));
  EXPECT_EQ(State(u"HDUpdate", type).GetPrecision(), 1);
  record.SetFlag(VARPAR_IS_KDA_ACTIV, TRUE);
  EXPECT_FALSE(IsEnabled(u"HDSize"));
  EXPECT_EQ(State(u"IsKDAActiv", type).GetChoices().GetCount(), 2);

  EXPECT_EQ(State(u"UpdatePriority", type).GetChoices().GetCount(), 4);
  EXPECT_EQ(State(u"UpdatePriority", type).GetChoices().GetTail()->GetText(), CString(u"Highest"));
  record.SetSetValueProtocol(1);
  EXPECT_FALSE(IsEnabled(u"SV_VBA"));
  EXPECT_FALSE(IsEnabled(u"MaxStringLen"));
  EXPECT_FALSE(IsEnabled(u"Rema"));
  record.SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
  EXPECT_TRUE(IsEnabled(u"Rema"));
  EXPECT_EQ(State(u"AlarmQuitPV", type).GetStyle(), 4u);

  // A counter group the project does not have reads 0 with a state, the stored one without.
  record.SetCounterGroup(6);
  CPropParam counters;
  // The 0 is only reported: the getter leaves the record alone, so the plain read after it still
  // finds 6.
  EXPECT_EQ((Get<CPropEntryVT_UI4, DWORD>(u"CounterGroup", &counters)), 0u);
  EXPECT_EQ(counters.GetChoices().GetCount(), 1);
  EXPECT_EQ((Get<CPropEntryVT_UI4, DWORD>(u"CounterGroup")), 6u);
  CPropParam& areas = State(u"AlarmDomain", type);
  ASSERT_EQ(areas.GetChoices().GetCount(), 1);
  EXPECT_EQ(areas.GetChoices().GetHead()->GetText(), CString(u"0 - "));
}

// The IEC data type is the first visible system type with the record's code; its choices
// are the visible system types.
TEST_F(SimpleTypePropsTest, TheIecDataTypeComesFromTheProjectsSystemTypes) {
  // No manager with types is installed yet, so there is no type to find, and the getter reports
  // that instead of failing.
  EXPECT_EQ((Get<CPropEntryVT_UI4, DWORD>(u"ID_DataTyp")), TYPE_ID_NONE);
  variablen_test::Installed vars(plant.get());
  // Three of the four types have code 1: 20 is the one to find, 21 is invisible, 23 is no system
  // type. 22 has code 5, so it is offered as a choice but is not the value for code 1.
  vars.verw.AddType(new CSimpleType(plant.get(), 20, u"INT", 1, TRUE));
  auto* pHidden = new CSimpleType(plant.get(), 21, u"INT_HIDDEN", 1, TRUE);
  pHidden->SetInvisible(TRUE);
  vars.verw.AddType(pHidden);
  vars.verw.AddType(new CSimpleType(plant.get(), 22, u"REAL", 5, TRUE));
  vars.verw.AddType(new CSimpleType(plant.get(), 23, u"UserInt", 1, FALSE));
  CPropParam state;
  EXPECT_EQ((Get<CPropEntryVT_UI4, DWORD>(u"ID_DataTyp", &state)), 20u);
  std::vector<DWORD> values;
  for (POSITION pos = state.GetChoices().GetHeadPosition(); pos != nullptr;)
    values.push_back(state.GetChoices().GetNext(pos)->GetValue());
  std::sort(values.begin(), values.end());  // the manager's map order
  EXPECT_EQ(values, (std::vector<DWORD>{20, 22}));
  EXPECT_TRUE(state.IsEnabled());
  // None of the installed types has code 3, so there is no id to report.
  type.GetParam().SetDataType(3);
  EXPECT_EQ((Get<CPropEntryVT_UI4, DWORD>(u"ID_DataTyp")), TYPE_ID_NONE);
  type.SetSystemType(TRUE);
  EXPECT_FALSE(IsEnabled(u"ID_DataTyp"));
  // The manager lives in vars, which ends with this test, while Plant belongs to the fixture and
  // lives on; it must not keep pointing to the manager.
  plant->SetVarVerw(nullptr);
}

TEST_F(SimpleTypePropsTest, LimitsAreCreatedForTheTypeAndItsVariables) {
  variablen_test::Installed vars(plant.get());
  auto* pType = new CSimpleType(plant.get(), 30, u"Switch", 8, FALSE);
  vars.verw.AddType(pType);
  auto* pVariable = new CVariableBase(plant.get(), 1, pType, 0, 0, FALSE);
  // Type and variable are both in the manager before a limit is created, so the test sees new
  // limits reach a variable that already exists.
  vars.verw.AddVariable(pVariable);

  CPropEntryBase* pNewLimit = pType->FindPropByName(u"NewLimit");
  // The first way to create a limit is the callback of NewLimit. The limit comes up active, with
  // the type as owner and the type's id 30 as parent.
  EXPECT_EQ(pNewLimit->CallCallback(pType, nullptr), PROP_CREATED);
  ASSERT_EQ(pType->GetParam().GetLimitList().GetCount(), 1);
  CVarGrenze* pLimit = pType->GetParam().GetLimit(0);
  EXPECT_TRUE(pLimit->GetActive());
  EXPECT_EQ(pLimit->GetSimple(), 1);
  EXPECT_EQ(pLimit->GetIdParent(), 30u);
  EXPECT_EQ(pLimit->GetOwner(), static_cast<CPropBase*>(pType));
  EXPECT_EQ(pVariable->GetLimitList().GetCount(), 1);  // inherited at once

  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(pType->FindPropByName(u"Limits"));
  ASSERT_NE(pNode, nullptr);
  DWORD dwCount = 0;
  CPropBase* pChild = nullptr;
  // The second way is the setter of the Limits node. Index 1 equals the current count, so a limit
  // is appended, and pChild returns it.
  EXPECT_EQ(pNode->CallNodeSetter(pType, 1, dwCount, pChild), PROP_OK);
  EXPECT_EQ(pChild, pType->GetParam().GetLimit(1));
  EXPECT_EQ(pVariable->GetLimitList().GetCount(), 2);

  // A bit with two limits offers no further one.
  CPropParam state;
  // Index -1 asks for the number of children and the state of the node; the call with index 0
  // further down returns the child itself in pChild.
  EXPECT_TRUE(pNode->CallNodeGetter(pType, -1, dwCount, pChild, &state));
  EXPECT_EQ(dwCount, 2u);
  EXPECT_FALSE(state.IsEnabled());
  CPropParam newState;
  pNewLimit->GetParam(pType, &newState);
  EXPECT_FALSE(newState.IsEnabled());
  EXPECT_TRUE(pNode->CallNodeGetter(pType, 0, dwCount, pChild, nullptr));
  EXPECT_EQ(pChild, pType->GetParam().GetLimit(0));

  // The rebuild in mode 4 starts over at index 0: one limit remains, the new one.
  {
    // The guard has its own block so that the mode ends before the checks. They fetch limit 0 from
    // the record again, since pLimit from above stands for a limit that has been replaced.
    CPropStateGuard guard(pType, CPropStateGuard::RAW);
    EXPECT_EQ(pNode->CallNodeSetter(pType, 0, dwCount, pChild), PROP_OK);
  }
  ASSERT_EQ(pType->GetParam().GetLimitList().GetCount(), 1);
  EXPECT_EQ(pChild, pType->GetParam().GetLimit(0));
  EXPECT_EQ((Get<CPropEntryVT_UI4, DWORD>(u"LimitCount")), 0u);  // the fixture's own type
  plant->SetVarVerw(nullptr);
}

TEST_F(SimpleTypePropsTest, TheReactionMatrixChoicesListTheProjectsMatricesInTheirOrder) {
  variablen_test::Installed vars(plant.get());
  // Second is added before First, so a list sorted by name would fail. The map gives out the ids
  // in the order of adding, 1 for Second and 2 for First.
  for (const char16_t* pszName : {u"Second", u"First"}) {
    auto* pMatrix = new CReaMaBin(plant.get());
    pMatrix->SetName(pszName);
    ASSERT_TRUE(vars.verw.GetReaMap().AddWithNewId(pMatrix));
  }
  CPropParam state;
  // The value is dropped, as only the choices matter here. They are filled although the reaction
  // matrix is not switched on in this type.
  Get<CPropEntryVT_UI4, DWORD>(u"Rema", &state);
  std::vector<std::pair<CString, DWORD>> choices;
  for (POSITION pos = state.GetChoices().GetHeadPosition(); pos != nullptr;) {
    const CPropChoice* pChoice = state.GetChoices().GetNext(pos);
    choices.emplace_back(pChoice->GetText(), pChoice->GetValue());
  }
  EXPECT_EQ(choices, (std::vector<std::pair<CString, DWORD>>{{u"Second", 1}, {u"First", 2}}));
}
