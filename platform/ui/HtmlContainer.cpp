/*
 * Carries out the layout engine's callbacks with GDI calls. Layout comes first: it creates fonts
 * and measures text in a private memory context, so no window context is needed until something is
 * drawn. Drawing callbacks then paint into the context handed to them, while clipping works on the
 * one stored by SetDc, so both must be the same context during a draw. Pictures pass through one
 * cache that sizing and painting share, and it lives as long as the container. Strings arrive as
 * UTF-8 and are turned into UTF-16 before they reach GDI.
 */
#include "HtmlContainer.h"

#include <algorithm>

#include "HtmlSource.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/wstring.h"

namespace vyn {
namespace {

COLORREF ColorOf(const litehtml::web_color& color) { return RGB(color.red, color.green, color.blue); }

std::u16string Wide(const litehtml::tchar_t* text) { return Utf8ToUtf16(text != nullptr ? text : ""); }

// The first face of a CSS font list, unquoted; the generic families as the faces the
// layer maps to installed fonts.
std::u16string FaceOf(const litehtml::tchar_t* faceName) {
  // For "'Segoe UI', Arial" the cut at the comma leaves 'Segoe UI' in quotes, and the next steps
  // drop the quotes and the outer spaces. Without a comma, find gives npos and the whole string
  // stays.
  std::string face = faceName != nullptr ? faceName : "";
  face = face.substr(0, face.find(','));
  face.erase(std::remove_if(face.begin(), face.end(), [](char c) { return c == '"' || c == '\''; }), face.end());
  const std::size_t begin = face.find_first_not_of(' ');
  // A name of nothing but spaces has no first character to start from, and substr would throw on
  // npos, so it becomes empty and then falls back to Arial.
  face = begin == std::string::npos ? std::string() : face.substr(begin, face.find_last_not_of(' ') - begin + 1);
  if (face.empty() || face == "sans-serif") face = "Arial";
  if (face == "serif") face = "Times New Roman";
  if (face == "monospace") face = "Courier New";
  return Utf8ToUtf16(face);
}

}  // namespace

// The memory context belongs to the container and serves only for measuring; nothing is painted
// into it.
HtmlContainer::HtmlContainer(Fetch fetch, Link link)
    : m_fetch(std::move(fetch)), m_link(std::move(link)), m_measure(CreateCompatibleDC(nullptr)) {}

// Frees the cached bitmaps and the measuring context. Fonts are not tracked here: each one lives
// until the engine passes it to delete_font.
HtmlContainer::~HtmlContainer() {
  for (auto& [key, image] : m_images)
    if (image.bitmap != nullptr) DeleteObject(image.bitmap);
  DeleteDC(m_measure);
}

// Only stores the size. get_client_rect and get_media_features report it when the engine next
// asks.
void HtmlContainer::SetClientSize(int width, int height) {
  m_width = width;
  m_height = height;
}

// Returns the HFONT as an integer handle that the caller owns and gives back through delete_font.
// The handle is 0 when GDI cannot create the font, and the metrics are then left untouched.
litehtml::uint_ptr HtmlContainer::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                              litehtml::font_style italic, unsigned int decoration,
                                              litehtml::font_metrics* fm) {
  LOGFONT log{};
  // A negative height asks GDI for the character height rather than the cell height, so size 16
  // becomes -16 and matches a CSS font size.
  log.lfHeight = -size;
  log.lfWeight = weight;
  log.lfItalic = italic == litehtml::fontStyleItalic ? TRUE : FALSE;
  log.lfUnderline = (decoration & litehtml::font_decoration_underline) != 0 ? TRUE : FALSE;
  log.lfStrikeOut = (decoration & litehtml::font_decoration_linethrough) != 0 ? TRUE : FALSE;
  const std::u16string face = FaceOf(faceName);
  // Copies the terminator too when it fits. A longer name is cut at LF_FACESIZE - 1 characters,
  // and the zeroed structure supplies the end of the string.
  std::copy_n(face.c_str(), std::min<std::size_t>(face.size() + 1, LF_FACESIZE - 1), log.lfFaceName);
  HFONT font = CreateFontIndirect(&log);
  if (fm != nullptr && font != nullptr) {
    // The previous font goes back into the context after measuring, because GDI does not delete a
    // font that is still selected.
    HGDIOBJ old = SelectObject(m_measure, font);
    TEXTMETRIC tm{};
    GetTextMetrics(m_measure, &tm);
    SIZE x{};
    GetTextExtentPoint32(m_measure, u"x", 1, &x);
    SelectObject(m_measure, old);
    fm->ascent = tm.tmAscent;
    fm->descent = tm.tmDescent;
    fm->height = tm.tmHeight;
    // The x-height is taken as half the ascent and at least 1, so an ascent of 15 gives 7.
    fm->x_height = std::max(1, static_cast<int>(tm.tmAscent) / 2);
    // Underlines and strike-outs run on between words only if the spaces are drawn as well.
    fm->draw_spaces = log.lfItalic || (decoration != 0);
  }
  return reinterpret_cast<litehtml::uint_ptr>(font);
}

