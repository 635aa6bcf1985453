/*
 * Holds the table of sources and the list of interlockings and moves them between the project's
 * profile and memory. LoadSave reads what the project stores and then fills the gaps with built-in
 * defaults, so the fixed sources exist even when the profile has no entries. Sources live in four
 * parallel arrays indexed by source number, which must keep the same length. Interlockings are
 * packed into one DWORD each and looked up by number.
 */
#include "vynor/Energy/ALCSettings.h"

#include <array>

#include "vynor/Projekt/Projekt.h"

namespace {

constexpr char16_t kSection[] = u"ALC";
constexpr char16_t kTopSection[] = u"ALC_TOP";

// COLORREF keeps red in the lowest byte, so 0xFF is red, 0xFF00 green and 0xFFFF yellow.
struct FixedSource {
  LPCWSTR pszName;
  COLORREF colour;
};

// The entries 0-9 that every table has unless the project configures its own.
constexpr std::array<FixedSource, ALC_SOURCE_PROJECT> kFixedSources{{
    {u"UNDEFINED", 0},
    {u"GROUND FAULT", 0xFF00},
    {u"SHORT FAULT", 0xFF},
    {u"GROUNDED", 0xFFFF},
    {u"SYSSOURCE4", 0},
    {u"SYSSOURCE5", 0},
    {u"SYSSOURCE6", 0},
    {u"SYSSOURCE7", 0},
    {u"SYSSOURCE8", 0},
    {u"SYSSOURCE9", 0},
}};

constexpr std::array<WORD, 5> kDefaultInterlockings{ALC_INTERLOCK_VOLTAGE_TO_GROUND, ALC_INTERLOCK_UNDEFINED_AREA,
                                                    ALC_INTERLOCK_DISCONNECTOR, ALC_INTERLOCK_NOT_SUPPLIED,
                                                    ALC_INTERLOCK_UNDEFINED_GROWS};

CString Key(LPCWSTR pszFormat, INT_PTR nIndex) {
  CString key;
  // %d takes an int from the variable arguments, while INT_PTR is 64 bits wide in a 64-bit build,
  // hence the cast.
  key.Format(pszFormat, static_cast<int>(nIndex));
  return key;
}

// The number sits in the high word and the mode in the low word: number 3 with mode 1 is
// 0x00030001, which gives back 3 after the shift and 1 after the cut to 16 bits.
WORD InterlockingNumber(DWORD dwEntry) { return static_cast<WORD>(dwEntry >> 16); }
WORD InterlockingMode(DWORD dwEntry) { return static_cast<WORD>(dwEntry); }

}  // namespace

void CALCSettings::LoadSave(BOOL bLoad) {
  if (bLoad) {
    Load();
    AddDefaults();
  } else {
    Save();
  }
}

CString CALCSettings::ReadKey(LPCWSTR pszSection, const CString& key, LPCWSTR pszDefault) const {
  CString text;
  // Without a project the text stays empty and pszDefault is not used, so ReadNumber then yields
  // 0.
  if (m_pProjekt != nullptr) m_pProjekt->GetProfileString(text, pszSection, key, pszDefault, FALSE);
  return text;
}

LONG CALCSettings::ReadNumber(LPCWSTR pszSection, const CString& key, LPCWSTR pszDefault) const {
  return wcstol(ReadKey(pszSection, key, pszDefault).GetString(), nullptr, 10);
}

void CALCSettings::WriteNumber(LPCWSTR pszSection, const CString& key, LONG nValue) {
  m_pProjekt->WriteProfileInt(pszSection, key, nValue, FALSE);
}

void CALCSettings::SetSize(INT_PTR nSources) {
  m_names.SetSize(nSources);
  m_colours.SetSize(nSources);
  m_backgrounds.SetSize(nSources);
  m_priorities.SetSize(nSources);
}

void CALCSettings::Load() {
  // The loops below append, so the entries of an earlier load must go first.
  SetSize(0);
  m_interlockings.RemoveAll();
  const LONG nSources = ReadNumber(kSection, u"SOURCE_CNT", u"0");
  for (LONG i = 0; i < nSources; ++i) {
    CString priority;
    // A source without a stored priority gets its own index, so source 4 defaults to 4.
    priority.Format(u"%u", static_cast<unsigned>(i));
    m_names.Add(ReadKey(kSection, Key(u"SOURCE_NAME%d", i), u""));
    m_colours.Add(static_cast<DWORD>(ReadNumber(kSection, Key(u"SOURCE_COLOUR%d", i), u"0")));
    m_backgrounds.Add(static_cast<DWORD>(ReadNumber(kSection, Key(u"SOURCE_BACKGROUND%d", i), u"0")));
    m_priorities.Add(static_cast<DWORD>(ReadNumber(kSection, Key(u"SOURCE_PRIORITY%d", i), priority)));
  }
  const LONG nInterlockings = ReadNumber(kTopSection, u"INTER_CNT", u"0");
  for (LONG i = 0; i < nInterlockings; ++i) {
    const WORD wNumber = static_cast<WORD>(ReadNumber(kTopSection, Key(u"INTER_NO%d", i), u"0"));
    const WORD wMode = static_cast<WORD>(ReadNumber(kTopSection, Key(u"INTER_MODE%d", i), u"0"));
    m_interlockings.Add(static_cast<DWORD>(wNumber) << 16 | wMode);
  }
  m_nGroundFaultMode = ReadNumber(kSection, u"GROUNDFAULTMODE", u"0");
}

