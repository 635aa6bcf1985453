#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "../../Sy_Ma32/tests/SysMathTesting.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Archiv/QV_VarArv.h"

namespace {

using sysmath_test::ClockScope;
using sysmath_test::Plant;
using sysmath_test::ZoneScope;

// Moments of 2026-07-01 in Europe/Berlin (CEST, UTC+2).
constexpr DWORD k2026Jan1 = 1767222000;  // 2026-01-01 00:00 CET
constexpr DWORD kAt10 = 1782892800;      // 10:00
constexpr DWORD kMinute = 60;
constexpr DWORD kHour = 3600;

QV_CArchiv* MakeArchiv(CProjekt* pProjekt, BYTE nCyclic, DWORD dwTimeGap, int nVariables) {
  auto* pArchiv = new QV_CArchiv(pProjekt);
  pArchiv->m_strShortName = u"SR";
  pArchiv->m_nCyclic = nCyclic;
  pArchiv->m_dwTimeGap = dwTimeGap;
  for (int i = 0; i < nVariables; ++i) {
    auto* pVariable = new QV_CVarArv(pProjekt);
    pVariable->m_Variable = CProjektVariable(pProjekt, static_cast<DWORD>(i + 1), nullptr);
    pVariable->m_Record = CArchivRecord(static_cast<double>(i), 0x1, 0, 0);
    pArchiv->AddTail(pVariable);
  }
  return pArchiv;
}

TEST(ArchivVerw, TheThreadCycleIsHalfTheShortestStepLessItsOffset) {
  CArchivVerw verw(nullptr);
  EXPECT_EQ(verw.GetThreadCycle(), 5000u);
  struct Fall {
    BYTE nCyclic;
    DWORD dwTimeGap;
    DWORD dwOffset;
    DWORD dwCycle;
  };
  const Fall faelle[] = {{0x01, 10, 2, 4000}, {0x01, 60, 0, 5000}, {0x01, 0, 0, 100}, {0x01, 1, 2, 5000},
                         {0x02, 0, 0, 1000}, {0x05, 10, 0, 5000}, {0x03, 10, 0, 5000}};
  for (const Fall& fall : faelle) {
    CArchivVerw one(nullptr);
    QV_CArchiv* pArchiv = MakeArchiv(nullptr, fall.nCyclic, fall.dwTimeGap, 1);
    pArchiv->m_dwOffset = fall.dwOffset;
    one.AddArchiv(pArchiv);
    EXPECT_EQ(one.GetThreadCycle(), fall.dwCycle) << int(fall.nCyclic) << " " << fall.dwTimeGap;
  }
  // An archive without variables does not count.
  CArchivVerw empty(nullptr);
  empty.AddArchiv(MakeArchiv(nullptr, 0x02, 0, 0));
  EXPECT_EQ(empty.GetThreadCycle(), 5000u);
}

// Values buffered while a connection was lost reach a cyclic archive second by second: a value
// of second x with the point x + 1, older ones with the first point, none of the last second.
TEST(ArchivVerw, BufferedValuesReachTheArchivesSecondBySecond) {
  ZoneScope zone("Europe/Berlin");
  Plant plant;
  plant.System(1, 0, QV_TYPE_INT);
  CArchivVerw verw(&plant.projekt());
  plant.projekt().SetArchivVerw(&verw);
  QV_CArchiv* pArchiv = MakeArchiv(&plant.projekt(), 0x01, 1, 1);
  verw.AddArchiv(pArchiv);
  pArchiv->SetRunning(TRUE);
  pArchiv->CreateWriteFile();
  constexpr DWORD kBase = kAt10;
  pArchiv->m_dwLastCycleTime = kBase + 99;
  SL values;
  for (DWORD dwSecond : {98u, 100u, 101u, 102u}) {
    auto* pValue = new WS(QV_TYPE_INT, 1, nullptr, QV_TYPE_INT, static_cast<double>(dwSecond), 1);
    pValue->SetTimeSek(kBase + dwSecond);
    pValue->SetStatus(0x1);
    values.AddTail(pValue);
  }
  verw.InsertValueHistory(values, kBase + 100, kBase + 103);
  CArchDat file(&plant.projekt(), 0);
  ASSERT_EQ(file.ReadArchivFile(u"SR"), CArchDat::kRead);
  ASSERT_EQ(file.GetChannelCount(), 1);
  std::vector<std::pair<DWORD, double>> records;
  for (POSITION pos = file.GetChannel(0)->GetFirstValue(); pos != nullptr;) {
    const CWertDat* pRecord = file.GetChannel(0)->GetNextValue(pos);
    records.emplace_back(pRecord->GetTime() - kBase, pRecord->GetValue());
  }
  EXPECT_EQ(records, (std::vector<std::pair<DWORD, double>>{{100, 98.0}, {101, 100.0}, {102, 101.0}}));
  // Stopped, the archive would write its points up to the machine's clock.
  pArchiv->SetRunning(FALSE);
  verw.ReleaseArchives();
  plant.projekt().SetArchivVerw(nullptr);
}

// A spontaneous archive writes a value that differs from its variable's record in value, time
// or status, but not one whose status differs in bit 8 alone nor one from before its begin.
TEST(ArchivRecording, ASpontaneousArchiveWritesOnlyValuesThatChanged) {
  Plant plant;
  CVariableRT* pRunning = plant.System(1, 0, QV_TYPE_INT);
  struct Wert {
    double d;
    ULONGLONG status;
    DWORD t;
    bool bWritten;
  };
  constexpr DWORD T = kAt10;
  const Wert werte[] = {{5, 0x1, T, true},         {5, 0x1, T, false},        {5, 0x1, T + 1, true},
                        {5, 0x101, T + 2, false},  {6, 0x101, T + 3, true},   {7, 0x1, T - 100, false},
                        {7, 0x1, T + 4, true}};
  for (DWORD dwFlags : {0u, 0x80u}) {
    SCOPED_TRACE(dwFlags);
    CArchivVerw verw(&plant.projekt());
    QV_CArchiv* pArchiv = MakeArchiv(&plant.projekt(), 0x02, 0, 1);
    pArchiv->m_strShortName = dwFlags == 0 ? u"S0" : u"S7";
    pArchiv->SetFlags(dwFlags);
    pArchiv->m_dwBeginTime = T - 10;
    pArchiv->GetVariable(0)->m_Record = CArchivRecord();
    verw.AddArchiv(pArchiv);
    pArchiv->BuildVariableMap();
    pArchiv->SetRunning(TRUE);
    pArchiv->CreateWriteFile();
    std::vector<DWORD> expected;
    bool bFirst = true;
    for (const Wert& wert : werte) {
      WS value(QV_TYPE_INT, wert.d, 1);
      value.SetStatus(wert.status);
      value.SetTimeSek(wert.t);
      ASSERT_TRUE(pRunning->SetValueW(&value));
      pArchiv->OnNewValue(pRunning, FALSE, FALSE, nullptr);
      // With Flags bit 7 the first value after the start only fills the record.
      if (wert.bWritten && !(bFirst && dwFlags != 0)) expected.push_back(wert.t - T);
      bFirst = false;
    }
    CArchDat file(&plant.projekt(), 0);
    ASSERT_EQ(file.ReadArchivFile(pArchiv->m_strShortName), CArchDat::kRead);
    std::vector<DWORD> written;
    for (POSITION pos = file.GetChannel(0)->GetFirstValue(); pos != nullptr;)
      written.push_back(file.GetChannel(0)->GetNextValue(pos)->GetTime() - T);
    EXPECT_EQ(written, expected);
    pArchiv->SetRunning(FALSE);
  }
}

// The running archive SR of a period archive (hourly files aligned on midnight), one minute
// cycle, one variable, replacement files for missed periods.
class ArchivPeriods : public ::testing::Test {
 protected:
  ArchivPeriods() : m_zone("Europe/Berlin") { m_plant.System(1, 0, 8); }

