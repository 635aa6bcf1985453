// The operation of the command-input screen on the headless display: the enabling rules with the
// user's rights and the response variable's status, the buttons and the screen modes, two-hand
// execution with the Ctrl key, the waiting mode and the lock panel.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "ErrorLogCapture.h"
#include "PowerMDITesting.h"
#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/Energy/PowerMDIInput.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserRights.h"

using power_test::PowerMDITest;
using power_test::TestMDI;
using power_test::Utf8;

namespace {

// Bit 8 of a status word, value 256. With it clear, the first test expects the lock panel to be
// disabled along with the commands, so a status handed to Show has to include it unless the
// missing selection is what is being tested.
constexpr ULONGLONG kNetSelect = 1ULL << 8;

// The active user holds the levels up to nLevel; installed while it lives.
class LevelRights : public CUserRights {
 public:
  // Registers this object through a static setter, and the destructor puts null back rather than
  // the user before it. Two of these must therefore not overlap: the one that ends first would
  // leave the other unregistered.
  explicit LevelRights(int nLevel) : nLevel(nLevel) { CUserRights::Set(this); }
  ~LevelRights() override { CUserRights::Set(nullptr); }
  // Project and third argument are ignored, only the numbers count. With nLevel 5 a command of
  // level 5 passes (5 <= 5) and one of level 7 does not. A required level of 0 passes even for
  // nLevel 0.
  BOOL CheckAuthorization(CProjekt*, int nPasswordLevel, BOOL) override { return nPasswordLevel <= nLevel; }
  int nLevel;
};

// The application's key list while it lives.
struct HotkeyList {
  // The application gets the address of this member, so the object has to stay where it was built
  // for as long as it is registered.
  CTastenListe keys;
  HotkeyList() { CVynor::SetHotkeyList(&keys); }
  ~HotkeyList() { CVynor::SetHotkeyList(nullptr); }
  // The Ctrl key goes down or up; the key list sees the message as the application's pump does.
  BOOL Ctrl(bool bDown) {
    // Changes the keyboard state itself, for code that asks for the key instead of waiting for a
    // message. That state outlives this object, so a test that presses Ctrl also has to release
    // it.
    keybd_event(VK_CONTROL, 0, bDown ? 0 : KEYEVENTF_KEYUP, 0);
    MSG message{};
    // Empties the queue of key messages. The list then sees just the one message built below, and
    // no leftover reaches a later call.
    while (::PeekMessage(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
    const MSG key{nullptr, static_cast<UINT>(bDown ? WM_KEYDOWN : WM_KEYUP), VK_CONTROL, 1, 0, {}};
    // The result tells whether an entry of the list consumed the key. The two-hand test relies on
    // FALSE here: the screen's key object watches Ctrl but lets it pass.
    return keys.Dispatch(&key);
  }
};

// Shared ground for the tests below. The rights object is a member, so it is installed before
// SetUp runs and stays until after TearDown.
class PowerMDIOperationTest : public PowerMDITest {
 protected:
  // Level 10 is enough for the commands as the tests set them up, except where a test lowers
  // nLevel or asks for more, such as the unlock level 20 in the interlocking test.
  LevelRights rights{10};

  // "Breaker" shows 0 selected in the network: commands may be given.
  void SetUp() override {
    // The base set-up has to come first, because the next line dereferences pBreaker.
    PowerMDITest::SetUp();
    Show(*pBreaker, 0.0, kNetSelect);
  }
  // Builds a fresh value, so the status passed in replaces the former one completely; bits to be
  // kept must be passed again. The time is the same 1000 in each call, so two calls differ only in
  // value and status. Elements are not refreshed from here, which is why callers follow with
  // UpdateStates.
  static void Show(CVariableRT& variable, double dValue, ULONGLONG ullStatus) {
    W value(QV_TYPE_INT, dValue);
    value.SetStatus(ullStatus);
    value.SetTimeSek(1000);
    variable.SetValueW(&value);
  }
  // Sends the button's notification straight to the screen, whether or not the button is enabled.
  // This lets the tests prove that the handlers refuse by themselves. SendMessage returns after
  // the handling, so results can be checked on the next line.
  static void Click(TestMDI& screen, DWORD dwId) { screen.SendMessage(WM_COMMAND, MAKEWPARAM(dwId, BN_CLICKED), 0); }
};

TEST_F(PowerMDIOperationTest, TheResponseStatusDecidesWhichControlsAreEnabledAndALockLeavesTheLockPanelUsable) {
  // The lock action gives the lock panel something to carry out. Button id 0 keeps it off the
  // command buttons 10001 and 10002.
  AddAction(BEF_LOCK, BEF_DIR_NONE)->m_wButtonId = 0;
  // The commands are given to "Command"; "Breaker" only answers.
  CVariableRT& command = Variable(12, u"Command", u"C", 0.0, 100.0);
  command.SetFlag(VARPAR_IN_OUT, TRUE);
  // Splits command and response variable. The next test leaves them the same and expects a
  // different answer to the invalid status.
  for (CBefPara* pAction : {pOn, pSetValue}) pAction->m_variable = CProjektVariable(plant.get(), &command);
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({10001, 10002, PWRMDI_ID_VALUE, PWRMDI_ID_APPLY, PWRMDI_ID_LOCK, PWRMDI_ID_LOCK_USER,
                            PWRMDI_ID_CANCEL, PWRMDI_ID_CLOSE});
  // The value field and the apply button are judged by the current action, so the table below only
  // means something while that action is the set-value command.
  ASSERT_EQ(screen.GetAction(), pSetValue);
  struct Case {
    const char* name;
    ULONGLONG ullStatus;
    bool bCommands, bLockPanel;
  };
  // Two rules are separated here. A clear bit 8 disables commands and lock panel together, while
  // the other bits stop only the commands. For "user status 1" the status is 256 + 1 = 257: both
  // command buttons, value field and apply are off, yet the lock fields stay usable.
  for (const Case& c :
       {Case{"selected", kNetSelect, true, true}, Case{"user status 1", kNetSelect | 1, false, true},
        Case{"not selected in the network", 0, false, false}, Case{"invalid", kNetSelect | (1ULL << 18), false, true},
        Case{"switched off", kNetSelect | (1ULL << 20), false, true},
        Case{"not updated", kNetSelect | (1ULL << 29), false, true}}) {
    SCOPED_TRACE(c.name);
    // Status first, then UpdateStates: the second call recomputes the enabling from what the
    // variable holds at that moment.
    Show(*pBreaker, 0.0, c.ullStatus);
    screen.UpdateStates();
    for (DWORD dwId : std::initializer_list<DWORD>{10001, 10002, PWRMDI_ID_VALUE, PWRMDI_ID_APPLY})
      EXPECT_EQ(screen.Operable(dwId), c.bCommands) << dwId;
    for (DWORD dwId : std::initializer_list<DWORD>{PWRMDI_ID_LOCK, PWRMDI_ID_LOCK_USER})
      EXPECT_EQ(screen.Operable(dwId), c.bLockPanel) << dwId;
    // Cancel has nothing to cancel while choosing; close is always there.
    EXPECT_FALSE(screen.Operable(PWRMDI_ID_CANCEL));
    EXPECT_TRUE(screen.Operable(PWRMDI_ID_CLOSE));
  }
  screen.DestroyWindow();
}

// Counterpart to the "invalid" row of the test before. Here the commands are given to "Breaker"
// itself, and bit 18 on it no longer blocks them. With a separate response variable the same
// status does.
TEST_F(PowerMDIOperationTest, AResponseVariableThatIsItsOwnCommandVariableTakesCommandsWhileInvalid) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({10001, PWRMDI_ID_APPLY});
  Show(*pBreaker, 0.0, kNetSelect | (1ULL << 18));
  screen.UpdateStates();
  EXPECT_TRUE(screen.Operable(10001));
  EXPECT_TRUE(screen.Operable(PWRMDI_ID_APPLY));
  screen.DestroyWindow();
}

TEST_F(PowerMDIOperationTest, TheUsersLevelsLockTheCommandsHeLacksAndTheirButtonsDoNothing) {
  // Three different levels, so that each step of the table can switch one right on alone: 1 for
  // setting the value, 5 for the "on" command and 7 for the unlock.
  pOn->m_wExecuteLevel = 5;
  pSetValue->m_wExecuteLevel = 1;
  pSetValue->m_wUnlockLevel = 7;
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({10001, 10002, PWRMDI_ID_VALUE, PWRMDI_ID_APPLY, PWRMDI_ID_EXECUTE, PWRMDI_ID_UNLOCK});
  struct Case {
    int nLevel;
    bool bOn, bSetValue, bUnlock;
  };
  // At level 3 the set-value command is allowed (1 <= 3), but "on" (5 <= 3) and the unlock (7 <=
  // 3) are not. Levels 5 and 7 lie exactly on a limit and show that the limit itself is enough.
  for (const Case& c : {Case{0, false, false, false}, Case{3, false, true, false}, Case{5, true, true, false},
                        Case{7, true, true, true}}) {
    SCOPED_TRACE(c.nLevel);
    rights.nLevel = c.nLevel;
    // Changing nLevel tells nobody. This message makes the screen ask for the rights again, and no
    // UpdateStates is needed after it.
    screen.SendMessage(WM_BILD_USER_CHANGED, 0, 0);
    EXPECT_EQ(screen.Operable(10001), c.bOn);
    EXPECT_EQ(screen.Operable(10002), c.bSetValue);
    EXPECT_EQ(screen.Operable(PWRMDI_ID_APPLY), c.bSetValue);
    // The screen's lock query answers for the document too.
    CBildDoc& doc = *screen.GetDoc();
    // A locked element is the opposite of a permitted one, hence the negation. Apply and execute
    // follow the right of the current action, set value; the unlock element follows that action's
    // separate unlock level.
    EXPECT_EQ(doc.IsElementLocked(screen.Element(10001)) != FALSE, !c.bOn);
    EXPECT_EQ(doc.IsElementLocked(screen.Element(PWRMDI_ID_APPLY)) != FALSE, !c.bSetValue);
    EXPECT_EQ(doc.IsElementLocked(screen.Element(PWRMDI_ID_EXECUTE)) != FALSE, !c.bSetValue);
    EXPECT_EQ(doc.IsElementLocked(screen.Element(PWRMDI_ID_UNLOCK)) != FALSE, !c.bUnlock);
    // The value element is not locked even at level 0, where the set-value command itself is
    // refused.
    EXPECT_FALSE(doc.IsElementLocked(screen.Element(PWRMDI_ID_VALUE)));
  }
  // A click on a command the user may not give writes nothing.
  rights.nLevel = 3;
  // No user-changed message follows the drop from level 7 to 3, so the screen still carries the
  // states of the last pass. The click has to be refused on the rights as they are now.
  const DWORD dwBefore = Written();
  Click(screen, 10001);
  EXPECT_EQ(Written(), dwBefore);
  // No check object either: the refusal comes before a check is started, not at its end.
  EXPECT_FALSE(screen.HasCheck());
  screen.DestroyWindow();
}

TEST_F(PowerMDIOperationTest, AValueOutsideTheRangeDisablesApplyAndIsRefusedByTheValueButton) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({10001, 10002, PWRMDI_ID_VALUE, PWRMDI_ID_APPLY});
  const DWORD dwBefore = Written();
  // One value above the range and one below it. The range is 0 to 100, as the clamping test
  // further down also shows.
  for (double dValue : {150.0, -1.0}) {
    SCOPED_TRACE(dValue);
    screen.SetEnteredValue(PWRMDI_ID_VALUE, dValue);
    screen.UpdateStates();
    // Three ways to the same command are closed one after the other: the apply button, a direct
    // call of ApplyValue and the command's own button 10002.
    EXPECT_FALSE(screen.Operable(PWRMDI_ID_APPLY));
    EXPECT_FALSE(screen.ApplyValue());
    Click(screen, 10002);
    EXPECT_FALSE(screen.HasCheck());
    EXPECT_EQ(Written(), dwBefore);
  }
  // Within the range the apply button checks, executes and starts again in mode 1.
  screen.SetEnteredValue(PWRMDI_ID_VALUE, 40.0);
  screen.UpdateStates();
  EXPECT_TRUE(screen.Operable(PWRMDI_ID_APPLY));
  Click(screen, PWRMDI_ID_APPLY);
  // Exactly one write. Check and execution both run inside this single click, because the command
  // is neither two-level nor interlocked.
  EXPECT_EQ(Written(), dwBefore + 1);
  EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_CHOOSE});
  EXPECT_FALSE(screen.HasCheck());
  screen.DestroyWindow();
}

