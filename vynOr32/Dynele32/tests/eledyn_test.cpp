// The process-linked element: its record byte by byte, older records, every cut and refused
// link entries; the main variable's placeholders in texts; tooltip and help topic; the status
// marker and the padlock in pixels; connecting through the screen's connection.
#include "vynor/Dynele32/EleDyn.h"

#include <gtest/gtest.h>

#include <vector>

#include "DynEleVarTesting.h"
#include "PictureTesting.h"
#include "ScreensTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Dynele32/EleTypeTable.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "vynor/Sollwert/ElementSetValueInput.h"
#include "vynor/Users/LockMarkers.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Verrieg/VerriegVerw.h"

using dynele_test::LinkTest;
using dynele_test::Picture;
using namespace screens_test;
using projekt_test::Utf8;

namespace {

// The common element record (its own bytes are checked with the element base) of an element
// with the rectangle (0, 0, 40, 20), as a project of that version writes it.
Bytes CommonRecord(WORD wVersion) {
  // Only the rectangle is set. The other fields of the common record are written as the
  // constructor leaves them, so the expected bytes of the larger records do not depend on those
  // defaults being spelled out here.
  CEleRect element;
  element.m_rect = CRect(0, 0, 40, 20);
  return Stored([&](CArchive& ar) {
    // Serialize receives nothing but the archive, so the version has to reach it through this
    // context, which must be built first and stay alive during the call.
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion, nullptr, nullptr);
    element.Serialize(ar);
  });
}

// The fields of both record forms up to the texts: no links, a block of 6 bytes, tab stop 0,
// initial shown 0, word C 3, symbol id 9, short E 4, font 2, fore 0x112233, back 0x445566,
// control id 77, word D 5, raw range 1.0 to 2.0, password level 3, short F 6, frame style 1,
// flags 0x0401, second flags 2, lock word 0, command mode 2, rectangles A and B.
Bytes LinkedFields() {
  // The first word is the link count. The Dword(6) after it is the size of the block, and the six
  // bytes that follow are its content; the 6 among them belongs to the content and is not a second
  // size.
  Bytes bytes = Word(0) + Dword(6) + Bytes{6, 0, 0, 0, 0xAB, 0xCD};
  bytes = bytes + Dword(0) + Dword(0) + Dword(3) + Word(9) + Word(4) + Word(2);
  bytes = bytes + Dword(0x112233) + Dword(0x445566) + Dword(77) + Dword(5);
  // Each raw limit is an eight-byte double written as two Dwords, low half first: 0 and 0x3FF00000
  // make 1.0, 0 and 0x40000000 make 2.0.
  bytes = bytes + Dword(0) + Dword(0x3FF00000) + Dword(0) + Dword(0x40000000);
  // Password level, short F, frame style, both flag words and the lock word take two bytes each,
  // but the command mode takes a single byte. A change of width here shifts the rectangles and
  // everything after them.
  bytes = bytes + Word(3) + Word(6) + Word(1) + Word(0x0401) + Word(2) + Word(0) + Bytes{2};
  return bytes + Rect(1, 2, 3, 4) + Rect(5, 6, 7, 8);
}

// The complete record of version 6500: two leading words, the common record, the shared fields,
// then the texts and later fields. The order is the file format, so a field may not be moved here
// without the reader and the writer following.
Bytes FullRecord() {
  Bytes bytes = Word(6500) + Word(14) + CommonRecord(6500) + LinkedFields();
  bytes = bytes + Wide(u"Menu") + Wide(u"Tip") + Wide(u"h.chm#4") + Wide(u"42");
  // The byte 1 before "Sign" is the signature flag, the Dword 12 the id of the lock object, and
  // the byte 0 the field checked as m_byExtraB.
  bytes = bytes + Bytes{1} + Wide(u"Sign") + Wide(u"C") + Dword(12) + Bytes{0} + Wide(u"B");
  // The second background colour comes first. Of the next two Dwords the 11 ends up in
  // m_dwMode13B, and of the three closing bytes the 9 is m_byStored[2].
  return bytes + Dword(0x808080) + Dword(10) + Dword(11) + Bytes{7, 8, 9};
}

// Without a project the links of a record cannot be bound to one, so a test that reads links
// passes its plant. The version must match the one the bytes were built for.
void Load(CEleDyn& element, const Bytes& bytes, CProjekt* pProjekt = nullptr, WORD wVersion = 6500) {
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, QV_CSerialize::NilUuid, wVersion, nullptr, nullptr);
    element.Serialize(ar);
    // Elements stand one after another in an archive, so a reader that stops short would leave the
    // next one starting in the middle of this record. Reading too far is caught as well, since the
    // archive then raises.
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
  });
}

// Writing uses version 6500 whatever version the element was read with, and needs no project even
// when the element has links.
Bytes Store(CEleDyn& element) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6500, nullptr, nullptr);
    element.Serialize(ar);
  });
}

// Lock markers shown, the active user at password level 1, a red padlock outlined in blue.
class TestLockMarkers : public CLockMarkerSettings {
 public:
  BOOL IsShown(CProjekt*) override { return TRUE; }
  // Password level 1 may be operated and level 3 may not; the padlock test uses both sides of this
  // limit.
  BOOL MayOperate(CProjekt*, int nLevel) override { return nLevel <= 1; }
  DWORD GetFillColor(CProjekt*) override { return dynele_test::kRed; }
  DWORD GetLineColor(CProjekt*) override { return dynele_test::kBlue; }
};

// A connection in no list that records the variables it is asked to advise.
class RecordingConnection : public CVerbindung {
 public:
  // The variable is only noted and not touched, so values arrive in these tests only when a test
  // sets them itself.
  BOOL AddVariable(CVariableRT* pVariable) override {
    advised.push_back(pVariable);
    return TRUE;
  }
  std::vector<CVariableRT*> advised;
};

