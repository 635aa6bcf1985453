// The container of the recipe-group files: both sections, each mode, the kept section, the
// damaged file refused, the rewrite that leaves the old file whole when it fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "ArchiveBytes.h"
#include "ErrorLogCapture.h"
#include "QvTempFolder.h"
#include "vynor/RGM/RGM_SectionFile.h"

namespace {

using archive_bytes::Lay;

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The 8-byte fields of the container.
Lay& Q(Lay& lay, ULONGLONG v) { return lay.raw(&v, sizeof v); }

// The first field is the position of the header's length field, the second the length of the
// header section including that field. One byte in each section gives 9, the data byte, 9 and the
// header byte, 18 bytes in all; two empty sections give 8 and 8.
Bytes Container(const Bytes& data, const Bytes& header) {
  Lay lay;
  Q(lay, 8 + data.size()).bytes(data);
  Q(lay, 8 + header.size()).bytes(header);
  return lay;
}

class SectionFile : public ::testing::Test {
 protected:
  // The container is opened with a leading backslash while m_root takes the bare name; both must
  // mean the same file.
  CString Path() const { return CString(u"\\rgm.rcp"); }
  Bytes FileNow() const { return AsBytes(m_root.read("rgm.rcp")); }
  void Put(const Bytes& bytes) const { m_root.write("rgm.rcp", AsText(bytes)); }

  // FALSE can come from the open or from the final close, so a caller learns that the write failed
  // but not at which step.
  BOOL Write(UINT nMode, const Bytes& section) const {
    CRGM_SectionFile file;
    if (!file.Open(Path(), nMode)) return FALSE;
    std::unique_ptr<CArchive> pArchive = file.CreateArchive();
    pArchive->Write(section.data(), static_cast<UINT>(section.size()));
    // The archive buffers, so it is closed before the file; bytes still in the buffer would
    // otherwise miss the section.
    pArchive->Close();
    return file.Close();
  }
  // The section's bytes through a loading archive; empty when the open fails.
  Bytes Read(UINT nMode, BOOL* pOpened = nullptr) const {
    CRGM_SectionFile file;
    const BOOL bOpened = file.Open(Path(), nMode);
    // An empty result also comes from an empty section, so a test that must tell the two apart
    // asks for this flag.
    if (pOpened != nullptr) *pOpened = bOpened;
    Bytes bytes;
    if (!bOpened) return bytes;
    std::unique_ptr<CArchive> pArchive = file.CreateArchive();
    // Reading goes on until the archive yields nothing more, so bytes from beyond the section's
    // end would show up in the result.
    BYTE by = 0;
    while (pArchive->Read(&by, 1) == 1) bytes.push_back(by);
    file.Close();
    return bytes;
  }

