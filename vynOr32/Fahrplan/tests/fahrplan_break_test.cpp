// The break record at the local versions of current and older projects, byte by byte.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/ModUhrzeit.h"

using archive_bytes::Lay;

namespace {

const GUID kGuid = {0xA1A2A3A4, 0xB1B2, 0xC1C2, {1, 2, 3, 4, 5, 6, 7, 8}};

// The time base's record of a break starting at 10:00 with identifier 3.
Lay BaseBytes() { return Lay().w(2).b(0).b(0).dw(36000).dw(3).w(0).raw(&kGuid, sizeof kGuid); }

void MakeBreak(CMODUhrzeit& pause) {
  pause.Time = CLTime(36000, 0);
  pause.Id = 3;
  pause.Guid = kGuid;
  pause.SetEnd(CLTime(36300, 0));
  pause.SetRemark(u"r");
  pause.SetName(u"Break 1");
}

TEST(FpmBreak, CurrentRecordHasTheTagAndTheGroupLinks) {
  CMODUhrzeit pause;
  MakeBreak(pause);
  const Bytes bytes = Lay().bytes(BaseBytes()).w(5).w(6500).w(5).b(0).b(0).dw(36300).s(u"r").s(u"Break 1").w(0);
  EXPECT_EQ(Stored([&](CArchive& ar) { pause.Serialize(ar); }), bytes);

  CMODUhrzeit read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetStart().GetTime(), 36000);
  EXPECT_EQ(read.GetEnd().GetTime(), 36300);
  EXPECT_EQ(read.GetRemark(), CString(u"r"));
  EXPECT_EQ(read.GetName(), CString(u"Break 1"));
  EXPECT_EQ(read.Id, 3u);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST(FpmBreak, OlderProjectsGetLocalVersionThreeWithoutLinks) {
  CMODUhrzeit pause;
  MakeBreak(pause);
  const Bytes bytes = Lay().bytes(BaseBytes()).w(3).b(0).b(0).dw(36300).s(u"r").s(u"Break 1");
  EXPECT_EQ(Stored([&](CArchive& ar) {
              QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6400);
              pause.Serialize(ar);
            }),
            bytes);
  CMODUhrzeit read;
  Loaded(bytes, [&](CArchive& ar) {
    read.Serialize(ar);
    EXPECT_EQ(ar.GetFile()->GetPosition(), ar.GetFile()->GetLength());
  });
  EXPECT_EQ(read.GetName(), CString(u"Break 1"));
}

TEST(FpmBreak, LocalVersionOneHasTheNameFirstAndTheEndAsSeconds) {
  CMODUhrzeit read;
  Loaded(Lay().bytes(BaseBytes()).w(1).s(u"Old").dw(93600).s(u"note"), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"Old"));
  EXPECT_EQ(read.GetEnd().GetTime(), 93600);
  EXPECT_EQ(read.GetRemark(), CString(u"note"));
}

TEST(FpmBreak, SetNameRefusesTheCurrentName) {
  CMODUhrzeit pause;
  EXPECT_TRUE(pause.SetName(u"A"));
  EXPECT_FALSE(pause.SetName(u"A"));
  EXPECT_EQ(pause.GetKind(), 152);
}

}  // namespace
