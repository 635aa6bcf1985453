#include "vynor/vynFunctions/FktRecords.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/PropEntryVariable.h"

IMPLEMENT_SERIAL(QV_CNachladen, CObject, 0)
IMPLEMENT_SERIAL(QV_CSetFocus, CObject, 0)
IMPLEMENT_SERIAL(QV_CFktToken, CObject, 0)
IMPLEMENT_SERIAL(QV_CAlarmgruppe, CObject, 0)
IMPLEMENT_SERIAL(CUhrzeit, CObject, 0)

CPropStatic QV_CSetFocus::m_cStatic(u"QV_CSetFocus");
CPropStatic QV_CFktToken::m_cStatic(u"QV_CFktToken");
CPropStatic CUhrzeit::m_cStatic(u"CUhrzeit");

namespace {

constexpr DWORD TOP = PROP_NO_GROUP;

QV_CVersion ContextTag(const CArchive& ar, WORD wSubVersion) {
  return QV_CVersion(wSubVersion, QV_CSerialize::ProjektVersion(ar));
}

// A 32-bit BOOL as the records store it.
void SerializeBool(CArchive& ar, BOOL& b) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(b);
    return;
  }
  DWORD dw = 0;
  ar >> dw;
  b = static_cast<BOOL>(dw);
}

void SerializeSpares(CArchive& ar, CFktRecordSpares& spares) {
  for (DWORD& dw : spares) {
    if (ar.IsStoring())
      ar << dw;
    else
      ar >> dw;
  }
}

}  // namespace

// ---- QV_CNachladen ----

void QV_CNachladen::Serialize(CArchive& ar) {
  QV_CVersion version = ContextTag(ar, 1);
  version.SerializeDW(ar);
  if (ar.IsStoring())
    ar << m_dwIsAll;
  else
    ar >> m_dwIsAll;
  SerializeSpares(ar, m_spares);
}

void QV_CNachladen::Assign(const QV_CNachladen* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_dwIsAll = pOther->m_dwIsAll;
  m_spares = pOther->m_spares;
}

// ---- QV_CSetFocus ----

void QV_CSetFocus::Serialize(CArchive& ar) {
  QV_CVersion version = ContextTag(ar, 1);
  version.SerializeDW(ar);
  if (ar.IsStoring())
    ar << m_dwDirection << m_strElementName;
  else
    ar >> m_dwDirection >> m_strElementName;
  SerializeBool(ar, m_bIsOnElement);
}

void QV_CSetFocus::Assign(const QV_CSetFocus* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_dwDirection = pOther->m_dwDirection;
  m_bIsOnElement = pOther->m_bIsOnElement;
  m_strElementName = pOther->m_strElementName;
}

// The records' properties have no display texts: their ids, unique within each record, name no
// text of the language library.
void QV_CSetFocus::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef QV_CSetFocus F;
  pInfo->AddEntry(new CPropEntryVT_I2(&F::GetDirectionProp, &F::SetDirectionProp, u"Direction", 23847, TOP, 0xF));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetOnElementProp, &F::SetOnElementProp, u"IsOnElement", 23849, TOP, 0xF));
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&F::GetElementNameProp, &F::SetElementNameProp, u"IsElementName", 23854, TOP, 0xF));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- QV_CFktToken ----

void QV_CFktToken::Serialize(CArchive& ar) {
  QV_CVersion version = ContextTag(ar, 1);
  version.SerializeDW(ar);
  if (ar.IsStoring())
    ar << m_dwToken;
  else
    ar >> m_dwToken;
  SerializeSpares(ar, m_spares);
}

void QV_CFktToken::Assign(const QV_CFktToken* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_dwToken = pOther->m_dwToken;
  m_spares = pOther->m_spares;
}

void QV_CFktToken::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef QV_CFktToken T;
  pInfo->AddEntry(new CPropEntryVT_I2(&T::GetTokenProp, &T::SetTokenProp, u"Token", 23847, TOP, 0xF));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- QV_CAlarmgruppe ----

void QV_CAlarmgruppe::Serialize(CArchive& ar) {
  QV_CVersion version = ContextTag(ar, 2);
  version.SerializeDW(ar);
  SerializeBool(ar, m_bIsAdvise);
  if (ar.IsStoring()) {
    ar << m_dwGroupNr << m_strGroupName;
    return;
  }
  ar >> m_dwGroupNr;
  if (version.IstVersion(0, 2))
    ar >> m_strGroupName;
  else
    m_strGroupName.Empty();
}

void QV_CAlarmgruppe::Assign(const QV_CAlarmgruppe* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_bIsAdvise = pOther->m_bIsAdvise;
  m_dwGroupNr = pOther->m_dwGroupNr;
  m_strGroupName = pOther->m_strGroupName;
}

// ---- CUhrzeit ----

void CUhrzeit::OnSetProjekt(CProjekt* pProjekt) {
  m_pProjekt = pProjekt;
  m_Variable.SetProjekt(pProjekt);
}

void CUhrzeit::Serialize(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  if (pContext != nullptr && pContext->GetProjekt() != nullptr) OnSetProjekt(pContext->GetProjekt());
  CProjekt* pLinked = m_Variable.GetProjekt();
  QV_CVersion version(3, pLinked != nullptr ? pLinked->GetVersion() : 0);
  version.SerializeDW(ar);
  if (ar.IsStoring() || version.IstVersion(6000, 3)) {
    m_Variable.Serialize(ar);
    return;
  }
  DWORD dwVariableNumber = 0;
  if (version.IstVersion(0, 2)) ar >> dwVariableNumber;
  m_Variable.SetId(dwVariableNumber);
}

void CUhrzeit::Assign(const CUhrzeit* pOther) {
  if (pOther == nullptr || pOther == this) return;
  OnSetProjekt(pOther->m_pProjekt);
  m_Variable = pOther->m_Variable;
}

void CUhrzeit::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CUhrzeit U;
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(&U::GetVariableProp, &U::SetVariableProp, u"Variable", 23847, TOP, 0xF));
  if (nFlag != 0) pInfo->CompleteEntries();
}
