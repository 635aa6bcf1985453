// The screen info list: each screen's internal name (under which project objects refer to it)
// and display name (under which operators and automation clients know it), translated both ways.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Map.h"
#include "vynor/Projekt/ProjektBase.h"

class CPictureInfosRT;

class CPictureInfo : public CObject {
  DECLARE_SERIAL(CPictureInfo)

 public:
  CPictureInfo() = default;
  CPictureInfo(const CPictureInfo& other);
  CPictureInfo& operator=(const CPictureInfo& other);

  // The three names, then the number; the owner is not stored.
  void Serialize(CArchive& ar) override;
  // TRUE when all three names are set.
  virtual BOOL IsComplete() const;
  virtual void Assign(const CPictureInfo& other);

  const CString& GetName() const { return m_strName; }
  void SetName(LPCWSTR pszName) { m_strName = pszName; }
  const CString& GetDisplayName() const { return m_strDisplayName; }
  void SetDisplayName(LPCWSTR pszName) { m_strDisplayName = pszName; }
  const CString& GetThirdName() const { return m_strThirdName; }
  void SetThirdName(LPCWSTR pszName) { m_strThirdName = pszName; }
  DWORD GetNumber() const { return m_dwNumber; }
  void SetNumber(DWORD dwNumber) { m_dwNumber = dwNumber; }
  CPictureInfosRT* GetOwner() const { return m_pOwner; }
  void SetOwner(CPictureInfosRT* pOwner) { m_pOwner = pOwner; }

 private:
  CString m_strName;
  CString m_strDisplayName;
  CString m_strThirdName;
  DWORD m_dwNumber = 0;
  CPictureInfosRT* m_pOwner = nullptr;
};

using CPictureInfoMap = QV_CMap<CString, LPCTSTR, CPictureInfo*, CPictureInfo*, CPictureInfo>;

class CPictureInfosRT : public CObject {
  DECLARE_SERIAL(CPictureInfosRT)

 public:
  CPictureInfosRT() : CPictureInfosRT(nullptr) {}
  explicit CPictureInfosRT(CProjekt* pProjekt);

  // A version tag, then the info map; loading rebuilds the display-name map.
  void Serialize(CArchive& ar) override;

  // The display name of a screen; FALSE (result unchanged) for an unknown name.
  BOOL GetSecondNameOf(LPCWSTR pszName, CString& result) const;
  // The internal name of a screen; FALSE (result unchanged) for an unknown name.
  BOOL GetFirstNameOf(LPCWSTR pszDisplayName, CString& result) const;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  const CPictureInfoMap& GetInfos() const { return m_infos; }
  // The same infos under their display names: the list's count and order for automation.
  const CPictureInfoMap& GetInfosByDisplayName() const { return m_byDisplayName; }
  // Takes the info over under its internal name, replacing one of the same name.
  void AddInfo(CPictureInfo* pInfo);

 private:
  void RebuildDisplayNames();

  CProjektPtr m_projekt;
  CPictureInfoMap m_infos;
  CPictureInfoMap m_byDisplayName;
};
