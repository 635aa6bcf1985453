/*
 * Ties a consumer, given as a callback, a window or both, to the variables whose values it wants.
 * A connection is itself a map from driver id to that driver's advise list; AddVariable and
 * RemoveVariable only mark variables there, and Advise and UnAdvise then work the marks off.
 * Variables of other projects are remembered by id in m_pOthers and served through connections of
 * those projects. Callbacks may delete the connection in the middle of a call, which is why the
 * longer walks keep a CDeleteBool on m_deleteWatch. During a reload ReplaceVariable moves the
 * advise state from the old object to the new one.
 */
#include "vynor/Treiber/Verbindung.h"

#include "platform/ui.h"
#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/CliVerbindung.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNAMIC(CVerbindung, CObject)

namespace {

CVarVerw* VarVerwOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr; }

// The running variables of those ids in the project's manager.
void AppendFound(const CProjekt* pProjekt, const CVarIdArray& ids, CVarRTArray& variables) {
  CVarVerw* pVarVerw = VarVerwOf(pProjekt);
  for (INT_PTR i = 0; pVarVerw != nullptr && i < ids.GetSize(); ++i)
    if (CVariableRT* pVariable = pVarVerw->FindVariableRT(ids.GetAt(i))) variables.Add(pVariable);
}

enum class NetClass { Local, Client, DataServer };

// The class of a new connection by the project's network role.
NetClass NetConnectionClass(CProjektRT* pProjekt) {
  if (pProjekt == nullptr || !pProjekt->HasNetwork()) return NetClass::Local;
  const BOOL bDataServer = pProjekt->IsRedundantDataServer();
  // The order of the tests decides: a redundant server that is no data server is a client
  // connection before the net flag or the other roles are asked.
  if (!bDataServer && pProjekt->IsRedundant() && pProjekt->IsServer()) return NetClass::Client;
  if (pProjekt->IsNetFlagSet()) return NetClass::Client;
  const BOOL bClientOrStandby = pProjekt->IsClient() || pProjekt->IsStandbyServer();
  // The standby of a data-server pair fails the bracket and falls through: it becomes DataServer
  // below, or Local if it is the second data server.
  if (bClientOrStandby && (!bDataServer || !pProjekt->IsStandbyServer())) return NetClass::Client;
  if (bDataServer && !pProjekt->IsNetSecondDataServer()) return NetClass::DataServer;
  return NetClass::Local;
}

}  // namespace

CVerbindung::CVerbindung(CProjektRT* pProjekt, BYTE byKind, LPCWSTR pszName, DWORD_PTR dwContext,
                         VERBINDUNG_CALLBACK pfnCallback, HWND hWnd) {
  Init(pProjekt, byKind, pszName, dwContext, pfnCallback, hWnd);
}

CVerbindung::CVerbindung(CProjektRT* pProjekt, DWORD_PTR dwContext, VERBINDUNG_CALLBACK pfnCallback, HWND hWnd) {
  Init(pProjekt, VERB_KIND_GENERAL, nullptr, dwContext, pfnCallback, hWnd);
}

CVerbindung::CVerbindung() = default;

// Takes nothing from the source. The map holds pointers that the destructor deletes, so a copied
// map would have the same lists deleted twice.
CVerbindung::CVerbindung(const CVerbindung&) : CMap() {}

void CVerbindung::Init(CProjektRT* pProjekt, BYTE byKind, LPCWSTR pszName, DWORD_PTR dwContext,
                       VERBINDUNG_CALLBACK pfnCallback, HWND hWnd) {
  m_pProjekt = pProjekt;
  m_byKind = byKind;
  m_dwContext = dwContext;
  m_pfnCallback = pfnCallback;
  m_hWnd = hWnd;
  // An unnamed general connection takes its own address into its name, so two that exist at the
  // same time can never share one.
  if (pszName != nullptr)
    m_strName = pszName;
  else if (byKind == VERB_KIND_GENERAL)
    m_strName.Format(u"VALLG%p", static_cast<void*>(this));
  // The standby connection is not a member of the list; CreateVerbindung stores it through
  // SetSBVerbindung instead.
  if (byKind == VERB_KIND_SB) return;
  if (CVerbindungsListe* pListe = GetListe()) pListe->AddSyncTail(this);
}

