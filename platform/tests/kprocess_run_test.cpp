// Processes: command-line splitting, starting programs, waiting, exit codes, ending them,
// opening them by id, and the process and module snapshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/text.h"

namespace {

struct SplitCase {
  std::u16string line;
  std::vector<std::u16string> arguments;
};

// Backslashes are special just before a quote: each pair gives one backslash, and an odd one left
// over makes the quote an ordinary character. So a\\"b c" gives a\b c, and a\\\"b gives a\"b.
// Inside a quoted part a doubled quote stands for one quote, and a quote that is never closed runs
// to the end of the line. A pair of quotes alone is an empty argument, while an empty line has no
// arguments at all.
TEST(KProcessCommandLine, SplitsByTheDeviceQuotingRules) {
  const SplitCase cases[] = {
      {u"", {}},
      {u"prog", {u"prog"}},
      {u"prog  a\tb ", {u"prog", u"a", u"b"}},
      {u"\"C:\\Program Files\\x.exe\" arg", {u"C:\\Program Files\\x.exe", u"arg"}},
      {u"c:\\dir\\p.exe a\\b", {u"c:\\dir\\p.exe", u"a\\b"}},
      {u"p \"a b\" c", {u"p", u"a b", u"c"}},
      {u"p a\\\\\"b c\"", {u"p", u"a\\b c"}},
      {u"p a\\\"b", {u"p", u"a\"b"}},
      {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},
      {u"p \"a\"\"b\"", {u"p", u"a\"b"}},
      {u"p \"\"", {u"p", u""}},
      {u"p \"open", {u"p", u"open"}},
      {u"p ;&|$(x)", {u"p", u";&|$(x)"}},
  };
  for (const SplitCase& c : cases)
    EXPECT_EQ(vyn::SplitCommandLine(c.line), c.arguments) << vyn::Utf16ToUtf8(c.line);
}

// A test starts a program, waits for its end and then closes both handles, in that order, because
// waiting and reading the exit code need the process handle open. A program that would sleep on is
// terminated first.
class KProcess : public ::testing::Test {
 protected:
  // Starts a command line; the process information, or all zero when it failed.
  PROCESS_INFORMATION Start(std::u16string line, BOOL* started = nullptr, DWORD flags = 0) {
    // The line is taken by value because CreateProcessW wants a buffer it may write to. With no
    // separate program name passed, the first argument of the line names the program.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    const BOOL ok =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, &info);
    if (started) *started = ok;
    return info;
  }
  // Waits at most 20 seconds, so a program that hangs fails the test instead of blocking it. The
  // code starts as 0xDEAD to show a call that succeeds without storing anything.
  static DWORD ExitCodeAfterEnd(const PROCESS_INFORMATION& info) {
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0xDEAD;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    return code;
  }
  // The caller owns two handles for each started process, and closing one leaves the other open.
  static void Close(const PROCESS_INFORMATION& info) {
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(CloseHandle(info.hThread));
  }
};

TEST_F(KProcess, ProgramsRunWithTheirArgumentsAndReportTheirExitCodes) {
  // The exit code shows how the arguments arrived. If "exit 7" were split in two, sh would take
  // "exit" as the whole command and end with 0 instead of 7.
  struct Case {
    std::u16string line;
    DWORD code;
  } cases[] = {
      {u"/bin/true", 0},
      {u"/bin/false", 1},
      {u"true.exe", 0},                                 // found along PATH, ".exe" dropped
      {u"/bin/test \"a b\" = \"a b\"", 0},              // quoted parts stay one argument
      {u"/bin/test \"a b\" = a", 1},
      {u"/bin/test \"$HOME\" = \"$HOME\"", 0},          // no shell expands anything
      {u"/bin/sh -c \"exit 7\"", 7},
  };
  for (const Case& c : cases) {
    BOOL started = FALSE;
    const PROCESS_INFORMATION info = Start(c.line, &started);
    ASSERT_TRUE(started) << vyn::Utf16ToUtf8(c.line);
    EXPECT_GT(info.dwProcessId, 0u);
    EXPECT_EQ(ExitCodeAfterEnd(info), c.code) << vyn::Utf16ToUtf8(c.line);
    Close(info);
  }
}

TEST_F(KProcess, AMissingProgramIsNotStarted) {
  // Without a shell the semicolon is part of the name, so the first line asks for a program called
  // "/bin/true;touch", which does not exist.
  for (std::u16string line : {u"/bin/true;touch /tmp/x", u"no-such-program-anywhere", u"\\no\\such.exe"}) {
    BOOL started = TRUE;
    // Clears what an earlier call left, so the code checked below comes from this start.
    SetLastError(0);
    Start(line, &started);
    EXPECT_FALSE(started);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  }
}

// The program itself exists, so the folder is the sole reason for the refusal, and the error code
// tells the two cases apart.
TEST_F(KProcess, AMissingWorkingFolderIsRefused) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  std::u16string line = u"/bin/true";
  EXPECT_FALSE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, u"/no/such/folder", &startup,
                              &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST_F(KProcess, ARunningProcessIsEndedByTerminateWithTheGivenCode) {
  const PROCESS_INFORMATION info = Start(u"/bin/sleep 30");
  ASSERT_NE(info.hProcess, nullptr);
  // A timeout of zero asks for the state without waiting. Reading the exit code also succeeds at
  // this point and gives STILL_ACTIVE.
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(GetProcessId(info.hProcess), info.dwProcessId);

  // A second handle by id is the same process, with the same end and code.
  HANDLE opened = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, info.dwProcessId);
  ASSERT_NE(opened, nullptr);
  // Ends the process through the second handle and reads the result through the first, so both
  // must share one state. The thread handle is signalled by the same end.
  EXPECT_TRUE(TerminateProcess(opened, 42));
  EXPECT_EQ(ExitCodeAfterEnd(info), 42u);
  EXPECT_EQ(WaitForSingleObject(info.hThread, 20000), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(opened, &code));
  EXPECT_EQ(code, 42u);
  // A refused second call must not replace the code 42 with 1.
  EXPECT_FALSE(TerminateProcess(opened, 1));  // already ended
  EXPECT_TRUE(CloseHandle(opened));
  Close(info);
}

