/*
 * Messages that carry advise requests and values between the computers of a project. One side
 * fills and serializes an object, the other loads it and calls Execute with its own connection
 * list. An advise message looks up the network connection for the sending computer and changes
 * which variables it has advised. The two value messages pass their list to DeliverValues and,
 * depending on message and role, then have the advised connections notified.
 */
#include "vynor/Treiber/VerbindNet.h"

#include "VerbindLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "qvtools/QV_Host.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(QV_CVerbindNet, CObject, 0)
IMPLEMENT_SERIAL(QV_CAdviseCli, QV_CVerbindNet, 0)
IMPLEMENT_SERIAL(QV_CVariablenWerte, QV_CVerbindNet, 0)
IMPLEMENT_SERIAL(QV_CVariablenSBWerte, QV_CVerbindNet, 0)

namespace {

constexpr WORD kAdviseSubVersion = 1;

CProjektRT* ProjektOf(CVerbindungsListe& liste) { return liste.GetProjekt(); }

// The standby of a redundant data-server pair takes no values from its partner.
BOOL IsDataServerStandbyPartner(CProjektRT& projekt) {
  return projekt.IsRedundantDataServer() && projekt.IsStandbyServer() && !projekt.IsNetSecondDataServer();
}

BOOL IsActiveDataServer(CProjektRT& projekt) {
  return projekt.IsServer() && projekt.IsRedundantDataServer() && !projekt.IsNetSecondDataServer();
}

}  // namespace

// ---- the base ----

QV_CVerbindNet::QV_CVerbindNet(CProjekt* pProjekt) : m_projekt(pProjekt) {}

void QV_CVerbindNet::Serialize(CArchive& ar) {
  if (ar.IsStoring()) return;
  // The project does not travel with the message: the receiver takes its own from the archive's
  // context, and without a context the project stays as it was.
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
}

BOOL QV_CVerbindNet::Execute(CVerbindungsListe&) { return TRUE; }

// ---- advise and unadvise ----

QV_CAdviseCli::QV_CAdviseCli() = default;

QV_CAdviseCli::QV_CAdviseCli(BYTE byCommand, BYTE byKind, LPCWSTR pszName, CProjekt* pProjekt)
    : QV_CVerbindNet(pProjekt), m_byKind(byKind), m_strComputer(OwnComputerName()), m_byCommand(byCommand) {
  // The key is the computer name followed by the connection name, so "PC1" and "TREND" give
  // "PC1TREND"; connections of the same name on two computers thus stay apart in the receiver's
  // list.
  m_strKey = m_strComputer + (pszName != nullptr ? pszName : u"");
}

CString QV_CAdviseCli::OwnComputerName() { return c_toolsGetHostname(nullptr, FALSE); }

