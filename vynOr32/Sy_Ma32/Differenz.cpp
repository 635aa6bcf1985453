/*
 * Computes how far a source value has moved since it was sampled a set number of intervals ago.
 * The constructor takes interval and sample count from the parameter record and allocates the
 * ring; without a ring or an entry nothing is computed. Berechne takes over the source value on a
 * trigger and lets Abtasten sample it when the tick is due, which writes the difference into the
 * entry.
 */
#include "vynor/Sy_Ma32/Differenz.h"

#include <cstring>
#include <new>

#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Sy_Ma32/MinMax.h"
#include "vynor/Variablen/MathVariable.h"

IMPLEMENT_SERIAL(CDifferenz, CObject, 0)

namespace {

constexpr WORD kStateVersion = 1;
// Indexed by byEinheit, so the order must match the unit codes up to TAGE.
constexpr ULONGLONG kMsJeEinheit[] = {1000ull, 60000ull, 3600000ull, 86400000ull};
// The most samples whose ring a 32-bit allocation size holds.
constexpr DWORD kMaxWerte = 0xFFFFFFFFu / sizeof(double);

std::unique_ptr<double[]> NeuerRing(DWORD dwWerte) {
  if (dwWerte == 0 || dwWerte > kMaxWerte) return nullptr;
  return std::unique_ptr<double[]>(new (std::nothrow) double[dwWerte]());
}

}  // namespace

bool CDifferenzParameter::Lese(const CMathInfo& info) {
  if (info.GetBuffer() == nullptr || info.GetBufferLength() < kSize) return false;
  byEinheit = ReadMathParam<BYTE>(info, 0);
  wAnzahl = ReadMathParam<WORD>(info, 2);
  dwWerte = ReadMathParam<DWORD>(info, 4);
  return true;
}

void CDifferenzParameter::Schreibe(BYTE (&record)[kSize]) const {
  // Clears byte 1 as well, which no field fills.
  std::memset(record, 0, kSize);
  record[0] = byEinheit;
  std::memcpy(record + 2, &wAnzahl, sizeof(wAnzahl));
  std::memcpy(record + 4, &dwWerte, sizeof(dwWerte));
}

ULONGLONG CDifferenzParameter::IntervallMs() const {
  // Unit 1 with wAnzahl 5 gives 5 * 60000 = 300000 ms; an unknown unit gives 0.
  return byEinheit <= TAGE ? wAnzahl * kMsJeEinheit[byEinheit] : 0;
}

CDifferenz::CDifferenz(ZS_S_RT_FORMEL* pEntry, CMathInfo& info) : m_pEntry(pEntry) {
  CMathVariableArray& sources = info.GetSourceVars();
  if (sources.GetSize() > 0) m_quelle.CopyFrom(*sources.GetAt(0));
  CDifferenzParameter param;
  if (!param.Lese(info) || !param.IsBrauchbar()) return;
  m_ullIntervall = param.IntervallMs();
  m_dwWerte = param.dwWerte;
  m_pRing = NeuerRing(m_dwWerte);
}

CDifferenz& CDifferenz::operator=(const CDifferenz& other) {
  if (this == &other) return *this;
  m_quelle = other.m_quelle;
  m_dWert = other.m_dWert;
  m_dwStatus = other.m_dwStatus;
  m_dwZeit = other.m_dwZeit;
  m_wMsec = other.m_wMsec;
  m_ullIntervall = other.m_ullIntervall;
  m_dwWerte = other.m_dwWerte;
  m_pRing = other.m_pRing != nullptr ? NeuerRing(m_dwWerte) : nullptr;
  if (m_pRing != nullptr) std::memcpy(m_pRing.get(), other.m_pRing.get(), m_dwWerte * sizeof(double));
  m_dwFuellung = m_pRing != nullptr ? other.m_dwFuellung : 0;
  // The copy writes into the same entry as its source.
  m_pEntry = other.m_pEntry;
  m_ullNaechste = other.m_ullNaechste;
  m_bGestartet = other.m_bGestartet;
  return *this;
}

void CDifferenz::Berechne(const CProjektVariable* pTrigger, const _timeb& zeit, bool bReleased, ULONGLONG ullTick) {
  if (m_pEntry == nullptr || m_pRing == nullptr) return;
  if (!bReleased) {
    double dWert = 0.0;
    DWORD dwStatus = 0;
    m_pEntry->GetValueRecordOrInitial(dWert, dwStatus);
    m_pEntry->SetValueRecordFromPair(dWert, dwStatus, zeit);
    // The next release starts a new interval, while the ring keeps its samples.
    m_bGestartet = false;
    return;
  }
  if (!m_bGestartet) {
    m_bGestartet = true;
    m_ullNaechste = ullTick + m_ullIntervall;
    m_dwZeit = static_cast<DWORD>(zeit.time);
    m_wMsec = zeit.millitm;
    m_dwStatus = MATHE_INVALID;
    m_pEntry->SetValueRecordFromPair(m_dWert, m_dwStatus, zeit);
  }
  if (pTrigger != nullptr) {
    const SQDAT* pQuelle = m_pEntry->GetQuelle(0);
    if (pQuelle != nullptr && pQuelle->HasZeit()) {
      m_dWert = pQuelle->m_dWert;
      m_dwStatus = pQuelle->m_dwStatus & MATHE_STATUS_MASK;
      m_dwZeit = pQuelle->m_dwZeit;
      m_wMsec = pQuelle->m_wMsec;
    }
  }
  // 64-bit ticks: an interval of up to 65535 days neither wraps nor turns negative.
  if (ullTick >= m_ullNaechste) {
    Abtasten();
    // Adding the interval, not restarting from ullTick, keeps a late call from shifting the
    // schedule.
    m_ullNaechste += m_ullIntervall;
  }
}

void CDifferenz::Abtasten() {
  if (m_dwFuellung == m_dwWerte) {
    // m_pRing[0] is the oldest sample. With m_dwWerte 3 and samples 10, 12, 15, a fourth value 20
    // gives 20 - 10 = 10, and the ring becomes 12, 15, 20.
    if (m_dwZeit != 0) m_pEntry->SetValueRecordIfChanged(m_dWert - m_pRing[0], m_dwStatus, m_dwZeit, m_wMsec);
    std::memmove(m_pRing.get(), m_pRing.get() + 1, (m_dwWerte - 1) * sizeof(double));
  } else {
    ++m_dwFuellung;
  }
  m_pRing[m_dwFuellung - 1] = m_dWert;
}

void CDifferenz::Serialize(CArchive& ar) {
  // Only the version is stored, not the ring. CFormelListe::LoadRecord reads this WORD itself, so
  // further fields must be added there too.
  WORD wVersion = kStateVersion;
  if (ar.IsStoring())
    ar << wVersion;
  else
    ar >> wVersion;
}
