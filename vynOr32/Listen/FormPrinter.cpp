/*
 * Turns text forms for alarm and event logs into printed lines, and opens and closes a parallel
 * port. LoadForm reads the form, and ParseForm replaces each known @ keyword in m_formText by '@'
 * plus a number without changing the text's length. SplitFormIntoLines cuts that text into header,
 * body and footer, held as offsets, and FormatLine fills such a line through FormatValue and
 * AppendField. Printing needs the order OpenPrinter, StartDocument and ComputePageLayout, then
 * StartPage, DrawLine and EndPage for a page, and EndDocument last. m_nLine holds the position on
 * the page; the caller moves it on and resets it.
 */
#include "vynor/Listen/FormPrinter.h"

#include <algorithm>
#include <array>

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_GdiRecords.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/App/Printing.h"
#include "vynor/App/Vynor.h"
#include "vynor/Listen/Zeile.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/User.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr DWORD kMaxFormBytes = 65535;
// Lies above the limit of 1000 that FormatTime accepts, so a time passed with it is printed
// without a fraction.
constexpr WORD kNoMilliseconds = 2000;
constexpr int kTimeTextChars = 64;

// ParseForm stores these numbers as characters in the form text. 0 means no field and would also
// end the line it stands in. kZtReakt is 10 and kHeadZeit is 13, the codes of '\n' and '\r', so
// code that looks for line ends must not take the character behind an '@' for one.
enum Keyword : int {
  kNone = 0,
  kDatZeitKommt, kDatZeitGeht, kDatZeitOk, kDatZeitReakt, kZeit, kDatZeit, kZtKommt, kZtGeht, kZeitOk, kZtReakt,
  kHeadDatZeit, kHeadDatum, kHeadZeit, kSeite, kAg, kAk, kAgName, kAkName, kKanalName, kTagNr, kAMeldung,
  kAnwendung, kUser, kUserName, kRechner, kReaktAnz, kStatus, kWert, kReaktionsText, kTimeLasting,
};

struct KeywordInfo {
  const char16_t* pszName;
  Keyword keyword;
  // In an event form such a keyword counts as unknown, because the times behind it are held by
  // CAlarm and not by other entries.
  bool bAlarmOnly;
};

// The order is free although ZEIT is the start of ZEITOK: LookupKeyword compares whole names and
// ParseForm collects the whole word first.
constexpr KeywordInfo kKeywords[] = {
    {u"DATZEITKOMMT", kDatZeitKommt, false}, {u"DATZEITGEHT", kDatZeitGeht, true},
    {u"DATZEITOK", kDatZeitOk, true},        {u"DATZEITREAKT", kDatZeitReakt, true},
    {u"ZEIT", kZeit, false},                 {u"DATZEIT", kDatZeit, false},
    {u"ZTKOMMT", kZtKommt, false},           {u"ZTGEHT", kZtGeht, true},
    {u"ZEITOK", kZeitOk, true},              {u"ZTREAKT", kZtReakt, true},
    {u"HEADDATZEIT", kHeadDatZeit, false},   {u"HEADDATUM", kHeadDatum, false},
    {u"HEADZEIT", kHeadZeit, false},         {u"SEITE", kSeite, false},
    {u"AG", kAg, false},                     {u"AK", kAk, false},
    {u"AGNAME", kAgName, false},             {u"AKNAME", kAkName, false},
    {u"KANALNAME", kKanalName, false},       {u"TAGNR", kTagNr, false},
    {u"AMELDUNG", kAMeldung, false},         {u"ANWENDUNG", kAnwendung, false},
    {u"USER", kUser, false},                 {u"USERNAME", kUserName, false},
    {u"RECHNER", kRechner, false},           {u"REAKTANZ", kReaktAnz, false},
    {u"STATUS", kStatus, false},             {u"WERT", kWert, false},
    {u"REAKTIONSTEXT", kReaktionsText, false}, {u"TIMELASTING", kTimeLasting, false},
};

