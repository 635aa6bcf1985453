/*
 * Computes moving averages, moving standard deviations and the minimum or maximum of a period, and
 * stores the results in a formula entry. The moving kinds keep their state in the entry itself: a
 * source value enters the window, a result function reads the sums, and the index then advances.
 * CMinMax keeps a running extreme of its own, and Berechne chooses the step by the variable that
 * changed, or the time step when there is none. A period ends by the clock or by a trigger edge;
 * the extreme is then stored and the next period prepared.
 */
#include "vynor/Sy_Ma32/MinMax.h"

#include <cmath>
#include <cstring>

#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Variablen/MathVariable.h"

IMPLEMENT_SERIAL(CMinMax, CObject, 0)

namespace {

constexpr WORD kVersion = 1;

// Local midnight of the day of the moment, daylight saving time as the platform reports it.
LONGLONG LocalMidnight(DWORD dwMoment) {
  SYSTEMTIME st{};
  // If the conversion fails, the moment itself serves as the base, so the periods are counted from
  // there.
  if (dos_ZeitLocalTime(dwMoment, &st) < 0) return dwMoment;
  return c_timeGet_Date_Time(nullptr, st.wYear, st.wMonth, st.wDay, 0, 0, 0);
}

bool HasStatus(const SQDAT& cache, DWORD dwBits) { return (cache.m_dwStatus & dwBits) != 0; }

}  // namespace

// --- the parameter record -----------------------------------------------------------------

CPeriodenParameter::CPeriodenParameter(const CMathInfo& info)
    : dEinfachePeriode(ReadMathParam<double>(info, 0)),
      dPeriode(ReadMathParam<double>(info, 16)),
      dOffset(ReadMathParam<double>(info, 24)),
      dwTriggerId(ReadMathParam<DWORD>(info, 32)),
      dwTriggerFlanke(ReadMathParam<DWORD>(info, 36)),
      dwKontinuierlich(ReadMathParam<DWORD>(info, 40)),
      dwResetAmEnde(ReadMathParam<DWORD>(info, 44)),
      dwZeitgewichtet(ReadMathParam<DWORD>(info, 48)),
      dwAbtastModus(ReadMathParam<DWORD>(info, 52)),
      dwAbtastId(ReadMathParam<DWORD>(info, 56)),
      dwAbtastFlanke(ReadMathParam<DWORD>(info, 60)),
      triggerProjekt(ReadMathParam<GUID>(info, 64)),
      abtastProjekt(ReadMathParam<GUID>(info, 80)) {}

CProjektVariable CPeriodenParameter::TriggerLink(CProjekt* pProjekt) const {
  return CProjektVariable(pProjekt, dwTriggerId, &triggerProjekt);
}

CProjektVariable CPeriodenParameter::AbtastLink(CProjekt* pProjekt) const {
  return CProjektVariable(pProjekt, dwAbtastId, &abtastProjekt);
}

// A simple period other than 0.0 decides alone; trigger and long period count just when it is 0.0.
// A period that converts to 0 seconds is no period.
bool CPeriodenParameter::HatPeriode() const {
  if (dEinfachePeriode != 0.0) return SekundenAusDouble(dEinfachePeriode) != 0;
  return dwTriggerId != 0 || SekundenAusDouble(dPeriode) != 0;
}

DWORD SekundenAusDouble(double d) { return DoubleToDword(d); }

// Finds the first end strictly after dwRef on a grid that starts at local midnight plus the
// offset, or at the previous end once started. With a reference 10000 s after midnight, a period
// of 3600 and no offset, the end is (10000 / 3600 + 1) * 3600 = 10800 s. Several missed periods
// are skipped in one jump. A period of 0 leaves both outputs as they were.
void NaechstesPeriodenende(DWORD dwRef, DWORD dwPeriode, DWORD dwOffset, DWORD& dwNaechstesEnde,
                           DWORD& dwGestartet) {
  if (dwPeriode == 0) return;
  LONGLONG e = dwGestartet ? dwNaechstesEnde : LocalMidnight(dwRef) + dwOffset;
  if (e <= dwRef) e += ((dwRef - e) / dwPeriode + 1) * dwPeriode;
  // The sum is made in 64 bits and held at the largest DWORD, since a wrapped end would lie in the
  // past.
  dwNaechstesEnde = e > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<DWORD>(e);
  dwGestartet = 1;
}

