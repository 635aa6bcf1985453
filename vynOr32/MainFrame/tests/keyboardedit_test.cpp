// The entry fields of keyboard screens on the headless display: the characters each number
// format and data type admits, Enter and Escape, the limits with their epsilon margin and the
// refusal's pulse of system variable 64, stepping past the limits, the system variables 61-63
// and 188 (never for a password edit), and the recipe cell field with a stand-in table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "StandInTable.h"
#include "platform/ui.h"
#include "qvtools/QV_Variant.h"
#include "vynor/MainFrame/KeyboardEdit.h"
#include "vynor/Projekt/ProjektModules.h"

namespace {

// Holds the recorded writes as "number=value", for example "61=Level". It is a function with a
// static because the hooks below are lambdas without captures, which cannot reach the fixture.
std::vector<std::string>& SystemValues() {
  static std::vector<std::string> values;
  return values;
}

// Static for the same reason: the window procedure has no access to the fixture. It outlives the
// single test, so SetUp has to clear it.
std::vector<UINT>& Commands() {
  static std::vector<UINT> commands;
  return commands;
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The two keyboard commands are recorded and end here. Other commands and messages get the
  // default handling.
  if (msg == WM_COMMAND && (LOWORD(wp) == ID_KEYBOARD_OK || LOWORD(wp) == ID_KEYBOARD_CANCEL)) {
    Commands().push_back(LOWORD(wp));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class KeyboardEditTest : public dynele_test::LinkTest {
 protected:
  // Copied when the fixture is built, before SetUp changes the hooks, so that TearDown can put the
  // whole entry back.
  CSysMathEntry m_saved = GetProjektModules().sysMath;
  HWND m_hParent = nullptr;

  void SetUp() override {
    // The base class comes first, as the plant and the type list used below belong to it. The
    // hooks are set before CreateSysMath, so the system variables are recorded from the start.
    LinkTest::SetUp();
    CSysMathEntry& entry = GetProjektModules().sysMath;
    entry.pfnInitialisieren = nullptr;
    entry.pfnStopAll = nullptr;
    entry.pfnSystemWertSetzenVariant = [](CSysMathGlobal&, WORD wNumber, const VARIANT& value) -> BOOL {
      SystemValues().push_back(std::to_string(wNumber) + "=" +
                               vyn::Utf16ToUtf8(c_funktionVariantToCString(&value).GetString()));
      return TRUE;
    };
    entry.pfnSystemWertSetzen = [](CSysMathGlobal&, WORD wNumber, DWORD dwValue, BOOL) -> BOOL {
      SystemValues().push_back(std::to_string(wNumber) + "=" + std::to_string(dwValue));
      return TRUE;
    };
    plant->CreateSysMath(FALSE);
    // Adds the LREAL type, which the limit test uses for its variable.
    EXPECT_TRUE(verw.AddType(new CSimpleType(plant.get(), QV_TYPE_LREAL, u"LREAL", QV_TYPE_LREAL, TRUE)));
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"KeyboardEditParent";
    RegisterClass(&wc);
    m_hParent = CreateWindowEx(0, u"KeyboardEditParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr, nullptr,
                               nullptr, nullptr);
    // Comes last, so that writes made during the set-up and those left over from an earlier test
    // do not count.
    SystemValues().clear();
    Commands().clear();
  }
  void TearDown() override {
    // The window goes before its class, since UnregisterClass fails while a window of the class
    // exists. The hooks stay in place until the system maths is deleted.
    DestroyWindow(m_hParent);
    UnregisterClass(u"KeyboardEditParent", nullptr);
    plant->DeleteSysMath(FALSE);
    GetProjektModules().sysMath = m_saved;
    LinkTest::TearDown();
  }

  // The field attached to a new edit of the parent.
  template <class Field>
  void Attach(Field& field, DWORD dwStyle = 0) {
    HWND hEdit = CreateWindowEx(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | dwStyle, 0, 0, 200, 24,
                                m_hParent, reinterpret_cast<HMENU>(10001), nullptr, nullptr);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(field.SubclassWindow(hEdit));
  }
  static CString Text(CWnd& field) {
    CString text;
    field.GetWindowText(text);
    return text;
  }
  // Sends each character as its own WM_CHAR, so it passes the field's filter. SetWindowText puts a
  // text in without typing.
  static void Type(CWnd& field, const std::u16string& chars) {
    for (char16_t ch : chars) field.SendMessage(WM_CHAR, ch, 1);
  }
  CVariableRT& Writable(DWORD dwId, BYTE byType, double dMin = 0.0, double dMax = 100.0) {
    CVariableRT& variable = Variable(dwId, u"Level", u"L", dMin, dMax, byType);
    // The flag makes the variable writable, which the fields need for taking an entry.
    variable.SetFlag(VARPAR_IN_OUT, TRUE);
    return variable;
  }
  // Looks for an exact entry anywhere in the record. Tests that care about order or extra writes
  // compare the whole vector.
  static bool Saw(const std::string& value) {
    for (const std::string& seen : SystemValues())
      if (seen == value) return true;
    return false;
  }
};

}  // namespace

TEST_F(KeyboardEditTest, EachNumberFormatAndTextTypeAdmitsItsCharacters) {
  CVariableRT& number = Writable(1, QV_TYPE_DINT);
  CVariableRT& text = Writable(2, QV_TYPE_STRING);
  // Refused characters are dropped singly: format 0 turns "-1e,5.2x" into "-1,5.2", keeping the
  // sign, comma and point, and format 3 turns "7809" into "70". A text variable takes everything,
  // and a field with no variable takes nothing.
  struct Fall {
    CVariableRT* pVariable;
    WORD wFormat;
    std::u16string typed;
    std::u16string shown;
  } cases[] = {
      {&number, 1, u"1fGa9", u"1fa9"},  {&number, 0, u"-1e,5.2x", u"-1,5.2"}, {&number, 7, u"3e", u"3"},
      {&number, 2, u"1021", u"101"},    {&number, 3, u"7809", u"70"},         {&text, 0, u"Ab c!", u"Ab c!"},
      {nullptr, 0, u"12", u""},
  };
  for (const Fall& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.typed));
    CKeyboardVarEdit field(plant.get());
    Attach(field);
    field.SetNumberFormat(c.wFormat);
    if (c.pVariable == &text) field.BindString(&text);
    if (c.pVariable == &number) field.BindNumeric(&number, 0.0, 100.0);
    Type(field, c.typed);
    EXPECT_EQ(Text(field), c.shown.c_str());
    // The unbound field is left out because its text is empty already, and the expected length
    // would be -1.
    if (c.pVariable != nullptr) {
      Type(field, u"\b");
      EXPECT_EQ(Text(field).GetLength(), static_cast<int>(c.shown.size()) - 1);
    }
    field.DestroyWindow();
  }
}

