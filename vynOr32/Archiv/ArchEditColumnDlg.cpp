/*
 * Lets the user set the column widths and the font of the revision list, and applies the result to
 * the screen. OnColumns fills the dialog from the project settings, with the view's current values
 * as defaults, and runs it modally. DoDataExchange carries the widths between m_widths and the
 * edits, while OnFontChange keeps the font number up to date. After OK the values go to the view,
 * to the settings and then to the list window.
 */
#include "vynor/Archiv/ArchEditColumnDlg.h"

#include "platform/ui.h"
#include "vynor/App/Schrift.h"
#include "vynor/Archiv/ArchEditView.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/Projekt.h"

namespace {

// Numeric input on the on-screen keyboard.
constexpr DWORD kNumericKeyboard = 0x2001;
constexpr char16_t kSection[] = u"ARCHEDIT";

// The edit of each width, in the order of the widths.
constexpr UINT kEditIds[kArchEditColumns] = {IDC_ARCHEDIT_COL_DATE,  IDC_ARCHEDIT_COL_VARIABLE, IDC_ARCHEDIT_COL_IDENT,
                                             IDC_ARCHEDIT_COL_VALUE, IDC_ARCHEDIT_COL_UNIT,     IDC_ARCHEDIT_COL_STATUS,
                                             IDC_ARCHEDIT_COL_STATE};
// The settings of the widths, in the same order, and of the font.
constexpr const char16_t* kWidthKeys[kArchEditColumns] = {u"DATUMBREITE",   u"VARIABLEBREITE", u"KENNUNGBREITE",
                                                          u"WERTBREITE",    u"EINHEITBREITE",  u"STATUSBREITE",
                                                          u"ZUSTANDBREITE"};
constexpr char16_t kFontKey[] = u"ARCHEDITFONT";

}  // namespace

BEGIN_MESSAGE_MAP(CArchEditColumnDlg, CVynDlg)
  ON_BN_CLICKED(IDC_ARCHEDIT_COL_STANDARD, OnStandard)
  ON_CBN_SELCHANGE(IDC_ARCHEDIT_COL_FONT, OnFontChange)
END_MESSAGE_MAP()

CArchEditColumnDlg::CArchEditColumnDlg(CProjekt* pProjekt, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_ARCHEDIT_COLUMNS, pParentWnd) {
  // The edits must exist before DoDataExchange first runs, as it dereferences each of them to
  // attach it to its control.
  for (auto& pEdit : m_edits) pEdit = std::make_unique<CEditKbd>(pProjekt, kNumericKeyboard);
}

CArchEditColumnDlg::~CArchEditColumnDlg() = default;

void CArchEditColumnDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ARCHEDIT_COL_FONT, m_fonts);
  for (int n = 0; n < kArchEditColumns; ++n) {
    DDX_Control(pDX, static_cast<int>(kEditIds[n]), *m_edits[n]);
    DDX_Text(pDX, static_cast<int>(kEditIds[n]), m_widths[n]);
  }
}

BOOL CArchEditColumnDlg::OnInitDialog() {
  const BOOL bResult = CVynDlg::OnInitDialog();
  m_fonts.FillFonts(GetProjekt(), CFontComboBox::ItemText(nullptr));
  // Selecting needs the filled list; m_wFont was set by the caller before DoModal.
  m_fonts.SelectNumber(m_wFont);
  return bResult;
}

void CArchEditColumnDlg::OnStandard() {
  // Typing in the edits that was not yet taken over is overwritten; the font choice stays as it
  // is.
  m_widths = kStandardWidths;
  UpdateData(FALSE);
}

void CArchEditColumnDlg::OnFontChange() {
  const CSchrift* pFont = m_fonts.GetSelectedFont();
  m_wFont = pFont != nullptr ? pFont->GetNumber() : 0;
}

// ---- the screen's command ----

void CArchEditView::OnColumns() {
  CBildViewBusyGuard guard(*this);
  CProjekt* pProjekt = GetProjekt();
  CArchEditColumnDlg dialog(pProjekt, this);
  for (int n = 0; n < kArchEditColumns; ++n)
    dialog.m_widths[n] = pProjekt != nullptr ? pProjekt->GetProfileInt(kSection, kWidthKeys[n], m_widths[n], 0) : m_widths[n];
  dialog.m_wFont = static_cast<WORD>(pProjekt != nullptr ? pProjekt->GetProfileInt(kSection, kFontKey, m_wFont, 0) : m_wFont);
  // The guard holds the view during the modal loop; if the view is to go afterwards, even an OK is
  // dropped.
  if (!RunColumnDialog(dialog) || IsDestroyPending()) return;
  m_widths = dialog.m_widths;
  m_wFont = dialog.m_wFont;
  if (pProjekt != nullptr) {
    for (int n = 0; n < kArchEditColumns; ++n) pProjekt->WriteProfileInt(kSection, kWidthKeys[n], m_widths[n], 0);
    pProjekt->WriteProfileInt(kSection, kFontKey, m_wFont, 0);
  }
  CSchriften* pFonts = pProjekt != nullptr ? pProjekt->GetSchriften() : nullptr;
  const HFONT hFont = pFonts != nullptr ? pFonts->GetFontHandle(m_wFont) : nullptr;
  // Without a font handle m_listFont keeps its old content, while WM_SETFONT with null gives the
  // list the system font.
  if (hFont != nullptr) GetObject(hFont, sizeof(m_listFont), &m_listFont);
  if (m_pList == nullptr) return;
  m_pList->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
  m_pList->Invalidate();
  // Must follow WM_SETFONT, since MeasureItem asks the control for its font to get the row height.
  m_pList->RemeasureRows();
  InvalidateHeader();
}

BOOL CArchEditView::RunColumnDialog(CArchEditColumnDlg& dialog) { return dialog.DoModal() == IDOK; }
