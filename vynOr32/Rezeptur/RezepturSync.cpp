// The refresh and the save of a project's recipes: a computer that keeps its own project data
// loads and writes "rezepturen.cmp"; one that takes its data from a server asks the server and
// sends its changes back.
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/Vynor.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Rezeptur/RezepturNetz.h"
#include "vynor/Rezeptur/RezepturVerw.h"

namespace {

constexpr int kNormalPriority = 1;
constexpr DWORD kPollMs = 100;

DWORD NowSeconds() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

CString HostName() {
  const CVynor* pApp = CVynor::Get();
  return pApp != nullptr ? pApp->GetHostName() : CString();
}

}  // namespace

BOOL CRezepturVerw::OwnsData() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  return pProjekt == nullptr || !pProjekt->LoadsFromServer();
}

BOOL CRezepturVerw::RequestRecipesFromServer() {
  if (OwnsData()) return LoadSave(FALSE);
  if (m_dwDeadline != 0) return FALSE;
  auto* pProjekt = static_cast<CProjektRT*>(GetProjekt());
  m_nAnswered = 0;
  QV_CRezepturAnfordern request(pProjekt, HostName());
  pProjekt->SendeAnServer(NETMODULE_PROJEKT, &request, kNormalPriority, TRUE, 0);
  m_dwDeadline = NowSeconds() + c_toolsNetModulTimeout() / 1000;
  CDeleteBool deleted(&m_deleteWatch, this);
  while (m_nAnswered == 0 && NowSeconds() < m_dwDeadline) {
    const BOOL bGoOn = c_qvtoolsMultitasking(0, 0);
    if (deleted) return FALSE;
    if (!bGoOn) {
      m_dwDeadline = 0;
      return FALSE;
    }
    Sleep(kPollMs);
    if (deleted) return FALSE;
  }
  m_dwDeadline = 0;
  return m_nAnswered != 0;
}

BOOL CRezepturVerw::Save() {
  SetModified(false);
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (OwnsData()) {
    const BOOL bSaved = LoadSave(TRUE);
    PostPendingEvents();
    if (pProjekt != nullptr && pProjekt->IsServer() && pProjekt->IsRedundant()) {
      QV_CRezepturSchreiben write(pProjekt, this);
      pProjekt->SendeAnPartner(NETMODULE_PROJEKT, &write, kNormalPriority, 0);
    }
    return bSaved;
  }
  // The server saves; the answer is whether the recipes went out.
  QV_CRezepturSchreiben write(pProjekt, this);
  return pProjekt->SendeAnServer(NETMODULE_PROJEKT, &write, kNormalPriority, TRUE, 0);
}
