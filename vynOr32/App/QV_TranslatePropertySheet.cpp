/*
 * Fits a property sheet and its pages to the project's language and dialog font when the
 * application is the runtime. Init fetches the font and registers the sheet in m_pThis;
 * BuildPropPageArray replaces the page resources by rewritten copies in m_pageTemplates, and
 * PropSheetProc changes the sheet's own template just before the window is created. OnInitDialog
 * then adjusts the sizes, and the first OnInitDlgPage translates the title and the texts of the
 * sheet's controls.
 */
#include "vynor/App/QV_TranslatePropertySheet.h"

#include <algorithm>
#include <cstring>

#include "DialogTemplateRewrite.h"
#include "platform/ui.h"
#include "vynor/App/QV_TranslateDlg.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

IMPLEMENT_DYNAMIC(QV_CTranslatePropertySheet, CPropertySheet)

QV_CTranslatePropertySheet* QV_CTranslatePropertySheet::m_pThis = nullptr;

namespace {

// Without the sheet font the tab control grows by this many pixels, the sheet by 5 more.
constexpr int kDefaultHeightGrowth = 15;
constexpr int kSheetExtraHeight = 5;
// The sheet's margins around its largest page, in dialog units.
constexpr int kPageMarginWidth = 8;
constexpr int kPageMarginHeight = 14;

bool IsRuntime() { return CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME; }

// An extended template starts with a version word and the signature 0xFFFF. In a plain one the
// same two bytes are the upper half of the style.
bool IsExtended(const BYTE* pTemplate) { return pTemplate[2] == 0xFF && pTemplate[3] == 0xFF; }

// Puts the word together from single bytes, low byte first, so the address needs no alignment.
WORD WordAt(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

DWORD DwordAt(const BYTE* p) { return WordAt(p) | (static_cast<DWORD>(WordAt(p + 2)) << 16); }

void PutDword(BYTE* p, DWORD d) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(d >> (8 * i));
}

// Past a menu, class or caption: 0xFFFF and an ordinal, or a zero-terminated text.
BYTE* SkipNameOrOrdinal(BYTE* p) {
  if (WordAt(p) == 0xFFFF) return p + 4;
  while (WordAt(p) != 0) p += 2;
  return p + 2;
}

// In an extended template two words, the help ID and the extended style come before the style: 2 +
// 2 + 4 + 4 = 12 bytes.
std::size_t StyleOffset(const BYTE* pTemplate) { return IsExtended(pTemplate) ? 12 : 0; }

// A page template's width and height in dialog units; zero for a template too short to hold them.
SIZE TemplateExtent(const std::vector<BYTE>& bytes) {
  if (bytes.size() < 4) return {0, 0};
  // The width follows the position. Plain: style 4, extended style 4, item count 2, x 2 and y 2
  // make 14. Extended: 12 bytes up to the style, then 4 + 2 + 2 + 2 make 22.
  const std::size_t nAt = IsExtended(bytes.data()) ? 22 : 14;
  if (bytes.size() < nAt + 4) return {0, 0};
  return {static_cast<short>(WordAt(&bytes[nAt])), static_cast<short>(WordAt(&bytes[nAt + 2]))};
}

}  // namespace

QV_CTranslatePropertySheet::QV_CTranslatePropertySheet(CProjekt* pProjekt, UINT nIDCaption, CWnd* pParentWnd,
                                                       UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
  Init(pProjekt);
}

QV_CTranslatePropertySheet::QV_CTranslatePropertySheet(CProjekt* pProjekt, LPCTSTR pszCaption, CWnd* pParentWnd,
                                                       UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
  Init(pProjekt);
}

QV_CTranslatePropertySheet::~QV_CTranslatePropertySheet() { DeInit(); }

