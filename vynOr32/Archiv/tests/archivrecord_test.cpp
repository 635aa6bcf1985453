/*
 * Pins the exact bytes of archive records, variable entries and result blocks, and checks that
 * reading gives back what writing stored. Expected bytes are laid out by hand and compared with
 * what the tested classes put into memory files or an archive stream. A text record spans two
 * files: the value file holds the position of the text in the string file, as a double, so those
 * tests follow both files together. The closing test shares one write log between both files to
 * check the order in which pieces reach them.
 */
#include <gtest/gtest.h>

#include "ArchivTesting.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/ArchivString.h"
#include "vynor/Archiv/KnlRecord.h"

namespace {

using archiv_test::Fill;
using archiv_test::Lay;
using archiv_test::Name15;
using archiv_test::Units;
using archiv_test::Zeros;

// Without the trailer a record takes 2 + 2 + 4 + 8 + 8 = 24 bytes. For a numeric record dValue is
// the number itself; for a text it is the byte position of the entry in the string file.
Lay RecordBytes(WORD wFlags, WORD nIndex, DWORD nTime, double dValue, ULONGLONG nStatus) {
  Lay lay;
  lay.w(wFlags).w(nIndex).dw(nTime).d(dValue).raw(&nStatus, sizeof nStatus);
  return lay;
}

// The header is 2 + 1 + 30 = 33 bytes long and its first word states that length. The first text
// entry therefore starts at 33, the base of all text positions expected below.
Lay StringFileHeader() {
  Lay lay;
  lay.w(33).b(1);
  Name15(lay, u"SR");
  return lay;
}

// nSlot is the size of the whole entry, head included: 1 + 4 + 2 bytes plus 2 for each UTF-16
// unit, so "abc" needs 13 and "ab" 11. It is passed separately because a slot may be larger than
// the text it currently holds.
Lay& TextEntry(Lay& lay, DWORD nSlot, const std::u16string& text) {
  lay.b(1).dw(nSlot).w(static_cast<WORD>(text.size()));
  return Units(lay, text);
}

struct Satz {
  BYTE trailer;
  WORD milliseconds;
  // Derived from the two inputs above: 999 milliseconds give 0x0004 | (999 << 6) = 0xF9C4. Ten
  // bits reach 1023, so a full second's milliseconds fit without touching the lower flags.
  WORD flags;
  std::size_t size;
};

// Bit 2 always, bit 5 with the trailer, the milliseconds in bits 6 to 15.
const Satz kSaetze[] = {{0, 0, 0x0004, 24}, {1, 0, 0x0024, 25}, {0, 999, static_cast<WORD>(0x0004 | (999 << 6)), 24}};

TEST(ArchivRecord, ANumericRecordIs24BytesAnd25WithTheTrailer) {
  for (const Satz& satz : kSaetze) {
    SCOPED_TRACE(satz.flags);
    CArchivRecord record(2.5, 0x1234567890ULL, 946782245, satz.milliseconds);
    CMemFile file;
    // No string file is needed for a numeric record, hence the null pointer.
    ASSERT_TRUE(record.Write(satz.trailer, 3, file, nullptr, FALSE));
    Lay expected = RecordBytes(satz.flags, 3, 946782245, 2.5, 0x1234567890ULL);
    if (satz.trailer != 0) expected.b(1);
    EXPECT_EQ(FileBytes(file), Bytes(expected));
    EXPECT_EQ(file.GetLength(), satz.size);

    // Two records back to back stay aligned whether or not the trailer follows.
    Lay two = expected;
    // With a trailer this makes 50 bytes, otherwise 48. A reader that ignored bit 5 would start
    // the second record one byte early, on the trailer.
    two.bytes(expected);
    Fill(file, two);
    for (int i = 0; i < 2; ++i) {
      CArchivRecord read;
      WORD nIndex = 0;
      ASSERT_TRUE(read.Read(nIndex, file, nullptr));
      EXPECT_EQ(nIndex, 3);
      EXPECT_EQ(read.GetTime(), 946782245u);
      EXPECT_EQ(read.GetMilliseconds(), satz.milliseconds);
      EXPECT_EQ(read.GetValue(), 2.5);
      EXPECT_EQ(read.GetStatus(), 0x1234567890ULL);
    }
    EXPECT_EQ(file.GetPosition(), 2 * satz.size);

    // The same from the bytes themselves: each read stands behind its record.
    const Bytes pair = Bytes(two);
    const BYTE* pBytes = pair.data();
    for (int i = 0; i < 2; ++i) {
      CArchivRecord read;
      WORD nIndex = 0;
      // This overload takes the pointer by reference and moves it past the record, so the second
      // pass continues where the first one ended.
      ASSERT_TRUE(read.Read(nIndex, pBytes, pair.data() + pair.size(), nullptr));
      EXPECT_EQ(nIndex, 3);
      EXPECT_EQ(read.GetMilliseconds(), satz.milliseconds);
      EXPECT_EQ(read.GetValue(), 2.5);
      EXPECT_EQ(read.GetStatus(), 0x1234567890ULL);
      EXPECT_EQ(pBytes, pair.data() + (i + 1) * satz.size);
    }
  }
}

// One input lacks the last status byte (23 bytes). The other has all 24, but bit 5 of its flags
// announces a trailer that is not there, so the length needed depends on the flags already read.
TEST(ArchivRecord, ACutRecordOrAMissingTrailerFailsToRead) {
  Bytes cut = RecordBytes(0x0004, 0, 1, 1.0, 0);
  cut.pop_back();
  const Bytes withoutTrailer = RecordBytes(0x0024, 0, 1, 1.0, 0);
  for (const Bytes& bytes : {cut, withoutTrailer}) {
    CMemFile file;
    Fill(file, bytes);
    CArchivRecord record;
    WORD nIndex = 0;
    EXPECT_FALSE(record.Read(nIndex, file, nullptr));
    const BYTE* pBytes = bytes.data();
    EXPECT_FALSE(record.Read(nIndex, pBytes, bytes.data() + bytes.size(), nullptr));
    // A failed read must leave the caller's pointer at the start of the record, not somewhere
    // inside it.
    EXPECT_EQ(pBytes, bytes.data());
  }
}

// The text goes behind the 33-byte header, so the record stores 33.0 as its value and sets bit 0
// besides bit 2, giving 0x0005.
TEST(ArchivRecord, AStringRecordPointsAtItsTextInTheStringFile) {
  CMemFile valueFile;
  CMemFile stringFile;
  Fill(stringFile, StringFileHeader());
  CArchivRecord record(CString(u"abc"), 0, 946782245, 0);
  ASSERT_TRUE(record.Append(0, 1, valueFile, &stringFile));
  EXPECT_EQ(FileBytes(valueFile), Bytes(RecordBytes(0x0005, 1, 946782245, 33.0, 0)));
  Lay text = StringFileHeader();
  TextEntry(text, 13, u"abc");
  EXPECT_EQ(FileBytes(stringFile), Bytes(text));

  // Append leaves the value file positioned behind the new record, so it has to be rewound before
  // reading.
  valueFile.SeekToBegin();
  CArchivRecord read;
  WORD nIndex = 0;
  ASSERT_TRUE(read.Read(nIndex, valueFile, &stringFile));
  EXPECT_TRUE(read.IsText());
  EXPECT_EQ(read.GetText(), CString(u"abc"));
  // The slot size comes from the entry in the string file and counts its 7-byte head too: 7 + 3 *
  // 2 = 13.
  EXPECT_EQ(read.GetStringRec()->GetSlotSize(), 13u);
}

// Position 0 can stand for "no text" because the header occupies the start of the string file, so
// no entry can begin there. The string file does not grow.
TEST(ArchivRecord, AnEmptyTextIsStoredAsPositionZeroAndReadsBackEmpty) {
  CMemFile valueFile;
  CMemFile stringFile;
  Fill(stringFile, StringFileHeader());
  CArchivRecord record(CString(), 0, 5, 0);
  ASSERT_TRUE(record.Append(0, 0, valueFile, &stringFile));
  EXPECT_EQ(FileBytes(valueFile), Bytes(RecordBytes(0x0005, 0, 5, 0.0, 0)));
  EXPECT_EQ(stringFile.GetLength(), 33u);
  valueFile.SeekToBegin();
  // Starting from a record that already has a text shows that reading an empty one drops the old
  // text.
  CArchivRecord read(CString(u"old"), 0, 1, 0);
  WORD nIndex = 0;
  ASSERT_TRUE(read.Read(nIndex, valueFile, &stringFile));
  EXPECT_TRUE(read.IsText());
  EXPECT_EQ(read.GetStringRec(), nullptr);
  EXPECT_TRUE(read.GetText().IsEmpty());
}

// The second Append must not reuse the slot the record got from the first one, although the text
// is the same. The positions are 33 and 33 + 11 = 44.
TEST(ArchivRecord, AppendingPutsEveryTextIntoANewEntry) {
  CMemFile valueFile;
  CMemFile stringFile;
  Fill(stringFile, StringFileHeader());
  CArchivRecord record(CString(u"ab"), 0, 5, 0);
  ASSERT_TRUE(record.Append(0, 0, valueFile, &stringFile));
  ASSERT_TRUE(record.Append(0, 0, valueFile, &stringFile));
  Lay text = StringFileHeader();
  TextEntry(text, 11, u"ab");
  TextEntry(text, 11, u"ab");
  EXPECT_EQ(FileBytes(stringFile), Bytes(text));
  Lay values = RecordBytes(0x0005, 0, 5, 33.0, 0);
  values.bytes(RecordBytes(0x0005, 0, 5, 44.0, 0));
  EXPECT_EQ(FileBytes(valueFile), Bytes(values));
}

TEST(ArchivRecord, ARewrittenTextStaysInItsSlotOrAbandonsItWhenLonger) {
  Lay loaded = StringFileHeader();
  TextEntry(loaded, 13, u"abc");
  CMemFile stringFile;
  Fill(stringFile, loaded);
  CMemFile valueFile;
  Fill(valueFile, RecordBytes(0x0005, 0, 5, 33.0, 0));
  CArchivRecord record;
  WORD nIndex = 0;
  ASSERT_TRUE(record.Read(nIndex, valueFile, &stringFile));

  // A shorter text is rewritten in place; the rest of the slot keeps its old bytes.
  record.SetText(CString(u"x"));
  CMemFile out;
  ASSERT_TRUE(record.Write(0, 0, out, &stringFile, FALSE));
  Lay inPlace = StringFileHeader();
  TextEntry(inPlace, 13, u"x");
  // "x" needs only 9 of the 13 bytes. The last two units of "abc" remain in the other 4, while the
  // stored length of 1 keeps them out of the text.
  inPlace.w(u'b').w(u'c');
  EXPECT_EQ(FileBytes(stringFile), Bytes(inPlace));
  EXPECT_EQ(FileBytes(out), Bytes(RecordBytes(0x0005, 0, 5, 33.0, 0)));

  // A longer one leaves the old slot abandoned (length 0) and moves behind the end.
  record.SetText(CString(u"wxyz"));
  // The value file is emptied so that the comparison below sees a single record.
  out.SetLength(0);
  ASSERT_TRUE(record.Write(0, 0, out, &stringFile, FALSE));
  Lay moved = StringFileHeader();
  // "wxyz" needs 7 + 8 = 15 bytes and does not fit into 13. The old slot keeps its size and its
  // units and only its length becomes 0; the new entry starts at 33 + 13 = 46.
  moved.b(1).dw(13).w(0).w(u'x').w(u'b').w(u'c');
  TextEntry(moved, 15, u"wxyz");
  EXPECT_EQ(FileBytes(stringFile), Bytes(moved));
  EXPECT_EQ(FileBytes(out), Bytes(RecordBytes(0x0005, 0, 5, 46.0, 0)));
}

TEST(ArchivRecord, ANewTextOfAWholeFileWriteGoesBehindTheLoadedStringFile) {
  // The loaded string file holds a kept text at 33; a new text must not take its place even
  // though nothing has been written into the new string file yet.
  CMemFile stringFile;
  Fill(stringFile, StringFileHeader());
  // The end is handed in by the caller because the length of the new string file, still 33, would
  // give the wrong place. Writing "new" uses 46 to 58 and moves the end to 59.
  DWORD dwTextEnd = 46;
  CArchivRecord fresh(CString(u"new"), 0, 5, 0);
  CMemFile valueFile;
  ASSERT_TRUE(fresh.Write(0, 0, valueFile, &stringFile, FALSE, &dwTextEnd));
  EXPECT_EQ(fresh.GetValue(), 46.0);
  EXPECT_EQ(dwTextEnd, 59u);

  CArchivRecord kept(CString(u"old"), 0, 6, 0);
  // Position and slot size are set by hand to imitate a text loaded from 33. It is written later
  // than the new one, yet fills the gap before it and leaves dwTextEnd out of play.
  kept.SetPosition(33.0);
  kept.GetStringRec()->SetSlotSize(13);
  ASSERT_TRUE(kept.Write(0, 1, valueFile, &stringFile, FALSE, &dwTextEnd));
  Lay text = StringFileHeader();
  TextEntry(text, 13, u"old");
  TextEntry(text, 13, u"new");
  EXPECT_EQ(FileBytes(stringFile), Bytes(text));
}

TEST(ArchivRecord, ATextTheStringFileCannotGiveReadsEmpty) {
  Lay cut = StringFileHeader();
  // The entry announces three units but the file ends after the first. The other positions lie
  // behind the end, between two bytes, or before the start.
  cut.b(1).dw(13).w(3).w(u'a');
  for (double dPosition : {33.0, 500.0, 33.5, -1.0}) {
    CMemFile stringFile;
    Fill(stringFile, cut);
    CMemFile valueFile;
    Fill(valueFile, RecordBytes(0x0005, 0, 5, dPosition, 0));
    CArchivRecord record;
    WORD nIndex = 0;
    BOOL bLost = FALSE;
    // A lost text does not fail the read: the record itself is intact, and bLost tells the caller.
    // Not even the "a" that is present is handed out.
    ASSERT_TRUE(record.Read(nIndex, valueFile, &stringFile, &bLost)) << dPosition;
    EXPECT_TRUE(bLost);
    EXPECT_TRUE(record.GetText().IsEmpty());
  }
}

TEST(ArchivRecord, TheStreamFormHoldsTheTextRecordBetweenValueAndStatus) {
  CArchivRecord record(CString(u"ab"), 0x40000, 7, 3);
  Lay lay;
  // The value is 0.0 because this text was never given a place in a string file. The byte behind
  // it says that a text record follows; the numeric case below has 0 there and goes straight on to
  // the status.
  lay.w(6500).w(1).w(static_cast<WORD>(0x0005 | (3 << 6))).dw(7).d(0.0).b(1);
  lay.w(6500).w(1).b(1).dw(0).s(u"ab").w(0);
  // The 64-bit status is stored as two DWORDs, low half first.
  lay.dw(0x40000).dw(0);
  const Bytes expected = lay;
  EXPECT_EQ(Stored([&](CArchive& ar) { record.Serialize(ar); }), expected);
  CArchivRecord read;
  Loaded(expected, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetText(), CString(u"ab"));
  EXPECT_EQ(read.GetStatus(), 0x40000u);
  EXPECT_EQ(read.GetMilliseconds(), 3);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), expected);

  CArchivRecord numeric(1.5, 2, 3, 0);
  Lay plain;
  plain.w(6500).w(1).w(0x0004).dw(3).d(1.5).b(0).dw(2).dw(0);
  EXPECT_EQ(Stored([&](CArchive& ar) { numeric.Serialize(ar); }), Bytes(plain));
}

