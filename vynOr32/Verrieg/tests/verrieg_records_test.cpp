// The records inside "verriegel.cmp": actions, conditions, interlocking variables and
// interlockings, laid out by hand at each version gate, read and written back; texts, command
// names and the lookups over actions.
#include <gtest/gtest.h>

#include "VerriegTesting.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/VerriegCheck.h"

using namespace verrieg_test;

namespace {

// Project versions passed to Projekt(). The layout helpers take the same numbers, so a record laid
// out by hand must use the version of the project that will write it back.
constexpr WORD k6204 = 6204, k6210 = 6210, k6500 = 6500;

class VerriegRecords : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each TEST_F, so no test shares a root with another.
  projekt_test::ProjektRoot root;

  // The version also goes into the name, so 6500 gives "P6500". Callers keep the result in a local
  // for the whole test, because the records under test are given its raw pointer through get().
  projekt_test::ProjektRoot::Projekt Projekt(WORD wVersion) {
    return root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion);
  }
};

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// One element with operand 1 and the rest at its defaults. It stands for bit 0 of the first
// variable, which is why the snapshot mask expected in General6500() is 1.
void AddBit0Formula(CVerBed& condition) {
  CCombiElement e;
  e.m_wOperand = 1;
  condition.GetFormula().GetElements().Add(e);
}

// An action with every field away from its default and one condition.
void Fill(CBefPara& action) {
  // These values are mirrored byte for byte by Action6500(), so change both together. The text
  // "V1" goes with an id that matches no variable; that keeps the text unchanged on reading.
  action.m_strVariable = u"V1";
  action.m_variable.SetId(9);
  action.m_byType = BEF_DOUBLE;
  action.m_byDirection = BEF_DIR_OFF;
  action.m_bCelBlock = 1;
  action.m_dwTimeout = 45;
  action.m_byCommandState = 0;
  // Bits 32 and 2 are set, one in each half of the 64-bit mask, so losing the upper half or
  // swapping the halves changes the result.
  action.m_ullStateMask = 0x0000000100000004ULL;
  action.m_bActual = 1;
  action.m_strPicture = u"P";
  action.m_wButtonId = 7;
  action.m_bCloseWindow = 1;
  action.m_bTwoHand = 1;
  action.m_bTwoLevel = 0;
  action.m_dwEdgeDelay = 500;
  action.m_bUseQoc = 1;
  action.m_byQoc = 5;
  action.m_dValue = 2.5;
  action.m_wExecuteLevel = 3;
  action.m_wUnlockLevel = 4;
  CVerBed* pCondition = action.AddCondition();
  pCondition->m_strText = u"T";
  pCondition->m_strName = u"N";
  pCondition->m_bUnlock = 1;
  AddBit0Formula(*pCondition);
}

// The bytes expected for an action set up by Fill(). The 12 is the record's sub-version, and the
// last argument of ActionHead() is the number of conditions that follow, here 1.
Bytes Action6500() {
  return ActionHead(k6500, 12, u"V1", 9, BEF_DOUBLE, BEF_DIR_OFF, 1)
      .bytes(Condition(k6500, u"T", 1, true, u"N"))
      .bytes(ActionTail6500());
}

// Loads each proper prefix of the record, from 0 bytes up to size - 1, and expects an archive
// exception each time. A 3-byte record would be tried with 0, 1 and 2 bytes. The full length is
// left out because it must load. T needs a default constructor, and a new object per cut keeps a
// partly loaded one from affecting the next.
template <class T>
void ExpectEveryCutRaises(CProjekt* pProjekt, const Bytes& full) {
  for (size_t n = 0; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    T object;
    ExpectArchiveException(
        [&] { LoadFor(pProjekt, object, Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n))); });
  }
}

}  // namespace

