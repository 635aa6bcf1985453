// Keyboard screens on the headless display, opened by the main frame: a filter binds the entry
// box (a child edit 10001 made by the test), keys type into it, OK writes the value and closes
// the screen, a refused value keeps it open; without a filter the frame floats top-most; a double
// click on a key presses it twice; NumLock is switched on while keyboard screens are open and
// back off only when a keyboard screen switched it on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../App/tests/AppTesting.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../ReaMa/tests/TestMatrix.h"
#include "StandInTable.h"
#include "demo/ProjectFolderWriter.h"
#include "platform/ui.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/SharedRoutines.h"
#include "vynor/Dynele32/EleBut.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/MainFrame/KeyboardEdit.h"
#include "vynor/MainFrame/KeyboardWnd.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/ReaMa/ReaZustand.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/vynFunctions/FktParameter.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

// What reached the system variables, in order.
std::vector<std::string>& SystemValues() {
  // The replacement functions in the fixture capture nothing, so they reach the list through this
  // function. It outlives the single test, which is why the fixture clears it.
  static std::vector<std::string> values;
  return values;
}

UINT Key(UINT nScan) { return ID_KEYBOARD_KEY_FIRST - 1 + nScan; }

// Dispatches what is queued, keys becoming characters.
void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // Makes WM_CHAR from a key press and puts it in the queue, where this same loop picks it up;
    // without it the entry box would get keys but no text.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// The demo project with the keyboard screen "KB" (its keyboard name "SETVALUEKBD"), loaded; the
// main frame with its client window; screen types 0 and 15.
class KeyboardWndTest : public ::testing::Test {
 protected:
  // Demo() is static and so can be called here, before the fixture is complete; m_root is declared
  // ahead of m_projekt and already exists.
  KeyboardWndTest() : m_projekt(m_root.Make(Demo())) {
    EXPECT_TRUE(projekt_test::LoadAsApplication(*m_projekt));
    auto* pStandard = new CBildTypInfo;
    pStandard->m_pfnCreate = &CreateStandardScreen;
    m_types.Register(0, pStandard);
    auto* pKeyboard = new CBildTypInfo;
    pKeyboard->m_pfnCreate = &CreateKeyboardScreen;
    // Only the keyboard type names a filter class; the standard type is registered without one.
    pKeyboard->m_pFilterClass = RUNTIME_CLASS(QV_CKeyboardFilter);
    m_types.Register(BILD_TYPE_KEYBOARD, pKeyboard);
    CMonitorAdmin admin;
    MonitorDef monitor;
    monitor.nId = MONITOR_ID_BASE;
    monitor.nSharesWith = -1;
    monitor.rc = CRect(0, 0, 800, 600);
    admin.m_aMonitors = {monitor};
    GetMonitorRTMap().Init(admin);
    // The monitor map receives the address of a fixture member, so the destructor has to take it
    // out again.
    GetMonitorRTMap().SetBildTypMap(&m_types);
    m_pFrame = new CMainFrame;
    EXPECT_TRUE(m_pFrame->Create(nullptr, u"vynOr", m_pFrame->GetClientStyle(), CFrameWnd::rectDefault));
    // The handle is kept beside the pointer so that the destructor can ask IsWindow without
    // touching a frame object that may be gone.
    m_hMain = m_pFrame->GetSafeHwnd();
    // Sent, not posted, so it has been handled before the constructor goes on.
    m_pFrame->SendMessage(WM_MAINFRM_CREATE_CLIENT);
    m_app.m_pMainWnd = m_pFrame;
    CProjektListe::Get().SetCurrentProjekt(m_projekt.get());

    // This is a reference into the process-wide module table. m_savedSysMath copied the entry
    // while the members were initialised, before the two pointers are replaced here.
    CSysMathEntry& entry = GetProjektModules().sysMath;
    entry.pfnSystemWertSetzenVariant = [](CSysMathGlobal&, WORD wNumber, const VARIANT& value) -> BOOL {
      // Each write becomes "number=value", so a text for system variable 61 reads "61=Level".
      SystemValues().push_back(std::to_string(wNumber) + "=" +
                               vyn::Utf16ToUtf8(c_funktionVariantToCString(&value).GetString()));
      return TRUE;
    };
    entry.pfnSystemWertSetzen = [](CSysMathGlobal&, WORD wNumber, DWORD dwValue, BOOL) -> BOOL {
      // Numeric writes use the same notation, such as "64=1", so both kinds stand in one list in
      // the order they came.
      SystemValues().push_back(std::to_string(wNumber) + "=" + std::to_string(dwValue));
      return TRUE;
    };
    SystemValues().clear();
    // The fixture's own event list is installed only when the project has none; the destructor
    // compares the pointer and removes just that one.
    if (m_projekt->GetEvents() == nullptr) {
      m_cel.m_bAktiv = 1;
      m_cel.LadeRingDatei();
      m_projekt->SetAlarmModules(m_projekt->GetAlarm(), &m_cel);
    }
    CVarVerw* pVerw = m_projekt->GetVarVerw();
    // The type is added only when it is absent, since the variable below needs it from the table.
    if (pVerw->GetType(QV_TYPE_DINT) == nullptr)
      pVerw->AddType(new CSimpleType(m_projekt.get(), QV_TYPE_DINT, u"DINT", QV_TYPE_DINT, TRUE));
    m_pLevel = new CVariableRT(m_projekt.get(), 900, static_cast<CSimpleType*>(pVerw->GetType(QV_TYPE_DINT)), 0, 0);
    m_pLevel->SetDataType(QV_TYPE_DINT);
    m_pLevel->SetName(u"Level");
    m_pLevel->SetValueMin(0.0);
    // The variable's own range is 0 to 100; several tests give the filter a narrower one, which is
    // then the range that counts for the entry.
    m_pLevel->SetValueMax(100.0);
    m_pLevel->SetFlag(VARPAR_IN_OUT, TRUE);
    m_pLevel->SetSetValueProtocol(0);
    // Added once its type, name and limits are set, so the table receives a finished variable.
    pVerw->AddVariable(m_pLevel);
  }
  ~KeyboardWndTest() override {
    m_app.m_pMainWnd = nullptr;
    CProjektListe::Get().SetCurrentProjekt(nullptr);
    // The window goes while the screen types, the monitors and the replaced functions are still in
    // place, because destroying it may close screens that use them.
    if (IsWindow(m_hMain)) DestroyWindow(m_hMain);
    if (m_projekt->GetEvents() == &m_cel) m_projekt->SetAlarmModules(m_projekt->GetAlarm(), nullptr);
    // Puts the saved functions back, so later tests do not write into this list.
    GetProjektModules().sysMath = m_savedSysMath;
    GetMonitorRTMap().SetBildTypMap(nullptr);
    GetMonitorRTMap().Init(CMonitorAdmin());
  }

