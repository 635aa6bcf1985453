/*
 * Translates status numbers into names and passes a status to the callback that a module has set
 * for one role.
 */
#include "vynor/Netz/NetModule.h"

namespace {

// The index is the status value, so the order must match the status constants: 0 gives Status_OK,
// 20 gives Status_SrvBeendet.
constexpr LPCWSTR kStatusNames[] = {
    u"Status_OK",
    u"Status_Invalid",
    u"Status_Valid",
    u"Status_Srv_NachladenAlles",
    u"Status_Srv_NachladenMody",
    u"Status_SbToServer_Beginn",
    u"Status_SbToServer_End",
    u"Status_ServerToSb_Beginn",
    u"Status_ServerToSb_End",
    u"Status_SBDateiAbgleich",
    u"Status_Close",
    u"Status_SBDateiAbgleichStart",
    u"Status_SBDateiAbgleichEnde",
    u"Status_SBAusgefallen",
    u"Status_SBDateiVergleichEnde",
    u"Status_ClToSim_Beginn",
    u"Status_ClToSim_End",
    u"Status_SimToCl_Beginn",
    u"Status_SimToCl_End",
    u"Status_SBBeendet",
    u"Status_SrvBeendet",
};

}  // namespace

LPCWSTR QV_CNetStatus::GetNetStatusName(DWORD dwStatus) {
  // The value is unsigned, so one comparison covers the range; 21 and above give the placeholder.
  return dwStatus < std::size(kStatusNames) ? kStatusNames[dwStatus] : u"Status ???";
}

int CNetModuleInfo::CallStatus(WORD wRole, QV_CNetStatus& status) const {
  StatusCallback pfn = nullptr;
  if (wRole == NETROLE_SERVER) pfn = m_pfnStatusServer;
  if (wRole == NETROLE_CLIENT) pfn = m_pfnStatusClient;
  if (wRole == NETROLE_STANDBY) pfn = m_pfnStatusStandby;
  // An unknown role ends here like a missing callback, with 0.
  return pfn ? pfn(m_pOwner, status) : 0;
}
