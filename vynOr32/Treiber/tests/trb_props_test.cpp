// The property descriptions of the primary objects and of the driver object, the plug-in's
// configuration properties, and the driver object's automation members.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "DispTesting.h"
#include "RecDrvTesting.h"
#include "qvtools/QV_ObjectFile.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Treiber/DrvCfgPropEntry.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"

namespace {

using projekt_test::Utf8;

// One row of a description: the entry at that place of the list.
struct EntryRow {
  // The name is also used to label the other checks of the row when they fail.
  const char16_t* name;
  DWORD id;
  WORD varType;
  DWORD group;
  DWORD flags;
  // Not part of the flags: it is what the entry reports for a particular holder, so it can depend
  // on the state of that object.
  bool enabled;
};

// Compares the list strictly by position, so a new, removed or moved property means changing the
// rows at the same place.
void ExpectEntries(CPropBase& holder, const std::vector<EntryRow>& rows) {
  CPropEntryList* pList = holder.GetPropList();
  ASSERT_NE(pList, nullptr);
  // The count is asserted first, since the loop below takes one entry per row and would otherwise
  // run past the end of a shorter list.
  ASSERT_EQ(pList->GetCount(), static_cast<INT_PTR>(rows.size()));
  POSITION pos = pList->GetHeadPosition();
  for (const EntryRow& row : rows) {
    CPropEntryBase* pEntry = pList->GetNext(pos);
    const std::string name = vyn::Utf16ToUtf8(row.name);
    EXPECT_EQ(pEntry->GetName(), row.name);
    EXPECT_EQ(pEntry->GetId(), row.id) << name;
    EXPECT_EQ(pEntry->GetVarType(), row.varType) << name;
    EXPECT_EQ(pEntry->GetGroup(), row.group) << name;
    EXPECT_EQ(pEntry->GetFlags(), row.flags) << name;
    // The enabled state is asked through GetParam with the holder, the way an entry answers for
    // one object. A read-only field shows up here and not in the flags: Name and ID_Driver share
    // the flags 8 but differ in this value.
    CPropParam state;
    pEntry->GetParam(&holder, &state);
    EXPECT_EQ(state.IsEnabled() != FALSE, row.enabled) << name;
  }
}

// The property's value through its entry, as text.
std::string ValueText(CPropBase& holder, const char16_t* pszName) {
  CString text;
  holder.FindPropByName(pszName)->GetText(&holder, text);
  return Utf8(text);
}

}  // namespace

TEST(PrimPropObjProps, TheDescriptionShowsEveryFieldButTheDriverAndTheCountReadOnly) {
  CPrimPropObj prim;
  constexpr DWORD N = PROP_NO_GROUP;
  // None of these properties belongs to a group, in contrast to those of the driver object further
  // down.
  ExpectEntries(prim, {{u"Name", 24310, VT_BSTR, N, 8, false},     {u"ID_Driver", 22033, VT_UI4, N, 8, true},
                       {u"ObjTyp", 24311, VT_UI2, N, 8, false},    {u"Status", 24312, VT_UI2, N, 8, false},
                       {u"ModifiedCnt", 22034, VT_UI4, N, 8, true}, {u"Access", 24313, VT_UI2, N, 8, false},
                       {u"Count", 24314, VT_UI2, N, 8, false},     {u"Datatyp", 24315, VT_UI1, N, 8, false},
                       {u"ViewNet", 24316, VT_BOOL, N, 8, false},  {u"ViewDb", 24317, VT_BOOL, N, 8, false},
                       {u"ViewOfs", 24318, VT_BOOL, N, 8, false},  {u"ViewBit", 24319, VT_BOOL, N, 8, false},
                       {u"Aligment", 24320, VT_UI4, N, 8, false},  {u"Block", 24321, VT_UI4, N, 8, false},
                       {u"ObjName", 24322, VT_BSTR, N, 8, false},  {u"DataName", 24323, VT_BSTR, N, 8, false}});
  EXPECT_EQ(prim.GetCurrentEntry()->GetName(), u"Name");
  EXPECT_EQ(prim.FindPropByName(u"Name")->GetExtraFlags(), 0x80u);
  EXPECT_EQ(prim.FindPropByName(u"ObjName")->GetExtraFlags(), 0x40u);
  EXPECT_EQ(prim.FindPropByName(u"DataName")->GetExtraFlags(), 0x40u);
  EXPECT_EQ(prim.FindPropByName(u"Count")->GetExtraFlags(), 0u);
}

