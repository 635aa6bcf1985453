// The set value dialogs on the headless display: the mode list and the driver's command
// object, LOW/HIGH with system variable 188, limits and percent, the slider's steps, the
// refusal of a value outside the limits, and the element input that asks through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "DialogScript.h"
#include "platform/ui.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Sollwert/SWPrg.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Sollwert/SollwertDlg.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

using sollwert_test::Script;

namespace {

HWND Item(CWnd& dialog, int nId) { return ::GetDlgItem(dialog.m_hWnd, nId); }

// Imitates the notification a control sends to its parent, with the control's handle in lParam.
// SendMessage is synchronous, so the handler has finished when this returns.
void Command(CWnd& dialog, int nId, int nCode) {
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(nId, nCode), reinterpret_cast<LPARAM>(Item(dialog, nId)));
}

// CB_SETCURSEL does not notify the parent by itself, so CBN_SELCHANGE has to be sent by hand or
// the dialog would not react. The list index is used as the mode number.
void ChooseMode(CWnd& dialog, int nMode) {
  ::SendMessage(Item(dialog, IDC_SOLLWERT_MODE), CB_SETCURSEL, nMode, 0);
  Command(dialog, IDC_SOLLWERT_MODE, CBN_SELCHANGE);
}

CString Text(CWnd& dialog, int nId) {
  CString text;
  dialog.GetDlgItemText(nId, text);
  return text;
}

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

int SliderPosition(CWnd& dialog) { return ::GetScrollPos(Item(dialog, IDC_SOLLWERT_SLIDER), SB_CTL); }

// The position in the high word is 0, so this suits the line, page and end codes but not a thumb
// code, which would need a position.
void Scroll(CWnd& dialog, int nCode) {
  dialog.SendMessage(WM_HSCROLL, MAKEWPARAM(nCode, 0), reinterpret_cast<LPARAM>(Item(dialog, IDC_SOLLWERT_SLIDER)));
}

// What the dialogs set in system variables, in order.
std::vector<std::string>& SystemValues() {
  // The list is a function's static because the recorders in SetUp are plain function pointers and
  // cannot capture the fixture. It outlives a test, so SetUp has to clear it.
  static std::vector<std::string> values;
  return values;
}

class SollwertDlgTest : public dynele_test::LinkTest {
 protected:
  // Copied while the fixture is constructed, before SetUp changes the global entry; TearDown puts
  // it back so that other tests find the original functions.
  CSysMathEntry m_saved = GetProjektModules().sysMath;
  CTrb* m_pDriver = nullptr;

  void SetUp() override {
    LinkTest::SetUp();
    CSysMathEntry& entry = GetProjektModules().sysMath;
    entry.pfnInitialisieren = nullptr;
    entry.pfnStopAll = nullptr;
    // Both recorders write the same form, number=value, into one list, so the order between
    // variant and DWORD writes can be checked too. Number 188 with the value 1 gives "188=1".
    entry.pfnSystemWertSetzenVariant = [](CSysMathGlobal&, WORD wNumber, const VARIANT& value) -> BOOL {
      SystemValues().push_back(std::to_string(wNumber) + "=" + Utf8(c_funktionVariantToCString(&value)));
      return TRUE;
    };
    entry.pfnSystemWertSetzen = [](CSysMathGlobal&, WORD wNumber, DWORD dwValue, BOOL) -> BOOL {
      SystemValues().push_back(std::to_string(wNumber) + "=" + std::to_string(dwValue));
      return TRUE;
    };
    plant->CreateSysMath(FALSE);
    // Cleared after CreateSysMath so that nothing recorded while it is created counts towards a
    // test.
    SystemValues().clear();
    m_pDriver = new CTrb(plant.get(), u"PlantSimul2", u"Line 1");
    // The first test builds its variables with driver number 7, which ties them to this driver and
    // its linked object.
    m_pDriver->SetDriverId(7);
    verw.AddTrb(m_pDriver);
    // The placement rectangle is shared by all set value dialogs and is not part of the fixture,
    // so each test starts from an empty one.
    SetSetValueDialogRect(CRect(0, 0, 0, 0));
  }
  void TearDown() override {
    // The system variables are taken down while the recorders are still installed, and the base
    // class comes last because plant is needed until then.
    plant->DeleteSysMath(FALSE);
    GetProjektModules().sysMath = m_saved;
    LinkTest::TearDown();
  }