TEST_F(VerriegRecords, AnActionAt6500HoldsEveryFieldAndReadsBackWhole) {
  auto p = Projekt(k6500);
  CBefPara action(p.get());
  Fill(action);
  EXPECT_EQ(StoredFor(p.get(), action), Action6500());

  CBefPara read(p.get());
  LoadFor(p.get(), read, Action6500());
  EXPECT_EQ(Utf8(read.m_strVariable), "V1");  // the link does not resolve: the text stays
  EXPECT_EQ(read.m_variable.GetId(), 9u);
  EXPECT_EQ(read.m_byType, BEF_DOUBLE);
  EXPECT_EQ(read.m_byDirection, BEF_DIR_OFF);
  EXPECT_EQ(read.m_bCelBlock, 1);
  EXPECT_EQ(read.m_dwTimeout, 45u);
  EXPECT_EQ(read.m_byCommandState, 0);
  EXPECT_EQ(read.m_ullStateMask, 0x0000000100000004ULL);
  EXPECT_EQ(Utf8(read.m_strPicture), "P");
  EXPECT_EQ(read.GetButtonId(), 7);
  EXPECT_EQ(read.m_bTwoLevel, 0);
  EXPECT_EQ(read.m_dwEdgeDelay, 500u);
  EXPECT_EQ(read.m_byQoc, 5);
  EXPECT_EQ(read.m_dValue, 2.5);
  EXPECT_EQ(read.m_wExecuteLevel, 3);
  EXPECT_EQ(read.m_wUnlockLevel, 4);
  // An ASSERT rather than an EXPECT, since the lines below dereference condition 0.
  ASSERT_EQ(read.GetConditionCount(), 1);
  EXPECT_EQ(Utf8(read.GetCondition(0)->m_strName), "N");
  EXPECT_EQ(read.GetCondition(0)->GetFormula().GetElements().GetSize(), 1);
  // Writing the loaded action again also covers the fields without a check of their own above,
  // such as m_bActual, m_bTwoHand and m_bUseQoc.
  EXPECT_EQ(StoredFor(p.get(), read), Action6500());
  ExpectEveryCutRaises<CBefPara>(p.get(), Action6500());
}

TEST_F(VerriegRecords, AnActionOf6204NumbersItsConditionsFromTheEndAndHasNoLaterFields) {
  auto p = Projekt(k6204);
  const Bytes bytes = ActionHead(k6204, 12, u"V1", 9, BEF_SINGLE, BEF_DIR_ON, 3)
                          .bytes(Condition(k6204, u"A", 0, false))
                          .bytes(Condition(k6204, u"B", 1, false))
                          .bytes(Condition(k6204, u"C", 0, true))
                          .b(1)
                          .dw(0x20)
                          .dw(0)
                          .b(0);
  CBefPara action(p.get());
  LoadFor(p.get(), action, bytes);
  ASSERT_EQ(action.GetConditionCount(), 3);
  const char* texts[] = {"A", "B", "C"};
  for (INT_PTR n = 0; n < 3; ++n) {
    EXPECT_EQ(Utf8(action.GetCondition(n)->m_strText), texts[n]);
    // Positions 0, 1, 2 carry the numbers 2, 1, 0: the conditions keep the order of the record,
    // while the numbering runs down to 0 at the last one.
    EXPECT_EQ(action.GetCondition(n)->m_nNumber, 2 - n);
  }
  EXPECT_EQ(action.m_ullStateMask, 0x20u);
  // The flag and the delay are later fields that this record does not hold. No value in the tail
  // laid out above is 1000, so the delay is the default and not something read.
  EXPECT_EQ(action.m_bTwoLevel, 1);
  EXPECT_EQ(action.m_dwEdgeDelay, 1000u);
  EXPECT_TRUE(action.m_strPicture.IsEmpty());
  EXPECT_EQ(StoredFor(p.get(), action), bytes);
}

TEST_F(VerriegRecords, AnActionOf6210Point6CarriesASpareByteAfterTheTwoHandFlag) {
  auto p = Projekt(k6210);
  // The last byte is the spare one. 0xEE is neither 0 nor 1, so if it landed unchanged in
  // m_bTwoLevel, the check for 1 below would fail.
  const Bytes bytes = ActionHead(k6210, 6, u"V1", 9, BEF_SETPOINT, BEF_DIR_DIR, 0)
                          .b(1)
                          .dw(0)
                          .dw(0)
                          .b(1)
                          .s(u"Pic")
                          .w(12)
                          .b(1)
                          .b(0)
                          .b(0xEE);
  CBefPara action(p.get());
  // The bytes end with the spare byte, so a load that asked for more would raise here; the
  // shortened copy below shows that it asks for no less.
  LoadFor(p.get(), action, bytes);
  EXPECT_EQ(Utf8(action.m_strPicture), "Pic");
  EXPECT_EQ(action.GetButtonId(), 12);
  EXPECT_EQ(action.m_bCloseWindow, 1);
  EXPECT_EQ(action.m_bTwoLevel, 1);
  // Read exactly to the end: the spare byte is taken, nothing beyond it.
  ExpectArchiveException([&] {
    Bytes shorter(bytes.begin(), bytes.end() - 1);
    CBefPara cut(p.get());
    LoadFor(p.get(), cut, shorter);
  });
}

