/*
 * Pins the stored form and the log text of fields and records. One table pairs makers of fields
 * with bytes laid out by hand: the field test stores and loads each row alone, and the record
 * tests put all rows into one record, which is stored, read back and cut at every length. Further
 * tests cover how a field takes over or copies a buffer, how each type prints, how the columns of
 * a record's line are formed, and how fields are found, deleted and copied by id.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "DiagBytes.h"
#include "diagclient/LogRec.h"

namespace {


// The field's stored bytes.
Bytes StoredField(CLogField& field) {
  return Stored([&](CArchive& ar) { field.Serialize(ar); });
}

// The bytes must start with the schema word. The field is empty before loading, so what a test
// reads from it came from those bytes.
std::unique_ptr<CLogField> LoadedField(const Bytes& bytes) {
  auto pField = std::make_unique<CLogField>();
  Loaded(bytes, [&](CArchive& ar) { pField->Serialize(ar); });
  return pField;
}

// Gives an empty result both for a scalar, which has no array, and for an array without a buffer.
// Otherwise the size is elements times element size: one DWORD gives 1 * 4 = 4 bytes.
Bytes ArrayData(const CLogArray* pArray) {
  if (pArray == nullptr || pArray->GetData() == nullptr) return {};
  const auto* p = static_cast<const BYTE*>(pArray->GetData());
  return Bytes(p, p + pArray->GetLength() * pArray->GetIndexSize());
}

// The caller owns what make returns. The field test puts it into a unique_ptr, the record tests
// hand it over to AddField.
struct FieldCase {
  const char* name;
  std::function<CLogField*()> make;
  Bytes bytes;  // after the schema word
};

// Scalars: id, code, attribute, then 8 value bytes; arrays: their own form.
const FieldCase kFieldCases[] = {
    {"BOOL", [] { return new CLogField(0x0010, true, 0); }, {0x10, 0, 0x08, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"DWORD", [] { return new CLogField(0x0011, DWORD{0x12345678}, 0x40); },
     {0x11, 0, 0x01, 0x40, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}},
    {"INT", [] { return new CLogField(0x0012, INT{-2}, 0); }, {0x12, 0, 0x02, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
    {"WCHAR",
     [] {
       auto* p = new CLogField;
       p->SetID(0x13);
       // SetWCHAR supplies the type code 0x03; the attribute keeps its initial 0. The two bytes of
       // the character are followed by six zero bytes, as a scalar takes 8 value bytes whatever
       // its width.
       p->SetWCHAR(u'Z');
       return p;
     },
     {0x13, 0, 0x03, 0, 0x5A, 0, 0, 0, 0, 0, 0, 0}},
    {"char", [] { return new CLogField(0x0014, 'q', 0); }, {0x14, 0, 0x23, 0, 0x71, 0, 0, 0, 0, 0, 0, 0}},
    {"SCHAR", [] { return new CLogField(0x0015, static_cast<signed char>(-1), 0x41); },
     {0x15, 0, 0x04, 0x41, 0xFF, 0, 0, 0, 0, 0, 0, 0}},
    {"BYTE", [] { return new CLogField(0x0016, BYTE{0x80}, 0); }, {0x16, 0, 0x05, 0, 0x80, 0, 0, 0, 0, 0, 0, 0}},
    {"WORD", [] { return new CLogField(0x0017, WORD{0xBEEF}, 0); }, {0x17, 0, 0x06, 0, 0xEF, 0xBE, 0, 0, 0, 0, 0, 0}},
    {"SHORT", [] { return new CLogField(0x0018, SHORT{-3}, 0); }, {0x18, 0, 0x07, 0, 0xFD, 0xFF, 0, 0, 0, 0, 0, 0}},
    {"DOUBLE", [] { return new CLogField(0x0019, 1.5, 0); },
     {0x19, 0, 0x09, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
    {"ULONGLONG", [] { return new CLogField(0x001A, ULONGLONG{0x0102030405060708}, 0); },
     {0x1A, 0, 0x0A, 0, 8, 7, 6, 5, 4, 3, 2, 1}},
    {"LONGLONG", [] { return new CLogField(0x001B, LONGLONG{-1}, 0); },
     {0x1B, 0, 0x0B, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    // string: CLogString schema, CLogArray schema, length with terminator, size, new flag, data
    {"wide string", [] { return new CLogField(0x0003, u"ab", 0); },
     {0x03, 0, 0x83, 0, 1, 0, 1, 0, 3, 0, 2, 1, 'a', 0, 'b', 0, 0, 0}},
    {"narrow string", [] { return new CLogField(0x0031, "xy", 1); },
     {0x31, 0, 0xA3, 1, 1, 0, 1, 0, 3, 0, 1, 1, 'x', 'y', 0}},
    {"byte array",
     [] {
       // The data is gone when the lambda returns, so the constructor has to copy it. An array's
       // type code is the scalar's code plus 0x80: BYTE 0x05 gives 0x85, WORD 0x06 gives 0x86, and
       // char 0x23 gives 0xA3 for a narrow string.
       const BYTE data[] = {1, 0xAB};
       return new CLogField(0x0020, data, WORD{2}, 0);
     },
     {0x20, 0, 0x85, 0, 1, 0, 2, 0, 1, 1, 1, 0xAB}},
    {"word array",
     [] {
       // The stored length counts elements, not bytes: length 1, element size 2, the flag for a
       // new-allocated buffer, then the value with its low byte first.
       const WORD data[] = {0x1234};
       return new CLogField(0x0021, data, WORD{1}, 0);
     },
     {0x21, 0, 0x86, 0, 1, 0, 1, 0, 2, 1, 0x34, 0x12}},
    {"dword array",
     [] {
       const DWORD data[] = {0xDEADBEEF};
       return new CLogField(0x0022, data, WORD{1}, 0);
     },
     {0x22, 0, 0x81, 0, 1, 0, 1, 0, 4, 1, 0xEF, 0xBE, 0xAD, 0xDE}},
    {"empty", [] { return new CLogField; }, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

// Kept out of the table rows, so whoever compares or loads a row has to put it in front.
const Bytes kSchema = {1, 0};

}  // namespace

TEST(LogField, EveryTypeStoresByteExactAndReadsBack) {
  for (const FieldCase& c : kFieldCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CLogField> pField(c.make());
    EXPECT_EQ(StoredField(*pField), kSchema + c.bytes);

    auto pRead = LoadedField(kSchema + c.bytes);
    EXPECT_EQ(pRead->GetID(), pField->GetID());
    EXPECT_EQ(pRead->GetTypeCode(), pField->GetTypeCode());
    EXPECT_EQ(pRead->GetAttribute(), pField->GetAttribute());
    // Compares the raw value bits, so 1.5 and the negative numbers are checked exactly and without
    // a getter for each type.
    EXPECT_EQ(pRead->GetScalarBits(), pField->GetScalarBits());
    EXPECT_EQ(ArrayData(pRead->GetArray()), ArrayData(pField->GetArray()));
    EXPECT_EQ(pRead->IsString(), pField->IsString());
  }
}

TEST(LogField, ScalarReadIgnoresTheBytesBeyondItsWidth) {
  // Type code 0x06 is a WORD, so 34 12 is the value and the six bytes from AA to FF are filler.
  // Were they kept, the result would be 0xFFEEDDCCBBAA1234, and equal values could compare as
  // different.
  auto pRead = LoadedField({1, 0, 5, 0, 0x06, 0, 0x34, 0x12, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
  EXPECT_EQ(pRead->GetScalarBits(), 0x1234u);
}

TEST(LogField, ArrayReadBackUsesTheAllocatorItsFlagNames) {
  // new-allocated flag 0: the buffer is malloc'ed and released with free (ASan checks the pairing)
  auto pRead = LoadedField({1, 0, 0x20, 0, 0x85, 0, 1, 0, 2, 0, 1, 0, 7, 8});
  ASSERT_NE(pRead->GetArray(), nullptr);
  EXPECT_FALSE(pRead->GetArray()->IsNewAllocated());
  EXPECT_EQ(ArrayData(pRead->GetArray()), (Bytes{7, 8}));
  auto pNew = LoadedField({1, 0, 0x20, 0, 0x85, 0, 1, 0, 2, 0, 1, 1, 7, 8});
  EXPECT_TRUE(pNew->GetArray()->IsNewAllocated());
  // a length or size of 0 reads no data
  auto pNone = LoadedField({1, 0, 0x20, 0, 0x85, 0, 1, 0, 5, 0, 0, 1});
  // The length from the stream is kept although there is no buffer, so a user of the array must
  // check GetData() before trusting the length.
  EXPECT_EQ(pNone->GetArrayLength(), 5);
  EXPECT_EQ(pNone->GetArray()->GetData(), nullptr);
}

TEST(LogField, LengthBeyondWhatArrivedIsRefused) {
  // 0xFFFF elements of 4 bytes announced, 2 bytes present
  for (const Bytes& damaged : {Bytes{1, 0, 1, 0, 0x81, 0, 1, 0, 0xFF, 0xFF, 4, 1, 1, 2},
                               Bytes{1, 0, 1, 0, 0x83, 0, 1, 0, 1, 0, 0xFF, 0xFF, 2, 0, 'a', 0}}) {
    // The field outlives the failed read and is destroyed after it, so a half-read array must be
    // left in a state the destructor can release. The first stream announces 65535 * 4 = 262140
    // bytes, the second, a wide string, 65535 * 2 = 131070.
    CLogField field;
    Loaded(damaged, [&](CArchive& ar) {
      try {
        field.Serialize(ar);
        ADD_FAILURE() << "not refused";
      } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
      }
    });
  }
}

TEST(LogField, OwnerFormsTakeTheBufferAndNullThePointer) {
  char* pszNew = new char[4];
  std::memcpy(pszNew, "abc", 4);
  // The pointer is taken by reference and set to null, which keeps the caller from deleting the
  // buffer a second time. attrNew says that it came from new[] and must go back the same way.
  CLogField fromNew(1, pszNew, CLogField::attrNew);
  EXPECT_EQ(pszNew, nullptr);
  EXPECT_TRUE(fromNew.IsNew());
  // The terminator is not counted: 4 characters in the buffer, length 3.
  EXPECT_EQ(fromNew.GetStringLength(), 3);

  auto* pszMalloc = static_cast<char16_t*>(std::malloc(3 * sizeof(char16_t)));
  pszMalloc[0] = u'h', pszMalloc[1] = u'i', pszMalloc[2] = 0;
  // Without attrNew the buffer counts as malloc'ed and is released with free.
  CLogField fromMalloc(2, pszMalloc, BYTE{0});
  EXPECT_EQ(pszMalloc, nullptr);
  EXPECT_FALSE(fromMalloc.GetArray()->IsNewAllocated());
  EXPECT_EQ(fromMalloc.GetLogText(), "\t0002\thi");

  WORD* pWords = new WORD[2]{0xA, 0xB};
  CLogField words(3, WORD{2}, pWords, BYTE{0});
  EXPECT_EQ(pWords, nullptr);
  EXPECT_EQ(words.GetLogText(), "\t0003\t000A 000B");

  CLogField copy(words);  // a deep copy
  EXPECT_NE(copy.GetArray(), words.GetArray());
  EXPECT_EQ(ArrayData(copy.GetArray()), ArrayData(words.GetArray()));
}

TEST(LogField, StringFromNullAndLongFormats) {
  // The cast picks the narrow string constructor; a bare null would not say which one is meant.
  CLogField nullText(1, static_cast<const char*>(nullptr), 0);
  EXPECT_EQ(nullText.GetLogText(), "\t0001\t<NULL>");

  const std::string longArg(2000, 'x');
  CLogRec rec;
  // The formatted text would have 2001 characters and is cut to 1023, so the exclamation mark is
  // lost. The type of the format string decides the type of the field: a wide format gives
  // typeStringW, a narrow one typeStringA.
  CLogRec::_LOGM_ADDV_(&rec, 7, u"%hs!", longArg.c_str());
  CLogRec::_LOGM_ADDV_(&rec, 8, "n=%d", 42);
  ASSERT_NE(rec.GetField(7), nullptr);
  EXPECT_EQ(rec.GetField(7)->GetTypeCode(), CLogField::typeStringW);
  EXPECT_EQ(rec.GetField(7)->GetStringLength(), 1023);
  EXPECT_EQ(rec.GetField(8)->GetTypeCode(), CLogField::typeStringA);
  EXPECT_EQ(rec.GetField(8)->GetLogText(), "\t0008\tn=42");
}

// Tab, carriage return and line feed inside a text are replaced, the tab by | and the other two by
// ~ each. Tabs separate the columns of a log line and CR LF ends it, so a raw one in a value would
// break the line apart.
TEST(LogField, LogTextOfEachType) {
  const DWORD dwords[] = {0xDEADBEEF, 1};
  const BYTE bytes[] = {1, 0xAB};
  // The attribute steers the output. With 0 a number prints as hexadecimal at the width of its
  // type, so a SHORT of -1 is 0xFFFF; bit 0x40 makes it decimal. Bit 0x01 adds 0x8000 to the
  // printed id, which turns 0x0012 into 8012.
  const struct {
    CLogField field;
    const char* text;
  } cases[] = {
      {CLogField(0x0001, DWORD{255}, 0), "\t0001\t0x000000FF"},
      {CLogField(0x0001, DWORD{255}, 0x40), "\t0001\t255"},
      {CLogField(0x0012, INT{-1}, 0x41), "\t8012\t-1"},
      {CLogField(0x0002, INT{-1}, 0), "\t0002\t0xFFFFFFFF"},
      {CLogField(0x0002, SHORT{-1}, 0), "\t0002\t0xFFFF"},
      {CLogField(0x0002, SHORT{-7}, 0x40), "\t0002\t-7"},
      {CLogField(0x0002, static_cast<signed char>(-1), 0), "\t0002\t0xFF"},
      {CLogField(0x0002, LONGLONG{-5}, 0x40), "\t0002\t-5"},
      {CLogField(0x0002, LONGLONG{-1}, 0), "\t0002\t0xFFFFFFFFFFFFFFFF"},
      {CLogField(0x0002, ~ULONGLONG{0}, 0x40), "\t0002\t18446744073709551615"},
      {CLogField(0x0002, WORD{0x12}, 0), "\t0002\t0x0012"},
      {CLogField(0x0002, BYTE{7}, 0x40), "\t0002\t7"},
      {CLogField(0x0002, 'A', 0), "\t0002\tA"},
      {CLogField(0x0002, '\0', 0), "\t0002\t"},
      {CLogField(0x0002, true, 0), "\t0002\ttrue"},
      {CLogField(0x0002, false, 0), "\t0002\tfalse"},
      {CLogField(0x0002, 1.5, 0), "\t0002\t1.500000"},
      {CLogField(0x0002, "a\tb\r\nc", 0), "\t0002\ta|b~~c"},
      {CLogField(0x0002, u"w\x00E4", 0), "\t0002\tw\xE4"},
      {CLogField(0x0002, bytes, WORD{2}, 0), "\t0002\t01 AB"},
      {CLogField(0x0002, dwords, WORD{2}, 0), "\t0002\tDEADBEEF 00000001"},
      {CLogField(0x0002, bytes, WORD{0}, 0), "\t0002\t<NULL>"},
      {CLogField(0x0002, new CLogArray(bytes, 2, 0), 0x85, 0), "\t0002\t<NULL>"},
      {CLogField(0x0002, new CLogArray(dwords, 1, 3), 0x85, 0), "\t0002\t"},
      {CLogField(), "\t0000\t"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.field.GetLogText(), c.text);
}

namespace {

// Version 1, kind 'L', IP 192.168.0.1, process 0x1234, sink 5, thread 0x11223344,
// 2023-04-05 06:07:08.1234567, level 2, module 7.
CLogRec* SampleRecord() {
  // The constructor takes the module before the level, while the stored head and the log line have
  // the level first.
  auto* pRec = new CLogRec(0xC0A80001, 0x0000123400000005ull, 7, LOG_WARNING);
  pRec->SetThreadID(0x11223344);
  // FILETIME has its low half first, in the initialiser as in the stored bytes.
  pRec->SetDatum(FILETIME{0xDA606487, 0x01D96784});
  return pRec;
}

// Numbers are stored low byte first: the address C0A80001 appears as 01 00 A8 C0, and the low half
// of the time, DA606487, as 87 64 60 DA.
const Bytes kSampleHead = {1,    0,    1,    'L',  0,    0,    0,    0x01, 0x00, 0xA8, 0xC0, 5,    0,
                           0,    0,    0x34, 0x12, 0,    0,    0x44, 0x33, 0x22, 0x11, 0x87, 0x64, 0x60,
                           0xDA, 0x84, 0x67, 0xD9, 0x01, 2,    7};
// The field block: version 1, owner 1, class flag 1, the new class CLogField, then the count.
const Bytes kFieldBlock = {1, 0, 1, 1, 0xFF, 0xFF, 0, 0, 9, 0, 'C', 'L', 'o', 'g', 'F', 'i', 'e', 'l', 'd'};

}  // namespace

TEST(LogRecord, DefaultRecord) {
  CLogRec rec;
  EXPECT_EQ(rec.GetVersion(), 1);
  EXPECT_EQ(rec.GetLevel(), 32);
  EXPECT_EQ(rec.GetThreadID(), 0xFFFFFFFFu);
  EXPECT_EQ(rec.GetKindOf(), LOGREC_LOG);
  EXPECT_EQ(rec.GetModul(), 0);
}

TEST(LogRecord, WithoutFieldsStoresHeadAndEmptyBlock) {
  std::unique_ptr<CLogRec> pRec(SampleRecord());
  // Even an empty block names the class CLogField before its count of 0.
  EXPECT_EQ(Stored([&](CArchive& ar) { pRec->Serialize(ar); }), (kSampleHead + kFieldBlock + Bytes{0, 0}));
  // The time is cut to microseconds, not rounded: .1234567 prints as 123456.
  EXPECT_EQ(pRec->GetLogLine(), "01\tL\tC0A80001\t1234\t5\t11223344\t230405060708,123456\t02\t07\r\n");
}

// The head columns at their narrowest and widest: hexadecimal without leading zeros where the
// column has no width, two-digit date parts, six-digit microseconds.
TEST(LogRecord, HeadColumnsAtTheirNarrowestAndWidest) {
  // The third member, the day of the week, is ignored in the conversion. The date is 2 January
  // 2000, 03:04:05, which prints as 000102030405.
  SYSTEMTIME st{2000, 1, 0, 2, 3, 4, 5, 0};
  FILETIME ft{};
  SystemTimeToFileTime(&st, &ft);
  // The tick values sit at the edges of the last column: 9999999 is one step short of the next
  // second and prints as 999999, and 10 ticks are one microsecond, 000001. The sink id fills two
  // columns, its high half first.
  struct Case {
    DWORD dwIpAdr;
    ULONGLONG qwSinkID;
    BYTE byModul, byLevel;
    DWORD dwThreadID;
    ULONGLONG qwTicks;  // after the second, in 100 ns
    const char* pszHead;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, "01\tL\t00000000\t0\t0\t0\t000102030405,000000\t00\t00\r\n"},
      {0xFFFFFFFFu, ~0ull, 0xFF, 0xFF, 0x80000001u, 9999999,
       "01\tL\tFFFFFFFF\tFFFFFFFF\tFFFFFFFF\t80000001\t000102030405,999999\tFF\tFF\r\n"},
      {0x0A0B0C0D, 0x00ABCDEF00000010ull, 0x1F, 0x10, 0xABC, 10,
       "01\tL\t0A0B0C0D\tABCDEF\t10\tABC\t000102030405,000001\t10\t1F\r\n"},
  };
  for (const Case& c : cases) {
    CLogRec rec(c.dwIpAdr, c.qwSinkID, c.byModul, c.byLevel);
    rec.SetThreadID(c.dwThreadID);
    // The halves are joined before the addition so that a carry out of the low half reaches the
    // high one.
    const ULONGLONG q = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) + c.qwTicks;
    rec.SetDatum(FILETIME{static_cast<DWORD>(q), static_cast<DWORD>(q >> 32)});
    EXPECT_EQ(rec.GetLogLine(), c.pszHead);
  }
}

TEST(LogRecord, WithFieldsOfEveryTypeStoresAndReadsBack) {
  std::unique_ptr<CLogRec> pRec(SampleRecord());
  // The count is a WORD, but only its low byte comes from the table size, so this holds for up to
  // 255 rows.
  Bytes expected = kSampleHead + kFieldBlock + Bytes{static_cast<BYTE>(std::size(kFieldCases)), 0};
  for (const FieldCase& c : kFieldCases) {
    // Fields are stored in the order they were added, so the expected bytes grow in the same loop.
    pRec->AddField(c.make());
    expected = expected + Bytes{1} + kSchema + c.bytes;  // same class: flag 1, then the field
  }
  EXPECT_EQ(Stored([&](CArchive& ar) { pRec->Serialize(ar); }), expected);

  CLogRec read;
  Loaded(expected, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetLogSinkID(), 0x0000123400000005ull);
  EXPECT_EQ(read.GetThreadID(), 0x11223344u);
  EXPECT_EQ(read.GetDatum().dwHighDateTime, 0x01D96784u);
  EXPECT_EQ(read.GetModul(), 7);
  EXPECT_EQ(read.GetLevel(), 2);
  ASSERT_EQ(read.GetArrFields().GetSize(), static_cast<INT_PTR>(std::size(kFieldCases)));
  // Comparing the lines also checks the text of each field after loading.
  EXPECT_EQ(read.GetLogLine(), pRec->GetLogLine());
  // and stored again, the same bytes
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), expected);
}

TEST(LogRecord, EveryPrefixOfARecordStreamIsADamagedStream) {
  std::unique_ptr<CLogRec> pRec(SampleRecord());
  for (const FieldCase& c : kFieldCases) pRec->AddField(c.make());
  // Writing the pointer puts a class reference before the object, which ReadObject below depends
  // on.
  const Bytes stream = Stored([&](CArchive& ar) {
    ar << pRec.get();
    ar << pRec.get();  // the second time as a reference to the first
  });
  for (std::size_t n = 0; n < stream.size(); ++n) {
    Bytes prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
    Loaded(prefix, [&](CArchive& ar) {
      try {
        std::unique_ptr<CObject> pFirst(ar.ReadObject(RUNTIME_CLASS(CLogRec)));
        // The second read returns the object that pFirst already owns, so its result is dropped; a
        // second owner would delete the record twice. A cut inside the reference lets the first
        // read succeed and this one throw.
        ar.ReadObject(RUNTIME_CLASS(CLogRec));
        ADD_FAILURE() << "prefix of " << n << " bytes was read";
      } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile) << n;
        e->Delete();
      }
    });
  }
}

TEST(LogRecord, FieldsByIdAssignAndCopy) {
  CLogRec rec;
  rec.AddField(new CLogField(5, DWORD{1}, 0));
  rec.AddField(new CLogField(5, DWORD{2}, 0));
  rec.AddField(new CLogField(6, u"six", 0));
  // Ids need not be unique: the lookup returns the first match in the order of adding.
  EXPECT_EQ(rec.GetField(5)->GetScalarBits(), 1u);
  EXPECT_EQ(rec.GetField(9), nullptr);

  CLogRec copy(rec);
  // The copy was made before this, so its count of 3 below shows that it has fields of its own.
  EXPECT_TRUE(rec.DeleteField(5));
  EXPECT_EQ(rec.GetField(5)->GetScalarBits(), 2u);  // only the first went
  EXPECT_FALSE(rec.DeleteField(9));
  EXPECT_EQ(copy.GetArrFields().GetSize(), 3);
  EXPECT_NE(copy.GetField(6), rec.GetField(6));

  copy = copy;  // to itself: nothing
  EXPECT_EQ(copy.GetArrFields().GetSize(), 3);
  // Assignment replaces the old fields instead of adding to them: 3 become 2.
  copy = rec;
  EXPECT_EQ(copy.GetArrFields().GetSize(), 2);
}

TEST(LogRecord, ClassesAreKnownByName) {
  for (const char* name : {"CLogRec", "CLogField", "CLogArray", "CLogString"}) {
    CRuntimeClass* pClass = CRuntimeClass::FromName(name);
    ASSERT_NE(pClass, nullptr) << name;
    // The class schema is 0, while records and fields write a version word of 1 at the start of
    // their own data.
    EXPECT_EQ(pClass->m_wSchema, 0u);
    std::unique_ptr<CObject> pObject(pClass->CreateObject());
    EXPECT_NE(pObject, nullptr);
  }
}
