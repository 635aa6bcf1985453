// The arithmetic formula engine of CMatheOb: scanning, building and evaluating formulas.
#include <cmath>
#include <cstring>
#include <span>

#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_NumberParse.h"
#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Sy_Ma32/MatheOb.h"

namespace {

// Token classes.
enum : DWORD {
  // Classes are kept per character, parallel to m_szToken: each character of a number has KL_ZAHL,
  // and a variable takes two entries of KL_VARIABLE.
  KL_ZAHL = 1,
  KL_VARIABLE = 2,
  KL_BINAER = 3,
  KL_PRAEFIX = 4,
  KL_POTENZ = 5,
  KL_AUF = 6,
  KL_ZU = 7,
  KL_KONSTANTE = 8,
};

constexpr WORD kKeinOperator = 65535;
constexpr TCHAR kVarMarker = u'x';
constexpr double kE = 2.718281828459045;
constexpr double kPi = 3.14159265359;
constexpr UINT kMaxZahl = 99;

enum Operation : DWORD {
  OP_NONE = 0,
  OP_VAR, OP_KONST,
  OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_POW,
  OP_LT, OP_LE, OP_NE, OP_GT, OP_GE, OP_EQ,
  OP_AND, OP_OR, OP_XOR, OP_NAND, OP_NOR,
  OP_BITAND, OP_BITOR, OP_BITXOR, OP_BITNOT,
  OP_NOT, OP_ABS, OP_SQR, OP_SQRT, OP_EXP, OP_LN, OP_LOG,
  OP_SIN, OP_COS, OP_TAN, OP_SINH, OP_COSH, OP_TANH,
};

// A word of the language and what the scan makes of it.
struct Wort {
  const char* pszText;  // as written after upper-casing; a function includes its '('
  // The token differs from the written sign in places: a written & becomes D for the bitwise
  // operation, while & as a token stands for the word AND. After Classify, compare tokens and not
  // text.
  TCHAR chToken;
  DWORD dwClass;
};

// Longer words first where one begins another.
constexpr Wort kWorte[] = {
    {"NAND", u'!', KL_BINAER},  {"NOR", u'?', KL_BINAER},   {"NOT(", u'~', KL_PRAEFIX},
    {"AND", u'&', KL_BINAER},   {"XOR", u'#', KL_BINAER},   {"OR", u'|', KL_BINAER},
    {"ABS(", u'A', KL_PRAEFIX}, {"SQRT(", u'W', KL_PRAEFIX}, {"SQR(", u'Q', KL_PRAEFIX},
    {"EXP(", u'E', KL_PRAEFIX}, {"LN(", u'L', KL_PRAEFIX},  {"LOG(", u'O', KL_PRAEFIX},
    {"SINH(", u'H', KL_PRAEFIX}, {"SIN(", u'S', KL_PRAEFIX}, {"COSH(", u'I', KL_PRAEFIX},
    {"COS(", u'C', KL_PRAEFIX}, {"TANH(", u'J', KL_PRAEFIX}, {"TAN(", u'T', KL_PRAEFIX},
    {"PI", u'p', KL_KONSTANTE}, {"E", u'e', KL_KONSTANTE},
    {"<=", u'U', KL_BINAER},    {"<>", u'N', KL_BINAER},    {">=", u'R', KL_BINAER},
    {"<", u'<', KL_BINAER},     {">", u'>', KL_BINAER},     {"=", u'M', KL_BINAER},
    {"*", u'*', KL_BINAER},     {"/", u'/', KL_BINAER},     {"%", u'%', KL_BINAER},
    {"&", u'D', KL_BINAER},     {"|", u'B', KL_BINAER},     {"#", u'G', KL_BINAER},
    {"~", u'F', KL_PRAEFIX},    {"^", u'^', KL_POTENZ},     {"(", u'(', KL_AUF},
    {")", u')', KL_ZU},
};

// Function names whose every occurrence must open a parenthesis.
struct Funktion {
  const char* pszName;
  const char* pszLonger;  // the longer function that this name begins, or null
};
constexpr Funktion kFunktionen[] = {
    {"SIN", "SINH("}, {"SINH", nullptr}, {"COS", "COSH("}, {"COSH", nullptr},
    {"TAN", "TANH("}, {"TANH", nullptr}, {"ABS", nullptr}, {"EXP", nullptr},
    {"LN", nullptr},  {"LOG", nullptr},  {"SQR", "SQRT("}, {"SQRT", nullptr},
};

// The text at p begins with the 8-bit word.
bool StartsWith(const TCHAR* p, std::size_t nLeft, const char* pszWord) {
  const std::size_t n = std::strlen(pszWord);
  if (n > nLeft) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != static_cast<TCHAR>(pszWord[i])) return false;
  return true;
}

