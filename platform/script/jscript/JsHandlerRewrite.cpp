/*
 * Renames JScript's "function Item::Event" declarations to plain identifiers that a JavaScript
 * compiler accepts. The text is scanned once from left to right, one token a step, stepping over
 * comments, strings and regular expressions so that nothing inside them is renamed. A replacement
 * is made in place and keeps the length, so later positions stay valid. The name built for a
 * look-up uses the same separator as the rewriting, and the two must agree.
 */
#include "jscript/JsHandlerRewrite.h"

#include <array>
#include <string_view>

namespace vyn::script {

namespace {

// "::" becomes "$$": a valid identifier of the same length that no handler-free script uses.
constexpr std::u16string_view kSeparator = u"$$";

bool IsIdentifierStart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c >= 0x80;
}
bool IsIdentifierPart(char16_t c) { return IsIdentifierStart(c) || (c >= u'0' && c <= u'9'); }
bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0xA0 ||
         c == 0xFEFF || c == 0x2028 || c == 0x2029;
}

// After these words an expression starts, so a '/' opens a regular expression.
bool KeywordBeforeExpression(std::u16string_view word) {
  // Other words are taken as operands, after which a '/' divides: "return /x/" holds a regular
  // expression, "a / x" does not.
  static constexpr std::array<std::u16string_view, 12> kWords = {
      u"return", u"typeof", u"instanceof", u"in", u"of", u"new", u"delete", u"void", u"throw", u"case", u"do", u"else"};
  for (std::u16string_view keyword : kWords)
    if (word == keyword) return true;
  return false;
}

// A small scanner for one use: Run moves the text out at the end. m_pos is the next unread
// character, and m_regexAllowed tells how a '/' met there is read.
class Rewriter {
 public:
  explicit Rewriter(std::u16string code) : m_code(std::move(code)) {}

  std::u16string Run() {
    while (m_pos < m_code.size()) Step();
    return std::move(m_code);
  }

 private:
  // Gives 0 past the end, which is neither a space nor part of an identifier, so look-ahead loops
  // stop there without a check of their own.
  char16_t At(size_t pos) const { return pos < m_code.size() ? m_code[pos] : 0; }

  void Step() {
    const char16_t c = m_code[m_pos];
    if (IsSpace(c)) {
      ++m_pos;
    } else if (c == u'/' && At(m_pos + 1) == u'/') {
      SkipLineComment();
    } else if (c == u'/' && At(m_pos + 1) == u'*') {
      SkipBlockComment();
    } else if (c == u'\'' || c == u'"' || c == u'`') {
      SkipQuoted(c);
      m_regexAllowed = false;
    } else if (c == u'/' && m_regexAllowed) {
      SkipRegex();
      m_regexAllowed = false;
    } else if (IsIdentifierStart(c)) {
      Word();
    } else if (c >= u'0' && c <= u'9') {
      while (IsIdentifierPart(At(m_pos)) || At(m_pos) == u'.') ++m_pos;
      m_regexAllowed = false;
    } else {
      ++m_pos;
      // A closing bracket is taken as the end of a value, so a '/' after it divides. After other
      // punctuation, as in "x = /y/", an operand is expected.
      m_regexAllowed = c != u')' && c != u']' && c != u'}';
    }
  }

  void SkipLineComment() {
    while (m_pos < m_code.size() && m_code[m_pos] != u'\n' && m_code[m_pos] != u'\r') ++m_pos;
  }
  void SkipBlockComment() {
    const size_t end = m_code.find(u"*/", m_pos + 2);
    // An unclosed comment takes the rest of the text.
    m_pos = end == std::u16string::npos ? m_code.size() : end + 2;
  }
  void SkipQuoted(char16_t quote) {
    ++m_pos;
    while (m_pos < m_code.size() && m_code[m_pos] != quote) {
      // Steps over the backslash, so that the character after it, perhaps the quote itself, does
      // not end the string.
      if (m_code[m_pos] == u'\\') ++m_pos;
      if (quote != u'`' && At(m_pos) == u'\n') return;  // an unterminated string ends with its line
      ++m_pos;
    }
    ++m_pos;
  }
  void SkipRegex() {
    ++m_pos;
    bool inClass = false;
    while (m_pos < m_code.size()) {
      const char16_t c = m_code[m_pos];
      if (c == u'\n' || c == u'\r') return;
      if (c == u'\\') {
        // This may step past the end of the text; the loop conditions and At allow for that.
        m_pos += 2;
        continue;
      }
      ++m_pos;
      if (c == u'[') inClass = true;
      if (c == u']') inClass = false;
      // A '/' within brackets does not close the expression, as in /[/]/.
      if (c == u'/' && !inClass) break;
    }
    while (IsIdentifierPart(At(m_pos))) ++m_pos;  // flags
  }

  void Word() {
    const size_t start = m_pos;
    while (IsIdentifierPart(At(m_pos))) ++m_pos;
    // The view points into m_code, so it must not be used after RenameHandler, which may replace
    // part of that text.
    const std::u16string_view word(m_code.data() + start, m_pos - start);
    m_regexAllowed = KeywordBeforeExpression(word);
    if (word == u"function") RenameHandler();
  }

  // After "function": an identifier, "::" and an identifier, with white space (no comments)
  // between them.
  void RenameHandler() {
    // The look-ahead uses its own position. If the pattern does not match, m_pos is unchanged and
    // scanning goes on right after "function".
    size_t pos = SkipSpaces(m_pos);
    if (!IsIdentifierStart(At(pos))) return;
    while (IsIdentifierPart(At(pos))) ++pos;
    const size_t itemEnd = pos;
    pos = SkipSpaces(pos);
    if (At(pos) != u':' || At(pos + 1) != u':') return;
    const size_t separator = pos;
    pos = SkipSpaces(pos + 2);
    if (!IsIdentifierStart(At(pos))) return;
    // The item, separator and event become one name: the spaces around "::" are dropped and
    // the line is padded at the event's end so that it keeps its length.
    const size_t eventStart = pos;
    while (IsIdentifierPart(At(pos))) ++pos;
    const std::u16string event = m_code.substr(eventStart, pos - eventStart);
    // The spaces on both sides of "::" are counted: for "Button1 :: onclick" the gap is 1 + 1, and
    // the result is "Button1$$onclick" with two spaces after it, 18 characters as before.
    const size_t gap = (separator - itemEnd) + (eventStart - separator - 2);
    std::u16string name = std::u16string(kSeparator) + event + std::u16string(gap, u' ');
    m_code.replace(itemEnd, pos - itemEnd, name);
    m_pos = itemEnd + name.size();
    m_regexAllowed = false;
  }

  // Stops at a line feed, so a declaration that is split there is not renamed.
  size_t SkipSpaces(size_t pos) const {
    while (pos < m_code.size() && IsSpace(m_code[pos]) && m_code[pos] != u'\n') ++pos;
    return pos;
  }

  std::u16string m_code;
  size_t m_pos = 0;
  // True at the start, because a text may begin with a regular expression.
  bool m_regexAllowed = true;
};

}  // namespace

// The item Button1 and the event onclick give "Button1$$onclick". The parts are joined as they
// are, so their case must match the declaration's.
std::u16string HandlerFunctionName(const std::u16string& item, const std::u16string& event) {
  return item + std::u16string(kSeparator) + event;
}

std::u16string RewriteHandlerDeclarations(const std::u16string& code) { return Rewriter(code).Run(); }

}  // namespace vyn::script
