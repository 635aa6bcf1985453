/*
 * Shows a borderless start window with product texts, a status text and a small area of scrolling
 * lines drawn by a second thread. Create stores the flags, parent and texts and makes a window of
 * size zero; taking a picture then sets size, position and shape, and Show gives the window its
 * real size. Painting works out the scroll area once, and the scroll thread waits for that
 * rectangle, which both sides reach under m_scrollLock, before it draws straight into the window.
 * Hide, OnDestroy and the destructor end the thread.
 */
#include "vynor/App/SplashWnd.h"

#include <cstring>
#include <vector>

#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "vynor/App/AppTexts.h"
#include "vynor/App/Vynor.h"

IMPLEMENT_DYNAMIC(CSplashWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {

constexpr char16_t kClassName[] = u"SplashClass";
constexpr DWORD kThreadWait = 2000;
constexpr UINT kIconApplicationKind1 = 7330;
constexpr UINT kIconOtherKinds = 7331;
constexpr int kScrollBitmapSize = 1000;
constexpr DWORD kAnimateShowMs = 500;
constexpr DWORD kAnimateHideMs = 200;
constexpr DWORD kAwHide = 0x00010000;
constexpr DWORD kAwBlend = 0x00080000;

const VYN_STARTUPINFO* StartupInfo() {
  CVynor* pApp = CVynor::Get();
  return pApp != nullptr ? pApp->GetStartupInfo() : nullptr;
}

// Without an application object or startup data the result is 0, which selects the same colours
// and layout as an id of 0.
DWORD OemId() {
  const VYN_STARTUPINFO* pInfo = StartupInfo();
  return pInfo != nullptr ? pInfo->dwOemId : 0;
}

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

BOOL RegisterSplashClass(DWORD dwFlags) {
  WNDCLASS wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW | ((dwFlags & CSplashWnd::kDropShadow) != 0 ? CS_DROPSHADOW : 0);
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = ::GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = kClassName;
  // Registration fails when the class already exists, so a class that GetClassInfo finds counts as
  // success. It then keeps the style it was first registered with, whatever dwFlags asks for now.
  if (::RegisterClass(&wc) != 0 || ::GetClassInfo(wc.hInstance, kClassName, &wc)) return TRUE;
  if ((dwFlags & CSplashWnd::kDropShadow) == 0) return FALSE;
  // A refused drop shadow style gets a second try without it. A request that never had the flag
  // has nothing left to drop and has already returned FALSE.
  wc.style &= ~static_cast<UINT>(CS_DROPSHADOW);
  return ::RegisterClass(&wc) != 0;
}

// The lines that the splash scrolls.
CString ScrollText() {
  CString text = LoadText(7332);
  text += u"\r\n" + LoadText(IDS_SPLASH_RUNTIME) + u"\r\n" + LoadText(IDS_SPLASH_RIGHTS);
  return text;
}

}  // namespace

// The start position centres a window of 513 by 405: a 1920 by 1080 screen gives left 703 and top
// 337. TakePicture replaces it when a centring flag applies.
CSplashWnd::CSplashWnd()
    : m_nLeft((GetSystemMetrics(SM_CXSCREEN) - 513) / 2), m_nTop((GetSystemMetrics(SM_CYSCREEN) - 405) / 2) {
  m_scrollThread.SetThreadName(u"CSplashWnd.ScrollProc");
  // AnimateWindow is looked up at run time, so the pointer can be null; Show and Hide test it and
  // fall back to ShowWindow.
  if (HMODULE hUser = ::GetModuleHandle(u"USER32.DLL"))
    m_pfnAnimateWindow = reinterpret_cast<BOOL (*)(HWND, DWORD, DWORD)>(
        reinterpret_cast<void (*)()>(::GetProcAddress(hUser, "AnimateWindow")));
  // Sizes are in tenths of a point, so 110 is 11 point. Font 0 draws the heading, font 1 the other
  // painted texts and font 2 the scrolling lines.
  SetFont(0, u"Arial", 110, 1);
  SetFont(1, u"Arial", 90, 0);
  SetFont(2, u"Arial", 90, 0);
}

// The thread ends first because it uses the window, the fonts and the lock of this object. The
// window goes next, while the object is still a complete CSplashWnd and its own OnDestroy can run.
CSplashWnd::~CSplashWnd() {
  m_scrollThread.EndThread(kThreadWait);
  if (m_hWnd != nullptr) DestroyWindow();
  if (m_hRegion != nullptr) ::DeleteObject(m_hRegion);
}

// Call this before setting a picture: TakePicture reads the flags and the parent stored here and
// shapes the window only if it exists. Null texts become empty ones, and the fourth parameter is
// ignored.
BOOL CSplashWnd::Create(CWnd* pParent, LPCTSTR pszCaller, LPCTSTR pszStatus, DWORD, DWORD dwFlags) {
  m_pParent = pParent;
  m_strCaller = pszCaller != nullptr ? pszCaller : u"";
  m_strStatus = pszStatus != nullptr ? pszStatus : u"";
  m_dwFlags = dwFlags;
  const VYN_STARTUPINFO* pInfo = StartupInfo();
  m_strKind = LoadText(pInfo != nullptr && pInfo->cAppKind == kAppKindRuntime ? IDS_SPLASH_RUNTIME : IDS_SPLASH_EDITOR);
  m_strVersion.Format(LoadText(IDS_SPLASH_VERSION), 6, 50, 0, 1);
  m_strRights = LoadText(IDS_SPLASH_RIGHTS);
  if (!RegisterSplashClass(dwFlags)) return FALSE;
  // The window starts with no area; Show later applies the position and size held in the members.
  return CreateEx(WS_EX_TOOLWINDOW, kClassName, u"", WS_POPUP | WS_VISIBLE, 0, 0, 0, 0, nullptr, nullptr);
}

// CreatePointFont turns tenths of a point into a logical height, and the font is then rebuilt from
// that LOGFONT with the style bits: 1 bold, 2 italic, 4 underline, so 3 means bold italic. The
// previous font at the index is deleted first, as a CFont can hold just one handle.
void CSplashWnd::SetFont(int nIndex, LPCTSTR pszFace, int nSize, DWORD dwStyle) {
  CFont& font = m_fonts.at(static_cast<std::size_t>(nIndex));
  font.DeleteObject();
  CFont point;
  point.CreatePointFont(nSize, pszFace);
  LOGFONT lf = {};
  point.GetLogFont(&lf);
  lf.lfWeight = (dwStyle & 1) != 0 ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (dwStyle & 2) != 0 ? 1 : 0;
  lf.lfUnderline = (dwStyle & 4) != 0 ? 1 : 0;
  font.CreateFontIndirect(&lf);
}

void CSplashWnd::SetTextColor(int nIndex, COLORREF color) {
  m_colors.at(static_cast<std::size_t>(nIndex)) = color;
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CSplashWnd::SetStatusText(LPCTSTR pszText) {
  m_strStatus = pszText != nullptr ? pszText : u"";
  if (m_hWnd == nullptr) return;
  // Invalidating just the status rectangle and updating at once shows the text even if the caller
  // is busy and does not return to its message loop soon.
  InvalidateRect(&m_rcStatus, TRUE);
  UpdateWindow();
}

void CSplashWnd::SetStatusRect(const CRect& rect) {
  m_rcStatus = rect;
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

// ---- the picture ----

BOOL CSplashWnd::SetBitmapFile(LPCTSTR pszFile, SHORT nRed, SHORT nGreen, SHORT nBlue) {
  // If loading fails, the previous picture stays in place, because the old one is dropped only in
  // TakePicture.
  HBITMAP hBitmap = ::SHLoadDIBitmap(pszFile);
  return hBitmap != nullptr && TakePicture(hBitmap, nRed, nGreen, nBlue);
}

BOOL CSplashWnd::SetBitmapResource(LPCTSTR pszName, SHORT nRed, SHORT nGreen, SHORT nBlue) {
  // The old picture goes before the load, so a failure here leaves none and PaintFace draws its
  // plain face instead.
  m_picture.DeleteObject();
  HBITMAP hBitmap = ::LoadBitmap(AfxFindResourceHandle(pszName, RT_BITMAP), pszName);
  return hBitmap != nullptr && TakePicture(hBitmap, nRed, nGreen, nBlue);
}

// Takes ownership of hBitmap by attaching it to m_picture. A value of -1 for any of the three
// colour parts means that no colour is transparent, and the window region is then left as it is.
BOOL CSplashWnd::TakePicture(HBITMAP hBitmap, SHORT nRed, SHORT nGreen, SHORT nBlue) {
  m_picture.DeleteObject();
  m_picture.Attach(hBitmap);
  BITMAP bm = {};
  m_picture.GetBitmap(&bm);
  m_nWidth = bm.bmWidth;
  m_nHeight = bm.bmHeight;
  // The status rectangle falls back to the whole picture, so a call of SetStatusRect has to follow
  // the picture, not precede it.
  m_rcStatus.SetRect(0, 0, m_nWidth, m_nHeight);
  // Centring on the screen wins when both flags are set. For the parent, a left edge of 100, a
  // width of 800 and a picture 400 wide give 100 + (800 - 400) / 2 = 300.
  if ((m_dwFlags & kCentreOnScreen) != 0) {
    m_nLeft = (GetSystemMetrics(SM_CXSCREEN) - m_nWidth) / 2;
    m_nTop = (GetSystemMetrics(SM_CYSCREEN) - m_nHeight) / 2;
  } else if ((m_dwFlags & kCentreOnParent) != 0 && m_pParent != nullptr && m_pParent->GetSafeHwnd() != nullptr) {
    CRect parent;
    m_pParent->GetWindowRect(&parent);
    m_nLeft = parent.left + (parent.Width() - m_nWidth) / 2;
    m_nTop = parent.top + (parent.Height() - m_nHeight) / 2;
  }
  if (nRed != -1 && nGreen != -1 && nBlue != -1) {
    if (m_hRegion != nullptr) ::DeleteObject(m_hRegion);
    m_hRegion = RegionOf(RGB(nRed, nGreen, nBlue));
    // The window takes its own copy; the splash keeps the region it built.
    HRGN hCopy = ::CreateRectRgn(0, 0, 0, 0);
    ::CombineRgn(hCopy, m_hRegion, nullptr, RGN_COPY);
    // After SetWindowRgn the system owns the handle, so the copy is deleted here only when there
    // was no window to give it to.
    if (m_hWnd != nullptr) SetWindowRgn(hCopy, TRUE);
    else ::DeleteObject(hCopy);
  }
  return TRUE;
}

// Builds a region from everything in m_picture that differs from the transparent colour; the
// caller owns the returned handle. In a row five pixels wide where only pixels 0 and 3 are
// transparent, the runs are 1 to 3 and 4 to 5, with the right edge exclusive.
HRGN CSplashWnd::RegionOf(COLORREF transparent) {
  // The runs of other colours, row by row from the bottom, collected as region data that grows
  // by 40 rectangles at a time.
  constexpr std::size_t kGrowth = 40;
  std::vector<RECT> runs;
  CClientDC window(m_hWnd != nullptr ? this : nullptr);
  CDC memory;
  memory.CreateCompatibleDC(&window);
  CBitmap* pOld = memory.SelectObject(&m_picture);
  for (int y = m_nHeight - 1; y >= 0; --y) {
    for (int x = 0; x < m_nWidth;) {
      if (memory.GetPixel(x, y) == transparent) {
        ++x;
        continue;
      }
      const int nStart = x;
      while (x < m_nWidth && memory.GetPixel(x, y) != transparent) ++x;
      if (runs.size() == runs.capacity()) runs.reserve(runs.size() + kGrowth);
      // Each rectangle is one row high, since its bottom edge is exclusive as well.
      runs.push_back(RECT{nStart, y, x, y + 1});
    }
  }
  // The picture must leave the memory DC here: a bitmap can be selected into only one DC at a
  // time, and PaintFace selects it again.
  memory.SelectObject(pOld);
  // ExtCreateRegion expects one block with the header directly followed by the rectangles, so both
  // are copied into a single byte buffer.
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(runs.size()), 0, RECT{0, 0, 0, 0}};
  std::memcpy(data.data(), &header, sizeof header);
  if (!runs.empty()) std::memcpy(data.data() + sizeof header, runs.data(), runs.size() * sizeof(RECT));
  return ::ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
}

// ---- painting ----

COLORREF CSplashWnd::FaceColour() const { return OemId() != 0 ? RGB(255, 255, 255) : RGB(227, 227, 227); }

// A picture replaces the whole default face. Without one, the background is filled and an icon is
// drawn in a black frame with a shadow; if the icon cannot be loaded, the plain fill remains.
void CSplashWnd::PaintFace(CDC& dc) {
  const CRect whole(0, 0, m_nWidth, m_nHeight);
  if (m_picture.GetSafeHandle() != nullptr) {
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* pOld = memory.SelectObject(&m_picture);
    dc.BitBlt(0, 0, m_nWidth, m_nHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(pOld);
    return;
  }
  CBrush face;
  face.CreateSolidBrush(FaceColour());
  dc.FillRect(&whole, &face);
  const VYN_STARTUPINFO* pInfo = StartupInfo();
  const UINT nIcon = pInfo != nullptr && pInfo->cAppKind == 1 ? kIconApplicationKind1 : kIconOtherKinds;
  HICON hIcon = ::LoadIcon(AfxFindResourceHandle(MAKEINTRESOURCE(nIcon), RT_GROUP_ICON), MAKEINTRESOURCE(nIcon));
  if (hIcon == nullptr) return;
  CPen* pOldPen = static_cast<CPen*>(dc.SelectStockObject(BLACK_PEN));
  // The frame spans 36 pixels from 58 to 94, which leaves a narrow margin around a 32 pixel icon
  // drawn at 60, 90.
  dc.Rectangle(58, 88, 94, 124);
  dc.SelectObject(pOldPen);
  CBrush* pShadow = CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(DKGRAY_BRUSH)));
  // Two strips, each 3 pixels thick, along the right and bottom edges form the shadow; they start
  // 3 and 5 pixels in from the frame's corners.
  dc.FillRect(CRect(94, 91, 97, 127), pShadow);
  dc.FillRect(CRect(63, 124, 97, 127), pShadow);
  ::DrawIcon(dc.m_hDC, 60, 90, hIcon);
}

void CSplashWnd::OnPaint() {
  CPaintDC dc(this);
  PaintFace(dc);
  // One rectangle wanders down the window. With a caller text its top goes from 140 to 193, 208
  // and 233; without one the rights text stands at 218, so no gap is left.
  CRect text(60, 140, 450, 310);
  dc.SetBkMode(TRANSPARENT);
  CFont* pOld = dc.SelectObject(&m_fonts[0]);
  dc.SetTextColor(m_colors[0]);
  dc.DrawText(m_strKind + u" " + m_strVersion, &text, m_nTextFormat);
  text.OffsetRect(0, 53);
  dc.SelectObject(&m_fonts[1]);
  dc.SetTextColor(m_colors[1]);
  if (!m_strCaller.IsEmpty()) {
    text.OffsetRect(0, 15);
    dc.DrawText(m_strCaller, &text, m_nTextFormat);
  }
  text.OffsetRect(0, 25);
  dc.DrawText(m_strRights, &text, m_nTextFormat);
  text.right -= 100;
  text.bottom -= 90;
  text.OffsetRect(0, OemId() != 0 ? 40 : 30);
  {
    // The scroll area is fixed by the first paint and kept afterwards, as the thread reads it
    // once. With a caller text and an OEM id of 0, the text rectangle is 60, 263, 350, 343, and
    // the area inside it becomes 288 by 78 pixels.
    CSingleLock lock(&m_scrollLock, TRUE);
    if (m_rcScroll.IsRectEmpty()) {
      CRect scroll = text;
      scroll.DeflateRect(1, 1);
      m_rcScroll = scroll;
    }
  }
  dc.DrawText(m_strStatus, &m_rcStatus, m_nTextFormat);
  dc.SelectObject(pOld);
}

// ---- the scroll thread ----

UINT CSplashWnd::ScrollProc(LPVOID pParam) {
  // Show passes the splash as the user parameter of BeginThread, and it comes back here through
  // m_pUserParam.
  auto* pThread = static_cast<QV_CThread*>(pParam);
  static_cast<CSplashWnd*>(pThread->m_pUserParam)->Scroll(*pThread);
  return 0;
}

CRect CSplashWnd::GetScrollArea() {
  CSingleLock lock(&m_scrollLock, TRUE);
  return m_rcScroll;
}

// Prepares one tall bitmap with all lines and then moves a view of the area's height down over it,
// so a step costs a single copy. The loops run as long as GetThreadAutoDelete() is nonzero.
void CSplashWnd::Scroll(QV_CThread& thread) {
  CRect area = GetScrollArea();
  // The thread starts before the window is first painted, so it polls until OnPaint has stored a
  // rectangle that is not empty.
  while (thread.GetThreadAutoDelete() && area.IsRectEmpty()) {
    Sleep(1);
    area = GetScrollArea();
  }
  if (!thread.GetThreadAutoDelete()) return;
  const CString text = ScrollText();
  CString counted = text;
  // Remove returns how many line feeds it took out, so the count of lines is that number plus one;
  // the copy keeps the text itself intact.
  const int nLines = counted.Remove(u'\n') + 1;
  CClientDC window(this);
  CDC memory;
  memory.CreateCompatibleDC(&window);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&window, kScrollBitmapSize, kScrollBitmapSize);
  CBitmap* pOldBitmap = memory.SelectObject(&bitmap);
  CFont* pOldFont = memory.SelectObject(&m_fonts[2]);
  memory.SetBkMode(TRANSPARENT);
  memory.SetTextColor(m_colors[2]);
  const int nLineHeight = memory.GetTextExtent(CString(u"NORVA-TEK")).cy;
  // The bitmap begins with an empty stretch as high as the area, followed by the lines. A height
  // of 78 and three lines of 14 pixels give 78 + 42 = 120.
  const int nTotal = area.Height() + nLineHeight * nLines;
  CBrush face;
  face.CreateSolidBrush(FaceColour());
  memory.FillRect(CRect(0, 0, kScrollBitmapSize, kScrollBitmapSize), &face);
  CRect lines(0, area.Height(), area.Width(), nTotal);
  memory.DrawText(ScrollText(), &lines, DT_CENTER | DT_WORDBREAK);
  CPen frame;
  frame.CreatePen(PS_SOLID, 1, RGB(155, 155, 155));
  CPen* pOldPen = window.SelectObject(&frame);
  // A null brush keeps the frame rectangle hollow; otherwise drawing it would cover the lines just
  // copied.
  CGdiObject* pOldBrush = window.SelectStockObject(NULL_BRUSH);
  // The offset starts one short, so the first step shows the text at the top of the area, where it
  // rests for 1000 instead of 25. With height 78 and total 120 it runs on to 121, then restarts at
  // 0 with an empty view into which the text rises.
  for (int nOffset = area.Height() - 1; thread.GetThreadAutoDelete();) {
    nOffset = nOffset > nTotal ? 0 : nOffset + 1;
    window.BitBlt(area.left, area.top, area.Width(), area.Height(), &memory, 0, nOffset, SRCCOPY);
    if (OemId() == 0) window.Rectangle(area.left - 1, area.top - 1, area.right + 1, area.bottom + 1);
    thread.WaitEvent(nOffset == area.Height() ? 1000 : 25);
  }
  window.SelectObject(pOldPen);
  window.SelectObject(pOldBrush);
  memory.SelectObject(pOldFont);
  memory.SelectObject(pOldBitmap);
}