  static CDemoProject Demo() {
    CDemoProject demo = RTRoot::Demo();
    CDemoScreen keyboard{u"KB", u"SETVALUEKBD", u"", 4};
    keyboard.wType = BILD_TYPE_KEYBOARD;
    keyboard.bEntryBox = false;  // the tests make it when they need it
    demo.screens.push_back(keyboard);
    return demo;
  }

  // The keyboard screen opened by a screen switch with a filter on Level.
  CKeyboardWnd* OpenWithFilter(const CString& text, double dMin, double dMax) {
    // The function names the screen and owns the filter. Tests that change the filter through
    // GetFilter afterwards change the same object that MakeEntryBox sends.
    m_function.GetBildumschaltung().SetPicture(u"KB");
    EXPECT_TRUE(m_function.CreateFilter(m_projekt.get(), RUNTIME_CLASS(QV_CKeyboardFilter)));
    auto* pFilter = static_cast<QV_CKeyboardFilter*>(m_function.GetFilter());
    pFilter->m_Variable = CProjektVariable(m_projekt.get(), m_pLevel);
    pFilter->m_strText = text;
    pFilter->m_dMin = dMin;
    pFilter->m_dMax = dMax;
    // SendMessage returns after the frame has handled the command, so the screen can be looked up
    // at once; a null result means that no keyboard screen opened.
    m_pFrame->SendMessage(WM_COMMAND, ID_MAINFRM_OPEN_BILD, reinterpret_cast<LPARAM>(&m_function));
    return Keyboard();
  }
  static CKeyboardWnd* Keyboard() {
    // Looks at the first frame only, so tests using it keep one screen open at a time. It gives
    // null without a frame and also when the frame's view is not a keyboard.
    const auto frames = GetMonitorRTMap().AllFrames();
    return frames.empty() ? nullptr : dynamic_cast<CKeyboardWnd*>(frames.front()->GetView());
  }
  // The entry box the window element would make, and the filter sent again for it.
  HWND MakeEntryBox(CKeyboardWnd& keyboard) {
    // The control id is what makes this edit the entry box; with another id the keyboard would
    // have nothing to bind.
    HWND hEdit = CreateWindowEx(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 120, 24,
                                keyboard.GetSafeHwnd(), reinterpret_cast<HMENU>(KEYBOARD_ENTRY_ID), nullptr, nullptr);
    // The filter that came with the opening found no box, so it has to arrive once more for the
    // text, limits and focus to take effect.
    keyboard.SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(m_function.GetFilter()));
    return hEdit;
  }
  static CString Text(HWND hWnd) {
    CString text;
    CWnd::FromHandle(hWnd)->GetWindowText(text);
    return text;
  }
  // Ignores position and repetition; tests that care about the order compare the whole list or its
  // last entry.
  static bool Saw(const std::string& value) {
    for (const std::string& seen : SystemValues())
      if (seen == value) return true;
    return false;
  }
  // Returns -1.0 when the list is empty or its newest entry is no CCel; no test here writes that
  // value, so it cannot pass for a logged one.
  double LastLoggedValue() {
    CDlgCel* pCel = m_projekt->GetEvents();
    const auto* pLast = pCel->GetListe()->IsEmpty() ? nullptr : dynamic_cast<const CCel*>(pCel->GetListe()->GetTail());
    return pLast != nullptr ? pLast->m_dWert : -1.0;
  }

  // The order of these members matters: the settings and the display exist before the project, and
  // the project before the event list and the function that receive its pointer. Destruction runs
  // the other way round.
  app_test::ProgramSettings m_settings{"[DEFAULT]\r\nRTENDDELAY=300\r\n"};
  Display m_display;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  CBildTypMap m_types;
  CWinApp m_app{u"keyboardwnd"};
  CMainFrame* m_pFrame = nullptr;
  HWND m_hMain = nullptr;
  // Initialised before the constructor body runs, so it holds the functions as they were.
  CSysMathEntry m_savedSysMath = GetProjektModules().sysMath;
  CDlgCel m_cel{m_projekt.get()};
  CVariableRT* m_pLevel = nullptr;
  CFktBild m_function{m_projekt.get()};
};

