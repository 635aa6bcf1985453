// The math driver's cache of one source variable: its last value, status and time stamp, and
// how many registrations need the source advised.
#pragma once

#include "platform/framework.h"

class SQDAT : public CObject {
  DECLARE_SERIAL(SQDAT)

 public:
  enum { IMAGE_SIZE = 72 };

  SQDAT() = default;

  // The cache stores nothing of its own in an archive.
  void Serialize(CArchive& ar) override;

  // The cache's 72-byte image in the grouped map of math records: value at 8, status at 16,
  // seconds at 20, milliseconds at 24, telegram number at 26, received flag at 28, state
  // number at 60, use count at 64; every other byte is 0 (no address is ever stored, and the
  // bytes read there are not used).
  void StoreImage(CArchive& ar) const;
  void LoadImage(CArchive& ar);

  // The value and status; TRUE when the cache holds a time stamp (it received a value).
  BOOL GetWert(double& dWert, DWORD& dwStatus) const;
  BOOL GetWertZeit(double& dWert, DWORD& dwStatus, DWORD& dwZeit, WORD& wMsec) const;

  double m_dWert = 0.0;
  DWORD m_dwStatus = 0;      // the low half of the source's status
  DWORD m_dwZeit = 0;        // seconds; 0 while the cache holds no value
  WORD m_wMsec = 0;
  WORD m_wTelNr = 0;         // telegram number
  DWORD m_dwEmpfangen = 0;   // set to 1 whenever a value is stored
  LONG m_lZustand = -1;      // the source's state number, -1 until a value is stored
  DWORD m_dwUseCount = 0;    // registrations that need the source advised
};
