// Dialog templates laid out by hand for the property sheet tests.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_dialog.h"

namespace uictl_cc_test {

struct ItemSpec {
  WORD classAtom;  // 0x0080 button, 0x0081 edit, 0x0082 static
  WORD id;
  const char16_t* text;
  short x, y, cx, cy;
  DWORD style;
};

// A plain dialog template with a caption, the font "MS Shell Dlg" 8 and the items; held in
// WORDs so that it is aligned as templates must be.
class TemplateBytes {
 public:
  TemplateBytes(const char16_t* caption, short cx, short cy, std::vector<ItemSpec> items,
                DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT) {
    Dword(style);
    Dword(0);
    m_words.push_back(static_cast<WORD>(items.size()));
    for (short v : {short(0), short(0), cx, cy}) m_words.push_back(static_cast<WORD>(v));
    m_words.push_back(0);  // menu
    m_words.push_back(0);  // class
    Text(caption);
    m_words.push_back(8);
    Text(u"MS Shell Dlg");
    for (const ItemSpec& item : items) {
      if (m_words.size() % 2) m_words.push_back(0);  // DWORD alignment
      Dword(WS_CHILD | WS_VISIBLE | item.style);
      Dword(0);
      for (short v : {item.x, item.y, item.cx, item.cy}) m_words.push_back(static_cast<WORD>(v));
      m_words.push_back(item.id);
      m_words.push_back(0xFFFF);
      m_words.push_back(item.classAtom);
      Text(item.text);
      m_words.push_back(0);  // no creation data
    }
  }
  LPCDLGTEMPLATE Get() const { return reinterpret_cast<LPCDLGTEMPLATE>(m_words.data()); }

 private:
  void Dword(DWORD d) {
    m_words.push_back(static_cast<WORD>(d & 0xFFFF));
    m_words.push_back(static_cast<WORD>(d >> 16));
  }
  void Text(const char16_t* t) {
    for (; *t; ++t) m_words.push_back(static_cast<WORD>(*t));
    m_words.push_back(0);
  }
  std::vector<WORD> m_words;
};

}  // namespace uictl_cc_test
