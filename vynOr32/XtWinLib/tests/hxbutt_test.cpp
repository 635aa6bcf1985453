// Check-button and picture cells of the table window: the check button edits the cell's truth
// value and hands the table's keys back, the picture cell draws the picture its format names.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveBytes.h"
#include "HXTblFixture.h"
#include "QvTempFolder.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/XtWinLib/HButt.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxbutt.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

using namespace hxtbl_test;
using archive_bytes::Lay;

class HXButtCellTest : public HXTblTest {
 protected:
  void SetUp() override {
    HXTblTest::SetUp();
    Make();
    SetFocus(table);
  }
  HWND Control() const { return I()->hWndCtl; }
  void Kind(SHORT col, SHORT row, WORD kind, WORD second = 0) {
    const HXCtlRef ref{kind, second, nullptr};
    ASSERT_EQ(HXTSetProp(I(), T(), col, row, kHXPropControl, &ref), 0);
  }
  void Select(SHORT col, SHORT row) { HXSetCurrent(I(), col, row, FALSE, FALSE, FALSE); }
  HXVal Value(int col, int row) const {
    HXVal value{};
    HXTGetProp(T(), col, row, kHXPropValue, &value);
    return value;
  }
  const HButtInfo* Button() const {
    return reinterpret_cast<const HButtInfo*>(SendMessage(Control(), HCM_GETINFO, 0, 0));
  }
  // Clicks the control at a quarter or three quarters of its width, so that two clicks in a row
  // are no double click (which the cell controls swallow).
  void ClickControl(bool left) {
    RECT r;
    GetClientRect(Control(), &r);
    uictl_std::Click(Control(), POINT{left ? r.right / 4 : r.right * 3 / 4, r.bottom / 2});
  }
  double Number(int col, int row) const {
    const double number = Value(col, row).data.number;
    return number;
  }
  bool At(SHORT col, SHORT row) const { return I()->ptCur[0] == col && I()->ptCur[1] == row; }
};

TEST_F(HXButtCellTest, AClickTogglesTheTruthValueWhichIsStoredLikeAnEditWhenTheTableMovesOn) {
  Kind(1, 1, kHXKindButton);
  Select(1, 1);
  ASSERT_NE(Control(), nullptr);
  EXPECT_EQ(GetDlgCtrlID(Control()), kHXKindButton);
  EXPECT_TRUE(IsWindowVisible(Control()));
  // An empty cell leaves the button without a value.
  ASSERT_NE(Button(), nullptr);
  EXPECT_TRUE(Button()->flags & kHBNull);
  for (const double expected : {1.0, 0.0}) {
    SCOPED_TRACE(expected);
    Select(1, 1);
    parent->codes.clear();
    ClickControl(expected == 1.0);
    EXPECT_EQ(GetFocus(), Control());
    EXPECT_EQ(HXEditState(I()), 5);
    uictl_std::Key(VK_DOWN);
    EXPECT_TRUE(At(1, 2));
    EXPECT_EQ(Value(1, 1).type, HXV_BOOL);
    EXPECT_EQ(Number(1, 1), expected);
    EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 1);
    EXPECT_EQ(parent->Count(XTN_VALUECHANGED), 1);
  }
  // A button the user did not touch leaves the cell as it was.
  Select(1, 1);
  EXPECT_EQ(SendMessage(Control(), BM_GETCHECK, 0, 0), 0);
  SetFocus(Control());
  parent->codes.clear();
  uictl_std::Key(VK_UP);
  EXPECT_TRUE(At(1, 0));
  EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 0);
  EXPECT_EQ(Value(1, 1).type, HXV_BOOL);
}

TEST_F(HXButtCellTest, TheCellsValueReadAsATruthValueChecksTheButton) {
  Kind(2, 2, kHXKindButton);
  XTSelectCell(table, 2, 2);
  const INT five = 5, zero = 0;
  struct Case {
    int type;
    const void* datum;
    LRESULT checked;
  } cases[] = {{HXV_INTEGER, &five, 1}, {HXV_INTEGER, &zero, 0}, {HXV_TEXT, u"abc", 1}, {HXV_TEXT, u"", 0}};
  for (const Case& c : cases) {
    ASSERT_EQ(XTSetValue(table, c.type, c.datum), 0);
    Select(2, 2);
    EXPECT_FALSE(Button()->flags & kHBNull) << c.type;
    EXPECT_EQ(SendMessage(Control(), BM_GETCHECK, 0, 0), c.checked) << c.type;
    Select(0, 0);
  }
}

