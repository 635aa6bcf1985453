// The property descriptions of the configured and the run-time variable, entry by entry,
// and the rules of their accessors.
#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_MemFile.h"
#include "VariablenTesting.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropEntryTime.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The entry class, most derived first.
const char* KindOf(CPropEntryBase* p) {
  if (dynamic_cast<CPropEntryZT_KNOTEN*>(p)) return "KNOTEN";
  if (dynamic_cast<CPropEntryZT_BSTR_REF*>(p)) return "BSTR_REF";
  if (dynamic_cast<CPropEntryVT_BSTR*>(p)) return "BSTR";
  if (dynamic_cast<CPropEntryZT_AKZ*>(p)) return "AKZ";
  if (dynamic_cast<CPropEntryZT_MEMFILE*>(p)) return "MEMFILE";
  if (dynamic_cast<CPropEntryZT_VBAMAKRO*>(p)) return "VBAMAKRO";
  if (dynamic_cast<CPropEntryZT_VARIABLE*>(p)) return "VARIABLE";
  if (dynamic_cast<CPropEntryVT_VARIANT*>(p)) return "VARIANT";
  if (dynamic_cast<CPropEntryZT_DATETIME*>(p)) return "DATETIME";
  if (dynamic_cast<CPropEntryVT_UI8*>(p)) return "UI8";
  if (dynamic_cast<CPropEntryVT_BOOL*>(p)) return "BOOL";
  if (dynamic_cast<CPropEntryVT_UI1*>(p)) return "UI1";
  if (dynamic_cast<CPropEntryVT_UI2*>(p)) return "UI2";
  if (dynamic_cast<CPropEntryVT_UI4*>(p)) return "UI4";
  if (dynamic_cast<CPropEntryVT_R4*>(p)) return "R4";
  if (dynamic_cast<CPropEntryVT_R8*>(p)) return "R8";
  return "?";
}

struct Row {
  const char16_t* name;
  const char* kind;
  DWORD id;
  DWORD group;  // 0xFFFFFFFF: top level
  DWORD flags;
  LONG number;     // -1: none
  LONG maxLength;  // 0: none
  LONG width;      // 0: not set by the description
  bool hasCallback;
};

constexpr DWORD T = 0xFFFFFFFF;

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

bool IsOemEntry(const CString& name) {
  return name == u"GRP_PictureAlarm" || name == u"AlarmPV0" || name == u"AlarmPV1" || name == u"AlarmPV2";
}

// Checks the holder's description against the table; the flags of the four entries that
// depend on the OEM module are checked by their own test.
void ExpectDescription(CPropBase& holder, const std::vector<Row>& rows) {
  CPropEntryList* pList = holder.GetPropList();
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(static_cast<size_t>(pList->GetCount()), rows.size());
  POSITION pos = pList->GetHeadPosition();
  for (const Row& row : rows) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    SCOPED_TRACE(CStringA(CString(row.name)).GetString());
    EXPECT_EQ(pEntry->GetName(), CString(row.name));
    EXPECT_STREQ(KindOf(pEntry), row.kind);
    EXPECT_EQ(pEntry->GetId(), row.id);
    EXPECT_EQ(pEntry->GetGroup(), row.group);
    if (!IsOemEntry(pEntry->GetName())) {
      EXPECT_EQ(pEntry->GetFlags(), row.flags);
    }
    EXPECT_EQ(pEntry->GetSecondKey(), row.number);
    EXPECT_EQ(pEntry->GetMaxLength(), row.maxLength);
    if (row.width != 0) {
      EXPECT_EQ(pEntry->GetDisplayWidth(), row.width);
    }
    EXPECT_EQ(pEntry->HasCallback(), row.hasCallback);
    if (row.number != -1) {
      EXPECT_EQ(holder.FindPropByNumber(row.number), pEntry);
    }
  }
}

class VariableBasePropsTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CVariableBase variable;

  void SetUp() override {
    variable.SetProjekt(plant.get());
    variable.SetName(u"Pump");
    variable.SetDataType(1);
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
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
  }
  static VARIANT Text(const char16_t* psz) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(psz);
    return v;
  }
};

}  // namespace

