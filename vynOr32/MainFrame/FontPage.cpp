/*
 * Lets the user choose a font, either by number from the project's font list or, in own mode, as a
 * free LOGFONT held by the font button. The constructors set the mode, OnInitDialog shows the
 * controls for it, the click handlers swap list and button, and OnKillActive settles the number
 * that Store then writes back. Both kinds share one LOGFONT record: a height of zero marks a
 * project font, whose number sits in the next word.
 */
#include "vynor/MainFrame/FontPage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/App/Schrift.h"
#include "vynor/MainFrame/ControlTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

BEGIN_MESSAGE_MAP(CFontPage, CvynOrPage)
  ON_BN_CLICKED(IDC_FONT_PAGE_USE, OnUseFont)
  ON_BN_CLICKED(IDC_FONT_PAGE_PROJECT, OnMode)
  ON_BN_CLICKED(IDC_FONT_PAGE_OWN, OnMode)
  ON_CBN_SELCHANGE(IDC_FONT_PAGE_LIST, OnSelectionChanged)
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kMargin = 4;
constexpr int kListRightMargin = 8;

// The two words of a font choice record that carry a project font number.
DWORD RecordWord(const LOGFONT& choice, int nWord) {
  DWORD dw = 0;
  std::memcpy(&dw, reinterpret_cast<const BYTE*>(&choice) + 4 * nWord, sizeof(dw));
  return dw;
}

void SetRecordWord(LOGFONT& choice, int nWord, DWORD dw) {
  std::memcpy(reinterpret_cast<BYTE*>(&choice) + 4 * nWord, &dw, sizeof(dw));
}

bool IsGlobalFont(const CSchrift* pFont) {
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  return pGlobal != nullptr && pFont->GetProjekt() == pGlobal;
}

}  // namespace

CFontPage::CFontPage(CProjekt* pProjekt, WORD wNumber, UINT nIDCaption)
    : CvynOrPage(IDD_FONT_PAGE, pProjekt, nIDCaption), m_pProjekt(pProjekt), m_wNumber(wNumber) {}

CFontPage::CFontPage(CProjekt* pProjekt, WORD wNumber, BOOL bShowUseFont, UINT nIDCaption)
    : CFontPage(pProjekt, wNumber, nIDCaption) {
  m_bShowUseFont = bShowUseFont;
  // With the check box hidden the font is in use from the start; with it shown the box starts
  // clear and OnInitDialog disables the list.
  m_bUseFont = !bShowUseFont;
}

CFontPage::CFontPage(CProjekt* pProjekt, const LOGFONT& choice, UINT nIDCaption)
    : CFontPage(pProjekt, 0, nIDCaption) {
  m_bShowMode = TRUE;
  // A record with height 0 and width 5 stands for project font 5; one with height -13 is an own
  // font.
  m_bOwnMode = choice.lfHeight != 0;
  m_bProjectMode = !m_bOwnMode;
  if (m_bOwnMode) {
    LOGFONT own = choice;
    own.lfEscapement = 0;
    m_fontButton.SetLogFont(own);
  } else {
    m_wNumber = static_cast<WORD>(RecordWord(choice, 1));
  }
}

BOOL CFontPage::Store(LOGFONT& choice) const {
  if (m_bOwnMode) {
    const LOGFONT* pOwn = m_fontButton.GetLogFont();
    if (pOwn == nullptr) return FALSE;
    const BOOL bChanged = std::memcmp(&choice, pOwn, sizeof(LOGFONT)) != 0;
    choice = *pOwn;
    return bChanged;
  }
  // Compared before the words are overwritten. With 0 and 3 in the record and m_wNumber 5, the
  // result is TRUE and the record becomes 0 and 5; its other fields stay as they were.
  const BOOL bChanged = RecordWord(choice, 0) != 0 || RecordWord(choice, 1) != m_wNumber;
  SetRecordWord(choice, 0, 0);
  SetRecordWord(choice, 1, m_wNumber);
  return bChanged;
}

void CFontPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FONT_PAGE_LIST, m_fontList);
  DDX_Control(pDX, IDC_FONT_PAGE_BUTTON, m_fontButton);
  DDX_Check(pDX, IDC_FONT_PAGE_USE, m_bUseFont);
  DDX_Check(pDX, IDC_FONT_PAGE_PROJECT, m_bProjectMode);
  DDX_Check(pDX, IDC_FONT_PAGE_OWN, m_bOwnMode);
}

void CFontPage::FillFontList() { m_fontList.FillFonts(m_pProjekt, CString()); }

