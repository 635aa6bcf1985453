// The records of the shared reaction matrices laid out by hand: states at each layout gate,
// states with sub-states, the five kinds, the legacy forms, the chain states and the manager.
#include <gtest/gtest.h>

#include "ReaMaTesting.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

using namespace reama_test;

namespace {

// One layout with the values that reading it has to give. Values that are the same in all layouts
// stand in the loop; the schema is kept apart because it belongs to the class tag.
struct StateCase {
  const char* name;
  WORD wSchema;
  Bytes fields;  // the record after the class tag
  DWORD dwFunction;
  DWORD dwDelay;
  const char16_t* pszUser1;
  const char16_t* pszHelpFile;
};

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

}  // namespace

// The same state is laid out in five ways, and each must read back with the same values, except
// that texts a layout lacks come out empty. Afterwards it is written for projects of two versions.
TEST_F(ReaMaTest, AStateRecordIsReadInTheLayoutOfItsSchemaAndSubVersion) {
  Lay full;
  StatePart(full, 0x201, u"Hot", 7);
  Lay w5;
  // The leading 5 is the sub-version. Then come status, colour, group, class and text, the
  // function link, the delay and the two user properties; the record ends before the help texts.
  w5.w(5).dw(0x201).dw(0xFF).w(2).w(3).s(u"Hot");
  FunctionLink(w5, 7).dw(4).s(u"U1").s(u"U2");
  Lay w1;
  // In this layout the function is a bare number and the delay a single byte. Nothing follows.
  w1.w(1).dw(0x201).dw(0xFF).w(2).w(3).s(u"Hot").dw(7).b(4);
  Lay s3;
  // The text fills a fixed 80 bytes: three letters and 77 zeros.
  s3.dw(0x201).dw(0xFF).w(2).w(3).bytes(Bytes{'H', 'o', 't'}).bytes(Bytes(77, 0)).dw(7).b(4);
  Lay s8;
  // Starts straight with the tag 6500/6, without the word that schema 7 puts in front of it.
  s8.w(6500).w(6).dw(0x201).dw(0xFF).w(2).w(3).s(u"Hot");
  FunctionLink(s8, 7).dw(4).s(u"U1").s(u"U2").s(u"H.CHM").s(u"42");
  const StateCase cases[] = {
      {"schema 7, sub-version 6", 7, full, 7, 4, u"U1", u"H.CHM"},
      {"sub-version 5: no help texts", 7, w5, 7, 4, u"U1", u""},
      {"sub-version 1: function number, one-byte delay", 7, w1, 7, 4, u"", u""},
      {"schema 3: 80-byte 8-bit text, no sub-version word", 3, s3, 7, 4, u"", u""},
      {"schema 8: the tag without the word", 8, s8, 7, 4, u"U1", u"H.CHM"},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Lay bytes;
    // The schema travels in the class tag, so the same reading code sees a different schema for
    // each case.
    bytes.newClass("CZustand", c.wSchema).bytes(c.fields);
    auto pState = ReadObjectAs<CZustand>(p6500.get(), bytes);
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->GetRecordSchema(), c.wSchema);
    EXPECT_EQ(pState->GetStatus(), 0x201u);
    EXPECT_EQ(pState->GetColorValue(), 0xFFu);
    EXPECT_EQ(pState->GetGroupIndex(), 2);
    EXPECT_EQ(pState->GetClassIndex(), 3);
    EXPECT_EQ(Utf8(pState->GetText()), "Hot");
    EXPECT_EQ(pState->GetFunction().GetFktNr(), c.dwFunction);
    // Some of the layouts hold just the function's number, so the project has to come from the one
    // the record is read for.
    EXPECT_EQ(pState->GetFunction().GetProjekt(), p6500.get());
    EXPECT_EQ(pState->GetDelayTime(), c.dwDelay);
    EXPECT_EQ(pState->GetUserProperty1(), CString(c.pszUser1));
    EXPECT_EQ(pState->GetHelpFile(), CString(c.pszHelpFile));
  }
  // Written: always the current layout of the project.
  auto pState = ReadObjectAs<CZustand>(p6500.get(), Lay().newClass("CZustand", 7).bytes(full));
  // Written bytes must equal the bytes read, field for field.
  EXPECT_EQ(WrittenObject(p6500.get(), *pState), Lay().newClass("CZustand", 7).bytes(full).get());
  // The project's version decides the layout written: for 6200 it is sub-version 5, which has no
  // place for the help texts although the state has them. The class schema stays 7.
  auto p6200 = root.Make("P6200", projekt_test::kGuidTextB, 6200);
  Lay w5For6200;
  w5For6200.w(5).dw(0x201).dw(0xFF).w(2).w(3).s(u"Hot").w(6200).w(1).b(0).w(6200).w(1).dw(7).dw(4).s(u"U1").s(u"U2");
  CZustand plain(p6200.get());
  plain.Assign(*pState);
  // A function link carries its project, so the state gets one made for p6200 with the same number
  // 7.
  CProjektFunktion function(p6200.get());
  function.SetFktNr(7);
  plain.SetFunction(function);
  EXPECT_EQ(WrittenObject(p6200.get(), plain), Lay().newClass("CZustand", 7).bytes(w5For6200).get());
}

