/*
 * Holds two functions: one switches variables to chosen secondary units, the other loads, saves or
 * administers runtime profiles of the active user. The unit function passes two lists to the unit
 * manager, has the variables updated and then informs the main window. The profile function
 * derives a profile name from its modus and the load or save modus, then hands it to the profile
 * manager together with the user. The modus numbers serve as array and resource offsets, so they
 * cannot be renumbered alone.
 */
#include "vynor/vynFunctions/FktUnits.h"
#include "vynor/Users/RTProfileManager.h"

#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Users/RTProfileManager.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CFktUnits, CFktBase, 0)
IMPLEMENT_SERIAL(CFktRTProfile, CFktBase, 0)

CPropStatic CFktUnits::m_cStatic(u"CFktUnits");
CPropStatic CFktRTProfile::m_cStatic(u"CFktRTProfile");

namespace {

constexpr UINT IDS_UNITS_COUNT = 7822;
constexpr UINT IDS_UNITS_ONE = 7823;
constexpr UINT IDS_PROFILE_FIRST = 8373;
// The identification of the active user when nobody is logged in.
constexpr char16_t kNoUser[] = u"0000";

const CFktFactoryRows kUnitRows({FKT_TYPE_UNITS}, [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktUnits(pProjekt); });
const CFktFactoryRows kProfileRows({FKT_TYPE_RT_PROFILE},
                                   [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktRTProfile(pProjekt); });

// Both functions build their version tag here; without a project the project version is 0.
QV_CVersion Tag(const CFktBase& function, WORD wSubVersion) {
  return QV_CVersion(wSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
}

void CopyList(const CStringList& from, CStringList& to) {
  // The target is emptied first, so source and target must be different lists; Assign makes sure
  // of that by returning early for itself.
  to.RemoveAll();
  for (POSITION pos = from.GetHeadPosition(); pos != nullptr;) to.AddTail(from.GetNext(pos));
}

// A count and its texts; a count the bytes left cannot hold is refused before anything is added.
void SerializeList(CArchive& ar, CStringList& list) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) ar << list.GetNext(pos);
    return;
  }
  list.RemoveAll();
  const DWORD_PTR nCount = ar.ReadCount();
  // Each text needs at least one byte for its length, so a count of 1000 with 10 bytes left cannot
  // be right and stops here instead of running through the loop.
  ar.RequireBytes(nCount);
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    CString text;
    ar >> text;
    list.AddTail(text);
  }
}

CString VariableText(const CProjektVariable& link) {
  auto* pVariable = dynamic_cast<CVariableRT*>(link.GetVariable());
  CString text;
  // A missing or unreadable variable gives an empty text, which Execute treats as no profile name.
  if (pVariable == nullptr || !pVariable->GetValueText(text, 0)) text.Empty();
  return text;
}

}  // namespace

// ---- CFktUnits ----

CFktUnits::CFktUnits(CProjekt* pProjekt, const CStringList* pPrimary, const CStringList* pSecondary)
    : CFktBase(pProjekt) {
  // Either list may be null and then stays empty.
  if (pPrimary != nullptr) CopyList(*pPrimary, m_primary);
  if (pSecondary != nullptr) CopyList(*pSecondary, m_secondary);
}

void CFktUnits::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this, 1);
  version.Serialize(ar);
  // The primary list precedes the secondary one, in writing as in reading.
  SerializeList(ar, m_primary);
  SerializeList(ar, m_secondary);
}

void CFktUnits::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktUnits*>(pSource)) {
    CopyList(pOther->m_primary, m_primary);
    CopyList(pOther->m_secondary, m_secondary);
  }
}

BOOL CFktUnits::Execute(HWND, FKT_QUEUE_ENTRY*) {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr || pProjekt->GetVarVerw() == nullptr) return FALSE;
  CVarVerw& verw = *pProjekt->GetVarVerw();
  // The selection must be stored in the unit manager before the variables are updated from it.
  verw.GetUnitMgr().SelectSecondaryUnits(m_primary, m_secondary);
  verw.ApplySecondaryUnits();
  CWnd* pMain = AfxGetMainWnd();
  // The units are already switched at this point; FALSE means only that there was no window to
  // inform.
  if (pMain == nullptr) return FALSE;
  // SendMessage returns only after the window has handled the switch, so the caller continues with
  // that done.
  pMain->SendMessage(WM_UNITS_SWITCHED, 0, reinterpret_cast<LPARAM>(pProjekt));
  return TRUE;
}

