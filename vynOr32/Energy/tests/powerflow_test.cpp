// The command process flow and the command menu: the screen's parameters and the operator's
// entries laid out by hand, the flow's command group, action, reservation and check, what a
// menu command executes, logs or hands to the command-input screen, and the command-input
// screen an element's command input opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../Projekt/tests/TestMainWindow.h"
#include "../../Verrieg/tests/VerriegTesting.h"
#include "ArchiveBytes.h"
#include "PowerFlowTesting.h"
#include "ErrorLogCapture.h"
#include "qvtools/DSelect_1_N.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/W.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Energy/PowerMDIReload.h"
#include "vynor/Energy/PowerProcessFlow.h"
#include "vynor/Energy/PwrMenuHandler.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/VarSelection.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/Verrieg/VerriegCommandServices.h"
#include "vynor/VynMenus/VynMenuItemBase.h"
#include "vynor/vynFunctions/FktBild.h"

using archive_bytes::Lay;
using power_test::PowerFlowTest;
using verrieg_test::Link;

namespace {

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// The reload record: tag (version, 2), the value as R8, the status bits, the list flag and,
// from 6210.2, the command group's id.
Lay ReloadRecord(WORD wVersion, WORD wSub, bool bWithId) {
  // The 64-bit status 0x100000020 is laid as two double words, low half first: 0x20, then 0x1. The
  // type word VT_R8 stands before the eight bytes of the value.
  Lay lay;
  lay.w(wVersion).w(wSub).w(VT_R8).d(12.5).dw(0x20).dw(0x1).b(1);
  if (bWithId) lay.dw(7);
  return lay;
}

TEST(PowerMDIReload, TheRecordKeepsValueStatusBitsFlagAndFrom6210Point2TheGroupsId) {
  projekt_test::ProjektRoot root;
  struct Case {
    WORD wVersion, wSub;
    bool bWithId;
  };
  // The gate needs version and sub-version together: 6210.1 lies just below it, and 6204.2 shows
  // that a sub-version of 2 does not count in a version older than 6210.
  for (const Case& c : {Case{6500, 2, true}, Case{6210, 2, true}, Case{6210, 1, false}, Case{6204, 2, false}}) {
    SCOPED_TRACE(std::to_string(c.wVersion) + "." + std::to_string(c.wSub));
    // Each case gets a project of its own whose version is that of the record, named for example
    // "P65002" for 6500.2.
    projekt_test::ProjektRoot::Projekt pProjekt = root.Make("P" + std::to_string(c.wVersion) + std::to_string(c.wSub),
                                                            projekt_test::kGuidTextA, c.wVersion);
    const Bytes bytes = Bytes(ReloadRecord(c.wVersion, c.wSub, c.bWithId));
    CPowerMDIReload loaded;
    // A preset that no record contains. Where the record has no id, loading must put 0 here, so a
    // load that merely skipped the field would leave 99 and fail.
    loaded.m_dwVerriegId = 99;
    variablen_test::LoadFor(pProjekt.get(), loaded, bytes);
    EXPECT_DOUBLE_EQ(loaded.m_Value.dblVal, 12.5);
    EXPECT_EQ(loaded.m_ulStatusBits, 0x100000020ULL);
    EXPECT_TRUE(loaded.m_bStatusBits);
    EXPECT_EQ(loaded.m_dwVerriegId, c.bWithId ? 7u : 0u);
  }
  // Stored at 6500: the whole record.
  projekt_test::ProjektRoot::Projekt pProjekt = root.Make("Q", projekt_test::kGuidTextA, 6500);
  // The constructor takes value, flag, status bits and group id, so this record must give the same
  // bytes as the one laid by hand for 6500.2.
  QV_CVariant value(12.5);
  CPowerMDIReload record(value, TRUE, 0x100000020ULL, 7);
  EXPECT_EQ(variablen_test::StoredFor(pProjekt.get(), record), Bytes(ReloadRecord(6500, 2, true)));
  CPowerMDIReload copy;
  copy.Assign(&record);
  EXPECT_EQ(copy.m_dwVerriegId, 7u);
  EXPECT_EQ(copy.m_ulStatusBits, 0x100000020ULL);
}

// The filter's record: tag (version, 3), mode, command type and value (6210.2), the reload
// record (6210.3), the response link, the command link (6210.2), the base's tag.
Lay FilterRecord(WORD wVersion, WORD wSub, bool bReload) {
  // The double word 2 behind the tag is the mode, which the tests read back as
  // POWERMDI_MODE_UNLOCK.
  Lay lay;
  lay.w(wVersion).w(wSub).dw(2);
  // A version above 6210 passes the gate whatever its sub-version; at 6210 itself the sub-version
  // decides. The three double words are the command type 1 and the 64-bit command value 1, low
  // half first.
  if (wSub >= 2 || wVersion > 6210) lay.dw(1).dw(1).dw(0);
  // The reload record is stored as an object pointer: with its class header when there is one, as
  // a single zero word when there is none. Its own tag carries sub-version 2 even though the
  // filter's is 3.
  if (wSub >= 3 || wVersion > 6210) {
    if (bReload)
      lay.newClass("CPowerMDIReload").bytes(ReloadRecord(wVersion, 2, true));
    else
      lay.w(0);
  }
  // The response link (id 10) is in every layout, the command link (id 11) only from 6210.2, so a
  // 6210.1 record goes from the response link straight to the base's tag.
  lay.bytes(Link(10, wVersion));
  if (wSub >= 2 || wVersion > 6210) lay.bytes(Link(11, wVersion));
  return lay.w(wVersion).w(1);
}

TEST_F(PowerFlowTest, TheFilterRecordHoldsTheCommandAndTheReloadRecordBehindTheirGates) {
  // The values match FilterRecord: the response variable has id 10, the command variable id 11.
  // Without a reload record the filter must still write the zero word in its place, or the links
  // behind it would be read at the wrong offset.
  CPowerFilter filter(plant.get(), CProjektVariable(plant.get(), pBreaker), POWERMDI_MODE_UNLOCK,
                      CProjektVariable(plant.get(), pA), BEF_DOUBLE, BEF_DIR_ON);
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), filter), Bytes(FilterRecord(6500, 3, false)));
  // The record is handed over to the filter; the test keeps no pointer to it and does not delete
  // it.
  filter.SetReload(new CPowerMDIReload(QV_CVariant(12.5), TRUE, 0x100000020ULL, 7));
  const Bytes withReload = Bytes(FilterRecord(6500, 3, true));
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), filter), withReload);

  CPowerFilter loaded(plant.get());
  variablen_test::LoadFor(plant.get(), loaded, withReload);
  EXPECT_EQ(loaded.m_dwMode, POWERMDI_MODE_UNLOCK);
  EXPECT_EQ(loaded.m_dwCommandType, DWORD{BEF_DOUBLE});
  EXPECT_EQ(loaded.m_ullCommandValue, ULONGLONG{BEF_DIR_ON});
  EXPECT_EQ(loaded.m_response.GetId(), 10u);
  EXPECT_EQ(loaded.m_command.GetId(), 11u);
  ASSERT_NE(loaded.GetReload(), nullptr);
  EXPECT_EQ(loaded.GetReload()->m_dwVerriegId, 7u);

  // Older records: 6210.2 without reload record, 6210.1 with the mode and the response link only.
  for (WORD wSub : {WORD{2}, WORD{1}}) {
    SCOPED_TRACE(wSub);
    projekt_test::ProjektRoot::Projekt pOld = root.Make("Old" + std::to_string(wSub), projekt_test::kGuidTextA, 6210);
    CPowerFilter old(pOld.get());
    // The old filter starts with a reload record so that the check for null below proves that
    // loading drops it when the stored record has none.
    old.SetReload(new CPowerMDIReload);
    variablen_test::LoadFor(pOld.get(), old, Bytes(FilterRecord(6210, wSub, false)));
    EXPECT_EQ(old.m_dwMode, 2u);
    // At 6210.1 there is no command in the record, so the type must become POWERFILTER_NO_COMMAND
    // and the command link must name no variable, instead of keeping whatever bytes follow.
    EXPECT_EQ(old.m_dwCommandType, wSub == 2 ? 1u : POWERFILTER_NO_COMMAND);
    EXPECT_EQ(old.m_response.GetId(), 10u);
    EXPECT_EQ(old.m_command.GetId(), wSub == 2 ? 11u : VARIABLE_ID_NONE);
    EXPECT_EQ(old.GetReload(), nullptr);
  }
}

