#include "qvtools/DrvVariable.h"

#include "qvtools/WP_WS.h"

IMPLEMENT_SERIAL(CDrvVariable, CObject, 0)

namespace {
constexpr BYTE kSchema = 2;
}  // namespace

CDrvVariable::CDrvVariable() : m_pAddressInfo(new CAddressInfo) {}

CDrvVariable::CDrvVariable(const WP& value)
    : m_strName(value.GetVarName()),
      m_dwPvID(value.GetKanalNummer()),
      m_wKanalTyp(value.GetPrimType()),
      m_byDatenart(static_cast<BYTE>(value.GetDataType())),
      m_dRHystMinus(value.GetHystereseMinus()),
      m_dRHystPlus(value.GetHysteresePlus()),
      m_byUpdatePrioritaet(value.bGetPrioritaet()),
      m_dwArrSize(value.dwGetArrSize()),
      m_pAddressInfo(value.GetAddressInfo()->GetDuplicate()) {}

CDrvVariable::CDrvVariable(const CDrvVariable& source) : CObject(), m_pAddressInfo(new CAddressInfo) {
  Assign(&source);
}

CDrvVariable& CDrvVariable::operator=(const CDrvVariable& source) {
  Assign(&source);
  return *this;
}

CDrvVariable::~CDrvVariable() { delete m_pAddressInfo; }

void CDrvVariable::Assign(const CDrvVariable* pSource) {
  if (pSource == nullptr || pSource == this) return;
  m_strName = pSource->m_strName;
  m_dwPvID = pSource->m_dwPvID;
  m_wKanalTyp = pSource->m_wKanalTyp;
  m_byDatenart = pSource->m_byDatenart;
  m_dRHystMinus = pSource->m_dRHystMinus;
  m_dRHystPlus = pSource->m_dRHystPlus;
  m_byUpdatePrioritaet = pSource->m_byUpdatePrioritaet;
  m_dwArrSize = pSource->m_dwArrSize;
  vyn::DuplicateAddressInfo(m_pAddressInfo, pSource->m_pAddressInfo);
  m_bKdaAktiv = pSource->m_bKdaAktiv;
  m_byNormalZustand = pSource->m_byNormalZustand;
  m_dRErsatzWert = pSource->m_dRErsatzWert;
  m_strErsatzwertString = pSource->m_strErsatzwertString;
}

bool CDrvVariable::ValidCompile(CCompileErrorList&) { return true; }

void CDrvVariable::Info(CString&) const {}

void CDrvVariable::SetAddressInfo(CAddressInfo* pAddress) { vyn::ReplaceAddressInfo(m_pAddressInfo, pAddress); }

void CDrvVariable::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_strName << m_dwPvID << m_wKanalTyp << m_byDatenart << m_dRHystMinus << m_dRHystPlus
       << m_byUpdatePrioritaet << m_dwArrSize << static_cast<BYTE>(m_bKdaAktiv ? 1 : 0) << m_byNormalZustand
       << m_dRErsatzWert << m_strErsatzwertString;
  } else {
    BYTE bySchema, byKdaAktiv;
    ar >> bySchema >> m_strName >> m_dwPvID >> m_wKanalTyp >> m_byDatenart >> m_dRHystMinus >> m_dRHystPlus >>
        m_byUpdatePrioritaet >> m_dwArrSize >> byKdaAktiv;
    m_bKdaAktiv = (byKdaAktiv & 1) != 0;
    if (bySchema >= 2) ar >> m_byNormalZustand >> m_dRErsatzWert >> m_strErsatzwertString;
  }
  m_pAddressInfo->Serialize(ar);
}
