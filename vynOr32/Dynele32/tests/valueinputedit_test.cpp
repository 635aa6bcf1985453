// The value input edit over a text element in text input mode: what it shows, what Enter,
// Escape and the loss of the focus do, the interlocking switch, the waiting opening after a
// refused right, the count of open edits, and whether every linked variable has a time.
#include "vynor/Listen/ValueInputEdit.h"

#include <gtest/gtest.h>

#include "ProcessTesting.h"
#include "platform/ui.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/EleText.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

using namespace dynele_test;

namespace {

// A text element in text input mode over the variable "Level" (value 20) on a screen with a
// window (a bare popup standing in for the screen window); written set values show as entries
// of the event module.
class ValueInputTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    m_cel.m_bAktiv = 1;
    m_cel.LadeRingDatei();
    plant->SetAlarmModules(nullptr, &m_cel);
    // Subclassed, so that the screen window reflects the edit's notifications back to it.
    ASSERT_TRUE(view.SubclassWindow(CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                           nullptr, nullptr, nullptr)));
    pLevel = &Scaled(1, u"Level");
    pLevel->SetSetValueProtocol(0);
    pElement = MakeElement<CEleText>(pLevel, CRect(0, 0, 100, 20));
    pElement->SetDocument(&screen);
    pElement->m_byCommandMode = 0x03;
    pElement->m_strText = u"Pump";
    ASSERT_TRUE(pElement->ConnectVariables());
    SetValue(*pLevel, 20);
  }
  void TearDown() override {
    if (Field() != nullptr && Field()->GetSafeHwnd() != nullptr) Field()->DestroyWindow();
    DestroyWindow(view.UnsubclassWindow());
    plant->SetAlarmModules(nullptr, nullptr);
    GetInterlockSwitch() = 1;
    vyn::ResetClockOffset();
    ProcessTest::TearDown();
  }
  CValueInputEdit* Field() { return pElement->GetInputField(); }
  bool IsOpen() { return Field() != nullptr && Field()->GetSafeHwnd() != nullptr; }
  CString FieldText() {
    CString text;
    Field()->GetWindowText(text);
    return text;
  }
  void Type(const char16_t* pszKeys) {
    for (const char16_t* p = pszKeys; *p != 0; ++p) Field()->SendMessage(WM_CHAR, *p, 0);
  }
  INT_PTR Entries() const { return m_cel.GetListe()->GetCount(); }
  // Serves the thread's messages until the condition holds, at most five seconds.
  static bool PumpUntil(const std::function<bool()>& done) {
    const DWORD dwStart = GetTickCount();
    while (!done()) {
      if (GetTickCount() - dwStart > 5000) return false;
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      Sleep(1);
    }
    return true;
  }
  static void MoveClock(int nSeconds) {
    SYSTEMTIME now{};
    CTime moved(CTime::GetCurrentTime().GetTime() + nSeconds);
    moved.GetAsSystemTime(now);
    ASSERT_TRUE(SetLocalTime(&now));
  }

  CWinApp m_app{u"valueinput"};  // its thread is the main thread, where events are entered
  CDlgCel m_cel{plant.get()};
  CBildView view{plant.get()};
  CBildDoc screen{plant.get(), &view, nullptr};
  CVariableRT* pLevel = nullptr;
  CEleText* pElement = nullptr;
  const CPoint inside{5, 5};
};

}  // namespace

TEST_F(ValueInputTest, AClickOpensTheEditWithTheElementsTextSelectedAndASecondClickOpensNoOther) {
  const LONG nOpenBefore = CVynor::GetOpenEditCount();
  ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
  ASSERT_TRUE(IsOpen());
  EXPECT_EQ(::GetParent(Field()->GetSafeHwnd()), view.GetSafeHwnd());
  EXPECT_EQ(FieldText(), CString(u"Pump"));
  int nStart = -1, nEnd = -1;
  Field()->GetSel(nStart, nEnd);
  EXPECT_EQ(nStart, 0);
  EXPECT_EQ(nEnd, 4);
  EXPECT_EQ(CVynor::GetOpenEditCount(), nOpenBefore + 1);
  EXPECT_FALSE(pElement->OnLButtonUp(0, inside));
  Type(u"\x1b");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Field()->GetElement(), nullptr);
  EXPECT_EQ(CVynor::GetOpenEditCount(), nOpenBefore);
  EXPECT_EQ(Entries(), 0);
  // With the show-value option the edit starts with the variable's value.
  pElement->m_byCommandMode = 0x07;
  ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
  EXPECT_EQ(FieldText(), CString(u"20"));
}

