// Fonts: a LOGFONT becomes a pango font description of an installed face.
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "GdiPrivate.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/winerror.h"

namespace vyn::gdi {
namespace {

constexpr int kDefaultPixelHeight = 12;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::mutex& familiesLock() {
  static std::mutex lock;
  return lock;
}

// The installed families, lower case; fonts that the program adds join them.
std::set<std::string>& installedFamilies() {
  static std::set<std::string> families = [] {
    std::set<std::string> names;
    PangoFontFamily** list = nullptr;
    int count = 0;
    pango_font_map_list_families(pango_cairo_font_map_get_default(), &list, &count);
    for (int i = 0; i < count; ++i) names.insert(lower(pango_font_family_get_name(list[i])));
    g_free(list);
    return names;
  }();
  return families;
}

bool isInstalled(const std::string& family) {
  std::lock_guard<std::mutex> guard(familiesLock());
  return installedFamilies().count(lower(family)) != 0;
}

// The family names of the faces in a font file; empty when it is no font file.
std::vector<std::string> familiesInFile(const std::string& path) {
  std::vector<std::string> names;
  int faces = 0;
  for (int index = 0; index == 0 || index < faces; ++index) {
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), index, nullptr, &faces);
    if (!pattern) break;
    FcChar8* family = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch)
      names.emplace_back(reinterpret_cast<const char*>(family));
    FcPatternDestroy(pattern);
  }
  return names;
}

// The installed family for a face name: the face itself when installed, else the DejaVu
// family of the same kind (fixed, serif or sans).
std::string familyFor(const LOGFONTW& lf) {
  const std::string asked = Utf16ToUtf8(WideView(lf.lfFaceName).substr(0, LF_FACESIZE));
  if (!asked.empty() && isInstalled(asked)) return asked;
  const std::string name = lower(asked);
  const int family = lf.lfPitchAndFamily & 0xF0;
  if (name.find("courier") != std::string::npos || name.find("mono") != std::string::npos ||
      name.find("console") != std::string::npos || (lf.lfPitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN)
    return "DejaVu Sans Mono";
  if (name.find("times") != std::string::npos || name.find("serif") == 0 || family == FF_ROMAN) return "DejaVu Serif";
  return "DejaVu Sans";
}

void readMetrics(PangoFontDescription* desc, int& ascent, int& descent, int& average) {
  PangoFontMetrics* m = pango_context_get_metrics(ThreadPangoContext(), desc, nullptr);
  ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(m));
  descent = PANGO_PIXELS(pango_font_metrics_get_descent(m));
  average = PANGO_PIXELS(pango_font_metrics_get_approximate_char_width(m));
  pango_font_metrics_unref(m);
}

}  // namespace

PangoContext* ThreadPangoContext() {
  struct Holder {
    PangoContext* context;
    Holder() {
      context = pango_font_map_create_context(pango_cairo_font_map_get_default());
      cairo_font_options_t* options = cairo_font_options_create();
      cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
      cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
      pango_cairo_context_set_font_options(context, options);
      cairo_font_options_destroy(options);
    }
    ~Holder() { g_object_unref(context); }
  };
  thread_local Holder holder;
  return holder.context;
}

Font::Font(const LOGFONTW& lf) : log(lf) {
  const std::string family = familyFor(lf);
  face = Utf8ToUtf16(family);
  desc = pango_font_description_new();
  pango_font_description_set_family(desc, family.c_str());
  pango_font_description_set_weight(desc, static_cast<PangoWeight>(lf.lfWeight <= 0 ? FW_NORMAL
                                                                                    : std::min<LONG>(lf.lfWeight, 1000)));
  pango_font_description_set_style(desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // A negative height is the character (em) height; a positive one the cell height, which the
  // em size is scaled to from the face's ascent and descent.
  int em = lf.lfHeight < 0 ? -lf.lfHeight : kDefaultPixelHeight;
  int ascent, descent, average;
  if (lf.lfHeight > 0) {
    pango_font_description_set_absolute_size(desc, 1000.0 * PANGO_SCALE);
    readMetrics(desc, ascent, descent, average);
    em = std::max(1, static_cast<int>(std::lround(lf.lfHeight * 1000.0 / std::max(1, ascent + descent))));
    // Hinting rounds the metrics per size: settle on the largest em size whose cell fits.
    auto cellAt = [&](int size) {
      pango_font_description_set_absolute_size(desc, static_cast<double>(size) * PANGO_SCALE);
      readMetrics(desc, ascent, descent, average);
      return ascent + descent;
    };
    while (em > 1 && cellAt(em) > lf.lfHeight) --em;
    while (cellAt(em + 1) <= lf.lfHeight) ++em;
  }
  pango_font_description_set_absolute_size(desc, static_cast<double>(em) * PANGO_SCALE);
  readMetrics(desc, ascent, descent, average);
  metrics.ascent = ascent;
  metrics.descent = descent;
  metrics.internalLeading = std::max(0, ascent + descent - em);
  metrics.aveCharWidth = average;
  metrics.maxCharWidth = std::max(average, em);
  char* described = pango_font_description_to_string(desc);
  drawKey = Utf8ToUtf16(described);
  g_free(described);
  drawKey += lf.lfUnderline ? u'U' : u'-';
  drawKey += lf.lfStrikeOut ? u'S' : u'-';
}

Font::~Font() { pango_font_description_free(desc); }

}  // namespace vyn::gdi

int AddFontResourceW(LPCWSTR lpszFilename) {
  if (!lpszFilename || !*lpszFilename) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string path = vyn::MapPath(lpszFilename);
  const std::vector<std::string> families = vyn::gdi::familiesInFile(path);
  if (families.empty() ||
      !FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path.c_str()))) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // The font map picks up the new faces; contexts made from it see them from the next layout.
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(map));
  std::lock_guard<std::mutex> guard(vyn::gdi::familiesLock());
  for (const std::string& family : families) vyn::gdi::installedFamilies().insert(vyn::gdi::lower(family));
  return static_cast<int>(families.size());
}