TEST_F(ReaMaTest, AReactionStateHoldsItsNineteenConditionsBehindTheirGates) {
  // Neighbouring numbers of the same size get different values, so that two swapped fields would
  // show.
  Conditions c;
  c.dwCheckArt = 4;
  c.dAlarm = 10.0;
  c.dwWert = 5;
  c.dwMaske = 0xF;
  c.dwStatusStd = 0x10;
  c.dwMaskeStd = 0x30;
  c.dBis = 20.0;
  c.wAllValues = 1;
  c.dwFlanke = 2;
  c.dwFlankeStd = 3;
  c.byCounter = 4;
  c.dwStatusExt = 6;
  c.dwMaskeExt = 7;
  c.dwFlankeExt = 8;
  c.dHysterese = 1.5;
  c.text = u"DE*";
  c.byCase = 1;
  c.byWildcards = 1;
  Lay full;
  StatePart(full.newClass("CReaZustand", 7), 0x201, u"Hot", 7);
  ConditionPart(full, c);
  auto pState = ReadObjectAs<CReaZustand>(p6500.get(), full);
  ASSERT_NE(pState, nullptr);
  EXPECT_EQ(pState->m_dwCheckArt, 4u);
  EXPECT_EQ(pState->m_dReaAlarmBis, 20.0);
  // The extended half lies above the standard one: 6 and 0x10 combine to 0x600000010. Mask and
  // edge are put together in the same way.
  EXPECT_EQ(pState->WantedStatus(), 0x600000010ull);
  EXPECT_EQ(pState->StatusMask(), 0x700000030ull);
  EXPECT_EQ(pState->StatusEdge(), 0x800000003ull);
  EXPECT_EQ(pState->m_byCounter, 4);
  EXPECT_EQ(pState->m_dHysterese, 1.5);
  EXPECT_EQ(Utf8(pState->m_strReaStringValue), "DE*");
  EXPECT_TRUE(pState->m_bCaseSensitive);
  EXPECT_TRUE(pState->m_bWildcards);
  EXPECT_EQ(WrittenObject(p6500.get(), *pState), full.get());

  // Schema 6 tagged 6200/3: the text value and its case, no wildcard flag.
  Lay s6;
  StatePart(s6.newClass("CReaZustand", 6), 0, u"S", 0);
  // The record ends with the text value and one byte for its case. With no byte left for the
  // wildcards, that flag must come out false.
  s6.w(6200).w(3).dw(1).d(5.0).dw(0).dw(0).dw(0).dw(0).d(0.0).w(0).dw(2).dw(3).b(4).dw(6).dw(7).dw(8).d(0.5).s(u"AB").b(1);
  pState = ReadObjectAs<CReaZustand>(p6500.get(), s6);
  ASSERT_NE(pState, nullptr);
  EXPECT_EQ(pState->StatusEdge(), 0x800000003ull);
  EXPECT_EQ(pState->m_dHysterese, 0.5);
  EXPECT_EQ(Utf8(pState->m_strReaStringValue), "AB");
  EXPECT_TRUE(pState->m_bCaseSensitive);
  EXPECT_FALSE(pState->m_bWildcards);

  // Schema 5 tagged with the sub-version 1 alone: no extended status, no hysteresis, no text
  // value; schema 1 neither edges nor counter.
  Lay s5;
  StatePart(s5.newClass("CReaZustand", 5), 0, u"S", 0);
  // The lone word 1 takes the place of the two-word tag. The fields stop after the counter, 4.
  s5.w(1).dw(1).d(5.0).dw(0).dw(0).dw(0).dw(0).d(0.0).w(0).dw(2).dw(3).b(4);
  pState = ReadObjectAs<CReaZustand>(p6500.get(), s5);
  ASSERT_NE(pState, nullptr);
  // No extended edge was read, so the upper half is 0 and the standard edge 3 is the whole value.
  EXPECT_EQ(pState->StatusEdge(), 3u);
  EXPECT_EQ(pState->m_byCounter, 4);
  EXPECT_EQ(pState->m_dHysterese, 0.0);
  Lay s1;
  // At schema 1 the state part has no sub-version word, an 80-byte text, a function number and a
  // one-byte delay.
  s1.newClass("CReaZustand", 1).dw(0).dw(0).w(0).w(0).bytes(Bytes(80, 0)).dw(0).b(0);
  // The hysteresis 0.25 follows directly on the word before it. A reader that expected edges or a
  // counter there would take its bytes for them and get a wrong hysteresis.
  s1.dw(2).d(7.0).dw(0).dw(0).dw(0).dw(0).d(0.0).w(0).d(0.25).s(u"").b(0).b(0);
  pState = ReadObjectAs<CReaZustand>(p6500.get(), s1);
  ASSERT_NE(pState, nullptr);
  EXPECT_EQ(pState->m_dwCheckArt, 2u);
  EXPECT_EQ(pState->m_dReaAlarm, 7.0);
  EXPECT_EQ(pState->m_dHysterese, 0.25);
}