TEST(PrimPropObjProps, TheSettersWriteThePrimaryObjectAndTheGettersReadIt) {
  CPrimPropObj prim;
  struct Case {
    const char16_t* name;
    const char16_t* text;
  } cases[] = {{u"Name", u"Flag bytes"}, {u"ID_Driver", u"3"}, {u"ObjTyp", u"15"},     {u"Status", u"2"},
               {u"ModifiedCnt", u"9"},   {u"Access", u"3"},    {u"Count", u"4"},       {u"Datatyp", u"8"},
               {u"ViewNet", u"TRUE"},    {u"ViewDb", u"TRUE"}, {u"ViewOfs", u"TRUE"},  {u"ViewBit", u"TRUE"},
               {u"Aligment", u"2"},      {u"Block", u"16"},    {u"ObjName", u"MB"},    {u"DataName", u"BYTE"}};
  // SetText on the entry writes fields that are shown read-only too, such as Name. The read-only
  // state is enforced on the automation path, which the end of this test tries.
  for (const Case& c : cases) prim.FindPropByName(c.name)->SetText(&prim, c.text);

  // The reference is to the object inside prim, so it also shows the effect of later calls; the
  // last check relies on that.
  const CDrvPrimObj& object = prim.GetPrimObj();
  EXPECT_EQ(object.GetPrimName(), u"Flag bytes");
  EXPECT_EQ(prim.GetDriverId(), 3u);
  // The key combines two properties: the 8 comes from Datatyp and the 15 from ObjTyp. Swapped
  // arguments would describe another primary object.
  EXPECT_EQ(object.GetKey(), CDrvPrimObj::GetKey(8, 15));
  EXPECT_EQ(object.GetStatus(), 2);
  EXPECT_EQ(prim.GetModCount(), 9u);
  EXPECT_EQ(object.GetAccess(), 3);
  EXPECT_EQ(object.GetCount(), 4);
  EXPECT_TRUE(object.IsViewNet() && object.IsViewDb() && object.IsViewOfs() && object.IsViewBit());
  EXPECT_EQ(object.GetAlignment(), 2u);
  EXPECT_EQ(object.GetBlockSize(), 16u);
  EXPECT_EQ(object.GetObjName(), u"MB");
  EXPECT_EQ(object.GetDataName(), u"BYTE");
  // Reading back must give the very text that was written, so numbers come without padding and a
  // set flag reads as TRUE.
  for (const Case& c : cases) {
    CString text;
    prim.FindPropByName(c.name)->GetText(&prim, text);
    EXPECT_EQ(text, c.text) << vyn::Utf16ToUtf8(c.name);
  }
  // Automation refuses the fields shown read-only.
  EXPECT_EQ(prim.SetPropertyByName(u"Name", QV_CVariant(u"Other")), PROP_READONLY);
  // The refusal must leave the value alone as well as return the code, so the name is still the
  // one written through SetText.
  EXPECT_EQ(object.GetPrimName(), u"Flag bytes");
}

namespace {

class TrbPropsTest : public treiber_test::RecDrvProjectTest {
 protected:
  // The driver is not started, so its description can be examined without a connection. Tests that
  // need the plug-in's own properties start it themselves.
  std::unique_ptr<CTrb> Driver() {
    auto pDriver = std::make_unique<CTrb>(projekt.get(), u"recdrv", u"Line 1");
    pDriver->SetDriverId(42);
    return pDriver;
  }

  // The ids of the driver's configuration entries, in the order they were added.
  static std::vector<DWORD> CfgIds(CTrb& driver) {
    std::vector<DWORD> ids;
    CPropEntryList* pList = driver.GetDynPropList();
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) ids.push_back(pList->GetNext(pos)->GetId());
    return ids;
  }
};

}  // namespace