TEST_F(VerriegRecords, AnInterlockingVariableBefore6200Point2BuildsItsLinkFromTheName) {
  auto p = Projekt(k6500);
  CVerVar variable(p.get());
  // The version inside the record, 6200, decides how it is read, although the project is at 6500.
  // The stored id 77 must not end up in the link.
  LoadFor(p.get(), variable, Lay().w(6200).w(1).s(u"Pump").dw(77));
  EXPECT_EQ(Utf8(variable.m_strText), "Pump");
  EXPECT_NE(variable.m_link.GetId(), 77u);
  // The same object is loaded a second time, so the link built from "Pump" has to give way to the
  // stored id 12.
  LoadFor(p.get(), variable, Variable(u"Valve", 12));
  EXPECT_EQ(variable.m_link.GetId(), 12u);
  EXPECT_EQ(StoredFor(p.get(), variable), Bytes(Variable(u"Valve", 12)));
}

namespace {

// A general interlocking at 6500.7 with one action of one condition and one variable.
Bytes General6500() {
  return Lay()
      .w(7)
      .w(6500)
      .w(7)
      .s(u"G1")
      .dw(5)
      .s(u"R")
      .bytes(Link(0))
      .b(1)
      .b(2)
      .bytes(Snapshots({1}))
      .dw(1)
      .bytes(Action6500())
      .dw(1)
      .bytes(Variable(u"X", 0))
      .b(1)
      .b(1)
      .b(0)
      .s(u"Pic")
      .bytes(Link(0))
      .w(0);
}

}  // namespace

TEST_F(VerriegRecords, AGeneralInterlockingAt6500Point7ReadsAndWritesBackWhole) {
  auto p = Projekt(k6500);
  CVerrieg verrieg(p.get(), TRUE);
  verrieg.SetName(u"G1");
  verrieg.SetId(5);
  verrieg.m_strResponseText = u"R";
  verrieg.m_bDesiredDirection = 1;
  verrieg.m_byWatchdog = VERRIEG_WATCH_RESPONSE;
  verrieg.m_bModal = 1;
  verrieg.m_strPicture = u"Pic";
  Fill(*verrieg.AddAction());
  verrieg.AddVariable()->m_strText = u"X";
  // The snapshot masks come from the conditions when the record is written.
  EXPECT_EQ(StoredFor(p.get(), verrieg), General6500());

  CVerrieg read;
  read.SetProjekt(p.get());
  LoadFor(p.get(), read, General6500());
  // The object was made without the general flag, so the answer comes from the record. The older
  // records further down give FALSE for an object made the same way.
  EXPECT_TRUE(read.IsGeneral());
  EXPECT_EQ(Utf8(read.GetName()), "G1");
  EXPECT_EQ(read.GetId(), 5u);
  EXPECT_EQ(read.m_byWatchdog, VERRIEG_WATCH_RESPONSE);
  EXPECT_EQ(read.m_bModal, 1);
  EXPECT_EQ(read.GetActionCount(), 1);
  // The loaded action has to point at the object it was read into; the pointer is no part of the
  // record and is set while loading.
  EXPECT_EQ(read.GetAction(0)->m_pOwner, &read);
  EXPECT_EQ(read.GetVariableCount(), 1);
  EXPECT_EQ(read.GetSnapshots().ElementAt(0).m_dwValueMask, 1u);
  EXPECT_EQ(StoredFor(p.get(), read), General6500());
  ExpectEveryCutRaises<CVerrieg>(p.get(), General6500());
}

