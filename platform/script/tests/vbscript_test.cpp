// The VBScript engine through IActiveScript, with a test site and test items.
#include <gtest/gtest.h>

#include "ScriptTesting.h"
#include "platform/safearray.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace script_test {
namespace {

// Each test gets its own engine, site and items. The base fixture's SetUp runs first, and
// StartEngine then selects the VBScript engine by its class id. A test that walks a table calls
// Restart for each row.
class VBScriptTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine(CLSID_VBScript);
  }
  // Starts again with a fresh engine, site and items.
  void Restart() {
    // Without the full teardown, variables, error reports and item values left by one row would
    // still be there for the next. The calls stay balanced: gtest's own SetUp is ended here, and
    // gtest's final TearDown ends the last SetUp made here.
    TearDown();
    SetUp();
  }
};

// One row of a table. The expected text holds the subtype as well as the value, so "I2:42" and
// "I4:42" are different results and a wrong widening fails. The expression is null in tables whose
// test doesn't evaluate one.
struct Case {
  const char* what;
  const char16_t* code;
  const char16_t* expression;
  const char* expected;
};

// Each row runs its code as a whole script and then evaluates an expression in the same engine, so
// the expression sees the variables and procedures the code left behind.
TEST_F(VBScriptTest, ScriptsGiveTheirResults) {
  // Some expected values follow from the language's widening and loops. 300 * 300 is past 32767
  // and so becomes a Long. The sum 1 to 10 is 55, and one step of 7 brings it to 48. Counting 10,
  // 7, 4, 1 gives "10741", which needs two dots to reach seven characters. Twice doubles x to 6
  // through its reference and leaves y at 4, hence "64".
  const Case cases[] = {
      {"arithmetic", u"a = 6 * 7", u"a", "I2:42"},
      {"a fraction", u"a = 7 / 2", u"a", "R8:3.5"},
      {"integer division and powers", u"a = (7 \\ 2) & \" \" & 2 ^ 10 & \" \" & 7 Mod 4", u"a", "BSTR:3 1024 3"},
      {"a product beyond Integer", u"a = 300 * 300", u"a", "I4:90000"},
      {"strings", u"s = \"ab\" & \"cd\" : s = UCase(s)", u"s & Len(s)", "BSTR:ABCD4"},
      {"a text read as a number", u"a = \"5\" + 3", u"a", "R8:8"},
      {"loops", u"t = 0\nFor i = 1 To 10 : t = t + i : Next\nDo While t > 50\n  t = t - 7\nLoop", u"t", "I2:48"},
      {"a step down and Until",
       u"s = \"\"\nFor i = 10 To 1 Step -3\n  s = s & i\nNext\nDo\n  s = s & \".\"\nLoop Until Len(s) >= 7",
       u"s", "BSTR:10741.."},
      {"While Wend", u"n = 0\nWhile n < 5\n  n = n + 1\nWend", u"n", "I2:5"},
      {"Exit Do", u"n = 0\nDo\n  n = n + 1\n  If n = 5 Then Exit Do\nLoop", u"n", "I2:5"},
      {"ByRef and ByVal",
       u"Sub Twice(a, ByVal b)\n  a = a * 2 : b = b * 2\nEnd Sub\nx = 3 : y = 4\nTwice x, y", u"x & y", "BSTR:64"},
      {"a recursive function", u"Function Fact(n)\n  If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\nEnd Function",
       u"Fact(10)", "I4:3628800"},
      {"Select Case",
       u"Select Case 5\n  Case 1, 2\n    r = \"a\"\n  Case 3 To 6\n    r = \"b\"\n  Case Else\n    r = \"c\"\nEnd Select",
       u"r", "BSTR:b"},
      {"For Each", u"t = 0\nFor Each v In Array(1, 2, 3)\n  t = t + v\nNext", u"t", "I2:6"},
      {"a regular expression", u"Set re = New RegExp : re.Pattern = \"(\\w)(\\d)\" : re.Global = True",
       u"re.Execute(\"a1 b2\").Count & re.Execute(\"a1 b2\")(1).SubMatches(0) & re.Replace(\"a1\", \"$2$1\")",
       "BSTR:2b1a"},
      {"ReDim Preserve", u"Dim a()\nReDim a(1)\na(1) = \"x\"\nReDim Preserve a(3)\na(3) = \"y\"",
       u"UBound(a) & a(1) & a(3)", "BSTR:3xy"},
      {"Const and Option Explicit", u"Option Explicit\nConst k = 4\nDim d\nd = k * 2", u"d", "I2:8"},
      {"division by zero", u"On Error Resume Next\nx = 1 / 0", u"Err.Number", "I4:11"},
      {"a type mismatch", u"On Error Resume Next\nx = \"a\" * 2", u"Err.Number", "I4:13"},
      {"a subscript out of range", u"On Error Resume Next\nDim a(2)\nx = a(5)", u"Err.Number", "I4:9"},
      {"an unknown member", u"On Error Resume Next\nx = Item.NoSuch", u"Err.Number", "I4:438"},
      {"Err.Raise and Clear",
       u"On Error Resume Next\nErr.Raise 77, \"me\", \"mine\"\ns = Err.Number & Err.Source & Err.Description\nErr.Clear",
       u"s & Err.Number", "BSTR:77memine0"},
      {"On Error GoTo 0", u"On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0", u"Err.Number", "I4:0"},
      {"CreateObject", u"On Error Resume Next\nSet o = CreateObject(\"Some.Thing\")", u"Err.Number", "I4:429"},
      {"text built-ins", u"s = Mid(\"abcdef\", 2, 3) & Left(\"xy\", 1) & InStr(\"hello\", \"l\") & Replace(\"a-b\", \"-\", \"+\")",
       u"s", "BSTR:bcdx3a+b"},
      {"date and array built-ins", u"d = DateSerial(2024, 1, 2)", u"Year(d) & \"/\" & Month(d) & \"/\" & UBound(Split(\"a,b,c\", \",\"))",
       "BSTR:2024/1/2"},
      {"a method call", u"r = Item.Add(2, 3)", u"r", "I4:5"},
      {"a property", u"", u"Item.Text", "BSTR:hello"},
      {"a put", u"Item.Value = \"x\"", u"Item.Value", "BSTR:x"},
      {"a property with an argument", u"", u"Item.Values(4)", "I4:40"},
      {"an object returned", u"", u"Item.Child.Add(1, Item.Child.Values(1))", "I4:11"},
      {"an object put with Set", u"Set Item.Value = Item.Child", u"Item.Value.Text", "BSTR:hello"},
      {"an object kept in a variable", u"Set c = Item.Child\nc.Value = 7", u"c.Value + c.Add(1, 2)", "I4:10"},
      {"Nothing", u"Set c = Item.Child\nSet d = Nothing", u"(c Is Nothing) & (d Is Nothing) & TypeName(d)",
       "BSTR:FalseTrueNothing"},
      {"an array property indexed by a variable", u"Item.Value = Array(5, 6)\ni = 1\nx = Item.Value(i)", u"x & i",
       "BSTR:61"},
      {"a variable passed by value", u"a = 2\nr = Item.Add(a, a)", u"r & a", "BSTR:42"},
      {"an out parameter", u"Item.Fill x\nDim y\nCall Item.Fill(y)\nz = 1\nItem.Fill z", u"x & y & z",
       "BSTR:filledfilledfilled"},
      {"an out parameter of a procedure's own", u"Sub S(v)\n  Item.Fill v\nEnd Sub\nS w", u"w", "BSTR:filled"},
      {"a failing call", u"On Error Resume Next\nItem.Fail", u"Err.Description & Hex(Err.Number)", "BSTR:broken80004005"},
      {"global members", u"g = Add(20, 22)", u"g & Text", "BSTR:42hello"},
      {"a global member put", u"Value = 7", u"Globals.Value + Value", "I2:14"},
      {"a global member called as a statement", u"Raise 4", u"Globals.Value", "EMPTY"},
      {"Me, the item whose members are global names", u"Set m = Me", u"(m Is Globals) & TypeName(m Is Item)",
       "BSTR:TrueBoolean"},
      {"names in any case", u"ITEM.value = 3", u"item.VALUE", "I2:3"},
  };
  // The trace adds the row's name to a failure message, which would otherwise give the same source
  // position for every row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // ASSERT_EQ leaves the whole test function, so the later rows don't run once a script fails to
    // run. The EXPECT checks below let the loop go on.
    ASSERT_EQ(Run(c.code), S_OK);
    EXPECT_EQ(Evaluate(c.expression), c.expected);
    // A row fails when the site was told of an error, even if the result matches. Rows that
    // provoke an error therefore handle it in the script with On Error Resume Next and read Err.
    for (const ReportedError& error : m_site->Errors()) ADD_FAILURE() << vyn::Utf16ToUtf8(error.description);
  }
}

