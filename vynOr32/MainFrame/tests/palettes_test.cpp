// The project's palettes: the stored collection byte by byte, colour names shared by every
// palette, generated names, the property rules and the resolution of palette colours.
#include <gtest/gtest.h>

#include "../../App/tests/AppTesting.h"
#include "../../RiDira32/tests/DispatchIdentity.h"
#include "DrvCfgBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/MainFrame/QV_Palettes.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropServices.h"

namespace {

// The first word of the records laid out here, and the version handed to each serialization
// context.
constexpr WORD kVersion = 6500;

class PaletteProject {
 public:
  // The modules are created in the constructor, before a test can call Palettes(), which
  // dereferences the project's pointer without a check.
  PaletteProject() : m_projekt(u"COLOURS", nullptr, FALSE) { m_projekt.CreateModules(); }
  CProjekt* Get() { return &m_projekt; }
  QV_CPalettes& Palettes() { return *m_projekt.GetPalettes(); }

 private:
  CProjekt m_projekt;
};

// The collection's record: tag, the palette list (version word 0, the palettes as objects of
// class QV_CPalette), the names.
Bytes LayCollection() {
  ByteLayout b;
  // The two leading words are the tag, then come the list's version word 0 and the number of
  // palettes, 2.
  b.U16(kVersion).U16(1).U16(0).U16(2);
  // A new class record, then the palette: tag, name, two colours.
  b.U16(0xFFFF).U16(0).U16(11);
  // The name follows its length, 11, as single bytes without a terminator, unlike the palette and
  // colour names, which go through WStr.
  for (char c : std::string("QV_CPalette")) b.U8(static_cast<BYTE>(c));
  b.U16(kVersion).U16(1).WStr(u"Day").U16(2).U32(0x0000FF).U32(0x00FF00);
  // The class again, by its index (1).
  b.U16(0x8001).U16(kVersion).U16(1).WStr(u"Night").U16(2).U32(0x101010).U32(0x202020);
  // There are as many names as each palette has colours, because entry i of every palette belongs
  // to name i.
  b.U16(2).WStr(u"Alarm").WStr(u"Normal");
  return b;
}

void Load(QV_CPalettes& palettes, CProjekt* pProjekt, const Bytes& bytes) {
  Loaded(bytes, [&](CArchive& ar) {
    // Serialize receives only the archive, so the context is set up around it beforehand and stays
    // alive until the call returns.
    QV_CSerialize context(&ar, pProjekt, QV_CSerialize::NilUuid, kVersion);
    palettes.Serialize(ar);
  });
}

using app_test::ReadText;
using app_test::WriteText;

TEST(Palettes, TheCollectionLoadsAndStoresItsRecordByteForByte) {
  PaletteProject projekt;
  QV_CPalettes& palettes = projekt.Palettes();
  Load(palettes, projekt.Get(), LayCollection());
  ASSERT_EQ(palettes.GetCount(), 2);
  EXPECT_EQ(palettes.GetColorNameCount(), 2);
  EXPECT_EQ(palettes.GetColorName(1), CString(u"Normal"));
  // Index 2 is just past the two names and gives an empty text instead of an error.
  EXPECT_EQ(palettes.GetColorName(2), CString());
  QV_CPalette* pNight = palettes.FindByName(u"Night");
  ASSERT_NE(pNight, nullptr);
  EXPECT_EQ(pNight->GetColor(1), 0x202020u);
  // A palette answers white for an entry it does not have.
  EXPECT_EQ(pNight->GetColor(2), PALETTE_WHITE);
  // The record holds no project; the loaded palettes get theirs from the collection or the
  // context.
  EXPECT_EQ(pNight->GetProjekt(), projekt.Get());
  EXPECT_EQ(palettes.GetFirstPalette()->GetName(), CString(u"Day"));

  const Bytes stored = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, projekt.Get(), QV_CSerialize::NilUuid, kVersion);
    palettes.Serialize(ar);
  });
  // An exact match also fixes the order of the palettes and the short class reference for the
  // second one.
  EXPECT_EQ(stored, LayCollection());
}

