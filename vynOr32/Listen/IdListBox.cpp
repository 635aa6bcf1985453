/*
 * Fills a list box with the numbered alarm areas, groups or classes of a project. LinesOf collects
 * number and name from the matching list, and AddIdEntries formats them and records the numbers
 * already shown.
 */
#include "vynor/Listen/IdListBox.h"

#include <algorithm>

#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Projekt/Projekt.h"

namespace {

struct Line {
  WORD wNumber;
  CString strName;
};

std::vector<Line> LinesOf(IdListKind kind, const CProjekt& projekt) {
  std::vector<Line> lines;
  if (kind == IdListKind::kAreas) {
    if (const CBereichListe* pListe = projekt.GetAlarmAreas())
      for (const auto& eintrag : pListe->GetEintraege())
        if (eintrag.pItem != nullptr) lines.push_back({eintrag.wNummer, eintrag.pItem->GetName()});
    return lines;
  }
  const CGruppenListe* pListe = kind == IdListKind::kGroups ? projekt.GetAlarmGroups() : projekt.GetAlarmClasses();
  if (pListe != nullptr)
    for (const auto& eintrag : pListe->GetEintraege())
      if (eintrag.pItem != nullptr) lines.push_back({eintrag.wNummer, eintrag.pItem->m_strName});
  return lines;
}

}  // namespace

// Pass the same listed vector for several projects to merge them: a number already in it is
// skipped, so the first project's name wins. Without pTranslator names appear untranslated.
void AddIdEntries(CListBox& list, IdListKind kind, const CProjekt* pSource, CProjekt* pTranslator,
                  std::vector<WORD>& listed) {
  if (pSource == nullptr) return;
  for (const Line& line : LinesOf(kind, *pSource)) {
    if (std::find(listed.begin(), listed.end(), line.wNumber) != listed.end()) continue;
    listed.push_back(line.wNumber);
    CString text;
    text.Format(u"%i %s", static_cast<int>(line.wNumber),
                (pTranslator != nullptr ? pTranslator->Translate(line.strName) : line.strName).GetString());
    // The index returned by AddString is used because a sorted list box may insert the text
    // anywhere; the item data gives the number back without parsing the text.
    list.SetItemData(list.AddString(text), line.wNumber);
  }
}
