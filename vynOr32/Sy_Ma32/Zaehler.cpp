/*
 * Counts either impulses or the time an input spends in chosen states, and writes the scaled
 * result to the value record of its formula entry. OnInput is the entry point: it filters by
 * validity and by the changed variable, then passes control to the impulse step, the time step or
 * the running sum. The steps share m_nZustand, the state seen last, and m_startZeit, the start of
 * the open span. The total is in m_zaehlung, whose time field holds impulses in one mode and
 * seconds in the other.
 */
#include "vynor/Sy_Ma32/Zaehler.h"

#include <algorithm>
#include <cmath>

#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Sy_Ma32/MinMax.h"
#include "vynor/Variablen/MathVariable.h"
#include "vynor/Variablen/VarGrenze.h"

IMPLEMENT_SERIAL(CZaehler, CObject, 0)

namespace {

constexpr WORD kVersion = 1;
// The source status bits of a valid reading: GI, SPONT, ALT_VAL.
constexpr DWORD kGueltig = 0x8030000;
// What counts as equal for the divisor and the counting range.
constexpr double kRundung = 1e-9;

bool IsEarlier(const _timeb& a, const _timeb& b) {
  return a.time < b.time || (a.time == b.time && a.millitm < b.millitm);
}

// count += to - from; nothing when to is not later than from.
void AddSpan(_timeb& count, const _timeb& from, const _timeb& to) {
  if (!IsEarlier(from, to)) return;
  DWORD dwSeconds = to.time - from.time;
  LONG nMsec = static_cast<LONG>(to.millitm) - static_cast<LONG>(from.millitm);
  // Borrows a second when the milliseconds run backwards. From 10.900 to 12.100 gives 2 s and -800
  // ms, hence 1 s and 200 ms; added to a count of 5.900 that makes 6 s and 1100 ms, which carries
  // to 7.100.
  if (nMsec < 0) {
    nMsec += 1000;
    --dwSeconds;
  }
  count.time += dwSeconds;
  nMsec += count.millitm;
  if (nMsec >= 1000) {
    nMsec -= 1000;
    ++count.time;
  }
  count.millitm = static_cast<WORD>(nMsec);
}

// Walks the input's limits one per call: whether the next one is active. A variable without
// limits, with a reaction matrix or with its limits used up answers TRUE.
class CLimitWalk {
 public:
  explicit CLimitWalk(const CVariableBase* pVariable)
      : m_pList(pVariable != nullptr && !pVariable->GetFlag(VARPAR_IS_REMA_ACTIV) ? &pVariable->GetLimitList()
                                                                                   : nullptr),
        m_pos(m_pList != nullptr ? m_pList->GetHeadPosition() : nullptr) {}
  bool NextActive() {
    if (m_pos == nullptr) return true;
    const CVarGrenze* pLimit = m_pList->GetNext(m_pos);
    return pLimit == nullptr || pLimit->GetActive();
  }

 private:
  const CVarGrenzeList* m_pList;
  POSITION m_pos;
};

}  // namespace