bool IsDigit(TCHAR ch) { return ch >= u'0' && ch <= u'9'; }

// Priority group of an operator token.
WORD Gruppe(TCHAR chToken, DWORD dwClass) {
  // The smallest group splits a range first and so binds weakest. Equal groups work from left to
  // right, so 2^3^2 is (2^3)^2 = 64.
  if (dwClass == KL_POTENZ) return 3;
  // Bitwise NOT is as weak as +: ~X1*2 becomes ~(X1*2), while SIN(X1)*2 multiplies the sine.
  if (dwClass == KL_PRAEFIX) return chToken == u'F' ? 1 : 3;
  if (chToken == u'*' || chToken == u'/') return 2;
  // Comparisons and logic words stand in group 1 beside + and -, so 3<2+2 is (3<2)+2 = 2;
  // parentheses are needed for another order.
  return chToken == u'%' ? 3 : 1;
}

// The operation of an operator token, OP_NONE when it has none.
DWORD OperationOf(TCHAR chToken, DWORD dwClass) {
  struct Zuordnung {
    TCHAR ch;
    DWORD op;
  };
  static constexpr Zuordnung kBinaer[] = {
      {u'+', OP_ADD},    {u'-', OP_SUB},   {u'*', OP_MUL},   {u'/', OP_DIV},   {u'%', OP_MOD},
      {u'^', OP_POW},    {u'<', OP_LT},    {u'U', OP_LE},    {u'N', OP_NE},    {u'>', OP_GT},
      {u'R', OP_GE},     {u'M', OP_EQ},    {u'&', OP_AND},   {u'|', OP_OR},    {u'#', OP_XOR},
      {u'!', OP_NAND},   {u'?', OP_NOR},   {u'D', OP_BITAND}, {u'B', OP_BITOR}, {u'G', OP_BITXOR},
  };
  static constexpr Zuordnung kPraefix[] = {
      {u'F', OP_BITNOT}, {u'~', OP_NOT},  {u'A', OP_ABS},  {u'Q', OP_SQR},  {u'W', OP_SQRT},
      {u'E', OP_EXP},    {u'L', OP_LN},   {u'O', OP_LOG},  {u'S', OP_SIN},  {u'C', OP_COS},
      {u'T', OP_TAN},    {u'H', OP_SINH}, {u'I', OP_COSH}, {u'J', OP_TANH},
  };
  // KL_POTENZ falls to the binary table, where ^ stands. An operator token added to kWorte needs
  // an entry in one of the two, else BuildRange ends with FORMEL_OPERATION.
  for (const Zuordnung& z : dwClass == KL_PRAEFIX ? std::span<const Zuordnung>(kPraefix)
                                                  : std::span<const Zuordnung>(kBinaer))
    if (z.ch == chToken) return z.op;
  return OP_NONE;
}

// Whether a '*' goes between a token of class `links` and one of class `rechts`.
bool NeedsProduct(DWORD links, DWORD rechts) {
  const bool operandOrGroup = rechts == KL_VARIABLE || rechts == KL_AUF || rechts == KL_PRAEFIX ||
                              rechts == KL_KONSTANTE;
  switch (links) {
    case KL_ZAHL:
      return operandOrGroup;
    case KL_VARIABLE:
    case KL_KONSTANTE:
    case KL_ZU:
      // X takes at most two digits, so a digit after a complete variable is a factor: X123 is
      // X12*3.
      return operandOrGroup || rechts == KL_ZAHL;
    default:
      return false;
  }
}

}  // namespace

