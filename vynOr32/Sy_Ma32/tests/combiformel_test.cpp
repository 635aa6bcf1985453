// Bit formulas: stored form, evaluation on snapshot tables, masks, and the text form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "qvtools/W.h"
#include "vynor/Sy_Ma32/CombiFormel.h"
#include "vynor/Variablen/VarWertArray.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr ULONGLONG kInvalid = 0x40000;

// Cuts each UTF-16 unit to one char, which is enough for the ASCII formula texts shown in failure
// messages.
std::string Narrow(const char16_t* text) {
  return std::string(text, text + std::char_traits<char16_t>::length(text));
}

// A parser whose language library supplies the three words, so that status comparisons,
// status bit names and the option word can be written.
class WordParser : public CCombiFormelParser {
 public:
  using CCombiFormelParser::CCombiFormelParser;
  WordParser(DWORD dwMax, const TCHAR (*pNamen)[NAME_LEN]) : CCombiFormelParser(dwMax, pNamen) {
    m_strWertWort = u"WERT";
    m_strStatusWort = u"STATUS";
    m_strOptionWort = u"OPTION";
  }
};

// Status bit names: bit 3 "ALARM", bit 4 "ALARMQ" (hidden behind ALARM), bit 18 "UNGUELTIG".
struct Namen {
  Namen() {
    Set(3, u"ALARM");
    Set(4, u"ALARMQ");
    Set(18, u"UNGUELTIG");
  }
  // The extra character copies the terminating zero. The table is zeroed by its initializer before
  // the constructor body fills in the names.
  void Set(int n, const char16_t* text) { std::char_traits<char16_t>::copy(table[n], text, std::char_traits<char16_t>::length(text) + 1); }
  TCHAR table[64][CCombiFormelParser::NAME_LEN] = {};
};

// A snapshot entry: value, status, has value.
struct Wert {
  double value;
  ULONGLONG status = 0;
  bool hasValue = true;
};

void Fill(CVarWertArray& werte, const std::vector<Wert>& entries) {
  werte.SetSize(static_cast<INT_PTR>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    CVarWert& w = werte.ElementAt(static_cast<INT_PTR>(i));
    w.m_dValue = entries[i].value;
    w.m_qwStatus = entries[i].status;
    // m_bChanged doubles as the mark that an entry has a value; an entry without it counts as
    // missing when the input check is on.
    w.m_bChanged = entries[i].hasValue ? 1 : 0;
  }
}

// Compiles the text with the runtime's (empty) words, or with WordParser's.
std::unique_ptr<CCombiFormel> CompiledBy(CCombiFormelParser& p, const char16_t* text) {
  p.SetText(text);
  EXPECT_TRUE(p.Compile()) << Narrow(text);
  // The formula takes copies of the elements, so it can outlive the parser and the name table,
  // which are locals of Compiled. After a failed compile it is empty and would evaluate to 1, so
  // the expectation above is what reveals the cause.
  auto f = std::make_unique<CCombiFormel>();
  f->CopyElements(p);
  return f;
}

std::unique_ptr<CCombiFormel> Compiled(const char16_t* text, bool words = false) {
  Namen namen;
  if (words) {
    WordParser p(0xFFFFFFFF, namen.table);
    return CompiledBy(p, text);
  }
  CCombiFormelParser p(0xFFFFFFFF, namen.table);
  return CompiledBy(p, text);
}

// Compiles the text and evaluates it on a snapshot of the entries.
DWORD EvaluateText(const char16_t* text, const std::vector<Wert>& entries, bool words = false) {
  auto f = Compiled(text, words);
  CVarWertArray werte;
  Fill(werte, entries);
  return f->Evaluate(werte);
}

// Builds an element in the order operand, depth, value, operator, code, NOT. In the tests below a
// small code such as 3 is a bit of the value, 0x43 is status bit 3, 0x100 is the option and codes
// from 0x8000 on are comparisons.
CCombiElement Element(WORD operand, WORD depth, LONG value, WORD op, WORD code, BYTE bNot = 0) {
  CCombiElement e;
  e.m_wOperand = operand;
  e.m_wDepth = depth;
  e.m_lValue = value;
  e.m_wOperator = op;
  e.m_wCode = code;
  e.m_bNot = bNot;
  return e;
}

// Copies the elements into a vector so that two formulas can be compared in one expectation.
std::vector<CCombiElement> Elements(const CCombiFormel& f) {
  std::vector<CCombiElement> out;
  for (INT_PTR i = 0; i < f.GetElements().GetSize(); ++i) out.push_back(f.GetElements()[i]);
  return out;
}