// With dwFlanke 1 the change from 0 to 1 counts, with another value the change from 1 to 0. An
// unchanged level is no edge.
bool IsKonfigurierteFlanke(DWORD dwLetzter, DWORD dwOn, DWORD dwFlanke) {
  return dwOn != dwLetzter && (dwFlanke == 1) == (dwLetzter == 0);
}

// An empty link matches nothing, so a role that was not configured cannot catch a change.
bool IsSameLink(const CProjektVariable* pA, const CProjektVariable& b) {
  return pA != nullptr && !b.IsEmpty() && pA->IsEqual(b);
}

// --- moving windows ----------------------------------------------------------------------

namespace {

// The entry's state words of the moving kinds.
enum { kGroesse = 0, kVoll = 1, kIndex = 2, kStatus = 3 };

// The old values stay in the block, but with kVoll at 0 they are not subtracted again, so clearing
// the sums and the index is enough.
void StopWindow(ZS_S_RT_FORMEL& entry, const _timeb& jetzt) {
  double dWert = 0.0;
  DWORD dwStatus = 0;
  entry.GetValueRecordOrInitial(dWert, dwStatus);
  entry.SetValueRecordFromPair(dWert, dwStatus, jetzt);
  entry.m_adwZustand[kIndex] = 0;
  entry.m_adwZustand[kStatus] = 0;
  entry.m_adwZustand[kVoll] = 0;
  if (double* pFenster = entry.GetFenster()) {
    pFenster[2] = 0.0;
    pFenster[3] = 0.0;
  }
}

// Takes the source value into the window; false when there is none to take.
bool TakeIntoWindow(ZS_S_RT_FORMEL& entry, UINT& nTaken) {
  // The block holds n, n - 1, the sum and the sum of squares, followed by the values from position
  // 4.
  double* pFenster = entry.GetFenster();
  const SQDAT* pQuelle = entry.GetQuelle(0);
  const DWORD n = entry.m_adwZustand[kGroesse];
  if (n == 0 || pFenster == nullptr || pQuelle == nullptr) return false;
  const DWORD s = pQuelle->m_dwStatus;
  if (s & MATHE_OFF) return false;
  // An invalid value is refused unless it is also marked MATHE_ALT_VAL.
  if ((s & MATHE_INVALID) && !(s & MATHE_ALT_VAL)) return false;
  const double x = pQuelle->m_dWert;
  double* pWerte = pFenster + 4;
  DWORD& index = entry.m_adwZustand[kIndex];
  // In a full window the index points at the oldest value, which must leave the sums before it is
  // overwritten. With 2, 4, 6 (sum 12, squares 56) a new 8 replaces the 2 and gives sum 18 and
  // squares 116.
  if (entry.m_adwZustand[kVoll]) {
    const double alt = pWerte[index];
    pFenster[2] -= alt;
    pFenster[3] -= alt * alt;
  }
  pWerte[index] = x;
  pFenster[2] += x;
  pFenster[3] += x * x;
  entry.m_adwZustand[kStatus] |= s & MATHE_STATUS_MASK;
  ++index;
  // The index may now equal n; AdvanceWindow must wrap it before the next value, which would
  // otherwise be written behind the window.
  nTaken = entry.m_adwZustand[kVoll] ? n : index;
  return true;
}

// After the result of a value was stored: a filling window that became full, or the index of
// a full one, wraps.
void AdvanceWindow(ZS_S_RT_FORMEL& entry) {
  const DWORD n = entry.m_adwZustand[kGroesse];
  if (entry.m_adwZustand[kIndex] < n) return;
  entry.m_adwZustand[kIndex] = 0;
  if (!entry.m_adwZustand[kVoll]) {
    entry.m_adwZustand[kVoll] = 1;
    // The status gathered while filling is dropped here, after the result of the filling value was
    // already stored with it.
    entry.m_adwZustand[kStatus] = 0;
  }
}

// The window's result after a value entered: the window block, the number of values taken so
// far (n once the window is full) and the status, which the result may extend.
using WindowResult = double (*)(const double* pFenster, UINT nTaken, DWORD& dwStatus);

// Not released: the current value, switched off, and an empty window. Released: the source
// value enters and the result is stored.
void BerechneFenster(ZS_S_RT_FORMEL& entry, const _timeb& jetzt, bool bReleased, WindowResult pfnErgebnis) {
  if (!bReleased) {
    StopWindow(entry, jetzt);
    return;
  }
  UINT nTaken = 0;
  if (!TakeIntoWindow(entry, nTaken)) return;
  // A copy, so that bits added by the result function apply to this result and do not stay in the
  // entry.
  DWORD dwStatus = entry.m_adwZustand[kStatus];
  const double dWert = pfnErgebnis(entry.GetFenster(), nTaken, dwStatus);
  entry.SetValueRecordIfChanged(dWert, dwStatus, jetzt.time, jetzt.millitm);
  AdvanceWindow(entry);
}

}  // namespace

