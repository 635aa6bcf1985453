// One cell of a recipe table linked to a process variable, and the owning list of such cells
// that the table record keeps per recipe column.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_List.h"

class CProjekt;
class CProjektVariable;

class CRecipeTableFuncProps : public CObject {
  DECLARE_SERIAL(CRecipeTableFuncProps)

 public:
  CRecipeTableFuncProps() = default;
  CRecipeTableFuncProps(const CRecipeTableFuncProps& other);
  CRecipeTableFuncProps& operator=(const CRecipeTableFuncProps&) = delete;
  ~CRecipeTableFuncProps() override;

  // Nothing of the entry itself is stored.
  void Serialize(CArchive& ar) override;
  // A copy of the other's link (none when it has none) and its cell.
  virtual void Assign(const CRecipeTableFuncProps& other);

  // Links to the variable the text names in the project ("project#name" for another project).
  void SetVariable(CProjekt* pProjekt, LPCWSTR pszName);
  // The link's text; the empty text without a link.
  void GetVariableText(CString& text) const;
  // 0 without a link.
  DWORD GetVariableId() const;
  // The GUID of the linked project when it is not the owner's; null without a link.
  const GUID* GetLinkedProject() const;

  CProjektVariable* pVariable = nullptr;  // owned
  INT nCol = 0;
  INT nRow = 0;
};

// The entries of one recipe column: owning, copied entry by entry.
class CRecipeTableFuncPropsList : public QV_CList<CRecipeTableFuncProps*, CRecipeTableFuncProps*, CRecipeTableFuncProps> {
 public:
  CRecipeTableFuncPropsList() : QV_CList(true, 10, nullptr) {}
};
