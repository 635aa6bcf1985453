/*
 * Holds the settings of an HTML filter, and saves, copies, edits and exposes them as properties.
 * The search and browse texts and the two counts travel with the filter in the archive, while the
 * remembered addresses stand in the project's profile under numbered keys. Input reads those
 * addresses with the help of the counts and hands them to a property page that works on the filter
 * itself.
 */
#include "vynor/App/QV_HtmlFilter.h"

#include "platform/afx_propsheet.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/App/HtmlFilterPage.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(QV_CHtmlFilter, CBildFilter, 0)

CPropStatic QV_CHtmlFilter::m_cStatic(u"QV_CHtmlFilter");

namespace {

constexpr WORD kSubVersion = 2;
constexpr DWORD kEntryFlags = 6;
constexpr DWORD kNoGroup = static_cast<DWORD>(-1);

}  // namespace

// Numbers start at 0, so a list of three uses URL0, URL1 and URL2.
CString HtmlUrlKey(int i) {
  CString key;
  key.Format(u"URL%d", i);
  return key;
}

// Appends to the list and passes over empty values, so an entry's position need not match its key:
// with URL1 empty, URL2 follows directly after URL0. Without a project the list is unchanged.
void LoadHtmlAddresses(CProjekt* pProjekt, LPCWSTR pszSection, int nCount, CStringList& list) {
  for (int i = 0; pProjekt != nullptr && i < nCount; ++i) {
    CString value;
    pProjekt->GetProfileString(value, pszSection, HtmlUrlKey(i), u"", FALSE);
    if (!value.IsEmpty()) list.AddTail(value);
  }
}

void AddDefaultSearchEngines(CStringList& engines) {
  // Nothing comes from the network here: the built-in engines are empty pages.
  for (int i = 0; i < 4; ++i) engines.AddTail(u"about:blank");
}

// The built-in engines step in only when the list is still empty after the read: without a
// project, with a count of 0 or when no key holds a value. The caller therefore passes an empty
// list.
void LoadHtmlSearchEngines(CProjekt* pProjekt, CStringList& engines) {
  const int nEngines = pProjekt != nullptr ? pProjekt->GetProfileInt(kHtmlEnginesSection, u"Engines", 0, FALSE) : 0;
  LoadHtmlAddresses(pProjekt, kHtmlEnginesSection, nEngines, engines);
  if (engines.IsEmpty()) AddDefaultSearchEngines(engines);
}

void QV_CHtmlFilter::Serialize(CArchive& ar) {
  QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  QV_CVersion version(kSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  // The version goes through the archive first, because the next line decides by it whether the
  // base's part is there. The fields follow in a fixed order, which the reading and the writing
  // branch must share.
  version.SerializeDW(ar);
  if (version.IstVersion(6000, 2)) CBildFilter::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_bInputRT << m_strSearch << m_strBrowse << m_nSearchCount << m_nBrowseCount;
  } else {
    ar >> m_bInputRT >> m_strSearch >> m_strBrowse >> m_nSearchCount >> m_nBrowseCount;
  }
}

// A null source, one of another class or the filter itself changes nothing.
void QV_CHtmlFilter::Assign(const CBildFilter* pOther) {
  const auto* pSource = dynamic_cast<const QV_CHtmlFilter*>(pOther);
  if (pSource == nullptr || pSource == this) return;
  SetProjekt(pSource->GetProjekt());
  m_bInputRT = pSource->m_bInputRT;
  m_strSearch = pSource->m_strSearch;
  m_strBrowse = pSource->m_strBrowse;
  m_nSearchCount = pSource->m_nSearchCount;
  m_nBrowseCount = pSource->m_nBrowseCount;
}

BOOL QV_CHtmlFilter::Input(CPropertySheet* pSheet, CFktBild* pFkt) {
  if (pSheet == nullptr) return FALSE;
  CHtmlFilterPage page(GetProjekt(), this);
  LoadHtmlSearchEngines(GetProjekt(), page.m_engines);
  LoadHtmlAddresses(GetProjekt(), kHtmlBrowseSection, m_nBrowseCount, page.m_recentBrowses);
  LoadHtmlAddresses(GetProjekt(), kHtmlSearchSection, m_nSearchCount, page.m_recentSearches);
  pSheet->AddPage(&page);
  const BOOL bResult = CBildFilter::Input(pSheet, pFkt);
  // The page lives only for this call: the sheet keeps no pointer to it.
  pSheet->RemovePage(&page);
  return bResult;
}

BOOL QV_CHtmlFilter::Parameter(CString& strText, CFktBild* pFkt) {
  // Appends to the caller's text: with A to search and B to browse it adds " - [A][B]".
  strText += u" - [" + m_strSearch + u"][" + m_strBrowse + u"]";
  return CBildFilter::Parameter(strText, pFkt);
}

void QV_CHtmlFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CHtmlFilter F;
  // The base gets 0, and nFlag is tested only at the end, so that CompleteEntries runs here after
  // this class's five entries have been added.
  CBildFilter::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetInputRTProp, &F::SetInputRTProp, u"IsFilterRT", 23668, kNoGroup,
                                        kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetSearchProp, &F::SetSearchProp, u"URLSearch", 23669, kNoGroup,
                                        kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetBrowseProp, &F::SetBrowseProp, u"URLBrowse", 23670, kNoGroup,
                                        kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetSearchCountProp, &F::SetSearchCountProp, u"IdxSearch", 23671, kNoGroup,
                                       kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetBrowseCountProp, &F::SetBrowseCountProp, u"IdxBrowse", 23672, kNoGroup,
                                       kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}