  void Start(DWORD dwNow) {
    ClockScope::Set(dwNow);
    m_pVerw = std::make_unique<CArchivVerw>(&m_plant.projekt());
    m_plant.projekt().SetArchivVerw(m_pVerw.get());
    m_pArchiv = MakeArchiv(&m_plant.projekt(), 0x01, kMinute, 1);
    m_pArchiv->m_dwCycle = kHour;
    m_pArchiv->m_dwCycleStart = k2026Jan1;
    m_pArchiv->m_nModus = 0x03;
    m_pArchiv->SetFlags(0x10);
    m_pVerw->AddArchiv(m_pArchiv);
    m_pVerw->MarkPeriodArchive(m_pArchiv);
    ASSERT_TRUE(m_pVerw->StartArchive(m_pArchiv, FALSE));
    m_pArchiv->StartRecording();
  }
  void Tick(DWORD dwNow) {
    ClockScope::Set(dwNow);
    m_pArchiv->CyclicTick(dwNow, TRUE);
    m_pVerw->CheckPeriodEnds();
  }
  void Stop() {
    m_pVerw->ReleaseArchives();
    m_plant.projekt().SetArchivVerw(nullptr);
    m_pVerw.reset();
  }
  ~ArchivPeriods() override {
    if (m_pVerw) Stop();
    vyn::ResetClockOffset();
  }