bool IsKeywordChar(TCHAR c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'); }

// pfnText is not told the size of the buffer, so its text has to fit into kTimeTextChars
// characters including the closing zero.
CString TimeText(int (*pfnText)(TCHAR*, LONGLONG), LONGLONG moment) {
  TCHAR szText[kTimeTextChars] = {};
  pfnText(szText, moment);
  return szText;
}

// The state prefix of ZEIT and DATZEIT and the time of that state; false for other states.
bool StateTime(CEintrag& entry, const TCHAR*& pszPrefix, DWORD& dwTime, WORD& wMs) {
  auto* pAlarm = dynamic_cast<CAlarm*>(&entry);
  switch (entry.GetZustand()) {
    case 1:
      pszPrefix = u">> ";
      dwTime = entry.GetZeitSek();
      wMs = entry.GetZeitMs();
      return true;
    case 2:
      // States 2, 3 and 14 take their time from CAlarm members, so an entry that is no alarm has a
      // state time in state 1 only.
      if (pAlarm == nullptr) return false;
      pszPrefix = u"<< ";
      dwTime = pAlarm->m_tGeht;
      wMs = pAlarm->m_wMsGeht;
      return true;
    case 3:
      if (pAlarm == nullptr) return false;
      pszPrefix = u"-- ";
      dwTime = pAlarm->m_tQuit;
      wMs = kNoMilliseconds;
      return true;
    case 14:
      if (pAlarm == nullptr) return false;
      pszPrefix = u"-> ";
      dwTime = pAlarm->m_tReaktiviert;
      wMs = pAlarm->m_wMsReaktiviert;
      return true;
    default:
      return false;
  }
}

}  // namespace

// Only the two online kinds take a port name from the settings; the others start without one.
// Online alarms start with m_bShowsAcknowledgements off, and ParseForm switches it on when the
// form needs it.
CFormPrinter::CFormPrinter(CProjekt* pProjekt, DWORD dwKind)
    : m_projekt(pProjekt), m_dwKind(dwKind), m_bShowsAcknowledgements(dwKind != kOnlineAlarms) {
  if (dwKind == kOnlineAlarms || dwKind == kOnlineEvents) m_strPrinterName = CVynor::GetIniString(u"DRUCKER", u"ALARM", u"");
}

// The font is deleted before the device context it was made for. This relies on EndPage having
// taken it out of the context, since GDI does not delete a font that is still selected.
CFormPrinter::~CFormPrinter() {
  ClosePort();
  m_pFont.reset();
  if (m_hPrinter != nullptr) DeleteDC(m_hPrinter);
}

bool CFormPrinter::LoadForm() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return false;
  const char16_t* pszPlain = IsAlarmForm() ? u"ALARM.FRM" : u"BTB.FRM";
  CString strPath;
  bool bFound = false;
  // The two list kinds prefer their own form and fall back to the plain one if it is not found.
  // The online kinds and the archive go straight to the plain form.
  if (m_dwKind == kListAlarms || m_dwKind == kListEvents)
    bFound = pProjekt->FindCustomFile(m_dwKind == kListAlarms ? u"ALAR_G.FRM" : u"BTB_G.FRM", u"\\vynor\\custom\\lists", &strPath);
  if (!bFound) bFound = pProjekt->FindCustomFile(pszPlain, u"\\vynor\\custom\\lists", &strPath);
  return ReadFormFile(strPath, bFound, kMaxFormBytes);
}

// Replaces m_formText by the file's text and parses it at once. On false the former text is
// untouched, since the assignment comes after the last check. A missing file is logged, while one
// that is too long or cannot be read completely is refused silently.
bool CFormPrinter::ReadFormFile(const CString& strPath, bool bFound, ULONGLONG nMaxBytes) {
  CFile file;
  if (!bFound || strPath.IsEmpty() || !file.Open(strPath, CFile::modeRead | CFile::shareDenyNone)) {
    qv_ErrorLog(u"FormPrinter", __LINE__, u"die Datei für den Ausdruck eines offenen oder geschlossenen Protokolls existiert nicht");
    return false;
  }
  const ULONGLONG nLength = file.GetLength();
  // Checked before the buffer is allocated and before the length is narrowed to UINT for Read.
  if (nLength > nMaxBytes) return false;
  // The extra zero byte ends the text for CStringA, which reads up to the first zero; a zero byte
  // inside the file would cut the form there.
  std::vector<char> bytes(static_cast<std::size_t>(nLength) + 1, 0);
  if (file.Read(bytes.data(), static_cast<UINT>(nLength)) != nLength) return false;
  const CString text(CStringA(bytes.data()));
  m_formText.assign(text.GetString(), text.GetString() + text.GetLength());
  m_formText.push_back(0);
  ParseForm();
  return true;
}

