/*
 * Checks how CSysMathGlobal drives its math driver: single passes, the thread from Go to StopAll,
 * an exception inside a pass, and a pulse on a system variable. A fake driver supplied through the
 * factory only counts calls in one shared record, which the tests read. The fixture clears that
 * record and sets the factory before a test builds its global. The first test calls Durchlauf
 * directly, so passes can be counted exactly without a thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>

#include "../../Projekt/tests/ProjektTesting.h"
#include "SysMathTesting.h"
#include "platform/wstring.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"

using namespace sysmath_test;

namespace {

// What the global asked of its math driver.
struct MatheCalls {
  // Atomic because the thread begun by Go writes these while the test thread reads them.
  std::atomic<int> nStarten{0}, nStoppen{0}, nZyklus{0}, nLiefere{0};
  std::atomic<bool> bThrow{false};
};

// The global creates the fake through the factory and the test never gets a pointer to it, so the
// counts live in one static record.
MatheCalls& Calls() {
  static MatheCalls calls;
  return calls;
}

class CFakeMathe : public CSysMathMathe {
 public:
  void Initialisieren() override {}
  void Starten() override { ++Calls().nStarten; }
  void Stoppen() override { ++Calls().nStoppen; }
  void Zyklus() override {
    // Counted before the throw, so a pass that fails still shows up as one.
    ++Calls().nZyklus;
    if (Calls().bThrow) throw std::runtime_error("pass");
  }
  void LiefereWerte() override { ++Calls().nLiefere; }
  void Poke(CDrvCmdPokeValue&) override {}
  void Advise(CVariableRT&, bool) override {}
  int ZustandSpeichern(LPCWSTR) override { return 1; }
};

// Waits for the condition, at most 20 s.
template <class F>
bool WaitFor(F condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class SysMathGlobalTest : public testing::Test {
 protected:
  SysMathGlobalTest() {
    // The static record outlives a test, so counts left by an earlier one must be cleared here.
    Calls().nStarten = Calls().nStoppen = Calls().nZyklus = Calls().nLiefere = 0;
    Calls().bThrow = false;
    SetMatheTreiberFactory([](CSysMathGlobal&) -> std::unique_ptr<CSysMathMathe> { return std::make_unique<CFakeMathe>(); });
  }
  // The factory setting is not tied to the fixture; without this reset the fake would stay
  // registered for later tests in the same program.
  ~SysMathGlobalTest() override { SetMatheTreiberFactory(nullptr); }

  std::string CheckFile() {
    CString path;
    CProjektRT::GetDataPath(&m_plant.projekt(), FALSE, path, FALSE);
    std::string relative = vyn::Utf16ToUtf8(std::u16string_view(path)).substr(1) + "Check.tmp";
    for (char& c : relative) c = c == '\\' ? '/' : c;
    return relative;
  }

  Plant m_plant;
};

TEST_F(SysMathGlobalTest, APassChecksTheDataPathEveryHundredAndComputesOnlyWhileActive) {
  CSysMathGlobal global(&m_plant.projekt());
  EXPECT_EQ(global.Initialisieren(), 1);
  EXPECT_FALSE(global.IsMatheAktiv());
  // Pass 0 counts as a hundredth pass and leaves the check file at once.
  ASSERT_TRUE(global.Durchlauf(0, true));
  EXPECT_TRUE(m_plant.root().exists(CheckFile()));
  EXPECT_EQ(Calls().nZyklus, 0);  // not active: no math pass
  std::filesystem::remove(m_plant.root().at(CheckFile()));
  // The file was deleted, so passes 1 to 99 would show by creating it again; only pass 100 does.
  for (DWORD pass = 1; pass < 100; ++pass) global.Durchlauf(pass, false);
  EXPECT_FALSE(m_plant.root().exists(CheckFile()));
  global.Durchlauf(100, false);
  EXPECT_TRUE(m_plant.root().exists(CheckFile()));
  global.StopAll();
}

TEST_F(SysMathGlobalTest, GoStartsTheThreadAndTheMathOfAProjectThatRunsAlone) {
  CSysMathGlobal global(&m_plant.projekt());
  global.Initialisieren();
  global.Go();
  EXPECT_TRUE(global.HasThread());
  EXPECT_TRUE(global.IsMatheAktiv());
  EXPECT_EQ(Calls().nStarten, 1);
  // Three passes prove that the thread loops rather than running once.
  ASSERT_TRUE(WaitFor([] { return Calls().nZyklus >= 3; }));
  // The stop comes during a sleep; StopAll returns once the loop has seen it.
  global.StopAll();
  EXPECT_FALSE(global.HasThread());
  EXPECT_TRUE(global.IsThreadBeendet());
  EXPECT_FALSE(global.IsMatheAktiv());
  // Read after StopAll has returned. If the thread were still running, the pause of 250 ms would
  // give it time to raise the count.
  const int nPasses = Calls().nZyklus;
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(Calls().nZyklus, nPasses);
  // A second StopAll only stops the math driver.
  global.StopAll();
  // Two calls of StopAll make two calls of Stoppen, although the second found no thread to end.
  EXPECT_EQ(Calls().nStoppen, 2);
  global.LiefereWerte();
  EXPECT_EQ(Calls().nLiefere, 1);
}

TEST_F(SysMathGlobalTest, AnExceptionInAPassEndsTheThreadWithAReport) {
  projekt_test::ErrorLogCapture log;
  CSysMathGlobal global(&m_plant.projekt());
  global.Initialisieren();
  // Set before Go, so the very first pass throws.
  Calls().bThrow = true;
  global.Go();
  ASSERT_TRUE(WaitFor([&global] { return global.IsThreadBeendet(); }));
  // The thread object stays until StopAll; Go begins no new thread.
  EXPECT_TRUE(global.HasThread());
  global.Go();
  // The one failed pass is all there is: the second Go adds none.
  EXPECT_EQ(Calls().nZyklus, 1);
  global.StopAll();
  EXPECT_FALSE(global.HasThread());
  bool bReported = false;
  for (const std::string& line : log.Lines()) bReported = bReported || line.find("Sysmath Thread") != std::string::npos;
  EXPECT_TRUE(bReported);
}

TEST_F(SysMathGlobalTest, APulseSetsOneThenZero) {
  m_plant.System(1, 178, QV_TYPE_BOOL);
  CSysMathGlobal global(&m_plant.projekt());
  global.Initialisieren();
  CSysVar* pPulse = global.GetSystemTreiber().FindByVarId(1);
  ASSERT_NE(pPulse, nullptr);
  // Refreshed first, so that the telegram number read next is the base for counting the pulse's
  // own changes.
  pPulse->Refresh(nullptr);
  const WORD telegram = pPulse->GetTelegram();
  EXPECT_EQ(global.SystemWischer(178, false), 1);
  EXPECT_EQ(static_cast<CSysVarNumber*>(pPulse)->GetRaw(), 0u);
  // The value ends at 0, so the 1 in between shows only here: two settings raise the number by
  // two, for example from 5 to 7.
  EXPECT_EQ(pPulse->GetTelegram(), telegram + 2);
  // No variable of type 4711 exists in this plant, and the result is still 1.
  EXPECT_EQ(global.SystemWischer(4711, false), 1);
}

}  // namespace