Lay EntryBytes() {
  Lay lay;
  // The size covers 48 fixed bytes plus 2 for each unit of both names: 48 + 4 + 6 = 58. Each name
  // is preceded by its length in units, and the calculation -1 appears as the byte 0xFF.
  lay.w(48 + 2 * 2 + 2 * 3).b(1).b(2);
  Units(lay, u"V1").b(3);
  Units(lay, u"Src").b(0xFF).b(2);
  archiv_test::Zeros(lay, 16);  // no owning project
  for (int i = 0; i < 16; ++i) lay.b(static_cast<BYTE>(0xA0 + i));
  lay.dw(77).dw(5).b(1);
  return lay;
}

// Filled byte by byte in memory order, so that it matches the 0xA0 to 0xAF run in EntryBytes
// whatever the layout of the GUID's fields.
GUID LinkGuid() {
  GUID guid{};
  auto* p = reinterpret_cast<BYTE*>(&guid);
  for (int i = 0; i < 16; ++i) p[i] = static_cast<BYTE>(0xA0 + i);
  return guid;
}

CKnlRecord MakeEntry() {
  CKnlRecord entry;
  entry.m_strShortName = u"V1";
  entry.m_strSourceVar = u"Src";
  entry.m_nCalculation = -1;
  entry.m_nSourceCalc = 2;
  const GUID guid = LinkGuid();
  entry.m_Variable.SetGuid(&guid);
  entry.m_Variable.SetId(77);
  entry.m_nValueCount = 5;
  entry.m_bText = TRUE;
  return entry;
}

