#include <gtest/gtest.h>

#include "VbsTesting.h"
#include "vbscript/VbsEngine.h"

namespace vbscript {
namespace {

using vbscript_test::ExpectTable;

// A counter class the class cases share: a private variable behind properties, a default
// method, a method taking its argument by reference, and a log of Initialize and Terminate.
constexpr char16_t kCounter[] =
    u"Dim log\n"
    u"Class Counter\n"
    u"  Private m_count\n"
    u"  Public Name, Items(2)\n"
    u"  Private Sub Class_Initialize() : m_count = 10 : log = log & \"i\" : End Sub\n"
    u"  Private Sub Class_Terminate()\n"
    u"    log = log & \"t\"\n"
    u"  End Sub\n"
    u"  Public Property Get Count() : Count = m_count : End Property\n"
    u"  Public Property Let Count(value) : m_count = value : End Property\n"
    u"  Property Get Twice(factor)\n"
    u"    Twice = m_count * factor\n"
    u"  End Property\n"
    u"  Public Default Function Add(n)\n"
    u"    m_count = m_count + n\n"
    u"    Add = Me.Count\n"
    u"  End Function\n"
    u"  Sub Bump(ByRef x) : x = x + m_count : Increment : End Sub\n"
    u"  Private Sub Increment() : m_count = m_count + 1 : End Sub\n"
    u"End Class\n";

std::u16string WithCounter(const char16_t* script) { return std::u16string(kCounter) + script; }

TEST(VbsLanguage, ClassesHaveMembersPropertiesAndALifetime) {
  struct ClassCase {
    const char16_t* script;
    const char* expected;
  };
  const ClassCase cases[] = {
      {u"Set c = New Counter : result = c.Count", "I2 10"},
      {u"Set c = New Counter : c.Count = 5 : result = c.Count", "I2 5"},
      {u"Set c = New Counter : result = c.Add(3) & \",\" & c(4)", "BSTR 13,17"},
      {u"Set c = New Counter : result = c.Twice(3)", "I2 30"},
      {u"Set c = New Counter : y = 1 : c.Bump y : result = y & \",\" & c.Count", "BSTR 11,11"},
      {u"Set c = New Counter : c.Name = \"n\" : c.Items(1) = 7 : result = c.Name & c.Items(1)", "BSTR n7"},
      {u"Set c = New Counter : result = c.m_count", "error 438 line 20"},
      {u"Set c = New Counter : c.Increment", "error 438 line 20"},
      {u"Set c = New Counter : result = TypeName(c)", "BSTR Counter"},
      {u"Set c = New Counter : Set d = c : result = (c Is d) & (c Is New Counter)", "BSTR TrueFalse"},
      {u"Set c = New Counter : Set c = Nothing : result = log", "BSTR it"},
      {u"Sub Make() : Dim c : Set c = New Counter : End Sub\nMake : Make : result = log", "BSTR itit"},
      {u"Set c = New Counter : result = c", "error 450 line 20"},
      {u"Set c = New Nowhere", "error 506 line 20"},
      {u"Property Get Outside : End Property", "error 1048 line 20"},
      // Objects that hold each other in a ring are freed when the engine ends.
      {u"Class Ring : Public Link : End Class\nSet a = New Ring : Set b = New Ring\n"
       u"Set a.Link = b : Set b.Link = a : result = TypeName(a.Link.Link)",
       "BSTR Ring"},
      {u"Class Holder : Private o\nProperty Set Obj(v) : Set o = v : End Property\n"
       u"Property Get Obj : Set Obj = o : End Property : End Class\n"
       u"Set h = New Holder : Set h.Obj = Plant : result = h.Obj.Name & TypeName(h.Obj)",
       "BSTR plantPlant"},
      {u"Call (New Counter).Bump(z) : result = z", "I2 10"},
      {u"Class Slots : Private d(3)\nProperty Let At(i, v) : d(i) = v : End Property\n"
       u"Property Get At(i) : At = d(i) * 2 : End Property : End Class\n"
       u"Set s = New Slots : s.At(2) = 21 : result = s.At(2)",
       "I2 42"},
      // A list of 50,000 objects, each holding the next, is freed without recursion.
      {u"Dim freed\nClass Node : Public Link : Private Sub Class_Terminate() : freed = freed + 1 : End Sub : End "
       u"Class\n"
       u"Set head = Nothing\nFor i = 1 To 50000\nSet c = New Node : Set c.Link = head : Set head = c\nNext\n"
       u"Set c = Nothing : Set head = Nothing : result = freed",
       "I4 50000"},
      {u"Set c = New Counter : Set Plant.Item(1) = c : result = Plant.Item(1).Count", "I2 10"},
  };
  for (const ClassCase& c : cases)
    EXPECT_EQ(vbscript_test::RunForResult(WithCounter(c.script)), c.expected) << vbscript_test::Narrow(c.script);
}

TEST(VbsLanguage, StatementsOfTheWholeLanguage) {
  ExpectTable({
      // With, nested, with .member in expressions, calls and assignments.
      {u"With Plant\n.Value = 4\n.Name = \"p\" & .Value\nresult = .Add(.Value, 1) & .Name\nEnd With", "BSTR 5p4"},
      {u"With Plant\nWith .Child\n.Value = 2\nEnd With\nresult = .Child.Value + .Value\nEnd With", "I4 2"},
      {u"Sub S\nWith Plant\n.Value = 6\nExit Sub\nEnd With\nEnd Sub\nS\nresult = Plant.Value", "I4 6"},
      {u"With 5\nEnd With", "error 424 line 0"},
      // Execute runs in the caller's scope, ExecuteGlobal in the global one, Eval evaluates.
      {u"Execute \"x = 3 : y = x * 2\"\nresult = y", "I2 6"},
      {u"Dim result\nSub S\nDim x\nExecute \"x = 5\"\nExecuteGlobal \"g = 7\"\nresult = x\nEnd Sub\nS\nresult = result "
       u"& g",
       "BSTR 57"},
      {u"ExecuteGlobal \"Function Twice(n) : Twice = 2 * n : End Function\"\nresult = Twice(4)", "I2 8"},
      {u"a = 2\nresult = Eval(\"a * 10 + 1\")", "I2 21"},
      {u"result = Eval(\"1 +\")", "error 1023 line 0"},
      {u"x = 1\nExecute \"x = 1 / 0\"", "error 11 line 1"},
      // GetRef: a procedure as an object, called with its arguments.
      {u"Function Add(a, b) : Add = a + b : End Function\nSet f = GetRef(\"Add\")\nresult = f(2, 3)", "I2 5"},
      {u"Set f = GetRef(\"Missing\")", "error 5 line 0"},
      // Stop does nothing; Erase empties a fixed array's elements and frees a dynamic one.
      {u"Stop\nresult = 1", "I2 1"},
      {u"Dim a(2)\na(1) = 5\nErase a\nresult = UBound(a) & \"[\" & a(1) & \"]\"", "BSTR 2[]"},
      {u"ReDim a(2)\nErase a\nresult = IsArray(a)", "BOOL False"},
      {u"Dim a(2)\nReDim a(4)", "error 10 line 1"},
      // One-line forms.
      {u"If True Then result = 1 Else result = 2 End If", "I2 1"},
      {u"Dim result\nSub S() : result = 3 : End Sub\nS", "I2 3"},
      {u"Dim result\nSub S()\nresult = 4 : End Sub\nS", "I2 4"},
      // Procedures written in blocks that never run are defined.
      {u"Dim result\nIf False Then\nSub Hidden()\nresult = 9\nEnd Sub\nEnd If\nHidden", "I2 9"},
      // Parenthesized calls.
      {u"Function F(n) : F = n + 1 : End Function\nCall ((F)) (4)\nresult = (F)(4)", "I2 5"},
      // Keywords as member names after a dot.
      {u"On Error Resume Next\nx = Plant.rem\nresult = Err.Number", "I4 438"},
      {u"Plant.End = 1", "error 438 line 0"},
  });
}

TEST(VbsLanguage, LinesAsTheReferenceReadsThem) {
  ExpectTable({
      // End Sub, End Function, End Property and End Class end the statement before them.
      {u"Dim result\nSub S() result = 1 End Sub\nS", "I2 1"},
      {u"Dim result\nSub S()\nresult = 2 End Sub\nS", "I2 2"},
      {u"Dim result\nSub F(x) : result = x : End Sub\nSub S()\nCall F(3)End Sub\nS", "I2 3"},
      {u"Class K\nPublic x End Class\nSet k = New K\nk.x = 4\nresult = k.x", "I2 4"},
      {u"Class K\nDim x End Class\nSet k = New K\nk.x = 5\nresult = k.x", "I2 5"},
      {u"Class K\nFunction F\nv = 0 End Function End Class\nSet k = New K\nresult = TypeName(k.F)", "BSTR Empty"},
      // Exit Property leaves a Property Get, Let or Set.
      {u"Class K\nPrivate v\nProperty Get P : P = 1 : Exit Property : P = 2 : End Property\n"
       u"Property Let P(x) : v = x : Exit Property : v = 0 : End Property\n"
       u"Property Set O(x) : Set v = x : Exit Property : v = 0 : End Property\n"
       u"Function Held : Held = TypeName(v) : End Function\nEnd Class\n"
       u"Set k = New K\nk.P = 7\nresult = k.P & k.Held\nSet k.O = Plant\nresult = result & k.Held",
       "BSTR 1IntegerPlant"},
      // Inside With a dot after a blank starts an argument: Show gets two.
      {u"Dim result\nSub Show(a, b) : result = a & \"|\" & b : End Sub\n"
       u"With Plant\n.Value = 1\nShow .Value = 1, \"p=\" & .Value\nEnd With",
       "BSTR True|p=1"},
      {u"With Plant\n.Child.Value = 3\nresult = .Child.Value\nEnd With", "I4 3"},
  });
}

TEST(VbsLanguage, OperatorsAndLiteralsAsTheReferenceGivesThem) {
  ExpectTable({
      {u"result = (3 => 2) & (2 =< 1) & (2 >= 2)", "BSTR TrueFalseTrue"},
      {u"result = &hFF", "I2 255"},
      {u"result = &hFFFF", "I2 -1"},
      {u"result = &h8000", "I2 -32768"},
      {u"result = &hFFFF&", "I4 65535"},
      {u"result = &hff&", "I2 255"},
      {u"hi = \"y\"\nresult = \"x\" &hi", "BSTR xy"},
      {u"result = (1 >< 2) & (1 >< 1)", "BSTR TrueFalse"},
      {u"result = &h10000", "I4 65536"},
      {u"result = &hFFFFFFFF", "I4 -1"},
      {u"result = &o177777", "I2 -1"},
      {u"result = &o177777&", "I4 65535"},
      {u"result = &o200000", "I4 65536"},
      {u"result = TypeName(-32768)", "BSTR Long"},
      {u"result = TypeName(-32767)", "BSTR Integer"},
      {u"result = -2 ^ 2", "R8 4"},
      {u"result = 2 ^ -1", "R8 0.5"},
      {u"result = -2 ^ 2 * 3", "R8 12"},
      {u"result = IsNull(True Xor Null) & IsNull(Null Eqv False)", "BSTR TrueTrue"},
      {u"result = (False Imp Null) & \",\" & (Null Imp True)", "BSTR True,True"},
      {u"result = IsNull(True Imp Null) & IsNull(Null Imp False) & IsNull(Null Imp Null)", "BSTR TrueTrueTrue"},
      {u"result = CBool(\"#TRUE#\") & CBool(\"#FALSE#\")", "BSTR TrueFalse"},
      {u"If \"#TRUE#\" Then result = 1", "I2 1"},
      // A Boolean text converts where a number or a Boolean is needed.
      {u"If Not \"#FALSE#\" Then result = 1", "I2 1"},
      {u"result = CBool(Not \"#FALSE#\") & CBool(Not \"#true#\")", "BSTR TrueFalse"},
      {u"result = \"#TRUE#\" * 2", "R8 -2"},
      // A Single and a Double compare at the Single's precision; two Doubles at their own.
      {u"result = CSng(0.001 * 0.001) = 0.000001", "BOOL True"},
      {u"result = CSng(0.1) <> 0.1", "BOOL False"},
      {u"Class D : Public Default Property Get V : V = 0.1 : End Property : End Class\n"
       u"Set o = New D\nresult = CSng(o) = 0.1",
       "BOOL True"},
      {u"result = 0.1 + 0.2 = 0.3", "BOOL False"},
  });
}

TEST(VbsLanguage, ArithmeticResultTypesAsTheReferenceGivesThem) {
  ExpectTable({
      // A Single with a Long gives a Double, so that no precision is lost.
      {u"result = CSng(0.5) * 16777217", "R8 8388608.5"},
      {u"result = CSng(2) + CLng(1)", "R8 3"},
      {u"result = CLng(2) - CSng(0.5)", "R8 1.5"},
      {u"result = CSng(2) * 3", "R4 6"},
      {u"result = CSng(2) + CByte(1)", "R4 3"},
      {u"result = CSng(2 ^ 126) * 4", "R8 3.40282366920938E+38"},
      // Byte, Integer and Long widen on overflow.
      {u"result = CByte(2) * CByte(3)", "UI1 6"},
      {u"result = CByte(200) + CByte(100)", "I2 300"},
      {u"result = CByte(0) - CByte(1)", "I2 -1"},
      {u"result = 32767 + 1", "I4 32768"},
      {u"result = 256 * 256", "I4 65536"},
      {u"result = CLng(2147483647) + 1", "R8 2147483648"},
      {u"result = CLng(-2147483647) - 2", "R8 -2147483649"},
      {u"result = CLng(65536) * 65536", "R8 4294967296"},
      {u"result = CInt(-32768) * -1", "I4 32768"},
      {u"result = CByte(255) - 256", "I2 -1"},
      {u"result = (CByte(255) > -1) & (CLng(40000) > 32767) & (CInt(-1) < CByte(0)) & (CLng(7) = 7)",
       "BSTR TrueTrueTrueTrue"},
      {u"result = True + True", "I2 -2"},
      {u"result = x + y", "I2 0"},
      {u"result = x * CLng(2)", "I4 0"},
      {u"result = IsNull(Null * 2) & IsNull(1 - Null)", "BSTR TrueTrue"},
      {u"result = \"3\" + 4", "R8 7"},
      {u"result = \"3\" * \"4\"", "R8 12"},
      // Currency ranks above Double in a sum, below it in a product, and does not widen.
      {u"result = CCur(1.5) + 1", "CY 2.5"},
      {u"result = CCur(1.5) + CDbl(1.25)", "CY 2.75"},
      {u"result = CDbl(1.25) - CCur(1.5)", "CY -0.25"},
      {u"result = CCur(1.5) * CDbl(2)", "R8 3"},
      {u"result = CCur(1.5) * CSng(2)", "CY 3"},
      {u"result = CCur(1.5) * CLng(3)", "CY 4.5"},
      {u"result = CCur(\"922337203685477\") + CCur(0.5807)", "CY 922337203685477.5807"},
      {u"result = CCur(\"922337203685477\") * 10", "error 6 line 0"},
      {u"result = CCur(1) / 4", "R8 0.25"},
      // A Date in a sum stays a Date, in a product counts as Double, beyond its range widens.
      {u"result = TypeName(CDate(1) + CSng(1)) & TypeName(CDate(1) * 2) & TypeName(CDate(2) - CDate(1))",
       "BSTR DateDoubleDouble"},
      {u"result = CDate(2958465) + 1", "R8 2958466"},
      // \ and Mod give Byte, Integer or Long; / and ^ a Double.
      {u"result = CByte(7) \\ CByte(2)", "UI1 3"},
      {u"result = 7 Mod CByte(4)", "I2 3"},
      {u"result = CSng(7.6) \\ 2", "I4 4"},
      {u"result = CCur(7) Mod 2", "I4 1"},
      {u"result = 1 / 2", "R8 0.5"},
      {u"result = 2 ^ 2", "R8 4"},
      // Unary minus widens as the other operators do.
      {u"result = -CByte(3)", "I2 -3"},
      {u"result = -True", "I2 1"},
      {u"result = -CInt(-32768)", "I4 32768"},
      {u"result = -CLng(-2147483647 - 1)", "R8 2147483648"},
      {u"result = -CSng(1.5)", "R4 -1.5"},
      {u"result = -CCur(2.5)", "CY -2.5"},
  });
}

// Under On Error Resume Next a header or condition that raised goes on with the statement after
// the one it stands in; a loop whose condition keeps failing ends.
TEST(VbsLanguage, AFailingConditionGoesOnWithTheNextStatement) {
  ExpectTable({
      // The first statement of the branch or body.
      {u"On Error Resume Next\nIf 1 / 0 Then\nresult = \"then\"\nElse\nresult = \"else\"\nEnd If", "BSTR then"},
      {u"On Error Resume Next\nIf False Then\nElseIf 1 / 0 Then\nresult = \"elseif\"\nEnd If", "BSTR elseif"},
      {u"On Error Resume Next\nDo While 1 / 0\nresult = Err.Number\nExit Do\nLoop", "I4 11"},
      {u"On Error Resume Next\nDo Until 1 / 0\nresult = 2\nExit Do\nLoop", "I2 2"},
      {u"On Error Resume Next\nWhile 1 / x - 1\nresult = 3\nx = 1\nWend", "I2 3"},
      {u"On Error Resume Next\nFor i = 1 To 1 / 0\nresult = result + 1\nNext", "I2 1"},
      {u"On Error Resume Next\nFor Each v In 5\nresult = Err.Number\nNext", "I4 424"},
      // After Loop While and Loop Until: the loop is left, its body ran once.
      {u"On Error Resume Next\nDo\nresult = result + 1\nLoop While 1 / 0", "I2 1"},
      {u"On Error Resume Next\nDo\nresult = result + 1\nLoop Until 1 / 0", "I2 1"},
      {u"On Error Resume Next\nDo\nx = x + 1\nLoop While Plant.Fail\nresult = x & \" \" & Err.Number",
       "BSTR 1 -2147467259"},
      // A condition first in its loop that keeps failing runs the body once.
      {u"On Error Resume Next\nDo While 1 / 0\nresult = result + 1\nLoop", "I2 1"},
      {u"On Error Resume Next\nDo Until 1 / 0\nresult = result + 1\nLoop", "I2 1"},
      {u"On Error Resume Next\nWhile 1 / 0\nresult = result + 1\nWend", "I2 1"},
      // A subject of Select Case that raised runs no branch; a Case test that raised takes its own.
      {u"On Error Resume Next\nresult = \"none\"\nSelect Case 1 / 0\nCase 5\nresult = \"first\"\nCase Else\nresult = "
       u"\"else\"\nEnd Select",
       "BSTR none"},
      {u"On Error Resume Next\nSelect Case 2\nCase 1 / 0\nresult = \"raised\"\nCase 2\nresult = \"two\"\nEnd Select",
       "BSTR raised"},
      {u"On Error Resume Next\nSelect Case 2\nCase 1, 1 / 0\nresult = Err.Number\nCase 2\nresult = \"two\"\nEnd Select",
       "I4 11"},
  });
}

TEST(VbsLanguage, SemanticsAsTheReferenceGivesThem) {
  ExpectTable({
      // Dim is known from the procedure's start, Const also in a branch that does not run.
      {u"x = \"global\"\nSub S\nx = \"local\"\nDim x\nEnd Sub\nS\nresult = x", "BSTR global"},
      {u"If False Then\nConst c = 5\nEnd If\nresult = c", "I2 5"},
      {u"Option Explicit\nDim result\nx = 1\nDim x\nresult = x", "I2 1"},
      {u"Function F\nIf False Then Const k = 7\nF = k\nEnd Function\nresult = F", "I2 7"},
      {u"a = 1\nDim a(3)\nresult = UBound(a)", "I4 3"},
      // Dim a() is an array without elements; ReDim gives it some.
      {u"Dim a()\nFor Each x In a\nresult = \"ran\"\nNext\nresult = result & TypeName(a) & VarType(a) & IsArray(a)",
       "BSTR Variant()8204True"},
      {u"Dim a()\nresult = UBound(a)", "error 9 line 1"},
      {u"For i = 1 To 2\nDim a()\nReDim Preserve a(i)\na(i) = i\nNext\nresult = a(1) & a(2)", "BSTR 12"},
      {u"Class K : Public Items() : End Class\nSet k = New K\nresult = IsArray(k.Items)", "BOOL True"},
      // ReDim of a fixed array raises 10 before it reads the bounds.
      {u"Dim f(4) : ReDim f(\"abc\")", "error 10 line 0"},
      {u"ReDim f(\"abc\")", "error 13 line 0"},
      // Me in global code is the item whose members are global names.
      {u"result = (Me Is Plant) & TypeName(Me) & Me.Name", "BSTR TruePlantplant"},
      {u"Option Explicit\nDim result\nresult = Me Is Plant", "BOOL True"},
      {u"Class C : Function F : F = TypeName(Me) & TypeName(Outer(Me)) : End Function : End Class\n"
       u"Function Outer(o) : Set Outer = o : End Function\nSet c = New C\nresult = c.F",
       "BSTR CC"},
      // Is takes objects that have only IUnknown.
      {u"Set o = Plant.Bare\nresult = (o Is Plant.Bare) & (o Is Plant) & (o Is Nothing)", "BSTR TrueFalseFalse"},
      // With Nothing raises only when a member is used.
      {u"With Nothing\nEnd With\nresult = 1", "I2 1"},
      {u"With Nothing\nx = 1\nx = .Name\nEnd With", "error 91 line 2"},
      // For converts text bounds once; For Each leaves its variable Empty.
      {u"For i = 1 To \"3\"\nresult = result & i\nNext", "BSTR 123"},
      {u"For Each v In Array(1, 2)\nNext\nresult = v", "EMPTY"},
      {u"For Each v In Array(1, 2)\nExit For\nNext\nresult = v", "I2 1"},
      // An array element passed ByRef gets back what the procedure set, also from a host.
      {u"Sub Bump(ByRef x) : x = x + 10 : End Sub\nDim a(1)\na(1) = 1\nBump a(1)\nresult = a(1)", "I2 11"},
      {u"Sub Keep(ByVal x) : x = 0 : End Sub\nDim a(1)\na(1) = 1\nKeep a(1)\nresult = a(1)", "I2 1"},
      {u"Dim a(1)\na(0) = 4\nPlant.Twice a(0)\nresult = a(0)", "I4 8"},
      {u"Sub Shrink(ByRef x) : ReDim a(0) : x = 5 : End Sub\nReDim a(2)\nShrink a(1)\nresult = UBound(a) & \"[\" & "
       u"a(0) & \"]\"",
       "BSTR 0[]"},
      // Err keeps what Raise gave it; Raise without a number is error 450.
      {u"On Error Resume Next\nErr.Raise 1000, \"src\", \"text\", \"help.chm\", 42\n"
       u"result = Err.Number & Err.Source & Err.Description & Err.HelpFile & Err.HelpContext",
       "BSTR 1000srctexthelp.chm42"},
      {u"Err.Raise", "error 450 line 0"},
      // The engine's own errors name the engine as their source; Clear empties it.
      {u"On Error Resume Next\nx = 1 / 0\nresult = Err.Source", "BSTR Microsoft VBScript runtime error"},
      {u"On Error Resume Next\nErr.Raise 1000\nresult = Err.Source & \"|\" & Err.Description",
       "BSTR Microsoft VBScript runtime error|Unknown runtime error"},
      {u"On Error Resume Next\nx = 1 / 0\nErr.Clear\nresult = \"[\" & Err.Source & \"]\"", "BSTR []"},
  });
  // Without an item whose members are global names Me is an undeclared variable in global code.
  ExpectTable({{u"result = Me Is Plant", "error 424 line 0"}, {u"Option Explicit\nx = Me", "error 500 line 1"}}, false);
}

// A host sees an array variable passed to it by reference, as VT_ARRAY | VT_BYREF | VT_VARIANT,
// and a copy of an array as VT_ARRAY | VT_VARIANT.
TEST(VbsLanguage, AHostSeesAnArrayVariableByReference) {
  ExpectTable({
      {u"Dim a(3), b(4, 3), c(0), d()\nSet p = Plant.Probe\n"
       u"result = p.Kind(a) & \" \" & p.Kind(b) & \" \" & p.Kind(c) & \" \" & p.Kind(d)",
       "BSTR ARRAY|BYREF|VARIANT ARRAY|BYREF|VARIANT ARRAY|BYREF|VARIANT ARRAY|BYREF|VARIANT"},
      {u"Dim a(3)\nSub S(q) : result = Plant.Probe.Kind(q) : End Sub\nDim result\nS a", "BSTR ARRAY|BYREF|VARIANT"},
      {u"Class K\nPublic Items(2)\nFunction F : F = Plant.Probe.Kind(Items) : End Function\nEnd Class\n"
       u"Set k = New K\nresult = k.F & \" \" & Plant.Probe.Kind(k.Items)",
       "BSTR ARRAY|BYREF|VARIANT ARRAY|VARIANT"},
      {u"Dim a(3)\nFunction Made : Made = Array(1) : End Function\nSet p = Plant.Probe\n"
       u"result = p.Kind((a)) & \" \" & p.Kind(Array(1)) & \" \" & p.Kind(Made) & \" \" & p.Kind(x)",
       "BSTR ARRAY|VARIANT ARRAY|VARIANT ARRAY|VARIANT BYREF|VARIANT"},
      // A later argument's code changes what the variable holds: the reference is to what it
      // holds when the member is called.
      {u"a = Array(1)\nFunction F : a = \"abcdefgh\" : F = 2 : End Function\nresult = Plant.Add(a, F())",
       "error 13 line 2"},
      {u"a = 5\nFunction F : a = Array(1) : F = 1 : End Function\nresult = Plant.Probe.Kind(a, F())",
       "BSTR ARRAY|BYREF|VARIANT"},
  });
}

// An object of another engine's class takes array variables by reference: what its ByRef
// parameters are set to, a new array or an element, goes back into them.
TEST(VbsLanguage, AnotherEnginesObjectSetsArrayVariablesPassedToIt) {
  Engine other;
  ScriptError error;
  ASSERT_TRUE(other.Parse(u"Class K\nSub Grow(a) : ReDim a(5) : a(5) = 9 : End Sub\n"
                          u"Sub Put(a) : a(0) = 7 : End Sub\nEnd Class\nSet k = New K",
                          0, error));
  ASSERT_TRUE(other.RunGlobalCode(error));
  COleVariant object;
  ASSERT_TRUE(other.Evaluate(u"k", 0, &object, error));
  auto* plant = new vbscript_test::Plant;
  plant->items[1] = object;
  {
    vbscript_test::PlantHost host(plant, true);
    Engine engine(&host);
    ASSERT_TRUE(engine.Parse(u"Set k = Plant.Item(1)\nReDim a(1)\nk.Grow a\nDim b(1)\nk.Put b", 0, error));
    ASSERT_TRUE(engine.RunGlobalCode(error));
    COleVariant result;
    ASSERT_TRUE(engine.Evaluate(u"UBound(a) & a(5) & b(0)", 0, &result, error));
    EXPECT_EQ(vbscript_test::Describe(result), "BSTR 597");
  }
  plant->Release();
}

TEST(VbsLanguage, ErrRaiseAsTheReferenceGivesIt) {
  ExpectTable({
      // What Raise is not given stays as Err holds it.
      {u"On Error Resume Next\nErr.Raise 1, \"src\", \"desc\", \"hf\", 1\nErr.Raise 5\n"
       u"result = Err.Number & Err.Source & Err.Description & Err.HelpFile & Err.HelpContext",
       "BSTR 5srcdeschf1"},
      {u"On Error Resume Next\nErr.Raise 1, \"src\", \"desc\"\nErr.Clear\nErr.Raise &h8007000E&\n"
       u"result = Err.Number & \"|\" & Err.Description & \"|\" & Err.Source",
       "BSTR 7|Out of memory|Microsoft VBScript runtime error"},
      // Numbers above 65535 are refused; the results of automation are not.
      {u"Err.Raise &h10000&", "error 5 line 0"},
      {u"Err.Raise 70000", "error 5 line 0"},
      {u"On Error Resume Next\nErr.Raise 65535\nresult = Err.Number", "I4 65535"},
      {u"On Error Resume Next\nErr.Raise &h800A000D&\nresult = Err.Number & \" \" & Err.Description",
       "BSTR 13 Type mismatch"},
  });
}

// A host calls an object of a script class through IDispatch; once the engine is gone the
// object it still holds answers no more calls and is freed safely.
TEST(VbsLanguage, AHostCallsAnObjectOfAClassThroughIDispatch) {
  COleVariant object;
  {
    Engine engine;
    ScriptError error;
    ASSERT_TRUE(engine.Parse(WithCounter(u"Set c = New Counter"), 0, error));
    ASSERT_TRUE(engine.RunGlobalCode(error));
    ASSERT_TRUE(engine.Evaluate(u"c", 0, &object, error));
    ASSERT_EQ(V_VT(&object), VT_DISPATCH);
    std::u16string name = u"add";
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(object.pdispVal->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    VARIANT argument;
    V_VT(&argument) = VT_I4;
    V_I4(&argument) = 5;
    DISPPARAMS params{&argument, nullptr, 1, 0};
    COleVariant result;
    ASSERT_EQ(object.pdispVal->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(vbscript_test::Describe(result), "I4 15");
    std::u16string hidden = u"m_count";
    names[0] = hidden.data();
    EXPECT_EQ(object.pdispVal->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
  }
  COleVariant result;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(object.pdispVal->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
            E_UNEXPECTED);
}

// A procedure taken by GetRef is an object whose default member calls it, as a host calls an
// event handler.
TEST(VbsLanguage, AHostCallsAProcedureTakenByGetRef) {
  Engine engine;
  ScriptError error;
  ASSERT_TRUE(engine.Parse(u"Dim seen\nSub OnEvent(value) : seen = seen & value : End Sub", 0, error));
  ASSERT_TRUE(engine.RunGlobalCode(error));
  COleVariant handler;
  ASSERT_TRUE(engine.Evaluate(u"GetRef(\"OnEvent\")", 0, &handler, error));
  ASSERT_EQ(V_VT(&handler), VT_DISPATCH);
  for (LONG value : {3, 4}) {
    VARIANT argument;
    V_VT(&argument) = VT_I4;
    V_I4(&argument) = value;
    DISPPARAMS params{&argument, nullptr, 1, 0};
    EXPECT_EQ(handler.pdispVal->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              S_OK);
  }
  COleVariant seen;
  ASSERT_TRUE(engine.Evaluate(u"seen", 0, &seen, error));
  EXPECT_EQ(vbscript_test::Describe(seen), "BSTR 34");
}

}  // namespace
}  // namespace vbscript