TEST_F(PowerMDIOperationTest, AFreeSingleStepCommandIsExecutedAtItsButtonAndTheScreenClosesWhenTheCommandSaysSo) {
  // Both passes expect the same write; only what becomes of the screen afterwards differs.
  for (BYTE bClose : {BYTE{0}, BYTE{1}}) {
    SCOPED_TRACE(int{bClose});
    pOn->m_bCloseWindow = bClose;
    Open(POWERMDI_MODE_CHOOSE);
    TestMDI& screen = Screen({10001, 10002});
    EXPECT_TRUE(screen.Operable(10001));
    // The watch must be set before the click. With bClose 1 the screen is destroyed inside Click,
    // and afterwards only this object, not the reference, may be asked.
    CDeleteBool gone(&screen.m_deleteWatch, &screen);
    const DWORD dwBefore = Written();
    Click(screen, 10001);
    EXPECT_EQ(Written(), dwBefore + 1);
    EXPECT_EQ(gone != FALSE, bClose != 0);
    // The reference is used again only if the screen survived. In that case the command stays the
    // current action although the mode went back to choosing.
    if (!gone) {
      EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_CHOOSE});
      EXPECT_EQ(screen.GetAction(), pOn);
      screen.DestroyWindow();
    }
  }
}

TEST_F(PowerMDIOperationTest, ATwoLevelCommandWaitsForExecuteAndWithTwoHandsForTheCtrlKey) {
  // Declared before the screens, so that the list they enter their key object in outlives them.
  HotkeyList hotkeys;
  pOn->m_bTwoLevel = 1;
  for (BYTE bTwoHand : {BYTE{0}, BYTE{1}}) {
    SCOPED_TRACE(int{bTwoHand});
    pOn->m_bTwoHand = bTwoHand;
    Open(POWERMDI_MODE_CHOOSE);
    TestMDI& screen = Screen({10001, PWRMDI_ID_EXECUTE, PWRMDI_ID_APPLY, PWRMDI_ID_CANCEL});
    const DWORD dwBefore = Written();
    // The first click of a two-level command only selects: the mode changes to execute and the
    // write counter stands still.
    Click(screen, 10001);
    EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_EXECUTE});
    EXPECT_TRUE(screen.Shown(PWRMDI_ID_EXECUTE));
    EXPECT_FALSE(screen.Shown(PWRMDI_ID_APPLY));
    EXPECT_TRUE(screen.Operable(PWRMDI_ID_CANCEL));
    EXPECT_EQ(Written(), dwBefore);
    // The key object is made only for a two-hand command and on entering the execute mode. The
    // list's count shows that it was really registered there.
    EXPECT_EQ(screen.GetCtrlKey() != nullptr, bTwoHand != 0);
    EXPECT_EQ(hotkeys.keys.GetCount(), bTwoHand != 0 ? 1 : 0);
    if (bTwoHand != 0) {
      EXPECT_FALSE(screen.Operable(PWRMDI_ID_EXECUTE));
      // This click reaches the handler although the button is disabled, so the unchanged counter
      // proves that the handler also insists on the held key.
      Click(screen, PWRMDI_ID_EXECUTE);
      EXPECT_EQ(Written(), dwBefore);
      // The key object takes no key.
      EXPECT_FALSE(hotkeys.Ctrl(true));
      EXPECT_TRUE(screen.Operable(PWRMDI_ID_EXECUTE));
      EXPECT_FALSE(hotkeys.Ctrl(false));
      EXPECT_FALSE(screen.Operable(PWRMDI_ID_EXECUTE));
      // The key was released above to see the button go off again, so it has to go down once more
      // before the execution.
      hotkeys.Ctrl(true);
    }
    EXPECT_TRUE(screen.Operable(PWRMDI_ID_EXECUTE));
    Click(screen, PWRMDI_ID_EXECUTE);
    // Also runs in the one-hand pass, where it does no harm. It returns the keyboard state to
    // "up", so that the next pass starts without a held key.
    hotkeys.Ctrl(false);
    EXPECT_EQ(Written(), dwBefore + 1);
    // Back in mode 1 the key object is gone from the key list.
    EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_CHOOSE});
    EXPECT_EQ(screen.GetCtrlKey(), nullptr);
    EXPECT_EQ(hotkeys.keys.GetCount(), 0);
    screen.DestroyWindow();
  }
}