TEST_F(KeyboardWndTest, TheFilterBindsTheEntryBoxKeysTypeIntoItAndOkWritesAndCloses) {
  CKeyboardWnd* pKeyboard = OpenWithFilter(u"12", 0.0, 100.0);
  ASSERT_NE(pKeyboard, nullptr);
  EXPECT_FALSE(pKeyboard->IsDialogKeyboard());
  EXPECT_EQ(pKeyboard->GetEntryField()->GetSafeHwnd(), nullptr);  // no entry box yet
  HWND hEdit = MakeEntryBox(*pKeyboard);
  ASSERT_NE(pKeyboard->GetEntryField(), nullptr);
  EXPECT_EQ(pKeyboard->GetEntryField()->GetSafeHwnd(), hEdit);
  EXPECT_EQ(Text(hEdit), u"12");
  EXPECT_EQ(GetFocus(), hEdit);
  // Binding the box publishes the entry: 61 gets the variable's name, 62 and 63 the filter's
  // limits, and 188 the current text.
  EXPECT_TRUE(Saw("61=Level"));
  EXPECT_TRUE(Saw("62=0"));
  EXPECT_TRUE(Saw("63=100"));
  EXPECT_TRUE(Saw("188=12"));

  // Typed over the selected text; a letter has no place in a decimal number.
  pKeyboard->PressKey(Key(0x06));
  pKeyboard->PressKey(Key(0x1E));
  pKeyboard->PressKey(Key(0x08));
  // PressKey only queues key messages, so the text changes here. The 5 replaces the selected "12",
  // the A is refused and the 7 is appended, which gives "57".
  Pump();
  EXPECT_EQ(Text(hEdit), u"57");
  EXPECT_EQ(SystemValues().back(), "188=57");

  // Cleared so that the "61=" looked for below can only stem from the closing.
  SystemValues().clear();
  pKeyboard->SendMessage(WM_COMMAND, ID_KEYBOARD_OK, 0);
  Pump();
  EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
  EXPECT_EQ(LastLoggedValue(), 57.0);
  // Closing empties the published variable name again.
  EXPECT_TRUE(Saw("61="));
}

// The limits are inclusive, since "20" is accepted with a maximum of 20. "9" and "21" lie just
// outside, while "1-" and the empty text are no numbers.
TEST_F(KeyboardWndTest, AValueBeyondTheLimitsOrNoNumberIsRefusedAndTheScreenStaysOpen) {
  CKeyboardWnd* pKeyboard = OpenWithFilter(u"5", 10.0, 20.0);
  ASSERT_NE(pKeyboard, nullptr);
  HWND hEdit = MakeEntryBox(*pKeyboard);
  struct Fall {
    const char16_t* pszText;
    bool bAccepted;
  } cases[] = {{u"9", false}, {u"21", false}, {u"1-", false}, {u"", false}, {u"20", true}};
  for (const Fall& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.pszText));
    ::SetWindowText(hEdit, c.pszText);
    ::SendMessage(hEdit, EM_SETSEL, 0, 0);
    // Changing the text can itself write a system variable, so the list is emptied after it; what
    // remains comes from Confirm alone.
    SystemValues().clear();
    EXPECT_EQ(pKeyboard->Confirm(), c.bAccepted ? TRUE : FALSE);
    // The accepted value closes the screen, so the checks below, which need it open, do not apply.
    if (c.bAccepted) break;
    EXPECT_EQ(GetMonitorRTMap().AllFrames().size(), 1u);
    // A refusal sets 64 to 1 and straight back to 0 and writes nothing else.
    const std::vector<std::string> pulse = {"64=1", "64=0"};
    EXPECT_EQ(SystemValues(), pulse);
    // EM_GETSEL packs the start into the low word and the end into the high word. For "21" the
    // expected value is MAKELONG(0, 2), the whole text selected, so that the next key replaces it.
    EXPECT_EQ(static_cast<DWORD>(::SendMessage(hEdit, EM_GETSEL, 0, 0)),
              MAKELONG(0, CString(c.pszText).GetLength()));
  }
  Pump();
  EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
  EXPECT_EQ(LastLoggedValue(), 20.0);
}

