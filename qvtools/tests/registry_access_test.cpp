// Registry access in one call each, on a hive in a temporary device root.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "QvTempFolder.h"
#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_Registry.h"

namespace {

// The folder member is built before the constructor body and destroyed after the destructor body,
// so both RegistryForget calls run while the temporary root exists, and no registry state passes
// from one test to the next.
class RegistryAccess : public ::testing::Test {
 protected:
  RegistryAccess() { vyn::RegistryForget(); }
  ~RegistryAccess() override { vyn::RegistryForget(); }
  QvTempFolder folder;
};

constexpr char16_t kKey[] = u"SOFTWARE\\Vyn\\Test";

TEST_F(RegistryAccess, CreateWriteReadRoundTrip) {
  DWORD disposition = 0;
  ASSERT_TRUE(c_toolsCreateKey(HKEY_LOCAL_MACHINE, kKey, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                               &disposition));
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_TRUE(c_toolsCreateKey(HKEY_LOCAL_MACHINE, kKey, nullptr, 0, KEY_ALL_ACCESS, nullptr, &disposition));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_TRUE(c_toolsCreateKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\Other", nullptr, 0, KEY_ALL_ACCESS, nullptr,
                               nullptr));

  const char16_t text[] = u"Hallo";
  // The size is in bytes and includes the terminator: five letters and the zero make 12.
  ASSERT_TRUE(c_toolsWriteRegistry(HKEY_LOCAL_MACHINE, kKey, u"Name", REG_SZ, reinterpret_cast<const BYTE*>(text),
                                   sizeof text));
  DWORD type = 99;
  BYTE* data = nullptr;
  ASSERT_TRUE(c_toolsReadRegistry(HKEY_LOCAL_MACHINE, kKey, u"Name", &type, &data));
  EXPECT_EQ(type, REG_SZ);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::memcmp(data, text, sizeof text), 0);
  // Two bytes beyond the value, so that a text without terminator still ends.
  EXPECT_EQ(data[sizeof text], 0);
  EXPECT_EQ(data[sizeof text + 1], 0);
  // The buffer belongs to the caller, and the next read overwrites the pointer, so it has to be
  // freed first.
  c_PtrFree(data);

  const DWORD number = 0x12345678;
  ASSERT_TRUE(c_toolsWriteRegistry(HKEY_LOCAL_MACHINE, kKey, u"Count", REG_DWORD,
                                   reinterpret_cast<const BYTE*>(&number), sizeof number));
  // Value names are found without regard to case: written as Count, read as count.
  ASSERT_TRUE(c_toolsReadRegistry(HKEY_LOCAL_MACHINE, kKey, u"count", &type, &data));
  EXPECT_EQ(type, REG_DWORD);
  // The number is stored with its low byte first, so 0x12345678 begins with 0x78 and ends with
  // 0x12.
  EXPECT_EQ(data[0], 0x78);
  EXPECT_EQ(data[3], 0x12);
  c_PtrFree(data);

  DWORD subKeys = 99;
  DWORD values = 99;
  DWORD maxValueName = 0;
  EXPECT_TRUE(c_toolsInfoKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn", nullptr, nullptr, &subKeys, nullptr, nullptr,
                             &values, nullptr, nullptr, nullptr, nullptr));
  // The two subkeys are Test and Other; values are counted for the key itself, not for those below
  // it.
  EXPECT_EQ(subKeys, 2u);
  EXPECT_EQ(values, 0u);
  EXPECT_TRUE(c_toolsInfoKey(HKEY_LOCAL_MACHINE, kKey, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                             &maxValueName, nullptr, nullptr, nullptr));
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 2u);
  // The length is in characters without the terminator: Count has 5, Name only 4.
  EXPECT_EQ(maxValueName, 5u);
}

TEST_F(RegistryAccess, FailuresReportTheirKind) {
  DWORD type = 99;
  // Starts as a non-null pointer, so the checks prove that a failed read resets it to null.
  BYTE* data = reinterpret_cast<BYTE*>(&type);
  EXPECT_FALSE(c_toolsReadRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Missing", u"X", &type, &data));
  EXPECT_EQ(type, 0u);
  EXPECT_EQ(data, nullptr);

  ASSERT_TRUE(c_toolsCreateKey(HKEY_LOCAL_MACHINE, kKey, nullptr, 0, KEY_ALL_ACCESS, nullptr, nullptr));
  EXPECT_FALSE(c_toolsReadRegistry(HKEY_LOCAL_MACHINE, kKey, u"Missing", &type, &data));
  // After a failed read the type tells the reason: 0 for a missing key, 1 for a missing value. As
  // 1 is also REG_SZ, the return value must be looked at first.
  EXPECT_EQ(type, 1u);
  EXPECT_EQ(data, nullptr);

  ASSERT_TRUE(c_toolsWriteRegistry(HKEY_LOCAL_MACHINE, kKey, u"Empty", REG_BINARY, nullptr, 0));
  EXPECT_FALSE(c_toolsReadRegistry(HKEY_LOCAL_MACHINE, kKey, u"Empty", &type, &data));
  // A value without data also reads as a failure, but keeps its real type, and there is no buffer
  // to free.
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(data, nullptr);

  // Writing never creates the key.
  const BYTE byte = 1;
  EXPECT_FALSE(c_toolsWriteRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Missing", u"X", REG_BINARY, &byte, 1));
  EXPECT_FALSE(c_toolsInfoKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Missing", nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
