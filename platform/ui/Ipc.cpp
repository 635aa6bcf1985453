// The link to the user's other programs: a folder that only the user may open holds, per
// program, a lock file for each block of window handles it owns and a socket on which it
// answers for its top-level windows. Handles are (block << 16) | slot, so a handle names the
// program that owns it. Only integer message parameters cross.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "IpcLink.h"
#include "WindowState.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_threads.h"
#include "platform/text.h"

namespace vyn {

namespace {

constexpr DWORD kFirstBlock = 2;  // block 1 holds the desktop window
constexpr DWORD kLastSlot = 0xFFFF;
constexpr std::size_t kMaxPacket = 1 << 16;

enum Op : DWORD { kList = 1, kInfo = 2, kPost = 3, kSend = 4, kPlace = 5, kShow = 6 };

// Little-endian fields of a request or an answer.
class Packet {
 public:
  Packet() = default;
  explicit Packet(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}
  void Put32(DWORD v) {
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  void Put64(ULONGLONG v) {
    for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
  }
  void PutText(const std::u16string& s) {
    Put32(static_cast<DWORD>(s.size()));
    for (char16_t c : s) {
      m_bytes.push_back(static_cast<BYTE>(c));
      m_bytes.push_back(static_cast<BYTE>(c >> 8));
    }
  }
  bool Get32(DWORD* v) {
    if (m_pos + 4 > m_bytes.size()) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= static_cast<DWORD>(m_bytes[m_pos++]) << (8 * i);
    return true;
  }
  bool Get64(ULONGLONG* v) {
    if (m_pos + 8 > m_bytes.size()) return false;
    *v = 0;
    for (int i = 0; i < 8; ++i) *v |= static_cast<ULONGLONG>(m_bytes[m_pos++]) << (8 * i);
    return true;
  }
  bool GetText(std::u16string* s) {
    DWORD n;
    if (!Get32(&n) || n > (m_bytes.size() - m_pos) / 2) return false;
    s->resize(n);
    for (DWORD i = 0; i < n; ++i, m_pos += 2)
      (*s)[i] = static_cast<char16_t>(m_bytes[m_pos] | (m_bytes[m_pos + 1] << 8));
    return true;
  }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
  std::size_t m_pos = 0;
};

void PutWindow(Packet& p, const RemoteWindow& w) {
  p.Put32(w.hwnd);
  p.Put32(w.pid);
  p.Put32(w.tid);
  p.PutText(w.className);
  p.PutText(w.title);
  p.Put32(w.style);
}

bool GetWindow(Packet& p, RemoteWindow* w) {
  return p.Get32(&w->hwnd) && p.Get32(&w->pid) && p.Get32(&w->tid) && p.GetText(&w->className) &&
         p.GetText(&w->title) && p.Get32(&w->style);
}

bool SendPacket(int fd, const Packet& p) {
  return ::send(fd, p.Bytes().data(), p.Bytes().size(), MSG_NOSIGNAL) == static_cast<ssize_t>(p.Bytes().size());
}

bool ReceivePacket(int fd, Packet* p) {
  std::vector<BYTE> buffer(kMaxPacket);
  ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
  if (n <= 0) return false;
  buffer.resize(static_cast<std::size_t>(n));
  *p = Packet(std::move(buffer));
  return true;
}

// Messages that may go to another program: their parameters are plain numbers.
bool MayCross(UINT message) { return message == WM_CLOSE || message == WM_QUIT || message >= WM_USER; }

struct Link {
  std::mutex lock;
  pid_t pid = 0;            // the program the state belongs to (a forked child starts afresh)
  bool started = false;
  std::string folder;       // empty when the folder is not usable
  std::vector<DWORD> blocks;  // this program's blocks, the current one last
  std::vector<int> blockFds;
  DWORD nextSlot = 1;
  int listenFd = -1;
};

Link& State() {
  static Link* link = new Link;  // its thread outlives main
  return *link;
}

std::string BlockPath(const std::string& folder, DWORD block) { return folder + "/b" + std::to_string(block); }
std::string SocketPath(const std::string& folder, DWORD pid) { return folder + "/p" + std::to_string(pid) + ".sock"; }

// The folder for the link, made with mode 0700; one that others may enter is refused.
std::string OpenFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime && *runtime ? std::string(runtime) + "/vyn-windows" : DeviceRoot() + "/.vyn-windows";
  ::mkdir(folder.c_str(), 0700);
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return folder;
}

LPARAM ToParam(ULONGLONG v) { return static_cast<LPARAM>(v); }

RemoteWindow Describe(const WindowRec& w) {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  return RemoteWindow{HandleToULong(w.hwnd), static_cast<DWORD>(::getpid()), w.tid, w.cls->name, w.text, w.style};
}

// Another program may place and show only this program's top-level windows.
HWND TopLevelFor(DWORD h) {
  HWND hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(h));
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  const auto& tops = Tree().topLevels;
  return std::find(tops.begin(), tops.end(), hwnd) != tops.end() ? hwnd : nullptr;
}

// The signed handle values (HWND_TOPMOST and its kin) travel as 32-bit numbers.
HWND InsertAfter(DWORD value) {
  return reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(value)));
}

