// The screen-alarm button: its record at every gate, read and written back, its connection
// without screen alarm states, and the cell row in pixels: one cell per class of the table,
// blinking unacknowledged classes, and the single cell's choice.
#include "vynor/Dynele32/EleBaBut.h"

#include <gtest/gtest.h>

#include "PictureTesting.h"
#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

constexpr GUID kGuid = {0x01020304, 0x0506, 0x0708, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}};
constexpr COLORREF kGreen = RGB(0, 160, 0);

// The base button's record as a button with the screen-alarm button's settings writes it; a
// reader of a project before 6203 reads no shape fields, so they are cut off there.
Bytes BaseRecord(WORD wVersion) {
  CEleBut base;
  base.m_wShape = BUT_RECTANGLE;
  base.m_wShading = BUT_SHADING_FLAT;
  base.m_nBorder3D = 1;
  base.m_nShortE = 2;
  Bytes bytes = StoreRecord(base, wVersion);
  if (wVersion < 6203) bytes.resize(bytes.size() - 12);
  return bytes;
}

Bytes EmptyVariableRecord(WORD wVersion) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion, nullptr, nullptr);
    CProjektVariable().Serialize(ar);
  });
}

bool AtLeast(WORD wVersion, WORD wSub, WORD wGateVersion, WORD wGateSub) {
  return wVersion > wGateVersion || (wVersion == wGateVersion && wSub >= wGateSub);
}

// The record with project mode on, single cell off, the class table {7, 3}, first class 2
// and the class list switch 1, laid out for a tag of that version and sub-version.
Bytes OwnRecord(WORD wVersion, WORD wSub) {
  Bytes bytes;
  if (AtLeast(wVersion, wSub, 6200, 7)) {
    bytes = bytes + Bytes{0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0x08, 0x07, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
  } else {
    bytes = bytes + Wide(u"01020304-0506-0708-090a-0b0c0d0e0f10");
  }
  bytes = bytes + Dword(1) + Dword(0) + Dword(0) + Word(7) + Word(3);
  const int nRest = AtLeast(wVersion, wSub, 6200, 10) ? 22 : 10;
  for (int i = 0; i < nRest; ++i) bytes = bytes + Word(0);
  bytes = bytes + EmptyVariableRecord(wVersion);
  if (AtLeast(wVersion, wSub, 6200, 8)) bytes = bytes + Word(2);
  if (AtLeast(wVersion, wSub, 6200, 9)) bytes = bytes + Dword(1);
  return bytes;
}

Bytes ButtonRecord(WORD wVersion, WORD wSub) {
  return Word(wVersion) + Word(wSub) + BaseRecord(wVersion) + OwnRecord(wVersion, wSub);
}

}  // namespace

TEST(EleBaButRecord, EachGateReadsItsFieldsAndTheRecordIsWrittenInTheFormOfItsTag) {
  struct Case {
    WORD wVersion, wSub;
    WORD wErsteKlasse;
    DWORD dwKlassenListe;
  } cases[] = {
      {6100, 10, 0, 0}, {6200, 6, 0, 0}, {6200, 7, 0, 0}, {6200, 8, 2, 0},
      {6200, 9, 2, 1},  {6200, 10, 2, 1}, {6500, 10, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wVersion << "/" << c.wSub);
    const Bytes record = ButtonRecord(c.wVersion, c.wSub);
    CEleBaBut button;
    LoadRecord(button, record, c.wVersion);
    EXPECT_EQ(memcmp(&button.m_guidProjekt, &kGuid, sizeof(GUID)), 0);
    EXPECT_TRUE(button.m_bProjektModus);
    EXPECT_FALSE(button.m_bEinzelfeld);
    EXPECT_EQ(button.m_awKlassenTabelle[0], 7);
    EXPECT_EQ(button.m_awKlassenTabelle[1], 3);
    EXPECT_EQ(button.GetZellenAnzahl(), 2);
    EXPECT_EQ(button.m_wErsteKlasse, c.wErsteKlasse);
    EXPECT_EQ(button.m_dwKlassenListe, c.dwKlassenListe);
    if (c.wSub != ELE_BABUT_SUBVERSION) continue;
    // The own part is written in the form of the tag; the whole record for a current project.
    const Bytes stored = StoreRecord(button, c.wVersion);
    const Bytes own = OwnRecord(c.wVersion, c.wSub);
    ASSERT_GT(stored.size(), own.size());
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 4), Word(c.wVersion) + Word(c.wSub));
    EXPECT_EQ(Bytes(stored.end() - static_cast<std::ptrdiff_t>(own.size()), stored.end()), own);
    if (c.wVersion == 6500) {
      EXPECT_EQ(stored, record);
    }
  }
  ExpectEveryCutOf<CEleBaBut>(ButtonRecord(6500, 10), 6500);
}

