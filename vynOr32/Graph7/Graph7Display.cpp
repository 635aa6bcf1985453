// The step-chain display model: its condition networks, numbering and searches, and the two
// diagrams built from it.
#include "vynor/Graph7/Graph7Display.h"

#include "vynor/Graph7/DiagramEntityLayouter.h"
#include "vynor/Graph7/DiagramEntityStep.h"
#include "vynor/Graph7/DiagramEntityText.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/Graph7InstanceDB.h"

namespace {

// The overview's grid.
constexpr LONG kColumn = 104;
constexpr LONG kBoxWidth = 96;
constexpr LONG kStepHeight = 48;
constexpr LONG kTransitionHeight = 16;
constexpr LONG kTransitionRow = 56;  // a step's transitions below its top
constexpr LONG kSuccessorRow = 8;    // a transition's steps below its bottom
constexpr LONG kProbeMiddle = 48;
constexpr LONG kProbeStep = 8;
constexpr LONG kProbeAbove = 4;
constexpr LONG kBlockedTransition = 24;
constexpr LONG kBlockedStep = 56;
constexpr LONG kRejoined = 16;
constexpr LONG kDetailMargin = 16;
// Where the records keep their criteria bits and the step its status byte.
constexpr DWORD kTransitionCriteria = 4;
constexpr DWORD kStepStatus = 1;
constexpr DWORD kInterlockCriteria = 12;

void ApplyFont(CDiagramEntity& entity, CGraph7Filter* pFilter) {
  if (const LOGFONT* pFont = pFilter->GetLogFont()) entity.SetFont(*pFont);
}

// A framed text and below it a vertical layout entity, both attached to pLayouter; the layout
// entity is returned for what follows.
CDiagramEntityLayouter* AddTitled(CDiagramEntityLayouter* pLayouter, CDiagramEntityText* pText) {
  pLayouter->AttachChild(pText, FALSE);
  auto* pBelow = new CDiagramEntityLayouter(CDiagramEntityLayouter::kVertical);
  pBelow->SetMargin(kDetailMargin);
  pLayouter->AttachChild(pBelow, FALSE);
  return pBelow;
}

CDiagramEntityText* NewText(CGraph7Filter* pFilter, const CString& strTitle, COLORREF lineColor, LONG nCorner) {
  auto* pText = new CDiagramEntityText;
  ApplyFont(*pText, pFilter);
  pText->SetTitle(strTitle);
  pText->SetLineColor(lineColor);
  pText->SetCornerSize(CSize(nCorner, nCorner));
  return pText;
}

// Moves x right while a probe from (x + 48, top) down to bottom − 4, every 8 units, meets an
// entity; calls moved after each move. The probes start on the bottom edge of the box above,
// which lies outside it.
template <class MOVED>
void ClearVerticalLine(CDiagramEntityStore& store, LONG& x, LONG nFrom, LONG nTo, MOVED moved) {
  for (bool bHit = true; bHit;) {
    bHit = false;
    for (LONG py = nFrom; py <= nTo - kProbeAbove && !bHit; py += kProbeStep) bHit = store.ObjectAt(x + kProbeMiddle, py) != nullptr;
    if (bHit) {
      x += kColumn;
      moved();
    }
  }
}

// Moves the entity down by nStep while a probe along its top, every 104 units from its left
// to the column x, meets an entity; place(column, row) places it again.
template <class PLACE>
void ClearHorizontalLine(CDiagramEntityStore& store, CDiagramEntity& entity, LONG x, LONG nStep, PLACE place) {
  LONG h = entity.GetStoredRect()->top;
  const LONG l = entity.GetStoredRect()->left;
  for (bool bHit = true; bHit;) {
    bHit = false;
    for (LONG px = l + kProbeMiddle; px <= x + kProbeMiddle && !bHit; px += kColumn)
      bHit = store.ObjectAt(px, h - kProbeAbove) != nullptr;
    if (bHit) {
      h += nStep;
      place(entity.GetStoredRect()->left, h);
    }
  }
}

}  // namespace

// ---- CGraph7ChainTransition ----

CString CGraph7ChainTransition::GetDisplayText() const {
  CString strText;
  strText.Format(u"T%d", m_nNumber);
  if (!GetName().IsEmpty()) strText += u" - " + GetName();
  return strText;
}