// A set-value input that records what it is asked and answers as told.
class RecordingInput : public CElementSetValueInput {
 public:
  BOOL StartSetValueWrite(CBildView*, CEleDyn* pElement, const CPoint* pPoint, const CRect* pRect) override {
    // Point and rectangle are copied, because the pointers need not stay valid after the call
    // returns. Both are dereferenced unchecked, so a caller passing null would crash here.
    calls.push_back({pElement, *pPoint, *pRect});
    return TRUE;
  }
  struct Call {
    CEleDyn* pElement;
    CPoint point;
    CRect rect;
  };
  std::vector<Call> calls;
};

// A project whose interlocking module is given.
class InterlockedProjekt : public CProjekt {
 public:
  InterlockedProjekt() : CProjekt(u"Locks", u"\\Locks\\", FALSE) {}
  CVerriegVerw* GetInterlockingModule() override { return &interlockings; }
  // As a member it is built after the CProjekt base and destroyed before it, so the project
  // pointer it receives outlives it.
  CVerriegVerw interlockings{this};
};

// Swaps exactly one variable for another and returns every other one as it came. With both
// pointers left null it changes nothing, which the tests use as a set of rules without effect.
class Substitution : public CScreenSubstitution {
 public:
  CVariableRT* SubstituteVariable(CVariableRT* pVariable) override { return pVariable == pFrom ? pTo : pVariable; }
  CVariableRT* pFrom = nullptr;
  CVariableRT* pTo = nullptr;
};

// A screen window in a frame on the headless display that zooms by 2 in both directions.
class ZoomedView : public CBildView {
 public:
  explicit ZoomedView(CWnd& frame) : CBildView(nullptr) {
    // The zoom is set before the window is created, so whatever the creation triggers already sees
    // the factor 2.
    m_fZoomX = m_fZoomY = 2.0F;
    EXPECT_TRUE(Create(nullptr, u"Screen", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &frame, 0));
  }
};

// Every test gets a fresh element tied to a screen document, with one link at index 0, the main
// link. Plant and variables come from LinkTest, while the links merely point at them, which
// dictates the order in SetUp and TearDown.
class EleDynTest : public LinkTest {
 protected:
  // An element whose main variable is Tank01_Level (tag "TK-01"), in a screen of the plant.
  void SetUp() override {
    // The base goes first, because Variable() and the plant used below belong to it.
    LinkTest::SetUp();
    pVariable = &Variable(1, u"Tank01_Level", u"TK-01");
    element.SetDocument(&doc);
    element.GetLinks().Add(new CDynEleVar(plant.get(), pVariable));
    // The size matters to the pixel tests: the width 24 fixes the right edge of the status marker,
    // and the height 20 its extent through 20 / 4.
    element.m_rect = CRect(0, 0, 24, 20);
  }
  void TearDown() override {
    // The links are dropped before the base teardown, while the variable and the plant they refer
    // to are still there.
    element.GetLinks().Freigeben();
    LinkTest::TearDown();
  }

  // A variable whose raw values 0 to 1000 stand for 0 to 100.
  CVariableRT& Scaled(DWORD dwId, double dSignalMax) {
    // The raw range ends at dSignalMax. With 1000 a raw 500 stands for 50, and with 100 raw value
    // and value are the same number.
    CVariableRT& variable = Variable(dwId, u"S", u"");
    variable.SetRangeMin(0);
    variable.SetRangeMax(100);
    variable.SetSignalMin(0);
    variable.SetSignalMax(dSignalMax);
    return variable;
  }

  // Declared before the element and therefore destroyed after it, so the element's document
  // pointer holds until the element is gone. The initialiser runs when the fixture is constructed,
  // before SetUp, and takes the plant as it is then.
  CBildDoc doc{plant.get(), nullptr, nullptr};
  CEleDyn element;
  CVariableRT* pVariable = nullptr;
};

}  // namespace

// The assertions check the fields a getter or a public member shows. The byte comparison at the
// end covers the rest, so a field that is read but dropped on writing still fails the test.
TEST(EleDynRecord, IsReadFieldByFieldAndWrittenBackAsRead) {
  CEleDyn element;
  Load(element, FullRecord());
  EXPECT_EQ(element.m_rect, CRect(0, 0, 40, 20));
  EXPECT_EQ(element.m_block.GetSize(), 6);
  EXPECT_EQ(element.m_block[5], 0xCD);
  EXPECT_FALSE(element.IsTabStop());
  EXPECT_FALSE(element.m_bShown);  // the stored initial shown flag
  EXPECT_EQ(element.m_dwWordC, 3u);
  EXPECT_EQ(element.GetSymbolId(), 9);
  EXPECT_EQ(element.GetFontNumber(), 2);
  EXPECT_EQ(element.GetForeColor(), 0x112233u);
  EXPECT_EQ(element.GetBackColor(), 0x445566u);
  EXPECT_EQ(element.GetId(), 77u);
  EXPECT_EQ(element.m_dRawMin, 1.0);
  EXPECT_EQ(element.m_dRawMax, 2.0);
  EXPECT_EQ(element.GetPasswordLevel(), 3);
  EXPECT_EQ(element.m_wFlags, 0x0401);
  EXPECT_EQ(element.m_byCommandMode, 2);
  EXPECT_EQ(element.m_rectB, CRect(5, 6, 7, 8));
  CString text;
  element.GetMenuName(text);
  EXPECT_EQ(text, CString(u"Menu"));
  EXPECT_TRUE(element.IsSignatureRequired());
  element.GetSignatureText(text);
  EXPECT_EQ(text, CString(u"Sign"));
  EXPECT_EQ(element.m_dwLockObjectId, 12u);
  EXPECT_EQ(element.m_byExtraB, 0);
  EXPECT_EQ(element.GetBackColor2(), 0x808080u);
  EXPECT_EQ(element.m_dwMode13B, 11u);
  EXPECT_EQ(element.m_byStored[2], 9);
  // Also covers what is not asserted above, such as short E, short F, the second flags, rectangle
  // A and the texts "C" and "B".
  EXPECT_EQ(Store(element), FullRecord());
}

