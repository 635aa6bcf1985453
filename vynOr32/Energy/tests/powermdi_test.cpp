// The command-input screen on the headless display: what it shows.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PowerMDITesting.h"

using power_test::PowerMDITest;
using power_test::TestMDI;
using power_test::Utf8;

namespace {

// Drives the command-input screen through the fixture and reads back what it shows, chooses and
// stores. A test first arranges the command group and its variable, then calls Open with a mode
// and command type, then Screen to build a window with just the listed element ids. That order
// matters, because the screen picks its mode and its action while it is being built, from the
// filter and from the elements it finds. The screens are destroyed inside the test that built
// them, and the group, variable and global driver entry they share are changed from test to test.
// The slider arithmetic is checked apart from this, without a window.
TEST_F(PowerMDITest, AScreenOpenedInModeZeroStartsChoosingAndShowsTheApplyButtonOnly) {
  Open(POWERMDI_MODE_START);
  TestMDI& screen = Screen({PWRMDI_ID_APPLY, PWRMDI_ID_UNLOCK, PWRMDI_ID_EXECUTE, PWRMDI_ID_RESPONSE_NAME});
  EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_CHOOSE});
  EXPECT_TRUE(screen.Shown(PWRMDI_ID_APPLY));
  EXPECT_FALSE(screen.Shown(PWRMDI_ID_UNLOCK));
  EXPECT_FALSE(screen.Shown(PWRMDI_ID_EXECUTE));
  EXPECT_EQ(screen.Text(PWRMDI_ID_RESPONSE_NAME), "Breaker");
  // The object is reserved at its driver, and the operator's controls are not operable.
  EXPECT_TRUE(screen.IsSelected());
  EXPECT_FALSE(screen.Operable(PWRMDI_ID_APPLY));
  screen.DestroyWindow();
}

// The screen's filter kind has the key "Power"; it takes no filter of another screen and hands
// none out.
TEST_F(PowerMDITest, TheFilterKindOfTheScreenIsPowerAndItExchangesNoFilters) {
  Open(POWERMDI_MODE_START);
  TestMDI& screen = Screen({PWRMDI_ID_APPLY});
  CBildView& view = screen;
  // An assertion that stops the test, because building a u16string from a null pointer on the next
  // line would be undefined.
  ASSERT_NE(view.GetFilterKey(), nullptr);
  EXPECT_EQ(std::u16string(view.GetFilterKey()), u"Power");
  CPowerFilter other = Filter();
  EXPECT_FALSE(view.SetFilter(&other));
  EXPECT_FALSE(view.GetFilterInto(&other));
  // The refused exchange must leave the screen on its own filter: "other" is a local and ends with
  // this test body.
  EXPECT_NE(screen.GetFilter(), &other);
  screen.DestroyWindow();
}

TEST_F(PowerMDITest, LockModeShowsOnlyTheResponseVariableTheLockPanelAndForAModalGroupTheCloseButton) {
  const std::initializer_list<DWORD> ids = {PWRMDI_ID_FIRST_BUTTON, PWRMDI_ID_RESPONSE_NAME, PWRMDI_ID_VALUE,
                                            PWRMDI_ID_SLIDER,       PWRMDI_ID_LOCK_LIST,     PWRMDI_ID_LOCK,
                                            PWRMDI_ID_APPLY,        PWRMDI_ID_CLOSE};
  for (BYTE bModal : {BYTE{0}, BYTE{1}}) {
    // Cast to int because a BYTE streams as a character, which would make 0 and 1 unreadable in
    // the trace.
    SCOPED_TRACE(int{bModal});
    group->m_bModal = bModal;
    Open(POWERMDI_MODE_LOCK);
    TestMDI& screen = Screen(ids);
    EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_LOCK});
    for (DWORD dwId : {PWRMDI_ID_RESPONSE_NAME, PWRMDI_ID_LOCK_LIST, PWRMDI_ID_LOCK}) EXPECT_TRUE(screen.Shown(dwId));
    for (DWORD dwId : {PWRMDI_ID_FIRST_BUTTON, PWRMDI_ID_VALUE, PWRMDI_ID_SLIDER, PWRMDI_ID_APPLY})
      EXPECT_FALSE(screen.Shown(dwId)) << dwId;
    // The same elements are used in both passes, so m_bModal alone accounts for the close button
    // appearing in the second.
    EXPECT_EQ(screen.Shown(PWRMDI_ID_CLOSE), bModal != 0);
    screen.DestroyWindow();
  }
}

