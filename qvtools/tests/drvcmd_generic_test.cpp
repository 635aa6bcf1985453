/*
 * Checks CDrvCmd, a command with a number and a block of raw data, and the small classes that give
 * this data a form. A form writes itself into a file with CreateData, the command takes the bytes
 * with SetData, and the receiver hands them to a form of the same class. The command has two
 * stream forms: Serialize with an exact length, and SerializeStruct with a fixed block of 4502
 * bytes, where long data is cut.
 */
#include <gtest/gtest.h>

#include <cstdlib>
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

// Gives a block from malloc for a CDrvCmd to hold; the tests do not free it themselves. Callers
// pass at least one byte.
BYTE* Malloced(const Bytes& bytes) {
  auto* p = static_cast<BYTE*>(std::malloc(bytes.size()));
  std::memcpy(p, bytes.data(), bytes.size());
  return p;
}

Bytes CmdData(const CDrvCmd& cmd) { return Bytes(cmd.GetData(), cmd.GetData() + cmd.GetLenData()); }

Bytes Struct(CDrvCmd& cmd) { return Stored([&](CArchive& ar) { cmd.SerializeStruct(ar); }); }

}  // namespace

TEST(DrvCmdGeneric, RequestStreams) {
  CDrvCmd start(CDrvCmd::DRVCMD_START, nullptr, 0);
  CDrvCmd user(CDrvCmd::DRVCMD_USER, Malloced({'a', 'b'}), 2);
  user.SetResult(CCmdDrv::ERR_FAILED);
  // Each stream holds the word 1, the driver command number, a 32-bit length and the data, then
  // the base record with command code 2. The failed result of the second command appears as 1 in
  // that record.
  const std::pair<CDrvCmd*, Bytes> cases[] = {
      {&start, ByteLayout().U16(1).U8(2).U32(0).Raw({1, 0, 2, 0, 0})},
      {&user, ByteLayout().U16(1).U8(5).U32(2).Raw({'a', 'b'}).Raw({1, 0, 2, 1, 0})},
  };
  for (const auto& [cmd, expected] : cases) {
    const Bytes stored = Request(*cmd);
    EXPECT_EQ(stored, expected);
    CDrvCmd back;
    Loaded(stored, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(Request(back), expected);
    for (std::size_t n = 0; n < stored.size(); ++n) {
      CDrvCmd cut;
      bool thrown = false;
      try {
        Loaded(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n)),
               [&](CArchive& ar) { cut.Serialize(ar); });
      } catch (CArchiveException* e) {
        e->Delete();
        thrown = true;
      }
      EXPECT_TRUE(thrown) << n;
    }
  }
  // A length of 0 keeps the data already held.
  CDrvCmd holder(CDrvCmd::DRVCMD_USER, Malloced({'z'}), 1);
  // The number changes to DRVCMD_START while the old byte stays, so a reused object can hold data
  // from an earlier command.
  Loaded(cases[0].second, [&](CArchive& ar) { holder.Serialize(ar); });
  EXPECT_EQ(CmdData(holder), Bytes({'z'}));
  EXPECT_EQ(holder.GetDrvCmd(), CDrvCmd::DRVCMD_START);
}

