// Host names and the test whether a DDE server name designates a driver program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "QvTempFolder.h"
#include "platform/kernel_registry.h"
#include "platform/text.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_Registry.h"

namespace {

TEST(LibraryHost, LocalNames) {
  // The buffer is zeroed and its last byte held back from the call, so the name stays terminated
  // even if gethostname fills the rest.
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name - 1), 0);
  const std::string local(name);
  EXPECT_EQ(c_toolsGetIAdresse(), CString(vyn::AnsiToUtf16(local).c_str()));
  EXPECT_EQ(c_toolsGetComputername(), CString(vyn::AnsiToUtf16(local.substr(0, 15)).c_str()));
  // Comparing addresses shows that both calls return a reference to one and the same string, not a
  // fresh copy.
  EXPECT_EQ(&c_toolsGetComputername(), &c_toolsGetComputername());
}

TEST(LibraryHost, DottedAddressesStay) {
  EXPECT_EQ(c_toolsGetHostname(u"192.168.10.20", FALSE), CString(u"192.168.10.20"));
  // TRUE cuts at the first dot, and a dotted address is no exception: only "192" remains.
  EXPECT_EQ(c_toolsGetHostname(u"192.168.10.20", TRUE), CString(u"192"));
  EXPECT_EQ(c_toolsGetHostname(u"127.0.0.1", FALSE), CString(u"127.0.0.1"));
}

TEST(LibraryHost, NamesResolveInCapitals) {
  // What localhost resolves to depends on the machine, so only properties are checked: capitals,
  // not empty, and a short form that is the dot-free beginning of the long one.
  const CString resolved = c_toolsGetHostname(u"localhost", FALSE);
  CString expected = resolved;
  expected.MakeUpper();
  EXPECT_EQ(resolved, expected);
  EXPECT_FALSE(resolved.IsEmpty());
  const CString shortForm = c_toolsGetHostname(u"localhost", TRUE);
  EXPECT_LT(shortForm.Find(u'.'), 0);
  EXPECT_EQ(resolved.Find(shortForm), 0);
}

TEST(LibraryHost, DriverByServerName) {
  EXPECT_TRUE(c_toolsIstTreiber(u"\\Windows\\EmuDrv.exe", u"topic", u"emudrv.exe"));
  EXPECT_TRUE(c_toolsIstTreiber(u"EMUDRV", u"topic", u"EmuDrv.EXE"));
  EXPECT_FALSE(c_toolsIstTreiber(u"ADSDRV", u"topic", u"emudrv.exe"));
  // The whole base name has to match; a beginning such as EMUDR is not enough.
  EXPECT_FALSE(c_toolsIstTreiber(u"EMUDR", u"topic", u"emudrv"));
}

TEST(LibraryHost, DriverByNetworkShare) {
  QvTempFolder folder;
  vyn::RegistryForget();
  const char16_t link[] = u"emudrv|topic";
  ASSERT_TRUE(c_toolsCreateKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\NetDDE\\DDE Shares\\SHARE1", nullptr, 0,
                               KEY_ALL_ACCESS, nullptr, nullptr));
  // The size is in bytes and includes the terminating null: 13 units of two bytes make 26.
  ASSERT_TRUE(c_toolsWriteRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\NetDDE\\DDE Shares\\SHARE1",
                                   u"OldStyleLink", REG_SZ, reinterpret_cast<const BYTE*>(link), sizeof link));
  // Share names match whatever their case, and the link's part before the bar, emudrv, is what the
  // driver name is compared with.
  EXPECT_TRUE(c_toolsIstTreiber(u"\\\\host\\NDDE$", u"share1", u"EmuDrv.exe"));
  EXPECT_FALSE(c_toolsIstTreiber(u"\\\\host\\NDDE$", u"share1", u"adsdrv.exe"));
  EXPECT_FALSE(c_toolsIstTreiber(u"\\\\host\\ndde$", u"share2", u"emudrv.exe"));
  // Not a share: the server name itself is looked at.
  EXPECT_TRUE(c_toolsIstTreiber(u"\\\\host\\emudrv", u"share2", u"emudrv.exe"));
  vyn::RegistryForget();
}

}  // namespace
