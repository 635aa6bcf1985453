// Processes: starting programs, opening, ending and waiting for processes, and the tool-help
// snapshots of the process list and of a process's modules (read from /proc).
//
// - CreateProcess splits the command line by the device's rules (a first token in quotes or
//   up to a blank; 2n backslashes before a quote give n and the quote opens or closes a
//   quoted part, 2n+1 give n and a literal quote; "" inside quotes is a literal quote) and
//   executes the program directly with those arguments, never through a shell. The program is
//   mapped by vyn::MapPath when it names a folder; a bare name is looked for beside the
//   program, then along PATH. A final ".exe" (any case) is dropped when the file of the full
//   name does not exist. The new process inherits the standard input and outputs.
// - A process handle is waitable: it is signalled when the process has ended. The thread
//   handle that CreateProcess gives is a second handle of the same process (its id is the
//   process id), since the child's threads are not threads of this layer.
// - A process that this process started is reaped by the layer; its exit code is the one it
//   exited with, the code given to TerminateProcess when it was ended that way, or 128 plus
//   the signal number when a signal ended it. The exit code of another program's process that
//   has ended cannot be learnt here: GetExitCodeProcess then fails with ERROR_NOT_SUPPORTED.
// - OpenProcess of a process of another user (one this process may not signal) gives only
//   SYNCHRONIZE and PROCESS_QUERY_LIMITED_INFORMATION; asking for more fails with
//   ERROR_ACCESS_DENIED. A process id that does not exist fails with ERROR_INVALID_PARAMETER.
// - TerminateProcess ends the process at once (SIGKILL).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel_threads.h"
#include "platform/types.h"

#define PROCESS_TERMINATE 0x0001u
#define PROCESS_VM_READ 0x0010u
#define PROCESS_QUERY_INFORMATION 0x0400u
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000u
#define PROCESS_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0xFFFFu)

#define TH32CS_SNAPHEAPLIST 0x00000001u
#define TH32CS_SNAPPROCESS 0x00000002u
#define TH32CS_SNAPTHREAD 0x00000004u
#define TH32CS_SNAPMODULE 0x00000008u

struct STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
typedef STARTUPINFOW* LPSTARTUPINFOW;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

#define MAX_MODULE_NAME32 255

struct PROCESSENTRY32W {
  DWORD dwSize;
  DWORD cntUsage;
  DWORD th32ProcessID;
  ULONG_PTR th32DefaultHeapID;
  DWORD th32ModuleID;
  DWORD cntThreads;
  DWORD th32ParentProcessID;
  LONG pcPriClassBase;
  DWORD dwFlags;
  WCHAR szExeFile[MAX_PATH];
};
typedef PROCESSENTRY32W* LPPROCESSENTRY32W;

struct MODULEENTRY32W {
  DWORD dwSize;
  DWORD th32ModuleID;
  DWORD th32ProcessID;
  DWORD GlblcntUsage;
  DWORD ProccntUsage;
  BYTE* modBaseAddr;
  DWORD modBaseSize;
  HMODULE hModule;
  WCHAR szModule[MAX_MODULE_NAME32 + 1];
  WCHAR szExePath[MAX_PATH];
};
typedef MODULEENTRY32W* LPMODULEENTRY32W;

#define DETACHED_PROCESS 0x00000008u

// Creation flags are not looked at, except DETACHED_PROCESS, which starts the program in a
// session of its own (no controlling terminal: a hang-up or Ctrl-C at the starter's terminal
// does not reach it), and CREATE_SUSPENDED, which fails with ERROR_NOT_SUPPORTED (a new
// program cannot be held before its first instruction here), as does an environment block.
// The start-up record is not looked at.
BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                    LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
// STILL_ACTIVE while the process runs.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
DWORD GetProcessId(HANDLE hProcess);

// Snapshots: TH32CS_SNAPPROCESS lists every process; TH32CS_SNAPMODULE lists the program and
// the shared objects mapped into the given process (0 = the calling one), the program first.
// The other kinds are not available and fail with ERROR_NOT_SUPPORTED. A snapshot is a handle,
// released by CloseHandle or CloseToolhelp32Snapshot. The walk functions need dwSize to be at
// least the record's size and fail with ERROR_NO_MORE_FILES after the last entry.
HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID);
BOOL CloseToolhelp32Snapshot(HANDLE hSnapshot);
BOOL Process32FirstW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe);
BOOL Process32NextW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe);
BOOL Module32FirstW(HANDLE hSnapshot, LPMODULEENTRY32W lpme);
BOOL Module32NextW(HANDLE hSnapshot, LPMODULEENTRY32W lpme);

#define CreateProcess CreateProcessW
#define STARTUPINFO STARTUPINFOW
#define LPSTARTUPINFO LPSTARTUPINFOW
#define PROCESSENTRY32 PROCESSENTRY32W
#define MODULEENTRY32 MODULEENTRY32W
#define Process32First Process32FirstW
#define Process32Next Process32NextW
#define Module32First Module32FirstW
#define Module32Next Module32NextW


namespace vyn {

// The name under which a program of the device runs here: its file name without a final
// ".exe" (any case), as process lists show it.
std::u16string ProgramNameOnThisSystem(std::u16string_view name);

// The arguments of a command line, split by the rules above.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// A program belongs to the instance its environment names in VYN_INSTANCE (none when unset),
// and sees only the processes (process snapshots) and the windows of other programs of its
// own instance, so that one user can run several installations side by side, such as a test
// beside a running runtime. A process started here inherits the instance. True for this
// process and for a process of the caller's instance.
bool IsOfThisInstance(DWORD processId);

}  // namespace vyn