// ---- Stored form ----

const Bytes kZweiElemente = {
    0x02, 0x00, 0x00, 0x00,  // version 2
    0x02, 0x00,              // two elements
    // X01.03 AND, truth value 1
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x05, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00,
    // NOT (X02 value > -10) at depth 1
    0x02, 0x00, 0x01, 0x00, 0xF6, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x5D, 0x80, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00,
};

// Checks the exact bytes in both directions. In the second record the value -10 stands at offset 4
// as F6 FF FF FF, the code 0x805D at offset 10 with its low byte first, and the NOT flag at offset
// 16. An empty formula is still six bytes: version 2 and a count of 0.
TEST(CombiFormelStore, ElementsAreTwentyByteRecordsAfterVersionAndCount) {
  CCombiFormel f;
  CCombiElement e1 = Element(1, 0, 0, CCombiElement::OP_AND, 3);
  e1.m_bResult = 1;
  f.GetElements().Add(e1);
  f.GetElements().Add(Element(2, 1, -10, CCombiElement::OP_NONE, 0x805D, 1));
  EXPECT_EQ(kZweiElemente, Stored([&](CArchive& ar) { f.Serialize(ar); }));

  CCombiFormel back;
  Loaded(kZweiElemente, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(Elements(f), Elements(back));
  EXPECT_EQ(Bytes({0x02, 0, 0, 0, 0, 0}), Stored([](CArchive& ar) { CCombiFormel().Serialize(ar); }));
}

TEST(CombiFormelStore, VersionOneCodesBecomeComparisons) {
  // Pairs of stored code and expected code after loading version 1. Codes 0x80 to 0x83 are
  // translated, while 0x05 and 0x84 lie outside that range and must stay. Loaded as version 2, the
  // same bytes keep all six codes.
  const WORD kCodes[][2] = {{0x80, 0x801D}, {0x81, 0x802D}, {0x82, 0x801E}, {0x83, 0x802E}, {0x05, 0x05}, {0x84, 0x84}};
  for (LONG lVersion : {1, 2}) {
    Bytes bytes = {static_cast<BYTE>(lVersion), 0, 0, 0, 6, 0};
    for (const auto& code : kCodes) {
      // One 20-byte record on variable 1 with value 0x40; the code goes in at offsets 10 and 11,
      // low byte first.
      const Bytes record = {1, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, static_cast<BYTE>(code[0]), static_cast<BYTE>(code[0] >> 8),
                            0, 0, 0, 0, 0, 0, 0, 0};
      bytes.insert(bytes.end(), record.begin(), record.end());
    }
    CCombiFormel f;
    Loaded(bytes, [&](CArchive& ar) { f.Serialize(ar); });
    ASSERT_EQ(6, f.GetElements().GetSize());
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(lVersion == 1 ? kCodes[i][1] : kCodes[i][0], f.GetElements()[i].m_wCode) << lVersion << " " << i;
  }
}

TEST(CombiFormelStore, TruncatedRecordRaisesTheArchiveException) {
  // The full image has 6 + 2 * 20 = 46 bytes. Dropping three leaves the second record with 17 of
  // its 20 bytes, so the count is readable but the data ends too early.
  Bytes bytes(kZweiElemente.begin(), kZweiElemente.end() - 3);
  CCombiFormel f;
  EXPECT_TRUE(Throws<CArchiveException>([&] { Loaded(bytes, [&](CArchive& ar) { f.Serialize(ar); }); }));
}

// ---- Evaluation ----

struct EvalFall {
  const char16_t* text;
  std::vector<Wert> werte;
  DWORD expected;
};

TEST(CombiFormelEval, TruthValuesPrecedenceAndComparisons) {
  // The value 5 is binary 101, so bits 0 and 2 are set and bit 1 is clear. For 1 OR 1 AND 0 the
  // result is 1 because AND binds first; working from left to right would give 0. A comparison
  // with & or | is true when the result is not zero: 6 & 12 is 4, hence 1. The double next above
  // 100 is about 1.4e-14 away, inside the tolerance of about 2.2e-14, so it still equals 100.
  const EvalFall kFaelle[] = {
      {u"", {}, 1},
      {u"X01.00", {{5}}, 1},
      {u"X01.01", {{5}}, 0},
      {u"X01.02", {{5}}, 1},
      {u"NOT X01.02", {{5}}, 0},
      {u"X01.00", {{-1}}, 0},           // negative values truncate to 0
      {u"X01.31", {{1e20}}, 1},         // too large ones to all bits set
      {u"X01.31", {{2147483648.0}}, 1},
      // NOT > AND > OR/XOR, parentheses first, left to right within a level.
      {u"X01.00 OR X02.00 AND X03.00", {{1}, {1}, {0}}, 1},
      {u"(X01.00 OR X02.00) AND X03.00", {{1}, {1}, {0}}, 0},
      {u"X01.00 AND X02.00 OR X03.00 AND X04.00", {{1}, {1}, {1}, {0}}, 1},
      {u"X01.00 AND X02.00 OR X03.00 AND X04.00", {{0}, {1}, {1}, {0}}, 0},
      {u"X01.00 XOR X02.00 XOR X03.00", {{1}, {1}, {1}}, 1},
      {u"X01.00 XOR X02.00 XOR X03.00", {{1}, {1}, {0}}, 0},
      {u"NOT (X01.00 AND X02.00) OR X03.00", {{1}, {1}, {0}}, 0},
      {u"NOT (X01.00 AND X02.00) OR X03.00", {{1}, {0}, {0}}, 1},
      {u"NOT (X01.00 AND X02.00) OR X03.00", {{1}, {1}, {1}}, 1},
      {u"X01.00 AND NOT (X02.00 OR X03.00)", {{1}, {0}, {0}}, 1},
      {u"X01.00 AND NOT (X02.00 OR X03.00)", {{1}, {0}, {1}}, 0},
      {u"((X01.00 OR X02.00) AND (X03.00 OR X04.00))", {{0}, {1}, {0}, {1}}, 1},
      // Comparisons of a value with a constant, relative tolerance of 2^-52 of the constant.
      {u"X01.=100", {{100}}, 1},
      {u"X01.=100", {{100.00000000000001}}, 1},
      {u"X01.=100", {{100.0001}}, 0},
      {u"X01.<>100", {{100.0001}}, 1},
      {u"X01.>100", {{100.1}}, 1},
      {u"X01.>100", {{100}}, 0},
      {u"X01.>=100", {{100}}, 1},
      {u"X01.<=100", {{100}}, 1},
      {u"X01.<100", {{100}}, 0},
      {u"X01.<100", {{99}}, 1},
      {u"X01.>-10", {{-5}}, 1},  // the constant counts as -10 against a value
      {u"X01.>-10", {{-15}}, 0},
      {u"X01.&0x0C", {{4}}, 1},
      {u"X01.&0x0C", {{3}}, 0},
      {u"X01.|0", {{0}}, 0},
      {u"X01.|1", {{0}}, 1},
      {u"X01.=X02.", {{3}, {3}}, 1},
      {u"X01.>X02.", {{3}, {3}}, 0},
      {u"X01.&X02.", {{6}, {12}}, 1},
  };
  for (const EvalFall& c : kFaelle) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(c.expected, EvaluateText(c.text, c.werte));
  }
}