TEST(Palettes, AnotherClassInThePaletteListIsRefused) {
  ByteLayout b;
  // The class name has 12 letters here: the list announces one object, and that object is a
  // collection, not a palette.
  b.U16(kVersion).U16(1).U16(0).U16(1).U16(0xFFFF).U16(0).U16(12);
  for (char c : std::string("QV_CPalettes")) b.U8(static_cast<BYTE>(c));
  // The body is a complete empty collection, so the record does not end early and the refusal
  // comes from the class.
  b.U16(kVersion).U16(1).U16(0).U16(0).U16(0);
  PaletteProject projekt;
  bool bRefused = false;
  try {
    Load(projekt.Palettes(), projekt.Get(), b);
  } catch (CException* e) {
    bRefused = true;
    // MFC exceptions are thrown as pointers, and whoever catches one without passing it on has to
    // release it through Delete.
    e->Delete();
  }
  EXPECT_TRUE(bRefused);
}

TEST(Palettes, ColourNamesAndPalettesGrowTogetherWithGeneratedNames) {
  QV_CPalettes palettes;
  // The return value is the index of the new name, and an empty text is replaced by "Color " and
  // that index.
  EXPECT_EQ(palettes.AddColorName(u""), 0);
  EXPECT_EQ(palettes.GetColorName(0), CString(u"Color 0"));
  QV_CPalette* p0 = palettes.AddPalette(u"");
  QV_CPalette* pSecond = palettes.AddPalette(u"");
  EXPECT_EQ(p0->GetName(), CString(u"Palette 0"));
  EXPECT_EQ(pSecond->GetName(), CString(u"Palette 1"));
  // Renaming leaves "Palette 0" and "Palette 2" in use. The next generated name takes the free
  // number 1; using the count, 2, would collide.
  pSecond->SetName(u"Palette 2");
  EXPECT_EQ(palettes.AddPalette(u"")->GetName(), CString(u"Palette 1"));
  // One colour name existed when the palette was made, so it starts with one entry, filled with
  // white.
  EXPECT_EQ(p0->GetSize(), 1);
  EXPECT_EQ(p0->GetColor(0), PALETTE_WHITE);

  EXPECT_EQ(palettes.AddColorName(u"Alarm"), 1);
  // A new colour name lengthens the palettes that already exist.
  EXPECT_EQ(p0->GetSize(), 2);
  EXPECT_EQ(palettes.FindColorName(u"Alarm"), 1);
  // Names are compared with regard to case, and -1 means not found.
  EXPECT_EQ(palettes.FindColorName(u"alarm"), -1);
  // Going from 2 to 4 names fills the new places with generated ones, each numbered by its index.
  EXPECT_EQ(palettes.SetColorCount(4), 4);
  EXPECT_EQ(palettes.GetColorName(3), CString(u"Color 3"));
  EXPECT_EQ(pSecond->GetSize(), 4);
  EXPECT_TRUE(palettes.IsListModified());

  // Writing past the end lengthens this palette: index 6 makes the size 7, and the entries skipped
  // on the way are white.
  p0->SetColor(6, 0x123456);
  EXPECT_EQ(p0->GetSize(), 7);
  EXPECT_EQ(p0->GetColor(5), PALETTE_WHITE);
  EXPECT_TRUE(palettes.RemovePalette(pSecond));
  EXPECT_EQ(palettes.GetCount(), 2);
  QV_CPalette stray;
  // A palette the collection does not hold is refused and stays with the caller, here on the
  // stack.
  EXPECT_FALSE(palettes.RemovePalette(&stray));
  palettes.RemoveAllPalettes();
  EXPECT_EQ(palettes.GetCount(), 0);
  // Emptying the collection also resets the mark that the earlier additions had set.
  EXPECT_FALSE(palettes.IsListModified());
}