// Reads three DWORD parameters at offsets 0, 4 and 8: time mode, mask of counted states and time
// unit. Without a parameter buffer it returns before m_pEntry is set.
CZaehler::CZaehler(ZS_S_RT_FORMEL* pEntry, CMathInfo& info) {
  if (info.GetBuffer() == nullptr) return;
  m_pEntry = pEntry;
  if (info.GetSourceVars().GetSize() > 0) m_eingang.CopyFrom(*info.GetSourceVars().GetAt(0));
  m_pQuelle = pEntry->GetQuelle(0);
  m_dwZeitZaehler = ReadMathParam<DWORD>(info, 0);
  DWORD dwMaske = ReadMathParam<DWORD>(info, 4);
  // A mask above 15 is treated like 0. That marks slot 0 alone, and OnInput then answers valid
  // input with a plain output and takes no step.
  if (dwMaske > 15) dwMaske = 0;
  if (dwMaske == 0) {
    m_adwZaehlt[0] = 1;
  } else {
    CLimitWalk limits(m_eingang.IsEmpty() ? nullptr : m_eingang.GetVariable());
    LONG k = 1;
    // Mask bits follow the order of the limits, but slots are given to active limits alone, so the
    // walk must advance for each bit, set or not. With mask 5 and the second of four limits
    // inactive, bit 1 fills slot 1, bit 2 is skipped, bit 4 fills slot 2 and bit 8 clears slot 3.
    for (DWORD dwBit : {1u, 2u, 4u, 8u}) {
      if (!limits.NextActive()) continue;
      m_adwZaehlt[k] = (dwMaske & dwBit) != 0 ? 1 : 0;
      ++k;
    }
  }
  static constexpr double kTeiler[] = {60.0, 3600.0, 86400.0};
  const DWORD dwEinheit = ReadMathParam<DWORD>(info, 8);
  // Units 1, 2 and 3 are minutes, hours and days and apply to time mode only: 5400 s with unit 2
  // shows as 1.5.
  if (m_dwZeitZaehler != 0 && dwEinheit >= 1 && dwEinheit <= 3) {
    m_dwHatEinheit = 1;
    m_dTeiler = kTeiler[dwEinheit - 1];
  }
  const CVariableBase* pErgebnis = pEntry->m_variable.IsEmpty() ? nullptr : pEntry->m_variable.GetVariable();
  m_dMinimum = pErgebnis != nullptr ? pErgebnis->GetSignalMin() : 0.0;
  // The added step makes the maximum itself reachable before ValueOf wraps. For impulses from 0 to
  // 100 the range is 101, so a count of 100 shows 100 and a count of 101 shows 0.
  m_dMaximum = (pErgebnis != nullptr ? pErgebnis->GetSignalMax() : 4294967295.0) + (m_dwZeitZaehler ? 0.001 : 1.0);
  // Presets the first counted state as the last one seen. After RestoreCount an input already in
  // that state then continues the old impulse instead of adding one.
  if (m_dwZeitZaehler == 0)
    for (LONG k = 1; k < STATES && m_nZustand == 0; ++k)
      if (m_adwZaehlt[k]) m_nZustand = k;
}

// m_pEntry and m_pQuelle are copied as pointers, so both counters then read the same source and
// write to the same entry.
void CZaehler::Assign(const CZaehler& other) {
  if (this == &other) return;
  m_pEntry = other.m_pEntry;
  m_eingang = other.m_eingang;
  m_pQuelle = other.m_pQuelle;
  m_dwZeitZaehler = other.m_dwZeitZaehler;
  for (int k = 0; k < STATES; ++k) m_adwZaehlt[k] = other.m_adwZaehlt[k];
  m_zaehlung = other.m_zaehlung;
  m_letzteZeit = other.m_letzteZeit;
  m_startZeit = other.m_startZeit;
  m_dwInitialisiert = other.m_dwInitialisiert;
  m_nZustand = other.m_nZustand;
  m_dwHatEinheit = other.m_dwHatEinheit;
  m_dTeiler = other.m_dTeiler;
  m_dMinimum = other.m_dMinimum;
  m_dMaximum = other.m_dMaximum;
  m_nLetztGueltig = other.m_nLetztGueltig;
}

bool CZaehler::HatZweiteVariable() const { return m_pEntry != nullptr && m_pEntry->m_freigabe.GetId() != 0; }

// Shifts the source state by one, so -1 becomes 0 and 0 becomes 1. No source gives 0; a result
// outside the slots gives -1, on which both steps return without change.
LONG CZaehler::QuellZustand() const {
  const LONG nZustand = m_pQuelle != nullptr ? m_pQuelle->m_lZustand + 1 : 0;
  return nZustand >= 0 && nZustand < STATES ? nZustand : -1;
}

_timeb CZaehler::QuellZeit() const {
  _timeb zeit{};
  if (m_pQuelle != nullptr) {
    zeit.time = m_pQuelle->m_dwZeit;
    zeit.millitm = m_pQuelle->m_wMsec;
  }
  return zeit;
}

