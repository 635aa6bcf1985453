// A soft-PLC runtime program for the tests: it runs one virtual machine on the runtime's
// command channel and data-point memory protocol, and is steered through files in its working
// folder (the command line's PATH):
//   peer.cfg  read at the start, one setting a line: "memory <name>", "cookie <n>",
//             "kestrin <soft-PLC project name>", "raw <flag>", "point <id> <name>" (any number),
//             "deaf 1" (its window answers no message 0x401);
//   peer.cmd  commands, appended by the test and run once each in order: "write <id> <value>"
//             (a double in the value field, state 2), "unadvise" (state 4), "freeze" (the
//             watchdog stops counting), "hold" (takes the machine's mutex, marks the memory
//             busy with state 3 as if in the middle of a write, and never gives it back), "quit";
//   peer.log  what it did: "arg <argument>" per command-line argument, "announced", "value <id> <value>" per entry received, "written",
//             "unadvised", "holding".
// The runtime's project name comes from VYNPROJECT. Its main window of class
// "DLGKESTRIN_VYN_MAINWND_CLASS" answers message 0x401 (1, an atom) with 1 when the atom holds
// its PATH, and ends the program on message 0x402; "peer.log" then gets "ended".
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/kernel_atom.h"
#include "platform/kernel_mapping.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

struct Point {
  DWORD id;
  std::u16string name;
};

struct Config {
  std::u16string memory = u"VM_PEER";
  DWORD cookie = 1;
  std::u16string kestrin;
  DWORD raw = 0;
  bool deaf = false;
  std::vector<Point> points;
};

constexpr DWORD kChannelSize = 944;
constexpr DWORD kMemorySize = 64 * 1024;
constexpr DWORD kEntrySize = 536;

void PutU32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
DWORD GetU32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }
void PutText(BYTE* p, const std::u16string& text) {
  for (size_t i = 0; i <= text.size(); ++i) {
    const char16_t unit = i < text.size() ? text[i] : 0;
    p[2 * i] = static_cast<BYTE>(unit);
    p[2 * i + 1] = static_cast<BYTE>(unit >> 8);
  }
}

std::u16string Wide(const std::string& text) { return vyn::Utf8ToUtf16(text); }

// The value of NAME=value on the command line (quoted or not).
std::string Option(int argc, char** argv, const std::string& name) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
  }
  return {};
}

Config ReadConfig(const std::string& file) {
  Config config;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key, value;
    words >> key;
    if (key == "point") {
      Point point{};
      words >> point.id >> value;
      point.name = Wide(value);
      config.points.push_back(point);
      continue;
    }
    words >> value;
    if (key == "memory") config.memory = Wide(value);
    if (key == "cookie") config.cookie = static_cast<DWORD>(std::stoul(value));
    if (key == "kestrin") config.kestrin = Wide(value);
    if (key == "raw") config.raw = static_cast<DWORD>(std::stoul(value));
    if (key == "deaf") config.deaf = value == "1";
  }
  return config;
}

constexpr UINT kRunsProjectMessage = WM_USER + 1, kEndMessage = WM_USER + 2;

std::u16string g_path;  // the PATH option as given
bool g_deaf = false;
bool g_ended = false;

LRESULT MainWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kRunsProjectMessage) {
    char16_t szFolder[300] = {};
    const UINT nLength = GlobalGetAtomName(static_cast<ATOM>(lParam), szFolder, 300);
    return !g_deaf && wParam == 1 && nLength && _wcsicmp(szFolder, g_path.c_str()) == 0 ? 1 : 0;
  }
  if (msg == kEndMessage) {
    g_ended = true;
    return 0;
  }
  return DefWindowProc(hWnd, msg, wParam, lParam);
}

bool CreateMainWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = MainWindowProc;
  wc.lpszClassName = u"DLGKESTRIN_VYN_MAINWND_CLASS";
  return RegisterClass(&wc) &&
         CreateWindowEx(0, wc.lpszClassName, u"KESTRINRT", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Handles the messages that wait; false once the program is to end.
bool Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  return !g_ended;
}

// Sleeps while handling messages.
bool PumpFor(DWORD dwMilliseconds) {
  for (DWORD dwSlept = 0; dwSlept < dwMilliseconds; dwSlept += 5) {
    if (!Pump()) return false;
    Sleep(5);
  }
  return Pump();
}

class Peer {
 public:
  Peer(const std::string& folder, const std::string& project) : m_folder(folder), m_project(Wide(project)) {
    m_config = ReadConfig(m_folder + "/peer.cfg");
    m_log.open(m_folder + "/peer.log", std::ios::app);
    g_deaf = m_config.deaf;
  }