  // The records of the file's channel: (minutes after 10:00, substituted).
  struct Punkt {
    DWORD nMinute;
    bool bSubstitute;
    bool operator==(const Punkt&) const = default;
  };
  std::vector<Punkt> Records(const CString& strName, DWORD* pdwEnd = nullptr) {
    CArchDat file(&m_plant.projekt(), 0);
    EXPECT_EQ(file.ReadArchivFile(strName), CArchDat::kRead) << vyn::Utf16ToUtf8(strName.GetString());
    if (pdwEnd != nullptr) *pdwEnd = file.GetEndTime();
    std::vector<Punkt> points;
    if (file.GetChannelCount() != 1) return points;
    for (POSITION pos = file.GetChannel(0)->GetFirstValue(); pos != nullptr;) {
      const CWertDat* pRecord = file.GetChannel(0)->GetNextValue(pos);
      points.push_back({(pRecord->GetTime() - kAt10) / kMinute, pRecord->GetStatus() == 0x40000});
    }
    return points;
  }
  static std::vector<Punkt> Range(DWORD nFirst, DWORD nLast, bool bSubstitute) {
    std::vector<Punkt> points;
    for (DWORD n = nFirst; n <= nLast; ++n) points.push_back({n, bSubstitute});
    return points;
  }
  static std::vector<Punkt> Join(std::vector<Punkt> a, const std::vector<Punkt>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  ZoneScope m_zone;
  Plant m_plant;
  std::unique_ptr<CArchivVerw> m_pVerw;
  QV_CArchiv* m_pArchiv = nullptr;
};

TEST_F(ArchivPeriods, APeriodEndMovesTheOpenFileToTheNameOfItsEnd) {
  // Started at 10:20: the points of the period so far are filled in.
  Start(kAt10 + 20 * kMinute);
  Tick(kAt10 + 22 * kMinute);
  Tick(kAt10 + kHour + 30);
  DWORD dwEnd = 0;
  // 11:00 CEST is 09:00 UTC; the point on the period end belongs to the closed file.
  EXPECT_EQ(Records(u"SR260701090000", &dwEnd), Join(Range(1, 20, true), Range(21, 60, false)));
  EXPECT_EQ(dwEnd, kAt10 + kHour);
  EXPECT_EQ(m_pArchiv->m_dwBeginTime, kAt10 + kHour);
  Tick(kAt10 + 62 * kMinute);
  EXPECT_EQ(Records(u"SR"), Range(61, 62, false));
}

TEST_F(ArchivPeriods, ARestartInThePeriodFillsTheGapWithTheSubstituteStatus) {
  Start(kAt10 + kHour);
  Tick(kAt10 + 62 * kMinute);
  Stop();
  Start(kAt10 + 65 * kMinute);
  EXPECT_EQ(Records(u"SR"), Join(Range(61, 62, false), Range(63, 65, true)));
}

TEST_F(ArchivPeriods, ARestartAfterTwoMissedPeriodsLeavesTwoReplacementFiles) {
  Start(kAt10 + kHour);
  Tick(kAt10 + 65 * kMinute);
  Stop();
  // Stopped at 11:05, started again at 14:30.
  Start(kAt10 + 4 * kHour + 30 * kMinute);
  DWORD dwEnd = 0;
  EXPECT_EQ(Records(u"SR260701100000", &dwEnd), Join(Range(61, 65, false), Range(66, 120, true)));
  EXPECT_EQ(dwEnd, kAt10 + 2 * kHour);
  EXPECT_EQ(Records(u"SR260701110000", &dwEnd), Range(121, 180, true));
  EXPECT_EQ(dwEnd, kAt10 + 3 * kHour);
  EXPECT_EQ(Records(u"SR260701120000", &dwEnd), Range(181, 240, true));
  EXPECT_EQ(dwEnd, kAt10 + 4 * kHour);
  EXPECT_EQ(Records(u"SR"), Range(241, 270, true));
  EXPECT_EQ(m_pArchiv->m_dwBeginTime, kAt10 + 4 * kHour);
}

// A child records 1,000 variables every second of an advancing clock and reports each cycle
// once its records were written; killed at a random moment, the pair it leaves loads with
// every reported point, and the next child goes on in the same pair.
TEST(ArchivKill, AKilledRecordingLeavesAPairThatLoadsWithEveryReportedPoint) {
  constexpr int kVariables = 1000;
  constexpr int kRounds = 20;
  QvTempFolder folder;
  folder.write("P1/RT/FILES/vynor/system/project.ini", "");
  CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
  std::mt19937 random(4711);
  std::set<DWORD> committed;
  DWORD dwNext = 1000000;
  for (int nRound = 0; nRound < kRounds; ++nRound) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      std::unique_ptr<QV_CArchiv> pArchiv(MakeArchiv(&projekt, 0x01, 1, kVariables));
      pArchiv->SetRunning(TRUE);
      pArchiv->CreateWriteFile();
      pArchiv->m_dwLastCycleTime = dwNext - 1;
      for (DWORD t = dwNext;; ++t) {
        pArchiv->CyclicTick(t, TRUE);
        if (write(fds[1], &t, sizeof t) != sizeof t) _exit(1);
      }
    }
    close(fds[1]);
    // The first report comes within a generous bound; the kill follows at a random moment.
    pollfd wait{fds[0], POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 60000), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 80)(random)));
    kill(pid, SIGKILL);
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(nStatus));
    std::vector<DWORD> reported;
    DWORD t = 0;
    while (read(fds[0], &t, sizeof t) == sizeof t) reported.push_back(t);
    close(fds[0]);

    CArchDat file(&projekt, 0);
    ASSERT_EQ(file.ReadArchivFile(u"SR"), CArchDat::kRead) << "round " << nRound;
    ASSERT_EQ(file.GetChannelCount(), kVariables);
    committed.insert(reported.begin(), reported.end());
    for (int i = 0; i < kVariables; ++i) {
      const CKnlDat* pChannel = file.GetChannel(i);
      std::set<DWORD> times;
      for (POSITION pos = pChannel->GetFirstValue(); pos != nullptr;) {
        const CWertDat* pRecord = pChannel->GetNextValue(pos);
        ASSERT_EQ(pRecord->GetValue(), static_cast<double>(i));
        times.insert(pRecord->GetTime());
      }
      for (DWORD dwPoint : committed) ASSERT_TRUE(times.count(dwPoint) != 0) << "round " << nRound << " point " << dwPoint;
    }
    if (!reported.empty()) dwNext = reported.back() + 1;
  }
  EXPECT_GE(committed.size(), static_cast<std::size_t>(kRounds));
}

