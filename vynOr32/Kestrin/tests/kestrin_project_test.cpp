// Soft-PLC project settings from "PlcWbDb.INI", their read-only properties, and the project's
// list of soft-PLC projects.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "QvTempFolder.h"
#include "platform/text.h"
#include "qvtools/QV_Host.h"
#include "platform/variant.h"
#include "vynor/Kestrin/KestrinProject.h"
#include "vynor/App/AppTexts.h"
#include "vynor/Kestrin/KestrinTexts.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropParam.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"

namespace {

// Turns small PlcWbDb.INI texts into soft-PLC project objects and checks the hosts, ports,
// timeout, start rules, watchdog, properties and command line that come out. Read fixes the order:
// the project's version first, then the file, then Create in m_list, then ReadSettings, because
// the version decides how the command settings are obtained. Tests that run several settings build
// a new CKestrinProjectList for each case, since a list refuses a name it already holds. The later
// tests cover the list itself, loading from project.ini, the property model, copying and the type
// text.
class KestrinProjectTest : public testing::Test {
 protected:
  // A soft-PLC project Line1 of project P1 (of the given version) with the given settings file.
  QV_CKestrinProject& Read(const std::string& settings, WORD version = 6210) {
    // Must come before ReadSettings: 6210 takes the command host and ports from [CMD], while 6209
    // derives them from SETONLINE.
    m_projekt->SetVersion(version);
    // With empty settings no file is written, so ReadSettings meets a missing file and must still
    // return TRUE.
    if (!settings.empty()) m_temp.write("P1/RT/FILES/kestrin/Line1/PlcWbDb.INI", settings);
    // Create gives null for a name already in the list, so a test can call Read once. The checks
    // are EXPECT because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns a reference.
    QV_CKestrinProject* project = m_list.Create(u"Line1");
    EXPECT_NE(project, nullptr);
    EXPECT_TRUE(project->ReadSettings());
    return *project;
  }

