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

// The earth-fault search and the acknowledgements of the linked variable's indicators (no
// variable: all of them) go to the engine; the source colour change sets the colours of a
// source inside both tables (a negative or too large source number changes nothing). Every
// type answers TRUE once the line colouring exists.
BOOL CFktFaultLocation::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CProjekt* pProjekt = GetProjekt();
  CALCEngine* pEngine = pProjekt != nullptr ? pProjekt->GetALCEngine() : nullptr;
  CALCSettings* pSettings = pProjekt != nullptr ? pProjekt->GetALCSettings() : nullptr;
  if (pEngine == nullptr || pSettings == nullptr) return FALSE;
  switch (m_dwType) {
    case FKT_TYPE_FAULT_SEARCH_START:
      pEngine->StartEarthFaultSearch();
      break;
    case FKT_TYPE_FAULT_SEARCH_STOP:
      pEngine->StopEarthFaultSearch();
      break;
    case FKT_TYPE_EARTH_FAULT_ACK:
      pEngine->AckFaults(TRUE, FALSE, m_Variable);
      break;
    case FKT_TYPE_SHORT_CIRCUIT_ACK:
      pEngine->AckFaults(FALSE, TRUE, m_Variable);
      break;
    case FKT_TYPE_ALC_SOURCE_COLOR:
      pSettings->SetSourceColours(m_nSourceID, m_dwSourceColor, m_dwSourceBackground);
      pEngine->SetDirty();
      break;
    default:
      break;
  }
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
