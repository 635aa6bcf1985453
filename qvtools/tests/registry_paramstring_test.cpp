// Parameter strings and the network time-outs.
#include <gtest/gtest.h>

#include <string>

#include "QvTempFolder.h"
#include "platform/text.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_ParamString.h"

namespace {

struct GetCase {
  const char16_t* text;
  const char16_t* key;
  const char16_t* expected;
};

// An entry counts only when a semicolon closes it, so b=2 at the end of the text gives the
// default, as does an empty value. Keys are compared with their case, and blanks in a value are
// kept.
TEST(RegistryParamString, GetsWholeKeys) {
  const GetCase cases[] = {
      {u"a=1;b=2;", u"b", u"2"},
      {u"a=1;b=2", u"b", u"dflt"},
      {u"a=;b=2;", u"a", u"dflt"},
      {u"a=1;b=2;", u"c", u"dflt"},
      {u"a=1;b=2;", u"B", u"dflt"},
      {u"", u"a", u"dflt"},
      // Whole keys only: not the end of a longer key, nor a text inside a value.
      {u"GROUPID=5;ID=7;", u"ID", u"7"},
      {u"GROUPID=5;", u"ID", u"dflt"},
      {u"filter=case=1;case=2;", u"case", u"2"},
      {u";c=3;", u"c", u"3"},
      {u"HOST= my host ;", u"HOST", u" my host "},
      {u"DEVICE=TCP/IP;PORT=1200;", u"PORT", u"1200"},
  };
  for (const GetCase& c : cases) {
    EXPECT_EQ(c_toolsGetStringStr(c.text, c.key, u"dflt"), CString(c.expected))
        << vyn::Utf16ToUtf8(c.text) << " / " << vyn::Utf16ToUtf8(c.key);
  }
}

TEST(RegistryParamString, GetsIntegers) {
  EXPECT_EQ(c_toolsGetStringInt(u"PORT=1200;TIMEOUT=-3;", u"PORT", 1101), 1200);
  EXPECT_EQ(c_toolsGetStringInt(u"PORT=1200;TIMEOUT=-3;", u"TIMEOUT", 10), -3);
  // Leading digits are enough, so 12ab gives 12, and a value without digits gives 0. The default
  // is used here only when the key is missing.
  EXPECT_EQ(c_toolsGetStringInt(u"PORT=12ab;", u"PORT", 1101), 12);
  EXPECT_EQ(c_toolsGetStringInt(u"PORT=abc;", u"PORT", 1101), 0);
  EXPECT_EQ(c_toolsGetStringInt(u"DEVICE=TCP/IP;", u"PORT", 1101), 1101);
  // The smallest int is written as a difference because 2147483648 does not fit an int literal.
  EXPECT_EQ(c_toolsGetStringInt(u"", u"PORT", -2147483647 - 1), -2147483647 - 1);
}

struct SetCase {
  const char16_t* before;
  const char16_t* key;
  const char16_t* value;
  const char16_t* after;
};

// A known key gets its new value in place and an unknown one is appended. A doubled semicolon at
// the end shrinks to one, an unclosed last entry is closed, and an empty text gains a leading
// semicolon, giving ;c=3;.
TEST(RegistryParamString, SetsWholeKeys) {
  const SetCase cases[] = {
      {u"a=1;b=2;", u"a", u"7", u"a=7;b=2;"},
      {u"a=1;b=2;", u"b", u"", u"a=1;b=;"},
      {u"a=1;b=2;", u"c", u"3", u"a=1;b=2;c=3;"},
      {u"a=1;b=2;;", u"c", u"3", u"a=1;b=2;c=3;"},
      {u"", u"c", u"3", u";c=3;"},
      {u"GROUPID=5;", u"ID", u"7", u"GROUPID=5;ID=7;"},
      {u"x=ID;ID=1;", u"ID", u"2", u"x=ID;ID=2;"},
      {u"a=1;b=2", u"b", u"3", u"a=1;b=3;"},
  };
  for (const SetCase& c : cases) {
    CString text(c.before);
    c_toolsSetStringStr(text, c.key, c.value);
    EXPECT_EQ(text, CString(c.after)) << vyn::Utf16ToUtf8(c.before) << " / " << vyn::Utf16ToUtf8(c.key);
    // An empty value can be written but reads back as the default, so the expectation changes for
    // that case.
    EXPECT_EQ(c_toolsGetStringStr(text, c.key, u"dflt"), CString(*c.value ? c.value : u"dflt"));
  }
}

struct TimeoutCase {
  const char* settings;
  DWORD watchdog;
  DWORD netModul;
};

// Settings below 5000 are raised to 5000, and a missing watchdog setting gives 30000. A missing
// net module setting takes the watchdog's value: 60000 alone gives 60000 for both, while an added
// 4000 gives 5000 for the second. Section and key names match in either case.
TEST(RegistryNetTimeout, MinimumAndDefaults) {
  const TimeoutCase cases[] = {
      {"[NETZ]\r\nNET_TIMEOUT_MSEC=1000\r\n", 5000, 5000},
      {"[NETZ]\r\nOTHER=1\r\n", 30000, 30000},
      {"[NETZ]\r\nNET_TIMEOUT_MSEC=0\r\n", 5000, 5000},
      {"[NETZ]\r\nNET_TIMEOUT_MSEC=60000\r\n", 60000, 60000},
      {"[NETZ]\r\nNET_TIMEOUT_MSEC=60000\r\nNET_NETMODULTIMEOUT_MSEC=4000\r\n", 60000, 5000},
      {"[netz]\r\nnet_timeout_msec=7000\r\nNET_NETMODULTIMEOUT_MSEC=9000\r\n", 7000, 9000},
      // A negative setting counts as below the minimum.
      {"[NETZ]\r\nNET_TIMEOUT_MSEC=-1\r\nNET_NETMODULTIMEOUT_MSEC=-20000\r\n", 5000, 5000},
  };
  for (const TimeoutCase& c : cases) {
    QvTempFolder folder;
    folder.write("VYNOR6.INI", c.settings);
    // The watchdog time is read first because it serves as the default for the net module time.
    const DWORD watchdog = vyn::ReadWatchdogTimeout(u"\\VYNOR6.INI");
    EXPECT_EQ(watchdog, c.watchdog) << c.settings;
    EXPECT_EQ(vyn::ReadNetModulTimeout(u"\\VYNOR6.INI", watchdog), c.netModul) << c.settings;
  }
  EXPECT_EQ(vyn::ReadWatchdogTimeout(u"\\MISSING.INI"), 30000u);
  EXPECT_EQ(vyn::ReadNetModulTimeout(u"\\MISSING.INI", 45000), 45000u);
}

TEST(RegistryNetTimeout, ReadOncePerProcess) {
  const DWORD watchdog = c_toolsWatchdogTimeout();
  // The expected number depends on the settings file in reach, so the test compares with a direct
  // read and fixes only the minimum.
  EXPECT_EQ(watchdog, vyn::ReadWatchdogTimeout(u"VYNOR6.INI"));
  EXPECT_GE(watchdog, 5000u);
  EXPECT_EQ(c_toolsWatchdogTimeout(), watchdog);
  const DWORD netModul = c_toolsNetModulTimeout();
  EXPECT_EQ(netModul, vyn::ReadNetModulTimeout(u"VYNOR6.INI", watchdog));
  EXPECT_EQ(c_toolsNetModulTimeout(), netModul);
}

}  // namespace