TEST(Palettes, PropertiesSplitTheirTextsAndRefuseTakenNames) {
  PaletteProject projekt;
  QV_CPalettes& palettes = projekt.Palettes();
  palettes.AddColorName(u"Alarm");
  QV_CPalette* pDay = palettes.AddPalette(u"Day");
  QV_CPalette* pNight = palettes.AddPalette(u"Night");

  // Three parts against one existing name: "Alarm" is replaced, two names are added, and both
  // palettes grow to three entries.
  EXPECT_EQ(WriteText(&palettes, u"ColorNames", u"Red;Green;Blue"), PROP_OK);
  // Reading puts a semicolon behind each name, the last one included, so the text differs from the
  // one written.
  EXPECT_EQ(ReadText(&palettes, u"ColorNames"), CString(u"Red;Green;Blue;"));
  EXPECT_EQ(pDay->GetSize(), 3);
  EXPECT_EQ(pNight->GetColor(2), PALETTE_WHITE);

  // One part more than entries: the surplus is ignored; an empty part leaves its entry.
  EXPECT_EQ(WriteText(pDay, u"PaletteColors", u"#FF0000;;#0000FF;#00FF00"), PROP_OK);
  // The second entry was never set, so its empty part leaves it white.
  EXPECT_EQ(ReadText(pDay, u"PaletteColors"), CString(u"#FF0000;#FFFFFF;#0000FF;"));
  EXPECT_EQ(pDay->GetColor(0), RGB(255, 0, 0));

  EXPECT_EQ(WriteText(pNight, u"PaletteName", u"Day"), PROP_OUTOFLIMITS);
  EXPECT_EQ(pNight->GetName(), CString(u"Night"));
  EXPECT_EQ(WriteText(pNight, u"PaletteName", u"Evening"), PROP_OK);
  {
    // The guard sets the palette's property state for this block only. In that state the "@" name
    // is refused, and the previous name stays.
    CPropStateGuard editing(pNight, 1);
    EXPECT_EQ(pNight->SetNameProp(u"@Key", 0), PROP_OUTOFLIMITS);
  }
  EXPECT_EQ(pNight->GetName(), CString(u"Evening"));

  // The node: the count, a palette, a new one beyond the last.
  CPropEntryZT_KNOTEN* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(palettes.FindPropByName(u"Palette"));
  ASSERT_NE(pNode, nullptr);
  DWORD dwCount = 0;
  CPropBase* pChild = nullptr;
  pNode->CallNodeGetter(&palettes, -1, dwCount, pChild, nullptr);
  EXPECT_EQ(dwCount, 2u);
  pNode->CallNodeGetter(&palettes, 1, dwCount, pChild, nullptr);
  EXPECT_EQ(pChild, pNight);
  pNode->CallNodeGetter(&palettes, 2, dwCount, pChild, nullptr);
  EXPECT_EQ(pChild, nullptr);
  // Index 2 equals the count, so the setter appends a palette and returns it in pChild.
  EXPECT_EQ(pNode->CallNodeSetter(&palettes, 2, dwCount, pChild), PROP_OK);
  ASSERT_EQ(palettes.GetCount(), 3);
  EXPECT_EQ(pChild, palettes.GetPaletteAt(2));
  // The new palette matches the three colour names from the start.
  EXPECT_EQ(palettes.GetPaletteAt(2)->GetSize(), 3);
}

TEST(Palettes, PaletteColoursResolveThroughTheActivePalette) {
  PaletteProject projekt;
  QV_CPalettes& palettes = projekt.Palettes();
  palettes.AddColorName(u"Alarm");
  palettes.AddColorName(u"");
  QV_CPalette* pDay = palettes.AddPalette(u"Day");
  pDay->SetColor(0, RGB(200, 0, 0));
  // Without an active palette a palette colour stays as it is.
  EXPECT_EQ(GetRGBValue(projekt.Get(), 0x80000000), 0x80000000u);
  projekt.Get()->SetCurrentPalette(pDay);
  // The high bit marks a palette colour and the low part is the index, so 0x80000000 means entry 0
  // of the active palette.
  EXPECT_EQ(GetRGBValue(projekt.Get(), 0x80000000), RGB(200, 0, 0));
  // The palette has two entries, so index 2 is past its end and gives white, not the unresolved
  // value.
  EXPECT_EQ(GetRGBValue(projekt.Get(), 0x80000002), PALETTE_WHITE);
  // Without the high bit the value is already a plain colour and passes unchanged.
  EXPECT_EQ(GetRGBValue(projekt.Get(), 0x00123456), 0x00123456u);
  CString text;
  GetColorText(text, projekt.Get(), 0x80000000);
  EXPECT_EQ(text, CString(u"Alarm"));
  // There is no name at index 5, so a fixed text is given.
  GetColorText(text, projekt.Get(), 0x80000005);
  EXPECT_EQ(text, CString(u"Unnamed color"));
  GetColorText(text, projekt.Get(), RGB(255, 0, 0));
  EXPECT_EQ(text, CString(u"#FF0000"));
  // Takes the palette out of the project again before the project and its palettes are torn down.
  projekt.Get()->SetCurrentPalette(nullptr);
}