TEST_F(PowerMDITest, CommandButtonsAreShownUpToTheFirstIdWithoutAnAction) {
  pSetValue->m_wButtonId = 10004;  // "on" keeps 10001
  AddAction(BEF_DOUBLE, BEF_DIR_OFF)->m_wButtonId = 10002;
  Open(POWERMDI_MODE_CHOOSE);
  TestMDI& screen = Screen({10001, 10002, 10003, 10004});
  EXPECT_TRUE(screen.Shown(10001));
  EXPECT_TRUE(screen.Shown(10002));
  EXPECT_FALSE(screen.Shown(10003));
  // 10004 has an action, the set value moved there above, yet it stays hidden: ids are taken in
  // sequence and the gap at 10003 ends the run.
  EXPECT_FALSE(screen.Shown(10004));
  screen.DestroyWindow();
  // A command variable that may not be written hides its button and all after it.
  pBreaker->SetFlag(VARPAR_IN_OUT, FALSE);
  Open(POWERMDI_MODE_CHOOSE);
  TestMDI& readOnly = Screen({10001, 10002});
  EXPECT_FALSE(readOnly.Shown(10001));
  EXPECT_FALSE(readOnly.Shown(10002));
  readOnly.DestroyWindow();
}

TEST_F(PowerMDITest, AReloadRecordOfAnotherCommandGroupStartsAnewInModeOneAndTheEnteredValueComesBack) {
  group->SetId(7);
  // Interlocked, the set value the screen chooses waits in mode 2 for the operator.
  Interlock(*pSetValue, 1);
  struct Case {
    DWORD dwRecordGroup;
    DWORD dwExpectedMode;
  };
  // A record of group 7 matches the screen's own group and keeps the unlock mode; one of group 8
  // does not match, so the screen falls back to choosing.
  for (const Case& c : {Case{7, POWERMDI_MODE_UNLOCK}, Case{8, POWERMDI_MODE_CHOOSE}}) {
    SCOPED_TRACE(c.dwRecordGroup);
    // The last argument is the group the record was made for. The test keeps no pointer to the
    // record and never deletes it, since it is handed over to the filter.
    Open(POWERMDI_MODE_UNLOCK, BEF_DOUBLE).SetReload(new CPowerMDIReload(QV_CVariant(42.0), FALSE, 0, c.dwRecordGroup));
    TestMDI& screen = Screen({PWRMDI_ID_VALUE});
    EXPECT_EQ(screen.GetScreenMode(), c.dwExpectedMode);
    double dValue = 0.0;
    // Checked in both passes: a foreign group resets only the mode, while the 42 typed before the
    // reload is restored either way.
    EXPECT_TRUE(screen.GetEnteredValue(PWRMDI_ID_VALUE, dValue));
    EXPECT_DOUBLE_EQ(dValue, 42.0);
    // The screen's own filter no longer holds the record.
    EXPECT_EQ(screen.GetFilter()->GetReload(), nullptr);
    screen.DestroyWindow();
  }
}

