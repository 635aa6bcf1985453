// The windows of this test program, and of the programs its tests start, meet in one folder of
// their own for the whole run (a program keeps the folder it first used), away from every
// other program of the user.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace {

class WindowFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vynsysd_windows_XXXXXX").string();
    m_folder = mkdtemp(tmpl.data());
    setenv("XDG_RUNTIME_DIR", m_folder.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
  }

 private:
  std::filesystem::path m_folder;
};

[[maybe_unused]] ::testing::Environment* const g_pWindowFolder = ::testing::AddGlobalTestEnvironment(new WindowFolder);

}  // namespace
