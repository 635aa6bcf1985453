/*
 * Checks how CDrvCfg turns its settings into bytes and back, and how it offers them as named
 * properties. A configuration is stored under a chosen format date, compared with a hand-built
 * layout, and loaded again. Input that begins with neither signature is taken as a 777-byte block
 * with fixed offsets. Further tests cover equality, the property list, conversion when writing by
 * name, and assignment.
 */
#include <gtest/gtest.h>

#include "DrvCfgBytes.h"

namespace {

// Returns a fresh sample on each call, so a test can load into one copy and compare it with
// another. m_GenKeepUpdatelist, m_ComModem and m_ComAutoConnect are not set here and show up as
// zero bytes in the expected record.
CDrvCfg Changed() {
  CDrvCfg cfg;
  cfg.m_GenGlobalUpdateTime = 250;
  cfg.m_ComDevice = u"COM3";
  cfg.m_ComPortID = 3;
  cfg.m_ComDcb.DCBlength = 28;
  cfg.m_ComDcb.BaudRate = 19200;
  cfg.m_ComDcb.ByteSize = 8;
  cfg.m_ComDcb.Parity = 2;
  cfg.m_ComDcb.StopBits = 1;
  cfg.m_ComPhoneNumber = u"0815";
  cfg.m_ComRxIdleTime = 7;
  cfg.m_ComNetAddress = 0x01020304;
  cfg.m_ComReCallIdleTime = 8;
  cfg.m_ComConnectTime = 9;
  cfg.m_PrioCount = 3;
  cfg.m_GenPrioUpdateTime[2] = 42;
  cfg.m_GenUseGlobalUpdateTime = false;
  cfg.m_ComCallback = true;
  cfg.m_GenOutputWriteable = true;
  cfg.m_GenRemanentImage = true;
  cfg.SetTreiberMode(DRV_MODE_SIMUL2);
  return cfg;
}

}  // namespace

TEST(DrvCfgStore, SignatureDateAndRemanentByteFollowTheFormatDate) {
  // The rows sit on both sides of each date limit. 20060906 writes the older signature alone,
  // 20060907 switches to the newer one followed by the date, and 20070117 is the first date here
  // with the remanent byte.
  struct Case {
    DWORD date;
    Bytes head;
    bool remanent;
  } cases[] = {
      {20060906, ByteLayout().U32(0x5AA5A55A), false},
      {20060907, ByteLayout().U32(0x5AA5A55B).U32(20060907), false},
      {20070116, ByteLayout().U32(0x5AA5A55B).U32(20070116), false},
      {20070117, ByteLayout().U32(0x5AA5A55B).U32(20070117), true},
      {0xFFFFFFFF, ByteLayout().U32(0x5AA5A55B).U32(0xFFFFFFFF), true},
  };
  for (const Case& c : cases) {
    CDrvCfg cfg;
    EXPECT_EQ(StoredCfg(cfg, c.date), ByteLayout().Append(c.head).Append(DefaultCfgBody(c.remanent)).Get()) << c.date;
  }
}

TEST(DrvCfgStore, ChangedRecordBytesAndRoundTrip) {
  CDrvCfg cfg = Changed();
  // The DCB takes 28 bytes: length, baud rate, ten zeros, then byte size, parity and stop bits,
  // and seven more zeros. After the priority count 3 come the mode 2 and four priority times, with
  // 42 in the third place. The last seven bytes are flags, of which callback, writeable output and
  // remanent image are set.
  const Bytes expected = ByteLayout()
                             .U32(0x5AA5A55B)
                             .U32(20070117)
                             .U8(1)
                             .U32(250)
                             .WStr(u"COM3")
                             .U32(3)
                             .U32(28)
                             .U32(19200)
                             .Zeros(10)
                             .Raw({8, 2, 1})
                             .Zeros(7)
                             .WStr(u"0815")
                             .U16(7)
                             .U32(0x01020304)
                             .U16(8)
                             .U16(9)
                             .U8(3)
                             .U8(2)
                             .U32(1000)
                             .U32(500)
                             .U32(42)
                             .U32(100)
                             .Raw({0, 0, 0, 0, 1, 1, 1});
  EXPECT_EQ(StoredCfg(cfg, 20070117), expected);

  CDrvCfg back;
  ASSERT_TRUE(LoadBytes(expected, back));
  EXPECT_TRUE(back == cfg);

  // Without the date the remanent image keeps the reader's value.
  CDrvCfg old;
  ASSERT_TRUE(LoadBytes(StoredCfg(cfg, 20060906), old));
  EXPECT_FALSE(old.m_GenRemanentImage);
  old.m_GenRemanentImage = true;
  EXPECT_TRUE(old == cfg);
}

