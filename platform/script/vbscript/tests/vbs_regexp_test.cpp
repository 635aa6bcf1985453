#include <gtest/gtest.h>

#include "VbsDispatch.h"
#include "VbsTesting.h"
#include "vbscript/VbsEngine.h"

namespace vbscript {
namespace {

using vbscript_test::ExpectTable;

// re: a new RegExp; Show(ms): the matches as "FirstIndex:Length:Value" joined by "|".
constexpr char16_t kRegExp[] =
    u"Set re = New RegExp\n"
    u"Function Show(ms)\n"
    u"  For Each m In ms : Show = Show & \"|\" & m.FirstIndex & \":\" & m.Length & \":\" & m.Value : Next\n"
    u"End Function\n";

std::u16string WithRegExp(const char16_t* script) { return std::u16string(kRegExp) + script; }

void ExpectRegExpTable(std::initializer_list<vbscript_test::Case> cases) {
  for (const vbscript_test::Case& c : cases)
    EXPECT_EQ(vbscript_test::RunForResult(WithRegExp(c.script)), c.expected) << vbscript_test::Narrow(c.script);
}

TEST(VbsRegExp, PropertiesAndTypeNames) {
  ExpectRegExpTable({
      {u"result = TypeName(re) & re.Pattern & re.IgnoreCase & re.Global & re.Multiline", "BSTR IRegExp2FalseFalseFalse"},
      {u"re.Pattern = 12 : re.Global = 1 : re.IgnoreCase = True\nresult = re.Pattern & re.Global & re.IgnoreCase",
       "BSTR 12TrueTrue"},
      {u"re.Pattern = \"b(c)?\"\nSet ms = re.Execute(\"ab\")\n"
       u"result = TypeName(ms) & \" \" & TypeName(ms(0)) & \" \" & TypeName(ms(0).SubMatches) & \" \" & "
       u"TypeName(ms(0).SubMatches(0))",
       "BSTR IMatchCollection2 IMatch2 ISubMatches Empty"},
      // Each New RegExp is a RegExp of its own.
      {u"Set other = New RegExp : other.Pattern = \"x\"\nresult = re.Pattern & \"/\" & other.Pattern", "BSTR /x"},
  });
}

TEST(VbsRegExp, TestExecuteAndReplace) {
  ExpectRegExpTable({
      // Test.
      {u"re.Pattern = \"b+\"\nresult = re.Test(\"abbc\") & re.Test(\"ac\")", "BSTR TrueFalse"},
      {u"re.Pattern = \"\"\nresult = re.Test(\"abc\")", "BOOL True"},
      {u"re.Pattern = \"B\"\nresult = re.Test(\"abc\")\nre.IgnoreCase = True\nresult = result & re.Test(\"abc\")",
       "BSTR FalseTrue"},
      // Execute: the first match, or each one with Global.
      {u"re.Pattern = \"a.\"\nresult = Show(re.Execute(\"xaba ac\"))", "BSTR |1:2:ab"},
      {u"re.Pattern = \"a.\" : re.Global = True\nresult = Show(re.Execute(\"xaba ac\"))", "BSTR |1:2:ab|3:2:a |5:2:ac"},
      {u"re.Pattern = \"z\" : re.Global = True\nSet ms = re.Execute(\"abc\")\nresult = ms.Count & Show(ms)", "BSTR 0"},
      // An empty match goes one further.
      {u"re.Pattern = \"x*\" : re.Global = True\nresult = Show(re.Execute(\"axxb\"))", "BSTR |0:0:|1:2:xx|3:0:|4:0:"},
      // Multiline: ^ and $ at each line.
      {u"re.Pattern = \"^\\w\" : re.Global = True\nresult = Show(re.Execute(\"ab\" & vbLf & \"cd\"))", "BSTR |0:1:a"},
      {u"re.Pattern = \"^\\w\" : re.Global = True : re.Multiline = True\n"
       u"result = Show(re.Execute(\"ab\" & vbLf & \"cd\"))",
       "BSTR |0:1:a|3:1:c"},
      {u"re.Pattern = \"b$\" : re.Multiline = True\nresult = Show(re.Execute(\"ab\" & vbCrLf & \"cb\"))",
       "BSTR |1:1:b"},
      // Count, Item (the default member), Value (the default member).
      {u"re.Pattern = \"\\d+\" : re.Global = True\nSet ms = re.Execute(\"a1b22c333\")\n"
       u"result = ms.Count & \" \" & ms.Item(1).Value & \" \" & ms(2) & \" \" & ms(0).Length",
       "BSTR 3 22 333 1"},
      // SubMatches: Count, Item (the default member), For Each; a group that took no part is Empty.
      {u"re.Pattern = \"(\\w)(\\d)?(-)\"\nSet m = re.Execute(\"a-b1-\")(0)\n"
       u"Set s = m.SubMatches\nresult = s.Count & s(0) & IsEmpty(s.Item(1)) & s(2)",
       "BSTR 3aTrue-"},
      {u"re.Pattern = \"(a)(b)(c)\"\nFor Each g In re.Execute(\"abc\")(0).SubMatches : result = result & g & \".\" : Next",
       "BSTR a.b.c."},
      // FirstIndex and Length count UTF-16 units: a surrogate pair is two, a NUL one.
      {u"re.Pattern = \"b\"\nSet m = re.Execute(ChrW(&hD83D) & ChrW(&hDE00) & Chr(0) & \"b\")(0)\n"
       u"result = m.FirstIndex & \":\" & m.Length",
       "BSTR 3:1"},
      {u"re.Pattern = \"\\0.\" : re.Global = True\n"
       u"For Each m In re.Execute(\"a\" & Chr(0) & ChrW(&h20AC) & Chr(0) & ChrW(&hD83D) & ChrW(&hDE00))\n"
       u"  result = result & m.FirstIndex & \":\" & m.Length & \":\" & AscW(Mid(m.Value, 2)) & \" \"\nNext",
       "BSTR 1:2:8364 3:2:-10179 "},
      {u"re.Pattern = \"[\\uD800-\\uDBFF].\"\nresult = Len(re.Execute(\"a\" & ChrW(&hD83D) & ChrW(&hDE00))(0).Value)",
       "I4 2"},
      // Replace: the first match, or each with Global; no match leaves the text.
      {u"re.Pattern = \"o\"\nresult = re.Replace(\"foo boo\", \"0\")", "BSTR f0o boo"},
      {u"re.Pattern = \"o\" : re.Global = True\nresult = re.Replace(\"foo boo\", \"0\")", "BSTR f00 b00"},
      {u"re.Pattern = \"O\" : re.Global = True : re.IgnoreCase = True\nresult = re.Replace(\"foo\", \"0\")",
       "BSTR f00"},
      {u"re.Pattern = \"z\"\nresult = re.Replace(\"abc\", \"0\")", "BSTR abc"},
      {u"re.Pattern = \"x*\" : re.Global = True\nresult = re.Replace(\"abx\", \"-\")", "BSTR -a-b--"},
      // Replace's $ forms: groups, the match, the text before and after, a dollar; others stay.
      {u"re.Pattern = \"(\\S+)(\\s+)(\\S+)\"\nresult = re.Replace(\"The quick fox\", \"$3$2$1\")", "BSTR quick The fox"},
      {u"re.Pattern = \"b\"\nresult = re.Replace(\"abc\", \"[$&|$`|$'|$$]\")", "BSTR a[b|a|c|$]c"},
      {u"re.Pattern = \"(b)(x)?\"\nresult = re.Replace(\"abc\", \"[$2|$3|$0|$|$a|$01]\")", "BSTR a[|$3|$0|$|$a|b]c"},
      {u"re.Pattern = \"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)\"\nresult = re.Replace(\"abcdefghijk\", \"$11$10$1$12\")",
       "BSTR kjaa2"},
      {u"re.Pattern = \"(a)\"\nresult = re.Replace(\"a\", \"$12$\")", "BSTR a2$"},
  });
}

TEST(VbsRegExp, ArgumentsAndErrors) {
  ExpectRegExpTable({
      // Arguments are texts: a number converts, Null does not.
      {u"re.Pattern = \"2\"\nresult = re.Test(123) & re.Replace(123, 9)", "BSTR True193"},
      {u"re.Pattern = \"a\"\nresult = re.Test(Null)", "error 13 line 5"},
      {u"re.Pattern = \"a\"\nresult = re.Replace(\"a\", Null)", "error 13 line 5"},
      // A pattern that is no regular expression.
      {u"re.Pattern = \"(a\"\nresult = re.Test(\"a\")", "error 5017 line 5"},
      {u"re.Pattern = \"a{2,1}\"\nSet ms = re.Execute(\"a\")", "error 5017 line 5"},
      {u"re.Pattern = \"[b-a]\"\nresult = re.Replace(\"a\", \"\")", "error 5017 line 5"},
      {u"On Error Resume Next\nre.Pattern = \"*\"\nx = re.Test(\"a\")\nresult = Err.Number & \" \" & Err.Description & "
       u"\" \" & Err.Source",
       "BSTR 5017 Syntax error in regular expression Microsoft VBScript runtime error"},
      // Searches that try many starts or backtrack much end with their answer.
      {u"re.Pattern = \"a*b\"\nresult = re.Test(String(3000, \"a\"))", "BOOL False"},
      {u"re.Pattern = \"\\s+$\"\nresult = re.Test(Space(3000) & \"x\")", "BOOL False"},
      {u"re.Pattern = \"b\"\nresult = re.Test(String(1600000, \"a\") & \"b\")", "BOOL True"},
      // An index outside a collection is error 5; the collections and matches are read-only.
      {u"re.Pattern = \"a\"\nSet ms = re.Execute(\"a\")\nx = ms(1)", "error 5 line 6"},
      {u"re.Pattern = \"a\"\nSet ms = re.Execute(\"a\")\nx = ms(-1)", "error 5 line 6"},
      {u"re.Pattern = \"(a)\"\nSet ms = re.Execute(\"a\")\nx = ms(0).SubMatches(1)", "error 5 line 6"},
      {u"re.Pattern = \"a\"\nSet ms = re.Execute(\"a\")\nms(0).Value = \"b\"", "error 438 line 6"},
      {u"re.Pattern = \"a\"\nSet ms = re.Execute(\"a\")\nms.Count = 2", "error 438 line 6"},
      {u"re.Pattern = \"a\"\nSet ms = re.Execute(\"a\")\nms(0) = 2", "error 438 line 6"},
      {u"re.Pattern = \"(a)\"\nSet ms = re.Execute(\"a\")\nms(0).SubMatches(0) = 2", "error 438 line 6"},
      {u"re.Pattern = \"a\"\nSet ms = re.Execute(\"a\")\nms(0).FirstIndex = 2", "error 438 line 6"},
  });
}

TEST(VbsRegExp, NewRegExpIsBuiltInEvenWithAClassOfThatName) {
  ExpectTable({
      {u"Class RegExp\n  Public Pattern\nEnd Class\nSet re = New RegExp\nre.Pattern = \"b\"\n"
       u"result = TypeName(re) & re.Test(\"abc\")",
       "BSTR IRegExp2True"},
      {u"Class regexp : End Class\nSet re = New REGEXP\nresult = TypeName(re)", "BSTR IRegExp2"},
      {u"Class RegExp2 : End Class\nresult = TypeName(New RegExp2)", "BSTR RegExp2"},
      {u"Set x = New Matches", "error 506 line 0"},
  });
}

// A host reaches the objects by name through IDispatch, enumerates the collections, and keeps
// them past the engine that made them.
TEST(VbsRegExp, AHostUsesTheObjectsThroughIDispatch) {
  COleVariant re;
  {
    Engine engine;
    ScriptError error;
    ASSERT_TRUE(engine.Evaluate(u"New RegExp", 0, &re, error));
  }
  ASSERT_EQ(V_VT(&re), VT_DISPATCH);
  IDispatch* regExp = re.pdispVal;
  PutMember(regExp, MemberId(regExp, u"pattern"), {}, COleVariant(u"(\\d)(x)?"), false);
  PutMember(regExp, MemberId(regExp, u"GLOBAL"), {}, COleVariant(short{-1}, VT_BOOL), false);
  const COleVariant matches = GetMember(regExp, MemberId(regExp, u"Execute"), {COleVariant(u"a1b2x")});
  ASSERT_EQ(V_VT(&matches), VT_DISPATCH);
  const COleVariant enumerator = GetMember(matches.pdispVal, DISPID_NEWENUM, {});
  ASSERT_EQ(V_VT(&enumerator), VT_UNKNOWN);
  IEnumVARIANT* each = nullptr;
  ASSERT_EQ(enumerator.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&each)), S_OK);
  std::u16string seen;
  COleVariant match;
  while (each->Next(1, &match, nullptr) == S_OK) {
    IDispatch* found = match.pdispVal;
    const COleVariant groups = GetMember(found, MemberId(found, u"SubMatches"), {});
    const COleVariant second = GetMember(groups.pdispVal, DISPID_VALUE, {COleVariant(1L)});
    const COleVariant value = GetMember(found, DISPID_VALUE, {});
    seen += V_BSTR(&value);
    seen += V_VT(&second) == VT_EMPTY ? u"-" : u"+";
    VariantClear(&match);
  }
  each->Release();
  EXPECT_EQ(seen, u"1-2x+");
  const COleVariant count = GetMember(matches.pdispVal, MemberId(matches.pdispVal, u"Count"), {});
  EXPECT_EQ(V_I4(&count), 2);
}

}  // namespace
}  // namespace vbscript