bool Place(Packet& request) {
  DWORD h = 0, after = 0, x = 0, y = 0, cx = 0, cy = 0, flags = 0;
  if (!request.Get32(&h) || !request.Get32(&after) || !request.Get32(&x) || !request.Get32(&y) ||
      !request.Get32(&cx) || !request.Get32(&cy) || !request.Get32(&flags))
    return false;
  HWND hwnd = TopLevelFor(h);
  return hwnd && SetWindowPos(hwnd, InsertAfter(after), static_cast<LONG>(x), static_cast<LONG>(y),
                              static_cast<LONG>(cx), static_cast<LONG>(cy), flags);
}

bool Show(Packet& request) {
  DWORD h = 0, cmd = 0;
  if (!request.Get32(&h) || !request.Get32(&cmd)) return false;
  HWND hwnd = TopLevelFor(h);
  if (!hwnd) return false;
  ShowWindow(hwnd, static_cast<int>(cmd));
  return true;
}

// Answers one request and closes the connection.
void Handle(int fd, Packet request) {
  DWORD op = 0, h = 0, message = 0;
  Packet answer;
  request.Get32(&op);
  if (op == kList) {
    std::vector<RemoteWindow> list;
    {
      std::lock_guard<std::recursive_mutex> guard(Tree().lock);
      for (HWND top : Tree().topLevels) list.push_back(Describe(*FindWindowRec(top)));
    }
    answer.Put32(static_cast<DWORD>(list.size()));
    for (const RemoteWindow& w : list) PutWindow(answer, w);
  } else if (op == kInfo && request.Get32(&h)) {
    WindowPtr w = FindWindowRec(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(h)));
    answer.Put32(w ? 1 : 0);
    if (w) PutWindow(answer, Describe(*w));
  } else if ((op == kPost || op == kSend) && request.Get32(&h) && request.Get32(&message)) {
    ULONGLONG wp = 0, lp = 0;
    DWORD timeout = INFINITE;
    HWND hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(h));
    bool ok = request.Get64(&wp) && request.Get64(&lp) && (op == kPost || request.Get32(&timeout)) &&
              MayCross(message) && FindWindowRec(hwnd);
    LRESULT value = 0;
    if (ok && op == kPost) ok = PostToWindow(hwnd, message, static_cast<WPARAM>(wp), ToParam(lp), true);
    if (ok && op == kSend) ok = SendFromOtherProgram(hwnd, message, static_cast<WPARAM>(wp), ToParam(lp), timeout, &value);
    answer.Put32(ok ? 1 : 0);
    answer.Put64(static_cast<ULONGLONG>(value));
  } else if (op == kPlace) {
    answer.Put32(Place(request) ? 1 : 0);
  } else if (op == kShow) {
    answer.Put32(Show(request) ? 1 : 0);
  }
  SendPacket(fd, answer);
  ::close(fd);
}

void Listen(int listenFd) {
  for (;;) {
    int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    Packet request;
    if (!ReceivePacket(fd, &request)) {
      ::close(fd);
      continue;
    }
    Packet peek = request;
    DWORD op = 0;
    peek.Get32(&op);
    // A send waits for the window's thread, so it gets a thread of its own.
    if (op == kSend)
      std::thread(Handle, fd, std::move(request)).detach();
    else
      Handle(fd, std::move(request));
  }
}

// Takes the first free block: one whose lock file no live program holds. The slot to go on
// from is kept in the file, so that a block taken over gives out handles not seen before.
bool ClaimBlock(Link& link) {
  for (DWORD block = kFirstBlock; block <= 0xFFFF; ++block) {
    if (std::find(link.blocks.begin(), link.blocks.end(), block) != link.blocks.end()) continue;
    std::string path = BlockPath(link.folder, block);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    char text[64] = {};
    ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    unsigned long long oldPid = 0, slot = 0;
    if (n > 0) std::sscanf(text, "%llu %llu", &oldPid, &slot);
    if (slot >= kLastSlot) slot = 0;
    link.blocks.push_back(block);
    link.blockFds.push_back(fd);
    link.nextSlot = static_cast<DWORD>(slot) + 1;
    return true;
  }
  return false;
}