TEST_F(PowerFlowTest, AssignCopiesTheCommandAndTheReloadRecordButNotTheReservation) {
  CPowerFilter source = Filter(BEF_DOUBLE, BEF_DIR_ON);
  source.m_dwMode = POWERMDI_MODE_LOCK;
  source.SetReload(new CPowerMDIReload(QV_CVariant(3.0), FALSE, 0, 4));
  // Only the source gets a reservation. The copy must come out without one, so that a reservation
  // has a single holder.
  source.SetSelection(new CVarSelection(pBreaker, 0, 0, 0));
  CPowerFilter copy(plant.get());
  copy.Assign(&source);
  EXPECT_EQ(copy.m_dwMode, POWERMDI_MODE_LOCK);
  EXPECT_EQ(copy.m_response.GetId(), 10u);
  EXPECT_EQ(copy.m_dwCommandType, DWORD{BEF_DOUBLE});
  ASSERT_NE(copy.GetReload(), nullptr);
  // The copy needs a reload record of its own with the same content. With a shared one, taking or
  // replacing it through one filter would pull it away from the other.
  EXPECT_NE(copy.GetReload(), source.GetReload());
  EXPECT_EQ(copy.GetReload()->m_dwVerriegId, 4u);
  EXPECT_EQ(copy.GetSelection(), nullptr);
  CString text;
  copy.Parameter(text, nullptr);
  // The parameter text joins the response variable's name and the mode. The mode shows as its text
  // key "@Lock" because no project is passed for the translation.
  EXPECT_EQ(Utf8(text), " - [Breaker, @Lock]");
}

