// The small controls of the runtime's dialogs: the framed button and its press tracking, the
// font button, the time-difference fields and the sort header.
#include "vynor/MainFrame/ButtonQV.h"

#include <gtest/gtest.h>

#include "../../Dynele32/tests/PictureTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "DialogTesting.h"

namespace {

using mainframe_test::DlgTemplate;

constexpr COLORREF kGrau = RGB(129, 129, 129);
constexpr COLORREF kWeiss = RGB(255, 255, 255);
// Blue occurs in no part of the button, so a pixel that is still blue was not painted.
constexpr COLORREF kBlau = RGB(0, 0, 255);
// The four time fields must stay consecutive and in this order: id - kTage gives both the row in
// the dialog and the index of the field in QV_CZeitDiff.
constexpr WORD kButton = 10, kTage = 11, kStunden = 12, kMinuten = 13, kSekunden = 14;

class ControlsTest : public ::testing::Test {
 protected:
  projekt_test::Display display;
  CDialog dlg;
  DlgTemplate t{u"Controls"};

  void SetUp() override {
    // In a dialog template 0x0080 stands for the button class, 0x0081 for edit and 0x0082 for
    // static controls.
    t.Add(0x0080, kButton, BS_OWNERDRAW | WS_TABSTOP, 10, 10, 40, 14, u"B");
    for (WORD id : {kTage, kStunden, kMinuten, kSekunden}) t.Add(0x0081, id, ES_LEFT, 10, 30 + 12 * (id - kTage), 40, 10);
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
  }
  void TearDown() override { dlg.DestroyWindow(); }

