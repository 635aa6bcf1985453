// Value writes and reads through the drivers: one poke per driver, a failing driver that does not
// stop the others, the names the plug-in sees, writes from text with their range checks, status
// and time flags, status bits from text and as text, and reads answered from the stored value
// or by the driver.
#include <gtest/gtest.h>

#include "VerbindungTesting.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Variablen/LastWrittenVariable.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"

using namespace treiber_test;

namespace {

using Poke = RecDrvRecord::Poke;

// A write list that owns its values, as the variables hand them over.
std::unique_ptr<SL> Writes(std::initializer_list<std::pair<DWORD, double>> values) {
  auto pList = std::make_unique<SL>();
  for (const auto& [dwKanal, dValue] : values)
    pList->AddTail(new WP(QV_TYPE_LREAL, dwKanal, nullptr, 0, 0, WP_CMD_SET_VALUE, dValue, 0, 1));
  return pList;
}

std::vector<DWORD> Channels(const std::vector<Poke>& pokes) {
  std::vector<DWORD> channels;
  for (const Poke& poke : pokes) channels.push_back(poke.dwKanal);
  std::sort(channels.begin(), channels.end());
  return channels;
}

class ValueWriteTest : public ConnectionTest {};

}  // namespace

TEST_F(ValueWriteTest, ThreeValuesOfTwoDriversGiveTwoPokesAndTheFailureOfTheSecond) {
  AddDriver(2, u"recdrv", u"Line 2");  // its plug-in is never started: its poke fails
  AddVariable(1);
  AddVariable(2);
  AddVariable(3, 2);
  // The value of driver 2 stands between those of the first driver, so V1 and V2 share a poke only
  // if the write gathers values by driver and not by neighbours in the list. Channel 99 has no
  // variable and shows up in no poke.
  std::unique_ptr<SL> pValues = Writes({{1, 1.5}, {3, 3.5}, {2, 2.5}, {99, 9.0}});
  EXPECT_FALSE(verw->WriteValueList(*pValues));
  ASSERT_EQ(plugin.record().poked.size(), 1u);
  EXPECT_EQ(Channels(plugin.record().poked[0]), (std::vector<DWORD>{1, 2}));
  EXPECT_EQ(pValues->GetCount(), 4);  // the caller's values stay the caller's

  plugin.record().poked.clear();
  std::unique_ptr<SL> pFirst = Writes({{2, 7.0}});
  EXPECT_TRUE(verw->WriteValueList(*pFirst));
  ASSERT_EQ(plugin.record().poked.size(), 1u);
  EXPECT_EQ(plugin.record().poked[0][0].dValue, 7.0);
  EXPECT_EQ(plugin.record().poked[0][0].strVarName, CString(u"V2"));

  // A refused poke makes the write fail.
  plugin.record().failing.insert(CCmdDrv::CMD_POKE_VALUE);
  EXPECT_FALSE(verw->WriteValueList(*pFirst));
  SL empty;
  // Pokes are still set to fail here, so TRUE for an empty list shows that no poke was needed.
  EXPECT_TRUE(verw->WriteValueList(empty));
}

TEST_F(ValueWriteTest, TheDriverSeesTheTagNameWhenItsInformationAsksForIt) {
  CVariableRT* pVariable = AddVariable(1);
  pVariable->SetTagname(u"T-100");
  CTrbInfo info;
  info.SetTagNrAsName(true);
  // The driver takes ownership of its own copy of the information. Without this flag the plug-in
  // gets the variable name, as V2 in the test before.
  driver->SetTrbInfo(std::make_unique<CTrbInfo>(info));
  std::unique_ptr<SL> pValues = Writes({{1, 1.0}});
  EXPECT_TRUE(verw->WriteValueList(*pValues));
  ASSERT_EQ(plugin.record().poked.size(), 1u);
  EXPECT_EQ(plugin.record().poked[0][0].strVarName, CString(u"T-100"));
}