CVerbindung::~CVerbindung() {
  // Unadvising walks the advise lists, so they may be deleted only after it.
  UnAdvise(nullptr, TRUE);
  DeleteAdviseLists();
  // Connections of the other kinds do not detach themselves here; RemoveVerbindung takes a
  // connection out of the list before it deletes it.
  if (m_byKind == VERB_KIND_GENERAL || m_byKind == VERB_KIND_SETVALUE)
    if (CVerbindungsListe* pListe = GetListe()) pListe->Detach(this);
  if (m_pOthers) {
    ForEachOther(*m_pOthers, [this](CProjekt* pOther, CVarIdArray&) {
      if (auto* pOtherRT = dynamic_cast<CProjektRT*>(pOther)) pOtherRT->RemoveProjectConnection(this, nullptr);
    });
    ForgetOtherProjects();
  }
}

CVerbindungsListe* CVerbindung::GetListe() const {
  return m_pProjekt != nullptr ? m_pProjekt->GetVerbindungsListe() : nullptr;
}

// ---- the factory ----

CVerbindung* CVerbindung::CreateVerbindung(CVerbindungsListe* pListe, BYTE byKind, LPCWSTR pszName,
                                           DWORD_PTR dwContext, VERBINDUNG_CALLBACK pfnCallback, HWND hWnd) {
  if (pListe == nullptr) return nullptr;
  // A connection found by kind and name is returned as it is: the context, callback and window
  // passed in are then ignored. Only the general kind without a name skips the search and gets a
  // new object.
  if (byKind != VERB_KIND_GENERAL || pszName != nullptr)
    if (CVerbindung* pFound = pListe->FindVerbindung(byKind, pszName)) return pFound;
  CProjektRT* pProjekt = pListe->GetProjekt();
  // This kind is a plain CVerbindung whatever the network role, so it is settled before the class
  // is chosen.
  if (byKind == VERB_KIND_SB) {
    auto* pSB = new CVerbindung(pProjekt, byKind, pszName, dwContext, pfnCallback, hWnd);
    pListe->SetSBVerbindung(pSB);
    return pSB;
  }
  switch (NetConnectionClass(pProjekt)) {
    case NetClass::Client:
      return new CCliVerbindung(pProjekt, byKind, pszName, dwContext, pfnCallback, hWnd);
    case NetClass::DataServer:
      return new CDsVerbindung(pProjekt, byKind, pszName, dwContext, pfnCallback, hWnd);
    case NetClass::Local:
      break;
  }
  return new CVerbindung(pProjekt, byKind, pszName, dwContext, pfnCallback, hWnd);
}

std::unique_ptr<CVerbindung> CVerbindung::CreateReadVerbindung(CProjektRT* pProjekt, DWORD_PTR dwContext,
                                                               VERBINDUNG_CALLBACK pfnCallback) {
  // Asking for the general kind without a name guarantees a new connection. An existing one would
  // be deleted by the unique_ptr while others still use it.
  if (CVerbindungsListe* pListe = pProjekt != nullptr ? pProjekt->GetVerbindungsListe() : nullptr)
    return std::unique_ptr<CVerbindung>(
        CreateVerbindung(pListe, VERB_KIND_GENERAL, nullptr, dwContext, pfnCallback, nullptr));
  return std::make_unique<CVerbindung>(pProjekt, dwContext, pfnCallback, nullptr);
}

BOOL CVerbindung::RemoveVerbindung(CVerbindungsListe* pListe, BYTE byKind, LPCWSTR pszName) {
  if (pListe == nullptr) return FALSE;
  CVerbindung* pFound = nullptr;
  {
    // The lock covers only the search and the unlinking. The destructor unadvises at the drivers
    // and other projects, so the delete waits until the lock is released.
    CSingleLock lock(*pListe, TRUE);
    for (POSITION pos = pListe->GetHeadPosition(); pos != nullptr;) {
      // GetNext moves pos on, so the position of the current entry is kept for RemoveAt.
      const POSITION current = pos;
      auto* pVerbindung = static_cast<CVerbindung*>(pListe->GetNext(pos));
      if (pVerbindung != nullptr && pVerbindung->IsKind(byKind, pszName)) {
        pListe->RemoveAt(current);
        pFound = pVerbindung;
        break;
      }
    }
  }
  if (pFound != nullptr) {
    delete pFound;
    return TRUE;
  }
  if (byKind == VERB_KIND_SB) {
    CVerbindung* pSB = pListe->GetSBVerbindung();
    // The slot is cleared before the delete, so that the list no longer hands out a connection
    // that is being destroyed.
    pListe->SetSBVerbindung(nullptr);
    delete pSB;
  }
  return FALSE;
}