TEST(CombiFormelEval, StatusComparisonsAndBits) {
  // These rows need the parser with the words. ALARM is status bit 3, so a status of 8 is true and
  // 16 is false. In the mixed row, the value 6 of the first entry is compared with the status 7 of
  // the second, which shows that each side picks its own field.
  const EvalFall kFaelle[] = {
      {u"X01.STATUS & 0x40000", {{0, kInvalid}}, 1},
      {u"X01.STATUS & 0x40000", {{0, 0x20000}}, 0},
      {u"X01.STATUS > -10", {{0, 0xFFFFFFFF}}, 1},  // a status compares with 2^32 - 10
      {u"X01.STATUS > -10", {{0, 5}}, 0},
      {u"X01.STATUS = X02.STATUS", {{0, 7}, {0, 7}}, 1},
      {u"X01.WERT < X02.STATUS", {{6, 0}, {0, 7}}, 1},
      {u"X01.ALARM", {{0, 1u << 3}}, 1},
      {u"X01.ALARM", {{0, 1u << 4}}, 0},
      {u"X01.UNGUELTIG AND NOT X02.ALARM", {{0, kInvalid}, {0, 0}}, 1},
      {u"X01.OPTION", {{1}}, 0},  // no run-time variable behind the entry
  };
  for (const EvalFall& c : kFaelle) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(c.expected, EvaluateText(c.text, c.werte, true));
  }
}

