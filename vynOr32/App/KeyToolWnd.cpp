/*
 * Shows an on-screen keyboard, full or numeric, beside the control being edited. The factory
 * creates the window, CreateStatus places it with Layout, and Layout has BuildKeys turn a scan
 * code table into key rectangles. Painting and mouse hits both go through these rectangles, and
 * PressKey either switches a modifier or sends a key. The modifier flags live in the window, while
 * caps lock is a flag of the application; both affect the captions and the key sent.
 */
#include "vynor/App/KeyToolWnd.h"

#include <cstdint>

#include "platform/ui.h"
#include "vynor/App/Vynor.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/KeyboardKeys.h"
#include "vynor/MainFrame/KeyboardWnd.h"
#include "vynor/Projekt/Projekt.h"

BEGIN_MESSAGE_MAP(CKeyToolWnd, CInfoStatusWnd)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

constexpr int kTitleHeight = 10;
constexpr int kScreenGap = 2;

// The layouts in scan codes (set 1), row by row; 0 is no key and widens the next key leftwards.
constexpr int kFullRows = 5, kFullColumns = 15;
// In the last row nine zeros precede 0x39, so that key starts at column 2 and is ten columns wide.
constexpr WORD kFullKeys[kFullRows][kFullColumns] = {
    {0x29, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x01, 0x0E},
    {0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x4B, 0x4D},
    {0x3A, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2B, 0x50, 0x48},
    {0x2A, 0x56, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x2A, 0x53, 0x1C},
    {0x1D, 0x38, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x39, 0x5A, 0x47, 0x4F},
};
constexpr int kPadRows = 4, kPadColumns = 5;
constexpr WORD kPadKeys[kPadRows][kPadColumns] = {
    {0x08, 0x09, 0x0A, 0x01, 0x0E},
    {0x05, 0x06, 0x07, 0x4B, 0x4D},
    {0x02, 0x03, 0x04, 0x33, 0x3A},
    {0x0F, 0x0B, 0x4A, 0x34, 0x1C},
};

// The faces drawn instead of a caption: a text or a bitmap of the language library.
struct KeyFace {
  WORD wScanCode;
  // One of the two pointers is set in each entry; DrawKey tests the text first and takes the
  // bitmap when it is null.
  const char16_t* pszText;
  const char16_t* pszBitmap;
};
constexpr KeyFace kFaces[] = {
    {0x01, u"Esc", nullptr},         {0x0E, nullptr, u"IDB_BACK"},     {0x0F, nullptr, u"IDB_TAB"},
    {0x1C, nullptr, u"IDB_ENTER"},   {0x1D, u"Ctl", nullptr},          {0x2A, nullptr, u"IDB_SHIFT"},
    {0x38, u"Alt", nullptr},         {0x5A, u"Alt", nullptr},          {0x39, u"", nullptr},
    {0x3A, nullptr, u"IDB_CAPS"},    {0x47, u"Hom", nullptr},          {0x48, nullptr, u"IDB_CURUP"},
    {0x4B, nullptr, u"IDB_CURLEFT"}, {0x4D, nullptr, u"IDB_CURRIGHT"}, {0x4F, u"End", nullptr},
    {0x50, nullptr, u"IDB_CURDOWN"}, {0x53, u"Del", nullptr},
};

// Null means the key has no fixed face, and its caption comes from the keyboard layout.
const KeyFace* FindFace(WORD wScanCode) {
  for (const KeyFace& face : kFaces)
    if (face.wScanCode == wScanCode) return &face;
  return nullptr;
}

BOOL GetCaps() {
  const CVynor* pApp = CVynor::Get();
  return pApp != nullptr && pApp->GetCapsFlag();
}

CSize ScreenSize() {
  // The application's screen size has priority; the system metrics, which describe the primary
  // monitor, serve when there is no application object.
  if (const CVynor* pApp = CVynor::Get()) return CSize(pApp->GetScreenWidth(), pApp->GetScreenHeight());
  return CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

BOOL IsOnScreen(const CRect& rect, CSize screen) {
  return rect.left >= 0 && rect.top >= 0 && rect.right >= 0 && rect.bottom >= 0 && rect.right <= screen.cx &&
         rect.bottom <= screen.cy;
}

// Above the control (below it with bBelow), the left edges offset by nHorz (the right edges
// with bRight).
CRect Beside(const CRect& control, CSize size, BOOL bBelow, int nGapAbove, int nGapBelow, BOOL bRight, int nHorz) {
  CRect rect;
  rect.bottom = control.top - nGapAbove;
  rect.top = rect.bottom - size.cy;
  if (bBelow) {
    rect.top = control.bottom + nGapBelow;
    rect.bottom = rect.top + size.cy;
  }
  rect.left = control.left + nHorz;
  rect.right = rect.left + size.cx;
  if (bRight) {
    rect.right = control.right - nHorz;
    rect.left = rect.right - size.cx;
  }
  return rect;
}

// The key tool windows of the keyboard-aware controls.
class CKeyToolFactory : public CKeyToolWindows {
 public:
  CWnd* Create(CProjekt* pProjekt, CWnd* pParent, const CRect& rect, DWORD dwKbdStyle, float fScale) override {
    auto* pWnd = new CKeyToolWnd(pProjekt, pParent, rect, dwKbdStyle, fScale);
    if (pWnd->CreateStatus()) return pWnd;
    // The window object is on the heap and has no window to clean it up when creation fails.
    delete pWnd;
    return nullptr;
  }
};

}  // namespace