TEST(KnlRecord, AVariableEntryIsWrittenAndReadFieldByField) {
  CKnlRecord entry = MakeEntry();
  CMemFile file;
  ASSERT_TRUE(entry.Write(file));
  EXPECT_EQ(FileBytes(file), Bytes(EntryBytes()));
  // MakeEntry leaves the size unset; Write works it out from the names and stores it in the entry.
  EXPECT_EQ(entry.m_nRecordSize, 58);

  CKnlRecord read;
  Fill(file, EntryBytes());
  ASSERT_TRUE(read.Read(file));
  EXPECT_EQ(read.m_strShortName, CString(u"V1"));
  EXPECT_EQ(read.m_strSourceVar, CString(u"Src"));
  EXPECT_EQ(read.m_nCalculation, -1);
  EXPECT_EQ(read.m_nSourceCalc, 2);
  EXPECT_EQ(read.m_Variable.GetId(), 77u);
  EXPECT_EQ(read.m_nValueCount, 5u);
  EXPECT_TRUE(read.m_bText);
  CMemFile back;
  ASSERT_TRUE(read.Write(back));
  EXPECT_EQ(FileBytes(back), Bytes(EntryBytes()));
}

// Tries each prefix from 0 to 57 bytes, so that a cut inside any field, the size word and the
// names included, is reported as a failure.
TEST(KnlRecord, EveryCutOfTheEntryFailsToRead) {
  const Bytes bytes = EntryBytes();
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    CMemFile file;
    Fill(file, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    CKnlRecord entry;
    EXPECT_FALSE(entry.Read(file)) << n;
  }
}