TEST_F(ReaMaTest, AStateWithSubStatesHoldsThemAfterItsOwnRecordAndRefusesOtherClasses) {
  auto* pHolder = new CReaUnterZustand(p6500.get());
  pHolder->SetText(u"Main");
  pHolder->AddSubState(MakeState(p6500.get(), 0, u"Sub"));
  std::unique_ptr<CReaUnterZustand> holder(pHolder);
  Lay bytes;
  // Order of the record: the holder's own state part and conditions, a tag, the number of
  // sub-states, then each sub-state as an object with its class tag.
  StatePart(bytes.newClass("CReaUnterZustand", 7), 0, u"Main", 0);
  Lay sub;
  StatePart(sub.newClass("CReaZustand", 7), 0, u"Sub", 0);
  // Written defaults for the fields StatePart does not set.
  holder->SetColorValue(0xFF);
  holder->SetGroupIndex(2);
  holder->SetClassIndex(3);
  holder->SetDelayTime(4);
  holder->SetUserProperty1(u"U1");
  holder->SetUserProperty2(u"U2");
  holder->SetHelpFile(u"H.CHM");
  holder->SetHelpTopic(u"42");
  auto* pSub = static_cast<CReaZustand*>(holder->GetSubState(1));
  // Assign brings the holder's values, its text included, so the sub-state's own text has to be
  // set afterwards.
  pSub->Assign(*holder);
  pSub->SetText(u"Sub");
  // The dword 1 is the number of real sub-states; the state itself is not counted in the record,
  // unlike in GetSubStateCount. The ConditionPart on the next line completes the sub-state, not
  // the holder.
  ConditionPart(bytes, {}).w(6500).w(1).dw(1).bytes(sub);
  ConditionPart(bytes, {});
  EXPECT_EQ(WrittenObject(p6500.get(), *holder), bytes.get());
  auto pRead = ReadObjectAs<CReaUnterZustand>(p6500.get(), bytes);
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->GetSubStateCount(), 2);
  EXPECT_EQ(Utf8(pRead->GetSubState(1)->GetText()), "Sub");
  // A number behind the last sub-state gives the shared empty state instead of null.
  EXPECT_EQ(pRead->GetSubState(2), &CMatrix::GetEmptyState());

  // A sub-state that is itself a holder is refused.
  Lay nested;
  StatePart(nested.newClass("CReaUnterZustand", 7), 0, u"Main", 0);
  // 0x8001 is the archive's short reference to the first class it has met, here CReaUnterZustand
  // itself. The sub-state is therefore a holder too.
  ConditionPart(nested, {}).w(6500).w(1).dw(1).w(0x8001);
  StatePart(nested, 0, u"Sub", 0);
  ConditionPart(nested, {}).w(6500).w(1).dw(0);
  ExpectArchiveException([&] { ReadObjectAs<CReaUnterZustand>(p6500.get(), nested); });
  // A count beyond the bytes left is refused before anything is read.
  Lay absurd;
  StatePart(absurd.newClass("CReaUnterZustand", 7), 0, u"Main", 0);
  // A million sub-states are announced and no byte follows.
  ConditionPart(absurd, {}).w(6500).w(1).dw(1000000);
  ExpectArchiveException([&] { ReadObjectAs<CReaUnterZustand>(p6500.get(), absurd); });
}