  // Draws the button into a blue picture of 20 x 20 pixels.
  static void Draw(CButtonQV& button, dynele_test::Picture& picture) {
    // The blue fill removes what an earlier call has drawn, so each check sees one drawing only.
    picture.dc()->FillSolidRect(0, 0, 20, 20, kBlau);
    // The item state stays 0. A pressed look can therefore come only from the press tracking of
    // the button itself, not from the drawing request.
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_BUTTON;
    draw.hDC = picture.dc()->m_hDC;
    draw.rcItem = {0, 0, 20, 20};
    button.DrawItem(&draw);
  }
  static LPARAM At(int x, int y) { return MAKELPARAM(x, y); }
};

// Pixels on the right line, the outer left line and the inner left line of a 20 x 20 frame.
struct Frame {
  // The three samples tell the states apart: raised has grey on the right and white on the left,
  // sunken the reverse. The inner left pixel shows whether there is a second line.
  COLORREF rechts, links, innen;
};
// All three are read in row 10, halfway down and clear of the corners.
Frame FrameOf(dynele_test::Picture& picture) {
  return {picture.dc()->GetPixel(19, 10), picture.dc()->GetPixel(0, 10), picture.dc()->GetPixel(1, 10)};
}

TEST_F(ControlsTest, TheButtonIsDrawnRaisedSunkenWhilePressedInsideAndFlatWhenDisplayOnly) {
  CButtonQV button;
  // The button takes over the dialog's control, so the messages sent below reach its own handlers.
  ASSERT_TRUE(button.SubclassDlgItem(kButton, &dlg));
  dynele_test::Picture picture(20, 20);
  Draw(button, picture);
  Frame f = FrameOf(picture);
  EXPECT_EQ(f.rechts, kGrau);
  EXPECT_EQ(f.links, kWeiss);
  EXPECT_EQ(f.innen, kWeiss);
  // As long as the button counts as equal, its face is not filled and the blue remains.
  EXPECT_EQ(picture.dc()->GetPixel(10, 10), kBlau);

  ::SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  // With the capture the button also receives moves and the release outside its window, which the
  // tracking depends on.
  EXPECT_EQ(::GetCapture(), button.m_hWnd);
  Draw(button, picture);
  f = FrameOf(picture);
  EXPECT_EQ(f.rechts, kWeiss);
  EXPECT_EQ(f.links, kGrau);
  EXPECT_EQ(f.innen, RGB(0, 0, 0));  // the context's own pen

  // Outside, the button is raised again; a release there is no click.
  button.SetEqual(false);
  ::SendMessage(button, WM_MOUSEMOVE, MK_LBUTTON, At(500, 500));
  Draw(button, picture);
  EXPECT_EQ(FrameOf(picture).rechts, kGrau);
  EXPECT_EQ(picture.dc()->GetPixel(10, 10), MULTISEL_DIFFERENT_COLOR);
  ::SendMessage(button, WM_LBUTTONUP, 0, At(500, 500));
  // The release outside gives up the capture but completes nothing, so the button stays unequal.
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_FALSE(button.IsEqual());

  // A click inside and the space key each complete a setting.
  ::SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  ::SendMessage(button, WM_LBUTTONUP, 0, At(5, 5));
  EXPECT_TRUE(button.IsEqual());
  // Reset after the click, as otherwise the check after the space key would pass without the key
  // having done anything.
  button.SetEqual(false);
  ::SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
  ::SendMessage(button, WM_KEYUP, VK_SPACE, 0);
  EXPECT_TRUE(button.IsEqual());

  button.SetEqual(false);
  // Display only takes away the tab stop and makes mouse and keyboard ineffective: the press takes
  // no capture, and neither the click nor the space key changes the mark.
  button.SetNurAnzeige();
  EXPECT_EQ(button.GetStyle() & WS_TABSTOP, 0u);
  ::SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  EXPECT_EQ(::GetCapture(), nullptr);
  ::SendMessage(button, WM_LBUTTONUP, 0, At(5, 5));
  ::SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
  ::SendMessage(button, WM_KEYUP, VK_SPACE, 0);
  EXPECT_FALSE(button.IsEqual());
  Draw(button, picture);
  f = FrameOf(picture);
  EXPECT_EQ(f.rechts, kWeiss);
  EXPECT_EQ(f.links, kGrau);
  // The button is still unequal, so the fill of the face shows where a pressed button has its
  // black inner line.
  EXPECT_EQ(f.innen, MULTISEL_DIFFERENT_COLOR);  // no inner line
  // The dialog's control outlives the local button object, so it has to be released before the
  // button goes out of scope.
  button.UnsubclassWindow();
}

TEST_F(ControlsTest, TheSunkenFrameLiesAroundTheRectangleItIsGiven) {
  dynele_test::Picture picture(20, 20);
  picture.dc()->FillSolidRect(0, 0, 20, 20, kBlau);
  // The frame is two pixels wide and lies outside the rectangle: for (2,2)-(18,18) the left lines
  // are in columns 0 and 1 and the outer right line is in column 19.
  DrawSunkenFrame(picture.dc(), CRect(2, 2, 18, 18));
  const Frame f = FrameOf(picture);
  EXPECT_EQ(f.rechts, kWeiss);
  EXPECT_EQ(f.links, kGrau);
  EXPECT_EQ(f.innen, RGB(0, 0, 0));
  EXPECT_EQ(picture.dc()->GetPixel(10, 10), kBlau);
}

TEST_F(ControlsTest, TheFontButtonHoldsAFontOnlyOnceOneIsSet) {
  CFontButton button;
  EXPECT_EQ(button.GetLogFont(), nullptr);
  LOGFONT font{};
  font.lfHeight = -13;
  CDataExchange save(&dlg, TRUE);
  // Saving while no font is set leaves the caller's font as it was, here with the height -13.
  button.DDX_Font(&save, font);
  EXPECT_EQ(font.lfHeight, -13);
  LOGFONT shown{};
  shown.lfHeight = -20;
  CDataExchange load(&dlg, FALSE);
  // Loading is what gives the button its font. After that GetLogFont is no longer null and saving
  // writes -20 over the -13.
  button.DDX_Font(&load, shown);
  ASSERT_NE(button.GetLogFont(), nullptr);
  EXPECT_EQ(button.GetLogFont()->lfHeight, -20);
  button.DDX_Font(&save, font);
  EXPECT_EQ(font.lfHeight, -20);
  button.SetEqual(false);
  // Called directly, Einstellung reports TRUE but does not mark the button as equal.
  EXPECT_EQ(button.Einstellung(), TRUE);
  EXPECT_FALSE(button.IsEqual());
}

TEST_F(ControlsTest, TheFontButtonShowsItsSampleTextOnLightGrey) {
  CFontButton button;
  dynele_test::Picture picture(120, 30);
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_BUTTON;
  draw.hDC = picture.dc()->m_hDC;
  draw.rcItem = {0, 0, 120, 30};
  LOGFONT font{};
  font.lfHeight = -14;
  button.SetLogFont(font);
  button.DrawItem(&draw);
  int nGrau = 0, nText = 0;
  // The margin of four pixels keeps the frame out of the count. That leaves 112 x 22 = 2464
  // pixels, against which both limits are low, so the result does not hang on the exact shape of
  // the letters.
  for (int x = 4; x < 116; ++x)
    for (int y = 4; y < 26; ++y) {
      const COLORREF c = picture.dc()->GetPixel(x, y);
      nGrau += c == RGB(192, 192, 192) ? 1 : 0;  // the stock light grey
      nText += c == RGB(0, 0, 0) ? 1 : 0;
    }
  EXPECT_GT(nGrau, 200);  // the face around the text
  EXPECT_GT(nText, 20);   // the sample text
}

TEST_F(ControlsTest, TheTimeDifferenceSplitsSecondsIntoItsFieldsAndJoinsThemBack) {
  QV_CZeitDiff zeit(nullptr);
  for (int feld = QV_CZeitDiff::TAGE; feld < QV_CZeitDiff::FELDER; ++feld)
    EXPECT_EQ(zeit.GetEdit(static_cast<QV_CZeitDiff::Feld>(feld)).GetStoredKbdStyle(), 0x2001u);
  CDataExchange load(&dlg, FALSE);
  // An id of -1 means that the dialog has no such field, here the milliseconds.
  zeit.DDX_ControlEdit(&load, kTage, kStunden, kMinuten, kSekunden, -1);
  // 90061 = 86400 + 3600 + 60 + 1, so each of the four fields must show 1.
  DWORD dwSekunden = 90061;
  zeit.DDX_Differenz(&load, dwSekunden);
  for (WORD id : {kTage, kStunden, kMinuten, kSekunden}) EXPECT_EQ(dlg.GetDlgItemInt(id), 1u) << id;
  dlg.SetDlgItemInt(kTage, 2);
  CDataExchange save(&dlg, TRUE);
  zeit.DDX_Differenz(&save, dwSekunden);
  // Only the days were changed, from 1 to 2. The remaining 3661 seconds are one hour, one minute
  // and one second.
  EXPECT_EQ(dwSekunden, 2u * 86400 + 3661);
  WORD wMillis = 250;
  zeit.DDX_Differenz(&save, dwSekunden, wMillis);
  EXPECT_EQ(wMillis, 250);  // no milliseconds field

  // Without a days field the days are dropped on saving.
  QV_CZeitDiff ohneTage(nullptr);
  CDataExchange bind(&dlg, FALSE);
  // The edits still belong to the first group. They are released first, because the second group
  // takes over the same windows and a window can be attached to only one object at a time.
  for (WORD id : {kTage, kStunden, kMinuten, kSekunden}) zeit.GetEdit(static_cast<QV_CZeitDiff::Feld>(id - kTage)).UnsubclassWindow();
  ohneTage.DDX_ControlEdit(&bind, -1, kStunden, kMinuten, kSekunden, -1);
  dwSekunden = 90061;
  ohneTage.DDX_Differenz(&bind, dwSekunden);
  ohneTage.DDX_Differenz(&save, dwSekunden);
  // 90061 - 86400 = 3661: the hours field holds 1 and not 25, so the day is lost on the way
  // through the fields.
  EXPECT_EQ(dwSekunden, 3661u);
}

TEST_F(ControlsTest, TheTimeDifferenceShowsAndHidesOnlyTheControlsItHoldsAndRangesItsSpins) {
  constexpr WORD kLabelStunden = 21, kLabelMinuten = 22, kSpinStunden = 31, kSpinMinuten = 32;
  CDialog felder;
  DlgTemplate vorlage{u"Fields"};
  for (WORD id : {kStunden, kMinuten, kSekunden}) vorlage.Add(0x0081, id, ES_LEFT, 10, 12 * (id - kTage), 40, 10);
  for (WORD id : {kLabelStunden, kLabelMinuten}) vorlage.Add(0x0082, id, 0, 60, 12 * (id - 20), 40, 10, u"h");
  ASSERT_TRUE(felder.CreateIndirect(vorlage.Get()));
  for (WORD id : {kSpinStunden, kSpinMinuten})
    ASSERT_NE(::CreateWindowEx(0, UPDOWN_CLASS, u"", WS_CHILD | WS_VISIBLE, 100, 12 * (id - 30), 12, 10, felder.m_hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr),
              nullptr);
  // IsWindowVisible is true only if the parents are visible too, so without this the checks for
  // shown controls below would fail.
  felder.ShowWindow(SW_SHOW);
  {
    // The group lives in a block of its own, so it is gone before the dialog's windows are
    // destroyed.
    QV_CZeitDiff zeit(nullptr);
    CDataExchange bind(&felder, FALSE);
    zeit.DDX_ControlEdit(&bind, -1, kStunden, kMinuten, -1, -1);
    zeit.DDX_ControlStatic(&bind, -1, kLabelStunden, kLabelMinuten, -1, -1);
    zeit.DDX_ControlSpin(&bind, -1, kSpinStunden, kSpinMinuten, -1, -1);
    // Started at -1, so that 0 and 23 can only come from the control: binding the spin has set the
    // range of an hour.
    int nLow = -1, nHigh = -1;
    ::SendMessage(::GetDlgItem(felder.m_hWnd, kSpinStunden), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLow),
                  reinterpret_cast<LPARAM>(&nHigh));
    EXPECT_EQ(nLow, 0);
    EXPECT_EQ(nHigh, 23);
    const WORD gebunden[] = {kStunden, kMinuten, kLabelStunden, kLabelMinuten, kSpinStunden, kSpinMinuten};
    // The group hides its edits, labels and spins together. The seconds edit is in the same dialog
    // but was bound as -1, so it must stay visible.
    zeit.ShowWindow(SW_HIDE);
    for (WORD id : gebunden) EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(felder.m_hWnd, id))) << id;
    EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(felder.m_hWnd, kSekunden)));  // not held by the group
    zeit.ShowWindow(SW_SHOW);
    for (WORD id : gebunden) EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(felder.m_hWnd, id))) << id;
  }
  felder.DestroyWindow();
}

