// Message bodies: the compressed memory file's form, the plain/compressed threshold, a body
// that another zlib compressed, and damaged bodies that must not read.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "ArchiveBytes.h"
#include "ErrorLogCapture.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_SystemDaten.h"
#include "qvtools/QV_ZipMemFile.h"

using archive_bytes::Lay;

namespace {

// The class record of a QV_CMemFile: new-class tag, schema, 11-character name, then the DWORD
// length: 21 bytes before its contents.
constexpr std::size_t kMemFileRecordHead = 21;

// A memory file whose record with class tag is exactly nRecord bytes long.
std::unique_ptr<QV_CMemFile> ObjectOfRecordSize(std::size_t nRecord) {
  // The loop counter starts at the head size, so nRecord - 21 bytes are written: 1024 gives 1003
  // bytes of contents. For 21 or less nothing is written and the record stays at its 21-byte
  // minimum. The values run 0 to 6 over and over, which compresses well.
  auto pFile = std::make_unique<QV_CMemFile>();
  for (std::size_t i = kMemFileRecordHead; i < nRecord; ++i) {
    const BYTE b = static_cast<BYTE>(i % 7);
    pFile->Write(&b, 1);
  }
  return pFile;
}

// Lays the record out by hand from the file's contents instead of asking the archive, so a packed
// body is compared with an independent description of the format.
Bytes PlainRecord(QV_CMemFile& object) {
  return Lay().newClass("QV_CMemFile").dw(static_cast<DWORD>(object.GetLength())).bytes(FileBytes(object));
}

// Reads little-endian by starting at the highest byte and shifting it up. There is no range check:
// offset + 3 must lie inside bytes, so callers assert the size first.
DWORD DwordAt(const Bytes& bytes, std::size_t offset) {
  DWORD value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[offset + i];
  return value;
}

// Calls zlib directly, so the stream is checked without the class under test. nLength must be the
// exact original size: a smaller one makes uncompress fail, a larger one shows up in nOut.
Bytes Inflate(const Bytes& compressed, std::size_t nLength) {
  Bytes out(nLength);
  uLongf nOut = static_cast<uLongf>(nLength);
  EXPECT_EQ(uncompress(out.data(), &nOut, compressed.data(), static_cast<uLong>(compressed.size())), Z_OK);
  EXPECT_EQ(nOut, nLength);
  return out;
}

// The position stands behind the last byte after writing, so the file is rewound for the reader.
// An empty vector may have a null data pointer, hence no Write for it.
QV_CMemFile BodyOf(const Bytes& bytes) {
  QV_CMemFile body;
  if (!bytes.empty()) body.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  body.SeekToBegin();
  return body;
}

}  // namespace

// A file that was never compressed still gets the full 16-byte header: marker, format 1,
// uncompressed length 0, count 3. On reading, format 7 and length 9 differ from these values,
// which shows that both come from the stream and not from defaults.
TEST(ZipMemFile, StoresMarkerFormatUncompressedLengthCountAndBytes) {
  QV_CZipMemFile zip;
  zip.Write("abc", 3);
  const Bytes expected = Lay().dw(0xFFFFFFFF).dw(1).dw(0).dw(3).b('a').b('b').b('c');
  EXPECT_EQ(Stored([&](CArchive& ar) { zip.Serialize(ar); }), expected);

  QV_CZipMemFile read;
  Loaded(Lay().dw(0xFFFFFFFF).dw(7).dw(9).dw(2).b('x').b('y'), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetFormat(), 7u);
  EXPECT_EQ(read.GetUncompressedLength(), 9u);
  EXPECT_EQ(read.GetPosition(), 0u);
  EXPECT_EQ(FileBytes(read), (Bytes{'x', 'y'}));
}

// Deflate cannot expand one byte to more than 1032, so a stated length of 1033 from a single byte
// is impossible, as is any length from no bytes. Each case must end in an archive exception.
TEST(ZipMemFile, ACountBeyondTheBytesOrALengthBeyondDeflatesReachIsRefused) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"count beyond the stream", Lay().dw(0xFFFFFFFF).dw(1).dw(10).dw(0x7FFFFFFF).b(1)},
      {"1033 bytes from one", Lay().dw(0xFFFFFFFF).dw(1).dw(1033).dw(1).b(1)},
      {"a length from nothing", Lay().dw(0xFFFFFFFF).dw(1).dw(1).dw(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QV_CZipMemFile read;
    ExpectArchiveException([&] { Loaded(c.bytes, [&](CArchive& ar) { read.Serialize(ar); }); });
    // A refused record leaves no partly read contents behind.
    EXPECT_EQ(read.GetLength(), 0u);
  }
}

