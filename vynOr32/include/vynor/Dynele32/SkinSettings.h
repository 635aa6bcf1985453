// CSkinSettings: a record of control skin settings that the window element keeps in its screen
// record. The runtime stores and copies the values; nothing draws with them.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

// The class sub-version of the record.
inline constexpr WORD SKIN_SETTINGS_SUBVERSION = 1;

class CSkinSettings : public CObject {
  DECLARE_SERIAL(CSkinSettings)

 public:
  explicit CSkinSettings(CProjekt* pProjekt = nullptr) : m_projekt(pProjekt) {}
  CSkinSettings(const CSkinSettings& other) : CObject() { *this = other; }
  // Every field, the texts and the project.
  CSkinSettings& operator=(const CSkinSettings& other);
  ~CSkinSettings() override = default;

  // The version tag for the record's project (none: the current version), then, from 6500/1
  // on, the fields; an older tag leaves the fields as they are. Loading takes the project of
  // the archive's context.
  void Serialize(CArchive& ar) override;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }

  SHORT m_nMode = 2;
  SHORT m_nSize1 = 12;
  SHORT m_nSize2 = 12;
  SHORT m_nSize3 = 20;
  COLORREF m_color1 = RGB(192, 192, 192);
  COLORREF m_color2 = RGB(255, 255, 255);
  CString m_strText[4];
  SHORT m_nValueA = 0;
  SHORT m_nValueB = 0;
  LONG m_nValueC = 0;
  WORD m_wValueD = 0;
  DWORD m_dwValueE = 0;

 private:
  CProjektPtr m_projekt;
};