TEST_F(ValueWriteTest, WritesFromTextCheckTheRangeAndCarryStatusAndTime) {
  CVariableRT* pNumber = AddVariable(1);
  pNumber->SetRangeMin(0.0);
  pNumber->SetRangeMax(100.0);
  struct Case {
    const char* name;
    int nKind;
    const char16_t* text;
    BOOL bStatus, bTime;
    BOOL bResult;
    DWORD dwCommand;
  } cases[] = {
      {"in range", VALUE_TEXT_SET, u"42", FALSE, FALSE, TRUE, WP_CMD_SET_VALUE},
      {"kind 2", VALUE_TEXT_KIND2, u"1", FALSE, FALSE, TRUE, WP_CMD_KIND2},
      {"above the range", VALUE_TEXT_SET, u"100.5", FALSE, FALSE, FALSE, 0},
      {"below the range", VALUE_TEXT_SET, u"-1", FALSE, FALSE, FALSE, 0},
      {"with status and time", VALUE_TEXT_SET, u"3", TRUE, TRUE, TRUE,
       WP_CMD_SET_VALUE | WP_CMD_WITH_STATUS | WP_CMD_WITH_TIME},
      {"unknown kind", 9, u"3", FALSE, FALSE, FALSE, 0},
  };
  for (const Case& c : cases) {
    plugin.record().poked.clear();
    // Each case passes the same numbers for status and time, and only bStatus and bTime decide
    // whether the command carries the flags for them. 100.5 fails against the maximum of 100, so
    // the call returns FALSE and the plug-in records nothing.
    EXPECT_EQ(verw->WriteVariableText(c.nKind, c.text, pNumber, 0x20, 0x1, 500, 7, c.bStatus, c.bTime), c.bResult)
        << c.name;
    if (c.dwCommand == 0) {
      EXPECT_TRUE(plugin.record().poked.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(plugin.record().poked.size(), 1u) << c.name;
    EXPECT_EQ(plugin.record().poked[0][0].dwCommand, c.dwCommand) << c.name;
  }

  // A bit takes 0 and 1 only, whatever its range says.
  CVariableRT* pBit = AddVariable(2);
  pBit->SetDataType(QV_TYPE_BOOL);
  pBit->SetRangeMax(100.0);
  EXPECT_TRUE(verw->WriteVariableText(VALUE_TEXT_SET, u"1", pBit, 0, 0, 0, 0, FALSE, FALSE));
  EXPECT_FALSE(verw->WriteVariableText(VALUE_TEXT_SET, u"2", pBit, 0, 0, 0, 0, FALSE, FALSE));
}

TEST_F(ValueWriteTest, AReadOfAVariableWithAValueAsksNoDriver) {
  CVariableRT* pVariable = AddVariable(1);
  std::unique_ptr<WS> pStored(Value(1, 12.5, 4711));
  pVariable->SetValueW(pStored.get());
  W read;
  ASSERT_TRUE(verw->ReadVariableValue(read, pVariable));
  EXPECT_EQ(read.COleVariantToDouble(), 12.5);
  EXPECT_EQ(read.GetTimeSek(), 4711u);
  // An empty record of codes shows that value and time came from the variable, without any command
  // to the plug-in.
  EXPECT_TRUE(plugin.record().codes.empty());

  // Without a value the driver is asked; the plug-in answers with no value list: nothing read.
  CVariableRT* pEmpty = AddVariable(2);
  W untouched;
  // The 9 is a mark: a failed read must leave the caller's value as it was, so the time is still 9
  // afterwards.
  untouched.SetTimeSek(9);
  EXPECT_FALSE(verw->ReadVariableValue(untouched, pEmpty));
  EXPECT_EQ(untouched.GetTimeSek(), 9u);
  EXPECT_EQ(plugin.record().codes, (Codes{CCmdDrv::CMD_REQ}));
}

TEST_F(ValueWriteTest, AReadReachesThePluginWithItsValuesAndTakesItsAnswer) {
  plugin.record().answersRequests = true;
  plugin.record().requestAnswer = 42;
  CVariableRT* pStored = AddVariable(1);
  std::unique_ptr<WS> pValue(Value(1, 12.5, 4711));
  pStored->SetValueW(pValue.get());
  CVariableRT* pFirst = AddVariable(2);
  CVariableRT* pSecond = AddVariable(3);

  W read;
  ASSERT_TRUE(verw->ReadVariableValue(read, pFirst));
  EXPECT_EQ(read.COleVariantToDouble(), 42.0);
  EXPECT_EQ(plugin.record().requestKinds, (std::vector<DWORD>{CDrvCmdReq::REQ_1}));
  ASSERT_EQ(plugin.record().requestedValues.size(), 1u);
  EXPECT_EQ(plugin.record().requestedValues[0], std::make_pair(DWORD{2}, std::u16string(u"V2")));

  // One request of the driver for the variables without a value; the stored one is not asked.
  plugin.record().requestedValues.clear();
  // The map holds only pointers to these three, and the results are written into them, so they
  // must outlive the call.
  WP stored, first, second;
  CVarWPMap values;
  values.SetAt(pStored, &stored);
  values.SetAt(pFirst, &first);
  values.SetAt(pSecond, &second);
  first.GetSetKanalNummer() = 2;
  second.GetSetKanalNummer() = 3;
  ASSERT_TRUE(ReadValuesFromDrivers(values));
  std::vector<std::pair<DWORD, std::u16string>> asked = plugin.record().requestedValues;
  // The order inside the request is not under test, so the list is sorted. V2 is asked again
  // although a read gave 42 for it before: that answer went to the caller and was not stored in
  // the variable.
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (std::vector<std::pair<DWORD, std::u16string>>{{2, u"V2"}, {3, u"V3"}}));
  EXPECT_EQ(stored.COleVariantToDouble(), 12.5);
  EXPECT_EQ(first.COleVariantToDouble(), 42.0);
  EXPECT_EQ(second.COleVariantToDouble(), 42.0);

  // A refused request reads nothing.
  plugin.record().failing.insert(CCmdDrv::CMD_REQ);
  W untouched;
  untouched.SetTimeSek(9);
  EXPECT_FALSE(verw->ReadVariableValue(untouched, pFirst));
  EXPECT_EQ(untouched.GetTimeSek(), 9u);
}

TEST_F(ValueWriteTest, StatusBitsFromTextBecomeStatusMaskAndValues) {
  ASSERT_TRUE(projekt->ReadStatusTexts());
  CVariableRT* pVariable = AddVariable(1);
  pVariable->SetDataType(QV_TYPE_LREAL);
  struct Sent {
    DWORD dwCommand;
    ULONGLONG ullStatus, ullMask;
    double dValue;
    bool operator==(const Sent& o) const {
      return dwCommand == o.dwCommand && ullStatus == o.ullStatus && ullMask == o.ullMask && dValue == o.dValue;
    }
  };
  constexpr DWORD kBits = WP_CMD_STATUS_BITS;
  // M2 is bit 1, hence 0b10 as status and mask; OFF=0 adds WP_CMD_BIT20 to the same command with
  // the value 0.0.
  const Sent offWithM2 = {kBits | WP_CMD_BIT20, 0b10, 0b10, 0.0};
  struct Case {
    const char16_t* text;
    // TRUE makes the passed status words 0x20 and 0x1 count, which join to 0x20 | 0x1 << 32 =
    // 0x100000020 under a full mask, whatever the text sets.
    BOOL bStatusGiven;
    // One inner vector per poke, one Sent per value in it; an empty outer vector means that no
    // poke went out. M1=1,M3=0 names bits 0 and 2, so the mask is 0b101 and the status 0b1: M3 is
    // written as 0 because it is in the mask. m16:1 shows that lower case and a colon are taken
    // too.
    std::vector<std::vector<Sent>> pokes;
  } cases[] = {
      {u"M1=1,M3=0", FALSE, {{{kBits, 0b1, 0b101, 0.0}}}},
      {u"m16:1", FALSE, {{{kBits, 1ULL << 15, 1ULL << 15, 0.0}}}},
      {u"OFF=1", FALSE, {{{WP_CMD_BIT20, 0, 0, 1.0}}}},
      {u"ALT_VAL=1", FALSE, {{{WP_CMD_BIT27, 0, 0, 1.0}}}},
      // Both values: the second write carries the first value and ALT_VAL's own.
      {u"M2=1,OFF=0,ALT_VAL=1", FALSE, {{offWithM2}, {offWithM2, {WP_CMD_BIT27, 0, 0, 1.0}}}},
      // A given status replaces the parsed one.
      {u"M1=1", TRUE, {{{kBits | WP_CMD_WITH_STATUS, 0x100000020, ~0ULL, 0.0}}}},
      // Bits above 15 other than OFF and ALT_VAL, and names that are no whole word, write nothing.
      {u"INVALID=1,XM1=1,M1=10", FALSE, {}},
      {u"", FALSE, {}},
  };
  for (const Case& c : cases) {
    plugin.record().poked.clear();
    // TRUE is expected for every text, even one that names no writable bit: nothing to write is no
    // failure.
    EXPECT_TRUE(verw->WriteVariableText(VALUE_TEXT_STATUS, c.text, pVariable, 0x20, 0x1, 0, 0, c.bStatusGiven, FALSE))
        << vyn::Utf16ToUtf8(c.text);
    std::vector<std::vector<Sent>> pokes;
    for (const auto& poke : plugin.record().poked) {
      std::vector<Sent>& sent = pokes.emplace_back();
      // Only the status bits under the mask are written.
      for (const Poke& value : poke)
        sent.push_back({value.dwCommand, value.ullStatus & value.ullStatusMaske, value.ullStatusMaske, value.dValue});
    }
    EXPECT_TRUE(pokes == c.pokes) << vyn::Utf16ToUtf8(c.text);
  }
}

TEST_F(ValueWriteTest, TheStatusTextNamesTheSetBits) {
  ASSERT_TRUE(projekt->ReadStatusTexts());
  const auto bit = [](int n) { return 1ULL << n; };
  struct Case {
    ULONGLONG ullStatus;
    // 1 adds =1 to M1 and OFF, while WR_ACK stays bare. Bits 21 and 26 yield no name, so a status
    // of only these gives FALSE and an empty string.
    int nWithValues;
    BOOL bResult;
    const char* text;
  } cases[] = {
      {0, 0, FALSE, ""},
      {bit(0) | bit(20) | bit(40), 0, TRUE, "M1,OFF,WR_ACK"},
      {bit(0) | bit(20) | bit(40), 1, TRUE, "M1=1,OFF=1,WR_ACK"},
      {bit(21) | bit(26), 0, FALSE, ""},
  };
  for (const Case& c : cases) {
    // The old content must go even when the result is FALSE.
    CString text(u"old");
    EXPECT_EQ(verw->GetStatusText(projekt.get(), c.ullStatus, text, c.nWithValues), c.bResult) << c.ullStatus;
    EXPECT_EQ(projekt_test::Utf8(text), c.text) << c.ullStatus;
  }
  // Without a project the manager's own names the bits; a variable's status string reads it.
  CString text;
  EXPECT_TRUE(verw->GetStatusText(nullptr, bit(18), text, 0));
  EXPECT_EQ(projekt_test::Utf8(text), "INVALID");
  CVariableRT* pVariable = AddVariable(1);
  // Bits 11 and 27 come out as TIMEOUT and ALT_VAL, lowest bit first.
  std::unique_ptr<WS> pValue(Value(1, 1.0, 1000, bit(11) | bit(27)));
  pVariable->SetValueW(pValue.get());
  BSTR status = pVariable->GetStatusString();
  EXPECT_EQ(vyn::Utf16ToUtf8(status), "TIMEOUT,ALT_VAL");
  // GetStatusString hands over a BSTR that the caller has to free, so the text is converted and
  // compared before this call.
  SysFreeString(status);
}

namespace {

constexpr char kSysMath[] = "sysMath";

// The texts system variable 72 was given.
std::vector<std::string>& LastWritten() {
  // The recording lambda captures nothing and reaches the texts through this function. They live
  // on between tests, so each use starts with clear().
  static std::vector<std::string> texts;
  return texts;
}

}  // namespace

TEST_F(ValueWriteTest, ASingleWrittenValueNamesItsVariableInSystemVariable72) {
  AddDriver(2, u"SYSDRV", u"System");
  AddVariable(1);
  AddVariable(2);
  CVariableRT* pLastWritten = AddVariable(72, 2);
  CAddressInfo address;
  // The variable with this offset is not recorded when it is written itself; V73 lies on the same
  // driver without it and is recorded as 72=V73.
  address.SetOffset(SYSVAR_LAST_WRITTEN_VARIABLE);
  pLastWritten->SetAddressInfo(&address);
  AddVariable(73, 2);

  // Without the system and math driver nothing is recorded.
  LastWritten().clear();
  EXPECT_TRUE(verw->WriteValueList(*Writes({{1, 1.0}})));
  EXPECT_TRUE(LastWritten().empty());

  projekt_test::RegistryScope registry;
  CProjektModules& m = GetProjektModules();
  m.sysMath = CSysMathEntry{};
  projekt_test::Record<CSysMathGlobal, CProjektRT, kSysMath>(m.sysMath);
  // Each call is kept as number=text, so writing V1 gives 72=V1. It reads bstrVal directly and
  // therefore takes string variants only.
  m.sysMath.pfnSystemWertSetzenVariant = [](CSysMathGlobal&, WORD wNumber, const VARIANT& value) -> BOOL {
    LastWritten().push_back(std::to_string(wNumber) + "=" + projekt_test::Utf8(CString(value.bstrVal)));
    return TRUE;
  };
  // From here on names are recorded; the same write before it left the list empty.
  ASSERT_TRUE(projekt->CreateSysMath(FALSE));
  struct Case {
    const char* what;
    std::unique_ptr<SL> pValues;
    std::vector<std::string> recorded;
  } cases[] = {
      {"one value", Writes({{1, 1.0}}), {"72=V1"}},
      {"two values", Writes({{1, 1.0}, {2, 2.0}}), {}},
      {"an unknown channel", Writes({{99, 1.0}}), {}},
      {"system variable 72 itself", Writes({{72, 0.0}}), {}},
      {"another system variable", Writes({{73, 0.0}}), {"72=V73"}},
  };
  for (const Case& c : cases) {
    LastWritten().clear();
    // The result is not checked: only what was recorded counts, also for channel 99 and the
    // variables of driver 2.
    verw->WriteValueList(*c.pValues);
    EXPECT_EQ(LastWritten(), c.recorded) << c.what;
  }
  // registry is destroyed only when the test ends, after the system and math driver has been taken
  // down here.
  projekt->DeleteSysMath(FALSE);
}

