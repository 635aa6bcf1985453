#include <gtest/gtest.h>

#include "VbsErrors.h"
#include "VbsLexer.h"

namespace vbscript {
namespace {

std::u16string Kinds(const std::vector<Token>& tokens) {
  std::u16string kinds;
  for (const Token& token : tokens) {
    switch (token.kind) {
      case TokenKind::End:
        kinds += u"$";
        break;
      case TokenKind::StatementEnd:
        kinds += u";";
        break;
      case TokenKind::Identifier:
        kinds += u"i";
        break;
      case TokenKind::Number:
        kinds += u"n";
        break;
      case TokenKind::String:
        kinds += u"s";
        break;
      case TokenKind::Date:
        kinds += u"d";
        break;
      case TokenKind::Symbol:
        kinds += token.text;
        break;
    }
  }
  return kinds;
}

TEST(VbsLexer, SplitsStatementsAndDropsCommentsAndContinuations) {
  struct Case {
    const char16_t* text;
    const char16_t* kinds;
  } cases[] = {
      {u"x = 1 + 2.5", u"i=n+n;$"},
      {u"a <= b <> c >= d", u"i<=i<>i>=i;$"},
      {u"x = 1 ' comment\r\ny = 2", u"i=n;i=n;$"},
      {u"Rem all of this\nx", u";i;$"},
      {u"x = a & _\n  b", u"i=i&i;$"},
      {u"a: b", u"i;i;$"},
      {u"s = \"say \"\"hi\"\"\"", u"i=s;$"},
      {u"d = #1/2/2027#", u"i=d;$"},
      {u"x = obj.Item(1)", u"i=i.i(n);$"},
      {u"my_name2 = 3 \\ 2 ^ 1", u"i=n\\n^n;$"},
      // &h before a letter that is no hex digit is & and a name; >< is <>.
      {u"x = \"x\" &hi", u"i=s&i;$"},
      {u"x = a &o8", u"i=i&i;$"},
      {u"a >< b", u"i<>i;$"},
  };
  for (const Case& c : cases) EXPECT_EQ(Kinds(Tokenize(c.text, 0)), c.kinds) << std::string(c.text, c.text + 8);
}

TEST(VbsLexer, NumbersTakeTheSmallestTypeOfTheirLiteral) {
  struct Case {
    const char16_t* text;
    VARTYPE type;
    double value;
  } cases[] = {
      {u"32767", VT_I2, 32767}, {u"32768", VT_I4, 32768},   {u"2147483648", VT_R8, 2147483648.0},
      {u"1.5", VT_R8, 1.5},     {u"1e3", VT_R8, 1000},      {u"&HFF", VT_I2, 255},
      {u"&HFFFF", VT_I2, -1},   {u"&H10000", VT_I4, 65536}, {u"&HFFFFFFFF", VT_I4, -1},
      {u"&O17", VT_I2, 15},     {u".5", VT_R8, 0.5},
      // A trailing & reads 32 bits, then takes the smallest type.
      {u"&H10&", VT_I2, 16},    {u"&HFFF&", VT_I2, 4095},   {u"&HFFFFFFFF&", VT_I2, -1},
      {u"&HFFFFFFFE&", VT_I2, -2}, {u"&HFFFF&", VT_I4, 65535}, {u"&H10000&", VT_I4, 65536},
  };
  for (const Case& c : cases) {
    std::vector<Token> tokens = Tokenize(c.text, 0);
    ASSERT_EQ(tokens[0].kind, TokenKind::Number);
    EXPECT_EQ(tokens[0].numberType, c.type);
    EXPECT_EQ(tokens[0].number, c.value);
  }
}

TEST(VbsLexer, StringsKeepTheirTextAndTokensTheirPlace) {
  std::vector<Token> tokens = Tokenize(u"x = 1\n  y = \"a\"\"b\"", 10);
  EXPECT_EQ(tokens[4].text, u"y");
  EXPECT_EQ(tokens[4].line, 11u);
  EXPECT_EQ(tokens[4].column, 2);
  EXPECT_EQ(tokens[6].text, u"a\"b");
}

TEST(VbsLexer, BadTextIsASyntaxErrorAtItsPlace) {
  struct Case {
    const char16_t* text;
    LONG number;
    ULONG line;
    LONG column;
  } cases[] = {
      {u"x = \"open", kUnterminatedString, 0, 9},
      {u"x = 1\ny = 2 ~ 3", kInvalidCharacter, 1, 6},
      {u"d = #no date#", kSyntaxError, 0, 13},
  };
  for (const Case& c : cases) {
    try {
      Tokenize(c.text, 0);
      ADD_FAILURE() << "no error";
    } catch (const SyntaxError& error) {
      EXPECT_EQ(error.number, c.number);
      EXPECT_EQ(error.line, c.line);
      EXPECT_EQ(error.column, c.column);
    }
  }
}

}  // namespace
}  // namespace vbscript