BOOL CVerbindung::IsKind(BYTE byKind, LPCWSTR pszName) const {
  // A null name matches any connection of the kind, so RemoveVerbindung without a name takes the
  // first one in list order.
  return m_byKind == byKind && (pszName == nullptr || m_strName == pszName);
}

// ---- variables ----

CTrbAdviseListe* CVerbindung::GetAdviseListe(DWORD dwTrbId) const {
  CTrbAdviseListe* pListe = nullptr;
  return Lookup(dwTrbId, pListe) ? pListe : nullptr;
}

CTrbAdviseListe* CVerbindung::GetOrCreateAdviseListe(DWORD dwTrbId) {
  if (CTrbAdviseListe* pListe = GetAdviseListe(dwTrbId)) return pListe;
  CVarVerw* pVarVerw = VarVerwOf(m_pProjekt);
  CTrb* pTrb = pVarVerw != nullptr ? pVarVerw->GetTrb(dwTrbId) : nullptr;
  // No list is created for a driver the manager does not know; AddVariable and RemoveVariable then
  // report FALSE.
  if (pTrb == nullptr) return nullptr;
  auto* pListe = new CTrbAdviseListe(this, pTrb);
  SetAt(dwTrbId, pListe);
  return pListe;
}

BOOL CVerbindung::AddVariable(CVariableRT* pVariable) {
  if (pVariable == nullptr) return FALSE;
  // A variable of another project is remembered by id and not by pointer. Each use looks it up
  // again in that project's manager, so an object exchanged by a reload is still found. An id
  // already present is not added twice and counts as success.
  if (CProjekt* pOther = pVariable->GetProjekt(); pOther != nullptr && pOther != m_pProjekt) {
    if (!m_pOthers) m_pOthers = std::make_unique<COthersMap>();
    CVarIdArray* pIds = nullptr;
    if (!m_pOthers->Lookup(pOther, pIds)) {
      pIds = new CVarIdArray;
      m_pOthers->SetAt(pOther, pIds);
    }
    for (INT_PTR i = 0; i < pIds->GetSize(); ++i)
      if (pIds->GetAt(i) == pVariable->GetId()) return TRUE;
    pIds->Add(pVariable->GetId());
    return TRUE;
  }
  // On both partners of a redundant pair, system and archive variables are also marked in the
  // shared "SB" connection. Its kind is neither of the two, so the nested AddVariable does not
  // come through here again.
  if ((m_byKind == VERB_KIND_SYSTEM || m_byKind == VERB_KIND_ARCHIVE) && m_pProjekt != nullptr &&
      m_pProjekt->IsRedundant() && (m_pProjekt->IsServer() || m_pProjekt->IsStandbyServer())) {
    if (CVerbindung* pSB = CreateVerbindung(GetListe(), VERB_KIND_SB, u"SB", 0, nullptr, nullptr)) {
      pSB->SetSecondName(m_strName);
      pSB->AddVariable(pVariable);
    }
  }
  CTrbAdviseListe* pListe = GetOrCreateAdviseListe(pVariable->GetTrbId());
  return pListe != nullptr && pListe->MarkAdvise(pVariable);
}

BOOL CVerbindung::RemoveVariable(CVariableRT* pVariable) {
  if (pVariable == nullptr) return FALSE;
  CTrbAdviseListe* pListe = GetOrCreateAdviseListe(pVariable->GetTrbId());
  return pListe != nullptr && pListe->MarkUnadvise(pVariable);
}

