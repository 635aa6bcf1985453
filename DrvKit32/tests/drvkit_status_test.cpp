// The driver's status variables (object type 35) and the 1-of-N object selections.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "DrvTestRuntime.h"
#include "TestDriver.h"
#include "qvtools/DSelect_1_N.h"
#include "qvtools/QV_TimeFunctions.h"

namespace {

using drvtest::TestDriver;

// Checks what the driver reports and accepts through its status variables, and how it grants a
// channel to one selecting client at a time. Read tests advise a variable on a selector, run
// UpdateCycle and copy the channel back. Write tests either queue a poke and process it, or call
// WriteStatusVariable directly to see its answer. Selection tests pass a record with a request
// state to SelectObject and judge the record it returns, or what a client's sink received after
// SendCycle.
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
    // The selector takes the third argument of the address, the place where an ordinary word
    // carries its offset.
    pVar->SetAddressInfo(new CAddressInfo(0, 0, dwSelector, 0, nullptr));
    cmd.Add(pVar);
    Advise(1, &cmd);
  }
  // Queues the write and processes it before returning, so a test can check the configuration
  // straight away. The outcome of the write is not returned, only its effect can be seen.
  void WriteStatus(DWORD dwChannel, BYTE byType, DWORD dwSelector, double dValue) {
    CAddressInfo address(0, 0, dwSelector, 0, nullptr);
    CDrvCmdPokeValue poke;
    poke.Add(new WP(CString(u"S"), byType, dwChannel, &address, DRV_OBJTYPE_STATUS, 0, DRV_POKE_VALUE, dValue, 0, 1));
    Poke(&poke);
    ProcessPokes();
  }
  // Each test that calls ExpireSelections sets this flag first; the ticket test, which lets
  // nothing expire, runs without it.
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
  // The second walk must number the channels as the first did: channel 100 has selector 49,
  // channel 107 has selector 3.
  dwChannel = 100;
  for (const Case& c : cases) {
    WS value;
    ASSERT_TRUE(driver.CopyChannel(dwChannel++, value));
    // Comparing doubles exactly is fine here, as a double holds each 32-bit integer without
    // rounding.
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
    // The channel itself exists, so the copy succeeds; only the invalid bit tells that the
    // selector gave no value.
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

// The value of a channel as a double, and whether it is valid.
double StatusNumber(StatusDriver& driver, DWORD dwChannel) {
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not compile
  // in a function that returns one.
  WS value;
  EXPECT_TRUE(driver.CopyChannel(dwChannel, value));
  EXPECT_FALSE(value.GetStatus() & DrvBit(DRV_BIT_INVALID)) << dwChannel;
  return value.COleVariantToDouble();
}

// Unlike StatusNumber, this does not look at the invalid bit, so a missing value shows up only as
// a wrong text.
CString StatusText(StatusDriver& driver, DWORD dwChannel) {
  WS value;
  EXPECT_TRUE(driver.CopyChannel(dwChannel, value));
  CString text;
  value.COleVariantToCString(text);
  return text;
}

TEST(DrvKitStatus, LastErrorRecordTellsTheLastFailedRead) {
  StatusDriver driver;
  // Selector n goes to channel 100 + n, so selector 42 is read back on channel 142. Only 43 is
  // advised as a string.
  for (DWORD dwSelector = 42; dwSelector <= 48; ++dwSelector)
    driver.AdviseStatus(100 + dwSelector, dwSelector == 43 ? QV_TYPE_STRING : QV_TYPE_UDINT, dwSelector);
  // This cycle runs before any word is advised, so the record still shows its state without a
  // failed read: 4294967295, all 32 bits set, for selectors 42, 45 and 48, and 0 for 44.
  driver.UpdateCycle();
  EXPECT_EQ(StatusNumber(driver, 142), 4294967295.0);
  EXPECT_EQ(StatusNumber(driver, 144), 0.0);
  EXPECT_EQ(StatusNumber(driver, 145), 4294967295.0);
  EXPECT_EQ(StatusNumber(driver, 148), 4294967295.0);

  driver.AdviseWords(1, {10});
  // The simulated read result comes back as the error code on selector 42. One cycle has to be
  // enough both for the read to fail and for the status variables to show it.
  driver.m_nReadResult = 7;
  driver.UpdateCycle();
  // Stops the test here if nothing was read, since back() on an empty container is undefined.
  ASSERT_FALSE(driver.m_Reads.empty());
  EXPECT_EQ(StatusNumber(driver, 142), 7.0);
  EXPECT_EQ(StatusText(driver, 143), u"S");
  EXPECT_EQ(StatusNumber(driver, 144), static_cast<double>(drvtest::kArea));
  EXPECT_EQ(StatusNumber(driver, 146), 4.0);  // the station key
  // Start and length are compared with the recorded read instead of fixed numbers, so the test
  // does not depend on how the driver sizes its requests.
  EXPECT_EQ(StatusNumber(driver, 147), static_cast<double>(driver.m_Reads.back().dwStart));
  EXPECT_EQ(StatusNumber(driver, 148), static_cast<double>(driver.m_Reads.back().dwLength));
}

TEST(DrvKitStatus, ErrorTimeIsADateTextForStrings) {
  StatusDriver driver;
  const LONGLONG moment = 1700000000;
  driver.SetErrorState(3, static_cast<ULONGLONG>(moment));
  driver.AdviseStatus(100, QV_TYPE_STRING, 2);
  driver.AdviseStatus(101, QV_TYPE_UDINT, 2);
  driver.UpdateCycle();
  TCHAR szExpected[256] = {};
  // The expected text is made at run time, so the test does not fix a date format or time zone.
  ASSERT_GT(c_TimeDatumZeit(szExpected, moment), 0);
  EXPECT_EQ(StatusText(driver, 100), CString(szExpected));
  EXPECT_EQ(StatusNumber(driver, 101), static_cast<double>(moment));
}

TEST(DrvKitStatus, WritesAreValidated) {
  StatusDriver driver;
  driver.AdviseStatus(100, QV_TYPE_UDINT, 10);
  driver.WriteStatus(100, QV_TYPE_UDINT, 10, 19200);
  EXPECT_EQ(driver.GetConfiguration()->m_ComDcb.BaudRate, 19200u);
  // A refused value must leave the earlier one in place: 19200 stays after the attempt with 19201.
  driver.WriteStatus(100, QV_TYPE_UDINT, 10, 19201);
  EXPECT_EQ(driver.GetConfiguration()->m_ComDcb.BaudRate, 19200u);
  driver.WriteStatus(100, QV_TYPE_UDINT, 9, 3);
  EXPECT_EQ(driver.GetConfiguration()->m_ComPortID, 2u);
  // Refused writes have to leave the list as well, not only the accepted one; otherwise they would
  // be tried again in later cycles.
  EXPECT_TRUE(driver.PokeList().IsEmpty());
}

// A protocol that overrides the write hooks: it counts its commands and allows no cycle time
// above 1000.
class CommandDriver : public StatusDriver {
 public:
  BOOL OnStatusCommand() override {
    ++m_nCommands;
    return TRUE;
  }
  // The protocol's own limit comes first and all else goes on to the base class, so the common
  // checks still apply to a cycle time of 1000 or less and to the other selectors.
  BOOL ValidateStatusNumber(double& dValue, DWORD dwSelector, WP* pValue) override {
    if (dwSelector == 22 && dValue > 1000) return FALSE;
    return StatusDriver::ValidateStatusNumber(dValue, dwSelector, pValue);
  }
  int m_nCommands = 0;
};

// Builds a write for a direct call of WriteStatusVariable, which bypasses the poke list and lets
// the test see the answer. The selector passed to that call should match the one in the address.
WP StatusValue(BYTE byType, DWORD dwSelector, double dValue) {
  CAddressInfo address(0, 0, dwSelector, 0, nullptr);
  return WP(CString(u"S"), byType, 1, &address, DRV_OBJTYPE_STATUS, 0, DRV_POKE_VALUE, dValue, 0, 1);
}

// Shares its name with the reader above but differs in its parameters: this overload builds a
// string write.
WP StatusText(DWORD dwSelector, const CString& text) {
  CAddressInfo address(0, 0, dwSelector, 0, nullptr);
  return WP(CString(u"S"), QV_TYPE_STRING, 1, &address, DRV_OBJTYPE_STATUS, 0, DRV_POKE_VALUE, text.GetString(), 0, 1);
}

TEST(DrvKitStatus, TheCommandWordCallsTheProtocolAndItsValidationDecides) {
  CommandDriver driver;
  WP command = StatusValue(QV_TYPE_DINT, 36, 5);
  EXPECT_TRUE(driver.WriteStatusVariable(&command, 36));
  // A command of 0 is answered with no and never reaches the hook, so the count stays at 1 after
  // two writes.
  WP zero = StatusValue(QV_TYPE_DINT, 36, 0);
  EXPECT_FALSE(driver.WriteStatusVariable(&zero, 36));
  EXPECT_EQ(driver.m_nCommands, 1);
  // The reset word is 0 after any write, which answers no.
  WP reset = StatusValue(QV_TYPE_UDINT, 37, 7);
  EXPECT_FALSE(driver.WriteStatusVariable(&reset, 37));

  WP small = StatusValue(QV_TYPE_UDINT, 22, 900);
  EXPECT_TRUE(driver.WriteStatusVariable(&small, 22));
  // 1200 fails the protocol's limit of 1000, so the maximum remains at the 900 written before.
  WP large = StatusValue(QV_TYPE_UDINT, 22, 1200);
  EXPECT_FALSE(driver.WriteStatusVariable(&large, 22));
  EXPECT_EQ(driver.m_Stat.dwCycleMax, 900u);
  // A string is read as a number; the parity takes 0 to 4 only.
  WP parity = StatusText(11, u"3");
  EXPECT_TRUE(driver.WriteStatusVariable(&parity, 11));
  EXPECT_EQ(driver.GetConfiguration()->m_ComDcb.Parity, 3);
  WP badParity = StatusText(11, u"5");
  EXPECT_FALSE(driver.WriteStatusVariable(&badParity, 11));
  EXPECT_EQ(driver.GetConfiguration()->m_ComDcb.Parity, 3);
}

TEST(DrvKitStatus, TextsAreTakenAsTheyAreOrFormattedAndCutToTheirBuffers) {
  StatusDriver driver;
  WP device = StatusText(8, u"COM3:");
  EXPECT_TRUE(driver.WriteStatusVariable(&device, 8));
  EXPECT_EQ(driver.GetConfiguration()->m_ComDevice, u"COM3:");
  // A number written to a text setting is formatted with six decimals, so 2.5 becomes 2.500000.
  WP number = StatusValue(QV_TYPE_REAL, 38, 2.5);
  EXPECT_TRUE(driver.WriteStatusVariable(&number, 38));
  EXPECT_EQ(driver.GetConfiguration()->m_ComPhoneNumber, u"2.500000");

  WP text = StatusText(8, u"abcdef");
  // Filled with x and left without a terminator, so the check also proves that the function writes
  // one. Four places hold three characters and the terminator, which cuts abcdef to abc; a cut
  // text still counts as success.
  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_TRUE(driver.SetStatusWideBuffer(wide, 4, 8, &text));
  EXPECT_EQ(std::u16string(wide), u"abc");
  char narrow[8] = "xxxxxxx";
  EXPECT_TRUE(driver.SetStatusNarrowBuffer(narrow, 8, 8, &text));
  EXPECT_STREQ(narrow, "abcdef");
  // A buffer of size 0 has no room even for the terminator, so both functions refuse it.
  EXPECT_FALSE(driver.SetStatusWideBuffer(wide, 0, 8, &text));
  EXPECT_FALSE(driver.SetStatusNarrowBuffer(narrow, 0, 8, &text));
  // The limit is inclusive and leaves out the terminator: three characters pass a limit of 3, four
  // do not.
  EXPECT_TRUE(driver.ValidateWideLength(u"abc", 3));
  EXPECT_FALSE(driver.ValidateWideLength(u"abcd", 3));
  EXPECT_TRUE(driver.ValidateNarrowLength("ab", 2));
  EXPECT_FALSE(driver.ValidateNarrowLength("abc", 2));
}

// Request 0 selects, 1 refreshes and 2 releases; the answer comes back in the same field as 4 for
// accepted or 3 for refused. A refresh or release must name the ticket that the selection was
// given. Callers take ownership only of the pointer that SelectObject returns.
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
  // Ticket 9 was never issued. Neither the refresh nor the release with it may disturb the holder,
  // which the release with ticket 1 then confirms.
  std::unique_ptr<CDSelect_1_N> wrongRefresh(driver.SelectObject(Select(5, 1, 9)));
  EXPECT_EQ(wrongRefresh->GetSelectState(), 3u);
  std::unique_ptr<CDSelect_1_N> wrongRelease(driver.SelectObject(Select(5, 2, 9)));
  EXPECT_EQ(wrongRelease->GetSelectState(), 3u);
  std::unique_ptr<CDSelect_1_N> release(driver.SelectObject(Select(5, 2, 1)));
  EXPECT_EQ(release->GetSelectState(), 4u);
  EXPECT_EQ(release->GetSelectNr(), 0u);
  // Tickets count on and are not reused after a release, so a late request with ticket 1 cannot
  // touch the new selection.
  std::unique_ptr<CDSelect_1_N> again(driver.SelectObject(Select(5, 0)));
  EXPECT_EQ(again->GetSelectNr(), 2u);
  // Channel 0 cannot be selected.
  std::unique_ptr<CDSelect_1_N> none(driver.SelectObject(Select(0, 0)));
  EXPECT_EQ(none->GetSelectState(), 3u);
}