int CFormPrinter::LookupKeyword(const CString& strKeyword) const {
  for (const KeywordInfo& info : kKeywords) {
    if (strKeyword.CompareNoCase(info.pszName) != 0) continue;
    if (info.bAlarmOnly && !IsAlarmForm()) return kNone;
    return info.keyword;
  }
  return kNone;
}

// Rewrites the text in place, so columns and line ends keep their positions. In "@SEITE" the S
// becomes character 14 and the other four letters become blanks, which AppendField later uses as
// room for the value. Letters or digits directly behind a keyword belong to it, so "@AG1" is
// unknown. Run it once per text: a second pass would find no letters behind the '@' and blank out
// the fields.
void CFormPrinter::ParseForm() {
  for (std::size_t i = 0; i + 1 < m_formText.size(); ++i) {
    if (m_formText[i] != u'@') continue;
    CString strKeyword;
    std::size_t j = i + 1;
    for (; j + 1 < m_formText.size() && IsKeywordChar(m_formText[j]); ++j) {
      strKeyword += m_formText[j];
      m_formText[j] = u' ';
    }
    const int nKeyword = strKeyword.IsEmpty() ? kNone : LookupKeyword(strKeyword);
    // Matters for online alarms, as the constructor has already set the flag for the other kinds.
    // These three keywords can show the acknowledgement time.
    if (m_dwKind != kArchive && (nKeyword == kDatZeitOk || nKeyword == kZeit || nKeyword == kZeitOk))
      m_bShowsAcknowledgements = true;
    if (nKeyword != kNone) {
      m_formText[i + 1] = static_cast<TCHAR>(nKeyword);
    } else {
      // Since the letters are blank by now, removing the '@' leaves only blanks of the same width,
      // and the rest of the line does not move.
      qv_ErrorLog(u"FormPrinter", __LINE__, u"ungültiges Schlüsselwort im FRM-File");
      m_formText[i] = u' ';
    }
    // The loop's ++i then continues at j, the first character behind the keyword, which may itself
    // be the next '@'.
    i = j - 1;
  }
}

// Expects parsed text and stops at the first zero, which AddLines has put in place of the line
// end. Characters outside fields are copied unchanged; FormatField reports how many form
// characters a field has used up.
void CFormPrinter::FormatLine(LPCTSTR pszForm, CString& strOut, CEintrag* pEntry) {
  strOut.Empty();
  if (pszForm == nullptr) return;
  for (LPCTSTR p = pszForm; *p != 0;) {
    if (*p != u'@') {
      strOut += *p++;
      continue;
    }
    p += FormatField(p, strOut, pEntry);
  }
}

int CFormPrinter::FormatField(LPCTSTR pszAt, CString& strOut, CEintrag* pEntry) {
  CString strValue;
  if (pszAt[1] != 0) FormatValue(pszAt[1], strValue, pEntry);
  return AppendField(pszAt, strOut, strValue);
}

// Writes the value over the form from the '@' onwards, padded with blanks or cut to the room
// there. The return value is the number of form characters consumed, at least 1, so FormatLine
// always moves on. For "@SEITE  X" the X stands at index 8: seven characters of the value are
// written, 7 is returned, and the blank at index 7 is copied from the form. A page number 3 thus
// gives "3", seven blanks and X.
int CFormPrinter::AppendField(LPCTSTR pszAt, CString& strOut, const CString& strValue) {
  auto valueAt = [&](int n) { return n < strValue.GetLength() ? strValue[n] : u' '; };
  strOut += valueAt(0);
  strOut += valueAt(1);
  if (pszAt[1] == 0) return 1;
  if (pszAt[2] == 0) return 2;
  int n = 2;
  // p runs one character ahead of the place being filled. That way printing text ends the field
  // one place early and a blank remains between value and text.
  for (LPCTSTR p = pszAt + 3; *p != 0; ++p, ++n) {
    const TCHAR c = *p;
    // Blanks and characters beyond '~' count as room for the value. An '@' does not break here
    // because the line below still has to write a character before it.
    if (c >= u'!' && c <= u'~' && c != u'@') break;
    strOut += valueAt(n);
    if (c == u'@' || c == u'\r' || c == u'\n') break;
  }
  return n;
}

