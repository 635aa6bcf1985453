/*
 * Turns script text into tokens in one forward pass. Run calls Step until the text is used up;
 * Step notes where a token starts and picks a reader by the first character. The reader moves
 * m_pos past what it took and passes the token to Add, which stamps it with the noted start.
 * Blanks, comments and continued line ends yield no token. Input that fits no rule throws
 * SyntaxError with the position reached.
 */
#include "VbsLexer.h"

#include <cmath>

#include "VbsErrors.h"

namespace vbscript {

namespace {

bool IsNameStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c > 0x7F; }
bool IsNameChar(char16_t c) { return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0; }

// 99 is above both bases in use, so DigitValue(c) < base is the whole test for a digit: '8' gives
// 8, which passes for base 16 and fails for base 8.
int DigitValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return 99;
}

class Lexer {
 public:
  Lexer(const std::u16string& text, ULONG startLine) : m_text(text), m_line(startLine) {}

  std::vector<Token> Run() {
    while (m_pos < m_text.size()) Step();
    // Step left these at the start of the last thing it read, so the closing tokens need the end
    // position set here.
    m_tokenStart = m_pos;
    m_tokenLine = m_line;
    m_tokenColumn = Column();
    Add(TokenKind::StatementEnd, u"");
    Add(TokenKind::End, u"");
    return std::move(m_tokens);
  }

 private:
  // Past the end this gives 0, which is no blank, digit, name character or symbol, so lookahead
  // needs no bounds check.
  char16_t At(size_t offset = 0) const { return m_pos + offset < m_text.size() ? m_text[m_pos + offset] : 0; }
  LONG Column() const { return static_cast<LONG>(m_pos - m_lineStart); }

  [[noreturn]] void Fail(LONG number) const { throw SyntaxError{number, m_line, Column()}; }

  Token& Add(TokenKind kind, std::u16string text) {
    Token& token = m_tokens.emplace_back();
    token.kind = kind;
    token.text = std::move(text);
    token.line = m_tokenLine;
    token.column = m_tokenColumn;
    // Looks before the token's start, not before m_pos, which may already be past the token.
    token.afterBlank = m_tokenStart > 0 && IsBlank(m_text[m_tokenStart - 1]);
    return token;
  }

  void NewLine() {
    // \r\n counts as one line end, and a lone \r or \n as one each. SplitLines in the parser
    // counts the same way, which keeps line numbers and source lines in step.
    if (At() == u'\r' && At(1) == u'\n') ++m_pos;
    ++m_pos;
    ++m_line;
    m_lineStart = m_pos;
  }

  void SkipToLineEnd() {
    while (m_pos < m_text.size() && At() != u'\r' && At() != u'\n') ++m_pos;
  }

  // " _" followed by blanks and a line end joins the next line to this one.
  bool IsContinuation() const {
    size_t pos = m_pos + 1;
    while (pos < m_text.size() && IsBlank(m_text[pos])) ++pos;
    return pos >= m_text.size() || m_text[pos] == u'\r' || m_text[pos] == u'\n';
  }

  // Each branch must move m_pos or throw, or Run would loop forever. The order matters too: .5 is
  // tried as a number and &H1F as a literal before Symbol can take the dot or the &.
  void Step() {
    char16_t c = At();
    m_tokenStart = m_pos;
    m_tokenLine = m_line;
    m_tokenColumn = Column();
    if (IsBlank(c)) {
      ++m_pos;
    } else if (c == u'\r' || c == u'\n') {
      Add(TokenKind::StatementEnd, u"");
      NewLine();
    } else if (c == u':') {
      Add(TokenKind::StatementEnd, u":");
      ++m_pos;
    } else if (c == u'\'') {
      SkipToLineEnd();
    } else if (c == u'_' && IsContinuation()) {
      ++m_pos;
      while (IsBlank(At())) ++m_pos;
      // No StatementEnd is added, so the statement goes on, but the line is still counted.
      if (m_pos < m_text.size()) NewLine();
    } else if (IsNameStart(c)) {
      Name();
    } else if (IsDigit(c) || (c == u'.' && IsDigit(At(1)))) {
      Decimal();
    } else if (c == u'&' && RadixBase() != 0) {
      Radix();
    } else if (c == u'"') {
      String();
    } else if (c == u'#') {
      DateLiteral();
    } else {
      Symbol();
    }
  }

  void Name() {
    size_t start = m_pos;
    while (IsNameChar(At())) ++m_pos;
    std::u16string name = m_text.substr(start, m_pos - start);
    // After a dot a name is a member's, also one that is a keyword (obj.Rem).
    bool afterDot = !m_tokens.empty() && m_tokens.back().kind == TokenKind::Symbol && m_tokens.back().text == u".";
    if (!afterDot && FoldName(name) == u"rem") {
      // The line end itself is left for Step, so a StatementEnd still follows the comment.
      SkipToLineEnd();
      return;
    }
    Add(TokenKind::Identifier, std::move(name));
  }