TEST_F(ControlsTest, TheSortBitmapMovesBetweenColumnsAndSwitchesItsDirection) {
  CSortHeaderCtrl header;
  ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE, CRect(0, 100, 300, 120), &dlg, 20));
  // The bitmaps get no pixel data, since only their handles are compared below.
  ASSERT_TRUE(header.GetAufsteigend().CreateBitmap(8, 8, 1, 32, nullptr));
  ASSERT_TRUE(header.GetAbsteigend().CreateBitmap(8, 8, 1, 32, nullptr));
  for (int i = 0; i < 3; ++i) {
    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_WIDTH;
    item.fmt = HDF_LEFT;
    item.cxy = 80;
    header.InsertItem(i, &item);
  }
  // Returns a column's format flags and, if asked, the handle of its bitmap.
  auto format = [&](int n, HBITMAP* phbm = nullptr) {
    HDITEM item{};
    item.mask = HDI_FORMAT | HDI_BITMAP;
    header.GetItem(n, &item);
    if (phbm != nullptr) *phbm = item.hbm;
    return item.fmt;
  };
  HBITMAP hbm = nullptr;
  header.SetSortBitmap(1, TRUE);
  EXPECT_EQ(format(1, &hbm) & (HDF_BITMAP | HDF_BITMAP_ON_RIGHT), HDF_BITMAP | HDF_BITMAP_ON_RIGHT);
  EXPECT_EQ(hbm, static_cast<HBITMAP>(header.GetAufsteigend()));
  // In the same column only the bitmap changes, from the ascending one to the descending one.
  header.SetSortBitmap(1, FALSE);
  format(1, &hbm);
  EXPECT_EQ(hbm, static_cast<HBITMAP>(header.GetAbsteigend()));
  // Moving to column 2 has to clear the flag in column 1, otherwise two columns would look sorted.
  header.SetSortBitmap(2, TRUE);
  EXPECT_EQ(format(1) & HDF_BITMAP, 0);
  EXPECT_NE(format(2) & HDF_BITMAP, 0);
  EXPECT_EQ(header.GetSortColumn(), 2);
  header.DestroyWindow();
}

}  // namespace
