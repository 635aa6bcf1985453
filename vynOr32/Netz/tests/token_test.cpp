// The operating token: its messages' bytes, the feature switched off, the first request, the
// quit thread that takes the token from a silent holder but never from the server, the
// threads following a role switch, a set clock, the acknowledgement cycle, a refusal, and the question
// dialog on the headless display.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "ArchiveBytes.h"
#include "NetzTesting.h"
#include "platform/kernel_time.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Netz/Token.h"
#include "vynor/Netz/TokenDlg.h"

using archive_bytes::Lay;
using namespace netz_test;

namespace {

// Drives the operating token by executing its messages directly on a project and reading back what
// the recording network service was given to send. Settings has to come before Install, since the
// token is created from the project's ini file. Threads watch a foreign holder on the server and
// acknowledge on a computer that holds the token elsewhere, so their effects are awaited, not read
// at once. Events are taken from the project's queue, and the questions of all projects share one
// dialog, reached through GetOpen.
TEST(TokenMessages, NamesAsStringsAndTheAnswerAsADword) {
  // The information request is given no name but stores this computer's, so its expected bytes
  // depend on the machine.
  const std::u16string own = OwnHost().GetString();
  const struct {
    const char* name;
    std::function<QV_CNetSys*()> make;
    Bytes bytes;
  } cases[] = {
      {"Setzen", [] { return new QV_CNetTokenSetzen(nullptr, u"PC5"); }, Lay().s(u"PC5")},
      {"Quit", [] { return new QV_CNetTokenQuit(nullptr, u"PC5"); }, Lay().s(u"PC5")},
      {"InfoAnfordern", [] { return new QV_CTokenInfoAnfordern(nullptr); }, Lay().s(own)},
      {"InfoSchicken", [] { return new QV_CTokenInfoSchicken(nullptr, u""); }, Lay().s(u"")},
      {"Abfrage", [] { return new QV_CTokenAbfrage(nullptr, u"PC6"); }, Lay().s(u"PC6")},
      {"Antwort", [] { return new QV_CTokenAntwort(nullptr, u"PC6", 1); }, Lay().s(u"PC6").dw(1)},
      {"Absage", [] { return new QV_CTokenAbsage(nullptr); }, Lay()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QV_CNetSys> pMessage(c.make());
    EXPECT_EQ(Stored([&](CArchive& ar) { pMessage->Serialize(ar); }), c.bytes);
    // The copy is made from the runtime class alone, as an archive would make it. Storing it again
    // and comparing bytes shows that reading lost nothing, without a look at each class's members.
    std::unique_ptr<CObject> pRead(pMessage->GetRuntimeClass()->CreateObject());
    Loaded(c.bytes, [&](CArchive& ar) { pRead->Serialize(ar); });
    EXPECT_EQ(Stored([&](CArchive& ar) { pRead->Serialize(ar); }), c.bytes);
  }
}

TEST(TokenTimes, QuitTimeouts60And61BothAcknowledgeEvery30Seconds) {
  EXPECT_EQ(QV_CToken::AcknowledgeCycleMs(60), 30000u);
  // An odd time-out loses its half second: 61 gives 30000, not 30500.
  EXPECT_EQ(QV_CToken::AcknowledgeCycleMs(61), 30000u);
  const struct {
    DWORD dwElapsed, dwTimeout;
    BOOL bOverdue;
  } cases[] = {{60, 60, FALSE}, {61, 60, TRUE}, {61, 61, FALSE}, {62, 61, TRUE}};
  // Overdue means strictly more than the time-out: 60 seconds of 60 are still in time, 61 are not.
  for (const auto& c : cases) EXPECT_EQ(QV_CToken::IsOverdue(1000 + c.dwElapsed, 1000, c.dwTimeout), c.bOverdue);
  // A clock that went back makes the difference huge: the holder has not acknowledged since.
  EXPECT_TRUE(QV_CToken::IsOverdue(999, 1000, 60));
}

class Token : public NetzTest {
 protected:
  // The given lines land in the [TOKEN] section behind ACTIVE=1, so each needs its own line end.
  void Settings(const std::string& token) {
    root.write("Demo/RT/FILES/vynor/system/project.ini", "[TOKEN]\r\nACTIVE=1\r\n" + token);
  }
  // The project keeps the token; the pointer returned is for looking only and may be null when the
  // feature is off.
  QV_CToken* Install() {
    QV_CToken* pToken = QV_CTokenManager::Create(*m_pProjekt);
    m_pProjekt->SetToken(pToken);
    return pToken;
  }
  void Quiet() {
    QV_CNetStatus begin(Status_SbToServer_Beginn);
    QV_CNetSystem::Net_System_Status_SB(netSystem(), begin);
  }
  // The token messages of the class sent to the destination.
  template <class T>
  std::vector<std::unique_ptr<T>> Sent(const std::u16string& ziel) {
    // Every call reads the whole recording again and makes new objects, so it can be polled inside
    // WaitFor and indexed afterwards.
    std::vector<std::unique_ptr<T>> found;
    for (const NetSrvSent& s : record.Sent()) {
      if (s.ziel != ziel || s.dwType != NETMODULE_PROJEKT) continue;
      std::unique_ptr<CObject> pObject = ObjectOf(s.data);
      if (auto* p = dynamic_cast<T*>(pObject.get())) {
        EXPECT_EQ(s.cPrio, 1);
        // p points to the same object: without the release, both pointers would delete it.
        pObject.release();
        found.emplace_back(p);
      }
    }
    return found;
  }
};

TEST_F(Token, WithActive0EveryActionIsAllowedAndTokenMessagesAreIgnored) {
  JoinAsServer();
  // No settings are written here, so there is no token, and a project without one allows
  // everything while its token messages answer FALSE.
  EXPECT_EQ(QV_CTokenManager::Create(*m_pProjekt), nullptr);
  EXPECT_TRUE(QV_CTokenManager::CheckToken(nullptr, nullptr));
  EXPECT_TRUE(m_pProjekt->CheckToken(0));
  EXPECT_FALSE(QV_CNetTokenSetzen(m_pProjekt.get(), u"PC5").Execute(m_pProjekt.get()));
  EXPECT_FALSE(QV_CTokenAbsage(m_pProjekt.get()).Execute(m_pProjekt.get()));
}

TEST_F(Token, TheFirstRequestMakesTheRequesterTheHolderAndAllClientsHearIt) {
  Settings("");
  JoinAsServer();
  QV_CToken* pToken = Install();
  ASSERT_NE(pToken, nullptr);
  // With the feature on, a token nobody holds allows nothing: the server has to request it like
  // any other computer.
  EXPECT_FALSE(m_pProjekt->CheckToken(0));
  const DWORD dwBefore = QV_CToken::Now();
  // Off the main thread, so that the event waits for the main thread's drain.
  std::thread([&] { EXPECT_TRUE(QV_CNetTokenSetzen(m_pProjekt.get(), u"PC5").Execute(m_pProjekt.get())); }).join();
  EXPECT_EQ(pToken->GetHolder(), CString(u"PC5"));
  std::unique_ptr<CObject> pEvent(m_pProjekt->TakePendingSystemEvent());
  auto* pCel = dynamic_cast<CCelSystem*>(pEvent.get());
  ASSERT_NE(pCel, nullptr);
  EXPECT_EQ(pCel->m_strText, CString(u"@Authorization on new computer"));
  EXPECT_EQ(pCel->m_strUser, CString(u"PC5"));
  // Being granted the token counts as the first acknowledgement, so the holder's time-out starts
  // here and not at some older time.
  EXPECT_GE(pToken->GetAcknowledgementTime(), dwBefore);
  ASSERT_TRUE(WaitFor([&] { return Sent<QV_CNetTokenSetzen>(u"C").size() == 1; }));
  EXPECT_EQ(Sent<QV_CNetTokenSetzen>(u"C")[0]->m_strHolder, CString(u"PC5"));
  // Another computer's acknowledgement is answered with the real holder.
  Quiet();
  // PC6 has to be known as a client before an answer can be addressed to it alone.
  netSystem()->AddClient(new CNetClient(u"PC6", 30000));
  QV_CNetTokenQuit(m_pProjekt.get(), u"PC6").Execute(m_pProjekt.get());
  ASSERT_TRUE(WaitFor([&] { return Sent<QV_CNetTokenSetzen>(u"PC6").size() == 1; }));
  EXPECT_EQ(Sent<QV_CNetTokenSetzen>(u"PC6")[0]->m_strHolder, CString(u"PC5"));
}

TEST_F(Token, ASilentHolderLosesTheTokenButTheServerItselfNever) {
  // With a time-out of 0 a holder is overdue after one whole second, as 1 > 0.
  Settings("QUIT_TIMEOUT=0\r\n");
  JoinAsServer();
  QV_CToken* pToken = Install();
  pToken->Request();
  EXPECT_TRUE(pToken->IsHolder());
  EXPECT_TRUE(m_pProjekt->CheckToken(0));
  // Long enough for two of the quit thread's looks, which come every second; a holder other than
  // the server would be gone by then.
  Sleep(2500);
  EXPECT_TRUE(pToken->IsHolder());
  // Were the server still the holder, PC5's request would open a question instead of being granted
  // at once.
  pToken->GiveBack();
  EXPECT_EQ(pToken->GetHolder(), CString());
  QV_CNetTokenSetzen(m_pProjekt.get(), u"PC5").Execute(m_pProjekt.get());
  EXPECT_TRUE(WaitFor([&] { return pToken->GetHolder().IsEmpty(); }));
  // The quit thread's event comes last.
  std::vector<std::pair<CString, CString>> events;
  while (CObject* pEvent = m_pProjekt->TakePendingSystemEvent()) {
    std::unique_ptr<CObject> owned(pEvent);
    if (auto* pCel = dynamic_cast<CCelSystem*>(pEvent)) events.emplace_back(pCel->m_strText, pCel->m_strUser);
  }
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().first, CString(u"@Acknowledgement of authorization failed"));
  EXPECT_EQ(events.back().second, CString(u"PC5"));
}

// The events the project entered, text and computer, oldest first.
std::vector<std::pair<CString, CString>> TakeEvents(CProjektRT& projekt) {
  std::vector<std::pair<CString, CString>> events;
  // A taken event belongs to the caller, so the ones of other classes are deleted here too. The
  // queue is empty afterwards: a second call returns only what was entered since the first.
  while (CObject* pEvent = projekt.TakePendingSystemEvent()) {
    std::unique_ptr<CObject> owned(pEvent);
    if (auto* pCel = dynamic_cast<CCelSystem*>(pEvent)) events.emplace_back(pCel->m_strText, pCel->m_strUser);
  }
  return events;
}

class TokenSwitch : public Token {
 protected:
  // The network service's answer decides who is server after the switch; with this computer's own
  // name in it, the project becomes server.
  void BecomeServer() {
    record.SetSwitchAnswer(std::u16string(OwnHost().GetString()));
    netSystem()->SwitchServer();
    ASSERT_TRUE(m_pProjekt->IsServer());
  }
  // Here the switch comes in from the connection, with SRVB answered as the server, which leaves
  // this computer the standby.
  void BecomeStandby() {
    record.SetSwitchAnswer(u"SRVB");
    CString server;
    connection()->OnSwitchServer(server, FALSE);
    ASSERT_TRUE(m_pProjekt->IsStandbyServer());
  }
};

TEST_F(TokenSwitch, AStandbyThatBecomesServerGivesTheHolderTheTimeOutFromTheSwitchAndThenWatchesIt) {
  Settings("QUIT_TIMEOUT=1\r\n");
  JoinAsStandby();
  QV_CToken* pToken = Install();
  // On a standby this message just sets the holder, with no question and no watching.
  QV_CTokenInfoSchicken(m_pProjekt.get(), u"PC5").Execute(m_pProjekt.get());
  ASSERT_EQ(pToken->GetHolder(), CString(u"PC5"));
  const DWORD dwBefore = QV_CToken::Now();
  BecomeServer();
  // The switch stamps the acknowledgement time anew. With the old stamp PC5 could be overdue at
  // the first look, before it had a chance to acknowledge to the new server.
  EXPECT_GE(pToken->GetAcknowledgementTime(), dwBefore);
  EXPECT_TRUE(WaitFor([&] { return pToken->GetHolder().IsEmpty(); }));
  const auto events = TakeEvents(*m_pProjekt);
  // Searched among all events, because the switch may have entered others as well.
  EXPECT_NE(std::find(events.begin(), events.end(),
                      std::pair<CString, CString>(u"@Acknowledgement of authorization failed", u"PC5")),
            events.end());
}

TEST_F(TokenSwitch, AServerThatBecomesStandbyStopsWatchingAndAcknowledgesTheTokenItHolds) {
  Settings("QUIT_TIMEOUT=1\r\n");
  Join(u"", u"SRVB");
  BecomeServer();
  QV_CToken* pToken = Install();
  QV_CNetTokenSetzen(m_pProjekt.get(), u"PC5").Execute(m_pProjekt.get());
  BecomeStandby();
  // Throws away what the grant and the switches entered, so that the check for no events covers
  // only the wait that follows.
  TakeEvents(*m_pProjekt);
  // The new server watches PC5; this standby's view keeps the holder and enters nothing.
  Sleep(2500);
  EXPECT_EQ(pToken->GetHolder(), CString(u"PC5"));
  EXPECT_TRUE(TakeEvents(*m_pProjekt).empty());

  // Holding the token itself, a former server acknowledges to its new server.
  BecomeServer();
  // An empty name frees the token, so the request below gets it without a question to PC5.
  QV_CNetTokenSetzen(m_pProjekt.get(), CString()).Execute(m_pProjekt.get());
  pToken->Request();
  ASSERT_TRUE(pToken->IsHolder());
  BecomeStandby();
  // Its acknowledgements go out once the new server has answered.
  netSystem()->SetState(QV_CNetSystem::kOnline);
  // Acknowledgements repeat with the cycle, so the wait asks for at least one and not for an exact
  // number.
  ASSERT_TRUE(WaitFor([&] { return !Sent<QV_CNetTokenQuit>(u"S").empty(); }));
  EXPECT_EQ(Sent<QV_CNetTokenQuit>(u"S")[0]->m_strComputer, OwnHost());
}

TEST_F(Token, ARefusalGoesToTheRequesterOnly) {
  Settings("");
  JoinAsServer();
  Quiet();
  Install();
  netSystem()->AddClient(new CNetClient(u"PC5", 30000));
  // Answer 0 refuses and 1 grants. The refusal is addressed to PC5 by name; "C", which reaches all
  // clients, must stay without one.
  EXPECT_TRUE(QV_CTokenAntwort(m_pProjekt.get(), u"PC5", 0).Execute(m_pProjekt.get()));
  ASSERT_TRUE(WaitFor([&] { return Sent<QV_CTokenAbsage>(u"PC5").size() == 1; }));
  EXPECT_TRUE(Sent<QV_CTokenAbsage>(u"C").empty());
  EXPECT_TRUE(QV_CTokenAntwort(m_pProjekt.get(), u"PC5", 1).Execute(m_pProjekt.get()));
  EXPECT_EQ(m_pProjekt->GetToken()->GetHolder(), CString(u"PC5"));
}

TEST_F(Token, AClientAsksWhoHoldsItAndAcknowledgesWhileItHoldsIt) {
  Settings("");
  JoinAsClient();
  Quiet();
  // Has to come before Install: creating the token already asks the server for the holder, and
  // that request goes out only when online.
  netSystem()->SetState(QV_CNetSystem::kOnline);
  QV_CToken* pToken = Install();
  ASSERT_TRUE(WaitFor([&] { return Sent<QV_CTokenInfoAnfordern>(u"S").size() == 1; }));
  // The server's reply names this computer, which makes it the holder and starts its
  // acknowledgements.
  QV_CTokenInfoSchicken(m_pProjekt.get(), OwnHost()).Execute(m_pProjekt.get());
  EXPECT_TRUE(pToken->IsHolder());
  ASSERT_TRUE(WaitFor([&] { return Sent<QV_CNetTokenQuit>(u"S").size() == 1; }));
  EXPECT_EQ(Sent<QV_CNetTokenQuit>(u"S")[0]->m_strComputer, OwnHost());
  // Losing the server clears the holder; the release tells the server nothing more.
  QV_CNetStatus invalid(Status_Invalid);
  QV_CNetSystem::Net_System_Status_Cli(netSystem(), invalid);
  EXPECT_FALSE(pToken->IsHolder());
  pToken->Release();
  EXPECT_TRUE(Sent<QV_CNetTokenSetzen>(u"S").empty());
}

TEST_F(Token, AnUnansweredQuestionIsGrantedOnTheFirstTickAndTheDialogCloses) {
  Settings("QUESTION_TIMEOUT=0\r\n");
  JoinAsServer();
  QV_CToken* pToken = Install();
  // The server must hold the token itself: only then is PC5's request put to the operator.
  pToken->Request();
  // Stands for the window the operator is working in, to show that the dialog takes the focus and
  // gives it back.
  const HWND hOperator = CreateWindowEx(0, u"EDIT", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 24, nullptr, nullptr,
                                        nullptr, nullptr);
  ASSERT_NE(hOperator, nullptr);
  SetFocus(hOperator);
  // FALSE means not granted yet; the question is now pending in the dialog.
  EXPECT_FALSE(QV_CNetTokenSetzen(m_pProjekt.get(), u"PC5").Execute(m_pProjekt.get()));
  ASSERT_NE(QV_CTokenDlg::GetOpen(), nullptr);
  EXPECT_EQ(QV_CTokenDlg::GetOpen()->GetList().GetItemCount(), 1);
  EXPECT_NE(GetFocus(), hOperator);
  // The dialog's timer needs the message loop, so the test pumps messages instead of just
  // sleeping.
  ASSERT_TRUE(PumpUntil([&] { return QV_CTokenDlg::GetOpen() == nullptr; }));
  EXPECT_EQ(pToken->GetHolder(), CString(u"PC5"));
  // The operator's window has the focus again.
  EXPECT_EQ(GetFocus(), hOperator);
  DestroyWindow(hOperator);
}

// Moves the clock an hour ahead while it lives.
struct HourAhead {
  HourAhead() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME counts units of 100 ns, so an hour is 36000000000 of them. That is more than 32
    // bits hold, so the two halves are joined before the addition and split again after it.
    const ULONGLONG ullAhead = ((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime) +
                               3600ULL * 10000000ULL;
    const FILETIME ahead{static_cast<DWORD>(ullAhead), static_cast<DWORD>(ullAhead >> 32)};
    SYSTEMTIME utc;
    FileTimeToSystemTime(&ahead, &utc);
    EXPECT_TRUE(SetSystemTime(&utc));
  }
  // Setting the time moved only the process's offset, and dropping the offset undoes it. Left in
  // place, it would carry over into later tests.
  ~HourAhead() { vyn::ResetClockOffset(); }
};

TEST_F(Token, SettingTheClockNeitherTakesTheTokenFromItsHolderNorAnswersAQuestion) {
  Settings("");
  JoinAsServer();
  QV_CToken* pToken = Install();
  QV_CNetTokenSetzen(m_pProjekt.get(), u"PC5").Execute(m_pProjekt.get());
  ASSERT_TRUE(QV_CTokenDlg::Ask(m_pProjekt.get(), u"PC6"));
  // Lives to the end of the test, so the clock also goes back when an ASSERT leaves early.
  const HourAhead ahead;
  // The quit thread and the question's timer look every second.
  const DWORD dwStart = GetTickCount();
  // The tick count does not follow the set clock, so this waits a real 2.5 seconds, enough for two
  // looks of thread and timer. Measured by the clock, both the holder and the question would seem
  // an hour old.
  while (GetTickCount() - dwStart < 2500) {
    Pump();
    Sleep(10);
  }
  EXPECT_EQ(pToken->GetHolder(), CString(u"PC5"));
  ASSERT_NE(QV_CTokenDlg::GetOpen(), nullptr);
  EXPECT_EQ(QV_CTokenDlg::GetOpen()->GetList().GetItemCount(), 1);
}

TEST_F(Token, QuestionsOfTwoProjectsAreListedNewestFirst) {
  Settings("");
  JoinAsServer();
  Install()->Request();
  root.write("Second/RT/FILES/vynor/system/project.ini", "[TOKEN]\r\nACTIVE=1\r\n");
  CProjektRT second(u"Second", u"\\Second\\", FALSE);
  ASSERT_TRUE(second.CreateNetObjects(OwnHost(), u"", FALSE));
  second.SetToken(QV_CTokenManager::Create(second));
  second.GetToken()->Request();
  EXPECT_TRUE(QV_CTokenDlg::Ask(m_pProjekt.get(), u"PC5"));
  // The same computer asking again while its question is pending adds no second row.
  EXPECT_FALSE(QV_CTokenDlg::Ask(m_pProjekt.get(), u"PC5"));
  EXPECT_TRUE(QV_CTokenDlg::Ask(&second, u"PC6"));
  // A competing question for a project with one pending is refused at once.
  EXPECT_FALSE(QV_CTokenDlg::Ask(m_pProjekt.get(), u"PC7"));
  QV_CTokenDlg* pDialog = QV_CTokenDlg::GetOpen();
  ASSERT_NE(pDialog, nullptr);
  ASSERT_EQ(pDialog->GetList().GetItemCount(), 2);
  // The row of the project asked last comes first. The columns are project, computer and time
  // left; the full minute shows the default time-out, before any tick.
  EXPECT_EQ(pDialog->GetList().GetItemText(0, 0), CString(u"Second"));
  EXPECT_EQ(pDialog->GetList().GetItemText(0, 1), CString(u"PC6"));
  EXPECT_EQ(pDialog->GetList().GetItemText(1, 0), CString(u"Demo"));
  EXPECT_EQ(pDialog->GetList().GetItemText(1, 2), CString(u"00:01:00"));
  // Answer 0 refuses the selected question. The first call leaves one row and the dialog open, the
  // second removes the last row and closes it, and both projects keep their tokens.
  pDialog->AnswerSelected(0);
  ASSERT_EQ(QV_CTokenDlg::GetOpen(), pDialog);
  pDialog->AnswerSelected(0);
  EXPECT_EQ(QV_CTokenDlg::GetOpen(), nullptr);
  EXPECT_TRUE(m_pProjekt->GetToken()->IsHolder());
  EXPECT_TRUE(second.GetToken()->IsHolder());
  // Handles the messages still queued from the closed dialog while the test's projects exist.
  Pump();
}

TEST_F(Token, AProjectThatGoesTakesItsQuestionsAlong) {
  Settings("");
  JoinAsServer();
  Install()->Request();
  root.write("Second/RT/FILES/vynor/system/project.ini", "[TOKEN]\r\nACTIVE=1\r\n");
  // Held by pointer, so that the project can go in the middle of the test while its question is
  // still open.
  auto pSecond = std::make_unique<CProjektRT>(u"Second", u"\\Second\\", FALSE);
  ASSERT_TRUE(pSecond->CreateNetObjects(OwnHost(), u"", FALSE));
  pSecond->SetToken(QV_CTokenManager::Create(*pSecond));
  EXPECT_TRUE(QV_CTokenDlg::Ask(pSecond.get(), u"PC6"));
  EXPECT_TRUE(QV_CTokenDlg::Ask(m_pProjekt.get(), u"PC5"));
  // Only the rows of the project that goes may leave the list; a row left behind would refer to a
  // project that no longer exists.
  pSecond.reset();
  ASSERT_NE(QV_CTokenDlg::GetOpen(), nullptr);
  ASSERT_EQ(QV_CTokenDlg::GetOpen()->GetList().GetItemCount(), 1);
  EXPECT_EQ(QV_CTokenDlg::GetOpen()->GetList().GetItemText(0, 0), CString(u"Demo"));
  // With the last project its question goes too, and the empty dialog closes without an answer.
  m_pProjekt.reset();
  EXPECT_EQ(QV_CTokenDlg::GetOpen(), nullptr);
  Pump();
}

}  // namespace
