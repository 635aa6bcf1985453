// The entries' file records: bytes laid out by hand, written, read and written back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ErrorLogCapture.h"
#include "QvTempFolder.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/SatzPuffer.h"

namespace {

using Bytes = std::vector<BYTE>;

// Writes the low nBytes of the value, lowest byte first: 1234 in four bytes becomes D2 04 00 00.
// The buffer must already be long enough, since nothing is appended.
void Put(Bytes& bytes, size_t nOffset, ULONGLONG value, int nBytes) {
  for (int i = 0; i < nBytes; ++i) bytes[nOffset + i] = static_cast<BYTE>(value >> (8 * i));
}

// Writes no terminator; the zeros the buffer was created with end the text. The same holds for
// PutAnsi.
void PutText(Bytes& bytes, size_t nOffset, const std::u16string& text) {
  for (size_t i = 0; i < text.size(); ++i) Put(bytes, nOffset + 2 * i, text[i], 2);
}

void PutAnsi(Bytes& bytes, size_t nOffset, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) bytes[nOffset + i] = static_cast<BYTE>(text[i]);
}

// The header gives its own length at 0, then version, record size and user-name length in four
// bytes each. The remaining 240 bytes are zero.
Bytes Header(WORD wVersion, DWORD dwSize, DWORD dwUser) {
  Bytes header(256, 0);
  Put(header, 0, 256, 4);
  Put(header, 4, wVersion, 4);
  Put(header, 8, dwSize, 4);
  Put(header, 12, dwUser, 4);
  return header;
}

Bytes Slice(const std::string& file, size_t nOffset, size_t nSize) {
  // A file that is too short yields an empty result, so the comparison fails instead of reading
  // past the end.
  if (file.size() < nOffset + nSize) return {};
  return Bytes(file.begin() + nOffset, file.begin() + nOffset + nSize);
}

// A 32-bit integer value 1234 with status, time stamp and telegram number.
W SampleValue() {
  W value(QV_TYPE_DINT, 1234.0);
  value.SetStatus(0x0000000100000005ull);
  value.SetTimeSek(0x5F000000);
  value.SetTimeMilliSek(250);
  value.SetTelegrNr(7);
  return value;
}

void FillCommon(CEintrag& entry) {
  entry.m_Wert = SampleValue();
  entry.m_dwFlags = 0x181;
  entry.m_dwGrenzwert = 2;
  entry.m_dwReserve = 0xA5A5;
  entry.m_wGruppe = 3;
  entry.m_wKlasse = 4;
  // copy adds no terminator. The texts end properly because a new entry's arrays are zero, and the
  // expected records rely on the same zeros.
  std::u16string(u"Pump off").copy(entry.m_szText, 8);
  std::u16string(u"Operator").copy(entry.m_szUser, 8);
  std::u16string(u"HMI-1").copy(entry.m_szComputer, 5);
  entry.m_dWert = 12.5;
}

// The common part of a current record with a user-name length of u, as the fields above give it.
Bytes CommonRecord(size_t nSize, DWORD u) {
  // Bytes not set here are expected to be zero, among them the snapshot offset at 324 + 2 * u.
  // Values match FillCommon, so the two have to be changed together.
  Bytes rec(nSize, 0);
  Put(rec, 4, QV_TYPE_DINT, 4);
  Put(rec, 12, 1234, 4);
  Put(rec, 20, 0x5F000000, 4);
  Put(rec, 24, 250, 2);
  Put(rec, 28, 0x0000000100000005ull, 8);
  Put(rec, 36, 7, 2);
  Put(rec, 44, 0x181, 4);
  Put(rec, 48, 2, 4);
  Put(rec, 52, 0xA5A5, 4);
  Put(rec, 56, 3, 2);
  Put(rec, 58, 4, 2);
  PutText(rec, 60, u"Pump off");
  PutText(rec, 220, u"Operator");
  // The user name takes 2 * u bytes and shifts what follows. With u = 21 the computer name starts
  // at 262 and the double at 358; with u = 14 they start at 248 and 344.
  PutText(rec, 220 + 2 * u, u"HMI-1");
  // The bits of the double: exponent 0x402 means 2 to the power of 3, the fraction 9/16 makes
  // 1.5625, and 8 * 1.5625 is 12.5.
  Put(rec, 316 + 2 * u, 0x4029000000000000ull, 8);  // 12.5
  return rec;
}

void FillAlarm(CAlarm& alarm) {
  FillCommon(alarm);
  alarm.m_tGeht = 0x5F000010;
  alarm.m_tQuit = 0x5F000020;
  alarm.m_tReaktiviert = 0x5F000030;
  alarm.m_qwStatusReaktiviert = 0x0000000200000009ull;
  alarm.m_wMsReaktiviert = 999;
  alarm.m_dwGrenzwertWort = 0x11223344;
  alarm.m_dwReserve2 = 1;
  alarm.m_dwListenBits = 1;
  alarm.m_wMsGeht = 500;
  alarm.m_wAnzReaktiviert = 2;
  alarm.m_bBlink = 1;
}

