// The column configuration page of a list: one row per offered column with a check box
// (shown or not), its title, its width in characters and, for symbol columns, a display style,
// all edited in place; two buttons and dragging reorder the rows; a one-row preview shows the
// resulting headers, whose dividers set the widths. Confirming writes the entries into their
// column format fields or into the settings. CColumnPage knows nothing of alarms; the alarm
// and event lists derive CAmlCelColumnPage from it.
#pragma once

#include <memory>

#include "platform/afx_listctrl.h"
#include "vynor/Listen/ColumnPageTexts.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"

// One offered column: bound to the fields of a column format, or read from and written to
// the settings (section, title key, width key).
class CColumnEntry : public CObject {
 public:
  CColumnEntry(CProjekt* pProjekt, UINT nTextId, CString* pTitle, LONG* pWidth, TCHAR code);
  CColumnEntry(CProjekt* pProjekt, UINT nTextId, const CString& section, const CString& titleKey,
               const CString& widthKey, int nDefaultWidth, TCHAR code);

  // With a field the style is the field's; without one it comes from the title key followed by
  // "_STYLE" (default 1).
  void InitStyle(LONG* pStyle);
  // The language library's text of the column (its default name).
  CString GetName() const;
  // The title; an empty one becomes the default name first.
  const CString& GetTitle();
  void SetTitle(const CString& title) { m_strTitle = title; }
  // "Graphics file" for style 0, "Circle symbol" for 1, else empty.
  CString GetStyleText() const;
  TCHAR GetCode() const { return m_code; }
  LONG GetWidth() const { return m_nWidth; }
  void SetWidth(LONG nWidth) { m_nWidth = nWidth; }
  LONG GetStyle() const { return m_nStyle; }
  void SetStyle(LONG nStyle) { m_nStyle = nStyle; }
  BOOL IsShown() const { return m_bShown; }
  void SetShown(BOOL bShown) { m_bShown = bShown; }
  // Bound: title, width and style into their fields. Settings: what changed (a title not only
  // in its case, a width, any style) under its keys.
  void Save();

 private:
  CProjektPtr m_projekt;
  LONG* m_pWidthTarget = nullptr;
  LONG m_nWidth = -1;
  LONG m_nInitialWidth = -1;
  LONG m_nStyle = -1;
  LONG* m_pStyleTarget = nullptr;
  LONG m_nInitialStyle = -1;
  UINT m_nTextId;
  CString* m_pTitleTarget = nullptr;
  CString m_strTitle;
  CString m_strInitialTitle;
  BOOL m_bShown = FALSE;
  TCHAR m_code;
  CString m_strSection;
  CString m_strTitleKey;
  CString m_strWidthKey;
};

// The per-column record of a row of the column list; a row holds one per column.
struct ColumnCell {
  CColumnEntry* pEntry;
  DWORD dwEnabled;
  DWORD dwReserved;
  DWORD dwEditKind;  // 2 text editor, 3 drop-down list
  DWORD dwEditable;
};
inline constexpr DWORD COLUMN_CELL_TEXT = 2;
inline constexpr DWORD COLUMN_CELL_LIST = 3;

class CColumnListCtrl : public CListCtrl {
 public:
  explicit CColumnListCtrl(CProjekt* pProjekt) : m_projekt(pProjekt) {}
  // A list that goes before its window frees the rows' cells on the way.
  ~CColumnListCtrl() override {
    if (GetSafeHwnd() != nullptr) DestroyWindow();
  }

  // A row with the name in column 0 and the entry's title, width, style and check box; -1 for
  // a negative index or a failed insertion.
  int InsertEntryRow(int nRow, const CString& name, CColumnEntry* pEntry);
  // The row's cells, or null.
  ColumnCell* GetCells(int nRow) const { return reinterpret_cast<ColumnCell*>(GetItemData(nRow)); }
  // Deletes the row and its cells.
  void DeleteEntryRow(int nRow);
  // The cell under the point (client coordinates): row, or -1, and column.
  int HitTestCell(CPoint point, int& nColumn) const;
  // Opens the editor of the cell: a text editor, or the drop-down list of the styles.
  void EditSubItem(int nRow, int nColumn);
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  int GetEditedRow() const { return m_nEditedRow; }