TEST_F(KeyboardWndTest, WithoutAFilterTheFrameFloatsAsATopMostPopupAndASecondFilterKeepsIt) {
  // Opened by its name instead of through a function, so no filter comes with it; the answer to
  // the message is the frame.
  auto* pFrame = reinterpret_cast<CSchablonenWnd*>(m_pFrame->SendMessage(
      WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(m_projekt.get()), reinterpret_cast<LPARAM>(u"KB")));
  ASSERT_NE(pFrame, nullptr);
  CKeyboardWnd* pKeyboard = Keyboard();
  ASSERT_NE(pKeyboard, nullptr);
  // Floating means all of this at once: no parent window, popup instead of child style, and
  // top-most.
  auto floats = [&] {
    return pKeyboard->IsDialogKeyboard() && ::GetParent(pFrame->GetSafeHwnd()) == nullptr &&
           (pFrame->GetStyle() & WS_POPUP) != 0 && (pFrame->GetStyle() & WS_CHILD) == 0 &&
           (pFrame->GetExStyle() & WS_EX_TOPMOST) != 0;
  };
  EXPECT_TRUE(floats());
  QV_CKeyboardFilter filter(m_projekt.get());
  filter.m_Variable = CProjektVariable(m_projekt.get(), m_pLevel);
  // The late filter must not turn the popup back into a child of the main window.
  pKeyboard->SendMessage(WM_BILD_SET_FILTER, 0, reinterpret_cast<LPARAM>(&filter));
  EXPECT_TRUE(floats());
  // Without an entry box, OK closes without writing.
  const INT_PTR nLogged = m_projekt->GetEvents()->GetListe()->GetCount();
  EXPECT_TRUE(pKeyboard->Confirm());
  Pump();
  // The confirmation succeeded, yet the event list did not grow, so nothing was written to Level
  // although the filter names it.
  EXPECT_EQ(m_projekt->GetEvents()->GetListe()->GetCount(), nLogged);
}

TEST_F(KeyboardWndTest, OnAndOffWriteAndCloseAlsoWithoutAVariable) {
  for (bool bVariable : {true, false}) {
    SCOPED_TRACE(bVariable);
    // No entry box is made in this test, so the value written has to come from the command and not
    // from a text.
    CKeyboardWnd* pKeyboard = OpenWithFilter(u"", 0.0, 1.0);
    ASSERT_NE(pKeyboard, nullptr);
    // Takes the variable out of the keyboard's own filter after opening, so that the screen still
    // opens the same way in both rounds.
    if (!bVariable) pKeyboard->GetKeyboardFilter().m_Variable.SetId(VARIABLE_ID_NONE);
    const INT_PTR nLogged = m_projekt->GetEvents()->GetListe()->GetCount();
    pKeyboard->SendMessage(WM_COMMAND, 10010, 0);
    Pump();
    EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
    // The difference is compared, since the list keeps the entries of the earlier round.
    EXPECT_EQ(m_projekt->GetEvents()->GetListe()->GetCount() - nLogged, bVariable ? 1 : 0);
    if (bVariable) {
      EXPECT_EQ(LastLoggedValue(), 1.0);
    }
  }
}

// The three commands differ in what follows the cell: 10012 writes the variable without a refresh,
// 10013 does both, and 10014 refreshes but leaves the variable alone. A refused value does none of
// it: 150 is above the filter's maximum, and 11 is refused for the cell although the filter allows
// it.
TEST_F(KeyboardWndTest, ACellIsConfirmedWithAndWithoutItsVariablesWriteAndItsRecipeWindowRefreshed) {
  StandInTable table;
  table.pVariable = m_pLevel;
  struct Fall {
    UINT nCommand;
    const char16_t* pszText;
    bool bClosed;
    int nLogged, nRefreshed;
  } cases[] = {{10012, u"5", true, 1, 0}, {10013, u"6", true, 1, 1}, {10014, u"7", true, 0, 1},
               {10014, u"11", false, 0, 0}, {10013, u"150", false, 0, 0}};
  for (const Fall& c : cases) {
    SCOPED_TRACE(c.nCommand);
    table.cells.clear();
    table.nRefreshed = 0;
    CKeyboardWnd* pKeyboard = OpenWithFilter(u"", 0.0, 100.0);
    ASSERT_NE(pKeyboard, nullptr);
    auto* pFilter = static_cast<QV_CKeyboardFilter*>(m_function.GetFilter());
    // The table has to be in the filter before MakeEntryBox sends it, because the filter decides
    // whether the box becomes a cell edit or a plain one.
    pFilter->m_pTable = &table;
    pFilter->m_nRow = 1;
    pFilter->m_nColumn = 2;
    HWND hEdit = MakeEntryBox(*pKeyboard);
    ASSERT_NE(dynamic_cast<CKeyboardCellEdit*>(pKeyboard->GetEntryField()), nullptr);
    ::SetWindowText(hEdit, c.pszText);
    // Counted after the box is bound, so the difference covers just the command.
    const INT_PTR nLogged = m_projekt->GetEvents()->GetListe()->GetCount();
    pKeyboard->SendMessage(WM_COMMAND, c.nCommand, 0);
    Pump();
    EXPECT_EQ(GetMonitorRTMap().AllFrames().empty(), c.bClosed);
    EXPECT_EQ(m_projekt->GetEvents()->GetListe()->GetCount() - nLogged, c.nLogged);
    // The cell is written exactly when the screen closes; a refused value leaves the table
    // untouched.
    EXPECT_EQ(table.cells.size(), c.bClosed ? 1u : 0u);
    EXPECT_EQ(table.nRefreshed, c.nRefreshed);
    // The filter belongs to the fixture and outlives the local table, so the pointer must not stay
    // in it.
    pFilter->m_pTable = nullptr;
    // The refused rows leave the screen open. It is closed here so that the next row finds no
    // frame and Keyboard() returns the new one.
    m_pFrame->SendMessage(WM_MAINFRM_CLOSE_BILD, reinterpret_cast<WPARAM>(m_projekt.get()),
                          reinterpret_cast<LPARAM>(u"KB"));
    Pump();
  }
}