// Divides by the values taken so far, so a filling window with 2 and 4 already gives 3. At least
// one value has entered by then, which rules out a division by 0.
void BerechneGleitMittel(ZS_S_RT_FORMEL& entry, const _timeb& jetzt, bool bReleased) {
  BerechneFenster(entry, jetzt, bReleased,
                  [](const double* pFenster, UINT nTaken, DWORD&) { return pFenster[2] / nTaken; });
}

// The deviation divides by the window size n and n - 1, also while the window fills.
void BerechneGleitStdAbw(ZS_S_RT_FORMEL& entry, const _timeb& jetzt, bool bReleased) {
  BerechneFenster(entry, jetzt, bReleased, [](const double* pFenster, UINT, DWORD& dwStatus) {
    const double N = pFenster[0];
    const double N1 = pFenster[1];
    const double sum = pFenster[2];
    // A window of one value has no deviation: 0.0, marked invalid, instead of a division by 0.
    if (N1 == 0.0) {
      dwStatus |= MATHE_INVALID;
      return 0.0;
    }
    // For 2, 4, 6 this is sqrt((56 - 144 / 3) / 2) = 2. Rounding can push the difference slightly
    // below 0 when the values are nearly equal; fabs keeps the root from becoming NaN.
    return std::sqrt(std::fabs((pFenster[3] - sum * sum / N) / N1));
  });
}

// --- CMinMax -----------------------------------------------------------------------------

CMinMax::CMinMax(ZS_S_RT_FORMEL* pEntry, CMathInfo& info) : m_pEntry(pEntry) {
  if (info.GetSourceVars().GetSize() > 0) m_quelle.CopyFrom(*info.GetSourceVars().GetAt(0));
  m_pQuelle = pEntry->GetQuelle(0);
  m_dwMinimum = info.GetType() == MK_MINIMUM ? 1 : 0;
  const CPeriodenParameter param(info);
  // A simple period takes precedence: offset, trigger, reset and continuous settings are then not
  // read and keep their initial values.
  if (param.dEinfachePeriode != 0.0) {
    m_dwPeriode = SekundenAusDouble(param.dEinfachePeriode);
  } else {
    m_dwPeriode = SekundenAusDouble(param.dPeriode);
    m_dwOffset = SekundenAusDouble(param.dOffset);
    m_bHatTrigger = param.dwTriggerId != 0;
    if (m_bHatTrigger) m_trigger = param.TriggerLink(info.GetProjekt());
    m_dwTriggerFlanke = param.dwTriggerFlanke;
    m_dwResetAmEnde = param.dwResetAmEnde;
    m_dwKontinuierlich = param.dwKontinuierlich;
  }
  // Source 0 of the entry is the measured variable and source 1 the trigger.
  m_pTrigger = m_bHatTrigger ? pEntry->GetQuelle(1) : nullptr;
}

