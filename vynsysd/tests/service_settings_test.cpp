// The service program in a program folder of its own, spoken to over loopback as a partner on
// the network would: what a partner sends must not reach VYNOR6.INI as entries or sections of
// its own, and the transport password holds whatever its length.
#include <gtest/gtest.h>

#include <string>

#include "LogSrvTestSupport.h"
#include "RawPeer.h"
#include "ServiceProcess.h"
#include "diagclient/LogCmd.h"

using namespace syscmd_testing;

namespace {

constexpr DWORD kBoundMs = 30000;

std::string Bytes(const fs::path& file) { return vyn::test::ReadAll(file); }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Sets the log folder with the diagnosis command "set server parameters", which needs no
// login, and waits until the service has executed it (a client-list request sent behind it is
// answered).
void SetLogFolder(USHORT port, const CString& strFolder) {
  vyn::test::RawPeer peer(port);
  ASSERT_TRUE(peer.Connected());
  ASSERT_TRUE(peer.Send(vyn::test::HelloFrame("partner")));
  CLogSrvParam set;
  set.m_bGet = false;
  set.m_param.SetLogDir(strFolder);
  CLogGetCliList list;
  ASSERT_TRUE(peer.Send(vyn::test::CommandFrame(set) + vyn::test::CommandFrame(list)));
  ASSERT_FALSE(peer.Receive(kBoundMs).empty());
}

// Whether a new connection's login with the password succeeds (command 1, check only).
bool LogsIn(USHORT port, const CString& strPassword) {
  CommandClient client(port);
  QV_CSysSystem_Data* pAnswer = client.Password(0, 1, u"", strPassword);
  return pAnswer != nullptr && pAnswer->m_strText6 == u"TRUE";
}

CString Repeated(char16_t c, int n) {
  CString text;
  for (int i = 0; i < n; ++i) text += c;
  return text;
}

}  // namespace

// A log folder whose characters would turn into line breaks and brackets, or which holds a
// section header, leaves the password section as it is: the partner cannot log in with the
// password it tried to plant, nor without one. A folder with an umlaut, which would read back
// as another folder, is refused too.
TEST(ServiceSettings, ALogFolderNeverAddsEntriesOrSectionsToTheSettingsFile) {
  transport_testing::WinsockScope winsock;
  DeviceFolder device;
  ServiceProcess service(device, "[TRANSPASS]\r\nKEY=secret\r\n");
  const fs::path ini = device.Program() / "VYNOR6.INI";
  const struct {
    const char* what;
    const char16_t* pszFolder;
    const char16_t* pszTried;
    const char* pszStored;  // the LOGDirectory line as the file then holds it; null: none
  } cases[] = {
      {"disguised line breaks and brackets", u"\\LOG\u010D\u010A\u015BTRANSPASS\u015D\u010D\u010AKEY=owned", u"owned",
       nullptr},
      {"a header inside the folder name", u"\\LOG[TRANSPASS]", u"wrong", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLogFolder(service.Port(), c.pszFolder);
    const std::string settings = Bytes(ini);
    EXPECT_EQ(Count(settings, "[TRANSPASS]"), 1u) << settings;
    EXPECT_EQ(Count(settings, "\r\nKEY="), 1u) << settings;
    if (c.pszStored != nullptr) {
      EXPECT_NE(settings.find(c.pszStored), std::string::npos) << settings;
    }
    EXPECT_FALSE(LogsIn(service.Port(), c.pszTried));
    EXPECT_TRUE(LogsIn(service.Port(), u"secret"));
  }

  SetLogFolder(service.Port(), u"\\LOG\u00D6");
  EXPECT_EQ(Bytes(ini).find("LOGDirectory="), std::string::npos) << Bytes(ini);
  EXPECT_FALSE(fs::exists(device.Root() / "LOG\u00D6"));
  SetLogFolder(service.Port(), u"\\LOGS");
  EXPECT_NE(Bytes(ini).find("LOGDirectory=\\LOGS\r\n"), std::string::npos) << Bytes(ini);
  EXPECT_TRUE(LogsIn(service.Port(), u"secret"));
}

// A new password longer than the 49 characters the service reads back, or with an umlaut that
// would read back as another character, is refused and the old one stays; one of 49
// characters is stored and is the only one that logs in then.
TEST(ServicePassword, OnlyAPasswordOfAtMost49CharactersIsSet) {
  transport_testing::WinsockScope winsock;
  DeviceFolder device;
  ServiceProcess service(device, "[TRANSPASS]\r\nKEY=secret\r\n");
  const fs::path ini = device.Program() / "VYNOR6.INI";
  for (const CString& strRefused : {Repeated(u'x', 50), CString(u"gr\u00FCn")}) {
    {
      CommandClient client(service.Port());
      QV_CSysSystem_Data* pAnswer = client.Password(1, 0, u"secret", strRefused);
      ASSERT_NE(pAnswer, nullptr);
      EXPECT_EQ(pAnswer->m_strText6, u"FALSE");
    }
    EXPECT_NE(Bytes(ini).find("KEY=secret\r\n"), std::string::npos);
    EXPECT_FALSE(LogsIn(service.Port(), strRefused));
  }
  EXPECT_FALSE(LogsIn(service.Port(), u"wrong"));
  EXPECT_TRUE(LogsIn(service.Port(), u"secret"));

  const CString str49 = Repeated(u'y', 49);
  {
    CommandClient client(service.Port());
    QV_CSysSystem_Data* pAnswer = client.Password(1, 0, u"secret", str49);
    ASSERT_NE(pAnswer, nullptr);
    EXPECT_EQ(pAnswer->m_strText6, u"TRUE");
  }
  EXPECT_NE(Bytes(ini).find("KEY=" + std::string(49, 'y') + "\r\n"), std::string::npos);
  EXPECT_TRUE(LogsIn(service.Port(), str49));
  EXPECT_FALSE(LogsIn(service.Port(), u"secret"));
  EXPECT_FALSE(LogsIn(service.Port(), u"wrong"));
}

// A password stored longer by other means (an edited file) still guards the service: it does
// not read as no password, so a local partner without it neither logs in nor runs commands.
TEST(ServicePassword, AStoredPasswordOfSixtyCharactersStillGuardsTheService) {
  transport_testing::WinsockScope winsock;
  DeviceFolder device;
  ServiceProcess service(device, "[TRANSPASS]\r\nKEY=" + std::string(60, 'q') + "\r\n");
  EXPECT_FALSE(LogsIn(service.Port(), u"wrong"));
  CommandClient client(service.Port());
  EXPECT_EQ(client.Ask(10), nullptr);  // the echo of an unauthorised partner is dropped
}