TEST(EleBaButRecord, AClassTableOfAnOldRecordKeepsItsLastTwelveEntriesEmpty) {
  Bytes record = ButtonRecord(6200, 9);
  CEleBaBut button;
  button.m_awKlassenTabelle[20] = 9;
  LoadRecord(button, record, 6200);
  EXPECT_EQ(button.m_awKlassenTabelle[20], 9);  // not in the record: left as it was
  EXPECT_EQ(button.GetElementType(), 17);
}

namespace {

class EleBaButTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    hMain = CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hMain, nullptr);
    main.Attach(hMain);
    zeile.wZellen = 2;
    zeile.textFarbe = kRed;
    zeile.hintergrund = kWhite;
    zeile.pKlassenTabelle = tabelle;
    zeile.rect = CRect(0, 0, 100, 40);
  }
  void TearDown() override {
    main.Detach();
    DestroyWindow(hMain);
    ProcessTest::TearDown();
  }
  // The rectangle of cell i of two: cells are (100 - 7 - 2) / 2 = 45 pixels wide from x 4.
  static CRect Zelle(int i) { return CRect(4 + i * 46, 0, 4 + i * 46 + 45, 40); }
  // How many pixels of the cell the test tells apart.
  static int Ink(Picture& picture, const CRect& rect, const std::function<bool(COLORREF)>& is) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x) n += is(picture.dc()->GetPixel(x, y));
    return n;
  }
  static bool Greenish(COLORREF c) { return GetGValue(c) > 100 && GetRValue(c) < 80 && GetBValue(c) < 80; }
  static bool Bluish(COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 80 && GetGValue(c) < 80; }
  static bool Reddish(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80; }
  static bool Inked(COLORREF c) { return c != kWhite; }
  BOOL Display(Picture& picture, int nBlink, std::vector<CBaAnzeige> anzeige) {
    CPen pen(PS_SOLID, 1, kWhite);
    CBrush brush(kWhite);
    CPen* pOldPen = picture.dc()->SelectObject(&pen);
    CBrush* pOldBrush = picture.dc()->SelectObject(&brush);
    const BOOL bResult = bab_ba_butDisplay(&main, picture.dc(), zeile, static_cast<int>(anzeige.size()), nBlink,
                                           FALSE, zellen, anzeige.data());
    picture.dc()->SelectObject(pOldBrush);
    picture.dc()->SelectObject(pOldPen);
    return bResult;
  }

  HWND hMain = nullptr;
  CWnd main;
  WORD tabelle[BABUT_KLASSEN] = {7, 3};
  WORD zellen[BABUT_KLASSEN] = {};
  CBaButZeile zeile;
};

}  // namespace

TEST_F(EleBaButTest, EachCellShowsTheClassOfItsTableEntryOnlyWhileTheClassHasAlarms) {
  Picture picture(100, 40);
  // Classes 3 and 7 in ascending order: 3 active and acknowledged, 7 without alarms.
  ASSERT_TRUE(Display(picture, 1, {{3, 0, kGreen}, {0, 0, kBlue}}));
  EXPECT_EQ(Ink(picture, Zelle(0), Inked), 0);
  EXPECT_GT(Ink(picture, Zelle(1), Greenish), 0);
  EXPECT_EQ(zellen[0], 0);
  EXPECT_EQ(zellen[1], 1);

  // 7 comes unacknowledged: shown in its colour in the bright phase, erased in the dark one;
  // the steady 3 is not drawn again.
  ASSERT_TRUE(Display(picture, 1, {{3, 0, kGreen}, {7, 7, kBlue}}));
  EXPECT_GT(Ink(picture, Zelle(0), Bluish), 0);
  ASSERT_TRUE(Display(picture, 0, {{3, 0, kGreen}, {7, 7, kBlue}}));
  EXPECT_EQ(Ink(picture, Zelle(0), Inked), 0);
  EXPECT_EQ(zellen[0], 0);
  EXPECT_GT(Ink(picture, Zelle(1), Greenish), 0);

  // 7 gone but unacknowledged: it blinks in the text colour.
  ASSERT_TRUE(Display(picture, 1, {{3, 0, kGreen}, {0, 7, kBlue}}));
  EXPECT_GT(Ink(picture, Zelle(0), Reddish), 0);
  EXPECT_EQ(Ink(picture, Zelle(0), Bluish), 0);
}

