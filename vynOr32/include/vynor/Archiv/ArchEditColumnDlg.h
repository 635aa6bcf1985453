// The revision screen's dialog "Column width / font": the seven column widths in characters and
// the list's font, "Standard" putting back the default widths.
#pragma once

#include <array>
#include <memory>

#include "vynor/App/VynDlg.h"
#include "vynor/Archiv/ArchEditList.h"
#include "vynor/MainFrame/FontComboBox.h"

class CEditKbd;

class CArchEditColumnDlg : public CVynDlg {
 public:
  CArchEditColumnDlg(CProjekt* pProjekt, CWnd* pParentWnd);
  ~CArchEditColumnDlg() override;

  // The default widths that "Standard" sets.
  static constexpr ArchEditWidths kStandardWidths = {18, 10, 10, 10, 10, 15, 10};

  ArchEditWidths m_widths = {};
  WORD m_wFont = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnStandard();
  void OnFontChange();
  DECLARE_MESSAGE_MAP()

 private:
  std::array<std::unique_ptr<CEditKbd>, kArchEditColumns> m_edits;
  CFontComboBox m_fonts;
};
