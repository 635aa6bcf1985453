// The button and the bitmap element: their records at every gate with the button's load
// conversions and its records for older projects, the rights rule, the sizes from the
// pictures, the labels, and their faces and borders in pixels.
#include "vynor/Dynele32/EleBut.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PictureTesting.h"
#include "ProcessTesting.h"
#include "vynor/Dynele32/EleBit.h"
#include "vynor/MainFrame/QV_Palette.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

// The combined element's part: tag, base record (with the button's second back colour) and
// its own fields, for a project of that version.
Bytes VerRecord(WORD wVersion) {
  // The function's bytes come from serializing an empty one under the same project version, so the
  // expected record follows its layout without repeating it here.
  const Bytes function = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion, nullptr, nullptr);
    CProjektFunktion().Serialize(ar);
  });
  Bytes bytes = Word(wVersion) + Word(9) +
                DynBaseRecord(wVersion, [](CEleDyn& element) { element.SetBackColor2(0x08000000); });
  // Before 6200/7 the function is its number only.
  bytes = bytes + Dword(0) + Dword(0) + Dword(0) + Word(0) + Dword(0) + (wVersion >= 6200 ? function : Dword(0));
  bytes = bytes + Dword(0) + Dword(0) + Wide(u"T");
  // The tail grows with the version: a 6500 record ends with two bytes, one from 6220 up to 6500
  // with a single byte, and a 6203 or 6000 record with the text.
  return bytes + (wVersion >= 6500 ? Bytes{0, 0} : wVersion >= 6220 ? Bytes{0} : Bytes{});
}

// Each string differs from the others, so two fields read in the wrong order show up in the
// comparison.
Bytes Labels() { return Wide(u"A") + Wide(u"B") + Wide(u"P") + Wide(u"K1") + Wide(u"K2"); }

// Builds the record as a button of that version and sub-version stored it, each gate adding its
// block at the end. 6203/8 stops after the labels, 6500/10 and 6500/11 go on to the pictures, and
// 6500/12 has the last colour and byte too.
Bytes ButtonRecord(WORD wVersion, WORD wSub, WORD wShape, WORD wShading) {
  Bytes bytes = Word(wVersion) + Word(wSub) + VerRecord(wVersion) + Labels();
  if (wVersion > 6203 || wSub >= 9) bytes = bytes + Word(wShape) + Dword(0) + Dword(1) + Word(wShading);
  if (wVersion > 6500 || (wVersion == 6500 && wSub >= 10)) bytes = bytes + Wide(u"UP.BMP") + Wide(u"DOWN.BMP") + Dword(1);
  if (wVersion == 6500 && wSub >= 12) bytes = bytes + Dword(0x08000000) + Bytes{255};
  return bytes;
}

// The button covers 2 to 22 in a picture 24 pixels wide and high, which leaves a white margin
// around it. Its red face and blue label colour let the tests tell by a pixel which part was
// drawn.
class EleButTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    button.SetDocument(&doc);
    button.m_rect = CRect(2, 2, 22, 22);
    button.SetBackColor(kRed);
    button.SetForeColor(kBlue);
    button.m_wShape = BUT_RECTANGLE;
    button.m_wShading = BUT_SHADING_FLAT;
  }
  // Turns the project's GDI+ setting on through its ini file and reads the settings again. A test
  // for shaded faces calls it before it draws.
  void Effects() {
    root.write(projekt_test::IniPathOf("Plant"),
               projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500) + "[DEFAULT]\r\nUseGDIplus=1\r\n");
    plant->ReadSettings(TRUE);
    ASSERT_TRUE(plant->IsGdiPlusFlag());
  }
  // Counts exact matches only, so blended pixels at the edge of a glyph or shape are left out.
  int Count(Picture& picture, COLORREF color) {
    int n = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x) n += picture.dc()->GetPixel(x, y) == color;
    return n;
  }

  CEleBut button;
};

}  // namespace

