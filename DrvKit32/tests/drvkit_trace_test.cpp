// The driver's trace records (level 128) and the texts they carry for requests, answers,
// selections, reads and unadvises.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DrvKit32/DrvLog.h"
#include "DrvTestRuntime.h"
#include "TestDriver.h"
#include "qvtools/DSelect_1_N.h"
#include "qvtools/TA.h"

namespace {

using drvtest::LogCapture;
using drvtest::TestDriver;
using Texts = std::vector<std::string>;

// Checks the wording of the driver's trace texts and which records its calls leave behind. The
// derived driver makes the text functions of CKanalObj callable from a test and advises a named
// value, so that a channel number can be resolved to a name. The record tests finish their setup
// first, then create a LogCapture, make one call and compare the captured fields in order. A field
// missing from some records yields fewer entries than there are records.
class TraceDriver : public TestDriver {
 public:
  TraceDriver() : TestDriver(2, 32) {}
  using CKanalObj::AnswerStatusText;
  using CKanalObj::ChannelCmdText;
  using CKanalObj::RequestTypeName;

  // Advises one named WORD value of the area on the channel.
  void AdviseNamed(DWORD dwChannel, LPCTSTR pszName) {
    CDrvCmdAdviseVar cmd;
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwChannel);
    pVar->SetName(pszName);
    pVar->SetKanalTyp(drvtest::kArea);
    pVar->SetDatenart(QV_TYPE_UINT);
    // Station 4, offset 10; the read test expects this offset in its records and derives the value
    // from it.
    pVar->SetAddressInfo(new CAddressInfo(4, 0, 10, 0, nullptr));
    cmd.Add(pVar);
    Advise(1, &cmd);
  }
};

CDSelect_1_N Selection(DWORD dwChannel, DWORD dwState, DWORD dwTicket) {
  CAddressInfo address;
  // The timeout of 3000 is fixed here and reappears in each expected selection text.
  CDSelect_1_N record(0, dwChannel, &address, 8, 0, 3000);
  record.SetSelectState(dwState);
  record.SetSelectNr(dwTicket);
  return record;
}

// A request command carrying the object with its class record.
std::unique_ptr<CDrvCmdReq> RequestOf(CDrvCmdReq::REQUESTs kind, CObject& object) {
  QV_CMemFile data(1024);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  EXPECT_TRUE(c_funktionSerializeObjectInFile(&data, &object, &context));
  return std::make_unique<CDrvCmdReq>(kind, &data);
}

TEST(DrvKitTrace, TextsOfRequestsAnswersAndSelections) {
  TraceDriver driver;
  driver.AdviseNamed(5, u"Pumpe");
  // Code 4 stands for any code without a name, as status 7 does in the table below.
  const std::pair<DWORD, const char16_t*> names[] = {
      {0, u"NONE"}, {1, u"GETPVDATA"}, {2, u"INTERLOCK"}, {3, u"OBJ_SELECT_1_N"}, {4, u"UNKNOWN"}};
  for (const auto& [dwCode, pszName] : names) EXPECT_EQ(TraceDriver::RequestTypeName(dwCode), pszName) << dwCode;

  const std::pair<WORD, const char16_t*> statuses[] = {
      {0, u"status:OK"}, {1, u"status:UNSUPPORTED"}, {2, u"status:ERROR"}, {7, u"status:UNKNOWN"}};
  CString text;
  for (const auto& [wStatus, pszText] : statuses) {
    TA answer(wStatus);
    EXPECT_TRUE(driver.AnswerStatusText(&answer, text));
    EXPECT_EQ(text, pszText) << wStatus;
  }
  CDSelect_1_N select = Selection(5, 4, 7);
  // An object of another class gives FALSE and must also clear the text, which still holds the
  // last status from the loop.
  EXPECT_FALSE(driver.AnswerStatusText(&select, text));
  EXPECT_TRUE(text.IsEmpty());

  // States 0 to 2 are requests, 3 and 4 are answers, and 5 shows the fallback for the rest.
  const std::pair<DWORD, const char16_t*> selections[] = {
      {0, u"channel:5(Pumpe) cmd:START timeout:3000 id:7"}, {1, u"channel:5(Pumpe) cmd:REFRESH timeout:3000 id:7"},
      {2, u"channel:5(Pumpe) cmd:STOP timeout:3000 id:7"},  {3, u"channel:5(Pumpe) cmd:ERR timeout:3000 id:7"},
      {4, u"channel:5(Pumpe) cmd:OK timeout:3000 id:7"},    {5, u"channel:5(Pumpe) cmd:Unknown timeout:3000 id:7"}};
  for (const auto& [dwState, pszText] : selections) {
    CDSelect_1_N record = Selection(5, dwState, 7);
    EXPECT_TRUE(driver.ChannelCmdText(&record, text));
    EXPECT_EQ(text, pszText) << dwState;
  }
  // Channel 9 was never advised, so the parentheses stay empty, but the text is still made.
  CDSelect_1_N unknown = Selection(9, 0, 0);
  EXPECT_TRUE(driver.ChannelCmdText(&unknown, text));
  EXPECT_EQ(text, u"channel:9() cmd:START timeout:3000 id:0");
  TA status(0);
  EXPECT_FALSE(driver.ChannelCmdText(&status, text));
  EXPECT_TRUE(text.IsEmpty());
}

