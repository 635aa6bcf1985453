/*
 * Checks how a CKestrinDrvCfg is stored, loaded, compared and assigned, and how
 * RemoveKestrinPrefix shortens a name. Expected records are built byte by byte: the head, the base
 * record, then the class's own fields. Two values steer that last part: the format date decides
 * which of the later fields are written, and a net address other than 204 drops them all.
 * Changed() supplies the filled record that the round-trip, net address and comparison tests start
 * from.
 */
#include <gtest/gtest.h>

#include "DrvCfgBytes.h"
#include "qvtools/SoftPlcCfg.h"

namespace {

Bytes Head(DWORD dwDate) { return ByteLayout().U32(0x5AA5A55B).U32(dwDate); }

// Each value differs from the default, so a field that is lost on the way cannot pass unnoticed.
CKestrinDrvCfg Changed() {
  CKestrinDrvCfg cfg;
  cfg.SetVersion(3);
  cfg.SetIP(u"10.0.0.1");
  cfg.SetIP2(u"10.0.0.2");
  cfg.SetPortAdr(1201);
  cfg.SetPortAdr2(1202);
  cfg.SetTimeout(5000);
  cfg.SetCaseSens(0);
  cfg.SetEventMode(2);
  cfg.SetIgnorePLCTimeStamps(1);
  return cfg;
}

}  // namespace

TEST(DrvCfgSoftPlc, StoredFieldsFollowTheFormatDate) {
  const Bytes tail = ByteLayout().U32(0).WStr(u"").U32(1200).U32(0).U32(1).U32(1);
  // Neighbouring dates pin the limits: the second address and port appear from 20080304 on, the
  // last number from 20090729 on.
  struct Case {
    DWORD date;
    Bytes after;
  } cases[] = {
      {0xFFFFFFFF, ByteLayout().Append(tail).WStr(u"").U32(1200).U32(0)},
      {20090729, ByteLayout().Append(tail).WStr(u"").U32(1200).U32(0)},
      {20090728, ByteLayout().Append(tail).WStr(u"").U32(1200)},
      {20080304, ByteLayout().Append(tail).WStr(u"").U32(1200)},
      {20080303, tail},
      {20070117, tail},
  };
  for (const Case& c : cases) {
    CKestrinDrvCfg cfg;
    EXPECT_EQ(StoredCfg(cfg, c.date),
              ByteLayout().Append(Head(c.date)).Append(DefaultCfgBody(true, 204)).Append(c.after).Get())
        << c.date;
  }
}

TEST(DrvCfgSoftPlc, ChangedRecordRoundTrips) {
  CKestrinDrvCfg cfg = Changed();
  const Bytes stored = StoredCfg(cfg, 0xFFFFFFFF);
  const Bytes expected = ByteLayout()
                             .Append(Head(0xFFFFFFFF))
                             .Append(DefaultCfgBody(true, 204))
                             .U32(3)
                             .WStr(u"10.0.0.1")
                             .U32(1201)
                             .U32(5000)
                             .U32(0)
                             .U32(2)
                             .WStr(u"10.0.0.2")
                             .U32(1202)
                             .U32(1);
  EXPECT_EQ(stored, expected);
  CKestrinDrvCfg back;
  ASSERT_TRUE(LoadBytes(stored, back));
  EXPECT_TRUE(back == cfg);
  EXPECT_EQ(back.GetIP2(), CString(u"10.0.0.2"));
  EXPECT_EQ(back.GetIgnorePLCTimeStamps(), 1);

  // Every shorter piece has to fail, even one that lacks only the last byte. The shortest still
  // holds the complete first number.
  for (std::size_t n = 4; n < stored.size(); ++n) {
    CKestrinDrvCfg cut;
    EXPECT_FALSE(LoadBytes(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(n)), cut)) << n;
  }
}

TEST(DrvCfgSoftPlc, OtherNetAddressCarriesOnlyTheBaseRecord) {
  CKestrinDrvCfg cfg = Changed();
  cfg.m_ComNetAddress = 5;
  const Bytes stored = StoredCfg(cfg, 0xFFFFFFFF);
  EXPECT_EQ(stored, ByteLayout().Append(Head(0xFFFFFFFF)).Append(DefaultCfgBody(true, 5)).Get());

  // The net address read from the stream decides: 5 means that no own fields follow, so the reader
  // keeps its address text and its default port.
  CKestrinDrvCfg reader;
  reader.SetIP(u"kept");
  ASSERT_TRUE(LoadBytes(stored, reader));
  EXPECT_EQ(reader.m_ComNetAddress, 5u);
  EXPECT_EQ(reader.GetIP(), CString(u"kept"));
  EXPECT_EQ(reader.GetPortAdr(), 1200u);
}

TEST(DrvCfgSoftPlc, CompareSeesItsOwnFields) {
  const CKestrinDrvCfg base = Changed();
  EXPECT_TRUE(CKestrinDrvCfg(base) == base);
  // Each entry alters one field. The last is a base field, so equality has to cover the base
  // record too.
  const std::function<void(CKestrinDrvCfg&)> changes[] = {
      [](CKestrinDrvCfg& c) { c.SetVersion(4); },      [](CKestrinDrvCfg& c) { c.SetIP(u"10.0.0.9"); },
      [](CKestrinDrvCfg& c) { c.SetIP2(u"x"); },       [](CKestrinDrvCfg& c) { c.SetPortAdr(1); },
      [](CKestrinDrvCfg& c) { c.SetPortAdr2(1); },     [](CKestrinDrvCfg& c) { c.SetTimeout(1); },
      [](CKestrinDrvCfg& c) { c.SetCaseSens(1); },     [](CKestrinDrvCfg& c) { c.SetEventMode(1); },
      [](CKestrinDrvCfg& c) { c.SetIgnorePLCTimeStamps(0); }, [](CKestrinDrvCfg& c) { c.m_ComPortID = 1; },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    CKestrinDrvCfg other = Changed();
    changes[i](other);
    EXPECT_FALSE(other == base) << i;
  }
  // Against a plain record only the base fields count.
  CDrvCfg plain;
  // The net address is itself a base field, so the plain record needs the same 204 to compare
  // equal.
  plain.m_ComNetAddress = 204;
  EXPECT_TRUE(base.Compare(plain));
}

TEST(DrvCfgSoftPlc, AssignThroughTheBaseCopiesBaseFieldsOnly) {
  CKestrinDrvCfg target;
  CDrvCfg plain;
  plain.m_ComPortID = 6;
  target.SetIP(u"kept");
  target.Assign(plain);
  EXPECT_EQ(target.m_ComPortID, 6u);
  EXPECT_EQ(target.GetIP(), CString(u"kept"));
  // The plain record's net address is copied as well and replaces the 204.
  EXPECT_EQ(target.m_ComNetAddress, 0u);
}

TEST(DrvCfgSoftPlc, RemoveKestrinPrefix) {
  // A brace wins over a slash: the text is cut before the last opening brace, and only without one
  // after the last slash. So pre{x}/y keeps {x}/y, and ends/ leaves nothing.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"a/b/c", u"c"},          {u"pre{x}/y", u"{x}/y"}, {u"a{b{c", u"{c"},
      {u"plain", u"plain"},      {u"ends/", u""},          {u"", u""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(RemoveKestrinPrefix(in), CString(out)) << CStringA(in).GetString();
}