// The alarm of FillAlarm as a current record, u = 21: 409 bytes.
Bytes AlarmRecord() {
  // The alarm's own fields start at 328 + 2 * 21 = 370 and follow without padding, so the 8-byte
  // status lies at 382. The last field is the single byte at 408, which makes 409.
  Bytes rec = CommonRecord(409, 21);
  Put(rec, 370, 0x5F000010, 4);
  Put(rec, 374, 0x5F000020, 4);
  Put(rec, 378, 0x5F000030, 4);
  Put(rec, 382, 0x0000000200000009ull, 8);
  Put(rec, 390, 999, 2);
  Put(rec, 392, 0x11223344, 4);
  Put(rec, 396, 1, 4);
  Put(rec, 400, 1, 4);
  Put(rec, 404, 500, 2);
  Put(rec, 406, 2, 2);
  Put(rec, 408, 1, 1);
  return rec;
}

class EntryFiles : public testing::Test {
 protected:
  // A name behind one backslash ends up in the temporary folder, where File finds it under the
  // bare name.
  CString Path(const char16_t* pszName) const { return CString(u"\\") + pszName; }
  std::string File(const char* pszName) const { return m_temp.read(pszName); }

  // A daily file with the given header values, open for writing.
  void Create(CEintragDatei& datei, WORD wVersion, DWORD dwSize, DWORD dwUser, const char16_t* pszName = u"A091220.AML") {
    // A failed ASSERT leaves only this helper, not the test that called it. The same goes for
    // ReadBack.
    ASSERT_TRUE(datei.Erzeuge(Path(pszName), wVersion, dwSize, dwUser));
  }

  // The record at the offset read into the entry through the file's header.
  void ReadBack(CEintrag& entry, const char16_t* pszName, DWORD dwOffset) {
    CEintragDatei datei;
    ASSERT_TRUE(datei.Oeffne(Path(pszName), CFile::modeRead));
    // The size comes from the entry together with the file's header, so a file with a shorter user
    // name or text is read with its own layout. IsZuKurz then shows whether Lesen asked for more
    // bytes than that size.
    const DWORD dwSize = entry.GetSatzLaenge(&datei, datei.GetSatzVersion());
    Bytes rec(dwSize);
    datei.Seek(dwOffset, CFile::begin);
    ASSERT_EQ(datei.Read(rec.data(), dwSize), dwSize);
    CSatzLeser leser(rec.data(), dwSize);
    entry.Lesen(&datei, leser, datei.GetSatzVersion());
    EXPECT_FALSE(leser.IsZuKurz());
  }

  QvTempFolder m_temp;
};

TEST_F(EntryFiles, TheDailyHeaderIs256BytesWithVersionSizeAndUserLength) {
  CEintragDatei datei;
  Create(datei, 6500, 409, 21);
  datei.Close();
  EXPECT_EQ(Slice(File("A091220.AML"), 0, 256), Header(6500, 409, 21));
  EXPECT_EQ(File("A091220.AML").size(), 256u);

  CEintragDatei back;
  ASSERT_TRUE(back.Oeffne(Path(u"A091220.AML"), CFile::modeRead));
  EXPECT_EQ(back.GetSatzVersion(), 6500);
  EXPECT_EQ(back.GetSatzLaenge(), 409u);
  EXPECT_EQ(back.GetUserLaenge(), 21u);
  // Opening reads the header and leaves the position right behind it, at the first record.
  EXPECT_EQ(back.GetPosition(), 256u);
}

TEST_F(EntryFiles, AnAlarmRecordIsWrittenReadAndWrittenBackByteForByte) {
  CAlarm alarm;
  FillAlarm(alarm);
  {
    // The inner scope closes the file before its bytes are compared.
    CEintragDatei datei;
    Create(datei, 6500, 409, 21);
    ASSERT_TRUE(alarm.Schreiben(&datei));
  }
  EXPECT_EQ(alarm.GetOffset(), 256u);
  EXPECT_EQ(Slice(File("A091220.AML"), 256, 409), AlarmRecord());
  EXPECT_EQ(File("A091220.AML").size(), 256u + 409u);

  CAlarm back;
  ReadBack(back, u"A091220.AML", 256);
  EXPECT_EQ(back.m_tReaktiviert, 0x5F000030u);
  EXPECT_EQ(back.m_qwStatusReaktiviert, 0x0000000200000009ull);
  EXPECT_EQ(back.m_Wert.GetStatus(), 0x0000000100000005ull);
  EXPECT_EQ(back.m_Wert.COleVariantToDouble(), 1234.0);
  EXPECT_EQ(std::u16string(back.m_szComputer), u"HMI-1");

  {
    // The second file is written purely from what reading restored, so a field lost on the way in
    // or out shows up as a differing byte.
    CEintragDatei copy;
    Create(copy, 6500, 409, 21, u"A091221.AML");
    ASSERT_TRUE(back.Schreiben(&copy));
  }
  EXPECT_EQ(Slice(File("A091221.AML"), 256, 409), AlarmRecord());
}