BOOL CFktUnits::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    int nCount = 0;
    // Only secondary entries with a text count, and only if both lists have entries: bar, an empty
    // entry and psi give 2.
    if (!m_primary.IsEmpty() && !m_secondary.IsEmpty())
      for (POSITION pos = m_secondary.GetHeadPosition(); pos != nullptr;)
        if (!m_secondary.GetNext(pos).IsEmpty()) ++nCount;
    CString strFormat;
    // Exactly one unit has a text of its own without a number; 0 and larger counts go through the
    // format.
    if (nCount == 1) {
      cache.LoadString(IDS_UNITS_ONE);
    } else {
      strFormat.LoadString(IDS_UNITS_COUNT);
      cache.Format(strFormat, nCount);
    }
  }
  strText = cache;
  return TRUE;
}

CString CFktUnits::JoinUnits(const CStringList& list) {
  CString text;
  // Each unit is followed by a semicolon, the last one too: a and b give "a;b;". SplitUnits relies
  // on this to restore empty entries, and a unit must not contain a semicolon itself.
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) text += list.GetNext(pos) + u";";
  return text;
}

void CFktUnits::SplitUnits(const CString& text, CStringList& list) {
  list.RemoveAll();
  int nStart = 0;
  for (int nSemicolon = text.Find(u';'); nSemicolon >= 0; nSemicolon = text.Find(u';', nStart)) {
    // Empty pieces are kept, so "a;;b" gives a, an empty text and b.
    list.AddTail(text.Mid(nStart, nSemicolon - nStart));
    nStart = nSemicolon + 1;
  }
  // Adds a rest only if the text does not end in a semicolon; "a;b" and "a;b;" therefore give the
  // same two units.
  if (nStart < text.GetLength()) list.AddTail(text.Mid(nStart));
}

void CFktUnits::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktUnits F;
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&F::GetPrimaryProp, &F::SetPrimaryProp, u"PrimaryUnits", 25357, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetSecondaryProp, &F::SetSecondaryProp, u"ActiveSecondaryUnits", 25358,
                                        PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktRTProfile ----

void CFktRTProfile::OnSetProjekt(CProjekt* pProjekt) {
  // Both links follow the project, whichever of them the current modus uses.
  m_LoadVar.SetProjekt(pProjekt);
  m_SaveVar.SetProjekt(pProjekt);
}

void CFktRTProfile::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version = Tag(*this, 2);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_dwModus << m_dwLoadModus << m_dwSaveModus << m_strLoadName << m_strSaveName;
  } else {
    ar >> m_dwModus;
    // Data that fails this version check ends after the modus. Reading on would take bytes of
    // whatever follows, so the other members keep the values they had.
    if (!version.IstVersion(6500, 2)) return;
    ar >> m_dwLoadModus >> m_dwSaveModus >> m_strLoadName >> m_strSaveName;
  }
  m_LoadVar.Serialize(ar);
  m_SaveVar.Serialize(ar);
}

void CFktRTProfile::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktRTProfile*>(pSource)) {
    m_dwModus = pOther->m_dwModus;
    m_dwLoadModus = pOther->m_dwLoadModus;
    m_dwSaveModus = pOther->m_dwSaveModus;
    m_strLoadName = pOther->m_strLoadName;
    m_strSaveName = pOther->m_strSaveName;
    m_LoadVar = pOther->m_LoadVar;
    m_SaveVar = pOther->m_SaveVar;
  }
}

CString CFktRTProfile::ProfileName() const {
  if (m_dwModus == LOAD) {
    const CString names[] = {u"DEFAULT", u"LAST", m_strLoadName};
    // When loading, 0 is DEFAULT, 1 is LAST, 2 is the configured name and anything higher reads
    // the variable.
    return m_dwLoadModus < 3 ? names[m_dwLoadModus] : VariableText(m_LoadVar);
  }
  const CString names[] = {u"DEFAULT", m_strSaveName};
  // Saving has no LAST, so the numbers shift: 1 is already the configured name and 2 or more reads
  // the variable. The modus itself is not checked here; callers ask only when loading or saving.
  return m_dwSaveModus < 2 ? names[m_dwSaveModus] : VariableText(m_SaveVar);
}

