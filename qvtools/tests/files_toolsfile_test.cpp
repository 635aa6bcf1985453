// The tools file: share modes by access, and waiting for files held by another handle.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "QvTempFolder.h"
#include "platform/kernel_fileapi.h"
#include "platform/kernel_threads.h"
#include "qvtools/QV_File.h"

namespace {

TEST(FilesToolsFile, ReadersShareWritersHoldExclusively) {
  QvTempFolder root;
  root.write("f.bin", "abc");
  QV_CFile reader1, reader2;
  ASSERT_TRUE(reader1.Open(u"\\f.bin", CFile::modeRead | CFile::shareExclusive));
  // The caller's exclusive share bits were replaced by deny-none: a second reader gets in.
  ASSERT_TRUE(reader2.Open(u"\\f.bin", CFile::modeRead | CFile::shareExclusive));
  reader1.Close();
  reader2.Close();

  QV_CFile writer(u"\\f.bin", CFile::modeReadWrite | CFile::shareDenyNone);
  CFile other;
  CFileException error;
  EXPECT_FALSE(other.Open(u"\\f.bin", CFile::modeRead | CFile::shareDenyNone, &error));
  EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
}

TEST(FilesToolsFile, MissingFilesFailAtOnce) {
  QvTempFolder root;
  QV_CFile file;
  CFileException error;
  EXPECT_FALSE(file.Open(u"\\missing.bin", CFile::modeRead, &error));
  EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
  EXPECT_FALSE(file.Open(u"\\missing.bin", CFile::modeRead));
  try {
    QV_CFile opened(u"\\missing.bin", CFile::modeRead);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    e->Delete();
  }
  try {
    QV_CFile::Remove(u"\\missing.bin");
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::fileNotFound);
    EXPECT_TRUE(e->m_strFileName.IsEmpty());
    e->Delete();
  }
}

// The holder keeps the file until the worker has started waiting; the worker's operation
// must then succeed once the holder lets go.
template <class Operation>
void WaitsForTheHolder(const Operation& operation) {
  HANDLE holder = CreateFileW(u"\\held.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  std::atomic<bool> started{false}, done{false}, succeeded{false};
  std::thread worker([&] {
    started = true;
    succeeded = operation();
    done = true;
  });
  while (!started) Sleep(1);
  Sleep(250);  // lets the worker meet the held file; the outcome does not depend on it
  EXPECT_FALSE(done);
  CloseHandle(holder);
  worker.join();
  EXPECT_TRUE(succeeded);
}

TEST(FilesToolsFile, OpenRemoveAndRenameWaitForAHeldFile) {
  QvTempFolder root;
  root.write("held.bin", "x");
  WaitsForTheHolder([] {
    QV_CFile file;
    return file.Open(u"\\held.bin", CFile::modeReadWrite) != FALSE;
  });
  WaitsForTheHolder([] {
    QV_CFile::Rename(u"\\held.bin", u"\\moved.bin");
    QV_CFile::Rename(u"\\moved.bin", u"\\held.bin");
    return true;
  });
  EXPECT_EQ(root.read("held.bin"), "x");
  WaitsForTheHolder([] {
    QV_CFile::Remove(u"\\held.bin");
    return true;
  });
  EXPECT_FALSE(root.exists("held.bin"));
}

}  // namespace
