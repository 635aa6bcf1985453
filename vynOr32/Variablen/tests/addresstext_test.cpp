// Controller address texts and the update rectangle list.
#include <gtest/gtest.h>

#include "vynor/Variablen/UpdateRectList.h"
#include "vynor/Variablen/VariableBase.h"

// The data type code and the object type together pick the leading mnemonic. Then come the net in
// parentheses, the block padded to three digits, the offset to four and the bit to two. The object
// type also decides whether the block appears: type 127 prints block 2 as 002, type 128 drops it.
// A count above 1 follows in brackets, as [8], but type 17 gives a bare "WMath" even with count 4.
TEST(AddressText, FormsByDataTypeAndObjectType) {
  struct {
    BYTE code;
    WORD objectType;
    DWORD net, block, offset;
    WORD bit;
    DWORD count;
    const char16_t* expected;
  } cases[] = {
      {4, 15, 3, 5, 10, 0, 1, u"DDW (3) 005.0010.00"},
      {4, 15, 3, 5, 10, 0, 8, u"DDW (3) 005.0010.00[8]"},
      {2, 8, 12, 0, 100, 0, 1, u"MW (12) 0100.00"},
      {2, 17, 12, 0, 100, 0, 4, u"WMath"},
      {7, 8, 1, 0, 2, 3, 1, u"?? (1) 0002.03"},
      {8, 96, 1, 2, 3, 4, 1, u"D (1) 002.0003.04"},
      {8, 127, 1, 2, 3, 4, 1, u"D (1) 002.0003.04"},
      {8, 128, 1, 2, 3, 4, 1, u"BI (1) 0003.04"},
      {12, 10, 0, 0, 1, 0, 1, u"S  (0) 0001.00"},
      {15, 8, 0, 0, 1, 0, 1, u"TOP (0) 0001.00"},
      {16, 34, 0, 1, 1, 0, 1, u"TOPS (0) 001.0001.00"},
      {9, 20, 0, 0, 1, 0, 1, u"B (0) 0001.00"},
      {5, 18, 2, 1, 1, 0, 1, u"E  (2) 001.0001.00"},
      {26, 35, 1, 0, 7, 0, 1, u"VLL (1) 0007.00"},
      {19, 36, 1, 0, 7, 0, 1, u"MTOD (1) 0007.00"},
  };
  for (const auto& c : cases) {
    WCHAR buffer[64] = {};
    const int n = CVariableBase::FormatControllerAddress(buffer, 64, c.code, c.net, c.objectType, c.block, c.offset,
                                                         c.bit, c.count);
    EXPECT_EQ(CString(buffer), CString(c.expected));
    EXPECT_EQ(n, CString(c.expected).GetLength());
  }
  WCHAR mnemonic[8] = {};
  // A pair without a mnemonic still fills the buffer, with question marks; the return value tells
  // it from a known one.
  EXPECT_FALSE(CVariableBase::GetAddressMnemonic(mnemonic, 8, 7, 8));
  EXPECT_EQ(CString(mnemonic), CString(u"??"));
  EXPECT_TRUE(CVariableBase::GetAddressMnemonic(mnemonic, 3, 4, 34));  // "EDDW" cut to two units
  EXPECT_EQ(CString(mnemonic), CString(u"ED"));
}

