// The driver object's run-time state: its variables, the driver information with the start
// and simulation commands it asks for, the times of the plug-in's files, the settings a
// reload takes over, and the requests answered by the plug-in.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "DispTesting.h"
#include "RecDrvTesting.h"
#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/DrvCmdReq.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/SL.h"
#include "qvtools/TA.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The plug-in library is a recording double. A test sets plugin.record() before the call to choose
// which commands fail and what is answered, and reads it afterwards to see what arrived. The
// record outlives a single driver, so the tests clear the part they are about to compare.
class TrbDriverInfoTest : public treiber_test::RecDrvProjectTest {
 protected:
  // The start itself sends commands to the plug-in, so the recorded codes are cleared before the
  // driver is handed out. The drvCmds list is not cleared here; a test that compares it has to do
  // that itself.
  std::unique_ptr<CTrb> Started() {
    auto pDriver = std::make_unique<CTrb>(projekt.get(), u"recdrv", u"Line 1");
    EXPECT_TRUE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
    plugin.record().codes.clear();
    return pDriver;
  }

  static CTrbInfo Info(bool bStarted, bool bSimulation) {
    CTrbInfo info;
    info.SetIsStart(bStarted);
    info.SetIsMode_Simul(bSimulation);
    return info;
  }

  // A file of the plug-in in the driver folder with that modification time.
  void WriteDriverFile(const CTrb& driver, LPCWSTR pszName, LONGLONG llTime) {
    // The folder has to exist before the file can be created in it, and the driver supplies both
    // paths, so the test looks where the driver looks.
    CString strFolder, strPath;
    driver.GetDriverFolder(strFolder);
    QV_FileSystem::MakeDirectory(strFolder);
    driver.GetDriverFilePath(pszName, strPath);
    {
      // The inner block closes the file before its time is set. A close after SetStatus could
      // stamp the current time over the wanted one.
      CFile file(strPath, CFile::modeCreate | CFile::modeWrite);
      file.Write("x", 1);
    }
    CFileStatus status;
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(QV_FileSystem::GetStatus(strPath, status));
    status.m_mtime = CTime(llTime);
    QV_FileSystem::SetStatus(strPath, status);
  }
};

using Commands = std::vector<WORD>;

}  // namespace

TEST_F(TrbDriverInfoTest, NewInformationSendsTheCommandsOfTheFlagsThatChange) {
  // The member current is used only when bHasInfo is true. With false the driver holds no
  // information at all, which is different from holding one with both flags off.
  struct Case {
    const char* name;
    bool bHasInfo;
    CTrbInfo current;
    CTrbInfo next;
    Commands commands;
  } cases[] = {
      {"no information: both", false, {}, Info(true, false), {CDrvCmd::DRVCMD_START, CDrvCmd::DRVCMD_HW}},
      {"no information, stopped in simulation", false, {}, Info(false, true),
       {CDrvCmd::DRVCMD_STOP, CDrvCmd::DRVCMD_SIMUL}},
      {"same flags: none", true, Info(true, true), Info(true, true), {}},
      {"start only", true, Info(false, true), Info(true, true), {CDrvCmd::DRVCMD_START}},
      {"simulation only", true, Info(true, true), Info(true, false), {CDrvCmd::DRVCMD_HW}},
  };
  for (Case& c : cases) {
    // Each case gets a driver of its own, so the information stored by one case cannot decide
    // which flags count as changed in the next.
    auto pDriver = Started();
    if (c.bHasInfo)
      pDriver->SetTrbInfo(c.current);
    else
      pDriver->SetTrbInfo(std::unique_ptr<CTrbInfo>());
    // Clearing comes after the start and after SetTrbInfo, so the list holds just what
    // ApplyTrbInfo sends. In the case "start only" the start flag goes from false to true while
    // simulation stays true, which leaves DRVCMD_START alone.
    plugin.record().drvCmds.clear();
    EXPECT_TRUE(pDriver->ApplyTrbInfo(c.next)) << c.name;
    EXPECT_EQ(plugin.record().drvCmds, c.commands) << c.name;
  }
}