TEST(CombiFormelEval, InputCheckReportsMissingAndInvalidOperands) {
  struct Fall {
    const char16_t* text;
    std::vector<Wert> werte;
    DWORD withCheck;
    DWORD withoutCheck;
  };
  // With the check on, 2 reports an operand without a value and 3 one whose status has the invalid
  // bit. In the first row 1 OR 0 is already decided by X01, yet the missing X02 still turns the
  // answer into 2. In the third row X01 is invalid and X02 missing, and the answer is 3 because
  // X01 comes first.
  const Fall kFaelle[] = {
      {u"X01.00 OR X02.00", {{1}, {0, 0, false}}, 2, 1},
      {u"X01.00 AND X02.00", {{1, kInvalid}, {1}}, 3, 1},
      {u"X01.00 AND X02.00", {{1, kInvalid}, {1, 0, false}}, 3, 1},  // the first finding ends it
      {u"X01.= X02.", {{1}, {1, kInvalid}}, 3, 1},
      {u"X01.= X02.", {{1}, {1, 0, false}}, 2, 1},
      {u"X01.00", {{1, 0, true}}, 1, 1},
  };
  for (const Fall& c : kFaelle) {
    SCOPED_TRACE(Narrow(c.text));
    auto f = Compiled(c.text);
    CVarWertArray werte;
    Fill(werte, c.werte);
    // The run without the check has to come first, since the check stays on in this formula once
    // it is set.
    EXPECT_EQ(c.withoutCheck, f->Evaluate(werte));
    f->SetInputCheck(TRUE);
    EXPECT_EQ(c.withCheck, f->Evaluate(werte));
  }
}

TEST(CombiFormelEval, OperandsBeyondTheSnapshotHaveNoValue) {
  // The masks that CollectMasks gives the two entries: an element naming an operand beyond
  // the array is skipped whole.
  const struct {
    const char16_t* text;
    DWORD mask0;
  } kFaelle[] = {{u"X03.00", 0}, {u"X01.00 OR X03.00", 1}, {u"X01.= X05.", 0}, {u"X05.= X01.", 0}};
  // No input check is set here, and Evaluate still answers 2 for an operand beyond the two
  // entries. In X01.= X05. the first operand exists, but its mask stays 0 because the element as a
  // whole is skipped; in X01.00 OR X03.00 the element on X01 stands alone and sets bit 0.
  for (const auto& c : kFaelle) {
    SCOPED_TRACE(Narrow(c.text));
    auto f = Compiled(c.text);
    CVarWertArray werte;
    Fill(werte, {{1}, {1}});
    EXPECT_EQ(2u, f->Evaluate(werte));
    f->CollectMasks(werte);
    EXPECT_EQ(c.mask0, werte.ElementAt(0).m_dwValueMask);
    EXPECT_EQ(0u, werte.ElementAt(1).m_dwValueMask);
  }
  CVarWertArray werte;
  // Reading the masks of an array without entries is an error of the caller and throws, unlike the
  // evaluation above.
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { werte.ElementAt(0); }));
}

TEST(CombiFormelEval, CollectMasksMarksWhatTheFormulaReads) {
  auto f = Compiled(
      u"X01.03 AND X02.ALARM AND X03.OPTION AND X04.WERT & 0x0F AND X05.WERT | 0xF0 AND X06.WERT = 5 "
      u"AND X07.STATUS & 0x40000 AND X08.WERT = X09.STATUS",
      true);
  CVarWertArray werte;
  werte.SetSize(9);
  // A mask set beforehand shows that CollectMasks adds bits and does not replace them: 0x100
  // together with bit 3 gives 0x108.
  werte.ElementAt(0).m_dwValueMask = 0x100;
  f->CollectMasks(werte);
  EXPECT_EQ(0x108u, werte.ElementAt(0).m_dwValueMask);
  EXPECT_EQ(1ull << 3, werte.ElementAt(1).m_qwStatusMask);
  EXPECT_EQ(1u, werte.ElementAt(2).m_dwFlags);
  EXPECT_EQ(0x0Fu, werte.ElementAt(3).m_dwValueMask);
  // Bits that the constant of an OR sets anyway cannot change the result, so the mask is the
  // complement of 0xF0. An AND is the opposite case and reads just the bits of its constant, 0x0F
  // in the entry before.
  EXPECT_EQ(0xFFFFFF0Fu, werte.ElementAt(4).m_dwValueMask);
  EXPECT_EQ(0xFFFFFFFFu, werte.ElementAt(5).m_dwValueMask);
  EXPECT_EQ(kInvalid, werte.ElementAt(6).m_qwStatusMask);
  // A comparison of two operands marks both entries completely, here the value of X08 and all 64
  // status bits of X09.
  EXPECT_EQ(0xFFFFFFFFu, werte.ElementAt(7).m_dwValueMask);
  EXPECT_EQ(~0ull, werte.ElementAt(8).m_qwStatusMask);
  EXPECT_TRUE(werte.IsEntryInUse(2));
  // Index 9 is one past the nine entries; the query answers FALSE there and does not throw.
  EXPECT_FALSE(werte.IsEntryInUse(9));
}