TEST_F(EntryFiles, ASnapshotInTheUserTextKeepsAllOfItsBytesInTheRecord) {
  // Zero units inside the snapshot and a value in its last two bytes.
  Bytes abbild(160, 0);
  // The snapshot contains zero units near its start, and its last unit is the one where a text
  // would have its terminator. Copying the field as a text would lose the bytes behind the first
  // zero unit.
  const Bytes kopf = {1, 0x01, 4, 0, 0, 7, 0, 0, 0, 0xD2, 0x04, 0, 0};
  std::copy(kopf.begin(), kopf.end(), abbild.begin());
  abbild[158] = 0x34;
  abbild[159] = 0x12;
  CAlarm alarm;
  FillAlarm(alarm);
  // Two bytes go into one unit, low byte first, so the record holds them in their original order.
  // The 80 units fill the text field from 60 up to the user name at 220.
  for (size_t i = 0; i < 80; ++i) alarm.m_szText[i] = static_cast<TCHAR>(abbild[2 * i] | (abbild[2 * i + 1] << 8));
  {
    CEintragDatei datei;
    Create(datei, 6500, 409, 21);
    ASSERT_TRUE(alarm.Schreiben(&datei));
  }
  Bytes expected = AlarmRecord();
  std::copy(abbild.begin(), abbild.end(), expected.begin() + 60);
  EXPECT_EQ(Slice(File("A091220.AML"), 256, 409), expected);
  CAlarm back;
  ReadBack(back, u"A091220.AML", 256);
  EXPECT_TRUE(std::equal(std::begin(back.m_szText), std::end(back.m_szText), std::begin(alarm.m_szText)));
}

// A current alarm takes 367 + 2 * u bytes, 409 with u = 21 and 395 with u = 14. A current event
// takes 329 + 2 * u plus its text. Without a file u is 21 and the text has 128 characters. Older
// versions have fixed sizes, and the alarm changes from 187 to 233 bytes at version 5503.
TEST_F(EntryFiles, RecordSizesFollowTheLayoutAndTheHeader) {
  CAlarm alarm;
  CCel cel;
  CEintragDatei oldHeader;  // a header that gives neither size nor user length: u = 14
  Create(oldHeader, 6000, 0, 0);
  CEintragDatei small;
  Create(small, 6500, 391, 21, u"C091220.CEL");
  struct Case {
    const CDateiEintrag* pEntry;
    const CEintragDatei* pFile;
    WORD wVersion;
    DWORD dwSize;
  } cases[] = {
      {&alarm, nullptr, 6500, 409}, {&alarm, nullptr, 5999, 233}, {&alarm, nullptr, 5502, 187},
      {&alarm, &oldHeader, 6000, 395}, {&cel, nullptr, 6000, 329 + 42 + 256}, {&cel, nullptr, 5503, 327},
      {&cel, nullptr, 100, 233}, {&cel, &small, 6500, 391}, {&cel, &oldHeader, 6000, 329 + 28 + 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pEntry->GetSatzLaenge(c.pFile, c.wVersion), c.dwSize) << c.wVersion << " " << c.dwSize;
  }
  // The text length follows from the header: 391 - 329 - 42 leaves 20 bytes, which is 10
  // characters.
  EXPECT_EQ(CCel::GetTextZeichen(&small), 10u);
  EXPECT_EQ(CCel::GetTextZeichen(nullptr), 128u);
}

TEST_F(EntryFiles, NewRecordsGoAtTheEndOnARecordBoundary) {
  CEintragDatei datei;
  Create(datei, 6500, 409, 21);
  CAlarm first;
  ASSERT_TRUE(first.Schreiben(&datei));
  EXPECT_EQ(first.GetOffset(), 256u);
  // Two and a half records: the next one overwrites the half.
  const Bytes half(409 + 409 / 2, 0xEE);
  datei.SeekToEnd();
  datei.Write(half.data(), static_cast<UINT>(half.size()));
  CAlarm third;
  ASSERT_TRUE(third.Schreiben(&datei));
  EXPECT_EQ(third.GetOffset(), 256u + 2 * 409u);
  EXPECT_EQ(datei.GetLength(), 256u + 3 * 409u);
}

TEST_F(EntryFiles, WithoutAFileTheCounterNumbersTheEntriesAndMakesTheirKeys) {
  const char16_t* keys[] = {u"0912201", u"0912202", u"0912203"};
  for (DWORD i = 1; i <= 3; ++i) {
    CAlarm alarm;
    alarm.SetDateiNameText(u"A091220.AML");
    // With no file the number passed in becomes the offset, and the key is the date from the file
    // name followed by that number.
    ASSERT_TRUE(alarm.Schreiben(nullptr, i));
    EXPECT_EQ(alarm.GetOffset(), i);
    EXPECT_EQ(alarm.GetSortKey(), CString(keys[i - 1]));
    ASSERT_TRUE(alarm.Schreiben(nullptr, 99));  // a numbered entry keeps its number
    EXPECT_EQ(alarm.GetOffset(), i);
  }
}

