// The alarm list's row: the state times with their prefixes and colours, reactivation, the
// time active, and the alarm class and group by name and number.
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/Listen/Zeile.h"
#include "vynor/Projekt/Projekt.h"

// Turns a CAlarm into the text, colour and sort order of a list column chosen by a one-character
// code. The constructor loads colours and prefixes from the project's ALARM settings, and
// GetColumnText and GetColumnColour pick among them. A state time shows its own colour until the
// alarm carries the deleted bit, after which the colour of its class takes over. Entries that are
// not a CAlarm get the colour 0 and are sorted by CZeile. Compare uses the same codes and settles
// ties by entry time, so equal cells still have a defined order.
IMPLEMENT_DYNCREATE(CAlaZeile, CZeile)

namespace {

// A prefix setting: "TEXT=" in front (exact case) is cut off; any other value is the prefix.
CString Praefix(CProjekt* pProjekt, LPCWSTR pszKey, LPCWSTR pszDefault) {
  CString wert;
  pProjekt->GetProfileString(wert, u"ALARM", pszKey, pszDefault, FALSE);
  // The default passes through the same cut as a stored value: "TEXT=>> " becomes ">> ", with its
  // trailing blank kept.
  return wert.Left(5) == u"TEXT=" ? wert.Mid(5) : wert;
}

// Compares instead of subtracting, because a DWORD difference wraps: 1 against 2 must give -1, not
// a huge positive number.
int Vergleiche(DWORD a, DWORD b) { return a > b ? 1 : (a < b ? -1 : 0); }

// Seconds, then milliseconds.
int VergleicheZeit(DWORD dwSek1, WORD wMs1, DWORD dwSek2, WORD wMs2) {
  // Milliseconds count only when the seconds are equal: 10 s 900 ms sorts before 11 s 100 ms.
  const int n = Vergleiche(dwSek1, dwSek2);
  return n != 0 ? n : Vergleiche(wMs1, wMs2);
}

// Bit 0 of the list bits: the alarm was deleted from the list of current alarms.
BOOL IstGeloescht(const CAlarm& alarm) { return (alarm.m_dwListenBits & ALARM_LISTE_RAUS) != 0; }

}  // namespace

// Without a project the constructor stops after ReadSettings, so the colours and prefixes keep
// their initial values.
CAlaZeile::CAlaZeile(CProjekt* pProjekt, IZeilenListe* pListe) : CZeile(pProjekt, pListe) {
  ReadSettings(TRUE, pProjekt);
  if (pProjekt == nullptr) return;
  m_nFarbeKommt = pProjekt->GetProfileInt(u"ALARM", u"FARBE_KOMMT", 255, FALSE);
  m_nFarbeGeht = pProjekt->GetProfileInt(u"ALARM", u"FARBE_GEHT", 33024, FALSE);
  m_nFarbeQuit = pProjekt->GetProfileInt(u"ALARM", u"FARBE_QUIT", 16711680, FALSE);
  m_nFarbeGeloescht = pProjekt->GetProfileInt(u"ALARM", u"FARBE_DEL", 65280, FALSE);
  m_strPrefixKommt = Praefix(pProjekt, u"PREF_COMES", u"TEXT=>> ");
  m_strPrefixGeht = Praefix(pProjekt, u"PREF_GOES", u"TEXT=<< ");
  m_strPrefixQuit = Praefix(pProjekt, u"PREF_QUIT", u"TEXT=-- ");
}

// The base part is copied first and for any kind of row; colours and prefixes follow only if the
// source is a CAlaZeile too.
void CAlaZeile::Assign(const CZeile& other) {
  if (&other == this) return;
  CZeile::Assign(other);
  const auto* pAla = dynamic_cast<const CAlaZeile*>(&other);
  if (pAla == nullptr) return;
  m_nFarbeKommt = pAla->m_nFarbeKommt;
  m_nFarbeGeht = pAla->m_nFarbeGeht;
  m_nFarbeQuit = pAla->m_nFarbeQuit;
  m_nFarbeGeloescht = pAla->m_nFarbeGeloescht;
  m_strPrefixKommt = pAla->m_strPrefixKommt;
  m_strPrefixGeht = pAla->m_strPrefixGeht;
  m_strPrefixQuit = pAla->m_strPrefixQuit;
}

