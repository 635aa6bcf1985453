// CRezeptView: the column configuration of the recipe screen's value list ("Rezepte"): which of
// the columns variable (0), identification (1), set value (2) and unit (3) the list shows, in
// which order, how wide and how aligned. It puts its columns into the list and fills the rows
// from a recipe; the list and the recipe are only referenced.
#pragma once

#include "platform/framework.h"
#include "vynor/MainFrame/QV_ModuleViews.h"

class CRezeptListCtrl;
class CRezeptur;

// The logical columns, by their column ids.
enum REZEPT_VIEW_COLUMNs : SHORT {
  REZEPT_COLUMN_VARIABLE = 0,
  REZEPT_COLUMN_IDENTIFICATION = 1,
  REZEPT_COLUMN_VALUE = 2,
  REZEPT_COLUMN_UNIT = 3,
};

class CRezeptView : public QV_CModuleView {
  DECLARE_SERIAL(CRezeptView)

 public:
  explicit CRezeptView(CProjekt* pProjekt = nullptr);
  // The other's project, name, id counter and columns; no list, no recipe.
  CRezeptView(const CRezeptView& other);
  ~CRezeptView() override = default;

  // A version word (0, not checked), then the name, the id counter and the columns.
  void Serialize(CArchive& ar) override;

  // The shown columns in the configured order; FALSE without a list.
  virtual BOOL InsertColumns();
  // The list's current widths into the shown columns of the same title.
  virtual BOOL StoreColumnWidths();
  // The four columns, all shown and centred; FALSE when the configuration has columns.
  int CreateDefaultColumns() override;
  // One row per value whose variable exists: the shown logical columns in the order variable,
  // identification, value, unit. FALSE without a list or a recipe.
  virtual BOOL Fill();
  virtual BOOL DeleteColumns();
  virtual void CopyFrom(const CRezeptView& source) { Copy(source); }
  virtual BOOL IsColumnShown(SHORT nId);
  // A null recipe leaves the stored one; TRUE when one was given.
  virtual BOOL SetRecipe(CRezeptur* pRezeptur);
  // Keeps the first list it is given; TRUE when it kept this one.
  virtual BOOL AttachList(CRezeptListCtrl* pList);

  int FillColumns() override { return InsertColumns(); }
  int ReadColumnWidths() override { return StoreColumnWidths(); }
  int FillCells() override { return Fill(); }
  QV_CModuleView* CreateNew() override { return new CRezeptView; }
  CRezeptListCtrl* GetList() const { return m_pList; }

 private:
  CRezeptListCtrl* m_pList = nullptr;
  CRezeptur* m_pRezeptur = nullptr;
};
