// The scheduler in process on the running demo project: a storage with an equipment group, a
// time model and a schedule whose absolute time at 06:00 writes 1 into SimSetpoint, whose
// shift start runs "WriteClock", and whose user-event time, fired by function 117, writes 2.
// The cycle steps at chosen times write through the main frame and queue the function.
#include <gtest/gtest.h>

#include <memory>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/vynFunctions/FktDiz.h"

namespace {


class SchedulerRun : public app_test::DemoRunTest {};

CLTime Today(int nHour, int nMin = 0, int nSec = 0) {
  CLTime time = CLTime::GetCurrentTime();
  time.SetDayTime(nHour * 3600 + nMin * 60 + nSec, -1);
  return time;
}

// Group "G" with a model of one shift from 07:00 to 15:00 on every day, and schedule "G.S".
CFahrplan* BuildSchedule(CProjektRT& projekt, CFpmBaseStorage& storage, CFPUserEvent& event) {
  auto* pGroup = new CTechGroup(&projekt);
  pGroup->SetName(u"G");
  storage.AddTechGroup(pGroup);
  auto* pModel = new CTimeModel(&projekt, u"G");
  auto* pShift = new CSchicht(&projekt);
  pShift->SetTime(CLTime(7 * 3600, 0));
  pShift->SetEnd(CLTime(15 * 3600, 0));
  pModel->GetShifts()->AddTail(pShift);
  pGroup->AddTimeModel(pModel);
  for (int nDay = 1; nDay <= 7; ++nDay) pGroup->SetWeekdayModel(nDay, pModel->GetName());

  auto* pFahrplan = new CFahrplan(&projekt, u"G");
  pFahrplan->SetName(u"S", FALSE);
  for (BOOL& bDay : pFahrplan->WeekdayDefaults) bDay = TRUE;
  pGroup->AddFahrplan(pFahrplan, CString());
  auto* pVariableLine = new CFPZeileVar(&projekt, pFahrplan,
                                        CProjektVariable(&projekt, DEMO_SETPOINT_VARIABLE_ID, static_cast<const GUID*>(nullptr)));
  pVariableLine->SetDefaultValue(1.0);
  pFahrplan->AddLine(pVariableLine);
  auto* pFunctionLine = new CFPZeileFkt(&projekt, pFahrplan, DEMO_FKT_WRITE_CLOCK);
  pFahrplan->AddLine(pFunctionLine);

  auto* pSix = new CFPUhrzeit(&projekt, storage.NewObjectId(), CLTime(6 * 3600, -1));
  pFahrplan->AddTime(pSix);
  pFahrplan->CreateValue(*pSix, *pVariableLine);
  auto* pShiftStart = new CFPUhrzeit(&projekt, storage.NewObjectId(), CLTime(0, -1));
  pShiftStart->Type = CFPUhrzeit::kRelative;
  pShiftStart->EventId = 6;
  pFahrplan->AddTime(pShiftStart);
  pFahrplan->CreateValue(*pShiftStart, *pFunctionLine);
  auto* pOnEvent = new CFPUhrzeit(&projekt, storage.NewObjectId(), CLTime(0, -1));
  pOnEvent->Type = CFPUhrzeit::kRelative;
  pOnEvent->EventId = CFPUhrzeit::kUserEvent;
  pOnEvent->UserEventId = event.GetEventId();
  pFahrplan->AddTime(pOnEvent);
  pFahrplan->CreateValue(*pOnEvent, *pVariableLine)->SetRawValue(QV_CVariant(2.0));
  pFahrplan->LinkUserEvent(&event);
  return pFahrplan;
}

TEST_F(SchedulerRun, CycleStepsWriteTheValueRunTheFunctionAndTheUserEventOfFunction117) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  // A running project without network has the server's storage; this test uses one of its own.
  ASSERT_NE(pProjekt->GetScheduler(), nullptr);
  EXPECT_TRUE(pProjekt->GetScheduler()->IsKindOf(RUNTIME_CLASS(CFpmStorage)));
  // The demo's time function also writes SimSetpoint; it rests here.
  CZeitFkt* pCycle = pProjekt->GetTimeFunctionModule()->GetAt(0);
  pCycle->SetFlags(pCycle->GetFlags() & ~ZEITFKT_ACTIVE);
  pCycle->SetNextExecution(0);
  CVariableRT* pSetpoint = app_test::FindVariableRT(*pProjekt, u"SimSetpoint");
  CVariableRT* pClock = app_test::FindVariableRT(*pProjekt, u"SimClock");
  ASSERT_NE(pSetpoint, nullptr);
  ASSERT_NE(pClock, nullptr);
  ASSERT_TRUE(app_test::WatchVariable(*pProjekt, *pSetpoint));
  ASSERT_TRUE(app_test::WatchVariable(*pProjekt, *pClock));