// Needs both the caller's flag and the row's own class colour setting; if either is off, or the
// class is not found, the result is kKeineFarbe.
LONG CAlaZeile::KlassenFarbe(const CEintrag& entry, BOOL bClassColour) const {
  if (!bClassColour || !IsClassColour()) return kKeineFarbe;
  const CGruppe* pKlasse = FindGruppe(entry, entry.m_wKlasse, TRUE);
  return pKlasse != nullptr ? static_cast<LONG>(pKlasse->m_dwFarbe) : kKeineFarbe;
}

// Tells whether the alarm is active again since its last reactivation. Gone at 100 s 200 ms and
// reactivated at 100 s 500 ms compares as -1 and gives m_nFarbeKommt; gone at or after the
// reactivation gives m_nFarbeGeht. An alarm that has not gone at all counts as active.
LONG CAlaZeile::ReaktivierungsFarbe(const CAlarm& alarm) const {
  if (alarm.m_tGeht == 0 || VergleicheZeit(alarm.m_tGeht, alarm.m_wMsGeht, alarm.m_tReaktiviert, alarm.m_wMsReaktiviert) < 0)
    return m_nFarbeKommt;
  return m_nFarbeGeht;
}

LONG CAlaZeile::GetDefaultColour(CEintrag&) {
  return GetListe() != nullptr ? static_cast<LONG>(GetListe()->GetTextColor()) : kKeineFarbe;
}

// Leaves the text untouched while the alarm has not gone, as there is no end time to measure to.
void CAlaZeile::FormatActiveTime(const CAlarm& alarm, BOOL bMs, CString& text) {
  if (alarm.m_tGeht == 0) return;
  if (bMs) {
    // Widened to 64 bits before the multiplication, since seconds times 1000 would overflow a
    // DWORD. Came at 10 s 900 ms and gone at 12 s 100 ms gives 12100 - 10900 = 1200 ms, where the
    // branch without milliseconds gives 2 s.
    const LONGLONG nGeht = LONGLONG{alarm.m_tGeht} * 1000 + alarm.m_wMsGeht;
    const LONGLONG nKommt = LONGLONG{alarm.GetZeitSek()} * 1000 + alarm.GetZeitMs();
    FormatDuration(text, nGeht - nKommt, TRUE);
  } else {
    FormatDuration(text, static_cast<LONGLONG>(alarm.m_tGeht) - alarm.GetZeitSek(), FALSE);
  }
}