  // Members are destroyed in reverse order, so the list goes before the project it points to, and
  // the folder goes last.
  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_projekt = std::make_unique<CProjektRT>(u"P1", u"\\P1\\", FALSE);
  CKestrinProjectList m_list{m_projekt.get()};
};

TEST_F(KestrinProjectTest, DefaultsWithoutSettingsFile) {
  // An object that has read nothing holds a watchdog time of 30. After ReadSettings without a file
  // it is 0, so the constructor's value does not serve as the default for a missing key.
  QV_CKestrinProject fresh(nullptr, u"Line1");
  EXPECT_EQ(fresh.GetVMPort(), u"1200");
  EXPECT_EQ(fresh.GetCMDBindPort(), u"9000");
  EXPECT_EQ(fresh.GetVmWdgTo(), 30u);

  // Just the parent folder is made here, so that the kestrin folder checked below must come from
  // the code under test.
  std::filesystem::create_directories(m_temp.at("P1/RT/FILES"));
  QV_CKestrinProject& project = Read("");
  EXPECT_EQ(project.GetName(), u"Line1");
  EXPECT_EQ(project.GetVMHost(), u"localhost");
  EXPECT_EQ(project.GetVMPort(), u"1200");
  EXPECT_EQ(project.GetCMDHost(), u"localhost");
  EXPECT_EQ(project.GetCMDMainPort(), u"1200");
  EXPECT_EQ(project.GetCMDBindPort(), u"9000");
  EXPECT_EQ(project.GetTimeout(), 10u);
  EXPECT_EQ(project.GetStartTyp(), 0u);
  EXPECT_EQ(project.GetStartArea(), 2u);
  EXPECT_EQ(project.GetStartup(), 0u);
  EXPECT_FALSE(project.GetStep());
  EXPECT_EQ(project.GetVmWdgTo(), 0u);  // [CMD] VMWDGTO reads 0 when missing
  EXPECT_TRUE(m_temp.exists("P1/RT/FILES/kestrin"));  // the folder of the soft-PLC projects is made
  EXPECT_EQ(project.GetSettingsFilePath(), CString(u"\\P1\\RT\\FILES\\kestrin\\Line1\\PlcWbDb.INI"));
}

TEST_F(KestrinProjectTest, OnlineSettingGivesHostPortAndTimeout) {
  // The form is host:port(seconds). Without brackets the timeout stays 10. "nohost" has no colon,
  // so the whole text is dropped and localhost and 1200 remain. In "(7s)" the number ends at the
  // first non-digit, giving 7.
  struct Case {
    const char* online;
    const char16_t *host, *port;
    DWORD timeout;
  } cases[] = {
      {"192.168.0.5:1201(20)", u"192.168.0.5", u"1201", 20},
      {"plc1:1300", u"plc1", u"1300", 10},
      {"nohost", u"localhost", u"1200", 10},
      {"plc2:1400(7s)", u"plc2", u"1400", 7},
  };
  for (const Case& c : cases) {
    // A new list lets Line1 be created again, and as its first project it has the uncounted
    // default port 1200, which the "nohost" case expects.
    CKestrinProjectList list(m_projekt.get());
    m_temp.write("P1/RT/FILES/kestrin/Line1/PlcWbDb.INI", std::string("[SETTINGS]\r\nSETONLINE=") + c.online + "\r\n");
    QV_CKestrinProject* project = list.Create(u"Line1");
    project->ReadSettings();
    EXPECT_EQ(project->GetVMHost(), CString(c.host)) << c.online;
    EXPECT_EQ(project->GetVMPort(), CString(c.port)) << c.online;
    EXPECT_EQ(project->GetTimeout(), c.timeout) << c.online;
  }
}

TEST_F(KestrinProjectTest, CommandSectionFromVersion6210) {
  const std::string settings =
      "[XS]\r\nStartTyp=1\r\nStartArea=0\r\nDriverID=4\r\n"
      "[SETTINGS]\r\nSETONLINE=plc1:1300\r\n"
      "[CMD]\r\nHOST=cmdhost\r\nMAINPORT=1500\r\nSTART=3\r\nSTEP=1\r\nPRIO=1\r\nREDUNDANCY=1\r\nVMWDGTO=45\r\n";
  QV_CKestrinProject& project = Read(settings);
  EXPECT_EQ(project.GetStartTyp(), 1u);
  EXPECT_EQ(project.GetStartArea(), 0u);
  EXPECT_EQ(project.GetDriverId(), 4u);
  EXPECT_EQ(project.GetCMDHost(), u"cmdhost");
  EXPECT_EQ(project.GetCMDMainPort(), u"1500");
  EXPECT_EQ(project.GetCMDBindPort(), u"9000");  // empty in the file: the default stays
  // The file counts START from one and the getter from zero, so 3 becomes 2.
  EXPECT_EQ(project.GetStartup(), 2u);            // START=3
  EXPECT_TRUE(project.GetStep());
  EXPECT_TRUE(project.GetPrio());
  EXPECT_TRUE(project.GetRedundancy());
  EXPECT_EQ(project.GetVmWdgTo(), 45u);
}

TEST_F(KestrinProjectTest, OlderProjectsDeriveTheCommandPortsFromTheVMPort) {
  QV_CKestrinProject& project =
      Read("[SETTINGS]\r\nSETONLINE=plc1:1300\r\n[CMD]\r\nHOST=ignored\r\nSTART=1\r\n", 6209);
  EXPECT_EQ(project.GetCMDHost(), u"plc1");
  EXPECT_EQ(project.GetCMDMainPort(), u"1300");
  // The bind port keeps the VM port's distance from its default: 1300 is 100 above 1200, so 9000
  // becomes 9100.
  EXPECT_EQ(project.GetCMDBindPort(), u"9100");
  EXPECT_EQ(project.GetStartup(), 0u);  // START=1
}

TEST_F(KestrinProjectTest, CommandLineQuotesEveryOptionButTheFirst) {
  std::filesystem::create_directories(m_temp.at("P1/RT/FILES"));
  QV_CKestrinProject& project =
      Read("[CMD]\r\nMAINPORT=1500\r\nBINDPORT=9300\r\nSTART=0\r\nSTEP=1\r\nPRIO=0\r\n");
  // PORT is the command main port and PORTTRACE the bind port. START=0 in the file comes out as
  // START=1, the lowest start mode counted from one. LOWPRIORITY is the reverse of PRIO, so PRIO=0
  // gives 1. The quotes enclose name and value together, so a folder with blanks still arrives as
  // one argument.
  EXPECT_EQ(project.BuildCommandLine(u"\\Programs\\KESTRINRT.exe"),
            CString(u"\"\\Programs\\KESTRINRT.exe\" PORT=1500 \"PORTTRACE=9300\" \"START=1\" \"STEP=1\" "
                    u"\"LOWPRIORITY=1\" \"REDENABLE=0\" \"REDVYNOR=0\" \"PATH=\\P1\\RT\\FILES\\kestrin\\Line1\" "
                    u"\"VYNPATH=\\P1\\RT\\FILES\\vynor\\system\" \"VYNPROJECT=P1\""));
}

TEST_F(KestrinProjectTest, LocalHostByNameOrAddress) {
  m_projekt->SetVersion(6210);  // the command host is read from [CMD]
  // The name is compared without regard to letter case, and this computer's own name is fetched at
  // run time. The top-level domain "invalid" is reserved and does not resolve, so the last host
  // cannot turn out to be this computer.
  struct Case {
    CString host;
    BOOL local;
  } cases[] = {
      {u"localhost", TRUE},
      {u"LocalHost", TRUE},
      {c_toolsGetComputername(), TRUE},
      {u"127.0.0.1", TRUE},
      {u"plc-elsewhere.invalid", FALSE},
  };
  for (const Case& c : cases) {
    CKestrinProjectList list(m_projekt.get());
    m_temp.write("P1/RT/FILES/kestrin/Line1/PlcWbDb.INI", "[CMD]\r\nHOST=" + vyn::Utf16ToUtf8(c.host.GetString()) + "\r\n");
    QV_CKestrinProject* project = list.Create(u"Line1");
    project->ReadSettings();
    EXPECT_EQ(project->IsLocalHost(), c.local) << vyn::Utf16ToUtf8(c.host.GetString());
  }
}

// The start place against the project's network role: 0 where the project runs on its own,
// 1 there and on a standby, any other value everywhere.
TEST(KestrinStartPlace, DecidesByTheNetworkRole) {
  enum Net { kNone, kClient, kServer, kStandby };
  struct Case {
    int place;
    Net net;
    bool expected;
  } cases[] = {{0, kNone, true},     {0, kServer, true},  {0, kClient, false}, {0, kStandby, false},
               {1, kStandby, true},  {1, kServer, true},  {1, kClient, false}, {2, kClient, true},
               {7, kClient, true}};
  projekt_test::RegistryScope scope;
  projekt_test::RecordNetwork();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "place " << c.place << " net " << c.net);
    QvTempFolder temp;
    temp.write("P1/RT/FILES/kestrin/Line1/PlcWbDb.INI", "[XS]\r\nStartArea=" + std::to_string(c.place) + "\r\n");
    CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
    // A project without network objects stands for one that runs on its own. The role lives in a
    // global that outlasts the case, so each networked case sets it again before MayStartHere is
    // asked.
    if (c.net != kNone) {
      ASSERT_TRUE(projekt.CreateNetObjects(u"S1", u"", FALSE));
      projekt_test::g_net.role = c.net == kServer    ? PROJEKT_ROLE_SERVER
                                 : c.net == kStandby ? PROJEKT_ROLE_STANDBY
                                                     : PROJEKT_ROLE_CLIENT;
    }
    CKestrinProjectList list(&projekt);
    QV_CKestrinProject* pProject = list.Create(u"Line1");
    ASSERT_NE(pProject, nullptr);
    pProject->ReadSettings();
    // Confirms that the place was read from the file, so that a wrong answer below points to the
    // role decision and not to the parsing.
    EXPECT_EQ(pProject->GetStartArea(), static_cast<DWORD>(c.place));
    EXPECT_EQ(pProject->MayStartHere(), c.expected);
  }
}