CKeyToolWnd::CKeyToolWnd(CProjekt* pProjekt, CWnd* pParent, const RECT& control, DWORD dwKbdStyle, float fScale)
    : CInfoStatusWnd(pProjekt, pParent, control), m_dwKbdStyle(dwKbdStyle), m_fScale(fScale) {
  // Reads a value from the project's settings; without a project the default is used.
  auto setting = [pProjekt](LPCWSTR pszKey, int nDefault) {
    return pProjekt != nullptr ? pProjekt->GetProfileInt(u"RT", pszKey, nDefault, FALSE) : nDefault;
  };
  // A position value of 1 means below, or right edges aligned; other values mean above, or left
  // edges aligned. The values ending in ALT serve the second try in Layout.
  m_nPosVert = setting(u"TOUCHSCREEN_POSVERT", 0);
  m_nPosHorz = setting(u"TOUCHSCREEN_POSHORZ", 0);
  m_nPixelVert = setting(u"TOUCHSCREEN_PIXELVERT", 2);
  m_nPixelHorz = setting(u"TOUCHSCREEN_PIXELHORZ", 2);
  m_nPosVertAlt = setting(u"TOUCHSCREEN_POSVERT_ALT", 0);
  m_nPosHorzAlt = setting(u"TOUCHSCREEN_POSHORZ_ALT", 0);
  m_nPixelVertAlt = setting(u"TOUCHSCREEN_PIXELVERT_ALT", 2);
  m_nPixelHorzAlt = setting(u"TOUCHSCREEN_PIXELHORZ_ALT", 2);
}

void CKeyToolWnd::Install() {
  // The factory is static because the pointer registered here must stay valid until Uninstall
  // clears it.
  static CKeyToolFactory s_factory;
  CKeyToolWindows::Set(&s_factory);
}

void CKeyToolWnd::Uninstall() { CKeyToolWindows::Set(nullptr); }

