// The text form of bit formulas: compiling a text into elements and printing them back.
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Sy_Ma32/CombiFormel.h"

namespace {

// Language texts of the three words that operands may use.
constexpr UINT IDS_COMBI_OPTION = 3548;
constexpr UINT IDS_COMBI_WERT = 3549;
constexpr UINT IDS_COMBI_STATUS = 3550;

// A text that cannot be loaded gives an empty word. The word is upper-cased because Compile
// upper-cases the formula before the two are compared.
CString Wort(UINT nId) {
  CString strWort;
  if (!strWort.LoadString(nId)) strWort.Empty();
  strWort.MakeUpper();
  return strWort;
}

bool IsDigit(TCHAR ch) { return ch >= u'0' && ch <= u'9'; }
// The value of a digit of the upper-cased text, 99 for any other character.
int DigitValue(TCHAR ch) {
  if (IsDigit(ch)) return ch - u'0';
  // 99 lies above the bases 8, 10 and 16 of ParseNumber, so a blank, a bracket or the 0 that Peek
  // gives at the end of the text also ends a number.
  return ch >= u'A' && ch <= u'F' ? ch - u'A' + 10 : 99;
}

// Comparison operators in the order in which the text is tried (two characters first).
struct VergleichText {
  const char* pszText;
  WORD wOp;
};
// With "<" ahead of "<=", the text "<=" would match "<" and leave "=" behind, which ParseVergleich
// cannot read as a right-hand side.
constexpr VergleichText kVergleiche[] = {
    {"<=", CCombiElement::CMP_LE}, {"<>", CCombiElement::CMP_NE}, {">=", CCombiElement::CMP_GE},
    {"=", CCombiElement::CMP_EQ},  {"&", CCombiElement::CMP_AND}, {"<", CCombiElement::CMP_LT},
    {">", CCombiElement::CMP_GT},  {"|", CCombiElement::CMP_OR},
};
// OperandText indexes this table with the comparison code, so its order is tied to the CMP_ values
// and not to the table above. Slot 0 stands for no comparison.
const char* const kVergleichTexte[] = {"", "&", "|", "<", "<=", ">", ">=", "=", "<>"};

}  // namespace

// Only the pointer to the name table is kept, so the table must outlive the parser. With null, no
// names are recognised.
CCombiFormelParser::CCombiFormelParser(DWORD dwMaxOperand, const TCHAR (*pNamen)[NAME_LEN])
    : m_strWertWort(Wort(IDS_COMBI_WERT)),
      m_strStatusWort(Wort(IDS_COMBI_STATUS)),
      m_strOptionWort(Wort(IDS_COMBI_OPTION)),
      m_dwMaxOperand(dwMaxOperand),
      m_pNamen(pNamen) {}

// ---- Compile ----

BOOL CCombiFormelParser::Compile() {
  // Keywords and hex digits are matched in upper case only. The member text itself is changed, so
  // the log shows the upper-cased form too.
  m_strText.MakeUpper();
  m_bFehler = 0;
  m_bEnde = 0;
  m_aElements.RemoveAll();
  m_nPos = 0;
  WORD wDepth = 0;
  while (!m_bFehler && !m_bEnde) {
    CCombiElement e;
    // An element starts with the brackets that the one before left open. "(X01.00 AND X02.00) OR
    // X03.05" stores the depths 1, 0 and 0, because the ")" after X02.00 is counted before OR is
    // read.
    e.m_wDepth = wDepth;
    if (!ParseElement(e)) break;
    if (e.m_wOperand == 0 && e.m_wOperator == CCombiElement::OP_NONE) continue;  // only the end
    m_aElements.Add(e);
    wDepth = e.m_wDepth;
  }
  if (!m_bFehler && m_aElements.GetSize() > 0) {
    const CCombiElement& last = m_aElements[m_aElements.GetSize() - 1];
    // A complete formula ends with closed brackets and an operand that no operator follows.
    // "(X01.00", "X01.00 AND" and "NOT (" fail here.
    if (last.m_wDepth != 0 || last.m_wOperand == 0 || last.m_wOperator != CCombiElement::OP_NONE) Fail();
  }
  if (!m_bFehler) return TRUE;
  // A failed text leaves no elements behind. The logged position is where reading stopped, which
  // can lie behind the mistake: "X00.05" is refused after both digits are taken and reports 4.
  m_aElements.RemoveAll();
  CString strLog;
  strLog.Format(u"Bit formula \"%s\" does not compile at position %d", m_strText.GetString(), m_nPos + 1);
  qv_ErrorLog(u"CombiFormel", __LINE__, strLog);
  return FALSE;
}