// The keyboard screen editing a cell of a table that goes drops the table at once and closes; a
// screen editing another table's cell stays.
TEST_F(KeyboardWndTest, AKeyboardScreenEditingACellClosesWhenItsTableGoes) {
  StandInTable kept;
  CKeyboardWnd* pKeyboard = OpenWithFilter(u"", 0.0, 100.0);
  ASSERT_NE(pKeyboard, nullptr);
  auto* pFilter = static_cast<QV_CKeyboardFilter*>(m_function.GetFilter());
  pFilter->m_pTable = &kept;
  MakeEntryBox(*pKeyboard);
  ASSERT_EQ(pKeyboard->GetEntryField()->GetTable(), &kept);
  // Another table is made and destroyed at once; its end must not reach a keyboard that edits a
  // cell of the kept one.
  std::make_unique<StandInTable>().reset();
  Pump();
  ASSERT_FALSE(GetMonitorRTMap().AllFrames().empty());
  EXPECT_EQ(pKeyboard->GetEntryField()->GetTable(), &kept);

  auto pGoing = std::make_unique<StandInTable>();
  pFilter->m_pTable = pGoing.get();
  // Binds the open keyboard to the second table, by a new box and the filter sent again.
  MakeEntryBox(*pKeyboard);
  ASSERT_EQ(pKeyboard->GetEntryField()->GetTable(), pGoing.get());
  pGoing.reset();
  // Checked before any message is pumped: the pointers are dropped while the table is being
  // destroyed, whereas the screen closes only once the queue is handled.
  EXPECT_EQ(pKeyboard->GetEntryField()->GetTable(), nullptr);
  EXPECT_EQ(pKeyboard->GetKeyboardFilter().m_pTable, nullptr);
  Pump();
  EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
  // Only the keyboard's own filter was cleared; the one in the fixture's function still has the
  // old address.
  pFilter->m_pTable = nullptr;
}

// Of the two states only the one that checks for equality names a single value to enter. The first
// button therefore shows "Quarter" and enters 25, and the other two have nothing to show.
TEST_F(KeyboardWndTest, ValueButtonsShowTheMatrixStatesThatEqualAValueAndEnterIt) {
  reama_test::TestMatrix matrix(0);
  auto* pQuarter = new CReaZustand(m_projekt.get());
  pQuarter->m_dwCheckArt = REA_CHECK_EQUAL;
  pQuarter->m_dReaAlarm = 25.0;
  pQuarter->SetText(u"Quarter");
  matrix.AddState(pQuarter);
  auto* pHigh = new CReaZustand(m_projekt.get());
  pHigh->m_dwCheckArt = REA_CHECK_ABOVE;
  pHigh->SetText(u"High");
  matrix.AddState(pHigh);
  m_pLevel->SetMatrixState(new CVarMatrixState(m_pLevel, &matrix));
  CKeyboardWnd* pKeyboard = OpenWithFilter(u"3", 0.0, 100.0);
  ASSERT_NE(pKeyboard, nullptr);
  std::vector<CEleBut*> buttons;
  // The buttons have to be in the document before the entry box is made, since sending the filter
  // is what labels or hides them.
  for (DWORD dwId : {10015u, 10016u, 10017u}) {
    auto* pButton = new CEleBut;
    pButton->m_dwControlId = dwId;
    pButton->SetDocument(pKeyboard->GetDoc());
    pKeyboard->GetDoc()->m_EleList.AddTail(pButton);
    buttons.push_back(pButton);
  }
  HWND hEdit = MakeEntryBox(*pKeyboard);
  EXPECT_TRUE(buttons[0]->IsVisible());
  EXPECT_EQ(buttons[0]->m_strLabel1, u"Quarter");
  EXPECT_FALSE(buttons[1]->IsVisible());
  EXPECT_FALSE(buttons[2]->IsVisible());
  pKeyboard->SendMessage(WM_COMMAND, 10016, 0);
  // A command from a hidden button leaves the text as it was.
  EXPECT_EQ(Text(hEdit), u"3");
  pKeyboard->SendMessage(WM_COMMAND, 10015, 0);
  EXPECT_EQ(Text(hEdit), u"25");
  EXPECT_EQ(GetMonitorRTMap().AllFrames().size(), 1u);  // nothing written, nothing closed
  m_pFrame->SendMessage(WM_MAINFRM_CLOSE_BILD, reinterpret_cast<WPARAM>(m_projekt.get()),
                        reinterpret_cast<LPARAM>(u"KB"));
  Pump();
  // The matrix is local to this test while Level stays in the project, so the link between them is
  // cut before the matrix goes.
  m_pLevel->SetMatrixState(nullptr);
}