// A leaf has no children, a prefix operation just pRight, a two-sided one both; NodeValue tells
// them apart by these pointers. For OP_VAR, wOperand is the index into the slot's variable table.
// A constant's node holds no index, since its position follows from the order of evaluation.
struct CMatheOb::CFormelKnoten {
  DWORD nOperation;
  WORD wOperand;
  CFormelKnoten* pLeft;
  CFormelKnoten* pRight;
};

// ---- Scan ----

DWORD CMatheOb::ScanFormel(LPCTSTR pszFormel) {
  // The order is fixed: CheckFunctions reads the upper-cased text that Classify replaces, and
  // priorities come last because inserted products shift the positions. The text 2x1 + 3 turns
  // into 2X1+3, then into tokens, and with the product into 2*X1+3.
  DWORD dwCode = CopyText(pszFormel);
  if (dwCode == FORMEL_OK) dwCode = CheckFunctions();
  if (dwCode == FORMEL_OK) dwCode = Classify();
  if (dwCode == FORMEL_OK) dwCode = InsertImplicitProducts();
  if (dwCode == FORMEL_OK) dwCode = CheckOperatorPairs();
  if (dwCode == FORMEL_OK) dwCode = SetPriorities();
  return dwCode;
}

// Reads to the end of the text or the first line feed; null counts as empty. Spaces count against
// the length of m_szQuelle but do not reach m_szToken, so 1 2 is read as 12.
DWORD CMatheOb::CopyText(LPCTSTR pszFormel) {
  m_nTokens = 0;
  m_szToken[0] = 0;
  UINT nQuelle = 0;
  for (const TCHAR* p = pszFormel; p != nullptr && *p != 0 && *p != u'\n'; ++p) {
    if (nQuelle == MAX_QUELLTEXT) return FORMEL_LAENGE;
    m_szQuelle[nQuelle++] = *p;
    if (*p == u' ') continue;
    if (m_nTokens == MAX_TOKENTEXT) return FORMEL_LAENGE;
    m_szToken[m_nTokens++] = (*p >= u'a' && *p <= u'z') ? static_cast<TCHAR>(*p - u'a' + u'A') : *p;
  }
  m_szQuelle[nQuelle] = 0;
  m_szToken[m_nTokens] = 0;
  return FORMEL_OK;
}

DWORD CMatheOb::CheckFunctions() const {
  for (const Funktion& f : kFunktionen) {
    const std::size_t nName = std::strlen(f.pszName);
    for (UINT i = 0; i < m_nTokens; ++i) {
      const TCHAR* p = m_szToken + i;
      const std::size_t nLeft = m_nTokens - i;
      if (!StartsWith(p, nLeft, f.pszName)) continue;
      if (nName < nLeft && p[nName] == u'(') continue;
      if (f.pszLonger != nullptr && StartsWith(p, nLeft, f.pszLonger)) continue;
      // For example SINX1, which has neither the parenthesis nor a longer name behind SIN.
      return FORMEL_FUNKTION;
    }
  }
  return FORMEL_OK;
}