TEST_F(PowerMDIOperationTest, TheScreenGoingTakesItsCtrlKeyObjectFromTheKeyList) {
  HotkeyList hotkeys;
  pOn->m_bTwoLevel = 1;
  pOn->m_bTwoHand = 1;
  Open(POWERMDI_MODE_CHOOSE);
  TestMDI& screen = Screen({10001, PWRMDI_ID_EXECUTE});
  Click(screen, 10001);
  ASSERT_EQ(hotkeys.keys.GetCount(), 1);
  // Destroyed while still waiting for execute: the mode change that normally removes the key
  // object does not happen, so the screen's end has to remove it.
  screen.DestroyWindow();
  EXPECT_EQ(hotkeys.keys.GetCount(), 0);
  // The key list going first: the screen forgets the key object.
  Open(POWERMDI_MODE_CHOOSE);
  // On the heap, so that this list can be destroyed while the screen still stands.
  auto pKeys = std::make_unique<CTastenListe>();
  // Installed before the click, because the key object goes into the list that is current when the
  // execute mode begins.
  CVynor::SetHotkeyList(pKeys.get());
  TestMDI& other = Screen({10001, PWRMDI_ID_EXECUTE});
  Click(other, 10001);
  ASSERT_NE(other.GetCtrlKey(), nullptr);
  // The application is turned back to the first list before the second one dies, so it is not left
  // with a pointer to a destroyed list.
  CVynor::SetHotkeyList(&hotkeys.keys);
  pKeys.reset();
  EXPECT_EQ(other.GetCtrlKey(), nullptr);
  // The screen goes after the list its key object was in. Having forgotten the object, it has
  // nothing left to take out of the dead list.
  other.DestroyWindow();
}