// A child rewrites the pair as a whole in a loop, one text record more each time; killed at a
// random moment, it leaves the old pair or the new one, every text where its record points.
TEST(ArchivKill, AKilledWholeFileWriteLeavesTheOldOrTheNewPair) {
  constexpr int kRounds = 20;
  QvTempFolder folder;
  folder.write("P1/RT/FILES/vynor/system/project.ini", "");
  CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
  std::mt19937 random(815);
  const auto text = [](DWORD t) {
    CString strText;
    strText.Format(u"T%u", static_cast<unsigned>(t));
    return strText;
  };
  DWORD dwReported = 0;
  for (int nRound = 0; nRound < kRounds; ++nRound) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      for (;;) {
        CArchDat data(&projekt, 0);
        if (data.ReadArchivFile(u"SR") != CArchDat::kRead) {
          data.RemoveAllChannels();
          data.SetName(u"SR");
          auto* pChannel = new CKnlDat(&projekt, &data);
          pChannel->m_bText = TRUE;
          data.AddChannel(pChannel);
          data.SetStringFile(TRUE);
        }
        CKnlDat* pChannel = data.GetChannel(0);
        const auto t = static_cast<DWORD>(pChannel->GetValueCount() + 1);
        pChannel->AddValue(CArchivRecord(text(t), 0x1, t, 0));
        if (data.WriteArchivFile(u"SR") != 0) _exit(1);
        if (write(fds[1], &t, sizeof t) != sizeof t) _exit(1);
      }
    }
    close(fds[1]);
    pollfd wait{fds[0], POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 60000), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 40)(random)));
    kill(pid, SIGKILL);
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(nStatus));
    DWORD t = 0;
    while (read(fds[0], &t, sizeof t) == sizeof t) dwReported = t;
    close(fds[0]);

    CArchDat data(&projekt, 0);
    ASSERT_EQ(data.ReadArchivFile(u"SR"), CArchDat::kRead) << "round " << nRound;
    ASSERT_EQ(data.GetChannelCount(), 1);
    const CKnlDat* pChannel = data.GetChannel(0);
    // The last reported pair, or the one written after it.
    ASSERT_GE(pChannel->GetValueCount(), static_cast<INT_PTR>(dwReported));
    ASSERT_LE(pChannel->GetValueCount(), static_cast<INT_PTR>(dwReported) + 1);
    DWORD dwExpected = 1;
    for (POSITION pos = pChannel->GetFirstValue(); pos != nullptr; ++dwExpected) {
      const CWertDat* pRecord = pChannel->GetNextValue(pos);
      ASSERT_EQ(pRecord->GetTime(), dwExpected);
      ASSERT_EQ(pRecord->GetText(), text(dwExpected)) << "round " << nRound;
    }
  }
  EXPECT_GE(dwReported, static_cast<DWORD>(kRounds));
}

}  // namespace