// ---- showing ----

void CSplashWnd::Show(bool bForeground) {
  m_bForeground = bForeground ? 1 : 0;
  if (m_hWnd == nullptr) return;
  // The focus brings key presses here, which OnChar needs to see Esc.
  SetFocus();
  // The thread can start this early because it waits for the first paint, which UpdateWindow
  // forces below. If it does not start, the window keeps its zero size and the parent stays
  // enabled.
  if (!m_scrollThread.BeginThread(&CSplashWnd::ScrollProc, 1, this)) return;
  ::SetWindowPos(m_hWnd, bForeground ? HWND_TOPMOST : HWND_TOP, m_nLeft, m_nTop, m_nWidth, m_nHeight, SWP_NOACTIVATE);
  if (bForeground && (m_dwFlags & kAnimateShow) != 0 && m_pfnAnimateWindow != nullptr)
    m_pfnAnimateWindow(m_hWnd, kAnimateShowMs, kAwBlend);
  else
    ShowWindow(SW_SHOW);
  Invalidate(TRUE);
  UpdateWindow();
  // The parent takes no input while the splash is up; Hide enables it again, so a shown splash has
  // to be closed through Hide.
  if (m_pParent != nullptr && m_pParent->GetSafeHwnd() != nullptr) m_pParent->EnableWindow(FALSE);
}

void CSplashWnd::Hide() {
  // Scrolling stops before the window disappears, so the thread no longer draws while it is being
  // hidden.
  m_scrollThread.EndThread(kThreadWait);
  if (m_hWnd != nullptr) {
    if (m_bForeground && (m_dwFlags & kAnimateHide) != 0 && m_pfnAnimateWindow != nullptr)
      m_pfnAnimateWindow(m_hWnd, kAnimateHideMs, kAwHide | kAwBlend);
    else
      ShowWindow(SW_HIDE);
  }
  if (m_pParent != nullptr && m_pParent->GetSafeHwnd() != nullptr) m_pParent->EnableWindow(TRUE);
}

void CSplashWnd::OnDestroy() {
  // The thread holds a client DC of this window, so it is ended while the window still exists.
  m_scrollThread.EndThread(kThreadWait);
  CWnd::OnDestroy();
}

void CSplashWnd::OnLButtonDown(UINT, CPoint) {
  if (m_bForeground) Hide();
}

void CSplashWnd::OnChar(UINT nChar, UINT, UINT) {
  // 27 is the Esc character. As with a mouse click, it closes only a splash that was shown in the
  // foreground.
  if (m_bForeground && nChar == 27) Hide();
}
