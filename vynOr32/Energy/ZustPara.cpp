/*
 * Keeps the settings of the state list filter: it saves and loads them with version checks, copies
 * them, lets the user edit them in a property sheet and describes them as text. Editing runs on a
 * working copy that is assigned back to the function's filter after confirmation. A new setting
 * therefore has to be added to both Serialize and Assign, or it is lost when saving or when the
 * dialog closes. Columns are stored by fixed ids, which two helper functions translate to and from
 * array positions.
 */
#include "vynor/Energy/ZustPara.h"

#include <initializer_list>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "platform/afx_propsheet.h"
#include "vynor/App/QV_TranslatePropertySheet.h"
#include "vynor/Energy/ZustPages.h"
#include "vynor/Energy/ZustandTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/vynFunctions/FktBild.h"

IMPLEMENT_SERIAL(CZustPara, CBildFilter, 0)

namespace {

// Written with each record and tested in Serialize; a change to the record layout needs a higher
// number and a matching test.
constexpr WORD kSubVersion = 3;
// The application kind of the configuration side; the runtime runs as kind 2.
constexpr BYTE kConfigurationSide = 1;
// These ids are what m_columnOrder holds in saved records, so existing values must stay. They skip
// 7: position 6 has id 8.
constexpr WORD kColumnIds[ZUST_COL_COUNT] = {1, 2, 3, 4, 5, 6, 8};

// Yields 0 when the archive has no context or the context has no project.
WORD ContextVersion(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CProjekt* pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  return pProjekt != nullptr ? pProjekt->GetVersion() : 0;
}

// A 64-bit field, or its low half in the older form.
void SerializeWide(CArchive& ar, ULONGLONG& ullValue, BOOL bWide) {
  if (bWide) {
    vyn::SerializeValue(ar, ullValue);
    return;
  }
  // The older form holds 32 bits, so loading it leaves the upper 32 bits zero.
  DWORD dwLow = static_cast<DWORD>(ullValue);
  vyn::SerializeValue(ar, dwLow);
  ullValue = dwLow;
}

}  // namespace

// Returns -1 for an unknown id, which the output page uses to drop such entries.
int ZustColumnOfId(WORD wId) {
  for (int n = 0; n < ZUST_COL_COUNT; ++n)
    if (kColumnIds[n] == wId) return n;
  return -1;
}

// 0 marks a position out of range; it is not in the table, so ZustColumnOfId turns it into -1.
WORD ZustIdOfColumn(int nColumn) { return nColumn >= 0 && nColumn < ZUST_COL_COUNT ? kColumnIds[nColumn] : 0; }

CZustPara::CZustPara(CProjekt* pProjekt) : CBildFilter(pProjekt) {}

// Goes through Assign so that the list of copied fields exists in one place.
CZustPara::CZustPara(const CZustPara& other) : CBildFilter(nullptr) { Assign(&other); }

void CZustPara::SerializeArray(CArchive& ar, std::vector<WORD>& values) {
  if (ar.IsStoring()) {
    ar.WriteCount(values.size());
    for (WORD w : values) ar << w;
    return;
  }
  const DWORD_PTR nCount = ar.ReadCount();
  // The count comes from the archive and is checked before memory is sized by it. The product is
  // formed in 64 bits, as 0x80000000 entries of 2 bytes would wrap to 0 in 32 bits.
  ar.RequireBytes(ULONGLONG{nCount} * sizeof(WORD));
  values.assign(nCount, 0);
  for (WORD& w : values) ar >> w;
}

// One routine handles both directions, so the sequence of calls is the record format; moving a
// line makes existing records unreadable.
void CZustPara::Serialize(CArchive& ar) {
  // Records older than the base record's still belong to the archive's project.
  if (const QV_CSerialize* pContext = ar.IsLoading() ? QV_CSerialize::FromArchive(ar) : nullptr)
    SetProjekt(pContext->GetProjekt());
  QV_CVersion version(kSubVersion, ContextVersion(ar));
  version.Serialize(ar);
  const BOOL bStoring = ar.IsStoring();
  // Storing writes the base record unconditionally, while loading expects it only if the version
  // test passes.
  if (bStoring || version.IstVersion(0, 3)) CBildFilter::Serialize(ar);
  for (LONG* p : {&m_nExceptionalMode, &m_nNameCriterion, &m_nIdentCriterion, &m_nLimitTextCriterion, &m_nTimeCriterion,
                  &m_nAlarmClassCriterion, &m_nAlarmGroupCriterion, &m_nValueCriterion, &m_nStatusCriterion,
                  &m_nExclStatusCriterion})
    vyn::SerializeValue(ar, *p);
  for (CString* p : {&m_strNamePattern, &m_strIdentPattern, &m_strLimitTextPattern}) vyn::SerializeValue(ar, *p);
  vyn::SerializeValue(ar, m_dValue);
  // True when storing, so the 64-bit form is the one written; the short form is met only while
  // loading.
  const BOOL bWide = bStoring || version.IstVersion(6200, 2);
  for (ULONGLONG* p : {&m_ullStatusPattern, &m_ullExclPattern, &m_ullStatusMask, &m_ullExclMask})
    SerializeWide(ar, *p, bWide);
  vyn::SerializeValue(ar, m_nMaxAge);
  for (CString* p : {&m_strReferenceFile, &m_strSpare, &m_strOutputFile}) vyn::SerializeValue(ar, *p);
  for (LONG& n : m_shown) vyn::SerializeValue(ar, n);
  for (LONG& n : m_weight) vyn::SerializeValue(ar, n);
  vyn::SerializeValue(ar, m_nOutputFormat);
  SerializeArray(ar, m_columnOrder);
  SerializeArray(ar, m_alarmClasses);
  SerializeArray(ar, m_alarmGroups);
  vyn::SerializeValue(ar, m_nCaseSensitive);
  vyn::SerializeValue(ar, m_nConfigureAtOpen);
  // Records that fail this test, like those failing the next one, lack the fields, which then keep
  // the values the object already had.
  if (bWide || version.IstVersion(0, 2)) SerializeWide(ar, m_ullModifiable, bWide);
  if (bStoring || version.IstVersion(6200, 3)) {
    vyn::SerializeValue(ar, m_nDriverCriterion);
    vyn::SerializeValue(ar, m_dwDriverId);
  }
}

