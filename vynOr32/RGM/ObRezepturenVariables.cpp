// The group's operations on its variable list: listing the usable variables (and dropping
// the others), applying a variable selection, removing, storing and moving variables.
#include <algorithm>
#include <memory>
#include <vector>

#include "qvtools/QV_Progress.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/RGM_FileStores.h"
#include "vynor/RGM/RGM_NetRequests.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

bool SameElement(const CObKanal& a, const CObKanal& b) {
  return a.GetLink().GetGuid() == b.GetLink().GetGuid() && a.GetLink().GetId() == b.GetLink().GetId() &&
         a.GetOffset() == b.GetOffset();
}

CObKanal* CopyOf(const CObKanal& kanal) {
  auto* pCopy = new CObKanal();
  pCopy->Assign(kanal);
  return pCopy;
}

// The channels' elements of a variable: each element of an array variable, else the whole.
std::vector<LONG> ElementsOf(const CVariableBase& variable) {
  if (variable.GetArraySizeOld() <= 1) return {-1};
  std::vector<LONG> elements(variable.GetArraySizeOld());
  for (std::size_t i = 0; i < elements.size(); ++i) elements[i] = static_cast<LONG>(i);
  return elements;
}

bool IsListed(const CPtrList& variables, const CVariableBase* pVariable) {
  return pVariable != nullptr && variables.Find(const_cast<CVariableBase*>(pVariable)) != nullptr;
}

}  // namespace

BOOL CObRezepturen::GetVariableNames(CStringList& names, BOOL bLocal) {
  CObKanalList removal(TRUE);
  for (POSITION pos = m_variables.GetHeadPosition(); pos != nullptr;) {
    const CObKanal* pKanal = m_variables.GetNextKanal(pos);
    CString text;
    if (pKanal->GetVariableText(text))
      names.AddTail(text);
    else
      removal.AddTail(CopyOf(*pKanal));
  }
  if (!removal.IsEmpty()) RemoveVariables(removal, bLocal);
  return TRUE;
}

BOOL CObRezepturen::RemoveVariables(const CObKanalList& list, BOOL bLocal) {
  // Matched by the variable element, not by the text: a channel whose variable is gone has none.
  if (&list != &m_variables) {
    BOOL bRemoved = FALSE;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      const CObKanal* pGone = list.GetNextKanal(pos);
      for (POSITION at = m_variables.GetHeadPosition(); at != nullptr;) {
        const POSITION here = at;
        CObKanal* pKanal = m_variables.GetNextKanal(at);
        if (!SameElement(*pKanal, *pGone)) continue;
        m_variables.RemoveAt(here);
        if (const POSITION reordered = m_reordered.Find(pKanal)) m_reordered.RemoveAt(reordered);
        pKanal->ExternalRelease();
        bRemoved = TRUE;
        break;
      }
    }
    if (bRemoved) ReindexChannels();
  }
  std::unique_ptr<CNetRequest_ObRezepturen> pRequest =
      Request(RGM_REQ_REMOVE_VARIABLES, const_cast<CObKanalList*>(&list), CString());
  if (CProjektRT* pServer = ServedBy(bLocal)) return Ask(*pServer, *pRequest);
  RGM_ForwardToPartner(GetProjekt(), *pRequest);
  CRGM_VariableAccess variables(GetProjekt());
  variables.SetMultiTasking(IsMultiTaskingFor(bLocal));
  return variables.RemoveVariables(list, *this);
}

BOOL CObRezepturen::DeleteChannel(const CString& name) {
  m_bModified = TRUE;
  const CObKanal* pKanal = FindChannelByName(name);
  if (pKanal == nullptr) return TRUE;
  CObKanalList removal(TRUE);
  removal.AddTail(CopyOf(*pKanal));
  RemoveVariables(removal, FALSE);
  return TRUE;
}

BOOL CObRezepturen::DeleteAllChannels() {
  m_bModified = TRUE;
  if (m_variables.IsEmpty()) return TRUE;
  CObKanalList removal(TRUE);
  for (POSITION pos = m_variables.GetHeadPosition(); pos != nullptr;)
    removal.AddTail(CopyOf(*m_variables.GetNextKanal(pos)));
  RemoveVariables(removal, FALSE);
  return TRUE;
}

