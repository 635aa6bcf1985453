// The property interface of the screen-switch parameters and their rules.
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktListe.h"

CPropStatic CSubsti::m_cStatic(u"CSubsti");
CPropStatic CIndexSubsti::m_cStatic(u"CIndexSubsti");
CPropStatic CALCSubsti::m_cStatic(u"CALCSubsti");
CPropStatic QV_CBildumschaltung::m_cStatic(u"QV_CBildumschaltung");

namespace {

constexpr DWORD kGroup = static_cast<DWORD>(-1);
constexpr DWORD kFlags = 6;

// Types whose Picture names a frame (or, for the blink acknowledgement, is kept as written).
bool KeepsPictureText(const CFktBase* pOwner) {
  if (pOwner == nullptr) return false;
  const DWORD dwType = pOwner->GetFktType();
  return dwType == 17 || dwType == 87 || dwType == 10;
}

// A list's node: the count for a negative index, else the element's holder or none.
void ListNode(const QV_CObList* pList, LONG nIndex, DWORD& dwCount, CPropBase*& pSub) {
  pSub = nullptr;
  dwCount = 0;
  if (pList == nullptr) return;
  if (nIndex < 0) {
    dwCount = static_cast<DWORD>(pList->GetCount());
    return;
  }
  POSITION pos = pList->FindIndex(nIndex);
  if (pos != nullptr) pSub = dynamic_cast<CPropBase*>(pList->GetAt(pos));
}

// A rule list's node, the rules marked with the kind the list gives them.
void SubstiNode(const QV_CObList* pList, int nKind, LONG nIndex, DWORD& dwCount, CPropBase*& pSub) {
  ListNode(pList, nIndex, dwCount, pSub);
  if (auto* pRule = dynamic_cast<CSubsti*>(pSub)) pRule->SetKind(nKind);
}

// A node write hands out the new sub-object for the caller to fill.
tagPropError Appended(CPropBase* pNew, DWORD& dwCount, CPropBase*& pSub) {
  pSub = pNew;
  dwCount = 0;
  return PROP_OK;
}

CProjekt* RunningOr(CProjekt* pProjekt, const CString& strProjectName) {
  if (strProjectName.IsEmpty()) return pProjekt;
  CProjekt* pRunning = CProjektListe::Get().GetCurrentProjekt();
  return pRunning != nullptr ? pRunning : pProjekt;
}

}  // namespace

// ---------------------------------------------------------------- rules

void CSubsti::InitPropEntries(CPropStatic* pInfo, int) {
  typedef CSubsti S;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&S::GetSourceProp, &S::SetSourceProp, u"Source", 23976, kGroup, kFlags));
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&S::GetDestinationProp, &S::SetDestinationProp, u"Destination", 23977, kGroup, kFlags));
  pInfo->CompleteEntries();
}

CString CSubsti::NameOf(DWORD dwId) const {
  CString name;
  if (m_pProjekt == nullptr) return name;
  if (m_nKind == 1) {
    const CFktListe* pList = m_pProjekt->GetFktListe();
    const CFktBase* pFunction = pList != nullptr ? pList->GetFkt(dwId) : nullptr;
    if (pFunction != nullptr) name = pFunction->GetName();
    return name;
  }
  const CVarVerw* pVarVerw = m_pProjekt->GetVarVerw();
  const CVariableBase* pVariable = pVarVerw != nullptr ? pVarVerw->GetVariableById(dwId) : nullptr;
  if (pVariable != nullptr) name = pVariable->GetName();
  return name;
}

void CSubsti::IdOf(const CString& strName, DWORD& dwId) const {
  if (m_pProjekt == nullptr) return;
  if (m_nKind == 1) {
    const CFktListe* pList = m_pProjekt->GetFktListe();
    const CFktBase* pFunction = pList != nullptr ? pList->FindByName(strName, TRUE) : nullptr;
    if (pFunction != nullptr) dwId = pFunction->GetFktNr();
    return;
  }
  const CVarVerw* pVarVerw = m_pProjekt->GetVarVerw();
  const CVariableBase* pVariable = pVarVerw != nullptr ? pVarVerw->FindVariable(strName, nullptr, TRUE) : nullptr;
  if (pVariable != nullptr) dwId = pVariable->GetId();
}

tagPropError CSubsti::SetSourceProp(const CString& value, int) {
  IdOf(value, m_dwSource);
  return PROP_OK;
}

tagPropError CSubsti::SetDestinationProp(const CString& value, int) {
  IdOf(value, m_dwDestination);
  return PROP_OK;
}

void CIndexSubsti::InitPropEntries(CPropStatic* pInfo, int) {
  typedef CIndexSubsti S;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&S::GetSourceProp, &S::SetSourceProp, u"Source", 23996, kGroup, kFlags));
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&S::GetDestinationProp, &S::SetDestinationProp, u"Destination", 23997, kGroup, kFlags));
  pInfo->CompleteEntries();
}

tagPropError CIndexSubsti::SetSourceProp(const CString& value, int) {
  m_strSource = value;
  return PROP_OK;
}

tagPropError CIndexSubsti::SetDestinationProp(const CString& value, int) {
  m_strDestination = value;
  return PROP_OK;
}

// ---------------------------------------------------------------- the block

