// Small controls of the runtime's dialogs: the owner-drawn push button with a 3D frame that can
// be switched to display only, the font preview button, the time-difference input group, the
// list header that shows the sort direction, and the sunken frame of list windows.
#pragma once

#include "platform/afx_cmnctrl.h"
#include "platform/afx_ctl.h"
#include "platform/afx_dialog.h"
#include "platform/afx_gdi.h"
#include "platform/afx_listctrl.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/MultiSelCtrl.h"

class CProjekt;

// The colour of a control whose edited objects hold different values.
inline constexpr COLORREF MULTISEL_DIFFERENT_COLOR = RGB(239, 160, 160);

// Draws the sunken frame around the rectangle (not shrunk first).
void DrawSunkenFrame(CDC* pDC, const CRect& rect);

class CButtonQV : public CButton, public IMultiSelCtrl {
 public:
  CButtonQV() = default;

  // Display only: shows a value and cannot be operated; leaves the tab order.
  void SetNurAnzeige();
  BOOL IsNurAnzeige() const { return m_bNurAnzeige; }
  bool IsEqual() override { return m_bEqual != 0; }
  void SetEqual(bool bEqual) override;
  // The action of a completed click: the clicked value is now the same for all edited objects.
  virtual int Einstellung();
  // False in display-only mode, else whether the point lies in the client rectangle.
  bool IsAufObjekt(CPoint point);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // The frames shrink the rectangle by 2 pixels on each side and draw around what is left.
  void UmrandungOben(CDC* pDC, CRect& rect);
  void UmrandungUnten(CDC* pDC, CRect& rect);
  void UmrandungEnable(CDC* pDC, CRect& rect);

 protected:
  void PreSubclassWindow() override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // Starts tracking a press when the button can be operated and none is tracked.
  bool BeginPress();

  BOOL m_bErhaben = FALSE;
  BOOL m_bNurAnzeige = FALSE;
  BYTE m_bEqual = 1;
  BOOL m_bGedrueckt = FALSE;
  BOOL m_bAufObjekt = FALSE;
};

// A button that shows a sample text in the font it holds.
class CFontButton : public CButtonQV {
 public:
  CFontButton() = default;

  BOOL SetLogFont(const LOGFONT& logFont);
  // Null while no font is set.
  const LOGFONT* GetLogFont() const { return m_bFontSet ? &m_logFont : nullptr; }
  // Loading the dialog sets the font; saving copies the held font back when one is set.
  void DDX_Font(CDataExchange* pDX, LOGFONT& logFont);
  int Einstellung() override { return TRUE; }
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 private:
  BOOL m_bFontSet = FALSE;
  LOGFONT m_logFont{};
};

// Days, hours, minutes, seconds and milliseconds of a time difference as five edits with spin
// controls and labels; a field whose id is -1 is absent.
class QV_CZeitDiff {
 public:
  enum Feld { TAGE, STUNDEN, MINUTEN, SEKUNDEN, MILLISEKUNDEN, FELDER };

  explicit QV_CZeitDiff(CProjekt* pProjekt);

  void DDX_ControlStatic(CDataExchange* pDX, int nTage, int nStunden, int nMinuten, int nSekunden, int nMillis);
  void DDX_ControlEdit(CDataExchange* pDX, int nTage, int nStunden, int nMinuten, int nSekunden, int nMillis);
  void DDX_ControlSpin(CDataExchange* pDX, int nTage, int nStunden, int nMinuten, int nSekunden, int nMillis);
  // The seconds split into days, hours, minutes and seconds; an absent field counts 0 on saving.
  void DDX_Differenz(CDataExchange* pDX, DWORD& dwSekunden);
  void DDX_Differenz(CDataExchange* pDX, DWORD& dwSekunden, WORD& wMillis);
  void ShowWindow(int nCmdShow);

  CEditKbd& GetEdit(Feld feld) { return m_edits[feld]; }
  // The project the fields' keyboards belong to.
  CProjekt* GetProjekt() const { return m_pProjekt; }

 private:
  CProjekt* m_pProjekt;
  int m_ids[FELDER] = {-1, -1, -1, -1, -1};
  // The fields' edits open the numeric keyboard (style 0x2001).
  CEditKbd m_edits[FELDER];
  CSpinButtonCtrl m_spins[FELDER];
  CStatic m_labels[FELDER];

  void ExchangeFeld(CDataExchange* pDX, Feld feld, UINT& nWert);
};

// A list header that shows an ascending or descending bitmap on the sorted column.
class CSortHeaderCtrl : public CHeaderCtrl {
 public:
  CSortHeaderCtrl() = default;

  CBitmap& GetAufsteigend() { return m_aufsteigend; }
  CBitmap& GetAbsteigend() { return m_absteigend; }
  int GetSortColumn() const { return m_nSortColumn; }
  // Moves the bitmap to the column, in the direction given.
  void SetSortBitmap(int nColumn, BOOL bAufsteigend);

 private:
  CBitmap m_aufsteigend;
  CBitmap m_absteigend;
  int m_nSortColumn = -1;
};