TEST_F(PowerMDITest, TheEnteredValueBelongsToElement10030Only) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({PWRMDI_ID_VALUE, PWRMDI_ID_COMMAND_MIN, PWRMDI_ID_COMMAND_MAX});
  ASSERT_EQ(screen.GetAction(), pSetValue);
  EXPECT_EQ(screen.Text(PWRMDI_ID_COMMAND_MIN), "0");
  EXPECT_EQ(screen.Text(PWRMDI_ID_COMMAND_MAX), "100");
  // Without an entered value: the command variable's current value.
  W current(QV_TYPE_INT, 30.0);
  pBreaker->SetValueW(&current);
  double dValue = 0.0;
  EXPECT_TRUE(screen.GetEnteredValue(PWRMDI_ID_VALUE, dValue));
  EXPECT_DOUBLE_EQ(dValue, 30.0);
  EXPECT_FALSE(screen.SetEnteredValue(PWRMDI_ID_SLIDER, 5.0));
  EXPECT_FALSE(screen.GetEnteredValue(PWRMDI_ID_SLIDER, dValue));
  // The refused read also clears the output. The 30 from the read above is gone, so a caller that
  // ignores the return value gets 0 and not a stale number.
  EXPECT_DOUBLE_EQ(dValue, 0.0);
  EXPECT_TRUE(screen.SetEnteredValue(PWRMDI_ID_VALUE, 12.0));
  EXPECT_EQ(screen.Text(PWRMDI_ID_VALUE), "12");
  CString text;
  // As text: the entered value as the variant conversion writes it.
  EXPECT_TRUE(screen.GetEnteredText(PWRMDI_ID_VALUE, text));
  // The expected text comes from the same conversion the screen is to use, so the test does not
  // fix a number format of its own.
  const QV_CVariant entered(12.0);
  EXPECT_EQ(Utf8(text), Utf8(c_funktionVariantToCString(&entered)));
  EXPECT_FALSE(screen.SetEnteredText(PWRMDI_ID_RESPONSE_NAME, u"x"));
  EXPECT_FALSE(screen.GetEnteredText(PWRMDI_ID_RESPONSE_NAME, text));
  EXPECT_TRUE(text.IsEmpty());
  screen.DestroyWindow();
}

TEST_F(PowerMDITest, TheFunctionThatReopensTheScreenCarriesItsFilterAndTheEnteredValue) {
  group->SetId(7);
  Open(POWERMDI_MODE_CHOOSE);
  TestMDI& screen = Screen({PWRMDI_ID_VALUE});
  screen.SetEnteredValue(PWRMDI_ID_VALUE, 55.0);
  struct Case {
    DWORD dwMode, dwCarried, dwAfter;
  };
  // Each case lists the mode set, the mode the new function carries and the mode left in the
  // screen. The carried one is the mode at the time of the call; afterwards waiting drops to start
  // and executing drops to unlock, while choosing stays.
  for (const Case& c : {Case{POWERMDI_MODE_WAIT, POWERMDI_MODE_WAIT, POWERMDI_MODE_START},
                        Case{POWERMDI_MODE_EXECUTE, POWERMDI_MODE_EXECUTE, POWERMDI_MODE_UNLOCK},
                        Case{POWERMDI_MODE_CHOOSE, POWERMDI_MODE_CHOOSE, POWERMDI_MODE_CHOOSE}}) {
    SCOPED_TRACE(c.dwMode);
    // Set anew in each pass because GetBildFkt changes the screen's mode as a side effect; the
    // entered 55 is set once and must survive all the calls.
    screen.SetScreenMode(c.dwMode);
    CFktBild reopen(plant.get());
    EXPECT_TRUE(screen.GetBildFkt(&reopen));
    auto* pCarried = dynamic_cast<CPowerFilter*>(reopen.GetFilter());
    ASSERT_NE(pCarried, nullptr);
    EXPECT_EQ(pCarried->m_dwMode, c.dwCarried);
    EXPECT_EQ(pCarried->m_response.GetId(), 10u);
    ASSERT_NE(pCarried->GetReload(), nullptr);
    EXPECT_DOUBLE_EQ(c_funktionVariantToDouble(&pCarried->GetReload()->m_Value), 55.0);
    EXPECT_EQ(pCarried->GetReload()->m_dwVerriegId, 7u);
    EXPECT_EQ(screen.GetScreenMode(), c.dwAfter);
  }
  screen.DestroyWindow();
}

