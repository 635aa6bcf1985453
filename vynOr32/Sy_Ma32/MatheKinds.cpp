// The math kinds that work on the cached source values alone: samples on trigger edges
// (520), the mean across the sources (8192) and meter values (16384, 16385).
#include <cmath>
#include <cstring>

#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Sammle matches these codes as whole values, not as bits: a combined code such as 3 has no
// statistic and gives no result.
enum : WORD { kMittel = 1, kStdAbw = 2, kVarianz = 4, kSpanne = 8 };

// With the defaults the code is 0, which Sammle turns down, so a missing or short block ends
// without a result.
struct CStichprobenParameter {
  WORD wCode = 0;
  DWORD dwN = 0;
  DWORD dwFlanke = 0;
};

// The block needs 12 bytes because the last field ends at 8 + 4. Copying bytes needs no alignment,
// and the two bytes behind the code are skipped.
CStichprobenParameter ReadStichprobe(const ZS_S_RT_FORMEL& entry) {
  CStichprobenParameter param;
  if (entry.GetBlock() == nullptr || entry.GetBlockSize() < 12) return param;
  std::memcpy(&param.wCode, entry.GetBlock(), sizeof(param.wCode));
  std::memcpy(&param.dwN, entry.GetBlock() + 4, sizeof(param.dwN));
  std::memcpy(&param.dwFlanke, entry.GetBlock() + 8, sizeof(param.dwFlanke));
  return param;
}

// Takes the sample into the accumulators; false for a code without statistic.
bool Sammle(ZS_S_RT_FORMEL& entry, WORD wCode, double x) {
  double& a = entry.m_adAkku[1];
  double& b = entry.m_adAkku[2];
  switch (wCode) {
    case kMittel:
      a += x;
      return true;
    case kStdAbw:
    case kVarianz:
      a += x;
      entry.m_adAkku[3] += x * x;
      return true;
    case kSpanne:
      // The caller counts the sample first, so 1 marks the start of a batch. That sample sets both
      // ends of the range; a minimum left at 0.0 would hide positive samples.
      if (entry.m_adwZustand[0] == 1) {
        a = b = x;
      } else {
        if (x < a) a = x;
        if (x > b) b = x;
      }
      return true;
    default:
      return false;
  }
}

// The statistic over N samples; a deviation or variance of one sample is 0.0, invalid.
void Ergebnis(ZS_S_RT_FORMEL& entry, WORD wCode, double N, double& r, DWORD& dwStatus) {
  double& a = entry.m_adAkku[1];
  double& q = entry.m_adAkku[3];
  dwStatus = MATHE_SPONT;
  if (wCode == kMittel) {
    r = a / N;
  } else if (wCode == kSpanne) {
    r = entry.m_adAkku[2] - a;
    entry.m_adAkku[2] = 0.0;
  } else if (N <= 1.0) {
    r = 0.0;
    dwStatus |= MATHE_INVALID;
  } else {
    // Samples 2, 4 and 6 give a = 12 and q = 56, so m = 4, v = (56 - 48) / 2 = 4 and the deviation
    // is 2.
    const double m = a / N;
    const double v = (q - N * m * m) / (N - 1.0);
    // Rounding can push v slightly below zero; without fabs the root would then be NaN.
    r = wCode == kStdAbw ? std::sqrt(std::fabs(v)) : v;
  }
  a = 0.0;
  q = 0.0;
}

}  // namespace

void BerechneStichprobe(ZS_S_RT_FORMEL& entry, const _timeb& zeit) {
  const SQDAT* pMess = entry.GetQuelle(0);
  const SQDAT* pTrigger = entry.GetQuelle(1);
  if (pMess == nullptr || pTrigger == nullptr) return;
  const CStichprobenParameter param = ReadStichprobe(entry);
  const double t = pTrigger->m_dWert;
  double& vorher = entry.m_adAkku[5];
  // Here -1.0 means that no trigger value is stored yet. The first call just stores it, so a
  // trigger that is already on does not count as an edge.
  if (vorher == -1.0) {
    vorher = t;
    return;
  }
  // With dwFlanke 0 a sample is taken when the trigger leaves zero, otherwise when it returns to
  // zero. A change from 1 to 2 is no edge in either case.
  const bool bProbe = param.dwFlanke == 0 ? (vorher == 0.0 && t != 0.0) : (vorher != 0.0 && t == 0.0);
  vorher = t;
  if (!bProbe) return;
  DWORD& zaehler = entry.m_adwZustand[0];
  ++zaehler;
  if (!Sammle(entry, param.wCode, pMess->m_dWert)) return;
  if (zaehler < param.dwN) return;
  double r = 0.0;
  DWORD dwStatus = 0;
  Ergebnis(entry, param.wCode, static_cast<double>(param.dwN), r, dwStatus);
  // Sammle knows the first sample of the next batch by this counter.
  zaehler = 0;
  entry.SetValueRecordFromPair(r, dwStatus, zeit);
}

void BerechneMittelwert(ZS_S_RT_FORMEL& entry, const _timeb& zeit, bool bReleased) {
  double dWert = 0.0;
  DWORD dwStatus = 0;
  if (!bReleased) {
    entry.GetValueRecordOrInitial(dWert, dwStatus);
  } else {
    // Without sources there is no mean.
    if (entry.GetQuellenCount() == 0) return;
    for (UINT i = 0; i < entry.GetQuellenCount(); ++i) {
      dWert += entry.GetQuelle(i)->m_dWert;
      dwStatus |= entry.GetQuelle(i)->m_dwStatus;
    }
    dWert /= entry.GetQuellenCount();
    dwStatus &= MATHE_STATUS_MASK;
    // One source that is off outweighs all other status bits of the mean.
    if (dwStatus & MATHE_OFF) dwStatus = MATHE_OFF;
  }
  entry.SetValueRecordFromPair(dWert, dwStatus, zeit);
}

