// The web browser pane: how addresses resolve, which it refuses, what a page looks like on
// the screen, and the events of navigations and link clicks.
#include "platform/afx_webbrowser.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "../ui/HtmlSource.h"
#include "kfiles_temp.h"
#include "platform/text.h"
#include "platform/ui_picture.h"
#include "uictl_std_util.h"

namespace {

// Passes the length along instead of looking for a terminator, and gives text that the test
// framework can print on failure.
std::string U8(const CString& text) { return vyn::Utf16ToUtf8(std::u16string_view(text.GetString(), text.GetLength())); }

// Keeps the addresses of both events in the order they arrive. The cancel flag is the answer given
// to every BeforeNavigate2, so a test sets it before it navigates or clicks.
struct Recorder : CWebBrowserEvents {
  std::vector<std::string> before, complete;
  bool cancel = false;
  void BeforeNavigate2(CWebBrowser2*, const CString& url, BOOL& bCancel) override {
    before.push_back(U8(url));
    bCancel = cancel;
  }
  void NavigateComplete2(CWebBrowser2*, const CString& url) override { complete.push_back(U8(url)); }
};

// A device root with the pane's folder "\pages" and a folder beside it that the pane may not open.
class WebBrowserPane : public ::testing::Test {
 protected:
  // The parent window must exist before the pane is created in it. The folder list and the sink
  // are set before any test navigates, so even the first page is checked and recorded.
  void SetUp() override {
    m_parent = uiwin_test::MakeWindow(&m_handler, WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 160});
    ASSERT_TRUE(m_browser.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 160}, CWnd::FromHandle(m_parent), 53505));
    CStringArray roots;
    roots.Add(u"\\pages");
    m_browser.SetRoots(roots);
    m_browser.SetEventSink(&m_events);
  }
  // The pane goes first, while its parent window still exists.
  void TearDown() override {
    m_browser.DestroyWindow();
    DestroyWindow(m_parent);
  }
  // Waiting messages are handled and the pane is painted before the pixel is read; otherwise the
  // colour could come from an earlier state of the page.
  COLORREF Pixel(int x, int y) {
    uiwin_test::Drain();
    m_browser.UpdateWindow();
    HDC dc = GetDC(m_browser.GetSafeHwnd());
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(m_browser.GetSafeHwnd(), dc);
    return c;
  }
  void WritePng(const std::string& relative, COLORREF color) {
    vyn::Picture picture;
    picture.width = picture.height = 10;
    // A COLORREF keeps red in its low byte, the picture keeps blue there, so the channels are
    // swapped: RGB(0, 0, 255) is stored as 0xFF0000FF. The 100 pixels are the 10 by 10 square.
    picture.pixels.assign(100, 0xFF000000u | (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color));
    const std::vector<BYTE> png = vyn::EncodePng(picture);
    m_root.write(relative, std::string(png.begin(), png.end()));
  }

  KFilesTemp m_root;
  // Built from m_root, so it must stay declared after it: members are constructed in this order
  // and destroyed in reverse.
  KFilesDeviceRoot m_device{m_root.root()};
  uiwin_test::Handler m_handler;
  HWND m_parent = nullptr;
  CWebBrowser2 m_browser;
  Recorder m_events;
};

// An empty result means there is no address to open, as for a bare fragment or a path that climbs
// above the top. For "../b/pic.png#top" on \pages\a\one.htm, the page name is dropped, ".." leads
// from \pages\a to \pages, and the fragment is cut off. Within a help file the slashes stay
// forward and "/" and ".." are bounded by the part after "::".
TEST(HtmlAddress, LinksResolveAgainstTheirPage) {
  struct Fall {
    const char16_t* base;
    const char16_t* link;
    const char16_t* address;
  } const faelle[] = {
      {u"\\pages\\a\\one.htm", u"two.htm", u"\\pages\\a\\two.htm"},
      {u"\\pages\\a\\one.htm", u"../b/pic.png#top", u"\\pages\\b\\pic.png"},
      {u"\\pages\\a\\one.htm", u"./x/./y.htm?q=1", u"\\pages\\a\\x\\y.htm"},
      {u"\\pages\\one.htm", u"../../../etc/passwd", u""},
      {u"\\pages\\one.htm", u"#part", u""},
      {u"\\pages\\one.htm", u"\\other\\x.htm", u"\\other\\x.htm"},
      {u"\\pages\\one.htm", u"http://host/x.htm", u"http://host/x.htm"},
      {u"ms-its:\\help\\Demo.chm::/pages/p1.htm", u"p2.htm", u"ms-its:\\help\\Demo.chm::/pages/p2.htm"},
      {u"ms-its:\\help\\Demo.chm::/pages/p1.htm", u"../img/a.gif", u"ms-its:\\help\\Demo.chm::/img/a.gif"},
      {u"ms-its:\\help\\Demo.chm::/pages/p1.htm", u"/top.htm", u"ms-its:\\help\\Demo.chm::/top.htm"},
      {u"ms-its:\\help\\Demo.chm::/p1.htm", u"../../x.htm", u""},
      {u"", u"MS-ITS:\\help\\Demo.chm::/a/../b.htm", u"ms-its:\\help\\Demo.chm::/b.htm"},
  };
  for (const Fall& fall : faelle)
    EXPECT_EQ(vyn::Utf16ToUtf8(vyn::ResolveHtmlAddress(fall.base, fall.link)), vyn::Utf16ToUtf8(fall.address))
        << vyn::Utf16ToUtf8(fall.base) << " + " << vyn::Utf16ToUtf8(fall.link);
}

