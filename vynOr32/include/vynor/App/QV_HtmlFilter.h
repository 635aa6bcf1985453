// QV_CHtmlFilter: the screen filter of the HTML screens (screen type 14): the addresses of
// the search and the navigation pane, how many recent addresses of each the filter page
// offers, and whether the operator is asked for the filter when the screen opens.
#pragma once

#include "platform/afx_list.h"
#include "vynor/Screens/BildFilter.h"

// The settings sections of the HTML screens.
inline constexpr char16_t kHtmlEnginesSection[] = u"HTML_SEARCHENGINES";
inline constexpr char16_t kHtmlSearchSection[] = u"HTML_SEARCH";
inline constexpr char16_t kHtmlBrowseSection[] = u"HTML_BROWSE";

// The key "URL<i>" of a section of addresses.
CString HtmlUrlKey(int i);
// The non-empty addresses "URL0" to "URL<count - 1>" of the section of the project's settings.
void LoadHtmlAddresses(CProjekt* pProjekt, LPCWSTR pszSection, int nCount, CStringList& list);
// The search engines the project names ("Engines" of them); the four built-in ones when it names
// none.
void LoadHtmlSearchEngines(CProjekt* pProjekt, CStringList& engines);
void AddDefaultSearchEngines(CStringList& engines);

class QV_CHtmlFilter : public CBildFilter {
  DECLARE_SERIAL(QV_CHtmlFilter)

 public:
  explicit QV_CHtmlFilter(CProjekt* pProjekt = nullptr) : CBildFilter(pProjekt) {}

  // A version tag of 32 bits (sub-version 2), the base from 6000/2 on, then the five members.
  void Serialize(CArchive& ar) override;
  // From another HTML filter: its project and the five members; null or itself change nothing.
  void Assign(const CBildFilter* pOther) override;
  // Appends " - [search][navigation]", then the base's part.
  BOOL Parameter(CString& strText, CFktBild* pFkt) override;
  // A filter page on the sheet, offering the project's search engines and recent addresses;
  // TRUE when the operator confirmed the sheet.
  BOOL Input(CPropertySheet* pSheet, CFktBild* pFkt) override;
  BOOL IsInputRT() override { return m_bInputRT; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CHtmlFilter"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropBase* CreatePropBase() { return new QV_CHtmlFilter; }
  static CPropStatic m_cStatic;

  BOOL m_bInputRT = FALSE;
  CString m_strSearch;
  CString m_strBrowse;
  LONG m_nSearchCount = 10;
  LONG m_nBrowseCount = 10;

 private:
  void GetInputRTProp(bool& value, CPropParam*, int&) { value = m_bInputRT != 0; }
  tagPropError SetInputRTProp(const bool& value, int) {
    m_bInputRT = value ? TRUE : FALSE;
    return PROP_OK;
  }
  void GetSearchProp(CString& value, CPropParam*, int&) { value = m_strSearch; }
  tagPropError SetSearchProp(const CString& value, int) {
    m_strSearch = value;
    return PROP_OK;
  }
  void GetBrowseProp(CString& value, CPropParam*, int&) { value = m_strBrowse; }
  tagPropError SetBrowseProp(const CString& value, int) {
    m_strBrowse = value;
    return PROP_OK;
  }
  void GetSearchCountProp(WORD& value, CPropParam*, int&) { value = static_cast<WORD>(m_nSearchCount); }
  tagPropError SetSearchCountProp(const WORD& value, int) {
    m_nSearchCount = value;
    return PROP_OK;
  }
  void GetBrowseCountProp(WORD& value, CPropParam*, int&) { value = static_cast<WORD>(m_nBrowseCount); }
  tagPropError SetBrowseCountProp(const WORD& value, int) {
    m_nBrowseCount = value;
    return PROP_OK;
  }
};