// ---- Text form ----

TEST(CombiFormelText, CompiledElements) {
  struct Fall {
    const char16_t* text;
    std::vector<CCombiElement> elements;
  };
  // Constants follow C notation: 0x10 is 16 and 010 is octal 8. 4294967296 no longer fits 32 bits
  // and is held at the largest value, which reads as -1 in the signed field; wrapping round would
  // give 0. NOT before an operand sets its flag and a double NOT cancels out, whereas NOT before a
  // parenthesis becomes an element of its own with operand 0. There X01.03 has depth 1 for the OR
  // inside the parentheses, and X02.04, which closes them, has depth 0.
  const Fall kFaelle[] = {
      {u"", {}},
      {u"   ", {}},
      {u"x01.03", {Element(1, 0, 0, 0, 3)}},
      {u"X01.03", {Element(1, 0, 0, 0, 3)}},
      {u"NOT NOT X01.03", {Element(1, 0, 0, 0, 3)}},
      {u"NOT X01.03", {Element(1, 0, 0, 0, 3, 1)}},
      {u"NOT (X01.03 OR X02.04)",
       {Element(0, 0, 0, CCombiElement::OP_NOT, 0), Element(1, 1, 0, CCombiElement::OP_OR, 3), Element(2, 0, 0, 0, 4)}},
      {u"X01.03 AND X99.31 XOR X02.00",
       {Element(1, 0, 0, CCombiElement::OP_AND, 3), Element(99, 0, 0, CCombiElement::OP_XOR, 31), Element(2, 0, 0, 0, 0)}},
      {u"X01.=5", {Element(1, 0, 5, 0, 0x807D)}},
      {u"X01. > 0x10", {Element(1, 0, 16, 0, 0x805D)}},
      {u"X01.<=010", {Element(1, 0, 8, 0, 0x804D)}},
      {u"X01.<>-10", {Element(1, 0, -10, 0, 0x808D)}},
      {u"X01.>=4294967296", {Element(1, 0, -1, 0, 0x806D)}},
      {u"X01.<X02.", {Element(1, 0, 2, 0, 0x8035)}},
      {u"(X01.&3)", {Element(1, 0, 3, 0, 0x801D)}},
  };
  for (const Fall& c : kFaelle) {
    SCOPED_TRACE(Narrow(c.text));
    EXPECT_EQ(c.elements, Elements(*Compiled(c.text)));
  }
  // With the words: status comparisons with the status word, names and the option.
  EXPECT_EQ(std::vector<CCombiElement>({Element(1, 0, 0x40000, CCombiElement::OP_AND, 0x801E),
                                        Element(2, 0, 3, CCombiElement::OP_OR, 0x807A),
                                        Element(3, 0, 0, CCombiElement::OP_AND, 0x43),
                                        Element(4, 0, 0, 0, 0x100)}),
            Elements(*Compiled(u"X01.STATUS & 0x40000 AND X02.STATUS = X03.STATUS OR X03.ALARM AND X04.option", true)));
}

TEST(CombiFormelText, FailuresEmptyTheFormulaAndAreLogged) {
  const char16_t* const kTexte[] = {
      u"X1.03",   u"X01.32",  u"X01",      u"X01.03 AND", u"(X01.03",   u"X01.03)",  u"X01. & 0",
      u"X01.|0xFFFFFFFF", u"NOT",     u"X00.01",   u"Y01.01",     u"X01.03 AN", u"X01.03 X01.04",
      u"X01.03 OR NOT", u"X01.ALARM", u"X01.ALARMQ", u"X01.=",   u"X01.=X02",   u"X01.=X00.", u"X03.01",
  };
  Namen namen;
  for (const char16_t* text : kTexte) {
    SCOPED_TRACE(Narrow(text));
    // A new capture for each text, so the single line expected below belongs to this text; it also
    // shows that the valid compile before it logs nothing.
    projekt_test::ErrorLogCapture log;
    // The limit of 2 is what makes X03.01 fail, although its form is right. The bit names are in
    // the table, but this parser lacks the words, so X01.ALARM is refused too.
    CCombiFormelParser p(2, namen.table);
    // Compiles a valid text first. Otherwise an empty element list after the failure would not
    // prove that Compile had removed the old elements.
    p.SetText(u"X01.03");
    ASSERT_TRUE(p.Compile());
    p.SetText(text);
    EXPECT_FALSE(p.Compile());
    EXPECT_EQ(0, p.GetElements().GetSize());
    const auto lines = log.Lines();
    ASSERT_EQ(1u, lines.size());
    // The message quotes the text in upper case, so the expected text is converted before the
    // search.
    std::string upper = Narrow(text);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(std::string::npos, lines[0].find("\"" + upper + "\"")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("at position")) << lines[0];
  }
}