namespace {

// The meter's state words and accumulators.
constexpr DWORD kGueltigeUrsache = MATHE_SPONT | MATHE_GI | MATHE_ALT_VAL;

// The first value of a series has no predecessor, so its status becomes invalid instead of
// spontaneous, unless the source reports an old value.
void NeueSerie(DWORD& S, DWORD dwQuelle) {
  if (!(dwQuelle & MATHE_ALT_VAL)) S = (S & ~MATHE_SPONT) | MATHE_INVALID;
}

void Tarif(const ZS_S_RT_FORMEL& entry, DWORD& S) {
  if (entry.m_pTarif == nullptr) return;
  double dTarif = 0.0;
  entry.m_pTarif->GetValue(dTarif, 0);
  const DWORD n = DoubleToDword(dTarif);
  // Tariff 3 gives bit number 2, so the low status byte becomes 4. Tariff 0 or 9 leaves the byte
  // empty, and 257 wraps round to bit 0.
  const DWORD dwBit = (n - 1) % 256;
  S = (S & ~0xFFu) | (n != 0 && dwBit < 8 ? (1u << dwBit) : 0u);
}

}  // namespace

void BerechneZaehlerwert(ZS_S_RT_FORMEL& entry, const _timeb& zeit) {
  DWORD S = 0;
  double v = entry.m_ergebnis.m_dWert;
  // The counter's full range in scaled units: a maximum count of 9999 and a factor of 1.0 give
  // 10000.
  const double dUeberlauf = (static_cast<double>(entry.m_adwZustand[METER_MAX_COUNT]) + 1.0) * entry.m_adAkku[3];
  double& letzter = entry.m_adAkku[1];
  double& initialisiert = entry.m_adAkku[2];
  WORD wTelNr = static_cast<WORD>(entry.m_adwZustand[METER_LAST_TELNR]);
  for (UINT i = 0; i < entry.GetQuellenCount(); ++i) {
    const SQDAT& q = *entry.GetQuelle(i);
    if (q.m_dwStatus == 0 && q.m_dwZeit == 0) {
      entry.m_dwHatErgebnis = 0;
      return;
    }
    S |= q.m_dwStatus;
    wTelNr = q.m_wTelNr;
    const DWORD dwModus = entry.m_adwZustand[METER_INPUT_MODE];
    if (dwModus == 0) {
      entry.m_dwHatErgebnis = 0;
      return;
    }
    if (q.m_dwStatus & (MATHE_INVALID | MATHE_ALT_VAL)) initialisiert = 0.0;
    // Without a valid cause the value is not counted. It can still pass on its status and, if no
    // series is running, become the reference for the next difference.
    if (!(q.m_dwStatus & kGueltigeUrsache)) {
      v = entry.m_ergebnis.m_dWert;
      if (!(S & MATHE_INVALID) && (S & MATHE_RM_TR)) {
        entry.m_ergebnis.m_dwStatus = S;
        entry.m_dwHatErgebnis = 1;
        if (initialisiert == 0.0) {
          letzter = q.m_dWert;
          initialisiert = 1.0;
        }
        return;
      }
      continue;
    }
    // A telegram number that was already processed is dropped, so a repeated telegram is not added
    // twice.
    if (q.m_wTelNr == static_cast<WORD>(entry.m_adwZustand[METER_LAST_TELNR])) return;
    if (!(entry.m_ergebnis.m_dwStatus & MATHE_RM_TR)) return;
    const bool bAbsolutEingang = dwModus == MK_ZAEHLERWERT_ABS;
    const bool bAbsolutAusgang = entry.m_dwKind == MK_ZAEHLERWERT_ABS;
    const double x = q.m_dWert;
    if (bAbsolutEingang && bAbsolutAusgang) {
      v = x;
    } else if (bAbsolutEingang) {
      if (initialisiert != 1.0) {
        v = 0.0;
        NeueSerie(S, q.m_dwStatus);
      } else {
        // A smaller reading means the counter has wrapped: from 9990 to 5 with a range of 10000
        // gives 5 - 9990 + 10000 = 15.
        const double c = x < letzter ? dUeberlauf : 0.0;
        v = entry.m_dwHatErgebnis ? (x - letzter) + c : entry.m_ergebnis.m_dWert;
      }
      letzter = x;
      initialisiert = 1.0;
    } else if (bAbsolutAusgang) {
      if (initialisiert != 1.0) {
        v = x;
        NeueSerie(S, q.m_dwStatus);
      } else {
        double t = entry.m_dwHatErgebnis ? letzter + x : letzter;
        // The running total wraps like a real counter: with a range of 10000, 9990 + 15 becomes 5.
        if (t > dUeberlauf) t -= dUeberlauf;
        v = t;
      }
      letzter = v;
      initialisiert = 1.0;
    } else {
      v = x;
    }
    Tarif(entry, S);
  }
  if (S & MATHE_OFF) S = MATHE_OFF;
  if (entry.m_dwHatErgebnis && v == entry.m_ergebnis.m_dWert && S == entry.m_ergebnis.m_dwStatus) return;
  entry.SetValueRecordIfChanged(v, S, zeit.time, zeit.millitm);
  entry.m_dwHatErgebnis = 1;
  entry.m_dwNeuesErgebnis = 1;
  entry.m_adwZustand[METER_LAST_TELNR] = wTelNr;
}
