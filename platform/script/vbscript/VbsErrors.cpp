/*
 * Maps between the three forms an error takes: a VBScript number, its text, and an automation
 * HRESULT. Failures inside the interpreter are thrown through Raise as a RuntimeError, while
 * failed results and framework exceptions first go through ErrorNumberOf to get a number. ResultOf
 * goes the other way, packing a number into an HRESULT. The lookups scan constant tables and keep
 * no state, so calls need no particular order.
 */
#include "VbsErrors.h"

#include <utility>

#include "platform/afx_exception.h"

namespace vbscript {

namespace {

struct ErrorEntry {
  LONG number;
  const char16_t* text;
};

// Run-time and syntax errors share this table, since CallLanguage looks up syntax numbers here
// too. Entries need no order, but each number should appear once because the first match wins. A
// number without an entry can still be raised, but with the fallback text.
constexpr ErrorEntry kErrorTexts[] = {
    {kInvalidCall, u"Invalid procedure call or argument"},
    {kOverflow, u"Overflow"},
    {kOutOfMemory, u"Out of memory"},
    {kSubscriptOutOfRange, u"Subscript out of range"},
    {kArrayFixed, u"This array is fixed or temporarily locked"},
    {kDivisionByZero, u"Division by zero"},
    {kTypeMismatch, u"Type mismatch"},
    {kOutOfStack, u"Out of stack space"},
    {kSubNotDefined, u"Sub or Function not defined"},
    {kObjectNotSet, u"Object variable not set"},
    {kForNotInitialized, u"For loop not initialized"},
    {kInvalidUseOfNull, u"Invalid use of Null"},
    {kObjectRequired, u"Object required"},
    {kCannotCreateObject, u"ActiveX component can't create object"},
    {kNotSupported, u"Object doesn't support this property or method"},
    {kActionNotSupported, u"Object doesn't support this action"},
    {kNoNamedArguments, u"Object doesn't support named arguments"},
    {kNamedArgumentNotFound, u"Named argument not found"},
    {kArgumentNotOptional, u"Argument not optional"},
    {kWrongArgumentCount, u"Wrong number of arguments or invalid property assignment"},
    {kNotACollection, u"Object not a collection"},
    {kVariableUndefined, u"Variable is undefined"},
    {kUnsupportedType, u"Variable uses an Automation type not supported in VBScript"},
    {kIllegalAssignment, u"Illegal assignment"},
    {kClassNotDefined, u"Class not defined"},
    {kRegExpSyntax, u"Syntax error in regular expression"},
    {kSyntaxError, u"Syntax error"},
    {kExpectedColon, u"Expected ':'"},
    {kExpectedLParen, u"Expected '('"},
    {kExpectedRParen, u"Expected ')'"},
    {kExpectedIdentifier, u"Expected identifier"},
    {kExpectedEquals, u"Expected '='"},
    {kExpectedIf, u"Expected 'If'"},
    {kExpectedTo, u"Expected 'To'"},
    {kExpectedEnd, u"Expected 'End'"},
    {kExpectedFunction, u"Expected 'Function'"},
    {kExpectedSub, u"Expected 'Sub'"},
    {kExpectedThen, u"Expected 'Then'"},
    {kExpectedWend, u"Expected 'Wend'"},
    {kExpectedLoop, u"Expected 'Loop'"},
    {kExpectedNext, u"Expected 'Next'"},
    {kExpectedCase, u"Expected 'Case'"},
    {kExpectedSelect, u"Expected 'Select'"},
    {kExpectedExpression, u"Expected expression"},
    {kExpectedStatement, u"Expected statement"},
    {kExpectedEndOfStatement, u"Expected end of statement"},
    {kExpectedInteger, u"Expected integer constant"},
    {kExpectedWhileUntil, u"Expected 'While' or 'Until'"},
    {kExpectedWhileUntilEnd, u"Expected 'While', 'Until' or end of statement"},
    {kInvalidCharacter, u"Invalid character"},
    {kUnterminatedString, u"Unterminated string constant"},
    {kNameRedefined, u"Name redefined"},
    {kParenthesesOnSubCall, u"Cannot use parentheses when calling a Sub"},
    {kExpectedLiteral, u"Expected literal constant"},
    {kExpectedIn, u"Expected 'In'"},
    {kExpectedClass, u"Expected 'Class'"},
    {kMustBeInsideClass, u"Must be defined inside a Class"},
    {kExpectedLetSetGet, u"Expected Let or Set or Get in property declaration"},
    {kExpectedProperty, u"Expected 'Property'"},
};

struct ResultEntry {
  HRESULT hr;
  LONG number;
};

// Matched on the whole HRESULT. The mapping runs one way: two results share kNotSupported, so the
// number does not tell which one came in.
constexpr ResultEntry kResultNumbers[] = {
    {DISP_E_UNKNOWNNAME, kNotSupported},
    {DISP_E_MEMBERNOTFOUND, kNotSupported},
    {DISP_E_TYPEMISMATCH, kTypeMismatch},
    {DISP_E_BADVARTYPE, kUnsupportedType},
    {DISP_E_BADPARAMCOUNT, kWrongArgumentCount},
    {DISP_E_BADINDEX, kSubscriptOutOfRange},
    {DISP_E_OVERFLOW, kOverflow},
    {DISP_E_DIVBYZERO, kDivisionByZero},
    {DISP_E_PARAMNOTOPTIONAL, kArgumentNotOptional},
    {DISP_E_PARAMNOTFOUND, kNamedArgumentNotFound},
    {DISP_E_NONAMEDARGS, kNoNamedArguments},
    {DISP_E_ARRAYISLOCKED, kArrayFixed},
    {DISP_E_NOTACOLLECTION, kNotACollection},
    {E_NOTIMPL, kActionNotSupported},
    {E_OUTOFMEMORY, kOutOfMemory},
    {E_INVALIDARG, kInvalidCall},
    {REGDB_E_CLASSNOTREG, kCannotCreateObject},
};

constexpr DWORD kFacilityControl = 0xA;

}  // namespace

// These get external linkage from the extern declarations in the header; a const array alone would
// be local to this source file.
const char16_t kRuntimeErrorSource[] = u"Microsoft VBScript runtime error";
const char16_t kCompilationErrorSource[] = u"Microsoft VBScript compilation error";

std::u16string ErrorText(LONG number) {
  for (const ErrorEntry& entry : kErrorTexts)
    if (entry.number == number) return entry.text;
  return u"Unknown runtime error";
}

void Raise(LONG number) { Raise(number, ErrorText(number)); }

// The error leaves with placed still false, so the first ExecStatement it passes fills in line,
// column and source text.
void Raise(LONG number, std::u16string description) {
  throw RuntimeError{number, std::move(description), kRuntimeErrorSource};
}

RuntimeError ErrorOfException(CException* exception) {
  // The number must be read before Delete, as the exception is gone afterwards.
  const LONG number = ErrorNumberOf(COleException::Process(exception));
  exception->Delete();
  return RuntimeError{number, ErrorText(number), kRuntimeErrorSource};
}

LONG ErrorNumberOf(HRESULT hr) {
  // A number packed by ResultOf is unpacked here: 0x800A01B6 has facility 0xA and code 0x01B6,
  // giving 438.
  if (HRESULT_FACILITY(hr) == kFacilityControl) return HRESULT_CODE(hr);
  for (const ResultEntry& entry : kResultNumbers)
    if (entry.hr == hr) return entry.number;
  // An unlisted failure keeps its negative value, for which ErrorText has only the fallback text.
  return hr;
}

HRESULT ResultOf(LONG number) {
  // The code field of an HRESULT has 16 bits, hence the upper limit. For 13 this gives 0x800A000D,
  // which ErrorNumberOf turns back into 13.
  if (number > 0 && number <= 0xFFFF) return MAKE_HRESULT(SEVERITY_ERROR, kFacilityControl, number);
  // Zero, negative numbers and those above 65535 pass unchanged, so an HRESULT kept as an error
  // number comes out as the same HRESULT.
  return number;
}

}  // namespace vbscript
