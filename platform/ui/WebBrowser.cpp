/*
 * Shows HTML pages in a window, laid out by litehtml and painted through an off-screen bitmap.
 * Open is the path to a new page: it resolves the address, checks it against the permitted roots,
 * lets the sink cancel, reads the bytes and then swaps the page in. Navigate2, GoBack and
 * GoForward call Open and change the history after it succeeds, while Refresh leaves the history
 * alone. Layout must follow a new page or size, because the document height it produces limits the
 * scrolling. A clicked link is parked in the page and followed once the document's mouse call has
 * returned.
 */
#include "platform/afx_webbrowser.h"

#include <algorithm>
#include <cstdio>

#include "HtmlContainer.h"
#include "HtmlSource.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

// Pixels moved by an arrow key or a scroll bar line; one wheel notch moves three of these, 60
// pixels.
constexpr int kLineStep = 20;

std::u16string Address(const CString& text) { return std::u16string(text.GetString(), text.GetLength()); }

// One line on the log stream for an address the pane does not open.
void LogRefused(const std::u16string& address, const char* why) {
  std::fprintf(stderr, "CWebBrowser2: %s: %s\n", why, vyn::Utf16ToUtf8(address).c_str());
}

// One context with the master stylesheet serves all pages. It is built on the first call and never
// freed, so it outlives the documents made with it.
litehtml::context& MasterContext() {
  static litehtml::context* context = [] {
    auto* made = new litehtml::context;
    made->load_master_stylesheet(vyn::kHtmlMasterCss);
    return made;
  }();
  return *context;
}

}  // namespace

// A page shown by the pane: its container (with its pictures) and its laid-out document.
class CWebBrowser2::CPage {
 public:
  // Both callbacks capture this, and the first also keeps a reference to the roots. The page must
  // therefore stay at one heap address, and the roots must outlive it.
  CPage(const std::u16string& address, const vyn::HtmlRoots& roots)
      : m_address(address),
        m_container([this, &roots](const std::string& link, const std::string& base, std::string& bytes) {
                      return Fetch(roots, link, base, bytes);
                    },
                    [this](const std::string& link) { m_link = link; }) {}

  // The document keeps a pointer to m_container and may call Fetch for stylesheets while it is
  // still being created.
  void Load(const std::string& bytes) {
    const std::string html = vyn::HtmlToUtf8(bytes);
    m_document = litehtml::document::createFromUTF8(html.c_str(), &m_container, &MasterContext());
  }

  vyn::HtmlContainer& Container() { return m_container; }
  litehtml::document* Document() const { return m_document.get(); }
  const std::u16string& Address() const { return m_address; }
  // The link clicked last, taken once.
  std::string TakeLink() { return std::exchange(m_link, std::string()); }

 private:
  // Resolves in two steps: the base against the page, then the link against that result; without a
  // base the page itself is the start. Each resource is checked against the roots, not just the
  // page that names it.
  bool Fetch(const vyn::HtmlRoots& roots, const std::string& link, const std::string& base, std::string& bytes) {
    const std::u16string from = base.empty() ? m_address : vyn::ResolveHtmlAddress(m_address, vyn::Utf8ToUtf16(base));
    const std::u16string address = vyn::ResolveHtmlAddress(from, vyn::Utf8ToUtf16(link));
    if (address.empty()) return false;
    if (!roots.Allows(address)) {
      LogRefused(address, "outside the pane's folders");
      return false;
    }
    return vyn::ReadHtmlAddress(address, bytes);
  }

  std::u16string m_address;
  std::string m_link;
  vyn::HtmlContainer m_container;
  // Declared after m_container so that it is destroyed first, while the container it points to
  // still exists.
  litehtml::document::ptr m_document;
};

CWebBrowser2::CWebBrowser2() : m_pRoots(std::make_unique<vyn::HtmlRoots>()), m_strLocation(vyn::kBlankAddress) {}

// Destroys the window here because, once the base destructor runs, virtual calls no longer reach
// this class's WindowProc.
CWebBrowser2::~CWebBrowser2() {
  if (m_hWnd != nullptr) DestroyWindow();
}

BOOL CWebBrowser2::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  return CWnd::Create(cls, u"", dwStyle, rect, pParentWnd, nID);
}