TEST_F(KestrinProjectTest, ListKeysByNameInUpperCaseAndCountsTheVMPort) {
  ASSERT_NE(m_list.Create(u"A"), nullptr);
  ASSERT_NE(m_list.Create(u"B"), nullptr);
  // The refused duplicate uses up no number: A and B come first, so Line1 is the third project and
  // gets 1200 + 2 and 9000 + 2.
  EXPECT_EQ(m_list.Create(u"a"), nullptr);
  QV_CKestrinProject* third = m_list.Create(u"Line1");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetVMPort(), u"1202");
  EXPECT_EQ(third->GetCMDBindPort(), u"9002");
  EXPECT_EQ(m_list.Find(u"LINE1"), third);
  EXPECT_EQ(m_list.Find(u"C"), nullptr);
}

}  // namespace

namespace {

// The project's soft-PLC projects: only those whose folder exists, each name once whatever its
// letter case, and none that names a path. Start type 2 keeps the program from being started.
TEST(KestrinProjectList, LoadTakesTheNamedProjectsWhoseFolderExists) {
  QvTempFolder temp;
  // Of the five entries, A has no folder, LINE1 repeats Line1 and "..\B" names a path, which
  // leaves Line1 and B.
  temp.write("P1/RT/FILES/vynor/system/project.ini",
             "[Kestrin]\r\nCount=5\r\nProject0=A\r\nProject1=Line1\r\nProject2=LINE1\r\nProject3=..\\B\r\n"
             "Project4=B\r\n");
  temp.write("P1/RT/FILES/kestrin/Line1/PlcWbDb.INI", "[XS]\r\nStartTyp=2\r\n");
  temp.write("P1/RT/FILES/kestrin/B/PlcWbDb.INI", "[XS]\r\nStartTyp=2\r\n");
  std::filesystem::create_directories(temp.at("P1/RT/B"));
  CProjektRT projekt(u"P1", u"\\P1\\", FALSE);
  CKestrinProjectList list(&projekt);
  EXPECT_TRUE(list.Load());
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Find(u"A"), nullptr);
  ASSERT_NE(list.Find(u"line1"), nullptr);
  EXPECT_EQ(list.Find(u"line1")->GetStartTyp(), 2u);  // its settings are read
  ASSERT_NE(list.Find(u"B"), nullptr);
  // Ports count the projects taken, not the entry's index: B is Project4 but second in the list,
  // so 1200 + 1.
  EXPECT_EQ(list.Find(u"B")->GetVMPort(), u"1201");
}

}  // namespace

