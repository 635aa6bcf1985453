// The errors of VBScript: their numbers and texts, the exceptions that carry them through the
// interpreter, and the numbers that automation results stand for.
#pragma once

#include <string>

#include "platform/oaidl.h"
#include "platform/oleauto.h"

class CException;

namespace vbscript {

struct Source;

// Error numbers the interpreter raises.
enum ErrorNumber : LONG {
  kInvalidCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kArrayFixed = 10,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStack = 28,
  kSubNotDefined = 35,
  kObjectNotSet = 91,
  kForNotInitialized = 92,
  kInvalidUseOfNull = 94,
  kObjectRequired = 424,
  kCannotCreateObject = 429,
  kNotSupported = 438,
  kActionNotSupported = 445,
  kNoNamedArguments = 446,
  kNamedArgumentNotFound = 448,
  kArgumentNotOptional = 449,
  kWrongArgumentCount = 450,
  kNotACollection = 451,
  kVariableUndefined = 500,
  kUnsupportedType = 458,
  kIllegalAssignment = 501,
  kClassNotDefined = 506,
  kRegExpSyntax = 5017,
  kSyntaxError = 1002,
  kExpectedColon = 1003,
  kExpectedLParen = 1005,
  kExpectedRParen = 1006,
  kExpectedIdentifier = 1010,
  kExpectedEquals = 1011,
  kExpectedIf = 1012,
  kExpectedTo = 1013,
  kExpectedEnd = 1014,
  kExpectedFunction = 1015,
  kExpectedSub = 1016,
  kExpectedThen = 1017,
  kExpectedWend = 1018,
  kExpectedLoop = 1019,
  kExpectedNext = 1020,
  kExpectedCase = 1021,
  kExpectedSelect = 1022,
  kExpectedExpression = 1023,
  kExpectedStatement = 1024,
  kExpectedEndOfStatement = 1025,
  kExpectedInteger = 1026,
  kExpectedWhileUntil = 1027,
  kExpectedWhileUntilEnd = 1028,
  kInvalidCharacter = 1032,
  kUnterminatedString = 1033,
  kNameRedefined = 1041,
  kParenthesesOnSubCall = 1044,
  kExpectedLiteral = 1045,
  kExpectedIn = 1046,
  kExpectedClass = 1047,
  kMustBeInsideClass = 1048,
  kExpectedLetSetGet = 1049,
  kExpectedProperty = 1050,
};

// The text of an error number, or "Unknown runtime error" for a number without one.
std::u16string ErrorText(LONG number);

// The source names that errors carry.
extern const char16_t kRuntimeErrorSource[];
extern const char16_t kCompilationErrorSource[];

// A run-time error on its way to the statement that handles or reports it. The line is kept
// once the error has passed the statement it happened in.
struct RuntimeError {
  LONG number;
  std::u16string description;
  std::u16string source;
  bool placed = false;
  ULONG line = 0;
  LONG column = 0;
  const Source* where = nullptr;  // the text of the line, once placed
  std::u16string helpFile = {};
  LONG helpContext = 0;
};

// A syntax error at a place of the text being parsed.
struct SyntaxError {
  LONG number;
  ULONG line;
  LONG column;
};

// Ends the script on an interrupt; no On Error handles it.
struct Interrupted {};

// Throws Interrupted when the script running on this thread is to end: the built-ins call it in
// their loops over texts and arrays.
void PollInterrupt();

// The run-time error that a framework exception (thrown by a failed VARIANT copy, say) stands
// for; the exception is deleted.
RuntimeError ErrorOfException(CException* exception);

// Throws the run-time error number with its standard text.
[[noreturn]] void Raise(LONG number);
[[noreturn]] void Raise(LONG number, std::u16string description);

// The error number that a failed automation result stands for: the code of a result of the
// control facility (the form Err.Raise gives), the VBScript number of the common dispatch
// results, else the result itself.
LONG ErrorNumberOf(HRESULT hr);
// The result that Err.Raise gives for an error number: the control facility's for 1..65535.
HRESULT ResultOf(LONG number);

}  // namespace vbscript
