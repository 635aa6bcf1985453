// The daily files of alarms (A*.AML) and events (C*.CEL): a 256-byte header with the record
// version, the record size and the user-name length, then fixed-size records back to back.
// CEintragDatei opens and creates such a file and remembers the three header values.
#pragma once

#include <optional>
#include <unordered_map>

#include "platform/framework.h"
#include "qvtools/QV_File.h"

inline constexpr DWORD EINTRAG_DATEI_KOPF = 256;
// The largest record size a header may give; beyond it the header counts as damaged.
inline constexpr DWORD EINTRAG_MAX_SATZ = 65536;
// The user-name length of the files this runtime writes, and the one assumed when a header
// gives none.
inline constexpr DWORD EINTRAG_USER_LAENGE = 21;
inline constexpr DWORD EINTRAG_USER_LAENGE_ALT = 14;

// The record layouts change at these record versions.
inline constexpr WORD EINTRAG_V5503 = 5503;
inline constexpr WORD EINTRAG_V6000 = 6000;
inline constexpr WORD EINTRAG_V6500 = 6500;

class CEintragDatei : public QV_CFile {
 public:
  // Opens the file. Unless the mode creates it, reads the header values (a file shorter than
  // the header gives 0 for all three) and positions the file after the header.
  BOOL Oeffne(LPCTSTR pszPfad, UINT nModus);
  // Opens an existing file to write, as Oeffne does, while readers may still open it: for a
  // writer that keeps the file open between its records.
  BOOL OeffneZumSchreiben(LPCTSTR pszPfad);
  // Creates the file, remembers the three values and writes the header.
  BOOL Erzeuge(LPCTSTR pszPfad, WORD wVersion, DWORD dwSatzLaenge, DWORD dwUserLaenge);
  // The same under the list screens' names: the version keeps its low 16 bits, the third
  // value is the header's format number (the user-name length of the records).
  BOOL CreateWithHeader(LPCTSTR pszPfad, DWORD dwVersion, DWORD dwRecordLength, DWORD dwFormat) {
    return Erzeuge(pszPfad, static_cast<WORD>(dwVersion), dwRecordLength, dwFormat);
  }
  BOOL OpenWithHeader(LPCTSTR pszPfad, UINT nFlags) { return Oeffne(pszPfad, nFlags); }
  // Writes the header anew over the start of an open file (a file cut inside its header).
  void SchreibeKopf();
  // Takes the three values and writes them as the header.
  void SetzeKopf(WORD wVersion, DWORD dwSatzLaenge, DWORD dwUserLaenge);

  WORD GetSatzVersion() const { return m_wSatzVersion; }
  DWORD GetSatzLaenge() const { return m_dwSatzLaenge; }
  DWORD GetUserLaenge() const { return m_dwUserLaenge; }
  // The user-name length that records of this file use: 14 when the header gives none.
  DWORD GetRecordUserLaenge() const;
  // FALSE when the header gives no record size (0), one that cannot hold a record of the given
  // least size with its user name, or one beyond EINTRAG_MAX_SATZ: such a file is neither read
  // nor written. Logged once per path.
  BOOL IsKopfBrauchbar(DWORD dwMindestLaenge, LPCTSTR pszPfad) const;
  // For a file of an older record version, whose records have a fixed size: FALSE, logged
  // once, unless the header gives that size.
  BOOL IsAlterKopfBrauchbar(DWORD dwSatzLaenge, LPCTSTR pszPfad) const;

  // The 256 header bytes for the three values.
  static void BaueKopf(BYTE* pKopf, WORD wVersion, DWORD dwSatzLaenge, DWORD dwUserLaenge);

  // A writer that keeps the file open (OeffneZumSchreiben) is its only writer: it knows the
  // file's length and its own position, so that a record costs its write and nothing more
  // (no length asked, no seek to where the file stands). Every write still goes straight to
  // the file.
  ULONGLONG GetLength() const override;
  ULONGLONG GetPosition() const override;
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
  UINT Read(void* lpBuf, UINT nCount) override;
  void Write(const void* lpBuf, UINT nCount) override;
  void SetLength(ULONGLONG dwNewLen) override;
  void Close() override;
  void Abort() override;

  // A four-byte field of a record that the writer wrote while it keeps the file open, kept so
  // that rewriting the record takes it over without reading the file back.
  void MerkeFeld(ULONGLONG nPos, const BYTE* pFeld);
  // The field at the position: as remembered, else read from the file. FALSE when the file
  // does not hold it.
  BOOL LeseFeld(ULONGLONG nPos, BYTE* pFeld);

 private:
  // Reads the header values and positions the file after the header.
  void LeseKopf();
  void MeldeUnbrauchbar(LPCTSTR pszPfad) const;

  // Forgets the writer's knowledge (the file is closed, or a call failed).
  void Vergiss();

  WORD m_wSatzVersion = 0;
  DWORD m_dwSatzLaenge = 0;
  DWORD m_dwUserLaenge = 0;
  // What the writer knows while it keeps the file open.
  struct Stand {
    ULONGLONG nLaenge;
    ULONGLONG nPosition;
  };
  std::optional<Stand> m_stand;
  std::unordered_map<ULONGLONG, DWORD> m_felder;  // position -> field, as written
};

// The daily file of the list screens.
using CAmlCelDayFile = CEintragDatei;

// The day a daily file's name gives (characters 2 to 7 as yymmdd, a year below 80 in the
// 2000s) as local seconds at 00:00:00; -1 when the name gives none.
LONGLONG DayOfFileName(const CString& strName);
// -1, 0 or 1 as the day of a lies before, on or after the day of b.
int CompareDayFileNames(const CString& a, const CString& b);

// Puts a new file in place of the target: when it is complete (bFertig) it is flushed, closed
// and renamed over the target in one step written through to the disk, so that a crash leaves
// the old file or the new one. An incomplete new file, or one that cannot be put in place, is
// closed and removed. TRUE when the target now holds the new file.
BOOL ErsetzeDurchNeue(CFile& neu, BOOL bFertig, LPCTSTR pszZiel, LPCTSTR pszKontext);
