// The counter of math kind 521: turns one input variable into a count. A pulse counter counts
// each entry of the input into a counting state; an operating-time counter accumulates the time
// the input spends in counting states, in seconds or in minutes, hours or days. The counting
// states 1 to 4 are the input's source state number + 1; state 0 never counts.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Variablen/ProjektVariable.h"

class CMathInfo;
class SQDAT;
class ZS_S_RT_FORMEL;

class CZaehler : public CObject {
  DECLARE_SERIAL(CZaehler)

 public:
  enum { STATES = 5 };

  CZaehler() = default;
  // From the entry (its first source cache is the input, its release link the second variable)
  // and the description's counter record: DWORD 0 the time-counter flag, DWORD 4 the state mask
  // (bits 0 to 3; outside 0 to 15 it counts as 0), DWORD 8 the time unit (1 minutes, 2 hours,
  // 3 days). Without a record the counter has no entry and never outputs.
  CZaehler(ZS_S_RT_FORMEL* pEntry, CMathInfo& info);
  CZaehler(const CZaehler& other) : CObject() { Assign(other); }
  CZaehler& operator=(const CZaehler& other) {
    Assign(other);
    return *this;
  }
  virtual void Assign(const CZaehler& other);

  // A change of one of the entry's inputs (null: the periodic call) at time e; bValid is the
  // release, t its time stamp.
  void OnInput(const CProjektVariable* pChanged, const _timeb& e, bool bValid, const _timeb& t);
  // A value written to the math variable becomes the count (below the minimum: 0; saturated).
  void SetValue(double dWert, const _timeb& zeit, bool bFlag);
  // The count kept by the legacy counter file.
  void RestoreCount(DWORD dwSeconds, WORD wMilliseconds);

  // Version 1 (WORD), count seconds and milliseconds, start seconds and milliseconds, each as
  // DWORD, then the current state (LONG). Reading ignores the version and initialises.
  void Serialize(CArchive& ar) override;

  // The output value of a count.
  double ValueOf(const _timeb& count) const;

  ZS_S_RT_FORMEL* m_pEntry = nullptr;
  CProjektVariable m_eingang;
  SQDAT* m_pQuelle = nullptr;
  DWORD m_dwZeitZaehler = 0;          // 0: pulse counter, else operating-time counter
  DWORD m_adwZaehlt[STATES] = {};     // state k counts; flag 0: no state selected
  _timeb m_zaehlung{};                // the count: seconds (or pulses) and milliseconds
  _timeb m_letzteZeit{};              // the last input event; the time stamp of every output
  _timeb m_startZeit{};               // start of the running counting interval
  DWORD m_dwInitialisiert = 0;
  LONG m_nZustand = 0;                // the input's state at the last event, 0 to 4
  DWORD m_dwHatEinheit = 0;
  double m_dTeiler = 1.0;             // 1.0, 60.0, 3600.0 or 86400.0
  double m_dMinimum = 0.0;
  double m_dMaximum = 0.0;            // exclusive
  LONG m_nLetztGueltig = -1;          // the release at the last event; -1 before the first

 private:
  bool Zaehlt(LONG nZustand) const { return nZustand >= 1 && nZustand < STATES && m_adwZaehlt[nZustand] != 0; }
  bool HatZweiteVariable() const;
  // The source's state + 1, or -1 outside 0 to 4.
  LONG QuellZustand() const;
  _timeb QuellZeit() const;
  void ImpulsSchritt();
  void ZeitZustandsSchritt(bool bByChange, const _timeb& t);
  void SetzeStart(const _timeb& t);
  void StopSchritt();
  void LaufendeSumme();
  void Output(DWORD dwStatus) { OutputValue(ValueOf(m_zaehlung), dwStatus, m_letzteZeit); }
  void OutputInvalid();
  void OutputValue(double dWert, DWORD dwStatus, const _timeb& zeit);
};
