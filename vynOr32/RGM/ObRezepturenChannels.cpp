// The recipe group's accessors of its variables by name: interlocking, visibility variable,
// filter and keyboard screen, and the comparison of their order indexes.
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObKanal.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegVerw.h"

// pList is set only if the channel was found, so testing pList alone also covers the use of
// pKanal.
CVerrieg* CObRezepturen::GetChannelInterlocking(const CString& name) const {
  const CObKanal* pKanal = FindChannelByName(name);
  CVerriegVerw* pList = pKanal != nullptr && GetProjekt() != nullptr ? GetProjekt()->GetInterlockingModule() : nullptr;
  return pList != nullptr ? pList->LookupValueInMemberMap(pKanal->GetInterlockingId()) : nullptr;
}

// A null interlocking is stored as id 0.
BOOL CObRezepturen::SetChannelInterlocking(const CString& name, const CVerrieg* pVerrieg) {
  return SetChannelInterlockingId(name, pVerrieg != nullptr ? pVerrieg->GetId() : 0);
}

BOOL CObRezepturen::SetChannelInterlockingId(const CString& name, DWORD dwId) {
  CObKanal* pKanal = FindChannelByName(name);
  if (pKanal == nullptr) return FALSE;
  pKanal->SetInterlockingId(dwId);
  SetModified(TRUE);
  return TRUE;
}

// TRUE means that the channel exists. With an empty link, text is left as the caller passed it, so
// it should be emptied beforehand.
BOOL CObRezepturen::GetChannelVisibilityVarName(const CString& name, CString& text) const {
  const CObKanal* pKanal = FindChannelByName(name);
  if (pKanal == nullptr) return FALSE;
  if (!pKanal->GetVisibilityLink().IsEmpty()) pKanal->GetVisibilityLink().GetText(text);
  return TRUE;
}

BOOL CObRezepturen::SetChannelVisibilityVar(const CString& name, const CVariableBase* pVariable) {
  CObKanal* pKanal = FindChannelByName(name);
  if (pKanal == nullptr || GetProjekt() == nullptr) return FALSE;
  pKanal->SetVisibilityLink(CProjektVariable(GetProjekt(), pVariable));
  SetModified(TRUE);
  return TRUE;
}

BOOL CObRezepturen::GetChannelFilter(const CString& name, CString& text) const {
  const CObKanal* pKanal = FindChannelByName(name);
  if (pKanal == nullptr) return FALSE;
  text = pKanal->GetFilter();
  return TRUE;
}

// The counts are rebuilt because FillFilterCombo takes its entries from them; without this the
// combo box would still offer the old filter texts.
BOOL CObRezepturen::SetChannelFilter(const CString& name, const CString& text) {
  CObKanal* pKanal = FindChannelByName(name);
  if (pKanal == nullptr) return FALSE;
  pKanal->SetFilter(text);
  RebuildFilterCounts();
  SetModified(TRUE);
  return TRUE;
}

// An empty screen clears the keyboard; other text must parse as a GUID, for which SetFromString
// returns 0. Text that does not parse returns FALSE before the channel or the modified flag is
// touched.
BOOL CObRezepturen::SetChannelKeyboard(const CString& name, const CString& screen) {
  CObKanal* pKanal = FindChannelByName(name);
  if (pKanal == nullptr) return FALSE;
  CGuid parsed;
  if (screen.IsEmpty())
    pKanal->GetKeyboard().Clear();
  else if (parsed.SetFromString(screen) == 0)
    pKanal->GetKeyboard().Assign(parsed);
  else
    return FALSE;
  SetModified(TRUE);
  return TRUE;
}

// TRUE when A belongs after B: indexes 5 and 3 give TRUE, 3 and 5 or two equal ones FALSE. Used as
// a "less" predicate, it would sort in descending order.
BOOL CObRezepturen::CompareOrderIndex(const CObKanal* pA, const CObKanal* pB) {
  return pA->GetOrderIndex() > pB->GetOrderIndex();
}