void CGraph7ChainTransition::AddToLayout(CDiagramEntityLayouter* pLayouter) const {
  if (GetFilter() == nullptr || pLayouter == nullptr) return;
  CDiagramEntityLayouter* pBelow =
      AddTitled(pLayouter, NewText(GetFilter(), GetDisplayText(), GetFilter()->m_colorSymbol, 16));
  if (GetRoot() != nullptr) GetRoot()->AddToDiagram(pBelow);
}

void CGraph7ChainTransition::SetSequence(LONG nSequence, BOOL bRecurse) {
  graph7::Visits visited;
  SetSequence(nSequence, bRecurse, visited);
}

void CGraph7ChainTransition::SetSequence(LONG nSequence, BOOL bRecurse, graph7::Visits& visited) {
  m_nSequence = nSequence;
  if (!bRecurse || !visited.insert(this).second) return;
  LONG m = nSequence;
  for (CGraph7ChainStep* pStep : m_successors) {
    if (pStep == nullptr) continue;
    if (pStep->GetSequence() == 0 && !IsJump() && visited.count(pStep) == 0) pStep->SetSequence(m, TRUE, visited);
    ++m;
  }
}

CGraph7ChainTransition* CGraph7ChainTransition::FindTransition(LONG nNumber, graph7::Visits& visited) {
  if (!visited.insert(this).second) return nullptr;
  if (m_nNumber == nNumber) return this;
  if (IsJump()) return nullptr;
  for (CGraph7ChainStep* pStep : m_successors)
    if (CGraph7ChainTransition* pFound = pStep != nullptr ? pStep->FindTransition(nNumber, visited) : nullptr)
      return pFound;
  return nullptr;
}

CGraph7ChainStep* CGraph7ChainTransition::FindStep(LONG nNumber, graph7::Visits& visited) {
  if (!visited.insert(this).second || IsJump()) return nullptr;
  for (CGraph7ChainStep* pStep : m_successors)
    if (CGraph7ChainStep* pFound = pStep != nullptr ? pStep->FindStep(nNumber, visited) : nullptr) return pFound;
  return nullptr;
}

void CGraph7ChainTransition::MoveToColumn(CDiagramEntityTransition* pEntity, LONG x) {
  const CRect rect = *pEntity->GetStoredRect();
  pEntity->SetRect(x, rect.top, x + kBoxWidth, rect.bottom);
}

BOOL CGraph7ChainTransition::PlaceInOverview(CDiagramEntityStore* pStore, CDiagramEntityStep* pPredecessor, LONG& x,
                                             LONG y) {
  if (pStore == nullptr) return FALSE;
  graph7::OverviewBuild build{*pStore, {}};
  return Place(build, pPredecessor, x, y);
}

BOOL CGraph7ChainTransition::Place(graph7::OverviewBuild& build, CDiagramEntityStep* pPredecessor, LONG& x, LONG y) {
  if (GetFilter() == nullptr) return FALSE;
  CDiagramEntityStore& store = build.store;
  // A successor already on the path closes a loop: it is shown and followed as a jump.
  const auto closesLoop = [&build](const CGraph7ChainStep* pStep) { return build.path.count(pStep) != 0; };
  const bool bJump = IsJump() || (m_successors.size() == 1 && closesLoop(m_successors.front()));
  CDiagramEntityTransition* pEntity = store.LookupTransitionEntity(m_nNumber);
  const bool bCreated = pEntity == nullptr;
  if (bCreated) {
    pEntity = new CDiagramEntityTransition;
    ApplyFont(*pEntity, GetFilter());
    pEntity->SetTransitionNumber(m_nNumber);
    pEntity->SetTitle(GetName());
    pEntity->SetTooltip(GetDisplayText());
    pEntity->SetLineColor(GetFilter()->m_colorSymbol);
    if (bJump && m_successors.size() == 1 && m_successors.front() != nullptr)
      pEntity->SetJumpTarget(static_cast<DWORD>(m_successors.front()->GetNumber()));
    else if (m_successors.empty())
      pEntity->SetEnd(TRUE);
    if (pPredecessor != nullptr) pPredecessor->AddSuccessor(pEntity);
    while (store.ObjectAt(x, y) != nullptr) x += kColumn;
    store.AddTransitionEntity(pEntity);
  }
  pEntity->SetRect(x, y, x + kBoxWidth, y + kTransitionHeight);
  pEntity->FitToContent(TRUE);
  if (bJump || m_successors.empty()) return TRUE;

  build.path.insert(this);
  LONG tx = x;
  const LONG sy = pEntity->GetStoredRect()->bottom + kSuccessorRow;
  for (std::size_t i = 0; i < m_successors.size(); ++i, tx += kColumn) {
    CGraph7ChainStep* pStep = m_successors[i];
    if (pStep == nullptr || closesLoop(pStep)) continue;
    CDiagramEntityStep* pStepEntity = store.LookupStepEntity(pStep->GetNumber());
    if (pStepEntity == nullptr) {
      const LONG nBefore = tx;
      pStep->Place(build, pEntity, tx, sy);
      if (tx != nBefore && i == 0) {
        x = tx;
        MoveToColumn(pEntity, x);
      }
      continue;
    }
    // A step reached again: a join of branches.
    CRect rect = *pStepEntity->GetStoredRect();
    if (bCreated) pEntity->AddSuccessor(pStepEntity);
    if (rect.left > x - kColumn && bCreated) {
      x = rect.left + kColumn;
      MoveToColumn(pEntity, x);
    }
    ClearVerticalLine(store, x, pEntity->GetStoredRect()->bottom, pStepEntity->GetStoredRect()->top,
                      [&] { MoveToColumn(pEntity, x); });
    if (rect.top < sy) {
      LONG nColumn = rect.left;
      pStep->Place(build, pEntity, nColumn, sy);
    }
    ClearHorizontalLine(store, *pStepEntity, x, kBlockedStep, [&](LONG nColumn, LONG nRow) {
      pStep->Place(build, pEntity, nColumn, nRow);
    });
  }
  build.path.erase(this);
  return TRUE;
}

