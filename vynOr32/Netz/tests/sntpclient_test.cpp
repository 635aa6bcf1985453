// The time synchronisation: the packet's bytes, the timestamp arithmetic, which life messages
// ask for the time, the too long trip, and the one state machine of the process that sets
// the clock.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "NetzTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Netz/SNTPClient.h"

using archive_bytes::Lay;
using namespace netz_test;

namespace {

// Checks how the time packet is stored and read, how NTP timestamps are calculated with, and what
// a client does with the times in life messages. The TimeSync tests feed a hand-made server answer
// straight into Client_LifeMsg and then compare the process's clock with the machine's. That clock
// offset and the active time client are shared by the projects of the process, so the fixture
// resets the offset after each test. StoredWith writes an object under a chosen version, for the
// packet test that compares two layouts.
Bytes StoredWith(CObject& object, WORD wVersion) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion);
    object.Serialize(ar);
  }
  return FileBytes(file);
}

TEST(SNTPClient, TheDwordTagAndTheFortyEightBytesByte0Being27InARequest) {
  CSNTPClient request;
  request.InitRequest();
  Bytes packet(request.GetPacket(), request.GetPacket() + CSNTPClient::kPacketSize);
  EXPECT_EQ(packet[0], 27);
  // The loop stops before kTransmit, so nothing is claimed about the transmit timestamp of a
  // request.
  for (int i = 1; i < CSNTPClient::kTransmit; ++i) EXPECT_EQ(packet[i], 0) << i;
  const struct {
    WORD wVersion;
    Bytes tag;
  } cases[] = {{6500, Lay().dw(6500).w(1)}, {5212, Lay().dw(1)}};
  // Version 6500 puts six bytes before the packet, the dword 6500 and the word 1; version 5212
  // puts only the dword 1 there. Reading is given no version here and must accept both forms.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wVersion);
    const Bytes bytes = Lay().bytes(c.tag).bytes(packet);
    EXPECT_EQ(StoredWith(request, c.wVersion), bytes);
    CSNTPClient read;
    Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(Bytes(read.GetPacket(), read.GetPacket() + CSNTPClient::kPacketSize), packet);
  }
  // 47 bytes are one short of a packet: a cut archive must throw instead of leaving a half-filled
  // packet.
  ExpectArchiveException([&] {
    CSNTPClient cut;
    Loaded(Lay().dw(6500).w(1).bytes(Bytes(47, 0)), [&](CArchive& ar) { cut.Serialize(ar); });
  });
}

