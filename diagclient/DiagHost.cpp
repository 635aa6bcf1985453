#include "DiagHost.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "platform/kernel_paths.h"
#include "platform/text.h"

extern char** environ;

namespace vyn {

namespace {

std::string Utf8(const CString& str) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, str.GetString(), str.GetLength(), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, str.GetString(), str.GetLength(), out.data(), n, nullptr, nullptr);
  return out;
}

CString FromUtf8(const std::string& text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n > 0 ? n : 0), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return CString(out.c_str());
}

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

const CString& DiagHostName() {
  static const CString name = [] {
    char buffer[HOST_NAME_MAX + 1] = {};
    return ::gethostname(buffer, sizeof buffer - 1) == 0 ? FromUtf8(buffer) : CString();
  }();
  return name;
}

CString DiagExpandHostName(const CString& strHost) {
  static constexpr char16_t kAlias[] = u"%COMPUTERNAME%";
  CString upper(strHost);
  upper.MakeUpper();
  const int nAt = upper.Find(kAlias);
  if (nAt < 0) return strHost;
  return strHost.Left(nAt) + DiagHostName() + strHost.Mid(nAt + static_cast<int>(std::size(kAlias)) - 1);
}

DWORD DiagResolveIPv4(const CString& strHost) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* pResult = nullptr;
  if (strHost.IsEmpty() || ::getaddrinfo(Utf8(strHost).c_str(), nullptr, &hints, &pResult) != 0 || pResult == nullptr)
    return 0;
  const DWORD dwAddress = ntohl(reinterpret_cast<const sockaddr_in*>(pResult->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(pResult);
  return dwAddress;
}

bool DiagStartProgram(const CString& strPath) {
  std::string path = MapPath(std::u16string_view(strPath.GetString(), static_cast<std::size_t>(strPath.GetLength())));
  constexpr std::string_view kExe = ".exe";
  if (!IsFile(path) && path.size() > kExe.size()) {
    std::string bare = path.substr(0, path.size() - kExe.size());
    if (strcasecmp(path.c_str() + bare.size(), ".exe") == 0) path = bare;
  }
  if (!IsFile(path)) return false;
  // The service runs in a session of its own; a watcher reaps it when it ends, so that it
  // never stays a zombie of its starter.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  char* const argv[] = {path.data(), nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  std::thread([pid] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace vyn