TEST_F(EntryFiles, KeysHoldTheWholeDateFromTheSecondCharacter) {
  CAlarm a20, a21, marker;
  // The key drops the first letter and the extension and appends the offset in lower-case hex
  // without leading zeros. Both alarms have offset 0x3C0, so only the last digit of the date keeps
  // them apart.
  a20.SetDateiNameText(u"A091220.AML");
  a20.SetOffset(0x3C0);
  a21.SetDateiNameText(u"A091221.AML");
  a21.SetOffset(0x3C0);
  marker.SetDateiNameText(EINTRAG_NUR_LISTE_ALARM);
  marker.SetOffset(0x1A);
  EXPECT_EQ(a20.GetSortKey(), CString(u"0912203c0"));
  EXPECT_EQ(a21.GetSortKey(), CString(u"0912213c0"));
  EXPECT_EQ(marker.GetSortKey(), CString(u"_CE1a"));
  EXPECT_FALSE(a20.IsGleich(&a21));
  CAlarm copy;
  // The copy takes over file name and offset, which is enough for IsGleich to call the two entries
  // equal.
  copy.KopierePosition(&a20);
  EXPECT_TRUE(copy.IsGleich(&a20));
}

TEST_F(EntryFiles, ARewrittenRecordKeepsTheSnapshotOffsetTheFileHolds) {
  CEintragDatei datei;
  Create(datei, 6500, 409, 21);
  CAlarm alarm;
  FillAlarm(alarm);
  ASSERT_TRUE(alarm.Schreiben(&datei));
  // The file says the record has a snapshot at 4; the entry in memory does not know it.
  const BYTE field12[4] = {4, 0, 0, 0};
  // The snapshot field lies at 324 + 2 * 21 = 366 in the record. It is changed directly in the
  // file, so the entry still believes it is 0. The rewrite has to keep the 4 while it updates the
  // acknowledgement time at 374; writing the 0 from memory would cut the record off from its
  // snapshot.
  datei.Seek(256 + 366, CFile::begin);
  datei.Write(field12, 4);
  alarm.m_tQuit = 0x5F000099;
  ASSERT_TRUE(alarm.Schreiben(&datei));
  datei.Close();
  Bytes expected = AlarmRecord();
  Put(expected, 366, 4, 4);
  Put(expected, 374, 0x5F000099, 4);
  EXPECT_EQ(Slice(File("A091220.AML"), 256, 409), expected);
  EXPECT_EQ(File("A091220.AML").size(), 256u + 409u);
}

TEST_F(EntryFiles, AnOffsetOffTheRecordsIsLoggedAndStillWritten) {
  qvtest::ErrorLogCapture log;
  CEintragDatei datei;
  Create(datei, 6500, 409, 21);
  CAlarm beyond, between;
  // The file holds just its header, so 665 lies beyond its end. That write extends the file to
  // 1074 bytes, which puts 300 inside it, but 44 bytes into a record. Each case gives its own
  // message and the write still succeeds.
  beyond.SetOffset(256 + 409);
  ASSERT_TRUE(beyond.Schreiben(&datei));
  between.SetOffset(300);
  ASSERT_TRUE(between.Schreiben(&datei));
  EXPECT_EQ(log.Field(49), (std::vector<std::string>{"CDateiEintrag::Schreiben(): m_dwOffset > Filesize",
                                                     "CDateiEintrag::Schreiben(): m_dwOffset nicht auf Recordgrenze"}));
}

TEST_F(EntryFiles, UserNamesAreCutToTheFilesLength) {
  CEintragDatei datei;
  // A length of 14 includes the terminator, so 13 characters remain. The cut is made in the entry
  // itself and shows in m_szUser before the file is read again.
  Create(datei, 6500, 395, 14);
  CAlarm alarm;
  std::u16string(u"ABCDEFGHIJKLMNOPQRST").copy(alarm.m_szUser, 20);
  ASSERT_TRUE(alarm.Schreiben(&datei));
  EXPECT_EQ(std::u16string(alarm.m_szUser), u"ABCDEFGHIJKLM");
  datei.Close();
  CAlarm back;
  ReadBack(back, u"A091220.AML", 256);
  EXPECT_EQ(std::u16string(back.m_szUser), u"ABCDEFGHIJKLM");
}

TEST_F(EntryFiles, AStringValueReadsBackEmptyWithItsType) {
  CEintragDatei datei;
  Create(datei, 6500, 409, 21);
  CAlarm alarm;
  alarm.m_Wert = W(QV_TYPE_STRING, u"text");
  ASSERT_TRUE(alarm.Schreiben(&datei));
  datei.Close();
  // The eight value bytes at 12 stay zero for a string, since its text has no place in the record.
  // Only the type survives, so the value comes back empty.
  EXPECT_EQ(Slice(File("A091220.AML"), 256 + 12, 8), Bytes(8, 0));
  CAlarm back;
  ReadBack(back, u"A091220.AML", 256);
  EXPECT_EQ(back.m_Wert.GetDataType(), QV_TYPE_STRING);
  EXPECT_TRUE(back.m_Wert.IsEmpty());
}

