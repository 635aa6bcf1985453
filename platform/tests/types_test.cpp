/*
 * Pins the widths of the basic types, the packing of words and colours, and the error code
 * conversions. The widths are checked while compiling, the rest at run time.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/base.h"

TEST(Types, HaveTheDeviceWidths) {
  static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4);
  static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(UINT) == 4 && sizeof(BOOL) == 4);
  static_assert(sizeof(LONGLONG) == 8 && sizeof(TCHAR) == 2 && sizeof(GUID) == 16);
  static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
  EXPECT_EQ(MAKELONG(0x1234, 0xABCD), static_cast<LONG>(0xABCD1234u));
  EXPECT_EQ(LOWORD(0xABCD1234u), 0x1234);
  EXPECT_EQ(HIWORD(0xABCD1234u), 0xABCD);
  // Red is in the lowest byte and blue in the third.
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}

TEST(Errors, HresultsAndLastError) {
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_TRUE(FAILED(E_FAIL));
  // Failure bit, facility 7 and code 2 make 0x80070002; code 0 must stay S_OK instead of gaining
  // the failure bit.
  EXPECT_EQ(static_cast<DWORD>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)), 0x80070002u);
  EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(vyn_ErrnoToWin32(ENOENT), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}