BOOL CVerbindung::Advise(const CVarRTArray* pVariables, BOOL bFlag) {
  CDeleteBool deleted(&m_deleteWatch, this);
  // The exact base class passes its advises on to the driver whatever the caller asks; only
  // derived connections heed bFlag.
  if (GetRuntimeClass() == RUNTIME_CLASS(CVerbindung)) bFlag = TRUE;
  for (INT_PTR i = 0; pVariables != nullptr && i < pVariables->GetSize(); ++i) AddVariable(pVariables->GetAt(i));
  BOOL bResult = AdviseOtherProjects();
  if (deleted) return FALSE;
  const BOOL bToDriver = bFlag && m_byKind != VERB_KIND_SETVALUE;
  // The lists belong to the connection and die with it, so the watch is asked before each one is
  // touched.
  for (CTrbAdviseListe* pListe : AdviseLists()) {
    if (deleted) break;
    // The call stands left of the && so that the remaining lists are still advised after one has
    // failed.
    bResult = pListe->Advise(bToDriver, pVariables) && bResult;
  }
  return deleted ? FALSE : bResult;
}

BOOL CVerbindung::UnAdvise(const CVarRTArray* pVariables, BOOL bFlag) {
  CDeleteBool deleted(&m_deleteWatch, this);
  // With bFlag set the ids of other projects are forgotten too; otherwise they stay, and a later
  // Advise connects them again.
  UnadviseOtherProjects(pVariables, bFlag);
  BOOL bResult = TRUE;
  const BOOL bToDriver = m_byKind != VERB_KIND_SETVALUE;
  for (CTrbAdviseListe* pListe : AdviseLists()) {
    if (deleted) break;
    bResult = pListe->UnAdvise(bFlag, bToDriver, pVariables) && bResult;
  }
  return deleted ? FALSE : bResult;
}

void CVerbindung::DeleteAdviseLists() {
  ForEachListe([](CTrbAdviseListe& liste) { delete &liste; });
  RemoveAll();
}

std::vector<CTrbAdviseListe*> CVerbindung::AdviseLists() const {
  std::vector<CTrbAdviseListe*> lists;
  // Copies the pointers, not the lists, so that Advise and UnAdvise do not walk the map itself
  // while a callback adds a driver to it.
  ForEachListe([&](CTrbAdviseListe& liste) { lists.push_back(&liste); });
  return lists;
}

void CVerbindung::SetDriver(DWORD dwTrbId, CTrb* pTrb) {
  CTrbAdviseListe* pListe = GetAdviseListe(dwTrbId);
  if (pListe == nullptr) return;
  if (pTrb != nullptr) {
    pListe->SetTrb(pTrb);
    return;
  }
  // Without a driver the list goes together with its marks, and nothing is sent to the driver;
  // MergeDrivers has stopped it before it passes null.
  RemoveKey(dwTrbId);
  delete pListe;
}

// Asked for every value delivered: the walk ends at the first driver's list that holds a
// variable.
BOOL CVerbindung::HasAdvised() const {
  for (const CPair* pPair = PGetFirstAssoc(); pPair != nullptr; pPair = PGetNextAssoc(pPair))
    if (!pPair->value->IsEmpty()) return TRUE;
  // Other projects are asked last, as they need a cast and a search for each project, not just a
  // look at a map.
  return m_pOthers ? HasAdvisedForOthers() : FALSE;
}

BOOL CVerbindung::HasAdvisedForOthers() const {
  BOOL bAdvised = FALSE;
  ForEachOther(*m_pOthers, [&](CProjekt* pOther, CVarIdArray&) {
    auto* pOtherRT = dynamic_cast<CProjektRT*>(pOther);
    // The advise state of another project's variables lies in the connection that serves this one
    // there, so that connection is asked. The caller must have checked m_pOthers.
    const CVerbindung* pServing = pOtherRT != nullptr ? pOtherRT->FindProjectConnection(this) : nullptr;
    bAdvised = bAdvised || (pServing != nullptr && pServing->HasAdvised());
  });
  return bAdvised;
}

void CVerbindung::ClearPendingAdvise() {
  // Drops only what still waits to be advised; variables already advised and those waiting for
  // unadvise keep their state.
  ForEachListe([](CTrbAdviseListe& liste) { liste.GetToAdvise().RemoveAll(); });
}

// ---- new values ----