void SaveSlot(Link& link) {
  std::string text = std::to_string(::getpid()) + " " + std::to_string(link.nextSlot) + "\n";
  int fd = link.blockFds.back();
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.data(), text.size(), 0);
}

sockaddr_un Address(const std::string& path, bool* ok) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  *ok = path.size() < sizeof addr.sun_path;
  if (*ok) std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

// Starts the link once per program: the folder, the first block and the listening socket.
void Start(Link& link) {
  if (link.started && link.pid == ::getpid()) return;
  link.blocks.clear();
  link.blockFds.clear();  // a forked child shares its parent's locks: they are not its own
  link.listenFd = -1;
  link.pid = ::getpid();
  link.started = true;
  link.folder = OpenFolder();
  if (link.folder.empty() || !ClaimBlock(link)) {
    link.folder.clear();
    link.blocks = {kFirstBlock};
    return;
  }
  std::string path = SocketPath(link.folder, static_cast<DWORD>(link.pid));
  bool fits;
  sockaddr_un addr = Address(path, &fits);
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  ::unlink(path.c_str());  // left by an ended program that had the same id
  if (!fits || fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    if (fd >= 0) ::close(fd);
    return;
  }
  link.listenFd = fd;
  std::thread(Listen, fd).detach();
  static struct RemoveSocket {
    ~RemoveSocket() {
      Link& l = State();
      if (l.listenFd >= 0 && l.pid == ::getpid()) ::unlink(SocketPath(l.folder, static_cast<DWORD>(l.pid)).c_str());
    }
  } removeSocket;
}

std::string LinkFolder() {
  Link& link = State();
  std::lock_guard<std::mutex> guard(link.lock);
  Start(link);
  return link.folder;
}