TEST(CombiFormelText, PrintForms) {
  Namen namen;
  WordParser words(0xFFFFFFFF, namen.table);
  CCombiFormelParser plain(0xFFFFFFFF, namen.table);
  struct Fall {
    CCombiElement e;
    const char16_t* plainText;
    const char16_t* wordText;
  };
  // A value comparison prints its constant signed, a status comparison prints the same bits as
  // 0xFFFFFFF6, and with & the constant is hexadecimal, so 255 becomes 0xFF. The NOT element has
  // no operand text, its word comes from OperatorText. The code 0x8001 in the last row prints as
  // nothing with either parser.
  const Fall kFaelle[] = {
      {Element(0, 0, 0, CCombiElement::OP_NOT, 0), u"", u""},
      {Element(1, 0, 0, 0, 3), u"X01.03", u"X01.03"},
      {Element(12, 0, 0, 0, 0x43), u"X12.ALARM", u"X12.ALARM"},
      {Element(2, 0, 0, 0, 0x100), u"X02.", u"X02.OPTION"},
      {Element(1, 0, -10, 0, 0x805D), u"(X01. > -10)", u"(X01.WERT > -10)"},
      {Element(1, 0, 255, 0, 0x801D), u"(X01. & 0xFF)", u"(X01.WERT & 0xFF)"},
      {Element(1, 0, -10, 0, 0x805E), u"(X01. > 0xFFFFFFF6)", u"(X01.STATUS > 0xFFFFFFF6)"},
      {Element(1, 0, 3, 0, 0x807A), u"(X01. = X03.)", u"(X01.STATUS = X03.STATUS)"},
      {Element(1, 0, 3, 0, 0x8001), u"", u""},
  };
  for (const Fall& c : kFaelle) {
    EXPECT_EQ(CString(c.plainText), plain.OperandText(c.e));
    EXPECT_EQ(CString(c.wordText), words.OperandText(c.e));
  }
  EXPECT_EQ(CString(u"AND"), CCombiFormelParser::OperatorText(Element(1, 0, 0, CCombiElement::OP_AND, 0)));
  EXPECT_EQ(CString(u"OR"), CCombiFormelParser::OperatorText(Element(1, 0, 0, CCombiElement::OP_OR, 0)));
  EXPECT_EQ(CString(u"XOR"), CCombiFormelParser::OperatorText(Element(1, 0, 0, CCombiElement::OP_XOR, 0)));
  EXPECT_EQ(CString(u"NOT"), CCombiFormelParser::OperatorText(Element(0, 0, 0, CCombiElement::OP_NOT, 0)));

  // The formula is compiled with the words but printed by the parser without them; ALARM still
  // appears because both use the same name table.
  plain.CopyElements(*Compiled(u"X01.03 AND (X02.ALARM OR NOT X03.05)", true));
  plain.Print();
  EXPECT_EQ(CString(u"X01.03 AND (X02.ALARM OR NOT X03.05) "), plain.GetText());
  plain.CopyElements(*Compiled(u"NOT (X01.03 OR X02.04) AND X03.=7"));
  plain.Print();
  // The comparison is exact, including the blank at the end and the one before a leading NOT with
  // parentheses.
  EXPECT_EQ(CString(u" NOT (X01.03 OR X02.04) AND (X03. = 7) "), plain.GetText());
}