// ---- CGraph7Interlock ----

void CGraph7Interlock::AddToLayout(CDiagramEntityLayouter* pLayouter) const {
  if (GetFilter() == nullptr || pLayouter == nullptr) return;
  CDiagramEntityLayouter* pBelow =
      AddTitled(pLayouter, NewText(GetFilter(), u"Interlock", GetFilter()->m_colorSymbol, 16));
  if (GetRoot() != nullptr) GetRoot()->AddToDiagram(pBelow);
}

// ---- CGraph7ChainStep ----

CGraph7ChainStep::~CGraph7ChainStep() = default;

void CGraph7ChainStep::CreateTransitions(const CGraph7TransitionArray& parsed) {
  if (m_pFilter == nullptr) return;
  CGraph7InstanceDB* pImage = m_pFilter->GetInstanceDB();
  for (INT_PTR i = 0; i < parsed.GetSize(); ++i) {
    const CGraph7Transition* pParsed = parsed[i];
    if (pParsed == nullptr) continue;
    auto pTransition = std::make_unique<CGraph7ChainTransition>(m_pFilter, pParsed->strCondition);
    pTransition->SetNumber(pParsed->nNumber);
    pTransition->SetName(pParsed->strName);
    pTransition->SetJump(pParsed->byJump);
    for (INT_PTR k = 0; k < pParsed->targets.GetSize(); ++k) pTransition->GetTargets().push_back(pParsed->targets[k]);
    const LONG nPos = pImage->GetTransitionPos(pParsed->nNumber);
    if (nPos >= 1) {
      const DWORD nCriteria = pImage->GetTransitionOffset() + static_cast<DWORD>(nPos) * CGraph7InstanceDB::kTransitionRecord +
                              kTransitionCriteria;
      pTransition->BuildNetwork(static_cast<WORD>(nCriteria), 0, nullptr);
    }
    m_transitions.push_back(std::move(pTransition));
  }
}

BOOL CGraph7ChainStep::CreateInterlock(const CGraph7Step* pParsed) {
  if (pParsed == nullptr || m_pFilter == nullptr) return FALSE;
  CGraph7InstanceDB* pImage = m_pFilter->GetInstanceDB();
  auto pInterlock = std::make_unique<CGraph7Interlock>(m_pFilter, pParsed->GetInterlock());
  const LONG nPos = pImage->GetStepPos(m_nNumber);
  if (nPos < 1) return FALSE;
  const DWORD nCriteria =
      pImage->GetStepBase() + static_cast<DWORD>(nPos) * CGraph7InstanceDB::kStepRecord + kInterlockCriteria;
  if (pInterlock->BuildNetwork(static_cast<WORD>(nCriteria), 0, nullptr) == 0) return FALSE;
  m_pInterlock = std::move(pInterlock);
  return TRUE;
}