BOOL CObRezepturen::GetCurrentVariables(CPtrList& variables) const {
  CPtrList elementVariables;
  for (POSITION pos = m_variables.GetHeadPosition(); pos != nullptr;) {
    const CObKanal* pKanal = m_variables.GetNextKanal(pos);
    auto* pVariable = dynamic_cast<CVariableRT*>(pKanal->GetVariable());
    if (pVariable == nullptr) continue;
    if (pKanal->GetOffset() != -1) {
      if (elementVariables.Find(pVariable) != nullptr) continue;
      elementVariables.AddTail(pVariable);
    }
    variables.AddTail(pVariable);
  }
  return TRUE;
}

BOOL CObRezepturen::IsVariableInList(const GUID* pGuid, DWORD dwVariableId, const CPtrList& variables) {
  m_bModified = TRUE;
  const CProjekt* pOwn = GetProjekt();
  const GUID guid = pGuid != nullptr ? *pGuid : pOwn != nullptr ? pOwn->GetGuid() : GUID{};
  for (POSITION pos = variables.GetHeadPosition(); pos != nullptr;) {
    const auto* pVariable = static_cast<const CVariableRT*>(variables.GetNext(pos));
    if (pVariable->GetId() == dwVariableId && pVariable->GetProjekt() != nullptr &&
        pVariable->GetProjekt()->GetGuid() == guid)
      return TRUE;
  }
  return FALSE;
}

BOOL CObRezepturen::ApplyVariableSelection(const CPtrList& variables) {
  m_bModified = TRUE;
  if (variables.IsEmpty()) return DeleteAllChannels();
  CObKanalList removal(TRUE);
  for (POSITION pos = m_variables.GetHeadPosition(); pos != nullptr;) {
    const CObKanal* pKanal = m_variables.GetNextKanal(pos);
    if (!IsListed(variables, pKanal->GetVariable())) removal.AddTail(CopyOf(*pKanal));
  }
  if (!removal.IsEmpty()) RemoveVariables(removal, FALSE);
  CProgress progress(true, m_strName, m_strName, 0, static_cast<int>(2 * variables.GetCount()));
  m_reordered.RemoveAll();
  CObKanalList added;
  AddSelectedVariables(variables, added);
  progress.SetPos(static_cast<int>(variables.GetCount()));
  SaveVariables(added, FALSE);
  OrderBySelection(variables);
  progress.SetPos(static_cast<int>(2 * variables.GetCount()));
  SaveVariableOrder(nullptr, FALSE);
  return TRUE;
}

void CObRezepturen::AddSelectedVariables(const CPtrList& variables, CObKanalList& added) {
  LONG nOrder = 1;
  for (POSITION pos = variables.GetHeadPosition(); pos != nullptr; ++nOrder) {
    auto* pVariable = static_cast<CVariableRT*>(variables.GetNext(pos));
    CProjekt* pOwner = pVariable->GetProjekt();
    if (pOwner == nullptr) continue;
    if (CObKanal* pKanal = FindChannel(&pOwner->GetGuid(), pVariable->GetId(), 0)) {
      if (pKanal->GetOrderIndex() == nOrder) continue;
      pKanal->SetOrderIndex(nOrder);
      m_reordered.AddTail(pKanal);
      continue;
    }
    for (const LONG nElement : ElementsOf(*pVariable)) {
      auto* pKanal = new CObKanal(GetProjekt(), CProjektVariable(GetProjekt(), pVariable), nElement);
      pKanal->SetMinRaw(pVariable->ValueToRaw(pVariable->GetRangeMin()));
      pKanal->SetMaxRaw(pVariable->ValueToRaw(pVariable->GetRangeMax()));
      pKanal->SetOrderIndex(nOrder);
      if (AddChannel(pKanal)) added.AddTail(pKanal);
    }
  }
}