TEST_F(KeyboardEditTest, EnterAndEscapeAreTheScreensOkAndCancel) {
  CVariableRT& number = Writable(1, QV_TYPE_DINT);
  CKeyboardVarEdit field(plant.get());
  Attach(field);
  Type(field, u"\r\x1b");
  // The same two keys are sent before and after the binding, so the binding alone makes the
  // difference.
  EXPECT_TRUE(Commands().empty());  // nothing bound yet
  field.BindNumeric(&number, 0.0, 100.0);
  Type(field, u"\r\x1b");
  const std::vector<UINT> expected = {ID_KEYBOARD_OK, ID_KEYBOARD_CANCEL};
  EXPECT_EQ(Commands(), expected);
  // Neither key may leave a character in the field.
  EXPECT_EQ(Text(field), u"");
}

TEST_F(KeyboardEditTest, TheLimitsHoldWithinTheirEpsilonMarginAndARefusalPulses64) {
  CVariableRT& level = Writable(1, QV_TYPE_LREAL, 0.0, 100.0);
  CKeyboardVarEdit field(plant.get());
  Attach(field);
  // The limits of the binding are narrower than the variable's own 0 to 100, and these narrower
  // ones must apply.
  ASSERT_TRUE(field.BindNumeric(&level, 10.0, 20.0));
  EXPECT_EQ(field.GetMin(), 10.0);
  EXPECT_EQ(field.GetMax(), 20.0);
  // Next to 20 a double steps by about 3.6e-15. The text 20.000000000000003 is one such step above
  // the limit and passes, while 20.00000000000002 is about six steps above and fails. Blanks
  // around a number are accepted, but an empty text, trailing letters or an inner minus are not.
  struct Fall {
    const char16_t* pszText;
    bool bAccepted;
  } cases[] = {{u"20", true},  {u"20.000000000000003", true}, {u"20.00000000000002", false}, {u"10", true},
               {u"9.99999999999998", false}, {u"", false}, {u"15abc", false}, {u"1-5", false},
               {u" 15 ", true}};
  for (const Fall& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.pszText));
    field.SetWindowText(c.pszText);
    // Removes any selection, so that the full selection checked after a refusal must come from the
    // refusal itself.
    field.SetSel(0, 0);
    // Cleared only after the text is set, because a change of the text is recorded too.
    SystemValues().clear();
    EXPECT_EQ(field.WriteValue(), c.bAccepted ? TRUE : FALSE);
    if (c.bAccepted) {
      EXPECT_TRUE(Saw("61="));  // reset after the write
      EXPECT_FALSE(Saw("64=1"));
    } else {
      // The whole record is compared: a refusal writes 1 and then 0 to variable 64 and touches no
      // other system variable.
      const std::vector<std::string> pulse = {"64=1", "64=0"};
      EXPECT_EQ(SystemValues(), pulse);
      // GetSel packs the start into the low word and the end into the high word, so "15abc" gives
      // 0 and 5: all is selected, ready to be overtyped.
      EXPECT_EQ(field.GetSel(), static_cast<DWORD>(MAKELONG(0, CString(c.pszText).GetLength())));
    }
  }
}