// CZeile fills the text first; the switch then replaces it or, for codes such as '0' or '7', keeps
// it and only settles the colour, which is the return value.
LONG CAlaZeile::GetColumnText(CString& text, CEintrag& entry, TCHAR cCode, BOOL bClassColour, BOOL bSecondary) {
  CZeile::GetColumnText(text, entry, cCode, bClassColour, bSecondary);
  auto* pAlarm = dynamic_cast<CAlarm*>(&entry);
  if (pAlarm == nullptr) return 0;
  const CAlarm& alarm = *pAlarm;
  const BOOL bGeloescht = IstGeloescht(alarm);
  // Serves the four class and group columns. The text from CZeile is emptied before the lookup
  // result is tested, so an unknown class or group shows a blank cell, even in the number columns.
  auto gruppe = [&](BOOL bKlasse, BOOL bNummer) {
    const WORD wNummer = bKlasse ? alarm.m_wKlasse : alarm.m_wGruppe;
    const CGruppe* pGruppe = FindGruppe(alarm, wNummer, bKlasse);
    text.Empty();
    if (pGruppe == nullptr) return kKeineFarbe;
    if (bNummer) {
      text.Format(u"%d", static_cast<int>(wNummer));
    } else {
      text = GetProjekt() != nullptr ? GetProjekt()->Translate(pGruppe->m_strName) : pGruppe->m_strName;
    }
    return bClassColour && IsClassColour() ? static_cast<LONG>(pGruppe->m_dwFarbe) : kKeineFarbe;
  };
  switch (cCode) {
    case u'0':
    case u'1':
      return KlassenFarbe(alarm, bClassColour);
    case u'2':
      entry.GetText(text, nullptr, bSecondary, TRUE);
      return KlassenFarbe(alarm, bClassColour);
    case u'3':
      // The prefix has to be in the text before FormatTimeStamp is called, because assigning it
      // afterwards would wipe out the time.
      text = m_strPrefixKommt;
      FormatTimeStamp(text, alarm.GetZeitSek(), alarm.GetZeitMs());
      return bGeloescht ? KlassenFarbe(alarm, bClassColour) : m_nFarbeKommt;
    case u'4':
      text = m_strPrefixGeht;
      FormatTimeStamp(text, alarm.m_tGeht, alarm.m_wMsGeht);
      return bGeloescht ? KlassenFarbe(alarm, bClassColour) : m_nFarbeGeht;
    case u'5':
      text = m_strPrefixQuit;
      FormatTimeStamp(text, alarm.m_tQuit, 2000);
      return bGeloescht ? KlassenFarbe(alarm, bClassColour) : m_nFarbeQuit;
    case u'6':
      GetStatusText(text, alarm.m_Wert.GetStatus(), alarm.GetProjekt());
      return KlassenFarbe(alarm, bClassColour);
    case u'7':
    case u'8':
    case u'9':
    case u'D':
    case u'E':
    case u'K':
      return kKeineFarbe;
    case u'A':
      FormatTimeStamp(text, alarm.m_tReaktiviert, alarm.m_wMsReaktiviert);
      return ReaktivierungsFarbe(alarm);
    case u'B':
      text.Format(u"%u", static_cast<UINT>(alarm.m_wAnzReaktiviert));
      return kKeineFarbe;
    case u'C':
      GetStatusText(text, alarm.m_qwStatusReaktiviert, alarm.GetProjekt());
      return ReaktivierungsFarbe(alarm);
    case u'F':
      return gruppe(TRUE, FALSE);
    case u'G':
      return gruppe(FALSE, FALSE);
    case u'H':
      FormatActiveTime(alarm, (GetTimeType() & ZEILE_ZEIT_MS) != 0, text);
      return KlassenFarbe(alarm, bClassColour);
    case u'I':
      return gruppe(FALSE, TRUE);
    case u'J':
      return gruppe(TRUE, TRUE);
    // GetTitle passes codes up to 'R'; those after 'K' end here with the text CZeile gave them.
    default:
      return 0;
  }
}

// Unlike GetColumnText, this takes the class or group colour without asking IsClassColour.
LONG CAlaZeile::GetColumnColour(CEintrag& entry, TCHAR cCode) {
  auto* pAlarm = dynamic_cast<CAlarm*>(&entry);
  if (pAlarm == nullptr) return 0;
  auto farbe = [&](BOOL bKlasse) {
    const CGruppe* pGruppe = FindGruppe(entry, bKlasse ? entry.m_wKlasse : entry.m_wGruppe, bKlasse);
    return pGruppe != nullptr ? static_cast<LONG>(pGruppe->m_dwFarbe) : kKeineFarbe;
  };
  const BOOL bGeloescht = IstGeloescht(*pAlarm);
  switch (cCode) {
    case u'0':
    case u'1':
    case u'2':
    case u'6':
    case u'F':
      return farbe(TRUE);
    case u'3':
      return bGeloescht ? farbe(TRUE) : m_nFarbeKommt;
    case u'4':
      return bGeloescht ? farbe(TRUE) : m_nFarbeGeht;
    case u'5':
      return bGeloescht ? farbe(TRUE) : m_nFarbeQuit;
    case u'A':
    case u'C':
      return ReaktivierungsFarbe(*pAlarm);
    case u'G':
      return farbe(FALSE);
    case u'7':
    case u'8':
    case u'9':
    case u'B':
    case u'D':
    case u'E':
      return kKeineFarbe;
    default:
      return 0;
  }
}