void QV_CBildumschaltung::InitPropEntries(CPropStatic* pInfo, int) {
  typedef QV_CBildumschaltung B;
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&B::GetProjectNameProp, &B::SetProjectNameProp, u"ProjectName", 23633, kGroup, kFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&B::GetPictureProp, &B::SetPictureProp, u"Picture", 23634, kGroup, kFlags));
  pInfo->AddEntry(new CPropEntryVT_I2(&B::GetMonitorProp, &B::SetMonitorProp, u"Monitor", 23635, kGroup, kFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&B::GetFlagProp<FLAG_FILTER_RT>, &B::SetFlagProp<FLAG_FILTER_RT>,
                                        u"IsFilterRT", 23636, kGroup, kFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&B::GetFlagProp<FLAG_MON_SCROLL>, &B::SetFlagProp<FLAG_MON_SCROLL>,
                                        u"IsMonScroll", 23637, kGroup, kFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&B::GetWndTypeProp, &B::SetWndTypeProp, u"WndType", 23639, kGroup, kFlags));
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&B::GetSubstiVarNode, &B::AddSubstiVarNode, u"SubstiVar", 23966, kGroup, kFlags));
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&B::GetSubstiFktNode, &B::AddSubstiFktNode, u"SubstiFkt", 23967, kGroup, kFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&B::GetCaseSensitiveProp, &B::SetCaseSensitiveProp, u"CaseSensitive", 23993,
                                        kGroup, kFlags));
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&B::GetIndexVarNode, &B::SetIndexVarNode, u"IndexVar", 23994, kGroup, kFlags));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&B::GetIndexSubstitutionNode, &B::AddIndexSubstitutionNode,
                                          u"IndexSubstitution", 23995, kGroup, kFlags));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&B::GetALCSubstitutionNode, &B::AddALCSubstitutionNode,
                                          u"ALCSubstitution", 25156, kGroup, kFlags));
  pInfo->CompleteEntries();
}

CString QV_CBildumschaltung::GetPictureText() const {
  if (KeepsPictureText(m_pOwner)) return m_strPicture;
  CString name;
  if (CProjekt* pProjekt = RunningOr(m_pProjekt, m_strProjectName)) pProjekt->GetPictureSecondName(name, m_strPicture);
  return name;
}

void QV_CBildumschaltung::SetPictureText(const CString& strText) {
  m_strPicture = KeepsPictureText(m_pOwner) ? strText : CString(u"???");
}

tagPropError QV_CBildumschaltung::SetProjectNameProp(const CString& value, int) {
  m_strProjectName = value;
  return PROP_OK;
}

tagPropError QV_CBildumschaltung::SetPictureProp(const CString& value, int) {
  SetPictureText(value);
  return PROP_OK;
}

tagPropError QV_CBildumschaltung::SetMonitorProp(const SHORT& value, int) {
  m_nMonitor = value;
  return PROP_OK;
}

template <WORD FLAG>
tagPropError QV_CBildumschaltung::SetFlagProp(const bool& value, int) {
  m_wFlags = value ? static_cast<WORD>(m_wFlags | FLAG) : static_cast<WORD>(m_wFlags & ~FLAG);
  return PROP_OK;
}

tagPropError QV_CBildumschaltung::SetWndTypeProp(const DWORD& value, int) {
  m_dwWndType = value;
  return PROP_OK;
}

tagPropError QV_CBildumschaltung::SetCaseSensitiveProp(const bool& value, int) {
  m_bCaseSensitive = value ? TRUE : FALSE;
  return PROP_OK;
}

void QV_CBildumschaltung::GetSubstiVarNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  SubstiNode(m_pSubstiVar, 0, nIndex, dwCount, pSub);
}

tagPropError QV_CBildumschaltung::AddSubstiVarNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  return Appended(AddSubstiVar(0, 0), dwCount, pSub);
}

void QV_CBildumschaltung::GetSubstiFktNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  SubstiNode(m_pSubstiFkt, 1, nIndex, dwCount, pSub);
}

tagPropError QV_CBildumschaltung::AddSubstiFktNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  return Appended(AddSubstiFkt(0, 0), dwCount, pSub);
}

void QV_CBildumschaltung::GetIndexVarNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  pSub = nullptr;
  dwCount = 0;
  if (m_pIndexVar == nullptr) return;
  if (nIndex < 0)
    dwCount = static_cast<DWORD>(m_pIndexVar->GetSize());
  else if (nIndex < m_pIndexVar->GetSize())
    pSub = dynamic_cast<CPropBase*>(m_pIndexVar->GetAt(nIndex));
}

tagPropError QV_CBildumschaltung::SetIndexVarNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = nullptr;
  if (nIndex < 0) return PROP_OUTOFLIMITS;
  auto* pLink = new CProjektVariableProp(m_pProjekt);
  SetIndexVar(nIndex, pLink);
  return Appended(pLink, dwCount, pSub);
}

void QV_CBildumschaltung::GetIndexSubstitutionNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  ListNode(m_pIndexSubstitution, nIndex, dwCount, pSub);
}

tagPropError QV_CBildumschaltung::AddIndexSubstitutionNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  return Appended(AddIndexSubstitution(u"", u""), dwCount, pSub);
}

void QV_CBildumschaltung::GetALCSubstitutionNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  ListNode(m_pALCSubstitution, nIndex, dwCount, pSub);
}

tagPropError QV_CBildumschaltung::AddALCSubstitutionNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  return Appended(AddALCSubstitution(u"", u""), dwCount, pSub);
}