BOOL CCombiFormelParser::Fail() {
  m_bFehler = 1;
  return FALSE;
}

// Past the end this gives 0, so looking ahead needs no length check, and ParseElement and
// ParseOperator take 0 as the end of the text.
TCHAR CCombiFormelParser::Peek(int nAhead) const {
  const int n = m_nPos + nAhead;
  return n < m_strText.GetLength() ? m_strText[n] : 0;
}

void CCombiFormelParser::SkipBlanks() {
  while (Peek() == u' ') ++m_nPos;
}

// An empty word matches without taking a character.
BOOL CCombiFormelParser::TakeWord(const CString& strWord) {
  const int n = strWord.GetLength();
  // Mid stops at the end of the text, so a rest that is too short just differs. What follows the
  // word is not checked: "ANDX02.00" yields AND, and no blank is needed.
  if (m_strText.Mid(m_nPos, n) != strWord) return FALSE;
  m_nPos += n;
  return TRUE;
}

BOOL CCombiFormelParser::TakeKeyword(const char* pszWord) {
  return TakeWord(CString(pszWord));
}

// Collects brackets and NOTs until an operand follows, then hands over to ParseOperand and
// ParseOperator. bFirst stays true until a NOT has been read.
BOOL CCombiFormelParser::ParseElement(CCombiElement& e) {
  bool bFirst = true;
  for (;;) {
    const TCHAR ch = Peek();
    if (ch == u' ') {
      ++m_nPos;
    } else if (ch == u'(') {
      // The bracket of a negated group is left in the text, so the next call counts it for the
      // first element inside the group.
      if (!bFirst) break;
      ++e.m_wDepth;
      ++m_nPos;
    } else if (ch == 0) {
      if (!bFirst) return Fail();  // a NOT with nothing after it
      m_bEnde = 1;
      return TRUE;
    } else if (ch == u'N') {
      if (!TakeKeyword("NOT")) return Fail();
      bFirst = false;
      // Two NOTs cancel out: "NOT NOT X01.00" is stored like "X01.00".
      e.m_bNot ^= 1;
    } else if (ch == u'X') {
      ++m_nPos;
      return ParseOperand(e) && ParseOperator(e);
    } else {
      return Fail();
    }
  }
  // A NOT before a group becomes an element of its own.
  if (e.m_bNot) {
    // "NOT (X01.00 OR X02.00)" becomes three elements: a NOT without operand, X01.00 with OR, and
    // X02.00. The flag is cleared because Print writes a NOT for the flag and another for the
    // operator.
    e.m_wOperator = CCombiElement::OP_NOT;
    e.m_bNot = 0;
  }
  return TRUE;
}

// Two digits naming an operand: 1 or more and not above the maximum.
BOOL CCombiFormelParser::ParseOperandNumber(WORD& wNumber) {
  if (!IsDigit(Peek()) || !IsDigit(Peek(1))) return Fail();
  wNumber = static_cast<WORD>((Peek() - u'0') * 10 + (Peek(1) - u'0'));
  // A third digit stays in the text: "X123." takes 12, and ParseOperand then fails because it
  // finds 3 instead of the dot.
  m_nPos += 2;
  if (wNumber == 0 || wNumber > m_dwMaxOperand) return Fail();
  return TRUE;
}

BOOL CCombiFormelParser::ParseOperand(CCombiElement& e) {
  if (!ParseOperandNumber(e.m_wOperand)) return FALSE;
  if (Peek() != u'.') return Fail();
  ++m_nPos;
  // Two digits are a bit number: "X03.05" stores operand 3 and code 5, while "X03.32" fails.
  if (IsDigit(Peek()) && IsDigit(Peek(1))) {
    e.m_wCode = static_cast<WORD>((Peek() - u'0') * 10 + (Peek(1) - u'0'));
    m_nPos += 2;
    return e.m_wCode <= 31 ? TRUE : Fail();
  }
  if (TakeWord(m_strWertWort)) return ParseVergleich(e, CCombiElement::KIND_WERT);
  if (TakeWord(m_strStatusWort)) return ParseVergleich(e, CCombiElement::KIND_STATUS);
  for (int i = 0; m_pNamen != nullptr && i < NAME_COUNT; ++i) {
    // An empty name would match anywhere, so it is passed over. The first entry that begins the
    // remaining text wins: a name must not stand ahead of a longer one that starts with it, and it
    // needs upper case to match.
    if (m_pNamen[i][0] == 0 || !TakeWord(CString(m_pNamen[i]))) continue;
    e.m_wCode = static_cast<WORD>(CCombiElement::CODE_STATUSBIT + i);
    return TRUE;
  }
  if (TakeWord(m_strOptionWort)) {
    e.m_wCode = CCombiElement::CODE_OPTION;
    return TRUE;
  }
  return Fail();
}