TEST_F(ReaMaTest, SubStatesAreAddedRemovedAndMovedInPlaceOfTheirState) {
  // Held as a plain pointer because adding and removing sub-states can exchange the object. The
  // caller has to go on with the pointer each call returns.
  CZustand* pState = MakeState(p6500.get(), 0, u"A");
  auto* pPlain = static_cast<CReaZustand*>(pState);
  // A plain state has no room for sub-states, so a holder takes its place. pPlain is not used
  // after this call.
  CReaZustand* pHolder = pPlain->AddSubState(MakeState(p6500.get(), 0, u"S1"));
  ASSERT_NE(dynamic_cast<CReaUnterZustand*>(pHolder), nullptr);
  EXPECT_EQ(pHolder->GetSubStateCount(), 2);
  pHolder = pHolder->AddSubState(MakeState(p6500.get(), 0, u"S2"));
  // Sub-state 1 has just the state itself above it, and 2 is the last. Both moves are refused and
  // the order stays S1, S2 until the third call swaps them.
  EXPECT_FALSE(pHolder->MoveSubStateAt(1, TRUE));
  EXPECT_FALSE(pHolder->MoveSubStateAt(2, FALSE));
  EXPECT_TRUE(pHolder->MoveSubStateAt(2, TRUE));
  EXPECT_EQ(Utf8(pHolder->GetSubState(1)->GetText()), "S2");
  // NextSubState moves the number on by reference. From 0 it gives 1 and 2, then returns false and
  // leaves 0xFFFF as the end mark.
  WORD wSub = 0;
  std::vector<WORD> walked{wSub};
  while (pHolder->NextSubState(wSub)) walked.push_back(wSub);
  EXPECT_EQ(walked, (std::vector<WORD>{0, 1, 2}));
  EXPECT_EQ(wSub, 0xFFFF);
  {
    // The copy is destroyed at the end of this block. The original's sub-state is read after that,
    // which shows that the copy had sub-states of its own.
    std::unique_ptr<CZustand> pCopy(pHolder->Clone());
    EXPECT_EQ(pCopy->GetSubStateCount(), 3);
  }
  EXPECT_EQ(Utf8(pHolder->GetSubState(2)->GetText()), "S1");
  // Number 0 is the state itself and cannot be removed; the same object comes back.
  EXPECT_EQ(pHolder->RemoveSubState(0), pHolder);
  pHolder = pHolder->RemoveSubState(1);
  // Number 1 again, since the remaining sub-state moved up. With the last one gone the holder
  // turns back into a plain state that keeps the text "A".
  pHolder = pHolder->RemoveSubState(1);
  EXPECT_EQ(dynamic_cast<CReaUnterZustand*>(pHolder), nullptr);
  EXPECT_EQ(Utf8(pHolder->GetText()), "A");
  // No matrix ever took this state over, so the test releases the object it was handed last.
  delete pHolder;
}

TEST_F(ReaMaTest, TheLegacyMatrixFormReadsItsStatesFromFixedRecords) {
  LegacyRecord first;
  // The offsets are checked through the fields they fill: 0 is the kind of check, 4 the status, 8
  // the limit, 44 the text, 204 the function, 228 the marker, 230 the counter and 248 the
  // hysteresis.
  first.Put<DWORD>(0, 1).Put<DWORD>(4, 0x201).Put<double>(8, 50.0).Put<DWORD>(36, 0xFF).Put<WORD>(40, 2);
  first.Text(44, u"High").Put<DWORD>(204, 9).Put<WORD>(228, 1).Put<BYTE>(230, 3).Put<double>(248, 2.0);
  LegacyRecord second;
  second.Put<DWORD>(20, 5).Put<DWORD>(24, 0xF).Put<DWORD>(232, 0x40).Text(44, u"Bits");
  Lay bytes;
  // At schema 0 the matrix is its name, a count, that many records of 272 bytes and a closing
  // word.
  bytes.newClass("CReaMaBin", 0).s(u"Old").dw(2).raw(first.bytes, 272).raw(second.bytes, 272).w(0);
  auto pMatrix = ReadObjectAs<CReaMaBin>(p6500.get(), bytes);
  ASSERT_NE(pMatrix, nullptr);
  EXPECT_EQ(Utf8(pMatrix->GetName()), "Old");
  // The default state went; the marker plays no part here.
  ASSERT_EQ(pMatrix->GetStateCount(), 2);
  // The default state was dropped on loading, so the first record is state 0.
  const CReaZustand& high = pMatrix->StateById(0);
  EXPECT_EQ(high.m_dwCheckArt, 1u);
  EXPECT_EQ(high.GetStatus(), 0x201u);
  EXPECT_EQ(high.m_dReaAlarm, 50.0);
  EXPECT_EQ(Utf8(high.GetText()), "High");
  EXPECT_EQ(high.GetFunction().GetFktNr(), 9u);
  EXPECT_EQ(high.m_byCounter, 3);
  EXPECT_EQ(high.m_dHysterese, 2.0);
  EXPECT_EQ(pMatrix->StateById(1).m_dwReaStatusExt, 0x40u);
  // The bytes of the matrix itself carry no such bit; it comes from the status of the states.
  EXPECT_EQ(pMatrix->GetOptions() & ZUSTAND_ALARM, ZUSTAND_ALARM);

  // Counts that are negative or exceed the bytes left are refused before anything is read.
  for (DWORD dwCount : {0xFFFFFFFFu, 3u}) {
    // 0xFFFFFFFF is -1 as a signed count. Three records would need 816 bytes, but just two records
    // and a word, 546 bytes, follow.
    Lay cut;
    cut.newClass("CReaMaBin", 0).s(u"Old").dw(dwCount).raw(first.bytes, 272).raw(second.bytes, 272).w(0);
    ExpectArchiveException([&] { ReadObjectAs<CReaMaBin>(p6500.get(), cut); });
  }

  // Records added one by one: marker 0 appends, 1 makes a sub-state of the last, 2 nothing.
  CReaMaBin matrix(p6500.get());
  second.Put<WORD>(228, 0);
  // The new matrix already has its default state, so this record becomes state 1 and the next one
  // its sub-state. The last adds nothing, which leaves two states.
  matrix.AddStateFromRecord(second.bytes);
  matrix.AddStateFromRecord(first.bytes);
  first.Put<WORD>(228, 2);
  matrix.AddStateFromRecord(first.bytes);
  ASSERT_EQ(matrix.GetStateCount(), 2);
  EXPECT_EQ(matrix.GetStateAt(1)->GetSubStateCount(), 2);
  // The low word numbers the state and the high word its sub-state: 0x10001 is sub-state 1 of
  // state 1.
  EXPECT_EQ(Utf8(matrix.StateById(0x10001).GetText()), "High");
  // State 1 was exchanged for a holder when it got its sub-state; the new object must still belong
  // to the matrix.
  EXPECT_EQ(matrix.GetStateAt(1)->GetOwner(), &matrix);
}