// The selection records that reached the sink: channel, state and ticket.
std::vector<std::vector<DWORD>> SentSelections(drvtest::RecordingSink& sink) {
  std::vector<std::vector<DWORD>> sent;
  for (const auto& call : sink.Calls())
    if (call.lCode == DRIVER_CODE_VALUE_LIST)
      for (const CDSelect_1_N& record : drvtest::RecordList<CDSelect_1_N>(call.payload))
        sent.push_back({record.GetKanalNummer(), record.GetSelectState(), record.GetSelectNr()});
  return sent;
}

// Runs the body with a running driver whose channels 5 and 6 are advised at a client's sink and
// have sent their first cycle.
template <class Body>
void WithTwoAdvisedChannels(Body&& body) {
  drvtest::TestApp app;
  StatusDriver driver;
  app.SetDriverObject(&driver, FALSE);
  driver.SetRT();
  auto* pServer = new CDriverServer;
  {
    // The sink lives in an inner block so that it ends before the driver is detached and the
    // server released.
    drvtest::AdvisedSink sink(pServer->GetUnknown());
    driver.AdviseWords(sink.Cookie(), {10, 11}, 5);
    driver.SendCycle(nullptr);
    body(driver, sink);
  }
  // Locals are destroyed in reverse order, the driver before the app, so the app must let go of
  // its pointer first.
  app.SetDriverObject(nullptr, FALSE);
  pServer->Release();
}