TEST(AddressText, FortyCharacterBufferIsNeverOverrun) {
  CVariableBase variable;
  variable.SetDataType(26);
  variable.SetIdDriverTyp(34);
  variable.SetArraySizeOld(4000000000u);
  CAddressInfo address;
  address.SetNetAddr(0x7FFFFFFF);
  address.SetDb(4000000000u);
  address.SetBit(65535);
  variable.SetAddressInfo(&address);
  WCHAR buffer[48];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // The full text has 51 characters. The size of 40 includes the terminator, so 39 remain, which
  // ends the text just before the bracket with the array size. The mark at index 40 shows that the
  // write stopped there.
  EXPECT_EQ(variable.FormatAddressText(buffer, 40), 39);
  EXPECT_EQ(buffer[39], 0);
  EXPECT_EQ(buffer[40], u'#');
  CString text;
  EXPECT_TRUE(variable.GetAddressText(text));
  EXPECT_EQ(text, CString(u"EDLL (2147483647) 4000000000.0000.65535[4000000000]").Left(39));
  // Size 6 has room for five characters and the terminator, so the second number is lost
  // completely.
  EXPECT_EQ(variable.FormatNumberPair(buffer, 6, 12345, 7), 5);
  EXPECT_EQ(CString(buffer), CString(u"12345"));

  struct {
    BYTE code;
    int alignment;
    BOOL allowed;
  } alignments[] = {{2, 2, FALSE}, {2, 4, TRUE}, {9, 2, TRUE}, {22, 4, TRUE}, {1, 4, TRUE}, {1, 2, FALSE},
                    {9, 1, FALSE}, {3, 4, FALSE}};
  // The answer hangs on both values: code 2 is refused at 2 and allowed at 4, code 9 refused at 1
  // and allowed at 2.
  for (const auto& a : alignments) {
    variable.SetDataType(a.code);
    EXPECT_EQ(variable.IsAlignmentAllowed(a.alignment), a.allowed) << static_cast<int>(a.code) << "/" << a.alignment;
  }
}

TEST(UpdateRectList, MergesOverlapsAndCollapsesAtTheMaximum) {
  CUpdateRectList list(50);
  // The rectangles are 5 wide at steps of 10, so gaps keep them apart and the count grows by one
  // each time.
  for (int n = 0; n < 50; ++n) EXPECT_EQ(list.AddRect(CRect(n * 10, 0, n * 10 + 5, 5)), n + 1);
  EXPECT_EQ(list.AddRect(CRect(0, 100, 5, 105)), 1);  // the 51st: one union of all
  EXPECT_TRUE(list.IsMerged());
  EXPECT_EQ(*list.GetHeadRect(), CRect(0, 0, 495, 105));
  EXPECT_EQ(list.AddRect(CRect(900, 900, 901, 901)), 1);  // far away, still into the first
  EXPECT_EQ(*list.GetHeadRect(), CRect(0, 0, 901, 901));
  // The caller owns a rectangle once it is removed and has to delete it.
  delete list.RemoveHeadRect();
  EXPECT_EQ(list.AddRect(CRect(0, 0, 1, 1)), 1);  // emptied: collects again
  EXPECT_EQ(list.AddRect(CRect(5, 5, 6, 6)), 1);  // merged mark stays while not empty

  // A maximum of 0 means no limit.
  CUpdateRectList unlimited(0);
  for (int n = 0; n < 200; ++n) unlimited.AddRect(CRect(n * 10, 0, n * 10 + 5, 5));
  EXPECT_EQ(unlimited.GetCount(), 200);
  EXPECT_FALSE(unlimited.IsMerged());

  CUpdateRectList bridge(50);
  bridge.AddRect(CRect(0, 0, 10, 10));
  EXPECT_EQ(bridge.AddRect(CRect(10, 0, 20, 10)), 2);  // touching only: separate
  EXPECT_EQ(bridge.AddRect(CRect(30, 30, 40, 40)), 3);
  // The corners are swapped to (5, 5, 35, 35), which overlaps each of the three, so one union of
  // them all remains.
  EXPECT_EQ(bridge.AddRect(CRect(35, 35, 5, 5)), 1);  // normalised; bridges all three it meets
  EXPECT_EQ(*bridge.GetHeadRect(), CRect(0, 0, 40, 40));
}

TEST(UpdateRectList, TakesItsMaximumFromTheSettings) {
  CUpdateRectList list;
  EXPECT_EQ(list.GetMaximum(), 50u);  // no RECT_ANZ in the test's settings
}
