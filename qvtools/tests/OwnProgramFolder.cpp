// Runs a test program from a program folder of its own, so that the settings files its tests
// write beside the program (VYNOR6.INI, read by every runtime object of the process) belong to
// this process alone: ctest runs each test case as a process of its own, several at once, and a
// runtime that the user starts from the build's program folder reads the settings there.
//
// At load, before any test runs, the program makes the folder beside the build's program folder
// (bin.<pid> beside bin): hard links of the program and of the build's program folder's other
// files but its settings files, in folders of their own, so that libraries, plug-ins and helper
// programs are found beside the program as before, and a helper program started from there runs
// as that folder's program. It then starts again from there; the process removes the folder when
// it exits, and removes the folders of processes that ended without doing so. Linked into a test
// program by vyn_run_tests_in_own_program_folder.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Set in the program started from its own folder: "<pid> <folder>", the process that owns it.
constexpr char kOwner[] = "VYN_TEST_OWN_PROGRAM_FOLDER";

bool IsSettingsFile(const fs::path& name) {
  std::string extension = name.extension().string();
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension == ".INI";
}

// The folders of processes that are gone: "<program folder>.<pid>".
void RemoveLeftOvers(const fs::path& build) {
  const std::string prefix = build.filename().string() + ".";
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator(build.parent_path(), ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    char* rest = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &rest, 10);
    if (pid > 0 && *rest == 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      fs::remove_all(entry.path(), ignored);
  }
}

// A file as a hard link, so that a program started from the folder is that folder's program
// (its /proc entry names the link); a symbolic link where a hard link cannot be made.
void Link(const fs::path& from, const fs::path& to) {
  std::error_code error;
  if (!fs::is_symlink(from)) fs::create_hard_link(from, to, error);
  if (fs::is_symlink(from) || error) fs::create_symlink(from, to);
}

// Folders of their own with links to the files: what the program adds to its folder or the
// folders below stays in the process's own folder.
void Mirror(const fs::path& from, const fs::path& to) {
  fs::create_directory(to);
  for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
    if (entry.is_directory() && !entry.is_symlink())
      Mirror(entry.path(), to / entry.path().filename());
    else
      Link(entry.path(), to / entry.path().filename());
  }
}

fs::path MakeFolder(const fs::path& program) {
  const fs::path build = program.parent_path();
  RemoveLeftOvers(build);
  const fs::path own = build.string() + "." + std::to_string(getpid());
  fs::remove_all(own);
  fs::create_directory(own);
  for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
    const fs::path name = entry.path().filename();
    if (name == program.filename()) {
      std::error_code error;
      fs::create_hard_link(program, own / name, error);
      if (error) fs::copy_file(program, own / name);
    } else if (entry.is_directory() && !entry.is_symlink()) {
      Mirror(entry.path(), own / name);
    } else if (!IsSettingsFile(name)) {
      Link(entry.path(), own / name);
    }
  }
  return own;
}

std::vector<std::string> CommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\0', start);
    args.push_back(text.substr(start, end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return args;
}

// Only the owner removes the folder: a child that the program forks, or starts again from the
// folder (a death test), inherits the setting.
void RemoveOwnFolder() {
  const char* owner = std::getenv(kOwner);
  char* rest = nullptr;
  if (owner && std::strtol(owner, &rest, 10) == getpid() && *rest == ' ') {
    std::error_code ignored;
    fs::remove_all(rest + 1, ignored);
  }
}

[[gnu::constructor(101)]] void StartInOwnProgramFolder() {
  if (std::getenv(kOwner)) {
    atexit(RemoveOwnFolder);
    return;
  }
  try {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    const fs::path own = MakeFolder(program);
    const std::string owner = std::to_string(getpid()) + " " + own.string();
    setenv(kOwner, owner.c_str(), 1);
    std::vector<std::string> args = CommandLine();
    if (args.empty()) args.emplace_back();
    args[0] = (own / program.filename()).string();
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    std::perror("the test program could not start from its own program folder");
  } catch (const fs::filesystem_error& error) {
    std::fprintf(stderr, "the test program could not make its own program folder: %s\n", error.what());
  }
  _exit(127);
}

}  // namespace