TEST(DrvCfgStore, FewerThanFourBytesLeftChangeNothing) {
  // Zero to three bytes cannot hold a signature, yet the load returns true, so success does not
  // prove that settings were read.
  for (std::size_t n = 0; n < 4; ++n) {
    CDrvCfg cfg = Changed();
    EXPECT_TRUE(LoadBytes(Bytes(n, 0x5A), cfg));
    EXPECT_TRUE(cfg == Changed());
  }
}

TEST(DrvCfgStore, EveryTruncatedStoredFormFails) {
  CDrvCfg source = Changed();
  const Bytes full = StoredCfg(source, 0xFFFFFFFF);
  // Starts at 4 because shorter input counts as success. At n = 4 the date is already missing; in
  // the last round just the remanent byte is.
  for (std::size_t n = 4; n < full.size(); ++n) {
    CDrvCfg cfg;
    EXPECT_FALSE(LoadBytes(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)), cfg)) << n;
  }
}

namespace {

// Builds the block form without a signature: settings from offset 212 and a 348-byte tail from
// 429, since 429 + 348 = 777. Bytes not set here stay zero, among them the four priority times at
// 413 to 428.
Bytes LegacyBlock() {
  Bytes b(777, 0);
  // Stores the low n bytes of v, lowest first: put(212, 750, 4) gives EE 02 00 00.
  auto put = [&](std::size_t at, unsigned long long v, int n) {
    for (int i = 0; i < n; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
  };
  put(0, 0x12345678, 4);  // not a signature
  put(212, 750, 4);
  put(216, 0, 2);
  put(218, 0x0103, 2);  // low byte: the mode
  // Only the high byte is set, and the flag must still load as true, so the whole 16-bit value has
  // to be tested.
  put(220, 0x0100, 2);
  put(222, 1, 2);
  for (std::size_t i = 0; i < 4; ++i) b[224 + i] = static_cast<BYTE>("COM2"[i]);
  b[228] = 0;
  b[229] = 'X';  // after the terminator
  put(324, 2, 4);
  put(332, 9600, 4);
  b[346] = 7;
  put(378, 1, 1);
  put(379, 0, 1);
  b[380] = 0xE9;  // Windows-1252 e acute
  b[381] = '1';
  put(401, 11, 2);
  put(403, 0xA0B0C0D0, 4);
  put(407, 12, 2);
  put(409, 13, 2);
  put(411, 5, 1);
  put(412, 0, 1);
  return b;
}

class TailCfg : public CDrvCfg {
 public:
  // Copies the bytes during the call, so the checks do not depend on how long the loader's buffer
  // lives.
  void GetOldDummy(const BYTE* pDummy) override { m_tail.assign(pDummy, pDummy + 348); }
  Bytes m_tail;
};

}  // namespace

TEST(DrvCfgStore, LegacyBlockFields) {
  Bytes block = LegacyBlock();
  // Marks the first and last byte of the tail, so a shifted start or another length is noticed.
  block[429] = 0xAB;
  block[776] = 0xCD;
  TailCfg cfg;
  // The block has no place for this setting; presetting true shows that loading leaves it alone.
  cfg.m_GenRemanentImage = true;
  ASSERT_TRUE(LoadBytes(block, cfg));
  EXPECT_EQ(cfg.m_GenGlobalUpdateTime, 750u);
  EXPECT_FALSE(cfg.m_GenUseGlobalUpdateTime);
  EXPECT_EQ(cfg.GetTreiberMode(), DRV_MODE_SIMUL3);
  EXPECT_TRUE(cfg.m_GenKeepUpdatelist);
  EXPECT_TRUE(cfg.m_ComModem);
  EXPECT_EQ(cfg.m_ComDevice, CString(u"COM2"));
  EXPECT_EQ(cfg.m_ComPortID, 2u);
  EXPECT_EQ(cfg.m_ComDcb.BaudRate, 9600u);
  EXPECT_EQ(cfg.m_ComDcb.ByteSize, 7u);
  EXPECT_TRUE(cfg.m_ComAutoConnect);
  EXPECT_FALSE(cfg.m_ComCallback);
  EXPECT_EQ(cfg.m_ComPhoneNumber, CString(u"\u00E91"));
  EXPECT_EQ(cfg.m_ComRxIdleTime, 11u);
  EXPECT_EQ(cfg.m_ComNetAddress, 0xA0B0C0D0u);
  EXPECT_EQ(cfg.m_ComReCallIdleTime, 12u);
  EXPECT_EQ(cfg.m_ComConnectTime, 13u);
  EXPECT_TRUE(cfg.m_GenOutputWriteable);
  EXPECT_EQ(cfg.m_PrioCount, 1u);
  const DWORD defaults[4] = {1000, 500, 300, 100};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cfg.m_GenPrioUpdateTime[i], defaults[i]);
  EXPECT_TRUE(cfg.m_GenRemanentImage);
  ASSERT_EQ(cfg.m_tail.size(), 348u);
  EXPECT_EQ(cfg.m_tail.front(), 0xAB);
  EXPECT_EQ(cfg.m_tail.back(), 0xCD);

