// End to end with the simulation plug-in: a project folder from the demo writer whose variables
// are bound to emudrv; the project loads, the manager starts the driver, a connection advises;
// the ramp variable follows the simulated value, a write comes back in its variable, the generic
// stop ends the updates and the unload with the stop flag set ends the plug-in. The main thread
// pumps; every wait is bounded.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "MsgBoxTesting.h"
#include "RecDrvTesting.h"
#include "TreiberTesting.h"
#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

using projekt_test::RTRoot;

namespace {

constexpr DWORD kTrbId = 1;
constexpr DWORD kRamp = 10;    // MERKER word 20: the simulation's ramp
constexpr DWORD kStored = 11;  // HARDDISK word 5: keeps what is written
constexpr WORD kMerker = 8, kHarddisk = 21;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DRIVER_DATA) {
    const auto* pRecord = reinterpret_cast<const CDrvRecord*>(lp);
    return pRecord->pSink->OnDriverData(*pRecord);
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

std::shared_ptr<CVariableBase> Variable(DWORD dwId, const char16_t* pszName, WORD wArea, DWORD dwOffset) {
  auto pVariable = std::make_shared<CVariableRT>(nullptr, dwId, nullptr, kTrbId, wArea);
  pVariable->SetName(pszName);
  pVariable->SetDataType(QV_TYPE_UINT);
  pVariable->SetRangeMax(65535.0);
  const CAddressInfo address(0, 0, dwOffset, 0, nullptr);
  pVariable->SetAddressInfo(&address);
  return pVariable;
}

// Pumps the main thread's messages until the condition holds; FALSE after the bound.
bool PumpUntil(const std::function<bool()>& condition, int boundMs = 20000) {
  return msgbox_test::WaitFor(
      [&] {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        return condition();
      },
      boundMs);
}

void Pump(DWORD dwMs) {
  const DWORD dwEnd = GetTickCount() + dwMs;
  PumpUntil([&] { return static_cast<LONG>(GetTickCount() - dwEnd) >= 0; }, static_cast<int>(dwMs) + 5000);
}

double ValueOf(const CVariableRT* pVariable) { return pVariable->GetStoredValue().COleVariantToDouble(); }

}  // namespace

TEST(EmuDriverBinding, AVariableFollowsTheSimulationAndAWriteComesBack) {
  treiber_test::ComApartment apartment;
  CWinApp app{u"emubinding"};
  projekt_test::TestMainWindow main(u"EmuBindingMain", MainProc);
  app.m_pMainWnd = &main.wnd();
  treiber_test::SinkMainWindow sinkMain(main.wnd().m_hWnd);
  const std::filesystem::path settings =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "VYNOR6.INI";
  const bool bHadSettings = std::filesystem::exists(settings);

  RTRoot root;
  CDemoProject demo = RTRoot::Demo();
  CDemoDriver driver;
  driver.dwId = kTrbId;
  driver.fileName = u"emudrv";
  driver.name = u"EMUTEST";
  driver.wKind = TRB_KIND_SIMULATION;
  demo.drivers = {driver};
  demo.variables = {Variable(kRamp, u"Ramp", kMerker, 20), Variable(kStored, u"Stored", kHarddisk, 5)};
  auto projekt = root.Make(demo);
  ASSERT_TRUE(projekt_test::LoadAsApplication(*projekt));

  CVarVerw* pVerw = projekt->GetVarVerw();
  ASSERT_NE(pVerw, nullptr);
  CTrb* pTrb = pVerw->GetTrb(kTrbId);
  ASSERT_NE(pTrb, nullptr);
  EXPECT_TRUE(pTrb->IsConnected());  // started by the manager
  CVariableRT* pRamp = pVerw->FindVariableRT(kRamp);
  CVariableRT* pStored = pVerw->FindVariableRT(kStored);
  ASSERT_TRUE(pRamp && pStored);

  CVerbindungsListe* pListe = projekt->GetVerbindungsListe();
  ASSERT_NE(pListe, nullptr);
  CVerbindung* pScreen = CVerbindung::CreateVerbindung(pListe, VERB_KIND_SCREEN, u"B1", 0, nullptr, nullptr);
  CVarRTArray variables;
  variables.Add(pRamp);
  variables.Add(pStored);
  ASSERT_TRUE(pScreen->Advise(&variables, TRUE));

  // The ramp climbs from one value list to the next.
  ASSERT_TRUE(PumpUntil([&] { return pRamp->HasValue(); }));
  const double dFirst = ValueOf(pRamp);
  ASSERT_TRUE(PumpUntil([&] { return ValueOf(pRamp) > dFirst; }));

  // A write reaches the plug-in and comes back in the variable.
  SL writes;
  writes.AddTail(new WP(QV_TYPE_UINT, kStored, &pStored->GetAddressInfo(), kHarddisk, 0, 1, 1234.0, 0, 1));
  EXPECT_TRUE(pVerw->WriteValueList(writes));
  EXPECT_TRUE(PumpUntil([&] { return ValueOf(pStored) == 1234.0; }));

  // The generic stop ends the updates: after the lists on their way, the ramp stands still.
  CDrvCmd stop(CDrvCmd::DRVCMD_STOP, nullptr, 0);
  EXPECT_TRUE(SendDriverCommand(*pTrb, stop));
  Pump(500);
  const double dStopped = ValueOf(pRamp);
  Pump(700);
  EXPECT_EQ(ValueOf(pRamp), dStopped);

  // The unload with the stop flag set stops the plug-in: terminated, unadvised, released.
  projekt->SetStopping(1);
  projekt->Unload();
  EXPECT_EQ(projekt->GetVarVerw(), nullptr);
  HMODULE hPlugin = LoadLibrary(u"EMUDRV.DLL");
  ASSERT_NE(hPlugin, nullptr);
  auto pfnCanUnload = reinterpret_cast<HRESULT (*)()>(
      reinterpret_cast<void (*)()>(GetProcAddress(hPlugin, "DllCanUnloadNow")));
  ASSERT_NE(pfnCanUnload, nullptr);
  EXPECT_EQ(pfnCanUnload(), S_OK);  // no driver object left
  FreeLibrary(hPlugin);
  app.m_pMainWnd = nullptr;
  if (!bHadSettings) std::filesystem::remove(settings);  // the plug-in keeps its ramp settings there
}