TEST_F(PowerMDITest, TheElementsChooseTheSetValueTheStatusInputOrTheLockCommand) {
  CBefPara* pStatus = AddAction(BEF_STATUS, BEF_DIR_OFF);
  CBefPara* pLock = AddAction(BEF_LOCK, BEF_DIR_NONE);
  struct Case {
    DWORD dwType;
    std::initializer_list<DWORD> ids;
    CBefPara* pExpected;
  };
  // An initializer_list only refers to its array. Naming the lists keeps those arrays alive for
  // the whole loop, which temporaries inside the Case values would not.
  const std::initializer_list<DWORD> valueOnly = {PWRMDI_ID_VALUE};
  const std::initializer_list<DWORD> sliderOnly = {PWRMDI_ID_SLIDER};
  const std::initializer_list<DWORD> statusOnly = {PWRMDI_ID_STATUS_LIST};
  const std::initializer_list<DWORD> nameOnly = {PWRMDI_ID_RESPONSE_NAME};
  // The value field and the slider both lead to the set value, the slider even when the filter
  // asks for BEF_DOUBLE. The status list chooses only if the filter names no command: with
  // BEF_SETPOINT it yields no action. The name element chooses nothing, so there only the filter's
  // own BEF_LOCK finds an action.
  for (const Case& c : {Case{POWERFILTER_NO_COMMAND, valueOnly, pSetValue}, Case{BEF_DOUBLE, sliderOnly, pSetValue},
                        Case{POWERFILTER_NO_COMMAND, statusOnly, pStatus}, Case{BEF_SETPOINT, statusOnly, nullptr},
                        Case{POWERFILTER_NO_COMMAND, nameOnly, nullptr}, Case{BEF_LOCK, nameOnly, pLock}}) {
    SCOPED_TRACE(std::to_string(c.dwType) + " " + std::to_string(*c.ids.begin()));
    Open(POWERMDI_MODE_CHOOSE, c.dwType);
    TestMDI& screen = Screen(c.ids);
    EXPECT_EQ(screen.GetAction(), c.pExpected);
    // A command chosen by the elements goes into the filter (the flow found the lock command
    // from the filter's own type already).
    if (c.pExpected != nullptr && c.dwType != BEF_LOCK) {
      // The breaker serves as command and response variable alike, so the command gets the same id
      // 10 as the response.
      EXPECT_EQ(screen.GetFilter()->m_command.GetId(), 10u);
      EXPECT_EQ(screen.GetFilter()->m_dwCommandType, DWORD{c.pExpected->m_byType});
      EXPECT_EQ(screen.GetFilter()->m_ullCommandValue, ULONGLONG{c.pExpected->m_byDirection});
    }
    screen.DestroyWindow();
  }
}

TEST_F(PowerMDITest, TheLockPanelGetsEditFieldsAndATallSliderIsVertical) {
  AddAction(BEF_LOCK, BEF_DIR_NONE);
  Open(POWERMDI_MODE_CHOOSE);
  TestMDI& screen = Screen({PWRMDI_ID_LOCK_USER, PWRMDI_ID_LOCK_CODE, PWRMDI_ID_LOCK_COMMENT, PWRMDI_ID_SLIDER});
  EXPECT_TRUE(screen.IsLockPanelAvailable());
  for (DWORD dwId : {PWRMDI_ID_LOCK_USER, PWRMDI_ID_LOCK_CODE, PWRMDI_ID_LOCK_COMMENT}) {
    HWND hField = ::GetDlgItem(screen.m_hWnd, static_cast<int>(dwId));
    ASSERT_NE(hField, nullptr) << dwId;
    // FromHandlePermanent returns only objects attached to the handle, never a temporary wrapper,
    // so this proves that the screen put a CEditKbd of its own behind each field.
    EXPECT_NE(dynamic_cast<CEditKbd*>(CWnd::FromHandlePermanent(hField)), nullptr) << dwId;
  }
  // SBS_HORZ is 0 and cannot be tested with a mask, so the direction is read from the SBS_VERT
  // bit.
  EXPECT_NE(static_cast<CEleFenst*>(screen.Element(PWRMDI_ID_SLIDER))->m_dwWindowStyle & SBS_VERT, 0u);
  screen.DestroyWindow();
  // Without a lock command there is no lock panel.
  group.reset(new CVerrieg(plant.get(), FALSE));
  // The reset above deleted the former group, so the breaker must be given the new one before Open
  // works with it. No action has been added to this group, hence no lock command.
  pBreaker->SetInterlock(group.get());
  Open(POWERMDI_MODE_CHOOSE);
  TestMDI& bare = Screen({PWRMDI_ID_LOCK_USER});
  EXPECT_FALSE(bare.IsLockPanelAvailable());
  bare.DestroyWindow();
}

