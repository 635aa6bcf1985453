// The math driver in a loaded project: math variables over internal variables compute what is
// written to their sources, and the period state comes back after an unload and a reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/WP_WS.h"
#include "vynor/Sy_Ma32/Differenz.h"
#include "vynor/Sy_Ma32/MatheTreiber.h"
#include "vynor/Sy_Ma32/MinMax.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/MathVariable.h"

namespace {

using projekt_test::RTRoot;

// These ids link the two halves of the demo project: a variable belongs to the driver entry that
// carries the same id.
constexpr DWORD kIntern = 3;
constexpr DWORD kMathe = 5;

CDemoDriver Driver(DWORD dwId, const char16_t* pszFile, const char16_t* pszName, WORD wKind) {
  CDemoDriver driver;
  driver.dwId = dwId;
  driver.fileName = pszFile;
  driver.name = pszName;
  driver.wKind = wKind;
  return driver;
}

template <class T>
std::shared_ptr<T> Variable(DWORD dwId, DWORD dwTrb, const char16_t* pszName) {
  auto pVariable = std::make_shared<T>(nullptr, dwId, nullptr, dwTrb, 0);
  pVariable->SetName(pszName);
  pVariable->SetDataType(QV_TYPE_LREAL);
  // Signal and measuring range are equal, 0 to 1000000, so scaling between them leaves a value as
  // it is and the tests can compare with the plain numbers they wrote.
  pVariable->SetSignalMin(0.0);
  pVariable->SetRangeMin(0.0);
  pVariable->SetSignalMax(1.0e6);
  pVariable->SetRangeMax(1.0e6);
  return pVariable;
}

// Builds a math variable whose sources are numbered by their order: with {1, 2} the formula's X1
// is variable 1 and X2 is variable 2. An empty param sets no parameter buffer.
std::shared_ptr<CMathVariableRT> Math(DWORD dwId, const char16_t* pszName, WORD wKind, std::vector<DWORD> sources,
                                      const char16_t* pszFormel, std::vector<BYTE> param = {}) {
  auto pVariable = Variable<CMathVariableRT>(dwId, kMathe, pszName);
  CMathInfo& info = pVariable->GetMathInfo();
  info.SetType(wKind);
  info.SetFormula(pszFormel);
  for (DWORD dwSource : sources) {
    // The size is read before the source is added, so it is the position the source is about to
    // take: 0 for the first, 1 for the second. With the two lines swapped the indexes would be one
    // too high.
    info.GetIndexList().Add(static_cast<DWORD>(info.GetSourceVars().GetSize()));
    info.GetSourceVars().Add(new CProjektVariableProp(CProjektVariable(nullptr, dwSource, nullptr)));
  }
  if (!param.empty()) info.SetOwnedBuffer(param.data(), static_cast<DWORD>(param.size()));
  return pVariable;
}

// Returns the bytes with value written at nOffset. The vector is passed by value, so calls can be
// nested to set several fields. The offset is not checked: nOffset plus the size of T must lie
// within the vector, and T must be trivially copyable.
template <class T>
std::vector<BYTE> Bytes(std::vector<BYTE> bytes, size_t nOffset, T value) {
  std::memcpy(bytes.data() + nOffset, &value, sizeof(T));
  return bytes;
}

// The constructor only fills m_demo; a test makes the project from it and can append variables
// first. The set holds a formula, a moving mean over two values, a day's maximum and a formula
// that does not compile.
class MatheProject : public testing::Test {
 protected:
  MatheProject() {
    m_demo = RTRoot::Demo();
    m_demo.drivers = {Driver(kIntern, u"INTERN", u"Intern", TRB_KIND_INTERNAL),
                      Driver(kMathe, u"MATHDR32", u"Mathe", TRB_KIND_MATH)};
    m_demo.variables = {
        Variable<CInterneVariableRT>(1, kIntern, u"I1"),
        Variable<CInterneVariableRT>(2, kIntern, u"I2"),
        Math(10, u"Formel", MK_FORMEL, {1, 2}, u"X1*2+X2"),
        Math(11, u"Gleitend", MK_GLEITMITTEL, {1}, u"", Bytes<DWORD>(std::vector<BYTE>(4), 0, 2)),
        // A day's maximum with continuous output.
        Math(12, u"Maximum", MK_MAXIMUM, {1}, u"", Bytes<DWORD>(Bytes(std::vector<BYTE>(96), 16, 86400.0), 40, 1)),
        Math(13, u"Kaputt", MK_FORMEL, {1}, u"X1+"),
    };
  }

  // The project stops its sysmath thread before it leaves the application's project list.
  ~MatheProject() override {
    // The pointer is still empty when a test ends before it has made the project.
    if (m_pProjekt) m_pProjekt->Unload();
  }

  CSysMathGlobal& Global() { return *m_pProjekt->GetSysMath(); }
  // Valid only after Load has found the sysmath object. The cast is to a reference, so a driver of
  // another type throws std::bad_cast instead of yielding null.
  CMatheOb& Ob() { return dynamic_cast<CMatheTreiber&>(*Global().GetMathe()).GetMatheOb(); }
  CVariableRT* Var(DWORD dwId) { return static_cast<CVariableRT*>(m_pProjekt->GetVarVerw()->GetVariableById(dwId)); }