BOOL CFktRTProfile::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CRTProfileManager* pProfiles = pProjekt != nullptr ? pProjekt->GetProfileManager() : nullptr;
  if (pProfiles == nullptr) return FALSE;
  CUserListe* pUsers = pProjekt->GetUserListe();
  const CString strUser = pUsers != nullptr ? pUsers->GetActiveUserIdentification() : CString(kNoUser);
  switch (m_dwModus) {
    case ADMINISTRATE:
      pProfiles->ShowDialog();
      return FALSE;
    case LOAD: {
      const CString strName = ProfileName();
      // An empty name, for example from an unreadable variable, is not passed to the manager.
      return !strName.IsEmpty() && pProfiles->LoadProfile(strUser, strName);
    }
    case SAVE: {
      // Saving needs a logged-in user. With the identification for nobody the name stays empty and
      // the next line ends the function; loading has no such limit.
      const CString strName = strUser != kNoUser ? ProfileName() : CString();
      if (strName.IsEmpty()) return FALSE;
      const BOOL bSaved = pProfiles->SaveProfile(strUser, strName, nullptr, FALSE);
      // The dialog is refreshed after a failed save as well, and the result of the save is what
      // counts.
      pProfiles->RefreshDialog();
      return bSaved;
    }
    default:
      return FALSE;
  }
}

CString CFktRTProfile::NameText() const {
  const bool bLoad = m_dwModus == LOAD;
  if (!bLoad && m_dwModus != SAVE) return CString();
  // For a variable the link itself is shown, such as VAR:'Name1', not its current value. The
  // parameter text is cached and would otherwise go stale when the value changes.
  if ((bLoad && m_dwLoadModus == LOAD_VARIABLE) || (!bLoad && m_dwSaveModus == SAVE_VARIABLE)) {
    CString strLink, strText;
    (bLoad ? m_LoadVar : m_SaveVar).GetText(strLink);
    strText.Format(u"VAR:'%s'", strLink.GetString());
    return strText;
  }
  return ProfileName();
}

BOOL CFktRTProfile::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // The modus is the offset into the texts, so modus 2 loads 8375. A modus above SAVE has no text
  // and leaves the result empty.
  if (cache.IsEmpty() && m_dwModus <= SAVE) {
    CString strFormat;
    strFormat.LoadString(IDS_PROFILE_FIRST + m_dwModus);
    cache.Format(strFormat, NameText().GetString());
  }
  strText = cache;
  return TRUE;
}

void CFktRTProfile::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktRTProfile F;
  constexpr DWORD kGroup = PROP_NO_GROUP;
  // The accessors are templates over the member pointer, so a new property needs only its member,
  // a name and an id here.
  pInfo->AddEntry(new CPropEntryVT_UI4(&F::GetMemberProp<DWORD, &F::m_dwModus>, &F::SetMemberProp<DWORD, &F::m_dwModus>,
                                       u"Modus", 25154, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_UI4(&F::GetMemberProp<DWORD, &F::m_dwLoadModus>,
                                       &F::SetMemberProp<DWORD, &F::m_dwLoadModus>, u"LoadModus", 25841, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_UI4(&F::GetMemberProp<DWORD, &F::m_dwSaveModus>,
                                       &F::SetMemberProp<DWORD, &F::m_dwSaveModus>, u"SaveModus", 25842, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strLoadName>,
                                        &F::SetMemberProp<CString, &F::m_strLoadName>, u"LoadName", 25843, kGroup, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strSaveName>,
                                        &F::SetMemberProp<CString, &F::m_strSaveName>, u"SaveName", 25844, kGroup, 6));
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(&F::GetMemberProp<CProjektVariable, &F::m_LoadVar>,
                                            &F::SetMemberProp<CProjektVariable, &F::m_LoadVar>, u"LoadVar", 25845,
                                            kGroup, 6));
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(&F::GetMemberProp<CProjektVariable, &F::m_SaveVar>,
                                            &F::SetMemberProp<CProjektVariable, &F::m_SaveVar>, u"SaveVar", 25846,
                                            kGroup, 6));
  // Completion comes last, when base and own entries are all in the list.
  if (nFlag != 0) pInfo->CompleteEntries();
}