void QV_CAdviseCli::Serialize(CArchive& ar) {
  // The base must come first: on loading it sets the project whose version the next line asks for.
  // Without a project that version is 0.
  QV_CVerbindNet::Serialize(ar);
  QV_CVersion version(kAdviseSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_variables.Serialize(ar);
  if (ar.IsStoring()) {
    // Both branches must name the same members in the same order, since the archive holds no field
    // names.
    ar << m_byKind << m_strKey << m_strComputer << m_byCommand;
  } else {
    ar >> m_byKind >> m_strKey >> m_strComputer >> m_byCommand;
  }
}

BOOL QV_CAdviseCli::Execute(CVerbindungsListe& liste) {
  CProjektRT* pProjekt = ProjektOf(liste);
  CVerbindung* pVerbindung = liste.GetNetVerbindung(m_byKind, m_strKey, m_strComputer);
  if (pVerbindung == nullptr) return TRUE;
  CVarRTArray variables;
  for (INT_PTR i = 0; i < m_variables.GetSize(); ++i) {
    CProjektVariable* pLink = m_variables.GetAt(i);
    if (pLink == nullptr) continue;
    // The link needs the receiver's project before it can look up its variable. A link that finds
    // no running variable is dropped and the others still go through.
    pLink->SetProjekt(pProjekt);
    if (auto* pVariable = dynamic_cast<CVariableRT*>(pLink->GetVariable())) variables.Add(pVariable);
  }
  verbind_log::RecordF(verbind_log::kLevelVariables, __LINE__, pProjekt, nullptr, u"cmd:%u cnt:%u",
                       static_cast<UINT>(m_byCommand), static_cast<UINT>(variables.GetSize()));
  for (INT_PTR i = 0; i < variables.GetSize(); ++i)
    verbind_log::RecordF(verbind_log::kLevelVariables, __LINE__, pProjekt, variables.GetAt(i), u"  var:%s id:%u",
                         variables.GetAt(i)->GetName().GetString(), variables.GetAt(i)->GetId());
  if (m_byCommand == CMD_ADVISE) {
    // Advising can run callbacks that delete the connection, so the watch is asked before the
    // connection is touched again.
    CDeleteBool deleted(&pVerbindung->GetDeleteWatch(), pVerbindung);
    pVerbindung->Advise(&variables, TRUE);
    if (!deleted) pVerbindung->OnNewValue(nullptr);
  } else if (m_byCommand == CMD_UNADVISE) {
    pVerbindung->UnAdvise(&variables, TRUE);
    // Once its last variable is gone the connection is deleted here, so pVerbindung must not be
    // used afterwards.
    if (!pVerbindung->HasAdvised()) CVerbindung::RemoveVerbindung(&liste, m_byKind, m_strKey);
  }
  return TRUE;
}

// ---- the server's values for a client ----

QV_CVariablenWerte::QV_CVariablenWerte() : m_pOwned(std::make_unique<SL>()), m_pValues(m_pOwned.get()) {}

QV_CVariablenWerte::QV_CVariablenWerte(SL* pValues, CProjekt* pProjekt) : QV_CVerbindNet(pProjekt), m_pValues(pValues) {}

QV_CVariablenWerte::~QV_CVariablenWerte() {
  // A received message owns its list through m_pOwned. A list passed in by the sender stays the
  // sender's, but its values are deleted here and it is left empty.
  if (m_pOwned) return;
  while (!m_pValues->IsEmpty()) delete m_pValues->RemoveHead();
}

void QV_CVariablenWerte::Serialize(CArchive& ar) {
  QV_CVerbindNet::Serialize(ar);
  m_pValues->Serialize(ar);
}

BOOL QV_CVariablenWerte::Execute(CVerbindungsListe& liste) {
  CProjektRT* pProjekt = ProjektOf(liste);
  // The standby partner drops the values and still reports success.
  if (pProjekt != nullptr && IsDataServerStandbyPartner(*pProjekt)) return TRUE;
  liste.DeliverValues(m_pValues, FALSE);
  if (pProjekt != nullptr && IsActiveDataServer(*pProjekt)) liste.NotifyAdvisedConnections();
  return TRUE;
}

// ---- the standby's values for the server ----

QV_CVariablenSBWerte::QV_CVariablenSBWerte(CProjekt* pProjekt)
    : QV_CVerbindNet(pProjekt), m_pValues(std::make_unique<SL>()) {}

QV_CVariablenSBWerte::~QV_CVariablenSBWerte() = default;

void QV_CVariablenSBWerte::Serialize(CArchive& ar) {
  QV_CVerbindNet::Serialize(ar);
  m_pValues->Serialize(ar);
}

// Unlike QV_CVariablenWerte, this message asks for no role: the values are delivered and the
// connections notified in any case.
BOOL QV_CVariablenSBWerte::Execute(CVerbindungsListe& liste) {
  liste.DeliverValues(m_pValues.get(), FALSE);
  liste.NotifyAdvisedConnections();
  return TRUE;
}

// The list keeps the pointer and RemoveAllValues deletes it, so the value must come from new and
// no longer belongs to the caller.
void QV_CVariablenSBWerte::AddValue(WS* pValue) { m_pValues->AddTail(pValue); }

void QV_CVariablenSBWerte::RemoveAllValues() {
  while (!m_pValues->IsEmpty()) delete m_pValues->RemoveHead();
}
