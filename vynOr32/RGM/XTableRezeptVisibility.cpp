// The recipe table's watches: the connection "RGM_VIS" over the visibility variables of the
// group, the wait for their first values, one observer per interlocking, and the redraw when a
// watched state changes.
#include <algorithm>

#include "platform/kernel.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/XTableRezept.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegVerw.h"
#include "vynor/XtWinLib/hxprops.h"

namespace {

constexpr const char16_t* kConnectionName = u"RGM_VIS";
constexpr DWORD kMinimumWait = 3000, kWaitPerVariable = 100;
// The visibility states.
constexpr int kUnknown = -1, kHidden = 0, kShown = 1;

void OnConnectionValue(DWORD_PTR dwContext, CVariableRT* pVariable) {
  if (dwContext != 0) reinterpret_cast<CXTableRezept*>(dwContext)->OnVisibilityValue(pVariable);
}

CVerbindungsListe* ConnectionsOf(CProjekt* pProjekt) {
  auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
  return pProjektRT != nullptr ? pProjektRT->GetVerbindungsListe() : nullptr;
}

CString LinkText(const CProjektVariable& link) {
  CString text;
  link.GetText(text);
  return text;
}

}  // namespace

// ---- observers of interlockings ----

CRezeptInterlockObserver::CRezeptInterlockObserver(CXTableRezept* pTable, CVerrieg* pVerrieg) : m_pTable(pTable) {
  Attach(pVerrieg);
}

void CRezeptInterlockObserver::Add(CObKanal* pKanal) {
  m_variables.push_back(pKanal);
  pKanal->SetInterlocked(GetState() != 0);
}

void CRezeptInterlockObserver::MarkVariables(DWORD dwState) const {
  for (CObKanal* pKanal : m_variables) pKanal->SetInterlocked(dwState != 0);
}

void CRezeptInterlockObserver::OnState(DWORD dwState, DWORD* /*pdwState*/) {
  MarkVariables(dwState);
  if (m_pTable != nullptr && !m_variables.empty()) m_pTable->RedrawWatched();
}

// ---- the table's watches ----

DWORD CXTableRezept::VisibilityWaitFor(INT_PTR nWatched) {
  return std::max(kMinimumWait, static_cast<DWORD>(nWatched) * kWaitPerVariable);
}

int CXTableRezept::GetVisibilityState(const CString& name) const {
  const auto found = m_states.find(name);
  return found != m_states.end() ? found->second : kUnknown;
}

CRezeptInterlockObserver* CXTableRezept::GetObserver(DWORD dwId) const {
  const auto found = m_observers.find(dwId);
  return found != m_observers.end() ? found->second.get() : nullptr;
}

BOOL CXTableRezept::IsRowVisible(const CObKanal& kanal) const {
  if (!m_strFilterText.IsEmpty() && kanal.GetFilter() != m_strFilterText) return FALSE;
  if (kanal.GetVisibilityLink().IsEmpty()) return TRUE;
  return GetVisibilityState(LinkText(kanal.GetVisibilityLink())) == kShown;
}

CVerbindung* CXTableRezept::Connection() {
  if (m_pConnection != nullptr) return m_pConnection;
  CVerbindungsListe* pList = ConnectionsOf(GetProjekt());
  if (pList == nullptr) return nullptr;
  const auto dwContext = reinterpret_cast<DWORD_PTR>(this);
  m_strConnectionName = kConnectionName;
  m_pConnection = CVerbindung::CreateVerbindung(pList, VERB_KIND_GENERAL, m_strConnectionName, dwContext,
                                                OnConnectionValue, nullptr);
  // The name belongs to the table of another screen: this table's connection gets its own, so
  // that neither gets the other's values or removes the other's connection when it goes.
  if (m_pConnection != nullptr && m_pConnection->GetContext() != dwContext) {
    m_strConnectionName.Format(u"%s_%I64x", kConnectionName, static_cast<ULONGLONG>(dwContext));
    m_pConnection = CVerbindung::CreateVerbindung(pList, VERB_KIND_GENERAL, m_strConnectionName, dwContext,
                                                  OnConnectionValue, nullptr);
  }
  m_wConnected = m_pConnection != nullptr ? 1 : 0;
  return m_pConnection;
}

void CXTableRezept::DropConnection() {
  if (m_wConnected == 0) return;
  m_wConnected = 0;
  if (CVerbindungsListe* pList = ConnectionsOf(GetProjekt()))
    CVerbindung::RemoveVerbindung(pList, VERB_KIND_GENERAL, m_strConnectionName);
  m_pConnection = nullptr;
}

void CXTableRezept::ClearObservers() { m_observers.clear(); }

