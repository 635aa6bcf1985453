// The entries' archive form, bytes laid out by hand for each version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveBytes.h"
#include "EintragTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Alarme/Eintrag.h"

using namespace eintrag_test;

namespace {

// Each version is checked three ways: the stored bytes against the expected layout, single fields
// after loading, and the bytes of a second store. The second store also finds fields that were
// lost in loading but have no check of their own.
TEST(EntryArchive, AnAlarmStoresAndLoadsTheLayoutOfEachVersion) {
  for (WORD v : {WORD(6500), WORD(6000), WORD(5503), WORD(100)}) {
    // Serialize gets no version as an argument, so this object selects the layout. It has to live
    // until the second store at the end of the loop body.
    const Version version(v);
    CAlarm alarm;
    Fill(alarm);
    const Bytes stored = Stored([&](CArchive& ar) { alarm.Serialize(ar); });
    EXPECT_EQ(stored, Expected(v)) << v;
    CAlarm back;
    Loaded(stored, [&](CArchive& ar) {
      // The context carries the project's version on the archive. It equals the list's version
      // here, so the offset needs no conversion.
      const QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, v);
      back.Serialize(ar);
    });
    EXPECT_EQ(std::u16string(back.GetDateiName()), u"A091220.AML") << v;
    EXPECT_EQ(std::u16string(back.m_szUser), u"Max") << v;
    EXPECT_EQ(back.m_Wert.COleVariantToDouble(), 1234.0) << v;
    // Below 6000 the status is stored with 32 bits, so of 0x200000009 the low half, 9, comes back.
    EXPECT_EQ(back.m_qwStatusReaktiviert, v >= 6000 ? 0x200000009ull : 9u) << v;
    EXPECT_EQ(Stored([&](CArchive& ar) { back.Serialize(ar); }), Expected(v)) << v;
  }
}

TEST(EntryArchive, OffsetsOfOlderListsMoveToTheCurrentRecordSize) {
  // An offset is the 256-byte header plus whole records. 256 + 3 * 187 = 817 is record 3, which
  // lies at 256 + 3 * 409 = 1483 in a current file. An offset of 3 lies inside the header, so it
  // cannot be a file position and stays.
  struct Case {
    WORD wList;
    WORD wProjekt;
    DWORD dwOffset;
    DWORD dwLoaded;
  } cases[] = {
      {100, 6500, 256 + 3 * 187, 256 + 3 * 409},
      {5503, 6500, 256 + 2 * 233, 256 + 2 * 409},
      {100, 5000, 256 + 3 * 187, 256 + 3 * 187},  // an old project keeps its files
      {6000, 6500, 256 + 409, 256 + 409},
      {100, 6500, 3, 3},  // a list-only entry's number
  };
  for (const Case& c : cases) {
    const Version version(c.wList);
    CAlarm alarm;
    Fill(alarm);
    alarm.SetOffset(c.dwOffset);
    const Bytes stored = Stored([&](CArchive& ar) { alarm.Serialize(ar); });
    CAlarm back;
    Loaded(stored, [&](CArchive& ar) {
      const QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, c.wProjekt);
      back.Serialize(ar);
    });
    EXPECT_EQ(back.GetOffset(), c.dwLoaded) << c.wList << " " << c.dwOffset;
  }
}

TEST(EntryArchive, AStringValueLoadsEmptyWithItsType) {
  const Version version(6500);
  CAlarm alarm;
  alarm.m_Wert = W(QV_TYPE_STRING, u"text");
  const Bytes stored = Stored([&](CArchive& ar) { alarm.Serialize(ar); });
  CAlarm back;
  Loaded(stored, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.m_Wert.GetDataType(), QV_TYPE_STRING);
  EXPECT_TRUE(back.m_Wert.IsEmpty());
}

TEST(EntryArchive, AnAnsiSnapshotInTheUserTextSurvivesByteForByte) {
  const Version version(5503);
  Laid laid = Head(false, false);
  // No byte is 0 and the padding fills all 80, so ending the text at its last place would show in
  // the comparison. 0xFF and 0x80 would show a character conversion.
  std::string snapshot = "\x01\x02\xFF\x80xyz";
  snapshot.resize(80, '\x7E');
  laid.Ansi(snapshot, 80).Ansi("Max", 14).Le(0, 4).Ansi("PC", 48);
  AlarmTail(laid, false);
  CAlarm alarm;
  Loaded(laid.bytes(), [&](CArchive& ar) { alarm.Serialize(ar); });
  EXPECT_EQ(Stored([&](CArchive& ar) { alarm.Serialize(ar); }), laid.bytes());
}