namespace {

using projekt_test::Utf8;

// A property's text as the property model gives it.
CString PropText(QV_CKestrinProject& project, LPCWSTR pszName) {
  // An unknown name fails the test here and yields an empty text, so the caller goes on without
  // using a null entry.
  CPropEntryBase* pEntry = project.FindPropByName(pszName);
  EXPECT_NE(pEntry, nullptr) << Utf8(pszName);
  CString text;
  if (pEntry != nullptr) pEntry->GetText(&project, text);
  return text;
}

}  // namespace

TEST_F(KestrinProjectTest, PropertiesShowTheSettingsInTheirGroupsAndTakeNoWrites) {
  // Model1 is deliberately malformed between two valid GUIDs, which shows that a bad entry is
  // skipped and does not end the reading of the ones after it.
  const std::string settings =
      "[XS]\r\nStartTyp=1\r\nDriverID=7\r\nEquipmentModelCount=3\r\n"
      "Model0=11111111-2222-3333-4444-555555555555\r\nModel1=no guid\r\n"
      "Model2=66666666-7777-8888-9999-aaaaaaaaaaaa\r\n"
      "[SETTINGS]\r\nSETONLINE=plc1:1300(20)\r\n[CMD]\r\nVMWDGTO=45\r\nSTEP=1\r\n";
  QV_CKestrinProject& project = Read(settings);

  CPropEntryList* pEntries = project.GetPropList();
  ASSERT_NE(pEntries, nullptr);
  std::vector<std::string> names;
  // GetNext returns the entry at pos and moves pos on; pos becomes null after the last one.
  for (POSITION pos = pEntries->GetHeadPosition(); pos != nullptr;) {
    const CPropEntryBase* pEntry = pEntries->GetNext(pos);
    // The cast to a signed type makes the group of the two headings print as -1 and not as a large
    // unsigned number.
    names.push_back(Utf8(pEntry->GetName()) + "/" + std::to_string(static_cast<LONG>(pEntry->GetGroup())));
  }
  // The comparison covers order as well as content, so adding, moving or regrouping a property
  // requires a change here.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "GRP_Workbench/-1", "GRP_Runtime/-1", "Name/24970", "WorkingFolder/24970", "VMHost/24970",
                       "VMPort/24970", "Timeout/24970", "SystemModelGroup/24970", "Driver/24970",
                       "VMStartTyp/24971", "VMStartArea/24971", "CMDHost/24971", "CMDMainPort/24971",
                       "CMDBindPort/24971", "CMDStartup/24971", "CMDStep/24971", "CMDRedundancy/24971",
                       "CMDPrio/24971", "VmWdgTo/24971", "VmFktWdgTo/24971"}));
  EXPECT_EQ(project.GetCurrentEntry(), project.FindPropByName(u"Name"));
  EXPECT_EQ(project.FindPropByName(u"Name")->GetMaxLength(), 15);

  EXPECT_EQ(PropText(project, u"VMHost"), u"plc1");
  EXPECT_EQ(PropText(project, u"Timeout"), u"20");
  EXPECT_EQ(PropText(project, u"VMStartTyp"), u"1");
  EXPECT_EQ(PropText(project, u"VmWdgTo"), u"45");
  EXPECT_EQ(PropText(project, u"WorkingFolder"), u"\\P1\\RT\\FILES\\kestrin\\Line1");
  // The GUID texts of the linked groups, in file order; a text that is no GUID links nothing.
  {
    // The state applies inside these braces; the guard ends before the write checks below.
    CPropStateGuard state(&project, 2);
    EXPECT_EQ(PropText(project, u"SystemModelGroup"),
              u"11111111-2222-3333-4444-555555555555;66666666-7777-8888-9999-aaaaaaaaaaaa");
  }

  // Every write is taken and stores nothing.
  for (LPCWSTR pszName : {u"VMHost", u"Timeout", u"CMDStep"}) {
    const CString before = PropText(project, pszName);
    project.FindPropByName(pszName)->SetText(&project, u"0");
    EXPECT_EQ(PropText(project, pszName), before) << Utf8(pszName);
  }
  EXPECT_EQ(project.GetVMHost(), u"plc1");
}