TEST_F(PowerFlowTest, TheFlowFindsTheGroupAndActionAndTakesTheFiltersReservation) {
  CPowerFilter filter = Filter(BEF_SETPOINT, BEF_DIR_NONE);
  auto* pSelection = new CVarSelection(pBreaker, 0, 0, 1);
  filter.SetSelection(pSelection);
  CPowerProcessFlow flow(plant.get());
  // SetFilter moves the reservation from the filter into the flow, which is why the filter has
  // none on the next line. It also looks up the group through the response variable and the action
  // through the filter's command type and value.
  flow.SetFilter(&filter);
  EXPECT_EQ(filter.GetSelection(), nullptr);
  EXPECT_EQ(flow.GetResponseVariable(), pBreaker);
  EXPECT_EQ(flow.GetCommandGroup(), group.get());
  EXPECT_EQ(flow.GetAction(), pSetValue);
  EXPECT_EQ(flow.GetCommandVariable(), pBreaker);
  EXPECT_TRUE(flow.IsScreenMode(POWERMDI_MODE_CHOOSE));
  // Reserved at the driver on the first Select, then held.
  EXPECT_TRUE(flow.Select());
  EXPECT_EQ(nSelects, 1);
  EXPECT_TRUE(flow.IsSelected());
  // TakeSelection gives back the very object that was put into the filter and leaves the flow
  // without it. From here the test holds the reservation and has to release it.
  EXPECT_EQ(flow.TakeSelection(), pSelection);
  pSelection->Release();
  EXPECT_FALSE(flow.IsSelected());

  // No command asked for: no action; a variable without command group: none either.
  CPowerFilter none = Filter();
  // The flow is used again with another filter, so the action found for the first one must not
  // survive.
  flow.SetFilter(&none);
  EXPECT_EQ(flow.GetAction(), nullptr);
  // The command type and direction are given here, but the variable has no group in which to look
  // for them; without a group, Select must fail too.
  CPowerFilter loose(plant.get(), CProjektVariable(plant.get(), pA), POWERMDI_MODE_CHOOSE, CProjektVariable(plant.get()),
                     BEF_DOUBLE, BEF_DIR_ON);
  flow.SetFilter(&loose);
  EXPECT_EQ(flow.GetCommandGroup(), nullptr);
  EXPECT_FALSE(flow.Select());
}

TEST_F(PowerFlowTest, ACheckIsBuiltExecutedUnlockedAndGuardedByTheFlow) {
  // The interlock has to be in place before the check is built, since the check is what evaluates
  // it for the flow.
  Interlock(*pOn, 1);
  CPowerFilter filter = Filter(BEF_DOUBLE, BEF_DIR_ON);
  CPowerProcessFlow flow(plant.get());
  flow.SetFilter(&filter);
  ASSERT_EQ(flow.GetAction(), pOn);
  // With no check to ask, the flow answers "interlocked", so a command is held back until a check
  // has said otherwise.
  EXPECT_TRUE(flow.IsInterlocked());  // without a check
  ASSERT_TRUE(flow.CreateCheck(0.0, 0, 0, nullptr));
  ASSERT_TRUE(flow.HasCheck());
  EXPECT_EQ(flow.GetCheckState(), 20u);
  EXPECT_TRUE(flow.CanUnlock());
  CString state;
  flow.GetCheckStateText(state, plant.get());
  EXPECT_EQ(Utf8(state), "A is on");
  const DWORD dwBefore = Written();
  // Not reserved: not executed.
  EXPECT_FALSE(flow.Execute());
  EXPECT_TRUE(flow.Select());
  // The reservation is there now, so this refusal comes from the interlock alone. Together with
  // the call before Select it shows that Execute needs both conditions.
  EXPECT_FALSE(flow.Execute());  // interlocked
  // FALSE goes with a successful unlock here: right after it the flow is no longer interlocked and
  // Execute goes through. The result must not be read as a success flag.
  EXPECT_FALSE(flow.UnlockAndCheck());
  EXPECT_FALSE(flow.IsInterlocked());
  EXPECT_TRUE(flow.Execute());
  // The count was taken before the two refused calls, so exactly one more write also proves that
  // neither of them wrote anything.
  EXPECT_EQ(Written(), dwBefore + 1);
  flow.DestroyCheck();
  EXPECT_FALSE(flow.HasCheck());
}

