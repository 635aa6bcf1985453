// The row objects of the alarm and event lists: they turn an entry into one text and one
// colour per column, give the column titles and widths and order two entries by a column.
// CZeile is the common base, CAlaZeile the alarm list's row, CCelZeile the event list's. A row
// holds the list settings it needs (column codes, time type, widths), never an entry.
#pragma once

#include <array>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class CAlarm;
class CCel;
class CEintrag;
class CGruppe;
class QV_CAmlCelListInfo;

// What a row asks of the list control that owns it.
class IZeilenListe {
 public:
  virtual ~IZeilenListe() = default;
  // The column format of the owning list window's filter; null when there is none.
  virtual const QV_CAmlCelListInfo* GetListInfo() const = 0;
  // The owning window's filter shows event times relative to the selected event.
  virtual BOOL IsRelationTime() const = 0;
  // The entry of the one selected row; null unless exactly one row is selected.
  virtual CEintrag* GetSelectedEntry() const = 0;
  virtual COLORREF GetTextColor() const = 0;
};

// Bits of the time type: times show the date, the time of day, milliseconds.
inline constexpr DWORD ZEILE_ZEIT_DATUM = 0x4;
inline constexpr DWORD ZEILE_ZEIT_UHRZEIT = 0x2;
inline constexpr DWORD ZEILE_ZEIT_MS = 0x1;

class CZeile : public CObject {
  DECLARE_DYNCREATE(CZeile)

 public:
  // Colours are RGB values, negative ones palette colours of the project; -1 for a cell is
  // "no colour of its own".
  static constexpr LONG kKeineFarbe = -1;

  CZeile();
  CZeile(CProjekt* pProjekt, IZeilenListe* pListe);
  CZeile(const CZeile& other);
  CZeile& operator=(const CZeile& other);
  ~CZeile() override = default;

  // The list control, column codes, time type, widths and class colour switch; not the project.
  virtual void Assign(const CZeile& other);
  virtual LONG GetColumnColour(CEintrag& entry, TCHAR cCode);
  // Empties the text and writes the column's text; answers the cell's colour.
  virtual LONG GetColumnText(CString& text, CEintrag& entry, TCHAR cCode, BOOL bClassColour, BOOL bSecondary);
  virtual void GetTitle(int nColumn, CString& text);
  // The column format of the list control's window when there is one, else the section ALARM
  // (alarm list) or BTB; then COLOR_CLASS.
  virtual void ReadSettings(BOOL bAlarmList, CProjekt* pProjekt);
  // -1 when entry 1 comes first, 0, or 1.
  virtual int Compare(CEintrag& entry1, CEintrag& entry2, TCHAR cCode);
  virtual LONG GetDefaultColour(CEintrag& entry);

  // Column access by index in the column code string.
  int FindColumn(TCHAR cCode) const { return m_strSpalten.Find(cCode); }
  int GetColumnCount() const { return m_strSpalten.GetLength(); }
  TCHAR GetColumnCode(int nColumn) const;
  LONG GetColumnTextAt(CString& text, CEintrag& entry, int nColumn, BOOL bClassColour, BOOL bSecondary);
  int CompareAt(CEintrag& entry1, CEintrag& entry2, int nColumn);
  LONG GetColumnColourAt(CEintrag& entry, int nColumn);
  // Width in characters; the time and reactivation columns work theirs out when none is set.
  int GetColumnWidth(int nColumn) const;
  // Every column's text, each followed by the separator.
  void GetRowText(CString& text, CEintrag& entry, TCHAR cSeparator, BOOL bSecondary);
  // "@" and the language library's name of the column's code.
  void GetDefaultTitle(int nColumn, CString& text) const;

  // Appends a point in time as the time type says; seconds 0 empty the whole text. A
  // millisecond value above 1000 writes none.
  void FormatTimeStamp(CString& text, DWORD dwSek, WORD wMs) const;
  // Appends "days hh:mm:ss", with milliseconds ".mmm" and the amount in milliseconds.
  static void FormatDuration(CString& text, LONGLONG nAmount, BOOL bMs);
  // The longest time text of the year 2000 (local time, the 20th of each month, 23:59) plus 3.
  int GetTimeWidth(BOOL bMs) const;
  // The short texts of the set status bits, joined by "-".
  static void GetStatusText(CString& text, ULONGLONG ullStatus, CProjekt* pProjekt);
  // By the time stamps of the values, seconds then milliseconds.
  static int CompareEntryTimes(const CEintrag& entry1, const CEintrag& entry2, BOOL bDescending);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  IZeilenListe* GetListe() const { return m_pListe; }
  const CString& GetColumnCodes() const { return m_strSpalten; }
  DWORD GetTimeType() const { return m_dwZeitTyp; }
  BOOL IsClassColour() const { return m_nKlassenFarbe != 0; }

