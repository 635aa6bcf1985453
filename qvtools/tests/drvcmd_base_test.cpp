/*
 * Checks CCmdDrv, the base class of the driver commands, at byte level. A request is five bytes:
 * the word 1, then one byte each for command, result and reload flag. An answer is two bytes, 1
 * and the result. The tests write commands to memory files, load them into new objects, cut them
 * short, and finally let a callback play the driver and send a result back.
 */
#include <gtest/gtest.h>

#include "../../platform/tests/framework_throws.h"

#include "DrvCfgBytes.h"
#include "DrvCmdExchange.h"
#include "qvtools/cmddrv.h"

namespace {

Bytes Request(CCmdDrv& cmd) {
  QV_CMemFile file;
  EXPECT_TRUE(cmd.Write(file, 0));
  return FileBytes(file);
}

Bytes AnswerOf(CCmdDrv& cmd) {
  QV_CMemFile file;
  EXPECT_TRUE(cmd.WrAnswer(file, 0));
  return FileBytes(file);
}

}  // namespace

TEST(DrvCmdBase, RequestAndAnswerBytes) {
  // The last row goes beyond a byte: 0x1FF is stored as FF and 0x102 as 02, and loading gives back
  // just these low bytes.
  struct Case {
    DWORD cmd, result;
    bool reload;
    Bytes request, answer;
  } cases[] = {
      {0, 0, false, {0x01, 0x00, 0x00, 0x00, 0x00}, {0x01, 0x00}},
      {CCmdDrv::CMD_INIT, 0, true, {0x01, 0x00, 0x01, 0x00, 0x01}, {0x01, 0x00}},
      {CCmdDrv::CMD_CFG_PROP_SET, CCmdDrv::ERR_READ_LIST, false, {0x01, 0x00, 0x17, 0x03, 0x00}, {0x01, 0x03}},
      {0x1FF, 0x102, true, {0x01, 0x00, 0xFF, 0x02, 0x01}, {0x01, 0x02}},  // low bytes only
  };
  for (const Case& c : cases) {
    CCmdDrv cmd(static_cast<CCmdDrv::CMDs>(c.cmd));
    cmd.SetResult(static_cast<CCmdDrv::ERRORs>(c.result));
    cmd.SetReLoad(c.reload);
    EXPECT_EQ(Request(cmd), c.request) << c.cmd;
    EXPECT_EQ(AnswerOf(cmd), c.answer) << c.cmd;

    CCmdDrv back;
    Loaded(c.request, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetCmd(), c.cmd & 0xFF);
    EXPECT_EQ(back.GetResult(), c.result & 0xFF);
    EXPECT_EQ(back.IsReLoad(), c.reload);
  }
}

TEST(DrvCmdBase, LoadingIgnoresSchemasAndWidensBytes) {
  for (WORD schema : {0, 1, 9}) {
    CCmdDrv cmd;
    // 0xF0 and 0x81 have their top bit set to show that bytes widen without a sign: 0x81 must not
    // become 0xFFFFFF81. The reload byte 2 loads as true and is written again as 1.
    Loaded(ByteLayout().U16(schema).Raw({0xF0, 0x81, 0x02}), [&](CArchive& ar) { cmd.Serialize(ar); });
    EXPECT_EQ(cmd.GetCmd(), 0xF0u);
    EXPECT_EQ(cmd.GetResult(), 0x81u);
    EXPECT_TRUE(cmd.IsReLoad());
    EXPECT_EQ(Request(cmd), Bytes({0x01, 0x00, 0xF0, 0x81, 0x01}));
  }
  CCmdDrv cmd;
  // The first byte of an answer is read but not checked: 7 is accepted where WrAnswer writes 1.
  Loaded(Bytes({0x07, 0xFE}), [&](CArchive& ar) { cmd.Answer(ar); });
  EXPECT_EQ(cmd.GetResult(), 0xFEu);
  EXPECT_TRUE(cmd.Failed());
}

TEST(DrvCmdBase, EveryShortStreamRaisesTheArchiveException) {
  const Bytes request = {0x01, 0x00, 0x02, 0x00, 0x01};
  for (std::size_t n = 0; n < request.size(); ++n) {
    CCmdDrv cmd;
    EXPECT_TRUE(Throws<CArchiveException>([&] {
      Loaded(Bytes(request.begin(), request.begin() + static_cast<std::ptrdiff_t>(n)),
             [&](CArchive& ar) { cmd.Serialize(ar); });
    })) << n;
  }
  for (std::size_t n = 0; n < 2; ++n) {
    CCmdDrv cmd;
    EXPECT_TRUE(Throws<CArchiveException>([&] { Loaded(Bytes(n, 0x01), [&](CArchive& ar) { cmd.Answer(ar); }); })) << n;
  }
  // The driver's reading function consumes the exception and gives null.
  Bytes shortRequest = {0x01, 0x00, 0x02};
  QV_CMemFile file(shortRequest.data(), static_cast<UINT>(shortRequest.size()), 0);
  // A caller sees a short request as a null pointer, not as an exception, so the pointer has to be
  // tested before use.
  EXPECT_EQ(QV_ReadCmdDrv(file, 0), nullptr);
}

