// The UUID functions.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/kernel_time.h"
#include "qvtools/QV_Uuid.h"

namespace {

TEST(LibraryUuid, NilAndEqual) {
  UUID uuid{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  // Starting at -1, which is not RPC_S_OK, shows that the call itself wrote the status.
  RPC_STATUS status = -1;
  EXPECT_EQ(UuidIsNil(&uuid, &status), 0);
  EXPECT_EQ(status, RPC_S_OK);
  UUID same = uuid;
  EXPECT_EQ(UuidEqual(&uuid, &same, &status), 1);
  EXPECT_EQ(UuidEqual(&uuid, &uuid, &status), 1);
  // Only the last of the 16 bytes differs, so a comparison that stopped early would still report
  // equality.
  same.Data4[7] = 9;
  EXPECT_EQ(UuidEqual(&uuid, &same, &status), 0);
  EXPECT_EQ(status, RPC_S_OK);
  EXPECT_EQ(UuidCreateNil(&uuid), RPC_S_OK);
  EXPECT_EQ(UuidIsNil(&uuid, &status), 1);

  EXPECT_EQ(UuidCreateNil(nullptr), RPC_S_INVALID_ARG);
  EXPECT_EQ(UuidIsNil(nullptr, &status), 0);
  EXPECT_EQ(status, RPC_S_INVALID_ARG);
  // Reset because status already holds RPC_S_INVALID_ARG from the call before, which would hide a
  // missing write.
  status = -1;
  EXPECT_EQ(UuidEqual(&uuid, nullptr, &status), 0);
  EXPECT_EQ(status, RPC_S_INVALID_ARG);
}

TEST(LibraryUuid, TextForm) {
  UUID uuid{0x0c733a30, 0x2a1c, 0x11ce, {0xad, 0xe5, 0x00, 0xaa, 0x00, 0x44, 0x77, 0x3d}};
  RPC_WSTR text = nullptr;
  ASSERT_EQ(UuidToString(&uuid, &text), RPC_S_OK);
  // The first three groups are numbers printed with their high digits first; Data4 follows byte by
  // byte, with a hyphen after its second byte.
  EXPECT_EQ(std::u16string(text), u"0c733a30-2a1c-11ce-ade5-00aa0044773d");
  UUID back{};
  EXPECT_EQ(UuidFromString(text, &back), RPC_S_OK);
  RPC_STATUS status = -1;
  EXPECT_EQ(UuidEqual(&uuid, &back, &status), 1);
  // The string belongs to the caller and is released only after UuidFromString has read it.
  EXPECT_EQ(RpcStringFree(&text), RPC_S_OK);

  char16_t upper[] = u"0C733A30-2A1C-11CE-ADE5-00AA0044773D";
  EXPECT_EQ(UuidFromString(upper, &back), RPC_S_OK);
  EXPECT_EQ(UuidEqual(&uuid, &back, &status), 1);
  char16_t braced[] = u"{0c733a30-2a1c-11ce-ade5-00aa0044773d}";
  EXPECT_NE(UuidFromString(braced, &back), RPC_S_OK);
  char16_t bad[] = u"not a uuid";
  EXPECT_NE(UuidFromString(bad, &back), RPC_S_OK);
  EXPECT_EQ(UuidFromString(upper, nullptr), RPC_S_INVALID_ARG);
}

TEST(LibraryUuid, CreatedFromTimeWithVersionBits) {
  FILETIME before;
  GetSystemTimeAsFileTime(&before);
  std::set<std::u16string> seen;
  for (int i = 0; i < 100; ++i) {
    UUID uuid{};
    ASSERT_EQ(UuidCreate(&uuid), RPC_S_OK);
    EXPECT_EQ(uuid.Data3 & 0xF, 2);
    // Bits 32 to 63 of the file time: at or after the time taken before.
    const ULONGLONG high = (static_cast<ULONGLONG>(uuid.Data3 & 0xFFF0) << 16) | uuid.Data2;
    // The version takes the low four bits of Data3, so bits 16 to 19 of the high word are lost.
    // The earlier time is masked alike: 0x01DC1234 would be compared as 0x01D01234.
    EXPECT_GE(high, (before.dwHighDateTime & 0xFFF0FFFFu));
    RPC_WSTR text = nullptr;
    ASSERT_EQ(UuidToString(&uuid, &text), RPC_S_OK);
    seen.insert(text);
    RpcStringFree(&text);
  }
  // The set drops duplicates, so 100 entries mean that 100 quick calls gave 100 different values.
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(UuidCreate(nullptr), RPC_S_INVALID_ARG);
}

}  // namespace
