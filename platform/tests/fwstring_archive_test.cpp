#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/afx_archive.h"
#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/framework_string.h"

namespace {

typedef std::vector<BYTE> Bytes;

Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  Bytes bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

template <class S>
S Load(Bytes bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  S s;
  ar >> s;
  return s;
}

// The units of a wide text, little-endian.
Bytes Units(const std::u16string& text) {
  Bytes bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

// A text whose every unit differs from its neighbours.
std::u16string Counting(std::size_t nUnits) {
  std::u16string text;
  for (std::size_t i = 0; i < nUnits; ++i) text.push_back(static_cast<char16_t>(0x100 + i));
  return text;
}

Bytes Cat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

TEST(FwStringArchive, WideTextIsMarkedAndLengthPrefixed) {
  struct {
    std::u16string text;
    Bytes header;
  } cases[] = {
      {u"", {0xFF, 0xFE, 0xFF, 0x00}},
      {u"A", {0xFF, 0xFE, 0xFF, 0x01}},
      {std::u16string(254, u'a'), {0xFF, 0xFE, 0xFF, 0xFE}},
      {std::u16string(255, u'b'), {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
      {Counting(300), {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01}},
      {std::u16string(65533, u'c'), {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
      {std::u16string(65534, u'd'), {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {std::u16string(65535, u'e'), {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {u"x\U0001F600\u00E4", {0xFF, 0xFE, 0xFF, 0x04}},
  };
  for (auto& c : cases) {
    CString s(c.text.data(), static_cast<int>(c.text.size()));
    Bytes expected = Cat(c.header, Units(c.text));
    EXPECT_EQ(Store([&](CArchive& ar) { ar << s; }), expected) << c.text.size();
    EXPECT_EQ(Load<CString>(expected).View(), c.text) << c.text.size();
  }
  EXPECT_EQ(Units(u"\U0001F600"), (Bytes{0x3D, 0xD8, 0x00, 0xDE}));
}

TEST(FwStringArchive, EightBitTextHasNoMarker) {
  EXPECT_EQ(Store([](CArchive& ar) { ar << CStringA("B\xE4r"); }), (Bytes{0x03, 'B', 0xE4, 'r'}));
  EXPECT_EQ(Store([](CArchive& ar) { ar << CStringA(); }), (Bytes{0x00}));
  Bytes long300 = Cat({0xFF, 0x2C, 0x01}, Bytes(300, 'z'));
  EXPECT_EQ(Store([](CArchive& ar) { ar << CStringA('z', 300); }), long300);
  EXPECT_EQ(Load<CStringA>(long300), CStringA('z', 300));
  EXPECT_EQ(Load<CStringA>({0x03, 'B', 0xE4, 'r'}).View(), "B\xE4r");
}

TEST(FwStringArchive, EitherFormReadsIntoEitherClass) {
  EXPECT_EQ(Load<CString>({0x04, 'B', 0xE4, 'r', 0x80}).View(), u"B\u00E4r\u20AC");
  EXPECT_EQ(Load<CStringA>(Cat({0xFF, 0xFE, 0xFF, 0x03}, Units(u"\u00E4\u20AC\u4E00"))).View(), "\xE4\x80?");
  // Both in one archive, one after the other.
  Bytes two = Store([](CArchive& ar) { ar << CString(u"w") << CStringA("n"); });
  EXPECT_EQ(two, (Bytes{0xFF, 0xFE, 0xFF, 0x01, 'w', 0x00, 0x01, 'n'}));
  CMemFile file(two.data(), static_cast<UINT>(two.size()));
  CArchive ar(&file, CArchive::load);
  CString w, n;
  ar >> w >> n;
  EXPECT_EQ(w, u"w");
  EXPECT_EQ(n, u"n");
}

// An empty text in either form empties a string that held text and takes exactly its own
// bytes, so that the field behind it reads right.
TEST(FwStringArchive, AnEmptyTextEmptiesTheTargetAndTakesOnlyItsBytes) {
  const Bytes forms[] = {{0xFF, 0xFE, 0xFF, 0x00}, {0x00}};
  for (const Bytes& empty : forms) {
    Bytes bytes = Cat(empty, Cat({0xFF, 0xFE, 0xFF, 0x01}, Units(u"z")));
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CString first(u"held"), second;
    ar >> first >> second;
    EXPECT_TRUE(first.IsEmpty()) << empty.size();
    EXPECT_EQ(first.GetLength(), 0);
    EXPECT_EQ(second, u"z") << empty.size();
    EXPECT_TRUE(ar.IsBufferEmpty());
  }
}

// Texts behind other bytes are mostly read from what the archive read ahead, and where a record
// runs past those bytes from the file: at every place a record can start in the smallest buffer,
// each text reads back whole and the field behind it reads right.
TEST(FwStringArchive, TextsReadAlikeWhereverTheReadAheadBufferEnds) {
  const CString texts[] = {CString(), CString(u"Var000001"), CString(Counting(128).data(), 128),
                           CString(Counting(129).data(), 129)};
  Bytes record = Store([&](CArchive& ar) {
    for (const CString& text : texts) ar << text;
  });
  record = Cat(Cat(record, {0x00, 0x01, 'n'}), {0x78, 0x56, 0x34, 0x12});
  constexpr UINT kSmallestBuffer = 128;
  for (UINT nPad = 1; nPad <= kSmallestBuffer + 1; ++nPad) {
    Bytes bytes = Cat(Bytes(nPad, 0xAA), record);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, kSmallestBuffer);
    Bytes pad(nPad);
    ASSERT_EQ(ar.Read(pad.data(), nPad), nPad);
    for (const CString& text : texts) {
      CString read(u"held");
      ar >> read;
      EXPECT_EQ(read, text) << nPad << " " << text.GetLength();
    }
    CString emptyNarrow(u"held"), narrow;
    DWORD dwAfter = 0;
    ar >> emptyNarrow >> narrow >> dwAfter;
    EXPECT_TRUE(emptyNarrow.IsEmpty()) << nPad;
    EXPECT_EQ(narrow, u"n") << nPad;
    EXPECT_EQ(dwAfter, 0x12345678u) << nPad;
  }
}

// Short texts are written straight into the archive's buffer, longer ones piece by piece: at
// every place a record can start in the smallest buffer, the file gets the same bytes.
TEST(FwStringArchive, TextsStoreAlikeWhereverTheBufferEnds) {
  const std::u16string texts[] = {u"", u"Var000001", Counting(62), Counting(63), Counting(200)};
  constexpr UINT kSmallestBuffer = 128;
  for (UINT nPad = 1; nPad <= kSmallestBuffer + 1; ++nPad) {
    Bytes expected(nPad, 0xAA);
    for (const std::u16string& text : texts)
      expected = Cat(Cat(expected, {0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())}), Units(text));
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store, kSmallestBuffer);
      const Bytes pad(nPad, 0xAA);
      ar.Write(pad.data(), nPad);
      for (const std::u16string& text : texts) ar << CString(text.data(), static_cast<int>(text.size()));
      ar.Close();
    }
    Bytes stored(static_cast<std::size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(stored.data(), static_cast<UINT>(stored.size()));
    EXPECT_EQ(stored, expected) << nPad;
  }
}

// What a text read from the bytes read ahead refuses: units missing at the end of the data, and
// a NUL inside from a partner; the target keeps its text.
TEST(FwStringArchive, ABufferedTextRefusesWhatTheFileReadRefuses) {
  struct {
    Bytes text;
    BOOL bFromPartner;
    int nCause;
  } cases[] = {
      {{0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00}, FALSE, CArchiveException::endOfFile},
      {{0xFF, 0xFE, 0xFF, 0x03, 'a', 0, 0, 0, 'b', 0}, TRUE, CArchiveException::genericException},
  };
  for (const auto& c : cases) {
    Bytes bytes = Cat({0x01}, c.text);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.m_bTextsWithoutNul = c.bFromPartner;
    BYTE byFirst = 0;
    ar >> byFirst;
    CString text(u"held");
    int nCause = -1;
    try {
      ar >> text;
    } catch (CArchiveException* e) {
      nCause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(nCause, c.nCause) << c.text.size();
    EXPECT_EQ(text, u"held") << c.text.size();
  }
}

template <class S>
int LoadCause(Bytes bytes) {
  try {
    Load<S>(std::move(bytes));
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(FwStringArchive, TruncatedDataIsEndOfFile) {
  const Bytes damaged[] = {
      {0xFF, 0xFE},                                                        // inside the marker
      {0xFF, 0xFE, 0xFF, 0x03, 'a', 0x00},                                 // units missing
      {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, // an absurd length
      {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'a'},                      // the same, 8-bit
      {0x05, 'a', 'b'},
  };
  for (const Bytes& bytes : damaged) {
    EXPECT_EQ(LoadCause<CString>(bytes), CArchiveException::endOfFile);
    EXPECT_EQ(LoadCause<CStringA>(bytes), CArchiveException::endOfFile);
  }
}

TEST(FwStringArchive, ReadsTextLinesIntoAString) {
  Bytes text = Units(u"ab\r\n\u00E4\ncd");
  CMemFile file(text.data(), static_cast<UINT>(text.size()));
  CArchive ar(&file, CArchive::load);
  CString line(u"old");
  ASSERT_TRUE(ar.ReadString(line));
  EXPECT_EQ(line, u"ab");
  ASSERT_TRUE(ar.ReadString(line));
  EXPECT_EQ(line, u"\u00E4");
  ASSERT_TRUE(ar.ReadString(line));
  EXPECT_EQ(line, u"cd");
  EXPECT_FALSE(ar.ReadString(line));
  EXPECT_TRUE(line.IsEmpty());
}

}  // namespace
