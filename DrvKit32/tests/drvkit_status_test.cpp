// The driver's status variables (object type 35) and the 1-of-N object selections.
#include <gtest/gtest.h>

#include "TestDriver.h"
#include "qvtools/DSelect_1_N.h"

namespace {

using drvtest::TestDriver;

class StatusDriver : public TestDriver {
 public:
  StatusDriver() : TestDriver(2, 32) { RegisterStatusVariableTypes(); }
  // Advises a status variable of the type on the selector.
  void AdviseStatus(DWORD dwChannel, BYTE byType, DWORD dwSelector) {
    CDrvCmdAdviseVar cmd;
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwChannel);
    pVar->SetKanalTyp(DRV_OBJTYPE_STATUS);
    pVar->SetDatenart(byType);
    pVar->SetAddressInfo(new CAddressInfo(0, 0, dwSelector, 0, nullptr));
    cmd.Add(pVar);
    Advise(1, &cmd);
  }
  void WriteStatus(DWORD dwChannel, BYTE byType, DWORD dwSelector, double dValue) {
    CAddressInfo address(0, 0, dwSelector, 0, nullptr);
    CDrvCmdPokeValue poke;
    poke.Add(new WP(CString(u"S"), byType, dwChannel, &address, DRV_OBJTYPE_STATUS, 0, DRV_POKE_VALUE, dValue, 0, 1));
    Poke(&poke);
    ProcessPokes();
  }
  void SetRT() { m_lRT = 1; }
};

TEST(DrvKitStatus, SelectorsDeliverTheDriversValues) {
  struct Case {
    DWORD dwSelector;
    double dValue;
  };
  const Case cases[] = {{49, 6}, {50, 50}, {51, 0}, {52, 1}, {60, 1073741824}, {5, 0}, {4, 1}, {3, 1000}};
  StatusDriver driver;
  DWORD dwChannel = 100;
  for (const Case& c : cases) driver.AdviseStatus(dwChannel++, QV_TYPE_UDINT, c.dwSelector);
  driver.UpdateCycle();
  dwChannel = 100;
  for (const Case& c : cases) {
    WS value;
    ASSERT_TRUE(driver.CopyChannel(dwChannel++, value));
    EXPECT_EQ(value.COleVariantToDouble(), c.dValue) << c.dwSelector;
    EXPECT_FALSE(value.GetStatus() & DrvBit(DRV_BIT_INVALID)) << c.dwSelector;
  }
}

TEST(DrvKitStatus, UnknownSelectorGetsNoValue) {
  StatusDriver driver;
  driver.AdviseStatus(100, QV_TYPE_UDINT, 12);
  driver.AdviseStatus(101, QV_TYPE_UDINT, 61);
  driver.UpdateCycle();
  for (DWORD dwChannel : {100u, 101u}) {
    WS value;
    ASSERT_TRUE(driver.CopyChannel(dwChannel, value));
    EXPECT_TRUE(value.GetStatus() & DrvBit(DRV_BIT_INVALID)) << dwChannel;
  }
}

TEST(DrvKitStatus, NumberIntoAStringVariableIsItsDecimalText) {
  StatusDriver driver;
  driver.AdviseStatus(100, QV_TYPE_STRING, 50);
  driver.UpdateCycle();
  WS value;
  ASSERT_TRUE(driver.CopyChannel(100, value));
  CString text;
  value.COleVariantToCString(text);
  EXPECT_EQ(text, u"50");
}

TEST(DrvKitStatus, WritesAreValidated) {
  StatusDriver driver;
  driver.AdviseStatus(100, QV_TYPE_UDINT, 10);
  driver.WriteStatus(100, QV_TYPE_UDINT, 10, 19200);
  EXPECT_EQ(driver.GetConfiguration()->m_ComDcb.BaudRate, 19200u);
  driver.WriteStatus(100, QV_TYPE_UDINT, 10, 19201);
  EXPECT_EQ(driver.GetConfiguration()->m_ComDcb.BaudRate, 19200u);
  driver.WriteStatus(100, QV_TYPE_UDINT, 9, 3);
  EXPECT_EQ(driver.GetConfiguration()->m_ComPortID, 2u);
  EXPECT_TRUE(driver.PokeList().IsEmpty());
}

CDSelect_1_N* Select(DWORD dwChannel, DWORD dwRequest, DWORD dwTicket = 0, DWORD dwTimeout = 10000) {
  CAddressInfo address;
  auto* pRecord = new CDSelect_1_N(0, dwChannel, &address, 8, 0, dwTimeout);
  pRecord->SetSelectState(dwRequest);
  pRecord->SetSelectNr(dwTicket);
  return pRecord;
}

TEST(DrvKitSelect, OneSelectionPerChannelWithTickets) {
  StatusDriver driver;
  std::unique_ptr<CDSelect_1_N> first(driver.SelectObject(Select(5, 0)));
  EXPECT_EQ(first->GetSelectState(), 4u);
  EXPECT_EQ(first->GetSelectNr(), 1u);
  std::unique_ptr<CDSelect_1_N> second(driver.SelectObject(Select(5, 0)));
  EXPECT_EQ(second->GetSelectState(), 3u);
  EXPECT_EQ(second->GetSelectNr(), 0u);
  std::unique_ptr<CDSelect_1_N> wrongRefresh(driver.SelectObject(Select(5, 1, 9)));
  EXPECT_EQ(wrongRefresh->GetSelectState(), 3u);
  std::unique_ptr<CDSelect_1_N> wrongRelease(driver.SelectObject(Select(5, 2, 9)));
  EXPECT_EQ(wrongRelease->GetSelectState(), 3u);
  std::unique_ptr<CDSelect_1_N> release(driver.SelectObject(Select(5, 2, 1)));
  EXPECT_EQ(release->GetSelectState(), 4u);
  EXPECT_EQ(release->GetSelectNr(), 0u);
  std::unique_ptr<CDSelect_1_N> again(driver.SelectObject(Select(5, 0)));
  EXPECT_EQ(again->GetSelectNr(), 2u);
  std::unique_ptr<CDSelect_1_N> none(driver.SelectObject(Select(0, 0)));
  EXPECT_EQ(none->GetSelectState(), 3u);
}

TEST(DrvKitSelect, ExpiredSelectionFreesTheChannel) {
  StatusDriver driver;
  driver.SetRT();
  std::unique_ptr<CDSelect_1_N> first(driver.SelectObject(Select(5, 0, 0, 1)));
  ASSERT_EQ(first->GetSelectState(), 4u);
  Sleep(20);
  driver.ExpireSelections();
  std::unique_ptr<CDSelect_1_N> next(driver.SelectObject(Select(5, 0)));
  EXPECT_EQ(next->GetSelectState(), 4u);
  EXPECT_EQ(next->GetSelectNr(), 2u);
}

}  // namespace
