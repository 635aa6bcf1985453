/*
 * Writes through CArvMemFile show how its grow step rises and that copies and self-assignment keep
 * the bytes.
 */
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "vynor/Archiv/ArvMemFile.h"

namespace {

TEST(ArvMemFile, TheGrowStepDoublesWithEveryGrowth) {
  CArvMemFile file(4096);
  const BYTE piece[100] = {7};
  for (int i = 0; i < 200; ++i) file.Write(piece, sizeof piece);
  // 8192 bytes first, then 16384 more.
  EXPECT_EQ(file.GetGrowBytes(), 16384u);
  EXPECT_EQ(file.GetLength(), 20000u);
  // Offset 19900 is the first byte of the last piece, 199 times 100, and the one non-zero byte in
  // it.
  EXPECT_EQ(FileBytes(file)[19900], 7);
}

TEST(ArvMemFile, ACopyHoldsTheSameBytesAndSelfAssignmentChangesNothing) {
  CArvMemFile file;
  const BYTE bytes[] = {1, 2, 3};
  file.Write(bytes, sizeof bytes);
  CArvMemFile copy(file);
  EXPECT_EQ(FileBytes(copy), Bytes({1, 2, 3}));
  CArvMemFile& same = file;
  file = same;
  EXPECT_EQ(FileBytes(file), Bytes({1, 2, 3}));
}

}  // namespace
