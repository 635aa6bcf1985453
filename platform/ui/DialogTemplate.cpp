// Reading dialog templates byte by byte, little-endian, bounded by the template's size.
#include "DialogTemplate.h"

#include "TemplateReader.h"

namespace vyn {

namespace {

// 0x0000 (none), 0xFFFF + ordinal, or a text.
bool ReadName(TemplateReader& r, TemplateName* name) {
  *name = TemplateName{};
  WORD first;
  if (!r.Word(&first)) return false;
  if (first == 0xFFFF) {
    name->isOrdinal = true;
    return r.Word(&name->ordinal);
  }
  if (!first) return true;
  // The word just read is the text's first character, so the reader steps back two bytes and reads
  // the text from its start.
  return r.Seek(r.Position() - 2) && r.Text(&name->text);
}

bool ReadHeader(TemplateReader& r, DialogTemplate* t, WORD* count) {
  WORD version, signature;
  if (!r.Word(&version) || !r.Word(&signature)) return false;
  // In the plain form these two words are the low and high halves of the style: 0x00C0 then 0x80C8
  // give 0x80C800C0. A second word of 0xFFFF marks the extended form instead.
  t->extended = signature == 0xFFFF;
  if (t->extended) {
    if (version != 1) return false;
    if (!r.Dword(&t->helpId) || !r.Dword(&t->exStyle) || !r.Dword(&t->style)) return false;
  } else {
    t->style = static_cast<DWORD>(version) | (static_cast<DWORD>(signature) << 16);
    if (!r.Dword(&t->exStyle)) return false;
  }
  if (!r.Word(count) || !r.Short(&t->x) || !r.Short(&t->y) || !r.Short(&t->cx) || !r.Short(&t->cy)) return false;
  if (!ReadName(r, &t->menu) || !ReadName(r, &t->className)) return false;
  if (!r.Text(&t->title)) return false;
  t->hasFont = (t->style & 0x40) != 0;  // DS_SETFONT
  if (!t->hasFont) return true;
  if (!r.Word(&t->pointSize)) return false;
  // The plain form goes straight from the point size to the typeface; weight, italic and character
  // set exist in the extended form alone.
  if (t->extended && (!r.Word(&t->weight) || !r.Byte(&t->italic) || !r.Byte(&t->charSet))) return false;
  return r.Text(&t->typeFace);
}

bool ReadItem(TemplateReader& r, bool extended, DialogItemTemplate* item) {
  if (!r.AlignDword()) return false;
  if (extended) {
    if (!r.Dword(&item->helpId) || !r.Dword(&item->exStyle) || !r.Dword(&item->style)) return false;
  } else {
    // The two forms store these fields in opposite order: style first here, extended style first
    // above.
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
  // An item without a class fails the whole parse, while an empty title is accepted.
  if (!ReadName(r, &item->className) || item->className.empty() || !ReadName(r, &item->title)) return false;
  WORD extra;
  if (!r.Word(&extra)) return false;
  if (!extra) return true;
  // The count goes back in front of the data, low byte first: 0x0102 is stored as 02 01.
  item->creationData = {static_cast<BYTE>(extra & 0xFF), static_cast<BYTE>(extra >> 8)};
  return r.Bytes(extra, &item->creationData);
}

}  // namespace

bool ParseDialogTemplate(const BYTE* data, std::size_t size, DialogTemplate* out) {
  if (!data || !out) return false;
  TemplateReader r(data, size);
  // Filled locally and moved to the caller at the end, so a failed parse leaves *out untouched.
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
  // Keeps the index within the table's six names: 0x0082 gives index 2, "STATIC".
  if (atom < 0x0080 || atom > 0x0085) return nullptr;
  return names[atom - 0x0080];
}

}  // namespace vyn
