// Helpers of the project tests: projects in a temporary device root with the settings they are
// given, the GUIDs the tests use, and a watch for message boxes that should not come.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../../platform/tests/framework_throws.h"
#include "ErrorLogCapture.h"
#include "MsgBoxTesting.h"
#include "QvTempFolder.h"
#include "platform/ui_display.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

namespace projekt_test {

inline constexpr GUID kGuidA = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01}};
inline constexpr GUID kGuidB = {0xA1B2C3D4, 0xE5F6, 0x0718, {0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F, 0x90}};
inline constexpr char kGuidTextA[] = "11223344-5566-7788-99aa-bbccddeef001";
inline constexpr char kGuidTextB[] = "a1b2c3d4-e5f6-0718-293a-4b5c6d7e8f90";

// The settings of a project: its GUID and the version VERSION1.VERSION2 SP.
inline std::string ProjectIni(const std::string& guid, int major, int minor, int servicePack) {
  return "[VERSION]\r\nGUID=" + guid + "\r\nVERSION1=" + std::to_string(major) + "\r\nVERSION2=" +
         std::to_string(minor) + "\r\nSP=" + std::to_string(servicePack) + "\r\n";
}
inline std::string ProjectIni(const std::string& guid, WORD version) {
  return ProjectIni(guid, version / 1000, version % 1000 / 10, version % 10);
}

// Where the project's settings file lies below the device root.
inline std::string IniPathOf(const std::string& folder) { return folder + "/RT/FILES/vynor/system/project.ini"; }

// A temporary device root holding project folders. Projects made here are entered in the
// application's project list while they live.
class ProjektRoot : public QvTempFolder {
 public:
  struct Entered {
    void operator()(CProjekt* p) const {
      CProjektListe::Get().RemoveProjekt(p);
      delete p;
    }
  };
  using Projekt = std::unique_ptr<CProjekt, Entered>;

  // The project "name" in the device folder \<folder>\ with the settings text (none: no
  // project.ini), its version taken from the settings.
  Projekt Make(const std::string& name, const std::string& folder, const std::string& ini) {
    if (!ini.empty()) write(IniPathOf(folder), ini);
    const std::u16string wideName = vyn::Utf8ToUtf16(name), path = u"\\" + vyn::Utf8ToUtf16(folder) + u"\\";
    Projekt projekt(new CProjekt(wideName.c_str(), path.c_str(), FALSE));
    BOOL out = FALSE;
    EXPECT_TRUE(projekt->CheckVersion(FALSE, out)) << name;
    CProjektListe::Get().AddProjekt(projekt.get());
    return projekt;
  }
  Projekt Make(const std::string& name, const std::string& guid, WORD version) {
    return Make(name, name, ProjectIni(guid, version));
  }
};

// A headless display for the tests that show message boxes.
class Display {
 public:
  Display() { EXPECT_TRUE(vyn::OpenDisplayBackend("headless", 800, 600)); }
  ~Display() { vyn::CloseDisplay(); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
};

// A visible dialog window of this process, or null.
inline HWND AnyVisibleDialog() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != GetCurrentProcessId() || !IsWindowVisible(hwnd) || msgbox_test::ClassOf(hwnd) != WC_DIALOG)
          return TRUE;
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Watches, while it lives, for message boxes that should not come: closes any that comes and
// remembers it, so that a test fails instead of waiting for ever.
class NoBoxWatch {
 public:
  NoBoxWatch()
      : m_thread([this] {
          while (!m_stop) {
            if (AnyVisibleDialog() != nullptr) {
              m_seen = true;
              msgbox_test::CloseEveryDialog();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~NoBoxWatch() { Stop(); }
  NoBoxWatch(const NoBoxWatch&) = delete;
  NoBoxWatch& operator=(const NoBoxWatch&) = delete;

  bool seen() {
    Stop();
    return m_seen;
  }

 private:
  void Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
  }
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_seen{false};
  std::thread m_thread;
};

// Takes the records of the tools library's error log while it lives.
using ErrorLogCapture = qvtest::ErrorLogCapture;

// Copies the settings probe program `probe` (built into the program folder's "vynorprobe") into
// the device root, runs it there with the arguments and gives the lines it printed: the program
// reads the VYNOR6.INI lying beside it.
inline std::vector<std::string> RunSettingsProbe(QvTempFolder& root, const std::string& probe,
                                                 const std::string& arguments) {
  const std::string program = root.at(probe);
  if (!std::filesystem::exists(program)) {
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    std::filesystem::copy_file(folder / "vynorprobe" / probe, program);
  }
  const std::string command =
      "VYN_DEVICE_ROOT='" + root.root() + "' '" + program + "' " + arguments + " > '" + root.at("answers.txt") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::istringstream answers(root.read("answers.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(answers, line);) lines.push_back(line);
  return lines;
}

}  // namespace projekt_test