TEST(DrvKitSelect, AcceptedReleasedAndExpiredSelectionsGoToTheChannelsClients) {
  WithTwoAdvisedChannels([](StatusDriver& driver, drvtest::AdvisedSink& sink) {
    sink.Sink().Clear();
    std::unique_ptr<CDSelect_1_N> first(driver.SelectObject(Select(5, 0)));
    std::unique_ptr<CDSelect_1_N> refresh(driver.SelectObject(Select(5, 1, 1)));
    std::unique_ptr<CDSelect_1_N> refused(driver.SelectObject(Select(5, 0)));
    // The clients' record of this release still carries ticket 1, although the answer to the
    // releasing client has 0.
    std::unique_ptr<CDSelect_1_N> release(driver.SelectObject(Select(5, 2, 1)));
    // Gets ticket 2, since tickets are counted across channels and the refused request used none
    // up. Its timeout of 1 has passed after the sleep.
    std::unique_ptr<CDSelect_1_N> other(driver.SelectObject(Select(6, 0, 0, 1)));
    Sleep(20);
    driver.ExpireSelections();
    driver.SendCycle(nullptr);
    // Accepted and released on channel 5, accepted and expired on channel 6.
    EXPECT_EQ(SentSelections(sink.Sink()), (std::vector<std::vector<DWORD>>{{5, 4, 1}, {5, 4, 1}, {6, 4, 2}, {6, 4, 2}}));
  });
}

