// The start of a driver's plug-in through the recording test plug-in: registration, the
// initialisation command's fields, the driver information, refused starts and the stop.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "MsgBoxTesting.h"
#include "RecDrvTesting.h"
#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/Treiber/Trb.h"

namespace {

class TrbStartTest : public treiber_test::RecDrvProjectTest {
 protected:
  // Makes a driver that is not started yet. Id 42, port 7001 and the two configuration bytes are
  // values the tests look for again in the initialisation command. The caller owns the driver as a
  // local, so it is destroyed, and with it stopped, before the fixture's plug-in goes.
  std::unique_ptr<CTrb> Driver(LPCWSTR pszFileName = u"recdrv") {
    auto pDriver = std::make_unique<CTrb>(projekt.get(), pszFileName, u"Line 1");
    pDriver->SetDriverId(42);
    pDriver->SetSimulPort(7001);
    pDriver->GetConfiguration().Write("\x01\x02", 2);
    return pDriver;
  }
};

}  // namespace

TEST_F(TrbStartTest, AStartSendsInitialisationAndInformationRequestOnly) {
  // Set before the start, because the driver fetches its information during StartDriver and keeps
  // what the plug-in answers then.
  plugin.record().info.SetNeedVarByStart(true);
  auto pDriver = Driver();
  ASSERT_TRUE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  // The whole list is compared, so a further command sent during the start would fail the test as
  // well as a missing one or a changed order.
  EXPECT_EQ(plugin.record().codes, (treiber_test::Codes{CCmdDrv::CMD_INIT, CCmdDrv::CMD_TRB_INFO}));
  EXPECT_TRUE(pDriver->IsConnected());
  EXPECT_NE(pDriver->GetDriverInterface(), nullptr);
  EXPECT_EQ(plugin.record().sinks, 1u);
  EXPECT_NE(pDriver->GetAdviseSink()->GetCookie(), 0u);
  ASSERT_NE(pDriver->GetTrbInfo(), nullptr);
  EXPECT_TRUE(pDriver->GetTrbInfo()->GetNeedVarByStart());

  const CDrvInit& init = plugin.record().init;
  CString folder, configFolder;
  // Two folders are worked out because the command uses both: the data path must equal the first,
  // and the default for the simulation project is built from the second.
  projekt->MakeFilePath(folder, u"\\vynor\\custom\\drivers", nullptr);
  projekt->MakeFilePathNoRT(configFolder, u"\\vynor\\custom\\drivers", nullptr);
  EXPECT_EQ(init.GetPrjVersion(), projekt->GetVersion());
  EXPECT_EQ(init.GetPrjName(), u"P1");
  EXPECT_EQ(init.GetPrjPath(), projekt->GetPath());
  EXPECT_EQ(init.GetTopic(), u"Line 1");
  EXPECT_EQ(init.GetDataPath(), folder);
  EXPECT_FALSE(init.GetRTDataPath().IsEmpty());
  EXPECT_TRUE(init.GetHelpPath().IsEmpty());
  EXPECT_EQ(init.GetDrvCfg().GetLength(), 2u);
  EXPECT_EQ(init.GetRT(), 1);
  EXPECT_EQ(init.GetMode(), CCmdDrv::RUN_STATE_DEFAULT);
  // With no simulation name set, the field is not left empty but holds the folder with a wildcard
  // appended.
  EXPECT_EQ(init.GetSimulProject(), QV_FileSystem::AppendWildcard(configFolder, CString()));  // no simulation name
  EXPECT_EQ(init.GetSimulPort(), 7001);
  EXPECT_EQ(init.GetDrvID(), 42u);
  EXPECT_EQ(init.GetNetTopology(), 1u);  // no network object
  EXPECT_GE(init.GetTOImageAlign(), 5000u);

  // Connected already: no new object, only the two commands again.
  ASSERT_TRUE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  // The count of living plug-in objects stays at 1, while the commands go from two to four:
  // initialisation and information request are sent again to the object already there.
  EXPECT_EQ(plugin.record().objects, 1);
  EXPECT_EQ(plugin.record().codes.size(), 4u);

  // The stop terminates, unadvises and releases the plug-in.
  EXPECT_TRUE(pDriver->Stop());
  EXPECT_EQ(plugin.record().codes.back(), CCmdDrv::CMD_TERMINATE);
  EXPECT_FALSE(pDriver->IsConnected());
  EXPECT_EQ(pDriver->GetDriverInterface(), nullptr);
  // A count of 0 shows that the driver has given up its last reference; a cleared interface
  // pointer alone would not prove that.
  EXPECT_EQ(plugin.record().objects, 0);
  EXPECT_NE(pDriver->GetAdviseSink()->GetCookie(), 0u);  // kept after the disconnect
}

TEST_F(TrbStartTest, TheSimulationNameAndTheApplicationKindReachTheInitialisation) {
  auto pDriver = Driver();
  // A name that is set goes into the command unchanged, in place of the folder with the wildcard.
  pDriver->SetSimulName(u"Plant.sim");
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_CONFIGURATION);
  const BOOL bStarted = pDriver->StartDriver(CCmdDrv::RUN_STATE_16);
  // The application kind belongs to the process-wide project list. It is put back before the first
  // assertion, since a failing ASSERT leaves the test at once and later tests would then run under
  // the wrong kind.
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_RUNTIME);
  ASSERT_TRUE(bStarted);
  const CDrvInit& init = plugin.record().init;
  EXPECT_EQ(init.GetSimulProject(), u"Plant.sim");
  EXPECT_EQ(init.GetNetTopology(), 0u);  // outside the run time
  EXPECT_EQ(init.GetRT(), 0);
  EXPECT_TRUE(init.GetRTDataPath().IsEmpty());
  EXPECT_EQ(init.GetMode(), CCmdDrv::RUN_STATE_16);
}

