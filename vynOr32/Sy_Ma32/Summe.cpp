/*
 * Forms the sum or the mean of a source variable over successive periods, on request weighted by
 * time, and writes the result into its formula entry. Berechne receives cyclic calls and variable
 * changes and passes them to the matching step. Samples run through Probe into the accumulators;
 * Periodenende closes a period, puts out the result through Ausgabe and sets up the next one with
 * NeuePeriode. A period ends on a trigger edge or, without a trigger, at a calculated time. The
 * flags for started, value present and restored state steer these steps, and m_tJetzt must be
 * current before time-driven steps run.
 */
#include "vynor/Sy_Ma32/Summe.h"

#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Sy_Ma32/MinMax.h"
#include "vynor/Variablen/MathVariable.h"

IMPLEMENT_SERIAL(CSumme, CObject, 0)

namespace {

constexpr LONGLONG kMsProSekunde = 1000;

// The seconds are widened before the multiplication, since a present-day time in milliseconds does
// not fit into 32 bits.
LONGLONG InMs(const _timeb& t) { return static_cast<LONGLONG>(t.time) * kMsProSekunde + t.millitm; }

_timeb AusMs(LONGLONG ms) {
  _timeb t{};
  // Seconds beyond the DWORD range are held at 0xFFFFFFFF instead of wrapping round to a small
  // time. 1500 ms gives 1 s and 500 ms.
  t.time = ms >= 0xFFFFFFFFll * kMsProSekunde ? 0xFFFFFFFFu : static_cast<DWORD>(ms / kMsProSekunde);
  t.millitm = static_cast<WORD>(ms % kMsProSekunde);
  return t;
}

_timeb ZeitVon(const SQDAT& cache) {
  _timeb t{};
  t.time = cache.m_dwZeit;
  t.millitm = cache.m_wMsec;
  return t;
}

// Seconds from a to b; an interval that runs backwards counts 0 s.
double Dauer(const _timeb& a, const _timeb& b) {
  // From 10 s 900 ms to 12 s 150 ms this is 12150 - 10900 = 1250 ms, so 1.25 s.
  const LONGLONG ms = InMs(b) - InMs(a);
  return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

LONGLONG LocalMidnightMs(DWORD dwMoment) {
  SYSTEMTIME st{};
  // If the conversion to local time fails, the moment itself serves as the start of the sampling
  // grid.
  if (dos_ZeitLocalTime(dwMoment, &st) < 0) return static_cast<LONGLONG>(dwMoment) * kMsProSekunde;
  return c_timeGet_Date_Time(nullptr, st.wYear, st.wMonth, st.wDay, 0, 0, 0) * kMsProSekunde;
}

}  // namespace

CSumme::CSumme(ZS_S_RT_FORMEL* pEntry, CMathInfo& info, CMathVariableRT* pVariable) : m_pEntry(pEntry) {
  if (info.GetSourceVars().GetSize() > 0) m_quelle.CopyFrom(*info.GetSourceVars().GetAt(0));
  m_pQuelle = pEntry->GetQuelle(0);
  m_dwSumme = info.GetType() == MK_SUMME ? 1 : 0;
  const CPeriodenParameter param(info);
  // A simple period other than 0 selects the short form: weighted by time, with neither trigger
  // nor sampling variable, and the remaining settings are not read from the parameters.
  if (param.dEinfachePeriode != 0.0) {
    m_dwZeitgewichtet = 1;
    m_dwPeriode = SekundenAusDouble(param.dEinfachePeriode);
  } else {
    m_dwZeitgewichtet = param.dwZeitgewichtet;
    m_dwAbtastModus = param.dwAbtastModus;
    m_dwPeriode = SekundenAusDouble(param.dPeriode);
    m_dwOffset = SekundenAusDouble(param.dOffset);
    m_bHatTrigger = param.dwTriggerId != 0;
    if (m_bHatTrigger) m_trigger = param.TriggerLink(info.GetProjekt());
    m_dwTriggerFlanke = param.dwTriggerFlanke;
    m_bHatAbtast = param.dwAbtastId != 0;
    if (m_bHatAbtast) m_abtast = param.AbtastLink(info.GetProjekt());
    m_dwAbtastFlanke = param.dwAbtastFlanke;
    m_dwResetAmEnde = param.dwResetAmEnde;
    m_dwKontinuierlich = param.dwKontinuierlich;
  }
  // Slot 0 is the measured source, followed by the sampling variable and then the trigger. The
  // trigger is therefore in slot 2 if both exist and in slot 1 if it stands alone.
  UINT nNext = 1;
  if (m_bHatAbtast) m_pAbtast = pEntry->GetQuelle(nNext++);
  if (m_bHatTrigger) m_pTrigger = pEntry->GetQuelle(nNext);
  const double dIntervall = pVariable != nullptr ? GetMathSamplingInterval(*pVariable) : 0.0;
  m_tIntervall.time = DoubleToDword(dIntervall);
  // 2.25 s becomes 2 s and (2.25 - 2) * 1000 = 250 ms; the modulo keeps the part below a full
  // second.
  m_tIntervall.millitm = static_cast<WORD>(DoubleToDword((dIntervall - m_tIntervall.time) * 1000.0) % 1000);
  // NaechsteAbtastung divides by this interval, so it must not be 0.
  if (m_tIntervall.time == 0 && m_tIntervall.millitm == 0) m_tIntervall.time = 1;
}

namespace {

CSumme::EntryFields FieldsOf(const ZS_S_RT_FORMEL& entry) {
  return {entry.m_ergebnis.m_dWert,    entry.m_dwNeuesErgebnis,  entry.m_dwHatErgebnis,
          entry.m_ergebnis.m_dwStatus, entry.m_ergebnis.m_dwZeit, entry.m_ergebnis.m_wMsec};
}

// Counterpart of FieldsOf: a field added to EntryFields has to be handled in both, or it is lost
// when a state is restored.
void SetFields(ZS_S_RT_FORMEL& entry, const CSumme::EntryFields& fields) {
  entry.m_ergebnis.m_dWert = fields.dWert;
  entry.m_dwNeuesErgebnis = fields.dwNeuesErgebnis;
  entry.m_dwHatErgebnis = fields.dwHatErgebnis;
  entry.m_ergebnis.m_dwStatus = fields.dwStatus;
  entry.m_ergebnis.m_dwZeit = fields.dwZeit;
  entry.m_ergebnis.m_wMsec = fields.wMsec;
}

}  // namespace

CSumme::CSumme() { m_eintrag.dwStatus = MATHE_INVALID; }

// The members are copied one by one, so a new one has to be added here too. The source, trigger
// and sampling pointers are copied as pointers, and both objects then read the same caches.
CSumme& CSumme::operator=(const CSumme& other) {
  if (this == &other) return *this;
  // An object without entry (a state read on its own) gives its entry's fields to this one's
  // entry, which stays.
  if (other.m_pEntry != nullptr)
    m_pEntry = other.m_pEntry;
  else if (m_pEntry != nullptr)
    SetFields(*m_pEntry, other.m_eintrag);
  m_eintrag = other.m_eintrag;
  m_quelle = other.m_quelle;
  m_pQuelle = other.m_pQuelle;
  m_dwSumme = other.m_dwSumme;
  m_dwZeitgewichtet = other.m_dwZeitgewichtet;
  m_dwAbtastModus = other.m_dwAbtastModus;
  m_dwGestartet = other.m_dwGestartet;
  m_dwRestauriert = other.m_dwRestauriert;
  m_trigger = other.m_trigger;
  m_bHatTrigger = other.m_bHatTrigger;
  m_pTrigger = other.m_pTrigger;
  m_dwTriggerFlanke = other.m_dwTriggerFlanke;
  m_dwLetzterTrigger = other.m_dwLetzterTrigger;
  m_abtast = other.m_abtast;
  m_bHatAbtast = other.m_bHatAbtast;
  m_pAbtast = other.m_pAbtast;
  m_dwAbtastFlanke = other.m_dwAbtastFlanke;
  m_dwLetzteAbtastung = other.m_dwLetzteAbtastung;
  m_tIntervall = other.m_tIntervall;
  m_tNaechsteAbtastung = other.m_tNaechsteAbtastung;
  m_dwPeriode = other.m_dwPeriode;
  m_dwOffset = other.m_dwOffset;
  m_dwNaechstesEnde = other.m_dwNaechstesEnde;
  m_dwResetAmEnde = other.m_dwResetAmEnde;
  m_dwKontinuierlich = other.m_dwKontinuierlich;
  m_tJetzt = other.m_tJetzt;
  m_dwHatWert = other.m_dwHatWert;
  m_dLetzterWert = other.m_dLetzterWert;
  m_dwStatusAkku = other.m_dwStatusAkku;
  m_tLetzteProbe = other.m_tLetzteProbe;
  m_dSumme = other.m_dSumme;
  m_dZeitSumme = other.m_dZeitSumme;
  m_dwAnzahl = other.m_dwAnzahl;
  return *this;
}

// A null pChanged stands for the cyclic call. Just the first matching branch runs: a variable that
// is both source and trigger is handled as source.
void CSumme::Berechne(const CProjektVariable* pChanged, const _timeb& jetzt, bool bReleased) {
  if (m_pQuelle == nullptr || m_pEntry == nullptr) return;
  if (pChanged == nullptr) {
    // With both a trigger and a sampling variable, period ends and samples follow those variables,
    // so the cycle has nothing to do.
    if (bReleased && !(m_bHatTrigger && m_bHatAbtast)) ZyklusSchritt(jetzt);
  } else if (IsSameLink(pChanged, m_pEntry->m_freigabe)) {
    FreigabeSchritt(jetzt, bReleased);
  } else if (IsSameLink(pChanged, m_quelle)) {
    if (bReleased && !m_bHatAbtast) QuellSchritt(jetzt);
  } else if (m_bHatTrigger && IsSameLink(pChanged, m_trigger)) {
    if (bReleased) TriggerSchritt();
  } else if (m_bHatAbtast && IsSameLink(pChanged, m_abtast)) {
    if (bReleased) AbtastSchritt();
  }
}

void CSumme::NaechstesPeriodenende() {
  // With a trigger the periods end on its edges, so no end time is calculated. Otherwise m_tJetzt
  // must be set before the call.
  if (m_bHatTrigger) return;
  ::NaechstesPeriodenende(m_tJetzt.time, m_dwPeriode, m_dwOffset, m_dwNaechstesEnde, m_dwGestartet);
}

void CSumme::ZyklusSchritt(const _timeb& jetzt) {
  m_tJetzt = jetzt;
  // The period is closed before the sample is taken, so a sample due at the same moment as the
  // period end counts towards the new period.
  if (!m_bHatTrigger) PeriodenTakt();
  if (m_dwAbtastModus == 1) AbtastTakt();
}

void CSumme::PeriodenTakt() {
  if (!m_dwGestartet) {
    StartAusgabe(m_tJetzt);
    // m_dwGestartet goes into this calculation while it is still 0, so it is set after it.
    NaechstesPeriodenende();
    // However late the call comes, it closes one period and then calculates the next end from the
    // current time.
    m_dwGestartet = 1;
  } else if (m_dwNaechstesEnde <= m_tJetzt.time) {
    Periodenende();
    NaechstesPeriodenende();
  }
}

void CSumme::AbtastTakt() {
  // A time of 0 means that no sampling moment has been set yet.
  if (m_tNaechsteAbtastung.time == 0) NaechsteAbtastung();
  if (InMs(m_tNaechsteAbtastung) > InMs(m_tJetzt)) return;
  Probe();
  NaechsteAbtastung();
}

void CSumme::NaechsteAbtastung() {
  const LONGLONG jetzt = InMs(m_tJetzt);
  const LONGLONG intervall = InMs(m_tIntervall);
  // The first moment is laid on a grid that starts at local midnight plus the offset; later ones
  // continue from the previous moment.
  LONGLONG t = m_tNaechsteAbtastung.time == 0 ? LocalMidnightMs(m_tJetzt.time) + m_dwOffset * kMsProSekunde
                                              : InMs(m_tNaechsteAbtastung);
  // The result lies strictly after now. With a 10 s interval, t = 100 s and now = 125 s, this adds
  // (25 / 10 + 1) * 10 = 30 s and gives 130 s; with now = 130 s and t = 130 s it gives 140 s.
  if (t <= jetzt) t += ((jetzt - t) / intervall + 1) * intervall;
  m_tNaechsteAbtastung = AusMs(t);
}

void CSumme::QuellSchritt(const _timeb& jetzt) {
  if (!m_dwGestartet) {
    m_tJetzt = jetzt;
    StartAusgabe(jetzt);
    NaechstesPeriodenende();
    m_dwGestartet = 1;
  }
  if (m_pQuelle->m_dwStatus & MATHE_OFF) return;
  // In mode 0 a change of the source is itself a sample. In the other modes it is just noted that
  // a value exists, so that Ausgabe does not report the result as invalid for lack of one.
  if (m_dwAbtastModus == 0)
    Probe();
  else
    m_dwHatWert = 1;
}

void CSumme::TriggerSchritt() {
  if (m_pTrigger == nullptr) return;
  const DWORD dwOn = m_pTrigger->m_dWert != 0.0 ? 1 : 0;
  // The first call starts the calculation and takes over the present level, so that level does not
  // count as an edge.
  if (!m_dwGestartet) {
    StartMit(*m_pTrigger);
    m_dwLetzterTrigger = dwOn;
    return;
  }
  if (dwOn == m_dwLetzterTrigger) return;
  // The time of the trigger value is used, not that of the call, so the output belongs to the
  // moment of the edge.
  m_tJetzt = ZeitVon(*m_pTrigger);
  if (IsKonfigurierteFlanke(m_dwLetzterTrigger, dwOn, m_dwTriggerFlanke)) Periodenende();
  // The old level is needed for the edge test above, so it is replaced afterwards.
  m_dwLetzterTrigger = dwOn;
}

// Works like TriggerSchritt, but the edge takes a sample instead of closing the period.
void CSumme::AbtastSchritt() {
  if (m_pAbtast == nullptr) return;
  const DWORD dwOn = m_pAbtast->m_dWert != 0.0 ? 1 : 0;
  if (!m_dwGestartet) {
    StartMit(*m_pAbtast);
    m_dwLetzteAbtastung = dwOn;
    return;
  }
  if (IsKonfigurierteFlanke(m_dwLetzteAbtastung, dwOn, m_dwAbtastFlanke)) Probe();
  m_dwLetzteAbtastung = dwOn;
}

// Starts at the time of the variable that caused the start. A restored result is kept; otherwise
// the result is set to 0.0 and invalid. StartAusgabe tells the two cases apart by m_dwRestauriert,
// so the flag must not be cleared before that call.
void CSumme::StartMit(const SQDAT& cache) {
  if (!m_dwRestauriert) {
    // Straight into the result, its flags unchanged.
    m_pEntry->m_ergebnis.m_dWert = 0.0;
    m_pEntry->m_ergebnis.m_dwStatus = MATHE_INVALID;
    m_pEntry->m_ergebnis.m_dwZeit = cache.m_dwZeit;
    m_pEntry->m_ergebnis.m_wMsec = cache.m_wMsec;
  }
  StartAusgabe(ZeitVon(cache));
  m_dwRestauriert = 0;
  // Started by its sampling variable, a period on the clock grid still ends at a grid point,
  // not at the next cyclic call.
  if (!m_bHatTrigger) {
    m_tJetzt = ZeitVon(cache);
    NaechstesPeriodenende();
  }
  m_dwGestartet = 1;
}

void CSumme::Probe() {
  // No sample is taken before the start, before the source has received a value or while it is
  // switched off.
  if (!m_dwGestartet || !m_pQuelle->m_dwEmpfangen || (m_pQuelle->m_dwStatus & MATHE_OFF)) return;
  const double x = m_pQuelle->m_dWert;
  _timeb zeit{};
  if (m_dwAbtastModus == 0) {
    // An equal value is skipped without moving m_tLetzteProbe. With time weighting nothing is
    // lost, as the next different value accounts for the whole interval; without it, the
    // repetition does not count as a sample.
    if (m_dwHatWert && IsDblEqual(x, m_dLetzterWert)) return;
    zeit = ZeitVon(*m_pQuelle);
  } else if (m_dwAbtastModus == 1) {
    zeit = m_tJetzt;
  } else if (m_pAbtast != nullptr) {
    zeit = ZeitVon(*m_pAbtast);
  }
  // Samples from an earlier second are dropped. The comparison uses whole seconds; a step back
  // within one second gets through and counts 0 s in Dauer.
  if (m_dwHatWert && m_tLetzteProbe.time > zeit.time) return;
  double dZuwachs = x;
  // Weighting multiplies the previous value by the time it was held, so the first sample adds
  // nothing. With 10 at 100 s, 20 at 104 s and the period end at 110 s, the sum is 10 * 4 + 20 * 6
  // = 160 over 10 s, which gives a mean of 16.
  if (m_dwZeitgewichtet) {
    dZuwachs = 0.0;
    if (m_dwHatWert) {
      const double dt = Dauer(m_tLetzteProbe, zeit);
      dZuwachs = m_dLetzterWert * dt;
      m_dZeitSumme += dt;
    }
  }
  m_dSumme += dZuwachs;
  // The first sample of a period discards the status bits of the previous one; from then on the
  // bits of all samples are combined.
  if (m_dwAnzahl == 0) m_dwStatusAkku = 0;
  ++m_dwAnzahl;
  m_dwHatWert = 1;
  m_dLetzterWert = x;
  m_dwStatusAkku |= m_pQuelle->m_dwStatus;
  m_tLetzteProbe = zeit;
  // Puts out an intermediate result without closing the period.
  if (m_dwKontinuierlich) Ausgabe();
}

void CSumme::Periodenende() {
  const _timeb ende = m_bHatTrigger && m_pTrigger != nullptr ? ZeitVon(*m_pTrigger) : m_tJetzt;
  // The last value is still held up to the period end, so its final interval is added before the
  // output.
  if (m_dwZeitgewichtet) {
    const double dt = Dauer(m_tLetzteProbe, ende);
    m_dSumme += m_dLetzterWert * dt;
    m_dZeitSumme += dt;
  }
  // The output has to come first, because NeuePeriode clears the sums and moves m_tLetzteProbe,
  // from which the result takes its time.
  Ausgabe();
  NeuePeriode(ende);
}

void CSumme::Ausgabe() {
  m_dwRestauriert = 0;
  if (!m_dwHatWert) {
    m_pEntry->SetValueRecordFromPair(0.0, MATHE_INVALID, m_tJetzt);
    return;
  }
  double dWert = m_dSumme;
  if (m_dwSumme) {
    // A sum over a period without samples is still put out, with MATHE_SPONT as its status.
    if (m_dwAnzahl == 0) m_dwStatusAkku = MATHE_SPONT;
  } else if (m_dwZeitgewichtet) {
    // If no time has passed, the sum itself is put out, which avoids a division by 0.
    if (m_dZeitSumme != 0.0) dWert = m_dSumme / m_dZeitSumme;
  } else if (m_dwAnzahl == 0) {
    m_pEntry->SetValueRecordFromPair(0.0, MATHE_INVALID, m_tJetzt);
    return;
  } else {
    // Samples 2, 4 and 9 give 15 / 3 = 5.
    dWert = m_dSumme / m_dwAnzahl;
  }
  m_pEntry->SetValueRecordFromPair(dWert, m_dwStatusAkku, m_tLetzteProbe);
}

void CSumme::NeuePeriode(const _timeb& t) {
  m_dSumme = 0.0;
  m_dZeitSumme = 0.0;
  m_tLetzteProbe = t;
  // Without reset and without trigger, the present source value opens the new period as its first
  // sample. For a source at 7, an unweighted calculation starts with sum 7 and count 1; a weighted
  // one starts with sum 0, because the time of that value is still to come.
  if (!m_dwResetAmEnde && m_dwHatWert && !m_bHatTrigger) {
    m_dLetzterWert = m_pQuelle->m_dWert;
    m_dwStatusAkku = m_pQuelle->m_dwStatus;
    m_dwAnzahl = 1;
    if (!m_dwZeitgewichtet) m_dSumme = m_dLetzterWert;
  } else {
    // m_dwHatWert and m_dLetzterWert stay as they are, so time weighting goes on with the value
    // held so far.
    m_dwAnzahl = 0;
  }
}

// A restored result is put out again under the start time; without one, the calculation starts
// with 0.0 and invalid.
void CSumme::StartAusgabe(const _timeb& t) {
  if (m_dwRestauriert) {
    m_pEntry->m_dwHatErgebnis = 0;
    m_dwRestauriert = 0;
    m_pEntry->SetValueRecordFromPair(m_pEntry->m_ergebnis.m_dWert, m_pEntry->m_ergebnis.m_dwStatus, t);
  } else {
    m_pEntry->SetValueRecordFromPair(0.0, MATHE_INVALID, t);
  }
}

void CSumme::FreigabeSchritt(const _timeb& jetzt, bool bReleased) {
  if (bReleased) {
    // When the release is given, values that arrived earlier are caught up on: source first, then
    // sampling variable, then trigger. A time of 0 means that there is no value yet.
    if (!m_dwHatWert && m_pQuelle->m_dwZeit != 0 && !m_bHatAbtast) QuellSchritt(jetzt);
    if (m_bHatAbtast && m_pAbtast != nullptr && m_pAbtast->m_dwZeit != 0) AbtastSchritt();
    if (m_bHatTrigger && m_pTrigger != nullptr && m_pTrigger->m_dwZeit != 0) TriggerSchritt();
    return;
  }
  double dWert = 0.0;
  DWORD dwStatus = 0;
  // When the release is withdrawn, the last result is read before anything is cleared and put out
  // again with the present time.
  m_pEntry->GetValueRecordOrInitial(dWert, dwStatus);
  if (m_dwRestauriert) {
    m_pEntry->m_dwHatErgebnis = 0;
    m_dwRestauriert = 0;
  }
  m_pEntry->SetValueRecordFromPair(dWert, dwStatus, jetzt);
  NeuePeriode(jetzt);
  // NeuePeriode may have carried the source value over as a first sample, so the accumulators are
  // cleared once more. The next step then starts afresh.
  m_dwHatWert = 0;
  m_dwGestartet = 0;
  m_dSumme = 0.0;
  m_dZeitSumme = 0.0;
  m_dwAnzahl = 0;
  m_dwRestauriert = 0;
}

// Replaces just the accumulated sum; count and time sum stay, and the new value shows up with the
// next output.
void CSumme::Poke(double dWert, const _timeb& jetzt) {
  m_tJetzt = jetzt;
  m_dSumme = dWert;
}

void CSumme::Serialize(CArchive& ar) {
  EntryFields entry = m_pEntry != nullptr ? FieldsOf(*m_pEntry) : m_eintrag;
  if (ar.IsStoring()) {
    // The order must match the reading below. A new field belongs at the end, with a higher
    // VERSION and its own version check, so that older states can still be read.
    ar << static_cast<WORD>(VERSION) << m_dwAnzahl << m_dSumme << m_dZeitSumme << m_dLetzterWert << m_dwHatWert
       << m_dwStatusAkku << m_tLetzteProbe.time << static_cast<DWORD>(m_tLetzteProbe.millitm) << entry.dWert
       << entry.dwNeuesErgebnis << entry.dwHatErgebnis << entry.dwStatus << entry.dwZeit
       << static_cast<DWORD>(entry.wMsec) << m_dwLetzteAbtastung << m_dwLetzterTrigger;
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion >> m_dwAnzahl >> m_dSumme >> m_dZeitSumme;
  entry.dWert = 0.0;
  // A version 1 state ends after the count and the two sums. Apart from the entry's value, which
  // becomes 0.0, the later fields keep what they had before loading.
  if (wVersion >= 2) {
    DWORD dwMsec = 0;
    ar >> m_dLetzterWert >> m_dwHatWert >> m_dwStatusAkku >> m_tLetzteProbe.time >> dwMsec >> entry.dWert;
    m_tLetzteProbe.millitm = static_cast<WORD>(dwMsec);
  }
  if (wVersion >= 3) {
    DWORD dwMsec = 0;
    ar >> entry.dwNeuesErgebnis >> entry.dwHatErgebnis >> entry.dwStatus >> entry.dwZeit >> dwMsec >>
        m_dwLetzteAbtastung >> m_dwLetzterTrigger;
    entry.wMsec = static_cast<WORD>(dwMsec);
  }
  if (m_pEntry != nullptr)
    SetFields(*m_pEntry, entry);
  else
    m_eintrag = entry;
  // Makes the next start put out the restored result instead of an invalid 0.0.
  m_dwRestauriert = 1;
}
