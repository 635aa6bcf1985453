/*
 * Holds the data of math variables (formula, compiled bytes, source links and enabling variable)
 * and the runtime classes for math and internal variables. CMathVariableRT embeds a CMathInfo and
 * passes assigning and archiving on to it. The compiled bytes belong to CMathInfo, and
 * SetOwnedBuffer keeps their pointer and length in step. Records with the older form of source
 * links are converted while loading. Internal variables mirror their local flag in a run flag that
 * has to be set again after each copy or load.
 */
#include "vynor/Variablen/MathVariable.h"

#include <cstring>
#include <memory>

#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_Version.h"
#include "VariablenSerialize.h"

IMPLEMENT_SERIAL(CMathInfo, CObject, 0)
IMPLEMENT_SERIAL(CMathVariableRT, CVariableRT, 0)
IMPLEMENT_SERIAL(CInterneVariableRT, CVariableRT, 0)

namespace {

constexpr WORD kMathInfoSubVersion = 3;
constexpr WORD kVariableSubVersion = 1;

// The plain links by which older records held the source variables.
using COldLinkArray = QV_CArray<CProjektVariable*, CProjektVariable*, CProjektVariable>;

// Old function names of formulas and their current ones, each with its parenthesis.
constexpr const char16_t* kFunctionNames[][2] = {
    {u"GltndMW(", u"MovMean("},          {u"WMean(", u"MovMean("},           {u"ValMed(", u"MovMean("},
    {u"MOYflott(", u"MovMean("},         {u"GltndStdabw(", u"MovDeviation("}, {u"WStdDev(", u"MovDeviation("},
    {u"DevStd(", u"MovDeviation("},      {u"EcarTypeFlot(", u"MovDeviation("}, {u"COUNT(", u"Count("},
    {u"QS(", u"QA("},                    {u"CQ(", u"QA("},                    {u"AQ(", u"QA("},
    {u"QuerMW(", u"CrossMean("},         {u"CCMean(", u"CrossMean("},         {u"CrossMW(", u"CrossMean("},
    {u"MOtran(", u"CrossMean("},         {u"TMittelung(", u"Mean("},          {u"T-mean(", u"Mean("},
    {u"Valore medio(", u"Mean("},        {u"MoyenneT(", u"Mean("},            {u"Summe(", u"Sum("},
    {u"Somma(", u"Sum("},                {u"Somme(", u"Sum("},
};

}  // namespace

CProjektVariableProp* CMathVariableArray::CreateType(const CProjektVariableProp* pSource) {
  if (pSource == nullptr) return nullptr;
  // The runtime class of the source decides what is created, so a derived link keeps its class.
  auto* pCopy = static_cast<CProjektVariableProp*>(pSource->GetRuntimeClass()->CreateObject());
  pCopy->CopyFrom(*pSource);
  return pCopy;
}

void CMathInfo::Assign(const CMathInfo& other) {
  if (&other == this) return;
  SetProjekt(other.GetProjekt());
  m_sources = other.m_sources;
  m_wType = other.m_wType;
  m_strFormula = other.m_strFormula;
  // Copies the bytes, so two objects do not share one buffer.
  SetOwnedBuffer(other.m_pBuffer, other.m_dwBufferLength);
  m_wCompiled = other.m_wCompiled;
  m_indexes.Copy(other.m_indexes);
  m_enable = other.m_enable;
}

// The enabling link and the source links each take the project themselves, so a change has to
// reach all of them.
void CMathInfo::SetProjekt(CProjekt* pProjekt) {
  if (pProjekt == GetProjekt()) return;
  m_enable.SetProjekt(pProjekt);
  OnSetProjekt(pProjekt);
}

void CMathInfo::OnSetProjekt(CProjekt* pProjekt) {
  for (INT_PTR i = 0; i < m_sources.GetSize(); ++i)
    if (CProjektVariableProp* pLink = m_sources.GetAt(i)) pLink->SetProjekt(pProjekt);
}

void CMathInfo::SetOwnedBuffer(const BYTE* pBytes, DWORD dwLength) {
  // The object's own buffer may be passed in to change its length. Freeing first would destroy the
  // very bytes to keep, so this case resizes instead: a buffer of 20 bytes passed with length 12
  // keeps its first 12.
  if (pBytes != nullptr && pBytes == m_pBuffer) {
    if (dwLength == m_dwBufferLength) return;
    m_pBuffer = static_cast<BYTE*>(c_qvtoolsMAlloc(m_pBuffer, dwLength));
    m_dwBufferLength = m_pBuffer != nullptr ? dwLength : 0;
    return;
  }
  // The allocation function works like realloc: length 0 frees, and a null pointer allocates anew.
  if (m_pBuffer != nullptr) c_qvtoolsMAlloc(m_pBuffer, 0);
  m_pBuffer = nullptr;
  m_dwBufferLength = 0;
  // Null or length 0 leaves the object without a buffer, with pointer and length both cleared.
  if (pBytes == nullptr || dwLength == 0) return;
  m_pBuffer = static_cast<BYTE*>(c_qvtoolsMAlloc(nullptr, dwLength));
  std::memcpy(m_pBuffer, pBytes, dwLength);
  m_dwBufferLength = dwLength;
}