TEST_F(PowerMDIOperationTest, AnInterlockedCommandShowsItsInterlockingAndRunsAfterTheUnlockWhenTheUserMayUnlock) {
  struct Case {
    BYTE bUnlockable;
    WORD wUnlockLevel;
    bool bUnlock;
  };
  // The check finds the command by type and direction: one "on" with conditions at a time.
  pOn->m_wButtonId = 0;
  // Gives the standard "on" command another type, so that the search by BEF_DOUBLE and BEF_DIR_ON
  // finds the command added in the loop instead.
  pOn->m_byType = BEF_BLOCK;
  // An unlock needs two things: the condition must allow it and the user must have the level. The
  // fixture's level is 10, so 0 passes and 20 fails. In the third case the level would do, but the
  // condition cannot be unlocked.
  for (const Case& c : {Case{1, 0, true}, Case{1, 20, false}, Case{0, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.bUnlockable) + " " + std::to_string(c.wUnlockLevel));
    CBefPara* pCommand = AddAction(BEF_DOUBLE, BEF_DIR_ON);
    pCommand->m_wButtonId = 10001;
    pCommand->m_wUnlockLevel = c.wUnlockLevel;
    Interlock(*pCommand, c.bUnlockable);
    Open(POWERMDI_MODE_CHOOSE);
    TestMDI& screen = Screen({10001, PWRMDI_ID_UNLOCK, PWRMDI_ID_INTERLOCKING, PWRMDI_ID_CANCEL});
    const DWORD dwBefore = Written();
    Click(screen, 10001);
    EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_UNLOCK});
    EXPECT_TRUE(screen.IsInterlocked());
    EXPECT_TRUE(screen.Shown(PWRMDI_ID_UNLOCK));
    EXPECT_NE(screen.Text(PWRMDI_ID_INTERLOCKING), "");
    EXPECT_EQ(screen.Operable(PWRMDI_ID_UNLOCK), c.bUnlock);
    // The command buttons wait while a check is shown.
    EXPECT_FALSE(screen.Operable(10001));
    // Sent in the refused cases too, where the button is disabled. The counter must then stay put
    // and the screen must stay in the unlock mode.
    Click(screen, PWRMDI_ID_UNLOCK);
    EXPECT_EQ(Written(), dwBefore + (c.bUnlock ? 1 : 0));
    EXPECT_EQ(screen.GetScreenMode(), DWORD{c.bUnlock ? POWERMDI_MODE_CHOOSE : POWERMDI_MODE_UNLOCK});
    if (!c.bUnlock) {
      // Cancel goes back to choosing without the check.
      EXPECT_TRUE(screen.Operable(PWRMDI_ID_CANCEL));
      Click(screen, PWRMDI_ID_CANCEL);
      EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_CHOOSE});
      EXPECT_FALSE(screen.HasCheck());
    }
    screen.DestroyWindow();
    // Takes this pass's command out of play in the same way as the standard one above. Otherwise
    // the next pass would have two commands of the same type and direction on one button.
    pCommand->m_wButtonId = 0;
    pCommand->m_byType = BEF_BLOCK;
  }
}

TEST_F(PowerMDIOperationTest, AnAwaitedResponseKeepsTheScreenWaitingThenItClosesOrStartsAgain) {
  // With this watch the command is not finished by writing it. The screen has to stay until the
  // response variable reports the new position.
  group->m_byWatchdog = VERRIEG_WATCH_RESPONSE;
  pOn->m_dwTimeout = 60;
  // "Breaker" answers as the group's response variable, its value in the snapshot after the
  // group's variables.
  group->m_response = CProjektVariable(plant.get(), pBreaker);
  // Entry 0 is left as it is; "Breaker" is entered behind it as entry 1.
  group->GetSnapshots().SetSize(2);
  group->GetSnapshots().ElementAt(1).m_pVar = pBreaker;
  group->GetSnapshots().ElementAt(1).m_dwValueMask = 1;
  // Sets the variable and then tells the group by hand. The order matters: the group has to find
  // the new value when it is called.
  auto answer = [this](double dValue) {
    Show(*pBreaker, dValue, kNetSelect);
    group->OnValues(pBreaker);
  };
  for (BYTE bClose : {BYTE{0}, BYTE{1}}) {
    SCOPED_TRACE(int{bClose});
    pOn->m_bCloseWindow = bClose;
    // Back to 0 before each opening. After the first pass "Breaker" stands at 1, which would
    // already be the position the next command waits for.
    answer(0.0);
    Open(POWERMDI_MODE_CHOOSE);
    TestMDI& screen = Screen({10001, PWRMDI_ID_CANCEL});
    Click(screen, 10001);
    ASSERT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_WAIT});
    EXPECT_NE(screen.GetWaitTimer(), 0u);
    EXPECT_FALSE(screen.Operable(10001));
    EXPECT_FALSE(screen.Operable(PWRMDI_ID_CANCEL));
    // Another timer, and the screen's own while the response is awaited, change nothing.
    screen.SendMessage(WM_TIMER, 99, 0);
    screen.SendMessage(WM_TIMER, PWRMDI_WAIT_TIMER, 0);
    EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_WAIT});
    // The response shows the direction: the watch ends, the next tick moves the screen on.
    answer(1.0);
    // The check is told separately from the group. Only then is the command no longer counted as
    // running for "Breaker", which the next tick looks at.
    screen.GetCheck()->OnValues(pBreaker);
    ASSERT_FALSE(CVerriegCheck::IsCommandRunning(pBreaker));
    CDeleteBool gone(&screen.m_deleteWatch, &screen);
    // The answer alone does not move the screen; this tick does. With bClose 1 it destroys the
    // screen inside the call, hence the watch set just before.
    screen.SendMessage(WM_TIMER, PWRMDI_WAIT_TIMER, 0);
    EXPECT_EQ(gone != FALSE, bClose != 0);
    if (!gone) {
      EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_CHOOSE});
      EXPECT_EQ(screen.GetWaitTimer(), 0u);
      screen.DestroyWindow();
    }
  }
}