  QvTempFolder m_root;
};

TEST_F(SectionFile, ANewFileWrittenInHeaderModeHoldsTheEmptyDataSectionAndTheHeader) {
  ASSERT_TRUE(Write(CRGM_SectionFile::modeWriteHeader, Lay().w(0x1234).dw(7)));
  // The header is 2 + 4 bytes, so the fields are 8 and 14 and the file has 22 bytes.
  EXPECT_EQ(FileNow(), Container({}, Lay().w(0x1234).dw(7)));

  BOOL bOpened = FALSE;
  EXPECT_TRUE(Read(CRGM_SectionFile::modeReadData, &bOpened).empty());
  EXPECT_TRUE(bOpened);
  EXPECT_EQ(Read(CRGM_SectionFile::modeReadHeader), Lay().w(0x1234).dw(7).get());
}

TEST_F(SectionFile, EachSectionIsRewrittenAloneAndTheOtherKeepsItsBytes) {
  const Bytes header = Lay().w(1).w(2).w(3);
  ASSERT_TRUE(Write(CRGM_SectionFile::modeWriteHeader, header));
  // The header's length field moves from 8 to 16 to make room for the 8 data bytes; its 6 bytes of
  // content must move along unchanged.
  ASSERT_TRUE(Write(CRGM_SectionFile::modeWriteData, Lay().dw(0xAABBCCDD).dw(0x11223344)));
  EXPECT_EQ(FileNow(), Container(Lay().dw(0xAABBCCDD).dw(0x11223344), header));

  // A shorter data section moves the header forward and cuts the file behind it.
  ASSERT_TRUE(Write(CRGM_SectionFile::modeWriteData, Lay().b(9)));
  EXPECT_EQ(FileNow(), Container(Lay().b(9), header));

  // A shorter header keeps the data; the stale tail of the longer header goes.
  ASSERT_TRUE(Write(CRGM_SectionFile::modeWriteHeader, Lay().b(5)));
  EXPECT_EQ(FileNow(), Container(Lay().b(9), Lay().b(5)));
  EXPECT_EQ(Read(CRGM_SectionFile::modeReadData), Lay().b(9).get());
  EXPECT_EQ(Read(CRGM_SectionFile::modeReadHeader), Lay().b(5).get());
}

TEST_F(SectionFile, BytesBehindTheHeaderSectionAreNeverRead) {
  Bytes bytes = Container(Lay().b(1), Lay().b(2));
  // The container ends after 18 bytes, so this is a 19th that no field accounts for. Reading skips
  // it and the rewrite below drops it.
  bytes.push_back(0xEE);
  Put(bytes);
  EXPECT_EQ(Read(CRGM_SectionFile::modeReadHeader), Lay().b(2).get());
  ASSERT_TRUE(Write(CRGM_SectionFile::modeWriteData, Lay().b(3)));
  EXPECT_EQ(FileNow(), Container(Lay().b(3), Lay().b(2)));
}

TEST_F(SectionFile, AnEmptyFileHasTwoEmptySectionsAndIsLeftAsItIsByAReader) {
  // Zero length is a valid state of its own, although a file of 1 to 15 bytes is too short for the
  // two fields. Closing a reader must not write those fields either.
  Put({});
  for (UINT nMode : {CRGM_SectionFile::modeReadHeader, CRGM_SectionFile::modeReadData}) {
    CRGM_SectionFile file;
    ASSERT_TRUE(file.Open(Path(), nMode));
    EXPECT_FALSE(file.HasData());
    EXPECT_FALSE(file.HasHeaderData());
    EXPECT_TRUE(file.Close());
  }
  EXPECT_TRUE(FileNow().empty());
}

TEST_F(SectionFile, AFlagsValueWithoutOneModeFailsAndCreatesNothing) {
  for (UINT nFlags : {0u, 0x0300u, 0x0C00u, 0x1000u}) {
    CRGM_SectionFile file;
    EXPECT_FALSE(file.Open(Path(), nFlags)) << nFlags;
    // After a failed open there is no section to work on, so the archive pointer is null.
    EXPECT_FALSE(file.CreateArchive()) << nFlags;
  }
  EXPECT_FALSE(m_root.exists("rgm.rcp"));
}

TEST_F(SectionFile, AMissingFileCannotBeReadButIsCreatedByAWriter) {
  for (UINT nMode : {CRGM_SectionFile::modeReadHeader, CRGM_SectionFile::modeReadData}) {
    CRGM_SectionFile file;
    EXPECT_FALSE(file.Open(Path(), nMode));
  }
  EXPECT_FALSE(m_root.exists("rgm.rcp"));
  // Even an empty write leaves a complete container: two fields of 8, 16 bytes.
  ASSERT_TRUE(Write(CRGM_SectionFile::modeWriteData, {}));
  EXPECT_EQ(FileNow(), Container({}, {}));
}

TEST_F(SectionFile, ADamagedFileIsRefusedWithOneLogLineAndKeepsItsBytes) {
  const Bytes good = Container(Lay().b(1), Lay().b(2));
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Q takes a reference to a Lay it can change, so these layouts are named variables and not
  // temporaries.
  Lay positionBeyond, lengthBeyond, lengthShort, huge;
  Q(positionBeyond, 1000).bytes(Lay().dw(0).dw(0));
  // The header starts at 8 in a file of 16 bytes, so only 8 bytes are there for the 100 claimed.
  Q(Q(lengthBeyond, 8), 100);
  // The length counts its own 8-byte field, so 8 is the smallest valid value.
  Q(Q(lengthShort, 8), 7);
  // Taken as a signed number this is -16, which would pass a signed comparison with the file size.
  Q(Q(huge, 8), 0xFFFFFFFFFFFFFFF0ull);
  const Case cases[] = {
      {"shorter than the two fields", Lay().dw(8).dw(0).w(0)},
      {"header position beyond the end", positionBeyond},
      {"header position inside the first field", Lay().dw(4).dw(0).dw(8).dw(0)},
      {"header length beyond the end", lengthBeyond},
      {"header length below its own field", lengthShort},
      {"absurd header length", huge},
  };
  for (const Case& c : cases) {
    for (UINT nMode : {CRGM_SectionFile::modeReadHeader, CRGM_SectionFile::modeReadData,
                       CRGM_SectionFile::modeWriteHeader, CRGM_SectionFile::modeWriteData}) {
      // The bytes are laid down again for each mode, so a change made under one mode cannot affect
      // the next.
      Put(c.bytes);
      qvtest::ErrorLogCapture log;
      CRGM_SectionFile file;
      EXPECT_FALSE(file.Open(Path(), nMode)) << c.what << " " << nMode;
      // The capture is new for each open, so the count covers this one refusal.
      EXPECT_EQ(log.Field(49).size(), 1u) << c.what << " " << nMode;
      EXPECT_EQ(FileNow(), c.bytes) << c.what << " " << nMode;
    }
  }
  Put(good);
  EXPECT_EQ(Read(CRGM_SectionFile::modeReadData), Lay().b(1).get());
}

TEST_F(SectionFile, AFailedRewriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  const Bytes old = Container(Lay().b(1), Lay().b(2));
  Put(old);
  // The temporary file cannot be made where a folder of its name stands.
  std::filesystem::create_directory(m_root.at("rgm.rcp_tmp"));
  EXPECT_FALSE(Write(CRGM_SectionFile::modeWriteData, Lay().dw(42)));
  EXPECT_FALSE(Write(CRGM_SectionFile::modeWriteHeader, Lay().dw(42)));
  EXPECT_EQ(FileNow(), old);
  // The folder has to go before the next part, which needs the temporary name free and counts the
  // entries at the end.
  std::filesystem::remove(m_root.at("rgm.rcp_tmp"));

  // An aborted write changes nothing and leaves nothing behind.
  {
    CRGM_SectionFile file;
    ASSERT_TRUE(file.Open(Path(), CRGM_SectionFile::modeWriteData));
    // The archive is a temporary destroyed at the end of this statement, so none is still attached
    // to the file when Abort runs.
    file.CreateArchive()->Write("xyz", 3);
    file.Abort();
  }
  EXPECT_EQ(FileNow(), old);
  // The one entry left is rgm.rcp itself.
  EXPECT_EQ(m_root.count(), 1u);
}

}  // namespace

namespace {

TEST_F(SectionFile, AnEntryThatCannotBeReadIsNotReplaced) {
  // A folder under the file's name makes the open fail although the entry exists. A writer must
  // not take that for a missing file, which it would create.
  std::filesystem::create_directory(m_root.at("rgm.rcp"));
  EXPECT_FALSE(Write(CRGM_SectionFile::modeWriteHeader, Lay().b(1)));
  EXPECT_FALSE(Write(CRGM_SectionFile::modeWriteData, Lay().b(1)));
  EXPECT_TRUE(std::filesystem::is_directory(m_root.at("rgm.rcp")));
}

}  // namespace
