// Little-endian field-by-field building and parsing of a fixed-size record in memory. The
// reader never reads beyond its buffer: past the end it gives zeros and remembers the shortfall.
#pragma once

#include <vector>

#include "platform/framework.h"

class CSatzSchreiber {
 public:
  // Room for a record of the size, so that building it never moves its bytes.
  explicit CSatzSchreiber(size_t nGroesse = 0) { m_bytes.reserve(nGroesse); }
  void Zahl(ULONGLONG wert, UINT nBytes);
  void Double(double wert);
  void Bytes(const BYTE* pBytes, UINT nBytes);
  // nZeichen UTF-16 characters of the text, cut there and zero-filled.
  void Text(LPCTSTR pszText, UINT nZeichen);
  void Nullen(UINT nBytes) { m_bytes.resize(m_bytes.size() + nBytes, 0); }
  // Zero-fills (or cuts) the record to its size.
  void Auffuellen(UINT nGroesse) { m_bytes.resize(nGroesse, 0); }

  const std::vector<BYTE>& GetBytes() const { return m_bytes; }
  std::vector<BYTE>& GetSetBytes() { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};

class CSatzLeser {
 public:
  CSatzLeser(const BYTE* pBytes, UINT nBytes) : m_pBytes(pBytes), m_nBytes(nBytes) {}

  ULONGLONG Zahl(UINT nBytes);
  double Double();
  // nBytes from the buffer into pZiel; missing ones are zero.
  void Bytes(BYTE* pZiel, UINT nBytes);
  // nZeichen UTF-16 characters into a buffer of nPlatz characters, always terminated.
  void Text(LPTSTR pszZiel, UINT nPlatz, UINT nZeichen);
  // nBytes of 8-bit text, converted and cleaned, into a buffer of nPlatz characters.
  void AnsiText(LPTSTR pszZiel, UINT nPlatz, UINT nBytes);
  void Ueberspringe(UINT nBytes);

  UINT GetPosition() const { return m_nPos; }
  // TRUE when a read went beyond the end of the buffer.
  BOOL IsZuKurz() const { return m_bZuKurz; }

 private:
  const BYTE* m_pBytes;
  UINT m_nBytes;
  UINT m_nPos = 0;
  BOOL m_bZuKurz = FALSE;
};