TEST_F(PowerMDIOperationTest, TheCommandButtonsFollowTheResponsesRevisionAlternateValueAndPosition) {
  Open(POWERMDI_MODE_CHOOSE);
  TestMDI& screen = Screen({10001});
  constexpr ULONGLONG kRevision = 1ULL << 9;
  constexpr ULONGLONG kAlternate = 1ULL << 27;
  struct Case {
    const char* name;
    BYTE byType, byDirection;
    double dResponse;
    ULONGLONG ullStatus;
    bool bEnabled;
  };
  // One rule runs through the table: a command that would change nothing is disabled. Revision on
  // needs bit 9 clear, revision off needs it set, and a release needs an alternate value to
  // release. Replacing by "on" is off at response 1 and on at response 0. The double command is
  // the exception and stays enabled at the position already shown; revision blocks it, as it
  // blocks replace and manual correction.
  const Case cases[] = {
      {"revision on while on", BEF_REVISION, BEF_DIR_ON, 0, kRevision, false},
      {"revision on while off", BEF_REVISION, BEF_DIR_ON, 0, 0, true},
      {"revision off while on", BEF_REVISION, BEF_DIR_OFF, 0, kRevision, true},
      {"revision off while off", BEF_REVISION, BEF_DIR_OFF, 0, 0, false},
      {"release without alternate value", BEF_RELEASE, BEF_DIR_NONE, 0, 0, false},
      {"release of an alternate value", BEF_RELEASE, BEF_DIR_NONE, 0, kAlternate, true},
      {"replace by the shown position", BEF_REPLACE, BEF_DIR_ON, 1, 0, false},
      {"replace by another position", BEF_REPLACE, BEF_DIR_ON, 0, 0, true},
      {"replace in revision", BEF_REPLACE, BEF_DIR_ON, 0, kRevision, false},
      {"double command in revision", BEF_DOUBLE, BEF_DIR_ON, 0, kRevision, false},
      {"double command", BEF_DOUBLE, BEF_DIR_ON, 1, 0, true},
      {"manual correction to the shown position", BEF_MANUAL, BEF_DIR_ON, 1, 0, false},
      {"manual correction with a value", BEF_MANUAL, BEF_DIR_NONE, 4, 0, true},
      {"manual correction in revision", BEF_MANUAL, BEF_DIR_NONE, 0, kRevision, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One screen serves the whole table, so the action is changed in place. Type, direction, value
    // and status are all set anew in each pass and nothing carries over from the row before.
    pOn->m_byType = c.byType;
    pOn->m_byDirection = c.byDirection;
    // kNetSelect is added to each row, so a disabled button comes from the row's own rule and not
    // from a missing network selection.
    Show(*pBreaker, c.dResponse, kNetSelect | c.ullStatus);
    screen.UpdateStates();
    EXPECT_EQ(screen.Operable(10001), c.bEnabled);
  }
  screen.DestroyWindow();
}

TEST_F(PowerMDIOperationTest, AnExecutionWithoutReservationIsRejectedAndRecorded) {
  // Set before the screen is opened, because the execution is tried while the screen is being set
  // up and not at a later click.
  bRefuse = true;
  qvtest::ErrorLogCapture log;
  // Opened by the menu for the free command: the screen goes on to the execution at once.
  Open(POWERMDI_MODE_UNLOCK, BEF_DOUBLE, BEF_DIR_ON);
  // Taken before Screen for the same reason: a count taken afterwards would already include a
  // write made during the opening.
  const DWORD dwBefore = Written();
  TestMDI& screen = Screen({10001});
  EXPECT_EQ(Written(), dwBefore);
  // Comparing with a list of one text also proves that exactly one record was made. Of field 1038
  // only the presence is checked, not the content.
  EXPECT_EQ(log.Field(39), std::vector<std::string>{"Command execution rejected"});
  EXPECT_EQ(log.Field(1037), std::vector<std::string>{"Breaker group"});
  EXPECT_EQ(log.Field(1036), std::vector<std::string>{Utf8(pOn->GetText(0))});
  EXPECT_EQ(log.Field(1038).size(), 1u);
  EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_UNLOCK});
  screen.DestroyWindow();
}

// ---- the value entry ----

CEleDyn& ValueElement(TestMDI& screen) { return *dynamic_cast<CEleDyn*>(screen.Element(PWRMDI_ID_VALUE)); }

// Reads through the window, so it returns what the field displays rather than what the screen has
// taken as entered. The window must exist.
std::string TextOf(CWnd* pWnd) {
  CString text;
  pWnd->GetWindowText(text);
  return Utf8(text);
}

TEST_F(PowerMDIOperationTest, TheNumberFieldReadsACommaAsDecimalPointAndHandsOnlyNumbersWithinTheRange) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({PWRMDI_ID_VALUE, PWRMDI_ID_APPLY});
  screen.OpenValueEntry(ValueElement(screen));
  CPowerValueEdit* pField = screen.GetValueEdit();
  ASSERT_NE(pField, nullptr);
  ASSERT_NE(pField->GetSafeHwnd(), nullptr);
  // The element now shows the command variable.
  EXPECT_EQ(ValueElement(screen).GetVariable(0), pBreaker);
  struct Case {
    const char16_t* pszText;
    bool bTaken;
    double dEntered;
  };
  // The rows build on each other. "12,5" is taken as 12.5; then "150", "-1", "7x" and the empty
  // text are refused and 12.5 must remain. " 100 " shows that blanks around the number are allowed
  // and that the upper limit belongs to the range.
  for (const Case& c : {Case{u"12,5", true, 12.5}, Case{u"150", false, 12.5}, Case{u"-1", false, 12.5},
                        Case{u"7x", false, 12.5}, Case{u"", false, 12.5}, Case{u" 100 ", true, 100.0}}) {
    SCOPED_TRACE(Utf8(c.pszText));
    pField->SetWindowText(c.pszText);
    EXPECT_EQ(pField->Commit() != FALSE, c.bTaken);
    double dValue = 0.0;
    screen.GetEnteredValue(PWRMDI_ID_VALUE, dValue);
    EXPECT_DOUBLE_EQ(dValue, c.dEntered);
  }
  // Leaving the field takes what was typed.
  pField->SetWindowText(u"40");
  // Moving the focus to the screen takes it from the field, and that alone hands over the 40;
  // Commit is not called here.
  screen.SetFocus();
  double dValue = 0.0;
  screen.GetEnteredValue(PWRMDI_ID_VALUE, dValue);
  EXPECT_DOUBLE_EQ(dValue, 40.0);
  screen.DestroyWindow();
}