TEST_F(KeyboardWndTest, ADoubleClickOnAKeyPressesItTwice) {
  CKeyboardWnd* pKeyboard = OpenWithFilter(u"", 0.0, 100.0);
  ASSERT_NE(pKeyboard, nullptr);
  auto* pKey = new CEleBut;
  pKey->m_rect = CRect(100, 100, 140, 140);
  pKey->m_dwControlId = Key(0x1E);
  pKey->SetDocument(pKeyboard->GetDoc());
  pKey->ReportLockState(ELE_LOCK_FREE);  // as its connection would
  pKeyboard->GetDoc()->m_EleList.AddTail(pKey);
  pKeyboard->GetDoc()->m_DynEleList.AddTail(pKey);
  Pump();
  // The middle of the key's rectangle, 100 to 140 both ways, turned into screen coordinates for
  // the injected pointer.
  POINT at{120, 120};
  pKeyboard->ClientToScreen(&at);
  int nPresses = 0;
  // The second press follows at once and arrives as a double click, so a window that reacts to
  // single presses alone would count one key instead of two.
  for (DWORD dwFlags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
    vyn::InjectPointer(at, dwFlags);
    MSG msg;
    // The queue is emptied after each pointer step, so the first click is fully handled before the
    // next begins; key presses are counted as they pass.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_KEYDOWN && msg.wParam == 'A') ++nPresses;
      DispatchMessage(&msg);
    }
  }
  EXPECT_EQ(nPresses, 2);
}

// Three refusals come first: an element that wants no keyboard screen, and two names for which no
// keyboard screen is found. None of them may leave a frame behind.
TEST_F(KeyboardWndTest, TheSetValueInputOpensTheKeyboardScreenOfItsKeyboardNameWithAFilter) {
  SETVALUE_ELEMENT_INPUT element;
  element.bKeyboardScreen = FALSE;
  EXPECT_FALSE(OpenKeyboardScreen(m_projekt.get(), m_pLevel, u"SETVALUEKBD", u"3", 0.0, 50.0, 1, &element, 0, 0, 0));
  EXPECT_FALSE(OpenKeyboardScreen(m_projekt.get(), m_pLevel, u"SETSTRINGKBD", u"3", 0.0, 50.0, 1, nullptr, 0, 0, 0));
  EXPECT_FALSE(OpenKeyboardScreen(m_projekt.get(), m_pLevel, u"NOSUCHSCREEN", u"3", 0.0, 50.0, 1, nullptr, 0, 0, 0));
  EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());

  // The keyboard name, and a screen name that an element names.
  element.bKeyboardScreen = TRUE;
  element.strKeyboardScreen = u"KB";
  const SETVALUE_ELEMENT_INPUT* elements[] = {nullptr, &element};
  // Without an element the screen is found by its keyboard name; with one, by the screen name the
  // element gives. Both ways lead to "KB".
  for (const SETVALUE_ELEMENT_INPUT* pElement : elements) {
    EXPECT_TRUE(OpenKeyboardScreen(m_projekt.get(), m_pLevel, u"SETVALUEKBD", u"3", 0.0, 50.0, 1, pElement, 0, 0, 0));
    CKeyboardWnd* pKeyboard = Keyboard();
    ASSERT_NE(pKeyboard, nullptr);
    EXPECT_FALSE(pKeyboard->IsDialogKeyboard());
    // This is the filter the keyboard holds, so the checks show that variable, text, maximum and
    // format arrived there.
    QV_CKeyboardFilter& filter = pKeyboard->GetKeyboardFilter();
    EXPECT_EQ(filter.m_Variable.GetVariable(), m_pLevel);
    EXPECT_EQ(filter.m_strText, u"3");
    EXPECT_EQ(filter.m_dMax, 50.0);
    WORD wFormat = 0;
    filter.GetNumberFormat(&wFormat);
    EXPECT_EQ(wFormat, 1);
    m_pFrame->SendMessage(WM_MAINFRM_CLOSE_BILD, reinterpret_cast<WPARAM>(m_projekt.get()),
                          reinterpret_cast<LPARAM>(u"KB"));
    Pump();
  }
  // A set value function that is not direct asks through it and writes nothing yet.
  CFktSwNeu parameters(CProjektVariable(m_projekt.get(), m_pLevel));
  parameters.SetNumValue(10.0);
  parameters.SetMaximum(100.0);
  const INT_PTR nLogged = m_projekt->GetEvents()->GetListe()->GetCount();
  // The value 10.0 becomes the text "10" in the keyboard, and the event list stays as long as
  // before. The screen is left open and goes with the main window in the destructor.
  EXPECT_EQ(InputParameterSetValue(nullptr, parameters, 0, 0, 0, nullptr, FALSE), 1);
  ASSERT_NE(Keyboard(), nullptr);
  EXPECT_EQ(Keyboard()->GetKeyboardFilter().m_strText, u"10");
  EXPECT_EQ(m_projekt->GetEvents()->GetListe()->GetCount(), nLogged);
}

