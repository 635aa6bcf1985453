// A device root of its own under the temporary folder for one benchmark program, removed at the
// end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/kernel_paths.h"

class BenchRoot {
 public:
  // The folder's name starts with the prefix, for instance "vyn-archiv-bench".
  explicit BenchRoot(const char* pszPrefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(pszPrefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) != nullptr) m_root = pattern;
    vyn::SetDeviceRoot(m_root);
  }
  ~BenchRoot() {
    vyn::SetDeviceRoot("");
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  BenchRoot(const BenchRoot&) = delete;
  BenchRoot& operator=(const BenchRoot&) = delete;
  std::string At(const char* name) const { return m_root + "/" + name; }

 private:
  std::string m_root;
};
