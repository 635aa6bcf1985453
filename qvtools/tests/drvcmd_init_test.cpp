/*
 * Pins down the byte streams of the driver initialisation, advise, unadvise and poke commands, and
 * checks that these commands survive a trip to a receiver and back. Layouts built by hand are
 * compared with what Write stores; the same bytes are then loaded into a fresh object and written
 * again, which shows that reading and writing agree. The crossing tests give ExchangeCommand a
 * sender, a reader function and a callback: the callback inspects and alters the received command,
 * and the sender is checked afterwards for the result set there.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "DrvCfgBytes.h"
#include "DrvCmdExchange.h"
#include "qvtools/cmddrv.h"

namespace {

Bytes Request(CCmdDrv& cmd) {
  QV_CMemFile file;
  EXPECT_TRUE(cmd.Write(file, 0));
  return FileBytes(file);
}

QV_CMemFile FileOf(const Bytes& bytes) {
  QV_CMemFile file;
  // An empty vector may return a null data pointer, so nothing is written for it and the file
  // stays at length 0.
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  return file;
}

// Builds the record of an owning container without items: version 1, owner flag, class flag, then
// the MFC new-class tag 0xFFFF, schema 0, the length of the name and its characters without a
// terminator, and finally the count 0. For "WP" that is 14 bytes, the name taking 2 of them.
Bytes EmptyOwning(const char* className) {
  ByteLayout b;
  b.U16(1).U8(1).U8(1).U16(0xFFFF).U16(0).U16(static_cast<unsigned>(std::strlen(className)));
  for (const char* p = className; *p; ++p) b.U8(static_cast<unsigned char>(*p));
  return b.U16(0);
}

// Gives almost every field a value of its own, so that two fields swapped in the stream or in the
// constructor show up in the comparison with FullInitBytes.
CDrvInit FullInit() {
  return CDrvInit(6500, u"H", u"R", u"Prj", u"P", u"T", u"D", FileOf({0x5A, 0xA5}), -2, CCmdDrv::RUN_STATE_17, u"S",
                  0x1234, 0x5678, 0x9ABCDEF0, static_cast<CDrvInit::DRV_NET_TOPOLOGY>(3), 250);
}

// The stream order differs from the constructor order: the project name comes first, while 6500
// and "H", the first constructor arguments, follow the two data paths. The -2 is stored as
// 0xFFFFFFFE, and the configuration is preceded by its length, here 2 for 5A A5.
Bytes FullInitBytes() {
  return ByteLayout()
      .U16(7)
      .WStr(u"Prj")
      .WStr(u"P")
      .WStr(u"T")
      .U32(0xFFFFFFFE)
      .U32(17)
      .WStr(u"D")
      .WStr(u"R")
      .U16(6500)
      .WStr(u"H")
      .WStr(u"S")
      .U16(0x1234)
      .U16(0x5678)
      .U32(0x9ABCDEF0)
      .U32(3)
      .U32(250)
      .U32(2)
      .Raw({0x5A, 0xA5})
      .Raw({1, 0, 1, 0, 0});
}

}  // namespace

TEST(DrvCmdInit, RequestStreams) {
  CDrvInit init = FullInit();
  CDrvInit initDefault;
  CDrvCmdAdviseVar advise;
  advise.SetVerbName(u"V");
  CArray<DWORD, DWORD> ids;
  ids.Add(7);
  ids.Add(0x01020304);
  CDrvCmdUnAdviseVar unadvise(ids);
  CDrvCmdUnAdviseVar unadviseEmpty;
  unadviseEmpty.SetVerbName(u"C");
  CDrvCmdPokeValue poke;
  poke.SetResult(CCmdDrv::ERR_FAILED);
  // The streams in this table end with the same kind of five-byte block: the word 1, the command
  // code, the result and a zero byte. The poke command has ERR_FAILED set, so its block is 01 00
  // 03 01 00.
  struct Case {
    DWORD code;
    CCmdDrv* cmd;
    Bytes expected;
  } cases[] = {
      {1, &init, FullInitBytes()},
      {1, &initDefault,
       ByteLayout()
           .U16(7)
           .WStr(u"")
           .WStr(u"")
           .WStr(u"")
           .U32(0)
           .U32(1)
           .WStr(u"")
           .WStr(u"")
           .U16(0)
           .WStr(u"")
           .WStr(u"")
           .U16(0)
           .U16(0)
           .U32(0)
           .U32(1)
           .U32(0)
           .U32(0)
           .Raw({1, 0, 1, 0, 0})},
      {4, &advise, ByteLayout().U8(1).WStr(u"V").Append(EmptyOwning("CDrvVariable")).Raw({1, 0, 4, 0, 0})},
      {5, &unadvise, ByteLayout().U8(1).WStr(u"").U16(2).U32(7).U32(0x01020304).Raw({1, 0, 5, 0, 0})},
      {5, &unadviseEmpty, ByteLayout().U8(1).WStr(u"C").U16(0).Raw({1, 0, 5, 0, 0})},
      {3, &poke, ByteLayout().U16(1).Append(EmptyOwning("WP")).Raw({1, 0, 3, 1, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cmd->GetCmd(), c.code);
    const Bytes stored = Request(*c.cmd);
    EXPECT_EQ(stored, c.expected) << c.code;
    // The fresh object is made through the runtime class, so one loop serves all four command
    // classes, and it starts from defaults rather than from the values being tested.
    std::unique_ptr<CCmdDrv> back(static_cast<CCmdDrv*>(c.cmd->GetRuntimeClass()->CreateObject()));
    Loaded(stored, [&](CArchive& ar) { back->Serialize(ar); });
    EXPECT_EQ(Request(*back), c.expected) << c.code;
    // Answers are the base answer block.
    QV_CMemFile answer;
    ASSERT_TRUE(c.cmd->WrAnswer(answer, 0));
    EXPECT_EQ(FileBytes(answer), Bytes({1, static_cast<BYTE>(c.cmd->GetResult())}));
    // Cuts the stream at each length from 0 to one byte short of complete. Loading must throw
    // every time, so no trailing field may be treated as optional within the current schema.
    for (std::size_t n = 0; n < stored.size(); ++n) {
      std::unique_ptr<CCmdDrv> cut(static_cast<CCmdDrv*>(c.cmd->GetRuntimeClass()->CreateObject()));
      bool thrown = false;
      try {
        Loaded(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n)),
               [&](CArchive& ar) { cut->Serialize(ar); });
      } catch (CArchiveException* e) {
        // MFC throws exceptions by pointer, and the handler that ends one has to release it with
        // Delete.
        e->Delete();
        thrown = true;
      }
      EXPECT_TRUE(thrown) << c.code << " " << n;
    }
  }
}

TEST(DrvCmdInit, OlderInitSchemasKeepTheLaterFieldsDefaults) {
  // Schema 4 goes straight from the run-time data path to the configuration length. The project
  // version, help path, topology and image alignment are not in it, so the checks below expect
  // their defaults.
  const Bytes schema4 = ByteLayout()
                            .U16(4)
                            .WStr(u"Prj")
                            .WStr(u"P")
                            .WStr(u"T")
                            .U32(5)
                            .U32(16)
                            .WStr(u"D")
                            .WStr(u"R")
                            .U32(0)
                            .Raw({1, 0, 1, 0, 0});
  CDrvInit init;
  Loaded(schema4, [&](CArchive& ar) { init.Serialize(ar); });
  EXPECT_EQ(init.GetRTDataPath(), CString(u"R"));
  EXPECT_EQ(init.GetPrjVersion(), 0u);
  EXPECT_TRUE(init.GetHelpPath().IsEmpty());
  EXPECT_EQ(init.GetMode(), CCmdDrv::RUN_STATE_16);
  EXPECT_EQ(init.GetNetTopology(), CDrvInit::NET_TOPOLOGY_DEFAULT);
  EXPECT_EQ(init.GetTOImageAlign(), 0u);
  EXPECT_EQ(init.GetRT(), 5);

  // Schema 3: no run-time data path.
  const Bytes schema3 =
      ByteLayout().U16(3).WStr(u"").WStr(u"").WStr(u"").U32(0).U32(1).WStr(u"D").U32(0).Raw({1, 0, 1, 0, 0});
  CDrvInit old;
  // Set before loading because schema 3 does not carry this path: the text must survive, which a
  // reader that cleared absent fields would fail.
  old.SetRTDataPath(u"kept");
  Loaded(schema3, [&](CArchive& ar) { old.Serialize(ar); });
  EXPECT_EQ(old.GetRTDataPath(), CString(u"kept"));
  EXPECT_EQ(old.GetDataPath(), CString(u"D"));
}

TEST(DrvCmdInit, InitCrossesAndAnEmptyConfigurationLeavesTheReceiversFile) {
  CDrvInit sent = FullInit();
  const CmdTrip trip = ExchangeCommand<CDrvInit>(sent, 6500, &QV_ReadDrvInit, [](CDrvInit& received) {
    EXPECT_EQ(received.GetPrjName(), CString(u"Prj"));
    EXPECT_EQ(received.GetDrvID(), 0x9ABCDEF0u);
    EXPECT_EQ(FileBytes(received.GetDrvCfg()), Bytes({0x5A, 0xA5}));
    received.SetResult(CCmdDrv::ERR_FAILED);
  });
  // The request written with version 6500 has the same bytes as the one Request writes with
  // version 0 in the stream test.
  EXPECT_EQ(trip.request, FullInitBytes());
  EXPECT_EQ(trip.answer, Bytes({1, 1}));
  EXPECT_TRUE(sent.Failed());

  // A default command stores configuration length 0. Loading it into a receiver that already holds
  // 5A A5 must leave those two bytes in place, so length 0 means "no change" and not "clear".
  CDrvInit empty;
  const Bytes stored = Request(empty);
  CDrvInit receiver = FullInit();
  Loaded(stored, [&](CArchive& ar) { receiver.Serialize(ar); });
  EXPECT_EQ(FileBytes(receiver.GetDrvCfg()), Bytes({0x5A, 0xA5}));
}

TEST(DrvCmdInit, AdviseAndUnadviseCross) {
  CDrvCmdAdviseVar advise;
  auto* pVar = new CDrvVariable;
  pVar->SetPvID(42);
  advise.Add(pVar);
  advise.SetVerbName(u"conn");
  ExchangeCommand<CDrvCmdAdviseVar>(advise, 6500, &QV_ReadDrvCmdAdviseVar, [](CDrvCmdAdviseVar& received) {
    // ASSERT leaves just the callback, not the test. It guards the index below, and the result
    // then stays unset, so the check after the exchange fails as well.
    ASSERT_EQ(received.GetArrDefVar().GetSize(), 1);
    EXPECT_EQ(received.GetArrDefVar()[0]->GetPvID(), 42u);
    EXPECT_EQ(received.GetVerbName(), CString(u"conn"));
    received.SetResult(CCmdDrv::ERR_READ_LIST);
  });
  EXPECT_EQ(advise.GetResult(), CCmdDrv::ERR_READ_LIST);

  CArray<DWORD, DWORD> ids;
  ids.Add(5);
  CDrvCmdUnAdviseVar unadvise(ids);
  ExchangeCommand<CDrvCmdUnAdviseVar>(unadvise, 6500, &QV_ReadDrvCmdUnAdviseVar, [](CDrvCmdUnAdviseVar& received) {
    ASSERT_EQ(received.GetArrVar().GetSize(), 1);
    EXPECT_EQ(received.GetArrVar()[0], 5u);
  });
  EXPECT_TRUE(unadvise.Succeeded());
}

TEST(DrvCmdInit, AdviseFromANonOwningListSharesThePointers) {
  CDrvVariable a;
  CDrvVariable b;
  // The list does not own its items, and the command built from it must inherit that. Both
  // variables live on the stack, so a command that deleted them in its destructor would corrupt
  // memory.
  QV_CDrvVariableArray shared(false, nullptr);
  shared.Add(&a);
  shared.Add(&b);
  {
    CDrvCmdAdviseVar advise(shared);
    EXPECT_FALSE(advise.GetArrDefVar().IsOwner());
    EXPECT_EQ(advise.GetArrDefVar()[0], &a);
  }  // does not delete a and b
  shared.RemoveAll();
}

TEST(DrvCmdInit, PokeValuesCrossAndCopiesOwnTheirOwn) {
  CDrvCmdPokeValue poke;
  for (double v : {1.5, -2.0, 3.25}) poke.Add(new WP(QV_TYPE_LREAL, 9, nullptr, 0, 0, 0, v, 0, 0));
  // Allocated on the heap so that the copy can be destroyed in the middle of the test. The source
  // is read again afterwards, which would touch freed values if both shared the same pointers.
  auto* pCopy = new CDrvCmdPokeValue(poke);
  ASSERT_EQ(pCopy->GetData().GetSize(), 3);
  for (INT_PTR i = 0; i < 3; ++i) {
    EXPECT_NE(pCopy->GetData()[i], poke.GetData()[i]);
    EXPECT_TRUE(*pCopy->GetData()[i] == *poke.GetData()[i]);
  }
  delete pCopy;
  EXPECT_EQ(poke.GetData()[2]->GetKanalNummer(), 9u);

  // Captures by reference because the received values are compared with those the sender still
  // holds: equal in content, though they have been through the stream.
  ExchangeCommand<CDrvCmdPokeValue>(poke, 6500, &QV_ReadDrvCmdPokeValue, [&](CDrvCmdPokeValue& received) {
    ASSERT_EQ(received.GetData().GetSize(), 3);
    for (INT_PTR i = 0; i < 3; ++i) EXPECT_TRUE(*received.GetData()[i] == *poke.GetData()[i]);
    received.SetResult(CCmdDrv::ERR_FAILED);
  });
  EXPECT_EQ(poke.GetResult(), CCmdDrv::ERR_FAILED);
}