TEST_F(ReaMaTest, AMultiMatrixRecordFollowsItsSchemaAndRefusesMoreThan32Bits) {
  CReaMaMultiBin matrix(p6500.get());
  matrix.SetName(u"Switch");
  matrix.m_byBitCount = 2;
  // For each mapped bit the value bit and the status bit are stored as a pair, so the record holds
  // 0, 32 and then 1, 33.
  matrix.m_valueBits[0] = 0;
  matrix.m_statusBits[0] = 32;
  matrix.m_valueBits[1] = 1;
  matrix.m_statusBits[1] = 33;
  matrix.m_layout = {3, 0, 1, 2, 0, 0, 0};
  matrix.m_lengths = {20, 10, 30, 0, 0, 0, 5};
  matrix.m_dwSwitchedOff = 1;
  matrix.m_dwNoOldNewCompare = 1;
  QV_MultiRemaKettZustand chain;
  chain.m_dwChainValueMask = 3;
  chain.m_dwChainValue = 1;
  chain.m_ullChainStateMask = 0x100000000ull;
  chain.m_strChainText = u"open";
  matrix.m_chain.Add(chain);
  Lay state0;
  StatePart(state0, 0, u"", 0);
  Lay bytes;
  // The one state in the record is the default state, which every new matrix has.
  MatrixHead(bytes.newClass("CReaMaMultiBin", 7), 1).newClass("CReaZustand", 7);
  Lay defaultState;
  defaultState.w(6).w(6500).w(6).dw(0).dw(0).w(0).w(0).s(u"");
  FunctionLink(defaultState, 0).dw(0).s(u"").s(u"").s(u"").s(u"");
  ConditionPart(defaultState, {});
  bytes.bytes(defaultState);
  // Behind the part common to all matrices come a tag of its own, the bit count 2 and then just
  // the two pairs in use, not the whole arrays.
  MatrixTail(bytes, u"Switch").w(6500).w(1).b(2).b(0).b(32).b(1).b(33);
  // Layout and lengths are written in full, seven bytes each, whether used or not.
  bytes.b(3).b(0).b(1).b(2).b(0).b(0).b(0).b(20).b(10).b(30).b(0).b(0).b(0);
  // The fourth dword is the untouched default 511. The last two are the old-new options, which
  // depend on the schema when read.
  bytes.dw(1).dw(0).dw(0).dw(511).dw(1).dw(0);
  // The first word is the number of chain states. The dword before the text is the upper half of
  // the state mask, 1 for 0x100000000.
  bytes.w(1).w(1).dw(1).dw(3).dw(0).dw(0).dw(0).dw(1).s(u"open");
  EXPECT_EQ(WrittenObject(p6500.get(), matrix), bytes.get());
  auto pRead = ReadObjectAs<CReaMaMultiBin>(p6500.get(), bytes);
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->m_byBitCount, 2);
  EXPECT_EQ(pRead->m_statusBits[1], 33);
  EXPECT_EQ(pRead->m_lengths[2], 30);
  EXPECT_EQ(pRead->m_dwNoOldNewCompare, 1u);
  ASSERT_EQ(pRead->m_chain.GetCount(), 1);
  EXPECT_EQ(Utf8(pRead->m_chain.GetAt(0).m_strChainText), "open");
  EXPECT_EQ(pRead->m_chain.GetAt(0).m_ullChainStateMask, 0x100000000ull);

  // Older schemas: the old-new options from schema 3 and 5, 168-byte blocks in the chain
  // states' place; a large chain count in the framework's long form.
  auto withSchema = [&](WORD wSchema, BYTE byBits, const Bytes& after) {
    // Builds a record that is equal in all schemas up to the switched-off settings; what follows
    // differs by schema and is passed in as "after".
    Lay lay;
    MatrixHead(lay.newClass("CReaMaMultiAna", wSchema), 1).newClass("CReaZustand", 7).bytes(defaultState);
    // Up to schema 3 the matrix record carries no tag of its own.
    if (wSchema > 3)
      MatrixTail(lay, u"M");
    else
      lay.s(u"M").w(0);
    lay.w(6500).w(1).b(byBits);
    for (BYTE i = 0; i < byBits; ++i) lay.b(i).b(i);
    lay.b(1).b(0).b(0).b(0).b(0).b(0).b(0).b(79).b(10).b(0).b(0).b(0).b(0).dw(0).dw(0).dw(0).dw(511);
    return lay.bytes(after).get();
  };
  // At schema 3 one old-new option is followed by the number of 168-byte blocks. The block is
  // passed over, and no chain state comes of it.
  auto pOld = ReadObjectAs<CReaMaMultiAna>(p6500.get(), withSchema(3, 1, Lay().dw(1).dw(1).bytes(Bytes(168, 7))));
  ASSERT_NE(pOld, nullptr);
  EXPECT_EQ(pOld->m_dwNoOldNewCompare, 1u);
  EXPECT_EQ(pOld->m_chain.GetCount(), 0);
  // Schema 5 has both old-new options, here 0 and 1, and then a block count of 0.
  pOld = ReadObjectAs<CReaMaMultiAna>(p6500.get(), withSchema(5, 0, Lay().dw(0).dw(1).dw(0)));
  ASSERT_NE(pOld, nullptr);
  EXPECT_EQ(pOld->m_dwNoOldNewCompareValue, 1u);
  // The word 0xFFFF announces that the real count, 1, follows as a dword.
  pOld = ReadObjectAs<CReaMaMultiAna>(p6500.get(),
                                      withSchema(7, 0, Lay().dw(0).dw(0).w(0xFFFF).dw(1).w(1).dw(0).dw(0).dw(0).dw(0)
                                                           .dw(0).dw(0).s(u"x")));
  ASSERT_NE(pOld, nullptr);
  EXPECT_EQ(pOld->m_chain.GetCount(), 1);
  // Two blocks are announced and one is there; the next line announces a negative number. The
  // 33-bit record after that holds all its 33 pairs, so it is the count itself that is refused.
  ExpectArchiveException([&] { ReadObjectAs<CReaMaMultiAna>(p6500.get(), withSchema(3, 1, Lay().dw(1).dw(2).bytes(Bytes(168, 0)))); });
  ExpectArchiveException([&] { ReadObjectAs<CReaMaMultiAna>(p6500.get(), withSchema(3, 1, Lay().dw(1).dw(0xFFFFFFFF))); });
  ExpectArchiveException([&] { ReadObjectAs<CReaMaMultiAna>(p6500.get(), withSchema(7, 33, Lay().dw(0).dw(0).w(0))); });
}

