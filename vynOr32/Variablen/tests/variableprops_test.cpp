// The property descriptions of the configured and the run-time variable, entry by entry,
// and the rules of their accessors.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Variant.h"
#include "VariablenTesting.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropEntryTime.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/MathVariable.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// One expected entry of a property description. The field values 0xFFFFFFFF, -1 and 0 stand for
// "top level", "no number" and "no maximum length". A width of 0 differs from these: it makes the
// check skip the width instead of expecting 0.
struct Row {
  const char16_t* name;
  const char* kind;
  DWORD id;
  DWORD group;  // 0xFFFFFFFF: top level
  DWORD flags;
  LONG number;     // -1: none
  LONG maxLength;  // 0: none
  LONG width;      // 0: not set by the description
  // Entries with a callback run an action through CallCallback. The tests below do this for
  // NewLimit and Driver.
  bool hasCallback;
};

constexpr DWORD T = 0xFFFFFFFF;
// Data type code the enabled-state cases use for a bit variable. Its limits and macros follow
// rules of their own.
constexpr BYTE DATATYPE_BIT_CODE = 8;

// The description as the variable publishes it: 21 nodes, then 71 properties.
const std::vector<Row> kVariableBase = {
    {u"GRP_Title", "KNOTEN", 22057, T, 0x1, -1, 0, 0, false},
    {u"GRP_ValueAttrib", "KNOTEN", 22053, 22057, 0x1, -1, 0, 0, false},
    {u"GRP_Address", "KNOTEN", 22000, T, 0x1, -1, 0, 0, false},
    {u"GRP_DriverConnection", "KNOTEN", 22039, 22000, 0x1, -1, 0, 0, false},
    {u"GRP_Value", "KNOTEN", 22020, T, 0x1, -1, 0, 0, false},
    {u"GRP_SignalRange", "KNOTEN", 22055, 22020, 0x1, -1, 0, 0, false},
    {u"GRP_LinAdjust", "KNOTEN", 22054, 22020, 0x1, -1, 0, 0, false},
    {u"GRP_NonlinAdjust", "KNOTEN", 22038, 22020, 0x1, -1, 0, 0, false},
    {u"GRP_Hysteresis", "KNOTEN", 22056, 22020, 0x1, -1, 0, 0, false},
    {u"GRP_InternalVariable", "KNOTEN", 22196, T, 0x1, -1, 0, 0, false},
    {u"GRP_SystemVariable", "KNOTEN", 22197, T, 0x1, -1, 0, 0, false},
    {u"GRP_SetValue", "KNOTEN", 22712, T, 0x1, -1, 0, 0, false},
    {u"GRP_SetValueProtocol", "KNOTEN", 22192, 22712, 0x1, -1, 0, 0, false},
    {u"Limits", "KNOTEN", 22070, T, 0x7, -1, 0, 0, false},
    {u"GRP_Rema", "KNOTEN", 22073, 22070, 0x1, -1, 0, 0, false},
    {u"GRP_Alarmhandling", "KNOTEN", 22193, T, 0x1, -1, 0, 0, false},
    {u"GRP_HardDisk", "KNOTEN", 22060, T, 0x1, -1, 0, 0, false},
    {u"GRP_Extended", "KNOTEN", 22040, T, 0x1, -1, 0, 0, false},
    {u"GRP_PictureAlarm", "KNOTEN", 22194, 22040, 0x1, -1, 0, 0, false},
    {u"GRP_NormalState", "KNOTEN", 22195, 22040, 0x1, -1, 0, 0, false},
    {u"GRP_External", "KNOTEN", 22052, T, 0x1, -1, 0, 0, false},
    {u"Adress", "BSTR", 22014, T, 0x10, -1, 128, 0, false},
    {u"ModifiedCnt", "UI4", 22034, T, 0x8, -1, 0, 0, false},
    {u"ID_ComplexVariable", "UI4", 22018, T, 0xe, -1, 0, 0, false},
    {u"LimitCount", "UI4", 22037, T, 0x10, -1, 0, 0, false},
    {u"DriverData", "MEMFILE", 22019, T, 0x8, -1, 0, 0, false},
    {u"ID_Driver", "UI4", 22033, T, 0x8, -1, 0, 0, false},
    {u"Name", "BSTR", 22001, 22057, 0x11f, 3, 128, 155, false},
    {u"Tagname", "BSTR", 22002, 22057, 0x11f, 4, 128, 120, false},
    {u"Unit", "BSTR", 22029, 22057, 0x11f, 9, 50, 0, false},
    {u"SystemModelGroup", "AKZ", 25521, 22057, 0x1f, -1, 0, 250, false},
    {u"AlternateValue", "R8", 22028, 22053, 0x1f, 15, 0, 0, false},
    {u"AlternateValueString", "BSTR", 24673, 22053, 0x1f, -1, 128, 0, false},
    {u"Recourceslabel", "BSTR", 22003, 22053, 0x1f, 6, 255, 0, false},
    {u"NetAddr", "UI4", 22007, 22000, 0x11f, 30, 0, 0, false},
    {u"DataBlock", "UI4", 22008, 22000, 0x11f, 31, 0, 0, false},
    {u"Offset", "UI4", 22009, 22000, 0x11f, 32, 0, 0, false},
    {u"BitAddr", "UI2", 22010, 22000, 0x11f, 33, 0, 0, false},
    {u"Alignment", "UI2", 22011, 22000, 0x117, 34, 0, 0, false},
    {u"StringLength", "UI2", 22012, 22000, 0x1f, 35, 0, 0, false},
    {u"Driver", "UI4", 22004, 22039, 0x513, -1, 0, 130, true},
    {u"ID_DataTyp", "UI4", 22005, 22039, 0x51b, -1, 0, 0, true},
    {u"ID_DriverTyp", "UI4", 22031, 22039, 0x41f, -1, 0, 0, true},
    {u"UpdatePriority", "UI1", 22041, 22039, 0x1f, -1, 0, 0, false},
    {u"Standby", "BOOL", 22048, 22039, 0x1f, -1, 0, 0, false},
    {u"Digits", "UI2", 22030, 22020, 0x11f, 8, 0, 0, false},
    {u"SignalMin", "R8", 22021, 22055, 0x1f, 11, 0, 0, false},
    {u"SignalMax", "R8", 22022, 22055, 0x1f, 10, 0, 0, false},
    {u"RangeMin", "R8", 22026, 22054, 0x1f, 12, 0, 0, false},
    {u"RangeMax", "R8", 22027, 22054, 0x1f, 13, 0, 0, false},
    {u"UseMacro", "BOOL", 22023, 22038, 0x1f, -1, 0, 0, false},
    {u"AdjustHardware", "VBAMAKRO", 22024, 22038, 0x1f, -1, 0, 0, false},
    {u"AdjustVynor", "VBAMAKRO", 22025, 22038, 0x1f, -1, 0, 0, false},
    {u"HystNeg", "R8", 22044, 22056, 0x1f, -1, 0, 0, false},
    {u"HystPos", "R8", 22045, 22056, 0x1f, -1, 0, 0, false},
    {u"DDEActive", "BOOL", 22047, 22040, 0x1f, -1, 0, 0, false},
    {u"ArraySizeOld", "UI4", 22013, 22040, 0x1f, 29, 0, 0, false},
    {u"CounterGroup", "UI4", 22049, 22040, 0x1f, -1, 0, 0, false},
    {u"MaxGradient", "UI4", 22050, 22040, 0x1f, -1, 0, 0, false},
    {u"NormalStateActive", "BOOL", 24709, 22195, 0x1f, -1, 0, 0, false},
    {u"NormalState", "BOOL", 22066, 22195, 0x1f, -1, 0, 0, false},
    {u"AlarmPV0", "VARIABLE", 22087, 22194, 0x1f, -1, 0, 0, false},
    {u"AlarmPV1", "VARIABLE", 22088, 22194, 0x1f, -1, 0, 0, false},
    {u"AlarmPV2", "VARIABLE", 22089, 22194, 0x1f, -1, 0, 0, false},
    {u"HDActive", "BOOL", 22061, 22060, 0x1f, -1, 0, 0, false},
    {u"HDUpdate", "R4", 22063, 22060, 0x1f, -1, 0, 0, false},
    {u"HDSize", "UI4", 22064, 22060, 0x1f, -1, 0, 0, false},
    {u"IsKDAActiv", "BOOL", 22062, 22060, 0x1f, -1, 0, 0, false},
    {u"ExternVisible", "BOOL", 24392, 22052, 0x1f, -1, 0, 0, false},
    {u"ExternVisibleFor", "BSTR", 25435, 22052, 0x1f, -1, 64, 0, false},
    {u"ReadWrite", "BOOL", 24391, 22052, 0x1f, -1, 0, 0, false},
    {u"InitialValue", "BSTR", 24387, 22052, 0x1f, -1, 1024, 0, false},
    {u"Profilename", "BSTR", 24389, 22052, 0x1f, -1, 128, 0, false},
    {u"Adressparam", "BSTR", 24390, 22052, 0x1f, -1, 1024, 0, false},
    {u"Vargroup", "BSTR", 24553, 22052, 0x1f, -1, 32, 0, false},
    {u"NewLimit", "BSTR", 24711, 22070, 0x1, -1, 0, 0, true},
    {u"IsRemaActiv", "BOOL", 22071, 22073, 0x1f, -1, 0, 0, false},
    {u"Rema", "UI4", 22072, 22073, 0x1f, -1, 0, 0, false},
    {u"AlarmQuitPV", "VARIABLE", 24699, 22193, 0x1f, -1, 0, 0, false},
    {u"AlarmQuitPVValue", "UI4", 24700, 22193, 0x1f, -1, 0, 0, false},
    {u"VarInASM", "BOOL", 24681, 22193, 0x1f, -1, 0, 0, false},
    {u"AlarmDomain", "UI2", 24889, 22193, 0x19, -1, 0, 0, false},
    {u"AreaName", "BSTR_REF", 25149, T, 0x6, -1, 0, 0, false},
    {u"InOut", "BOOL", 22006, 22712, 0x1f, -1, 0, 0, false},
    {u"SBO", "BOOL", 22059, 22712, 0x1f, -1, 0, 0, false},
    {u"ValueMin", "R8", 22042, 22712, 0x1f, -1, 0, 0, false},
    {u"ValueMax", "R8", 22043, 22712, 0x1f, -1, 0, 0, false},
    {u"Locking", "UI4", 22065, 22712, 0x19, -1, 0, 0, false},
    {u"LockingName", "BSTR", 23400, 22712, 0x6, -1, 0, 0, false},
    {u"SetValueProtocol", "UI1", 24702, 22192, 0x1f, -1, 0, 0, false},
    {u"SV_Act", "BOOL", 24703, 22192, 0x1f, -1, 0, 0, false},
    {u"SV_VBA", "BOOL", 24704, 22192, 0x1f, -1, 0, 0, false},
};

