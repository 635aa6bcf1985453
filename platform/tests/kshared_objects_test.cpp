// Named mappings and named mutexes shared between processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <utility>

#include "../kernel/SharedSegment.h"
#include "kthreads_helpers.h"
#include "ktest_peer.h"
#include "platform/kernel.h"
#include "platform/kernel_mapping.h"
#include "platform/text.h"

namespace {

using kthreads_test::Eventually;
using kthreads_test::Join;
using kthreads_test::StartThread;

// Names of this run only, so that runs beside each other never meet.
std::u16string UniqueName(const char* what) {
  // Process 4711 asking for "map" gets "kshared.4711.map". The same word gives the same name again
  // within a run, so each test uses words of its own; otherwise one test could meet the objects of
  // another.
  return vyn::Utf8ToUtf16("kshared." + std::to_string(getpid()) + "." + what);
}

// INVALID_HANDLE_VALUE asks for shared memory with no file behind it. Size 0 can only join an
// object that exists already. The last error is left for the caller, who tells a new mapping
// (ERROR_SUCCESS) from a joined one (ERROR_ALREADY_EXISTS) by it, so it must be read before any
// other call.
HANDLE CreateMapping(const std::u16string& name, DWORD size) {
  return CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name.c_str());
}

TEST(KSharedMapping, OpensByNameKeepsSizeAndGoesWithItsLastUser) {
  const std::u16string name = UniqueName("map");
  SetLastError(0);
  EXPECT_EQ(CreateMapping(name, 0), nullptr);  // size 0 only opens
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // 944 is deliberately no multiple of the page size, which lets the later query show the
  // rounding: with 4096-byte pages the view is described as 4096 bytes long.
  HANDLE first = CreateMapping(name, 944);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* a = static_cast<BYTE*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  // Has to run before the two writes below, since it proves that a new object starts out zeroed.
  for (int i = 0; i < 944; ++i) ASSERT_EQ(a[i], 0) << i;
  // The first and last of the 944 bytes are marked, so the second view is checked at both ends.
  a[0] = 0x11;
  a[943] = 0x22;

  // Joins with size 0, so the length has to come from the existing object. Success still sets
  // ERROR_ALREADY_EXISTS.
  HANDLE second = CreateMapping(name, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  auto* b = static_cast<BYTE*>(MapViewOfFile(second, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(b, nullptr);
  // Different addresses show that the equal bytes below come from shared memory and not from the
  // same view handed out twice.
  EXPECT_NE(a, b);
  EXPECT_EQ(b[0], 0x11);
  EXPECT_EQ(b[943], 0x22);

  MEMORY_BASIC_INFORMATION info{};
  // An address inside the page is rounded down to the start of its page, so b + 100 is answered
  // with b.
  ASSERT_EQ(VirtualQuery(b + 100, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.BaseAddress, b);
  EXPECT_EQ(info.AllocationBase, b);
  EXPECT_EQ(info.RegionSize, static_cast<SIZE_T>(sysconf(_SC_PAGESIZE)));  // whole pages
  EXPECT_EQ(info.Type, MEM_MAPPED);

  // A view keeps the mapping after its handles are closed.
  CloseHandle(first);
  CloseHandle(second);
  // Both first handles are closed, so only the views a and b keep the name alive here. This handle
  // is closed at once to leave them as the last users again.
  HANDLE again = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  ASSERT_NE(again, nullptr);
  CloseHandle(again);
  EXPECT_TRUE(UnmapViewOfFile(a));
  EXPECT_TRUE(UnmapViewOfFile(b));
  // Only the address is used, b is not read: an unmapped view is no longer described and the query
  // returns 0.
  EXPECT_EQ(VirtualQuery(b, &info, sizeof info), 0u);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  HANDLE fresh = CreateMapping(name, 944);  // a new one starts from zero
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* c = static_cast<BYTE*>(MapViewOfFile(fresh, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c[0], 0);
  UnmapViewOfFile(c);
  CloseHandle(fresh);
}

// Another process may cut a mapping's object shorter than its views: the pages past the new
// end are described as reserved, so that a holder can tell before it touches them.
TEST(KSharedMapping, PagesCutOffByAnotherProcessAreOnlyReserved) {
  const std::u16string name = UniqueName("cut");
  const SIZE_T page = static_cast<SIZE_T>(sysconf(_SC_PAGESIZE));
  HANDLE mapping = CreateMapping(name, static_cast<DWORD>(3 * page));
  ASSERT_NE(mapping, nullptr);
  auto* view = static_cast<BYTE*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // A second descriptor, opened by the object's system name, stands in for the other process: it
  // can change the length without the mapping or the view being told.
  const int fd = shm_open(vyn::SharedSegmentName("map", name).c_str(), O_RDWR | O_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  // Each case cuts the object to cut bytes and asks about the byte at offset at. With 4096-byte
  // pages, a cut to 4097 leaves pages 0 and 1, so offset 0 reports 8192 committed bytes; offset
  // 8197 lies in page 2 and reports 4096 reserved ones. The cuts never grow, so no case depends on
  // pages coming back.
  struct Case {
    off_t cut;
    SIZE_T at;
    DWORD state;
    SIZE_T regionSize;
  } cases[] = {
      {static_cast<off_t>(3 * page), 0, MEM_COMMIT, 3 * page},
      {static_cast<off_t>(page + 1), 0, MEM_COMMIT, 2 * page},  // the page the end lies in is whole
      {static_cast<off_t>(page + 1), 2 * page + 5, MEM_RESERVE, page},
      {0, 0, MEM_RESERVE, 3 * page},
  };
  // The loop only queries and never reads through the view: touching a page wholly past the
  // object's end would raise SIGBUS. The view is not mapped anew either, so each answer has to
  // follow the object's present length.
  for (const Case& c : cases) {
    ASSERT_EQ(ftruncate(fd, c.cut), 0);
    MEMORY_BASIC_INFORMATION info{};
    ASSERT_EQ(VirtualQuery(view + c.at, &info, sizeof info), sizeof info) << c.cut << " " << c.at;
    EXPECT_EQ(info.State, c.state) << c.cut << " " << c.at;
    EXPECT_EQ(info.RegionSize, c.regionSize) << c.cut << " " << c.at;
    // Integer division rounds down to the page's start: 8197 / 4096 * 4096 = 8192.
    EXPECT_EQ(info.BaseAddress, view + c.at / page * page);
    EXPECT_EQ(info.AllocationBase, view);
    EXPECT_EQ(info.Protect, c.state == MEM_COMMIT ? PAGE_READWRITE : PAGE_NOACCESS);
  }
  close(fd);
  EXPECT_TRUE(UnmapViewOfFile(view));
  CloseHandle(mapping);
}

// Another process that holds an object's lock exclusively until it is told to let go. The
// child calls only system calls, so the fork of this threaded program is safe.
class ExclusiveHolder {
 public:
  // Two pipes join the processes. Over ready the child sends one byte, 1 if it has the lock; over
  // release nothing is ever sent, closing its write end is the signal to stop. The constructor
  // returns only after the child has reported, so a true Holding() means that the lock is already
  // taken.
  explicit ExclusiveHolder(const std::string& object) {
    int ready[2], release[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(ready[0]);
      // The child must drop its own copy of the write end, or its read below would never see the
      // end of the pipe.
      close(release[1]);
      const int fd = shm_open(object.c_str(), O_RDWR, 0);
      // flock waits until the lock is granted; a failed open or lock is reported as 0.
      char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 1 : 0;
      // read blocks while the parent keeps its end open and returns 0 once that is closed, also
      // when the parent simply dies. The lock goes when the child ends and its descriptor is
      // closed.
      if (write(ready[1], &byte, 1) == 1) while (read(release[0], &byte, 1) > 0) {}
      // _exit skips the exit handlers and stream buffers that the child inherited with the copy of
      // the test program.
      _exit(0);
    }
    // Without this close the read below would hang if the child died before it reported, as the
    // parent itself would keep the pipe open.
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    // A failed fork leaves m_pid at -1, and the test of it comes first so that nothing is read in
    // that case.
    m_bHolding = m_pid > 0 && read(ready[0], &byte, 1) == 1 && byte == 1;
    close(ready[0]);
    m_release = release[1];
  }
  // The order matters: the child ends only when the pipe is closed, so waiting first would never
  // return. After waitpid the lock is certainly released.
  ~ExclusiveHolder() {
    if (m_release >= 0) close(m_release);
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
  }
  // A copy would close the same descriptor and wait for the same child a second time.
  ExclusiveHolder(const ExclusiveHolder&) = delete;
  ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;
  bool Holding() const { return m_bHolding; }

 private:
  // -1 here and in m_release means that there is nothing to wait for or to close, which is how the
  // destructor handles a constructor that returned early.
  pid_t m_pid = -1;
  int m_release = -1;
  bool m_bHolding = false;
};

// Another local user may make an object under this user's names first (the names are known)
// or hold its lock: such an object is refused, and left as it was, rather than used or waited
// for.
TEST(KSharedMapping, RefusesObjectsOthersMayReachOrHold) {
  const std::u16string name = UniqueName("squat");
  const std::string object = vyn::SharedSegmentName("map", name);
  // O_EXCL makes the open fail if the object exists, so the test surely works on one it made
  // itself.
  const int fd = shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 64), 0);
  // Each mode gives the group or others at least one right, and a single one is enough for
  // refusal: 0640 only group reading, 0620 only group writing, 0604 only reading by others. fchmod
  // sets them exactly, as the umask does not apply to it.
  for (mode_t mode : {0666, 0644, 0640, 0604, 0620}) {
    ASSERT_EQ(fchmod(fd, mode), 0);
    SetLastError(0);
    EXPECT_EQ(CreateMapping(name, 64), nullptr) << std::oct << mode;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << std::oct << mode;
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr) << std::oct << mode;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << std::oct << mode;
  }
  struct stat status {};
  ASSERT_EQ(fstat(fd, &status), 0);
  EXPECT_EQ(status.st_nlink, 1u);  // still there under its name
  EXPECT_EQ(status.st_size, 64);

  // The mode is private again, so only the lock can cause the refusal that follows.
  ASSERT_EQ(fchmod(fd, 0600), 0);
  // A future from std::async waits in its destructor for the call to end. Declared outside the
  // block, it is destroyed after the holder even when an ASSERT returns early, so a call stuck on
  // the lock gets free instead of blocking the test forever.
  std::future<std::pair<HANDLE, DWORD>> open;  // it ends after the holder has let go
  {
    ExclusiveHolder holder(object);
    ASSERT_TRUE(holder.Holding());
    // Runs on a thread of its own so that a call which waits for the lock shows as a timeout. The
    // last error belongs to the calling thread and therefore has to be fetched inside the lambda.
    open = std::async(std::launch::async, [&] {
      HANDLE mapping = CreateMapping(name, 64);
      return std::make_pair(mapping, GetLastError());
    });
    ASSERT_EQ(open.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto [mapping, error] = open.get();
    EXPECT_EQ(mapping, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_LOCK_VIOLATION));
  }
  // The object was made with shm_open and not through a mapping handle, so the test removes the
  // name itself.
  shm_unlink(object.c_str());
  close(fd);
}

TEST(KSharedMapping, NamesBelongToTheInstance) {
  const std::u16string name = UniqueName("instance");
  const std::string instance = "kshared" + std::to_string(getpid());
  // The variable is set only around single calls, because the name is resolved with the instance
  // in force at the time of each call.
  setenv("VYN_INSTANCE", instance.c_str(), 1);
  HANDLE own = CreateMapping(name, 16);
  unsetenv("VYN_INSTANCE");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);  // not seen without the instance
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // This instance name begins with the first one, yet must not reach its mapping.
  setenv("VYN_INSTANCE", (instance + ".other").c_str(), 1);
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str()), nullptr);
  setenv("VYN_INSTANCE", instance.c_str(), 1);
  // own is still open, so the mapping exists and the earlier failures were due to the instance
  // alone.
  HANDLE same = OpenFileMapping(FILE_MAP_READ, FALSE, name.c_str());
  unsetenv("VYN_INSTANCE");
  EXPECT_NE(same, nullptr);
  CloseHandle(same);
  CloseHandle(own);
}