BOOL CFontPage::OnInitDialog() {
  const BOOL bResult = CvynOrPage::OnInitDialog();
  FillFontList();
  GetDlgItem(IDC_FONT_PAGE_USE)->ShowWindow(m_bShowUseFont ? SW_SHOW : SW_HIDE);
  if (!m_bShowMode) {
    GetDlgItem(IDC_FONT_PAGE_PROJECT)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_FONT_PAGE_OWN)->ShowWindow(SW_HIDE);
    CRect list, radio;
    m_fontList.GetWindowRect(&list);
    GetDlgItem(IDC_FONT_PAGE_PROJECT)->GetWindowRect(&radio);
    ScreenToClient(&list);
    ScreenToClient(&radio);
    // The list grows over the place of the two hidden radios: a list top of 10 and a radio bottom
    // of 150 give a height of 140.
    m_fontList.SetWindowPos(nullptr, 0, 0, list.Width(), radio.bottom - list.top,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowModeControls();
  if (m_bProjectMode) {
    m_fontList.SelectNumber(m_wNumber);
    if (CSchrift* pFont = m_fontList.GetSelectedFont()) m_fontButton.SetLogFont(pFont->GetLogFont());
  }
  m_fontList.EnableWindow(m_bUseFont);
  return bResult;
}

void CFontPage::ShowModeControls() {
  m_fontButton.ShowWindow(m_bOwnMode ? SW_SHOW : SW_HIDE);
  m_fontList.ShowWindow(m_bOwnMode ? SW_HIDE : SW_SHOW);
}

// Gives the font button the list's selected font as a starting point for own mode, or the
// project's font 0 when nothing is selected. OnMode calls it too, so a click on the own radio
// replaces what the button held.
void CFontPage::TakeSelectedFont() {
  if (!m_bOwnMode) return;
  if (CSchrift* pFont = m_fontList.GetSelectedFont()) {
    m_fontButton.SetLogFont(pFont->GetLogFont());
    m_wNumber = pFont->GetNumber();
    return;
  }
  m_wNumber = 0;
  CSchriften* pFonts = m_pProjekt != nullptr ? m_pProjekt->GetSchriften() : nullptr;
  if (const LOGFONT* pStandard = pFonts != nullptr ? pFonts->GetLogFont(0) : nullptr)
    m_fontButton.SetLogFont(*pStandard);
}

void CFontPage::OnUseFont() {
  UpdateData(TRUE);
  m_fontList.EnableWindow(m_bUseFont);
}

void CFontPage::OnMode() {
  UpdateData(TRUE);
  ShowModeControls();
  TakeSelectedFont();
}

void CFontPage::OnSelectionChanged() { TakeSelectedFont(); }

BOOL CFontPage::OnKillActive() {
  CvynOrPage::OnKillActive();
  CSchrift* pFont = m_fontList.GetSelectedFont();
  // In project mode TakeSelectedFont does nothing, so this is where m_wNumber follows the list.
  m_wNumber = pFont != nullptr ? pFont->GetNumber() : 0;
  CSchriften* pOwn = m_pProjekt != nullptr ? m_pProjekt->GetSchriften() : nullptr;
  CSchrift* pSame = nullptr;
  // The number alone cannot tell a global font from a project font with the same number, so such a
  // choice is turned down and FALSE keeps the page active.
  if (pFont == nullptr || !IsGlobalFont(pFont) || pOwn == nullptr || !pOwn->Lookup(m_wNumber, pSame)) return TRUE;
  ::MessageBeep(1);
  QV_MessageBox(m_pProjekt, IDS_FONT_PAGE_COLLISION);
  m_fontList.SelectNumber(m_wNumber);
  m_fontButton.Invalidate();
  return FALSE;
}

void CFontPage::OnSize(UINT nType, int cx, int cy) {
  CvynOrPage::OnSize(nType, cx, cy);
  CWnd* pList = GetDlgItem(IDC_FONT_PAGE_LIST);
  // WM_SIZE can arrive before the dialog's controls exist.
  if (pList == nullptr) return;
  // Each control is placed above the one before it, from the bottom edge up.
  int nTop = cy;
  auto placeAtBottom = [&](int nId, int nBottom) {
    CWnd* pControl = GetDlgItem(nId);
    if (pControl == nullptr) return;
    CRect rect;
    pControl->GetWindowRect(&rect);
    ScreenToClient(&rect);
    const int nNewTop = nBottom - kMargin - rect.Height();
    pControl->SetWindowPos(nullptr, rect.left, nNewTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    nTop = std::min(nTop, nNewTop);
  };
  if (m_bShowUseFont) placeAtBottom(IDC_FONT_PAGE_USE, nTop);
  if (m_bShowMode) {
    const int nBottom = nTop;
    placeAtBottom(IDC_FONT_PAGE_PROJECT, nBottom);
    placeAtBottom(IDC_FONT_PAGE_OWN, nTop);
    // The button stands in the same band as the two radios, so it starts from their common bottom.
    // With cy 200, no check box, radios 16 high and a button 24 high, the radios land at 180 and
    // 160, the button at 172, and nTop ends at 160.
    placeAtBottom(IDC_FONT_PAGE_BUTTON, nBottom);
  }
  CRect list;
  pList->GetWindowRect(&list);
  ScreenToClient(&list);
  pList->SetWindowPos(nullptr, 0, 0, cx - kListRightMargin - list.left, nTop - kMargin - list.top,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