TEST_F(KeyboardWndTest, KeysOfAKeyboardScreenShowTheCharactersOfTheLayoutForTheLatches) {
  CKeyboardWnd* pKeyboard = OpenWithFilter(u"", 0.0, 100.0);
  ASSERT_NE(pKeyboard, nullptr);
  // Every key gets all its texts, each different, so the label returned shows which source was
  // chosen.
  auto key = [&](UINT nScan) {
    auto* pKey = new CEleBut;
    pKey->m_dwControlId = Key(nScan);
    pKey->m_strKeyText1 = u"automatic";
    pKey->m_strLabel1 = u"L1";
    pKey->m_strLabel2 = u"L2";
    pKey->SetDocument(pKeyboard->GetDoc());
    pKeyboard->GetDoc()->m_EleList.AddTail(pKey);
    return pKey;
  };
  CEleBut* pA = key(0x1E);
  CEleBut* pSeven = key(0x08);
  // Shift and 7 give an ampersand, doubled because a single one in a button caption marks the
  // shortcut letter. Ctrl and A give the control character 0x01, shown as "^A"; keys without a
  // character under the latches show an empty label.
  struct Fall {
    std::vector<UINT> latches;
    const char16_t* pszA;
    const char16_t* pszSeven;
  } cases[] = {{{}, u"a", u"7"},          {{0x2A}, u"A", u"&&"},  {{0x1D}, u"^A", u""},
               {{0x38}, u"", u""},        {{0x5A}, u"", u""},     {{0x1D, 0x38}, u"", u""}};
  for (const Fall& c : cases) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(c.pszA));
    for (UINT nLatch : c.latches) pKeyboard->PressKey(Key(nLatch));
    EXPECT_EQ(pA->GetLabel(0), c.pszA);
    EXPECT_EQ(pSeven->GetLabel(0), c.pszSeven);
    // The second label does not follow the latches.
    EXPECT_EQ(pA->GetLabel(1), u"L2");
    pKeyboard->PressKey(Key(0x39));  // a space clears the latches
  }
  Pump();
  // A key text of four pieces and "1" on a keyboard window that does not label its keys itself.
  pKeyboard->GetDoc()->m_ScreenRecord.dwWordE = 0;
  // The first four pieces are the labels without a latch, with Shift, with Ctrl and with AltGr;
  // the last one switches them on.
  pA->m_strKeyText1 = u"p\nS&\nc\ng\n1";
  EXPECT_EQ(pA->GetLabel(0), u"p");
  pKeyboard->PressKey(Key(0x2A));
  EXPECT_EQ(pA->GetLabel(0), u"S&&");
  // No ordinary key is pressed in this part, so each latch has to be released by pressing it again
  // before the next is tried.
  pKeyboard->PressKey(Key(0x2A));
  pKeyboard->PressKey(Key(0x1D));
  EXPECT_EQ(pA->GetLabel(0), u"c");
  pKeyboard->PressKey(Key(0x1D));
  pKeyboard->PressKey(Key(0x5A));
  EXPECT_EQ(pA->GetLabel(0), u"g");
  pKeyboard->PressKey(Key(0x5A));
  // With "2" as the last piece the four texts are ignored and the key shows its first label.
  pA->m_strKeyText1 = u"p\nS\nc\ng\n2";
  EXPECT_EQ(pA->GetLabel(0), u"L1");
  // Gives the document its keyboard type back before the screen is torn down.
  pKeyboard->GetDoc()->m_ScreenRecord.dwWordE = BILD_TYPE_KEYBOARD;
  Pump();
}