// A record of version 5999 ends after the two rectangles. If the reader tried to take the menu
// name or anything later from it, it would run past the end and raise instead of leaving the
// defaults.
TEST(EleDynRecord, OlderRecordsKeepTheLaterFieldsAtTheirDefaults) {
  CEleDyn element;
  Load(element, Word(5999) + Word(14) + CommonRecord(5999) + LinkedFields(), nullptr, 5999);
  EXPECT_FALSE(element.HasMenuName());
  EXPECT_FALSE(element.HasToolTip());
  EXPECT_EQ(element.m_dwLockObjectId, 0u);
  // The defaults differ from zero here: the second background colour is light grey and the stored
  // bytes start as 0xFF. The zero lock object id means that no interlocking is watched.
  EXPECT_EQ(element.GetBackColor2(), 0xC0C0C0u);
  EXPECT_EQ(element.m_byStored[0], 0xFF);
  EXPECT_EQ(element.GetId(), 77u);
}

TEST(EleDynRecord, EveryCutAndAnOversizedBlockRaise) {
  ExpectEveryCutRaises(FullRecord(), [](CArchive& ar) { CEleDyn().Serialize(ar); });
  // A block that claims more bytes than are left is refused before anything is allocated.
  Bytes huge = Word(6500) + Word(14) + CommonRecord(6500) + Word(0) + Dword(0x7FFFFFFF);
  // The claimed size is the largest positive 32-bit number and not one byte follows it, so a
  // reader that trusted the size would try to reserve about 2 GB.
  ExpectArchiveException([&] { Loaded(huge, [](CArchive& ar) { CEleDyn().Serialize(ar); }); });
}

// Links are stored as objects with their class, so the array has to check what it gets. The first
// half reads a good link back, the second half feeds it a foreign object and a null.
TEST_F(EleDynTest, TheLinkArrayKeepsLinksAndRefusesOtherObjectsAndNull) {
  const Bytes stored = Store(element);
  CEleDyn loaded;
  // The plant is passed so that the link's variable id 1 can be found again.
  Load(loaded, stored, plant.get());
  ASSERT_NE(loaded.GetDynEleVar(0), nullptr);
  EXPECT_EQ(loaded.GetDynEleVar(0)->GetId(), 1u);
  EXPECT_EQ(loaded.GetDynEleVar(1), nullptr);
  EXPECT_EQ(Store(loaded), stored);
  // This element is a local that the fixture's TearDown does not know, so its links are dropped
  // here.
  loaded.GetLinks().Freigeben();

  // This is how an MFC archive introduces a class seen for the first time: the tag 0xFFFF, a
  // schema word of 0, the name length 8 with its low byte first, then the eight letters of the
  // name.
  const Bytes rectClass = Bytes{0xFF, 0xFF, 0x00, 0x00, 8, 0} + Bytes{'C', 'E', 'l', 'e', 'R', 'e', 'c', 't'};
  const Bytes rect = Stored([](CArchive& ar) { CEleRect().Serialize(ar); });
  // Both inputs announce one entry. The first delivers a valid object of the wrong class, the
  // second the word 0, which an MFC archive reads as a null object.
  for (const Bytes& links : {Word(1) + rectClass + rect, Word(1) + Word(0)}) {
    CDynEleVarArray array;
    ExpectArchiveException([&] {
      Loaded(links, [&](CArchive& ar) {
        QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), 6500);
        array.Serialize(ar);
      });
    });
    // The refused entry must not stay behind, or later code would treat a foreign object or a null
    // as a link.
    EXPECT_EQ(array.GetSize(), 0);
  }
}

TEST_F(EleDynTest, PlaceholdersTakeTheMainVariablesTexts) {
  // The capital letters cut from both ends: %N3,2 drops three characters in front and two at the
  // back, so Tank01_Level gives k01_Lev. The small letters take a start counted from 1 and a
  // length: %n3,2 begins at the third character and gives nk. A start of 0 counts as the
  // beginning, too large a cut gives an empty text, and an unknown letter stays as written.
  struct Case {
    const char16_t* pszText;
    const char16_t* pszExpected;
  } cases[] = {
      {u"%N", u"Tank01_Level"}, {u"%N3,2", u"k01_Lev"}, {u"%n3,2", u"nk"},     {u"%n3", u"nk01_Level"},
      {u"%L", u"TK-01"},        {u"%l4,2", u"01"},      {u"%N99", u""},        {u"%X", u"%X"},
      {u"plain", u"plain"},     {u"%n0,4", u"Tank"},    {u"%N0,99", u""},
  };
  for (const Case& c : cases) {
    CString out;
    element.TranslateText(out, c.pszText);
    EXPECT_EQ(Utf8(out), Utf8(c.pszExpected)) << Utf8(c.pszText);
    element.TranslateText(out, c.pszText);  // the parsed form is kept, the answer is the same
    EXPECT_EQ(Utf8(out), Utf8(c.pszExpected)) << Utf8(c.pszText);
  }
}

