/*
 * Holds the settings of a file operation, copies them, stores them in an archive and publishes
 * them as named properties. Serialize writes a version mark ahead of the data; the mark decides
 * whether the extended fields (path modes, older limit, recursion) follow. For archives without
 * them, the loader derives values from the fields that are there. A new setting therefore has to
 * be added to Assign, to both directions of Serialize and to InitPropEntries.
 */
#include "vynor/vynFunctions/DateiOperationParameter.h"

#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CDateiOperationParameter, CObject, 0)

CPropStatic CDateiOperationParameter::m_cStatic(u"CDateiOperationParameter");

namespace {

// Goes with the 2 in the IstVersion test of Serialize; both belong to the layout with the extended
// fields.
constexpr WORD kSubVersion = 2;
constexpr DWORD kPropFlags = 6;

// Used for archives that hold no path modes: the mode is read off the path itself, and a path that
// is not absolute counts as lying in the project folder.
WORD PfadModusVon(const CString& path) {
  return QV_FileSystem::IsAbsolutPathEx(path) ? CDateiOperationParameter::ABSOLUT
                                              : CDateiOperationParameter::PROJEKTORDNER;
}

}  // namespace

// Copies the settings but not m_projekt, so the target stays in its own project.
void CDateiOperationParameter::Assign(const CDateiOperationParameter& other) {
  if (&other == this) return;
  m_bRecursive = other.m_bRecursive;
  m_bIsTimeCond = other.m_bIsTimeCond;
  m_bIsYounger = other.m_bIsYounger;
  m_bIsOlder = other.m_bIsOlder;
  m_bIsOverwrite = other.m_bIsOverwrite;
  m_bIsErrorMsg = other.m_bIsErrorMsg;
  m_bIsFilterRT = other.m_bIsFilterRT;
  m_nDays = other.m_nDays;
  m_nHours = other.m_nHours;
  m_nOlderDays = other.m_nOlderDays;
  m_nOlderHours = other.m_nOlderHours;
  m_wModus = other.m_wModus;
  m_wSrcPathModus = other.m_wSrcPathModus;
  m_wDstPathModus = other.m_wDstPathModus;
  m_strSource = other.m_strSource;
  m_strDestination = other.m_strDestination;
}

void CDateiOperationParameter::Serialize(CArchive& ar) {
  // The project has to be set first, because the version mark below takes its number from it;
  // without a project that number is 0.
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_projekt.SetProjekt(pContext->GetProjekt());
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  // The same test governs storing and loading, so the extended block is read exactly when it was
  // written. When storing for an earlier project version the block is left out.
  const BOOL bErweitert = version.IstVersion(6220, 2);
  if (ar.IsStoring()) {
    // The order of the fields is the file format; the loading branch has to repeat it exactly.
    ar << m_wModus << m_nDays << m_nHours << m_bIsYounger << m_bIsOverwrite << m_bIsErrorMsg << m_bIsTimeCond
       << m_bIsFilterRT << m_strSource << m_strDestination;
    if (bErweitert)
      ar << m_wSrcPathModus << m_wDstPathModus << m_bIsOlder << m_bRecursive << m_nOlderDays << m_nOlderHours;
    return;
  }
  ar >> m_wModus >> m_nDays >> m_nHours >> m_bIsYounger >> m_bIsOverwrite >> m_bIsErrorMsg >> m_bIsTimeCond >>
      m_bIsFilterRT >> m_strSource >> m_strDestination;
  if (bErweitert) {
    ar >> m_wSrcPathModus >> m_wDstPathModus >> m_bIsOlder >> m_bRecursive >> m_nOlderDays >> m_nOlderHours;
    return;
  }
  m_wSrcPathModus = PfadModusVon(m_strSource);
  m_wDstPathModus = PfadModusVon(m_strDestination);
  // The short layout has one limit and one flag, where a cleared younger flag means older. With
  // m_bIsYounger 0, 3 days and 4 hours this gives m_bIsOlder 1 and an older limit of 3 days 4
  // hours.
  m_bIsOlder = m_bIsYounger != 0 ? 0 : 1;
  m_bRecursive = 0;
  // The single limit is copied to the older pair in either case; m_bIsOlder decides whether it
  // counts.
  m_nOlderDays = m_nDays;
  m_nOlderHours = m_nHours;
}