TEST(EleButRecord, EachGateReadsItsFieldsAndOlderRecordsAreConverted) {
  // wShape and wShading are what the record holds, the fields ending in Loaded what the button has
  // after conversion. In the 6203/8 row the first two never reach the record, so the loaded values
  // are the defaults for such old buttons.
  struct Case {
    const char* what;
    WORD wVersion, wSub, wShape, wShading;
    WORD wShapeLoaded, wShadingLoaded;
    LONG nBorder3D;
    CPoint radius;
    SHORT nFillPercent;
    bool bImages;
  } cases[] = {
      {"current", 6500, 12, BUT_ROUNDED, 2, BUT_ROUNDED, 2, 1, {0, 0}, 0, true},
      {"before 6500/12: a rounded one becomes a rectangle with corners", 6500, 11, BUT_ROUNDED, 2, BUT_RECTANGLE, 2, 1,
       {20, 20}, 0, true},
      {"before 6500/11: style 1 goes by the fill", 6500, 10, BUT_RECTANGLE, 1, BUT_RECTANGLE, 1, 1, {0, 0}, 100, true},
      {"before 6500/11: an ellipse keeps its old style", 6500, 10, BUT_ELLIPSE, 6, BUT_ELLIPSE, 6, 1, {0, 0}, 0, true},
      {"before 6203/9: a flat rectangle with a 3-D border", 6203, 8, 0, 0, BUT_RECTANGLE, BUT_SHADING_FLAT, 1, {0, 0}, 0,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes record = ButtonRecord(c.wVersion, c.wSub, c.wShape, c.wShading);
    CEleBut button;
    LoadRecord(button, record, c.wVersion);
    EXPECT_EQ(button.m_strLabel2, CString(u"B"));
    EXPECT_EQ(button.m_strKeyText2, CString(u"K2"));
    EXPECT_EQ(button.m_wShape, c.wShapeLoaded);
    EXPECT_EQ(button.m_wShading, c.wShadingLoaded);
    EXPECT_EQ(button.m_nBorder3D, c.nBorder3D);
    EXPECT_EQ(button.m_defaultRadius, c.radius);
    EXPECT_EQ(button.m_nFillPercent, c.nFillPercent);
    EXPECT_EQ(button.m_strImageFile[1], CString(c.bImages ? u"DOWN.BMP" : u""));
    // A button is stored with the current sub-version, so a record of an older one cannot come
    // back byte for byte.
    if (c.wSub == 12) {
      EXPECT_EQ(StoreRecord(button, 6500), record);
      ExpectEveryCutOf<CEleBut>(record, 6500);
    }
  }
}

TEST(EleButRecord, OlderProjectsGetTheShapeAndStyleTheirReadersExpect) {
  CEleBut button;
  button.m_strLabel1 = u"A";
  // A rectangle with corner radii is the newer form of the rounded shape. Storing for an older
  // project turns it back into shape 0, the reverse of the conversion on loading.
  button.m_wShape = BUT_RECTANGLE;
  button.m_defaultRadius = CPoint(20, 20);
  button.m_wShading = 5;
  // The fill and the picture name are set so that the comparison of the tail would notice if
  // either were written for this version.
  button.m_nFillPercent = 30;
  button.m_strImageFile[0] = u"UP.BMP";
  const Bytes stored = StoreRecord(button, 6400);
  // The record ends with shape 0 (rounded corners), the border flags and style 0, and without
  // pictures or extra fields.
  const Bytes tail = Word(BUT_ROUNDED) + Dword(0) + Dword(0) + Word(0);
  // Without this check a shorter record would put the start of the range below before its
  // beginning.
  ASSERT_GT(stored.size(), tail.size());
  EXPECT_EQ(Bytes(stored.end() - static_cast<std::ptrdiff_t>(tail.size()), stored.end()), tail);
}

// The rows show the precedence: a button hidden from the start stays hidden even with temporary
// login, and temporary login outweighs reaction 2, which would otherwise hide the button. Reaction
// 1 disables it but leaves it visible.
TEST_F(EleButTest, TheRightsRuleHidesOrDisablesTheButton) {
  button.m_wPasswordLevel = 2;
  struct Case {
    const char* what;
    BOOL bInitialShown;
    int nLogTemp, nDisReaktion;
    BOOL bShown, bEnabled;
  } cases[] = {
      {"hidden from the start", FALSE, 1, 0, FALSE, TRUE},
      {"temporary login allowed", TRUE, 1, 2, TRUE, TRUE},
      {"not shown without the right", TRUE, 0, 2, FALSE, TRUE},
      {"not operable without the right", TRUE, 0, 1, TRUE, FALSE},
      {"left as it is", TRUE, 0, 0, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    button.m_bInitialShown = c.bInitialShown;
    // ApplyRights changes the same button in every row, so both flags are set back first;
    // otherwise the hidden state from one row would carry over into the next.
    button.m_bShown = TRUE;
    button.m_bEnabled = TRUE;
    rights.nLogTemp = c.nLogTemp;
    rights.nDisReaktion = c.nDisReaktion;
    button.ApplyRights();
    EXPECT_EQ(button.m_bShown, c.bShown);
    EXPECT_EQ(button.m_bEnabled, c.bEnabled);
  }
}

TEST_F(EleButTest, PicturesSizeTheButtonPerStateAndAWmfFileIsNeverLoaded) {
  PictureFile("UP.BMP", 40, 20, kRed);
  PictureFile("DOWN.BMP", 40, 30, kBlue);
  button.m_rect = CRect(0, 0, 10, 10);
  button.m_strImageFile[0] = u"UP.BMP";
  button.m_strImageFile[1] = u"DOWN.BMP";
  ASSERT_TRUE(button.ConnectVariables());
  // The rectangle becomes one pixel larger than the picture each way, 40 by 20 giving 41 by 21,
  // and replaces the size set before connecting.
  EXPECT_EQ(button.m_rect, CRect(0, 0, 41, 21));
  // Pressing switches to the second picture, whose height of 30 gives 31. The release returns to
  // the size of the first.
  button.OnLButtonDown(0, CPoint(5, 5));
  EXPECT_EQ(button.m_rect, CRect(0, 0, 41, 31));
  button.OnLButtonUp(0, CPoint(5, 5));
  EXPECT_EQ(button.m_rect, CRect(0, 0, 41, 21));

  CEleBut plain;
  plain.SetDocument(&doc);
  plain.m_strImageFile[0] = u"drawing.wmf";
  // The file exists, so the null image below comes from its type and not from a missing file.
  // Connecting succeeds all the same.
  PictureFile("DRAWING.WMF", 4, 4, kRed);
  ASSERT_TRUE(plain.ConnectVariables());
  EXPECT_EQ(plain.GetImage(0), nullptr);
}

TEST_F(EleButTest, SetTextSplitsTwoLabelLines) {
  // Without a line feed the second line stays as it was.
  for (const auto& [text, one, two] :
       {std::tuple{u"Pump\nOn", u"Pump", u"On"}, {u"Pump\n", u"Pump", u""}, {u"Pump", u"Pump", u"old"}}) {
    // The old text is put back for each row, which tells an emptied second line ("Pump\n") from an
    // untouched one ("Pump").
    button.m_strLabel2 = u"old";
    button.SetText(text);
    EXPECT_EQ(button.m_strLabel1, CString(one));
    EXPECT_EQ(button.m_strLabel2, CString(two));
  }
}

TEST_F(EleButTest, APlainFaceIsRaisedOrPressedAndALockedOneGreyWithAnEmbossedLabel) {
  Picture released;
  button.Draw(released.dc(), FALSE);
  EXPECT_EQ(released.dc()->GetPixel(12, 12), kRed);
  const COLORREF raisedInner = released.dc()->GetPixel(4, 4);
  EXPECT_NE(raisedInner, kRed);  // the third line of the raised border

  // Mode 0 is the function mode, in which the button's own pressed flag is enough for the pressed
  // look.
  button.m_dwVariableMode = 0;
  button.m_bPressed = TRUE;
  Picture pressed;
  button.Draw(pressed.dc(), FALSE);
  EXPECT_EQ(pressed.dc()->GetPixel(4, 4), kRed);  // one sunken line only
  EXPECT_NE(pressed.dc()->GetPixel(2, 2), kRed);

  button.m_bPressed = FALSE;
  button.m_bEnabled = FALSE;
  // The label is set only now, because text in the middle could have covered the pixel at (12, 12)
  // read above.
  button.m_strLabel1 = u"WW";
  Picture locked;
  button.Draw(locked.dc(), FALSE);
  // This point lies inside the border and near the top of the face, away from the centred label,
  // so it shows the grey that replaces the red.
  EXPECT_EQ(locked.dc()->GetPixel(12, 5), 0xC0C0C0u);
  EXPECT_GT(Count(locked, BUT_EMBOSS_GREY), 3);
  // The label's own blue must be gone completely, since a locked button draws its text in the
  // emboss colours.
  EXPECT_EQ(Count(locked, kBlue), 0);
}

TEST_F(EleButTest, ShadedFacesFollowTheirStyle) {
  Effects();
  button.SetDocument(&doc);
  WORD wHue = 0, wLum = 0, wSat = 0;
  RGBtoHLS(kRed, wHue, wLum, wSat);
  // The shading runs from a lighter luminance Ll to the colour's own L over half the height. With
  // an L of 120, Ll is 120 / 3 + 160 = 200 and each row changes by (200 - 120) / 10 = 8. The
  // division by 3 is an integer division and must stay one to match the drawn colour.
  const float L = wLum, Ll = static_cast<float>(wLum / 3 + 160);
  const auto shade = [&](float f) { return HLStoRGB(wHue, static_cast<WORD>(f), wSat); };
  const int n = 10;  // half the height
  // The button starts at y = 2, so row y is y - 1 steps along. In the example above y = 3 gives
  // 200 - 2 * 8 = 184, y = 11 gives 200 - 10 * 8 = 120, the plain colour, and the reversed style
  // gives 120 + 2 * 8 = 136 at y = 3.
  struct Case {
    const char* what;
    WORD wShading;
    LONG nReversed;
    int y;
    COLORREF expected;
  } cases[] = {
      {"style 0: the second band", 0, 0, 3, shade(Ll - 2 * (Ll - L) / n)},
      {"style 0: the middle band", 0, 0, 11, shade(Ll - 10 * (Ll - L) / n)},
      {"style 0 reversed: the second band", 0, 1, 3, shade(L + 2 * (Ll - L) / n)},
      {"flat", BUT_SHADING_FLAT, 0, 11, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    button.m_wShading = c.wShading;
    button.m_nShadingReversed = c.nReversed;
    Picture picture;
    button.Draw(picture.dc(), FALSE);
    EXPECT_EQ(picture.dc()->GetPixel(12, c.y), c.expected);
  }
  // A shaded ellipse of the old style 5 shows only its outline until it is pressed.
  button.m_wShape = BUT_ELLIPSE;
  button.m_wShading = 5;
  Picture outline;
  button.Draw(outline.dc(), FALSE);
  EXPECT_EQ(outline.dc()->GetPixel(12, 12), kWhite);
  button.m_dwVariableMode = 0;
  button.m_bPressed = TRUE;
  Picture flat;
  button.Draw(flat.dc(), FALSE);
  EXPECT_EQ(flat.dc()->GetPixel(12, 12), kRed);
}

// A record before 6010 ends after the picture name, and the switch then loads as 1. The current
// record holds 0, so a loader that skipped the field and kept that default would fail here.
TEST(EleBitRecord, TheAnimationSwitchIsOnInRecordsBefore6010) {
  const Bytes own = Dword(1) + Wide(u"PUMP.BMP");
  const Bytes current = Word(6500) + Word(7) + VerRecord(6500) + own + Dword(0);
  CEleBit bit;
  LoadRecord(bit, current, 6500);
  EXPECT_EQ(bit.m_nAnimate, 0);
  EXPECT_EQ(bit.m_strImageFile, CString(u"PUMP.BMP"));
  EXPECT_EQ(StoreRecord(bit, 6500), current);
  ExpectEveryCutOf<CEleBit>(current, 6500);
  CEleBit old;
  LoadRecord(old, Word(6000) + Word(7) + VerRecord(6000) + own, 6000);
  EXPECT_EQ(old.m_nAnimate, 1);
}

TEST_F(EleButTest, TheBitmapTakesItsPictureSizeAndShowsItsBorderRaisedOrPressed) {
  PictureFile("PUMP.BMP", 16, 12, kBlue);
  CEleBit bit;
  bit.SetDocument(&doc);
  bit.m_rect = CRect(2, 2, 50, 50);
  // The name differs in case from the file made above, and the picture must still be found.
  bit.m_strImageFile = u"Pump.bmp";
  bit.m_nSizeToImage = 1;
  bit.m_wFlags = ELEDYN_FRAME_3D;
  ASSERT_TRUE(bit.ConnectVariables());
  // The corner stays and the size is exactly that of the picture, 2 + 16 = 18 and 2 + 12 = 14,
  // without the extra pixel the button adds.
  EXPECT_EQ(bit.m_rect, CRect(2, 2, 18, 14));
  Picture released;
  bit.Draw(released.dc(), FALSE);
  EXPECT_EQ(released.dc()->GetPixel(10, 8), kBlue);
  EXPECT_NE(released.dc()->GetPixel(4, 4), kBlue);  // inside the three raised lines
  bit.m_bPressed = TRUE;
  Picture pressed;
  bit.Draw(pressed.dc(), FALSE);
  EXPECT_EQ(pressed.dc()->GetPixel(4, 4), kBlue);
  EXPECT_NE(pressed.dc()->GetPixel(2, 2), kBlue);
  // Closing gives the picture up while the element itself lives on.
  bit.PrepareClose();
  EXPECT_EQ(bit.GetImage(), nullptr);
}

TEST_F(EleButTest, AHeldMomentaryBitmapKeepsItsPressWhileThePointerLeavesAndWritesItsRelease) {
  CVariableRT& valve = Scaled(1, u"Valve");
  CEleBit bit;
  Link(bit, &valve);
  bit.m_rect = CRect(0, 0, 20, 20);
  bit.m_dwVariableMode = 1;
  bit.m_wFlags = ELEVER_MOMENTARY;
  ASSERT_TRUE(bit.OnLButtonDown(0, CPoint(5, 5)));
  // The pointer is now outside the 20 by 20 rectangle. A momentary press has to hold here, or the
  // release would not write its value and the variable would keep the pressed one.
  bit.OnMouseMove(0, CPoint(50, 50));
  EXPECT_TRUE(bit.m_bPressed);
  EXPECT_TRUE(bit.OnLButtonUp(0, CPoint(50, 50)));
  // The press writes 0 and the release 1, in that order, although the button was let go outside.
  EXPECT_EQ(input.Values(), (std::vector<double>{0, 1}));
  // In function mode the pressed look follows the pointer.
  bit.m_dwVariableMode = 0;
  // The flag is set by hand, so the move is tested without a press that would run the function.
  bit.m_bPressed = TRUE;
  bit.OnMouseMove(0, CPoint(50, 50));
  EXPECT_FALSE(bit.m_bPressed);
  // The element is local to this test, so its link is released here while the variable still
  // exists.
  bit.GetLinks().Freigeben();
}