// One request to the program with the given id; false when it does not answer.
bool Ask(const std::string& folder, DWORD pid, const Packet& request, Packet* answer, UINT timeoutMs) {
  std::string path = SocketPath(folder, pid);
  bool fits;
  sockaddr_un addr = Address(path, &fits);
  if (!fits) return false;
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A program that does not take the connection (a full backlog) must not stall the caller.
  timeval connectLimit{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &connectLimit, sizeof connectLimit);
  if (timeoutMs != INFINITE) {
    timeval tv{static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  if (!ok && errno == ECONNREFUSED) ::unlink(path.c_str());  // nobody listens any more
  ok = ok && SendPacket(fd, request) && ReceivePacket(fd, answer);
  if (!ok && (errno == EAGAIN || errno == EWOULDBLOCK)) SetLastError(ERROR_TIMEOUT);
  ::close(fd);
  return ok;
}

// The program that owns a handle's block, or 0.
DWORD OwnerOf(const std::string& folder, DWORD handle) {
  DWORD block = handle >> 16;
  if (block < kFirstBlock) return 0;
  int fd = ::open(BlockPath(folder, block).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char text[64] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  // A block that nobody holds belongs to no running program.
  bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  unsigned long long pid = 0;
  if (!held || n <= 0 || std::sscanf(text, "%llu", &pid) != 1) return 0;
  return pid == static_cast<unsigned long long>(::getpid()) ? 0 : static_cast<DWORD>(pid);
}

// A request about one foreign window, sent to its owner.
bool AskOwner(DWORD handle, const Packet& request, Packet* answer, UINT timeoutMs) {
  std::string folder = LinkFolder();
  if (folder.empty()) return false;
  DWORD pid = OwnerOf(folder, handle);
  return pid && Ask(folder, pid, request, answer, timeoutMs);
}

}  // namespace

DWORD AllocWindowHandle() {
  Link& link = State();
  std::lock_guard<std::mutex> guard(link.lock);
  Start(link);
  if (link.nextSlot > kLastSlot) {
    if (link.folder.empty() || !ClaimBlock(link)) return 0;
  }
  DWORD handle = (link.blocks.back() << 16) | link.nextSlot++;
  if (!link.folder.empty()) SaveSlot(link);
  return handle;
}

bool IsOwnWindowHandle(DWORD handle) {
  Link& link = State();
  std::lock_guard<std::mutex> guard(link.lock);
  Start(link);
  return std::find(link.blocks.begin(), link.blocks.end(), handle >> 16) != link.blocks.end();
}

std::vector<RemoteWindow> RemoteTopLevels() {
  std::vector<RemoteWindow> all;
  std::string folder = LinkFolder();
  if (folder.empty()) return all;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return all;
  std::vector<DWORD> pids;
  while (dirent* e = ::readdir(dir)) {
    unsigned long long pid;
    char tail[8];
    if (std::sscanf(e->d_name, "p%llu.%7s", &pid, tail) == 2 && std::strcmp(tail, "sock") == 0 &&
        pid != static_cast<unsigned long long>(::getpid()))
      pids.push_back(static_cast<DWORD>(pid));
  }
  ::closedir(dir);
  Packet request;
  request.Put32(kList);
  for (DWORD pid : pids) {
    Packet answer;
    DWORD count;
    if (!Ask(folder, pid, request, &answer, 2000) || !answer.Get32(&count)) continue;
    for (DWORD i = 0; i < count; ++i) {
      RemoteWindow w;
      if (!GetWindow(answer, &w)) break;
      all.push_back(w);
    }
  }
  return all;
}

bool RemoteInfo(DWORD hwnd, RemoteWindow* info) {
  Packet request;
  request.Put32(kInfo);
  request.Put32(hwnd);
  Packet answer;
  DWORD found = 0;
  RemoteWindow w;
  if (!AskOwner(hwnd, request, &answer, 2000) || !answer.Get32(&found) || !found || !GetWindow(answer, &w))
    return false;
  if (info) *info = w;
  return true;
}

bool RemoteSetWindowPos(DWORD hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Packet request;
  request.Put32(kPlace);
  request.Put32(hwnd);
  request.Put32(static_cast<DWORD>(reinterpret_cast<LONG_PTR>(insertAfter)));
  for (int v : {x, y, cx, cy}) request.Put32(static_cast<DWORD>(v));
  request.Put32(flags);
  Packet answer;
  DWORD ok = 0;
  return AskOwner(hwnd, request, &answer, 2000) && answer.Get32(&ok) && ok;
}

bool RemoteShowWindow(DWORD hwnd, int nCmdShow) {
  Packet request;
  request.Put32(kShow);
  request.Put32(hwnd);
  request.Put32(static_cast<DWORD>(nCmdShow));
  Packet answer;
  DWORD ok = 0;
  return AskOwner(hwnd, request, &answer, 2000) && answer.Get32(&ok) && ok;
}

bool RemotePost(DWORD hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!MayCross(message)) return false;
  Packet request;
  request.Put32(kPost);
  request.Put32(hwnd);
  request.Put32(message);
  request.Put64(static_cast<ULONGLONG>(wParam));
  request.Put64(static_cast<ULONGLONG>(lParam));
  Packet answer;
  DWORD ok = 0;
  return AskOwner(hwnd, request, &answer, 2000) && answer.Get32(&ok) && ok;
}

bool RemoteSend(DWORD hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs, LRESULT* result) {
  if (!MayCross(message)) return false;
  Packet request;
  request.Put32(kSend);
  request.Put32(hwnd);
  request.Put32(message);
  request.Put64(static_cast<ULONGLONG>(wParam));
  request.Put64(static_cast<ULONGLONG>(lParam));
  request.Put32(timeoutMs);
  // The exchange runs on a helper thread while this thread goes on answering the messages
  // sent to it, so that two programs sending to each other do not stall.
  auto sm = std::make_shared<SentMessage>();
  sm->sender = CurrentQueue();
  bool ok = false;
  std::thread io([&] {
    Packet answer;
    DWORD answered = 0;
    ULONGLONG value = 0;
    ok = AskOwner(hwnd, request, &answer, timeoutMs) && answer.Get32(&answered) && answered && answer.Get64(&value);
    CompleteSent(sm, static_cast<LRESULT>(value));
  });
  AwaitSent(sm, INFINITE, false);
  io.join();
  *result = sm->result;
  return ok;
}

UINT SharedMessageNumber(const std::u16string& upperName) {
  std::string folder = LinkFolder();
  if (folder.empty()) return 0;
  int fd = ::open((folder + "/messages").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return 0;
  ::flock(fd, LOCK_EX);
  std::string content;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(n));
  const std::string name = Utf16ToUtf8(upperName);
  UINT index = 0;
  UINT number = 0;
  for (std::size_t pos = 0; pos < content.size(); ++index) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    if (content.compare(pos, end - pos, name) == 0) {
      number = 0xC000 + index;
      break;
    }
    pos = end + 1;
  }
  if (!number && index < 0x4000 && name.find('\n') == std::string::npos) {
    std::string line = name + "\n";
    if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) number = 0xC000 + index;
  }
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return number;
}

}  // namespace vyn