// What a killed program of an instance left is removed by the instance's name alone: a longer
// instance name that starts with it keeps its objects.
TEST(KSharedMapping, AnInstancesLeftOversAreRemovedByItsName) {
  const std::u16string name = UniqueName("leftover");
  const std::string instance = "kshared-left" + std::to_string(getpid());
  // The path is built while the variable is still set, so that it names the object of that same
  // instance. On Linux, objects of shm_open appear as files under /dev/shm.
  const auto created = [&](const std::string& in) {
    setenv("VYN_INSTANCE", in.c_str(), 1);
    HANDLE mapping = CreateMapping(name, 16);
    const std::string file = "/dev/shm" + vyn::SharedSegmentName("map", name);
    unsetenv("VYN_INSTANCE");
    return std::make_pair(mapping, file);
  };
  const auto [own, ownFile] = created(instance);
  // With process 4711 the two are kshared-left4711 and kshared-left47110: comparing only the
  // beginning would remove both.
  const auto [longer, longerFile] = created(instance + "0");
  ASSERT_NE(own, nullptr);
  ASSERT_NE(longer, nullptr);
  // Checked beforehand, so that a missing file afterwards proves the removal and not a wrong path.
  ASSERT_EQ(access(ownFile.c_str(), F_OK), 0);
  // The handle own is still open here; removal goes by name and does not wait for users.
  vyn::RemoveNamedObjectsOf(instance.c_str());
  EXPECT_NE(access(ownFile.c_str(), F_OK), 0);
  EXPECT_EQ(access(longerFile.c_str(), F_OK), 0);
  CloseHandle(own);
  CloseHandle(longer);
  EXPECT_NE(access(longerFile.c_str(), F_OK), 0);  // gone with its last handle, as before
}