// Script values put into a VARIANT property.
// A library may describe a property of its object as a method without parameters.
TEST_F(VBScriptTest, AMemberDescribedAsAMethodWithAValueIsReadAsThePropertyTheObjectServes) {
  // The item has to be added before the script runs, because the script refers to it by the name
  // Described.
  AddDescribedItem();
  // The same kind of member is read without parentheses, through Child and Make, and with empty
  // ones, through Make(). Reset stands as a statement of its own, so no value is asked of it.
  ASSERT_EQ(Run(u"t = Described.Child.Text & Described.Make.Text & Described.Make().Text\nDescribed.Reset"), S_OK);
  EXPECT_EQ(Evaluate(u"t"), "BSTR:hellohellohello");
  // The count catches a counted member that is called twice for one use, which the joined text
  // alone would not show.
  EXPECT_EQ(m_described->Calls(), 3);
  for (const ReportedError& error : m_site->Errors()) ADD_FAILURE() << vyn::Utf16ToUtf8(error.description);
}

// Here the VARIANT that arrived at the item is described directly in C++, without reading it back
// through the script, so a conversion on the way back can't hide a wrong type. The date row is day
// 45293 for 2 January 2024 plus a quarter of a day for 6:00.
TEST_F(VBScriptTest, ValuesReachObjectsAsVariants) {
  const Case cases[] = {
      {"Empty", u"Item.Value = Empty", nullptr, "EMPTY"},
      {"Null", u"Item.Value = Null", nullptr, "NULL"},
      {"True", u"Item.Value = True", nullptr, "BOOL:true"},
      {"an Integer", u"Item.Value = -5", nullptr, "I2:-5"},
      {"a Long", u"Item.Value = 2147483647", nullptr, "I4:2147483647"},
      {"a Double", u"Item.Value = 0.25", nullptr, "R8:0.25"},
      {"a String", u"Item.Value = \"abc\"", nullptr, "BSTR:abc"},
      {"a Date", u"Item.Value = DateSerial(2024, 1, 2) + TimeSerial(6, 0, 0)", nullptr, "DATE:45293.250000"},
      {"an array", u"Item.Value = Array(1, \"b\")", nullptr, "ARRAY:I2:1,BSTR:b"},
      {"an object", u"Set Item.Value = Item", nullptr, "DISPATCH"},
      {"an object's default value", u"Item.Value = 3\nGlobals.Value = Item", nullptr, "I2:3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    ASSERT_EQ(Run(c.code), S_OK);
    EXPECT_EQ(Describe(m_item->Value()), c.expected);
  }
}

// VARIANTs of each type read by the script.
TEST_F(VBScriptTest, VariantsReachTheScriptAsValues) {
  // The test stores the type in the VARIANT first, and then set fills in the matching payload. The
  // setters capture nothing, which is what lets a lambda convert to this plain function pointer.
  // Types without a payload, such as VT_EMPTY, have an empty setter.
  struct VariantCase {
    const char* what;
    VARTYPE type;
    void (*set)(VARIANT&);
    const char16_t* expression;
    const char* expected;
  };
  // In the expressions & binds more loosely than + and *, so the Byte row computes 200 + 1 before
  // joining. The Currency payload 12345 counts units of 1/10000, that is 1.2345, and doubled gives
  // 2.469. The date 45293.75 is 18:00 on 2 January 2024, so its parts join to "20241218".
  const VariantCase cases[] = {
      {"EMPTY", VT_EMPTY, [](VARIANT&) {}, u"TypeName(Item.Value) & IsEmpty(Item.Value)", "BSTR:EmptyTrue"},
      {"NULL", VT_NULL, [](VARIANT&) {}, u"TypeName(Item.Value) & IsNull(Item.Value + 1)", "BSTR:NullTrue"},
      {"BOOL", VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }, u"TypeName(Item.Value) & (Not Item.Value)",
       "BSTR:BooleanFalse"},
      {"UI1", VT_UI1, [](VARIANT& v) { v.bVal = 200; }, u"TypeName(Item.Value) & Item.Value + 1", "BSTR:Byte201"},
      {"I2", VT_I2, [](VARIANT& v) { v.iVal = -300; }, u"TypeName(Item.Value) & Item.Value", "BSTR:Integer-300"},
      {"I4", VT_I4, [](VARIANT& v) { v.lVal = 123456; }, u"TypeName(Item.Value) & Item.Value", "BSTR:Long123456"},
      {"R4", VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }, u"TypeName(Item.Value) & Item.Value * 2", "BSTR:Single3"},
      {"R8", VT_R8, [](VARIANT& v) { v.dblVal = -2.25; }, u"TypeName(Item.Value) & Item.Value", "BSTR:Double-2.25"},
      {"CY", VT_CY, [](VARIANT& v) { v.cyVal.int64 = 12345; }, u"TypeName(Item.Value) & (Item.Value * 2)",
       "BSTR:Currency2.469"},
      {"BSTR", VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(u"abc"); }, u"TypeName(Item.Value) & Item.Value",
       "BSTR:Stringabc"},
      {"DATE", VT_DATE, [](VARIANT& v) { v.date = 45293.75; },
       u"TypeName(Item.Value) & Year(Item.Value) & Month(Item.Value) & Day(Item.Value) & Hour(Item.Value)",
       "BSTR:Date20241218"},
      {"ERROR", VT_ERROR, [](VARIANT& v) { v.scode = 9; }, u"TypeName(Item.Value)", "BSTR:Error"},
      {"DISPATCH", VT_DISPATCH, [](VARIANT& v) { v.pdispVal = new TestItem; }, u"Item.Value.Text", "BSTR:hello"},
      {"DISPATCH null", VT_DISPATCH, [](VARIANT& v) { v.pdispVal = nullptr; }, u"Item.Value Is Nothing",
       "BOOL:true"},
      {"ARRAY of I4", VT_ARRAY | VT_I4,
       [](VARIANT& v) {
         // The vector starts at 1, so an engine that assumed a lower bound of 0 would fail. The
         // expected text is the bounds 1 and 3, the element 20, and then the joined elements.
         // SafeArrayPutElement copies the number, so the loop's local may go away.
         v.parray = SafeArrayCreateVector(VT_I4, 1, 3);
         for (LONG i = 1; i <= 3; ++i) {
           LONG value = i * 10;
           SafeArrayPutElement(v.parray, &i, &value);
         }
       },
       u"LBound(Item.Value) & UBound(Item.Value) & Item.Value(2) & Join(Item.Value, \"+\")", "BSTR:1320" "10+20+30"},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    VARIANT value;
    VariantInit(&value);
    value.vt = c.type;
    c.set(value);
    // VariantCopy gives the item its own string or array, or its own reference to an object. The
    // local VARIANT still owns the original and has to be cleared afterwards, or it would leak.
    ASSERT_EQ(VariantCopy(&m_item->Value(), &value), S_OK);
    VariantClear(&value);
    // The script is empty because the expression alone reads the value.
    ASSERT_EQ(Run(u""), S_OK);
    EXPECT_EQ(Evaluate(c.expression), c.expected);
    for (const ReportedError& error : m_site->Errors()) ADD_FAILURE() << vyn::Utf16ToUtf8(error.description);
  }
}

