// The paged file: the stored layout laid out by hand, chains read back, the bitmap's tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QvTempFolder.h"
#include "qvtools/QV_PagedFile.h"

namespace {

using Bytes = std::vector<BYTE>;

// modeCreate starts from an empty file, so each test that uses it begins with an empty bitmap.
const UINT kCreate = CFile::modeCreate | CFile::modeReadWrite;

// Page headers hold their numbers with the lowest byte first: 8 becomes 08 00 00 00.
Bytes Le(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes FileOf(const QvTempFolder& root, const std::string& name) {
  const std::string s = root.read(name);
  return Bytes(s.begin(), s.end());
}

// A page of 16 bytes has an 8-byte header, the next page and the byte count, and 8 bytes of data.
// The 20 bytes therefore split into 8, 8 and 4, and a next page of 0 ends the chain. The last page
// is not padded, so the file ends at 768 + 16 + 16 + 16 + 12 = 828 bytes.
TEST(PagedFileChain, WritesTheLayoutByteByByte) {
  QvTempFolder root;
  const std::string data = "0123456789abcdefghij";  // 20 bytes: pages of 8 data bytes
  {
    // The inner block closes the file before its bytes are read from the folder.
    QV_CPagedFile file(u"\\p.dat", kCreate, 16);
    EXPECT_EQ(file.WritePage(data.data(), 20), 1u);
  }
  Bytes bitmap(768, 0);
  bitmap[0] = 0x0E;  // pages 1, 2 and 3
  const Bytes expected = Cat({bitmap, Bytes(16, 0),                          // bitmap, page 0 unused
                              Le(2), Le(8), Text("01234567"),                // page 1
                              Le(3), Le(8), Text("89abcdef"),                // page 2
                              Le(0), Le(4), Text("ghij")});                  // page 3
  Bytes actual = FileOf(root, "p.dat");
  // Page 0 is never written: a hole that reads as zeros.
  EXPECT_EQ(actual, expected);
}

// The file is created without a page size and reopened with 512, so both must mean the same. The
// 1000 bytes fill one page with 504 and the next with 496.
TEST(PagedFileChain, ReadsChainsBackAfterReopening) {
  QvTempFolder root;
  const std::string first(1000, 'a');
  const std::string second = "short";
  DWORD firstPage = 0, secondPage = 0;
  {
    QV_CPagedFile file;
    ASSERT_TRUE(file.Open(u"\\p.dat", kCreate));
    firstPage = file.WritePage(first.data(), static_cast<DWORD>(first.size()));
    EXPECT_EQ(firstPage, 1u);
    file.Close();
  }
  QV_CPagedFile file(u"\\p.dat", CFile::modeReadWrite, 512);
  // 1000 bytes need two pages of 504; the stored bitmap gives the next block page 3.
  EXPECT_FALSE(file.IsPageFree(1));
  EXPECT_FALSE(file.IsPageFree(2));
  EXPECT_TRUE(file.IsPageFree(3));
  secondPage = file.WritePage(second.data(), static_cast<DWORD>(second.size()));
  EXPECT_EQ(secondPage, 3u);
  std::string back(first.size(), '\0');
  // ReadPage takes no buffer size: the caller must provide room for the whole chain.
  ASSERT_TRUE(file.ReadPage(back.data(), firstPage));
  EXPECT_EQ(back, first);
  std::string shortBack(second.size(), '\0');
  ASSERT_TRUE(file.ReadPage(shortBack.data(), secondPage));
  EXPECT_EQ(shortBack, second);
}

TEST(PagedFileChain, PageFreeTestAnswersWhatItsNameSays) {
  QvTempFolder root;
  QV_CPagedFile file(u"\\p.dat", kCreate, 64);
  EXPECT_TRUE(file.IsPageFree(5));
  file.SetPageUsed(5);
  EXPECT_FALSE(file.IsPageFree(5));
  file.SetPageFree(5);
  EXPECT_TRUE(file.IsPageFree(5));
  // The first number past the last page counts as not free, so it is never offered for use.
  EXPECT_FALSE(file.IsPageFree(QV_CPagedFile::kPageCount));
}

TEST(PagedFileChain, DamagedChainsAreRefused) {
  QvTempFolder root;
  Bytes bitmap(768, 0);
  bitmap[0] = 0x06;
  // Page 1 points to page 2 and page 2 back to page 1, so following the links alone would never
  // end.
  const Bytes loop = Cat({bitmap, Bytes(16, 0), Le(2), Le(8), Text("01234567"), Le(1), Le(8), Text("89abcdef")});
  root.write("loop.dat", std::string(loop.begin(), loop.end()));
  // Room for a full chain of 8-byte pages, because the loop may be noticed only after many pages
  // have been copied.
  std::vector<BYTE> buffer(QV_CPagedFile::kPageCount * 8);
  QV_CPagedFile file(u"\\loop.dat", CFile::modeRead, 16);
  EXPECT_FALSE(file.ReadPage(buffer.data(), 1));
  // Page 40 would start at 768 + 40 * 16 = 1408, but the file has only 816 bytes.
  EXPECT_FALSE(file.ReadPage(buffer.data(), 40));  // beyond the end of the file

  // The header claims 9 bytes although a 16-byte page holds 8, so the count would reach past the
  // page.
  const Bytes tooLong = Cat({bitmap, Bytes(16, 0), Le(0), Le(9), Text("012345678")});
  root.write("long.dat", std::string(tooLong.begin(), tooLong.end()));
  QV_CPagedFile longFile(u"\\long.dat", CFile::modeRead, 16);
  EXPECT_FALSE(longFile.ReadPage(buffer.data(), 1));
}

// With 8 header bytes a page size of 9 leaves one data byte, so each character takes a page of its
// own. Page 0 is never handed out, which lets WritePage use 0 as its failure result. The refused
// write must leave the existing chain readable.
TEST(PagedFileChain, AFullBitmapRefusesMoreData) {
  QvTempFolder root;
  QV_CPagedFile file(u"\\p.dat", kCreate, 9);  // one data byte per page
  const std::string data(QV_CPagedFile::kPageCount - 1, 'x');  // every page but page 0
  EXPECT_EQ(file.WritePage(data.data(), static_cast<DWORD>(data.size())), 1u);
  EXPECT_EQ(file.WritePage("y", 1), 0u);
  std::string back(data.size(), '\0');
  EXPECT_TRUE(file.ReadPage(back.data(), 1));
  EXPECT_EQ(back, data);
}

}  // namespace
