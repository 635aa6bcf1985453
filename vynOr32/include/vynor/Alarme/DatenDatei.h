// The snapshot file beside a daily file (A091220.AML has D091220.AML): a 4-byte header
// holding 1, then slots of 264 bytes, each holding the value snapshot of one entry whose
// record keeps the slot's offset.
#pragma once

#include <vector>

#include "platform/framework.h"

inline constexpr DWORD DATEN_SLOT = 264;

class CDatenDatei {
 public:
  // The snapshot file of the daily file at that path: its name's first character becomes "D".
  static CString PfadZu(const CString& strTagesDatei);
  // Writes the snapshot (cut or zero-filled to a slot) into a new slot at the end; the slot's
  // offset, or 0 when the file cannot be written ("Error writing file %s" is logged).
  static DWORD Schreibe(const CString& strPfad, const std::vector<BYTE>& daten);
  // The slot at the offset; FALSE, nothing read, when the file does not hold all of it.
  static BOOL Lese(const CString& strPfad, DWORD dwOffset, std::vector<BYTE>& daten);
};
