// The property description of recipe-group variables and their interlocking by name.
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegVerw.h"

CPropStatic CObKanal::m_cStatic(u"CObKanal");

namespace {

constexpr DWORD kNoGroup = PROP_NO_GROUP;
// Entries without a setter take 2, those with a setter take 6.
constexpr DWORD kReadFlags = 2, kEditFlags = 6;

}  // namespace

void CObKanal::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CObKanal K;
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(&K::GetLinkProp, nullptr, u"Variable", 24716, kNoGroup, kReadFlags));
  pInfo->AddEntry(new CPropEntryVT_I4(&K::GetOffsetProp, nullptr, u"Offset", 24618, kNoGroup, kReadFlags));
  pInfo->AddEntry(new CPropEntryVT_R8(&K::GetMinProp, &K::SetMinProp, u"Min", 24619, kNoGroup, kEditFlags));
  pInfo->AddEntry(new CPropEntryVT_R8(&K::GetMaxProp, &K::SetMaxProp, u"Max", 24620, kNoGroup, kEditFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&K::GetInterlockingProp, &K::SetInterlockingProp, u"Interlocking", 25384,
                                        kNoGroup, kEditFlags));
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(&K::GetVisibilityProp, &K::SetVisibilityProp, u"VisibilityVar", 25385,
                                            kNoGroup, kEditFlags));
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&K::GetFilterProp, &K::SetFilterProp, u"Filter", 25386, kNoGroup, kEditFlags));
  pInfo->AddEntry(
      new CPropEntryZT_PICTURE(&K::GetKeyboardProp, &K::SetKeyboardProp, u"Keyboard", 25429, kNoGroup, kEditFlags));
  // With nFlag 0 the list stays open for further entries, and completing it falls to the caller.
  if (nFlag != 0) pInfo->CompleteEntries();
}

// A channel is shown under the name of its group, and without a group under an empty name.
CString CObKanal::GetPropDisplayName() { return m_pGroup != nullptr ? m_pGroup->GetName() : CString(); }

// Only the id is stored, so the object is looked up anew at each call. Null without a project or
// its interlocking module.
CVerrieg* CObKanal::GetInterlocking() const {
  CVerriegVerw* pList = GetProjekt() != nullptr ? GetProjekt()->GetInterlockingModule() : nullptr;
  return pList != nullptr ? pList->LookupValueInMemberMap(m_dwInterlocking) : nullptr;
}

BOOL CObKanal::SetInterlockingByName(const CString& name) {
  CVerriegVerw* pList = GetProjekt() != nullptr ? GetProjekt()->GetInterlockingModule() : nullptr;
  const CVerrieg* pVerrieg = pList != nullptr ? pList->FindByName(name) : nullptr;
  // The name is compared again after the lookup, so a hit under a different spelling is refused,
  // as is an interlocking that is not general. The old id then stays.
  if (pVerrieg == nullptr || pVerrieg->GetName() != name || !pVerrieg->IsGeneral()) return FALSE;
  m_dwInterlocking = pVerrieg->GetId();
  return TRUE;
}

tagPropError CObKanal::SetMinProp(const double& value, int) {
  // Not checked against m_dMax, so the two limits can be set in either order: going from 0..10 to
  // 20..30 may start with the 20.
  m_dMin = value;
  return PROP_OK;
}

tagPropError CObKanal::SetMaxProp(const double& value, int) {
  m_dMax = value;
  return PROP_OK;
}

void CObKanal::GetInterlockingProp(CString& value, CPropParam*, int&) {
  const CVerrieg* pVerrieg = GetInterlocking();
  // An id that leads to no interlocking reads as an empty text, the same as having none.
  value = pVerrieg != nullptr ? pVerrieg->GetName() : CString();
}

tagPropError CObKanal::SetInterlockingProp(const CString& value, int) {
  // A refused name is reported as out of limits, and the previous interlocking remains.
  return SetInterlockingByName(value) ? PROP_OK : PROP_OUTOFLIMITS;
}

tagPropError CObKanal::SetVisibilityProp(const CProjektVariable& value, int) {
  m_visibility = value;
  return PROP_OK;
}

tagPropError CObKanal::SetFilterProp(const CString& value, int) {
  m_strFilter = value;
  return PROP_OK;
}

tagPropError CObKanal::SetKeyboardProp(const CString& value, int) {
  // Empty text is the way to remove the keyboard and counts as success.
  if (value.IsEmpty()) {
    m_keyboard.Clear();
    return PROP_OK;
  }
  // Parsed into a local first, because a failed parse leaves its holder nil; this way a bad text
  // does not cost the keyboard already set.
  CGuid parsed;
  if (parsed.SetFromString(value) != 0) return PROP_OUTOFLIMITS;
  m_keyboard.Assign(parsed);
  return PROP_OK;
}