// Whether the last value of the channel that reached the sink showed it selected in the
// network: 1 or 0, -1 when no value of the channel came.
int HeardSelected(drvtest::RecordingSink& sink, DWORD dwChannel) {
  // Later values overwrite earlier ones, so the last one sent decides.
  int nSelected = -1;
  for (const auto& call : sink.Calls())
    if (call.lCode == DRIVER_CODE_VALUE_LIST)
      for (const WS& value : drvtest::ValueList(call.payload))
        if (value.GetKanalNummer() == dwChannel) nSelected = (value.GetStatus() & DrvBit(DRV_BIT_NET_SEL)) != 0;
  return nSelected;
}

// An accepted selection marks its channel selected in the network until its release or its
// expiry; the clients hear each change with the channel's value, and the other status bits stay.
TEST(DrvKitSelect, ASelectedChannelShowsItUntilItsReleaseOrExpiry) {
  WithTwoAdvisedChannels([](StatusDriver& driver, drvtest::AdvisedSink& sink) {
    std::map<DWORD, ULONGLONG> before;
    for (DWORD dwChannel : {5u, 6u}) {
      WS value;
      ASSERT_TRUE(driver.CopyChannel(dwChannel, value));
      before[dwChannel] = value.GetStatus();
    }
    // The step's name, its channel, whether the channel is selected afterwards and what the
    // clients heard of it.
    auto step = [&](const char* pszName, DWORD dwChannel, auto&& action, bool bSelected, int nHeard) {
      // Emptied before each action, so that only what this step sends is counted.
      sink.Sink().Clear();
      action();
      driver.UpdatePass();
      driver.SendCycle(nullptr);
      EXPECT_EQ(HeardSelected(sink.Sink(), dwChannel), nHeard) << pszName;
      WS value;
      ASSERT_TRUE(driver.CopyChannel(dwChannel, value)) << pszName;
      // A change stamps the driver's time.
      const ULONGLONG ullStatus = value.GetStatus() & ~DrvBit(DRV_BIT_T_STD);
      // Compares the whole status word with the one saved at the start, so a step that changed any
      // bit besides the selection and the masked time bit would fail.
      EXPECT_EQ(ullStatus, before[dwChannel] | (bSelected ? DrvBit(DRV_BIT_NET_SEL) : 0)) << pszName;
    };
    std::unique_ptr<CDSelect_1_N> answer;
    step("selected", 5, [&] { answer.reset(driver.SelectObject(Select(5, 0))); }, true, 1);
    // A refresh and a refusal change nothing for the clients: the channel stays selected, but no
    // value is sent, hence -1.
    step("refreshed", 5, [&] { answer.reset(driver.SelectObject(Select(5, 1, 1))); }, true, -1);
    step("refused", 5, [&] { answer.reset(driver.SelectObject(Select(5, 0))); }, true, -1);
    step("released", 5, [&] { answer.reset(driver.SelectObject(Select(5, 2, 1))); }, false, 0);
    step("selected briefly", 6, [&] { answer.reset(driver.SelectObject(Select(6, 0, 0, 1))); }, true, 1);
    step(
        "expired", 6,
        [&] {
          Sleep(20);
          driver.ExpireSelections();
        },
        false, 0);
  });
}

TEST(DrvKitSelect, ExpiredSelectionFreesTheChannel) {
  StatusDriver driver;
  driver.SetRT();
  std::unique_ptr<CDSelect_1_N> first(driver.SelectObject(Select(5, 0, 0, 1)));
  ASSERT_EQ(first->GetSelectState(), 4u);
  Sleep(20);
  driver.ExpireSelections();
  // No release was sent, so this succeeds only because the expiry freed the channel. The expired
  // ticket 1 is not given out again.
  std::unique_ptr<CDSelect_1_N> next(driver.SelectObject(Select(5, 0)));
  EXPECT_EQ(next->GetSelectState(), 4u);
  EXPECT_EQ(next->GetSelectNr(), 2u);
}

}  // namespace