TEST_F(PowerMDIOperationTest, WithoutAnEnteredValueTheNumberFieldShowsTheCurrentValueClampedIntoTheRange) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({PWRMDI_ID_VALUE});
  // The text is taken from the variable at the moment of opening: 150 is shown as 100 and -5 as 0.
  // Each pass opens the field over the one before, and the number shown there must not count as
  // entered, or the second pass would still show 30.
  for (const auto& [dCurrent, pszShown] : {std::pair{30.0, "30"}, std::pair{150.0, "100"}, std::pair{-5.0, "0"}}) {
    SCOPED_TRACE(dCurrent);
    Show(*pBreaker, dCurrent, kNetSelect);
    screen.OpenValueEntry(ValueElement(screen));
    ASSERT_NE(screen.GetValueEdit(), nullptr);
    EXPECT_EQ(TextOf(screen.GetValueEdit()), pszShown);
  }
  screen.DestroyWindow();
  // Outside mode 1 no field opens.
  Open(POWERMDI_MODE_LOCK);
  TestMDI& locking = Screen({PWRMDI_ID_VALUE});
  // Makes sure that there is a variable to edit, so the missing field below is due to the lock
  // mode and not to a missing variable.
  ASSERT_EQ(locking.GetCommandVariable(), pBreaker);
  locking.OpenValueEntry(ValueElement(locking));
  EXPECT_EQ(locking.GetValueEdit(), nullptr);
  locking.DestroyWindow();
}

TEST_F(PowerMDIOperationTest, AStringCommandVariableGetsTheTextFieldWhoseTextBecomesTheEnteredText) {
  CVariableRT& text = Variable(12, u"Note", u"N", 0.0, 0.0, QV_TYPE_STRING);
  text.SetFlag(VARPAR_IN_OUT, TRUE);
  // The kind of field follows the type of the command variable, so the set-value command is
  // pointed at the string variable before the screen is opened.
  pSetValue->m_variable = CProjektVariable(plant.get(), &text);
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({PWRMDI_ID_VALUE});
  ASSERT_EQ(screen.GetCommandVariable(), &text);
  screen.SetEnteredText(PWRMDI_ID_VALUE, u"before");
  screen.OpenValueEntry(ValueElement(screen));
  EXPECT_EQ(screen.GetValueEdit(), nullptr);
  CPowerTextEdit* pField = screen.GetTextEdit();
  ASSERT_NE(pField, nullptr);
  // A text entered earlier goes into the new field, so reopening does not lose it.
  EXPECT_EQ(TextOf(pField), "before");
  pField->SetWindowText(u"open the gate");
  EXPECT_TRUE(pField->WriteValue());
  CString entered;
  screen.GetEnteredText(PWRMDI_ID_VALUE, entered);
  EXPECT_EQ(Utf8(entered), "open the gate");
  screen.DestroyWindow();
}

// A left-button release at the middle of the element.
void ReleaseOver(TestMDI& screen, DWORD dwId) {
  // The element's rectangle is used as it is for the mouse position, so both are in the screen's
  // client coordinates.
  const CPoint centre = screen.Element(dwId)->m_rect.CenterPoint();
  screen.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
}

TEST_F(PowerMDIOperationTest, AReleaseOverTheValueElementOpensTheFieldAndOverExecuteReadsTheCtrlKey) {
  Open(POWERMDI_MODE_CHOOSE, BEF_SETPOINT, BEF_DIR_NONE);
  TestMDI& screen = Screen({PWRMDI_ID_VALUE});
  ReleaseOver(screen, PWRMDI_ID_VALUE);
  EXPECT_NE(screen.GetValueEdit(), nullptr);
  screen.DestroyWindow();
  HotkeyList hotkeys;
  pOn->m_bTwoLevel = 1;
  pOn->m_bTwoHand = 1;
  Open(POWERMDI_MODE_CHOOSE);
  TestMDI& twoHand = Screen({10001, PWRMDI_ID_EXECUTE});
  Click(twoHand, 10001);
  ASSERT_NE(twoHand.GetCtrlKey(), nullptr);
  // The key goes down unseen by the key list; the release over the button reads it.
  keybd_event(VK_CONTROL, 0, 0, 0);
  EXPECT_FALSE(twoHand.Operable(PWRMDI_ID_EXECUTE));
  ReleaseOver(twoHand, PWRMDI_ID_EXECUTE);
  EXPECT_TRUE(twoHand.GetCtrlKey()->IsCtrlDown());
  EXPECT_TRUE(twoHand.Operable(PWRMDI_ID_EXECUTE));
  // Goes through the list, which disables the button again and leaves the key up for the tests
  // that follow.
  hotkeys.Ctrl(false);
  EXPECT_FALSE(twoHand.Operable(PWRMDI_ID_EXECUTE));
  twoHand.DestroyWindow();
}

// ---- the status input ----

class PowerMDIStatusTest : public PowerMDIOperationTest {
 protected:
  CBefPara* pStatus = nullptr;
  static constexpr ULONGLONG kRevision = 1ULL << 9;