// Runs the same program with and without the flag, so the plain start shows what the flag changes.
// The program sleeps long enough for its session and its /proc entry to be read while it is alive.
TEST_F(KProcess, ADetachedProcessRunsInASessionOfItsOwn) {
  for (const DWORD flags : {0u, DETACHED_PROCESS}) {
    BOOL started = FALSE;
    const PROCESS_INFORMATION info = Start(u"/bin/sleep 30", &started, flags);
    ASSERT_TRUE(started);
    const pid_t pid = static_cast<pid_t>(info.dwProcessId);
    // A detached program's standard output is no longer this program's.
    char target[256] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/1";
    // readlink adds no terminator; the zeroed array and the byte held back supply it.
    ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
    if (flags == DETACHED_PROCESS) {
      // A process whose session id is its own id leads that session. The plain child shares the
      // session of this program, which getsid(0) gives.
      EXPECT_EQ(getsid(pid), pid);
      EXPECT_STREQ(target, "/dev/null");
    } else {
      EXPECT_EQ(getsid(pid), getsid(0));
    }
    EXPECT_TRUE(TerminateProcess(info.hProcess, 3));
    EXPECT_EQ(ExitCodeAfterEnd(info), 3u);
    Close(info);
  }
}

TEST_F(KProcess, OpenProcessRefusesIdsThatDoNotExist) {
  // Zero has to be refused explicitly, since kill takes it to mean the caller's whole process
  // group. The other id lies far above the highest one Linux hands out.
  for (DWORD pid : {0u, 0x7FFFFFF0u}) {
    SetLastError(0);
    EXPECT_EQ(OpenProcess(SYNCHRONIZE, FALSE, pid), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
}

TEST_F(KProcess, AnotherProgramsProcessCanBeWaitedFor) {
  // The parent is not a child of this process, so waitpid cannot watch it and the handle needs
  // another way to learn of its end.
  HANDLE parent = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(getppid()));
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(WaitForSingleObject(parent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(parent, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_TRUE(CloseHandle(parent));
}

TEST_F(KProcess, TheProcessSnapshotListsChildrenAndTheCallingProcess) {
  const PROCESS_INFORMATION info = Start(u"/bin/sleep 30");
  ASSERT_NE(info.hProcess, nullptr);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool child = false, self = false;
  DWORD previous = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    // Ids must rise strictly, which also rules out a process listed twice.
    EXPECT_GT(entry.th32ProcessID, previous);
    previous = entry.th32ProcessID;
    if (entry.th32ProcessID == info.dwProcessId) {
      child = true;
      EXPECT_EQ(std::u16string(entry.szExeFile), u"sleep");
      EXPECT_EQ(entry.th32ParentProcessID, GetCurrentProcessId());
      EXPECT_EQ(entry.cntThreads, 1u);
      EXPECT_EQ(entry.pcPriClassBase, 8);
    }
    self |= entry.th32ProcessID == GetCurrentProcessId();
  }
  // The walk ends with this code; any other would mean that it stopped on a failure and the list
  // may be incomplete.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(child);
  EXPECT_TRUE(self);
  // A size too small for the structure is refused, as filling it would write past what the caller
  // declared.
  entry.dwSize = 8;
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  EXPECT_TRUE(CloseToolhelp32Snapshot(snapshot));
  EXPECT_TRUE(TerminateProcess(info.hProcess, 0));
  ExitCodeAfterEnd(info);
  Close(info);
}

namespace {

// Whether a process snapshot taken now lists the process.
bool Listed(DWORD processId) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool listed = false;
  // The step to the next entry runs before the condition is tested, so after a match the entry may
  // already hold another process; the flag is what keeps the answer.
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !listed; more = Process32NextW(snapshot, &entry))
    listed = entry.th32ProcessID == processId;
  CloseToolhelp32Snapshot(snapshot);
  return listed;
}

}  // namespace

TEST_F(KProcess, ASnapshotListsOnlyTheProcessesOfItsOwnInstance) {
  const std::string instance = "kprocess-" + std::to_string(GetCurrentProcessId());
  // A child takes its environment at the moment it starts, so the variable must be set before this
  // start and removed before the next. The process id in the name keeps test runs going on at the
  // same time apart.
  setenv("VYN_INSTANCE", instance.c_str(), 1);
  const PROCESS_INFORMATION inside = Start(u"/bin/sleep 30");
  unsetenv("VYN_INSTANCE");
  const PROCESS_INFORMATION outside = Start(u"/bin/sleep 30");
  ASSERT_NE(inside.hProcess, nullptr);
  ASSERT_NE(outside.hProcess, nullptr);
  // The variable is unset again here, so this process belongs with the child started without it.
  // Setting it further down turns both answers round without restarting anything.
  EXPECT_FALSE(Listed(inside.dwProcessId));
  EXPECT_TRUE(Listed(outside.dwProcessId));
  EXPECT_TRUE(vyn::IsOfThisInstance(outside.dwProcessId));
  setenv("VYN_INSTANCE", instance.c_str(), 1);
  EXPECT_TRUE(Listed(inside.dwProcessId));
  EXPECT_FALSE(Listed(outside.dwProcessId));
  EXPECT_TRUE(Listed(GetCurrentProcessId()));  // this process, whatever it started with
  unsetenv("VYN_INSTANCE");
  // Both children are ended by hand, otherwise they would sleep on after the test.
  for (const PROCESS_INFORMATION& info : {inside, outside}) {
    EXPECT_TRUE(TerminateProcess(info.hProcess, 0));
    ExitCodeAfterEnd(info);
    Close(info);
  }
}

TEST_F(KProcess, TheModuleSnapshotStartsWithTheProgram) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  ASSERT_TRUE(Module32FirstW(snapshot, &module));
  EXPECT_EQ(vyn::Utf16ToUtf8(module.szExePath), vyn::ProgramPath());
  // The expected name is that of the test program's own file, so renaming the program means
  // changing it here.
  EXPECT_EQ(std::u16string(module.szModule), u"platform_test");
  EXPECT_GT(module.modBaseSize, 0u);
  // The loop goes through the whole list, since the place of a library after the program is not
  // fixed here.
  bool platform = false;
  while (Module32NextW(snapshot, &module)) platform |= std::u16string(module.szModule) == u"libplatform.so";
  EXPECT_TRUE(platform);
  EXPECT_TRUE(CloseHandle(snapshot));

  // Thread snapshots are not offered, and the caller gets an error instead of an empty list.
  SetLastError(0);
  EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

}  // namespace
