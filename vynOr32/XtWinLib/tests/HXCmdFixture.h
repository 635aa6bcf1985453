// The command and clipboard tests' fixture: a table window of 6 columns and 8 rows in a
// private device root, with helpers that write and read cell texts.
#pragma once

#include <string>

#include "HXTblFixture.h"
#include "QvTempFolder.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxval.h"

namespace hxtbl_test {

class HXCmdTest : public HXTblTest {
 protected:
  void SetUp() override {
    HXTblTest::SetUp();
    Make();
    Attach(6, 8);
    parent->codes.clear();
  }
  void SetText(int col, int row, const char16_t* text) {
    XTSelectCell(table, col, row);
    XTSetValue(table, HXV_TEXT, text);
  }
  // The cell's value as text ("" when empty).
  std::u16string Text(int col, int row) const {
    WCHAR buffer[64] = {};
    HXTGetCellText(T(), col, row, buffer, 64, TRUE);
    return buffer;
  }
  SHORT ValueType(int col, int row) const {
    HXVal value{};
    HXTGetProp(T(), col, row, kHXPropValue, &value);
    return value.type;
  }
  void Select(int col1, int row1, int col2, int row2) {
    I()->ptAnchor[0] = static_cast<SHORT>(col1), I()->ptAnchor[1] = static_cast<SHORT>(row1);
    I()->ptCur[0] = static_cast<SHORT>(col2), I()->ptCur[1] = static_cast<SHORT>(row2);
  }
  void Retitle(const char16_t* title) { hstrset(&T()->Title, title); }
  // Protection applies unless the window's protection-off bit is set.
  void Protect(bool on) {
    I()->head.flags = static_cast<WORD>(on ? I()->head.flags & ~kHXProtectOff : I()->head.flags | kHXProtectOff);
  }

  QvTempFolder root;
};

}  // namespace hxtbl_test
