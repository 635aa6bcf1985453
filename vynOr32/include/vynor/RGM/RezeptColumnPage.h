// CRezeptColumnPage: the page "Column settings" of the recipe-group screen's run-time input.
// It offers the recipe table's eleven columns with the screen parameters' titles and widths
// (pixels), their order and the numbering column; confirming writes them into the parameters.
#pragma once

#include "vynor/Listen/ColumnPage.h"

class CRezeptFilter;

class CRezeptColumnPage : public CColumnPage {
 public:
  CRezeptColumnPage(CProjekt* pProjekt, CRezeptFilter* pFilter);

  // The base's rows; the list has no style column and its width column counts pixels.
  BOOL OnInitDialog() override;
  // The entries, then the two orders and the numbering into the parameters.
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CRezeptFilter* m_pFilter;
  int m_nShowRowNr = 0;
};
