// The automation interface of a recipe: its group, its values by variable text or position, and
// writing, reading and storing it.
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_Records.h"

// Both properties pair their getter with SetNotSupported, so a script can read them but gets an
// automation error when it assigns one.
BEGIN_DISPATCH_MAP_IID(CObRezept, QV_VBABaseCmdTarget, IID_IRGMRecipe)
  DISP_PROPERTY_EX_ID(CObRezept, "Parent", DISPID_RGMRECIPE_PARENT, DispParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CObRezept, "ValueCount", DISPID_RGMRECIPE_VALUECOUNT, DispValueCount, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CObRezept, "ValueItem", DISPID_RGMRECIPE_VALUEITEM, DispValueItem, VT_DISPATCH, VTS_VARIANT)
  DISP_FUNCTION_ID(CObRezept, "Execute", DISPID_RGMRECIPE_EXECUTE, DispExecute, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(CObRezept, "Read", DISPID_RGMRECIPE_READ, DispRead, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(CObRezept, "Save", DISPID_RGMRECIPE_SAVE, DispSave, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP_IID()

LPDISPATCH CObRezept::DispParent() {
  // GetIDispatch(TRUE) adds a reference that the caller has to release. A recipe outside a project
  // or group answers with a null object.
  return GetProjekt() != nullptr && m_pGroup != nullptr ? m_pGroup->GetIDispatch(TRUE) : nullptr;
}

LONG CObRezept::DispValueCount() { return m_pGroup != nullptr ? static_cast<LONG>(m_pGroup->GetVariableCount()) : 0; }

LPDISPATCH CObRezept::DispValueItem(const VARIANT& posOrName) {
  // Only the variable at the position asked gives its text (empty for a vanished one).
  const CObKanalList* pVariables = m_pGroup != nullptr ? &m_pGroup->GetVariables() : nullptr;
  // The lambda uses pVariables without a check. It relies on NameFromVariant asking for no
  // position when the count passed is 0, as it is for a recipe without a group.
  const auto textAt = [pVariables](INT_PTR nIndex) {
    POSITION pos = pVariables->FindIndex(nIndex);
    CString text;
    pVariables->GetNextKanal(pos)->GetVariableText(text);
    return text;
  };
  CString text;
  if (!rgm::NameFromVariant(posOrName, pVariables != nullptr ? pVariables->GetCount() : 0, textAt, text) ||
      text.IsEmpty())
    return nullptr;
  CObWert* pWert = FindOrCreateValue(text);
  return pWert != nullptr ? pWert->GetIDispatch(TRUE) : nullptr;
}

BOOL CObRezept::DispExecute() {
  LONG nState = 0;
  // The write goes through the group by recipe name. The detailed state in nState is dropped here,
  // and the script sees only success or failure.
  return GetProjekt() != nullptr && m_pGroup != nullptr && m_pGroup->ExecuteRecipe(m_strName, nState);
}

BOOL CObRezept::DispRead() {
  // This reads all values and keeps their links. After a timeout the change stamp stays as it was,
  // although values that did arrive have already been taken over.
  if (!ReadValues(FALSE, FALSE)) return FALSE;
  StampChanged();
  return TRUE;
}

BOOL CObRezept::DispSave() { return m_pGroup != nullptr && m_pGroup->SaveRecipes(m_strName, FALSE, FALSE, nullptr); }
