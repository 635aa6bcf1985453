// Period maximum and minimum of a source (math kinds 130 and 131): the period grid that they
// share with the period sums and means, and the extreme's state as the state file holds it.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_TimeFunctions.h"

// The period ends lie on the grid local midnight + offset + k * period of the day on which the
// grid started. Not started: starts the grid on the day of dwRef and takes its first end
// after dwRef. Started: moves the end past dwRef. A period of 0 has no grid: nothing happens.
void NaechstesPeriodenende(DWORD dwRef, DWORD dwPeriode, DWORD dwOffset, DWORD& dwNaechstesEnde,
                           DWORD& dwGestartet);

class CMinMax : public CObject {
  DECLARE_SERIAL(CMinMax)

 public:
  CMinMax() = default;
  CMinMax(const CMinMax& other) : CObject() { *this = other; }
  virtual CMinMax& operator=(const CMinMax& other);

  // The grid step with the reference time; with a trigger there is no grid.
  void NaechstesPeriodenende();

  // Version 1, the extreme's status, seconds and milliseconds, the reference time (seconds,
  // milliseconds), each 32-bit, then the extreme's value. Reading ignores the version.
  void Serialize(CArchive& ar) override;

  DWORD m_dwMinimum = 0;        // 1: minimum (kind 131), 0: maximum (kind 130)
  DWORD m_dwPeriode = 0;        // seconds
  DWORD m_dwOffset = 0;         // seconds from local midnight
  DWORD m_dwNaechstesEnde = 0;  // seconds
  DWORD m_dwGestartet = 0;
  BYTE m_bHatTrigger = 0;
  DWORD m_dwTriggerFlanke = 0;  // 1: periods end on the rising edge, 0: on the falling one
  DWORD m_dwLetzterTrigger = 0;
  DWORD m_dwResetAmEnde = 0;
  DWORD m_dwKontinuierlich = 0;
  _timeb m_tRef{};              // reference time
  DWORD m_dwHatExtrem = 0;
  double m_dExtrem = 0.0;
  DWORD m_dwExtremStatus = 0;
  _timeb m_tExtrem{};
};
