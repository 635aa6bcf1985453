// CEleBaBut: the screen-alarm button, a screen-switch button that draws below its text one cell
// per configured alarm class. A cell shows the class number in the class's colour while alarms
// of the class are active, and blinks while they are unacknowledged. In screen mode the states
// are those of the button's switch target and everything below it, in project mode the sum
// alarm of a project or of all projects; all of it comes from the screen alarm states.
#pragma once

#include <vector>

#include "vynor/Alarme/BaVerw.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Variablen/ProjektVariable.h"

// The class sub-version of the screen-alarm button's record.
inline constexpr WORD ELE_BABUT_SUBVERSION = 10;
// The size of the class table; only its first 16 entries take part in the bit mapping.
inline constexpr int BABUT_KLASSEN = 24;

// What the cell row is drawn from.
struct CBaButZeile {
  WORD wZellen = 0;
  COLORREF textFarbe = 0;
  COLORREF hintergrund = 0;
  BOOL bEinzelfeld = FALSE;
  const WORD* pKlassenTabelle = nullptr;
  CRect rect;
  CString strZeile1;
  CString strZeile2;
};

// Draws the cells of the row whose content changes: nKlassen class records, blink phase
// nBlink (0 dark), the pressed state, one flag per cell (1 while the cell shows a number),
// kept up to date. FALSE without main window or device context.
BOOL bab_ba_butDisplay(CWnd* pMainWnd, CDC* pDC, const CBaButZeile& zeile, int nKlassen, int nBlink, BOOL bGedrueckt,
                       WORD* pZellen, const CBaAnzeige* pAnzeige);

class CEleBaBut : public CEleBut {
  DECLARE_SERIAL(CEleBaBut)

 public:
  CEleBaBut();
  ~CEleBaBut() override = default;

  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  void Invalidate(BOOL bDeferred) override;
  void OnBlinkPhase() override;
  BOOL OnLButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  int GetElementType() override { return 17; }
  void DrawLabel(CDC* pDC, const CString& text, const CRect& rect) override;
  void DrawTwoLabels(CDC* pDC, const CRect& rect) override;

  // The number of cells, a setting of the button's record; at most the class table's size.
  WORD GetZellenAnzahl() const;
  void SetZellenAnzahl(WORD wZellen) { m_nShortE = static_cast<SHORT>(wZellen); }

  BOOL m_bNeuZeichnen = FALSE;
  BOOL m_bKlassenZeile = FALSE;
  BOOL m_bBlinkWechsel = FALSE;
  CBildKey m_EigenerKey;
  CBildKey m_ZielKey;
  std::vector<DWORD> m_adwKlassenFarben;
  std::vector<WORD> m_awZellen;
  WORD m_wKlassen = 0;
  GUID m_guidProjekt{};
  CProjekt* m_pProjekt = nullptr;
  BOOL m_bProjektModus = FALSE;
  BOOL m_bEinzelfeld = FALSE;
  BOOL m_bAus = FALSE;
  WORD m_awKlassenTabelle[BABUT_KLASSEN] = {};
  CProjektVariable m_Zustandsvariable;
  WORD m_wErsteKlasse = 0;
  DWORD m_dwKlassenListe = 0;

 protected:
  // The face, and the cell row while the screen alarm states can be read.
  void DrawButtonFace(CDC* pDC, BOOL bAlone) override;

 private:
  CBildKey EigenerKey();
  // The colour of the class in the screen's project, else in the global project; 0 in neither.
  DWORD KlassenFarbe(WORD wKlasse);
  void DrawKlassenZeile(CDC* pDC);
  // The number of cells and classes goes to 0: nothing to show until the next connection.
  void KeineZellen();
};
