// The property description of recipe-group recipes.
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"

CPropStatic CObRezept::m_cStatic(u"CObRezept");

namespace {

constexpr DWORD kNoGroup = PROP_NO_GROUP;
// Entries without a setter carry kReadFlags and those with one carry kEditFlags, so flags and
// setter have to be changed together.
constexpr DWORD kReadFlags = 2, kEditFlags = 6;

}  // namespace

void CObRezept::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CObRezept R;
  auto add = [pInfo](CPropEntryBase* pEntry) { pInfo->AddEntry(pEntry); };
  // Whether the values are loaded is only read: a recipe taken as loaded without its values
  // would store an empty value list over its file.
  add(new CPropEntryVT_BOOL(&R::GetFlagProp<&R::m_bLoad>, nullptr, u"Load", 24603, kNoGroup, kReadFlags));
  add(new CPropEntryVT_BOOL(&R::GetFlagProp<&R::m_bModified>, &R::SetFlagProp<&R::m_bModified>, u"RecipeModified",
                            24604, kNoGroup, kEditFlags));
  add(new CPropEntryVT_UI4(&R::GetNumberProp, &R::SetNumberProp, u"RecipeNumber", 24606, kNoGroup, kEditFlags));
  // The name has no setter, because the group finds its recipes by name. A rename goes through the
  // group's RenameRecipe, as the import does it.
  add(new CPropEntryVT_BSTR(&R::GetTextProp<&R::m_strName>, nullptr, u"RecipeName", 24607, kNoGroup, kReadFlags));
  add(new CPropEntryVT_BSTR(&R::GetTextProp<&R::m_strComment1>, &R::SetTextProp<&R::m_strComment1>, u"Comment1",
                            24608, kNoGroup, kEditFlags));
  add(new CPropEntryVT_BSTR(&R::GetTextProp<&R::m_strComment2>, &R::SetTextProp<&R::m_strComment2>, u"Comment2",
                            24609, kNoGroup, kEditFlags));
  add(new CPropEntryVT_BSTR(&R::GetTextProp<&R::m_strUserChange>, &R::SetTextProp<&R::m_strUserChange>,
                            u"UserChange", 24610, kNoGroup, kEditFlags));
  // The times travel as VT_R8, which suits COleDateTime: its DATE is a double counting days, so
  // 0.25 is six hours.
  add(new CPropEntryVT_R8(&R::GetTimeProp<&R::m_timeChange>, &R::SetTimeProp<&R::m_timeChange>, u"TimeChange",
                          24611, kNoGroup, kEditFlags));
  add(new CPropEntryVT_BSTR(&R::GetTextProp<&R::m_strUserSent>, &R::SetTextProp<&R::m_strUserSent>, u"UserSent",
                            24612, kNoGroup, kEditFlags));
  add(new CPropEntryVT_R8(&R::GetTimeProp<&R::m_timeSent>, &R::SetTimeProp<&R::m_timeSent>, u"TimeSent", 24613,
                          kNoGroup, kEditFlags));
  add(new CPropEntryVT_BOOL(&R::GetFlagProp<&R::m_bWriteSync>, &R::SetFlagProp<&R::m_bWriteSync>, u"WriteSync",
                            24614, kNoGroup, kEditFlags));
  add(new CPropEntryVT_UI4(&R::GetTimeoutProp, &R::SetTimeoutProp, u"WriteTimeout", 24615, kNoGroup, kEditFlags));
  add(new CPropEntryVT_UI1(&R::GetLevelProp, &R::SetLevelProp, u"PWLevel", 24616, kNoGroup, kEditFlags));
  // CompleteEntries runs after the last AddEntry, and only for a nonzero nFlag. New entries belong
  // above this line.
  if (nFlag != 0) pInfo->CompleteEntries();
}

// The display name is that of the group, not of the recipe, and it is empty while the recipe has
// no group.
CString CObRezept::GetPropDisplayName() { return m_pGroup != nullptr ? m_pGroup->GetName() : CString(); }

tagPropError CObRezept::SetNumberProp(const DWORD& value, int) {
  // The number takes the same path as in the text import. The cast makes values above 2147483647
  // negative, so 4294967295 arrives as -1.
  SetRecipeNumber(static_cast<LONG>(value), TRUE);
  return PROP_OK;
}

tagPropError CObRezept::SetTimeoutProp(const DWORD& value, int) {
  // A value of 0 does not mean "do not wait": WaitForAcknowledgements then works out its own limit
  // from the number of pending writes.
  m_dwWriteTimeout = value;
  return PROP_OK;
}

tagPropError CObRezept::SetLevelProp(const BYTE& value, int) {
  // The property is a byte, so levels set here lie between 0 and 255, although the member is
  // wider.
  m_wPWLevel = value;
  return PROP_OK;
}
