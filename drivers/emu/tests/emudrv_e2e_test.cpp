// The simulation plug-in as the runtime uses it: loaded by name, registered, created through
// the registry, advised, initialised and given variables; its ramp values arrive as value
// lists, a write shows in the values, an unadvised channel falls silent, a damaged command is
// answered as failed while the driver goes on, and the plug-in unloads cleanly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "DrvKit32/KanalObj.h"
#include "DrvTestRuntime.h"
#include "com_test_env.h"
#include "EmuTestEnv.h"
#include "SimulConfig.h"
#include "platform/kernel_module.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_registry.h"
#include "platform/objbase.h"
#include "platform/ocidl.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/DrvCmdInit.h"

namespace {

using drvtest::Bytes;

// The registration test spells the same class id as text, so both must change together. The first
// two bytes of the array form the fourth group there: 0x97, 0x97 and then 0x08 onwards become
// 9797-080009ABB492.
constexpr CLSID kEmuClsid = {0xDA93FE0B, 0x098D, 0x11D2, {0x97, 0x97, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};
// These numbers go into SetPvID and come back as GetKanalNummer of each value, which is how a test
// tells its channels apart; two channels of one driver need different ones.
constexpr DWORD kRamp = 1;     // MERKER WORD offset 20
constexpr DWORD kStored = 2;   // HARDDISK WORD offset 5
constexpr DWORD kSecond = 3;   // MERKER WORD offset 40
constexpr DWORD kErrorText = 4;  // the driver's error text (status variable, selector 30)

template <class F>
F Export(HMODULE module, const char* name) {
  // The step through void (*)() keeps the compiler from warning about a cast between unlike
  // function types. An unknown name gives null, which both casts keep, so the result can be tested
  // before the call.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class EmuDriverTest : public ComTestEnv {
 protected:
  void SetUp() override {
    ComTestEnv::SetUp();
    WriteSettings();
  }

  // The test's own settings beside its program: a fast send cycle, no dump file, a ramp of 10
  // per step on the topic.
  void WriteSettings() {
    std::ofstream ini(emutest::ProgramFolderSettings(), std::ios::binary | std::ios::trunc);
    // The section name must equal the topic in InitCommand, or the driver would not find these
    // ramp settings. From 0 in steps of 10 the ramp needs 6000 steps to reach 60000, so it does
    // not fall back during a test.
    ini << "[RT]\r\nDRIVER_SENDCYCLE=50\r\n[SIMULATOR]\r\nBACKUP=0\r\n"
        << "[EMUTEST]\r\nRampe=1\r\nObergrenze=60000\r\nUntergrenze=0\r\nSchrittweite=10\r\n";
  }

  // The configuration is serialised into its own memory file first, because the init command
  // carries it as bytes. The finished command is then turned into bytes as well, the form in which
  // Exchange sends it.
  static Bytes InitCommand() {
    CSimulConfig cfg;
    cfg.m_GenGlobalUpdateTime = 100;
    QV_CMemFile cfgBytes(1024);
    CDrvCfg::Store(cfgBytes, cfg, DRVCFG_DATE_ALL);
    CDrvInit init(6500, u"\\", u"/nonexistent/", u"Project", u"/tmp/project", u"EMUTEST", u"/tmp/data", cfgBytes, 1,
                  CCmdDrv::RUN_STATE_17, u"", 0, 0, 7, CDrvInit::NET_TOPOLOGY_DEFAULT, 0);
    return drvtest::CommandBytes(init);
  }

  // Makes an unsigned 16-bit variable at station 0, data block 0 and bit 0. A test that needs
  // another data type or an array changes the returned object before the command is turned into
  // bytes; later changes would not reach the driver.
  static CDrvVariable* Variable(DWORD dwPvID, WORD wArea, DWORD dwOffset) {
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwPvID);
    pVar->SetName(u"V");
    pVar->SetKanalTyp(wArea);
    pVar->SetDatenart(QV_TYPE_UINT);
    pVar->SetAddressInfo(new CAddressInfo(0, 0, dwOffset, 0, nullptr));
    return pVar;
  }

  // The channel is compared first, so values of other channels, such as the error text, are not
  // converted to a number.
  static bool HasValue(const std::vector<WS>& values, DWORD dwChannel, const std::function<bool(double)>& test) {
    return std::any_of(values.begin(), values.end(), [&](const WS& value) {
      return value.GetKanalNummer() == dwChannel && test(value.COleVariantToDouble());
    });
  }
};

// The steps form one test because each needs the driver state left by the one before: registered,
// created, advised, initialised, and only then given variables.
TEST_F(EmuDriverTest, RuntimeRoundTrip) {
  HMODULE module = LoadLibraryW(u"EMUDRV.DLL");
  ASSERT_NE(module, nullptr);
  auto registerServer = Export<HRESULT (*)()>(module, "DllRegisterServer");
  auto unregisterServer = Export<HRESULT (*)()>(module, "DllUnregisterServer");
  auto getClsid = Export<HRESULT (*)(CLSID*)>(module, "DllvynOrGetClassCLSID");
  ASSERT_TRUE(registerServer && unregisterServer && getClsid);
  // Registration must come before CoCreateInstance, which finds the module through the class's
  // registry entry.
  ASSERT_EQ(registerServer(), S_OK);
  CLSID clsid{};
  ASSERT_EQ(getClsid(&clsid), S_OK);
  EXPECT_TRUE(clsid == kEmuClsid);
  EXPECT_EQ(getClsid(nullptr), E_POINTER);

  IDriverServer* pDriver = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDriverServer,
                             reinterpret_cast<void**>(&pDriver)),
            S_OK);
  // Held by pointer so that the connection can be ended at a chosen point, before the driver is
  // released and the module unloaded.
  auto advised = std::make_unique<drvtest::AdvisedSink>(pDriver);
  drvtest::RecordingSink* pSink = &advised->Sink();
  const auto lCookie = static_cast<LONG>(advised->Cookie());
  ASSERT_NE(lCookie, 0);

  // Initialisation and advise: result-only answers, schema 1 and result 0.
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, CCmdDrv::CMD_INIT, InitCommand()), (Bytes{0x01, 0x00}));
  CDrvCmdAdviseVar advise;
  advise.Add(Variable(kRamp, 8, 20));
  advise.Add(Variable(kStored, 21, 5));
  advise.Add(Variable(kSecond, 8, 40));
  CDrvVariable* pErrorText = Variable(kErrorText, DRV_OBJTYPE_STATUS, 30);
  // Variable() sets an unsigned number; the error state is wanted as text here, so the type is
  // replaced before the command is serialised.
  pErrorText->SetDatenart(QV_TYPE_STRING);
  advise.Add(pErrorText);
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, CCmdDrv::CMD_ADVISE_VAR, drvtest::CommandBytes(advise)),
            (Bytes{0x01, 0x00}));

  // The ramp counts up in value lists sent to this sink.
  ASSERT_TRUE(pSink->WaitFor([&](const auto& calls) {
    // Reaching 30 takes three steps of 10 from 0, so a single first value cannot satisfy this. The
    // test is for at least 30, as a list with exactly that value might be missed.
    return HasValue(drvtest::RecordingSink::ValuesOf(calls), kRamp, [](double v) { return v >= 30; });
  }));
  // The driver's error state as its text from the plug-in's resources.
  EXPECT_TRUE(pSink->WaitFor([&](const auto& calls) {
    // The recorder has not been cleared since the advise, so a text that came with the first lists
    // is found too.
    for (const WS& value : drvtest::RecordingSink::ValuesOf(calls)) {
      CString text;
      value.COleVariantToCString(text);
      if (value.GetKanalNummer() == kErrorText && text == u"DrvError: 0 Kein Fehler vorhanden.") return true;
    }
    return false;
  }));
  for (const auto& call : pSink->Calls()) {
    if (call.lCode == DRIVER_CODE_VALUE_LIST) {
      EXPECT_EQ(call.lCookie, lCookie);
    }
  }

  // A write to the HARDDISK cell is read back.
  CDrvCmdPokeValue poke;
  CAddressInfo stored(0, 0, 5, 0, nullptr);
  // Channel, area 21 and offset 5 repeat what kStored was advised with. 1234 is no multiple of the
  // ramp step 10, so a cell counting up from 0 could not show it by itself.
  poke.Add(new WP(CString(u"V"), QV_TYPE_UINT, kStored, &stored, 21, 0, 1, 1234.0, 0, 1));
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, CCmdDrv::CMD_POKE_VALUE, drvtest::CommandBytes(poke)),
            (Bytes{0x01, 0x00}));
  EXPECT_TRUE(pSink->WaitFor([&](const auto& calls) {
    return HasValue(drvtest::RecordingSink::ValuesOf(calls), kStored, [](double v) { return v == 1234; });
  }));

  // Unadvised, the ramp falls silent while the second channel goes on.
  CArray<DWORD, DWORD> ids;
  ids.Add(kRamp);
  CDrvCmdUnAdviseVar unadvise(ids);
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, CCmdDrv::CMD_UNADVISE_VAR, drvtest::CommandBytes(unadvise)),
            (Bytes{0x01, 0x00}));
  Sleep(300);  // lists queued before the unadvise may still arrive
  // Cleared after the pause, not before it: a late ramp value left in the recorder would fail the
  // check for silence below.
  pSink->Clear();
  ASSERT_TRUE(pSink->WaitFor([&](const auto& calls) {
    auto values = drvtest::RecordingSink::ValuesOf(calls);
    // Three values of the second channel prove that the driver kept reading and sending after the
    // clear. Without them the following check would also pass on an empty recorder.
    return std::count_if(values.begin(), values.end(), [](const WS& v) { return v.GetKanalNummer() == kSecond; }) >= 3;
  }));
  // The condition accepts any number, so a single ramp value of whatever size fails the test.
  EXPECT_FALSE(HasValue(pSink->Values(), kRamp, [](double) { return true; }));

  // Damaged bytes and a code without a command class: answered as failed, nothing stops.
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, CCmdDrv::CMD_ADVISE_VAR, Bytes{0xFF, 0x01, 0x02}),
            (Bytes{0x01, 0x01}));
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, 12, Bytes{0x00}), (Bytes{0x01, 0x01}));
  // Cleared so that only values arriving after the two failed commands count as proof that the
  // driver still runs.
  pSink->Clear();
  EXPECT_TRUE(pSink->WaitFor([&](const auto& calls) {
    return HasValue(drvtest::RecordingSink::ValuesOf(calls), kSecond, [](double) { return true; });
  }));

  CDrvCmdTerminate terminate;
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, CCmdDrv::CMD_TERMINATE, drvtest::CommandBytes(terminate)),
            (Bytes{0x01, 0x00}));
  // The order matters: the sink was advised on pDriver and is given up while that pointer is
  // valid, then the reference goes, and the module last. Unloading earlier would leave pDriver
  // pointing into unmapped code.
  advised.reset();
  pDriver->Release();
  EXPECT_EQ(unregisterServer(), S_OK);
  // Lets COM drop its own hold on the module, taken by CoCreateInstance; FreeLibrary then returns
  // the one from LoadLibraryW.
  CoFreeUnusedLibraries();
  EXPECT_TRUE(FreeLibrary(module));
}

