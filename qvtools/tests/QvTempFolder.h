// A temporary folder that a test uses as the device root, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel_paths.h"

class QvTempFolder {
 public:
  QvTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-qvtools-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    vyn::SetDeviceRoot(m_root);
  }
  ~QvTempFolder() {
    vyn::SetDeviceRoot("");
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  QvTempFolder(const QvTempFolder&) = delete;
  QvTempFolder& operator=(const QvTempFolder&) = delete;

  const std::string& root() const { return m_root; }
  std::string at(const std::string& relative) const { return m_root + "/" + relative; }

  void write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path path = at(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(at(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& relative) const { return std::filesystem::exists(at(relative)); }
  ino_t inode(const std::string& relative) const {
    struct stat st {};
    return ::stat(at(relative).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // The names in the folder, to see that nothing was left behind.
  std::size_t count() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(m_root), {}));
  }

 private:
  std::string m_root;
};