TEST(DrvCmdBase, WriteAppendsAndWrAnswerOverwritesFromTheStart) {
  CCmdDrv cmd(CCmdDrv::CMD_TERMINATE);
  cmd.SetResult(CCmdDrv::ERR_FAILED);
  QV_CMemFile file;
  const BYTE earlier[4] = {0xAA, 0xBB, 0xCC, 0xDD};
  file.Write(earlier, sizeof earlier);
  // With the position back at the start, the next check shows that Write moves to the end by
  // itself.
  file.SeekToBegin();
  ASSERT_TRUE(cmd.Write(file, 0));
  EXPECT_EQ(FileBytes(file), Bytes({0xAA, 0xBB, 0xCC, 0xDD, 0x01, 0x00, 0x0E, 0x01, 0x00}));
  // The answer replaces the first two bytes and does not shorten the file, so older bytes remain
  // behind it.
  ASSERT_TRUE(cmd.WrAnswer(file, 0));
  EXPECT_EQ(FileBytes(file), Bytes({0x01, 0x01, 0xCC, 0xDD, 0x01, 0x00, 0x0E, 0x01, 0x00}));

  // A file that cannot take the bytes: false, no exception.
  BYTE fixed[2] = {};
  // A growth size of 0 keeps the two-byte buffer from being enlarged, and the position is already
  // at its end.
  QV_CMemFile full(fixed, sizeof fixed, 0);
  full.SeekToEnd();
  EXPECT_FALSE(cmd.Write(full, 0));
}

TEST(DrvCmdBase, StateCopiesAndNoOps) {
  CCmdDrv fresh;
  EXPECT_TRUE(fresh.Succeeded());
  EXPECT_FALSE(fresh.Failed());
  EXPECT_EQ(fresh.GetCmd(), CCmdDrv::CMD_NONE);

  CCmdDrv source(CCmdDrv::CMD_BROWSE);
  source.SetResult(CCmdDrv::ERR_FAILED);
  source.SetReLoad(true);
  const CCmdDrv copy(source);
  EXPECT_EQ(copy.GetCmd(), CCmdDrv::CMD_BROWSE);
  EXPECT_EQ(copy.GetResult(), CCmdDrv::ERR_FAILED);
  EXPECT_TRUE(copy.IsReLoad());
  source = source;
  EXPECT_EQ(source.GetCmd(), CCmdDrv::CMD_BROWSE);

  CString text(u"kept");
  copy.Info(text);
  EXPECT_EQ(text, CString(u"kept"));
  CCompileErrorList errors(true);
  EXPECT_TRUE(source.ValidCompile(errors));
  EXPECT_TRUE(errors.IsEmpty());

  // Creating a command from its runtime class must give an empty one, because the stream tests of
  // the derived commands load into objects made this way.
  std::unique_ptr<CObject> created(RUNTIME_CLASS(CCmdDrv)->CreateObject());
  ASSERT_TRUE(created->IsKindOf(RUNTIME_CLASS(CCmdDrv)));
  EXPECT_EQ(static_cast<CCmdDrv*>(created.get())->GetCmd(), CCmdDrv::CMD_NONE);
}

TEST(DrvCmdBase, ResultTravelsBackThroughTheByteArray) {
  CCmdDrv sent(CCmdDrv::CMD_RELOAD);
  sent.SetReLoad(true);
  const CmdTrip trip = ExchangeCommand<CCmdDrv>(sent, 6500, &QV_ReadCmdDrv, [](CCmdDrv& received) {
    EXPECT_EQ(received.GetCmd(), CCmdDrv::CMD_RELOAD);
    EXPECT_TRUE(received.IsReLoad());
    // This changes the receiver's own object; the two-byte answer then carries the result into
    // sent.
    received.SetResult(CCmdDrv::ERR_FAILED);
  });
  EXPECT_EQ(trip.request, Bytes({0x01, 0x00, 0x11, 0x00, 0x01}));
  EXPECT_EQ(trip.answer, Bytes({0x01, 0x01}));
  EXPECT_EQ(sent.GetResult(), CCmdDrv::ERR_FAILED);
  EXPECT_TRUE(sent.Failed());
}