// The roots object is changed in place, so the page already shown uses the new folders for its
// later fetches.
void CWebBrowser2::SetRoots(const CStringArray& roots) {
  std::vector<std::u16string> folders;
  for (INT_PTR i = 0; i < roots.GetSize(); ++i) folders.push_back(Address(roots[i]));
  m_pRoots->Set(folders);
}

CString CWebBrowser2::GetTitle() const {
  if (!m_pPage) return CString();
  const std::u16string title = vyn::Utf8ToUtf16(m_pPage->Container().Caption());
  return CString(title.c_str());
}

// A failure at any check or at the read returns before the swap, leaving the old page, location
// and scroll position in place. With bAsk FALSE the sink cannot cancel, but it still hears of
// completion.
BOOL CWebBrowser2::Open(const CString& strURL, BOOL bAsk) {
  // An empty address is the blank page; one that names no page (a fragment, a help-file page
  // above the file's root) is refused.
  const std::u16string given = Address(strURL);
  const std::u16string address = given.empty() ? std::u16string(vyn::kBlankAddress) : vyn::ResolveHtmlAddress(u"", given);
  if (address.empty() || !m_pRoots->Allows(address)) {
    LogRefused(address.empty() ? given : address, "refused");
    return FALSE;
  }
  const CString url(address.c_str());
  BOOL bCancel = FALSE;
  if (bAsk && m_pSink != nullptr) m_pSink->BeforeNavigate2(this, url, bCancel);
  if (bCancel) return FALSE;
  std::string bytes;
  if (!vyn::ReadHtmlAddress(address, bytes)) {
    LogRefused(address, "cannot be read");
    return FALSE;
  }
  auto page = std::make_unique<CPage>(address, *m_pRoots);
  page->Load(bytes);
  // The old page dies here, so callers must not use its document or link afterwards.
  m_pPage = std::move(page);
  m_strLocation = url;
  m_nScrollY = 0;
  Layout();
  // Needed even after Layout: ScrollTo does not invalidate when the position is unchanged, and it
  // has just been set to 0.
  if (m_hWnd != nullptr) Invalidate(FALSE);
  if (m_pSink != nullptr) m_pSink->NavigateComplete2(this, url);
  return TRUE;
}

void CWebBrowser2::Navigate2(LPCTSTR lpszURL) {
  const CString url(lpszURL != nullptr ? lpszURL : u"");
  if (!Open(url, TRUE)) return;
  // Cuts off the entries after the current one: with four entries and index 1, two remain, and the
  // new one becomes index 2. An empty history is skipped, as resizing it would add a blank entry.
  if (!m_history.empty()) m_history.resize(m_nHistory + 1);
  m_history.push_back(m_strLocation);
  m_nHistory = m_history.size() - 1;
}

void CWebBrowser2::GoBack() {
  if (m_nHistory > 0 && m_nHistory < m_history.size() && Open(m_history[m_nHistory - 1], TRUE)) --m_nHistory;
}

void CWebBrowser2::GoForward() {
  if (m_nHistory + 1 < m_history.size() && Open(m_history[m_nHistory + 1], TRUE)) ++m_nHistory;
}

void CWebBrowser2::GoHome() { Navigate2(vyn::kBlankAddress); }

// Open resets the scroll position, so it is saved first; ScrollTo clamps it if the page has become
// shorter.
void CWebBrowser2::Refresh() {
  const int y = m_nScrollY;
  if (Open(m_strLocation, FALSE)) ScrollTo(y);
}

void CWebBrowser2::Layout() {
  if (!m_pPage || m_hWnd == nullptr) return;
  RECT client;
  GetClientRect(&client);
  m_pPage->Container().SetClientSize(client.right, client.bottom);
  if (litehtml::document* document = m_pPage->Document()) document->render(client.right);
  // Clamps the old position to the new height: a 1000-pixel page scrolled to 600 moves to 300 when
  // the window grows to 700.
  ScrollTo(m_nScrollY);
}

void CWebBrowser2::ScrollTo(int y) {
  RECT client{};
  if (m_hWnd != nullptr) GetClientRect(&client);
  const int height = m_pPage && m_pPage->Document() != nullptr ? m_pPage->Document()->height() : 0;
  const int bottom = std::max(0, height - static_cast<int>(client.bottom));
  const int clamped = std::clamp(y, 0, bottom);
  if (clamped == m_nScrollY) return;
  m_nScrollY = clamped;
  Invalidate(FALSE);
}

