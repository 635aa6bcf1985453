// The source cache's image, and the period grid and stored state of the period extremes.
#include <gtest/gtest.h>

#include <memory>

#include "../../../platform/tests/framework_throws.h"
#include "ArchiveBytes.h"
#include "TimeZoneScope.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Sy_Ma32/MinMax.h"
#include "vynor/Sy_Ma32/SQDAT.h"

namespace {

// The outputs start at 1, so the zeros afterwards prove that GetWertZeit overwrites value, status
// and time even when it returns false.
TEST(SQDAT, NewCacheHoldsNoValue) {
  SQDAT cache;
  double dWert = 1;
  DWORD dwStatus = 1;
  DWORD dwZeit = 1;
  WORD wMsec = 1;
  EXPECT_FALSE(cache.GetWertZeit(dWert, dwStatus, dwZeit, wMsec));
  EXPECT_EQ(0.0, dWert);
  EXPECT_EQ(0u, dwStatus);
  EXPECT_EQ(0u, dwZeit);
  // The test never touches this number again, so filling the value, status and time fields is
  // enough for GetWertZeit to report a value.
  EXPECT_EQ(-1, cache.m_lZustand);
  cache.m_dWert = 2.5;
  cache.m_dwStatus = 0x20000;
  cache.m_dwZeit = 1000;
  cache.m_wMsec = 250;
  EXPECT_TRUE(cache.GetWertZeit(dWert, dwStatus, dwZeit, wMsec));
  EXPECT_EQ(2.5, dWert);
  EXPECT_EQ(0x20000u, dwStatus);
  EXPECT_EQ(1000u, dwZeit);
  EXPECT_EQ(250, wMsec);
}

// Numbers lie low byte first: 2.5 is 0x4004000000000000 and so ends in 04 40, and state number -2
// is FE FF FF FF. The fields add up to 72 bytes. Moving or widening one breaks the comparison in
// both directions.
const Bytes kImage = {
    0, 0, 0, 0, 0, 0, 0, 0,                          // 0: object header, zero
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40,  // 8: value 2.5
    0x00, 0x00, 0x02, 0x00,                          // 16: status SPONT
    0x78, 0x56, 0x34, 0x12,                          // 20: seconds
    0xE7, 0x03,                                      // 24: milliseconds 999
    0x07, 0x00,                                      // 26: telegram number 7
    0x01, 0x00, 0x00, 0x00,                          // 28: received
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // 32: dependants array, zero
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0xFE, 0xFF, 0xFF, 0xFF,                          // 60: state number -2
    0x03, 0x00, 0x00, 0x00,                          // 64: use count 3
    0, 0, 0, 0,                                      // 68: zero
};

TEST(SQDAT, ImageIsSeventyTwoBytesWithoutAddresses) {
  ASSERT_EQ(static_cast<std::size_t>(SQDAT::IMAGE_SIZE), kImage.size());
  SQDAT cache;
  cache.m_dWert = 2.5;
  cache.m_dwStatus = 0x20000;
  cache.m_dwZeit = 0x12345678;
  cache.m_wMsec = 999;
  cache.m_wTelNr = 7;
  cache.m_dwEmpfangen = 1;
  cache.m_lZustand = -2;
  cache.m_dwUseCount = 3;
  EXPECT_EQ(kImage, Stored([&](CArchive& ar) { cache.StoreImage(ar); }));

  // Whatever lies in the zero areas is not taken.
  Bytes bytes = kImage;
  // The indexes hit both ends of the header, of the dependants array and of the last four bytes,
  // plus one byte inside the array. Storing the loaded cache must give zeros there again.
  for (std::size_t i : {0u, 7u, 32u, 45u, 59u, 68u, 71u}) bytes[i] = 0xAA;
  SQDAT back;
  Loaded(bytes, [&](CArchive& ar) { back.LoadImage(ar); });
  EXPECT_EQ(kImage, Stored([&](CArchive& ar) { back.StoreImage(ar); }));

  // Only a byte of the closing zero area is gone, yet LoadImage throws: it still has to read the
  // bytes whose content it ignores.
  Bytes cut(kImage.begin(), kImage.end() - 1);
  EXPECT_TRUE(Throws<CArchiveException>([&] { Loaded(cut, [&](CArchive& ar) { back.LoadImage(ar); }); }));
  // Its own Serialize stores nothing.
  EXPECT_TRUE(Stored([&](CArchive& ar) { cache.Serialize(ar); }).empty());
}

// The result depends on the time zone in force at the call, so expected times have to be computed
// while the TimeZoneScope is alive.
DWORD Local(int y, int mo, int d, int h, int mi, int s) {
  return static_cast<DWORD>(c_timeGet_Date_Time(nullptr, y, mo, d, h, mi, s));
}

// Each zone runs with a January and a July date, since the distance of local midnight from UTC can
// differ between the two.
TEST(MinMax, PeriodGridFollowsLocalMidnightPlusOffset) {
  for (const char* zone : {"Europe/Berlin", "America/New_York", "UTC"}) {
    SCOPED_TRACE(zone);
    TimeZoneScope scope(zone);
    for (int month : {1, 7}) {  // winter and summer time
      CMinMax m;
      m.m_dwPeriode = 3600;
      m.m_tRef.time = Local(2026, month, 15, 10, 20, 0);
      m.NaechstesPeriodenende();
      EXPECT_EQ(1u, m.m_dwGestartet);
      // With a period of one hour counted from midnight, 10:20 lies between 10:00 and 11:00, so
      // the end is 11:00.
      EXPECT_EQ(Local(2026, month, 15, 11, 0, 0), m.m_dwNaechstesEnde);
      // A reference time exactly on the current end already belongs to the next period: the end
      // must be later than the reference, never equal to it.
      m.m_tRef.time = Local(2026, month, 15, 11, 0, 0);
      m.NaechstesPeriodenende();
      EXPECT_EQ(Local(2026, month, 15, 12, 0, 0), m.m_dwNaechstesEnde);
      // The end stood at 12:00. One call steps over 13:00 and 14:00 as well and stops at 15:00,
      // the first end after 14:59:59.
      m.m_tRef.time = Local(2026, month, 15, 14, 59, 59);
      m.NaechstesPeriodenende();
      EXPECT_EQ(Local(2026, month, 15, 15, 0, 0), m.m_dwNaechstesEnde);

      // An offset shifts the grid; the grid stays on the day it started.
      CMinMax o;
      // Seven hours do not divide a day, which makes the start day visible. From 00:10 the ends
      // are 07:10, 14:10, 21:10 and then 04:10 on the next day.
      o.m_dwPeriode = 7 * 3600;
      o.m_dwOffset = 600;
      o.m_tRef.time = Local(2026, month, 15, 10, 20, 0);
      o.NaechstesPeriodenende();
      EXPECT_EQ(Local(2026, month, 15, 14, 10, 0), o.m_dwNaechstesEnde);
      // A grid begun anew at midnight of the 16th would give 07:10 here; carrying on from the 15th
      // gives 04:10.
      o.m_tRef.time = Local(2026, month, 16, 0, 30, 0);
      o.NaechstesPeriodenende();
      EXPECT_EQ(Local(2026, month, 16, 4, 10, 0), o.m_dwNaechstesEnde);
    }
  }
}

TEST(MinMax, NoGridWithTriggerOrWithoutPeriod) {
  CMinMax trigger;
  // Period and reference time are both usable, so the trigger flag alone keeps the grid from
  // starting.
  trigger.m_bHatTrigger = 1;
  trigger.m_dwPeriode = 60;
  trigger.m_tRef.time = 1000000;
  trigger.NaechstesPeriodenende();
  EXPECT_EQ(0u, trigger.m_dwGestartet);
  EXPECT_EQ(0u, trigger.m_dwNaechstesEnde);
  // A period of 0 seconds would never pass the reference time.
  CMinMax zero;
  // The period keeps its initial value. Both results staying 0 shows that the call returns before
  // it starts a grid.
  zero.m_tRef.time = 1000000;
  zero.NaechstesPeriodenende();
  EXPECT_EQ(0u, zero.m_dwGestartet);
  EXPECT_EQ(0u, zero.m_dwNaechstesEnde);
  // Near the end of the seconds range the end stays at the largest second.
  DWORD dwEnde = 0xFFFFFF00u;
  DWORD dwGestartet = 1;
  // The grid is passed in as started. One step from 0xFFFFFF00 by 3600 (0xE10) would wrap to
  // 0xD10, far before the reference, and further steps would go round the range; the end is held
  // at 0xFFFFFFFF instead.
  NaechstesPeriodenende(0xFFFFFFF0u, 3600, 0, dwEnde, dwGestartet);
  EXPECT_EQ(0xFFFFFFFFu, dwEnde);
}

// The state takes 30 bytes, low byte first. Both millisecond values fill four bytes, and -100.0 is
// 0xC059000000000000. Neither flag has a place in it.
const Bytes kMinMaxState = {
    0x01, 0x00,                                      // version 1
    0x00, 0x00, 0x04, 0x00,                          // extreme status INVALID
    0x10, 0x00, 0x00, 0x00,                          // extreme seconds 16
    0x2C, 0x01, 0x00, 0x00,                          // extreme milliseconds 300
    0x20, 0x00, 0x00, 0x00,                          // reference seconds 32
    0x05, 0x00, 0x00, 0x00,                          // reference milliseconds 5
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x59, 0xC0,  // extreme -100.0
};

// Both flags are set to 1 before storing, so a flag that slipped into the archive would lengthen
// the image.
TEST(MinMax, StateIsTheExtremeAndTheReferenceTime) {
  CMinMax m;
  m.m_dwExtremStatus = 0x40000;
  m.m_tExtrem.time = 16;
  m.m_tExtrem.millitm = 300;
  m.m_tRef.time = 32;
  m.m_tRef.millitm = 5;
  m.m_dExtrem = -100.0;
  m.m_dwHatExtrem = 1;
  m.m_dwGestartet = 1;
  EXPECT_EQ(kMinMaxState, Stored([&](CArchive& ar) { m.Serialize(ar); }));

  // Any version reads alike; the flags are not part of the state.
  Bytes bytes = kMinMaxState;
  // Version 7 is accepted on reading but not kept: storing the loaded object writes version 1
  // again.
  bytes[0] = 7;
  CMinMax back;
  Loaded(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(0u, back.m_dwHatExtrem);
  EXPECT_EQ(0u, back.m_dwGestartet);
  EXPECT_EQ(kMinMaxState, Stored([&](CArchive& ar) { back.Serialize(ar); }));

  // Copying differs from loading: the copy takes over m_dwHatExtrem, which an archive round trip
  // leaves at 0.
  CMinMax copy(m);
  EXPECT_EQ(1u, copy.m_dwHatExtrem);
  EXPECT_EQ(kMinMaxState, Stored([&](CArchive& ar) { copy.Serialize(ar); }));
}

TEST(MathClasses, ClassRecordsCreateByNameWithSchemaZero) {
  for (const char* name : {"SQDAT", "CMinMax", "CCombiFormel"}) {
    SCOPED_TRACE(name);
    // The lookup goes by the class name as text, so renaming a class breaks it without a compile
    // error.
    CRuntimeClass* pClass = CRuntimeClass::FromName(name);
    ASSERT_NE(nullptr, pClass);
    EXPECT_EQ(0u, pClass->m_wSchema);
    // CreateObject hands over a new object that the caller must free. Its own runtime class must
    // carry the name that was looked up.
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    ASSERT_NE(nullptr, pObject);
    EXPECT_STREQ(name, pObject->GetRuntimeClass()->m_lpszClassName);
  }
}

}  // namespace
