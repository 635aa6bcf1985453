// The bit helpers of 64-bit flag words: the bits of both halves, and numbers that name no bit.
#include <gtest/gtest.h>

#include "vynor/Listen/Bit64.h"

TEST(Bit64, EachBitOfBothHalvesIsTestedSetAndClearedAlone) {
  struct Fall {
    UINT nBit;
    ULONGLONG ullMask;
  };
  // 31 and 32 lie on both sides of the border between the halves, 0 and 63 are the outer ends.
  const Fall faelle[] = {{0, 0x1}, {31, 0x80000000ull}, {32, 0x100000000ull}, {63, 0x8000000000000000ull}};
  for (const Fall& fall : faelle) {
    ULONGLONG ull = 0;
    // Setting and clearing both change the word passed in and return its new value, so both are
    // checked.
    EXPECT_EQ(SetBit64(ull, fall.nBit), fall.ullMask) << fall.nBit;
    EXPECT_EQ(ull, fall.ullMask);
    EXPECT_EQ(TestBit64(ull, fall.nBit), 1);
    EXPECT_EQ(SetBit64(ull, fall.nBit), fall.ullMask) << "setting a set bit changes nothing";
    ULONGLONG ullAlle = ~0ull;
    EXPECT_EQ(ClearBit64(ullAlle, fall.nBit), ~fall.ullMask);
    EXPECT_EQ(TestBit64(ullAlle, fall.nBit), 0);
    EXPECT_EQ(ClearBit64(ull, fall.nBit), 0u);
    EXPECT_EQ(ClearBit64(ull, fall.nBit), 0u) << "clearing a clear bit changes nothing";
  }
  EXPECT_EQ(TestBit64(0x100000000ull, 31), 0);
  EXPECT_EQ(TestBit64(0x100000000ull, 0), 0);
}

TEST(Bit64, BitNumbersFrom64OnTestZeroAndChangeNothing) {
  // Taken modulo 64, the number 64 would become 0 and clear the lowest bit, and 65 would become 1
  // and set a new one.
  for (UINT nBit = 64; nBit <= 255; ++nBit) {
    ULONGLONG ull = 0x8000000000000001ull;
    EXPECT_EQ(TestBit64(~0ull, nBit), 0) << nBit;
    EXPECT_EQ(SetBit64(ull, nBit), 0x8000000000000001ull) << nBit;
    EXPECT_EQ(ClearBit64(ull, nBit), 0x8000000000000001ull) << nBit;
  }
}