TEST_F(EleDynTest, TheStoredTextStaysAsReadAndWithoutAVariableAPlaceholderIsEmpty) {
  element.m_strToolTip = u"%N2";
  CString out;
  element.TranslateText(out, element.m_strToolTip);
  EXPECT_EQ(out, CString(u"nk01_Level"));
  // Translating writes to the output text only. If it replaced the stored text, saving the element
  // would lose the placeholder.
  EXPECT_EQ(element.m_strToolTip, CString(u"%N2"));
  element.GetLinks().Freigeben();
  // The same text now yields nothing, so a kept parsed form may hold the placeholder but not the
  // variable's name.
  element.TranslateText(out, element.m_strToolTip);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(EleDynTexts, TooltipLinesHelpFileAndHelpTopic) {
  CEleDyn element;
  // The stored text contains a backslash and the letter n as two characters; only GetToolTip turns
  // them into a real line break.
  element.m_strToolTip = u"first line\\nsecond line";
  CString text;
  element.GetToolTip(text);
  EXPECT_EQ(text, CString(u"first line\r\nsecond line"));
  element.m_strHelpFile = u"plant.chm#pumps";
  element.GetHelpFileBase(text);
  EXPECT_EQ(text, CString(u"plant.chm"));
  element.m_strHelpFile = u"plant.chm";
  element.GetHelpFileBase(text);
  EXPECT_EQ(text, CString(u"plant.chm"));
  // A topic counts as a number only if it is all digits without a leading zero. So 0042 and 4x
  // give -1, as does an empty topic, while a single 0 is a valid id.
  const std::pair<const char16_t*, int> topics[] = {{u"0042", -1}, {u"42", 42}, {u"", -1}, {u"4x", -1}, {u"0", 0}};
  for (const auto& [pszTopic, nId] : topics) {
    element.m_strHelpTopic = pszTopic;
    EXPECT_EQ(element.GetHelpContextId(), nId) << Utf8(pszTopic);
  }
}

TEST_F(EleDynTest, TheStatusMarkerShowsBlueRedOrTheColour) {
  element.m_wFlags = ELEDYN_STATUS_MARKER;
  // The cases follow the precedence. The blue flag wins over bit 24, bit 24 or bit 9 alone gives
  // red, and without any of them the passed colour is used. 0x1000000 lies above the 24 bits of an
  // RGB colour, so it cannot be mistaken for one, and nothing is drawn for it.
  struct Case {
    ULONGLONG status;
    COLORREF color;
    char expected;
  } cases[] = {
      {ELE_STATUS_MARKER_BLUE | (1ull << 24), 0x1000000, 'b'},
      {1ull << 24, 0x1000000, 'r'},
      {1ull << 9, 0x1000000, 'r'},
      {0, 0x1000000, '.'},
      {0, dynele_test::kBlue, 'b'},
  };
  for (const Case& c : cases) {
    // A new picture for each case, so that a case that draws nothing is not confused by the pixels
    // of the one before.
    Picture picture;
    pVariable->GetWert()->SetStatus(c.status);
    element.DrawStatusMarker(picture.dc(), nullptr, c.color);
    // Bottom 20: from 24 - 20 / 4 + 1 to the right edge, from the top to 20 / 4 + 1.
    const std::string marked(4, c.expected);
    // With the right edge at 24, the left column is 24 - 5 + 1 = 20, which leaves four marked
    // columns, 20 to 23. The rows run from 0 to 5, so row 6 is already empty.
    EXPECT_EQ(picture.Row(0, 24), std::string(20, '.') + marked) << c.status;
    EXPECT_EQ(picture.Row(5, 24), std::string(20, '.') + marked) << c.status;
    EXPECT_EQ(picture.Row(6, 24), std::string(24, '.')) << c.status;
  }
}

TEST_F(EleDynTest, TheStatusMarkerIsAtMostSevenPixelsAndNeedsItsFlag) {
  pVariable->GetWert()->SetStatus(1ull << 24);
  {
    Picture picture;
    // The status alone would give red, but the element's flag is not set yet.
    element.DrawStatusMarker(picture.dc(), nullptr, 0x1000000);
    EXPECT_EQ(picture.Row(0, 24), std::string(24, '.'));
  }
  element.m_wFlags = ELEDYN_STATUS_MARKER;
  // A passed rectangle replaces the element's own. A quarter of the height 400 would be 100
  // pixels, but the marker stops at 7: columns 13 to 19 up to the right edge 20, and rows 0 to 6.
  const CRect tall(0, 0, 20, 400);
  Picture picture;
  element.DrawStatusMarker(picture.dc(), &tall, 0x1000000);
  EXPECT_EQ(picture.Row(6, 24), std::string(13, '.') + std::string(7, 'r') + "....");
  EXPECT_EQ(picture.Row(7, 24), std::string(24, '.'));
}

TEST_F(EleDynTest, APadlockShowsWhileTheUserMayNotOperateAndTheDcIsRestored) {
  TestLockMarkers markers;
  // The setting is global and points at a local object, so it is cleared again below before that
  // object goes.
  CLockMarkerSettings::Set(&markers);
  Picture picture;
  // Selecting a stock object returns the one selected before. The two selections and their
  // reversal leave the DC unchanged and yield the pen and brush to compare with at the end.
  CGdiObject* pPen = picture.dc()->SelectStockObject(BLACK_PEN);
  CGdiObject* pBrush = picture.dc()->SelectStockObject(WHITE_BRUSH);
  picture.dc()->SelectObject(pPen);
  picture.dc()->SelectObject(pBrush);
  // The markers allow level 1, so nothing is drawn. The same picture is then used for level 3,
  // which they refuse.
  element.m_wPasswordLevel = 1;
  element.DrawLockMarker(picture.dc(), nullptr);
  EXPECT_EQ(picture.Row(3, 24), std::string(24, '.'));
  element.m_wPasswordLevel = 3;
  element.DrawLockMarker(picture.dc(), nullptr);
  CLockMarkerSettings::Set(nullptr);
  // The shackle: outer line blue, two red inner lines; the body a blue outline filled red; the
  // blue keyhole line.
  EXPECT_EQ(picture.Row(3, 24), "....bbbbbbbbbb..........");
  EXPECT_EQ(picture.Row(4, 24), "....brrrrrrrrb..........");
  EXPECT_EQ(picture.Row(5, 24), "....brrrrrrrrb..........");
  EXPECT_EQ(picture.Row(6, 24), "....brr....rrb..........");
  // From here the shackle is open: one blue and two red columns on each side, with the untouched
  // background between them at columns 7 to 10.
  EXPECT_EQ(picture.Row(9, 24), "...bbbbbbbbbbbb.........");
  EXPECT_EQ(picture.Row(11, 24), "...brrrrrrrrrrb.........");
  EXPECT_EQ(picture.Row(12, 24), "...brrrrrbrrrrb.........");
  EXPECT_EQ(picture.Row(15, 24), "...brrrrrrrrrrb.........");
  EXPECT_EQ(picture.Row(16, 24), "...bbbbbbbbbbbb.........");
  EXPECT_EQ(picture.Row(17, 24), std::string(24, '.'));
  // The drawing must put the old pen and brush back, since a GDI object may not be destroyed while
  // it is still selected into a DC.
  EXPECT_EQ(picture.dc()->GetCurrentPen(), pPen);
  EXPECT_EQ(picture.dc()->GetCurrentBrush(), pBrush);
}

TEST_F(EleDynTest, ALockedElementRefusesOperationAndConnectingFreesIt) {
  // Before connecting, the state of a possible interlocking is not known, so operation 3 is
  // refused while operation 2 is still allowed.
  EXPECT_EQ(element.GetLockState(), ELE_LOCK_UNCONNECTED);
  EXPECT_FALSE(element.CanOperate(3));
  EXPECT_TRUE(element.CanOperate(2));
  RecordingConnection connection;
  doc.m_pConnection = &connection;
  // The element names no lock object, so connecting settles the state as free at once.
  ASSERT_TRUE(element.ConnectVariables());
  EXPECT_EQ(element.GetLockState(), ELE_LOCK_FREE);
  EXPECT_TRUE(element.CanOperate(3));
  // The screen's connection advises the variable, and the variable knows the element.
  EXPECT_EQ(connection.advised, std::vector<CVariableRT*>{pVariable});
  ASSERT_NE(pVariable->GetConnectedObjects(), nullptr);
  EXPECT_NE(pVariable->GetConnectedObjects()->Find(&element), nullptr);
  EXPECT_TRUE(element.HasVariable(pVariable));
  // The variable keeps a pointer to the element, and the fixture's variable does not end with it,
  // so the entry is taken out by hand.
  pVariable->RemoveConnectedObject(&element);
  element.ReportLockState(ELE_LOCK_LOCKED);
  EXPECT_FALSE(element.CanOperate(1));
  EXPECT_FALSE(element.CanOperate(4));
  // The connection is a local and ends before the fixture's document, which must not keep pointing
  // at it.
  doc.m_pConnection = nullptr;
}

TEST(EleDynDrawing, TheBackgroundIsTheColourOrA3DFrameAroundItOrNothing) {
  CEleDyn element;
  element.SetBackColor(dynele_test::kBlue);
  const CRect rect(0, 0, 20, 20);
  {
    Picture picture;
    element.DrawBackground(picture.dc(), rect);
    // Right and bottom edge of a rectangle are exclusive: columns 0 to 19 are filled, and 20 and
    // 21 keep the background.
    EXPECT_EQ(picture.Row(0, 22), std::string(20, 'b') + "..");
    EXPECT_EQ(picture.Row(19, 22), std::string(20, 'b') + "..");
  }
  {
    element.m_wFlags = ELEDYN_FRAME_3D;
    Picture picture;
    element.DrawBackground(picture.dc(), rect);
    // The raised frame: light at the top left over the grey, dark at the bottom right.
    EXPECT_EQ(picture.dc()->GetPixel(0, 0), dynele_test::kWhite);
    EXPECT_NE(picture.dc()->GetPixel(19, 19), dynele_test::kBlue);
    EXPECT_NE(picture.dc()->GetPixel(19, 19), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(picture.dc()->GetPixel(10, 10), dynele_test::kBlue);
  }
  {
    // The flags are assigned, not added, so the 3D frame of the previous step is off again.
    element.m_wFlags = ELEDYN_NO_BACKGROUND;
    Picture picture;
    element.DrawBackground(picture.dc(), rect);
    EXPECT_EQ(picture.Row(10, 22), std::string(22, '.'));
  }
}

TEST_F(EleDynTest, LinksAnswerTheirVariablesLimitsAndValue) {
  EXPECT_EQ(element.GetVariable(0), pVariable);
  // An index past the end and a negative one both answer null instead of reaching outside the
  // array.
  EXPECT_EQ(element.GetVariable(1), nullptr);
  EXPECT_EQ(element.GetVariable(-1), nullptr);
  EXPECT_FALSE(element.HasVariable(nullptr));
  pVariable->SetValueMin(-50.0);
  // The start value differs from the expected 0.0, so a call that returns TRUE without writing is
  // noticed.
  double dValue = 1.0;
  ASSERT_TRUE(element.GetInputMin(dValue));
  EXPECT_EQ(dValue, 0.0);  // the link's own limit
  element.m_wFlags = ELEDYN_LIMITS_FROM_VARIABLE;
  ASSERT_TRUE(element.GetInputMin(dValue));
  EXPECT_EQ(dValue, -50.0);
  ASSERT_TRUE(element.GetInputMax(dValue));
  EXPECT_EQ(dValue, 100.0);
  ASSERT_TRUE(element.GetLinkValue(dValue));
  element.GetLinks().Freigeben();
  // Without a main link there is no limit and no value to give, and even operation 2, allowed for
  // an unconnected element, is refused.
  EXPECT_FALSE(element.GetInputMin(dValue));
  EXPECT_FALSE(element.GetLinkValue(dValue));
  EXPECT_FALSE(element.CanOperate(2));
}

TEST_F(EleDynTest, TheLeftButtonReleaseStartsTheSetValueInputInsideAnOperableElement) {
  RecordingInput input;
  // A global pointer to a local object; the last step of the test clears it.
  CElementSetValueInput::Set(&input);
  ASSERT_TRUE(element.ConnectVariables());
  pVariable->RemoveConnectedObject(&element);
  EXPECT_TRUE(element.OnLButtonUp(0, CPoint(5, 6)));
  ASSERT_EQ(input.calls.size(), 1u);
  EXPECT_EQ(input.calls[0].pElement, &element);
  EXPECT_EQ(input.calls[0].point, CPoint(5, 6));  // no screen window: as given
  EXPECT_EQ(input.calls[0].rect, CRect(0, 0, 24, 20));
  // A release outside the element starts nothing.
  EXPECT_FALSE(element.OnLButtonUp(0, CPoint(30, 6)));
  // An element that may not be operated takes the release and starts nothing.
  element.m_bEnabled = FALSE;
  // TRUE with an unchanged number of calls: the element has handled the release, so it counts as
  // taken although no input starts.
  EXPECT_TRUE(element.OnLButtonUp(0, CPoint(5, 6)));
  EXPECT_EQ(input.calls.size(), 1u);
  // Without a set-value module nothing is written.
  element.m_bEnabled = TRUE;
  CElementSetValueInput::Set(nullptr);
  EXPECT_FALSE(element.OnLButtonUp(0, CPoint(5, 6)));
}

TEST_F(EleDynTest, TheCursorShowsOnlyWhileTheMainVariableMayBeSet) {
  class Typed : public CEleDyn {
   public:
    // The type number is the index under which GetCursor looks in the type table, so it must match
    // the number given to SetType below.
    int GetElementType() override { return 4; }
  } typed;
  typed.GetLinks().Add(new CDynEleVar(plant.get(), pVariable));
  const HCURSOR hCursor = LoadCursor(nullptr, IDC_HAND);
  auto* pInfo = new CEleTypInfo;
  pInfo->m_strName = u"Bar";
  pInfo->m_hCursor = hCursor;
  GetEleTypeTable().SetType(4, pInfo);
  pVariable->SetFlag(VARPAR_IN_OUT, FALSE);
  EXPECT_EQ(typed.GetCursor(), nullptr);  // the variable takes no set values
  pVariable->SetFlag(VARPAR_IN_OUT, TRUE);
  EXPECT_EQ(typed.GetCursor(), hCursor);
  EXPECT_EQ(element.GetCursor(), nullptr);  // type 0 has no cursor
  // Each entry sets one condition and takes it back, so every one of them is shown to hide the
  // cursor alone. A blocker that is not undone would make the ones after it pass for the wrong
  // reason.
  const std::function<void(CEleDyn&, bool)> blockers[] = {
      [](CEleDyn& e, bool b) { e.m_bSecondEnabled = !b; },
      [](CEleDyn& e, bool b) { e.m_bShown = !b; },
      [](CEleDyn& e, bool b) { e.m_nLockWord = b ? 1 : 0; },
  };
  for (const auto& block : blockers) {
    block(typed, true);
    EXPECT_EQ(typed.GetCursor(), nullptr);
    block(typed, false);
    EXPECT_EQ(typed.GetCursor(), hCursor);
  }
  typed.GetLinks().Freigeben();
  EXPECT_EQ(typed.GetCursor(), nullptr);
}

TEST_F(EleDynTest, TheGeneralInterlockingLocksAndFreesTheElementUntilItGoes) {
  // A general interlocking whose one condition reads bit 0 of the fixture's variable.
  InterlockedProjekt projekt;
  auto* pLock = new CVerrieg(&projekt, TRUE);
  pLock->SetName(u"Lock");
  pLock->AddVariable();
  pLock->AddAction()->AddCondition()->SetFormula(u"X01.00");
  // The snapshots are built from the variables added so far. Done earlier, there would be no entry
  // 0 for the next line to fill.
  pLock->PrepareSnapshots();
  pLock->GetSnapshots().ElementAt(0).m_pVar = pVariable;
  ASSERT_TRUE(projekt.interlockings.Add(pLock));
  // Nothing feeds the variable here, so the test plays that part: it sets the value first and then
  // tells the interlocking to evaluate, which reads the variable. The value 1 sets bit 0 and
  // locks, and 0 frees.
  auto deliver = [&](double dValue) {
    W value(QV_TYPE_INT, dValue);
    pVariable->SetValueW(&value);
    pLock->OnValues(pVariable);
  };
  CBildDoc lockedDoc(&projekt, nullptr, nullptr);
  {
    // The inner block ends the elements before the document and the project. Only then can the
    // client count show that a vanished element has left the interlocking.
    CEleDyn locked;
    locked.SetDocument(&lockedDoc);
    locked.m_dwLockObjectId = pLock->GetId();
    ASSERT_TRUE(locked.ConnectVariables());
    ASSERT_EQ(pLock->GetClientCount(), 1);
    EXPECT_EQ(locked.GetLockState(), ELE_LOCK_UNCONNECTED);  // until the interlocking has values
    deliver(1);
    EXPECT_EQ(locked.GetLockState(), ELE_LOCK_LOCKED);
    deliver(0);
    EXPECT_EQ(locked.GetLockState(), ELE_LOCK_FREE);
    // An id that names no general interlocking leaves the element free.
    CEleDyn other;
    other.SetDocument(&lockedDoc);
    other.m_dwLockObjectId = pLock->GetId() + 1;
    ASSERT_TRUE(other.ConnectVariables());
    EXPECT_EQ(other.GetLockState(), ELE_LOCK_FREE);
    // Connecting again does not join twice.
    ASSERT_TRUE(locked.ConnectVariables());
    // A second entry for the same element would remain when it leaves once, and the interlocking
    // would go on notifying a destroyed element.
    EXPECT_EQ(pLock->GetClientCount(), 1);
  }
  EXPECT_EQ(pLock->GetClientCount(), 0);
}

// On a screen opened with substitution rules the element watches the screen's own copy of the
// general interlocking, which reads the replacement; the project's interlocking keeps its
// variable and gets no client. The copy stays the screen's after the rules are gone. On a screen
// whose rules change none of its variables the element watches the project's interlocking.
TEST_F(EleDynTest, OnAScreenWithSubstitutionRulesTheElementWatchesTheScreensRemappedInterlocking) {
  InterlockedProjekt projekt;
  CVariableRT& replacement = Variable(4, u"Tank02_Level", u"TK-02");
  auto* pLock = new CVerrieg(&projekt, TRUE);
  pLock->SetName(u"Lock");
  // The link is filled in as well as the snapshot, because the substitution has to find the
  // variable in both places of the copy.
  pLock->AddVariable()->m_link = CProjektVariable(plant.get(), pVariable);
  pLock->AddAction()->AddCondition()->SetFormula(u"X01.00");
  pLock->PrepareSnapshots();
  pLock->GetSnapshots().ElementAt(0).m_pVar = pVariable;
  ASSERT_TRUE(projekt.interlockings.Add(pLock));
  auto deliver = [](CVerrieg& target, CVariableRT& variable, double dValue) {
    W value(QV_TYPE_INT, dValue);
    variable.SetValueW(&value);
    target.OnValues(&variable);
  };
  Substitution rules;
  rules.pFrom = pVariable;
  rules.pTo = &replacement;
  CBildDoc screen(&projekt, nullptr, nullptr);
  // The rules must be in place before the element connects, since connecting is what looks up the
  // interlocking and decides between copy and original.
  screen.SetSubstitution(&rules);
  {
    CEleDyn locked;
    locked.SetDocument(&screen);
    locked.m_dwLockObjectId = pLock->GetId();
    ASSERT_TRUE(locked.ConnectVariables());
    CVerrieg* pCopy = screen.FindLockObject(&projekt, pLock->GetId());
    ASSERT_NE(pCopy, nullptr);
    EXPECT_NE(pCopy, pLock);
    EXPECT_EQ(pCopy->GetVariable(0)->m_link.GetVariable(), &replacement);
    EXPECT_EQ(pCopy->GetSnapshots().ElementAt(0).m_pVar, &replacement);
    // The project's interlocking is shared by all screens, so remapping it in place would change
    // what the others react to.
    EXPECT_EQ(pLock->GetVariable(0)->m_link.GetVariable(), pVariable);
    EXPECT_EQ(pCopy->GetClientCount(), 1);
    EXPECT_EQ(pLock->GetClientCount(), 0);
    deliver(*pCopy, replacement, 1);
    EXPECT_EQ(locked.GetLockState(), ELE_LOCK_LOCKED);
    deliver(*pCopy, replacement, 0);
    EXPECT_EQ(locked.GetLockState(), ELE_LOCK_FREE);
    screen.SetSubstitution(nullptr);
    // The element is still a client of the copy. A lookup that fell back to the project's
    // interlocking, or made a new copy, would part the two.
    EXPECT_EQ(screen.FindLockObject(&projekt, pLock->GetId()), pCopy);
    EXPECT_EQ(screen.FindLockObject(&projekt, pLock->GetId() + 1), nullptr);
  }
  Substitution keepAll;
  CBildDoc plain(&projekt, nullptr, nullptr);
  plain.SetSubstitution(&keepAll);
  CEleDyn watching;
  watching.SetDocument(&plain);
  watching.m_dwLockObjectId = pLock->GetId();
  ASSERT_TRUE(watching.ConnectVariables());
  EXPECT_EQ(plain.FindLockObject(&projekt, pLock->GetId()), pLock);
  // The single client is the element of this second screen; the earlier one had joined the copy.
  EXPECT_EQ(pLock->GetClientCount(), 1);
  plain.SetSubstitution(nullptr);
}

TEST_F(EleDynTest, SubstitutionRebindsTheLinksAndCarriesTheirValueOver) {
  CVariableRT& from = Scaled(2, 1000);
  CVariableRT& to = Scaled(3, 100);
  Substitution substitution;
  substitution.pFrom = &from;
  substitution.pTo = &to;
  doc.SetSubstitution(&substitution);
  to.SetRawAlternateValue(7);
  // A value is carried over by its meaning, not its raw number: raw 500 of the old variable is 50,
  // which is raw 50 in the new one. The maximum, raw 100, means 10 and becomes raw 10. Raw 505
  // means 50.5, which the new variable cannot hold exactly, so it falls back to the alternate
  // value 7, or becomes 51 if the value is to be kept.
  struct Case {
    DWORD dwFlags;
    double dValue, dExpectedValue, dExpectedMax;
    BYTE byExpectedChanged;
  } cases[] = {
      {0, 500, 50, 10, 0},                                    // 50.0 fits; the limits convert
      {0, 505, 7, 10, 0},                                     // 50.5 does not fit: the default
      {ELE_SUBST_KEEP_VALUE, 505, 51, 10, 1},                 // kept rounded and reported
      {ELE_SUBST_LIMITS_FROM_VARIABLE, 500, 50, 100, 0},      // the new variable's limits
  };
  for (const Case& c : cases) {
    // A new link for each case, because the substitution binds it to the other variable and a
    // second pass would find nothing to replace.
    CDynEleVar link(plant.get(), &from);
    link.SetValue(c.dValue);
    link.SetMaximum(100);
    BYTE byChanged = 0;
    EXPECT_TRUE(element.SubstituteVariable(&link, c.dwFlags, &byChanged)) << c.dwFlags;
    EXPECT_EQ(link.GetVariableRT(), &to);
    EXPECT_EQ(link.GetValue(), c.dExpectedValue) << c.dwFlags << " " << c.dValue;
    EXPECT_EQ(link.GetMaximum(), c.dExpectedMax) << c.dwFlags;
    EXPECT_EQ(byChanged, c.byExpectedChanged) << c.dwFlags;
  }
  // A variable the substitution keeps, and a link without variable, stay as they are.
  CDynEleVar kept(plant.get(), pVariable);
  // Null is accepted for the changed flag here, where nothing is replaced.
  EXPECT_FALSE(element.SubstituteVariable(&kept, 0, nullptr));
  EXPECT_EQ(kept.GetVariableRT(), pVariable);
  CDynEleVar empty;
  EXPECT_FALSE(element.SubstituteVariable(&empty, 0, nullptr));
  // The rules are a local and end before the fixture's document.
  doc.SetSubstitution(nullptr);
}

TEST_F(EleDynTest, SetValueLimitPropertiesSetTheMainLinksLimits) {
  CVariableRT& scaled = Scaled(2, 1000);
  element.GetLinks().Freigeben();
  element.GetLinks().Add(new CDynEleVar(plant.get(), &scaled));
  auto* pMin = new CDynamicSollwertMinValue;
  pMin->m_dValue = 25;
  auto* pMax = new CDynamicSollwertMaxValue;
  pMax->m_dValue = 75;
  element.GetDynamics().AddTail(pMin);
  element.GetDynamics().AddTail(pMax);
  element.UpdateFromDynamics();
  // The properties hold values in the variable's unit while the link holds raw ones. With 1000 raw
  // steps for 100, 25 becomes 250 and 75 becomes 750.
  EXPECT_EQ(element.GetDynEleVar(0)->GetMinimum(), 250.0);
  EXPECT_EQ(element.GetDynEleVar(0)->GetMaximum(), 750.0);
  element.m_wFlags = ELEDYN_LIMITS_FROM_VARIABLE;
  pMin->m_dValue = 10;
  element.UpdateFromDynamics();
  // With the limits taken from the variable the property is ignored; otherwise its new value 10
  // would have set the minimum to 100.
  EXPECT_EQ(element.GetDynEleVar(0)->GetMinimum(), 250.0);
}

TEST_F(EleDynTest, ARightDoubleClickEndsTheBlinkingOfEveryLinksVariable) {
  CVariableRT& second = Variable(2, u"Second", u"");
  element.GetLinks().Add(new CDynEleVar(plant.get(), &second));
  for (CVariableRT* p : {pVariable, &second}) {
    p->SetBlinking(TRUE);
    p->SetRemaBlink(TRUE);
    // The variable tells its connected objects about a change, so without this entry the element
    // would not hear that the blinking ended.
    p->AddConnectedObject(&element);
  }
  element.OnRButtonDblClk(0, CPoint(1, 1));
  for (CVariableRT* p : {pVariable, &second}) {
    EXPECT_FALSE(p->IsBlinking());
    EXPECT_FALSE(p->GetRemaBlink());
    p->RemoveConnectedObject(&element);
  }
  // The element was told and waits for its repaint.
  void* pValue = nullptr;
  // Only the presence of the element as a key counts; the value stored with it is not looked at.
  EXPECT_TRUE(doc.m_ChangedEle.Lookup(&element, pValue));
}

TEST_F(EleDynTest, AnElementReleasesItsHotKeyWhenItGoes) {
  class Registry : public CTastenListe {
   public:
    BOOL Remove(POSITION pos) override {
      removed.push_back(pos);
      return TRUE;
    }
    std::vector<POSITION> removed;
  } registry;
  CVynor::SetHotkeyList(&registry);
  int nEntry = 0;
  {
    CEleDyn bound;
    // The address of a local serves as a position that is not null and can be recognised. The
    // registry only records it and does not follow it.
    bound.m_posHotKey = reinterpret_cast<POSITION>(&nEntry);
    CEleDyn unbound;
  }
  CVynor::SetHotkeyList(nullptr);
  // Exactly one entry: the element without a hot key must not ask for a removal.
  EXPECT_EQ(registry.removed, std::vector<POSITION>{reinterpret_cast<POSITION>(&nEntry)});
}

TEST(EleDynDrawing, WithoutTheApplicationsOutlineOptionNoOutlineIsDrawn) {
  CEleDyn element;
  element.m_rect = CRect(2, 2, 10, 10);
  Picture picture;
  element.DrawElementOutline(picture.dc());
  // Row 2 is the top edge of the element, where an outline would be seen.
  EXPECT_EQ(picture.Row(2, 12), std::string(12, '.'));
}

TEST_F(EleDynTest, InTheScreenWindowTheInputIsZoomedAndTheElementRepaintsAtOnce) {
  // Declared first and so destroyed last, because the windows below need the display.
  projekt_test::Display display;
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 10, 20, 400, 300, nullptr, nullptr));
  auto* pView = new ZoomedView(frame);
  doc.m_pView = pView;
  // Creating the window leaves all of it marked for repaint. Clearing that first makes the update
  // rectangle show the element alone.
  pView->ValidateRect(nullptr);
  element.InvalidateInView();
  CRect update;
  EXPECT_TRUE(pView->GetUpdateRect(&update));
  EXPECT_EQ(update, CRect(0, 0, 24, 20));

  RecordingInput input;
  CElementSetValueInput::Set(&input);
  ASSERT_TRUE(element.ConnectVariables());
  pVariable->RemoveConnectedObject(&element);
  EXPECT_TRUE(element.OnLButtonUp(0, CPoint(5, 6)));
  CElementSetValueInput::Set(nullptr);
  ASSERT_EQ(input.calls.size(), 1u);
  // Zoomed, then in screen coordinates of the frame at (10, 20).
  EXPECT_EQ(input.calls[0].point, CPoint(20, 32));
  EXPECT_EQ(input.calls[0].rect, CRect(10, 20, 58, 60));
  // The document lets go of the view before the window is destroyed, so the fixture's teardown
  // meets no dead pointer.
  doc.m_pView = nullptr;
  pView->DestroyWindow();
  frame.DestroyWindow();
}
