/*
 * Builds table files byte by byte, loads them through HXTLoad and compares the table, or the bytes
 * HXTSave gives back, with what was laid out. Header, Fonts, TableDefault and NumberCell append to
 * one Lay in file order, and the caller writes the record count between the fonts and the records.
 * SmallTable joins them into the file that several tests cut, abort or send through a pipe. A
 * refused file shows as a null table; an accepted one belongs to the caller, who mostly hands it
 * to Loaded.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "QvTempFolder.h"
#include "XtWinLibTesting.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

using namespace xtwinlib_test;

// Owns one table until the end of the scope. Copying is deleted because two owners would destroy
// the same table twice. t may be null, since the result of a refused load is wrapped too.
struct Loaded {
  HXTable* t;
  explicit Loaded(HXTable* table) : t(table) {}
  Loaded(const Loaded&) = delete;
  ~Loaded() { HXTDestroy(t); }
};

// The stream lives only for this call, while the table goes to the caller, who must destroy it.
HXTable* Load(const Bytes& bytes, HXTblInfo* instance = nullptr, BOOL headerOnly = FALSE) {
  auto stream = StreamOf(bytes);
  return HXTLoad(instance, stream.get(), headerOnly, 0);
}

// The check is an EXPECT because the ASSERT macros return without a value and do not compile in a
// function that returns one.
Bytes Save(HXTable* table, DWORD version = kHXTVersion) {
  StreamPtr out(SNewMem(0, 256));
  EXPECT_EQ(HXTSave(table, out.get(), version), 0);
  return BytesOf(out.get());
}

// Version, flags, permission bits, 3 columns, 2 rows, no frozen lines, the chain, the title.
Lay& Header(Lay& lay, DWORD version, const Bytes& chain = {}, const std::u16string& title = u"T") {
  // The byte length stands before the chain, so an empty chain leaves just a zero there. The title
  // comes last, and the fonts can be appended directly after it.
  lay.dw(version).dw(kHXTNewFlags).w(0x01FF).w(3).w(2).w(0).w(0).dw(static_cast<DWORD>(chain.size())).bytes(chain);
  return WideString(lay, title);
}

// One font slot used by the table default; no lists.
Lay& Fonts(Lay& lay) {
  lay.w(1).w(1).w(1).dw(static_cast<DWORD>(-10)).dw(0).dw(0).dw(0).dw(400);
  lay.b(0).b(0).b(0).b(0).b(0).b(0).b(0).b(0);
  return WideString(lay, u"Arial Unicode MS").w(0);
}

// The table default: the standard control, font 1, background 15.
Lay& TableDefault(Lay& lay) { return lay.w(static_cast<WORD>(-2)).w(static_cast<WORD>(-2)).dw(0x108A0).w(120).w(0).w(0x000F).w(1); }

// Cell (0, 0): the number 3.5 with the format *0.######.
Lay& NumberCell(Lay& lay) {
  // Mask 0x0A announces two fields, the value under 0x02 and the format under 0x08, which follow
  // in rising bit order. The value has the form HXValRead takes: type 4, the param word, then the
  // double.
  lay.w(0).w(0).dw(0x0A).w(4).w(0).d(3.5);
  return WideString(lay, u"*0.######");
}

// The record count of 2 covers the table default as well as the number cell, so a loaded table has
// two entries in cells.
Bytes SmallTable(DWORD version) {
  Lay lay;
  Header(lay, version);
  Fonts(lay);
  lay.dw(2);
  TableDefault(lay);
  NumberCell(lay);
  return lay;
}

TEST(HXTFile, ATableReadsAndWritesBackByteForByte) {
  const Bytes file = SmallTable(kHXTVersion);
  Loaded table(Load(file));
  ASSERT_NE(table.t, nullptr);
  EXPECT_EQ(table.t->nCols, 3);
  EXPECT_EQ(table.t->nRows, 2);
  EXPECT_EQ(table.t->wPermit, 0x01FF);
  EXPECT_EQ(std::u16string(table.t->Title), u"T");
  EXPECT_EQ(table.t->cells.count, 2u);
  // The cell's display text is built from its value and format, and is not saved.
  LPWSTR text = nullptr;
  ASSERT_EQ(HXTGetProp(table.t, 0, 0, kHXPropText, &text), 0);
  EXPECT_EQ(std::u16string(text), u"3.5");
  // Cell (1, 1) has no record of its own, so the 15 comes from the 0x000F of the table default.
  EXPECT_EQ(HXTGetPropWord(table.t, 1, 1, kHXPropBackground), 15);
  EXPECT_EQ(table.t->fontMgr.fonts[0].refs, 2u);
  EXPECT_EQ(Save(table.t), file);
}

TEST(HXTFile, CheckButtonAndPictureCellsReadAndWriteBackByteForByte) {
  Lay lay;
  Header(lay, kHXTVersion);
  Fonts(lay);
  lay.dw(4);
  TableDefault(lay);
  NumberCell(lay);
  // Cell (1, 0): a check button; cell (2, 1): the picture "p.bmp" at its own size.
  lay.w(1).w(0).dw(0x20).w(107).w(0);
  // Mask 0x28 joins the text bit 0x08 and the control bit 0x20, so the name precedes the control
  // words 112 and 1. The button's mask 0x20 has no text and goes straight to 107 and 0.
  WideString(lay.w(2).w(1).dw(0x28), u"p.bmp").w(112).w(1);
  const Bytes file = lay;
  Loaded table(Load(file));
  ASSERT_NE(table.t, nullptr);
  HXCtlRef button{}, picture{};
  ASSERT_EQ(HXTGetProp(table.t, 1, 0, kHXPropControl, &button), 0);
  ASSERT_EQ(HXTGetProp(table.t, 2, 1, kHXPropControl, &picture), 0);
  EXPECT_EQ(button.kind, kHXKindButton);
  EXPECT_EQ(button.second, 0);
  EXPECT_EQ(picture.kind, kHXKindPicture);
  EXPECT_EQ(picture.second, 1);
  EXPECT_EQ(Save(table.t), file);
}

TEST(HXTFile, VersionsZeroAndTheOlderOnesAreRead) {
  for (DWORD version : {kHXTVersion0, kHXTVersion34917, kHXTVersion34918}) {
    Loaded table(Load(SmallTable(version)));
    ASSERT_NE(table.t, nullptr);
    EXPECT_EQ(table.t->dwVersion, version);
    // Starts as null so that a call which finds no own text can be told from one that sets it.
    LPWSTR text = nullptr;
    HXTGetOwnProp(table.t, 0, 0, kHXPropText, &text);
    // Version 0 keeps the texts the file holds and builds none.
    EXPECT_EQ(text == nullptr, version == kHXTVersion0);
  }
  // The body is the same as in the accepted files, so the version number alone causes the refusal.
  EXPECT_EQ(Load(SmallTable(34920)), nullptr);
}

TEST(HXTFile, EveryCutOfAFileIsRefused) {
  const Bytes file = SmallTable(kHXTVersion);
  // Stops one byte short of the whole file, which would load. Size 0 is included: an empty stream
  // gives null as well.
  for (std::size_t size = 0; size < file.size(); ++size) {
    EXPECT_EQ(Load(Bytes(file.begin(), file.begin() + static_cast<long>(size))), nullptr) << size;
  }
}

TEST(HXTFile, UnsoundHeadersAndBlocksAreRefused) {
  // The deduced return type is Lay by value, so the result is a copy and does not refer to the
  // local lay. The WORD 0xFFFF passed below reads as the signed count -1.
  const auto withCounts = [](WORD cols, WORD rows) {
    Lay lay;
    lay.dw(kHXTVersion).dw(0).w(0).w(cols).w(rows).w(0).w(0).dw(0);
    WideString(lay, u"");
    return Fonts(lay).dw(0);
  };
  Lay chainTooLong;
  chainTooLong.dw(kHXTVersion).dw(0).w(0).w(1).w(1).w(0).w(0).dw(0xFFFFFFF0).dw(0);
  Lay badList;
  Header(badList, kHXTVersion);
  // Zero words stand in for the fonts, the 1 announces a list, and the bytes end right after its
  // name.
  badList.w(0).w(0).w(1).w(0);
  WideString(badList, u"L");
  Lay tooManyRecords;
  Header(tooManyRecords, kHXTVersion);
  // 1000 records are announced but one follows, so the count cannot fit in the bytes that remain.
  Fonts(tooManyRecords).dw(1000);
  TableDefault(tooManyRecords);
  Lay unknownKind;
  Header(unknownKind, kHXTVersion);
  Fonts(unknownKind).dw(1).w(0).w(0).dw(0x20).w(555).w(0);

  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"negative columns", withCounts(0xFFFF, 2)},
      {"more rows than the maps hold", withCounts(2, 31999)},
      {"chain beyond the file", chainTooLong},
      {"cut list block", badList},
      {"more records than bytes", tooManyRecords},
      {"control kind without a data form", unknownKind},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.bytes), nullptr);
  }
  // The accepted 31998 rows lie directly below the refused 31999, which fixes the row limit
  // exactly.
  Loaded most(Load(withCounts(31998, 31998)));
  EXPECT_NE(most.t, nullptr);
}

TEST(HXTFile, ARecordBeforeTheHeaderPositionsIsSkipped) {
  Lay lay;
  Header(lay, kHXTVersion);
  Fonts(lay).dw(3);
  // Column -3 lies before -2, where the table default sits. The loader must still consume the
  // one-word field 0x0003; otherwise the next record would start two bytes early and 3.5 would not
  // be found at (0, 0).
  lay.w(static_cast<WORD>(-3)).w(0).dw(0x80).w(0x0003);
  TableDefault(lay);
  NumberCell(lay);
  Loaded table(Load(lay));
  ASSERT_NE(table.t, nullptr);
  EXPECT_EQ(table.t->cells.count, 2u);
  HXVal value{};
  ASSERT_EQ(HXTGetOwnProp(table.t, 0, 0, kHXPropValue, &value), 0);
  EXPECT_EQ(double{value.data.number}, 3.5);
}

TEST(HXTFile, ALongChainIsReadInPiecesAndWrittenBack) {
  Lay chain;
  // The first word counts the whole block including its 8-byte head, so the filler runs from 8 to
  // 40000.
  chain.dw(40000).dw(kHXBlockWasser);
  // Steps of 7 pass through all 256 byte values before repeating, so a piece put at a wrong offset
  // shows up unless it is off by a multiple of 256.
  for (DWORD i = 8; i < 40000; ++i) chain.b(static_cast<BYTE>(i * 7));
  Lay lay;
  Header(lay, kHXTVersion, chain);
  Fonts(lay).dw(1);
  TableDefault(lay);
  Loaded table(Load(lay));
  ASSERT_NE(table.t, nullptr);
  ASSERT_NE(table.t->lpWasser, nullptr);
  EXPECT_EQ(Bytes(table.t->lpWasser, table.t->lpWasser + 40000), Bytes(chain));
  EXPECT_EQ(table.t->lpVynorData, nullptr);
  EXPECT_EQ(Save(table.t), Bytes(lay));
}

TEST(HXTFile, AShortPageSettingsBlockOfAnOldTableGrowsTo400Bytes) {
  Lay chain;
  // 8 bytes of head and two content words make the 12.
  chain.dw(12).dw(kHXBlockSeiten).w(1).w(2);
  Lay lay;
  Header(lay, kHXTVersion34917, chain);
  Fonts(lay).dw(1);
  TableDefault(lay);
  Loaded table(Load(lay));
  ASSERT_NE(table.t, nullptr);
  const Bytes saved = Save(table.t, kHXTVersion34917);
  // The header's chain now holds the 400-byte block: its size word, type, the content, zeros.
  const std::size_t chainAt = 4 + 4 + 2 + 8;
  // Version, flags, permission bits and four counts take 18 bytes, so the chain length is at 18,
  // the block at 22 and its content, after size and type, at 30. memcpy reads the words without
  // needing aligned addresses.
  DWORD length = 0, size = 0;
  std::memcpy(&length, saved.data() + chainAt, 4);
  std::memcpy(&size, saved.data() + chainAt + 4, 4);
  EXPECT_EQ(length, 400u);
  EXPECT_EQ(size, 400u);
  EXPECT_EQ(saved[chainAt + 12], 1);
  EXPECT_EQ(saved[chainAt + 4 + 399], 0);
}

TEST(HXTFile, HeaderOnlyGivesTheSizeAndTitleWithoutCells) {
  Loaded table(Load(SmallTable(kHXTVersion), nullptr, TRUE));
  ASSERT_NE(table.t, nullptr);
  EXPECT_EQ(table.t->nCols, 3);
  EXPECT_EQ(std::u16string(table.t->Title), u"T");
  // The file does hold two records, so zero shows that the load ended before them.
  EXPECT_EQ(table.t->cells.count, 0u);
}

// A memory stream that sets the abort request after a number of reads.
struct AbortingStream : HMemStream {
  HXTblInfo* instance;
  // The request is set when this reaches 0, just before that read is passed on, so the read itself
  // still delivers its bytes. Later reads count below 0 and set nothing more.
  int readsLeft;
  // The memory stream's own read function, kept because AbortingRead takes its place in read.
  HStreamReadFn memRead;
};

int AbortingRead(HStream* stream, void* buffer, DWORD length) {
  // The downcast holds only because AbortingRead is installed in no other kind of stream.
  auto* self = static_cast<AbortingStream*>(stream);
  if (--self->readsLeft == 0) self->instance->bAbort = 1;
  return self->memRead(stream, buffer, length);
}

TEST(HXTFile, AnAbortedLoadLeavesNothingAndRestoresTheWindowsTable) {
  const Bytes file = SmallTable(kHXTVersion);
  // A made-up address that is only compared, so the loader must put it back without following it.
  HXTable* shown = reinterpret_cast<HXTable*>(0x1234);
  for (int reads = 1; reads < 40; ++reads) {
    HXTblInfo instance{};
    instance.lpT = shown;
    auto source = StreamOf(file);
    AbortingStream stream{};
    // Assigning through the base copies the memory stream's state and leaves the three added
    // fields alone. memRead must be taken before read is replaced, or AbortingRead would call
    // itself without end.
    static_cast<HMemStream&>(stream) = *static_cast<HMemStream*>(source.get());
    stream.instance = &instance;
    stream.readsLeft = reads;
    stream.memRead = stream.read;
    stream.read = AbortingRead;
    HXTable* table = HXTLoad(&instance, &stream, FALSE, 0);
    // Only a load that read everything before the request came gives a table.
    EXPECT_EQ(table != nullptr, instance.bAbort == 0);
    HXTDestroy(table);
    EXPECT_EQ(instance.lpT, shown);
  }
  // Here the request stands before the load begins, which the loop never tries, as its earliest
  // request comes with the first read.
  HXTblInfo aborted{};
  aborted.bAbort = 1;
  EXPECT_EQ(Load(file, &aborted), nullptr);
}

TEST(HXTFile, ANewTableSurvivesASaveAndALoad) {
  HXTable* created = HXTCreate(kHXTVersion, nullptr, nullptr, u"Round", kHXTNewFlags, 5, 5, 1, 1, TRUE);
  HXVal number{};
  number.type = HXV_NUMBER;
  number.data.number = 2;
  HXTSetProp(nullptr, created, 1, 1, kHXPropValue, &number);
  HXTSetProp(nullptr, created, 2, 1, kHXPropText, u"text");
  const Bytes saved = Save(created);
  // Destroyed before the load, so the second table can draw on the saved bytes alone.
  HXTDestroy(created);
  Loaded table(Load(saved));
  ASSERT_NE(table.t, nullptr);
  EXPECT_EQ(table.t->nFixedCols, 1);
  LPWSTR text = nullptr;
  HXTGetProp(table.t, 2, 1, kHXPropText, &text);
  EXPECT_EQ(std::u16string(text), u"text");
  HXTGetProp(table.t, 3, -1, kHXPropText, &text);
  EXPECT_EQ(std::u16string(text), u"$C");
  EXPECT_EQ(Save(table.t), saved);
}

// The table read from a pipe that holds the bytes: a stream whose size is unknown.
HXTable* LoadFromPipe(const QvTempFolder& root, const Bytes& bytes) {
  const std::string path = root.at("pipe.XRS");
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  // A pipe opened for reading and writing does not wait for a reader; the bytes fit its buffer.
  const int writer = open(path.c_str(), O_RDWR);
  EXPECT_GE(writer, 0);
  EXPECT_EQ(write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  HStream* pipe = SOpenFile(u"\\pipe.XRS");
  // The writing end must stay open until SOpenFile has the pipe, or the bytes would be lost and
  // the open would wait for a writer. It must be closed before the load, or a read past the last
  // byte would wait instead of meeting the end.
  close(writer);
  // The open stream keeps the pipe alive without its name, and the next case can create the same
  // path again.
  unlink(path.c_str());
  EXPECT_NE(pipe, nullptr);
  EXPECT_EQ(SBytesLeft(pipe), -1);
  HXTable* table = pipe ? HXTLoad(nullptr, pipe, FALSE, 0) : nullptr;
  SClose(pipe);
  return table;
}

TEST(HXTFile, APipeGivesNoChainLongerThanATableFileHolds) {
  QvTempFolder root;
  Lay endless;
  // 0xFFFFFFF0 is 16 below 2^32, so adding 16 or more to it wraps in 32 bits. A pipe cannot tell
  // how many bytes are left, so the loader has to refuse the length by a limit of its own.
  endless.dw(kHXTVersion).dw(0).w(0).w(1).w(1).w(0).w(0).dw(0xFFFFFFF0).bytes(Bytes(40000, 0x11));
  const struct {
    const char* name;
    Bytes bytes;
    bool loads;
  } cases[] = {
      {"a chain whose block would wrap", endless, false},
      {"a small table", SmallTable(kHXTVersion), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded table(LoadFromPipe(root, c.bytes));
    EXPECT_EQ(table.t != nullptr, c.loads);
  }
}

TEST(HXTFile, FilesAreWrittenAndReadAsMemoryIsAndTheFileStandsBehindTheTable) {
  QvTempFolder root;
  const Bytes file = SmallTable(kHXTVersion);
  const std::string trailer = "rest";
  root.write("in.XRS", std::string(file.begin(), file.end()) + trailer);
  HStream* in = SOpenFile(u"\\in.XRS");
  ASSERT_NE(in, nullptr);
  Loaded table(HXTLoad(nullptr, in, FALSE, 0));
  ASSERT_NE(table.t, nullptr);
  // Eight zeroed bytes for four characters: the read can show that nothing follows the trailer,
  // and the text stays terminated. Finding the trailer whole means the load took no byte beyond
  // the table.
  char rest[8] = {};
  EXPECT_EQ(SRead(in, rest, sizeof rest), static_cast<int>(trailer.size()));
  EXPECT_EQ(std::string(rest), trailer);
  SClose(in);

  HStream* out = SCreateFile(u"\\out.XRS");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(HXTSave(table.t, out, kHXTVersion), 0);
  SClose(out);
  EXPECT_EQ(root.read("out.XRS"), std::string(file.begin(), file.end()));

  // A cut file is refused as a cut memory stream is.
  root.write("cut.XRS", std::string(file.begin(), file.end() - 3));
  // The three missing bytes belong to the format text of the last record.
  HStream* cut = SOpenFile(u"\\cut.XRS");
  EXPECT_EQ(HXTLoad(nullptr, cut, FALSE, 0), nullptr);
  SClose(cut);
}

}  // namespace