TEST_F(KestrinProjectTest, TheDriverPropertyOffersTheProjectsDriversAndShowsOnlyOneThatExists) {
  CVarVerw verw(m_projekt.get());
  m_projekt->SetVarVerw(&verw);
  for (auto [dwId, pszName, pszDescription] :
       {std::tuple{3u, u"S7", u"PLC line"}, std::tuple{7u, u"Soft", u"Soft-PLC"}}) {
    // The test does not delete the drivers; they are handed to the variable manager through
    // AddTrb.
    auto* pTrb = new CTrb(m_projekt.get(), u"emudrv", pszName);
    pTrb->SetDriverId(dwId);
    pTrb->SetDescription(pszDescription);
    // Getting the same id back shows that the driver was not renumbered, which the DriverID lookup
    // below relies on.
    ASSERT_EQ(verw.AddTrb(pTrb), dwId);
  }
  // DriverID=5 matches neither driver 3 nor driver 7 and is shown as 0, the same as a file that
  // names none.
  struct Case {
    const char* settings;
    DWORD shown;
  } cases[] = {{"[XS]\r\nDriverID=7\r\n", 7}, {"[XS]\r\nDriverID=5\r\n", 0}, {"", 0}};
  for (const Case& c : cases) {
    CKestrinProjectList list(m_projekt.get());
    m_temp.write("P1/RT/FILES/kestrin/Line1/PlcWbDb.INI", c.settings);
    QV_CKestrinProject* project = list.Create(u"Line1");
    project->ReadSettings();
    CPropEntryBase* pDriver = project->FindPropByName(u"Driver");
    CPropParam param;
    pDriver->GetParam(project, &param);
    // The property cannot be edited, yet it still fills its list of choices, each as "name -
    // description" with the driver id as value.
    EXPECT_FALSE(param.IsEnabled()) << c.settings;
    std::vector<std::string> choices;
    for (POSITION pos = param.GetChoices().GetHeadPosition(); pos != nullptr;) {
      const CPropChoice* pChoice = param.GetChoices().GetNext(pos);
      choices.push_back(Utf8(pChoice->GetText()) + "=" + std::to_string(pChoice->GetValue()));
    }
    EXPECT_EQ(choices, (std::vector<std::string>{"S7 - PLC line=3", "Soft - Soft-PLC=7"})) << c.settings;
    VARIANT value;
    VariantInit(&value);
    ASSERT_TRUE(pDriver->GetVariant(project, &value));
    EXPECT_EQ(value.ulVal, c.shown) << c.settings;
  }
  // The project outlives the local variable manager, so its pointer is cleared before verw is
  // destroyed.
  m_projekt->SetVarVerw(nullptr);
}

TEST_F(KestrinProjectTest, ACopyTakesTheFolderTheFailureWatchAndTheGroups) {
  // The watchdog time 45 differs from both the constructor's 30 and the 0 of a missing key, so
  // finding it in the copy proves that it was copied.
  QV_CKestrinProject& project = Read(
      "[XS]\r\nEquipmentModelCount=1\r\nModel0=11111111-2222-3333-4444-555555555555\r\n"
      "[CMD]\r\nVMWDGTO=45\r\n");
  const QV_CKestrinProject copy(project);
  EXPECT_EQ(copy.GetName(), u"Line1");
  EXPECT_EQ(copy.GetWorkingFolder(), project.GetWorkingFolder());
  EXPECT_EQ(copy.GetVmWdgTo(), 45u);
  EXPECT_EQ(copy.GetSystemModelGroups().GetCount(), 1);
  EXPECT_TRUE(copy.GetSystemModelGroups().IsEqual(project.GetSystemModelGroups()));
  EXPECT_EQ(copy.GetVMPort(), u"1200");  // not taken over
}

TEST(KestrinProjectType, NamesTheProductAndOneOrMoreProjects) {
  // The product name comes from the string resource, so the expected text follows it and just the
  // singular and plural endings are fixed here.
  CString product;
  product.LoadString(IDS_OEM_SOFTPLC);
  const QV_CKestrinProject project;
  EXPECT_EQ(project.GetTypeText(FALSE), product + u" Project");
  EXPECT_EQ(project.GetTypeText(TRUE), product + u" Projects");
}
