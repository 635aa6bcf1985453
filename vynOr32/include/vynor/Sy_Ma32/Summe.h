// Period sums and means of a source (math kinds 129 and 128): values sampled on every change,
// cyclically or on the edges of a sampling variable, summed as they are or weighted with the
// time they were valid, output at the period's end (a clock grid or a trigger edge) and, with
// continuous output, after every sample.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Variablen/ProjektVariable.h"

class CMathInfo;
class CMathVariableRT;
class SQDAT;
class ZS_S_RT_FORMEL;

class CSumme : public CObject {
  DECLARE_SERIAL(CSumme)

 public:
  enum : WORD { VERSION = 3 };

  // The entry's fields of the stored state, held by an object without entry.
  struct EntryFields {
    double dWert = 0.0;
    DWORD dwNeuesErgebnis = 0;
    DWORD dwHatErgebnis = 0;
    DWORD dwStatus = 0;
    DWORD dwZeit = 0;
    WORD wMsec = 0;
  };

  // Without entry: the entry's fields are the object's own, an invalid result.
  CSumme();
  // From the entry (its source caches in the order source, sampling variable, trigger), the
  // description's parameter record and the math variable's sampling interval.
  CSumme(ZS_S_RT_FORMEL* pEntry, CMathInfo& info, CMathVariableRT* pVariable);
  CSumme(const CSumme& other) : CObject() { *this = other; }
  virtual CSumme& operator=(const CSumme& other);

  // The computation for the variable whose new value is processed (null: the cyclic call).
  void Berechne(const CProjektVariable* pChanged, const _timeb& jetzt, bool bReleased);
  // A value written to the math variable becomes the sum; nothing is output until the next
  // sample or period end.
  void Poke(double dWert, const _timeb& jetzt);

  // Version 3: sample count, sum, time sum, last value, has-value, status accumulator, last
  // sample (seconds, milliseconds), the entry's result value; from version 3 also the entry's
  // new-result and has-result flags, result status and time, and the last sampling and
  // trigger states. An object without entry reads and stores the entry's fields as its own;
  // assigned to an object with an entry, it hands them to that entry.
  void Serialize(CArchive& ar) override;

  ZS_S_RT_FORMEL* m_pEntry = nullptr;
  CProjektVariable m_quelle;
  SQDAT* m_pQuelle = nullptr;
  DWORD m_dwSumme = 0;          // 1: sum (kind 129), 0: mean (kind 128)
  DWORD m_dwZeitgewichtet = 0;
  DWORD m_dwAbtastModus = 0;    // 0 on change, 1 cyclic, 2 on an edge of the sampling variable
  DWORD m_dwGestartet = 0;
  DWORD m_dwRestauriert = 0;    // read from the state file, cleared at the first output
  CProjektVariable m_trigger;
  BYTE m_bHatTrigger = 0;
  SQDAT* m_pTrigger = nullptr;
  DWORD m_dwTriggerFlanke = 0;
  DWORD m_dwLetzterTrigger = 0;
  CProjektVariable m_abtast;
  BYTE m_bHatAbtast = 0;
  SQDAT* m_pAbtast = nullptr;
  DWORD m_dwAbtastFlanke = 0;
  DWORD m_dwLetzteAbtastung = 0;
  _timeb m_tIntervall{};        // sampling interval
  _timeb m_tNaechsteAbtastung{};
  DWORD m_dwPeriode = 0;
  DWORD m_dwOffset = 0;
  DWORD m_dwNaechstesEnde = 0;
  DWORD m_dwResetAmEnde = 0;
  DWORD m_dwKontinuierlich = 0;
  _timeb m_tJetzt{};            // the time of the last call that carried one
  DWORD m_dwHatWert = 0;
  double m_dLetzterWert = 0.0;
  DWORD m_dwStatusAkku = 0;
  _timeb m_tLetzteProbe{};      // the last sample, or the start of the period
  double m_dSumme = 0.0;
  double m_dZeitSumme = 0.0;    // seconds
  DWORD m_dwAnzahl = 0;         // samples
  EntryFields m_eintrag;        // the entry's fields while there is no entry

 private:
  void ZyklusSchritt(const _timeb& jetzt);
  void PeriodenTakt();
  void AbtastTakt();
  void NaechsteAbtastung();
  void QuellSchritt(const _timeb& jetzt);
  void TriggerSchritt();
  void AbtastSchritt();
  // The first value of the trigger or the sampling variable starts the object at its time.
  void StartMit(const SQDAT& cache);
  void Probe();
  void Periodenende();
  void Ausgabe();
  void NeuePeriode(const _timeb& t);
  void StartAusgabe(const _timeb& t);
  void FreigabeSchritt(const _timeb& jetzt, bool bReleased);
  void NaechstesPeriodenende();
};