TEST_F(TrbDriverInfoTest, AFailedCommandStillSendsTheOther) {
  auto pDriver = Started();
  pDriver->SetTrbInfo(std::unique_ptr<CTrbInfo>());
  // Both driver commands travel as CMD_GENERIC, so this one entry makes both of them fail. The
  // record still notes a command that it refuses, which is how the test sees that the second was
  // sent after the first had failed.
  plugin.record().failing = {CCmdDrv::CMD_GENERIC};
  plugin.record().drvCmds.clear();
  EXPECT_FALSE(pDriver->ApplyTrbInfo(Info(true, true)));
  EXPECT_EQ(plugin.record().drvCmds, (Commands{CDrvCmd::DRVCMD_START, CDrvCmd::DRVCMD_SIMUL}));
  // The driver had no information before the call. Had the refused one been kept, a repeated call
  // would find the same flags and send nothing.
  EXPECT_EQ(pDriver->GetTrbInfo(), nullptr);  // nothing stored
}

TEST_F(TrbDriverInfoTest, TheFilesOfThePluginThatChangeAfterTheInformationAreReported) {
  // This driver is not started: comparing file times needs the stored information and the files,
  // but no connected plug-in.
  CTrb driver(projekt.get(), u"recdrv", u"Line 1");
  WriteDriverFile(driver, u"line.cfg", 1000000);
  WriteDriverFile(driver, u"map.csv", 1000000);
  // Two of the three listed files exist when SetTrbInfo runs, so later.txt is stored without a
  // time. A missing file without a time does not count as a change.
  CTrbInfo info;
  info.AddDBFile(u"line.cfg");
  info.AddDBFile(u"map.csv");
  info.AddDBFile(u"later.txt");
  driver.SetTrbInfo(info);
  EXPECT_FALSE(driver.HasChangedDriverFiles());

  // The time moves from 1000000 to 1000050 while the content stays the same, so the time alone
  // makes the file count as changed.
  WriteDriverFile(driver, u"line.cfg", 1000050);  // touched
  WriteDriverFile(driver, u"later.txt", 1000000);  // no time recorded
  CString strMap;
  driver.GetDriverFilePath(u"map.csv", strMap);
  QV_FileSystem::DeleteFileW(strMap);  // gone files are never reported
  // The list starts with a foreign entry to show that the call replaces the content: the result
  // has two entries, and "old" is not among them. The order is that in which the files were added
  // to the information.
  CStringList changed;
  changed.AddTail(u"old");
  driver.GetChangedDriverFiles(changed);
  ASSERT_EQ(changed.GetCount(), 2);
  EXPECT_EQ(changed.GetHead(), u"line.cfg");
  EXPECT_EQ(changed.GetTail(), u"later.txt");
  EXPECT_TRUE(driver.HasChangedDriverFiles());

  // Storing the information again records the current times.
  driver.SetTrbInfo(*driver.GetTrbInfo());
  // The information passed in was the driver's own, so storing has to work when the source is the
  // object being replaced. Now line.cfg and later.txt have their present times, and the deleted
  // map.csv still reports nothing.
  EXPECT_FALSE(driver.HasChangedDriverFiles());
}