  // Priority times that are not all zero are taken as they are.
  block[413 + 8] = 5;
  block[412] = 4;
  CDrvCfg own;
  ASSERT_TRUE(LoadBytes(block, own));
  EXPECT_EQ(own.m_PrioCount, 4u);
  // One non-zero time, index 2 at 413 + 2 * 4, is enough to keep all four, so index 0 stays 0
  // instead of becoming 1000.
  EXPECT_EQ(own.m_GenPrioUpdateTime[0], 0u);
  EXPECT_EQ(own.m_GenPrioUpdateTime[2], 5u);
}

TEST(DrvCfgStore, ShortLegacyBlockFailsAndTakesNothing) {
  const Bytes block = LegacyBlock();
  // The cuts fall after the first four bytes, just before the first setting, late in the settings,
  // and one byte before the end. Even with 776 of 777 bytes present, no field may change.
  for (std::size_t n : {4u, 212u, 400u, 776u}) {
    CDrvCfg cfg = Changed();
    EXPECT_FALSE(LoadBytes(Bytes(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n)), cfg)) << n;
    EXPECT_TRUE(cfg == Changed()) << n;
  }
}

TEST(DrvCfgStore, LegacyBlockStartsWhereTheFourBytesBegan) {
  QV_CMemFile file;
  const BYTE lead[3] = {1, 2, 3};
  file.Write(lead, 3);
  const Bytes block = LegacyBlock();
  file.Write(block.data(), static_cast<UINT>(block.size()));
  // The four bytes read as a possible signature must count again as the start of the block. Ending
  // at 780 shows that 777 bytes were consumed from offset 3.
  file.Seek(3, CFile::begin);
  CDrvCfg cfg;
  ASSERT_TRUE(CDrvCfg::Load(file, cfg));
  EXPECT_EQ(cfg.m_GenGlobalUpdateTime, 750u);
  EXPECT_EQ(file.GetPosition(), 3u + 777u);
}

