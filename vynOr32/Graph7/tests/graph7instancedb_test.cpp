// The instance data block image: taking a value, the header, the number tables, the bit tests
// and reads that would leave the block.
#include <gtest/gtest.h>

#include "Graph7Testing.h"
#include "vynor/Graph7/Graph7InstanceDB.h"

namespace {

using graph7_test::Block;
using graph7_test::BlockValue;
using graph7_test::ChainBlock;

CGraph7InstanceDB Taken(const Block& block) {
  CGraph7InstanceDB db;
  EXPECT_TRUE(db.SetData(BlockValue(block).get()));
  return db;
}

TEST(Graph7InstanceDB, TheHeaderIsReadFromTheBlocksEndAndEveryZeroFieldMakesItInvalid) {
  struct Case {
    const char* what;
    Block block;
    BOOL bValid;
  } cases[] = {
      {"counts 3 and 2, offset 54", Block(40).byte(9, 3).byte(12, 2).word(32, 54), TRUE},
      {"no transitions (n - 31 is 0)", Block(40).byte(12, 2).word(32, 54), FALSE},
      {"no steps", Block(40).byte(9, 3).word(32, 54), FALSE},
      {"transition offset 0", Block(40).byte(9, 3).byte(12, 2), FALSE},
      {"shorter than the header", Block(30).byte(0, 3).byte(1, 2).word(22, 54), FALSE},
      {"empty", Block(0), FALSE},
  };
  for (Case& c : cases) {
    CGraph7InstanceDB db = Taken(c.block);
    CString strError;
    EXPECT_EQ(db.CheckHeader(strError), c.bValid) << c.what;
    EXPECT_EQ(strError, c.bValid ? u"" : u"Data in the instance DB are invalid!") << c.what;
  }
  CGraph7InstanceDB db = Taken(Block(40).byte(9, 3).byte(12, 2).word(32, 0x0136));
  CString strError;
  ASSERT_TRUE(db.CheckHeader(strError));
  EXPECT_EQ(db.GetTransitionCount(), 3u);
  EXPECT_EQ(db.GetStepCount(), 2u);
  EXPECT_EQ(db.GetTransitionOffset(), 0x136u);
  EXPECT_EQ(db.GetStepBase(), 0x136u + 4 * 16);
}

TEST(Graph7InstanceDB, NumberTablesGiveRecordPositionsAndMinusOneBeyondTheHighestNumber) {
  CGraph7InstanceDB db = Taken(ChainBlock({1, 2, 5}, {{3, 0}, {7, 1}, {1, 0}}));
  CString strError;
  ASSERT_TRUE(db.CheckHeader(strError));
  const LONG transitions[] = {1, 2, 0, 0, 3, -1};
  for (LONG n = 1; n <= 6; ++n) EXPECT_EQ(db.GetTransitionPos(n), transitions[n - 1]) << n;
  EXPECT_EQ(db.GetStepPos(7), 2);
  EXPECT_EQ(db.GetStepPos(3), 1);
  EXPECT_EQ(db.GetStepPos(2), 0);
  EXPECT_EQ(db.GetStepPos(8), -1);
  EXPECT_EQ(db.GetStepPos(-1), -1);
  // The step record's status byte and number lie where the chain document reads them.
  EXPECT_TRUE(db.TestByteBit(db.GetStepBase() + 2 * 32 + 1, 0));
  EXPECT_EQ(db.ReadWord(db.GetStepBase() + 2 * 32 + 2), 7);
}

TEST(Graph7InstanceDB, BitTestsCountUpwardFromTheBytesBitZero) {
  CGraph7InstanceDB db = Taken(Block(16).byte(10, 0x80).byte(11, 0x02));
  EXPECT_TRUE(db.TestBit(10, 9));
  EXPECT_FALSE(db.TestBit(10, 8));
  EXPECT_TRUE(db.TestBit(10, 7));
  EXPECT_TRUE(db.TestByteBit(10, 7));
  EXPECT_FALSE(db.TestByteBit(10, 6));
  EXPECT_TRUE(db.TestBit(11, 1));
  EXPECT_EQ(db.ReadWord(10), 0x8002);
}

TEST(Graph7InstanceDB, ReadsThatWouldLeaveTheBlockAnswerZero) {
  CGraph7InstanceDB db = Taken(Block(16).byte(2, 0x12).byte(3, 0x34).byte(15, 0xFF));
  EXPECT_EQ(db.ReadWord(15), 0);  // its second byte lies beyond the end
  EXPECT_EQ(db.ReadWord(16), 0);
  EXPECT_EQ(db.ReadWord(0xFFFFFFFF), 0);
  EXPECT_FALSE(db.TestByteBit(16, 0));
  EXPECT_FALSE(db.TestBit(15, 8));
  EXPECT_TRUE(db.TestBit(15, 7));
  // Offsets are taken modulo 65536.
  EXPECT_EQ(db.ReadWord(0x10002), 0x1234);
  EXPECT_TRUE(db.TestByteBit(0x1000F, 0));

  // A header that names more records than the block holds: the records beyond the end give
  // no numbers (those inside it read what lies there; the step record's number 6 is the
  // highest).
  Block block = ChainBlock({4}, {{6, 1}});
  block.byte(block.size() - 31, 200).byte(block.size() - 28, 200);
  CGraph7InstanceDB big = Taken(block);
  CString strError;
  ASSERT_TRUE(big.CheckHeader(strError));
  EXPECT_EQ(big.GetTransitionPos(4), 1);
  EXPECT_EQ(big.GetTransitionPos(7), -1);
  // The step records now begin past the end of the block.
  EXPECT_EQ(big.GetStepPos(6), -1);
  EXPECT_EQ(big.GetStepPos(0), -1);
}

TEST(Graph7InstanceDB, ABusyImageOrAValueThatIsNoByteListIsNotTaken) {
  CGraph7InstanceDB db = Taken(Block(40).byte(9, 3).byte(12, 2).word(32, 54));
  db.SetBusy(TRUE);
  EXPECT_FALSE(db.SetData(BlockValue(Block(4)).get()));
  EXPECT_EQ(db.GetLength(), 40u);
  db.SetBusy(FALSE);

  VARIANT number;
  VariantInit(&number);
  V_VT(&number) = VT_I4;
  V_I4(&number) = 7;
  EXPECT_FALSE(db.SetData(number));
  EXPECT_FALSE(db.HasData());

  SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
  VARIANT square;
  VariantInit(&square);
  V_VT(&square) = VT_ARRAY | VT_VARIANT;
  V_ARRAY(&square) = SafeArrayCreate(VT_VARIANT, 2, bounds);
  EXPECT_TRUE(db.SetData(BlockValue(Block(4)).get()));
  EXPECT_FALSE(db.SetData(square));
  EXPECT_FALSE(db.HasData());
  VariantClear(&square);
}

}  // namespace
