/*
 * Reads, writes, compares and copies property values held as text. Reading goes through the
 * holder's getter. Writing from a variant, a copy or a reapply ends in WriteText, where an entry
 * class can cut or translate the text before the setter sees it. The picture entry uses both ends:
 * it shows a screen's second name and stores its first, looked up in the project's screen list.
 */
#include "vynor/Prop/PropEntryString.h"

#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropServices.h"

IMPLEMENT_DYNCREATE(CPropEntryVT_BSTR, CPropEntryBase)
IMPLEMENT_DYNCREATE(CPropEntryZT_ALARMKLASSE, CPropEntryVT_BSTR)
IMPLEMENT_DYNCREATE(CPropEntryZT_BSTR_REF, CPropEntryVT_BSTR)
IMPLEMENT_DYNCREATE(CPropEntryZT_FILE, CPropEntryVT_BSTR)
IMPLEMENT_DYNCREATE(CPropEntryZT_SHORTCUT, CPropEntryVT_BSTR)
IMPLEMENT_DYNCREATE(CPropEntryZT_PROJEKT, CPropEntryVT_BSTR)
IMPLEMENT_DYNCREATE(CPropEntryZT_PICTURE, CPropEntryVT_BSTR)
IMPLEMENT_DYNCREATE(CPropEntryZT_COMPUTER, CPropEntryBase)

CString PropVariantText(const VARIANT& var) {
  // The CString copies the characters before text goes out of scope and frees its BSTR.
  COleVariant text;
  PropCoerceVariant(var, VT_BSTR, text);
  return CString(text.bstrVal);
}

// ---- CPropEntryString ----

void CPropEntryString::GetText(CPropBase* pHolder, CString& strText) {
  strText.Empty();
  CPropParam state;
  int nArg = 1;
  CallGetter(pHolder, strText, &state, nArg);
}

bool CPropEntryString::GetVariant(CPropBase* pHolder, VARIANT* pVar) {
  // Initialised before the holder check, so the caller gets an empty variant even when the result
  // is false.
  VariantInit(pVar);
  if (pHolder == nullptr) return false;
  CString strText;
  GetText(pHolder, strText);
  pVar->vt = VT_BSTR;
  // The caller owns this BSTR and has to release it with VariantClear.
  pVar->bstrVal = SysAllocString(strText.GetString());
  return true;
}

tagPropError CPropEntryString::SetVariant(CPropBase* pHolder, const VARIANT& var) {
  if (pHolder == nullptr) return PROP_NOTAVAILABLE;
  return WriteText(pHolder, PropVariantText(var), 1);
}

bool CPropEntryString::IsEqual(CPropBase* pHolderA, CPropBase* pHolderB) {
  // Case counts here but not in Compare: "Pump" and "pump" compare as 0 yet are not equal.
  return ReadValue(pHolderA, 1) == ReadValue(pHolderB, 1);
}

int CPropEntryString::Compare(CPropBase* pHolderA, CPropBase* pHolderB) {
  return ReadValue(pHolderA, 1).CompareNoCase(ReadValue(pHolderB, 1));
}

tagPropError CPropEntryString::CopyValue(CPropBase* pSource, CPropBase* pTarget) {
  CString strValue;
  int nArg = 1;
  CallGetter(pSource, strValue, nullptr, nArg);
  // nArg doubles as the write flag, so a value the getter puts there reaches the setter.
  return WriteText(pTarget, strValue, nArg);
}

tagPropError CPropEntryString::Reapply(CPropBase* pHolder, int nFlag) {
  return WriteText(pHolder, ReadValue(pHolder, 1), nFlag);
}

// ---- CPropEntryVT_BSTR ----

DWORD CPropEntryVT_BSTR::GetDefaultWidth() const {
  return GetDisplayWidth() == -1 ? 50 : static_cast<DWORD>(GetDisplayWidth());
}

tagPropError CPropEntryVT_BSTR::WriteText(CPropBase* pHolder, const CString& strText, int nFlag) {
  // A limit of zero or less means no limit. With a limit of 5, "abcdefg" is passed on as "abcde",
  // and the cut itself is not reported.
  if (GetMaxLength() > 0 && strText.GetLength() > GetMaxLength())
    return CallSetter(pHolder, strText.Left(GetMaxLength()), nFlag);
  return CallSetter(pHolder, strText, nFlag);
}

// ---- CPropEntryZT_PICTURE ----

namespace {

CPictureInfosRT* ScreenList(CPropBase* pHolder) {
  // Gives null without a holder or a project, so both callers test the result.
  CProjekt* pProjekt = pHolder ? pHolder->GetPropProject() : nullptr;
  return pProjekt ? GetPropServices(pProjekt)->GetPictureInfos(pProjekt) : nullptr;
}

}  // namespace

void CPropEntryZT_PICTURE::GetText(CPropBase* pHolder, CString& strText) {
  CPropEntryVT_BSTR::GetText(pHolder, strText);
  if (strText.IsEmpty()) return;
  // The lookup writes into strText, so the stored name is copied first to keep input and output
  // apart.
  const CString strName = strText;
  if (CPictureInfosRT* pScreens = ScreenList(pHolder)) pScreens->GetSecondNameOf(strName, strText);
}

tagPropError CPropEntryZT_PICTURE::WriteText(CPropBase* pHolder, const CString& strText, int nFlag) {
  // Empty text counts as success without reaching the setter, so the stored name stays.
  if (strText.IsEmpty()) return PROP_OK;
  CPictureInfosRT* pScreens = ScreenList(pHolder);
  if (pScreens == nullptr) return PROP_UNRESOLVED;
  CString strName;
  pScreens->GetFirstNameOf(strText, strName);
  return CPropEntryVT_BSTR::WriteText(pHolder, strName, nFlag);
}
