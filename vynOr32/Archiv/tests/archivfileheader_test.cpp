/*
 * Checks the binary layout of the archive file headers and the date stems in archive file names by
 * comparing what the code writes with bytes laid down by hand. One Kopf row feeds both sides:
 * MakeHeader fills a header object from it and HeaderBytes builds the file expected for it, so a
 * change of the layout has to reach both. The value file header and the string file header are
 * each tested in a plain file form and in a CArchive stream form, which orders its fields
 * differently. The last tests build, parse and compare the stems.
 */
#include <gtest/gtest.h>

#include "ArchivTesting.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivString.h"
#include "vynor/Archiv/QV_Archiv.h"

namespace {

using archiv_test::Fill;
using archiv_test::Lay;
using archiv_test::Name15;
using archiv_test::Units;

// name and storedName differ only in the last row of kKoepfe: 16 characters go in and 14 are
// stored, because the name field has 15 units and the last one stays a terminator.
struct Kopf {
  std::u16string name;        // as given to SetName
  std::u16string storedName;  // as it stands in the file
  std::u16string longName;
  std::u16string batch;
};

// Everything but the three texts is fixed here, and HeaderBytes repeats the same numbers. A value
// changed in one of the two has to be changed in the other.
CArchivFileHeader MakeHeader(const Kopf& kopf) {
  CArchivFileHeader header;
  header.SetName(CString(kopf.name.c_str()));
  header.SetLongName(CString(kopf.longName.c_str()));
  header.SetBatchText(CString(kopf.batch.c_str()));
  header.SetTimeGap(1);
  header.SetOffset(7);
  header.SetStartTime(946782245);
  header.SetEndTime(946785845);
  header.SetFlags(0x05);
  header.SetVariableCount(2);
  return header;
}

Bytes HeaderBytes(const Kopf& kopf) {
  // 61 is the sum of the fixed fields: 4 + 2 + 2 for size, format and record size, 30 for the
  // name, 2 for the long name's length, 16 for four DWORDs, 2 for the batch length, 1 for the
  // flags and 2 for the variable count. Each text character adds 2, so "Long" and "B" give 61 + 8
  // + 2 = 71.
  const auto nSize = static_cast<DWORD>(61 + 2 * kopf.longName.size() + 2 * kopf.batch.size());
  Lay lay;
  lay.dw(nSize).w(1).w(24);
  Name15(lay, kopf.storedName).w(static_cast<WORD>(kopf.longName.size()));
  Units(lay, kopf.longName).dw(1).dw(7).dw(946782245).dw(946785845).w(static_cast<WORD>(kopf.batch.size()));
  Units(lay, kopf.batch).b(0x05).w(2);
  return lay;
}

const Kopf kKoepfe[] = {
    {u"SR", u"SR", u"", u""},
    {u"SR", u"SR", u"Ramp archive", u""},
    {u"SR", u"SR", u"", u"Batch 7"},
    {u"ABCDEFGHIJKLMNOP", u"ABCDEFGHIJKLMN", u"Long", u"B"},
};

TEST(ArchivFileHeader, TheValueFileHeaderIsWrittenAndReadFieldByField) {
  for (const Kopf& kopf : kKoepfe) {
    SCOPED_TRACE(std::string(kopf.longName.begin(), kopf.longName.end()));
    CArchivFileHeader header = MakeHeader(kopf);
    CMemFile file;
    ASSERT_TRUE(header.WriteToFile(file));
    EXPECT_EQ(FileBytes(file), HeaderBytes(kopf));
    EXPECT_EQ(header.GetStoredHeaderSize(), header.GetHeaderSize());

    CArchivFileHeader read;
    // The header is read from the hand-made bytes, not from its own output, so an error made alike
    // in writing and reading cannot cancel itself out.
    Fill(file, HeaderBytes(kopf));
    ASSERT_TRUE(read.ReadFromFile(file));
    EXPECT_EQ(read.GetName(), CString(kopf.storedName.c_str()));
    EXPECT_EQ(read.GetLongName(), CString(kopf.longName.c_str()));
    EXPECT_EQ(read.GetBatchText(), CString(kopf.batch.c_str()));
    EXPECT_EQ(read.GetTimeGap(), 1u);
    EXPECT_EQ(read.GetOffset(), 7u);
    EXPECT_EQ(read.GetStartTime(), 946782245u);
    EXPECT_EQ(read.GetEndTime(), 946785845u);
    EXPECT_TRUE(read.HasStringFile());
    EXPECT_TRUE(read.IsCyclicFlag());
    EXPECT_EQ(read.GetVariableCount(), 2);
    // The read has to stop right behind the header, since a position off by one byte would shift
    // whatever is read next.
    EXPECT_EQ(file.GetPosition(), HeaderBytes(kopf).size());

    CMemFile back;
    ASSERT_TRUE(read.WriteToFile(back));
    EXPECT_EQ(FileBytes(back), HeaderBytes(kopf));
  }
}

TEST(ArchivFileHeader, AHeaderWithoutTextsIs61BytesLong) {
  CArchivFileHeader header = MakeHeader(kKoepfe[0]);
  EXPECT_EQ(header.GetHeaderSize(), 61u);
  CMemFile file;
  ASSERT_TRUE(header.WriteToFile(file));
  EXPECT_EQ(file.GetLength(), 61u);
}

TEST(ArchivFileHeader, EveryCutOfTheHeaderFailsToRead) {
  const Bytes bytes = HeaderBytes(kKoepfe[3]);
  // n runs from 0 to 70 for this 71-byte header, so a cut inside a text fails just like one inside
  // a fixed field or an empty file.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    CMemFile file;
    Fill(file, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
    CArchivFileHeader header;
    EXPECT_FALSE(header.ReadFromFile(file)) << n;
  }
}

TEST(ArchivFileHeader, TheStoredBatchLengthDecidesWhatIsRead) {
  // The header already holds 18 characters before the read. The three stored ones must replace
  // them whole, with no rest of the old text behind "abc".
  CArchivFileHeader header = MakeHeader({u"SR", u"SR", u"", u"a much longer text"});
  CMemFile file;
  Fill(file, HeaderBytes({u"SR", u"SR", u"", u"abc"}));
  ASSERT_TRUE(header.ReadFromFile(file));
  EXPECT_EQ(header.GetBatchText(), CString(u"abc"));
}

TEST(ArchivFileHeader, ACopyKeepsItsOwnFormatRecordSizeAndBatchText) {
  CArchivFileHeader header = MakeHeader(kKoepfe[3]);
  CMemFile file;
  ASSERT_TRUE(header.WriteToFile(file));
  CArchivFileHeader copy(header);
  EXPECT_EQ(copy.GetName(), CString(u"ABCDEFGHIJKLMN"));
  EXPECT_EQ(copy.GetLongName(), CString(u"Long"));
  EXPECT_EQ(copy.GetRecordSize(), 0);
  EXPECT_EQ(copy.GetFormat(), 1);
  EXPECT_TRUE(copy.GetBatchText().IsEmpty());
  // The stored size is copied unchanged: 71 still counts the 2 bytes of the batch text, although
  // the copy's batch text is empty.
  EXPECT_EQ(copy.GetStoredHeaderSize(), 71u);
}

TEST(ArchivFileHeader, TheStreamFormHoldsTheFieldsInItsOwnOrder) {
  CArchivFileHeader header = MakeHeader(kKoepfe[3]);
  CMemFile file;
  ASSERT_TRUE(header.WriteToFile(file));  // fills header size and record size
  Lay lay;
  lay.w(6500).w(1).dw(71).s(u"Long").dw(1).dw(7).dw(946782245).dw(946785845).w(1).w(u'B');
  lay.b(0x05).w(1).w(24).w(2);
  Name15(lay, u"ABCDEFGHIJKLMN");
  const Bytes expected = lay;
  EXPECT_EQ(Stored([&](CArchive& ar) { header.Serialize(ar); }), expected);

  CArchivFileHeader read;
  Loaded(expected, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), expected);
  EXPECT_EQ(read.GetBatchText(), CString(u"B"));
  EXPECT_EQ(read.GetName(), CString(u"ABCDEFGHIJKLMN"));
  // Unlike ReadFromFile, which answers FALSE, the stream form reports each cut by an archive
  // exception.
  for (std::size_t n = 0; n < expected.size(); ++n)
    ExpectArchiveException([&] {
      CArchivFileHeader cut;
      Loaded(Bytes(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n)),
             [&](CArchive& ar) { cut.Serialize(ar); });
    });
}

