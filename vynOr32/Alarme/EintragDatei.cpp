#include "vynor/Alarme/EintragDatei.h"

#include <set>
#include <string>

#include "qvtools/QV_ErrorLog.h"

namespace {

constexpr UINT kKopfWerte = 16;

DWORD LiesWort(const BYTE* pBytes) {
  return static_cast<DWORD>(pBytes[0]) | (static_cast<DWORD>(pBytes[1]) << 8) |
         (static_cast<DWORD>(pBytes[2]) << 16) | (static_cast<DWORD>(pBytes[3]) << 24);
}

void SchreibWort(BYTE* pBytes, DWORD dwWert) {
  for (int i = 0; i < 4; ++i) pBytes[i] = static_cast<BYTE>(dwWert >> (8 * i));
}

}  // namespace

BOOL CEintragDatei::Oeffne(LPCTSTR pszPfad, UINT nModus) {
  m_wSatzVersion = 0;
  m_dwSatzLaenge = 0;
  m_dwUserLaenge = 0;
  if (!Open(pszPfad, nModus | CFile::typeBinary)) return FALSE;
  if ((nModus & CFile::modeCreate) != 0 && (nModus & CFile::modeNoTruncate) == 0) return TRUE;
  LeseKopf();
  return TRUE;
}

BOOL CEintragDatei::OeffneZumSchreiben(LPCTSTR pszPfad) {
  m_wSatzVersion = 0;
  m_dwSatzLaenge = 0;
  m_dwUserLaenge = 0;
  // The plain file's open keeps the sharing asked for; this class's own open makes a writer
  // exclusive.
  if (!CFile::Open(pszPfad, CFile::modeReadWrite | CFile::shareDenyWrite | CFile::typeBinary)) return FALSE;
  LeseKopf();
  return TRUE;
}

void CEintragDatei::LeseKopf() {
  BYTE kopf[kKopfWerte] = {};
  if (GetLength() >= EINTRAG_DATEI_KOPF && Read(kopf, kKopfWerte) == kKopfWerte) {
    m_wSatzVersion = static_cast<WORD>(LiesWort(kopf + 4));
    m_dwSatzLaenge = LiesWort(kopf + 8);
    m_dwUserLaenge = LiesWort(kopf + 12);
  }
  Seek(EINTRAG_DATEI_KOPF, CFile::begin);
}

BOOL CEintragDatei::Erzeuge(LPCTSTR pszPfad, WORD wVersion, DWORD dwSatzLaenge, DWORD dwUserLaenge) {
  if (!Open(pszPfad, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) return FALSE;
  SetzeKopf(wVersion, dwSatzLaenge, dwUserLaenge);
  return TRUE;
}

void CEintragDatei::SchreibeKopf() {
  BYTE kopf[EINTRAG_DATEI_KOPF];
  BaueKopf(kopf, m_wSatzVersion, m_dwSatzLaenge, m_dwUserLaenge);
  Seek(0, CFile::begin);
  Write(kopf, EINTRAG_DATEI_KOPF);
}

void CEintragDatei::BaueKopf(BYTE* pKopf, WORD wVersion, DWORD dwSatzLaenge, DWORD dwUserLaenge) {
  for (DWORD i = 0; i < EINTRAG_DATEI_KOPF; ++i) pKopf[i] = 0;
  SchreibWort(pKopf, EINTRAG_DATEI_KOPF);
  SchreibWort(pKopf + 4, wVersion);
  SchreibWort(pKopf + 8, dwSatzLaenge);
  SchreibWort(pKopf + 12, dwUserLaenge);
}

DWORD CEintragDatei::GetRecordUserLaenge() const {
  return m_dwUserLaenge != 0 ? m_dwUserLaenge : EINTRAG_USER_LAENGE_ALT;
}

BOOL CEintragDatei::IsKopfBrauchbar(DWORD dwMindestLaenge, LPCTSTR pszPfad) const {
  const ULONGLONG nUserBytes = 2ull * GetRecordUserLaenge();
  const bool bZuGross = m_dwSatzLaenge > EINTRAG_MAX_SATZ || nUserBytes > EINTRAG_MAX_SATZ;
  const bool bKeinPlatz = dwMindestLaenge + nUserBytes > m_dwSatzLaenge;
  if (!bZuGross && !bKeinPlatz) return TRUE;
  MeldeUnbrauchbar(pszPfad);
  return FALSE;
}

BOOL CEintragDatei::IsAlterKopfBrauchbar(DWORD dwSatzLaenge, LPCTSTR pszPfad) const {
  if (m_dwSatzLaenge == dwSatzLaenge) return TRUE;
  MeldeUnbrauchbar(pszPfad);
  return FALSE;
}

void CEintragDatei::MeldeUnbrauchbar(LPCTSTR pszPfad) const {
  static std::set<std::u16string> gemeldet;
  if (gemeldet.insert(std::u16string(pszPfad != nullptr ? pszPfad : u"")).second) {
    CString strText;
    strText.Format(u"Daily file %s: record size %u with user-name length %u is unusable; the file is left alone",
                   pszPfad, m_dwSatzLaenge, m_dwUserLaenge);
    qv_ErrorLog(u"eintragdatei", __LINE__, strText);
  }
}

void CEintragDatei::SetzeKopf(WORD wVersion, DWORD dwSatzLaenge, DWORD dwUserLaenge) {
  m_wSatzVersion = wVersion;
  m_dwSatzLaenge = dwSatzLaenge;
  m_dwUserLaenge = dwUserLaenge;
  SchreibeKopf();
}

BOOL ErsetzeDurchNeue(CFile& neu, BOOL bFertig, LPCTSTR pszZiel, LPCTSTR pszKontext) {
  const CString strNeu = neu.GetFilePath();
  try {
    if (bFertig) neu.Flush();
    neu.Close();
  } catch (CFileException* pError) {
    qv_ReportException(pError, pszKontext, FALSE);
    pError->Delete();
    neu.Abort();
    bFertig = FALSE;
  }
  if (bFertig && MoveFileEx(strNeu, pszZiel, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return TRUE;
  DeleteFile(strNeu);
  return FALSE;
}