BOOL CKeyToolWnd::CreateStatus() {
  HWND hOwner = m_pParent != nullptr ? m_pParent->GetSafeHwnd() : nullptr;
  // Created with no size, as the place is worked out afterwards by Layout.
  if (!CreateEx(WS_EX_STATICEDGE, nullptr, u"", WS_POPUP, 0, 0, 0, 0, hOwner, nullptr)) return FALSE;
  // The window must not take the activation when shown or clicked, or the control being edited
  // would lose the focus.
  ModifyStyleEx(0, WS_EX_NOACTIVATE);
  ::SetParent(m_hWnd, nullptr);
  Layout();
  MoveWindow(m_rcWindow, TRUE);
  ShowWindow(SW_SHOWNOACTIVATE);
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

// A key is 30 pixels at scale 1, and fractions are cut off: a scale of 1.25 gives 37.
int CKeyToolWnd::GetKeySize() const { return static_cast<int>(30.0F * m_fScale); }

CSize CKeyToolWnd::GetWindowSize() const {
  const int k = GetKeySize();
  const int nRows = IsNumericPad() ? kPadRows : kFullRows;
  const int nColumns = IsNumericPad() ? kPadColumns : kFullColumns;
  // The quarter key is the gap before the last two columns. At scale 1 the full keyboard is 30 *
  // 15 + 7 + 2 = 459 wide and 30 * 5 + 12 = 162 high.
  return CSize(k * nColumns + k / 4 + 2, k * nRows + 12);
}

// Tries the configured place, then the alternative, then directly above the control, and finally
// pushes the window back on the screen edge by edge. With default settings, a full keyboard at
// scale 1 and a control from y 100 to 120, the places above would start at -64, so the window
// moves below and starts at 122.
void CKeyToolWnd::Layout() {
  const CSize size = GetWindowSize();
  const CSize screen = ScreenSize();
  const CRect& control = m_rcAnchor;
  // The two vertical pixel values are the gaps above and below in both tries, while the horizontal
  // offset changes with the try.
  CRect rect = Beside(control, size, m_nPosVert == 1, m_nPixelVert, m_nPixelVertAlt, m_nPosHorz == 1, m_nPixelHorz);
  BuildKeys();
  if (!IsOnScreen(rect, screen))
    rect = Beside(control, size, m_nPosVertAlt == 1, m_nPixelVert, m_nPixelVertAlt, m_nPosHorzAlt == 1, m_nPixelHorzAlt);
  if (!IsOnScreen(rect, screen)) rect = Beside(control, size, FALSE, kScreenGap, kScreenGap, FALSE, 0);
  if (rect.top < 0) {
    rect.top = control.bottom + kScreenGap;
    rect.bottom = rect.top + size.cy;
  }
  if (rect.left < 0) {
    rect.left = kScreenGap;
    rect.right = size.cx + kScreenGap;
  }
  if (rect.right > screen.cx) {
    rect.right = screen.cx - kScreenGap;
    rect.left = rect.right - size.cx;
  }
  // The last corrections win: a window that fits neither above nor below is moved up and may cover
  // the control.
  if (rect.bottom > screen.cy) {
    rect.bottom = screen.cy - kScreenGap;
    rect.top = rect.bottom - size.cy;
  }
  rect.NormalizeRect();
  m_rcWindow = rect;
}

void CKeyToolWnd::BuildKeys() {
  m_keys.clear();
  const int k = GetKeySize();
  const int nRows = IsNumericPad() ? kPadRows : kFullRows;
  const int nColumns = IsNumericPad() ? kPadColumns : kFullColumns;
  for (int r = 0; r < nRows; ++r) {
    int nEmpty = 0;
    for (int c = 0; c < nColumns; ++c) {
      const WORD wScan = IsNumericPad() ? kPadKeys[r][c] : kFullKeys[r][c];
      if (wScan == 0) {
        ++nEmpty;
        continue;
      }
      // The key begins at the first empty column before it. For 0x39, c is 11 and nEmpty is 9, so
      // at scale 1 it runs from x 60 to 360.
      CRect rect((c - nEmpty) * k, kTitleHeight + r * k, 0, 0);
      rect.right = rect.left + (nEmpty + 1) * k;
      rect.bottom = rect.top + k;
      if (c >= nColumns - 2) rect.OffsetRect(k / 4, 0);
      m_keys.push_back(std::make_unique<CKeyToolKey>(wScan, rect));
      nEmpty = 0;
    }
  }
  const int w = GetWindowSize().cx;
  // The close box lies in the title strip, right of the area where OnLButtonDown starts a drag.
  m_keys.push_back(std::make_unique<CKeyToolKey>(KEY_TOOL_CLOSE_BOX, CRect(w - 11, 1, w - 3, 8)));
}

CString CKeyToolWnd::GetCaption(WORD wScanCode) const {
  const auto wLanguage = LOWORD(reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0)));
  const UINT nKey = ScanCodeToVirtualKey(wScanCode, wLanguage);
  // Shift and caps lock cancel each other out. The comparison needs both values to be 0 or 1,
  // which the toggling and GetCaps ensure.
  const BOOL bShifted = m_bShift != GetCaps();
  const BOOL bCtrl = m_bAltGr || m_bCtrl;
  const BOOL bAlt = m_bAltGr || m_bAlt;
  // Alt without Ctrl yields no character, so the keys stay blank.
  if (bAlt && !bCtrl) return CString();
  WCHAR ch = GetKeyLabelChar(nKey, wScanCode, bShifted, bCtrl, bAlt);
  CString caption;
  if (ch != 0 && !bShifted && bCtrl && !bAlt) {
    // Ctrl with a key shows the caret and the key's shifted character.
    const BOOL bShiftedCaption = wScanCode != 0x1B && wScanCode != 0x2B;
    // The first lookup only decides whether the key has a Ctrl character; this one fetches the
    // label. A key whose shifted character is C thus shows "^C".
    ch = GetKeyLabelChar(nKey, wScanCode, bShiftedCaption, FALSE, bAlt);
    caption = u"^";
  }
  if (ch == 0) return CString();
  caption += ch;
  // DrawText takes a single ampersand as an underline mark, so it is doubled to be drawn as
  // itself.
  if (ch == u'&') caption += ch;
  return caption;
}

BOOL CKeyToolWnd::DrawBitmap(CDC& dc, LPCTSTR pszName, const CRect& rect) {
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(pszName)) return FALSE;
  BITMAP info = {};
  bitmap.GetBitmap(&info);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap* pOld = memory.SelectObject(&bitmap);
  dc.StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  // The bitmap has to leave the memory context before both are destroyed.
  memory.SelectObject(pOld);
  return TRUE;
}

