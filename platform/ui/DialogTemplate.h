// Dialog templates read field by field from their bytes, in the plain (DLGTEMPLATE) and the
// extended (DLGTEMPLATEEX) form.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

namespace vyn {

// A menu, class or title field: a text, or 0xFFFF and an ordinal.
struct TemplateName {
  bool isOrdinal = false;
  WORD ordinal = 0;
  std::u16string text;
  bool empty() const { return !isOrdinal && text.empty(); }
};

struct DialogItemTemplate {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;  // a WORD in the plain form
  TemplateName className;
  TemplateName title;
  // The creation data as the template holds them: the WORD byte count, then the bytes (empty
  // when the count is 0).
  std::vector<BYTE> creationData;
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;
  TemplateName className;
  std::u16string title;
  bool hasFont = false;  // DS_SETFONT
  WORD pointSize = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charSet = 0;
  std::u16string typeFace;
  std::vector<DialogItemTemplate> items;
  std::size_t size = 0;  // bytes read, up to the end of the last item
};

// Reads a template of at most `size` bytes; false when it is cut short, has a bad signature or
// version, or a text runs past the end.
bool ParseDialogTemplate(const BYTE* data, std::size_t size, DialogTemplate* out);

// The class name of a predefined control class ordinal (0x0080 "BUTTON" … 0x0085
// "COMBOBOX"), or null.
LPCTSTR PredefinedClassName(WORD atom);

}  // namespace vyn
