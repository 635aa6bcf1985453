// The system commands over loopback, on a temporary device root with its VYNOR6.INI.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "SysCmdTesting.h"
#include "platform/kernel.h"
#include "qvtools/QV_BackupFile.h"

using namespace syscmd_testing;

namespace {

class SysCmd : public ::testing::Test {
 protected:
  DeviceFolder device;
  CommandServer server{device.ProgramFolder()};
  CommandClient client{server.Port()};
};

// A check-list entry as a tool sends it, read from its archive form.
QV_CBackupFile* Entry(const CString& source, const CString& target, WORD kind, const std::string& contents = "") {
  QV_CMemFile bytes;
  {
    CArchive ar(&bytes, CArchive::store);
    ar << source << target << CString(u"") << CString(u"1") << WORD(0) << kind << DWORD(contents.size());
    ar << DWORD(0) << DWORD(0) << DWORD(0) << BYTE(0) << DWORD(contents.size());
    if (!contents.empty()) ar.Write(contents.data(), static_cast<UINT>(contents.size()));
  }
  bytes.SeekToBegin();
  auto* pEntry = new QV_CBackupFile;
  CArchive ar(&bytes, CArchive::load);
  pEntry->Serialize(ar);
  return pEntry;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(SysCmd, PasswordGuardsEveryCommandButTheState) {
  // No password: the local partner is authorised.
  EXPECT_NE(client.Ask(12), nullptr);
  QV_CSysSystem_Data* pAnswer = client.Password(0, 0, u"", u"");
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_EQ(pAnswer->m_strText6, u"TRUE");
  pAnswer = client.Password(1, 0, u"", u"geheim");
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_EQ(pAnswer->m_strText6, u"TRUE");
  EXPECT_EQ(device.Get(u"TRANSPASS", u"KEY"), u"geheim");

  // A new connection is not authorised, also on loopback, until its own check succeeds.
  CommandClient second(server.Port());
  QV_CSysSystem_Data echo;
  echo.m_dwCommand = 10;
  EXPECT_EQ(second.Ask(echo), nullptr);
  EXPECT_EQ(second.Password(0, 1, u"", u"GEHEIM")->m_strText6, u"FALSE");  // case counts
  EXPECT_EQ(second.Ask(echo), nullptr);
  EXPECT_EQ(second.Password(1, 0, u"falsch", u"neu")->m_strText6, u"FALSE");
  EXPECT_EQ(device.Get(u"TRANSPASS", u"KEY"), u"geheim");
  EXPECT_EQ(second.Password(0, 1, u"", u"geheim")->m_strText6, u"TRUE");
  EXPECT_NE(second.Ask(10), nullptr);
  // The first connection changed the password, so it stays authorised.
  EXPECT_NE(client.Ask(10), nullptr);
}

TEST_F(SysCmd, AuthorisationEndsWithItsConnection) {
  // Every client here has the same name; the server answers the one that said hello last.
  EXPECT_NE(client.Ask(12), nullptr);
  device.Set(u"TRANSPASS", u"KEY", u"pw");
  {
    CommandClient first(server.Port());
    EXPECT_EQ(first.Password(0, 1, u"", u"pw")->m_strText6, u"TRUE");
    EXPECT_NE(first.Ask(10), nullptr);
  }
  CommandClient again(server.Port());
  QV_CSysSystem_Data echo;
  echo.m_dwCommand = 10;
  EXPECT_EQ(again.Ask(echo), nullptr);
}

namespace {

// An address of this machine other than loopback (from the kernel's local routes); empty when
// it has none.
std::string OtherLocalAddress() {
  std::ifstream trie("/proc/net/fib_trie");
  std::string previous;
  for (std::string line; std::getline(trie, line); previous = line) {
    if (line.find("/32 host LOCAL") == std::string::npos) continue;
    const std::size_t at = previous.find("-- ");
    if (at == std::string::npos) continue;
    const std::string address = previous.substr(at + 3);
    if (address.rfind("127.", 0) != 0) return address;
  }
  return {};
}

}  // namespace

TEST(SysCmdRemote, ARemotePartnerNeedsThePasswordAndCannotSetTheFirst) {
  const std::string address = OtherLocalAddress();
  if (address.empty()) GTEST_SKIP() << "this machine has no address but loopback";
  DeviceFolder device;
  CommandServer server(device.ProgramFolder(), nullptr, u"DEVICE=TCP/IP;PORT=0;TIMEOUT=2;LISTEN=0.0.0.0;");
  CommandClient remote(server.Port(), DeviceFolder::Text(address));
  QV_CSysSystem_Data echo;
  echo.m_dwCommand = 10;
  EXPECT_EQ(remote.Ask(echo), nullptr);  // no password: only local partners
  EXPECT_EQ(remote.Password(0, 1, u"", u"")->m_strText6, u"FALSE");
  EXPECT_EQ(remote.Password(1, 0, u"", u"mine")->m_strText6, u"FALSE");
  EXPECT_EQ(device.Get(u"TRANSPASS", u"KEY"), u"<none>");
  device.Set(u"TRANSPASS", u"KEY", u"pw");
  EXPECT_EQ(remote.Password(0, 1, u"", u"pw")->m_strText6, u"TRUE");
  EXPECT_NE(remote.Ask(echo), nullptr);
}

TEST_F(SysCmd, CommandsWithoutAnswer) {
  for (DWORD dwCommand : {0u, 11u, 13u, 14u}) EXPECT_EQ(client.Ask(dwCommand), nullptr) << dwCommand;
}

TEST_F(SysCmd, StateAndDeviceInformation) {
  device.Set(u"DEFAULT", u"DEFANWENDUNG30", u"Anlage");
  device.Set(u"PATH", u"VBF30", u"\\Data");
  QV_CSysSystem_Data* pState = client.Password(0, 0, u"", u"");
  ASSERT_NE(pState, nullptr);
  EXPECT_EQ(pState->m_strText1, u"Anlage");
  EXPECT_EQ(pState->m_strText2, u"\\Data");
  EXPECT_EQ(pState->m_strText5, device.ProgramFolder());
  EXPECT_EQ(pState->m_dwValue1, 6500u);
  EXPECT_EQ(pState->m_MemStatus.dwLength, 32u);
  ASSERT_EQ(pState->m_astrNames.GetSize(), 4);
  EXPECT_EQ(pState->m_astrNames[0], device.ProgramFolder());
  EXPECT_EQ(pState->m_astrNames[1], u"MAJOR");
  EXPECT_EQ(pState->m_adwValues[1], 6u);
  EXPECT_EQ(pState->m_adwValues[2], 50u);

  QV_CSysSystem_Data* pInfo = client.Ask(12);
  ASSERT_NE(pInfo, nullptr);
  EXPECT_EQ(CStringA(pInfo->m_strText3).Left(11), "Linux Ver. ");
  EXPECT_EQ(pInfo->m_strText5, DeviceFolder::Text(device.Program().string()));
  EXPECT_EQ(pInfo->m_adwValues.GetSize(), 4);
  EXPECT_EQ(pInfo->m_dwValue1, 6500u);
  EXPECT_EQ(pInfo->m_dwValue3, pState->m_dwValue3);
}

TEST_F(SysCmd, SettingsCommand) {
  struct Case {
    const char* what;
    CString text1, text2;
    std::function<void()> check;
  } cases[] = {
      {"start project and folder", u"Anlage", u"\\Data\\",
       [&] {
         EXPECT_EQ(device.Get(u"DEFAULT", u"DEFANWENDUNG30"), u"Anlage");
         EXPECT_EQ(device.Get(u"PATH", u"VBF30"), u"\\Data\\");
       }},
      {"any value", u"EXTRADIENST", u"NETZ$QUESIZE$5000", [&] { EXPECT_EQ(device.Get(u"NETZ", u"QUESIZE"), u"5000"); }},
      {"never the password", u"EXTRADIENST", u"transpass$KEY$x",
       [&] { EXPECT_EQ(device.Get(u"TRANSPASS", u"KEY"), u"<none>"); }},
      {"a text without two $", u"EXTRADIENST", u"NETZ$QUESIZE", [&] { EXPECT_EQ(device.Get(u"NETZ", u"QUESIZE"), u"5000"); }},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    QV_CSysSystem_Data request;
    request.m_dwCommand = 6;
    request.m_strText1 = c.text1;
    request.m_strText2 = c.text2;
    QV_CSysSystem_Data* pAnswer = client.Ask(request);
    ASSERT_NE(pAnswer, nullptr);
    EXPECT_EQ(pAnswer->m_strText1, c.text1);
    c.check();
  }
  // A settings folder outside the device root and the program folder is refused.
  const fs::path outside = fs::temp_directory_path() / ("syscmd_outside_" + std::to_string(getpid()));
  fs::create_directories(outside);
  QV_CSysSystem_Data request;
  request.m_dwCommand = 6;
  request.m_dwValue1 = 1;
  request.m_strText1 = u"Fremd";
  request.m_strText4 = DeviceFolder::Text(outside.string() + "/");
  EXPECT_NE(client.Ask(request), nullptr);
  EXPECT_FALSE(fs::exists(outside / "VYNOR6.INI"));
  fs::remove_all(outside);
}

TEST_F(SysCmd, DeletingProjectData) {
  const fs::path prog = device.Program();
  struct Case {
    const char* what;
    CString vbf30, start;
    std::vector<fs::path> gone, kept;
  } cases[] = {
      {"the project folder", u"\\Data", u"Anlage", {device.Root() / "Data"}, {prog / "Anlage"}},
      {"the start project in the program folder", device.ProgramFolder(), u"Anlage",
       {prog / "Anlage", prog / "Anlage.INI"}, {prog / "VYNOR6.INI", device.Root() / "Data"}},
      {"never the device root", u"\\", u"Anlage", {}, {device.Root() / "Data", prog / "Anlage"}},
      {"never a folder above the program folder", DeviceFolder::Text(device.Root().parent_path().string()), u"Anlage",
       {}, {device.Root() / "Data"}},
      {"the start project only as a plain name", device.ProgramFolder(), u"..\\Data", {}, {device.Root() / "Data"}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeviceFolder::Touch(device.Root() / "Data" / "a.txt");
    DeviceFolder::Touch(prog / "Anlage" / "sub" / "b.txt");
    DeviceFolder::Touch(prog / "Anlage.INI");
    device.Set(u"PATH", u"VBF30", c.vbf30);
    device.Set(u"DEFAULT", u"DEFANWENDUNG30", c.start);
    QV_CSysSystem_Data request;
    request.m_dwCommand = 3;
    request.m_dwValue1 = 1;
    ASSERT_NE(client.Ask(request), nullptr);
    for (const fs::path& p : c.gone) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : c.kept) EXPECT_TRUE(fs::exists(p)) << p;
  }
}

TEST_F(SysCmd, DeletingAFolderTreeRemovesLinksNotTheirTargets) {
  const fs::path outside = fs::temp_directory_path() / ("syscmd_target_" + std::to_string(getpid()));
  DeviceFolder::Touch(outside / "keep.txt");
  DeviceFolder::Touch(device.Root() / "Data" / "a.txt");
  fs::create_directory_symlink(outside, device.Root() / "Data" / "link");
  device.Set(u"PATH", u"VBF30", u"\\Data");
  QV_CSysSystem_Data request;
  request.m_dwCommand = 3;
  request.m_dwValue1 = 3;
  request.m_strText1 = u"another project";
  ASSERT_NE(client.Ask(request), nullptr);
  EXPECT_FALSE(fs::exists(device.Root() / "Data"));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  fs::remove_all(outside);
}

TEST_F(SysCmd, CloseWithTheStartProjectsNameDeletesNothing) {
  DeviceFolder::Touch(device.Root() / "Data" / "a.txt");
  device.Set(u"PATH", u"VBF30", u"\\Data");
  device.Set(u"DEFAULT", u"DEFANWENDUNG30", u"Anlage");
  QV_CSysSystem_Data request;
  request.m_dwCommand = 3;
  request.m_dwValue1 = 3;
  request.m_strText1 = u"ANLAGE";
  QV_CSysSystem_Data* pAnswer = client.Ask(request);
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_TRUE(fs::exists(device.Root() / "Data" / "a.txt"));
}

TEST_F(SysCmd, ListingFiles) {
  DeviceFolder::Touch(device.Root() / "Data" / "a.txt");
  DeviceFolder::Touch(device.Root() / "Data" / "b.txt");
  const fs::path outside = fs::temp_directory_path() / ("syscmd_list_" + std::to_string(getpid()));
  DeviceFolder::Touch(outside / "secret.txt");
  fs::create_directory_symlink(outside, device.Root() / "Data" / "out");
  struct Case {
    CString source;
    int count;
  } cases[] = {
      {u"\\Data", 2},
      {u"\\Data\\*", 2},  // and its subfolders
      {DeviceFolder::Text(outside.string()), 0},
      {u"\\Data\\out", 0},  // a link out of the device root
  };
  for (const Case& c : cases) {
    QV_CSysSystem_Data request;
    request.m_dwCommand = 5;
    request.m_lstItems.AddTail(Entry(c.source, u"\\Ziel", 0));
    QV_CSysSystem_Data* pAnswer = client.Ask(request);
    ASSERT_NE(pAnswer, nullptr);
    EXPECT_EQ(pAnswer->m_lstItems.GetCount(), c.count) << CStringA(c.source).GetString();
  }
  fs::remove_all(outside);
}

TEST_F(SysCmd, RestoringFiles) {
  const fs::path outside = fs::temp_directory_path() / ("syscmd_restore_" + std::to_string(getpid()));
  fs::create_directories(outside);
  struct Case {
    const char* what;
    CString target;
    WORD kind;
    DWORD result;
    fs::path file;
  } cases[] = {
      {"inside", u"\\Data\\new.txt", 0, TRUE, device.Root() / "Data" / "new.txt"},
      {"outside", DeviceFolder::Text((outside / "new.txt").string()), 0, FALSE, outside / "new.txt"},
      {"a program to start, not allowed here", u"\\Data\\tool.exe", QV_CBackupFile::kindStart, FALSE,
       device.Root() / "Data" / "tool.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QV_CSysSystem_Data request;
    request.m_dwCommand = 9;
    request.m_dwRef = 77;
    request.m_lstItems.AddTail(Entry(u"\\src\\new.txt", c.target, c.kind, "hello"));
    QV_CSysSystem_Data* pAnswer = client.Ask(request);
    ASSERT_NE(pAnswer, nullptr);
    EXPECT_EQ(pAnswer->m_dwRef, 77u);
    EXPECT_EQ(pAnswer->m_dwResult, c.result);
    EXPECT_EQ(pAnswer->m_strText4, c.target);
    EXPECT_EQ(fs::exists(c.file), c.result == TRUE);
    if (c.result == TRUE) {
      EXPECT_EQ(ReadFile(c.file), "hello");
    }
  }
  fs::remove_all(outside);
}

TEST_F(SysCmd, CheckListOutsideTheDeviceIsDropped) {
  const fs::path outside = fs::temp_directory_path() / ("syscmd_check_" + std::to_string(getpid()));
  DeviceFolder::Touch(outside / "X.ZPP");
  QV_CSysSystem_Data request;
  request.m_dwCommand = 8;
  request.m_lstItems.AddTail(Entry(u"a", DeviceFolder::Text((outside / "Y.ZPP").string()), QV_CBackupFile::kindScreens));
  EXPECT_EQ(client.Ask(request), nullptr);
  EXPECT_TRUE(fs::exists(outside / "X.ZPP"));
  fs::remove_all(outside);
  // Inside, a list that is not a screen list comes back checked.
  QV_CSysSystem_Data inside;
  inside.m_dwCommand = 8;
  inside.m_lstItems.AddTail(Entry(u"a", u"\\Data\\missing.txt", 0));
  QV_CSysSystem_Data* pAnswer = client.Ask(inside);
  ASSERT_NE(pAnswer, nullptr);
  ASSERT_EQ(pAnswer->m_lstItems.GetCount(), 1);
  EXPECT_TRUE(static_cast<QV_CBackupFile*>(pAnswer->m_lstItems.GetHead())->IsMody());
}

TEST_F(SysCmd, ResetGoesThroughThePowerCommand) {
  const fs::path script = device.Root() / "power.sh";
  const fs::path word = device.Root() / "word";
  DeviceFolder::Touch(script, "#!/bin/sh\necho \"$1\" > " + word.string() + "\n");
  chmod(script.c_str(), 0755);
  setenv("VYN_POWER_COMMAND", script.c_str(), 1);
  QV_CSysSystem_Data* pAnswer = client.Ask(7);
  unsetenv("VYN_POWER_COMMAND");
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_FALSE(pAnswer->m_strText0.IsEmpty());
  EXPECT_EQ(ReadFile(word), "reset\n");
}
