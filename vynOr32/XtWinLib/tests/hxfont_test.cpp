/*
 * Tests a HXFontMgr from the first font put in to the handles it gives out. HXFontPut turns a
 * LOGFONTW into an id that counts from 1, so id n is fonts[n - 1], and the reference count in that
 * slot decides whether it is reused or saved. Saving and loading go through a memory stream whose
 * bytes are compared with, or built from, Record. Font and Record must therefore describe the same
 * font field by field: a change to one needs the same change in the other.
 */
#include <gtest/gtest.h>

#include <string>

#include "XtWinLibTesting.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxfont.h"

namespace {

using namespace xtwinlib_test;

// Owns the manager and empties it at scope end. Copying is deleted because two copies would empty
// the same storage twice.
struct Fonts {
  HXFontMgr manager{};
  Fonts() = default;
  Fonts(const Fonts&) = delete;
  ~Fonts() { HXFontMgrEmpty(&manager); }
};

LOGFONTW Font(LPCWSTR face, LONG height = -10, LONG weight = 400) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfItalic = 1;
  font.lfCharSet = 2;
  hstrcpyn(font.lfFaceName, face, LF_FACESIZE);
  return font;
}

// The stored record of Font(face, height, weight).
Lay& Record(Lay& lay, WORD id, const std::u16string& face, LONG height = -10, LONG weight = 400) {
  // The dwords follow LOGFONTW: height, width, escapement, orientation, weight. In the byte row,
  // the 1 is the italic flag and the 2 the character set that Font sets.
  lay.w(id).dw(static_cast<DWORD>(height)).dw(0).dw(0).dw(0).dw(static_cast<DWORD>(weight));
  lay.b(1).b(0).b(0).b(2).b(0).b(0).b(0).b(0);
  return WideString(lay, face);
}

TEST(HXFontMgr, TheSameFontInAnyLetterCaseSharesItsSlot) {
  Fonts fonts;
  const LOGFONTW a = Font(u"Arial"), b = Font(u"ARIAL");
  EXPECT_EQ(HXFontPut(&fonts.manager, &a), 1);
  EXPECT_EQ(HXFontPut(&fonts.manager, &b), 1);
  // A put that finds the font still counts a reference, so two puts give 2.
  EXPECT_EQ(fonts.manager.fonts[0].refs, 2u);
  const LOGFONTW bold = Font(u"Arial", -10, 700);
  EXPECT_EQ(HXFontPut(&fonts.manager, &bold), 2);
}

TEST(HXFontMgr, ReleasingTheLastCellReferenceFreesTheSlotForTheNextFont) {
  Fonts fonts;
  const LOGFONTW a = Font(u"A"), b = Font(u"B");
  const WORD id = HXFontPut(&fonts.manager, &a);
  // The put leaves the count at 1 and this makes it 2. Releasing then gives 0, not 1: the
  // reference from the put goes with the last cell's.
  HXFontAddRef(&fonts.manager, id);
  HXFontRelease(&fonts.manager, id);
  EXPECT_EQ(fonts.manager.fonts[0].refs, 0u);
  EXPECT_EQ(HXFontPut(&fonts.manager, &b), id);
  EXPECT_EQ(fonts.manager.count, 1);
  HXFontRelease(&fonts.manager, 9);  // no such slot
}

TEST(HXFontMgr, OnlyFontsThatCellsUseAreSaved) {
  Fonts fonts;
  const LOGFONTW unused = Font(u"U"), used = Font(u"Face", -16, 700);
  HXFontPut(&fonts.manager, &unused);
  const WORD id = HXFontPut(&fonts.manager, &used);
  HXFontAddRef(&fonts.manager, id);
  StreamPtr out(SNewMem(0, 64));
  ASSERT_EQ(HXFontMgrSave(&fonts.manager, out.get()), 0);
  Lay expected;
  // Two slots, one record, and the record carries id 2. Slot 1 is left out but still counted, so
  // the saved font keeps its id after loading.
  Record(expected.w(2).w(1), 2, u"Face", -16, 700);
  EXPECT_EQ(BytesOf(out.get()), Bytes(expected));

  Fonts loaded;
  SSeek(out.get(), 0);
  ASSERT_EQ(HXFontMgrLoad(&loaded.manager, out.get()), 0);
  EXPECT_EQ(loaded.manager.count, 2);
  EXPECT_EQ(loaded.manager.fonts[0].refs, 0u);
  EXPECT_EQ(loaded.manager.fonts[1].refs, 1u);
  EXPECT_EQ(std::u16string(loaded.manager.fonts[1].lf.lfFaceName), u"Face");
  EXPECT_EQ(loaded.manager.fonts[1].lf.lfWeight, 700);
}

TEST(HXFontMgr, LoadGivesFiveSlotsWithOnlyTheRecordedOneUsed) {
  Lay block;
  Record(block.w(5).w(1), 3, u"Three");
  auto stream = StreamOf(block);
  Fonts fonts;
  ASSERT_EQ(HXFontMgrLoad(&fonts.manager, stream.get()), 0);
  ASSERT_EQ(fonts.manager.count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fonts.manager.fonts[i].refs, i == 2 ? 1u : 0u);
}

TEST(HXFontMgr, LoadRefusesBadIdsAndCutBlocks) {
  Lay badId, cut;
  Record(badId.w(2).w(1), 3, u"X");
  Record(cut.w(2).w(1), 1, u"Cut");
  Bytes cutBytes = cut;
  cutBytes.pop_back();
  // In order: id 3 with two slots, a record short of its last byte, a block without its record
  // count, and a record that stops after id 0.
  for (const Bytes& bytes : {Bytes(badId), cutBytes, Bytes(Lay().w(2)), Bytes(Lay().w(1).w(1).w(0))}) {
    auto stream = StreamOf(bytes);
    Fonts fonts;
    EXPECT_EQ(HXFontMgrLoad(&fonts.manager, stream.get()), -14);
  }
}

TEST(HXFontMgr, TheCacheKeepsFortyHandlesMostRecentFirst) {
  Fonts fonts;
  for (int i = 0; i < 41; ++i) {
    // Heights -8 to -48 make 41 different fonts, so no two share a slot.
    const LOGFONTW font = Font(u"Cached", -8 - i);
    HXFontPut(&fonts.manager, &font);
  }
  // The 41st handle pushes out id 1, the oldest, which leaves id 2 last at entries[39].
  for (WORD id = 1; id <= 41; ++id) HXFontGet(&fonts.manager, id);
  const HXFontCache* cache = fonts.manager.mru;
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->entries[0].id, 41);
  EXPECT_EQ(cache->entries[39].id, 2);
  EXPECT_EQ(cache->entries[40].id, 0);
  EXPECT_EQ(cache->entries[40].font, nullptr);
  // Asking for a cached id moves it to the front.
  const HFONT five = HXFontGet(&fonts.manager, 5);
  EXPECT_EQ(cache->entries[0].id, 5);
  EXPECT_EQ(cache->entries[0].font, five);
  EXPECT_EQ(cache->entries[1].id, 41);
  EXPECT_EQ(HXFontGet(&fonts.manager, 0), nullptr);
  EXPECT_EQ(HXFontGet(&fonts.manager, 42), nullptr);
}

}  // namespace