// Reduces the upper-cased text to token characters and their classes.
DWORD CMatheOb::Classify() {
  TCHAR szText[MAX_TOKENTEXT + 1];
  const UINT nText = m_nTokens;
  // m_szToken is overwritten from its start while the text is still being read, so the text is
  // read from a copy.
  std::memcpy(szText, m_szToken, sizeof(TCHAR) * (nText + 1));
  m_nTokens = 0;
  // No bounds check here: a word yields at most as many tokens as it has characters, and the 0
  // before a leading minus, the one exception, is checked below.
  auto append = [this](TCHAR ch, DWORD dwClass) {
    m_szToken[m_nTokens] = ch;
    m_adwKlasse[m_nTokens++] = dwClass;
  };
  UINT i = 0;
  while (i < nText) {
    const TCHAR ch = szText[i];
    const bool atGroupStart = m_nTokens == 0 || m_adwKlasse[m_nTokens - 1] == KL_AUF;
    // Digits and dots alone make a number. 1E3 is no power of ten but 1*E*3, about 8.15.
    if (IsDigit(ch) || ch == u'.') {
      append(ch, KL_ZAHL);
      ++i;
    } else if (ch == u'+' || ch == u'-') {
      ++i;
      // A sign counts as leading at the start and after an opening parenthesis: -3+X1 becomes
      // 0-3+X1 and SIN(-X1) becomes SIN(0-X1), while 2*-3 later fails in CheckOperatorPairs.
      if (atGroupStart && ch == u'+') continue;
      if (atGroupStart) {
        // The 0 in front of a leading minus moves the rest of the text up by one.
        if (m_nTokens + (nText - i + 1) >= MAX_TOKENTEXT - 1) return FORMEL_LAENGE;
        append(u'0', KL_ZAHL);
      }
      append(ch, KL_BINAER);
    } else if (ch == u'X' && !StartsWith(szText + i, nText - i, "XOR")) {
      UINT nDigits = 0;
      UINT nNumber = 0;
      while (nDigits < 2 && i + 1 + nDigits < nText && IsDigit(szText[i + 1 + nDigits]))
        nNumber = nNumber * 10 + (szText[i + 1 + nDigits++] - u'0');
      if (nDigits == 0) return FORMEL_ZEICHEN;
      append(kVarMarker, KL_VARIABLE);
      // The number itself is stored as a character code, so X42 holds the code of * and X0 a zero.
      // Later steps have to go by the class and by m_nTokens, not by the character or a
      // terminator.
      append(static_cast<TCHAR>(nNumber), KL_VARIABLE);
      i += 1 + nDigits;
    } else {
      const Wort* pWort = nullptr;
      // E is the constant unless it begins EXP(, which stands earlier in the table.
      for (const Wort& w : kWorte) {
        if (StartsWith(szText + i, nText - i, w.pszText)) {
          pWort = &w;
          break;
        }
      }
      if (pWort == nullptr) return FORMEL_ZEICHEN;
      const std::size_t nLen = std::strlen(pWort->pszText);
      append(pWort->chToken, pWort->dwClass);
      // A function keeps its parenthesis as a token of its own.
      if (pWort->dwClass == KL_PRAEFIX && pWort->pszText[nLen - 1] == '(') append(u'(', KL_AUF);
      i += static_cast<UINT>(nLen);
    }
  }
  m_szToken[m_nTokens] = 0;
  return FORMEL_OK;
}

// The end of the token at nPos: a number is a run of number characters, a variable two
// characters, everything else one.
UINT CMatheOb::TokenEnd(UINT nPos) const {
  // nPos has to be the first character of a token. The fixed width keeps X1X2 apart, where all
  // four entries have the same class.
  if (m_adwKlasse[nPos] == KL_VARIABLE) return nPos + 2;
  if (m_adwKlasse[nPos] != KL_ZAHL) return nPos + 1;
  while (nPos < m_nTokens && m_adwKlasse[nPos] == KL_ZAHL) ++nPos;
  return nPos;
}

BOOL CMatheOb::InsertToken(UINT nPos, TCHAR ch, DWORD dwClass) {
  if (m_nTokens >= MAX_TOKENTEXT - 1) return FALSE;
  std::memmove(m_szToken + nPos + 1, m_szToken + nPos, sizeof(TCHAR) * (m_nTokens - nPos + 1));
  std::memmove(m_adwKlasse + nPos + 1, m_adwKlasse + nPos, sizeof(DWORD) * (m_nTokens - nPos));
  m_szToken[nPos] = ch;
  m_adwKlasse[nPos] = dwClass;
  ++m_nTokens;
  return TRUE;
}

DWORD CMatheOb::InsertImplicitProducts() {
  if (m_nTokens == 0) return FORMEL_OK;
  UINT nPos = 0;
  for (UINT nNext = TokenEnd(nPos); nNext < m_nTokens; nNext = TokenEnd(nPos)) {
    if (NeedsProduct(m_adwKlasse[nPos], m_adwKlasse[nNext])) {
      if (!InsertToken(nNext, u'*', KL_BINAER)) return FORMEL_LAENGE;
      ++nNext;
    }
    nPos = nNext;
  }
  return FORMEL_OK;
}

DWORD CMatheOb::CheckOperatorPairs() const {
  // ^ and prefix operators are classes of their own: 2*~X1 is allowed, and 2^-3 passes here and
  // ends in BuildRange with FORMEL_OPERAND for the empty range after ^.
  for (UINT i = 1; i < m_nTokens; ++i)
    if (m_adwKlasse[i - 1] == KL_BINAER && m_adwKlasse[i] == KL_BINAER) return FORMEL_OPERATOREN;
  return FORMEL_OK;
}