TEST(KnlRecord, TheStreamFormCarriesTheLinkBehindTheFields) {
  CKnlRecord entry = MakeEntry();
  entry.m_nRecordSize = 58;
  // The link's own bytes are taken from its Serialize, so this test fixes where the link stands
  // but not how it is built. Unlike the file form, the stream puts it behind the count and the
  // text flag.
  const Bytes link = Stored([&](CArchive& ar) { entry.m_Variable.Serialize(ar); });
  Lay lay;
  lay.w(6500).w(1).w(58).s(u"V1").s(u"Src").b(0xFF).b(2).dw(5).b(1).bytes(link);
  const Bytes expected = lay;
  EXPECT_EQ(Stored([&](CArchive& ar) { entry.Serialize(ar); }), expected);
  CKnlRecord read;
  Loaded(expected, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.m_Variable.GetId(), 77u);
  EXPECT_EQ(read.m_nCalculation, -1);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), expected);
}

// The values differ from field to field so that two swapped fields show up in the bytes. Two
// statuses exceed 32 bits, which tells apart the forms that keep the high half and those that drop
// it.
CBerVar MakeBerVar() {
  CBerVar ber;
  ber.m_nTime = 1;
  ber.m_nEndTime = 2;
  ber.m_nResStatus = 0x100000003ULL;
  ber.m_nResMinStatus = 4;
  ber.m_nResMaxStatus = 5;
  ber.m_nResMinTime = 6;
  ber.m_nResMaxTime = 7;
  ber.m_dSum = 8.5;
  ber.m_dMin = 9.5;
  ber.m_dMax = 10.5;
  ber.m_dResSum = 11.5;
  ber.m_dResMean = 12.5;
  ber.m_dResMin = 13.5;
  ber.m_dResMax = 14.5;
  ber.m_nCount = 15;
  ber.m_nStatus = 0x200000010ULL;
  ber.m_nMinStatus = 17;
  ber.m_nMaxStatus = 18;
  ber.m_nMinTime = 19;
  ber.m_nMaxTime = 20;
  ber.m_nCount2 = 21;
  ber.m_nCount3 = 22;
  return ber;
}