TEST_F(TrbStartTest, ARefusedInitialisationStopsThePlugin) {
  // The plug-in object exists by the time it refuses, so the driver still sends the termination
  // and releases it. The information request is skipped, as the expected codes show.
  plugin.record().failing = {CCmdDrv::CMD_INIT};
  auto pDriver = Driver();
  EXPECT_FALSE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  EXPECT_EQ(plugin.record().codes, (treiber_test::Codes{CCmdDrv::CMD_INIT, CCmdDrv::CMD_TERMINATE}));
  EXPECT_FALSE(pDriver->IsConnected());
  EXPECT_EQ(plugin.record().objects, 0);
}

TEST_F(TrbStartTest, AFailedInformationRequestLeavesTheDriverConnected) {
  plugin.record().failing = {CCmdDrv::CMD_TRB_INFO};
  auto pDriver = Driver();
  // The start reports failure although the connection stands. A caller must not take FALSE to mean
  // that there is no plug-in: the driver still needs a stop, which here its destructor does.
  EXPECT_FALSE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  EXPECT_TRUE(pDriver->IsConnected());
  EXPECT_EQ(pDriver->GetTrbInfo(), nullptr);
  pDriver.reset();  // the destructor stops it
  EXPECT_EQ(plugin.record().codes.back(), CCmdDrv::CMD_TERMINATE);
  EXPECT_EQ(plugin.record().objects, 0);
}

TEST_F(TrbStartTest, ALibraryWithoutTheClassExportIsNeitherRegisteredNorCreated) {
  // This library can be loaded but lacks the export that names its class. Registration fails, no
  // command is sent and no message box appears, in contrast to a library that cannot be loaded at
  // all.
  auto pDriver = Driver(u"recdrvnoclsid");
  CLSID clsid{};
  EXPECT_FALSE(pDriver->RegisterPlugin(clsid));
  EXPECT_FALSE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  EXPECT_TRUE(plugin.record().codes.empty());
  EXPECT_EQ(msgbox_test::VisibleDialogWith(u"OK"), nullptr);
}

TEST_F(TrbStartTest, ALibraryThatCannotBeLoadedIsShownToTheOperator) {
  projekt_test::Display display;
  auto pDriver = Driver(u"nosuchdrv");
  std::u16string shown;
  // The operator has to be in place before the start: the message box is modal and StartDriver
  // does not return until somebody has pressed OK.
  msgbox_test::Operator op(
      u"OK", [&](HWND dlg) { shown = msgbox_test::ChildTexts(dlg).empty() ? u"" : msgbox_test::Text(dlg); },
      [](HWND dlg) { PostMessage(dlg, WM_COMMAND, IDOK, 0); });
  EXPECT_FALSE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  EXPECT_TRUE(op.found());
  EXPECT_FALSE(pDriver->IsConnected());
}

TEST_F(TrbStartTest, GenericCommandsFollowTheDriverInformation) {
  auto pDriver = Driver();
  ASSERT_TRUE(pDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
  // The rows run one after the other on the same driver, so each must also clear what an earlier
  // one set. The simulation flag set by the second row has to be gone after the third, and the
  // start flag after the fourth.
  const struct {
    CDrvCmd::DRVCMDs sub;
    bool start, stop, simul, hw;
  } cases[] = {
      {CDrvCmd::DRVCMD_START, true, false, false, false},
      {CDrvCmd::DRVCMD_SIMUL, true, false, true, false},
      {CDrvCmd::DRVCMD_HW, true, false, false, true},
      {CDrvCmd::DRVCMD_STOP, false, true, false, true},
      {CDrvCmd::DRVCMD_PROJECT_STARTED, false, true, false, true},
  };
  for (const auto& c : cases) {
    CDrvCmd cmd(c.sub, nullptr, 0);
    EXPECT_TRUE(SendDriverCommand(*pDriver, cmd));
    const CTrbInfo& info = *pDriver->GetTrbInfo();
    EXPECT_EQ(info.GetIsStart(), c.start) << c.sub;
    EXPECT_EQ(info.GetIsStop(), c.stop) << c.sub;
    EXPECT_EQ(info.GetIsMode_Simul(), c.simul) << c.sub;
    EXPECT_EQ(info.GetIsMode_Hw(), c.hw) << c.sub;
  }
  // A refused command changes nothing.
  plugin.record().failing = {CCmdDrv::CMD_GENERIC};
  // The last row left the start flag off, and an accepted start command would switch it on. That
  // it stays off shows that the refusal kept the old state.
  CDrvCmd start(CDrvCmd::DRVCMD_START, nullptr, 0);
  EXPECT_FALSE(pDriver->ExecDrvCmd(start));
  EXPECT_FALSE(pDriver->GetTrbInfo()->GetIsStart());
}
