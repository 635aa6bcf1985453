/*
 * Builds system events and brings them into the event list of their project. Fuelle stamps an
 * event with time, user and computer, and Post decides where it goes: into the project's queue
 * when called off the main thread, to the server when the project is a client, or into the local
 * event list. The queue is emptied by PostPending, which is called by the next Post on the main
 * thread, so queued events are entered before the newer one. Serialize stores the variable as an
 * id and looks it up again on loading.
 */
#include "vynor/Alarme/CelSystem.h"

#include <cstring>
#include <memory>

#include "qvtools/QV_Host.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Version.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragNet.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CCelSystem, CObject, 0)

namespace {

constexpr WORD kKlassenVersion = 1;
constexpr WORD kAbVersion = 6000;

// The active project stands in for a missing one; the result is still null when there is none or
// when it is not a CProjektRT.
CProjektRT* ProjektOderAktives(CProjektRT* pProjekt) {
  if (pProjekt != nullptr) return pProjekt;
  return dynamic_cast<CProjektRT*>(CProjektListe::Get().GetCurrentProjekt());
}

}  // namespace

// m_pProjekt has to be set before Fuelle runs, which takes the user from the project's list.
CCelSystem::CCelSystem(CProjektRT* pProjekt) : m_pProjekt(pProjekt) { Fuelle(u"", nullptr, nullptr); }

CCelSystem::CCelSystem(CProjektRT* pProjekt, LPCTSTR pszText, CVariableRT* pVariable, LPCTSTR pszUser)
    : m_pProjekt(pProjekt) {
  Fuelle(pszText, pVariable, pszUser);
}

CCelSystem::CCelSystem(CProjektRT* pProjekt, UINT nTextId, CVariableRT* pVariable, LPCTSTR pszUser)
    : m_pProjekt(pProjekt) {
  CString text;
  text.LoadString(nTextId);
  Fuelle(text, pVariable, pszUser);
}

// CObject is constructed by default because MFC does not allow it to be copied; Assign takes over
// the members.
CCelSystem::CCelSystem(const CCelSystem& other) : CObject() { Assign(other); }

// The event carries the given user, else the active user of the project's user list; an event
// of a project without a list carries "SYSTEM".
void CCelSystem::Fuelle(LPCTSTR pszText, CVariableRT* pVariable, LPCTSTR pszUser) {
  // One reading supplies both seconds and milliseconds, so the two belong to the same moment.
  _timeb jetzt{};
  dos_Zeit_ftime(&jetzt);
  m_dwZeit = jetzt.time;
  m_wMs = jetzt.millitm;
  m_pVariable = pVariable;
  m_strText = pszText != nullptr ? pszText : u"";
  const CUserListe* pUsers = m_pProjekt != nullptr ? m_pProjekt->GetUserListe() : nullptr;
  if (pszUser != nullptr)
    m_strUser = pszUser;
  else
    m_strUser = pUsers != nullptr ? pUsers->GetActiveUserIdentification() : CString(CEL_SYSTEM_USER);
  m_strComputer = c_toolsGetHostname(nullptr, FALSE);
}

void CCelSystem::Assign(const CCelSystem& other) {
  if (&other == this) return;
  m_pProjekt = other.m_pProjekt;
  m_pVariable = other.m_pVariable;
  m_dwZeit = other.m_dwZeit;
  m_qwStatus = other.m_qwStatus;
  m_wMs = other.m_wMs;
  m_dWert = other.m_dWert;
  m_strText = other.m_strText;
  m_strUser = other.m_strUser;
  m_strComputer = other.m_strComputer;
  m_wGruppe = other.m_wGruppe;
  m_wKlasse = other.m_wKlasse;
}

void CCelSystem::Serialize(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  // Set before anything is read, because the variable id at the end of the record is resolved
  // through this project.
  if (ar.IsLoading()) m_pProjekt = pContext != nullptr ? dynamic_cast<CProjektRT*>(pContext->GetProjekt()) : nullptr;
  QV_CVersion version(kKlassenVersion, kAbVersion, QV_CSerialize::ProjektVersion(ar));
  version.SerializeDW(ar);
  if (ar.IsStoring()) {
    ULONGLONG qwWert = 0;
    // The double travels as its 64-bit pattern and is restored bit for bit on loading.
    std::memcpy(&qwWert, &m_dWert, sizeof qwWert);
    ar << m_dwZeit << m_wMs << m_qwStatus << qwWert << m_strText << m_strUser << m_strComputer;
    ar << (m_pVariable != nullptr ? m_pVariable->GetId() : DWORD{0}) << m_wGruppe << m_wKlasse;
    return;
  }
  ULONGLONG qwWert = 0;
  DWORD dwId = 0;
  ar >> m_dwZeit >> m_wMs >> m_qwStatus >> qwWert >> m_strText >> m_strUser >> m_strComputer >> dwId >> m_wGruppe >>
      m_wKlasse;
  std::memcpy(&m_dWert, &qwWert, sizeof m_dWert);
  CVarVerw* pVarVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  // Id 0 stands for no variable. An id the project does not know, or a record loaded without a
  // project, also leaves the event without one.
  m_pVariable = dwId != 0 && pVarVerw != nullptr ? pVarVerw->FindVariableRT(dwId) : nullptr;
}

BOOL CCelSystem::Post(BOOL bNetz, BOOL bHauptThread) const {
  CProjektRT* pProjekt = ProjektOderAktives(m_pProjekt);
  if (pProjekt == nullptr) return FALSE;
  if (!bHauptThread) {
    if (!IsMainThread(nullptr)) {
      // The queue gets a copy of its own, since this event may be a local object of the caller
      // that is gone before the main thread takes it. TRUE here means queued, not yet entered.
      pProjekt->AddPendingSystemEvent(new CCelSystem(*this));
      return TRUE;
    }
    PostPending(*pProjekt);
  }
  // A client hands its events to the server, which enters them (also a client standing in for
  // the server with bNetz).
  if (!pProjekt->IsServerOrAlone() || (bNetz && pProjekt->IsNetFlagSet())) {
    QV_CEintragSysMldg nachricht(*this, pProjekt);
    pProjekt->SendeAnServer(NETMODULE_EVENTS, &nachricht, 1, TRUE, 0);
  }
  // For a client the work ends with the sending. A server or single station that sent because of
  // bNetz goes on and enters the event as well.
  if (!pProjekt->IsServerOrAlone()) return TRUE;
  CDlgCel* pModul = pProjekt->GetEvents();
  if (pModul == nullptr || pModul->GetListe() == nullptr) return FALSE;
  // With the event module switched off the event is dropped, and that counts as success.
  if (!pModul->m_bAktiv) return TRUE;
  auto* pCel = dynamic_cast<CCel*>(pModul->GetListe()->NeuerEintrag(m_pVariable));
  return pCel != nullptr && pCel->KommtSystem(*this);
}

void CCelSystem::PostPending(CProjektRT& projekt) {
  while (CObject* pObject = projekt.TakePendingSystemEvent()) {
    // Takes over the queued object, so it is deleted even if it is no CCelSystem or posting
    // throws.
    std::unique_ptr<CObject> pEreignis(pObject);
    // TRUE for bHauptThread keeps Post from queueing the event again or calling back into this
    // loop.
    if (auto* pCelSystem = dynamic_cast<CCelSystem*>(pObject)) pCelSystem->Post(FALSE, TRUE);
  }
}