// Plain bytes are no zlib stream. The failed call also drops the contents, so a caller cannot fall
// back on them afterwards.
TEST(ZipMemFile, UncompressOfPlainBytesAnswersMinusOneAndEmptiesTheFile) {
  QV_CZipMemFile zip;
  zip.Write("abc", 3);
  EXPECT_EQ(zip.Uncompress(), -1);
  EXPECT_EQ(zip.GetLength(), 0u);
}

// Follows one file through both directions. Compress records the original length, here 2979 bytes,
// and Uncompress sets it back to 0, the value of a file holding plain bytes. The direct inflation
// in between proves that the stored bytes are an ordinary zlib stream.
TEST(ZipMemFile, CompressAndUncompressGiveTheBytesBack) {
  QV_CZipMemFile zip;
  const std::unique_ptr<QV_CMemFile> pObject = ObjectOfRecordSize(3000);
  const Bytes plain = FileBytes(*pObject);
  zip.Write(plain.data(), static_cast<UINT>(plain.size()));
  ASSERT_EQ(zip.Compress(), Z_OK);
  EXPECT_EQ(zip.GetUncompressedLength(), plain.size());
  EXPECT_LT(zip.GetLength(), plain.size());
  EXPECT_EQ(Inflate(FileBytes(zip), plain.size()), plain);
  ASSERT_EQ(zip.Uncompress(), Z_OK);
  EXPECT_EQ(zip.GetUncompressedLength(), 0u);
  EXPECT_EQ(FileBytes(zip), plain);
}

// The limit applies to the whole record with its class tag, not to the contents: 1002 content
// bytes stay plain and 1003 are compressed. Both forms must read back through the same extraction
// call.
TEST(ZipBody, RecordsBelow1024BytesGoPlainAndFrom1024Compressed) {
  for (const std::size_t nRecord : {std::size_t{1023}, std::size_t{1024}, std::size_t{2000}}) {
    SCOPED_TRACE(nRecord);
    const std::unique_ptr<QV_CMemFile> pObject = ObjectOfRecordSize(nRecord);
    const Bytes plain = PlainRecord(*pObject);
    ASSERT_EQ(plain.size(), nRecord);
    QV_CMemFile body;
    ASSERT_TRUE(ZipPack_ObjectInFile(&body, pObject.get(), nullptr, 0, TRUE));
    const Bytes bytes = FileBytes(body);
    if (nRecord < 1024) {
      EXPECT_EQ(bytes, plain);
    } else {
      // The four header DWORDs must be there before DwordAt and the iterator at offset 16 may be
      // used.
      ASSERT_GE(bytes.size(), 16u);
      EXPECT_EQ(DwordAt(bytes, 0), 0xFFFFFFFFu);
      EXPECT_EQ(DwordAt(bytes, 4), 1u);
      EXPECT_EQ(DwordAt(bytes, 8), nRecord);
      // The count covers the compressed stream alone, without the 16 header bytes, while the
      // length before it is that of the whole plain record.
      EXPECT_EQ(DwordAt(bytes, 12), bytes.size() - 16);
      EXPECT_EQ(Inflate(Bytes(bytes.begin() + 16, bytes.end()), nRecord), plain);
    }
    body.SeekToBegin();
    // The caller owns the extracted object, so it goes straight into a unique_ptr.
    std::unique_ptr<CObject> pRead(ZipExtract_ObjectFromFile(&body, nullptr, RUNTIME_CLASS(QV_CMemFile)));
    auto* pFile = dynamic_cast<QV_CMemFile*>(pRead.get());
    ASSERT_NE(pFile, nullptr);
    EXPECT_TRUE(pFile->CompareBuffer(*pObject));
  }
}

// A record of 2000 bytes is compressed when the last argument is TRUE, as the test above shows;
// FALSE keeps it plain whatever its size.
TEST(ZipBody, WithoutCompressionTheBodyIsThePlainRecord) {
  const std::unique_ptr<QV_CMemFile> pObject = ObjectOfRecordSize(2000);
  QV_CMemFile body;
  ASSERT_TRUE(ZipPack_ObjectInFile(&body, pObject.get(), nullptr, 0, FALSE));
  EXPECT_EQ(FileBytes(body), PlainRecord(*pObject));
}

TEST(ZipBody, ABodyThatPythonsZlibCompressedReadsBack) {
  std::ifstream in(QVTOOLS_TEST_DATA "/netbody_python_zlib.bin", std::ios::binary);
  const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A test data file that cannot be opened gives an empty vector, so the test stops here and not
  // in a puzzling extraction failure.
  ASSERT_EQ(bytes.size(), 327u);
  QV_CMemFile body = BodyOf(bytes);
  std::unique_ptr<CObject> pRead(ZipExtract_ObjectFromFile(&body, nullptr, RUNTIME_CLASS(QV_CMemFile)));
  auto* pFile = dynamic_cast<QV_CMemFile*>(pRead.get());
  ASSERT_NE(pFile, nullptr);
  const Bytes contents = FileBytes(*pFile);
  ASSERT_EQ(contents.size(), 2000u);
  // The contents follow a formula, so no second copy is needed: index 36 gives 252 % 251 = 1.
  // ASSERT stops at the first wrong byte instead of reporting up to 2000.
  for (std::size_t i = 0; i < contents.size(); ++i) ASSERT_EQ(contents[i], (i * 7) % 251) << i;
}