BOOL CVerbindung::OnNewValue(CVariableRT* pVariable) {
  switch (m_byKind) {
    case VERB_KIND_SCREEN:  // nothing to tell; the value delivery skips it (IsToldOfValues)
      break;
    case VERB_KIND_SYSTEM:
    case VERB_KIND_ARCHIVE:
    case VERB_KIND_GENERAL:
    case VERB_KIND_NET_FLAG:
      // These kinds hear neither of a null variable nor of a value that merely acknowledges a
      // poke. The set-value kind below does get the acknowledgement, and the kinds in the default
      // branch are even called with null.
      if (pVariable != nullptr && !pVariable->GetStoredValue().IsPokeAck()) Notify(pVariable);
      break;
    case VERB_KIND_SETVALUE:
      if (pVariable != nullptr) Notify(pVariable);
      break;
    default:
      Notify(pVariable);
      break;
  }
  return TRUE;
}

void CVerbindung::Notify(CVariableRT* pVariable) {
  CDeleteBool deleted(&m_deleteWatch, this);
  if (m_pfnCallback != nullptr) m_pfnCallback(m_dwContext, pVariable);
  // The callback may have deleted this object, so m_hWnd is read only after the watch is asked.
  // SendMessage returns only when the window has handled the message, so the window sees the
  // variable while the caller still holds it.
  if (!deleted && m_hWnd != nullptr)
    ::SendMessage(m_hWnd, WM_VERBINDUNG_NEW_VALUE, 0, reinterpret_cast<LPARAM>(pVariable));
}

// ---- collecting ----

void CVerbindung::CollectAdvisedMap(CVarRTMap& advised) const {
  ForEachListe([&](const CTrbAdviseListe& liste) {
    ForEachAssoc(liste, [&](DWORD dwId, CVariableRT* pVariable) { advised.SetAt(dwId, pVariable); });
  });
}


void CVerbindung::CollectAdvisedArrays(CVarRTArray& advised, CVarRTArray* pWaiting) const {
  ForEachListe([&](CTrbAdviseListe& liste) {
    AppendValues(liste, advised);
    if (pWaiting != nullptr) AppendValues(liste.GetToAdvise(), *pWaiting);
  });
  // Variables of other projects join the advised ones as soon as their id is found, whether
  // advised yet or not; pWaiting never receives them.
  if (m_pOthers) ForEachOther(*m_pOthers, [&](CProjekt* pOther, CVarIdArray& ids) { AppendFound(pOther, ids, advised); });
}

void CVerbindung::CollectAdvised(CVarRTArray& advised, COthersMap* pOthers) const {
  ForEachListe([&](CTrbAdviseListe& liste) { AppendValues(liste, advised); });
  if (pOthers == nullptr || !m_pOthers) return;
  ForEachOther(*m_pOthers, [&](CProjekt* pOther, CVarIdArray& ids) {
    CVarIdArray* pCopy = nullptr;
    if (!pOthers->Lookup(pOther, pCopy)) {
      // The arrays created here belong to the caller, who must delete them. An entry already in
      // the map is appended to, so ids can occur twice.
      pCopy = new CVarIdArray;
      pOthers->SetAt(pOther, pCopy);
    }
    pCopy->Append(ids);
  });
}

BOOL CVerbindung::AdviseByIds(const CVarIdArray& ids, const COthersMap* pOthers, BOOL bFlag) {
  CVarRTArray variables;
  AppendFound(m_pProjekt, ids, variables);
  if (pOthers != nullptr)
    ForEachOther(*pOthers, [&](CProjekt* pOther, CVarIdArray& otherIds) { AppendFound(pOther, otherIds, variables); });
  // Ids that no longer name a running variable are dropped. If none is left, Advise is not called
  // and the result is TRUE.
  return variables.IsEmpty() ? TRUE : Advise(&variables, bFlag);
}

// ---- other projects ----