// Bit 1 of m_dwTimeType asks for milliseconds and bit 2 for the time itself. Type 6 therefore
// gives "hh:mm:ss", type 7 adds ".mmm", and type 1 leaves a set time empty.
void CFormPrinter::FormatTime(CString& strOut, DWORD dwSeconds, WORD wMilliseconds) const {
  strOut.Empty();
  if (dwSeconds == 0) {
    // A time that is not set gives 12 or 8 blanks, the width of a time with or without
    // milliseconds, so that text put behind it keeps its column.
    strOut = (m_dwTimeType & 1) != 0 ? u"            " : u"        ";
    return;
  }
  if ((m_dwTimeType & 2) == 0) return;
  strOut = TimeText(c_TimeZeit, dwSeconds);
  if ((m_dwTimeType & 1) != 0 && wMilliseconds <= 1000) strOut.AppendFormat(u".%03u", static_cast<UINT>(wMilliseconds));
}

// Leaves strOut empty when the value does not exist. pEntry is null for header and footer lines:
// entry fields then stay empty, while user, computer and application name come from the running
// session and the printer's project. pAlarm is null for events as well, which empties the alarm
// fields.
void CFormPrinter::FormatValue(int nKeyword, CString& strOut, CEintrag* pEntry) {
  strOut.Empty();
  CProjekt* pProjekt = GetProjekt();
  auto* pAlarm = dynamic_cast<CAlarm*>(pEntry);
  CVariableRT* pVariable = pEntry != nullptr ? pEntry->GetVariable() : nullptr;
  auto dateAndTime = [&](DWORD dwTime, WORD wMs) {
    CString strTime;
    FormatTime(strTime, dwTime, wMs);
    strOut = TimeText(c_TimeDatum, dwTime) + u" " + strTime;
  };
  auto translated = [&](const CString& text) { return pProjekt != nullptr ? pProjekt->Translate(text) : text; };
  auto groupName = [&](WORD wNumber, bool bClass) {
    auto* pRT = dynamic_cast<CProjektRT*>(pProjekt);
    CGruppenListe* pListe = pRT != nullptr ? (bClass ? pRT->GetAlarmClasses() : pRT->GetAlarmGroups()) : nullptr;
    CGruppe* pGruppe = nullptr;
    if (pListe != nullptr && pListe->Lookup(wNumber, pGruppe) && pGruppe != nullptr) strOut = translated(pGruppe->m_strName);
  };
  // Status and value use the same column formatting as the on-screen rows. Alarms go through the
  // row object of the project's alarm list, events through a temporary CCelZeile.
  auto column = [&](TCHAR cCode) {
    auto* pRT = dynamic_cast<CProjektRT*>(pProjekt);
    if (pRT == nullptr) return;
    if (pAlarm != nullptr && pRT->GetAlarm() != nullptr) {
      pRT->GetAlarm()->GetZeile().GetColumnText(strOut, *pEntry, cCode, FALSE, FALSE);
    } else if (pAlarm == nullptr && pRT->GetEvents() != nullptr) {
      CCelZeile zeile(pRT, nullptr);
      zeile.GetColumnText(strOut, *pEntry, cCode, FALSE, FALSE);
    }
  };
  const LONGLONG now = CTime::GetCurrentTime().GetTime();
  switch (nKeyword) {
    case kDatZeitKommt:
      if (pEntry != nullptr && pEntry->GetZeitSek() != 0) dateAndTime(pEntry->GetZeitSek(), pEntry->GetZeitMs());
      break;
    case kDatZeitGeht:
      if (pAlarm != nullptr && pAlarm->m_tGeht != 0) dateAndTime(pAlarm->m_tGeht, pAlarm->m_wMsGeht);
      break;
    case kDatZeitOk:
      if (pAlarm != nullptr && pAlarm->m_tQuit != 0) dateAndTime(pAlarm->m_tQuit, kNoMilliseconds);
      break;
    case kDatZeitReakt:
      if (pAlarm != nullptr && pAlarm->m_tReaktiviert != 0) dateAndTime(pAlarm->m_tReaktiviert, pAlarm->m_wMsReaktiviert);
      break;
    case kZeit:
    case kDatZeit: {
      const TCHAR* pszPrefix = nullptr;
      DWORD dwTime = 0;
      WORD wMs = 0;
      // These two fields depend on the entry's current state, so they are filled only for kinds up
      // to kOnlineEvents. In other kinds they stay blank without an error.
      if (m_dwKind > kOnlineEvents || pEntry == nullptr || !StateTime(*pEntry, pszPrefix, dwTime, wMs)) break;
      strOut = pszPrefix;
      CString strTime;
      if (nKeyword == kZeit) {
        FormatTime(strTime, dwTime, wMs);
      } else if (dwTime != 0 || pEntry->GetZustand() == 14) {
        strTime = TimeText(c_TimeDatumZeit, dwTime);
      }
      strOut += strTime;
      break;
    }
    case kZtKommt:
      if (pEntry != nullptr && pEntry->GetZeitSek() != 0) FormatTime(strOut, pEntry->GetZeitSek(), pEntry->GetZeitMs());
      break;
    case kZtGeht:
      if (pAlarm != nullptr) FormatTime(strOut, pAlarm->m_tGeht, pAlarm->m_wMsGeht);
      break;
    case kZeitOk:
      if (pAlarm != nullptr && pAlarm->m_tQuit != 0) strOut = TimeText(c_TimeZeit, pAlarm->m_tQuit);
      break;
    case kZtReakt:
      if (pAlarm != nullptr && pAlarm->m_tReaktiviert != 0) strOut = TimeText(c_TimeZeit, pAlarm->m_tReaktiviert);
      break;
    case kHeadDatZeit: strOut = TimeText(c_TimeDatumZeit, now); break;
    case kHeadDatum: strOut = TimeText(c_TimeDatum, now); break;
    case kHeadZeit: strOut = TimeText(c_TimeZeit, now); break;
    case kSeite: strOut.Format(u"%u", static_cast<UINT>(m_nPage)); break;
    case kAg:
      if (pEntry != nullptr) strOut.Format(u"%u", static_cast<UINT>(pEntry->m_wGruppe));
      break;
    case kAk:
      if (pEntry != nullptr) strOut.Format(u"%u", static_cast<UINT>(pEntry->m_wKlasse));
      break;
    case kAgName:
      if (pEntry != nullptr) groupName(pEntry->m_wGruppe, false);
      break;
    case kAkName:
      if (pEntry != nullptr) groupName(pEntry->m_wKlasse, true);
      break;
    case kKanalName:
      if (pVariable != nullptr) strOut = pVariable->GetName();
      break;
    case kTagNr:
      if (pVariable != nullptr) strOut = translated(pVariable->GetTagname());
      break;
    case kAMeldung:
      // On an alarm form an entry without a variable gets no text; on an event form the variable
      // is not needed.
      if (pEntry != nullptr && (!IsAlarmForm() || pVariable != nullptr)) pEntry->GetText(strOut, nullptr, FALSE, TRUE);
      break;
    case kAnwendung:
      // An entry names its own project, which can differ from the printer's.
      if (CProjekt* pOwner = pEntry != nullptr ? pEntry->GetProjekt() : pProjekt) strOut = pOwner->GetName();
      break;
    case kUser:
    case kUserName: {
      CUserListe* pUsers = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
      if (pEntry != nullptr) {
        strOut = pEntry->m_szUser;
        if (nKeyword == kUserName) {
          CUser* pUser = pUsers != nullptr ? pUsers->FindUser(strOut, TRUE) : nullptr;
          // A user who is no longer in the list gives an empty name, not the stored
          // identification.
          strOut = pUser != nullptr ? pUser->GetName() : CString();
        }
      } else if (pUsers != nullptr && pUsers->GetActiveUser() != nullptr) {
        strOut = nKeyword == kUser ? pUsers->GetActiveUserIdentification() : pUsers->GetActiveUserName();
      }
      break;
    }
    case kRechner:
      if (pEntry != nullptr)
        strOut = pEntry->m_szComputer;
      else if (CVynor* pApp = CVynor::Get())
        strOut = pApp->GetHostName();
      break;
    case kReaktAnz:
      if (pAlarm != nullptr) strOut.Format(u"%u", static_cast<UINT>(pAlarm->m_wAnzReaktiviert));
      break;
    case kStatus:
      if (pEntry != nullptr) column(u'6');
      break;
    case kWert:
      if (pEntry != nullptr) column(u'7');
      break;
    case kReaktionsText:
      if (pEntry != nullptr) strOut = pEntry->m_szText;
      break;
    case kTimeLasting:
      if (pAlarm != nullptr && pAlarm->m_tGeht != 0) {
        // Widened before subtracting, since the difference of two DWORD values could not become
        // negative.
        const LONGLONG nSeconds = static_cast<LONGLONG>(pAlarm->m_tGeht) - pAlarm->GetZeitSek();
        const bool bMs = (m_dwTimeType & 1) != 0;
        // Milliseconds enter before the split into days, hours, minutes and seconds, so a borrow
        // carries through. From 100 s 900 ms to 160 s 100 ms is 59200 ms and prints "0
        // 00:00:59.200"; without milliseconds the same alarm shows "0 00:01:00".
        const LONGLONG nMs = nSeconds * 1000 + pAlarm->m_wMsGeht - pAlarm->GetZeitMs();
        const LONGLONG nWhole = bMs ? nMs / 1000 : nSeconds;
        const int nDays = static_cast<int>(nWhole / 86400), nHours = static_cast<int>(nWhole % 86400 / 3600);
        const int nMinutes = static_cast<int>(nWhole % 3600 / 60), nSecs = static_cast<int>(nWhole % 60);
        if (bMs)
          strOut.Format(u"%i %02i:%02i:%02i.%03i", nDays, nHours, nMinutes, nSecs, static_cast<int>(nMs % 1000));
        else
          strOut.Format(u"%i %02i:%02i:%02i", nDays, nHours, nMinutes, nSecs);
      }
      break;
    default:
      break;
  }
}

