/*
 * Archive files are written into a temporary folder with real headers, and CArvFileList picks from
 * them by archive name, period and label pattern. The file stem carries the end time, so the list
 * can rule files out by name before it reads a header. The header and query records are then laid
 * out by hand and compared with what Serialize stores and loads.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArchivTesting.h"
#include "QvTempFolder.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArvFileList.h"

namespace {

using archiv_test::Lay;

// 2000-01-02 02:04:05, 03:04:05 and 04:04:05 (UTC).
constexpr DWORD kT1 = 946778645, kT2 = 946782245, kT3 = 946785845;

// The header is written to memory and returned with its explicit length, so zero bytes inside it
// survive in the string.
std::string HeaderFile(DWORD dwStart, DWORD dwEnd, const char16_t* pszLabel) {
  CArchivFileHeader header;
  header.SetName(CString(u"SR"));
  header.SetStartTime(dwStart);
  header.SetEndTime(dwEnd);
  header.SetBatchText(CString(pszLabel));
  CMemFile file;
  header.WriteToFile(file);
  const Bytes bytes = FileBytes(file);
  return std::string(bytes.begin(), bytes.end());
}

class ArvFileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.write("arch/SR000102020405.ARX", HeaderFile(kT1 - 3600, kT1, u"early"));
    folder.write("arch/SR000102030405.ARX", HeaderFile(kT1, kT2, u"b1"));
    folder.write("arch/SR000102040405.ARX", HeaderFile(kT2, kT3, u"B2"));
    // An end time of 0 and a stem without digits mark the file still being written.
    folder.write("arch/SR.ARX", HeaderFile(kT3, 0, u""));
    // XY has the period and label of an SR file, so a list that ignored the archive name would
    // count one too many.
    folder.write("arch/XY000102040405.ARX", HeaderFile(kT2, kT3, u"B2"));
  }
  std::vector<std::string> Names(const CArvFileList& list) const {
    std::vector<std::string> names;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
      names.push_back(vyn::Utf16ToUtf8(list.GetNext(pos)->m_strFileName.GetString()));
    return names;
  }
  QvTempFolder folder;
};

TEST_F(ArvFileListTest, TheFilesOfAPeriodAreListedNewestFirst) {
  CArvFileList list(nullptr, 0);
  // From kT1 on: the file that ended at kT1 has an earlier stem and is not even opened.
  EXPECT_EQ(list.BuildList(CString(u"SR"), kT1 + 1, kT3 + 10, FALSE, nullptr, u"\\arch\\"), 3);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"SR", "SR000102040405", "SR000102030405"}));
  // The pattern b* takes b1 and B2, so case does not matter. The running file has an empty label
  // and drops out.
  EXPECT_EQ(list.BuildList(CString(u"SR"), kT1 + 1, kT3 + 10, FALSE, u"b*", u"\\arch\\"), 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"SR000102040405", "SR000102030405"}));
  // The period begins after kT3, where the last closed file ended, which leaves the running file
  // alone.
  EXPECT_EQ(list.BuildList(CString(u"SR"), kT3 + 10, kT3 + 20, FALSE, nullptr, u"\\arch\\"), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"SR"}));
}

TEST(ArvHdr, TheHeaderRecordHoldsTimesNameAndLabel) {
  CArvHdr header(CString(u"SR000102030405"), CString(u"B1"), kT1, kT2);
  Lay lay;
  lay.dw(kT1).dw(kT2).s(u"SR000102030405").s(u"B1");
  EXPECT_EQ(Stored([&](CArchive& ar) { header.Serialize(ar); }), Bytes(lay));
  CArvHdr read;
  Loaded(lay, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.m_strLabel, CString(u"B1"));
  EXPECT_EQ(read.m_dwEnd, kT2);
  EXPECT_FALSE(read.IsCurrentFile());
  EXPECT_TRUE(CArvHdr(CString(u"SR")).IsCurrentFile());
}

TEST(ArvFileQuery, TheQueryRecordRebuildsItsFileName) {
  CArvFileQuery query(CString(u"SR"), kT2, kT3, u"b?");
  Lay lay;
  // The lower-case pattern b? is stored in capitals.
  lay.s(u"SR").dw(kT2).dw(kT3).s(u"B?");
  EXPECT_EQ(Stored([&](CArchive& ar) { query.Serialize(ar); }), Bytes(lay));
  CArvFileQuery read;
  Loaded(lay, [&](CArchive& ar) { read.Serialize(ar); });
  // The record holds no file name. It is rebuilt from SR and the begin kT2, which is 03:04:05.
  EXPECT_EQ(read.m_strFileName, CString(u"SR000102030405.ARX"));
  EXPECT_TRUE(read.HasPattern());
  // A stem equal to the begin counts as after it, and so does the bare SR without a time.
  EXPECT_TRUE(read.IsAfterBegin(CString(u"SR000102030405")));
  EXPECT_FALSE(read.IsAfterBegin(CString(u"SR000102020405")));
  EXPECT_TRUE(read.IsAfterBegin(CString(u"SR")));
}

}  // namespace