BOOL CVerbindung::AdviseOtherProjects() {
  if (!m_pOthers) return TRUE;
  BOOL bResult = TRUE;
  ForEachOther(*m_pOthers, [&](CProjekt* pOther, CVarIdArray& ids) {
    auto* pOtherRT = dynamic_cast<CProjektRT*>(pOther);
    CVarRTArray variables;
    AppendFound(pOther, ids, variables);
    // A project in which none of the ids is found is passed over and does not count as a failure.
    if (pOtherRT != nullptr && !variables.IsEmpty())
      bResult = pOtherRT->ConnectProjectVariables(this, variables) && bResult;
  });
  return bResult;
}

void CVerbindung::UnadviseOtherProjects(const CVarRTArray* pVariables, BOOL bForGood) {
  if (!m_pOthers) return;
  // Sorts the given variables by project into temporary arrays, which are freed at the end. With
  // pVariables null it stays empty and the walk below runs over all remembered ids instead.
  COthersMap given;
  for (INT_PTR i = 0; pVariables != nullptr && i < pVariables->GetSize(); ++i) {
    CVariableRT* pVariable = pVariables->GetAt(i);
    CProjekt* pOther = pVariable != nullptr ? pVariable->GetProjekt() : nullptr;
    if (pOther == nullptr || pOther == m_pProjekt) continue;
    CVarIdArray* pIds = nullptr;
    if (!given.Lookup(pOther, pIds)) {
      pIds = new CVarIdArray;
      given.SetAt(pOther, pIds);
    }
    pIds->Add(pVariable->GetId());
  }
  ForEachOther(pVariables != nullptr ? given : *m_pOthers, [&](CProjekt* pOther, CVarIdArray& ids) {
    auto* pOtherRT = dynamic_cast<CProjektRT*>(pOther);
    CVarRTArray variables;
    AppendFound(pOther, ids, variables);
    for (INT_PTR i = 0; pOtherRT != nullptr && i < variables.GetSize(); ++i)
      pOtherRT->ReleaseProjectVariable(this, variables.GetAt(i));
  });
  // Forgetting must follow the release, because with pVariables null the walk above reads the very
  // arrays that are deleted here.
  if (bForGood) {
    if (pVariables == nullptr) {
      ForgetOtherProjects();
    } else {
      ForEachOther(given, [&](CProjekt* pOther, CVarIdArray& givenIds) { ForgetIds(pOther, givenIds); });
    }
  }
  ForEachOther(given, [](CProjekt*, CVarIdArray& ids) { delete &ids; });
}

void CVerbindung::ForgetIds(CProjekt* pOther, const CVarIdArray& ids) {
  CVarIdArray* pIds = nullptr;
  if (!m_pOthers->Lookup(pOther, pIds)) return;
  // Runs backwards so that RemoveAt shifts only entries already checked. With 5, 7, 9 remembered
  // and 7, 9 given, it removes 9 at index 2, then 7 at index 1, and 5 stays.
  for (INT_PTR i = pIds->GetSize() - 1; i >= 0; --i)
    for (INT_PTR j = 0; j < ids.GetSize(); ++j)
      if (pIds->GetAt(i) == ids.GetAt(j)) {
        pIds->RemoveAt(i);
        break;
      }
  // A project without ids left loses its entry, so m_pOthers holds no empty arrays after this.
  if (!pIds->IsEmpty()) return;
  m_pOthers->RemoveKey(pOther);
  delete pIds;
}

void CVerbindung::ForgetOtherProjekt(CProjekt* pOther) {
  // The project pointer serves only as a key here and is not dereferenced; nothing is released in
  // that project either.
  CVarIdArray* pIds = nullptr;
  if (!m_pOthers || !m_pOthers->Lookup(pOther, pIds)) return;
  m_pOthers->RemoveKey(pOther);
  delete pIds;
}

void CVerbindung::ForgetOtherProjects() {
  if (!m_pOthers) return;
  ForEachOther(*m_pOthers, [](CProjekt*, CVarIdArray& ids) { delete &ids; });
  m_pOthers->RemoveAll();
}

// ---- reload ----

