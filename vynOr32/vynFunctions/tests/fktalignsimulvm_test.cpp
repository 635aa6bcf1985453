// The simulation image alignment function: its tag before the base record, the checked id
// count, the driver entries of the property view and the diagnosis record off the standby.
#include <gtest/gtest.h>

#include "ErrorLogCapture.h"
#include "FktTypeTesting.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/vynFunctions/FktAlignSimulVm.h"

namespace {

using namespace fkt_test;
using FktAlignSimulVmTest = FunctionTest;

}  // namespace

TEST_F(FktAlignSimulVmTest, TheTagComesFirstAndTheIdCountIsChecked) {
  CFktAlignSimulVm function(plant.get());
  function.GetDriverIds().Add(4);
  function.GetDriverIds().Add(0x01020304);
  const Bytes base = BasePart(0, FKT_EXEC_ACTUAL, u"");
  const Bytes expected = Layout().Tag(6500, 1).Append(base).Word(2).Dword(4).Dword(0x01020304);
  auto pLoaded = ExpectRecord(function, expected);
  ASSERT_EQ(pLoaded->GetDriverIds().GetSize(), 2);
  EXPECT_EQ(pLoaded->GetDriverIds()[1], 0x01020304u);
  CFktAlignSimulVm absurd(plant.get());
  ExpectArchiveException([&] { LoadFor(Layout().Tag(6500, 1).Append(base).Word(0xFFFF).Dword(0x40000000), absurd); });
  EXPECT_EQ(absurd.GetDriverIds().GetSize(), 0);
  EXPECT_EQ(Made(FKT_TYPE_ALIGN_SIMUL_VM)->GetExecFlags(), FKT_EXEC_STANDBY);
}

TEST_F(FktAlignSimulVmTest, EntriesAreBuiltFromTheIdsAndUnknownOnesAreDropped) {
  auto* pDriver = new CTrb(plant.get(), u"emudrv", u"Line");
  pDriver->SetDescription(u"Line 1");
  pDriver->SetDriverId(3);
  const DWORD dwId = verw.AddTrb(pDriver);
  CFktAlignSimulVm function(plant.get());
  function.GetDriverIds().Add(dwId);
  function.GetDriverIds().Add(77);
  {
    CPropStateGuard automation(&function, CPropStateGuard::AUTOMATION);
    function.RebuildDrivers(TRUE);
    ASSERT_EQ(function.GetDriverEntryCount(), 2);
    EXPECT_EQ(function.GetDriverEntry(0)->m_strFileName, u"emudrv");
    EXPECT_EQ(function.GetDriverEntry(0)->m_strDescription, u"Line 1");
    EXPECT_EQ(function.GetDriverEntry(1)->m_strFileName, u"");
    function.RebuildDrivers(FALSE);
  }
  ASSERT_EQ(function.GetDriverIds().GetSize(), 1);
  EXPECT_EQ(function.GetDriverIds()[0], dwId);
}

TEST_F(FktAlignSimulVmTest, OffTheStandbyItWritesTheDiagnosisRecordAndFails) {
  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(Made(FKT_TYPE_ALIGN_SIMUL_VM)->Execute(nullptr, nullptr));
  EXPECT_EQ(log.Field(39), std::vector<std::string>{"Function to align the simulation Runtime is executed only on standby."});
  EXPECT_EQ(log.Field(3), std::vector<std::string>{"FktAlignSimulVm"});
}