TEST_F(VerriegRecords, OlderInterlockingRecordsCountAs6204) {
  auto p = Projekt(k6204);
  struct Case {
    WORD wSub;
    Bytes bytes;
    const char* response;
  };
  // Sub-version 4: no tag, snapshots of element version 1, a command group without actions.
  const Bytes sub4 = Lay().w(4).s(u"C1").dw(0).s(u"Resp").bytes(Link(0, k6204)).b(0).b(1).w(1).dw(1).dw(0).dw(0).dw(0).dw(0).dw(0).b(0);
  // Sub-version 3: a word before the response link, which is built from the text as a name.
  const Bytes sub3 = Lay().w(3).s(u"C1").dw(0).s(u"Resp").dw(0xDEAD).b(0).b(1).w(0).dw(0).dw(0).b(0);
  for (const Case& c : {Case{4, sub4, "Resp"}, Case{3, sub3, "Resp"}}) {
    SCOPED_TRACE(c.wSub);
    CVerrieg read;
    read.SetProjekt(p.get());
    // Set beforehand to values the old records do not contain. The load must reset both fields, or
    // an object used again would keep settings from its earlier contents.
    read.m_bModal = 1;
    read.m_strPicture = u"old";
    // Has to be alive during the load. With this kind a group's snapshots stay as stored, whereas
    // the run-time load in the next test appends one for the response.
    ApplicationKind editing(1);
    LoadFor(p.get(), read, c.bytes);
    EXPECT_FALSE(read.IsGeneral());
    EXPECT_EQ(read.GetActionCount(), 0);  // a command group gets no action
    EXPECT_EQ(Utf8(read.m_strResponseText), c.response);
    EXPECT_EQ(read.m_byWatchdog, 1);
    EXPECT_EQ(read.m_bModal, 0);
    EXPECT_TRUE(read.m_strPicture.IsEmpty());
  }
  CVerrieg read;
  read.SetProjekt(p.get());
  ApplicationKind editing(1);
  LoadFor(p.get(), read, sub4);
  // A project at 6204 writes sub-version 4, so only that record can come back unchanged; one of
  // sub-version 3 is read but not written in its old form.
  EXPECT_EQ(StoredFor(p.get(), read), sub4);
}

TEST_F(VerriegRecords, AGeneralInterlockingWithoutActionsGetsOneAndAtRunTimeAGroupGetsAResponseSnapshot) {
  auto p = Projekt(k6500);
  CVerrieg general(p.get(), TRUE);
  CVerrieg group(p.get(), FALSE);
  // One variable makes the later count of snapshots telling: index 0 belongs to the variable and
  // index 1 to the response, giving 2.
  group.AddVariable();
  const Bytes generalBytes = StoredFor(p.get(), general);
  const Bytes groupBytes = StoredFor(p.get(), group);

  CVerrieg readGeneral, readGroup;
  readGeneral.SetProjekt(p.get());
  readGroup.SetProjekt(p.get());
  LoadFor(p.get(), readGeneral, generalBytes);
  LoadFor(p.get(), readGroup, groupBytes);
  // The action is added by the load itself and gets its owner like one read from the record. The
  // group stays at 0 actions.
  EXPECT_EQ(readGeneral.GetActionCount(), 1);
  EXPECT_EQ(readGeneral.GetAction(0)->m_pOwner, &readGeneral);
  EXPECT_EQ(readGroup.GetActionCount(), 0);
  ASSERT_EQ(readGroup.GetSnapshots().GetSize(), 2);
  EXPECT_EQ(readGroup.GetSnapshots().ElementAt(1).m_dwValueMask, 1u);

  // At run time each variable needs its snapshot: a record of sub-version 2 has none.
  const Bytes sub2 = Lay().w(2).s(u"C").dw(0).s(u"").dw(0).b(0).b(0).dw(0).dw(1).bytes(Variable(u"X", 0)).b(0);
  CVerrieg damaged;
  damaged.SetProjekt(p.get());
  ExpectArchiveException([&] { LoadFor(p.get(), damaged, sub2); });
}

