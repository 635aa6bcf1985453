// Value writes and reads through the drivers: one poke per driver, a failing driver that does not
// stop the others, the names the plug-in sees, writes from text with their range checks, status
// and time flags, and a read answered from the stored value.
#include <gtest/gtest.h>

#include "VerbindungTesting.h"
#include "vynor/Treiber/ValueWrite.h"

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
  EXPECT_TRUE(verw->WriteValueList(empty));
}

TEST_F(ValueWriteTest, TheDriverSeesTheTagNameWhenItsInformationAsksForIt) {
  CVariableRT* pVariable = AddVariable(1);
  pVariable->SetTagname(u"T-100");
  CTrbInfo info;
  info.SetTagNrAsName(true);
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
  EXPECT_TRUE(plugin.record().codes.empty());

  // Without a value the driver is asked; the plug-in answers with no value list: nothing read.
  CVariableRT* pEmpty = AddVariable(2);
  W untouched;
  untouched.SetTimeSek(9);
  EXPECT_FALSE(verw->ReadVariableValue(untouched, pEmpty));
  EXPECT_EQ(untouched.GetTimeSek(), 9u);
  EXPECT_EQ(plugin.record().codes, (Codes{CCmdDrv::CMD_REQ}));
}