 protected:
  // The column format of the list control's window, or null.
  const QV_CAmlCelListInfo* GetListInfo() const;
  // The format's SortDescending, else ascending.
  BOOL IsDescending() const;
  // The alarm class (bKlasse) or group of the number from the entry's project's alarm
  // module; none for 0 or without module.
  static CGruppe* FindGruppe(const CEintrag& entry, WORD wNummer, BOOL bKlasse);
  // The title from the format's title field, else from the settings key of the section;
  // then the default title when still empty, all through the project's text translation.
  void GetTitleFrom(int nColumn, CString& text, LPCWSTR pszSection, LPCTSTR pszFormatCodes, LPCTSTR pszKeyCodes);

 private:
  LONG GetStoredWidth(TCHAR cCode) const;

  CProjektPtr m_projekt;
  IZeilenListe* m_pListe = nullptr;
  CString m_strSpalten;
  DWORD m_dwZeitTyp = 0;
  // By column code, '0' to '9' then 'A' to 'R'.
  std::array<LONG, 28> m_breiten{};
  INT m_nKlassenFarbe = 0;
};

class CAlaZeile : public CZeile {
  DECLARE_DYNCREATE(CAlaZeile)

 public:
  CAlaZeile() = default;
  // Reads the alarm list's settings, its four colours and three prefixes.
  CAlaZeile(CProjekt* pProjekt, IZeilenListe* pListe);

  void Assign(const CZeile& other) override;
  LONG GetColumnColour(CEintrag& entry, TCHAR cCode) override;
  LONG GetColumnText(CString& text, CEintrag& entry, TCHAR cCode, BOOL bClassColour, BOOL bSecondary) override;
  void GetTitle(int nColumn, CString& text) override;
  int Compare(CEintrag& entry1, CEintrag& entry2, TCHAR cCode) override;
  // The list control's text colour; -1 without list control.
  LONG GetDefaultColour(CEintrag& entry) override;

  CString GetComesPrefix() const { return m_strPrefixKommt; }
  CString GetGoesPrefix() const { return m_strPrefixGeht; }
  CString GetQuitPrefix() const { return m_strPrefixQuit; }
  // Appends how long the alarm was active; nothing while it has not gone.
  static void FormatActiveTime(const CAlarm& alarm, BOOL bMs, CString& text);

  LONG m_nFarbeKommt = 0;
  LONG m_nFarbeGeht = 0;
  LONG m_nFarbeQuit = 0;
  LONG m_nFarbeGeloescht = 0;

 private:
  LONG KlassenFarbe(const CEintrag& entry, BOOL bClassColour) const;
  LONG ReaktivierungsFarbe(const CAlarm& alarm) const;

  CString m_strPrefixKommt;
  CString m_strPrefixGeht;
  CString m_strPrefixQuit;
};

class CCelZeile : public CZeile {
  DECLARE_DYNCREATE(CCelZeile)

 public:
  CCelZeile() = default;
  // Reads the event list's settings and the colours of sorted and unsorted events.
  CCelZeile(CProjekt* pProjekt, IZeilenListe* pListe);

  void Assign(const CZeile& other) override;
  // The sorted colour when the event has taken part in a sort, else the unsorted colour.
  LONG GetColumnColour(CEintrag& entry, TCHAR cCode) override;
  LONG GetColumnText(CString& text, CEintrag& entry, TCHAR cCode, BOOL bClassColour, BOOL bSecondary) override;
  void GetTitle(int nColumn, CString& text) override;
  // Marks both events as sorted, then orders them.
  int Compare(CEintrag& entry1, CEintrag& entry2, TCHAR cCode) override;
  LONG GetDefaultColour(CEintrag& entry) override { return GetColumnColour(entry, 0); }

  LONG m_nFarbeSortiert = 0;
  LONG m_nFarbeUnsortiert = 0;

 private:
  // The event's time relative to the one selected event; empty without one.
  void RelativeZeit(CString& text, const CEintrag& entry) const;
};