// ---- the form's lines ----

void CFormPrinter::SplitFormIntoLines() {
  // Header is what precedes the first "%%", body what follows that mark's line up to the second
  // "%%", footer the rest behind the second mark's line. Call it once per loaded text: AddLines
  // overwrites the line ends, so a second run would find no lines.
  m_header.clear();
  m_body.clear();
  m_footer.clear();
  const std::vector<TCHAR>& text = m_formText;
  const std::size_t nEnde = text.empty() ? 0 : text.size() - 1;
  const auto finde = [&](const char16_t* pszMuster, std::size_t nAb) {
    for (std::size_t i = nAb; i + 1 < nEnde; ++i)
      if (text[i] == pszMuster[0] && text[i + 1] == pszMuster[1]) return i;
    return nEnde;
  };
  // Behind the line end of the line that holds the position.
  const auto naechsteZeile = [&](std::size_t nPos) {
    const std::size_t n = finde(u"\r\n", nPos);
    return n < nEnde ? n + 2 : nEnde;
  };
  const std::size_t nErstes = finde(u"%%", 0);
  // A form without any mark gives three empty parts, not a body.
  if (nErstes == nEnde) return;
  const std::size_t nRumpf = naechsteZeile(nErstes);
  // The search starts behind the first mark's line, so another "%%" on that same line is ignored.
  // Without a second mark the body reaches to the end and the footer is empty.
  const std::size_t nZweites = finde(u"%%", nRumpf);
  const std::size_t nFuss = naechsteZeile(nZweites);
  AddLines(m_header, 0, nErstes);
  AddLines(m_body, nRumpf, nZweites);
  AddLines(m_footer, nFuss, nEnde);
}