// m_lValue receives either a constant or the number of a second operand; the second kind packed
// into m_wCode tells which.
BOOL CCombiFormelParser::ParseVergleich(CCombiElement& e, WORD wFirstKind) {
  SkipBlanks();
  WORD wOp = 0;
  for (const VergleichText& v : kVergleiche) {
    if (TakeKeyword(v.pszText)) {
      wOp = v.wOp;
      break;
    }
  }
  if (wOp == 0) return Fail();
  SkipBlanks();
  WORD wSecondKind = CCombiElement::KIND_KONSTANTE;
  if (Peek() == u'X') {
    ++m_nPos;
    WORD wSecond = 0;
    if (!ParseOperandNumber(wSecond)) return FALSE;
    if (Peek() != u'.') return Fail();
    ++m_nPos;
    if (TakeWord(m_strWertWort))
      wSecondKind = CCombiElement::KIND_WERT;
    else if (TakeWord(m_strStatusWort))
      wSecondKind = CCombiElement::KIND_STATUS;
    else
      return Fail();
    e.m_lValue = wSecond;
  } else {
    DWORD dwValue = 0;
    if (!ParseNumber(dwValue)) return FALSE;
    // x & 0 is 0 and x | 0xFFFFFFFF is all ones whatever x is, so such a comparison would not
    // depend on the operand.
    if ((wOp == CCombiElement::CMP_AND && dwValue == 0) || (wOp == CCombiElement::CMP_OR && dwValue == 0xFFFFFFFFu))
      return Fail();
    e.m_lValue = static_cast<LONG>(dwValue);
  }
  // The first kind sits in bits 0 and 1, the second from bit 2 and the comparison from bit 4.
  // OperandText needs the same layout to print the element.
  e.m_wCode = static_cast<WORD>(CCombiElement::CODE_VERGLEICH | wFirstKind | (wSecondKind << 2) | (wOp << 4));
  return TRUE;
}

// An unsigned number in C notation (decimal, 0x hexadecimal, octal with a leading 0); a
// leading minus wraps around, a number beyond 32 bits gives the largest one.
BOOL CCombiFormelParser::ParseNumber(DWORD& dwValue) {
  bool bMinus = false;
  if (Peek() == u'+' || Peek() == u'-') {
    bMinus = Peek() == u'-';
    ++m_nPos;
  }
  int nBase = 10;
  // The hex digit must follow at once, so in "0XOR X02.00" the 0 is a number and XOR remains as
  // the operator. "0x5AND" on the other hand reads 5A and then fails at N.
  if (Peek() == u'0' && Peek(1) == u'X' && DigitValue(Peek(2)) < 16) {
    nBase = 16;
    m_nPos += 2;
  } else if (Peek() == u'0') {
    // The leading 0 is not skipped, so a lone "0" still counts as a digit. "010" gives 8.
    nBase = 8;
  }
  ULONGLONG qwValue = 0;
  bool bDigits = false;
  for (;; ++m_nPos) {
    const int nDigit = DigitValue(Peek());
    if (nDigit >= nBase) break;
    bDigits = true;
    qwValue = qwValue * nBase + nDigit;
    // Without this cap a long row of digits could wrap around 64 bits and come back as a small
    // number.
    if (qwValue > 0xFFFFFFFFull) qwValue = 0x100000000ull;  // stays out of range
  }
  if (!bDigits) return Fail();
  if (qwValue > 0xFFFFFFFFull) {
    dwValue = 0xFFFFFFFFu;
  } else {
    dwValue = static_cast<DWORD>(qwValue);
    // "-5" becomes 0xFFFFFFFB, which ParseVergleich stores as the LONG -5.
    if (bMinus) dwValue = 0u - dwValue;
  }
  return TRUE;
}