TEST_F(TrbPropsTest, TheDescriptionShowsTheRecordWithNamesKindAndSimulationReadOnly) {
  auto pDriver = Driver();
  // A group is referred to by the id of its own entry: G and S are the ids of GRP_General and
  // GRP_Simulation in the first two rows.
  constexpr DWORD N = PROP_NO_GROUP, G = 24708, S = 25538;
  ExpectEntries(*pDriver, {{u"GRP_General", 24708, PROPTYPE_KNOTEN, N, 1, true},
                           {u"GRP_Simulation", 25538, PROPTYPE_KNOTEN, N, 1, true},
                           {u"ModifiedCnt", 22034, VT_UI4, N, 8, true},
                           {u"Name", 23251, VT_BSTR, G, 287, false},
                           {u"Description", 23256, VT_BSTR, G, 287, true},
                           {u"NameFile", 23252, VT_BSTR, G, 287, false},
                           {u"DriverTyp", 23253, VT_UI2, G, 8, false},
                           {u"Configuration", 23255, PROPTYPE_MEMFILE, G, 265, true},
                           {u"SystemModelGroup", 25521, PROPTYPE_AKZ, G, 31, false},  // no global project
                           {u"DriverId", 25377, VT_UI4, N, 2, true},
                           {u"SimulPort", 25539, VT_UI2, S, 31, false},
                           {u"SimulEvPort", 25542, VT_UI2, S, 31, false},
                           {u"SimulName", 25541, VT_BSTR, S, 31, false}});
  // The two group entries and ModifiedCnt come earlier in the list, so the current entry is a
  // chosen one and not simply the first.
  EXPECT_EQ(pDriver->GetCurrentEntry()->GetName(), u"Name");
  struct Attributes {
    const char16_t* name;
    LONG nMaxLength;
    DWORD dwEditKind;
    LONG nWidth;
  } attributes[] = {{u"Name", 50, 4, 125}, {u"Description", 256, 4, 150}, {u"NameFile", 50, 0, 100},
                    {u"SystemModelGroup", 0, 4, 250}, {u"SimulName", 15, 0, -1}};
  // These attributes are kept per entry and are not covered by the row comparison above, so they
  // are checked by name.
  for (const Attributes& a : attributes) {
    CPropEntryBase* pEntry = pDriver->FindPropByName(a.name);
    EXPECT_EQ(pEntry->GetMaxLength(), a.nMaxLength) << vyn::Utf16ToUtf8(a.name);
    EXPECT_EQ(pEntry->GetEditKind(), a.dwEditKind) << vyn::Utf16ToUtf8(a.name);
    EXPECT_EQ(pEntry->GetDisplayWidth(), a.nWidth) << vyn::Utf16ToUtf8(a.name);
  }

  // The object's own setters work regardless of the read-only display, which makes it possible to
  // fill the simulation fields here.
  pDriver->SetSimulPort(7001);
  pDriver->SetSimulName(u"Sim");
  pDriver->SetDescription(u"Press line");
  EXPECT_EQ(ValueText(*pDriver, u"NameFile"), "recdrv");
  EXPECT_EQ(ValueText(*pDriver, u"Description"), "Press line");
  EXPECT_EQ(ValueText(*pDriver, u"DriverTyp"), "1");
  EXPECT_EQ(ValueText(*pDriver, u"DriverId"), "42");
  EXPECT_EQ(ValueText(*pDriver, u"SimulPort"), "7001");
  EXPECT_EQ(ValueText(*pDriver, u"SimulName"), "Sim");
  // Automation writes what is not shown read-only; the driver id and file name have no setter.
  EXPECT_EQ(pDriver->SetPropertyByName(u"Description", QV_CVariant(u"Line one")), PROP_OK);
  EXPECT_EQ(pDriver->GetDescription(), u"Line one");
  // The same kind of call as for Description is refused here, because SimulName is shown
  // read-only.
  EXPECT_EQ(pDriver->SetPropertyByName(u"SimulName", QV_CVariant(u"X")), PROP_READONLY);
  // Writing to an entry without a setter has no effect: the text "1" is dropped and the id stays
  // 42.
  pDriver->FindPropByName(u"DriverId")->SetText(pDriver.get(), u"1");
  EXPECT_EQ(pDriver->GetDriverId(), 42u);
  // SimulEvPort is read-only on display but has a setter, so SetText gets through where automation
  // would be refused.
  pDriver->FindPropByName(u"SimulEvPort")->SetText(pDriver.get(), u"7002");
  EXPECT_EQ(pDriver->GetSimulEvPort(), 7002);
  pDriver->FindPropByName(u"ModifiedCnt")->SetText(pDriver.get(), u"5");
  EXPECT_EQ(pDriver->GetModCount(), 5u);
}