// Cuts the range into zero-terminated lines and stores where each begins: "AB\r\nCD\r\n" from 0
// gives 0 and 4. Only lines closed by "\r\n" are listed, so a last line without one is dropped.
// Offsets are kept instead of pointers because m_formText can be reallocated when SetParsedBody
// appends to it.
void CFormPrinter::AddLines(std::vector<std::size_t>& lines, std::size_t nBegin, std::size_t nEnd) {
  std::size_t nZeile = nBegin;
  for (std::size_t i = nBegin; i < nEnd && i + 1 < m_formText.size(); ++i) {
    // A '\r' right behind an '@' is a keyword's number, no line end.
    if (m_formText[i] != u'\r' || m_formText[i + 1] != u'\n' || (i > 0 && m_formText[i - 1] == u'@')) continue;
    m_formText[i] = 0;
    lines.push_back(nZeile);
    nZeile = i + 2;
    ++i;
  }
}

void CFormPrinter::SetBody(const CString& strLines) {
  // Parsed on its own, so that the header and footer lines stay where they are.
  std::vector<TCHAR> geladen;
  geladen.swap(m_formText);
  m_formText.assign(strLines.GetString(), strLines.GetString() + strLines.GetLength());
  m_formText.push_back(0);
  ParseForm();
  std::vector<TCHAR> rumpf;
  rumpf.swap(m_formText);
  m_formText.swap(geladen);
  SetParsedBody(rumpf);
}