TEST_F(VerriegRecords, ActionTextsNamesAndKinds) {
  auto p = Projekt(k6500);
  CBefPara action(p.get());
  action.m_strVariable = u"Q1";
  struct Case {
    BYTE byType, byDirection, byState;
    double dValue;
    const char* text0;
    const char* text1;
    const char* name;
    int nKind;
  };
  // text0 includes the variable and text1 leaves it out. A command state of 0 shows up as ",0"
  // after the direction, while 1 adds nothing. The value is printed for a setpoint with
  // BEF_DIR_DIR but not for one with BEF_DIR_NONE.
  const Case cases[] = {
      {BEF_DOUBLE, BEF_DIR_ON, 0, 0, "Double command: Q1 [ON,0]", "Double command [ON,0]", "ID_CMD_DBEF_ON", 1},
      {BEF_SINGLE, BEF_DIR_OFF, 1, 0, "Single command: Q1 [Off]", "Single command [Off]", "ID_CMD_EBEF_OFF", 1},
      {BEF_SETPOINT, BEF_DIR_DIR, 1, 1.5, "Setpoint input: Q1 [DIR],1.500000", "Setpoint input [DIR]",
       "ID_CMD_SVALUE_DIR", 2},
      {BEF_SETPOINT, BEF_DIR_NONE, 1, 1.5, "Setpoint input: Q1", "Setpoint input", "ID_CMD_SVALUE", 2},
      {BEF_MANUAL, BEF_DIR_NONE, 1, 0, "Manual correction: Q1 [Set value]", "Manual correction [Set value]",
       "ID_CMD_UPD_NONE", 3},
      {BEF_LOCK, BEF_DIR_ON, 1, 0, "Lock: Q1", "Lock", "ID_CMD_LOCK", 13},
      {BEF_BLOCK, BEF_DIR_DIST, 1, 0, "Block: Q1", "Block", "ID_CMD_BLOCK", 6},
      {BEF_REVISION, BEF_DIR_ON, 1, 0, "revision: Q1 [ON]", "revision [ON]", "ID_CMD_REV_ON", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text0);
    action.m_byType = c.byType;
    action.m_byDirection = c.byDirection;
    action.m_byCommandState = c.byState;
    action.m_dValue = c.dValue;
    EXPECT_EQ(Utf8(action.GetText(0)), c.text0);
    EXPECT_EQ(Utf8(action.GetText(1)), c.text1);
    CString name;
    EXPECT_TRUE(action.GetCommandName(name));
    EXPECT_EQ(Utf8(name), c.name);
    BYTE byType = 0, byDirection = 0;
    EXPECT_TRUE(CBefPara::FindCommandName(name, byType, byDirection));
    // Only the type is compared. The names for lock and block contain no direction, so the one set
    // on the action cannot be recovered from them.
    EXPECT_EQ(byType, c.byType);
    EXPECT_EQ(action.GetCommandKind(nullptr), c.nKind);
  }
  // Setpoints have names for BEF_DIR_DIR and BEF_DIR_NONE, as in the table; with BEF_DIR_ON there
  // is none and the lookup reports FALSE.
  action.m_byType = BEF_SETPOINT;
  action.m_byDirection = BEF_DIR_ON;
  CString name;
  EXPECT_FALSE(action.GetCommandName(name));
}

TEST_F(VerriegRecords, FindActionAndConflicts) {
  auto p = Projekt(k6500);
  CVerrieg group(p.get(), FALSE);
  // Appends one action and returns it for later comparison. The order of the calls fixes the
  // indexes 0 to 6 that CheckActionConflict() is given below, so a new action belongs at the end.
  auto add = [&](BYTE byType, BYTE byDirection, DWORD dwVariable, ULONGLONG ullMask = 0, BYTE byState = 1) {
    CBefPara* pAction = group.AddAction();
    pAction->m_byType = byType;
    pAction->m_byDirection = byDirection;
    pAction->m_variable.SetId(dwVariable);
    pAction->m_ullStateMask = ullMask;
    pAction->m_byCommandState = byState;
    return pAction;
  };
  CBefPara* pDoubleOn = add(BEF_DOUBLE, BEF_DIR_ON, 1);
  CBefPara* pStatus = add(BEF_STATUS, BEF_DIR_NONE, 1, 0x6);
  CBefPara* pManual = add(BEF_MANUAL, BEF_DIR_DIR, 1);
  CBefPara* pRelease = add(BEF_RELEASE, BEF_DIR_NONE, 1);
  add(BEF_DOUBLE, BEF_DIR_OFF, 1, 0, 1);  // same command state as the first: conflict 7975
  add(BEF_SINGLE, BEF_DIR_ON, 1);          // a single beside double commands: 6931
  add(BEF_RELEASE, BEF_DIR_NONE, 2);       // another variable: no conflict

  struct Case {
    int nKind;
    ULONGLONG ullValue;
    CBefPara* pExpected;
  };
  // The links resolve to no variable, so every action is one of the null variable.
  for (const Case& c : {Case{1, BEF_DIR_ON, pDoubleOn}, Case{2, BEF_DIR_DIR, pManual}, Case{3, BEF_DIR_DIR, pManual},
                        Case{8, 0, pStatus}, Case{8, 0x2, pStatus}, Case{8, 0x8, nullptr}, Case{5, 0, pRelease},
                        Case{12, 0, nullptr}, Case{15, 0, nullptr}}) {
    SCOPED_TRACE(c.nKind);
    EXPECT_EQ(group.FindAction(nullptr, c.nKind, c.ullValue), c.pExpected);
  }
  // Of two conflicting actions the later one is reported: index 0 gives 0 although index 4 clashes
  // with it. Index 6 repeats the release at 3 but has variable id 2, and differing ids are enough
  // to keep them apart even though neither link resolves.
  EXPECT_EQ(group.CheckActionConflict(0), 0u);
  EXPECT_EQ(group.CheckActionConflict(3), 0u);
  EXPECT_EQ(group.CheckActionConflict(4), 7975u);
  EXPECT_EQ(group.CheckActionConflict(5), 6931u);
  EXPECT_EQ(group.CheckActionConflict(6), 0u);
  EXPECT_EQ(group.FindActionFor(nullptr, BEF_RELEASE, 0, FALSE), pRelease);
}

