// The list controls of the alarm and event list windows: an owner-drawn report list with one
// row per entry (the row's item data is the entry), its columns from the row object's column
// codes, the list settings, sorting on a column click, a dragged column width stored in the
// column format and the selection passed on to the window. CAmlListCtrl is the alarm list's
// (section ALARM, CAlaZeile rows, status symbols and the acknowledgement marker), CCelListCtrl
// the event list's (section BTB, CCelZeile rows).
#pragma once

#include <memory>

#include "platform/afx_listctrl.h"
#include "vynor/Listen/Zeile.h"
#include "vynor/MainFrame/ButtonQV.h"

class CEintrag;
class CEleFenst;
class QV_CImage;

// What the list control asks of the list window that owns it.
class IListenFenster {
 public:
  virtual ~IListenFenster() = default;
  // The window's running project.
  virtual CProjekt* GetListProjekt() const = 0;
  // The column format of the window's list filter; null without filter or format.
  virtual QV_CAmlCelListInfo* GetListInfo() const = 0;
  // The window's filter shows times relative to the selected entry.
  virtual BOOL IsRelationTime() const = 0;
  virtual BOOL IsAlarmFenster() const = 0;
  // The operator selected a row (its entry, or none).
  virtual void OnSelectionChanged(CEintrag* pEntry) = 0;
  // The window the list sits in, which takes its commands.
  virtual CWnd* GetListWnd() = 0;
};

// The symbol styles of the column format: a picture or a coloured circle.
enum ListSymbolStyle : LONG { LIST_SYMBOL_PICTURE = 0, LIST_SYMBOL_CIRCLE = 1 };
// The grey of the texts of an entry that is not available.
inline constexpr COLORREF LIST_GRAU = 0x818181;
// The command of the alarm list window that a double click on a row sends.
inline constexpr UINT LIST_CMD_QUITTIEREN = 10008;

class CAmlCelListCtrl : public CListCtrl, public IZeilenListe {
 public:
  // Reads SELECTION_NORMAL and prepares the element's window style for the creation.
  CAmlCelListCtrl(IListenFenster* pView, CEleFenst* pElement);
  ~CAmlCelListCtrl() override;
  CAmlCelListCtrl(const CAmlCelListCtrl&) = delete;
  CAmlCelListCtrl& operator=(const CAmlCelListCtrl&) = delete;

  // The control for the element in the parent, with the element's style and id; FALSE when
  // the window cannot be made.
  BOOL Create(const RECT& rect, CWnd* pParentWnd);

  // Re-reads the settings and the row object and, with a window, rebuilds the columns.
  virtual void LoadSettings() {}
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  // The texts and symbols of all columns of a row.
  virtual void DrawRowContent(CDC* pDC, const DRAWITEMSTRUCT& item, BOOL bHighlighted);
  virtual void DrawRowMarker(const DRAWITEMSTRUCT&) {}
  // Draws the cell's symbol (or measures it only); the room the text leaves at the left.
  virtual int DrawColumnSymbol(CDC* pDC, const CRect& cell, TCHAR cCode, CEintrag* pEntry, BOOL bMeasureOnly);
  virtual void OnSettingsLoaded() {}

  // The entry's row at the end, or at the top of a descending list; -1 without entry.
  int InsertEntry(CEintrag* pEntry);
  int FindEntry(CEintrag* pEntry) const;
  CEintrag* GetSelectedEntry() const override;
  void SelectPreviousRow();
  void SelectNextRow();
  void SelectPreviousPage();
  void SelectNextPage();
  int SelectLastRow();
  void UpdateColumnTitles();
  WORD GetFontNumber() const;
  // The sort callback: the control's row object orders the entries by the sort column.
  static int CALLBACK CompareEntries(LPARAM lEntry1, LPARAM lEntry2, LPARAM lControl);

  const QV_CAmlCelListInfo* GetListInfo() const override;
  BOOL IsRelationTime() const override;
  COLORREF GetTextColor() const override { return CListCtrl::GetTextColor(); }

  CZeile* GetZeile() const { return m_pZeile.get(); }
  int GetSortColumn() const { return m_nSortSpalte; }
  int GetLineHeight() const { return m_nZeilenHoehe; }
  BOOL IsSelectionNormal() const { return m_bSelectionNormal; }
  CSortHeaderCtrl& GetSortHeader() { return m_header; }

  // One symbol in the cell: a picture scaled into it (style 0) or a circle in the colour
  // (style 1), left-aligned or centred; the room it takes at the left (0 when centred).
  static int DrawSymbol(const CRect& cell, CDC* pDC, LONG nStyle, COLORREF colour, QV_CImage* pPicture,
                        BOOL bMeasureOnly, BOOL bCentred);

 protected:
  // The common part of LoadSettings: the row object, the sort column and the header, colour
  // and class settings of the section; then, with a window, the subclass's images, and the
  // rows and columns anew.
  void LoadSectionSettings(LPCWSTR pszSection, std::unique_ptr<CZeile> pZeile);
  // Every row and column goes; the columns are built anew.
  void RebuildRowsAndColumns();
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  virtual void OnDblClk() {}

  CProjekt* GetProjekt() const;
  CEintrag* EntryOf(int nItem) const;
  // Drawing the grid lines of a row.
  void DrawGridLines(const DRAWITEMSTRUCT& item);

  IListenFenster* m_pView;
  std::unique_ptr<CZeile> m_pZeile;
  int m_nZeilenHoehe = 0;
  int m_nSortSpalte = 0;
  BOOL m_bSelectionNormal = TRUE;
  CEleFenst* m_pElement;
  BOOL m_bHeaderEnable = TRUE;
  BOOL m_bKlassenHintergrund = FALSE;
  CSortHeaderCtrl m_header;

 private:
  void BuildColumns();
  // The average character width of the control's client device context.
  int AverageCharWidth();
  void MoveSelection(int nStep);
  void OnItemChanged(const NMLISTVIEW& change);
  void OnColumnClick(const NMLISTVIEW& click);
  void OnHeaderEndTrack(const NMHEADER& track);
  void OnKillFocus();
  // The background colour of a row that is not highlighted.
  COLORREF RowBackground(const DRAWITEMSTRUCT& item);
};

class CAmlListCtrl : public CAmlCelListCtrl {
 public:
  CAmlListCtrl(IListenFenster* pView, CEleFenst* pElement);
  ~CAmlListCtrl() override;

  void LoadSettings() override;
  void DrawRowMarker(const DRAWITEMSTRUCT& item) override;
  int DrawColumnSymbol(CDC* pDC, const CRect& cell, TCHAR cCode, CEintrag* pEntry, BOOL bMeasureOnly) override;

  CAlaZeile* GetAlaZeile() const;

  LONG m_nMarkerFarbe = -1;
  BYTE m_bBlinkPhase = 0;
  // Received, acknowledged, cleared and deleted status symbols; prefixes of the received,
  // cleared and acknowledged time columns.
  QV_CImage* m_pBildKommt = nullptr;
  QV_CImage* m_pBildQuit = nullptr;
  QV_CImage* m_pBildGeht = nullptr;
  QV_CImage* m_pBildDel = nullptr;
  QV_CImage* m_pPrefixKommt = nullptr;
  QV_CImage* m_pPrefixGeht = nullptr;
  QV_CImage* m_pPrefixQuit = nullptr;

 protected:
  void OnDblClk() override;

 private:
  void LoadImages();
  void ReleaseImages();
};

class CCelListCtrl : public CAmlCelListCtrl {
 public:
  CCelListCtrl(IListenFenster* pView, CEleFenst* pElement);

  void LoadSettings() override;
};