TEST(BerVar, TheStreamFormHoldsEveryFieldAtItsWidth) {
  CBerVar ber = MakeBerVar();
  Lay lay;
  // Statuses take two DWORDs, low half first: 0x100000003 becomes 3, 1. Times take one.
  lay.w(6500).w(1).dw(1).dw(2).dw(3).dw(1).dw(4).dw(0).dw(5).dw(0).dw(6).dw(7);
  lay.d(8.5).d(9.5).d(10.5).d(11.5).d(12.5).d(13.5).d(14.5).dw(15);
  lay.dw(0x10).dw(2).dw(17).dw(0).dw(18).dw(0).dw(19).dw(20).dw(21).dw(22);
  const Bytes expected = lay;
  EXPECT_EQ(Stored([&](CArchive& ar) { ber.Serialize(ar); }), expected);
  CBerVar read;
  Loaded(expected, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), expected);
}

TEST(BerVar, TheFixedFormIs120BytesWithTheStatusesLowHalves) {
  CBerVar ber = MakeBerVar();
  Lay lay;
  // The zero DWORD fills the first block up to 32 bytes, so the doubles begin at a multiple of 8.
  // The whole is 32 + 56 + 4 + 28 = 120 bytes.
  lay.dw(1).dw(2).dw(3).dw(4).dw(5).dw(6).dw(7).dw(0);
  lay.d(8.5).d(9.5).d(10.5).d(11.5).d(12.5).d(13.5).d(14.5).dw(15);
  lay.dw(0x10).dw(17).dw(18).dw(19).dw(20).dw(21).dw(22);
  const Bytes expected = lay;
  ASSERT_EQ(expected.size(), 120u);
  EXPECT_EQ(Stored([&](CArchive& ar) { ber.SerializeFixed(ar); }), expected);
  CBerVar read;
  Loaded(expected, [&](CArchive& ar) { read.SerializeFixed(ar); });
  // The high halves are gone after a round trip: 0x100000003 comes back as 3.
  EXPECT_EQ(read.m_nResStatus, 3u);
  EXPECT_EQ(read.m_nStatus, 0x10u);
  EXPECT_EQ(read.m_dResMax, 14.5);
  EXPECT_EQ(read.m_nCount3, 22u);
  EXPECT_EQ(Stored([&](CArchive& ar) { read.SerializeFixed(ar); }), expected);
  // One byte less than 120 must raise the archive exception instead of leaving a partly filled
  // object unnoticed.
  ExpectArchiveException([&] { Loaded(Bytes(expected.begin(), expected.end() - 1), [&](CArchive& ar) { read.SerializeFixed(ar); }); });
}

}  // namespace

