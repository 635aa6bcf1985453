/*
 * Turns alarm and event entries into the columns of a list row, with their text, titles, widths
 * and sort order. The string m_strSpalten holds one code character per column; the methods that
 * take a position look up the code there and pass it to the methods that work by code.
 * ReadSettings fills that string, the widths and the time format, either from the list's column
 * format or from the project's profile, so it has to run before positions mean anything. Codes
 * that GetColumnText or Compare has no case for give an empty text or count as equal.
 */
#include "vynor/Listen/Zeile.h"

#include <algorithm>

#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/Dienste.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Listen/Bit64.h"
#include "vynor/Listen/ListenTexts.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNCREATE(CZeile, CObject)

namespace {

// The index of a column code in the row's widths; -1 for a character that is no code.
int CodeIndex(TCHAR cCode) {
  // '7' gives 7, 'C' gives 10 + 2 = 12 and 'R' gives 27, so the codes fill the 28 places of the
  // widths and title tables without a gap. A new code needs an entry in each of them.
  if (cCode >= u'0' && cCode <= u'9') return cCode - u'0';
  if (cCode >= u'A' && cCode <= u'R') return 10 + (cCode - u'A');
  return -1;
}

// The width settings of the rows read without column format, and their defaults.
struct BreitenSchluessel {
  TCHAR cCode;
  LPCWSTR pszKey;
  // A default of -1 leaves the width open; GetColumnWidth then works it out from the time format.
  INT nDefault;
};

// Code '2' is missing on purpose of its key: that differs between the alarm and the event section,
// so ReadSettings reads it on its own. The order of the entries is free, since each carries its
// code.
constexpr BreitenSchluessel kBreiten[] = {
    {u'0', u"VAR_ANZ", 32},           {u'1', u"TAG_ANZ", 40},           {u'6', u"STAT_ANZ", 4},
    {u'8', u"USER_ANZ", 6},           {u'K', u"USERNAME_ANZ", 6},       {u'9', u"COMPUTER_ANZ", 48},
    {u'7', u"WERT_ANZ", 10},          {u'D', u"RTEXT_ANZ", 45},         {u'E', u"PROJECT_ANZ", 31},
    {u'F', u"CLASS_ANZ", 31},         {u'J', u"CLASSNR_ANZ", 31},       {u'G', u"GROUP_ANZ", 31},
    {u'I', u"GROUPNR_ANZ", 31},       {u'L', u"STATUSCAPTIONNR_ANZ", 31}, {u'3', u"COMES_ANZ", -1},
    {u'4', u"GOES_ANZ", -1},          {u'5', u"QUIT_ANZ", -1},          {u'C', u"REACT_STAT_ANZ", 1},
    {u'A', u"REACT_TIME_ANZ", 1},     {u'B', u"REACT_COUNT_ANZ", 1},    {u'H', u"TIME_LASTING_ANZ", -1},
    {u'M', u"GROUPSYMBOL_ANZ", 1},    {u'N', u"RESOURCELABEL_ANZ", 1},  {u'O', u"AREA_ANZ", 1},
    {u'P', u"CLASSSYMBOL_ANZ", 1},    {u'Q', u"AREANR_ANZ", 1},         {u'R', u"UNIT_ANZ", 1},
};

// The language library's name of each column code, '0' to '9' then 'A' to 'R'.
constexpr UINT kTitelTexte[28] = {
    IDS_SPALTE_VARIABLE,    IDS_SPALTE_KENNUNG,      IDS_SPALTE_TEXT,         IDS_SPALTE_KOMMT,
    IDS_SPALTE_GEHT,        IDS_SPALTE_QUIT,         IDS_SPALTE_STATUS,       IDS_SPALTE_WERT,
    IDS_SPALTE_USER,        IDS_SPALTE_COMPUTER,     IDS_SPALTE_REAKT_ZEIT,   IDS_SPALTE_REAKT_ANZ,
    IDS_SPALTE_REAKT_STATUS, IDS_SPALTE_KOMMENTAR,   IDS_SPALTE_PROJEKT,      IDS_SPALTE_KLASSE,
    IDS_SPALTE_GRUPPE,      IDS_SPALTE_AKTIV,        IDS_SPALTE_GRUPPE_NR,    IDS_SPALTE_KLASSE_NR,
    IDS_SPALTE_USERNAME,    IDS_SPALTE_ALARMSTATUS,  IDS_SPALTE_GRUPPE_SYMBOL, IDS_SPALTE_RESSOURCE,
    IDS_SPALTE_BEREICH,     IDS_SPALTE_KLASSE_SYMBOL, IDS_SPALTE_BEREICH_NR,  IDS_SPALTE_EINHEIT,
};

// The title settings of the column codes, '0' to '9' then 'A' to 'R'.
constexpr LPCWSTR kTitelSchluessel[28] = {
    u"TITLE_NAME",        u"TITLE_TAGNR",        u"TITLE_TEXT",          u"TITLE_COMES",
    u"TITLE_GOES",        u"TITLE_QUIT",         u"TITLE_STATUS",        u"TITLE_VALUE",
    u"TITLE_USER",        u"TITLE_COMP",         u"TITLE_REACT_TIME",    u"TITLE_REACT_COUNT",
    u"TITLE_REACT_STAT",  u"TITLE_ACT_TEXT",     u"TITLE_PROJECT",       u"TITLE_CLASS",
    u"TITLE_GROUP",       u"TITLE_TIME_LASTING", u"TITLE_GROUPNR",       u"TITLE_CLASSNR",
    u"TITLE_USERNAME",    u"TITLE_STATUSCAPTION", u"TITLE_GROUPSYMBOL",  u"RESOURCELABEL",
    u"AREA",              u"TITLE_CLASSSYMBOL",  u"AREANR",              u"UNIT",
};

// Also used for class and group numbers, which fit into a double without loss.
int Vergleiche(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }
int Vorzeichen(int n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

// The comment of an entry; a comment area whose first unit has the low byte 1 holds no text.
CString Kommentar(const CEintrag& entry) {
  if ((entry.m_szText[0] & 0xFF) == 1) return CString();
  // The search stops at the end of the array, so a comment that fills the area without a closing
  // null is still taken at its full length and not read beyond it.
  const auto* pEnde = std::find(std::begin(entry.m_szText), std::end(entry.m_szText), u'\0');
  return CString(entry.m_szText, static_cast<int>(pEnde - std::begin(entry.m_szText)));
}

CString Uebersetzt(CProjekt* pProjekt, const CString& text) {
  return pProjekt != nullptr ? pProjekt->Translate(text) : text;
}

// The alarm area of the entry's variable; none without variable, table or area.
CBereich* BereichDes(const CEintrag& entry) {
  const CVariableRT* pVariable = entry.GetVariable();
  CBereichListe* pBereiche = entry.GetProjekt() != nullptr ? entry.GetProjekt()->GetAlarmAreas() : nullptr;
  CBereich* pBereich = nullptr;
  if (pVariable == nullptr || pBereiche == nullptr || !LookupWordKey(*pBereiche, pVariable->GetAlarmDomain(), pBereich))
    return nullptr;
  return pBereich;
}

CString EintragsText(CEintrag& entry, BOOL bSecondary) {
  CString text;
  entry.GetText(text, nullptr, bSecondary, TRUE);
  return text;
}

BOOL IstZahlVariable(const CEintrag& entry) {
  // TRUE also guarantees that the entry has a variable; GetColumnText relies on this when it
  // formats the value without a further null check.
  return entry.GetVariable() != nullptr && !entry.GetVariable()->IsStringValue();
}

}  // namespace

CZeile::CZeile() {
  // These are the seven codes for which GetColumnWidth can work out a width. The -1 marks them as
  // open until ReadSettings stores something else.
  for (TCHAR cCode : {u'3', u'4', u'5', u'H', u'A', u'C', u'B'}) m_breiten[CodeIndex(cCode)] = -1;
}

CZeile::CZeile(CProjekt* pProjekt, IZeilenListe* pListe) : CZeile() {
  m_projekt.SetProjekt(pProjekt);
  m_pListe = pListe;
}

CZeile::CZeile(const CZeile& other) : CZeile() { Assign(other); }

CZeile& CZeile::operator=(const CZeile& other) {
  Assign(other);
  return *this;
}

// The project reference is not among the copied fields, so the target keeps its own. List,
// columns, time format, widths and class colour are taken over.
void CZeile::Assign(const CZeile& other) {
  if (&other == this) return;
  m_pListe = other.m_pListe;
  m_strSpalten = other.m_strSpalten;
  m_dwZeitTyp = other.m_dwZeitTyp;
  m_breiten = other.m_breiten;
  m_nKlassenFarbe = other.m_nKlassenFarbe;
}

const QV_CAmlCelListInfo* CZeile::GetListInfo() const {
  return m_pListe != nullptr ? m_pListe->GetListInfo() : nullptr;
}

BOOL CZeile::IsDescending() const {
  const QV_CAmlCelListInfo* pInfo = GetListInfo();
  return pInfo != nullptr && pInfo->m_bSortDescending;
}

void CZeile::ReadSettings(BOOL bAlarmList, CProjekt* pProjekt) {
  const LPCWSTR pszSection = bAlarmList ? u"ALARM" : u"BTB";
  // A column format takes precedence: columns, time format and widths then come from it alone, and
  // the profile supplies just the class colour. With neither format nor project, the row keeps
  // what it had.
  if (const QV_CAmlCelListInfo* pInfo = GetListInfo()) {
    m_strSpalten = pInfo->m_strEntry;
    if (pInfo->m_bIsDate) m_dwZeitTyp |= ZEILE_ZEIT_DATUM;
    if (pInfo->m_bIsTime) m_dwZeitTyp |= ZEILE_ZEIT_UHRZEIT;
    if (pInfo->m_bIsMilliseconds) m_dwZeitTyp |= ZEILE_ZEIT_MS;
    // The reverse of CodeIndex: 9 gives '9', 10 gives 'A' and 27 gives 'R'.
    for (int i = 0; i < 28; ++i) m_breiten[i] = *pInfo->WidthField(static_cast<TCHAR>(i < 10 ? u'0' + i : u'A' + i - 10));
  } else if (pProjekt != nullptr) {
    // Each character of the default is a column: "03452" shows variable, come, gone and
    // acknowledged times and the text, "032D" shows variable, come time, text and comment.
    pProjekt->GetProfileString(m_strSpalten, pszSection, bAlarmList ? u"ALARMLISTE" : u"BTBLISTE",
                               bAlarmList ? u"03452" : u"032D", FALSE);
    m_dwZeitTyp = static_cast<DWORD>(pProjekt->GetProfileInt(pszSection, u"ZEIT_TYP", 6, FALSE));
    m_breiten[CodeIndex(u'2')] = pProjekt->GetProfileInt(pszSection, bAlarmList ? u"ALA_ANZ" : u"TXT_ANZ", 40, FALSE);
    for (const BreitenSchluessel& s : kBreiten)
      m_breiten[CodeIndex(s.cCode)] = pProjekt->GetProfileInt(pszSection, s.pszKey, s.nDefault, FALSE);
  }
  if (pProjekt != nullptr) m_nKlassenFarbe = pProjekt->GetProfileInt(pszSection, u"COLOR_CLASS", 1, FALSE);
}

TCHAR CZeile::GetColumnCode(int nColumn) const {
  // A position outside the string gives code 0, which CodeIndex answers with -1. Such a column has
  // width 0, an empty text and no influence on sorting, so callers need no range check of their
  // own.
  return nColumn >= 0 && nColumn < m_strSpalten.GetLength() ? m_strSpalten[nColumn] : TCHAR(0);
}

LONG CZeile::GetColumnTextAt(CString& text, CEintrag& entry, int nColumn, BOOL bClassColour, BOOL bSecondary) {
  return GetColumnText(text, entry, GetColumnCode(nColumn), bClassColour, bSecondary);
}

int CZeile::CompareAt(CEintrag& entry1, CEintrag& entry2, int nColumn) {
  return Compare(entry1, entry2, GetColumnCode(nColumn));
}

LONG CZeile::GetColumnColourAt(CEintrag& entry, int nColumn) { return GetColumnColour(entry, GetColumnCode(nColumn)); }

LONG CZeile::GetStoredWidth(TCHAR cCode) const {
  const int i = CodeIndex(cCode);
  return i >= 0 ? m_breiten[i] : 0;
}

int CZeile::GetColumnWidth(int nColumn) const {
  const TCHAR cCode = GetColumnCode(nColumn);
  const LONG nBreite = GetStoredWidth(cCode);
  // Only -1 asks for a computed width; a stored 0 is returned as it is.
  if (nBreite != -1) return nBreite;
  switch (cCode) {
    case u'3':
    case u'4':
    case u'A':
      return GetTimeWidth(TRUE);
    case u'5':
      return GetTimeWidth(FALSE);
    case u'B':
      return 7;
    case u'C':
      // Takes the width stored for code '6', which is 4 by default in the profile.
      return GetStoredWidth(u'6');
    case u'H':
      // The widths just hold a two-digit day count from FormatDuration: "99 23:59:59" has 11
      // characters, and ".999" makes it 15.
      return (m_dwZeitTyp & ZEILE_ZEIT_MS) != 0 ? 15 : 11;
    default:
      return nBreite;
  }
}

void CZeile::GetRowText(CString& text, CEintrag& entry, TCHAR cSeparator, BOOL bSecondary) {
  text.Empty();
  CString spalte;
  for (int i = 0; i < m_strSpalten.GetLength(); ++i) {
    GetColumnText(spalte, entry, m_strSpalten[i], FALSE, bSecondary);
    text += spalte;
    // The separator also follows the last column: the texts a and b with ';' give "a;b;". A reader
    // of the row must expect the empty field at the end.
    text += cSeparator;
  }
}

void CZeile::GetDefaultTitle(int nColumn, CString& text) const {
  text.Empty();
  const int i = CodeIndex(GetColumnCode(nColumn));
  if (i >= 0) text.LoadString(kTitelTexte[i]);
  // The "@" is put in front even if no name was found, so a position without a column has the
  // title "@". GetTitleFrom passes the result on to the project's translation.
  text = u"@" + text;
}

void CZeile::GetTitle(int nColumn, CString& text) { GetDefaultTitle(nColumn, text); }

void CZeile::GetTitleFrom(int nColumn, CString& text, LPCWSTR pszSection, LPCTSTR pszFormatCodes,
                          LPCTSTR pszKeyCodes) {
  text.Empty();
  const TCHAR cCode = GetColumnCode(nColumn);
  const int i = CodeIndex(cCode);
  // The two code strings are sets of characters that say which columns may have a title of their
  // own. With a column format the profile is not asked, even if the format's title is empty; an
  // empty result from either source falls back to the default title.
  if (const QV_CAmlCelListInfo* pInfo = GetListInfo()) {
    if (i >= 0 && CString(pszFormatCodes).Find(cCode) >= 0) text = *pInfo->TitleField(cCode);
  } else if (i >= 0 && GetProjekt() != nullptr && CString(pszKeyCodes).Find(cCode) >= 0) {
    GetProjekt()->GetProfileString(text, pszSection, kTitelSchluessel[i], u"", FALSE);
  }
  if (text.IsEmpty()) GetDefaultTitle(nColumn, text);
  text = Uebersetzt(GetProjekt(), text);
}

void CZeile::FormatTimeStamp(CString& text, DWORD dwSek, WORD wMs) const {
  // Time 0 stands for "no time" and clears the text, while any other time is appended to it.
  // Callers that want just the time must pass an empty string.
  if (dwSek == 0) {
    text.Empty();
    return;
  }
  TCHAR szPuffer[40] = {};
  if ((m_dwZeitTyp & ZEILE_ZEIT_DATUM) != 0) {
    c_TimeDatum(szPuffer, dwSek);
    text += szPuffer;
    text += u" ";
  }
  if ((m_dwZeitTyp & ZEILE_ZEIT_UHRZEIT) != 0) {
    c_TimeZeit(szPuffer, dwSek);
    text += szPuffer;
    // A value above 1000 suppresses the milliseconds even if the format has them; GetTimeWidth
    // uses this. 7 is written as ".007".
    if ((m_dwZeitTyp & ZEILE_ZEIT_MS) != 0 && wMs <= 1000) text.AppendFormat(u".%03u", static_cast<UINT>(wMs));
  }
}

// Appends days and time of day: 90061 seconds are 1 day, 1 hour, 1 minute and 1 second, written "1
// 01:01:01". With bMs, 90061250 gives "1 01:01:01.250".
void CZeile::FormatDuration(CString& text, LONGLONG nAmount, BOOL bMs) {
  const LONGLONG nSek = bMs ? nAmount / 1000 : nAmount;
  const int nTage = static_cast<int>(nSek / 86400), nStunden = static_cast<int>(nSek / 3600 % 24);
  const int nMinuten = static_cast<int>(nSek / 60 % 60), nSekunden = static_cast<int>(nSek % 60);
  if (bMs) {
    text.AppendFormat(u"%i %02i:%02i:%02i.%03i", nTage, nStunden, nMinuten, nSekunden, static_cast<int>(nAmount % 1000));
  } else {
    text.AppendFormat(u"%i %02i:%02i:%02i", nTage, nStunden, nMinuten, nSekunden);
  }
}

// Measures instead of calculating: it formats a late time on the 20th of every month, because the
// length of a date may depend on the month, and adds 3 to the longest text. 500 yields three
// digits of milliseconds, 2000 is out of range and yields none.
int CZeile::GetTimeWidth(BOOL bMs) const {
  int nLaengste = 0;
  for (int nMonat = 1; nMonat <= 12; ++nMonat) {
    const LONGLONG moment = c_timeGet_Date_Time(nullptr, 2000, nMonat, 20, 23, 59, 0);
    CString text;
    FormatTimeStamp(text, static_cast<DWORD>(moment), bMs ? 500 : 2000);
    nLaengste = std::max(nLaengste, text.GetLength());
  }
  return nLaengste + 3;
}

void CZeile::GetStatusText(CString& text, ULONGLONG ullStatus, CProjekt* pProjekt) {
  text.Empty();
  if (pProjekt == nullptr) return;
  for (UINT nBit = 0; nBit < 64; ++nBit) {
    if (!TestBit64(ullStatus, nBit)) continue;
    TCHAR szBit[255] = {};
    pProjekt->GetStatusBitText(szBit, 255, static_cast<int>(nBit), FALSE);
    // Skipped before the dash is added, so a bit without a text leaves no double dash. If bits 0,
    // 4 and 5 are set and 4 has no text, the result is the text of 0, a dash and the text of 5.
    if (szBit[0] == 0) continue;
    if (!text.IsEmpty()) text += u"-";
    text += szBit;
  }
}

// Milliseconds count only when the seconds are equal. Descending order flips the sign, so equal
// times stay 0 either way.
int CZeile::CompareEntryTimes(const CEintrag& entry1, const CEintrag& entry2, BOOL bDescending) {
  int n = 0;
  if (entry1.GetZeitSek() != entry2.GetZeitSek()) {
    n = entry1.GetZeitSek() < entry2.GetZeitSek() ? -1 : 1;
  } else if (entry1.GetZeitMs() != entry2.GetZeitMs()) {
    n = entry1.GetZeitMs() < entry2.GetZeitMs() ? -1 : 1;
  }
  return bDescending ? -n : n;
}

CGruppe* CZeile::FindGruppe(const CEintrag& entry, WORD wNummer, BOOL bKlasse) {
  // The cast is unchecked and depends on ModulFuer returning a CDlgAlarm when it is called with
  // TRUE.
  const auto* pModul = static_cast<const CDlgAlarm*>(CDlgAllg::ModulFuer(entry.GetProjekt(), TRUE));
  return pModul != nullptr ? pModul->GetGruppeKlasse(wNummer, bKlasse) : nullptr;
}

LONG CZeile::GetColumnColour(CEintrag&, TCHAR) { return kKeineFarbe; }

LONG CZeile::GetDefaultColour(CEintrag&) { return kKeineFarbe; }

LONG CZeile::GetColumnText(CString& text, CEintrag& entry, TCHAR cCode, BOOL, BOOL bSecondary) {
  // Cleared first because GetRowText reuses one string for all columns; a code without a case
  // would otherwise repeat the column before it.
  text.Empty();
  CVariableRT* pVariable = entry.GetVariable();
  CProjekt* pProjekt = entry.GetProjekt();
  switch (cCode) {
    case u'0':
      if (pVariable != nullptr) text = pVariable->GetName();
      break;
    case u'1':
      if (pVariable != nullptr) text = Uebersetzt(pProjekt, pVariable->GetTagname());
      break;
    case u'7':
      if (IstZahlVariable(entry)) {
        // Value, number of digits and the unit of code 'R' all switch with bSecondary, so value
        // and unit match only if both columns are fetched with the same flag.
        const double dWert = bSecondary ? pVariable->ToSecondaryUnit(entry.m_dWert) : entry.m_dWert;
        const int nStellen = bSecondary ? pVariable->GetDecimals() : pVariable->GetDigits();
        std::vector<TCHAR> puffer(QV_FlotostrChars(nStellen));
        FunktionFlotostr(dWert, puffer.data(), nStellen);
        text = puffer.data();
      }
      break;
    case u'8':
      text = entry.m_szUser;
      break;
    case u'9':
      text = entry.m_szComputer;
      break;
    case u'D':
      text = Kommentar(entry);
      break;
    case u'E':
      if (pProjekt != nullptr) text = pProjekt->GetName();
      break;
    case u'F':
      text.Format(u"%u", static_cast<UINT>(entry.m_wKlasse));
      break;
    case u'G':
      text.Format(u"%u", static_cast<UINT>(entry.m_wGruppe));
      break;
    case u'K':
      if (pProjekt != nullptr && pProjekt->GetUserListe() != nullptr)
        pProjekt->GetUserListe()->LookupUserName(CString(entry.m_szUser), text);
      break;
    case u'N':
      if (pVariable != nullptr) text = pVariable->GetRecourceslabel();
      break;
    case u'O':
      if (const CBereich* pBereich = BereichDes(entry)) text = pBereich->GetName();
      break;
    case u'Q':
      // No null check on the variable is needed, since BereichDes finds no area without one.
      if (BereichDes(entry) != nullptr) text.Format(u"%u", static_cast<UINT>(pVariable->GetAlarmDomain()));
      break;
    case u'R':
      if (pVariable != nullptr) text = bSecondary ? pVariable->GetUnitText() : pVariable->GetUnit();
      break;
    default:
      break;
  }
  return 0;
}

int CZeile::Compare(CEintrag& entry1, CEintrag& entry2, TCHAR cCode) {
  auto texte = [](const CString& a, const CString& b) { return Vorzeichen(lstrcmpW(a, b)); };
  CVariableRT* pVar1 = entry1.GetVariable();
  CVariableRT* pVar2 = entry2.GetVariable();
  switch (cCode) {
    case u'0':
    case u'1': {
      // An entry without a variable sorts before one that has it, and two without are equal: the
      // difference of the two tests gives -1, 1 or 0.
      if (pVar1 == nullptr || pVar2 == nullptr) return (pVar1 != nullptr) - (pVar2 != nullptr);
      CString a, b;
      GetColumnText(a, entry1, cCode, FALSE, TRUE);
      GetColumnText(b, entry2, cCode, FALSE, TRUE);
      return texte(a, b);
    }
    case u'2':
      return texte(EintragsText(entry1, TRUE), EintragsText(entry2, TRUE));
    case u'3':
      return CompareEntryTimes(entry1, entry2, FALSE);
    // Sorted by the text that the status bits give, not by their number, so the order follows what
    // GetStatusText builds for each entry.
    case u'6': {
      CString a, b;
      GetStatusText(a, entry1.m_Wert.GetStatus(), entry1.GetProjekt());
      GetStatusText(b, entry2.m_Wert.GetStatus(), entry2.GetProjekt());
      return texte(a, b);
    }
    case u'7':
      if (IstZahlVariable(entry1) && IstZahlVariable(entry2)) return Vergleiche(entry1.m_dWert, entry2.m_dWert);
      return IstZahlVariable(entry1) ? 1 : -1;
    case u'8':
    case u'K':
      // Both codes sort by the user field of the entry; the name that column 'K' shows is not
      // looked up for the comparison.
      return texte(entry1.m_szUser, entry2.m_szUser);
    case u'9':
      return texte(entry1.m_szComputer, entry2.m_szComputer);
    case u'D':
      return texte(Kommentar(entry1), Kommentar(entry2));
    case u'E':
      return texte(entry1.GetProjekt() != nullptr ? CString(entry1.GetProjekt()->GetName()) : CString(),
                   entry2.GetProjekt() != nullptr ? CString(entry2.GetProjekt()->GetName()) : CString());
    case u'F':
    case u'J':
      // Compared as numbers, so class 9 comes before class 10, which a comparison of the column
      // texts would reverse.
      return Vergleiche(entry1.m_wKlasse, entry2.m_wKlasse);
    case u'G':
    case u'I':
      return Vergleiche(entry1.m_wGruppe, entry2.m_wGruppe);
    default:
      return 0;
  }
}
