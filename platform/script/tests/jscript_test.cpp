// The JScript engine through IActiveScript, with a test site and test items.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "ScriptTesting.h"
#include "platform/safearray.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace script_test {
namespace {

class JScriptTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine(CLSID_JScript);
  }
};

struct Case {
  const char* what;
  const char16_t* code;
  const char16_t* expression;
  const char* expected;
};

TEST_F(JScriptTest, ScriptsGiveTheirResults) {
  const Case cases[] = {
      {"arithmetic", u"var a = 6 * 7;", u"a", "I4:42"},
      {"a fraction", u"var a = 7 / 2;", u"a", "R8:3.5"},
      {"beyond 32 bits", u"var a = 4294967296;", u"a", "R8:4.29497e+09"},
      {"strings", u"var s = 'ab' + 'cd'; s = s.toUpperCase();", u"s + s.length", "BSTR:ABCD4"},
      {"text beyond ASCII", u"var s = '\u00e4\u20ac';", u"s.length + s", "BSTR:2\u00e4\u20ac"},
      {"loops", u"var t = 0; for (var i = 1; i <= 10; i++) t += i; while (t > 50) t -= 7;", u"t", "I4:48"},
      {"functions", u"function fact(n) { return n <= 1 ? 1 : n * fact(n - 1); }", u"fact(10)", "I4:3628800"},
      {"a method call", u"var r = Item.Add(2, 3);", u"r", "I4:5"},
      {"a property", u"", u"Item.Text", "BSTR:hello"},
      {"a put", u"Item.Value = 'x';", u"Item.Value", "BSTR:x"},
      {"a property with an argument", u"", u"Item.Values(4)", "I4:40"},
      {"an object returned", u"", u"Item.Child.Add(1, Item.Child.Values(1))", "I4:11"},
      {"an object passed", u"Item.Value = Item.Child;", u"Item.Value.Text", "BSTR:hello"},
      {"a method kept", u"var add = Item.Add;", u"add(1, 2) + (add === Item.Add ? 10 : 0)", "I4:13"},
      {"global members", u"var g = Add(20, 22);", u"g + Text", "BSTR:42hello"},
      {"a global member put", u"Value = 7;", u"Globals.Value + Value", "I4:14"},
      {"an unknown member", u"", u"typeof Item.Nothing", "BSTR:undefined"},
      {"an unknown member put", u"var n; try { Item.Nothing = 1; } catch (e) { n = e.number; }", u"n",
       "I4:-2146827850"},
      {"a failing call", u"var m; try { Item.Fail(); } catch (e) { m = e.message + ':' + e.number; }", u"m",
       "BSTR:broken:-2147467259"},
      {"a handler", u"var got = 0; function Item::Ping(n) { got = n * 2; }", u"(Item.Raise(21), got)", "I4:42"},
      {"a handler with spaces", u"var got = 0; function  Item :: Ping (n) { got = n + 1; }", u"(Item.Raise(1), got)",
       "I4:2"},
      {"a handler name in texts", u"var s = 'function Item::Ping'; // function Item::Ping\nvar r = /Item::Ping/;",
       u"s + r.source", "BSTR:function Item::PingItem::Ping"},
      {"an object without a value as text", u"var m; try { String(Item); } catch (e) { m = e.message; }", u"m",
       "BSTR:Object doesn't support this property or method"},
      {"an array out, an object", u"", u"[1, 'a', [true]]", "DISPATCH"},
      {"undefined, null, booleans", u"", u"undefined", "EMPTY"},
      {"null", u"", u"null", "NULL"},
      {"a comparison", u"", u"1 > 2", "BOOL:false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(Run(c.code), S_OK);
    EXPECT_EQ(Evaluate(c.expression), c.expected);
    for (const ReportedError& error : m_site->Errors()) ADD_FAILURE() << vyn::Utf16ToUtf8(error.description);
  }
}

// A library may describe a property of its object as a method without parameters.
TEST_F(JScriptTest, AMemberDescribedAsAMethodWithAValueIsReadAsThePropertyTheObjectServes) {
  AddDescribedItem();
  ASSERT_EQ(Run(u"var t = Described.Child.Text; var m = Described.Make().Text; Described.Reset();"), S_OK);
  EXPECT_EQ(Evaluate(u"t + m + typeof Described.Make + typeof Described.Reset"), "BSTR:hellohellofunctionfunction");
  // Reading a method to call it ran nothing.
  EXPECT_EQ(m_described->Calls(), 2);
  for (const ReportedError& error : m_site->Errors()) ADD_FAILURE() << vyn::Utf16ToUtf8(error.description);
}

TEST_F(JScriptTest, AnEventWithoutAHandlerOrAfterTheCloseIsNothing) {
  ASSERT_EQ(Run(u"var got = 0; function Item::Ping(n) { got = n; }"), S_OK);
  EXPECT_EQ(Evaluate(u"got"), "I4:0");
  EXPECT_EQ(m_item->Raise(5), S_OK);
  EXPECT_EQ(Evaluate(u"got"), "I4:5");
  ASSERT_EQ(m_engine->SetScriptState(SCRIPTSTATE_DISCONNECTED), S_OK);
  EXPECT_EQ(m_item->Raise(6), S_OK);
  ASSERT_EQ(m_engine->Close(), S_OK);
  EXPECT_EQ(m_item->Raise(7), S_OK);
  EXPECT_EQ(m_engine->SetScriptState(SCRIPTSTATE_CONNECTED), E_UNEXPECTED);
}

TEST_F(JScriptTest, CodeRunsFromTheStartAndTheStatesReachTheSite) {
  ASSERT_EQ(m_parse->ParseScriptText(u"Item.Value = 1;", nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr), S_OK);
  EXPECT_EQ(m_item->Value().vt, VT_EMPTY);  // waits for the start
  ASSERT_EQ(m_engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  EXPECT_EQ(m_item->Value().vt, VT_I4);
  ASSERT_EQ(m_parse->ParseScriptText(u"Item.Value = 'now';", nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr),
            S_OK);
  EXPECT_EQ(m_item->Value().vt, VT_BSTR);
  m_engine->Close();
  EXPECT_EQ(m_site->States(),
            (std::vector<SCRIPTSTATE>{SCRIPTSTATE_INITIALIZED, SCRIPTSTATE_CONNECTED, SCRIPTSTATE_CLOSED}));
}

// Script values put into a VARIANT property.
TEST_F(JScriptTest, ValuesReachObjectsAsVariants) {
  const Case cases[] = {
      {"undefined", u"Item.Value = undefined;", nullptr, "EMPTY"},
      {"null", u"Item.Value = null;", nullptr, "NULL"},
      {"true", u"Item.Value = true;", nullptr, "BOOL:true"},
      {"an integral number", u"Item.Value = -5;", nullptr, "I4:-5"},
      {"the largest I4", u"Item.Value = 2147483647;", nullptr, "I4:2147483647"},
      {"a fraction", u"Item.Value = 0.25;", nullptr, "R8:0.25"},
      {"a string", u"Item.Value = 'abc';", nullptr, "BSTR:abc"},
      {"a date", u"Item.Value = new Date(2024, 0, 2, 6, 0, 0);", nullptr, "DATE:45293.250000"},
      {"a date before 1899-12-30", u"Item.Value = new Date(1899, 11, 29, 6, 0, 0);", nullptr, "DATE:-1.250000"},
      {"an array, an object", u"Item.Value = [1, 'b'];", nullptr, "DISPATCH"},
      {"an object", u"Item.Value = Item;", nullptr, "DISPATCH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(Run(c.code), S_OK);
    EXPECT_EQ(Describe(m_item->Value()), c.expected);
  }
}

TEST_F(JScriptTest, AValueWithoutAVariantFormIsATypeMismatch) {
  ASSERT_EQ(Run(u"var n; try { Item.Value = Uint8Array.allocPlain(2); } catch (e) { n = e.number; }"), S_OK);
  EXPECT_EQ(Evaluate(u"n"), "I4:" + std::to_string(static_cast<LONG>(DISP_E_TYPEMISMATCH)));
}

// VARIANTs of each type read by the script.
TEST_F(JScriptTest, VariantsReachTheScriptAsValues) {
  struct VariantCase {
    const char* what;
    VARIANT value;
    const char16_t* expression;
    const char* expected;
  };
  auto make = [](VARTYPE vt, auto set) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    set(v);
    return v;
  };
  const VariantCase cases[] = {
      {"EMPTY", make(VT_EMPTY, [](VARIANT&) {}), u"typeof Item.Value", "BSTR:undefined"},
      {"NULL", make(VT_NULL, [](VARIANT&) {}), u"Item.Value === null", "BOOL:true"},
      {"BOOL", make(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), u"Item.Value === true", "BOOL:true"},
      {"I1", make(VT_I1, [](VARIANT& v) { v.cVal = -3; }), u"Item.Value * 2", "I4:-6"},
      {"UI1", make(VT_UI1, [](VARIANT& v) { v.bVal = 200; }), u"Item.Value + 1", "I4:201"},
      {"I2", make(VT_I2, [](VARIANT& v) { v.iVal = -300; }), u"Item.Value", "I4:-300"},
      {"UI2", make(VT_UI2, [](VARIANT& v) { v.uiVal = 65535; }), u"Item.Value", "I4:65535"},
      {"I4", make(VT_I4, [](VARIANT& v) { v.lVal = 123456; }), u"Item.Value", "I4:123456"},
      {"UI4", make(VT_UI4, [](VARIANT& v) { v.ulVal = 4000000000u; }), u"Item.Value", "R8:4e+09"},
      {"I8", make(VT_I8, [](VARIANT& v) { v.llVal = -7; }), u"Item.Value", "I4:-7"},
      {"UI8", make(VT_UI8, [](VARIANT& v) { v.ullVal = 8; }), u"Item.Value", "I4:8"},
      {"INT", make(VT_INT, [](VARIANT& v) { v.intVal = 9; }), u"Item.Value", "I4:9"},
      {"UINT", make(VT_UINT, [](VARIANT& v) { v.uintVal = 10; }), u"Item.Value", "I4:10"},
      {"R4", make(VT_R4, [](VARIANT& v) { v.fltVal = 1.5f; }), u"Item.Value", "R8:1.5"},
      {"R8", make(VT_R8, [](VARIANT& v) { v.dblVal = -2.25; }), u"Item.Value", "R8:-2.25"},
      {"CY", make(VT_CY, [](VARIANT& v) { v.cyVal.int64 = 12345; }), u"Item.Value", "R8:1.2345"},
      {"BSTR", make(VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(u"abc"); }), u"typeof Item.Value + Item.Value",
       "BSTR:stringabc"},
      {"DATE", make(VT_DATE, [](VARIANT& v) { v.date = 45293.75; }),
       u"var d = Item.Value; [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes()].join('-')",
       "BSTR:2024-1-2-18-0"},
      {"DATE out of range", make(VT_DATE, [](VARIANT& v) { v.date = 1e300; }), u"isNaN(Item.Value.getTime())",
       "BOOL:true"},
      {"ERROR", make(VT_ERROR, [](VARIANT& v) { v.scode = 9; }), u"(Item.Value instanceof Error) + ':' + Item.Value.number",
       "BSTR:true:9"},
      {"DISPATCH", make(VT_DISPATCH, [](VARIANT& v) { v.pdispVal = new TestItem; }), u"Item.Value.Text", "BSTR:hello"},
      {"DISPATCH null", make(VT_DISPATCH, [](VARIANT& v) { v.pdispVal = nullptr; }), u"Item.Value === null",
       "BOOL:true"},
      {"ARRAY of I4", make(VT_ARRAY | VT_I4, [](VARIANT& v) {
         v.parray = SafeArrayCreateVector(VT_I4, 1, 3);
         for (LONG i = 1; i <= 3; ++i) {
           LONG value = i * 10;
           SafeArrayPutElement(v.parray, &i, &value);
         }
       }),
       u"Item.Value.join(',') + ';' + VBArray(Item.Value).toArray().length + ';' + new VBArray(Item.Value).ubound()",
       "BSTR:10,20,30;3;2"},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    VARIANT value = c.value;
    ASSERT_EQ(VariantCopy(&m_item->Value(), &value), S_OK);
    VariantClear(&value);
    ASSERT_EQ(Run(u""), S_OK);
    EXPECT_EQ(Evaluate(c.expression), c.expected);
  }
}

TEST_F(JScriptTest, ASyntaxErrorIsReportedWithItsLineAndNothingRuns) {
  const HRESULT hr = m_parse->ParseScriptText(u"Item.Value = 1;\r\nvar b = ;\r\n", nullptr, nullptr, nullptr, 0, 10, 0,
                                              nullptr, nullptr);
  EXPECT_EQ(hr, SCRIPT_E_REPORTED);
  const std::vector<ReportedError> errors = m_site->Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 11u);
  EXPECT_EQ(errors[0].lineText, u"var b = ;");
  EXPECT_EQ(errors[0].scode, VYN_HR(0x800A03EA));
  EXPECT_EQ(errors[0].source, u"Microsoft JScript compilation error");
  EXPECT_FALSE(errors[0].description.empty());
  ASSERT_EQ(m_engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  EXPECT_EQ(m_item->Value().vt, VT_EMPTY);
}

TEST_F(JScriptTest, RunTimeErrorsAreReportedWithTheirLines) {
  struct ErrorCase {
    const char* what;
    const char16_t* code;
    ULONG line;
    const char16_t* lineText;
    HRESULT scode;
    const char16_t* description;  // null: any
  };
  const ErrorCase cases[] = {
      {"an undefined name", u"var a = 1;\n\nnosuch();\n", 2, u"nosuch();", VYN_HR(0x800A1391), nullptr},
      {"a failing object", u"var a = 1;\nItem.Fail();", 1, u"Item.Fail();", E_FAIL, u"broken"},
      {"a thrown error with a number", u"var a = 1;\nvar e = new Error('mine'); e.number = 77; throw e;", 1,
       u"var e = new Error('mine'); e.number = 77; throw e;", 77, u"mine"},
      {"in a handler", u"function Item::Ping(n) {\n  nosuch(n);\n}", 1, u"  nosuch(n);", VYN_HR(0x800A1391), nullptr},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    EXPECT_EQ(Run(c.code), S_OK);
    m_item->Raise(1);
    const std::vector<ReportedError> errors = m_site->Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, c.line);
    EXPECT_EQ(errors[0].lineText, c.lineText);
    EXPECT_EQ(errors[0].scode, c.scode);
    EXPECT_EQ(errors[0].source, u"Microsoft JScript runtime error");
    if (c.description != nullptr) {
      EXPECT_EQ(errors[0].description, c.description);
    }
  }
}