TEST(CombiFormelText, PrintThenCompileGivesTheSameElements) {
  const char16_t* const kTexte[] = {
      u"X01.03",
      u"X01.03 AND (X02.04 OR NOT X03.05)",
      u"NOT (X01.03 OR X02.04) XOR X03.=-7",
      u"((X01.00 OR X02.01) AND (X03.02 OR X04.03))",
      u"X01.&0x40000 OR X02.<= X03. AND X04.|7",
      u"X01.>4294967295 AND NOT NOT X02.31",
  };
  Namen namen;
  for (const char16_t* text : kTexte) {
    SCOPED_TRACE(Narrow(text));
    const auto original = Compiled(text);
    CCombiFormelParser p(0xFFFFFFFF, namen.table);
    p.CopyElements(*original);
    // Print replaces the parser's text, and Compile reads that text, so no SetText is needed
    // between them.
    p.Print();
    ASSERT_TRUE(p.Compile()) << std::string(p.GetText().GetString(), p.GetText().GetString() + p.GetText().GetLength());
    // Elements are compared and not texts, since printing does not restore the input: NOT NOT
    // X02.31 leaves no trace of the two NOTs in its element.
    EXPECT_EQ(Elements(*original), Elements(p));
  }
  // On the runtime (empty words) a status comparison prints with the empty status word and
  // reads back as a value comparison.
  CCombiFormelParser plain(0xFFFFFFFF, namen.table);
  plain.GetElements().Add(Element(1, 0, 0x40000, 0, 0x801E));
  plain.Print();
  EXPECT_EQ(CString(u"(X01. & 0x40000) "), plain.GetText());
  ASSERT_TRUE(plain.Compile());
  EXPECT_EQ(std::vector<CCombiElement>({Element(1, 0, 0x40000, 0, 0x801D)}), Elements(plain));
  // With the words, status comparisons and names read back too.
  WordParser p(0xFFFFFFFF, namen.table);
  p.CopyElements(*Compiled(u"X01.STATUS & 0x40000 AND X02.ALARM OR X03.OPTION", true));
  // Taken before Compile, which replaces the elements held by p.
  const std::vector<CCombiElement> before = Elements(p);
  p.Print();
  ASSERT_TRUE(p.Compile());
  EXPECT_EQ(before, Elements(p));
}

}  // namespace

namespace {

TEST(CombiFormelEval, TheOptionCodeReadsTheVariablesOptionBitWithoutInputCheck) {
  CVariableRT mit(nullptr, 1, nullptr, 0, 0);
  mit.SetBlinkAckFlag(TRUE);
  CVariableRT ohne(nullptr, 2, nullptr, 0, 0);
  struct Case {
    CVariableRT* pVar;
    DWORD dwResult;
  } cases[] = {{&mit, 1}, {&ohne, 0}, {nullptr, 0}};
  // The three entries differ in their variable only: one with the flag set, one without it and
  // none at all. The last must give 0 and not fail on the null pointer.
  for (const Case& c : cases) {
    auto f = Compiled(u"X01.OPTION", true);
    f->SetInputCheck(TRUE);
    CVarWertArray werte;
    werte.SetSize(1);
    werte.ElementAt(0).m_pVar = c.pVar;  // no value: the input check would answer 2
    EXPECT_EQ(c.dwResult, f->Evaluate(werte));
  }
}

TEST(VarWertArray, UpdatesTakeTheVariablesValueAndTheArrayStoresItsEntries) {
  CVariableRT variable(nullptr, 1, nullptr, 0, 0);
  W value;
  value.SetDataType(4);
  value.SetWert(2.5);
  // The status has a bit above the lower 32, so a copy through a DWORD would lose it and fail the
  // checks below.
  value.SetStatus(0x1000000020000ull);
  value.SetTimeSek(100);
  variable.SetValueW(&value);
  CVarWertArray werte;
  werte.SetSize(3);
  werte.ElementAt(0).m_pVar = &variable;
  werte.ElementAt(2).m_pVar = &variable;
  werte.ElementAt(1).m_dwValueMask = 7;
  // One call fills both entries that point to the variable, 0 and 2. Entry 1 has no variable and
  // keeps just the mask it was given.
  werte.UpdateVariable(&variable);
  EXPECT_EQ(2.5, werte.ElementAt(2).m_dValue);
  EXPECT_EQ(0x1000000020000ull, werte.ElementAt(0).m_qwStatus);
  EXPECT_EQ(1, werte.ElementAt(0).m_bChanged);
  EXPECT_EQ(0, werte.ElementAt(1).m_bChanged);

  Bytes entry0 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // value mask, status mask, flags
                  0, 0, 0, 0, 0, 0, 0x04, 0x40,                    // 2.5
                  0, 0, 0x02, 0, 0, 0, 0x01, 0, 0x01};             // status, changed
  Bytes entry1 = {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The array starts with a two-byte count, followed by 33 bytes for each entry: 4 + 8 + 4 for the
  // masks and flags, 8 for the value, 8 for the status and 1 for the changed mark.
  Bytes expected = {3, 0};
  for (const Bytes* p : {&entry0, &entry1, &entry0}) expected.insert(expected.end(), p->begin(), p->end());
  EXPECT_EQ(expected, Stored([&](CArchive& ar) { werte.Serialize(ar); }));
  CVarWertArray back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(3, back.GetSize());
  // The variable pointer is not part of the stored bytes, so a loaded entry has none until it is
  // assigned again.
  EXPECT_EQ(nullptr, back.ElementAt(0).m_pVar);
  EXPECT_EQ(2.5, back.ElementAt(2).m_dValue);
  EXPECT_EQ(7u, back.ElementAt(1).m_dwValueMask);
  // A count beyond the bytes raises the archive exception before anything is made.
  expected[0] = 4;
  // Four entries would need 132 bytes, but 99 follow the count.
  EXPECT_TRUE(Throws<CArchiveException>([&] { Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); }); }));
}

