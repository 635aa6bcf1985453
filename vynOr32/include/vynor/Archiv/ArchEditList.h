// The value list of the revision screen (CArchEditList): an owner-drawn report list with one
// row per archived value, the record kept as the row's data, drawn in the columns date and
// time, variable, identification, value, state, unit, status and archive file. Above it the
// column-title bar (CArchEditHeader), a one-row owner-drawn list that draws the titles, turns
// red while the screen holds unsaved revisions and scrolls sideways with the value list.
#pragma once

#include <array>

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class CArchEditView;
class CEleObj;
class CKnlDat;
class CWertDat;

// The column widths of the revision screen in characters, in the order of its settings.
enum ArchEditColumn : int {
  kColDate = 0,
  kColVariable,
  kColIdent,
  kColValue,
  kColUnit,
  kColStatus,
  kColState,
  kArchEditColumns
};
using ArchEditWidths = std::array<int, kArchEditColumns>;

// The drawing order of the columns before the archive file.
inline constexpr std::array<ArchEditColumn, kArchEditColumns> kArchEditDrawOrder = {
    kColDate, kColVariable, kColIdent, kColValue, kColState, kColUnit, kColStatus};

// The texts of one row, by column; the archive file's text last.
struct CArchEditRowTexts {
  std::array<CString, kArchEditColumns> columns;
  CString strFile;
};

class CArchEditList : public CListCtrl {
 public:
  static constexpr UINT kId = 10002;
  // The sort modes: by time, by variable, none.
  static constexpr int kSortTime = 0;
  static constexpr int kSortVariable = 1;
  static constexpr int kSortNone = 2;

  CArchEditList(CProjekt* pProjekt, CArchEditView* pView, CEleObj* pElement);

  // The control as a child of the screen in the rectangle, its style from the element's.
  BOOL Create(const CRect& rect, CWnd* pParent, UINT nId);
  // A row for the record (the ascending-sort style places it); its index, -1 when refused.
  int InsertRecordRow(CWertDat* pRecord);
  CWertDat* GetRecord(int nRow) const;
  void SortRows();
  void DeselectAll();
  // The control asks for the row height again.
  void RemeasureRows();
  void SetBackColor(DWORD dwColor) { m_dwBackColor = dwColor; }
  DWORD GetBackColor() const { return m_dwBackColor; }
  void SetSortMode(int nMode) { m_nSortMode = nMode; }
  int GetSortMode() const { return m_nSortMode; }
  BOOL HasMilliseconds() const { return m_bMilliseconds; }

  // The texts a row shows for the record.
  CArchEditRowTexts RowTexts(const CWertDat& record) const;
  CString TimeText(const CWertDat& record) const;
  // The short texts of the shown status bits, each cut to 8 characters and followed by a blank.
  CString StatusText(ULONGLONG nStatus) const;
  static CString VariableText(const CKnlDat& channel);
  // The text colour of a row by the low half of its status.
  static COLORREF RowTextColor(DWORD dwStatus);
  // The sort comparison of two records (the list as parameter): -1, 0 or 1.
  static int CALLBACK CompareRows(LPARAM lRecord1, LPARAM lRecord2, LPARAM lList);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnHScroll(WPARAM wParam, LPARAM lParam);
  double SortTime(const CWertDat& record) const;

  CProjektPtr m_Projekt;
  CArchEditView* m_pView;
  CEleObj* m_pElement;
  BOOL m_bArchiveFile = FALSE;
  BOOL m_bMilliseconds = TRUE;
  int m_nSortMode = kSortVariable;
  DWORD m_dwBackColor = RGB(255, 255, 255);
};

class CArchEditHeader : public CListCtrl {
 public:
  static constexpr UINT kId = 1796;

  // Creates the bar as a child of the screen.
  explicit CArchEditHeader(CArchEditView* pView);

  void SetPixelWidth(ArchEditColumn nColumn, int nPixels) { m_widths[nColumn] = nPixels; }
  int GetPixelWidth(ArchEditColumn nColumn) const { return m_widths[nColumn]; }
  COLORREF GetColor() const { return m_color; }
  void RemeasureRows();

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT) override {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CArchEditView* m_pView;
  COLORREF m_color = RGB(0, 255, 255);
  std::array<int, kArchEditColumns> m_widths = {120, 80, 80, 80, 80, 80, 80};
};
