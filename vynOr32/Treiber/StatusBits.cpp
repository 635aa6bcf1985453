/*
 * Turns a 64-bit status word into a comma-separated list of the project's short bit names, and
 * finds the value of one such bit in a text. Both directions take the names from ShortText, so a
 * bit without a name is left out when formatting and cannot be parsed.
 */
#include "vynor/Treiber/StatusBits.h"

#include "vynor/Projekt/Projekt.h"

namespace {

constexpr int kFormatTextLength = 250;
constexpr int kParseTextLength = 200;

// Only ASCII letters, digits and the underscore belong to a word; an accented letter counts as a
// separator.
bool IsWordChar(char16_t ch) {
  return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || ch == u'_';
}

CString ShortText(CProjekt* pProjekt, int nBit, int nLength) {
  CString strText;
  if (pProjekt == nullptr) return strText;
  std::u16string buffer(static_cast<size_t>(nLength) + 1, u'\0');
  // The buffer has one character more than nLength for the terminator, and the full size is passed
  // on. A result of zero or less gives an empty text, as does a missing project.
  if (pProjekt->GetStatusBitText(buffer.data(), nLength + 1, nBit, FALSE) > 0) strText = buffer.c_str();
  return strText;
}

// The digit after the word at nPos (one separator between), or -1 when the word is none.
int DigitAfterWord(const CString& text, int nPos, int nWordLength) {
  // For the word "ab" in "ab=1" at position 0 the separator is at 2 and the digit at 3, which
  // gives 1. "xab=1" fails at the character before the word, "ab=10" at the one after the digit.
  const int nSeparator = nPos + nWordLength;
  const int nDigit = nSeparator + 1;
  if (nPos > 0 && IsWordChar(text[nPos - 1])) return -1;
  if (nDigit >= text.GetLength() || IsWordChar(text[nSeparator])) return -1;
  if (text[nDigit] != u'0' && text[nDigit] != u'1') return -1;
  if (nDigit + 1 < text.GetLength() && IsWordChar(text[nDigit + 1])) return -1;
  return text[nDigit] - u'0';
}

}  // namespace

BOOL StatusBitTakesValue(int nBit) { return (nBit >= 0 && nBit <= 15) || nBit == 20 || nBit == 27; }

void FormatStatusBits(CProjekt* pProjekt, ULONGLONG ullStatus, CString& strText, BOOL bWithValues) {
  strText.Empty();
  for (int nBit = 0; nBit < 64; ++nBit) {
    // The 64-bit constant is needed because nBit runs up to 63. Bits 21 and 22 are never listed,
    // even when set.
    if ((ullStatus & (1ULL << nBit)) == 0 || nBit == 21 || nBit == 22) continue;
    const CString strBit = ShortText(pProjekt, nBit, kFormatTextLength);
    if (strBit.IsEmpty()) continue;
    if (!strText.IsEmpty()) strText += u",";
    strText += strBit;
    if (bWithValues && StatusBitTakesValue(nBit)) strText += u"=1";
  }
}

BOOL ParseStatusBit(CProjekt* pProjekt, int nBit, LPCWSTR pszText, int& nValue) {
  nValue = 0;
  CString text(pszText != nullptr ? pszText : u"");
  CString word = ShortText(pProjekt, nBit, kParseTextLength);
  if (text.IsEmpty() || word.IsEmpty()) return FALSE;
  text.MakeLower();
  word.MakeLower();
  // A hit inside a longer word does not end the search. It goes on one character further, so that
  // a later whole word still counts.
  for (int nPos = text.Find(word); nPos >= 0; nPos = text.Find(word, nPos + 1)) {
    const int nDigit = DigitAfterWord(text, nPos, word.GetLength());
    if (nDigit < 0) continue;
    nValue = nDigit;
    return TRUE;
  }
  return FALSE;
}