TEST(KSharedMapping, RefusesBadRequests) {
  const std::u16string name = UniqueName("bad");
  // 128 KB are two steps of the 64 KB grid, which gives one valid offset besides 0, namely
  // 0x10000, and puts the end at 0x20000.
  HANDLE mapping = CreateMapping(name, 0x20000);
  HANDLE readOnly = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 16, nullptr);
  ASSERT_NE(mapping, nullptr);
  ASSERT_NE(readOnly, nullptr);
  // The cases sit right at the limits: 0x1000 is off the grid, 0x10000 + 0x10001 ends one byte
  // past 0x20000, and length 0 means up to the end, which at offset 0x20000 leaves nothing to map.
  struct Case {
    const char* what;
    HANDLE handle;
    DWORD access, offset;
    SIZE_T length;
    DWORD error;
  } cases[] = {
      {"offset off the 64 KB grid", mapping, FILE_MAP_READ, 0x1000, 16, ERROR_MAPPED_ALIGNMENT},
      {"beyond the end", mapping, FILE_MAP_READ, 0x10000, 0x10001, ERROR_ACCESS_DENIED},
      {"offset at the end", mapping, FILE_MAP_READ, 0x20000, 0, ERROR_ACCESS_DENIED},
      {"writing a read-only mapping", readOnly, FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED},
      {"not a mapping", GetCurrentThread(), FILE_MAP_READ, 0, 0, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // Cleared so that an error left by the case before cannot pass for this one's.
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(c.handle, c.access, 0, c.offset, c.length), nullptr) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // Length 0 maps the rest: 0x20000 - 0x10000 = 0x10000 bytes, the region size expected below.
  void* second = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0x10000, 0);  // the second 64 KB
  ASSERT_NE(second, nullptr);
  MEMORY_BASIC_INFORMATION info{};
  ASSERT_EQ(VirtualQuery(second, &info, sizeof info), sizeof info);
  EXPECT_EQ(info.RegionSize, 0x10000u);
  // The refused call must leave the view in place, since the next one unmaps it by its true base.
  EXPECT_FALSE(UnmapViewOfFile(static_cast<BYTE*>(second) + 1));  // not a view's base
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  EXPECT_TRUE(UnmapViewOfFile(second));

  // A variable on the stack belongs to no view, so the query fails, although the memory is mapped.
  BYTE local = 0;
  EXPECT_EQ(VirtualQuery(&local, &info, sizeof info), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  HANDLE file = CreateFile(u"/proc/self/status", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(CreateFileMapping(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  CloseHandle(file);
  CloseHandle(readOnly);
  CloseHandle(mapping);
}

TEST(KSharedMutex, RecursiveOwnedByAThreadAndAbandonedWhenItEnds) {
  const std::u16string name = UniqueName("mutex");
  // TRUE makes the creating thread the owner with a count of one. The wait through same raises it
  // to two, and the two releases further down bring it back to zero; each may use either handle,
  // because the thread owns the mutex and not a handle.
  HANDLE mutex = CreateMutex(nullptr, TRUE, name.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE same = CreateMutex(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(same, 0), WAIT_OBJECT_0);  // the creator owns it: once more

  // Checks from a thread that does not own the mutex: the wait runs out after 20 ms, and a release
  // is refused. The outcome travels back as the thread's result.
  HANDLE other = StartThread([&] {
    const DWORD busy = WaitForSingleObject(mutex, 20);
    const bool notOwner = !ReleaseMutex(mutex) && GetLastError() == ERROR_NOT_OWNER;
    return busy == WAIT_TIMEOUT && notOwner ? 0u : 1u;
  });
  EXPECT_EQ(Join(other), 0u);
  HANDLE pair[] = {mutex, same};
  // The failed wait must not change the count: exactly two releases follow, and the next thread
  // waits without limit.
  EXPECT_EQ(WaitForMultipleObjects(2, pair, FALSE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(same));

  HANDLE holder = StartThread([&] { return WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0 ? 0u : 1u; });
  EXPECT_EQ(Join(holder), 0u);  // ends holding it
  // WAIT_ABANDONED also hands over ownership, hence the release. The next wait returns plain
  // WAIT_OBJECT_0: the abandonment is reported once.
  EXPECT_EQ(WaitForSingleObject(mutex, 10000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(same);
  CloseHandle(mutex);
  EXPECT_EQ(OpenMutex(MUTEX_ALL_ACCESS, FALSE, name.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(KSharedMutex, HandleClosedWhileHeldLeavesTheHolderWorking) {
  const std::u16string first = UniqueName("closed"), second = UniqueName("after");
  // The worker never releases a, so it ends as the owner of a mutex whose handle is closed.
  HANDLE worker = StartThread([&] {
    HANDLE b = CreateMutex(nullptr, TRUE, second.c_str());
    HANDLE a = CreateMutex(nullptr, TRUE, first.c_str());  // held after b, before it in the thread's list
    CloseHandle(a);                                        // still held by this thread
    // Releasing b works on the thread's list with a still in it; taking and releasing b once more
    // shows that the release really took effect.
    const bool ok = ReleaseMutex(b) && WaitForSingleObject(b, 0) == WAIT_OBJECT_0 && ReleaseMutex(b);
    CloseHandle(b);
    return ok ? 0u : 1u;
  });
  EXPECT_EQ(Join(worker), 0u);
}

// The peer: opens the channel mapping and the mutex named in its environment, takes the mutex,
// leaves a mapping of its own, reports through the channel and waits to be killed.
constexpr const char* kPeerTest = "KSharedAcrossProcesses.KilledHolderAbandonsItsMutexAndLeavesNothing";
// Its value is the base of the shared names, and its mere presence turns the test below into the
// peer.
constexpr const char* kPeerNames = "VYN_KSHARED_PEER";

// Lives in shared memory and is never constructed: a new mapping is all zero, which reads as state
// 0, nothing reported yet.
struct Channel {
  std::atomic<DWORD> peerState;  // 1 = holds the mutex and made its mapping, 9 = failed
};

[[noreturn]] void RunPeer(const std::string& base) {
  const std::u16string channelName = vyn::Utf8ToUtf16(base + ".channel");
  HANDLE channelMapping = CreateMapping(channelName, 0);
  // Read right after the mapping call, before another call can change the last error. Any other
  // value means that the peer made a channel of its own, which nobody reads.
  const bool opened = channelMapping && GetLastError() == ERROR_ALREADY_EXISTS;
  auto* channel = static_cast<Channel*>(MapViewOfFile(channelMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  // Without a channel nothing can be reported; the starter sees state 0 until its wait gives up.
  if (!opened || !channel) _exit(2);
  HANDLE mutex = OpenMutex(MUTEX_ALL_ACCESS, FALSE, vyn::Utf8ToUtf16(base + ".mutex").c_str());
  HANDLE left = CreateMapping(vyn::Utf8ToUtf16(base + ".left"), 4096);
  const bool ok = mutex && left && WaitForSingleObject(mutex, INFINITE) == WAIT_OBJECT_0;
  // Stored last, so whoever reads 1 can rely on the mutex being held and the mapping being there.
  channel->peerState = ok ? 1 : 9;
  // pause returns after a handled signal, so the loop keeps the peer and all it holds alive until
  // it is killed.
  for (;;) pause();
}

TEST(KSharedAcrossProcesses, KilledHolderAbandonsItsMutexAndLeavesNothing) {
  // The started program runs this same test and branches off here. RunPeer never returns, so
  // everything below belongs to the starter.
  if (const char* base = std::getenv(kPeerNames)) RunPeer(base);
  // The peer has another process id and could not build these names itself, so the base is handed
  // to it.
  const std::string base = "kshared." + std::to_string(getpid()) + ".peer";
  // Has to exist before the peer starts, as the peer only joins it with size 0.
  HANDLE channelMapping = CreateMapping(vyn::Utf8ToUtf16(base + ".channel"), sizeof(Channel));
  ASSERT_NE(channelMapping, nullptr);
  auto* channel = static_cast<Channel*>(MapViewOfFile(channelMapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(channel, nullptr);
  HANDLE mutex = CreateMutex(nullptr, FALSE, vyn::Utf8ToUtf16(base + ".mutex").c_str());
  ASSERT_NE(mutex, nullptr);

  const pid_t peer = ktest::StartTestPeer(kPeerTest, {std::string(kPeerNames) + "=" + base});
  ASSERT_GT(peer, 0);
  ASSERT_TRUE(Eventually([&] { return channel->peerState.load() != 0; }));
  ASSERT_EQ(channel->peerState.load(), 1u);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // the peer holds it
  HANDLE left = OpenFileMapping(FILE_MAP_READ, FALSE, vyn::Utf8ToUtf16(base + ".left").c_str());
  ASSERT_NE(left, nullptr);
  // Closed before the kill: an open handle here would keep the mapping alive and spoil the last
  // check.
  CloseHandle(left);

  // SIGKILL cannot be caught, so no code of the peer gets to clean up. Waiting for the process
  // next makes sure that it has ended before the mutex is tried.
  ASSERT_EQ(kill(peer, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(peer, &status, 0), peer);
  EXPECT_EQ(WaitForSingleObject(mutex, 10000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  // The peer's own mapping went with it, although it never closed it.
  EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, vyn::Utf8ToUtf16(base + ".left").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  UnmapViewOfFile(channel);
  CloseHandle(channelMapping);
  CloseHandle(mutex);
}

}  // namespace
