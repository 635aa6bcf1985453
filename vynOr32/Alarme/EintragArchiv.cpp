// The archive form of the entries: what the list files and the network messages hold.
#include <algorithm>
#include <cstring>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_String.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/WertAbbild.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

// Selects the layout that the Serialize methods below write and read, since Serialize itself takes
// only the archive. It has to be set before an entry is serialized; 0 ends up in the oldest
// layout.
WORD g_wEintragVersion = 0;

namespace {

// A snapshot longer than this is no snapshot but a damaged archive.
constexpr DWORD kMaxDaten = 65536;

// CArchive::Read can return fewer bytes than asked for without throwing. The exception keeps a
// half-filled buffer from being taken for data.
void LiesGenau(CArchive& ar, void* pZiel, UINT nBytes) {
  if (ar.Read(pZiel, nBytes) != nBytes) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

// nZeichen UTF-16 units of a text buffer of nPlatz characters, zero-filled; read back terminated
// unless bAbbild finds a value snapshot, which keeps every unit.
void SerializeBreit(CArchive& ar, LPTSTR pszText, UINT nPlatz, UINT nZeichen, bool bAbbild = false) {
  if (ar.IsStoring()) {
    for (UINT i = 0; i < nZeichen; ++i) ar << static_cast<WORD>(i < nPlatz ? pszText[i] : 0);
    return;
  }
  // All nZeichen units are consumed even if the buffer is smaller, or the next field would be read
  // from the wrong place. With 14 units for the 21 places of m_szUser, indexes 0 to 13 are loaded
  // and 14 to 20 set to zero.
  for (UINT i = 0; i < nZeichen; ++i) {
    WORD w = 0;
    ar >> w;
    if (i < nPlatz) pszText[i] = static_cast<TCHAR>(w);
  }
  for (UINT i = nZeichen; i < nPlatz; ++i) pszText[i] = 0;
  if (!bAbbild || static_cast<BYTE>(pszText[0]) != WERTABBILD_MARKE) pszText[nPlatz - 1] = 0;
}

// nBytes of 8-bit text (at most nBytes - 1 characters and the terminator); loaded texts are
// converted and cleaned. With bRoh the bytes of the buffer are copied as they stand.
void SerializeAnsi(CArchive& ar, LPTSTR pszText, UINT nPlatz, UINT nBytes, bool bRoh = false) {
  // The extra byte stays 0 and terminates loaded text that fills all nBytes.
  std::vector<char> ansi(std::max(nBytes, nPlatz * 2) + 1, 0);
  if (ar.IsStoring()) {
    if (bRoh) {
      std::memcpy(ansi.data(), pszText, std::min<UINT>(nBytes, nPlatz * 2));
    } else {
      std::vector<TCHAR> kurz(pszText, pszText + nPlatz);
      // Cut before the conversion: with 14 bytes and 21 places, at most 13 characters remain. The
      // second cut on the converted bytes is still needed, because one character can become more
      // than one byte.
      kurz[std::min(nBytes, nPlatz) - 1] = 0;
      c_funktionT2A(ansi.data(), kurz.data());
      ansi[nBytes - 1] = 0;
    }
    ar.Write(ansi.data(), nBytes);
    return;
  }
  LiesGenau(ar, ansi.data(), nBytes);
  // A first byte of 1 marks a value snapshot, whose bytes must not go through the text conversion.
  if (bRoh || static_cast<BYTE>(ansi[0]) == 1) {
    std::fill(pszText, pszText + nPlatz, 0);
    std::memcpy(pszText, ansi.data(), std::min<UINT>(nBytes, nPlatz * 2));
    return;
  }
  std::vector<TCHAR> breit(nBytes + 1, 0);
  c_funktionA2T(breit.data(), ansi.data());
  c_ReinUmlaut(breit.data());
  std::fill(pszText, pszText + nPlatz, 0);
  // At most nPlatz - 1 characters are copied, so the last zero of the fill remains as terminator;
  // 80 bytes into 80 places copies 79.
  std::copy(breit.begin(), breit.begin() + std::min(nBytes, nPlatz - 1), pszText);
}

// The archive's project version; 0 (no context, or the current version) counts as newest.
WORD ProjektVersion(const CArchive& ar) {
  const WORD wVersion = QV_CSerialize::ProjektVersion(ar);
  return wVersion != 0 ? wVersion : 0xFFFF;
}

}  // namespace

void CDateiEintrag::Serialize(CArchive& ar) {
  const WORD v = g_wEintragVersion;
  if (ar.IsStoring()) {
    ar << m_dwOffset;
    if (v >= EINTRAG_V6000) {
      SerializeBreit(ar, m_szDatei, 13, 13);
    } else {
      SerializeAnsi(ar, m_szDatei, 13, 13);
    }
    return;
  }
  if (QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  ar >> m_dwOffset;
  if (v >= EINTRAG_V6000) {
    SerializeBreit(ar, m_szDatei, 13, 13);
  } else {
    SerializeAnsi(ar, m_szDatei, 13, 13);
  }
  // Offsets of records of an older size move to the same record number in the current size.
  // Below the header the offset is a list-only entry's number and stays.
  const WORD wProjekt = ProjektVersion(ar);
  WORD wAlt = 0;
  if (v == 100 && wProjekt >= EINTRAG_V5503) wAlt = 100;
  if (v == EINTRAG_V5503 && wProjekt >= EINTRAG_V6000) wAlt = EINTRAG_V5503;
  if (wAlt != 0 && m_dwOffset >= EINTRAG_DATEI_KOPF) {
    // The division gives the record number and the multiplication its new position. With a header
    // of K bytes and record lengths A (old) and B (new), offset K + 3A becomes K + 3B.
    m_dwOffset = (m_dwOffset - EINTRAG_DATEI_KOPF) / GetSatzLaenge(nullptr, wAlt) * GetSatzLaenge(nullptr, EINTRAG_V6000) +
                 EINTRAG_DATEI_KOPF;
  }
}

void CEintrag::Serialize(CArchive& ar) {
  CDateiEintrag::Serialize(ar);
  const WORD v = g_wEintragVersion;
  if (ar.IsStoring()) {
    ar << m_dwFlags << m_dwGrenzwert << m_dwReserve << m_wGruppe << m_wKlasse << m_dWert;
  } else {
    ar >> m_dwFlags >> m_dwGrenzwert >> m_dwReserve >> m_wGruppe >> m_wKlasse >> m_dWert;
  }
  SerializeWert(ar, v);
  SerializeTexte(ar, v);
  if (ar.IsStoring()) {
    ar << GetVariablenId();
    return;
  }
  // The variable is stored only as its id and looked up again once the other fields of the entry
  // are loaded.
  DWORD dwId = 0;
  ar >> dwId;
  FindeVariable(dwId);
}

void CEintrag::SerializeWert(CArchive& ar, WORD wVersion) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_Wert.GetDataType());
    m_Wert.SerializeRohwert(ar);
    ar << m_Wert.GetTimeSek() << m_Wert.GetTimeMilliSek();
    // Layouts before EINTRAG_V6000 hold just the low 32 bits of the status; the upper half is lost
    // on writing and reads back as 0.
    if (wVersion >= EINTRAG_V6000) {
      ar << m_Wert.GetStatus();
    } else {
      ar << static_cast<DWORD>(m_Wert.GetStatus());
    }
    ar << m_Wert.GetTelegrNr();
    return;
  }
  DWORD dwTyp = 0;
  ar >> dwTyp;
  WORD wTyp = static_cast<WORD>(dwTyp);
  if (wTyp == 0) wTyp = QV_TYPE_INT;
  // A string's eight raw bytes carry no text: read as an integer, the value then reads empty.
  m_Wert = W(W::IsString(wTyp) ? static_cast<WORD>(QV_TYPE_INT) : wTyp);
  m_Wert.SerializeRohwert(ar);
  if (W::IsString(wTyp)) m_Wert = W(wTyp);
  // Time, status and telegram number are set only now, because the assignments to m_Wert above
  // replace the whole value.
  DWORD dwSek = 0;
  WORD wMs = 0;
  ar >> dwSek >> wMs;
  m_Wert.SetTimeSek(dwSek);
  m_Wert.SetTimeMilliSek(wMs);
  if (wVersion >= EINTRAG_V6000) {
    ULONGLONG qwStatus = 0;
    ar >> qwStatus;
    m_Wert.SetStatus(qwStatus);
  } else {
    DWORD dwStatus = 0;
    ar >> dwStatus;
    m_Wert.SetStatus(dwStatus);
  }
  WORD wTelegr = 0;
  ar >> wTelegr;
  m_Wert.SetTelegrNr(wTelegr);
}

