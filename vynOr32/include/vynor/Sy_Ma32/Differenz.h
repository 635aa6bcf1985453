// Math kind 133: how much a variable changed over a time window. The source is sampled once per
// interval into a ring of the last samples; once the ring is full the result is the newest
// sample minus the oldest.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Variablen/ProjektVariable.h"

class CMathInfo;
class ZS_S_RT_FORMEL;

// The parameter record of kind 133 (8 bytes, little-endian).
struct CDifferenzParameter {
  enum Einheit : BYTE { SEKUNDEN = 0, MINUTEN = 1, STUNDEN = 2, TAGE = 3 };
  static constexpr DWORD kSize = 8;

  BYTE byEinheit = SEKUNDEN;  // 0
  WORD wAnzahl = 0;           // 2: interval count
  DWORD dwWerte = 0;          // 4: samples in the ring

  // From the description's record; false when it is shorter than 8 bytes.
  bool Lese(const CMathInfo& info);
  void Schreibe(BYTE (&record)[kSize]) const;
  // The interval in milliseconds; 0 for an unknown unit.
  ULONGLONG IntervallMs() const;
  // A record the computation can run on: a known unit and at least one sample.
  bool IsBrauchbar() const { return dwWerte != 0 && byEinheit <= TAGE; }
};

class CDifferenz : public CObject {
  DECLARE_SERIAL(CDifferenz)

 public:
  CDifferenz() = default;
  // The entry's result is the output; the description's first source variable is measured.
  CDifferenz(ZS_S_RT_FORMEL* pEntry, CMathInfo& info);
  CDifferenz(const CDifferenz& other) : CObject() { *this = other; }
  CDifferenz& operator=(const CDifferenz& other);

  // Whether the ring could be allocated; an object without one computes nothing.
  bool HasRing() const { return m_pRing != nullptr; }
  DWORD GetFuellung() const { return m_dwFuellung; }
  ULONGLONG GetIntervall() const { return m_ullIntervall; }

  // One cycle at the millisecond tick: while released the source's value is taken when it
  // changed (pTrigger) and the ring is sampled when the interval has passed; without release
  // the result is switched off and the computation starts anew (the ring is kept).
  void Berechne(const CProjektVariable* pTrigger, const _timeb& zeit, bool bReleased, ULONGLONG ullTick);

  // The state file keeps nothing but the version (1); reading ignores it.
  void Serialize(CArchive& ar) override;

 private:
  void Abtasten();

  CProjektVariable m_quelle;
  double m_dWert = 0.0;
  DWORD m_dwStatus = 0x40000;
  DWORD m_dwZeit = 0;
  WORD m_wMsec = 0;
  ULONGLONG m_ullIntervall = 0;
  DWORD m_dwWerte = 0;
  std::unique_ptr<double[]> m_pRing;
  DWORD m_dwFuellung = 0;
  ZS_S_RT_FORMEL* m_pEntry = nullptr;
  ULONGLONG m_ullNaechste = 0;
  bool m_bGestartet = false;
};