TEST_F(ValueInputTest, ATextLongerThanTheMaximumLengthIsShownCut) {
  pElement->m_strText = u"Pump station";
  CValueInputEdit edit(plant.get(), 4);
  ASSERT_TRUE(edit.Prepare(pElement, CRect(0, 0, 80, 20)));
  ASSERT_TRUE(edit.Open());
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"Pump"));
  // Typing stops at the limit too.
  edit.SetSel(-1, -1);
  edit.SendMessage(WM_CHAR, u'x', 0);
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"Pump"));
}

TEST_F(ValueInputTest, EnterWritesAndClosesARefusedValueKeepsTheEditOpenWithTheTextSelected) {
  ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
  Field()->SetWindowText(u"");
  Type(u"42\r");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Field()->GetElement(), nullptr);
  EXPECT_EQ(Entries(), 1);
  // A variable that names a command group is refused without the interlocking module.
  pLevel->SetLocking(7);
  ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
  Field()->SetWindowText(u"43");
  Type(u"\r");
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(Field()->GetElement(), pElement);
  int nStart = -1, nEnd = -1;
  Field()->GetSel(nStart, nEnd);
  EXPECT_EQ(nStart, 0);
  EXPECT_EQ(nEnd, 2);
  EXPECT_EQ(Entries(), 1);
}

TEST_F(ValueInputTest, WhileTheInterlockingSwitchIsOffEnterClosesWithoutWriting) {
  GetInterlockSwitch() = 0;
  ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
  Field()->SetWindowText(u"42");
  Type(u"\r");
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Entries(), 0);
}

TEST_F(ValueInputTest, ControlCharactersOtherThanBackspaceAreNotTyped) {
  ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
  Field()->SetWindowText(u"");
  Type(u"4\x01\x09" u"2\x08" u"5");
  EXPECT_EQ(FieldText(), CString(u"45"));
}

TEST_F(ValueInputTest, LosingTheFocusClosesTheEditThroughThePostedRequestWithoutWriting) {
  const LONG nOpenBefore = CVynor::GetOpenEditCount();
  ASSERT_TRUE(pElement->OnLButtonUp(0, inside));
  ASSERT_EQ(::GetFocus(), Field()->GetSafeHwnd());
  Field()->SetWindowText(u"42");
  ::SetFocus(view.GetSafeHwnd());
  ASSERT_TRUE(PumpUntil([&] { return !IsOpen(); }));
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(CVynor::GetOpenEditCount(), nOpenBefore);
}

TEST_F(ValueInputTest, WithoutTheRightTheEditOpensAfterALoginWithinEditTimeAndNotLater) {
  pElement->m_wPasswordLevel = 5;
  EXPECT_FALSE(pElement->OnLButtonUp(0, inside));
  EXPECT_FALSE(IsOpen());
  const DWORD dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  EXPECT_GE(Field()->GetEndTime(), dwNow + 119);
  EXPECT_LE(Field()->GetEndTime(), dwNow + 121);
  // Still without the right nothing opens; the login (1139) opens it.
  pElement->OnNotify(1139, 0, 0);
  EXPECT_FALSE(IsOpen());
  rights.nLevel = 5;
  pElement->OnNotify(1139, 0, 0);
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(Field()->GetEndTime(), 0u);
  Type(u"\x1b");

  // A login after the 120 seconds opens nothing.
  rights.nLevel = 0;
  EXPECT_FALSE(pElement->OnLButtonUp(0, inside));
  MoveClock(121);
  rights.nLevel = 5;
  pElement->OnNotify(1139, 0, 0);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(Field()->GetEndTime(), 0u);
}

TEST_F(ValueInputTest, AllVariablesHaveTimeOnlyWhenNoLinkedVariableLacksOne) {
  CDynEleVarArray links;
  EXPECT_TRUE(AllVariablesHaveTime(links));
  CVariableRT& fresh = Scaled(2, u"Fresh");
  links.Add(new CDynEleVar(plant.get(), pLevel));
  links.Add(new CDynEleVar(plant.get(), static_cast<CVariableRT*>(nullptr)));
  EXPECT_TRUE(AllVariablesHaveTime(links));
  links.Add(new CDynEleVar(plant.get(), &fresh));
  EXPECT_FALSE(AllVariablesHaveTime(links));
  SetValue(fresh, 1);
  EXPECT_TRUE(AllVariablesHaveTime(links));
  links.Freigeben();
}
