// Lays out and draws a web browser page from arbitrary bytes: decoding, parsing, layout and
// drawing must end, whatever the page holds, without a crash or a leak. The first byte picks
// what the page's links resolve against.
#include <cstddef>
#include <cstdint>
#include <string>

#include "../ui/HtmlContainer.h"
#include "../ui/HtmlSource.h"
#include "platform/text.h"
#include "platform/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 64 * 1024) return 0;
  static const char16_t* const kBases[] = {u"\\pages\\a\\one.htm", u"ms-its:\\help\\Demo.chm::/p/one.htm", u""};
  const std::u16string base = kBases[data[0] % 3];
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string html = vyn::HtmlToUtf8(bytes);
  static litehtml::context* context = [] {
    auto* made = new litehtml::context;
    made->load_master_stylesheet(vyn::kHtmlMasterCss);
    return made;
  }();
  vyn::HtmlContainer container(
      [&](const std::string& link, const std::string&, std::string&) {
        vyn::ResolveHtmlAddress(base, vyn::Utf8ToUtf16(link));
        return false;
      },
      [&](const std::string& link) { vyn::ResolveHtmlAddress(base, vyn::Utf8ToUtf16(link)); });
  container.SetClientSize(200, 150);
  litehtml::document::ptr document = litehtml::document::createFromUTF8(html.c_str(), &container, context);
  if (!document) return 0;
  document->render(200);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 150);
  HGDIOBJ old = SelectObject(dc, bitmap);
  container.SetDc(dc);
  const litehtml::position clip(0, 0, 200, 150);
  document->draw(reinterpret_cast<litehtml::uint_ptr>(dc), 0, 0, &clip);
  litehtml::position::vector redraw;
  document->on_lbutton_down(10, 10, 10, 10, redraw);
  document->on_lbutton_up(10, 10, 10, 10, redraw);
  container.SetDc(nullptr);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return 0;
}
