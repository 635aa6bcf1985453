// A run-time project in a temporary device root for the fuzz targets that load a compiled
// module file: the project says 6.50 SP0, and each input is written into its system folder
// carrying the project's version, so that the version rule (which asks the operator) lets
// every input through to the content.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/kernel_paths.h"
#include "vynor/Projekt/Projekt.h"

namespace fuzz {

struct FuzzProject {
  std::string system;
  std::unique_ptr<CProjekt> projekt;

  // Writes the input as the system folder's file of that name, its first four bytes the version.
  void WriteModuleFile(const char* pszName, const uint8_t* data, size_t size) const {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const DWORD dwVersion = projekt->GetVersion();
    for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(dwVersion >> (8 * i));
    std::ofstream(system + "/" + pszName, std::ios::binary | std::ios::trunc) << bytes;
  }
};

// The one project of the fuzz process, made on first use.
inline FuzzProject& TheFuzzProject() {
  static FuzzProject setup = [] {
    FuzzProject s;
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-cmpfuzz-XXXXXX").string();
    const std::string root = mkdtemp(pattern.data());
    vyn::SetDeviceRoot(root);
    s.system = root + "/P/RT/FILES/vynor/system";
    std::filesystem::create_directories(s.system);
    std::ofstream(s.system + "/project.ini") << "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\n"
                                                "VERSION1=6\r\nVERSION2=50\r\nSP=0\r\n";
    s.projekt = std::make_unique<CProjekt>(u"P", u"\\P\\", FALSE);
    BOOL bOut = FALSE;
    s.projekt->CheckVersion(FALSE, bOut);
    return s;
  }();
  return setup;
}

}  // namespace fuzz