  void Load() {
    ASSERT_TRUE(projekt_test::LoadAsApplication(*m_pProjekt));
    ASSERT_NE(m_pProjekt->GetSysMath(), nullptr);
    Global().Go();
  }
  // Sends the value through the global sysmath object, the entry shared by its drivers, rather
  // than straight into the internal variables.
  void Write(DWORD dwId, double dWert) {
    CDrvCmdPokeValue cmd;
    cmd.Add(new WP(QV_TYPE_LREAL, dwId, nullptr, 0, 0, 0, dWert, 0, 1));
    Global().IsPokeForIn(cmd);
  }
  // Delivers in the main thread until the condition holds, for at most ten seconds.
  bool WaitFor(const std::function<bool()>& condition) {
    // A steady clock keeps the limit at ten seconds even if the system time is changed. Each round
    // delivers first, then checks, then sleeps 20 ms so that the math thread can compute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      Global().LiefereWerte();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // Gives 0.0 when GetValue leaves d alone, so a zero alone does not prove a result; Shows asks
  // HasValue first for that reason.
  double Value(DWORD dwId) {
    double d = 0.0;
    Var(dwId)->GetValue(d, 0);
    return d;
  }
  bool Shows(DWORD dwId, double dWert) { return Var(dwId)->HasValue() && Value(dwId) == dWert; }

  // Members are destroyed in reverse order, so the project goes first and the log capture last.
  projekt_test::ErrorLogCapture m_log;
  RTRoot m_root;
  CDemoProject m_demo;
  RTRoot::ProjektRT m_pProjekt;
};

TEST_F(MatheProject, WritesToTheSourcesReachTheMathVariablesAndThePeriodStateSurvivesAReload) {
  m_pProjekt = m_root.Make(m_demo);
  Load();
  ASSERT_NE(Var(10), nullptr);
  // The entries are those of variables 10, 11 and 12.
  EXPECT_EQ(Ob().GetFormelListe().GetCount(), 3);  // the broken formula has no entry
  // The advise brings the internal variables' first value, 0, into the window.
  Write(1, 3.0);
  // Expected from 3 and 1: the formula gives 3*2+1 = 7, the mean of 0 and 3 is 1.5 and the maximum
  // is 3. Waiting for the results before the next write makes sure that 3 has entered the window.
  Write(2, 1.0);
  EXPECT_TRUE(WaitFor([&] { return Shows(10, 7.0) && Shows(11, 1.5) && Shows(12, 3.0); }))
      << Value(10) << " " << Value(11) << " " << Value(12);
  // Now 5*2+1 = 11, the mean of 3 and 5 is 4, and the maximum rises to 5.
  Write(1, 5.0);
  EXPECT_TRUE(WaitFor([&] { return Shows(10, 11.0) && Shows(11, 4.0) && Shows(12, 5.0); }))
      << Value(10) << " " << Value(11) << " " << Value(12);
  // Now 1*2+1 = 3 and the mean of 5 and 1 is 3. The maximum must not follow the source down, so it
  // is checked after the wait.
  Write(1, 1.0);
  EXPECT_TRUE(WaitFor([&] { return Shows(10, 3.0) && Shows(11, 3.0); })) << Value(10) << " " << Value(11);
  EXPECT_EQ(Value(12), 5.0);
  EXPECT_FALSE(Var(13)->HasValue());
  const std::vector<std::string> lines = m_log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find("Math variable Kaputt not computed: formula \"X1+\" does not compile") !=
                                   std::string::npos;
                          }),
            1);
  {
    // The math thread works on the same entries, so the lock is held while one is read. The block
    // releases it before Unload, which stops that thread.
    CSingleLock lock(&Ob().GetEvalLock(), TRUE);
    ZS_S_RT_FORMEL* pEntry = nullptr;
    ASSERT_TRUE(Ob().GetFormelListe().Lookup(CProjektVariable(m_pProjekt.get(), 12, nullptr), pEntry));
    EXPECT_EQ(pEntry->GetMinMax()->m_dExtrem, 5.0);
  }

  m_pProjekt->Unload();
  Load();
  CSingleLock lock(&Ob().GetEvalLock(), TRUE);
  ZS_S_RT_FORMEL* pEntry = nullptr;
  ASSERT_TRUE(Ob().GetFormelListe().Lookup(CProjektVariable(m_pProjekt.get(), 12, nullptr), pEntry));
  // The last value written was 1, so a maximum of 5 must come from the state saved at the unload.
  EXPECT_EQ(pEntry->GetMinMax()->m_dExtrem, 5.0);
}

}  // namespace

namespace {

// A difference over 2 samples taken each second: the change of its source over two seconds.
TEST_F(MatheProject, ADifferenceShowsItsSourcesChangeOverItsWindow) {
  // Has to happen before Make, which builds the project from m_demo.
  m_demo.variables.push_back(Math(14, u"Differenz", MK_DIFFERENZ, {1}, u"", {0, 0, 1, 0, 2, 0, 0, 0}));
  m_pProjekt = m_root.Make(m_demo);
  Load();
  // Number of samples held so far, 0 while there is no entry. The lock is taken anew for each
  // call, so the math thread can add samples between two polls.
  auto fuellung = [&] {
    CSingleLock lock(&Ob().GetEvalLock(), TRUE);
    ZS_S_RT_FORMEL* pEntry = nullptr;
    return Ob().GetFormelListe().Lookup(CProjektVariable(m_pProjekt.get(), 14, nullptr), pEntry)
               ? pEntry->GetDifferenz()->GetFuellung()
               : 0u;
  };
  Write(1, 10.0);
  // Without this wait the window could still hold the initial 0, and the write of 15 could show a
  // change of 15 instead of 5.
  ASSERT_TRUE(WaitFor([&] { return fuellung() == 2; }));  // both samples hold 10
  Write(1, 15.0);
  // The newest sample is 15 and the oldest still 10, so the difference is 5 until the 10 has left
  // the window.
  EXPECT_TRUE(WaitFor([&] { return Shows(14, 5.0); })) << Value(14);
  EXPECT_TRUE(WaitFor([&] { return Shows(14, 0.0); })) << Value(14);  // 15 is the oldest sample too
}

}  // namespace