TEST(DrvCmdGeneric, DataForms) {
  CMemFile file;
  CDrvCmd::CDrvCmdModemConnect modem;
  modem.m_dwNumber = 12;
  modem.m_strPhone = u"0815";
  modem.CreateData(file);
  CDrvCmd cmd;
  // SetData takes the bytes and empties the file, which is why one file serves all the forms in
  // turn.
  cmd.SetData(file);
  EXPECT_EQ(file.GetLength(), 0u);
  // The number and the phone text are joined by a blank and closed by a zero byte.
  EXPECT_EQ(CmdData(cmd), Bytes({'1', '2', ' ', '0', '8', '1', '5', 0}));
  CDrvCmd::CDrvCmdModemConnect read;
  read.SetData(cmd.GetData(), cmd.GetLenData());
  EXPECT_EQ(read.m_dwNumber, 12u);
  EXPECT_EQ(read.m_strPhone, CString(u"0815"));
  const BYTE noBlank[] = {'1', '2', 0};
  read.SetData(noBlank, sizeof noBlank);
  EXPECT_EQ(read.m_dwNumber, 12u);

  CDrvCmd::CDrvCmdNet net;
  net.m_bNet = 1;
  net.m_arrNet.Add(0x0102);
  net.CreateData(file);
  cmd.SetData(file);
  EXPECT_EQ(CmdData(cmd), ByteLayout().U32(1).U16(1).U16(0x0102).Get());
  CDrvCmd::CDrvCmdNet netBack;
  netBack.SetData(cmd.GetData(), cmd.GetLenData());
  EXPECT_EQ(netBack.m_arrNet.GetSize(), 1);
  // Three bytes cannot fill the 32-bit flag that comes first.
  const BYTE shortNet[] = {1, 0, 0};
  EXPECT_THROW(
      {
        try {
          netBack.SetData(shortNet, sizeof shortNet);
        } catch (CArchiveException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);

  CDrvCmd::CDrvCmdNetTopology topo;
  topo.SetNetTopology(static_cast<CDrvInit::DRV_NET_TOPOLOGY>(0x11223344));
  topo.CreateData(file);
  cmd.SetData(file);
  EXPECT_EQ(CmdData(cmd), Bytes({0x44, 0x33, 0x22, 0x11}));
  const BYTE two[] = {0xAA, 0xBB};
  // Two bytes replace just the low half of the value held before: 0x11223344 becomes 0x1122BBAA.
  topo.SetData(two, 2);
  EXPECT_EQ(static_cast<DWORD>(topo.GetNetTopology()), 0x1122BBAAu);

  CDrvCmd::CDrvCmdUser user;
  user.m_strUser = u"\u00E9x";
  user.CreateData(file);
  cmd.SetData(file);
  // The text is stored with one byte per character and without a closing zero.
  EXPECT_EQ(CmdData(cmd), Bytes({0xE9, 'x'}));

  // Null data clears the command, and the given length of 10 is ignored.
  cmd.DupData(nullptr, 10);
  EXPECT_EQ(cmd.GetData(), nullptr);
  EXPECT_EQ(cmd.GetLenData(), 0u);
}

TEST(DrvCmdGeneric, CommandInfoBlock) {
  CMemFile file;
  CDrvCmd::CDrvCmdNet net;
  net.m_bNet = 5;
  // The block has room for 1000 values, so 200 of these are dropped. The flag shrinks to 16 bits
  // and 5 comes back as 1. Values start at offset 6, after number, flag and count, which puts the
  // last one at 6 + 2 * 999 with the low byte 0xE7.
  for (int i = 0; i < 1200; ++i) net.m_arrNet.Add(static_cast<WORD>(i));
  net.CreateData(file);
  CDrvCmd cmd;
  cmd.SetDrvCmd(CDrvCmd::DRVCMD_NET);
  cmd.SetData(file);
  EXPECT_EQ(cmd.GetLenData(), 4u + 2u + 2400u);  // flag, 16-bit count, all 1200 values
  const Bytes block = Struct(cmd);
  ASSERT_EQ(block.size(), 4502u);
  EXPECT_EQ(Bytes(block.begin(), block.begin() + 8), ByteLayout().U16(6).U16(1).U16(1000).U16(0).Get());
  EXPECT_EQ(block[6 + 2 * 999], 999 & 0xFF);
  CDrvCmd back;
  Loaded(block, [&](CArchive& ar) { back.SerializeStruct(ar); });
  CDrvCmd::CDrvCmdNet netBack;
  netBack.SetData(back.GetData(), back.GetLenData());
  EXPECT_EQ(netBack.m_arrNet.GetSize(), 1000);
  EXPECT_EQ(netBack.m_bNet, 1);

  // Modem and user forms.
  CDrvCmd::CDrvCmdModemConnect modem;
  modem.m_dwNumber = 7;
  modem.m_strPhone = u"99";
  modem.CreateData(file);
  CDrvCmd modemCmd(CDrvCmd::DRVCMD_MODEM_CONNECT, nullptr, 0);
  modemCmd.SetData(file);
  const Bytes modemBlock = Struct(modemCmd);
  EXPECT_EQ(Bytes(modemBlock.begin(), modemBlock.begin() + 8), Bytes({9, 0, '7', ' ', '9', '9', 0, 0}));
  CDrvCmd modemBack;
  Loaded(modemBlock, [&](CArchive& ar) { modemBack.SerializeStruct(ar); });
  // Loading cuts the text after its closing zero, so the padding of the block does not become
  // data.
  EXPECT_EQ(CmdData(modemBack), Bytes({'7', ' ', '9', '9', 0}));

  std::string longText(600, 'q');
  // Of the 600 characters, 498 fit; a zero follows them in the block. The loaded length is 498,
  // without that zero.
  CDrvCmd userCmd(CDrvCmd::DRVCMD_USER, Malloced(Bytes(longText.begin(), longText.end())), 600);
  const Bytes userBlock = Struct(userCmd);
  EXPECT_EQ(userBlock[2 + 497], 'q');
  EXPECT_EQ(userBlock[2 + 498], 0);
  CDrvCmd userBack;
  Loaded(userBlock, [&](CArchive& ar) { userBack.SerializeStruct(ar); });
  EXPECT_EQ(userBack.GetLenData(), 498u);

  // A number without a form: no data, whatever the payload held.
  Bytes other(4502, 0x41);
  other[0] = 3;
  other[1] = 0;
  // Starts with data to show that it is removed, unlike a zero length in Serialize, which keeps
  // it.
  CDrvCmd otherBack(CDrvCmd::DRVCMD_USER, Malloced({1}), 1);
  Loaded(other, [&](CArchive& ar) { otherBack.SerializeStruct(ar); });
  EXPECT_EQ(otherBack.GetDrvCmd(), CDrvCmd::DRVCMD_SIMUL);
  EXPECT_EQ(otherBack.GetData(), nullptr);
  // A raw block is copied as it is.
  CDrvCmd raw(CDrvCmd::DRVCMD_FUNCTION, Malloced({'f', 'n'}), 2);
  const Bytes rawBlock = Struct(raw);
  EXPECT_EQ(Bytes(rawBlock.begin(), rawBlock.begin() + 5), Bytes({10, 0, 'f', 'n', 0}));
  bool thrown = false;
  try {
    CDrvCmd cut;
    // A block that lacks even one byte of padding is refused with the archive exception.
    Loaded(Bytes(rawBlock.begin(), rawBlock.end() - 1), [&](CArchive& ar) { cut.SerializeStruct(ar); });
  } catch (CArchiveException* e) {
    e->Delete();
    thrown = true;
  }
  EXPECT_TRUE(thrown);
}

TEST(DrvCmdGeneric, CrossesToTheDriver) {
  CMemFile file;
  CDrvCmd::CDrvCmdNetTopology topo;
  topo.SetNetTopology(static_cast<CDrvInit::DRV_NET_TOPOLOGY>(2));
  topo.CreateData(file);
  CDrvCmd sent;
  sent.SetDrvCmd(CDrvCmd::DRVCMD_NET_TOPOLOGY);
  sent.SetData(file);
  const CmdTrip trip = ExchangeCommand<CDrvCmd>(sent, 6500, &QV_ReadDrvCmd, [](CDrvCmd& received) {
    EXPECT_EQ(received.GetDrvCmd(), CDrvCmd::DRVCMD_NET_TOPOLOGY);
    CDrvCmd::CDrvCmdNetTopology read;
    read.SetData(received.GetData(), received.GetLenData());
    EXPECT_EQ(static_cast<DWORD>(read.GetNetTopology()), 2u);
    received.SetResult(CCmdDrv::ERR_FAILED);
  });
  EXPECT_EQ(trip.request, ByteLayout().U16(1).U8(11).U32(4).U32(2).Raw({1, 0, 2, 0, 0}).Get());
  EXPECT_EQ(trip.answer, Bytes({1, 1}));
  EXPECT_TRUE(sent.Failed());
  const CDrvCmd copy(sent);
  // The copy needs a buffer of its own, since each command releases what it holds.
  EXPECT_NE(copy.GetData(), sent.GetData());
  EXPECT_EQ(CmdData(copy), CmdData(sent));
}