TEST_F(EntryFiles, EventTextsFillTheFilesTextField) {
  // The text field starts at 371, right behind the kind byte at 370, and has room for 10 units
  // with the terminator. Nine characters fit as they are; from ten on the text keeps six and gets
  // three dots, which again makes nine.
  struct Case {
    std::u16string text;
    std::u16string stored;
  } cases[] = {
      {u"Hello world!", u"Hello ..."},  // longer than the 10 characters
      {u"0123456789", u"012345..."},    // exactly 10 is cut too
      {u"012345678", u"012345678"},     // fits with its terminator
      {u"", u""},
  };
  for (const Case& c : cases) {
    CEintragDatei datei;
    Create(datei, 6500, 391, 21, u"C091220.CEL");
    CCel cel;
    FillCommon(cel);
    cel.m_byArt = 16;
    cel.m_strText = c.text.c_str();
    ASSERT_TRUE(cel.Schreiben(&datei));
    datei.Close();
    Bytes expected = CommonRecord(391, 21);
    Put(expected, 370, 16, 1);
    PutText(expected, 371, c.stored);
    EXPECT_EQ(Slice(File("C091220.CEL"), 256, 391), expected) << std::string(c.text.begin(), c.text.end());
    CCel back;
    ReadBack(back, u"C091220.CEL", 256);
    EXPECT_EQ(std::u16string(back.m_strText.GetString()), c.stored);
    EXPECT_EQ(back.m_byArt, 16);
  }
}

TEST_F(EntryFiles, OlderAlarmRecordsReadFieldByField) {
  // 5503 to 5999: 24-byte value, ANSI texts 80/14/48, snapshot offset, 32-bit status.
  Bytes r5503(233, 0);
  Put(r5503, 0, 0, 4);
  Put(r5503, 4, QV_TYPE_DINT, 4);
  Put(r5503, 8, 77, 4);
  Put(r5503, 16, 0x5F000000, 4);
  Put(r5503, 20, 120, 2);
  Put(r5503, 22, 0x15, 4);
  Put(r5503, 26, 3, 2);
  Put(r5503, 28, 0x81, 4);
  Put(r5503, 40, 6, 2);
  Put(r5503, 42, 9, 2);
  // The literal is split because e is a hex digit and would otherwise become part of the escape
  // before it. The two bytes read back as U+00FC and U+00DF.
  PutAnsi(r5503, 44, "Gr\xFC\xDF" "e");
  PutAnsi(r5503, 124, "Max");
  PutAnsi(r5503, 138, "PC2");
  Put(r5503, 186, 0x4004000000000000ull, 8);  // 2.5
  // The texts take 80, 14 and 48 bytes from 44 on, which puts the double at 186 and the snapshot
  // offset at 194.
  Put(r5503, 194, 268, 4);
  Put(r5503, 198, 0x5F000010, 4);
  Put(r5503, 210, 0x7777, 4);  // status at reactivation, low half only
  Put(r5503, 214, 45, 2);
  Put(r5503, 224, 2, 4);
  Put(r5503, 228, 900, 2);
  Put(r5503, 230, 1, 2);
  Put(r5503, 232, 1, 1);
  // Below 5503: ANSI texts 46/6/48, no snapshot offset; data type 0 reads as type 1.
  Bytes r100(187, 0);
  Put(r100, 6, 0xBEEF, 2);  // the upper half of the data type counts for nothing
  Put(r100, 8, 0x0505, 2);  // cleared with a data type of 0
  PutAnsi(r100, 44, "Alt");
  PutAnsi(r100, 90, "Ulli");
  PutAnsi(r100, 96, "PC1");
  Put(r100, 144, 0x4004000000000000ull, 8);
  Put(r100, 152, 0x5F000010, 4);
  Put(r100, 164, 0x7777, 4);
  Put(r100, 186, 1, 1);

  CAlarm a;
  CSatzLeser l5503(r5503.data(), 233);
  EXPECT_FALSE(a.Lesen(nullptr, l5503, 5503));  // no variable
  // The reader has to end exactly at the record's last byte; a field read with a wrong width would
  // shift this position.
  EXPECT_EQ(l5503.GetPosition(), 233u);
  EXPECT_EQ(a.m_Wert.COleVariantToDouble(), 77.0);
  EXPECT_EQ(a.m_Wert.GetStatus(), 0x15u);
  EXPECT_EQ(a.m_Wert.GetTelegrNr(), 3);
  EXPECT_EQ(a.m_wKlasse, 9);
  EXPECT_EQ(std::u16string(a.m_szText), u"Gr\u00FC\u00DFe");
  EXPECT_EQ(std::u16string(a.m_szUser), u"Max");
  EXPECT_EQ(std::u16string(a.m_szComputer), u"PC2");
  EXPECT_EQ(a.m_dWert, 2.5);
  EXPECT_EQ(a.m_dwDatenOffset, 268u);
  // The old record has 32 bits for this status, so the upper half of the 64-bit field is zero.
  EXPECT_EQ(a.m_qwStatusReaktiviert, 0x7777u);
  EXPECT_EQ(a.m_wMsReaktiviert, 45);
  EXPECT_EQ(a.m_dwListenBits, 2u);
  EXPECT_EQ(a.m_wMsGeht, 900);
  EXPECT_EQ(a.m_bBlink, 1);

  CAlarm b;
  CSatzLeser l100(r100.data(), 187);
  b.Lesen(nullptr, l100, 100);
  EXPECT_EQ(l100.GetPosition(), 187u);
  EXPECT_EQ(b.m_Wert.GetDataType(), QV_TYPE_INT);
  EXPECT_EQ(b.m_Wert.COleVariantToDouble(), 0.0);
  EXPECT_EQ(std::u16string(b.m_szText), u"Alt");
  EXPECT_EQ(std::u16string(b.m_szUser), u"Ulli");
  EXPECT_EQ(b.m_dwDatenOffset, 0u);
  EXPECT_EQ(b.m_tGeht, 0x5F000010u);
  EXPECT_EQ(b.m_qwStatusReaktiviert, 0x7777u);
  EXPECT_EQ(b.m_bBlink, 1);
}