void CVerbindung::ReplaceVariable(CVariableRT* pOld, CVariableRT* pNew, BOOL bFlag) {
  if (IsEmpty() || pOld == nullptr) return;
  CTrbAdviseListe* pListe = GetAdviseListe(pOld->GetTrbId());
  if (pListe == nullptr) return;
  // With the same driver the new object normally just takes the old one's place in the list, and
  // the variable need not be unadvised and advised again.
  if (pNew != nullptr && pNew->GetTrbId() == pOld->GetTrbId()) {
    const BOOL bLostForGood =
        m_byKind == VERB_KIND_SYSTEM && pOld->IsAdvisedForGood() && !pNew->IsAdvisedForGood();
    const BOOL bLostNetFlag = m_byKind == VERB_KIND_NET_FLAG && (pOld->GetRunFlags() & VARRT_NET_ADVISED) != 0 &&
                              (pNew->GetRunFlags() & VARRT_NET_ADVISED) == 0;
    // If the new object lacks the property that kept the old one advised, the variable leaves this
    // connection: the old object is unadvised for good, and the new one takes its runtime state
    // without entering the list.
    if (bLostForGood || bLostNetFlag) {
      CVarRTArray old;
      old.Add(pOld);
      UnAdvise(&old, TRUE);
      pNew->CopyRuntimeState(*pOld);
    } else {
      pListe->ReplaceObject(pOld, pNew);
    }
    return;
  }
  if (pNew != nullptr && GetAdviseListe(pNew->GetTrbId()) == nullptr) return;
  ReplaceAdvisedVariable(*pListe, pOld, pNew, bFlag);
}

void CVerbindung::ReplaceAdvisedVariable(CTrbAdviseListe& liste, CVariableRT* pOld, CVariableRT* pNew, BOOL bFlag) {
  CVarRTArray old;
  old.Add(pOld);
  const DWORD dwId = pOld->GetId();
  // Read before UnAdvise, which works on the same list and may clear the mark.
  const BOOL bWaitingUnadvise = liste.IsWaitingForUnadvise(dwId);
  if (liste.IsAdvised(dwId)) {
    liste.UnAdvise(TRUE, bFlag, &old);
    if (pNew == nullptr) return;
    CVarRTArray fresh;
    fresh.Add(pNew);
    Advise(&fresh, bFlag);
    // A variable that was advised but already waiting for its unadvise keeps both states: the new
    // object is advised first and then marked for removal.
    if (bWaitingUnadvise) RemoveVariable(pNew);
    return;
  }
  const BOOL bWaitingAdvise = liste.IsWaitingForAdvise(dwId);
  if (!bWaitingAdvise && !bWaitingUnadvise) return;
  // The variable was only marked, so the driver need not hear of it: the marks of the old object
  // go and the same mark is set for the new one. If both marks were set, the advise wins.
  liste.GetToAdvise().RemoveKey(dwId);
  liste.GetToUnadvise().RemoveKey(dwId);
  if (pNew == nullptr) return;
  if (bWaitingAdvise)
    AddVariable(pNew);
  else
    RemoveVariable(pNew);
}

// ---- set-value level ----

BOOL CVerbindung::SetSollwertebene(CProjektRT* pProjekt, BOOL bOn) {
  if (pProjekt == nullptr) return TRUE;
  // A TYPE of 1 or more ends the call with TRUE, before anything is logged or sent; only 0 or less
  // goes on to the drivers.
  if (pProjekt->GetProfileInt(u"NETZ", u"TYPE", 0, FALSE) >= 1) return TRUE;
  CString strText;
  strText.Format(u"SysMod Projekt:%s Sollwertebene:%s", pProjekt->GetName(), bOn ? u"EIN" : u"AUS");
  c_toolsLogNetError(strText);
  CVarVerw* pVarVerw = pProjekt->GetVarVerw();
  for (int i = 0; pVarVerw != nullptr && i < pVarVerw->GetTrbCount(); ++i) {
    CTrb* pTrb = pVarVerw->GetTrbAt(i);
    // Only external drivers get the command, and the simulation is left out even if it counts as
    // external.
    if (!pTrb->IsExternalKind() || pTrb->GetKind() == TRB_KIND_SIMULATION) continue;
    CDrvCmd cmd(bOn ? CDrvCmd::DRVCMD_SETVALUE_ON : CDrvCmd::DRVCMD_SETVALUE_OFF, nullptr, 0);
    // The answer of a driver is not evaluated, so the result is TRUE even if one refuses the
    // command.
    pTrb->ExecDrvCmd(cmd);
  }
  return TRUE;
}
