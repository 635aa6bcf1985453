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
//
// The files that the folder shares with the build's program folder are the same files (hard
// links): a file that a test adds, or replaces by renaming another onto it, stays in the
// process's own folder, but one that it writes in place (appends to, truncates, copies over)
// changes the build's file, which every other process sees.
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
// (its /proc entry names the link), or as a copy where a hard link cannot be made (a symbolic
// link would name the build's program); a symbolic link stays one. The error says that none
// could be made, as when the file has gone meanwhile.
void Link(const fs::path& from, const fs::path& to, std::error_code& error) {
  if (fs::is_symlink(from, error)) {
    fs::create_symlink(from, to, error);
    return;
  }
  fs::create_hard_link(from, to, error);
  if (error) fs::copy_file(from, to, error);
}

bool IsFolder(const fs::directory_entry& entry) {
  std::error_code ignored;
  return entry.is_directory(ignored) && !entry.is_symlink(ignored);
}

// Folders of their own with links to the files: what the program adds to its folder or the
// folders below stays in the process's own folder. Other programs add and remove files in the
// build's folders meanwhile: what has gone is left out.
void Mirror(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directory(to, error);
  if (error) return;
  for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (IsFolder(*it))
      Mirror(it->path(), to / it->path().filename());
    else
      Link(it->path(), to / it->path().filename(), ignored);
  }
}

// Only the folder itself and the program's own link must be made.
void MakeFolder(const fs::path& program, const fs::path& own) {
  const fs::path build = program.parent_path();
  RemoveLeftOvers(build);
  fs::remove_all(own);
  fs::create_directory(own);
  std::error_code error;
  Link(program, own / program.filename(), error);
  if (error) throw fs::filesystem_error("cannot link the program", program, own / program.filename(), error);
  for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
    const fs::path name = entry.path().filename();
    if (name == program.filename()) continue;
    std::error_code ignored;
    if (IsFolder(entry))
      Mirror(entry.path(), own / name);
    else if (!IsSettingsFile(name))
      Link(entry.path(), own / name, ignored);
  }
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
  fs::path own;
  try {
    const fs::path program = fs::read_symlink("/proc/self/exe");
    own = program.parent_path().string() + "." + std::to_string(getpid());
    MakeFolder(program, own);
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
  std::error_code ignored;
  if (!own.empty()) fs::remove_all(own, ignored);  // what was made of the folder
  _exit(127);
}

}  // namespace
