// The layout engine's document container for the web browser pane: fonts, text, colours,
// borders, backgrounds and pictures drawn through the layer's GDI into the pane's device
// context. Style sheets and pictures come through the fetch function, which resolves and
// checks their addresses; a link the operator clicks goes to the link function.
#pragma once

#include <litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui_picture.h"
#include "platform/types.h"

namespace vyn {

class HtmlContainer : public litehtml::document_container {
 public:
  // Reads what `link` names on the page (relative to `base` when it is not empty); false when
  // the address is refused or cannot be read.
  using Fetch = std::function<bool(const std::string& link, const std::string& base, std::string& bytes)>;
  using Link = std::function<void(const std::string& link)>;

  HtmlContainer(Fetch fetch, Link link);
  ~HtmlContainer();
  HtmlContainer(const HtmlContainer&) = delete;
  HtmlContainer& operator=(const HtmlContainer&) = delete;

  // The pane's client size, which the layout fills.
  void SetClientSize(int width, int height);
  // The device context the next draw goes to.
  void SetDc(HDC dc) { m_dc = dc; }

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 16; }
  const litehtml::tchar_t* get_default_font_name() const override { return "Arial"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override { m_caption = caption != nullptr ? caption : ""; }
  void set_base_url(const litehtml::tchar_t* base_url) override { m_baseUrl = base_url != nullptr ? base_url : ""; }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
  void set_cursor(const litehtml::tchar_t* cursor) override { m_cursor = cursor != nullptr ? cursor : ""; }
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                    const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

  const std::string& Caption() const { return m_caption; }
  // Whether the pointer is over something that reacts (a link).
  bool PointerOverLink() const { return m_cursor == "pointer"; }

 private:
  struct Image {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
  };
  const Image* FindImage(const std::string& src, const std::string& base);
  void DrawImage(HDC dc, const Image& image, const litehtml::background_paint& bg);
  void FillBox(HDC dc, int left, int top, int right, int bottom, const litehtml::web_color& color);

  Fetch m_fetch;
  Link m_link;
  HDC m_dc = nullptr;
  HDC m_measure = nullptr;
  int m_width = 0;
  int m_height = 0;
  std::string m_caption;
  std::string m_baseUrl;
  std::string m_cursor;
  std::map<std::string, Image> m_images;
  std::vector<int> m_clips;
};

// The pane's default style sheet, which the layout engine itself does not bring.
extern const char kHtmlMasterCss[];

}  // namespace vyn
