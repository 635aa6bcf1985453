// "amlcel.cmp", the alarm configuration of a project: after the module file's header the alarm
// classes, the alarm groups, a memory block of 1024 bytes, the alarm module's part, the event
// module's part and the alarm areas. The runtime only reads it; Schreibe lays out the same
// record for the project folders the tools write.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/DateiCompile.h"

class CProjektRT;
class CGruppenListe;
class CBereichListe;

inline constexpr char16_t AMLCEL_DATEI[] = u"amlcel.cmp";
// The length of the memory block between the groups and the modules' parts.
inline constexpr DWORD AMLCEL_BLOCK_LAENGE = 1024;

// The alarm module's part: format word, settings word, the three limits and texts of the alarm
// status line, the size of the entry list.
struct CAlarmModulTeil {
  WORD wFormat = 0;
  DWORD dwEinstellungen = 0x6;
  DWORD adwParam[3] = {};
  CString astrParam[3];
  WORD wMaxEintraege = 100;
};

// The event module's part: format word, a word not kept, the size of the entry list.
struct CCelModulTeil {
  WORD wFormat = 0;
  DWORD dwWort = 0;
  WORD wMaxEintraege = 100;
};

// The record to write; absent containers are written empty.
struct CAmlCelInhalt {
  CGruppenListe* pKlassen = nullptr;
  CGruppenListe* pGruppen = nullptr;
  CAlarmModulTeil alarm;
  CCelModulTeil cel;
  CBereichListe* pBereiche = nullptr;
};

class CAmlCelDatei : public CDateiCompileBasis {
 public:
  explicit CAmlCelDatei(CProjektRT& projekt);

  // Reads the file of the project's system folder into its classes, groups, modules and areas;
  // FALSE when it cannot be opened or is damaged (what was read before the damage stays).
  BOOL Lade();
  // Reads the record after the header; an archive exception passes to the caller.
  static void Lese(CArchive& ar, CProjektRT& projekt);
  // Writes the record after the header, its containers for the archive context's version.
  static void Schreibe(CArchive& ar, const CAmlCelInhalt& inhalt);

  BOOL PreCompile(BOOL bStore) override { return !bStore; }
  BOOL SerializeDatei(CArchive& ar) override;

 private:
  CProjektRT& m_projektRT;
};
