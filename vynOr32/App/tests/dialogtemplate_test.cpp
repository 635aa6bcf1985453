// The rewrite of dialog templates: translated caption and control texts, the project's font
// block inserted or replaced, items realigned, and a damaged template left alone.
#include <gtest/gtest.h>

#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "../DialogTemplateRewrite.h"
#include "platform/ui.h"
#include "vynor/App/TextListe.h"
#include "vynor/Projekt/Projekt.h"

namespace {

using variablen_test::Lay;

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
constexpr int kPixelsPerInch = 96;

// A zero-terminated UTF-16 text of a template.
Lay& Text(Lay& lay, const std::u16string& text) {
  for (char16_t c : text) lay.w(static_cast<WORD>(c));
  return lay.w(0);
}

// Plain header: style, extended style, item count, x, y, cx, cy; no menu, default class.
Lay PlainHeader(DWORD dwStyle, WORD wItems, const std::u16string& caption) {
  Lay lay;
  lay.dw(dwStyle).dw(0).w(wItems).w(0).w(0).w(100).w(50).w(0).w(0);
  return Text(lay, caption);
}

// Plain item: style, extended style, x, y, cx, cy, id, then the class by ordinal.
Lay& PlainItem(Lay& lay, WORD wId, WORD wClass) {
  return lay.dw(kButtonStyle).dw(0).w(5).w(5).w(40).w(12).w(wId).w(0xFFFF).w(wClass);
}

LOGFONT Tahoma() {
  LOGFONT font = {};
  font.lfHeight = -16;  // 12 points at 96 pixels per inch
  font.lfWeight = FW_BOLD;
  font.lfItalic = TRUE;
  font.lfCharSet = 0;
  const std::u16string face = u"Tahoma";
  face.copy(font.lfFaceName, face.size());
  return font;
}

struct TemplateTest : ::testing::Test {
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);

  void SetUp() override {
    root.write("Plant/RT/FILES/vynor/custom/languages/VYNORSTR.TXT", "Pumps|Pumpen\r\nStart|Starten\r\n");
    plant->SetStringTable(new CTextListe(plant.get(), u""));
  }
  void TearDown() override { plant->SetStringTable(nullptr); }

  Bytes Rewrite(const Bytes& source, const LOGFONT* pFont) {
    Bytes result;
    EXPECT_TRUE(RewriteDialogTemplate(source.data(), source.size(), plant.get(), pFont, kPixelsPerInch, result));
    return result;
  }
};

// Caption "Pumps", a button "Start" and a static whose title is the ordinal 100.
Bytes PlainPumps(DWORD dwStyle) {
  Lay lay = PlainHeader(dwStyle, 2, u"Pumps");  // 34 bytes
  lay.w(0);                                     // item 1 at 36
  Text(PlainItem(lay, IDOK, 0x0080), u"Start").w(0);
  PlainItem(lay, 1001, 0x0082).w(0xFFFF).w(100).w(0);  // item 2 at 72, 100 bytes in all
  return lay;
}

}  // namespace

TEST_F(TemplateTest, APlainTemplateGetsItsTextsTranslatedAndItsItemsRealigned) {
  const Bytes source = PlainPumps(kDialogStyle);
  ASSERT_EQ(source.size(), 100u);
  Lay expected = PlainHeader(kDialogStyle, 2, u"Pumpen");  // 36 bytes: item 1 needs no gap
  Text(PlainItem(expected, IDOK, 0x0080), u"Starten").w(0);
  PlainItem(expected, 1001, 0x0082).w(0xFFFF).w(100).w(0);  // at 76
  EXPECT_EQ(Rewrite(source, nullptr), expected.get());
}

TEST_F(TemplateTest, ATemplateWithoutFontGetsTheProjectFontBlockAndLosesTheFixedSystemStyle) {
  const LOGFONT font = Tahoma();
  const Bytes source = PlainPumps(kDialogStyle | DS_FIXEDSYS);
  Lay expected = PlainHeader(kDialogStyle | DS_SETFONT, 2, u"Pumpen");
  Text(expected.w(12), u"Tahoma");  // the font block ends at 52, on a DWORD
  Text(PlainItem(expected, IDOK, 0x0080), u"Starten").w(0);
  PlainItem(expected, 1001, 0x0082).w(0xFFFF).w(100).w(0);
  const Bytes result = Rewrite(source, &font);
  EXPECT_EQ(result, expected.get());
  EXPECT_EQ(result.size(), source.size() + 16 + 4);  // the block, the longer texts
}

TEST_F(TemplateTest, AnExtendedTemplateHasItsFontBlockReplacedAndKeepsItsCreationData) {
  constexpr DWORD kStyle = kDialogStyle | DS_SETFONT;
  auto header = [](Lay& lay, DWORD dwStyle, const std::u16string& caption) -> Lay& {
    lay.w(1).w(0xFFFF).dw(0).dw(0).dw(dwStyle).w(1).w(0).w(0).w(100).w(50).w(0).w(0);
    return Text(lay, caption);
  };
  auto item = [](Lay& lay, const std::u16string& title) {
    lay.dw(0).dw(0).dw(kButtonStyle).w(5).w(5).w(40).w(12).dw(IDOK);
    Text(Text(lay, u"EDIT"), title).w(2).b(0xAB).b(0xCD);
  };
  Lay source;
  Text(header(source, kStyle | DS_FIXEDSYS, u"Pumps").w(8).w(FW_NORMAL).w(0x0100), u"MS Shell Dlg");  // 74 bytes
  item(source.w(0), u"Start");                                                                          // at 76
  Lay expected;
  Text(header(expected, kStyle, u"Pumpen").w(12).w(FW_BOLD).w(0x0001), u"Tahoma");  // 64 bytes
  item(expected, u"Starten");
  const LOGFONT font = Tahoma();
  EXPECT_EQ(Rewrite(source, &font), expected.get());

  // Without a project font the block stays as it was.
  Lay kept;
  Text(header(kept, kStyle | DS_FIXEDSYS, u"Pumpen").w(8).w(FW_NORMAL).w(0x0100), u"MS Shell Dlg");  // 76 bytes
  item(kept, u"Starten");
  EXPECT_EQ(Rewrite(source, nullptr), kept.get());
}

TEST_F(TemplateTest, ATemplateThatEndsEarlyIsNotRewritten) {
  const LOGFONT font = Tahoma();
  const Bytes source = PlainPumps(kDialogStyle);
  for (std::size_t n = 0; n < source.size(); ++n) {
    Bytes result = {1};
    EXPECT_FALSE(RewriteDialogTemplate(source.data(), n, plant.get(), &font, kPixelsPerInch, result)) << n;
    EXPECT_TRUE(result.empty()) << n;
  }
  // An item count far beyond the bytes.
  Bytes absurd = source;
  absurd[8] = 0xFF;
  absurd[9] = 0xFF;
  Bytes result;
  EXPECT_FALSE(RewriteDialogTemplate(absurd.data(), absurd.size(), plant.get(), nullptr, kPixelsPerInch, result));
}