TEST(DrvCfgCompare, EveryFieldCounts) {
  const CDrvCfg base;
  EXPECT_TRUE(CDrvCfg(base) == base);
  // Each entry changes one thing in a default object. EvtChar and wReserved1 have no property
  // name, yet equality covers them. The list is kept by hand, so a new field needs its own entry.
  const std::function<void(CDrvCfg&)> changes[] = {
      [](CDrvCfg& c) { c.m_GenGlobalUpdateTime = 1; },  [](CDrvCfg& c) { c.m_ComDevice = u"A"; },
      [](CDrvCfg& c) { c.m_ComPortID = 1; },            [](CDrvCfg& c) { c.m_ComDcb.EvtChar = 1; },
      [](CDrvCfg& c) { c.m_ComDcb.wReserved1 = 1; },    [](CDrvCfg& c) { c.m_ComPhoneNumber = u"1"; },
      [](CDrvCfg& c) { c.m_ComRxIdleTime = 1; },        [](CDrvCfg& c) { c.m_ComNetAddress = 1; },
      [](CDrvCfg& c) { c.m_ComReCallIdleTime = 1; },    [](CDrvCfg& c) { c.m_ComConnectTime = 1; },
      [](CDrvCfg& c) { c.m_PrioCount = 2; },            [](CDrvCfg& c) { c.m_GenPrioUpdateTime[3] = 1; },
      [](CDrvCfg& c) { c.m_GenUseGlobalUpdateTime = false; },
      [](CDrvCfg& c) { c.m_GenKeepUpdatelist = true; }, [](CDrvCfg& c) { c.m_ComModem = true; },
      [](CDrvCfg& c) { c.m_ComAutoConnect = true; },    [](CDrvCfg& c) { c.m_ComCallback = true; },
      [](CDrvCfg& c) { c.m_GenOutputWriteable = true; }, [](CDrvCfg& c) { c.m_GenRemanentImage = true; },
      [](CDrvCfg& c) { c.SetTreiberMode(DRV_MODE_SIMUL1); },
      [](CDrvCfg& c) { c.m_ComDevice = u"a"; },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    CDrvCfg other;
    changes[i](other);
    EXPECT_FALSE(other == base) << i;
  }
}

TEST(DrvCfgProperties, ListNamesAndTypes) {
  CDrvCfg cfg;
  CStringList names;
  CList<WORD, WORD> types;
  // This entry must disappear: the list is refilled, not extended, or the count would be 25.
  names.AddTail(u"stale");
  cfg.GetPropertyList(names, types);
  // The numbers are VARTYPE codes: 8 is VT_BSTR, 11 VT_BOOL, 17 VT_UI1, 18 VT_UI2 and 19 VT_UI4.
  // Names and types belong together by position, so the order matters.
  const std::pair<const char16_t*, WORD> expected[] = {
      {u"GenGlobalUpdateTime", 19}, {u"ComDevice", 8},          {u"ComPortID", 19},
      {u"ComBaudRate", 19},         {u"ComByteSize", 17},       {u"ComParity", 17},
      {u"ComStopBits", 17},         {u"ComPhoneNumber", 8},     {u"ComRxIdleTime", 18},
      {u"ComNetAddress", 19},       {u"ComReCallIdleTime", 18}, {u"ComConnectTime", 18},
      {u"GenPrioUpdateTime0", 19},  {u"GenPrioUpdateTime1", 19}, {u"GenPrioUpdateTime2", 19},
      {u"GenPrioUpdateTime3", 19},  {u"GenUseGlobalUpdateTime", 11}, {u"GenKeepUpdatelist", 11},
      {u"ComModem", 11},            {u"ComAutoConnect", 11},    {u"ComCallback", 11},
      {u"GenOutputWriteable", 11},  {u"GenRemanentImage", 11},  {u"GenDriverMode", 17},
  };
  ASSERT_EQ(names.GetCount(), static_cast<INT_PTR>(std::size(expected)));
  POSITION pn = names.GetHeadPosition();
  POSITION pt = types.GetHeadPosition();
  for (const auto& [name, type] : expected) {
    EXPECT_EQ(names.GetNext(pn), CString(name));
    EXPECT_EQ(types.GetNext(pt), type) << CStringA(name).GetString();
  }
}