  // Starts at 100 to stay clear of the small ids that tests pass to Variable themselves.
  DWORD m_dwNextId = 100;

  // A new REAL variable for each call.
  CVariableRT& Numeric(double dLower, double dUpper, WORD wDigits = 0) {
    // A table test calls this once per case, so id and name have to differ each time: Level100,
    // then Level101.
    const DWORD dwId = m_dwNextId++;
    const std::u16string name = u"Level" + vyn::Utf8ToUtf16(std::to_string(dwId));
    CVariableRT& variable = Variable(dwId, name.c_str(), name.c_str(), dLower, dUpper, QV_TYPE_REAL);
    variable.SetDigits(wDigits);
    return variable;
  }
};

}  // namespace

TEST_F(SollwertDlgTest, TheModeListNeedsTheDriversCommandObjectAndModesWithoutValueDisableTheValueControls) {
  for (bool bCommandObject : {false, true}) {
    SCOPED_TRACE(bCommandObject);
    CSWPrgList commandObject;  // any object stands for it
    m_pDriver->SetLinkedObject(bCommandObject ? &commandObject : nullptr);
    auto& variable = *new CVariableRT(plant.get(), bCommandObject ? 9 : 10, static_cast<CSimpleType*>(verw.GetType(QV_TYPE_REAL)), 7, 0);
    variable.SetDataType(QV_TYPE_REAL);
    variable.SetName(bCommandObject ? u"Driven" : u"Undriven");
    variable.SetValueMax(100.0);
    verw.AddVariable(&variable);
    CSollwertNumDlg dialog(40.0, 0.0, 100.0, &variable, nullptr, FALSE);
    // The script's steps run inside DoModal. What they see is copied into locals because the
    // controls no longer exist once the dialog has closed.
    BOOL bModesEnabled = TRUE;
    std::map<int, bool> valueEnabled;
    Script script({
        [&] {
          bModesEnabled = ::IsWindowEnabled(Item(dialog, IDC_SOLLWERT_MODE));
          // SendMessage also reaches a disabled combo box, so all eight modes are tried in both
          // runs and the same table is expected with and without the command object.
          for (int nMode = 0; nMode < 8; ++nMode) {
            ChooseMode(dialog, nMode);
            valueEnabled[nMode] = ::IsWindowEnabled(Item(dialog, IDC_SOLLWERT_EDIT)) &&
                                  ::IsWindowEnabled(Item(dialog, IDC_SOLLWERT_SLIDER));
          }
          // The loop ends on mode 7, so mode 4 is chosen again to give GetMode a known result
          // after OK.
          ChooseMode(dialog, 4);
        },
        [&] { Command(dialog, IDOK, BN_CLICKED); },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The command object is a local of this loop pass while the driver lives on, so it must be
    // unlinked before the pass ends.
    m_pDriver->SetLinkedObject(nullptr);
    EXPECT_EQ(bModesEnabled, bCommandObject ? TRUE : FALSE);
    // The value controls are usable just for modes 1, 2, 4 and 5, the ones that send the entered
    // value; the others send a constant.
    const std::map<int, bool> expected = {{0, false}, {1, true},  {2, true},  {3, false},
                                          {4, true},  {5, true}, {6, false}, {7, false}};
    EXPECT_EQ(valueEnabled, expected);
    EXPECT_EQ(dialog.GetMode(), 4u);
  }
}

TEST_F(SollwertDlgTest, TheBinaryDialogPublishesItsChoiceIn188AndEmptiesItsSystemVariables) {
  CVariableRT& pump = Variable(2, u"Pump", u"P-1", 0.0, 1.0, QV_TYPE_BOOL);
  CSollwertBinDlg dialog(0.0, &pump, nullptr);
  std::vector<std::string> whileOpen;
  BOOL bLowChecked = FALSE;
  Script script({
      [&] {
        bLowChecked = ::SendMessage(Item(dialog, IDC_SOLLWERT_LOW), BM_GETCHECK, 0, 0) == BST_CHECKED;
        Command(dialog, IDC_SOLLWERT_HIGH, BN_CLICKED);
        // Copied before OK, so that the entries written while open can be told from those written
        // on closing.
        whileOpen = SystemValues();
      },
      [&] { Command(dialog, IDOK, BN_CLICKED); },
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(bLowChecked);
  EXPECT_EQ(dialog.GetValue(), 1.0);
  EXPECT_EQ(dialog.GetMode(), 1u);
  // The dialog first writes 61 to 63, then 188 with the initial choice 0; the click on HIGH adds
  // 188 with 1.
  const std::vector<std::string> open = {"61=Pump", "62=0", "63=1", "188=0", "188=1"};
  EXPECT_EQ(whileOpen, open);
  // Closing empties 188 first and then 61 to 63. An emptied variable shows as a number with
  // nothing after the equals sign.
  const std::vector<std::string> all = {"61=Pump", "62=0", "63=1", "188=0", "188=1", "188=", "61=", "62=", "63="};
  EXPECT_EQ(SystemValues(), all);
}

TEST_F(SollwertDlgTest, TheNumericDialogShowsItsLimitsWithinTheRangeOrInPercent) {
  struct Case {
    const char* name;
    double dLower, dUpper, dValue, dMin, dMax;
    BOOL bPercent;
    const char *value, *min, *max;
    int nPosition;
  };
  // The position is the value's share of the shown span in hundredths. Limits -50 to 50 on a range
  // of 0 to 100 leave 0 to 50, so 20 stands at 40. In percent, 50 of 200 shows as 25. A span of
  // zero has to give 0 instead of a division by zero.
  const Case cases[] = {
      {"limits within the range", 0, 100, 20, -50, 50, FALSE, "20", "0", "50", 40},
      {"percent", 0, 200, 50, 0, 200, TRUE, "25", "0", "100", 25},
      {"proposal clamped", 0, 100, 120, 0, 100, FALSE, "100", "0", "100", 100},
      {"zero span", 50, 50, 50, 50, 50, TRUE, "0", "0", "0", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVariableRT& level = Numeric(c.dLower, c.dUpper);
    CSollwertNumDlg dialog(c.dValue, c.dMin, c.dMax, &level, nullptr, c.bPercent);
    CString value, min, max;
    int nPosition = -1;
    Script script({
        [&] {
          value = Text(dialog, IDC_SOLLWERT_EDIT);
          min = Text(dialog, IDC_SOLLWERT_MIN);
          max = Text(dialog, IDC_SOLLWERT_MAX);
          nPosition = SliderPosition(dialog);
          Command(dialog, IDCANCEL, BN_CLICKED);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Utf8(value), c.value);
    EXPECT_EQ(Utf8(min), c.min);
    EXPECT_EQ(Utf8(max), c.max);
    EXPECT_EQ(nPosition, c.nPosition);
  }
}

TEST_F(SollwertDlgTest, TheSliderStepsUntilTheShownTextChanges) {
  struct Case {
    const char* name;
    double dUpper;
    WORD wDigits;
    int nCode;
    int nPosition;
    const char* text;
  };
  const Case cases[] = {
      {"line", 100, 0, SB_LINERIGHT, 1, "1"},
      {"page", 100, 0, SB_PAGERIGHT, 10, "10"},
      {"end", 100, 0, SB_RIGHT, 100, "100"},
      // Each hundredth is 0.0001: the line step repeats until the three decimals change.
      {"small range", 0.01, 3, SB_LINERIGHT, 0, "0.001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CVariableRT& level = Numeric(0.0, c.dUpper, c.wDigits);
    CSollwertNumDlg dialog(0.0, 0.0, c.dUpper, &level, nullptr, FALSE);
    int nPosition = -1;
    CString text;
    Script script({
        [&] {
          Scroll(dialog, c.nCode);
          nPosition = SliderPosition(dialog);
          text = Text(dialog, IDC_SOLLWERT_EDIT);
          Command(dialog, IDCANCEL, BN_CLICKED);
        },
    });
    dialog.DoModal();
    // A position of 0 in the table means that the exact place is left open. With three decimals
    // 0.0001 still shows as 0.000, so one line step must move further than position 1, and 0.001
    // is reached by position 10 at the latest.
    if (c.nPosition != 0)
      EXPECT_EQ(nPosition, c.nPosition);
    else
      EXPECT_TRUE(nPosition > 1 && nPosition <= 10) << nPosition;
    EXPECT_EQ(Utf8(text), c.text);
  }
}

TEST_F(SollwertDlgTest, AValueOutsideTheLimitsIsRefusedWithABeepAndSystemVariable64AndTheDialogStaysOpen) {
  // With this entry at 0 a refusal pulses system variable 64. The test with message boxes leaves
  // the entry alone and gets a box instead.
  ASSERT_TRUE(plant->WriteProfileString(u"SYSTEMTREIBER", u"WISCHER_BOXEN", u"0", FALSE));
  CVariableRT& level = Numeric(0.0, 100.0);
  // The dialog's upper limit of 80 is tighter than the variable's 100, so the 90 entered below is
  // refused by the dialog's limit although the variable's range would allow it.
  CSollwertNumDlg dialog(20.0, 0.0, 80.0, &level, nullptr, FALSE);
  BOOL bOpenAfterRefusal = FALSE;
  std::vector<std::string> afterRefusal;
  Script script({
      [&] {
        // Drops what opening the dialog wrote, so that only the refusal's own writes are left to
        // compare.
        SystemValues().clear();
        dialog.SetDlgItemText(IDC_SOLLWERT_EDIT, u"90");
        Command(dialog, IDOK, BN_CLICKED);
        bOpenAfterRefusal = ::IsWindow(dialog.m_hWnd);
        afterRefusal = SystemValues();
      },
      [&] {
        dialog.SetDlgItemText(IDC_SOLLWERT_EDIT, u"75");
        Command(dialog, IDOK, BN_CLICKED);
      },
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(bOpenAfterRefusal);
  // The variable is set and reset within the one refused OK, which is complete when Command
  // returns.
  const std::vector<std::string> pulse = {"64=1", "64=0"};
  EXPECT_EQ(afterRefusal, pulse);
  EXPECT_DOUBLE_EQ(dialog.GetValue(), 75.0);
}

TEST_F(SollwertDlgTest, AnElementThatIsNotDirectWritesWhatItsDialogConfirmsAndNothingWhenCancelled) {
  CVariableRT& level = Numeric(0.0, 100.0);
  level.SetFlag(VARPAR_IN_OUT, TRUE);
  SETVALUE_ELEMENT_INPUT element;
  element.pVariable = &level;
  element.bHasValue = TRUE;
  element.dValue = 10.0;
  element.dMax = 100.0;
  for (bool bConfirm : {false, true}) {
    SCOPED_TRACE(bConfirm);
    CString proposal;
    Script script({
        [&] {
          // The dialog is created inside ElementSetValueInput, so the test has no object for it
          // and finds it as the active window.
          CWnd* pDialog = CWnd::FromHandle(::GetActiveWindow());
          ASSERT_NE(pDialog, nullptr);
          proposal = Text(*pDialog, IDC_SOLLWERT_EDIT);
          pDialog->SetDlgItemText(IDC_SOLLWERT_EDIT, u"42");
          Command(*pDialog, bConfirm ? IDOK : IDCANCEL, BN_CLICKED);
        },
    });
    // The return value tells a confirmed input, 1, from a cancelled one, 0. The cancelled run
    // comes first, and the 42 typed there must not turn up as the next proposal.
    EXPECT_EQ(ElementSetValueInput(nullptr, element, 0, 0), bConfirm ? 1 : 0);
    EXPECT_EQ(Utf8(proposal), "10");
  }
}

TEST_F(SollwertDlgTest, WithMessageBoxesTheRefusalIsShownInABoxAndTheDialogStaysOpen) {
  CVariableRT& level = Numeric(0.0, 100.0);
  CSollwertNumDlg dialog(20.0, 0.0, 80.0, &level, nullptr, FALSE);
  BOOL bBoxShown = FALSE;
  BOOL bOpenAfterRefusal = FALSE;
  // The steps are nested: the OK in the first opens the box, the second closes it, and only then
  // does the first go on to read whether the dialog is still open.
  Script script({
      [&] {
        dialog.SetDlgItemText(IDC_SOLLWERT_EDIT, u"-5");
        Command(dialog, IDOK, BN_CLICKED);  // the box's own loop runs the next step
        bOpenAfterRefusal = ::IsWindow(dialog.m_hWnd);
      },
      [&] {
        HWND hBox = ::GetActiveWindow();
        ASSERT_NE(hBox, nullptr);
        // The active window must be the box and not the dialog, otherwise the IDOK sent below
        // would go to the dialog itself.
        ASSERT_NE(hBox, dialog.m_hWnd);
        bBoxShown = TRUE;
        CWnd::FromHandle(hBox)->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      },
      [&] {
        // The lower limit itself is accepted, so the limits are inclusive.
        dialog.SetDlgItemText(IDC_SOLLWERT_EDIT, u"0");
        Command(dialog, IDOK, BN_CLICKED);
      },
  });
  SystemValues().clear();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(bOpenAfterRefusal);
  EXPECT_TRUE(bBoxShown);
  // With the box shown, variable 64 must not be pulsed as well.
  EXPECT_EQ(std::count(SystemValues().begin(), SystemValues().end(), "64=1"), 0);
  EXPECT_DOUBLE_EQ(dialog.GetValue(), 0.0);
}

TEST_F(SollwertDlgTest, TheDialogsPlaceThemselvesNearThePlacementRectangleAndStayOnTheScreen) {
  CVariableRT& label = Variable(3, u"Label", u"T-1", 0.0, 0.0, QV_TYPE_STRING);
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  struct Case {
    const char* name;
    CRect placement;
    bool bAtEdge;
  };
  // The dialog goes 10 pixels right of and below the rectangle's top left corner: (100, 50) gives
  // (110, 60). From (cx - 5, cy - 5) that would start off the screen, so it is moved back until
  // its right and bottom edges meet the screen's.
  const Case cases[] = {
      {"near the corner", CRect(100, 50, 200, 150), false},
      {"shifted back onto the screen", CRect(cx - 5, cy - 5, cx, cy), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSetValueDialogRect(c.placement);
    CSollwertTextDlg dialog(u"", &label, nullptr);
    CRect rect;
    Script script({
        [&] {
          // Read while the dialog is open, since the window is gone after IDCANCEL.
          dialog.GetWindowRect(&rect);
          Command(dialog, IDCANCEL, BN_CLICKED);
        },
    });
    dialog.DoModal();
    if (c.bAtEdge) {
      EXPECT_EQ(rect.right, cx);
      EXPECT_EQ(rect.bottom, cy);
    } else {
      EXPECT_EQ(rect.TopLeft(), CPoint(110, 60));
    }
  }
  SetSetValueDialogRect(CRect(0, 0, 0, 0));
}