TEST_F(VerriegRecords, AConditionsFormulaCompilesIntoTheTokensWhoseBitsTheSnapshotsTakeWhenWritten) {
  auto p = Projekt(k6500);
  CVerrieg verrieg(p.get(), TRUE);
  verrieg.AddVariable();
  verrieg.AddVariable();
  CVerBed* pCondition = verrieg.AddAction()->AddCondition();
  // X01.00 means the first variable, bit 0, and X02.01 the second variable, bit 1. Variables count
  // from 1 and bits from 0, which gives mask 0x1 in snapshot 0 and 0x2 in snapshot 1. The AND adds
  // no element of its own.
  EXPECT_EQ(pCondition->SetFormula(u"X01.00 AND X02.01"), 0);
  EXPECT_EQ(pCondition->GetFormula().GetElements().GetSize(), 2);
  verrieg.PrepareSnapshots();
  EXPECT_EQ(verrieg.GetSnapshots().ElementAt(0).m_dwValueMask, 0x1u);
  EXPECT_EQ(verrieg.GetSnapshots().ElementAt(1).m_dwValueMask, 0x2u);
  // A text that does not compile leaves the condition without tokens, which never blocks.
  EXPECT_EQ(pCondition->SetFormula(u"X01.00 AND ("), 0);
  EXPECT_EQ(pCondition->GetFormula().GetElements().GetSize(), 0);
  // The masks are worked out afresh on each call, so bits of the earlier formula disappear once
  // its elements are gone.
  verrieg.PrepareSnapshots();
  EXPECT_EQ(verrieg.GetSnapshots().ElementAt(0).m_dwValueMask, 0u);
}

TEST(TopVerCheck, TheRequestWritesItsFieldsAndDataBlockAndRefusesABlockBeyondTheBytes) {
  CTopVerCheck top;
  EXPECT_EQ(top.m_dwResult, TOPCHECK_LOCKED);  // a new request
  top.m_dwElement = 0x01020304;
  top.m_dwDirection = 1;
  top.m_dwData = 0xFFFFFFFE;
  top.m_wRule = 0x0506;
  top.m_dwResult = TOPCHECK_UNLOCKABLE;
  const BYTE block[] = {0xA1, 0xA2, 0xA3};
  top.SetData(block, 3);
  // The fields take 4 + 4 + 4 + 2 + 4 bytes, the block size another 4, then the block follows. The
  // 16 is TOPCHECK_UNLOCKABLE as written.
  const Bytes expected = archive_bytes::Lay().dw(0x01020304).dw(1).dw(0xFFFFFFFE).w(0x0506).dw(16).dw(3).b(0xA1).b(0xA2).b(0xA3);
  EXPECT_EQ(Stored([&](CArchive& ar) { top.Serialize(ar); }), expected);

  CTopVerCheck read;
  Loaded(expected, [&](CArchive& ar) { read.Serialize(ar); });
  CTopVerCheck copy(read);  // the copy has a block of its own
  // Emptying the source after the copy was made shows that the two share no block: the copy must
  // still write all 3 bytes.
  read.SetData(nullptr, 0);
  EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), expected);
  // Starts at 99 so that the 0 checked below can only have been written by GetData().
  DWORD dwSize = 99;
  EXPECT_EQ(read.GetData(dwSize), nullptr);
  EXPECT_EQ(dwSize, 0u);

  // An empty block is written as its size alone; a size beyond the bytes is refused.
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }).size(), 22u);
  // The size field claims 0x7FFFFFFF bytes while a single one follows, so the load has to end in
  // an archive exception instead of a filled block.
  Bytes absurd = archive_bytes::Lay().dw(1).dw(1).dw(0).w(0).dw(1).dw(0x7FFFFFFF).b(0);
  CTopVerCheck refused;
  ExpectArchiveException([&] { Loaded(absurd, [&](CArchive& ar) { refused.Serialize(ar); }); });
}
