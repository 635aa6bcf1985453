/*
 * Runs the system and math driver inside a whole project: a demo folder is written to disk,
 * loaded, started, advised through a connection, written to, unloaded and loaded again. The
 * fixture keeps the folder for the length of a test while the project on top of it comes and goes,
 * so what survives a reload must have passed through files. A test calls Load, then Advise, then
 * delivers until the values are there. Unload has to come before the next Load, and references
 * taken from the old project end with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "vynor/App/Vynor.h"
#include "vynor/Variablen/MathVariable.h"
#include "platform/wstring.h"
#include "qvtools/DrvCmdInit.h"
#include "vynor/Sy_Ma32/InternVarVerw.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"
#include "vynor/Sy_Ma32/UserValues.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"

namespace {

// These are variable ids, not system types: kUser is variable 4 of type 1000, so writes address it
// as 4 while its stored user value is looked up under 1000.
constexpr DWORD kProjektName = 1, kNetStatus = 2, kRunning = 3, kUser = 4;
constexpr DWORD kInternDefault = 11, kInternInitial = 12, kInternRemanent = 13;

QV_CVariant Num(double d) {
  QV_CVariant v;
  v = d;
  return v;
}

// The variable's id goes in as the channel number. The write is created with new and not deleted
// by the tests, which pass it straight to a poke command.
WP* Write(DWORD channel, double value) {
  auto* pWrite = new WP();
  pWrite->GetSetKanalNummer() = channel;
  pWrite->GetSetWert() = Num(value);
  return pWrite;
}

// The type number travels in the offset of the address: a system variable gets its system type
// there, an internal one 0. Names follow the id, so id 4 becomes V4.
template <class V>
std::shared_ptr<V> MakeVariable(DWORD id, DWORD trb, WORD typ, BYTE dataType) {
  auto pVariable = std::make_shared<V>(nullptr, id, nullptr, trb, 0);
  pVariable->SetDataType(dataType);
  CString name;
  name.Format(u"V%u", id);
  pVariable->SetName(name);
  CAddressInfo address;
  address.SetOffset(typ);
  pVariable->SetAddressInfo(&address);
  return pVariable;
}

// The mode decides where the first value comes from: mode 0 turns the default text "4" into 4.0,
// mode 1 takes the number 7, and mode 2 starts at 0 and later returns with the last value written.
std::shared_ptr<CInterneVariableRT> Intern(DWORD id, BYTE mode, LONGLONG number, LPCWSTR pszDefault) {
  auto pVariable = MakeVariable<CInterneVariableRT>(id, 2, 0, QV_TYPE_LREAL);
  pVariable->SetLocal(true);
  pVariable->SetMode(mode);
  pVariable->SetNumber(number);
  pVariable->SetInitialValue(pszDefault);
  return pVariable;
}

CDemoDriver Driver(DWORD dwId, LPCWSTR pszFileName, WORD wKind) {
  CDemoDriver driver;
  driver.dwId = dwId;
  driver.fileName = pszFileName;
  driver.name = pszFileName;
  driver.wKind = wKind;
  return driver;
}

// A project folder with system variables of types 3, 45, 184 and 1000 and internal variables of
// the initial-value modes 0, 1 and 2, loaded as the application loads it and started.
class EndToEnd : public testing::Test {
 protected:
  // The driver ids 1 and 2 must match the driver number given to each variable below. The folder
  // is written once here, so both loads of a test read the same project definition.
  EndToEnd() : m_demo(projekt_test::RTRoot::Demo()) {
    m_demo.drivers = {Driver(1, u"SYSDRV", TRB_KIND_SYSTEM), Driver(2, u"INTERN", TRB_KIND_INTERNAL)};
    m_demo.variables = {MakeVariable<CVariableRT>(kProjektName, 1, 3, QV_TYPE_STRING),
                        MakeVariable<CVariableRT>(kNetStatus, 1, 45, QV_TYPE_DINT),
                        MakeVariable<CVariableRT>(kRunning, 1, 184, QV_TYPE_UDINT),
                        MakeVariable<CVariableRT>(kUser, 1, 1000, QV_TYPE_LREAL),
                        Intern(kInternDefault, 0, 0, u"4"),
                        Intern(kInternInitial, 1, 7, u""),
                        Intern(kInternRemanent, 2, 0, u"")};
    EXPECT_TRUE(WriteProjectFolder(m_demo));
  }
  // The connection is a raw pointer, so it is released here, before the members and with them the
  // project are destroyed.
  ~EndToEnd() override { Unload(); }

  // Loads the project and starts its system and math driver as the application does.
  CSysMathGlobal& Load() {
    // The order matters: the version check and the load come before GetSysMath is asked, and the
    // start comes last. The returned reference belongs to the project and must not be used after
    // Unload.
    m_projekt = m_root.Make(m_demo, false);
    BOOL bOut = FALSE;
    EXPECT_TRUE(m_projekt->CheckVersion(FALSE, bOut));
    EXPECT_TRUE(projekt_test::LoadAsApplication(*m_projekt));
    CSysMathGlobal* pGlobal = m_projekt->GetSysMath();
    EXPECT_NE(pGlobal, nullptr);
    CVynor::StartSysMath();
    return *pGlobal;
  }
  // The connection was created in the project's connection list, so it goes first. Clearing the
  // pointer lets the destructor call this again after a test has already unloaded.
  void Unload() {
    delete m_pConnection;
    m_pConnection = nullptr;
    m_projekt.reset();
  }

  // Yields null for an unknown id and for a variable of another class; Advise checks this for each
  // id before the other helpers dereference the result.
  CVariableRT* Variable(DWORD id) {
    return dynamic_cast<CVariableRT*>(m_projekt->GetVarVerw()->GetVariableById(id));
  }

  // Advises every variable through a connection of the project's connection list.
  void Advise() {
    m_pConnection = CVerbindung::CreateVerbindung(m_projekt->GetVerbindungsListe(), VERB_KIND_GENERAL,
                                                  u"EndToEnd", 0, nullptr, nullptr);
    ASSERT_NE(m_pConnection, nullptr);
    for (DWORD id : {kProjektName, kNetStatus, kRunning, kUser, kInternDefault, kInternInitial, kInternRemanent}) {
      ASSERT_NE(Variable(id), nullptr) << id;
      m_pConnection->AddVariable(Variable(id));
    }
    m_pConnection->Advise(nullptr, TRUE);
  }

  // The project's timer work delivers until every variable holds a value (at most 20 s); the
  // running time needs the application object.
  bool DeliverUntilAllHaveValues(CSysMathGlobal& global) {
    // The steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      global.LiefereWerte();
      bool bAll = true;
      for (DWORD id : {kProjektName, kNetStatus, kUser, kInternDefault, kInternInitial, kInternRemanent})
        bAll = bAll && Variable(id)->HasValue();
      // The values are tested before the deadline, so a delivery that completes them late still
      // counts.
      if (bAll) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  double Value(DWORD id) { return Variable(id)->GetStoredValue().COleVariantToDouble(); }

  std::string DataFile(const char16_t* pszFile) {
    CString path;
    CProjektRT::GetDataPath(m_projekt.get(), FALSE, path, FALSE);
    // The leading character is dropped and backslashes become slashes, which gives a path relative
    // to the test root. The joined CString lives until the whole expression ends, so the view into
    // it stays valid during the conversion.
    std::string relative = vyn::Utf16ToUtf8(std::u16string_view(path + pszFile)).substr(1);
    for (char& c : relative) c = c == '\\' ? '/' : c;
    return relative;
  }

  // Members are destroyed in reverse order, so the project is gone before the demo data and the
  // root folder it was made from.
  projekt_test::RTRoot m_root;
  CDemoProject m_demo;
  projekt_test::RTRoot::ProjektRT m_projekt{nullptr};
  CVerbindung* m_pConnection = nullptr;
};

TEST_F(EndToEnd, ValuesArriveAndWritesSurviveAReload) {
  CSysMathGlobal& global = Load();
  Advise();
  ASSERT_TRUE(DeliverUntilAllHaveValues(global));
  CString text;
  Variable(kProjektName)->GetStoredValue().COleVariantToCString(text);
  EXPECT_EQ(text, CString(u"P1"));
  EXPECT_EQ(Value(kNetStatus), -1.0);
  // The running time counts from the application's start; these tests have no application.
  EXPECT_FALSE(Variable(kRunning)->HasValue());
  EXPECT_EQ(Value(kInternDefault), 4.0);
  EXPECT_EQ(Value(kInternInitial), 7.0);
  EXPECT_EQ(Value(kInternRemanent), 0.0);

  // Writes as the driver write path hands them over.
  CDrvCmdPokeValue system;
  // System and internal writes go in separate commands, because each is handed to its own entry
  // point of the global.
  system.Add(Write(kUser, 21.5));
  EXPECT_TRUE(global.PokeForSy(system));
  CDrvCmdPokeValue intern;
  intern.Add(Write(kInternRemanent, 33));
  intern.Add(Write(kInternInitial, 8));
  // The result is 1 although the command holds two writes, so it is not a count.
  EXPECT_EQ(global.IsPokeForIn(intern), 1);
  // One delivery must follow the writes before the variables are expected to show the new values.
  global.LiefereWerte();
  EXPECT_EQ(Value(kUser), 21.5);
  EXPECT_EQ(Value(kInternRemanent), 33.0);
  EXPECT_EQ(Value(kInternInitial), 8.0);

  // Unload and load again: the user value and the remanent internal value come back, the
  // mode-1 variable takes its initial value anew.
  Unload();
  // From here only the new reference may be used; the old one died with the first project.
  CSysMathGlobal& again = Load();
  QV_CVariant stored;
  // The managers are asked before Advise and before the test delivers anything, so these values
  // come from loading. The mode-1 variable is back at 7 although 8 was written.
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
  CSysMathGlobal& global = Load();
  CDrvCmdPokeValue system;
  system.Add(Write(kUser, 5));
  global.PokeForSy(system);
  // The path is fetched while the project is still loaded, because DataFile asks the project for
  // it.
  const std::string file = m_root.at(DataFile(CUserValueStore::kFileName));
  Unload();
  ASSERT_TRUE(std::filesystem::exists(file));
  // The file is cut by three bytes only after Unload, so the old project can no longer write it
  // whole again.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);

  // The capture has to exist before Load, since the message about the file appears while loading.
  projekt_test::ErrorLogCapture log;
  CSysMathGlobal& again = Load();
  QV_CVariant stored;
  EXPECT_FALSE(again.GetSystemTreiber().GetUserValues().GetUserValue(1000, stored));
  // One line names the damaged file (the interlocking list logs its load beside it).
  const auto& lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) { return line.find("USERVAR.BIN") != std::string::npos; }),
            1);
  // The user variable is among those waited for, so it must get a value even though its stored one
  // is lost.
  Advise();
  EXPECT_TRUE(DeliverUntilAllHaveValues(again));
}

}  // namespace
