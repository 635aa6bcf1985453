// The property description of recipe-group values.
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/Variablen/PropEntryVariable.h"

CPropStatic CObWert::m_cStatic(u"CObWert");

namespace {

constexpr DWORD kNoGroup = PROP_NO_GROUP;
// Entries with a null setter below take the read flags, those with a setter the edit flags.
constexpr DWORD kReadFlags = 2, kEditFlags = 6;

}  // namespace

// Registers seven entries as pairs of member-function pointers, so that a property access ends in
// the getters and setters of the value itself. Target variable and offset have no setter: which
// variable an entry writes to cannot be changed here.
void CObWert::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CObWert V;
  pInfo->AddEntry(new CPropEntryVT_UI4(&V::GetTypeProp, &V::SetTypeProp, u"Type", 24623, kNoGroup, kEditFlags));
  pInfo->AddEntry(
      new CPropEntryZT_VARIABLE(&V::GetTargetProp, nullptr, u"Variable", 24624, kNoGroup, kReadFlags));
  pInfo->AddEntry(new CPropEntryVT_I4(&V::GetOffsetProp, nullptr, u"Offset", 24625, kNoGroup, kReadFlags));
  pInfo->AddEntry(
      new CPropEntryZT_VARIABLE(&V::GetSourceProp, &V::SetSourceProp, u"SourceVar", 24626, kNoGroup, kEditFlags));
  pInfo->AddEntry(new CPropEntryVT_I4(&V::GetSourceOffsetProp, &V::SetSourceOffsetProp, u"SourceOffset", 24627,
                                      kNoGroup, kEditFlags));
  pInfo->AddEntry(new CPropEntryVT_R8(&V::GetValueProp, &V::SetValueProp, u"Value", 24628, kNoGroup, kEditFlags));
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&V::GetStringProp, &V::SetStringProp, u"StringValue", 24629, kNoGroup, kEditFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// Shows the name of the recipe group, or an empty text while the value has no recipe or its recipe
// no group.
CString CObWert::GetPropDisplayName() {
  const CObRezepturen* pGroup = m_pRezept != nullptr ? m_pRezept->GetGroup() : nullptr;
  return pGroup != nullptr ? pGroup->GetName() : CString();
}

// TRUE keeps the first uncommitted type, so that an edit made as a property can still be reported
// at the next save.
tagPropError CObWert::SetTypeProp(const DWORD& value, int) {
  SetType(static_cast<LONG>(value), TRUE);
  return PROP_OK;
}

tagPropError CObWert::SetSourceProp(const CProjektVariable& value, int) {
  m_links[kSource] = value;
  return PROP_OK;
}

tagPropError CObWert::SetSourceOffsetProp(const LONG& value, int) {
  m_nOffset[kSource] = value;
  return PROP_OK;
}

// Takes the raw number, not the measured one, and leaves the committed copy for the change report.
// An unchanged number returns PROP_OK too.
tagPropError CObWert::SetValueProp(const double& value, int) {
  SetValue(value, TRUE);
  return PROP_OK;
}

tagPropError CObWert::SetStringProp(const CString& value, int) {
  SetStringValue(value, TRUE);
  return PROP_OK;
}
