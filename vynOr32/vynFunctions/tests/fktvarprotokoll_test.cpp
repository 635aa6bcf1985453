// The report, value-history and protocol functions: their records, texts and what they switch.
#include <gtest/gtest.h>

#include "FktTypeTesting.h"
#include "vynor/Listen/OnlinePrinter.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/vynFunctions/FktVarProtokoll.h"

namespace {

using namespace fkt_test;
using FktVarProtokollTest = FunctionTest;

// Checks the report, trend and protocol functions in two steps: first their records, texts and
// factory presets, then what Execute does to the plant. The trend functions act on the value
// history and the protocol function on the online printer, so each run reads the state back from
// that object. Both are also run where their target is absent and must then return FALSE.
TEST_F(FktVarProtokollTest, TheRecordsCarryTheReportSettingsOrTheType) {
  CFktVarMomentanDruck print(plant.get());
  print.GetFormatInfo().m_strFormatFile = u"Werte.frm";
  auto pPrint = ExpectRecord(print, Layout(BasePart(0, 1, u"")).Tag(6500, 1).Append(StoredFor(print.GetFormatInfo())));
  EXPECT_EQ(ParamText(*pPrint), CString(u"Werte.frm"));
  EXPECT_EQ(ParamText(*std::make_unique<CFktVarMomentanDruck>(plant.get())), CString(u"???"));
  EXPECT_EQ(pPrint->GetFktType(), 23u);

  for (BYTE byType : {BYTE{43}, BYTE{44}, BYTE{45}}) {
    CFktVarHDDVerwaltung trend(plant.get(), byType);
    // The three trend types share one class, so the type byte in the record is all that tells a
    // loaded 43 from a 44 or 45.
    auto pTrend = ExpectRecord(trend, Layout(BasePart(0, 1, u"")).Tag(6500, 1).Byte(byType));
    EXPECT_EQ(pTrend->GetFktType(), byType);
    EXPECT_EQ(Made(byType)->GetFktType(), byType);
    EXPECT_EQ(pTrend->GetExecFlagsDefault(), 10);
    EXPECT_EQ(ParamText(*pTrend), CString());
  }
  CFktVarNeuesProtokoll protocol(plant.get());
  ExpectRecord(protocol, Layout(BasePart(0, 1, u"")).Tag(6500, 1));
  EXPECT_EQ(Made(FKT_TYPE_NEW_PROTOCOL)->GetFktType(), 81u);
  EXPECT_EQ(Made(FKT_TYPE_PRINT_ACTUAL)->GetPriority(), 2);
}

// 43 twice returns the recording to its first state; 44 and 45 switch it on and off; without
// a value history they fail.
TEST_F(FktVarProtokollTest, TheTrendFunctionsSwitchTheValueHistorysRecording) {
  // A function without a project must answer FALSE before it reaches for the history.
  EXPECT_FALSE(CFktVarHDDVerwaltung(nullptr, FKT_TYPE_TREND_ON_OFF).Execute(nullptr, nullptr));
  CFktVarHDDVerwaltung toggle(plant.get(), FKT_TYPE_TREND_ON_OFF);
  ASSERT_NE(verw.GetHistory(), nullptr);
  CHDWerteMap& map = *verw.GetHistory();
  // The starting state is remembered rather than assumed, since the toggle is judged against it.
  const BOOL bFirst = map.IsActive();
  EXPECT_TRUE(toggle.Execute(nullptr, nullptr));
  EXPECT_NE(map.IsActive(), bFirst);
  EXPECT_TRUE(toggle.Execute(nullptr, nullptr));
  EXPECT_EQ(map.IsActive(), bFirst);
  EXPECT_TRUE(CFktVarHDDVerwaltung(plant.get(), FKT_TYPE_TREND_ON).Execute(nullptr, nullptr));
  EXPECT_TRUE(map.IsActive());
  // Switching on a second time must leave the recording on; a toggle here would turn it off.
  EXPECT_TRUE(CFktVarHDDVerwaltung(plant.get(), FKT_TYPE_TREND_ON).Execute(nullptr, nullptr));
  EXPECT_TRUE(map.IsActive());
  EXPECT_TRUE(CFktVarHDDVerwaltung(plant.get(), FKT_TYPE_TREND_OFF).Execute(nullptr, nullptr));
  EXPECT_FALSE(map.IsActive());
}

// A new protocol ends the online printer's page and starts again at page 1; without the
// printer it is refused.
TEST_F(FktVarProtokollTest, ANewProtocolStartsTheOnlinePrinterAtPageOne) {
  // Must run before CreateOnlinePrinter, while the plant has no printer.
  EXPECT_FALSE(CFktVarNeuesProtokoll(plant.get()).Execute(nullptr, nullptr));
  COnlinePrinter* pPrinter = plant->CreateOnlinePrinter();
  ASSERT_NE(pPrinter, nullptr);
  // A page other than the first makes the restart visible; the counter itself then reads 0.
  pPrinter->SetPageNumber(4);
  EXPECT_TRUE(CFktVarNeuesProtokoll(plant.get()).Execute(nullptr, nullptr));
  EXPECT_EQ(pPrinter->GetPageNumber(), 0);
}

}  // namespace
