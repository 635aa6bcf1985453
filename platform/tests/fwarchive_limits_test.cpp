/*
 * Reads one DWORD through a 128-byte buffer and checks that GetBytesLeft still counts the bytes
 * read ahead, and that RequireBytes throws endOfFile for one byte too many.
 */
#include <gtest/gtest.h>

#include "platform/framework.h"

TEST(ArchiveLimits, BytesLeftCountsReadAheadAndFile) {
  BYTE data[10000] = {};
  CMemFile file(data, sizeof data);
  CArchive ar(&file, CArchive::load, 128);
  EXPECT_EQ(ar.GetBytesLeft(), 10000u);
  DWORD dw;
  ar >> dw;  // the archive has read ahead a buffer's worth
  EXPECT_EQ(ar.GetBytesLeft(), 9996u);
  ar.RequireBytes(9996);
  try {
    ar.RequireBytes(9997);
    ADD_FAILURE() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
}