TEST_F(PowerMDITest, TheStatusTextsAndTheActionsTextShowWithTheValues) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({PWRMDI_ID_RESPONSE_VALUE, PWRMDI_ID_RESPONSE_STATUS, PWRMDI_ID_COMMAND_STATUS,
                            PWRMDI_ID_ACTION_TEXT, PWRMDI_ID_VALUE});
  // No value yet: nothing of it shows.
  EXPECT_EQ(screen.Text(PWRMDI_ID_RESPONSE_STATUS), "");
  // The action's text does not depend on a value and is there from the start.
  EXPECT_EQ(screen.Text(PWRMDI_ID_ACTION_TEXT), "@" + Utf8(pSetValue->GetText(2)));
  W value(QV_TYPE_INT, 30.0);
  value.SetStatus(0x100);
  value.SetTimeSek(1000);
  pBreaker->SetValueW(&value);
  // The value arrived after the screen was built, so the elements are shown again before their
  // texts are read.
  screen.ShowAll();
  // The returned BSTR belongs to the caller: the text is copied into a CString before the string
  // is freed.
  BSTR status = pBreaker->GetStatusString();
  const std::string expected = Utf8(CString(status));
  SysFreeString(status);
  EXPECT_EQ(screen.Text(PWRMDI_ID_RESPONSE_VALUE), "30");
  EXPECT_EQ(screen.Text(PWRMDI_ID_RESPONSE_STATUS), expected);
  EXPECT_EQ(screen.Text(PWRMDI_ID_COMMAND_STATUS), expected);
  screen.DestroyWindow();
}

// The system driver's writes, as "number=value".
std::vector<std::string>& SystemValues() {
  // Static because the driver entry holds a plain function pointer, and a lambda that converts to
  // one cannot capture a local list. The contents outlive a test, so they are cleared before use.
  static std::vector<std::string> values;
  return values;
}

TEST_F(PowerMDITest, TheScreensStateGoesIntoTheSystemVariables) {
  // The module table is shared by the whole process, so the entry is copied here and put back at
  // the end.
  const CSysMathEntry saved = GetProjektModules().sysMath;
  CSysMathEntry& entry = GetProjektModules().sysMath;
  entry.pfnInitialisieren = nullptr;
  entry.pfnStopAll = nullptr;
  entry.pfnSystemWertSetzenVariant = [](CSysMathGlobal&, WORD wNumber, const VARIANT& value) -> BOOL {
    const std::string text = value.vt == VT_BSTR ? Utf8(c_funktionVariantToCString(&value))
                                                 : std::to_string(static_cast<long>(c_funktionVariantToDouble(&value)));
    SystemValues().push_back(std::to_string(wNumber) + "=" + text);
    return TRUE;
  };
  plant->CreateSysMath(FALSE);
  // Cleared after the driver is created, so that writes made during its creation do not count.
  SystemValues().clear();
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({PWRMDI_ID_VALUE});
  CString responseLink;
  CProjektVariable(plant.get(), pBreaker).GetText(responseLink);
  const std::vector<std::string> expected = {"169=",
                                             "170=0",
                                             "171=",
                                             "172=1",
                                             "173=Breaker group",
                                             "174=" + Utf8(responseLink),
                                             "175=" + Utf8(responseLink),
                                             "176=2",
                                             "177=4"};
  // Stops the test if there are too few writes; otherwise the subtraction below would reach before
  // the start of the vector.
  ASSERT_GE(SystemValues().size(), expected.size());
  // Opening may write the variables more than once. Only the last nine writes are compared, in
  // order, as they hold the final state.
  const std::vector<std::string> last(SystemValues().end() - static_cast<std::ptrdiff_t>(expected.size()),
                                      SystemValues().end());
  EXPECT_EQ(last, expected);
  screen.DestroyWindow();
  // The driver is deleted while the test's entry is still in place, and only then does the saved
  // one return.
  plant->DeleteSysMath(FALSE);
  GetProjektModules().sysMath = saved;
}

TEST_F(PowerMDITest, TheCloseButtonClosesTheFrameAndAnActionThatKeepsTheScreenOpenHoldsIt) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({PWRMDI_ID_CLOSE, PWRMDI_ID_VALUE});
  EXPECT_TRUE(screen.Operable(PWRMDI_ID_CLOSE));
  ASSERT_EQ(screen.GetAction(), pSetValue);
  // With this flag at 0 the action keeps the screen open: CloseIfAllowed refuses and the frame
  // stays. The button click below closes it all the same.
  pSetValue->m_bCloseWindow = 0;
  EXPECT_FALSE(screen.CloseIfAllowed());
  EXPECT_NE(frame.GetSafeHwnd(), nullptr);
  // The button lets the action go first.
  CDeleteBool gone(&screen.m_deleteWatch, &screen);
  screen.SendMessage(WM_COMMAND, MAKEWPARAM(PWRMDI_ID_CLOSE, BN_CLICKED), 0);
  // The click has deleted the screen, so from here only the watch and the frame may be read, and
  // no DestroyWindow follows.
  EXPECT_TRUE(gone);
  EXPECT_EQ(frame.GetSafeHwnd(), nullptr);
}

