/*
 * Checks the version-resource queries from two sides. VersionOf asks for the size and then fills a
 * buffer, and Text reads one string out of that buffer, so the first test goes from a library on
 * disk to decoded fields. The second test checks which error each kind of unusable file leaves
 * behind. The last one skips files and hands VerQueryValue a byte array, so offsets and length
 * checks can be compared with known positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel_module.h"
#include "platform/winerror.h"
#include "platform/winver.h"

namespace {

// The handle starts at 1 so that the check for 0 proves the size call wrote it. A size of 0 gives
// an empty vector without a second call, and callers test for that.
std::vector<BYTE> VersionOf(const char16_t* file) {
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSize(file, &handle);
  EXPECT_EQ(handle, 0u);
  std::vector<BYTE> data(size);
  if (size) {
    EXPECT_TRUE(GetFileVersionInfo(file, 0, size, data.data()));
  }
  return data;
}

std::u16string Text(const std::vector<BYTE>& data, const char16_t* key) {
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(data.data(), key, &value, &length)) return u"<none>";
  return std::u16string(static_cast<const char16_t*>(value));
}

TEST(VersionInfo, ReadsTheFixedRecordTranslationAndTexts) {
  const std::vector<BYTE> data = VersionOf(u"versionres.dll");
  ASSERT_FALSE(data.empty());
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(data.data(), u"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00060032u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00070001u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00060033u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00020003u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, VS_FF_DEBUG);
  EXPECT_EQ(fixed->dwFileOS, VOS_NT_WINDOWS32);
  EXPECT_EQ(fixed->dwFileType, VFT_DLL);

  ASSERT_TRUE(VerQueryValue(data.data(), u"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  const auto* translation = static_cast<const BYTE*>(value);
  // The words are put together low byte first. 1252 is 0x04E4, so language and code page together
  // spell the 040904E4 block name used below.
  EXPECT_EQ(translation[0] | translation[1] << 8, 0x0409);
  EXPECT_EQ(translation[2] | translation[3] << 8, 1252);

  EXPECT_EQ(Text(data, u"\\StringFileInfo\\040904E4\\CompanyName"), u"Vyn Test");
  // Both the block name and the string name are found regardless of case.
  EXPECT_EQ(Text(data, u"\\stringfileinfo\\040904e4\\productname"), u"Versioned Library \u00e4");
  EXPECT_EQ(Text(data, u"\\StringFileInfo\\040904E4\\Comments"), u"<none>");
  EXPECT_EQ(Text(data, u"\\StringFileInfo\\04070000\\CompanyName"), u"<none>");
}

TEST(VersionInfo, FilesWithoutAVersionResource) {
  struct Case {
    const char16_t* file;
    DWORD error;
  };
  for (const Case& c : {Case{u"kmoduleplug.dll", ERROR_RESOURCE_TYPE_NOT_FOUND},
                        Case{u"no-such-library.dll", ERROR_FILE_NOT_FOUND}, Case{u"", ERROR_INVALID_PARAMETER}}) {
    // Clearing the error keeps a value left by the previous case from passing for this one.
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSize(c.file, nullptr), 0u);
    EXPECT_EQ(GetLastError(), c.error);
    BYTE buffer[8];
    EXPECT_FALSE(GetFileVersionInfo(c.file, 0, sizeof buffer, buffer));
  }
  // The program's own resources are read without loading its file: it has none of this type.
  WCHAR program[MAX_PATH];
  ASSERT_GT(GetModuleFileName(nullptr, program, MAX_PATH), 0u);
  EXPECT_EQ(GetFileVersionInfoSize(program, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

// A block tree laid out by hand: the root "R" with a 4-byte binary value and one child "Ab"
// holding the text "xy".
const BYTE kTree[] = {
    0x24, 0x00, 0x04, 0x00, 0x00, 0x00,  // root: wLength 36, wValueLength 4, binary
    'R', 0, 0, 0,                        // key "R"
    0x00, 0x00,                          // padding to 4
    0x11, 0x22, 0x33, 0x44,              // value
    0x14, 0x00, 0x03, 0x00, 0x01, 0x00,  // child at 16: wLength 20, 3 characters, text
    'A', 0, 'b', 0, 0, 0,                // key "Ab"
    'x', 0, 'y', 0, 0, 0,                // value "xy"
    0x00, 0x00,                          // padding to 36
};

TEST(VersionInfo, WalksAHandLaidTreeAndRefusesDamagedOnes) {
  LPVOID value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(kTree, u"\\", &value, &length));
  // The root's header takes 6 bytes and its key 4, so the value begins at 10 rounded up to 12.
  EXPECT_EQ(static_cast<const BYTE*>(value), kTree + 12);
  EXPECT_EQ(length, 4u);
  ASSERT_TRUE(VerQueryValue(kTree, u"\\ab", &value, &length));
  EXPECT_EQ(static_cast<const BYTE*>(value), kTree + 28);
  // A text value's length counts characters with the terminating zero, while the binary root value
  // above counts bytes.
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"xy");
  EXPECT_FALSE(VerQueryValue(kTree, u"\\Ab\\deeper", &value, &length));

  // A child whose length reaches past its parent, and a value past its block, are not followed.
  std::vector<BYTE> damaged(kTree, kTree + sizeof kTree);
  // The child would now run from 16 to 80, though the root ends at 36.
  damaged[16] = 0x40;
  EXPECT_FALSE(VerQueryValue(damaged.data(), u"\\Ab", &value, &length));
  damaged = std::vector<BYTE>(kTree, kTree + sizeof kTree);
  // The value would now claim 32 characters, or 64 bytes, where the child has 8 bytes left after
  // its header and key.
  damaged[18] = 0x20;
  EXPECT_FALSE(VerQueryValue(damaged.data(), u"\\Ab", &value, &length));
}

}  // namespace
