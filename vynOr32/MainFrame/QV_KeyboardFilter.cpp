#include "vynor/MainFrame/QV_KeyboardFilter.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/MainFrame/MainFrameTexts.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableBase.h"

IMPLEMENT_SERIAL(QV_CKeyboardFilter, CBildFilter, 0)

CPropStatic QV_CKeyboardFilter::m_cStatic(u"QV_CKeyboardFilter");

namespace {

constexpr WORD kSubVersion = 4;
constexpr int kOldUnusedWords = 10;
constexpr DWORD kPropGroupNone = static_cast<DWORD>(-1);
constexpr DWORD kPropFlags = 6;

}  // namespace

QV_CKeyboardFilter::QV_CKeyboardFilter(CProjekt* pProjekt) : CBildFilter(pProjekt) {
  if (pProjekt != nullptr) m_Variable.SetProjekt(pProjekt);
}

QV_CKeyboardFilter::QV_CKeyboardFilter(const QV_CKeyboardFilter& other) : QV_CKeyboardFilter() { Assign(&other); }

QV_CKeyboardFilter& QV_CKeyboardFilter::operator=(const QV_CKeyboardFilter& other) {
  Assign(&other);
  return *this;
}

void QV_CKeyboardFilter::OnSetProjekt(CProjekt* pProjekt) {
  if (pProjekt != nullptr) m_Variable.SetProjekt(pProjekt);
}

void QV_CKeyboardFilter::Assign(const CBildFilter* pOther) {
  const auto* pFilter = dynamic_cast<const QV_CKeyboardFilter*>(pOther);
  if (pFilter == nullptr || pFilter == this) return;
  CBildFilter::Assign(pFilter);
  m_strText = pFilter->m_strText;
  m_Variable = pFilter->m_Variable;
  m_dMin = pFilter->m_dMin;
  m_dMax = pFilter->m_dMax;
  m_wNumberFormat = pFilter->m_wNumberFormat;
  m_pTable = pFilter->m_pTable;
  m_nRow = pFilter->m_nRow;
  m_nColumn = pFilter->m_nColumn;
}

void QV_CKeyboardFilter::Serialize(CArchive& ar) {
  CProjekt* pContextProjekt = nullptr;
  if (QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) pContextProjekt = pContext->GetProjekt();
  if (pContextProjekt != nullptr) m_Variable.SetProjekt(pContextProjekt);
  QV_CVersion version(kSubVersion, pContextProjekt != nullptr ? pContextProjekt->GetVersion() : 0);
  version.SerializeDW(ar);
  if (version.IstVersion(6000, 3)) CBildFilter::Serialize(ar);
  if (ar.IsStoring()) {
    m_Variable.Serialize(ar);
    ar << m_strText << m_dMin << m_dMax << m_wNumberFormat;
    return;
  }
  if (!version.IstVersion(6000, 2)) {
    LoadOldRecord(ar);
    return;
  }
  m_Variable.Serialize(ar);
  ar >> m_strText >> m_dMin >> m_dMax;
  if (version.IstVersion(6000, 4)) ar >> m_wNumberFormat;
}

// The limits were raw words of the variable's type; they convert only while it exists.
void QV_CKeyboardFilter::LoadOldRecord(CArchive& ar) {
  DWORD dwId = 0;
  ar >> dwId;
  m_Variable.SetId(dwId);
  ar >> m_strText;
  const CVariableBase* pVariable = m_Variable.GetVariable();
  DWORD dwRawMin = 0;
  DWORD dwRawMax = 0;
  ar >> dwRawMin >> dwRawMax;
  if (pVariable != nullptr) {
    m_dMin = pVariable->RawToDouble(dwRawMin);
    m_dMax = pVariable->RawToDouble(dwRawMax);
  }
  for (int n = 0; n < kOldUnusedWords; ++n) {
    DWORD dwUnused = 0;
    ar >> dwUnused;
  }
}

tagPropError QV_CKeyboardFilter::SetTextProp(const CString& value, int) {
  m_strText = value;
  return PROP_OK;
}

tagPropError QV_CKeyboardFilter::SetMinProp(const double& value, int) {
  m_dMin = value;
  return PROP_OK;
}

tagPropError QV_CKeyboardFilter::SetMaxProp(const double& value, int) {
  m_dMax = value;
  return PROP_OK;
}

void QV_CKeyboardFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CKeyboardFilter F;
  CBildFilter::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&F::GetTextProp, &F::SetTextProp, u"Text", IDS_KBD_FILTER_TEXT, kPropGroupNone, kPropFlags));
  pInfo->AddEntry(
      new CPropEntryVT_R8(&F::GetMinProp, &F::SetMinProp, u"Min", IDS_KBD_FILTER_MIN, kPropGroupNone, kPropFlags));
  pInfo->AddEntry(
      new CPropEntryVT_R8(&F::GetMaxProp, &F::SetMaxProp, u"Max", IDS_KBD_FILTER_MAX, kPropGroupNone, kPropFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}
