// The line colouring's settings of one project: the source table (name, line colour,
// background and priority per source number), the table of topological interlockings (number
// in the high, mode in the low 16 bits of each entry) and the ground-fault mode. They live in
// the sections ALC and ALC_TOP of project.ini, a key empty there falling back to VYNOR6.INI.
#pragma once

#include "platform/framework.h"

class CProjekt;

// The fixed source numbers; the project's own sources start at ALC_SOURCE_PROJECT.
inline constexpr SHORT ALC_SOURCE_UNDEFINED = 0;
inline constexpr SHORT ALC_SOURCE_GROUND_FAULT = 1;
inline constexpr SHORT ALC_SOURCE_SHORT_FAULT = 2;
inline constexpr SHORT ALC_SOURCE_GROUNDED = 3;
inline constexpr SHORT ALC_SOURCE_PROJECT = 10;

// The ground-fault modes.
inline constexpr LONG tpALCGroundFaultModePart = 0;
inline constexpr LONG tpALCGroundFaultModeFull = 1;

// The topological interlockings and the modes of their entries.
inline constexpr WORD ALC_INTERLOCK_VOLTAGE_TO_GROUND = 900;
inline constexpr WORD ALC_INTERLOCK_UNDEFINED_AREA = 903;
inline constexpr WORD ALC_INTERLOCK_DISCONNECTOR = 905;
inline constexpr WORD ALC_INTERLOCK_NOT_SUPPLIED = 906;
inline constexpr WORD ALC_INTERLOCK_UNDEFINED_GROWS = 907;
inline constexpr WORD ALC_INTERLOCK_ISLAND = 908;
inline constexpr WORD ALC_INTERLOCK_MODE_OFF = 0;
inline constexpr WORD ALC_INTERLOCK_MODE_UNLOCKABLE = 1;
inline constexpr WORD ALC_INTERLOCK_MODE_LOCKED = 2;

class CALCSettings : public CObject {
 public:
  explicit CALCSettings(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}
  ~CALCSettings() override = default;

  // Load: empties the tables, reads the keys and completes them with AddDefaults. Save: writes
  // the tables into project.ini.
  void LoadSave(BOOL bLoad);
  // Fills the fixed entries 0-9 that the table lacks and appends the default interlockings
  // that it has no entry for; configured entries stay as they are.
  void AddDefaults();
  // Appends the interlocking with that mode unless an entry with its number exists.
  void EnsureInterlocking(WORD wNumber, WORD wMode);
  // The mode of the first entry with the number; FALSE when there is none.
  BOOL GetInterlockingMode(WORD wNumber, WORD& wMode) const;
  // An entry with the number exists and its mode is not 0.
  BOOL IsInterlockingActive(WORD wNumber) const;
  // The colours of one source, when the number lies inside both tables; FALSE otherwise.
  BOOL SetSourceColours(SHORT nSource, COLORREF colour, COLORREF background);
  void Assign(const CALCSettings& other);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  LONG GetGroundFaultMode() const { return m_nGroundFaultMode; }

  CStringArray m_names;
  CDWordArray m_colours;
  CDWordArray m_backgrounds;
  CDWordArray m_priorities;
  CDWordArray m_interlockings;

 private:
  void Load();
  void Save();
  // The key's text: project.ini, and VYNOR6.INI when that gives an empty text.
  CString ReadKey(LPCWSTR pszSection, const CString& key, LPCWSTR pszDefault) const;
  LONG ReadNumber(LPCWSTR pszSection, const CString& key, LPCWSTR pszDefault) const;
  void WriteNumber(LPCWSTR pszSection, const CString& key, LONG nValue);
  void SetSize(INT_PTR nSources);

  CProjekt* m_pProjekt;
  LONG m_nGroundFaultMode = tpALCGroundFaultModePart;
};