 protected:
  // Either direction: the list takes the focus first, which closes an open editor.
  LRESULT OnScrollMessage(WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CProjektPtr m_projekt;
  int m_nEditedRow = -1;
};

// The in-place text editor of a cell; it deletes itself when its window is gone.
class CColumnCellEdit : public CEditKbd {
 public:
  CColumnCellEdit(CColumnListCtrl* pList, int nRow, int nColumn, const CString& text, CProjekt* pProjekt);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The end-of-label-edit notification to the page: the text, or none when cancelled.
  void EndEdit();

 protected:
  void PostNcDestroy() override { delete this; }
  void OnKillFocus(CWnd* pNewWnd);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  LRESULT OnGetDlgCode(WPARAM, LPARAM);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  // Moves the editor to the cell; nothing for a row that does not exist.
  void MoveTo(int nRow, int nColumn);
  // Grows to the width of its text, at most to the list's client edge.
  void FitText();

  CColumnListCtrl* m_pList;
  int m_nRow;
  int m_nColumn;
  CString m_strInitial;
  BOOL m_bCancelled = FALSE;
};

// The drop-down list of the display styles; it deletes itself when its window is gone.
class CColumnCellCombo : public CComboBox {
 public:
  CColumnCellCombo(int nRow, int nColumn) : m_nRow(nRow), m_nColumn(nColumn) {}
  // The selected index as decimal text in the end-of-label-edit notification.
  void EndEdit();

 protected:
  void PostNcDestroy() override { delete this; }
  void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  int m_nRow;
  int m_nColumn;
};

class CColumnPage : public CvynOrPage {
  DECLARE_DYNAMIC(CColumnPage)

 public:
  CColumnPage(CProjekt* pProjekt, UINT nIDTemplate);
  ~CColumnPage() override;

  // A bound entry, shown when its code is in the list code (set that first).
  CColumnEntry* AddEntry(UINT nTextId, CString* pTitle, LONG* pWidth, TCHAR code);
  // An entry from the settings, shown the same way.
  CColumnEntry* AddEntryFromSettings(UINT nTextId, CString section, CString titleKey, CString widthKey,
                                     int nDefaultWidth, TCHAR code);
  CColumnEntry* FindEntryByCode(TCHAR code) const;
  CColumnEntry* FindEntryByName(const CString& name) const;
  BOOL IsEntryInCode(const CColumnEntry* pEntry) const;
  // Puts the entry's code behind the previous entry's (or in front), or removes every
  // occurrence of it.
  void SetEntryShown(CColumnEntry* pEntry, BOOL bShown, CColumnEntry* pPrevious);
  // Builds the preview's columns anew from the list code.
  void RefreshPreview();
  // The list code from the preview header's display order.
  void BuildCodeFromPreview();
  void SaveEntries();
  // Title, width and style of the entry's rows.
  void UpdateEntryRow(CColumnEntry* pEntry);
  int PixelsToChars(int nPixels);

  virtual int GetAvgCharWidth();
  // The automatic width in characters; 0 or less for none.
  virtual int GetAutoWidth(TCHAR) { return -1; }

  const CString& GetListCode() const { return m_strListCode; }
  const CString& GetFullOrder() const { return m_strFullOrder; }
  CColumnListCtrl& GetColumnList() { return m_columnList; }
  CListCtrl& GetPreview() { return m_preview; }
  BOOL IsDragging() const { return m_bDragging; }

  BOOL OnInitDialog() override;
  void OnOK() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult);
  void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);
  void OnEndTrackPreview(NMHDR* pNotify, LRESULT* pResult);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMoveUp();
  void OnMoveDown();
  void OnBeginDrag(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 protected:
  CProjektPtr m_projekt;
  CString m_strListCode;
  CString m_strFullOrder;

 private:
  // The text as the rows show it: translated while the application runs as the run time.
  CString Shown(const CString& text) const;
  // Moves a row's entry to another row, selected or not.
  int MoveRow(int nFrom, int nTo, BOOL bSelect);
  // Both code strings from the rows, top to bottom.
  void BuildCodesFromRows();
  void ShowDropMark(int nRow);
  void HideDropMark(int nRow);
  // The row under the point (page coordinates), or the row count.
  int DropRowAt(CPoint point);

  CColumnListCtrl m_columnList;
  CListCtrl m_preview;
  CPtrList m_entries{10};
  std::unique_ptr<CImageList> m_pDragImage;
  BOOL m_bDragging = FALSE;
  int m_nDropRow = -1;
  BOOL m_bOutside = FALSE;
};