// Copies the pointers, not their targets: both objects then work on the same entry and sources.
CMinMax& CMinMax::operator=(const CMinMax& other) {
  if (this == &other) return *this;
  m_pEntry = other.m_pEntry;
  m_quelle = other.m_quelle;
  m_pQuelle = other.m_pQuelle;
  m_dwMinimum = other.m_dwMinimum;
  m_dwPeriode = other.m_dwPeriode;
  m_dwOffset = other.m_dwOffset;
  m_dwNaechstesEnde = other.m_dwNaechstesEnde;
  m_dwGestartet = other.m_dwGestartet;
  m_trigger = other.m_trigger;
  m_bHatTrigger = other.m_bHatTrigger;
  m_pTrigger = other.m_pTrigger;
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

// A null pChanged stands for the passing of time. The links are compared in the order release,
// source, trigger, and one step runs per call, so a variable that fills two roles acts in the
// first.
void CMinMax::Berechne(const CProjektVariable* pChanged, const _timeb& jetzt, bool bReleased) {
  if (m_pQuelle == nullptr || m_pEntry == nullptr) return;
  if (pChanged == nullptr) {
    ZyklusSchritt(jetzt, bReleased);
  } else if (IsSameLink(pChanged, m_pEntry->m_freigabe)) {
    FreigabeSchritt(jetzt, bReleased);
  } else if (IsSameLink(pChanged, m_quelle)) {
    QuellSchritt(jetzt, bReleased);
  } else if (m_bHatTrigger && IsSameLink(pChanged, m_trigger)) {
    TriggerSchritt(bReleased);
  }
}

// Drives periods that end by the clock. The first step after the start shows 0.0 as invalid and
// sets the first end; later steps check whether the end was reached.
void CMinMax::ZyklusSchritt(const _timeb& jetzt, bool bReleased) {
  if (!bReleased || m_bHatTrigger) return;
  m_tRef = jetzt;
  if (!m_dwGestartet) {
    NaechstesPeriodenende();
    m_pEntry->m_dwHatErgebnis = 0;
    m_pEntry->SetValueRecordFromPair(0.0, MATHE_INVALID, jetzt);
    // Needed for a period of 0, where the calculation returns before it sets this mark.
    m_dwGestartet = 1;
  } else if (m_dwNaechstesEnde <= jetzt.time) {
    // The ending period is closed first, because EndZeit reads m_dwNaechstesEnde, which the
    // following call overwrites.
    Periodenende();
    NaechstesPeriodenende();
  }
}

void CMinMax::QuellSchritt(const _timeb& jetzt, bool bReleased) {
  if (!bReleased) return;
  // A source value may arrive before the first time step and then starts the clock period itself.
  // With a trigger the mark stays 0, so TriggerSchritt still gets its first pass.
  if (!m_dwGestartet) {
    m_tRef = jetzt;
    NaechstesPeriodenende();
  }
  if (HasStatus(*m_pQuelle, MATHE_OFF | MATHE_INVALID) || m_pQuelle->m_dwZeit == 0) return;
  const double x = m_pQuelle->m_dWert;
  // The comparison is strict: a value equal to the extreme is not taken, so the time stamp remains
  // that of its first occurrence.
  const bool bTake = !m_dwHatExtrem || (m_dwMinimum ? m_dExtrem > x : m_dExtrem < x);
  if (!bTake) return;
  m_dExtrem = x;
  m_dwExtremStatus = m_pQuelle->m_dwStatus;
  m_tExtrem.time = m_pQuelle->m_dwZeit;
  m_tExtrem.millitm = m_pQuelle->m_wMsec;
  m_dwHatExtrem = 1;
  // Without the continuous setting the result waits for the end of the period.
  if (m_dwKontinuierlich) StoreExtrem();
}

void CMinMax::TriggerSchritt(bool bReleased) {
  if (m_pTrigger == nullptr) return;
  const DWORD dwOn = m_pTrigger->m_dWert != 0.0 ? 1 : 0;
  // The first released call just notes the level, so a trigger that is already on does not count
  // as an edge.
  if (bReleased && !m_dwGestartet) {
    m_pEntry->m_dwHatErgebnis = 0;
    if (m_pTrigger->m_dwZeit != 0)
      m_pEntry->SetValueRecordIfChanged(0.0, MATHE_INVALID, m_pTrigger->m_dwZeit, m_pTrigger->m_wMsec);
    m_dwGestartet = 1;
    m_dwLetzterTrigger = dwOn;
    return;
  }
  if (bReleased && IsKonfigurierteFlanke(m_dwLetzterTrigger, dwOn, m_dwTriggerFlanke)) Periodenende();
  // The level is followed while not released too; otherwise an edge from that time would be found
  // at the next released call.
  m_dwLetzterTrigger = dwOn;
}

void CMinMax::EndZeit(DWORD& dwZeit, WORD& wMsec) const {
  if (m_bHatTrigger && m_pTrigger != nullptr) {
    dwZeit = m_pTrigger->m_dwZeit;
    wMsec = m_pTrigger->m_wMsec;
  } else {
    dwZeit = m_dwNaechstesEnde;
    wMsec = 0;
  }
}

// The result carries the time at which the extreme occurred, not that of the period's end.
void CMinMax::StoreExtrem() {
  m_pEntry->SetValueRecordIfChanged(m_dExtrem, m_dwExtremStatus, m_tExtrem.time, m_tExtrem.millitm);
}

// Stores the period's result, or an invalid 0.0 if no extreme was found, and then prepares the
// next period. For a maximum over 3, 9, 5 it stores 9; with reset the next period starts empty,
// without it at the current 5.
void CMinMax::Periodenende() {
  DWORD dwEnde = 0;
  WORD wEndeMsec = 0;
  EndZeit(dwEnde, wEndeMsec);
  if (m_dwHatExtrem)
    StoreExtrem();
  else
    m_pEntry->SetValueRecordIfChanged(0.0, MATHE_INVALID, dwEnde, wEndeMsec);
  if (m_dwResetAmEnde) {
    m_dwHatExtrem = 0;
    m_dExtrem = 0.0;
    m_dwExtremStatus = MATHE_INVALID;
    m_tExtrem.time = dwEnde;
    m_tExtrem.millitm = wEndeMsec;
    return;
  }
  if (m_dwKontinuierlich && m_tExtrem.time != 0) StoreExtrem();
  // Seeding with the present source value gives the next period a result even if the source does
  // not change in it. A time of 0 means that there is no value yet.
  if (m_pQuelle->m_dwZeit != 0) {
    m_dExtrem = m_pQuelle->m_dWert;
    m_dwExtremStatus = m_pQuelle->m_dwStatus;
    m_tExtrem.time = m_pQuelle->m_dwZeit;
    m_tExtrem.millitm = m_pQuelle->m_wMsec;
    m_dwHatExtrem = 1;
  }
}

void CMinMax::FreigabeSchritt(const _timeb& jetzt, bool bReleased) {
  if (bReleased) {
    // The source may not change for a long time after the release, so its present value is taken
    // now.
    if (!m_dwHatExtrem) QuellSchritt(jetzt, true);
    if (m_bHatTrigger) {
      // TriggerSchritt stores nothing for a trigger without a time, so the invalid start value is
      // stored here, before that call sets m_dwGestartet.
      if (!m_dwGestartet && m_pTrigger != nullptr && m_pTrigger->m_dwZeit == 0)
        m_pEntry->SetValueRecordFromPair(0.0, MATHE_INVALID, jetzt);
      TriggerSchritt(true);
    }
    return;
  }
  // When the release goes, the shown value stays and the extreme is dropped, so the next release
  // begins afresh.
  double dWert = 0.0;
  DWORD dwStatus = 0;
  m_pEntry->GetValueRecordOrInitial(dWert, dwStatus);
  m_pEntry->SetValueRecordFromPair(dWert, dwStatus, jetzt);
  m_dwHatExtrem = 0;
  m_dExtrem = 0.0;
  m_dwExtremStatus = MATHE_INVALID;
  m_tExtrem = _timeb{};
}

// Replaces the extreme without comparison, and later source values are measured against it: after
// a maximum of 9 and a poke of 2, a 5 is taken. Without the release the value is kept but not
// stored in the entry.
void CMinMax::Poke(double dWert, const _timeb& jetzt, bool bReleased) {
  m_dExtrem = dWert;
  m_dwExtremStatus = MATHE_SPONT;
  m_tExtrem = jetzt;
  m_tRef = jetzt;
  m_dwHatExtrem = 1;
  if (bReleased && m_dwKontinuierlich) StoreExtrem();
}

void CMinMax::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // Both branches must keep the same order and widths, or the fields are read shifted.
    ar << kVersion << m_dwExtremStatus << m_tExtrem.time << static_cast<DWORD>(m_tExtrem.millitm) << m_tRef.time
       << static_cast<DWORD>(m_tRef.millitm) << m_dExtrem;
    return;
  }
  WORD wVersion = 0;
  // The milliseconds are archived as 32 bits; reading them straight into the WORD members would
  // consume just half of each.
  DWORD dwExtremMsec = 0;
  DWORD dwRefMsec = 0;
  ar >> wVersion >> m_dwExtremStatus >> m_tExtrem.time >> dwExtremMsec >> m_tRef.time >> dwRefMsec >> m_dExtrem;
  m_tExtrem.millitm = static_cast<WORD>(dwExtremMsec);
  m_tRef.millitm = static_cast<WORD>(dwRefMsec);
}