TEST_F(PowerMDITest, TheLockListShowsTheResponseVariablesLocksNewestFirst) {
  CUserListe users{plant.get()};
  plant->SetUserListe(&users);
  for (const auto& [id, code] : {std::pair{u"0001", u"11"}, std::pair{u"0002", u"22"}}) {
    auto pUser = NewUser(plant.get());
    pUser->SetIdentification(id);
    pUser->SetLockCode(code);
    users.AddUser(std::move(pUser));
  }
  AddAction(BEF_LOCK, BEF_DIR_NONE);
  ASSERT_TRUE(pBreaker->Lock(plant.get(), u"0001", u"11", u"first"));
  ASSERT_TRUE(pBreaker->Lock(plant.get(), u"0002", u"22", u"second"));
  Open(POWERMDI_MODE_LOCK);
  TestMDI& screen = Screen({PWRMDI_ID_LOCK_LIST});
  auto* pList = dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(screen.m_hWnd, PWRMDI_ID_LOCK_LIST)));
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(pList->GetItemCount(), 2);
  // Column 0 holds the user's identification and column 1 the comment. The lock by 0002 was set
  // second and therefore stands in row 0.
  EXPECT_EQ(Utf8(pList->GetItemText(0, 0)), "0002");
  EXPECT_EQ(Utf8(pList->GetItemText(0, 1)), "second");
  EXPECT_EQ(Utf8(pList->GetItemText(1, 0)), "0001");
  EXPECT_EQ(Utf8(pList->GetItemText(1, 1)), "first");
  EXPECT_NE(pList->GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
  EXPECT_NE(pList->GetStyle() & LVS_SINGLESEL, 0u);
  // A released lock goes from the list when it is shown again.
  ASSERT_TRUE(pBreaker->Unlock(plant.get(), u"0002", u"22"));
  screen.ShowLockList();
  ASSERT_EQ(pList->GetItemCount(), 1);
  EXPECT_EQ(Utf8(pList->GetItemText(0, 0)), "0001");
  screen.DestroyWindow();
  ASSERT_TRUE(pBreaker->Unlock(plant.get(), u"0001", u"11"));
  // The user list is a local of this test, so the plant must let go of it before it is destroyed.
  plant->SetUserListe(nullptr);
}

TEST_F(PowerMDITest, TheIdentificationTextsShowAndTitleTheFrameWhenTheGroupAsksAndTheScreenHasACaption) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({PWRMDI_ID_RESPONSE_TEXT, PWRMDI_ID_COMMAND_TEXT, PWRMDI_ID_VALUE});
  EXPECT_EQ(screen.Text(PWRMDI_ID_RESPONSE_TEXT), "B");
  EXPECT_EQ(screen.Text(PWRMDI_ID_COMMAND_TEXT), "B");
  struct Case {
    BYTE bTitle;
    DWORD dwStyle;
    const char* pszTitle;
  };
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. The last case sets only one of
  // them and must not count as a caption, so a test for any common bit would fail here.
  for (const Case& c : {Case{1, WS_CAPTION, "B"}, Case{0, WS_CAPTION, "frame"}, Case{1, WS_DLGFRAME, "frame"}}) {
    SCOPED_TRACE(std::to_string(c.bTitle) + " " + std::to_string(c.dwStyle));
    // Reset in each pass, so that the "B" from the first case cannot be mistaken for a title set
    // by a later one.
    frame.SetWindowText(u"frame");
    group->m_bResponseTitle = c.bTitle;
    screen.GetDoc()->m_ScreenRecord.dwStyle = c.dwStyle;
    screen.ShowCaption();
    CString title;
    frame.GetWindowText(title);
    EXPECT_EQ(Utf8(title), c.pszTitle);
  }
  screen.DestroyWindow();
}