// The run-time variable adds its value attributes behind the configured variable's entries.
std::vector<Row> RuntimeRows() {
  // Works on a copy, so the table of the configured variable stays as it is for the other tests.
  // The result holds 92 + 6 = 98 rows. The added rows name group 22080, which has no node row in
  // this table.
  std::vector<Row> rows = kVariableBase;
  rows.insert(rows.end(), {
                              {u"Value", "VARIANT", 22081, 22080, 0x2, -1, 0, 0, false},
                              {u"UserValue", "VARIANT", 22082, 22080, 0x2, -1, 0, 0, false},
                              {u"StatusValue", "UI8", 22083, 22080, 0x2, -1, 0, 0, false},
                              {u"StatusString", "BSTR", 22084, 22080, 0x2, -1, 0, 0, false},
                              {u"LastUpdateTime", "DATETIME", 22085, 22080, 0x2, -1, 0, 0, false},
                              {u"LastUpdateTimeMilliSeconds", "UI2", 22086, 22080, 0x2, -1, 0, 0, false},
                          });
  return rows;
}

// Checks the holder's description against the table; the flags of the four entries that
// depend on the OEM module are checked by their own test.
void ExpectDescription(CPropBase& holder, const std::vector<Row>& rows) {
  CPropEntryList* pList = holder.GetPropList();
  // A failed ASSERT leaves just this helper, not the calling test, so the statements after the
  // call still run.
  ASSERT_NE(pList, nullptr);
  // The count has to match before the walk starts: the loop takes one list entry per row and does
  // not test the position itself.
  ASSERT_EQ(static_cast<size_t>(pList->GetCount()), rows.size());
  POSITION pos = pList->GetHeadPosition();
  for (const Row& row : rows) {
    // GetNext returns the current entry and moves pos on, so rows and entries advance in step. An
    // entry inserted or moved in the description shifts the comparisons behind it; new rows belong
    // at the same place in the table.
    CPropEntryBase* pEntry = pList->GetNext(pos);
    // Names the row in the failure message, because the same checks run for the whole table.
    SCOPED_TRACE(CStringA(CString(row.name)).GetString());
    variablen_test::ExpectEntry(pEntry, row.name, row.kind, row.id, row.group, row.flags, row.maxLength);
    // Compared for rows without a number too: such an entry must answer -1.
    EXPECT_EQ(pEntry->GetSecondKey(), row.number);
    if (row.width != 0) {
      EXPECT_EQ(pEntry->GetDisplayWidth(), row.width);
    }
    EXPECT_EQ(pEntry->HasCallback(), row.hasCallback);
    // The lookup by number must lead back to this very entry. If two entries shared a number, the
    // lookup could return just one of them and the other row would fail here.
    if (row.number != -1) {
      EXPECT_EQ(holder.FindPropByNumber(row.number), pEntry);
    }
  }
}

