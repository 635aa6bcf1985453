#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../../Projekt/tests/ProjektTesting.h"
#include "SysMathTesting.h"
#include "platform/wstring.h"
#include "qvtools/DrvCmdInit.h"
#include "vynor/Sy_Ma32/InternVarVerw.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"
#include "vynor/Sy_Ma32/UserValues.h"
#include "vynor/Treiber/Verbindung.h"

using namespace sysmath_test;

namespace {

constexpr DWORD kProjektName = 1, kNetStatus = 2, kRunning = 3, kUser = 4;
constexpr DWORD kInternDefault = 11, kInternInitial = 12, kInternRemanent = 13;

QV_CVariant Num(double d) {
  QV_CVariant v;
  v = d;
  return v;
}

WP* Write(DWORD channel, double value) {
  auto* pWrite = new WP();
  pWrite->GetSetKanalNummer() = channel;
  pWrite->GetSetWert() = Num(value);
  return pWrite;
}

// The project with its system and internal variables, its connection list and its system and
// math driver, as the running project sets them up.
class EndToEnd : public testing::Test {
 protected:
  EndToEnd() {
    m_plant.System(kProjektName, 3, QV_TYPE_STRING);
    m_plant.System(kNetStatus, 45, QV_TYPE_DINT);
    m_plant.System(kRunning, 184, QV_TYPE_UDINT);
    m_plant.System(kUser, 1000, QV_TYPE_LREAL);
    m_plant.Intern(kInternDefault, QV_TYPE_LREAL, true, 0, 0)->SetInitialValue(u"4");
    m_plant.Intern(kInternInitial, QV_TYPE_LREAL, true, 1, 7);
    m_plant.Intern(kInternRemanent, QV_TYPE_LREAL, true, 2, 0);
    EXPECT_TRUE(m_plant.projekt().CreateModules());
    // The build has no variables module yet: the project keeps the plant's variable manager.
    m_plant.projekt().SetVarVerw(&m_plant.verw());
    EXPECT_NE(m_plant.projekt().GetVerbindungsListe(), nullptr);
  }
  ~EndToEnd() override {
    delete m_pConnection;
    m_plant.projekt().DeleteSysMath(FALSE);
  }

  CVariableRT* Variable(DWORD id) { return static_cast<CVariableRT*>(m_plant.verw().GetVariableById(id)); }

  // Sets up the system and math driver and starts it.
  CSysMathGlobal& Start() {
    EXPECT_TRUE(m_plant.projekt().CreateSysMath(FALSE));
    CSysMathGlobal* pGlobal = m_plant.projekt().GetSysMath();
    EXPECT_NE(pGlobal, nullptr);
    pGlobal->Go();
    return *pGlobal;
  }

  // Advises every variable through a connection of the project's connection list.
  void Advise() {
    m_pConnection = CVerbindung::CreateVerbindung(m_plant.projekt().GetVerbindungsListe(), VERB_KIND_GENERAL,
                                                  u"EndToEnd", 0, nullptr, nullptr);
    ASSERT_NE(m_pConnection, nullptr);
    for (DWORD id : {kProjektName, kNetStatus, kRunning, kUser, kInternDefault, kInternInitial, kInternRemanent})
      m_pConnection->AddVariable(Variable(id));
    m_pConnection->Advise(nullptr, TRUE);
  }

  // The project's timer work delivers until every variable holds a value (at most 20 s); the
  // running time needs the application object.
  bool DeliverUntilAllHaveValues(CSysMathGlobal& global) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      global.LiefereWerte();
      bool bAll = true;
      for (DWORD id : {kProjektName, kNetStatus, kUser, kInternDefault, kInternInitial, kInternRemanent})
        bAll = bAll && Variable(id)->HasValue();
      if (bAll) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  double Value(DWORD id) { return Variable(id)->GetStoredValue().COleVariantToDouble(); }

  std::string DataFile(const char16_t* pszFile) {
    CString path;
    CProjektRT::GetDataPath(&m_plant.projekt(), FALSE, path, FALSE);
    std::string relative = vyn::Utf16ToUtf8(std::u16string_view(path + pszFile)).substr(1);
    for (char& c : relative) c = c == '\\' ? '/' : c;
    return relative;
  }

  Plant m_plant;
  CVerbindung* m_pConnection = nullptr;
};

TEST_F(EndToEnd, ValuesArriveAndWritesSurviveAReload) {
  CSysMathGlobal& global = Start();
  Advise();
  ASSERT_TRUE(DeliverUntilAllHaveValues(global));
  CString text;
  Variable(kProjektName)->GetStoredValue().COleVariantToCString(text);
  EXPECT_EQ(text, CString(u"P"));
  EXPECT_EQ(Value(kNetStatus), -1.0);
  // The running time counts from the application's start; these tests have no application.
  EXPECT_FALSE(Variable(kRunning)->HasValue());
  EXPECT_EQ(Value(kInternDefault), 4.0);
  EXPECT_EQ(Value(kInternInitial), 7.0);
  EXPECT_EQ(Value(kInternRemanent), 0.0);

  // Writes as the driver write path hands them over.
  CDrvCmdPokeValue system;
  system.Add(Write(kUser, 21.5));
  EXPECT_TRUE(global.PokeForSy(system));
  CDrvCmdPokeValue intern;
  intern.Add(Write(kInternRemanent, 33));
  intern.Add(Write(kInternInitial, 8));
  EXPECT_EQ(global.IsPokeForIn(intern), 1);
  global.LiefereWerte();
  EXPECT_EQ(Value(kUser), 21.5);
  EXPECT_EQ(Value(kInternRemanent), 33.0);
  EXPECT_EQ(Value(kInternInitial), 8.0);

  // Unload and load again: the user value and the remanent internal value come back, the
  // mode-1 variable takes its initial value anew.
  delete m_pConnection;
  m_pConnection = nullptr;
  m_plant.projekt().DeleteSysMath(FALSE);
  CSysMathGlobal& again = Start();
  QV_CVariant stored;
  ASSERT_TRUE(again.GetSystemTreiber().GetUserValues().GetUserValue(1000, stored));
  EXPECT_EQ(stored.dblVal, 21.5);
  EXPECT_EQ(again.GetInternVarVerw().GetObjekt(kInternRemanent)->m_value.dblVal, 33.0);
  EXPECT_EQ(again.GetInternVarVerw().GetObjekt(kInternInitial)->m_value.dblVal, 7.0);
  Advise();
  ASSERT_TRUE(DeliverUntilAllHaveValues(again));
  EXPECT_EQ(Value(kUser), 21.5);
  EXPECT_EQ(Value(kInternInitial), 7.0);
}

TEST_F(EndToEnd, ADamagedUserValueFileCostsItsValuesButNotTheLoad) {
  CSysMathGlobal& global = Start();
  CDrvCmdPokeValue system;
  system.Add(Write(kUser, 5));
  global.PokeForSy(system);
  m_plant.projekt().DeleteSysMath(FALSE);
  const std::string file = m_plant.root().at(DataFile(CUserValueStore::kFileName));
  ASSERT_TRUE(std::filesystem::exists(file));
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);

  projekt_test::ErrorLogCapture log;
  CSysMathGlobal& again = Start();
  QV_CVariant stored;
  EXPECT_FALSE(again.GetSystemTreiber().GetUserValues().GetUserValue(1000, stored));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("USERVAR.BIN"), std::string::npos);
  Advise();
  EXPECT_TRUE(DeliverUntilAllHaveValues(again));
}

}  // namespace