TEST(NtpTime, TimestampsGoOnTheWireSecondsThenFractionBigEndian) {
  const CNtpTime time(0x0102030405060708ull);
  BYTE wire[8];
  time.ToWire(wire);
  EXPECT_EQ(Bytes(wire, wire + 8), Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(CNtpTime::FromWire(wire), time);
}

TEST(NtpTime, FiveHundredMillisecondsAreHalfASecondAnd1900IsZeroOnAMonday) {
  EXPECT_EQ(CNtpTime::MsToFraction(500), 0x80000000u);
  EXPECT_EQ(CNtpTime::FractionToMs(0x80000000u), 500);
  // The weekday given is 0, yet the way back yields 1: it is worked out from the date, not carried
  // along.
  const SYSTEMTIME first{1900, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(CNtpTime(first).GetValue(), 0u);
  const SYSTEMTIME back = CNtpTime(0).ToSystemTime();
  EXPECT_EQ(back.wYear, 1900);
  EXPECT_EQ(back.wMonth, 1);
  EXPECT_EQ(back.wDay, 1);
  EXPECT_EQ(back.wDayOfWeek, 1);
  const SYSTEMTIME moment{2026, 2, 6, 28, 23, 59, 58, 250};
  const SYSTEMTIME again = CNtpTime(moment).ToSystemTime();
  EXPECT_EQ(std::tie(again.wYear, again.wMonth, again.wDay, again.wDayOfWeek, again.wHour, again.wMinute, again.wSecond,
                     again.wMilliseconds),
            std::tie(moment.wYear, moment.wMonth, moment.wDay, moment.wDayOfWeek, moment.wHour, moment.wMinute,
                     moment.wSecond, moment.wMilliseconds));
}

TEST(NtpTime, DifferencesAndSumsInSeconds) {
  const CNtpTime a(5ull << 32);
  const CNtpTime b = a + 1.5;
  EXPECT_EQ(b.GetSeconds(), 6u);
  // One unit below the exact half, 2147483648. The 1e-9 tolerance of the differences covers this,
  // and adding -1.5 takes the same fraction off again, so the sum returns exactly to a.
  EXPECT_EQ(b.GetFraction(), 2147483647u);
  EXPECT_NEAR(b - a, 1.5, 1e-9);
  EXPECT_NEAR(a - b, -1.5, 1e-9);
  EXPECT_EQ((b + -1.5).GetValue(), a.GetValue());
  // 5 - 0.25 has to borrow from the seconds: 4.75, not 5 with a wrapped fraction.
  EXPECT_EQ((a + -0.25).GetSeconds(), 4u);
}

class TimeSync : public NetzTest {
 protected:
  ~TimeSync() override { vyn::ResetClockOffset(); }
  void Quiet() {
    QV_CNetStatus begin(Status_SbToServer_Beginn);
    QV_CNetSystem::Net_System_Status_SB(netSystem(), begin);
  }
  int RequestsAmongLifeMessages() {
    int n = 0;
    for (const NetSrvSent& s : record.Sent()) {
      if (s.dwType != NETMODULE_SYSTEM_QUEUE) continue;
      std::unique_ptr<CObject> pObject = ObjectOf(s.data);
      auto* pLife = dynamic_cast<QV_CSystemDaten*>(pObject.get());
      // Only the head of the list is looked at, the place where Answer puts its packet too.
      n += pLife && !pLife->m_objects.IsEmpty() && dynamic_cast<CSNTPClient*>(pLife->m_objects.GetHead());
    }
    return n;
  }
  // A server's answer whose clock is dSkew seconds ahead of the client's, sent dTrip seconds ago.
  static std::unique_ptr<QV_CSystemDaten> Answer(double dSkew, double dTrip) {
    auto pAnswer = std::make_unique<QV_CSystemDaten>(0, 30000);
    pAnswer->m_dwSubKind = 2;
    pAnswer->m_strSender = u"SRVA";
    auto* pTime = new CSNTPClient;
    // Receive and transmit are equal, so the server spends no time on the answer. With a skew of
    // 100 and a trip of 12, originate is now - 12 and the other two are now + 88.
    const CNtpTime sent = CNtpTime::Now() + -dTrip;
    pTime->SetTime(CSNTPClient::kOriginate, sent);
    pTime->SetTime(CSNTPClient::kReceive, sent + dSkew);
    pTime->SetTime(CSNTPClient::kTransmit, sent + dSkew);
    pAnswer->m_objects.AddHead(pTime);
    return pAnswer;
  }
  static double ClockAhead() { return CNtpTime::Now() - MachineNow(); }
  // Reads the machine's clock past the process's offset. 2208988800 is the number of seconds from
  // 1900 to 1970. The nanoseconds are dropped, so ClockAhead can be up to a second too high, hence
  // the tolerance of 2 in the tests.
  static CNtpTime MachineNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return CNtpTime((static_cast<ULONGLONG>(now.tv_sec) + 2208988800ull) << 32);
  }
};

TEST_F(TimeSync, EveryThirdLifeMessageAsksAt90000MsAndEveryOneAbove) {
  const struct {
    DWORD dwTimeout;
    int nRequests;
  } cases[] = {{90000, 1}, {90001, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwTimeout);
    record.Reset();
    JoinAsClient();
    Quiet();
    // Forgets what joining sent, so that only the three checks below are counted.
    record.Reset();
    netSystem()->GetServerRecord().SetTimeout(c.dwTimeout);
    QV_CThread idle;
    for (int i = 0; i < 3; ++i) {
      netSystem()->GetServerRecord().Refresh();
      netSystem()->Client_CheckServer(&idle);
    }
    EXPECT_TRUE(WaitFor([&] { return RequestsAmongLifeMessages() == c.nRequests; })) << RequestsAmongLifeMessages();
    m_pProjekt.reset();
  }
}

TEST_F(TimeSync, ATwelveSecondTripLeavesTheClockAndAShortOneSetsIt) {
  JoinAsClient();
  Quiet();
  ErrorLog log;
  netSystem()->Client_LifeMsg(Answer(100, 12).get());
  EXPECT_TRUE(log.Has("SysMod Timedata has a to long Trip!"));
  EXPECT_NEAR(ClockAhead(), 0, 2);
  // Even an answer that is turned down for its trip makes this project the time client.
  EXPECT_EQ(QV_CNetSystem::GetActiveTimeClient(), netSystem()->GetInstance());
  netSystem()->Client_LifeMsg(Answer(100, 0).get());
  EXPECT_NEAR(ClockAhead(), 100, 2);
}

TEST_F(TimeSync, ASecondProjectSetsNoClockWhileTheFirstIsTheTimeClient) {
  JoinAsClient();
  Quiet();
  // No skew: this answer claims the role of time client but leaves the clock where it is, so a
  // later jump could only come from the second project.
  netSystem()->Client_LifeMsg(Answer(0, 0).get());
  ASSERT_EQ(QV_CNetSystem::GetActiveTimeClient(), netSystem()->GetInstance());
  CProjektRT second(u"Second", u"\\Second\\", FALSE);
  ASSERT_TRUE(second.CreateNetObjects(u"SRVA", u"SRVB", FALSE));
  QV_CNetStatus begin(Status_SbToServer_Beginn);
  QV_CNetSystem::Net_System_Status_SB(second.GetNetSystem(), begin);
  second.GetNetSystem()->Client_LifeMsg(Answer(100, 0).get());
  EXPECT_NEAR(ClockAhead(), 0, 2);
  EXPECT_EQ(QV_CNetSystem::GetActiveTimeClient(), netSystem()->GetInstance());
  // Losing the server frees the role; 0 means that no project has it.
  QV_CNetStatus invalid(Status_Invalid);
  QV_CNetSystem::Net_System_Status_Cli(netSystem(), invalid);
  EXPECT_EQ(QV_CNetSystem::GetActiveTimeClient(), 0u);
}

}  // namespace