// Fixture with a project and one numeric variable in it, built anew for each test. The members
// depend on their order: plant is made from root, and the variable, which gets a pointer to plant,
// is destroyed before both.
class VariableBasePropsTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CVariableBase variable;

  void SetUp() override {
    variable.SetProjekt(plant.get());
    variable.SetName(u"Pump");
    variable.SetDataType(1);
    // With the signal maximum below, this sets the scaling used by the signal limit test: a raw
    // span up to 1000 maps to a value range up to 100.
    variable.SetRangeMax(100);
    variable.SetSignalMax(1000);
  }
  CPropEntryBase* Entry(const char16_t* pszName) { return variable.FindPropByName(pszName); }
  bool IsEnabled(const char16_t* pszName) {
    CPropParam state;
    Entry(pszName)->GetParam(&variable, &state);
    return state.IsEnabled();
  }
  static VARIANT Number(double d) {
    // VariantInit comes first so that the fields not set here are defined. A VT_R8 holds its
    // number inside the VARIANT, so the caller has nothing to release.
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
  }
  static QV_CVariant Text(const char16_t* psz) { return QV_CVariant(CString(psz)); }
};

}  // namespace

TEST_F(VariableBasePropsTest, TheDescriptionHoldsEveryEntryInOrderWithItsAttributes) {
  ExpectDescription(variable, kVariableBase);
  // The current entry is Name, although the list itself begins with the node GRP_Title.
  EXPECT_EQ(variable.GetCurrentEntry(), Entry(u"Name"));
  EXPECT_EQ(Entry(u"Limits")->GetCommandTextId(), 3865);
  for (const char16_t* pszName : {u"NetAddr", u"DataBlock", u"Offset", u"BitAddr", u"Alignment"}) {
    // HasDefault is asserted separately, since a default of 0.0 could not otherwise be told from
    // an entry without one.
    ASSERT_TRUE(Entry(pszName)->HasDefault());
    EXPECT_EQ(Entry(pszName)->GetDefaultValue(), 0.0);
  }
  EXPECT_EQ(Entry(u"StringLength")->GetDefaultValue(), 5.0);
  EXPECT_EQ(CVariableBase::m_cStatic.GetClassName(), CString(u"CVariableBase"));
  // CreatePropBase returns a new object that the caller owns, so it goes straight into a
  // unique_ptr. The cast of GetThis then shows that the object is really a CVariableBase and not
  // just some property holder.
  std::unique_ptr<CPropBase> pCreated(CVariableBase::CreatePropBase());
  EXPECT_NE(dynamic_cast<CVariableBase*>(pCreated->GetThis()), nullptr);
  // The display name of the holder is the name given in SetUp, while the display texts below
  // belong to the entries.
  EXPECT_EQ(variable.GetPropDisplayName(), CString(u"Pump"));
  EXPECT_EQ(Entry(u"Name")->GetPropDisplayText(), CString(u"Name"));
  // The display text is separate from the property name: SignalMin is looked up by its name but
  // shown as "Signal area min.".
  EXPECT_EQ(Entry(u"SignalMin")->GetPropDisplayText(), CString(u"Signal area min."));
  EXPECT_EQ(Entry(u"GRP_DriverConnection")->GetPropDisplayText(), CString(u"Driver connection"));
}

TEST(VariableBasePropsOem, TheScreenAlarmingEntriesDependOnTheModuleFile) {
  variablen_test::ExpectOemRule<CVariableBase>(0x000e0e0eu, 0x011f1f1fu);
}

TEST(VariableRTProps, TheRuntimeDescriptionAddsTheValueAttributes) {
  CVariableRT variable;
  const std::vector<Row> rows = RuntimeRows();
  // The literal count guards the table itself. ExpectDescription compares the table with the
  // description, so a row and its entry removed together would go unnoticed without this number.
  ASSERT_EQ(rows.size(), 98u);
  ExpectDescription(variable, rows);
  EXPECT_EQ(variable.GetCurrentEntry(), variable.FindPropByName(u"Name"));
  EXPECT_EQ(CVariableRT::m_cStatic.GetClassName(), CString(u"CVariableRT"));
  std::unique_ptr<CPropBase> pCreated(CVariableRT::CreatePropBase());
  EXPECT_NE(dynamic_cast<CVariableRT*>(pCreated->GetThis()), nullptr);
}

