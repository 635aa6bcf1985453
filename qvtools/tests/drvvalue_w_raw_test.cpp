// The raw forms of a process value: _SROHWERT by data type, the _SWERT and SWERTA records and
// their file bytes laid out by hand, and the 8 raw bytes in an archive.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "VariantTesting.h"
#include "qvtools/QV_Alloc.h"
#include "qvtools/W.h"

namespace {

TEST(WRaw, RawValueToValueByDataType) {
  struct Case {
    WORD wType;
    ULONGLONG raw;
    VARTYPE vt;
    double value;
  };
  // UDINT 0x80000000 lands in a signed 32-bit value and so reads as -2147483648. UINT and WORD are
  // widened without a sign, giving 65535, while BYTE takes all 16 bits as a signed short, giving
  // -1. For the last two types nothing is converted and the value stays empty.
  const Case cases[] = {
      {QV_TYPE_INT, 0xFFFFFFFEull, VT_I4, -2},       {QV_TYPE_UDINT, 0x80000000ull, VT_I4, -2147483648.0},
      {QV_TYPE_UINT, 0xFFFFull, VT_I4, 65535},       {QV_TYPE_WORD, 0xFFFFull, VT_I4, 65535},
      {QV_TYPE_BYTE, 0xFFFFull, VT_I2, -1},          {QV_TYPE_BOOL, 0x0001ull, VT_I2, 1},
      {QV_TYPE_REAL, 0x3FC00000ull, VT_R4, 1.5},     {QV_TYPE_LREAL, 0x3FF8000000000000ull, VT_R8, 1.5},
      {QV_TYPE_DATE_AND_TIME, 0x4004000000000000ull, VT_R8, 2.5},
      {QV_TYPE_LINT, 5, VT_EMPTY, 0},                {QV_TYPE_ARCHIVDATENART, 5, VT_EMPTY, 0},
  };
  for (const Case& c : cases) {
    _SROHWERT raw{};
    raw.ui64Wert = c.raw;
    W w(c.wType);
    w.CopySRohwertCOleVariant(&raw);
    EXPECT_EQ(w.GetWert().vt, c.vt) << c.wType;
    EXPECT_EQ(w.COleVariantToDouble(), c.value) << c.wType;
  }
  // Four words packed into 64 bits, lowest first. Part 2 is counted from 0 at the low end, so it
  // is the word 0x0003.
  _SROHWERT cy{};
  cy.ui64Wert = 0x0004000300020001ull;
  W top(QV_TYPE_TOPWORT);
  top.CopySRohwertCOleVariant(&cy);
  EXPECT_EQ(top.GetWert().vt, VT_CY);
  EXPECT_EQ(top.GetTeilWert(2), 3);
}

TEST(WRaw, ValueToRawValueByDataType) {
  struct Case {
    WORD wType;
    double value;
    ULONGLONG raw;  // the bytes the type fills; the others stay 0xAA
  };
  // Fractions are cut off, not rounded: -2.7 gives -2 and 4000000000.9 gives 0xEE6B2800. UINT
  // keeps the low 16 bits, so 65537, which is 0x10001, becomes 1. ULINT and VOIDARRAY leave all
  // eight bytes as they were.
  const Case cases[] = {
      {QV_TYPE_DINT, -2.7, 0xAAAAAAAAFFFFFFFEull},      {QV_TYPE_DWORD, 4000000000.9, 0xAAAAAAAAEE6B2800ull},
      {QV_TYPE_UINT, 65537.0, 0xAAAAAAAAAAAA0001ull},   {QV_TYPE_BOOL, 1.0, 0xAAAAAAAAAAAA0001ull},
      {QV_TYPE_IEEE, 1.5, 0xAAAAAAAA3FC00000ull},       {QV_TYPE_LREAL, 1.5, 0x3FF8000000000000ull},
      {QV_TYPE_ULINT, 7.0, 0xAAAAAAAAAAAAAAAAull},      {QV_TYPE_VOIDARRAY, 7.0, 0xAAAAAAAAAAAAAAAAull},
  };
  for (const Case& c : cases) {
    W w(c.wType, c.value);
    _SROHWERT raw;
    // The fill pattern makes untouched bytes visible; with zeros, a conversion that writes too
    // much could go unnoticed.
    raw.ui64Wert = 0xAAAAAAAAAAAAAAAAull;
    w.CopyCOleVariantSRohwert(&raw);
    EXPECT_EQ(raw.ui64Wert, c.raw) << c.wType;
  }
}

TEST(WRaw, TextRawValueIsACopyFromTheLibraryAllocator) {
  W w(QV_TYPE_STRING, _T("abc"));
  _SROHWERT raw{};
  // The conversion releases whatever text pointer it finds in the raw value. The field must
  // therefore hold null or a block from this allocator before the call, never an uninitialised
  // pointer.
  raw.pszWert = static_cast<TCHAR*>(c_qvtoolsMAlloc(nullptr, 8));  // freed first
  w.CopyCOleVariantSRohwert(&raw);
  ASSERT_NE(raw.pszWert, nullptr);
  EXPECT_EQ(CString(raw.pszWert), CString(u"abc"));
  W back(QV_TYPE_WSTRING);
  back.CopySRohwertCOleVariant(&raw);
  EXPECT_EQ(back.GetWert().vt, VT_BSTR);
  // A call with size 0 gives the block back. The raw text belongs to the caller, who has to
  // release it this way after use.
  c_qvtoolsMAlloc(raw.pszWert, 0);

  // An empty text becomes a null pointer, and a null pointer reads back as VT_EMPTY, so an empty
  // text does not survive the way through the raw form.
  W empty(QV_TYPE_STRING, _T(""));
  _SROHWERT none{};
  empty.CopyCOleVariantSRohwert(&none);
  EXPECT_EQ(none.pszWert, nullptr);
  W fromNull(QV_TYPE_STRING);
  fromNull.CopySRohwertCOleVariant(&none);
  EXPECT_EQ(fromNull.GetWert().vt, VT_EMPTY);
}

TEST(WRaw, TopWortRawValueTakesPlainPayloadsOnly) {
  W w(QV_TYPE_TOPWORT);
  w.SetTeilWert(0, 0x1111);
  w.SetTeilWert(3, 0x4444);
  _SROHWERT raw{};
  w.CopyCOleVariantSRohwert(&raw);
  // Part 0 is the lowest word and part 3 the highest; the two parts that were never set are 0.
  EXPECT_EQ(raw.ui64Wert, 0x4444000000001111ull);
  // A text's payload is an address: it never becomes the raw value.
  W text(QV_TYPE_TOPWORT);
  text.GetSetWert() = _T("abc");
  // raw still holds the number from above, so the 0 expected here must have been written by this
  // call.
  text.CopyCOleVariantSRohwert(&raw);
  EXPECT_EQ(raw.ui64Wert, 0u);
}

TEST(WRaw, SWertRecordAndItsFileBytes) {
  W w(QV_TYPE_DINT, -5.0);
  // Bits on both sides of the 32-bit border, to show that this record carries the status in full.
  w.SetStatus(0x0000010000000005ull);
  w.SetTimeSek(0x01020304);
  w.SetTimeMilliSek(0x0506);
  w.SetTelegrNr(0x0708);
  _SWERT rec{};
  w.CopyCWertSWert(rec);
  BYTE bytes[QV_SWERT_BYTES];
  vyn::StoreSWert(rec, bytes);
  // Five groups of eight bytes. The value -5 fills four of its eight raw bytes, and the padding
  // behind the milliseconds puts the status at offset 24.
  const Bytes expected = {0x03, 0, 0, 0, 0, 0, 0, 0,                    // data type, padding
                          0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,           // raw value -5
                          0x04, 0x03, 0x02, 0x01, 0x06, 0x05, 0, 0,     // seconds, milliseconds, padding
                          0x05, 0, 0, 0, 0, 0x01, 0, 0,                 // status
                          0x08, 0x07, 0, 0, 0, 0, 0, 0};                // telegram number, padding
  EXPECT_EQ(Bytes(bytes, bytes + QV_SWERT_BYTES), expected);

  // Left uninitialised on purpose of the check: the fields compared below have to be filled by the
  // load.
  _SWERT loaded;
  vyn::LoadSWert(expected.data(), loaded);
  const W back(loaded);
  EXPECT_EQ(back.GetDataType(), QV_TYPE_DINT);
  EXPECT_EQ(back.GetStatus(), 0x0000010000000005ull);
  EXPECT_EQ(back.GetTimeSek(), 0x01020304u);
  EXPECT_EQ(back.GetTimeMilliSek(), 0x0506);
  EXPECT_EQ(back.GetTelegrNr(), 0x0708);
  EXPECT_EQ(back.GetWert().vt, VT_I4);
  EXPECT_EQ(back.GetWert().lVal, -5);
}

TEST(WRaw, SWertARecordKeepsTheLowStatusHalf) {
  W w(QV_TYPE_WORD, 0xBEEF);
  // The acknowledge flag lies above the low 32 bits, which is all this record has room for, so
  // only the 5 remains.
  w.SetStatus(QV_STATUS_POKE_ACK | 5);
  w.SetTimeSek(0x01020304);
  w.SetTimeMilliSek(0x0506);
  w.SetTelegrNr(0x0708);
  SWERTA rec{};
  w.CopyCWertSWert(rec);
  const DWORD dwStatus = rec.dwStatus;
  EXPECT_EQ(dwStatus, 5u);
  BYTE bytes[QV_SWERTA_BYTES];
  vyn::StoreSWertA(rec, bytes);
  // Packed without padding into 24 bytes: type at 0, raw value at 4, seconds at 12, milliseconds
  // at 16, status at 18 and telegram number at 22.
  const Bytes expected = {0x17, 0, 0, 0,  0xEF, 0xBE, 0, 0, 0, 0, 0, 0, 0x04, 0x03, 0x02, 0x01,
                          0x06, 0x05, 0x05, 0, 0, 0, 0x08, 0x07};
  EXPECT_EQ(Bytes(bytes, bytes + QV_SWERTA_BYTES), expected);

  Bytes stored = expected;
  // Read as a full 32-bit number, the data type would now be 0x00550017 and no longer 0x17.
  stored[2] = 0x55;  // upper bytes of the data type are not read
  SWERTA loaded;
  vyn::LoadSWertA(stored.data(), loaded);
  const W back(loaded);
  EXPECT_EQ(back.GetDataType(), QV_TYPE_WORD);
  EXPECT_EQ(back.GetStatus(), 5u);
  EXPECT_EQ(back.COleVariantToDouble(), 48879.0);
  EXPECT_EQ(back.GetTelegrNr(), 0x0708);
}

TEST(WRaw, TextRecordsKeepNoAddressInTheirBytes) {
  W w(QV_TYPE_WSTRING, _T("Alarm"));
  _SWERT rec{};
  w.CopyCWertSWert(rec);
  // The record does hold a pointer at this point, so the zero bytes checked below are the work of
  // the store.
  ASSERT_NE(rec.Rohwert.pszWert, nullptr);
  BYTE bytes[QV_SWERT_BYTES];
  vyn::StoreSWert(rec, bytes);
  c_qvtoolsMAlloc(rec.Rohwert.pszWert, 0);
  // Bytes 8 to 15 are the place of the raw value in the stored record.
  for (int i = 8; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << i;

  // Bytes from a file that hold something in a text raw value are never an address.
  Bytes file(QV_SWERTA_BYTES, 0x41);
  // The type is set to text, while all bytes behind it, including those of the raw value, stay
  // 0x41. Taken as a pointer they would be followed into foreign memory.
  file[0] = QV_TYPE_STRING;
  file[1] = 0;
  SWERTA loaded;
  vyn::LoadSWertA(file.data(), loaded);
  const _SROHWERT raw = loaded.Rohwert;
  EXPECT_EQ(raw.pszWert, nullptr);
  EXPECT_EQ(W(loaded).GetWert().vt, VT_EMPTY);
}

TEST(WRaw, SerializeRohwertWritesEightBytes) {
  W real(QV_TYPE_REAL, 1.5);
  // The float 1.5 is 0x3FC00000, stored low byte first, and the four bytes that a REAL does not
  // fill are written as 0.
  EXPECT_EQ(Stored([&](CArchive& ar) { real.SerializeRohwert(ar); }), (Bytes{0, 0, 0xC0, 0x3F, 0, 0, 0, 0}));
  W text(QV_TYPE_STRING, _T("abc"));
  EXPECT_EQ(Stored([&](CArchive& ar) { text.SerializeRohwert(ar); }), Bytes(8, 0));

  W back(QV_TYPE_UINT);
  Loaded({0x34, 0x12, 0, 0, 0, 0, 0, 0}, [&](CArchive& ar) { back.SerializeRohwert(ar); });
  EXPECT_EQ(back.COleVariantToDouble(), 0x1234);
  W backText(QV_TYPE_STRING, _T("old"));
  // For a text type the eight bytes are consumed without being used, and the old text is dropped
  // as well.
  Loaded(Bytes(8, 0x41), [&](CArchive& ar) { backText.SerializeRohwert(ar); });
  EXPECT_EQ(backText.GetWert().vt, VT_EMPTY);
  // One byte short of the fixed length.
  EXPECT_EQ(ArchiveErrorOf([&] { Loaded(Bytes(7, 0), [&](CArchive& ar) { back.SerializeRohwert(ar); }); }),
            CArchiveException::endOfFile);
}

}  // namespace