TEST_F(PowerFlowTest, TheScreensQueriesReadTheResponseValueAndTheFilter) {
  CPowerFilter filter = Filter(BEF_DOUBLE, BEF_DIR_ON);
  filter.SetReload(new CPowerMDIReload(QV_CVariant(1.0), FALSE, 0, 3));
  CPowerProcessFlow flow(plant.get());
  // Without a response variable the answer is "locked", the cautious side, just as a missing check
  // counts as interlocked.
  EXPECT_TRUE(flow.IsResponseVariableLocked());  // no response variable yet
  flow.SetFilter(&filter);
  struct Case {
    const char* name;
    bool bStamped;
    ULONGLONG ullStatus;
    BOOL bValid, bBit8, bUndisturbed, bLocked;
  };
  // Two independent questions are mixed here. Valid depends on the time stamp only: the rows with
  // bit 18, 20 or 29 are still valid because they are stamped. Undisturbed depends on those bits
  // only: the row without a value is undisturbed although it is not valid. Bit 8 disturbs neither,
  // and no row makes the variable locked.
  const Case cases[] = {
      {"no value yet", false, 0, FALSE, FALSE, TRUE, FALSE},
      {"selected in the network", true, 1ULL << 8, TRUE, TRUE, TRUE, FALSE},
      {"invalid", true, 1ULL << 18, TRUE, FALSE, FALSE, FALSE},
      {"switched off", true, 1ULL << 20, TRUE, FALSE, FALSE, FALSE},
      {"not updated", true, 1ULL << 29, TRUE, FALSE, FALSE, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    W value(QV_TYPE_INT, 1.0);
    value.SetStatus(c.ullStatus);
    // A time of 0 is what makes a value count as not yet received; any row that is stamped gets
    // 1000 seconds.
    value.SetTimeSek(c.bStamped ? 1000 : 0);
    pBreaker->SetValueW(&value);
    EXPECT_EQ(flow.IsResponseValid(), c.bValid);
    EXPECT_EQ(flow.IsResponseBit8(), c.bBit8);
    EXPECT_EQ(flow.IsResponseUndisturbed(), c.bUndisturbed);
    EXPECT_EQ(flow.IsResponseVariableLocked(), c.bLocked);
  }
  EXPECT_FALSE(flow.IsTwoLevel());
  // The flow asks its action each time instead of keeping a copy, so a change made to the action
  // after SetFilter shows at once.
  pOn->m_bTwoLevel = 1;
  EXPECT_TRUE(flow.IsTwoLevel());
  // This fixture gives the project no lock engine, so the lock map cannot be ready and both
  // queries must cope with its absence.
  EXPECT_EQ(flow.GetLockEngine(), nullptr);
  EXPECT_FALSE(flow.IsLockMapReady());
  flow.SetScreenMode(POWERMDI_MODE_WAIT);
  EXPECT_TRUE(flow.IsScreenMode(POWERMDI_MODE_WAIT));
  EXPECT_EQ(flow.GetScreenMode(), POWERMDI_MODE_WAIT);
  // The new target is written into the flow's filter, where the next lines read it back; the mode
  // set above stays untouched by it.
  flow.SetCommandTarget(CProjektVariable(plant.get(), pA), BEF_LOCK, 1);
  EXPECT_EQ(flow.GetFilter()->m_command.GetId(), 11u);
  EXPECT_EQ(flow.GetFilter()->m_dwCommandType, DWORD{BEF_LOCK});
  // Taking the reload record passes its ownership to the caller, hence the unique_ptr. A second
  // call finds nothing left and gives null.
  std::unique_ptr<CPowerMDIReload> pReload(flow.TakeReloadRecord());
  ASSERT_NE(pReload, nullptr);
  EXPECT_EQ(pReload->m_dwVerriegId, 3u);
  EXPECT_EQ(flow.TakeReloadRecord(), nullptr);
  EXPECT_FALSE(flow.HasCheckState());
  // A flow without filter must still answer its queries: no mode matches, even the one just set,
  // and there is no response variable.
  flow.SetFilter(nullptr);
  EXPECT_FALSE(flow.IsScreenMode(POWERMDI_MODE_WAIT));
  EXPECT_EQ(flow.GetResponseVariable(), nullptr);
}

TEST_F(PowerFlowTest, GetCommandValueGivesTheDirectValueAsRawValue) {
  // The display range 0 to 100 is mapped to the signal range 0 to 1000, so the direct value 42.0
  // becomes the raw value 42 / 100 * 1000 = 420.
  pBreaker->SetSignalMin(0.0);
  pBreaker->SetSignalMax(1000.0);
  pBreaker->SetRangeMin(0.0);
  pBreaker->SetRangeMax(100.0);
  pSetValue->m_byDirection = BEF_DIR_DIR;
  pSetValue->m_dValue = 42.0;
  CPowerFilter filter = Filter(BEF_SETPOINT, BEF_DIR_DIR);
  CPowerProcessFlow flow(plant.get());
  flow.SetFilter(&filter);
  double dValue = -1.0;
  ASSERT_TRUE(flow.GetCommandValue(dValue));
  EXPECT_DOUBLE_EQ(dValue, 420.0);
  // A double command has no value to convert and gives 0.0 with success. As dValue still holds 420
  // from before, the zero must have been written by this call. Without an action the call fails
  // instead.
  flow.SetAction(pOn);
  ASSERT_TRUE(flow.GetCommandValue(dValue));
  EXPECT_DOUBLE_EQ(dValue, 0.0);
  flow.SetAction(nullptr);
  EXPECT_FALSE(flow.GetCommandValue(dValue));
}

TEST_F(PowerFlowTest, TwoFlowsOnTheSameObjectUseTwoConnectionsOfTheirOwn) {
  CVerbindungsListe connections(plant.get());
  // The list is a local object that the project only points to. The inner block ends the flows and
  // their connections first, then the project lets go of the list before it is destroyed.
  plant->SetVerbindungsListe(&connections);
  {
    CPowerFilter filter = Filter(BEF_DOUBLE, BEF_DIR_ON);
    CPowerProcessFlow first(plant.get()), second(plant.get());
    first.Init(&filter);
    second.Init(&filter);
    ASSERT_NE(first.GetConnection(), nullptr);
    ASSERT_NE(second.GetConnection(), nullptr);
    EXPECT_NE(first.GetConnection(), second.GetConnection());
    CString name;
    // The connection's name is built from the flow's address in hexadecimal. Two flows alive at
    // the same time have different addresses, so their names cannot collide even with the same
    // filter.
    name.Format(u"%I64X_PwrCmd", static_cast<ULONGLONG>(reinterpret_cast<DWORD_PTR>(&first)));
    EXPECT_EQ(Utf8(first.GetConnection()->GetName()), Utf8(name));
  }
  plant->SetVerbindungsListe(nullptr);
}

TEST_F(PowerFlowTest, EngineeringErrorsNameTheLinkAndForTheCommandVariableTheGroup) {
  CVerbindungsListe connections(plant.get());
  plant->SetVerbindungsListe(&connections);
  {
    qvtest::ErrorLogCapture log;
    // A double command whose command variable does not exist.
    CBefPara* pOrphan = AddAction(BEF_DOUBLE, BEF_DIR_OFF);
    // Id 99 belongs to no variable and the pointer is null, so the link names something that
    // cannot be resolved. The filter below uses the same id.
    pOrphan->m_variable = CProjektVariable(plant.get(), 99, nullptr);
    CPowerFilter filter(plant.get(), CProjektVariable(plant.get(), pBreaker), POWERMDI_MODE_CHOOSE,
                        CProjektVariable(plant.get(), 99, nullptr), BEF_DOUBLE, BEF_DIR_OFF);
    CPowerProcessFlow flow(plant.get());
    flow.Init(&filter);
    flow.SetAction(pOrphan);
    // Init and SetAction together must leave exactly one line. Its field 1037 names the command
    // group, where the faulty link has to be corrected.
    EXPECT_EQ(log.Field(39), std::vector<std::string>{"Engineering error! Command variable for command input not defined!"});
    EXPECT_EQ(log.Field(1037), std::vector<std::string>{"Breaker group"});
    // A response link that does not resolve, and the screen's report of a missing command group.
    CPowerFilter gone(plant.get(), CProjektVariable(plant.get(), 98, nullptr), POWERMDI_MODE_CHOOSE,
                      CProjektVariable(plant.get()), POWERFILTER_NO_COMMAND, 0);
    flow.SetFilter(&gone);
    flow.AdviseVariables();
    flow.LogNoInterlocking();
    const std::vector<std::string> texts = log.Field(39);
    // The capture keeps growing: index 0 is still the line about the command variable, 1 comes
    // from the response link that does not resolve and 2 from LogNoInterlocking.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "Engineering error! Response variable for window does not exist!");
    EXPECT_EQ(texts[2], "Engineering error! No interlocking defined for response variable.");
    EXPECT_EQ(log.Field(7), (std::vector<std::string>{"CE", "CE", "CE"}));
  }
  plant->SetVerbindungsListe(nullptr);
}

TEST_F(PowerFlowTest, TheMenuSeesTheGroupsActionsUnderTheirCommandNames) {
  // Install puts the services in place for the whole process, so the test takes them out again at
  // its end; otherwise later tests would run with them.
  CVerriegCommandServices::Install();
  CCommandServices& services = CCommandServices::Get();
  pOn->m_wExecuteLevel = 3;
  CMenuCommandGroup* pGroup = services.GetCommandGroup(pBreaker);
  ASSERT_NE(pGroup, nullptr);
  EXPECT_EQ(Utf8(pGroup->GetName()), "Breaker group");
  EXPECT_EQ(pGroup->GetResponseVariable(), nullptr);
  // The group's two actions keep their order: index 0 is the "on" command, index 1 the set value.
  // The first index beyond them gives null.
  ASSERT_EQ(pGroup->GetCommandCount(), 2);
  CMenuCommand* pCommand = pGroup->GetCommand(0);
  EXPECT_EQ(pCommand->GetVariable(), pBreaker);
  EXPECT_EQ(pCommand->GetKind(pBreaker), 1);
  EXPECT_EQ(Utf8(pCommand->GetIdentifierText()), "ID_CMD_DBEF_ON");
  EXPECT_EQ(pCommand->GetLevel(), 3);
  EXPECT_EQ(pCommand->GetAction(), BEF_DIR_ON);
  CString text;
  EXPECT_TRUE(pCommand->GetMenuText(1, text));
  EXPECT_EQ(Utf8(text), Utf8(plant->Translate(u"@Command")) + ": " + Utf8(plant->Translate(u"@ON")));
  EXPECT_EQ(Utf8(pGroup->GetCommand(1)->GetIdentifierText()), "ID_CMD_SVALUE");
  EXPECT_EQ(pGroup->GetCommand(2), nullptr);
  // A predefined name gives type and direction, which find the group's command.
  int nKind = 0, nAction = 0;
  ASSERT_TRUE(services.IsPredefinedCommandName(u"ID_CMD_DBEF_ON", nKind, nAction));
  EXPECT_EQ(pGroup->FindGroupCommand(nKind, nAction), pCommand);
  // The "off" name is known and gives type and direction, but the group has no such action. An
  // unknown name, in contrast, already fails at the lookup of the name.
  ASSERT_TRUE(services.IsPredefinedCommandName(u"ID_CMD_DBEF_OFF", nKind, nAction));
  EXPECT_EQ(pGroup->FindGroupCommand(nKind, nAction), nullptr);
  EXPECT_FALSE(services.IsPredefinedCommandName(u"ID_CMD_OTHER", nKind, nAction));
  EXPECT_EQ(services.GetCommandGroup(pA), nullptr);
  EXPECT_FALSE(services.IsCommandProcessingBusy());
  CVerriegCommandServices::Uninstall();
}

// A menu entry of the breaker's command group: its action number holds the action's index.
class PowerMenuTest : public PowerFlowTest {
 protected:
  // As a member the capture starts with the fixture and collects through the whole test, so loops
  // have to compare counts instead of expecting an empty log.
  qvtest::ErrorLogCapture log;

  // Plays the operator's click: the index travels in the menu item's action number, and the call
  // finds the group through the variable.
  void Run(INT_PTR nIndex) {
    CVynMenuItemBase item(plant.get());
    item.SetActionNumber(static_cast<LONG>(nIndex));
    ExecuteMenuCommand(pBreaker, &item, nullptr);
  }
  size_t Count(const char* pszText) {
    const std::vector<std::string> texts = log.Field(39);
    return static_cast<size_t>(std::count(texts.begin(), texts.end(), pszText));
  }
  bool Logged(const char* pszText) { return Count(pszText) > 0; }
};

// This log line is how the tests recognise that a command was passed on to the command-input
// screen instead of being executed.
constexpr const char* kScreenWanted = "Command execution not possible! Menu has been closed!";

TEST_F(PowerMenuTest, AFreeSingleStepCommandIsExecutedAtOnce) {
  const DWORD dwBefore = Written();
  Run(0);
  EXPECT_EQ(Written(), dwBefore + 1);
  EXPECT_FALSE(Logged(kScreenWanted));
  // The busy mark must be free again once the command is done, or the next menu command would find
  // it still taken.
  EXPECT_FALSE(GetMenuCommandBusy().IsUsed());
}

TEST_F(PowerMenuTest, WhatNeedsTheOperatorGoesToTheCommandInputScreen) {
  struct Case {
    const char* name;
    BYTE byType, byDirection, bTwoLevel, bInterlocked;
  };
  // Each row has one reason why the command cannot run at once: a second step, an interlock to
  // decide on, a value to type in, or a lock.
  const Case cases[] = {
      {"two-level", BEF_DOUBLE, BEF_DIR_ON, 1, 0},
      {"interlocked", BEF_DOUBLE, BEF_DIR_ON, 0, 1},
      {"value to enter", BEF_SETPOINT, BEF_DIR_NONE, 0, 0},
      {"lock", BEF_LOCK, BEF_DIR_NONE, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The check finds the group's first action of a kind, so the interlocked command is "on".
    CBefPara* pAction = c.bInterlocked ? pOn : AddAction(c.byType, c.byDirection);
    pAction->m_bTwoLevel = c.bTwoLevel;
    if (c.bInterlocked) Interlock(*pAction, 1);
    const size_t nBefore = Count(kScreenWanted);
    const DWORD dwBefore = Written();
    // A newly added action is the last one, so its index is the count minus one. The group starts
    // with two actions and grows over the loop: 2 for the two-level command, 3 for the value, 4
    // for the lock; the interlocked case uses index 0.
    Run(c.bInterlocked ? 0 : group->GetActionCount() - 1);
    EXPECT_EQ(Written(), dwBefore);
    // The test's menu has no screen element, so the screen's opening is refused and logged.
    EXPECT_EQ(Count(kScreenWanted), nBefore + 1);
    EXPECT_FALSE(Logged("Command execution failed!"));
  }
}

TEST_F(PowerMenuTest, ASetValueWithDirectValueIsWrittenWithoutTheScreen) {
  // With BEF_DIR_DIR the value comes from the action itself, so nothing is left to ask. The same
  // kind of command with BEF_DIR_NONE goes to the screen in the test above.
  pSetValue->m_byDirection = BEF_DIR_DIR;
  pSetValue->m_dValue = 42.0;
  const DWORD dwBefore = Written();
  Run(1);
  EXPECT_EQ(Written(), dwBefore + 1);
  EXPECT_FALSE(Logged(kScreenWanted));
}

TEST_F(PowerMenuTest, ARefusedReservationIsLoggedAndBuildsNoCheck) {
  // The reservation is refused before anything else happens, so there must be one log entry naming
  // the group and no write.
  bRefuse = true;
  const DWORD dwBefore = Written();
  Run(0);
  EXPECT_EQ(Written(), dwBefore);
  EXPECT_TRUE(Logged("Select cannot be activated!"));
  EXPECT_EQ(log.Field(1037), std::vector<std::string>{"Breaker group"});
}

TEST_F(PowerMenuTest, AnIndexBeyondTheGroupsActionsDoesNothing) {
  const DWORD dwBefore = Written();
  // Valid indexes are 0 and 1, so 2 is the first one outside. 0x10005 has 5 in its low word, which
  // is outside as well. Both must be dropped before a reservation is tried and without a log line.
  Run(2);
  Run(0x10005);  // the kind in the high word is not part of the index
  EXPECT_EQ(Written(), dwBefore);
  EXPECT_EQ(nSelects, 0);
  EXPECT_TRUE(log.Field(39).empty());
}

}  // namespace

// An element's command input: the command-input screen of the variable's command group opens
// through the main window, with a filter on the variable in the start mode that asks for no
// command; the screen's flow then reserves, checks and executes.
namespace {

// A copy of what the message carried, taken while its objects can be read. The mode starts at 99
// so that a missing filter is not mistaken for a real mode; pResponse only points to the fixture's
// variable.
struct OpenedScreen {
  CString picture, project;
  DWORD dwWndType = 0;
  bool bPowerFilter = false;
  CVariableBase* pResponse = nullptr;
  DWORD dwMode = 99, dwCommandType = 0;
  POINT point{};
};
// A window procedure has no access to the fixture, so the results go through this global list.
// SetUp empties it, because it outlives each test.
std::vector<OpenedScreen> g_opened;

LRESULT CALLBACK CommandInputMain(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_COMMAND && wParam == ID_FKT_OPEN_PICTURE && lParam != 0) {
    // For this command lParam is the address of the function object. Everything needed is copied
    // out before returning, and nothing keeps the address.
    auto& function = *reinterpret_cast<CFktBild*>(lParam);
    OpenedScreen opened;
    opened.picture = function.GetBildumschaltung().GetPicture();
    opened.project = function.GetBildumschaltung().GetProjectName();
    opened.dwWndType = function.GetBildumschaltung().GetWndType();
    // The cast leaves bPowerFilter false for no filter or one of another class, so the test can
    // tell a wrong filter from wrong contents.
    if (const auto* pFilter = dynamic_cast<const CPowerFilter*>(function.GetFilter())) {
      opened.bPowerFilter = true;
      opened.pResponse = pFilter->m_response.GetVariable();
      opened.dwMode = pFilter->m_dwMode;
      opened.dwCommandType = pFilter->m_dwCommandType;
    }
    if (function.GetPopupPoint() != nullptr) opened.point = *function.GetPopupPoint();
    g_opened.push_back(opened);
    // A result other than 0 tells the sender that the main window has dealt with the command.
    return 1;
  }
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

class CommandInputTest : public PowerFlowTest {
 protected:
  void SetUp() override {
    PowerFlowTest::SetUp();
    g_opened.clear();
    // Opening needs both the group's picture and its response variable; the tests below take the
    // second away to see the refusal.
    group->m_strPicture = u"BreakerCommands";
    group->m_response = CProjektVariable(plant.get(), pBreaker);
    app.m_pMainWnd = &main.wnd();
    pPreviousProjekt = CProjektListe::Get().GetCurrentProjekt();
    CProjektListe::Get().SetCurrentProjekt(plant.get());
  }
  void TearDown() override {
    // Undone before the base class takes the project down: the list must not keep it as current,
    // and the application must not point to a window that is destroyed with the fixture's members.
    CProjektListe::Get().SetCurrentProjekt(pPreviousProjekt);
    app.m_pMainWnd = nullptr;
    PowerFlowTest::TearDown();
  }
  SETVALUE_ELEMENT_INPUT Input(CVariableRT* pVariable) {
    SETVALUE_ELEMENT_INPUT element;
    element.pVariable = pVariable;
    element.byInputMode = SETVALUE_INPUT_COMMAND;
    element.strElementName = u"Switch";
    element.strScreenName = u"Start";
    return element;
  }

  CProjekt* pPreviousProjekt = nullptr;
  CWinApp app{u"commandinputtest"};
  // Declared after the application, so it is destroyed before it.
  projekt_test::TestMainWindow main{u"CommandInputMain", CommandInputMain};
};

TEST_F(CommandInputTest, TheGroupsCommandInputScreenOpensOnTheVariableInTheStartMode) {
  qvtest::ErrorLogCapture log;
  const DWORD dwBefore = Written();
  OpenCommandInput(nullptr, Input(pBreaker), 120, 80);
  // Stops the test here if no screen was opened, since the next line would read beyond the empty
  // list.
  ASSERT_EQ(g_opened.size(), 1u);
  const OpenedScreen& opened = g_opened[0];
  EXPECT_EQ(Utf8(opened.picture), "BreakerCommands");
  EXPECT_EQ(opened.project, CString(plant->GetName()));
  EXPECT_EQ(opened.dwWndType, DWORD{BILD_TYPE_POWERMDI});
  ASSERT_TRUE(opened.bPowerFilter);
  EXPECT_EQ(opened.pResponse, pBreaker);
  EXPECT_EQ(opened.dwMode, DWORD{POWERMDI_MODE_START});
  EXPECT_EQ(opened.dwCommandType, POWERFILTER_NO_COMMAND);
  EXPECT_EQ(opened.point.x, 120);
  EXPECT_EQ(opened.point.y, 80);
  // Nothing is reserved or written before the operator chooses a command on the screen.
  EXPECT_EQ(nSelects, 0);
  EXPECT_EQ(Written(), dwBefore);
  EXPECT_TRUE(log.Field(39).empty());
}

TEST_F(CommandInputTest, WithoutGroupOrResponseVariableOnlyTheDiagnosisRecordIsWritten) {
  struct Case {
    const char* name;
    CVariableRT* pVariable;
    bool bResponse;
    const char* pszText;
    const char* pszLine;
  };
  // The first row fails because the variable has no group, though the group's response variable is
  // set; the second has a group whose response variable is missing. The expected text and the
  // value of field 4 tell the two refusals apart.
  const Case cases[] = {
      {"no command group", pA, true, "No command group linked to variable of the screen element!", "542"},
      {"no response variable", pBreaker, false, "Response variable does not exist!", "527"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each row, so that every field can be compared with a list of exactly one
    // entry.
    qvtest::ErrorLogCapture log;
    // Set anew in each row, because the second one replaces the link from SetUp by an empty one.
    group->m_response = c.bResponse ? CProjektVariable(plant.get(), pBreaker) : CProjektVariable(plant.get());
    OpenCommandInput(nullptr, Input(c.pVariable), 0, 0);
    EXPECT_TRUE(g_opened.empty());
    EXPECT_EQ(log.Field(39), std::vector<std::string>{c.pszText});
    EXPECT_EQ(log.Field(58), std::vector<std::string>{Utf8(CString(c.pVariable->GetName()))});
    EXPECT_EQ(log.Field(1035), std::vector<std::string>{"Switch"});
    EXPECT_EQ(log.Field(4), std::vector<std::string>{c.pszLine});
  }
}

}  // namespace