TEST(DrvCfgProperties, ReadAndWriteByName) {
  CDrvCfg cfg;
  cfg.m_ComDevice = u"COM7";
  cfg.m_ComDcb.BaudRate = 4800;
  QV_CVariant value;
  // The lower-case name shows that lookup ignores case.
  ASSERT_TRUE(cfg.GetPropertyValue(u"comdevice", value));
  EXPECT_EQ(value.vt, VT_BSTR);
  EXPECT_EQ(CString(value.bstrVal), CString(u"COM7"));
  ASSERT_TRUE(cfg.GetPropertyValue(u"GenUseGlobalUpdateTime", value));
  EXPECT_EQ(value.vt, VT_BOOL);
  // A set flag arrives as 1, not as VARIANT_TRUE, which is -1.
  EXPECT_EQ(value.boolVal, 1);
  ASSERT_TRUE(cfg.GetPropertyValue(u"ComBaudRate", value));
  EXPECT_EQ(value.vt, VT_UI4);
  EXPECT_EQ(value.ulVal, 4800u);
  EXPECT_FALSE(cfg.GetPropertyValue(u"NoSuchSetting", value));

  // Writing converts the variant to the type of the field: the text 77 to a number, the number 5
  // to true, and the number 123 to text.
  EXPECT_TRUE(cfg.SetPropertyValue(u"ComRxIdleTime", QV_CVariant(u"77", VT_BSTR)));
  EXPECT_EQ(cfg.m_ComRxIdleTime, 77u);
  EXPECT_TRUE(cfg.SetPropertyValue(u"GenDriverMode", QV_CVariant(LONG{2}, VT_I4)));
  EXPECT_EQ(cfg.GetTreiberMode(), DRV_MODE_SIMUL2);
  EXPECT_TRUE(cfg.SetPropertyValue(u"ComModem", QV_CVariant(LONG{5}, VT_I4)));
  EXPECT_TRUE(cfg.m_ComModem);
  EXPECT_TRUE(cfg.SetPropertyValue(u"ComPhoneNumber", QV_CVariant(LONG{123}, VT_I4)));
  EXPECT_EQ(cfg.m_ComPhoneNumber, CString(u"123"));
  EXPECT_FALSE(cfg.SetPropertyValue(u"NoSuchSetting", QV_CVariant(LONG{1}, VT_I4)));

  // A value that does not convert raises the conversion's exception and keeps the field.
  EXPECT_THROW(
      {
        try {
          cfg.SetPropertyValue(u"ComPortID", QV_CVariant(u"not a number", VT_BSTR));
        } catch (CException* e) {
          // MFC throws exceptions as pointers, and whoever catches one must Delete it. The int
          // thrown next tells EXPECT_THROW that this path was taken.
          e->Delete();
          throw 1;
        }
      },
      int);
  EXPECT_EQ(cfg.m_ComPortID, 0u);
}

TEST(DrvCfgProperties, AssignEmptiesTheTargetsList) {
  CDrvCfg source;
  QV_CVariant value;
  ASSERT_TRUE(source.GetPropertyValue(u"ComPortID", value));  // builds the source's list
  CDrvCfg target;
  ASSERT_TRUE(target.GetPropertyValue(u"ComPortID", value));
  // Both objects have used their property lists by now. If the target took over entries that refer
  // to the source's fields, the next write would put 9 into the source.
  target = source;
  EXPECT_TRUE(target.SetPropertyValue(u"ComPortID", QV_CVariant(LONG{9}, VT_I4)));
  EXPECT_EQ(target.m_ComPortID, 9u);
  EXPECT_EQ(source.m_ComPortID, 0u);
}
