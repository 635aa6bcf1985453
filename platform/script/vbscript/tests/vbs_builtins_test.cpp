// The built-in constants and functions of VBScript against the language reference's results.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "VbsTesting.h"

namespace vbscript {
namespace {

using vbscript_test::ExpectTable;

// A name or a script, with the type and value Describe gives its result.
struct ConstantCase {
  const char16_t* name;
  const char* expected;
};

TEST(VbsBuiltins, EveryConstantHasItsReferenceTypeAndValue) {
  static const ConstantCase kCases[] = {
      {u"vbOKOnly", "I2 0"},          {u"vbOKCancel", "I2 1"},       {u"vbAbortRetryIgnore", "I2 2"},
      {u"vbYesNoCancel", "I2 3"},     {u"vbYesNo", "I2 4"},          {u"vbRetryCancel", "I2 5"},
      {u"vbCritical", "I2 16"},       {u"vbQuestion", "I2 32"},      {u"vbExclamation", "I2 48"},
      {u"vbInformation", "I2 64"},    {u"vbDefaultButton1", "I2 0"}, {u"vbDefaultButton2", "I2 256"},
      {u"vbDefaultButton3", "I2 512"}, {u"vbDefaultButton4", "I2 768"}, {u"vbApplicationModal", "I2 0"},
      {u"vbSystemModal", "I2 4096"},  {u"vbMsgBoxHelpButton", "I4 16384"}, {u"vbMsgBoxSetForeground", "I4 65536"},
      {u"vbMsgBoxRight", "I4 524288"}, {u"vbMsgBoxRtlReading", "I4 1048576"},
      {u"vbOK", "I2 1"},             {u"vbCancel", "I2 2"},
      {u"vbAbort", "I2 3"},           {u"vbRetry", "I2 4"},          {u"vbIgnore", "I2 5"},
      {u"vbYes", "I2 6"},             {u"vbNo", "I2 7"},             {u"vbBlack", "I4 0"},
      {u"vbRed", "I4 255"},           {u"vbGreen", "I4 65280"},      {u"vbYellow", "I4 65535"},
      {u"vbBlue", "I4 16711680"},     {u"vbMagenta", "I4 16711935"}, {u"vbCyan", "I4 16776960"},
      {u"vbWhite", "I4 16777215"},    {u"vbUseDefault", "I2 -2"},    {u"vbTrue", "I2 -1"},
      {u"vbFalse", "I2 0"},           {u"vbGeneralDate", "I2 0"},    {u"vbLongDate", "I2 1"},
      {u"vbShortDate", "I2 2"},       {u"vbLongTime", "I2 3"},       {u"vbShortTime", "I2 4"},
      {u"vbUseSystemDayOfWeek", "I2 0"}, {u"vbSunday", "I2 1"},     {u"vbSaturday", "I2 7"},
      {u"vbUseSystem", "I2 0"},       {u"vbFirstJan1", "I2 1"},      {u"vbFirstFourDays", "I2 2"},
      {u"vbFirstFullWeek", "I2 3"},   {u"vbBinaryCompare", "I2 0"},  {u"vbTextCompare", "I2 1"},
      {u"vbDatabaseCompare", "I2 2"}, {u"vbEmpty", "I2 0"},          {u"vbNull", "I2 1"},
      {u"vbInteger", "I2 2"},         {u"vbLong", "I2 3"},           {u"vbSingle", "I2 4"},
      {u"vbDouble", "I2 5"},          {u"vbCurrency", "I2 6"},       {u"vbDate", "I2 7"},
      {u"vbString", "I2 8"},          {u"vbObject", "I2 9"},         {u"vbError", "I2 10"},
      {u"vbBoolean", "I2 11"},        {u"vbVariant", "I2 12"},       {u"vbDataObject", "I2 13"},
      {u"vbDecimal", "I2 14"},        {u"vbByte", "I2 17"},          {u"vbArray", "I2 8192"},
      {u"vbObjectError", "I4 -2147221504"},
  };
  for (const ConstantCase& c : kCases) {
    const std::u16string script = std::u16string(u"result = ") + c.name;
    ExpectTable({{script.c_str(), c.expected}});
  }
}

TEST(VbsBuiltins, TextConstantsHoldTheirCharacters) {
  ExpectTable({
      {u"result = AscW(vbFormFeed) & \" \" & AscW(vbVerticalTab) & \" \" & Len(vbNullChar) & AscW(vbNullChar)",
       "BSTR 12 11 10"},
      {u"result = (vbCrLf = vbCr & vbLf) & (vbNewLine = vbCrLf) & Len(vbNullString) & AscW(vbTab)",
       "BSTR TrueTrue09"},
      {u"vbRed = 1", "error 501 line 0"},
  });
}

TEST(VbsBuiltins, TheEngineNamesItsLanguageAndVersion) {
  ExpectTable({
      {u"result = ScriptEngine", "BSTR VBScript"},
      {u"result = ScriptEngineMajorVersion & \".\" & ScriptEngineMinorVersion", "BSTR 5.8"},
      {u"result = TypeName(ScriptEngineMajorVersion) & TypeName(ScriptEngineMinorVersion) & "
       u"TypeName(ScriptEngineBuildVersion)",
       "BSTR LongLongLong"},
      {u"result = ScriptEngineBuildVersion > 0", "BOOL True"},
  });
}


TEST(VbsBuiltins, ArgumentsOutsideTheirDomainRaiseTheReferenceErrors) {
  ExpectTable({
      {u"result = Chr(-1)", "error 5 line 0"},
      {u"result = Chr(256)", "error 5 line 0"},
      {u"result = AscW(ChrW(-1)) & \" \" & AscW(ChrW(65535)) & \" \" & Asc(Chr(255))", "BSTR -1 -1 255"},
      {u"result = ChrW(65536)", "error 5 line 0"},
      {u"result = AscW(Chr(128)) & \" \" & Asc(ChrW(8364)) & \" \" & Asc(ChrW(937)) & \" \" & Asc(Chr(0))",
       "BSTR 8364 128 63 0"},
      {u"result = IsNull(InStr(Null, \"a\")) & IsNull(InStr(1, \"a\", Null)) & IsNull(Mid(Null, 1))",
       "BSTR TrueTrueTrue"},
      {u"result = InStr(Null, \"a\", \"b\")", "error 94 line 0"},
      {u"result = Mid(\"abc\", Null)", "error 94 line 0"},
      {u"result = Replace(Null, \"a\", \"b\")", "error 94 line 0"},
      {u"result = Replace(\"abc\", Null, \"b\")", "error 94 line 0"},
      {u"result = Split(Null)", "error 94 line 0"},
      {u"result = Split(\"a b\", \" \", -2)", "error 5 line 0"},
      {u"result = UBound(Split(\"a b c\", \" \", 2)) & UBound(Split(\"a b\", \" \", -1))", "BSTR 11"},
      {u"result = IsNull(String(3, Null))", "BOOL True"},
      {u"result = String(Null, \"x\")", "error 94 line 0"},
      {u"result = Join(Null)", "error 94 line 0"},
      {u"result = Join(Plant)", "error 438 line 0"},
      {u"result = Join(Array(1, Null))", "error 13 line 0"},
      {u"Dim m(1, 1)\nresult = Join(m)", "error 13 line 1"},
      {u"result = Weekday(#1/2/2027#, 8)", "error 5 line 0"},
      {u"result = Weekday(#1/2/2027#, -1)", "error 5 line 0"},
      {u"result = Weekday(\"x\")", "error 13 line 0"},
      {u"result = IsNull(Weekday(Null))", "BOOL True"},
      {u"result = Weekday(Null, -1)", "error 5 line 0"},
      {u"result = Weekday(Null, Null)", "error 94 line 0"},
      {u"result = Weekday(Null, \"a\")", "error 13 line 0"},
      {u"result = IsNull(DateAdd(\"q\", 1, Null))", "BOOL True"},
      {u"result = MonthName(\"a\", Null)", "error 94 line 0"},
      {u"result = InStrRev(\"abcabc\", \"abc\", 4) & InStrRev(\"abcabc\", \"abc\", 6) & "
       u"InStrRev(\"abcabc\", \"abc\", 5) & InStrRev(\"abcabc\", \"abc\", 7) & InStrRev(\"abc\", \"\", 2)",
       "BSTR 14102"},
      {u"result = InStrRev(\"abc\", \"b\", 0)", "error 5 line 0"},
      {u"result = InStrRev(\"abcd\", Null, 2, 0)", "error 94 line 0"},
      {u"result = InStrRev(Null, \"abcd\", 2, 0)", "error 94 line 0"},
      // A compare argument is vbBinaryCompare or vbTextCompare.
      {u"result = InStr(1, \"abc\", \"b\", 10)", "error 5 line 0"},
      {u"result = InStrRev(\"abc\", \"b\", -1, 10)", "error 5 line 0"},
      {u"result = Split(\"a b\", \" \", -1, 2)", "error 5 line 0"},
      {u"result = Replace(\"abc\", \"a\", \"b\", 1, -1, 8)", "error 5 line 0"},
      {u"result = Left(\"abc\", -1)", "error 5 line 0"},
      {u"result = Space(-1)", "error 5 line 0"},
      {u"result = Len()", "error 450 line 0"},
      {u"result = Mid(\"a\", 1, 1, 1)", "error 450 line 0"},
      {u"result = CDate(\"1\")", "DATE 12/31/1899"},
      {u"result = CDate(1)", "DATE 12/31/1899"},
  });
}

TEST(VbsBuiltins, TextMathAndDateFunctionsRaiseTheReferenceErrors) {
  ExpectTable({
      {u"result = Asc(\"\")", "error 5 line 0"},
      {u"result = Asc(Null)", "error 94 line 0"},
      {u"result = Right(\"abc\", -1)", "error 5 line 0"},
      {u"result = Mid(\"abc\", 0)", "error 5 line 0"},
      {u"result = Mid(\"abc\", 1, -1)", "error 5 line 0"},
      // A Null length is checked first, the start and the length before a Null text.
      {u"result = Mid(\"test\", \"a\", Null)", "error 94 line 0"},
      {u"result = Mid(\"test\", 0, Null)", "error 94 line 0"},
      {u"result = Mid(\"test\", -1, Null)", "error 94 line 0"},
      {u"result = Mid(Null, -1, -1)", "error 5 line 0"},
      {u"result = Right(Null, -1)", "error 5 line 0"},
      {u"result = Left(\"abc\", Null)", "error 94 line 0"},
      {u"result = InStr(0, \"a\", \"b\")", "error 5 line 0"},
      {u"result = String(-1, \"x\")", "error 5 line 0"},
      {u"result = Space(Null)", "error 94 line 0"},
      {u"result = StrReverse(Null)", "error 94 line 0"},
      {u"result = ChrW(65536)", "error 5 line 0"},
      {u"result = IsNull(Len(Null)) & IsNull(Left(Null, 1)) & IsNull(LCase(Null)) & IsNull(UCase(Null)) & "
       u"IsNull(Trim(Null)) & IsNull(Hex(Null)) & IsNull(Oct(Null))",
       "BSTR TrueTrueTrueTrueTrueTrueTrue"},
      {u"result = IsNull(Int(Null)) & IsNull(Fix(Null)) & IsNull(Abs(Null))", "BSTR TrueTrueTrue"},
      {u"result = CInt(Null)", "error 94 line 0"},
      {u"result = CLng(\"x\")", "error 13 line 0"},
      {u"result = CInt(40000)", "error 6 line 0"},
      {u"result = CByte(-1)", "error 6 line 0"},
      {u"result = Sqr(-1)", "error 5 line 0"},
      {u"result = Log(0)", "error 5 line 0"},
      {u"result = Exp(1000)", "error 6 line 0"},
      {u"result = Round(1.5, -1)", "error 5 line 0"},
      {u"result = UBound(5)", "error 13 line 0"},
      {u"result = UBound(Array(1), 2)", "error 9 line 0"},
      {u"result = MonthName(13)", "error 5 line 0"},
      {u"result = MonthName(0)", "error 5 line 0"},
      {u"result = WeekdayName(8)", "error 5 line 0"},
      {u"result = DateSerial(\"x\", 1, 1)", "error 13 line 0"},
      {u"result = DateAdd(\"x\", 1, #1/2/2027#)", "error 5 line 0"},
      {u"result = DatePart(\"x\", #1/2/2027#)", "error 5 line 0"},
      {u"result = CDate(\"x\")", "error 13 line 0"},
      {u"result = Filter(5, \"a\")", "error 13 line 0"},
      {u"result = CDbl(\"\")", "error 13 line 0"},
      {u"result = CBool(\"x\")", "error 13 line 0"},
      {u"result = Int(\"x\")", "error 13 line 0"},
      {u"result = Abs(\"x\")", "error 13 line 0"},
      {u"result = Atn(\"x\")", "error 13 line 0"},
      {u"result = DateValue(\"x\")", "error 13 line 0"},
      {u"result = TimeSerial(1, \"x\", 0)", "error 13 line 0"},
      {u"result = Year(\"x\")", "error 13 line 0"},
      {u"result = IsNull(Year(Null)) & IsNull(Month(Null)) & IsNull(Day(Null)) & IsNull(Hour(Null)) & "
       u"IsNull(Minute(Null)) & IsNull(Second(Null))",
       "BSTR TrueTrueTrueTrueTrueTrue"},
      {u"result = FormatNumber(\"x\")", "error 13 line 0"},
      {u"result = Replace(\"abc\", \"b\", \"x\", 0)", "error 5 line 0"},
      {u"result = Replace(\"abc\", \"b\", \"x\", 1, -2)", "error 5 line 0"},
      {u"result = Left(\"abc\", 2147483648)", "error 6 line 0"},
  });
}

// Built-ins read a variable, an element or a constant where it stands: they change none, what
// they return stays apart from it, and each argument is what it was when it was read, also when
// a later argument or an object's default property changes or frees the variable.
TEST(VbsBuiltins, ArgumentsAreReadAsTheyStoodAndResultsAreNewValues) {
  ExpectTable({
      {u"s = \"abc\" : t = Mid(s, 1, 1) : s = \"x\" : result = t", "BSTR a"},
      {u"s = \"abc\" : t = Left(s, 5) & Right(s, 5) & Mid(s, 1) : s = \"x\" : result = t", "BSTR abcabcabc"},
      {u"s = \"abc\" : t = CStr(s) : s = \"x\" : result = t", "BSTR abc"},
      {u"s = \"abc\" : b = Array(s, 1) : s = \"x\" : result = b(0)", "BSTR abc"},
      {u"a = Array(1, 2) : b = Array(a) : a(0) = 9 : result = b(0)(0)", "I2 1"},
      {u"Dim a(1) : a(1) = \"abc\" : t = Mid(a(1), 2) : a(1) = \"x\" : result = t & a(1)", "BSTR bcx"},
      {u"n = 5 : m = Round(n) : k = Abs(n) : n = 7 : result = m + k", "I2 10"},
      {u"s = \" Ab \" : t = LCase(s) & UCase(s) & Trim(s) & StrReverse(s) : result = \"[\" & s & \"]\"", "BSTR [ Ab ]"},
      {u"ReDim a(3) : u = UBound(a) : ReDim a(7) : result = u & UBound(a)", "BSTR 37"},
      {u"a = Array(\"ab\", \"c\") : f = Filter(a, \"a\") : j = Join(a, \"-\") : f(0) = \"x\" : result = a(0) & j",
       "BSTR abab-c"},
      {u"Function f() : s = \"xyz\" : f = 1 : End Function\ns = \"abc\" : result = Mid(s, f(), 1) & s", "BSTR axyz"},
      {u"Function g() : ReDim a(7) : g = 1 : End Function\nReDim a(3) : result = UBound(a, g()) & UBound(a)",
       "BSTR 37"},
      {u"Function k() : ReDim a(2) : a(0) = \"xy\" : k = 0 : End Function\nReDim a(1) : a(0) = \"abc\" : "
       u"result = Len(a(k()))",
       "I4 2"},
      {u"Function k() : a = \"xyz\" : k = 0 : End Function\nReDim a(1) : result = Len(a(k()))", "error 13 line 1"},
      {u"Class C : Public Default Property Get V : s = \"xyz\" : V = \"c\" : End Property : End Class\n"
       u"s = \"abc\" : Set o = New C : result = InStr(s, o) & StrComp(o, s2) & s",
       "BSTR 31xyz"},
      {u"Class C : Public Default Property Get V : s = \"xyz\" : V = \"b\" : End Property : End Class\n"
       u"s = \"abc\" : Set o = New C : result = StrComp(o, s)",
       "I2 1"},
      {u"Function f(n) : f = Array(5, 6) : If n > 0 Then f = UBound(f(n - 1))\nEnd Function\nresult = f(1)", "I4 1"},
  });
}

TEST(VbsBuiltins, RoundKeepsTheTypesTheReferenceKeeps) {
  ExpectTable({
      {u"result = Round(True)", "BOOL True"},
      {u"result = Round(False, 1)", "BOOL False"},
      {u"result = Round(Empty)", "I2 0"},
      {u"result = Round(CCur(2.5))", "CY 2"},
      {u"result = Round(CCur(3.5))", "CY 4"},
      {u"result = Round(CCur(-1.2345), 2)", "CY -1.23"},
      {u"result = Round(CCur(1.125), 2)", "CY 1.12"},
      {u"result = Round(CCur(1.135), 2)", "CY 1.14"},
      {u"result = Round(7, 2)", "I2 7"},
      {u"result = Round(CSng(2.5))", "R4 2"},
      {u"result = Round(\"2.5\")", "R8 2"},
      {u"result = Round(2.345, -1)", "error 5 line 0"},
  });
}

TEST(VbsBuiltins, AbsFixAndIntKeepACurrencyExact) {
  ExpectTable({
      {u"result = Abs(CCur(-1.5))", "CY 1.5"},
      {u"result = Fix(CCur(-1.5))", "CY -1"},
      {u"result = Int(CCur(-1.5))", "CY -2"},
      {u"result = Int(CCur(\"922337203685477.5807\"))", "CY 922337203685477"},
      {u"result = Fix(CCur(\"-922337203685477.5808\"))", "CY -922337203685477"},
      {u"result = Int(CCur(\"-922337203685477.5808\"))", "error 6 line 0"},
      {u"result = Abs(CCur(\"-922337203685477.5808\"))", "error 6 line 0"},
  });
}

TEST(VbsBuiltins, HexAndOctAreAsWideAsTheSubtype) {
  ExpectTable({
      {u"result = Hex(-32768) & \" \" & Oct(-32768)", "BSTR FFFF8000 37777700000"},
      {u"result = Hex(CInt(-32768)) & \" \" & Hex(CLng(-1)) & \" \" & Hex(True) & \" \" & Oct(-1)",
       "BSTR 8000 FFFFFFFF FFFF 177777"},
  });
}

TEST(VbsBuiltins, IsNumericReadsAnObjectByItsDefaultValue) {
  ExpectTable({
      {u"Plant.Value = 1\nresult = IsNumeric(Plant)", "BOOL True"},
      {u"Plant.Name = \"x\"\nresult = IsNumeric(Plant.Name)", "BOOL False"},
      {u"Class D : Public Default Property Get V : V = \"12\" : End Property : End Class\n"
       u"result = IsNumeric(New D)",
       "BOOL True"},
      {u"Class N : End Class\nresult = IsNumeric(New N) & IsNumeric(Nothing)", "BSTR FalseFalse"},
  });
}

// The conversions give a value that a statement may not drop; Randomize gives none to use.
TEST(VbsBuiltins, ConversionsRefuseToBeStatementsAndRandomizeToBeAValue) {
  ExpectTable({
      {u"Call CInt(1)", "error 458 line 0"},
      {u"Call CByte(1)", "error 458 line 0"},
      {u"Call CCur(1)", "error 458 line 0"},
      {u"Call CDate(1)", "error 458 line 0"},
      {u"Call CDbl(1)", "error 458 line 0"},
      {u"Call CLng(1)", "error 458 line 0"},
      {u"Call CSng(1)", "error 458 line 0"},
      {u"CInt 1", "error 458 line 0"},
      {u"Call InStr(\"ab\", \"b\")\nresult = CInt(\"2\")", "I2 2"},
      {u"x = Randomize(0)", "error 13 line 0"},
      {u"x = Randomize", "error 13 line 0"},
      {u"Randomize 0\nCall Randomize(1)\nRandomize\nresult = 1", "I2 1"},
  });
}

// The error of a wrong argument count has the plain text, without the built-in's name.
TEST(VbsBuiltins, AWrongArgumentCountHasThePlainText) {
  ExpectTable({
      {u"On Error Resume Next\nDim a(1)\nCall LBound(a, 1, 2)\nresult = Err.Number & \" \" & Err.Description",
       "BSTR 450 Wrong number of arguments or invalid property assignment"},
      {u"On Error Resume Next\nx = Len()\nresult = Err.Description",
       "BSTR Wrong number of arguments or invalid property assignment"},
  });
}

// The reference's generator from its start on a new thread: Rnd's first numbers, Rnd(0)
// repeating the last, negative seeds, and Randomize with a number. State(x) shows a number as
// the generator's 24-bit state.
TEST(VbsBuiltins, RndGivesTheReferenceSequences) {
  static const char16_t kState[] = u"Function State(x)\n State = CLng(CDbl(x) * 16777216)\nEnd Function\n";
  static const ConstantCase kCases[] = {
      {u"result = State(Rnd) & \" \" & State(Rnd(0)) & \" \" & State(Rnd(1))", "BSTR 11837123 11837123 8949370"},
      {u"result = TypeName(Rnd) & (Rnd(0) = Rnd(0))", "BSTR SingleTrue"},
      {u"result = State(Rnd(-1)) & \" \" & State(Rnd(-1)) & \" \" & State(Rnd) & \" \" & State(Rnd(-2.5))",
       "BSTR 3758214 3758214 601393 5676163"},
      {u"x = Rnd(-1)\nRandomize 0\nresult = State(Rnd) & \" \" & State(Rnd)", "BSTR 5584177 5374768"},
      {u"x = Rnd(-1)\nRandomize 12345\nresult = State(Rnd)", "I4 6315313"},
      {u"Randomize\nresult = Rnd < 1 And Rnd >= 0", "BOOL True"},
  };
  std::thread fresh([] {
    for (const ConstantCase& c : kCases) {
      const std::u16string script = kState + std::u16string(c.name);
      ExpectTable({{script.c_str(), c.expected}});
    }
  });
  fresh.join();
}

// The runtime's locale is English (United States).
TEST(VbsBuiltins, NumbersCurrencyPercentsAndDatesAreFormattedInTheRuntimesLocale) {
  ExpectTable({
      {u"result = FormatNumber(1234567.891) & \"|\" & FormatNumber(-1234.5, 1) & \"|\" & FormatNumber(0.5, 0)",
       "BSTR 1,234,567.89|-1,234.5|1"},
      {u"result = FormatNumber(0.25, , vbFalse) & \"|\" & FormatNumber(-3, -1, vbUseDefault, vbTrue) & \"|\" & "
       u"FormatNumber(12345, 0, , , vbFalse) & \"|\" & FormatNumber(-0.001, 2)",
       "BSTR .25|(3.00)|12345|0.00"},
      {u"result = FormatCurrency(1234.5) & \"|\" & FormatCurrency(-1234.5) & \"|\" & "
       u"FormatCurrency(-2, 0, , vbFalse) & \"|\" & FormatCurrency(0.456, 1, vbFalse)",
       "BSTR $1,234.50|($1,234.50)|-$2|$.5"},
      {u"result = FormatPercent(0.1234) & \"|\" & FormatPercent(-0.5, 0) & \"|\" & FormatPercent(12.5, 1, , vbTrue) & "
       u"\"|\" & FormatPercent(-0.25, 1, , vbTrue)",
       "BSTR 12.34%|-50%|1,250.0%|(25.0%)"},
      {u"result = FormatNumber(\"x\")", "error 13 line 0"},
      {u"result = FormatCurrency(Null)", "error 13 line 0"},
      {u"result = FormatPercent(Null)", "error 13 line 0"},
      {u"result = FormatDateTime(Null)", "error 13 line 0"},
      {u"result = FormatNumber(Null)", "error 13 line 0"},
      {u"result = FormatPercent(1, -2)", "error 5 line 0"},
      {u"result = FormatNumber()", "error 450 line 0"},
      {u"d = #1/2/2027 17:05:09#\nresult = FormatDateTime(d, vbLongDate) & \"|\" & FormatDateTime(d, vbShortDate) & "
       u"\"|\" & FormatDateTime(d, vbLongTime) & \"|\" & FormatDateTime(d, vbShortTime)",
       "BSTR Saturday, January 02, 2027|1/2/2027|5:05:09 PM|17:05"},
      {u"result = FormatDateTime(#1/2/2027 17:05:09#) & \"|\" & FormatDateTime(#1/2/2027#) & \"|\" & "
       u"FormatDateTime(#17:05:09#) & \"|\" & FormatDateTime(0)",
       "BSTR 1/2/2027 5:05:09 PM|1/2/2027|5:05:09 PM|12:00:00 AM"},
      {u"result = FormatDateTime(Now, 5)", "error 5 line 0"},
      {u"result = FormatDateTime(\"x\")", "error 13 line 0"},
  });
}

}  // namespace
}  // namespace vbscript
