/*
 * Carries a text file's name and read-only flag between a list screen and its stored function. The
 * same two values are archived, copied, shown in the parameter text and offered as properties.
 */
#include "vynor/Listen/ListenFilter.h"

#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CListenFilter, CBildFilter, 0)

CPropStatic CListenFilter::m_cStatic(u"CListenFilter");

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD kEntryFlags = 6;
constexpr DWORD kNoGroup = static_cast<DWORD>(-1);

}  // namespace

// Reading must follow the order of writing: base data, version, flag, name. Changing it makes
// stored data unreadable.
void CListenFilter::Serialize(CArchive& ar) {
  CBildFilter::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_byIsReadOnly << m_strFileName;
  } else {
    ar >> m_byIsReadOnly >> m_strFileName;
  }
}

// A null source, another filter type or the object itself changes nothing.
void CListenFilter::Assign(const CBildFilter* pOther) {
  const auto* pSource = dynamic_cast<const CListenFilter*>(pOther);
  if (pSource == nullptr || pSource == this) return;
  SetProjekt(pSource->GetProjekt());
  m_byIsReadOnly = pSource->m_byIsReadOnly;
  m_strFileName = pSource->m_strFileName;
}

BOOL CListenFilter::Parameter(CString& strText, CFktBild* pFkt) {
  // The name is appended before the base class receives the same string.
  strText += u" - [" + m_strFileName + u"]";
  return CBildFilter::Parameter(strText, pFkt);
}

void CListenFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CListenFilter F;
  // The base gets 0, so completion is left to the outermost call.
  CBildFilter::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetFileNameProp, &F::SetFileNameProp, u"FileName", 23640, kNoGroup,
                                        kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetReadOnlyProp, &F::SetReadOnlyProp, u"IsReadOnly", 23641, kNoGroup,
                                        kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}