// An element naming formula variable a, comparing it with variable b when b is given.
CCombiElement Operand(WORD a, LONG b = 0, WORD wSecondKind = CCombiElement::KIND_WERT) {
  CCombiElement e;
  e.m_wOperand = a;
  e.m_lValue = b;
  // The first side is a value here; the kind of the second side is placed two bits higher in the
  // same code. With b = 0 the code keeps its default and the element is no comparison.
  if (b != 0) e.m_wCode = static_cast<WORD>(WORD{CCombiElement::CODE_VERGLEICH} | WORD{CCombiElement::KIND_WERT} | (wSecondKind << 2));
  return e;
}

// A formula of the elements.
struct Formel {
  Formel(std::initializer_list<CCombiElement> elements) {
    for (const CCombiElement& e : elements) formel.GetElements().Add(e);
  }
  CCombiElement& operator[](INT_PTR i) { return formel.GetElements()[i]; }
  CCombiFormel formel;
};

}  // namespace

TEST(CombiFormelItems, EqualityComparesAllButTheLastReservedByte) {
  Formel a{Operand(1), Operand(2, 3)};
  Formel b{Operand(1), Operand(2, 3)};
  EXPECT_TRUE(a.formel.IsEqual(b.formel));
  // The high byte of the reserved word is byte 19 of the record and the low byte is byte 18. The
  // second assignment also sets the high byte back to 0, so the inequality after it comes from
  // byte 18 alone.
  b[1].m_wReserved = 0x5500;  // byte 19
  EXPECT_TRUE(a.formel.IsEqual(b.formel));
  b[1].m_wReserved = 0x0001;  // byte 18
  EXPECT_FALSE(a.formel.IsEqual(b.formel));
  Formel c{Operand(1), Operand(2, 3)};
  c[0].m_bResult = 1;
  EXPECT_FALSE(a.formel.IsEqual(c.formel));
  EXPECT_FALSE(a.formel.IsEqual(Formel{Operand(1)}.formel));
  EXPECT_TRUE(CCombiFormel().IsEqual(CCombiFormel()));
}

TEST(CombiFormelItems, RemovingAVariableRenumbersTheLaterOnes) {
  struct Case {
    int n;
    std::vector<WORD> first;
    // n counts from 0 while the operands count from 1, so an index above n + 1 drops by one and
    // the others stay. For n = 0 the operands 1, 2, 3 become 1, 1, 2, and the second sides 3, 2, 1
    // become 2, 1, 1. For n = 2 nothing lies above and nothing changes.
    std::vector<LONG> second;
  } cases[] = {
      {0, {1, 1, 2}, {2, 1, 1}},  // variable 1 itself stays
      {1, {1, 2, 2}, {2, 2, 1}},
      {2, {1, 2, 3}, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    // Items on variables 1, 2, 3 compared with 3, 2 and 1, and one compared with a constant 3.
    Formel f{Operand(1, 3), Operand(2, 2), Operand(3, 1), Operand(3, 3, CCombiElement::KIND_KONSTANTE)};
    f.formel.RemoveVariable(c.n);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f[i].m_wOperand, c.first[static_cast<std::size_t>(i)]) << c.n << " " << i;
      EXPECT_EQ(f[i].m_lValue, c.second[static_cast<std::size_t>(i)]) << c.n << " " << i;
    }
    // A constant is no variable index.
    EXPECT_EQ(f[3].m_lValue, 3) << c.n;
  }
}

TEST(CombiFormelItems, VariableIndicesMustLieWithinTheList) {
  // Indices start at 1, so a list of three variables admits 3 and a list of two does not; both
  // sides of a comparison are checked.
  Formel f{Operand(1), Operand(2, 3)};
  EXPECT_TRUE(f.formel.CheckVariableIndices(3));
  EXPECT_FALSE(f.formel.CheckVariableIndices(2));  // the second operand 3
  EXPECT_FALSE(Formel{Operand(3)}.formel.CheckVariableIndices(2));
  // The 9 is a constant here and must not be held against the list length of 1.
  EXPECT_TRUE(Formel{Operand(1, 9, CCombiElement::KIND_KONSTANTE)}.formel.CheckVariableIndices(1));
  EXPECT_TRUE(CCombiFormel().CheckVariableIndices(0));
}
