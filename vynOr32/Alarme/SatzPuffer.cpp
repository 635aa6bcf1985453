#include "vynor/Alarme/SatzPuffer.h"

#include <algorithm>
#include <cstring>

#include "qvtools/QV_String.h"

void CSatzSchreiber::Zahl(ULONGLONG wert, UINT nBytes) {
  for (UINT i = 0; i < nBytes; ++i) m_bytes.push_back(static_cast<BYTE>(wert >> (8 * i)));
}

void CSatzSchreiber::Double(double wert) {
  ULONGLONG bits = 0;
  std::memcpy(&bits, &wert, sizeof bits);
  Zahl(bits, 8);
}

void CSatzSchreiber::Bytes(const BYTE* pBytes, UINT nBytes) { m_bytes.insert(m_bytes.end(), pBytes, pBytes + nBytes); }

void CSatzSchreiber::Text(LPCTSTR pszText, UINT nZeichen) {
  UINT i = 0;
  for (; pszText != nullptr && i < nZeichen && pszText[i] != 0; ++i) Zahl(pszText[i], 2);
  Nullen((nZeichen - i) * 2);
}

ULONGLONG CSatzLeser::Zahl(UINT nBytes) {
  BYTE bytes[8] = {};
  Bytes(bytes, nBytes);
  ULONGLONG wert = 0;
  for (UINT i = 0; i < nBytes; ++i) wert |= static_cast<ULONGLONG>(bytes[i]) << (8 * i);
  return wert;
}

double CSatzLeser::Double() {
  const ULONGLONG bits = Zahl(8);
  double wert = 0.0;
  std::memcpy(&wert, &bits, sizeof wert);
  return wert;
}

void CSatzLeser::Bytes(BYTE* pZiel, UINT nBytes) {
  const UINT nDa = m_nPos < m_nBytes ? std::min(nBytes, m_nBytes - m_nPos) : 0;
  if (nDa > 0) std::memcpy(pZiel, m_pBytes + m_nPos, nDa);
  std::memset(pZiel + nDa, 0, nBytes - nDa);
  if (nDa < nBytes) m_bZuKurz = TRUE;
  m_nPos += nBytes;
}

void CSatzLeser::Text(LPTSTR pszZiel, UINT nPlatz, UINT nZeichen) {
  for (UINT i = 0; i < nZeichen; ++i) {
    const TCHAR c = static_cast<TCHAR>(Zahl(2));
    if (i < nPlatz) pszZiel[i] = c;
  }
  for (UINT i = nZeichen; i < nPlatz; ++i) pszZiel[i] = 0;
  pszZiel[nPlatz - 1] = 0;
}

void CSatzLeser::AnsiText(LPTSTR pszZiel, UINT nPlatz, UINT nBytes) {
  std::vector<char> ansi(nBytes + 1, 0);
  Bytes(reinterpret_cast<BYTE*>(ansi.data()), nBytes);
  std::vector<TCHAR> breit(nBytes + 1, 0);
  c_funktionA2T(breit.data(), ansi.data());
  c_ReinUmlaut(breit.data());
  const UINT nKopie = std::min<UINT>(nPlatz - 1, nBytes);
  std::copy(breit.begin(), breit.begin() + nKopie, pszZiel);
  std::fill(pszZiel + nKopie, pszZiel + nPlatz, 0);
}

void CSatzLeser::Ueberspringe(UINT nBytes) {
  if (m_nPos + nBytes > m_nBytes) m_bZuKurz = TRUE;
  m_nPos += nBytes;
}