DWORD CMatheOb::SetPriorities() {
  int nDepth = 0;
  for (UINT i = 0; i < m_nTokens; ++i) {
    const DWORD dwClass = m_adwKlasse[i];
    m_awPrio[i] = kKeinOperator;
    if (dwClass == KL_AUF) {
      // A level is worth 4, more than the highest group 3, so everything inside parentheses binds
      // tighter than what is outside: in (1+2)*3 the + gets 5 and the * gets 2, and the split
      // falls on the *.
      nDepth += 4;
    } else if (dwClass == KL_ZU) {
      nDepth -= 4;
      if (nDepth < 0) return FORMEL_KLAMMERN;
    } else if (dwClass == KL_BINAER || dwClass == KL_PRAEFIX || dwClass == KL_POTENZ) {
      m_awPrio[i] = static_cast<WORD>(nDepth + Gruppe(m_szToken[i], dwClass));
    }
  }
  return nDepth == 0 ? FORMEL_OK : FORMEL_KLAMMERN;
}

// ---- Build ----

DWORD CMatheOb::BuildFormel(UINT nSlot, UINT nSources, const DWORD* pVarNumbers) {
  if (nSlot >= MAX_FORMELN) return FORMEL_SPEICHER;  // no slot to hold the tree
  // All slots share m_adKonstanten, and slot 0 starts it over. Slots therefore have to be built in
  // ascending order, as CompileFormel does.
  if (nSlot == 0) m_nKonstCount = 0;
  CFormelKnoten* pRoot = nullptr;
  const DWORD dwCode = BuildRange(0, m_nTokens, nSources, pVarNumbers, &pRoot);
  if (dwCode != FORMEL_OK) return dwCode;
  FreeTree(m_aFormeln[nSlot].pRoot);
  m_aFormeln[nSlot].pRoot = pRoot;
  // CalcFormel starts here and reads downwards. With 2*X1+3 in slot 0 the array holds 2 and 3, and
  // the last index is 1.
  m_aFormeln[nSlot].nLastKonstante = m_nKonstCount > 0 ? m_nKonstCount - 1 : 0;
  return FORMEL_OK;
}

// Builds the tokens nFirst .. nFirst + nLength - 1 into *ppNode; on failure nothing of the
// range stays allocated.
DWORD CMatheOb::BuildRange(UINT nFirst, UINT nLength, UINT nSources, const DWORD* pVarNumbers,
                           CFormelKnoten** ppNode) {
  *ppNode = nullptr;
  // An operator lacking an operand leads here, such as 2* with nothing behind it.
  if (nLength == 0) return FORMEL_OPERAND;
  // Leaves and prefix nodes do not write pLeft, and a failed node goes to FreeTree, so the memory
  // has to come zero-filled.
  auto* pNode = static_cast<CFormelKnoten*>(c_qvtoolsMAlloc(nullptr, sizeof(CFormelKnoten)));
  if (pNode == nullptr) return FORMEL_SPEICHER;

  // The split point: the operator of the smallest priority, the rightmost of equal ones. A
  // prefix operator counts only where it begins the range, opening parentheses aside, so
  // that (SIN(X1)) keeps its function.
  UINT nSplit = nFirst + nLength;
  WORD wBest = kKeinOperator;
  bool bAtStart = true;
  for (UINT i = nFirst; i < nFirst + nLength; ++i) {
    const bool bPrefixCounts = bAtStart;
    bAtStart = bAtStart && m_adwKlasse[i] == KL_AUF;
    if (m_awPrio[i] == kKeinOperator) continue;
    if (m_adwKlasse[i] == KL_PRAEFIX && !bPrefixCounts) continue;
    // The <= makes operators of equal priority work from left to right: 8-3-2 splits at the second
    // minus into (8-3)-2 = 3, where < would give 8-(3-2) = 7.
    if (m_awPrio[i] <= wBest) {
      wBest = m_awPrio[i];
      nSplit = i;
    }
  }

  DWORD dwCode = FORMEL_OK;
  if (nSplit == nFirst + nLength) {
    dwCode = BuildOperand(pNode, nFirst, nLength, nSources, pVarNumbers);
  } else {
    pNode->nOperation = OperationOf(m_szToken[nSplit], m_adwKlasse[nSplit]);
    if (pNode->nOperation == OP_NONE) dwCode = FORMEL_OPERATION;
    // Left before right stores the constants in the order of the text, which NodeValue relies on.
    // A prefix operation leaves pLeft null.
    if (dwCode == FORMEL_OK && m_adwKlasse[nSplit] != KL_PRAEFIX)
      dwCode = BuildRange(nFirst, nSplit - nFirst, nSources, pVarNumbers, &pNode->pLeft);
    if (dwCode == FORMEL_OK)
      dwCode = BuildRange(nSplit + 1, nFirst + nLength - nSplit - 1, nSources, pVarNumbers,
                          &pNode->pRight);
  }
  if (dwCode != FORMEL_OK) {
    FreeTree(pNode);
    return dwCode;
  }
  *ppNode = pNode;
  return FORMEL_OK;
}

