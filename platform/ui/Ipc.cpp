// The link to the user's other programs: a folder that only the user may open holds, per
// program, a lock file held while it runs and a socket on which it answers for its windows,
// and per block of window handles a file naming the program that holds the block and the
// last slot given out. Handles are (block << 16) | slot, so a handle names the program that
// owns it; a block whose windows are all gone is given back. Only integer message
// parameters cross.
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
#include <deque>
#include <dirent.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Control.h"
#include "IpcLink.h"
#include "WindowState.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_process.h"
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
  p.Put32(w.style);
  p.PutText(w.className);
  p.PutText(w.title);
}

bool GetWindow(Packet& p, RemoteWindow* w) {
  return p.Get32(&w->hwnd) && p.Get32(&w->pid) && p.Get32(&w->tid) && p.Get32(&w->style) && p.GetText(&w->className) &&
         p.GetText(&w->title);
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

// Messages that may go to another program: system messages without parameters (or with a
// plain number), and a program's own messages, whose integer parameters the receiver judges.
bool MayCross(UINT message) {
  return message == WM_NULL || message == WM_DESTROY || message == WM_CLOSE || message == WM_QUIT ||
         message >= WM_USER;
}

// Whether a message from another program may reach this window: the layer's own controls
// define their messages from WM_USER on with pointer parameters, which mean nothing here.
bool MayReach(HWND hwnd, UINT message) {
  if (!MayCross(message) || !FindWindowRec(hwnd)) return false;
  return message < WM_USER || !ControlOf(hwnd);
}

struct Link {
  std::mutex lock;
  pid_t pid = 0;            // the program the state belongs to (a forked child starts afresh)
  bool started = false;
  std::string folder;       // empty when the folder is not usable
  int programLockFd = -1;   // held while the program runs: marks its blocks as taken
  std::map<DWORD, DWORD> liveWindows;  // this program's blocks and the windows alive in each
  DWORD current = 0;        // the block handles are given out from
  DWORD nextSlot = 1;
  DWORD reservedSlot = 0;   // the last slot the block's file gives as given out
  std::deque<DWORD> freeSlots;  // without the folder: slots of destroyed windows, oldest first
  int listenFd = -1;
};

Link& State() {
  static Link* link = new Link;  // its thread outlives main
  return *link;
}

std::string BlockPath(const std::string& folder, DWORD block) { return folder + "/b" + std::to_string(block); }
std::string ProgramLockPath(const std::string& folder, unsigned long long pid) {
  return folder + "/p" + std::to_string(pid) + ".lock";
}

// Whether the program with that id runs: it holds its lock file.
bool ProgramRuns(const std::string& folder, unsigned long long pid) {
  if (pid == 0) return false;
  const int fd = ::open(ProgramLockPath(folder, pid).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

// A block file: the program that holds the block (0: none) and the last slot given out.
struct BlockRecord {
  unsigned long long pid = 0;
  unsigned long long slot = 0;
};

BlockRecord ReadBlock(int fd) {
  char text[64] = {};
  BlockRecord record;
  if (::pread(fd, text, sizeof text - 1, 0) > 0) std::sscanf(text, "%llu %llu", &record.pid, &record.slot);
  return record;
}

void WriteBlock(int fd, const BlockRecord& record) {
  const std::string text = std::to_string(record.pid) + " " + std::to_string(record.slot) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, text.data(), text.size(), 0);
}

// Runs change on a block's record under the file's lock; false when the file cannot be used.
template <class Change>
bool UpdateBlock(const std::string& folder, DWORD block, Change change) {
  const int fd = ::open(BlockPath(folder, block).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = ::flock(fd, LOCK_EX) == 0;
  if (ok) {
    BlockRecord record = ReadBlock(fd);
    ok = change(record);
    if (ok) WriteBlock(fd, record);
  }
  ::close(fd);  // releases the lock
  return ok;
}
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
  return RemoteWindow{HandleToULong(w.hwnd), static_cast<DWORD>(::getpid()), w.tid, w.style, w.cls->name, w.text};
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
              MayReach(hwnd, message);
    LRESULT value = 0;
    DWORD error = ok ? ERROR_SUCCESS : ERROR_INVALID_WINDOW_HANDLE;
    if (ok && op == kPost) ok = PostToWindow(hwnd, message, static_cast<WPARAM>(wp), ToParam(lp), true);
    if (ok && op == kSend)
      ok = SendFromOtherProgram(hwnd, message, static_cast<WPARAM>(wp), ToParam(lp), timeout, &value);
    if (!ok && error == ERROR_SUCCESS) error = GetLastError();
    answer.Put32(ok ? 1 : 0);
    answer.Put64(static_cast<ULONGLONG>(value));
    answer.Put32(error);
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

// Takes the first free block: one that no running program holds. The slot to go on from is
// kept in the file, so that a block taken over gives out handles not seen before.
bool ClaimBlock(Link& link) {
  const unsigned long long self = static_cast<unsigned long long>(link.pid);
  for (DWORD block = kFirstBlock; block <= 0xFFFF; ++block) {
    if (link.liveWindows.count(block)) continue;
    unsigned long long slot = 0;
    const bool claimed = UpdateBlock(link.folder, block, [&](BlockRecord& record) {
      if (record.pid != self && ProgramRuns(link.folder, record.pid)) return false;
      record.pid = self;
      slot = record.slot < kLastSlot ? record.slot : 0;
      return true;
    });
    if (!claimed) continue;
    link.liveWindows[block] = 0;
    link.current = block;
    link.nextSlot = static_cast<DWORD>(slot) + 1;
    link.reservedSlot = static_cast<DWORD>(slot);
    return true;
  }
  return false;
}

// Before a slot is given out the block's file says so; slots are reserved in steps, so that
// not every new window writes the file.
void ReserveSlot(Link& link, DWORD slot) {
  constexpr DWORD kReserveStep = 256;
  if (slot <= link.reservedSlot) return;
  const unsigned long long self = static_cast<unsigned long long>(link.pid);
  const DWORD reserved = std::min(kLastSlot, slot + kReserveStep - 1);
  UpdateBlock(link.folder, link.current, [&](BlockRecord& record) {
    record.pid = self;
    record.slot = reserved;
    return true;
  });
  link.reservedSlot = reserved;
}

// Gives a block back once its windows are gone; the one handles come from stays.
void ReleaseBlockIfUnused(Link& link, DWORD block) {
  auto it = link.liveWindows.find(block);
  if (it == link.liveWindows.end() || it->second > 0 || block == link.current) return;
  link.liveWindows.erase(it);
  const unsigned long long self = static_cast<unsigned long long>(link.pid);
  UpdateBlock(link.folder, block, [&](BlockRecord& record) {
    if (record.pid != self) return false;
    record.pid = 0;
    return true;
  });
}

// Holds the program's lock file for as long as it runs.
bool LockProgram(Link& link) {
  const int fd = ::open(ProgramLockPath(link.folder, static_cast<unsigned long long>(link.pid)).c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  link.programLockFd = fd;
  return true;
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
  // A forked child shares its parent's lock: it is not its own.
  if (link.programLockFd >= 0) ::close(link.programLockFd);
  link.programLockFd = -1;
  link.liveWindows.clear();
  link.freeSlots.clear();
  link.listenFd = -1;
  link.pid = ::getpid();
  link.started = true;
  link.folder = OpenFolder();
  if (link.folder.empty() || !LockProgram(link) || !ClaimBlock(link)) {
    link.folder.clear();
    link.liveWindows = {{kFirstBlock, 0}};
    link.current = kFirstBlock;
    link.nextSlot = 1;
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
      if (l.pid != ::getpid()) return;
      if (l.listenFd >= 0) ::unlink(SocketPath(l.folder, static_cast<DWORD>(l.pid)).c_str());
      if (l.programLockFd >= 0) ::unlink(ProgramLockPath(l.folder, static_cast<unsigned long long>(l.pid)).c_str());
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
  const BlockRecord record = ReadBlock(fd);
  ::close(fd);
  // A block that no running program holds belongs to nobody.
  if (record.pid == static_cast<unsigned long long>(::getpid()) || !ProgramRuns(folder, record.pid)) return 0;
  return static_cast<DWORD>(record.pid);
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
  DWORD slot;
  if (link.nextSlot <= kLastSlot) {
    slot = link.nextSlot++;
  } else if (link.folder.empty()) {
    // Alone, this program reuses the handles of its longest destroyed windows.
    if (link.freeSlots.empty()) return 0;
    slot = link.freeSlots.front();
    link.freeSlots.pop_front();
  } else {
    const DWORD full = link.current;
    if (!ClaimBlock(link)) return 0;
    ReleaseBlockIfUnused(link, full);
    slot = link.nextSlot++;
  }
  if (!link.folder.empty()) ReserveSlot(link, slot);
  ++link.liveWindows[link.current];
  return (link.current << 16) | slot;
}

void FreeWindowHandle(DWORD handle) {
  Link& link = State();
  std::lock_guard<std::mutex> guard(link.lock);
  if (link.pid != ::getpid()) return;
  const DWORD block = handle >> 16;
  auto it = link.liveWindows.find(block);
  if (it == link.liveWindows.end() || it->second == 0) return;
  --it->second;
  if (link.folder.empty())
    link.freeSlots.push_back(handle & 0xFFFF);
  else
    ReleaseBlockIfUnused(link, block);
}

bool IsOwnWindowHandle(DWORD handle) {
  Link& link = State();
  std::lock_guard<std::mutex> guard(link.lock);
  Start(link);
  return link.liveWindows.count(handle >> 16) != 0;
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
        pid != static_cast<unsigned long long>(::getpid()) && IsOfThisInstance(static_cast<DWORD>(pid)))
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
  DWORD error = ERROR_INVALID_WINDOW_HANDLE;  // the last error is the helper thread's own
  std::thread io([&] {
    Packet answer;
    DWORD answered = 0, failure = 0;
    ULONGLONG value = 0;
    SetLastError(ERROR_SUCCESS);
    if (!AskOwner(hwnd, request, &answer, timeoutMs)) {
      if (GetLastError() == ERROR_TIMEOUT) error = ERROR_TIMEOUT;
    } else if (answer.Get32(&answered) && answer.Get64(&value)) {
      ok = answered != 0;
      if (!ok && answer.Get32(&failure) && failure == ERROR_TIMEOUT) error = ERROR_TIMEOUT;
    }
    CompleteSent(sm, static_cast<LRESULT>(value));
  });
  AwaitSent(sm, INFINITE, false);
  io.join();
  *result = sm->result;
  if (!ok) SetLastError(error);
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