TEST_F(TrbDriverInfoTest, TheInformationFetchedAtTheStartRecordsTheFileTimes) {
  // The file name goes into the plug-in's answer and the file is written before the start, because
  // the start fetches the information and takes the file times at that moment.
  plugin.record().info.AddDBFile(u"line.cfg");
  CTrb driver(projekt.get(), u"recdrv", u"Line 1");
  WriteDriverFile(driver, u"line.cfg", 1000000);
  ASSERT_TRUE(driver.StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  EXPECT_FALSE(driver.HasChangedDriverFiles());
  WriteDriverFile(driver, u"line.cfg", 1000050);
  EXPECT_TRUE(driver.HasChangedDriverFiles());
  // Fetching the information again takes the new time 1000050 as the reference, so the change
  // reported just before is settled.
  ASSERT_TRUE(driver.UpdateDriverInfo());
  EXPECT_FALSE(driver.HasChangedDriverFiles());
}

TEST_F(TrbDriverInfoTest, VariablesKeepTheFirstOfAnIdAndSettingsCopyTheReloadedOnes) {
  CTrb driver(projekt.get(), u"recdrv", u"Line 1");
  // The addresses are made up. They serve as distinguishable values and must not be dereferenced,
  // so the calls in this test may do no more than store, compare and return them.
  auto* pFirst = reinterpret_cast<CVariableRT*>(0x1000);
  driver.AddVariable(7, pFirst);
  driver.AddVariable(7, reinterpret_cast<CVariableRT*>(0x2000));
  driver.AddVariable(9, nullptr);
  EXPECT_EQ(driver.GetVariable(7), pFirst);
  POSITION pos = nullptr;
  int nCount = 0;
  // GetFirstVariable delivers the first entry and moves pos on, so that entry is counted in the
  // loop's initializer. With ids 7 and 9 the count is 1 there and 2 after one pass, when pos
  // becomes null. The second add of id 7 brought no entry, while the null pointer under id 9 did.
  for (driver.GetFirstVariable(pos), ++nCount; pos != nullptr; driver.GetNextVariable(pos)) ++nCount;
  EXPECT_EQ(nCount, 2);
  pos = nullptr;
  EXPECT_EQ(driver.GetNextVariable(pos), nullptr);
  EXPECT_TRUE(driver.RemoveVariable(7));
  EXPECT_FALSE(driver.RemoveVariable(7));
  // Id 9 is still in the map here, so the clear has something to remove.
  driver.ClearVariablesAndTypeInfo();
  EXPECT_EQ(driver.GetVariableCount(), 0);
  EXPECT_EQ(driver.GetTypeInfo(), nullptr);

  CTrb reloaded(projekt.get(), u"recdrv", u"Line one");
  // One byte is enough to tell the copied configuration from the empty one of the target, and the
  // length is checked below.
  reloaded.GetConfiguration().Write("\x09", 1);
  reloaded.SetSimulPort(7001);
  reloaded.SetSimulEvPort(7002);
  reloaded.SetSimulName(u"Sim");
  reloaded.SetModCount(12);
  reloaded.SetDescription(u"not copied");
  driver.CopySettings(reloaded);
  EXPECT_EQ(driver.GetName(), u"Line one");
  EXPECT_EQ(driver.GetConfiguration().GetLength(), 1u);
  EXPECT_EQ(driver.GetSimulPort(), 7001);
  EXPECT_EQ(driver.GetSimulEvPort(), 7002);
  EXPECT_EQ(driver.GetSimulName(), u"Sim");
  EXPECT_EQ(driver.GetModCount(), 12u);
  EXPECT_TRUE(driver.GetDescription().IsEmpty());
  // A null variable gives length 0 and leaves the buffer alone, so a caller must go by the
  // returned length and not by the text.
  char16_t text[8] = u"kept";
  EXPECT_EQ(driver.GetAddressText(nullptr, text, 8), 0);
  EXPECT_EQ(driver.GetCompactAddressText(nullptr, text, 8, 1, 2), 0);
  EXPECT_EQ(CString(text), u"kept");
}

TEST_F(TrbDriverInfoTest, RequestsAreNumberedAndWaitInThePendingMap) {
  CTrb driver(projekt.get(), u"recdrv", u"Line 1");
  // Numbering starts at 1 and rises by one for each call.
  EXPECT_EQ(driver.NextRequestNumber(), 1u);
  EXPECT_EQ(driver.NextRequestNumber(), 2u);
  // The request is a made-up address as well, so neither adding nor removing it may touch or
  // delete the object.
  auto* pRequest = reinterpret_cast<QV_CHoleRequest*>(0x1000);
  driver.AddPendingRequest(2, pRequest);
  EXPECT_EQ(driver.FindPendingRequest(2), pRequest);
  EXPECT_EQ(driver.FindPendingRequest(1), nullptr);
  driver.RemovePendingRequest(2);
  EXPECT_EQ(driver.FindPendingRequest(2), nullptr);
}

namespace {

// Takes over the answer and deletes it, so the caller must not use the pointer again. A null
// answer or one of another class gives 0xFFFF, because the dynamic_cast yields null for both.
WORD FailureStatus(CObject* pAnswer) {
  std::unique_ptr<CObject> owned(pAnswer);
  auto* pTA = dynamic_cast<TA*>(pAnswer);
  return pTA != nullptr ? pTA->GetStatus() : 0xFFFF;
}

}  // namespace

TEST_F(TrbDriverInfoTest, AValueReadIsAnsweredByThePluginAsAValueList) {
  auto pDriver = Started();
  // With this switch on, the double answers requests, here with the value 55 for each variable.
  plugin.record().answersRequests = true;
  plugin.record().requestAnswer = 55;
  SL request;
  const CAddressInfo address(4, 0, 40, 0, nullptr);
  request.AddTail(new WP(QV_TYPE_UINT, 4, &address, 0, 0, 0, BYTE{0}, 1));
  request.AddTail(new WP(QV_TYPE_UINT, 9, &address, 0, 0, 0, BYTE{0}, 1));
  // Request hands the answer to the caller, who has to delete it. It is a new list, separate from
  // the request.
  std::unique_ptr<CObject> pAnswer(pDriver->Request(CDrvCmdReq::REQ_1, &request));
  auto* pValues = dynamic_cast<SL*>(pAnswer.get());
  ASSERT_NE(pValues, nullptr);
  ASSERT_EQ(pValues->GetCount(), 2);
  auto* pFirst = dynamic_cast<WP*>(pValues->GetHead());
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->GetKanalNummer(), 4u);
  EXPECT_EQ(c_funktionVariantToDouble(&pFirst->GetSetWert()), 55);
  // Two variables lead to a single recorded request: the list goes to the plug-in as a whole.
  EXPECT_EQ(plugin.record().requestKinds, (std::vector<DWORD>{CDrvCmdReq::REQ_1}));
  EXPECT_EQ(request.GetCount(), 2);  // the caller's list is untouched

  // Another kind carries its object and gets the plug-in's object back.
  TA select(1);
  // The status 1 put into the object has to come back, which shows that the object made the way to
  // the plug-in and back.
  std::unique_ptr<CObject> pEcho(pDriver->Request(CDrvCmdReq::REQ_3, &select));
  auto* pEchoed = dynamic_cast<TA*>(pEcho.get());
  ASSERT_NE(pEchoed, nullptr);
  EXPECT_EQ(pEchoed->GetStatus(), 1);
}

