#include "vynor/Energy/PowerMDIReload.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_SERIAL(CPowerMDIReload, CObject, 0)

namespace {

constexpr WORD kSubVersion = 2;

WORD ContextVersion(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjektVersion() : 0;
}

}  // namespace

CPowerMDIReload::CPowerMDIReload(const QV_CVariant& value, BOOL bStatusBits, ULONGLONG ullStatusBits,
                                 DWORD dwVerriegId)
    : m_Value(value), m_ulStatusBits(ullStatusBits), m_bStatusBits(bStatusBits != FALSE), m_dwVerriegId(dwVerriegId) {}

void CPowerMDIReload::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, ContextVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_Value << m_ulStatusBits << static_cast<BYTE>(m_bStatusBits ? 1 : 0) << m_dwVerriegId;
    return;
  }
  BYTE byStatusBits = 0;
  ar >> m_Value >> m_ulStatusBits >> byStatusBits;
  m_bStatusBits = byStatusBits != 0;
  m_dwVerriegId = 0;
  if (version.IstVersion(6210, 2)) ar >> m_dwVerriegId;
}

void CPowerMDIReload::Assign(const CPowerMDIReload* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_Value = pOther->m_Value;
  m_ulStatusBits = pOther->m_ulStatusBits;
  m_bStatusBits = pOther->m_bStatusBits;
  m_dwVerriegId = pOther->m_dwVerriegId;
}
