// The COM tests' surroundings: a registry hive of their own under a temporary device root,
// and the calling thread in the apartment.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/kernel_paths.h"
#include "platform/kernel_registry.h"
#include "platform/objbase.h"

class ComTestEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-com-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    vyn::SetDeviceRoot(m_root);
    vyn::RegistryForget();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  }
  void TearDown() override {
    CoFreeUnusedLibraries();
    CoUninitialize();
    vyn::SetDeviceRoot("");
    vyn::RegistryForget();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

 private:
  std::string m_root;
};