// Wraps the count into the range. With minimum 10 and a widened maximum of 21 the range is 11, so
// 25 impulses give 10 + 3 = 13. A range near zero is caught first because fmod by zero yields NaN.
double CZaehler::ValueOf(const _timeb& count) const {
  double v = count.time + count.millitm / 1000.0;
  if (m_dTeiler > 1.0 + kRundung) v /= m_dTeiler;
  const double dRange = m_dMaximum - m_dMinimum;
  return std::fabs(dRange) < kRundung ? m_dMaximum : m_dMinimum + std::fmod(v, dRange);
}

void CZaehler::OutputValue(double dWert, DWORD dwStatus, const _timeb& zeit) {
  if (m_pEntry != nullptr) m_pEntry->SetValueRecordIfChanged(dWert, dwStatus, zeit.time, zeit.millitm);
}

void CZaehler::OutputInvalid() { OutputValue(0.0, MATHE_INVALID, m_letzteZeit); }

void CZaehler::OnInput(const CProjektVariable* pChanged, const _timeb& e, bool bValid, const _timeb& t) {
  if (m_pEntry == nullptr) return;
  const auto isInput = [&] {
    return pChanged == nullptr || IsSameLink(pChanged, m_eingang) || IsSameLink(pChanged, m_pEntry->m_freigabe);
  };
  // Acts on the change from valid to invalid only. The time step closes the open span up to t, and
  // m_startZeit moves to t afterwards, since moving it earlier would lose that span.
  if (!bValid && m_nLetztGueltig != 0) {
    m_letzteZeit = e;
    if (m_dwZeitZaehler && QuellZeit().time != 0) ZeitZustandsSchritt(false, t);
    m_startZeit = t;
    Output(MATHE_OFF);
  } else if (bValid && isInput()) {
    const DWORD dwVorher = m_letzteZeit.time;
    m_letzteZeit = e;
    // Loading or RestoreCount sets m_dwInitialisiert but not m_letzteZeit, so a zero time here
    // marks the first valid input after them, and the restored count is put out once.
    if (m_dwInitialisiert && dwVorher == 0) Output(MATHE_SPONT);
    if (m_adwZaehlt[0]) {
      Output(MATHE_OFF);
    } else if (!m_dwZeitZaehler) {
      if (pChanged != nullptr) ImpulsSchritt();
    } else {
      // When a release variable is set and input becomes valid again, the span restarts at e,
      // which keeps the invalid time out of the count.
      if (m_nLetztGueltig == 0 && HatZweiteVariable()) m_startZeit = e;
      if (pChanged == nullptr)
        LaufendeSumme();
      else
        ZeitZustandsSchritt(true, t);
    }
  }
  // Must come last, because the branches above and the time step compare with the previous
  // validity.
  m_nLetztGueltig = bValid ? 1 : 0;
}

// Counts the change from a state that is not counted to one that is. With states 1 and 2 counted,
// the sequence 0, 1, 2, 0, 1 gives two impulses, as going from 1 to 2 adds none. The first call
// just records the state and puts out an invalid value.
void CZaehler::ImpulsSchritt() {
  const LONG nZustand = QuellZustand();
  if (nZustand < 0) return;
  if (!m_dwInitialisiert) {
    m_nZustand = nZustand;
    m_dwInitialisiert = 1;
    OutputInvalid();
    return;
  }
  if (nZustand != 0 && Zaehlt(nZustand) && !Zaehlt(m_nZustand)) {
    ++m_zaehlung.time;
    Output(MATHE_SPONT);
  }
  m_nZustand = nZustand;
}

// Entering a counted state opens a span and leaving it closes the span; moving between two counted
// states keeps it open. While the state stays counted, time is added here only when the input
// turns invalid.
void CZaehler::ZeitZustandsSchritt(bool bByChange, const _timeb& t) {
  LONG nZustand = QuellZustand();
  if (nZustand < 0) return;
  // A source with none of the valid bits or without a time is taken as state 0, which ends a
  // running span.
  if (m_pQuelle == nullptr || (m_pQuelle->m_dwStatus & kGueltig) == 0 || m_pQuelle->m_dwZeit == 0) nZustand = 0;
  if (!m_dwInitialisiert) {
    m_nZustand = nZustand;
    m_nLetztGueltig = bByChange ? 1 : 0;
    if (Zaehlt(nZustand)) SetzeStart(t);
    m_dwInitialisiert = 1;
    OutputInvalid();
    return;
  }
  if (!Zaehlt(nZustand)) {
    if (Zaehlt(m_nZustand)) StopSchritt();
  } else if (!Zaehlt(m_nZustand)) {
    SetzeStart(t);
  } else if (m_nLetztGueltig != 0 && !bByChange) {
    AddSpan(m_zaehlung, m_startZeit, t);
  }
  m_nZustand = nZustand;
}