TEST_F(VBScriptTest, HandlersOfTheItemsEventsAreBoundByName) {
  // The subroutine's name, item name, underscore and event name, is the only link to the event.
  // Raising 21 adds 21 * 2 to got, and the result is a Long, although got began as an Integer.
  ASSERT_EQ(Run(u"got = 0\nSub Item_Ping(n)\n  got = got + n * 2\nEnd Sub\nSub Item_Nothing()\nEnd Sub"), S_OK);
  EXPECT_EQ(m_item->Raise(21), S_OK);
  EXPECT_EQ(Evaluate(u"got"), "I4:42");
  // The script raises the event through the item itself, in a call statement.
  ASSERT_EQ(m_parse->ParseScriptText(u"Item.Raise 1\nCall Item.Raise(2)", nullptr, nullptr, nullptr, 0, 0, 0, nullptr,
                                     nullptr),
            S_OK);
  // The two raises from the script add 2 and 4 to 42.
  EXPECT_EQ(Evaluate(u"got"), "I4:48");
  // While disconnected the item can still raise its event without an error, but the handler must
  // not run, so the 100 leaves no trace in got.
  ASSERT_EQ(m_engine->SetScriptState(SCRIPTSTATE_DISCONNECTED), S_OK);
  EXPECT_EQ(m_item->Raise(100), S_OK);
  ASSERT_EQ(m_engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  EXPECT_EQ(m_item->Raise(1), S_OK);
  // After connecting again one raise of 1 adds 2 to 48. Handlers bound a second time would have
  // given 52.
  EXPECT_EQ(Evaluate(u"got"), "I4:50");
  EXPECT_TRUE(m_site->Errors().empty());
}

TEST_F(VBScriptTest, ASyntaxErrorIsReportedWithItsLineAndNothingRuns) {
  const HRESULT hr = m_parse->ParseScriptText(u"Item.Value = 1\r\nb = (1 + 2\r\n", nullptr, nullptr, nullptr, 0, 10, 0,
                                              nullptr, nullptr);
  EXPECT_EQ(hr, SCRIPT_E_REPORTED);
  const std::vector<ReportedError> errors = m_site->Errors();
  // The size is asserted, not merely expected, because errors[0] below would read past an empty
  // vector.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 11u);
  // The reported line text stops before the line break.
  EXPECT_EQ(errors[0].lineText, u"b = (1 + 2");
  EXPECT_EQ(errors[0].scode, VYN_HR(0x800A03EE));
  EXPECT_EQ(errors[0].source, u"Microsoft VBScript compilation error");
  EXPECT_EQ(errors[0].description, u"Expected ')'");
  ASSERT_EQ(m_engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  // The first line is valid and would have put 1 into the item. The value is still empty even
  // after connecting, which shows that no statement of a text that fails to compile is run.
  EXPECT_EQ(m_item->Value().vt, VT_EMPTY);
}

// A raised error or a failing object names its own source.
TEST_F(VBScriptTest, RunTimeErrorsAreReportedWithTheirLines) {
  constexpr const char16_t* kRuntime = u"Microsoft VBScript runtime error";
  struct ErrorCase {
    const char* what;
    const char16_t* code;
    ULONG line;
    const char16_t* lineText;
    HRESULT scode;
    const char16_t* source;
    const char16_t* description;
  };
  const ErrorCase cases[] = {
      {"an undefined procedure", u"a = 1\n\nnosuch\n", 2, u"nosuch", VYN_HR(0x800A000D), kRuntime, u"Type mismatch: 'nosuch'"},
      {"an undefined variable", u"Option Explicit\nDim a\na = b", 2, u"a = b", VYN_HR(0x800A01F4), kRuntime,
       u"Variable is undefined: 'b'"},
      {"a failing object", u"a = 1\nItem.Fail", 1, u"Item.Fail", E_FAIL, u"ITestItem", u"broken"},
      {"a raised error", u"a = 1\nErr.Raise 77, \"me\", \"mine\"", 1, u"Err.Raise 77, \"me\", \"mine\"",
       VYN_HR(0x800A004D), u"me", u"mine"},
      {"in a handler", u"Sub Item_Ping(n)\n  x = n / 0\nEnd Sub", 1, u"  x = n / 0", VYN_HR(0x800A000B), kRuntime,
       u"Division by zero"},
      {"a value no copy takes", u"a = 1\nx = Item.Odd", 1, u"x = Item.Odd", VYN_HR(0x800A01CA), kRuntime,
       u"Variable uses an Automation type not supported in VBScript"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    // Run answers S_OK even though the script fails at run time; the failure reaches the host
    // through the site.
    EXPECT_EQ(Run(c.code), S_OK);
    // This runs the handler of the row that defines Item_Ping, whose division by zero is the error
    // to report. The other rows have no handler, so their single error from Run stays the only
    // one.
    m_item->Raise(1);
    const std::vector<ReportedError> errors = m_site->Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_EQ(errors[0].lineText, c.lineText);
    EXPECT_EQ(errors[0].scode, c.scode);
    EXPECT_EQ(errors[0].source, c.source);
    EXPECT_EQ(errors[0].description, c.description);
  }
}

}  // namespace
}  // namespace script_test