namespace {

// A memory file that notes each write in a sequence shared with other files.
class NotingFile : public CMemFile {
 public:
  NotingFile(std::vector<std::string>& writes, std::string name) : m_writes(writes), m_name(std::move(name)) {}
  void Write(const void* lpBuf, UINT nCount) override {
    m_writes.push_back(m_name + ":" + std::to_string(nCount));
    CMemFile::Write(lpBuf, nCount);
  }

 private:
  // Held by reference, so the list must outlive the files; sharing it is what makes the order
  // across both files visible.
  std::vector<std::string>& m_writes;
  std::string m_name;
};

TEST(ArchivWrites, EachPieceReachesTheFileWithOneWriteAndATextBeforeItsRecord) {
  std::vector<std::string> writes;
  NotingFile valueFile(writes, "value");
  NotingFile stringFile(writes, "string");
  CArchivFileHeader header;
  header.SetName(CString(u"SR"));
  ASSERT_TRUE(header.WriteToFile(valueFile));
  CArchivStringHeader stringHeader;
  ASSERT_TRUE(stringHeader.Write(stringFile));
  CKnlRecord entry = MakeEntry();
  ASSERT_TRUE(entry.Write(valueFile));
  CArchivRecord record(CString(u"abc"), 0, 5, 0);
  ASSERT_TRUE(record.Append(1, 0, valueFile, &stringFile));
  // The text precedes its record because the record contains the text's position. If writing stops
  // between the two, the string file has an unused entry, but no record points at a missing one.
  // The 25 bytes include the trailer asked for by Append's first argument.
  EXPECT_EQ(writes, (std::vector<std::string>{"value:61", "string:33", "value:58", "string:13", "value:25"}));
}

}  // namespace