TEST_F(TrbDriverInfoTest, RequestsThatCannotBeServedGiveTheFailureAnswer) {
  auto pDriver = Started();
  SL request;
  request.AddTail(new WP(QV_TYPE_UINT, 4, nullptr, 0, 0, 0, BYTE{0}, 1));
  // The null request is tried while the plug-in still accepts commands, so the failure answer
  // comes from the missing list and not from a refusal.
  EXPECT_EQ(FailureStatus(pDriver->Request(CDrvCmdReq::REQ_1, nullptr)), QV_TA_ERROR);
  plugin.record().failing = {CCmdDrv::CMD_REQ};
  EXPECT_EQ(FailureStatus(pDriver->Request(CDrvCmdReq::REQ_1, &request)), QV_TA_ERROR);
  // The system, math and internal drivers have no plug-in to ask.
  for (LPCWSTR pszFile : {u"SYSDRV", u"MATHDR32", u"INTERN"}) {
    // These drivers are built by file name alone and are not started. The caller still gets an
    // answer object, not null.
    CTrb builtIn(projekt.get(), pszFile, u"Built in");
    EXPECT_EQ(FailureStatus(builtIn.Request(CDrvCmdReq::REQ_1, &request)), QV_TA_ERROR)
        << vyn::Utf16ToUtf8(pszFile);
  }
}