  // A status input of user status 1, revision and bit 26, which has no text.
  void SetUp() override {
    PowerMDIOperationTest::SetUp();
    // The running project reads its status texts when it starts.
    ASSERT_TRUE(plant->ReadStatusTexts());
    pStatus = AddAction(BEF_STATUS, BEF_DIR_NONE);
    // The value is 1 + 512 + 67108864. The third bit is included to prove that a bit without text
    // gets no row.
    pStatus->m_ullStateMask = 1 | kRevision | (1ULL << 26);
    // Revision is set and user status 1 is not, so one row must start ticked and the other
    // unticked.
    Show(*pBreaker, 0.0, kNetSelect | kRevision);
  }
  static CListCtrl& List(TestMDI& screen) {
    return *dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(screen.m_hWnd, PWRMDI_ID_STATUS_LIST)));
  }
  // The expected text goes through the project's own translation, so the comparison does not
  // depend on the language in use.
  std::string RowText(const char16_t* pszText) { return Utf8(plant->Translate(pszText)); }
};

TEST_F(PowerMDIStatusTest, TheListShowsTheActionsStatusBitsWithTextsTickedAsTheCommandVariablesStatus) {
  Open(POWERMDI_MODE_CHOOSE, BEF_STATUS);
  TestMDI& screen = Screen({PWRMDI_ID_STATUS_LIST, PWRMDI_ID_APPLY});
  ASSERT_EQ(screen.GetAction(), pStatus);
  CListCtrl& list = List(screen);
  EXPECT_NE(list.GetExtendedStyle() & LVS_EX_CHECKBOXES, 0u);
  // Two rows for three bits of the mask: bit 26 has no text and is left out.
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(Utf8(list.GetItemText(0, 0)), RowText(u"@User status1"));
  EXPECT_EQ(Utf8(list.GetItemText(1, 0)), RowText(u"@revision"));
  // The item data holds the bit number, not the mask: 9 stands for 1 << 9. The ticked bits are
  // therefore found without relying on row numbers, which differ from bit numbers.
  EXPECT_EQ(list.GetItemData(0), 0u);
  EXPECT_EQ(list.GetItemData(1), 9u);
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_TRUE(screen.Operable(PWRMDI_ID_STATUS_LIST));
  EXPECT_TRUE(screen.Operable(PWRMDI_ID_APPLY));
  // The operator's ticks stay over a new value and a language switch, and go with the screen's
  // reopening function.
  list.SetCheck(0, TRUE);
  list.SetCheck(1, FALSE);
  screen.ShowAll();
  screen.SendMessage(WM_BILD_LANGUAGE, 0, 0);
  // Only bit 0 is ticked now, so the result is 1 << 0 = 1. Had either refresh read the variable
  // again, revision would be back and the result would be 512.
  EXPECT_EQ(screen.GetTickedStatusBits(), 1u);
  EXPECT_EQ(Utf8(list.GetItemText(1, 0)), RowText(u"@revision"));
  CFktBild reopen(plant.get());
  ASSERT_TRUE(screen.GetBildFkt(&reopen));
  // The record is read while reopen is still alive, since it is reached through that object's
  // filter.
  const CPowerMDIReload* pReload = static_cast<CPowerFilter*>(reopen.GetFilter())->GetReload();
  ASSERT_NE(pReload, nullptr);
  EXPECT_TRUE(pReload->m_bStatusBits);
  EXPECT_EQ(pReload->m_ulStatusBits, 1u);
  // Applied, the ticked bits are checked and given.
  Click(screen, PWRMDI_ID_APPLY);
  EXPECT_EQ(screen.GetScreenMode(), DWORD{POWERMDI_MODE_CHOOSE});
  EXPECT_FALSE(screen.HasCheck());
  screen.DestroyWindow();
}

TEST_F(PowerMDIStatusTest, AReloadRecordWithAStatusListTicksItsBits) {
  group->SetId(3);
  // The record goes in before the screen is set up, and its last argument repeats the group's id
  // 3. Its bits, 1, are the reverse of the variable's own status, so the ticks checked below can
  // only come from the record.
  Open(POWERMDI_MODE_CHOOSE, BEF_STATUS).SetReload(new CPowerMDIReload(QV_CVariant(), TRUE, 1, 3));
  TestMDI& screen = Screen({PWRMDI_ID_STATUS_LIST});
  ASSERT_EQ(List(screen).GetItemCount(), 2);
  EXPECT_TRUE(List(screen).GetCheck(0));
  EXPECT_FALSE(List(screen).GetCheck(1));
  // Called directly, this only starts the check and leaves it standing. The click on apply in the
  // test before goes on to the execution and ends without a check.
  EXPECT_TRUE(screen.ApplyStatus());
  EXPECT_TRUE(screen.HasCheck());
  screen.DestroyWindow();
}

class PowerMDILockPanelTest : public PowerMDIOperationTest {
 protected:
  // Built with the project already in the member initializer, so the project has to exist when the
  // fixture is constructed, before SetUp.
  CUserListe users{plant.get()};
  CBefPara* pLock = nullptr;

  void SetUp() override {
    PowerMDIOperationTest::SetUp();
    plant->SetUserListe(&users);
    for (const auto& [id, code] : {std::pair{u"0001", u"11"}, std::pair{u"0002", u"22"}}) {
      auto pUser = NewUser(plant.get());
      // Identification and lock code have to be set before the move below, after which pUser is
      // empty. The tests lock with the pairs 0001/11 and 0002/22.
      pUser->SetIdentification(id);
      pUser->SetLockCode(code);
      users.AddUser(std::move(pUser));
    }
    pLock = AddAction(BEF_LOCK, BEF_DIR_NONE);
    pLock->m_wButtonId = 0;
  }
  void TearDown() override {
    // The project holds only a pointer to the list. It is cleared before the base fixture is taken
    // down and before the member itself is destroyed.
    plant->SetUserListe(nullptr);
    PowerMDIOperationTest::TearDown();
  }
  static CWnd* Field(TestMDI& screen, DWORD dwId) {
    return CWnd::FromHandlePermanent(::GetDlgItem(screen.m_hWnd, static_cast<int>(dwId)));
  }
  // Gives null if the screen has no such field or the field is no list; callers use it only on
  // screens opened with the lock list.
  static CListCtrl* List(TestMDI& screen) { return dynamic_cast<CListCtrl*>(Field(screen, PWRMDI_ID_LOCK_LIST)); }
  static void Fill(TestMDI& screen, const char16_t* pszUser, const char16_t* pszCode, const char16_t* pszComment) {
    Field(screen, PWRMDI_ID_LOCK_USER)->SetWindowText(pszUser);
    Field(screen, PWRMDI_ID_LOCK_CODE)->SetWindowText(pszCode);
    Field(screen, PWRMDI_ID_LOCK_COMMENT)->SetWindowText(pszComment);
  }
};