TEST_F(EntryFiles, OlderEventRecordsReadTheirAnsiText) {
  // The kind byte at 198 and 128 bytes of text make 327. With 127 characters the text fills its
  // field up to the terminator. The older record has its kind at 152 and 80 bytes of text.
  Bytes r5503(327, 0);
  Put(r5503, 198, 15, 1);
  PutAnsi(r5503, 199, std::string(127, 'x'));
  Bytes r100(233, 0);
  Put(r100, 152, 1, 1);
  PutAnsi(r100, 153, "Motor an");
  CCel a, b;
  CSatzLeser l5503(r5503.data(), 327), l100(r100.data(), 233);
  // Version 5600 stands for the range from 5503 up to 5999, which shares one layout. Unlike an
  // alarm without a variable, an event reports success.
  EXPECT_TRUE(a.Lesen(nullptr, l5503, 5600));
  EXPECT_TRUE(b.Lesen(nullptr, l100, 100));
  EXPECT_FALSE(l5503.IsZuKurz() || l100.IsZuKurz());
  EXPECT_EQ(a.m_byArt, 15);
  EXPECT_EQ(a.m_strText.GetLength(), 127);
  EXPECT_EQ(b.m_byArt, 1);
  EXPECT_EQ(std::u16string(b.m_strText.GetString()), u"Motor an");
}

TEST_F(EntryFiles, ACutRecordReadsAsZerosWithoutReadingBeyondIt) {
  const Bytes rec = AlarmRecord();
  // The reader is given a shorter length although the buffer behind it is whole. The cuts lie at
  // nothing, one byte, after the value part, after the text and one byte before the end; even that
  // single missing byte has to set IsZuKurz.
  for (UINT nCut : {0u, 1u, 44u, 220u, 408u}) {
    CAlarm alarm;
    CSatzLeser leser(rec.data(), nCut);
    alarm.Lesen(nullptr, leser, 6500);
    EXPECT_TRUE(leser.IsZuKurz()) << nCut;
  }
}

TEST_F(EntryFiles, AFileCutInsideItsHeaderGetsTheHeaderAnew) {
  // 100 bytes are less than a header, so no record size can be read and the file counts as having
  // no records. The first write lays a new header over the remains. It carries version 6000, while
  // the record behind it has the same bytes as under 6500.
  m_temp.write("A091220.AML", std::string(100, '\x7F'));
  CEintragDatei datei;
  ASSERT_TRUE(datei.Oeffne(Path(u"A091220.AML"), CFile::modeReadWrite));
  EXPECT_EQ(datei.GetSatzLaenge(), 0u);
  CAlarm alarm;
  FillAlarm(alarm);
  ASSERT_TRUE(alarm.Schreiben(&datei));
  datei.Close();
  EXPECT_EQ(alarm.GetOffset(), 256u);
  EXPECT_EQ(Slice(File("A091220.AML"), 0, 256), Header(6000, 409, 21));
  EXPECT_EQ(Slice(File("A091220.AML"), 256, 409), AlarmRecord());
}