// A stop ends a script inside a long native function within its bound of 2 s: the matcher
// meets its step limit (a RangeError, caught here), a join polls the interrupt.
TEST_F(JScriptTest, AStopEndsAScriptInsideALongNativeFunction) {
  const char16_t* const scripts[] = {
      u"var s = ''; for (var i = 0; i < 62; i++) s += 'a';\n"
      u"while (true) { try { /(a+)+b/.test(s); } catch (e) {} }",
      u"while (true) { try { new Array(400000000).join('x'); } catch (e) {} }",
  };
  for (const char16_t* code : scripts) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(code));
    TearDown();
    SetUp();
    ASSERT_EQ(m_parse->ParseScriptText(code, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr), S_OK);
    auto running = std::async(std::launch::async, [this] { return m_engine->SetScriptState(SCRIPTSTATE_CONNECTED); });
    struct CloseOnExit {
      IActiveScript* engine;
      ~CloseOnExit() { engine->Close(); }
    } closer{m_engine};
    ASSERT_TRUE(m_site->WaitForScript(std::chrono::seconds(30)));
    // Into the native function.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_EQ(m_engine->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0), S_OK);
    ASSERT_EQ(running.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2));
    running.get();
    EXPECT_TRUE(m_site->Errors().empty());
  }
}

