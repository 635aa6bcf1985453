/*
 * Keeps variables selected at their drivers for as long as someone needs them. Select, Refresh and
 * Deselect each set a state in the same request object and pass it through Send, which takes over
 * the answer and its select number. Selections put on the active list are refreshed from
 * TimerTick; released ones that can't be deleted at once wait on the released list until the tick
 * or ClearList deletes them. A usage counter in each selection shows that its send is still on the
 * stack, so that nested calls neither send again nor delete it.
 */
#include "vynor/Verrieg/VarSelection.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/kernel.h"
#include "qvtools/DrvCmdReq.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/VerriegCheck.h"

namespace {

// A selection list with its own lock. The lock is recursive: a send under the timer's walk may
// run a message pump that releases or adds selections on the same thread.
struct SelectionList {
  std::recursive_mutex lock;
  std::vector<CVarSelection*> items;
};

// Selections that the timer refreshes; not owned.
SelectionList& ActiveList() {
  static SelectionList list;
  return list;
}

// Released selections waiting for their deletion; owned.
SelectionList& ReleasedList() {
  static SelectionList list;
  return list;
}

void Remove(SelectionList& list, const CVarSelection* pSelection) {
  std::lock_guard<std::recursive_mutex> guard(list.lock);
  std::erase(list.items, pSelection);
}

BOOL Contains(SelectionList& list, const CVarSelection* pSelection) {
  std::lock_guard<std::recursive_mutex> guard(list.lock);
  return std::find(list.items.begin(), list.items.end(), pSelection) != list.items.end();
}

// A missing project, driver list or driver gives null, which Send takes as a failed exchange.
CObject* AskDriver(CVariableRT& variable, CDSelect_1_N& select) {
  CProjekt* pProjekt = variable.GetProjekt();
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  CTrb* pDriver = pVerw != nullptr ? pVerw->GetTrb(variable.GetTrbId()) : nullptr;
  return pDriver != nullptr ? pDriver->Request(CDrvCmdReq::REQ_3, &select) : nullptr;
}

CVarSelection::ExchangeFn g_pfnExchange = &AskDriver;

CDSelect_1_N MakeSelect(const CVariableRT* pVariable, DWORD dwTimeout) {
  if (pVariable == nullptr) return CDSelect_1_N();
  return CDSelect_1_N(pVariable->GetDataType(), pVariable->GetId(), &pVariable->GetAddressInfo(),
                      pVariable->GetIdDriverTyp(), pVariable->GetUpdatePriority(), dwTimeout);
}

// The signed difference keeps the test right when the tick count wraps: with deadline 0x10 and
// tick 0xFFFFFFF0 it is 32, so not yet due.
BOOL IsDue(DWORD dwDeadline) { return static_cast<LONG>(dwDeadline - GetTickCount()) <= 0; }

}  // namespace

void CVarSelection::SetExchange(ExchangeFn pfn) { g_pfnExchange = pfn != nullptr ? pfn : &AskDriver; }

CVarSelection::CVarSelection(CVariableRT* pVariable, DWORD dwTimeout, BYTE bNotify, BYTE bDeferredDelete)
    : m_Select(MakeSelect(pVariable, dwTimeout)),
      m_pVariable(pVariable),
      m_bNotify(bNotify),
      m_bDeferredDelete(bDeferredDelete) {}

CVarSelection::~CVarSelection() {
  // Deselecting comes first because it still needs the request; afterwards neither list may keep a
  // pointer to this object.
  if (m_bSelected) Deselect();
  Remove(ActiveList(), this);
  Remove(ReleasedList(), this);
}

BOOL CVarSelection::Select(BYTE bAddToList) {
  if (m_Usage.IsUsed()) return FALSE;
  // Without a variable there is nothing to select, which counts as success, as does a selection
  // that already stands.
  if (m_pVariable == nullptr || m_bSelected) return TRUE;
  m_Select.SetSelectState(VARSEL_SELECT);
  m_dwRefreshDeadline = GetTickCount() + kRefreshMs;
  m_bSelected = Send() ? 1 : 0;
  // One failed send is repeated once before the selection counts as refused.
  if (!m_bSelected) m_bSelected = Send() ? 1 : 0;
  if (m_bSelected && bAddToList) {
    std::lock_guard<std::recursive_mutex> guard(ActiveList().lock);
    if (!Contains(ActiveList(), this)) ActiveList().items.push_back(this);
  }
  return m_bSelected;
}