void CObRezepturen::OrderBySelection(const CPtrList& variables) {
  std::vector<CObKanal*> ordered;
  ordered.reserve(static_cast<std::size_t>(m_variables.GetCount()));
  for (POSITION pos = variables.GetHeadPosition(); pos != nullptr;) {
    const auto* pVariable = static_cast<const CVariableBase*>(variables.GetNext(pos));
    const std::size_t first = ordered.size();
    for (POSITION at = m_variables.GetHeadPosition(); at != nullptr;) {
      CObKanal* pKanal = m_variables.GetNextKanal(at);
      if (pKanal->GetVariable() == pVariable && std::find(ordered.begin(), ordered.end(), pKanal) == ordered.end())
        ordered.push_back(pKanal);
    }
    std::stable_sort(ordered.begin() + static_cast<std::ptrdiff_t>(first), ordered.end(),
                     [](const CObKanal* a, const CObKanal* b) { return a->GetOffset() < b->GetOffset(); });
  }
  for (POSITION pos = m_variables.GetHeadPosition(); pos != nullptr;) {
    CObKanal* pKanal = m_variables.GetNextKanal(pos);
    if (std::find(ordered.begin(), ordered.end(), pKanal) == ordered.end()) ordered.push_back(pKanal);
  }
  POSITION pos = m_variables.GetHeadPosition();
  for (CObKanal* pKanal : ordered) {
    m_variables.SetAt(pos, pKanal);
    m_variables.GetNext(pos);
  }
  ReindexChannels();
}

BOOL CObRezepturen::SaveVariables(const CObKanalList& list, BOOL bLocal) {
  std::unique_ptr<CNetRequest_ObRezepturen> pRequest =
      Request(RGM_REQ_SAVE_VARIABLES, const_cast<CObKanalList*>(&list), CString());
  if (CProjektRT* pServer = ServedBy(bLocal)) return Ask(*pServer, *pRequest);
  RGM_ForwardToPartner(GetProjekt(), *pRequest);
  CRGM_VariableAccess variables(GetProjekt());
  variables.SetMultiTasking(IsMultiTaskingFor(bLocal));
  return variables.SaveVariables(list, *this);
}

BOOL CObRezepturen::MoveVariables(CObKanal* pAnchor, BOOL bAfter, const CArray<CObKanal*>& variables) {
  POSITION anchor = nullptr;
  if (!GetChannelPosition(pAnchor, anchor)) return FALSE;
  for (INT_PTR i = 0; i < variables.GetSize(); ++i) {
    if (variables[i] == pAnchor) return FALSE;
  }
  CArray<CObKanal*> moved;
  for (INT_PTR i = 0; i < variables.GetSize(); ++i) {
    POSITION pos = nullptr;
    if (!GetChannelPosition(variables[i], pos) || m_variables.GetAt(pos) != variables[i]) continue;
    UnindexChannel(variables[i]);
    m_variables.RemoveAt(pos);
    moved.Add(variables[i]);
  }
  POSITION last = anchor;
  for (INT_PTR i = 0; i < moved.GetSize(); ++i) {
    last = bAfter ? m_variables.InsertAfter(last, moved[i]) : m_variables.InsertBefore(anchor, moved[i]);
    IndexChannel(moved[i], last);
  }
  m_reordered.RemoveAll();
  LONG nNumber = 0;
  for (POSITION pos = m_variables.GetHeadPosition(); pos != nullptr;) {
    CObKanal* pKanal = m_variables.GetNextKanal(pos);
    if (pKanal->GetOrderIndex() == ++nNumber) continue;
    pKanal->SetOrderIndex(nNumber);
    m_reordered.AddTail(pKanal);
  }
  SaveVariableOrder(nullptr, FALSE);
  return TRUE;
}

BOOL CObRezepturen::SaveVariableOrder(const CObKanalList* pList, BOOL bLocal) {
  const CObKanalList& list = pList != nullptr ? *pList : m_reordered;
  std::unique_ptr<CNetRequest_ObRezepturen> pRequest =
      Request(RGM_REQ_SAVE_ORDER, const_cast<CObKanalList*>(&list), CString());
  if (CProjektRT* pServer = ServedBy(bLocal)) return Ask(*pServer, *pRequest) != 0;
  RGM_ForwardToPartner(GetProjekt(), *pRequest);
  CRGM_VariableAccess variables(GetProjekt());
  variables.SetMultiTasking(IsMultiTaskingFor(bLocal));
  variables.AddVariables(list, *this);
  return TRUE;
}
