// The parser of VBScript: turns the tokens of a text into its syntax tree.
#pragma once

#include <string>

#include "VbsSyntax.h"

namespace vbscript {

// A whole text: global code, Sub and Function, Option Explicit. Throws SyntaxError.
Program ParseProgram(const std::u16string& text, ULONG startLine);
// A text as the body of a procedure without parameters.
std::unique_ptr<Procedure> ParseProcedureBody(const std::u16string& name, const std::u16string& text, ULONG startLine);
// A text holding one expression; its Source goes to source.
ExprPtr ParseExpression(const std::u16string& text, ULONG startLine, std::shared_ptr<const Source>& source);

}  // namespace vbscript