// An array of unsigned 8-bit values on HARDDISK, longer than one request: every cell's low byte
// arrives as one VT_UI1 element of one array value.
TEST_F(EmuDriverTest, AByteArrayOnHarddiskArrivesAsOneArrayOfItsCellsLowBytes) {
  constexpr DWORD kBlock = 5;
  // From offset 300 the array ends at cell 597, inside the HARDDISK minimum of 1024 cells. At 48
  // bytes per cell it covers 14304 bytes.
  constexpr DWORD kLength = 298;
  HMODULE module = LoadLibraryW(u"EMUDRV.DLL");
  ASSERT_NE(module, nullptr);
  auto registerServer = Export<HRESULT (*)()>(module, "DllRegisterServer");
  auto unregisterServer = Export<HRESULT (*)()>(module, "DllUnregisterServer");
  ASSERT_EQ(registerServer(), S_OK);
  IDriverServer* pDriver = nullptr;
  ASSERT_EQ(CoCreateInstance(kEmuClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDriverServer,
                             reinterpret_cast<void**>(&pDriver)),
            S_OK);
  auto advised = std::make_unique<drvtest::AdvisedSink>(pDriver);
  drvtest::RecordingSink* pSink = &advised->Sink();
  const auto lCookie = static_cast<LONG>(advised->Cookie());
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, CCmdDrv::CMD_INIT, InitCommand()), (Bytes{0x01, 0x00}));
  CDrvCmdAdviseVar advise;
  CDrvVariable* pBlock = Variable(kBlock, 21, 300);
  pBlock->SetDatenart(QV_TYPE_USINT);
  pBlock->SetArrSize(kLength);
  advise.Add(pBlock);
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, CCmdDrv::CMD_ADVISE_VAR, drvtest::CommandBytes(advise)),
            (Bytes{0x01, 0x00}));
  EXPECT_TRUE(pSink->WaitFor([&](const auto& calls) {
    for (const WS& value : drvtest::RecordingSink::ValuesOf(calls)) {
      if (value.GetKanalNummer() != kBlock) continue;
      const VARIANT& whole = value.GetWert();
      // The array holds VARIANTs, not plain bytes, so each element carries its own type, which is
      // checked below.
      if (whole.vt != (VT_ARRAY | VT_VARIANT)) continue;
      // These start values give a length of 0 if the bounds cannot be read, so such an array is
      // passed over.
      LONG nLower = 0, nUpper = -1;
      SafeArrayGetLBound(whole.parray, 1, &nLower);
      SafeArrayGetUBound(whole.parray, 1, &nUpper);
      if (nUpper - nLower + 1 != static_cast<LONG>(kLength)) continue;
      // The last element is examined because it lies in the last part read, and so shows that the
      // joining reached the end.
      LONG nLast = nUpper;
      VARIANT element;
      VariantInit(&element);
      // SafeArrayGetElement hands out a copy that the caller must clear. The type is tested before
      // VariantClear, which resets it to VT_EMPTY.
      const bool bByte = SUCCEEDED(SafeArrayGetElement(whole.parray, &nLast, &element)) && element.vt == VT_UI1;
      VariantClear(&element);
      return bByte;
    }
    return false;
  }));
  CDrvCmdTerminate terminate;
  EXPECT_EQ(drvtest::Exchange(pDriver, lCookie, CCmdDrv::CMD_TERMINATE, drvtest::CommandBytes(terminate)),
            (Bytes{0x01, 0x00}));
  advised.reset();
  pDriver->Release();
  EXPECT_EQ(unregisterServer(), S_OK);
  CoFreeUnusedLibraries();
  EXPECT_TRUE(FreeLibrary(module));
}