TEST(PowerMDISlider, ScrollCodesMoveThePositionWithinZeroToHundred) {
  struct Case {
    int nFrom;
    UINT nCode;
    int nThumb, nExpected;
  };
  // A line moves by 1 and a page by 10, and the result is held at the ends: 95 plus a page would
  // be 105 and becomes 100, 5 minus a page becomes 0. The thumb position counts only for
  // SB_THUMBPOSITION.
  for (const Case& c : {Case{95, SB_PAGEDOWN, 0, 100}, Case{1, SB_LINEUP, 0, 0}, Case{50, SB_LINEDOWN, 0, 51},
                        Case{50, SB_PAGEUP, 0, 40}, Case{5, SB_PAGEUP, 0, 0}, Case{99, SB_LINEDOWN, 0, 100},
                        Case{50, SB_THUMBPOSITION, 70, 70}, Case{50, SB_TOP, 0, 0}, Case{50, SB_BOTTOM, 0, 100}}) {
    SCOPED_TRACE(std::to_string(c.nFrom) + " code " + std::to_string(c.nCode));
    EXPECT_EQ(CPowerMDI::SliderScroll(c.nFrom, c.nCode, c.nThumb), c.nExpected);
  }
}

TEST(PowerMDISlider, ValueAndPositionMapTheCommandVariablesRange) {
  // Position 25 of 100 in a range of 0 to 200 is 0 + 200 * 25 / 100 = 50; the position check below
  // is the way back.
  EXPECT_DOUBLE_EQ(CPowerMDI::SliderValue(0.0, 200.0, 25), 50.0);
  EXPECT_DOUBLE_EQ(CPowerMDI::SliderValue(-100.0, 100.0, 100), 100.0);
  EXPECT_EQ(CPowerMDI::SliderPosition(0.0, 200.0, 50.0), 25);
  EXPECT_EQ(CPowerMDI::SliderPosition(0.0, 200.0, 500.0), 100);
  EXPECT_EQ(CPowerMDI::SliderPosition(0.0, 200.0, -5.0), 0);
  // An empty range has no width to divide by, so the position is 0 even though the value lies on
  // the minimum.
  EXPECT_EQ(CPowerMDI::SliderPosition(10.0, 10.0, 10.0), 0);
}

TEST_F(PowerMDITest, TheSliderSetsTheEnteredValueUnlessTheRangeIsEmpty) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  auto* pScreen = new TestMDI(frame, plant.get(), &function, {PWRMDI_ID_VALUE});
  auto* pSlider = new CScrollBar;
  // A real scroll bar is created as a child here, because the scroll messages below name their
  // control by its window handle and the position is read back from it.
  ASSERT_TRUE(pSlider->Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 100, 200, 120), pScreen, PWRMDI_ID_SLIDER));
  ::SetScrollRange(pSlider->m_hWnd, SB_CTL, 0, 100, FALSE);
  ::SetScrollPos(pSlider->m_hWnd, SB_CTL, 95, FALSE);
  pScreen->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(pSlider->m_hWnd));
  EXPECT_EQ(pSlider->GetScrollPos(), 100);
  double dValue = 0.0;
  pScreen->GetEnteredValue(PWRMDI_ID_VALUE, dValue);
  EXPECT_DOUBLE_EQ(dValue, 100.0);
  pScreen->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEUP, 0), reinterpret_cast<LPARAM>(pSlider->m_hWnd));
  pScreen->GetEnteredValue(PWRMDI_ID_VALUE, dValue);
  // From 100 a page up gives position 90, which is the value 90 in the range 0 to 100.
  EXPECT_DOUBLE_EQ(dValue, 90.0);
  // With minimum equal to maximum the entered value does not change.
  pBreaker->SetValueMax(0.0);
  pScreen->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(pSlider->m_hWnd));
  pScreen->GetEnteredValue(PWRMDI_ID_VALUE, dValue);
  EXPECT_DOUBLE_EQ(dValue, 90.0);
  // The bar itself goes to the top; only the entered value is held at 90.
  EXPECT_EQ(pSlider->GetScrollPos(), 0);
  pSlider->DestroyWindow();
  // A CScrollBar does not delete itself with its window, so it is deleted by hand, before its
  // parent goes.
  delete pSlider;
  pScreen->DestroyWindow();
}

}  // namespace
