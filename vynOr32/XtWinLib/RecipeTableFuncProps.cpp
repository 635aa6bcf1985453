#include "vynor/XtWinLib/RecipeTableFuncProps.h"

#include "vynor/Variablen/ProjektVariable.h"

IMPLEMENT_SERIAL(CRecipeTableFuncProps, CObject, 0)

CRecipeTableFuncProps::CRecipeTableFuncProps(const CRecipeTableFuncProps& other) : CObject() { Assign(other); }

CRecipeTableFuncProps::~CRecipeTableFuncProps() { delete pVariable; }

void CRecipeTableFuncProps::Serialize(CArchive&) {}

void CRecipeTableFuncProps::Assign(const CRecipeTableFuncProps& other) {
  if (&other == this) return;
  delete pVariable;
  pVariable = other.pVariable ? new CProjektVariable(*other.pVariable) : nullptr;
  nCol = other.nCol;
  nRow = other.nRow;
}

void CRecipeTableFuncProps::SetVariable(CProjekt* pProjekt, LPCWSTR pszName) {
  delete pVariable;
  pVariable = new CProjektVariable(pProjekt, pszName);
}

void CRecipeTableFuncProps::GetVariableText(CString& text) const {
  if (pVariable)
    pVariable->GetText(text);
  else
    text.Empty();
}

DWORD CRecipeTableFuncProps::GetVariableId() const { return pVariable ? pVariable->GetId() : 0; }

const GUID* CRecipeTableFuncProps::GetLinkedProject() const { return pVariable ? pVariable->GetStoredGuid() : nullptr; }