TEST_F(HXButtCellTest, KeysInTheButtonMoveTheTablesCurrentCellButHomeAndEndNeedCtrl) {
  Kind(2, 2, kHXKindButton);
  struct Case {
    BYTE key;
    bool ctrl;
    SHORT col, row;
  } cases[] = {
      {VK_RIGHT, false, 3, 2}, {VK_LEFT, false, 1, 2}, {VK_DOWN, false, 2, 3},
      {VK_HOME, false, 2, 2},  {VK_HOME, true, 0, 0},  {VK_TAB, false, 3, 2},
  };
  for (const Case& c : cases) {
    Select(2, 2);
    SetFocus(Control());
    ASSERT_EQ(GetFocus(), Control());
    uictl_std::Chord(c.key, false, c.ctrl);
    EXPECT_TRUE(At(c.col, c.row)) << int(c.key) << " ctrl " << c.ctrl << ": " << I()->ptCur[0] << "," << I()->ptCur[1];
  }
}

// A project whose graphics folder holds one picture, "RED.BMP", the file at the path.
class PictureProject : public CProjekt {
 public:
  explicit PictureProject(std::string path) : CProjekt(u"Pictures", u"\\pictures\\", FALSE), m_path(std::move(path)) {}
  BOOL FindCustomFile(LPCWSTR name, LPCWSTR, CString* pResult) override {
    if (CString(name).CompareNoCase(u"red.bmp") != 0) return FALSE;
    if (pResult) *pResult = CString(std::u16string(m_path.begin(), m_path.end()).c_str());
    return TRUE;
  }

 private:
  std::string m_path;
};

// A red picture of 4 × 4 pixels, 24 bits.
std::string RedBitmap() {
  Lay lay;
  lay.b('B').b('M').dw(54 + 48).dw(0).dw(54);
  lay.dw(40).dw(4).dw(4).w(1).w(24).dw(0).dw(48).dw(0).dw(0).dw(0).dw(0);
  for (int i = 0; i < 16; ++i) lay.b(0).b(0).b(0xFF);
  const Bytes bytes = lay;
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(HXButtCellTest, APictureCellDrawsItsPictureStretchedOrAtItsOwnSizeAndNoText) {
  QvTempFolder root;
  root.write("red.bmp", RedBitmap());
  PictureProject project(root.at("red.bmp"));
  I()->lpUserData = &project;
  const WORD width = 60, height = 30;
  HXTSetRowProp(T(), 1, kHXPropHeight, &height);
  struct Case {
    WORD second;
    LPCWSTR format;
    int minRed, maxRed;
  } cases[] = {
      {0, u"red.bmp", 50 * 25, 60 * 30},
      {kHXPictureNaturalSize, u"red.bmp", 16, 16},
      {0, nullptr, 0, 0},
      {0, u"none.bmp", 0, 0},
  };
  for (SHORT col = 1; col <= 4; ++col) {
    const Case& c = cases[col - 1];
    HXTSetColProp(T(), col, kHXPropWidth, &width);
    Kind(col, 1, kHXKindPicture, c.second);
    XTSelectCell(table, col, 1);
    ASSERT_EQ(XTSetValue(table, HXV_TEXT, u"WWWW"), 0);
    if (c.format) {
      ASSERT_EQ(XTSetFormat(table, c.format), 0);
    }
  }
  HXCacheSizes(I());
  Select(0, 0);
  InvalidateRect(table, nullptr, TRUE);
  UpdateWindow(table);
  for (SHORT col = 1; col <= 4; ++col) {
    const Case& c = cases[col - 1];
    SCOPED_TRACE(col);
    RECT cell;
    HXCellRect(I(), &cell, col, 1, FALSE);
    const int red = uictl_std::CountPixels(table, cell, RGB(255, 0, 0));
    EXPECT_GE(red, c.minRed);
    EXPECT_LE(red, c.maxRed);
    if (c.second & kHXPictureNaturalSize) {
      EXPECT_EQ(uictl_std::PixelAt(table, POINT{cell.left + 3, cell.top + 3}), RGB(255, 0, 0));
      EXPECT_NE(uictl_std::PixelAt(table, POINT{cell.left + 4, cell.top + 4}), RGB(255, 0, 0));
    }
    // The cell's value is never written over the picture.
    EXPECT_EQ(uictl_std::CountPixels(table, cell, RGB(0, 0, 0), 96), 0);
  }
  // The table gives its pictures back to the project's cache before the project goes.
  DestroyWindow(table);
  table = nullptr;
}

}  // namespace