// Status, status text and time stamp are the driver's: every write answers 6 and changes
// nothing; value and user value are written.
TEST(VariableRTProps, OnlyValueAndUserValueAreWritten) {
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CVariableRT variable(plant.get(), 1, nullptr, 0, 0);
  variable.SetDataType(1);
  // Value, status and time are set to distinct numbers, so that the getters further down show
  // which part each property reads.
  W value(1);
  value.SetStatus(0x1234);
  value.SetTimeSek(1000);
  value.SetTimeMilliSek(250);
  // Puts the driver's value into the variable before the refused writes, so the later reads have
  // something to be compared with.
  ASSERT_TRUE(variable.SetValueW(&value));

  // The cast to the concrete entry class gives access to its typed setter and getter. It yields
  // null if the entry is of another kind, which is why the four pointers are asserted before use.
  auto* pStatus = dynamic_cast<CPropEntryVT_UI8*>(variable.FindPropByName(u"StatusValue"));
  auto* pString = dynamic_cast<CPropEntryVT_BSTR*>(variable.FindPropByName(u"StatusString"));
  auto* pTime = dynamic_cast<CPropEntryZT_DATETIME*>(variable.FindPropByName(u"LastUpdateTime"));
  auto* pMilli = dynamic_cast<CPropEntryVT_UI2*>(variable.FindPropByName(u"LastUpdateTimeMilliSeconds"));
  ASSERT_TRUE(pStatus && pString && pTime && pMilli);
  // The rejected number 7 differs from the stored 0x1234, so a write that got through in spite of
  // its answer would show in the status read below. The two time properties are tested the same
  // way, with 5 against 1000 and 250.
  EXPECT_EQ(pStatus->CallSetter(&variable, 7, 1), PROP_NOTAVAILABLE);
  EXPECT_EQ(pString->CallSetter(&variable, u"x", 1), PROP_NOTAVAILABLE);
  EXPECT_EQ(pTime->CallSetter(&variable, 5, 1), PROP_NOTAVAILABLE);
  EXPECT_EQ(pMilli->CallSetter(&variable, 5, 1), PROP_NOTAVAILABLE);

  int nArg = 0;
  ULONGLONG ullStatus = 0;
  DWORD dwSeconds = 0;
  WORD wMilli = 0;
  pStatus->CallGetter(&variable, ullStatus, nullptr, nArg);
  pTime->CallGetter(&variable, dwSeconds, nullptr, nArg);
  pMilli->CallGetter(&variable, wMilli, nullptr, nArg);
  // Still the value from SetValueW: the refused writes have left status, seconds and milliseconds
  // alone.
  EXPECT_EQ(ullStatus, 0x1234u);
  EXPECT_EQ(dwSeconds, 1000u);
  EXPECT_EQ(wMilli, 250u);

  auto* pUser = dynamic_cast<CPropEntryVT_VARIANT*>(variable.FindPropByName(u"UserValue"));
  auto* pValue = dynamic_cast<CPropEntryVT_VARIANT*>(variable.FindPropByName(u"Value"));
  ASSERT_TRUE(pUser && pValue);
  // Both properties are written before either is read back, with different numbers. If they shared
  // one store, the user value would read 42 instead of 3.5.
  EXPECT_EQ(pUser->CallSetter(&variable, QV_CVariant(3.5), 1), PROP_OK);
  EXPECT_EQ(pValue->CallSetter(&variable, QV_CVariant(42.0), 1), PROP_OK);
  QV_CVariant out;
  pUser->CallGetter(&variable, out, nullptr, nArg);
  // The type is checked along with the number, because dblVal means something only in a VT_R8.
  EXPECT_EQ(out.vt, VT_R8);
  EXPECT_EQ(out.dblVal, 3.5);
  pValue->CallGetter(&variable, out, nullptr, nArg);
  EXPECT_EQ(out.dblVal, 42.0);
  EXPECT_EQ(variable.GetStoredValue().GetStatus(), 0x1234u);  // the driver's value is untouched
}

namespace {

// One line of the enabled-state table: setUp prepares a new variable, dwMode is the state under
// which the property is asked, and what labels a failure.
struct EnabledCase {
  const char* what;
  // Runs before the mode is entered, so the preparing setters are not subject to that mode's
  // rules.
  std::function<void(CVariableBase&)> setUp;
  DWORD dwMode;
  const char16_t* property;
  bool bEnabled;
};

// Adds limits through the node setter with rising indices from 0, so each call asks for the place
// right behind the limits already there. The count and child it hands back are not needed here.
void AddLimits(CVariableBase& variable, int nCount) {
  for (int n = 0; n < nCount; ++n) {
    DWORD dwCount = 0;
    CPropBase* pChild = nullptr;
    variable.SetLimitsNode(n, dwCount, pChild);
  }
}

}  // namespace

