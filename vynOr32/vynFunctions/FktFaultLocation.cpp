#include "vynor/vynFunctions/FktFaultLocation.h"

#include "qvtools/QV_Version.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/ALCSettings.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Variablen/VariableBase.h"

IMPLEMENT_SERIAL(CFktFaultLocation, CFktBase, 0)

CPropStatic CFktFaultLocation::m_cStatic(u"CFktFaultLocation");

namespace {

constexpr WORD kSubVersion = 1;

const CFktFactoryRows kRows({FKT_TYPE_FAULT_SEARCH_START, FKT_TYPE_FAULT_SEARCH_STOP, FKT_TYPE_EARTH_FAULT_ACK,
                             FKT_TYPE_SHORT_CIRCUIT_ACK, FKT_TYPE_ALC_SOURCE_COLOR},
                            [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                              return new CFktFaultLocation(pProjekt, static_cast<DWORD>(nType));
                            });

}  // namespace

void CFktFaultLocation::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwType << static_cast<WORD>(m_nSourceID) << m_dwSourceColor << m_dwSourceBackground;
  else {
    WORD wSource = 0;
    ar >> m_dwType >> wSource >> m_dwSourceColor >> m_dwSourceBackground;
    m_nSourceID = static_cast<SHORT>(wSource);
  }
  m_Variable.Serialize(ar);
}

void CFktFaultLocation::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktFaultLocation*>(pSource)) {
    m_dwType = pOther->m_dwType;
    m_Variable.CopyFrom(pOther->m_Variable);
    m_nSourceID = pOther->m_nSourceID;
    m_dwSourceColor = pOther->m_dwSourceColor;
    m_dwSourceBackground = pOther->m_dwSourceBackground;
  }
}

// The source colour change sets the colours of a source inside both tables (a negative or too
// large source number changes nothing) and recolours; the fault functions need the line
// colouring's fault processing, which this runtime does not have.
BOOL CFktFaultLocation::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CProjekt* pProjekt = GetProjekt();
  CALCEngine* pEngine = pProjekt != nullptr ? pProjekt->GetALCEngine() : nullptr;
  CALCSettings* pSettings = pProjekt != nullptr ? pProjekt->GetALCSettings() : nullptr;
  if (pEngine == nullptr || pSettings == nullptr) return FALSE;
  if (m_dwType != FKT_TYPE_ALC_SOURCE_COLOR) return NotAvailable(u"line colouring fault processing");
  pSettings->SetSourceColours(m_nSourceID, m_dwSourceColor, m_dwSourceBackground);
  pEngine->SetDirty();
  return TRUE;
}

BOOL CFktFaultLocation::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty() && (m_dwType == FKT_TYPE_EARTH_FAULT_ACK || m_dwType == FKT_TYPE_SHORT_CIRCUIT_ACK)) {
    const CVariableBase* pVariable = m_Variable.GetVariable();
    if (m_Variable.IsEmpty())
      cache = u"*";
    else if (pVariable == nullptr)
      cache = u"xxx";
    else
      pVariable->GetDisplayName(cache, -1);
  }
  strText = cache;
  return TRUE;
}

void CFktFaultLocation::GetVarsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex == 0 ? &m_Variable : nullptr;
}

tagPropError CFktFaultLocation::SetVarsNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_Variable;
  return PROP_OK;
}

void CFktFaultLocation::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktFaultLocation F;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetVarsNode, &F::SetVarsNode, u"Vars", 25882, PROP_NO_GROUP, 6));
  pInfo->AddEntry(
      new CPropEntryVT_I2(&F::GetSourceIDProp, &F::SetSourceIDProp, u"SourceID", 25883, PROP_NO_GROUP, 6));
  pInfo->AddEntry(
      new CPropEntryZT_COLOR(&F::GetColorProp, &F::SetColorProp, u"SourceColor", 25884, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryZT_COLOR(&F::GetBackgroundProp, &F::SetBackgroundProp, u"SourceBackground", 25885,
                                         PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