void CWebBrowser2::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  GetClientRect(&client);
  HDC memory = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::FillRect(memory, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  if (m_pPage && m_pPage->Document() != nullptr) {
    // The container holds the memory DC just for this draw, since the DC is deleted below.
    m_pPage->Container().SetDc(memory);
    const litehtml::position clip(0, 0, client.right, client.bottom);
    // A scroll position of 250 puts the document's top at -250; the clip stays in window
    // coordinates.
    m_pPage->Document()->draw(reinterpret_cast<litehtml::uint_ptr>(memory), 0, -m_nScrollY, &clip);
    m_pPage->Container().SetDc(nullptr);
  }
  ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::EndPaint(m_hWnd, &ps);
}

void CWebBrowser2::OnMouse(UINT message, int x, int y) {
  litehtml::document* document = m_pPage ? m_pPage->Document() : nullptr;
  if (document == nullptr) return;
  litehtml::position::vector redraw;
  bool changed = false;
  // The document takes both page and window coordinates: with the page scrolled by 200, y 30 is
  // passed as 230 and 30.
  if (message == WM_MOUSEMOVE) changed = document->on_mouse_over(x, y + m_nScrollY, x, y, redraw);
  if (message == WM_LBUTTONDOWN) changed = document->on_lbutton_down(x, y + m_nScrollY, x, y, redraw);
  if (message == WM_LBUTTONUP) changed = document->on_lbutton_up(x, y + m_nScrollY, x, y, redraw);
  if (changed) Invalidate(FALSE);
  // Taken out of the page before navigating, since Navigate2 may destroy that page.
  const std::string link = m_pPage->TakeLink();
  if (link.empty()) return;
  const std::u16string address = vyn::ResolveHtmlAddress(m_pPage->Address(), vyn::Utf8ToUtf16(link));
  // A link to a place on the same page leaves the page as it is.
  if (!address.empty()) Navigate2(address.c_str());
}

LRESULT CWebBrowser2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  RECT client{};
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased; Paint covers the whole client area, and a separate erase
      // would flicker.
      return 1;
    case WM_SIZE:
      Layout();
      Invalidate(FALSE);
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (message == WM_LBUTTONDOWN) SetFocus();
      // The casts through short keep coordinates negative when the pointer is left of or above the
      // window.
      OnMouse(message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_SETCURSOR:
      if (m_pPage && m_pPage->Container().PointerOverLink()) {
        ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_MOUSEWHEEL:
      ScrollTo(m_nScrollY - static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA * 3 * kLineStep);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_VSCROLL:
    case WM_KEYDOWN: {
      GetClientRect(&client);
      const UINT code = message == WM_VSCROLL ? LOWORD(wParam) : static_cast<UINT>(wParam);
      // A page step overlaps by one line: a height of 400 moves 380. In a tiny window it is still
      // at least one line.
      const int page = std::max<int>(kLineStep, client.bottom - kLineStep);
      if (code == (message == WM_VSCROLL ? SB_LINEUP : VK_UP)) ScrollTo(m_nScrollY - kLineStep);
      if (code == (message == WM_VSCROLL ? SB_LINEDOWN : VK_DOWN)) ScrollTo(m_nScrollY + kLineStep);
      if (code == (message == WM_VSCROLL ? SB_PAGEUP : VK_PRIOR)) ScrollTo(m_nScrollY - page);
      if (code == (message == WM_VSCROLL ? SB_PAGEDOWN : VK_NEXT)) ScrollTo(m_nScrollY + page);
      if (code == (message == WM_VSCROLL ? SB_TOP : VK_HOME)) ScrollTo(0);
      if (code == (message == WM_VSCROLL ? SB_BOTTOM : VK_END)) ScrollTo(INT32_MAX);
      // Limited to the scroll bar, because a key code could have the same number while its wParam
      // holds no position.
      if (message == WM_VSCROLL && (code == SB_THUMBPOSITION || code == SB_THUMBTRACK))
        ScrollTo(static_cast<short>(HIWORD(wParam)));
      return 0;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
