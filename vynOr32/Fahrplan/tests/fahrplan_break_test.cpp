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

namespace {

TEST(FpmShift, RecordIsTheBreakThenTheBreakListObjectAndTheReserve) {
  CSchicht shift(nullptr);
  MakeBreak(shift);
  shift.Reserve = 4;
  auto* pBreak = new CMODUhrzeit(nullptr);
  MakeBreak(*pBreak);
  shift.GetBreaks()->AddTail(pBreak);
  const Lay breakBytes = Lay().bytes(BaseBytes()).w(5).w(6500).w(5).b(0).b(0).dw(36300).s(u"r").s(u"Break 1").w(0);
  // Classes and objects share one numbering: the list's class is 1, the list 2, the break's class 3.
  const Bytes bytes = Lay().bytes(breakBytes).w(2).newClass("CMODUhrzeitList").w(0).w(1)
                          .newClass("CMODUhrzeit").bytes(breakBytes).dw(4);
  EXPECT_EQ(Stored([&](CArchive& ar) { shift.Serialize(ar); }), bytes);

  CSchicht read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.Reserve, 4);
  ASSERT_EQ(read.GetBreakCount(), 1);
  EXPECT_NE(read.FindBreak(u"Break 1"), nullptr);
  EXPECT_NE(read.FindBreakById(3), nullptr);
  EXPECT_NE(read.FindBreakByGuid(kGuid), nullptr);
  EXPECT_EQ(read.FindBreak(u"break 1"), nullptr);
  EXPECT_EQ(read.GetKind(), 151);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
}

TEST(FpmShift, VersionOneHasNoReserveAndACopyOwnsItsBreaks) {
  const Lay breakBytes = Lay().bytes(BaseBytes()).w(5).w(6500).w(5).b(0).b(0).dw(36300).s(u"r").s(u"S").w(0);
  CSchicht read;
  Loaded(Lay().bytes(breakBytes).w(1).w(0), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetBreaks(), nullptr);
  EXPECT_EQ(read.Reserve, 0);

  CSchicht shift(nullptr);
  auto* pLate = new CMODUhrzeit(nullptr);
  pLate->Time = CLTime(40000, 0);
  pLate->SetName(u"late");
  auto* pEarly = new CMODUhrzeit(nullptr);
  pEarly->Time = CLTime(30000, 0);
  pEarly->SetName(u"early");
  shift.GetBreaks()->AddTail(pLate);
  shift.GetBreaks()->AddTail(pEarly);
  shift.GetBreaks()->SortByStart();
  EXPECT_EQ(static_cast<CMODUhrzeit*>(shift.GetBreaks()->GetHead())->GetName(), CString(u"early"));

  CSchicht copy(nullptr);
  copy.Assign(shift);
  ASSERT_EQ(copy.GetBreakCount(), 2);
  EXPECT_NE(copy.FindBreak(u"late"), pLate);
  EXPECT_EQ(copy.FindBreak(u"late")->GetOwner(), &copy);
}

}  // namespace