namespace {

// A project of a runtime network whose variable manager the test fills.
class TrbNetProjectTest : public ::testing::Test {
 protected:
  // The variables entry must be in place before a project is loaded, because its creator supplies
  // the manager that the tests fill. Creator and deleter are set as a pair, matching new with
  // delete.
  void SetUp() override {
    projekt_test::RecordNetwork();
    CVariablesEntry& variables = GetProjektModules().variables;
    variables.pfnCreate = [](CProjekt& p) { return new CVarVerw(&p); };
    variables.pfnDelete = [](CVarVerw* pVerw) { delete pVerw; };
    projekt_test::g_net = {};
  }

  // The role is set before the project is made and loaded, so the project sees it from the
  // beginning. The check for a manager confirms that the creator from SetUp was used.
  projekt_test::RTRoot::ProjektRT Load(WORD wRole) {
    projekt_test::g_net.role = wRole;
    auto projekt = root.Make(projekt_test::RTRoot::Demo({{u"NETZ", u"SERVER", u"0"}, {u"NETZ", u"SERVER1", u"S1"}}));
    EXPECT_TRUE(projekt_test::LoadAsApplication(*projekt));
    EXPECT_NE(projekt->GetVarVerw(), nullptr);
    return projekt;
  }

  // A variable of the manager, local (answered here on a client) or not.
  static void AddVariable(CProjekt& projekt, DWORD dwId, BOOL bLocal) {
    auto* pVariable = new CVariableRT(&projekt, dwId, nullptr, 0, 0);
    CString strName;
    // The name is derived from the id, so id 4 becomes "V4". A later test expects this very text
    // at the plug-in.
    strName.Format(u"V%u", dwId);
    pVariable->SetName(strName);
    pVariable->SetRunFlag(VARRT_NO_TOKEN_CHECK, bLocal);
    projekt.GetVarVerw()->AddVariable(pVariable);
  }

  // Deletes the answer like FailureStatus does. Anything but a value list counts as 0, so a
  // failure answer cannot pass for an answered one.
  static size_t AnswerCount(CObject* pAnswer) {
    std::unique_ptr<CObject> owned(pAnswer);
    auto* pValues = dynamic_cast<SL*>(pAnswer);
    return pValues != nullptr ? static_cast<size_t>(pValues->GetCount()) : 0;
  }

  // Members go in reverse order: the plug-in first, the registry scope last. The projects and
  // drivers are locals of the tests and are gone before any of them.
  projekt_test::RegistryScope registry;
  treiber_test::ComApartment apartment;
  projekt_test::RTRoot root;
  treiber_test::RecDrvLibrary plugin;
};

}  // namespace

// The local start and command run the plug-in of an external driver of a server, never that of
// a driver the runtime serves itself nor a client's.
TEST_F(TrbNetProjectTest, LocalStartsAndCommandsRunOnlyExternalDriversOutsideAClient) {
  struct Case {
    WORD wRole;
    const char16_t* pszFile;
    bool bRuns;
  };
  for (const Case& c : {Case{PROJEKT_ROLE_SERVER, u"recdrv", true}, Case{PROJEKT_ROLE_CLIENT, u"recdrv", false},
                        Case{PROJEKT_ROLE_SERVER, u"SYSDRV", false}, Case{PROJEKT_ROLE_SERVER, u"MATHDR32", false}}) {
    SCOPED_TRACE(testing::Message() << c.wRole << " " << vyn::Utf16ToUtf8(c.pszFile));
    auto projekt = Load(c.wRole);
    CTrb driver(projekt.get(), c.pszFile, u"Line 1");
    // The record is shared by the cases, so it is emptied before the calls whose effect is
    // measured.
    plugin.record().codes.clear();
    EXPECT_EQ(driver.StartLocal(CCmdDrv::RUN_STATE_DEFAULT), c.bRuns ? TRUE : FALSE);
    CDrvCmdTrbInfo info;
    EXPECT_EQ(driver.ExecCmdLocal(info), c.bRuns ? TRUE : FALSE);
    EXPECT_EQ(plugin.record().codes.empty(), !c.bRuns);
    // Stop runs for the refused cases too, so it has to cope with a driver that was not started.
    driver.Stop();
  }
}