BOOL CGraph7ChainStep::TestStatusBit(UINT nBit) const {
  if (m_pFilter == nullptr) return FALSE;
  CGraph7InstanceDB* pImage = m_pFilter->GetInstanceDB();
  if (!pImage->HasData()) return FALSE;
  const LONG nPos = pImage->GetStepPos(m_nNumber);
  if (nPos < 1) return FALSE;
  const DWORD nStatus = pImage->GetStepBase() + static_cast<DWORD>(nPos) * CGraph7InstanceDB::kStepRecord + kStepStatus;
  return pImage->TestByteBit(nStatus, nBit);
}

CString CGraph7ChainStep::GetDisplayText() const {
  CString strText;
  strText.Format(u"S%d - %s", m_nNumber, static_cast<LPCTSTR>(m_strName));
  return strText;
}

void CGraph7ChainStep::AddToLayout(CDiagramEntityLayouter* pLayouter) const {
  if (m_pFilter == nullptr || pLayouter == nullptr) return;
  const bool bWaiting = IsWaiting() != FALSE;
  CDiagramEntityText* pText = NewText(m_pFilter, GetDisplayText(), bWaiting ? RGB(255, 255, 255) : RGB(0, 0, 0), 32);
  pText->SetFillColor(bWaiting ? m_pFilter->m_colorWait : m_pFilter->m_colorDone);
  CDiagramEntityLayouter* pBelow = AddTitled(pLayouter, pText);
  if (m_pInterlock != nullptr) m_pInterlock->AddToLayout(pBelow);
  for (auto it = m_transitions.rbegin(); it != m_transitions.rend(); ++it) (*it)->AddToLayout(pBelow);
}

void CGraph7ChainStep::MoveToColumn(CDiagramEntityStep* pEntity, LONG x, LONG y) const {
  pEntity->SetRect(x, y, x + kBoxWidth, y + kStepHeight);
}

BOOL CGraph7ChainStep::PlaceInOverview(CDiagramEntityStore* pStore, CDiagramEntityTransition* pPredecessor, LONG& x,
                                       LONG y) {
  if (pStore == nullptr) return FALSE;
  graph7::OverviewBuild build{*pStore, {}};
  return Place(build, pPredecessor, x, y);
}

BOOL CGraph7ChainStep::Place(graph7::OverviewBuild& build, CDiagramEntityTransition* pPredecessor, LONG& x, LONG y) {
  if (m_pFilter == nullptr) return FALSE;
  CDiagramEntityStore& store = build.store;
  CDiagramEntityStep* pEntity = store.LookupStepEntity(m_nNumber);
  const bool bCreated = pEntity == nullptr;
  if (bCreated) {
    pEntity = new CDiagramEntityStep;
    pEntity->SetStepNumber(static_cast<DWORD>(m_nNumber));
    ApplyFont(*pEntity, m_pFilter);
    pEntity->SetTitle(m_strName);
    pEntity->SetTooltip(GetDisplayText());
    pEntity->SetLineColor(RGB(0, 0, 0));
    pEntity->SetFillColor(IsWaiting()  ? m_pFilter->m_colorWait
                          : IsActive() ? m_pFilter->m_colorDone
                                       : RGB(255, 255, 255));
    if (pPredecessor != nullptr) pPredecessor->AddSuccessor(pEntity);
    while (store.ObjectAt(x, y) != nullptr) x += kColumn;
    store.AddStepEntity(pEntity);
  }
  MoveToColumn(pEntity, x, y);

  build.path.insert(this);
  LONG tx = x;
  LONG k = 0;
  for (auto it = m_transitions.rbegin(); it != m_transitions.rend(); ++it, tx += kColumn, ++k) {
    CGraph7ChainTransition* pTransition = it->get();
    if (pTransition == nullptr || build.path.count(pTransition) != 0) continue;
    CDiagramEntityTransition* pTransitionEntity = store.LookupTransitionEntity(pTransition->GetNumber());
    if (pTransitionEntity == nullptr) {
      const LONG nBefore = tx;
      pTransition->Place(build, pEntity, tx, y + kTransitionRow);
      if (tx != nBefore && k == 0) {
        x = tx;
        MoveToColumn(pEntity, x, y);
      }
      continue;
    }
    // A transition placed already: the joining transition of branches.
    CRect rect = *pTransitionEntity->GetStoredRect();
    if (bCreated) pEntity->AddSuccessor(pTransitionEntity);
    if (rect.left > x - kColumn && bCreated) {
      x = rect.left + kColumn;
      MoveToColumn(pEntity, x, y);
    }
    ClearVerticalLine(store, x, pEntity->GetStoredRect()->bottom, pTransitionEntity->GetStoredRect()->top,
                      [&] { MoveToColumn(pEntity, x, y); });
    if (rect.top < y + kTransitionRow) {
      LONG nColumn = rect.left;
      pTransition->Place(build, pEntity, nColumn, y + kTransitionRow);
      rect = *pTransitionEntity->GetStoredRect();
    }
    if (pTransitionEntity->GetLayoutMark() == 0 && bCreated && rect.left < x) {
      pTransitionEntity->SetLayoutMark(1);
      LONG nColumn = rect.left;
      pTransition->Place(build, pEntity, nColumn, rect.top + kRejoined);
    }
    ClearHorizontalLine(store, *pTransitionEntity, x, kBlockedTransition, [&](LONG nColumn, LONG nRow) {
      pTransition->Place(build, pEntity, nColumn, nRow);
    });
  }
  build.path.erase(this);
  return TRUE;
}