// Does nothing for null or for itself. With another kind of filter just the base part is copied
// and the fields here stay unchanged.
void CZustPara::Assign(const CBildFilter* pOther) {
  if (pOther == nullptr || pOther == this) return;
  CBildFilter::Assign(pOther);
  const auto* p = dynamic_cast<const CZustPara*>(pOther);
  if (p == nullptr) return;
  m_nExceptionalMode = p->m_nExceptionalMode;
  m_nNameCriterion = p->m_nNameCriterion;
  m_nIdentCriterion = p->m_nIdentCriterion;
  m_nLimitTextCriterion = p->m_nLimitTextCriterion;
  m_nTimeCriterion = p->m_nTimeCriterion;
  m_nAlarmClassCriterion = p->m_nAlarmClassCriterion;
  m_nAlarmGroupCriterion = p->m_nAlarmGroupCriterion;
  m_nValueCriterion = p->m_nValueCriterion;
  m_nStatusCriterion = p->m_nStatusCriterion;
  m_nExclStatusCriterion = p->m_nExclStatusCriterion;
  m_nDriverCriterion = p->m_nDriverCriterion;
  m_strNamePattern = p->m_strNamePattern;
  m_strIdentPattern = p->m_strIdentPattern;
  m_alarmClasses = p->m_alarmClasses;
  m_alarmGroups = p->m_alarmGroups;
  m_strLimitTextPattern = p->m_strLimitTextPattern;
  m_dValue = p->m_dValue;
  m_ullStatusPattern = p->m_ullStatusPattern;
  m_ullStatusMask = p->m_ullStatusMask;
  m_ullExclPattern = p->m_ullExclPattern;
  m_ullExclMask = p->m_ullExclMask;
  m_nMaxAge = p->m_nMaxAge;
  m_dwDriverId = p->m_dwDriverId;
  m_strReferenceFile = p->m_strReferenceFile;
  m_strSpare = p->m_strSpare;
  m_strOutputFile = p->m_strOutputFile;
  m_shown = p->m_shown;
  m_weight = p->m_weight;
  m_nOutputFormat = p->m_nOutputFormat;
  m_columnOrder = p->m_columnOrder;
  m_nCaseSensitive = p->m_nCaseSensitive;
  m_nConfigureAtOpen = p->m_nConfigureAtOpen;
  m_ullModifiable = p->m_ullModifiable;
}

// Fails without changes unless the function already holds a CZustPara and the sheet is a
// translating one.
BOOL CZustPara::Input(CPropertySheet* pSheet, CFktBild* pFkt) {
  auto* pTarget = pFkt != nullptr ? dynamic_cast<CZustPara*>(pFkt->GetFilter()) : nullptr;
  auto* pTranslating = dynamic_cast<QV_CTranslatePropertySheet*>(pSheet);
  if (pTarget == nullptr || pTranslating == nullptr) return FALSE;
  // The pages write into this copy while the user is still editing, so cancelling leaves pTarget
  // as it was. It is declared before the pages because they point to it and must be destroyed
  // first.
  CZustPara working(pTarget->GetProjekt());
  working.Assign(pTarget);
  CProjekt* pProjekt = GetProjekt();
  CZustFilterPage filter(pProjekt, &working);
  CZustStatusPage status(pProjekt, &working);
  CZustExclStatusPage exclusion(pProjekt, &working);
  CZustOutputPage output(&working);
  CZustModifyPage modify(pProjekt, &working);
  for (CPropertyPage* pPage : std::initializer_list<CPropertyPage*>{&filter, &status, &exclusion, &output})
    pTranslating->AddPage(pPage);
  // The page for modifiable bits is offered on the configuration side alone.
  if (CProjektListe::Get().GetApplicationKind() == kConfigurationSide) pTranslating->AddPage(&modify);
  const BOOL bOk = CBildFilter::Input(pSheet, pFkt);
  if (bOk) pTarget->Assign(&working);
  // The pages are local objects, so the sheet must let go of them before this function returns and
  // they are destroyed.
  for (CPropertyPage* pPage : std::initializer_list<CPropertyPage*>{&filter, &status, &exclusion, &output, &modify})
    pSheet->RemovePage(pPage);
  return bOk;
}

BOOL CZustPara::Parameter(CString& strText, CFktBild* pFkt) {
  const auto* pFilter = pFkt != nullptr ? dynamic_cast<const CZustPara*>(pFkt->GetFilter()) : nullptr;
  if (pFilter != nullptr) {
    CString mode;
    mode.LoadString(pFilter->m_nExceptionalMode != 0 ? IDS_ZUST_EXCEPTIONAL_STATES : IDS_ZUST_FILTER_CRITERIA);
    strText += u" [" + mode + u"]";
  } else {
    strText = u"???";
  }
  return CBildFilter::Parameter(strText, pFkt);
}