BOOL CCombiFormelParser::ParseOperator(CCombiElement& e) {
  for (;;) {
    const TCHAR ch = Peek();
    if (ch == u' ') {
      ++m_nPos;
    } else if (ch == 0) {
      m_bEnde = 1;
      return TRUE;
    } else if (ch == u')') {
      // m_wDepth is unsigned, so a surplus ")" would wrap it from 0 to 65535.
      if (e.m_wDepth == 0) return Fail();
      --e.m_wDepth;
      ++m_nPos;
    } else if (ch == u'A' || ch == u'O' || ch == u'X') {
      static constexpr struct {
        TCHAR ch;
        const char* pszWord;
        WORD wOperator;
      } kOperatoren[] = {{u'A', "AND", CCombiElement::OP_AND},
                         {u'O', "OR", CCombiElement::OP_OR},
                         {u'X', "XOR", CCombiElement::OP_XOR}};
      for (const auto& op : kOperatoren) {
        if (op.ch != ch) continue;
        if (!TakeKeyword(op.pszWord)) return Fail();
        e.m_wOperator = op.wOperator;
        return TRUE;
      }
    } else {
      return Fail();
    }
  }
}

// ---- Print ----

const CString& CCombiFormelParser::KindWord(WORD wKind) const {
  return wKind == CCombiElement::KIND_STATUS ? m_strStatusWort : m_strWertWort;
}

CString CCombiFormelParser::OperandText(const CCombiElement& e) const {
  CString strText;
  if (e.m_wOperand == 0) return strText;
  if (!e.IsVergleich()) {
    if (e.m_wCode < 32)
      strText.Format(u"X%02i.%02i", e.m_wOperand, e.m_wCode);
    else if (e.m_wCode >= CCombiElement::CODE_STATUSBIT && e.m_wCode < CCombiElement::CODE_STATUSBIT + 64)
      strText.Format(u"X%02i.%s", e.m_wOperand,
                     m_pNamen != nullptr ? m_pNamen[e.m_wCode - CCombiElement::CODE_STATUSBIT] : u"");
    else if (e.m_wCode == CCombiElement::CODE_OPTION)
      strText.Format(u"X%02i.%s", e.m_wOperand, m_strOptionWort.GetString());
    return strText;
  }
  const WORD wOp = e.Vergleich();
  const CString strOp(wOp < 9 ? kVergleichTexte[wOp] : "");
  CString strFirst;
  strFirst.Format(u"(X%02i.%s", e.m_wOperand, KindWord(e.FirstKind()).GetString());
  switch (e.SecondKind()) {
    case CCombiElement::KIND_WERT:
    case CCombiElement::KIND_STATUS:
      strText.Format(u"%s %s X%02i.%s)", strFirst.GetString(), strOp.GetString(), static_cast<int>(e.m_lValue),
                     KindWord(e.SecondKind()).GetString());
      break;
    case CCombiElement::KIND_KONSTANTE:
      // Value comparisons print a signed decimal; status comparisons and the operators & and |
      // print hex, as for bit masks. ParseNumber reads both forms back to the same 32 bits.
      if (e.FirstKind() == CCombiElement::KIND_WERT && wOp != CCombiElement::CMP_AND && wOp != CCombiElement::CMP_OR)
        strText.Format(u"%s %s %li)", strFirst.GetString(), strOp.GetString(), e.m_lValue);
      else
        strText.Format(u"%s %s 0x%lX)", strFirst.GetString(), strOp.GetString(), e.m_lValue);
      break;
    default:
      break;
  }
  return strText;
}

CString CCombiFormelParser::OperatorText(const CCombiElement& e) {
  switch (e.m_wOperator) {
    case CCombiElement::OP_AND: return CString(u"AND");
    case CCombiElement::OP_OR: return CString(u"OR");
    case CCombiElement::OP_XOR: return CString(u"XOR");
    case CCombiElement::OP_NOT: return CString(u"NOT");
    default: return CString();
  }
}

// Rebuilds m_strText from the elements, opening and closing brackets by the change in depth.
// Brackets around a single operand leave no trace in the depth, so "(X01.00)" prints as "X01.00 ",
// with a trailing blank that Compile accepts.
void CCombiFormelParser::Print() {
  m_strText.Empty();
  WORD wDepth = 0;
  auto endsWithBlank = [this] { return m_strText.GetLength() > 0 && m_strText[m_strText.GetLength() - 1] == u' '; };
  for (INT_PTR i = 0; i < m_aElements.GetSize(); ++i) {
    const CCombiElement& e = m_aElements[i];
    if (!m_strText.IsEmpty() && !endsWithBlank()) m_strText += u" ";
    for (; wDepth < e.m_wDepth; ++wDepth) m_strText += u"(";
    if (e.m_bNot) m_strText += u"NOT ";
    m_strText += OperandText(e);
    for (; wDepth > e.m_wDepth; --wDepth) m_strText += u")";
    // The NOT of a group has no operand text, so the blank written ahead of it may still be the
    // last character.
    if (!endsWithBlank()) m_strText += u" ";
    m_strText += OperatorText(e);
  }
}
