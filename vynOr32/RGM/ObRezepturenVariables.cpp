// The group's operations on its variable list: listing the usable variables (and dropping
// the others), removing, storing and moving variables.
#include <memory>

#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/RGM_FileStores.h"
#include "vynor/RGM/RGM_NetRequests.h"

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