// Checks when a property can be edited by asking GetParam, not by trying a write. The cases come
// in pairs that differ in one condition, so a failure points to the rule concerned.
TEST_F(VariableBasePropsTest, EnabledStatesFollowTypeMembershipAndMode) {
  // Returns a setup function for one data type. byType is captured by value, because the returned
  // function runs long after this call has ended.
  auto type = [](BYTE byType) { return [byType](CVariableBase& v) { v.SetDataType(byType); }; };
  auto bitWith = [](int nLimits) {
    return [nLimits](CVariableBase& v) {
      // The type is set before the limits are added, so they are created on a variable that is
      // already a bit.
      v.SetDataType(DATATYPE_BIT_CODE);
      AddLimits(v, nLimits);
    };
  };
  // The mode can turn a result round: StringLength of data type 1 is enabled in mode 0 and
  // disabled in mode 1. For a bit the number of limits decides: with one limit NewLimit is still
  // offered, with two both NewLimit and the Limits node are disabled.
  const std::vector<EnabledCase> cases = {
      {"name of a plain variable", type(1), 0, u"Name", true},
      {"name of a structure element", [](CVariableBase& v) { v.SetIdComplexVariable(5); }, 0, u"Name", false},
      {"driver of a structure element", [](CVariableBase& v) { v.SetIdComplexVariable(5); }, 0, u"Driver", false},
      {"bit with one limit", bitWith(1), 0, u"NewLimit", true},
      {"bit with two limits", bitWith(2), 0, u"NewLimit", false},
      {"bit node with two limits", bitWith(2), 0, u"Limits", false},
      {"string: no new limit", type(12), 0, u"NewLimit", false},
      {"string: no macros", type(12), 0, u"UseMacro", false},
      {"number: macros", type(1), 0, u"UseMacro", true},
      {"string length of a string in mode 1", type(21), 1, u"StringLength", true},
      {"string length of a number in mode 1", type(1), 1, u"StringLength", false},
      {"string length of a number outside the driver modes", type(1), 0, u"StringLength", true},
      {"net address without driver description in mode 1", type(1), 1, u"NetAddr", false},
      {"net address outside the driver modes", type(1), 0, u"NetAddr", true},
      {"macro without UseMacro", type(1), 0, u"AdjustHardware", false},
      {"macro with UseMacro",
       [](CVariableBase& v) {
         v.SetDataType(1);
         // The flag is what enables the macro entries: the case before this one has the same data
         // type without the flag and expects a disabled macro.
         v.SetFlag(VARPAR_USE_MACRO, TRUE);
       },
       0, u"AdjustVynor", true},
      {"macro of a bit",
       [](CVariableBase& v) {
         // Same flag as in the case before, but a bit keeps its macro entries disabled even with
         // UseMacro set.
         v.SetDataType(DATATYPE_BIT_CODE);
         v.SetFlag(VARPAR_USE_MACRO, TRUE);
       },
       0, u"AdjustHardware", false},
      {"normal state type 9", type(9), 0, u"NormalStateActive", true},
      {"normal state type 1", type(1), 0, u"NormalStateActive", false},
      {"normal value while inactive", type(2), 0, u"NormalState", false},
      {"normal value while active",
       [](CVariableBase& v) {
         v.SetDataType(15);
         // NormalState depends on this flag, whereas NormalStateActive depends on the data type:
         // type 9 allows it, type 1 does not.
         v.SetFlag(VARPAR_NORMAL_STATE_ACTIVE, TRUE);
       },
       0, u"NormalState", true},
      {"old and new value logged", [](CVariableBase& v) { v.SetSetValueProtocol(1); }, 0, u"SV_Act", true},
      {"nothing logged", [](CVariableBase& v) { v.SetSetValueProtocol(2); }, 0, u"SV_Act", false},
      {"equipment groups without a global project", type(1), 0, u"SystemModelGroup", false},
  };
  for (const EnabledCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new variable for each case, so flags, limits and structure membership cannot leak into the
    // next one. It has the project but none of the values the fixture sets.
    CVariableBase v;
    v.SetProjekt(plant.get());
    c.setUp(v);
    // Entered after setUp and held until the end of the pass, so GetParam sees the mode. Being
    // declared after v, the guard ends while the variable it points to still exists.
    CPropStateGuard guard(&v, c.dwMode);
    CPropParam state;
    v.FindPropByName(c.property)->GetParam(&v, &state);
    // The comparison with 0 turns any nonzero answer into true before it is compared with a bool.
    EXPECT_EQ(state.IsEnabled() != 0, c.bEnabled);
  }
}

TEST_F(VariableBasePropsTest, SettersRefuseOrReportAsTheirPropertiesAsk) {
  VARIANT var;
  VariantInit(&var);
  // Name: always refused; a structure membership and a data type answer 4.
  EXPECT_EQ(variable.SetPropertyByName(u"Name", Text(u"Other")), PROP_OUTOFLIMITS);
  // PROP_OUTOFLIMITS has to mean that nothing was stored, so the old name is read back.
  EXPECT_EQ(variable.GetName(), CString(u"Pump"));
  auto* pComplex = dynamic_cast<CPropEntryVT_UI4*>(Entry(u"ID_ComplexVariable"));
  // PROP_CHANGED is no refusal: the new value is stored, as the next line shows.
  EXPECT_EQ(pComplex->CallSetter(&variable, 7, 1), PROP_CHANGED);
  EXPECT_EQ(variable.GetIdComplexVariable(), 7u);
  // Takes the variable out of the structure again, because membership disables entries such as
  // Name and Driver and the checks below are meant for a plain variable.
  variable.SetIdComplexVariable(0);
  EXPECT_EQ(dynamic_cast<CPropEntryVT_UI4*>(Entry(u"ID_DataTyp"))->CallSetter(&variable, 99, 1), PROP_CHANGED);
  // Outside mode 1 a text beginning with "@" is stored; in mode 1 it is refused.
  EXPECT_EQ(variable.SetPropertyByName(u"AlternateValueString", Text(u"@a")), PROP_OK);
  EXPECT_EQ(variable.GetAlternateValueString(), CString(u"@a"));
  {
    // The block limits the mode to these two writes; the checks after it run outside the mode
    // again.
    CPropStateGuard guard(&variable, CPropStateGuard::LIMITS);
    auto* pEntry = dynamic_cast<CPropEntryVT_BSTR*>(Entry(u"AlternateValueString"));
    // Calls the setter of the entry directly, so the refusal comes from the rule in the accessor
    // itself.
    EXPECT_EQ(pEntry->CallSetter(&variable, u"@b", 1), PROP_OUTOFLIMITS);
    EXPECT_EQ(pEntry->CallSetter(&variable, u"b", 1), PROP_OK);
  }
  // The stored "@a" survived entering the mode and was replaced by the accepted "b".
  EXPECT_EQ(variable.GetAlternateValueString(), CString(u"b"));
  // A command group name that no group has is refused; LimitCount has no setter.
  EXPECT_EQ(variable.SetPropertyByName(u"LockingName", Text(u"G1")), PROP_OUTOFLIMITS);
  EXPECT_EQ(dynamic_cast<CPropEntryVT_UI4*>(Entry(u"LimitCount"))->CallSetter(&variable, 3, 1), PROP_NOTAVAILABLE);
  // Offset is accepted and changes nothing.
  EXPECT_EQ(dynamic_cast<CPropEntryVT_UI4*>(Entry(u"Offset"))->CallSetter(&variable, 12, 1), PROP_OK);
  // Read from the address information, since PROP_OK alone would suggest that 12 had been taken
  // over.
  EXPECT_EQ(variable.GetAddressInfo().GetOffset(), 0u);
  // By property number: Unit (9), AlternateValue (15); Digits (8) reads.
  EXPECT_EQ(variable.SetPropertyByDispId(9, Text(u"bar")), PROP_OK);
  EXPECT_EQ(variable.GetUnit(), CString(u"bar"));
  EXPECT_EQ(variable.SetPropertyByDispId(15, Number(2.5)), PROP_OK);
  EXPECT_EQ(variable.GetAlternateValue(), 2.5);
  // Set on the object and read back through the property number, which shows that number 8 leads
  // to the same field.
  variable.SetDigits(3);
  ASSERT_EQ(variable.GetPropertyByDispId(8, &var), PROP_OK);
  // Digits is a UI2 property, so its number is in uiVal and not in one of the wider members.
  EXPECT_EQ(var.uiVal, 3);
}