void HtmlContainer::delete_font(litehtml::uint_ptr hFont) {
  if (hFont != 0) DeleteObject(reinterpret_cast<HFONT>(hFont));
}

// Measures in the private context, so it works during layout. The length passed on counts UTF-16
// units, not the bytes of the UTF-8 input.
int HtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
  const std::u16string wide = Wide(text);
  HGDIOBJ old = SelectObject(m_measure, reinterpret_cast<HFONT>(hFont));
  SIZE size{};
  GetTextExtentPoint32(m_measure, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(m_measure, old);
  return size.cx;
}

void HtmlContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                              litehtml::web_color color, const litehtml::position& pos) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  const std::u16string wide = Wide(text);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(hFont));
  SetTextColor(dc, ColorOf(color));
  // Without transparent mode GDI would fill the box behind the letters and cover the background
  // painted earlier.
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, pos.x, pos.y, wide.c_str(), static_cast<int>(wide.size()));
  SelectObject(dc, old);
}

void HtmlContainer::FillBox(HDC dc, int left, int top, int right, int bottom, const litehtml::web_color& color) {
  // Alpha counts only as zero or not zero: a half-transparent colour is painted solid. Empty or
  // inverted boxes draw nothing, which lets callers pass computed edges unchecked.
  if (color.alpha == 0 || right <= left || bottom <= top) return;
  const RECT r{left, top, right, bottom};
  HBRUSH brush = CreateSolidBrush(ColorOf(color));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Prefers the marker's picture and falls through to the drawn marker when that picture cannot be
// loaded.
void HtmlContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  const litehtml::position& p = marker.pos;
  if (!marker.image.empty()) {
    if (const Image* image = FindImage(marker.image, marker.baseurl != nullptr ? marker.baseurl : "")) {
      litehtml::background_paint bg;
      // All three boxes are the marker's own box and repeat is off, so DrawImage paints one copy
      // scaled to the marker.
      bg.clip_box = bg.origin_box = bg.border_box = p;
      bg.image_size.width = p.width;
      bg.image_size.height = p.height;
      bg.repeat = litehtml::background_repeat_no_repeat;
      bg.position_x = p.x;
      bg.position_y = p.y;
      DrawImage(dc, *image, bg);
      return;
    }
  }
  switch (marker.marker_type) {
    case litehtml::list_style_type_circle:
    case litehtml::list_style_type_disc: {
      HBRUSH brush = CreateSolidBrush(ColorOf(marker.color));
      HPEN pen = CreatePen(PS_SOLID, 1, ColorOf(marker.color));
      // A disc is filled with the marker colour; a circle gets the null brush, so only its outline
      // shows.
      HGDIOBJ oldBrush =
          SelectObject(dc, marker.marker_type == litehtml::list_style_type_disc ? brush : GetStockObject(NULL_BRUSH));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      Ellipse(dc, p.left(), p.top(), p.right(), p.bottom());
      // The old pen and brush go back first, since objects still selected into a context must not
      // be deleted.
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(pen);
      DeleteObject(brush);
      break;
    }
    case litehtml::list_style_type_square:
      FillBox(dc, p.left(), p.top(), p.right(), p.bottom(), marker.color);
      break;
    // Other marker types show as the index and a period, such as "3.". The text ends at the
    // marker's right edge: with the edge at 40 and a width of 18 it starts at 22.
    default: {
      if (marker.font == 0) break;
      const std::string number = std::to_string(marker.index) + ".";
      litehtml::position at = p;
      at.x = p.right() - text_width(number.c_str(), marker.font);
      at.y = p.top() - p.height / 2;
      draw_text(hdc, number.c_str(), marker.font, marker.color, at);
      break;
    }
  }
}