void CEintrag::SerializeTexte(CArchive& ar, WORD wVersion) {
  if (wVersion >= EINTRAG_V6000) {
    SerializeBreit(ar, m_szText, 80, 80, true);
    SerializeBreit(ar, m_szUser, 21, wVersion >= EINTRAG_V6500 ? 21 : 14);
    SerializeDaten(ar);
    SerializeBreit(ar, m_szComputer, 48, 48);
    return;
  }
  // Matters only when storing, where a snapshot must be written as raw bytes. When loading,
  // m_szText still holds its old content here, and SerializeAnsi decides by the first byte it
  // reads.
  const bool bSnapshot = static_cast<BYTE>(m_szText[0] & 0xFF) == 1;
  if (wVersion >= EINTRAG_V5503) {
    SerializeAnsi(ar, m_szText, 80, 80, ar.IsStoring() && bSnapshot);
    SerializeAnsi(ar, m_szUser, 21, 14);
    SerializeDaten(ar);
  } else {
    // The oldest layout has no m_daten block, and its user field of 6 bytes keeps at most 5
    // characters.
    SerializeAnsi(ar, m_szText, 80, 46, ar.IsStoring() && bSnapshot);
    SerializeAnsi(ar, m_szUser, 21, 6);
  }
  SerializeAnsi(ar, m_szComputer, 48, 48);
}