void CGraph7ChainStep::SetSequence(LONG nSequence, BOOL bRecurse) {
  graph7::Visits visited;
  SetSequence(nSequence, bRecurse, visited);
}

void CGraph7ChainStep::SetSequence(LONG nSequence, BOOL bRecurse, graph7::Visits& visited) {
  m_nSequence = nSequence;
  if (!bRecurse || !visited.insert(this).second) return;
  LONG m = nSequence;
  for (auto it = m_transitions.rbegin(); it != m_transitions.rend(); ++it) {
    CGraph7ChainTransition* pTransition = it->get();
    if (pTransition == nullptr || pTransition->GetSequence() != 0 || visited.count(pTransition) != 0) continue;
    pTransition->SetSequence(m, TRUE, visited);
    ++m;
  }
}

void CGraph7ChainStep::CollectSymbols(CMapStringToString& symbols) const {
  for (const auto& pTransition : m_transitions) pTransition->CollectSymbols(symbols);
}

CGraph7ChainTransition* CGraph7ChainStep::FindTransition(LONG nNumber) {
  graph7::Visits visited;
  return FindTransition(nNumber, visited);
}

CGraph7ChainTransition* CGraph7ChainStep::FindTransition(LONG nNumber, graph7::Visits& visited) {
  if (!visited.insert(this).second) return nullptr;
  for (const auto& pTransition : m_transitions)
    if (CGraph7ChainTransition* pFound = pTransition->FindTransition(nNumber, visited)) return pFound;
  return nullptr;
}

CGraph7ChainStep* CGraph7ChainStep::FindStep(LONG nNumber) {
  graph7::Visits visited;
  return FindStep(nNumber, visited);
}

CGraph7ChainStep* CGraph7ChainStep::FindStep(LONG nNumber, graph7::Visits& visited) {
  if (!visited.insert(this).second) return nullptr;
  if (m_nNumber == nNumber) return this;
  for (const auto& pTransition : m_transitions)
    if (CGraph7ChainStep* pFound = pTransition->FindStep(nNumber, visited)) return pFound;
  return nullptr;
}

CString& CGraph7ChainStep::GetFirstMissingText(CString& strText) const {
  strText.Empty();
  const CGraph7ChainTransition* pFirst = nullptr;
  for (const auto& pTransition : m_transitions)
    if (pFirst == nullptr || pTransition->GetNumber() < pFirst->GetNumber()) pFirst = pTransition.get();
  if (pFirst != nullptr) pFirst->GetMissingText(strText);
  return strText;
}

CList<CObject*, CObject*>* CGraph7ChainStep::CollectOpenTransitions(CDiagramEntity* pLayout) {
  auto* pLayouter = dynamic_cast<CDiagramEntityLayouter*>(pLayout);
  if (pLayouter == nullptr) return nullptr;
  auto* pOpen = new CList<CObject*, CObject*>(10);
  const auto collectFrom = [pOpen](CDiagramEntity* pChild) {
    if (std::unique_ptr<CList<CObject*, CObject*>> pMore{CollectOpenTransitions(pChild)}) pOpen->AddTail(pMore.get());
  };
  if (pLayouter->GetOrientation() == CDiagramEntityLayouter::kVertical) {
    CDiagramEntity* pLast = pLayouter->GetChildEntity();
    const auto* pTransition = dynamic_cast<const CDiagramEntityTransition*>(pLast);
    if (pTransition != nullptr && pTransition->GetJumpTarget() == 0 && !pTransition->IsEnd())
      pOpen->AddTail(pLast);
    else
      collectFrom(pLast);
    return pOpen;
  }
  for (INT_PTR i = 0; i < pLayouter->GetChildCount(); ++i) collectFrom(pLayouter->GetChild(i));
  return pOpen;
}