TEST_F(ReaMaTest, AMultiMatrixTakesItsConfigurationAndChainStatesFromLegacyRecords) {
  CReaMaMultiBin matrix(p6500.get());
  LegacyRecord configuration;
  // The dword at offset 0 tells what the record is: 5 is a configuration, 7 a chain state, 1 an
  // ordinary state, and 6 is passed over.
  configuration.Put<DWORD>(0, 5).Put<DWORD>(4, 0x7).Put<DWORD>(20, 0x1FF).Put<DWORD>(28, 0x80).Put<DWORD>(32, 0xC0);
  // An array of words starts at offset 44: word 0 is the number of bits, value bits start at word
  // 1, status bits at word 33 and the layout at word 65.
  configuration.Put<WORD>(44, 2).Put<WORD>(44 + 2, 0x41).Put<WORD>(44 + 2 * 33, 50);
  configuration.Put<WORD>(44 + 2 * 65, 9).Put<WORD>(44 + 2 * 66, 2).Put<WORD>(44 + 2 * 71, 90);
  matrix.AddStateFromRecord(configuration.bytes);
  EXPECT_EQ(matrix.m_byBitCount, 2);
  EXPECT_EQ(matrix.m_valueBits[0], 0x41);
  EXPECT_EQ(matrix.m_statusBits[0], 50);
  // The record holds 9 here and 6 is what remains; word 66 with its 2 is taken as it is. The
  // length comes out as 79 although the record has 90.
  EXPECT_EQ(matrix.m_layout[0], 6);
  EXPECT_EQ(matrix.m_layout[1], 2);
  EXPECT_EQ(matrix.m_lengths[0], 79);
  EXPECT_EQ(matrix.m_dwSwitchedOff, 1u);
  EXPECT_EQ(matrix.m_dwNoOldNewCompareValue, 1u);
  EXPECT_EQ(matrix.m_dwSwitchedOffMask, 0xC0u);
  EXPECT_EQ(matrix.m_dwSwitchedOffIgnore, 0x1FFu);
  configuration.Put<WORD>(44, 33);
  matrix.AddStateFromRecord(configuration.bytes);
  // Too many bits in a legacy record raise no error, unlike in the archive; the matrix is left
  // with no mapped bits.
  EXPECT_EQ(matrix.m_byBitCount, 0);

  LegacyRecord chain;
  // The text lies at the same offset as in a state record. The 4 at offset 28 becomes the chain
  // state.
  chain.Put<DWORD>(0, 7).Put<DWORD>(20, 1).Put<DWORD>(24, 3).Put<DWORD>(28, 4).Text(44, u"Fault");
  matrix.AddStateFromRecord(chain.bytes);
  LegacyRecord ignored;
  ignored.Put<DWORD>(0, 6);
  matrix.AddStateFromRecord(ignored.bytes);
  ASSERT_EQ(matrix.m_chain.GetCount(), 1);
  EXPECT_EQ(Utf8(matrix.m_chain.GetAt(0).m_strChainText), "Fault");
  EXPECT_EQ(matrix.m_chain.GetAt(0).m_ullChainState, 4u);
  // Configuration, chain state and the ignored record all left the states alone, so there is still
  // just the default state. The kind 1 record below is the first to add one.
  EXPECT_EQ(matrix.GetStateCount(), 1);
  LegacyRecord state;
  state.Put<DWORD>(0, 1);
  matrix.AddStateFromRecord(state.bytes);
  EXPECT_EQ(matrix.GetStateCount(), 2);
}

