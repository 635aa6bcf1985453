// Vector texts: the 60-byte font description with its face name cut to the field, zooming the
// font, the anchor of rotated texts and the text's pixels.
#include "vynor/Dynele32/EleVectTxt.h"

#include <gtest/gtest.h>

#include <string>

#include "PictureTesting.h"
#include "ScreensTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildDoc.h"

using namespace screens_test;
using namespace dynele_test;

namespace {

Bytes Store(CEleVectTxt& text) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    text.Serialize(ar);
  });
}

}  // namespace

TEST(EleVectTxt, TheFontDescriptionTakes60BytesWithTheFaceNameCutToItsField) {
  CEleVectTxt text;
  text.m_strText = u"Pump";
  text.m_dwProjectFontNumber = 3;
  text.m_font.lfHeight = -12;
  text.m_font.lfWeight = 700;
  // A face name that fills the whole field, without terminator: 31 characters and a zero.
  const std::u16string longFace = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00E4bcdef";  // 32 characters
  std::copy(longFace.begin(), longFace.end(), text.m_font.lfFaceName);
  const Bytes stored = Store(text);
  Bytes face(longFace.begin(), longFace.begin() + 31);
  face[26] = 0xE4;  // Windows-1252
  face.push_back(0);
  const Bytes font =
      Dword(static_cast<DWORD>(-12)) + Dword(0) + Dword(0) + Dword(0) + Dword(700) + Bytes(8, 0x00) + face;
  ASSERT_GE(stored.size(), 60u);
  EXPECT_EQ(Bytes(stored.end() - 60, stored.end()), font);
  EXPECT_EQ(Bytes(stored.end() - 60 - 24, stored.end() - 60),
            Word(6500) + Word(1) + Wide(u"Pump") + Dword(0) + Dword(3));

  // Reading takes the 32 bytes at most: a field without terminator gives 31 characters.
  Bytes full = stored;
  std::fill(full.end() - 32, full.end(), static_cast<BYTE>(0xE4));
  CEleVectTxt loaded;
  Loaded(full, [&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    loaded.Serialize(ar);
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
  EXPECT_EQ(std::u16string(loaded.m_font.lfFaceName), std::u16string(31, u'\u00E4'));
  EXPECT_EQ(loaded.m_font.lfWeight, 700);
  ExpectEveryCutRaises(stored, [](CArchive& ar) { CEleVectTxt().Serialize(ar); });
}

TEST(EleVectTxt, ZoomRoundsTheFontAndRotatedTextsAnchorByTheirAngle) {
  CEleVectTxt text;
  text.m_font.lfHeight = 20;
  text.m_font.lfWidth = 7;
  text.Zoom(0, 0, 1.5, 1.5);
  EXPECT_EQ(text.m_font.lfHeight, 30);
  EXPECT_EQ(text.m_font.lfWidth, 11);
  struct Case {
    UINT nDegrees, nAnchor;
  };
  for (const Case& c : {Case{90, DT_BOTTOM}, Case{180, DT_RIGHT | DT_BOTTOM}, Case{270, DT_RIGHT | DT_BOTTOM},
                        Case{315, DT_RIGHT}, Case{0, 0}, Case{400, 0}})
    EXPECT_EQ(CEleVectTxt::RotationAnchor(c.nDegrees), c.nAnchor) << c.nDegrees;
}

TEST(EleVectTxt, TheTextPaintsInTheForeColourOnItsBackground) {
  Picture picture;
  CEleVectTxt text;
  text.m_strText = u"WWW";
  text.m_font.lfHeight = -16;
  text.m_attr.SetForeColor(kRed);
  text.m_attr.SetBackColor(kBlue);
  text.m_attr.bytes[30] = 1;  // opaque background
  text.m_rect = CRect(0, 0, 24, 24);
  text.DoDraw(picture.dc(), FALSE, 0);
  int nRed = 0, nBlue = 0;
  for (int y = 0; y < 24; ++y)
    for (char c : picture.Row(y, 24)) nRed += c == 'r' ? 1 : 0, nBlue += c == 'b' ? 1 : 0;
  EXPECT_GT(nRed, 0);
  EXPECT_GT(nBlue, 0);
}

namespace {

// The rows of the picture in which the text shows red.
int RedRows(Picture& picture) {
  int nRows = 0;
  for (int y = 0; y < 24; ++y) nRows += picture.Row(y, 24).find('r') != std::string::npos ? 1 : 0;
  return nRows;
}

}  // namespace

TEST(EleVectTxt, AProjectFontComesFromTheProjectsFontList) {
  CProjekt projekt(u"FONTS", nullptr, FALSE);
  projekt.CreateModules();
  SCHRIFT_RECORD record;
  record.dwNumber = 3;
  record.logFont.lfHeight = -22;
  std::u16string face = u"DejaVu Sans";
  std::copy(face.begin(), face.end(), record.logFont.lfFaceName);
  projekt.GetSchriften()->AddFont(3, new CSchrift(&projekt, record, projekt.GetSchriften()));
  CBildDoc doc(&projekt, nullptr, nullptr);
  auto heightWith = [&](DWORD dwNumber) {
    Picture picture;
    CEleVectTxt text;
    text.SetDocument(&doc);
    text.m_strText = u"I";
    text.m_bProjectFont = 1;
    text.m_dwProjectFontNumber = dwNumber;
    text.m_font.lfHeight = -6;  // ignored for a project font
    text.m_attr.SetForeColor(kRed);
    text.m_rect = CRect(0, 0, 24, 24);
    CGdiObject* pFont = picture.dc()->GetCurrentFont();
    text.DoDraw(picture.dc(), FALSE, 0);
    EXPECT_EQ(picture.dc()->GetCurrentFont(), pFont);
    return RedRows(picture);
  };
  const int nProjectFont = heightWith(3);
  const int nCurrentFont = heightWith(9);  // a number the list does not know
  EXPECT_GT(nProjectFont, 12);
  EXPECT_GT(nProjectFont, nCurrentFont + 3);
}
