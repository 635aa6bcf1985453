#include "vynor/Sy_Ma32/MinMax.h"

IMPLEMENT_SERIAL(CMinMax, CObject, 0)

namespace {

constexpr WORD kVersion = 1;

// Local midnight of the day of the moment, daylight saving time as the platform reports it.
LONGLONG LocalMidnight(DWORD dwMoment) {
  SYSTEMTIME st{};
  if (dos_ZeitLocalTime(dwMoment, &st) < 0) return dwMoment;
  return c_timeGet_Date_Time(nullptr, st.wYear, st.wMonth, st.wDay, 0, 0, 0);
}

}  // namespace

void NaechstesPeriodenende(DWORD dwRef, DWORD dwPeriode, DWORD dwOffset, DWORD& dwNaechstesEnde,
                           DWORD& dwGestartet) {
  if (dwPeriode == 0) return;
  LONGLONG e = dwGestartet ? dwNaechstesEnde : LocalMidnight(dwRef) + dwOffset;
  if (e <= dwRef) e += ((dwRef - e) / dwPeriode + 1) * dwPeriode;
  dwNaechstesEnde = e > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<DWORD>(e);
  dwGestartet = 1;
}

CMinMax& CMinMax::operator=(const CMinMax& other) {
  m_dwMinimum = other.m_dwMinimum;
  m_dwPeriode = other.m_dwPeriode;
  m_dwOffset = other.m_dwOffset;
  m_dwNaechstesEnde = other.m_dwNaechstesEnde;
  m_dwGestartet = other.m_dwGestartet;
  m_bHatTrigger = other.m_bHatTrigger;
  m_dwTriggerFlanke = other.m_dwTriggerFlanke;
  m_dwLetzterTrigger = other.m_dwLetzterTrigger;
  m_dwResetAmEnde = other.m_dwResetAmEnde;
  m_dwKontinuierlich = other.m_dwKontinuierlich;
  m_tRef = other.m_tRef;
  m_dwHatExtrem = other.m_dwHatExtrem;
  m_dExtrem = other.m_dExtrem;
  m_dwExtremStatus = other.m_dwExtremStatus;
  m_tExtrem = other.m_tExtrem;
  return *this;
}

void CMinMax::NaechstesPeriodenende() {
  if (m_bHatTrigger) return;
  ::NaechstesPeriodenende(m_tRef.time, m_dwPeriode, m_dwOffset, m_dwNaechstesEnde, m_dwGestartet);
}

void CMinMax::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion << m_dwExtremStatus << m_tExtrem.time << static_cast<DWORD>(m_tExtrem.millitm) << m_tRef.time
       << static_cast<DWORD>(m_tRef.millitm) << m_dExtrem;
    return;
  }
  WORD wVersion = 0;
  DWORD dwExtremMsec = 0;
  DWORD dwRefMsec = 0;
  ar >> wVersion >> m_dwExtremStatus >> m_tExtrem.time >> dwExtremMsec >> m_tRef.time >> dwRefMsec >> m_dExtrem;
  m_tExtrem.millitm = static_cast<WORD>(dwExtremMsec);
  m_tRef.millitm = static_cast<WORD>(dwRefMsec);
}
