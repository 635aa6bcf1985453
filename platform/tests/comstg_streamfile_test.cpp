// The framework's file on a COM stream.
#include <gtest/gtest.h>

#include <string>

#include "platform/afx_archive.h"
#include "platform/objbase.h"
#include "platform/stg.h"

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

TEST(ComStgStreamFile, AnArchiveWritesAndReadsAStorageStreamThroughTheFile) {
  ILockBytes* bytes = nullptr;
  ASSERT_EQ(vyn::CreateMemoryLockBytes(&bytes), S_OK);
  IStorage* root = nullptr;
  ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes, kCreate, 0, &root), S_OK);
  {
    COleStreamFile file;
    ASSERT_TRUE(file.CreateStream(root, u"Contents"));
    EXPECT_EQ(file.GetFilePath(), CString(u"Contents"));
    CArchive ar(&file, CArchive::store);
    ar << static_cast<DWORD>(0x01020304) << static_cast<WORD>(7);
    ar.Close();
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.GetPosition(), 6u);
  }
  ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(root->Release(), 0u);

  ASSERT_EQ(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root),
            S_OK);
  COleStreamFile file;
  ASSERT_TRUE(file.OpenStream(root, u"Contents", STGM_READ | STGM_SHARE_EXCLUSIVE));
  {
    CArchive ar(&file, CArchive::load);
    DWORD number = 0;
    WORD small = 0;
    ar >> number >> small;
    EXPECT_EQ(number, 0x01020304u);
    EXPECT_EQ(small, 7u);
  }
  EXPECT_EQ(file.Seek(1, CFile::begin), 1u);
  BYTE b = 0;
  EXPECT_EQ(file.Read(&b, 1), 1u);
  EXPECT_EQ(b, 0x03);
  // The stream is read only: writing throws with the stream's result.
  try {
    file.Write("x", 1);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::accessDenied);
    EXPECT_EQ(e->m_lOsError, STG_E_ACCESSDENIED);
    e->Delete();
  }
  IStream* stream = file.Detach();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(file.GetStream(), nullptr);
  EXPECT_EQ(stream->Release(), 0u);

  CFileException error;
  EXPECT_FALSE(file.OpenStream(root, u"Missing", STGM_READ | STGM_SHARE_EXCLUSIVE, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_EQ(error.m_lOsError, STG_E_FILENOTFOUND);
  EXPECT_EQ(root->Release(), 0u);
  EXPECT_EQ(bytes->Release(), 0u);
}

TEST(ComStgStreamFile, AMemoryStreamFileGrowsAndSizes) {
  COleStreamFile file;
  ASSERT_TRUE(file.CreateMemoryStream());
  file.Write("abcdef", 6);
  file.SetLength(3);
  EXPECT_EQ(file.GetLength(), 3u);
  EXPECT_EQ(file.Seek(0, CFile::begin), 0u);
  char text[4] = {};
  EXPECT_EQ(file.Read(text, 6), 3u);
  EXPECT_STREQ(text, "abc");
  file.Flush();
  file.Close();
  EXPECT_EQ(file.GetStream(), nullptr);
  try {
    file.GetLength();
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::invalidFile);
    e->Delete();
  }
}

}  // namespace
