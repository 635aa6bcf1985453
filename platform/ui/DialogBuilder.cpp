#include "DialogBuilder.h"

#include "platform/ui_dialog.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_window.h"

namespace vyn {

DialogTemplateBuilder::DialogTemplateBuilder(DWORD style, DWORD exStyle, short x, short y, short cx, short cy,
                                             const std::u16string& caption, WORD points,
                                             const std::u16string& face) {
  Word(1);  // version
  Word(0xFFFF);
  Dword(0);  // help id
  Dword(exStyle);
  Dword(style | DS_SETFONT);
  m_countAt = m_bytes.size();
  Word(0);
  for (short v : {x, y, cx, cy}) Word(static_cast<unsigned short>(v));
  Word(0);  // menu
  Word(0);  // class
  Text(caption);
  Word(points);
  Word(FW_NORMAL);
  Word(0);  // italic, character set
  Text(face);
}

void DialogTemplateBuilder::Word(unsigned v) {
  m_bytes.push_back(static_cast<BYTE>(v & 0xFF));
  m_bytes.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
}

void DialogTemplateBuilder::Dword(DWORD v) {
  Word(v & 0xFFFF);
  Word(v >> 16);
}

void DialogTemplateBuilder::Text(const std::u16string& s) {
  for (char16_t c : s) Word(c);
  Word(0);
}

void DialogTemplateBuilder::SetHeight(short cy) {
  const auto v = static_cast<unsigned short>(cy);
  m_bytes[m_countAt + 8] = static_cast<BYTE>(v & 0xFF);
  m_bytes[m_countAt + 9] = static_cast<BYTE>((v >> 8) & 0xFF);
}

void DialogTemplateBuilder::ItemHeader(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id) {
  while (m_bytes.size() % 4) m_bytes.push_back(0);
  Dword(0);  // help id
  Dword(exStyle);
  Dword(style | WS_CHILD | WS_VISIBLE);
  for (short v : {x, y, cx, cy}) Word(static_cast<unsigned short>(v));
  Dword(id);
}

void DialogTemplateBuilder::ItemEnd(const std::u16string& title) {
  Text(title);
  Word(0);  // no creation data
  ++m_count;
  m_bytes[m_countAt] = static_cast<BYTE>(m_count & 0xFF);
  m_bytes[m_countAt + 1] = static_cast<BYTE>((m_count >> 8) & 0xFF);
}

void DialogTemplateBuilder::Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id,
                                 WORD atom, const std::u16string& title) {
  ItemHeader(style, exStyle, x, y, cx, cy, id);
  Word(0xFFFF);
  Word(atom);
  ItemEnd(title);
}

void DialogTemplateBuilder::Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id,
                                 const std::u16string& className, const std::u16string& title) {
  ItemHeader(style, exStyle, x, y, cx, cy, id);
  Text(className);
  ItemEnd(title);
}

}  // namespace vyn
