// The update tool: replaces the transport service program, the remote-desktop server program
// and VYNOR6.INI with the copies in the folder Update of its own folder, then starts the
// replaced programs again. With the command line "/C" (or "-C", "/c", "-c") it only closes
// the windows of the runtime, the remote-desktop server and the transport service.
//
// The update must come with Update\SHA256SUMS (the sha256sum format) naming every file of the
// folder with its checksum; a damaged or incomplete update is refused before any window
// closes. Files are replaced through a temporary file and a rename and keep their mode. Exit
// code 0 when done, -1 on every failure; failures are shown in a message box "rtpatch" and
// written to standard error.
#include <openssl/evp.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "vynsysd/SysCmdTools.h"

namespace fs = std::filesystem;

namespace {

constexpr char16_t kTransportTitle[] = u"Transport Service";
const std::vector<CString> kDesktopTitles = {u"NORVA-TEK Remote Desktop Service: Enables VNC comunication",
                                             u"Remote Desktop Service"};
// The files an update replaces, in this order.
constexpr const char* kUpdateFiles[] = {"vynsysd.exe", "vyndesksrv.exe", "VYNOR6.INI"};
constexpr char kChecksumList[] = "SHA256SUMS";
constexpr int kWindowWaits = 30;
constexpr DWORD kWindowWaitMs = 100;
constexpr int kProcessWaits = 100;  // 10 s in all

int Fail(const char16_t* pszText) {
  std::fprintf(stderr, "rtpatch: %s\n", vyn::Utf16ToUtf8(pszText).c_str());
  MessageBoxW(nullptr, pszText, u"rtpatch", MB_ICONINFORMATION | MB_OK);
  return -1;
}

HWND FindByTitles(const std::vector<CString>& titles) {
  for (const CString& strTitle : titles) {
    if (HWND hWnd = FindWindow(nullptr, strTitle)) return hWnd;
  }
  return nullptr;
}

void CloseWindows(const std::vector<CString>& titles) {
  for (UINT message : {WM_QUIT, WM_CLOSE, WM_DESTROY}) {
    HWND hWnd = FindByTitles(titles);
    if (hWnd == nullptr) return;
    SendMessage(hWnd, message, 0, 0);
  }
}

// Whether the process has ended (gone, or only waiting to be collected by its parent).
bool ProcessEnded(DWORD dwProcessId) {
  std::ifstream stat("/proc/" + std::to_string(dwProcessId) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || line.compare(close + 2, 1, "Z") == 0;
}

// Sends WM_DESTROY and waits (30 x 100 ms) for the window to go, then (up to 10 s) for its
// process, so that the files are free and a new service can listen. False when the window
// stays.
bool CloseAndWait(HWND hWnd, const std::vector<CString>& titles) {
  DWORD dwProcessId = 0;
  GetWindowThreadProcessId(hWnd, &dwProcessId);
  SendMessage(hWnd, WM_DESTROY, 0, 0);
  bool bGone = false;
  for (int i = 0; i < kWindowWaits && !bGone; ++i) {
    Sleep(kWindowWaitMs);
    bGone = FindByTitles(titles) == nullptr;
  }
  if (!bGone) return false;
  for (int i = 0; i < kProcessWaits && dwProcessId != 0 && !ProcessEnded(dwProcessId); ++i) Sleep(kWindowWaitMs);
  return true;
}

// The file of that name in the folder; a program name's ".exe" is dropped when only the file
// without it is there, as programs have no extension here.
fs::path FileIn(const fs::path& folder, const std::string& name) {
  const fs::path exact = folder / name;
  if (fs::exists(exact) || name.size() < 4 || name.compare(name.size() - 4, 4, ".exe") != 0) return exact;
  return folder / name.substr(0, name.size() - 4);
}

std::string Sha256Of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  EVP_MD_CTX* pContext = EVP_MD_CTX_new();
  EVP_DigestInit_ex(pContext, EVP_sha256(), nullptr);
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) EVP_DigestUpdate(pContext, buffer, in.gcount());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int nDigest = 0;
  EVP_DigestFinal_ex(pContext, digest, &nDigest);
  EVP_MD_CTX_free(pContext);
  std::string hex;
  static const char kDigits[] = "0123456789abcdef";
  for (unsigned int i = 0; i < nDigest; ++i) {
    hex.push_back(kDigits[digest[i] >> 4]);
    hex.push_back(kDigits[digest[i] & 15]);
  }
  return hex;
}

// The checksum list: "<64 hex digits>  <name>" (or " *<name>") per line.
bool ReadChecksums(const fs::path& list, std::map<std::string, std::string>& sums) {
  std::ifstream in(list);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) return false;
    std::string hex = line.substr(0, 64);
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    sums[line.substr(66)] = hex;
  }
  return true;
}

// Every file of the update folder is named in its checksum list and matches it.
bool UpdateMatchesChecksums(const fs::path& update) {
  std::map<std::string, std::string> sums;
  if (!ReadChecksums(update / kChecksumList, sums)) return false;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(update, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == kChecksumList) continue;
    const auto it = sums.find(name);
    if (!entry.is_regular_file() || it == sums.end() || Sha256Of(entry.path()) != it->second) return false;
  }
  return !ec;
}

// Copies the source over the target through a temporary file beside it; the target keeps its
// mode (a new target takes the source's).
void Replace(const fs::path& source, const fs::path& target) {
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return;
  const fs::perms mode = fs::exists(target, ec) ? fs::status(target, ec).permissions() : fs::status(source, ec).permissions();
  const fs::path temporary = target.string() + ".~rtpatch";
  if (!fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec)) return;
  fs::permissions(temporary, mode, ec);
  fs::rename(temporary, target, ec);
  if (ec) fs::remove(temporary, ec);
}

void Start(const fs::path& folder, const char* name) {
  StartProgram(CString(vyn::Utf8ToUtf16((folder / name).string()).c_str()), DETACHED_PROCESS);
}

int CloseAll() {
  CloseWindows(RuntimeWindowTitles());
  CloseWindows(kDesktopTitles);
  CloseWindows({kTransportTitle});
  return 0;
}

int Update() {
  const std::string program = vyn::ProgramPath();
  if (program.empty()) return -1;
  const fs::path folder = fs::path(program).parent_path();
  const fs::path update = folder / "Update";
  std::error_code ec;
  if (!fs::is_directory(update, ec)) return Fail(u"There are no sources to update");
  if (!UpdateMatchesChecksums(update)) return Fail(u"The update does not match its checksum list");
  if (HWND hService = FindByTitles({kTransportTitle}); hService && !CloseAndWait(hService, {kTransportTitle}))
    return Fail(u"No update is possible while Transport Service is activ");
  HWND hDesktop = FindByTitles(kDesktopTitles);
  const bool bDesktopRan = hDesktop != nullptr;
  if (bDesktopRan && !CloseAndWait(hDesktop, kDesktopTitles))
    return Fail(u"No update is possible while VNC Service is activ");
  for (const char* name : kUpdateFiles) Replace(FileIn(update, name), FileIn(folder, name));
  for (const char* name : kUpdateFiles) fs::remove(FileIn(update, name), ec);
  fs::remove(update / kChecksumList, ec);
  fs::remove(update, ec);  // only when empty
  Start(folder, "vynsysd.exe");
  if (bDesktopRan) Start(folder, "vyndesksrv.exe");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string line = argc == 2 ? argv[1] : "";
  if (argc == 2 && (line == "/C" || line == "-C" || line == "/c" || line == "-c")) return CloseAll();
  return Update();
}
