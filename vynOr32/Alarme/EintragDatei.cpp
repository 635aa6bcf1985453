#include "vynor/Alarme/EintragDatei.h"

#include <algorithm>
#include <set>
#include <string>

#include "platform/kernel_paths.h"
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
  m_stand = Stand{CFile::GetLength(), 0};
  LeseKopf();
  return TRUE;
}

ULONGLONG CEintragDatei::GetLength() const { return m_stand ? m_stand->nLaenge : CFile::GetLength(); }

ULONGLONG CEintragDatei::GetPosition() const { return m_stand ? m_stand->nPosition : CFile::GetPosition(); }

ULONGLONG CEintragDatei::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_stand && (nFrom == CFile::begin || nFrom == CFile::current || nFrom == CFile::end)) {
    const ULONGLONG nBasis = nFrom == CFile::begin ? 0 : nFrom == CFile::current ? m_stand->nPosition : m_stand->nLaenge;
    if (lOff >= 0 || static_cast<ULONGLONG>(-lOff) <= nBasis) {
      const ULONGLONG nZiel = nBasis + static_cast<ULONGLONG>(lOff);
      if (nZiel == m_stand->nPosition) return nZiel;
    }
  }
  try {
    const ULONGLONG nPosition = CFile::Seek(lOff, nFrom);
    if (m_stand) m_stand->nPosition = nPosition;
    return nPosition;
  } catch (...) {
    Vergiss();
    throw;
  }
}

UINT CEintragDatei::Read(void* lpBuf, UINT nCount) {
  try {
    const UINT nGelesen = CFile::Read(lpBuf, nCount);
    if (m_stand) m_stand->nPosition += nGelesen;
    return nGelesen;
  } catch (...) {
    Vergiss();
    throw;
  }
}

void CEintragDatei::Write(const void* lpBuf, UINT nCount) {
  try {
    CFile::Write(lpBuf, nCount);
  } catch (...) {
    Vergiss();
    throw;
  }
  if (!m_stand) return;
  m_stand->nPosition += nCount;
  m_stand->nLaenge = std::max(m_stand->nLaenge, m_stand->nPosition);
}

void CEintragDatei::SetLength(ULONGLONG dwNewLen) {
  try {
    CFile::SetLength(dwNewLen);
  } catch (...) {
    Vergiss();
    throw;
  }
  if (!m_stand) return;
  m_stand->nLaenge = dwNewLen;
  m_stand->nPosition = CFile::GetPosition();
}

void CEintragDatei::Close() {
  Vergiss();
  CFile::Close();
}

void CEintragDatei::Abort() {
  Vergiss();
  CFile::Abort();
}

void CEintragDatei::Vergiss() {
  m_stand.reset();
  m_felder.clear();
}

void CEintragDatei::MerkeFeld(ULONGLONG nPos, const BYTE* pFeld) {
  if (m_stand) m_felder[nPos] = LiesWort(pFeld);
}

BOOL CEintragDatei::LeseFeld(ULONGLONG nPos, BYTE* pFeld) {
  if (auto it = m_felder.find(nPos); m_stand && it != m_felder.end()) {
    SchreibWort(pFeld, it->second);
    return TRUE;
  }
  if (nPos + 4 > GetLength()) return FALSE;
  Seek(static_cast<LONGLONG>(nPos), CFile::begin);
  return Read(pFeld, 4) == 4;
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
  // Once per file in the process: by where the file lies, whatever device root maps its path.
  static std::set<std::string> gemeldet;
  if (gemeldet.insert(vyn::MapPath(pszPfad != nullptr ? pszPfad : u"")).second) {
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

LONGLONG DayOfFileName(const CString& strName) {
  if (strName.GetLength() < 7) return -1;
  int aWerte[3] = {};
  for (int i = 0; i < 3; ++i) {
    const TCHAR c1 = strName[1 + 2 * i], c2 = strName[2 + 2 * i];
    if (c1 < u'0' || c1 > u'9' || c2 < u'0' || c2 > u'9') return -1;
    aWerte[i] = (c1 - u'0') * 10 + (c2 - u'0');
  }
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(aWerte[0] < 80 ? 2000 + aWerte[0] : 1900 + aWerte[0]);
  st.wMonth = static_cast<WORD>(aWerte[1]);
  st.wDay = static_cast<WORD>(aWerte[2]);
  if (st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > 31) return -1;
  try {
    return CTime(st, -1).GetTime();
  } catch (CException* pError) {
    pError->Delete();
    return -1;
  }
}

int CompareDayFileNames(const CString& a, const CString& b) {
  const LONGLONG dayA = DayOfFileName(a), dayB = DayOfFileName(b);
  return dayA < dayB ? -1 : dayA > dayB ? 1 : 0;
}