DWORD CMatheOb::BuildOperand(CFormelKnoten* pNode, UINT nFirst, UINT nLength, UINT nSources,
                             const DWORD* pVarNumbers) {
  UINT i = nFirst;
  // Splitting inside parentheses leaves unpaired ones: (X1+X2) gives the ranges (X1 and X2).
  // Opening ones are skipped here, and closing ones behind the operand are not read.
  while (i < nFirst + nLength && m_adwKlasse[i] != KL_ZAHL && m_adwKlasse[i] != KL_VARIABLE &&
         m_adwKlasse[i] != KL_KONSTANTE)
    ++i;
  if (i == nFirst + nLength) return FORMEL_OPERAND;

  switch (m_adwKlasse[i]) {
    case KL_VARIABLE: {
      const UINT n = m_szToken[i + 1];
      if (n == 0) return FORMEL_VARIABLE;
      // pVarNumbers counts from 0, formulas from 1: with the numbers 4 and 7, X5 gets index 0 and
      // X8 index 1. Without a match, X3 means index 2.
      UINT nIndex = n - 1;
      for (UINT k = 0; pVarNumbers != nullptr && k < nSources; ++k) {
        if (pVarNumbers[k] == n - 1) {
          nIndex = k;
          break;
        }
      }
      if (nIndex >= nSources) return FORMEL_VARIABLE;
      pNode->nOperation = OP_VAR;
      pNode->wOperand = static_cast<WORD>(nIndex);
      return FORMEL_OK;
    }
    case KL_KONSTANTE:
      return AddKonstante(pNode, m_szToken[i] == u'e' ? kE : kPi);
    default: {
      const UINT nEnd = TokenEnd(i);
      // A dot may lead or end a number, as in .5 or 5., but a lone dot is refused.
      const bool bValid = IsDigit(m_szToken[i]) || (i + 1 < nEnd && IsDigit(m_szToken[i + 1]));
      if (!bValid) return FORMEL_ZAHL;
      TCHAR szZahl[kMaxZahl + 1];
      const UINT nZahl = nEnd - i < kMaxZahl ? nEnd - i : kMaxZahl;
      std::memcpy(szZahl, m_szToken + i, sizeof(TCHAR) * nZahl);
      szZahl[nZahl] = 0;
      return AddKonstante(pNode, QV_strtod(szZahl, nullptr));
    }
  }
}

// The value's place in the array is its only link to the formula, so the order of these calls must
// stay the exact reverse of the reading order in NodeValue.
DWORD CMatheOb::AddKonstante(CFormelKnoten* pNode, double dValue) {
  if (m_nKonstCount >= MAX_KONSTANTEN) return FORMEL_KONSTANTEN;
  m_adKonstanten[m_nKonstCount++] = dValue;
  pNode->nOperation = OP_KONST;
  return FORMEL_OK;
}

void CMatheOb::FreeTree(CFormelKnoten* pNode) {
  if (pNode == nullptr) return;
  FreeTree(pNode->pLeft);
  FreeTree(pNode->pRight);
  c_PtrFree(pNode);
}

// ---- Store ----

