#include "netapphost_scheduler.h"

#include <iostream>
#include <sstream>

#include "demo/ProjectFolderWriter.h"
#include "demo/SchedulerDemo.h"
#include "platform/wstring.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/ListenOb.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/FktDiz.h"

namespace {

void Say(const std::string& line) { std::cout << line << std::endl; }

CString Text(const std::string& utf8) { return CString(vyn::Utf8ToUtf16(utf8).c_str()); }

// The server's storage class of this computer (server and standby), null on a client.
CFpmStorage* OwnStorage(CProjektRT& projekt) { return dynamic_cast<CFpmStorage*>(projekt.GetScheduler()); }

int LampLevel(CFpmStorage& storage) {
  CTechGroup* pGroup = storage.CFpmStorage::GetTechGroup(DEMO_SCHEDULER_GROUP, FALSE);
  const CFahrplan* pLamp = pGroup != nullptr ? pGroup->FindFahrplan(DEMO_SCHEDULE_LAMP) : nullptr;
  return pLamp != nullptr ? pLamp->Level : -1;
}

BOOL SaveLampLevel(CProjektRT& projekt, SHORT nLevel) {
  CFpmBaseStorage* pStorage = projekt.GetScheduler();
  CTechGroup* pGroup = pStorage != nullptr ? pStorage->GetTechGroup(DEMO_SCHEDULER_GROUP, TRUE) : nullptr;
  CFahrplan* pLamp = pGroup != nullptr ? pGroup->FindFahrplan(DEMO_SCHEDULE_LAMP) : nullptr;
  if (pLamp == nullptr) return FALSE;
  pLamp->Level = nLevel;
  return pStorage->MarkTechGroupChanged(pGroup) && pStorage->CommitChanges(TRUE);
}

std::string Levels(CProjektRT& projekt) {
  CFpmStorage* pStorage = OwnStorage(projekt);
  if (pStorage == nullptr) return "-1 -1";
  CFpmStorage file(&projekt, FALSE);
  file.CFpmStorage::Save(FALSE);
  return std::to_string(LampLevel(*pStorage)) + " " + std::to_string(LampLevel(file));
}

// The number of the event the function fires; 0 without that event.
WORD Fire(CProjektRT& projekt, const CString& strEvent) {
  CFpmBaseStorage* pStorage = projekt.GetScheduler();
  const CFPUserEvent* pEvent = pStorage != nullptr ? pStorage->GetUserEventByName(strEvent, FALSE) : nullptr;
  if (pEvent == nullptr) return 0;
  CFktDizEreigniss function(&projekt);
  function.GetFilter().SetGuid(pEvent->GetGuid());
  const WORD wNumber = function.GetFilter().GetEventId();
  function.Execute(nullptr, nullptr);
  return wNumber;
}

long long Triggers(CProjektRT& projekt, const CString& strEvent) {
  CFpmStorage* pStorage = OwnStorage(projekt);
  const CFPUserEvent* pEvent = pStorage != nullptr ? pStorage->CFpmStorage::GetUserEventByName(strEvent, FALSE) : nullptr;
  return pEvent != nullptr ? pEvent->GetTriggers()->GetCount() : -1;
}

std::string Clock(CProjektRT& projekt) {
  const CFpmStorage* pStorage = OwnStorage(projekt);
  return std::to_string(CLTime::GetCurrentTime().GetTime()) + " " +
         std::to_string(pStorage != nullptr ? pStorage->GetLastCycleTime().GetTime() : -1);
}

}  // namespace

void AddSchedulerTestData(CDemoProject& demo) {
  const auto fillDemo = demo.scheduler;
  demo.scheduler = [fillDemo](CFpmBaseStorage& storage, CProjektRT& projekt) {
    fillDemo(storage, projekt);
    auto* pEvent = new CFPUserEvent(&projekt);
    pEvent->SetName(u"Go");
    storage.GetUserEvents()->AddWithNewNumber(pEvent, FALSE);
    storage.GetSettings(FALSE)->RecalcAfterStandbySwitch = 1;
  };
}

bool RunSchedulerCommand(CProjektRT& projekt, const std::string& line) {
  std::istringstream in(line);
  std::string command, argument;
  in >> command >> argument;
  if (command == "fpmsave") {
    Say("fpmsave " + std::to_string(SaveLampLevel(projekt, static_cast<SHORT>(std::stoi(argument)))));
  } else if (command == "fpmlevel") {
    Say("fpmlevel " + Levels(projekt));
  } else if (command == "fire") {
    Say("fired " + std::to_string(Fire(projekt, Text(argument))));
  } else if (command == "triggers") {
    Say("triggers " + std::to_string(Triggers(projekt, Text(argument))));
  } else if (command == "fpmclock") {
    Say("fpmclock " + Clock(projekt));
  } else {
    return false;
  }
  return true;
}