void CALCSettings::Save() {
  // WriteNumber uses the project without a check of its own, so the calls below depend on this
  // return.
  if (m_pProjekt == nullptr) return;
  WriteNumber(kSection, u"SOURCE_CNT", static_cast<LONG>(m_names.GetSize()));
  for (INT_PTR i = 0; i < m_names.GetSize(); ++i) {
    m_pProjekt->WriteProfileString(kSection, Key(u"SOURCE_NAME%d", i), m_names[i], FALSE);
    WriteNumber(kSection, Key(u"SOURCE_COLOUR%d", i), static_cast<LONG>(m_colours[i]));
    WriteNumber(kSection, Key(u"SOURCE_BACKGROUND%d", i), static_cast<LONG>(m_backgrounds[i]));
    WriteNumber(kSection, Key(u"SOURCE_PRIORITY%d", i), static_cast<LONG>(m_priorities[i]));
  }
  WriteNumber(kTopSection, u"INTER_CNT", static_cast<LONG>(m_interlockings.GetSize()));
  for (INT_PTR i = 0; i < m_interlockings.GetSize(); ++i) {
    WriteNumber(kTopSection, Key(u"INTER_NO%d", i), InterlockingNumber(m_interlockings[i]));
    WriteNumber(kTopSection, Key(u"INTER_MODE%d", i), InterlockingMode(m_interlockings[i]));
  }
  WriteNumber(kSection, u"GROUNDFAULTMODE", m_nGroundFaultMode);
}

void CALCSettings::AddDefaults() {
  // Only the missing tail is filled: with 3 loaded sources, entries 0 to 2 stay and 3 to 9 come
  // from the fixed table; with 10 or more no source changes.
  const INT_PTR nFirst = m_names.GetSize();
  if (nFirst < ALC_SOURCE_PROJECT) SetSize(ALC_SOURCE_PROJECT);
  for (INT_PTR i = nFirst; i < ALC_SOURCE_PROJECT; ++i) {
    m_names[i] = kFixedSources[i].pszName;
    m_colours[i] = kFixedSources[i].colour & 0xFFFFFF;
    m_backgrounds[i] = kFixedSources[i].colour & 0xFFFFFF;
    m_priorities[i] = static_cast<DWORD>(i);
  }
  for (WORD wNumber : kDefaultInterlockings) EnsureInterlocking(wNumber, ALC_INTERLOCK_MODE_UNLOCKABLE);
}

void CALCSettings::EnsureInterlocking(WORD wNumber, WORD wMode) {
  WORD wExisting = 0;
  // An entry that exists keeps its mode, even off, so a project can switch a default interlocking
  // off and have it stay off.
  if (!GetInterlockingMode(wNumber, wExisting)) m_interlockings.Add(static_cast<DWORD>(wNumber) << 16 | wMode);
}

BOOL CALCSettings::GetInterlockingMode(WORD wNumber, WORD& wMode) const {
  // The first entry wins if a number occurs twice; wMode is left untouched when none matches.
  for (INT_PTR i = 0; i < m_interlockings.GetSize(); ++i) {
    if (InterlockingNumber(m_interlockings[i]) != wNumber) continue;
    wMode = InterlockingMode(m_interlockings[i]);
    return TRUE;
  }
  return FALSE;
}

BOOL CALCSettings::IsInterlockingActive(WORD wNumber) const {
  WORD wMode = ALC_INTERLOCK_MODE_OFF;
  return GetInterlockingMode(wNumber, wMode) && wMode != ALC_INTERLOCK_MODE_OFF;
}

BOOL CALCSettings::SetSourceColours(SHORT nSource, COLORREF colour, COLORREF background) {
  if (nSource < 0 || nSource >= m_colours.GetSize() || nSource >= m_backgrounds.GetSize()) return FALSE;
  m_colours[nSource] = colour;
  m_backgrounds[nSource] = background;
  return TRUE;
}

void CALCSettings::Assign(const CALCSettings& other) {
  // Both objects then use the same project, while the arrays are copied and stay independent.
  m_pProjekt = other.m_pProjekt;
  m_names.Copy(other.m_names);
  m_colours.Copy(other.m_colours);
  m_backgrounds.Copy(other.m_backgrounds);
  m_priorities.Copy(other.m_priorities);
  m_interlockings.Copy(other.m_interlockings);
  m_nGroundFaultMode = other.m_nGroundFaultMode;
}