// The text of a key under the classes root (default value for a null name); empty when missing.
std::u16string KeyText(const std::u16string& key, const char16_t* name = nullptr) {
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return {};
  std::u16string text = vyn::RegistryText(hKey, name);
  RegCloseKey(hKey);
  return text;
}

// KeyText gives an empty text both for a missing key and for one without a value, so the check
// after unregistering needs this function.
bool KeyExists(const std::u16string& key) {
  HKEY hKey = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
  RegCloseKey(hKey);
  return true;
}

TEST_F(EmuDriverTest, RegistrationWritesTheClassAndItsProgIds) {
  HMODULE module = LoadLibraryW(u"EMUDRV.DLL");
  ASSERT_NE(module, nullptr);
  auto registerServer = Export<HRESULT (*)()>(module, "DllRegisterServer");
  auto unregisterServer = Export<HRESULT (*)()>(module, "DllUnregisterServer");
  auto canUnload = Export<HRESULT (*)()>(module, "DllCanUnloadNow");
  ASSERT_EQ(registerServer(), S_OK);
  ASSERT_EQ(registerServer(), S_OK);  // again: the same keys
  const std::u16string clsid = u"{DA93FE0B-098D-11D2-9797-080009ABB492}";
  const std::u16string description = u"DrvKit 1.0 Object DriverServer";
  const std::u16string p1 = u"emudrv.DriverServer.1";
  const std::u16string p0 = u"emudrv.DriverServer";
  EXPECT_EQ(KeyText(p1), description);
  EXPECT_EQ(KeyText(p1 + u"\\CLSID"), clsid);
  EXPECT_EQ(KeyText(p0), description);
  EXPECT_EQ(KeyText(p0 + u"\\CLSID"), clsid);
  EXPECT_EQ(KeyText(p0 + u"\\CurVer"), p1);
  EXPECT_EQ(KeyText(u"CLSID\\" + clsid), description);
  EXPECT_EQ(KeyText(u"CLSID\\" + clsid + u"\\ProgID"), p1);
  EXPECT_EQ(KeyText(u"CLSID\\" + clsid + u"\\VersionIndependentProgID"), p0);
  const std::u16string inproc = u"CLSID\\" + clsid + u"\\InprocServer32";
  // Only the file name is compared, since the folder before it depends on where the module lies.
  EXPECT_NE(KeyText(inproc).find(u"emudrv.so"), std::u16string::npos);
  EXPECT_EQ(KeyText(inproc, u"ThreadingModel"), u"both");

  IDriverServer* pDriver = nullptr;
  ASSERT_EQ(CoCreateInstance(kEmuClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDriverServer,
                             reinterpret_cast<void**>(&pDriver)),
            S_OK);
  // A living object must keep the module loaded, so the answer changes to S_OK only once the
  // reference is released. The export stays callable because the test holds the module itself.
  EXPECT_EQ(canUnload(), S_FALSE);
  pDriver->Release();
  EXPECT_EQ(canUnload(), S_OK);

  EXPECT_EQ(unregisterServer(), S_OK);
  EXPECT_FALSE(KeyExists(u"CLSID\\" + clsid));
  EXPECT_FALSE(KeyExists(p1));
  EXPECT_FALSE(KeyExists(p0));
  CoFreeUnusedLibraries();
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
