#include "qvtools/QV_Host.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/text.h"
#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_Registry.h"

namespace {

constexpr std::size_t kComputerName = 15;
constexpr std::size_t kHostName = 255;
constexpr int kDriverText = 127;

std::string LocalHostName(std::size_t maxLength) {
  char name[kHostName + 1] = {};
  if (::gethostname(name, kHostName) != 0) return {};
  std::string text(name);
  if (text.size() > maxLength) text.resize(maxLength);
  return text;
}

// The official name of a host, or the name itself when it is unknown.
std::string OfficialName(const std::string& name) {
  addrinfo hints{};
  hints.ai_flags = AI_CANONNAME;
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return name;
  const std::string official = found->ai_canonname && *found->ai_canonname ? found->ai_canonname : name;
  ::freeaddrinfo(found);
  return official;
}

CString Upper(LPCWSTR text) {
  CString upper = CString(text).Left(kDriverText);
  upper.MakeUpper();
  return upper;
}

// The "OldStyleLink" of a network DDE share names the program that serves it.
bool ShareNamesDriver(const CString& topic, const CString& driver) {
  const CString key = CString(u"SOFTWARE\\Microsoft\\NetDDE\\DDE Shares\\") + topic;
  DWORD type = 0;
  BYTE* data = nullptr;
  if (!c_toolsReadRegistry(HKEY_LOCAL_MACHINE, key, u"OldStyleLink", &type, &data)) return false;
  // The buffer ends with two zero bytes beyond the value, so it ends as a text.
  CString link(reinterpret_cast<const WCHAR*>(data));
  c_PtrFree(data);
  link.MakeUpper();
  return link.Find(driver) >= 0;
}

}  // namespace

const CString& c_toolsGetComputername() {
  // Filled under a lock, so that threads asking first at the same moment do not race; once
  // known the name never changes.
  static CString computerName;
  static std::mutex fill;
  std::lock_guard<std::mutex> guard(fill);
  if (computerName.IsEmpty()) {
    // VYN_COMPUTERNAME stands for the machine's name, so that several computers of a network
    // can run on one machine.
    const char* pszOwn = std::getenv("VYN_COMPUTERNAME");
    std::string name = pszOwn && *pszOwn ? std::string(pszOwn) : LocalHostName(kComputerName);
    if (name.size() > kComputerName) name.resize(kComputerName);
    computerName = vyn::AnsiToUtf16(name).c_str();
  }
  return computerName;
}

CString c_toolsGetHostname(LPCWSTR name, BOOL shortForm) {
  const std::string narrow = vyn::Utf16ToAnsi(name ? vyn::WideView(name) : c_toolsGetComputername().View());
  const bool dotted = ::inet_addr(narrow.c_str()) != INADDR_NONE;
  CString result(vyn::AnsiToUtf16(dotted ? narrow : OfficialName(narrow)).c_str());
  result.MakeUpper();
  const int dot = result.Find(u'.');
  if (shortForm && dot >= 0) result = result.Left(dot);
  return result;
}

CString c_toolsGetIAdresse() { return CString(vyn::AnsiToUtf16(LocalHostName(kHostName)).c_str()); }

extern "C" BOOL c_toolsIstTreiber(LPCWSTR serverName, LPCWSTR topic, LPCWSTR driverProgram) {
  const CString server = Upper(serverName);
  CString driver = Upper(driverProgram);
  const int exe = driver.Find(u".EXE");
  if (exe >= 0) driver = driver.Left(exe);
  if (server.Find(u"\\\\") == 0 && server.Find(u"\\NDDE$") >= 0) {
    return ShareNamesDriver(Upper(topic), driver) ? TRUE : FALSE;
  }
  return server.Find(driver) >= 0 ? TRUE : FALSE;
}
