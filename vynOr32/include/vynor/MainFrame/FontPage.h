// The font page: picks a font of the project's list by number, or an own font that the font
// button shows. The owner exchanges the choice as a number or as a font choice record: a
// LOGFONT whose height 0 marks its second 32-bit word as a project font number.
#pragma once

#include "vynor/MainFrame/ButtonQV.h"
#include "vynor/MainFrame/FontComboBox.h"
#include "vynor/MainFrame/vynOrSheet.h"

class CFontPage : public CvynOrPage {
 public:
  // Number mode: the use-font check and the mode choice hidden.
  CFontPage(CProjekt* pProjekt, WORD wNumber, UINT nIDCaption);
  // Number mode with the use-font check shown when bShowUseFont is set (and then unchecked).
  CFontPage(CProjekt* pProjekt, WORD wNumber, BOOL bShowUseFont, UINT nIDCaption);
  // The mode choice shown: an own font when the record holds one, else its project font number.
  CFontPage(CProjekt* pProjekt, const LOGFONT& choice, UINT nIDCaption);

  // Writes the choice into the record: the own font, or height 0 and the number; TRUE when that
  // changed the record.
  BOOL Store(LOGFONT& choice) const;

  WORD GetNumber() const { return m_wNumber; }
  BOOL IsUseFont() const { return m_bUseFont; }
  BOOL IsOwnFont() const { return m_bOwnMode; }
  CFontComboBox& GetFontList() { return m_fontList; }
  CFontButton& GetFontButton() { return m_fontButton; }

  BOOL OnInitDialog() override;
  // Refused while the chosen global font has the number of one of the project's own fonts.
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnUseFont();
  void OnMode();
  void OnSelectionChanged();
  void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  // Item 0 the standard font, then the project's and the global project's fonts by number.
  void FillFontList();
  // Shows the button in own-font mode and the list otherwise.
  void ShowModeControls();
  // In own-font mode the button takes the selected font (the project's font 0 without one).
  void TakeSelectedFont();

  CProjekt* m_pProjekt;
  CFontComboBox m_fontList;
  CFontButton m_fontButton;
  WORD m_wNumber;
  BOOL m_bShowUseFont = FALSE;
  BOOL m_bUseFont = TRUE;
  BOOL m_bShowMode = FALSE;
  BOOL m_bProjectMode = TRUE;
  BOOL m_bOwnMode = FALSE;
};
