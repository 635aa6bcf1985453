// The group's recipe writes and reads: which values go out.
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/Variablen/VariableRT.h"

CObRezept* CObRezepturen::FindRecipe(const CString& name, BOOL bLoad, BOOL bLocal) {
  CObRezept* pRezept = FindRecipeByName(name);
  if (pRezept != nullptr && bLoad && !LoadRecipeValues(name, bLocal)) return nullptr;
  return pRezept;
}

BOOL CObRezepturen::ExecuteRecipe(const CString& name, LONG& nState) {
  CStringList names;
  if (!GetVariableNames(names, FALSE)) return FALSE;
  return ExecuteValues(name, names, TRUE, nState);
}

BOOL CObRezepturen::ExecuteRecipeValues(const CString& name, const CStringList& names, LONG& nState) {
  return ExecuteValues(name, names, FALSE, nState);
}

BOOL CObRezepturen::ExecuteValues(const CString& name, const CStringList& names, BOOL bSkipClosed, LONG& nState) {
  CObRezept* pRezept = FindRecipe(name, TRUE, FALSE);
  if (pRezept == nullptr) return FALSE;
  _timeb now{};
  dos_Zeit_ftime(&now);
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
    CObWert* pValue = pRezept->FindOrCreateValue(names.GetNext(pos));
    const auto* pVariable = pValue != nullptr ? dynamic_cast<const CVariableRT*>(pValue->GetVariable()) : nullptr;
    if (pVariable == nullptr) continue;
    // Setting the spontaneous value needs a variable open for writing.
    if (bSkipClosed && CObWert::PrimaryCommand(pValue->GetType()) == 1 && !pVariable->GetInOut()) continue;
    pValue->PrepareWrite(*pRezept, now);
  }
  return pRezept->WriteRecipe(nState, m_strName);
}

BOOL CObRezepturen::ReadRecipe(const CString& name) {
  CObRezept* pRezept = FindRecipe(name, TRUE, FALSE);
  return pRezept != nullptr && pRezept->ReadValues(FALSE, FALSE);
}

BOOL CObRezepturen::ReadRecipeValues(const CString& name, const CStringList& names) {
  CObRezept* pRezept = FindRecipe(name, TRUE, FALSE);
  return pRezept != nullptr && pRezept->ReadNamedValues(names, FALSE);
}