// Returns the cached picture or null. The key joins source and base, because the same relative
// source can mean different pictures on different pages. Entries are not erased while the
// container lives and map nodes do not move, so the returned pointer stays valid.
const HtmlContainer::Image* HtmlContainer::FindImage(const std::string& src, const std::string& base) {
  const std::string key = src + '\n' + base;
  auto found = m_images.find(key);
  if (found != m_images.end()) return found->second.bitmap != nullptr ? &found->second : nullptr;
  // The entry is made before fetching, so a failed picture stays as a null bitmap and is not
  // fetched again on each layout or paint.
  Image& image = m_images[key];
  std::string bytes;
  Picture picture;
  if (m_fetch(src, base, bytes) &&
      DecodePicture(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), picture)) {
    image.bitmap = CreateBitmapFromPicture(picture);
    image.width = picture.width;
    image.height = picture.height;
  }
  return image.bitmap != nullptr ? &image : nullptr;
}

// Fills the cache ahead of sizing and painting. The load finishes before this returns, so no later
// redraw is requested.
void HtmlContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
  FindImage(src != nullptr ? src : "", baseurl != nullptr ? baseurl : "");
}

// A picture that could not be loaded measures 0 by 0.
void HtmlContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) {
  const Image* image = FindImage(src != nullptr ? src : "", baseurl != nullptr ? baseurl : "");
  sz.width = image != nullptr ? image->width : 0;
  sz.height = image != nullptr ? image->height : 0;
}

// Draws the picture in its size at its position (in the pane), repeated as the background asks, inside
// the clip box.
void HtmlContainer::DrawImage(HDC dc, const Image& image, const litehtml::background_paint& bg) {
  const int w = bg.image_size.width > 0 ? bg.image_size.width : image.width;
  const int h = bg.image_size.height > 0 ? bg.image_size.height : image.height;
  // A zero step would divide by zero in the tiling sums below and keep the loops from ending.
  if (w <= 0 || h <= 0) return;
  const litehtml::position& clip = bg.clip_box;
  // The saved state confines the narrowed clip to this picture; RestoreDC brings back the caller's
  // clip.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left(), clip.top(), clip.right(), clip.bottom());
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, image.bitmap);
  const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  int startX = bg.position_x;
  int startY = bg.position_y;
  // Moves the start back by whole tiles until it is at or before the clip edge, which keeps the
  // pattern aligned. With position 50, clip edge 0 and width 20, it moves back (50 / 20 + 1) * 20
  // = 60 and starts at -10.
  if (repeatX) startX -= ((startX - clip.left()) / w + 1) * w;
  if (repeatY) startY -= ((startY - clip.top()) / h + 1) * h;
  // Without repeat the end lies one past the start, so the loop runs exactly once.
  const int endX = repeatX ? clip.right() : startX + 1;
  const int endY = repeatY ? clip.bottom() : startY + 1;
  // Constant alpha 255 leaves the blending to each pixel's own alpha. AlphaBlend expects colours
  // already multiplied by that alpha.
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  for (int y = startY; y < endY; y += h)
    for (int x = startX; x < endX; x += w) AlphaBlend(dc, x, y, w, h, source, 0, 0, image.width, image.height, blend);
  // The cached bitmap must leave this context before the context goes, so that the next draw can
  // select it again.
  SelectObject(source, old);
  DeleteDC(source);
  RestoreDC(dc, saved);
}

void HtmlContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  const litehtml::position& clip = bg.clip_box;
  // The colour goes down first, so it shows through the transparent parts of the picture and
  // remains when the picture is missing.
  FillBox(dc, clip.left(), clip.top(), clip.right(), clip.bottom(), bg.color);
  if (bg.image.empty()) return;
  if (const Image* image = FindImage(bg.image, bg.baseurl)) DrawImage(dc, *image, bg);
}

// Every visible style is painted as a solid bar inside the box, and rounded corners are drawn
// square. Left and right come last over the full height, so their colours win at the corners.
void HtmlContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                 const litehtml::position& draw_pos, bool) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  const auto visible = [](const litehtml::border& b) {
    return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
  };
  const int l = draw_pos.left(), t = draw_pos.top(), r = draw_pos.right(), b = draw_pos.bottom();
  if (visible(borders.top)) FillBox(dc, l, t, r, t + borders.top.width, borders.top.color);
  if (visible(borders.bottom)) FillBox(dc, l, b - borders.bottom.width, r, b, borders.bottom.color);
  if (visible(borders.left)) FillBox(dc, l, t, l + borders.left.width, b, borders.left.color);
  if (visible(borders.right)) FillBox(dc, r - borders.right.width, t, r, b, borders.right.color);
}

void HtmlContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
  if (url != nullptr) m_link(url);
}

void HtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  std::u16string wide = Utf8ToUtf16(text);
  // Capitalizing reads the first character, so empty text has to leave here.
  if (wide.empty()) return;
  if (tt == litehtml::text_transform_uppercase) CharUpperW(wide.data());
  if (tt == litehtml::text_transform_lowercase) CharLowerW(wide.data());
  // Changes only the first UTF-16 unit: "hello world" becomes "Hello world".
  if (tt == litehtml::text_transform_capitalize) {
    char16_t first[2] = {wide[0], 0};
    CharUpperW(first);
    wide[0] = first[0];
  }
  text = Utf16ToUtf8(wide);
}

// A sheet that cannot be fetched becomes empty text and so adds no rules. One that can is decoded
// by the same charset rules as a page.
void HtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
  std::string bytes;
  text = m_fetch(url, baseurl, bytes) ? HtmlToUtf8(bytes) : std::string();
}

// Clips nest: each call saves the context state and narrows the region further. The context given
// to SetDc must stay the same until the matching del_clip, because the saved numbers belong to it.
// The corner radii are not applied.
void HtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
  if (m_dc == nullptr) return;
  m_clips.push_back(SaveDC(m_dc));
  IntersectClipRect(m_dc, pos.left(), pos.top(), pos.right(), pos.bottom());
}

void HtmlContainer::del_clip() {
  if (m_dc == nullptr || m_clips.empty()) return;
  // Restores the state of the latest set_clip, which also undoes text colour and other settings
  // changed since then. A surplus call finds the stack empty and does nothing.
  RestoreDC(m_dc, m_clips.back());
  m_clips.pop_back();
}

void HtmlContainer::get_client_rect(litehtml::position& client) const {
  client.x = 0;
  client.y = 0;
  client.width = m_width;
  client.height = m_height;
}

// Media queries see the pane as the page size and the whole screen as the device size. The
// resolution of 96 agrees with pt_to_px, where 12 points make 16 pixels.
void HtmlContainer::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = m_width;
  media.height = m_height;
  media.device_width = GetSystemMetrics(SM_CXSCREEN);
  media.device_height = GetSystemMetrics(SM_CYSCREEN);
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  media.resolution = 96;
}

void HtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  language = "en";
  culture.clear();
}

}  // namespace vyn