TEST_F(EleBaButTest, ATableEntryTheTargetDoesNotKnowStaysEmpty) {
  tabelle[1] = 5;
  Picture picture(100, 40);
  ASSERT_TRUE(Display(picture, 1, {{3, 3, kGreen}, {7, 0, kBlue}}));
  EXPECT_GT(Ink(picture, Zelle(0), Bluish), 0);
  EXPECT_EQ(Ink(picture, Zelle(1), Inked), 0);
}

TEST_F(EleBaButTest, TheSingleCellShowsTheFirstUnacknowledgedClassOfTheTableThenTheFirstActiveOne) {
  zeile.bEinzelfeld = TRUE;
  const CRect einzel(4, 0, 4 + 100 - 7 - 1, 40);
  struct Case {
    const char* what;
    std::vector<CBaAnzeige> anzeige;
    std::function<bool(COLORREF)> farbe;
    int nZelle;
  } cases[] = {
      {"7 unacknowledged blinks before the acknowledged 3", {{3, 0, kGreen}, {7, 7, kBlue}}, Bluish, 0},
      {"7 acknowledged and active comes first in the table", {{3, 0, kGreen}, {7, 0, kBlue}}, Bluish, 0},
      {"7 gone and acknowledged: 3", {{3, 0, kGreen}, {0, 0, kBlue}}, Greenish, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture picture(100, 40);
    std::fill(std::begin(zellen), std::end(zellen), 0);
    ASSERT_TRUE(Display(picture, 1, c.anzeige));
    EXPECT_GT(Ink(picture, einzel, c.farbe), 0);
    EXPECT_EQ(zellen[c.nZelle], 1);
    EXPECT_EQ(zellen[1 - c.nZelle], 0);
  }
  // In the dark phase the unacknowledged 7 is erased.
  Picture picture(100, 40);
  std::fill(std::begin(zellen), std::end(zellen), 0);
  zellen[0] = 1;
  ASSERT_TRUE(Display(picture, 0, {{3, 0, kGreen}, {7, 7, kBlue}}));
  EXPECT_EQ(zellen[0], 0);
}

TEST_F(EleBaButTest, NoMainWindowDrawsNothingAndNoClassesDrawNoCells) {
  Picture picture(100, 40);
  CBaAnzeige anzeige{3, 0, kGreen};
  EXPECT_FALSE(bab_ba_butDisplay(nullptr, picture.dc(), zeile, 1, 1, FALSE, zellen, &anzeige));
  EXPECT_TRUE(bab_ba_butDisplay(&main, picture.dc(), zeile, 0, 1, FALSE, zellen, &anzeige));
  EXPECT_EQ(Ink(picture, CRect(0, 0, 100, 40), Inked), 0);
}

TEST_F(EleBaButTest, ASwitchedOffButtonDoesNotConnectAndOneWithoutTargetShowsNoCells) {
  CEleBaBut off;
  off.SetDocument(&doc);
  off.m_bAus = TRUE;
  EXPECT_FALSE(off.ConnectVariables());

  // The screen alarm states know no target for this button: it connects without cells.
  CEleBaBut button;
  button.SetDocument(&doc);
  button.SetZellenAnzahl(2);
  EXPECT_TRUE(button.ConnectVariables());
  EXPECT_EQ(button.m_wKlassen, 0);
  Picture picture(40, 30);
  button.m_rect = CRect(0, 0, 40, 30);
  button.Draw(picture.dc(), FALSE);  // a plain button
  EXPECT_FALSE(button.m_bKlassenZeile);
}

TEST_F(EleBaButTest, PressingReleasingAndRedrawRequestsRedrawTheWholeButton) {
  CEleBaBut button;
  button.SetDocument(&doc);
  button.m_rect = CRect(0, 0, 40, 30);
  button.OnLButtonDown(0, CPoint(5, 5));
  EXPECT_TRUE(button.m_bNeuZeichnen);
  button.m_bNeuZeichnen = FALSE;
  button.OnLButtonUp(0, CPoint(5, 5));
  EXPECT_TRUE(button.m_bNeuZeichnen);
  button.m_bNeuZeichnen = FALSE;
  // Without a drawn class row a blink change asks for nothing.
  button.OnBlinkPhase();
  EXPECT_FALSE(button.m_bBlinkWechsel);
  button.m_bKlassenZeile = TRUE;
  button.OnBlinkPhase();
  EXPECT_TRUE(button.m_bBlinkWechsel);
  EXPECT_TRUE(button.m_bNeuZeichnen);
}