TEST_F(TrbPropsTest, TheConfigurationTakesTheDriverInformationAndTheRecordAndKeepsThePosition) {
  auto pDriver = Driver();
  CTrbInfo info;
  // A flag that can be recognised afterwards shows that the information was really read from the
  // file and not just created.
  info.SetTagNrAsName(true);
  QV_CMemFile record(64);
  record.Write("\x05\x06\x07", 3);
  QV_CMemFile value(256);
  std::unique_ptr<QV_CSerialize> pContext = MakeLinkContext(projekt.get());
  // The value holds two objects one after the other, first the driver information and then the
  // plug-in's record. The setter reads them in this order, so swapping the two writes would break
  // the test. Both are written with the same link context.
  ASSERT_TRUE(c_funktionSerializeObjectInFile(&value, &info, pContext.get()));
  ASSERT_TRUE(c_funktionSerializeObjectInFileDirekt(&value, &record, pContext.get()));
  // A position in the middle of the data is chosen on purpose. The setter must read from the
  // beginning in spite of it and put the position back to 2 when done.
  value.Seek(2, CFile::begin);

  auto* pMemEntry = dynamic_cast<CPropEntryZT_MEMFILE*>(pDriver->FindPropByName(u"Configuration"));
  ASSERT_NE(pMemEntry, nullptr);
  EXPECT_EQ(pMemEntry->CallSetter(pDriver.get(), value, 0), PROP_OK);
  EXPECT_EQ(value.GetPosition(), 2u);
  ASSERT_NE(pDriver->GetTrbInfo(), nullptr);
  EXPECT_TRUE(pDriver->GetTrbInfo()->GetTagNrAsName());
  // Just the three bytes of the record arrive in the configuration; the information in front of
  // them goes to its own member.
  ASSERT_EQ(pDriver->GetConfiguration().GetLength(), 3u);
  BYTE bytes[3] = {};
  // Reading starts at the current position, so it is set to the beginning first. The last of the
  // three bytes is compared, which also shows that the data was not shifted.
  pDriver->GetConfiguration().SeekToBegin();
  pDriver->GetConfiguration().Read(bytes, 3);
  EXPECT_EQ(bytes[2], 0x07);
}

TEST_F(TrbPropsTest, ARunningPluginAddsItsConfigurationPropertiesOnce) {
  // Three properties of different types, whose order in the record decides their ids.
  plugin.record().cfgProps = {{u"Baud", VT_I4}, {u"Parity", VT_I2}, {u"Port", VT_BSTR}};
  auto pDriver = Driver();
  pDriver->AddDriverProperties();
  EXPECT_TRUE(CfgIds(*pDriver).empty());  // not connected: nothing asked
  // The record is empty because the driver has not been started: a missing connection ends the
  // call before any command is sent.
  EXPECT_TRUE(plugin.record().codes.empty());

  ASSERT_TRUE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  pDriver->AddDriverProperties();
  // Ids are given downwards from 65535, so the entries at index 0, 1 and 2 get 65535, 65534 and
  // 65533.
  EXPECT_EQ(CfgIds(*pDriver), (std::vector<DWORD>{65535, 65534, 65533}));
  pDriver->AddDriverProperties();
  // A second call gives the same ids again and no duplicates, because the former entries are
  // replaced and the numbering begins anew.
  EXPECT_EQ(CfgIds(*pDriver), (std::vector<DWORD>{65535, 65534, 65533}));
  // The plug-in is asked afresh by each call on a connected driver. Two such calls give 2; the
  // call before the start adds nothing.
  EXPECT_EQ(std::count(plugin.record().codes.begin(), plugin.record().codes.end(), CCmdDrv::CMD_CFG_PROP_LIST), 2);

  auto* pBaud = dynamic_cast<CDrvCfgPropEntry*>(pDriver->FindPropById(65535));
  ASSERT_NE(pBaud, nullptr);
  EXPECT_EQ(pBaud->GetName(), u"Baud");
  EXPECT_EQ(pBaud->GetVarType(), VT_I4);
  // The plug-in's properties are placed in the general group, whose entry has the id 24708.
  EXPECT_EQ(pBaud->GetGroup(), 24708u);
  EXPECT_EQ(pBaud->GetFlags(), 2u);
  EXPECT_EQ(pBaud->GetTextId(), 65535);
  // The value is not kept in the entry: writing passes it to the plug-in's record, and reading
  // fetches it from there.
  EXPECT_EQ(pBaud->SetValue(QV_CVariant(19200)), PROP_OK);
  EXPECT_EQ(plugin.record().cfgValues[u"Baud"], 19200);
  QV_CVariant read;
  EXPECT_TRUE(pBaud->GetValue(&read));
  EXPECT_EQ(c_funktionVariantToDouble(&read), 19200);

  // A refused query leaves the caller's value as it was; a refused write answers 1.
  plugin.record().failing = {CCmdDrv::CMD_CFG_PROP_GET, CCmdDrv::CMD_CFG_PROP_SET};
  // The 7 differs from the stored 19200, so the check can tell a value left alone from one that
  // was overwritten.
  QV_CVariant kept(7);
  EXPECT_FALSE(pBaud->GetValue(&kept));
  EXPECT_EQ(c_funktionVariantToDouble(&kept), 7);
  EXPECT_EQ(pBaud->SetValue(QV_CVariant(1)), PROP_OUTOFLIMITS);
  // The refused write of 1 must not reach the plug-in's values, so the earlier 19200 is still
  // there.
  EXPECT_EQ(plugin.record().cfgValues[u"Baud"], 19200);
}