// A join of many elements goes in stretches and gives what one join gives: holes, array-likes,
// the default separator.
TEST_F(JScriptTest, ALongJoinGivesWhatAJoinGives) {
  ASSERT_EQ(Run(u"var a = []; for (var i = 0; i < 200000; i++) a.push(i % 10);\n"
                u"var digits = a.join('');\nvar b = []; b[150000] = 'x';\n"
                u"var likeArray = Array.prototype.join.call({length: 70000, 69999: 'z'}, '');"),
            S_OK);
  EXPECT_TRUE(m_site->Errors().empty());
  EXPECT_EQ(Evaluate(u"digits.length"), "I4:200000");
  EXPECT_EQ(Evaluate(u"digits.substr(65530, 12)"), "BSTR:012345678901");
  EXPECT_EQ(Evaluate(u"b.join('-').length"), "I4:150001");
  EXPECT_EQ(Evaluate(u"b.join().substr(149998)"), "BSTR:,,x");
  EXPECT_EQ(Evaluate(u"likeArray"), "BSTR:z");
  EXPECT_EQ(Evaluate(u"[1, , 3].join()"), "BSTR:1,,3");
}

// Regular expressions that match in fewer steps than the limit work as before.
TEST_F(JScriptTest, AnOrdinaryRegularExpressionOverALongTextMatches) {
  ASSERT_EQ(Run(u"var s = new Array(200001).join('ab') + 'c';\nvar found = s.search(/b+c/);\n"
                u"var count = s.substring(0, 200001).replace(/b/g, '').length;"),
            S_OK);
  EXPECT_TRUE(m_site->Errors().empty());
  EXPECT_EQ(Evaluate(u"found"), "I4:399999");
  EXPECT_EQ(Evaluate(u"count"), "I4:100001");
}

}  // namespace
}  // namespace script_test
