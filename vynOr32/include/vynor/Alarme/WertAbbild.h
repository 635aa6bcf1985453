// The value snapshot of an entry: the values of the variables that a dynamic text ("$" and
// parts separated by ";", "%" parts naming variables) shows, captured when the entry comes.
// A snapshot is the marker byte 1 and one 8-byte-headed record per "%" part: flags (bit 0 a
// valid value, bit 1 cut because the snapshot was full; in projects below 5503 the high
// nibble also holds the length), the length, two unused bytes, the variable id and the value
// encoded by its data type. It lives in the 160 bytes of the entry's user text or, with the
// module's separate snapshot file, in a buffer of 264 bytes.
#pragma once

#include <vector>

#include "platform/framework.h"

class CVariableRT;

inline constexpr DWORD WERTABBILD_IM_TEXT = 160;
inline constexpr DWORD WERTABBILD_IM_PUFFER = 264;
// The first byte of a user text that holds a snapshot.
inline constexpr BYTE WERTABBILD_MARKE = 1;

// Writes the records of a capture into the snapshot's bytes (their size is the capacity).
class CWertAbbildSchreiber {
 public:
  // bAlt: the layout of projects below 5503.
  CWertAbbildSchreiber(std::vector<BYTE>& bytes, BOOL bAlt) : m_bytes(bytes), m_bAlt(bAlt) {}

  // Appends the record of the variable's current value; a missing variable gets an empty
  // record (id 0, flags 0, length 0) so that records and "%" parts pair one to one. FALSE
  // once the snapshot is full: nothing further fits.
  BOOL Erfasse(const CVariableRT* pVariable);
  // The bytes used so far.
  DWORD GetPosition() const { return m_dwPosition; }

 private:
  void SetzeLaenge(DWORD dwSatz, BYTE byLaenge);

  std::vector<BYTE>& m_bytes;
  BOOL m_bAlt;
  DWORD m_dwPosition = 1;
};

// Reads the records back in the order of the "%" parts.
class CWertAbbildLeser {
 public:
  CWertAbbildLeser(const std::vector<BYTE>& bytes, BOOL bAlt) : m_bytes(bytes), m_bAlt(bAlt) {}

  // The text of the next record for the variable its "%" part names (none: missing now):
  // ">>>" when the snapshot holds no further record or the record was cut, "xxx" for a
  // missing variable, "---" for a value that was not valid, else the value in the measuring
  // range (with bSekundaer in the variable's secondary unit) with its decimals, or the text.
  CString Naechster(const CVariableRT* pVariable, BOOL bSekundaer);

 private:
  CString WertText(DWORD dwSatz, const CVariableRT& variable, BOOL bSekundaer) const;

  const std::vector<BYTE>& m_bytes;
  BOOL m_bAlt;
  DWORD m_dwPosition = 1;
};

// Rewrites the records of a snapshot in the layout below 5503 (the length in the high nibble
// of the flags) to the current one (the length in the second byte), record after record while
// a record's head ends within the first 80 bytes; the other bits stay.
void WandleAltesAbbild(std::vector<BYTE>& bytes);

// The 80 UTF-16 units of a user text as its 160 bytes and back, little-endian.
std::vector<BYTE> TextAlsBytes(const TCHAR (&szText)[80]);
void BytesAlsText(const std::vector<BYTE>& bytes, TCHAR (&szText)[80]);
