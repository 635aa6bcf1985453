#include "vynor/vynFunctions/FktNetz.h"

#include "qvtools/QV_Version.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Netz/Token.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"

IMPLEMENT_SERIAL(CFktNetzRecht, CFktBase, 0)
IMPLEMENT_SERIAL(CFktNetzRudundanzUmschaltung, CFktBase, 0)

CPropStatic CFktNetzRecht::m_cStatic(u"CFktNetzRecht");
CPropStatic CFktNetzRudundanzUmschaltung::m_cStatic(u"CFktNetzRudundanzUmschaltung");

namespace {

constexpr WORD kSubVersion = 1;

const CFktFactoryRows kRows({FKT_TYPE_NET_AUTH},
                            [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktNetzRecht(pProjekt); });

void SerializeTag(CArchive& ar, const CFktBase& function) {
  QV_CVersion version(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

}  // namespace

// ---- CFktNetzRecht ----

void CFktNetzRecht::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  m_Token.Serialize(ar);
}

void CFktNetzRecht::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktNetzRecht*>(pSource)) m_Token.Assign(&pOther->m_Token);
}

BOOL CFktNetzRecht::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || pProjekt->GetNetSystem() == nullptr) return TRUE;
  QV_CToken* pToken = pProjekt->GetToken();
  if (pToken == nullptr) {
    MessageBeep(0);
    return TRUE;
  }
  if (m_Token.GetToken() != 0) {
    if (!pToken->IsHolder()) {
      MessageBeep(0);
      return FALSE;
    }
    pToken->GiveBack();
  } else if (!pToken->IsHolder()) {
    pToken->Request();
  }
  return TRUE;
}

BOOL CFktNetzRecht::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) cache = m_Token.GetToken() != 0 ? u"|->" : u"|<-";
  strText = cache;
  return TRUE;
}

void CFktNetzRecht::GetTokenNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex >= 0 ? &m_Token : nullptr;
}

tagPropError CFktNetzRecht::SetTokenNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_Token;
  return PROP_OK;
}

void CFktNetzRecht::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktNetzRecht F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetTokenNode, &F::SetTokenNode, u"Token", 23845, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktNetzRudundanzUmschaltung ----

void CFktNetzRudundanzUmschaltung::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
}

BOOL CFktNetzRudundanzUmschaltung::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  QV_CNetSystem* pNetSystem = pProjekt != nullptr ? pProjekt->GetNetSystem() : nullptr;
  if (pNetSystem == nullptr) {
    MessageBeep(0);
    return FALSE;
  }
  return pNetSystem->StartDominantSwitch();
}

BOOL CFktNetzRudundanzUmschaltung::GetParamText(CString& strText) {
  strText.Empty();
  return TRUE;
}
