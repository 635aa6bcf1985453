// The update tool, run as a program in a temporary program folder. The test plays the service
// programs with windows of its own; the programs the tool starts are scripts that leave a mark.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "Sha256Hex.h"
#include "platform/kernel_paths.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& file, const std::string& text, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
  fs::permissions(file, mode);
}

// A window of the test that stands in for a service program; it counts what reaches it and
// goes on WM_DESTROY unless it is stubborn.
class ServiceWindow {
 public:
  ServiceWindow(const char16_t* title, bool stubborn = false) : m_stubborn(stubborn) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = u"RtpatchServiceWindow";
    RegisterClass(&wc);
    m_hWnd = CreateWindowEx(0, u"RtpatchServiceWindow", title, WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
    SetWindowLongPtr(m_hWnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~ServiceWindow() {
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  bool Exists() const { return IsWindow(m_hWnd) != FALSE; }
  int m_nDestroys = 0;
  int m_nCloses = 0;
  int m_nQuits = 0;

 private:
  static LRESULT CALLBACK Proc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* pThis = reinterpret_cast<ServiceWindow*>(GetWindowLongPtr(hWnd, GWL_USERDATA));
    if (pThis != nullptr && msg == WM_QUIT) ++pThis->m_nQuits;
    if (pThis != nullptr && msg == WM_CLOSE) {
      ++pThis->m_nCloses;
      return 0;  // the programs close only on WM_DESTROY
    }
    if (pThis != nullptr && msg == WM_DESTROY && !pThis->m_destroying) {
      ++pThis->m_nDestroys;
      if (!pThis->m_stubborn) {
        pThis->m_destroying = true;
        PostMessage(hWnd, WM_USER + 1, 0, 0);
      }
      return 0;
    }
    if (msg == WM_USER + 1) {
      DestroyWindow(hWnd);
      return 0;
    }
    return DefWindowProc(hWnd, msg, wp, lp);
  }

  HWND m_hWnd = nullptr;
  bool m_stubborn;
  bool m_destroying = false;
};

// The folder where the windows of this test program and of the tool meet: one for the whole
// process, since a program keeps the folder it first used.
struct RuntimeFolder {
  RuntimeFolder() {
    std::string tmpl = (fs::temp_directory_path() / "rtpatch_run_XXXXXX").string();
    path = mkdtemp(tmpl.data());
    setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
  }
  ~RuntimeFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void UseRuntimeFolder() { static const RuntimeFolder folder; }

class Rtpatch : public ::testing::Test {
 protected:
  void SetUp() override {
    UseRuntimeFolder();
    std::string tmpl = (fs::temp_directory_path() / "rtpatch_XXXXXX").string();
    m_folder = fs::canonical(mkdtemp(tmpl.data()));
    fs::copy_file(fs::path(vyn::ProgramFolder()) / "rtpatch", m_folder / "rtpatch");
    fs::permissions(m_folder / "rtpatch", fs::perms::owner_all);
    for (const char* program : {"vynsysd", "vyndesksrv"})
      Write(m_folder / program, "#!/bin/sh\necho started > \"$(dirname \"$0\")/" + std::string(program) + ".started\"\n",
            fs::perms::owner_all);
    Write(m_folder / "VYNOR6.INI", "[OLD]\r\n");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_folder, ec);
  }

  // Puts the files into Update with a checksum list naming them all.
  void Stage(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string sums;
    for (const auto& [name, text] : files) {
      Write(m_folder / "Update" / name, text, fs::perms::owner_all);
      sums += Sha256Hex(text) + "  " + name + "\n";
    }
    Write(m_folder / "Update" / "SHA256SUMS", sums);
  }

  // Runs the tool, pumping this thread's windows and closing its message box, until it ends.
  // A file size limit given (in the shell's blocks of 512 bytes) is set in a shell that then
  // runs the tool.
  int Run(const std::vector<std::string>& args = {}, int nFileBlocks = 0) {
    std::vector<std::string> words = {(m_folder / "rtpatch").string()};
    if (nFileBlocks > 0)
      words.insert(words.begin(), {"/bin/sh", "-c", "ulimit -f " + std::to_string(nFileBlocks) + " && exec \"$0\""});
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (m_folder / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string library = "LD_LIBRARY_PATH=" + vyn::ProgramFolder();
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
    env.push_back(library.data());
    env.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      if (HWND hBox = FindWindow(nullptr, u"rtpatch")) PostMessage(hBox, WM_CLOSE, 0, 0);
      if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -99;
  }
  std::string Stderr() const { return Slurp(m_folder / "stderr"); }
  bool Started(const char* program) const { return fs::exists(m_folder / (std::string(program) + ".started")); }
  bool WaitStarted(const char* program) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Started(program)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  fs::path m_folder;
};

}  // namespace

TEST_F(Rtpatch, WithoutAnUpdateFolderNothingIsClosed) {
  ServiceWindow service(u"Transport Service");
  EXPECT_EQ(Run(), -1);
  EXPECT_NE(Stderr().find("There are no sources to update"), std::string::npos);
  EXPECT_EQ(service.m_nDestroys, 0);
  EXPECT_TRUE(service.Exists());
}

TEST_F(Rtpatch, OnlyTheSettingsFileIsReplacedAndTheServiceStartedAgain) {
  Stage({{"VYNOR6.INI", "[NEW]\r\n"}});
  const std::string program = Slurp(m_folder / "vynsysd");
  ServiceWindow service(u"Transport Service");
  EXPECT_EQ(Run(), 0) << Stderr();
  EXPECT_EQ(service.m_nDestroys, 1);
  EXPECT_FALSE(service.Exists());
  EXPECT_EQ(Slurp(m_folder / "VYNOR6.INI"), "[NEW]\r\n");
  EXPECT_EQ(Slurp(m_folder / "vynsysd"), program);
  EXPECT_FALSE(fs::exists(m_folder / "Update"));
  EXPECT_TRUE(WaitStarted("vynsysd"));
  EXPECT_FALSE(Started("vyndesksrv"));  // it was not running
}

TEST_F(Rtpatch, ProgramsAreReplacedKeepingTheirModeAndTheDesktopServerRestarts) {
  Stage({{"vynsysd", "#!/bin/sh\necho started > \"$(dirname \"$0\")/vynsysd.started\"\n# new\n"},
         {"VYNOR6.INI", "[NEW]\r\n"}});
  fs::permissions(m_folder / "Update" / "vynsysd", fs::perms::owner_read | fs::perms::owner_write);
  ServiceWindow desktop(u"Remote Desktop Service");
  EXPECT_EQ(Run(), 0) << Stderr();
  EXPECT_NE(Slurp(m_folder / "vynsysd").find("# new"), std::string::npos);
  EXPECT_EQ(fs::status(m_folder / "vynsysd").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_EQ(desktop.m_nDestroys, 1);
  EXPECT_TRUE(WaitStarted("vynsysd"));
  EXPECT_TRUE(WaitStarted("vyndesksrv"));
}

TEST_F(Rtpatch, AnUpdateNotMatchingItsChecksumListIsRefusedFirst) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
  } cases[] = {
      {"changed file", [](const fs::path& u) { Write(u / "VYNOR6.INI", "[EVIL]\r\n"); }},
      {"file not listed", [](const fs::path& u) { Write(u / "vyndesksrv", "x"); }},
      {"no list", [](const fs::path& u) { fs::remove(u / "SHA256SUMS"); }},
      {"malformed list", [](const fs::path& u) { Write(u / "SHA256SUMS", "nonsense\n"); }},
      {"named file missing", [](const fs::path& u) { fs::remove(u / "VYNOR6.INI"); }},
      {"name outside the folder",
       [](const fs::path& u) { Write(u / "SHA256SUMS", Slurp(u / "SHA256SUMS") + Sha256Hex("x") + "  ../rtpatch\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stage({{"VYNOR6.INI", "[NEW]\r\n"}});
    c.spoil(m_folder / "Update");
    ServiceWindow service(u"Transport Service");
    EXPECT_EQ(Run(), -1);
    EXPECT_NE(Stderr().find("The update does not match its checksum list"), std::string::npos);
    EXPECT_EQ(service.m_nDestroys, 0);
    EXPECT_EQ(Slurp(m_folder / "VYNOR6.INI"), "[OLD]\r\n");
    fs::remove_all(m_folder / "Update");
  }
}

TEST_F(Rtpatch, AServiceThatStaysStopsTheUpdate) {
  Stage({{"VYNOR6.INI", "[NEW]\r\n"}});
  ServiceWindow service(u"Transport Service", true);
  ServiceWindow desktop(u"Remote Desktop Service");
  EXPECT_EQ(Run(), -1);
  EXPECT_NE(Stderr().find("No update is possible while Transport Service is activ"), std::string::npos);
  EXPECT_EQ(desktop.m_nDestroys, 0);
  EXPECT_TRUE(desktop.Exists());
  EXPECT_EQ(Slurp(m_folder / "VYNOR6.INI"), "[OLD]\r\n");
}

TEST_F(Rtpatch, CloseOptionClosesTheWindowsAndChangesNoFile) {
  Stage({{"VYNOR6.INI", "[NEW]\r\n"}});
  for (const char* option : {"/C", "-C", "/c", "-c"}) {
    SCOPED_TRACE(option);
    ServiceWindow runtime(u"vynOr");
    ServiceWindow desktop(u"NORVA-TEK Remote Desktop Service: Enables VNC comunication");
    ServiceWindow service(u"Transport Service");
    EXPECT_EQ(Run({option}), 0);
    for (ServiceWindow* w : {&runtime, &desktop, &service}) {
      EXPECT_EQ(w->m_nQuits + w->m_nCloses + w->m_nDestroys, 3);  // WM_QUIT, WM_CLOSE, then WM_DESTROY
      EXPECT_EQ(w->m_nDestroys, 1);
    }
    EXPECT_EQ(Slurp(m_folder / "VYNOR6.INI"), "[OLD]\r\n");
  }
}

// Files the tool leaves beside the programs after an update that failed: none.
std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".~rtpatch") != std::string::npos) names.push_back(entry.path().filename());
  return names;
}

// A copy that fails for lack of space (a file size limit) replaces nothing: the tool says so
// and ends with -1, the update stays for another try, and the service that it closed runs again.
TEST_F(Rtpatch, AFullDiskLeavesTheOldFilesAndTheUpdate) {
  Stage({{"vynsysd", "#!/bin/sh\necho started > \"$(dirname \"$0\")/vynsysd.started\"\n# new\n"},
         {"VYNOR6.INI", "[NEW]\r\n" + std::string(256 * 1024, ';') + "\r\n"}});
  const std::string program = Slurp(m_folder / "vynsysd");
  ServiceWindow service(u"Transport Service");
  EXPECT_EQ(Run({}, 64), -1);
  EXPECT_NE(Stderr().find("The update could not replace VYNOR6.INI; the files are as before"), std::string::npos)
      << Stderr();
  EXPECT_EQ(Slurp(m_folder / "VYNOR6.INI"), "[OLD]\r\n");
  EXPECT_EQ(Slurp(m_folder / "vynsysd"), program);
  EXPECT_TRUE(fs::exists(m_folder / "Update" / "VYNOR6.INI"));
  EXPECT_TRUE(fs::exists(m_folder / "Update" / "SHA256SUMS"));
  EXPECT_TRUE(Leftovers(m_folder).empty());
  EXPECT_TRUE(WaitStarted("vynsysd"));
  // The same update goes through once there is room.
  EXPECT_EQ(Run(), 0) << Stderr();
  EXPECT_EQ(Slurp(m_folder / "VYNOR6.INI").substr(0, 7), "[NEW]\r\n");
  EXPECT_NE(Slurp(m_folder / "vynsysd").find("# new"), std::string::npos);
}

// When a file cannot be put in place after others were (here a folder stands where the
// settings file belongs), the files replaced so far are put back.
TEST_F(Rtpatch, AReplacementThatFailsPutsBackWhatWasReplacedBefore) {
  Stage({{"vynsysd", "#!/bin/sh\necho started > \"$(dirname \"$0\")/vynsysd.started\"\n# new\n"},
         {"vyndesksrv", "#!/bin/sh\n# new desktop\n"},
         {"VYNOR6.INI", "[NEW]\r\n"}});
  const std::string program = Slurp(m_folder / "vynsysd");
  const std::string desktop = Slurp(m_folder / "vyndesksrv");
  fs::remove(m_folder / "VYNOR6.INI");
  Write(m_folder / "VYNOR6.INI" / "inside", "x");
  EXPECT_EQ(Run(), -1);
  EXPECT_NE(Stderr().find("The update could not replace VYNOR6.INI; the files are as before"), std::string::npos)
      << Stderr();
  EXPECT_EQ(Slurp(m_folder / "vynsysd"), program);
  EXPECT_EQ(Slurp(m_folder / "vyndesksrv"), desktop);
  EXPECT_EQ(fs::status(m_folder / "vynsysd").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_TRUE(fs::is_directory(m_folder / "VYNOR6.INI"));
  EXPECT_TRUE(fs::exists(m_folder / "Update" / "vynsysd"));
  EXPECT_TRUE(Leftovers(m_folder).empty());
  EXPECT_FALSE(Started("vynsysd"));  // it was not running
}
