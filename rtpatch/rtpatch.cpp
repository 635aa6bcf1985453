// The update tool: replaces the transport service program, the remote-desktop server program
// and VYNOR6.INI with the copies in the folder Update of its own folder, then starts the
// replaced programs again. With the command line "/C" (or "-C", "/c", "-c") it only closes
// the windows of the runtime, the remote-desktop server and the transport service.
//
// The update must come with Update\SHA256SUMS (the sha256sum format) naming every file of the
// folder with its checksum, and every file it names must be there; a damaged or incomplete
// update is refused before any window closes. Each new file is written beside its target and
// checked, then all are renamed over their targets, which keep their mode; when any of this
// fails (a full disk), what was replaced is put back, the programs that ran are started
// again and the update folder stays. Exit code 0 when done, -1 on every failure; failures are
// shown in a message box "rtpatch" and written to standard error.
#include <fcntl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The checksum list: "<64 hex digits>  <name>" (or " *<name>") per line; each name a plain
// file name of the update folder.
bool ReadChecksums(const fs::path& list, std::map<std::string, std::string>& sums) {
  std::ifstream in(list);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.size() < 67 || line[64] != ' ' || (line[65] != ' ' && line[65] != '*')) return false;
    std::string hex = line.substr(0, 64);
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string name = line.substr(66);
    if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
    sums[name] = hex;
  }
  return true;
}

// Every file of the update folder is named in its checksum list and matches it, and every
// file the list names is there.
bool UpdateMatchesChecksums(const fs::path& update, std::map<std::string, std::string>& sums) {
  if (!ReadChecksums(update / kChecksumList, sums)) return false;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(update, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == kChecksumList) continue;
    const auto it = sums.find(name);
    if (!entry.is_regular_file() || it == sums.end() || Sha256Of(entry.path()) != it->second) return false;
  }
  if (ec) return false;
  for (const auto& [name, sum] : sums)
    if (!fs::is_regular_file(update / name, ec)) return false;
  return true;
}

// Copies the file's bytes into a new file of that mode; false when anything of it fails (a
// full disk, a file size limit), with the copy removed.
bool CopyDurably(const fs::path& source, const fs::path& copy, fs::perms mode) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = out >= 0;
  char buffer[65536];
  for (ssize_t n; ok && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
    ok = n > 0;
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t written = ::write(out, buffer + done, static_cast<std::size_t>(n - done));
      ok = written > 0;
      if (ok) done += written;
    }
  }
  ok = ok && ::fchmod(out, static_cast<mode_t>(mode)) == 0 && ::fsync(out) == 0;
  if (out >= 0) ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) ::unlink(copy.c_str());
  return ok;
}

// One file of the update on its way: its new text written beside the target, then renamed over
// it, the old file kept under a second name until the whole update is in.
struct Replacement {
  Replacement(const fs::path& from, const fs::path& to)
      : source(from), target(to), staged(to.string() + ".~rtpatch"), kept(to.string() + ".~rtpatch-old") {}
  fs::path source;
  fs::path target;
  fs::path staged;
  fs::path kept;
  bool bHadTarget = false;
  bool bReplaced = false;
};

// Writes the new file beside its target and checks it against the list; the target keeps its
// mode (a new target takes the source's).
bool StageReplacement(Replacement& r, const std::map<std::string, std::string>& sums) {
  std::error_code ec;
  r.bHadTarget = fs::exists(fs::symlink_status(r.target, ec));
  const fs::perms mode = (r.bHadTarget ? fs::status(r.target, ec) : fs::status(r.source, ec)).permissions();
  const auto sum = sums.find(r.source.filename().string());
  return sum != sums.end() && CopyDurably(r.source, r.staged, mode) && Sha256Of(r.staged) == sum->second;
}

// Puts the new file in place; the old one stays reachable under its second name.
bool PutInPlace(Replacement& r) {
  std::error_code ec;
  fs::remove(r.kept, ec);
  if (r.bHadTarget && ::link(r.target.c_str(), r.kept.c_str()) != 0) return false;
  if (::rename(r.staged.c_str(), r.target.c_str()) != 0) return false;
  r.bReplaced = true;
  return true;
}

// Puts back what was replaced, newest first, and removes every file the update made.
void PutBack(std::vector<Replacement>& replacements) {
  std::error_code ec;
  for (auto r = replacements.rbegin(); r != replacements.rend(); ++r) {
    if (r->bReplaced && r->bHadTarget)
      fs::rename(r->kept, r->target, ec);
    else if (r->bReplaced)
      fs::remove(r->target, ec);
    fs::remove(r->staged, ec);
    fs::remove(r->kept, ec);
  }
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Replaces the targets with the files of the update: all of them are written beside their
// targets and checked first, then renamed over them. On a failure everything replaced so far
// is put back; the failing file's name is given.
bool ReplaceAll(std::vector<Replacement>& replacements, const std::map<std::string, std::string>& sums,
                std::string& failed) {
  for (Replacement& r : replacements) {
    if (!StageReplacement(r, sums)) {
      failed = r.target.filename().string();
      PutBack(replacements);
      return false;
    }
  }
  for (Replacement& r : replacements) {
    if (!PutInPlace(r)) {
      failed = r.target.filename().string();
      PutBack(replacements);
      return false;
    }
  }
  std::error_code ec;
  for (const Replacement& r : replacements) fs::remove(r.kept, ec);
  if (!replacements.empty()) SyncFolder(replacements.front().target.parent_path());
  return true;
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
  std::map<std::string, std::string> sums;
  if (!UpdateMatchesChecksums(update, sums)) return Fail(u"The update does not match its checksum list");
  HWND hService = FindByTitles({kTransportTitle});
  const bool bServiceRan = hService != nullptr;
  if (bServiceRan && !CloseAndWait(hService, {kTransportTitle}))
    return Fail(u"No update is possible while Transport Service is activ");
  HWND hDesktop = FindByTitles(kDesktopTitles);
  const bool bDesktopRan = hDesktop != nullptr;
  if (bDesktopRan && !CloseAndWait(hDesktop, kDesktopTitles))
    return Fail(u"No update is possible while VNC Service is activ");

  std::vector<Replacement> replacements;
  for (const char* name : kUpdateFiles) {
    const fs::path source = FileIn(update, name);
    if (fs::is_regular_file(source, ec)) replacements.emplace_back(source, FileIn(folder, name));
  }
  std::string failed;
  if (!ReplaceAll(replacements, sums, failed)) {
    // The old files are back: the programs that ran go on as before, and the update stays.
    if (bServiceRan) Start(folder, "vynsysd.exe");
    if (bDesktopRan) Start(folder, "vyndesksrv.exe");
    const CString strText = u"The update could not replace " + CString(vyn::Utf8ToUtf16(failed).c_str()) +
                            u"; the files are as before";
    return Fail(strText);
  }
  for (const Replacement& r : replacements) fs::remove(r.source, ec);
  fs::remove(update / kChecksumList, ec);
  fs::remove(update, ec);  // only when empty
  Start(folder, "vynsysd.exe");
  if (bDesktopRan) Start(folder, "vyndesksrv.exe");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write beyond the file size limit then fails as on a full disk, instead of ending the
  // tool halfway through the update.
  signal(SIGXFSZ, SIG_IGN);
  const std::string line = argc == 2 ? argv[1] : "";
  if (argc == 2 && (line == "/C" || line == "-C" || line == "/c" || line == "-c")) return CloseAll();
  return Update();
}
