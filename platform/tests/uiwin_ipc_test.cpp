/*
 * Tests windows across process boundaries. A forked peer program announces its window over a pipe,
 * and the tests find, message, place and close that window from outside; the lines it prints must
 * be read in the order it prints them. Later tests fork children that run the window code
 * themselves with XDG_RUNTIME_DIR set for them alone. Those children report only through their
 * exit codes, because a failed expectation in a child would not reach the parent's results. They
 * cover the rights of the link folder and how blocks of handles are claimed, given back and
 * reused.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// The peer program, started with its output on a pipe.
class Peer {
 public:
  // If pipe or fork fails, m_pid stays -1 and no peer runs; after a failed pipe m_out stays null
  // too, so Line gives an empty string.
  Peer(const std::string& cls, const std::string& title) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(fds[1], 1);
      ::close(fds[0]);
      // The class and title become the peer's arguments. If the program can't be started the child
      // ends with 127, the pipe closes and the reader gets an empty line.
      std::string program = vyn::ProgramFolder() + "/uiwin_peer";
      ::execl(program.c_str(), program.c_str(), cls.c_str(), title.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's write end is closed before reading. Held open, it would keep the stream from
    // ending when the peer exits, and Line would block for good.
    m_out = ::fdopen(fds[0], "r");
  }
  // A failed ASSERT leaves the test with the peer still running, so it is killed and reaped here.
  // After Wait the pid may belong to another process and must not be signalled.
  ~Peer() {
    if (m_out) std::fclose(m_out);
    if (m_pid > 0 && !m_reaped) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  // Blocks until the peer has printed a whole line or ended. The newline stays in the result,
  // which is why the expected texts end in \n.
  std::string Line() {
    char buffer[256];
    if (!m_out || !std::fgets(buffer, sizeof buffer, m_out)) return {};
    return buffer;
  }
  // Gives the peer's exit code, or -1 when a signal ended it.
  int Wait() {
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_reaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  FILE* m_out = nullptr;
  bool m_reaped = false;
};

}  // namespace

TEST(UiWinIpc, AnotherProgramsWindowIsFoundAndReachedByMessages) {
  // The pid in the class and title keeps test programs that run side by side from finding each
  // other's windows.
  const std::string cls = "UiWinIpcPeer" + std::to_string(::getpid());
  const std::string title = "Peer window " + std::to_string(::getpid());
  Peer peer(cls, title);
  unsigned handle = 0, ping = 0, list = 0;
  // The peer prints its window handle, the number of its registered message and the handle of its
  // list view.
  ASSERT_EQ(std::sscanf(peer.Line().c_str(), "READY %u %u %u", &handle, &ping, &list), 3);
  HWND h = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
  const std::u16string wcls = vyn::Utf8ToUtf16(cls), wtitle = vyn::Utf8ToUtf16(title);

  EXPECT_EQ(FindWindow(wcls.c_str(), nullptr), h);
  EXPECT_EQ(FindWindow(nullptr, wtitle.c_str()), h);
  EXPECT_EQ(FindWindow(wcls.c_str(), wtitle.c_str()), h);
  EXPECT_EQ(FindWindow(wcls.c_str(), u"another title"), nullptr);
  EXPECT_TRUE(IsWindow(h));
  DWORD pid = 0;
  EXPECT_NE(GetWindowThreadProcessId(h, &pid), 0u);
  EXPECT_EQ(pid, static_cast<DWORD>(peer.Pid()));
  TCHAR text[64];
  EXPECT_GT(GetWindowText(h, text, 64), 0);
  EXPECT_EQ(std::u16string(text), wtitle);
  GetClassName(h, text, 64);
  EXPECT_EQ(std::u16string(text), wcls);
  // The callback captures nothing, so the wanted handle and the result flag travel as one pair
  // through the LPARAM.
  bool listed = false;
  std::pair<HWND, bool*> wanted(h, &listed);
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* args = reinterpret_cast<std::pair<HWND, bool*>*>(p);
        if (w == args->first) *args->second = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&wanted));
  EXPECT_TRUE(listed);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)) & WS_POPUP, WS_POPUP);

  // Only plain numbers cross.
  EXPECT_TRUE(PostMessage(h, WM_USER + 5, 1234, -5));
  // Reading the line waits until the peer has handled the post; -5 shows that the sign of lParam
  // survives the crossing.
  EXPECT_EQ(peer.Line(), "POST 1234 -5\n");
  EXPECT_EQ(SendMessage(h, WM_USER + 6, 40, 2), 42);
  EXPECT_EQ(RegisterWindowMessage(u"uiwinipc.ping"), ping);  // the same number in both programs
  EXPECT_EQ(SendMessage(h, ping, 0, 0), 99);
  EXPECT_FALSE(PostMessage(h, WM_SETTEXT, 0, 0));
  // A control of the layer takes pointers from WM_USER on: nothing reaches it from outside.
  HWND listView = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(list));
  EXPECT_TRUE(IsWindow(listView));
  // The lParam would be an item pointer, and 0x1234 points to nothing in the peer. The exchange
  // after these two calls shows that it still answers.
  EXPECT_EQ(SendMessage(listView, LVM_INSERTITEM, 0, 0x1234), 0);
  EXPECT_FALSE(PostMessage(listView, LVM_DELETEITEM, 0, 0));
  EXPECT_EQ(SendMessage(h, WM_USER + 6, 1, 2), 3);  // the peer is still there

  // A send that times out says so.
  DWORD_PTR answer = 7;
  // The limit is 100 milliseconds, and the peer's answer to this message does not come within it.
  EXPECT_FALSE(SendMessageTimeout(h, WM_USER + 7, 2000, 0, SMTO_NORMAL, 100, &answer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));

  // The peer tells the messages of another program from its own.
  EXPECT_TRUE(PostMessage(h, WM_USER + 17, 0, 0));
  EXPECT_EQ(peer.Line(), "FROM 1\n");
  EXPECT_EQ(SendMessage(h, WM_USER + 18, 0, 0), 1);
  EXPECT_TRUE(PostMessage(h, WM_USER + 19, 0, 0));
  // One post makes the peer print two lines, so both are read here in their order.
  EXPECT_EQ(peer.Line(), "OWN 1 0\n");
  EXPECT_EQ(peer.Line(), "FROM 0\n");
  EXPECT_FALSE(vyn::IsMessageFromOtherProgram());

  // Its window is shown, minimised, restored and placed from here.
  EXPECT_FALSE(IsIconic(h));
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsIconic(h));
  EXPECT_TRUE(SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW));

  EXPECT_TRUE(PostMessage(h, WM_CLOSE, 0, 0));
  // 3 is the peer's regular end; -1 would mean a signal and 127 a failed start. Waiting first also
  // makes sure that the process is gone before its handle is tested.
  EXPECT_EQ(peer.Wait(), 3);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessage(h, WM_USER + 5, 0, 0));
}

// WM_DESTROY crosses, so that another program can end one that only listens to it.
TEST(UiWinIpc, ADestroyMessageReachesAnotherProgram) {
  Peer peer("UiWinIpcDestroyed" + std::to_string(::getpid()), "Destroyed");
  unsigned handle = 0, ping = 0, list = 0;
  ASSERT_EQ(std::sscanf(peer.Line().c_str(), "READY %u %u %u", &handle, &ping, &list), 3);
  EXPECT_TRUE(PostMessage(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle)), WM_DESTROY, 0, 0));
  EXPECT_EQ(peer.Wait(), 3);
}

TEST(UiWinIpc, AFolderOthersMayOpenIsRefused) {
  std::string base = ::testing::TempDir() + "uiwin_ipc_" + std::to_string(::getpid());
  // The folder name carries the mode in decimal, so 0755 gives _493 and 0700 gives _448 and the
  // two rounds do not meet.
  for (mode_t mode : {0755, 0700}) {
    std::string runtime = base + "_" + std::to_string(mode);
    ::mkdir(runtime.c_str(), 0700);
    // The umask can take bits away from the mode given to mkdir, so chmod sets it again exactly.
    std::string folder = runtime + "/vyn-windows";
    ::mkdir(folder.c_str(), mode);
    ::chmod(folder.c_str(), mode);
    pid_t child = ::fork();
    if (child == 0) {
      ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      WNDCLASS wc{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = u"UiWinIpcRights";
      RegisterClass(&wc);
      HWND w = CreateWindowEx(0, u"UiWinIpcRights", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      struct stat st;
      // The socket named after the child's pid shows that it can be reached by others. Exit code 1
      // means window and socket, 0 a window without a socket, 2 no window at all.
      bool listening = ::stat((folder + "/p" + std::to_string(::getpid()) + ".sock").c_str(), &st) == 0;
      ::_exit(w && listening ? 1 : w ? 0 : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), mode == 0700 ? 1 : 0) << "mode " << std::oct << mode;
    std::system(("rm -rf '" + runtime + "'").c_str());
  }
}

namespace {

// Runs body in a child process whose link folder lies below runtime (or is unusable when
// runtime is missing); the child's exit code.
int InChild(const std::string& runtime, int (*body)(const std::string& folder)) {
  // The body is a plain function pointer, so the lambdas passed in can't capture. _exit keeps the
  // child from running the test program's own exit handlers.
  pid_t child = ::fork();
  if (child == 0) {
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::_exit(body(runtime + "/vyn-windows"));
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char16_t* ChildClass() {
  // Registered on the first call in each process; later calls reuse the result.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"UiWinIpcHandles";
    return RegisterClass(&wc) != 0;
  }();
  return registered ? u"UiWinIpcHandles" : nullptr;
}

HWND Make(HWND parent) {
  // WS_EX_NOPARENTNOTIFY spares the parent a message for each of the many thousand children.
  return CreateWindowEx(WS_EX_NOPARENTNOTIFY, ChildClass(), u"", parent ? WS_CHILD : WS_POPUP, 0, 0, 1, 1, parent,
                        nullptr, nullptr, nullptr);
}

// The program named in a block's file.
unsigned long long BlockHolder(const std::string& folder, int block) {
  // A missing file and one without a number both count as held by nobody and give 0.
  FILE* f = std::fopen((folder + "/b" + std::to_string(block)).c_str(), "r");
  unsigned long long pid = 0;
  if (f) {
    if (std::fscanf(f, "%llu", &pid) != 1) pid = 0;
    std::fclose(f);
  }
  return pid;
}

}  // namespace

// A block of handles whose windows are gone is given back for other programs.
TEST(UiWinIpc, BlocksOfHandlesAreGivenBackWhenTheirWindowsAreGone) {
  std::string runtime = ::testing::TempDir() + "uiwin_blocks_" + std::to_string(::getpid());
  ::mkdir(runtime.c_str(), 0700);
  EXPECT_EQ(InChild(runtime, [](const std::string& folder) {
              std::vector<HWND> parents;
              // 70 parents with 999 children each make 70,000 windows, enough to fill block 2 and
              // go on into block 3.
              for (int i = 0; i < 70; ++i) {
                HWND parent = Make(nullptr);
                if (!parent) return 1;
                for (int k = 0; k < 999; ++k)
                  if (!Make(parent)) return 2;
                parents.push_back(parent);
              }
              const unsigned long long self = static_cast<unsigned long long>(::getpid());
              if (BlockHolder(folder, 2) != self || BlockHolder(folder, 3) != self) return 3;
              // Each parent takes its children along, so 66,000 windows go and the last 4,000 stay
              // to hold block 3.
              for (int i = 0; i < 66; ++i) DestroyWindow(parents[i]);  // every window of block 2
              return BlockHolder(folder, 2) == 0 && BlockHolder(folder, 3) == self ? 0 : 4;
            }),
            0);
  std::system(("rm -rf '" + runtime + "'").c_str());
}

// Without a usable link folder the handles of destroyed windows are used again.
TEST(UiWinIpc, WithoutALinkFolderHandlesAreReused) {
  EXPECT_EQ(InChild("/nonexistent/vyn-test", [](const std::string&) {
              HWND parent = Make(nullptr);
              if (!parent) return 1;
              // The same number of windows needs two blocks in the test above. Here only one child
              // exists at a time, so reuse has to carry the loop.
              for (int i = 0; i < 70000; ++i) {
                HWND child = Make(parent);
                if (!child) return 2;
                DestroyWindow(child);
                if (IsWindow(child)) return 3;
              }
              return 0;
            }),
            0);
}