TEST(ArchivFileHeader, TheStringFileHeaderIs33Bytes) {
  CArchivStringHeader header;
  // 17 characters are cut to 14, which is just the room for a two-letter prefix and a twelve-digit
  // stem.
  header.SetName(CString(u"SR000102030405XYZ"));
  CMemFile file;
  ASSERT_TRUE(header.Write(file));
  Lay lay;
  lay.w(33).b(1);
  Name15(lay, u"SR000102030405");
  EXPECT_EQ(FileBytes(file), Bytes(lay));

  CArchivStringHeader read;
  Fill(file, lay);
  ASSERT_TRUE(read.Read(file));
  EXPECT_EQ(read.GetName(), CString(u"SR000102030405"));
  EXPECT_EQ(read.GetStoredHeaderSize(), 33);
  // One byte short of 33, the read has to fail although the complete header was read into the same
  // object before.
  Fill(file, Bytes(lay.get().begin(), lay.get().end() - 1));
  EXPECT_FALSE(read.Read(file));
}

TEST(ArchivFileHeader, TheStringFileHeaderStreamFormCountsTheNameUnits) {
  CArchivStringHeader header;
  header.SetName(CString(u"SR"));
  CMemFile file;
  ASSERT_TRUE(header.Write(file));  // fills the size
  Lay lay;
  lay.w(6500).w(1).w(33).b(1).dw(2).w(u'S').w(u'R');
  EXPECT_EQ(Stored([&](CArchive& ar) { header.Serialize(ar); }), Bytes(lay));
  CArchivStringHeader read;
  Loaded(lay, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetName(), CString(u"SR"));
  EXPECT_EQ(read.GetStoredHeaderSize(), 33);
  Lay tooLong;
  // 15 units are one more than the name can hold beside its terminator, so the count itself is
  // refused, even though all 15 characters follow.
  tooLong.w(6500).w(1).w(33).b(1).dw(15);
  for (int i = 0; i < 15; ++i) tooLong.w(u'A');
  ExpectArchiveException([&] { Loaded(tooLong, [&](CArchive& ar) { read.Serialize(ar); }); });
}

