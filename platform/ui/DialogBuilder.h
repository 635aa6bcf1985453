// Extended dialog templates laid out in memory, for the layer's own dialogs (message boxes,
// the folder browser).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

namespace vyn {

class DialogTemplateBuilder {
 public:
  // The header: style (DS_SETFONT is added), extended style, position and size in dialog
  // units, caption and font.
  DialogTemplateBuilder(DWORD style, DWORD exStyle, short x, short y, short cx, short cy,
                        const std::u16string& caption, WORD points, const std::u16string& face);
  // An item of a predefined class by atom (0x0080 button, 0x0081 edit, 0x0082 static) or of a
  // class by name; WS_CHILD | WS_VISIBLE are added.
  void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id, WORD atom,
            const std::u16string& title);
  void Item(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id,
            const std::u16string& className, const std::u16string& title);
  // The dialog's height in dialog units, for a layout that knows it once its items are placed.
  void SetHeight(short cy);
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  void Word(unsigned v);
  void Dword(DWORD v);
  void Text(const std::u16string& s);
  void ItemHeader(DWORD style, DWORD exStyle, short x, short y, short cx, short cy, DWORD id);
  void ItemEnd(const std::u16string& title);

  std::vector<BYTE> m_bytes;
  std::size_t m_countAt = 0;  // the item count; x, y, cx and cy follow it
  unsigned m_count = 0;
};

}  // namespace vyn