// Narrowing the signal range must move raw set values that fall outside it to the nearer limit,
// and the scaled set-value limits must be computed anew from them.
TEST_F(VariableBasePropsTest, SignalLimitsPullTheRawSetValuesAndRecompute) {
  variable.SetRawValueMin(0);
  variable.SetRawValueMax(1000);
  // Gives a consistent start: with a signal range of 0..1000 and a value range of 0..100, the raw
  // limits 0 and 1000 correspond to 0 and 100.
  variable.RecalcValuesFromRaw();
  // Raises the lower signal limit from 0 to 200. The raw minimum of 0 now lies below it and is
  // pulled up to 200; the raw maximum of 1000 is still inside.
  ASSERT_EQ(variable.SetPropertyByName(u"SignalMin", Number(200)), PROP_OK);
  EXPECT_EQ(variable.GetRawValueMin(), 200.0);
  ASSERT_EQ(variable.SetPropertyByName(u"SignalMax", Number(800)), PROP_OK);
  // The raw maximum of 1000 lies above the new upper limit of 800 and is pulled down to it.
  EXPECT_EQ(variable.GetRawValueMax(), 800.0);
  // The set-value limits follow from the raw values: 200..800 of 200..800 is 0..100.
  EXPECT_DOUBLE_EQ(variable.GetValueMin(), 0.0);
  EXPECT_DOUBLE_EQ(variable.GetValueMax(), 100.0);
  ASSERT_EQ(variable.SetPropertyByName(u"RangeMax", Number(50)), PROP_OK);
  // The raw maximum of 800 is still the top of the signal range, so it maps to the new top of the
  // value range: (800 - 200) / (800 - 200) * 50 = 50.
  EXPECT_DOUBLE_EQ(variable.GetValueMax(), 50.0);
}

TEST_F(VariableBasePropsTest, ChoiceListsAndForcedValues) {
  // Collects the values of the choice list in their order. The parameter object is filled anew on
  // each call, so a list that depends on the variable, such as that of Locking, reflects its
  // present state.
  auto choices = [&](const char16_t* pszName) {
    CPropParam state;
    Entry(pszName)->GetParam(&variable, &state);
    std::vector<DWORD> values;
    // GetNext in the body moves pos on and sets it to null after the last choice, so the loop
    // header has no step.
    for (POSITION pos = state.GetChoices().GetHeadPosition(); pos != nullptr;)
      values.push_back(state.GetChoices().GetNext(pos)->GetValue());
    return values;
  };
  EXPECT_EQ(choices(u"SetValueProtocol"), (std::vector<DWORD>{0, 1, 2}));
  EXPECT_EQ(choices(u"NormalState"), (std::vector<DWORD>{0, 1}));
  EXPECT_EQ(choices(u"AlarmQuitPVValue"), (std::vector<DWORD>{0, 1}));
  // Without any command group in the project, 0 is the only choice.
  EXPECT_EQ(choices(u"Locking"), (std::vector<DWORD>{0}));
  variable.SetLocking(17);  // a group no listed group has is offered as unknown
  EXPECT_EQ(choices(u"Locking"), (std::vector<DWORD>{0, 17}));

  // The flag is switched on first and the protocol set to 2 afterwards. Both reads below must then
  // give false, so with nothing logged the protocol outweighs the flag.
  variable.SetFlag(VARPAR_SV_ACT, TRUE);
  variable.SetSetValueProtocol(2);
  VARIANT var;
  ASSERT_EQ(variable.GetPropertyByName(u"SV_Act", &var), PROP_OK);
  EXPECT_EQ(var.boolVal, VARIANT_FALSE);
  EXPECT_FALSE(variable.GetSV_Act());
}

// NewLimit works like a command: calling its callback adds a limit, and PROP_CREATED tells the
// caller that there is a new object.
TEST_F(VariableBasePropsTest, NewLimitCreatesALimitAndAnswers8) {
  CPropEntryBase* pNewLimit = Entry(u"NewLimit");
  EXPECT_EQ(pNewLimit->CallCallback(&variable, nullptr), PROP_CREATED);
  // Asserted, because the next line takes the limit at index 0 and uses it without a further
  // check.
  ASSERT_EQ(variable.GetLimitList().GetCount(), 1);
  CVarGrenze* pLimit = variable.GetLimit(0);
  // A limit created this way is already active and has alarm acknowledgement switched on, with no
  // further setting by the caller.
  EXPECT_TRUE(pLimit->GetActive());
  EXPECT_TRUE(pLimit->GetAlarmAcknowledge());
  VARIANT var;
  ASSERT_EQ(variable.GetPropertyByName(u"LimitCount", &var), PROP_OK);
  // LimitCount follows the list although it has no setter: it is derived from the limits and not
  // kept by hand.
  EXPECT_EQ(var.ulVal, 1u);
  ASSERT_EQ(variable.GetPropertyByName(u"Limits", &var), PROP_OK);  // a node reads as its count
  EXPECT_EQ(var.lVal, 1);
  EXPECT_EQ(Entry(u"Driver")->CallCallback(&variable, nullptr), PROP_OK);
  EXPECT_TRUE(variable.IsModified());
}