// The parenthesis belongs to the search text, so a variable that merely has the name of a function
// is left alone. "Summe(X01)" becomes "Sum(X01)", while "Summe+1" stays.
BOOL CMathInfo::NormalizeFunctionNames(CString& formula) {
  BOOL bReplaced = FALSE;
  for (const auto& names : kFunctionNames)
    if (formula.Replace(names[0], names[1]) > 0) bReplaced = TRUE;
  return bReplaced;
}

void CMathInfo::Serialize(CArchive& ar) {
  const bool bStoring = ar.IsStoring();
  if (CProjekt* pProjekt = bStoring ? nullptr : variablen::ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kMathInfoSubVersion, variablen::VersionOf(GetProjekt()));
  version.Serialize(ar);
  variablen::Exchange(ar, m_wCompiled);
  variablen::Exchange(ar, m_wType);
  variablen::Exchange(ar, m_strFormula);
  if (bStoring) {
    ar << m_dwBufferLength;
    if (m_dwBufferLength != 0) ar.Write(m_pBuffer, m_dwBufferLength);
  } else {
    DWORD dwLength = 0;
    ar >> dwLength;
    // A damaged length must not allocate what the file cannot hold.
    ar.RequireBytes(dwLength);
    // The bytes go into a temporary first. If reading throws, it is freed and the present buffer
    // is still intact.
    std::unique_ptr<BYTE[]> pBytes(dwLength != 0 ? new BYTE[dwLength] : nullptr);
    if (dwLength != 0) ar.Read(pBytes.get(), dwLength);
    SetOwnedBuffer(pBytes.get(), dwLength);
  }
  // The test applies to storing as well, so a project of an older version is written in the old
  // form.
  if (version.IstVersion(6200, 2))
    m_sources.Serialize(ar);
  else
    SerializeOldSources(ar);
  m_indexes.Serialize(ar);
  if (version.IstVersion(6500, 3)) m_enable.Serialize(ar);
}

// Plain links, then one more link that only older readers used.
void CMathInfo::SerializeOldSources(CArchive& ar) {
  COldLinkArray links(true, RUNTIME_CLASS(CProjektVariable));
  // Written so that older readers find the link they expect, and read just to move the archive
  // past it.
  CProjektVariable dropped(GetProjekt());
  if (ar.IsStoring()) {
    for (INT_PTR i = 0; i < m_sources.GetSize(); ++i) links.Add(new CProjektVariable(*m_sources.GetAt(i)));
    links.Serialize(ar);
    dropped.Serialize(ar);
    return;
  }
  links.Serialize(ar);
  m_sources.SetSize(0);
  // A null entry becomes an empty link instead of being left out, because m_indexes refers to the
  // links by position.
  for (INT_PTR i = 0; i < links.GetSize(); ++i)
    m_sources.Add(links.GetAt(i) != nullptr ? new CProjektVariableProp(*links.GetAt(i)) : new CProjektVariableProp);
  // Old function names are converted for records in the old link form alone; the formula has been
  // read by then.
  NormalizeFunctionNames(m_strFormula);
  dropped.Serialize(ar);
}

void CMathVariableRT::Assign(const CVariableRT& other) {
  if (&other == this) return;
  CVariableRT::Assign(other);
  if (const auto* pMath = dynamic_cast<const CMathVariableRT*>(&other)) m_math.Assign(pMath->m_math);
}

void CMathVariableRT::Serialize(CArchive& ar) {
  if (CProjekt* pProjekt = ar.IsStoring() ? nullptr : variablen::ContextProjekt(ar)) SetProjekt(pProjekt);
  QV_CVersion version(kVariableSubVersion, variablen::VersionOf(GetProjekt()));
  version.Serialize(ar);
  // The math part stands before the base part here, while CInterneVariableRT has it the other way
  // round. Both orders are file format and must stay.
  m_math.Serialize(ar);
  CVariableRT::Serialize(ar);
}

void CInterneVariableRT::Assign(const CVariableRT& other) {
  if (&other == this) return;
  CVariableRT::Assign(other);
  if (const auto* pInternal = dynamic_cast<const CInterneVariableRT*>(&other)) {
    m_bLocal = pInternal->m_bLocal;
    m_byMode = pInternal->m_byMode;
    m_llNumber = pInternal->m_llNumber;
    m_strText = pInternal->m_strText;
  }
  // Set after the base has copied its part, and also when the source is no internal variable, so
  // that the run flag agrees with m_bLocal.
  SetRunFlag(VARRT_NO_TOKEN_CHECK, m_bLocal);
}

void CInterneVariableRT::CopyRuntimeState(const CVariableRT& other) {
  CVariableRT::CopyRuntimeState(other);
  // The runtime state comes from another variable, so the flag is set again from this variable's
  // own m_bLocal.
  SetRunFlag(VARRT_NO_TOKEN_CHECK, m_bLocal);
}

void CInterneVariableRT::Serialize(CArchive& ar) {
  CVariableRT::Serialize(ar);
  QV_CVersion version(kVariableSubVersion, variablen::VersionOf(GetProjekt()));
  version.Serialize(ar);
  variablen::ExchangeFlag(ar, m_bLocal);
  variablen::Exchange(ar, m_byMode);
  variablen::Exchange(ar, m_llNumber);
  variablen::Exchange(ar, m_strText);
  if (!ar.IsStoring()) SetRunFlag(VARRT_NO_TOKEN_CHECK, m_bLocal);
}