TEST(ArchivFileHeader, AHeaderFromAnArchiveCarriesItsRecordingKindInTheFlags) {
  // Cyclic → bit 0; a monthly cycle → bit 1; spontaneous and event archives → neither.
  const std::pair<BYTE, BYTE> kinds[] = {{0x01, 0x01}, {0x05, 0x03}, {0x02, 0x00}, {0x03, 0x00}, {0x06, 0x02}};
  // The kind is compared as a value, not bit by bit: 0x03 contains bit 0 and still gives no cyclic
  // flag. 0x04 is added to a kind for the monthly cycle, so 0x05 gives 0x03 and 0x06 gives 0x02.
  for (const auto& [nCyclic, nFlags] : kinds) {
    QV_CArchiv archiv;
    archiv.m_strShortName = u"ABCDEFGHIJKLMNOP";
    archiv.m_strLongName = u"Long";
    archiv.m_dwTimeGap = 10;
    archiv.m_dwOffset = 2;
    archiv.m_dwBeginTime = 3600;
    archiv.m_nCyclic = nCyclic;
    CArchivFileHeader header;
    header.SetFromArchive(archiv);
    EXPECT_EQ(header.GetFlags(), nFlags) << int(nCyclic);
    EXPECT_EQ(header.GetName(), CString(u"ABCDEFGHIJKLMN"));
    EXPECT_EQ(header.GetLongName(), CString(u"Long"));
    EXPECT_EQ(header.GetTimeGap(), 10u);
    EXPECT_EQ(header.GetOffset(), 2u);
    EXPECT_EQ(header.GetStartTime(), 3600u);
    EXPECT_EQ(header.GetEndTime(), 0u);
  }
}

struct Stempel {
  DWORD time;
  const char16_t* stem;
};

// 2000-01-02 03:04:05, 2069-12-31 23:59:59 and 1970-01-01 00:00:00 (UTC).
const Stempel kStempel[] = {{946782245, u"000102030405"}, {3155759999u, u"691231235959"}, {0, u"700101000000"}};

TEST(ArchivFileStem, StemsAreTwelveDigitsAndParseBack) {
  for (const Stempel& fall : kStempel) {
    CString strStem;
    EXPECT_EQ(BuildArchivFileStem(fall.time, strStem), 12);
    EXPECT_EQ(strStem, CString(fall.stem));
    // Starts at 1 so that the case with time 0 shows that the parser really wrote its result.
    DWORD dwTime = 1;
    // A two-digit year from 70 on belongs to 19xx and one up to 69 to 20xx. 2069-12-31 lies above
    // the signed 32-bit range, so the time has to stay unsigned.
    ASSERT_TRUE(ParseArchivFileStem(CString(fall.stem), dwTime)) << fall.time;
    EXPECT_EQ(dwTime, fall.time);
  }
  DWORD dwTime = 0;
  // Ten digits are too few for a stem; the next case has twelve, but month 13.
  EXPECT_FALSE(ParseArchivFileStem(CString(u"0001020304"), dwTime));
  EXPECT_FALSE(ParseArchivFileStem(CString(u"001302030405"), dwTime));
}

TEST(ArchivFileStem, ClosedNamesCarryThePrefixAndCompareByTheirStems) {
  CString strName;
  // The extension is dropped from the given name before the stem is appended.
  BuildClosedArchivFileName(CString(u"SR.ARX"), 946782245, strName);
  EXPECT_EQ(strName, CString(u"SR000102030405"));
  EXPECT_EQ(CompareArchivFileNames(CString(u"SR000102030405"), CString(u"SR691231235959")), -1);
  EXPECT_EQ(CompareArchivFileNames(CString(u"SR691231235959"), CString(u"XY000102030405")), 1);
  EXPECT_EQ(CompareArchivFileNames(CString(u"SR000102030405"), CString(u"AB000102030405")), 0);
  // A name without a stem sorts before one that has a stem.
  EXPECT_EQ(CompareArchivFileNames(CString(u"SR"), CString(u"SR000102030405")), -1);
}

}  // namespace