void CEintrag::SerializeDaten(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<DWORD>(m_daten.size());
    if (!m_daten.empty()) ar.Write(m_daten.data(), static_cast<UINT>(m_daten.size()));
    return;
  }
  DWORD dwLaenge = 0;
  ar >> dwLaenge;
  // Checked before the buffer is allocated, so a damaged length cannot ask for gigabytes. A length
  // of exactly 65536 is still accepted.
  if (dwLaenge > kMaxDaten) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  m_daten.assign(dwLaenge, 0);
  if (dwLaenge != 0) LiesGenau(ar, m_daten.data(), dwLaenge);
}

void CAlarm::Serialize(CArchive& ar) {
  CEintrag::Serialize(ar);
  const bool b64 = g_wEintragVersion >= EINTRAG_V6000;
  if (ar.IsStoring()) {
    ar << m_tGeht << m_tQuit << m_tReaktiviert;
    // The layout widened this status to 64 bits at the same version as the value's status; both
    // sides must take the same branch or the fields after it shift.
    if (b64) {
      ar << m_qwStatusReaktiviert;
    } else {
      ar << static_cast<DWORD>(m_qwStatusReaktiviert);
    }
    ar << m_dwGrenzwertWort << m_dwReserve2 << m_dwListenBits << m_wMsGeht << m_wMsReaktiviert << m_wAnzReaktiviert
       << m_bBlink;
    return;
  }
  ar >> m_tGeht >> m_tQuit >> m_tReaktiviert;
  if (b64) {
    ar >> m_qwStatusReaktiviert;
  } else {
    DWORD dwStatus = 0;
    ar >> dwStatus;
    m_qwStatusReaktiviert = dwStatus;
  }
  ar >> m_dwGrenzwertWort >> m_dwReserve2 >> m_dwListenBits >> m_wMsGeht >> m_wMsReaktiviert >> m_wAnzReaktiviert >>
      m_bBlink;
}

void CCel::Serialize(CArchive& ar) {
  CEintrag::Serialize(ar);
  const WORD v = g_wEintragVersion;
  if (ar.IsStoring()) {
    ar << m_byArt;
  } else {
    ar >> m_byArt;
  }
  if (v >= EINTRAG_V6500) {
    if (ar.IsStoring()) {
      ar << m_strText;
    } else {
      ar >> m_strText;
    }
    return;
  }
  // Before EINTRAG_V6500 the text has a fixed size. Of 200 characters 127 go into the buffer; the
  // 128-unit and 128-byte forms can hold all of these, the 80-byte form cuts them to 79. The
  // zero-filled rest of the buffer terminates the text for the assignment to m_strText.
  std::vector<TCHAR> text(129, 0);
  if (ar.IsStoring()) std::copy_n(m_strText.GetString(), std::min(m_strText.GetLength(), 127), text.begin());
  if (v >= EINTRAG_V6000) {
    SerializeBreit(ar, text.data(), 128, 128);
  } else {
    SerializeAnsi(ar, text.data(), 128, v >= EINTRAG_V5503 ? 128 : 80);
  }
  if (!ar.IsStoring()) m_strText = text.data();
}