TEST_F(ReaMaTest, TheManagerGivesMatricesWithoutIdTheNextOneAndRefusesATakenName) {
  // Within one archive a class is named in full once and then referred to by number. Classes and
  // objects share the numbering: the matrix class is 1, the first matrix 2, the state class 3.
  // Hence 0x8001 and 0x8003 in all later matrices.
  auto matrixBytes = [&](const std::u16string& name, bool bFirst) {
    Lay lay;
    if (bFirst)
      lay.newClass("CReaMaAna", 7);
    else
      lay.w(0x8001);
    MatrixHead(lay, 1);
    if (bFirst)
      lay.newClass("CReaZustand", 7);
    else
      lay.w(0x8003);
    Lay state;
    state.w(6).w(6500).w(6).dw(0).dw(0).w(0).w(0).s(u"");
    FunctionLink(state, 0).dw(0).s(u"").s(u"").s(u"").s(u"");
    ConditionPart(state, {});
    return MatrixTail(lay.bytes(state), name).get();
  };
  // Tag 6210/2: ids everywhere, no next id.
  Lay content;
  // Each matrix is followed by its id. A has 5; B has 0 and gets the next one, 6; C has 9. The
  // second A comes with 12 but its name is taken, so it is dropped and three matrices remain.
  content.w(6210).w(2).dw(4).bytes(matrixBytes(u"A", true)).dw(5).bytes(matrixBytes(u"B", false)).dw(0);
  content.bytes(matrixBytes(u"C", false)).dw(9).bytes(matrixBytes(u"A", false)).dw(12);
  CReaMap map(p6500.get());
  variablen_test::LoadFor(p6500.get(), map, content);
  ASSERT_EQ(map.GetCount(), 3);
  EXPECT_EQ(map.GetAt(0)->GetId(), 5u);
  EXPECT_EQ(map.GetAt(1)->GetId(), 6u);
  EXPECT_EQ(map.GetAt(2)->GetId(), 9u);
  EXPECT_EQ(map.GetById(12), nullptr);
  // The counter holds the highest id in use, not the next free one. The refused matrix with 12 has
  // not raised it.
  EXPECT_EQ(map.GetNextIdCounter(), 9u);
  EXPECT_EQ(map.GetByName(u"B"), map.GetById(6));
  EXPECT_EQ(map.GetAt(1)->GetType(), REAMA_TYPE_ANA);

  // Written at 6500: in id order, then the next id.
  map.DeleteById(9);
  map.DeleteById(6);
  Lay written;
  // The last dword is the id counter. It stays at 9 although the matrix with that id is gone.
  written.w(6500).w(3).dw(1).bytes(matrixBytes(u"A", true)).dw(5).dw(9);
  EXPECT_EQ(variablen_test::StoredFor(p6500.get(), map), written.get());

  // Names: the name's buffer is cut to the caller's size.
  char16_t buffer[3];
  map.GetById(5)->SetName(u"Long");
  EXPECT_TRUE(map.GetNameById(5, buffer, 3));
  EXPECT_EQ(std::u16string(buffer), u"Lo");
  EXPECT_FALSE(map.GetNameById(6, buffer, 3));
  CString name;
  map.MakeDefaultName(name);
  // Numbering starts at 0, and no matrix has this name yet.
  EXPECT_EQ(Utf8(name), "Rema_0");
  name = u"A";
  // The string goes in as the original name and comes back as the name for the copy.
  map.MakeCopyName(name);
  EXPECT_EQ(Utf8(name), "Copy 0 of A");

  // Counts that are negative or exceed the bytes left are refused.
  for (DWORD dwCount : {0xFFFFFFFFu, 1000000u}) {
    // One matrix follows, whatever the count says.
    Lay absurd;
    absurd.w(6500).w(3).dw(dwCount).bytes(matrixBytes(u"A", true)).dw(5).dw(5);
    ExpectArchiveException([&] { variablen_test::LoadFor(p6500.get(), map, absurd); });
  }
}