BOOL CMatheOb::AllocVarTable(UINT nSlot, UINT nSources) {
  CSingleLock lock(&m_csEval, TRUE);
  if (nSlot >= MAX_FORMELN) return FALSE;
  auto* pTable = static_cast<const double**>(c_qvtoolsMAlloc(nullptr, sizeof(double*) * nSources));
  if (pTable == nullptr) return FALSE;
  c_PtrFree(m_apVarTables[nSlot]);
  m_apVarTables[nSlot] = pTable;
  m_anVarCounts[nSlot] = nSources;
  return TRUE;
}

void CMatheOb::SetVarPtr(UINT nSlot, UINT nSource, const double* pValue) {
  if (nSlot >= MAX_FORMELN || nSource >= m_anVarCounts[nSlot]) return;
  // Stores the address, not the value: the double has to outlive the formula, and each calculation
  // reads what it holds then.
  m_apVarTables[nSlot][nSource] = pValue;
}

BOOL CMatheOb::CompileFormel(LPCTSTR pszFormel, UINT nSources, const DWORD* pVarNumbers,
                             const double* const* ppValues, UINT* pnSlot, DWORD* pdwCode) {
  *pdwCode = ScanFormel(pszFormel);
  // With all slots taken the result is FALSE although the code says FORMEL_OK, and the same goes
  // for a failed AllocVarTable below; callers have to look at the return value.
  if (*pdwCode != FORMEL_OK || m_nFormelCount >= MAX_FORMELN) return FALSE;
  const UINT nSlot = m_nFormelCount;
  *pdwCode = BuildFormel(nSlot, nSources, pVarNumbers);
  if (*pdwCode != FORMEL_OK) return FALSE;
  if (!AllocVarTable(nSlot, nSources)) {
    FreeFormel(nSlot);
    return FALSE;
  }
  for (UINT i = 0; i < nSources; ++i) SetVarPtr(nSlot, i, ppValues[i]);
  *pnSlot = nSlot;
  // Counted last, so that a failed compile leaves the slot for the next formula.
  ++m_nFormelCount;
  return TRUE;
}

void CMatheOb::FreeFormel(UINT nSlot) {
  CSingleLock lock(&m_csEval, TRUE);
  if (nSlot >= MAX_FORMELN) return;
  FreeTree(m_aFormeln[nSlot].pRoot);
  m_aFormeln[nSlot] = CFormelSlot{};
  m_apVarTables[nSlot] = static_cast<const double**>(c_PtrFree(m_apVarTables[nSlot]));
  m_anVarCounts[nSlot] = 0;
}

void CMatheOb::FreeAllFormeln() {
  CSingleLock lock(&m_csEval, TRUE);
  // FreeFormel enters m_csEval again, so the lock has to admit the same thread twice.
  for (UINT nSlot = 0; nSlot < m_nFormelCount; ++nSlot) FreeFormel(nSlot);
  m_nFormelCount = 0;
}

// ---- Evaluation ----

double CMatheOb::CalcFormel(UINT nSlot, DWORD* pdwError) {
  // The error code, the current slot and the constant position are members used throughout the
  // recursion, so two calculations must not overlap.
  CSingleLock lock(&m_csEval, TRUE);
  m_dwError = CALC_OK;
  double dResult = 0.0;
  if (nSlot < MAX_FORMELN) {
    m_nCurrentSlot = nSlot;
    m_nKonstPos = m_aFormeln[nSlot].nLastKonstante;
    if (m_aFormeln[nSlot].pRoot != nullptr) dResult = NodeValue(m_aFormeln[nSlot].pRoot);
  }
  // An error already in *pdwError stays, so one variable can collect the first error of several
  // formulas; it has to start at 0.
  if (pdwError != nullptr && *pdwError == 0) *pdwError = m_dwError;
  return dResult;
}

// The right operand is computed before the left one, so the constants of a formula are read
// from its last one downwards.
double CMatheOb::NodeValue(const CFormelKnoten* pNode) {
  if (pNode->nOperation == OP_NONE) return 0.0;
  if (pNode->pLeft == nullptr && pNode->pRight == nullptr) return Apply(pNode->nOperation, pNode->wOperand, 0.0);
  // Both sides are computed even for AND and OR, because a skipped side would leave its constants
  // unread and shift the rest. In 10-4/2 the constants are read as 2, 4, 10 and give 8.
  const double b = NodeValue(pNode->pRight);
  if (pNode->pLeft == nullptr) return Apply(pNode->nOperation, b, 0.0);
  const double a = NodeValue(pNode->pLeft);
  return Apply(pNode->nOperation, a, b);
}

