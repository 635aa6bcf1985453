// VBScript's values on VARIANTs: the conversions between them and the operators, with the
// language's coercion rules (Empty is 0 or "", Null spreads, texts are read as numbers).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "VbsSyntax.h"
#include "platform/com_olevariant.h"

namespace vbscript {

// The value a by-reference variant refers to, else the variant itself.
const VARIANT& Deref(const VARIANT& value);
bool IsNull(const VARIANT& value);
bool IsObject(const VARIANT& value);
bool IsArray(const VARIANT& value);
// An object's default value; any other value as it is.
COleVariant Plain(const VARIANT& value);

// An element of an array of any automation type; error 9 for indices outside its bounds.
COleVariant ArrayElement(const VARIANT& array, const std::vector<LONG>& indices);

// The longest text a string holds, in characters.
constexpr size_t kMaxStringLength = 0x3FFFFFF8;
// Error 7 ("Out of memory") for a text longer than a string holds.
void RequireStringLength(size_t length);

COleVariant MakeBool(bool value);
// A string of the text; error 7 when it is too long or cannot be allocated.
COleVariant MakeString(std::u16string_view text);
COleVariant MakeLong(LONG value);
COleVariant MakeDouble(double value);

// Conversions; error 13 for a value that is not one, 94 for Null, 6 when it does not fit.
double ToDouble(const VARIANT& value);
// Rounded half to even, as CLng.
LONG ToLong(const VARIANT& value);
bool ToBool(const VARIANT& value);
std::u16string ToString(const VARIANT& value);
DATE ToDate(const VARIANT& value);
// Converts to one of the automation types, with VBScript's errors.
COleVariant ChangeType(const VARIANT& value, VARTYPE type);
// A text that reads as a number (IsNumeric).
bool IsNumericText(const std::u16string& text);

COleVariant ApplyUnary(Operator op, const VARIANT& operand);
COleVariant ApplyBinary(Operator op, const VARIANT& left, const VARIANT& right);
// A value compared with a literal text or number takes the literal's type: 5 = "5" is True,
// though a number variable and a text variable never compare equal.
COleVariant AsTypeOfLiteral(const VARIANT& value, const VARIANT& literal);
bool IsComparison(Operator op);
// Compares as the comparison operators do: -1, 0 or 1; Null gives error 94.
int Compare(const VARIANT& left, const VARIANT& right);

}  // namespace vbscript