  void Decimal() {
    size_t start = m_pos;
    bool integral = true;
    while (IsDigit(At())) ++m_pos;
    if (At() == u'.') {
      integral = false;
      ++m_pos;
      while (IsDigit(At())) ++m_pos;
    }
    // The e belongs to the number only when digits follow, as in 1e5 or 1e-5. In 1e it stays
    // behind and the check for a name start below rejects it.
    if ((At() == u'e' || At() == u'E') && (IsDigit(At(1)) || ((At(1) == u'+' || At(1) == u'-') && IsDigit(At(2))))) {
      integral = false;
      m_pos += 2;
      while (IsDigit(At())) ++m_pos;
    }
    std::string digits(m_text.begin() + start, m_text.begin() + m_pos);
    double value = std::strtod(digits.c_str(), nullptr);
    if (IsNameStart(At())) Fail(kExpectedEndOfStatement);
    Token& token = Add(TokenKind::Number, m_text.substr(start, m_pos - start));
    token.number = value;
    // A point or an exponent makes a Double even of a whole value: 1.0 is VT_R8. Otherwise the
    // size decides: 32767 is VT_I2, 32768 is VT_I4 and 2147483648 is VT_R8.
    if (!integral || value > 2147483647.0)
      token.numberType = VT_R8;
    else
      token.numberType = value <= 32767.0 ? VT_I2 : VT_I4;
  }

  // The base of the &H or &O literal at the position, or 0: &H without a digit after it is
  // the operator & before a name ("x" &hi).
  int RadixBase() const {
    const int base = (At(1) == u'H' || At(1) == u'h') ? 16 : (At(1) == u'O' || At(1) == u'o') ? 8 : 0;
    return base != 0 && DigitValue(At(2)) < base ? base : 0;
  }

  // &H and &O literals: up to four hex digits are an Integer, up to eight a Long, both taken
  // as two's complement (&HFFFF is -1). A trailing & reads the digits as a Long (&HFFFF& is
  // 65535), of the smallest type its value fits (&HFFFFFFFF& is the Integer -1).
  void Radix() {
    size_t start = m_pos;
    const int base = RadixBase();
    m_pos += 2;
    ULONGLONG value = 0;
    size_t digits = 0;
    while (DigitValue(At()) < base) {
      value = value * base + DigitValue(At());
      // Checked after each digit, so value stays far below what 64 bits hold however long the
      // literal is.
      if (value > 0xFFFFFFFFull) Fail(kSyntaxError);
      ++m_pos;
      ++digits;
    }
    const bool isLong = At() == u'&';
    if (isLong) ++m_pos;
    Token& token = Add(TokenKind::Number, m_text.substr(start, m_pos - start));
    // For hex the count of digits decides as well as the value: &H8000 is the Integer -32768,
    // while &H08000 has five digits and becomes the Long 32768. Octal goes by value alone, so
    // &O177777 is the Integer -1.
    if (!isLong && value <= 0xFFFF && (base == 16 ? digits <= 4 : value <= 0xFFFF)) {
      token.numberType = VT_I2;
      token.number = static_cast<SHORT>(static_cast<USHORT>(value));
    } else {
      token.number = static_cast<LONG>(static_cast<DWORD>(value));
      token.numberType = isLong && token.number >= -32768 && token.number <= 32767 ? VT_I2 : VT_I4;
    }
  }

  void String() {
    std::u16string value;
    ++m_pos;
    for (;;) {
      if (m_pos >= m_text.size() || At() == u'\r' || At() == u'\n') Fail(kUnterminatedString);
      if (At() == u'"') {
        // A doubled quote stands for one quote: "a""b" gives a"b. A single one ends the string.
        if (At(1) != u'"') break;
        ++m_pos;
      }
      value += At();
      ++m_pos;
    }
    ++m_pos;
    Add(TokenKind::String, std::move(value));
  }

  void DateLiteral() {
    size_t start = ++m_pos;
    while (m_pos < m_text.size() && At() != u'#' && At() != u'\r' && At() != u'\n') ++m_pos;
    // The loop above also stops at a line end or the end of the text, so a date must close on its
    // own line.
    if (At() != u'#') Fail(kSyntaxError);
    std::u16string text = m_text.substr(start, m_pos - start);
    ++m_pos;
    DATE date = 0;
    if (FAILED(VarDateFromStr(text.c_str(), LOCALE_USER_DEFAULT, 0, &date))) Fail(kSyntaxError);
    Token& token = Add(TokenKind::Date, std::move(text));
    token.number = date;
  }

  void Symbol() {
    // => and =< are >= and <=, >< is <>.
    static const std::pair<const char16_t*, const char16_t*> kTwoChar[] = {
        {u"<=", u"<="}, {u">=", u">="}, {u"<>", u"<>"}, {u"=>", u">="}, {u"=<", u"<="}, {u"><", u"<>"}};
    // Pairs are tried before single characters, or <= would come out as two symbols. The second
    // entry of a pair is the spelling the parser looks for.
    for (const auto& [pair, symbol] : kTwoChar) {
      if (At() == pair[0] && At(1) == pair[1]) {
        Add(TokenKind::Symbol, symbol);
        m_pos += 2;
        return;
      }
    }
    static const std::u16string kOneChar = u"(),.=<>+-*/\\^&";
    if (kOneChar.find(At()) == std::u16string::npos) Fail(kInvalidCharacter);
    Add(TokenKind::Symbol, std::u16string(1, At()));
    ++m_pos;
  }

  const std::u16string& m_text;
  size_t m_pos = 0;
  size_t m_lineStart = 0;
  ULONG m_line;
  size_t m_tokenStart = 0;
  ULONG m_tokenLine = 0;
  LONG m_tokenColumn = 0;
  std::vector<Token> m_tokens;
};

}  // namespace

std::vector<Token> Tokenize(const std::u16string& text, ULONG startLine) { return Lexer(text, startLine).Run(); }

// Folds A to Z only; other letters keep their case and so stay distinct in keys.
std::u16string FoldName(const std::u16string& name) {
  std::u16string folded = name;
  for (char16_t& c : folded)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return folded;
}

}  // namespace vbscript
