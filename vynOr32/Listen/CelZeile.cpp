// The event list's row: the event text and time (absolute, or relative to the selected
// event), the status, the alarm class and group names, and colours by the sorted mark.
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Listen/Zeile.h"
#include "vynor/Projekt/Projekt.h"

// Fills and colours the cells of one event row and orders two events for the list. GetColumnText
// lets the base class write its text first and then replaces, keeps or empties it by column code.
// Compare sets a mark in the events it is given and GetColumnColour reads it back, so that state
// lives in the events, not in the row, and every row sees it.
IMPLEMENT_DYNCREATE(CCelZeile, CZeile)

namespace {

// The sorted mark of an event; entries that are no events have none.
DWORD* SortierMarke(CEintrag& entry) {
  auto* pCel = dynamic_cast<CCel*>(&entry);
  return pCel != nullptr ? &pCel->m_dwCelWort : nullptr;
}

}  // namespace

CCelZeile::CCelZeile(CProjekt* pProjekt, IZeilenListe* pListe) : CZeile(pProjekt, pListe) {
  ReadSettings(FALSE, pProjekt);
  if (pProjekt == nullptr) return;
  m_nFarbeSortiert = pProjekt->GetProfileInt(u"BTB", u"FARBE_SORT", 0, FALSE);
  m_nFarbeUnsortiert = pProjekt->GetProfileInt(u"BTB", u"FARBE_UNSORT", 0, FALSE);
}

// The base part is taken from any CZeile, the two colours only if the source is a CCelZeile as
// well.
void CCelZeile::Assign(const CZeile& other) {
  if (&other == this) return;
  CZeile::Assign(other);
  if (const auto* pCel = dynamic_cast<const CCelZeile*>(&other)) {
    m_nFarbeSortiert = pCel->m_nFarbeSortiert;
    m_nFarbeUnsortiert = pCel->m_nFarbeUnsortiert;
  }
}

LONG CCelZeile::GetColumnColour(CEintrag& entry, TCHAR) {
  const DWORD* pMarke = SortierMarke(entry);
  return pMarke != nullptr && *pMarke != 0 ? m_nFarbeSortiert : m_nFarbeUnsortiert;
}

// Appends to text and leaves it as it came when no entry is selected. The list must exist;
// GetColumnText checks that before the call.
void CCelZeile::RelativeZeit(CString& text, const CEintrag& entry) const {
  const CEintrag* pBezug = GetListe()->GetSelectedEntry();
  if (pBezug == nullptr) return;
  const BOOL bMs = (GetTimeType() & ZEILE_ZEIT_MS) != 0;
  auto zeit = [bMs](const CEintrag& e) {
    // Widened before the multiplication, as seconds times 1000 do not fit into 32 bits.
    return bMs ? LONGLONG{e.GetZeitSek()} * 1000 + e.GetZeitMs() : LONGLONG{e.GetZeitSek()};
  };
  // An entry at 102 s 100 ms against a selected one at 100 s 900 ms gives 1200 with milliseconds
  // and 2 without.
  const LONGLONG nDiff = zeit(entry) - zeit(*pBezug);
  if (nDiff < 0) text += u"-";
  FormatDuration(text, nDiff < 0 ? -nDiff : nDiff, bMs);
}

LONG CCelZeile::GetColumnText(CString& text, CEintrag& entry, TCHAR cCode, BOOL bClassColour, BOOL bSecondary) {
  CZeile::GetColumnText(text, entry, cCode, bClassColour, bSecondary);
  LONG nFarbe = kKeineFarbe;
  if (bClassColour && IsClassColour()) {
    if (const CGruppe* pKlasse = FindGruppe(entry, entry.m_wKlasse, TRUE)) nFarbe = static_cast<LONG>(pKlasse->m_dwFarbe);
  }
  // Number 0 means no class or group and empties the cell; a number that FindGruppe does not know
  // leaves the base class's text.
  auto name = [&](BOOL bKlasse) {
    const WORD wNummer = bKlasse ? entry.m_wKlasse : entry.m_wGruppe;
    if (wNummer == 0) {
      text.Empty();
    } else if (const CGruppe* pGruppe = FindGruppe(entry, wNummer, bKlasse)) {
      text = GetProjekt() != nullptr ? GetProjekt()->Translate(pGruppe->m_strName) : pGruppe->m_strName;
    }
  };
  switch (cCode) {
    case u'2':
      entry.GetText(text, nullptr, bSecondary, TRUE);
      return nFarbe;
    case u'3':
      if (GetListe() != nullptr && GetListe()->IsRelationTime()) {
        RelativeZeit(text, entry);
      } else {
        FormatTimeStamp(text, entry.GetZeitSek(), entry.GetZeitMs());
      }
      return nFarbe;
    case u'6':
      if (entry.m_Wert.GetStatus() != 0) GetStatusText(text, entry.m_Wert.GetStatus(), entry.GetProjekt());
      return nFarbe;
    case u'F':
      name(TRUE);
      return nFarbe;
    case u'G':
      name(FALSE);
      return nFarbe;
    case u'0':
    case u'1':
    case u'7':
    case u'8':
    case u'9':
    case u'D':
    case u'E':
    case u'K':
      return nFarbe;
    default:
      // '4', '5', ':' to 'C', 'H' to 'J' stay empty; 'L' to 'R' keep the base texts.
      if (cCode < u'L') text.Empty();
      // Returns 0 rather than nFarbe, so the class colour does not reach these columns.
      return 0;
  }
}

void CCelZeile::GetTitle(int nColumn, CString& text) {
  GetTitleFrom(nColumn, text, u"BTB", u"01236789DEFGHIJKLMNOPQR", u"01236789DEFGIJKMNOPQR");
}

int CCelZeile::Compare(CEintrag& entry1, CEintrag& entry2, TCHAR cCode) {
  // Marks both events before any return, so a comparison by time counts as sorting too.
  for (CEintrag* pEntry : {&entry1, &entry2}) {
    if (DWORD* pMarke = SortierMarke(*pEntry)) *pMarke = 1;
  }
  const BOOL bAbsteigend = IsDescending();
  // CompareEntryTimes is given the direction, so its result must not be negated again; only the
  // base class's result is turned below.
  if (cCode == u'3') return CompareEntryTimes(entry1, entry2, bAbsteigend);
  const int n = CZeile::Compare(entry1, entry2, cCode);
  if (n == 0) return CompareEntryTimes(entry1, entry2, bAbsteigend);
  return bAbsteigend ? -n : n;
}