void CAlaZeile::GetTitle(int nColumn, CString& text) {
  GetTitleFrom(nColumn, text, u"ALARM", u"0123456789ABCDEFGHIJKLMNOPQR", u"0123456789ABCDEFGHIJKLMNOPQR");
}

int CAlaZeile::Compare(CEintrag& entry1, CEintrag& entry2, TCHAR cCode) {
  const BOOL bAbsteigend = IsDescending();
  // CompareEntryTimes is handed the direction, so its result is returned as it is; negating it as
  // well would turn the order round twice.
  if (cCode == u'3') return CompareEntryTimes(entry1, entry2, bAbsteigend);
  auto* pA = dynamic_cast<CAlarm*>(&entry1);
  auto* pB = dynamic_cast<CAlarm*>(&entry2);
  int n = 0;
  if (pA == nullptr || pB == nullptr) {
    n = CZeile::Compare(entry1, entry2, cCode);
  } else {
    // Sorts by the translated names, so the order follows what the cells show. Number 0 means no
    // class or group and skips the lookup; if either side has none, CZeile compares the pair
    // instead.
    auto namen = [&](BOOL bKlasse) {
      const WORD w1 = bKlasse ? pA->m_wKlasse : pA->m_wGruppe, w2 = bKlasse ? pB->m_wKlasse : pB->m_wGruppe;
      const CGruppe* p1 = w1 != 0 ? FindGruppe(*pA, w1, bKlasse) : nullptr;
      const CGruppe* p2 = w2 != 0 ? FindGruppe(*pB, w2, bKlasse) : nullptr;
      if (p1 == nullptr || p2 == nullptr) return CZeile::Compare(entry1, entry2, cCode);
      const CString a = pA->GetProjekt()->Translate(p1->m_strName), b = pB->GetProjekt()->Translate(p2->m_strName);
      const int r = lstrcmpW(a, b);
      return r > 0 ? 1 : (r < 0 ? -1 : 0);
    };
    switch (cCode) {
      case u'4':
        n = VergleicheZeit(pA->m_tGeht, pA->m_wMsGeht, pB->m_tGeht, pB->m_wMsGeht);
        break;
      case u'5':
        n = Vergleiche(pA->m_tQuit, pB->m_tQuit);
        break;
      case u'A':
        n = VergleicheZeit(pA->m_tReaktiviert, pA->m_wMsReaktiviert, pB->m_tReaktiviert, pB->m_wMsReaktiviert);
        break;
      case u'B':
        n = Vergleiche(pA->m_wAnzReaktiviert, pB->m_wAnzReaktiviert);
        break;
      case u'C': {
        CString a, b;
        GetStatusText(a, pA->m_qwStatusReaktiviert, pA->GetProjekt());
        GetStatusText(b, pB->m_qwStatusReaktiviert, pB->GetProjekt());
        const int r = lstrcmpW(a, b);
        n = r > 0 ? 1 : (r < 0 ? -1 : 0);
        break;
      }
      case u'F':
        n = namen(TRUE);
        break;
      case u'G':
        n = namen(FALSE);
        break;
      case u'H':
        // Whole seconds only. An alarm that has not gone has m_tGeht 0, so the difference wraps:
        // with a start at 1000 it becomes 4294966296, which sorts above ordinary durations.
        n = Vergleiche(pA->m_tGeht - pA->GetZeitSek(), pB->m_tGeht - pB->GetZeitSek());
        break;
      default:
        n = CZeile::Compare(entry1, entry2, cCode);
        break;
    }
  }
  // A tie is broken by entry time with the direction already applied, so it must return before the
  // negation below.
  if (n == 0) return CompareEntryTimes(entry1, entry2, bAbsteigend);
  return bAbsteigend ? -n : n;
}