TEST_F(VariableBasePropsTest, DriverDataTravelsAsAMemoryFileBothWays) {
  auto* pEntry = dynamic_cast<CPropEntryZT_MEMFILE*>(Entry(u"DriverData"));
  ASSERT_NE(pEntry, nullptr);
  // Includes values outside the text range, so a transfer that treated the data as characters
  // would be noticed.
  BYTE bytes[] = {0x01, 0x02, 0xFE, 0x7F};
  QV_CMemFile in;
  // The file is not rewound, so its position is at the end when the setter receives it. The setter
  // must still take over the content from the first byte.
  in.Write(bytes, sizeof bytes);
  EXPECT_EQ(pEntry->CallSetter(&variable, in, 1), PROP_OK);
  ASSERT_NE(variable.GetAddressInfo().GetTrbDaten(), nullptr);
  QV_CMemFile out;
  int nArg = 0;
  pEntry->CallGetter(&variable, out, nullptr, nArg);
  // The length must match before reading, as the buffer below has room for exactly these four
  // bytes.
  ASSERT_EQ(out.GetLength(), sizeof bytes);
  BYTE back[sizeof bytes] = {};
  // Read without seeking first: the getter has to hand the file back with its position at the
  // beginning.
  EXPECT_EQ(out.Read(back, sizeof back), sizeof back);
  EXPECT_EQ(0, memcmp(bytes, back, sizeof bytes));
  QV_CMemFile empty;
  EXPECT_EQ(pEntry->CallSetter(&variable, empty, 1), PROP_OK);
  // An empty file removes the driver data altogether. The pointer becomes null instead of pointing
  // to a block of length 0.
  EXPECT_EQ(variable.GetAddressInfo().GetTrbDaten(), nullptr);
}

TEST_F(VariableBasePropsTest, ExternalSettingsMarkTheHolderOnlyOnAChangeInMode1) {
  auto* pEntry = dynamic_cast<CPropEntryVT_BSTR*>(Entry(u"Vargroup"));
  // LIMITS is mode 1, in which the setter compares old and new value and counts a real change.
  CPropStateGuard guard(&variable, CPropStateGuard::LIMITS);
  EXPECT_EQ(pEntry->CallSetter(&variable, CString(), 1), PROP_OK);  // unchanged
  // Writing the empty text over an empty text is accepted but not counted. The values set in
  // SetUp, outside this mode, have not raised the count either.
  EXPECT_EQ(variable.GetModCount(), 0u);
  EXPECT_EQ(pEntry->CallSetter(&variable, u"G", 1), PROP_OK);
  EXPECT_EQ(variable.GetVargroup(), CString(u"G"));
  // Exactly one step for one changed setting.
  EXPECT_EQ(variable.GetModCount(), 1u);
}

// ---- math information ----