TEST(EntryArchive, AWideSnapshotInTheUserTextKeepsItsLastUnit) {
  const Version version(6500);
  CAlarm alarm;
  Fill(alarm);
  alarm.m_szText[0] = 0x0201;  // the marker, then snapshot bytes up to the last unit
  alarm.m_szText[79] = 0x1234;
  const Bytes stored = Stored([&](CArchive& ar) { alarm.Serialize(ar); });
  CAlarm back;
  Loaded(stored, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.m_szText[79], 0x1234);
  EXPECT_EQ(Stored([&](CArchive& ar) { back.Serialize(ar); }), stored);
  CAlarm text;
  Fill(text);
  // This text has no marker in front. The alarm loaded into still holds 0x1234 in its last unit,
  // so the 0 found there was written by this load.
  text.m_szText[79] = u'x';  // a text is read back terminated
  Loaded(Stored([&](CArchive& ar) { text.Serialize(ar); }), [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.m_szText[79], 0);
}

TEST(EntryArchive, EventTextsTakeTheFormOfTheirVersion) {
  // 130 characters exceed the fixed fields of 128 and 80, which cut the text to 127 and 79 plus a
  // terminator. Version 6500 writes a counted CString instead: FF FE FF, the length byte, then the
  // characters.
  const std::u16string text(130, u'e');
  struct Case {
    WORD v;
    Bytes tail;
    int nLoaded;
  } cases[] = {
      {6500, Laid().Le(16, 1).Le(0xFF, 1).Le(0xFFFE, 2).Le(130, 1).Wide(text, 130).bytes(), 130},
      {6000, Laid().Le(16, 1).Wide(text.substr(0, 127), 128).bytes(), 127},
      {5503, Laid().Le(16, 1).Ansi(std::string(127, 'e'), 128).bytes(), 127},
      {100, Laid().Le(16, 1).Ansi(std::string(79, 'e'), 80).bytes(), 79},
  };
  for (const Case& c : cases) {
    const Version version(c.v);
    CCel cel;
    cel.m_byArt = 16;
    cel.m_strText = text.c_str();
    const Bytes stored = Stored([&](CArchive& ar) { cel.Serialize(ar); });
    // Without this check the iterator below could point before the start of the stored bytes.
    ASSERT_GE(stored.size(), c.tail.size());
    EXPECT_EQ(Bytes(stored.end() - c.tail.size(), stored.end()), c.tail) << c.v;
    CCel back;
    Loaded(stored, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.m_strText.GetLength(), c.nLoaded) << c.v;
    EXPECT_EQ(back.m_byArt, 16) << c.v;
  }
}

// Whether loading the bytes into an alarm throws an archive exception (which it then frees).
bool LoadThrows(const Bytes& bytes) {
  CAlarm alarm;
  try {
    Loaded(bytes, [&](CArchive& ar) { alarm.Serialize(ar); });
  } catch (CArchiveException* pError) {
    pError->Delete();
    return true;
  }
  return false;
}

TEST(EntryArchive, ACutOrOversizedArchiveThrowsInsteadOfReadingOn) {
  const Version version(6500);
  const Bytes whole = Expected(6500);
  // The cuts leave nothing, part of the first bytes, a part from the middle, and everything but
  // the last byte.
  for (size_t nCut : {size_t{0}, size_t{3}, size_t{100}, whole.size() - 1}) {
    EXPECT_TRUE(LoadThrows(Bytes(whole.begin(), whole.begin() + nCut))) << nCut;
  }
  Bytes huge = whole;
  // The snapshot length lies before the computer name, the variable id and the alarm's 39 bytes.
  const size_t nLength = whole.size() - 39 - 4 - 96 - 4;
  // This is the highest byte of the little-endian length, which becomes at least 0x7F000000, far
  // more than the archive holds.
  huge[nLength + 3] = 0x7F;
  EXPECT_TRUE(LoadThrows(huge));
}

}  // namespace