TEST_F(PowerMDILockPanelTest, ThePanelLocksAndReleasesTheResponseVariableAndALockDisablesTheCommands) {
  Open(POWERMDI_MODE_CHOOSE);
  TestMDI& screen = Screen({10001, PWRMDI_ID_LOCK_LIST, PWRMDI_ID_LOCK_USER, PWRMDI_ID_LOCK_CODE,
                            PWRMDI_ID_LOCK_COMMENT, PWRMDI_ID_LOCK, PWRMDI_ID_UNLOCK_VARIABLE});
  EXPECT_TRUE(screen.Operable(10001));
  EXPECT_TRUE(screen.Operable(PWRMDI_ID_LOCK));
  Fill(screen, u"0001", u"11", u"works");
  Click(screen, PWRMDI_ID_LOCK);
  EXPECT_TRUE(CProjektRT::IsVariableLocked(pBreaker));
  ASSERT_EQ(List(screen)->GetItemCount(), 1);
  // Column 1 of the list holds the comment.
  EXPECT_EQ(Utf8(List(screen)->GetItemText(0, 1)), "works");
  EXPECT_FALSE(screen.Operable(10001));
  EXPECT_TRUE(screen.Operable(PWRMDI_ID_UNLOCK_VARIABLE));
  // Nothing is filled in again between the two clicks: the release works with what the panel holds
  // after the lock.
  Click(screen, PWRMDI_ID_UNLOCK_VARIABLE);
  EXPECT_FALSE(CProjektRT::IsVariableLocked(pBreaker));
  EXPECT_EQ(List(screen)->GetItemCount(), 0);
  EXPECT_TRUE(screen.Operable(10001));
  screen.DestroyWindow();
}

TEST_F(PowerMDILockPanelTest, WithoutItsFieldsThePanelLocksNothingAndInLockModeALockClosesTheScreenWhenAllowed) {
  Open(POWERMDI_MODE_CHOOSE);
  // List and comment field are missing on purpose. User and code are valid, so the refused lock
  // can only come from the incomplete panel.
  TestMDI& bare = Screen({PWRMDI_ID_LOCK_USER, PWRMDI_ID_LOCK_CODE, PWRMDI_ID_LOCK});
  Field(bare, PWRMDI_ID_LOCK_USER)->SetWindowText(u"0001");
  Field(bare, PWRMDI_ID_LOCK_CODE)->SetWindowText(u"11");
  Click(bare, PWRMDI_ID_LOCK);
  EXPECT_FALSE(CProjektRT::IsVariableLocked(pBreaker));
  bare.DestroyWindow();
  pLock->m_bCloseWindow = 1;
  Open(POWERMDI_MODE_LOCK, BEF_LOCK, BEF_DIR_NONE);
  TestMDI& screen =
      Screen({PWRMDI_ID_LOCK_LIST, PWRMDI_ID_LOCK_USER, PWRMDI_ID_LOCK_CODE, PWRMDI_ID_LOCK_COMMENT, PWRMDI_ID_LOCK});
  ASSERT_EQ(screen.GetAction(), pLock);
  // An empty comment is accepted, unlike a missing comment field.
  Fill(screen, u"0002", u"22", u"");
  CDeleteBool gone(&screen.m_deleteWatch, &screen);
  Click(screen, PWRMDI_ID_LOCK);
  EXPECT_TRUE(CProjektRT::IsVariableLocked(pBreaker));
  EXPECT_TRUE(gone);
  // The lock belongs to the variable and outlives the screen, which is already gone, so it is
  // released directly on the variable with the same user and code.
  ASSERT_TRUE(pBreaker->Unlock(plant.get(), u"0002", u"22"));
}

TEST_F(PowerMDILockPanelTest, ASelectedLockFillsUserAndCommentAndPutsTheFocusIntoTheLockCode) {
  // Two users lock the same variable. The locks stand side by side, and the list gets one row for
  // each.
  ASSERT_TRUE(pBreaker->Lock(plant.get(), u"0001", u"11", u"first"));
  ASSERT_TRUE(pBreaker->Lock(plant.get(), u"0002", u"22", u"second"));
  Open(POWERMDI_MODE_LOCK);
  TestMDI& screen = Screen({PWRMDI_ID_LOCK_LIST, PWRMDI_ID_LOCK_USER, PWRMDI_ID_LOCK_CODE, PWRMDI_ID_LOCK_COMMENT});
  // Put in beforehand to prove that selecting a row leaves a typed code alone; the operator still
  // has to supply the code himself.
  Field(screen, PWRMDI_ID_LOCK_CODE)->SetWindowText(u"typed");
  ASSERT_EQ(List(screen)->GetItemCount(), 2);
  // Row 1 is the lock set first, by user 0001, so the newer lock stands above it in row 0.
  List(screen)->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(TextOf(Field(screen, PWRMDI_ID_LOCK_USER)), "0001");
  EXPECT_EQ(TextOf(Field(screen, PWRMDI_ID_LOCK_COMMENT)), "first");
  EXPECT_EQ(TextOf(Field(screen, PWRMDI_ID_LOCK_CODE)), "typed");
  EXPECT_EQ(::GetFocus(), Field(screen, PWRMDI_ID_LOCK_CODE)->m_hWnd);
  screen.DestroyWindow();
  // Each lock is released with its own user and code; releasing one leaves the other in place.
  ASSERT_TRUE(pBreaker->Unlock(plant.get(), u"0001", u"11"));
  ASSERT_TRUE(pBreaker->Unlock(plant.get(), u"0002", u"22"));
}

}  // namespace