  CFpmBaseStorage* pOwnStorage = pProjekt->GetScheduler();
  // It goes before the project does.
  auto pStorage = std::make_unique<CFpmStorage>(pProjekt);
  CFpmStorage& storage = *pStorage;
  pProjekt->SetScheduler(&storage);
  auto* pEvent = new CFPUserEvent(pProjekt);
  pEvent->SetName(u"Go");
  pEvent->NeedModel = 0;
  storage.AddUserEvent(pEvent);
  CFahrplan* pFahrplan = BuildSchedule(*pProjekt, storage, *pEvent);
  ASSERT_TRUE(app_test::PumpUntil([&] { return app_test::ValueOf(*pSetpoint) >= 0.0; }));

  storage.CycleStep(Today(5, 59, 59));  // the day step: nothing due yet
  EXPECT_EQ(pFahrplan->GetResolvedPoints().GetFlatList().GetCount(), 4);  // 06:00, 07:00, today and tomorrow
  app_test::PumpFor(std::chrono::milliseconds(50));
  EXPECT_NE(app_test::ValueOf(*pSetpoint), 1.0);

  storage.CycleStep(Today(6));
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*pSetpoint, 1.0); }));

  CString clock;
  pClock->GetStoredValue().COleVariantToCString(clock);
  EXPECT_TRUE(clock.IsEmpty());
  storage.CycleStep(Today(7));
  EXPECT_TRUE(app_test::PumpUntil([&] {
    CString text;
    pClock->GetStoredValue().COleVariantToCString(text);
    return !text.IsEmpty();
  }));

  CFktDizEreigniss fire(pProjekt);
  fire.GetFilter().SetGuid(pEvent->GetGuid());
  CString param;
  EXPECT_TRUE(fire.GetParamText(param));
  EXPECT_EQ(param, CString(u"[Go]"));
  EXPECT_TRUE(fire.Execute(nullptr, nullptr));
  storage.CycleStep(CLTime::GetCurrentTime() + CTimeSpan(1));
  EXPECT_EQ(pEvent->GetTriggers()->GetCount(), 1);
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*pSetpoint, 2.0); }));

  pProjekt->SetScheduler(pOwnStorage);
  pStorage.reset();
  app_test::CloseApp(app);
}

TEST_F(SchedulerRun, TheDemosLampGoesOnAtSevenFromItsFile) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_NE(pProjekt->GetScheduler(), nullptr);
  EXPECT_NE(pProjekt->GetScheduler()->FindSchedule(u"Diz_Light.Lamp", FALSE), nullptr) << "the running storage loaded fpm.cmp";
  CVariableRT* pLamp = app_test::FindVariableRT(*pProjekt, u"SchedLamp");
  ASSERT_NE(pLamp, nullptr);
  ASSERT_TRUE(app_test::WatchVariable(*pProjekt, *pLamp));

  // A storage of its own, loaded from the same file, steps at chosen times.
  CFpmBaseStorage* pOwnStorage = pProjekt->GetScheduler();
  auto pStorage = std::make_unique<CFpmStorage>(pProjekt, FALSE);
  ASSERT_TRUE(pStorage->Save(FALSE));
  CFahrplan* pLampSchedule = pStorage->FindSchedule(u"Diz_Light.Lamp", FALSE);
  ASSERT_NE(pLampSchedule, nullptr);
  EXPECT_EQ(pLampSchedule->GetSubSchedules()->GetCount(), 8);
  pProjekt->SetScheduler(pStorage.get());
  pStorage->CycleStep(Today(6, 59, 50));
  pStorage->CycleStep(Today(6, 59, 59));
  app_test::PumpFor(std::chrono::milliseconds(50));
  EXPECT_NE(app_test::ValueOf(*pLamp), 1.0);
  pStorage->CycleStep(Today(7));
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*pLamp, 1.0); }));

  pProjekt->SetScheduler(pOwnStorage);
  pStorage.reset();
  app_test::CloseApp(app);
}

}  // namespace
