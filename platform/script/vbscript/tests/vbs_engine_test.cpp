#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "VbsTesting.h"
#include "vbscript/VbsEngine.h"

namespace vbscript {
namespace {

using vbscript_test::Describe;
using vbscript_test::ExpectTable;
using vbscript_test::Narrow;
using vbscript_test::Plant;
using vbscript_test::PlantHost;

TEST(VbsEngine, ArithmeticAndStringsFollowVBScriptCoercion) {
  ExpectTable({
      {u"result = 1 + 2 * 3", "I2 7"},
      {u"result = 32767 + 1", "I4 32768"},
      {u"result = 2147483647 + 1", "R8 2147483648"},
      {u"result = 7 / 2", "R8 3.5"},
      {u"result = 7 \\ 2", "I2 3"},
      {u"result = -7 Mod 3", "I2 -1"},
      {u"result = 2 ^ 10", "R8 1024"},
      {u"result = -2 ^ 2", "R8 4"},
      {u"result = 0.1 + 0.2", "R8 0.3"},
      {u"result = \"3\" + 4", "R8 7"},
      {u"result = \"3\" + \"4\"", "BSTR 34"},
      {u"result = \"3\" & 4", "BSTR 34"},
      {u"result = \"a\" & Null", "BSTR a"},
      {u"result = Null + 1", "NULL"},
      {u"result = Empty + 1", "I2 1"},
      {u"result = True + 1", "I2 0"},
      {u"result = 5 > 3 And \"b\" > \"a\"", "BOOL True"},
      {u"result = 6 And 3", "I2 2"},
      {u"result = Not 0", "I2 -1"},
      {u"result = 2.5 = 2.5", "BOOL True"},
      {u"result = 10 < \"9\"", "BOOL True"},
      {u"x = 10 : y = \"9\" : result = x < y", "BOOL True"},
      {u"x = \"5\" : result = (x = 5) And (5 = x)", "BOOL True"},
      {u"x = 5 : y = \"5\" : result = x = y", "BOOL False"},
      {u"x = \"a\" : result = x = 5", "error 13 line 0"},
      {u"x = 1 : result = 1E+300 * 1E+300", "error 6 line 0"},
      {u"x = 1\nresult = (-8) ^ 0.5", "error 5 line 1"},
      {u"result = CInt(2.5) & CInt(3.5) & CLng(-1.5)", "BSTR 24-2"},
      {u"result = &HFF + &O10", "I2 263"},
      {u"x = 5 : x = x * 2 : result = x", "I2 10"},
      {u"result = #1/2/2027# + 1", "DATE 1/3/2027"},
  });
}

TEST(VbsEngine, LoopsAndBranchesRunAsWritten) {
  ExpectTable({
      {u"For i = 1 To 10 : result = result + i : Next", "I2 55"},
      {u"For i = 10 To 1 Step -3 : result = result & i : Next", "BSTR 10741"},
      {u"For i = 1 To 0 : result = 1 : Next\nresult = i", "I2 1"},
      {u"For i = 0 To 1 Step 0.25 : n = n + 1 : Next\nresult = n", "I2 5"},
      {u"For i = 1 To 10\n If i = 4 Then Exit For\nNext\nresult = i", "I2 4"},
      {u"Do While n < 5\n n = n + 1\nLoop\nresult = n", "I2 5"},
      {u"Do\n n = n + 2\nLoop Until n >= 7\nresult = n", "I2 8"},
      {u"Do Until n = 3 : n = n + 1 : Loop : result = n", "I2 3"},
      {u"Do\n n = n + 1\n If n = 6 Then Exit Do\nLoop\nresult = n", "I2 6"},
      {u"While n < 4\n n = n + 1\nWend\nresult = n", "I2 4"},
      {u"x = 5\nIf x > 3 Then\n result = \"big\"\nElseIf x > 1 Then\n result = \"mid\"\nElse\n result = \"small\"\nEnd "
       u"If",
       "BSTR big"},
      {u"x = 2\nIf x > 3 Then\n result = \"big\"\nElseIf x > 1 Then\n result = \"mid\"\nEnd If", "BSTR mid"},
      {u"If 1 = 2 Then result = 1 Else result = 2 : result = result * 10", "I2 20"},
      {u"If Null Then result = 1 Else result = 2", "I2 2"},
      {u"For Each v In Array(1, 2, 3) : result = result + v : Next", "I2 6"},
      {u"Dim a(1, 1)\na(0, 0) = 1 : a(1, 0) = 2 : a(0, 1) = 3 : a(1, 1) = 4\n"
       u"For Each v In a : result = result & v : Next",
       "BSTR 1234"},
      {u"For Each v In Array() : result = 1 : Next : result = IsEmpty(result)", "BOOL True"},
      {u"Plant.Item(2) = \"b\" : Plant.Item(1) = \"a\"\nFor Each v In Plant : result = result & v : Next", "BSTR ab"},
      {u"Plant.Item(1) = 1 : Plant.Item(2) = 2\nFor Each v In Plant\n result = v\n Exit For\nNext", "I2 1"},
      {u"For Each v In Plant.Child.Child : result = 1 : Next : result = IsEmpty(result)", "BOOL True"},
      {u"For Each v In Err : Next", "error 451 line 0"},
      {u"For Each v In 5 : Next", "error 424 line 0"},
  });
}

TEST(VbsEngine, SelectCaseTakesTheFirstMatchingClause) {
  const char16_t* select =
      u"Function Kind(x)\n"
      u"  Select Case x\n"
      u"    Case 1, 2 : Kind = \"small\"\n"
      u"    Case 3 To 5 : Kind = \"mid\"\n"
      u"    Case \"a\" : Kind = \"text\"\n"
      u"    Case Is >= 10 : Kind = \"big\"\n"
      u"    Case Else : Kind = \"other\"\n"
      u"  End Select\n"
      u"End Function\n";
  std::u16string script = std::u16string(select) +
                          u"result = Kind(2) & \",\" & Kind(4) & \",\" & Kind(12) & \",\" & Kind(\"a\") & \",\" & "
                          u"Kind(7) & \",\" & Kind(Null) & \",\" & Kind(\"2\")";
  ExpectTable({{script.c_str(), "BSTR small,mid,big,text,other,other,small"}});
}

TEST(VbsEngine, ProceduresPassByRefByDefaultAndByValWhenAsked) {
  ExpectTable({
      {u"Sub Bump(n)\n n = n + 1\nEnd Sub\nx = 1 : Bump x : result = x", "I2 2"},
      {u"Sub Bump(ByVal n)\n n = n + 1\nEnd Sub\nx = 1 : Bump x : result = x", "I2 1"},
      {u"Sub Bump(n)\n n = n + 1\nEnd Sub\nx = 1 : Bump (x) : result = x", "I2 1"},
      {u"Sub Bump(n)\n n = n + 1\nEnd Sub\nx = 1 : Call Bump(x) : result = x", "I2 2"},
      {u"Sub Bump(n)\n n = n + 1\nEnd Sub\nx = 1 : Bump x + 0 : result = x", "I2 1"},
      {u"Function Twice(ByVal a)\n Twice = a * 2\nEnd Function\nresult = Twice(Twice(3))", "I2 12"},
      {u"Function Fact(n)\n If n <= 1 Then\n  Fact = 1\n Else\n  Fact = n * Fact(n - 1)\n End If\nEnd Function\n"
       u"result = Fact(10)",
       "I4 3628800"},
      {u"Function F()\n F = 1\n Exit Function\n F = 2\nEnd Function\nresult = F", "I2 1"},
      {u"Dim g\nSub SetG\n Dim g\n g = 5\nEnd Sub\nSetG : result = IsEmpty(g)", "BOOL True"},
      {u"Sub SetG\n g = 5\nEnd Sub\nSetG : result = IsEmpty(g)", "BOOL True"},
      {u"Dim g\nSub SetG\n g = 5\nEnd Sub\nSetG : result = g", "I2 5"},
      {u"Sub Two(a, b)\nEnd Sub\nTwo 1", "error 450 line 2"},
      {u"Function Deep(n)\n Deep = Deep(n + 1)\nEnd Function\nresult = Deep(1)", "error 28 line 1"},
  });
}

TEST(VbsEngine, DeclarationsArraysAndConstants) {
  ExpectTable({
      {u"Option Explicit\nDim x\nx = 3\nresult = x", "error 500 line 3"},
      {u"Option Explicit\nDim x, result\nresult = x + y", "error 500 line 2"},
      {u"Const Limit = 10\nresult = Limit * 2", "I2 20"},
      {u"Const Limit = 10\nLimit = 3", "error 501 line 1"},
      {u"Dim a(2)\na(0) = \"x\" : a(2) = \"z\"\nresult = a(0) & a(1) & a(2) & UBound(a)", "BSTR xz2"},
      {u"Dim a(2)\na(3) = 1", "error 9 line 1"},
      {u"ReDim a(1)\na(1) = 7\nReDim Preserve a(3)\nresult = a(1) & UBound(a)", "BSTR 73"},
      {u"ReDim a(1)\na(1) = 7\nReDim a(3)\nresult = IsEmpty(a(1))", "BOOL True"},
      {u"ReDim a(1, 2)\nReDim Preserve a(2, 2)", "error 9 line 1"},
      {u"Dim a(1, 2)\nReDim Preserve a(1, 3)", "error 10 line 1"},
      {u"a = Array(1, 2)\nb = a\nb(0) = 9\nresult = a(0)", "I2 1"},
      {u"a = Array(1, 2)\nErase a\nresult = IsArray(a)", "BOOL False"},
      {u"x = 1 : Set y = x", "error 424 line 0"},
  });
}

TEST(VbsEngine, OnErrorResumeNextKeepsTheErrorInErr) {
  ExpectTable({
      {u"On Error Resume Next\nx = 1 / 0\nresult = Err.Number", "I4 11"},
      {u"On Error Resume Next\nx = \"a\" * 2\nresult = Err.Number & \" \" & Err.Description", "BSTR 13 Type mismatch"},
      {u"On Error Resume Next\nDim a(1)\na(5) = 1\nresult = Err.Number", "I4 9"},
      {u"On Error Resume Next\nPlant.NoSuchMember\nresult = Err.Number", "I4 438"},
      {u"On Error Resume Next\nx = 1 / 0\nresult = \"went on\"", "BSTR went on"},
      {u"On Error Resume Next\nx = 1 / 0\nErr.Clear\nresult = Err.Number", "I4 0"},
      {u"On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\nresult = Err.Number", "I4 0"},
      {u"On Error Resume Next\nErr.Raise 1234, \"Mine\", \"My text\"\n"
       u"result = Err.Number & \"|\" & Err.Source & \"|\" & Err.Description",
       "BSTR 1234|Mine|My text"},
      {u"On Error Resume Next\nErr.Raise vbObjectError + 5\nresult = Err.Number - vbObjectError", "I4 5"},
      {u"On Error Resume Next\nErr.Raise 13\nresult = Err", "I4 13"},
      {u"Sub Inner\n x = 1 / 0\n result = \"not here\"\nEnd Sub\n"
       u"On Error Resume Next\nInner\nresult = result & Err.Number",
       "BSTR 11"},
      {u"Sub Inner\n On Error Resume Next\n x = 1 / 0\nEnd Sub\nInner\nresult = \"fine\"", "BSTR fine"},
      {u"x = 1\nErr.Raise 5", "error 5 line 1"},
      {u"On Error Resume Next\nPlant.Fail\nresult = Err.Description", "BSTR The plant refused"},
      {u"On Error Resume Next\nSet o = CreateObject(\"Some.Thing\")\nresult = Err.Number", "I4 429"},
      {u"On Error Resume Next\nSet o = GetObject(, \"Some.Thing\")\nresult = Err.Number", "I4 429"},
  });
}

TEST(VbsEngine, BuiltInsOfTextsNumbersDatesAndArrays) {
  ExpectTable({
      {u"result = Len(\"hello\") & Left(\"hello\", 2) & Right(\"hello\", 2) & Mid(\"hello\", 2, 3)", "BSTR 5heloell"},
      {u"result = InStr(\"hello\", \"l\") & InStr(4, \"hello\", \"l\") & InStr(\"Hello\", \"h\") & "
       u"InStr(1, \"Hello\", \"h\", 1) & InStrRev(\"hello\", \"l\")",
       "BSTR 34014"},
      {u"result = UCase(\"ab\") & LCase(\"CD\") & \"[\" & Trim(\"  x \") & \"]\" & StrReverse(\"abc\")",
       "BSTR ABcd[x]cba"},
      {u"result = Replace(\"a-b-c\", \"-\", \"+\") & Replace(\"a-b-c\", \"-\", \"\", 1, 1)", "BSTR a+b+cab-c"},
      {u"s = Split(\"a,b,c\", \",\")\nresult = UBound(s) & Join(s, \"/\")", "BSTR 2a/b/c"},
      {u"result = String(3, \"x\") & Space(2) & Chr(65) & Asc(\"a\")", "BSTR xxx  A97"},
      {u"result = StrComp(\"a\", \"b\") & StrComp(\"A\", \"a\", 1)", "BSTR -10"},
      {u"result = StrComp(\"b\", \"a\") & StrComp(\"B\", \"a\") & StrComp(\"B\", \"a\", 1) & StrComp(\"ab\", \"A\", 1) & "
       u"StrComp(\"a\", \"AB\", 1) & StrComp(\"\", \"\") & StrComp(\"abc\", \"abd\") & StrComp(\"aB\", \"Ab\", 1)",
       "BSTR 1-111-10-10"},
      {u"result = Hex(255) & \" \" & Hex(-1) & \" \" & Oct(8)", "BSTR FF FFFF 10"},
      {u"result = Abs(-3) & Int(-2.5) & Fix(-2.5) & Round(2.5) & Round(3.14159, 2) & Sgn(-4)", "BSTR 3-3-223.14-1"},
      {u"result = Sqr(16) + Exp(0) + Log(1)", "R8 5"},
      {u"result = CStr(True) & CDbl(\"1.5\") & CBool(\"False\")", "BSTR True1.5False"},
      {u"result = IsNumeric(\"12\") & IsNumeric(\"x\") & IsEmpty(y) & IsNull(Null) & IsArray(Array()) & "
       u"IsObject(Plant) & IsDate(\"1/2/2027\")",
       "BSTR TrueFalseTrueTrueTrueTrueTrue"},
      {u"result = TypeName(1) & TypeName(100000) & TypeName(1.5) & TypeName(\"\") & TypeName(Empty) & "
       u"TypeName(Array()) & TypeName(Plant) & TypeName(Nothing)",
       "BSTR IntegerLongDoubleStringEmptyVariant()PlantNothing"},
      {u"result = VarType(\"\") & VarType(Array())", "BSTR 88204"},
      {u"d = DateSerial(2027, 2, 30)\nresult = Year(d) & \"-\" & Month(d) & \"-\" & Day(d) & \" \" & Weekday(d)",
       "BSTR 2027-3-2 3"},
      {u"t = TimeSerial(13, 5, 9)\nresult = Hour(t) & \":\" & Minute(t) & \":\" & Second(t)", "BSTR 13:5:9"},
      {u"result = DateAdd(\"m\", 1, #1/31/2027#)", "DATE 2/28/2027"},
      {u"result = DateDiff(\"d\", #1/1/2027#, #3/1/2027#) & \" \" & DateDiff(\"m\", #1/31/2027#, #2/1/2027#)",
       "BSTR 59 1"},
      {u"result = Year(Now) > 2000 And Date <= Now And Timer >= 0", "BOOL True"},
      {u"result = LBound(Array(1)) & UBound(Array(1, 2, 3))", "BSTR 02"},
      {u"result = MonthName(3) & vbTab & \"x\" & vbCrLf", "BSTR March\tx\r\n"},
      {u"result = WeekdayName(1) & WeekdayName(2, True) & WeekdayName(1, False, vbMonday)", "BSTR SundayMonMonday"},
      {u"d = #3/2/2027 13:05:09#\n"
       u"result = DatePart(\"yyyy\", d) & DatePart(\"q\", d) & DatePart(\"y\", d) & DatePart(\"w\", d) & "
       u"DatePart(\"ww\", d) & DatePart(\"n\", d)",
       "BSTR 20271613105"},
      {u"result = RGB(1, 2, 3) & \" \" & RGB(300, 0, 0)", "BSTR 197121 255"},
      {u"result = FormatNumber(1234567.891) & \" \" & FormatNumber(2.345, 2) & \" \" & FormatNumber(-0.5, 0) & \" \" & "
       u"FormatNumber(0.25, 1, 0) & \" \" & FormatNumber(-3, 1, , -1) & \" \" & FormatNumber(1234, 0, , , 0)",
       "BSTR 1,234,567.89 2.35 -1 .3 (3.0) 1234"},
      {u"d = #1/2/2027 17:05:09#\nresult = FormatDateTime(d, 1) & \"|\" & FormatDateTime(d, 2) & \"|\" & "
       u"FormatDateTime(d, 3) & \"|\" & FormatDateTime(d, 4) & \"|\" & FormatDateTime(d)",
       "BSTR Saturday, January 02, 2027|1/2/2027|5:05:09 PM|17:05|1/2/2027 5:05:09 PM"},
      {u"result = Join(Filter(Array(\"pump\", \"valve\", \"Pump2\"), \"pump\"), \",\") & \"|\" & "
       u"Join(Filter(Array(\"pump\", \"valve\", \"Pump2\"), \"pump\", False), \",\") & \"|\" & "
       u"Join(Filter(Array(\"pump\", \"valve\", \"Pump2\"), \"pump\", True, vbTextCompare), \",\")",
       "BSTR pump|valve,Pump2|pump,Pump2"},
      {u"result = ScriptEngine", "BSTR VBScript"},
      {u"result = Len(Left(\"x\"))", "error 450 line 0"},
      {u"result = Mid(\"abc\", 0)", "error 5 line 0"},
  });
}

TEST(VbsEngine, MembersOfObjectsAreCalledByName) {
  ExpectTable({
      {u"Plant.Value = 42\nresult = Plant.Value", "I4 42"},
      {u"Plant.Value = 42\nresult = Plant + 1", "I4 43"},
      {u"Plant.Name = \"pump\"\nresult = Plant.Name & Len(Plant.Name)", "BSTR pump4"},
      {u"Plant.Item(3) = \"three\"\nresult = Plant.Item(3)", "BSTR three"},
      {u"result = Plant.Add(2, 3)", "I4 5"},
      {u"Plant.Add 2, 3\nresult = Plant.Count", "I4 1"},
      {u"Set c = Plant.Child\nc.Value = 7\nresult = Plant.Child.Value", "I4 7"},
      {u"Set c = Plant.Child\nresult = c Is Plant.Child And Not (c Is Plant)", "BOOL True"},
      {u"Set c = Nothing\nresult = c Is Nothing", "BOOL True"},
      {u"Set p = Plant\nx = p\nresult = TypeName(x)", "BSTR Long"},
      {u"Value = 9\nresult = Value + Add(1, 1)", "I4 11"},
      {u"Item(1) = 5\nresult = Plant.Item(1)", "I2 5"},
      {u"result = Plant.Item(99)", "error 9 line 0"},
      {u"x = 1\nresult = Plant.Missing", "error 438 line 1"},
      {u"Set c = Nothing\nc.Value = 1", "error 91 line 1"},
      {u"x = 5\nx.Value = 1", "error 424 line 1"},
  });
}

TEST(VbsEngine, GlobalMembersAreNamesOnlyWhenTheHostSaysSo) {
  ExpectTable({{u"result = Value", "EMPTY"}, {u"result = Plant.Value", "I4 0"}}, false);
}

TEST(VbsEngine, TheHostIsAskedOnceForANameItKnows) {
  Plant* plant = new Plant;
  {
    PlantHost host(plant, true);
    Engine engine(&host);
    ScriptError error;
    ASSERT_TRUE(engine.Parse(u"For i = 1 To 5 : Value = Value + 1 : Next", 0, error));
    ASSERT_TRUE(engine.RunGlobalCode(error));
    EXPECT_EQ(plant->value, 5);
    EXPECT_EQ(host.resolves, 1);
  }
  plant->Release();
}

TEST(VbsEngine, ArraysOfOtherElementTypesAreRead) {
  Plant* plant = new Plant;
  {
    SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 1, 3);
    for (LONG i = 1; i <= 3; ++i) {
      LONG value = i * 10;
      SafeArrayPutElement(numbers, &i, &value);
    }
    COleVariant array;
    array.vt = VT_ARRAY | VT_I4;
    array.parray = numbers;
    plant->items[1] = array;
    PlantHost host(plant, false);
    Engine engine(&host);
    ScriptError error;
    ASSERT_TRUE(
        engine.Parse(u"a = Plant.Item(1)\nFor Each n In a : s = s + n : Next\n"
                     u"result = a(2) & \" \" & LBound(a) & \" \" & UBound(a) & \" \" & s & \" \" & Join(a, \"+\")",
                     0, error));
    ASSERT_TRUE(engine.RunGlobalCode(error));
    COleVariant result;
    ASSERT_TRUE(engine.Evaluate(u"result", 0, &result, error));
    EXPECT_EQ(Describe(result), "BSTR 20 1 3 60 10+20+30");
  }
  plant->Release();
}

TEST(VbsEngine, ErrorsCarryTheirLineAndItsText) {
  Engine engine;
  ScriptError error;
  EXPECT_FALSE(engine.Parse(u"x = 1\n  For i = 1 10\nNext\n", 10, error));
  EXPECT_EQ(error.number, 1013);
  EXPECT_EQ(error.description, u"Expected 'To'");
  EXPECT_EQ(error.source, u"Microsoft VBScript compilation error");
  EXPECT_EQ(error.line, 11u);
  EXPECT_EQ(error.lineText, u"  For i = 1 10");

  ASSERT_TRUE(engine.Parse(u"x = 1\r\nSub Broken\r\n  y = x / 0\r\nEnd Sub\r\nBroken\r\n", 4, error));
  EXPECT_FALSE(engine.RunGlobalCode(error));
  EXPECT_EQ(error.number, 11);
  EXPECT_EQ(error.description, u"Division by zero");
  EXPECT_EQ(error.source, u"Microsoft VBScript runtime error");
  EXPECT_EQ(error.line, 6u);
  EXPECT_EQ(error.column, 2);
  EXPECT_EQ(error.lineText, u"  y = x / 0");
}

TEST(VbsEngine, HandlersAreListedAndCalledWithTheirArguments) {
  Engine engine;
  ScriptError error;
  ASSERT_TRUE(
      engine.Parse(u"Dim total\n"
                   u"Sub Task_Timer(id, ByRef back)\n total = total + id : back = id * 10\nEnd Sub\n"
                   u"Function Task_Main()\n Task_Main = total\nEnd Function\n"
                   u"Sub Helper\nEnd Sub\n",
                   0, error));
  ASSERT_TRUE(engine.ParseProcedure(u"Button_Click", u"total = total + 100", 20, error));
  ASSERT_TRUE(engine.RunGlobalCode(error));
  std::vector<EventHandlerName> handlers = engine.EventHandlers();
  ASSERT_EQ(handlers.size(), 3u);
  EXPECT_EQ(handlers[0].item, u"Task");
  EXPECT_EQ(handlers[0].event, u"Timer");
  EXPECT_EQ(handlers[2].procedure, u"Button_Click");

  COleVariant back;
  VARIANT args[2];
  args[0].vt = VT_I4;
  args[0].lVal = 3;
  args[1].vt = VT_BYREF | VT_VARIANT;
  args[1].pvarVal = &back;
  ASSERT_TRUE(engine.CallProcedure(u"task_timer", args, 2, nullptr, error));
  EXPECT_EQ(Describe(back), "I4 30");
  ASSERT_TRUE(engine.CallProcedure(u"Button_Click", nullptr, 0, nullptr, error));
  COleVariant total;
  ASSERT_TRUE(engine.CallProcedure(u"Task_Main", nullptr, 0, &total, error));
  EXPECT_EQ(Describe(total), "I4 103");
  EXPECT_TRUE(engine.HasProcedure(u"HELPER"));
  EXPECT_FALSE(engine.CallProcedure(u"Nobody", nullptr, 0, nullptr, error));
  EXPECT_EQ(error.number, 35);
  EXPECT_FALSE(engine.CallProcedure(u"Task_Timer", args, 1, nullptr, error));
  EXPECT_EQ(error.number, 450);
}

// Events with typed by-reference parameters (a Boolean "OK", a text, a number) get back what
// the handler set, converted to their types.
TEST(VbsEngine, TypedByReferenceArgumentsGetTheHandlersValues) {
  Engine engine;
  ScriptError error;
  ASSERT_TRUE(
      engine.Parse(u"Sub Pw_Validate(ok, name, count)\n ok = True : name = \"op\" : count = \"12\"\nEnd Sub\n"
                   u"Sub Pw_Bad(count)\n count = \"many\"\nEnd Sub",
                   0, error));
  ASSERT_TRUE(engine.RunGlobalCode(error));
  VARIANT_BOOL ok = VARIANT_FALSE;
  BSTR name = SysAllocString(u"before");
  LONG count = 0;
  VARIANT args[3];
  args[0].vt = VT_BYREF | VT_BOOL;
  args[0].pboolVal = &ok;
  args[1].vt = VT_BYREF | VT_BSTR;
  args[1].pbstrVal = &name;
  args[2].vt = VT_BYREF | VT_I4;
  args[2].plVal = &count;
  ASSERT_TRUE(engine.CallProcedure(u"Pw_Validate", args, 3, nullptr, error));
  EXPECT_EQ(ok, VARIANT_TRUE);
  EXPECT_EQ(std::u16string(name), u"op");
  EXPECT_EQ(count, 12);
  SysFreeString(name);
  EXPECT_FALSE(engine.CallProcedure(u"Pw_Bad", &args[2], 1, nullptr, error));
  EXPECT_EQ(error.number, 13);
  EXPECT_EQ(count, 12);
}

// Sets the flag again and again until the run has ended, as the first one may come before the
// loop starts.
class Interrupter {
 public:
  explicit Interrupter(std::function<void()> interrupt)
      : m_thread([this, interrupt] {
          while (!m_ended) {
            interrupt();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~Interrupter() {
    m_ended = true;
    m_thread.join();
  }

 private:
  std::atomic<bool> m_ended{false};
  std::thread m_thread;
};

TEST(VbsEngine, AnEndlessLoopEndsWhenAnotherThreadInterrupts) {
  for (const char16_t* loop : {u"Do\n n = n + 1\nLoop", u"While True : Spin : Wend\nSub Spin\nEnd Sub",
                               u"For i = 1 To 2 Step 0\nNext", u"On Error Resume Next\nDo : x = 1 / 0 : Loop",
                               u"Set re = New RegExp : re.Pattern = \".\" : re.Global = True\n"
                               u"Do : For Each m In re.Execute(\"abc\") : n = n + 1 : Next : Loop",
                               u"Set re = New RegExp : re.Pattern = \"(a+)+b\"\n"
                               u"On Error Resume Next\nDo : Set ms = re.Execute(String(30, \"a\")) : Loop"}) {
    for (bool byHost : {false, true}) {
      Plant* plant = new Plant;
      {
        PlantHost host(plant, false);
        Engine engine(&host);
        ScriptError error;
        ASSERT_TRUE(engine.Parse(loop, 0, error));
        bool finished = true;
        {
          Interrupter interrupter([&] { byHost ? void(host.interrupted = true) : engine.Interrupt(); });
          finished = engine.RunGlobalCode(error);
        }
        EXPECT_FALSE(finished);
        EXPECT_EQ(error.number, E_ABORT);
        // The engine runs again afterwards.
        host.interrupted = false;
        engine.ClearInterrupt();
        COleVariant two;
        EXPECT_TRUE(engine.Evaluate(u"1 + 1", 0, &two, error));
      }
      plant->Release();
    }
  }
}

// Built-ins that loop over a text poll the interrupt: each run ends within the stop's bound of
// 2 s, though the work would take far longer. The race check's build runs the engine several
// times slower, its bound alike.
TEST(VbsEngine, ALongBuiltInEndsWhenAnotherThreadInterrupts) {
#if defined(__SANITIZE_THREAD__)
  constexpr auto kStopBound = std::chrono::seconds(10);
#else
  constexpr auto kStopBound = std::chrono::seconds(2);
#endif
  for (const char16_t* script : {u"x = Replace(Space(20000000), \" \", \"ab\", 1, -1, vbTextCompare)",
                                 u"x = InStr(1, String(4000000, \"a\"), String(2000000, \"a\") & \"b\")",
                                 u"x = InStrRev(String(4000000, \"a\"), \"b\" & String(2000000, \"a\"))",
                                 u"x = Split(Space(20000000), \" \", -1, vbTextCompare)",
                                 u"Set re = New RegExp : re.Pattern = \"a(?=a*$)\" : re.Global = True\n"
                                 u"Set ms = re.Execute(String(200000, \"a\"))",
                                 u"Set re = New RegExp : re.Pattern = \"(a+)+b\"\nx = re.Test(String(60, \"a\"))"}) {
    Engine engine;
    ScriptError error;
    ASSERT_TRUE(engine.Parse(script, 0, error));
    bool finished = true;
    const auto start = std::chrono::steady_clock::now();
    {
      Interrupter interrupter([&] { engine.Interrupt(); });
      finished = engine.RunGlobalCode(error);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, kStopBound) << Narrow(script);
    EXPECT_FALSE(finished);
    EXPECT_EQ(error.number, E_ABORT);
  }
}

// A text compare folds the characters it compares: a search over a long text takes its length's time.
TEST(VbsEngine, TextCompareSearchesFindWhatBinarySearchesFind) {
  ExpectTable({
      {u"result = Replace(\"aBcAbCabc\", \"ABC\", \"-\", 1, -1, vbTextCompare)", "BSTR ---"},
      {u"result = Replace(\"aBcAbCabc\", \"ABC\", \"-\", 4, 1, vbTextCompare)", "BSTR -abc"},
      {u"result = Join(Split(\"aXbxc\", \"x\", -1, vbTextCompare), \"|\")", "BSTR a|b|c"},
      {u"result = InStr(3, \"abcABC\", \"BC\", vbTextCompare) & InStrRev(\"abcABC\", \"BC\", -1, vbTextCompare)",
       "BSTR 55"},
      {u"result = InStrRev(\"abcabc\", \"bc\", 4) & InStrRev(\"abcabc\", \"bc\", 6) & InStr(2, \"abc\", \"\")",
       "BSTR 252"},
      {u"result = Join(Filter(Array(\"One\", \"two\", \"TWO\"), \"tw\", True, vbTextCompare), \",\")",
       "BSTR two,TWO"},
      {u"s = Space(200000) & \"X\"\nresult = InStr(1, s, \"x\", vbTextCompare) & UBound(Split(s, \"X\", -1, 1))",
       "BSTR 2000011"},
  });
}

TEST(VbsEngine, AFailedRunDropsTheGlobalCodeNotYetRun) {
  Engine engine;
  ScriptError error;
  ASSERT_TRUE(engine.Parse(u"a = 1 / 0", 0, error));
  ASSERT_TRUE(engine.Parse(u"b = 2", 1, error));
  EXPECT_FALSE(engine.RunGlobalCode(error));
  ASSERT_TRUE(engine.Parse(u"c = 3", 2, error));
  EXPECT_TRUE(engine.RunGlobalCode(error));
  COleVariant b, c;
  ASSERT_TRUE(engine.Evaluate(u"IsEmpty(b)", 0, &b, error));
  ASSERT_TRUE(engine.Evaluate(u"c", 0, &c, error));
  EXPECT_EQ(Describe(b), "BOOL True");
  EXPECT_EQ(Describe(c), "I2 3");
}

TEST(VbsEngine, TextsCompareOverTheirWholeLengthPastANul) {
  ExpectTable({
      {u"a = \"a\" & Chr(0) & \"x\"\nb = \"a\" & Chr(0) & \"y\"\nresult = (a = b)", "BOOL False"},
      {u"a = \"a\" & Chr(0) & \"x\"\nb = \"a\" & Chr(0) & \"y\"\nresult = (a <> b)", "BOOL True"},
      {u"a = \"a\" & Chr(0) & \"x\"\nb = \"a\" & Chr(0) & \"y\"\nresult = (a < b) & (b > a)", "BSTR TrueTrue"},
      {u"a = \"a\" & Chr(0)\nresult = (a > \"a\") & (\"a\" < a) & (a = a)", "BSTR TrueTrueTrue"},
      {u"Select Case \"a\" & Chr(0) & \"y\"\nCase \"a\" & Chr(0) & \"x\"\nresult = 1\nCase Else\nresult = 2\n"
       u"End Select",
       "I2 2"},
  });
}

// A text beyond the string limit is refused before it is built, with the error On Error
// handles (the limit of a concatenation itself takes gigabytes to reach).
TEST(VbsEngine, ATextBeyondTheStringLimitIsOutOfMemory) {
  ExpectTable({
      {u"x = Space(&H3FFFFFF9)", "error 7 line 0"},
      {u"x = String(&H3FFFFFF9, \"a\")", "error 7 line 0"},
      {u"On Error Resume Next\nx = Space(&H3FFFFFF9)\nresult = Err.Number & Err.Description & IsEmpty(x)",
       "BSTR 7Out of memoryTrue"},
  });
}

// A value that cannot be copied fails the statement with the error it stands for, which On
// Error handles like any other.
TEST(VbsEngine, AValueThatCannotBeCopiedIsARunTimeError) {
  ExpectTable({
      {u"x = Plant.Odd", "error 458 line 0"},
      {u"On Error Resume Next\nx = Plant.Odd\nresult = Err.Number & \" \" & Err.Description",
       "BSTR 458 Variable uses an Automation type not supported in VBScript"},
  });
}

}  // namespace
}  // namespace vbscript