// The marker needs four bytes, so three bytes of 0xFF cannot announce a compressed body. The
// result is null in any case; only the absence of "Zip Error" in the log shows that the body was
// not treated as compressed.
TEST(ZipBody, ABodyOfAtMostThreeBytesIsReadAsPlain) {
  for (const Bytes& bytes : {Bytes{}, Bytes{0xFF}, Bytes{0xFF, 0xFF, 0xFF}}) {
    SCOPED_TRACE(bytes.size());
    qvtest::ErrorLogCapture log;
    QV_CMemFile body = BodyOf(bytes);
    EXPECT_EQ(ZipExtract_ObjectFromFile(&body, nullptr, nullptr), nullptr);
    for (const std::string& text : log.Field(49)) EXPECT_EQ(text.find("Zip Error"), std::string::npos) << text;
  }
}

TEST(ZipBody, DamagedCompressedBodiesGiveNoObject) {
  const std::unique_ptr<QV_CMemFile> pObject = ObjectOfRecordSize(2000);
  QV_CMemFile packed;
  ASSERT_TRUE(ZipPack_ObjectInFile(&packed, pObject.get(), nullptr, 0, TRUE));
  const Bytes good = FileBytes(packed);
  // The first case states 1999 where the stream yields 2000 bytes. The second lacks its last byte,
  // so the count is one too high. The third is the form that QV_CZipMemFile itself writes for
  // plain bytes; as a message body it gives no object either.
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"another length", Lay().bytes(Bytes(good.begin(), good.begin() + 8)).dw(1999).bytes(Bytes(good.begin() + 12, good.end()))},
      {"stream cut", Bytes(good.begin(), good.end() - 1)},
      {"plain, marked plain", Lay().dw(0xFFFFFFFF).dw(1).dw(0).dw(3).b(1).b(2).b(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvtest::ErrorLogCapture log;
    QV_CMemFile body = BodyOf(c.bytes);
    // No expected class is passed, so the null result comes from the damage and not from a class
    // mismatch.
    EXPECT_EQ(ZipExtract_ObjectFromFile(&body, nullptr, nullptr), nullptr);
  }
}

// The body is intact, and at 100 bytes it is plain, so the class comparison alone can turn the
// result into null.
TEST(ZipBody, AnObjectOfAnotherClassThanExpectedIsRefused) {
  const std::unique_ptr<QV_CMemFile> pObject = ObjectOfRecordSize(100);
  QV_CMemFile body;
  ASSERT_TRUE(ZipPack_ObjectInFile(&body, pObject.get(), nullptr, 0, TRUE));
  body.SeekToBegin();
  qvtest::ErrorLogCapture log;
  EXPECT_EQ(ZipExtract_ObjectFromFile(&body, nullptr, RUNTIME_CLASS(QV_CSystemDaten)), nullptr);
}

// The class tag takes 2 + 2 + 2 + 15 = 21 bytes. Behind it come the version as a DWORD and the
// sub-version 1 as a WORD, whose two bytes are checked singly. The body starts with the tag
// because a record this short goes plain even with compression on.
TEST(ZipBody, ARecordPackedWithoutProjectCarriesVersion6500) {
  QV_CSystemDaten record(0, 30000);
  QV_CMemFile body;
  ASSERT_TRUE(ZipPack_ObjectInFile(&body, &record, nullptr, 0, TRUE));
  const Bytes bytes = FileBytes(body);
  const std::size_t tag = Lay().newClass("QV_CSystemDaten").get().size();
  ASSERT_GT(bytes.size(), tag + 6);
  EXPECT_EQ(DwordAt(bytes, tag), 6500u);
  EXPECT_EQ(bytes[tag + 4], 1);
  EXPECT_EQ(bytes[tag + 5], 0);
}

TEST(ZipBody, AnExceptionIsReportedWithItsContextAndClass) {
  qvtest::ErrorLogCapture log;
  CArchiveException exception(CArchiveException::endOfFile);
  ReportNetException(&exception, u"Zip Error:ZipExtract_ObjectFromFile", TRUE);
  const std::vector<std::string> texts = log.Field(39);
  ASSERT_EQ(texts.size(), 1u);
  // rfind with start position 0 is a prefix test: context and class name are fixed, while the
  // wording after "Error:" is left open.
  EXPECT_EQ(texts[0].rfind("Exception Zip Error:ZipExtract_ObjectFromFile CArchiveException Error:", 0), 0u) << texts[0];
}
