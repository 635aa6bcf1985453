#include "qvtools/DrvVariable.h"

#include <utility>

#include "qvtools/WP_WS.h"

IMPLEMENT_SERIAL(CDrvVariable, CObject, 0)

namespace {
constexpr BYTE kSchema = 2;
}  // namespace

CDrvVariable::CDrvVariable() : m_pAddressInfo(new CAddressInfo) {}

CDrvVariable::CDrvVariable(const WP& value)
    : m_strName(value.GetVarName()),
      m_dRHystMinus(value.GetHystereseMinus()),
      m_dRHystPlus(value.GetHysteresePlus()),
      m_pAddressInfo(value.GetAddressInfo()->GetDuplicate()),
      m_dwPvID(value.GetKanalNummer()),
      m_dwArrSize(value.dwGetArrSize()),
      m_wKanalTyp(value.GetPrimType()),
      m_byDatenart(static_cast<BYTE>(value.GetDataType())),
      m_byUpdatePrioritaet(value.bGetPrioritaet()) {}

CDrvVariable::CDrvVariable(const CDrvVariable& source) : CDrvVariable(source, nullptr) {}

CDrvVariable::CDrvVariable(const CDrvVariable& source, CAddressInfo* pAddress) : CObject(), m_pAddressInfo(pAddress) {
  CopyFields(source);
  if (m_pAddressInfo == nullptr)
    m_pAddressInfo = source.m_pAddressInfo != nullptr ? source.m_pAddressInfo->GetDuplicate() : new CAddressInfo;
}

CDrvVariable::CDrvVariable(CDrvVariable&& source) noexcept
    : CObject(),
      m_strName(std::move(source.m_strName)),
      m_dRHystMinus(source.m_dRHystMinus),
      m_dRHystPlus(source.m_dRHystPlus),
      m_dRErsatzWert(source.m_dRErsatzWert),
      m_pAddressInfo(std::exchange(source.m_pAddressInfo, nullptr)),
      m_pErsatzwertString(std::move(source.m_pErsatzwertString)),
      m_dwPvID(source.m_dwPvID),
      m_dwArrSize(source.m_dwArrSize),
      m_wKanalTyp(source.m_wKanalTyp),
      m_byDatenart(source.m_byDatenart),
      m_byUpdatePrioritaet(source.m_byUpdatePrioritaet),
      m_bKdaAktiv(source.m_bKdaAktiv),
      m_byNormalZustand(source.m_byNormalZustand) {
  // A moved text keeps its length: the source's becomes an empty text again.
  source.m_strName.Empty();
}

CDrvVariable& CDrvVariable::operator=(const CDrvVariable& source) {
  Assign(&source);
  return *this;
}

CDrvVariable::~CDrvVariable() { delete m_pAddressInfo; }

void CDrvVariable::Assign(const CDrvVariable* pSource) {
  if (pSource == nullptr || pSource == this) return;
  CopyFields(*pSource);
  vyn::DuplicateAddressInfo(m_pAddressInfo, pSource->m_pAddressInfo);
}

void CDrvVariable::CopyFields(const CDrvVariable& source) {
  m_strName = source.m_strName;
  m_dwPvID = source.m_dwPvID;
  m_wKanalTyp = source.m_wKanalTyp;
  m_byDatenart = source.m_byDatenart;
  m_dRHystMinus = source.m_dRHystMinus;
  m_dRHystPlus = source.m_dRHystPlus;
  m_byUpdatePrioritaet = source.m_byUpdatePrioritaet;
  m_dwArrSize = source.m_dwArrSize;
  m_bKdaAktiv = source.m_bKdaAktiv;
  m_byNormalZustand = source.m_byNormalZustand;
  m_dRErsatzWert = source.m_dRErsatzWert;
  SetErsatzwertString(source.GetErsatzwertString());
}

void CDrvVariable::SetErsatzwertString(const CString& strErsatzwert) {
  if (strErsatzwert.IsEmpty())
    m_pErsatzwertString.reset();
  else if (m_pErsatzwertString)
    *m_pErsatzwertString = strErsatzwert;
  else
    m_pErsatzwertString = std::make_unique<CString>(strErsatzwert);
}

bool CDrvVariable::ValidCompile(CCompileErrorList&) { return true; }

void CDrvVariable::Info(CString&) const {}

void CDrvVariable::SetAddressInfo(CAddressInfo* pAddress) { vyn::ReplaceAddressInfo(m_pAddressInfo, pAddress); }

void CDrvVariable::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_strName << m_dwPvID << m_wKanalTyp << m_byDatenart << m_dRHystMinus << m_dRHystPlus
       << m_byUpdatePrioritaet << m_dwArrSize << static_cast<BYTE>(m_bKdaAktiv ? 1 : 0) << m_byNormalZustand
       << m_dRErsatzWert << GetErsatzwertString();
  } else {
    BYTE bySchema, byKdaAktiv;
    ar >> bySchema >> m_strName >> m_dwPvID >> m_wKanalTyp >> m_byDatenart >> m_dRHystMinus >> m_dRHystPlus >>
        m_byUpdatePrioritaet >> m_dwArrSize >> byKdaAktiv;
    m_bKdaAktiv = (byKdaAktiv & 1) != 0;
    if (bySchema >= 2) {
      CString strErsatzwert;
      ar >> m_byNormalZustand >> m_dRErsatzWert >> strErsatzwert;
      SetErsatzwertString(strErsatzwert);
    }
  }
  m_pAddressInfo->Serialize(ar);
}