  void LogArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) Log(std::string("arg ") + argv[i]);
  }

  int Run() {
    if (!OpenChannel()) return g_ended ? Ended() : 1;
    if (!CreateMachine()) return 1;
    Announce();
    for (;;) {
      if (!PumpFor(20)) return Ended();
      Lock();
      ConsumeEntries();
      if (!m_bFrozen) PutU32(m_pMemory + 0x28, ++m_dwWatchdog);
      Unlock();
      if (!RunCommands()) return 0;
    }
  }

 private:
  void Log(const std::string& line) {
    m_log << line << std::endl;
  }
  int Ended() {
    Log("ended");
    return 0;
  }
  void Lock() { WaitForSingleObject(m_hMutex, INFINITE); }
  void Unlock() { ReleaseMutex(m_hMutex); }

  // The runtime made the channel; it may not have yet.
  bool OpenChannel() {
    for (int i = 0; i < 1000 && !m_pChannel; ++i) {
      HANDLE hChannel = OpenFileMapping(FILE_MAP_ALL_ACCESS, FALSE, u"vynCmd.RAM");
      if (hChannel) m_pChannel = static_cast<BYTE*>(MapViewOfFile(hChannel, FILE_MAP_ALL_ACCESS, 0, 0, 0));
      if (!m_pChannel && !PumpFor(50)) return false;
    }
    m_hChannelMutex = CreateMutex(nullptr, FALSE, u"vynCmd.MUTEX");
    return m_pChannel != nullptr;
  }

  bool CreateMachine() {
    const std::u16string memory = m_config.memory + u".MEMORY", mutex = m_config.memory + u".MUTEX";
    HANDLE hMemory = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kMemorySize, memory.c_str());
    m_pMemory = hMemory ? static_cast<BYTE*>(MapViewOfFile(hMemory, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
    m_hMutex = CreateMutex(nullptr, FALSE, mutex.c_str());
    if (!m_pMemory || !m_hMutex) return false;
    Lock();
    PutU32(m_pMemory + 0x38, m_config.raw);
    PutU32(m_pMemory + 0x3C, static_cast<DWORD>(m_config.points.size()));
    BYTE* pRecord = m_pMemory + 0x40;
    for (const Point& point : m_config.points) {
      PutU32(pRecord, point.id);
      PutText(pRecord + 4, point.name);
      pRecord += 516;
    }
    Unlock();
    return true;
  }

  // Slot, cookie, names and the command word in one hold of the channel mutex; then wait until
  // the runtime has taken the command.
  void Announce() {
    WaitForSingleObject(m_hChannelMutex, INFINITE);
    for (int nSlot = 0; nSlot < 32; ++nSlot) {
      if (GetU32(m_pChannel + 0x08 + 4 * nSlot) != 0) continue;
      PutU32(m_pChannel + 0x08 + 4 * nSlot, m_config.cookie);
      break;
    }
    PutU32(m_pChannel + 0x8C, m_config.cookie);
    PutText(m_pChannel + 0x90, m_config.memory);
    PutText(m_pChannel + 0x190, m_project);
    PutText(m_pChannel + 0x390, m_config.kestrin);
    PutU32(m_pChannel + 0x88, 1002);
    ReleaseMutex(m_hChannelMutex);
    for (;;) {
      WaitForSingleObject(m_hChannelMutex, INFINITE);
      const DWORD dwCommand = GetU32(m_pChannel + 0x88);
      ReleaseMutex(m_hChannelMutex);
      if (dwCommand == 0) break;
      PumpFor(10);
    }
    Log("announced");
  }

  // State 1: the runtime's entries.
  void ConsumeEntries() {
    if (GetU32(m_pMemory) != 1) return;
    const DWORD dwCount = GetU32(m_pMemory + 0x04);
    for (DWORD n = 0; n < dwCount && 0x38 + (n + 1) * kEntrySize < kMemorySize; ++n) {
      const BYTE* pEntry = m_pMemory + 0x38 + n * kEntrySize;
      double dValue = 0;
      std::memcpy(&dValue, pEntry + 0x18, sizeof dValue);
      std::ostringstream line;
      line << "value " << GetU32(pEntry) << " " << dValue;
      Log(line.str());
    }
    PutU32(m_pMemory + 0x04, 0);
    PutU32(m_pMemory, 0);
  }

  // False on "quit".
  bool RunCommands() {
    std::ifstream in(m_folder + "/peer.cmd");
    std::string line;
    for (size_t n = 0; std::getline(in, line); ++n) {
      if (n < m_nDone) continue;
      std::istringstream words(line);
      std::string command;
      words >> command;
      if (command == "quit") return false;
      if (command == "write" && !Write(words)) return true;  // again on the next pass
      if (command == "unadvise") SetState(4, "unadvised");
      if (command == "freeze") m_bFrozen = true;
      if (command == "hold") {
        Lock();
        PutU32(m_pMemory, 3);
        Log("holding");
        for (;;) Sleep(1000);
      }
      ++m_nDone;
    }
    return true;
  }

  // An entry back to the runtime once the memory is free.
  bool Write(std::istringstream& words) {
    DWORD dwId = 0;
    double dValue = 0;
    words >> dwId >> dValue;
    Lock();
    const bool bFree = GetU32(m_pMemory) == 0;
    if (bFree) {
      BYTE* pEntry = m_pMemory + 0x38;
      std::memset(pEntry, 0, kEntrySize);
      PutU32(pEntry, dwId);
      std::memcpy(pEntry + 0x18, &dValue, sizeof dValue);
      PutU32(m_pMemory + 0x04, 1);
      PutU32(m_pMemory, 2);
      Log("written");
    }
    Unlock();
    return bFree;
  }

  void SetState(DWORD dwState, const char* pszLog) {
    Lock();
    PutU32(m_pMemory + 0x04, 1);
    PutU32(m_pMemory, dwState);
    Unlock();
    Log(pszLog);
  }

  std::string m_folder;
  std::u16string m_project;
  Config m_config;
  std::ofstream m_log;
  BYTE* m_pChannel = nullptr;
  HANDLE m_hChannelMutex = nullptr;
  BYTE* m_pMemory = nullptr;
  HANDLE m_hMutex = nullptr;
  DWORD m_dwWatchdog = 0;
  bool m_bFrozen = false;
  size_t m_nDone = 0;
};

}  // namespace

int main(int argc, char** argv) {
  g_path = Wide(Option(argc, argv, "PATH"));
  if (!CreateMainWindow()) return 1;
  const std::string folder = vyn::MapPath(g_path);
  Peer peer(folder, Option(argc, argv, "VYNPROJECT"));
  peer.LogArguments(argc, argv);
  return peer.Run();
}