double CMatheOb::Fail(DWORD dwError) {
  if (m_dwError == CALC_OK) m_dwError = dwError;
  return 0.0;
}

double CMatheOb::Apply(DWORD nOperation, double a, double b) {
  // Operations that compute even after an earlier failure.
  switch (nOperation) {
    case OP_VAR: {
      const UINT nSource = static_cast<UINT>(a);
      if (nSource >= m_anVarCounts[m_nCurrentSlot]) return 0.0;
      const double* pValue = m_apVarTables[m_nCurrentSlot][nSource];
      return pValue != nullptr ? *pValue : 0.0;
    }
    case OP_POW:
      if (a == 0.0 && b < 0.0) return Fail(CALC_POW_NULL);
      if (b < -32768.0 || b > 32767.0) return Fail(CALC_POW_RANGE);
      return std::pow(a, b);
    case OP_LT: return a < b ? 1.0 : 0.0;
    case OP_LE: return a <= b ? 1.0 : 0.0;
    case OP_NE: return a != b ? 1.0 : 0.0;
    case OP_GT: return a > b ? 1.0 : 0.0;
    case OP_GE: return a >= b ? 1.0 : 0.0;
    case OP_EQ: return a == b ? 1.0 : 0.0;
    case OP_AND: return (a != 0.0 && b != 0.0) ? 1.0 : 0.0;
    case OP_OR: return (a != 0.0 || b != 0.0) ? 1.0 : 0.0;
    case OP_XOR: return ((a != 0.0) != (b != 0.0)) ? 1.0 : 0.0;
    case OP_NAND: return (a != 0.0 && b != 0.0) ? 0.0 : 1.0;
    case OP_NOR: return (a != 0.0 || b != 0.0) ? 0.0 : 1.0;
    case OP_NOT: return a == 0.0 ? 1.0 : 0.0;
    case OP_BITAND: return static_cast<double>(DoubleToDword(a) & DoubleToDword(b));
    case OP_BITOR: return static_cast<double>(DoubleToDword(a) | DoubleToDword(b));
    case OP_BITXOR: return static_cast<double>(DoubleToDword(a) ^ DoubleToDword(b));
    case OP_BITNOT: return static_cast<double>(~DoubleToDword(a));
    default: break;
  }
  // The rest yields 0.0 once a failure is recorded; a constant read then keeps its position.
  if (m_dwError != CALC_OK) return 0.0;
  switch (nOperation) {
    // Reads first and then steps down, stopping at index 0: from a start at 1, two reads return
    // entry 1 and then entry 0.
    case OP_KONST: return m_adKonstanten[m_nKonstPos > 0 ? m_nKonstPos-- : 0];
    case OP_ADD: return a + b;
    case OP_SUB: return a - b;
    case OP_MUL: return a * b;
    case OP_DIV: return b == 0.0 ? Fail(CALC_DIV_NULL) : a / b;
    case OP_MOD: {
      const DWORD nDivisor = DoubleToDword(b);
      return nDivisor == 0 ? Fail(CALC_DIV_NULL) : static_cast<double>(DoubleToDword(a) % nDivisor);
    }
    case OP_ABS: return std::fabs(a);
    case OP_SQR: return a * a;
    case OP_EXP: return std::exp(a);
    case OP_SIN: return std::sin(a);
    case OP_COS: return std::cos(a);
    case OP_TAN: return std::tan(a);
    case OP_SINH: return std::sinh(a);
    case OP_COSH: return std::cosh(a);
    case OP_TANH: return std::tanh(a);
    case OP_LN:
    case OP_LOG:
      if (a < 0.0) return Fail(CALC_LOG_NEG);
      if (a == 0.0) return Fail(CALC_LOG_NULL);
      return nOperation == OP_LN ? std::log(a) : std::log10(a);
    case OP_SQRT:
      if (a < 0.0) {
        // A negative argument records the error but still yields the root of its amount: SQRT(X1)
        // with -9 gives 3.
        Fail(CALC_SQRT_NEG);
        return std::sqrt(-a);
      }
      return std::sqrt(a);
    default: return 0.0;
  }
}
