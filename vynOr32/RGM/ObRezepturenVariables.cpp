// The group's operations on its variable list: listing the usable variables (and dropping
// the others), the operator's variable selection and its application, removing, storing,
// moving and re-binding variables.
#include <algorithm>
#include <memory>
#include <vector>

#include "qvtools/QV_Progress.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/RGM_FileStores.h"
#include "vynor/RGM/RGM_NetRequests.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VarAuswahlDlg.h"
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

// Whether a run-time variable of the list belongs to the project of the GUID and passes the test.
template <class Test>
BOOL AnyOfProject(const CPtrList& variables, const GUID& guid, Test test) {
  for (POSITION pos = variables.GetHeadPosition(); pos != nullptr;) {
    const auto* pVariable = static_cast<const CVariableRT*>(variables.GetNext(pos));
    if (pVariable->GetProjekt() != nullptr && pVariable->GetProjekt()->GetGuid() == guid && test(*pVariable))
      return TRUE;
  }
  return FALSE;
}

// The selection dialog appends the chosen variables, the last shown first, behind the nOffered
// ones it was given: the chosen ones follow those in the order shown, once each.
void TakeChosenInShownOrder(CPtrList& selection, INT_PTR nOffered) {
  CPtrList chosen;
  while (selection.GetCount() > nOffered) chosen.AddTail(selection.RemoveTail());
  for (POSITION pos = chosen.GetHeadPosition(); pos != nullptr;) {
    void* pVariable = chosen.GetNext(pos);
    if (selection.Find(pVariable) == nullptr) selection.AddTail(pVariable);
  }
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

GUID CObRezepturen::QueriedGuid(const GUID* pGuid) const {
  const CProjekt* pOwn = GetProjekt();
  return pGuid != nullptr ? *pGuid : pOwn != nullptr ? pOwn->GetGuid() : GUID{};
}

BOOL CObRezepturen::IsVariableInList(const GUID* pGuid, DWORD dwVariableId, const CPtrList& variables) {
  m_bModified = TRUE;
  return AnyOfProject(variables, QueriedGuid(pGuid),
                      [dwVariableId](const CVariableRT& variable) { return variable.GetId() == dwVariableId; });
}

BOOL CObRezepturen::IsVariableNameInList(const GUID* pGuid, const CString& name, const CPtrList& variables) {
  m_bModified = TRUE;
  return AnyOfProject(variables, QueriedGuid(pGuid),
                      [&name](const CVariableRT& variable) { return variable.GetName().CompareNoCase(name) == 0; });
}

CVariableRT* CObRezepturen::VariableOfDispatch(LPDISPATCH pVariable) const {
  CProjektVariable link;
  if (GetProjekt() == nullptr || pVariable == nullptr ||
      !CProjektVariableLinkTraits::FromDispatch(GetProjekt(), pVariable, link))
    return nullptr;
  auto* pFound = dynamic_cast<CVariableRT*>(link.GetVariable());
  return pFound != nullptr && pFound->GetProjekt() != nullptr ? pFound : nullptr;
}

BOOL CObRezepturen::IsObjectVariableInList(LPDISPATCH pVariable, const CPtrList& variables) {
  const CVariableRT* pFound = VariableOfDispatch(pVariable);
  if (pFound == nullptr) return FALSE;
  const GUID owner = pFound->GetProjekt()->GetGuid();
  return IsVariableInList(&owner, pFound->GetId(), variables);
}

BOOL CObRezepturen::SelectVariables(CWnd* pParent) {
  if (!CheckRecipeRights(TRUE)) return FALSE;
  CPtrList selection;
  GetCurrentVariables(selection);
  const INT_PTR nOffered = selection.GetCount();
  CVarAuswahlDlg dialog(pParent, GetProjekt(), &selection, VARSEL_ALL);
  if (dialog.DoModal() != IDOK) return FALSE;
  TakeChosenInShownOrder(selection, nOffered);
  return ApplyVariableSelection(selection);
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
    const GUID owner = pOwner->GetGuid();
    if (CObKanal* pKanal = FindChannel(&owner, pVariable->GetId(), 0)) {
      if (pKanal->GetOrderIndex() == nOrder) continue;
      pKanal->SetOrderIndex(nOrder);
      m_reordered.AddTail(pKanal);
      continue;
    }
    for (const LONG nElement : ElementsOf(*pVariable)) {
      auto* pKanal = new CObKanal(GetProjekt(), &owner, pVariable->GetId(), nElement,
                                  pVariable->GetRangeMin(), pVariable->GetRangeMax());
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

BOOL CObRezepturen::ReplaceVariables(const rgm::VariableReplacements& replacements) {
  m_bModified = TRUE;
  for (POSITION pos = m_variables.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    CObKanal* pKanal = m_variables.GetNextKanal(pos);
    CVariableBase* pNew = rgm::ReplacementOf(replacements, pKanal->GetVariable());
    if (pNew == nullptr) continue;
    UnindexChannel(pKanal);
    pKanal->SetVariable(pNew);
    IndexChannel(pKanal, at);
  }
  for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;)
    static_cast<CObRezept*>(m_recipes.GetNext(pos))->ReplaceVariables(replacements, FALSE);
  return TRUE;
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
