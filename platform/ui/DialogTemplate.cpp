// Reading dialog templates byte by byte, little-endian, bounded by the template's size.
#include "DialogTemplate.h"

namespace vyn {

namespace {

class TemplateReader {
 public:
  TemplateReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

  bool Word(WORD* v) {
    if (m_pos + 2 > m_size) return false;
    *v = static_cast<WORD>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return true;
  }
  bool Dword(DWORD* v) {
    WORD lo, hi;
    if (!Word(&lo) || !Word(&hi)) return false;
    *v = static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
    return true;
  }
  bool Short(short* v) {
    WORD w;
    if (!Word(&w)) return false;
    *v = static_cast<short>(w);
    return true;
  }
  bool Byte(BYTE* v) {
    if (m_pos + 1 > m_size) return false;
    *v = m_data[m_pos++];
    return true;
  }
  // A zero-terminated UTF-16 text.
  bool Text(std::u16string* text) {
    text->clear();
    for (;;) {
      WORD unit;
      if (!Word(&unit)) return false;
      if (!unit) return true;
      text->push_back(static_cast<char16_t>(unit));
    }
  }
  // 0x0000 (none), 0xFFFF + ordinal, or a text.
  bool Name(TemplateName* name) {
    *name = TemplateName{};
    WORD first;
    if (!Word(&first)) return false;
    if (first == 0xFFFF) {
      name->isOrdinal = true;
      return Word(&name->ordinal);
    }
    if (!first) return true;
    m_pos -= 2;
    return Text(&name->text);
  }
  bool Bytes(std::size_t count, std::vector<BYTE>* out) {
    if (m_pos + count > m_size) return false;
    out->insert(out->end(), m_data + m_pos, m_data + m_pos + count);
    m_pos += count;
    return true;
  }
  // Items start on a DWORD boundary of the template.
  bool AlignDword() {
    std::size_t aligned = (m_pos + 3) & ~static_cast<std::size_t>(3);
    if (aligned > m_size) return false;
    m_pos = aligned;
    return true;
  }
  std::size_t Position() const { return m_pos; }

 private:
  const BYTE* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

bool ReadHeader(TemplateReader& r, DialogTemplate* t, WORD* count) {
  WORD version, signature;
  if (!r.Word(&version) || !r.Word(&signature)) return false;
  t->extended = signature == 0xFFFF;
  if (t->extended) {
    if (version != 1) return false;
    if (!r.Dword(&t->helpId) || !r.Dword(&t->exStyle) || !r.Dword(&t->style)) return false;
  } else {
    t->style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
    if (!r.Dword(&t->exStyle)) return false;
  }
  if (!r.Word(count) || !r.Short(&t->x) || !r.Short(&t->y) || !r.Short(&t->cx) || !r.Short(&t->cy)) return false;
  if (!r.Name(&t->menu) || !r.Name(&t->className)) return false;
  if (!r.Text(&t->title)) return false;
  t->hasFont = (t->style & 0x40) != 0;  // DS_SETFONT
  if (!t->hasFont) return true;
  if (!r.Word(&t->pointSize)) return false;
  if (t->extended && (!r.Word(&t->weight) || !r.Byte(&t->italic) || !r.Byte(&t->charSet))) return false;
  return r.Text(&t->typeFace);
}

bool ReadItem(TemplateReader& r, bool extended, DialogItemTemplate* item) {
  if (!r.AlignDword()) return false;
  if (extended) {
    if (!r.Dword(&item->helpId) || !r.Dword(&item->exStyle) || !r.Dword(&item->style)) return false;
  } else {
    if (!r.Dword(&item->style) || !r.Dword(&item->exStyle)) return false;
  }
  if (!r.Short(&item->x) || !r.Short(&item->y) || !r.Short(&item->cx) || !r.Short(&item->cy)) return false;
  if (extended) {
    if (!r.Dword(&item->id)) return false;
  } else {
    WORD id;
    if (!r.Word(&id)) return false;
    item->id = id;
  }
  if (!r.Name(&item->className) || item->className.empty() || !r.Name(&item->title)) return false;
  WORD extra;
  if (!r.Word(&extra)) return false;
  if (!extra) return true;
  item->creationData = {static_cast<BYTE>(extra & 0xFF), static_cast<BYTE>(extra >> 8)};
  return r.Bytes(extra, &item->creationData);
}

}  // namespace

bool ParseDialogTemplate(const BYTE* data, std::size_t size, DialogTemplate* out) {
  if (!data || !out) return false;
  TemplateReader r(data, size);
  DialogTemplate t;
  WORD count = 0;
  if (!ReadHeader(r, &t, &count)) return false;
  t.items.resize(count);
  for (DialogItemTemplate& item : t.items)
    if (!ReadItem(r, t.extended, &item)) return false;
  t.size = r.Position();
  *out = std::move(t);
  return true;
}

LPCTSTR PredefinedClassName(WORD atom) {
  static const LPCTSTR names[] = {u"BUTTON", u"EDIT", u"STATIC", u"LISTBOX", u"SCROLLBAR", u"COMBOBOX"};
  if (atom < 0x0080 || atom > 0x0085) return nullptr;
  return names[atom - 0x0080];
}

}  // namespace vyn