BOOL CVarSelection::Refresh() {
  if (m_pVariable == nullptr) return TRUE;
  if (!m_bSelected || m_Select.GetSelectNr() == 0) return FALSE;
  if (!IsDue(m_dwRefreshDeadline)) return TRUE;
  m_Select.SetSelectState(VARSEL_REFRESH);
  // The next deadline is set before the send, so the interval also runs on when the send fails or
  // takes long.
  m_dwRefreshDeadline = GetTickCount() + kRefreshMs;
  if (!Send()) {
    m_bSelected = 0;
    return FALSE;
  }
  // The send may have pumped messages that deselected this object, so the flag is returned and not
  // a fixed TRUE.
  return m_bSelected;
}

BOOL CVarSelection::Deselect() {
  if (!m_bSelected) return FALSE;
  // Cleared before the send, so that a nested call or the destructor does not deselect a second
  // time.
  m_bSelected = 0;
  if (m_pVariable == nullptr) return TRUE;
  if (m_Select.GetSelectNr() == 0) return FALSE;
  m_Select.SetSelectState(VARSEL_DESELECT);
  return Send();
}

BOOL CVarSelection::SelectOrRefresh() { return m_bSelected ? Refresh() : Select(0); }

// Gives up the caller's hold. The object may be gone on return, so the caller must not use it
// again.
void CVarSelection::Release() {
  if (m_bReleased) return;
  m_bReleased = 1;
  Deselect();
  // A selection whose send still runs further up the stack is left to the timer, deferred or not.
  if (!m_bDeferredDelete && !m_Usage.IsUsed()) {
    delete this;
    return;
  }
  std::lock_guard<std::recursive_mutex> guard(ReleasedList().lock);
  ReleasedList().items.push_back(this);
}

BOOL CVarSelection::Send() {
  CLockGuard use(&m_Usage);
  if (m_pVariable == nullptr) return FALSE;
  const std::unique_ptr<CObject> pAnswer(g_pfnExchange(*m_pVariable, m_Select));
  const auto* pSelect = dynamic_cast<const CDSelect_1_N*>(pAnswer.get());
  if (pSelect == nullptr || pSelect->GetSelectState() != VARSEL_DONE) return FALSE;
  m_Select.SetSelectNr(pSelect->GetSelectNr());
  return TRUE;
}

void CVarSelection::TimerTick() {
  CLockGuard usage(&CVerriegCheck::GetInterlockingUsage());
  SelectionList& active = ActiveList();
  {
    std::lock_guard<std::recursive_mutex> guard(active.lock);
    // By index: a refresh's message pump may take selections out of the list meanwhile.
    for (size_t i = 0; i < active.items.size(); ++i) {
      CVarSelection* pSelection = active.items[i];
      if (!pSelection->m_bReleased && pSelection->m_bSelected && !pSelection->m_Usage.IsUsed())
        pSelection->Refresh();
    }
    std::erase_if(active.items, [](const CVarSelection* p) { return !p->m_bSelected; });
  }
  SelectionList& released = ReleasedList();
  // The destructor takes entries out of both lists, so deletion waits until the walk over the
  // released list has ended.
  std::vector<CVarSelection*> doomed;
  {
    std::lock_guard<std::recursive_mutex> guard(released.lock);
    std::erase_if(released.items, [&doomed](CVarSelection* p) {
      // Its send is still on the stack; a later tick deletes it.
      if (p->m_Usage.IsUsed()) return false;
      doomed.push_back(p);
      return true;
    });
  }
  for (CVarSelection* pSelection : doomed) delete pSelection;
}

void CVarSelection::ClearList() {
  std::vector<CVarSelection*> doomed;
  {
    std::lock_guard<std::recursive_mutex> guard(ReleasedList().lock);
    // The list is emptied first, because each destructor would otherwise change the vector being
    // walked.
    doomed.swap(ReleasedList().items);
  }
  for (CVarSelection* pSelection : doomed) delete pSelection;
  std::lock_guard<std::recursive_mutex> guard(ActiveList().lock);
  // Active selections are not owned here, so they are only forgotten, not deleted.
  ActiveList().items.clear();
}

size_t CVarSelection::GetActiveCount() {
  std::lock_guard<std::recursive_mutex> guard(ActiveList().lock);
  return ActiveList().items.size();
}

size_t CVarSelection::GetReleasedCount() {
  std::lock_guard<std::recursive_mutex> guard(ReleasedList().lock);
  return ReleasedList().items.size();
}