TEST_F(EntryFiles, AnUnusableHeaderLeavesTheFileAloneAndIsLoggedOnce) {
  // These headers are complete but do not fit an alarm: a record size or user length far too
  // large, 300 bytes where 409 are needed, or no size at all. They are not replaced as a cut
  // header is. The writes are refused, the file stays at 256 bytes and the alarm keeps offset 0.
  struct Case {
    const char* pszName;
    DWORD dwSize;
    DWORD dwUser;
  } cases[] = {{"A091201.AML", 70000, 21}, {"A091202.AML", 409, 1000}, {"A091203.AML", 300, 21},
                 {"A091204.AML", 0, 21}, {"A091205.AML", 0, 0}};
  for (const Case& c : cases) {
    qvtest::ErrorLogCapture log;
    const Bytes header = Header(6500, c.dwSize, c.dwUser);
    m_temp.write(c.pszName, std::string(header.begin(), header.end()));
    const std::string name(c.pszName);
    CEintragDatei datei;
    ASSERT_TRUE(datei.Oeffne(Path(std::u16string(name.begin(), name.end()).c_str()), CFile::modeReadWrite));
    CAlarm first, second;
    EXPECT_FALSE(first.Schreiben(&datei));
    // The second attempt through the same open file fails again without adding to the log.
    EXPECT_FALSE(second.Schreiben(&datei));
    EXPECT_EQ(first.GetOffset(), 0u);
    datei.Close();
    EXPECT_EQ(File(c.pszName).size(), 256u) << name;
    EXPECT_EQ(log.Field(49).size(), 1u) << name;
  }
}

}  // namespace

namespace {

TEST_F(EntryFiles, AnEntryReadsItsOwnRecordOnlyWhenTheFileHoldsAllOfIt) {
  {
    CEintragDatei datei;
    Create(datei, 6500, 409, 21);
    // With a record size of 409 the event's text field grows to (409 - 371) / 2 = 19 characters.
    // The event then fills one record exactly, and the alarm after it starts at 665.
    CCel first;  // an event of 409 bytes too: the file's size counts
    FillCommon(first);
    first.m_strText = u"Ein";
    ASSERT_TRUE(first.Schreiben(&datei));
    CAlarm second;
    FillAlarm(second);
    ASSERT_TRUE(second.Schreiben(&datei));
    const Bytes part(100, 0x11);
    datei.SeekToEnd();
    datei.Write(part.data(), 100);  // a third record cut short
  }
  CEintragDatei datei;
  ASSERT_TRUE(datei.Oeffne(Path(u"A091220.AML"), CFile::modeRead));
  // The offsets lead to the whole alarm at 665, the 100 bytes left at 1074, a place 10 bytes into
  // a record, the header, and a place far behind the end. A read needs a record boundary and a
  // complete record.
  struct Case {
    DWORD dwOffset;
    bool bRead;
  } cases[] = {{256 + 409, true}, {256 + 2 * 409, false}, {256 + 10, false}, {100, false}, {256 + 9 * 409, false}};
  for (const Case& c : cases) {
    CAlarm alarm;
    alarm.SetOffset(c.dwOffset);
    // An alarm without a variable gives FALSE even when it was read, so the time of going is
    // checked instead. The event below can be judged by its result.
    alarm.LeseSatz(datei);
    EXPECT_EQ(alarm.m_tGeht == 0x5F000010u, c.bRead) << c.dwOffset;
  }
  CCel cel;
  cel.SetOffset(256);
  EXPECT_TRUE(cel.LeseSatz(datei));
  EXPECT_EQ(std::u16string(cel.m_strText.GetString()), u"Ein");
}

}  // namespace

