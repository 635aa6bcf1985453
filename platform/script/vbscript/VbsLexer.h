// The tokenizer of VBScript: splits a text into names, literals, operators and statement ends.
// Comments (' and Rem) and line continuations ( _ at a line's end) are dropped.
#pragma once

#include <string>
#include <vector>

#include "platform/oleauto.h"

namespace vbscript {

enum class TokenKind {
  End,           // end of the text
  StatementEnd,  // a line end or ':'
  Identifier,
  Number,
  String,
  Date,
  Symbol,  // ( ) , . = < > <= >= <> + - * / \ ^ &
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::u16string text;            // the name, the string's value or the symbol; ":" or "" for a statement end
  double number = 0;              // Number: the value; Date: the date
  VARTYPE numberType = VT_EMPTY;  // Number: VT_I2, VT_I4 or VT_R8 by the literal's size
  ULONG line = 0;
  LONG column = 0;
  bool afterBlank = false;  // a blank stands right before it (With's "f .member" passes .member)
};

// The tokens of text whose first line is startLine, closed by one StatementEnd and End.
// Throws SyntaxError for an invalid character, an unterminated string or a bad literal.
std::vector<Token> Tokenize(const std::u16string& text, ULONG startLine);

// A name's case-folded form, the key under which names are compared.
std::u16string FoldName(const std::u16string& name);

}  // namespace vbscript
