// The files of a driver test: the test program's folder (where its VYNOR6.INI lies) and
// file writes that a settings cache sees as new.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/framework.h"

namespace drvtest {

inline std::filesystem::path ProgramFolder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

// Writes a file and moves its time on, so that a settings file read before is read again.
inline void WriteFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static int nWrites = 0;
  std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++nWrites));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  WriteFile(path, std::vector<BYTE>(text.begin(), text.end()));
}

}  // namespace drvtest