TEST_F(TrbNetProjectTest, AClientReadsOnlyLocalVariablesAtItsOwnPlugin) {
  plugin.record().answersRequests = true;
  auto projekt = Load(PROJEKT_ROLE_CLIENT);
  // Three kinds of channel follow from this: 4 and 5 are known and local, 6 is known but not
  // local, and 8 and 9 are unknown to the manager.
  AddVariable(*projekt, 4, TRUE);
  AddVariable(*projekt, 5, TRUE);
  AddVariable(*projekt, 6, FALSE);
  CTrb driver(projekt.get(), u"recdrv", u"Line 1");
  // A client's plug-in: connected, though a client asks its own plug-in for no information.
  EXPECT_FALSE(driver.StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  // The start result cannot tell whether the plug-in is usable here, so the connection is asserted
  // on its own. Without it each request would fail for another reason.
  ASSERT_TRUE(driver.IsConnected());
  const CAddressInfo address(4, 0, 40, 0, nullptr);
  struct Case {
    const char* what;
    std::vector<DWORD> channels;
    bool bFailure;
    size_t nAnswered;
  } cases[] = {
      {"all local", {4, 5}, false, 2},
      {"unknown variables: the list as it came", {8, 9}, false, 2},
      {"local and unknown: only the local one", {4, 9}, false, 1},
      {"one on the server", {4, 6}, true, 0},
  };
  for (const Case& c : cases) {
    plugin.record().requestedValues.clear();
    SL request;
    for (DWORD dwChannel : c.channels) request.AddTail(new WP(QV_TYPE_UINT, dwChannel, &address, 0, 0, 0, BYTE{0}, 1));
    // The raw pointer goes to exactly one of the two helpers below, and that helper deletes it.
    CObject* pAnswer = driver.Request(CDrvCmdReq::REQ_1, &request);
    if (c.bFailure) {
      EXPECT_EQ(FailureStatus(pAnswer), QV_TA_ERROR) << c.what;
      // One variable of the server refuses the whole request: with 4 and 6 not even the local 4
      // reaches the plug-in.
      EXPECT_TRUE(plugin.record().requestedValues.empty()) << c.what;
    } else {
      // The answer and the plug-in's record must agree. For 4 and 9 the unknown 9 is dropped,
      // which leaves 1; for 8 and 9 no variable is known, so both are passed on, which gives 2.
      EXPECT_EQ(AnswerCount(pAnswer), c.nAnswered) << c.what;
      EXPECT_EQ(plugin.record().requestedValues.size(), c.nAnswered) << c.what;
    }
  }
  // The plug-in learns the variables' names.
  plugin.record().requestedValues.clear();
  SL request;
  request.AddTail(new WP(QV_TYPE_UINT, 4, &address, 0, 0, 0, BYTE{0}, 1));
  EXPECT_EQ(AnswerCount(driver.Request(CDrvCmdReq::REQ_1, &request)), 1u);
  // The size is asserted first because front() on an empty vector is undefined.
  ASSERT_EQ(plugin.record().requestedValues.size(), 1u);
  EXPECT_EQ(plugin.record().requestedValues.front(), std::make_pair(DWORD{4}, std::u16string(u"V4")));
  // Other kinds belong to the server.
  TA select(1);
  EXPECT_EQ(FailureStatus(driver.Request(CDrvCmdReq::REQ_3, &select)), QV_TA_ERROR);
}

TEST_F(TrbNetProjectTest, TheDriversParentIsItsProjectsVariableManager) {
  auto projekt = Load(PROJEKT_ROLE_SERVER);
  CTrb driver(projekt.get(), u"recdrv", u"Line 1");
  treiber_test::DispResult parent;
  treiber_test::CallByName(driver.GetIDispatch(FALSE), u"Parent", DISPATCH_PROPERTYGET, {}, parent);
  ASSERT_EQ(parent.hr, S_OK);
  ASSERT_NE(parent.Dispatch(), nullptr);
  // The pointers are compared for identity: the property must give the manager's own dispatch
  // object, not a wrapper around it.
  EXPECT_EQ(parent.Dispatch(), projekt->GetVarVerw()->GetIDispatch(FALSE));
}
