#include "vynor/RiDira32/VbaMacroFilter.h"

#include <algorithm>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CFunctionParam, CObject, 0)
IMPLEMENT_SERIAL(QV_CVbaMacroFilter, CObject, 0)

CPropStatic CFunctionParam::m_cStatic(u"CFunctionParam");
CPropStatic QV_CVbaMacroFilter::m_cStatic(u"QV_CVbaMacroFilter");

namespace {

constexpr DWORD kEntryFlags = 6;
// The layout with version tag and parameter list, and the one before it.
constexpr DWORD kLayoutWithParameters = 11;
constexpr WORD kSubVersion = 11;
constexpr WORD kParametersFrom = 6500;
// The version an older layout stands for.
constexpr WORD kOlderLayoutVersion = 6220;

}  // namespace

// ---- CFunctionParam ----

CFunctionParam::CFunctionParam(CProjekt* pProjekt, const CFunctionParam& source)
    : CObject(), CPropBase(), m_projekt(pProjekt), m_strParamValue(source.m_strParamValue) {}

CFunctionParam::CFunctionParam(const CFunctionParam& source) : CObject(), CPropBase() { Assign(source); }

void CFunctionParam::Assign(const CFunctionParam& source) {
  if (&source == this) return;
  m_projekt.SetProjekt(source.GetPropProject());
  m_strParamValue = source.m_strParamValue;
}

void CFunctionParam::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strParamValue;
    return;
  }
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  m_projekt.SetProjekt(pContext != nullptr ? pContext->GetProjekt() : nullptr);
  ar >> m_strParamValue;
}

tagPropError CFunctionParam::SetValueProp(const CString& value, int) {
  if (value != m_strParamValue) m_strParamValue = value;
  return PROP_OK;
}

void CFunctionParam::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryVT_BSTR(&CFunctionParam::GetValueProp, &CFunctionParam::SetValueProp, u"ParamValue",
                                        25356, PROP_NO_GROUP, kEntryFlags));
  pInfo->CompleteEntries();
}

// ---- QV_CVbaMacroFilter ----

QV_CVbaMacroFilter::QV_CVbaMacroFilter() { m_parameters.SetElementClass(RUNTIME_CLASS(CFunctionParam)); }

QV_CVbaMacroFilter& QV_CVbaMacroFilter::operator=(const QV_CVbaMacroFilter& source) {
  if (&source == this) return *this;
  m_strMacroName = source.m_strMacroName;
  m_wIsBreakOnError = source.m_wIsBreakOnError;
  m_wInfo = source.m_wInfo;
  m_strProjectName = source.m_strProjectName;
  std::copy(std::begin(source.m_dwReserved), std::end(source.m_dwReserved), std::begin(m_dwReserved));
  m_parameters.Freigeben();
  for (POSITION pos = source.m_parameters.GetHeadPosition(); pos != nullptr;)
    if (const auto* pParam = static_cast<const CFunctionParam*>(source.m_parameters.GetNext(pos)))
      m_parameters.AddTail(new CFunctionParam(*pParam));
  return *this;
}

void QV_CVbaMacroFilter::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, QV_CSerialize::ProjektVersion(ar));
  if (ar.IsStoring()) {
    const bool bWithParameters = version.IstVersion(kParametersFrom, kSubVersion) != FALSE;
    ar << (bWithParameters ? kLayoutWithParameters : kLayoutWithParameters - 1);
    if (bWithParameters) version.Serialize(ar);
  } else {
    DWORD dwLayout = 0;
    ar >> dwLayout;
    if (dwLayout < kLayoutWithParameters)
      version.SetVersion(kOlderLayoutVersion, static_cast<WORD>(dwLayout));
    else
      version.Serialize(ar);
  }
  if (ar.IsStoring()) {
    ar << m_strMacroName << m_wIsBreakOnError << m_wInfo << m_strProjectName;
    for (DWORD dw : m_dwReserved) ar << dw;
  } else {
    ar >> m_strMacroName >> m_wIsBreakOnError >> m_wInfo >> m_strProjectName;
    for (DWORD& dw : m_dwReserved) ar >> dw;
  }
  if (version.IstVersion(kParametersFrom, kSubVersion)) m_parameters.Serialize(ar);
}

void QV_CVbaMacroFilter::GetParametersNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  pChild = nullptr;
  if (nIndex < 0) {
    dwCount = static_cast<DWORD>(m_parameters.GetCount());
    return;
  }
  dwCount = 0;
  const POSITION pos = nIndex < m_parameters.GetCount() ? m_parameters.FindIndex(nIndex) : nullptr;
  pChild = pos != nullptr ? static_cast<CFunctionParam*>(m_parameters.GetAt(pos)) : nullptr;
}

tagPropError QV_CVbaMacroFilter::SetParametersNode(LONG, DWORD& dwCount, CPropBase*& pChild) {
  auto* pParam = new CFunctionParam;
  m_parameters.AddTail(pParam);
  pParam->SetModified(true);
  dwCount = 0;
  pChild = pParam;
  return PROP_OK;
}

void QV_CVbaMacroFilter::InitPropEntries(CPropStatic* pInfo, int) {
  typedef QV_CVbaMacroFilter F;
  auto text = [pInfo](auto pfnGet, auto pfnSet, LPCWSTR pszName, DWORD dwId) {
    pInfo->AddEntry(new CPropEntryVT_BSTR(pfnGet, pfnSet, pszName, dwId, PROP_NO_GROUP, kEntryFlags));
  };
  text(&F::GetTextProp<&F::m_strMacroName>, &F::SetTextProp<&F::m_strMacroName>, u"MacroName", 23586);
  pInfo->AddEntry(
      new CPropEntryVT_BOOL(&F::GetBreakProp, &F::SetBreakProp, u"IsBreakOnError", 23587, PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetInfoProp, &F::SetInfoProp, u"Info", 23588, PROP_NO_GROUP, kEntryFlags));
  text(&F::GetTextProp<&F::m_strProjectName>, &F::SetTextProp<&F::m_strProjectName>, u"ProjectName", 23589);
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetParametersNode, &F::SetParametersNode, u"Parameters", 25355,
                                          PROP_NO_GROUP, kEntryFlags));
  pInfo->CompleteEntries();
}
