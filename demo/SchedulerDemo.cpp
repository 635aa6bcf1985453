#include "demo/SchedulerDemo.h"

#include "qvtools/QV_Variant.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPObjekt.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

// The language library's text, translated through the project ("@" texts lose their mark).
CString DayName(CProjekt& projekt, UINT nText) {
  CString strText;
  strText.LoadString(nText);
  return projekt.Translate(strText);
}

// A switching time of the day with the lamp's value.
CFPUhrzeit* AddLampTime(CFpmBaseStorage& storage, CFahrplan& day, const CFPZeile& line, LONG lSeconds, double dValue) {
  auto* pTime = new CFPUhrzeit(day.GetProjekt(), storage.NewObjectId(), CLTime(lSeconds, -1));
  day.AddTime(pTime);
  if (CFPObjekt* pValue = day.CreateValue(*pTime, line)) pValue->SetRawValue(QV_CVariant(dValue));
  return pTime;
}

// The lamp on at 07:00 and off at 19:00, one pair.
void AddLampPair(CFpmBaseStorage& storage, CFahrplan& day) {
  CProjekt* pProjekt = day.GetProjekt();
  auto* pLine = new CFPZeileVar(pProjekt, &day, CProjektVariable(pProjekt, DEMO_SCHEDULE_LAMP_VARIABLE_ID, nullptr));
  day.AddLine(pLine);
  CFPUhrzeit* pOn = AddLampTime(storage, day, *pLine, DEMO_LAMP_ON_SECONDS, 1.0);
  CFPUhrzeit* pOff = AddLampTime(storage, day, *pLine, DEMO_LAMP_OFF_SECONDS, 0.0);
  pOn->PartnerGuid = pOff->Guid;
  pOff->PartnerGuid = pOn->Guid;
  pOff->PairEnd = 1;
}

void FillScheduler(CFpmBaseStorage& storage, CProjektRT& projekt) {
  auto* pGroup = new CTechGroup(&projekt);
  pGroup->SetName(DEMO_SCHEDULER_GROUP);
  storage.AddTechGroup(pGroup);
  auto* pLamp = new CFahrplan(&projekt, DEMO_SCHEDULER_GROUP);
  pLamp->SetName(DEMO_SCHEDULE_LAMP, FALSE);
  pLamp->Structure = TRUE;
  pGroup->AddFahrplan(pLamp, CString());
  const CString strParent = CString(DEMO_SCHEDULER_GROUP) + u"." + DEMO_SCHEDULE_LAMP;
  // Monday is day 2, Saturday 7, Sunday 1.
  BYTE byDay = 1;
  for (UINT nText = IDS_FPM_MONDAY; nText < IDS_FPM_MONDAY + 7; ++nText) {
    byDay = static_cast<BYTE>(byDay % 7 + 1);
    auto* pDay = new CFahrplan(&projekt, strParent);
    pDay->SetName(DayName(projekt, nText), FALSE);
    pDay->SetDefaultDay(byDay, TRUE, TRUE, CLTime(0, -1));
    if (!pLamp->AddSubSchedule(pDay)) {
      delete pDay;
      continue;
    }
    AddLampPair(storage, *pDay);
  }
  auto* pSpecial = new CFahrplan(&projekt, strParent);
  pSpecial->SetName(DayName(projekt, IDS_FPM_SPECIAL_DAY), FALSE);
  pSpecial->SetHolidayDefault();
  if (!pLamp->AddSubSchedule(pSpecial)) delete pSpecial;
}

}  // namespace

void AddSchedulerDemo(CDemoProject& demo, const std::shared_ptr<CVariableBase>& pLamp) {
  pLamp->SetFlag(VARPAR_IN_OUT, TRUE);
  demo.variables.push_back(pLamp);
  demo.scheduler = FillScheduler;
}
