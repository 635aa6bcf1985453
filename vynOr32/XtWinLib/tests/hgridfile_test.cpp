/*
 * Checks the stored form of a grid byte by byte, then field limits, file lookup, comparison and
 * scaling. Head, FieldEntry, Text and Char lay out the expected bytes by hand, so a saved grid is
 * compared with a layout that does not come from HGridSave itself. Saving runs through the
 * callback Collect into a byte vector, and loading runs through Deliver from a Source that refuses
 * to read past its end. The same hand-made bytes, cut short or given another version word, serve
 * as input for the loader's failure cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArchiveBytes.h"
#include "QvTempFolder.h"
#include "platform/ui.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HGridFile.h"

namespace {

using archive_bytes::Lay;

// Lets GridPtr release a grid through HGridDestroy, also when an ASSERT leaves the test early.
struct GridFree {
  void operator()(HGrid* grid) const { HGridDestroy(grid); }
};
using GridPtr = std::unique_ptr<HGrid, GridFree>;

// Appends each block at the end, so the vector holds the blocks in the order written. The answer 0
// means the block was taken, while Deliver uses -1 for a failure.
int Collect(void* context, const void* bytes, DWORD count) {
  auto* out = static_cast<Bytes*>(context);
  out->insert(out->end(), static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + count);
  return 0;
}

// Points to the bytes without owning them, so they must outlive the load.
struct Source {
  const Bytes* bytes;
  std::size_t position = 0;
};

// A block is delivered whole or not at all: with 5 bytes left, a request for 6 answers -1 and
// leaves position unchanged. Because position never passes the size, the unsigned subtraction
// cannot wrap.
int Deliver(void* context, void* buffer, DWORD count) {
  auto* source = static_cast<Source*>(context);
  if (count > source->bytes->size() - source->position) return -1;
  std::memcpy(buffer, source->bytes->data() + source->position, count);
  source->position += count;
  return 0;
}

// The caller owns the returned grid, and the Source lives only for the duration of the call.
HGrid* Load(const Bytes& bytes) {
  Source source{&bytes};
  return HGridLoad(Deliver, &source);
}

// Three bytes per class character: 'n' becomes FE 6E 00.
Lay& Char(Lay& lay, char16_t c) { return lay.b(0xFE).w(c); }
// The count is written even when characters is false, which gives the title form of the later
// versions. With characters, "0.0" takes 2 + 2 + 6 = 10 bytes.
Lay& Text(Lay& lay, const std::u16string& text, bool characters = true) {
  lay.w(0xFFFE).w(static_cast<WORD>(text.size()));
  if (characters)
    for (char16_t c : text) lay.w(c);
  return lay;
}

// A field entry: flags 0, width 60, height 0, size 4, (n, l), (0, 0), kind 'e', style 0, name, format.
Lay& FieldEntry(Lay& lay, const std::u16string& name, bool oneByteClass = false) {
  // With the name "Wert" an entry is 48 bytes long. oneByteClass shortens only the first character
  // pair, from 6 bytes to 2, and so gives 44.
  lay.w(0).w(60).w(0).w(4);
  if (oneByteClass)
    lay.b('n').b('l');
  else
    Char(Char(lay, 'n'), 'l');
  Char(Char(lay, 0), 0);
  lay.w('e').dw(0);
  Text(lay, name);
  return Text(lay, u"0.0");
}

// Size 0 is passed for both fields; for the pair 'n', 'l' the grid works out 4 bytes, the size
// FieldEntry expects.
GridPtr TwoFieldGrid(const char16_t* title) {
  GridPtr grid(HGridCreate(title, 0x180, 0, 0, 20, 35, 22, 0));
  HGAddField(grid.get(), HGFieldCreate(u"Wert", 0, 60, 0, 'n', 'l', 0, 0, 0, 'e', 0, u"0.0"));
  HGAddField(grid.get(), HGFieldCreate(u"Name", 0, 60, 0, 'n', 'l', 0, 0, 0, 'e', 0, u"0.0"));
  return grid;
}

// With an empty title the header takes 20 bytes, and 26 from version 0x4849 on, because of the
// extra 4-byte and 2-byte values at its end. The field count is not part of it; the tests add that
// themselves.
Bytes Head(WORD version, const std::u16string& title, bool characters) {
  Lay lay;
  lay.w(version).dw(0x180).w(0).w(20).w(35).w(22);
  Text(lay, title, characters);
  lay.w(22);
  if (version >= 0x4849) lay.dw(0).w(0);
  return lay;
}

TEST(HGridFile, Version4848KeepsTheTitlesCharacters) {
  GridPtr grid = TwoFieldGrid(u"ab");
  Bytes written;
  ASSERT_EQ(HGridSave(Collect, &written, 0x4848, grid.get()), 1);
  Lay expected;
  expected.bytes(Head(0x4848, u"ab", true)).w(2);
  FieldEntry(FieldEntry(expected, u"Wert"), u"Name");
  EXPECT_EQ(written, Bytes(expected));
  // Pins the low-byte-first order of Lay with literal bytes, since the other expectations are
  // built with Lay and could not show an error in it.
  EXPECT_EQ(Bytes(Lay().w(0xFFFE).w(2).w('a').w('b')), (Bytes{0xFE, 0xFF, 0x02, 0x00, 0x61, 0x00, 0x62, 0x00}));

  GridPtr back(Load(written));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->version, 0x4848);
  EXPECT_EQ(std::u16string(back->lpTitle), u"ab");
  EXPECT_EQ(back->flags, 0x180u);
  EXPECT_EQ(back->headerHeight, 22);
  ASSERT_EQ(HGFieldCount(back.get()), 2);
  EXPECT_EQ(std::u16string(HGGetField(back.get(), 1)->lpName), u"Name");
  EXPECT_EQ(HGGetField(back.get(), 1)->offset, 4);
  // The two fields take 4 bytes each, yet the record size is 12, so a record buffer must be sized
  // by HGRecordSize and not by the sum of the fields.
  EXPECT_EQ(HGRecordSize(back.get()), 12);
}

// Later versions keep the title's count without its characters (stored files rely on it).
TEST(HGridFile, Version484AWritesTheTitlesCountOnly) {
  GridPtr grid = TwoFieldGrid(u"Plan");
  Bytes written;
  ASSERT_EQ(HGridSave(Collect, &written, 0x484A, grid.get()), 1);
  Lay expected;
  expected.bytes(Head(0x484A, u"Plan", false)).w(2);
  FieldEntry(FieldEntry(expected, u"Wert"), u"Name");
  EXPECT_EQ(written, Bytes(expected));
  GridPtr back(Load(written));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->lpTitle, nullptr);
  EXPECT_EQ(std::u16string(HGGetField(back.get(), 0)->lpFmt), u"0.0");  // fields keep their texts
}

TEST(HGridFile, Version4847GetsBothScrollBars) {
  // The file holds only the flags 0x180, so both scroll bar flags checked below are added by the
  // loader.
  Lay file;
  file.bytes(Head(0x4847, u"", true)).w(1);
  FieldEntry(file, u"Wert", true);  // one-byte class characters
  GridPtr grid(Load(file));
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->flags, 0x180u | kHGridHScroll | kHGridVScroll);
  EXPECT_EQ(grid->metricsFlags, 0u);
  EXPECT_EQ(grid->initialRecords, 0);
  ASSERT_EQ(HGFieldCount(grid.get()), 1);
  EXPECT_EQ(HGGetField(grid.get(), 0)->class1, 'n');
  EXPECT_EQ(HGGetField(grid.get(), 0)->sub1, 'l');
}

TEST(HGridFile, OtherVersionsAreRefused) {
  // The two values lie directly outside the accepted range 0x4847 to 0x484A.
  for (WORD version : {WORD{0x4846}, WORD{0x484B}}) {
    const Bytes file = Head(version, u"", true);
    Source source{&file};
    EXPECT_EQ(HGridLoad(Deliver, &source), nullptr);
    EXPECT_EQ(source.position, 2u);  // nothing after the version
    Bytes written;
    GridPtr grid = TwoFieldGrid(nullptr);
    EXPECT_EQ(HGridSave(Collect, &written, version, grid.get()), 0);
    EXPECT_TRUE(written.empty());
  }
}

// A file cut inside the third field entry gives the two fields before it; one cut in the header gives nothing.
TEST(HGridFile, ACutFileKeepsTheFieldsReadBefore) {
  Lay file;
  file.bytes(Head(0x4849, u"", true)).w(3);
  FieldEntry(FieldEntry(file, u"A"), u"B");
  // The header, the count word and two entries of 42 bytes give 26 + 2 + 84 = 112. The loop
  // therefore cuts at 112 to 153, starting with a third entry of which no byte is left.
  const std::size_t third = file.get().size();
  FieldEntry(file, u"C");
  const Bytes whole = file;
  for (std::size_t cut = third; cut < whole.size(); ++cut) {
    GridPtr grid(Load(Bytes(whole.begin(), whole.begin() + cut)));
    ASSERT_TRUE(grid) << cut;
    EXPECT_EQ(HGFieldCount(grid.get()), 2) << cut;
  }
  GridPtr all(Load(whole));
  EXPECT_EQ(HGFieldCount(all.get()), 3);
  const std::size_t headEnd = Head(0x4849, u"", true).size();
  for (std::size_t cut = 0; cut < headEnd; ++cut) EXPECT_EQ(Load(Bytes(whole.begin(), whole.begin() + cut)), nullptr);
}

TEST(HGridFile, AFieldThatWouldPassTheRecordSizeLimitIsRefused) {
  GridPtr grid(HGridCreate(nullptr, 0, 0, 0, 20, 35, 20, 0));
  EXPECT_EQ(HGAddField(grid.get(), HGFieldCreate(u"a", 0, 0, 0, 's', 's', 0, 0, 30000, 'e', 0, nullptr)), 0);
  HGField* big = HGFieldCreate(u"b", 0, 0, 0, 's', 's', 0, 0, 3000, 'e', 0, nullptr);
  // 30000 + 3000 bytes is refused with -1. A refused field stays with the caller, which is why it
  // is destroyed here, while an accepted one belongs to the grid.
  EXPECT_EQ(HGAddField(grid.get(), big), -1);
  HGFieldDestroy(big);
  EXPECT_EQ(HGFieldCount(grid.get()), 1);
  EXPECT_EQ(HGRecordSize(grid.get()), 30002);
  // Size -1 takes the size from the format text: 9 characters and the terminator at 2 bytes each
  // give 20.
  HGField* string = HGFieldCreate(u"s", 0, 0, 0, 's', 's', 0, 0, -1, 'e', 0, u"123456789");
  EXPECT_EQ(string->size, 20);
  EXPECT_EQ(string->width, 2);
  HGFieldDestroy(string);
}

TEST(HGridFile, FileNamesWithoutAPointGetTheGridExtension) {
  QvTempFolder root;
  GridPtr grid = TwoFieldGrid(u"x");
  Bytes bytes;
  HGridSave(Collect, &bytes, 0x4848, grid.get());
  const std::string content(bytes.begin(), bytes.end());
  root.write("plan.GRS", content);
  root.write("plan.dat", content);
  root.write("my.dir/plan", content);
  GridPtr a(HGridLoadFile(u"\\plan"));
  EXPECT_TRUE(a);
  GridPtr b(HGridLoadFile(u"\\plan.dat"));
  EXPECT_TRUE(b);
  // No my.dir/plan.GRS is written, so this succeeds only when the name is opened as given,
  // although its last part has no point.
  GridPtr c(HGridLoadFile(u"\\my.dir\\plan"));
  EXPECT_TRUE(c);
  EXPECT_EQ(HGridLoadFile(u"\\missing"), nullptr);
  EXPECT_EQ(HGridLoadFile(nullptr), nullptr);
  EXPECT_EQ(HGridLoadRes(nullptr, u"NOGRID"), nullptr);
}

}  // namespace

namespace {

TEST(HGrid, ComparingAndScaling) {
  GridPtr a = TwoFieldGrid(u"t");
  GridPtr b = TwoFieldGrid(u"t");
  EXPECT_EQ(HGridCompare(a.get(), b.get()), 0);
  b->metricsFlags = 1;
  EXPECT_EQ(HGridCompare(a.get(), b.get()), 1);
  // Put back to 0 so that the style set next is the only difference left.
  b->metricsFlags = 0;
  HGGetField(b.get(), 1)->style = 4;
  EXPECT_EQ(HGridCompare(a.get(), b.get()), 1);
  HGField* copy = HGFieldCopy(HGGetField(a.get(), 1));
  EXPECT_EQ(HGFieldCompare(copy, HGGetField(a.get(), 1)), 0);
  EXPECT_EQ(copy->offset, 4);
  HGFieldDestroy(copy);

  // From the dialog-unit base (4, 8) to a font of (6, 13).
  a->numberWidth = 35;
  a->rowHeight = 20;
  HGGetField(a.get(), 0)->width = 35;
  HGGetField(a.get(), 0)->height = 20;
  // The font handle -1 stands for the dialog-unit base, for which no real font exists.
  struct Scale {
    static HFONT Base() { return reinterpret_cast<HFONT>(static_cast<INT_PTR>(-1)); }
  };
  HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"DejaVu Sans");
  const DWORD size = HAvgCharSize(font);
  ASSERT_EQ(HGridScale(a.get(), Scale::Base(), font), 1);
  // Expected values come from the measured font. At 6 by 13 the width is 35 * 6 / 4 + 0.5 = 53 and
  // the height is 20 * 13 / 8 + 0.5 = 33; the cast cuts off the fraction.
  EXPECT_EQ(a->numberWidth, static_cast<SHORT>(35.0 * LOWORD(size) / 4 + 0.5));
  EXPECT_EQ(a->rowHeight, static_cast<SHORT>(20.0 * HIWORD(size) / 8 + 0.5));
  EXPECT_EQ(HGGetField(a.get(), 0)->width, static_cast<SHORT>(35.0 * LOWORD(size) / 4 + 0.5));
  DeleteObject(font);
}

}  // namespace