// A byte order mark decides first and is removed from the result, then a charset named in the
// page, then Windows-1252, where byte 0x80 is the euro sign. The UTF-16 samples contain zero
// bytes, so their length of 10 is given explicitly; without it the string would end at the first
// zero.
TEST(HtmlAddress, PagesDecodeByTheirMarkTheirCharsetOrWindows1252) {
  struct Fall {
    std::string bytes;
    std::string utf8;
  } const faelle[] = {
      {"\xEF\xBB\xBF<p>\xC3\xA4</p>", "<p>\xC3\xA4</p>"},
      {std::string("\xFF\xFE<\0p\0>\0\xE4\0", 10), "<p>\xC3\xA4"},
      {std::string("\xFE\xFF\0<\0p\0>\0\xE4", 10), "<p>\xC3\xA4"},
      {"<meta charset=\"utf-8\"><p>\xC3\xA4", "<meta charset=\"utf-8\"><p>\xC3\xA4"},
      {"<meta http-equiv=Content-Type content='text/html; charset=UTF-8'>\xE2\x82\xAC",
       "<meta http-equiv=Content-Type content='text/html; charset=UTF-8'>\xE2\x82\xAC"},
      {"<p>\xE4\x80</p>", "<p>\xC3\xA4\xE2\x82\xAC</p>"},
      {"<meta charset=iso-8859-1>\xE4", "<meta charset=iso-8859-1>\xC3\xA4"},
  };
  for (const Fall& fall : faelle) EXPECT_EQ(vyn::HtmlToUtf8(fall.bytes), fall.utf8) << fall.bytes;
}

// With no margin the red box covers rows 0 to 29, the green border rows 30 to 33 and the empty
// rest of that block rows 34 to 43. The pictures can therefore start at row 44 at the earliest.
TEST_F(WebBrowserPane, APageShowsItsBoxesAndPicturesAndNoPictureFromOutside) {
  WritePng("pages/img/blue.png", RGB(0, 0, 255));
  WritePng("secret/green.png", RGB(0, 255, 0));
  m_root.write("pages/style.css", "div.box { background-color: #ff0000; width: 40px; height: 30px; }");
  m_root.write("pages/one.htm",
               "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head>"
               "<body style=\"margin:0\"><div class=\"box\"></div>"
               "<div style=\"height:10px;border-top:4px solid #00ff00\"></div>"
               "<img src=\"img/blue.png\"><img src=\"../secret/green.png\" width=10 height=10></body></html>");
  m_browser.Navigate2(u"\\pages\\one.htm");
  EXPECT_EQ(U8(m_browser.get_LocationURL()), "\\pages\\one.htm");
  EXPECT_EQ(Pixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(39, 29), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(41, 5), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(5, 31), RGB(0, 255, 0));  // the border
  EXPECT_EQ(Pixel(5, 36), RGB(255, 255, 255));
  // The picture stands on the line below the bordered box; the refused one leaves white.
  int blueRow = -1;
  // An inline picture stands on the text baseline, so its top row depends on the line height and
  // is searched for instead of assumed.
  for (int y = 40; y < 70 && blueRow < 0; ++y)
    if (Pixel(5, y) == RGB(0, 0, 255)) blueRow = y;
  ASSERT_GE(blueRow, 0);
  // Column 9 and the ninth row below the first are the far corner of the 10 by 10 picture, so it
  // was drawn in full size.
  EXPECT_EQ(Pixel(9, blueRow + 9), RGB(0, 0, 255));
  // The refused picture would follow the blue one in the same line; scanning up to column 39 finds
  // it even if there is a gap between them.
  for (int x = 10; x < 40; ++x) EXPECT_NE(Pixel(x, blueRow + 5), RGB(0, 255, 0)) << x;
}