// Appends the new body behind the existing text, which keeps the offsets in m_header and m_footer
// valid. The text of an earlier body stays in the buffer unused, so it grows with each call. The
// lines must already be parsed and closed by "\r\n".
void CFormPrinter::SetParsedBody(const std::vector<TCHAR>& lines) {
  if (m_formText.empty()) m_formText.push_back(0);
  const std::size_t nAnfang = m_formText.size();
  m_formText.insert(m_formText.end(), lines.begin(), lines.end());
  // AddLines excludes the last character, so there has to be exactly one closing zero whether or
  // not the caller's text brought its own.
  if (m_formText.back() != 0) m_formText.push_back(0);
  m_body.clear();
  AddLines(m_body, nAnfang, m_formText.size() - 1);
}

// ---- the printer and its pages ----

namespace {

// Where a printed line begins, in device units.
constexpr int kLinkerRand = 10;

}  // namespace

// Tries once and then repeats the first result, so a missing printer is logged a single time.
// ClosePort clears m_bOpenAttempted, which this shares with OpenPort, and so permits a new try.
bool CFormPrinter::OpenPrinter(LPCTSTR pszNotFound) {
  if (m_bOpenAttempted || m_hPrinter != nullptr) return m_hPrinter != nullptr;
  m_bOpenAttempted = true;
  m_hPrinter = GetDefaultPrinterDC(u"ListDrucker", nullptr);
  if (m_hPrinter != nullptr) return true;
  qv_ErrorLog(u"FormPrinter", __LINE__, pszNotFound);
  return false;
}

// Needs an open printer, because the font is fitted to its device context. Without pFont, or if
// the font cannot be created, m_pFont is left alone or emptied; while it is empty, the font of the
// context is used.
bool CFormPrinter::StartDocument(const LOGFONT* pFont, LPCTSTR pszDocName, LPCTSTR pszFailed) {
  if (m_hPrinter == nullptr) return false;
  if (pFont != nullptr) {
    // A copy is adapted, so the caller's LOGFONT keeps its screen values.
    LOGFONT skaliert = *pFont;
    HDC hBildschirm = GetDC(nullptr);
    c_FunktionCreatLogfontPrinter(&skaliert, hBildschirm, m_hPrinter);
    ReleaseDC(nullptr, hBildschirm);
    m_pFont = std::make_unique<CFont>();
    if (!m_pFont->CreateFontIndirect(&skaliert)) m_pFont.reset();
  }
  DOCINFO info{};
  info.cbSize = sizeof(info);
  info.lpszDocName = pszDocName;
  if (::StartDoc(m_hPrinter, &info) >= 1) return true;
  qv_ErrorLog(u"FormPrinter", __LINE__, pszFailed);
  return false;
}

void CFormPrinter::EndDocument() {
  if (m_hPrinter != nullptr) ::EndDoc(m_hPrinter);
}

// Must follow StartDocument, which creates the font measured here. A printable height of 3300 with
// lines of 50 gives 66, less 2 in reserve, so 64 lines; a line height of 0 gives 0 lines and
// avoids the division.
void CFormPrinter::ComputePageLayout() {
  HGDIOBJ hAlt = m_pFont != nullptr ? SelectObject(m_hPrinter, *m_pFont) : nullptr;
  TEXTMETRIC tm{};
  GetTextMetrics(m_hPrinter, &tm);
  if (hAlt != nullptr) SelectObject(m_hPrinter, hAlt);
  m_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
  LayOutPage(m_nLineHeight > 0 ? GetDeviceCaps(m_hPrinter, VERTRES) / m_nLineHeight - 2 : 0);
}

// One line is added to the header for the empty first line and one to the footer. With 64 lines, 3
// header, 2 footer and 2 body lines, 64 - 4 - 3 leaves 57: 28 entries fit, m_nAvailable becomes
// 60, and the 1 line left over goes to m_nExtraLines. An empty body gives 0 entries instead of a
// division by zero.
void CFormPrinter::LayOutPage(int nLinesPerPage) {
  m_nLinesPerPage = nLinesPerPage;
  const int nKopf = static_cast<int>(m_header.size()) + 1;
  const int nFuss = static_cast<int>(m_footer.size()) + 1;
  const int nRaum = m_nLinesPerPage - nKopf - nFuss;
  const int nRumpf = static_cast<int>(m_body.size());
  m_nEntriesPerPage = nRumpf > 0 ? nRaum / nRumpf : 0;
  m_nAvailable = m_nEntriesPerPage * nRumpf + nKopf;
  m_nExtraLines = nRumpf > 0 ? nRaum % nRumpf : 0;
}

