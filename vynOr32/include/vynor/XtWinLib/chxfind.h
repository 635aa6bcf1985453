// The search dialog of a table wrapper: it searches numbers or plain texts in the selected block
// (or the whole table when one cell is selected), selects each match in turn, and replaces the
// selected match or every match. Its formula kind finds nothing: the table holds no formulas.
#pragma once

#include "platform/afx_string.h"
#include "vynor/App/VynDlg.h"

class CXTableOps;

class CXTableFindDlg : public CVynDlg {
 public:
  // The dialog searches the table and is owned by its window.
  explicit CXTableFindDlg(CXTableOps* table);

  // Fills the kind list and takes the block and the first position from the selection.
  BOOL OnInitDialog() override;
  // The count of replacements the dialogs made since the last replace all.
  static int ReplacedCount() { return s_nReplaced; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Selects the searched block again unless it begins at the first cell, then closes.
  void OnCancel() override;
  void OnFindNext();
  void OnReplace();
  void OnReplaceAll();
  DECLARE_MESSAGE_MAP()

 private:
  // The search's values, parsed once per walk.
  struct Search {
    int kind;
    double findNumber;
    double replaceNumber;
  };
  // Whether the cell matches; with a replace flag set its match is also replaced.
  bool Visit(const Search& search, int col, int row);
  bool VisitNumber(const Search& search, int col, int row);
  bool VisitText(int col, int row);
  // The new text of a matching text (false: no match) by the dialog's options.
  bool Replaced(const CString& text, CString& result) const;
  void Counted(int col, int row);
  // Moves the position past the cell, to the next column or the next row's first one.
  void MovePast(int col, int row);

  CXTableOps* m_pTable;
  BOOL m_bPartial = FALSE;
  BOOL m_bUnused = FALSE;
  BOOL m_bMatchCase = TRUE;
  CString m_strFind;
  CString m_strReplace;
  int m_nKind = 0;
  BOOL m_bReplaceAll = FALSE;
  BOOL m_bReplace = FALSE;
  int m_nFirstCol = 0;
  int m_nFirstRow = 0;
  int m_nLastCol = 0;
  int m_nLastRow = 0;
  int m_nCol = 0;
  int m_nRow = 0;

  static int s_nReplaced;
};