void QV_CTranslatePropertySheet::Init(CProjekt* pProjekt) {
  m_nPageCount = 0;
  m_pageTemplates.clear();
  m_hSheetFont = nullptr;
  m_bTemplateHasFont = 0;
  m_bSheetTextsTranslated = 0;
  m_pProjekt = pProjekt;
  // The callback is static and its arguments name no sheet object, so PropSheetProc finds the
  // sheet through m_pThis.
  m_psh.dwFlags |= PSH_USECALLBACK;
  m_psh.pfnCallback = &QV_CTranslatePropertySheet::PropSheetProc;
  m_pThis = nullptr;
  if (IsRuntime() && pProjekt != nullptr && pProjekt->GetSchriften() != nullptr)
    m_hSheetFont = ProjectDialogFont(pProjekt);
  // m_pThis holds one sheet at a time: the one constructed last, if it has a font, until the
  // precreate call or DeInit clears it.
  if (m_hSheetFont != nullptr) m_pThis = this;
}

void QV_CTranslatePropertySheet::DeInit() {
  m_pageTemplates.clear();
  m_nPageCount = 0;
  m_hSheetFont = nullptr;
  // Another sheet may have registered itself since; its entry has to stay.
  if (m_pThis == this) m_pThis = nullptr;
}

void QV_CTranslatePropertySheet::AddPage(CPropertyPage* pPage) {
  // Once the runtime's sheet has a window, a further page is dropped without notice, since it
  // would have no slot in m_pageTemplates.
  if (IsRuntime() && m_hWnd != nullptr) return;
  CPropertySheet::AddPage(pPage);
}

void QV_CTranslatePropertySheet::BuildPropPageArray() {
  CPropertySheet::BuildPropPageArray();
  if (!IsRuntime()) return;
  m_nPageCount = static_cast<int>(m_pageArray.size());
  // One slot for each page, at the same index. A slot stays empty when its page is left as given,
  // and LargestPage then counts it as zero.
  m_pageTemplates.assign(m_nPageCount, {});
  LOGFONT font = {};
  const bool bFont = m_hSheetFont != nullptr && ::GetObject(m_hSheetFont, sizeof(font), &font) != 0;
  for (int i = 0; i < m_nPageCount; ++i) {
    PROPSHEETPAGE& psp = m_pageArray[i];
    // A page given in memory has no known length to bound the rewrite's reads: it stays as given.
    if (psp.dwFlags & PSP_DLGINDIRECT) continue;
    std::vector<BYTE> source;
    if (!LoadDialogResource(psp.hInstance, psp.pszTemplate, source)) continue;
    std::vector<BYTE>& rewritten = m_pageTemplates[i];
    // If the rewrite fails, the plain resource takes the slot, so the page still appears and its
    // size is still known.
    if (!RewriteDialogTemplate(source.data(), source.size(), m_pProjekt, bFont ? &font : nullptr,
                               ScreenPixelsPerInchY(), rewritten))
      rewritten = std::move(source);
    // The page now points into the slot, whose bytes must stay in place as long as the page can be
    // created from them.
    psp.pResource = reinterpret_cast<LPCDLGTEMPLATE>(rewritten.data());
    psp.dwFlags |= PSP_DLGINDIRECT;
  }
}

// With PSCB_PRECREATE, lParam is the sheet's template in memory, which may still be changed before
// the window exists. Other messages are ignored.
int QV_CTranslatePropertySheet::PropSheetProc(HWND, UINT message, LPARAM lParam) {
  if (message != PSCB_PRECREATE || m_pThis == nullptr || m_pThis->m_hSheetFont == nullptr) return 0;
  QV_CTranslatePropertySheet* pSheet = m_pThis;
  // Taken out at once, so that the precreate call of another sheet does not find this one.
  m_pThis = nullptr;
  auto* pTemplate = reinterpret_cast<BYTE*>(lParam);
  if (pTemplate == nullptr) return 0;
  BYTE* pStyle = pTemplate + StyleOffset(pTemplate);
  // Of the style DS_SHELLFONT, 0x48, this leaves DS_SETFONT, 0x40, so the template still counts as
  // having a font block.
  const DWORD dwStyle = DwordAt(pStyle) & ~static_cast<DWORD>(DS_FIXEDSYS);
  PutDword(pStyle, dwStyle);
  pSheet->m_bTemplateHasFont = (dwStyle & DS_SETFONT) != 0;
  if (pSheet->m_bTemplateHasFont) pSheet->SetTemplateFont(pTemplate);
  return 0;
}