TEST_F(VariableBasePropsTest, TheDescriptionHoldsEveryEntryInOrderWithItsAttributes) {
  ExpectDescription(variable, kVariableBase);
  EXPECT_EQ(variable.GetCurrentEntry(), Entry(u"Name"));
  EXPECT_EQ(Entry(u"Limits")->GetCommandTextId(), 3865);
  for (const char16_t* pszName : {u"NetAddr", u"DataBlock", u"Offset", u"BitAddr", u"Alignment"}) {
    ASSERT_TRUE(Entry(pszName)->HasDefault());
    EXPECT_EQ(Entry(pszName)->GetDefaultValue(), 0.0);
  }
  EXPECT_EQ(Entry(u"StringLength")->GetDefaultValue(), 5.0);
  EXPECT_EQ(CVariableBase::m_cStatic.GetClassName(), CString(u"CVariableBase"));
  std::unique_ptr<CPropBase> pCreated(CVariableBase::CreatePropBase());
  EXPECT_NE(dynamic_cast<CVariableBase*>(pCreated->GetThis()), nullptr);
  EXPECT_EQ(variable.GetPropDisplayName(), CString(u"Pump"));
}

// Without the module file beside the program the screen-alarming entries lose bits 0 and 4;
// the test runs in child processes, since a description is built once per process.
TEST(VariableBasePropsOem, TheScreenAlarmingEntriesDependOnTheModuleFile) {
  auto oemFlags = [] {
    CVariableBase variable;
    DWORD dwFlags = 0;
    for (const char16_t* pszName : {u"GRP_PictureAlarm", u"AlarmPV0", u"AlarmPV1", u"AlarmPV2"})
      dwFlags = dwFlags << 8 | variable.FindPropByName(pszName)->GetFlags();
    return dwFlags;
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CString strPath = QV_DirManager::GetManager()->GetExePath() + CVariableBase::kOemModuleFile;
  strPath.Replace(u'\\', u'/');  // the program's folder ends with the device separator
  const std::string path = CStringA(strPath).GetString();
  std::remove(path.c_str());
  EXPECT_EXIT(std::exit(oemFlags() == 0x000e0e0eu ? 0 : 1), ::testing::ExitedWithCode(0), "");
  FILE* pFile = std::fopen(path.c_str(), "wb");
  ASSERT_NE(pFile, nullptr);
  std::fclose(pFile);
  EXPECT_EXIT(std::exit(oemFlags() == 0x011f1f1fu ? 0 : 1), ::testing::ExitedWithCode(0), "");
  std::remove(path.c_str());
}

TEST(VariableRTProps, TheRuntimeDescriptionAddsTheValueAttributes) {
  CVariableRT variable;
  const std::vector<Row> rows = RuntimeRows();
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
  W value(1);
  value.SetStatus(0x1234);
  value.SetTimeSek(1000);
  value.SetTimeMilliSek(250);
  ASSERT_TRUE(variable.SetValueW(&value));

  auto* pStatus = dynamic_cast<CPropEntryVT_UI8*>(variable.FindPropByName(u"StatusValue"));
  auto* pString = dynamic_cast<CPropEntryVT_BSTR*>(variable.FindPropByName(u"StatusString"));
  auto* pTime = dynamic_cast<CPropEntryZT_DATETIME*>(variable.FindPropByName(u"LastUpdateTime"));
  auto* pMilli = dynamic_cast<CPropEntryVT_UI2*>(variable.FindPropByName(u"LastUpdateTimeMilliSeconds"));
  ASSERT_TRUE(pStatus && pString && pTime && pMilli);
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
  EXPECT_EQ(ullStatus, 0x1234u);
  EXPECT_EQ(dwSeconds, 1000u);
  EXPECT_EQ(wMilli, 250u);

  auto* pUser = dynamic_cast<CPropEntryVT_VARIANT*>(variable.FindPropByName(u"UserValue"));
  auto* pValue = dynamic_cast<CPropEntryVT_VARIANT*>(variable.FindPropByName(u"Value"));
  ASSERT_TRUE(pUser && pValue);
  EXPECT_EQ(pUser->CallSetter(&variable, QV_CVariant(3.5), 1), PROP_OK);
  EXPECT_EQ(pValue->CallSetter(&variable, QV_CVariant(42.0), 1), PROP_OK);
  QV_CVariant out;
  pUser->CallGetter(&variable, out, nullptr, nArg);
  EXPECT_EQ(out.vt, VT_R8);
  EXPECT_EQ(out.dblVal, 3.5);
  pValue->CallGetter(&variable, out, nullptr, nArg);
  EXPECT_EQ(out.dblVal, 42.0);
  EXPECT_EQ(variable.GetStoredValue().GetStatus(), 0x1234u);  // the driver's value is untouched
}