TEST_F(TrbPropsTest, APluginThatRefusesTheListAddsNothing) {
  plugin.record().cfgProps = {{u"Baud", VT_I4}};
  // Just the list query is refused, so the start still succeeds and the driver is connected when
  // the properties are asked for.
  plugin.record().failing = {CCmdDrv::CMD_CFG_PROP_LIST};
  auto pDriver = Driver();
  ASSERT_TRUE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  pDriver->AddDriverProperties();
  EXPECT_TRUE(CfgIds(*pDriver).empty());
  // The driver's fixed properties must survive a refused query, so one of them is looked up as a
  // sample.
  EXPECT_NE(pDriver->FindPropByName(u"Name"), nullptr);
}

TEST_F(TrbPropsTest, AutomationReadsTheNamesAndTheManagerButSetsNothing) {
  CVarVerw* pVerw = projekt->GetVarVerw();
  auto pDriver = Driver();
  IDispatch* pDispatch = pDriver->GetIDispatch(FALSE);
  ASSERT_NE(pDispatch, nullptr);
  // The automation names differ from those of the property description: Identification gives the
  // driver's name, while Name gives the plug-in's file name.
  struct Case {
    const char16_t* member;
    const char* text;
  } cases[] = {{u"Identification", "Line 1"}, {u"Name", "recdrv"}};
  for (const Case& c : cases) {
    treiber_test::DispResult result;
    treiber_test::CallByName(pDispatch, c.member, DISPATCH_PROPERTYGET, {}, result);
    ASSERT_EQ(result.hr, S_OK) << c.text;
    EXPECT_EQ(Utf8(c_funktionVariantToCString(&result.value)), c.text);
  }
  treiber_test::DispResult parent;
  treiber_test::CallByName(pDispatch, u"Parent", DISPATCH_PROPERTYGET, {}, parent);
  ASSERT_EQ(parent.hr, S_OK);
  // Whether the fixture's project has a manager is left open, and both outcomes are covered:
  // without one the property succeeds with a null object.
  EXPECT_EQ(parent.Dispatch(), pVerw != nullptr ? pVerw->GetIDispatch(FALSE) : nullptr);

  treiber_test::DispResult put;
  treiber_test::CallByName(pDispatch, u"Identification", DISPATCH_PROPERTYPUT, {QV_CVariant(u"Other")}, put);
  // The exact error code is left open. What counts is that the put fails and that the name,
  // checked next, stays the same.
  EXPECT_NE(put.hr, S_OK);
  EXPECT_EQ(pDriver->GetName(), u"Line 1");
}

TEST_F(TrbPropsTest, ConfigurationEntriesNeverAskAnotherOrAGoneDriver) {
  plugin.record().cfgProps = {{u"Baud", VT_I4}};
  auto pFirst = Driver();
  // Both drivers use the same plug-in, so their entries have the same names and ids. The driver
  // behind an entry is what tells them apart.
  auto pSecond = std::make_unique<CTrb>(projekt.get(), u"recdrv", u"Line 2");
  ASSERT_TRUE(pFirst->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  ASSERT_TRUE(pSecond->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  pFirst->AddDriverProperties();
  auto* pEntry = dynamic_cast<CDrvCfgPropEntry*>(pFirst->FindPropById(65535));
  ASSERT_NE(pEntry, nullptr);
  // Each entry remembers the driver it was made for and sends its queries there.
  EXPECT_EQ(pEntry->GetDriver(), pFirst.get());

  // The second driver's list replaces the first one's entries by its own.
  pSecond->AddDriverProperties();
  // The entry is looked up again because the previous pointer belongs to a replaced entry and must
  // not be used any more. The id 65535 is the same, but its driver is now the second one.
  pEntry = dynamic_cast<CDrvCfgPropEntry*>(pSecond->FindPropById(65535));
  ASSERT_NE(pEntry, nullptr);
  EXPECT_EQ(pEntry->GetDriver(), pSecond.get());
  // Its entries go with it.
  pSecond.reset();
  // The driver objects share one description, so the lookup through the first driver shows that
  // the entries of the second are gone. The first driver's own entries do not come back by
  // themselves; AddDriverProperties would have to be called again.
  EXPECT_EQ(pFirst->FindPropById(65535), nullptr);
}
