// Small helpers the storage's sources share.
#pragma once

#include "vynor/App/Vynor.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/ListenOb.h"

namespace fpm_storage {

// The runtime application runs (not a tool or a test without application).
inline BOOL IsRuntime() {
  const CVynor* pApp = CVynor::Get();
  const VYN_STARTUPINFO* pInfo = pApp != nullptr ? pApp->GetStartupInfo() : nullptr;
  return pInfo != nullptr && pInfo->cAppKind == kAppKindRuntime;
}

// Calls the operation on every user event of the map under its lock.
template <class Visit>
void ForEachUserEvent(CFPMapUserEvent& events, Visit visit) {
  CFpmContainerLock lock(&events.GetLock());
  for (POSITION pos = events.GetStartPosition(); pos != nullptr;) {
    WORD wId = 0;
    CObject* pEvent = nullptr;
    events.GetNextAssoc(pos, wId, pEvent);
    if (pEvent != nullptr) visit(wId, *static_cast<CFPUserEvent*>(pEvent));
  }
}

}  // namespace fpm_storage