void CFormPrinter::StartPage() {
  ::StartPage(m_hPrinter);
  // Selected anew for each page and taken out again in EndPage, so outside a page the font is free
  // to be deleted.
  if (m_pFont != nullptr) m_hOldFont = SelectObject(m_hPrinter, *m_pFont);
  // Counted before the header is printed, so that @SEITE there already shows the new page.
  ++m_nPage;
  // The first line of a page stays empty.
  ++m_nLine;
}

void CFormPrinter::EndPage() {
  if (m_hOldFont != nullptr) {
    SelectObject(m_hPrinter, m_hOldFont);
    m_hOldFont = nullptr;
  }
  ::EndPage(m_hPrinter);
}

// An empty line needs no output; its space on the page comes from the caller advancing m_nLine.
void CFormPrinter::DrawLine(const CString& strText) {
  if (strText.IsEmpty()) return;
  ExtTextOut(m_hPrinter, kLinkerRand, m_nLineHeight * m_nLine, 0, nullptr, strText, static_cast<UINT>(strText.GetLength()),
             nullptr);
}

// ---- the port ----

namespace {

// Exactly "LPT1:" to "LPT9:".
bool IsLptPortName(const CString& strName) {
  return strName.GetLength() == 5 && strName.Left(3) == u"LPT" && strName[3] >= u'1' && strName[3] <= u'9' &&
         strName[4] == u':';
}

}  // namespace

// Share mode 0 keeps others from opening the port until the handle is closed.
HANDLE CFormPrinter::OpenLptPort(const CString& strName) {
  return CreateFile(strName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

bool CFormPrinter::OpenPort() {
  if (m_bOpenAttempted || m_hPort != INVALID_HANDLE_VALUE) return true;
  m_bOpenAttempted = true;
  if (m_strPrinterName.IsEmpty()) return false;
  // Only a parallel port's name is opened as it is; anything else could name a file.
  if (IsLptPortName(m_strPrinterName)) {
    m_hPort = OpenLptPort(m_strPrinterName);
  } else {
    // With a name that is no port, the first of LPT1: to LPT9: that can be opened is taken.
    for (int nPort = 1; nPort <= 9 && m_hPort == INVALID_HANDLE_VALUE; ++nPort) {
      CString strPort;
      strPort.Format(u"LPT%d:", nPort);
      m_hPort = OpenLptPort(strPort);
    }
  }
  if (m_hPort == INVALID_HANDLE_VALUE) {
    qv_ErrorLog(u"FormPrinter", __LINE__, u"Alarmdrucker nicht gefunden oder kann nicht inititalisert werden.");
    return false;
  }
  return true;
}

// Also clears the attempt flag, so that the next OpenPort tries again, for instance after
// SetPrinterName. With no open port it succeeds without doing more.
bool CFormPrinter::ClosePort() {
  m_bOpenAttempted = false;
  if (m_hPort == INVALID_HANDLE_VALUE) return true;
  const bool bClosed = CloseHandle(m_hPort) != FALSE;
  m_hPort = INVALID_HANDLE_VALUE;
  return bClosed;
}

// An empty name is ignored and leaves the current name and open port in place. Any other name
// closes the port, and the new one is opened on the next OpenPort.
bool CFormPrinter::SetPrinterName(const CString& strName) {
  if (strName.IsEmpty()) return true;
  m_strPrinterName = strName;
  ClosePort();
  return true;
}

// Without a project or application there is no limit. The limit itself counts as reached: with the
// default, 89 waiting jobs return false and 90 return true.
bool IsPrintJobLimitReached(CProjekt* pProjekt) {
  constexpr int kDefaultMaxPrintJobs = 90;
  CVynor* pApp = CVynor::Get();
  if (pProjekt == nullptr || pApp == nullptr) return false;
  const int nMax = pProjekt->GetProfileInt(u"DRUCKER", u"MAXPJ", kDefaultMaxPrintJobs, FALSE);
  return static_cast<int>(pApp->GetPrintJobSupervisor().GetJobCount()) >= nMax;
}