namespace {

TEST_F(EntryFiles, SnapshotsGoIntoSlotsOfTheSnapshotFileBesideTheDailyFile) {
  {
    CEintragDatei datei;
    Create(datei, 6500, 409, 21);
    // Each alarm has three bytes of data, but a slot is 264 bytes long and filled up with zeros.
    // The snapshot file itself begins with four bytes, so the slots start at 4 and 268.
    for (BYTE b : {0x11, 0x22}) {
      CAlarm alarm;
      alarm.m_daten = {1, b, 0x33};
      ASSERT_TRUE(alarm.Schreiben(&datei));
    }
    CAlarm ohne;
    ASSERT_TRUE(ohne.Schreiben(&datei));
  }
  Bytes expected = {1, 0, 0, 0};
  for (BYTE b : {0x11, 0x22}) {
    Bytes slot(264, 0);
    slot[0] = 1;
    slot[1] = b;
    slot[2] = 0x33;
    expected.insert(expected.end(), slot.begin(), slot.end());
  }
  const std::string snapshots = File("D091220.AML");
  EXPECT_EQ(Bytes(snapshots.begin(), snapshots.end()), expected);
  const std::string daily = File("A091220.AML");
  const size_t nFeld12 = 324 + 2 * 21;
  EXPECT_EQ(Slice(daily, 256 + nFeld12, 4), (Bytes{4, 0, 0, 0}));
  // 268 is 0x10C, stored as 0C 01 00 00. The third alarm has no data and keeps 0, which cannot be
  // mistaken for a slot because the first one starts at 4.
  EXPECT_EQ(Slice(daily, 256 + 409 + nFeld12, 4), (Bytes{4 + 8, 1, 0, 0}));  // 268
  EXPECT_EQ(Slice(daily, 256 + 2 * 409 + nFeld12, 4), (Bytes{0, 0, 0, 0}));

  CEintragDatei datei;
  ASSERT_TRUE(datei.Oeffne(Path(u"A091220.AML"), CFile::modeRead));
  CAlarm back;
  back.SetOffset(256 + 409);
  back.LeseSatz(datei);
  // Reading returns the whole slot with its zeros, not just the three bytes that were given.
  EXPECT_EQ(back.m_daten, Bytes(expected.begin() + 4 + 264, expected.end()));
  // A slot the snapshot file does not hold whole reads as no snapshot.
  m_temp.write("D091220.AML", snapshots.substr(0, 4 + 264 + 100));
  back.LeseSatz(datei);
  EXPECT_TRUE(back.m_daten.empty());
}

// A writer that keeps its daily file open knows the file's length and position and the
// snapshot fields it wrote; a rewrite takes the field over from what the file holds, whether
// this writer wrote it or found it.
TEST_F(EntryFiles, ARewriteThroughAnOpenWriterKeepsTheSnapshotFieldTheFileHolds) {
  const size_t nFeld = 324 + 2 * 21;
  {
    CEintragDatei datei;
    Create(datei, 6500, 409, 21);
    CAlarm alarm;
    ASSERT_TRUE(alarm.Schreiben(&datei));
  }
  // The file holds a snapshot field the entry in memory does not know.
  std::string inhalt = File("A091220.AML");
  // The field is changed on disk while no writer has the file open, so the writer opened next can
  // learn of it only from the file.
  inhalt[256 + nFeld] = 0x44;
  m_temp.write("A091220.AML", inhalt);

  CEintragDatei datei;
  ASSERT_TRUE(datei.OeffneZumSchreiben(Path(u"A091220.AML")));
  EXPECT_EQ(datei.GetPosition(), 256u);
  CAlarm gefunden;
  // A fresh entry with a known offset rewrites the record that is already there instead of adding
  // one. Its own snapshot field is 0 and must not replace the 0x44.
  gefunden.SetOffset(256);
  gefunden.m_dwReserve = 1;
  ASSERT_TRUE(gefunden.Schreiben(&datei));
  CAlarm neu;
  neu.m_daten = {1, 0x55, 0x66};
  ASSERT_TRUE(neu.Schreiben(&datei));
  EXPECT_EQ(neu.GetOffset(), 256u + 409u);

  // This is the second case: the same writer put the 4 into this record a moment ago, and another
  // entry that does not know it now rewrites the record.
  CAlarm geschrieben;
  geschrieben.SetOffset(256 + 409);
  geschrieben.m_dwReserve = 2;
  ASSERT_TRUE(geschrieben.Schreiben(&datei));
  // The length grown and cut back, and the seeks, stand as the file has them.
  EXPECT_EQ(datei.Seek(0, CFile::end), 256u + 2 * 409u);
  datei.SetLength(256 + 3 * 409);
  EXPECT_EQ(datei.GetLength(), 256u + 3 * 409u);
  datei.SetLength(256 + 2 * 409);
  EXPECT_EQ(datei.GetLength(), 256u + 2 * 409u);
  EXPECT_EQ(datei.Seek(-409, CFile::current), 256u + 409u);
  BYTE feld[4] = {};
  EXPECT_TRUE(datei.LeseFeld(256 + nFeld, feld));
  EXPECT_EQ(feld[0], 0x44);
  // 1074 is the end of the file, so there are no four bytes to read and the call has to fail.
  EXPECT_FALSE(datei.LeseFeld(256 + 2 * 409, feld));
  datei.Close();

  const std::string daily = File("A091220.AML");
  ASSERT_EQ(daily.size(), 256u + 2 * 409u);
  EXPECT_EQ(Slice(daily, 256 + nFeld, 4), (Bytes{0x44, 0, 0, 0}));
  EXPECT_EQ(Slice(daily, 256 + 409 + nFeld, 4), (Bytes{4, 0, 0, 0}));
  CAlarm zurueck;
  ReadBack(zurueck, u"A091220.AML", 256);
  // The reserved words show that the rewrites did reach the file and that only the snapshot field
  // was taken over from it.
  EXPECT_EQ(zurueck.m_dwReserve, 1u);
  ReadBack(zurueck, u"A091220.AML", 256 + 409);
  EXPECT_EQ(zurueck.m_dwReserve, 2u);
}

TEST_F(EntryFiles, ASnapshotFileThatCannotBeWrittenLeavesTheRecordWithoutSnapshot) {
  // A directory takes the place of the snapshot file, so the daily file can be written but the
  // snapshot cannot. The alarm is still saved with a snapshot offset of 0, so its record does not
  // point to a slot that was never written.
  std::filesystem::create_directories(m_temp.at("D091220.AML/x"));
  qvtest::ErrorLogCapture log;
  CEintragDatei datei;
  Create(datei, 6500, 409, 21);
  CAlarm alarm;
  alarm.m_daten = {1, 2, 3};
  ASSERT_TRUE(alarm.Schreiben(&datei));
  EXPECT_EQ(alarm.m_dwDatenOffset, 0u);
  ASSERT_EQ(log.Field(49).size(), 1u);
  EXPECT_NE(log.Field(49)[0].find("Error writing file"), std::string::npos);
  EXPECT_NE(log.Field(49)[0].find("D091220.AML"), std::string::npos);
}

}  // namespace
