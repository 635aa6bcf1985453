// The screen alarm cache of a project (BAlarm.bin in its system folder): per screen, one item
// for each screen-switch button, sum-alarm button and variable of a dynamic element on it.
// The screen alarm states read it to learn what each screen counts.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

// The kinds of a screen's items.
enum : WORD {
  BA_ART_BILDWECHSEL = 1,  // screen-switch button to another screen
  BA_ART_SUMME = 2,        // sum-alarm button of a project or all projects
  BA_ART_VARIABLE = 3,     // variable of a dynamic element
};
// The first class of an item whose class list decides the bits.
inline constexpr WORD BA_KLASSENLISTE = 65535;

class CBaEintrag {
 public:
  CBaEintrag() = default;

  // The item's fields in the layout that the tag's version holds.
  void Serialize(CArchive& ar, const class QV_CVersion& version);

  WORD m_wArt = 0;
  DWORD m_dwElement = 0;
  DWORD m_dwVariable = 0;
  CString m_strName;
  GUID m_guidProjekt{};
  CProjektFunktion m_Funktion;
  WORD m_wErsteKlasse = 0;
  WORD m_awKlassen[16] = {};
};

typedef std::vector<std::unique_ptr<CBaEintrag>> CBaEintragListe;

class CBaProjektBilder {
 public:
  explicit CBaProjektBilder(CProjekt* pProjekt) : m_projekt(pProjekt) {}

  // A version tag (sub-version 4, the project's version), then one record per screen up to
  // the end of the archive: name, item count, items. Loading ends at the archive's end, where
  // a record cut short is dropped; a tag older than 6000/1 gives no screens; older than
  // 6204/4, names carry the project's GUID text in front and others are dropped. Storing
  // skips screens without items.
  void Serialize(CArchive& ar);
  // Reads the project's BAlarm.bin once until the next Leeren (store flag clear), or writes
  // it. FALSE when the file does not open or is damaged; a damaged file leaves no screens.
  BOOL SerializeDatei(BOOL bSpeichern);
  // Deletes every screen's items and forgets that the file was read.
  void Leeren();

  // The items of the screen; none when the screen has none.
  const CBaEintragListe* GetEintraege(const CString& strBild) const;
  const std::map<std::u16string, CBaEintragListe>& GetBilder() const { return m_bilder; }
  // Replaces the items of the screen.
  void SetEintraege(const CString& strBild, CBaEintragListe eintraege);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  BOOL IsGeladen() const { return m_bGeladen; }
  BOOL IsGeaendert() const { return m_bGeaendert; }
  CString GetDateiPfad() const;

 private:
  void Laden(CArchive& ar, const QV_CVersion& version);

  CProjektPtr m_projekt;
  std::map<std::u16string, CBaEintragListe> m_bilder;
  BYTE m_bGeladen = 0;
  BYTE m_bGeaendert = 0;
};