void CDateiOperationParameter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CDateiOperationParameter C;
  constexpr DWORD top = PROP_NO_GROUP, flags = kPropFlags;
  // The four helpers differ only in the entry class, which has to match the type of the member:
  // WORD, SHORT, flag or string.
  auto word = [&](const char16_t* pszName, DWORD dwId, auto pGet, auto pSet) {
    pInfo->AddEntry(new CPropEntryVT_UI2(pGet, pSet, pszName, dwId, top, flags));
  };
  auto shortEntry = [&](const char16_t* pszName, DWORD dwId, auto pGet, auto pSet) {
    pInfo->AddEntry(new CPropEntryVT_I2(pGet, pSet, pszName, dwId, top, flags));
  };
  auto flag = [&](const char16_t* pszName, DWORD dwId, auto pGet, auto pSet) {
    pInfo->AddEntry(new CPropEntryVT_BOOL(pGet, pSet, pszName, dwId, top, flags));
  };
  auto text = [&](const char16_t* pszName, DWORD dwId, auto pGet, auto pSet) {
    pInfo->AddEntry(new CPropEntryVT_BSTR(pGet, pSet, pszName, dwId, top, flags));
  };
  // Name and number identify a property to its users, so existing pairs should not be changed or
  // given to another member.
  word(u"Modus", 23590, &C::GetMemberProp<WORD, &C::m_wModus>, &C::SetMemberProp<WORD, &C::m_wModus>);
  shortEntry(u"Days", 23591, &C::GetMemberProp<SHORT, &C::m_nDays>, &C::SetMemberProp<SHORT, &C::m_nDays>);
  shortEntry(u"Hours", 23592, &C::GetMemberProp<SHORT, &C::m_nHours>, &C::SetMemberProp<SHORT, &C::m_nHours>);
  flag(u"IsYounger", 23593, &C::GetFlagProp<&C::m_bIsYounger>, &C::SetFlagProp<&C::m_bIsYounger>);
  flag(u"IsOverwrite", 23594, &C::GetFlagProp<&C::m_bIsOverwrite>, &C::SetFlagProp<&C::m_bIsOverwrite>);
  flag(u"IsErrorMsg", 23595, &C::GetFlagProp<&C::m_bIsErrorMsg>, &C::SetFlagProp<&C::m_bIsErrorMsg>);
  flag(u"IsTimeCond", 23596, &C::GetFlagProp<&C::m_bIsTimeCond>, &C::SetFlagProp<&C::m_bIsTimeCond>);
  flag(u"IsFilterRT", 23597, &C::GetFlagProp<&C::m_bIsFilterRT>, &C::SetFlagProp<&C::m_bIsFilterRT>);
  text(u"Source", 23598, &C::GetMemberProp<CString, &C::m_strSource>, &C::SetMemberProp<CString, &C::m_strSource>);
  text(u"Destination", 23599, &C::GetMemberProp<CString, &C::m_strDestination>,
       &C::SetMemberProp<CString, &C::m_strDestination>);
  flag(u"Recursive", 23998, &C::GetFlagProp<&C::m_bRecursive>, &C::SetFlagProp<&C::m_bRecursive>);
  flag(u"IsOlder", 23999, &C::GetFlagProp<&C::m_bIsOlder>, &C::SetFlagProp<&C::m_bIsOlder>);
  word(u"SrcPathModus", 25048, &C::GetMemberProp<WORD, &C::m_wSrcPathModus>,
       &C::SetMemberProp<WORD, &C::m_wSrcPathModus>);
  word(u"DstPathModus", 25049, &C::GetMemberProp<WORD, &C::m_wDstPathModus>,
       &C::SetMemberProp<WORD, &C::m_wDstPathModus>);
  shortEntry(u"OlderDays", 25050, &C::GetMemberProp<SHORT, &C::m_nOlderDays>,
             &C::SetMemberProp<SHORT, &C::m_nOlderDays>);
  shortEntry(u"OlderHours", 25051, &C::GetMemberProp<SHORT, &C::m_nOlderHours>,
             &C::SetMemberProp<SHORT, &C::m_nOlderHours>);
  // With nFlag 0 the table stays open, so that a caller can add further entries and complete it
  // itself.
  if (nFlag != 0) pInfo->CompleteEntries();
}