namespace {

// Builds a memory file from literal bytes and rewinds it, so that a reader starts at the first
// byte.
QV_CMemFile FileOf(std::initializer_list<BYTE> bytes) {
  QV_CMemFile file;
  for (BYTE b : bytes) file.Write(&b, 1);
  file.SeekToBegin();
  return file;
}

// Returns the whole content regardless of where the position stands. The file is taken by
// reference because seeking and reading move that position; afterwards it is at the end.
std::vector<BYTE> BytesOf(QV_CMemFile& file) {
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  // An empty vector may return a null data pointer, so an empty file is not read at all.
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

}  // namespace

// The equipment groups travel as a memory file: another variable's links are taken over, a
// file of no links empties the list again, and a variable without links writes that file.
TEST_F(VariableBasePropsTest, EquipmentGroupsTravelAsAMemoryFileBothWays) {
  auto* pEntry = dynamic_cast<CPropEntryZT_MEMFILE*>(Entry(u"SystemModelGroup"));
  ASSERT_NE(pEntry, nullptr);
  // Uses the entry found on the fixture's variable for other variables as well: the getter reads
  // from the holder passed to it, not from the one the entry was looked up on.
  auto bytesOf = [&](CVariableBase& from) {
    QV_CMemFile file;
    int nArg = 0;
    pEntry->CallGetter(&from, file, nullptr, nArg);
    return BytesOf(file);
  };
  // Passes the bytes to the fixture's variable. Empty bytes give a file of length 0, and as with
  // the driver data the position is left at the end.
  auto set = [&](const std::vector<BYTE>& bytes) {
    QV_CMemFile file;
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return pEntry->CallSetter(&variable, file, 1);
  };
  CVariableBase none;
  none.SetProjekt(plant.get());
  CVariableBase linked;
  linked.SetProjekt(plant.get());
  for (const GUID& guid : {projekt_test::kGuidA, projekt_test::kGuidB}) {
    CGuid identity;
    identity.SetGuid(guid);
    // The link is created for the list and handed over to it; the test keeps no pointer and does
    // not delete it.
    linked.GetSystemModelGroups().AddTail(new CSystemModelGroupLink(identity));
  }
  // The form of an empty list is taken from a variable without links and not assumed to be zero
  // bytes, so the test does not depend on how such a file looks.
  const std::vector<BYTE> noLinks = bytesOf(none);
  const std::vector<BYTE> twoLinks = bytesOf(linked);
  // Makes sure that the links really add content. Otherwise the comparisons below could hold
  // without anything having been transferred.
  ASSERT_GT(twoLinks.size(), noLinks.size());

  EXPECT_EQ(set(twoLinks), PROP_OK);
  EXPECT_EQ(variable.GetSystemModelGroups().GetCount(), 2);
  EXPECT_TRUE(variable.GetSystemModelGroups().IsEqual(linked.GetSystemModelGroups()));
  // Writing the list again must give the same bytes, so nothing is lost or reordered on the way
  // through the variable.
  EXPECT_EQ(bytesOf(variable), twoLinks);
  EXPECT_EQ(set(twoLinks), PROP_OK);  // replaces, does not add
  // Two links and not four: the second import of the same file clears the list before filling it.
  EXPECT_EQ(variable.GetSystemModelGroups().GetCount(), 2);
  EXPECT_EQ(set(noLinks), PROP_OK);
  EXPECT_EQ(variable.GetSystemModelGroups().GetCount(), 0);
  EXPECT_EQ(bytesOf(variable), noLinks);
}

TEST(MathInfoProps, TheDescriptionHoldsFiveEntries) {
  CMathInfo info;
  // The group 22020 is the id of the node GRP_Value in the variable's table, so these entries sort
  // under the variable's value node although CMathInfo does not list that node itself.
  ExpectDescription(info, {
                              {u"SourceVars", "KNOTEN", 24023, 22020, 0x6, -1, 0, 0, false},
                              {u"Type", "UI2", 24024, 22020, 0x6, -1, 0, 0, false},
                              {u"Formula", "BSTR", 24021, 22020, 0x6, -1, 0, 0, false},
                              {u"MathInfo", "MEMFILE", 24025, 22020, 0x6, -1, 0, 0, false},
                              {u"EnableCalc", "VARIABLE", 25383, 22020, 0x6, -1, 0, 0, false},
                          });
  // Here the current entry is the first of the list, unlike the variable, where it is Name.
  EXPECT_EQ(info.GetCurrentEntry(), info.FindPropByName(u"SourceVars"));
  EXPECT_EQ(CMathInfo::m_cStatic.GetClassName(), CString(u"CMathInfo"));
}

TEST(MathInfoProps, TheCompiledInformationTravelsAsWordLengthAndBytes) {
  CMathInfo info;
  auto* pEntry = dynamic_cast<CPropEntryZT_MEMFILE*>(info.FindPropByName(u"MathInfo"));
  ASSERT_NE(pEntry, nullptr);
  // The layout is a 2-byte word, a 4-byte length and then the data, low byte first: 34 12 is
  // 0x1234, 03 00 00 00 is 3, and AA BB CC are the three bytes that follow.
  QV_CMemFile in = FileOf({0x34, 0x12, 0x03, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC});
  ASSERT_EQ(pEntry->CallSetter(&info, in, 1), PROP_OK);
  EXPECT_EQ(info.GetCompiledWord(), 0x1234);
  ASSERT_EQ(info.GetBufferLength(), 3u);
  // The last byte shows that the data was taken from behind the six header bytes and to its full
  // length.
  EXPECT_EQ(info.GetBuffer()[2], 0xCC);
  QV_CMemFile out;
  int nArg = 0;
  pEntry->CallGetter(&info, out, nullptr, nArg);
  // The getter writes the same layout again, so its output can be fed back to the setter.
  EXPECT_EQ(BytesOf(out), (std::vector<BYTE>{0x34, 0x12, 0x03, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC}));

  // A length running past the bytes, or a cut header, is refused and changes nothing.
  QV_CMemFile pastEnd = FileOf({0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0xAA});
  // Three bytes are fewer than the six of the header, so the length field cannot be read
  // completely.
  QV_CMemFile cutHeader = FileOf({0x01, 0x00, 0x02});
  for (QV_CMemFile* pBad : {&pastEnd, &cutHeader}) {
    EXPECT_EQ(pEntry->CallSetter(&info, *pBad, 1), PROP_OUTOFLIMITS);
    // The information from the valid file must survive, so the setter has to check the whole input
    // before it replaces the word or the buffer.
    EXPECT_EQ(info.GetCompiledWord(), 0x1234);
    EXPECT_EQ(info.GetBufferLength(), 3u);
  }
  // Six bytes with length 0: the word and no buffer; an empty file clears everything.
  QV_CMemFile header = FileOf({0x07, 0x00, 0x00, 0x00, 0x00, 0x00});
  ASSERT_EQ(pEntry->CallSetter(&info, header, 1), PROP_OK);
  EXPECT_EQ(info.GetCompiledWord(), 7);
  // A length of 0 leaves a null buffer, so code using the buffer must go by its length or test the
  // pointer.
  EXPECT_EQ(info.GetBuffer(), nullptr);
  QV_CMemFile empty;
  ASSERT_EQ(pEntry->CallSetter(&info, empty, 1), PROP_OK);
  EXPECT_EQ(info.GetCompiledWord(), 0);
}

TEST(MathInfoProps, SourcesGrowAndMode4StartsOver) {
  CMathInfo info;
  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(info.FindPropByName(u"SourceVars"));
  DWORD dwCount = 0;
  CPropBase* pChild = nullptr;
  // Calling the node setter with the index just past the end appends a source: index 0 on the
  // empty list, then index 1.
  for (LONG n = 0; n < 2; ++n) EXPECT_EQ(pNode->CallNodeSetter(&info, n, dwCount, pChild), PROP_OK);
  EXPECT_EQ(info.GetSourceVars().GetSize(), 2);
  // The index list grows along with the sources, and the second source gets index 1.
  EXPECT_EQ(info.GetIndexList().GetAt(1), 1u);
  // With index -1 the getter reports the number of children in dwCount instead of selecting one.
  pNode->CallNodeGetter(&info, -1, dwCount, pChild, nullptr);
  EXPECT_EQ(dwCount, 2u);
  {
    // RAW is mode 4. In it, index 0 begins a new list, so the two sources present are dropped and
    // one new source remains.
    CPropStateGuard raw(&info, CPropStateGuard::RAW);
    pNode->CallNodeSetter(&info, 0, dwCount, pChild);
  }
  // Asserted before the first element is accessed in the next line.
  ASSERT_EQ(info.GetSourceVars().GetSize(), 1);
  // The setter hands out the object that is stored in the list, so the caller can go on to fill
  // the new source through pChild.
  EXPECT_EQ(pChild, info.GetSourceVars().GetAt(0));
  // The index list must be reset together with the sources, or it would keep entries for sources
  // that no longer exist.
  EXPECT_EQ(info.GetIndexList().GetSize(), 1);

  CPropParam state;
  // EnableCalc depends on the type: with 0x4001 the entry is disabled.
  info.SetType(0x4001);
  info.FindPropByName(u"EnableCalc")->GetParam(&info, &state);
  EXPECT_FALSE(state.IsEnabled());
}
