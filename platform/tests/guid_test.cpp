/*
 * Checks GUIDs as text and as stored bytes, first through the vyn functions and then through the
 * platform's own calls, which are stricter about braces.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/guid.h"

namespace {
const GUID kSample = {0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
}

TEST(Guid, RegistryFormRoundTrips) {
  EXPECT_EQ(vyn::GuidToString(kSample), u"{00020400-0000-0000-C000-000000000046}");
  GUID parsed;
  ASSERT_TRUE(vyn::GuidFromString(u"{00020400-0000-0000-c000-000000000046}", parsed));
  EXPECT_EQ(parsed, kSample);
  ASSERT_TRUE(vyn::GuidFromString(u"00020400-0000-0000-C000-000000000046", parsed));
  EXPECT_EQ(parsed, kSample);
  // In order: empty, one digit short, a digit that is not hexadecimal, a wrong separator and wrong
  // brackets.
  for (const char16_t* bad : {u"", u"{00020400-0000-0000-C000-00000000004}", u"{00020400-0000-0000-C000-00000000004G}",
                              u"{00020400+0000-0000-C000-000000000046}", u"(00020400-0000-0000-C000-000000000046)"})
    EXPECT_FALSE(vyn::GuidFromString(bad, parsed));
}

TEST(Guid, StoredBytesAreLittleEndianFields) {
  const GUID g = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
  BYTE bytes[16];
  vyn::GuidToBytes(g, bytes);
  // The first three fields are stored lowest byte first; the last eight bytes keep their order.
  const BYTE expected[16] = {0x78, 0x56, 0x34, 0x12, 0xBC, 0x9A, 0xF0, 0xDE, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(0, memcmp(bytes, expected, 16));
  EXPECT_EQ(vyn::GuidFromBytes(bytes), g);
}

TEST(Guid, PlatformFunctions) {
  OLECHAR text[39];
  // 38 characters and the terminator make 39. The refused call after it leaves the text usable for
  // CLSIDFromString.
  EXPECT_EQ(StringFromGUID2(kSample, text, 39), 39);
  EXPECT_EQ(StringFromGUID2(kSample, text, 38), 0);
  CLSID clsid;
  EXPECT_EQ(CLSIDFromString(text, &clsid), S_OK);
  EXPECT_EQ(clsid, kSample);
  EXPECT_EQ(CLSIDFromString(u"00020400-0000-0000-C000-000000000046", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(IIDFromString(u"junk", &clsid), E_INVALIDARG);

  GUID a, b;
  ASSERT_EQ(CoCreateGuid(&a), S_OK);
  ASSERT_EQ(CoCreateGuid(&b), S_OK);
  EXPECT_NE(a, b);
  // A random GUID carries version 4 in the top four bits of Data3 and the bits 10 at the top of
  // Data4.
  EXPECT_EQ(a.Data3 >> 12, 4);
  EXPECT_EQ(a.Data4[0] & 0xC0, 0x80);
}
