// The owner-drawn list of the project's fonts, each shown in its own face: item 0 is the
// standard font (no font as item data), the others carry their font.
#pragma once

#include "platform/afx_ctl.h"

class CSchrift;

class CProjekt;

class CFontComboBox : public CComboBox {
 public:
  CFontComboBox() = default;

  // "g(3) - Arial" for a font of the global project, "3 - Arial" for the project's own, the
  // language library's "Standard font" for none; a font without name shows "ABCDEFG".
  static CString ItemText(CSchrift* pFont);

  // The fonts of the project and of the global project by number, after an item of the text
  // for no font.
  void FillFonts(CProjekt* pProjekt, const CString& strNone);
  // Selects the first item from index 1 on whose font has the number, else item 0.
  void SelectNumber(WORD wNumber);
  WORD GetNumber() const { return m_wNumber; }
  // The selection's font; null for no selection and for item 0.
  CSchrift* GetSelectedFont() const;

  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // By font number, the item without font first.
  int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;

 private:
  CSchrift* FontAt(int nIndex) const;

  WORD m_wNumber = 0;
};
