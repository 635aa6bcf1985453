// The automation interface of a recipe group: its counts, recipes and variables by name or
// position, and the recipe operations, each as an operator's call (routed on a client).
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_Records.h"
#include "vynor/Variablen/VariableRT.h"

BEGIN_DISPATCH_MAP_IID(CObRezepturen, QV_VBABaseCmdTarget, IID_IRGMRecipeGroup)
  DISP_PROPERTY_EX_ID(CObRezepturen, "Parent", DISPID_RGMGROUP_PARENT, DispParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CObRezepturen, "VariableCount", DISPID_RGMGROUP_VARIABLECOUNT, DispVariableCount, SetNotSupported,
                      VT_I4)
  DISP_PROPERTY_EX_ID(CObRezepturen, "RecipeCount", DISPID_RGMGROUP_RECIPECOUNT, DispRecipeCount, SetNotSupported,
                      VT_I4)
  DISP_FUNCTION_ID(CObRezepturen, "RecipeItem", DISPID_RGMGROUP_RECIPEITEM, DispRecipeItem, VT_DISPATCH, VTS_VARIANT)
  DISP_FUNCTION_ID(CObRezepturen, "VariableItem", DISPID_RGMGROUP_VARIABLEITEM, DispVariableItem, VT_DISPATCH,
                   VTS_VARIANT)
  DISP_FUNCTION_ID(CObRezepturen, "DeleteVariable", DISPID_RGMGROUP_DELETEVARIABLE, DispDeleteVariable, VT_BOOL,
                   VTS_VARIANT)
  DISP_FUNCTION_ID(CObRezepturen, "DeleteRecipe", DISPID_RGMGROUP_DELETERECIPE, DispDeleteRecipe, VT_BOOL, VTS_VARIANT)
  DISP_FUNCTION_ID(CObRezepturen, "AddVariable", DISPID_RGMGROUP_ADDVARIABLE, DispAddVariable, VT_BOOL, VTS_DISPATCH)
  DISP_FUNCTION_ID(CObRezepturen, "CreateRecipe", DISPID_RGMGROUP_CREATERECIPE, DispCreateRecipe, VT_DISPATCH,
                   VTS_BSTR)
  DISP_FUNCTION_ID(CObRezepturen, "RenameRecipe", DISPID_RGMGROUP_RENAMERECIPE, DispRenameRecipe, VT_BOOL,
                   VTS_BSTR VTS_BSTR)
  DISP_FUNCTION_ID(CObRezepturen, "Save", DISPID_RGMGROUP_SAVE, DispSave, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP_IID()

LPDISPATCH CObRezepturen::DispParent() {
  // Takes the collection from the project rather than from m_pParent, so a group without a parent
  // pointer can answer too. The collection lives on independently of the caller, hence the added
  // reference.
  CObRezepturenBase* pBase = GetProjekt() != nullptr ? GetProjekt()->GetObRezepturenBase() : nullptr;
  return pBase != nullptr ? pBase->GetIDispatch(TRUE) : nullptr;
}

// A position refers to the order of GetRecipeNames, and NameFromVariant turns it or a name into
// the name to look up. The recipe still belongs to the group, so GetIDispatch(TRUE) adds a
// reference for the caller, unlike the collection's DispItem, which gives its group away.
LPDISPATCH CObRezepturen::DispRecipeItem(const VARIANT& posOrName) {
  CStringList names;
  CString name;
  GetRecipeNames(names);
  CObRezept* pRezept = rgm::NameFromVariant(posOrName, names, name) ? FindRecipe(name, TRUE, FALSE) : nullptr;
  return pRezept != nullptr ? pRezept->GetIDispatch(TRUE) : nullptr;
}

// Positions count in the order of GetVariableNames, the same list that DispDeleteVariable uses, so
// a position means the same variable in both until the list changes.
LPDISPATCH CObRezepturen::DispVariableItem(const VARIANT& posOrName) {
  CStringList names;
  CString name;
  GetVariableNames(names, FALSE);
  CObKanal* pKanal = rgm::NameFromVariant(posOrName, names, name) ? FindChannelByName(name) : nullptr;
  return pKanal != nullptr ? pKanal->GetIDispatch(TRUE) : nullptr;
}

// The name is resolved before deletion, so later positions shift down: after deleting position 2
// of a list, the former next recipe is found there.
BOOL CObRezepturen::DispDeleteRecipe(const VARIANT& posOrName) {
  CStringList names;
  CString name;
  GetRecipeNames(names);
  return rgm::NameFromVariant(posOrName, names, name) && DeleteRecipe(name, FALSE, nullptr);
}

BOOL CObRezepturen::DispDeleteVariable(const VARIANT& posOrName) {
  CStringList names;
  CString name;
  GetVariableNames(names, FALSE);
  return rgm::NameFromVariant(posOrName, names, name) && DeleteChannel(name);
}

// ApplyVariableSelection receives the complete selection, so the current variables are collected
// first and the new one is appended; passing the new one alone would leave the others out of the
// list.
BOOL CObRezepturen::DispAddVariable(LPDISPATCH pVariable) {
  CVariableRT* pNew = VariableOfDispatch(pVariable);
  if (pNew == nullptr) return FALSE;
  CPtrList variables;
  GetCurrentVariables(variables);
  const GUID owner = pNew->GetProjekt()->GetGuid();
  // A variable counts as present when both its project's GUID and its id match, so equal ids from
  // two projects are not taken for duplicates. A duplicate returns FALSE and leaves the group
  // unchanged.
  if (IsVariableInList(&owner, pNew->GetId(), variables)) return FALSE;
  variables.AddTail(pNew);
  return ApplyVariableSelection(variables);
}

// A name already in use gives null instead of the existing recipe. An empty name skips that lookup
// and is passed to CreateRecipe with the third argument TRUE.
LPDISPATCH CObRezepturen::DispCreateRecipe(LPCTSTR pszName) {
  const CString name = rgm::TextArgument(pszName);
  if (!name.IsEmpty() && FindRecipeByName(name) != nullptr) return nullptr;
  CObRezept* pRezept = CreateRecipe(name, -1, name.IsEmpty(), FALSE, nullptr);
  return pRezept != nullptr ? pRezept->GetIDispatch(TRUE) : nullptr;
}

BOOL CObRezepturen::DispRenameRecipe(LPCTSTR pszOldName, LPCTSTR pszNewName) {
  return RenameRecipe(rgm::TextArgument(pszOldName), rgm::TextArgument(pszNewName), FALSE, nullptr);
}

// Goes through the collection's SaveGroup so that a client's save reaches the server and a local
// one is forwarded as well. A group without a parent returns FALSE.
BOOL CObRezepturen::DispSave() { return m_pParent != nullptr && m_pParent->SaveGroup(*this, FALSE, FALSE); }