TEST_F(ReaMaTest, AStatesPropertiesAreWrittenByNameAndTellTheMatrixButNotItsGroupOrClass) {
  CReaMap map(p6500.get());
  auto* pMatrix = new CReaMaBin(p6500.get());
  pMatrix->SetName(u"M");
  ASSERT_TRUE(map.AddWithNewId(pMatrix));
  // The default state is there without any being added, and it belongs to the matrix, which is
  // what lets a write be reported upwards.
  CZustand& state = *pMatrix->GetStateAt(0);
  state.SetGroupIndex(3);
  // The typed setter is called directly so that its result can be compared. A missing entry or one
  // of another type gives PROP_UNKNOWNNAME.
  auto set = [&](const char16_t* pszName, DWORD dwValue) {
    auto* pEntry = dynamic_cast<CPropEntryVT_UI4*>(state.FindPropByName(pszName));
    return pEntry != nullptr ? pEntry->CallSetter(&state, dwValue, 1) : PROP_UNKNOWNNAME;
  };
  EXPECT_EQ(set(u"GruppeIdx", 7), PROP_OUTOFLIMITS);
  EXPECT_EQ(set(u"KlasseIdx", 7), PROP_OUTOFLIMITS);
  // The refused 7 left no trace; 3 was set directly, past the property.
  EXPECT_EQ(state.GetGroupIndex(), 3);
  // No flag was cleared in this test, so neither the direct SetGroupIndex nor the refused writes
  // may have marked the matrix.
  EXPECT_FALSE(pMatrix->IsModified());
  EXPECT_EQ(set(u"Status", ZUSTAND_ALARM), PROP_OK);
  EXPECT_EQ(state.GetStatus(), DWORD{ZUSTAND_ALARM});
  EXPECT_TRUE(pMatrix->IsModified());
  EXPECT_TRUE(map.IsModified());
  EXPECT_EQ(set(u"FunctionID", 9), PROP_OK);
  EXPECT_EQ(state.GetFunction().GetFktNr(), 9u);
  // The property carries just a number; the link must still name the project afterwards, or the
  // number could not be resolved.
  EXPECT_EQ(state.GetFunction().GetProjekt(), p6500.get());
  auto* pText = dynamic_cast<CPropEntryVT_BSTR*>(state.FindPropByName(u"Text"));
  ASSERT_NE(pText, nullptr);
  EXPECT_EQ(pText->CallSetter(&state, CString(u"Hot"), 1), PROP_OK);
  EXPECT_EQ(state.GetText(), CString(u"Hot"));
}