// Before a window element's window is made, the keyboard screen gives the entry box (control id
// 10001) option bit 0x200 and makes no window; other elements keep their style.
TEST_F(KeyboardWndTest, TheEntryBoxGetsItsOptionBitBeforeItsWindowIsMade) {
  // This keyboard has no window of its own, which is enough because only the element's style is
  // examined.
  CKeyboardWnd keyboard(m_projekt.get());
  struct Case {
    DWORD dwWordC;
    DWORD dwControlId;
    DWORD dwStyle;
  };
  constexpr DWORD kMarked = WS_VISIBLE | KEYBOARD_ENTRY_OPTION;
  // The entry id counts in either of the two fields; the third element has another id and must
  // keep its style unchanged.
  for (const Case& c : {Case{KEYBOARD_ENTRY_ID, 0, kMarked}, Case{0, KEYBOARD_ENTRY_ID, kMarked}, Case{10002, 0, WS_VISIBLE}}) {
    SCOPED_TRACE(c.dwWordC + c.dwControlId);
    CEleFenst box;
    box.m_dwWordC = c.dwWordC;
    box.m_dwControlId = c.dwControlId;
    box.m_dwWindowStyle = WS_VISIBLE;
    EXPECT_EQ(keyboard.CreateElementWnd(box.m_dwWindowStyle, &box, CRect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(box.m_dwWindowStyle, c.dwStyle);
  }
  CEleObj shape;
  // An element that is no window element must be accepted as well and yield no window.
  EXPECT_EQ(keyboard.CreateElementWnd(0, &shape, CRect(0, 0, 10, 10)), nullptr);
}

// A window element that asks for a keyboard.
class KeyboardElement : public CEleObj {
 public:
  // The edit asks its element before it opens a keyboard; the plain element at the end of the next
  // test shows the other answer.
  BOOL WantsKeyboard() override { return TRUE; }
};

TEST_F(KeyboardWndTest, AWindowElementsEditKeepsItsDialogKeyboardOpenWhileTheFocusIsInIt) {
  KeyboardElement element;
  CWnd parent;
  // In the main window, as the screen's window element is.
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"dialog", WS_CHILD | WS_VISIBLE, 0, 0, 300, 100, m_hMain, nullptr));
  // A place for the focus that is neither the edit nor the keyboard screen.
  CEdit elsewhere;
  elsewhere.Create(WS_CHILD | WS_VISIBLE, CRect(0, 50, 100, 70), &parent, 2);
  CVynorEdit edit(m_projekt.get(), &element);
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 24), &parent, 1));
  // The right click opens a keyboard only in a project that uses dialog keyboards, so this is
  // checked before anything else.
  ASSERT_TRUE(m_projekt->IsDialogKbd());

  edit.SendMessage(WM_RBUTTONDOWN, 0, 0);
  ASSERT_EQ(GetMonitorRTMap().AllFrames().size(), 1u);
  CSchablonenWnd* pKeyboardFrame = GetMonitorRTMap().AllFrames().front();
  EXPECT_EQ(edit.GetKeyboardWnd(), pKeyboardFrame->GetSafeHwnd());
  // The opened keyboard must not take the focus, or its keys would not reach the edit.
  EXPECT_EQ(GetFocus(), edit.GetSafeHwnd());
  // Into the keyboard screen: it stays open.
  pKeyboardFrame->GetView()->SetFocus();
  Pump();
  // The edit lets go of the keyboard it opened when the focus moves into it, but the frame stays.
  EXPECT_EQ(edit.GetKeyboardWnd(), nullptr);
  EXPECT_EQ(GetMonitorRTMap().AllFrames().size(), 1u);
  // Anywhere else: it closes.
  edit.SetFocus();
  Pump();
  edit.SendMessage(WM_RBUTTONDOWN, 0, 0);
  EXPECT_NE(edit.GetKeyboardWnd(), nullptr);
  elsewhere.SetFocus();
  Pump();
  EXPECT_EQ(edit.GetKeyboardWnd(), nullptr);
  // The first keyboard frame, left open above, must be gone as well.
  EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
  // An element that asks for none opens none.
  CEleObj plain;
  CVynorEdit plainEdit(m_projekt.get(), &plain);
  ASSERT_TRUE(plainEdit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 24), &parent, 3));
  plainEdit.SendMessage(WM_RBUTTONDOWN, 0, 0);
  EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
}

TEST_F(KeyboardWndTest, NumLockIsOnWhileKeyboardScreensAreOpenAndTheOperatorsStateIsKept) {
  // The low bit is the toggle state of the key, not whether it is held down.
  auto numLock = [] { return (GetKeyState(VK_NUMLOCK) & 1) != 0; };
  auto setNumLock = [&](bool bOn) {
    if (numLock() != bOn) {
      keybd_event(VK_NUMLOCK, 0, 0, 0);
      keybd_event(VK_NUMLOCK, 0, KEYEVENTF_KEYUP, 0);
    }
  };
  // When NumLock was off, the keyboard switches it on and has to undo that on closing. When it was
  // on already, closing must leave it on, so the state before is compared in both rounds.
  for (bool bBefore : {false, true}) {
    SCOPED_TRACE(bBefore);
    setNumLock(bBefore);
    ASSERT_NE(OpenWithFilter(u"", 0.0, 1.0), nullptr);
    EXPECT_TRUE(numLock());
    m_pFrame->SendMessage(WM_MAINFRM_CLOSE_BILD, reinterpret_cast<WPARAM>(m_projekt.get()),
                          reinterpret_cast<LPARAM>(u"KB"));
    Pump();
    EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
    EXPECT_EQ(numLock(), bBefore);
  }
}

}  // namespace