TEST(DrvKitTrace, SelectionRequestIsRecordedWithItsAnswer) {
  TraceDriver driver;
  driver.AdviseNamed(5, u"Pumpe");
  CDSelect_1_N select = Selection(5, 0, 0);
  std::unique_ptr<CDrvCmdReq> cmd = RequestOf(CDrvCmdReq::REQ_3, select);
  // Created after the advise, so that the expected lists hold just the records of the request.
  LogCapture log;
  driver.Request(cmd.get());
  // The command is recorded once, while class and message come twice: first for the request, then
  // for its answer, where START with id 0 has become OK with id 1.
  EXPECT_EQ(log.Field(DRV_FIELD_COMMAND), (Texts{"OBJ_SELECT_1_N"}));
  EXPECT_EQ(log.Field(DRV_FIELD_CLASS), (Texts{"CDSelect_1_N", "CDSelect_1_N"}));
  EXPECT_EQ(log.Field(DRV_FIELD_MESSAGE), (Texts{"channel:5(Pumpe) cmd:START timeout:3000 id:0",
                                                  "channel:5(Pumpe) cmd:OK timeout:3000 id:1"}));
}

TEST(DrvKitTrace, UnsupportedRequestAnswerIsItsStatus) {
  TraceDriver driver;
  TA request(0);
  std::unique_ptr<CDrvCmdReq> cmd = RequestOf(CDrvCmdReq::REQ_2, request);
  LogCapture log;
  driver.Request(cmd.get());
  EXPECT_EQ(log.Field(DRV_FIELD_COMMAND), (Texts{"INTERLOCK"}));
  EXPECT_EQ(log.Field(DRV_FIELD_CLASS), (Texts{"TA", "TA"}));
  // Two records name the class but only one message appears: the answer's status is written out,
  // the request's is not.
  EXPECT_EQ(log.Field(DRV_FIELD_MESSAGE), (Texts{"status:UNSUPPORTED"}));
}

TEST(DrvKitTrace, ReadRecordsTheRequestedValuesAndTheirAnswers) {
  TraceDriver driver;
  driver.AdviseNamed(5, u"Pumpe");
  // A cycle has to run first so that the channel holds a value the request can be answered with.
  driver.UpdateCycle();
  QV_CWPArray request(true, RUNTIME_CLASS(WP));
  CAddressInfo address(4, 0, 10, 0, nullptr);
  request.Add(new WP(CString(u"Pumpe"), QV_TYPE_UINT, 5, &address, drvtest::kArea, 0, 0, 0.0, 0, 1));
  QV_CMemFile data(1024);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  // The array goes through the Direkt variant, unlike the single objects in RequestOf.
  ASSERT_TRUE(c_funktionSerializeObjectInFileDirekt(&data, &request, &context));
  CDrvCmdReq cmd(CDrvCmdReq::REQ_1, &data);
  LogCapture log;
  driver.Request(&cmd);
  ASSERT_EQ(cmd.GetResult(), CCmdDrv::ERR_OK);
  EXPECT_EQ(log.Field(DRV_FIELD_MESSAGE), (Texts{"pokes in list: No"}));
  // Name and offset come twice, for the requested value and for its answer, but a value is
  // recorded just once.
  EXPECT_EQ(log.Field(DRV_FIELD_NAME), (Texts{"Pumpe", "Pumpe"}));
  EXPECT_EQ(log.Field(DRV_FIELD_OFFSET), (Texts{"10", "10"}));
  const Texts values = log.Field(DRV_FIELD_VALUE);
  ASSERT_EQ(values.size(), 1u);
  // The shift binds tighter than the or, so this is 10 + 2560 = 2570, a word with the offset 10 in
  // both bytes. Parsing the text keeps the check free of number formatting.
  EXPECT_EQ(std::stod(values[0]), 10 | 10 << 8);
}

TEST(DrvKitTrace, UnadviseRecordsEachChannel) {
  TraceDriver driver;
  driver.AdviseNamed(5, u"Pumpe");
  CArray<DWORD, DWORD> channels;
  channels.Add(5);
  // Channel 77 was never advised. It still gets a record, named <unknown>, but without counts or a
  // cookie, so those fields have one entry each.
  channels.Add(77);
  CDrvCmdUnAdviseVar cmd(channels);
  LogCapture log;
  driver.Unadvise(1, &cmd);
  EXPECT_EQ(log.Field(DRV_FIELD_PVID), (Texts{"5", "77"}));
  EXPECT_EQ(log.Field(DRV_FIELD_NAME), (Texts{"Pumpe", "<unknown>"}));
  EXPECT_EQ(log.Field(DRV_FIELD_ADVISECNT), (Texts{"1"}));
  EXPECT_EQ(log.Field(DRV_FIELD_REFCNT), (Texts{"1"}));
  // The cookie is the client number 1 that AdviseNamed and this unadvise both use.
  EXPECT_EQ(log.Field(DRV_FIELD_COOKIE), (Texts{"1"}));
}

}  // namespace
