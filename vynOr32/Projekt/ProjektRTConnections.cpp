// The running project's cross-project connections: a connection of another project that needs
// variables of this project is served by a connection of this project, made on first use.
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

// The map is keyed by the address of the requesting connection. It gives null before the first
// use, when no map exists yet.
CVerbindung* CProjektRT::FindProjectConnection(const CVerbindung* pRequesting) const {
  CVerbindung* pServing = nullptr;
  return m_pCrossConnections && m_pCrossConnections->Lookup(pRequesting, pServing) ? pServing : nullptr;
}

BOOL CProjektRT::ConnectProjectVariable(CVerbindung* pRequesting, CVariableRT* pVariable) {
  if (pRequesting == nullptr) return FALSE;
  if (!m_pCrossConnections) m_pCrossConnections = std::make_unique<CrossConnectionMap>(10);
  CVerbindung* pServing = FindProjectConnection(pRequesting);
  if (pServing == nullptr) {
    CString strName;
    const CProjekt* pSource = pRequesting->GetProjekt();
    // The source project's name goes in front, so that equally named connections of two projects
    // stay apart: "Pumps" from project "Line1" becomes "Line1#Pumps".
    strName.Format(u"%s#%s", pSource != nullptr ? pSource->GetName() : u"",
                   static_cast<LPCWSTR>(pRequesting->GetName()));
    // An archive connection is served by a general one; other kinds are kept.
    const BYTE byKind = pRequesting->GetKind() == VERB_KIND_ARCHIVE ? BYTE{VERB_KIND_GENERAL} : pRequesting->GetKind();
    pServing = CVerbindung::CreateVerbindung(m_pVerbindung, byKind, strName, pRequesting->GetContext(),
                                             pRequesting->GetCallback(), nullptr);
    // Nothing has been entered in the map yet, so the next call tries again.
    if (pServing == nullptr) return FALSE;
    pServing->SetSourceProjekt(pRequesting->GetProjekt());
    m_pCrossConnections->SetAt(pRequesting, pServing);
  }
  return pServing->AddVariable(pVariable);
}

BOOL CProjektRT::ConnectProjectVariables(CVerbindung* pRequesting, const CArray<CVariableRT*, CVariableRT*>& variables) {
  // Single failures are not reported. An empty array makes no connection, so the result is FALSE
  // unless one was there before.
  for (INT_PTR i = 0; i < variables.GetSize(); ++i) ConnectProjectVariable(pRequesting, variables.GetAt(i));
  CVerbindung* pServing = FindProjectConnection(pRequesting);
  if (pServing == nullptr) return FALSE;
  const BOOL bFlag = IsServerOrAlone() || (IsRedundantDataServer() && IsDataServerStandby());
  return pServing->Advise(&variables, bFlag);
}

BOOL CProjektRT::ReleaseProjectVariable(CVerbindung* pRequesting, CVariableRT* pVariable) {
  CVerbindung* pServing = FindProjectConnection(pRequesting);
  if (pServing == nullptr || pVariable == nullptr) return FALSE;
  CArray<CVariableRT*, CVariableRT*> variables;
  variables.Add(pVariable);
  const BOOL bResult = pServing->UnAdvise(&variables, TRUE);
  // The serving connection lasts only as long as something is still advised on it; the next
  // ConnectProjectVariable makes a new one.
  if (!pServing->HasAdvised()) RemoveProjectConnection(pRequesting, pServing);
  return bResult;
}

void CProjektRT::RemoveProjectConnection(CVerbindung* pRequesting, CVerbindung* pServing) {
  if (!m_pCrossConnections) return;
  if (pServing == nullptr) pServing = FindProjectConnection(pRequesting);
  if (pServing == nullptr) return;
  // The map entry goes first, so that no lookup finds a connection already taken off the list. The
  // removal uses the serving connection's own kind and name, which differ from the requesting
  // one's.
  m_pCrossConnections->RemoveKey(pRequesting);
  CVerbindung::RemoveVerbindung(m_pVerbindung, pServing->GetKind(), pServing->GetName());
}

void CProjektRT::RestartAfterStandbyLeft(CProjektRT* pProjekt) {
  // Goes on only for the server of a redundant data server pair that has no configured standby
  // left.
  if (pProjekt == nullptr || !pProjekt->IsServer() || !pProjekt->IsRedundantDataServer() ||
      pProjekt->GetConfiguredStandby() != 0)
    return;
  // Blocks the calling thread for a second, before the list is locked, so others can still use the
  // list meanwhile.
  Sleep(1000);
  if (CVerbindungsListe* pListe = pProjekt->m_pVerbindung) {
    CSingleLock lock(*pListe, TRUE);
    for (POSITION pos = pListe->GetHeadPosition(); pos != nullptr;) {
      auto* pVerbindung = static_cast<CVerbindung*>(pListe->GetNext(pos));
      // Each connection is withdrawn and advised again at once, under the list's lock, so the list
      // cannot change during the walk.
      pVerbindung->UnAdvise(nullptr, FALSE);
      pVerbindung->Advise(nullptr, TRUE);
    }
  }
  const CString dataServer = pProjekt->GetDataServerName();
  const CNetworkEntry& network = GetProjektModules().network;
  if (pProjekt->m_pNetSystem && network.pfnSetStandbyHost && pProjekt->IsNetComputerKnown(dataServer))
    network.pfnSetStandbyHost(*pProjekt->m_pNetSystem, dataServer);
}
