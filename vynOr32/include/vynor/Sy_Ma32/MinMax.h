// Period maximum and minimum of a source (math kinds 130 and 131), the moving mean and
// deviation over the last n values (kinds 516 and 517), and what the period kinds share with
// the period sums and means: the parameter record and the grid of period ends.
#pragma once

#include "platform/framework.h"
#include <cstring>

#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Variablen/MathVariable.h"
#include "vynor/Variablen/ProjektVariable.h"

class SQDAT;
class ZS_S_RT_FORMEL;

// A field of a math description's parameter record, little-endian; 0 where the record is
// missing or too short.
template <class T>
T ReadMathParam(const CMathInfo& info, DWORD dwOffset) {
  T value{};
  if (info.GetBuffer() != nullptr && dwOffset + sizeof(T) <= info.GetBufferLength())
    std::memcpy(&value, info.GetBuffer() + dwOffset, sizeof(T));
  return value;
}

// The parameter record of the period kinds 128 to 131 (little-endian; missing bytes read 0).
struct CPeriodenParameter {
  explicit CPeriodenParameter(const CMathInfo& info);

  double dEinfachePeriode = 0.0;  // 0: when not 0.0 it alone defines the period
  double dPeriode = 0.0;          // 16
  double dOffset = 0.0;           // 24
  DWORD dwTriggerId = 0;          // 32
  DWORD dwTriggerFlanke = 0;      // 36: 1 rising, 0 falling
  DWORD dwKontinuierlich = 0;     // 40
  DWORD dwResetAmEnde = 0;        // 44
  DWORD dwZeitgewichtet = 0;      // 48
  DWORD dwAbtastModus = 0;        // 52: 0 on change, 1 cyclic, 2 on an edge of the sampling variable
  DWORD dwAbtastId = 0;           // 56
  DWORD dwAbtastFlanke = 0;       // 60
  GUID triggerProjekt{};          // 64
  GUID abtastProjekt{};           // 80

  // The trigger and sampling variables as links of the description's project.
  CProjektVariable TriggerLink(CProjekt* pProjekt) const;
  CProjektVariable AbtastLink(CProjekt* pProjekt) const;
  // Whether the configuration has a period grid that ends: no trigger needs a period.
  bool HatPeriode() const;
};

// Seconds of a double by truncation (negative and NaN: 0).
DWORD SekundenAusDouble(double d);

// The period ends lie on the grid local midnight + offset + k * period of the day on which the
// grid started. Not started: starts the grid on the day of dwRef and takes its first end
// after dwRef. Started: moves the end past dwRef. A period of 0 has no grid: nothing happens.
void NaechstesPeriodenende(DWORD dwRef, DWORD dwPeriode, DWORD dwOffset, DWORD& dwNaechstesEnde,
                           DWORD& dwGestartet);

// Whether a binary signal went from the last state to on along the configured edge (1: rising,
// 0: falling).
bool IsKonfigurierteFlanke(DWORD dwLetzter, DWORD dwOn, DWORD dwFlanke);

// Links are equal when they name the same variable; a null link equals none.
bool IsSameLink(const CProjektVariable* pA, const CProjektVariable& b);

// Kinds 516 and 517 on the entry's window block.
void BerechneGleitMittel(ZS_S_RT_FORMEL& entry, const _timeb& jetzt, bool bReleased);
void BerechneGleitStdAbw(ZS_S_RT_FORMEL& entry, const _timeb& jetzt, bool bReleased);

class CMinMax : public CObject {
  DECLARE_SERIAL(CMinMax)

 public:
  CMinMax() = default;
  // From the entry (its first source cache, and its second as trigger cache) and the
  // description's parameter record.
  CMinMax(ZS_S_RT_FORMEL* pEntry, CMathInfo& info);
  CMinMax(const CMinMax& other) : CObject() { *this = other; }
  virtual CMinMax& operator=(const CMinMax& other);

  // The grid step with the reference time; with a trigger there is no grid.
  void NaechstesPeriodenende();

  // The computation for the variable whose new value is processed (null: the cyclic call).
  void Berechne(const CProjektVariable* pChanged, const _timeb& jetzt, bool bReleased);
  // A value written to the math variable becomes the extreme.
  void Poke(double dWert, const _timeb& jetzt, bool bReleased);

  // Version 1, the extreme's status, seconds and milliseconds, the reference time (seconds,
  // milliseconds), each 32-bit, then the extreme's value. Reading ignores the version.
  void Serialize(CArchive& ar) override;

  ZS_S_RT_FORMEL* m_pEntry = nullptr;
  CProjektVariable m_quelle;
  SQDAT* m_pQuelle = nullptr;
  DWORD m_dwMinimum = 0;        // 1: minimum (kind 131), 0: maximum (kind 130)
  DWORD m_dwPeriode = 0;        // seconds
  DWORD m_dwOffset = 0;         // seconds from local midnight
  DWORD m_dwNaechstesEnde = 0;  // seconds
  DWORD m_dwGestartet = 0;
  CProjektVariable m_trigger;
  BYTE m_bHatTrigger = 0;
  SQDAT* m_pTrigger = nullptr;
  DWORD m_dwTriggerFlanke = 0;  // 1: periods end on the rising edge, 0: on the falling one
  DWORD m_dwLetzterTrigger = 0;
  DWORD m_dwResetAmEnde = 0;
  DWORD m_dwKontinuierlich = 0;
  _timeb m_tRef{};              // reference time
  DWORD m_dwHatExtrem = 0;
  double m_dExtrem = 0.0;
  DWORD m_dwExtremStatus = 0;
  _timeb m_tExtrem{};

 private:
  void ZyklusSchritt(const _timeb& jetzt, bool bReleased);
  void QuellSchritt(const _timeb& jetzt, bool bReleased);
  void TriggerSchritt(bool bReleased);
  void FreigabeSchritt(const _timeb& jetzt, bool bReleased);
  void Periodenende();
  void StoreExtrem();
  // The time of a period's end: the trigger's time stamp, or the grid end.
  void EndZeit(DWORD& dwZeit, WORD& wMsec) const;
};
