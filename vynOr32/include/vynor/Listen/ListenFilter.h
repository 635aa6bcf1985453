// CListenFilter: the screen filter of the notepad screen (screen type 1): the list file that
// the screen opens and whether it is shown read-only.
#pragma once

#include "vynor/Screens/BildFilter.h"

class CListenFilter : public CBildFilter {
  DECLARE_SERIAL(CListenFilter)

 public:
  explicit CListenFilter(CProjekt* pProjekt = nullptr) : CBildFilter(pProjekt) {}

  // The base, then a version tag (sub-version 1), IsReadOnly as one byte and FileName.
  void Serialize(CArchive& ar) override;
  // From another list file filter: its project, IsReadOnly and FileName; null or itself
  // change nothing.
  void Assign(const CBildFilter* pOther) override;
  // Appends " - [" FileName "]", then the base's part.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CListenFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new CListenFilter; }
  static CPropStatic m_cStatic;

  CString m_strFileName;
  BYTE m_byIsReadOnly = 0;

 private:
  void GetFileNameProp(CString& value, CPropParam*, int&) { value = m_strFileName; }
  tagPropError SetFileNameProp(const CString& value, int) {
    m_strFileName = value;
    return PROP_OK;
  }
  void GetReadOnlyProp(bool& value, CPropParam*, int&) { value = m_byIsReadOnly != 0; }
  tagPropError SetReadOnlyProp(const bool& value, int) {
    m_byIsReadOnly = value ? 1 : 0;
    return PROP_OK;
  }
};
