/*
 * Checks the streams and round trips of the commands that ask a driver for something: data blocks,
 * primary objects, driver information, variables and the stored configuration. Each command is
 * first compared with a layout built by hand, reloaded into a fresh object and cut short at every
 * length. The later tests send a command through ExchangeCommand, let the callback play the driver
 * by filling in the received object, and then look at what came back in the sender. They also
 * settle who owns the lists and records that are copied, replaced or detached.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DrvCfgBytes.h"
#include "DrvCmdExchange.h"
#include "qvtools/cmddrv.h"

namespace {

Bytes Request(CCmdDrv& cmd, WORD wVersion = 0) {
  QV_CMemFile file;
  EXPECT_TRUE(cmd.Write(file, wVersion));
  return FileBytes(file);
}

QV_CMemFile FileOf(const Bytes& bytes) {
  QV_CMemFile file;
  // Skipped for an empty vector, whose data pointer may be null; the result is then a file of
  // length 0.
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  return file;
}

// An empty owning container with a static item class: version, owner, class flag, new class
// record, count 0.
Bytes EmptyOwning(const char* className) {
  ByteLayout b;
  b.U16(1).U8(1).U8(1).U16(0xFFFF).U16(0).U16(static_cast<unsigned>(std::strlen(className)));
  for (const char* p = className; *p; ++p) b.U8(static_cast<unsigned char>(*p));
  return b.U16(0);
}

// The record of a default driver information object, spelled out once for the stream table. It is
// embedded without a class record in front, so its fields follow the leading byte of the command
// directly. A changed default or a new field there has to be matched here.
Bytes TrbInfoDefault() {
  return ByteLayout().U8(8).U16(6500).U16(8).Raw({1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}).WStr(u"").Raw({0, 0}).U16(0).Raw(
      {0, 0});
}

}  // namespace

TEST(DrvCmdRequest, RequestStreams) {
  CDrvCmdReq req(CDrvCmdReq::REQ_2, nullptr);
  QV_CMemFile data = FileOf({0xAB, 0xCD});
  // The command is given the address of a block, while the first one gets null. Null is stored as
  // length 0, and this block as length 2 followed by AB CD.
  CDrvCmdReq reqData(CDrvCmdReq::REQ_3, &data);
  reqData.SetResult(CCmdDrv::ERR_FAILED);
  CDrvCmdReqPrimObj prim;
  CDrvCmdTrbInfo info;
  CDrvCmdTrbVariablen vars;
  vars.SetReLoad(true);
  CDrvCmdDrvGetCfg cfg(0xFFFFFFFF);
  cfg.SetDrvCfg(FileOf({0x5B}));
  // Mostly the command's own fields come first and the five-byte block with code, result and
  // reload flag ends the stream. The variables command turns this round: its block 01 00 0F 00 01
  // precedes the list, and the final 1 comes from SetReLoad(true).
  struct Case {
    DWORD code;
    CCmdDrv* cmd;
    Bytes expected;
  } cases[] = {
      {8, &req, ByteLayout().U8(1).U32(2).U32(0).Raw({1, 0, 8, 0, 0})},
      {8, &reqData, ByteLayout().U8(1).U32(3).U32(2).Raw({0xAB, 0xCD}).Raw({1, 0, 8, 1, 0})},
      {10, &prim, ByteLayout().U8(1).Append(EmptyOwning("CDrvPrimObj")).Raw({1, 0, 10, 0, 0})},
      {7, &info, ByteLayout().U8(1).Append(TrbInfoDefault()).Raw({1, 0, 7, 0, 0})},
      {15, &vars, ByteLayout().U16(6500).U16(1).Raw({1, 0, 15, 0, 1}).Append(EmptyOwning("CDrvVariable"))},
      {6, &cfg, ByteLayout().U8(1).U32(0xFFFFFFFF).U32(1).Raw({0x5B}).Raw({1, 0, 6, 0, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cmd->GetCmd(), c.code);
    const Bytes stored = Request(*c.cmd);
    EXPECT_EQ(stored, c.expected) << c.code;
    // Read back by a fresh object of the class and written again: the same bytes.
    std::unique_ptr<CCmdDrv> back(static_cast<CCmdDrv*>(c.cmd->GetRuntimeClass()->CreateObject()));
    Loaded(stored, [&](CArchive& ar) { back->Serialize(ar); });
    EXPECT_EQ(Request(*back), c.expected) << c.code;
    // Every prefix is a damaged stream.
    for (std::size_t n = 0; n < stored.size(); ++n) {
      // A new object for each cut, so that fields left over from a longer or shorter attempt
      // cannot influence the next one.
      std::unique_ptr<CCmdDrv> cut(static_cast<CCmdDrv*>(c.cmd->GetRuntimeClass()->CreateObject()));
      bool thrown = false;
      try {
        Loaded(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n)),
               [&](CArchive& ar) { cut->Serialize(ar); });
      } catch (CArchiveException* e) {
        // The exception arrives as a pointer, which MFC expects the handler to release with
        // Delete.
        e->Delete();
        thrown = true;
      }
      EXPECT_TRUE(thrown) << c.code << " " << n;
    }
  }
}

TEST(DrvCmdRequest, DataRequestAnswersWithTheDriversBlock) {
  // Sent without data, so the three bytes found in the sender afterwards can have come from the
  // answer alone.
  CDrvCmdReq sent(CDrvCmdReq::REQ_2, nullptr);
  const CmdTrip trip = ExchangeCommand<CDrvCmdReq>(sent, 6500, &QV_ReadDrvCmdReq, [](CDrvCmdReq& received) {
    EXPECT_EQ(received.GetReqCmd(), CDrvCmdReq::REQ_2);
    received.SetData(FileOf({1, 2, 3}));
    received.SetResult(CCmdDrv::ERR_READ_LIST);
  });
  // The answer to this command is a full record in the layout of the request, not the two-byte
  // block: request code 2, length 3, the data, then command 8 with result 3 for ERR_READ_LIST.
  EXPECT_EQ(trip.answer, ByteLayout().U8(1).U32(2).U32(3).Raw({1, 2, 3}).Raw({1, 0, 8, 3, 0}).Get());
  EXPECT_EQ(FileBytes(sent.GetData()), Bytes({1, 2, 3}));
  EXPECT_EQ(sent.GetResult(), CCmdDrv::ERR_READ_LIST);
}

TEST(DrvCmdRequest, ConfigurationFetchCarriesTheStoredRecord) {
  CDrvCmdDrvGetCfg sent(20060906);
  ExchangeCommand<CDrvCmdDrvGetCfg>(sent, 6500, &QV_ReadDrvCmdDrvGetCfg, [](CDrvCmdDrvGetCfg& received) {
    CDrvCfg cfg;
    cfg.m_ComPortID = 4;
    // Emptied before storing so that no bytes of an earlier, longer configuration remain behind
    // the new record.
    received.GetDrvCfg().SetLength(0);
    EXPECT_TRUE(CDrvCfg::Store(received.GetDrvCfg(), cfg, received.GetTimeVer()));
  });
  EXPECT_TRUE(sent.Succeeded());
  CDrvCfg back;
  // The file position has to go back to the start, because Load reads the record from the
  // beginning and the position after the exchange is not something to rely on.
  sent.GetDrvCfg().SeekToBegin();
  ASSERT_TRUE(CDrvCfg::Load(sent.GetDrvCfg(), back));
  EXPECT_EQ(back.m_ComPortID, 4u);
  EXPECT_EQ(FileBytes(sent.GetDrvCfg()).front(), 0x5A);
}

TEST(DrvCmdRequest, DriverInformationTravelsAndCopiesAreSeparate) {
  CDrvCmdTrbInfo sent;
  ExchangeCommand<CDrvCmdTrbInfo>(sent, 6500, &QV_ReadDrvCmdTrbInfo, [](CDrvCmdTrbInfo& received) {
    // The callback changes the object held by the received command through its pointer. Both
    // changes must be part of the answer, since the sender started with a default object.
    received.GetTrbInfo()->SetBrowse(true);
    received.GetTrbInfo()->AddDBFile(u"drv.ini");
  });
  EXPECT_TRUE(sent.GetTrbInfo()->GetBrowse());
  ASSERT_EQ(sent.GetTrbInfo()->GetArrDrvFiles().GetSize(), 1);

  // The copy must hold an information object of its own. It is deleted before the file list of the
  // source is read again, so a shared object would show up here.
  auto* pCopy = new CDrvCmdTrbInfo(sent);
  EXPECT_NE(pCopy->GetTrbInfo(), sent.GetTrbInfo());
  EXPECT_TRUE(pCopy->GetTrbInfo()->GetBrowse());
  delete pCopy;
  EXPECT_EQ(sent.GetTrbInfo()->GetArrDrvFiles()[0], CString(u"drv.ini"));

  // Detaching hands the object to the caller, hence the unique_ptr, and leaves null in the command
  // until SetTrbInfo supplies another one, which the command then owns.
  std::unique_ptr<CTrbInfo> detached(sent.DetachTrbInfo());
  EXPECT_EQ(sent.GetTrbInfo(), nullptr);
  sent.SetTrbInfo(new CTrbInfo);
  EXPECT_NE(sent.GetTrbInfo(), nullptr);
}

TEST(DrvCmdRequest, PrimaryObjectsAreKeyedAndAnswered) {
  CDrvCmdReqPrimObj sent;
  ExchangeCommand<CDrvCmdReqPrimObj>(sent, 6500, &QV_ReadDrvCmdReqPrimObj, [](CDrvCmdReqPrimObj& received) {
    auto* pFirst = new CDrvPrimObj;
    pFirst->SetDatatyp(3);
    received.Add(pFirst);
    // Data type 3 and the default object type give the same key as the first object, while the
    // third differs by data type 4. Three additions therefore leave two entries.
    auto* pSecond = new CDrvPrimObj;
    pSecond->SetDatatyp(3);
    received.Add(pSecond);  // same key: replaces the first
    auto* pOther = new CDrvPrimObj;
    pOther->SetDatatyp(4);
    received.Add(pOther);
    EXPECT_EQ(received.GetData().GetCount(), 2);
    CDrvPrimObj* pFound = nullptr;
    // The key is built from the object's own type, so the lookup does not depend on what the
    // default object type happens to be.
    EXPECT_TRUE(received.GetData().Lookup(CDrvPrimObj::GetKey(3, pSecond->GetObjType()), pFound));
    EXPECT_EQ(pFound, pSecond);
    received.SetResult(CCmdDrv::ERR_FAILED);
  });
  EXPECT_EQ(sent.GetData().GetCount(), 2);
  EXPECT_EQ(sent.GetResult(), CCmdDrv::ERR_FAILED);
  const CDrvCmdReqPrimObj copy(sent);
  EXPECT_EQ(copy.GetData().GetCount(), 2);
}

TEST(DrvCmdRequest, VariablesTravelAndAnswerWithTheResult) {
  // The list owns its variables and names their class. The two ids and names differ, so the
  // callback can tell that the order was kept: id 7 with "A" at index 0, id 8 at index 1.
  QV_CDrvVariableArray list(true, RUNTIME_CLASS(CDrvVariable));
  for (DWORD id : {7u, 8u}) {
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(id);
    pVar->SetName(id == 7 ? CString(u"A") : CString(u"B"));
    list.Add(pVar);
  }
  CDrvCmdTrbVariablen sent(list);
  const CmdTrip trip =
      ExchangeCommand<CDrvCmdTrbVariablen>(sent, 6500, &QV_ReadDrvCmdTrbVariablen, [](CDrvCmdTrbVariablen& received) {
        ASSERT_NE(received.GetArrDefVar(), nullptr);
        ASSERT_EQ(received.GetArrDefVar()->GetSize(), 2);
        EXPECT_EQ(received.GetArrDefVar()->GetAt(1)->GetPvID(), 8u);
        EXPECT_EQ(received.GetArrDefVar()->GetAt(0)->GetName(), CString(u"A"));
        received.SetResult(CCmdDrv::ERR_READ_LIST);
      });
  // Unlike the data request, this command answers with two bytes: a 1 and the result 3. The list
  // is not sent back.
  EXPECT_EQ(trip.answer, Bytes({0x01, 0x03}));
  EXPECT_EQ(sent.GetResult(), CCmdDrv::ERR_READ_LIST);

  // A reader after Detach (no list) ends with the same contents as a fresh one.
  CDrvCmdTrbVariablen detached;
  // Detach gives the list to the caller, who has to delete it, and leaves the command without one.
  // Loading must then create a list by itself instead of writing through a null pointer.
  delete detached.Detach();
  Loaded(trip.request, [&](CArchive& ar) { detached.Serialize(ar); });
  ASSERT_NE(detached.GetArrDefVar(), nullptr);
  EXPECT_EQ(detached.GetArrDefVar()->GetSize(), 2);
  EXPECT_EQ(detached.GetArrDefVar()->GetAt(0)->GetPvID(), 7u);
}