void CZaehler::SetzeStart(const _timeb& t) {
  const _timeb quelle = QuellZeit();
  // With a release variable the later of source time and t is the start: a source time of 100 s
  // and t of 130 s give 130 s. Without one it is the source time.
  m_startZeit = !HatZweiteVariable() || !IsEarlier(quelle, t) ? quelle : t;
}

void CZaehler::StopSchritt() {
  const _timeb quelle = QuellZeit();
  // A source time not later than the start adds nothing and puts out nothing.
  if (!IsEarlier(m_startZeit, quelle)) return;
  AddSpan(m_zaehlung, m_startZeit, quelle);
  m_letzteZeit = quelle;
  Output(MATHE_SPONT);
}

void CZaehler::LaufendeSumme() {
  if (!Zaehlt(m_nZustand) || !IsEarlier(m_startZeit, m_letzteZeit)) return;
  // Sums in a copy. m_startZeit stays where it is, so StopSchritt later adds the whole span, and
  // changing m_zaehlung here would count it twice.
  _timeb summe = m_zaehlung;
  AddSpan(summe, m_startZeit, m_letzteZeit);
  OutputValue(ValueOf(summe), MATHE_SPONT, m_letzteZeit);
}

// Reverses ValueOf: with minimum 0 and divisor 60, a value of 1.5 sets 90 s. Both times are set to
// zeit, so an open span counts on from there.
void CZaehler::SetValue(double dWert, const _timeb& zeit, bool bFlag) {
  m_letzteZeit = zeit;
  m_startZeit = zeit;
  // NaN and values below the minimum give 0; the count saturates at its 32-bit limit.
  const double d = (std::isnan(dWert) || dWert < m_dMinimum ? 0.0 : dWert - m_dMinimum) * m_dTeiler;
  m_zaehlung.time = DoubleToDword(d);
  m_zaehlung.millitm = 0;
  if (m_dwZeitZaehler && m_zaehlung.time != 0xFFFFFFFFu)
    m_zaehlung.millitm = static_cast<WORD>(std::min(999.0, (d - std::floor(d)) * 1000.0));
  Output(bFlag ? MATHE_SPONT : MATHE_OFF);
}

void CZaehler::RestoreCount(DWORD dwSeconds, WORD wMilliseconds) {
  // Milliseconds beyond 999 carry into the seconds.
  m_zaehlung.time = dwSeconds + wMilliseconds / 1000u;
  m_zaehlung.millitm = static_cast<WORD>(wMilliseconds % 1000u);
  // Without this the next step would take its input as the first reading and put out an invalid
  // value.
  m_dwInitialisiert = 1;
  _timeb jetzt{};
  dos_Zeit_ftime(&jetzt);
  OutputValue(ValueOf(m_zaehlung), MATHE_SPONT, jetzt);
}

void CZaehler::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion << m_zaehlung.time << static_cast<DWORD>(m_zaehlung.millitm) << m_startZeit.time
       << static_cast<DWORD>(m_startZeit.millitm) << m_nZustand;
    return;
  }
  WORD wVersion = 0;
  DWORD dwCountMsec = 0, dwStartMsec = 0;
  // The fields must be read in the order and widths they were written; milliseconds are stored as
  // DWORD though the fields are WORD. Nothing is put out here, OnInput does that on valid input.
  ar >> wVersion >> m_zaehlung.time >> dwCountMsec >> m_startZeit.time >> dwStartMsec >> m_nZustand;
  m_zaehlung.millitm = static_cast<WORD>(dwCountMsec);
  m_startZeit.millitm = static_cast<WORD>(dwStartMsec);
  m_dwInitialisiert = 1;
}