// The visibility variables are advised again only for another group; the observers, which
// hold the group's variables, are made again for every group the screen sets.
void CXTableRezept::ConnectVisibility() {
  const CString name = m_pGroup != nullptr ? m_pGroup->GetName() : CString();
  const bool bSameGroup = name == m_strConnectedGroup;
  if (bSameGroup && m_dwConnectedGeneration == m_dwGroupGeneration) return;
  m_dwConnectedGeneration = m_dwGroupGeneration;
  CVerbindung* pConnection = Connection();
  if (!bSameGroup) {
    m_pending.clear();
    m_states.clear();
    if (pConnection != nullptr) {
      pConnection->UnAdvise(nullptr, TRUE);
      pConnection->DeleteAdviseLists();
    }
  }
  ClearObservers();
  m_strConnectedGroup = name;
  if (m_pGroup == nullptr) return;
  const CObKanalList& variables = m_pGroup->GetVariables();
  for (POSITION pos = variables.GetHeadPosition(); pos != nullptr;) {
    CObKanal* pKanal = variables.GetNextKanal(pos);
    if (!pKanal->GetVisibilityLink().IsEmpty()) AddVisibilityVariable(pKanal->GetVisibilityLink());
    if (pKanal->GetInterlockingId() != 0) AddInterlockedVariable(pKanal);
  }
  if (m_pending.empty()) return;
  if (pConnection != nullptr) pConnection->Advise(nullptr, TRUE);
  WaitForFirstValues();
}

// Pumps messages until every watched variable delivered its first value, the deadline passed,
// the application closes or the screen sets another group. The values and states that arrive
// meanwhile are only recorded: the reload that waits fills the table once afterwards.
void CXTableRezept::WaitForFirstValues() {
  const DWORD dwGeneration = m_dwGroupGeneration;
  const DWORD dwDeadline = ::GetTickCount() + VisibilityWaitFor(static_cast<INT_PTR>(m_states.size()));
  const BOOL bWasWaiting = m_bWaitingForFirstValues;
  m_bWaitingForFirstValues = TRUE;
  while (!m_pending.empty() && dwGeneration == m_dwGroupGeneration &&
         static_cast<LONG>(dwDeadline - ::GetTickCount()) >= 1) {
    if (!c_qvtoolsMultitasking(0, 0)) break;
    if (!m_pending.empty()) ::Sleep(5);
  }
  m_bWaitingForFirstValues = bWasWaiting;
}

void CXTableRezept::AddVisibilityVariable(const CProjektVariable& link) {
  const CString name = LinkText(link);
  if (m_states.count(name) != 0) return;
  auto* pVariable = dynamic_cast<CVariableRT*>(link.GetVariable());
  if (CVerbindung* pConnection = Connection(); pConnection != nullptr && pVariable != nullptr)
    pConnection->AddVariable(pVariable);
  SetVisibilityState(name, kUnknown);
  m_pending[name] = kUnknown;
}

void CXTableRezept::AddInterlockedVariable(CObKanal* pKanal) {
  const DWORD dwId = pKanal->GetInterlockingId();
  CRezeptInterlockObserver* pObserver = GetObserver(dwId);
  if (pObserver == nullptr) {
    CProjekt* pProjekt = GetProjekt();
    CVerriegVerw* pList = pProjekt != nullptr ? pProjekt->GetInterlockingModule() : nullptr;
    CVerrieg* pVerrieg = pList != nullptr ? pList->LookupValueInMemberMap(dwId) : nullptr;
    if (pVerrieg == nullptr) return;
    auto made = std::make_unique<CRezeptInterlockObserver>(nullptr, pVerrieg);
    pObserver = made.get();
    m_observers[dwId] = std::move(made);
  }
  pObserver->Add(pKanal);
  pObserver->SetTable(this);
}

// The first value of a variable without a value keeps it unknown; a value of 1 shows the rows
// that it watches, any other hides them.
int CXTableRezept::OnVisibilityValue(CVariableRT* pVariable) {
  if (pVariable == nullptr) return 1;
  const CString name = LinkText(CProjektVariable(GetProjekt(), pVariable));
  const int nOld = GetVisibilityState(name);
  m_pending.erase(name);
  int nNew = kUnknown;
  if (pVariable->HasValue()) nNew = pVariable->GetStoredValue().COleVariantToDouble() == 1.0 ? kShown : kHidden;
  if (nNew != nOld) {
    SetVisibilityState(name, nNew);
    if (m_pending.empty()) RedrawWatched();
  }
  return 1;
}

void CXTableRezept::RedrawWatched() {
  if (m_bWaitingForFirstValues) return;
  CSingleLock lock(&m_lock, TRUE);
  ++m_nWatchRedraws;
  ShowWindow(SW_HIDE);
  SelectCell(-2, -2);
  const WORD wLocked = XTGetRangeValue(m_hWnd, kHXPropLocked);
  ReloadTable();
  if (wLocked != 0) {
    SelectCell(-2, -2);
    SetCellAttribute(kHXPropLocked, wLocked);
  }
  Redraw();
  ShowWindow(SW_SHOW);
}