// The layer's sheet template leaves room behind its face name for one of 32 characters.
void QV_CTranslatePropertySheet::SetTemplateFont(BYTE* pTemplate) {
  LOGFONT font = {};
  if (::GetObject(m_hSheetFont, sizeof(font), &font) == 0) return;
  const bool bExtended = IsExtended(pTemplate);
  // The fixed head is 18 bytes long, or 26 if extended. Menu, class and caption follow, and the
  // three skips end at the font block.
  BYTE* pBlock = pTemplate + (bExtended ? 26 : 18);
  for (int i = 0; i < 3; ++i) pBlock = SkipNameOrOrdinal(pBlock);
  const std::vector<BYTE> block = DialogFontBlock(font, bExtended, ScreenPixelsPerInchY());
  std::memcpy(pBlock, block.data(), block.size());
}

// Width and height are searched separately and may come from two pages: 200 x 100 and 150 x 180
// give 200 x 180, with the margins 208 x 194 dialog units. MapDialogRect turns them into pixels
// and needs the sheet's window for it.
SIZE QV_CTranslatePropertySheet::LargestPage() const {
  SIZE largest = {0, 0};
  for (const std::vector<BYTE>& bytes : m_pageTemplates) {
    const SIZE extent = TemplateExtent(bytes);
    largest.cx = std::max(largest.cx, extent.cx);
    largest.cy = std::max(largest.cy, extent.cy);
  }
  RECT rect = {0, 0, largest.cx + kPageMarginWidth, largest.cy + kPageMarginHeight};
  ::MapDialogRect(m_hWnd, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

BOOL QV_CTranslatePropertySheet::OnInitDialog() {
  const BOOL bResult = CPropertySheet::OnInitDialog();
  CTabCtrl* pTab = GetTabControl();
  if (pTab == nullptr) return bResult;
  SIZE growth = {0, kDefaultHeightGrowth};
  CRect client, tab, sheet;
  pTab->GetClientRect(&client);
  // Pages are measured only when there is a project font that the sheet's template could not take.
  // With a tab client area of 300 x 200 and a largest page of 350 x 260 pixels, the tab control
  // grows by 50 x 60 and the sheet by 50 x 65. The growth is negative if the pages are smaller.
  if (m_hSheetFont != nullptr && !m_bTemplateHasFont) {
    const SIZE largest = LargestPage();
    growth = {largest.cx - client.Width(), largest.cy - client.Height()};
  }
  pTab->GetWindowRect(&tab);
  pTab->SetWindowPos(nullptr, 0, 0, tab.Width() + growth.cx, tab.Height() + growth.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(&sheet);
  SetWindowPos(nullptr, 0, 0, sheet.Width() + growth.cx, sheet.Height() + growth.cy + kSheetExtraHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return bResult;
}

BOOL QV_CTranslatePropertySheet::OnInitDlgPage(CPropertyPage*) {
  // The sheet's texts are translated once, on the first call. A second pass would look up texts
  // that are already translated.
  if (m_bSheetTextsTranslated) return FALSE;
  CString text;
  GetWindowText(text);
  TranslateString(m_pProjekt, text);
  SetWindowText(text);
  if (m_hSheetFont != nullptr) SetFontOnAll(m_hWnd, m_hSheetFont);
  for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    CWnd* pChild = CWnd::FromHandle(hChild);
    pChild->GetWindowText(text);
    TranslateString(m_pProjekt, text);
    pChild->SetWindowText(text);
  }
  m_bSheetTextsTranslated = 1;
  return TRUE;
}

void QV_CTranslatePropertySheet::CenterOnMouse() { CenterWindowOnMouse(m_hWnd); }

CString QV_CTranslatePropertySheet::LoadTranslatedString(UINT nID) const {
  CString text;
  text.LoadString(nID);
  TranslateString(m_pProjekt, text);
  return text;
}

void QV_CTranslatePropertySheet::TranslateString(CProjekt* pProjekt, CString& text) {
  QV_CTranslateDlg::TranslateString(pProjekt, text);
}