TEST_F(WebBrowserPane, AddressesOutsideItsFoldersAndOtherSchemesAreRefused) {
  m_root.write("pages/one.htm", "<p>one</p>");
  m_root.write("secret/x.htm", "<p>secret</p>");
  // This link's own path lies inside the allowed folder and only its target lies outside, so
  // comparing the text of the address is not enough to refuse it.
  std::filesystem::create_symlink(m_root.at("secret/x.htm"), m_root.at("pages/link.htm"));
  m_browser.Navigate2(u"\\pages\\one.htm");
  ASSERT_EQ(m_events.complete, std::vector<std::string>{"\\pages\\one.htm"});
  for (const char16_t* refused :
       {u"\\secret\\x.htm", u"\\pages\\..\\secret\\x.htm", u"\\pages\\link.htm", u"\\pages\\missing.htm",
        u"http://example.com/", u"javascript:alert(1)", u"file:///etc/passwd", u"ms-its:\\secret\\x.chm::/a.htm"}) {
    m_browser.Navigate2(refused);
    EXPECT_EQ(U8(m_browser.get_LocationURL()), "\\pages\\one.htm") << vyn::Utf16ToUtf8(refused);
  }
  // The single entry comes from one.htm before the loop. A refused address, or a page that does
  // not exist, asks the sink nothing and completes nothing.
  EXPECT_EQ(m_events.before.size(), 1u);
  EXPECT_EQ(m_events.complete.size(), 1u);
  // An empty address is not a refusal: it leaves the page for the blank one.
  m_browser.Navigate2(u"");
  EXPECT_EQ(U8(m_browser.get_LocationURL()), "about:blank");
}

TEST_F(WebBrowserPane, AClickedLinkAsksTheSinkAndGoesBackAndForward) {
  // Each link is a block 40 pixels high, so a click at y 10 hits the first and one at y 60 the
  // second.
  m_root.write("pages/one.htm", "<body style=\"margin:0\"><a href=\"sub/two.htm\" style=\"display:block;height:40px\">go</a>"
                                "<a href=\"../secret/x.htm\" style=\"display:block;height:40px\">no</a></body>");
  m_root.write("pages/sub/two.htm", "<p>two</p>");
  m_root.write("secret/x.htm", "<p>secret</p>");
  m_browser.Navigate2(u"\\pages\\one.htm");
  // Drops the events of the opening navigation, so what is recorded from here on comes from the
  // clicks.
  m_events.before.clear();
  m_events.complete.clear();

  // A link outside the folders fires nothing.
  uictl_std::Click(m_browser.GetSafeHwnd(), POINT{10, 60});
  EXPECT_TRUE(m_events.before.empty());
  EXPECT_EQ(U8(m_browser.get_LocationURL()), "\\pages\\one.htm");

  // A cancelled link keeps the page; an allowed one opens.
  m_events.cancel = true;
  uictl_std::Click(m_browser.GetSafeHwnd(), POINT{10, 10});
  // The sink gets the resolved address, not the "sub/two.htm" written in the page, and it is asked
  // before anything changes.
  EXPECT_EQ(m_events.before, std::vector<std::string>{"\\pages\\sub\\two.htm"});
  EXPECT_TRUE(m_events.complete.empty());
  EXPECT_EQ(U8(m_browser.get_LocationURL()), "\\pages\\one.htm");
  m_events.cancel = false;
  uictl_std::Click(m_browser.GetSafeHwnd(), POINT{10, 10});
  EXPECT_EQ(m_events.complete, std::vector<std::string>{"\\pages\\sub\\two.htm"});
  EXPECT_EQ(U8(m_browser.get_LocationURL()), "\\pages\\sub\\two.htm");

  // A single step back reaches one.htm, so neither the refused click nor the cancelled one left an
  // entry in the history.
  m_browser.GoBack();
  EXPECT_EQ(U8(m_browser.get_LocationURL()), "\\pages\\one.htm");
  m_browser.GoForward();
  EXPECT_EQ(U8(m_browser.get_LocationURL()), "\\pages\\sub\\two.htm");
  m_browser.GoHome();
  EXPECT_EQ(U8(m_browser.get_LocationURL()), "about:blank");
  EXPECT_FALSE(m_browser.get_Busy());
}

}  // namespace
