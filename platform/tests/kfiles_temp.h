// A temporary folder tree for the file, path and registry tests, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel_paths.h"
#include "platform/text.h"

// Owns one folder with a unique name for its whole lifetime. Copying is disabled because two
// owners would both delete the same tree.
class KFilesTemp {
 public:
  KFilesTemp() {
    // mkdtemp replaces the X characters in place, so it needs a writable string, which then holds
    // the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-kfiles-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
  }
  ~KFilesTemp() {
    std::error_code ignored;
    // Restores the owner's rights on the root in case a test took them away, since removal needs
    // them. Errors are swallowed so that the destructor does not throw.
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_root, ignored);
  }
  KFilesTemp(const KFilesTemp&) = delete;
  KFilesTemp& operator=(const KFilesTemp&) = delete;

  const std::string& root() const { return m_root; }
  std::string at(const std::string& relative) const { return m_root + "/" + relative; }
  // The Linux path below the root as a wide path argument.
  std::u16string wide(const std::string& relative = "") const {
    return vyn::Utf8ToUtf16(relative.empty() ? m_root : at(relative));
  }

  void write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path path = at(relative);
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the content can be read when
    // write returns. Existing content is replaced.
    std::ofstream(path, std::ios::binary) << content;
  }
  void mkdir(const std::string& relative) const { std::filesystem::create_directories(at(relative)); }
  // A missing file reads as an empty string; use exists to tell the two apart.
  std::string read(const std::string& relative) const {
    std::ifstream in(at(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& relative) const { return std::filesystem::exists(at(relative)); }

 private:
  std::string m_root;
};

// Sets the device root for one test and restores the default afterwards.
class KFilesDeviceRoot {
 public:
  // The destructor does not bring back a root set earlier, so these objects should not be nested.
  explicit KFilesDeviceRoot(const std::string& root) { vyn::SetDeviceRoot(root); }
  ~KFilesDeviceRoot() { vyn::SetDeviceRoot(""); }
  KFilesDeviceRoot(const KFilesDeviceRoot&) = delete;
  KFilesDeviceRoot& operator=(const KFilesDeviceRoot&) = delete;
};