TEST_F(KeyboardEditTest, StepGoesPastTheLimitsAndCancelResetsTheSystemVariables) {
  CVariableRT& level = Writable(1, QV_TYPE_DINT);
  CKeyboardVarEdit field(plant.get());
  Attach(field);
  field.BindNumeric(&level, 0.0, 10.0);
  // Binding publishes the name and the two limits in this order, and nothing else.
  const std::vector<std::string> bound = {"61=Level", "62=0", "63=10"};
  EXPECT_EQ(SystemValues(), bound);
  field.SetWindowText(u"10");
  field.Step(1);
  // 10 is the upper limit, yet the step gives 11, since Step does not check. Two steps down then
  // lead to 9.
  EXPECT_EQ(Text(field), u"11");
  field.Step(-1);
  field.Step(-1);
  EXPECT_EQ(Text(field), u"9");
  // Each change of the text is mirrored, so the last entry holds the text now shown.
  EXPECT_EQ(SystemValues().back(), "188=9");
  SystemValues().clear();
  field.Cancel();
  // Cancel empties the same three variables that the binding filled, in the same order.
  const std::vector<std::string> reset = {"61=", "62=", "63="};
  EXPECT_EQ(SystemValues(), reset);
}

TEST_F(KeyboardEditTest, APasswordEditMirrorsNothingInto188) {
  for (DWORD dwStyle : {DWORD{0}, DWORD{ES_PASSWORD}}) {
    SCOPED_TRACE(dwStyle);
    SystemValues().clear();
    CKeyboardVarEdit field(plant.get());
    Attach(field, dwStyle);
    field.SetWindowText(u"secret");
    // Destroyed before the checks, so that what is mirrored at the end counts as well. A plain
    // edit shows both the text and the empty value, a password edit neither.
    field.DestroyWindow();
    EXPECT_EQ(Saw("188=secret"), dwStyle == 0);
    EXPECT_EQ(Saw("188="), dwStyle == 0);
  }
}

TEST_F(KeyboardEditTest, TheCellFieldChecksWithItsTableAndLeavesTheSystemVariablesAlone) {
  StandInTable table;
  CVariableRT& number = Writable(1, QV_TYPE_DINT);
  table.pVariable = &number;
  CKeyboardCellEdit field(plant.get());
  Attach(field);
  EXPECT_TRUE(field.WriteValue());  // no table: nothing to write
  field.SetTable(&table);
  field.SetCell(2, 3);
  // Unlike the variable field, this one filters nothing while typing. The "x" is found only when
  // the value is written.
  Type(field, u"1x");  // every character passes
  EXPECT_EQ(Text(field), u"1x");
  EXPECT_FALSE(field.WriteValue());
  field.SetWindowText(u"11");
  // 11 lies inside the variable's own range of 0 to 100 and is still refused. Two steps down, 9 is
  // accepted.
  EXPECT_FALSE(field.WriteValue());
  field.Step(-2);
  EXPECT_EQ(Text(field), u"9");
  // From here to the comparison after Cancel the record must stay empty, which covers the write,
  // the cancel and the explicit reset.
  SystemValues().clear();
  EXPECT_TRUE(field.WriteValue());
  // The entry joins the cell given to SetCell with the value. The earlier refused writes must not
  // have left entries of their own.
  const std::vector<std::string> cells = {"2,3=9"};
  EXPECT_EQ(table.cells, cells);
  EXPECT_EQ(table.nNotified, 1);
  field.Cancel();
  field.ResetSystemValues(plant.get());
  EXPECT_EQ(SystemValues(), std::vector<std::string>{});
  CVariableRT& text = Writable(2, QV_TYPE_STRING);
  // The same field is pointed at a text variable through its table, without being bound again, and
  // the next write takes a text that is no number.
  table.pVariable = &text;
  field.SetWindowText(u"any");
  EXPECT_TRUE(field.WriteValue());
  EXPECT_EQ(table.cells.back(), "any");
}
