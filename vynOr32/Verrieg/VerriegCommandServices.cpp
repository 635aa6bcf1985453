#include "vynor/Verrieg/VerriegCommandServices.h"

#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Energy/PwrMenuHandler.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegClient.h"
#include "vynor/Verrieg/VerriegVerw.h"

// A client of one general interlocking that hands its states to a menu's observer.
class CVerriegCommandServices::CObserverLink : public CVerriegClient {
 public:
  explicit CObserverLink(CInterlockObserver* pObserver) : m_pObserver(pObserver) {}
  void OnState(DWORD dwState, DWORD* /*pdwState*/) override { m_pObserver->SetState(static_cast<int>(dwState)); }

 private:
  CInterlockObserver* m_pObserver;
};

void CVerriegCommandServices::Install() {
  static CVerriegCommandServices s_services;
  CCommandServices::Set(&s_services);
}

void CVerriegCommandServices::Uninstall() { CCommandServices::Set(nullptr); }

CVerriegCommandServices::CVerriegCommandServices() = default;
CVerriegCommandServices::~CVerriegCommandServices() = default;

BOOL CVerriegCommandServices::IsVariableLocked(CVariableRT* pVariable) { return CProjektRT::IsVariableLocked(pVariable); }

BOOL CVerriegCommandServices::IsCommandProcessingBusy() { return GetMenuCommandBusy().IsUsed(); }

void CVerriegCommandServices::ProcessVariableCommand(CVariableRT* pVariable, CVynMenuItemBase* pItem,
                                                     CEleDyn* pElement) {
  ExecuteMenuCommand(pVariable, pItem, pElement);
}

BOOL CVerriegCommandServices::AttachInterlockObserver(CProjekt* pProjekt, DWORD dwInterlocking,
                                                      CInterlockObserver* pObserver) {
  if (pObserver == nullptr) return FALSE;
  DetachInterlockObserver(pObserver);
  CVerriegVerw* pList = pProjekt != nullptr ? pProjekt->GetInterlockingModule() : nullptr;
  CVerrieg* pVerrieg = pList != nullptr ? pList->FindLockObject(dwInterlocking) : nullptr;
  if (pVerrieg == nullptr || !pVerrieg->IsGeneral()) return FALSE;
  auto pLink = std::make_unique<CObserverLink>(pObserver);
  // Joining the interlocking's clients tells the observer the current state.
  pLink->Attach(pVerrieg);
  m_links[pObserver] = std::move(pLink);
  return TRUE;
}

void CVerriegCommandServices::DetachInterlockObserver(CInterlockObserver* pObserver) { m_links.erase(pObserver); }

void CVerriegCommandServices::ForEachSelectableInterlocking(CProjekt* pProjekt,
                                                            const std::function<void(DWORD, const CString&)>& take) {
  CVerriegVerw* pList = pProjekt != nullptr ? pProjekt->GetInterlockingModule() : nullptr;
  if (pList == nullptr) return;
  pList->ForEachGeneral([&](DWORD dwId, const CVerrieg& verrieg) {
    if (verrieg.IsGeneral()) take(dwId, verrieg.GetName());
  });
}
