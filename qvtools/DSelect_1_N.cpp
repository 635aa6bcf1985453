#include "qvtools/DSelect_1_N.h"

// CreateObject makes the null form of the copying constructor.
IMPLEMENT_SERIAL(CDSelect_1_N, WP, 0)

namespace {
constexpr ULONGLONG kSelectStatus = 0x100;
constexpr DWORD kSelectCommand = 2;
}  // namespace

CDSelect_1_N::CDSelect_1_N(BYTE byType, DWORD dwKanal, const CAddressInfo* pAddress, WORD wPrimType,
                           BYTE byPrioritaet, DWORD dwTimeout)
    : WP(byType, dwKanal, pAddress, wPrimType, kSelectStatus, kSelectCommand, byPrioritaet, 1),
      m_dwTimeout(dwTimeout != 0 ? dwTimeout : QV_SELECT_TIMEOUT_DEFAULT) {
  SetStatus(kSelectStatus);
  SetWert(0, false, 0);
}

CDSelect_1_N::CDSelect_1_N(const CDSelect_1_N* pOther) {
  if (pOther == nullptr)
    SetTimeSek(0);
  else
    Assign(pOther);
}

CDSelect_1_N::CDSelect_1_N(const CDSelect_1_N& other)
    : WP(other),
      m_dwSelectState(other.m_dwSelectState),
      m_dwTimeout(other.m_dwTimeout),
      m_dwSelectNr(other.m_dwSelectNr),
      m_dwExpiry(other.m_dwExpiry) {}

CDSelect_1_N& CDSelect_1_N::operator=(const CDSelect_1_N& other) {
  Assign(&other);
  return *this;
}

void CDSelect_1_N::Assign(const W* pOther) {
  if (pOther == nullptr || pOther == this) return;
  WP::Assign(pOther);
  const CDSelect_1_N* p = dynamic_cast<const CDSelect_1_N*>(pOther);
  if (p == nullptr) return;
  m_dwSelectState = p->m_dwSelectState;
  m_dwTimeout = p->m_dwTimeout;
  m_dwSelectNr = p->m_dwSelectNr;
  m_dwExpiry = p->m_dwExpiry;
}

void CDSelect_1_N::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwSelectState << m_dwTimeout << m_dwSelectNr;
    if (m_dwSelectState == 0)
      WP::Serialize(ar);
    else
      ar << GetKanalNummer();
    return;
  }
  ar >> m_dwSelectState >> m_dwTimeout >> m_dwSelectNr;
  m_dwExpiry = 0;
  if (m_dwSelectState == 0)
    WP::Serialize(ar);
  else
    ar >> GetSetKanalNummer();
}