TEST(Palettes, AColourEntryEditsItsPaletteAndTheSharedName) {
  PaletteProject projekt;
  QV_CPalettes& palettes = projekt.Palettes();
  palettes.AddColorName(u"Alarm");
  QV_CPalette* pDay = palettes.AddPalette(u"Day");
  palettes.AddPalette(u"Night");
  // The entry refers to index 0 of pDay and keeps no colour of its own, so the writes below show
  // up in the palette and the collection.
  QV_CColor entry(projekt.Get(), 0, pDay);
  EXPECT_EQ(ReadText(&entry, u"PaletteName"), CString(u"Day"));
  EXPECT_EQ(ReadText(&entry, u"ColorName"), CString(u"Alarm"));
  EXPECT_EQ(WriteText(&entry, u"PaletteName", u"Night"), PROP_OUTOFLIMITS);
  EXPECT_EQ(WriteText(&entry, u"PaletteName", u"Morning"), PROP_OK);
  EXPECT_EQ(pDay->GetName(), CString(u"Morning"));
  EXPECT_EQ(WriteText(&entry, u"ColorName", u"Warning"), PROP_OK);
  // Colour names belong to the collection, so this renames the entry for "Night" as well.
  EXPECT_EQ(palettes.GetColorName(0), CString(u"Warning"));
  EXPECT_EQ(entry.SetColorValueProp(RGB(1, 2, 3), 0), PROP_OK);
  EXPECT_EQ(pDay->GetColor(0), RGB(1, 2, 3));
}

TEST(ProjektColor, AColourOfTheOwnProjectStoresItsLinkTagAndWord) {
  PaletteProject projekt;
  CProjektColor color(projekt.Get(), projekt.Get(), 0x80000005);
  // The text shows the word as a signed number: 0x80000005 is -2147483648 + 5 = -2147483643.
  EXPECT_EQ(color.GetText(), CString(u"#-2147483643"));
  // The caller owns the clone, hence the unique_ptr. Changing its colour must leave the source
  // untouched.
  std::unique_ptr<CProjektColor> pClone(color.Clone());
  EXPECT_TRUE(pClone->IsEqual(&color));
  pClone->SetColor(7);
  EXPECT_FALSE(pClone->IsEqual(&color));
  CProjektColor copy;
  copy = *pClone;
  EXPECT_EQ(copy.GetColor(), 7u);

  const Bytes stored = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, projekt.Get(), QV_CSerialize::NilUuid, kVersion);
    color.Serialize(ar);
  });
  // The link's bytes are taken from a link stored alone, so the comparison covers only what the
  // colour adds behind it.
  const Bytes link = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, projekt.Get(), QV_CSerialize::NilUuid, kVersion);
    CProjektLinkBase(projekt.Get()).Serialize(ar);
  });
  // The link, then the tag of the own project (version 5212, older than the two-word tags: the
  // sub-version alone), then the colour word.
  ASSERT_EQ(projekt.Get()->GetVersion(), 5212);
  const Bytes expected = ByteLayout().Append(link).U16(1).U32(0x80000005);
  EXPECT_EQ(stored, expected);
  CProjektColor back;
  Loaded(stored, [&](CArchive& ar) {
    QV_CSerialize context(&ar, projekt.Get(), QV_CSerialize::NilUuid, kVersion);
    back.Serialize(ar);
  });
  EXPECT_EQ(back.GetColor(), 0x80000005u);
}

}  // namespace

TEST(Palettes, TheCollectionNamesItsDispatchInterface) {
  PaletteProject projekt;
  // FALSE asks for the interface without adding a reference, so nothing has to be released here.
  ridira_test::ExpectDispatchInterface(projekt.Palettes().GetIDispatch(FALSE), IID_IColorPalettes, "palettes");
  ridira_test::ExpectLibraryDispIds(projekt.Palettes().GetIDispatch(FALSE), "palettes");
}