void CKeyToolWnd::PaintContent(CDC& dc) {
  const int w = GetWindowSize().cx;
  CBrush caption(::GetSysColor(COLOR_ACTIVECAPTION));
  dc.FillRect(CRect(0, 0, w, kTitleHeight), &caption);
  CFont font;
  // The size is in tenths of a point: 9 points at scale 1.
  font.CreatePointFont(static_cast<int>(90.0F * m_fScale), u"Arial", &dc);
  CFont* pOldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  for (const auto& pKey : m_keys) DrawKey(dc, *pKey);
  dc.SelectObject(pOldFont);
}

void CKeyToolWnd::DrawKey(CDC& dc, const CKeyToolKey& key) const {
  CRect rect = key.GetRect();
  dc.Draw3dRect(&rect, RGB(255, 255, 255), RGB(129, 129, 129));
  constexpr UINT kTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;
  if (key.GetScanCode() == KEY_TOOL_CLOSE_BOX) {
    CRect box = rect;
    box.DeflateRect(1, 1);
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    dc.FillRect(&box, &face);
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* pOldPen = dc.SelectObject(&pen);
    dc.MoveTo(rect.left + 2, rect.top + 2);
    dc.LineTo(rect.right - 3, rect.bottom - 3);
    dc.MoveTo(rect.right - 3, rect.top + 2);
    dc.LineTo(rect.left + 2, rect.bottom - 3);
    dc.SelectObject(pOldPen);
    return;
  }
  if (const KeyFace* pFace = FindFace(key.GetScanCode())) {
    if (pFace->pszText != nullptr) {
      dc.DrawText(pFace->pszText, &rect, kTextFormat);
    } else {
      CRect inner = rect;
      inner.DeflateRect(3, 3);
      DrawBitmap(dc, pFace->pszBitmap, inner);
    }
    return;
  }
  const CString caption = GetCaption(key.GetScanCode());
  if (!caption.IsEmpty()) dc.DrawText(caption, &rect, kTextFormat);
}

void CKeyToolWnd::OnLButtonDown(UINT, CPoint point) {
  // The strip left of the close box drags the window; presses elsewhere are matched against the
  // keys.
  if (point.y < kTitleHeight - 1 && point.x < GetWindowSize().cx - 12) {
    m_bDragging = TRUE;
    SetCapture();
    m_dragPoint = point;
    // Screen coordinates are needed, since client coordinates shift along with the window while it
    // is dragged.
    ClientToScreen(&m_dragPoint);
    return;
  }
  for (const auto& pKey : m_keys) {
    if (!pKey->HitTest(point)) continue;
    PressKey(pKey->GetScanCode());
    return;
  }
}

// Modifiers are switches: they stay on after a tap and go off with the next ordinary key. Caps
// lock is not reset that way. Closing hides the window without destroying it.
void CKeyToolWnd::PressKey(WORD wScanCode) {
  BOOL bChanged = TRUE;
  switch (wScanCode) {
    case KEY_TOOL_CLOSE_BOX:
      ShowWindow(SW_HIDE);
      return;
    case 0x3A:
      if (CVynor* pApp = CVynor::Get()) pApp->SetCapsFlag(!pApp->GetCapsFlag());
      break;
    case 0x1D: m_bCtrl = !m_bCtrl; break;
    case 0x2A: m_bShift = !m_bShift; break;
    case 0x38: m_bAlt = !m_bAlt; break;
    case 0x5A: m_bAltGr = !m_bAltGr; break;
    default: {
      const auto wLanguage = LOWORD(reinterpret_cast<std::uintptr_t>(GetKeyboardLayout(0)));
      SendKeyWithModifiers(ScanCodeToVirtualKey(wScanCode, wLanguage), m_bShift != GetCaps(), m_bAltGr || m_bCtrl,
                           m_bAltGr || m_bAlt);
      // Must be worked out before the flags are cleared. With no modifier on, the captions stay
      // the same and no redraw is needed.
      bChanged = m_bShift || m_bCtrl || m_bAlt || m_bAltGr;
      m_bShift = m_bCtrl = m_bAlt = m_bAltGr = FALSE;
    }
  }
  if (!bChanged) return;
  Invalidate();
  // The main window is told too, as the caps flag belongs to the whole application.
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_KEYBOARD_STATE, 0, 0);
}

void CKeyToolWnd::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) {
    if (::GetCursor() == nullptr) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return;
  }
  CPoint screen = point;
  ClientToScreen(&screen);
  m_rcWindow.OffsetRect(screen - m_dragPoint);
  // Each move is measured from the last point: going from (100, 100) to (110, 95) shifts the
  // window by 10 and -5.
  m_dragPoint = screen;
  MoveWindow(m_rcWindow, TRUE);
}

void CKeyToolWnd::OnLButtonUp(UINT, CPoint) {
  // Without a drag the mouse was not captured here, so there is nothing to release.
  if (!m_bDragging) {
    if (::GetCursor() == nullptr) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return;
  }
  ReleaseCapture();
  m_bDragging = FALSE;
}
