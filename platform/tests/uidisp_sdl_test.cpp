#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/ui.h"

// SDL and the D-Bus library it loads keep allocations of their own until the program ends.
// The platform library tells the leak checker of its own such libraries; this list is added
// to that one, which it would otherwise hide.
extern "C" const char* __lsan_default_suppressions() {
  static char list[1024];
  if (!list[0]) {
    using Suppressions = const char* (*)();
    auto library = reinterpret_cast<Suppressions>(::dlsym(RTLD_NEXT, "__lsan_default_suppressions"));
    std::snprintf(list, sizeof list, "leak:libdbus-1.so\nleak:libSDL2-2.0.so\n%s", library ? library() : "");
  }
  return list;
}

namespace {

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "";
  for (std::size_t pos = 0; pos <= list.size();) {
    std::size_t end = list.find(':', pos);
    if (end == std::string::npos) end = list.size();
    std::string candidate = list.substr(pos, end - pos) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    pos = end + 1;
  }
  return false;
}

}  // namespace

// First: once SDL's video has been set up it stays so for the program.
TEST(UiDispSdl, WithoutADisplayServerTheSdlBackendSaysWhy) {
  ::setenv("DISPLAY", ":1999", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("SDL_VIDEODRIVER", "x11", 1);
  std::string error;
  EXPECT_FALSE(vyn::OpenDisplayBackend("sdl", 100, 100, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(vyn::OpenDisplayBackend("vga", 100, 100, &error));
  EXPECT_EQ(vyn::DisplayBackend(), "");
}

TEST(UiDispSdl, OpensARealWindowUnderXvfb) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed: the sdl backend is not tried";
  // A display number of its own, so that parallel runs do not meet.
  const int display = 100 + static_cast<int>(::getpid() % 800);
  const std::string name = ":" + std::to_string(display);
  pid_t server = ::fork();
  if (server == 0) {
    ::execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  struct stat st;
  while (::stat(socket.c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_EQ(::stat(socket.c_str(), &st), 0) << "Xvfb did not start";
  ::setenv("DISPLAY", name.c_str(), 1);
  ::unsetenv("VYN_DISPLAY");

  std::string error;
  EXPECT_TRUE(vyn::OpenDisplay(320, 240, &error)) << error;  // a display server: sdl
  EXPECT_EQ(vyn::DisplayBackend(), "sdl");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  vyn::CloseDisplay();
  EXPECT_EQ(vyn::DisplayBackend(), "");

  ::setenv("VYN_DISPLAY", "headless", 1);  // the setting wins
  EXPECT_TRUE(vyn::OpenDisplay(320, 240));
  EXPECT_EQ(vyn::DisplayBackend(), "headless");
  vyn::CloseDisplay();
  ::unsetenv("VYN_DISPLAY");

  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
}

